#pragma once

#include <QString>

// A shared library opened by path, and the address of one of its symbols. On Windows the
// library's own folder is searched for its dependencies (a Firebird client DLL brings its
// runtime beside it); elsewhere the dynamic loader's usual rules apply. A library stays
// loaded for the rest of the process once it has been found to be what was wanted.
namespace SharedLibrary {

// The handle, or null with `error` set to the system's text.
void* open(const QString& file, QString& error);
void* symbol(void* handle, const char* name);
void close(void* handle);
// The width of a Windows library file (32 or 64), read from its PE header on any system; 0 when
// the file is none.
int windowsImageBits(const QString& file);

}
