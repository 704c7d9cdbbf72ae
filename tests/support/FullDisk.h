#pragma once

#include <QString>

// A disk that fills up under a SQLite file: once `fill` is called for a file, every write to
// it and to its journal fails as a full disk fails it, and SQLite reports "database or disk
// is full" (SQLITE_FULL); `clear` frees the disk again. Reads keep working, as they do on a
// full disk.
//
// It works through a SQLite file system of its own that passes everything else on to the
// default one: `install` makes it the default, and only files opened after that can be
// filled (StationFixture installs it before a station opens its work file).
namespace FullDisk {

void install();
// `path` is the database file; its journal is filled with it.
void fill(const QString& path);
void clear(const QString& path);

}
