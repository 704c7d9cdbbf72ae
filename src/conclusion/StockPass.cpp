#include "conclusion/StockPass.h"

#include "conclusion/ConclusionStatements.h"
#include "data/DatabaseError.h"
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
    const QStringList update = { QStringLiteral("UPDATE CadProdutos"),
        QStringLiteral("SET QtdeAtual = QtdeAtual - CAST(:Par0 AS DOUBLE PRECISION)"),
        QStringLiteral("WHERE"), QStringLiteral("CodGrupo   = :Par1 and"),
        QStringLiteral("CodProduto = :Par2 and"),
        QStringLiteral("QtdeAtual >= CAST(:Par0 AS DOUBLE PRECISION)") };
    for (int attempt = 1;; ++attempt) {
        try {
            return m_statements.execute(update, { item.Quantidade, item.CodGrupo, item.CodProduto }) > 0;
        } catch (const DatabaseError& e) {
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
