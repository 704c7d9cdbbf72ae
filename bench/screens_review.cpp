// Not a benchmark: lays the price table, the client search, the main screen's item list
// and "Buscar Pré-Venda" over stand-in databases on the local server (the tests' support
// library), with a pre-sale concluded by the real conclusion, and for every grid prints
// each column title's width beside its column's, so that clipped titles show up under the
// fonts at hand. Saves the price table and the pre-sale search as PNGs, and the whole
// screen under the main screen, the price table, the client search and registration and
// the pre-sale search, named with the screen's size: at 1024 x 768 and 800 x 600 no figure
// of the grids is cut and every window's "X" is on the screen.
//
//   xvfb-run -s "-screen 0 800x600x24" build/bench/screens_review /tmp/shots
//
//   xvfb-run -s "-screen 0 1366x768x24" build/bench/screens_review docs
//   FONTCONFIG_FILE=windows-like.conf xvfb-run ... build/bench/screens_review /tmp/shots
//
// (Any platform works; xcb under Xvfb draws with the fonts fontconfig gives.)

#include "FbTestServer.h"
#include "Figures.h"
#include "StationFixture.h"

#include "app/MenuPrincipal.h"
#include "clients/ui/CadClientes.h"
#include "clients/ui/LocalizarClientes.h"
#include "entry/ProdutosModel.h"
#include "entry/ui/TabPrecos.h"
#include "options/OptionsServices.h"
#include "options/ui/BuscarPreVenda.h"
#include "station/Station.h"
#include "widgets/FittingHeaderView.h"

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QTableView>
#include <QTest>

namespace {

// Every grid of the screen: each title's width as drawn beside its column's.
int reviewTitles(QWidget& screen, const char* name)
{
    int clipped = 0;
    for (QTableView* grid : screen.findChildren<QTableView*>()) {
        QHeaderView* header = grid->horizontalHeader();
        Figures::print("%s / %s (header font %s %dpx)\n", name, qPrintable(grid->objectName()),
            qPrintable(QFontInfo(header->font()).family()), QFontInfo(header->font()).pixelSize());
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            // The title's width at the header's font, and as the header draws it.
            const int plain = header->sectionSizeHint(c);
            const int width = header->sectionSize(c);
            auto* fitting = qobject_cast<FittingHeaderView*>(header);
            const QFont drawn = fitting ? fitting->titleFont(c) : header->font();
            const int drawnWidth
                = QFontMetrics(drawn).horizontalAdvance(title) + 2 * FittingHeaderView::kPadding;
            const bool fits = fitting ? fitting->titleFits(c) : plain <= width;
            clipped += fits ? 0 : 1;
            Figures::print("  %-24s plain %3d, drawn %3d (stretch %3d), column %3d  %s\n", qPrintable(title),
                plain, drawnWidth, drawn.stretch() ? drawn.stretch() : 100, width, fits ? "fits" : "CLIPPED");
        }
    }
    return clipped;
}

// The whole screen as the salesperson sees it, named with its size.
void shootScreen(const QString& out, const char* name)
{
    QTest::qWait(300);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QString file = QStringLiteral("%1/%2-%3x%4.png")
                             .arg(out, QLatin1String(name))
                             .arg(screen->size().width())
                             .arg(screen->size().height());
    screen->grabWindow(0).save(file);
    Figures::print("saved %s\n", qPrintable(file));
}

void save(QWidget& screen, const QString& file)
{
    QTest::qWait(300);
    screen.grab().save(file);
    Figures::print("saved %s\n", qPrintable(file));
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalinte"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    TestDatabase backOffice(QStringLiteral("review-bo"), backOfficeDemo());
    TestDatabase pdv(QStringLiteral("review-pdv"), pdvDemo());
    StationFixture f(backOffice, pdv, { .slipPrinter = StationFixture::slipTestPrinter });
    f.clock.setNow(QDateTime::currentDateTime());
    Station& station = *f.station;
    int clipped = 0;

    // A sale of three items, concluded as a fiscal-coupon pre-sale.
    f.add(QStringLiteral("CONSTRUCAO"), QStringLiteral("60001"), 1);
    f.add(QStringLiteral("CONSTRUCAO"), QStringLiteral("60016"), 2);
    f.add(QStringLiteral("CONSTRUCAO"), QStringLiteral("60002"), 3);
    f.conclude(CF);
    if (!f.ui.errors.isEmpty())
        Figures::print("conclusion: %s\n", qPrintable(f.ui.errors.join(QLatin1Char('|'))));

    {
        TMenuPrincipalForm1 menu(station, f.ui);
        menu.show();
        (void)QTest::qWaitForWindowExposed(&menu);
        f.add(QStringLiteral("CONSTRUCAO"), QStringLiteral("60001"), 1);
        f.add(QStringLiteral("FERRAGENS"), QStringLiteral("10007"), 2);
        QTest::qWait(200);
        clipped += reviewTitles(menu, "Menu Principal");
        shootScreen(out, "main-screen");

        TTabPrecosForm1 table(station, &menu);
        table.show();
        (void)QTest::qWaitForWindowExposed(&table);
        QLineEdit* description = table.field(ProductSearch::ByDescription);
        description->setFocus();
        QTest::keyClicks(description, QStringLiteral("cimento"));
        (void)QTest::qWaitFor([&] { return table.products()->rowCount() > 0; }, 10000);
        clipped += reviewTitles(table, "Tabela de Preços");
        save(table, out + QStringLiteral("/price-table.png"));
        shootScreen(out, "price-table-screen");
    }

    {
        TLocalizarClientesForm1 clients(station, f.ui);
        clients.show();
        (void)QTest::qWaitForWindowExposed(&clients);
        QTest::keyClicks(clients.findChild<QLineEdit*>(QStringLiteral("Edit1")), QStringLiteral("a"));
        QTest::qWait(500);
        clipped += reviewTitles(clients, "Localiza um Cliente");
        shootScreen(out, "client-search-screen");
    }

    {
        QNetworkAccessManager network;
        TCadClientesForm1 registration(station, f.ui, network);
        registration.show();
        (void)QTest::qWaitForWindowExposed(&registration);
        shootScreen(out, "client-registration-screen");
    }

    {
        OptionsServices services;
        services.clock = &f.clock;
        services.loginDelayMs = 10;
        TBuscarPreVendaForm1 search(station, services);
        search.show();
        (void)QTest::qWaitForWindowExposed(&search);
        auto* list = search.findChild<QTableView*>(QStringLiteral("DBGrid1"));
        (void)QTest::qWaitFor([&] { return list && list->model()->rowCount() > 0; }, 10000);
        clipped += reviewTitles(search, "Buscar Pré-Venda");
        save(search, out + QStringLiteral("/buscar-pre-venda.png"));
        shootScreen(out, "buscar-pre-venda-screen");
    }
    Figures::print("\n%d clipped titles\n", clipped);
    return 0;
}
