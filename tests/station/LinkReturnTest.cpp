// The back office and the PDV server go away and come back while the station runs: every
// action works again at its first or second try, without a restart, and the item list is
// kept. The proxies in front of both servers stand in for a server killed and started again.
#include "LoopbackProxy.h"
#include "StationFixture.h"

#include "entry/PriceTable.h"
#include "entry/ProdutosModel.h"
#include "options/DatasetGridModel.h"
#include "options/LoginCheck.h"
#include "options/OptionsServices.h"
#include "options/PreSaleSearch.h"
#include "station/ModuloDados.h"
#include "station/ServerCallWaiter.h"

#include <QElapsedTimer>
#include <QTest>
#include <iostream>

namespace {

class LinkReturnTest : public StationTest {
protected:
    void SetUp() override
    {
        makeBackOffice();
        bo().addEntryProducts();
    }

    // A station whose back office and PDV are both reached through the proxies.
    void startThroughProxies(const QMap<QString, QString>& backOfficeSettings = {})
    {
        FbConnectParams b = db->params();
        b.host = QStringLiteral("127.0.0.1/%1").arg(backOffice.port());
        FbConnectParams p = pdv->params();
        p.host = QStringLiteral("127.0.0.1/%1").arg(pdvServer.port());
        f = std::make_unique<StationFixture>(b, p,
            StationFixture::Options { .backOfficePort = backOffice.port(),
                .slipPrinter = StationFixture::slipTestPrinter,
                .start = false });
        TestHome::Config config = TestHome::stationConfig(b, p);
        config[QStringLiteral("Miro42")][QStringLiteral("ConnectTimeout")] = QStringLiteral("2");
        for (auto it = backOfficeSettings.begin(); it != backOfficeSettings.end(); ++it)
            config[QStringLiteral("Miro42")][it.key()] = it.value();
        f->home.writeConfig(config);
        f->start();
        ASSERT_EQ(f->ui.errors, QStringList());
        f->session().PrinterName = StationFixture::slipTestPrinter;
        f->station->labels.setPrinter(QStringLiteral("Impressora: ") + StationFixture::slipTestPrinter);
        // The login is the dialog's check, answered once: it closes after a success, or after
        // an attempt that could not reach the database.
        f->ui.onLogin = [this] {
            f->session().SellerName.clear();
            LoginCheck check(f->station->MD->ZQyPermissoes);
            if (check.attempt(QStringLiteral("JOAO"), QStringLiteral("1234"), f->ui))
                f->session().SellerName = QStringLiteral("JOAO");
            EXPECT_TRUE(check.mayClose(QStringLiteral("JOAO"), QStringLiteral("1234"), f->ui));
            check.close();
        };
    }

    void serversGone()
    {
        backOffice.cutNow();
        pdvServer.cutNow();
    }
    void serversBack()
    {
        backOffice.allowLinks();
        pdvServer.allowLinks();
    }

    // Each action: true when it worked, the errors it showed otherwise.
    bool searchAndEnter(PriceTable& table, const QString& code)
    {
        const qsizetype errors = f->ui.errors.size();
        const int before = f->listCount();
        if (!table.search(ProductSearch::ByCode, code))
            return false;
        if (!waitUntil([&] {
                return f->ui.errors.size() > errors
                    || (table.products().rowCount() == 1 && table.products().product(0).CODPRODUTO == code);
            }))
            return false;
        if (f->ui.errors.size() > errors)
            return false;
        table.enter(0);
        return f->ui.errors.size() == errors && f->listCount() > before;
    }
    bool login()
    {
        const qsizetype errors = f->ui.errors.size();
        f->ui.onLogin();
        return f->ui.errors.size() == errors && f->session().SellerName == QLatin1String("JOAO");
    }
    bool preSaleSearch()
    {
        const qsizetype errors = f->ui.errors.size();
        PreSaleSearch search(*f->station, services);
        search.loginAndList();
        return f->ui.errors.size() == errors && search.selected() == 0;
    }
    bool conclusion()
    {
        const qsizetype errors = f->ui.errors.size();
        const size_t slips = f->slips.size();
        f->conclude(CF);
        const bool ok = f->ui.errors.size() == errors && f->slips.size() == slips + 1;
        if (!ok)
            std::cout << "conclusion: " << qPrintable((f->ui.errors + f->ui.messages).join(QLatin1Char('|')))
                      << "\n";
        return ok;
    }

    // The try (1 or 2) at which `action` worked; 0 when neither did.
    static int tryAtMostTwice(const std::function<bool()>& action)
    {
        for (int attempt = 1; attempt <= 2; ++attempt)
            if (action())
                return attempt;
        return 0;
    }

    LoopbackProxy backOffice;
    LoopbackProxy pdvServer;
    OptionsServices services;
};

// Each moment of the day at which the servers go away, what the station tries while they are
// gone, then everything once they are back.
TEST_F(LinkReturnTest, EveryActionWorksAgainAtTheFirstOrSecondTryAndTheListIsKept)
{
    enum Moment { Idle, PriceTableOpen, BetweenItems, AtTheLogin, AtThePreSaleSearch };
    const struct {
        Moment moment;
        const char* name;
    } moments[]
        = { { Idle, "idle" }, { PriceTableOpen, "price table open" }, { BetweenItems, "between items" },
              { AtTheLogin, "at the login" }, { AtThePreSaleSearch, "at the pre-sale search" } };

    for (const auto& m : moments) {
        SCOPED_TRACE(m.name);
        startThroughProxies();
        // A pre-sale of today for the search to list.
        f->add(QStringLiteral("TESTES"), QStringLiteral("90002"), 1);
        ASSERT_TRUE(conclusion());
        auto table = std::make_unique<PriceTable>(*f->station);
        ASSERT_TRUE(searchAndEnter(*table, QStringLiteral("90001")));
        if (m.moment != PriceTableOpen)
            table.reset();
        const int listed = f->listCount();

        serversGone();
        f->ui.errors.clear();
        f->ui.messages.clear();
        switch (m.moment) {
        case Idle:
            break;
        case PriceTableOpen:
            EXPECT_FALSE(searchAndEnter(*table, QStringLiteral("90003")));
            break;
        case BetweenItems: {
            PriceTable other(*f->station);
            EXPECT_FALSE(searchAndEnter(other, QStringLiteral("90003")));
            break;
        }
        case AtTheLogin:
            // The login cannot reach the database: it may be closed, and the conclusion that
            // asked stops as without a user, the list kept.
            f->conclude(CF);
            EXPECT_EQ(f->ui.messages, QStringList { Conclusao::noUserText() });
            ASSERT_EQ(f->ui.errors.size(), 1);
            EXPECT_TRUE(f->ui.errors[0].contains(QStringLiteral("banco de dados do MIRO42")))
                << qPrintable(f->ui.errors[0]);
            EXPECT_TRUE(f->ui.errors[0].contains(QStringLiteral("A próxima tentativa conecta de novo")))
                << qPrintable(f->ui.errors[0]);
            break;
        case AtThePreSaleSearch:
            EXPECT_FALSE(preSaleSearch());
            break;
        }
        EXPECT_EQ(f->listCount(), listed);

        serversBack();
        QElapsedTimer back;
        back.start();
        if (!table)
            table = std::make_unique<PriceTable>(*f->station);
        EXPECT_GT(tryAtMostTwice([&] { return searchAndEnter(*table, QStringLiteral("90003")); }), 0)
            << qPrintable(f->ui.errors.join(QLatin1Char('|')));
        std::cout << "[ figure ] " << m.name << ": server back to the first item entered: " << back.elapsed()
                  << " ms\n";
        EXPECT_EQ(f->listCount(), listed + 1);
        table.reset();
        EXPECT_GT(tryAtMostTwice([&] { return login(); }), 0);
        EXPECT_GT(tryAtMostTwice([&] { return preSaleSearch(); }), 0);
        EXPECT_EQ(f->listCount(), listed + 1) << "the list is intact";
        const int preSales = bo().rows(QStringLiteral("PreVendas"));
        EXPECT_GT(tryAtMostTwice([&] { return conclusion(); }), 0)
            << qPrintable(f->ui.errors.join(QLatin1Char('|')));
        EXPECT_EQ(bo().rows(QStringLiteral("PreVendas")), preSales + 1) << "recorded once";
        EXPECT_EQ(f->listCount(), 0);
        f.reset();
    }
}

// The back office freezes (its process stopped, its sockets open) in the middle of a
// conclusion of 100 items: the statement waits at most the configured bound, or until the
// salesperson takes the "Cancelar" offered after 5 s; then the conclusion ends with a message
// that names the wait, nothing is recorded, the list is kept, and once the server runs again
// the next conclusion records once.
TEST_F(LinkReturnTest, AFrozenServerEndsTheConclusionAfterTheBoundOrAtCancel)
{
    const struct {
        const char* name;
        int bound; // StatementTimeout, seconds
        bool cancel; // the salesperson takes "Cancelar" as soon as it is offered
        bool atCommit; // frozen as the commit goes out: whether it was carried out is not known
    } cases[] = { { "the bound runs out", 3, false, false }, { "Cancelar", 30, true, false },
        { "the bound meets the commit", 3, false, true } };
    bo().exec(
        QStringLiteral("UPDATE CadProdutos SET QtdeAtual = 100000 WHERE CodProduto IN ('90001', '90002')"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startThroughProxies({ { QStringLiteral("StatementTimeout"), QString::number(c.bound) } });
        FbConnection& connection = f->backOffice();
        qint64 offeredAfter = -1;
        QElapsedTimer frozen;
        ServerCallWaiter waiter([&connection] { connection.cancelWait(); },
            { .show =
                    [&](const std::function<void()>& cancel) {
                        offeredAfter = frozen.elapsed();
                        if (c.cancel)
                            cancel();
                    },
                .withdraw = {} });
        connection.setWaiter([&waiter](const std::function<void()>& call) { waiter.run(call); });
        for (int i = 0; i < 100; ++i)
            f->add(QStringLiteral("TESTES"), i % 2 ? QStringLiteral("90001") : QStringLiteral("90002"), 1);
        const auto before = StationFixture::snapshot(db->admin());

        auto freeze = [&] {
            backOffice.freeze();
            frozen.start();
        };
        if (c.atCommit)
            f->conclusao().beforeCommit = freeze;
        else
            f->conclusao().beforeStatement = [&](int index, const QString&) {
                if (index == 3)
                    freeze();
            };
        const int preSales = bo().rows(QStringLiteral("PreVendas"));
        const int preSaleItems = bo().rows(QStringLiteral("PreVendasItens"));
        f->ui.errors.clear();
        f->conclude(CF);
        const qint64 toMessage = frozen.elapsed();
        f->conclusao().beforeStatement = nullptr;
        f->conclusao().beforeCommit = nullptr;
        std::cout << "[ figure ] " << c.name << ": server frozen to the message: " << toMessage << " ms\n";
        ASSERT_EQ(f->ui.errors.size(), 1);
        // A commit that got no answer is settled by looking, here with the server still frozen.
        const QString expected
            = c.atCommit ? Conclusao::unconfirmedText(0) : connection.waitEndedText(c.cancel);
        EXPECT_TRUE(f->ui.errors[0].startsWith(expected.left(60))) << qPrintable(f->ui.errors[0]);
        // Ended by the bound (or by the cancel offered after 5 s), not by the server's return.
        const int endsAfter = c.cancel ? ServerCallWaiter::kOfferAfterMs : c.bound * 1000;
        EXPECT_GE(c.cancel ? offeredAfter : toMessage, endsAfter);
        EXPECT_LT(toMessage, endsAfter + 5000);
        EXPECT_EQ(f->listCount(), 100) << "the list is kept";

        backOffice.allowLinks();
        // The server runs again and rolls the cut transaction back.
        if (!c.atCommit) {
            EXPECT_TRUE(waitUntil([&] { return StationFixture::snapshot(db->admin()) == before; }))
                << "nothing recorded";
        }
        f->ui.errors.clear();
        // The commit that met the freeze was carried out or not: the next conclusion settles it
        // and the operation is recorded once.
        EXPECT_GT(tryAtMostTwice([&] { return conclusion(); }), 0)
            << qPrintable(f->ui.errors.join(QLatin1Char('|')));
        EXPECT_EQ(bo().rows(QStringLiteral("PreVendas")), preSales + 1) << "recorded once";
        EXPECT_EQ(bo().rows(QStringLiteral("PreVendasItens")), preSaleItems + 100);
        EXPECT_EQ(f->listCount(), 0);
        connection.setWaiter({});
        f.reset();
    }
}

}
