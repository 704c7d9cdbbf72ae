// What a conclusion leaves in the station's log file.
#include "StationFixture.h"

#include "data/Log.h"
#include "station/Station.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs a PD and a CF conclusion while the log goes to a file in a temporary directory, then reads
// that file back and matches one line for each. The expected numbers are taken from the session,
// which each conclusion updates.
class ConclusionLogTest : public StationTest { };

TEST_F(ConclusionLogTest, EachConclusionLogsItsKindNumbersItemsAndDuration)
{
    QTemporaryDir dir;
    const QString file = Log::defaultFile(dir.path());
    Log::install(file);

    f->add("TINTAS", "40001", 2);
    f->add("FERRAGENS", "10005", 1);
    f->conclude(PD);
    ASSERT_EQ(f->ui.errors, QStringList());
    // Copied now, because the CF below puts its own pre-sale number in the session.
    const int preSale = f->session().NextPreSaleNumber;
    const int document = f->session().NextSaleNumber;
    f->add("TINTAS", "40001", 1);
    f->conclude(CF);
    Log::uninstall();

    QFile log(file);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(log.readAll());
    // Items are list rows, not units: quantities 2 and 1 give "items 2". The duration varies, so
    // only its form is matched.
    const QRegularExpression order(QStringLiteral(
        R"(INFO orvalinte\.conclusion: concluded PD: pre-sale %1, document %2, items 2, \d+ ms\n)")
                                       .arg(preSale)
                                       .arg(document));
    EXPECT_TRUE(order.match(text).hasMatch()) << qPrintable(text);
    const QRegularExpression coupon(QStringLiteral(
        R"(INFO orvalinte\.conclusion: concluded CF: pre-sale %1, document none, items 1, \d+ ms\n)")
                                        .arg(f->session().NextPreSaleNumber));
    EXPECT_TRUE(coupon.match(text).hasMatch()) << qPrintable(text);
}

}
