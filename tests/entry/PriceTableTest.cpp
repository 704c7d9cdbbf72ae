#include "LoopbackProxy.h"
#include "StationFixture.h"

#include "data/Log.h"
#include "entry/PriceTable.h"
#include "entry/ProdutosModel.h"
#include "station/ModuloDados.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString errors(const ScriptedInteraction& ui) { return ui.errors.join(QLatin1Char('|')); }

int rowOf(const ProdutosModel& products, const QString& code)
{
    for (int r = 0; r < products.rowCount(); ++r)
        if (products.product(r).CODPRODUTO == code)
            return r;
    return -1;
}

TEST(PriceTableTest, SearchesEntersAndClosesItsDatasets)
{
    StationFixture s = StationFixture::onSharedDatabases();
    s.start();
    ASSERT_TRUE(s.ui.errors.isEmpty()) << qPrintable(errors(s.ui));
    s.station->session.RequestedQuantity = 7; // left by an earlier window
    PriceTable table(*s.station);
    EXPECT_DOUBLE_EQ(s.station->session.RequestedQuantity, 1);
    ASSERT_NE(table.productSearch(), nullptr);
    table.show();
    EXPECT_TRUE(s.station->MD->ZTbCustomizacao.isOpen());
    EXPECT_FALSE(s.station->MD->ZQyCadProdutos.isOpen());

    EXPECT_FALSE(table.search(ProductSearch::ByDescription, QString()));
    EXPECT_FALSE(table.products().isOpen());
    ASSERT_TRUE(table.search(ProductSearch::ByDescription, QStringLiteral("PRODUTO TESTE")));
    ASSERT_TRUE(waitUntil([&] { return table.products().rowCount() == 3; }));
    const int row = rowOf(table.products(), QStringLiteral("90002"));
    ASSERT_GE(row, 0);

    // A double-click, then F9 with what the salesperson may answer.
    table.enter(row);
    struct Answer {
        QString typed;
        double entered;
    };
    const Answer answers[]
        = { { QStringLiteral("2,5"), 2.5 }, { QString(), 1 }, { QStringLiteral("dois"), 1 },
              // Not numbers either, though the C library reads them as such.
              { QStringLiteral("NaN"), 1 }, { QStringLiteral("inf"), 1 }, { QStringLiteral("-INF"), 1 },
              { QStringLiteral("infinity"), 1 } };
    double expected = 1;
    for (const Answer& a : answers) {
        s.ui.promptAnswers = { a.typed };
        table.enterWithQuantity(row);
        expected += a.entered;
        EXPECT_EQ(s.ui.prompts.last(), QStringLiteral("Quantidade Desejada|Qtde: "));
        const auto items = s.list().all();
        ASSERT_EQ(items.size(), 1u) << qPrintable(a.typed);
        EXPECT_DOUBLE_EQ(items.front().Quantidade, expected) << qPrintable(a.typed);
    }
    EXPECT_DOUBLE_EQ(s.station->session.RequestedQuantity, 1);

    table.close();
    EXPECT_FALSE(s.station->MD->ZTbCustomizacao.isOpen());
    EXPECT_FALSE(s.station->MD->ZQyCadProdutos.isOpen());
    EXPECT_TRUE(s.ui.errors.isEmpty()) << qPrintable(errors(s.ui));
}

// No client library at start-up: the back office is not connected, no search connection is
// tried, and every step says why instead of failing later.
TEST(PriceTableTest, WithoutTheClientLibraryEveryStepSaysTheBackOfficeIsNotConnected)
{
    StationFixture s = StationFixture::onSharedDatabases();
    auto config = SharedDatabases::get().config();
    config[QStringLiteral("Miro42")][QStringLiteral("LibraryLocation")]
        = QStringLiteral("/nao/existe/libfbclient.so");
    s.home.writeConfig(config);
    s.start();
    ASSERT_EQ(s.ui.errors, QStringList { ModuloDados::backOfficeErrorText() });
    s.ui.errors.clear();

    PriceTable table(*s.station);
    EXPECT_EQ(table.productSearch(), nullptr);
    table.show();
    EXPECT_FALSE(table.search(ProductSearch::ByCode, QStringLiteral("90001")));
    table.enter(0);
    s.ui.promptAnswers = { QStringLiteral("2") };
    table.enterWithQuantity(0);
    // The settings table's error and the search's, both naming the back office.
    EXPECT_EQ(s.ui.errors, (QStringList { PriceTable::notConnectedText(), PriceTable::notConnectedText() }));
    EXPECT_EQ(s.list().count(), 0);
}

// The server stops answering after start-up: the window still opens at once, each search
// says in words of its own that the price table could not connect (with the database's
// text), and the next window connects once the server is back.
TEST(PriceTableTest, AServerThatWentAwayIsNamedAndTheNextWindowConnectsAgain)
{
    LoopbackProxy proxy;
    StationFixture s = StationFixture::onSharedDatabases();
    s.startThrough(proxy.port());
    ASSERT_TRUE(s.ui.errors.isEmpty()) << qPrintable(errors(s.ui));
    proxy.cutAfterClientBytes(proxy.clientBytes());

    const QString cannotConnect = ProductSearch::connectionFailedText(QString());
    {
        PriceTable table(*s.station);
        ASSERT_NE(table.productSearch(), nullptr);
        for (int search = 1; search <= 2; ++search) {
            ASSERT_TRUE(table.search(ProductSearch::ByCode, QStringLiteral("90001")));
            ASSERT_TRUE(waitUntil([&] { return s.ui.errors.size() == search; })) << search;
            EXPECT_TRUE(s.ui.errors.last().startsWith(cannotConnect)) << qPrintable(s.ui.errors.last());
            EXPECT_GT(s.ui.errors.last().size(), cannotConnect.size()) << "the database's text is kept";
        }
        EXPECT_FALSE(table.products().isOpen());
    }

    proxy.allowLinks();
    s.ui.errors.clear();
    PriceTable table(*s.station);
    ASSERT_TRUE(table.search(ProductSearch::ByCode, QStringLiteral("90001")));
    ASSERT_TRUE(waitUntil([&] { return table.products().rowCount() == 1; })) << qPrintable(errors(s.ui));
    EXPECT_EQ(table.products().product(0).CODPRODUTO, QStringLiteral("90001"));
    EXPECT_TRUE(s.ui.errors.isEmpty()) << qPrintable(errors(s.ui));
}

// The link drops while the window is open. Each search while it is down fails once in the
// window's own words with the database's text (which the log keeps as it came); once the
// link is back the next search connects again by itself. The item list is left alone.
TEST(PriceTableTest, ALinkLostWhileOpenIsNamedAndTheNextSearchConnectsAgain)
{
    LoopbackProxy proxy;
    StationFixture s = StationFixture::onSharedDatabases();
    s.startThrough(proxy.port());
    ASSERT_TRUE(s.ui.errors.isEmpty()) << qPrintable(errors(s.ui));
    QTemporaryDir logDir;
    const QString logFile = Log::defaultFile(logDir.path());
    Log::install(logFile);

    PriceTable table(*s.station);
    ASSERT_TRUE(table.search(ProductSearch::ByCode, QStringLiteral("90001")));
    ASSERT_TRUE(waitUntil([&] { return table.products().rowCount() == 1; })) << qPrintable(errors(s.ui));
    table.enter(0);
    ASSERT_EQ(s.list().count(), 1);

    proxy.cutAfterClientBytes(proxy.clientBytes());
    const QString cannotConnect = ProductSearch::connectionFailedText(QString());
    QStringList databaseTexts;
    for (int search = 1; search <= 2; ++search) { // the link lost, then the new link refused
        ASSERT_TRUE(table.search(ProductSearch::ByCode, QStringLiteral("90002")));
        ASSERT_TRUE(waitUntil([&] { return s.ui.errors.size() == search; })) << search;
        const QString shown = s.ui.errors.last();
        EXPECT_TRUE(shown.startsWith(cannotConnect)) << qPrintable(shown);
        databaseTexts << shown.mid(cannotConnect.size());
        EXPECT_FALSE(databaseTexts.last().trimmed().isEmpty()) << "the database's text is kept";
    }
    QTest::qWait(300);
    EXPECT_EQ(s.ui.errors.size(), 2) << "one message a search, no retries of its own";

    proxy.allowLinks();
    ASSERT_TRUE(table.search(ProductSearch::ByCode, QStringLiteral("90002")));
    ASSERT_TRUE(waitUntil([&] {
        return table.products().rowCount() == 1
            && table.products().product(0).CODPRODUTO == QStringLiteral("90002");
    })) << qPrintable(errors(s.ui));
    EXPECT_EQ(s.ui.errors.size(), 2) << qPrintable(errors(s.ui));
    Log::uninstall();

    const auto items = s.list().all();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().CodProduto, QStringLiteral("90001"));
    EXPECT_DOUBLE_EQ(items.front().Quantidade, 1);

    QFile log(logFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains(QStringLiteral("lost its link: ") + databaseTexts[0])) << qPrintable(logged);
    EXPECT_TRUE(logged.contains(QStringLiteral("could not be opened: ") + databaseTexts[1]))
        << qPrintable(logged);
}

}
