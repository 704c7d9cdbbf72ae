/*
 * Rewrites the field's text in place and accepts whatever results, even empty.
 */
#include "clients/ui/UpperCaseValidator.h"

QValidator::State UpperCaseValidator::validate(QString& input, int& pos) const
{
    Q_UNUSED(pos);
    input = input.toUpper();
    return Acceptable;
}
