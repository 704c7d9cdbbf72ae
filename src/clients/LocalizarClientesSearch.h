#pragma once

#include <QString>
#include <optional>

class Dataset;
class Interaction;
class Station;

// The searches behind the client search screen, on the shared client query
// MD.ZQyCadClientes, which stays open after the screen has gone: the conclusion reads
// the chosen client from its current row.
class LocalizarClientesSearch {
public:
    LocalizarClientesSearch(Station& station, Interaction& ui);

    Dataset& clients() const;

    // The screen opens on an empty list.
    void closeList();

    // By name (prefix), then trade name (anywhere), or by code when the text has no
    // letter. Nothing for an empty text. A text without letters that is not a whole
    // number shows invalidCodeMessage() and leaves the list empty.
    void searchByName(const QString& text);
    // By the whole document text with its separators; nothing while no position is filled.
    void searchByCnpj(const QString& maskedText);

    // "OK": with a non-empty open list, row becomes the query's current row and the
    // answer is "S". False (and nothing changed) otherwise.
    bool choose(int row);
    // "Cadastrar": the answer is "N".
    void chooseRegister();

    // The LIKE pattern of a typed text for a column of `columnLength` characters. The server
    // takes the parameter at the column's length and fails with "string right truncation"
    // on a longer one; a stored value holds no more than the column does, so the text is
    // cut to what fits beside the wildcards.
    static QString likePattern(
        const QString& before, const QString& text, const QString& after, int columnLength);
    static constexpr int kNomeLength = 54; // CadClientes.Nome VARCHAR(54)
    static constexpr int kFantasiaLength = 40; // CadClientes.Fantasia VARCHAR(40)

    // A client code as typed: optional sign and decimal digits within 32 bits.
    static std::optional<int> clientCode(const QString& text);
    static QString invalidCodeMessage(const QString& text);

private:
    void run(const QString& line, const QVariant& par0);

    Station& m_station;
    Interaction& m_ui;
};
