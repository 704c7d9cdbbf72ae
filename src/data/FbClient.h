#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace Firebird {
class IMaster;
class IUtil;
class IProvider;
class IStatus;
}

// The Firebird client library, loaded at run time from a path. Both server
// connections of the station share one loaded library.
class FbClient {
public:
    // Loads the library at `path` (a file, or a name the dynamic loader looks up). An
    // empty path loads nothing: a station whose setting is empty must not pick up
    // whatever client the system happens to have. Throws DatabaseError.
    static std::shared_ptr<FbClient> load(const QString& path);
    ~FbClient();

    Firebird::IMaster* master() const { return m_master; }
    Firebird::IUtil* util() const { return m_util; }
    Firebird::IProvider* provider() const { return m_provider; }
    const QString& path() const { return m_path; }

    // The status vector's text as the client formats it (continuation lines begin with "-"),
    // without the lines that place the error inside the station's own EXECUTE BLOCKs ("At
    // block line: 3, col: 1", "At sub procedure 'ITEM' line: 154, col: 3"): lines of text the
    // station generated tell the reader nothing. Positions in the database's own triggers and
    // procedures stay. `full`, when given, receives the text with every line.
    QString formatStatus(Firebird::IStatus* status, QString* full = nullptr) const;

    // Called once for each loaded library, right after its first attachment was tried
    // (whether it worked or not), on the thread that tried it. The library has then put
    // in its own handlers for SIGINT and SIGTERM, over the program's: a program that
    // handles those signals installs its handlers again here. Set before any attachment.
    static inline std::function<void()> afterFirstAttachment;
    void attachmentTried();

private:
    FbClient() = default;
    void* m_handle = nullptr;
    Firebird::IMaster* m_master = nullptr;
    Firebird::IUtil* m_util = nullptr;
    Firebird::IProvider* m_provider = nullptr;
    QString m_path;
    std::once_flag m_firstAttachment;
};
