// Two stations at once, each a whole station on a thread of its own with its own
// connection, local list and scripted answers.
#include "StationFixture.h"

#include "data/FbConnection.h"
#include "station/Station.h"

#include <QLocale>
#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Each test makes its stations itself (on threads of their own), on the test's back office.
class ConclusionConcurrencyTest : public StationTest {
protected:
    void SetUp() override { makeBackOffice(); }
};

// Lets the first station hold its deduction until the second has sent its own, so that the
// second one's statement meets the first one's uncommitted change.
class Rendezvous {
public:
    void arrive()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrived = true;
        m_cv.notify_all();
    }
    void waitFor()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_arrived; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_arrived = false;
};

TEST_F(ConclusionConcurrencyTest, TwoStationsSellingTheLastUnitsOnlyOneGetsThem)
{
    // Rounds: stock on hand, quantity each station sells.
    struct Round {
        double stock;
        double each;
        int winners;
    };
    const Round rounds[] = { { 3, 3, 1 }, { 5, 3, 1 }, { 4, 2, 2 }, { 6, 2, 2 } };
    for (const Round& r : rounds) {
        db->admin().execute(
            QStringLiteral("UPDATE CadProdutos SET QtdeAtual = :Par0 WHERE CodGrupo = 'CONSTRUCAO' AND "
                           "CodProduto = '60001'"),
            { r.stock });
        Rendezvous secondSent;
        std::atomic<int> recorded { 0 };
        std::atomic<int> lacking { 0 };
        auto station = [&](bool first) {
            StationFixture f(*db, *pdv, options);
            f.add("CONSTRUCAO", "60001", r.each);
            f.conclusao().beforeStatement = [&](int, const QString& sql) {
                if (!sql.startsWith(QLatin1String("UPDATE CadProdutos")))
                    return;
                if (!first) {
                    secondSent.arrive();
                }
            };
            if (first) {
                // After its own deduction, before its commit: wait for the other station's.
                f.conclusao().beforeStatement = nullptr;
                f.conclusao().beforeCommit = [&] {
                    secondSent.waitFor();
                    // Give the other statement the time to reach the server and block.
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                };
            }
            f.conclude(CF);
            if (!f.slips.empty())
                ++recorded;
            if (f.ui.messages.size() == 1 && f.ui.messages[0].contains(QStringLiteral("60001")))
                ++lacking;
            EXPECT_EQ(f.ui.errors, QStringList());
        };
        std::thread a(station, true);
        std::thread b(station, false);
        a.join();
        b.join();
        EXPECT_EQ(recorded.load(), r.winners) << r.stock << "/" << r.each;
        EXPECT_EQ(lacking.load(), 2 - r.winners) << r.stock << "/" << r.each;
        const double left
            = db->admin()
                  .query(QStringLiteral("SELECT QtdeAtual FROM CadProdutos WHERE CodGrupo = 'CONSTRUCAO' "
                                        "AND CodProduto = '60001'"))
                  .rows[0][0]
                  .toDouble();
        EXPECT_EQ(left, r.stock - r.winners * r.each) << r.stock << "/" << r.each;
        EXPECT_GE(left, 0);
    }
}

TEST_F(ConclusionConcurrencyTest, InterleavedStationsRecordEveryRowUnderItsOwnHeader)
{
    // Each station writes its own client (7 or 8) and tags its item descriptions with its
    // letter and round, so every row can be traced back to the conclusion that wrote it.
    constexpr int kRounds = 25;
    struct Seen {
        int preSale;
        int sale;
        QString tag;
    };
    std::mutex seenMutex;
    std::vector<Seen> seen;
    auto station = [&](QChar letter, int client) {
        StationFixture f(*db, *pdv, options);
        f.client = client;
        for (int round = 0; round < kRounds; ++round) {
            const QString tag = QStringLiteral("%1%2").arg(letter).arg(round);
            for (const char* code : { "40009", "60003", "20005" }) {
                LocalItem item = f.product(code[0] == '4' ? "TINTAS"
                        : code[0] == '6'                  ? "CONSTRUCAO"
                                                          : "ELETRICA",
                    code, 0.5);
                item.Descricao = tag + QLatin1Char(' ') + item.Descricao;
                f.add(item);
            }
            const OperationPosition position = round % 3 == 0 ? OR : round % 3 == 1 ? PD : NF;
            f.conclude(position);
            EXPECT_EQ(f.ui.errors, QStringList()) << qPrintable(tag);
            ASSERT_EQ(int(f.slips.size()), round + 1) << qPrintable(tag);
            const StationFixture::Slip& slip = f.slips.back();
            std::lock_guard<std::mutex> lock(seenMutex);
            seen.push_back({ slip.session.NextPreSaleNumber, slip.session.NextSaleNumber, tag });
        }
    };
    db->admin().execute(
        QStringLiteral("UPDATE CadProdutos SET QtdeAtual = 1000 WHERE CodProduto IN ('40009', "
                       "'60003', '20005')"));
    std::thread a(station, QLatin1Char('A'), 7);
    std::thread b(station, QLatin1Char('B'), 8);
    a.join();
    b.join();
    ASSERT_EQ(seen.size(), size_t(2 * kRounds));

    FbConnection& c = db->admin();
    for (const Seen& s : seen) {
        const QString like = s.tag + QStringLiteral(" %");
        const int client = s.tag.startsWith(QLatin1Char('A')) ? 7 : 8;
        // The pre-sale's items and link.
        const FbResult items = c.query(
            QStringLiteral("SELECT Descricao FROM PreVendasItens WHERE NumeroVenda = :Par0"), { s.preSale });
        ASSERT_EQ(items.rows.size(), 3u) << qPrintable(s.tag);
        for (const QVariantList& row : items.rows)
            EXPECT_TRUE(row[0].toString().startsWith(s.tag + QLatin1Char(' '))) << qPrintable(s.tag);
        EXPECT_EQ(c.query(QStringLiteral("SELECT CodCliente FROM PreVendasCli WHERE NumeroVenda = :Par0"),
                       { s.preSale })
                      .rows.at(0)[0]
                      .toInt(),
            client);
        // The document: its client, its items, and the movements pointing at it.
        EXPECT_EQ(
            c.query(QStringLiteral("SELECT NumeroCli FROM Vendas WHERE NumeroVenda = :Par0"), { s.sale })
                .rows.at(0)[0]
                .toInt(),
            client);
        EXPECT_EQ(c.query(QStringLiteral(
                              "SELECT count(*) FROM VendasItens WHERE NumeroVenda = :Par0 AND Descricao LIKE "
                              ":Par1"),
                       { s.sale, like })
                      .rows[0][0]
                      .toInt(),
            3)
            << qPrintable(s.tag);
        EXPECT_EQ(
            c.query(QStringLiteral("SELECT count(*) FROM VendasItens WHERE NumeroVenda = :Par0"), { s.sale })
                .rows[0][0]
                .toInt(),
            3);
        EXPECT_EQ(c.query(QStringLiteral(
                              "SELECT count(*) FROM MovEstoqueItens i JOIN MovEstoque m ON m.CodMovimento = "
                              "i.CodMovimento WHERE i.NumeroVenda = :Par0 AND m.Descricao LIKE :Par1"),
                       { s.sale, like })
                      .rows[0][0]
                      .toInt(),
            3)
            << qPrintable(s.tag);
        // The document's tie from its pre-sale.
        const QVariant miro
            = c.query(QStringLiteral("SELECT NumeroVendaMIRO FROM PreVendas WHERE NumeroVenda = :Par0"),
                   { s.preSale })
                  .rows.at(0)[0];
        EXPECT_EQ(miro.toInt(), s.sale) << qPrintable(s.tag);
    }
    // No movement item lost its header or points at another document.
    EXPECT_EQ(c.query(QStringLiteral(
                          "SELECT count(*) FROM MovEstoqueItens i LEFT JOIN MovEstoque m ON m.CodMovimento = "
                          "i.CodMovimento WHERE m.CodMovimento IS NULL"))
                  .rows[0][0]
                  .toInt(),
        0);
    // 0.5 a time, only "PD" and "NF" deduct: 2 stations x 16 such rounds.
    EXPECT_EQ(c.query(QStringLiteral("SELECT QtdeAtual FROM CadProdutos WHERE CodProduto = '40009'"))
                  .rows[0][0]
                  .toDouble(),
        1000 - 2 * 16 * 0.5);
}

}
