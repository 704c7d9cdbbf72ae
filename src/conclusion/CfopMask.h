#pragma once

#include <QString>

// The CFOP typed in "Trocar CFOP", after the edit mask "0.000;0".
namespace CfopMask {

// The mask applied to the text: a point after the first character; a text of fewer than
// four characters padded with blanks to five; a longer one keeps all its characters.
QString format(const QString& text);

// The CFOP to write for an answer, or an empty text when the answer is not one. Only four
// digits make a CFOP: an answer that the mask would pad with blanks or that holds letters
// writes nothing, like one of the wrong length.
QString fromAnswer(const QString& answer);

}
