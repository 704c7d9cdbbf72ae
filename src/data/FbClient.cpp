#include "data/FbClient.h"

#include "data/Codepage.h"
#include "data/DatabaseError.h"
#include "data/SharedLibrary.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QMutex>

std::shared_ptr<FbClient> FbClient::load(const QString& path)
{
    // A library once loaded stays loaded for the process: unloading a Firebird client
    // while its threads run is not safe.
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<FbClient>> loaded;
    QMutexLocker lock(&mutex);

    if (path.isEmpty())
        throw DatabaseError(QStringLiteral("Nenhuma biblioteca cliente do Firebird foi indicada."));
    const QString& file = path;
    if (auto it = loaded.find(file); it != loaded.end())
        return *it;

    QString loadError;
    void* handle = SharedLibrary::open(file, loadError);
    if (!handle)
        throw DatabaseError(
            QStringLiteral("Não foi possível carregar a biblioteca cliente do Firebird \"%1\": %2")
                .arg(file, loadError));
    using GetMaster = Firebird::IMaster* (*)();
    auto getMaster = reinterpret_cast<GetMaster>(SharedLibrary::symbol(handle, "fb_get_master_interface"));
    if (!getMaster) {
        SharedLibrary::close(handle);
        throw DatabaseError(
            QStringLiteral("A biblioteca \"%1\" não é uma biblioteca cliente do Firebird.").arg(file));
    }

    std::shared_ptr<FbClient> client(new FbClient);
    client->m_handle = handle;
    client->m_path = file;
    client->m_master = getMaster();
    client->m_util = client->m_master->getUtilInterface();
    client->m_provider = client->m_master->getDispatcher();
    loaded.insert(file, client);
    return client;
}

FbClient::~FbClient() = default;

QString FbClient::formatStatus(Firebird::IStatus* status) const
{
    char buffer[4096];
    m_util->formatStatus(buffer, sizeof buffer, status);
    return Codepage::fromWin1254(buffer, int(strnlen(buffer, sizeof buffer))).trimmed();
}

void FbClient::attachmentTried()
{
    std::call_once(m_firstAttachment, [] {
        if (afterFirstAttachment)
            afterFirstAttachment();
    });
}
