/*
 * Shows a copied query result as a flat, read-only table of chosen columns. setRows matches those
 * columns to the result's fields once, and data then goes through the stored positions and formats
 * each value with text.
 */
#include "options/DatasetGridModel.h"

#include "options/FixedText.h"
#include "station/Numbers.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

DatasetGridModel::DatasetGridModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(std::move(columns))
{
}

void DatasetGridModel::setRows(const FbResult& result)
{
    // Result and positions change together inside the reset, so views never pair new rows with the
    // old positions.
    beginResetModel();
    m_result = result;
    m_index.clear();
    for (const Column& c : m_columns)
        m_index << m_result.indexOf(c.field);
    endResetModel();
}

void DatasetGridModel::clear() { setRows(FbResult()); }

int DatasetGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_result.rows.size());
}

int DatasetGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString DatasetGridModel::text(const QVariant& value)
{
    // Must come before the switch: a null number would otherwise be converted to 0 and look like a
    // real value.
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    // Only the date is shown; a value at 14:30 loses its time in the grid.
    case QMetaType::QDateTime:
        return QLocale().toString(value.toDateTime().date(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return Numbers::general(value.toDouble());
    case QMetaType::QString:
        return withoutPadding(value.toString());
    default:
        return value.toString();
    }
}

QVariant DatasetGridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    // A column outside the list and a field missing from the result both give -1, hence an empty
    // cell.
    const int c = m_index.value(index.column(), -1);
    if (c < 0)
        return {};
    return text(m_result.rows[size_t(index.row())][c]);
}

QVariant DatasetGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Other requests fall to the base class, which numbers the rows from 1 in the vertical header.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0
        || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_columns[section].title;
}
