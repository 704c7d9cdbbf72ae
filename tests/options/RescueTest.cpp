/*
 * Copies back-office documents into the station's item list and checks the rows, the total label,
 * the session's rescue state and the messages. The session, list and label belong to the station
 * and outlast a DocumentRescue object, so one object can start a rescue and another can cancel it.
 * While RescueActive is set a further rescue is refused, which is why tests that rescue again
 * first cancel or reset the flag. RescuedNumber is kept after a rescue ends and so does not tell
 * whether one is running.
 */
#include "StationFixture.h"

#include "options/DocumentRescue.h"

#include <gtest/gtest.h>

namespace {

class RescueTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        // run refuses to start without a seller name, so the tests begin with one set.
        f->station->session.SellerName = QStringLiteral("JOAO");
    }
};

TEST_F(RescueTest, QuoteIsCopiedOthersAreMarkedForReplacementTheRestIsNotFound)
{
    using R = DocumentRescue::Result;
    // active, number, items and total are the state expected after the run, with the total as the
    // label shows it, decimal comma included.
    struct Case {
        const char* answer;
        R result;
        bool active;
        int number;
        int items;
        const char* total;
    };
    // A quote sets RescuedNumber like the others but leaves RescueActive false, so it does not
    // block a following rescue.
    const Case cases[] = {
        { "501", R::Rescued, false, 501, 3, "547,38" }, // quote: only copied
        { "500", R::Rescued, true, 500, 4, "3538,65" }, // order
        { "502", R::Rescued, true, 502, 2, "128,30" }, // voucher
        { "503", R::Rescued, true, 503, 3, "415,70" }, // invoice pre-sale
        // Not found: the state stays as it was (the last rescue's number here).
        { "504", R::NotFound, false, 777, 0, "0,00" }, // an invoice already issued
        { "", R::NotFound, false, 777, 0, "0,00" },
        { "50x", R::NotFound, false, 777, 0, "0,00" },
        { "999", R::NotFound, false, 777, 0, "0,00" },
    };
    SessionState& session = f->station->session;
    for (const Case& c : cases) {
        // A rescue adds to the rows already listed, so without this reset the counts of one case
        // would carry over into the next.
        f->list().deleteAll();
        f->station->labels.setTotal(QStringLiteral("0,00"));
        session.RescueActive = false; // the last rescue (777) has ended
        // 777 matches none of the case numbers, so a failed lookup that cleared or overwrote the
        // field would show.
        session.RescuedNumber = 777;
        f->ui.messages.clear();
        f->ui.prompts.clear();
        EXPECT_EQ(f->rescue(QString::fromUtf8(c.answer)), c.result) << c.answer;
        // Exactly one prompt is recorded for each answer: an empty or malformed one such as "50x"
        // ends the run and is not asked for again.
        EXPECT_EQ(f->ui.prompts, QStringList { QStringLiteral("Número do OR, PD, VL ou Pré-NF|Número: ") });
        EXPECT_EQ(session.RescueActive, c.active) << c.answer;
        EXPECT_EQ(session.RescuedNumber, c.number) << c.answer;
        EXPECT_EQ(f->list().count(), c.items) << c.answer;
        EXPECT_EQ(f->station->labels.total(), QString::fromUtf8(c.total)) << c.answer;
        EXPECT_EQ(f->ui.messages,
            c.result == R::NotFound ? QStringList { QStringLiteral("Número não encontrado!") }
                                    : QStringList())
            << c.answer;
        // Both queries must be closed after a failed lookup as well as after a copy.
        EXPECT_FALSE(f->station->MD->ZQyVendas.isOpen());
        EXPECT_FALSE(f->station->MD->ZQyVendasItens.isOpen());
    }
}

TEST_F(RescueTest, CopiedRowsCarryTheItemColumnsWithoutPadding)
{
    ASSERT_EQ(f->rescue(QStringLiteral("500")), DocumentRescue::Result::Rescued);
    const auto rows = f->list().all();
    // Stops the test here on a wrong size, since rows[0] and rows[2] are read below.
    ASSERT_EQ(rows.size(), 4u);
    const LocalItem& first = rows[0];
    // QString equality counts trailing blanks, so text still padded to its column width would fail
    // these comparisons.
    EXPECT_EQ(first.CodGrupo, QStringLiteral("CONSTRUCAO"));
    EXPECT_EQ(first.CodProduto, QStringLiteral("60001"));
    EXPECT_EQ(first.Descricao, QStringLiteral("CIMENTO PORTLAND CP II-E-32 SACO 50KG"));
    EXPECT_EQ(first.Unidade, QStringLiteral("UN"));
    EXPECT_EQ(first.SitTrib, QStringLiteral("020"));
    EXPECT_EQ(first.CFOP, QStringLiteral("5.102"));
    EXPECT_EQ(first.NCM, QStringLiteral("25232910"));
    // isNull is stricter than isEmpty: a missing bar code has to stay a null string, not become an
    // empty one.
    EXPECT_TRUE(first.CodBarras.isNull());
    EXPECT_DOUBLE_EQ(first.Quantidade, 40.0);
    EXPECT_DOUBLE_EQ(first.ValorUnitItem, 36.9);
    EXPECT_DOUBLE_EQ(first.ValorTotalItem, 1476.0);
    EXPECT_EQ(rows[2].Descricao, QStringLiteral("VERGALHÃO CA-50 3/8 (10,0MM) BARRA 12M"));
    // More than three turns for four copied rows: the UI gets to process events while the copy
    // runs.
    EXPECT_GT(f->ui.eventTurns, 3);
}

TEST_F(RescueTest, ValuesAreRoundedToTwoDecimals)
{
    // Four stored values with a third decimal: 1.256 becomes 1.26, and the halves 2.345, 10.005
    // and 0.125 go up to 2.35, 10.01 and 0.13. Rounding halves to even would give 0.12 for the
    // last. The line total is rounded from its own column and not worked out again, as 1.26 x 2.35
    // would be 2.96.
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

TEST_F(RescueTest, EveryLineComesBackAddingUpOnlyProductAndPriceTogether)
{
    // Voucher 502: 20003 x 50 at 2,09, 20017 x 2 at 11,90; then 20017 again at that price
    // and at another one.
    bo().exec(QStringLiteral(
        "INSERT INTO VendasItens (NumeroVenda, NumeroLanc, CodGrupo, CodProduto, Descricao, Unidade, "
        "Quantidade, ValorUnitItem, ValorTotalItem, ValorICMS) VALUES "
        "(502, 3, 'ELETRICA', '20017', 'DISJUNTOR', 'UN', 1, 11.9, 11.9, 0.5)"));
    bo().exec(QStringLiteral(
        "INSERT INTO VendasItens (NumeroVenda, NumeroLanc, CodGrupo, CodProduto, Descricao, Unidade, "
        "Quantidade, ValorUnitItem, ValorTotalItem, ValorICMS) VALUES "
        "(502, 4, 'ELETRICA', '20017', 'DISJUNTOR', 'UN', 1.5, 10, 15, 0)"));
    // The total is quantity times price without rounding, and ValorICMS keeps its default, which
    // the expected rows take as 0.
    auto item
        = [](const char* group, const char* code, const char* description, double quantity, double price) {
              LocalItem i;
              i.CodGrupo = QString::fromLatin1(group);
              i.CodProduto = QString::fromLatin1(code);
              i.Descricao = QString::fromUtf8(description);
              i.Quantidade = quantity;
              i.ValorUnitItem = price;
              i.ValorTotalItem = quantity * price;
              return i;
          };
    // Already listed: the wire at the voucher's price, the breaker at a price of its own,
    // a product the voucher does not hold, the wire's codes in another letter case, and a
    // row without codes at the wire's price.
    f->list().insert(item("ELETRICA", "20003", "FIO DIGITADO", 10, 2.09));
    f->list().insert(item("ELETRICA", "20017", "DISJUNTOR DIGITADO", 1, 12.5));
    f->list().insert(item("TINTAS", "40001", "TINTA", 2, 100));
    // Differs from the wire row only in the case of the group, which is enough to keep it apart:
    // the match is case-sensitive.
    f->list().insert(item("eletrica", "20003", "OUTRO CASO", 1, 2.09));
    f->list().insert(item("", "", "ITEM DIGITADO", 2, 2.09)); // typed into the grid, no codes

    ASSERT_EQ(f->rescue(QStringLiteral("502")), DocumentRescue::Result::Rescued);
    struct Row {
        const char* code;
        const char* description;
        double quantity;
        double price;
        double total;
        double icms;
    };
    const Row expected[] = {
        { "20003", "FIO DIGITADO", 60, 2.09, 125.4, 0 }, // 10 typed + the voucher's 50
        { "20017", "DISJUNTOR DIGITADO", 1, 12.5, 12.5, 0 }, { "40001", "TINTA", 2, 100, 200, 0 },
        { "20003", "OUTRO CASO", 1, 2.09, 2.09, 0 }, { "", "ITEM DIGITADO", 2, 2.09, 4.18, 0 },
        { "20017", "DISJUNTOR MONOPOLAR DIN CURVA C 20A", 3, 11.9, 35.7, 0.5 }, // lines 2 and 3
        { "20017", "DISJUNTOR", 1.5, 10, 15, 0 }, // line 4
    };
    const auto rows = f->list().all();
    // Both arrays are indexed by k below, so a different size must stop the test before the loop.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].CodProduto, QString::fromLatin1(expected[k].code)) << k;
        EXPECT_EQ(rows[k].Descricao, QString::fromUtf8(expected[k].description)) << k;
        EXPECT_DOUBLE_EQ(rows[k].Quantidade, expected[k].quantity) << k;
        EXPECT_DOUBLE_EQ(rows[k].ValorUnitItem, expected[k].price) << k;
        // Totals are sums of doubles and can differ in the last bits, hence the tolerance.
        EXPECT_NEAR(rows[k].ValorTotalItem, expected[k].total, 1e-9) << k;
        EXPECT_DOUBLE_EQ(rows[k].ValorICMS, expected[k].icms) << k;
    }
    // The document's total, not the list's.
    EXPECT_EQ(f->station->labels.total(), QStringLiteral("128,30"));
}

TEST_F(RescueTest, ASecondRescueWhileOneIsActiveIsRefused)
{
    ASSERT_EQ(f->rescue(QStringLiteral("500")), DocumentRescue::Result::Rescued);
    const auto listed = f->list().all();
    f->ui.prompts.clear();
    f->ui.promptAnswers.clear();
    // A quote, another order, the same order again.
    for (const char* number : { "501", "503", "500" }) {
        f->ui.messages.clear();
        // An answer is ready, yet no prompt is recorded: the refusal comes before the number is
        // asked for, so it cannot depend on which document was meant.
        f->ui.promptAnswers = { QString::fromLatin1(number) };
        EXPECT_EQ(DocumentRescue(*f->station).run(), DocumentRescue::Result::AlreadyRescuing) << number;
        EXPECT_EQ(f->ui.messages,
            QStringList {
                QStringLiteral("O documento nº 500 já está resgatado. Conclua a operação ou "
                               "escolha \"Cancelar Resgate\" antes de resgatar outro documento.") });
        EXPECT_TRUE(f->ui.prompts.isEmpty()) << number;
        EXPECT_TRUE(f->station->session.RescueActive);
        EXPECT_EQ(f->station->session.RescuedNumber, 500);
        EXPECT_EQ(f->list().count(), int(listed.size()));
        EXPECT_EQ(f->station->labels.total(), QStringLiteral("3538,65"));
    }
    // Once it has ended, the next rescue goes ahead.
    f->ui.promptAnswers.clear();
    DocumentRescue(*f->station).cancel();
    EXPECT_EQ(f->rescue(QStringLiteral("503")), DocumentRescue::Result::Rescued);
    EXPECT_EQ(f->station->session.RescuedNumber, 503);
}

TEST_F(RescueTest, DocumentWithoutItemsChangesNothingButTheRescueState)
{
    // Only the items go; the document itself is still found, so the result is Rescued and not
    // NotFound.
    bo().exec(QStringLiteral("DELETE FROM VendasItens WHERE NumeroVenda = 503"));
    f->station->labels.setTotal(QStringLiteral("12,00"));
    ASSERT_EQ(f->rescue(QStringLiteral("503")), DocumentRescue::Result::Rescued);
    EXPECT_EQ(f->list().count(), 0);
    // The label is left alone when no row was copied, so the earlier 12,00 stays.
    EXPECT_EQ(f->station->labels.total(), QStringLiteral("12,00"));
    EXPECT_TRUE(f->station->session.RescueActive);
    EXPECT_EQ(f->station->session.RescuedNumber, 503);
    EXPECT_TRUE(f->ui.messages.isEmpty());
}

TEST_F(RescueTest, NeedsALoggedInSalesperson)
{
    f->station->session.SellerName.clear();
    // With a rescue also marked active, the NeedsLogin result shows that the login is checked
    // before the running rescue.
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
    // A row that did not come from the document. Cancel does not tell the two kinds apart: the 4
    // rescued rows and this one all go.
    LocalItem byHand;
    byHand.Descricao = QStringLiteral("ITEM DIGITADO");
    f->list().insert(byHand);
    DocumentRescue(*f->station).cancel();
    EXPECT_EQ(f->list().count(), 0);
    EXPECT_EQ(f->station->labels.total(), QStringLiteral("0,00"));
    EXPECT_FALSE(f->station->session.RescueActive);
    // Cancel ends the rescue through RescueActive alone; the number of the last document remains.
    EXPECT_EQ(f->station->session.RescuedNumber, 500);
    // The back office keeps the document.
    EXPECT_EQ(bo().rowsOf(QStringLiteral("Vendas"), 500), 1);
}

}
