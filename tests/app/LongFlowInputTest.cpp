// What the salesperson does while a long flow runs: keys, shortcuts and clicks on the screen
// that started it are dropped, the flow's own boxes still work, and the progress banner
// never covers a box.
#include "ModalDialog.h"
#include "StationFixture.h"

#include "app/MenuPrincipal.h"
#include "app/WidgetInteraction.h"
#include "conclusion/ui/ConclusionInputBlocker.h"
#include "data/FbConnection.h"
#include "entry/ui/TabPrecos.h"
#include "station/Station.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class LongFlowConclusionTest : public StationTest { };

TEST_F(LongFlowConclusionTest, KeysShortcutsAndClicksDuringAConclusionChangeNothing)
{
    TMenuPrincipalForm1 menu(*f->station, f->ui);
    menu.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    f->station->labels.setPrinter(QStringLiteral("Impressora: SLIP_TEST"));
    ConclusionInputBlocker blocker(&menu);
    f->conclusao().onRunningChanged = [&](bool running) { blocker.setBlocking(running); };
    int concluirClicks = 0;
    menu.onConcluir = [&] { ++concluirClicks; };

    f->add("TINTAS", "40001", 2);
    f->add("ELETRICA", "20005", 1.5);
    f->add("CONSTRUCAO", "60002", 3);
    auto* grid = menu.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_TRUE(grid);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));

    // Every time the conclusion lets events through, the salesperson presses F10 (the price
    // table), Delete, Insert and arrows on the grid, and clicks "Excluir Item" and "Concluir".
    bool priceTableOpened = false;
    int turns = 0;
    f->ui.onProcessEvents = [&] {
        ++turns;
        QTimer::singleShot(200, &menu, [&] {
            if (auto* table = menu.TabPrecosForm1()) {
                priceTableOpened = true;
                table->reject();
            }
        });
        QTest::keyClick(grid, Qt::Key_F10);
        QTest::keyClick(&menu, Qt::Key_F10);
        QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(grid, Qt::Key_Insert);
        QTest::keyClick(grid, Qt::Key_Down);
        for (const char* name : { "Panel14", "Panel15" })
            if (auto* w = menu.findChild<QWidget*>(QString::fromLatin1(name)))
                QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 5, w->height() / 2));
        QApplication::processEvents();
    };
    f->conclude(PD);
    f->ui.onProcessEvents = nullptr;

    EXPECT_GT(turns, 3);
    EXPECT_FALSE(priceTableOpened);
    EXPECT_EQ(menu.TabPrecosForm1(), nullptr);
    EXPECT_EQ(concluirClicks, 0);
    EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    ASSERT_EQ(f->slips.size(), 1u);
    // What the list held, all of it, is what was recorded.
    const FbResult items = db->admin().query(
        QStringLiteral("SELECT CodProduto, Quantidade FROM PreVendasItens WHERE NumeroVenda = :Par0 ORDER BY "
                       "NumeroLanc"),
        { f->session().NextPreSaleNumber });
    ASSERT_EQ(items.rows.size(), 3u);
    EXPECT_EQ(items.rows[0][0].toString().trimmed(), QStringLiteral("40001"));
    EXPECT_EQ(items.rows[1][0].toString().trimmed(), QStringLiteral("20005"));
    EXPECT_DOUBLE_EQ(items.rows[1][1].toDouble(), 1.5);
    EXPECT_EQ(items.rows[2][0].toString().trimmed(), QStringLiteral("60002"));
    EXPECT_EQ(f->listCount(), 0);

    // Once it has ended the screen answers again.
    EXPECT_FALSE(blocker.blocking());
    for (const char* name : { "Panel15" })
        if (auto* w = menu.findChild<QWidget*>(QString::fromLatin1(name)))
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 5, w->height() / 2));
    EXPECT_EQ(concluirClicks, 1);
}

TEST(LongFlowInputTest, BlockedWindowDropsInputButTheFlowsOwnBoxesWork)
{
    // The screen a rescue or a redo starts from: a button, a shortcut, a grid.
    QDialog screen;
    auto* button = new QPushButton(QStringLiteral("Refazer Pré-Venda"), &screen);
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F5), &screen);
    int clicks = 0;
    int shortcuts = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    button->setFocus();

    {
        ConclusionInputBlocker blocker(&screen);
        blocker.setBlocking(true);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        QTest::keyClick(button, Qt::Key_F5);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(shortcuts, 0);
        // A box the flow shows meanwhile is a window of its own and takes its answer.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmação"),
            QStringLiteral("Confirma a Operação?"), QMessageBox::Ok | QMessageBox::Cancel, &screen);
        QTimer::singleShot(0, [&] { QTest::mouseClick(box.button(QMessageBox::Ok), Qt::LeftButton); });
        EXPECT_EQ(box.exec(), QMessageBox::Ok);
    } // the blocker ends with its scope
    screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_F5);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shortcuts, 1);
}

TEST(LongFlowInputTest, ProgressBannerIsHiddenBeforeEveryBox)
{
    QWidget parent;
    WidgetInteraction ui(&parent);
    std::vector<std::pair<int, int>> shown;
    ui.progressDisplay = [&](int k, int n) { shown.push_back({ k, n }); };
    // Each kind of box, answered as soon as it is up.
    const std::vector<std::pair<const char*, std::function<void()>>> boxes = {
        { "message", [&] { ui.message(QStringLiteral("Não existe quantidade suficiente em estoque")); } },
        { "error", [&] { ui.error(QStringLiteral("falha")); } },
        { "confirm", [&] { ui.confirm(QStringLiteral("Confirma a Operação?")); } },
        { "prompt", [&] { ui.prompt(QStringLiteral("Nova CFOP"), QStringLiteral("CFOP: ")); } },
    };
    for (const auto& [name, show] : boxes) {
        ui.progress(2, 5);
        std::pair<int, int> whileUp { -1, -1 };
        whenModalShown([&] {
            whileUp = shown.back();
            QApplication::activeModalWidget()->close();
        });
        show();
        EXPECT_EQ(whileUp, std::make_pair(0, 0)) << name;
    }
}

}
