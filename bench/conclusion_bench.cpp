// Concludes an order ("PD") of 10, 100 and 500 items against the local Firebird server and
// prints, per link, size and conclusion, the time of the whole "Concluir" (min/median/max
// over the runs) and the request/answer round trips counted at a relay in front of the
// server, with per item the statements the back office runs, the executions and fetch calls
// sent, and the prepares. "cold" is a station's first conclusion (every statement prepared
// on the connection), "warm" its second. Runs straight to the server, through a relay that
// adds nothing, and through relays that add 10 and 50 ms of round trip, where it also prints
// the time over (round trips x round-trip time): how near the conclusion is to the floor
// the link sets.
//
//   build/bench/bench_conclusion [--per-row] [--runs R] [items ...]   (--per-row: one statement at a time)
#include "Figures.h"
#include "LoopbackProxy.h"
#include "StationFixture.h"

#include "data/FbConnection.h"
#include "station/Station.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct Sample {
    double ms = 0;
    double trips = 0;
    double stmts = 0;
    double executions = 0;
    double fetches = 0;
    long long prepares = 0;
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::vector<int> sizes;
    bool perRow = false;
    int runs = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--per-row") == 0)
            perRow = true;
        else if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = { 10, 100, 500 };

    auto pdv = std::make_unique<TestDatabase>(QStringLiteral("bench-pdv"), pdvDemo());
    auto db = std::make_unique<TestDatabase>(QStringLiteral("bench-bo"), backOfficeDemo());
    // Products deducted on sale, with stock enough for every run.
    const FbResult products = db->admin().query(
        QStringLiteral("SELECT p.CodGrupo, p.CodProduto FROM CadProdutos p JOIN CadProdutosComp c ON "
                       "c.CodGrupo = p.CodGrupo AND "
                       "c.CodProduto = p.CodProduto WHERE c.Baixar = 'S' ORDER BY p.IDPK"));
    db->admin().execute(QStringLiteral("UPDATE CadProdutos SET QtdeAtual = 1000000"));

    struct Mode {
        const char* name;
        bool proxy;
        int delayMs; // each way
    };
    const Mode modes[] = { { "loopback", false, 0 }, { "relay 0 ms", true, 0 },
        { "relay 10 ms RTT", true, 5 }, { "relay 50 ms RTT", true, 25 } };
    Figures::print(
        "%s, %d runs (time: min/median/max)\n", perRow ? "statement per row" : "items in blocks", runs);
    Figures::print("%-16s %5s %5s %26s %9s %10s %9s %8s %6s %7s %11s %11s\n", "link", "items", "conn",
        "total ms", "ms/item", "stmts/item", "exec/item", "fetch/it", "prep", "trips", "trips/item",
        "time/floor");
    for (const Mode& m : modes) {
        for (int n : sizes) {
            std::vector<Sample> samples[2]; // cold, warm
            for (int run = 0; run < runs; ++run) {
                std::unique_ptr<LoopbackProxy> proxy;
                if (m.proxy)
                    proxy = std::make_unique<LoopbackProxy>(3050, m.delayMs);
                StationFixture f(*db, *pdv,
                    { .backOfficePort = proxy ? proxy->port() : 0,
                        .slipPrinter = StationFixture::slipTestPrinter });
                f.conclusao().batched = !perRow;
                for (int warm = 0; warm < 2; ++warm) {
                    for (int i = 0; i < n; ++i) {
                        const QVariantList& p = products.rows[size_t(i) % products.rows.size()];
                        f.add(p[0].toString(), p[1].toString(), 1);
                    }
                    FbConnection::Counters& c = f.backOffice().counters();
                    const qint64 e0 = c.executions, f0 = c.fetches, p0 = c.prepares;
                    const size_t slips = f.slips.size();
                    if (proxy)
                        proxy->resetCounts();
                    QElapsedTimer t;
                    t.start();
                    f.conclude(PD);
                    Sample s;
                    s.ms = double(t.nsecsElapsed()) / 1e6;
                    if (!f.ui.errors.isEmpty() || f.slips.size() == slips) {
                        std::fprintf(stderr, "conclusion failed: %s\n",
                            qPrintable(f.ui.errors.join(QLatin1Char('|'))));
                        return 1;
                    }
                    // The time is the whole "Concluir", the client search's one query included;
                    // the statements are those of the transaction (stock pass and records).
                    s.trips = proxy ? double(proxy->turns()) : 0;
                    s.stmts = double(f.conclusao().lastStatementCount()) / n;
                    s.executions = double(c.executions - e0) / n;
                    s.fetches = double(c.fetches - f0) / n;
                    s.prepares = (long long)(c.prepares - p0);
                    samples[warm].push_back(s);
                }
            }
            for (int warm = 0; warm < 2; ++warm) {
                const std::vector<Sample>& v = samples[warm];
                std::vector<double> ms, trips;
                for (const Sample& s : v) {
                    ms.push_back(s.ms);
                    trips.push_back(s.trips);
                }
                const Sample& last = v.back();
                const double mid = median(ms), turns = median(trips);
                auto column = [&](double value, int decimals) {
                    return m.proxy ? QString::number(value, 'f', decimals) : QStringLiteral("-");
                };
                // The floor: every round trip costs the link's round trip, the server nothing.
                const QString floor = m.delayMs > 0 ? QString::number(mid / (turns * 2 * m.delayMs), 'f', 2)
                                                    : QStringLiteral("-");
                const QString total = QStringLiteral("%1/%2/%3")
                                          .arg(*std::min_element(ms.begin(), ms.end()), 0, 'f', 1)
                                          .arg(mid, 0, 'f', 1)
                                          .arg(*std::max_element(ms.begin(), ms.end()), 0, 'f', 1);
                Figures::print("%-16s %5d %5s %26s %9.3f %10.2f %9.2f %8.2f %6lld %7s %11s %11s\n", m.name, n,
                    warm ? "warm" : "cold", qPrintable(total), mid / n, last.stmts, last.executions,
                    last.fetches, last.prepares, qPrintable(column(turns, 0)),
                    qPrintable(column(turns / n, 2)), qPrintable(floor));
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
