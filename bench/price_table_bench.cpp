// Search-as-you-type and item entry in the price table on a back office of 100 000
// products: time from keystroke (or double-click) until the grid (or the total) shows the
// result, beside the bare time of the same statements through the data layer, and the
// longest wait of a keystroke to be echoed in its field while searches run. A search that
// paints first what the station's copy points to is timed to that paint and to its own
// answer. The code search is shown apart for codes the station's code map knows (the first
// paint reaches the rows by key) and for texts it does not know, with the map's reading
// time and memory.
//
//   build/bench/bench_price_table [products]      (QT_QPA_PLATFORM=offscreen by default)

#include "Figures.h"
#include "SearchBenchStation.h"
#include "Timing.h"

#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/ProductCodeIndex.h"
#include "data/SqlText.h"
#include "entry/ProdutosModel.h"
#include "entry/ui/TabPrecos.h"
#include "station/Station.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

const char* const kGroups[] = { "FERRAGENS", "ELETRICA", "HIDRAULICA", "TINTAS", "FERRAMENTAS", "CONSTRUCAO",
    "ILUMINACAO", "JARDIM" };
const char* const kWords[] = { "PARAFUSO", "PORCA", "ARRUELA", "BUCHA", "PREGO", "CABO", "FIO", "TOMADA",
    "TUBO", "JOELHO", "REGISTRO", "TINTA", "VERNIZ", "MARTELO", "ALICATE", "CIMENTO", "AREIA", "LAMPADA",
    "LUMINARIA", "MANGUEIRA", "TESOURA", "SERRA", "BROCA", "CHAVE", "LIXA", "ROLO", "PINCEL", "CANO",
    "VALVULA", "TORNEIRA", "DISJUNTOR", "INTERRUPTOR", "REFLETOR", "VASO", "ADUBO", "ENXADA", "PA",
    "CARRINHO", "ESCADA", "TRENA" };
constexpr int kWordCount = int(sizeof kWords / sizeof *kWords);

void fill(FbConnection& db, int products)
{
    FbTransaction tx(db);
    for (int g = 0; g < 8; ++g)
        db.execute(
            QStringLiteral("UPDATE OR INSERT INTO CadGrupos (CodGrupo, Descricao) VALUES (:Par0, :Par0b)")
                .replace(QStringLiteral(":Par0b"), QStringLiteral(":Par1")),
            { QString::fromLatin1(kGroups[g]), QString::fromLatin1(kGroups[g]) });
    const QString insert = QStringLiteral(
        "INSERT INTO CadProdutos (CodGrupo, CodProduto, Descricao, Unidade, QtdeAtual, PrecoAtacado) "
        "VALUES (:Par0, :Par1, :Par2, 'UN', :Par3, :Par4)");
    for (int i = 0; i < products; ++i) {
        const QString group = QString::fromLatin1(kGroups[i % 8]);
        const QString code = QString::number(100000 + i);
        const QString description = QStringLiteral("PRODUTO %1 %2 MODELO %3")
                                        .arg(QString::fromLatin1(kWords[i % kWordCount]),
                                            QString::fromLatin1(kWords[(i / kWordCount) % kWordCount]))
                                        .arg(i);
        db.execute(insert, { group, code, description, double(i % 50), 1.0 + (i % 997) / 100.0 });
    }
    tx.commit();
}

// The statement the search sends, all rows fetched (what the data layer does).
double bare(FbConnection& db, const ProductSearch::Request& sent)
{
    QElapsedTimer t;
    t.start();
    db.query(SqlText::join(sent.lines), sent.params);
    return elapsedMs(t);
}

// The same statement through the data layer, only its first page fetched.
double bareFirstPage(FbConnection& db, const ProductSearch::Request& sent)
{
    QElapsedTimer t;
    t.start();
    auto cursor = db.prepare(SqlText::join(sent.lines))->openCursor(sent.params);
    std::vector<QVariantList> rows;
    cursor->fetch(rows, ProductSearch::kFirstPage);
    return elapsedMs(t);
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const int products = argc > 1 ? std::atoi(argv[1]) : 100000;

    SearchBenchStation bench(QStringLiteral("bench"), "products", products, fill);
    if (!bench.started())
        return 1;
    Station& station = *bench.station;
    ScriptedInteraction& ui = bench.ui;
    FbConnection* bareDb = bench.bare.get();

    TTabPrecosForm1 form(station);
    form.show();
    (void)QTest::qWaitForWindowExposed(&form);
    auto* grid = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ProdutosModel* model = form.products();
    QTest::qWait(300); // the search connection opens
    station.MD->productCodes->wait(); // the code map the window started reading
    const auto map = station.MD->productCodes->snapshot();
    if (!map) {
        Figures::print("code map not read: %s\n", qPrintable(station.MD->productCodes->lastError()));
        return 1;
    }
    // Its memory: the heap in use before and after reading it once more.
    const size_t heapBefore = mallinfo2().uordblks;
    auto again = ProductCodeIndex::read(*bareDb);
    const size_t heapAfter = mallinfo2().uordblks;
    Figures::print("\ncode map: %d rows, %lld codes, read in %.1f ms (again: %.1f ms), %.1f MB of heap\n",
        map->rows, (long long)map->single.size(), map->loadMs, again->loadMs,
        double(heapAfter - heapBefore) / (1024.0 * 1024.0));
    again.reset();

    // Keystroke until the grid has painted the result of the field's text (its first paint
    // when there is one), and until the search's own answer is in the grid.
    auto searchTime = [&](ProductSearch::Field field, const QString& text, double* shownMs, double* exactMs) {
        QLineEdit* edit = form.field(field);
        edit->setFocus();
        edit->setText(text.left(text.size() - 1));
        QElapsedTimer t;
        double at = -1;
        double exact = -1;
        // Measured where the grid has painted the new result, not when the wait below notices.
        auto c = QObject::connect(model, &ProdutosModel::resultShown, [&] {
            grid->viewport()->repaint();
            if (at < 0)
                at = elapsedMs(t);
        });
        auto e = QObject::connect(model, &ProdutosModel::resultConfirmed, [&] {
            grid->viewport()->repaint();
            exact = elapsedMs(t);
        });
        t.start();
        QTest::keyClick(edit, text.back().toLatin1());
        const bool ok = waitFor([&] { return at >= 0 && exact >= 0; }, 30000);
        QObject::disconnect(c);
        QObject::disconnect(e);
        *shownMs = at;
        *exactMs = exact;
        return ok;
    };

    struct Scenario {
        const char* name;
        ProductSearch::Field field;
        QStringList words;
    };
    QStringList codes;
    for (int i = 0; i < 8; ++i)
        codes << QString::number(100000 + (i * 12347 + 4321) % products);
    const Scenario scenarios[] = {
        { "Edit1 (group)", ProductSearch::ByGroup,
            { QStringLiteral("FERRAGENS"), QStringLiteral("TINTAS") } },
        { "Edit2 (code)", ProductSearch::ByCode, codes },
        { "Edit3 (description)", ProductSearch::ByDescription,
            { QStringLiteral("PARAFUSO"), QStringLiteral("MODELO 4242"), QStringLiteral("XQZ") } },
    };
    // "median/p95 ms": keystroke to the grid's first paint (the search's answer when it has
    // none); "exact": keystroke to the search's own answer in the grid; "bare": the field's
    // statement alone through the data layer, all rows and its first page.
    Figures::print("\n%-22s %10s %10s | %12s %12s | %12s %12s | %14s\n", "search", "median ms", "p95 ms",
        "exact median", "exact p95", "bare median", "bare p95", "bare 1st page");
    for (const Scenario& sc : scenarios) {
        // For the code field, [1] holds the keystrokes whose text the code map knows.
        Stats shown[2], exact[2], bareAll[2], bareFirst[2];
        for (int rep = 0; rep < 3; ++rep)
            for (const QString& word : sc.words)
                for (int n = 1; n <= word.size(); ++n) {
                    const QString text = word.left(n);
                    double ms = 0;
                    double exactMs = 0;
                    if (!searchTime(sc.field, text, &ms, &exactMs)) {
                        Figures::print("  no result for %s\n", qPrintable(text));
                        continue;
                    }
                    const ProductSearch::Request plain
                        = { ProductSearch::statement(sc.field), ProductSearch::parameters(sc.field, text) };
                    const int k = sc.field == ProductSearch::ByCode && !map->keys(text).empty() ? 1 : 0;
                    shown[k].add(ms);
                    exact[k].add(exactMs);
                    bareAll[k].add(bare(*bareDb, plain));
                    bareFirst[k].add(bareFirstPage(*bareDb, plain));
                }
        std::fflush(stdout);
        for (int k = 0; k < 2; ++k) {
            if (shown[k].ms.empty())
                continue;
            const QString name = sc.field != ProductSearch::ByCode ? QString::fromLatin1(sc.name)
                : k == 1                                           ? QStringLiteral("Edit2 (code in map)")
                         : QStringLiteral("Edit2 (code not in map)");
            Figures::print(
                "%-22s %10.1f %10.1f | %12.1f %12.1f | %12.1f %12.1f | %14.1f   (%zu keystrokes)\n",
                qPrintable(name), shown[k].median(), shown[k].p95(), exact[k].median(), exact[k].p95(),
                bareAll[k].median(), bareAll[k].p95(), bareFirst[k].median(), shown[k].ms.size());
        }
    }

    // Typing at 25 ms a key while searches run: how long each key waits to be echoed.
    Stats echo;
    for (const Scenario& sc : scenarios) {
        QLineEdit* edit = form.field(sc.field);
        for (int rep = 0; rep < 3; ++rep)
            for (const QString& word : sc.words)
                typeMeasuringEcho(edit, word, echo, 700);
    }
    Figures::print(
        "\nkeystroke echo while searches run: median %.2f ms, p95 %.2f ms, longest %.2f ms (%zu keys)\n",
        echo.median(), echo.p95(), echo.max(), echo.ms.size());

    // Item entry: double-click until the total label shows the new total.
    form.field(ProductSearch::ByGroup)->setFocus();
    form.field(ProductSearch::ByGroup)->setText(QStringLiteral("FERRAGEN"));
    QTest::keyClick(form.field(ProductSearch::ByGroup), 'S');
    (void)QTest::qWaitFor([&] { return model->rowCount() > 0; }, 30000);
    Stats entry, entryBare;
    QString lastTotal;
    QElapsedTimer t;
    double at = -1;
    QObject::connect(&station.labels, &MainLabels::totalChanged, [&](const QString& text) {
        lastTotal = text;
        at = elapsedMs(t);
    });
    for (int i = 0; i < 30; ++i) {
        const QModelIndex index = grid->model()->index(i % 20, 1);
        grid->scrollTo(index);
        grid->setCurrentIndex(index);
        const QRect cell = grid->visualRect(index);
        lastTotal.clear();
        at = -1;
        t.start();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        lastTotal.clear();
        at = -1;
        t.start();
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        if (!waitFor([&] { return at >= 0; }, 3000)) {
            Figures::print("  no entry: %s\n", qPrintable(ui.messages.join(QLatin1Char('|'))));
            continue;
        }
        entry.add(at);

        // The same statements, bare: complement, CadSitTrib, fiscal, the local row and the sum.
        const ProductRow pr = model->product(i % model->rowCount());
        QElapsedTimer tb;
        tb.start();
        station.MD->ZConnection1.query(
            SqlText::join(
                { QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutosComp"), QStringLiteral("WHERE"),
                    QStringLiteral("CodGrupo   = :Par0 and"), QStringLiteral("CodProduto = :Par1") }),
            { pr.CODGRUPO, pr.CODPRODUTO });
        station.MD->FDConnection_PDV.query(QStringLiteral("select * from CadSitTrib"));
        station.MD->ZConnection1.query(
            SqlText::join({ QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutosFiscal"),
                QStringLiteral("WHERE"), QStringLiteral("CodGrupo = :Par0 AND CodProduto = :Par1") }),
            { pr.CODGRUPO, pr.CODPRODUTO });
        LocalItemStore& list = station.MD_SQLite->QyListaProdutos();
        if (auto row = list.findProduct(pr.CODGRUPO, pr.CODPRODUTO)) {
            list.blockSignals(true);
            list.update(*row);
            list.blockSignals(false);
        }
        list.sumTotal();
        entryBare.add(elapsedMs(tb));
    }
    Figures::print(
        "item entry (double-click to total): median %.1f ms, p95 %.1f ms | bare statements median %.1f ms, "
        "p95 %.1f ms\n",
        entry.median(), entry.p95(), entryBare.median(), entryBare.p95());
    form.reject();
    return 0;
}
