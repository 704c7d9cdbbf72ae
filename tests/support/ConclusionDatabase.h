#pragma once

#include "data/FbConnection.h"

#include <QString>
#include <QStringList>
#include <memory>

class TestDatabase;

// A demo database (back office or PDV) for one test, with a connection of its own for
// setup statements and checks; dropped at the end.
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
    std::unique_ptr<TestDatabase> m_built;
    std::unique_ptr<FbConnection> m_admin;
};
