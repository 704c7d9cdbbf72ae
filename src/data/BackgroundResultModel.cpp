/*
 * Holds the rows of one search as a table and follows the signals of a BackgroundQuery. onResult
 * replaces the table with a first page, onRows appends the pages a view requests through
 * canFetchMore and fetchMore, and onFailed passes the message on and leaves the rows alone.
 * Generation numbers decide whether a signal still counts.
 */
#include "data/BackgroundResultModel.h"

BackgroundResultModel::BackgroundResultModel(BackgroundQuery* query, QObject* parent)
    : QAbstractTableModel(parent)
    , m_query(query)
{
    if (m_query) {
        connect(m_query, &BackgroundQuery::resultReady, this, &BackgroundResultModel::onResult);
        connect(m_query, &BackgroundQuery::rowsFetched, this, &BackgroundResultModel::onRows);
        connect(m_query, &BackgroundQuery::failed, this, &BackgroundResultModel::onFailed);
    }
}

void BackgroundResultModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_open = false;
    m_more = false;
    m_fetching = false;
    m_firstPaint = false;
    m_generation = 0;
    endResetModel();
    // Results still queued would refill the cleared table. With latest() at 7, a late result 7 is
    // ignored and search 8 is shown.
    if (m_query)
        m_ignoreUpTo = m_query->latest();
}

void BackgroundResultModel::onResult(quint64 generation, const QStringList& columns,
    const std::vector<QVariantList>& rows, bool more, bool firstPaint)
{
    if (!m_query || generation != m_query->latest() || generation <= m_ignoreUpTo)
        return;
    // An answer equal to the first paint needs no reset, so a view keeps its selection and scroll
    // position. m_more is still taken over, since a first paint comes with it false.
    if (!firstPaint && m_open && m_firstPaint && m_generation == generation && columns == m_columns
        && rows == m_rows) {
        m_firstPaint = false;
        m_more = more;
        Q_EMIT resultConfirmed(generation);
        return;
    }
    beginResetModel();
    if (columns != m_columns) {
        // Done inside the reset, so the columns are in place before a view reads the new rows.
        m_columns = columns;
        columnsChanged(m_columns);
    }
    m_rows = rows;
    m_generation = generation;
    m_open = true;
    m_more = more;
    m_fetching = false;
    m_firstPaint = firstPaint;
    endResetModel();
    Q_EMIT resultShown(generation);
    if (!firstPaint)
        Q_EMIT resultConfirmed(generation);
}

void BackgroundResultModel::onRows(quint64 generation, const std::vector<QVariantList>& rows, bool more)
{
    m_fetching = false;
    if (generation != m_generation || !m_open)
        return;
    m_more = more;
    if (rows.empty())
        return;
    const int first = int(m_rows.size());
    // The last row is inclusive: 64 rows held and 256 arriving give 64 to 319. An empty page has
    // no such range and returns above.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    endInsertRows();
}

void BackgroundResultModel::onFailed(quint64 generation, const QString& message)
{
    m_fetching = false;
    if (!m_query || generation != m_query->latest() || generation <= m_ignoreUpTo)
        return;
    Q_EMIT searchFailed(message);
}

QVariant BackgroundResultModel::value(int row, const QString& column) const
{
    const int i = columnOf(column);
    if (row < 0 || row >= int(m_rows.size()) || i < 0)
        return {};
    return m_rows[size_t(row)].value(i);
}

int BackgroundResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

bool BackgroundResultModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_open && m_more && !m_fetching;
}

void BackgroundResultModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // Set before the request, so a view that asks again while the page is under way gets false
    // from canFetchMore.
    m_fetching = true;
    m_query->fetchMore(m_generation);
}
