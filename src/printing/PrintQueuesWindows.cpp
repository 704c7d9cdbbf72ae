#include "printing/PrintQueues.h"

#include "printing/PrintFailure.h"

#include <QElapsedTimer>
#include <QThread>
#include <vector>

// clang-format off
#include <windows.h>
#include <winspool.h>
// clang-format on

namespace {

QString systemText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    QString message
        = length ? QString::fromWCharArray(text, int(length)).trimmed() : QStringLiteral("erro %1").arg(code);
    LocalFree(text);
    return message;
}

PrintFailure failure(const QString& step)
{
    return PrintFailure(step + QStringLiteral(": ") + systemText(GetLastError()));
}

// The local printers and the connections to shared ones, as the printer dialog lists them.
QStringList enumeratePrinters()
{
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    EnumPrintersW(flags, nullptr, 4, nullptr, 0, &needed, &count);
    if (needed == 0)
        return {};
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersW(flags, nullptr, 4, buffer.data(), needed, &needed, &count))
        return {};
    QStringList names;
    const auto* info = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    for (DWORD i = 0; i < count; ++i)
        names << QString::fromWCharArray(info[i].pPrinterName);
    return names;
}

class PrinterHandle {
public:
    explicit PrinterHandle(const QString& name)
    {
        std::wstring wide = name.toStdWString();
        if (!OpenPrinterW(wide.data(), &m_handle, nullptr))
            m_handle = nullptr;
    }
    ~PrinterHandle()
    {
        if (m_handle)
            ClosePrinter(m_handle);
    }
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;

    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle = nullptr;
};

// As long as a job is followed before it counts as on its way, and how often it is looked at.
constexpr qint64 kFollowMs = 4000;
constexpr unsigned long kLookEveryMs = 50;

// Level-n information of the spooler, in a buffer of the size it asks for.
template <typename Get> std::vector<BYTE> spoolerInfo(Get get)
{
    DWORD needed = 0;
    get(nullptr, 0, &needed);
    if (needed == 0)
        return {};
    std::vector<BYTE> buffer(needed);
    if (!get(buffer.data(), needed, &needed))
        return {};
    return buffer;
}

// The printer cannot print now: paused, off line, out of paper, in error.
QString printerStoppedReason(HANDLE printer)
{
    const std::vector<BYTE> info = spoolerInfo(
        [&](LPBYTE data, DWORD size, DWORD* needed) { return GetPrinterW(printer, 2, data, size, needed); });
    if (info.empty())
        return {};
    const DWORD status = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->Status;
    static const struct {
        DWORD bit;
        const char16_t* text;
    } reasons[] = {
        { PRINTER_STATUS_PAUSED, u"pausada" },
        { PRINTER_STATUS_OFFLINE, u"desligada ou fora de linha" },
        { PRINTER_STATUS_PAPER_OUT, u"sem papel" },
        { PRINTER_STATUS_PAPER_JAM, u"com papel preso" },
        { PRINTER_STATUS_DOOR_OPEN, u"com a tampa aberta" },
        { PRINTER_STATUS_NOT_AVAILABLE, u"indisponível" },
        { PRINTER_STATUS_ERROR, u"em erro" },
    };
    for (const auto& reason : reasons)
        if (status & reason.bit)
            return QString::fromUtf16(reason.text);
    return {};
}

// The highest id of the jobs on the printer (0 for none).
DWORD lastJob(HANDLE printer)
{
    DWORD count = 0;
    const std::vector<BYTE> info = spoolerInfo([&](LPBYTE data, DWORD size, DWORD* needed) {
        return EnumJobsW(printer, 0, 0xFFFF, 1, data, size, needed, &count);
    });
    DWORD last = 0;
    const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(info.data());
    for (DWORD i = 0; !info.empty() && i < count; ++i)
        last = std::max(last, jobs[i].JobId);
    return last;
}

void cancel(HANDLE printer, DWORD job)
{
    // Best effort: the failure is reported either way, and a job already gone is fine.
    SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE);
}

// Follows `job` as the CUPS side does: printed or gone counts as done, still spooling or printing
// on a working printer when the time is up counts as on its way; an error, a stopped printer or
// a paused job cancels it and fails, a deleted job fails.
void follow(HANDLE printer, const QString& name, DWORD job, const std::function<void()>& waiting)
{
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        if (waiting)
            waiting();
        const std::vector<BYTE> info = spoolerInfo([&](LPBYTE data, DWORD size, DWORD* needed) {
            return GetJobW(printer, job, 1, data, size, needed);
        });
        if (info.empty())
            return; // no longer on the queue: printed and removed
        const DWORD status = reinterpret_cast<const JOB_INFO_1W*>(info.data())->Status;
        if (status & (JOB_STATUS_PRINTED | JOB_STATUS_COMPLETE))
            return;
        if (status & (JOB_STATUS_DELETING | JOB_STATUS_DELETED))
            throw PrintFailure(QStringLiteral("O trabalho %1 foi cancelado na fila %2").arg(job).arg(name));
        if (status & JOB_STATUS_PAUSED) {
            cancel(printer, job);
            throw PrintFailure(
                QStringLiteral("O trabalho %1 ficou retido na fila %2 e foi cancelado").arg(job).arg(name));
        }
        QString stopped = printerStoppedReason(printer);
        if (stopped.isEmpty()
            && (status
                & (JOB_STATUS_ERROR | JOB_STATUS_OFFLINE | JOB_STATUS_PAPEROUT | JOB_STATUS_BLOCKED_DEVQ
                    | JOB_STATUS_USER_INTERVENTION)))
            stopped = QStringLiteral("em erro");
        if (!stopped.isEmpty()) {
            cancel(printer, job);
            throw PrintFailure(QStringLiteral("A impressora %1 está %2; o trabalho %3 foi cancelado")
                                   .arg(name, stopped)
                                   .arg(job));
        }
        if (elapsed.elapsed() >= kFollowMs)
            return;
        QThread::msleep(kLookEveryMs);
    }
}

} // namespace

QStringList PrintQueues::printerNames() { return enumeratePrinters(); }

QString PrintQueues::defaultPrinter()
{
    DWORD size = 0;
    GetDefaultPrinterW(nullptr, &size);
    if (size > 0) {
        std::vector<wchar_t> name(size);
        if (GetDefaultPrinterW(name.data(), &size))
            return QString::fromWCharArray(name.data());
    }
    const QStringList all = enumeratePrinters();
    return all.isEmpty() ? QString() : all.first();
}

QString PrintQueues::noPrinterReason() { return QStringLiteral("Nenhuma impressora instalada"); }

bool PrintQueues::isRaw(const QString&) { return false; }

void PrintQueues::printThrough(
    const QString& printer, const std::function<void()>& submit, const std::function<void()>& waiting)
{
    PrinterHandle handle(printer);
    if (!handle.get()) {
        submit();
        return;
    }
    const DWORD before = lastJob(handle.get());
    submit();
    const DWORD after = lastJob(handle.get());
    // A job the spooler handed on at once is no longer listed: nothing is left to follow.
    if (after > before)
        follow(handle.get(), printer, after, waiting);
}

void PrintQueues::printRaw(const QString& printer, const QString& title, const QByteArray& data,
    const std::function<void()>& waiting)
{
    PrinterHandle handle(printer);
    if (!handle.get() && GetLastError() == ERROR_INVALID_PRINTER_NAME)
        throw PrintFailure(PrintQueues::goneText(printer));
    if (!handle.get())
        throw failure(QStringLiteral("Fila ") + printer + QStringLiteral(" recusou o trabalho"));

    // "RAW": the spooler hands the bytes to the port as they are, without a driver.
    std::wstring docName = title.toStdWString();
    wchar_t datatype[] = L"RAW";
    DOC_INFO_1W doc {};
    doc.pDocName = docName.data();
    doc.pDatatype = datatype;
    const DWORD job = StartDocPrinterW(handle.get(), 1, reinterpret_cast<LPBYTE>(&doc));
    if (job == 0)
        throw failure(QStringLiteral("Fila ") + printer + QStringLiteral(" não aceitou o documento"));
    if (!StartPagePrinter(handle.get())) {
        const PrintFailure error
            = failure(QStringLiteral("Fila ") + printer + QStringLiteral(" não aceitou o documento"));
        AbortPrinter(handle.get());
        throw error;
    }
    qsizetype sent = 0;
    while (sent < data.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<qsizetype>(data.size() - sent, 1 << 20));
        if (!WritePrinter(handle.get(), const_cast<char*>(data.constData() + sent), chunk, &written)
            || written == 0) {
            // Half a slip must not print: the job is deleted, not ended.
            const PrintFailure error = failure(QStringLiteral("Falha ao enviar o trabalho para ") + printer);
            AbortPrinter(handle.get());
            throw error;
        }
        sent += qsizetype(written);
    }
    EndPagePrinter(handle.get());
    if (!EndDocPrinter(handle.get()))
        throw failure(QStringLiteral("Fila ") + printer + QStringLiteral(" não concluiu o trabalho"));
    follow(handle.get(), printer, job, waiting);
}
