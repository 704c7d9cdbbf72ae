#include "conclusion/ConclusionStatements.h"

#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/SqlText.h"

ConclusionStatements::ConclusionStatements(FbConnection& connection)
    : m_connection(connection)
{
}

QString ConclusionStatements::gate(const QStringList& lines)
{
    QString sql = SqlText::join(lines);
    ++m_count;
    if (beforeStatement)
        beforeStatement(m_count, sql);
    return sql;
}

FbResult ConclusionStatements::query(const QStringList& lines, const SqlParams& params)
{
    const QString sql = gate(lines);
    return m_connection.prepare(sql)->query(params);
}

int ConclusionStatements::execute(const QStringList& lines, const SqlParams& params)
{
    const QString sql = gate(lines);
    return m_connection.prepare(sql)->execute(params);
}

QVariantList ConclusionStatements::executeReturning(const QStringList& lines, const SqlParams& params)
{
    const QString sql = gate(lines);
    return m_connection.prepare(sql)->executeReturning(params);
}
