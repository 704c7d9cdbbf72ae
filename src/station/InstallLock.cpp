#include "station/InstallLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

InstallLock::InstallLock(InstallPaths paths)
    : m_paths(std::move(paths))
{
}

InstallLock::~InstallLock() = default;

QString InstallLock::lockFile() const { return m_paths.localFolder() + QStringLiteral("/Orvalinte.lock"); }

QString InstallLock::heldText(const InstallPaths& paths)
{
    return QStringLiteral("O Orvalinte já está aberto nesta instalação (%1).\r\rUse a janela que já "
                          "está aberta: esta não será iniciada, para não apagar a lista de itens "
                          "da outra.")
        .arg(InstallPaths::display(paths.root()));
}

QString InstallLock::notAFileText(const InstallPaths& paths)
{
    return QStringLiteral("Existe uma pasta chamada %1, onde o Orvalinte grava o arquivo que impede "
                          "duas janelas abertas nesta instalação.\r\rO Orvalinte abre assim mesmo, mas "
                          "sem essa proteção: apague a pasta.")
        .arg(InstallPaths::display(InstallLock(paths).lockFile()));
}

InstallLock::Result InstallLock::take()
{
    QDir().mkpath(m_paths.localFolder());
    // A folder of that name can never be locked nor taken over as stale: without this look it
    // would read as a station that is running, and refuse every start.
    const QFileInfo place(lockFile());
    if ((place.exists() || place.isSymLink()) && !place.isFile())
        return Result::NotAFile;
    m_lock = std::make_unique<QLockFile>(lockFile());
    // Only a live holder counts: a file left by a station that died is taken over at once,
    // however recent.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return Result::Taken;
    // A file that names this very process was left by an earlier one that got the same id
    // (Wine hands out the same few ids at each start; Windows reuses them after a restart):
    // no live station holds it.
    qint64 pid = 0;
    QString host;
    QString app;
    if (m_lock->error() == QLockFile::LockFailedError && m_lock->getLockInfo(&pid, &host, &app)
        && pid == QCoreApplication::applicationPid() && host == QSysInfo::machineHostName()
        && m_lock->removeStaleLockFile() && m_lock->tryLock(0))
        return Result::Taken;
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    return error == QLockFile::LockFailedError ? Result::HeldByAnother : Result::Unavailable;
}
