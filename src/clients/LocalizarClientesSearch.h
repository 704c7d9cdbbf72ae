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

    // A client code as typed: optional sign and decimal digits within 32 bits.
    static std::optional<int> clientCode(const QString& text);
    static QString invalidCodeMessage(const QString& text);

private:
    void run(const QString& line, const QVariant& par0);

    Station& m_station;
    Interaction& m_ui;
};
