#pragma once

#include "data/FbResult.h"
#include "data/SqlParams.h"

#include <QString>
#include <QStringList>

class FbConnection;

// A named dataset of a data module: a statement (its lines), its parameters by
// position, and, once opened, the rows with a current one. A dataset that serves a
// table declares the columns of that table; opening it on a statement that does not
// return all of them fails with an error naming the missing column.
class Dataset {
public:
    Dataset(FbConnection& connection, QString name, QStringList declaredColumns = {});

    const QString& name() const { return m_name; }
    FbConnection& connection() const { return *m_connection; }
    const QStringList& declaredColumns() const { return m_declared; }

    QStringList SQL;
    SqlParams Params;

    // The statement sent: the lines joined by line breaks.
    QString statementText() const;

    void open(); // runs the statement, checks the declared columns, goes to the first row
    void close();
    int execSQL(); // runs a statement that returns no rows; gives the rows affected
    QVariantList execReturning(); // INSERT ... RETURNING

    // Replaces statement and parameters, then opens.
    void openWith(const QStringList& sql, const SqlParams& params = {});
    int execWith(const QStringList& sql, const SqlParams& params = {});

    bool isOpen() const { return m_open; }
    bool isEmpty() const { return m_result.rows.empty(); }
    int recordCount() const { return int(m_result.rows.size()); }
    void first() { m_row = 0; }
    void next()
    {
        if (m_row < recordCount())
            ++m_row;
    }
    bool eof() const { return m_row >= recordCount(); }
    int recNo() const { return m_row; }
    void setRecNo(int row) { m_row = row; }

    // A column of the current row (case does not matter); a null QVariant for NULL or
    // when there is no current row. Throws DatabaseError for a column not returned.
    QVariant field(const QString& column) const;
    QString asString(const QString& column) const; // NULL as ""
    int asInteger(const QString& column) const; // NULL as 0
    double asFloat(const QString& column) const; // NULL as 0
    bool hasField(const QString& column) const { return m_result.indexOf(column) >= 0; }

    const FbResult& result() const { return m_result; }

    // Checks a result against the declared columns.
    void checkDeclared(const QStringList& returned) const;

private:
    FbConnection* m_connection;
    QString m_name;
    QStringList m_declared;
    FbResult m_result;
    int m_row = 0;
    bool m_open = false;
};
