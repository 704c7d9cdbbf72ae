/*
 * Presents the rows of the latest background search as a table with fixed columns, found by name
 * in the result rather than by position. A search goes out through the ProductSearch given at
 * construction; columnsChanged then records where each name stands, and value, data and product
 * read rows through those positions. A name the result lacks is kept as -1 and reads as empty or
 * zero.
 */
#include "entry/ProdutosModel.h"

#include "entry/ColumnTitles.h"
#include "station/Numbers.h"

namespace {

// Must stay in the order of Column, because columnsChanged pairs a name with its enum value by
// index alone.
const char* const kColumnNames[ProdutosModel::ColumnCount]
    = { "CODPRODUTO", "DESCRICAO", "QTDEATUAL", "PRECOATACADO", "UNIDADE" };

}

ProdutosModel::ProdutosModel(ProductSearch* search, QObject* parent)
    : BackgroundResultModel(search, parent)
    , m_search(search)
{
}

void ProdutosModel::search(ProductSearch::Field field, const QString& text)
{
    // A model built without a search ignores the request.
    if (m_search)
        m_search->search(field, text);
}

void ProdutosModel::columnsChanged(const QStringList& columns)
{
    // For a result of CODGRUPO, CODPRODUTO, DESCRICAO, m_index starts 1, -1, 2 if DESCRICAO and
    // QTDEATUAL swap meaning, so the enum order decides which slot is filled: here CodProduto gets
    // 1, Descricao 2 and the rest -1.
    for (int c = 0; c < ColumnCount; ++c)
        m_index[c] = int(columns.indexOf(QString::fromLatin1(kColumnNames[c])));
    // The group code has no grid column; its position is kept for product().
    m_codGrupo = int(columns.indexOf(QStringLiteral("CODGRUPO")));
}

int ProdutosModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ProdutosModel::value(int row, int column) const
{
    // The column is checked before m_index is read, so a column out of range and one absent from
    // the result both end as -1.
    const int i = column >= 0 && column < ColumnCount ? m_index[column] : -1;
    if (row < 0 || row >= rowCount() || i < 0)
        return {};
    return rowAt(row).value(i);
}

QVariant ProdutosModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case Descricao:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case PrecoAtacado:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignCenter);
        }
    }
    if (role != Qt::DisplayRole)
        return {};
    const QVariant v = value(index.row(), index.column());
    if (index.column() == QtdeAtual || index.column() == PrecoAtacado)
        return v.isNull() ? QString() : Numbers::format4(v.toDouble());
    return v.isNull() ? QString() : v.toString();
}

QVariant ProdutosModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // In the order of Column.
    static const ColumnTitles titles(
        { QStringLiteral("Código do Produto"), QStringLiteral("Descrição do Produto"),
            QStringLiteral("Qtde. Atual"), QStringLiteral("Preço Atacado"), QStringLiteral("Unidade") });
    // The row indicator carries no number.
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
    return titles.header(section, role);
}

ProductRow ProdutosModel::product(int row) const
{
    ProductRow p;
    // Row 0 of an empty grid ends here too and gives a default-built ProductRow.
    if (row < 0 || row >= rowCount())
        return p;
    const QVariantList& r = rowAt(row);
    auto text = [&](int i) { return i >= 0 && !r.value(i).isNull() ? r.value(i).toString() : QString(); };
    p.CODGRUPO = text(m_codGrupo);
    p.CODPRODUTO = text(m_index[CodProduto]);
    p.DESCRICAO = text(m_index[Descricao]);
    p.UNIDADE = text(m_index[Unidade]);
    // Unlike the grid, an absent or null number becomes 0 here.
    p.QTDEATUAL = m_index[QtdeAtual] >= 0 ? r.value(m_index[QtdeAtual]).toDouble() : 0;
    p.PRECOATACADO = m_index[PrecoAtacado] >= 0 ? r.value(m_index[PrecoAtacado]).toDouble() : 0;
    return p;
}
