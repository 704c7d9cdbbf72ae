/*
 * Drives CadClientesRecorder against a real demo back office and reads the tables back to see what
 * each save did. A test fills a CadClientesEntry as the screen would, queues answers for the
 * questions it expects, calls one of the three save methods, and then checks the outcome, the
 * messages recorded by the fixture's user interface and the stored rows. The first tab creates or
 * updates a client, while the billing and delivery tabs need one that already exists. Rows stay in
 * the suite's database from one test to the next, so tests that add clients use CPFs of their own.
 */
#include "StationFixture.h"

#include "clients/CadClientesRecorder.h"
#include "data/Dataset.h"

namespace {

// Fixed, and different from the 10/03/2025 that person() types, so a stored date shows whether it
// was typed or filled in by the recorder.
const QDate Today(2025, 3, 14);

class CadClientesRecorderTest : public StationTest {
protected:
    // A demo back office for the suite (tests add their own clients), an empty PDV.
    static void SetUpTestSuite() { makeDatabases(pdvSchema(), true); }

    void SetUp() override
    {
        StationTest::SetUp();
        // Built after the base SetUp, which provides the station and user interface in f. The
        // replaced clock makes the default registration date predictable.
        recorder = std::make_unique<CadClientesRecorder>(*f->station, f->ui);
        recorder->setToday([] { return Today; });
    }

    // A complete first tab for a person.
    static CadClientesEntry person(
        const QString& cpf, const QString& nome = QStringLiteral("CLIENTE DE TESTE"))
    {
        CadClientesEntry e;
        e.status = QStringLiteral("ATIVO");
        e.dataCadastro = QStringLiteral("10/03/2025");
        e.nome = nome;
        e.fantasia = QStringLiteral("FANTASIA");
        e.cpf = cpf;
        // What an empty masked field holds: blanks and separators. The recorder has to take it as
        // "no document", or this person would be saved under a blank CNPJ.
        e.cnpj = QStringLiteral("  .   .   /    -  ");
        e.inscEstadual = QStringLiteral("ISENTO");
        e.indInscEstadual = QStringLiteral("9-NÃO CONTRIBUINTE");
        e.inscSuframa = QStringLiteral("SUF1");
        e.inscMunicipal = QStringLiteral("MUN1");
        // Each field has a value of its own where possible, so a value landing in the wrong column
        // is noticed.
        CadClientesAddress& a = e.tabs[CadClientesEntry::NotaFiscal];
        a.uf = QStringLiteral("SP");
        a.cep = QStringLiteral("13010-050");
        a.endereco = QStringLiteral("RUA BARÃO DE JAGUARA");
        a.numero = QStringLiteral("100");
        a.complemento = QStringLiteral("SALA 2");
        a.bairro = QStringLiteral("CENTRO");
        a.cidade = QStringLiteral("CAMPINAS");
        a.codMunicipio = QStringLiteral("3509502");
        a.ddd1 = QStringLiteral("19");
        a.fone1 = QStringLiteral("32321000");
        a.ramal1 = QStringLiteral("1");
        a.ddd2 = QStringLiteral("19");
        a.fone2 = QStringLiteral("32322000");
        a.ramal2 = QStringLiteral("2");
        a.dddFax = QStringLiteral("19");
        a.fax = QStringLiteral("32323000");
        a.ramalFax = QStringLiteral("3");
        return e;
    }

    // The identity block names the client by one document; the other is left empty.
    static CadClientesEntry byDocument(const QString& cpf, const QString& cnpj)
    {
        // Empty arguments become the empty masks a screen would deliver. All address tabs stay
        // blank, so a test fills only the tab it saves.
        CadClientesEntry e;
        e.cpf = cpf.isEmpty() ? QStringLiteral("   .   .   -  ") : cpf;
        e.cnpj = cnpj.isEmpty() ? QStringLiteral("  .   .   /    -  ") : cnpj;
        return e;
    }

    FbResult rows(const QString& sql, const SqlParams& params = {}) { return db->admin().query(sql, params); }
    // Matches the document as stored, with its separators: the bare digits would find nothing.
    int clientsWith(const QString& document)
    {
        return bo().count(
            QStringLiteral("SELECT COUNT(*) FROM CadClientes WHERE CPF_CNPJ = :Par0"), { document });
    }

    std::unique_ptr<CadClientesRecorder> recorder;
};

TEST_F(CadClientesRecorderTest, NewPersonGetsItsRowAndStatusAndDateRowsUnderTheCodeTheDatabaseGave)
{
    // Another station registering at the same moment moves the generator on: only the
    // code of the row itself is right for the status and date rows.
    db->admin().executeOnce(QStringLiteral(
        "CREATE TRIGGER trg_test_other_station FOR CadClientes ACTIVE AFTER INSERT POSITION 10 AS\n"
        "DECLARE n INTEGER; BEGIN n = GEN_ID(GEN_CADCLIENTES_ID, 1); END"));
    bo().commit();
    const QString cpf = QStringLiteral("246.813.579-28");
    CadClientesEntry e = person(cpf);
    const auto outcome = recorder->gravarNotaFiscal(e);
    // Dropped before the outcome is asserted. A fatal failure first would leave the trigger in the
    // database the other tests share.
    db->admin().executeOnce(QStringLiteral("DROP TRIGGER trg_test_other_station"));
    bo().commit();
    ASSERT_EQ(outcome, CadClientesRecorder::Outcome::Written)
        << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    // Comparing the whole list also shows that no other message came along.
    EXPECT_EQ(f->ui.messages, QStringList { CadClientesRecorder::Success });
    EXPECT_FALSE(f->station->MD->ZQyCadClientes.isOpen());

    const FbResult r = rows(QStringLiteral("SELECT * FROM CadClientes WHERE CPF_CNPJ = :Par0"), { cpf });
    ASSERT_EQ(r.rows.size(), 1u);
    const int code = r.value(0, QStringLiteral("CODCLIENTE")).toInt();
    EXPECT_EQ(code, recorder->lastClientCode());
    EXPECT_GT(code, 13);
    // GEN_ID with a step of 0 reads the generator without moving it. If the row got code 20, the
    // trigger has moved the generator to 21, so a recorder that asked the generator afterwards
    // would use 21 for the status and date rows.
    EXPECT_NE(
        code, bo().scalar(QStringLiteral("SELECT GEN_ID(GEN_CADCLIENTES_ID, 0) FROM rdb$database")).toInt());
    // Values are compared exactly as stored. Fixed-width columns come back padded: "19" fills five
    // places and "32321000" ten. The CEP loses its hyphen, the municipality code becomes a number,
    // and TIPO is F because the client was given by CPF.
    const std::vector<std::pair<const char*, QVariant>> expected = {
        { "NOME", QStringLiteral("CLIENTE DE TESTE") },
        { "FANTASIA", QStringLiteral("FANTASIA") },
        { "TIPO", QStringLiteral("F") },
        { "INSCESTADUAL", QStringLiteral("ISENTO") },
        { "INDINSCESTADUAL", QStringLiteral("9-NÃO CONTRIBUINTE") },
        { "INSCSUFRAMA", QStringLiteral("SUF1") },
        { "INSCMUNICIPAL", QStringLiteral("MUN1") },
        { "UF_NF", QStringLiteral("SP") },
        { "CEP_NF", QStringLiteral("13010050") },
        { "ENDERECO_NF", QStringLiteral("RUA BARÃO DE JAGUARA") },
        { "NUMERO_NF", QStringLiteral("100") },
        { "COMPLEMENTO_NF", QStringLiteral("SALA 2") },
        { "BAIRRO_NF", QStringLiteral("CENTRO") },
        { "CIDADE_NF", QStringLiteral("CAMPINAS") },
        { "CODMUNICIPIO_NF", 3509502 },
        { "DDD1_NF", QStringLiteral("19   ") },
        { "FONE1_NF", QStringLiteral("32321000  ") },
        { "RAMAL1_NF", QStringLiteral("1    ") },
        { "FONE2_NF", QStringLiteral("32322000  ") },
        { "RAMAL2_NF", QStringLiteral("2    ") },
        { "DDDFAX_NF", QStringLiteral("19   ") },
        { "FAX_NF", QStringLiteral("32323000  ") },
        { "RAMALFAX_NF", QStringLiteral("3    ") },
    };
    for (const auto& [column, value] : expected)
        EXPECT_EQ(r.value(0, QString::fromLatin1(column)), value) << column;

    // Status and registration date live in tables of their own, tied to the client by its code;
    // one row in each is expected after a first save.
    const FbResult status
        = rows(QStringLiteral("SELECT Status FROM CadClientesStatus WHERE CodCliente = :Par0"), { code });
    ASSERT_EQ(status.rows.size(), 1u);
    EXPECT_EQ(status.rows[0][0].toString().trimmed(), QStringLiteral("ATIVO"));
    const FbResult date
        = rows(QStringLiteral("SELECT DtCadastro FROM CadClientesDtCad WHERE CodCliente = :Par0"), { code });
    ASSERT_EQ(date.rows.size(), 1u);
    // The typed 10/03/2025 is read day first, giving 10 March, and is not replaced by today's 14
    // March.
    EXPECT_EQ(date.rows[0][0].toDate(), QDate(2025, 3, 10));
}

TEST_F(CadClientesRecorderTest, SameDocumentAgainUpdatesTheClientInsteadOfAddingOne)
{
    const QString cpf = QStringLiteral("987.654.321-00");
    CadClientesEntry first = person(cpf);
    ASSERT_EQ(recorder->gravarNotaFiscal(first), CadClientesRecorder::Outcome::Written);
    const int code = recorder->lastClientCode();
    // The key of the date row is kept to tell "left alone" from "deleted and inserted again",
    // which a count of rows would not show.
    const QVariant dateRow
        = bo().scalar(QStringLiteral("SELECT IDPK FROM CadClientesDtCad WHERE CodCliente = :Par0"), { code });

    // Same date: nothing is written to the date table. New status and name.
    CadClientesEntry second = person(cpf, QStringLiteral("NOME CORRIGIDO"));
    second.status = QStringLiteral("INATIVO");
    // tabs[0] is the first tab, the one person() fills. The dots are dropped before the code is
    // stored: 3.550.308 becomes 3550308.
    second.tabs[0].codMunicipio = QStringLiteral("3.550.308");
    f->ui.confirmAnswers.push_back(true); // the name differs: the salesperson confirms the correction
    ASSERT_EQ(recorder->gravarNotaFiscal(second), CadClientesRecorder::Outcome::Written);
    EXPECT_EQ(recorder->lastClientCode(), code);
    EXPECT_EQ(clientsWith(cpf), 1);
    EXPECT_EQ(bo().scalar(QStringLiteral("SELECT Nome FROM CadClientes WHERE CodCliente = :Par0"), { code })
                  .toString(),
        QStringLiteral("NOME CORRIGIDO"));
    EXPECT_EQ(bo().scalar(QStringLiteral("SELECT CodMunicipio_NF FROM CadClientes WHERE CodCliente = :Par0"),
                  { code }),
        3550308);
    // A changed status replaces the old one; it does not add a second row as a history would.
    EXPECT_EQ(bo().count(QStringLiteral("SELECT COUNT(*) FROM CadClientesStatus WHERE CodCliente = :Par0"),
                  { code }),
        1);
    EXPECT_EQ(
        bo().scalar(QStringLiteral("SELECT Status FROM CadClientesStatus WHERE CodCliente = :Par0"), { code })
            .toString()
            .trimmed(),
        QStringLiteral("INATIVO"));
    EXPECT_EQ(
        bo().scalar(QStringLiteral("SELECT IDPK FROM CadClientesDtCad WHERE CodCliente = :Par0"), { code }),
        dateRow);

    // Status emptied: left as it was. Date emptied: today, and the field shows it.
    CadClientesEntry third = person(cpf);
    third.status.clear();
    third.dataCadastro = QStringLiteral("  /  /    ");
    // person() brings back the name CLIENTE DE TESTE while NOME CORRIGIDO is stored, so this save
    // asks about the name again and needs an answer.
    f->ui.confirmAnswers.push_back(true);
    ASSERT_EQ(recorder->gravarNotaFiscal(third), CadClientesRecorder::Outcome::Written);
    // The entry is passed by reference and the recorder writes the default date into it, which is
    // how the screen's field gets to show it.
    EXPECT_EQ(third.dataCadastro, QStringLiteral("14/03/2025"));
    EXPECT_EQ(
        bo().scalar(QStringLiteral("SELECT Status FROM CadClientesStatus WHERE CodCliente = :Par0"), { code })
            .toString()
            .trimmed(),
        QStringLiteral("INATIVO"));
    // Unlike the second save, this one changes the date, and there is still a single row for the
    // client.
    EXPECT_EQ(bo().count(
                  QStringLiteral("SELECT COUNT(*) FROM CadClientesDtCad WHERE CodCliente = :Par0"), { code }),
        1);
    EXPECT_EQ(bo().scalar(QStringLiteral("SELECT DtCadastro FROM CadClientesDtCad WHERE CodCliente = :Par0"),
                      { code })
                  .toDate(),
        Today);
}

TEST_F(CadClientesRecorderTest, DocumentOfAClientWithAnotherNameAsksBeforeTheUpdate)
{
    const QString cpf = QStringLiteral("111.444.777-35");
    CadClientesEntry first = person(cpf, QStringLiteral("MARIA DA SILVA"));
    ASSERT_EQ(recorder->gravarNotaFiscal(first), CadClientesRecorder::Outcome::Written);
    const int code = recorder->lastClientCode();
    struct Case {
        const char* nome;
        bool asked;
        bool answer;
        CadClientesRecorder::Outcome outcome;
        const char* stored;
    };
    using O = CadClientesRecorder::Outcome;
    // The order matters, as each case starts from the name the one before left. The refused first
    // case keeps MARIA DA SILVA; the second differs only in letter case and a trailing blank, so
    // it is saved without a question; the third is then compared with "maria da silva " and has to
    // ask.
    const Case cases[] = {
        { "JOSÉ PEREIRA", true, false, O::Cancelled, "MARIA DA SILVA" }, // a mistyped CPF
        { "maria da silva ", false, false, O::Written, "maria da silva " }, // the same name
        { "MARIA DA SILVA SOUZA", true, true, O::Written, "MARIA DA SILVA SOUZA" }, // a confirmed change
    };
    for (const Case& c : cases) {
        f->ui.confirmations.clear();
        f->ui.messages.clear();
        // Read before the save, because the question must quote the name stored until then and not
        // the one just typed.
        const QString before
            = bo().scalar(QStringLiteral("SELECT Nome FROM CadClientes WHERE CodCliente = :Par0"), { code })
                  .toString();
        // An answer is queued only where a question is expected; one left unused would still be
        // waiting in the next case.
        if (c.asked)
            f->ui.confirmAnswers.push_back(c.answer);
        CadClientesEntry e = person(cpf, QString::fromUtf8(c.nome));
        EXPECT_EQ(recorder->gravarNotaFiscal(e), c.outcome) << c.nome;
        // The full list is compared, so an unexpected question fails the case as much as a missing
        // one.
        EXPECT_EQ(f->ui.confirmations,
            c.asked ? QStringList { CadClientesRecorder::otherClientQuestion(cpf, before.trimmed(), code) }
                    : QStringList())
            << c.nome;
        EXPECT_EQ(
            bo().scalar(QStringLiteral("SELECT Nome FROM CadClientes WHERE CodCliente = :Par0"), { code })
                .toString()
                .trimmed(),
            QString::fromUtf8(c.stored).trimmed())
            << c.nome;
        // Whatever the answer, the document still belongs to one client: refusing the update must
        // not lead to a new row.
        EXPECT_EQ(clientsWith(cpf), 1) << c.nome;
        EXPECT_EQ(f->ui.messages.contains(CadClientesRecorder::Success), c.outcome == O::Written) << c.nome;
    }
    // The loop builds its expected question with the same function and would accept any wording;
    // this spells the text out once.
    EXPECT_EQ(CadClientesRecorder::otherClientQuestion(cpf, QStringLiteral("MARIA DA SILVA"), 12),
        QStringLiteral(
            "O CPF/CNPJ 111.444.777-35 já está cadastrado para o cliente MARIA DA SILVA (código 12). "
            "Deseja gravar os dados digitados sobre esse cliente?"));
}

TEST_F(CadClientesRecorderTest, DocumentDecidesTheKindAndAbroadKeepsNoDocument)
{
    struct Case {
        const char* name;
        QString cpf;
        QString cnpj;
        QString uf;
        QVariant storedDocument;
        QString tipo;
        // 1 when the second save finds the client by its document, 2 when there is no stored
        // document to find it by.
        int rowsAfterTwoWrites;
    };
    const QString emptyCpf = QStringLiteral("   .   .   -  ");
    const QString emptyCnpj = QStringLiteral("  .   .   /    -  ");
    const std::vector<Case> cases = {
        { "CNPJ", emptyCpf, QStringLiteral("24.681.357/0001-40"), QStringLiteral("SP"),
            QStringLiteral("24.681.357/0001-40"), QStringLiteral("J"), 1 },
        // Both filled (typed one after the other): the CNPJ wins, and is what is looked up.
        { "CNPJ over CPF", QStringLiteral("111.111.111-11"), QStringLiteral("00.000.000/0000-00"),
            QStringLiteral("SP"), QStringLiteral("00.000.000/0000-00"), QStringLiteral("J"), 1 },
        { "alphanumeric CNPJ", emptyCpf, QStringLiteral("12.ABC.345/01DE-35"), QStringLiteral("MG"),
            QStringLiteral("12.ABC.345/01DE-35"), QStringLiteral("J"), 1 },
        // Abroad: no document is stored, so the next write cannot find the client again.
        { "abroad", QStringLiteral("222.222.222-22"), emptyCnpj, QStringLiteral("EX"), QVariant(),
            QStringLiteral("J"), 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name for each case, because the client abroad can only be looked up by name. It is the
        // same in both saves, so an update raises no question and no answer has to be queued.
        const QString nome = QStringLiteral("TIPO %1").arg(QString::fromLatin1(c.name).toUpper());
        CadClientesEntry e = person(c.cpf, nome);
        e.cnpj = c.cnpj;
        e.tabs[0].uf = c.uf;
        ASSERT_EQ(recorder->gravarNotaFiscal(e), CadClientesRecorder::Outcome::Written);
        CadClientesEntry again = e;
        ASSERT_EQ(recorder->gravarNotaFiscal(again), CadClientesRecorder::Outcome::Written);
        const FbResult r
            = rows(QStringLiteral("SELECT CPF_CNPJ, Tipo FROM CadClientes WHERE Nome = :Par0"), { nome });
        ASSERT_EQ(int(r.rows.size()), c.rowsAfterTwoWrites);
        // For the client abroad the expected value is an empty QVariant, meaning NULL: the CPF
        // that was typed must not reach the column. Its kind is J in spite of that CPF.
        EXPECT_EQ(r.rows[0][0], c.storedDocument);
        EXPECT_EQ(r.rows[0][1].toString(), c.tipo);
    }
}

TEST_F(CadClientesRecorderTest, FirstTabRefusesWithoutNameDocumentOrMunicipalityCode)
{
    struct Case {
        const char* name;
        std::function<void(CadClientesEntry&)> change;
        QString message;
    };
    const std::vector<Case> cases = {
        { "no name", [](CadClientesEntry& e) { e.nome.clear(); }, CadClientesRecorder::NomeRequired },
        { "no document", [](CadClientesEntry& e) { e.cpf = QStringLiteral("   .   .   -  "); },
            CadClientesRecorder::DocumentRequired },
        // The street is filled; the municipality code alone makes the address incomplete.
        { "no municipality code", [](CadClientesEntry& e) { e.tabs[0].codMunicipio.clear(); },
            CadClientesRecorder::AddressRequired },
    };
    // One CPF serves all the cases, since none of them may store a row. If one did, the count of 0
    // below would fail.
    const QString cpf = QStringLiteral("333.333.333-33");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->ui.messages.clear();
        // Starts from an entry that would be accepted and spoils one field, so the message can
        // only be due to that field.
        CadClientesEntry e = person(cpf);
        c.change(e);
        // A save can write to the entry it is given, so a copy is taken to show that a refused one
        // leaves the date as it was.
        const CadClientesEntry before = e;
        EXPECT_EQ(recorder->gravarNotaFiscal(e), CadClientesRecorder::Outcome::Refused);
        EXPECT_EQ(f->ui.messages, QStringList { c.message });
        EXPECT_EQ(clientsWith(cpf), 0);
        EXPECT_EQ(e.dataCadastro, before.dataCadastro);
    }
}

TEST_F(CadClientesRecorderTest, DatabaseErrorsShowTheDatabasesTextAndStopAtTheFailingRow)
{
    // clientRowWritten says how far the save got. The client row is written before the date row,
    // and a failure in the second does not take back the first.
    struct Case {
        const char* name;
        QString cpf;
        std::function<void(CadClientesEntry&)> change;
        const char* errorContains;
        bool clientRowWritten;
    };
    // The first two cases fail on the client row itself, the last two on the date row. 31/02/2025
    // appears in the error as 31.02.2025, so the recorder had already turned its slashes into
    // dots, while the incomplete 12/05/202 is reported as it was typed, trailing blank included.
    const std::vector<Case> cases = {
        { "text longer than its column", QStringLiteral("444.444.444-44"),
            [](CadClientesEntry& e) { e.inscSuframa = QStringLiteral("12345678901234567890"); }, "truncation",
            false },
        { "municipality code not a number", QStringLiteral("555.555.555-55"),
            [](CadClientesEntry& e) { e.tabs[0].codMunicipio = QStringLiteral("ABC"); }, "conversion error",
            false },
        // The client row is already stored when the date row fails.
        { "impossible date", QStringLiteral("666.666.666-66"),
            [](CadClientesEntry& e) { e.dataCadastro = QStringLiteral("31/02/2025"); }, "31.02.2025", true },
        { "partly typed date", QStringLiteral("777.777.777-77"),
            [](CadClientesEntry& e) { e.dataCadastro = QStringLiteral("12/05/202 "); }, "12/05/202 ", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f->ui.messages.clear();
        f->ui.errors.clear();
        // A CPF for each case, because the date cases leave a client behind that a shared CPF
        // would find again.
        CadClientesEntry e = person(c.cpf);
        c.change(e);
        EXPECT_EQ(recorder->gravarNotaFiscal(e), CadClientesRecorder::Outcome::Failed);
        // Fatal, since first() on an empty list is not allowed.
        ASSERT_EQ(f->ui.errors.size(), 1);
        EXPECT_TRUE(f->ui.errors.first().contains(QString::fromLatin1(c.errorContains)))
            << qPrintable(f->ui.errors.first());
        // A failed save must not show the success message, even where the client row was stored.
        EXPECT_TRUE(f->ui.messages.isEmpty());
        EXPECT_EQ(clientsWith(c.cpf), c.clientRowWritten ? 1 : 0);
        // lastClientCode() is already set when the date row fails, so it can be used to show that
        // this client has no date row.
        if (c.clientRowWritten) {
            EXPECT_EQ(
                bo().count(QStringLiteral("SELECT COUNT(*) FROM CadClientesDtCad WHERE CodCliente = :Par0"),
                    { recorder->lastClientCode() }),
                0);
        }
    }
}

TEST_F(CadClientesRecorderTest, BillingTabWritesItsTableForTheClientOfTheIdentityBlock)
{
    // No document, or one nobody has: no client.
    for (const CadClientesEntry& e :
        { byDocument({}, {}), byDocument(QStringLiteral("888.888.888-88"), {}) }) {
        f->ui.messages.clear();
        // The street is filled in so that the address cannot be the reason for stopping: only the
        // missing client is left.
        CadClientesEntry withStreet = e;
        withStreet.tabs[CadClientesEntry::Cobranca].endereco = QStringLiteral("RUA X");
        EXPECT_EQ(recorder->gravarCobranca(withStreet), CadClientesRecorder::Outcome::NoClient);
        EXPECT_EQ(f->ui.messages, QStringList { CadClientesRecorder::ClientRequired });
    }
    f->ui.messages.clear();
    // The reverse case: this CNPJ belongs to a client, and the empty address is what gets the save
    // refused.
    EXPECT_EQ(recorder->gravarCobranca(byDocument({}, QStringLiteral("11.222.333/0001-81"))),
        CadClientesRecorder::Outcome::Refused);
    EXPECT_EQ(f->ui.messages, QStringList { CadClientesRecorder::AddressRequired });

    // Client 7 has a billing address already: it is replaced, not doubled.
    f->ui.messages.clear();
    // The identity block only finds the client here; its name stays empty, which the first tab
    // would have refused.
    CadClientesEntry e = byDocument({}, QStringLiteral("11.222.333/0001-81"));
    CadClientesAddress& a = e.tabs[CadClientesEntry::Cobranca];
    a.uf = QStringLiteral("SP");
    a.cep = QStringLiteral("01310-100");
    a.endereco = QStringLiteral("AVENIDA PAULISTA");
    a.numero = QStringLiteral("900");
    a.bairro = QStringLiteral("BELA VISTA");
    a.cidade = QStringLiteral("SÃO PAULO");
    a.fone1 = QStringLiteral("31450000");
    ASSERT_EQ(recorder->gravarCobranca(e), CadClientesRecorder::Outcome::Written)
        << qPrintable(f->ui.errors.join(QLatin1Char('|')));
    EXPECT_EQ(f->ui.messages, QStringList { CadClientesRecorder::Success });
    const FbResult r
        = rows(QStringLiteral("SELECT CEP, Endereco, Numero, Fone1, Complemento FROM CadClientesCob "
                              "WHERE CodCliente = 7"));
    // One row with the new values means the old address was replaced.
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toString(), QStringLiteral("01310100"));
    EXPECT_EQ(r.rows[0][1].toString().trimmed(), QStringLiteral("AVENIDA PAULISTA"));
    EXPECT_EQ(r.rows[0][2].toString().trimmed(), QStringLiteral("900"));
    EXPECT_EQ(r.rows[0][3].toString().trimmed(), QStringLiteral("31450000"));
    // The complement was left blank in the entry, and blank is what must be stored: nothing of the
    // previous address may remain.
    EXPECT_EQ(r.rows[0][4].toString().trimmed(), QString());

    // A client without one gets a new row.
    CadClientesEntry other = byDocument(QStringLiteral("529.982.247-25"), {});
    // The street alone is enough for this tab. The first tab also asks for the municipality code.
    other.tabs[CadClientesEntry::Cobranca].endereco = QStringLiteral("RUA DA COBRANÇA");
    ASSERT_EQ(recorder->gravarCobranca(other), CadClientesRecorder::Outcome::Written);
    EXPECT_EQ(bo().scalar(QStringLiteral("SELECT Endereco FROM CadClientesCob WHERE CodCliente = 1"))
                  .toString()
                  .trimmed(),
        QStringLiteral("RUA DA COBRANÇA"));
}

TEST_F(CadClientesRecorderTest, DeliveryTabWritesItsTableForTheClientOfTheIdentityBlock)
{
    f->ui.messages.clear();
    // Neither a client nor an address is given, and the answer is about the client: that check
    // comes first.
    EXPECT_EQ(recorder->gravarEntrega(byDocument({}, {})), CadClientesRecorder::Outcome::NoClient);
    EXPECT_EQ(f->ui.messages, QStringList { CadClientesRecorder::ClientRequired });

    struct Case {
        const char* name;
        QString cpf;
        QString cnpj;
        QString stored;
    };
    // The three cases save to the same client one after the other, so each replaces the last: the
    // receiver's CNPJ must take the place of the CPF stored just before it.
    const std::vector<Case> cases = {
        { "no receiver document", QStringLiteral("   .   .   -  "), QStringLiteral("  .   .   /    -  "),
            QString() },
        { "receiver CPF", QStringLiteral("153.509.460-56"), QStringLiteral("  .   .   /    -  "),
            QStringLiteral("153.509.460-56") },
        { "receiver CNPJ", QStringLiteral("   .   .   -  "), QStringLiteral("27.483.956/0001-48"),
            QStringLiteral("27.483.956/0001-48") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadClientesEntry e = byDocument(QStringLiteral("276.836.120-81"), {}); // client 3
        // The delivery address carries a receiver with a name and documents of its own, separate
        // from the identity block that selects the client.
        CadClientesAddress& a = e.tabs[CadClientesEntry::Entrega];
        a.nome = QStringLiteral("RECEBEDOR");
        a.cpf = c.cpf;
        a.cnpj = c.cnpj;
        a.inscEstadual = QStringLiteral("110.042.490.114");
        a.uf = QStringLiteral("SP");
        a.cep = QStringLiteral("09715-030");
        a.endereco = QStringLiteral("RUA DA ENTREGA");
        a.codMunicipio = QStringLiteral("3548708");
        ASSERT_EQ(recorder->gravarEntrega(e), CadClientesRecorder::Outcome::Written)
            << qPrintable(f->ui.errors.join(QLatin1Char('|')));
        const FbResult r = rows(QStringLiteral("SELECT CPF_CNPJ, InscEstadual, Nome, CEP, CodMunicipio "
                                               "FROM CadClientesEnt WHERE CodCliente = 3"));
        // Still one row after each save, so a second delivery address is never added for the
        // client.
        ASSERT_EQ(r.rows.size(), 1u);
        EXPECT_EQ(r.rows[0][0].toString().trimmed(), c.stored);
        EXPECT_EQ(r.rows[0][1].toString().trimmed(), QStringLiteral("110042490114"));
        EXPECT_EQ(r.rows[0][2].toString().trimmed(), QStringLiteral("RECEBEDOR"));
        EXPECT_EQ(r.rows[0][3].toString(), QStringLiteral("09715030"));
        EXPECT_EQ(r.rows[0][4], 3548708);
    }
}

}
