#include "conclusion/ConclusionStatements.h"

#include "data/DatabaseError.h"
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

namespace {

// A row held past the lock time-out, where the caller does not name it: the general message.
template <typename F> auto namingHeldRows(F run)
{
    try {
        return run();
    } catch (const DatabaseError& e) {
        if (!e.isLockTimeout())
            throw;
        throw DatabaseError(ConclusionStatements::recordInUseText(), e.codes());
    }
}

}

FbResult ConclusionStatements::query(const QStringList& lines, const SqlParams& params)
{
    const QString sql = gate(lines);
    return namingHeldRows([&] { return m_connection.prepare(sql)->query(params); });
}

int ConclusionStatements::execute(const QStringList& lines, const SqlParams& params)
{
    const QString sql = gate(lines);
    return namingHeldRows([&] { return m_connection.prepare(sql)->execute(params); });
}

QVariantList ConclusionStatements::executeReturning(const QStringList& lines, const SqlParams& params)
{
    const QString sql = gate(lines);
    return namingHeldRows([&] { return m_connection.prepare(sql)->executeReturning(params); });
}

DatabaseError ConclusionStatements::inUse(const DatabaseError& timedOut, const QString& what)
{
    return DatabaseError(
        what + QStringLiteral(" está em uso por outra estação. Nada foi gravado; tente concluir novamente."),
        timedOut.codes());
}

QString ConclusionStatements::recordInUseText()
{
    return QStringLiteral("Um registro da retaguarda está em uso por outra estação. Nada foi gravado; tente "
                          "concluir novamente.");
}

std::vector<QVariantList> ConclusionStatements::runRows(const RowBlock& block, const SqlParams& fixed,
    const std::vector<SqlParams>& rows, const std::function<bool(const QVariantList&)>& stop)
{
    // A held row the block does not name gets the general message.
    RowBlock named = block;
    named.heldRow = [&block](const QVariant& mark, const DatabaseError& e) {
        if (block.heldRow)
            block.heldRow(mark, e);
        throw DatabaseError(recordInUseText(), e.codes());
    };
    // Each statement a block carries is counted and shown to the hook before the block goes.
    return named.run(m_connection, fixed, rows, stop, [&](int, int count) {
        for (int r = 0; r < count; ++r)
            for (const QStringList& lines : block.stands)
                gate(lines);
    });
}
