#pragma once

#include <QString>
#include <QStringList>

// Answer of the state-registration check. reason is for diagnostics only (logs, the admin
// tool); the registration screen never shows it.
struct IeResult {
    bool valid = false;
    bool skipped = false; // exempt or empty registration, or no UF: not checked at all
    QString reason; // empty when valid and checked
};

// State registration (Inscrição Estadual) check for the 27 federative units: length, prefix
// and check-digit rules published by each state's tax authority. Points, slashes and dashes
// in the registration are ignored; any other character that is not a digit makes it invalid
// (São Paulo's rural form "P" + 12 digits aside).
class ValidadorIE {
public:
    // The check as the client registration runs it: skipped (valid) for an empty
    // registration, exactly "ISENTO" or "ISENTA", or an empty UF; otherwise the rules of uf.
    IeResult validate(const QString& uf, const QString& ie) const;

    // The document validator's own convention: an error text, empty when valid.
    QString errorText(const QString& uf, const QString& ie) const;

    static bool isSkipped(const QString& uf, const QString& ie);

    // The two-letter codes this check knows, in alphabetical order.
    static QStringList states();
};
