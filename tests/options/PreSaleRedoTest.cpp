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
        const FbResult r = db->admin().query(
            BackOfficeRows::markers(QStringLiteral(
                "SELECT FIRST %1 p.CodGrupo, p.CodProduto FROM CadProdutos p JOIN CadProdutosComp c "
                "ON c.CodGrupo = p.CodGrupo AND c.CodProduto = p.CodProduto WHERE c.Baixar = ? ORDER BY "
                "p.IDPK")
                                        .arg(n)),
            { baixar });
        std::vector<Item> out;
        double q = 1.5;
        for (const auto& row : r.rows) {
            out.push_back({ row[0].toString().trimmed(), row[1].toString().trimmed(), q, 10.0 });
            q += 1;
        }
        return out;
    }

    std::vector<double> stocks(const std::vector<Item>& items)
    {
        std::vector<double> out;
        out.reserve(items.size());
        for (const Item& i : items)
            out.push_back(bo().stock(i.codGrupo, i.codProduto));
        return out;
    }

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
    for (const Case& c : { Case { QStringLiteral("PD"), true }, Case { QStringLiteral("CF"), true },
             Case { QStringLiteral("OR"), false }, Case { QStringLiteral("PD"), true, false } }) {
        const int number = bo().addPreSale(QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0),
            c.tipoOp, items, {}, c.tipoOp == QLatin1String("CF") ? QVariant() : QVariant(7));
        const std::vector<double> before = stocks(items);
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
            const LocalItem& row = rows[size_t(listBefore) + size_t(k)];
            EXPECT_EQ(row.CodGrupo, items[size_t(k)].codGrupo);
            EXPECT_EQ(row.CodProduto, items[size_t(k)].codProduto);
            EXPECT_DOUBLE_EQ(row.Quantidade, items[size_t(k)].quantidade);
            EXPECT_EQ(row.CFOP, QStringLiteral("5.102"));
            EXPECT_EQ(row.Unidade, QStringLiteral("UN"));
        }
        const std::vector<double> after = stocks(items);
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
    EXPECT_FALSE(f->station->MD->ZConnection1.inTransaction());
}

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
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0), QStringLiteral("PD"), items, {}, 7);
    f->list().insert(handTyped());
    const std::vector<double> before = stocks(items);

    // Cancel at the question.
    f->ui.confirmAnswers.push_back(false);
    EXPECT_FALSE(PreSaleRedo(*f->station).run(number, QStringLiteral("PD")));

    // The back office refuses the last delete, after the items were copied and the stock returned.
    db->admin().executeOnce(QStringLiteral("CREATE EXCEPTION E_RECUSA 'exclusão recusada'"));
    db->admin().executeOnce(QStringLiteral(
        "CREATE TRIGGER T_RECUSA FOR PREVENDAS BEFORE DELETE AS BEGIN EXCEPTION E_RECUSA; END"));
    f->ui.confirmAnswers.push_back(true);
    EXPECT_THROW(PreSaleRedo(*f->station).run(number, QStringLiteral("PD")), DatabaseError);

    EXPECT_FALSE(f->station->MD->ZConnection1.inTransaction());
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

// The slip "Imprimir" prints: the selected pre-sale's, from what the back office stores.
TEST_F(PreSaleRedoTest, ReprintFindsTheDocumentOfEachKind)
{
    const Item one { QStringLiteral("CONSTRUCAO"), QStringLiteral("60001"), 1, 0 };
    auto withTotal = [&](double total) {
        return std::vector<Item> { { one.codGrupo, one.codProduto, 1, total } };
    };
    struct Case {
        const char* name;
        int preSale;
        QStringList lines; // lines 3 and 5 of the slip; empty: the slip fails
    };
    const int cf = bo().addPreSale(
        QStringLiteral("JOAO"), QDate(2025, 6, 2), QTime(9, 0), QStringLiteral("CF"), withTotal(12));
    const int vl = bo().addPreSale(
        QStringLiteral("JOAO"), QDate(2025, 6, 2), QTime(9, 5), QStringLiteral("VL"), withTotal(12), {}, 3);
    const int pd = bo().addPreSale(QStringLiteral("JOAO"), QDate(2025, 3, 10), QTime(9, 10),
        QStringLiteral("PD"), withTotal(3538.65), {}, 7);
    const int nf = bo().addPreSale(QStringLiteral("JOAO"), QDate(2025, 3, 12), QTime(9, 15),
        QStringLiteral("NF"), withTotal(415.7), {}, 8);
    const int lostPd = bo().addPreSale(
        QStringLiteral("JOAO"), QDate(2025, 3, 10), QTime(9, 20), QStringLiteral("PD"), withTotal(99), {}, 7);
    const int orphanOr = bo().addPreSale(
        QStringLiteral("JOAO"), QDate(2025, 6, 2), QTime(9, 25), QStringLiteral("OR"), withTotal(5), {}, 4);
    const std::vector<Case> cases = {
        { "CF: its own number and date", cf,
            { QStringLiteral("VDC Nº: %1").arg(cf), QStringLiteral("Emissao: 02/06/2025") } },
        { "OR: the linked quote", 1001,
            { QStringLiteral("OR Nº: 501 | Nº Cliente: 1"), QStringLiteral("Emissao: 11/03/2025") } },
        { "VL: the client's voucher, the day of the pre-sale", vl,
            { QStringLiteral("VL Nº: 502 | Nº Cliente: 3"), QStringLiteral("Emissao: 02/06/2025") } },
        { "PD: same client, day and total", pd,
            { QStringLiteral("PD Nº: 500 | Nº Cliente: 7"), QStringLiteral("Emissao: 10/03/2025") } },
        { "NF", nf,
            { QStringLiteral("PNF Nº: 503 | Nº Cliente: 8"), QStringLiteral("Emissao: 12/03/2025") } },
        { "PD whose document is gone", lostPd, {} },
        { "OR without a link", orphanOr, {} },
        { "a pre-sale that is gone", 999999, {} },
    };
    SessionState current;
    current.SellerName = QStringLiteral("JOAO");
    current.PrinterName = QStringLiteral("BALCAO");
    current.OperationCode = QStringLiteral("PD"); // left by an earlier conclusion of this run
    current.NextSaleNumber = 777;
    for (const Case& c : cases) {
        const PreSaleSlip slip = PreSaleReprint(f->station->MD->ZConnection1).slipFor(current, c.preSale);
        EXPECT_EQ(slip.session.PrinterName, QStringLiteral("BALCAO"));
        if (c.lines.isEmpty()) {
            EXPECT_ANY_THROW(slipContent(slip.session, slip.records)) << c.name;
            continue;
        }
        const auto content = slipContent(slip.session, slip.records);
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
    const std::vector<Item> first(all.begin(), all.begin() + 2);
    const std::vector<Item> other(all.begin() + 2, all.end());
    const int redone = bo().addPreSale(
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0), QStringLiteral("PD"), first, {}, 7);
    const int selected = bo().addPreSale(
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 5), QStringLiteral("PD"), other, {}, 7);
    const std::vector<double> before = stocks(all);
    // The item grid follows the selection: a click on the other pre-sale while the redo lets
    // events through reloads the shared items dataset with that pre-sale's items.
    f->ui.onProcessEvents = [&] {
        f->station->MD->ZQyPreVendasItens.openWith(
            { QStringLiteral("SELECT *"), QStringLiteral("FROM PreVendasItens"), QStringLiteral("WHERE"),
                QStringLiteral("NumeroVenda = :Par0") },
            { selected });
    };
    f->ui.confirmAnswers.push_back(true);
    ASSERT_TRUE(PreSaleRedo(*f->station).run(redone, QStringLiteral("PD")));

    const auto rows = f->list().all();
    ASSERT_EQ(rows.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
        EXPECT_EQ(rows[k].CodProduto, first[k].codProduto);
    const std::vector<double> after = stocks(all);
    for (size_t k = 0; k < 4; ++k)
        EXPECT_NEAR(after[k], before[k] + (k < 2 ? all[k].quantidade : 0.0), 1e-4) << k;
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), redone), 0);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendasItens"), redone), 0);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), selected), 1);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendasItens"), selected), 2);
}

TEST_F(PreSaleRedoTest, RowHeldByAnotherStationIsNamedAndNothingChanges)
{
    const std::vector<Item> items = products(QStringLiteral("S"), 2);
    const int number = bo().addPreSale(
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0), QStringLiteral("PD"), items, {}, 7);
    FbConnectParams p = f->station->MD->backOfficeParams();
    p.lockTimeout = 2;
    f->station->MD->ZConnection1.open(p);
    const std::vector<double> before = stocks(items);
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
        if (c.changedMeanwhile) {
            changer = std::make_unique<RowChanger>(*db, c.hold);
            changer->takeRow();
        } else {
            holder = db->connect();
            holder->startTransaction();
            holder->execute(c.hold);
        }
        const qint64 conflicts0 = f->station->MD->ZConnection1.counters().conflicts;
        f->ui.confirmAnswers.push_back(true);
        try {
            PreSaleRedo redo(*f->station);
            redo.batched = c.batched;
            redo.run(number, QStringLiteral("PD"));
            ADD_FAILURE() << "redone although held";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.message(), PreSaleRedo::inUseText(c.named));
        }
        EXPECT_EQ(f->station->MD->ZConnection1.counters().conflicts - conflicts0, c.changedMeanwhile ? 1 : 0);
        if (holder)
            holder->rollback();
        changer.reset();
        EXPECT_EQ(f->list().count(), 0);
        const std::vector<double> after = stocks(items);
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
    p.host = QStringLiteral("127.0.0.1");
    p.port = proxy.port();
    f->station->MD->ZConnection1.open(p);
    const int number = bo().addPreSale(
        QStringLiteral("JOAO"), QDate::currentDate(), QTime(10, 0), QStringLiteral("PD"), items, {}, 7);
    const std::vector<double> before = stocks(items);

    PreSaleRedo redo(*f->station);
    redo.beforeCommit = [&] { proxy.dropNextReply(); };
    f->ui.confirmAnswers.push_back(true);
    ASSERT_TRUE(redo.run(number, QStringLiteral("PD")));
    EXPECT_TRUE(proxy.replyDropped());
    EXPECT_EQ(f->ui.messages, QStringList { PreSaleRedo::redoneDespiteLostLinkText(number) });
    EXPECT_EQ(f->list().count(), 2);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), number), 0);
    const std::vector<double> after = stocks(items);
    for (size_t k = 0; k < items.size(); ++k)
        EXPECT_NEAR(after[k], before[k] + items[k].quantidade, 1e-4);
    // The station goes on working on the link that came back.
    EXPECT_EQ(
        f->station->MD->ZConnection1.query(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).rows.size(), 1u);
}

}
