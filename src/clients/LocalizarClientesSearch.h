#pragma once

#include "data/BackgroundQuery.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Dataset;
class Interaction;
class LocalizarClientesModel;
class Station;

// The searches behind the client search screen. They run in the background on a
// connection of their own (a keystroke never waits for the search before it, and the next
// key cancels it), and their rows go to list(), first page first. "OK" opens the shared
// client query MD.ZQyCadClientes on the chosen client, so that the conclusion finds it
// as the query's current row after the screen has gone.
class LocalizarClientesSearch {
public:
    LocalizarClientesSearch(Station& station, Interaction& ui);
    ~LocalizarClientesSearch();

    Dataset& clients() const;
    LocalizarClientesModel& list() const { return *m_list; }
    BackgroundQuery& query() const { return *m_query; }

    // The screen opens on an empty list, the shared query closed.
    void closeList();

    // By name (prefix), then trade name (anywhere), or by code when the text has no
    // letter. Nothing for an empty text. A text without letters that is not a whole
    // number shows invalidCodeMessage() and leaves the list empty.
    void searchByName(const QString& text);
    // By the whole document text with its separators; nothing while no position is filled.
    void searchByCnpj(const QString& maskedText);

    // "OK": with a non-empty list, the shared query is opened on the client of `row` and the
    // answer is "S" (Chosen). Nothing changes when the list is empty or closed (Nothing);
    // while the search of the text now typed is still running, the list shown is an
    // earlier text's and nothing is chosen from it (Searching: "OK" acts once the result
    // is in); a client deleted at another station since the list was read is not chosen,
    // and deletedText() says so (Deleted).
    enum class Choice { Chosen, Nothing, Searching, Deleted };
    Choice choose(int row);
    // The list shows the result of the latest search started.
    bool listIsCurrent() const;
    static QString deletedText(int code, const QString& name);
    // "Cadastrar": the answer is "N".
    void chooseRegister();

    // The statements a search sends, in order until one finds a row.
    static std::vector<BackgroundQuery::Step> byName(const QString& text);
    static std::vector<BackgroundQuery::Step> byCode(int code);
    static std::vector<BackgroundQuery::Step> byCnpj(const QString& maskedText);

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
    // What a search says when the back office cannot be reached (the database's text
    // follows); the next search connects again.
    static QString connectionFailedText(const QString& why);

private:
    void start(std::vector<BackgroundQuery::Step> steps);

    Station& m_station;
    Interaction& m_ui;
    std::unique_ptr<BackgroundQuery> m_query;
    std::unique_ptr<LocalizarClientesModel> m_list;
};
