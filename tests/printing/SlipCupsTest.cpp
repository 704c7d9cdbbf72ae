// The slip against a real scheduler: the bytes each kind of queue receives, the choice of
// the printer by name, and what is shown when something fails.
#include "CupsTestServer.h"
#include "LogoDecoder.h"
#include "ScriptedInteraction.h"
#include "SlipSample.h"

#include "printing/AdminPrinting.h"
#include "printing/ImprimirGeral.h"
#include "printing/PrintProgress.h"
#include "printing/PrintQueues.h"
#include "printing/PrintServices.h"
#include "station/SessionState.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class RecordingProgress : public PrintProgress {
public:
    QStringList calls;
    void started(const QString& printer) override { calls << QStringLiteral("started ") + printer; }
    void waiting() override
    {
        if (calls.value(calls.size() - 1) != QLatin1String("waiting"))
            calls << QStringLiteral("waiting");
    }
    void finished() override { calls << QStringLiteral("finished"); }
};

QByteArray operator""_b(const char* text, size_t size) { return QByteArray(text, qsizetype(size)); }

// The Epson head: reset, condensed elite (20 cpi), 1/6" spacing, a one-line page.
const QByteArray kEpsonHead = "\x1b@\x1bM\x0f\x1b"
                              "2\x1b"
                              "C\x01"_b;

QByteArray epsonSlip(const QByteArray& line3, const QByteArray& date, const QByteArray& seller)
{
    return kEpsonHead + "\r\n\r\n" + line3 + "\r\n\r\nEmissao: " + date + "\r\n\r\nVendedor: " + seller
        + "\r\n\r\n.\r\n\x0c\x1b@";
}

// The dots of the logo rectangle (14 x 37): an uneven pattern with a full top row and left
// column, so that a mirrored, shifted or stretched picture shows.
bool logoDot(int x, int y) { return x == 0 || y == 0 || (x + 2 * y) % 5 < 2; }

// The logo file: each dot of the rectangle drawn as a 2 x 2 block, in colours (dark blue,
// yellow) that are neither black nor white.
void writeLogo(const QString& path)
{
    QImage image(28, 74, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, logoDot(x / 2, y / 2) ? qRgb(0, 0, 128) : qRgb(255, 255, 0));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    ASSERT_TRUE(image.save(path, "BMP"));
}

// The page the printer object's rectangle (left 1, top 40, right 15, bottom 3) gives: the
// picture 14 dots wide from x 1, 37 dots tall from y 3, upside down.
MonoBitmap expectedLogoPage()
{
    MonoBitmap page = MonoBitmap::blank(15, 40);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 14; ++x)
            page.setBlack(1 + x, 3 + (36 - y), logoDot(x, y));
    return page;
}

// One message: the failure, a reason that holds `reason`, and the way to print it again.
void expectFailureSaid(const QStringList& messages, const QString& reason, const char* where)
{
    ASSERT_EQ(messages.size(), 1) << where;
    const QString& text = messages.first();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Falha ao imprimir a operação!\n")))
        << where << ": " << text.toStdString();
    EXPECT_TRUE(text.contains(reason)) << where << ": " << text.toStdString();
    EXPECT_TRUE(
        text.endsWith(QStringLiteral("\nUse Reimprimir Pré-Venda quando a impressora estiver pronta.")))
        << where << ": " << text.toStdString();
}

} // namespace

class SlipCups : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server.start([](CupsTestServer& s) {
            for (const char* raw : { "BEMATECH_MP4200", "EPSON_LX300_TEST", "EPSON_PARADA", "EPSON_QUEBRADA",
                     "EPSON_REJEITA", "EPSON_RETIDA", "PCL_OFFICE", "RIMA_XT180", "SALA_FUNDOS" })
                s.addRawQueue(QString::fromLatin1(raw));
            for (const char* pdf : { "EPSON_HP_LASER", "EPSON_USB_TM" })
                s.addPdfQueue(QString::fromLatin1(pdf));
            s.setDefault(QStringLiteral("SALA_FUNDOS"));
            s.rejectJobs(QStringLiteral("EPSON_REJEITA"));
            s.disableQueue(QStringLiteral("EPSON_PARADA"));
            s.setOption(QStringLiteral("EPSON_RETIDA"), QStringLiteral("job-hold-until-default=indefinite"));
            // Its backend cannot write the job: the job is aborted.
            QDir(s.root()).rmdir(QStringLiteral("jobs/EPSON_QUEBRADA"));
        });
    }
    static void TearDownTestSuite() { server.stop(); }

    void SetUp() override
    {
        server.beginTest();
        if (IsSkipped() || HasFatalFailure())
            return;
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        session = SlipSample::session({});
        records = SlipSample::records();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    void print(const char* code, const char* printer, const QString& logo = QString())
    {
        session.OperationCode = QString::fromLatin1(code);
        session.PrinterName = QString::fromLatin1(printer);
        ImprimirOperacao(session, records, services, interaction, logo);
        server->waitIdle();
    }
    QList<QByteArray> jobs(const char* queue) const { return server->rawJobs(QString::fromLatin1(queue)); }

    static inline SuiteScheduler server;

    SessionState session;
    SlipRecords records;
    RecordingProgress progress;
    PrintServices services { nullptr, &progress };
    ScriptedInteraction interaction;
};

TEST_F(SlipCups, EpsonQueueReceivesTheReferenceBytes)
{
    const struct {
        const char* code;
        QByteArray expected;
    } cases[] = {
        { "CF", epsonSlip("VDC No: 125", "08/03/2024", "JOSE") },
        { "NF", epsonSlip("PNF No: 812 | No Cliente: 37", "07/03/2024", "JOSE") },
    };
    for (const auto& c : cases) {
        server->purge();
        progress.calls.clear();
        print(c.code, "lx300");
        const QList<QByteArray> received = jobs("EPSON_LX300_TEST");
        ASSERT_EQ(received.size(), 1) << c.code;
        EXPECT_EQ(received.first(), c.expected) << c.code;
        // The job is followed with the progress window up.
        EXPECT_EQ(progress.calls, QStringList({ "started EPSON_LX300_TEST", "waiting", "finished" }));
    }
    EXPECT_TRUE(interaction.messages.isEmpty());
}

TEST_F(SlipCups, EachTextLanguageHasItsOwnStream)
{
    const QByteArray line3 = "PNF No: 812 | No Cliente: 37";
    const struct {
        const char* printer;
        const char* queue;
        QByteArray expected;
    } cases[] = {
        { "RIMA", "RIMA_XT180",
            "\x12\x1b:\x0f\x1b"
            "A\x0c\x1b"
            "2\x1b"
            "C\x01\r\n\r\n"_b
                + line3 + "\r\n\r\nEmissao: 07/03/2024\r\n\r\nVendedor: JOSE\r\n\r\n.\r\n\x0c\x1b@" },
        { "bematech", "BEMATECH_MP4200",
            "\x1b@\n\n"_b + line3 + "\n\nEmissao: 07/03/2024\n\nVendedor: JOSE\n\n.\n\n\x1b"
                + "d\x04\x1dV\x01"_b },
        // PCL: reset, 1 copy, portrait, 6 lpi, top margin 1 line, Courier 20 cpi, left margin
        // 4 columns (5 mm), then each row placed by row and column, and the ejecting reset.
        { "pcl", "PCL_OFFICE",
            "\x1b"
            "E\x1b&l1X\x1b&l0O\x1b&l6D\x1b&l1E\x1b(s0p20h3T\x1b&a4L"
            "\x1b&a2R\x1b&a0C"_b
                + line3
                + "\x1b&a4R\x1b&a0CEmissao: 07/03/2024"
                  "\x1b&a6R\x1b&a0CVendedor: JOSE"
                  "\x1b&a8R\x1b&a0C."
                  "\x1b"
                  "E" },
    };
    for (const auto& c : cases) {
        print("NF", c.printer);
        const QList<QByteArray> received = jobs(c.queue);
        ASSERT_EQ(received.size(), 1) << c.queue;
        EXPECT_EQ(received.first(), c.expected) << c.queue;
    }
}

TEST_F(SlipCups, UnknownNameKeepsTheCurrentPrinterInEpson)
{
    // Nothing chosen yet: the default destination, in the language the job was opened with
    // (SALA_FUNDOS itself would map to graphics).
    print("CF", "NAO_INSTALADA");
    ASSERT_EQ(jobs("SALA_FUNDOS").size(), 1);
    EXPECT_TRUE(jobs("SALA_FUNDOS").first().startsWith(kEpsonHead));

    // Once a printer was chosen by name, it is the current one.
    print("CF", "RIMA");
    server->purge();
    print("CF", "NAO_INSTALADA");
    EXPECT_TRUE(jobs("SALA_FUNDOS").isEmpty());
    ASSERT_EQ(jobs("RIMA_XT180").size(), 1);
    EXPECT_TRUE(jobs("RIMA_XT180").first().startsWith(kEpsonHead));
    EXPECT_TRUE(interaction.messages.isEmpty());
}

TEST_F(SlipCups, EmptyPrinterNameChoosesNothing)
{
    print("CF", "");
    EXPECT_EQ(jobs("BEMATECH_MP4200").size(), 0);
    EXPECT_EQ(jobs("SALA_FUNDOS").size(), 1);
}

TEST_F(SlipCups, EveryFailureOfTheJobIsSaidAndNothingPrintsLater)
{
    const struct {
        const char* printer;
        const char* queue;
        QString reason;
    } cases[] = {
        { "REJEITA", "EPSON_REJEITA",
            QStringLiteral("A impressora EPSON_REJEITA não está aceitando trabalhos") },
        { "PARADA", "EPSON_PARADA", QStringLiteral("A impressora EPSON_PARADA está parada; o trabalho") },
        { "RETIDA", "EPSON_RETIDA", QStringLiteral("ficou retido na fila EPSON_RETIDA e foi cancelado") },
        { "QUEBRADA", "EPSON_QUEBRADA", QStringLiteral("A impressora EPSON_QUEBRADA abortou o trabalho") },
        // A graphics printer, and no graphics backend in this program.
        { "EPSON_USB", "EPSON_USB_TM", QStringLiteral("Impressão gráfica indisponível neste programa") },
    };
    for (const auto& c : cases) {
        interaction.messages.clear();
        progress.calls.clear();
        print("NF", c.printer);
        expectFailureSaid(interaction.messages, c.reason, c.printer);
        EXPECT_FALSE(services.RDprint1.isOpen()) << c.printer;
        // A job that cannot print is cancelled, so it does not come out after a reprint.
        EXPECT_TRUE(server->activeJobs(QString::fromLatin1(c.queue)).isEmpty()) << c.printer;
        EXPECT_TRUE(progress.calls.isEmpty() || progress.calls.last() == QLatin1String("finished"))
            << c.printer;
    }
    server->enableQueue(QStringLiteral("EPSON_PARADA"));
    server->waitIdle();
    for (const char* queue :
        { "EPSON_PARADA", "EPSON_RETIDA", "EPSON_REJEITA", "SALA_FUNDOS", "EPSON_LX300_TEST" })
        EXPECT_TRUE(jobs(queue).isEmpty()) << queue;
    EXPECT_TRUE(server->pdf(QStringLiteral("EPSON_USB_TM")).isEmpty());
    server->disableQueue(QStringLiteral("EPSON_PARADA"));
}

TEST_F(SlipCups, SchedulerDownIsSaid)
{
    ASSERT_TRUE(server->stop().isEmpty());
    // With a printer chosen before the scheduler went away, and with none chosen.
    for (const char* chosen : { "EPSON_LX300_TEST", "" }) {
        interaction.messages.clear();
        services.Printer.setPrinterName(QString::fromLatin1(chosen));
        session.OperationCode = QStringLiteral("CF");
        session.PrinterName = QStringLiteral("lx300");
        ImprimirOperacao(session, records, services, interaction, QString());
        expectFailureSaid(
            interaction.messages, QStringLiteral("O serviço de impressão (CUPS) não responde"), chosen);
    }
    const QString restartError = server.restart();
    ASSERT_TRUE(restartError.isEmpty()) << restartError.toStdString();
    interaction.messages.clear();
    print("CF", "lx300");
    EXPECT_TRUE(interaction.messages.isEmpty()) << interaction.messages.join('|').toStdString();
    EXPECT_EQ(jobs("EPSON_LX300_TEST").size(), 1);
}

TEST_F(SlipCups, FailedColumnReadAbandonsTheJobWithTheMessage)
{
    records.vendasNumeroCli = []() -> QVariant { throw std::runtime_error("ZQyVendas: dataset not open"); };
    print("NF", "lx300");
    ASSERT_EQ(interaction.messages,
        QStringList({ "Falha ao imprimir a operação!\nUse Reimprimir Pré-Venda quando a impressora estiver "
                      "pronta." }));
    EXPECT_FALSE(services.RDprint1.isOpen());
    EXPECT_TRUE(jobs("EPSON_LX300_TEST").isEmpty());
    EXPECT_TRUE(progress.calls.isEmpty());

    // The next slip starts afresh.
    interaction.messages.clear();
    records = SlipSample::records();
    print("NF", "lx300");
    EXPECT_TRUE(interaction.messages.isEmpty());
    EXPECT_EQ(jobs("EPSON_LX300_TEST").size(), 1);
}

// The slip is on paper when its logo fails: the message says so and why, and sends no one to
// print it again.
TEST_F(SlipCups, BadLogoIsSaidAsASlipPrintedWithoutIt)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("Imagens"));
    const QString logo = slipLogoPath(home.path());
    const struct {
        const char* name;
        QByteArray file;
        QString reason;
    } cases[] = {
        { "truncated", "BM", QStringLiteral("bitmap inválido: arquivo truncado") },
        { "too large", SlipSample::oversizedLogo(),
            QStringLiteral("bitmap inválido: tamanho 40000 x 40000 pontos, grande demais") },
    };
    for (const auto& c : cases) {
        interaction.messages.clear();
        server->purge();
        QFile file(logo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.file);
        file.close();
        print("CF", "lx300", logo);
        EXPECT_EQ(jobs("EPSON_LX300_TEST").size(), 1) << c.name;
        ASSERT_EQ(interaction.messages.size(), 1) << c.name;
        const QString& said = interaction.messages.first();
        EXPECT_TRUE(said.startsWith(QStringLiteral("A operação foi impressa sem o logotipo.\nlogotipo ")
            + logo + QStringLiteral(": ") + c.reason))
            << c.name << ": " << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("Reimprimir"))) << c.name;
    }
}

TEST_F(SlipCups, LogoOnARawQueueIsInThePrintersOwnLanguage)
{
    QTemporaryDir home;
    const QString logo = slipLogoPath(home.path());
    writeLogo(logo);
    const MonoBitmap expected = expectedLogoPage();
    const struct {
        const char* printer;
        const char* queue;
        MonoBitmap (*decode)(const QByteArray&);
        QByteArray slipStart;
    } cases[] = {
        { "lx300", "EPSON_LX300_TEST", LogoDecoder::escp, kEpsonHead },
        { "RIMA", "RIMA_XT180", LogoDecoder::escp, "\x12\x1b:\x0f"_b },
        { "bematech", "BEMATECH_MP4200", LogoDecoder::escPos, "\x1b@\n"_b },
        { "pcl", "PCL_OFFICE", LogoDecoder::pcl,
            "\x1b"
            "E\x1b&l1X"_b },
        // Raw, and graphics by its name: text and logo in ESC/P.
        { "SALA_FUNDOS", "SALA_FUNDOS", LogoDecoder::escp, kEpsonHead },
    };
    for (const auto& c : cases) {
        server->purge();
        interaction.messages.clear();
        print("NF", c.printer, logo);
        EXPECT_TRUE(interaction.messages.isEmpty())
            << c.queue << ": " << interaction.messages.join('|').toStdString();
        const QList<QByteArray> received = jobs(c.queue);
        ASSERT_EQ(received.size(), 2) << c.queue;
        EXPECT_TRUE(received[0].startsWith(c.slipStart)) << c.queue;
        for (const QByteArray& job : received)
            EXPECT_FALSE(job.contains("%PDF")) << c.queue;
        const MonoBitmap decoded = c.decode(received[1]);
        EXPECT_EQ(LogoDecoder::crop(decoded, expected.width, expected.height), expected)
            << c.queue << "\n"
            << LogoDecoder::picture(decoded).toStdString();
        EXPECT_TRUE(LogoDecoder::blankBeyond(decoded, expected.width, expected.height)) << c.queue;
    }
}

TEST_F(SlipCups, AdminListsPrintersWithTheirLanguage)
{
    QString text, errors;
    QTextStream out(&text), err(&errors);
    EXPECT_EQ(adminPrinters({}, out, err), 0);
    // SALA_FUNDOS is graphics by its name, but a raw queue cannot be drawn on.
    EXPECT_EQ(text,
        "BEMATECH_MP4200\tBOBINA\traw\n"
        "EPSON_HP_LASER\tGRAFICO\tdriver\n"
        "EPSON_LX300_TEST\tEPSON\traw\n"
        "EPSON_PARADA\tEPSON\traw\n"
        "EPSON_QUEBRADA\tEPSON\traw\n"
        "EPSON_REJEITA\tEPSON\traw\n"
        "EPSON_RETIDA\tEPSON\traw\n"
        "EPSON_USB_TM\tGRAFICO\tdriver\n"
        "PCL_OFFICE\tHP\traw\n"
        "RIMA_XT180\tRIMA\traw\n"
        "SALA_FUNDOS\tEPSON\traw\t(padrão)\n");
    EXPECT_EQ(adminPrinters({ "x" }, out, err), 2);
}

TEST_F(SlipCups, AdminPrintTestSendsASampleSlip)
{
    QString text, errors;
    QTextStream out(&text), err(&errors);
    EXPECT_EQ(adminPrintTest({ "lx300" }, out, err), 0);
    server->waitIdle();
    ASSERT_EQ(jobs("EPSON_LX300_TEST").size(), 1);
    EXPECT_TRUE(jobs("EPSON_LX300_TEST").first().contains("\r\n\r\nPD No: 1 | No Cliente: 1\r\n"));
    EXPECT_TRUE(jobs("EPSON_LX300_TEST").first().contains("Vendedor: TESTE DE IMPRESSAO"));
    EXPECT_EQ(text, "Slip de teste enviado para EPSON_LX300_TEST (EPSON).\n");

    const struct {
        QStringList args;
        int status;
    } refused[] = {
        { { "NAO_INSTALADA" }, 1 },
        { { "EPSON_USB" }, 1 }, // graphics, and no graphics backend here
        { { "REJEITA" }, 1 },
        { {}, 2 },
        { { "a", "b" }, 2 },
    };
    for (const auto& r : refused) {
        errors.clear();
        EXPECT_EQ(adminPrintTest(r.args, out, err), r.status) << r.args.join(' ').toStdString();
        EXPECT_FALSE(errors.isEmpty());
    }
    server->waitIdle();
    EXPECT_EQ(jobs("SALA_FUNDOS").size(), 0);
}
