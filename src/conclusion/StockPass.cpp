#include "conclusion/StockPass.h"

#include "conclusion/ConclusionStatements.h"
#include "data/DatabaseError.h"
#include "entry/ItemEntry.h"
#include "station/Interaction.h"

namespace {

// Enough for any real contention: each new try runs after another station's transaction ended.
constexpr int kConflictTries = 50;

}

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

bool StockPass::marked(const LocalItem& item)
{
    const FbResult comp = m_statements.query(
        { QStringLiteral("SELECT *"), QStringLiteral("FROM CadProdutosComp"), QStringLiteral("WHERE"),
            QStringLiteral("CodGrupo   = :Par0 and"), QStringLiteral("CodProduto = :Par1") },
        { item.CodGrupo, item.CodProduto });
    return !comp.isEmpty() && comp.value(0, QStringLiteral("Baixar")).toString() == QLatin1String("S");
}

bool StockPass::deduct(const LocalItem& item)
{
    // The stock is judged and lowered as item entry judges it, rounded to six decimals, so
    // the last 0.7 m of cable (a float 0.69999999 on hand) goes and leaves exactly 0.
    static_assert(ItemEntry::kStockDecimals == 6, "the statement rounds to six decimals");
    const QStringList update = { QStringLiteral("UPDATE CadProdutos"),
        QStringLiteral("SET QtdeAtual = ROUND(CAST(QtdeAtual AS DOUBLE PRECISION), 6) - "
                       "CAST(:Par0 AS DOUBLE PRECISION)"),
        QStringLiteral("WHERE"), QStringLiteral("CodGrupo   = :Par1 and"),
        QStringLiteral("CodProduto = :Par2 and"),
        QStringLiteral("ROUND(CAST(QtdeAtual AS DOUBLE PRECISION), 6) >= CAST(:Par0 AS DOUBLE PRECISION)") };
    const SqlParams params = { ItemEntry::stockValue(item.Quantidade), item.CodGrupo, item.CodProduto };
    for (int attempt = 1;; ++attempt) {
        try {
            return m_statements.execute(update, params) > 0;
        } catch (const DatabaseError& e) {
            if (e.isLockTimeout())
                throw ConclusionStatements::inUse(e, productInUse(item));
            if (!e.isUpdateConflict() || attempt >= kConflictTries)
                throw;
        }
    }
}

std::optional<LocalItem> StockPass::run(const std::vector<LocalItem>& items)
{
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
