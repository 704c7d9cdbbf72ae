/*
 * Runs a statement through the connection and keeps the returned rows in memory, with a row index
 * as the cursor. Opening and executing both close first, so the rows of an earlier run are gone
 * even when the new one fails. SQL and Params survive close(), so the same statement can be opened
 * again.
 */
#include "data/Dataset.h"

#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "data/SqlText.h"

// The connection is kept as a plain pointer, so it must outlive the dataset.
Dataset::Dataset(FbConnection& connection, QString name, QStringList declaredColumns)
    : m_connection(&connection)
    , m_name(std::move(name))
    , m_declared(std::move(declaredColumns))
{
}

QString Dataset::statementText() const { return SqlText::join(SQL); }

void Dataset::checkDeclared(const QStringList& returned) const
{
    for (const QString& column : m_declared) {
        bool found = false;
        for (const QString& r : returned)
            if (r.compare(column, Qt::CaseInsensitive) == 0) {
                found = true;
                break;
            }
        if (!found)
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(m_name, column));
    }
}

void Dataset::open()
{
    close();
    FbResult result = m_connection->query(statementText(), Params);
    checkDeclared(result.columns);
    // Stored only after the check has passed: a query or check that throws leaves the dataset
    // closed and empty.
    m_result = std::move(result);
    m_row = 0;
    m_open = true;
}

void Dataset::close()
{
    m_open = false;
    m_result = {};
    m_row = 0;
}

int Dataset::execSQL()
{
    close();
    return m_connection->execute(statementText(), Params);
}

QVariantList Dataset::execReturning()
{
    close();
    return m_connection->executeReturning(statementText(), Params);
}

void Dataset::openWith(const QStringList& sql, const SqlParams& params)
{
    close();
    SQL = sql;
    Params = params;
    open();
}

int Dataset::execWith(const QStringList& sql, const SqlParams& params)
{
    close();
    SQL = sql;
    Params = params;
    return execSQL();
}

QVariant Dataset::field(const QString& column) const
{
    const int i = m_result.indexOf(column);
    if (i < 0)
        throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(m_name, column));
    // The column is looked up first, so a wrong name throws even when there is no current row.
    if (eof())
        return {};
    return m_result.rows[size_t(m_row)][i];
}

QString Dataset::asString(const QString& column) const
{
    const QVariant v = field(column);
    return v.isNull() ? QString() : v.toString();
}

// toInt() gives 0 for NULL and also for text that is not a number.
int Dataset::asInteger(const QString& column) const { return field(column).toInt(); }

double Dataset::asFloat(const QString& column) const { return field(column).toDouble(); }
