/*
 * Cuts a script into statements and runs them in order, each committed before the next starts.
 * runFile reads the text, run executes what split returns, and the first failure ends the script
 * with the earlier statements already committed.
 */
#include "data/ScriptRunner.h"

#include "data/DatabaseError.h"
#include "data/FbConnection.h"

#include <QFile>
#include <QRegularExpression>

namespace ScriptRunner {

QStringList split(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*(\\S*)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    auto flush = [&](const QString& text) {
        const QString s = text.trimmed();
        if (!s.isEmpty())
            statements << s;
    };
    for (const QString& rawLine : script.split(QLatin1Char('\n'))) {
        QString line = rawLine;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Comment lines are dropped only between statements; inside one they stay part of its
        // text.
        if (current.trimmed().isEmpty() && line.trimmed().startsWith(QLatin1String("--")))
            continue;
        // SET TERM new old: the old terminator ends the command itself.
        QString candidate = line.trimmed();
        // With ";" in force, "SET TERM ^ ;" loses its ";" and leaves "^" as the new terminator;
        // later "SET TERM ; ^" loses the "^" and brings ";" back.
        if (candidate.endsWith(terminator))
            candidate.chop(terminator.size());
        if (current.trimmed().isEmpty()) {
            auto m = setTerm.match(candidate);
            if (m.hasMatch()) {
                terminator = m.captured(1);
                continue;
            }
        }
        current += line + QLatin1Char('\n');
        const QString trimmed = current.trimmed();
        // The terminator counts only at the end of a line, so a ";" in mid-line does not cut the
        // statement.
        if (trimmed.endsWith(terminator)) {
            flush(trimmed.left(trimmed.size() - terminator.size()));
            current.clear();
        }
    }
    // A last statement needs no terminator; blank remains are dropped by flush.
    flush(current);
    return statements;
}

void run(FbConnection& connection, const QString& script)
{
    for (const QString& statement : split(script)) {
        try {
            // Each statement in a transaction of its own that really commits: schema
            // changes (a generator's new value among them) take effect at commit.
            FbTransaction transaction(connection);
            connection.executeOnce(statement);
            transaction.commit();
        } catch (const DatabaseError& e) {
            // The start of the statement is added to show which one failed, and the codes are kept
            // so that callers can still tell the kind of error.
            throw DatabaseError(e.message() + QStringLiteral("\n\n") + statement.left(400), e.codes());
        }
    }
}

void runFile(FbConnection& connection, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Não foi possível ler o script \"%1\".").arg(path));
    // Opened without text translation, so carriage returns arrive here and split removes them.
    run(connection, QString::fromUtf8(file.readAll()));
}

}
