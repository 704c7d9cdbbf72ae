// The conclusion's statements sent many items to a block record exactly what they record
// sent one by one: the same conclusions on two fresh copies of the same back office, one
// through each path, leave the same rows, values and numbers in every table, and the
// salesperson sees the same messages.
#include "StationFixture.h"

#include "conclusion/PreSaleRecorder.h"
#include "conclusion/RescueReplacement.h"
#include "conclusion/SaleDocumentRecorder.h"
#include "station/Station.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

struct Conclusion {
    const char* name;
    OperationPosition position;
    int client;
    double firstQuantity; // above the stock on hand: the pass stops at that item
    int rescued = 0; // a rescued document the conclusion replaces
};

// Every code, a voucher created and then added to, and a conclusion that lacks stock.
const Conclusion kConclusions[] = {
    { "OR", OR, 7, 2 },
    { "VL new", VL, 7, 1 },
    { "VL added to", VL, 7, 1.5 },
    { "VL open voucher", VL, 3, 1 },
    { "PD", PD, 8, 2 },
    { "NF", NF, 7, 0.25 },
    { "CF", CF, 7, 1 },
    { "FO", FO, 7, 1 },
    { "PD lacking", PD, 7, 5000 },
    { "PD replacing rescued order 500", PD, 7, 1, 500 },
    { "VL into the rescued voucher 502 itself", VL, 3, 2, 502 },
};

QStringList everyRow(FbConnection& c, const QString& table)
{
    QStringList rows;
    for (const QVariantList& row : c.query(QStringLiteral("SELECT * FROM ") + table).rows) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rows << cells.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

struct Side {
    explicit Side(bool batched)
        : db(std::make_unique<TestDatabase>(
            batched ? QStringLiteral("eq-batch") : QStringLiteral("eq-row"), backOfficeDemo()))
    {
        pdv = std::make_unique<TestDatabase>(
            batched ? QStringLiteral("eq-batch-pdv") : QStringLiteral("eq-row-pdv"), pdvDemo());
        fixture = std::make_unique<StationFixture>(
            *db, *pdv, StationFixture::Options { .slipPrinter = StationFixture::slipTestPrinter });
        fixture->conclusao().batched = batched;
        fixture->clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 15, 30)));
    }
    void conclude(const Conclusion& r)
    {
        StationFixture& f = *fixture;
        f.client = r.client;
        f.station->MD_SQLite->QyListaProdutos().deleteAll();
        f.add("TINTAS", "40001", r.firstQuantity); // stock deducted on sale
        f.add("FERRAGENS", "10005", 3); // complement says not deducted
        // Not in the back office at all: no complement, no stock, no movement; a long,
        // accented description (the movement keeps its first 54 characters).
        LocalItem loose = f.product(QStringLiteral("AVULSOS"), QStringLiteral("99999"), 1);
        loose.Descricao
            = QStringLiteral("PEÇA AVULSA SEM CADASTRO, DESCRIÇÃO LONGA QUE PASSA DOS CINQUENTA E "
                             "QUATRO CARACTERES");
        f.add(loose);
        f.ui.messages.clear();
        f.ui.errors.clear();
        f.session().RescueActive = r.rescued != 0;
        f.session().RescuedNumber = r.rescued;
        f.conclude(r.position);
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TestDatabase> pdv;
    std::unique_ptr<StationFixture> fixture;
};

TEST(ConclusionBatchEquivalenceTest, EveryCodeRecordsTheSameTableByTable)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    Side batched(true);
    Side perRow(false);
    for (const Conclusion& r : kConclusions) {
        batched.conclude(r);
        perRow.conclude(r);
        StationFixture& a = *batched.fixture;
        StationFixture& b = *perRow.fixture;
        EXPECT_EQ(a.ui.errors, QStringList()) << r.name;
        EXPECT_EQ(a.ui.errors, b.ui.errors) << r.name;
        EXPECT_EQ(a.ui.messages, b.ui.messages) << r.name;
        EXPECT_EQ(a.slips.size(), b.slips.size()) << r.name;
        EXPECT_EQ(a.session().NextPreSaleNumber, b.session().NextPreSaleNumber) << r.name;
        EXPECT_EQ(a.session().NextSaleNumber, b.session().NextSaleNumber) << r.name;
        EXPECT_EQ(a.session().MovementNumber, b.session().MovementNumber) << r.name;
        EXPECT_EQ(a.listCount(), b.listCount()) << r.name;

        const auto rowsA = StationFixture::snapshot(batched.db->admin());
        const auto rowsB = StationFixture::snapshot(perRow.db->admin());
        for (const QString& table : StationFixture::recordTables())
            EXPECT_EQ(rowsA[table], rowsB[table]) << r.name << " " << qPrintable(table);
        // The other tables a rescued document is deleted from.
        for (const QString& table : rescuedDocumentTables())
            EXPECT_EQ(everyRow(batched.db->admin(), table), everyRow(perRow.db->admin(), table))
                << r.name << " " << qPrintable(table);
        if (r.firstQuantity >= 100) {
            // The first item lacking stock is named, once.
            EXPECT_EQ(a.ui.messages.size(), 1) << r.name;
            EXPECT_TRUE(a.ui.messages.value(0).contains(QStringLiteral("40001"))) << r.name;
        }
        // Both paths did write what each code records (the comparison is not of two empties).
        if (r.position != FO && r.firstQuantity < 100) {
            EXPECT_FALSE(rowsA[QStringLiteral("PreVendasItens")].isEmpty()) << r.name;
        }
    }
    // The rescued order is gone, the rescued voucher stays.
    for (const auto& [number, left] : { std::pair { 500, 0 }, std::pair { 502, 1 } })
        EXPECT_EQ(
            batched.db->admin()
                .query(QStringLiteral("SELECT count(*) FROM Vendas WHERE NumeroVenda = :Par0"), { number })
                .rows[0][0]
                .toInt(),
            left);
}

// Firebird 3 refuses a statement text over 64 KB: the largest blocks stay well under it.
TEST(ConclusionBatchEquivalenceTest, FullBlocksFitTheServersStatementLimit)
{
    for (const RowBlock& block : { PreSaleRecorder::itemBlock(), SaleDocumentRecorder::itemBlock() })
        EXPECT_LT(block.text(RowBlock::kMaxRows).toUtf8().size(), 60000);
}

}
