#pragma once

#include "data/DatabaseError.h"
#include "data/FbResult.h"
#include "data/RowBlock.h"
#include "data/SqlParams.h"

#include <QStringList>
#include <functional>
#include <vector>

class FbConnection;

// The way every statement of a conclusion reaches the back office: the lines joined by line
// breaks, prepared once on the connection (and reused for every item), run in whatever
// transaction the connection holds. Counts the statements it runs. A row another station
// holds past the lock time-out fails with recordInUseText(); a caller that knows the row
// names it with inUse().
//
// Statements repeated for every item go, when `batched` is on, as one EXECUTE BLOCK for many
// items (see RowBlock). Counting and the statement hook still see each of those statements,
// before the block that carries it is sent.
class ConclusionStatements {
public:
    explicit ConclusionStatements(FbConnection& connection);

    FbConnection& connection() { return m_connection; }

    FbResult query(const QStringList& lines, const SqlParams& params = {});
    int execute(const QStringList& lines, const SqlParams& params = {});
    // INSERT/UPDATE ... RETURNING: the returned row.
    QVariantList executeReturning(const QStringList& lines, const SqlParams& params = {});

    // A text parameter: NULL for a null text (the item list keeps NULL codes so), else the text.
    static QVariant text(const QString& value) { return value.isNull() ? QVariant() : QVariant(value); }

    // The error for a row that another transaction held past the lock time-out: `what`
    // ("O produto 60001 do grupo CONSTRUCAO", "O documento nº 500") is in use by another
    // station and nothing was recorded. Keeps the database's codes.
    static DatabaseError inUse(const DatabaseError& timedOut, const QString& what);
    // The same when the statement does not tell which row it was.
    static QString recordInUseText();

    // Statements repeated per item, run by the server for many items at once (RowBlock); a
    // row held past the lock time-out that the block does not name gives recordInUseText().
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

    FbConnection& m_connection;
    int m_count = 0;
};
