#pragma once

#include <QString>

// Typed text the back office cannot hold: its code page (1254) has no emoji, no CJK and
// few symbols, and the database would keep "?" in their place without a word. Such text
// is refused with a message that shows the characters, before anything is stored.
namespace StorableText {

// The message refusing the text typed into the field captioned `caption`, or an empty
// text when the back office can store all of it.
QString refusal(const QString& caption, const QString& text);

}
