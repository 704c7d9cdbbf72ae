/*
 * Builds a demo database through TestDatabase and attaches one more connection for the test's own
 * statements.
 */
#include "ConclusionDatabase.h"

#include "FbTestServer.h"

ConclusionDatabase::ConclusionDatabase(const QString& tag, const QStringList& scripts)
    : m_built(std::make_unique<TestDatabase>(tag, scripts))
    , m_admin(m_built->connect())
{
    m_path = m_built->path();
}

ConclusionDatabase::~ConclusionDatabase()
{
    // Closed before m_built, whose destructor drops the database: Firebird refuses the drop while
    // another connection is attached.
    m_admin.reset();
    m_built.reset();
}

FbConnectParams ConclusionDatabase::params() const { return m_built->params(); }

std::unique_ptr<FbConnection> ConclusionDatabase::connect() const { return m_built->connect(); }

std::unique_ptr<ConclusionDatabase> ConclusionDatabase::backOffice(const QString& tag)
{
    return std::make_unique<ConclusionDatabase>(tag, backOfficeDemo());
}

std::unique_ptr<ConclusionDatabase> ConclusionDatabase::pdv(const QString& tag)
{
    return std::make_unique<ConclusionDatabase>(tag, pdvDemo());
}
