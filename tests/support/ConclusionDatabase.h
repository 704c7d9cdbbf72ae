#pragma once

#include "data/FbConnection.h"

#include <QString>
#include <QStringList>
#include <memory>

class TestDatabase;

// A demo database (back office or PDV) for one test. Building one from the scripts takes
// seconds on a server that flushes every commit, so each test program builds it once and
// each test gets a copy of that file, owned by the server's user; where the file cannot be
// copied (not running as root) it is built from the scripts each time. Dropped at the end.
class ConclusionDatabase {
public:
    ConclusionDatabase(const QString& tag, const QStringList& scripts);
    ~ConclusionDatabase();
    ConclusionDatabase(const ConclusionDatabase&) = delete;
    ConclusionDatabase& operator=(const ConclusionDatabase&) = delete;

    const QString& path() const { return m_path; }
    FbConnectParams params() const;
    std::unique_ptr<FbConnection> connect() const;
    // An open connection for setup statements and checks.
    FbConnection& admin() { return *m_admin; }

    // The standard ones.
    static std::unique_ptr<ConclusionDatabase> backOffice(const QString& tag);
    static std::unique_ptr<ConclusionDatabase> pdv(const QString& tag);

private:
    QString m_path;
    std::unique_ptr<TestDatabase> m_built; // when copying was not possible
    std::unique_ptr<FbConnection> m_admin;
};
