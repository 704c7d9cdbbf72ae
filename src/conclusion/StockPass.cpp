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
    return { QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutosComp"), QStringLiteral("WHERE"),
        QStringLiteral("CodGrupo   = :Par0 and"), QStringLiteral("CodProduto = :Par1") };
}

// The stock is judged and lowered as item entry judges it, rounded to six decimals, so the
// last 0.7 m of cable (a float 0.69999999 on hand) goes and leaves exactly 0.
QStringList StockPass::deductionLines()
{
    static_assert(ItemEntry::kStockDecimals == 6, "the statement rounds to six decimals");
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

SqlParams StockPass::deductionParams(const LocalItem& item)
{
    return { ItemEntry::stockValue(item.Quantidade), item.CodGrupo, item.CodProduto };
}

bool StockPass::marked(const LocalItem& item)
{
    const FbResult comp = m_statements.query(markLines(), { item.CodGrupo, item.CodProduto });
    return !comp.isEmpty() && comp.value(0, QStringLiteral("Baixar")).toString() == QLatin1String("S");
}

bool StockPass::deduct(const LocalItem& item)
{
    return m_statements.executeCounting(deductionLines(), deductionParams(item), { productInUse(item), true })
        > 0;
}

// The same two statements per item, run by the server for a block of items: the first item
// of the block that lacks stock ends it and is reported (LACKING, its index in the list).
std::optional<LocalItem> StockPass::runBatched(const std::vector<LocalItem>& items)
{
    RowBlock block;
    block.row = { QStringLiteral("Q DOUBLE PRECISION"), QStringLiteral("G ") + RowBlock::textType(16),
        QStringLiteral("P ") + RowBlock::textType(30) };
    block.returns = { QStringLiteral("LACKING INTEGER") };
    QStringList item = { QStringLiteral("DECLARE PROCEDURE DEDUCT (") + block.row.join(QStringLiteral(", "))
            + QStringLiteral(") RETURNS (OK INTEGER) AS"),
        QStringLiteral("DECLARE VARIABLE B TYPE OF COLUMN CadProdutosComp.Baixar;"), QStringLiteral("BEGIN"),
        QStringLiteral("OK = 1;"), QStringLiteral("SELECT FIRST 1 Baixar") };
    item << RowBlock::inPsql(markLines().mid(1), { QStringLiteral("G"), QStringLiteral("P") })
         << QStringLiteral("INTO : B;") << QStringLiteral("IF (B = 'S') THEN") << QStringLiteral("BEGIN")
         << RowBlock::inPsql(
                deductionLines(), { QStringLiteral("Q"), QStringLiteral("G"), QStringLiteral("P") })
         << QStringLiteral(";") << QStringLiteral("IF (ROW_COUNT = 0) THEN OK = 0;") << QStringLiteral("END")
         << QStringLiteral("END");
    block.declarations = QStringList { QStringLiteral("DECLARE VARIABLE OK INTEGER;") } + item;
    block.start = { QStringLiteral("LACKING = -1;") };
    block.perRow = [](const QString& args, int slot) {
        return QStringList { RowBlock::markLine(QStringLiteral("BASE + %1").arg(slot)),
            QStringLiteral("EXECUTE PROCEDURE DEDUCT (") + args + QStringLiteral(") RETURNING_VALUES : OK;"),
            QStringLiteral("IF (OK = 0) THEN BEGIN LACKING = BASE + %1; SUSPEND; EXIT; END").arg(slot) };
    };
    block.stands = { markLines(), deductionLines() };
    block.retriedOnConflict = true;
    block.heldRow = [&items](const QVariant& at, const DatabaseError& e) {
        bool ok = false;
        const int k = at.toInt(&ok);
        if (ok && k >= 0 && k < int(items.size()))
            throw ConclusionStatements::inUse(e, productInUse(items[size_t(k)]));
    };

    std::vector<SqlParams> rows;
    rows.reserve(items.size());
    for (const LocalItem& i : items)
        rows.push_back(deductionParams(i));
    m_ui.processEvents();
    m_ui.progress(int(items.size()), int(items.size()));
    std::optional<LocalItem> lacking;
    m_statements.runRows(block, {}, rows, [&](const QVariantList& out) {
        const int at = out.value(0).isNull() ? -1 : out.value(0).toInt();
        if (at >= 0 && at < int(items.size()))
            lacking = items[size_t(at)];
        return lacking.has_value();
    });
    return lacking;
}

std::optional<LocalItem> StockPass::run(const std::vector<LocalItem>& items)
{
    if (m_statements.batched)
        return runBatched(items);
    const int n = int(items.size());
    for (int k = 0; k < n; ++k) {
        const LocalItem& item = items[size_t(k)];
        m_ui.processEvents();
        m_ui.progress(k + 1, n);
        if (!marked(item))
            continue;
        if (!deduct(item))
            return item;
    }
    return std::nullopt;
}

std::optional<LocalItem> StockPass::replacing(
    const std::vector<LocalItem>& items, bool deducts, const std::vector<HeldStock>& held)
{
    struct Held {
        LocalItem product; // its codes, for the statements and the in-use message
        double quantity = 0;
        // Only a product this list deducts takes its held stock over; the others get it back.
        bool takenOver = false;
    };
    // Codes are compared as the back office compares them, trailing blanks aside.
    auto key = [](const QString& group, const QString& product) -> QString {
        return group.trimmed() + QLatin1Char('\n') + product.trimmed();
    };
    std::map<QString, Held> byProduct;
    for (const HeldStock& h : held) {
        Held& entry = byProduct[key(h.CodGrupo, h.CodProduto)];
        entry.product.CodGrupo = h.CodGrupo;
        entry.product.CodProduto = h.CodProduto;
        entry.quantity = ItemEntry::stockValue(entry.quantity + h.quantity);
        entry.takenOver = deducts && h.deductedOnSale;
    }

    std::vector<LocalItem> beyond;
    if (deducts) {
        for (const LocalItem& item : items) {
            LocalItem rest = item;
            const auto h = byProduct.find(key(item.CodGrupo, item.CodProduto));
            if (h != byProduct.end() && h->second.takenOver) {
                const double taken = std::min(h->second.quantity, ItemEntry::stockValue(item.Quantidade));
                h->second.quantity = ItemEntry::stockValue(h->second.quantity - taken);
                rest.Quantidade = ItemEntry::stockValue(item.Quantidade - taken);
                if (rest.Quantidade <= 0)
                    continue;
            }
            beyond.push_back(rest);
        }
    }
    if (!beyond.empty()) {
        std::optional<LocalItem> lacking = run(beyond);
        if (lacking)
            return lacking;
    }
    for (const auto& [k, h] : byProduct) {
        if (h.quantity <= 0)
            continue;
        m_ui.processEvents();
        m_statements.execute(returnLines(), { h.quantity, h.product.CodGrupo, h.product.CodProduto },
            { productInUse(h.product), true });
    }
    return std::nullopt;
}
