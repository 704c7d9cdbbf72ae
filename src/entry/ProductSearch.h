#pragma once

#include "data/BackgroundQuery.h"

#include <QStringList>
#include <memory>

class FbClient;
class ProductCodeIndex;

// The price table's product searches, run in the background on a connection of their own
// with the back office's parameters (see BackgroundQuery: a new search supersedes and
// cancels the running one; rows come in pages).
//
// A search by code paints first what the station's product code index points to: the same
// statement with the keys of the code's rows, and of any row added since the index was
// read, added to its condition, so the back office reads those rows by their primary key
// instead of the whole table (see ProductCodeIndex). A search by description paints first
// in the same way the rows of its first page as the index's copy of the descriptions names
// them: the back office then sorts those few rows instead of every row that matches. The
// field's own statement runs right after on the same keystroke and its answer is what the
// grid ends with: a product whose code or description the back office changed since the
// index was read is there at once.
class ProductSearch : public BackgroundQuery {
    Q_OBJECT
public:
    enum Field { ByGroup, ByCode, ByDescription };

    ProductSearch(std::shared_ptr<FbClient> client, FbConnectParams params, QObject* parent = nullptr,
        std::shared_ptr<ProductCodeIndex> codes = {});

    // What a search says when its connection could not be opened or lost its link; `why` is
    // the database's text. The next search connects again.
    static QString connectionFailedText(const QString& why);

    // The statement of a field and its Par0 for a typed text.
    static QStringList statement(Field field);
    static SqlParams parameters(Field field, const QString& text);

    // The quick statement for a typed code or description: with an index read, the field's
    // statement with the keys the index names (the code's rows, or the first page of the
    // description's; none when it knows no such row) and any row added after the index was
    // read added to its condition (keyed); otherwise, and for a group, the field's
    // statement itself.
    struct Request {
        QStringList lines;
        SqlParams params;
        bool keyed = false;
    };
    static Request request(Field field, const QString& text, const ProductCodeIndex* codes);
    // A code with more rows than this runs the field's statement alone.
    static constexpr int kMaxKeys = 64;
    static_assert(kMaxKeys >= kFirstPage, "a description's first page fits in the keyed statement");

    // The statements of a search: the keyed first paint when there is one, then the field's.
    static std::vector<Step> plan(Field field, const QString& text, const ProductCodeIndex* codes);

    // Starts a search; gives its number.
    quint64 search(Field field, const QString& text);

private:
    std::shared_ptr<ProductCodeIndex> m_codes;
};
