/*
 * Gives a line edit the input mask of its layout and reads its content back at fixed positions,
 * which the filled-in check relies on.
 */
#include "clients/ui/MaskEdit.h"

#include "clients/MaskedText.h"

namespace {

QString inputMaskFor(MaskEdit::Layout layout)
{
    switch (layout) {
    case MaskEdit::Layout::Cpf:
        return QStringLiteral("000.000.000-00;_");
    case MaskEdit::Layout::Cnpj:
        // ">" upper-cases what follows; "n" is a letter or digit, "0" a digit, none required.
        return QStringLiteral(">nn.nnn.nnn/nnnn-00;_");
    case MaskEdit::Layout::Date:
        return QStringLiteral("00/00/0000;_");
    }
    return {};
}

}

MaskEdit::MaskEdit(Layout layout, QWidget* parent)
    : QLineEdit(parent)
    , m_layout(layout)
{
    setInputMask(inputMaskFor(layout));
}

QString MaskEdit::maskedText() const
{
    // displayText() keeps unfilled positions, which text() drops, so 12 in a CPF reads "12 .   .
    // -  ".
    QString t = displayText();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    return t;
}

bool MaskEdit::holdsDigit() const { return MaskedText::holdsDigit(maskedText()); }
