/*
 * Makes chosen SQLite databases act as if their disk were full, through a VFS that wraps the
 * default one and can refuse writes with SQLITE_FULL. install() makes the wrapper the default, so
 * it has to run before the database is opened; connections already open keep the VFS they have.
 * fill() and clear() edit a set of names that is checked at each write, so they take effect on
 * open files at once. One mutex guards that set and the installation.
 */
#include "FullDisk.h"

#include <QDir>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <string>

namespace {

std::mutex g_mutex;
std::set<std::string> g_full; // database files, as SQLite names them
// Null until install() has run; the wrapper's functions call through it without checking.
sqlite3_vfs* g_real = nullptr;
// SQLite keeps the pointer it is given at registration, so this and g_io need to live as long as
// the program.
sqlite3_vfs g_vfs;
sqlite3_io_methods g_io;

// What SQLite allocates per open file (szOsFile): ours, with the real file right after it.
struct File {
    // Has to stay the first member: SQLite passes a pointer to it, and ours() casts that back to
    // File.
    sqlite3_file base;
    sqlite3_file* real;
    std::string name;
};

File* ours(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* real(sqlite3_file* f) { return ours(f)->real; }

bool isFull(const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Compares only the first db.size() characters, so "/tmp/w.db-journal" matches "/tmp/w.db".
    // The empty name of a temporary file matches no database.
    for (const std::string& db : g_full)
        if (name.compare(0, db.size(), db) == 0) // the file itself, "-journal", "-wal"
            return true;
    return false;
}

int xClose(sqlite3_file* f)
{
    const int rc = real(f)->pMethods->xClose(real(f));
    // SQLite frees the memory without running destructors, so the string built in xOpen is
    // destroyed by hand, after the real file is closed.
    ours(f)->name.~basic_string();
    return rc;
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at)
{
    return real(f)->pMethods->xRead(real(f), p, n, at);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at)
{
    // Refused before any byte reaches the file, even when the write would only replace existing
    // pages. Reads, truncation and syncs still pass.
    if (isFull(ours(f)->name))
        return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), p, n, at);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int xSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int xFileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int xLock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
int xUnlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    File* file = ours(f);
    // Null tells SQLite that there is nothing to close, which holds if the real open fails early.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // Version 1 of the file methods: no shared memory, so no WAL; the work file keeps a
    // rollback journal.
    if (file->real->pMethods) {
        // Built in place because SQLite hands over raw memory. This depends on pMethods, not on
        // rc: once pMethods is set SQLite calls xClose even after a failed open, and xClose
        // destroys the string. The name is null for temporary files.
        new (&file->name) std::string(name ? name : "");
        file->base.pMethods = &g_io;
    }
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int sync) { return g_real->xDelete(g_real, name, sync); }
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return g_real->xAccess(g_real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return g_real->xFullPathname(g_real, name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void xDlError(sqlite3_vfs*, int n, char* out) { g_real->xDlError(g_real, n, out); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_real->xDlSym(g_real, h, sym); }
void xDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int xSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int xCurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }

// Makes the path absolute and tidy, to match the full names SQLite passes to xOpen:
// "/tmp/a/../w.db" becomes "/tmp/w.db". The file need not exist yet.
std::string nameOf(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()).toStdString(); }

}

namespace FullDisk {

void install()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // A second call would find the wrapper as the default VFS and make it forward to itself
    // without end.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    g_io = { 1, xClose, xRead, xWrite, xTruncate, xSync, xFileSize, xLock, xUnlock, xCheckReservedLock,
        xFileControl, xSectorSize, xDeviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr };
    g_vfs = {};
    g_vfs.iVersion = 2;
    // Room for both structures in one allocation: with 48 bytes for File and 120 for the real one,
    // SQLite reserves 168.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "orvalinte-full-disk";
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xDlOpen = xDlOpen;
    g_vfs.xDlError = xDlError;
    g_vfs.xDlSym = xDlSym;
    g_vfs.xDlClose = xDlClose;
    g_vfs.xRandomness = xRandomness;
    g_vfs.xSleep = xSleep;
    g_vfs.xCurrentTime = xCurrentTime;
    g_vfs.xGetLastError = xGetLastError;
    g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The 1 makes it the default, used by connections that name no VFS.
    sqlite3_vfs_register(&g_vfs, 1);
}

void fill(const QString& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Filling twice is the same as once, so a single clear() undoes it.
    g_full.insert(nameOf(path));
}

void clear(const QString& path)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Later writes succeed again; those already refused are not repeated here.
    g_full.erase(nameOf(path));
}

}
