#pragma once

#include "data/FbResult.h"

#include <QAbstractTableModel>
#include <QList>

// A read-only grid over the rows of an opened dataset, showing chosen columns under
// their titles. Text columns lose their padding, dates show in the short date format.
class DatasetGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title;
        int width = 0; // 0: the grid's default
    };

    explicit DatasetGridModel(QList<Column> columns, QObject* parent = nullptr);

    const QList<Column>& columns() const { return m_columns; }
    void setRows(const FbResult& result);
    void clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The display text of a value, as the grid shows it.
    static QString text(const QVariant& value);

private:
    QList<Column> m_columns;
    FbResult m_result;
    QList<int> m_index; // column of m_result for each shown column, -1 when absent
};
