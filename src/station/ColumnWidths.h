#pragma once

#include <QList>
#include <QString>

// How many characters the back office's text columns hold, for the ones the station writes
// or searches by: a field never takes more than its column, so a save or a search never
// ends in the database's "string right truncation".
namespace ColumnWidths {

// The column's width in characters; 0 for a column this table does not know (a number, a
// date, or one the station does not type into).
int of(const QString& table, const QString& column);

// The longest text a field for `column` may take: the column's width, or `entryLimit` when
// a field has a tighter limit of its own (0: none).
int fieldLimit(const QString& table, const QString& column, int entryLimit = 0);

struct Column {
    QString table;
    QString column;
    int width;
};
// Every column known, in upper case.
QList<Column> all();

}
