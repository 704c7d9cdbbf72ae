/*
 * Decodes the whole file, then keeps its "key=value" lines in one hash under section and key.
 * value() builds its key as parse does, so both agree on case and outer blanks.
 */
#include "station/Configuration.h"

#include "data/Codepage.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString decode(const QByteArray& bytes)
{
    const QByteArray& data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    // Notepad's "Unicode" (and "Unicode big endian"): UTF-16 with its byte-order mark,
    // which Windows' own INI reader reads as well.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(data.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
            QStringDecoder::Flag::Stateless);
        return utf16.decode(data.mid(2));
    }
    // UTF-8 is tried before the ANSI page because it can fail: a lone byte E7, "ç" in
    // Windows-1252, is an error here, while UTF-8 bytes read as Windows-1252 would pass as wrong
    // letters.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: a file saved by Notepad and friends in the ANSI code page.
    return Codepage::fromWin1252(data);
}

// A parsed line holds no line feed, so this separator keeps section "A" with key "BC" apart from
// "AB" with "C".
QString keyOf(const QString& section, const QString& key)
{
    return section.trimmed().toUpper() + QLatin1Char('\n') + key.trimmed().toUpper();
}

}

Configuration Configuration::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

Configuration Configuration::parse(const QByteArray& bytes)
{
    Configuration config;
    QString section;
    const QString text = decode(bytes);
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            section = trimmed.mid(1, trimmed.size() - 2);
            continue;
        }
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // Skips a line without "=" and one that starts with it.
        if (eq <= 0)
            continue;
        const QString k = keyOf(section, line.left(eq));
        // The first of two equal keys wins, also when its section is repeated further down.
        if (!config.m_values.contains(k))
            config.m_values.insert(k, line.mid(eq + 1).trimmed());
    }
    return config;
}

QString Configuration::value(const QString& section, const QString& key) const
{
    return m_values.value(keyOf(section, key));
}
