/*
 * Drives a PreSaleSearch over the station's back-office database and checks its pre-sale grid, the
 * item grid that follows the selection, and the print and redo actions that work on the selected
 * row. The tests call loginAndList before anything else, since it fills the first grid and sets
 * the selection that the later steps use. Results are read from the two grid models, from what the
 * UI and the printer recorded, and from direct queries of the database. Those records add up over
 * a test, so the expected counts include earlier steps.
 */
#include "LoopbackProxy.h"
#include "PreSaleDayTest.h"

#include "options/DatasetGridModel.h"
#include "options/PreSaleSearch.h"

namespace {

class PreSaleSearchTest : public PreSaleDayTest {
protected:
    void SetUp() override
    {
        PreSaleDayTest::SetUp();
        // The base SetUp has to run first, because this insert needs the back office it prepares.
        // 10:00 falls between early and late, which the expected order { early, empty, late }
        // relies on.
        empty = bo().addPreSale(QStringLiteral("JOAO"), today, QTime(10, 0), QStringLiteral("CF"), {});
    }

    // Grid columns are compared as text, so the numbers become strings in the order given: { 5, 9
    // } gives "5", "9".
    static QStringList numbers(std::initializer_list<int> list)
    {
        QStringList out;
        for (int n : list)
            out << QString::number(n);
        return out;
    }

    QString errors() const { return f->ui.errors.join(QLatin1Char('|')); }

    int empty = 0; // JOAO's pre-sale of 10:00, without items
};

TEST_F(PreSaleSearchTest, ListsTheSellersDayFollowsTheSelectionPrintsAndRedoes)
{
    PreSaleSearch search(*f->station, services);
    search.loginAndList();
    EXPECT_EQ(f->ui.logins, 1);
    // Today's of the seller only, earliest first; the first is selected with its items.
    EXPECT_EQ(column(search.preSales(), 0), numbers({ early, empty, late }));
    EXPECT_EQ(search.selected(), 0);
    EXPECT_EQ(column(search.items(), 0), QStringList { QStringLiteral("60016") });

    // Rows count from zero, so 2 is the third pre-sale, late, with two items.
    search.select(2);
    EXPECT_EQ(column(search.items(), 0), (QStringList { QStringLiteral("60001"), QStringLiteral("60016") }));
    search.select(1); // a pre-sale without items
    EXPECT_EQ(search.items().rowCount(), 0);
    // With three rows the valid indexes are 0 to 2: 3 is the first one past the end and -1 lies
    // before the start. Both drop the selection and empty the item grid instead of keeping the
    // previous row.
    for (int outside : { 3, -1 }) {
        search.select(outside);
        EXPECT_EQ(search.selected(), -1);
        EXPECT_EQ(search.items().rowCount(), 0);
    }
    // Nothing is selected after the loop, so print does nothing. The exact comparison further down
    // can then expect a single printed entry.
    search.print();
    EXPECT_TRUE(printed.isEmpty());

    search.select(2);
    search.print();
    EXPECT_EQ(printed, QStringList { QStringLiteral("VDC Nº: %1").arg(late) });

    // The redo of the pre-sale without items, cancelled, then confirmed.
    search.select(1);
    f->ui.confirmAnswers = { false };
    EXPECT_FALSE(search.redo());
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), empty), 1);
    EXPECT_EQ(search.preSales().rowCount(), 3);
    f->ui.confirmAnswers = { true };
    EXPECT_TRUE(search.redo());
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), empty), 0);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), late), 1);
    EXPECT_EQ(f->list().count(), 0);
    // A confirmed redo clears the grid without listing again: late is still in the database but no
    // longer shown.
    EXPECT_EQ(search.preSales().rowCount(), 0);
    EXPECT_EQ(search.selected(), -1);
    EXPECT_EQ(f->ui.confirmations.size(), 2);
    EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(errors());
}

TEST_F(PreSaleSearchTest, NothingToListLeavesBothGridsEmptyAndTheActionsIdle)
{
    struct Case {
        const char* name;
        QString seller;
        QDate day;
    };
    // Each case fails one condition of the listing: the login, the day or the seller.
    const Case cases[] = {
        { "no login", QString(), today },
        { "a day without pre-sales", QStringLiteral("JOAO"), today.addDays(1) },
        { "a seller without pre-sales", QStringLiteral("PEDRO"), today },
    };
    for (const Case& c : cases) {
        loginAs = c.seller;
        // The clock is set before the search lists, because the listed day comes from it.
        clock.setNow(QDateTime(c.day, QTime(8, 0)));
        PreSaleSearch search(*f->station, services);
        search.loginAndList();
        EXPECT_EQ(search.preSales().rowCount(), 0) << c.name;
        EXPECT_EQ(search.items().rowCount(), 0) << c.name;
        EXPECT_EQ(search.selected(), -1) << c.name;
        // A yes is ready, so a redo that got as far as asking would leave a confirmation behind.
        // The empty confirmations after the loop show that redo stops before the question when
        // nothing is selected.
        f->ui.confirmAnswers = { true };
        EXPECT_FALSE(search.redo()) << c.name;
        search.print();
    }
    EXPECT_TRUE(f->ui.confirmations.isEmpty());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(errors());
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), early), 1);
}

TEST_F(PreSaleSearchTest, ALinkThatDropsIsShownAndTheNextStepOpensItAgain)
{
    LoopbackProxy proxy;
    // Host and port are swapped for the proxy's and the other parameters kept, so the station's
    // connection can be cut in the middle of the test.
    FbConnectParams p = f->station->MD->backOfficeParams();
    p.host = QStringLiteral("127.0.0.1");
    p.port = proxy.port();
    f->station->MD->ZConnection1.open(p);
    PreSaleSearch search(*f->station, services);

    // The list cannot be read: the error box, both grids empty.
    proxy.cutAfterClientBytes(proxy.clientBytes());
    search.loginAndList();
    ASSERT_EQ(f->ui.errors.size(), 1);
    EXPECT_TRUE(f->ui.errors[0].endsWith(QLatin1Char('.'))) << qPrintable(errors());
    EXPECT_EQ(search.preSales().rowCount(), 0);
    EXPECT_EQ(search.selected(), -1);

    // Back again: the next list opens the link first.
    proxy.allowLinks();
    search.loginAndList();
    EXPECT_EQ(f->ui.errors.size(), 1) << qPrintable(errors());
    EXPECT_EQ(column(search.preSales(), 0), numbers({ early, empty, late }));

    // The link drops under the item grid, and stays down for the print and the redo.
    proxy.cutAfterClientBytes(proxy.clientBytes());
    // The limit equals the bytes already sent, so the next request to the database hits the cut.
    search.select(2);
    EXPECT_EQ(search.items().rowCount(), 0);
    EXPECT_EQ(f->ui.errors.size(), 2);
    search.print();
    f->ui.confirmAnswers = { true };
    EXPECT_FALSE(search.redo());
    // One error from the first listing, then one each from select, print and redo: 1 + 3 = 4.
    // Print and redo still try, so the selection survives a failed read of the items.
    EXPECT_EQ(f->ui.errors.size(), 4) << qPrintable(errors());
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), late), 1);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendasItens"), late), 2);
    EXPECT_EQ(f->list().count(), 0);

    proxy.allowLinks();
    // Selecting the same row again reads its items anew, which fills the grid the failed read had
    // left empty.
    search.select(2);
    EXPECT_EQ(column(search.items(), 0), (QStringList { QStringLiteral("60001"), QStringLiteral("60016") }));
    search.print();
    EXPECT_EQ(printed, QStringList { QStringLiteral("VDC Nº: %1").arg(late) });
    EXPECT_EQ(f->ui.errors.size(), 4) << qPrintable(errors());
}

// "Imprimir" on an order whose document a rescue replaced: the salesperson hears that the
// document is gone, nothing is printed, and the printer is not blamed.
TEST_F(PreSaleSearchTest, ReprintWithoutADocumentSaysSoAndPrintsNothing)
{
    // 999999 is the document number the message must quote. 12:00 sorts this pre-sale last, at row
    // 3.
    const int replaced = bo().addPreSale(
        QStringLiteral("JOAO"), today, QTime(12, 0), QStringLiteral("PD"), { cement }, 999999, 7);
    PreSaleSearch search(*f->station, services);
    search.loginAndList();
    ASSERT_EQ(column(search.preSales(), 0), numbers({ early, empty, late, replaced }));
    search.select(3);
    search.print();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_EQ(f->ui.messages,
        QStringList {
            QStringLiteral("O documento nº 999999 da pré-venda nº %1 não existe mais na retaguarda: foi "
                           "substituído ou excluído.")
                .arg(replaced) });
    EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(errors());
}

}
