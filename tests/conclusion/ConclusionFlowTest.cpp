// The conclusion's checks and stops, the code completion, the CFOP change and the stock
// pass, each against a fresh demo back office.
#include "StationFixture.h"

#include "conclusion/StockPass.h"
#include "data/FbConnection.h"
#include "station/Station.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The tests share one pattern: they fill the station's list through `f`, the fixture inherited
// from StationTest, script the answers the dialogs will give, run a conclusion and then compare
// messages, list, session, slips and back office with what is expected. The two helpers read the
// back office through bo(), so an assertion on them sees what was really stored there and not what
// the station believes. Each test relies on the demo data as first loaded, such as 10 of product
// 40001 on hand.
class ConclusionFlowTest : public StationTest {
protected:
    double stock(const char* group, const char* code)
    {
        return bo().stock(QString::fromLatin1(group), QString::fromLatin1(code));
    }
    // The count takes in the rows the demo data already holds, so expectations are absolute:
    // PreVendas starts at 1, and one recorded operation makes it 2.
    int rows(const char* table) { return bo().rows(QString::fromLatin1(table)); }
};

TEST_F(ConclusionFlowTest, FinalizaOperacaoClearsTheStationAndRecordsNothing)
{
    f->add("TINTAS", "40001", 2);
    // Set by hand so that the test can tell a reset flag from one that was off all along.
    f->session().RescueActive = true;
    const auto before = StationFixture::snapshot(db->admin());
    f->conclude(FO);
    EXPECT_EQ(f->listCount(), 0);
    EXPECT_EQ(f->station->labels.total(), QStringLiteral("0,00"));
    EXPECT_TRUE(f->session().SellerName.isEmpty());
    EXPECT_FALSE(f->session().RescueActive);
    EXPECT_TRUE(f->slips.empty());
    EXPECT_TRUE(f->ui.messages.isEmpty());
    // FO ends before the client search, yet it still empties the list, the total and the seller
    // like a finished conclusion.
    EXPECT_EQ(f->ui.clientSearches, 0);
    EXPECT_EQ(StationFixture::snapshot(db->admin()), before);
}

TEST_F(ConclusionFlowTest, EmptyListAsksNothingMoreAndCleansUp)
{
    const auto before = StationFixture::snapshot(db->admin());
    // One station goes through all five positions, so each pass also shows that the one before
    // left nothing behind that would bring up a question or a message.
    for (int position : { OR, VL, PD, NF, CF }) {
        f->conclude(position);
        // The login comes before the look at the list: even an empty list costs one login, and the
        // seller it sets must be cleared again.
        EXPECT_EQ(f->ui.logins, 1) << position;
        EXPECT_TRUE(f->ui.messages.isEmpty()) << position;
        EXPECT_TRUE(f->ui.prompts.isEmpty()) << position;
        EXPECT_EQ(f->ui.clientSearches, 0) << position;
        EXPECT_TRUE(f->slips.empty()) << position;
        EXPECT_TRUE(f->session().SellerName.isEmpty()) << position;
        EXPECT_TRUE(f->session().OperationCode.isEmpty()) << position;
        // The counter runs on from one conclusion to the next; without this reset the second
        // position would see 2 logins.
        f->ui.logins = 0;
    }
    EXPECT_EQ(StationFixture::snapshot(db->admin()), before);
}

TEST_F(ConclusionFlowTest, EarlyStopsShowTheirMessageAndChangeNothing)
{
    f->add("TINTAS", "40001", 1);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QStringList messages;
        bool sellerKept;
    };
    // Each case breaks a single condition of an otherwise complete conclusion. Only the missing
    // login leaves the seller empty; the other stops come after it and keep the name.
    const std::vector<Case> cases = {
        { "no login", [&] { f->loginAs.clear(); }, { QStringLiteral("É necessário logar um usuário!") },
            false },
        { "no printer", [&] { f->station->labels.setPrinter(QString()); },
            { QStringLiteral("É necessário selecionar uma impressora!") }, true },
        { "no operation type",
            [&] {
                // The answer must be queued ahead of the run. The loop also takes a filled queue
                // as the sign that this case brings its own operation answer.
                f->ui.operationAnswers.push_front({ -1, false });
            },
            {}, true },
        { "client search closed without a client", [&] { f->clientChoice.clear(); }, {}, true },
    };
    // The answers and the printer are put back before each case, so that no stop is caused by what
    // an earlier case arranged. The single list item is added once, because every stop leaves it
    // in place.
    for (const Case& c : cases) {
        f->loginAs = QStringLiteral("JOAO");
        f->clientChoice = QStringLiteral("S");
        f->station->labels.setPrinter(QStringLiteral("Impressora: SLIP_TEST"));
        f->ui.messages.clear();
        f->ui.operationAnswers.clear();
        c.arrange();
        const auto before = StationFixture::snapshot(db->admin());
        // conclude(PD) brings a position of its own, which would get in the way of the queued -1;
        // that case therefore calls run() directly.
        if (f->ui.operationAnswers.empty())
            f->conclude(PD);
        else
            f->conclusao().run();
        EXPECT_EQ(f->ui.messages, c.messages) << c.name;
        EXPECT_EQ(f->listCount(), 1) << c.name;
        EXPECT_EQ(f->session().SellerName.isEmpty(), !c.sellerKept) << c.name;
        EXPECT_TRUE(f->slips.empty()) << c.name;
        EXPECT_EQ(StationFixture::snapshot(db->admin()), before) << c.name;
    }
}

TEST_F(ConclusionFlowTest, PedidoClosedWithXConcludesAsPD)
{
    // The dialog's "X" keeps the selection: the choice it gives is position 2.
    f->add("TINTAS", "40001", 1);
    f->conclude(PD);
    // This has to be an ASSERT, since the next line indexes the first slip. The station's errors
    // are joined into the failure text to show why no slip came out.
    ASSERT_EQ(f->slips.size(), 1u) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    EXPECT_EQ(f->slips[0].session.OperationCode, QStringLiteral("PD"));
    // After the conclusion the session still holds the number of the sale just recorded, so it
    // serves as the key here. The value is trimmed so that padding in the column cannot spoil the
    // comparison.
    EXPECT_EQ(db->admin()
                  .query(QStringLiteral("SELECT Situacao FROM Vendas WHERE NumeroVenda = :Par0"),
                      { f->session().NextSaleNumber })
                  .rows[0][0]
                  .toString()
                  .trimmed(),
        QStringLiteral("PD"));
}

TEST_F(ConclusionFlowTest, ItemWithNeitherCodeGetsBothQuestionsThenStops)
{
    // Two kinds of missing code in one item: a group of blanks and a null product. Both count as
    // absent, so both questions are asked.
    LocalItem item = f->product("TINTAS", "40001", 1);
    item.CodGrupo = QStringLiteral("  ");
    item.CodProduto = QString();
    const qint64 id = f->add(item);
    // The first answer is usable and the second is blank, which is enough to stop the conclusion.
    f->ui.promptAnswers = { QStringLiteral("TINTAS"), QStringLiteral("  ") };
    f->conclude(PD);
    EXPECT_EQ(f->ui.messages,
        QStringList {
            QStringLiteral("O produto TINTA ACRÍLICA FOSCA BRANCO NEVE 18L\r\restá sem o código do grupo e "
                           "código do produto. Favor, inserir!") });
    EXPECT_EQ(f->ui.prompts,
        (QStringList { QStringLiteral("Código do Grupo|Cód. Grupo:"),
            QStringLiteral("Código do Produto|Cód. Produto:") }));
    // The row is read again from the work file: the group still holds its two blanks although
    // TINTAS was answered, so a stop at the second question leaves the first answer unwritten.
    const LocalItem stored = *f->station->MD_SQLite->QyListaProdutos().row(id);
    EXPECT_EQ(stored.CodGrupo, QStringLiteral("  "));
    EXPECT_TRUE(stored.CodProduto.isEmpty());
    EXPECT_EQ(f->ui.clientSearches, 0);
    EXPECT_EQ(f->session().SellerName, QStringLiteral("JOAO"));
}

TEST_F(ConclusionFlowTest, MissingCodesAreAskedAndWrittenAsTyped)
{
    // Each item lacks one half of its code, so each brings up one question, in list order. The
    // scripted answers must follow that same order.
    LocalItem noGroup = f->product("TINTAS", "40001", 1);
    noGroup.CodGrupo.clear();
    LocalItem noProduct = f->product("CONSTRUCAO", "60002", 1);
    noProduct.CodProduto = QStringLiteral(" ");
    const qint64 a = f->add(noGroup);
    const qint64 b = f->add(noProduct);
    f->ui.promptAnswers = { QStringLiteral("TINTAS"), QStringLiteral("60002") };
    f->conclude(CF);
    EXPECT_EQ(f->ui.prompts,
        (QStringList { QStringLiteral("Código do Grupo|Cód. Grupo:"),
            QStringLiteral("Código do Produto|Cód. Produto:") }));
    ASSERT_EQ(f->slips.size(), 1u);
    // Sorting by NumeroLanc puts the rows in list order: row 0 is the item that lacked its group,
    // row 1 the one that lacked its product.
    const FbResult items = db->admin().query(
        QStringLiteral(
            "SELECT CodGrupo, CodProduto FROM PreVendasItens WHERE NumeroVenda = :Par0 ORDER BY NumeroLanc"),
        { f->session().NextPreSaleNumber });
    ASSERT_EQ(items.rows.size(), 2u);
    EXPECT_EQ(items.rows[0][0].toString().trimmed(), QStringLiteral("TINTAS"));
    EXPECT_EQ(items.rows[1][1].toString().trimmed(), QStringLiteral("60002"));
    (void)a;
    (void)b;
}

TEST_F(ConclusionFlowTest, TrocarCfopWritesOnlyAFourDigitAnswer)
{
    struct Case {
        const char* answer;
        const char* cfop; // what every item holds afterwards
    };
    // 5102 gains a point after its first digit, and 5.102 is accepted as it stands, so the point
    // does not count against the four digits. Five digits, two digits, a letter or an empty answer
    // leave 5.405 untouched, without a message.
    const Case cases[] = { { "5102", "5.102" }, { "5.102", "5.102" }, { "51020", "5.405" }, { "", "5.405" },
        { "51", "5.405" }, { "5A02", "5.405" } };
    f->clientChoice.clear(); // stop at the client search: the list stays for the next case
    for (const Case& c : cases) {
        // The stop keeps the list, so old rows would pile up: those turned to 5.102 by the first
        // case would fail the third, which expects 5.405 in every row.
        f->station->MD_SQLite->QyListaProdutos().deleteAll();
        LocalItem one = f->product("TINTAS", "40001", 1);
        one.CFOP = QStringLiteral("5.405");
        f->add(one);
        // A second row shows that the change reaches the whole list and not just its first item.
        f->add(one);
        f->ui.messages.clear();
        f->ui.prompts.clear();
        f->ui.promptAnswers = { QString::fromUtf8(c.answer) };
        f->conclude(PD, true);
        EXPECT_EQ(f->ui.prompts, QStringList { QStringLiteral("Nova CFOP|CFOP: ") }) << c.answer;
        EXPECT_TRUE(f->ui.messages.isEmpty()) << c.answer;
        for (const LocalItem& i : f->station->MD_SQLite->QyListaProdutos().all())
            EXPECT_EQ(i.CFOP, QString::fromLatin1(c.cfop)) << c.answer;
    }
}

TEST_F(ConclusionFlowTest, QuoteSkipsTheStockPassARescueChecksWhatItAdds)
{
    // 0 on hand: a quote may hold more than the stock.
    f->add("FERRAMENTAS", "50011", 4);
    f->conclude(OR);
    EXPECT_EQ(f->slips.size(), 1u);
    EXPECT_EQ(stock("FERRAMENTAS", "50011"), 0);

    // A rescued order (500, which does not hold 50011) replaced by a list that adds it.
    f->add("FERRAMENTAS", "50011", 4);
    f->session().RescueActive = true;
    f->session().RescuedNumber = 500;
    f->conclude(PD);
    // Still the quote's slip alone: the refused order printed nothing.
    EXPECT_EQ(f->slips.size(), 1u);
    EXPECT_EQ(stock("FERRAMENTAS", "50011"), 0);
    // The messages were not cleared in between, so a single entry also proves that the quote
    // raised none.
    EXPECT_EQ(f->ui.messages,
        QStringList { QStringLiteral("Não existe quantidade suficiente em estoque para o produto "
                                     "50011\r\rCadastro de Produtos do MIRO") });
}

TEST_F(ConclusionFlowTest, LackOnTheThirdItemUndoesTheFirstTwoAndRecordsNothing)
{
    f->add("TINTAS", "40001", 2);
    f->add("ELETRICA", "20005", 2.5);
    // The first two items are covered by the stock, so the lack shows up after their turn: 4
    // wanted against 3. The equal snapshots below then mean that nothing done for them remained.
    f->add("CONSTRUCAO", "60001", 4); // 3 on hand
    const auto before = StationFixture::snapshot(db->admin());
    f->conclude(PD);
    EXPECT_EQ(f->ui.messages,
        QStringList { QStringLiteral("Não existe quantidade suficiente em estoque para o produto "
                                     "60001\r\rCadastro de Produtos do MIRO") });
    EXPECT_EQ(StationFixture::snapshot(db->admin()), before);
    EXPECT_EQ(f->listCount(), 3);
    EXPECT_EQ(f->session().SellerName, QStringLiteral("JOAO"));
    EXPECT_TRUE(f->slips.empty());
}

TEST_F(ConclusionFlowTest, ProductMarkedForDeductionWithoutAStockRowLacksStock)
{
    db->admin().execute(
        QStringLiteral("INSERT INTO CadProdutosComp (CodGrupo, CodProduto, Baixar) VALUES ('TINTAS', "
                       "'49999', 'S')"));
    // Quantity 0 is the telling case: a plain comparison with a stock of 0 would let it pass, but
    // a product without a stock row is refused whatever the quantity.
    for (double quantity : { 1.0, 0.0 }) {
        f->station->MD_SQLite->QyListaProdutos().deleteAll();
        f->ui.messages.clear();
        f->add("TINTAS", "40001", 1);
        // It comes second on purpose, so that 40001 has had its turn before the refusal and its
        // stock must still read 10 afterwards.
        f->add("TINTAS", "49999", quantity);
        f->conclude(CF);
        EXPECT_EQ(f->ui.messages.size(), 1) << quantity;
        // value(0) gives an empty string when there is no message, so the check fails cleanly
        // instead of reading past the end of the list.
        EXPECT_TRUE(f->ui.messages.value(0).contains(QStringLiteral("produto 49999"))) << quantity;
        EXPECT_EQ(stock("TINTAS", "40001"), 10) << quantity;
    }
}

TEST_F(ConclusionFlowTest, ProductsNotMarkedAreNotDeducted)
{
    // Both levels are read beforehand, so the test does not depend on the demo's figures for these
    // products.
    const double notMarked = stock("FERRAGENS", "10005");
    const double noComp = stock("FERRAGENS", "10012");
    f->add("FERRAGENS", "10005", 2);
    f->add("FERRAGENS", "10012", 2);
    f->add("TINTAS", "40001", 3);
    // 10 on hand less 3 leaves 7, and the second row asks for exactly 7: an equal quantity is
    // enough, and the stock ends at 0.
    f->add("TINTAS", "40001", 7); // two rows of one product: each against what the other left
    f->conclude(CF);
    EXPECT_TRUE(f->ui.messages.isEmpty());
    EXPECT_EQ(stock("FERRAGENS", "10005"), notMarked);
    EXPECT_EQ(stock("FERRAGENS", "10012"), noComp);
    EXPECT_EQ(stock("TINTAS", "40001"), 0);
}

TEST_F(ConclusionFlowTest, StopAtTheClientSearchKeepsTheSellerAndRegistrationStopsToo)
{
    f->add("TINTAS", "40001", 1);
    // With this choice the search leads on to the client registration, which ends without a client
    // as well and so stops the conclusion.
    f->clientChoice = QStringLiteral("N");
    f->conclude(VL);
    EXPECT_EQ(f->ui.registrations, 1);
    EXPECT_EQ(f->session().SellerName, QStringLiteral("JOAO"));
    EXPECT_EQ(f->listCount(), 1);
    EXPECT_EQ(stock("TINTAS", "40001"), 10);

    // An empty choice stops at the search itself, so the registration count stays at 1 while the
    // logins go up to 2.
    f->clientChoice.clear();
    f->conclude(VL);
    EXPECT_EQ(f->ui.registrations, 1);
    EXPECT_EQ(f->ui.logins, 2); // the next conclusion asks again anyway
    EXPECT_EQ(f->session().SellerName, QStringLiteral("JOAO"));
    EXPECT_EQ(f->session().ClientChoice, QString());
    // The one row belongs to the demo data; neither stop added another.
    EXPECT_EQ(rows("PreVendas"), 1);
}

TEST_F(ConclusionFlowTest, RunningTotalIsRecomputedBeforeRecordingAndProgressIsToldUntilTheSlip)
{
    LocalItem item = f->product("TINTAS", "40001", 3);
    // The item's total of 0 and the label's 1,00 are both stale. The conclusion works out 3 x
    // 10.005 = 30.015 for the item, and the heading's total is rounded to cents, 30.02. The ICMS
    // value of 7 is recorded as 0.
    item.ValorUnitItem = 10.005;
    item.ValorTotalItem = 0;
    item.ValorICMS = 7;
    f->add(item);
    f->station->labels.setTotal(QStringLiteral("1,00"));
    // The slip printer's own window must not lie under "Concluindo item 1 de 1".
    std::optional<std::pair<int, int>> progressWhilePrinting;
    // The hook runs while the slip prints and catches the progress at that moment. If it never
    // ran, the optional would stay empty and differ from (0, 0), so a missing print fails too.
    f->alsoPrint
        = [&](const SessionState&, const SlipRecords&) { progressWhilePrinting = f->ui.lastProgress; };
    f->conclude(CF);
    EXPECT_EQ(progressWhilePrinting, std::make_pair(0, 0));
    const FbResult r = db->admin().query(
        QStringLiteral(
            "SELECT p.TotalGeral, i.ValorTotalItem, i.ValorICMS FROM PreVendas p JOIN PreVendasItens i ON "
            "i.NumeroVenda = p.NumeroVenda WHERE p.NumeroVenda = :Par0"),
        { f->session().NextPreSaleNumber });
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_NEAR(r.rows[0][0].toDouble(), 30.02, 1e-4); // a FLOAT column
    // The tolerance is far below the 0.005 between 30.015 and 30.02, so a rounded item total would
    // be noticed.
    EXPECT_NEAR(r.rows[0][1].toDouble(), 30.015, 1e-4);
    EXPECT_EQ(r.rows[0][2].toDouble(), 0);
    EXPECT_EQ(f->station->labels.total(), QStringLiteral("0,00"));
    EXPECT_EQ(f->ui.lastProgress, std::make_pair(0, 0)); // hidden at the end
}

TEST_F(ConclusionFlowTest, SecondClickWhileRunningDoesNothing)
{
    f->add("TINTAS", "40001", 1);
    int inner = 0;
    // This replaces the fixture's own search, so it must also do that search's work: open the
    // client's row and set the choice to S. Without both, the outer conclusion would have no
    // client to go on with.
    f->ui.onSearchClient = [&] {
        // The salesperson clicks "Concluir" again while the first conclusion is under way.
        f->conclusao().run();
        ++inner;
        f->station->MD->ZQyCadClientes.openWith(
            { QStringLiteral("SELECT * FROM CadClientes WHERE CodCliente = 7") });
        f->session().ClientChoice = QStringLiteral("S");
    };
    f->conclude(PD);
    EXPECT_EQ(inner, 1);
    // A second conclusion that really started would ask for its own login, so one login shows that
    // the inner run() returned at once.
    EXPECT_EQ(f->ui.logins, 1);
    EXPECT_EQ(f->slips.size(), 1u);
    EXPECT_EQ(rows("PreVendas"), 2);
}

}
