/*
 * Runs the station's SQLite work file, which holds the item list, through its start: a new file,
 * one left by an earlier version, one whose schema cannot be completed and one that cannot be
 * opened. Each test prepares a TestHome folder and then calls DataModuleCreate, which opens or
 * makes the file and brings its schema up to date. The results are read from the messages
 * ScriptedInteraction collected, from the schema seen through FDConnection1, and from the rows
 * handled by the store QyListaProdutos returns. A failing schema step is shown and the file stays
 * open, while a failing open throws DatabaseError.
 */
#include "ScriptedInteraction.h"
#include "TestHome.h"

#include "data/DatabaseError.h"
#include "station/ModuloDados_SQLite.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// Lists each index in the file, including those SQLite makes itself for a UNIQUE constraint, so
// comparing with an exact list also catches an unexpected one.
QStringList indexes(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

// Makes a work file by hand, as an earlier version of the station would have left it.
void makeOldFile(const QString& path, bool withCodBarras, int rows)
{
    QDir().mkpath(QFileInfo(path).path());
    {
        // The block makes db and q go out of scope before removeDatabase: Qt warns that a
        // connection is still in use, and breaks its queries, when a handle outlives the removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(
            q.exec(QStringLiteral("CREATE TABLE ListaProdutos (CodGrupo Char(16), CodProduto Char(30), %1"
                                  "Descricao Char(54), Unidade Char(03), SitTrib Char(08), CFOP Char(08), "
                                  "NCM Char(08), CEST Char(09), Quantidade Float, ValorUnitItem Float, "
                                  "ValorTotalItem Float, ValorICMS Float)")
                       .arg(withCodBarras ? QStringLiteral("CodBarras Char(40), ") : QString())));
        // With rows = 2 this leaves P0 and P1, in that order; the columns not named here, the
        // prices and totals among them, stay NULL.
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(q.exec(
                QStringLiteral("INSERT INTO ListaProdutos (CodGrupo, CodProduto, Descricao, Quantidade) "
                               "VALUES ('G', 'P%1', 'ITEM', 2)")
                    .arg(i)));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
}

TEST(LocalStore, NewFileInAMissingFolderGetsTableIndexesAndUtf16)
{
    TestHome home;
    ASSERT_FALSE(QDir(home.paths().localFolder()).exists());
    ScriptedInteraction ui;
    ModuloDados_SQLite local(home.paths(), ui);
    local.DataModuleCreate();
    EXPECT_TRUE(QFileInfo::exists(home.paths().localFile()));
    EXPECT_TRUE(ui.messages.isEmpty()) << qPrintable(ui.messages.join(QLatin1Char('\n')));
    QSqlDatabase db = local.FDConnection1();
    EXPECT_EQ(indexes(db),
        (QStringList { QStringLiteral("ListaProdutos_idx1"), QStringLiteral("ListaProdutos_idx2") }));
    // The twelve columns makeOldFile always writes plus CodBarras; a column added to the table
    // changes this number here and after the second open.
    EXPECT_EQ(db.record(QStringLiteral("ListaProdutos")).count(), 13);
    QSqlQuery q(db);
    // SQLite fixes the encoding when the database is first written, so it has to be chosen before
    // the table is made. The answer carries the byte order, as in UTF-16le, hence the comparison
    // by prefix.
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA encoding")) && q.next());
    EXPECT_TRUE(q.value(0).toString().startsWith(QLatin1String("UTF-16")));

    // Opening the same file again changes nothing.
    local.DataModuleCreate();
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(db.record(QStringLiteral("ListaProdutos")).count(), 13);
}

TEST(LocalStore, FileWithoutCodBarrasIsBroughtUpToDateKeepingItsRows)
{
    TestHome home;
    makeOldFile(home.paths().localFile(), false, 2);
    ScriptedInteraction ui;
    ModuloDados_SQLite local(home.paths(), ui);
    local.DataModuleCreate();
    EXPECT_TRUE(
        local.FDConnection1().record(QStringLiteral("ListaProdutos")).contains(QStringLiteral("CodBarras")));
    const auto rows = local.QyListaProdutos().all();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].CodProduto, QStringLiteral("P1"));
    // Rows older than the column have no value in it, and the store must hand that back as a null
    // string, not an empty one.
    EXPECT_TRUE(rows[0].CodBarras.isNull());
}

// A station upgraded in the middle of the day opens the file the earlier version left, rows
// and all, and notes a list under conclusion in it; the note and the list go together.
TEST(LocalStore, FileOfAnEarlierVersionTakesTheConclusionNote)
{
    TestHome home;
    makeOldFile(home.paths().localFile(), true, 2);
    ScriptedInteraction ui;
    ModuloDados_SQLite local(home.paths(), ui);
    local.DataModuleCreate();
    EXPECT_TRUE(ui.messages.isEmpty()) << qPrintable(ui.messages.join(QLatin1Char('\n')));
    LocalItemStore& items = local.QyListaProdutos();
    ASSERT_EQ(items.count(), 2);
    EXPECT_FALSE(items.concluding());

    // The note carries a number: concluding() gives it back while the note stands and tests false
    // when there is none. forgetConcluding drops the note and leaves both rows; emptyConcluded,
    // below, drops the note and the rows together.
    items.noteConcluding(1234);
    local.DataModuleCreate(); // a start keeps the note
    EXPECT_EQ(items.concluding(), 1234);
    items.forgetConcluding();
    EXPECT_FALSE(items.concluding());
    EXPECT_EQ(items.count(), 2);

    items.noteConcluding(1235);
    items.emptyConcluded();
    EXPECT_FALSE(items.concluding());
    EXPECT_EQ(items.count(), 0);
}

TEST(LocalStore, FailingSchemaStepIsShownAndStopsTheRest)
{
    TestHome home;
    makeOldFile(home.paths().localFile(), false, 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("clash"));
        db.setDatabaseName(home.paths().localFile());
        ASSERT_TRUE(db.open());
        // Tables and indexes share one set of names in SQLite, and IF NOT EXISTS only passes over
        // an index of that name, so a table called ListaProdutos_idx1 makes the CREATE INDEX fail.
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE ListaProdutos_idx1 (X INTEGER)"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("clash"));
    ScriptedInteraction ui;
    ModuloDados_SQLite local(home.paths(), ui);
    local.DataModuleCreate(); // the open itself succeeds
    ASSERT_EQ(ui.messages.size(), 1);
    // The message opens with the statement that failed, then a blank line; what SQLite answered is
    // not compared, only that the text ends with another blank line.
    EXPECT_TRUE(ui.messages[0].startsWith(
        QLatin1String("CREATE INDEX IF NOT EXISTS ListaProdutos_idx1 ON ListaProdutos (CodGrupo)\n\n")));
    EXPECT_TRUE(ui.messages[0].endsWith(QLatin1String("\n\n")));
    EXPECT_TRUE(local.isOpen());
    // The schema run stopped at the failing index: the missing CodBarras column was not added.
    EXPECT_FALSE(
        local.FDConnection1().record(QStringLiteral("ListaProdutos")).contains(QStringLiteral("CodBarras")));
}

TEST(LocalStore, RowsKeepInsertionOrderAndSumReadsNullAsZero)
{
    TestHome home;
    ScriptedInteraction ui;
    ModuloDados_SQLite local(home.paths(), ui);
    local.DataModuleCreate();
    LocalItemStore& items = local.QyListaProdutos();
    // SUM over no rows is NULL in SQL, which has to read as 0 for an empty list.
    EXPECT_DOUBLE_EQ(local.QySomaProdutos(), 0.0);
    for (int i = 0; i < 3; ++i) {
        LocalItem item;
        item.CodGrupo = QStringLiteral("G");
        item.CodProduto = QStringLiteral("P%1").arg(i);
        item.Descricao = QStringLiteral("CAFÉ Nº %1").arg(i);
        item.Quantidade = 1;
        item.ValorTotalItem = 1.5;
        items.insert(item);
    }
    auto rows = items.all();
    items.remove(rows[0].rowId);
    // The copy still carries the rowId of the row just removed. insert must not put it back in
    // that place: the order goes from P0, P1, P2 to P1, P2, P0.
    LocalItem again = rows[0];
    items.insert(again);
    rows = items.all();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].CodProduto, QStringLiteral("P1"));
    EXPECT_EQ(rows[2].CodProduto, QStringLiteral("P0"));
    EXPECT_EQ(rows[2].Descricao, QStringLiteral("CAFÉ Nº 0"));
    // One row of 1.5 was taken out and put back, so the sum is again 3 × 1.5.
    EXPECT_DOUBLE_EQ(local.QySomaProdutos(), 4.5);
    EXPECT_TRUE(items.findProduct(QStringLiteral("G"), QStringLiteral("P2")).has_value());
    // Group codes are matched with case: "g" does not find the row stored under "G".
    EXPECT_FALSE(items.findProduct(QStringLiteral("g"), QStringLiteral("P2")).has_value());
    items.deleteAll();
    EXPECT_EQ(items.count(), 0);
}

TEST(LocalStore, UnopenableFileRaisesTheStartUpMessage)
{
    TestHome home;
    // The work folder's place is taken by a plain file: neither folder nor file can be made.
    home.writeFile(QStringLiteral("TMP"), "not a folder");
    ScriptedInteraction ui;
    ModuloDados_SQLite local(home.paths(), ui);
    try {
        local.DataModuleCreate();
        // FAIL returns from the test, so the checks after the catch run only when the open has
        // thrown.
        FAIL() << "opened";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("Erro de conexão com o banco de dados! \r\r")
                + InstallPaths::display(home.paths().localFile()));
    }
    EXPECT_FALSE(local.isOpen());
    // With the file closed, a change to the list must throw; a quiet return would look like a list
    // that had been emptied.
    EXPECT_THROW(local.QyListaProdutos().deleteAll(), DatabaseError);
}

}
