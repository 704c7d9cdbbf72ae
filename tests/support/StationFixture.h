#pragma once

#include "FbTestServer.h"
#include "ScriptedInteraction.h"
#include "TestHome.h"

#include "conclusion/Conclusao.h"
#include "data/LocalItem.h"
#include "data/LocalItemStore.h"
#include "options/DocumentRescue.h"
#include "station/Clock.h"
#include "station/SessionState.h"
#include "station/Station.h"

#include <QDate>
#include <QMap>
#include <QTime>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The operation types in the order the conclusion's dialog lists them: what conclude() is
// answered with.
enum OperationPosition { OR = 0, VL, PD, NF, CF, FO };

// The regional settings of the stores (decimal commas) as Qt's default locale.
void useStoreLocale();

// Waits (handling events) until the condition holds; false after the timeout.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000);

// A whole station against real back-office and PDV databases: its own install folder and
// work file, a counter person answering from a script, and a conclusion whose login and
// client search are answered from `loginAs` and `clientChoice` and whose slip is only
// recorded. Made and used on one thread (tests also run fixtures on threads of their own).
class StationFixture {
public:
    struct Options {
        // > 0: the station reaches the back office through this local port (a proxy).
        int backOfficePort = 0;
        // > 0: written as the station's Miro42/LockTimeout.
        int lockTimeout = 0;
        // The CEPService section of the configuration, when given.
        QMap<QString, QString> cepService {};
        // The slip printer the session has chosen, when given.
        QString slipPrinter {};
        // Runs the start-up (local store, then servers); without it the test may rewrite
        // the configuration first and call start().
        bool start = true;
    };

    // The printer a conclusion's station has chosen (its slips are only recorded).
    static inline const QString slipTestPrinter = QStringLiteral("SLIP_TEST");

    StationFixture(const FbConnectParams& backOffice, const FbConnectParams& pdv, const Options& options);
    StationFixture(const FbConnectParams& backOffice, const FbConnectParams& pdv);
    StationFixture(const TestDatabase& backOffice, const TestDatabase& pdv, const Options& options);
    StationFixture(const TestDatabase& backOffice, const TestDatabase& pdv);
    // A station on the program's SharedDatabases, not started yet.
    static StationFixture onSharedDatabases();
    ~StationFixture();
    StationFixture(const StationFixture&) = delete;
    StationFixture& operator=(const StationFixture&) = delete;

    // The start-up the main screen runs (local store, then servers), without the screen.
    void start();
    // For a station made by onSharedDatabases(): starts it with the back office (and so
    // every search connection) reached through a proxy at this local port, with a connect
    // time-out of 2 s.
    void startThrough(uint16_t proxyPort);
    // The station killed and started again on the same install folder and work file: the
    // station and its conclusion are destroyed without any clean-up, then made and started
    // anew (the printer chosen again, as a salesperson would).
    void restart();
    // Whether the local store opened at the last start().
    bool localStoreOpened = false;
    // The disk under the work file fills up (every write to it fails with "database or disk
    // is full") or is freed again (WorkFileFault).
    void workFileDiskFull(bool full);

    SessionState& session();
    // The station's own back-office connection.
    FbConnection& backOffice();
    LocalItemStore& list();
    Conclusao& conclusao() { return *m_conclusao; }

    TestHome home;
    ScriptedInteraction ui;
    Clock clock;
    std::unique_ptr<Station> station;

    // The answers of the next conclusions.
    QString loginAs = QStringLiteral("JOAO"); // empty: the login ends without a user
    QString clientChoice = QStringLiteral("S"); // what the client search answers
    int client = 7; // CodCliente chosen with "S"

    // A product of the back office as item entry puts it on the list.
    LocalItem product(const QString& group, const QString& code, double quantity);
    qint64 add(const QString& group, const QString& code, double quantity);
    qint64 add(const LocalItem& item);
    int listCount();

    // One conclusion with the operation-type dialog answered with `position`.
    void conclude(int position, bool changeCfop = false);
    // The options menu's rescue, its prompt answered with `answer`.
    DocumentRescue::Result rescue(const QString& answer);

    struct Slip {
        SessionState session;
        QVariant vendasNumeroCli;
        QVariant vendasDataEmissao;
        QVariant preVendasDataEmissao;
    };
    std::vector<Slip> slips;
    // Also prints each slip after recording it, when set (a real slip printer).
    Conclusao::PrintSlip alsoPrint;

    // Every row of the tables a conclusion writes (and CadProdutos), as text, by table.
    static QMap<QString, QStringList> snapshot(FbConnection& connection);
    static const QStringList& recordTables();

private:
    FbConnectParams backOfficeParams() const;
    void choosePrinter();
    void makeConclusion();

    int m_backOfficePort = 0;
    QString m_slipPrinter;
    std::unique_ptr<Conclusao> m_conclusao;
};

// Rows written straight into a back office past the station, and values read back, through
// the database's admin connection: a test's setup and checks. Statements take "?" markers
// (or the connection's own :Par0, :Par1, ...).
class BackOfficeRows {
public:
    explicit BackOfficeRows(TestDatabase& database)
        : m_database(database)
    {
    }

    FbConnection& admin() { return m_database.admin(); }
    // "?" markers as :Par0, :Par1, ...
    static QString markers(const QString& sql);
    int exec(const QString& sql, const SqlParams& params = {});
    // The first column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const SqlParams& params = {});
    int count(const QString& sql, const SqlParams& params = {}) { return scalar(sql, params).toInt(); }
    // How many rows `table` holds (that match `where`, when given).
    int rows(const QString& table, const QString& where = {}, const SqlParams& params = {});
    // How many rows of `table` belong to document or pre-sale `numeroVenda`.
    int rowsOf(const QString& table, int numeroVenda);
    double stock(const QString& codGrupo, const QString& codProduto);
    // How many rows the tables a rescued document is replaced in hold for document `number`.
    int documentRows(int number);
    // Makes schema changes made through the admin connection visible to the station.
    void commit();

    // A pre-sale of `seller` written as a conclusion writes it; returns its number.
    struct Item {
        QString codGrupo;
        QString codProduto;
        double quantidade;
        double valorUnit;
    };
    int addPreSale(const QString& seller, const QDate& date, const QTime& time, const QString& tipoOp,
        const std::vector<Item>& items, const QVariant& numeroVendaMiro = {}, const QVariant& client = {});

    // The item-entry products of group TESTES: 90001 (a third of a real, with complement and
    // fiscal rows), 90002 (neither row) and 90003 (fiscal situation 090).
    void addEntryProducts();
    // PERMESTNEGATIVO of the one Customizacao row.
    void setPermEstNegativo(const QString& value);

private:
    TestDatabase& m_database;
};

// A demo back office with the item-entry products and a demo PDV, made once for the whole
// test program: for tests that only read them or put back what they change.
struct SharedDatabases {
    static SharedDatabases& get();

    TestDatabase backOffice { QStringLiteral("shared-bo"), backOfficeDemo() };
    TestDatabase pdv { QStringLiteral("shared-pdv"), pdvDemo() };
    BackOfficeRows rows { backOffice };

    TestHome::Config config() const { return TestHome::stationConfig(backOffice.params(), pdv.params()); }

private:
    SharedDatabases() { rows.addEntryProducts(); }
};

// A test suite of stations: one PDV database for the suite, and a fresh demo back office
// and station for each test (or one back office for the suite, see makeDatabases). A
// suite that wants other databases calls makeDatabases from its own SetUpTestSuite; one
// that makes its stations itself calls makeBackOffice from its own SetUp.
class StationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { makeDatabases(); }
    static void TearDownTestSuite();
    static void makeDatabases(const QStringList& pdvScripts = pdvDemo(), bool backOfficePerSuite = false);

    void SetUp() override
    {
        makeBackOffice();
        startStation();
    }
    void TearDown() override;

    // A fresh demo back office for this test (unless the suite keeps one).
    void makeBackOffice();
    // (Re)makes the station on the databases; it must start without an error.
    void startStation() { startStation(options); }
    void startStation(const StationFixture::Options& stationOptions);
    // The options menu's rescue of document `number` by a logged-in salesperson; it must
    // succeed.
    void rescue(int number);
    // Setup rows and checks in this test's back office.
    BackOfficeRows bo() { return BackOfficeRows(*db); }

    static inline TestDatabase* pdv = nullptr;
    TestDatabase* db = nullptr; // the back office
    // Of the station SetUp makes: it has the test slip printer chosen, as a station in use has.
    StationFixture::Options options { .slipPrinter = StationFixture::slipTestPrinter };
    std::unique_ptr<StationFixture> f;

private:
    static inline TestDatabase* suiteBackOffice = nullptr;
    std::unique_ptr<TestDatabase> m_testBackOffice;
};
