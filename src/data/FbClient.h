#pragma once

#include <QString>
#include <memory>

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

    // The status vector's text as the client formats it (continuation lines begin with "-").
    QString formatStatus(Firebird::IStatus* status) const;

private:
    FbClient() = default;
    void* m_handle = nullptr;
    Firebird::IMaster* m_master = nullptr;
    Firebird::IUtil* m_util = nullptr;
    Firebird::IProvider* m_provider = nullptr;
    QString m_path;
};
