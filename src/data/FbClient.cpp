#include "data/FbClient.h"

#include "data/Codepage.h"
#include "data/DatabaseError.h"
#include "data/SharedLibrary.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <vector>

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
    // A Firebird install keeps its 32-bit client in WOW64: named by LibraryLocation on a
    // 64-bit station it cannot load, and the loader's own text ("not a valid Win32
    // application") does not tell store IT what to change.
    if (!handle && QT_POINTER_SIZE == 8 && SharedLibrary::windowsImageBits(file) == 32)
        throw DatabaseError(
            QStringLiteral("A biblioteca cliente do Firebird \"%1\" é de 32 bits (o cliente WOW64 "
                           "de uma instalação do Firebird) e esta estação é de 64 bits: indique "
                           "a fbclient.dll de 64 bits.")
                .arg(file));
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

namespace {

// Where a message of the status vector comes from: the server's and the client's own
// messages (and the names they quote) travel as the connection's WIN1254, except the file
// names they quote (serverText); a system error is the operating system's text, written in
// this process's encoding.
bool isSystemText(intptr_t type)
{
    switch (type) {
    case isc_arg_interpreted:
    case isc_arg_vms:
    case isc_arg_unix:
    case isc_arg_domain:
    case isc_arg_dos:
    case isc_arg_mpexl:
    case isc_arg_mpexl_ipc:
    case isc_arg_next_mach:
    case isc_arg_netware:
    case isc_arg_win32:
        return true;
    default:
        return false;
    }
}

// A message of the server or the client. A file name it quotes ("I/O error during "open"
// operation for file ...") is as the operating system spells it, UTF-8 on Linux (and from
// clients that take UTF-8 file names), while the rest is WIN1254. Accented WIN1254 text is
// not valid UTF-8 (an accented letter is one byte above 0x7F between plain ones), so a message
// whose bytes above 0x7F all form UTF-8 sequences is read as UTF-8. On Windows the file names
// are in the ANSI code page, whose Portuguese letters are WIN1254's.
QString serverText(const char* text, int size)
{
    const QByteArrayView bytes(text, size);
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) > 0x7f; })) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString decoded = utf8.decode(bytes);
        if (!utf8.hasError())
            return decoded;
    }
    return Codepage::fromWin1254(text, size);
}

QString systemText(const char* text, int size)
{
    QStringDecoder local(QStringDecoder::System);
    QString decoded = local.decode(QByteArrayView(text, size));
    if (local.hasError())
        return Codepage::fromWin1254(text, size);
    return decoded;
}

}

namespace {

// The error's place in PSQL, innermost first: "At trigger 'X' line: 5, col: 3", then its
// callers. The last of them place it inside the station's own EXECUTE BLOCK and the
// procedures it declares, text the station made up and no reader of the message has seen.
constexpr intptr_t kStackTrace = 335544842;

bool inOwnBlock(const QString& line)
{
    static const QRegularExpression place(
        QStringLiteral("^At (block|sub (procedure|function) '[^']*') line: \\d+, col: \\d+$"));
    return place.match(line).hasMatch();
}

}

QString FbClient::formatStatus(Firebird::IStatus* status, QString* full) const
{
    // Each message is formatted alone and decoded as it was written, then joined as the
    // client joins them (continuation lines begin with "-").
    const intptr_t* v = status->getErrors();
    QStringList lines;
    QStringList shown;
    for (int i = 0; v && v[i] != isc_arg_end && i < 256;) {
        const int start = i;
        const intptr_t type = v[i];
        i += type == isc_arg_cstring ? 3 : 2;
        while (v[i] != isc_arg_end && v[i] != isc_arg_gds && !isSystemText(v[i]) && v[i] != isc_arg_warning)
            i += v[i] == isc_arg_cstring ? 3 : 2;
        if (type == isc_arg_warning)
            break;
        std::vector<intptr_t> one(v + start, v + i);
        one.push_back(isc_arg_end);
        Firebird::IStatus* part = m_master->getStatus();
        part->setErrors2(unsigned(one.size()), one.data());
        char buffer[4096];
        const unsigned size = m_util->formatStatus(buffer, sizeof buffer, part);
        part->dispose();
        const int length = int(strnlen(buffer, std::min<size_t>(size, sizeof buffer)));
        QString text = isSystemText(type) ? systemText(buffer, length) : serverText(buffer, length);
        QStringList segment;
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            segment << line.trimmed();
        lines += segment;
        if (type == isc_arg_gds && v[start + 1] == kStackTrace)
            while (!segment.isEmpty() && inOwnBlock(segment.last()))
                segment.removeLast();
        shown += segment;
    }
    const auto joined = [](QStringList all) {
        for (int k = 1; k < all.size(); ++k)
            if (!all[k].startsWith(QLatin1Char('-')))
                all[k].prepend(QLatin1Char('-'));
        return all.join(QLatin1Char('\n')).trimmed();
    };
    if (full)
        *full = joined(lines);
    return joined(shown);
}

void FbClient::attachmentTried()
{
    std::call_once(m_firstAttachment, [] {
        if (afterFirstAttachment)
            afterFirstAttachment();
    });
}
