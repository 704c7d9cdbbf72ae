/*
 * Sends a conclusion's statements to the back-office connection. Single statements go through
 * send, which passes each attempt through gate before preparing and running it; repeated ones go
 * through runRows, which calls gate from the block's callback. Both paths share one count and one
 * hook, and both turn a row held by another station into the in-use error.
 */
#include "conclusion/ConclusionStatements.h"

#include "data/ConflictRetry.h"
#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/SqlText.h"
#include "station/RowInUse.h"

ConclusionStatements::ConclusionStatements(FbConnection& connection)
    : m_connection(connection)
{
}

QString ConclusionStatements::gate(const QStringList& lines)
{
    QString sql = SqlText::join(lines);
    // Counted before the hook runs, so a statement the hook stops by throwing is still in the
    // count.
    ++m_count;
    if (beforeStatement)
        beforeStatement(m_count, sql);
    return sql;
}

template <typename F>
auto ConclusionStatements::send(const QStringList& lines, const ContendedRow& contended, F run)
{
    // gate sits inside the attempt, so each retry is counted and shown to the hook again.
    auto attempt = [&] { return run(gate(lines)); };
    try {
        return contended.retried ? ConflictRetry::run(attempt) : attempt();
    } catch (const DatabaseError& e) {
        // Other errors leave unchanged, so Conclusao::record can still ask them
        // isConnectionLost().
        if (!RowInUse::is(e))
            throw;
        throw inUse(e, contended.name);
    }
}

FbResult ConclusionStatements::query(const QStringList& lines, const SqlParams& params, const ContendedRow& c)
{
    return send(lines, c, [&](const QString& sql) { return m_connection.prepare(sql)->query(params); });
}

void ConclusionStatements::execute(const QStringList& lines, const SqlParams& params, const ContendedRow& c)
{
    send(lines, c, [&](const QString& sql) { m_connection.prepare(sql)->run(params); });
}

int ConclusionStatements::executeCounting(
    const QStringList& lines, const SqlParams& params, const ContendedRow& c)
{
    return send(lines, c, [&](const QString& sql) { return m_connection.prepare(sql)->execute(params); });
}

QVariantList ConclusionStatements::executeReturning(
    const QStringList& lines, const SqlParams& params, const ContendedRow& c)
{
    return send(
        lines, c, [&](const QString& sql) { return m_connection.prepare(sql)->executeReturning(params); });
}

namespace {
QString nothingRecorded() { return QStringLiteral("Nada foi gravado; tente concluir novamente."); }
}

DatabaseError ConclusionStatements::inUse(const DatabaseError& original, const QString& what)
{
    return RowInUse::error(original, what, nothingRecorded());
}

QString ConclusionStatements::recordInUseText() { return RowInUse::text({}, nothingRecorded()); }

std::vector<QVariantList> ConclusionStatements::runRows(const RowBlock& block, const SqlParams& fixed,
    const std::vector<SqlParams>& rows, const std::function<bool(const QVariantList&)>& stop)
{
    // A held row the block does not name gets the general message.
    RowBlock named = block;
    // The block's own handler goes first and may throw an error that names the row; if it returns,
    // the general error is thrown, so a held row always ends the run.
    named.heldRow = [&block](const QVariant& mark, const DatabaseError& e) {
        if (block.heldRow)
            block.heldRow(mark, e);
        throw inUse(e, {});
    };
    // Each statement a block carries is counted and shown to the hook before the block goes.
    return named.run(m_connection, fixed, rows, stop, [&](int, int count) {
        // Three rows of a block with two stands add six to the count, row by row.
        for (int r = 0; r < count; ++r)
            for (const QStringList& lines : block.stands)
                gate(lines);
    });
}
