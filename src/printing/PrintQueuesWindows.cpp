#include "printing/PrintQueues.h"

#include "printing/PrintFailure.h"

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
    const QString&, const std::function<void()>& submit, const std::function<void()>&)
{
    submit();
}

void PrintQueues::printRaw(
    const QString& printer, const QString& title, const QByteArray& data, const std::function<void()>&)
{
    PrinterHandle handle(printer);
    if (!handle.get())
        throw failure(QStringLiteral("Fila ") + printer + QStringLiteral(" recusou o trabalho"));

    // "RAW": the spooler hands the bytes to the port as they are, without a driver.
    std::wstring docName = title.toStdWString();
    wchar_t datatype[] = L"RAW";
    DOC_INFO_1W doc {};
    doc.pDocName = docName.data();
    doc.pDatatype = datatype;
    if (StartDocPrinterW(handle.get(), 1, reinterpret_cast<LPBYTE>(&doc)) == 0)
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
}
