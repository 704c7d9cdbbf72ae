// The conclusion as the store meets it: fractional stock on a single-precision column,
// rows held by the back office or another station, a voucher closed and a rescued document
// changed behind the station's back.
#include "RowChanger.h"
#include "StationFixture.h"

#include "conclusion/RescueReplacement.h"
#include "data/ConflictRetry.h"
#include "data/FbConnection.h"
#include "data/Log.h"
#include "options/DocumentRescue.h"
#include "station/Station.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ConclusionRealUseTest : public StationTest {
protected:
    ConclusionRealUseTest()
    {
        // A short wait for held rows keeps the tests quick; the rule is the same as for 10 s.
        options.lockTimeout = 2;
    }

    void SetUp() override
    {
        StationTest::SetUp();
        f->clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15)));
    }

    QVariant one(const QString& sql, const SqlParams& params = {})
    {
        const FbResult r = db->admin().query(sql, params);
        return r.rows.empty() ? QVariant() : r.rows[0][0];
    }
    void setStock(const QString& product, double stock)
    {
        db->admin().execute(
            QStringLiteral("UPDATE CadProdutos SET QtdeAtual = :Par0 WHERE CodProduto = :Par1"),
            { stock, product });
    }
    double stock(const QString& product)
    {
        return one(QStringLiteral("SELECT QtdeAtual FROM CadProdutos WHERE CodProduto = :Par0"), { product })
            .toDouble();
    }
    // A nothing-recorded conclusion: the one error, the back office as before, the list kept.
    void expectNothingRecorded(const QMap<QString, QStringList>& before, int listed, const QString& error)
    {
        EXPECT_EQ(f->ui.errors, QStringList { error });
        EXPECT_EQ(StationFixture::snapshot(db->admin()), before);
        EXPECT_EQ(f->listCount(), listed);
        EXPECT_TRUE(f->slips.empty());
    }
};

TEST_F(ConclusionRealUseTest, FractionalStockIsSoldToZeroAndNeverBelow)
{
    // Stock on hand (stored single precision), the quantities of the list's rows of that
    // product, whether it is sold, and the stock left.
    struct Case {
        double stock;
        std::vector<double> rows;
        bool sold;
        double left;
    };
    const Case cases[] = {
        { 0.7, { 0.7 }, true, 0 },
        { 2.3, { 2.3 }, true, 0 },
        { 3.3, { 3.3 }, true, 0 },
        { 4.7, { 4.7 }, true, 0 },
        { 7.7, { 7.7 }, true, 0 },
        { 7.7, { 5.4, 2.3 }, true, 0 }, // two rows of the one product, each against what is left
        { 2.3, { 1.3 }, true, 1.0 },
        { 0.7, { 0.71 }, false, 0.7 },
        { 2.3, { 2.300002 }, false, 2.3 },
        { 7.7, { 5.4, 2.4 }, false, 7.7 },
    };
    for (const Case& c : cases) {
        const std::string where = std::to_string(c.stock) + " / " + std::to_string(c.rows.front());
        setStock(QStringLiteral("60001"), c.stock);
        f->ui.messages.clear();
        f->slips.clear();
        f->station->MD_SQLite->QyListaProdutos().deleteAll();
        for (double quantity : c.rows)
            f->add("CONSTRUCAO", "60001", quantity);
        f->conclude(CF);
        EXPECT_TRUE(f->ui.errors.isEmpty()) << where;
        EXPECT_EQ(f->slips.size(), c.sold ? 1u : 0u) << where;
        EXPECT_EQ(f->ui.messages.size(), c.sold ? 0 : 1) << where;
        EXPECT_NEAR(stock(QStringLiteral("60001")), c.left, 1e-6) << where;
        EXPECT_GE(stock(QStringLiteral("60001")), 0.0) << where;
    }
}

TEST_F(ConclusionRealUseTest, RowHeldByAnotherStationEndsTheConclusionNamingIt)
{
    // What another connection does to a row (holds it in an open transaction, or changes and
    // commits it again before each try of the statement that waits at `waitsAt`), the
    // conclusion, whether its items go in blocks, and what the message names.
    struct Case {
        const char* name;
        const char* change;
        bool keepsChanging;
        const char* waitsAt;
        OperationPosition position;
        int client;
        bool batched;
        const char* named;
    };
    const char* stockRow = "UPDATE CadProdutos SET QtdeAtual = QtdeAtual WHERE CodProduto = '60001'";
    const char* voucherRow = "UPDATE Vendas SET Nome = Nome WHERE NumeroVenda = 502";
    const char* product = "O produto 60001 do grupo CONSTRUCAO";
    const char* voucher = "O documento nº 502";
    const Case cases[] = {
        { "stock row held", stockRow, false, "", CF, 7, true, product },
        { "open voucher held", voucherRow, false, "", VL, 3, true, voucher },
        { "stock row changed at every try", stockRow, true, "UPDATE CadProdutos", CF, 7, true, product },
        { "stock row changed at every try, one by one", stockRow, true, "UPDATE CadProdutos", CF, 7, false,
            product },
        { "open voucher changed at every try", voucherRow, true, "UPDATE Vendas\n", VL, 3, true, voucher },
    };
    QTemporaryDir logDir;
    const QString logFile = Log::defaultFile(logDir.path());
    Log::install(logFile);
    for (const Case& c : cases) {
        // A row changed at every try: the changer must see the waiting statement and commit
        // before the wait runs out, which on a loaded machine (a sanitizer build) can take
        // longer than the suite's short wait. The held cases keep it, as they wait it out.
        if (c.keepsChanging && options.lockTimeout != 10) {
            options.lockTimeout = 10;
            startStation();
            f->clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15)));
        }
        setStock(QStringLiteral("40001"), 10);
        setStock(QStringLiteral("60001"), 10);
        f->station->MD_SQLite->QyListaProdutos().deleteAll();
        f->add("TINTAS", "40001", 1);
        f->add("CONSTRUCAO", "60001", 2);
        f->client = c.client;
        f->conclusao().batched = c.batched;
        f->ui.errors.clear();
        f->slips.clear();
        const auto before = StationFixture::snapshot(db->admin());
        const FbConnection::Counters& counters = f->backOffice().counters();
        const qint64 conflicts0 = counters.conflicts, timeouts0 = counters.lockTimeouts;
        std::unique_ptr<FbConnection> holder;
        std::unique_ptr<RowChanger> changer;
        if (c.keepsChanging) {
            changer = std::make_unique<RowChanger>(*db, QString::fromLatin1(c.change));
            f->conclusao().beforeStatement = [&](int, const QString& sql) {
                if (sql.startsWith(QLatin1String(c.waitsAt)))
                    changer->takeRow();
            };
        } else {
            holder = db->connect();
            holder->startTransaction();
            holder->execute(QString::fromLatin1(c.change));
        }

        f->conclude(c.position);
        changer.reset();
        f->conclusao().beforeStatement = nullptr;
        expectNothingRecorded(before, 2,
            QString::fromUtf8(c.named)
                + QStringLiteral(
                    " está em uso por outra estação. Nada foi gravado; tente concluir novamente."));
        EXPECT_NEAR(stock(QStringLiteral("60001")), 10, 1e-9) << c.name;
        EXPECT_EQ(f->session().SellerName, QStringLiteral("JOAO")) << c.name;
        if (c.keepsChanging) {
            EXPECT_EQ(counters.conflicts - conflicts0, ConflictRetry::kTries) << c.name;
            EXPECT_EQ(counters.lockTimeouts - timeouts0, 0) << c.name;
        } else {
            EXPECT_EQ(counters.lockTimeouts - timeouts0, 1) << c.name;
        }

        // Once the other station lets go, the same list concludes.
        if (holder)
            holder->rollback();
        f->ui.errors.clear();
        f->conclude(c.position);
        EXPECT_TRUE(f->ui.errors.isEmpty()) << c.name << qPrintable(f->ui.errors.join(QLatin1Char('|')));
        EXPECT_EQ(f->slips.size(), 1u) << c.name;
        EXPECT_EQ(f->listCount(), 0) << c.name;
    }
    Log::uninstall();

    // The salesperson saw the message; store IT finds the database's own text in the log
    // (its lines joined, one entry to a line).
    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_EQ(text.count(QStringLiteral("WARN orvalinte.db: update conflict on O produto "
                                        "60001 do grupo CONSTRUCAO (told the user it is in use): "
                                        "deadlock | -update conflicts with concurrent update")),
        2)
        << qPrintable(text);
    EXPECT_EQ(
        text.count(QStringLiteral("WARN orvalinte.db: lock time-out on O documento nº 502 (told the "
                                  "user it is in use): deadlock | -update conflicts with concurrent update")),
        1)
        << qPrintable(text);
}

TEST_F(ConclusionRealUseTest, VoucherClosedMeanwhileStaysClosedAndTheClientGetsANewOne)
{
    const QVariant totalBefore = one(QStringLiteral("SELECT TotalGeral FROM Vendas WHERE NumeroVenda = 502"));
    // The back office closes voucher 502 between the station's look-up and its update.
    f->conclusao().beforeStatement = [this](int, const QString& sql) {
        if (sql.startsWith(QLatin1String("UPDATE Vendas\n")))
            db->admin().execute(QStringLiteral("UPDATE Vendas SET Situacao = 'FT' WHERE NumeroVenda = 502"));
    };
    f->client = 3;
    f->add("TINTAS", "40001", 1);
    f->conclude(VL);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    const int voucher = f->session().NextSaleNumber;
    EXPECT_NE(voucher, 502);
    EXPECT_EQ(one(QStringLiteral("SELECT Situacao FROM Vendas WHERE NumeroVenda = 502")).toString().trimmed(),
        QStringLiteral("FT"));
    EXPECT_EQ(one(QStringLiteral("SELECT TotalGeral FROM Vendas WHERE NumeroVenda = 502")), totalBefore);
    EXPECT_EQ(one(QStringLiteral("SELECT Situacao FROM Vendas WHERE NumeroVenda = :Par0"), { voucher })
                  .toString()
                  .trimmed(),
        QStringLiteral("VL"));
    EXPECT_EQ(
        one(QStringLiteral("SELECT NumeroCli FROM Vendas WHERE NumeroVenda = :Par0"), { voucher }).toInt(),
        3);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM VendasItens WHERE NumeroVenda = :Par0"), { voucher })
                  .toInt(),
        1);
}

TEST_F(ConclusionRealUseTest, RescuedDocumentChangedByAnotherConnectionIsNotReplaced)
{
    // What another connection does to order 500 after its rescue.
    struct Case {
        const char* name;
        QStringList statements;
    };
    QStringList replaced;
    for (const QString& table : rescuedDocumentTables())
        replaced << QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE NumeroVenda = 500");
    const Case cases[] = {
        { "invoiced by the back office",
            { QStringLiteral("UPDATE Vendas SET Situacao = 'NF' WHERE NumeroVenda = 500") } },
        { "replaced by another station", replaced },
    };
    for (const Case& c : cases) {
        makeBackOffice();
        startStation();
        rescue(500);
        const int listed = f->listCount();
        ASSERT_GT(listed, 0);
        {
            auto other = db->connect();
            other->startTransaction();
            for (const QString& sql : c.statements)
                other->execute(sql);
            other->commit();
        }
        const auto before = StationFixture::snapshot(db->admin());
        const int rowsBefore = bo().documentRows(500);
        f->conclude(PD);
        expectNothingRecorded(before, listed, documentGoneText(500));
        EXPECT_EQ(bo().documentRows(500), rowsBefore) << c.name;
        EXPECT_TRUE(f->session().RescueActive) << c.name;
    }

    // Held, not yet changed: the conclusion waits for it as for any row, then gives up.
    makeBackOffice();
    startStation();
    rescue(500);
    const int listed = f->listCount();
    const auto before = StationFixture::snapshot(db->admin());
    auto holder = db->connect();
    holder->startTransaction();
    holder->execute(QStringLiteral("UPDATE Vendas SET Nome = Nome WHERE NumeroVenda = 500"));
    f->conclude(PD);
    expectNothingRecorded(before, listed,
        QStringLiteral(
            "O documento nº 500 está em uso por outra estação. Nada foi gravado; tente concluir novamente."));
    holder->rollback();
    f->ui.errors.clear();
    f->conclude(PD);
    EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    EXPECT_EQ(bo().documentRows(500), 0);
}

}
