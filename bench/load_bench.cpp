// N whole stations concluding orders ("PD") against one Firebird server at the same time,
// each a station of its own (install folder, work file, back-office and PDV connections)
// on a thread of its own, for N = 1, 5, 20 and 50 and two mixes of products:
//   spread  every station sells three products of its own (stock enough for all);
//   hot     every station sells the same three products, with stock for about half the attempts.
// Prints per N and mix: conclusions per second, median and 95th-percentile time of a
// "Concluir", update conflicts met (each one a statement tried again), lock time-outs, the
// messages the salesperson got by kind (a record in use by another station: held past the
// lock time-out or still in conflict after the last try; stock lacking; the database's own
// text), and the CPU the server and the stations used (in cores); at the end, every message
// shown with how often. Then checks, and fails loudly (exit 1) unless all hold: every
// recorded pre-sale and document number unique; stock deducted equals what was recorded and
// no product below zero; every conclusion recorded whole, or refused with its message and
// nothing recorded; no database text shown to the salesperson; no station hung.
//
//   build/bench/bench_load [--attempts K] [N ...]
#include "Figures.h"
#include "StationFixture.h"

#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "station/Station.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

constexpr int PD = 2; // the operation-type dialog's position of "Pedido"
constexpr int ItemsPerOrder = 3;
// A station still concluding this long after the others started is hung.
constexpr auto HangLimit = std::chrono::minutes(5);

struct Product {
    QString group;
    QString code;
};

// InUse: "... está em uso por outra estação. Nada foi gravado ...". DatabaseText: the
// salesperson got Firebird's own words (an update conflict, a lock time-out, a deadlock).
enum class Outcome { Recorded, StockRefused, InUse, DatabaseText, OtherRefusal, Silent };

struct Attempt {
    Outcome outcome = Outcome::Silent;
    double ms = 0;
    int preSale = 0;
    int sale = 0;
    QString message;
};

struct StationResult {
    std::vector<Attempt> attempts;
    qint64 conflicts = 0;
    qint64 lockTimeouts = 0;
    QString failure; // the station could not even start
};

struct RunFigures {
    int recorded = 0;
    int stockRefused = 0;
    int inUse = 0;
    int databaseText = 0;
    int other = 0;
    qint64 conflicts = 0;
    qint64 serverLockTimeouts = 0;
    double seconds = 0;
    double serverCpu = -1; // the server's CPU time over the run's wall time, in cores
    double stationsCpu = -1; // the same for this process (the stations)
    double medianMs = 0;
    double p95Ms = 0;
};

bool g_failed = false;
// Every message shown over all runs, digits as "#", with how often.
QMap<QString, int> g_messages;

// CPU seconds a process has used (user and system), from /proc; -1 when unknown.
double cpuSeconds(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis; utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// The local Firebird server's process (SuperServer "firebird"), for its CPU figure.
QString serverPid()
{
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "firebird")
            return pid;
    }
    return {};
}

void fail(const QString& what)
{
    std::fprintf(stderr, "INVARIANT FAILED: %s\n", qPrintable(what));
    g_failed = true;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(std::lround(p * double(v.size() - 1))));
    return v[i];
}

QString key(const QString& group, const QString& code)
{
    return group.trimmed() + QLatin1Char('/') + code.trimmed();
}

// One station: its own fixture, `attempts` orders of ItemsPerOrder items, quantity 1 each.
StationResult runStation(int index, const FbConnectParams& bo, const FbConnectParams& pdv,
    const std::vector<Product>& products, int attempts, std::latch& ready)
{
    StationResult result;
    std::unique_ptr<StationFixture> f;
    try {
        f = std::make_unique<StationFixture>(
            bo, pdv, StationFixture::Options { .slipPrinter = StationFixture::slipTestPrinter });
        f->loginAs = QStringLiteral("ESTACAO%1").arg(index, 2, 10, QLatin1Char('0'));
        if (!f->ui.errors.isEmpty())
            result.failure = f->ui.errors.join(QLatin1Char('|'));
    } catch (const DatabaseError& e) {
        result.failure = e.message();
    }
    ready.arrive_and_wait();
    if (!result.failure.isEmpty())
        return result;
    FbConnection::Counters& counters = f->backOffice().counters();
    const qint64 conflicts0 = counters.conflicts, timeouts0 = counters.lockTimeouts;
    for (int k = 0; k < attempts; ++k) {
        f->station->MD_SQLite->QyListaProdutos().deleteAll();
        for (const Product& p : products)
            f->add(p.group, p.code, 1);
        const size_t slips = f->slips.size();
        const qsizetype messages = f->ui.messages.size(), errors = f->ui.errors.size();
        QElapsedTimer clock;
        clock.start();
        f->conclude(PD);
        Attempt a;
        a.ms = double(clock.nsecsElapsed()) / 1e6;
        QStringList said = f->ui.messages.mid(messages) + f->ui.errors.mid(errors);
        a.message = said.join(QLatin1Char('|'));
        if (f->slips.size() > slips) {
            a.outcome = Outcome::Recorded;
            a.preSale = f->conclusao().lastRecorded().preSaleNumber;
            a.sale = f->conclusao().lastRecorded().saleNumber;
        } else if (a.message.contains(QStringLiteral("Não existe quantidade suficiente"))) {
            a.outcome = Outcome::StockRefused;
        } else if (a.message.contains(QStringLiteral("em uso por outra estação"))) {
            a.outcome = Outcome::InUse;
        } else if (a.message.contains(QStringLiteral("update conflict"))
            || a.message.contains(QStringLiteral("deadlock"))
            || a.message.contains(QStringLiteral("lock time-out"))
            || a.message.contains(QStringLiteral("concurrent transaction"))) {
            a.outcome = Outcome::DatabaseText;
        } else if (!a.message.isEmpty()) {
            a.outcome = Outcome::OtherRefusal;
        }
        result.attempts.push_back(a);
    }
    result.conflicts = counters.conflicts - conflicts0;
    result.lockTimeouts = counters.lockTimeouts - timeouts0;
    return result;
}

// The records of the run against what the stations say they got.
void check(FbConnection& db, const QString& run, const std::vector<StationResult>& stations,
    const QHash<QString, double>& stockBefore)
{
    QSet<int> preSales;
    QSet<int> sales;
    int recorded = 0;
    for (size_t s = 0; s < stations.size(); ++s) {
        if (!stations[s].failure.isEmpty())
            fail(run + QStringLiteral(": station %1 could not start: %2").arg(s).arg(stations[s].failure));
        for (const Attempt& a : stations[s].attempts) {
            if (a.outcome == Outcome::Silent)
                fail(run
                    + QStringLiteral(": station %1 ended a conclusion with no record and no message").arg(s));
            if (a.outcome == Outcome::DatabaseText)
                fail(run
                    + QStringLiteral(": station %1 showed the database's own text: %2")
                          .arg(s)
                          .arg(a.message));
            if (a.outcome == Outcome::OtherRefusal)
                fail(run
                    + QStringLiteral(": station %1 refused with an unexpected message: %2")
                          .arg(s)
                          .arg(a.message));
            if (a.outcome != Outcome::Recorded)
                continue;
            ++recorded;
            if (preSales.contains(a.preSale))
                fail(run + QStringLiteral(": pre-sale number %1 given twice").arg(a.preSale));
            if (sales.contains(a.sale))
                fail(run + QStringLiteral(": document number %1 given twice").arg(a.sale));
            preSales.insert(a.preSale);
            sales.insert(a.sale);
        }
    }
    const auto one = [&](const QString& sql) { return db.query(sql).rows.at(0).at(0).toLongLong(); };
    // Numbers unique in the back office, and exactly the ones the slips carried.
    const struct {
        const char* table;
        const QSet<int>* expected;
    } numbered[] = { { "PreVendas", &preSales }, { "Vendas", &sales } };
    for (const auto& t : numbered) {
        const FbResult r = db.query(QStringLiteral("SELECT NumeroVenda FROM %1").arg(QLatin1String(t.table)));
        QSet<int> seen;
        for (const QVariantList& row : r.rows) {
            if (seen.contains(row[0].toInt()))
                fail(run
                    + QStringLiteral(": %1 number %2 recorded twice")
                          .arg(QLatin1String(t.table))
                          .arg(row[0].toInt()));
            seen.insert(row[0].toInt());
        }
        if (seen != *t.expected)
            fail(run
                + QStringLiteral(": %1 holds %2 numbers, the stations recorded %3")
                      .arg(QLatin1String(t.table))
                      .arg(seen.size())
                      .arg(t.expected->size()));
    }
    // Every recorded operation whole: its items in the pre-sale, the document and the
    // stock movements; nothing else (a refused conclusion left nothing).
    const struct {
        const char* sql;
        const QSet<int>* numbers;
    } items[] = {
        { "SELECT NumeroVenda, COUNT(*) FROM PreVendasItens GROUP BY NumeroVenda", &preSales },
        { "SELECT NumeroVenda, COUNT(*) FROM VendasItens GROUP BY NumeroVenda", &sales },
        { "SELECT NumeroVenda, COUNT(*) FROM MovEstoqueItens GROUP BY NumeroVenda", &sales },
    };
    for (const auto& t : items) {
        const FbResult r = db.query(QString::fromLatin1(t.sql));
        QSet<int> seen;
        for (const QVariantList& row : r.rows) {
            seen.insert(row[0].toInt());
            if (row[1].toInt() != ItemsPerOrder)
                fail(run
                    + QStringLiteral(": %1 has %2 rows for number %3")
                          .arg(QString::fromLatin1(t.sql).section(' ', 4, 4))
                          .arg(row[1].toInt())
                          .arg(row[0].toInt()));
        }
        if (seen != *t.numbers)
            fail(run
                + QStringLiteral(": %1 rows for %2 numbers, %3 recorded")
                      .arg(QString::fromLatin1(t.sql).section(' ', 4, 4))
                      .arg(seen.size())
                      .arg(t.numbers->size()));
    }
    // Stock: what left each product is what the pre-sales recorded of it; none below zero.
    const FbResult sold = db.query(QStringLiteral(
        "SELECT CodGrupo, CodProduto, SUM(Quantidade) FROM PreVendasItens GROUP BY CodGrupo, CodProduto"));
    QHash<QString, double> soldOf;
    for (const QVariantList& row : sold.rows)
        soldOf.insert(key(row[0].toString(), row[1].toString()), row[2].toDouble());
    const FbResult now = db.query(QStringLiteral("SELECT CodGrupo, CodProduto, QtdeAtual FROM CadProdutos"));
    for (const QVariantList& row : now.rows) {
        const QString k = key(row[0].toString(), row[1].toString());
        const double left = row[2].toDouble();
        if (left < 0)
            fail(run + QStringLiteral(": %1 below zero (%2)").arg(k).arg(left));
        const double deducted = stockBefore.value(k) - left;
        if (std::abs(deducted - soldOf.value(k)) > 1e-6)
            fail(run
                + QStringLiteral(": %1 lost %2 of stock, %3 recorded")
                      .arg(k)
                      .arg(deducted)
                      .arg(soldOf.value(k)));
    }
    if (one(QStringLiteral("SELECT COUNT(*) FROM PreVendas")) != recorded)
        fail(run + QStringLiteral(": pre-sales recorded differ from the conclusions that succeeded"));
}

RunFigures runLoad(int n, bool hot, int attempts, const FbConnectParams& pdv, const std::vector<Product>& all)
{
    const QString run
        = QStringLiteral("%1 N=%2").arg(hot ? QStringLiteral("hot") : QStringLiteral("spread")).arg(n);
    auto db = std::make_unique<TestDatabase>(
        QStringLiteral("load-%1-%2").arg(hot ? "hot" : "spread").arg(n), backOfficeDemo());
    FbConnection& admin = db->admin();
    // The demo's own operations out of the way: every record of the run is the stations'.
    for (const QString& table : StationFixture::recordTables())
        if (table != QLatin1String("CadProdutos"))
            admin.execute(QStringLiteral("DELETE FROM ") + table);
    admin.execute(QStringLiteral("UPDATE CadProdutos SET QtdeAtual = 1000000"));
    std::vector<std::vector<Product>> sells(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s)
        for (int i = 0; i < ItemsPerOrder; ++i)
            sells[size_t(s)].push_back(all[size_t(hot ? i : s * ItemsPerOrder + i)]);
    if (hot) {
        // Each attempt takes one of each: stock for about half the attempts.
        const int stock = std::max(1, n * attempts / 2);
        for (int i = 0; i < ItemsPerOrder; ++i)
            admin.execute(
                QStringLiteral(
                    "UPDATE CadProdutos SET QtdeAtual = :Par0 WHERE CodGrupo = :Par1 AND CodProduto = :Par2"),
                { stock, all[size_t(i)].group, all[size_t(i)].code });
    }
    QHash<QString, double> stockBefore;
    for (const QVariantList& row :
        admin.query(QStringLiteral("SELECT CodGrupo, CodProduto, QtdeAtual FROM CadProdutos")).rows)
        stockBefore.insert(key(row[0].toString(), row[1].toString()), row[2].toDouble());

    std::vector<StationResult> results(static_cast<size_t>(n));
    std::latch ready(n + 1);
    std::mutex mutex;
    std::condition_variable finished;
    int done = 0;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(n));
    for (int s = 0; s < n; ++s)
        threads.emplace_back([&, s] {
            results[size_t(s)] = runStation(s, db->params(), pdv, sells[size_t(s)], attempts, ready);
            std::lock_guard lock(mutex);
            ++done;
            finished.notify_all();
        });
    const QString server = serverPid();
    ready.arrive_and_wait();
    QElapsedTimer wall;
    wall.start();
    const double server0 = cpuSeconds(server), self0 = cpuSeconds(QStringLiteral("self"));
    {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, HangLimit, [&] { return done == n; })) {
            std::fprintf(stderr,
                "INVARIANT FAILED: %s: %d of %d stations still concluding after %lld s: hung\n",
                qPrintable(run), n - done, n,
                (long long)std::chrono::duration_cast<std::chrono::seconds>(HangLimit).count());
            std::fflush(stderr);
            std::_Exit(1);
        }
    }
    RunFigures fig;
    fig.seconds = double(wall.nsecsElapsed()) / 1e9;
    if (server0 >= 0)
        fig.serverCpu = (cpuSeconds(server) - server0) / fig.seconds;
    fig.stationsCpu = (cpuSeconds(QStringLiteral("self")) - self0) / fig.seconds;
    for (std::thread& t : threads)
        t.join();
    std::vector<double> times;
    for (const StationResult& r : results) {
        fig.conflicts += r.conflicts;
        fig.serverLockTimeouts += r.lockTimeouts;
        for (const Attempt& a : r.attempts) {
            times.push_back(a.ms);
            fig.recorded += a.outcome == Outcome::Recorded;
            fig.stockRefused += a.outcome == Outcome::StockRefused;
            fig.inUse += a.outcome == Outcome::InUse;
            fig.databaseText += a.outcome == Outcome::DatabaseText;
            if (!a.message.isEmpty()) {
                static const QRegularExpression digits(QStringLiteral("\\d+"));
                ++g_messages[QString(a.message).replace(digits, QStringLiteral("#"))];
            }
            fig.other += a.outcome == Outcome::OtherRefusal || a.outcome == Outcome::Silent;
        }
    }
    fig.medianMs = percentile(times, 0.5);
    fig.p95Ms = percentile(times, 0.95);
    check(admin, run, results, stockBefore);
    return fig;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    int attempts = 8;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--attempts" && i + 1 < argc)
            attempts = std::atoi(argv[++i]);
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = { 1, 5, 20, 50 };
    const int most = *std::max_element(counts.begin(), counts.end());

    auto pdv = std::make_unique<TestDatabase>(QStringLiteral("load-pdv"), pdvDemo());
    std::vector<Product> products;
    {
        auto probe = std::make_unique<TestDatabase>(QStringLiteral("load-probe"), backOfficeDemo());
        const FbResult r = probe->admin().query(
            QStringLiteral("SELECT p.CodGrupo, p.CodProduto FROM CadProdutos p JOIN CadProdutosComp c ON "
                           "c.CodGrupo = p.CodGrupo AND c.CodProduto = p.CodProduto WHERE c.Baixar = 'S' "
                           "ORDER BY p.IDPK"));
        for (const QVariantList& row : r.rows)
            products.push_back({ row[0].toString().trimmed(), row[1].toString().trimmed() });
    }
    if (int(products.size()) < most * ItemsPerOrder) {
        std::fprintf(stderr, "the demo back office has %d products deducted on sale; %d stations need %d\n",
            int(products.size()), most, most * ItemsPerOrder);
        return 1;
    }

    Figures::print("%d attempts per station, %d items each, server %s\n", attempts, ItemsPerOrder,
        qPrintable(pdv->params().host));
    // conflicts, lock t-o: what the server answered (each conflict a statement tried again);
    // in use, no stock, db text: the messages the salesperson got.
    Figures::print("%-7s %4s %9s %9s %9s %9s %10s %9s %8s %9s %8s %8s %8s %8s\n", "mix", "N", "recorded",
        "concl/s", "median ms", "p95 ms", "conflicts", "lock t-o", "in use", "no stock", "db text", "seconds",
        "srv cpu", "own cpu");
    for (const bool hot : { false, true }) {
        for (const int n : counts) {
            const RunFigures f = runLoad(n, hot, attempts, pdv->params(), products);
            Figures::print("%-7s %4d %9d %9.1f %9.1f %9.1f %10lld %9lld %8d %9d %8d %8.1f %8.2f %8.2f\n",
                hot ? "hot" : "spread", n, f.recorded, f.recorded / f.seconds, f.medianMs, f.p95Ms,
                (long long)f.conflicts, (long long)f.serverLockTimeouts, f.inUse, f.stockRefused,
                f.databaseText, f.seconds, f.serverCpu, f.stationsCpu);
            std::fflush(stdout);
        }
    }
    Figures::print("messages shown, by kind:\n");
    for (auto it = g_messages.cbegin(); it != g_messages.cend(); ++it)
        Figures::print("%6d  %s\n", it.value(),
            qPrintable(QString(it.key())
                           .replace(QLatin1Char('\r'), QLatin1Char(' '))
                           .replace(QLatin1Char('\n'), QLatin1Char(' '))));
    if (g_failed) {
        std::fprintf(stderr, "bench_load: invariant checks FAILED\n");
        return 1;
    }
    Figures::print("invariants held for every N and mix\n");
    return 0;
}
