#pragma once

#include <QString>

// Texts of the masked fields (CPF, CNPJ, dates) as the screens hand them to the core:
// the separators always present, unfilled positions as spaces.
namespace MaskedText {

// The field is not in its empty state: some position holds a character.
bool holdsDigit(const QString& maskedText);

// The empty texts of the three layouts.
inline const QString EmptyCpf = QStringLiteral("   .   .   -  ");
inline const QString EmptyCnpj = QStringLiteral("  .   .   /    -  ");
inline const QString EmptyDate = QStringLiteral("  /  /    ");

}
