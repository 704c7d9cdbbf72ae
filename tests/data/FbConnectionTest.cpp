/*
 * Exercises FbConnection, its statements and Dataset against a running Firebird server, from text
 * encoding and type conversion to transactions, locks, time-outs and error texts. The suite
 * creates one database and its tables once, and the tests then open connections of their own to
 * it. Rows therefore outlive the test that wrote them: a test either clears its table first or
 * keeps to its own ids and names. Where two stations meet, a second connection or a thread plays
 * the other one, and the order of commit, wait and join decides the outcome.
 */
#include "FbTestServer.h"
#include "SilentServer.h"

#include "data/Codepage.h"
#include "data/DatabaseError.h"
#include "data/Dataset.h"
#include "data/FbClient.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

namespace {

// One database for the suite, laid out with the few tables these tests need.
class FbConnectionTest : public ::testing::Test {
protected:
    // Runs once before the first test, so a table created here must not be created again by a
    // test. Tests that need more tables add them under other names.
    static void SetUpTestSuite()
    {
        db = new TestDatabase(QStringLiteral("fbconn"));
        FbConnection& a = db->admin();
        // The same text goes into three kinds of column: the database's default character set,
        // NONE and WIN1254.
        a.executeOnce(
            QStringLiteral("CREATE TABLE T_TEXT (ID INTEGER NOT NULL PRIMARY KEY, V_DEFAULT VARCHAR(40), "
                           "C_NONE CHAR(20) CHARACTER SET NONE, V_1254 VARCHAR(40) CHARACTER SET WIN1254)"));
        a.executeOnce(QStringLiteral(
            "CREATE TABLE T_TYPES (I INTEGER, F FLOAT, D DOUBLE PRECISION, C CHAR(5), V VARCHAR(10), "
            "DT DATE, TM TIME, TS TIMESTAMP, B BOOLEAN, BL BLOB SUB_TYPE TEXT, N NUMERIC(15,2), BI BIGINT)"));
        a.executeOnce(QStringLiteral("CREATE TABLE T_NUM (NUMERO INTEGER, NOME VARCHAR(20))"));
        a.executeOnce(QStringLiteral("CREATE GENERATOR GEN_T_NUM"));
        // The next number drawn is 42, which is why a number from the trigger is expected to be
        // above 41.
        a.executeOnce(QStringLiteral("SET GENERATOR GEN_T_NUM TO 41"));
        // The number is filled in only when the insert leaves NUMERO null; an insert that names
        // one keeps it and draws nothing from the generator.
        a.executeOnce(QStringLiteral("CREATE TRIGGER T_NUM_BI FOR T_NUM BEFORE INSERT AS BEGIN "
                                     "IF (NEW.NUMERO IS NULL) THEN NEW.NUMERO = GEN_ID(GEN_T_NUM, 1); END"));
        a.executeOnce(QStringLiteral("CREATE TABLE T_STOCK (ID INTEGER NOT NULL PRIMARY KEY, QTY FLOAT)"));
    }
    static void TearDownTestSuite()
    {
        // The pointer is static and shared by all tests, so it is released only after the last of
        // them.
        delete db;
        db = nullptr;
    }
    static TestDatabase* db;
};

TestDatabase* FbConnectionTest::db = nullptr;

TEST_F(FbConnectionTest, TextLandsAsWin1254BytesAndReadsBack)
{
    auto c = db->connect();
    const QString samples[] = {
        QStringLiteral("ÇÃÉ º"),
        QStringLiteral("SAÍDA PRÉ-VENDAS"),
        QStringLiteral("Nº 12 ç ã õ ê"),
    };
    int id = 0;
    for (const QString& text : samples) {
        ++id;
        // :Par1 stands three times but is passed once: one value is bound to every place that
        // carries its number.
        c->execute(
            QStringLiteral(
                "INSERT INTO T_TEXT (ID, V_DEFAULT, C_NONE, V_1254) VALUES (:Par0, :Par1, :Par1, :Par1)"),
            { id, text });
        // Cast to OCTETS, the columns come back as stored bytes with no character set conversion,
        // so a wrong encoding cannot be hidden by an equal mistake on reading.
        const FbResult bytes = c->query(
            QStringLiteral("SELECT CAST(V_DEFAULT AS VARCHAR(40) CHARACTER SET OCTETS), "
                           "CAST(C_NONE AS CHAR(20) CHARACTER SET OCTETS), "
                           "CAST(V_1254 AS VARCHAR(40) CHARACTER SET OCTETS) FROM T_TEXT WHERE ID = :Par0"),
            { id });
        ASSERT_EQ(bytes.rows.size(), 1u);
        const QByteArray expected = Codepage::toWin1254(text);
        EXPECT_EQ(bytes.rows[0][0].toByteArray(), expected) << qPrintable(text);
        // CHAR(20) is filled up with spaces: the five bytes of the first sample are followed by
        // fifteen.
        EXPECT_EQ(bytes.rows[0][1].toByteArray(), expected.leftJustified(20, ' ')) << qPrintable(text);
        EXPECT_EQ(bytes.rows[0][2].toByteArray(), expected) << qPrintable(text);

        const FbResult back = c->query(
            QStringLiteral("SELECT V_DEFAULT, C_NONE, V_1254 FROM T_TEXT WHERE ID = :Par0"), { id });
        EXPECT_EQ(back.rows[0][0].toString(), text);
        EXPECT_EQ(back.rows[0][1].toString(),
            text.leftJustified(20, QLatin1Char(' '))); // char(n) keeps its padding
        EXPECT_EQ(back.rows[0][2].toString(), text);
    }
    // The bytes of a known word, spelled out: Ç C7, Ã C3, É C9, º BA, Í CD.
    const FbResult raw = c->query(QStringLiteral(
        "SELECT CAST(V_DEFAULT AS VARCHAR(40) CHARACTER SET OCTETS) FROM T_TEXT WHERE ID = 1"));
    // ID 1 is the first sample. Written out by hand, the check does not depend on
    // Codepage::toWin1254, which the loop above uses for its expected value.
    EXPECT_EQ(raw.rows[0][0].toByteArray().toHex(), QByteArray("c7c3c920ba"));
}

TEST_F(FbConnectionTest, EveryTypeRoundTrips)
{
    auto c = db->connect();
    const QDate date(2026, 12, 21);
    const QTime time(14, 5, 9, 120);
    const QDateTime stamp(date, time);
    // Other tests write to this table too, and the row count below must be exactly two.
    c->execute(QStringLiteral("DELETE FROM T_TYPES"));
    // 1.25 is exact in single precision, the time carries milliseconds, and 1 << 40 does not fit
    // in 32 bits, so a narrower conversion on the way would show.
    c->execute(QStringLiteral(
                   "INSERT INTO T_TYPES (I, F, D, C, V, DT, TM, TS, B, BL, N, BI) VALUES "
                   "(:Par0, :Par1, :Par2, :Par3, :Par4, :Par5, :Par6, :Par7, :Par8, :Par9, :Par10, :Par11)"),
        { 42, 1.25, 1.3333, QStringLiteral("AB"), QStringLiteral("Ação"), date, time, stamp, true,
            QStringLiteral("observação longa"), 12.34, qlonglong(1) << 40 });
    // An invalid QVariant is bound as NULL. The columns left out are NULL as well.
    c->execute(QStringLiteral("INSERT INTO T_TYPES (I) VALUES (:Par0)"), { QVariant() });
    // NULLS LAST fixes the order: row 0 is the full one, row 1 the one with NULLs.
    const FbResult r = c->query(
        QStringLiteral("SELECT I, F, D, C, V, DT, TM, TS, B, BL, N, BI FROM T_TYPES ORDER BY I NULLS LAST"));
    ASSERT_EQ(r.rows.size(), 2u);
    const QVariantList& row = r.rows[0];
    EXPECT_EQ(row[0].toInt(), 42);
    EXPECT_DOUBLE_EQ(row[1].toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(row[2].toDouble(), 1.3333);
    EXPECT_EQ(row[3].toString(), QStringLiteral("AB   "));
    EXPECT_EQ(row[4].toString(), QStringLiteral("Ação"));
    EXPECT_EQ(row[5].toDate(), date);
    EXPECT_EQ(row[6].toTime(), time);
    EXPECT_EQ(row[7].toDateTime(), stamp);
    EXPECT_EQ(row[8].toBool(), true);
    EXPECT_EQ(row[9].toString(), QStringLiteral("observação longa"));
    EXPECT_DOUBLE_EQ(row[10].toDouble(), 12.34);
    EXPECT_EQ(row[11].toLongLong(), qlonglong(1) << 40);
    EXPECT_TRUE(r.rows[1][0].isNull());
    EXPECT_TRUE(r.rows[1][4].isNull());
    // Parameters are bound by their number, not by where they stand.
    const FbResult swapped = c->query(
        QStringLiteral(
            "SELECT CAST(:Par1 AS VARCHAR(5)) || '-' || CAST(:Par0 AS VARCHAR(5)) FROM RDB$DATABASE"),
        { QStringLiteral("a"), QStringLiteral("b") });
    // :Par1 stands first in the text and takes the second value, "b"; binding by position would
    // give "a-b".
    EXPECT_EQ(swapped.rows[0][0].toString(), QStringLiteral("b-a"));
}

// A FLOAT holds seven significant digits; read as a double it would carry the binary
// noise of single precision (36,9 as 36.900001525878906) into sums and grids.
TEST_F(FbConnectionTest, FloatColumnsReadAtTheSevenDigitsTheyCarry)
{
    auto c = db->connect();
    // Covers fractions with no exact binary form, a number using all seven digits, a negative, a
    // very small one, one close to the largest FLOAT, and zero.
    const double values[] = { 36.9, 0.1, 1.005, 1234567, 1234.567, -2.5, 0.0000123, 3.4e38, 0 };
    for (const double v : values) {
        // Emptied each time so that the first row read is the value just written.
        c->execute(QStringLiteral("DELETE FROM T_TYPES"));
        c->execute(QStringLiteral("INSERT INTO T_TYPES (F) VALUES (:Par0)"), { v });
        const QVariant read = c->query(QStringLiteral("SELECT F FROM T_TYPES")).rows.at(0).at(0);
        EXPECT_EQ(read.metaType().id(), QMetaType::Double) << v;
        // Compared with EXPECT_EQ on purpose: a tolerance would let the single-precision noise
        // pass.
        EXPECT_EQ(read.toDouble(), v) << v; // exactly the double of the decimal written
        EXPECT_EQ(float(read.toDouble()), float(v)) << v; // written back, the same float
    }
    // Beyond seven digits single precision keeps only what it can.
    c->execute(QStringLiteral("DELETE FROM T_TYPES"));
    c->execute(QStringLiteral("INSERT INTO T_TYPES (F) VALUES (:Par0)"), { 123456789.0 });
    // The nearest single-precision number to 123456789 is 123456792, which at seven digits reads
    // 123456800.
    EXPECT_EQ(c->query(QStringLiteral("SELECT F FROM T_TYPES")).rows.at(0).at(0).toDouble(), 123456800.0);
}

TEST_F(FbConnectionTest, ReadCommittedSeesOtherCommitsAndRollbackLeavesNoTrace)
{
    auto station = db->connect();
    auto other = db->connect();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM T_NUM WHERE NOME = :Par0");
    // Outside an explicit transaction each statement ends by itself, so this count leaves no old
    // view of the data behind. The name "outra" is used by this test alone.
    EXPECT_EQ(station->query(count, { QStringLiteral("outra") }).rows[0][0].toInt(), 0);
    other->execute(QStringLiteral("INSERT INTO T_NUM (NOME) VALUES (:Par0)"), { QStringLiteral("outra") });
    // The long-lived session sees the other station's committed row at its next statement...
    EXPECT_EQ(station->query(count, { QStringLiteral("outra") }).rows[0][0].toInt(), 1);
    // ...also from inside an explicit transaction that began before the commit.
    station->startTransaction();
    // Committed after station's transaction began; read committed still shows it, so the count
    // goes from 1 to 2.
    other->execute(QStringLiteral("INSERT INTO T_NUM (NOME) VALUES (:Par0)"), { QStringLiteral("outra") });
    EXPECT_EQ(station->query(count, { QStringLiteral("outra") }).rows[0][0].toInt(), 2);
    station->execute(
        QStringLiteral("INSERT INTO T_NUM (NOME) VALUES (:Par0)"), { QStringLiteral("desfeita") });
    // A transaction sees its own uncommitted row. After the rollback it must be gone for both
    // connections.
    EXPECT_EQ(station->query(count, { QStringLiteral("desfeita") }).rows[0][0].toInt(), 1);
    station->rollback();
    EXPECT_EQ(station->query(count, { QStringLiteral("desfeita") }).rows[0][0].toInt(), 0);
    EXPECT_EQ(other->query(count, { QStringLiteral("desfeita") }).rows[0][0].toInt(), 0);
    {
        // No commit() is called: the destructor has to roll back, as it would when an exception
        // leaves the block.
        FbTransaction scope(*station);
        station->execute(
            QStringLiteral("INSERT INTO T_NUM (NOME) VALUES (:Par0)"), { QStringLiteral("desfeita") });
    } // goes out of scope uncommitted
    EXPECT_EQ(other->query(count, { QStringLiteral("desfeita") }).rows[0][0].toInt(), 0);
}

TEST_F(FbConnectionTest, ReturningGivesTheNumberTheTriggerAssigned)
{
    auto c = db->connect();
    const QString insert = QStringLiteral("INSERT INTO T_NUM (NOME) VALUES (:Par0) RETURNING NUMERO");
    // The statement returns its row as a list of values, here the single NUMERO.
    const int first = c->executeReturning(insert, { QStringLiteral("x") }).value(0).toInt();
    // Another station takes a number in between: ours still is the row's own.
    db->connect()->execute(QStringLiteral("INSERT INTO T_NUM (NOME) VALUES ('y')"));
    const int second = c->executeReturning(insert, { QStringLiteral("z") }).value(0).toInt();
    EXPECT_GT(first, 41);
    // If first is 42, the other connection takes 43 and this row gets 44. Reading the generator
    // afterwards instead of RETURNING could pick up another station's number.
    EXPECT_EQ(second, first + 2);
    EXPECT_EQ(c->query(QStringLiteral("SELECT NOME FROM T_NUM WHERE NUMERO = :Par0"), { second })
                  .rows[0][0]
                  .toString(),
        QStringLiteral("z"));
}

TEST_F(FbConnectionTest, PreparedStatementsAreReused)
{
    auto c = db->connect();
    const QString sql = QStringLiteral("SELECT CAST(:Par0 AS INTEGER) + 1 FROM RDB$DATABASE");
    auto s1 = c->prepare(sql);
    auto s2 = c->prepare(sql);
    // The same text on the same connection must give the same statement object, not an equal
    // second one.
    EXPECT_EQ(s1.get(), s2.get());
    // A reused statement has to drop its previous parameter and result: 0 to 4 go in, 1 to 5 come
    // out.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s1->query({ i }).rows[0][0].toLongLong(), i + 1);
}

TEST_F(FbConnectionTest, ErrorsCarryTheDatabaseText)
{
    auto c = db->connect();
    c->execute(QStringLiteral("INSERT INTO T_STOCK (ID, QTY) VALUES (1, 5)"));
    try {
        c->execute(QStringLiteral("INSERT INTO T_STOCK (ID, QTY) VALUES (1, 5)"));
        // Reached only if no exception came. FAIL() records the failure and returns from the test;
        // it throws nothing the handler below could catch.
        FAIL() << "duplicate key accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("violation of PRIMARY or UNIQUE KEY constraint")))
            << e.what();
        // Further lines of the message start with a dash; finding one shows that the detail is
        // kept along with the first line.
        EXPECT_TRUE(e.message().contains(QLatin1String("\n-"))) << e.what();
    }
    // A connection made by hand needs its client library set before open(). The parameters are the
    // database's own, changed only in the password.
    FbConnection wrong;
    wrong.setClient(FbTestServer::client());
    FbConnectParams p = db->params();
    p.password = QStringLiteral("senha-errada");
    try {
        wrong.open(p);
        FAIL() << "wrong password accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("user name and password are not defined")))
            << e.what();
    }
}

// Without a time-out the client library waits over two minutes for either server.
TEST_F(FbConnectionTest, ServerThatNeverAnswersFailsWithinTheConnectTimeout)
{
    // A server can keep silent in two ways: it takes the connection and says nothing, or the
    // attempt itself gets no reply. Both must end in the same message.
    const struct {
        const char* name;
        SilentServer::Kind kind;
    } cases[] = {
        { "accepts and never answers", SilentServer::Accepting },
        { "drops the connection attempt (host off)", SilentServer::DroppingConnects },
    };
    for (const auto& c : cases) {
        SilentServer silent(c.kind);
        ASSERT_TRUE(silent.isListening()) << c.name;
        FbConnectParams p = db->params();
        p.host = QStringLiteral("127.0.0.1");
        p.port = silent.port();
        p.connectTimeoutSeconds = 2;
        FbConnection c1;
        c1.setClient(FbTestServer::client());
        QElapsedTimer clock;
        clock.start();
        // Stays empty if open() does not throw, and the comparison with the expected text then
        // fails.
        QString message;
        try {
            c1.open(p);
        } catch (const DatabaseError& e) {
            message = e.message();
        }
        // Leaves room above the two-second limit for a slow machine, yet stays far below the
        // client library's own wait.
        EXPECT_LT(clock.elapsed(), 6000) << c.name;
        // Said as it is, whichever way the server keeps silent.
        EXPECT_EQ(message,
            QStringLiteral("O servidor 127.0.0.1 (porta %1) não respondeu em 2 segundos.").arg(silent.port()))
            << c.name;
        EXPECT_FALSE(c1.isOpen()) << c.name;
    }
    // A server that answers is not held up by the time-out.
    FbConnectParams good = db->params();
    good.connectTimeoutSeconds = 2;
    FbConnection c2;
    c2.setClient(FbTestServer::client());
    // The same limit on a server that answers: open() must succeed, with no exception expected.
    c2.open(good);
    EXPECT_TRUE(c2.isOpen());
}

TEST_F(FbConnectionTest, ConcurrentDeductionConflictsAndNeverGoesBelowZero)
{
    auto a = db->connect();
    auto b = db->connect();
    a->execute(QStringLiteral("UPDATE OR INSERT INTO T_STOCK (ID, QTY) VALUES (2, 5) MATCHING (ID)"));
    // The test for enough stock and the deduction are one statement, with the same value in both
    // places. The number of rows affected tells whether the stock sufficed.
    const QString deduct
        = QStringLiteral("UPDATE T_STOCK SET QTY = QTY - :Par0 WHERE ID = 2 AND QTY >= :Par0");
    a->startTransaction();
    // 5 - 3 leaves 2, uncommitted, and A now holds the row.
    EXPECT_EQ(a->execute(deduct, { 3.0 }), 1);
    b->startTransaction();
    // Asked before the thread starts, because from then on B's connection is busy with its update.
    const int bAttachment
        = b->query(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).rows[0][0].toInt();
    int affected = -1;
    bool conflict = false;
    std::thread t([&] {
        try {
            // Waits on the row A holds. Once A commits, this attempt fails as an update conflict
            // rather than deducting from the old 5.
            b->execute(deduct, { 3.0 });
        } catch (const DatabaseError& e) {
            conflict = e.isUpdateConflict();
            affected = b->execute(deduct, { 3.0 }); // run again: sees A's commit
        }
    });
    // A commits only once B's update is really waiting on A's row.
    auto watcher = db->connect();
    // Up to 200 tries 25 ms apart, about five seconds. Committing too early would let B start
    // after A's commit and meet no conflict at all. State 1 marks a statement that is active.
    for (int i = 0; i < 200; ++i) {
        const FbResult waiting = watcher->query(
            QStringLiteral(
                "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = :Par0 AND MON$STATE = 1"),
            { bAttachment });
        if (waiting.rows[0][0].toInt() > 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // Must come before the join: B's thread is waiting for this very commit.
    a->commit();
    // The thread's results, conflict and affected, are plain variables and may be read only after
    // this.
    t.join();
    b->commit();
    EXPECT_TRUE(conflict);
    // The second run finds QTY = 2, and 2 >= 3 is false: no row is touched and the stock stays at
    // 2.
    EXPECT_EQ(affected, 0);
    EXPECT_DOUBLE_EQ(
        a->query(QStringLiteral("SELECT QTY FROM T_STOCK WHERE ID = 2")).rows[0][0].toDouble(), 2.0);
}

TEST_F(FbConnectionTest, DatasetChecksItsDeclaredColumns)
{
    auto c = db->connect();
    // Its own row, so that the test also runs alone.
    c->execute(QStringLiteral("UPDATE OR INSERT INTO T_STOCK (ID, QTY) VALUES (4, 5) MATCHING (ID)"));
    // The last argument lists the columns every query opened through this dataset must deliver.
    Dataset ds(*c, QStringLiteral("ZQyTeste"), { QStringLiteral("ID"), QStringLiteral("QTY") });
    // The query is passed in lines, which together form one statement.
    ds.openWith({ QStringLiteral("SELECT *"), QStringLiteral("FROM T_STOCK"), QStringLiteral("WHERE"),
                    QStringLiteral("ID = :Par0") },
        { 4 });
    ASSERT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.recordCount(), 1);
    // Declared as "QTY" and asked for as "qty": the lookup ignores case.
    EXPECT_DOUBLE_EQ(ds.asFloat(QStringLiteral("qty")), 5.0);
    try {
        // Valid SQL, but QTY is missing from the result. Opening must fail there and name the
        // column, before anything reads it.
        ds.openWith({ QStringLiteral("SELECT ID FROM T_STOCK") });
        FAIL() << "missing declared column accepted";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("QTY"))) << e.what();
    }
}

TEST_F(FbConnectionTest, CancelEndsARunningStatement)
{
    auto c = db->connect();
    // Cancels until the statement has ended: a cancel that comes before the statement
    // reaches the server finds nothing to cancel.
    std::atomic<bool> done { false };
    std::thread t([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Called from a second thread while the first is blocked inside query() on the same
            // connection.
            c->cancelOperation();
        }
    });
    bool cancelled = false;
    try {
        // Four copies of a system table joined without a condition: the number of combinations
        // keeps the server counting long enough to be cancelled.
        c->query(
            QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS A, RDB$FIELDS B, RDB$FIELDS C, RDB$FIELDS D"));
    } catch (const DatabaseError& e) {
        cancelled = e.message().contains(QLatin1String("cancelled"));
    }
    // Set before the join, or the cancelling loop would never end. The join then makes sure that
    // no further cancel can hit the query below.
    done = true;
    t.join();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(c->query(QStringLiteral("SELECT 1 FROM RDB$DATABASE")).rows.size(), 1u); // still usable
}

// A connection whose waits for rows held by others run out after `seconds`.
std::unique_ptr<FbConnection> connectWaiting(const TestDatabase& db, int seconds)
{
    auto c = std::make_unique<FbConnection>();
    c->setClient(FbTestServer::client());
    FbConnectParams p = db.params();
    // Must be in the parameters before open(), as this helper offers no way to change it later.
    p.lockTimeout = seconds;
    c->open(p);
    return c;
}

TEST_F(FbConnectionTest, WaitForAHeldRowRunsOutAfterTheLockTimeout)
{
    auto holder = db->connect();
    holder->execute(QStringLiteral("UPDATE OR INSERT INTO T_STOCK (ID, QTY) VALUES (3, 5) MATCHING (ID)"));
    // The row is committed with 5 first; the change to 4 stays open and holds it against other
    // writers.
    holder->startTransaction();
    holder->execute(QStringLiteral("UPDATE T_STOCK SET QTY = 4 WHERE ID = 3"));

    auto station = connectWaiting(*db, 2);
    const QString update = QStringLiteral("UPDATE T_STOCK SET QTY = QTY - 1 WHERE ID = 3");
    // In an explicit transaction and in the statement that commits by itself.
    for (bool explicitTransaction : { true, false }) {
        if (explicitTransaction)
            station->startTransaction();
        try {
            station->execute(update);
            // ADD_FAILURE() goes on where FAIL() would return, so the rollback below is still
            // reached.
            ADD_FAILURE() << "the held row was written";
        } catch (const DatabaseError& e) {
            // The two errors must be told apart: here the holder never finished, so there is no
            // newer committed version to run the statement again on.
            EXPECT_TRUE(e.isLockTimeout()) << e.what();
            EXPECT_FALSE(e.isUpdateConflict()) << e.what();
        }
        // Done in both rounds, so that the next one starts with no transaction left open.
        station->rollback();
    }
    holder->rollback();
    // The holder's 4 is undone and neither timed-out update counted, so the row goes from 5 to 4.
    EXPECT_EQ(station->execute(update), 1);
    EXPECT_DOUBLE_EQ(
        station->query(QStringLiteral("SELECT QTY FROM T_STOCK WHERE ID = 3")).rows[0][0].toDouble(), 4.0);
}

TEST_F(FbConnectionTest, WaitForPendingReadsTheOutcomeOfAnUnfinishedTransaction)
{
    // Another attachment inserts a row and commits or rolls back a moment later; a reader
    // that waits for pending versions sees exactly what that transaction ended with.
    for (bool commits : { true, false }) {
        auto writer = db->connect();
        writer->startTransaction();
        // Uncommitted when the reader starts; the number lets the reader ask for exactly this row.
        const int number = writer
                               ->executeReturning(QStringLiteral(
                                   "INSERT INTO T_NUM (NOME) VALUES ('PENDENTE') RETURNING NUMERO"))[0]
                               .toInt();
        // A limit of 10 seconds, far more than the 300 ms the writer takes, so the wait ends by
        // the writer's outcome and not by a time-out.
        auto reader = connectWaiting(*db, 10);
        std::thread ender([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (commits)
                writer->commit();
            else
                writer->rollback();
        });
        // Without waiting, a read that met the pending row could pass over it and give 0 even when
        // the writer is about to commit.
        reader->startTransaction(FbConnection::Reads::WaitForPending);
        const size_t seen
            = reader->query(QStringLiteral("SELECT NUMERO FROM T_NUM WHERE NUMERO = :Par0"), { number })
                  .rows.size();
        reader->commit();
        // From the thread's start to this point only that thread uses writer. It must be joined
        // before both go out of scope at the end of the round.
        ender.join();
        EXPECT_EQ(seen, commits ? 1u : 0u) << (commits ? "commit" : "rollback");
    }
}

#ifndef Q_OS_WIN
// The POSIX client's embedded engine and the C library's message locale; the Windows client has
// neither.
TEST_F(FbConnectionTest, TheSystemsPartOfAMessageReadsInItsOwnEncoding)
{
    // Under Brazilian settings the system's own text has accents, written in this process's
    // encoding; the rest of the message is the server's and the client's, in WIN1254.
    const std::string previous = std::setlocale(LC_MESSAGES, nullptr);
    if (!std::setlocale(LC_MESSAGES, "pt_BR.UTF-8"))
        GTEST_SKIP() << "no pt_BR.UTF-8 locale";
    // Fetched under the new locale, so the expected text is in the same language as the one inside
    // the message.
    const QString missing = QString::fromLocal8Bit(std::strerror(ENOENT));
    FbConnection c;
    c.setClient(FbTestServer::client());
    FbConnectParams p = db->params();
    p.host.clear(); // the client's own engine opens the file, and asks the system
    p.database = QStringLiteral("/nao/existe/base.fdb");
    QString message;
    try {
        c.open(p);
    } catch (const DatabaseError& e) {
        message = e.message();
    }
    // The locale belongs to the whole process, so it is put back before the checks and the tests
    // that follow.
    std::setlocale(LC_MESSAGES, previous.c_str());
    EXPECT_TRUE(message.contains(QLatin1String("/nao/existe/base.fdb"))) << qPrintable(message);
    EXPECT_TRUE(message.contains(QLatin1String("\n-") + missing)) << qPrintable(message);
    // In UTF-8 an accented letter such as ó starts with the byte C3, which WIN1254 shows as Ã
    // (U+00C3).
    EXPECT_FALSE(message.contains(QChar(0xC3))) << qPrintable(message); // no UTF-8 read as WIN1254
}
#endif

// Statements sent as EXECUTE BLOCKs fail with the place of the error inside the block, text
// the station made up; the database's own message, and the place in its own triggers, stay.
TEST_F(FbConnectionTest, BlockErrorsShowTheDatabasesTextWithoutTheBlocksPositions)
{
    FbConnection& a = db->admin();
    a.executeOnce(QStringLiteral("CREATE TABLE T_GUARD (QTY INTEGER)"));
    a.executeOnce(QStringLiteral("CREATE EXCEPTION E_GUARD 'sem estoque'"));
    // Refuses negative quantities with the database's own exception. Its text is a single line,
    // hence "line: 1" in the place expected below.
    a.executeOnce(QStringLiteral("CREATE TRIGGER T_GUARD_BI FOR T_GUARD BEFORE INSERT AS BEGIN "
                                 "IF (NEW.QTY < 0) THEN EXCEPTION E_GUARD; END"));
    // The first block puts thirty characters into a VARCHAR(20); the second inserts -1 and trips
    // the trigger. Both fail inside the block's sub procedure, so the raw error names positions in
    // it.
    const struct {
        const char* name;
        QString block;
        QString says;
        QString kept; // a place that is the database's own
    } cases[] = {
        { "in a procedure of the block",
            QStringLiteral("EXECUTE BLOCK AS\nDECLARE PROCEDURE ITEM AS\nBEGIN\n"
                           "INSERT INTO T_NUM (NUMERO, NOME) VALUES (1, '123456789012345678901234567890');\n"
                           "END\nBEGIN\nEXECUTE PROCEDURE ITEM;\nEND"),
            QStringLiteral("string right truncation"), QString() },
        { "in a trigger the block fires",
            QStringLiteral(
                "EXECUTE BLOCK AS\nDECLARE PROCEDURE ITEM AS\nBEGIN\n"
                "INSERT INTO T_GUARD (QTY) VALUES (-1);\nEND\nBEGIN\nEXECUTE PROCEDURE ITEM;\nEND"),
            QStringLiteral("sem estoque"), QStringLiteral("At trigger 'T_GUARD_BI' line: 1,") },
    };
    // Qt takes a plain function as message handler, so the lambda cannot capture anything; a
    // static list is how it hands over the lines.
    static QStringList logged;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; });
    auto c = db->connect();
    for (const auto& cs : cases) {
        // Emptied for each case, or the log checks could be met by lines of the case before.
        logged.clear();
        QString message;
        try {
            c->execute(cs.block);
        } catch (const DatabaseError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.contains(cs.says)) << cs.name << ": " << qPrintable(message);
        EXPECT_FALSE(message.contains(QLatin1String("At block"))) << cs.name << ": " << qPrintable(message);
        EXPECT_FALSE(message.contains(QLatin1String("At sub procedure")))
            << cs.name << ": " << qPrintable(message);
        // An empty kept means that the case has no place of the database's own to look for.
        EXPECT_TRUE(cs.kept.isEmpty() || message.contains(cs.kept)) << cs.name << ": " << qPrintable(message);
        // The log keeps every line.
        const QString log = logged.join(QLatin1Char('\n'));
        EXPECT_TRUE(log.contains(QLatin1String("At sub procedure 'ITEM' line: ")))
            << cs.name << ": " << qPrintable(log);
        EXPECT_TRUE(log.contains(QLatin1String("At block line: "))) << cs.name << ": " << qPrintable(log);
    }
    // The handler is global to the process; left in place it would swallow the log of later tests.
    qInstallMessageHandler(previous);
}

// A file name in a message is as the system spells it (UTF-8 here), the database's values as
// the connection's WIN1254: both read back with their accents.
TEST_F(FbConnectionTest, AccentedFileNamesAndValuesReadBackInMessages)
{
    FbConnection c;
    c.setClient(FbTestServer::client());
    FbConnectParams p = db->params();
    // There is no such database, so open() fails with a message that names the path, accents
    // included.
    p.database = QStringLiteral("/tmp/Loja São João/base.fdb");
    QString message;
    try {
        c.open(p);
    } catch (const DatabaseError& e) {
        message = e.message();
    }
    EXPECT_TRUE(message.contains(QStringLiteral("/tmp/Loja São João/base.fdb"))) << qPrintable(message);

    db->admin().executeOnce(
        QStringLiteral("CREATE TABLE T_UNIQUE (NOME VARCHAR(20) CHARACTER SET WIN1254 UNIQUE)"));
    auto w = db->connect();
    // The first insert must succeed; the second repeats the name and breaks the UNIQUE constraint.
    w->execute(QStringLiteral("INSERT INTO T_UNIQUE (NOME) VALUES (:Par0)"), { QStringLiteral("JOÃO") });
    message.clear();
    try {
        w->execute(QStringLiteral("INSERT INTO T_UNIQUE (NOME) VALUES (:Par0)"), { QStringLiteral("JOÃO") });
    } catch (const DatabaseError& e) {
        message = e.message();
    }
    // The quoted value comes from the key reported by the database, so it passes through the
    // connection's character set, unlike the path above.
    EXPECT_TRUE(message.contains(QStringLiteral("'JOÃO'"))) << qPrintable(message);
}

}
