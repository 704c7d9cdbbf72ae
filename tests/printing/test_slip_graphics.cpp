// The slip drawn through Qt's printer on real queues, the logo job and the progress window.
#include "CupsTestServer.h"
#include "ScriptedInteraction.h"

#include "printing/PrintQueues.h"
#include "printing/ImprimirGeral.h"
#include "printing/PrintServices.h"
#include "printing/ui/PrintProgressWindow.h"
#include "printing/ui/QtGraphicsPrintBackend.h"
#include "station/SessionState.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Goes through a temporary file and pdftotext, whose "-" argument sends the text to standard
// output; the result is empty if the file cannot be opened.
QString pdfText(const QByteArray& pdf)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("slip.pdf")));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    QProcess process;
    process.start(
        QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file.fileName(), QStringLiteral("-") });
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Records whether the progress window was on screen while a job was drawn.
class WatchedBackend : public QtGraphicsPrintBackend {
public:
    explicit WatchedBackend(const QWidget& window)
        : m_window(window)
    {
    }
    QStringList seen;

    // Takes down whether the window is visible and what its label says, or "?" without a label,
    // before the base class draws the page.
    void printTextPage(const QString& printer, const TextPage& page) override
    {
        const auto* label = m_window.findChild<QLabel*>(QStringLiteral("LabelProgresso"));
        seen << QStringLiteral("%1 %2").arg(
            m_window.isVisible() ? "shown" : "hidden", label ? label->text() : "?");
        QtGraphicsPrintBackend::printTextPage(printer, page);
    }

private:
    // Not owned; the window has to live longer than the backend.
    const QWidget& m_window;
};

} // namespace

class SlipGraphics : public ::testing::Test {
protected:
    // Leaves two marks for SetUp: server stays null when cupsd is absent, and startError holds
    // text when it was found but did not start. In both cases no queues are added.
    static void SetUpTestSuite()
    {
        if (CupsTestServer::cupsd().isEmpty())
            return;
        server = new CupsTestServer;
        startError = server->start();
        if (!startError.isEmpty())
            return;
        for (const char* raw : { "DR700_CAIXA", "EPSON_LX300_TEST" })
            server->addRawQueue(QString::fromLatin1(raw));
        for (const char* pdf : { "EPSON_HP_LASER", "EPSON_USB_TM" })
            server->addPdfQueue(QString::fromLatin1(pdf));
        server->setDefault(QStringLiteral("EPSON_LX300_TEST"));
    }
    static void TearDownTestSuite()
    {
        // Deleting null does nothing, so this also holds when no server was made.
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        // A machine without cupsd skips the tests, while one whose cupsd does not start fails
        // them. The null check comes first because purge() below needs the server.
        if (!server)
            GTEST_SKIP() << "cupsd is not installed (apt-get install cups)";
        ASSERT_TRUE(startError.isEmpty()) << startError.toStdString();
        // The scheduler is shared, so jobs of the previous test would spoil the counts.
        server->purge();
        // Process-wide, hence the reset in TearDown.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        session.SellerName = QStringLiteral("JOSÉ DA CONCEIÇÃO");
        session.NextPreSaleNumber = 125;
        session.NextSaleNumber = 812;
        records = SlipRecords::fromValues(37, QDate(2024, 3, 7), QDate(2024, 3, 8));
        ASSERT_TRUE(home.isValid());
        logo = slipLogoPath(home.path());
        QDir(home.path()).mkpath(QStringLiteral("Imagens"));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // "lx300" and "DR700" are enough to reach EPSON_LX300_TEST and DR700_CAIXA. Waiting for the
    // idle scheduler lets the jobs be read right after the call.
    void print(const char* code, const char* printer)
    {
        session.OperationCode = QString::fromLatin1(code);
        session.PrinterName = QString::fromLatin1(printer);
        ImprimirOperacao(session, records, services, interaction, logo);
        server->waitIdle();
    }
    QList<QByteArray> jobs(const char* queue) const { return server->rawJobs(QString::fromLatin1(queue)); }

    static inline CupsTestServer* server = nullptr;
    static inline QString startError;

    QTemporaryDir home;
    QString logo;
    SessionState session;
    SlipRecords records;
    PrintProgressWindow window;
    // Built after the window it refers to and before the services that point to it; keep this
    // order.
    WatchedBackend graphics { window };
    PrintServices services { &graphics, &window };
    ScriptedInteraction interaction;
};

TEST_F(SlipGraphics, QtAndCupsListTheQueuesInTheSameOrder)
{
    EXPECT_EQ(PrintQueues::printerNames(), QPrinterInfo::availablePrinterNames());
    EXPECT_EQ(PrintQueues::defaultPrinter(), QPrinterInfo::defaultPrinterName());
}

TEST_F(SlipGraphics, UsbAndHpQueuesAreDrawnEvenWithEpsonInTheName)
{
    for (const char* queue : { "EPSON_USB_TM", "EPSON_HP_LASER" }) {
        // Each turn starts empty, so the PDF and the single entry in seen belong to this queue.
        server->purge();
        graphics.seen.clear();
        print("NF", queue);
        const QByteArray pdf = server->pdf(QString::fromLatin1(queue));
        ASSERT_TRUE(pdf.startsWith("%PDF")) << queue;
        const QString text = pdfText(pdf);
        // NF prints the sale number 812; the "º" and the accents of the seller's name come out as
        // plain letters.
        EXPECT_TRUE(text.contains(QStringLiteral("PNF No: 812 | No Cliente: 37"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Emissao: 07/03/2024"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Vendedor: JOSE DA CONCEICAO"))) << text.toStdString();
        EXPECT_EQ(graphics.seen, QStringList({ QStringLiteral("shown Imprimindo em %1...").arg(queue) }));
        // The window is shown during the drawing and must be gone once the call returns.
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(jobs("EPSON_LX300_TEST").isEmpty());
    EXPECT_TRUE(interaction.messages.isEmpty());

    // Kept for the documentation's picture of a drawn slip.
    if (const QByteArray keep = qgetenv("ORVALINTE_SLIP_PDF"); !keep.isEmpty()) {
        print("NF", "EPSON_USB_TM");
        // Copying fails if the target exists, so the old file is removed first.
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(server->pdfPath(QStringLiteral("EPSON_USB_TM")), QString::fromLocal8Bit(keep));
    }
}

TEST_F(SlipGraphics, LanguageOutsideTheFourIsDrawn)
{
    // DR700 maps to DARUMA, which has no byte stream of its own: the queue gets the drawing.
    print("CF", "DR700");
    // The drawing is read with jobs(), since this queue was added as a raw one and keeps the PDF
    // as it was sent.
    const QList<QByteArray> received = jobs("DR700_CAIXA");
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received.first().startsWith("%PDF"));
    EXPECT_TRUE(pdfText(received.first()).contains(QStringLiteral("VDC No: 125")));
}

TEST_F(SlipGraphics, LogoFollowsAsASecondJobOnTheSamePrinter)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(logo, "BMP"));
    print("CF", "lx300");
    const QList<QByteArray> received = jobs("EPSON_LX300_TEST");
    ASSERT_EQ(received.size(), 2);
    // The slip goes first, in Epson's byte stream starting with ESC @, and the logo follows as a
    // drawn PDF.
    EXPECT_TRUE(received[0].startsWith("\x1b@"));
    EXPECT_TRUE(received[1].startsWith("%PDF"));
    EXPECT_TRUE(interaction.messages.isEmpty());
}

TEST_F(SlipGraphics, MissingLogoGivesOneJob)
{
    print("CF", "lx300");
    // Without a file at the logo path, the logo step is left out silently.
    EXPECT_EQ(jobs("EPSON_LX300_TEST").size(), 1);
    EXPECT_TRUE(interaction.messages.isEmpty());
}

TEST_F(SlipGraphics, UnreadableLogoLeavesTheSlipPrintedAndShowsTheFailure)
{
    QFile file(logo);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM not really a bitmap");
    file.close();
    print("CF", "lx300");
    const QList<QByteArray> received = jobs("EPSON_LX300_TEST");
    // The slip stays printed when the logo fails; the failure shows as one message and sends no
    // second job.
    ASSERT_EQ(received.size(), 1);
    EXPECT_TRUE(received.first().startsWith("\x1b@"));
    EXPECT_EQ(interaction.messages, QStringList({ "Falha ao imprimir a operação!" }));
}
