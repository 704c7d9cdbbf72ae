#include "StationFixture.h"

#include "options/DocumentRescue.h"

#include <gtest/gtest.h>

namespace {

class RescueTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        f->station->session.SellerName = QStringLiteral("JOAO");
    }
};

TEST_F(RescueTest, QuoteIsCopiedOthersAreMarkedForReplacementTheRestIsNotFound)
{
    using R = DocumentRescue::Result;
    struct Case {
        const char* answer;
        R result;
        bool active;
        int number;
        int items;
        const char* total;
    };
    const Case cases[] = {
        { "501", R::Rescued, false, 501, 3, "547,38" }, // quote: only copied
        { "500", R::Rescued, true, 500, 4, "3538,65" }, // order
        { "502", R::Rescued, true, 502, 2, "128,30" }, // voucher
        { "503", R::Rescued, true, 503, 3, "415,70" }, // invoice pre-sale
        // Not found: the earlier rescue (order 777 here) stays as it was.
        { "504", R::NotFound, true, 777, 0, "0,00" }, // an invoice already issued
        { "", R::NotFound, true, 777, 0, "0,00" },
        { "50x", R::NotFound, true, 777, 0, "0,00" },
        { "999", R::NotFound, true, 777, 0, "0,00" },
    };
    SessionState& session = f->station->session;
    for (const Case& c : cases) {
        f->list().deleteAll();
        f->station->labels.setTotal(QStringLiteral("0,00"));
        session.RescueActive = true; // an earlier rescue of order 777
        session.RescuedNumber = 777;
        f->ui.messages.clear();
        f->ui.prompts.clear();
        EXPECT_EQ(f->rescue(QString::fromUtf8(c.answer)), c.result) << c.answer;
        EXPECT_EQ(f->ui.prompts, QStringList { QStringLiteral("Número do OR, PD, VL ou Pré-NF|Número: ") });
        EXPECT_EQ(session.RescueActive, c.active) << c.answer;
        EXPECT_EQ(session.RescuedNumber, c.number) << c.answer;
        EXPECT_EQ(f->list().count(), c.items) << c.answer;
        EXPECT_EQ(f->station->labels.total(), QString::fromUtf8(c.total)) << c.answer;
        EXPECT_EQ(f->ui.messages,
            c.result == R::NotFound ? QStringList { QStringLiteral("Número não encontrado!") }
                                    : QStringList())
            << c.answer;
        EXPECT_FALSE(f->station->MD->ZQyVendas.isOpen());
        EXPECT_FALSE(f->station->MD->ZQyVendasItens.isOpen());
    }
}

TEST_F(RescueTest, CopiedRowsCarryTheItemColumnsWithoutPadding)
{
    ASSERT_EQ(f->rescue(QStringLiteral("500")), DocumentRescue::Result::Rescued);
    const auto rows = f->list().all();
    ASSERT_EQ(rows.size(), 4u);
    const LocalItem& first = rows[0];
    EXPECT_EQ(first.CodGrupo, QStringLiteral("CONSTRUCAO"));
    EXPECT_EQ(first.CodProduto, QStringLiteral("60001"));
    EXPECT_EQ(first.Descricao, QStringLiteral("CIMENTO PORTLAND CP II-E-32 SACO 50KG"));
    EXPECT_EQ(first.Unidade, QStringLiteral("UN"));
    EXPECT_EQ(first.SitTrib, QStringLiteral("020"));
    EXPECT_EQ(first.CFOP, QStringLiteral("5.102"));
    EXPECT_EQ(first.NCM, QStringLiteral("25232910"));
    EXPECT_TRUE(first.CodBarras.isNull());
    EXPECT_DOUBLE_EQ(first.Quantidade, 40.0);
    EXPECT_DOUBLE_EQ(first.ValorUnitItem, 36.9);
    EXPECT_DOUBLE_EQ(first.ValorTotalItem, 1476.0);
    EXPECT_EQ(rows[2].Descricao, QStringLiteral("VERGALHÃO CA-50 3/8 (10,0MM) BARRA 12M"));
    EXPECT_GT(f->ui.eventTurns, 3);
}

TEST_F(RescueTest, ValuesAreRoundedToTwoDecimals)
{
    bo().exec(QStringLiteral(
        "UPDATE VendasItens SET Quantidade = 1.256, ValorUnitItem = 2.345, ValorTotalItem = 10.005, "
        "ValorICMS = 0.125 WHERE NumeroVenda = 500 AND NumeroLanc = 1"));
    ASSERT_EQ(f->rescue(QStringLiteral("500")), DocumentRescue::Result::Rescued);
    const LocalItem first = f->list().all().front();
    EXPECT_DOUBLE_EQ(first.Quantidade, 1.26);
    EXPECT_DOUBLE_EQ(first.ValorUnitItem, 2.35);
    EXPECT_DOUBLE_EQ(first.ValorTotalItem, 10.01);
    EXPECT_DOUBLE_EQ(first.ValorICMS, 0.13);
}

TEST_F(RescueTest, ProductsAlreadyOnTheListKeepTheirRows)
{
    LocalItem cement;
    cement.CodGrupo = QStringLiteral("CONSTRUCAO");
    cement.CodProduto = QStringLiteral("60001");
    cement.Descricao = QStringLiteral("CIMENTO");
    cement.Quantidade = 1;
    cement.ValorUnitItem = 30;
    cement.ValorTotalItem = 30;
    f->list().insert(cement);
    LocalItem byHand;
    byHand.Descricao = QStringLiteral("ITEM DIGITADO");
    byHand.Quantidade = 2;
    f->list().insert(byHand);
    // Same codes in another letter case are another product.
    LocalItem otherCase = cement;
    otherCase.CodGrupo = QStringLiteral("construcao");
    otherCase.CodProduto = QStringLiteral("60016");
    f->list().insert(otherCase);

    ASSERT_EQ(f->rescue(QStringLiteral("500")), DocumentRescue::Result::Rescued);
    const auto rows = f->list().all();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].Descricao, QStringLiteral("CIMENTO"));
    EXPECT_DOUBLE_EQ(rows[0].Quantidade, 1.0);
    EXPECT_EQ(rows[1].Descricao, QStringLiteral("ITEM DIGITADO"));
    EXPECT_EQ(rows[3].CodProduto, QStringLiteral("60016"));
    EXPECT_EQ(rows[3].CodGrupo, QStringLiteral("CONSTRUCAO"));
    EXPECT_EQ(rows[5].CodProduto, QStringLiteral("10051"));
    // The document's total, not the list's.
    EXPECT_EQ(f->station->labels.total(), QStringLiteral("3538,65"));
}

TEST_F(RescueTest, DocumentWithoutItemsChangesNothingButTheRescueState)
{
    bo().exec(QStringLiteral("DELETE FROM VendasItens WHERE NumeroVenda = 503"));
    f->station->labels.setTotal(QStringLiteral("12,00"));
    ASSERT_EQ(f->rescue(QStringLiteral("503")), DocumentRescue::Result::Rescued);
    EXPECT_EQ(f->list().count(), 0);
    EXPECT_EQ(f->station->labels.total(), QStringLiteral("12,00"));
    EXPECT_TRUE(f->station->session.RescueActive);
    EXPECT_EQ(f->station->session.RescuedNumber, 503);
    EXPECT_TRUE(f->ui.messages.isEmpty());
}

TEST_F(RescueTest, NeedsALoggedInSalesperson)
{
    f->station->session.SellerName.clear();
    f->station->session.RescueActive = true;
    f->station->session.RescuedNumber = 77;
    EXPECT_EQ(DocumentRescue(*f->station).run(), DocumentRescue::Result::NeedsLogin);
    EXPECT_EQ(f->ui.messages, QStringList { QStringLiteral("É necessário logar um usuário!") });
    EXPECT_TRUE(f->ui.prompts.isEmpty());
    EXPECT_TRUE(f->station->session.RescueActive);
    EXPECT_EQ(f->station->session.RescuedNumber, 77);
}

TEST_F(RescueTest, CancelEmptiesTheWholeListAndEndsTheRescue)
{
    ASSERT_EQ(f->rescue(QStringLiteral("500")), DocumentRescue::Result::Rescued);
    LocalItem byHand;
    byHand.Descricao = QStringLiteral("ITEM DIGITADO");
    f->list().insert(byHand);
    DocumentRescue(*f->station).cancel();
    EXPECT_EQ(f->list().count(), 0);
    EXPECT_EQ(f->station->labels.total(), QStringLiteral("0,00"));
    EXPECT_FALSE(f->station->session.RescueActive);
    EXPECT_EQ(f->station->session.RescuedNumber, 500);
    // The back office keeps the document.
    EXPECT_EQ(bo().rowsOf(QStringLiteral("Vendas"), 500), 1);
}

}
