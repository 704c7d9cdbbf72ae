#pragma once

#include "data/DatabaseError.h"
#include "data/FbResult.h"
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
// items (see RowBlock): the same statements, run by the server one item after the other in
// the list's order, in a round trip or two instead of several per item. Counting and the
// statement hook still see each of those statements, before the block that carries it is sent.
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

    // One procedure run over many rows inside EXECUTE BLOCKs. The block's inputs are
    // BASE (the list index of its first row), then `fixed`, then per row R<slot>_<i>; a block
    // of k rows runs `perRow(args, slot)` for slot 0 .. k-1, where args names the row's
    // inputs ("R3_0, R3_1, ..."). Inside PSQL a variable is written ": NAME" (a space after
    // the colon: ":NAME" would be taken for a statement parameter).
    struct RowBlock {
        QStringList fixed; // "N INTEGER"
        QStringList row; // "G TYPE OF COLUMN VendasItens.CodGrupo"
        QStringList returns; // the block's outputs, one row per block
        QStringList declarations; // DECLARE VARIABLE / DECLARE PROCEDURE lines
        QStringList start; // lines before the first row
        std::function<QStringList(const QString& args, int slot)> perRow;
        // The statements each row stands for, in order (counted, shown to the hook).
        QList<QStringList> stands;
        // An update conflict with another station runs the block again (it undid itself).
        int conflictTries = 1;
        // A row held past the lock time-out: told what the block had set with markLine()
        // (null when nothing) to throw the error naming that row; else recordInUseText().
        std::function<void(const QVariant& mark, const DatabaseError&)> heldRow;
    };
    // A PSQL line leaving `value` (a PSQL expression) where a failed block can read it
    // afterwards: a transaction context variable, which the block's undoing leaves alone.
    static QString markLine(const QString& value);
    static constexpr int kMaxBlockRows = 32;
    // The block's output row for each block sent, in order; `stop(output)` true ends early.
    std::vector<QVariantList> runRows(const RowBlock& block, const SqlParams& fixed,
        const std::vector<SqlParams>& rows, const std::function<bool(const QVariantList&)>& stop = {});
    // The text of a block of `rows` rows (tests and the bench).
    static QString blockText(const RowBlock& block, int rows);
    // A statement's lines with its parameters :Par0, :Par1 ... written as PSQL variables
    // (": NAMES[0]", ...), to run the very statement inside a block.
    static QStringList inPsql(const QStringList& lines, const QStringList& names);

    // The type a block declares for a text input: the station's connection character set and
    // room for the longest column it goes into, so the text converts as a bound parameter.
    static QString textType(int length)
    {
        return QStringLiteral("VARCHAR(%1) CHARACTER SET WIN1254").arg(length);
    }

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
