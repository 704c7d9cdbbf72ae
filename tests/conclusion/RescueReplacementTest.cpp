/*
 * Runs replaceRescuedDocument on the station's own connection and counts, table by table, what a
 * document number still holds afterwards. The tests rescue a document, take its counts, write by
 * hand what a conclusion would write, then call the replacement with the rescued number and the
 * number written. That second number picks the case: a new document, 0 for none, or the rescued
 * number itself. The writes and the replacement share one open transaction, so they stand or fall
 * together.
 */
#include "StationFixture.h"

#include "conclusion/RescueReplacement.h"
#include "data/DatabaseError.h"
#include "options/DocumentRescue.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

class RescueReplacementTest : public StationTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first: the next line reaches the session through f.
        StationTest::SetUp();
        f->station->session.SellerName = QStringLiteral("JOAO");
    }

    // The connection that replaceRescuedDocument is given. Whatever a test writes through it
    // belongs to the same transaction as the deletes.
    FbConnection& conclusion() { return f->station->MD->ZConnection1; }

    // The rows every table of the back office holds for each document number.
    QMap<QString, int> rowsOf(int number)
    {
        // Keys keep the spelling of rescuedDocumentTables(), and QMap compares them by case. The
        // two tables named by hand below are counted as well because the first test expects them
        // to stay unchanged.
        QMap<QString, int> out;
        for (const QString& t : rescuedDocumentTables())
            out[t] = bo().rowsOf(t, number);
        for (const char* t : { "VendasItensPreVendasVale", "MovEstoqueItens" })
            out[QLatin1String(t)] = bo().rowsOf(QLatin1String(t), number);
        return out;
    }

    // What a conclusion writes first: a new document header, in its transaction.
    int writeNewDocument(const QString& situacao, int client)
    {
        // Needs a transaction already open on conclusion(), so that a later failure takes the
        // header back too. The values follow the order of the markers: client first, then
        // situacao. RETURNING hands back the number given to the row.
        return conclusion()
            .executeReturning(
                BackOfficeRows::markers(QStringLiteral(
                    "INSERT INTO Vendas (NumeroCli, DataEmissao, TotalGeral, Situacao, TipoNF, Status) "
                    "VALUES (?, CURRENT_DATE, 10, ?, 'S', 0) RETURNING NumeroVenda")),
                { client, situacao })
            .front()
            .toInt();
    }
};

// Order 500 is replaced by a new "PD" document and 503 by nothing ("CF"), one after the other in
// the same back office. Each pass compares the rescued number and its neighbours with counts taken
// just before the replacement.
TEST_F(RescueReplacementTest, RescuedDocumentLeavesTheTwelveTablesOnly)
{
    // The pre-sale that once produced order 500 (if any) stays, as do its stock movements.
    const int preSale = bo().addPreSale(QStringLiteral("JOAO"), QDate(2025, 3, 10), QTime(8, 0),
        QStringLiteral("PD"), { { QStringLiteral("CONSTRUCAO"), QStringLiteral("60001"), 40, 36.9 } }, {}, 7);
    struct Case {
        int rescued;
        QString code; // of the new conclusion; "CF" writes no document
    };
    for (const Case& c : { Case { 500, QStringLiteral("PD") }, Case { 503, QStringLiteral("CF") } }) {
        rescue(c.rescued);
        const QMap<QString, int> before = rowsOf(c.rescued);
        // Guards against an empty check: without items beforehand, finding zero rows afterwards
        // would prove nothing. A key spelled in another case would read as 0 and stop the test
        // here too.
        ASSERT_GT(before[QStringLiteral("vendasitens")], 0);
        QMap<int, QMap<QString, int>> others;
        // Taken anew in each pass. In the second one 500 has already been emptied, so its expected
        // counts are those left by the first pass.
        for (int n : { 500, 501, 502, 503, 504 })
            if (n != c.rescued)
                others[n] = rowsOf(n);

        FbTransaction tx(conclusion());
        // 0 stands for "no document written"; a "CF" conclusion passes it on as the second number.
        const int written = c.code == QLatin1String("CF") ? 0 : writeNewDocument(c.code, 7);
        replaceRescuedDocument(conclusion(), c.rescued, written);
        tx.commit();
        f->session().RescueActive = false; // as the conclusion's clean-up ends it

        const QMap<QString, int> after = rowsOf(c.rescued);
        for (const QString& t : rescuedDocumentTables())
            EXPECT_EQ(after[t], 0) << qPrintable(t) << " " << c.rescued;
        EXPECT_EQ(after[QStringLiteral("VendasItensPreVendasVale")],
            before[QStringLiteral("VendasItensPreVendasVale")]);
        EXPECT_EQ(after[QStringLiteral("MovEstoqueItens")], before[QStringLiteral("MovEstoqueItens")]);
        for (auto it = others.begin(); it != others.end(); ++it)
            EXPECT_EQ(rowsOf(it.key()), it.value()) << it.key();
        // With "CF" there is no new header to look for.
        if (written) {
            EXPECT_EQ(bo().rowsOf(QStringLiteral("Vendas"), written), 1);
        }
    }
    // The pre-sale made above and the fixture's 1001 must outlive both passes.
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), preSale), 1);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendasItens"), preSale), 1);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendasCli"), preSale), 1);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), 1001), 1);
}

TEST_F(RescueReplacementTest, VoucherConcludedIntoItselfKeepsTheVoucherAndItsNewItems)
{
    // Counted after the rescue and before any write, so that the voucher's own rows can be told
    // from those added below.
    rescue(502);
    const int histories = bo().rowsOf(QStringLiteral("VendasHistorico"), 502);
    const int marks = bo().rowsOf(QStringLiteral("VendasItensPreVendasVale"), 502);
    {
        // As a "VL" conclusion for client 3 adds to its open voucher: the header is
        // updated, the kept product's mark updated, a new product added, one dropped.
        FbTransaction tx(conclusion());
        f->ui.messages.clear();
        auto run = [&](const QString& sql, const SqlParams& p = {}) {
            conclusion().execute(BackOfficeRows::markers(sql), p);
        };
        // Adds the new lines to the old total: 60 x 2.09 = 125.40 and 1 x 7.83, together 133.23.
        // The replacement has to take the old total out again.
        run(QStringLiteral("UPDATE Vendas SET TotalGeral = TotalGeral + 133.23, DataEmissao = CURRENT_DATE "
                           "WHERE NumeroVenda = 502"));
        run(QStringLiteral(
            "INSERT INTO VendasItens (NumeroVenda, NumeroLanc, CodGrupo, CodProduto, Quantidade, "
            "ValorUnitItem, ValorTotalItem) VALUES (502, 1, 'ELETRICA', '20003', 60, 2.09, 125.4)"));
        run(QStringLiteral(
            "INSERT INTO VendasItens (NumeroVenda, NumeroLanc, CodGrupo, CodProduto, Quantidade, "
            "ValorUnitItem, ValorTotalItem) VALUES (502, 2, 'ELETRICA', '20038', 1, 7.83, 7.83)"));
        run(QStringLiteral("UPDATE VendasItensComp SET BaixarEstoque = 'B' WHERE NumeroVenda = 502 AND "
                           "CodProduto = '20003'"));
        run(QStringLiteral(
            "INSERT INTO VendasItensComp (NumeroVenda, NumeroLanc, CodGrupo, CodProduto, BaixarEstoque) "
            "VALUES (502, 2, 'ELETRICA', '20038', 'B')"));
        run(QStringLiteral(
            "INSERT INTO VendasItensPreVendasVale (NumeroVenda, NumeroLanc, Emissao, Imprimir) "
            "VALUES (502, 1, CURRENT_DATE, 'S')"));
        // The same number twice: the header must survive, and old lines have to be told from the
        // new ones under one NumeroVenda.
        replaceRescuedDocument(conclusion(), 502, 502);
        tx.commit();
    }
    EXPECT_EQ(bo().rowsOf(QStringLiteral("Vendas"), 502), 1);
    // Only the new lines are left in the total. Had the old amount stayed, it would read 133.23
    // plus whatever the voucher held before.
    EXPECT_NEAR(
        bo().scalar(QStringLiteral("SELECT TotalGeral FROM Vendas WHERE NumeroVenda = 502")).toDouble(),
        133.23, 0.001);
    const FbResult items = db->admin().query(QStringLiteral(
        "SELECT CodProduto, Quantidade FROM VendasItens WHERE NumeroVenda = 502 ORDER BY NumeroLanc"));
    // Asserted before the rows are indexed. Exactly the two lines inserted above remain, in
    // NumeroLanc order.
    ASSERT_EQ(items.rows.size(), 2u);
    EXPECT_EQ(items.rows[0][0].toString().trimmed(), QStringLiteral("20003"));
    EXPECT_DOUBLE_EQ(items.rows[0][1].toDouble(), 60.0);
    EXPECT_EQ(items.rows[1][0].toString().trimmed(), QStringLiteral("20038"));
    const FbResult comp = db->admin().query(
        QStringLiteral("SELECT CodProduto FROM VendasItensComp WHERE NumeroVenda = 502 ORDER BY CodProduto"));
    // 20003 had its row updated and 20038 had one inserted; the row of the dropped product is
    // gone.
    ASSERT_EQ(comp.rows.size(), 2u);
    EXPECT_EQ(comp.rows[0][0].toString().trimmed(), QStringLiteral("20003"));
    EXPECT_EQ(comp.rows[1][0].toString().trimmed(), QStringLiteral("20038"));
    // The voucher itself is kept with what belongs to it.
    EXPECT_EQ(bo().rowsOf(QStringLiteral("VendasComp"), 502), 1);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("VendasHistorico"), 502), histories);
    // The marks of the dropped lines go; the one this conclusion wrote stays.
    EXPECT_GT(marks, 0);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("VendasItensPreVendasVale"), 502), 1);
}

// The new header and the deletes made before the refusal must all be undone.
TEST_F(RescueReplacementTest, AFailureDeletesNothing)
{
    rescue(500);
    const QMap<QString, int> before = rowsOf(500);
    // The back office refuses one of the later deletes.
    db->admin().executeOnce(QStringLiteral("CREATE EXCEPTION E_RECUSA 'exclusão recusada'"));
    // A row trigger fires per deleted row, so the refusal needs order 500 to have a row in
    // VENDASOBS.
    db->admin().executeOnce(QStringLiteral(
        "CREATE TRIGGER T_RECUSA FOR VENDASOBS BEFORE DELETE AS BEGIN EXCEPTION E_RECUSA; END"));
    // Declared outside the try so that the number is still known after the rollback, for the last
    // check.
    int written = 0;
    try {
        // When the replacement throws, tx is destroyed uncommitted before the handler runs, and
        // that rolls everything back.
        FbTransaction tx(conclusion());
        written = writeNewDocument(QStringLiteral("PD"), 7);
        replaceRescuedDocument(conclusion(), 500, written);
        tx.commit();
        FAIL() << "the delete was not refused";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("exclusão recusada"))) << qPrintable(e.message());
    }
    EXPECT_FALSE(conclusion().inTransaction());
    EXPECT_EQ(rowsOf(500), before);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("Vendas"), written), 0);
}

TEST_F(RescueReplacementTest, RefusesToRunOutsideTheConclusionsTransaction)
{
    rescue(500);
    const QMap<QString, int> before = rowsOf(500);
    // No FbTransaction is opened here. Deletes that committed one by one could leave a document
    // half removed, so the call must throw before touching a row.
    EXPECT_THROW(replaceRescuedDocument(conclusion(), 500, 0), DatabaseError);
    EXPECT_EQ(rowsOf(500), before);
}

}
