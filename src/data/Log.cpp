/*
 * Copies the program's own log messages into a size-limited file while still passing messages on
 * to the handler that was there before. install() opens the file and hooks handler() into Qt;
 * handler() filters by category, builds a single line and gives it to Sink::write(), which rotates
 * the file when it is full. The one Sink holds the file and its limits, and its mutex guards them
 * because messages may come from several threads.
 */
#include "data/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

// The shared prefix matters: isStationCategory() tests for it, and a category named otherwise
// reaches the file only with fatal messages.
Q_LOGGING_CATEGORY(lcStartup, "orvalinte.startup")
Q_LOGGING_CATEGORY(lcDb, "orvalinte.db")
Q_LOGGING_CATEGORY(lcConclusion, "orvalinte.conclusion")
Q_LOGGING_CATEGORY(lcPrint, "orvalinte.print")
Q_LOGGING_CATEGORY(lcUpdater, "orvalinte.updater")
Q_LOGGING_CATEGORY(lcClients, "orvalinte.clients")

namespace {

struct Sink {
    QMutex mutex;
    QFile file;
    qint64 maxBytes = 0;
    int keep = 0;
    QtMessageHandler previous = nullptr;
    bool installed = false;

    // Called with the mutex held. Works from the oldest file down, since QFile::rename() does not
    // overwrite: with keep 3, ".3" is deleted, ".2" becomes ".3", ".1" becomes ".2" and the
    // current file ".1". With keep 0 the full file is simply deleted.
    void rotate()
    {
        file.close();
        const QString base = file.fileName();
        QFile::remove(base + QLatin1Char('.') + QString::number(keep));
        for (int i = keep - 1; i >= 1; --i)
            QFile::rename(base + QLatin1Char('.') + QString::number(i),
                base + QLatin1Char('.') + QString::number(i + 1));
        if (keep > 0)
            QFile::rename(base, base + QStringLiteral(".1"));
        else
            QFile::remove(base);
        file.open(QIODevice::Append | QIODevice::Text);
    }

    void write(const QByteArray& line)
    {
        const QMutexLocker lock(&mutex);
        if (!file.isOpen())
            return;
        // With a limit of 1000 and 950 bytes in the file, a line of 50 still fits and one of 60
        // rotates first. An empty file takes a line of any length, as rotating it would gain
        // nothing.
        if (file.size() > 0 && file.size() + line.size() > maxBytes)
            rotate();
        file.write(line);
        // Flushed per line, so that a fatal message is out of the buffer before Qt aborts the
        // program.
        file.flush();
    }
};

Sink& sink()
{
    static Sink s;
    return s;
}

const char* levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "DEBUG";
    case QtInfoMsg:
        return "INFO";
    case QtWarningMsg:
        return "WARN";
    case QtCriticalMsg:
        return "ERROR";
    case QtFatalMsg:
        return "FATAL";
    }
    return "?";
}

// One entry, one line: the database's texts come in several lines (and with the carriage
// returns meant for message boxes), which would leave lines without time or category.
QString oneLine(const QString& message)
{
    static const QRegularExpression breaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    // Trimmed first, so a trailing break leaves no dangling bar: "a\r\rb\n" becomes "a | b".
    return message.trimmed().replace(breaks, QStringLiteral(" | "));
}

bool isStationCategory(const char* category) { return category && qstrncmp(category, "orvalinte.", 10) == 0; }

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    Sink& s = sink();
    // Other categories, such as Qt's own, skip the file unless fatal.
    if (type != QtFatalMsg && !isStationCategory(context.category)) {
        if (s.previous)
            s.previous(type, context, message);
        return;
    }
    const QString line = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
        + QLatin1Char(' ') + QLatin1String(levelName(type)) + QLatin1Char(' ')
        + QLatin1String(context.category ? context.category : "default") + QStringLiteral(": ")
        + oneLine(message) + QLatin1Char('\n');
    s.write(line.toUtf8());
    if (s.previous)
        s.previous(type, context, message);
}

}

namespace Log {

QString maskDocument(const QString& number)
{
    int digits = 0;
    for (QChar c : number)
        digits += c.isDigit() ? 1 : 0;
    QString masked = number;
    int seen = 0;
    for (QChar& c : masked) {
        // Only digits are counted, and all but the last two are masked: "123.456.789-01" becomes
        // "***.***.***-01". A text with two digits or fewer comes back unchanged.
        if (c.isDigit() && ++seen <= digits - 2)
            c = QLatin1Char('*');
    }
    return masked;
}

void install(const QString& file, qint64 maxBytes, int keep)
{
    Sink& s = sink();
    {
        const QMutexLocker lock(&s.mutex);
        s.file.close();
        // Only the file's own folder is made: a missing install folder is not ours to create
        // (a tool run before or without one must not lay out the default folder).
        QDir().mkdir(QFileInfo(file).absolutePath());
        s.file.setFileName(file);
        s.maxBytes = maxBytes;
        s.keep = keep;
        // Without a writable folder the station still runs; the messages go to stderr only.
        if (!s.file.open(QIODevice::Append | QIODevice::Text))
            s.file.setFileName(QString());
    }
    // A second install() only switches file and limits. Hooking in again would make handler() its
    // own predecessor, and it would call itself without end.
    if (!s.installed) {
        s.previous = qInstallMessageHandler(handler);
        s.installed = true;
    }
}

void uninstall()
{
    Sink& s = sink();
    if (!s.installed)
        return;
    qInstallMessageHandler(s.previous);
    s.installed = false;
    const QMutexLocker lock(&s.mutex);
    s.file.close();
}

QString defaultFile(const QString& installRoot)
{
    return QDir(installRoot).filePath(QStringLiteral("Logs/orvalinte.log"));
}

}
