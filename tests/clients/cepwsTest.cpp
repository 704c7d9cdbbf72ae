/*
 * Drives the CEP SOAP client and its admin command against a loopback HTTP server, so that real
 * requests and replies are exchanged. A test sets the reply, makes the call, then checks the
 * result or the error text and, where it matters, the requests the server recorded. Small helpers
 * build the reply envelopes, and one table of replies covers what must be read and what must be
 * refused. Several tests also check that the password stays out of the error text.
 */
#include "clients/cepws.h"
#include "clients/cepwsAdmin.h"
#include "clients/cepwsError.h"

#include "LoopbackHttpServer.h"
#include "PeakMemory.h"

#include <QNetworkAccessManager>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

namespace {

const QString EnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString EncodingNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString InstanceNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
// The settings and the replies built by Result share this namespace, but other replies in the
// table use urn:x and must still be read, so the client cannot insist on it.
const QString ServiceNs = QStringLiteral("http://cep.exemplo.test/CEPService");
// XML-special characters, so that a password spliced into the envelope or into a
// message would show.
const QString Password = QStringLiteral("s3nh@<&>\"x");

// Wraps inner in a SOAP 1.1 envelope without escaping it, so the caller supplies ready XML; some
// cases rely on that to pass child elements or an entity reference. The xsi and xsd prefixes that
// inner may use are declared here.
QByteArray Answer(const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<SOAP-ENV:Body>"
        + inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The return element has no prefix and the envelope sets no default namespace, so it is
// unqualified, while its parent is in the service's namespace.
QByteArray Result(const QByteArray& text)
{
    return Answer("<ns1:obterLogradouroAuthResponse xmlns:ns1=\"http://cep.exemplo.test/CEPService\">"
                  "<return xsi:type=\"xsd:string\">"
        + text + "</return></ns1:obterLogradouroAuthResponse>");
}

// The text goes in raw, which is why the case that echoes the password escapes it by hand.
QByteArray Fault(const QByteArray& text)
{
    return Answer("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" + text
        + "</faultstring></SOAP-ENV:Fault>");
}

// gtest builds a new fixture object for each test, so changed settings and recorded requests do
// not carry over from one test to the next.
class CepServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server starts first so that the URL put in the settings is the one it listens on. If
        // this ASSERT fails, gtest skips the test body.
        ASSERT_TRUE(server.start());
        settings.ServiceUrl = server.url(QStringLiteral("/cep/service")).toString();
        settings.Namespace = ServiceNs;
        settings.UserName = QStringLiteral("BALCÃO01");
        settings.Password = Password;
    }

    void answer(const LoopbackHttpResponse& response)
    {
        // The response is captured by value, so callers can pass a temporary, and it answers each
        // request until answer() is called again.
        server.setHandler([response](const LoopbackHttpRequest&) { return response; });
    }

    // The result, or the error's text.
    std::pair<std::optional<QString>, QString> call(const QString& cep, int timeoutMs = 5000)
    {
        // A new port for each call picks up whatever the test last put in settings.
        CEPServicePort port(network, settings);
        port.setTimeoutMs(timeoutMs);
        // Only CepServiceError is turned into text; an exception of another type escapes and fails
        // the test.
        try {
            return { port.obterLogradouroAuth(cep), {} };
        } catch (const CepServiceError& error) {
            return { std::nullopt, error.message() };
        }
    }

    LoopbackHttpServer server;
    QNetworkAccessManager network;
    CepServiceSettings settings;
};

TEST_F(CepServiceTest, SendsAnRpcEncodedEnvelopeWithTheContractsNames)
{
    answer({ .body = Result("Rua A, Centro, Campinas, SP, 3509502") });

    const auto [result, error] = call(QStringLiteral("13010-050"));
    ASSERT_TRUE(result) << error.toStdString();
    EXPECT_EQ(*result, QStringLiteral("Rua A, Centro, Campinas, SP, 3509502"));

    ASSERT_EQ(server.requests().size(), 1);
    const LoopbackHttpRequest& request = server.requests().first();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/cep/service");
    EXPECT_EQ(request.header("SOAPAction"), "\"urn:CEPServiceAction\"");
    EXPECT_EQ(request.header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_TRUE(request.body.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    // The account name goes out as UTF-8 bytes.
    EXPECT_TRUE(request.body.contains("BALC\xC3\x83O01"));

    // The body is parsed rather than compared as text, so prefixes may change but namespaces and
    // nesting may not. Each readNextStartElement here goes down to the first child, so a Header
    // ahead of Body would fail the test.
    QXmlStreamReader xml(request.body);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.namespaceUri(), EnvelopeNs);
    EXPECT_EQ(xml.name(), QStringLiteral("Envelope"));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.namespaceUri(), EnvelopeNs);
    EXPECT_EQ(xml.name(), QStringLiteral("Body"));
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.namespaceUri(), ServiceNs);
    EXPECT_EQ(xml.name(), QStringLiteral("obterLogradouroAuth"));
    EXPECT_EQ(xml.attributes().value(EnvelopeNs, QStringLiteral("encodingStyle")), EncodingNs);

    QList<std::pair<QString, QString>> parts;
    // Name and attributes are read before readElementText, which moves the reader to the part's
    // end tag. The next round then finds the following sibling, or stops at the end of the call
    // element.
    while (xml.readNextStartElement()) {
        EXPECT_TRUE(xml.namespaceUri().isEmpty()) << "parts of an RPC call are unqualified";
        EXPECT_EQ(xml.attributes().value(InstanceNs, QStringLiteral("type")), QStringLiteral("xsd:string"));
        const QString name = xml.name().toString();
        parts.append({ name, xml.readElementText() });
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    const QList<std::pair<QString, QString>> expected = {
        { QStringLiteral("cep"), QStringLiteral("13010-050") },
        { QStringLiteral("usuario"), QStringLiteral("BALCÃO01") },
        { QStringLiteral("senha"), Password },
    };
    // The list keeps the order, so cep, usuario and senha must come in that sequence. The parser
    // has undone the escaping, so an equal password shows that its special characters went out
    // escaped correctly.
    EXPECT_EQ(parts, expected);
}

// A result that is present but empty, as in NilResult, means the call must succeed with an empty
// string; nullopt means it must throw.
struct ReplyCase {
    const char* name;
    LoopbackHttpResponse response;
    std::optional<QString> result; // none: the call must fail
    const char* errorContains = "";
};

void PrintTo(const ReplyCase& replyCase, std::ostream* os) { *os << replyCase.name; }

// TestWithParam would bring in a second ::testing::Test base, so the parameter comes through
// WithParamInterface beside the shared fixture.
class CepServiceReplyTest : public CepServiceTest, public ::testing::WithParamInterface<ReplyCase> { };

TEST_P(CepServiceReplyTest, ReadsTheResultOrReportsAFailure)
{
    answer(GetParam().response);
    const auto [result, error] = call(QStringLiteral("13010050"));
    if (GetParam().result) {
        ASSERT_TRUE(result) << error.toStdString();
        EXPECT_EQ(*result, *GetParam().result);
        return;
    }
    // The streamed text is evaluated only when the check fails, which is when result holds a value
    // to dereference.
    EXPECT_FALSE(result) << "unexpected result: " << result->toStdString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().errorContains))) << error.toStdString();
    EXPECT_FALSE(error.contains(Password)) << error.toStdString();
}

// 204800 bytes of text. It must stay above ReplyCases, whose initialisation reads it, because
// these objects are initialised in order of definition.
const QByteArray Huge(qsizetype(200) * 1024, 'x');

// CutOff drops the last 12 bytes, leaving "</SOAP-E" of the 20-byte closing tag: the result is
// complete but the document is not, and it must be refused. WithHeaderAndOtherNames expects the
// response's first child as the result, whatever its name. The mid() calls strip the XML
// declaration, so that the HTTP charset decides or a DOCTYPE can go in front. Literals such as
// "Pra\xC3\xA7" "a" are split because the hex escape would take the next a as another digit.
const ReplyCase ReplyCases[] = {
    { "Normal", { .body = Result("Rua A, Centro, Campinas, SP, 3509502") },
        QStringLiteral("Rua A, Centro, Campinas, SP, 3509502") },
    { "ThreePieces", { .body = Result("Rua A, Centro, Campinas") },
        QStringLiteral("Rua A, Centro, Campinas") },
    { "EscapedAndAccented",
        { .body = Result("Pra\xC3\xA7"
                         "a &amp; Cia, S\xC3\xA9") },
        QStringLiteral("Praça & Cia, Sé") },
    { "NilResult",
        { .body = Answer("<r:obterLogradouroAuthResponse xmlns:r=\"urn:x\"><return xsi:nil=\"true\"/>"
                         "</r:obterLogradouroAuthResponse>") },
        QString() },
    { "WithHeaderAndOtherNames",
        { .body = Answer("").replace("<SOAP-ENV:Body>",
              "<SOAP-ENV:Header><h>1</h></SOAP-ENV:Header><SOAP-ENV:Body>"
              "<Resposta><resultado>Rua B</resultado><x/></Resposta>") },
        QStringLiteral("Rua B") },
    { "MultiRefResult",
        { .body = Answer("<r:obterLogradouroAuthResponse xmlns:r=\"urn:x\"><return href=\"#id0\"/>"
                         "</r:obterLogradouroAuthResponse>"
                         "<multiRef id=\"id0\" xsi:type=\"xsd:string\">Rua C, Centro</multiRef>") },
        QStringLiteral("Rua C, Centro") },
    { "FaultWithHttp500",
        { .status = 500, .reason = "Internal Server Error", .body = Fault("CEP inexistente") }, std::nullopt,
        "CEP inexistente" },
    { "FaultWithHttp200", { .body = Fault("Conta bloqueada") }, std::nullopt, "Conta bloqueada" },
    // A service that echoes the request must not make the password visible.
    { "FaultEchoingThePassword",
        { .status = 500,
            .reason = "Internal Server Error",
            .body = Fault("senha s3nh@&lt;&amp;&gt;\"x recusada") },
        std::nullopt, "recusada" },
    { "Http500WithoutEnvelope",
        { .status = 500,
            .reason = "Internal Server Error",
            .contentType = "text/html",
            .body = "<html>erro</html>" },
        std::nullopt, "500" },
    { "Http404", { .status = 404, .reason = "Not Found", .body = "" }, std::nullopt, "404" },
    { "Garbage", { .contentType = "text/plain", .body = "Rua A, Centro, Campinas" }, std::nullopt },
    { "HtmlPage", { .contentType = "text/html", .body = "<html><body>Rua A</body></html>" }, std::nullopt },
    { "CutOff", { .body = Result("Rua A").left(Result("Rua A").size() - 12) }, std::nullopt },
    { "NoResultElement", { .body = Answer("<r:obterLogradouroAuthResponse xmlns:r=\"urn:x\"/>") },
        std::nullopt },
    { "ResultWithElements", { .body = Result("<b>Rua A</b>") }, std::nullopt },
    { "NotSoap11Envelope",
        { .body = QByteArray(Result("Rua A"))
                      .replace("http://schemas.xmlsoap.org/soap/envelope/",
                          "http://www.w3.org/2003/05/soap-envelope") },
        std::nullopt },
    { "DtdWithEntities",
        { .body = "<?xml version=\"1.0\"?><!DOCTYPE e [<!ENTITY a \"Rua A\">]>"
                + Result("&a;").mid(QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>").size()) },
        std::nullopt },
    // An ISO-8859-1 service that says so only in its HTTP header.
    { "CharsetOnlyInTheHttpHeader",
        { .contentType = "text/xml; charset=ISO-8859-1",
            .body = Result("Pra\xE7"
                           "a da S\xE9, Centro")
                        .mid(QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>").size()) },
        QStringLiteral("Praça da Sé, Centro") },
    // The XML's own declaration holds over the header.
    { "DeclarationOverTheHttpCharset",
        { .contentType = "text/xml; charset=\"ISO-8859-1\"",
            .body = Result("Pra\xC3\xA7"
                           "a") },
        QStringLiteral("Praça") },
    { "OversizedWithLength", { .body = Result(Huge) }, std::nullopt, "grande demais" },
    { "OversizedWithoutLength", { .body = Result(Huge), .sendContentLength = false }, std::nullopt,
        "grande demais" },
};

INSTANTIATE_TEST_SUITE_P(Replies, CepServiceReplyTest, ::testing::ValuesIn(ReplyCases),
    [](const auto& info) { return std::string(info.param.name); });

// An endless chunked answer over plain http: refused at the cap with the memory near it
// (without a bound on the network layer's read-ahead it reached hundreds of MB).
TEST_F(CepServiceTest, EndlessAnswerIsRefusedWithTheMemoryNearTheCap)
{
    const QByteArray piece(qsizetype(16) * 1024, 'x');
    qint64 sent = 0;
    // The first 200 bytes end inside the envelope's start tag and the x's that follow never close
    // it, so no complete element ever arrives.
    answer({ .body = Result("Rua A").left(200),
        .more =
            [&] {
                // Counts what the server handed out, which is printed for information and not
                // checked.
                sent += piece.size();
                return QByteArray(piece);
            },
        .chunked = true });
    // The peak is reset and the baseline taken right before the call, so that growth leaves out
    // the setup above.
    ASSERT_TRUE(PeakMemory::reset());
    const qint64 before = PeakMemory::currentBytes();

    const auto [result, error] = call(QStringLiteral("13010050"));

    const qint64 growth = PeakMemory::peakBytes() - before;
    std::cout << "endless answer: " << sent / 1024 << " KiB sent, peak memory +" << growth / 1024
              << " KiB (cap " << CEPServicePort::MaxAnswerBytes / 1024 << " KiB)" << std::endl;
    EXPECT_FALSE(result);
    EXPECT_TRUE(error.contains(QStringLiteral("grande demais"))) << error.toStdString();
    // Where PeakMemory has no meaningful figure, only the refusal is checked. The 4 MiB allowed
    // equal 256 of the 16 KiB pieces.
    if (PeakMemory::kMeaningful) {
        EXPECT_LT(growth, 4LL * 1024 * 1024);
    }
}

// A service that echoes the password in its fault: masked before the text is cut, in any
// letter case; a password of a letter or three is not masked (it would cut every word).
TEST_F(CepServiceTest, EchoedPasswordIsMaskedBeforeTheTextIsCut)
{
    // In the first case the password fills characters 291 to 301 of a 401-character fault. Cutting
    // inside it before masking would leave a fragment such as "Segredo202", which no longer
    // matches the whole password and would show. Requiring *** too means that at least 293
    // characters, the 290 dots and the mask, must survive the cut.
    const struct {
        const char* name;
        QString password;
        QByteArray fault;
        QString mustNotShow;
        QString mustShow;
    } cases[] = {
        { "at the cut", QStringLiteral("Segredo2024"),
            QByteArray(290, '.') + "Segredo2024" + QByteArray(100, '.'), QStringLiteral("Segr"),
            QStringLiteral("***") },
        { "other letter case", QStringLiteral("Segredo2024"), "senha SEGREDO2024 recusada",
            QStringLiteral("SEGREDO"), QStringLiteral("senha *** recusada") },
        { "single letter", QStringLiteral("a"), "senha a recusada para a conta", QString(),
            QStringLiteral("senha a recusada para a conta") },
    };
    for (const auto& c : cases) {
        settings.Password = c.password;
        answer({ .status = 500, .reason = "Internal Server Error", .body = Fault(c.fault) });
        const auto [result, error] = call(QStringLiteral("13010050"));
        EXPECT_FALSE(result) << c.name;
        // Any text contains the empty string, so the check is skipped where a case forbids
        // nothing.
        if (!c.mustNotShow.isEmpty()) {
            EXPECT_FALSE(error.contains(c.mustNotShow, Qt::CaseInsensitive))
                << c.name << ": " << qPrintable(error);
        }
        EXPECT_TRUE(error.contains(c.mustShow)) << c.name << ": " << qPrintable(error);
    }
}

TEST_F(CepServiceTest, NoAnswerWithinTheTimeLimitIsAFailure)
{
    // sendWhen never turns true, so the reply is withheld and the 300 ms limit has to end the
    // call.
    answer({ .body = Result("Rua A"), .sendWhen = [] { return false; } });
    const auto [result, error] = call(QStringLiteral("13010050"), 300);
    EXPECT_FALSE(result);
    EXPECT_TRUE(error.contains(QStringLiteral("não respondeu"))) << error.toStdString();
}

TEST_F(CepServiceTest, UnreachableServiceIsAFailure)
{
    const QString url = settings.ServiceUrl;
    // The settings keep the address taken in SetUp, so the call goes where this server no longer
    // listens.
    server.close();
    const auto [result, error] = call(QStringLiteral("13010050"));
    EXPECT_FALSE(result);
    EXPECT_TRUE(error.contains(QStringLiteral("comunicar"))) << error.toStdString();
    EXPECT_FALSE(error.contains(Password));
}

TEST_F(CepServiceTest, UnusableSettingsFailWithoutSendingAnything)
{
    answer({ .body = Result("Rua A") });
    // Three unusable URLs with a good namespace, then the working URL with an empty one. The list
    // copies settings.ServiceUrl before the loop overwrites it.
    const std::pair<QString, QString> bad[] = {
        { QString(), ServiceNs },
        { QStringLiteral("ftp://127.0.0.1/cep"), ServiceNs },
        { QStringLiteral("não é endereço"), ServiceNs },
        { settings.ServiceUrl, QString() },
    };
    for (const auto& [url, ns] : bad) {
        settings.ServiceUrl = url;
        settings.Namespace = ns;
        const auto [result, error] = call(QStringLiteral("13010050"));
        EXPECT_FALSE(result) << url.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // The last pair carries the working URL, so a request sent despite the empty namespace would
    // be counted here.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(CepServiceTest, AdminCommandPrintsThePiecesOrTheFailure)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);

    answer({ .body = Result("Rua A,  Centro, Campinas, SP, 3509502") });
    EXPECT_EQ(adminCep({ QStringLiteral("13010-050") }, outStream, errStream, settings), 0);
    // One piece per line, with both blanks before Centro gone: the command prints the split
    // pieces, not the raw answer.
    EXPECT_EQ(out, QStringLiteral("Rua A\nCentro\nCampinas\nSP\n3509502\n"));
    EXPECT_TRUE(err.isEmpty());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().first().body.contains("<cep xsi:type=\"xsd:string\">13010-050</cep>"));

    // The streams append to these strings, so clearing a string separates one step's output from
    // the next.
    out.clear();
    answer({ .status = 500, .reason = "Internal Server Error", .body = Fault("Conta bloqueada") });
    EXPECT_EQ(adminCep({ QStringLiteral("13010050") }, outStream, errStream, settings), 1);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(err.contains(QStringLiteral("Conta bloqueada"))) << err.toStdString();
    EXPECT_FALSE(err.contains(Password));

    err.clear();
    answer({ .body = Result("Rua A"), .sendWhen = [] { return false; } });
    EXPECT_EQ(adminCep({ QStringLiteral("13010050") }, outStream, errStream, settings, 200), 1);
    EXPECT_FALSE(err.isEmpty());

    err.clear();
    EXPECT_EQ(adminCep({}, outStream, errStream, settings), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("uso")));
    // The good reply, the fault and the withheld reply make three. answer() does not clear the
    // record, and the call without arguments adds nothing to it.
    EXPECT_EQ(server.requests().size(), 3);
}

} // namespace
