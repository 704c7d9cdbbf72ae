#pragma once

#include <QString>

// Routines of unit Comum: pure functions on the texts the salesperson types.

// CPF check digits. Takes the bare digits (pass masked text through StripPunctuation first);
// only the first 11 characters are looked at.
bool CpfIsValid(const QString& cpf);

// CNPJ check digits, numeric or alphanumeric (base positions 0-9 or A-Z, check digits numeric).
// Only the first 14 characters are looked at.
bool CnpjIsValid(const QString& cnpj);

// True when no character of the text is a letter of any script.
bool HasNoLetter(const QString& text);

// The text without , ; ^ ~ U+00B4 U+0060 _ \ . - / : and the space.
QString StripPunctuation(const QString& text);

// The index-th (1-based) piece of text cut at delimiter (case-insensitive) and at line breaks;
// empty when there is no such piece.
QString DelimitedField(int index, const QString& delimiter, const QString& text);
