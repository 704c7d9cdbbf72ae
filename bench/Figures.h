#pragma once

#include <QString>
#include <cstdarg>
#include <cstdio>

// Prints a benchmark's figures as printf would, but always with a decimal point: the
// benchmarks run under the stores' regional settings, where the C library's printf
// writes decimal commas and the columns would read differently from machine to machine.
namespace Figures {

[[gnu::format(printf, 1, 2)]] inline void print(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = QString::vasprintf(format, args);
    va_end(args);
    std::fputs(text.toLocal8Bit().constData(), stdout);
}

}
