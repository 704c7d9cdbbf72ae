// A slip that does not print after a real conclusion: the salesperson is told how to get it
// again, and what the conclusion recorded stays recorded.
#include "CupsTestServer.h"
#include "StationFixture.h"

#include "data/FbConnection.h"
#include "printing/ImprimirGeral.h"
#include "printing/PrintServices.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Concludes sales against a CUPS test scheduler that has one queue stopped, one rejecting jobs and
// one in order, and checks both the message shown and the rows stored. The suite shares the
// scheduler and its queues, while each test hooks ImprimirOperacao into alsoPrint, so that a
// conclusion goes on to print with the session and records it produced. The scheduler is taken
// down by the last case and brought back at the end of the test.
class ConclusionPrintFailureTest : public StationTest {
protected:
    static void SetUpTestSuite()
    {
        // gtest calls the suite set-up it finds on this class, which hides the one of the base, so
        // the databases have to be made here.
        makeDatabases();
        server.start([](CupsTestServer& s) {
            for (const char* raw : { "EPSON_BALCAO", "EPSON_PARADA", "EPSON_REJEITA" })
                s.addRawQueue(QString::fromLatin1(raw));
            s.disableQueue(QStringLiteral("EPSON_PARADA"));
            s.rejectJobs(QStringLiteral("EPSON_REJEITA"));
        });
    }
    static void TearDownTestSuite()
    {
        server.stop();
        StationTest::TearDownTestSuite();
    }

    void SetUp() override
    {
        server.beginTest();
        // A skip or a fatal failure inside beginTest only returns from that call, so SetUp has to
        // look for it before it goes on.
        if (IsSkipped() || HasFatalFailure())
            return;
        StationTest::SetUp();
        f->alsoPrint = [this](const SessionState& session, const SlipRecords& records) {
            ImprimirOperacao(session, records, services, f->ui, QString());
        };
    }

    int rows(const char* table, const QString& where = {})
    {
        return bo().rows(QString::fromLatin1(table), where);
    }

    static inline SuiteScheduler server;

    PrintServices services;
};

TEST_F(ConclusionPrintFailureTest, FailedSlipIsSaidAndTheSaleStaysRecorded)
{
    const struct {
        const char* name;
        const char* printer;
        bool schedulerDown;
        const char* reason;
    } cases[] = {
        { "stopped queue", "EPSON_PARADA", false, "A impressora EPSON_PARADA está parada" },
        { "rejecting queue", "EPSON_REJEITA", false,
            "A impressora EPSON_REJEITA não está aceitando trabalhos" },
        { "scheduler down", "EPSON_BALCAO", true, "O serviço de impressão (CUPS) não responde" },
    };
    for (const auto& c : cases) {
        if (c.schedulerDown) {
            // The queue of this case is in order, so only the stopped scheduler can make the slip
            // fail. It stays down for the rest of the loop, which is why this case comes last.
            ASSERT_TRUE(server->stop().isEmpty());
        }
        f->ui.messages.clear();
        f->session().PrinterName = QString::fromLatin1(c.printer);
        f->add("TINTAS", "40001", 1);
        const int preSales = rows("PreVendas");
        f->conclude(PD);
        ASSERT_EQ(f->ui.messages.size(), 1) << c.name << ": " << f->ui.errors.join('|').toStdString();
        const QString& said = f->ui.messages.first();
        EXPECT_TRUE(said.startsWith(QStringLiteral("Falha ao imprimir a operação!\n"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.reason))) << said.toStdString();
        EXPECT_TRUE(
            said.endsWith(QStringLiteral("Use Reimprimir Pré-Venda quando a impressora estiver pronta.")))
            << said.toStdString();
        // Recorded as if the slip had printed, and the station ready for the next sale.
        EXPECT_EQ(rows("PreVendas"), preSales + 1) << c.name;
        EXPECT_EQ(rows("Vendas", QStringLiteral("NumeroVenda = %1").arg(f->session().NextSaleNumber)), 1)
            << c.name;
        EXPECT_EQ(f->listCount(), 0) << c.name;
        EXPECT_TRUE(f->session().SellerName.isEmpty()) << c.name;
        if (!c.schedulerDown) {
            // A job left in the queue would print later, on top of the reprint the message asks
            // for. With the scheduler down there is nothing to ask.
            EXPECT_TRUE(server->activeJobs(QString::fromLatin1(c.printer)).isEmpty()) << c.name;
        }
    }
    const QString restartError = server.restart();
    ASSERT_TRUE(restartError.isEmpty()) << restartError.toStdString();
}

} // namespace
