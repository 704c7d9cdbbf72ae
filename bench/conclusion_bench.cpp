// Concludes an order ("PD") of 10, 100 and 500 items against the local Firebird server and
// prints, per run, the time and per item the statements the back office runs, the
// executions and fetch calls sent, the prepares and the request/answer round trips (counted
// at a relay in front of the server). Runs straight to the server, through a relay that adds
// nothing, and through one that adds 5 ms each way, where it also prints the time over
// (round trips x 10 ms): how near the conclusion is to the floor the link sets.
//
//   build/bench/bench_conclusion [--per-row] [items ...]   (--per-row: one statement at a time)
#include "Figures.h"
#include "LoopbackProxy.h"
#include "StationFixture.h"

#include "data/FbConnection.h"
#include "station/Station.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::vector<int> sizes;
    bool perRow = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--per-row") == 0)
            perRow = true;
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
        int delayMs;
    };
    const Mode modes[]
        = { { "loopback", false, 0 }, { "relay 0 ms", true, 0 }, { "relay +5 ms each way", true, 5 } };
    Figures::print("%s\n", perRow ? "statement per row" : "items in blocks");
    Figures::print("%-22s %6s %10s %9s %10s %9s %8s %8s %7s %11s %11s\n", "link", "items", "total ms",
        "ms/item", "stmts/item", "exec/item", "fetch/it", "prep", "trips", "trips/item", "time/floor");
    for (const Mode& m : modes) {
        for (int n : sizes) {
            std::unique_ptr<LoopbackProxy> proxy;
            if (m.proxy)
                proxy = std::make_unique<LoopbackProxy>(3050, m.delayMs);
            StationFixture f(*db, *pdv,
                { .backOfficePort = proxy ? proxy->port() : 0,
                    .slipPrinter = StationFixture::slipTestPrinter });
            f.conclusao().batched = !perRow;
            for (int i = 0; i < n; ++i) {
                const QVariantList& p = products.rows[size_t(i) % products.rows.size()];
                f.add(p[0].toString(), p[1].toString(), 1);
            }
            FbConnection::Counters& c = f.backOffice().counters();
            const qint64 e0 = c.executions, f0 = c.fetches, p0 = c.prepares;
            if (proxy)
                proxy->resetCounts();
            QElapsedTimer t;
            t.start();
            f.conclude(2);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (!f.ui.errors.isEmpty() || f.slips.empty()) {
                std::fprintf(
                    stderr, "conclusion failed: %s\n", qPrintable(f.ui.errors.join(QLatin1Char('|'))));
                return 1;
            }
            const double stmts = double(f.conclusao().lastStatementCount()) / n;
            // The time is the whole "Concluir", the client search's one query included; the
            // statements are those of the transaction (stock pass and records).
            const double trips = proxy ? double(proxy->turns()) : 0;
            auto column = [&](double v, int decimals) {
                return proxy ? QString::number(v, 'f', decimals) : QStringLiteral("-");
            };
            // The floor: every round trip costs the link's 2 x delay, the server nothing.
            const QString floor
                = m.delayMs > 0 ? QString::number(ms / (trips * 2 * m.delayMs), 'f', 2) : QStringLiteral("-");
            Figures::print("%-22s %6d %10.1f %9.3f %10.2f %9.2f %8.2f %8lld %7s %11s %11s\n", m.name, n, ms,
                ms / n, stmts, double(c.executions - e0) / n, double(c.fetches - f0) / n,
                (long long)(c.prepares - p0), qPrintable(column(trips, 0)), qPrintable(column(trips / n, 2)),
                qPrintable(floor));
            std::fflush(stdout);
        }
    }
    return 0;
}
