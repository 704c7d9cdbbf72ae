#pragma once

#include "data/FbConnection.h"

#include <QString>
#include <QStringList>
#include <memory>

// The Firebird server the tests run against (started by the test script). Each suite
// makes its own databases and drops them again.
namespace FbTestServer {

// Connection values for a database file on the test server.
FbConnectParams params(const QString& databasePath);
// The client library the tests load: ORV_TEST_FB_CLIENT, else the system's.
QString clientLibrary();
std::shared_ptr<FbClient> client();
// A file of the project, from the source tree (e.g. "db/backoffice-schema.sql").
QString sourceFile(const QString& relative);
// A fresh, unused database path in the server's test folder.
QString newDatabasePath(const QString& tag);

}

// A database made for one test (or suite) from scripts of the project, dropped at the end.
class TestDatabase {
public:
    // scripts: project-relative paths run in order, e.g. {"db/backoffice-schema.sql"}.
    explicit TestDatabase(const QString& tag, const QStringList& scripts = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& path() const { return m_path; }
    FbConnectParams params() const { return FbTestServer::params(m_path); }
    // A new connection to it (WIN1254).
    std::unique_ptr<FbConnection> connect() const;
    // The connection that made it; stays open for setup statements.
    FbConnection& admin() { return *m_admin; }

private:
    QString m_path;
    std::unique_ptr<FbConnection> m_admin;
};

// The standard back office: schema only, or schema and demo data.
inline QStringList backOfficeSchema() { return { QStringLiteral("db/backoffice-schema.sql") }; }
inline QStringList backOfficeDemo()
{
    return { QStringLiteral("db/backoffice-schema.sql"), QStringLiteral("db/backoffice-demo.sql") };
}
inline QStringList pdvSchema() { return { QStringLiteral("db/pdv-schema.sql") }; }
inline QStringList pdvDemo()
{
    return { QStringLiteral("db/pdv-schema.sql"), QStringLiteral("db/pdv-demo.sql") };
}
