/*
 * Columns are looked up by name with a scan on each call, the first match winning; a row past the
 * end throws std::out_of_range.
 */
#include "data/FbResult.h"

#include "data/DatabaseError.h"

int FbResult::indexOf(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant FbResult::value(size_t row, const QString& column) const
{
    const int i = indexOf(column);
    if (i < 0)
        throw DatabaseError(QStringLiteral("Campo \"%1\" não encontrado.").arg(column));
    return rows.at(row).at(i);
}
