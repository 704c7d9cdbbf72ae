// A rescued document that someone else changes between the rescue and the conclusion: the
// list no longer holds what the document holds, so replacing it would lose the change
// (lines another station added, with their stock still deducted). The conclusion is refused
// and nothing is recorded.
#include "StationFixture.h"

#include "conclusion/RescueReplacement.h"
#include "data/FbConnection.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

class RescuedDocumentChangedTest : public StationTest { };

TEST_F(RescuedDocumentChangedTest, ConcludingAfterTheDocumentChangedIsRefusedAndRecordsNothing)
{
    struct Case {
        const char* name;
        // Makes the document to rescue; returns its number.
        std::function<int()> document;
        // The change made after the rescue, past this station.
        std::function<void(int number)> change;
    };
    const Case cases[] = {
        { "another station adds to the rescued voucher",
            [this] {
                f->add(QStringLiteral("CONSTRUCAO"), QStringLiteral("60004"), 2);
                f->client = 7;
                f->conclude(VL);
                return f->session().NextSaleNumber;
            },
            [this](int) {
                StationFixture other(*db, *pdv, options);
                other.add(QStringLiteral("CONSTRUCAO"), QStringLiteral("60005"), 3);
                other.client = 7;
                other.conclude(VL);
                ASSERT_EQ(other.listCount(), 0);
            } },
        { "the back office changes a quantity of the rescued order", [] { return 500; },
            [this](int number) {
                bo().exec(QStringLiteral("UPDATE VendasItens SET Quantidade = Quantidade + 1 WHERE "
                                         "NumeroVenda = ? AND NumeroLanc = 1"),
                    { number });
            } },
    };
    for (const Case& c : cases) {
        makeBackOffice();
        startStation();
        const int number = c.document();
        ASSERT_TRUE(f->ui.errors.isEmpty()) << c.name;
        rescue(number);
        c.change(number);
        const auto before = StationFixture::snapshot(db->admin());
        const int listed = f->listCount();

        f->ui.errors.clear();
        f->client = 7;
        f->conclude(PD);
        EXPECT_EQ(f->ui.errors, QStringList { documentGoneText(number) }) << c.name;
        // (The whole back office is compared; its text is too long to show.)
        EXPECT_TRUE(StationFixture::snapshot(db->admin()) == before) << c.name << ": the back office changed";
        EXPECT_EQ(f->listCount(), listed) << c.name;
        EXPECT_TRUE(f->session().RescueActive) << c.name;
    }
}

}
