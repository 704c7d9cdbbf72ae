#pragma once

#include <QValidator>

class QLineEdit;

// Turns every letter of an entry field into upper case by the user's regional settings
// (ç becomes Ç), whichever way the text arrives: key presses, a dead-key or input-method
// composition (ã arrives as a commit, not as a key press), paste or drop.
class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;

    // Gives the field a validator of its own.
    static void install(QLineEdit* edit);
};
