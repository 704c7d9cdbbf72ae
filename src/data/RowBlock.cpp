/*
 * Builds the text of an EXECUTE BLOCK for a given number of rows and sends a list of rows through
 * such blocks, one after the other. text numbers the parameters and run fills them by position, so
 * both must keep the same order: base, fixed values, then each row's values. A context variable
 * written with markLine tells which row a failed block had reached; run reads it back and hands it
 * to heldRow.
 */
#include "data/RowBlock.h"

#include "data/ConflictRetry.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/SqlText.h"

#include <QRegularExpression>

namespace {
const char* const kMarkName = "ORVALINTE_BLOCK_AT";
}

QString RowBlock::markLine(const QString& value)
{
    // `value` goes in unquoted, as an expression: the word NULL clears the mark, and a text would
    // need its own quotes.
    return QStringLiteral("RDB$SET_CONTEXT('USER_TRANSACTION', '%1', %2);")
        .arg(QLatin1String(kMarkName), value);
}

QString RowBlock::text(int rows) const
{
    QStringList inputs { QStringLiteral("BASE INTEGER = :Par0") };
    // With one fixed input and two per row, :Par0 is BASE, :Par1 the fixed one, :Par2 and :Par3
    // slot 0, :Par4 and :Par5 slot 1.
    int next = 1;
    for (const QString& f : fixed)
        inputs << f + QStringLiteral(" = :Par") + QString::number(next++);
    QStringList body;
    for (int slot = 0; slot < rows; ++slot) {
        QStringList args;
        for (int i = 0; i < row.size(); ++i) {
            const QString name = QStringLiteral("R%1_%2").arg(slot).arg(i);
            // "G TYPE OF COLUMN x.y" -> "R3_0 TYPE OF COLUMN x.y"
            const QString type = row[i].section(QLatin1Char(' '), 1);
            inputs << name + QLatin1Char(' ') + type + QStringLiteral(" = :Par") + QString::number(next++);
            args << name;
        }
        // A block is filled up with rows of NULLs, which are skipped.
        body << QStringLiteral("IF (R%1_0 IS NOT NULL) THEN").arg(slot) << QStringLiteral("BEGIN")
             << perRow(args.join(QStringLiteral(", ")), slot) << QStringLiteral("END");
    }
    QStringList lines;
    lines << QStringLiteral("EXECUTE BLOCK (") + inputs.join(QStringLiteral(",\n")) + QLatin1Char(')');
    if (!returns.isEmpty())
        lines << QStringLiteral("RETURNS (") + returns.join(QStringLiteral(", ")) + QLatin1Char(')');
    // A mark left by an earlier block must not name a row of this one.
    lines << QStringLiteral("AS") << declarations << QStringLiteral("BEGIN")
          << markLine(QStringLiteral("NULL")) << start << body;
    if (!returns.isEmpty())
        lines << QStringLiteral("SUSPEND;");
    lines << QStringLiteral("END");
    return SqlText::join(lines);
}

QStringList RowBlock::inPsql(const QStringList& lines, const QStringList& names)
{
    // All the digits are taken together, so :Par12 is not read as :Par1 followed by a 2. With
    // names {"G", "N"}, ":Par1" becomes ": N"; an index beyond the list gives an empty name.
    static const QRegularExpression par(QStringLiteral(":Par(\\d+)\\b"));
    QStringList out;
    for (const QString& line : lines) {
        QString replaced;
        qsizetype at = 0;
        for (auto it = par.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            replaced += line.mid(at, m.capturedStart() - at);
            replaced += QStringLiteral(": ") + names.value(m.captured(1).toInt());
            at = m.capturedEnd();
        }
        replaced += line.mid(at);
        out << replaced;
    }
    return out;
}

std::vector<QVariantList> RowBlock::run(FbConnection& connection, const SqlParams& fixedValues,
    const std::vector<SqlParams>& rows, const std::function<bool(const QVariantList&)>& stop,
    const std::function<void(int first, int count)>& beforeBlock) const
{
    std::vector<QVariantList> outputs;
    const int n = int(rows.size());
    int base = 0;
    while (base < n) {
        // Blocks of a power of two rows, the last one filled up: one block for a short list,
        // and few texts to prepare, each prepared once on the connection.
        const int real = std::min(kMaxRows, n - base);
        // 37 rows go as a block of 32 and one of 8 holding 5 real rows and 3 of NULLs. kMaxRows is
        // itself a power of two, so k cannot pass it.
        int k = 1;
        while (k < real)
            k *= 2;
        SqlParams params { base };
        params += fixedValues;
        // Each row must bring exactly row.size() values, with its first not null; one value too
        // few would shift those of the rows after it.
        for (int r = base; r < base + real; ++r)
            params += rows[size_t(r)];
        for (int r = real; r < k; ++r)
            for (int i = 0; i < row.size(); ++i)
                params += QVariant();
        const std::shared_ptr<FbStatement> statement = connection.prepare(text(k));
        // One try of the block, kept as a function so that ConflictRetry can repeat it whole. A
        // block without outputs yields an empty list, so `outputs` still has one entry per block
        // sent.
        auto send = [&] {
            if (beforeBlock)
                beforeBlock(base, real);
            if (returns.isEmpty()) {
                statement->run(params);
                return QVariantList();
            }
            FbResult result = statement->query(params);
            return result.rows.empty() ? QVariantList() : result.rows.front();
        };
        try {
            outputs.push_back(retriedOnConflict ? ConflictRetry::run(send) : send());
        } catch (const DatabaseError& e) {
            if (heldRow && (e.isLockTimeout() || e.isUpdateConflict())) {
                // Read on the same connection before the error leaves, because the mark lives only
                // as long as the transaction. If heldRow returns without throwing, the original
                // error goes on.
                const FbResult mark = connection.query(
                    QStringLiteral("SELECT RDB$GET_CONTEXT('USER_TRANSACTION', '%1') FROM RDB$DATABASE")
                        .arg(QLatin1String(kMarkName)));
                heldRow(mark.isEmpty() ? QVariant() : mark.rows.front().value(0), e);
            }
            throw;
        }
        // The block that asked to stop has already run and its output is in the result; only later
        // blocks are left out.
        if (stop && stop(outputs.back()))
            break;
        base += real;
    }
    return outputs;
}
