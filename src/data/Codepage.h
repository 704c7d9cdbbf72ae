#pragma once

#include <QByteArray>
#include <QString>

// The back office keeps its text in the Windows code page 1254; configuration files
// saved by Windows tools come in 1252. Both are done here by table, so that no
// byte depends on what the machine's iconv happens to know.
namespace Codepage {

// Characters code page 1254 has not become "?": callers that store typed text check it
// first with notInWin1254().
QByteArray toWin1254(const QString& text);
// The characters of `text` code page 1254 has not (emoji, CJK, most symbols), each once,
// in the order they come; a character outside the 16-bit range stays whole.
QString notInWin1254(const QString& text);
QString fromWin1254(const QByteArray& bytes);
QString fromWin1254(const char* data, int size);
QString fromWin1252(const QByteArray& bytes);

}
