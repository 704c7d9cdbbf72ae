#include "ConclusionDatabase.h"

#include "FbTestServer.h"

#include "data/DatabaseError.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace {

struct Template {
    std::unique_ptr<TestDatabase> database;
};

std::mutex g_mutex;

// One template per script list, made on first use and kept to the end of the program.
QHash<QString, Template*>& templates()
{
    static QHash<QString, Template*> all;
    return all;
}

const TestDatabase& templateFor(const QStringList& scripts)
{
    const QString key = scripts.join(QLatin1Char(';'));
    Template*& t = templates()[key];
    if (!t) {
        if (templates().size() == 1)
            qAddPostRoutine([] {
                for (Template* each : templates())
                    delete each;
                templates().clear();
            });
        t = new Template;
        t->database = std::make_unique<TestDatabase>(QStringLiteral("template"), scripts);
        // Detach: settles what the scripts left in the connection's own transaction (the
        // generators' new values) and lets the file be copied.
        t->database->admin().close();
    }
    return *t->database;
}

bool copyAsServerFile(const QString& from, const QString& to)
{
    if (!QFile::copy(from, to))
        return false;
    const passwd* firebird = ::getpwnam("firebird");
    if (firebird && ::chown(QFile::encodeName(to).constData(), firebird->pw_uid, firebird->pw_gid) != 0) {
        QFile::remove(to);
        return false;
    }
    QFile::setPermissions(to,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
    return true;
}

}

ConclusionDatabase::ConclusionDatabase(const QString& tag, const QStringList& scripts)
{
    bool copied = false;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        const TestDatabase& t = templateFor(scripts);
        m_path = FbTestServer::newDatabasePath(tag);
        copied = ::geteuid() == 0 && copyAsServerFile(t.path(), m_path);
    }
    if (!copied) {
        m_built = std::make_unique<TestDatabase>(tag, scripts);
        m_path = m_built->path();
        // The same settling as for the template.
        m_built->admin().close();
    }
    m_admin = connect();
}

ConclusionDatabase::~ConclusionDatabase()
{
    if (m_built) {
        m_admin.reset();
        m_built.reset();
        return;
    }
    try {
        m_admin->close();
        m_admin->open(params());
        m_admin->dropDatabase();
    } catch (const DatabaseError& e) {
        qWarning("could not drop test database %s: %s", qPrintable(m_path), e.what());
    }
}

FbConnectParams ConclusionDatabase::params() const { return FbTestServer::params(m_path); }

std::unique_ptr<FbConnection> ConclusionDatabase::connect() const
{
    auto c = std::make_unique<FbConnection>(QStringLiteral("test"));
    c->setClient(FbTestServer::client());
    c->open(params());
    return c;
}

std::unique_ptr<ConclusionDatabase> ConclusionDatabase::backOffice(const QString& tag)
{
    return std::make_unique<ConclusionDatabase>(tag, backOfficeDemo());
}

std::unique_ptr<ConclusionDatabase> ConclusionDatabase::pdv(const QString& tag)
{
    return std::make_unique<ConclusionDatabase>(tag, pdvDemo());
}
