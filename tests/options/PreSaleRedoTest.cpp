/*
 * Redoes pre-sales and checks both sides of the result: the items back on the station's local
 * list, and the pre-sale, document and stock rows in the back office. Where the pre-sale alone
 * matters, it is written straight to the database with addPreSale(); where its document, lines or
 * voucher marks matter, concluded() makes it through the station. A redo asks for confirmation, so
 * an answer is queued before each run. Stock is compared before and after, as a redo returns it
 * only when the pre-sale or its document still holds it. One test covers the reprint, which looks
 * for the same document.
 */
#include "LoopbackProxy.h"
#include "RowChanger.h"
#include "StationFixture.h"

#include "data/DatabaseError.h"
#include "options/PreSaleRedo.h"
#include "options/PreSaleReprint.h"
#include "printing/ImprimirGeral.h"

#include <gtest/gtest.h>

namespace {

using Item = BackOfficeRows::Item;

// JOAO is signed in for each test, and he is the seller of the pre-sales written directly. db is
// the back office seen from outside the station, so what is read through it is what was committed.
class PreSaleRedoTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        f->station->session.SellerName = QStringLiteral("JOAO");
    }

    // Products with a CadProdutos row whose CadProdutosComp Baixar is `baixar`.
    std::vector<Item> products(const QString& baixar, int n)
    {
        // The fixed order gives the same products on each call, so lists taken in one test can be
        // compared item by item.
        const FbResult r = db->admin().query(
            BackOfficeRows::markers(QStringLiteral(
                "SELECT FIRST %1 p.CodGrupo, p.CodProduto FROM CadProdutos p JOIN CadProdutosComp c "
                "ON c.CodGrupo = p.CodGrupo AND c.CodProduto = p.CodProduto WHERE c.Baixar = ? ORDER BY "
                "p.IDPK")
                                        .arg(n)),
            { baixar });
        std::vector<Item> out;
        // Quantities run 1.5, 2.5, 3.5 and so on: no two are equal, so stock returned to the wrong
        // product shows.
        double q = 1.5;
        for (const auto& row : r.rows) {
            out.push_back({ row[0].toString().trimmed(), row[1].toString().trimmed(), q, 10.0 });
            q += 1;
        }
        return out;
    }

    // Result k belongs to items[k], which lets the tests compare two readings by index.
    std::vector<double> stocks(const std::vector<Item>& items)
    {
        std::vector<double> out;
        out.reserve(items.size());
        for (const Item& i : items)
            out.push_back(bo().stock(i.codGrupo, i.codProduto));
        return out;
    }

    // Three products whose stock is deducted on sale, with plenty of it, concluded through
    // the station as `position` for `client`: the pre-sale's number.
    int concluded(OperationPosition position, int client, const std::vector<Item>& items)
    {
        // Puts the stock at 100 on each call, which wipes out what earlier conclusions took of
        // these products. Expected values count from 100 after the latest call.
        for (const Item& i : items)
            bo().exec(QStringLiteral(
                          "UPDATE CadProdutos SET QtdeAtual = 100 WHERE CodGrupo = ? AND CodProduto = ?"),
                { i.codGrupo, i.codProduto });
        // Lines left on the list would be concluded together with these items.
        f->list().deleteAll();
        for (const Item& i : items)
            f->add(i.codGrupo, i.codProduto, i.quantidade);
        f->client = client;
        f->conclude(position);
        EXPECT_EQ(f->ui.errors, QStringList());
        EXPECT_EQ(f->listCount(), 0);
        // After a conclusion the session holds the number of the pre-sale just made. The next
        // conclusion overwrites it, so callers keep the result.
        return f->session().NextPreSaleNumber;
    }

    bool redo(int preSale)
    {
        // One answer is used up by each run, so it is queued right before it.
        f->ui.confirmAnswers.push_back(true);
        return PreSaleRedo(*f->station).run(preSale, QString());
    }

    // Stock movement records are kept by a redo, so this count stays the same when the document
    // goes.
    int movements(int document)
    {
        return bo().rows(QStringLiteral("MovEstoqueItens"), QStringLiteral("NumeroVenda = ?"), { document });
    }

    // The unit price is 0 because concluded() passes on only the codes and the quantity.
    const std::vector<Item> three = { { QStringLiteral("TINTAS"), QStringLiteral("40001"), 2, 0 },
        { QStringLiteral("ELETRICA"), QStringLiteral("20005"), 1.5, 0 },
        { QStringLiteral("CONSTRUCAO"), QStringLiteral("60002"), 3, 0 } };

    // A line with a description and no product codes, used to show that a redo adds to the list
    // without touching what is there.
    LocalItem handTyped()
    {
        LocalItem i;
        i.Descricao = QStringLiteral("JÁ NA LISTA");
        i.Quantidade = 1;
        return i;
    }
};

TEST_F(PreSaleRedoTest, ItemsGoToTheListStockComesBackAndThePreSaleGoes)
{
    // Five items in all: three whose stock is deducted, one with Baixar N, and one without a
    // group. The first four reach the list.
    std::vector<Item> items = products(QStringLiteral("S"), 3);
    ASSERT_EQ(items.size(), 3u);
    const std::vector<Item> notDeducted = products(QStringLiteral("N"), 1);
    items.push_back(notDeducted.front());
    items.push_back(
        { QString(), QStringLiteral("SEMGRUPO"), 1, 5 }); // not copied; its stock step finds nothing
    f->list().insert(handTyped());
    struct Case {
        QString tipoOp;
        bool stockReturned;
        bool batched = true; // false: the stock goes back one statement at a time
    };
    // The order and the quote are tied to a document that is gone (replaced by a rescue):
    // the replacing document holds the stock now.
    for (const Case& c : { Case { QStringLiteral("PD"), false }, Case { QStringLiteral("CF"), true },
             Case { QStringLiteral("OR"), false }, Case { QStringLiteral("CF"), true, false } }) {
        // A CF pre-sale stands alone: no document and no client. The other kinds get document
        // 999999, which does not exist, and client 7.
        const bool cf = c.tipoOp == QLatin1String("CF");
        const int number = bo().addPreSale(QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0),
            c.tipoOp, items, cf ? QVariant() : QVariant(999999), cf ? QVariant() : QVariant(7));
        const std::vector<double> before = stocks(items);
        // The list is not emptied between cases: it starts at 1 line and grows by 4 each time, to
        // 5, 9, 13 and 17.
        const int listBefore = f->list().count();
        f->ui.confirmAnswers.push_back(true);
        PreSaleRedo redo(*f->station);
        redo.batched = c.batched;
        ASSERT_TRUE(redo.run(number, c.tipoOp)) << qPrintable(c.tipoOp);
        EXPECT_EQ(f->ui.confirmations.last(), QStringLiteral("Confirma a Operação?"));

        const auto rows = f->list().all();
        ASSERT_EQ(int(rows.size()), listBefore + 4) << qPrintable(c.tipoOp);
        EXPECT_EQ(rows.front().Descricao, QStringLiteral("JÁ NA LISTA"));
        for (int k = 0; k < 4; ++k) {
            // The new lines follow the old ones in the order of the pre-sale, so item k is at
            // listBefore + k.
            const LocalItem& row = rows[size_t(listBefore) + size_t(k)];
            EXPECT_EQ(row.CodGrupo, items[size_t(k)].codGrupo);
            EXPECT_EQ(row.CodProduto, items[size_t(k)].codProduto);
            EXPECT_DOUBLE_EQ(row.Quantidade, items[size_t(k)].quantidade);
            EXPECT_EQ(row.CFOP, QStringLiteral("5.102"));
            EXPECT_EQ(row.Unidade, QStringLiteral("UN"));
        }
        const std::vector<double> after = stocks(items);
        // For CF the three products rise by 1.5, 2.5 and 3.5; for PD and OR they stay as they
        // were.
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(after[k], before[k] + (c.stockReturned ? items[k].quantidade : 0.0), 1e-4)
                << qPrintable(c.tipoOp) << " item " << k;
        EXPECT_NEAR(after[3], before[3], 1e-6) << "Baixar N";
        EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), number), 0);
        EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendasItens"), number), 0);
        // The client link stays, as do the documents of its conclusion.
        EXPECT_EQ(
            bo().rowsOf(QStringLiteral("PreVendasCli"), number), c.tipoOp == QLatin1String("CF") ? 0 : 1);
    }
    // A transaction left open would keep its locks on the back office rows.
    EXPECT_FALSE(f->station->MD->ZConnection1.inTransaction());
}

// With no lines there is nothing to copy or return, yet the header still has to go and the run
// counts as done.
TEST_F(PreSaleRedoTest, PreSaleWithoutItemsIsDeleted)
{
    const int number = bo().addPreSale(
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0), QStringLiteral("CF"), {});
    f->ui.confirmAnswers.push_back(true);
    ASSERT_TRUE(PreSaleRedo(*f->station).run(number, QStringLiteral("CF")));
    EXPECT_EQ(f->list().count(), 0);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), number), 0);
}

TEST_F(PreSaleRedoTest, CancelAndFailureLeaveEverythingAsItWas)
{
    const std::vector<Item> items = products(QStringLiteral("S"), 3);
    const int number = bo().addPreSale(
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0), QStringLiteral("CF"), items);
    f->list().insert(handTyped());
    const std::vector<double> before = stocks(items);

    // Cancel at the question.
    f->ui.confirmAnswers.push_back(false);
    // Cancelling is an ordinary false; a failure of the database comes out as an exception.
    EXPECT_FALSE(PreSaleRedo(*f->station).run(number, QStringLiteral("CF")));

    // The back office refuses the last delete, after the items were copied and the stock returned.
    db->admin().executeOnce(QStringLiteral("CREATE EXCEPTION E_RECUSA 'exclusão recusada'"));
    // The trigger refuses the deletion of the PreVendas row itself, so the steps before it have
    // already run inside the transaction.
    db->admin().executeOnce(QStringLiteral(
        "CREATE TRIGGER T_RECUSA FOR PREVENDAS BEFORE DELETE AS BEGIN EXCEPTION E_RECUSA; END"));
    f->ui.confirmAnswers.push_back(true);
    EXPECT_THROW(PreSaleRedo(*f->station).run(number, QStringLiteral("CF")), DatabaseError);

    EXPECT_FALSE(f->station->MD->ZConnection1.inTransaction());
    // Only the line typed by hand is left: the copies on the local list are undone along with the
    // back office transaction.
    EXPECT_EQ(f->list().count(), 1);
    const std::vector<double> after = stocks(items);
    for (size_t k = 0; k < items.size(); ++k)
        EXPECT_NEAR(after[k], before[k], 1e-6);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), number), 1);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendasItens"), number), 3);
    // The work file is usable afterwards.
    f->list().insert(handTyped());
    EXPECT_EQ(f->list().count(), 2);
}

// The slip "Imprimir" prints: the selected pre-sale's, found through what ties it to its
// document, never by client, day and total.
TEST_F(PreSaleRedoTest, ReprintFindsTheDocumentOfEachKind)
{
    const Item one { QStringLiteral("CONSTRUCAO"), QStringLiteral("60001"), 1, 0 };
    // One item, quantity 1, priced at the wanted total, so the pre-sale's TotalGeral is exactly
    // that amount.
    auto withTotal = [&](double total) {
        return std::vector<Item> { { one.codGrupo, one.codProduto, 1, total } };
    };
    struct Case {
        const char* name;
        int preSale;
        QStringList lines; // lines 3 and 5 of the slip; empty: nothing is printed
        QString why = {}; // then what the salesperson is told
    };
    const int cf = bo().addPreSale(
        QStringLiteral("JOAO"), QDate(2025, 6, 2), QTime(9, 0), QStringLiteral("CF"), withTotal(12));
    const int vl = bo().addPreSale(
        QStringLiteral("JOAO"), QDate(2025, 6, 2), QTime(9, 5), QStringLiteral("VL"), withTotal(12), 502, 3);
    const int pd = bo().addPreSale(QStringLiteral("JOAO"), QDate(2025, 3, 10), QTime(9, 10),
        QStringLiteral("PD"), withTotal(3538.65), 500, 7);
    const int nf = bo().addPreSale(QStringLiteral("JOAO"), QDate(2025, 3, 12), QTime(9, 15),
        QStringLiteral("NF"), withTotal(415.7), 503, 8);
    // Replaced by a rescue: the number it is tied to is gone. Another order of the same
    // client, day and total (500) is not its document.
    const int replacedPd = bo().addPreSale(QStringLiteral("JOAO"), QDate(2025, 3, 10), QTime(9, 20),
        QStringLiteral("PD"), withTotal(3538.65), 999999, 7);
    // No document number at all, unlike the pre-sale above, whose number leads nowhere: the two
    // get different explanations.
    const int orphanOr = bo().addPreSale(
        QStringLiteral("JOAO"), QDate(2025, 6, 2), QTime(9, 25), QStringLiteral("OR"), withTotal(5), {}, 4);
    const std::vector<Case> cases = {
        { "CF: its own number and date", cf,
            { QStringLiteral("VDC Nº: %1").arg(cf), QStringLiteral("Emissao: 02/06/2025") } },
        { "OR: the linked quote", 1001,
            { QStringLiteral("OR Nº: 501 | Nº Cliente: 1"), QStringLiteral("Emissao: 11/03/2025") } },
        { "VL: its voucher, the day of the pre-sale", vl,
            { QStringLiteral("VL Nº: 502 | Nº Cliente: 3"), QStringLiteral("Emissao: 02/06/2025") } },
        { "PD", pd, { QStringLiteral("PD Nº: 500 | Nº Cliente: 7"), QStringLiteral("Emissao: 10/03/2025") } },
        { "NF", nf,
            { QStringLiteral("PNF Nº: 503 | Nº Cliente: 8"), QStringLiteral("Emissao: 12/03/2025") } },
        { "PD whose document was replaced", replacedPd, {},
            QStringLiteral("O documento nº 999999 da pré-venda nº %1 não existe mais na retaguarda: foi "
                           "substituído ou excluído.")
                .arg(replacedPd) },
        { "OR without a link", orphanOr, {},
            QStringLiteral("A pré-venda nº %1 não está ligada a nenhum documento da retaguarda: não é "
                           "possível saber qual documento é o dela.")
                .arg(orphanOr) },
        { "a pre-sale that is gone", 999999, {},
            QStringLiteral("A pré-venda nº 999999 não existe mais na retaguarda.") },
    };
    // The session of the running station. Its printer has to reach the slip, while the PD and 777
    // of an earlier conclusion must give way to the kind and number of the chosen pre-sale.
    SessionState current;
    current.SellerName = QStringLiteral("JOAO");
    current.PrinterName = QStringLiteral("BALCAO");
    current.OperationCode = QStringLiteral("PD"); // left by an earlier conclusion of this run
    current.NextSaleNumber = 777;
    for (const Case& c : cases) {
        const PreSaleSlip slip = PreSaleReprint(f->station->MD->ZConnection1).slipFor(current, c.preSale);
        EXPECT_EQ(slip.session.PrinterName, QStringLiteral("BALCAO"));
        // For a pre-sale whose document is found, the reason has to be empty.
        EXPECT_EQ(slip.withoutDocument, c.why) << c.name;
        // Without a document there is no slip to compare.
        if (c.lines.isEmpty())
            continue;
        const auto content = slipContent(slip.session, slip.records);
        // Stops here if the count differs, since the lines are then read by index.
        ASSERT_EQ(content.size(), 4) << c.name;
        EXPECT_EQ(content[0].text, c.lines[0]) << c.name;
        EXPECT_EQ(content[1].text, c.lines[1]) << c.name;
        EXPECT_EQ(content[2].text, QStringLiteral("Vendedor: JOAO")) << c.name;
    }
}

TEST_F(PreSaleRedoTest, AnotherPreSaleSelectedDuringTheRedoChangesNothingOfIt)
{
    const std::vector<Item> all = products(QStringLiteral("S"), 4);
    ASSERT_EQ(all.size(), 4u);
    // The four products are split in two pairs with none in common, so the stock shows whose items
    // were given back.
    const std::vector<Item> first(all.begin(), all.begin() + 2);
    const std::vector<Item> other(all.begin() + 2, all.end());
    const int redone = bo().addPreSale(
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0), QStringLiteral("CF"), first);
    const int selected = bo().addPreSale(
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 5), QStringLiteral("CF"), other);
    const std::vector<double> before = stocks(all);
    // The item grid follows the selection: a click on the other pre-sale while the redo lets
    // events through reloads the shared items dataset with that pre-sale's items.
    f->ui.onProcessEvents = [&] {
        // A redo that still read this dataset after letting events through would copy the items of
        // `selected` and return their stock.
        f->station->MD->ZQyPreVendasItens.openWith(
            { QStringLiteral("SELECT *"), QStringLiteral("FROM PreVendasItens"), QStringLiteral("WHERE"),
                QStringLiteral("NumeroVenda = :Par0") },
            { selected });
    };
    f->ui.confirmAnswers.push_back(true);
    ASSERT_TRUE(PreSaleRedo(*f->station).run(redone, QStringLiteral("CF")));

    const auto rows = f->list().all();
    ASSERT_EQ(rows.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
        EXPECT_EQ(rows[k].CodProduto, first[k].codProduto);
    const std::vector<double> after = stocks(all);
    // The first two products rise by 1.5 and 2.5; the pair of the selected pre-sale stays as it
    // was.
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(after[k], before[k] + (k < 2 ? all[k].quantidade : 0.0), 1e-4) << k;
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), redone), 0);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendasItens"), redone), 0);
    // The selected pre-sale keeps its header and both of its lines.
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), selected), 1);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendasItens"), selected), 2);
}

TEST_F(PreSaleRedoTest, RowHeldByAnotherStationIsNamedAndNothingChanges)
{
    const std::vector<Item> items = products(QStringLiteral("S"), 2);
    const int number = bo().addPreSale(
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0), QStringLiteral("CF"), items);
    // The station's link is opened again with a short lock time-out, so a held row ends the wait
    // soon.
    FbConnectParams p = f->station->MD->backOfficeParams();
    p.lockTimeout = 2;
    f->station->MD->ZConnection1.open(p);
    const std::vector<double> before = stocks(items);
    // Sets the stock to its own value: the row is locked, but its amount is the same even after a
    // commit, so the comparison at the end holds in each case.
    const QString holdProduct = QStringLiteral(
        "UPDATE CadProdutos SET QtdeAtual = QtdeAtual WHERE CodGrupo = '%1' AND CodProduto = '%2'")
                                    .arg(items[1].codGrupo, items[1].codProduto);
    // What another station does to a row: holds it past the lock time-out, or changes it and
    // commits while the redo waits for it (the redo is not tried again then: a second
    // station redoing the same pre-sale has already given its stock back).
    struct Case {
        QString hold;
        bool changedMeanwhile;
        bool batched;
        QString named;
    };
    const QString product
        = QStringLiteral("O produto %1 do grupo %2").arg(items[1].codProduto, items[1].codGrupo);
    // With the pre-sale's own row held, the message names the pre-sale instead of a product.
    const Case cases[] = {
        // Item by item the held product is named; a block only knows it was one of its products.
        { holdProduct, false, false, product },
        { holdProduct, false, true,
            QStringLiteral("O estoque de um produto da pré-venda nº %1").arg(number) },
        { QStringLiteral("UPDATE PreVendas SET Vendedor = Vendedor WHERE NumeroVenda = %1").arg(number),
            false, true, QStringLiteral("A pré-venda nº %1").arg(number) },
        { holdProduct, true, false, product },
    };
    for (const Case& c : cases) {
        std::unique_ptr<FbConnection> holder;
        std::unique_ptr<RowChanger> changer;
        // RowChanger stands for a station that commits its change during the wait. The plain
        // connection keeps its transaction open, so the redo runs into the time-out.
        if (c.changedMeanwhile) {
            changer = std::make_unique<RowChanger>(*db, c.hold);
            changer->takeRow();
        } else {
            holder = db->connect();
            holder->startTransaction();
            holder->execute(c.hold);
        }
        // The counter runs on across the cases, so only the difference counts.
        const qint64 conflicts0 = f->station->MD->ZConnection1.counters().conflicts;
        f->ui.confirmAnswers.push_back(true);
        try {
            PreSaleRedo redo(*f->station);
            redo.batched = c.batched;
            redo.run(number, QStringLiteral("CF"));
            // Reached only if run() returned, which would mean the held row did not stop the redo.
            ADD_FAILURE() << "redone although held";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.message(), PreSaleRedo::inUseText(c.named));
        }
        // A committed change counts as one conflict, and exactly one because the redo is not tried
        // again. A lock time-out counts as none.
        EXPECT_EQ(f->station->MD->ZConnection1.counters().conflicts - conflicts0, c.changedMeanwhile ? 1 : 0);
        // The hold has to end before the next case: the first two lock the same product, so the
        // second would wait for the first.
        if (holder)
            holder->rollback();
        changer.reset();
        EXPECT_EQ(f->list().count(), 0);
        const std::vector<double> after = stocks(items);
        // Both products are checked: whatever the redo gave back to the free one has to be undone
        // too.
        for (size_t k = 0; k < items.size(); ++k)
            EXPECT_NEAR(after[k], before[k], 1e-6);
        EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendasItens"), number), 2);
    }
}

TEST_F(PreSaleRedoTest, LostReplyToTheCommitKeepsTheRedoneItemsOnce)
{
    const std::vector<Item> items = products(QStringLiteral("S"), 2);
    LoopbackProxy proxy;
    FbConnectParams p = f->station->MD->backOfficeParams();
    // Sends the station's link through the proxy, so that a single reply can be held back from it.
    p.host = QStringLiteral("127.0.0.1");
    p.port = proxy.port();
    f->station->MD->ZConnection1.open(p);
    const int number = bo().addPreSale(
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0), QStringLiteral("CF"), items);
    const std::vector<double> before = stocks(items);

    PreSaleRedo redo(*f->station);
    // Set right before the commit, so the reply that gets lost is the commit's: the server has
    // done the work, but the station is not told.
    redo.beforeCommit = [&] { proxy.dropNextReply(); };
    f->ui.confirmAnswers.push_back(true);
    ASSERT_TRUE(redo.run(number, QStringLiteral("CF")));
    // Shows that the reply really was lost; otherwise the test would pass as a plain redo.
    EXPECT_TRUE(proxy.replyDropped());
    EXPECT_EQ(f->ui.messages, QStringList { PreSaleRedo::redoneDespiteLostLinkText(number) });
    // 2 means the items were kept once: 0 would be an undone list beside a deleted pre-sale, 4 a
    // redo run twice.
    EXPECT_EQ(f->list().count(), 2);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), number), 0);
    // The stock is raised by the quantity once, which also rules out a second run.
    const std::vector<double> after = stocks(items);
    for (size_t k = 0; k < items.size(); ++k)
        EXPECT_NEAR(after[k], before[k] + items[k].quantidade, 1e-4);
    // The station goes on working on the link that came back.
    EXPECT_EQ(
        f->station->MD->ZConnection1.query(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).rows.size(), 1u);
}

// Concluding the redone items again leaves one document for the sale: the redo took the old
// one away, with its stock, and kept its stock movement records.
TEST_F(PreSaleRedoTest, RedoTakesTheDocumentAwaySoConcludingAgainLeavesOne)
{
    // `situacao` is what the document carries in Vendas, which differs from the position for two
    // of them: NF is stored as PNF, OR as OS. `deducted` tells whether the conclusion takes stock.
    struct Case {
        OperationPosition position;
        const char* situacao;
        bool deducted;
    };
    for (const Case& c : { Case { PD, "PD", true }, Case { NF, "PNF", true }, Case { OR, "OS", false } }) {
        const QString where = QString::fromLatin1(c.situacao);
        // The demo data already has documents of client 7, such as order 500, so the count is
        // compared with the one taken before.
        auto documents = [&] {
            return bo().rows(
                QStringLiteral("Vendas"), QStringLiteral("NumeroCli = 7 AND Situacao = ?"), { where });
        };
        const int before = documents();
        const int preSale = concluded(c.position, 7, three);
        // Kept now, because the second conclusion below puts its own number in the session.
        const int document = f->session().NextSaleNumber;
        // The quote too leaves three movement records, although it takes no stock.
        ASSERT_EQ(movements(document), 3) << qPrintable(where);

        f->ui.messages.clear();
        ASSERT_TRUE(redo(preSale)) << qPrintable(where);
        EXPECT_EQ(f->ui.messages, QStringList()) << qPrintable(where);
        EXPECT_EQ(f->listCount(), 3) << qPrintable(where);
        EXPECT_EQ(bo().documentRows(document), 0) << qPrintable(where);
        EXPECT_EQ(movements(document), 3) << qPrintable(where);
        EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), preSale), 0) << qPrintable(where);
        // Back at 100 in each case: returned for PD and NF, never taken for OR.
        for (const Item& i : three)
            EXPECT_NEAR(bo().stock(i.codGrupo, i.codProduto), 100, 1e-4) << qPrintable(where + i.codProduto);

        // Nothing is added by hand: the lines the redo put on the list are concluded again, for
        // the client still set on the fixture.
        f->conclude(c.position);
        EXPECT_EQ(f->ui.errors, QStringList()) << qPrintable(where);
        EXPECT_EQ(documents(), before + 1) << qPrintable(where);
        // The paint 40001 ends at 98 for PD and NF, and at 100 for OR.
        for (const Item& i : three)
            EXPECT_NEAR(bo().stock(i.codGrupo, i.codProduto), 100 - (c.deducted ? i.quantidade : 0), 1e-4)
                << qPrintable(where + i.codProduto);
    }
}

// A voucher holds the lines of every "VL" conclusion of its client: a redo takes away only
// its own pre-sale's lines (through their voucher marks), their complement rows where no
// other line needs them, and its total. A voucher left with no line goes whole.
TEST_F(PreSaleRedoTest, RedoOfAVoucherTakesOnlyItsOwnLines)
{
    // Lines as code and quantity in the order they were written, so "20003x50" is 50 of product
    // 20003.
    auto voucherLines = [&] {
        const FbResult r = db->admin().query(QStringLiteral(
            "SELECT CodProduto, Quantidade FROM VendasItens WHERE NumeroVenda = 502 ORDER BY IDPK"));
        QStringList out;
        for (const auto& row : r.rows)
            out << QStringLiteral("%1x%2").arg(row[0].toString().trimmed()).arg(row[1].toDouble());
        return out;
    };
    // A product has one complement row here however many lines it has, so this list can be shorter
    // than the lines.
    auto complements = [&] {
        const FbResult r = db->admin().query(QStringLiteral(
            "SELECT CodProduto FROM VendasItensComp WHERE NumeroVenda = 502 ORDER BY CodProduto"));
        QStringList out;
        for (const auto& row : r.rows)
            out << row[0].toString().trimmed();
        return out;
    };
    auto total = [&] {
        return bo()
            .scalar(QStringLiteral("SELECT TotalGeral FROM Vendas WHERE NumeroVenda = 502"))
            .toDouble();
    };
    const double demoTotal = total(); // 128,30: wire 20003 and breakers 20017

    const int first = concluded(VL, 3, three);
    // Client 3 already has the open voucher 502, so the conclusion adds its lines there instead of
    // making a new document.
    ASSERT_EQ(f->session().NextSaleNumber, 502);
    // The second shares the paint 40001 with the first.
    const std::vector<Item> second = { { QStringLiteral("TINTAS"), QStringLiteral("40001"), 1, 0 },
        { QStringLiteral("ELETRICA"), QStringLiteral("20017"), 4, 0 } };
    // Read now, since the redo deletes the PreVendas row that holds the total.
    const double firstTotal
        = bo().scalar(QStringLiteral("SELECT TotalGeral FROM PreVendas WHERE NumeroVenda = ?"), { first })
              .toDouble();
    const int secondPreSale = concluded(VL, 3, second);
    const double secondTotal
        = bo().scalar(
                  QStringLiteral("SELECT TotalGeral FROM PreVendas WHERE NumeroVenda = ?"), { secondPreSale })
              .toDouble();
    // Two lines from the demo data, three of the first pre-sale and two of the second.
    ASSERT_EQ(voucherLines().size(), 7);
    ASSERT_NEAR(total(), demoTotal + firstTotal + secondTotal, 0.01);

    ASSERT_TRUE(redo(first));
    // The paint line of quantity 2 is gone and the one of quantity 1 stays: lines are picked by
    // their marks, not by product.
    EXPECT_EQ(voucherLines(),
        (QStringList { QStringLiteral("20003x50"), QStringLiteral("20017x2"), QStringLiteral("40001x1"),
            QStringLiteral("20017x4") }));
    // 40001 keeps its complement because the second pre-sale still has a line of it; 20005 and
    // 60002 lose theirs.
    EXPECT_EQ(complements(),
        (QStringList { QStringLiteral("20003"), QStringLiteral("20017"), QStringLiteral("40001") }));
    // One mark for each of the four lines left.
    EXPECT_EQ(bo().rows(QStringLiteral("VendasItensPreVendasVale"), QStringLiteral("NumeroVenda = 502")), 4);
    EXPECT_NEAR(total(), demoTotal + secondTotal, 0.01);
    // The first pre-sale's quantities come back; the paint stays deducted for the second
    // (its stock was put at 100 before the second conclusion took 1).
    for (const Item& i : three)
        EXPECT_NEAR(
            bo().stock(i.codGrupo, i.codProduto), i.codProduto == QLatin1String("40001") ? 101 : 100, 1e-4)
            << qPrintable(i.codProduto);

    ASSERT_TRUE(redo(secondPreSale));
    EXPECT_EQ(voucherLines(), (QStringList { QStringLiteral("20003x50"), QStringLiteral("20017x2") }));
    // 40001 goes with its last line, while 20017 stays for the demo line of 2.
    EXPECT_EQ(complements(), (QStringList { QStringLiteral("20003"), QStringLiteral("20017") }));
    EXPECT_NEAR(total(), demoTotal, 0.01);
    // Three lines from the first redo and two from the second.
    EXPECT_EQ(f->listCount(), 5);

    // A voucher that only this pre-sale made goes whole.
    f->list().deleteAll();
    const int only = concluded(VL, 6, three);
    const int voucher = f->session().NextSaleNumber;
    // Client 6 has no voucher to add to, so the conclusion makes a new one.
    ASSERT_NE(voucher, 502);
    ASSERT_TRUE(redo(only));
    EXPECT_EQ(bo().documentRows(voucher), 0);
    // The movement records outlive the voucher as well.
    EXPECT_EQ(movements(voucher), 3);
}

// The back office has moved the document on since (invoiced it, changed a line), or nothing
// ties the pre-sale to a document: the redo says so and changes nothing.
TEST_F(PreSaleRedoTest, RedoRefusesADocumentTheBackOfficeMovedOn)
{
    struct Case {
        const char* name;
        OperationPosition position;
        int client;
        const char* change; // run on the document, "?" its number
    };
    // Each row concludes a pre-sale and then alters its document in one respect: its state, a
    // line's quantity, or the number of lines. The redo has to notice each of them, for orders,
    // quotes and vouchers alike.
    const Case cases[] = {
        { "order invoiced", PD, 7, "UPDATE Vendas SET Situacao = 'NF' WHERE NumeroVenda = ?" },
        { "order line changed", PD, 7,
            "UPDATE VendasItens SET Quantidade = 5 WHERE NumeroVenda = ? AND CodProduto = '40001'" },
        { "order line added", NF, 8,
            "INSERT INTO VendasItens (NumeroVenda, NumeroLanc, CodGrupo, CodProduto, Quantidade, "
            "ValorUnitItem) "
            "VALUES (?, 4, 'TINTAS', '40001', 1, 10)" },
        { "quote turned into an order", OR, 1, "UPDATE Vendas SET Situacao = 'PD' WHERE NumeroVenda = ?" },
        { "voucher closed", VL, 3, "UPDATE Vendas SET Situacao = 'FECHADO' WHERE NumeroVenda = ?" },
        { "one of the voucher lines changed", VL, 6,
            "UPDATE VendasItens SET Quantidade = 9 WHERE NumeroVenda = ? AND CodProduto = '40001'" },
    };
    for (const Case& c : cases) {
        const int preSale = concluded(c.position, c.client, three);
        const int document = f->session().NextSaleNumber;
        bo().exec(QString::fromLatin1(c.change), { document });
        // Taken after the change, so a difference later on can only come from the redo.
        const auto before = StationFixture::snapshot(db->admin());
        f->ui.messages.clear();
        // A refusal is a false with a message, not an exception.
        EXPECT_FALSE(redo(preSale)) << c.name;
        EXPECT_EQ(f->ui.messages, QStringList { PreSaleRedo::movedOnText(document, preSale) }) << c.name;
        EXPECT_EQ(StationFixture::snapshot(db->admin()), before) << c.name;
        // The conclusion emptied the list, and a refused redo must not put lines back on it.
        EXPECT_EQ(f->listCount(), 0) << c.name;
        EXPECT_FALSE(f->station->MD->ZConnection1.inTransaction()) << c.name;
    }

    // A PD pre-sale with no document number: there is no telling which order holds its stock, so
    // it is refused too, with a text of its own.
    const int unlinked = bo().addPreSale(
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0), QStringLiteral("PD"), three, {}, 7);
    const auto before = StationFixture::snapshot(db->admin());
    f->ui.messages.clear();
    EXPECT_FALSE(redo(unlinked));
    EXPECT_EQ(f->ui.messages, QStringList { PreSaleRedo::unlinkedText(unlinked) });
    EXPECT_EQ(StationFixture::snapshot(db->admin()), before);
}

// An order rescued and concluded again: the new order holds the stock now. Redoing the
// first pre-sale gives nothing back and leaves the new order; redoing the second takes the
// new order away with its stock.
TEST_F(PreSaleRedoTest, RedoOfAReplacedPreSaleGivesNoStockBack)
{
    const int first = concluded(PD, 7, three);
    const int firstOrder = f->session().NextSaleNumber;
    // Brings the first order's items back to the list, so the next conclusion replaces that order
    // with a new one.
    rescue(firstOrder);
    f->conclude(PD);
    ASSERT_EQ(f->ui.errors, QStringList());
    const int second = f->session().NextPreSaleNumber;
    const int secondOrder = f->session().NextSaleNumber;
    // The first pre-sale now points to a document that no longer exists, which is the case under
    // test.
    ASSERT_EQ(bo().documentRows(firstOrder), 0);
    // The stock with the new order in force, the starting point for both redos.
    std::vector<double> held;
    for (const Item& i : three)
        held.push_back(bo().stock(i.codGrupo, i.codProduto));

    ASSERT_TRUE(redo(first));
    EXPECT_EQ(f->listCount(), 3);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), first), 0);
    EXPECT_GT(bo().documentRows(secondOrder), 0);
    // Returning the quantities here would count them twice, since the new order still has them.
    for (size_t k = 0; k < three.size(); ++k)
        EXPECT_NEAR(bo().stock(three[k].codGrupo, three[k].codProduto), held[k], 1e-4) << k;

    // The first redo left its three lines here; they are cleared before the second puts the same
    // products on the list.
    f->list().deleteAll();
    ASSERT_TRUE(redo(second));
    EXPECT_EQ(bo().documentRows(secondOrder), 0);
    // Now the quantities do come back: 2, 1.5 and 3 above the starting point.
    for (size_t k = 0; k < three.size(); ++k)
        EXPECT_NEAR(bo().stock(three[k].codGrupo, three[k].codProduto), held[k] + three[k].quantidade, 1e-4)
            << k;
}

}
