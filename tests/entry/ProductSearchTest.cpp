#include "LoopbackProxy.h"
#include "SilentServer.h"
#include "StationFixture.h"

#include "data/FbClient.h"
#include "data/ProductCodeIndex.h"
#include "data/SqlText.h"
#include "entry/ProdutosModel.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

class ProductSearchTest : public ::testing::Test {
protected:
    ProductSearchTest()
        : search(FbTestServer::client(), SharedDatabases::get().backOffice.params())
        , model(&search)
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    int count(const QString& where, const QString& param)
    {
        FbResult r = SharedDatabases::get().backOffice.admin().query(
            QStringLiteral(
                "SELECT count(*) FROM CadProdutos P LEFT JOIN CadGrupos G ON (G.CodGrupo = P.CodGrupo) "
                "WHERE ")
                + where
                + QStringLiteral(" AND COALESCE(NULLIF(TRIM(P.Descricao), ''), '') <> '' AND (G.CodGrupo NOT "
                                 "STARTING WITH 'FORA-')"),
            { param });
        return r.rows.front().front().toInt();
    }

    bool shows(quint64 generation)
    {
        return waitUntil([&] { return model.shownGeneration() == generation; });
    }

    ProductSearch search;
    ProdutosModel model;
};

TEST_F(ProductSearchTest, StatementsAreTheTableOnesWithPar0)
{
    const QString common
        = QStringLiteral("SELECT P.*\nFROM CadProdutos P\nLEFT JOIN CadGrupos G ON (G.CodGrupo = "
                         "P.CodGrupo)\nWHERE\n");
    const QString tail
        = QStringLiteral("COALESCE(NULLIF(TRIM(P.Descricao), ''), '') <> ''\nAND (G.CodGrupo NOT "
                         "STARTING WITH 'FORA-')\n");
    EXPECT_EQ(ProductSearch::statement(ProductSearch::ByGroup).join(QLatin1Char('\n')),
        common + QStringLiteral("P.CodGrupo = :Par0 AND\n") + tail + QStringLiteral("ORDER BY P.CodProduto"));
    EXPECT_EQ(ProductSearch::statement(ProductSearch::ByCode).join(QLatin1Char('\n')),
        common + QStringLiteral("P.CodProduto = :Par0 AND\n") + tail
            + QStringLiteral("ORDER BY P.CodProduto"));
    EXPECT_EQ(ProductSearch::statement(ProductSearch::ByDescription).join(QLatin1Char('\n')),
        common + QStringLiteral("P.Descricao Like :Par0 AND\n") + tail
            + QStringLiteral("ORDER BY P.Descricao"));
    EXPECT_EQ(ProductSearch::parameters(ProductSearch::ByDescription, QStringLiteral("CIM")),
        SqlParams { QStringLiteral("%%CIM%%") });
    EXPECT_EQ(ProductSearch::parameters(ProductSearch::ByGroup, QStringLiteral("TINTAS")),
        SqlParams { QStringLiteral("TINTAS") });
}

TEST_F(ProductSearchTest, FindsByEachFieldAndHidesBlankAndOutOfLineProducts)
{
    struct Case {
        ProductSearch::Field field;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        { ProductSearch::ByCode, "20001", 2 }, // ELETRICA and ILUMINACAO
        { ProductSearch::ByCode, "10998", 0 }, // blank description
        { ProductSearch::ByGroup, "FORA-LINHA", 0 },
        { ProductSearch::ByGroup, "IMPORTADOS", 0 }, // no CadGrupos row
        { ProductSearch::ByGroup, "TESTES", 3 },
        { ProductSearch::ByDescription, "CIMENTO", -1 },
    };
    for (const Case& c : cases) {
        model.search(c.field, QString::fromUtf8(c.text));
        ASSERT_TRUE(shows(search.latest())) << c.text;
        int expected = c.expected;
        if (expected < 0)
            expected = count(QStringLiteral("P.Descricao LIKE :Par0"), QStringLiteral("%CIMENTO%"));
        ASSERT_LT(expected, ProductSearch::kFirstPage);
        EXPECT_EQ(model.rowCount(), expected) << c.text;
        EXPECT_FALSE(model.canFetchMore({})) << c.text;
    }
    // Ordered by code; the product of the current row has every column item entry needs.
    model.search(ProductSearch::ByGroup, QStringLiteral("TESTES"));
    ASSERT_TRUE(shows(search.latest()));
    const ProductRow p = model.product(0);
    EXPECT_EQ(p.CODGRUPO, QStringLiteral("TESTES"));
    EXPECT_EQ(p.CODPRODUTO, QStringLiteral("90001"));
    EXPECT_EQ(p.DESCRICAO, QStringLiteral("PRODUTO TESTE UM TERÇO"));
    EXPECT_EQ(p.UNIDADE, QStringLiteral("UN"));
    EXPECT_DOUBLE_EQ(p.QTDEATUAL, 100);
    EXPECT_NEAR(p.PRECOATACADO, 1.3333, 1e-6);
    EXPECT_EQ(model.data(model.index(0, ProdutosModel::PrecoAtacado)).toString(), QStringLiteral("1,3333"));
    EXPECT_EQ(model.data(model.index(0, ProdutosModel::QtdeAtual)).toString(), QStringLiteral("100,0000"));
}

TEST_F(ProductSearchTest, LongResultComesInPagesAndOnlyTheLatestSearchIsShown)
{
    const int all = count(QStringLiteral("P.Descricao LIKE :Par0"), QStringLiteral("%A%"));
    ASSERT_GT(all, ProductSearch::kFirstPage);
    QSignalSpy shown(&model, &ProdutosModel::resultShown);
    // Three keystrokes in a row: the grid ends with the result of the last text.
    model.search(ProductSearch::ByDescription, QStringLiteral("C"));
    model.search(ProductSearch::ByDescription, QStringLiteral("CI"));
    model.search(ProductSearch::ByDescription, QStringLiteral("A"));
    ASSERT_TRUE(shows(search.latest()));
    EXPECT_EQ(shown.last().at(0).toULongLong(), search.latest());
    EXPECT_EQ(model.rowCount(), ProductSearch::kFirstPage);
    EXPECT_TRUE(model.canFetchMore({}));
    while (model.canFetchMore({})) {
        const int before = model.rowCount();
        model.fetchMore({});
        ASSERT_TRUE(waitUntil([&] { return model.rowCount() > before || !model.hasMore(); }));
    }
    EXPECT_EQ(model.rowCount(), all);
}

TEST_F(ProductSearchTest, ConnectionFailureIsReportedForTheSearch)
{
    FbConnectParams wrong = SharedDatabases::get().backOffice.params();
    wrong.password = QStringLiteral("errada");
    ProductSearch failing(FbTestServer::client(), wrong);
    ProdutosModel failingModel(&failing);
    QSignalSpy failed(&failingModel, &ProdutosModel::searchFailed);
    failingModel.search(ProductSearch::ByGroup, QStringLiteral("TINTAS"));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_FALSE(failed.first().at(0).toString().isEmpty());
    EXPECT_FALSE(failingModel.isOpen());
}

// A cancel sent for a superseded search may land on any call of the next one, and a call it
// cuts short can leave the statement refusing the next run in words of the server's own. A
// search failing after a cancel runs again on a statement prepared anew; a search failing
// with no cancel sent, or failing every time, reports its error.
TEST_F(ProductSearchTest, AnErrorAfterACancelRunsAgainAndAFaultOfTheSearchsOwnIsReported)
{
    const QStringList good { QStringLiteral("SELECT CodProduto FROM CadProdutos") };
    const QStringList broken { QStringLiteral("SELECT NoSuchColumn FROM CadProdutos") };
    struct Case {
        const char* name;
        bool cancelBefore;
        int brokenRuns; // runs of the plan that give the broken statement
        bool reported;
    } cases[] = {
        { "broken once after a cancel", true, 1, false },
        { "broken once with no cancel", false, 1, true },
        { "always broken after a cancel", true, 100, true },
    };
    for (const Case& c : cases) {
        ProductSearch query(FbTestServer::client(), SharedDatabases::get().backOffice.params());
        quint64 generation = 0;
        int rows = -1;
        QStringList failures;
        QObject::connect(&query, &BackgroundQuery::resultReady,
            [&](quint64 g, const QStringList&, const std::vector<QVariantList>& r, bool, bool) {
                if (g == generation)
                    rows = int(r.size());
            });
        QObject::connect(&query, &BackgroundQuery::failed, [&](quint64 g, const QString& message) {
            if (g == generation)
                failures << message;
        });
        auto runs = std::make_shared<std::atomic<int>>(0);
        const int brokenRuns = c.brokenRuns;
        const BackgroundQuery::Plan plan = [=] {
            return std::vector<BackgroundQuery::Step> { { runs->fetch_add(1) < brokenRuns ? broken : good,
                {} } };
        };
        if (c.cancelBefore) {
            // The superseded search is on the worker (its plan holds it there) when this one
            // starts, so the start sends a cancel.
            auto entered = std::make_shared<std::atomic<bool>>(false);
            auto release = std::make_shared<std::atomic<bool>>(false);
            query.start([=] {
                entered->store(true);
                while (!release->load())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return std::vector<BackgroundQuery::Step> { { good, {} } };
            });
            ASSERT_TRUE(waitUntil([&] { return entered->load(); })) << c.name;
            generation = query.start(plan);
            release->store(true);
        } else {
            generation = query.start(plan);
        }
        ASSERT_TRUE(waitUntil([&] { return rows >= 0 || !failures.isEmpty(); })) << c.name;
        EXPECT_EQ(failures.size() == 1, c.reported) << c.name;
        if (c.reported)
            EXPECT_TRUE(failures.first().contains(QLatin1String("NOSUCHCOLUMN"), Qt::CaseInsensitive))
                << c.name << ": " << qPrintable(failures.first());
        else
            EXPECT_GT(rows, 0) << c.name;
    }
}

// A search by code through the code map shows exactly the rows of the plain statement, for
// codes the map knows and does not know, rows added, removed and moved after it was read,
// codes changed since (to one the map knows and to one it does not), out-of-line and
// group-less products, blank descriptions and codes stored with trailing blanks.
TEST_F(ProductSearchTest, CodeSearchThroughTheCodeMapShowsTheStatementsRows)
{
    FbConnection& bo = SharedDatabases::get().backOffice.admin();
    for (const char* g : { "MAPA1", "MAPA2", "MAPA3", "FORA-MAPA" })
        bo.execute(
            QStringLiteral("UPDATE OR INSERT INTO CadGrupos (CodGrupo, Descricao) VALUES (:Par0, :Par0)"),
            { QString::fromLatin1(g) });
    // "SEMGRUPO" has no CadGrupos row.
    const QStringList groups = { QStringLiteral("MAPA1"), QStringLiteral("MAPA2"),
        QStringLiteral("FORA-MAPA"), QStringLiteral("SEMGRUPO") };
    const QString insert
        = QStringLiteral("INSERT INTO CadProdutos (CodGrupo, CodProduto, Descricao, Unidade, "
                         "QtdeAtual, PrecoAtacado) VALUES (:Par0, :Par1, :Par2, 'UN', :Par3, 1)");
    auto code = [](int i) { return QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')); };
    QRandomGenerator random(18);
    QStringList known;
    for (int i = 0; i < 200; ++i) {
        // Each code in one to three groups; one row in ten with a blank description.
        const int first = int(random.bounded(4));
        const int count = 1 + int(random.bounded(3));
        for (int g = 0; g < count; ++g)
            bo.execute(insert,
                { groups[(first + g) % 4], code(i),
                    random.bounded(10) == 0 ? QStringLiteral("  ") : QStringLiteral("ITEM %1").arg(i),
                    double(i) });
        known << code(i);
    }
    // Stored with trailing blanks, typed without them (Firebird compares them equal).
    bo.execute(
        insert, { QStringLiteral("MAPA1"), QStringLiteral("M0300  "), QStringLiteral("ITEM 300"), 1.0 });
    known << QStringLiteral("M0300");
    // To be moved after the map is read: one into a group that exists, one out of line.
    bo.execute(
        insert, { QStringLiteral("SEMGRUPO"), QStringLiteral("M0310"), QStringLiteral("ITEM 310"), 1.0 });
    bo.execute(insert, { QStringLiteral("MAPA2"), QStringLiteral("M0311"), QStringLiteral("ITEM 311"), 1.0 });
    known << QStringLiteral("M0310") << QStringLiteral("M0311");
    // To get another code after the map is read (no code of the list is ever in MAPA3).
    for (const char* c : { "M0320", "M0321" })
        bo.execute(insert, { QStringLiteral("MAPA3"), QString::fromLatin1(c), QStringLiteral("MUDA"), 3.0 });

    auto index = std::make_shared<ProductCodeIndex>();
    index->refreshIfStale(FbTestServer::client(), SharedDatabases::get().backOffice.params());
    index->wait();
    ASSERT_TRUE(index->snapshot()) << qPrintable(index->lastError());

    // After the map was read: new codes, known codes in a new group, removed rows, a row
    // moved out of line and one moved into a group that exists.
    QStringList added;
    for (int i = 400; i < 420; ++i) {
        bo.execute(insert, { groups[i % 2], code(i), QStringLiteral("NOVO %1").arg(i), 1.0 });
        added << code(i);
    }
    for (int i = 0; i < 20; ++i)
        bo.execute(insert, { QStringLiteral("MAPA3"), code(i), QStringLiteral("NOVO GRUPO %1").arg(i), 2.0 });
    bo.execute(QStringLiteral("DELETE FROM CadProdutos WHERE CodProduto IN ('M0020', 'M0021', 'M0022')"));
    bo.execute(QStringLiteral("UPDATE CadProdutos SET CodGrupo = 'MAPA1' WHERE CodProduto = 'M0310'"));
    bo.execute(QStringLiteral("UPDATE CadProdutos SET CodGrupo = 'FORA-MAPA' WHERE CodProduto = 'M0311'"));
    bo.execute(QStringLiteral("UPDATE CadProdutos SET CodProduto = 'M0150' WHERE CodProduto = 'M0320'"));
    bo.execute(QStringLiteral("UPDATE CadProdutos SET CodProduto = 'M0999' WHERE CodProduto = 'M0321'"));
    const QStringList changed = { QStringLiteral("M0150"), QStringLiteral("M0999"), QStringLiteral("M0320"),
        QStringLiteral("M0321") };

    ProductSearch mapped(FbTestServer::client(), SharedDatabases::get().backOffice.params(), nullptr, index);
    ProdutosModel shown(&mapped);
    QSignalSpy failures(&shown, &ProdutosModel::searchFailed);
    auto sorted = [](std::vector<QStringList> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    auto expected = [&](const QString& text) {
        const FbResult r = bo.query(SqlText::join(ProductSearch::statement(ProductSearch::ByCode)),
            ProductSearch::parameters(ProductSearch::ByCode, text));
        std::vector<QStringList> rows;
        for (size_t i = 0; i < r.rows.size(); ++i)
            rows.push_back({ r.value(i, QStringLiteral("CODGRUPO")).toString(),
                r.value(i, QStringLiteral("CODPRODUTO")).toString(),
                r.value(i, QStringLiteral("DESCRICAO")).toString(),
                QString::number(r.value(i, QStringLiteral("QTDEATUAL")).toDouble()) });
        return sorted(rows);
    };

    int withKeys = 0;
    int nonEmpty = 0;
    for (int n = 0; n < 300 + int(changed.size()); ++n) {
        QString text;
        switch (n < int(changed.size()) ? -1 : int(random.bounded(4))) {
        case -1:
            text = changed[n];
            break;
        case 0:
        case 1:
            text = known[int(random.bounded(known.size()))];
            break;
        case 2:
            text = added[int(random.bounded(added.size()))];
            break;
        default:
            text = QStringLiteral("X%1").arg(random.bounded(1000)); // in no product
        }
        const ProductSearch::Request quick = ProductSearch::request(ProductSearch::ByCode, text, index.get());
        ASSERT_TRUE(quick.keyed) << qPrintable(text);
        if (quick.lines[5].contains(QLatin1String(" IN (")))
            ++withKeys;
        shown.search(ProductSearch::ByCode, text);
        ASSERT_TRUE(waitUntil([&] { return shown.shownGeneration() == mapped.latest(); }))
            << qPrintable(text) << (failures.isEmpty() ? "" : qPrintable(failures.last().at(0).toString()));
        std::vector<QStringList> rows;
        for (int r = 0; r < shown.rowCount(); ++r) {
            const ProductRow p = shown.product(r);
            rows.push_back({ p.CODGRUPO, p.CODPRODUTO, p.DESCRICAO, QString::number(p.QTDEATUAL) });
        }
        const std::vector<QStringList> want = expected(text);
        nonEmpty += want.empty() ? 0 : 1;
        ASSERT_EQ(sorted(rows), want) << qPrintable(text);
    }
    // Codes the map knows and codes it does not were searched, and most searches found something.
    EXPECT_GT(withKeys, 100);
    EXPECT_LT(withKeys, 300);
    EXPECT_GT(nonEmpty, 100);

    // The keyed statement is the plain one with one line added to its condition.
    const ProductSearch::Request r
        = ProductSearch::request(ProductSearch::ByCode, QStringLiteral("M0001"), index.get());
    ASSERT_TRUE(r.keyed);
    QStringList plain = r.lines;
    plain.removeAt(5);
    EXPECT_EQ(plain, ProductSearch::statement(ProductSearch::ByCode));
    EXPECT_TRUE(r.lines[5].startsWith(QStringLiteral("(P.IDPK IN (:Par1"))) << qPrintable(r.lines[5]);
    EXPECT_EQ(r.params.front(), QVariant(QStringLiteral("M0001")));
    EXPECT_EQ(r.params.back(), QVariant(index->snapshot()->highestKey));
    // A code the map does not know asks only for the rows added since.
    EXPECT_EQ(ProductSearch::request(ProductSearch::ByCode, QStringLiteral("X1"), index.get()).lines[5],
        QStringLiteral("(P.IDPK > :Par1) AND"));
    EXPECT_FALSE(ProductSearch::request(ProductSearch::ByGroup, QStringLiteral("MAPA1"), index.get()).keyed);
    // Each search ends with the field's own statement, after the keyed first paint.
    const std::vector<BackgroundQuery::Step> steps
        = ProductSearch::plan(ProductSearch::ByCode, QStringLiteral("M0001"), index.get());
    ASSERT_EQ(steps.size(), 2U);
    EXPECT_TRUE(steps[0].firstPaint);
    EXPECT_EQ(steps[0].lines, r.lines);
    EXPECT_FALSE(steps[1].firstPaint);
    EXPECT_EQ(steps[1].lines, ProductSearch::statement(ProductSearch::ByCode));
}

// A search by description paints first the rows the station's copy names, and ends with
// exactly the rows of the field's statement, in its order: accents and signs of code page
// 1254 (which sorts them by byte, not as Unicode does), lower case, LIKE's own _ and %,
// leading and trailing blanks, blank and missing descriptions, out-of-line and group-less
// products, and descriptions, groups and rows changed, added and removed after the copy was
// read. While nothing changed, the first paint is the answer itself (the grid is not
// painted twice).
TEST_F(ProductSearchTest, DescriptionSearchThroughTheCopyShowsTheStatementsRows)
{
    FbConnection& bo = SharedDatabases::get().backOffice.admin();
    for (const char* g : { "DESCA", "DESCB", "FORA-DESC" })
        bo.execute(
            QStringLiteral("UPDATE OR INSERT INTO CadGrupos (CodGrupo, Descricao) VALUES (:Par0, :Par0)"),
            { QString::fromLatin1(g) });
    const QString insert
        = QStringLiteral("INSERT INTO CadProdutos (CodGrupo, CodProduto, Descricao, Unidade, "
                         "QtdeAtual, PrecoAtacado) VALUES (:Par0, :Par1, :Par2, 'UN', 1, 1)");
    struct Row {
        const char* group;
        const char* description; // null: NULL
    };
    const Row rows[] = {
        { "DESCA", "QWÇİMENTO" },
        { "DESCB", "QWCIMENTO" },
        { "DESCA", "QWcimento" },
        { "DESCB", "QWĞÜŞ ÖZEL" },
        { "DESCA", "QWÜNLÜ" },
        { "DESCA", "QWAÇÚCAR" },
        { "DESCB", "QW50% OFF" },
        { "DESCA", "QWA_B" },
        { "DESCB", "QWAXB" },
        { "DESCA", "QWTRAÇO  " },
        { "DESCB", "  QWLEADING" },
        { "DESCA", "QWÉ" },
        { "DESCB", "QW€URO" },
        { "DESCA  ", "QWGRUPO COM BRANCOS" },
        { "DESCA", "   " },
        { "DESCB", nullptr },
        { "FORA-DESC", "QWFORA" },
        { "SEMDESC", "QWSEMGRUPO" },
    };
    int n = 0;
    for (const Row& r : rows)
        bo.execute(insert,
            { QString::fromLatin1(r.group), QStringLiteral("QW%1").arg(n++),
                r.description ? QVariant(QString::fromUtf8(r.description))
                              : QVariant(QMetaType(QMetaType::QString)) });

    auto index = std::make_shared<ProductCodeIndex>();
    index->refreshIfStale(FbTestServer::client(), SharedDatabases::get().backOffice.params());
    index->wait();
    ASSERT_TRUE(index->snapshot()) << qPrintable(index->lastError());

    ProductSearch copied(FbTestServer::client(), SharedDatabases::get().backOffice.params(), nullptr, index);
    ProdutosModel shown(&copied);
    QSignalSpy painted(&shown, &ProdutosModel::resultShown);
    QSignalSpy failures(&shown, &ProdutosModel::searchFailed);
    auto statementRows = [&](const QString& text) {
        const FbResult r = bo.query(SqlText::join(ProductSearch::statement(ProductSearch::ByDescription)),
            ProductSearch::parameters(ProductSearch::ByDescription, text));
        std::vector<QStringList> all;
        for (size_t i = 0; i < r.rows.size(); ++i)
            all.push_back({ r.value(i, QStringLiteral("DESCRICAO")).toString(),
                r.value(i, QStringLiteral("CODGRUPO")).toString(),
                r.value(i, QStringLiteral("CODPRODUTO")).toString() });
        return all;
    };
    // The grid's rows after every page was fetched.
    auto gridRows = [&] {
        while (shown.canFetchMore({})) {
            const int before = shown.rowCount();
            shown.fetchMore({});
            if (!waitUntil([&] { return shown.rowCount() > before || !shown.hasMore(); }))
                break;
        }
        std::vector<QStringList> all;
        for (int r = 0; r < shown.rowCount(); ++r) {
            const ProductRow p = shown.product(r);
            all.push_back({ p.DESCRICAO, p.CODGRUPO, p.CODPRODUTO });
        }
        return all;
    };
    // The same descriptions in the same order, and the same rows (ties in any order).
    auto expectSame = [](std::vector<QStringList> got, std::vector<QStringList> want, const QString& text) {
        auto descriptions = [](const std::vector<QStringList>& rows) {
            QStringList d;
            for (const QStringList& r : rows)
                d << r.front();
            return d;
        };
        EXPECT_EQ(descriptions(got), descriptions(want)) << qPrintable(text);
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want) << qPrintable(text);
    };
    // Returns how many times the grid was painted for the search.
    auto search = [&](const QString& text) {
        painted.clear();
        shown.search(ProductSearch::ByDescription, text);
        const bool answered = waitUntil([&] { return shown.shownGeneration() == copied.latest(); });
        EXPECT_TRUE(answered) << qPrintable(text)
                              << (failures.isEmpty() ? "" : qPrintable(failures.last().at(0).toString()));
        expectSame(gridRows(), statementRows(text), text);
        return int(painted.count());
    };

    const QStringList ownTexts = { QStringLiteral("QW"), QStringLiteral("CIMENTO"), QStringLiteral("cimento"),
        QStringLiteral("İ"), QStringLiteral("Ç"), QStringLiteral("Ğ"), QStringLiteral("Ü"),
        QStringLiteral("QWÉ"), QStringLiteral("€"), QStringLiteral("QWA_B"), QStringLiteral("50%"),
        QStringLiteral("QW%O"), QStringLiteral("O  "), QStringLiteral("  QW"), QStringLiteral("QWGRUPO"),
        QStringLiteral("QWFORA"), QStringLiteral("QWSEMGRUPO"), QStringLiteral("XYZQ") };
    for (const QString& text : ownTexts)
        EXPECT_EQ(search(text), 1) << "painted again: " << qPrintable(text);
    // The copy sorts as the back office does.
    const std::vector<int> keys = index->snapshot()->firstByDescription(QStringLiteral("%%QW%%"), 1000);
    const FbResult order = bo.query(SqlText::join(ProductSearch::statement(ProductSearch::ByDescription))
                                        .replace(QStringLiteral("P.*"), QStringLiteral("P.IDPK")),
        ProductSearch::parameters(ProductSearch::ByDescription, QStringLiteral("QW")));
    std::vector<int> serverKeys;
    for (const QVariantList& r : order.rows)
        serverKeys.push_back(r.front().toInt());
    EXPECT_EQ(keys, serverKeys);

    // After the copy was read.
    bo.execute(
        QStringLiteral("UPDATE CadProdutos SET Descricao = 'QWZCIMENTO' WHERE Descricao = 'QWCIMENTO'"));
    bo.execute(
        QStringLiteral("UPDATE CadProdutos SET Descricao = 'SEM O PREFIXO' WHERE Descricao = 'QWAXB'"));
    bo.execute(
        QStringLiteral("UPDATE CadProdutos SET Descricao = 'QWANTES EM BRANCO' WHERE CodProduto = 'QW14'"));
    bo.execute(QStringLiteral("DELETE FROM CadProdutos WHERE CodProduto = 'QW5'"));
    bo.execute(QStringLiteral("UPDATE CadProdutos SET CodGrupo = 'FORA-DESC' WHERE CodProduto = 'QW3'"));
    bo.execute(QStringLiteral("UPDATE CadProdutos SET CodGrupo = 'DESCA' WHERE CodProduto = 'QW17'"));
    bo.execute(insert, { QStringLiteral("DESCB"), QStringLiteral("QWN1"), QStringLiteral("QWNOVO CIMENTO") });
    const QStringList broad = { QStringLiteral("A"), QStringLiteral("O"), QStringLiteral("_"),
        QStringLiteral("%"), QStringLiteral(" ") };
    for (const QString& text : ownTexts + broad)
        search(text);
}

// The window closes while its search connection is attaching to a server that does not
// answer (`lead` brings a search on local `port` there): closing does not wait for the
// attach, which gives up at its time-out, and the worker ends with nothing left behind.
void expectClosingNeverWaits(uint16_t port, const std::function<void(ProductSearch&)>& lead)
{
    FbConnectParams params = SharedDatabases::get().backOffice.params();
    params.host = QStringLiteral("127.0.0.1");
    params.port = port;
    params.connectTimeoutSeconds = 3;
    QElapsedTimer clock;
    {
        ProductSearch search(FbTestServer::client(), params);
        lead(search);
        QTest::qWait(200);
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(ProductSearch::abandonedWorkers(), 1);
    EXPECT_TRUE(waitUntil([] { return ProductSearch::abandonedWorkers() == 0; }, 10000));
}

// At the window's opening.
TEST(ProductSearchAttaching, DestroyingNeverWaitsForTheAttach)
{
    SilentServer silent(SilentServer::Accepting);
    ASSERT_TRUE(silent.isListening());
    expectClosingNeverWaits(silent.port(),
        [](ProductSearch& search) { search.search(ProductSearch::ByGroup, QStringLiteral("TINTAS")); });
}

// At a search that connects again after a lost link.
TEST(ProductSearchAttaching, DestroyingNeverWaitsForTheReconnect)
{
    LoopbackProxy proxy;
    expectClosingNeverWaits(proxy.port(), [&proxy](ProductSearch& search) {
        ProdutosModel model(&search);
        QSignalSpy failed(&model, &ProdutosModel::searchFailed);
        model.search(ProductSearch::ByGroup, QStringLiteral("TESTES"));
        ASSERT_TRUE(waitUntil([&] { return model.rowCount() > 0; }));
        proxy.cutAfterClientBytes(proxy.clientBytes());
        proxy.holdNewLinks();
        model.search(ProductSearch::ByGroup, QStringLiteral("TESTES"));
        ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; })); // the link is lost
        model.search(ProductSearch::ByGroup, QStringLiteral("TESTES")); // connects again: never answered
    });
}

}
