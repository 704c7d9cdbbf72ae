#include "conclusion/ConclusionStatements.h"

#include "data/DatabaseError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/SqlText.h"

#include <QRegularExpression>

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

namespace {
const char* const kMarkName = "ORVALINTE_BLOCK_AT";
}

QString ConclusionStatements::markLine(const QString& value)
{
    return QStringLiteral("RDB$SET_CONTEXT('USER_TRANSACTION', '%1', %2);")
        .arg(QLatin1String(kMarkName), value);
}

QString ConclusionStatements::blockText(const RowBlock& block, int rows)
{
    QStringList inputs { QStringLiteral("BASE INTEGER = :Par0") };
    int next = 1;
    for (const QString& f : block.fixed)
        inputs << f + QStringLiteral(" = :Par") + QString::number(next++);
    QStringList body;
    for (int slot = 0; slot < rows; ++slot) {
        QStringList args;
        for (int i = 0; i < block.row.size(); ++i) {
            const QString name = QStringLiteral("R%1_%2").arg(slot).arg(i);
            // "G TYPE OF COLUMN x.y" -> "R3_0 TYPE OF COLUMN x.y"
            const QString type = block.row[i].section(QLatin1Char(' '), 1);
            inputs << name + QLatin1Char(' ') + type + QStringLiteral(" = :Par") + QString::number(next++);
            args << name;
        }
        body << block.perRow(args.join(QStringLiteral(", ")), slot);
    }
    QStringList lines;
    lines << QStringLiteral("EXECUTE BLOCK (") + inputs.join(QStringLiteral(",\n")) + QLatin1Char(')');
    if (!block.returns.isEmpty())
        lines << QStringLiteral("RETURNS (") + block.returns.join(QStringLiteral(", ")) + QLatin1Char(')');
    // A mark left by an earlier block must not name a row of this one.
    lines << QStringLiteral("AS") << block.declarations << QStringLiteral("BEGIN")
          << markLine(QStringLiteral("NULL")) << block.start << body;
    if (!block.returns.isEmpty())
        lines << QStringLiteral("SUSPEND;");
    lines << QStringLiteral("END");
    return SqlText::join(lines);
}

QStringList ConclusionStatements::inPsql(const QStringList& lines, const QStringList& names)
{
    static const QRegularExpression par(QStringLiteral(":Par(\\d+)\\b"));
    QStringList out;
    for (QString line : lines) {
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

std::vector<QVariantList> ConclusionStatements::runRows(const RowBlock& block, const SqlParams& fixed,
    const std::vector<SqlParams>& rows, const std::function<bool(const QVariantList&)>& stop)
{
    std::vector<QVariantList> outputs;
    const int n = int(rows.size());
    int base = 0;
    while (base < n) {
        // Blocks of a power of two rows: few texts to prepare, each prepared once.
        int k = kMaxBlockRows;
        while (k > n - base)
            k /= 2;
        for (int r = base; r < base + k; ++r)
            for (const QStringList& lines : block.stands)
                gate(lines);
        SqlParams params { base };
        params += fixed;
        for (int r = base; r < base + k; ++r)
            params += rows[size_t(r)];
        const std::shared_ptr<FbStatement> statement = m_connection.prepare(blockText(block, k));
        for (int attempt = 1;; ++attempt) {
            try {
                if (block.returns.isEmpty()) {
                    statement->execute(params);
                    outputs.emplace_back();
                } else {
                    FbResult result = statement->query(params);
                    outputs.push_back(result.rows.empty() ? QVariantList() : result.rows.front());
                }
                break;
            } catch (const DatabaseError& e) {
                if (e.isLockTimeout()) {
                    if (block.heldRow) {
                        const FbResult mark = m_connection.query(QStringLiteral(
                            "SELECT RDB$GET_CONTEXT('USER_TRANSACTION', '%1') FROM RDB$DATABASE")
                                                                     .arg(QLatin1String(kMarkName)));
                        block.heldRow(mark.isEmpty() ? QVariant() : mark.rows.front().value(0), e);
                    }
                    throw DatabaseError(recordInUseText(), e.codes());
                }
                if (!e.isUpdateConflict() || attempt >= block.conflictTries)
                    throw;
            }
        }
        if (stop && stop(outputs.back()))
            break;
        base += k;
    }
    return outputs;
}
