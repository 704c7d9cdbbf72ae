#include "ClientsStationFixture.h"

#include "clients/LocalizarClientesSearch.h"
#include "data/Dataset.h"

#include <QLocale>

namespace {

class LocalizarClientesSearchTest : public ClientsStationFixture {
protected:
    QList<int> codes()
    {
        QList<int> out;
        Dataset& q = station->MD->ZQyCadClientes;
        if (!q.isOpen())
            return out;
        for (q.first(); !q.eof(); q.next())
            out << q.asInteger(QStringLiteral("CODCLIENTE"));
        q.first();
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(LocalizarClientesSearchTest, NameFieldSearchesByNameThenTradeNameOrByCode)
{
    struct Case {
        const char* text;
        QList<int> found;
        bool error;
    };
    const std::vector<Case> cases = {
        { "SIL", { 4 }, false }, // SILVANA begins with SIL; SÍLVIO does not
        { "BRAS", { 12 }, false }, // no name begins with it: the trade name BRASIL CORES PINTURAS
        { "JORGE", { 8 }, false }, // inside a trade name only
        { "ELÉTRICA", { 8 }, false }, // a name prefix with an accent
        { "AN", { 3, 6 }, false },
        { "3M", {}, false }, // a letter: searched as a name, not as a code
        { "7", { 7 }, false },
        { "125", {}, false },
        { "-1", {}, false },
        { "2147483647", {}, false },
        { "12 5", {}, true },
        { "12 ", {}, true },
        { "1.5", {}, true },
        { "1-2", {}, true },
        { "2147483648", {}, true },
        { "+", {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.errors.clear();
        LocalizarClientesSearch search(*station, ui);
        const QString text = QString::fromUtf8(c.text);
        // Whatever the last search left must not survive a failed one.
        search.searchByName(QStringLiteral("SIL"));
        search.searchByName(text);
        EXPECT_EQ(codes(), c.found);
        if (c.error) {
            ASSERT_EQ(ui.errors.size(), 1);
            EXPECT_EQ(ui.errors.first(), LocalizarClientesSearch::invalidCodeMessage(text));
            EXPECT_FALSE(station->MD->ZQyCadClientes.isOpen());
        } else {
            EXPECT_TRUE(ui.errors.isEmpty()) << qPrintable(ui.errors.join(QLatin1Char('|')));
            EXPECT_TRUE(station->MD->ZQyCadClientes.isOpen());
        }
    }
}

// The server takes a LIKE parameter at its column's length: Nome holds 54 characters,
// Fantasia 40. Long names are cut to what the column can match, never an error box.
TEST_F(LocalizarClientesSearchTest, LongNamesAreCutToWhatTheColumnCanMatch)
{
    const QString full = QStringLiteral("DISTRIBUIDORA DE MATERIAIS DE CONSTRUCAO NOME LONGO LT");
    ASSERT_EQ(full.size(), 54);
    backOffice->admin().execute(
        QStringLiteral("INSERT INTO CadClientes (Nome, Fantasia, Tipo) VALUES (:Par0, :Par1, 'J')"),
        { full, QStringLiteral("FANTASIA COM QUARENTA LETRAS EXATAMENTE!") });
    commitAdmin();
    const int code
        = scalar(QStringLiteral("SELECT CodCliente FROM CadClientes WHERE Nome = :Par0"), { full }).toInt();
    struct Case {
        QString text;
        QList<int> found;
    };
    const std::vector<Case> cases = {
        { QString(39, u'Q'), {} }, // the trade-name fallback's pattern would be 41 long
        { QString(54, u'Q'), {} },
        { QString(60, u'Q'), {} },
        { full, { code } },
        { full + QStringLiteral(" LTDA"), { code } }, // registered cut to the column
        { QStringLiteral("FANTASIA COM QUARENTA LETRAS EXATAMENTE!"), { code } },
        { QStringLiteral("COM QUARENTA LETRAS EXATAMENTE! E MAIS ALGUMAS"), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ui.errors.clear();
        LocalizarClientesSearch search(*station, ui);
        search.searchByName(c.text);
        EXPECT_TRUE(ui.errors.isEmpty()) << qPrintable(ui.errors.join(QLatin1Char('|')));
        EXPECT_EQ(codes(), c.found);
    }
    EXPECT_EQ(
        LocalizarClientesSearch::likePattern(QStringLiteral("%"), QString(60, u'A'), QStringLiteral("%"), 40),
        QStringLiteral("%") + QString(38, u'A') + QStringLiteral("%"));
}

TEST_F(LocalizarClientesSearchTest, AnEmptyNameSearchesNothing)
{
    LocalizarClientesSearch search(*station, ui);
    search.searchByName(QStringLiteral("SIL"));
    search.searchByName(QString());
    EXPECT_EQ(codes(), QList<int> { 4 });
}

TEST_F(LocalizarClientesSearchTest, CnpjIsFoundOnlyWhenTypedInFullWithItsSeparators)
{
    backOffice->admin().execute(
        QStringLiteral("INSERT INTO CadClientes (Nome, CPF_CNPJ, Tipo) VALUES (:Par0, :Par1, 'J')"),
        { QStringLiteral("ALFANUMÉRICA TESTE LTDA"), QStringLiteral("12.ABC.345/01DE-35") });
    const int alnum
        = count(QStringLiteral("SELECT CodCliente FROM CadClientes WHERE CPF_CNPJ = '12.ABC.345/01DE-35'"));
    struct Case {
        const char* text;
        QList<int> found;
    };
    const std::vector<Case> cases = {
        { "11.222.333/0001-81", { 7 } }, { "11.222.333/0001-8 ", {} }, { "11.222.333/    -  ", {} },
        { "12.ABC.345/01DE-35", { alnum } },
        { "52.998.224/725 -  ", {} }, // a CPF's digits in the CNPJ layout find nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LocalizarClientesSearch search(*station, ui);
        search.searchByCnpj(QString::fromUtf8(c.text));
        EXPECT_EQ(codes(), c.found);
    }
    EXPECT_TRUE(ui.errors.isEmpty());

    // An empty field searches nothing: the list stays as it was.
    LocalizarClientesSearch search(*station, ui);
    search.closeList();
    search.searchByCnpj(QStringLiteral("  .   .   /    -  "));
    EXPECT_FALSE(station->MD->ZQyCadClientes.isOpen());
    backOffice->admin().execute(
        QStringLiteral("DELETE FROM CadClientes WHERE CodCliente = :Par0"), { alnum });
}

TEST_F(LocalizarClientesSearchTest, ChoosingPositionsTheSharedQueryOnTheRow)
{
    LocalizarClientesSearch search(*station, ui);
    search.closeList();
    EXPECT_FALSE(search.choose(0));
    EXPECT_TRUE(station->session.ClientChoice.isEmpty());

    search.searchByName(QStringLiteral("125"));
    EXPECT_FALSE(search.choose(0)); // open but empty
    EXPECT_TRUE(station->session.ClientChoice.isEmpty());

    search.searchByName(QStringLiteral("AN"));
    Dataset& q = station->MD->ZQyCadClientes;
    ASSERT_EQ(q.recordCount(), 2);
    q.setRecNo(1);
    const int second = q.asInteger(QStringLiteral("CODCLIENTE"));
    q.first();
    EXPECT_TRUE(search.choose(1));
    EXPECT_EQ(station->session.ClientChoice, QStringLiteral("S"));
    EXPECT_EQ(q.asInteger(QStringLiteral("CODCLIENTE")), second);

    search.chooseRegister();
    EXPECT_EQ(station->session.ClientChoice, QStringLiteral("N"));
}

TEST_F(LocalizarClientesSearchTest, ADatabaseErrorIsShownAndTheListStaysEmpty)
{
    LocalizarClientesSearch search(*station, ui);
    // Longer than the CPF_CNPJ column: the database refuses the parameter.
    search.searchByCnpj(QString(30, QLatin1Char('1')));
    ASSERT_EQ(ui.errors.size(), 1);
    EXPECT_FALSE(ui.errors.first().isEmpty());
    EXPECT_FALSE(station->MD->ZQyCadClientes.isOpen());
}

}
