/*
 * Shows the stored item list in the grid from a copy of its rows, m_rows, and sends edits to the
 * store instead of changing that copy. When the store reports a change, reload() reads the list
 * again and works out from the row ids which notice the view needs. An unsaved row typed at the
 * keyboard is only the flag m_newRow, standing one place past the end of m_rows. Whatever indexes
 * m_rows must therefore deal with that row first.
 */
#include "entry/ListaProdutosModel.h"

#include "data/DatabaseError.h"
#include "data/LocalItemStore.h"
#include "entry/ColumnTitles.h"
#include "station/Numbers.h"

#include <optional>

ListaProdutosModel::ListaProdutosModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void ListaProdutosModel::open(LocalItemStore* store)
{
    // The old store must be let go before the new one is taken, or its changes would still trigger
    // reload(), and reopening the same store would connect it twice.
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    beginResetModel();
    m_store = store;
    m_newRow = false;
    m_rows.clear();
    // A read error is kept until the reset is finished and the signal connected; thrown earlier,
    // it would leave the view in the middle of a reset and the model deaf to later changes.
    std::optional<DatabaseError> failure;
    if (m_store) {
        try {
            m_rows = m_store->all();
        } catch (const DatabaseError& e) {
            failure = e;
        }
    }
    endResetModel();
    if (m_store)
        connect(m_store, &LocalItemStore::changed, this, &ListaProdutosModel::reload);
    if (failure)
        throw *failure;
}

void ListaProdutosModel::reload()
{
    if (!m_store)
        return;
    // Read into a separate list so that a failure leaves the rows on show untouched.
    std::vector<LocalItem> rows;
    try {
        rows = m_store->all();
    } catch (const DatabaseError& e) {
        Q_EMIT storeFailed(e.message());
        return;
    }
    const int oldCount = int(m_rows.size());
    const int newCount = int(rows.size());
    // Compares the first `count` new ids with the old ones in order, leaving out the old row
    // skipOld; -1 leaves out none. For old ids 1, 2, 3 and new ids 1, 3 with skipOld 1, the second
    // step moves j from 1 to 2 and compares 3 with 3.
    auto sameIds = [&](int count, int skipOld) {
        for (int i = 0, j = 0; i < count; ++i, ++j) {
            if (j == skipOld)
                ++j;
            if (m_rows[size_t(j)].rowId != rows[size_t(i)].rowId)
                return false;
        }
        return true;
    };
    // Keep the grid's current row where it can be kept: a changed row, an added row at the
    // end or one removed row are told to the view as such.
    if (newCount == oldCount && sameIds(newCount, -1)) {
        // Same rows in the same order: only values can differ, so the whole grid is repainted and
        // selection and current row stay.
        m_rows = std::move(rows);
        if (newCount > 0)
            Q_EMIT dataChanged(index(0, 0), index(newCount - 1, ColumnCount - 1));
        return;
    }
    if (newCount > oldCount && sameIds(oldCount, -1)) {
        // A new row typed into the grid becomes the stored row in the same place.
        const bool adopt = m_newRow && newCount == oldCount + 1;
        // The view already counts the typed row, so its row count does not change: 3 stored rows
        // plus the new one become 4 stored rows. Announcing an insertion here would make the view
        // count it twice.
        if (adopt) {
            m_newRow = false;
            m_rows = std::move(rows);
            Q_EMIT dataChanged(index(oldCount, 0), index(oldCount, ColumnCount - 1));
            return;
        }
        // The unsaved row stands at oldCount, where the stored rows are about to go, so it has to
        // leave first.
        cancelNewRow();
        beginInsertRows({}, oldCount, newCount - 1);
        m_rows = std::move(rows);
        endInsertRows();
        return;
    }
    // Tries each old row as the missing one. The row is erased between the begin and end calls so
    // that the count matches the notice; the fresh list then replaces the copy.
    if (newCount == oldCount - 1) {
        for (int removed = 0; removed < oldCount; ++removed) {
            if (sameIds(newCount, removed)) {
                beginRemoveRows({}, removed, removed);
                m_rows.erase(m_rows.begin() + removed);
                endRemoveRows();
                m_rows = std::move(rows);
                return;
            }
        }
    }
    // Several changes at once cannot be told as one step, so the view starts afresh and an unsaved
    // row is dropped.
    beginResetModel();
    m_newRow = false;
    m_rows = std::move(rows);
    endResetModel();
}

int ListaProdutosModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size()) + (m_newRow ? 1 : 0);
}

int ListaProdutosModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ListaProdutosModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole) {
        switch (index.column()) {
        case CodProduto:
        case Quantidade:
            return int(Qt::AlignCenter);
        case ValorUnitItem:
        case ValorTotalItem:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Must come before m_rows is read, because the unsaved row has no element there.
    if (isNewRow(index.row()))
        return QString();
    const LocalItem& item = m_rows[size_t(index.row())];
    switch (index.column()) {
    case CodProduto:
        return item.CodProduto;
    case Descricao:
        return item.Descricao;
    case Unidade:
        return item.Unidade;
    case Quantidade:
        return Numbers::general(item.Quantidade);
    case ValorUnitItem:
        return Numbers::general(item.ValorUnitItem);
    case ValorTotalItem:
        return Numbers::general(item.ValorTotalItem);
    default:
        return {};
    }
}

QVariant ListaProdutosModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // In the order of Column.
    static const ColumnTitles titles(
        { QStringLiteral("Cód. Produto"), QStringLiteral("Descrição do Produto"), QStringLiteral("UN"),
            QStringLiteral("Qtde"), QStringLiteral("Valor Unit."), QStringLiteral("Valor Venda") });
    return orientation == Qt::Horizontal ? titles.header(section, role) : QVariant();
}

Qt::ItemFlags ListaProdutosModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Descricao || index.column() == ValorUnitItem)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ListaProdutosModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags limit edits to the description and unit price columns.
    if (!m_store || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // Works on a copy: m_rows changes only when the store's signal brings reload(), so a failed
    // write leaves the shown value alone.
    LocalItem item = isNewRow(index.row()) ? LocalItem {} : m_rows[size_t(index.row())];
    if (index.column() == Descricao) {
        const QString text = value.toString().left(DescricaoLength);
        // An unchanged value counts as accepted without a write. For the unsaved row the insert
        // happens even with an empty text.
        if (!isNewRow(index.row()) && text == item.Descricao)
            return true;
        item.Descricao = text;
    } else {
        bool ok = false;
        const double price = Numbers::parse(value.toString(), &ok);
        // Text that is not a number is refused and nothing is written.
        if (!ok)
            return false;
        if (!isNewRow(index.row()) && price == item.ValorUnitItem)
            return true;
        item.ValorUnitItem = price;
    }
    try {
        if (isNewRow(index.row()))
            m_store->insert(item);
        else
            m_store->update(item);
    } catch (const DatabaseError& e) {
        // The grid's commit must not see the error: the cell keeps its stored value.
        Q_EMIT storeFailed(e.message());
        return false;
    }
    return true;
}

qint64 ListaProdutosModel::rowId(int row) const
{
    // The bound is the stored rows, not rowCount(), so the unsaved row gives -1.
    if (row < 0 || row >= int(m_rows.size()))
        return -1;
    return m_rows[size_t(row)].rowId;
}

int ListaProdutosModel::rowOf(qint64 rowId) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].rowId == rowId)
            return int(i);
    return -1;
}

int ListaProdutosModel::startNewRow()
{
    // There is at most one unsaved row; asking again gives the place of the one already there.
    // Without a store no row is added.
    const int row = int(m_rows.size());
    if (!m_store || m_newRow)
        return row;
    beginInsertRows({}, row, row);
    m_newRow = true;
    endInsertRows();
    return row;
}

void ListaProdutosModel::cancelNewRow()
{
    if (!m_newRow)
        return;
    const int row = int(m_rows.size());
    beginRemoveRows({}, row, row);
    // The flag is part of rowCount(), so it has to change between the begin and end calls.
    m_newRow = false;
    endRemoveRows();
}
