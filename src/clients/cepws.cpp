#include "clients/cepws.h"

#include "clients/cepwsError.h"
#include "data/SecondsText.h"
#include "station/ReplyReadLimit.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QScopeGuard>
#include <QScopedPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString EnvelopeNs = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString EncodingNs = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
const QString SchemaNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString InstanceNs = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QByteArray SoapAction = QByteArrayLiteral("\"urn:CEPServiceAction\"");

// A service's own fault text is shown to whoever reads the error; keep it readable.
constexpr qsizetype MaxErrorText = 340;
// Masking a password of a few letters would cut pieces out of every word, and such a
// password gives little away: it is left as it is.
constexpr qsizetype MinMaskedPassword = 4;

QString Unreadable() { return QStringLiteral("A resposta do serviço de CEP não pôde ser lida."); }

struct Envelope {
    bool fault = false;
    QString faultCode;
    QString faultString;
    QString result;
};

// Moves to the next start element inside the current one; false at its end. A DTD
// has no place in a SOAP message, and refusing it keeps entity expansion out.
bool NextChild(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            return false;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            throw CepServiceError(Unreadable());
        default:
            break;
        }
    }
    return false;
}

bool IsEnvelopeElement(const QXmlStreamReader& xml, QStringView name)
{
    return xml.namespaceUri() == EnvelopeNs && xml.name() == name;
}

// Text content of the current element; an element with element children is not a string.
QString TextOf(QXmlStreamReader& xml)
{
    if (xml.attributes().value(InstanceNs, QStringLiteral("nil")) == QStringLiteral("true")
        || xml.attributes().value(InstanceNs, QStringLiteral("nil")) == QStringLiteral("1")) {
        xml.skipCurrentElement();
        return {};
    }
    QString text = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (xml.hasError())
        throw CepServiceError(Unreadable());
    return text;
}

void ReadFault(QXmlStreamReader& xml, Envelope& envelope)
{
    envelope.fault = true;
    while (NextChild(xml)) {
        if (xml.name() == QStringLiteral("faultcode"))
            envelope.faultCode = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else if (xml.name() == QStringLiteral("faultstring"))
            envelope.faultString = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        else
            xml.skipCurrentElement();
    }
}

// The result may come inline or, in SOAP encoding, as a reference (href="#id") to a
// multiRef element that follows the answer element inside the Body.
void ReadAnswer(QXmlStreamReader& xml, Envelope& envelope)
{
    if (!NextChild(xml))
        throw CepServiceError(Unreadable());
    const QString href = xml.attributes().value(QStringLiteral("href")).toString();
    if (!href.startsWith(QLatin1Char('#'))) {
        envelope.result = TextOf(xml);
        while (NextChild(xml)) // rest of the answer element
            xml.skipCurrentElement();
        while (NextChild(xml)) // rest of the Body
            xml.skipCurrentElement();
        return;
    }
    xml.skipCurrentElement();
    while (NextChild(xml)) // rest of the answer element
        xml.skipCurrentElement();
    bool found = false;
    while (NextChild(xml)) {
        if (!found && xml.attributes().value(QStringLiteral("id")) == QStringView(href).mid(1)) {
            envelope.result = TextOf(xml);
            found = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    if (!found)
        throw CepServiceError(Unreadable());
}

// The charset parameter of a Content-Type header ("text/xml; charset=ISO-8859-1").
QByteArray CharsetOf(const QByteArray& contentType)
{
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset="))
            return p.mid(8).trimmed().replace('"', QByteArray()).replace('\'', QByteArray());
    }
    return {};
}

// True when the bytes say their own encoding: a byte-order mark or an XML declaration
// with an encoding.
bool DeclaresEncoding(const QByteArray& body)
{
    if (body.startsWith("\xEF\xBB\xBF") || body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF"))
        return true;
    if (!body.startsWith("<?xml"))
        return false;
    const qsizetype end = body.indexOf("?>");
    return end > 0 && body.left(end).contains("encoding");
}

// An answer whose XML declares no encoding is in the charset of the HTTP header when it
// names one (an ISO-8859-1 service); otherwise the XML's own rules hold (UTF-8).
void AddAnswer(QXmlStreamReader& xml, const QByteArray& body, const QByteArray& httpCharset)
{
    if (!httpCharset.isEmpty() && !DeclaresEncoding(body)) {
        QStringDecoder decoder(httpCharset.constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid()) {
            const QString text = decoder.decode(body);
            if (decoder.hasError())
                throw CepServiceError(Unreadable());
            xml.addData(text);
            return;
        }
    }
    xml.addData(body);
}

Envelope ReadEnvelope(const QByteArray& body, const QByteArray& httpCharset = {})
{
    QXmlStreamReader xml;
    AddAnswer(xml, body, httpCharset);
    Envelope envelope;
    if (!NextChild(xml) || !IsEnvelopeElement(xml, QStringLiteral("Envelope")))
        throw CepServiceError(Unreadable());
    bool bodySeen = false;
    while (!bodySeen && NextChild(xml)) {
        if (IsEnvelopeElement(xml, QStringLiteral("Header"))) {
            xml.skipCurrentElement();
            continue;
        }
        if (!IsEnvelopeElement(xml, QStringLiteral("Body")))
            throw CepServiceError(Unreadable());
        bodySeen = true;
        if (!NextChild(xml))
            throw CepServiceError(Unreadable());
        if (IsEnvelopeElement(xml, QStringLiteral("Fault"))) {
            ReadFault(xml, envelope);
            while (NextChild(xml))
                xml.skipCurrentElement();
        } else {
            ReadAnswer(xml, envelope);
        }
    }
    if (!bodySeen)
        throw CepServiceError(Unreadable());
    // The rest must still be well-formed: a cut-off answer is not an answer.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        throw CepServiceError(Unreadable());
    return envelope;
}

QString FaultMessage(const Envelope& envelope)
{
    const QString text = envelope.faultString.isEmpty() ? envelope.faultCode : envelope.faultString;
    return QStringLiteral("O serviço de CEP recusou a consulta: %1").arg(text);
}

} // namespace

CEPServicePort::CEPServicePort(QNetworkAccessManager& network, CepServiceSettings settings)
    : m_network(network)
    , m_settings(std::move(settings))
{
}

QByteArray CEPServicePort::requestEnvelope(
    const QString& ns, const QString& cep, const QString& usuario, const QString& senha)
{
    QByteArray xmlText;
    QXmlStreamWriter xml(&xmlText);
    xml.writeNamespace(EnvelopeNs, QStringLiteral("SOAP-ENV"));
    xml.writeNamespace(SchemaNs, QStringLiteral("xsd"));
    xml.writeNamespace(InstanceNs, QStringLiteral("xsi"));
    xml.writeNamespace(EncodingNs, QStringLiteral("SOAP-ENC"));
    xml.writeStartElement(EnvelopeNs, QStringLiteral("Envelope"));
    xml.writeStartElement(EnvelopeNs, QStringLiteral("Body"));
    xml.writeNamespace(ns, QStringLiteral("NS1"));
    xml.writeStartElement(ns, QStringLiteral("obterLogradouroAuth"));
    xml.writeAttribute(EnvelopeNs, QStringLiteral("encodingStyle"), EncodingNs);
    const std::pair<QString, QString> parts[] = {
        { QStringLiteral("cep"), cep },
        { QStringLiteral("usuario"), usuario },
        { QStringLiteral("senha"), senha },
    };
    for (const auto& [name, value] : parts) {
        xml.writeStartElement(name);
        xml.writeAttribute(InstanceNs, QStringLiteral("type"), QStringLiteral("xsd:string"));
        xml.writeCharacters(value);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n") + xmlText;
}

QString CEPServicePort::resultFromEnvelope(const QByteArray& body, const QByteArray& httpCharset)
{
    const Envelope envelope = ReadEnvelope(body, httpCharset);
    if (envelope.fault)
        throw CepServiceError(FaultMessage(envelope));
    return envelope.result;
}

QString CEPServicePort::obterLogradouroAuth(const QString& cep)
{
    return obterLogradouroAuth(cep, m_settings.UserName, m_settings.Password);
}

QString CEPServicePort::obterLogradouroAuth(const QString& cep, const QString& usuario, const QString& senha)
{
    // Whatever the service or the network says goes into the error text; the account
    // password must not, even if a service echoes it back in other letter case. It is
    // masked before the text is cut, so that no beginning of it is left at the cut.
    const auto fail = [&senha](QString text) {
        if (senha.size() >= MinMaskedPassword)
            text.replace(senha, QStringLiteral("***"), Qt::CaseInsensitive);
        if (text.size() > MaxErrorText)
            text = text.left(MaxErrorText) + QStringLiteral("...");
        return CepServiceError(text);
    };

    // The local event loop below could let a second press in; one call at a time.
    if (m_busy)
        throw fail(QStringLiteral("Já há uma consulta de CEP em andamento."));
    m_busy = true;
    const auto busy = qScopeGuard([this] { m_busy = false; });

    const QUrl url(m_settings.ServiceUrl.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")))
        throw fail(QStringLiteral("O endereço do serviço de CEP (CEPService/ServiceUrl) não é válido."));
    if (m_settings.Namespace.trimmed().isEmpty())
        throw fail(
            QStringLiteral("O namespace do serviço de CEP (CEPService/Namespace) não está configurado."));

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/xml; charset=utf-8"));
    request.setRawHeader("SOAPAction", SoapAction);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    const QByteArray envelope = requestEnvelope(m_settings.Namespace.trimmed(), cep, usuario, senha);
    const QScopedPointer<QNetworkReply, QScopedPointerDeleteLater> reply(m_network.post(request, envelope));
    // Without it the network thread reads an endless answer ahead of us for as long as
    // the server sends, well past the cap below.
    limitReplyReadBuffer(reply.data(), MaxAnswerBytes);

    QByteArray body;
    bool timedOut = false;
    bool oversized = false;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.data(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > MaxAnswerBytes) {
            oversized = true;
            reply->abort();
        }
    });
    QObject::connect(reply.data(), &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > MaxAnswerBytes) {
            oversized = true;
            reply->abort();
        }
    });
    QObject::connect(reply.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_timeoutMs);
    if (!reply->isFinished())
        loop.exec();
    timer.stop();

    if (timedOut)
        throw fail(
            QStringLiteral("O serviço de CEP não respondeu em %1.").arg(secondsText(m_timeoutMs / 1000.0)));
    if (oversized)
        throw fail(QStringLiteral("A resposta do serviço de CEP é grande demais para ser um endereço."));
    body += reply->readAll();
    if (body.size() > MaxAnswerBytes)
        throw fail(QStringLiteral("A resposta do serviço de CEP é grande demais para ser um endereço."));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        throw fail(
            QStringLiteral("Não foi possível comunicar com o serviço de CEP: %1").arg(reply->errorString()));

    const QByteArray charset = CharsetOf(reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
    const int code = status.toInt();
    if (code < 200 || code > 299) {
        // SOAP 1.1 services answer a fault with HTTP 500; its text says more than the status.
        QString faultText;
        try {
            const Envelope answer = ReadEnvelope(body, charset);
            if (answer.fault)
                faultText = FaultMessage(answer);
        } catch (const CepServiceError&) {
        }
        if (!faultText.isEmpty())
            throw fail(faultText);
        throw fail(QStringLiteral("O serviço de CEP respondeu com o erro HTTP %1.").arg(code));
    }
    if (reply->error() != QNetworkReply::NoError)
        throw fail(
            QStringLiteral("Não foi possível comunicar com o serviço de CEP: %1").arg(reply->errorString()));

    try {
        return resultFromEnvelope(body, charset);
    } catch (const CepServiceError& error) {
        throw fail(error.message());
    }
}
