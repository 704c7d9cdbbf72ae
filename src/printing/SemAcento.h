#pragma once

#include <QString>

// The text as the slip printer's "no accents" mode prints it: accented vowels as plain
// vowels, ç/Ç as c/C, ñ/Ñ as n/N, º as o and ª as a ("Nº" becomes "No").
QString SemAcento(const QString& text);
