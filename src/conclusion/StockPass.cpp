/*
 * Works out what a sale must take from stock or give back, and carries it out in the database. A
 * plan is built first, by selling or replacing, without any database access; check then reads
 * whether the stock covers it, and apply writes the deductions followed by the returns. Each step
 * runs item by item or, when the statements are set to batched, as a server block assembled from
 * the same statement texts, so both ways judge alike. By the time apply reports a lack it may
 * already have lowered other products, so its work stands only if the caller commits.
 */
#include "conclusion/StockPass.h"

#include "conclusion/ConclusionStatements.h"
#include "data/DatabaseError.h"
#include "entry/ItemEntry.h"
#include "station/Interaction.h"

#include <algorithm>
#include <map>

StockPass::StockPass(ConclusionStatements& statements, Interaction& ui)
    : m_statements(statements)
    , m_ui(ui)
{
}

QString StockPass::lackingText(const LocalItem& item)
{
    return QStringLiteral("Não existe quantidade suficiente em estoque para o produto ") + item.CodProduto
        + QStringLiteral("\r\rCadastro de Produtos do MIRO");
}

QString StockPass::productInUse(const LocalItem& item)
{
    return QStringLiteral("O produto ") + item.CodProduto.trimmed() + QStringLiteral(" do grupo ")
        + item.CodGrupo.trimmed();
}

QStringList StockPass::markLines()
{
    // The batched forms drop the first line with mid(1) and put their own SELECT in its place, so
    // the select list must stay alone on that line.
    return { QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutosComp"), QStringLiteral("WHERE"),
        QStringLiteral("CodGrupo   = :Par0 and"), QStringLiteral("CodProduto = :Par1") };
}

// The stock is judged and lowered as item entry judges it, rounded to six decimals, so the
// last 0.7 m of cable (a float 0.69999999 on hand) goes and leaves exactly 0.
QStringList StockPass::deductionLines()
{
    // The 6 is written out by hand in the SQL, so a change of the constant stops the build here
    // instead of letting the two roundings drift apart.
    static_assert(ItemEntry::kStockDecimals == 6, "the statement rounds to six decimals");
    // :Par0 both lowers the stock and tests it. Stock that falls short, is NULL or has no row
    // matches nothing, so a count of 0 rows is how a lack shows.
    return { QStringLiteral("UPDATE CadProdutos"),
        QStringLiteral("SET QtdeAtual = ROUND(CAST(QtdeAtual AS DOUBLE PRECISION), 6) - "
                       "CAST(:Par0 AS DOUBLE PRECISION)"),
        QStringLiteral("WHERE"), QStringLiteral("CodGrupo   = :Par1 and"),
        QStringLiteral("CodProduto = :Par2 and"),
        QStringLiteral("ROUND(CAST(QtdeAtual AS DOUBLE PRECISION), 6) >= CAST(:Par0 AS DOUBLE PRECISION)") };
}

QStringList StockPass::returnLines()
{
    return { QStringLiteral("UPDATE CadProdutos"),
        QStringLiteral("SET QtdeAtual = ROUND(CAST(QtdeAtual AS DOUBLE PRECISION), 6) + "
                       "CAST(:Par0 AS DOUBLE PRECISION)"),
        QStringLiteral("WHERE"), QStringLiteral("CodGrupo   = :Par1 and"),
        QStringLiteral("CodProduto = :Par2") };
}

// Whether the stock on hand, judged as the deduction judges it, covers :Par0.
QStringList StockPass::stockLines()
{
    // A NULL stock falls to the ELSE and gives 0, while a missing product gives no row at all.
    // checkBatched cuts the first seven characters off this line, so it must go on starting with
    // "SELECT ".
    return { QStringLiteral("SELECT CASE WHEN ROUND(CAST(QtdeAtual AS DOUBLE PRECISION), 6) >= "
                            "CAST(:Par0 AS DOUBLE PRECISION) THEN 1 ELSE 0 END AS Enough"),
        QStringLiteral("FROM CadProdutos"), QStringLiteral("WHERE"), QStringLiteral("CodGrupo   = :Par1 and"),
        QStringLiteral("CodProduto = :Par2") };
}

QStringList StockPass::movementStockLines()
{
    // The subquery reads the stock as it stands when this runs, so it has to follow the deductions
    // and returns to record their outcome. Rows an earlier transaction wrote for the same document
    // keep their figure.
    return { QStringLiteral("UPDATE MovEstoqueItens i"),
        QStringLiteral("SET QtdeAtual = (SELECT FIRST 1 p.QtdeAtual FROM MovEstoque m, CadProdutos p"),
        QStringLiteral("WHERE m.CodMovimento = i.CodMovimento and p.CodGrupo = m.CodGrupo and"),
        QStringLiteral("p.CodProduto = m.CodProduto)"), QStringLiteral("WHERE"),
        QStringLiteral("i.NumeroVenda = :Par0 and"),
        QStringLiteral("i.RDB$RECORD_VERSION = CURRENT_TRANSACTION") };
}

SqlParams StockPass::deductionParams(const LocalItem& item)
{
    // Quantity, group, product is the order of :Par0 to :Par2 and also of the block's Q, G and P,
    // so one list serves a single statement or a batch row.
    return { ItemEntry::stockValue(item.Quantidade), item.CodGrupo, item.CodProduto };
}

bool StockPass::marked(const LocalItem& item)
{
    // A product without a complement row counts as unmarked, so it is sold with no look at its
    // stock.
    const FbResult comp = m_statements.query(markLines(), { item.CodGrupo, item.CodProduto });
    return !comp.isEmpty() && comp.value(0, QStringLiteral("Baixar")).toString() == QLatin1String("S");
}

bool StockPass::deduct(const LocalItem& item)
{
    return m_statements.executeCounting(deductionLines(), deductionParams(item), { productInUse(item), true })
        > 0;
}

namespace {

// Codes are compared as the back office compares them, trailing blanks aside.
QString productKey(const QString& group, const QString& product)
{
    // The line break keeps the two codes apart: "AB" with "C" and "A" with "BC" would otherwise
    // share a key.
    return group.trimmed() + QLatin1Char('\n') + product.trimmed();
}

// A block that runs PROCEDURE ITEM(Q, G, P, fixed...) RETURNS (OK INTEGER) for each row and
// ends at the first row whose OK is 0, reporting its index (LACKING).
RowBlock firstLackingBlock(const QStringList& procedure)
{
    RowBlock block;
    block.row = { QStringLiteral("Q DOUBLE PRECISION"), QStringLiteral("G ") + RowBlock::textType(16),
        QStringLiteral("P ") + RowBlock::textType(30) };
    block.returns = { QStringLiteral("LACKING INTEGER") };
    block.declarations = QStringList { QStringLiteral("DECLARE VARIABLE OK INTEGER;") } + procedure;
    // 0 is a valid index, so -1 stands for no lack.
    block.start = { QStringLiteral("LACKING = -1;") };
    // BASE plus the slot is the item's place in the whole list, not in the block: with BASE 100
    // and slot 3, LACKING is 103. EXIT keeps the rows after a lack from being run.
    block.perRow = [](const QString& args, int slot) {
        return QStringList { RowBlock::markLine(QStringLiteral("BASE + %1").arg(slot)),
            QStringLiteral("EXECUTE PROCEDURE ITEM (") + args + QStringLiteral(") RETURNING_VALUES : OK;"),
            QStringLiteral("IF (OK = 0) THEN BEGIN LACKING = BASE + %1; SUSPEND; EXIT; END").arg(slot) };
    };
    return block;
}

QStringList procedureHead()
{
    // The text stops in the middle of a SELECT; the caller adds the FROM part, INTO and the rest
    // of the body, and closes the BEGIN. With no complement row B stays NULL, the test for 'S'
    // fails and OK keeps its 1.
    return { QStringLiteral("DECLARE PROCEDURE ITEM (Q DOUBLE PRECISION, G ") + RowBlock::textType(16)
            + QStringLiteral(", P ") + RowBlock::textType(30) + QStringLiteral(") RETURNS (OK INTEGER) AS"),
        QStringLiteral("DECLARE VARIABLE B TYPE OF COLUMN CadProdutosComp.Baixar;"), QStringLiteral("BEGIN"),
        QStringLiteral("OK = 1;"), QStringLiteral("SELECT FIRST 1 Baixar") };
}

}

std::optional<LocalItem> StockPass::firstLacking(
    const std::vector<LocalItem>& items, const std::vector<SqlParams>& rows, const RowBlock& block)
{
    RowBlock named = block;
    // Turns the position of the row that met the lock into the product's name for the message. A
    // position that is no valid index throws nothing here.
    named.heldRow = [&items](const QVariant& at, const DatabaseError& e) {
        bool ok = false;
        const int k = at.toInt(&ok);
        if (ok && k >= 0 && k < int(items.size()))
            throw ConclusionStatements::inUse(e, productInUse(items[size_t(k)]));
    };
    m_ui.processEvents();
    m_ui.progress(int(items.size()), int(items.size()));
    std::optional<LocalItem> lacking;
    m_statements.runRows(named, {}, rows, [&](const QVariantList& out) {
        const int at = out.value(0).isNull() ? -1 : out.value(0).toInt();
        if (at >= 0 && at < int(items.size()))
            lacking = items[size_t(at)];
        return lacking.has_value();
    });
    return lacking;
}

// The read of the stock for many items at once: a product marked for deduction whose stock
// does not cover what the list asks of it up to the item ends the block.
std::optional<LocalItem> StockPass::checkBatched(
    const std::vector<LocalItem>& items, const std::vector<double>& needs)
{
    const QStringList qgp = { QStringLiteral("Q"), QStringLiteral("G"), QStringLiteral("P") };
    QStringList p = procedureHead();
    // OK is set to 0 before the stock is read because a SELECT INTO that finds no row leaves its
    // variable unchanged. A marked product without a CadProdutos row therefore counts as lacking,
    // as it does one by one.
    p << RowBlock::inPsql(markLines().mid(1), { QStringLiteral("G"), QStringLiteral("P") })
      << QStringLiteral("INTO : B;") << QStringLiteral("IF (B = 'S') THEN") << QStringLiteral("BEGIN")
      << QStringLiteral("OK = 0;")
      << QStringLiteral("SELECT FIRST 1 ") + RowBlock::inPsql({ stockLines().front().mid(7) }, qgp).front()
      << RowBlock::inPsql(stockLines().mid(1), qgp) << QStringLiteral("INTO : OK;") << QStringLiteral("END")
      << QStringLiteral("END");
    RowBlock block = firstLackingBlock(p);
    block.stands = { markLines(), stockLines() };
    std::vector<SqlParams> rows;
    rows.reserve(items.size());
    for (size_t k = 0; k < items.size(); ++k)
        rows.push_back({ needs[k], items[k].CodGrupo, items[k].CodProduto });
    return firstLacking(items, rows, block);
}

// The same two statements per item as one by one, run by the server for a block of items.
std::optional<LocalItem> StockPass::deductBatched(const std::vector<LocalItem>& items)
{
    const QStringList qgp = { QStringLiteral("Q"), QStringLiteral("G"), QStringLiteral("P") };
    QStringList p = procedureHead();
    // ROW_COUNT speaks of the latest statement, so its test must directly follow the UPDATE.
    p << RowBlock::inPsql(markLines().mid(1), { QStringLiteral("G"), QStringLiteral("P") })
      << QStringLiteral("INTO : B;") << QStringLiteral("IF (B = 'S') THEN") << QStringLiteral("BEGIN")
      << RowBlock::inPsql(deductionLines(), qgp) << QStringLiteral(";")
      << QStringLiteral("IF (ROW_COUNT = 0) THEN OK = 0;") << QStringLiteral("END") << QStringLiteral("END");
    RowBlock block = firstLackingBlock(p);
    block.stands = { markLines(), deductionLines() };
    // Set here and not for the check, because this block writes rows another station may be
    // changing while the check only reads.
    block.retriedOnConflict = true;
    std::vector<SqlParams> rows;
    rows.reserve(items.size());
    for (const LocalItem& i : items)
        rows.push_back(deductionParams(i));
    return firstLacking(items, rows, block);
}

StockPass::Plan StockPass::selling(const std::vector<LocalItem>& items) { return { items, {} }; }

StockPass::Plan StockPass::replacing(
    const std::vector<LocalItem>& items, bool deducts, const std::vector<HeldStock>& held)
{
    struct Held {
        HeldStock product;
        // Only a product this list deducts takes its held stock over; the others get it back.
        bool takenOver = false;
    };
    std::map<QString, Held> byProduct;
    // Several held entries of one product add up under one key: 2 and 3 held become 5, even if
    // their codes differ in trailing blanks.
    for (const HeldStock& h : held) {
        Held& entry = byProduct[productKey(h.CodGrupo, h.CodProduto)];
        entry.product.CodGrupo = h.CodGrupo;
        entry.product.CodProduto = h.CodProduto;
        entry.product.quantity = ItemEntry::stockValue(entry.product.quantity + h.quantity);
        entry.takenOver = deducts && h.deductedOnSale;
    }

    Plan plan;
    if (deducts) {
        for (const LocalItem& item : items) {
            LocalItem rest = item;
            const auto h = byProduct.find(productKey(item.CodGrupo, item.CodProduto));
            if (h != byProduct.end() && h->second.takenOver) {
                HeldStock& still = h->second.product;
                // With 5 held and items of 3 and 4, the first takes 3 and drops out of the plan;
                // the second takes the other 2 and is deducted for 2. With the item of 3 alone, 2
                // would be left to give back.
                const double taken = std::min(still.quantity, ItemEntry::stockValue(item.Quantidade));
                still.quantity = ItemEntry::stockValue(still.quantity - taken);
                rest.Quantidade = ItemEntry::stockValue(item.Quantidade - taken);
                if (rest.Quantidade <= 0)
                    continue;
            }
            // Only the quantity is cut down, so an item later reported as lacking carries what was
            // still to be deducted, not the quantity in the list.
            plan.deducted.push_back(rest);
        }
    }
    // The map runs in key order, so the returns come out sorted by product; apply relies on that,
    // as it sorts only the deductions.
    for (const auto& [k, h] : byProduct)
        if (h.product.quantity > 0)
            plan.returned.push_back(h.product);
    return plan;
}

std::optional<LocalItem> StockPass::check(const Plan& plan)
{
    const std::vector<LocalItem>& items = plan.deducted;
    if (items.empty())
        return std::nullopt;
    // Nothing is deducted yet: an item needs the stock of every item before it of its product too.
    std::vector<double> needs;
    std::map<QString, double> asked;
    // Two items of 3 of the same product need 3 and then 6, so with 5 in stock the second is the
    // one reported.
    for (const LocalItem& i : items) {
        double& sum = asked[productKey(i.CodGrupo, i.CodProduto)];
        sum = ItemEntry::stockValue(sum + ItemEntry::stockValue(i.Quantidade));
        needs.push_back(sum);
    }
    if (m_statements.batched)
        return checkBatched(items, needs);
    const int n = int(items.size());
    for (int k = 0; k < n; ++k) {
        const LocalItem& item = items[size_t(k)];
        m_ui.processEvents();
        m_ui.progress(k + 1, n);
        if (!marked(item))
            continue;
        const FbResult enough
            = m_statements.query(stockLines(), { needs[size_t(k)], item.CodGrupo, item.CodProduto });
        if (enough.isEmpty() || enough.value(0, QStringLiteral("Enough")).toInt() != 1)
            return item;
    }
    return std::nullopt;
}

std::optional<LocalItem> StockPass::apply(const Plan& plan)
{
    // Every station takes the rows of its products in the same order.
    std::vector<LocalItem> items = plan.deducted;
    // The sort is stable so that items of one product keep their list order, and a lack falls on
    // the later of them.
    std::stable_sort(items.begin(), items.end(), [](const LocalItem& a, const LocalItem& b) {
        return productKey(a.CodGrupo, a.CodProduto) < productKey(b.CodGrupo, b.CodProduto);
    });
    if (!items.empty()) {
        if (m_statements.batched) {
            if (std::optional<LocalItem> lacking = deductBatched(items))
                return lacking;
        } else {
            const int n = int(items.size());
            for (int k = 0; k < n; ++k) {
                const LocalItem& item = items[size_t(k)];
                m_ui.processEvents();
                m_ui.progress(k + 1, n);
                // No running sum is needed as in check, because each deduction lowers what the
                // next one finds: from 5, an item of 3 leaves 2, and a second item of 3 matches no
                // row.
                if (marked(item) && !deduct(item))
                    return item;
            }
        }
    }
    // Reached only once every deduction has gone through; a lack returns earlier and gives nothing
    // back.
    for (const HeldStock& h : plan.returned) {
        m_ui.processEvents();
        // Filled only with the codes that productInUse needs to name the product if its row is
        // locked.
        LocalItem product;
        product.CodGrupo = h.CodGrupo;
        product.CodProduto = h.CodProduto;
        m_statements.execute(
            returnLines(), { h.quantity, h.CodGrupo, h.CodProduto }, { productInUse(product), true });
    }
    return std::nullopt;
}
