/*
 * Writes one tab of the client registration to the database. The first tab finds or creates the
 * client row and then its status and date rows; the billing and delivery tabs need a client that
 * is already there and write one row tied to its code. All three look the client up by the
 * identity block's document through the same shared query. Columns and values are gathered in a
 * Row, whose order also numbers the SQL parameters. Database errors end in failed(), completed
 * writes in finish().
 */
#include "clients/CadClientesRecorder.h"

#include "clients/Comum.h"
#include "clients/MaskedText.h"
#include "data/DatabaseError.h"
#include "data/Log.h"
#include "station/Interaction.h"
#include "station/Station.h"

#include <QRegularExpression>

namespace {

QString joined(const QStringList& parts) { return parts.join(QStringLiteral(", ")); }

// Placeholders are numbered in column order, so the values must be bound in that same order: the
// columns Nome and Tipo give "(Nome, Tipo)" and "VALUES (:Par0, :Par1)". A non-empty returning
// adds a third line that hands a column of the new row back.
QStringList insertLines(const QString& table, const QStringList& columns, const QString& returning = {})
{
    QStringList params;
    for (int i = 0; i < columns.size(); ++i)
        params << QStringLiteral(":Par%1").arg(i);
    QStringList lines { QStringLiteral("INSERT INTO %1 (%2)").arg(table, joined(columns)),
        QStringLiteral("VALUES (%1)").arg(joined(params)) };
    if (!returning.isEmpty())
        lines << QStringLiteral("RETURNING %1").arg(returning);
    return lines;
}

// The key takes the number after the last column: with two columns the SET part uses :Par0 and
// :Par1 and the WHERE uses :Par2. The caller therefore has to append the key behind the row's
// values, as write() does.
QStringList updateLines(const QString& table, const QStringList& columns)
{
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i)
        sets << QStringLiteral("%1 = :Par%2").arg(columns[i]).arg(i);
    return { QStringLiteral("UPDATE %1 SET %2").arg(table, joined(sets)),
        QStringLiteral("WHERE IDPK = :Par%1").arg(columns.size()) };
}

// The municipality columns are integers: the stripped text goes to the database, which
// converts it (and refuses a text that is not a number); nothing typed stores no value.
QVariant number(const QString& text)
{
    const QString stripped = StripPunctuation(text);
    return stripped.isEmpty() ? QVariant() : QVariant(stripped);
}

// Turns a null string into an empty one, so an unfilled field is passed on as empty text and not
// as a null value.
QString text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// The document a person's block holds: the CNPJ when it holds a digit, else the CPF when it
// does; null when neither does.
QString heldDocument(const QString& cpf, const QString& cnpj)
{
    if (MaskedText::holdsDigit(cnpj))
        return cnpj;
    if (MaskedText::holdsDigit(cpf))
        return cpf;
    return {};
}

// The address and phone columns of a tab; the invoice address's columns end in "_NF",
// and the billing address has no municipality code.
void setAddress(
    CadClientesRecorder::Row& row, const CadClientesAddress& a, const QString& suffix, bool withMunicipio)
{
    // The suffix is glued to each column name: "UF" with "_NF" becomes "UF_NF", and with an empty
    // suffix stays "UF".
    auto set
        = [&](const char* column, const QVariant& value) { row.set(QLatin1String(column) + suffix, value); };
    set("UF", text(a.uf));
    set("CEP", StripPunctuation(a.cep));
    set("Endereco", text(a.endereco));
    set("Numero", text(a.numero));
    set("Complemento", text(a.complemento));
    set("Bairro", text(a.bairro));
    set("Cidade", text(a.cidade));
    // Without the flag the column is left out of the row altogether, so the statement never names
    // it.
    if (withMunicipio)
        set("CodMunicipio", number(a.codMunicipio));
    set("DDD1", text(a.ddd1));
    set("Fone1", text(a.fone1));
    set("Ramal1", text(a.ramal1));
    set("DDD2", text(a.ddd2));
    set("Fone2", text(a.fone2));
    set("Ramal2", text(a.ramal2));
    set("DDDFax", text(a.dddFax));
    set("Fax", text(a.fax));
    set("RamalFax", text(a.ramalFax));
}

}

CadClientesRecorder::CadClientesRecorder(Station& station, Interaction& ui)
    : m_station(station)
    , m_ui(ui)
{
}

CadClientesRecorder::Outcome CadClientesRecorder::gravar(CadClientesEntry::Tab tab, CadClientesEntry& entry)
{
    switch (tab) {
    case CadClientesEntry::NotaFiscal:
        return gravarNotaFiscal(entry);
    case CadClientesEntry::Cobranca:
        return gravarCobranca(entry);
    case CadClientesEntry::Entrega:
        return gravarEntrega(entry);
    }
    return Outcome::Refused;
}

void CadClientesRecorder::lookupClient(const CadClientesEntry& entry)
{
    // Neither document typed: NULL, which finds no client.
    const QString held = heldDocument(entry.cpf, entry.cnpj);
    // The document is searched with its separators, as typed, which is also the form
    // gravarNotaFiscal() stores in CPF_CNPJ. Stripping it on one side only would stop the lookup
    // from finding the client.
    const QVariant document = held.isNull() ? QVariant() : QVariant(held);
    m_station.MD->ZQyCadClientes.openWith(
        { QStringLiteral("SELECT * FROM CadClientes WHERE (CPF_CNPJ) = :Par0") }, { document });
}

int CadClientesRecorder::foundClientCode() const
{
    return m_station.MD->ZQyCadClientes.asInteger(QStringLiteral("CODCLIENTE"));
}

// A null key means that there is no row yet and one is inserted. Otherwise the key goes last in
// the parameter list, where updateLines() expects it.
void CadClientesRecorder::write(Dataset& dataset, const QString& table, const Row& row, const QVariant& idpk)
{
    if (idpk.isNull())
        dataset.execWith(insertLines(table, row.columns), row.values);
    else
        dataset.execWith(updateLines(table, row.columns), QVariantList(row.values) << idpk);
}

CadClientesRecorder::Outcome CadClientesRecorder::failed(const QString& table, const DatabaseError& error)
{
    // The table name goes to the log only; the user is shown the database's text alone.
    qCWarning(lcClients).noquote() << table << "not written:" << error.message();
    m_ui.error(error.message());
    return Outcome::Failed;
}

CadClientesRecorder::Outcome CadClientesRecorder::finish()
{
    m_station.MD->ZQyCadClientes.close();
    m_ui.message(Success);
    return Outcome::Written;
}

QString CadClientesRecorder::document(const CadClientesEntry& e)
{
    return MaskedText::holdsDigit(e.cnpj) ? e.cnpj : e.cpf;
}

QString CadClientesRecorder::otherClientQuestion(const QString& document, const QString& nome, int code)
{
    return QStringLiteral("O CPF/CNPJ %1 já está cadastrado para o cliente %2 (código %3). Deseja gravar os "
                          "dados digitados sobre esse cliente?")
        .arg(document, nome)
        .arg(code);
}

// The required fields are checked before the database is touched, so a refusal leaves nothing
// written. After that the client row comes first, because the status and date rows need its code.
CadClientesRecorder::Outcome CadClientesRecorder::gravarNotaFiscal(CadClientesEntry& e)
{
    const CadClientesAddress& a = e.tabs[CadClientesEntry::NotaFiscal];
    if (e.nome.isEmpty()) {
        m_ui.message(NomeRequired);
        return Outcome::Refused;
    }
    if (!MaskedText::holdsDigit(e.cpf) && !MaskedText::holdsDigit(e.cnpj)) {
        m_ui.message(DocumentRequired);
        return Outcome::Refused;
    }
    // The municipality code alone stands for the whole address in this check; street, city and the
    // rest may be empty and are written that way.
    if (a.codMunicipio.isEmpty()) {
        m_ui.message(AddressRequired);
        return Outcome::Refused;
    }
    try {
        lookupClient(e);
        Dataset& clients = m_station.MD->ZQyCadClientes;
        const bool found = !clients.isEmpty();
        // The key and the code are taken out now because the same dataset runs the write further
        // down.
        const QVariant idpk = found ? clients.field(QStringLiteral("IDPK")) : QVariant();
        int code = found ? foundClientCode() : 0;
        // A mistyped document must not overwrite another person's record unnoticed.
        if (found) {
            const QString existing = clients.field(QStringLiteral("Nome")).toString().trimmed();
            // Names are compared without regard to case or outer spaces: "maria silva " typed over
            // a stored "MARIA SILVA" asks nothing, while "Maria Souza" does.
            if (existing.compare(e.nome.trimmed(), Qt::CaseInsensitive) != 0
                && !m_ui.confirm(otherClientQuestion(document(e), existing, code))) {
                clients.close();
                return Outcome::Cancelled;
            }
        }

        Row row;
        row.set(QStringLiteral("Nome"), text(e.nome));
        row.set(QStringLiteral("Fantasia"), text(e.fantasia));
        row.set(QStringLiteral("InscSuframa"), text(e.inscSuframa));
        row.set(QStringLiteral("InscMunicipal"), text(e.inscMunicipal));
        row.set(QStringLiteral("InscEstadual"), text(e.inscEstadual));
        row.set(QStringLiteral("IndInscEstadual"), text(e.indInscEstadual));
        if (a.uf != QLatin1String("EX")) {
            // A company (CNPJ) is "J", a person "F"; one of the two holds a digit by now.
            row.set(QStringLiteral("CPF_CNPJ"), heldDocument(e.cpf, e.cnpj));
            row.set(QStringLiteral("Tipo"),
                MaskedText::holdsDigit(e.cnpj) ? QStringLiteral("J") : QStringLiteral("F"));
        } else {
            // A client abroad keeps whatever document it had (none on a new row).
            row.set(QStringLiteral("Tipo"), QStringLiteral("J"));
        }
        // The municipality code was found non-empty above, but number() can still make it null
        // when it consists of punctuation only.
        setAddress(row, a, QStringLiteral("_NF"), true);

        if (found) {
            write(clients, QStringLiteral("CadClientes"), row, idpk);
        } else {
            // The database numbers the new client; the status and date rows must carry
            // the number it gave this very row, not a guess at the generator.
            clients.SQL
                = insertLines(QStringLiteral("CadClientes"), row.columns, QStringLiteral("CodCliente"));
            clients.Params = row.values;
            const QVariantList returned = clients.execReturning();
            // Without a code the status and date rows could not be tied to the client, so this is
            // raised as a database error and takes the same way out as one.
            if (returned.isEmpty() || returned.first().isNull())
                throw DatabaseError(
                    QStringLiteral("O banco de dados não informou o código do novo cliente."));
            code = returned.first().toInt();
        }
        // Set before the status and date rows are written, so it names the client even when one of
        // those fails.
        m_lastClientCode = code;
        qCInfo(lcClients).noquote() << (found ? "client updated: code" : "client registered: code") << code
                                    << "document" << Log::maskDocument(document(e));

        // An empty status writes nothing, and a status stored earlier stays.
        if (!e.status.isEmpty())
            writeStatus(code, e.status);
        // A mask without a single digit counts as left empty. The default is put into the caller's
        // entry, not a copy, so the caller sees the date that was used.
        if (!MaskedText::holdsDigit(e.dataCadastro))
            e.dataCadastro = dateText(today());
        writeDate(code, e.dataCadastro);
    } catch (const DatabaseError& error) {
        return failed(QStringLiteral("CadClientes"), error);
    }
    return finish();
}

void CadClientesRecorder::writeStatus(int code, const QString& status)
{
    writeClientRow(m_station.MD->ZQyCadClientesStatus, QStringLiteral("CadClientesStatus"), code,
        [&](Row& row) { row.set(QStringLiteral("Status"), status); });
}

// Keeps one row for each client: the client's code is looked up in the table, and the IDPK found
// there, or its absence, decides between update and insert.
void CadClientesRecorder::writeClientRow(
    Dataset& q, const QString& table, int code, const std::function<void(Row&)>& fill)
{
    q.openWith({ QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE (CodCliente) = :Par0") },
        { code });
    const QVariant idpk = q.isEmpty() ? QVariant() : q.field(QStringLiteral("IDPK"));
    Row row;
    // Only an insert needs the client's code; an update finds its row by IDPK and leaves the code
    // alone.
    if (idpk.isNull())
        row.set(QStringLiteral("CodCliente"), code);
    fill(row);
    write(q, table, row, idpk);
    q.close();
}

// Turns a complete masked date into the database's form, "31/12/2024" into "31.12.2024". Only the
// digit pattern is checked here, so "31/02/2024" passes and is left for the database to refuse;
// anything incomplete throws before a statement is run.
QVariant CadClientesRecorder::dateValue(const QString& maskedDate)
{
    // Firebird reads day.month.year and refuses an impossible day with its own message,
    // but it also takes a partly typed date ("1 .05.202 " is 1 May 202): such a text
    // never reaches it.
    static const QRegularExpression complete(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d\\d\\d)$"));
    const QRegularExpressionMatch m = complete.match(maskedDate);
    if (!m.hasMatch())
        throw DatabaseError(QStringLiteral("A Data do Cadastro \"%1\" não é uma data completa (dd/mm/aaaa).")
                                .arg(maskedDate));
    return QStringLiteral("%1.%2.%3").arg(m.captured(1), m.captured(2), m.captured(3));
}

// Inserts the date when the client has none and updates it only when it differs. The stored date
// is compared in its dd/MM/yyyy text form, so an unchanged date causes no write. The parameter
// hides the static function of the same name, which is why the call below is qualified.
void CadClientesRecorder::writeDate(int code, const QString& dateText)
{
    Dataset& q = m_station.MD->ZQyCadClientesDtCad;
    q.openWith({ QStringLiteral("SELECT * FROM CadClientesDtCad WHERE (CodCliente) = :Par0") }, { code });
    if (q.isEmpty()) {
        Row row;
        row.set(QStringLiteral("CodCliente"), code);
        row.set(QStringLiteral("DtCadastro"), dateValue(dateText));
        write(q, QStringLiteral("CadClientesDtCad"), row, QVariant());
    } else if (CadClientesRecorder::dateText(q.field(QStringLiteral("DTCADASTRO")).toDate()) != dateText) {
        Row row;
        row.set(QStringLiteral("DtCadastro"), dateValue(dateText));
        write(q, QStringLiteral("CadClientesDtCad"), row, q.field(QStringLiteral("IDPK")));
    }
    q.close();
}

CadClientesRecorder::Outcome CadClientesRecorder::gravarCobranca(const CadClientesEntry& e)
{
    const CadClientesAddress& a = e.tabs[CadClientesEntry::Cobranca];
    // This tab has no municipality code to test, so the street decides whether the address counts
    // as filled.
    if (a.endereco.isEmpty()) {
        m_ui.message(AddressRequired);
        return Outcome::Refused;
    }
    return writeClientTab(e, m_station.MD->ZQyCadClientesCob, QStringLiteral("CadClientesCob"),
        [&](Row& row) { setAddress(row, a, QString(), false); });
}

CadClientesRecorder::Outcome CadClientesRecorder::gravarEntrega(const CadClientesEntry& e)
{
    const CadClientesAddress& a = e.tabs[CadClientesEntry::Entrega];
    // Nothing on the delivery tab is required. The document written here is the receiver's; the
    // client that owns the row is still found through the identity block.
    return writeClientTab(
        e, m_station.MD->ZQyCadClientesEnt, QStringLiteral("CadClientesEnt"), [&](Row& row) {
            row.set(QStringLiteral("CPF_CNPJ"), text(heldDocument(a.cpf, a.cnpj)));
            row.set(QStringLiteral("Nome"), text(a.nome));
            row.set(QStringLiteral("InscEstadual"), StripPunctuation(a.inscEstadual));
            setAddress(row, a, QString(), true);
        });
}

// The shared path of the billing and delivery tabs. They never create a client: when the lookup
// finds none, the user is told and no row is written. The code read from the client row is what
// links the tab's row to it.
CadClientesRecorder::Outcome CadClientesRecorder::writeClientTab(
    const CadClientesEntry& e, Dataset& q, const QString& table, const std::function<void(Row&)>& fill)
{
    try {
        lookupClient(e);
        if (m_station.MD->ZQyCadClientes.isEmpty()) {
            m_ui.message(ClientRequired);
            return Outcome::NoClient;
        }
        const int code = foundClientCode();
        writeClientRow(q, table, code, fill);
        qCInfo(lcClients).noquote() << table << "written for client code" << code;
    } catch (const DatabaseError& error) {
        return failed(table, error);
    }
    return finish();
}
