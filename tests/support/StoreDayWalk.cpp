/*
 * Takes two stations on one back office through a random but repeatable day of sales, rescues,
 * redos, reprints and failures, and checks the back office after every step. Each station has its
 * own proxy, through which a commit's reply can be dropped, and its own work file, whose disk can
 * be filled. A step is chosen by weight and carried out; then observe() enters what changed into
 * the ledger, and backOfficeFaults() compares the database with that ledger, so this order is
 * fixed. The first step with a fault ends the walk, and the outcome carries the latest steps as
 * its trail.
 */
#include "StoreDayWalk.h"

#include "FbTestServer.h"
#include "LoopbackProxy.h"
#include "StationFixture.h"
#include "WorkFileFault.h"

#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "entry/ItemRemoval.h"
#include "options/PreSaleRedo.h"
#include "options/PreSaleReprint.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <cmath>
#include <cstdio>
#include <deque>
#include <random>

namespace {

// These texts are keys as well as labels: the weights, take(), `Options::disabled` and the
// outcome's maps all compare them, so each has to be distinct.
const QString kAdd = QStringLiteral("add item");
const QString kAddOtherPrice = QStringLiteral("add item again at another price");
const QString kRemove = QStringLiteral("remove item");
const QString kReturnPart = QStringLiteral("return part of an item");
const QString kConclude = QStringLiteral("conclude");
const QString kNoClient = QStringLiteral("conclude without a client");
const QString kFinish = QStringLiteral("Finaliza Operação");
const QString kRescue = QStringLiteral("rescue");
const QString kSecondRescue = QStringLiteral("second rescue");
const QString kCancelRescue = QStringLiteral("Cancelar Resgate");
const QString kRedo = QStringLiteral("redo");
const QString kReprint = QStringLiteral("reprint");
const QString kDiskFull = QStringLiteral("disk full at the clean-up");
const QString kFreeDisk = QStringLiteral("disk freed");
const QString kLostReply = QStringLiteral("commit's answer lost");
const QString kLostReplyUnasked = QStringLiteral("commit's answer lost, server not reachable");
const QString kRedoLostReply = QStringLiteral("redo's commit answer lost");
const QString kKill = QStringLiteral("station killed and started again");

struct Weighted {
    QString name;
    int weight;
};
// The weights count relative to those open at the step. With a working disk and nothing disabled
// they add up to 94, so an item is added in 24 of 94 steps. With a full disk only five are open,
// 33 together, and the disk is freed in 3 of 33. Changing a weight or the order changes the walk a
// given seed produces.
const Weighted kWeights[] = {
    { kAdd, 24 },
    { kAddOtherPrice, 3 },
    { kRemove, 4 },
    { kReturnPart, 3 },
    { kConclude, 22 },
    { kNoClient, 2 },
    { kFinish, 2 },
    { kRescue, 9 },
    { kSecondRescue, 3 },
    { kCancelRescue, 2 },
    { kRedo, 7 },
    { kReprint, 4 },
    { kDiskFull, 2 },
    { kFreeDisk, 3 },
    { kLostReply, 2 },
    { kLostReplyUnasked, 2 },
    { kRedoLostReply, 1 },
    { kKill, 2 },
};

// Indexed by OperationPosition, so the order has to match. FO is left out: it records no sale here
// and has a transition of its own.
const char* const kCodes[] = { "OR", "VL", "PD", "NF", "CF" };

struct Product {
    QString group;
    QString code;
};

}

const QStringList& StoreDayWalk::transitions()
{
    static const QStringList names = [] {
        QStringList out;
        for (const Weighted& w : kWeights)
            out << w.name;
        return out;
    }();
    return names;
}

quint32 StoreDayWalk::seedFromEnvironment()
{
    bool ok = false;
    // A variable that is unset, not a number or too large leaves `ok` false and a random seed is
    // taken. A given "0" is a seed like any other.
    const quint32 seed = qEnvironmentVariable("ORVALINTE_WALK_SEED").toUInt(&ok);
    return ok ? seed : QRandomGenerator::system()->generate();
}

struct StoreDayWalk::Impl {
    // What the walk knows of one station beyond the station itself. It outlives a restart, just as
    // the list in the work file does.
    struct Counter {
        QString name;
        std::unique_ptr<LoopbackProxy> proxy;
        // Declared after the proxy and so destroyed before it: the station closes its connection
        // while the proxy still runs.
        std::unique_ptr<StationFixture> f;
        // The list was recorded as this pre-sale and is still on the station.
        int recordedAs = 0;
        // Documents (not quotes) whose items a rescue put on the current list.
        QSet<int> rescuedFrom;
        // Good for one slip: conclude() sets it, the slip callback clears it when it fills the
        // disk.
        bool fillDiskAtSlip = false;
    };

    Impl(TestDatabase& b, TestDatabase& p, const Options& o)
        : backOffice(b)
        , pdv(p)
        , options(o)
        , random(o.seed)
    {
    }

    TestDatabase& backOffice;
    TestDatabase& pdv;
    Options options;
    // The one source of chance in the walk. The number and order of draws are part of what a seed
    // repeats, so an added draw shifts everything after it.
    std::mt19937 random;
    Counter counters[2];
    std::vector<Product> products;
    // What should be in the back office by now. Sales are added and marked as no longer live, but
    // not removed.
    SaleLedger ledger;
    QSet<int> knownPreSales;
    Outcome outcome;
    std::deque<QString> trail;
    QStringList stepFaults;
    // Starts with number, seed, station and transition; each transition appends its details before
    // it acts, so a fault can quote exactly what was done.
    QString step;

    FbConnection& admin() { return backOffice.admin(); }

    // Gives 0 to n - 1, so n must be at least 1, and callers with a list that may be empty check
    // it first. The distribution's results depend on the standard library, so a seed repeats a
    // walk only with the same one.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool chance(int percent) { return pick(100) < percent; }

    void start()
    {
        for (int k = 0; k < 2; ++k) {
            Counter& c = counters[k];
            c.name = k == 0 ? QStringLiteral("A") : QStringLiteral("B");
            // Comes before the fixture, which needs the proxy's port to connect.
            c.proxy = std::make_unique<LoopbackProxy>();
            c.f = std::make_unique<StationFixture>(backOffice, pdv,
                StationFixture::Options {
                    .backOfficePort = c.proxy->port(), .slipPrinter = StationFixture::slipTestPrinter });
            c.f->loginAs = k == 0 ? QStringLiteral("JOAO") : QStringLiteral("MARIA");
            // Looks the station up by index at each call. The disk fills once the slip has been
            // handed over, so the writes to the work file that follow it fail.
            c.f->alsoPrint = [this, k](const SessionState&, const SlipRecords&) {
                Counter& at = counters[k];
                if (!at.fillDiskAtSlip)
                    return;
                at.fillDiskAtSlip = false;
                WorkFileFault::fillDisk(at.f->list().database());
            };
        }
        // Products deducted on sale with plenty of stock, one with little, one not deducted.
        const auto some = [&](const QString& where, int n) {
            // Sorted, so that the same demo data gives the same products in the same places, which
            // pick() relies on to repeat a walk.
            for (const QVariantList& row :
                admin()
                    .query(QStringLiteral("SELECT FIRST %1 p.CodGrupo, p.CodProduto, p.QtdeAtual, c.Baixar "
                                          "FROM CadProdutos p JOIN CadProdutosComp c ON c.CodGrupo = "
                                          "p.CodGrupo AND c.CodProduto = p.CodProduto WHERE %2 ORDER BY "
                                          "p.CodGrupo, p.CodProduto")
                               .arg(n)
                               .arg(where))
                    .rows) {
                const Product p { row[0].toString().trimmed(), row[1].toString().trimmed() };
                products.push_back(p);
                // Only products deducted on sale get a starting stock in the ledger; the others
                // can be sold without their stock being expected to move.
                if (row[3].toString().trimmed() == QLatin1String("S"))
                    ledger.startStock.insert(SaleLedger::product(p.group, p.code), row[2].toDouble());
            }
        };
        some(QStringLiteral("c.Baixar = 'S' AND p.QtdeAtual >= 100 AND p.PrecoAtacado > 0"), 5);
        some(QStringLiteral(
                 "c.Baixar = 'S' AND p.QtdeAtual >= 4 AND p.QtdeAtual <= 10 AND p.PrecoAtacado > 0"),
            1);
        some(QStringLiteral("c.Baixar = 'N' AND p.PrecoAtacado > 0"), 1);
        // An increment of 0 reads the generator without moving it. If it stands at 120, the walk's
        // first pre-sale is 121, and the demo's own rows below that are left out of every
        // comparison.
        ledger.firstPreSale
            = admin()
                  .query(QStringLiteral("SELECT gen_id(gen_prevendas_id, 0) + 1 FROM rdb$database"))
                  .rows.front()
                  .front()
                  .toInt();
        ledger.firstDocument
            = admin()
                  .query(QStringLiteral("SELECT gen_id(gen_vendas_id, 0) + 1 FROM rdb$database"))
                  .rows.front()
                  .front()
                  .toInt();
    }

    // The numbers of `table`'s rows from `first` on.
    QSet<int> numbersFrom(const QString& table, int first)
    {
        QSet<int> out;
        for (const QVariantList& row :
            admin()
                .query(QStringLiteral("SELECT NumeroVenda FROM %1 WHERE NumeroVenda >= :Par0").arg(table),
                    { first })
                .rows)
            out.insert(row[0].toInt());
        return out;
    }
    QSet<int> preSalesNow() { return numbersFrom(QStringLiteral("PreVendas"), ledger.firstPreSale); }
    QSet<int> documentsNow() { return numbersFrom(QStringLiteral("Vendas"), ledger.firstDocument); }

    static QMap<QString, double> byProduct(const std::vector<LocalItem>& items)
    {
        // Prices are ignored: 2 at 10.00 and 1 at 10.50 of one product count as 3. Rows without a
        // group are skipped.
        QMap<QString, double> out;
        for (const LocalItem& i : items)
            if (!i.CodGrupo.trimmed().isEmpty())
                out[SaleLedger::product(i.CodGrupo.trimmed(), i.CodProduto.trimmed())] += i.Quantidade;
        return out;
    }

    // Quantity by product and unit price: what a rescue must bring back line by line.
    static QMap<QString, double> byProductAndPrice(const std::vector<LocalItem>& items)
    {
        // The price enters the key with two decimals, so a line at 1.3333 and one at 1.33 count as
        // the same price.
        QMap<QString, double> out;
        for (const LocalItem& i : items)
            out[SaleLedger::product(i.CodGrupo.trimmed(), i.CodProduto.trimmed()) + QLatin1Char('@')
                + QString::number(i.ValorUnitItem, 'f', 2)]
                += i.Quantidade;
        return out;
    }

    std::vector<LocalItem> listOf(Counter& c)
    {
        // A list that cannot be read counts as empty, so a database error here does not end the
        // walk.
        try {
            return c.f->list().all();
        } catch (const DatabaseError&) {
            return {};
        }
    }

    // What the step changed in the back office, taken into the ledger: pre-sales gone were
    // redone; a pre-sale new was recorded by `c` from `before`, the list it held.
    void observe(Counter& c, const std::vector<LocalItem>& before, bool rescueActiveBefore, int rescuedBefore,
        const QSet<int>& documentsBefore)
    {
        // Works from the rows themselves and not from what the flow reported, so a sale whose
        // commit reply was lost is still noticed.
        const QSet<int> now = preSalesNow();
        for (int gone : knownPreSales - now)
            if (SaleLedger::Sale* s = ledger.saleOf(gone))
                s->live = false;
        // A set has no fixed order. Sorted, the numbers run from the earliest pre-sale to the
        // latest, which the chain through `recordedAgainOf` needs.
        QList<int> added = (now - knownPreSales).values();
        std::sort(added.begin(), added.end());
        // Replaced only now that both differences, gone and added, have been taken.
        knownPreSales = now;
        if (added.isEmpty()) {
            afterStep(c);
            return;
        }
        const QSet<int> newDocuments = documentsNow() - documentsBefore;
        // Links a sale to the earlier pre-sale made from the same list, or 0 if there was none.
        // Should one step record 130 and 131, then 131 points to 130.
        int recordedAgainOf = c.recordedAs;
        for (int preSale : added) {
            ++outcome.recorded;
            // The outer join keeps the row of a pre-sale without a client; CodCliente is then
            // null.
            const FbResult header = admin().query(
                QStringLiteral("SELECT p.TipoOP, c.CodCliente FROM PreVendas p LEFT JOIN PreVendasCli c ON "
                               "c.NumeroVenda = p.NumeroVenda WHERE p.NumeroVenda = :Par0"),
                { preSale });
            SaleLedger::Sale sale;
            sale.preSale = preSale;
            sale.code = header.rows.front()[0].toString().trimmed();
            sale.items = byProduct(before);
            sale.recordedAgainOf = recordedAgainOf;
            // A VL sale may belong to a document older than this step, so it is looked up by
            // client, the lowest number first. The others, except CF, are expected to have added
            // exactly one document. -1 stands for a document that was not found or, with none or
            // several new ones, cannot be told.
            if (sale.code == QLatin1String("VL")) {
                const FbResult voucher = admin().query(
                    QStringLiteral("SELECT FIRST 1 NumeroVenda FROM Vendas WHERE NumeroCli = :Par0 AND "
                                   "Situacao = 'VL' ORDER BY NumeroVenda"),
                    { header.rows.front()[1] });
                sale.document = voucher.isEmpty() ? -1 : voucher.rows.front().front().toInt();
            } else if (sale.code != QLatin1String("CF")) {
                sale.document = newDocuments.size() == 1 ? *newDocuments.begin() : -1;
            }
            // Every live sale whose items came onto the list through a rescue now lives on
            // in this one: the rescued document was to be replaced by it.
            QSet<int> replaced = c.rescuedFrom;
            // Uses the session as it was before the step, because the conclusion may have ended
            // the rescue by now.
            if (rescueActiveBefore)
                replaced.insert(rescuedBefore);
            // Runs before the new sale is added, so that a sale carrying the same document number
            // as the one it replaces is not marked along with it. Documents of 0 or -1 match
            // nothing.
            for (SaleLedger::Sale& s : ledger.sales)
                if (s.live && s.document > 0 && replaced.contains(s.document))
                    s.live = false;
            ledger.sales.push_back(sale);
            recordedAgainOf = preSale;
        }
        // The rescued items are now accounted for by the new sale; a later one must not replace
        // those documents again.
        c.rescuedFrom.clear();
        const int recorded = added.back();
        if (!listOf(c).empty()) {
            // Recorded, but the list is still there: the station must say it was recorded.
            const QString n = QString::number(recorded);
            bool told = false;
            for (const QString& text : c.f->ui.messages + c.f->ui.errors)
                told = told || text.contains(n);
            if (!told)
                stepFaults << QStringLiteral(
                    "(4) after %1: pre-sale %2 was recorded but the station kept the "
                    "list without saying so (it said: %3)")
                                  .arg(step, n,
                                      (c.f->ui.messages + c.f->ui.errors).join(QStringLiteral(" | ")));
            // Remembered while the list stays, so that recording it again is known as a repeat and
            // redo() leaves this pre-sale alone.
            c.recordedAs = recorded;
        }
        afterStep(c);
    }

    void afterStep(Counter& c)
    {
        // An empty list, whether concluded, removed or cancelled, ends the link to earlier sales:
        // whatever is added next is a new sale.
        if (listOf(c).empty()) {
            c.recordedAs = 0;
            c.rescuedFrom.clear();
        }
    }

    // ---------- transitions ----------

    void addItem(Counter& c, bool otherPrice)
    {
        const Product& p = products[size_t(pick(int(products.size())))];
        // Whole and half quantities are exact in binary, so their sums can be compared without a
        // tolerance.
        static const double quantities[] = { 1, 2, 3, 0.5, 1.5 };
        LocalItem item = c.f->product(p.group, p.code, quantities[pick(5)]);
        if (otherPrice) {
            // Takes a product already listed, so that the list holds it twice at different prices,
            // say 10.00 and 10.50. With an empty list the drawn product just gets the higher
            // price.
            const std::vector<LocalItem> listed = listOf(c);
            if (!listed.empty()) {
                const LocalItem& again = listed[size_t(pick(int(listed.size())))];
                item = c.f->product(again.CodGrupo, again.CodProduto, item.Quantidade);
                item.ValorUnitItem = again.ValorUnitItem + 0.5;
            } else {
                item.ValorUnitItem += 0.5;
            }
            // product() worked the total out from the old price.
            item.ValorTotalItem = item.ValorUnitItem * item.Quantidade;
        }
        step += QStringLiteral(" %1 x %2/%3 at %4")
                    .arg(item.Quantidade)
                    .arg(item.CodGrupo, item.CodProduto)
                    .arg(item.ValorUnitItem);
        c.f->add(item);
    }

    void removeItem(Counter& c, bool part)
    {
        const std::vector<LocalItem> listed = listOf(c);
        if (listed.empty()) {
            step += QStringLiteral(" (empty list)");
            return;
        }
        // Refers to the copy in `listed`, so it stays valid while the removal changes the
        // station's list.
        const LocalItem& item = listed[size_t(pick(int(listed.size())))];
        c.f->ui.confirmAnswers.push_back(true);
        // A part is always 1, whatever the line holds; otherwise the whole quantity is returned.
        // The prompt is answered as a salesperson types it, with a decimal comma: 1.5 becomes
        // "1,50".
        const QString returned = part ? QStringLiteral("1") : QString::number(item.Quantidade, 'f', 2);
        c.f->ui.promptAnswers.push_back(QString(returned).replace(QLatin1Char('.'), QLatin1Char(',')));
        step += QStringLiteral(" %1/%2 (%3 listed, %4 returned)")
                    .arg(item.CodGrupo, item.CodProduto)
                    .arg(item.Quantidade)
                    .arg(returned);
        ItemRemoval::removeItem(*c.f->station, c.f->ui, item.rowId);
        // The removal may end before it asks everything, and a leftover answer would go to some
        // later question.
        c.f->ui.promptAnswers.clear();
        c.f->ui.confirmAnswers.clear();
    }

    void conclude(Counter& c, const QString& how)
    {
        // Five of the six positions: FO is reached only through its own transition.
        const int position = pick(5);
        c.f->clientChoice = QStringLiteral("S");
        // Just two clients for both stations, so the same client soon buys again, which VL sales
        // depend on to meet an existing document.
        c.f->client = chance(50) ? 7 : 8;
        if (how == kNoClient)
            c.f->clientChoice = chance(50) ? QString() : QStringLiteral("N");
        step += QStringLiteral(" %1%2")
                    .arg(QLatin1String(kCodes[position]))
                    .arg(position == CF ? QString()
                            : c.f->clientChoice == "S"
                            ? QStringLiteral(" for client %1").arg(c.f->client)
                            : QStringLiteral(" answered \"%1\"").arg(c.f->clientChoice));
        // Saved because one transition replaces it; the original has to be back for the next
        // conclusion.
        std::function<void()> reconnect = c.f->conclusao().reconnect;
        if (how == kDiskFull)
            c.fillDiskAtSlip = true;
        // The proxy is told only just before the commit, so the reply it drops is the commit's.
        // Told any earlier, it would drop that of another statement.
        if (how == kLostReply || how == kLostReplyUnasked)
            c.f->conclusao().beforeCommit = [&c] { c.proxy->dropNextReply(); };
        if (how == kLostReplyUnasked) {
            // Shared through a pointer because a std::function may be copied, and all copies have
            // to agree that the one refusal has been used up. The first reconnect fails, later
            // ones go through.
            auto refused = std::make_shared<bool>(false);
            c.f->conclusao().reconnect = [refused, reconnect] {
                if (!*refused) {
                    *refused = true;
                    throw DatabaseError(QStringLiteral("sem conexão"));
                }
                reconnect();
            };
        }
        c.f->conclude(position);
        // A conclusion that ended before its slip leaves the flag set, and the next one would then
        // fill the disk unasked. The hooks below are taken off for the same reason.
        c.fillDiskAtSlip = false;
        c.f->conclusao().beforeCommit = nullptr;
        c.f->conclusao().reconnect = reconnect;
    }

    std::vector<int> liveDocuments()
    {
        std::vector<int> out;
        for (int d : documentsNow())
            out.push_back(d);
        // The order of a QSet can differ from run to run; sorted, the same draw picks the same
        // document.
        std::sort(out.begin(), out.end());
        return out;
    }

    void rescue(Counter& c)
    {
        const std::vector<int> documents = liveDocuments();
        if (documents.empty()) {
            step += QStringLiteral(" (no document)");
            return;
        }
        const int number = documents[size_t(pick(int(documents.size())))];
        const FbResult doc = admin().query(
            QStringLiteral("SELECT Situacao FROM Vendas WHERE NumeroVenda = :Par0"), { number });
        const QString situacao = doc.rows.front().front().toString().trimmed();
        // The document's lines are read before the rescue, as the measure for what it puts on the
        // list.
        std::vector<LocalItem> lines;
        for (const QVariantList& row :
            admin()
                .query(
                    QStringLiteral("SELECT CodGrupo, CodProduto, Quantidade, ValorUnitItem FROM VendasItens "
                                   "WHERE NumeroVenda = :Par0"),
                    { number })
                .rows) {
            LocalItem l;
            l.CodGrupo = row[0].toString();
            l.CodProduto = row[1].toString();
            l.Quantidade = row[2].toDouble();
            l.ValorUnitItem = row[3].toDouble();
            lines.push_back(l);
        }
        const std::vector<LocalItem> before = listOf(c);
        const bool wasActive = c.f->session().RescueActive;
        step += QStringLiteral(" %1 (%2, %3 lines; list of %4 rows%5)")
                    .arg(number)
                    .arg(situacao)
                    .arg(lines.size())
                    .arg(before.size())
                    .arg(wasActive ? QStringLiteral(", rescue of %1 active").arg(c.f->session().RescuedNumber)
                                   : QString());
        // Set by hand, as in StationTest::rescue(): no login comes before a rescue here.
        c.f->session().SellerName = c.f->loginAs;
        const DocumentRescue::Result result = c.f->rescue(QString::number(number));
        c.f->ui.promptAnswers.clear();
        const SessionState& s = c.f->session();
        // A refused rescue has nothing to compare; the check after the step still looks at the
        // back office.
        if (result != DocumentRescue::Result::Rescued)
            return;
        // Remembered past the session's own state, which holds one number only, so that after a
        // second rescue both documents count as replaced by the next sale.
        if (s.RescueActive && s.RescuedNumber == number)
            c.rescuedFrom.insert(number);
        // Only a list that was empty can be compared line by line; otherwise the rows already
        // there would be mixed with the rescued ones.
        if (before.empty()) {
            const std::vector<LocalItem> after = listOf(c);
            if (byProductAndPrice(after) != byProductAndPrice(lines)) {
                QStringList got, want;
                const auto g = byProductAndPrice(after), w = byProductAndPrice(lines);
                for (auto it = g.begin(); it != g.end(); ++it)
                    got << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
                for (auto it = w.begin(); it != w.end(); ++it)
                    want << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
                stepFaults << QStringLiteral("(3) after %1: the list holds [%2], document %3 [%4]")
                                  .arg(step, got.join(QStringLiteral(", ")))
                                  .arg(number)
                                  .arg(want.join(QStringLiteral(", ")));
            }
        }
    }

    void redo(Counter& c, bool lostReply)
    {
        // Not a pre-sale a station still holds unsettled (its commit's answer lost): once it
        // is redone, that station cannot tell it from one never recorded, and its list, the
        // same goods, is recorded as a new sale. A limit of telling by the pre-sale, left
        // out here.
        QSet<int> candidates = knownPreSales;
        // Both stations count, since either may redo the other's pre-sale. A `recordedAs` of 0
        // matches no pre-sale.
        for (const Counter& other : counters)
            candidates.remove(other.recordedAs);
        QList<int> live = candidates.values();
        if (live.isEmpty()) {
            step += QStringLiteral(" (no pre-sale)");
            return;
        }
        std::sort(live.begin(), live.end());
        const int preSale = live[pick(int(live.size()))];
        const QString tipoOp
            = admin()
                  .query(
                      QStringLiteral("SELECT TipoOP FROM PreVendas WHERE NumeroVenda = :Par0"), { preSale })
                  .rows.front()
                  .front()
                  .toString();
        // May be null, and is used only for the step's text. The ledger is not changed here:
        // observe() finds the pre-sale gone and marks its sale.
        const SaleLedger::Sale* s = ledger.saleOf(preSale);
        step += QStringLiteral(" of pre-sale %1 (%2%3)")
                    .arg(preSale)
                    .arg(tipoOp.trimmed())
                    .arg(s && !s->live ? QStringLiteral(", replaced") : QString());
        c.f->ui.confirmAnswers.push_back(true);
        PreSaleRedo redo(*c.f->station);
        if (lostReply)
            redo.beforeCommit = [&c] { c.proxy->dropNextReply(); };
        // Caught here and not left to run(), so that the unused confirmation is still cleared. The
        // error counts as something the station said.
        try {
            redo.run(preSale, tipoOp);
        } catch (const DatabaseError& e) {
            c.f->ui.errors << e.message();
        }
        c.f->ui.confirmAnswers.clear();
    }

    void reprint(Counter& c)
    {
        QList<int> live = knownPreSales.values();
        if (live.isEmpty()) {
            step += QStringLiteral(" (no pre-sale)");
            return;
        }
        std::sort(live.begin(), live.end());
        const int preSale = live[pick(int(live.size()))];
        step += QStringLiteral(" of pre-sale %1").arg(preSale);
        const PreSaleSlip slip = PreSaleReprint(c.f->backOffice()).slipFor(c.f->session(), preSale);
        bool printable = true;
        try {
            // Called only to see whether they throw; their values are not needed.
            slip.records.vendasNumeroCli();
            slip.records.vendasDataEmissao();
            slip.records.preVendasDataEmissao();
        } catch (...) {
            printable = false;
        }
        const SaleLedger::Sale* s = ledger.saleOf(preSale);
        // Nothing to compare for a pre-sale outside the ledger, for a sale already replaced, or
        // for one without a known document.
        if (!s || !s->live || s->document <= 0)
            return;
        // The slip has to name the document the ledger holds for this sale, even when another
        // station recorded it.
        if (!printable || slip.session.NextSaleNumber != s->document)
            stepFaults << QStringLiteral("(reprint) after %1: the slip of pre-sale %2 %3, its document is %4")
                              .arg(step)
                              .arg(preSale)
                              .arg(printable
                                      ? QStringLiteral("carries document %1").arg(slip.session.NextSaleNumber)
                                      : QStringLiteral("cannot be printed"))
                              .arg(s->document);
    }

    QString choose(Counter& c)
    {
        QSqlDatabase work = c.f->list().database();
        const bool full = WorkFileFault::diskFull(work);
        int total = 0;
        std::vector<const Weighted*> open;
        for (const Weighted& w : kWeights) {
            if (options.disabled.contains(w.name))
                continue;
            // While the disk is full the salesperson tries to conclude again, gives up
            // or the disk is freed; the other station goes on.
            if (full
                && !(w.name == kConclude || w.name == kFreeDisk || w.name == kKill || w.name == kFinish
                    || w.name == kReprint))
                continue;
            // With a working disk there is nothing to free.
            if (!full && w.name == kFreeDisk)
                continue;
            open.push_back(&w);
            total += w.weight;
        }
        // Walks along the weights: with adding (24) and adding at another price (3) first, a draw
        // of 25 passes the first, leaves 1 and lands in the second. `Options::disabled` has to
        // leave something open, with a full disk too, or there is nothing to draw from.
        int at = pick(total);
        for (const Weighted* w : open) {
            if (at < w->weight)
                return w->name;
            at -= w->weight;
        }
        // Not reached, as the draw is below the total; it gives the function a value on every
        // path.
        return open.back()->name;
    }

    void take(Counter& c, const QString& what)
    {
        if (what == kAdd || what == kAddOtherPrice)
            addItem(c, what == kAddOtherPrice);
        else if (what == kRemove || what == kReturnPart)
            removeItem(c, what == kReturnPart);
        else if (what == kConclude || what == kNoClient || what == kDiskFull || what == kLostReply
            || what == kLostReplyUnasked)
            conclude(c, what);
        else if (what == kFinish)
            c.f->conclude(FO);
        else if (what == kRescue || what == kSecondRescue) {
            if (what == kSecondRescue && listOf(c).empty())
                rescue(c); // the first, so that the next may be a second
            rescue(c);
        } else if (what == kCancelRescue)
            DocumentRescue(*c.f->station).cancel();
        else if (what == kRedo || what == kRedoLostReply)
            redo(c, what == kRedoLostReply);
        else if (what == kReprint)
            reprint(c);
        else if (what == kFreeDisk)
            WorkFileFault::freeDisk(c.f->list().database());
        else if (what == kKill)
            c.f->restart();
    }

    Outcome run()
    {
        start();
        // Follows start(), which sets the number from which pre-sales count. Whatever is there at
        // this point is not taken for a sale of the walk.
        knownPreSales = preSalesNow();
        for (int n = 1; n <= options.steps; ++n) {
            Counter& c = counters[pick(2)];
            const QString what = choose(c);
            step = QStringLiteral("step %1 (seed %2), station %3: %4")
                       .arg(n)
                       .arg(options.seed)
                       .arg(c.name, what);
            stepFaults.clear();
            // observe() searches these texts for the number of a new pre-sale, so they may hold
            // only what this step said.
            c.f->ui.messages.clear();
            c.f->ui.errors.clear();
            // List, rescue state and documents are noted before the step, since a conclusion
            // empties or changes them and observe() needs the earlier ones.
            const std::vector<LocalItem> before = listOf(c);
            const bool rescueActive = c.f->session().RescueActive;
            const int rescued = c.f->session().RescuedNumber;
            const QSet<int> documentsBefore = documentsNow();
            QElapsedTimer took;
            took.start();
            try {
                take(c, what);
            } catch (const DatabaseError& e) {
                c.f->ui.errors << e.message();
            }
            outcome.takenMs[what] += took.elapsed();
            observe(c, before, rescueActive, rescued, documentsBefore);
            ++outcome.taken[what];
            const QStringList said = c.f->ui.messages + c.f->ui.errors;
            // Read again after observe(), so the time in the trail includes it, while `takenMs`
            // covers the transition alone.
            const QString line = step + QStringLiteral(" [%1 ms]").arg(took.elapsed())
                + (said.isEmpty() ? QString() : QStringLiteral(" -> ") + said.join(QStringLiteral(" | ")));
            if (options.verbose)
                std::printf("%s\n", qPrintable(line));
            trail.push_back(line);
            // Keeps the last 25 lines, enough to see how a fault came about without the whole day.
            if (trail.size() > 25)
                trail.pop_front();
            outcome.steps = n;
            QElapsedTimer checking;
            checking.start();
            // Faults found while the step ran come first, then those of the comparison with the
            // ledger.
            const QStringList faults = stepFaults + backOfficeFaults(admin(), ledger, step);
            outcome.checkMs += checking.elapsed();
            if (!faults.isEmpty()) {
                outcome.failedStep = step;
                outcome.faults = faults;
                // Stops here because the ledger and the database no longer agree, and later steps
                // would mostly repeat the same fault.
                break;
            }
        }
        outcome.trail = QStringList(trail.begin(), trail.end());
        return outcome;
    }
};

StoreDayWalk::StoreDayWalk(TestDatabase& backOffice, TestDatabase& pdv, const Options& options)
    : d(std::make_unique<Impl>(backOffice, pdv, options))
{
}

StoreDayWalk::~StoreDayWalk() = default;

// Meant for one call per walk: it makes the stations and fills the product list and ledger on top
// of what is already there.
StoreDayWalk::Outcome StoreDayWalk::run() { return d->run(); }
