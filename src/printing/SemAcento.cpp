#include "printing/SemAcento.h"

#include <string_view>

namespace {

struct Plain {
    const char16_t* accented;
    char16_t plain;
};

// Listed letter by letter rather than by Unicode decomposition, so that only these
// characters change and "º"/"ª" (which do not decompose) are covered.
constexpr Plain kTable[] = {
    { u"áàâãäå", u'a' },
    { u"ÁÀÂÃÄÅ", u'A' },
    { u"éèêë", u'e' },
    { u"ÉÈÊË", u'E' },
    { u"íìîï", u'i' },
    { u"ÍÌÎÏ", u'I' },
    { u"óòôõö", u'o' },
    { u"ÓÒÔÕÖ", u'O' },
    { u"úùûü", u'u' },
    { u"ÚÙÛÜ", u'U' },
    { u"ç", u'c' },
    { u"Ç", u'C' },
    { u"ñ", u'n' },
    { u"Ñ", u'N' },
    { u"º", u'o' },
    { u"ª", u'a' },
};

} // namespace

QString SemAcento(const QString& text)
{
    QString result = text;
    for (QChar& c : result) {
        if (c.unicode() < 0x80)
            continue;
        for (const Plain& entry : kTable) {
            if (std::u16string_view(entry.accented).find(c.unicode()) != std::u16string_view::npos) {
                c = QChar(entry.plain);
                break;
            }
        }
    }
    return result;
}
