#pragma once

#include <QValidator>

// Turns every letter of an entry field into upper case as it is typed or pasted.
class UpperCaseValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};
