#pragma once

#include "clients/CadClientesEntry.h"

#include <QDate>
#include <QStringList>
#include <QVariant>
#include <functional>

class DatabaseError;
class Dataset;
class Interaction;
class Station;

// "Gravar" of the client registration: the tab on view decides what is written. On the
// first tab, a CPF/CNPJ already registered for a client of another name asks first, naming
// that client and its code. Each row commits by itself; a database error stops the write at that row (rows
// written before it stay) and shows the database's text.
class CadClientesRecorder {
public:
    enum class Outcome {
        Written, // success message shown; the screen resets
        Refused, // a required field was missing; its message shown
        NoClient, // billing or delivery without a registered client; the first tab goes on view
        Failed, // error shown
        Cancelled, // the document belongs to a client of another name and the update was not confirmed
    };

    CadClientesRecorder(Station& station, Interaction& ui);

    // Where "today" comes from (the registration date of a date left empty).
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }
    QDate today() const { return m_today(); }

    // The tab on view. On the first tab a date field left empty becomes today, in entry.
    Outcome gravar(CadClientesEntry::Tab tab, CadClientesEntry& entry);
    Outcome gravarNotaFiscal(CadClientesEntry& entry);
    Outcome gravarCobranca(const CadClientesEntry& entry);
    Outcome gravarEntrega(const CadClientesEntry& entry);

    // Opens the shared client query on the identity block's document (the CNPJ when
    // both are filled, nothing found when neither is).
    void lookupClient(const CadClientesEntry& entry);

    // The code of the client row the last first-tab write wrote (assigned by the
    // database for a new row); 0 before any.
    int lastClientCode() const { return m_lastClientCode; }

    // The identity block's document as the lookup uses it: the CNPJ when it holds a digit.
    static QString document(const CadClientesEntry& e);
    // "O CPF/CNPJ ... já está cadastrado para o cliente ... (código ...). Deseja gravar ...?"
    static QString otherClientQuestion(const QString& document, const QString& nome, int code);

    static QString dateText(QDate date) { return date.toString(QStringLiteral("dd/MM/yyyy")); }

    static inline const QString NomeRequired
        = QStringLiteral("É necessário preencher o Nome/Razão Social do Cliente!");
    static inline const QString DocumentRequired
        = QStringLiteral("É necessário preencher o CPF ou CNPJ do Cliente!");
    static inline const QString AddressRequired
        = QStringLiteral("É necessário preencher o Endereço completo do Cliente!");
    static inline const QString ClientRequired = QStringLiteral("É necessário cadastrar um cliente!");
    static inline const QString Success = QStringLiteral("Gravação realizada com sucesso!");

    // The columns and values of one row to write.
    struct Row {
        QStringList columns;
        QVariantList values;
        void set(const QString& column, const QVariant& value)
        {
            columns << column;
            values << value;
        }
    };

private:
    // Inserts row into table, or updates the row with key idpk when there is one.
    static void write(Dataset& dataset, const QString& table, const Row& row, const QVariant& idpk);
    Outcome finish();
    // Logs the database's text with the table it stopped at, and shows it.
    Outcome failed(const QString& table, const DatabaseError& error);
    // The billing or delivery row of the client found for the entry: inserted, or updated
    // when the client has one; `fill` sets the tab's columns.
    Outcome writeClientTab(
        const CadClientesEntry& e, Dataset& q, const QString& table, const std::function<void(Row&)>& fill);
    // The row of client code in table (one a client): inserted with the code, or updated
    // when the client has one; `fill` sets the other columns.
    void writeClientRow(Dataset& q, const QString& table, int code, const std::function<void(Row&)>& fill);
    void writeStatus(int code, const QString& status);
    void writeDate(int code, const QString& dateText);
    int foundClientCode() const;
    static QVariant dateValue(const QString& maskedDate);

    Station& m_station;
    Interaction& m_ui;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
    int m_lastClientCode = 0;
};
