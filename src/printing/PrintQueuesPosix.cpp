#include "printing/PrintQueues.h"

#include "printing/PrintFailure.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <cups/cups.h>
#include <memory>

namespace {

// Long enough for a local queue to start its backend and for a failing backend to stop the
// queue or abort the job; short enough for the salesperson to wait with the slip in mind.
constexpr qint64 kFollowMs = 4000;
constexpr unsigned long kLookEveryMs = 50;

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

using Ipp = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

QString cupsError() { return QString::fromUtf8(cupsLastErrorString()); }

bool unreachable()
{
    const ipp_status_t status = cupsLastError();
    return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

QString schedulerDown()
{
    return QStringLiteral("O serviço de impressão (CUPS) não responde em ") + QString::fromUtf8(cupsServer())
        + QStringLiteral(": ") + cupsError();
}

// The attributes `wanted` of the printer or job at `path`. Throws, saying that the scheduler
// is down, that there is no such thing (`notFound`, when given), or what `failing` could not
// be done.
Ipp attributes(ipp_op_t operation, const char* uriName, const QString& path,
    std::initializer_list<const char*> wanted, const QString& failing, const QString& notFound = {})
{
    ipp_t* request = ippNewRequest(operation);
    char uri[HTTP_MAX_URI];
    httpAssembleURI(
        HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, path.toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(wanted.size()),
        nullptr, wanted.begin());
    Ipp answer(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), &ippDelete);
    if (answer && ippGetStatusCode(answer.get()) <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return answer;
    if (!notFound.isEmpty() && answer && ippGetStatusCode(answer.get()) == IPP_STATUS_ERROR_NOT_FOUND)
        throw PrintFailure(notFound);
    if (unreachable())
        throw PrintFailure(schedulerDown());
    throw PrintFailure(failing + QStringLiteral(": ") + cupsError());
}

QString text(ipp_t* answer, const char* name)
{
    ipp_attribute_t* attribute = ippFindAttribute(answer, name, IPP_TAG_ZERO);
    return attribute ? QString::fromUtf8(ippGetString(attribute, 0, nullptr)) : QString();
}

int number(ipp_t* answer, const char* name, int otherwise)
{
    ipp_attribute_t* attribute = ippFindAttribute(answer, name, IPP_TAG_ZERO);
    return attribute ? ippGetInteger(attribute, 0) : otherwise;
}

QString withDetail(const QString& what, const QString& detail)
{
    return detail.isEmpty() ? what : what + QStringLiteral(" (") + detail + QLatin1Char(')');
}

struct QueueState {
    bool stopped = false;
    bool accepting = true;
    QString message;
};

// Throws when the scheduler cannot say.
QueueState queueState(const QString& printer)
{
    const Ipp answer
        = attributes(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", QStringLiteral("/printers/") + printer,
            { "printer-state", "printer-is-accepting-jobs", "printer-state-message" },
            QStringLiteral("Impressora ") + printer + QStringLiteral(" indisponível"),
            PrintQueues::goneText(printer));
    QueueState state;
    state.stopped = number(answer.get(), "printer-state", IPP_PSTATE_IDLE) == IPP_PSTATE_STOPPED;
    ipp_attribute_t* accepting = ippFindAttribute(answer.get(), "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    state.accepting = !accepting || ippGetBoolean(accepting, 0);
    state.message = text(answer.get(), "printer-state-message");
    return state;
}

// Why `printer` did not take a job, in the queue's own terms where it can say; else `step`
// with the scheduler's error.
[[noreturn]] void refused(const QString& printer, const QString& step)
{
    if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE)
        throw PrintFailure(schedulerDown());
    const QString error = cupsError();
    // libcups words a queue it cannot find as an internal error ("No such file or directory"),
    // as it words a scheduler it lost: asked about the queue, a running scheduler says which.
    const QueueState state = queueState(printer);
    if (!state.accepting)
        throw PrintFailure(withDetail(
            QStringLiteral("A impressora ") + printer + QStringLiteral(" não está aceitando trabalhos"),
            state.message));
    throw PrintFailure(QStringLiteral("A impressora ") + printer + step + QStringLiteral(": ") + error);
}

void cancel(const QString& printer, int job)
{
    // Best effort: the failure is reported either way, and a job already gone is fine.
    cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), job, 0);
}

// The highest id of this user's jobs on `printer` (0 for none).
int lastJob(const QString& printer)
{
    cups_job_t* jobs = nullptr;
    const int count
        = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.toUtf8().constData(), 1, CUPS_WHICHJOBS_ALL);
    if (count < 0)
        refused(printer, QStringLiteral(" não listou seus trabalhos"));
    int last = 0;
    for (int i = 0; i < count; ++i)
        last = std::max(last, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return last;
}

void follow(const QString& printer, int job, const std::function<void()>& waiting)
{
    const QString what = QStringLiteral("o trabalho %1").arg(job);
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        if (waiting)
            waiting();
        const Ipp answer
            = attributes(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", QStringLiteral("/jobs/%1").arg(job),
                { "job-state", "job-state-reasons", "job-printer-state-message" },
                QStringLiteral("Não foi possível acompanhar ") + what + QStringLiteral(" de ") + printer);
        const int state = number(answer.get(), "job-state", IPP_JSTATE_PENDING);
        const QString detail = text(answer.get(), "job-printer-state-message");
        switch (state) {
        case IPP_JSTATE_COMPLETED:
            return;
        case IPP_JSTATE_ABORTED:
            throw PrintFailure(withDetail(
                QStringLiteral("A impressora ") + printer + QStringLiteral(" abortou ") + what, detail));
        case IPP_JSTATE_CANCELED:
            throw PrintFailure(
                QStringLiteral("O trabalho %1 foi cancelado na fila %2").arg(job).arg(printer));
        case IPP_JSTATE_HELD:
            cancel(printer, job);
            throw PrintFailure(withDetail(
                QStringLiteral("O trabalho %1 ficou retido na fila %2 e foi cancelado").arg(job).arg(printer),
                text(answer.get(), "job-state-reasons")));
        default:
            break;
        }
        const QueueState queue = queueState(printer);
        if (queue.stopped || state == IPP_JSTATE_STOPPED) {
            cancel(printer, job);
            throw PrintFailure(
                withDetail(QStringLiteral("A impressora %1 está parada; o trabalho %2 foi cancelado")
                               .arg(printer)
                               .arg(job),
                    queue.message));
        }
        // Still pending or printing on a working queue: on its way.
        if (elapsed.elapsed() >= kFollowMs)
            return;
        QThread::msleep(kLookEveryMs);
    }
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

QString PrintQueues::noPrinterReason()
{
    const Dests dests;
    if (dests.begin() == dests.end() && unreachable())
        return schedulerDown();
    return QStringLiteral("Nenhuma impressora instalada");
}

bool PrintQueues::isRaw(const QString& printer)
{
    const QByteArray name = printer.toUtf8();
    std::unique_ptr<cups_dest_t, void (*)(cups_dest_t*)> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr),
        [](cups_dest_t* d) { cupsFreeDests(1, d); });
    if (!dest)
        return false;
    static const QRegularExpression rawWord(
        QStringLiteral("\\braw\\b"), QRegularExpression::CaseInsensitiveOption);
    const char* model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
    if (model && QString::fromUtf8(model).contains(rawWord))
        return true;
    // The scheduler serves each queue's driver description; a raw queue has none.
    const QByteArray ppd = "/printers/" + name + ".ppd";
    return cupsGetFile(CUPS_HTTP_DEFAULT, ppd.constData(), "/dev/null") == HTTP_STATUS_NOT_FOUND;
}

void PrintQueues::printRaw(const QString& printer, const QString& title, const QByteArray& data,
    const std::function<void()>& waiting)
{
    const QByteArray name = printer.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    if (job == 0)
        refused(printer, QStringLiteral(" recusou o trabalho"));
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        cancel(printer, job);
        refused(printer, QStringLiteral(" não aceitou o documento"));
    }
    if (!data.isEmpty()
        && cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size()))
            != HTTP_STATUS_CONTINUE) {
        cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
        cancel(printer, job);
        refused(printer, QStringLiteral(" não recebeu o trabalho inteiro"));
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK)
        refused(printer, QStringLiteral(" não concluiu o trabalho"));
    follow(printer, job, waiting);
}

void PrintQueues::printThrough(
    const QString& printer, const std::function<void()>& submit, const std::function<void()>& waiting)
{
    const int before = lastJob(printer);
    submit();
    const int after = lastJob(printer);
    if (after > before) {
        follow(printer, after, waiting);
        return;
    }
    // No new job: refused, or already done and gone on a scheduler that keeps no job history.
    // Only a queue that says it refuses jobs tells the two apart.
    if (!queueState(printer).accepting)
        refused(printer, QStringLiteral(" não recebeu o trabalho"));
}
