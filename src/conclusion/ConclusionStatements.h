#pragma once

#include "data/DatabaseError.h"
#include "data/FbResult.h"
#include "data/RowBlock.h"
#include "data/SqlParams.h"

#include <QStringList>
#include <functional>
#include <vector>

class FbConnection;

// What a statement of a conclusion may meet of another station's work on the same row.
struct ContendedRow {
    // What the in-use message names ("O produto 60001 do grupo CONSTRUCAO"); empty for "Um
    // registro da retaguarda".
    QString name;
    // Run again after an update conflict (ConflictRetry), for a statement that stays right
    // when run a moment later, on the row as the other station left it.
    bool retried = false;
};

// The way every statement of a conclusion reaches the back office: the lines joined by line
// breaks, prepared once on the connection (and reused for every item), run in whatever
// transaction the connection holds. Counts the statements it runs (each new try too).
//
// A row another station holds past the lock time-out, or changes under a statement that is
// not tried again or is still in conflict after its last try, ends the conclusion with the
// in-use message (inUse): naming the row when the caller does (ContendedRow::name), else
// recordInUseText(). Never the database's own text, which goes to the log.
//
// Statements repeated for every item go, when `batched` is on, as one EXECUTE BLOCK for many
// items (see RowBlock). Counting and the statement hook still see each of those statements,
// before the block that carries it is sent.
class ConclusionStatements {
public:
    explicit ConclusionStatements(FbConnection& connection);

    FbConnection& connection() { return m_connection; }

    FbResult query(
        const QStringList& lines, const SqlParams& params = {}, const ContendedRow& contended = {});
    // Runs a statement without asking how many rows it changed (that answer is a round
    // trip of its own); executeCounting() asks it.
    void execute(const QStringList& lines, const SqlParams& params = {}, const ContendedRow& contended = {});
    int executeCounting(
        const QStringList& lines, const SqlParams& params = {}, const ContendedRow& contended = {});
    // INSERT/UPDATE ... RETURNING: the returned row.
    QVariantList executeReturning(
        const QStringList& lines, const SqlParams& params = {}, const ContendedRow& contended = {});

    // A text parameter: NULL for a null text (the item list keeps NULL codes so), else the text.
    static QVariant text(const QString& value) { return value.isNull() ? QVariant() : QVariant(value); }

    // The error for a row that another transaction held past the lock time-out or kept
    // changing (RowInUse): `what` ("O produto 60001 do grupo CONSTRUCAO", "O documento nº
    // 500"; empty: recordInUseText()) is in use by another station and nothing was recorded.
    // Keeps the database's codes and logs its text.
    static DatabaseError inUse(const DatabaseError& original, const QString& what);
    // The same when the statement does not tell which row it was.
    static QString recordInUseText();

    // Statements repeated per item, run by the server for many items at once (RowBlock); a
    // held or contended row that the block does not name gives recordInUseText().
    std::vector<QVariantList> runRows(const RowBlock& block, const SqlParams& fixed,
        const std::vector<SqlParams>& rows, const std::function<bool(const QVariantList&)>& stop = {});

    // Items go in blocks (the default), or each statement on its own.
    bool batched = true;

    // Statements run so far.
    int count() const { return m_count; }

    // Called before each statement with its 1-based index and its text; a test makes a
    // statement fail by throwing from here.
    std::function<void(int index, const QString& sql)> beforeStatement;

private:
    QString gate(const QStringList& lines);
    template <typename F> auto send(const QStringList& lines, const ContendedRow& contended, F run);

    FbConnection& m_connection;
    int m_count = 0;
};
