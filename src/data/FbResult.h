#pragma once

#include <QStringList>
#include <QVariant>
#include <vector>

// Rows of a query, fetched. Values: QString (char(n) keeps its padding), int or
// qlonglong, double, QDate, QTime, QDateTime, bool; a blob of text as QString, other
// blobs as QByteArray; SQL NULL as a null QVariant.
struct FbResult {
    QStringList columns; // as the server names them (upper case unless quoted)
    std::vector<QVariantList> rows;

    // Index of a column, compared without regard to case; -1 when absent.
    int indexOf(const QString& name) const;
    bool isEmpty() const { return rows.empty(); }
    // The value of a column in a row; throws DatabaseError for an unknown column.
    QVariant value(size_t row, const QString& column) const;
};
