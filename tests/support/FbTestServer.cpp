#include "FbTestServer.h"

#include "data/DatabaseError.h"
#include "data/FbClient.h"
#include "data/ScriptRunner.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QUuid>
#include <mutex>
#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

QString serverPassword()
{
    QString fromEnv = qEnvironmentVariable("ORV_TEST_FB_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QFile file(QStringLiteral("/etc/firebird/3.0/SYSDBA.password"));
    if (file.open(QIODevice::ReadOnly)) {
        static const QRegularExpression re(
            QStringLiteral("^ISC_PASSWORD=\"?([^\"\\n]*)\"?"), QRegularExpression::MultilineOption);
        auto m = re.match(QString::fromUtf8(file.readAll()));
        if (m.hasMatch())
            return m.captured(1);
    }
    return QStringLiteral("masterkey");
}

// The server's folder for test databases, as the server names it (a path on its machine).
QString testFolder()
{
    QString dir = qEnvironmentVariable("ORV_TEST_FB_DIR", QStringLiteral("/tmp/orvalinte-test-db"));
#ifndef Q_OS_WIN
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
#endif
    return dir;
}

// A file of that folder as this process reaches it: the same path on the server's machine; under
// Wine, the folder's own name on a Wine drive (ORV_TEST_FB_LOCAL_DIR), which the script running the
// tests makes writable for the server's group. Empty where the folder is not reachable.
QString localFile(const QString& serverPath)
{
#ifdef Q_OS_WIN
    const QString local = qEnvironmentVariable("ORV_TEST_FB_LOCAL_DIR");
    if (local.isEmpty() || !serverPath.startsWith(testFolder() + QLatin1Char('/')))
        return {};
    return local + serverPath.mid(testFolder().size());
#else
    return serverPath;
#endif
}

}

namespace FbTestServer {

FbConnectParams params(const QString& databasePath)
{
    FbConnectParams p;
    p.host = qEnvironmentVariable("ORV_TEST_FB_HOST", QStringLiteral("localhost"));
    p.database = databasePath;
    p.password = serverPassword();
    return p;
}

QString clientLibrary()
{
    return qEnvironmentVariable("ORV_TEST_FB_CLIENT", QStringLiteral("libfbclient.so.2"));
}

std::shared_ptr<FbClient> client() { return FbClient::load(clientLibrary()); }

QString sourceFile(const QString& relative)
{
    QString root = qEnvironmentVariable("ORVALINTE_SOURCE_DIR");
#ifdef ORVALINTE_SOURCE_DIR_DEFAULT
    if (root.isEmpty())
        root = QStringLiteral(ORVALINTE_SOURCE_DIR_DEFAULT);
#endif
    return root + QLatin1Char('/') + relative;
}

QString newDatabasePath(const QString& tag)
{
    return testFolder() + QLatin1Char('/') + tag + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".fdb");
}

}

namespace {

// Laying out the demo back office takes seconds; each set of scripts is laid out once
// per test program into a template file, and every database after that is a copy of it.
class Templates {
public:
    ~Templates()
    {
        for (const QString& file : std::as_const(m_files))
            QFile::remove(localFile(file));
    }

    QString templateFor(const QStringList& scripts)
    {
        std::lock_guard lock(m_mutex);
        const QString key = scripts.join(QLatin1Char('|'));
        if (auto it = m_files.find(key); it != m_files.end())
            return *it;
        QString path = FbTestServer::newDatabasePath(QStringLiteral("template"));
        FbConnection c(QStringLiteral("template"));
        c.setClient(FbTestServer::client());
        c.createDatabase(FbTestServer::params(path));
        for (const QString& script : scripts)
            ScriptRunner::runFile(c, FbTestServer::sourceFile(script));
        c.close();
        m_files.insert(key, path);
        return path;
    }

private:
    std::mutex m_mutex;
    QHash<QString, QString> m_files;
};

Templates& templates()
{
    static Templates t;
    return t;
}

bool copyDatabase(const QString& serverFrom, const QString& serverTo)
{
    const QString from = localFile(serverFrom);
    const QString to = localFile(serverTo);
    if (from.isEmpty() || !QFile::copy(from, to))
        return false;
#ifdef Q_OS_WIN
    // The folder's group and the process's umask give the server its rights to the copy.
    return true;
#else
    // The copy belongs to the server's own user, as the files it makes do; where that
    // cannot be arranged (not root) it is left open to everyone.
    const passwd* firebird = ::getpwnam("firebird");
    if (::geteuid() == 0 && firebird
        && ::chown(QFile::encodeName(to).constData(), firebird->pw_uid, firebird->pw_gid) == 0) {
        QFile::setPermissions(to,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                | QFileDevice::WriteGroup);
        return true;
    }
    QFile::setPermissions(to,
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther);
    return true;
#endif
}

}

TestDatabase::TestDatabase(const QString& tag, const QStringList& scripts)
    : m_path(FbTestServer::newDatabasePath(tag))
    , m_admin(std::make_unique<FbConnection>(QStringLiteral("test-admin")))
{
    m_admin->setClient(FbTestServer::client());
    if (!scripts.isEmpty() && copyDatabase(templates().templateFor(scripts), m_path)) {
        m_admin->open(params());
        return;
    }
    m_admin->createDatabase(params());
    for (const QString& script : scripts)
        ScriptRunner::runFile(*m_admin, FbTestServer::sourceFile(script));
}

TestDatabase::~TestDatabase()
{
    try {
        m_admin->close();
        m_admin->open(params());
        m_admin->dropDatabase();
    } catch (const DatabaseError& e) {
        qWarning("could not drop test database %s: %s", qPrintable(m_path), e.what());
    }
}

std::unique_ptr<FbConnection> TestDatabase::connect() const
{
    auto c = std::make_unique<FbConnection>(QStringLiteral("test"));
    c->setClient(FbTestServer::client());
    c->open(params());
    return c;
}
