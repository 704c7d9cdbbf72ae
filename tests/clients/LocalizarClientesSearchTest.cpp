#include "LoopbackProxy.h"
#include "StationFixture.h"

#include "clients/LocalizarClientesModel.h"
#include "clients/LocalizarClientesSearch.h"
#include "data/Dataset.h"

#include <QLocale>
#include <QTest>

namespace {

class LocalizarClientesSearchTest : public StationTest {
protected:
    // A demo back office for the suite (tests add their own clients), an empty PDV.
    static void SetUpTestSuite() { makeDatabases(pdvSchema(), true); }

    // Waits until the latest search is in the list (or an error box came), then gives the
    // codes of the listed clients.
    QList<int> codes(LocalizarClientesSearch& search)
    {
        const qsizetype errors = f->ui.errors.size();
        (void)QTest::qWaitFor(
            [&] {
                return search.list().shownGeneration() == search.query().latest()
                    || f->ui.errors.size() > errors;
            },
            10000);
        QList<int> out;
        for (int r = 0; r < search.list().rowCount(); ++r)
            out << search.list().value(r, QStringLiteral("CODCLIENTE")).toInt();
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
        f->ui.errors.clear();
        LocalizarClientesSearch search(*f->station, f->ui);
        const QString text = QString::fromUtf8(c.text);
        // Whatever the last search left must not survive a failed one.
        search.searchByName(QStringLiteral("SIL"));
        search.searchByName(text);
        EXPECT_EQ(codes(search), c.found);
        if (c.error) {
            ASSERT_EQ(f->ui.errors.size(), 1);
            EXPECT_EQ(f->ui.errors.first(), LocalizarClientesSearch::invalidCodeMessage(text));
            EXPECT_FALSE(search.list().isOpen());
        } else {
            EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
            EXPECT_TRUE(search.list().isOpen());
        }
    }
}

// The server takes a LIKE parameter at its column's length: Nome holds 54 characters,
// Fantasia 40. Long names are cut to what the column can match, never an error box.
TEST_F(LocalizarClientesSearchTest, LongNamesAreCutToWhatTheColumnCanMatch)
{
    const QString full = QStringLiteral("DISTRIBUIDORA DE MATERIAIS DE CONSTRUCAO NOME LONGO LT");
    ASSERT_EQ(full.size(), 54);
    db->admin().execute(
        QStringLiteral("INSERT INTO CadClientes (Nome, Fantasia, Tipo) VALUES (:Par0, :Par1, 'J')"),
        { full, QStringLiteral("FANTASIA COM QUARENTA LETRAS EXATAMENTE!") });
    bo().commit();
    const int code
        = bo().scalar(QStringLiteral("SELECT CodCliente FROM CadClientes WHERE Nome = :Par0"), { full })
              .toInt();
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
        f->ui.errors.clear();
        LocalizarClientesSearch search(*f->station, f->ui);
        search.searchByName(c.text);
        EXPECT_EQ(codes(search), c.found);
        EXPECT_TRUE(f->ui.errors.isEmpty()) << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    }
    EXPECT_EQ(
        LocalizarClientesSearch::likePattern(QStringLiteral("%"), QString(60, u'A'), QStringLiteral("%"), 40),
        QStringLiteral("%") + QString(38, u'A') + QStringLiteral("%"));
}

TEST_F(LocalizarClientesSearchTest, AnEmptyNameSearchesNothing)
{
    LocalizarClientesSearch search(*f->station, f->ui);
    search.searchByName(QStringLiteral("SIL"));
    search.searchByName(QString());
    EXPECT_EQ(codes(search), QList<int> { 4 });
}

TEST_F(LocalizarClientesSearchTest, CnpjIsFoundOnlyWhenTypedInFullWithItsSeparators)
{
    db->admin().execute(
        QStringLiteral("INSERT INTO CadClientes (Nome, CPF_CNPJ, Tipo) VALUES (:Par0, :Par1, 'J')"),
        { QStringLiteral("ALFANUMÉRICA TESTE LTDA"), QStringLiteral("12.ABC.345/01DE-35") });
    const int alnum = bo().count(
        QStringLiteral("SELECT CodCliente FROM CadClientes WHERE CPF_CNPJ = '12.ABC.345/01DE-35'"));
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
        LocalizarClientesSearch search(*f->station, f->ui);
        search.searchByCnpj(QString::fromUtf8(c.text));
        EXPECT_EQ(codes(search), c.found);
    }
    EXPECT_TRUE(f->ui.errors.isEmpty());

    // An empty field searches nothing: the list stays as it was.
    LocalizarClientesSearch search(*f->station, f->ui);
    search.closeList();
    search.searchByCnpj(QStringLiteral("  .   .   /    -  "));
    EXPECT_EQ(search.query().latest(), 0u);
    EXPECT_FALSE(search.list().isOpen());
    EXPECT_FALSE(f->station->MD->ZQyCadClientes.isOpen());
    db->admin().execute(QStringLiteral("DELETE FROM CadClientes WHERE CodCliente = :Par0"), { alnum });
}

// The rows come from the search's own connection; "OK" opens the shared client query on the
// chosen client, which the conclusion then reads as its current row.
TEST_F(LocalizarClientesSearchTest, ChoosingPositionsTheSharedQueryOnTheRow)
{
    LocalizarClientesSearch search(*f->station, f->ui);
    using Choice = LocalizarClientesSearch::Choice;
    search.closeList();
    EXPECT_EQ(search.choose(0), Choice::Nothing);
    EXPECT_TRUE(f->station->session.ClientChoice.isEmpty());

    search.searchByName(QStringLiteral("125"));
    EXPECT_EQ(codes(search), QList<int>());
    EXPECT_TRUE(search.list().isOpen());
    EXPECT_EQ(search.choose(0), Choice::Nothing); // open but empty
    EXPECT_TRUE(f->station->session.ClientChoice.isEmpty());

    search.searchByName(QStringLiteral("AN"));
    ASSERT_EQ(codes(search).size(), 2);
    const int second = search.list().value(1, QStringLiteral("CODCLIENTE")).toInt();
    EXPECT_EQ(search.choose(1), Choice::Chosen);
    EXPECT_EQ(f->station->session.ClientChoice, QStringLiteral("S"));
    Dataset& q = f->station->MD->ZQyCadClientes;
    ASSERT_TRUE(q.isOpen());
    EXPECT_EQ(q.asInteger(QStringLiteral("CODCLIENTE")), second);
    EXPECT_EQ(q.asString(QStringLiteral("NOME")), search.list().value(1, QStringLiteral("NOME")).toString());
    // Every column of the client, as the conclusion and the registration expect.
    EXPECT_GE(q.result().indexOf(QStringLiteral("CIDADE_NF")), 0);

    // The next text's search still running: the list shown is the last text's, and nothing
    // is chosen from it; once its result is in, "OK" takes that.
    f->station->session.ClientChoice.clear();
    search.searchByName(QStringLiteral("MARIA"));
    EXPECT_EQ(search.choose(1), Choice::Searching);
    EXPECT_TRUE(f->station->session.ClientChoice.isEmpty());
    EXPECT_EQ(q.asInteger(QStringLiteral("CODCLIENTE")), second);
    const QList<int> maria = codes(search);
    ASSERT_FALSE(maria.isEmpty());
    EXPECT_EQ(search.choose(0), Choice::Chosen);
    EXPECT_EQ(q.asInteger(QStringLiteral("CODCLIENTE")),
        search.list().value(0, QStringLiteral("CODCLIENTE")).toInt());

    // A client deleted at another station since the list was read is not chosen, and the
    // salesperson is told.
    f->station->session.ClientChoice.clear();
    f->ui.messages.clear();
    db->admin().execute(QStringLiteral("INSERT INTO CadClientes (Nome, Tipo) VALUES ('ANULADO', 'F')"));
    bo().commit();
    search.searchByName(QStringLiteral("ANUL"));
    ASSERT_EQ(codes(search).size(), 1);
    db->admin().execute(QStringLiteral("DELETE FROM CadClientes WHERE Nome = 'ANULADO'"));
    bo().commit();
    const int deleted = search.list().value(0, QStringLiteral("CODCLIENTE")).toInt();
    EXPECT_EQ(search.choose(0), Choice::Deleted);
    EXPECT_EQ(f->ui.messages,
        QStringList { LocalizarClientesSearch::deletedText(deleted, QStringLiteral("ANULADO")) });
    EXPECT_TRUE(f->station->session.ClientChoice.isEmpty());

    search.chooseRegister();
    EXPECT_EQ(f->station->session.ClientChoice, QStringLiteral("N"));
}

TEST_F(LocalizarClientesSearchTest, ADatabaseErrorIsShownAndTheListStaysEmpty)
{
    LocalizarClientesSearch search(*f->station, f->ui);
    // Longer than the CPF_CNPJ column: the database refuses the parameter.
    search.searchByCnpj(QString(30, QLatin1Char('1')));
    EXPECT_EQ(codes(search), QList<int>());
    ASSERT_EQ(f->ui.errors.size(), 1);
    EXPECT_FALSE(f->ui.errors.first().isEmpty());
    EXPECT_FALSE(search.list().isOpen());
    EXPECT_FALSE(f->station->MD->ZQyCadClientes.isOpen());
}

// A link to the back office lost while the client search is in use: the search says so in
// Portuguese with the database's text, and the next search once the link is back finds the
// clients again.
TEST(LocalizarClientesLinkTest, ALostLinkIsNamedAndTheNextSearchConnectsAgain)
{
    LoopbackProxy proxy;
    StationFixture s = StationFixture::onSharedDatabases();
    s.startThrough(proxy.port());
    ASSERT_TRUE(s.ui.errors.isEmpty()) << qPrintable(s.ui.errors.join(QLatin1Char('|')));
    LocalizarClientesSearch search(*s.station, s.ui);
    const auto listed = [&] {
        return waitUntil([&] { return search.list().shownGeneration() == search.query().latest(); });
    };
    search.searchByName(QStringLiteral("1"));
    ASSERT_TRUE(listed());
    ASSERT_EQ(search.list().rowCount(), 1);
    ASSERT_TRUE(s.ui.errors.isEmpty());

    proxy.cutAfterClientBytes(proxy.clientBytes());
    const QString cannotConnect = LocalizarClientesSearch::connectionFailedText(QString());
    search.searchByName(QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return s.ui.errors.size() == 1; }));
    EXPECT_TRUE(s.ui.errors.first().startsWith(cannotConnect)) << qPrintable(s.ui.errors.first());
    EXPECT_FALSE(s.ui.errors.first().mid(cannotConnect.size()).trimmed().isEmpty()) << "the database's text";

    proxy.allowLinks();
    search.searchByName(QStringLiteral("2"));
    ASSERT_TRUE(listed());
    EXPECT_EQ(search.list().rowCount(), 1);
    EXPECT_EQ(search.list().value(0, QStringLiteral("CODCLIENTE")).toInt(), 2);
    EXPECT_EQ(s.ui.errors.size(), 1) << qPrintable(s.ui.errors.join(QLatin1Char('|')));
}

}
