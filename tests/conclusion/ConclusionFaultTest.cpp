// All or nothing: a conclusion that fails at any statement, or loses its link to the server
// anywhere, leaves the back office as it was; concluding again records the operation once.
#include "LoopbackProxy.h"
#include "StationFixture.h"

#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "station/ConcludedList.h"
#include "station/Interaction.h"
#include "station/Station.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

struct Scenario {
    const char* name;
    OperationPosition position;
    int client;
};
// A three-item order, and a voucher added to the demo's open voucher of client 3.
const Scenario kScenarios[] = { { "PD", PD, 7 }, { "VL", VL, 3 } };

// Each test makes its stations itself, on the test's back office.
class ConclusionFaultTest : public StationTest {
protected:
    void SetUp() override { makeBackOffice(); }

    // Plenty of stock again, committed, and the three items on the list, so that every try
    // starts alike.
    void prepareTry(StationFixture& f)
    {
        db->admin().execute(
            QStringLiteral("UPDATE CadProdutos SET QtdeAtual = 100 WHERE CodProduto IN ('40001', "
                           "'20005', '60002')"));
        f.station->MD_SQLite->QyListaProdutos().deleteAll();
        f.add("TINTAS", "40001", 2);
        f.add("ELETRICA", "20005", 1.5);
        f.add("CONSTRUCAO", "60002", 3);
    }

    // What one successful conclusion of the scenario adds, table by table.
    static QMap<QString, int> addedRows(const Scenario& s)
    {
        const bool voucher = s.position == VL;
        // The voucher already holds the three products after the first run: their
        // VendasItensComp rows are updated, not added.
        return { { QStringLiteral("PreVendas"), 1 }, { QStringLiteral("PreVendasItens"), 3 },
            { QStringLiteral("PreVendasCli"), 1 }, { QStringLiteral("Vendas"), voucher ? 0 : 1 },
            { QStringLiteral("VendasItens"), 3 }, { QStringLiteral("VendasItensComp"), voucher ? 0 : 3 },
            { QStringLiteral("VendasItensPreVendasVale"), voucher ? 3 : 0 },
            { QStringLiteral("MovEstoque"), 3 }, { QStringLiteral("MovEstoqueItens"), 3 },
            { QStringLiteral("CadProdutos"), 0 } };
    }

    // After a successful retry: exactly one more operation than `before`, stock deducted once.
    void expectRecordedOnce(
        const QMap<QString, QStringList>& before, const Scenario& s, const std::string& where)
    {
        const auto after = StationFixture::snapshot(db->admin());
        const QMap<QString, int> added = addedRows(s);
        for (const QString& table : StationFixture::recordTables())
            EXPECT_EQ(after[table].size() - before[table].size(), added[table])
                << where << " " << qPrintable(table);
        const FbResult stock
            = db->admin().query(QStringLiteral("SELECT CodProduto, QtdeAtual FROM CadProdutos WHERE "
                                               "CodProduto IN ('40001', '20005', '60002') ORDER BY 1"));
        EXPECT_EQ(stock.rows[0][1].toDouble(), 98.5) << where; // 20005
        EXPECT_EQ(stock.rows[1][1].toDouble(), 98) << where; // 40001
        EXPECT_EQ(stock.rows[2][1].toDouble(), 97) << where; // 60002
    }
};

TEST_F(ConclusionFaultTest, EachStatementFailingInTurnLeavesTheBackOfficeAsItWas)
{
    for (const Scenario& s : kScenarios) {
        StationFixture f(*db, *pdv, options);
        f.client = s.client;
        // A clean run tells how many statements the conclusion sends.
        prepareTry(f);
        f.conclude(s.position);
        ASSERT_EQ(f.ui.errors, QStringList()) << s.name;
        const int statements = f.conclusao().lastStatementCount();
        ASSERT_GE(statements, 3 * 10) << s.name;

        for (int k = 1; k <= statements; ++k) {
            const std::string where = std::string(s.name) + " statement " + std::to_string(k);
            prepareTry(f);
            const auto before = StationFixture::snapshot(db->admin());
            const int slips = int(f.slips.size());
            f.conclusao().beforeStatement = [k](int index, const QString&) {
                if (index == k)
                    throw DatabaseError(QStringLiteral("falha simulada"));
            };
            f.ui.errors.clear();
            f.conclude(s.position);
            EXPECT_EQ(f.ui.errors, QStringList { QStringLiteral("falha simulada") }) << where;
            EXPECT_EQ(StationFixture::snapshot(db->admin()), before) << where;
            EXPECT_EQ(f.listCount(), 3) << where;
            EXPECT_EQ(f.session().SellerName, QStringLiteral("JOAO")) << where;
            EXPECT_EQ(int(f.slips.size()), slips) << where;

            f.conclusao().beforeStatement = nullptr;
            f.ui.errors.clear();
            f.conclude(s.position);
            ASSERT_EQ(f.ui.errors, QStringList()) << where;
            EXPECT_EQ(f.listCount(), 0) << where;
            expectRecordedOnce(before, s, where);
        }
    }
}

TEST_F(ConclusionFaultTest, EndingTheProgramAtAnyEventTurnOfTheTransactionRollsItBack)
{
    // The session's SIGTERM reaches the station while a conclusion lets window events
    // through; the interaction then throws FlowStopped at that event turn.
    for (const Scenario& s : kScenarios) {
        StationFixture f(*db, *pdv, options);
        f.client = s.client;
        // The transaction starts right after the client search.
        bool inTransaction = false;
        int turns = 0;
        f.ui.onSearchClient = [&, search = f.ui.onSearchClient] {
            search();
            inTransaction = true;
        };
        f.ui.onProcessEvents = [&] { turns += inTransaction ? 1 : 0; };
        prepareTry(f);
        f.conclude(s.position);
        ASSERT_EQ(f.ui.errors, QStringList()) << s.name;
        ASSERT_GE(turns, 3) << s.name; // at least one per item

        for (int k = 1; k <= turns; ++k) {
            const std::string where = std::string(s.name) + " event turn " + std::to_string(k);
            prepareTry(f);
            const auto before = StationFixture::snapshot(db->admin());
            const int slips = int(f.slips.size());
            inTransaction = false;
            int turn = 0;
            f.ui.onProcessEvents = [&] {
                if (inTransaction && ++turn == k)
                    throw FlowStopped();
            };
            f.ui.errors.clear();
            f.ui.messages.clear();
            f.conclude(s.position);
            EXPECT_FALSE(f.conclusao().running()) << where;
            EXPECT_EQ(f.ui.errors, QStringList()) << where;
            EXPECT_EQ(f.ui.messages, QStringList()) << where;
            EXPECT_EQ(StationFixture::snapshot(db->admin()), before) << where;
            EXPECT_FALSE(f.backOffice().inTransaction()) << where;
            EXPECT_EQ(f.listCount(), 3) << where;
            EXPECT_EQ(int(f.slips.size()), slips) << where;

            // Closing the station in order afterwards leaves nothing open.
            f.station->shutDown();
            EXPECT_FALSE(f.backOffice().isOpen()) << where;
            f.backOffice().open(db->params());
            f.ui.onProcessEvents = nullptr;
            f.conclude(s.position);
            ASSERT_EQ(f.ui.errors, QStringList()) << where;
            expectRecordedOnce(before, s, where);
        }
    }
}

TEST_F(ConclusionFaultTest, ServerErrorOnTheThirdMovementUndoesTheWholeOperation)
{
    // A rule of the back office refusing the third movement row of a conclusion.
    db->admin().executeOnce(QStringLiteral("CREATE EXCEPTION E_TESTE 'movimento recusado'"));
    db->admin().executeOnce(QStringLiteral(
        "CREATE TRIGGER TRG_TESTE_MOV FOR MOVESTOQUEITENS BEFORE INSERT AS BEGIN IF (NEW.QTDEMOV = 3 AND "
        "RDB$GET_CONTEXT('USER_SESSION', 'RECUSAR') = 'S') THEN EXCEPTION E_TESTE; END"));
    db->admin().close();
    db->admin().open(db->params());
    StationFixture f(*db, *pdv, options);
    prepareTry(f);
    f.backOffice().execute(
        QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'RECUSAR', 'S') FROM RDB$DATABASE"));
    const auto before = StationFixture::snapshot(db->admin());
    f.conclude(PD);
    ASSERT_EQ(f.ui.errors.size(), 1);
    EXPECT_TRUE(f.ui.errors[0].contains(QStringLiteral("movimento recusado"))) << qPrintable(f.ui.errors[0]);
    EXPECT_EQ(StationFixture::snapshot(db->admin()), before);

    f.backOffice().execute(
        QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', 'RECUSAR', 'N') FROM RDB$DATABASE"));
    f.ui.errors.clear();
    f.conclude(PD);
    ASSERT_EQ(f.ui.errors, QStringList());
    expectRecordedOnce(before, kScenarios[0], "after the server error");
}

TEST_F(ConclusionFaultTest, LinkCutAnywhereLeavesTheBackOfficeAsItWasAndTheRetryRecordsOnce)
{
    for (const Scenario& s : kScenarios) {
        LoopbackProxy proxy;
        StationFixture f(
            *db, *pdv, { .backOfficePort = proxy.port(), .slipPrinter = StationFixture::slipTestPrinter });
        f.client = s.client;
        // A clean run through the proxy tells where each request of the conclusion ends.
        prepareTry(f);
        proxy.resetCounts();
        f.conclude(s.position);
        ASSERT_EQ(f.ui.errors, QStringList()) << s.name;
        const std::vector<int64_t> ends = proxy.clientChunkEnds();
        // Items travel many to a request, so a three-item conclusion is a score of requests.
        ASSERT_GT(ends.size(), 15u) << s.name;

        // Cut inside a request and right after one (before the next is sent): spread over
        // the stock pass and the records, and at every request of the last ones, where the
        // commit goes.
        std::vector<int64_t> cuts;
        const size_t stride = std::max<size_t>(1, ends.size() / 25);
        for (size_t i = 0; i < ends.size(); ++i) {
            if (i % stride != 0 && i + 8 < ends.size())
                continue;
            const int64_t start = i == 0 ? 0 : ends[i - 1];
            cuts.push_back(start + (ends[i] - start) / 2);
            cuts.push_back(ends[i]);
        }
        int failed = 0;
        for (int64_t cut : cuts) {
            const std::string where = std::string(s.name) + " cut at byte " + std::to_string(cut);
            prepareTry(f);
            const auto before = StationFixture::snapshot(db->admin());
            // Each try starts on a fresh link, as the retry after a cut does.
            proxy.allowLinks();
            f.backOffice().close();
            f.backOffice().open([&] {
                FbConnectParams p = db->params();
                p.host = QStringLiteral("127.0.0.1");
                p.port = proxy.port();
                return p;
            }());
            proxy.resetCounts();
            proxy.cutAfterClientBytes(cut);
            f.ui.errors.clear();
            f.conclude(s.position);
            proxy.cutAfterClientBytes(-1);
            if (f.ui.errors.isEmpty()) {
                // The cut came after the commit: recorded, once.
                expectRecordedOnce(before, s, where);
                continue;
            }
            ++failed;
            EXPECT_EQ(StationFixture::snapshot(db->admin()), before) << where;
            EXPECT_EQ(f.listCount(), 3) << where;
            EXPECT_EQ(f.session().SellerName, QStringLiteral("JOAO")) << where;

            // The next conclusion opens the link again and records the operation once.
            proxy.allowLinks();
            f.ui.errors.clear();
            f.conclude(s.position);
            ASSERT_EQ(f.ui.errors, QStringList()) << where;
            expectRecordedOnce(before, s, where);
        }
        EXPECT_GT(failed, 30) << s.name;
    }
}

TEST_F(ConclusionFaultTest, LostReplyToTheCommitRecordsAndPrintsOnce)
{
    for (const Scenario& s : kScenarios) {
        LoopbackProxy proxy;
        StationFixture f(
            *db, *pdv, { .backOfficePort = proxy.port(), .slipPrinter = StationFixture::slipTestPrinter });
        f.client = s.client;
        const std::function<void()> reconnect = f.conclusao().reconnect;
        prepareTry(f);
        f.conclude(s.position);
        ASSERT_EQ(f.ui.errors, QStringList()) << s.name;
        const int statements = f.conclusao().lastStatementCount();

        // The answer lost to one of the last statements (nothing was committed) or to the
        // commit (the server committed); with the server reachable again at once, or only at
        // the next conclusion.
        for (bool serverBackAtOnce : { true, false }) {
            for (int k = statements - 4; k <= statements + 1; ++k) {
                const bool commit = k > statements;
                const std::string where = std::string(s.name) + (commit ? " commit" : " statement ")
                    + (commit ? "" : std::to_string(k)) + (serverBackAtOnce ? "" : ", server back later");
                prepareTry(f);
                const auto before = StationFixture::snapshot(db->admin());
                const size_t slips = f.slips.size();
                f.conclusao().beforeStatement = [&](int index, const QString&) {
                    if (index == k)
                        proxy.dropNextReply();
                };
                f.conclusao().beforeCommit = [&] {
                    if (commit)
                        proxy.dropNextReply();
                };
                bool refused = false;
                f.conclusao().reconnect = [&] {
                    if (!serverBackAtOnce && !refused) {
                        refused = true;
                        throw DatabaseError(QStringLiteral("sem conexão"));
                    }
                    reconnect();
                };
                f.ui.errors.clear();
                f.ui.messages.clear();
                f.conclude(s.position);
                f.conclusao().beforeStatement = nullptr;
                f.conclusao().beforeCommit = nullptr;
                f.conclusao().reconnect = reconnect;
                ASSERT_TRUE(proxy.replyDropped()) << where;
                EXPECT_EQ(f.ui.messages.isEmpty(), !(commit && serverBackAtOnce)) << where;

                if (commit && serverBackAtOnce) {
                    // Recorded, printed and cleaned up as any conclusion, and the station says so.
                    EXPECT_EQ(f.ui.errors, QStringList()) << where;
                    EXPECT_EQ(f.ui.messages,
                        QStringList { Conclusao::savedDespiteLostLinkText(f.session().NextPreSaleNumber) })
                        << where;
                    EXPECT_EQ(f.listCount(), 0) << where;
                    EXPECT_EQ(f.slips.size(), slips + 1) << where;
                    expectRecordedOnce(before, s, where);
                    continue;
                }
                ASSERT_EQ(f.ui.errors.size(), 1) << where;
                EXPECT_EQ(f.slips.size(), slips) << where;
                EXPECT_EQ(f.listCount(), 3) << where;
                if (commit)
                    EXPECT_TRUE(f.ui.errors[0].startsWith(QStringLiteral("A conexão com a retaguarda caiu")))
                        << where << qPrintable(f.ui.errors[0]);
                else
                    EXPECT_EQ(StationFixture::snapshot(db->admin()), before) << where;

                // The next conclusion settles the lost commit (slip, clean-up) or records the
                // operation: once, either way.
                f.ui.errors.clear();
                f.ui.messages.clear();
                f.ui.operationAnswers.clear();
                f.conclude(s.position);
                f.ui.operationAnswers.clear();
                ASSERT_EQ(f.ui.errors, QStringList()) << where;
                if (commit) {
                    EXPECT_EQ(f.ui.messages,
                        QStringList { Conclusao::savedDespiteLostLinkText(f.session().NextPreSaleNumber) })
                        << where;
                }
                EXPECT_EQ(f.listCount(), 0) << where;
                EXPECT_EQ(f.slips.size(), slips + 1) << where;
                expectRecordedOnce(before, s, where);
            }
        }
    }
}

// The disk under the work file fills up after the commit, while the slip prints: the
// salesperson hears that the sale was recorded, and the list it still shows is refused by
// every "Concluir" until the disk has room again, when it is emptied without being recorded.
TEST_F(ConclusionFaultTest, FullDiskAtTheCleanUpSaysRecordedAndNeverRecordsTheListAgain)
{
    for (const Scenario& s : kScenarios) {
        StationFixture f(*db, *pdv, { .slipPrinter = StationFixture::slipTestPrinter });
        f.client = s.client;
        // Once through, so that every later conclusion of the scenario adds alike.
        prepareTry(f);
        f.conclude(s.position);
        prepareTry(f);
        const auto before = StationFixture::snapshot(db->admin());
        f.alsoPrint = [&](const SessionState&, const SlipRecords&) { f.workFileDiskFull(true); };
        f.conclude(s.position);
        f.alsoPrint = nullptr;
        const int number = f.session().NextPreSaleNumber;
        EXPECT_EQ(f.ui.errors, QStringList()) << s.name;
        ASSERT_EQ(f.ui.messages.size(), 1) << s.name;
        EXPECT_TRUE(f.ui.messages[0].startsWith(
            QStringLiteral("A operação foi gravada (pré-venda nº %1)").arg(number)))
            << qPrintable(f.ui.messages[0]);
        EXPECT_TRUE(f.ui.messages[0].contains(QStringLiteral("database or disk is full")))
            << qPrintable(f.ui.messages[0]);
        EXPECT_EQ(f.slips.size(), 2u) << s.name;
        EXPECT_EQ(f.listCount(), 3) << s.name;
        EXPECT_TRUE(f.session().SellerName.isEmpty()) << s.name;
        expectRecordedOnce(before, s, s.name);
        const auto recorded = StationFixture::snapshot(db->admin());

        // Still full: refused, with nothing asked or recorded.
        f.ui.messages.clear();
        f.ui.logins = 0;
        f.conclude(s.position);
        f.ui.operationAnswers.clear();
        ASSERT_EQ(f.ui.errors.size(), 1) << s.name;
        EXPECT_TRUE(f.ui.errors[0].startsWith(
            QStringLiteral("Esta lista já foi gravada (pré-venda nº %1)").arg(number)))
            << qPrintable(f.ui.errors[0]);
        EXPECT_EQ(f.ui.logins, 0) << s.name;
        EXPECT_EQ(f.listCount(), 3) << s.name;
        EXPECT_EQ(StationFixture::snapshot(db->admin()), recorded) << s.name;

        // Room again: emptied, not recorded.
        f.workFileDiskFull(false);
        f.ui.errors.clear();
        f.conclude(s.position);
        f.ui.operationAnswers.clear();
        EXPECT_EQ(f.ui.errors, QStringList()) << s.name;
        EXPECT_EQ(f.ui.messages, QStringList { ConcludedList::emptiedText(number) }) << s.name;
        EXPECT_EQ(f.listCount(), 0) << s.name;
        EXPECT_EQ(f.slips.size(), 2u) << s.name;
        EXPECT_EQ(StationFixture::snapshot(db->admin()), recorded) << s.name;

        // And the station concludes as before.
        f.ui.messages.clear();
        prepareTry(f);
        const auto again = StationFixture::snapshot(db->admin());
        f.conclude(s.position);
        EXPECT_EQ(f.ui.errors, QStringList()) << s.name;
        EXPECT_EQ(f.listCount(), 0) << s.name;
        expectRecordedOnce(again, s, s.name);
    }
}

// A work file that cannot take the note of the list under conclusion stops it before the
// back office commits: nothing is recorded that the station could not keep from recording
// twice.
TEST_F(ConclusionFaultTest, FullDiskBeforeTheCommitRecordsNothing)
{
    StationFixture f(*db, *pdv, { .slipPrinter = StationFixture::slipTestPrinter });
    prepareTry(f);
    const auto before = StationFixture::snapshot(db->admin());
    f.conclusao().beforeStatement = [&](int index, const QString&) {
        if (index == 1)
            f.workFileDiskFull(true);
    };
    f.conclude(PD);
    f.conclusao().beforeStatement = nullptr;
    ASSERT_EQ(f.ui.errors.size(), 1);
    EXPECT_TRUE(f.ui.errors[0].contains(QStringLiteral("database or disk is full")))
        << qPrintable(f.ui.errors[0]);
    EXPECT_EQ(StationFixture::snapshot(db->admin()), before);
    EXPECT_EQ(f.listCount(), 3);
    EXPECT_TRUE(f.slips.empty());

    f.workFileDiskFull(false);
    f.ui.errors.clear();
    f.conclude(PD);
    EXPECT_EQ(f.ui.errors, QStringList());
    expectRecordedOnce(before, kScenarios[0], "after the disk was freed");
}

// The commit's answer is lost and the server cannot be asked; the station is then ended and
// started again. The work file kept the list and which pre-sale it was concluding, so the
// start asks the back office: a recorded list is emptied, one that was not stays to be
// concluded; never is it recorded twice.
TEST_F(ConclusionFaultTest, RestartAfterAnUnconfirmedCommitSettlesItFromTheWorkFile)
{
    for (bool committed : { true, false }) {
        const std::string where = committed ? "committed" : "not committed";
        LoopbackProxy proxy;
        StationFixture f(
            *db, *pdv, { .backOfficePort = proxy.port(), .slipPrinter = StationFixture::slipTestPrinter });
        prepareTry(f);
        const auto before = StationFixture::snapshot(db->admin());
        // Not committed: the server never sees the commit (the link is cut instead).
        f.conclusao().beforeCommit = [&] {
            if (committed)
                proxy.dropNextReply();
            else
                proxy.cutAfterClientBytes(proxy.clientBytes());
        };
        f.conclusao().reconnect = [] { throw DatabaseError(QStringLiteral("sem conexão")); };
        f.conclude(PD);
        proxy.cutAfterClientBytes(-1);
        ASSERT_EQ(f.ui.errors.size(), 1) << where;
        EXPECT_TRUE(f.ui.errors[0].startsWith(QStringLiteral("A conexão com a retaguarda caiu"))) << where;
        const auto noted = f.list().concluding();
        ASSERT_TRUE(noted) << where;
        const int number = *noted;
        EXPECT_EQ(bo().rowsOf(QStringLiteral("PreVendas"), number), committed ? 1 : 0) << where;

        // Ended and started again on the same install, the server reachable.
        proxy.allowLinks();
        f.ui.errors.clear();
        f.ui.messages.clear();
        f.station->shutDown();
        f.station = std::make_unique<Station>(f.home.paths(), f.ui);
        f.start();
        EXPECT_EQ(f.ui.errors, QStringList()) << where;
        EXPECT_EQ(f.ui.messages,
            QStringList {
                committed ? ConcludedList::emptiedText(number) : ConcludedList::notRecordedText(number) })
            << where;
        EXPECT_EQ(f.listCount(), committed ? 0 : 3) << where;
        if (committed)
            expectRecordedOnce(before, kScenarios[0], where);
        else
            EXPECT_EQ(StationFixture::snapshot(db->admin()), before) << where;
    }
}

}
