/*
 * Loads a library at run time through the system's loader, with one implementation for Windows and
 * one for systems with dlopen behind the same three calls. A handle from open serves symbol and
 * finally close, after which addresses taken from it must not be used. windowsImageBits stands
 * apart: it only reads the file's bytes, so it can tell a library's width without loading it.
 */
#include "data/SharedLibrary.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <QDir>
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace SharedLibrary {

int windowsImageBits(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // The DOS header ("MZ") points at offset 0x3C to the PE signature; the machine follows it.
    const QByteArray dos = f.read(0x40);
    if (dos.size() < 0x40 || !dos.startsWith("MZ"))
        return 0;
    // Through quint8 first, so that a byte from 0x80 up does not turn into a negative number and
    // spoil the value put together.
    const auto byte = [](const QByteArray& b, int i) { return quint32(quint8(b[i])); };
    // Little-endian: the bytes F8 00 00 00 give 0xF8, so the signature is looked for at byte 248.
    const quint32 peOffset
        = byte(dos, 0x3C) | byte(dos, 0x3D) << 8 | byte(dos, 0x3E) << 16 | byte(dos, 0x3F) << 24;
    if (!f.seek(peOffset))
        return 0;
    const QByteArray pe = f.read(6);
    // The length is given because the signature holds two zero bytes, where a plain C string would
    // end. An offset past the file's end leaves too few bytes and also gives 0.
    if (pe.size() < 6 || !pe.startsWith(QByteArray("PE\0\0", 4)))
        return 0;
    switch (byte(pe, 4) | byte(pe, 5) << 8) {
    case 0x014C: // i386
        return 32;
    case 0x8664: // x86-64
    case 0xAA64: // ARM64
        return 64;
    default:
        return 0;
    }
}

#ifdef Q_OS_WIN

namespace {

    QString lastErrorText()
    {
        // Taken first, since a later system call may overwrite the code.
        const DWORD code = GetLastError();
        wchar_t* text = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
        QString message = length ? QString::fromWCharArray(text, int(length)).trimmed()
                                 : QStringLiteral("erro %1").arg(code);
        // FormatMessageW allocated this buffer, so it is released here once the text has been
        // copied.
        LocalFree(text);
        return message;
    }

}

void* open(const QString& file, QString& error)
{
    const QString native = QDir::toNativeSeparators(file);
    // A bare name ("fbclient.dll") is looked up the standard way; a path loads that file
    // and lets the loader find its dependencies in the same folder.
    const bool hasFolder = native.contains(QLatin1Char('\\'));
    HMODULE module = LoadLibraryExW(
        reinterpret_cast<LPCWSTR>(native.utf16()), nullptr, hasFolder ? LOAD_WITH_ALTERED_SEARCH_PATH : 0);
    if (!module)
        error = lastErrorText();
    return reinterpret_cast<void*>(module);
}

void* symbol(void* handle, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void close(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

#else

void* open(const QString& file, QString& error)
{
    // RTLD_NOW makes an unresolved symbol fail here, with an error text, rather than at the first
    // call; RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    void* handle = dlopen(file.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        error = QString::fromLocal8Bit(dlerror());
    return handle;
}

void* symbol(void* handle, const char* name) { return dlsym(handle, name); }

void close(void* handle) { dlclose(handle); }

#endif

}
