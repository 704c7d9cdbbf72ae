#pragma once

#include "data/BackgroundQuery.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

// The rows of the latest search of a BackgroundQuery, for a grid: the first page when it
// arrives, further pages as the grid scrolls. A result of a search superseded meanwhile,
// or started before clear(), is never shown. Subclasses choose the columns and the texts.
//
// A search's first paint is shown at once; its own answer then leaves the grid as it is
// when it holds the same rows (the current row stays where the user put it), or replaces
// them. No further page is fetched before the answer is in.
class BackgroundResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BackgroundResultModel(BackgroundQuery* query, QObject* parent = nullptr);

    // Empties the grid ("closes the dataset"); a search still running is not shown.
    void clear();

    // True once a result is shown (the dataset is open).
    bool isOpen() const { return m_open; }
    // Rows of the shown result not fetched yet.
    bool hasMore() const { return m_open && m_more; }
    // The search whose own answer is shown (0: none, or only a first paint so far).
    quint64 shownGeneration() const { return m_firstPaint ? 0 : m_generation; }
    // The grid shows a first paint whose search has not answered yet.
    bool isFirstPaint() const { return m_open && m_firstPaint; }

    // A value of the shown result by its column's name (as the server names it); null when
    // the row or the column is not there.
    QVariant value(int row, const QString& column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

Q_SIGNALS:
    // New rows are in the grid (a first paint, or the search's answer that differs from it).
    void resultShown(quint64 generation);
    // The search's own answer is in: the grid shows exactly its rows.
    void resultConfirmed(quint64 generation);
    void searchFailed(const QString& message);

protected:
    // The result's columns changed: subclasses look up the ones they show.
    virtual void columnsChanged(const QStringList& columns) { Q_UNUSED(columns); }
    int columnOf(const QString& name) const { return int(m_columns.indexOf(name)); }
    const QVariantList& rowAt(int row) const { return m_rows[size_t(row)]; }

private:
    void onResult(quint64 generation, const QStringList& columns, const std::vector<QVariantList>& rows,
        bool more, bool firstPaint);
    void onRows(quint64 generation, const std::vector<QVariantList>& rows, bool more);
    void onFailed(quint64 generation, const QString& message);

    BackgroundQuery* m_query;
    quint64 m_generation = 0;
    quint64 m_ignoreUpTo = 0;
    bool m_open = false;
    bool m_more = false;
    bool m_fetching = false;
    bool m_firstPaint = false;
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};
