// The log file: rotation at its size, the lines' shape, and masked document numbers.
#include "data/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

class LogTest : public ::testing::Test {
protected:
    void TearDown() override { Log::uninstall(); }
    QTemporaryDir dir;
};

TEST_F(LogTest, RotatesAtItsSizeAndKeepsOnlyTheNewestFiles)
{
    const QString file = Log::defaultFile(dir.path());
    Log::install(file, 400, 2);
    for (int i = 0; i < 60; ++i)
        qCInfo(lcPrint) << "line" << i;
    Log::uninstall();

    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".1")));
    EXPECT_TRUE(QFile::exists(file + QStringLiteral(".2")));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".3")));
    for (const QString& f : QStringList { file, file + QStringLiteral(".1"), file + QStringLiteral(".2") })
        EXPECT_LE(QFile(f).size(), 400) << qPrintable(f);
    // The newest line is last in the current file; the oldest kept file ends just before
    // the first line of the next one.
    const QStringList current = linesOf(file);
    ASSERT_FALSE(current.isEmpty());
    EXPECT_TRUE(current.last().endsWith(QStringLiteral("line 59"))) << qPrintable(current.last());
    const QStringList previous = linesOf(file + QStringLiteral(".1"));
    ASSERT_FALSE(previous.isEmpty());
    const int lastOfPrevious = previous.last().section(QLatin1Char(' '), -1).toInt();
    EXPECT_TRUE(current.first().endsWith(QStringLiteral("line ") + QString::number(lastOfPrevious + 1)));
}

TEST_F(LogTest, LineCarriesTimeLevelAndCategory)
{
    const QString file = Log::defaultFile(dir.path());
    Log::install(file);
    qCWarning(lcDb) << "back office connection failed:"
                    << QStringLiteral("Unable to complete network request");
    Log::uninstall();
    const QStringList lines = linesOf(file);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(QRegularExpression(
        QStringLiteral(
            R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} WARN orvalinte\.db: back office connection failed: "Unable to complete network request"$)"))
                    .match(lines[0])
                    .hasMatch())
        << qPrintable(lines[0]);
}

// The database's texts come in several lines, with carriage returns for message boxes:
// each entry still stays on one line, with its time and category.
TEST_F(LogTest, MessageOfSeveralLinesStaysOneEntry)
{
    const QString file = Log::defaultFile(dir.path());
    Log::install(file);
    qCWarning(lcDb).noquote()
        << "failed:"
        << QStringLiteral("Dynamic SQL Error\n-SQL error code = -303\r\n\r-string right truncation\n");
    Log::uninstall();
    const QStringList lines = linesOf(file);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(
        "WARN orvalinte.db: failed: Dynamic SQL Error | -SQL error code = -303 | -string right truncation")))
        << qPrintable(lines[0]);
}

TEST_F(LogTest, UnwritableFolderLeavesTheProcessRunning)
{
    QFile blocker(dir.filePath(QStringLiteral("Logs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    Log::install(Log::defaultFile(dir.path()));
    qCInfo(lcStartup) << "still running";
    SUCCEED();
}

// The log makes its own folder in the install folder, never the install folder itself: a
// tool run before the install exists (or against the default folder) must not create it.
TEST_F(LogTest, MakesItsOwnFolderButNeverTheInstallFolder)
{
    const QString missingRoot = dir.filePath(QStringLiteral("not-yet"));
    Log::install(Log::defaultFile(missingRoot));
    qCInfo(lcStartup) << "before the install folder exists";
    EXPECT_FALSE(QFileInfo::exists(missingRoot));

    // Once the folder is laid out, installing again starts the file there.
    ASSERT_TRUE(QDir().mkdir(missingRoot));
    Log::install(Log::defaultFile(missingRoot));
    qCInfo(lcStartup) << "after";
    Log::uninstall();
    const QStringList lines = linesOf(Log::defaultFile(missingRoot));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("orvalinte.startup: after"))) << qPrintable(lines[0]);
}

// Qt's own messages (a platform plugin's warnings under Wine, an errno warning in the default
// category) stay out of the store's file but still reach the handler that was there before.
Q_LOGGING_CATEGORY(qpaWindows, "qt.qpa.windows")
QStringList* seenByPrevious = nullptr;
void recordingHandler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (seenByPrevious)
        seenByPrevious->append(message);
}

TEST_F(LogTest, QtsOwnMessagesStayOutOfTheFileButReachThePreviousHandler)
{
    QStringList previous;
    seenByPrevious = &previous;
    const QtMessageHandler original = qInstallMessageHandler(recordingHandler);
    const QString file = Log::defaultFile(dir.path());
    Log::install(file);
    qCWarning(qpaWindows) << "QWindowsContext::windowsProc: No Qt Window found for event";
    qErrnoWarning(5, "EnableNonClientDpiScaling() failed for HWND 0x1");
    qCritical("QPixmap::fromWinHICON(), failed to GetIconInfo()");
    qCCritical(lcPrint) << "the station's own";
    Log::uninstall();
    qInstallMessageHandler(original);
    seenByPrevious = nullptr;

    const QStringList lines = linesOf(file);
    ASSERT_EQ(lines.size(), 1) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("ERROR orvalinte.print: the station's own")))
        << qPrintable(lines[0]);
    EXPECT_EQ(previous.size(), 4) << qPrintable(previous.join(QLatin1Char('\n')));
}

TEST(LogMask, DocumentNumbersKeepOnlyTheirLastTwoDigits)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "123.456.789-09", "***.***.***-09" },
        { "12345678909", "*********09" },
        { "11.222.333/0001-81", "**.***.***/****-81" },
        { "7", "7" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Log::maskDocument(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

}
