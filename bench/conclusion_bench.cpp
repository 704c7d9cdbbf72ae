// Concludes an order ("PD") of 10, 100 and 500 items against the local Firebird server and
// prints, per run, the time and per item the statements, executions, fetch calls, prepares
// and request/answer round trips (counted at a relay in front of the server). Runs straight
// to the server, through a relay that adds nothing, and through one that adds 5 ms each way.
//
//   build/bench/bench_conclusion [items ...]
#include "ConclusionDatabase.h"
#include "ConclusionFixture.h"
#include "Figures.h"
#include "LoopbackProxy.h"

#include "data/FbConnection.h"
#include "station/Station.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = { 10, 100, 500 };

    auto pdv = ConclusionDatabase::pdv(QStringLiteral("bench-pdv"));
    auto db = ConclusionDatabase::backOffice(QStringLiteral("bench-bo"));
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
    Figures::print("%-22s %6s %10s %9s %10s %9s %8s %8s %11s\n", "link", "items", "total ms", "ms/item",
        "stmts/item", "exec/item", "fetch/it", "prep", "trips/item");
    for (const Mode& m : modes) {
        for (int n : sizes) {
            std::unique_ptr<LoopbackProxy> proxy;
            if (m.proxy)
                proxy = std::make_unique<LoopbackProxy>(3050, m.delayMs);
            ConclusionFixture f(db->params(), pdv->params(), proxy ? proxy->port() : 0);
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
            Figures::print("%-22s %6d %10.1f %9.3f %10.2f %9.2f %8.2f %8lld %11s\n", m.name, n, ms, ms / n,
                stmts, double(c.executions - e0) / n, double(c.fetches - f0) / n,
                (long long)(c.prepares - p0),
                proxy ? qPrintable(QString::number(double(proxy->turns()) / n, 'f', 2)) : "-");
            std::fflush(stdout);
        }
    }
    return 0;
}
