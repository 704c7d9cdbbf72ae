// The slip drawn through Qt's printer on real queues, the logo job and the progress window.
#include "CupsTestServer.h"
#include "LogoDecoder.h"
#include "ScriptedInteraction.h"
#include "SlipSample.h"

#include "printing/AdminPrinting.h"
#include "printing/ImprimirGeral.h"
#include "printing/PrintQueues.h"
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
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes the bytes to a temporary file and has pdftotext print its text to standard output, which
// the "-" argument asks for. Comes back empty when the file cannot be opened or the tool gives no
// output within 30 seconds, so a search in the result then fails.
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
    // One entry per page drawn, such as "shown Imprimindo em EPSON_USB_TM...".
    QStringList seen;

    // Notes the window's state first and then lets the base class do the real drawing, so the
    // entry describes the moment just before the page is drawn.
    void printTextPage(const QString& printer, const TextPage& page) override
    {
        const auto* label = m_window.findChild<QLabel*>(QStringLiteral("LabelProgresso"));
        seen << QStringLiteral("%1 %2").arg(
            m_window.isVisible() ? "shown" : "hidden", label ? label->text() : "?");
        QtGraphicsPrintBackend::printTextPage(printer, page);
    }

private:
    const QWidget& m_window;
};

} // namespace

// One scheduler with a fixed set of queues serves the whole suite, while each test gets its own
// folder, session, window and backend. Tests call print() and then read back what the queue
// received.
class SlipGraphics : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Raw queues pass the bytes through as sent; the PDF queues stand for printers with a
        // driver. HP_REJEITA has to exist before it can be told to refuse jobs.
        server.start([](CupsTestServer& s) {
            for (const char* raw : { "DR700_CAIXA", "EPSON_LX300_TEST" })
                s.addRawQueue(QString::fromLatin1(raw));
            for (const char* pdf : { "EPSON_HP_LASER", "EPSON_USB_TM", "HP_REJEITA", "SALA_DR700" })
                s.addPdfQueue(QString::fromLatin1(pdf));
            s.rejectJobs(QStringLiteral("HP_REJEITA"));
            s.setDefault(QStringLiteral("EPSON_LX300_TEST"));
        });
    }
    static void TearDownTestSuite() { server.stop(); }

    void SetUp() override
    {
        server.beginTest();
        // A skip or a fatal failure inside beginTest() only returns from that function, so SetUp
        // has to look for it and stop by itself.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The default locale is global to the process; TearDown puts the C locale back so later
        // tests do not inherit this one.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        session = SlipSample::session({}, QStringLiteral("JOSÉ DA CONCEIÇÃO"));
        records = SlipSample::records();
        ASSERT_TRUE(home.isValid());
        logo = slipLogoPath(home.path());
        QDir(home.path()).mkpath(QStringLiteral("Imagens"));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Runs the print operation for one slip, then waits for the scheduler. The printer may be
    // given by part of its name: "lx300" reaches EPSON_LX300_TEST and "EPSON_USB" reaches
    // EPSON_USB_TM.
    void print(const char* code, const char* printer)
    {
        session.OperationCode = QString::fromLatin1(code);
        session.PrinterName = QString::fromLatin1(printer);
        ImprimirOperacao(session, records, services, interaction, logo);
        // Jobs are handled by another process after the call returns; reading the queue without
        // this wait would race with it.
        server->waitIdle();
    }
    QList<QByteArray> jobs(const char* queue) const { return server->rawJobs(QString::fromLatin1(queue)); }

    static inline SuiteScheduler server;

    QTemporaryDir home;
    QString logo;
    SessionState session;
    SlipRecords records;
    // Declaration order matters: the backend refers to the window and the services point to both,
    // and members are built in this order and destroyed in reverse.
    PrintProgressWindow window;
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
        server->purge();
        graphics.seen.clear();
        print("NF", queue);
        const QByteArray pdf = server->pdf(QString::fromLatin1(queue));
        ASSERT_TRUE(pdf.startsWith("%PDF")) << queue;
        const QString text = pdfText(pdf);
        // NF takes the sale number 812, not the pre-sale number 125, and the "º" comes out as "o".
        EXPECT_TRUE(text.contains(QStringLiteral("PNF No: 812 | No Cliente: 37"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Emissao: 07/03/2024"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Vendedor: JOSE DA CONCEICAO"))) << text.toStdString();
        // A single entry means the page was drawn once, with the window already visible and naming
        // the full queue.
        EXPECT_EQ(graphics.seen, QStringList({ QStringLiteral("shown Imprimindo em %1...").arg(queue) }));
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(jobs("EPSON_LX300_TEST").isEmpty());
    EXPECT_TRUE(interaction.messages.isEmpty());

    // Kept for the documentation's picture of a drawn slip.
    if (const QByteArray keep = qgetenv("ORVALINTE_SLIP_PDF"); !keep.isEmpty()) {
        print("NF", "EPSON_USB_TM");
        // QFile::copy does not overwrite, so an earlier picture has to go first.
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(server->pdfPath(QStringLiteral("EPSON_USB_TM")), QString::fromLocal8Bit(keep));
    }
}

TEST_F(SlipGraphics, LanguageOutsideTheFourIsDrawnUnlessTheQueueIsRaw)
{
    // DR700 maps to DARUMA, which has no byte stream of its own: a queue with a driver gets
    // the drawing; a raw queue cannot take one and gets Epson text.
    print("CF", "SALA_DR700");
    const QByteArray pdf = server->pdf(QStringLiteral("SALA_DR700"));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("VDC No: 125")));

    print("CF", "DR700_CAIXA");
    const QList<QByteArray> received = jobs("DR700_CAIXA");
    ASSERT_EQ(received.size(), 1);
    // ESC @ resets the printer, ESC M selects 12 characters per inch and SI turns on condensed
    // print.
    EXPECT_TRUE(received.first().startsWith("\x1b@\x1bM\x0f"));
    EXPECT_TRUE(received.first().contains("\r\n\r\nVDC No: 125\r\n"));
    EXPECT_TRUE(interaction.messages.isEmpty());
}

TEST_F(SlipGraphics, LogoFollowsAsASecondJobOnTheSamePrinter)
{
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(logo, "BMP"));

    // A raw queue gets it in the printer's language, even with Qt's printer at hand.
    print("CF", "lx300");
    const QList<QByteArray> received = jobs("EPSON_LX300_TEST");
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[0].startsWith("\x1b@"));
    EXPECT_FALSE(received[1].contains("%PDF"));
    // The bytes are decoded back into dots, so the test checks the picture and not one particular
    // encoding.
    const MonoBitmap decoded = LogoDecoder::escp(received[1]);
    // In the 15 by 40 crop the top 3 rows and the first column stay white; the black part is x 1
    // to 14 and y 3 to 39, which is 14 by 37 dots.
    MonoBitmap expected = MonoBitmap::blank(15, 40);
    for (int y = 3; y < 40; ++y)
        for (int x = 1; x < 15; ++x)
            expected.setBlack(x, y, true);
    EXPECT_EQ(LogoDecoder::crop(decoded, 15, 40), expected) << LogoDecoder::picture(decoded).toStdString();

    // A queue with a driver gets it drawn: the last job of the queue is the logo's PDF,
    // which has no text.
    print("CF", "EPSON_USB");
    const QByteArray pdf = server->pdf(QStringLiteral("EPSON_USB_TM"));
    // Has to come before the text check, because a missing job would give empty text as well.
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdfText(pdf).trimmed().isEmpty()) << pdfText(pdf).toStdString();
    EXPECT_TRUE(interaction.messages.isEmpty()) << interaction.messages.join('|').toStdString();
}

TEST_F(SlipGraphics, QueueRefusingTheDrawingIsSaid)
{
    // Qt's printer takes the page without a word; the queue says it refuses jobs.
    print("CF", "HP_REJEITA");
    ASSERT_EQ(interaction.messages.size(), 1);
    EXPECT_TRUE(interaction.messages.first().contains(
        QStringLiteral("\nA impressora HP_REJEITA não está aceitando trabalhos")))
        << interaction.messages.first().toStdString();
    EXPECT_TRUE(server->pdf(QStringLiteral("HP_REJEITA")).isEmpty());
}

TEST_F(SlipGraphics, MissingLogoGivesOneJob)
{
    print("CF", "lx300");
    // No file at the logo path is a normal case: no second job and no message, unlike a file that
    // cannot be read.
    EXPECT_EQ(jobs("EPSON_LX300_TEST").size(), 1);
    EXPECT_TRUE(interaction.messages.isEmpty());
}

TEST_F(SlipGraphics, UnreadableLogoLeavesTheSlipPrintedAndSaysItPrintedWithoutIt)
{
    // On a queue with a driver (Qt's reader) and on a raw one (the core's reader).
    const struct {
        const char* name;
        QByteArray file;
        const char* printer;
        const char* says;
    } cases[] = {
        { "not really a bitmap", "BM not really a bitmap", "EPSON_USB", "Imagem ilegível" },
        { "not really a bitmap", "BM not really a bitmap", "lx300", "bitmap inválido" },
        // Qt's reader refuses it on its header as well, in its own words.
        { "too large", SlipSample::oversizedLogo(), "EPSON_USB", "Imagem ilegível" },
        { "too large", SlipSample::oversizedLogo(), "lx300", "40000 x 40000 pontos, grande demais" },
    };
    for (const auto& c : cases) {
        QFile file(logo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        file.close();
        // lx300 is used twice, so without the purge the fourth case would also count the second
        // case's slip and find two jobs.
        server->purge();
        interaction.messages.clear();
        print("CF", c.printer);
        ASSERT_EQ(interaction.messages.size(), 1) << c.name << " on " << c.printer;
        const QString& said = interaction.messages.first();
        EXPECT_TRUE(said.startsWith(QStringLiteral("A operação foi impressa sem o logotipo.\n")))
            << c.name << " on " << c.printer << ": " << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says)))
            << c.name << " on " << c.printer << ": " << said.toStdString();
        // The slip is already out, so the message must not bring up reprinting.
        EXPECT_FALSE(said.contains(QStringLiteral("Reimprimir"))) << c.name << " on " << c.printer;
        if (QLatin1String(c.printer) == QLatin1String("lx300")) {
            const QList<QByteArray> received = jobs("EPSON_LX300_TEST");
            ASSERT_EQ(received.size(), 1) << c.name;
            EXPECT_TRUE(received.first().startsWith("\x1b@")) << c.name;
        }
    }
}

// A queue chosen at start-up and deleted afterwards, with the scheduler running all along: the
// printer is gone, not the print service. Said so on a raw queue and on one with a driver.
TEST_F(SlipGraphics, RemovedQueueIsSaidToBeGoneWhileTheSchedulerRuns)
{
    const struct {
        const char* queue;
        bool raw;
    } cases[] = { { "EPSON_SAIU", true }, { "HP_SAIU", false } };
    for (const auto& c : cases) {
        const QString queue = QString::fromLatin1(c.queue);
        c.raw ? server->addRawQueue(queue) : server->addPdfQueue(queue);
        interaction.messages.clear();
        // This first print shows that the queue worked while it existed, so the later message
        // comes from its removal.
        print("CF", c.queue);
        ASSERT_TRUE(interaction.messages.isEmpty()) << interaction.messages.join('|').toStdString();
        server->removeQueue(queue);
        print("CF", c.queue);
        const QString gone = PrintQueues::goneText(queue);
        ASSERT_EQ(interaction.messages.size(), 1) << c.queue;
        EXPECT_TRUE(
            interaction.messages.first().startsWith(QStringLiteral("Falha ao imprimir a operação!\n") + gone))
            << interaction.messages.first().toStdString();
        // The service still answers, so the message must not put the blame on it.
        EXPECT_FALSE(interaction.messages.first().contains(QStringLiteral("CUPS"))) << c.queue;
    }
    // The loop compares with goneText() itself; this pins the actual wording.
    EXPECT_EQ(PrintQueues::goneText(QStringLiteral("HP_SAIU")),
        QStringLiteral("A impressora HP_SAIU não existe mais neste computador. Escolha outra impressora em "
                       "Opções, \"Selecionar Impressora\""));
}

TEST_F(SlipGraphics, AdminPrintTestDrawsOnGraphicsQueues)
{
    QString text, errors;
    QTextStream out(&text), err(&errors);
    // Runs in this process with the fixture's backend; 0 means success, and the output names the
    // full queue found from "EPSON_USB".
    EXPECT_EQ(adminPrintTest({ "EPSON_USB" }, out, err, &graphics), 0) << errors.toStdString();
    EXPECT_EQ(text, "Slip de teste enviado para EPSON_USB_TM (GRAFICO).\n");
    const QByteArray pdf = server->pdf(QStringLiteral("EPSON_USB_TM"));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("PD No: 1 | No Cliente: 1")));

    // The tool as store IT runs it, over ssh: no display and no Qt platform chosen.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
        environment.remove(QString::fromLatin1(name));
    // Its log goes to a throw-away install folder, not to the machine's default one.
    const QTemporaryDir home;
    environment.insert(QStringLiteral("ORVALINTE_HOME"), home.path());
    QProcess admin;
    admin.setProcessEnvironment(environment);
    // ORVALINTE_ADMIN has to expand to a string literal, as QStringLiteral takes nothing else.
    admin.start(
        QStringLiteral(ORVALINTE_ADMIN), { QStringLiteral("print-test"), QStringLiteral("EPSON_HP") });
    ASSERT_TRUE(admin.waitForFinished(60000));
    EXPECT_EQ(admin.exitCode(), 0) << admin.readAllStandardError().toStdString();
    EXPECT_EQ(admin.readAllStandardOutput(), "Slip de teste enviado para EPSON_HP_LASER (GRAFICO).\n");
    // A different queue from the first half, so the PDF drawn there cannot be taken for this one.
    const QByteArray drawn = server->pdf(QStringLiteral("EPSON_HP_LASER"));
    ASSERT_TRUE(drawn.startsWith("%PDF"));
    EXPECT_TRUE(pdfText(drawn).contains(QStringLiteral("Vendedor: TESTE DE IMPRESSAO")));
}
