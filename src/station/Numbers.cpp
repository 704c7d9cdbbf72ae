/*
 * Rounds, formats and reads numbers by their decimal digits rather than their binary value. round,
 * roundHalfEven and format share one path: decompose takes the value apart into 15 significant
 * digits, roundDecimal rounds those as text, and the result is read back as a double or given the
 * locale's separator. general, asShown and parse rely on library conversions instead.
 */
#include "station/Numbers.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// Decimal digits and exponent of `value` at 15 significant digits.
struct Decimal {
    bool negative = false;
    std::string digits; // 15 digits, no point
    int exponent = 0; // value = 0.d1d2d3... * 10^exponent
};

Decimal decompose(double value)
{
    Decimal d;
    // Not printf: under the regional settings the C library writes a decimal comma.
    char buf[64];
    // One digit before the point and 14 after it make the 15: 1.005 is written
    // 1.00500000000000e+00.
    const auto end = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 14).ptr;
    *end = '\0';
    const char* p = buf;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    d.digits.push_back(*p++);
    if (*p == '.')
        ++p;
    while (*p && *p != 'e')
        d.digits.push_back(*p++);
    // Scientific form has one digit before the point and Decimal has none, hence the added 1:
    // 1.005 gets exponent 1.
    if (*p == 'e')
        d.exponent = std::atoi(p + 1) + 1;
    return d;
}

// Rounds at `decimals` places after the point; the result as a string "[-]int.frac".
std::string roundDecimal(double value, int decimals, bool halfEven)
{
    // NaN and the infinities come out as zero too, so round gives 0 for them.
    if (value == 0 || !std::isfinite(value)) {
        std::string s = "0";
        if (decimals > 0)
            s += "." + std::string(size_t(decimals), '0');
        return s;
    }
    Decimal d = decompose(value);
    // Digits before the point: exponent; we keep exponent + decimals digits.
    const int keep = d.exponent + decimals;
    std::string digits = d.digits;
    int exponent = d.exponent;
    // The first digit lies beyond the place that decides the rounding, so the value is under half
    // a unit: 0.0001 at 2 places has keep -1.
    if (keep < 0) {
        digits = "0";
        exponent = 1;
    } else {
        // Large values or many places can need more than 15 digits; the zeros make sure
        // digits[keep] exists.
        while (int(digits.size()) < keep + 1)
            digits.push_back('0');
        const int next = digits[size_t(keep)] - '0';
        bool roundUp;
        if (halfEven) {
            // It is a true half only when nothing but zeros follows the 5: at 0 places 2.5 gives
            // 2, 3.5 gives 4 and 2.51 gives 3.
            const bool rest = digits.find_first_not_of('0', size_t(keep) + 1) != std::string::npos;
            const int last = keep > 0 ? digits[size_t(keep) - 1] - '0' : 0;
            roundUp = next > 5 || (next == 5 && (rest || last % 2 == 1));
        } else {
            roundUp = next >= 5;
        }
        digits.resize(size_t(keep));
        if (roundUp) {
            int i = keep - 1;
            for (; i >= 0; --i) {
                if (digits[size_t(i)] == '9') {
                    digits[size_t(i)] = '0';
                } else {
                    ++digits[size_t(i)];
                    break;
                }
            }
            // The carry ran off the front: 9.995 at 2 places goes from 999 to 1000 with exponent
            // 2, giving 10.00. With keep 0 no digit is left to raise, and 0.005 becomes 0.01 here.
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++exponent;
            }
        }
        if (digits.empty()) {
            digits = "0";
            exponent = 1;
        }
    }
    // Build integer and fraction parts.
    std::string intPart, frac;
    for (int i = 0; i < exponent; ++i)
        intPart.push_back(i < int(digits.size()) ? digits[size_t(i)] : '0');
    if (intPart.empty())
        intPart = "0";
    for (int i = 0; i < decimals; ++i) {
        const int pos = exponent + i;
        frac.push_back(pos >= 0 && pos < int(digits.size()) ? digits[size_t(pos)] : '0');
    }
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size() - 1));
    std::string s = intPart;
    if (decimals > 0)
        s += "." + frac;
    // A negative value that rounds to nothing loses its sign: -0.001 at 2 places is 0.00.
    const bool zero = s.find_first_not_of("0.") == std::string::npos;
    if (d.negative && !zero)
        s.insert(s.begin(), '-');
    return s;
}

double toDouble(const std::string& s)
{
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}

namespace Numbers {

double round(double value, int decimals) { return toDouble(roundDecimal(value, decimals, false)); }

double roundHalfEven(double value, int decimals) { return toDouble(roundDecimal(value, decimals, true)); }

QString format(double value, int decimals)
{
    QString s = QString::fromStdString(roundDecimal(value, decimals, false));
    const QString sep = QLocale().decimalPoint();
    if (sep != QLatin1String("."))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

QString general(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

double asShown(double value)
{
    if (!std::isfinite(value))
        return value;
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    double shown = value;
    std::from_chars(buf, written.ptr, shown);
    return shown;
}

double parse(const QString& text, bool* ok)
{
    QLocale locale;
    // Under a locale that groups with points, 1.234 is refused instead of being read as 1234.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    bool good = false;
    double v = locale.toDouble(text.trimmed(), &good);
    // "NaN" and "inf" read as numbers to the C library, but no column or sum can hold them.
    good = good && std::isfinite(v);
    if (!good)
        v = 0.0;
    if (ok)
        *ok = good && !text.trimmed().isEmpty();
    return v;
}

}
