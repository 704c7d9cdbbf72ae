/*
 * Exercises the back-office data module against test databases filled with demo data: its datasets
 * open, read settings and generators, and carry accented text both ways. The suite makes the two
 * databases once, and each test then starts its own Station on them, the local store first and the
 * back office after it. The lock timeout is checked apart, on a module built straight from
 * configuration text, without a database.
 */
#include "FbTestServer.h"
#include "ScriptedInteraction.h"
#include "TestHome.h"

#include "data/DatabaseError.h"
#include "station/Station.h"

#include <gtest/gtest.h>

namespace {

// The back-office data module over the stand-in back office with its demo data.
class ModuloDadosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Shared by every test of the fixture, so the tests keep to reading: a row changed in one
        // would be seen by the next.
        backOffice = new TestDatabase(QStringLiteral("md-bo"), backOfficeDemo());
        pdv = new TestDatabase(QStringLiteral("md-pdv"), pdvDemo());
    }
    static void TearDownTestSuite()
    {
        delete backOffice;
        delete pdv;
    }
    void SetUp() override
    {
        // The configuration names both databases and must be written before the station starts
        // from it.
        home.writeConfig(TestHome::stationConfig(backOffice->params(), pdv->params()));
        station = std::make_unique<Station>(home.paths(), ui);
        ASSERT_TRUE(station->startLocalStore());
        station->startBackOffice();
        // Start-up errors land in ui.errors; a fatal failure here makes GoogleTest skip the test
        // body, which would otherwise use a station without its back office.
        ASSERT_TRUE(ui.errors.isEmpty()) << qPrintable(ui.errors.join(QLatin1Char('|')));
    }

    static TestDatabase* backOffice;
    static TestDatabase* pdv;
    TestHome home;
    ScriptedInteraction ui;
    // Declared last so that it is destroyed first, while the home and ui it was built with still
    // exist.
    std::unique_ptr<Station> station;
};

TestDatabase* ModuloDadosTest::backOffice = nullptr;
TestDatabase* ModuloDadosTest::pdv = nullptr;

TEST_F(ModuloDadosTest, EveryDatasetOpensOnItsTableWithAllDeclaredColumns)
{
    ModuloDados& md = *station->MD;
    // ZQyGen is left out because it has no table of its own: it is given its statement at each
    // use, as in the next test.
    for (Dataset* ds : { &md.ZQyCadProdutos, &md.ZQyCadProdutosComp, &md.ZQyCadProdutosFiscal,
             &md.ZTbCustomizacao, &md.ZTbCadEmpresas, &md.ZQyPermissoes, &md.ZQyCadClientes,
             &md.ZQyCadClientesCob, &md.ZQyCadClientesEnt, &md.ZQyCadClientesStatus, &md.ZQyCadClientesDtCad,
             &md.ZQyPreVendas, &md.ZQyPreVendasItens, &md.ZQyPreVendasCli, &md.ZQyVendas, &md.ZQyVendasItens,
             &md.ZQyVendasItensComp, &md.ZQyVendasItensPreVendasVale, &md.ZQyMovEstoque,
             &md.ZQyMovEstoqueItens, &md.TbCadSitTrib }) {
        EXPECT_NO_THROW(ds->open()) << qPrintable(ds->name());
        EXPECT_TRUE(ds->isOpen()) << qPrintable(ds->name());
        ds->close();
    }
    // Guards the loop above: with an empty list of declared columns, opening would prove nothing
    // about them.
    EXPECT_GT(md.ZQyCadProdutos.declaredColumns().size(), 10);
}

TEST_F(ModuloDadosTest, SettingsAndGeneratorsReadThroughTheirDatasets)
{
    ModuloDados& md = *station->MD;
    md.ZTbCustomizacao.open();
    ASSERT_FALSE(md.ZTbCustomizacao.isEmpty());
    EXPECT_EQ(
        md.ZTbCustomizacao.asString(QStringLiteral("PERMESTNEGATIVO")).trimmed(), QStringLiteral("Não"));
    // A step of 0 reads the generator without advancing it, so no pre-sale number is used up.
    md.ZQyGen.openWith({ QStringLiteral("select gen_id(gen_prevendas_id, 0) from rdb$database") });
    EXPECT_GE(md.ZQyGen.field(QStringLiteral("gen_id")).toLongLong(), 0);
    md.TbCadSitTrib.open();
    EXPECT_GT(md.TbCadSitTrib.recordCount(), 0);
    EXPECT_TRUE(md.TbCadSitTrib.hasField(QStringLiteral("CodSitTrib")));
    EXPECT_TRUE(md.TbCadSitTrib.hasField(QStringLiteral("CFOP")));
}

TEST_F(ModuloDadosTest, DemoTextComesBackAsTheBackOfficeWroteIt)
{
    ModuloDados& md = *station->MD;
    // The Ç travels both ways: the parameter must reach the server in the right character set for
    // LIKE to match a row, and the description must come back holding the same character.
    md.ZQyCadProdutos.openWith({ QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutos"),
                                   QStringLiteral("WHERE"), QStringLiteral("Descricao LIKE :Par0") },
        { QStringLiteral("%Ç%") });
    ASSERT_FALSE(md.ZQyCadProdutos.isEmpty());
    EXPECT_TRUE(md.ZQyCadProdutos.asString(QStringLiteral("DESCRICAO")).contains(QChar(0x00C7)));
}

TEST(ModuloDadosSettings, LockTimeoutComesFromTheBackOfficeSection)
{
    struct Case {
        const char* ini;
        int seconds;
    };
    // Section and key are matched without case and blanks around the value are dropped, so
    // "locktimeout= 25 " gives 25. A missing key, a zero, a word or a value under [PDV] leaves the
    // default of 10 seconds.
    const Case cases[] = {
        { "[Miro42]\r\nDatabase=x\r\n", 10 },
        { "[Miro42]\r\nLockTimeout=3\r\n", 3 },
        { "[miro42]\r\nlocktimeout= 25 \r\n", 25 },
        { "[Miro42]\r\nLockTimeout=0\r\n", 10 },
        { "[Miro42]\r\nLockTimeout=dez\r\n", 10 },
        { "[PDV]\r\nLockTimeout=3\r\n", 10 },
    };
    for (const Case& c : cases) {
        ModuloDados md(InstallPaths(QStringLiteral("/nenhum")), Configuration::parse(c.ini));
        EXPECT_EQ(md.lockTimeout(), c.seconds) << c.ini;
        // The connection parameters must carry the same figure, since a default or a rejected
        // value has to reach them too.
        EXPECT_EQ(md.backOfficeParams().lockTimeout, c.seconds) << c.ini;
    }
}

}
