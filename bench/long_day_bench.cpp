// A salesperson's day at one station: conclusions of orders ("PD") of 10 items each, the
// price table opened for every item (a search by code, a double-click, closed again), and
// the process's resident memory along the way. Prints the memory at conclusion 20 (when
// the first-use caches are filled) and at the last, and the growth between them per
// conclusion.
//
//   build/bench/bench_long_day [conclusions]      (600 by default; QT_QPA_PLATFORM=offscreen)

#include "Figures.h"
#include "PeakMemory.h"
#include "StationFixture.h"
#include "Timing.h"

#include "entry/ProdutosModel.h"
#include "entry/ui/TabPrecos.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kItems = 10;
constexpr int kFilledAt = 20;

double megabytes(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

// One item through the price table: opened, the product's code typed, the search's own
// answer awaited, its first row double-clicked, closed.
bool enterThroughPriceTable(Station& station, const QString& code)
{
    TTabPrecosForm1 form(station);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    QLineEdit* edit = form.field(ProductSearch::ByCode);
    edit->setFocus();
    QTest::keyClicks(edit, code);
    ProdutosModel* model = form.products();
    if (!waitFor([&] { return model->shownGeneration() != 0 && model->rowCount() > 0; }, 30000))
        return false;
    auto* grid = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    const QModelIndex first = grid->model()->index(0, 1);
    const QRect cell = grid->visualRect(first);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    form.reject();
    return true;
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const int conclusions = argc > 1 ? std::max(kFilledAt + 1, std::atoi(argv[1])) : 600;
    if (!PeakMemory::kMeaningful)
        Figures::print("(built with a sanitizer: the memory figures say nothing)\n");

    auto pdv = std::make_unique<TestDatabase>(QStringLiteral("bench-pdv"), pdvDemo());
    auto db = std::make_unique<TestDatabase>(QStringLiteral("bench-bo"), backOfficeDemo());
    db->admin().execute(QStringLiteral("UPDATE CadProdutos SET QtdeAtual = 1000000"));
    // Products the price table lists, one code each, in their order.
    const FbResult listed = db->admin().query(
        QStringLiteral("SELECT P.CodProduto FROM CadProdutos P JOIN CadGrupos G ON (G.CodGrupo = P.CodGrupo) "
                       "WHERE COALESCE(NULLIF(TRIM(P.Descricao), ''), '') <> '' AND G.CodGrupo NOT STARTING "
                       "WITH 'FORA-' ORDER BY P.IDPK"));
    if (listed.rows.size() < size_t(kItems)) {
        Figures::print("too few products in the demo back office\n");
        return 1;
    }
    StationFixture f(*db, *pdv, { .slipPrinter = StationFixture::slipTestPrinter });
    if (!f.ui.errors.isEmpty()) {
        Figures::print("start-up failed: %s\n", qPrintable(f.ui.errors.join(QLatin1Char('|'))));
        return 1;
    }

    Figures::print("%d conclusions of %d items, the price table opened for each item\n", conclusions, kItems);
    Figures::print("%12s %10s %14s\n", "conclusion", "RSS MB", "KB/conclusion");
    qint64 atFilled = 0;
    qint64 last = PeakMemory::currentBytes();
    int lastAt = 0;
    QElapsedTimer clock;
    clock.start();
    size_t next = 0;
    for (int c = 1; c <= conclusions; ++c) {
        for (int i = 0; i < kItems; ++i) {
            const QString code = listed.rows[next++ % listed.rows.size()].front().toString().trimmed();
            if (!enterThroughPriceTable(*f.station, code)) {
                Figures::print("no entry of %s at conclusion %d: %s\n", qPrintable(code), c,
                    qPrintable(f.ui.errors.join(QLatin1Char('|'))));
                return 1;
            }
        }
        f.slips.clear();
        f.conclude(PD);
        if (!f.ui.errors.isEmpty() || f.slips.empty() || f.listCount() != 0) {
            Figures::print("conclusion %d failed: %s\n", c, qPrintable(f.ui.errors.join(QLatin1Char('|'))));
            return 1;
        }
        if (c == kFilledAt)
            atFilled = PeakMemory::currentBytes();
        if (c == kFilledAt || c % 100 == 0 || c == conclusions) {
            const qint64 now = PeakMemory::currentBytes();
            Figures::print("%12d %10.1f %14.1f\n", c, megabytes(now),
                double(now - last) / 1024.0 / double(std::max(1, c - lastAt)));
            std::fflush(stdout);
            last = now;
            lastAt = c;
        }
    }
    const qint64 end = PeakMemory::currentBytes();
    Figures::print("\nRSS at conclusion %d: %.1f MB; at conclusion %d: %.1f MB; growth %.2f MB (%.1f KB per "
                   "conclusion); %.1f s in all\n",
        kFilledAt, megabytes(atFilled), conclusions, megabytes(end), megabytes(end - atFilled),
        double(end - atFilled) / 1024.0 / double(conclusions - kFilledAt), double(clock.elapsed()) / 1000.0);
    return 0;
}
