/*
 * Makes writes fail by putting aborting temp triggers on the work file's tables. The triggers are
 * the only record of the state: their name prefix is how they are found again, to test for the
 * fault or to lift it. SQL errors surface as DatabaseError.
 */
#include "WorkFileFault.h"

#include "data/DatabaseError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace WorkFileFault {

namespace {

    const QString kPrefix = QStringLiteral("disk_full_");

    QSqlQuery run(QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q(db);
        if (!q.exec(sql))
            throw DatabaseError(q.lastError().text());
        return q;
    }

    // Reads the whole result before returning, so no SELECT on the schema is still open when
    // callers create or drop triggers.
    QStringList names(QSqlDatabase& db, const QString& sql)
    {
        QSqlQuery q = run(db, sql);
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

}

void fillDisk(QSqlDatabase db)
{
    // A second fill would otherwise fail on trigger names that already exist.
    if (diskFull(db))
        return;
    const QStringList tables = names(db,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    for (const QString& table : tables) {
        // A table named jobs gets disk_full_jobs_INSERT, disk_full_jobs_UPDATE and
        // disk_full_jobs_DELETE; tables created later get none until the disk is freed and filled
        // again.
        for (const char* op : { "INSERT", "UPDATE", "DELETE" }) {
            const QString what = QString::fromLatin1(op);
            run(db,
                QStringLiteral("CREATE TEMP TRIGGER %1%2_%3 BEFORE %3 ON main.\"%2\" BEGIN "
                               "SELECT RAISE(ABORT, 'database or disk is full'); END")
                    .arg(kPrefix, table, what));
        }
    }
}

void freeDisk(QSqlDatabase db)
{
    for (const QString& trigger : names(db,
             QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND name LIKE '")
                 + kPrefix + QStringLiteral("%'")))
        run(db, QStringLiteral("DROP TRIGGER temp.\"%1\"").arg(trigger));
}

// One remaining trigger is enough to count as full.
bool diskFull(QSqlDatabase db)
{
    return !names(db,
        QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND name LIKE '") + kPrefix
            + QStringLiteral("%'"))
                .isEmpty();
}

}
