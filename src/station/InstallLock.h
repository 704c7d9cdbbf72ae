#pragma once

#include "station/InstallPaths.h"

#include <QString>
#include <memory>

class QLockFile;

// One station per install folder. Two stations on one install share the work file: the
// second one's start-up would empty the list the first one still shows, and rows typed in
// either would show up and be concluded in the other. The lock is a file in the work
// folder, held while the station runs; the operating system drops the hold when the
// process ends in any way, so a station that died leaves a stale file that the next
// start takes over.
class InstallLock {
public:
    explicit InstallLock(InstallPaths paths);
    ~InstallLock();
    InstallLock(const InstallLock&) = delete;
    InstallLock& operator=(const InstallLock&) = delete;

    enum class Result {
        Taken,
        HeldByAnother, // another station of this install is running
        Unavailable, // the folder cannot hold the file: the work file's own errors follow
        NotAFile, // something else (a folder) stands where the file goes
    };
    Result take();

    QString lockFile() const;
    // The message of a refused start.
    static QString heldText(const InstallPaths& paths);
    // The message of a start that goes on unguarded: the lock's place is taken by a folder.
    static QString notAFileText(const InstallPaths& paths);

private:
    InstallPaths m_paths;
    std::unique_ptr<QLockFile> m_lock;
};
