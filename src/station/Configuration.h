#pragma once

#include <QHash>
#include <QString>

// The station's INI file, read once at start-up. Sections and keys match without
// regard to case; a value is the text after the first "=" to the end of the line,
// without the blanks around it (as Windows' own INI reading, for which the stores'
// files are written: "Database = C:\Dados" names "C:\Dados"); a missing file,
// section or key reads as empty. Files saved in the Windows ANSI code
// page or as UTF-16 with a byte-order mark read as well as UTF-8 ones.
class Configuration {
public:
    Configuration() = default;
    static Configuration load(const QString& path);
    static Configuration parse(const QByteArray& bytes);

    QString value(const QString& section, const QString& key) const;
    bool isEmpty() const { return m_values.isEmpty(); }

private:
    QHash<QString, QString> m_values; // "SECTION\nKEY" in upper case
};
