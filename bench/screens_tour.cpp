// Not a benchmark: lays the real main screen and price table over the demo install
// (ORVALINTE_HOME, as scripts/demo.sh prepares it) on the current display, enters a few
// items and saves screenshots of the whole screen with ImageMagick's `import`:
//
//   DISPLAY=:91 build/bench/screens_tour docs
//
// Used for docs/main-screen.png, docs/price-table.png and docs/printer-dialog.png (with
// Qt's translations: the package qt6-translations-l10n).

#include "app/MenuPrincipal.h"
#include "app/ModuloDados_Comum.h"
#include "app/QtTranslations.h"
#include "app/WidgetInteraction.h"
#include "entry/ProdutosModel.h"
#include "entry/ui/TabPrecos.h"
#include "station/InstallPaths.h"
#include "station/Station.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

void shoot(const QString& file)
{
    QTest::qWait(400);
    QProcess::execute(QStringLiteral("import"),
        { QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-display"),
            qEnvironmentVariable("DISPLAY"), file });
}

void search(TTabPrecosForm1* table, ProductSearch::Field field, const QString& text)
{
    QLineEdit* edit = table->field(field);
    table->products()->clear(); // wait for this search's rows, not the last ones
    edit->setFocus();
    QTest::keyClicks(edit, text);
    (void)QTest::qWaitFor([&] { return table->products()->rowCount() > 0; }, 10000);
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvalinte"));
    installQtTranslations(app, InstallPaths::fromEnvironment());
    // The store's regional settings.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    WidgetInteraction ui;
    Station station(InstallPaths::fromEnvironment(), ui);
    TMenuPrincipalForm1 menu(station, ui);
    ui.setParent(&menu);
    menu.show();
    if (!menu.startedOk())
        return 1;
    station.startBackOffice();
    (void)QTest::qWaitForWindowExposed(&menu);

    QTimer::singleShot(300, [&] {
        TTabPrecosForm1* table = menu.TabPrecosForm1();
        const struct {
            ProductSearch::Field field;
            const char* text;
            double quantity;
        } items[] = { { ProductSearch::ByCode, "60001", 2 }, { ProductSearch::ByDescription, "tinta", 1 },
            { ProductSearch::ByDescription, "fio", 1 }, { ProductSearch::ByGroup, "ferragens", 4 } };
        for (const auto& item : items) {
            search(table, item.field, QString::fromLatin1(item.text));
            station.session.RequestedQuantity = item.quantity;
            table->DBGrid1DblClick();
        }
        search(table, ProductSearch::ByDescription, QStringLiteral("cabo"));
        shoot(out + QStringLiteral("/price-table.png"));
        table->reject();
    });
    menu.Image1Click();
    station.labels.setPrinter(QStringLiteral("Impressora: EPSON_LX300"));
    menu.grid()->setCurrentIndex(menu.grid()->model()->index(1, 1));
    shoot(out + QStringLiteral("/main-screen.png"));

    // The start-up printer choice over the main screen, Qt's own texts in Portuguese.
    ModuloDados_Comum comum;
    menu.setComum(&comum);
    QTimer::singleShot(1200, [&] {
        shoot(out + QStringLiteral("/printer-dialog.png"));
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    menu.Timer1Timer();
    return 0;
}
