// What a conclusion stores: the pre-sale, its client link, the back-office document, the
// voucher and the stock movement records.
#include "StationFixture.h"

#include "data/FbConnection.h"
#include "station/Station.h"

#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

namespace {

// Concludes small sales and reads back, over the admin connection, the rows they left in the back
// office. The clock is set before each test, so stored dates and times can be compared exactly.
// The numbers to look up come from the session after the conclusion: NextPreSaleNumber for
// PreVendas and its items, NextSaleNumber for Vendas and the rows that hang on it. Tests that
// conclude several times rely on the list being empty again after each conclusion, so that every
// sale holds only the items added since.
class ConclusionRecordsTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        f->clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15)));
    }

    FbResult q(const QString& sql, const SqlParams& params = {}) { return db->admin().query(sql, params); }
    // Gives the first column of the first row. With no row it gives an invalid QVariant, which
    // reads as 0 or as an empty string.
    QVariant one(const QString& sql, const SqlParams& params = {})
    {
        const FbResult r = q(sql, params);
        return r.rows.empty() ? QVariant() : r.rows[0][0];
    }
};

TEST_F(ConclusionRecordsTest, CupomFiscalWritesThePreSaleOnlyWithItsOwnNumberAndLines)
{
    f->add("TINTAS", "40001", 2);
    f->add("ELETRICA", "20005", 1.5);
    f->add("FERRAGENS", "10005", 3);
    // The demo has documents of its own, so the check below is that their count does not move.
    const int vendasBefore = one(QStringLiteral("SELECT count(*) FROM Vendas")).toInt();
    f->conclude(CF);
    ASSERT_EQ(f->slips.size(), 1u) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    const int number = f->session().NextPreSaleNumber;
    EXPECT_EQ(number, 1002); // the demo's generator stands at 1001
    // The slip works on the session as it was handed over, so it must already carry the new
    // number.
    EXPECT_EQ(f->slips[0].session.NextPreSaleNumber, number);
    EXPECT_EQ(f->slips[0].preVendasDataEmissao.toDate(), QDate(2026, 3, 14));

    const FbResult h
        = q(QStringLiteral("SELECT DataEmissao, HoraEmissao, TotalICMS, TotalDesc, TotalProd, TotalGeral, "
                           "Vendedor, TipoOP, NumeroVendaMIRO FROM PreVendas WHERE NumeroVenda = :Par0"),
            { number });
    ASSERT_EQ(h.rows.size(), 1u);
    EXPECT_EQ(h.rows[0][0].toDate(), QDate(2026, 3, 14));
    EXPECT_EQ(h.rows[0][1].toTime(), QTime(10, 30, 15));
    // Added up to check three columns at once; a null would read as 0 here too.
    EXPECT_EQ(h.rows[0][2].toDouble() + h.rows[0][3].toDouble() + h.rows[0][4].toDouble(), 0);
    // 2 x 219.00 is 438.00 and 1.5 x 2.09 is 3.135. The tolerance of 0.01 leaves room for the half
    // cent to be rounded.
    EXPECT_NEAR(h.rows[0][5].toDouble(),
        2 * 219.0 + 1.5 * 2.09 + 3 * f->product("FERRAGENS", "10005", 1).ValorUnitItem, 0.01);
    EXPECT_EQ(h.rows[0][6].toString().trimmed(), QStringLiteral("JOAO"));
    EXPECT_EQ(h.rows[0][7].toString(), QStringLiteral("CF"));
    // The column ties a pre-sale to its back-office document, and a CF makes none.
    EXPECT_TRUE(h.rows[0][8].isNull());

    const FbResult items
        = q(QStringLiteral("SELECT NumeroLanc, CodProduto, Quantidade FROM PreVendasItens WHERE "
                           "NumeroVenda = :Par0 ORDER BY NumeroLanc"),
            { number });
    ASSERT_EQ(items.rows.size(), 3u);
    // Lines are numbered from 1 in the order they were added, so the second one is 20005.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(items.rows[size_t(i)][0].toInt(), i + 1);
    EXPECT_EQ(items.rows[1][1].toString().trimmed(), QStringLiteral("20005"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM PreVendasCli WHERE NumeroVenda = :Par0"), { number })
                  .toInt(),
        0);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM Vendas")).toInt(), vendasBefore);
    // Movements numbered up to 14 are left out of the count; the CF must add none after them.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM MovEstoque WHERE CodMovimento > 14")).toInt(), 0);
}

TEST_F(ConclusionRecordsTest, TotalGeralIsTheLabelsTotalAfterTheRecomputation)
{
    LocalItem item = f->product("TINTAS", "40001", 1);
    item.ValorUnitItem = 1234.5;
    // A total that does not fit the price: one unit at 1234.5 cannot make 1. If the conclusion
    // summed the totals it was given, both headers would hold 1 instead of 1234.5.
    item.ValorTotalItem = 1;
    f->add(item);
    f->conclude(PD);
    ASSERT_EQ(f->slips.size(), 1u);
    EXPECT_NEAR(one(QStringLiteral("SELECT TotalGeral FROM PreVendas WHERE NumeroVenda = :Par0"),
                    { f->session().NextPreSaleNumber })
                    .toDouble(),
        1234.5, 1e-3);
    EXPECT_NEAR(one(QStringLiteral("SELECT TotalGeral FROM Vendas WHERE NumeroVenda = :Par0"),
                    { f->session().NextSaleNumber })
                    .toDouble(),
        1234.5, 1e-3);
}

TEST_F(ConclusionRecordsTest, CentsSurviveBrazilianRegionalSettings)
{
    // Under pt_BR the C library reads and writes decimal commas; an order of one unit at
    // 36,90 was once stored with a TotalGeral of 0.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    struct Case {
        double quantity;
        double price;
        double total;
    };
    // 2.5 x 1.99 is 4.975 and is stored as 4.98, while 0.125 x 8.8 is exactly 1.1. The tolerance
    // of 1e-4 is tight enough to tell 4.975 from 4.98, and a value cut at its decimal comma would
    // be far off.
    for (const Case& c : { Case { 1, 36.9, 36.9 }, Case { 2.5, 1.99, 4.98 }, Case { 0.125, 8.8, 1.1 } }) {
        LocalItem item = f->product("TINTAS", "40001", c.quantity);
        item.ValorUnitItem = c.price;
        f->add(item);
        f->conclude(PD);
        ASSERT_EQ(f->ui.errors, QStringList()) << c.total;
        EXPECT_NEAR(one(QStringLiteral("SELECT TotalGeral FROM PreVendas WHERE NumeroVenda = :Par0"),
                        { f->session().NextPreSaleNumber })
                        .toDouble(),
            c.total, 1e-4);
        EXPECT_NEAR(one(QStringLiteral("SELECT TotalGeral FROM Vendas WHERE NumeroVenda = :Par0"),
                        { f->session().NextSaleNumber })
                        .toDouble(),
            c.total, 1e-4);
        // Quantities pass through the same number formatting as prices. Each pre-sale here has a
        // single item, so the first row is the one meant.
        EXPECT_NEAR(one(QStringLiteral("SELECT Quantidade FROM PreVendasItens WHERE NumeroVenda = :Par0"),
                        { f->session().NextPreSaleNumber })
                        .toDouble(),
            c.quantity, 1e-4);
    }
}

TEST_F(ConclusionRecordsTest, ExistingClientLinkIsUpdatedNotDoubled)
{
    // A link left with the number the next pre-sale will get.
    db->admin().execute(
        QStringLiteral("INSERT INTO PreVendasCli (NumeroVenda, CodCliente, DTHEmissao) VALUES (1002, "
                       "99, TIMESTAMP '2020-01-01 00:00:00')"));
    f->add("TINTAS", "40001", 1);
    f->client = 8;
    f->conclude(NF);
    // The test rests on this number: with any other, the row inserted above would belong to a
    // different pre-sale and nothing would be updated.
    ASSERT_EQ(f->session().NextPreSaleNumber, 1002);
    const FbResult r
        = q(QStringLiteral("SELECT CodCliente, DTHEmissao FROM PreVendasCli WHERE NumeroVenda = 1002"));
    // One row, not two, shows that the link was changed in place. The old client 99 and the date
    // in 2020 differ from the new values, so both columns prove the update.
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toInt(), 8);
    EXPECT_EQ(r.rows[0][1].toDateTime(), QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15)));
}

TEST_F(ConclusionRecordsTest, NewDocumentsCarryTheirSituacaoStatusCompanyAndClient)
{
    struct Case {
        OperationPosition position;
        const char* situacao;
        int status;
    };
    // The stored code is not always the name of the position: OR is kept as OS and NF as PNF. Of
    // these three, only NF gets status 1.
    for (const Case& c : { Case { OR, "OS", 0 }, Case { PD, "PD", 0 }, Case { NF, "PNF", 1 } }) {
        f->add("TINTAS", "40001", 1);
        f->client = 7;
        f->conclude(c.position);
        ASSERT_EQ(f->ui.errors, QStringList()) << c.situacao;
        const int number = f->session().NextSaleNumber;
        const FbResult v
            = q(QStringLiteral("SELECT NumeroCli, CodEmpresa, Nome, DataEmissao, AliquotaISS, TotalServ, "
                               "ValorFrete, ValorSeguro, Situacao, TipoNF, Status FROM Vendas WHERE "
                               "NumeroVenda = :Par0"),
                { number });
        ASSERT_EQ(v.rows.size(), 1u) << c.situacao;
        const QVariantList& row = v.rows[0];
        EXPECT_EQ(row[0].toInt(), 7);
        EXPECT_EQ(row[1].toInt(), 1) << "the default company, stored second";
        // The name is copied from the client's record into the document, so it is compared with
        // CadClientes rather than with a fixed text.
        EXPECT_EQ(row[2].toString().trimmed(),
            one(QStringLiteral("SELECT Nome FROM CadClientes WHERE CodCliente = 7")).toString().trimmed());
        EXPECT_EQ(row[3].toDate(), QDate(2026, 3, 14));
        EXPECT_EQ(row[4].toDouble() + row[5].toDouble() + row[6].toDouble() + row[7].toDouble(), 0);
        EXPECT_EQ(row[8].toString().trimmed(), QString::fromLatin1(c.situacao));
        EXPECT_EQ(row[9].toString(), QStringLiteral("S"));
        EXPECT_EQ(row[10].toInt(), c.status);
        // The slip reads the rows just recorded.
        EXPECT_EQ(f->slips.back().session.NextSaleNumber, number);
        // These fields come from the recorded document, not from the session, so they show that
        // the row was there when the slip was made.
        EXPECT_EQ(f->slips.back().vendasNumeroCli.toInt(), 7);
        EXPECT_EQ(f->slips.back().vendasDataEmissao.toDate(), QDate(2026, 3, 14));
        // Every kind ties the pre-sale to its document (the reprint and the redo find it so).
        const QVariant link
            = one(QStringLiteral("SELECT NumeroVendaMIRO FROM PreVendas WHERE NumeroVenda = :Par0"),
                { f->session().NextPreSaleNumber });
        EXPECT_EQ(link.toInt(), number) << c.situacao;
    }
}

TEST_F(ConclusionRecordsTest, BaixarEstoqueAndMovementsPerCode)
{
    // TINTAS 40001: 10 on hand, deducted on sale. FERRAGENS 10005: not deducted. FERRAGENS
    // 10012: no CadProdutosComp row. TINTAS 49999: no CadProdutos row.
    struct Case {
        OperationPosition position;
        QStringList baixar; // per line
        double qtdeAtual; // of 40001 in its movement row
    };
    // The order of the cases matters. The PD takes 3 of the 10 on hand, so its movement shows 7;
    // the OR that follows deducts nothing and shows the same 7. The other way round, the quote
    // would show 10.
    const Case cases[] = { { PD, { "B", "N", "N", "N" }, 7 }, { OR, { "N", "N", "N", "N" }, 7 } };
    for (const Case& c : cases) {
        f->add("TINTAS", "40001", 3);
        f->add("FERRAGENS", "10005", 1);
        f->add("FERRAGENS", "10012", 1);
        f->add("TINTAS", "49999", 1);
        f->conclude(c.position);
        ASSERT_EQ(f->ui.errors, QStringList());
        const int number = f->session().NextSaleNumber;
        const FbResult comp = q(QStringLiteral("SELECT NumeroLanc, BaixarEstoque FROM VendasItensComp WHERE "
                                               "NumeroVenda = :Par0 ORDER BY NumeroLanc"),
            { number });
        // Each line gets its row here, also the two whose product lacks a CadProdutosComp or
        // CadProdutos row; those are marked N.
        ASSERT_EQ(comp.rows.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(comp.rows[size_t(i)][0].toInt(), i + 1);
            EXPECT_EQ(comp.rows[size_t(i)][1].toString(), c.baixar[i]) << c.position << " line " << i + 1;
        }
        // The line for 49999 is stored as well: a missing CadProdutos row costs it the movement,
        // not the sale.
        EXPECT_EQ(
            one(QStringLiteral("SELECT count(*) FROM VendasItens WHERE NumeroVenda = :Par0"), { number })
                .toInt(),
            4);
        // Movements for the three products that have a CadProdutos row, each to its own header.
        const FbResult mov
            = q(QStringLiteral(
                    "SELECT m.CodGrupo, m.CodProduto, m.Tipo, m.Observacao, i.QtdeMov, i.QtdeAtual, "
                    "i.DataMov, i.ValorUnitItem, i.ValorTotalItem FROM MovEstoqueItens i JOIN MovEstoque m "
                    "ON m.CodMovimento = i.CodMovimento WHERE i.NumeroVenda = :Par0 ORDER BY m.CodMovimento"),
                { number });
        ASSERT_EQ(mov.rows.size(), 3u);
        // Sorted by CodMovimento, the first row belongs to the first item added.
        EXPECT_EQ(mov.rows[0][1].toString(), QStringLiteral("40001"));
        EXPECT_EQ(mov.rows[0][2].toString(), QStringLiteral("S"));
        EXPECT_EQ(mov.rows[0][3].toString(), QStringLiteral("SAÍDA PRÉ-VENDAS"));
        EXPECT_EQ(mov.rows[0][4].toDouble(), 3);
        EXPECT_EQ(mov.rows[0][5].toDouble(), c.qtdeAtual) << c.position;
        EXPECT_EQ(mov.rows[0][6].toDate(), QDate(2026, 3, 14));
        EXPECT_NEAR(mov.rows[0][7].toDouble(), 219, 1e-3);
        // 3 x 219 is 657.
        EXPECT_NEAR(mov.rows[0][8].toDouble(), 657, 1e-3);
        // Each movement has a header of its own, and the session ends up with the number of the
        // last one written, which is the highest in the table.
        EXPECT_EQ(f->session().MovementNumber,
            one(QStringLiteral("SELECT max(CodMovimento) FROM MovEstoque")).toInt());
    }
}

// Here the quote comes first, on untouched stock: its movement is for 3 units, yet the stock it
// shows stays at 10. A quote after a sale would show what that sale left, as in
// BaixarEstoqueAndMovementsPerCode.
TEST_F(ConclusionRecordsTest, QuoteMovementShowsTheUndeductedStock)
{
    f->add("TINTAS", "40001", 3);
    f->conclude(OR);
    EXPECT_EQ(one(QStringLiteral("SELECT i.QtdeAtual FROM MovEstoqueItens i WHERE i.NumeroVenda = :Par0"),
                  { f->session().NextSaleNumber })
                  .toDouble(),
        10);
}

TEST_F(ConclusionRecordsTest, LongDescriptionIsCutTo54InTheMovementOnly)
{
    LocalItem item = f->product("TINTAS", "40001", 1);
    item.Descricao
        = QStringLiteral("TINTA ACRÍLICA FOSCA BRANCO NEVE 18L PREMIUM LAVÁVEL ANTIMOFO ÁREAS INTERNAS");
    // Guards the test itself: a text of 54 characters or fewer would pass without being cut.
    ASSERT_GT(item.Descricao.size(), 54);
    f->add(item);
    f->add(item); // two items of one product: two headers, two item rows
    f->conclude(PD);
    const FbResult mov
        = q(QStringLiteral("SELECT m.Descricao FROM MovEstoque m JOIN MovEstoqueItens i ON i.CodMovimento = "
                           "m.CodMovimento WHERE i.NumeroVenda = :Par0"),
            { f->session().NextSaleNumber });
    ASSERT_EQ(mov.rows.size(), 2u);
    // The cut counts characters, not bytes, so an accented letter counts as one. It falls after
    // the first letter of ANTIMOFO, so the stored text does not end in a space that could be lost
    // on the way.
    EXPECT_EQ(mov.rows[0][0].toString(), item.Descricao.left(54));
    // Both lines of the sale carry the same text, so whichever row comes first will do. It has to
    // be whole, since the cut is for the movement alone.
    EXPECT_EQ(one(QStringLiteral("SELECT Descricao FROM VendasItens WHERE NumeroVenda = :Par0"),
                  { f->session().NextSaleNumber })
                  .toString()
                  .trimmed(),
        item.Descricao);
}

TEST_F(ConclusionRecordsTest, TwoVouchersForOneClientMakeOneVoucher)
{
    // Client 3 holds the demo's open voucher 502; client 5 has none.
    for (int client : { 5, 3 }) {
        // Counted afresh for each client, because the voucher made for client 5 is still there
        // when client 3 has its turn.
        const int vouchersBefore
            = one(QStringLiteral("SELECT count(*) FROM Vendas WHERE Situacao = 'VL'")).toInt();
        // Zero for client 5, who has no voucher yet; for client 3 it is what voucher 502 already
        // holds, on top of which the two sales are added.
        const double totalBefore = one(
            QStringLiteral("SELECT COALESCE(sum(TotalGeral), 0) FROM Vendas WHERE NumeroCli = :Par0 AND "
                           "Situacao = 'VL'"),
            { client })
                                       .toDouble();
        // Set once for both conclusions, which must be for the same client to end up in one
        // voucher.
        f->client = client;
        f->clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
        f->add("TINTAS", "40001", 1);
        f->add("FERRAGENS", "10005", 2);
        f->conclude(VL);
        const int first = f->session().NextSaleNumber;
        // The next day, so that the date on the voucher tells which of the two conclusions wrote
        // it last.
        f->clock.setNow(QDateTime(QDate(2026, 3, 15), QTime(9, 0)));
        f->add("TINTAS", "40001", 2); // already in the voucher: its VendasItensComp row is updated
        f->add("CONSTRUCAO", "60002", 1);
        f->conclude(VL);
        ASSERT_EQ(f->ui.errors, QStringList()) << client;
        const int number = f->session().NextSaleNumber;
        // The second conclusion gets the number of the voucher it joined instead of a new one.
        EXPECT_EQ(number, first) << client;
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM Vendas WHERE Situacao = 'VL'")).toInt(),
            vouchersBefore + (client == 5 ? 1 : 0));
        const FbResult v = q(
            QStringLiteral("SELECT TotalGeral, DataEmissao, Situacao, AliquotaISS, ValorFrete FROM Vendas "
                           "WHERE NumeroVenda = :Par0"),
            { number });
        // The voucher's total grows with each sale: the first adds 219 and two units of 10005, the
        // second 2 x 219 + 36.90, which is 474.90.
        EXPECT_NEAR(v.rows[0][0].toDouble(),
            totalBefore + (219 + 2 * f->product("FERRAGENS", "10005", 1).ValorUnitItem) + (2 * 219 + 36.9),
            0.01);
        // Joining a voucher also moves its date on, from the 14th to the 15th.
        EXPECT_EQ(v.rows[0][1].toDate(), QDate(2026, 3, 15));
        EXPECT_EQ(v.rows[0][2].toString().trimmed(), QStringLiteral("VL"));
        EXPECT_EQ(v.rows[0][3].toDouble() + v.rows[0][4].toDouble(), 0);
        // The date leaves out lines that voucher 502 had before this test. NumeroLanc repeats
        // within a voucher, so the rows are sorted by IDPK to keep the two sales apart.
        const FbResult lines
            = q(QStringLiteral("SELECT NumeroLanc, CodProduto, Emissao FROM VendasItens WHERE "
                               "NumeroVenda = :Par0 AND Emissao >= DATE '2026-03-14' ORDER BY IDPK"),
                { number });
        // Two lines from each sale. The third is therefore the first line of the second sale, and
        // its number is 1 again.
        ASSERT_EQ(lines.rows.size(), 4u) << client;
        EXPECT_EQ(lines.rows[2][0].toInt(), 1) << "each conclusion numbers from 1";
        // 40001 was sold twice and has two lines in VendasItens, but its VendasItensComp row is
        // kept once for the voucher and product.
        EXPECT_EQ(one(QStringLiteral(
                          "SELECT count(*) FROM VendasItensComp WHERE NumeroVenda = :Par0 AND CodProduto = "
                          "'40001'"),
                      { number })
                      .toInt(),
            1);
        // Unlike VendasItensComp, this table gets a row for every line, so 40001 counts twice and
        // the total is 4, all marked for printing.
        EXPECT_EQ(
            one(QStringLiteral("SELECT count(*) FROM VendasItensPreVendasVale WHERE NumeroVenda = :Par0 AND "
                               "Emissao >= DATE '2026-03-14' AND Imprimir = 'S'"),
                { number })
                .toInt(),
            4);
        EXPECT_EQ(
            one(QStringLiteral("SELECT BaixarEstoque FROM VendasItensComp WHERE NumeroVenda = :Par0 AND "
                               "CodProduto = '10005'"),
                { number })
                .toString(),
            QStringLiteral("N"));
        // The mark has to survive the second sale, which updated this row instead of adding one.
        EXPECT_EQ(
            one(QStringLiteral("SELECT BaixarEstoque FROM VendasItensComp WHERE NumeroVenda = :Par0 AND "
                               "CodProduto = '40001'"),
                { number })
                .toString(),
            QStringLiteral("B"));
        // Both pre-sales are tied to the one voucher.
        EXPECT_EQ(one(QStringLiteral("SELECT NumeroVendaMIRO FROM PreVendas WHERE NumeroVenda = :Par0"),
                      { f->session().NextPreSaleNumber })
                      .toInt(),
            number);
    }
}

}
