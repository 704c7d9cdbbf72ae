/*
 * Drives the price-table window with simulated key, mouse and clipboard input and checks what
 * reaches the grid, the sale list and the recorded dialogs. The fixture starts a station and opens
 * the window on it; typing in a field starts a search that finishes later, so tests wait with
 * gridShows before they read rows. Prompt answers are queued before the key that asks for them,
 * and errors, messages and prompts are read back from the station's recorded UI. The case with an
 * unreachable back office builds its own station, because its configuration must be written before
 * the start.
 */
#include "SilentServer.h"
#include "StationFixture.h"
#include "TypeText.h"

#include "entry/ItemEntry.h"
#include "entry/ProdutosModel.h"
#include "entry/ui/TabPrecos.h"
#include "station/Numbers.h"
#include "widgets/HoverPanel.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>

namespace {

class TabPrecosTest : public ::testing::Test {
protected:
    // The fatal assertions matter here: when one fails, GoogleTest skips the test body, which
    // would otherwise use null widget pointers.
    void SetUp() override
    {
        s.start();
        ASSERT_TRUE(s.ui.errors.isEmpty()) << qPrintable(s.ui.errors.join(QLatin1Char('|')));
        form = std::make_unique<TTabPrecosForm1>(*s.station);
        form->show();
        // Focus and geometry checks mean little until the window system has really shown the
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        grid = form->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        ASSERT_TRUE(grid);
        // Index i holds the field named Edit(i + 1). As the tests use them, edits[0] searches by
        // group, edits[1] by product code and edits[2] by description.
        for (int i = 0; i < 3; ++i) {
            edits[i] = form->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i + 1));
            ASSERT_TRUE(edits[i]);
        }
    }

    // Sends a plain click and then the double click, as a real mouse would. The row must exist:
    // the -1 that rowOf can return has no cell to hit.
    void doubleClickRow(int row)
    {
        const QModelIndex index = grid->model()->index(row, 1);
        // visualRect gives viewport coordinates, so a row scrolled out of view would put the click
        // outside the viewport.
        grid->scrollTo(index);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    }
    // Gives the first row with the code, or -1. A code can fill more than one row, as the search
    // for 20001 shows.
    int rowOf(const QString& code) const
    {
        for (int r = 0; r < form->products()->rowCount(); ++r)
            if (form->products()->product(r).CODPRODUTO == code)
                return r;
        return -1;
    }

    // Declared before the window so that it is destroyed after it; the window works on this
    // station until its end.
    StationFixture s = StationFixture::onSharedDatabases();
    std::unique_ptr<TTabPrecosForm1> form;
    // The window owns the grid and the fields, so these pointers dangle once form is reset.
    QTableView* grid = nullptr;
    QLineEdit* edits[3] {};
};

// Waits until the grid shows a result whose rows all satisfy the condition.
bool gridShows(TTabPrecosForm1& form, const std::function<bool(const ProductRow&)>& each)
{
    // An empty result counts as "not yet", so this cannot wait for a search that finds nothing.
    // Rows already shown that meet the condition pass at once; to prove that a new search ran, ask
    // for something the previous result lacks.
    return waitUntil([&] {
        ProdutosModel* m = form.products();
        if (!m->isOpen() || m->rowCount() == 0)
            return false;
        for (int r = 0; r < m->rowCount(); ++r)
            if (!each(m->product(r)))
                return false;
        return true;
    });
}

TEST_F(TabPrecosTest, WindowFieldsAndGrid)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tabela de Preços"));
    // The design size where the screen holds it; on a smaller one (the tests' 800 x 600) the
    // screen's, with the title bar and its "X" on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // boundedTo takes the smaller width and the smaller height separately.
    EXPECT_EQ(form->size(), QSize(988, 750).boundedTo(screen.size()));
    EXPECT_TRUE(screen.contains(form->geometry()));
    // The panel's own position is relative to its parent, so it is mapped to screen coordinates
    // before the comparison.
    EXPECT_TRUE(
        screen.contains(QRect(form->closePanel()->mapToGlobal(QPoint(0, 0)), form->closePanel()->size())));
    EXPECT_EQ(form->titleLabel()->text(), QStringLiteral("   Tabela de Preços"));
    EXPECT_EQ(form->titleLabel()->font().pixelSize(), 16);
    EXPECT_DOUBLE_EQ(s.station->session.RequestedQuantity, 1);
    EXPECT_TRUE(s.station->MD->ZTbCustomizacao.isOpen());
    // Focus may arrive after the window is exposed, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return edits[0]->hasFocus(); }));
    EXPECT_EQ(edits[2]->maxLength(), 54);
    const QStringList titles = { QStringLiteral("Código do Produto"), QStringLiteral("Descrição do Produto"),
        QStringLiteral("Qtde. Atual"), QStringLiteral("Preço Atacado"), QStringLiteral("Unidade") };
    const int widths[] = { 125, 488, 88, 133, 81 };
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        // The description gives up what a narrower screen lacks; the figures stay whole.
        if (c == 1)
            EXPECT_EQ(grid->columnWidth(c), std::max(120, widths[c] - std::max(0, 986 - grid->width()))) << c;
        else
            EXPECT_EQ(grid->columnWidth(c), widths[c]) << c;
    }
    // The columns together fit the viewport, so no sideways scrolling is needed.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0)), QVariant()); // empty until a search
    // Closing the window also closes the settings table it held open, even though the form object
    // still exists.
    form->reject();
    EXPECT_FALSE(s.station->MD->ZTbCustomizacao.isOpen());
}

TEST_F(TabPrecosTest, SearchFillsTheGridEmptiesTheOtherFieldsAndUpperCasesTyping)
{
    edits[0]->setFocus();
    QTest::keyClicks(edits[0], QStringLiteral("tintas"));
    EXPECT_EQ(edits[0]->text(), QStringLiteral("TINTAS"));
    ASSERT_TRUE(gridShows(*form, [](const ProductRow& p) { return p.CODGRUPO == QLatin1String("TINTAS"); }));
    // The first row becomes current by itself, so a product is chosen without touching the grid.
    EXPECT_EQ(grid->currentIndex().row(), 0);

    // Only one field searches at a time: typing here must empty the other two.
    edits[2]->setFocus();
    QTest::keyClicks(edits[2], QStringLiteral("cimento"));
    EXPECT_EQ(edits[2]->text(), QStringLiteral("CIMENTO"));
    EXPECT_TRUE(edits[0]->text().isEmpty());
    EXPECT_TRUE(edits[1]->text().isEmpty());
    ASSERT_TRUE(
        gridShows(*form, [](const ProductRow& p) { return p.DESCRICAO.contains(QLatin1String("CIMENTO")); }));

    edits[1]->setFocus();
    QTest::keyClicks(edits[1], QStringLiteral("20001"));
    EXPECT_TRUE(edits[2]->text().isEmpty());
    ASSERT_TRUE(gridShows(*form, [](const ProductRow& p) { return p.CODPRODUTO == QLatin1String("20001"); }));
    EXPECT_EQ(form->products()->rowCount(), 2);

    // Clearing the field does not clear the grid.
    edits[1]->selectAll();
    QTest::keyClick(edits[1], Qt::Key_Backspace);
    // A fixed wait, since nothing is expected to change: a wait for two rows would succeed at once
    // on the old result and miss a late clearing.
    QTest::qWait(100);
    EXPECT_EQ(form->products()->rowCount(), 2);

    // A typed ç becomes Ç.
    edits[2]->setFocus();
    typeText(edits[2], QStringLiteral("terço"));
    EXPECT_EQ(edits[2]->text(), QStringLiteral("TERÇO"));
    ASSERT_TRUE(gridShows(*form, [](const ProductRow& p) { return p.CODPRODUTO == QLatin1String("90001"); }));
}

// Staff type accents with dead keys: the composed letter reaches the field as an
// input-method commit, not as a key press. Every way in ends in upper case.
TEST_F(TabPrecosTest, EveryWayTextEntersTheFieldsIsUpperCased)
{
    struct Case {
        const char* way;
        std::function<void(QLineEdit*)> enter;
        QString expected;
    };
    // Text committed by an input method or pasted never passes through a key press, so
    // upper-casing done only on keys would fail these cases. The middle one mixes both routes and
    // also checks that the letters keep their order.
    const Case cases[] = {
        { "commit", [](QLineEdit* e) { composeText(e, QStringLiteral("~"), QStringLiteral("ã")); },
            QStringLiteral("Ã") },
        { "keys and commit",
            [](QLineEdit* e) {
                QTest::keyClicks(e, QStringLiteral("p"));
                composeText(e, QStringLiteral("~"), QStringLiteral("ã"));
                QTest::keyClicks(e, QStringLiteral("o"));
            },
            QStringLiteral("PÃO") },
        { "paste",
            [](QLineEdit* e) {
                QGuiApplication::clipboard()->setText(QStringLiteral("ação é"));
                e->paste();
            },
            QStringLiteral("AÇÃO É") },
    };
    for (const Case& c : cases) {
        for (QLineEdit* edit : edits) {
            // Each way is tried in each field, and the text of the previous way must go first or
            // the new text would be added to it.
            edit->clear();
            edit->setFocus();
            c.enter(edit);
            EXPECT_EQ(edit->text(), c.expected) << c.way << " " << qPrintable(edit->objectName());
        }
    }
}

// A code pasted whole (10 000 characters from a spreadsheet) or a group longer than its
// column: each field keeps what its column holds, and the search finds nothing, quietly.
TEST_F(TabPrecosTest, SearchFieldsTakeAtMostWhatTheirColumnsHold)
{
    // In the order of the fields: group, code, description.
    const int limits[] = { 16, 30, 54 };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Fills the grid first, so that the empty result awaited below can only come from the
        // pasted text and not from the previous pass. Clearing edits[0] afterwards leaves these
        // rows standing.
        edits[0]->clear();
        edits[0]->setFocus();
        QTest::keyClicks(edits[0], QStringLiteral("tintas"));
        ASSERT_TRUE(
            gridShows(*form, [](const ProductRow& p) { return p.CODGRUPO == QLatin1String("TINTAS"); }));
        edits[i]->clear();
        edits[i]->setFocus();
        QGuiApplication::clipboard()->setText(QString(10000, u'7'));
        QTest::keyClick(edits[i], Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(edits[i]->text(), QString(limits[i], u'7'));
        // isOpen tells a finished search without rows from a model that holds no result at all.
        EXPECT_TRUE(
            waitUntil([&] { return form->products()->isOpen() && form->products()->rowCount() == 0; }));
        EXPECT_TRUE(s.ui.errors.isEmpty()) << qPrintable(s.ui.errors.join(QLatin1Char('|')));
    }
}

TEST_F(TabPrecosTest, DoubleClickAndF9EnterTheCurrentProduct)
{
    edits[0]->setFocus();
    QTest::keyClicks(edits[0], QStringLiteral("testes"));
    ASSERT_TRUE(gridShows(*form, [](const ProductRow& p) { return p.CODGRUPO == QLatin1String("TESTES"); }));
    const int row = rowOf(QStringLiteral("90001"));
    ASSERT_GE(row, 0);
    doubleClickRow(row);
    ASSERT_EQ(s.list().count(), 1);
    // The double click asks for no quantity and enters one unit: 1.3333 rounds to the 1,33 of the
    // total.
    EXPECT_DOUBLE_EQ(s.list().all().front().Quantidade, 1);
    EXPECT_EQ(s.station->labels.total(), QStringLiteral("1,33"));

    // F9 answers, each added to the same row.
    struct Case {
        const char* answer;
        double added;
    };
    // A decimal comma is accepted; an empty or unreadable answer counts as 1. The row's quantity
    // therefore goes 1, 3, 5.5, 6.5, 7.5.
    const Case cases[] = { { "2", 2 }, { "2,5", 2.5 }, { "", 1 }, { "abc", 1 } };
    double quantity = 1;
    for (const Case& c : cases) {
        // The answer must be waiting before the key is sent, because the prompt takes it while F9
        // is being handled.
        s.ui.promptAnswers.push_back(QString::fromUtf8(c.answer));
        QTest::keyClick(grid, Qt::Key_F9);
        quantity += c.added;
        const auto rows = s.list().all();
        ASSERT_EQ(rows.size(), 1u) << c.answer;
        EXPECT_DOUBLE_EQ(rows.front().Quantidade, quantity) << c.answer;
        // The total comes from the whole quantity at the unrounded price, not from the rounded
        // unit price: 7.5 x 1.33 would give 9.98 instead of 10.00.
        EXPECT_DOUBLE_EQ(rows.front().ValorTotalItem,
            Numbers::round(quantity * form->products()->product(row).PRECOATACADO, 2))
            << c.answer;
    }
    EXPECT_EQ(s.ui.prompts.size(), 4);
    EXPECT_EQ(s.ui.prompts.front(), QStringLiteral("Quantidade Desejada|Qtde: "));
    // 1 + 2 + 2.5 + 1 + 1 = 7.5 units at 1.3333: 9.99975 rounds to 10.00.
    const LocalItem item = s.list().all().front();
    EXPECT_DOUBLE_EQ(item.ValorUnitItem, 1.33);
    EXPECT_DOUBLE_EQ(item.ValorTotalItem, 10.00);
    EXPECT_EQ(s.station->labels.total(), QStringLiteral("10,00"));
    // Each successful entry puts the requested quantity back to 1, so it does not leak into the
    // next product.
    EXPECT_DOUBLE_EQ(s.station->session.RequestedQuantity, 1);
}

TEST_F(TabPrecosTest, LackOfStockShowsTheMessageAndKeepsTheQuantityForTheNextEntry)
{
    edits[1]->setFocus();
    QTest::keyClicks(edits[1], QStringLiteral("60001"));
    ASSERT_TRUE(gridShows(*form, [](const ProductRow& p) { return p.CODPRODUTO == QLatin1String("60001"); }));
    s.ui.promptAnswers.push_back(QStringLiteral("4")); // stock 3
    QTest::keyClick(grid, Qt::Key_F9);
    EXPECT_EQ(s.ui.messages, QStringList { ItemEntry::lackOfStockText() });
    EXPECT_EQ(s.list().count(), 0);
    // A refused entry does not use up the quantity: the 4 stays for whatever is entered next.
    EXPECT_DOUBLE_EQ(s.station->session.RequestedQuantity, 4);

    edits[0]->setFocus();
    QTest::keyClicks(edits[0], QStringLiteral("testes"));
    ASSERT_TRUE(gridShows(*form, [](const ProductRow& p) { return p.CODGRUPO == QLatin1String("TESTES"); }));
    doubleClickRow(rowOf(QStringLiteral("90001")));
    ASSERT_EQ(s.list().count(), 1);
    // The double click itself asks nothing, so this 4 is the one left from the refused product.
    EXPECT_DOUBLE_EQ(s.list().all().front().Quantidade, 4);
}

TEST_F(TabPrecosTest, F9OnAnEmptyGridAsksAndTheQuantityAppliesToTheNextEntry)
{
    s.ui.promptAnswers.push_back(QStringLiteral("3"));
    // The key goes to a search field, not the grid: F9 works from there too, and it asks even with
    // no product to enter.
    QTest::keyClick(edits[0], Qt::Key_F9);
    EXPECT_EQ(s.ui.prompts.size(), 1);
    EXPECT_EQ(s.list().count(), 0);
    EXPECT_DOUBLE_EQ(s.station->session.RequestedQuantity, 3);
}

TEST_F(TabPrecosTest, EscInAnyFieldClosesTheWindow)
{
    // Passes 0 to 2 press Esc in the three fields and pass 3 in the grid. The first pass uses the
    // fixture's window; the later ones build their own.
    for (int i = 0; i < 4; ++i) {
        if (!form) {
            form = std::make_unique<TTabPrecosForm1>(*s.station);
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        }
        // Looked up afresh, since the fixture's pointers belong to the first window, which is gone
        // after pass 0.
        QWidget* target = i < 3
            ? static_cast<QWidget*>(form->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i + 1)))
            : static_cast<QWidget*>(form->findChild<QTableView*>(QStringLiteral("DBGrid1")));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible()) << i;
        EXPECT_EQ(form->result(), QDialog::Rejected) << i;
        form.reset();
    }
}

// With the back-office host off at start-up the price table tries no connection of its
// own: it opens and closes at once, and a search says the back office is not connected.
TEST(TabPrecosUnreachable, OpensAndClosesAtOnceAndSearchesSayWhy)
{
    // Declared first so that it outlives the station that tries to connect to it.
    SilentServer silent(SilentServer::DroppingConnects);
    ASSERT_TRUE(silent.isListening());
    StationFixture s = StationFixture::onSharedDatabases();
    auto config = SharedDatabases::get().config();
    config[QStringLiteral("Miro42")][QStringLiteral("HostName")] = silent.hostName();
    config[QStringLiteral("Miro42")][QStringLiteral("ConnectTimeout")] = QStringLiteral("1");
    // Must precede start, which makes the connection attempt with these settings.
    s.home.writeConfig(config);
    s.start();
    ASSERT_EQ(s.ui.errors, QStringList { QStringLiteral("Erro de conexão com o banco de dados do MIRO42!") });
    // The start-up error is dropped so that the checks below see only what the openings report.
    s.ui.errors.clear();

    for (int opening = 0; opening < 3; ++opening) {
        QElapsedTimer clock;
        // The clock covers building, searching, closing and destroying the window, so a destructor
        // that waited for a connection would be caught too.
        clock.start();
        auto form = std::make_unique<TTabPrecosForm1>(*s.station);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        auto* edit = form->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        typeText(edit, QStringLiteral("T"));
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        form.reset();
        // Far below the one-second connect time-out a search connection would wait.
        EXPECT_LT(clock.elapsed(), 900) << opening;
    }
    // The settings table's own error at each opening, and the search's answer.
    const QString notConnected = QStringLiteral("A conexão com o banco de dados do MIRO42 não está aberta.");
    EXPECT_GE(s.ui.errors.count(notConnected), 3) << qPrintable(s.ui.errors.join(QLatin1Char('|')));
    // Nothing but these two messages may appear; a fresh connection error would mean that the
    // window tried to connect by itself.
    for (const QString& error : s.ui.errors)
        EXPECT_TRUE(error == notConnected
            || error == QStringLiteral("A conexão com o banco de dados não está aberta."))
            << qPrintable(error);
}

}

TEST_F(TabPrecosTest, TypingAtScannerSpeedLeavesTheSearchWorking)
{
    // Whole words typed at machine speed: every key released starts a search that the next
    // key supersedes and cancels on the server, so cancels land on every step of a search.
    // Short and common words leave long results open on the server (more rows than the first
    // page), which the next search must close.
    const QStringList words
        = { QStringLiteral("a"), QStringLiteral("ca"), QStringLiteral("e"), QStringLiteral("tinta"),
              QStringLiteral("o"), QStringLiteral("cabo"), QStringLiteral("xyz"), QStringLiteral("teste") };
    // A multiple of the eight words, so the last one typed is "teste", which the wait after the
    // loop relies on. Each round has 22 letters, so 375 rounds ask for 8250 searches.
    constexpr int kWords = 3000;
    int searches = 0;
    edits[2]->setFocus();
    for (int i = 0; i < kWords; ++i) {
        const QString& word = words[i % words.size()];
        edits[2]->clear();
        QTest::keyClicks(edits[2], word, Qt::NoModifier, 1);
        searches += int(word.size());
        // Let finished searches report now and then, as a busy screen would.
        if (i % 2 == 0)
            QCoreApplication::processEvents();
    }
    ASSERT_TRUE(
        gridShows(*form, [](const ProductRow& p) { return p.DESCRICAO.contains(QLatin1String("TESTE")); }));
    // Printed and not asserted: how many searches reach the server before being superseded depends
    // on timing.
    FbConnection::Counters& server = form->productSearch()->counters();
    std::printf("[ typing   ] %d words, %d searches asked, %lld run on the server (%lld prepares)\n", kWords,
        searches, qlonglong(server.executions.load()), qlonglong(server.prepares.load()));
    // Exactly the rows of the last word: none left over from a cancelled search, none missing.
    EXPECT_EQ(form->products()->rowCount(), 3);
    // And the next search still finds its rows.
    edits[2]->clear();
    QTest::keyClicks(edits[2], QStringLiteral("cimento"));
    ASSERT_TRUE(
        gridShows(*form, [](const ProductRow& p) { return p.DESCRICAO.contains(QLatin1String("CIMENTO")); }));
    // Only the first three errors are printed, since thousands of searches could repeat the same
    // one.
    EXPECT_TRUE(s.ui.errors.isEmpty()) << qPrintable(s.ui.errors.mid(0, 3).join(QLatin1Char('|')));
}
