#include "EntryStation.h"
#include "SilentServer.h"

#include "data/FbClient.h"
#include "entry/ProdutosModel.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace {

class ProductSearchTest : public ::testing::Test {
protected:
    ProductSearchTest()
        : search(FbTestServer::client(), EntryDatabases::get().backOffice.params())
        , model(&search)
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }

    int count(const QString& where, const QString& param)
    {
        FbResult r = EntryDatabases::get().backOffice.admin().query(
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
    FbConnectParams wrong = EntryDatabases::get().backOffice.params();
    wrong.password = QStringLiteral("errada");
    ProductSearch failing(FbTestServer::client(), wrong);
    ProdutosModel failingModel(&failing);
    QSignalSpy failed(&failingModel, &ProdutosModel::searchFailed);
    failingModel.search(ProductSearch::ByGroup, QStringLiteral("TINTAS"));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_FALSE(failed.first().at(0).toString().isEmpty());
    EXPECT_FALSE(failingModel.isOpen());
}

// The window closes while its search connection is still attaching to a server that
// does not answer: closing does not wait for the attach, which ends on its own later.
TEST(ProductSearchAttaching, DestroyingNeverWaitsForTheAttach)
{
    SilentServer silent(SilentServer::Accepting);
    ASSERT_TRUE(silent.isListening());
    FbConnectParams params = EntryDatabases::get().backOffice.params();
    params.host = QStringLiteral("127.0.0.1");
    params.port = silent.port();
    params.connectTimeoutSeconds = 3;
    QElapsedTimer clock;
    {
        ProductSearch search(FbTestServer::client(), params);
        search.search(ProductSearch::ByGroup, QStringLiteral("TINTAS"));
        QTest::qWait(200);
        clock.start();
    }
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(ProductSearch::abandonedWorkers(), 1);
    // The attach gives up at its time-out and the worker ends with nothing left behind.
    EXPECT_TRUE(waitUntil([] { return ProductSearch::abandonedWorkers() == 0; }, 10000));
}

}
