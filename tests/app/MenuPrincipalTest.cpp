/*
 * Drives the main pre-sale screen as a user would, with clicks, keys and edits, and checks the
 * labels, grid, item list and session state that result. Each test gets a fresh station fixture
 * and a shown screen from the test class; the user-interface fake in that fixture answers
 * confirmations and prompts from queues and records what was asked. Tests put items straight into
 * the local list and read them back there, so the grid and the store are checked against each
 * other. Dialogs that run their own event loop block the call that opens them, so the code that
 * operates and closes them is scheduled with a timer beforehand.
 */
#include "StationFixture.h"
#include "TypeText.h"

#include "app/MenuPrincipal.h"
#include "app/ModuloDados_Comum.h"
#include "entry/ItemRemoval.h"
#include "entry/ListaProdutosModel.h"
#include "entry/ProdutosModel.h"
#include "entry/ui/ListaProdutosDelegate.h"
#include "entry/ui/TabPrecos.h"
#include "options/OptionsServices.h"
#include "options/ui/MenuOpcoes.h"
#include "options/ui/Usuario.h"
#include "station/Numbers.h"
#include "station/StorableText.h"
#include "widgets/Colors.h"
#include "widgets/HoverPanel.h"
#include "widgets/Transparencia.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <optional>

namespace {

// Holds the station, the shown screen and its grid for one test. GoogleTest builds a new object
// per test, so list rows, labels and queued answers do not carry over within the fixture.
class MenuPrincipalTest : public ::testing::Test {
protected:
    // The order matters: the window is shown and exposed first, its own start is checked, and then
    // the back office is started. A failed assertion here makes GoogleTest skip the test body, so
    // the tests can use the screen and grid without checking them again.
    void SetUp() override
    {
        menu = std::make_unique<TMenuPrincipalForm1>(*s.station, s.ui);
        menu->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));
        ASSERT_TRUE(menu->startedOk());
        s.station->startBackOffice();
        // Start-up problems are reported through the interface fake and not thrown, so the
        // collected errors are what shows a failed start. They are joined with bars to print as
        // one line.
        ASSERT_TRUE(s.ui.errors.isEmpty()) << qPrintable(s.ui.errors.join(QLatin1Char('|')));
        grid = menu->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        ASSERT_TRUE(grid);
    }

    // Finds a widget by object name and type. The result is null when the name is absent or
    // belongs to another type, so a renamed widget or a changed class makes a test that
    // dereferences it crash; check it first where that is likely.
    template <typename T = QWidget> T* child(const char* name) const
    {
        return menu->findChild<T*>(QString::fromLatin1(name));
    }
    // Clicks five pixels in from the right edge, at half height. The event goes straight to the
    // named widget, so this proves what the widget does with a click and not that a user could
    // reach it; the small-screen test looks that up separately.
    void click(const char* name)
    {
        QWidget* w = child(name);
        // A fatal assertion in a helper ends the helper and not the calling test, which goes on
        // without the click having happened.
        ASSERT_TRUE(w) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 5, w->height() / 2));
    }
    // Builds a list row whose total is rounded to two decimals: 3 units at 1.3333 give 3.9999,
    // stored as 4.00. Several tests rely on this difference to tell a stored total from a
    // recomputed one.
    LocalItem item(const QString& code, double quantity, double price)
    {
        LocalItem i;
        i.CodGrupo = QStringLiteral("TESTES");
        i.CodProduto = code;
        i.Descricao = QStringLiteral("ITEM ") + code;
        i.Unidade = QStringLiteral("UN");
        i.Quantidade = quantity;
        i.ValorUnitItem = price;
        i.ValorTotalItem = Numbers::round(quantity * price, 2);
        return i;
    }

    // Declared before the screen so that it is destroyed after it: the screen is built with
    // references to this station and this interface fake.
    StationFixture s = StationFixture::onSharedDatabases();
    std::unique_ptr<TMenuPrincipalForm1> menu;
    // Owned by the screen; looked up once in the set-up.
    QTableView* grid = nullptr;
};

TEST_F(MenuPrincipalTest, LayoutCaptionsAndSizes)
{
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Menu Principal"));
    // The screen fills the available area, which leaves out task bars and the like, and not the
    // full screen.
    EXPECT_EQ(menu->geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_EQ(child<QLabel>("PanelBlueCaption")->text(), QStringLiteral("   PRÉ-VENDAS"));
    EXPECT_EQ(child("PanelBlue")->height(), 38);
    EXPECT_EQ(child<QLabel>("PanelClose")->text(), QStringLiteral("X"));
    EXPECT_EQ(child<QLabel>("PanelMinimize")->text(), QStringLiteral("_"));
    for (const char* name : { "PanelClose", "PanelSpace", "PanelMinimize" })
        EXPECT_EQ(child(name)->width(), 50) << name;
    // From the right: close, spacer, minimise.
    EXPECT_GT(child("PanelClose")->x(), child("PanelSpace")->x());
    EXPECT_GT(child("PanelSpace")->x(), child("PanelMinimize")->x());
    auto* total = child<QLabel>("Label2");
    EXPECT_EQ(total->text(), QStringLiteral("0,00"));
    EXPECT_EQ(total->font().pixelSize(), 60);
    // Setting the text on the station's labels object must reach the visible label by itself; the
    // test never touches the label directly.
    s.station->labels.setTotal(QStringLiteral("12,34"));
    EXPECT_EQ(total->text(), QStringLiteral("12,34"));
    EXPECT_EQ(child<QLabel>("PanelTotal")->text(), QStringLiteral("Total "));
    EXPECT_EQ(child<QLabel>("Panel14")->text(), QStringLiteral("          Excluir Item"));
    EXPECT_EQ(child<QLabel>("Panel15")->text(), QStringLiteral("          Concluir"));
    EXPECT_EQ(child("Panel15")->size(), QSize(221, 75));
    EXPECT_EQ(child("Panel2")->height(), 125);
    EXPECT_TRUE(child<QLabel>("Label3")->text().isEmpty());
    EXPECT_TRUE(child<QLabel>("Label4")->text().isEmpty());

    // The grid: six columns, and the layout rule of the list area, on a screen as wide as the
    // grid's design (a narrower one fits the grid to it: below).
    menu->resize(1366, 768);
    // Runs the event loop once so that pending layout work from the resize is done before sizes
    // are read.
    QTest::qWait(0);
    const QStringList titles
        = { QStringLiteral("Cód. Produto"), QStringLiteral("Descrição do Produto"), QStringLiteral("UN"),
              QStringLiteral("Qtde"), QStringLiteral("Valor Unit."), QStringLiteral("Valor Venda") };
    // These add up to 1106, which fits inside the grid's 1153 pixels, so no column has to shrink
    // at this window width.
    const int widths[] = { 144, 625, 31, 56, 125, 125 };
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
        EXPECT_EQ(grid->columnWidth(c), widths[c]);
    }
    EXPECT_FALSE(grid->verticalHeader()->isVisible());
    EXPECT_FALSE(grid->showGrid());
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectItems);
    QWidget* area = child("Panel10");
    EXPECT_EQ(grid->width(), 1153);
    EXPECT_EQ(grid->y(), 37);
    // The grid's height is the area's height less 109 pixels, whatever the area's size.
    EXPECT_EQ(grid->height(), area->height() - 62 - 32 - 15);
    // Dividing by ten compares the centres in bands of ten pixels, which forgives rounding. At
    // 1366 the area's middle is 683, so a grid centre from 680 to 689 passes.
    EXPECT_EQ(grid->geometry().center().x() / 10, area->width() / 2 / 10);
    // The area is resized directly, without the window, to show that the rule follows the area's
    // own size changes.
    area->resize(area->width(), area->height() - 100);
    EXPECT_EQ(grid->height(), area->height() - 62 - 32 - 15);
}

TEST_F(MenuPrincipalTest, ThePriceTablePictureStaysOnSmallScreens)
{
    // Screen widths, from narrower than the grid (800 x 600) to wider than it. Where the grid
    // does not fit it takes the list area's width and the description gives up the
    // difference: every column of codes and figures stays whole on the screen.
    QWidget* area = child("Panel10");
    QWidget* image1 = child("Image1");
    // Taken before the first resize, as the size the picture must keep at each width.
    const QSize pictureSize = image1->size();
    s.list().insert(item(QStringLiteral("10007"), 2, 18.9));
    const int designWidths[] = { 144, 625, 31, 56, 125, 125 };
    // The widths lie on both sides of the grid's 1153 pixels, and 1163 is just above it. At 800
    // the five fixed columns take 144 + 31 + 56 + 125 + 125 = 481, which leaves at most 319 for
    // the description instead of 625.
    for (int width : { 800, 1024, 1163, 1366, 1920 }) {
        menu->resize(width, 600);
        QTest::qWait(0);
        ASSERT_EQ(area->width(), width) << width;
        // The picture's position is relative to its parent, so it is mapped to window coordinates
        // before it is compared with the window.
        const QRect picture(image1->mapTo(menu.get(), QPoint(0, 0)), image1->size());
        EXPECT_TRUE(menu->rect().contains(picture)) << width;
        EXPECT_EQ(image1->size(), pictureSize) << width;
        EXPECT_EQ(grid->width(), std::min(1153, width)) << width;
        EXPECT_TRUE(area->rect().contains(grid->geometry())) << width;
        for (int c = 0; c < 6; ++c) {
            if (c != ListaProdutosModel::Descricao) {
                EXPECT_EQ(grid->columnWidth(c), designWidths[c]) << width << " column " << c;
            }
        }
        // The header's length is the sum of the column widths. Keeping it within the viewport
        // means there is nothing to scroll to sideways.
        EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width()) << width;
        // Above the grid's right edge wherever that edge is on the screen.
        const int gridRight = grid->geometry().right();
        EXPECT_EQ(picture.right(), std::min(gridRight, width - 1)) << width;
    }
    // At 800 x 600 the picture opens the price table.
    menu->resize(800, 600);
    bool opened = false;
    // Scheduled before the click because the click does not return while the price table is open.
    // The closure runs inside the table's own event loop, and rejecting the table is what lets the
    // test continue.
    QTimer::singleShot(0, [&] {
        opened = waitUntil([&] { return menu->TabPrecosForm1() != nullptr; });
        if (menu->TabPrecosForm1())
            menu->TabPrecosForm1()->reject();
    });
    // Where a click on the screen lands.
    QWidget* hit
        = menu->childAt(image1->mapTo(menu.get(), QPoint(image1->width() / 2, image1->height() / 2)));
    ASSERT_EQ(hit, image1);
    QTest::mouseClick(hit, Qt::LeftButton, {}, QPoint(image1->width() / 2, image1->height() / 2));
    EXPECT_TRUE(opened);
}

// A total or a printer name wider than the screen (the total of 1e308 units once had 308
// digits) is cut: the window keeps the screen's width, with "Concluir" and "X" on it.
TEST_F(MenuPrincipalTest, TheWindowNeverGrowsPastTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The total and the printer text are both far wider than a screen, so neither label may pass
    // its natural width on to the window.
    s.station->labels.setTotal(QString(308, u'9') + QStringLiteral(",00"));
    s.station->labels.setPrinter(QStringLiteral("Impressora: ") + QString(300, u'P'));
    QTest::qWait(20);
    // A window cannot be smaller than its layout's minimum, so a label that demanded its full text
    // width would show up here even before the geometry changed.
    EXPECT_LE(menu->minimumSizeHint().width(), screen.width());
    EXPECT_EQ(menu->geometry(), screen);
    for (const char* name : { "Panel15", "PanelClose", "Panel14" }) {
        QWidget* w = child(name);
        ASSERT_TRUE(w) << name;
        // Mapped to global coordinates, since the available area is given in those.
        EXPECT_TRUE(screen.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << name;
    }
}

TEST_F(MenuPrincipalTest, PointerFeedback)
{
    // The expected colours of one panel while the pointer is over it and after it has left.
    struct Case {
        const char* name;
        QColor over;
        QColor left;
    };
    const Case cases[] = {
        { "PanelClose", QColor(255, 0, 0), Colors::TitleBar },
        { "PanelMinimize", Colors::Hover, Colors::TitleBar },
        { "Panel15", Colors::Hover, Colors::TitleBar },
        { "Panel14", Colors::Hover, Colors::Body },
        { "PanelTotal", Colors::HoverLight, Colors::Body },
    };
    for (const Case& c : cases) {
        auto* panel = child<HoverPanel>(c.name);
        ASSERT_TRUE(panel) << c.name;
        // The enter and leave events are made by hand and sent synchronously, so the result does
        // not depend on where the real pointer is and can be checked at once.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(panel, &enter);
        EXPECT_EQ(panel->currentColor(), c.over) << c.name;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(panel, &leave);
        EXPECT_EQ(panel->currentColor(), c.left) << c.name;
    }
    for (const char* name : { "Image1", "Image5" }) {
        auto* picture = child<QLabel>(name);
        EXPECT_EQ(picture->margin(), 2) << name;
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(picture, &enter);
        // A margin one pixel smaller gives the picture one more pixel on each side, which makes it
        // look slightly raised under the pointer.
        EXPECT_EQ(picture->margin(), 1) << name;
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(picture, &leave);
        EXPECT_EQ(picture->margin(), 2) << name;
    }
}

TEST_F(MenuPrincipalTest, F10OpensOnePriceTableOverTheDimmingOverlayEvenWhenPressedTwice)
{
    // Starts at a value that cannot be a real count, so a closure that never got as far as
    // counting fails the check for one table.
    int tables = -1;
    TTransparenciaForm1* overlay = nullptr;
    // Runs inside the first table's event loop, while the key press that opened it has not yet
    // returned. A failed assertion in here leaves only the closure.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(waitUntil([&] { return menu->TabPrecosForm1() && menu->TabPrecosForm1()->isVisible(); }));
        // The second press while the first table is open.
        QTest::keyClick(grid, Qt::Key_F10);
        // Gives a second table, if one were opened by a queued event, time to appear before they
        // are counted.
        QTest::qWait(50);
        tables = int(menu->findChildren<TTabPrecosForm1*>().size());
        overlay = menu->findChild<TTransparenciaForm1*>();
        if (overlay) {
            EXPECT_TRUE(overlay->isVisible());
            EXPECT_EQ(overlay->geometry(), menu->geometry());
            // 90 of 255 is about 0.353, so roughly a third of the overlay's colour covers the
            // screen.
            EXPECT_NEAR(overlay->windowOpacity(), 90 / 255.0, 0.01);
            EXPECT_TRUE(overlay->windowFlags().testFlag(Qt::FramelessWindowHint));
        }
        EXPECT_EQ(QApplication::activeModalWidget(), menu->TabPrecosForm1());
        // Escape in a search field closes the table and so ends the nested loop; without it the
        // outer key press would not return.
        QTest::keyClick(menu->TabPrecosForm1()->field(ProductSearch::ByGroup), Qt::Key_Escape);
    });
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F10);
    EXPECT_EQ(tables, 1);
    // Tests only that an overlay was seen. By now the object is gone, as the lookup below
    // confirms, so the pointer must not be followed.
    EXPECT_TRUE(overlay);
    // Once the table has closed, the screen must have forgotten it and destroyed both it and the
    // overlay; otherwise the next opening could find a stale one.
    EXPECT_EQ(menu->TabPrecosForm1(), nullptr);
    EXPECT_TRUE(menu->findChildren<TTabPrecosForm1*>().isEmpty());
    EXPECT_EQ(menu->findChild<TTransparenciaForm1*>(), nullptr);
    // The picture opens it too.
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = waitUntil([&] { return menu->TabPrecosForm1() != nullptr; });
        if (menu->TabPrecosForm1())
            menu->TabPrecosForm1()->reject();
    });
    click("Image1");
    EXPECT_TRUE(opened);
}

TEST_F(MenuPrincipalTest, ItemsEnteredInThePriceTableAppearInTheGridWithTheTotal)
{
    // Enters an item from within the table's loop: search by code, wait for the single match, take
    // it, then close with Escape.
    QTimer::singleShot(0, [&] {
        TTabPrecosForm1* table = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (table = menu->TabPrecosForm1()) != nullptr; }));
        QLineEdit* code = table->field(ProductSearch::ByCode);
        code->setFocus();
        QTest::keyClicks(code, QStringLiteral("60001"));
        // Taking a product needs a row to act on, so the test waits for the search to settle on
        // one result.
        ASSERT_TRUE(waitUntil([&] { return table->products()->rowCount() == 1; }));
        table->DBGrid1DblClick();
        QTest::keyClick(code, Qt::Key_Escape);
    });
    // Returns only after the closure has closed the table, so the list is complete when it is read
    // below.
    menu->Image1Click();
    ASSERT_EQ(menu->listModel()->rowCount(), 1);
    auto cell = [&](int c) { return grid->model()->data(grid->model()->index(0, c)).toString(); };
    EXPECT_EQ(cell(0), QStringLiteral("60001"));
    EXPECT_EQ(cell(1), QStringLiteral("CIMENTO PORTLAND CP II-E-32 SACO 50KG"));
    EXPECT_EQ(cell(2), QStringLiteral("UN"));
    EXPECT_EQ(cell(3), QStringLiteral("1"));
    // Grid cells drop trailing zeros ("36,9"), while the total label keeps two decimals ("36,90").
    EXPECT_EQ(cell(4), QStringLiteral("36,9"));
    EXPECT_EQ(cell(5), QStringLiteral("36,9"));
    EXPECT_EQ(child<QLabel>("Label2")->text(), QStringLiteral("36,90"));
}

TEST_F(MenuPrincipalTest, ExcluirItem)
{
    const QString more = ItemRemoval::moreThanListedText();
    const QString notPositive = ItemRemoval::notPositiveText();
    // One removal: the row's quantity, the queued answers, how many questions may be asked, and
    // what must be left.
    struct Case {
        const char* name;
        double quantity; // of the selected (second) row; 0: the list is empty
        std::vector<bool> confirm;
        // A null string stands for a cancelled prompt, as opposed to text typed into it.
        std::vector<QString> answers;
        int confirmations;
        int prompts;
        double left; // quantity left on the row; -1: the row is gone
        QString message;
    };
    // Quantities of one or less are removed after the confirmation, without a prompt. Above one
    // the prompt decides: "1,5" of 3 leaves 1.5, and 3 of 3 removes the row. A cancelled prompt or
    // letters count as one unit, so 3 becomes 2. Zero, negative and too large answers leave the
    // row at 3 and give a message.
    const std::vector<Case> cases = {
        { "empty list", 0, {}, {}, 0, 0, -1, {} },
        { "cancelled", 3, { false }, {}, 1, 0, 3, {} },
        { "return 1 of 3", 3, { true }, { QStringLiteral("1") }, 1, 1, 2, {} },
        { "return 1,5 of 3", 3, { true }, { QStringLiteral("1,5") }, 1, 1, 1.5, {} },
        { "return 3 of 3", 3, { true }, { QStringLiteral("3") }, 1, 1, -1, {} },
        { "prompt cancelled", 3, { true }, { QString() }, 1, 1, 2, {} },
        { "letters", 3, { true }, { QStringLiteral("abc") }, 1, 1, 2, {} },
        { "quantity 1", 1, { true }, {}, 1, 0, -1, {} },
        { "quantity 0.5", 0.5, { true }, {}, 1, 0, -1, {} },
        { "more than listed", 3, { true }, { QStringLiteral("5") }, 1, 1, 3, more },
        { "zero", 3, { true }, { QStringLiteral("0") }, 1, 1, 3, notPositive },
        { "negative", 3, { true }, { QStringLiteral("-1") }, 1, 1, 3, notPositive },
        // 0,7 + 0,6 is held a hair below the "1,3" the list shows.
        { "all of a sum of fractions", 0.7 + 0.6, { true }, { QStringLiteral("1,3") }, 1, 1, -1, {} },
        { "part of a sum of fractions", 0.7 + 0.6, { true }, { QStringLiteral("0,3") }, 1, 1, 1, {} },
        { "a hair more than shown", 0.7 + 0.6, { true }, { QStringLiteral("1,31") }, 1, 1, 0.7 + 0.6, more },
    };
    // All cases share one screen, so the list, the total and the recorded questions are reset at
    // the top of each round.
    for (const Case& c : cases) {
        s.list().deleteAll();
        // A total that no case could produce, so the final check shows whether the label was
        // rewritten or left alone.
        s.station->labels.setTotal(QStringLiteral("9,99"));
        qint64 target = -1;
        if (c.quantity > 0) {
            // A first row that is not selected, to catch a removal that hits the wrong one.
            s.list().insert(item(QStringLiteral("90002"), 2, 10));
            target = s.list().insert(item(QStringLiteral("90001"), c.quantity, 1.3333));
            // Selects the second row; the removal acts on the grid's current row.
            grid->setCurrentIndex(grid->model()->index(1, 1));
        }
        s.ui.confirmations.clear();
        s.ui.prompts.clear();
        s.ui.messages.clear();
        s.ui.confirmAnswers.assign(c.confirm.begin(), c.confirm.end());
        s.ui.promptAnswers.assign(c.answers.begin(), c.answers.end());
        // Read before the click so that a refused removal can be compared with the original total.
        // For the empty list the key is -1 and there is no row to find.
        const auto before = s.list().row(target);
        click("Panel14");
        EXPECT_EQ(s.ui.confirmations.size(), c.confirmations) << c.name;
        if (c.confirmations) {
            EXPECT_EQ(s.ui.confirmations.front(), ItemRemoval::confirmationText()) << c.name;
        }
        EXPECT_EQ(s.ui.prompts.size(), c.prompts) << c.name;
        if (c.prompts) {
            // The fake records a prompt as its title and its label with a bar between them.
            EXPECT_EQ(s.ui.prompts.front(), QStringLiteral("Qtde a Devolver|Qtde: ")) << c.name;
        }
        EXPECT_EQ(s.ui.messages, c.message.isEmpty() ? QStringList() : QStringList { c.message }) << c.name;
        const auto after = s.list().row(target);
        if (c.left < 0) {
            EXPECT_FALSE(after) << c.name;
        } else {
            ASSERT_TRUE(after) << c.name;
            EXPECT_DOUBLE_EQ(after->Quantidade, c.left) << c.name;
            if (c.left == c.quantity) {
                EXPECT_DOUBLE_EQ(after->ValorTotalItem, before->ValorTotalItem) << c.name; // unchanged
            } else {
                // Returning 1 of 3 leaves 2 × 1.3333 = 2.6666, where rounding would have given
                // 2.67.
                EXPECT_DOUBLE_EQ(after->ValorTotalItem, 1.3333 * c.left) << c.name; // not rounded
            }
        }
        // A removed row has -1 left, which differs from the quantity and so counts as a change.
        // The second condition leaves out the empty list, where -1 also differs from 0 but nothing
        // happened.
        const bool changed = c.left != c.quantity && c.quantity > 0;
        EXPECT_EQ(child<QLabel>("Label2")->text(),
            changed ? Numbers::format2(s.list().sumTotal()) : QStringLiteral("9,99"))
            << c.name;
        if (c.quantity > 0) {
            EXPECT_EQ(s.list().count(), c.left < 0 ? 1 : 2) << c.name; // the other row stays
        }
    }
    // Removing the last row shows "0,00".
    s.list().deleteAll();
    s.list().insert(item(QStringLiteral("90001"), 1, 1.3333));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    s.ui.confirmAnswers = { true };
    click("Panel14");
    EXPECT_EQ(s.list().count(), 0);
    EXPECT_EQ(child<QLabel>("Label2")->text(), QStringLiteral("0,00"));
    // Its picture does nothing.
    s.list().insert(item(QStringLiteral("90001"), 1, 1.3333));
    s.ui.confirmations.clear();
    // An OK is queued, so if the picture did start a removal the row would really disappear and
    // the count below would show it.
    s.ui.confirmAnswers = { true };
    click("Image3");
    EXPECT_TRUE(s.ui.confirmations.isEmpty());
    EXPECT_EQ(s.list().count(), 1);
}

TEST_F(MenuPrincipalTest, EditedUnitPriceCountsOnlyAfterTotal)
{
    s.list().insert(item(QStringLiteral("90001"), 3, 1.3333)); // 1.33 would be the table's rounding
    s.station->labels.setTotal(QStringLiteral("4,00"));
    // Enters the same price again through the editor, to show that all four decimals survive the
    // edit.
    editCell(grid, 0, ListaProdutosModel::ValorUnitItem, QStringLiteral("1,3333"));
    LocalItem row = s.list().all().front();
    EXPECT_DOUBLE_EQ(row.ValorUnitItem, 1.3333);
    EXPECT_DOUBLE_EQ(row.ValorTotalItem, 4.00); // unchanged until "Total"
    // Planted so that the recomputation has a tax value to clear; the row started without one.
    row.ValorICMS = 7;
    s.list().update(row);
    // Changed from the right answer, so that "4,00" below can come only from the click.
    s.station->labels.setTotal(QStringLiteral("1,00"));
    click("PanelTotal");
    row = s.list().all().front();
    // The recomputed row total is 3 × 1.3333 = 3.9999, unrounded. The label rounds it to "4,00",
    // while the grid shows "3,9999".
    EXPECT_DOUBLE_EQ(row.ValorTotalItem, 3.9999);
    EXPECT_DOUBLE_EQ(row.ValorICMS, 0);
    EXPECT_EQ(child<QLabel>("Label2")->text(), QStringLiteral("4,00"));
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 5)).toString(), QStringLiteral("3,9999"));
    // The picture recomputes too; an empty list leaves the label.
    s.list().deleteAll();
    click("Image2");
    EXPECT_EQ(child<QLabel>("Label2")->text(), QStringLiteral("4,00"));
}

TEST_F(MenuPrincipalTest, PriceStillBeingTypedCountsWhenAButtonIsClicked)
{
    int concluded = 0;
    double priceAtConcluir = 0;
    // Reads the price inside the hook, which proves that the open editor was committed before the
    // conclusion began and not merely by the time the click returned.
    menu->onConcluir = [&] {
        ++concluded;
        priceAtConcluir = s.list().all().front().ValorUnitItem;
    };
    // "Excluir Item" is answered Cancel: the row stays, and shows the price typed.
    for (const char* button : { "PanelTotal", "Panel14", "Panel15" }) {
        // Each button gets a fresh row at 1.00, so a price of 7.25 must have been committed by
        // that button's own click.
        s.list().deleteAll();
        s.list().insert(item(QStringLiteral("90001"), 2, 1.00));
        const QModelIndex index = grid->model()->index(0, ListaProdutosModel::ValorUnitItem);
        grid->setFocus();
        grid->setCurrentIndex(index);
        grid->edit(index);
        // Opening the editor moves the focus to it, so the focus widget is the way to reach it;
        // the grid has no accessor for it.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor) << button;
        editor->selectAll();
        typeText(editor, QStringLiteral("7,25"));
        click(button); // no Enter, no focus change
        EXPECT_DOUBLE_EQ(s.list().all().front().ValorUnitItem, 7.25) << button;
    }
    // Of the three buttons, only "Concluir" may call the hook.
    EXPECT_EQ(concluded, 1);
    EXPECT_DOUBLE_EQ(priceAtConcluir, 7.25);
    // "Total" computed 2 × 7.25 = 14.50, and the label still shows it after the other two buttons.
    EXPECT_EQ(child<QLabel>("Label2")->text(), QStringLiteral("14,50"));
}

TEST_F(MenuPrincipalTest, UnitPriceThatIsNotANumberIsRefusedWithAMessage)
{
    s.list().insert(item(QStringLiteral("90001"), 2, 1.50));
    // Letters reach the editor in upper case.
    for (const char* typed : { "7.2x", "abc", "1.234,5" }) {
        s.ui.messages.clear();
        editCell(grid, 0, ListaProdutosModel::ValorUnitItem, QString::fromLatin1(typed));
        // Leaves time for a message that is shown after the editor has closed.
        QTest::qWait(20);
        // Compares the whole list, so one refusal must give exactly one message. It quotes the
        // text as the editor held it, so "7.2x" appears as "7.2X".
        EXPECT_EQ(s.ui.messages,
            QStringList { ListaProdutosDelegate::unitPriceRefusedText(QString::fromLatin1(typed).toUpper()) })
            << typed;
        EXPECT_DOUBLE_EQ(s.list().all().front().ValorUnitItem, 1.50) << typed;
    }
    // The message function quotes its argument unchanged; the upper case above comes from the
    // editor.
    EXPECT_EQ(ListaProdutosDelegate::unitPriceRefusedText(QStringLiteral("abc")),
        QStringLiteral("O valor unitário \"abc\" não é um número. Digite-o como 12,50."));
}

// The description goes to the back office at the conclusion: what it cannot hold is refused
// here, where the salesperson can still change it.
TEST_F(MenuPrincipalTest, DescriptionTakesWhatTheBackOfficeHolds)
{
    s.list().insert(item(QStringLiteral("90001"), 1, 2));
    const QString before = s.list().all().front().Descricao;
    QString shown;
    // Replaces the cell's text in a single insertion, as a paste does, and commits it with Return.
    // The editor's text is saved first, because the editor closes on the commit.
    auto paste = [&](const QString& text) {
        const QModelIndex index = grid->model()->index(0, ListaProdutosModel::Descricao);
        grid->setFocus();
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        editor->selectAll();
        editor->insert(text);
        shown = editor->text();
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(20);
    };
    paste(QStringLiteral("BOLO 🎂 中文"));
    EXPECT_EQ(s.ui.messages,
        QStringList {
            StorableText::refusal(QStringLiteral("Descrição do Produto"), QStringLiteral("BOLO 🎂 中文")) });
    // A refused text leaves the stored description as it was, with no part of the new text in it.
    EXPECT_EQ(s.list().all().front().Descricao, before);
    s.ui.messages.clear();
    // Too long is handled differently from unstorable: the editor cuts 500 letters to 54 as they
    // go in, so nothing is left to refuse and no message appears.
    paste(QString(500, u'A'));
    // What the editor shows is what is stored: the local column's 54.
    EXPECT_EQ(shown, QString(54, u'A'));
    EXPECT_EQ(s.list().all().front().Descricao, shown);
    EXPECT_TRUE(s.ui.messages.isEmpty());
}

TEST_F(MenuPrincipalTest, DescriptionTypedIntoTheGridIsStoredInUpperCase)
{
    s.list().insert(item(QStringLiteral("90001"), 1, 2));
    // Covers the accented letters, which a conversion limited to plain ASCII would leave in lower
    // case.
    editCell(grid, 0, ListaProdutosModel::Descricao, QStringLiteral("cação é ótimo"));
    EXPECT_EQ(s.list().all().front().Descricao, QStringLiteral("CAÇÃO É ÓTIMO"));
    // Typing into a cell starts the editor with that letter, upper-cased too.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, ListaProdutosModel::Descricao));
    // Sent to the grid and not to an editor: this first key has to open the editor and also land
    // in it.
    typeText(grid, QStringLiteral("ç"));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    typeText(editor, QStringLiteral("ão"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    // Checks just the ending, so the test does not depend on whether typing replaces the old text
    // or adds to it.
    EXPECT_TRUE(s.list().all().front().Descricao.endsWith(QStringLiteral("ÇÃO")))
        << qPrintable(s.list().all().front().Descricao);
    // An accent composed with a dead key arrives as an input-method commit.
    grid->setCurrentIndex(grid->model()->index(0, ListaProdutosModel::Descricao));
    grid->edit(grid->currentIndex());
    editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->clear();
    // Goes through a composition with "~" first and the finished letter after it. Such text does
    // not arrive as an ordinary key press, so upper-casing done only for key presses would miss
    // it.
    composeText(editor, QStringLiteral("~"), QStringLiteral("ã"));
    EXPECT_EQ(editor->text(), QStringLiteral("Ã"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(20);
    EXPECT_EQ(s.list().all().front().Descricao, QStringLiteral("Ã"));
    // Other columns are not editable.
    for (int c : { 0, 2, 3, 5 })
        EXPECT_FALSE(grid->model()->flags(grid->model()->index(0, c)) & Qt::ItemIsEditable) << c;
}

TEST_F(MenuPrincipalTest, KeyboardRowInsertionAndDeletion)
{
    s.list().insert(item(QStringLiteral("90001"), 1, 2));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // Arrow down past the last row starts a new row; going back up drops it.
    QTest::keyClick(grid, Qt::Key_Down);
    // The new row exists in the grid's model alone; the store still has one item until something
    // is entered.
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(s.list().count(), 1);
    QTest::keyClick(grid, Qt::Key_Up);
    // Polled, since the unused row need not be gone by the time the key press returns.
    EXPECT_TRUE(waitUntil([&] { return grid->model()->rowCount() == 1; }));
    // Insert starts one; typing a description stores it, without codes.
    QTest::keyClick(grid, Qt::Key_Insert);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    editCell(grid, 1, ListaProdutosModel::Descricao, QStringLiteral("avulso"));
    ASSERT_EQ(s.list().count(), 2);
    // The new item is the last one in the list.
    const LocalItem added = s.list().all().back();
    EXPECT_EQ(added.Descricao, QStringLiteral("AVULSO"));
    // The codes must be null and not just empty, which marks an item that was typed in and not
    // taken from the product table.
    EXPECT_TRUE(added.CodGrupo.isNull());
    EXPECT_TRUE(added.CodProduto.isNull());
    EXPECT_EQ(grid->model()->rowCount(), 2);
    // Ctrl+Delete asks the grid's question; Cancel keeps the row, OK deletes it.
    grid->setFocus();
    // Selects the added row, so that the original one must survive the deletion.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // Used in order: the first Ctrl+Delete is cancelled and the second is confirmed.
    s.ui.confirmAnswers = { false, true };
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(s.list().count(), 2);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(s.list().count(), 1);
    EXPECT_EQ(s.ui.confirmations,
        (QStringList { QStringLiteral("Delete record?"), QStringLiteral("Delete record?") }));
    EXPECT_EQ(s.list().all().front().CodProduto, QStringLiteral("90001"));
}

TEST_F(MenuPrincipalTest, SystemCloseEmptiesTheListWhileTheClosePanelDoesNot)
{
    s.list().insert(item(QStringLiteral("90001"), 1, 2));
    s.list().insert(item(QStringLiteral("90002"), 1, 2));
    int terminated = 0;
    // Replaces the real way out, so the click is counted and the test process keeps running.
    menu->terminateApplication = [&] { ++terminated; };
    click("PanelClose"); // ends the application; the list stays for the next start to empty
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(s.list().count(), 2);
    // The window's own close path, unlike the panel, empties the list and closes the product query
    // and the list model.
    menu->close();
    EXPECT_EQ(s.list().count(), 0);
    EXPECT_FALSE(s.station->MD->ZQyCadProdutos.isOpen());
    EXPECT_FALSE(menu->listModel()->isOpen());
}

TEST_F(MenuPrincipalTest, ConcluirAndOptionsCallTheirHooks)
{
    click("Panel15");
    // With no hook set, "Concluir" shows a placeholder message instead.
    EXPECT_EQ(s.ui.messages, QStringList { TMenuPrincipalForm1::concluirPlaceholderText() });
    int concluded = 0, options = 0;
    menu->onConcluir = [&] { ++concluded; };
    menu->onOpcoes = [&] { ++options; };
    click("Panel15");
    // Clicked between the two working buttons; the counts of one below show that it triggered
    // neither hook.
    click("Image4"); // the picture has no click action
    click("Image5");
    EXPECT_EQ(concluded, 1);
    EXPECT_EQ(options, 1);
}

TEST_F(MenuPrincipalTest, PrinterChoiceOnceAfterStartUp)
{
    struct Case {
        const char* name;
        // Has three states: no value for a cancelled dialog, an empty name for one confirmed
        // without a printer, and a name for a real choice.
        std::optional<QString> chosen;
        bool comumLate; // the timer fires before the shared services exist
    };
    const Case cases[] = {
        { "confirmed", QStringLiteral("EPSON_LX300_TESTE"), false },
        { "cancelled", std::nullopt, false },
        // Confirmed with no printer to confirm (none installed): said, not silently ignored.
        { "confirmed without a printer", QString(), false },
        { "module made after the timer", QStringLiteral("EPSON_LX300_TESTE"), true },
    };
    for (const Case& c : cases) {
        // Each case needs its own station and screen, because the printer question belongs to
        // start-up and is asked once per screen.
        StationFixture st = StationFixture::onSharedDatabases();
        TMenuPrincipalForm1 screen(*st.station, st.ui);
        screen.show();
        ModuloDados_Comum comum;
        int asked = 0;
        // Stands in for the printer dialog: it counts the question and returns the case's answer
        // at once, with no window.
        comum.PrintDialog1 = [&](QWidget*) {
            ++asked;
            return c.chosen;
        };
        // Long enough for the start-up timer to fire with no services set. The question must then
        // come when they are supplied, not get lost.
        if (c.comumLate)
            QTest::qWait(1800);
        screen.setComum(&comum);
        EXPECT_TRUE(waitUntil([&] { return asked == 1; }, 5000)) << c.name;
        // The counter goes up before the answer is returned, so the screen gets time to apply it.
        // A repeated question would also show up in this pause.
        QTest::qWait(50);
        const QString label = screen.findChild<QLabel*>(QStringLiteral("Label4"))->text();
        const QString chosen = c.chosen.value_or(QString());
        // Cancelled and confirmed-without-printer end the same way, with no label and no printer;
        // the message check below is what tells them apart.
        if (chosen.isEmpty()) {
            EXPECT_TRUE(label.isEmpty()) << c.name;
            EXPECT_TRUE(st.station->session.PrinterName.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(label, QStringLiteral("Impressora: ") + chosen) << c.name;
            EXPECT_EQ(st.station->labels.printer(), label) << c.name;
            EXPECT_EQ(st.station->session.PrinterName, chosen) << c.name;
            // The name must reach the label, the session and the shared print service alike, or
            // the screen could show one printer while another is used.
            EXPECT_EQ(comum.services.Printer.printerName(), chosen) << c.name;
        }
        EXPECT_EQ(st.ui.messages,
            c.chosen && c.chosen->isEmpty() ? QStringList { ModuloDados_Comum::noPrinterChosenText() }
                                            : QStringList())
            << c.name;
        EXPECT_EQ(asked, 1) << c.name;
    }
}

TEST_F(MenuPrincipalTest, StartUpPrinterChoiceShowsQtsPrinterDialog)
{
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows shows its own printer dialog, in the system's language: no Qt widget to read "
                    "(the sale under Wine goes through it)";
#endif
    // The dialog function is left at its default here, so the real dialog opens.
    ModuloDados_Comum comum;
    QString seenName;
    QStringList offered;
    // The dialog runs its own loop: a timer looks for it and cancels it.
    QTimer watcher;
    // Fires repeatedly because the dialog appears at some later moment, and keeps firing inside
    // the dialog's own loop, where the test body cannot run.
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintDialog*>(w); d && d->isVisible()) {
                seenName = d->objectName();
                // Qt's own dialog gives its printer list this object name.
                if (auto* printers = d->findChild<QComboBox*>(QStringLiteral("printers")))
                    for (int i = 0; i < printers->count(); ++i)
                        offered << printers->itemText(i);
                // Ends the dialog's loop; without it the wait below would not get control back.
                d->reject();
            }
    });
    watcher.start();
    menu->setComum(&comum);
    const bool seen = waitUntil([&] { return !seenName.isEmpty(); }, 8000);
    // When no dialog was seen, lists the visible windows, so the log shows what was on screen
    // instead.
    if (!seen)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                ADD_FAILURE() << w->metaObject()->className() << " " << qPrintable(w->objectName());
    ASSERT_TRUE(seen);
    QTest::qWait(50);
    EXPECT_EQ(seenName, QStringLiteral("PrintDialog1"));
    // Qt's "Imprimir para arquivo (PDF)" would be confirmed as no printer at all.
    EXPECT_FALSE(offered.join(QLatin1Char('|')).contains(QStringLiteral("PDF")))
        << qPrintable(offered.join('|'));
    // Cancelling the dialog leaves no printer on the label or in the session.
    EXPECT_TRUE(child<QLabel>("Label4")->text().isEmpty());
    EXPECT_TRUE(s.station->session.PrinterName.isEmpty());
}

// "Login de Usuário" opens the login without waiting for it: the main screen stays usable
// while it is open, and the login still cannot be left without a valid user.
TEST_F(MenuPrincipalTest, LoginFromTheOptionsMenuLeavesTheMainScreenUsable)
{
    OptionsServices services;
    // The login gets the main screen as its parent and not the options menu, which is gone before
    // the login is used.
    services.showLogin = [this] { TUsuarioForm1::openWithoutWaiting(*s.station, s.ui, menu.get()); };
    {
        // The inner block destroys the options menu at its end, which shows that the open login
        // does not depend on it.
        TMenuOpcoesForm1 options(*s.station, services, menu.get());
        options.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
        // Selects the login entry; the button then carries out the selected option and closes the
        // menu.
        options.RadioButton(1)->setChecked(true);
        QTest::mouseClick(options.BitBtn1(), Qt::LeftButton);
        EXPECT_FALSE(options.isVisible());
    }
    // A guarded pointer, which turns null when the login is destroyed; the end of the test relies
    // on that.
    QPointer<TUsuarioForm1> login = TUsuarioForm1::instance();
    ASSERT_TRUE(login);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(login.data()));
    EXPECT_FALSE(login->isModal());
    // Checks the whole application and not just the login: no other dialog may be blocking the
    // main screen either.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(s.station->session.SellerName.isEmpty());

    // The main screen takes input: "Excluir Item" asks its question.
    s.list().insert(item(QStringLiteral("90001"), 1, 2));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    s.ui.confirmAnswers = { false };
    click("Panel14");
    EXPECT_EQ(s.ui.confirmations.size(), 1);
    // A second "Login de Usuário" brings the open login forward instead of a second one.
    EXPECT_EQ(TUsuarioForm1::openWithoutWaiting(*s.station, s.ui, menu.get()), login.data());

    // "X" without a login is refused; a valid login closes it and sets the seller.
    QTest::mouseClick(login->closePanel(), Qt::LeftButton);
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(s.ui.messages.contains(QStringLiteral("Não foi definido um usuário válido!")));
    login->Edit1->setText(QStringLiteral("JOAO"));
    login->Edit2->setText(QStringLiteral("1234"));
    QTest::mouseClick(login->BitBtn1, Qt::LeftButton);
    // Polls until the login has been destroyed, which may happen only after the click has returned
    // to the event loop.
    QTRY_VERIFY(login.isNull());
    EXPECT_EQ(s.station->session.SellerName, QStringLiteral("JOAO"));
}

}
