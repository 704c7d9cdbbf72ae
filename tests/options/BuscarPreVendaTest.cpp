/*
 * Tests the window that lists a seller's pre-sales of the day, with a second grid showing the
 * items of the selected one. Showing the window triggers the login, which decides what is listed;
 * the selection then decides what is printed or turned back into a sale list. The base fixture
 * supplies the station, the clock, the login name and the record of printed slips, which the tests
 * set or read around each click.
 */
#include "PreSaleDayTest.h"

#include "options/ui/BuscarPreVenda.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class BuscarPreVendaTest : public PreSaleDayTest {
protected:
    using PreSaleDayTest::column;
    // Reads a column straight from a view. Declaring it hides the base class's overloads of the
    // same name, so the using line above brings them back.
    static QStringList column(QTableView* grid, int c) { return column(*grid->model(), c); }
};

TEST_F(BuscarPreVendaTest, ListsTodaysPreSalesOfTheSellerInTimeOrderWithTheirItems)
{
    TBuscarPreVendaForm1 form(*f->station, services);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Buscar Pré-Venda"));
    EXPECT_EQ(form.size(), QSize(1180, 675));
    // Building the form asks for no login; only showing it does, and possibly a little later,
    // hence the retrying comparison.
    EXPECT_EQ(f->ui.logins, 0);
    form.show();
    QTRY_COMPARE(f->ui.logins, 1);
    auto* grid1 = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    auto* grid2 = form.findChild<QTableView*>(QStringLiteral("DBGrid2"));
    ASSERT_TRUE(grid1 && grid2);
    QTRY_COMPARE(grid1->model()->rowCount(), 2);
    EXPECT_EQ(column(grid1, 0), (QStringList { QString::number(early), QString::number(late) }));
    EXPECT_EQ(column(grid1, 2), (QStringList { QStringLiteral("09:00:00"), QStringLiteral("11:00:00") }));
    EXPECT_EQ(grid1->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nº Pré-Venda"));
    EXPECT_EQ(grid2->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Qtde"));
    // The first pre-sale is selected and its items shown; the items follow the selection.
    EXPECT_EQ(column(grid2, 0), QStringList { QStringLiteral("60016") });
    // Also makes the later pre-sale the target of both buttons below.
    grid1->setCurrentIndex(grid1->model()->index(1, 0));
    EXPECT_EQ(column(grid2, 0), (QStringList { QStringLiteral("60001"), QStringLiteral("60016") }));
    EXPECT_EQ(column(grid2, 1).first(), QStringLiteral("CIMENTO PORTLAND CP II-E-32 SACO 50KG"));
    // Single-precision columns show the seven digits they carry, not 36,900001525878906.
    EXPECT_EQ(column(grid1, 4), (QStringList { QStringLiteral("13,8"), QStringLiteral("50,7") }));
    EXPECT_EQ(column(grid2, 8), (QStringList { QStringLiteral("36,9"), QStringLiteral("6,9") }));
    EXPECT_EQ(column(grid2, 9), (QStringList { QStringLiteral("36,9"), QStringLiteral("13,8") }));

    // "Imprimir": the slip of the selected pre-sale.
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
    EXPECT_EQ(printed, QStringList { QStringLiteral("VDC Nº: %1").arg(late) });

    // "Refazer Pré-Venda", cancelled then confirmed.
    auto* redo = form.findChild<QPushButton*>(QStringLiteral("SpeedButton2"));
    // Refusing must leave both the window and the stored pre-sale as they were.
    f->ui.confirmAnswers = { false };
    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), late), 1);
    f->ui.confirmAnswers = { true };
    QTest::mouseClick(redo, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    // A confirmed redo moves the pre-sale: its record goes and its two items land in the sale
    // list.
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), late), 0);
    EXPECT_EQ(f->list().count(), 2);
    // The redo brings the float columns into the list at that precision too.
    const auto copied = f->list().all();
    ASSERT_EQ(copied.size(), 2u);
    // Compared exactly on purpose: a float merely widened to double would be 36.900001525878906
    // and fail.
    EXPECT_EQ(copied[0].ValorUnitItem, 36.9);
    EXPECT_EQ(copied[1].ValorTotalItem, 13.8);
    EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
}

TEST_F(BuscarPreVendaTest, WithoutLoginOrWithoutPreSalesTheGridsStayEmpty)
{
    // The empty name stands for a login that was not completed; MARIA logs in but has nothing to
    // list on that day.
    for (const QString& who : { QString(), QStringLiteral("MARIA") }) {
        // A day later than the fixture's pre-sales, so none of them counts as today's.
        clock.setNow(QDateTime(today.addDays(1), QTime(8, 0)));
        loginAs = who;
        // The counter runs on across both passes, so each compares with its own starting value.
        const int logins = f->ui.logins;
        TBuscarPreVendaForm1 form(*f->station, services);
        form.show();
        QTRY_COMPARE(f->ui.logins, logins + 1);
        EXPECT_EQ(form.findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount(), 0);
        EXPECT_EQ(form.findChild<QTableView*>(QStringLiteral("DBGrid2"))->model()->rowCount(), 0);
        // A "yes" is ready, so a redo that wrongly went ahead would not be stopped by the
        // question. With nothing selected, neither button may ask or print.
        f->ui.confirmAnswers = { true };
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("SpeedButton2")), Qt::LeftButton);
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("SpeedButton1")), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(f->ui.confirmations.isEmpty());
        EXPECT_TRUE(printed.isEmpty());
    }
}

}
