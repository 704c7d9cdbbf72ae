#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Statements are written with named parameters (:Par0, :Par1, ...). Firebird takes
// positional markers, so the names are replaced by "?" and remembered in order; ParN
// binds the N-th value, whatever the order in which the markers stand.
struct SqlText {
    QString sql; // with "?" markers
    std::vector<int> paramIndex; // for each marker, the index of the value it takes

    static SqlText parse(const QString& text);
    static QString join(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }
};
