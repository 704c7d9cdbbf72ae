// What client registration, the client search and the postal-code lookup leave in the
// station's log: enough for store IT to follow a complaint, never a document in full.
#include "LoopbackHttpServer.h"
#include "StationFixture.h"

#include "clients/CadClientesCepLookup.h"
#include "clients/CadClientesRecorder.h"
#include "clients/LocalizarClientesSearch.h"
#include "data/Log.h"

#include <QFile>
#include <QNetworkAccessManager>

namespace {

// The expected log lines show just the last two digits, 09. The first test looks for the number in
// two forms, with this punctuation and as the bare 12345678909, because a leak could take either.
const QString Cpf = QStringLiteral("123.456.789-09");

// Joins three things for each test: a station on demo data, a loopback HTTP server standing in for
// the postal-code service, and a log file in the station's own home folder. The tests act through
// the client classes and then read that file back.
class ClientsLogTest : public StationTest {
protected:
    // A demo back office for the suite (the tests add their own client), an empty PDV.
    static void SetUpTestSuite() { makeDatabases(pdvSchema(), true); }

    // The order matters: the server has to be listening before its address can go into the
    // options, and the options have to be filled before the base SetUp runs. The log comes last
    // because logFile() goes through f.
    void SetUp() override
    {
        // A failed start leaves SetUp at once, and GoogleTest then skips the test body.
        ASSERT_TRUE(server.start());
        options.cepService
            = { { QStringLiteral("ServiceUrl"), server.url(QStringLiteral("/cep")).toString() },
                  { QStringLiteral("Namespace"), QStringLiteral("urn:CEPService") },
                  { QStringLiteral("UserName"), QStringLiteral("balcao") },
                  { QStringLiteral("Password"), QStringLiteral("segredo") } };
        StationTest::SetUp();
        Log::install(logFile());
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the log file lies under f->home, so logging stops before the
        // base class clears up.
        Log::uninstall();
        StationTest::TearDown();
    }
    QString logFile() const { return Log::defaultFile(f->home.path()); }

    // The lines of category orvalinte.clients so far, without their time stamps.
    QStringList clientLines() const
    {
        QFile file(logFile());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        QStringList out;
        // A line without the category is dropped, and that includes any continuation line of a
        // multi-line message. The counts in the tests therefore hold one entry per message, with
        // database texts joined by " | ". An unreadable file gives an empty list, which fails the
        // size checks.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const qsizetype at = line.indexOf(QStringLiteral("orvalinte.clients: "));
            if (at >= 0)
                out << line.mid(at);
        }
        return out;
    }
    QString wholeLog() const
    {
        // Reads every category, so the checks for a leaked document or password also cover
        // messages that clientLines() filters out.
        QFile file(logFile());
        return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(file.readAll())
                                                                : QString();
    }

    static CadClientesEntry person(const QString& nome)
    {
        CadClientesEntry e;
        e.nome = nome;
        e.cpf = Cpf;
        // A CNPJ field with nothing typed still holds the punctuation of its mask. The expected
        // lines end in the CPF's 09, so this blank mask must not be taken for the document.
        e.cnpj = QStringLiteral("  .   .   /    -  ");
        // A reference, so the assignments below fill the entry's own tab and not a copy.
        CadClientesAddress& a = e.tabs[CadClientesEntry::NotaFiscal];
        a.uf = QStringLiteral("SP");
        a.endereco = QStringLiteral("RUA BARÃO DE JAGUARA");
        a.codMunicipio = QStringLiteral("3509502");
        return e;
    }

    LoopbackHttpServer server;
};

// Makes four writes and expects four log lines in the same order: a new client, an update, a
// billing address and a refused write.
TEST_F(ClientsLogTest, RegistrationLogsTheCodeAndOnlyAMaskedDocument)
{
    CadClientesRecorder recorder(*f->station, f->ui);
    CadClientesEntry e = person(QStringLiteral("CLIENTE DO LOG"));
    ASSERT_EQ(recorder.gravarNotaFiscal(e), CadClientesRecorder::Outcome::Written);
    // Read after the first write and used for the next two expected lines as well, which shows
    // that the second write updated the same client and did not add another.
    const int code = recorder.lastClientCode();
    ASSERT_EQ(recorder.gravarNotaFiscal(e), CadClientesRecorder::Outcome::Written);
    e.tabs[CadClientesEntry::Cobranca].endereco = QStringLiteral("RUA DA COBRANÇA");
    ASSERT_EQ(recorder.gravarCobranca(e), CadClientesRecorder::Outcome::Written);
    // A database error: the table it stopped at and the database's own text.
    CadClientesEntry tooLong = e;
    // Twenty characters for a column that holds 12, which is where "expected length 12, actual 20"
    // in the last log line comes from.
    tooLong.inscSuframa = QStringLiteral("12345678901234567890");
    ASSERT_EQ(recorder.gravarNotaFiscal(tooLong), CadClientesRecorder::Outcome::Failed);

    const QStringList lines = clientLines();
    // ASSERT rather than EXPECT, because the checks below index lines[0] to lines[3] and would run
    // past the end of a shorter list.
    ASSERT_EQ(lines.size(), 4) << qPrintable(lines.join(QLatin1Char('\n')));
    const QString code_ = QString::number(code);
    EXPECT_EQ(lines[0],
        QStringLiteral("orvalinte.clients: client registered: code %1 document ***.***.***-09").arg(code_));
    EXPECT_EQ(lines[1],
        QStringLiteral("orvalinte.clients: client updated: code %1 document ***.***.***-09").arg(code_));
    EXPECT_EQ(lines[2], QStringLiteral("orvalinte.clients: CadClientesCob written for client code ") + code_);
    // The database's text in full, its lines joined.
    EXPECT_TRUE(lines[3].startsWith(
        QStringLiteral("orvalinte.clients: CadClientes not written: Dynamic SQL Error | ")))
        << qPrintable(lines[3]);
    EXPECT_TRUE(
        lines[3].endsWith(QStringLiteral("-string right truncation | -expected length 12, actual 20")))
        << qPrintable(lines[3]);

    const QString log = wholeLog();
    for (const QString& full : { Cpf, QStringLiteral("12345678909") })
        EXPECT_FALSE(log.contains(full)) << qPrintable(full);
}

TEST_F(ClientsLogTest, FailedSearchAndPostalCodeLookupLogTheirOriginalText)
{
    LocalizarClientesSearch search(*f->station, f->ui);
    // Longer than the CPF_CNPJ column: the database refuses the parameter.
    search.searchByCnpj(QString(30, QLatin1Char('1')));
    // The search reports its error through the ui some time after the call returns, so the test
    // waits for it. This also fixes the order of the two log lines checked below.
    ASSERT_TRUE(waitUntil([&] { return !f->ui.errors.isEmpty(); }));

    // A SOAP 1.1 fault travels with HTTP status 500, so the lookup has to read the body of a
    // failed response to find the faultstring.
    server.setHandler([](const LoopbackHttpRequest&) {
        LoopbackHttpResponse r;
        r.status = 500;
        r.reason = "Internal Server Error";
        r.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
                 "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
                 "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>CEP inexistente"
                 "</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
        return r;
    });
    QNetworkAccessManager network;
    CadClientesCepLookup lookup(*f->station, f->ui, network);
    ASSERT_TRUE(lookup.begin(CadClientesEntry::NotaFiscal, QStringLiteral("99999-999")));
    // begin() accepts the postal code and the failure shows in the result of fetch(), whose
    // request gets the fault above.
    EXPECT_FALSE(lookup.fetch(QStringLiteral("99999-999")));
    // The one error is the search's from above. The count staying at 1 shows that the lookup's
    // failure went to the log and not to the user.
    EXPECT_EQ(f->ui.errors.size(), 1) << "the lookup's failure is not shown";

    const QStringList lines = clientLines();
    ASSERT_EQ(lines.size(), 2) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("orvalinte.clients: client search failed: Dynamic SQL Error | ")))
        << qPrintable(lines[0]);
    // 18 is the length of a CNPJ with its punctuation, as in 24.681.357/0001-40; 30 is the length
    // of the text searched for.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("-expected length 18, actual 30"))) << qPrintable(lines[0]);
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("orvalinte.clients: postal-code lookup of 99999-999 failed: ")))
        << qPrintable(lines[1]);
    EXPECT_TRUE(lines[1].contains(QStringLiteral("CEP inexistente"))) << qPrintable(lines[1]);
    // The password given to the service in SetUp must not appear under any category, even when the
    // call fails.
    EXPECT_FALSE(wholeLog().contains(QStringLiteral("segredo")));
}

}
