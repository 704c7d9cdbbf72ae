#include "printing/PrintQueues.h"

#include "printing/PrintFailure.h"

#include <cups/cups.h>

namespace {

class Dests {
public:
    Dests() { m_count = cupsGetDests2(CUPS_HTTP_DEFAULT, &m_dests); }
    ~Dests() { cupsFreeDests(m_count, m_dests); }
    Dests(const Dests&) = delete;
    Dests& operator=(const Dests&) = delete;

    const cups_dest_t* begin() const { return m_dests; }
    const cups_dest_t* end() const { return m_dests + m_count; }

private:
    cups_dest_t* m_dests = nullptr;
    int m_count = 0;
};

QString lastError(const QString& step)
{
    return step + QStringLiteral(": ") + QString::fromUtf8(cupsLastErrorString());
}

} // namespace

QStringList PrintQueues::printerNames()
{
    QStringList names;
    for (const cups_dest_t& dest : Dests())
        if (!dest.instance)
            names << QString::fromUtf8(dest.name);
    return names;
}

QString PrintQueues::defaultPrinter()
{
    QString first;
    for (const cups_dest_t& dest : Dests()) {
        if (dest.instance)
            continue;
        if (dest.is_default)
            return QString::fromUtf8(dest.name);
        if (first.isEmpty())
            first = QString::fromUtf8(dest.name);
    }
    return first;
}

void PrintQueues::sendRaw(const QString& printer, const QString& title, const QByteArray& data)
{
    const QByteArray name = printer.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    if (job == 0)
        throw PrintFailure(
            lastError(QStringLiteral("Fila ") + printer + QStringLiteral(" recusou o trabalho")));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        throw PrintFailure(
            lastError(QStringLiteral("Fila ") + printer + QStringLiteral(" não aceitou o documento")));
    }
    if (!data.isEmpty()
        && cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size()))
            != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        throw PrintFailure(lastError(QStringLiteral("Falha ao enviar o trabalho para ") + printer));
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK)
        throw PrintFailure(
            lastError(QStringLiteral("Fila ") + printer + QStringLiteral(" não concluiu o trabalho")));
}
