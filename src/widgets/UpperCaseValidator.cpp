/*
 * Converts entries in place and rejects none.
 */
#include "widgets/UpperCaseValidator.h"

#include <QLineEdit>
#include <QLocale>

QValidator::State UpperCaseValidator::validate(QString& input, int& pos) const
{
    input = QLocale().toUpper(input);
    // Case mapping can change the text's length, so the cursor is capped at its end.
    pos = int(qMin<qsizetype>(pos, input.size()));
    return Acceptable;
}

void UpperCaseValidator::install(QLineEdit* edit) { edit->setValidator(new UpperCaseValidator(edit)); }
