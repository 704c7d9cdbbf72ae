// A rescued document concluded again: the new operation is recorded and printed, then
// the rescued document goes from the twelve sale tables, all in the conclusion's one
// transaction.
#include "LoopbackProxy.h"
#include "StationFixture.h"

#include "conclusion/RescueReplacement.h"
#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "options/DocumentRescue.h"
#include "station/Station.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The tests share one pattern: rescue a demo document, perhaps change the list, conclude, then
// compare the back office with figures read beforehand. Tests that need several runs rebuild the
// back office and the station for each, because a successful conclusion uses up the rescued
// document.
class RescueConclusionTest : public StationTest {
protected:
    void SetUp() override
    {
        StationTest::SetUp();
        // The base set-up comes first because the clock belongs to the fixture object used here. A
        // fixed time keeps the run independent of the day.
        f->clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(10, 30, 15)));
    }

    // The quantities of a document's lines, summed by product.
    QMap<QString, double> quantities(int number)
    {
        // Summing makes the result blind to how a product is split: two lines of 20017 with 2 and
        // 1 count the same as one line of 3. A lost line still shows. A product seen for the first
        // time starts at 0, and codes are trimmed so that padding does not matter in the
        // comparison.
        QMap<QString, double> out;
        const FbResult r = db->admin().query(
            BackOfficeRows::markers(QStringLiteral("SELECT CodProduto, Quantidade FROM VendasItens WHERE "
                                                   "NumeroVenda = ?")),
            { number });
        for (const QVariantList& row : r.rows)
            out[row[0].toString().trimmed()] += row[1].toDouble();
        return out;
    }

    // Rescued order 500 changed on the list: 60026 removed, 60016 60 -> 50, 10051 5 -> 8,
    // `moreCement` of 60001 at another price, 20038 x 4 added.
    void changeOrder500(double moreCement)
    {
        // `item` is a copy, so a changed quantity reaches the list only through update().
        for (LocalItem item : f->list().all()) {
            if (item.CodProduto == QLatin1String("60026")) {
                f->list().remove(item.rowId);
                continue;
            }
            if (item.CodProduto == QLatin1String("60016"))
                item.Quantidade = 50;
            else if (item.CodProduto == QLatin1String("10051"))
                item.Quantidade = 8;
            else
                continue;
            // The line total is stored, not derived on reading, so it has to follow the new
            // quantity.
            item.ValorTotalItem = item.Quantidade * item.ValorUnitItem;
            f->list().update(item);
        }
        // The cement line is taken as a template for a second line of the same product, so the
        // test first makes sure that it is the one in front.
        LocalItem cement = f->list().all().front();
        ASSERT_EQ(cement.CodProduto, QStringLiteral("60001"));
        // With moreCement at 2 the new line is worth 2 x 30 = 60, and the list then holds 40 + 2 =
        // 42 of product 60001 on two lines.
        cement.Quantidade = moreCement;
        cement.ValorUnitItem = 30;
        cement.ValorTotalItem = moreCement * 30;
        f->list().insert(cement);
        f->add(QStringLiteral("ELETRICA"), QStringLiteral("20038"), 4);
    }
};

TEST_F(RescueConclusionTest, RescuedOrderConcludedAsOrderIsReplaced)
{
    // Read before the rescue, so that a change made by the rescue itself would show as well.
    const int preSalesBefore = bo().rows(QStringLiteral("PreVendas"));
    const int movementsOf500 = bo().rowsOf(QStringLiteral("MovEstoqueItens"), 500);
    rescue(500);
    // These preconditions keep the test from passing emptily: without rows for 500 at the start,
    // finding none at the end would prove nothing.
    ASSERT_TRUE(f->session().RescueActive);
    ASSERT_GT(f->listCount(), 0);
    ASSERT_GT(bo().documentRows(500), 0);
    f->client = 7;
    f->conclude(PD);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    ASSERT_EQ(f->slips.size(), 1u);
    // After the conclusion the session still holds the number just recorded, which leads to the
    // new rows.
    const int newOrder = f->session().NextSaleNumber;
    EXPECT_NE(newOrder, 500);
    // The slip carries the session as it was when printed, and must name the new order, not the
    // rescued one.
    EXPECT_EQ(f->slips[0].session.NextSaleNumber, newOrder);
    EXPECT_EQ(
        db->admin()
            .query(QStringLiteral("SELECT Situacao FROM Vendas WHERE NumeroVenda = :Par0"), { newOrder })
            .rows[0][0]
            .toString()
            .trimmed(),
        QStringLiteral("PD"));
    EXPECT_GT(bo().rowsOf(QStringLiteral("VendasItens"), newOrder), 0);
    EXPECT_EQ(bo().documentRows(500), 0); // gone from the twelve tables
    // What the replacement does not touch stays: pre-sales and stock movements.
    EXPECT_EQ(bo().rows(QStringLiteral("PreVendas")), preSalesBefore + 1);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("MovEstoqueItens"), 500), movementsOf500);
    // Success ends the rescue and empties the list, so a following sale starts without traces of
    // order 500.
    EXPECT_FALSE(f->session().RescueActive);
    EXPECT_EQ(f->listCount(), 0);
}

// The replacement must not depend on the kind of operation chosen: a document rescued as one kind
// and concluded as another still loses its old rows.
TEST_F(RescueConclusionTest, RescuedInvoicePreSaleConcludedAsCupomFiscalIsStillReplaced)
{
    rescue(503);
    ASSERT_TRUE(f->session().RescueActive);
    f->conclude(CF);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    ASSERT_EQ(f->slips.size(), 1u);
    EXPECT_EQ(f->slips[0].session.OperationCode, QStringLiteral("CF"));
    EXPECT_EQ(bo().documentRows(503), 0);
}

// Here the new document and the rescued one share number 502. Deleting the rescued number after
// recording, as for an order, would wipe out what was just written.
TEST_F(RescueConclusionTest, VoucherRescuedAndConcludedIntoItselfKeepsTheVoucher)
{
    rescue(502);
    f->client = 3; // the voucher's own client
    f->conclude(VL);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    ASSERT_EQ(f->slips.size(), 1u);
    EXPECT_EQ(f->session().NextSaleNumber, 502);
    // Exactly one header: neither deleted with the rescued document nor recorded twice.
    EXPECT_EQ(bo().rowsOf(QStringLiteral("Vendas"), 502), 1);
    EXPECT_GT(bo().rowsOf(QStringLiteral("VendasItens"), 502), 0);
}

TEST_F(RescueConclusionTest, StoppedConclusionKeepsTheRescueAndDeletesNothing)
{
    rescue(500);
    // Counted after the rescue, so the comparisons below concern the conclusions alone.
    const int before = bo().documentRows(500);
    // A null choice stands for a search that gave no client, which stops the conclusion before it
    // records anything.
    f->clientChoice = QString(); // the client search closed without a client
    f->conclude(PD);
    EXPECT_TRUE(f->slips.empty());
    EXPECT_TRUE(f->session().RescueActive);
    EXPECT_EQ(bo().documentRows(500), before);
    // The rescue is still active from the stopped attempt, so this call has something to end. Its
    // rows stay because nothing was recorded to replace them.
    f->conclude(FO); // "Finaliza Operação" ends the rescue, deleting nothing
    EXPECT_FALSE(f->session().RescueActive);
    EXPECT_EQ(bo().documentRows(500), before);
}

TEST_F(RescueConclusionTest, ASecondRescueWhileOneIsActiveIsRefusedAndTheFirstIsReplacedOnce)
{
    rescue(500);
    // The list, the stock and the number of sales are noted while order 500 is rescued. The
    // refused attempts and the conclusion are measured against them.
    const int listed = f->listCount();
    const double cement = bo().stock(QStringLiteral("CONSTRUCAO"), QStringLiteral("60001"));
    const int documents = bo().rows(QStringLiteral("Vendas"));
    // A quote (which would end the rescue of 500), another order, the same order again.
    for (const char* answer : { "501", "503", "500" }) {
        // The answers are set anew in each round, so one that a refused rescue did not use cannot
        // serve the next number.
        f->ui.promptAnswers = { QString::fromLatin1(answer) };
        EXPECT_EQ(DocumentRescue(*f->station).run(), DocumentRescue::Result::AlreadyRescuing) << answer;
        EXPECT_TRUE(f->session().RescueActive) << answer;
        EXPECT_EQ(f->session().RescuedNumber, 500) << answer;
    }
    // An unused answer must not reach a prompt of the conclusion below.
    f->ui.promptAnswers.clear();
    // The refused documents added no lines to the list.
    EXPECT_EQ(f->listCount(), listed);

    // Concluding replaces order 500 alone, without deducting its stock a second time.
    f->client = 7;
    f->conclude(PD);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    EXPECT_EQ(bo().documentRows(500), 0);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("Vendas"), 501), 1);
    EXPECT_EQ(bo().rowsOf(QStringLiteral("Vendas"), 503), 1);
    // One sale is added and one removed, so the total stays.
    EXPECT_EQ(bo().rows(QStringLiteral("Vendas")), documents);
    // Order 500 already held its cement deducted and the new order takes the same quantity, so the
    // net movement is zero.
    EXPECT_EQ(bo().stock(QStringLiteral("CONSTRUCAO"), QStringLiteral("60001")), cement);
}

// Losing one of two equal lines would drop goods from the document unnoticed, so the quantities,
// the total and the stock are all checked, once for a document with a new number and once for one
// that keeps its own.
TEST_F(RescueConclusionTest, EveryLineOfTheRescuedDocumentIsConcludedAgain)
{
    struct Case {
        int position;
        int client;
        bool intoItself;
    };
    // Client 3 is the voucher's own, which lets it be concluded into itself. Client 7 goes with
    // the order that takes a new number.
    for (const Case c : { Case { PD, 7, false }, Case { VL, 3, true } }) {
        makeBackOffice();
        startStation();
        // Voucher 502 holds product 20017 on two lines at one price.
        bo().exec(QStringLiteral(
            "INSERT INTO VendasItens (NumeroVenda, NumeroLanc, CodGrupo, CodProduto, Descricao, Unidade, "
            "Quantidade, ValorUnitItem, ValorTotalItem, ValorICMS) VALUES "
            "(502, 3, 'ELETRICA', '20017', 'DISJUNTOR MONOPOLAR DIN CURVA C 20A', 'UN', 1, 11.9, 11.9, 0)"));
        // The header follows the added line: 128.3 + 11.9 = 140.2.
        bo().exec(QStringLiteral("UPDATE Vendas SET TotalGeral = 140.2 WHERE NumeroVenda = 502"));
        const QMap<QString, double> lines = quantities(502);
        // Read after the extra line is inserted, so the insert itself cannot affect the
        // comparison.
        const double breakers = bo().stock(QStringLiteral("ELETRICA"), QStringLiteral("20017"));
        rescue(502);
        f->client = c.client;
        f->conclude(c.position);
        ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
        const int concluded = f->session().NextSaleNumber;
        // Number 502 has to come back for the voucher, and must not come back for the order.
        EXPECT_EQ(concluded == 502, c.intoItself);
        EXPECT_EQ(quantities(concluded), lines) << c.position;
        EXPECT_NEAR(
            bo().scalar(QStringLiteral("SELECT TotalGeral FROM Vendas WHERE NumeroVenda = ?"), { concluded })
                .toDouble(),
            140.2, 1e-6)
            << c.position;
        // When the voucher keeps its number, the rows under 502 are the new document, so there is
        // nothing to find gone.
        if (!c.intoItself) {
            EXPECT_EQ(bo().documentRows(502), 0);
        }
        // The same quantity is held before and after, so neither way of concluding may move the
        // stock.
        EXPECT_EQ(bo().stock(QStringLiteral("ELETRICA"), QStringLiteral("20017")), breakers) << c.position;
    }
}

TEST_F(RescueConclusionTest, AChangedRescuedListMovesStockByTheDifferenceOnly)
{
    // Order 500 holds deducted: 60001 x 40, 60016 x 60, 60026 x 25, 10051 x 5.
    struct Stock {
        const char* group;
        const char* code;
        double deducting; // after a conclusion that deducts stock
        double quote; // after a quote, which deducts nothing
    };
    // The rescued quantity counts as available again, then the new one is taken. For 60001 that is
    // 3 + 40 = 43, less 42 = 1; for 60016 it is 166 + 60 = 226, less 50 = 176; for 10051 it is 366
    // + 5 = 371, less 8 = 363. A quote stops at the first sum. The removed 60026 gives 197 + 25 =
    // 222 either way.
    const Stock stocks[] = {
        { "CONSTRUCAO", "60001", 1, 43 }, // 3 on hand, 2 more at another price
        { "CONSTRUCAO", "60016", 176, 226 }, // 166 on hand, 60 -> 50
        { "CONSTRUCAO", "60026", 222, 222 }, // 197 on hand, removed
        { "FERRAGENS", "10051", 363, 371 }, // 366 on hand, 5 -> 8
        { "ELETRICA", "20038", 166, 170 }, // 170 on hand, 4 added
    };
    // OR is the one position here that is held to the quote column; the other four must all reach
    // the same stock.
    for (int position : { PD, NF, VL, CF, OR }) {
        // The conclusion deletes order 500 and moves the stock, so each position needs a fresh
        // start for the figures above to hold.
        makeBackOffice();
        startStation();
        const int movementsOf500 = bo().rowsOf(QStringLiteral("MovEstoqueItens"), 500);
        rescue(500);
        // Two more of 60001 fit into the 3 on hand, so the stock check lets the conclusion
        // through.
        changeOrder500(2);
        f->client = 7;
        f->conclude(position);
        ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
        ASSERT_EQ(f->slips.size(), 1u) << position;
        // A message here would mean that the stock check had counted the rescued quantities as
        // missing.
        EXPECT_TRUE(f->ui.messages.isEmpty()) << qPrintable(f->ui.messages.join(QLatin1Char('|')));
        for (const Stock& s : stocks)
            EXPECT_NEAR(bo().stock(QLatin1String(s.group), QLatin1String(s.code)),
                position == OR ? s.quote : s.deducting, 1e-9)
                << s.code << " " << position;
        // The rescued order goes even when a quote replaces it.
        EXPECT_EQ(bo().documentRows(500), 0);
        // The order's stock movement records stay, as the back office keeps them.
        EXPECT_EQ(bo().rowsOf(QStringLiteral("MovEstoqueItens"), 500), movementsOf500);
    }
}

TEST_F(RescueConclusionTest, WhatAChangedRescuedListAddsIsCheckedBeforeAnythingIsWritten)
{
    struct Case {
        double moreCement; // 3 on hand beyond what order 500 holds
        const char* added; // a product of 0 on hand
        const char* lacking;
    };
    // Four more cement exceed the 3 on hand by one. In the second case 3 more use up the stock
    // exactly and are accepted, so the refusal has to name 50011.
    for (const Case c : { Case { 4, nullptr, "60001" }, Case { 3, "50011", "50011" } }) {
        makeBackOffice();
        startStation();
        rescue(500);
        changeOrder500(c.moreCement);
        if (c.added)
            f->add(QStringLiteral("FERRAMENTAS"), QLatin1String(c.added), 1);
        const int listed = f->listCount();
        // Comparing whole snapshots catches a write to any table they cover, not just to the sale
        // and stock tables.
        const auto before = StationFixture::snapshot(db->admin());
        f->client = 7;
        f->conclude(PD);
        // The message names the product that lacks stock, and it is the only one shown.
        EXPECT_EQ(f->ui.messages,
            QStringList { QStringLiteral("Não existe quantidade suficiente em estoque para o produto ")
                + QLatin1String(c.lacking) + QStringLiteral("\r\rCadastro de Produtos do MIRO") });
        EXPECT_TRUE(f->slips.empty());
        EXPECT_EQ(StationFixture::snapshot(db->admin()), before) << c.lacking;
        // Rescue and list survive, so the user can correct the quantity and conclude again.
        EXPECT_TRUE(f->session().RescueActive);
        EXPECT_EQ(f->listCount(), listed);
    }
}

// The old document is deleted after the new one is recorded, so a refusal at that late point has
// to undo the recording and the stock movements too.
TEST_F(RescueConclusionTest, AReplacementThatFailsRecordsAndMovesNothingAndTheNextTryDoesItOnce)
{
    rescue(500);
    changeOrder500(2);
    const int listed = f->listCount();
    const int documents = bo().rows(QStringLiteral("Vendas"));
    // The back office refuses the last deletes while RECUSA holds a row.
    db->admin().executeOnce(QStringLiteral("CREATE TABLE RECUSA (R INTEGER)"));
    db->admin().executeOnce(QStringLiteral("CREATE EXCEPTION E_RECUSA 'exclusão recusada'"));
    // The trigger looks at a table, so the refusal is switched on and off by inserting or deleting
    // a row, without changing the schema again between the two tries.
    db->admin().executeOnce(
        QStringLiteral("CREATE TRIGGER T_RECUSA FOR VENDASOBS BEFORE DELETE AS BEGIN "
                       "IF (EXISTS (SELECT 1 FROM RECUSA)) THEN EXCEPTION E_RECUSA; END"));
    // Firebird makes new tables and triggers usable only after their transaction commits, so this
    // comes before the insert into RECUSA.
    bo().commit();
    bo().exec(QStringLiteral("INSERT INTO RECUSA VALUES (1)"));
    // Taken with the refusal already in place, so what the test set up is not mistaken for a
    // change made by the conclusion.
    const auto before = StationFixture::snapshot(db->admin());
    f->client = 7;
    f->conclude(PD);
    ASSERT_EQ(f->ui.errors.size(), 1);
    // The server wraps an exception's text in further lines, so the test looks for the text inside
    // the error.
    EXPECT_TRUE(f->ui.errors[0].contains(QStringLiteral("exclusão recusada"))) << qPrintable(f->ui.errors[0]);
    EXPECT_TRUE(f->slips.empty());
    EXPECT_EQ(StationFixture::snapshot(db->admin()), before);
    EXPECT_TRUE(f->session().RescueActive);
    EXPECT_EQ(f->listCount(), listed);

    // With the row gone the same deletes pass, and the second try starts from the list and rescue
    // kept by the first.
    bo().exec(QStringLiteral("DELETE FROM RECUSA"));
    f->ui.errors.clear();
    f->conclude(PD);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    EXPECT_EQ(bo().rows(QStringLiteral("Vendas")), documents); // one replaced by one
    EXPECT_EQ(bo().documentRows(500), 0);
    // 3 + 40 - 42 = 1. A movement left over from the failed try would give another figure.
    EXPECT_DOUBLE_EQ(bo().stock(QStringLiteral("CONSTRUCAO"), QStringLiteral("60001")), 1);
    EXPECT_DOUBLE_EQ(bo().stock(QStringLiteral("CONSTRUCAO"), QStringLiteral("60026")), 222);
}

TEST_F(RescueConclusionTest, AReplacementFailingAnywhereOrLosingItsCommitsAnswerIsRecordedOnce)
{
    LoopbackProxy proxy;
    // The port has to be set before startStation(), so that the station's connection runs through
    // the proxy and a reply can be dropped later.
    options.backOfficePort = proxy.port();
    // Both halves of the test must end in the same state, whatever went wrong on the way. `where`
    // tells in a failure which half it was.
    auto expectReplacedOnce = [this](int documents, const std::string& where) {
        EXPECT_EQ(bo().rows(QStringLiteral("Vendas")), documents) << where; // one replaced by one
        EXPECT_EQ(bo().documentRows(500), 0) << where;
        EXPECT_DOUBLE_EQ(bo().stock(QStringLiteral("CONSTRUCAO"), QStringLiteral("60001")), 1) << where;
        EXPECT_DOUBLE_EQ(bo().stock(QStringLiteral("CONSTRUCAO"), QStringLiteral("60026")), 222) << where;
        EXPECT_DOUBLE_EQ(bo().stock(QStringLiteral("ELETRICA"), QStringLiteral("20038")), 166) << where;
        EXPECT_EQ(f->listCount(), 0) << where;
        EXPECT_FALSE(f->session().RescueActive) << where;
    };

    // Each statement failing in turn leaves the back office as it was; the first try that
    // gets past every statement replaces the order once.
    startStation();
    rescue(500);
    changeOrder500(2);
    f->client = 7;
    const int documents = bo().rows(QStringLiteral("Vendas"));
    const auto before = StationFixture::snapshot(db->admin());
    // Each round lets one more statement through before the simulated error, so the error moves
    // step by step through the whole conclusion.
    int failing = 1;
    for (;; ++failing) {
        bool failed = false;
        // The hook refers to `failed`, which lives for one round, so it is set again in each round
        // and removed after the loop.
        f->conclusao().beforeStatement = [&](int index, const QString&) {
            if (index == failing) {
                failed = true;
                throw DatabaseError(QStringLiteral("falha simulada"));
            }
        };
        f->ui.errors.clear();
        f->conclude(PD);
        // The hook did not fire, so the conclusion has no statement with this index and has run to
        // its end.
        if (!failed)
            break;
        const std::string where = "statement " + std::to_string(failing);
        ASSERT_EQ(f->ui.errors, QStringList { QStringLiteral("falha simulada") }) << where;
        // An ASSERT, because the next round would start from a wrong state if this one left
        // anything behind.
        ASSERT_EQ(StationFixture::snapshot(db->admin()), before) << where;
        ASSERT_TRUE(f->session().RescueActive) << where;
    }
    f->conclusao().beforeStatement = nullptr;
    // Guards against a hook that is hardly called: the loop would then end at once and the checks
    // inside it would have covered next to nothing.
    EXPECT_GT(failing, 5);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    expectReplacedOnce(documents, "after the failures");

    // The commit's answer lost, and the server out of reach until the next conclusion,
    // which finds the replacement committed: nothing is recorded or moved again.
    makeBackOffice();
    // A new station on a rebuilt back office. `documents` from the first half still applies,
    // because the demo data starts with the same number of sales.
    startStation();
    rescue(500);
    changeOrder500(2);
    f->client = 7;
    // The real reconnect is kept so that the replacement below can pass on to it after failing
    // once.
    const std::function<void()> reconnect = f->conclusao().reconnect;
    bool refused = false;
    // The first reconnect fails, so the station cannot find out at once whether its commit went
    // through. The later ones work.
    f->conclusao().reconnect = [&] {
        if (!refused) {
            refused = true;
            throw DatabaseError(QStringLiteral("sem conexão"));
        }
        reconnect();
    };
    // Arming the proxy right before the commit makes the commit's reply the one that is lost: the
    // server has committed, but the station does not hear of it.
    f->conclusao().beforeCommit = [&] { proxy.dropNextReply(); };
    f->conclude(PD);
    f->conclusao().beforeCommit = nullptr;
    // Without this check the test could pass although no reply was lost.
    ASSERT_TRUE(proxy.replyDropped());
    ASSERT_EQ(f->ui.errors.size(), 1);
    // With the outcome unknown, the station must not treat the order as replaced yet.
    EXPECT_TRUE(f->session().RescueActive);
    f->ui.errors.clear();
    // No operation answer left over from the first try may serve the second.
    f->ui.operationAnswers.clear();
    f->conclude(PD);
    f->ui.operationAnswers.clear();
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    // The user is told that the sale was saved after all, with the pre-sale number of the first
    // try.
    EXPECT_EQ(
        f->ui.messages, QStringList { Conclusao::savedDespiteLostLinkText(f->session().NextPreSaleNumber) });
    // One slip over both tries: the sale is printed, and not twice.
    EXPECT_EQ(f->slips.size(), 1u);
    expectReplacedOnce(documents, "after the lost answer");
}

TEST_F(RescueConclusionTest, AVoucherReplacedIntoItselfKeepsItsComplementRowsInStepWithItsLines)
{
    // Voucher 502 grown by a second conclusion, whose line numbers started at 1 again:
    // 20003 (1), 20017 (2), then 20038 (1) and 10051 (2).
    auto line = [this](int lanc, const char* group, const char* code, double quantity, double price) {
        bo().exec(QStringLiteral("INSERT INTO VendasItens (NumeroVenda, NumeroLanc, CodGrupo, CodProduto, "
                                 "Descricao, Unidade, Quantidade, ValorUnitItem, ValorTotalItem, ValorICMS) "
                                 "VALUES (502, ?, ?, ?, 'ITEM', 'UN', ?, ?, ?, 0)"),
            { lanc, QLatin1String(group), QLatin1String(code), quantity, price, quantity * price });
        bo().exec(
            QStringLiteral("INSERT INTO VendasItensComp (NumeroVenda, NumeroLanc, CodGrupo, CodProduto, "
                           "BaixarEstoque) VALUES (502, ?, ?, ?, 'B')"),
            { lanc, QLatin1String(group), QLatin1String(code) });
        bo().exec(QStringLiteral("INSERT INTO VendasItensPreVendasVale (NumeroVenda, NumeroLanc, Emissao, "
                                 "Imprimir) VALUES (502, ?, CURRENT_DATE, 'S')"),
            { lanc });
    };
    line(1, "ELETRICA", "20038", 3, 7.83);
    line(2, "FERRAGENS", "10051", 1, 20.48);
    // The two lines add 3 x 7.83 + 20.48 = 43.97 to the voucher's 128.3.
    bo().exec(QStringLiteral("UPDATE Vendas SET TotalGeral = 172.27 WHERE NumeroVenda = 502"));
    // Read after the inserts and before the rescue, so the differences at the end come from the
    // dropped lines alone.
    const double wire = bo().stock(QStringLiteral("ELETRICA"), QStringLiteral("20003"));
    const double tape = bo().stock(QStringLiteral("ELETRICA"), QStringLiteral("20038"));
    rescue(502);
    // Drop 20003 and 20038: 20017 and 10051 stay, as lines 1 and 2 of the new list.
    for (const LocalItem& item : f->list().all())
        if (item.CodProduto == QLatin1String("20003") || item.CodProduto == QLatin1String("20038"))
            f->list().remove(item.rowId);
    // The voucher's own client again, so that it is concluded into number 502.
    f->client = 3;
    f->conclude(VL);
    ASSERT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    ASSERT_EQ(f->session().NextSaleNumber, 502);

    EXPECT_EQ(quantities(502),
        (QMap<QString, double> { { QStringLiteral("20017"), 2 }, { QStringLiteral("10051"), 1 } }));
    // Four products were on the voucher and two are left; more rows would be complements of the
    // dropped ones.
    EXPECT_EQ(bo().rowsOf(QStringLiteral("VendasItensComp"), 502), 2);
    // Each line has the complement row of its product under its own number, and every
    // voucher mark a line.
    EXPECT_EQ(bo().count(QStringLiteral(
                  "SELECT count(*) FROM VendasItens i WHERE i.NumeroVenda = 502 AND (SELECT count(*) FROM "
                  "VendasItensComp c WHERE c.NumeroVenda = 502 AND c.NumeroLanc = i.NumeroLanc AND "
                  "c.CodGrupo = i.CodGrupo AND c.CodProduto = i.CodProduto) <> 1")),
        0);
    EXPECT_EQ(bo().count(QStringLiteral(
                  "SELECT count(*) FROM VendasItensPreVendasVale m WHERE m.NumeroVenda = 502 AND NOT EXISTS "
                  "(SELECT 1 FROM VendasItens i WHERE i.NumeroVenda = 502 AND i.NumeroLanc = m.NumeroLanc)")),
        0);
    // What stays is 2 x 11.9 + 20.48 = 44.28; the total has to be worked out again, not carried
    // over from 172.27.
    EXPECT_NEAR(
        bo().scalar(QStringLiteral("SELECT TotalGeral FROM Vendas WHERE NumeroVenda = 502")).toDouble(),
        44.28, 1e-6);
    // The lines dropped give their stock back.
    EXPECT_DOUBLE_EQ(bo().stock(QStringLiteral("ELETRICA"), QStringLiteral("20003")), wire + 50);
    EXPECT_DOUBLE_EQ(bo().stock(QStringLiteral("ELETRICA"), QStringLiteral("20038")), tape + 3);
}

}
