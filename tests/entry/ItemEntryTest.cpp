/*
 * Runs item entry on a real station and checks what each entry leaves behind: the rows of the
 * local list, the total label, the session's requested quantity and the messages. The fixture's
 * tests use the shared databases, so one that changes PERMESTNEGATIVO has to put "Não" back at its
 * end. The setting is read through ZTbCustomizacao, which is opened before any entry and again
 * after each change. The two plain tests at the end build their own stations, one with a PDV made
 * for each case and one whose PDV cannot be opened.
 */
#include "StationFixture.h"

#include "entry/ItemEntry.h"
#include "entry/RunningTotal.h"

namespace {

// GoogleTest builds a new object for every test, so the station in s, with its list, label and
// session, is not carried from one test to the next.
class ItemEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s.start();
        // A fatal failure here keeps the test body from running, so a station that did not start
        // is reported once and not as a string of wrong rows.
        ASSERT_TRUE(s.ui.errors.isEmpty()) << qPrintable(s.ui.errors.join(QLatin1Char('|')));
        s.station->MD->ZTbCustomizacao.open();
    }

    // The quantity travels through the session, not as an argument, and ItemEntry is built anew
    // for each call. Whatever one entry hands to the next is therefore held by the station.
    ItemEntry::Outcome enter(const ProductRow& p, double quantity)
    {
        s.station->session.RequestedQuantity = quantity;
        return ItemEntry(*s.station).enter(p);
    }

    static ProductRow cement() // stock 3, BAIXAR 'S', fiscal '020'
    {
        return { QStringLiteral("CONSTRUCAO"), QStringLiteral("60001"),
            QStringLiteral("CIMENTO PORTLAND CP II-E-32 SACO 50KG"), QStringLiteral("UN"), 3.0, 36.9 };
    }
    static ProductRow third() // price 1.3333, stock 100
    {
        return { QStringLiteral("TESTES"), QStringLiteral("90001"), QStringLiteral("PRODUTO TESTE UM TERÇO"),
            QStringLiteral("UN"), 100, 1.3333 };
    }

    StationFixture s = StationFixture::onSharedDatabases();
};

TEST_F(ItemEntryTest, NewRowTakesCodesTaxCodesCfopAndWholesalePrice)
{
    EXPECT_EQ(enter(cement(), 1), ItemEntry::Outcome::Added);
    const auto rows = s.list().all();
    ASSERT_EQ(rows.size(), 1u);
    const LocalItem& r = rows.front();
    EXPECT_EQ(r.CodGrupo, QStringLiteral("CONSTRUCAO"));
    EXPECT_EQ(r.CodProduto, QStringLiteral("60001"));
    EXPECT_EQ(r.Descricao, QStringLiteral("CIMENTO PORTLAND CP II-E-32 SACO 50KG"));
    EXPECT_EQ(r.Unidade, QStringLiteral("UN"));
    EXPECT_EQ(r.SitTrib, QStringLiteral("020"));
    EXPECT_EQ(r.NCM, QStringLiteral("25232910"));
    // The CFOP is looked up in the PDV by the tax situation code, here 020. ItemEntryCfop below
    // puts 5.405 in that table and gets 5.405 back.
    EXPECT_EQ(r.CFOP, QStringLiteral("5.102"));
    // isNull is stricter than a comparison with an empty text: the two codes must be unset, not
    // just blank.
    EXPECT_TRUE(r.CodBarras.isNull());
    EXPECT_TRUE(r.CEST.isNull());
    EXPECT_DOUBLE_EQ(r.Quantidade, 1);
    EXPECT_DOUBLE_EQ(r.ValorUnitItem, 36.9);
    EXPECT_DOUBLE_EQ(r.ValorTotalItem, 36.9);
    EXPECT_DOUBLE_EQ(r.ValorICMS, 0);
    EXPECT_EQ(s.station->labels.total(), QStringLiteral("36,90"));
    EXPECT_DOUBLE_EQ(s.station->session.RequestedQuantity, 1);
    EXPECT_TRUE(s.ui.messages.isEmpty());
}

TEST_F(ItemEntryTest, LineTotalIsTheRoundedProductOfQuantityAndTablePrice)
{
    enter(third(), 3);
    const LocalItem r = s.list().all().front();
    // The price is rounded for the row only: 3 x 1.3333 = 3.9999 gives a total of 4.00, while 3 x
    // 1.33 would give 3.99.
    EXPECT_DOUBLE_EQ(r.ValorUnitItem, 1.33);
    EXPECT_DOUBLE_EQ(r.ValorTotalItem, 4.00); // not 3 x 1.33
    EXPECT_EQ(s.station->labels.total(), QStringLiteral("4,00"));
}

TEST_F(ItemEntryTest, SameProductAgainAddsToItsRowAndRestoresTheTablePrice)
{
    enter(cement(), 1);
    LocalItem changed = s.list().all().front();
    // Both edits are made in the stored row, so the second entry meets a price and a description
    // that differ from the product's.
    changed.ValorUnitItem = 99; // typed into the main grid
    changed.Descricao = QStringLiteral("CIMENTO DA OBRA");
    s.list().update(changed);
    EXPECT_EQ(enter(cement(), 2), ItemEntry::Outcome::Increased);
    const auto rows = s.list().all();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows.front().Quantidade, 3);
    EXPECT_DOUBLE_EQ(rows.front().ValorUnitItem, 36.9);
    // The total follows the joined quantity and the table price: 3 x 36.9 = 110.7. The typed 99
    // plays no part in it.
    EXPECT_DOUBLE_EQ(rows.front().ValorTotalItem, 110.7);
    // Only the quantity and the price are set again; the description typed by the user survives.
    EXPECT_EQ(rows.front().Descricao, QStringLiteral("CIMENTO DA OBRA"));
    EXPECT_EQ(s.station->labels.total(), QStringLiteral("110,70"));
}

TEST_F(ItemEntryTest, StockCheck)
{
    struct Case {
        const char* name;
        ProductRow product;
        double quantity;
        const char* permEstNegativo;
        bool refused;
    };
    ProductRow noComplement { QStringLiteral("TESTES"), QStringLiteral("90002"), QStringLiteral("SEM FISCAL"),
        QStringLiteral("UN"), 5, 10 };
    ProductRow baixarN { QStringLiteral("TESTES"), QStringLiteral("90003"), QStringLiteral("SITUACAO 090"),
        QStringLiteral("UN"), 1, 2.5 };
    ProductRow cementNearly = cement();
    // The stock compared is the one in the product row, so changing it here is enough and the
    // database stays as it was. 3 - 2.9999999 = 0.0000001, which is zero at six decimals, so the
    // entry passes.
    cementNearly.QTDEATUAL = 2.9999999; // differs from 3 only beyond the sixth decimal
    // A refusal needs everything at once: a quantity above zero, a setting of "Não", a complement
    // row with BAIXAR 'S', and stock below the quantity. Each accepted case breaks one of these
    // conditions.
    const std::vector<Case> cases = {
        { "stock equals quantity", cement(), 3, "Não", false },
        { "stock below quantity", cement(), 4, "Não", true },
        { "difference beyond six decimals", cementNearly, 3, "Não", false },
        { "zero skips the check", cement(), 0, "Não", false },
        { "negative skips the check", cement(), -2, "Não", false },
        { "negative stock allowed", cement(), 50, "Sim", false },
        { "no complement row", noComplement, 50, "Não", false },
        { "BAIXAR not S", baixarN, 50, "Não", false },
    };
    for (const Case& c : cases) {
        // With a row left over from the case before, the same product would come back as Increased
        // and not as Added.
        s.list().deleteAll();
        s.ui.messages.clear();
        SharedDatabases::get().rows.setPermEstNegativo(QString::fromUtf8(c.permEstNegativo));
        // Opened again so that the station sees the value just written to the database.
        s.station->MD->ZTbCustomizacao.open();
        // A marker value: a refused entry must leave it standing, which shows that the label was
        // not computed again.
        s.station->labels.setTotal(QStringLiteral("7,00"));
        const auto outcome = enter(c.product, c.quantity);
        if (c.refused) {
            EXPECT_EQ(outcome, ItemEntry::Outcome::LacksStock) << c.name;
            EXPECT_EQ(s.ui.messages, QStringList { ItemEntry::lackOfStockText() }) << c.name;
            EXPECT_EQ(s.list().count(), 0) << c.name;
            // A refusal for lack of stock keeps the requested quantity, while an accepted entry
            // sets it back to 1.
            EXPECT_DOUBLE_EQ(s.station->session.RequestedQuantity, c.quantity) << c.name;
            EXPECT_EQ(s.station->labels.total(), QStringLiteral("7,00")) << c.name;
        } else {
            EXPECT_EQ(outcome, ItemEntry::Outcome::Added) << c.name;
            EXPECT_TRUE(s.ui.messages.isEmpty()) << c.name;
            ASSERT_EQ(s.list().count(), 1) << c.name;
            EXPECT_DOUBLE_EQ(s.list().all().front().Quantidade, c.quantity) << c.name;
            EXPECT_DOUBLE_EQ(s.station->session.RequestedQuantity, 1) << c.name;
        }
    }
    // The databases outlive this test, and later ones count on the stock check being on.
    SharedDatabases::get().rows.setPermEstNegativo(QStringLiteral("Não"));
}

// A quantity or a total the back office's columns and the main screen's label cannot hold
// is refused with a message; nothing is written and the next entry takes 1 again.
TEST_F(ItemEntryTest, QuantitiesAndTotalsTooLargeAreRefused)
{
    ProductRow dear { QStringLiteral("TESTES"), QStringLiteral("90002"), QStringLiteral("SEM FISCAL"),
        QStringLiteral("UN"), 5, 60000000 };
    // A second product at the same price, so that it makes its own row. Each line of 60000000 fits
    // by itself, but the two add up to 120000000, past the limit of 99999999.99.
    ProductRow dearToo = third();
    dearToo.PRECOATACADO = 60000000;
    struct Step {
        ProductRow product;
        double quantity;
        bool refused;
    };
    // The steps of a case run in order on one list, so an accepted step sets the scene for the
    // refused one. 99999 is accepted, and 1 more of the same product would make its row 100000.
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        { "largest quantity", { { third(), 99999, false } } },
        { "quantity past it", { { third(), 100000, true } } },
        { "1e308", { { third(), 1e308, true } } },
        { "negative past it", { { third(), -1e12, true } } },
        { "the row's quantity past it", { { third(), 99999, false }, { third(), 1, true } } },
        { "line total past it", { { dear, 2, true } } },
        { "running total past it", { { dear, 1, false }, { dearToo, 1, true } } },
    };
    // Negative stock is allowed here because 99999 is far above the stock of 100, and the stock
    // check would otherwise refuse first.
    SharedDatabases::get().rows.setPermEstNegativo(QStringLiteral("Sim"));
    s.station->MD->ZTbCustomizacao.open();
    for (const Case& c : cases) {
        s.list().deleteAll();
        RunningTotal::show(*s.station);
        for (const Step& step : c.steps) {
            s.ui.messages.clear();
            // The rows and the label are taken before the entry, since a refused step must leave
            // both as they were, including what an earlier step added.
            const auto before = s.list().all();
            const QString totalBefore = s.station->labels.total();
            const auto outcome = enter(step.product, step.quantity);
            if (!step.refused) {
                EXPECT_NE(outcome, ItemEntry::Outcome::TooLarge) << c.name;
                EXPECT_TRUE(s.ui.messages.isEmpty()) << c.name;
                continue;
            }
            EXPECT_EQ(outcome, ItemEntry::Outcome::TooLarge) << c.name;
            EXPECT_EQ(s.ui.messages, QStringList { ItemEntry::tooLargeText(step.quantity) }) << c.name;
            EXPECT_EQ(s.list().count(), int(before.size())) << c.name;
            // When the refused step is the first of its case the list is empty, and front() on an
            // empty vector is undefined.
            if (!before.empty()) {
                EXPECT_DOUBLE_EQ(s.list().all().front().Quantidade, before.front().Quantidade) << c.name;
            }
            EXPECT_EQ(s.station->labels.total(), totalBefore) << c.name;
            // Unlike a refusal for lack of stock, this one drops the requested quantity, so the
            // next entry does not repeat it.
            EXPECT_DOUBLE_EQ(s.station->session.RequestedQuantity, 1) << c.name;
        }
    }
    SharedDatabases::get().rows.setPermEstNegativo(QStringLiteral("Não"));
    EXPECT_EQ(ItemEntry::tooLargeText(1e308),
        QStringLiteral(
            "A quantidade 1E+308 não é aceita: um item vai até 99999 unidades, e o total do item e o da "
            "operação até 99999999,99."));
}

TEST_F(ItemEntryTest, MissingFiscalRowOrTaxSituationLeavesCodesEmpty)
{
    // Product 90002 has no fiscal row, so the entry still adds its row, with all three codes
    // empty.
    enter({ QStringLiteral("TESTES"), QStringLiteral("90002"), QStringLiteral("PRODUTO TESTE SEM FISCAL"),
              QStringLiteral("UN"), 5, 10 },
        1);
    enter({ QStringLiteral("TESTES"), QStringLiteral("90003"), QStringLiteral("PRODUTO TESTE SITUAÇÃO 090"),
              QStringLiteral("UN"), 1, 2.5 },
        1);
    const auto rows = s.list().all();
    ASSERT_EQ(rows.size(), 2u);
    // QString's comparison treats null and empty as equal, so either one passes here.
    EXPECT_EQ(rows[0].SitTrib, QString());
    EXPECT_EQ(rows[0].NCM, QString());
    EXPECT_EQ(rows[0].CFOP, QString());
    EXPECT_EQ(rows[1].SitTrib, QStringLiteral("090"));
    EXPECT_EQ(rows[1].NCM, QStringLiteral("12345678"));
    // 090 does come from the fiscal row, together with the NCM; only the CFOP lookup in the PDV
    // yields nothing.
    EXPECT_EQ(rows[1].CFOP, QString());
    EXPECT_EQ(rows[1].Descricao, QStringLiteral("PRODUTO TESTE SITUAÇÃO 090"));
}

TEST_F(ItemEntryTest, RecomputationStoresFourDecimalsClearsIcmsAndLetsEventsRunPerRow)
{
    LocalItem a;
    a.CodGrupo = QStringLiteral("TESTES");
    a.CodProduto = QStringLiteral("90001");
    a.Quantidade = 3;
    a.ValorUnitItem = 1.3333;
    // The total of 4 and the ICMS of 5 are deliberately stale: the recomputation has to replace
    // them with 3.9999 and 0.
    a.ValorTotalItem = 4;
    a.ValorICMS = 5;
    LocalItem b = a;
    b.CodProduto = QStringLiteral("90002");
    b.Quantidade = 2.5;
    b.ValorUnitItem = 0.33333;
    s.list().insert(a);
    const qint64 last = s.list().insert(b);
    // Cleared so that only the turns made by the recomputation are counted.
    s.ui.eventTurns = 0;
    // The result is the id of the last row, the one insert returned for b; on an empty list it is
    // -1.
    EXPECT_EQ(RunningTotal::recompute(*s.station, s.ui), last);
    const auto rows = s.list().all();
    EXPECT_DOUBLE_EQ(rows[0].ValorTotalItem, 3.9999);
    EXPECT_DOUBLE_EQ(rows[1].ValorTotalItem, 0.8333); // 0.833325
    EXPECT_DOUBLE_EQ(rows[0].ValorICMS, 0);
    EXPECT_DOUBLE_EQ(rows[1].ValorICMS, 0);
    // The label adds the stored four-decimal totals and rounds at the end: 3.9999 + 0.8333 =
    // 4.8332, shown as 4,83.
    EXPECT_EQ(s.station->labels.total(), QStringLiteral("4,83"));
    // One turn for each of the two rows.
    EXPECT_EQ(s.ui.eventTurns, 2);

    // An empty list leaves the label as it is.
    s.list().deleteAll();
    s.station->labels.setTotal(QStringLiteral("12,00"));
    EXPECT_EQ(RunningTotal::recompute(*s.station, s.ui), -1);
    EXPECT_EQ(s.station->labels.total(), QStringLiteral("12,00"));
}

// The PDV belongs to another system and may declare the tax situation code in its own way:
// the product's char(16) code still finds the CFOP when the PDV's column is a VARCHAR, a
// shorter CHAR or a longer one, and its text columns may be in another character set, with
// letters the back office's WIN1254 has not.
TEST(ItemEntryCfop, FoundWhateverThePdvDeclaresTheCodeAs)
{
    // The first two texts are column declarations and the third is an SQL expression. All are
    // pasted into the statements as they stand, so a text value brings its own quotes and a
    // character set prefix where it needs one.
    struct Case {
        const char* code;
        const char* description;
        const char* descriptionValue;
    } cases[] = {
        { "VARCHAR(10)", "VARCHAR(80)", "NULL" },
        { "CHAR(3)", "VARCHAR(80)", "NULL" },
        { "CHAR(20)", "VARCHAR(80)", "NULL" },
        { "CHAR(16)", "VARCHAR(80) CHARACTER SET UTF8", "_UTF8 x'E4B8ADE69687'" }, // CJK
        { "CHAR(16) CHARACTER SET UTF8", "VARCHAR(80) CHARACTER SET WIN1251",
            "_WIN1251 x'C6D3CA'" }, // Cyrillic
        { "CHAR(16) CHARACTER SET ISO8859_1", "VARCHAR(80) CHARACTER SET ISO8859_1", "'ISENTO'" },
    };
    // The stored 020 differs in width from case to case: CHAR(3) holds it exactly, CHAR(20) pads
    // it with 17 blanks and VARCHAR(10) adds none. The lookup has to match in each of them.
    for (const Case& c : cases) {
        const std::string label = std::string(c.code) + " / " + c.description;
        TestDatabase pdv(QStringLiteral("entry-pdv-codes"));
        pdv.admin().execute(
            QStringLiteral("CREATE TABLE CadSitTrib (CodSitTrib %1 NOT NULL, CFOP VARCHAR(8), Descricao %2)")
                .arg(QLatin1String(c.code), QLatin1String(c.description)));
        // 5.405 is not the 5.102 of the shared PDV, so finding it proves that this case's own
        // table was read.
        pdv.admin().execute(
            QStringLiteral("INSERT INTO CadSitTrib (CodSitTrib, CFOP, Descricao) VALUES ('020', '5.405', %1)")
                .arg(QLatin1String(c.descriptionValue)));
        // Declared after pdv and so destroyed before it: the station is gone by the time its
        // database goes.
        StationFixture s(SharedDatabases::get().backOffice, pdv);
        ASSERT_TRUE(s.ui.errors.isEmpty()) << label << qPrintable(s.ui.errors.join(QLatin1Char('|')));
        s.station->MD->ZTbCustomizacao.open();
        const ProductRow cement { QStringLiteral("CONSTRUCAO"), QStringLiteral("60001"),
            QStringLiteral("CIMENTO PORTLAND CP II-E-32 SACO 50KG"), QStringLiteral("UN"), 3.0, 36.9 };
        ItemEntry(*s.station).enter(cement);
        EXPECT_TRUE(s.ui.errors.isEmpty()) << label << qPrintable(s.ui.errors.join(QLatin1Char('|')));
        const auto rows = s.list().all();
        ASSERT_EQ(rows.size(), 1u) << label;
        // The code kept in the row is the plain three characters, whatever the width of the PDV's
        // column.
        EXPECT_EQ(rows.front().SitTrib, QStringLiteral("020")) << label;
        EXPECT_EQ(rows.front().CFOP, QStringLiteral("5.405")) << label;
    }
}

}

// The PDV did not open at start-up; the back office did. Item entry reads the PDV's tax
// situations and says which database is not open.
TEST(ItemEntryPdv, NotOpenSinceStartUpIsNamed)
{
    // A copy with only the path changed, so the shared PDV's own parameters stay as they are for
    // other tests.
    FbConnectParams pdv = SharedDatabases::get().pdv.params();
    pdv.database = QStringLiteral("/nao/existe/pdv.fdb");
    StationFixture s(SharedDatabases::get().backOffice.params(), pdv);
    // Exactly one error, the PDV's: a back office that failed as well would add to the list and
    // stop the test here.
    ASSERT_EQ(s.ui.errors, QStringList { ModuloDados::pdvErrorText() });
    s.station->MD->ZTbCustomizacao.open();
    s.station->session.RequestedQuantity = 1;
    // Stays empty if nothing is thrown, so the comparison below fails in that case too.
    QString message;
    try {
        ItemEntry(*s.station)
            .enter({ QStringLiteral("CONSTRUCAO"), QStringLiteral("60001"), QStringLiteral("CIMENTO"),
                QStringLiteral("UN"), 3.0, 36.9 });
    } catch (const DatabaseError& e) {
        message = e.message();
    }
    EXPECT_EQ(message, QStringLiteral("A conexão com o banco de dados do PDV não está aberta."));
    // The exception leaves no half-made row in the list.
    EXPECT_EQ(s.list().count(), 0);
}
