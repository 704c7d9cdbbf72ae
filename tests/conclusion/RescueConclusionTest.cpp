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

class RescueConclusionTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        f->clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15)));
    }
};

TEST_F(RescueConclusionTest, RescuedOrderConcludedAsOrderIsReplaced)
{
    const int preSalesBefore = bo().rows(QStringLiteral("PreVendas"));
    const int movementsOf500 = bo().rowsOf(QStringLiteral("MovEstoqueItens"), 500);
    rescue(500);
    ASSERT_TRUE(f->session().RescueActive);
    ASSERT_GT(f->listCount(), 0);
    ASSERT_GT(bo().documentRows(500), 0);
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
    EXPECT_GT(bo().rowsOf(QStringLiteral("VendasItens"), newOrder), 0);
    EXPECT_EQ(bo().documentRows(500), 0); // gone from the twelve tables
    // What the replacement does not touch stays: pre-sales and stock movements.
    EXPECT_EQ(bo().rows(QStringLiteral("PreVendas")), preSalesBefore + 1);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("MovEstoqueItens"), 500), movementsOf500);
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
    EXPECT_EQ(bo().documentRows(503), 0);
}

TEST_F(RescueConclusionTest, VoucherRescuedAndConcludedIntoItselfKeepsTheVoucher)
{
    rescue(502);
    f->client = 3; // the voucher's own client
    f->conclude(VL);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    ASSERT_EQ(f->slips.size(), 1u);
    EXPECT_EQ(f->session().NextSaleNumber, 502);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("Vendas"), 502), 1);
    EXPECT_GT(bo().rowsOf(QStringLiteral("VendasItens"), 502), 0);
}

TEST_F(RescueConclusionTest, StoppedConclusionKeepsTheRescueAndDeletesNothing)
{
    rescue(500);
    const int before = bo().documentRows(500);
    f->clientChoice = QString(); // the client search closed without a client
    f->conclude(PD);
    EXPECT_TRUE(f->slips.empty());
    EXPECT_TRUE(f->session().RescueActive);
    EXPECT_EQ(bo().documentRows(500), before);
    f->conclude(FO); // "Finaliza Operação" ends the rescue, deleting nothing
    EXPECT_FALSE(f->session().RescueActive);
    EXPECT_EQ(bo().documentRows(500), before);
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
    EXPECT_EQ(bo().documentRows(500), 0);
    EXPECT_EQ(
        db->admin()
            .query(QStringLiteral(
                "SELECT QtdeAtual FROM CadProdutos WHERE CodGrupo = 'CONSTRUCAO' AND CodProduto = '60001'"))
            .rows[0][0]
            .toDouble(),
        stockBefore);
}

}
