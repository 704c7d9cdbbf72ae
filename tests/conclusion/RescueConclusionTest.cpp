// A rescued document concluded again: the new operation is recorded and printed, then
// the rescued document goes from the twelve sale tables, all in the conclusion's one
// transaction.
#include "StationFixture.h"

#include "conclusion/RescueReplacement.h"
#include "data/FbConnection.h"
#include "options/DocumentRescue.h"
#include "station/Station.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

enum Position { OR = 0, VL, PD, NF, CF, FO };

class RescueConclusionTest : public StationTest {
protected:
    RescueConclusionTest() { options.slipPrinter = StationFixture::slipTestPrinter; }

    void SetUp() override
    {
        StationTest::SetUp();
        f->clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15)));
    }

    // The options menu's rescue of `number`, by a logged-in salesperson.
    void rescue(int number)
    {
        f->session().SellerName = QStringLiteral("JOAO");
        f->ui.promptAnswers.push_back(QString::number(number));
        ASSERT_EQ(DocumentRescue(*f->station).run(), DocumentRescue::Result::Rescued);
    }

    int count(const QString& table, int number)
    {
        return db->admin()
            .query(QStringLiteral("SELECT count(*) FROM ") + table
                    + QStringLiteral(" WHERE NumeroVenda = :Par0"),
                { number })
            .rows[0][0]
            .toInt();
    }
    int rowsOf(int number)
    {
        int n = 0;
        for (const QString& table : rescuedDocumentTables())
            n += count(table, number);
        return n;
    }
};

TEST_F(RescueConclusionTest, RescuedOrderConcludedAsOrderIsReplaced)
{
    const int preSalesBefore
        = db->admin().query(QStringLiteral("SELECT count(*) FROM PreVendas")).rows[0][0].toInt();
    const int movementsOf500 = count(QStringLiteral("MovEstoqueItens"), 500);
    rescue(500);
    ASSERT_TRUE(f->session().RescueActive);
    ASSERT_GT(f->listCount(), 0);
    ASSERT_GT(rowsOf(500), 0);
    f->client = 7;
    f->conclude(PD);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    ASSERT_EQ(f->slips.size(), 1u);
    const int newOrder = f->session().NextSaleNumber;
    EXPECT_NE(newOrder, 500);
    EXPECT_EQ(f->slips[0].session.NextSaleNumber, newOrder);
    EXPECT_EQ(
        db->admin()
            .query(QStringLiteral("SELECT Situacao FROM Vendas WHERE NumeroVenda = :Par0"), { newOrder })
            .rows[0][0]
            .toString()
            .trimmed(),
        QStringLiteral("PD"));
    EXPECT_GT(count(QStringLiteral("VendasItens"), newOrder), 0);
    EXPECT_EQ(rowsOf(500), 0); // gone from the twelve tables
    // What the replacement does not touch stays: pre-sales and stock movements.
    EXPECT_EQ(db->admin().query(QStringLiteral("SELECT count(*) FROM PreVendas")).rows[0][0].toInt(),
        preSalesBefore + 1);
    EXPECT_EQ(count(QStringLiteral("MovEstoqueItens"), 500), movementsOf500);
    EXPECT_FALSE(f->session().RescueActive);
    EXPECT_EQ(f->listCount(), 0);
}

TEST_F(RescueConclusionTest, RescuedInvoicePreSaleConcludedAsCupomFiscalIsStillReplaced)
{
    rescue(503);
    ASSERT_TRUE(f->session().RescueActive);
    f->conclude(CF);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    ASSERT_EQ(f->slips.size(), 1u);
    EXPECT_EQ(f->slips[0].session.OperationCode, QStringLiteral("CF"));
    EXPECT_EQ(rowsOf(503), 0);
}

TEST_F(RescueConclusionTest, VoucherRescuedAndConcludedIntoItselfKeepsTheVoucher)
{
    rescue(502);
    f->client = 3; // the voucher's own client
    f->conclude(VL);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    ASSERT_EQ(f->slips.size(), 1u);
    EXPECT_EQ(f->session().NextSaleNumber, 502);
    EXPECT_EQ(count(QStringLiteral("Vendas"), 502), 1);
    EXPECT_GT(count(QStringLiteral("VendasItens"), 502), 0);
}

TEST_F(RescueConclusionTest, StoppedConclusionKeepsTheRescueAndDeletesNothing)
{
    rescue(500);
    const int before = rowsOf(500);
    f->clientChoice = QString(); // the client search closed without a client
    f->conclude(PD);
    EXPECT_TRUE(f->slips.empty());
    EXPECT_TRUE(f->session().RescueActive);
    EXPECT_EQ(rowsOf(500), before);
    f->conclude(FO); // "Finaliza Operação" ends the rescue, deleting nothing
    EXPECT_FALSE(f->session().RescueActive);
    EXPECT_EQ(rowsOf(500), before);
}

TEST_F(RescueConclusionTest, FailedSecondRescueKeepsTheFirstOne)
{
    rescue(500);
    const int listed = f->listCount();
    const double stockBefore = db->admin()
                                   .query(QStringLiteral("SELECT QtdeAtual FROM CadProdutos WHERE CodGrupo = "
                                                         "'CONSTRUCAO' AND CodProduto = '60001'"))
                                   .rows[0][0]
                                   .toDouble();
    for (const char* answer : { "999", "504", "" }) {
        f->ui.promptAnswers.push_back(QString::fromLatin1(answer));
        EXPECT_EQ(DocumentRescue(*f->station).run(), DocumentRescue::Result::NotFound) << answer;
        EXPECT_TRUE(f->session().RescueActive) << answer;
        EXPECT_EQ(f->session().RescuedNumber, 500) << answer;
    }
    EXPECT_EQ(f->listCount(), listed);

    // Concluding replaces order 500, without deducting its stock a second time.
    f->client = 7;
    f->conclude(PD);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    EXPECT_EQ(rowsOf(500), 0);
    EXPECT_EQ(
        db->admin()
            .query(QStringLiteral(
                "SELECT QtdeAtual FROM CadProdutos WHERE CodGrupo = 'CONSTRUCAO' AND CodProduto = '60001'"))
            .rows[0][0]
            .toDouble(),
        stockBefore);
}

}
