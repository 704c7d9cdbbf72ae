/*
 * Runs the document commands adminCpf, adminCnpj and adminIe in the test process, with
 * string-backed streams for their output and error text. A table of argument lists covers three
 * results: 0 with "valido", 1 with "invalido", and 2 with a usage text on the error stream alone.
 * A second test looks at the line adminIe prints after "invalido", which gives the reason.
 */
#include "clients/AdminDocuments.h"

#include <gtest/gtest.h>

namespace {

using Command = int (*)(const QStringList&, QTextStream&, QTextStream&);

struct Case {
    Command command;
    QStringList args;
    // 1 is a document that was read and rejected; 2 is a wrong number of words, such as an IE
    // without its state or number.
    int status;
    QString firstLine; // empty for a usage error
    const char* why;
};

} // namespace

TEST(AdminDocuments, PrintsTheAnswerAndReturnsItsStatus)
{
    const Case cases[] = {
        { adminCpf, { "246.813.579-28" }, 0, "valido", "CPF with its separators" },
        { adminCpf, { "24681357928" }, 0, "valido", "bare CPF" },
        { adminCpf, { "24681357929" }, 1, "invalido", "wrong CPF" },
        { adminCpf, { "2468" }, 1, "invalido", "short CPF" },
        { adminCpf, {}, 2, "", "no number" },
        { adminCpf, { "246", "813" }, 2, "", "two words" },
        { adminCnpj, { "24.681.357/0001-40" }, 0, "valido", "numeric CNPJ" },
        { adminCnpj, { "12.ABC.345/01DE-35" }, 0, "valido", "alphanumeric CNPJ" },
        { adminCnpj, { "12.ABC.345/01DE-36" }, 1, "invalido", "wrong alphanumeric CNPJ" },
        { adminCnpj, {}, 2, "", "no number" },
        { adminIe, { "MG", "001.427.578.01-75" }, 0, "valido", "IE with separators" },
        { adminIe, { "MG", "0014275780176" }, 1, "invalido", "wrong IE" },
        { adminIe, { "SP", "ISENTO" }, 0, "valido", "exempt" },
        { adminIe, { "ZZ", "123" }, 1, "invalido", "unknown state" },
        { adminIe, { "SP" }, 2, "", "no number" },
        { adminIe, { "SP", "1", "2" }, 2, "", "three words" },
    };
    for (const Case& c : cases) {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        EXPECT_EQ(c.command(c.args, out, err), c.status) << c.why;
        // QTextStream buffers its text, so the strings may still be empty until both streams are
        // flushed.
        out.flush();
        err.flush();
        if (c.firstLine.isEmpty()) {
            EXPECT_TRUE(outText.isEmpty()) << c.why;
            EXPECT_TRUE(errText.startsWith(u"uso: orvalinte-admin ")) << c.why;
        } else {
            // Only the first line counts here, since an invalid answer can carry its reason on the
            // next.
            EXPECT_EQ(outText.section(u'\n', 0, 0), c.firstLine) << c.why;
            EXPECT_TRUE(errText.isEmpty()) << c.why;
        }
    }
}

TEST(AdminDocuments, IeGivesTheReasonOfAnInvalidAnswer)
{
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    // Seven digits, one short of the eight of a Rio de Janeiro IE, so the reason must speak of the
    // length.
    EXPECT_EQ(adminIe({ "RJ", "1234567" }, out, err), 1);
    out.flush();
    const QStringList lines = outText.split(u'\n', Qt::SkipEmptyParts);
    // Fatal, because lines[1] is read below and would be out of range in a shorter answer.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], u"invalido");
    EXPECT_TRUE(lines[1].contains(u"tamanho")) << lines[1].toStdString();
}
