// Search-as-you-type in "Localiza um Cliente" on a back office of 50 000 clients: time from
// keystroke until the list has painted the result, beside the bare statements through the
// data layer (every row fetched, as a search on the screen's thread would, and the first
// page only), and the longest wait of a keystroke to be echoed in the field while
// searches run. Names are searched by prefix, then by trade name anywhere (a scan of the
// table); codes by key.
//
//   build/bench/bench_client_search [clients]      (QT_QPA_PLATFORM=offscreen by default)

#include "Figures.h"
#include "SearchBenchStation.h"
#include "Timing.h"

#include "clients/LocalizarClientesModel.h"
#include "clients/LocalizarClientesSearch.h"
#include "clients/ui/LocalizarClientes.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/SqlText.h"
#include "station/Station.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <cstdio>

namespace {

const char* const kFirst[]
    = { "ANA", "BRUNO", "CARLA", "DIEGO", "EDUARDA", "FABIO", "GABRIELA", "HUGO", "ISABEL", "JOAO", "KARINA",
          "LUCAS", "MARIA", "NELSON", "OLIVIA", "PAULO", "RAFAELA", "SERGIO", "TATIANA", "VITOR" };
const char* const kLast[] = { "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES",
    "PEREIRA", "LIMA", "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES", "SOARES",
    "FERNANDES", "VIEIRA", "BARBOSA" };
const char* const kTrade[] = { "MATERIAIS", "CONSTRUCOES", "TINTAS", "FERRAGENS", "ELETRICA", "HIDRAULICA",
    "MADEIRAS", "ACABAMENTOS" };

void fill(FbConnection& db, int clients)
{
    FbTransaction tx(db);
    const QString insert = QStringLiteral(
        "INSERT INTO CadClientes (Nome, Fantasia, CPF_CNPJ, Tipo, UF_NF, Cidade_NF, Bairro_NF) "
        "VALUES (:Par0, :Par1, :Par2, 'J', 'SP', 'SAO PAULO', 'CENTRO')");
    for (int i = 0; i < clients; ++i) {
        const QString name
            = QStringLiteral("%1 %2 %3 %4")
                  .arg(QString::fromLatin1(kFirst[i % 20]), QString::fromLatin1(kLast[(i / 20) % 20]),
                      QString::fromLatin1(kLast[(i / 400) % 20]))
                  .arg(i);
        const QString trade = QStringLiteral("%1 %2 %3")
                                  .arg(QString::fromLatin1(kTrade[i % 8]), QString::fromLatin1(kLast[i % 20]))
                                  .arg(i);
        const QString cnpj = QStringLiteral("%1.%2.%3/0001-%4")
                                 .arg(10 + i % 90)
                                 .arg(100 + i % 900)
                                 .arg(100 + (i / 900) % 900)
                                 .arg(10 + i % 90);
        db.execute(insert, { name.left(54), trade.left(40), cnpj });
    }
    tx.commit();
}

// The statements of a search, run in order until one gives a row; every row fetched.
double bare(FbConnection& db, const std::vector<BackgroundQuery::Step>& steps)
{
    QElapsedTimer t;
    t.start();
    for (const BackgroundQuery::Step& step : steps)
        if (!db.query(SqlText::join(step.lines), step.params).isEmpty())
            break;
    return elapsedMs(t);
}

// The same, only the first page of each fetched.
double bareFirstPage(FbConnection& db, const std::vector<BackgroundQuery::Step>& steps)
{
    QElapsedTimer t;
    t.start();
    for (const BackgroundQuery::Step& step : steps) {
        auto cursor = db.prepare(SqlText::join(step.lines))->openCursor(step.params);
        std::vector<QVariantList> rows;
        cursor->fetch(rows, BackgroundQuery::kFirstPage);
        if (!rows.empty())
            break;
    }
    return elapsedMs(t);
}

std::vector<BackgroundQuery::Step> stepsFor(const QString& text)
{
    if (const std::optional<int> code = LocalizarClientesSearch::clientCode(text))
        return LocalizarClientesSearch::byCode(*code);
    return LocalizarClientesSearch::byName(text);
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const int clients = argc > 1 ? std::atoi(argv[1]) : 50000;

    SearchBenchStation bench(QStringLiteral("bench-clients"), "clients", clients, fill);
    if (!bench.started())
        return 1;
    Station& station = *bench.station;
    ScriptedInteraction& ui = bench.ui;
    FbConnection* bareDb = bench.bare.get();

    TLocalizarClientesForm1 form(station, ui);
    form.show();
    (void)QTest::qWaitForWindowExposed(&form);
    auto* edit = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    auto* grid = form.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    auto* model = static_cast<LocalizarClientesModel*>(grid->model());
    QTest::qWait(300); // the search connection opens

    // Keystroke until the list has painted the result of the field's text.
    auto searchTime = [&](const QString& text, double* shownMs) {
        edit->setFocus();
        edit->setText(text.left(text.size() - 1));
        QElapsedTimer t;
        double at = -1;
        auto c = QObject::connect(model, &LocalizarClientesModel::resultShown, [&] {
            grid->viewport()->repaint();
            at = elapsedMs(t);
        });
        t.start();
        const QChar last = text.back();
        QTest::keyClick(
            edit, last == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key(last.toUpper().unicode()), {});
        const bool ok = waitFor([&] { return at >= 0; }, 30000);
        QObject::disconnect(c);
        *shownMs = at;
        return ok;
    };

    struct Scenario {
        const char* name;
        QStringList words;
    };
    const Scenario scenarios[] = {
        { "name prefix",
            { QStringLiteral("MARIA SOUZA"), QStringLiteral("JOAO SILVA LIMA"), QStringLiteral("TATIANA") } },
        { "trade-name fallback", { QStringLiteral("FERRAGENS"), QStringLiteral("HIDRAULICA GOMES") } },
        { "no match, 60 letters",
            { QStringLiteral("DISTRIBUIDORA DE MATERIAIS DE CONSTRUCAO E ACABAMENTOS XYZW") } },
        { "code", { QString::number(clients / 2), QStringLiteral("123") } },
    };
    Figures::print("\n%-22s %10s %10s | %12s %12s | %14s\n", "search", "median ms", "p95 ms", "bare median",
        "bare p95", "bare 1st page");
    for (const Scenario& sc : scenarios) {
        Stats shown, bareAll, bareFirst;
        for (int rep = 0; rep < 3; ++rep)
            for (const QString& word : sc.words)
                for (int n = 1; n <= word.size(); ++n) {
                    const QString text = word.left(n);
                    if (text.endsWith(QLatin1Char(' ')))
                        continue; // the next letter is the interesting keystroke
                    double ms = 0;
                    if (!searchTime(text, &ms)) {
                        Figures::print("  no result for %s\n", qPrintable(text));
                        continue;
                    }
                    shown.add(ms);
                    bareAll.add(bare(*bareDb, stepsFor(text)));
                    bareFirst.add(bareFirstPage(*bareDb, stepsFor(text)));
                }
        Figures::print("%-22s %10.1f %10.1f | %12.1f %12.1f | %14.1f   (%zu keystrokes)\n", sc.name,
            shown.median(), shown.p95(), bareAll.median(), bareAll.p95(), bareFirst.median(),
            shown.ms.size());
        std::fflush(stdout);
    }

    // Typing at 25 ms a key while searches run: how long each key waits to be echoed.
    Stats echo;
    for (int rep = 0; rep < 3; ++rep)
        for (const Scenario& sc : scenarios)
            for (const QString& word : sc.words)
                typeMeasuringEcho(edit, word, echo, 300);
    Figures::print(
        "\nkeystroke echo while searches run: median %.2f ms, p95 %.2f ms, longest %.2f ms (%zu keys)\n",
        echo.median(), echo.p95(), echo.max(), echo.ms.size());
    if (!ui.errors.isEmpty())
        Figures::print("error boxes: %s\n", qPrintable(ui.errors.join(QLatin1Char('|'))));
    return 0;
}
