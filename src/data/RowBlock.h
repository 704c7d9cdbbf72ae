#pragma once

#include "data/DatabaseError.h"
#include "data/FbResult.h"
#include "data/SqlParams.h"

#include <QStringList>
#include <functional>
#include <vector>

class FbConnection;

// One PSQL procedure run by the server over many rows, inside EXECUTE BLOCKs: the same
// statements a program would send one row at a time, run one row after the other in the
// rows' order, in a round trip or two per block instead of several per row. Firebird 3 has
// no batch interface; a block with input parameters carries many rows and statements.
//
// The block's inputs are BASE (the index of its first row), then `fixed`, then per row
// R<slot>_<i>; a block of k rows runs `perRow(args, slot)` for slot 0 .. k-1, where args
// names the row's inputs ("R3_0, R3_1, ..."). A row whose first input is NULL fills a block
// up and is skipped, so a real row never has NULL there. Inside PSQL a variable is written
// ": NAME" (a space after the colon: ":NAME" would be taken for a statement parameter).
//
// A block is one statement: when it fails, whatever it did is undone, and the transaction
// goes on as it was before it.
struct RowBlock {
    QStringList fixed; // "N INTEGER"
    QStringList row; // "G VARCHAR(16) CHARACTER SET WIN1254"
    QStringList returns; // the block's outputs, one row per block
    QStringList declarations; // DECLARE VARIABLE / DECLARE PROCEDURE lines
    QStringList start; // lines before the first row
    std::function<QStringList(const QString& args, int slot)> perRow;
    // The statements each row stands for, in order (for those who count statements).
    QList<QStringList> stands;
    // An update conflict with another transaction runs the block again (ConflictRetry), for a
    // block whose statements stay right when run a moment later.
    bool retriedOnConflict = false;
    // A row held past the lock time-out, or still in conflict after the last try: told what
    // the block had set with markLine() (null when nothing), to throw the error naming that
    // row; else the database's error goes on.
    std::function<void(const QVariant& mark, const DatabaseError&)> heldRow;

    static constexpr int kMaxRows = 32;

    // Runs the rows in blocks of at most kMaxRows; the block's output row for each block
    // sent, in order. `stop(output)` true ends early; `beforeBlock(first, count)` is told
    // which rows go before each block is sent (again before each new try).
    std::vector<QVariantList> run(FbConnection& connection, const SqlParams& fixedValues,
        const std::vector<SqlParams>& rows, const std::function<bool(const QVariantList&)>& stop = {},
        const std::function<void(int first, int count)>& beforeBlock = {}) const;
    // The text of a block of `rows` rows.
    QString text(int rows) const;

    // A statement's lines with its parameters :Par0, :Par1 ... written as PSQL variables
    // (": NAMES[0]", ...), to run the very statement inside a block.
    static QStringList inPsql(const QStringList& lines, const QStringList& names);
    // A PSQL line leaving `value` (a PSQL expression) where a failed block can read it
    // afterwards: a transaction context variable, which the block's undoing leaves alone.
    static QString markLine(const QString& value);
    // The type a block declares for a text input: the station's connection character set
    // and room for the longest column it goes into, so the text converts as a bound parameter.
    static QString textType(int length)
    {
        return QStringLiteral("VARCHAR(%1) CHARACTER SET WIN1254").arg(length);
    }
};
