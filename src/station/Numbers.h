#pragma once

#include <QString>

// Number formats of the station. "0.00" and "0.0000" round halves away from zero and
// write the decimal separator of the user's regional settings (QLocale()); typed and
// shown numbers are read back with the same settings.
namespace Numbers {

// The value rounded to `decimals` places, halves away from zero, judged on the
// decimal digits a person would see (15 significant digits), so 1.005 gives 1.01.
double round(double value, int decimals);
// Banker's rounding (halves to the even neighbour), as the stock comparison uses.
double roundHalfEven(double value, int decimals);

// "0.00", "0.0000": fixed decimals, no group separators, the locale's separator.
QString format(double value, int decimals);
inline QString format2(double value) { return format(value, 2); }
inline QString format4(double value) { return format(value, 4); }

// The general format of the regional settings (no fixed count of decimals).
QString general(double value);
// The value at the precision the general format shows (15 significant digits), so that
// what the salesperson reads is what is compared: 0,7 + 0,6 is held as
// 1.2999999999999998 and shown, and taken, as 1,3.
double asShown(double value);

// Reads a number written with the locale's decimal separator. Group separators are
// not accepted. Empty text, text that is not a number, and "NaN" or "inf" (no column
// holds them) give ok = false.
double parse(const QString& text, bool* ok = nullptr);

// The emptied running total: always with a comma.
inline QString emptyTotal() { return QStringLiteral("0,00"); }

}
