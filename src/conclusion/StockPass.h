#pragma once

#include "data/LocalItem.h"
#include "data/RowBlock.h"
#include "data/SqlParams.h"

#include <QStringList>

#include <optional>
#include <vector>

class ConclusionStatements;
class Interaction;

// Stock a document being replaced holds deducted, for one product: how much, and whether
// the product is deducted on sale now (CadProdutosComp.Baixar "S").
struct HeldStock {
    QString CodGrupo;
    QString CodProduto;
    double quantity = 0;
    bool deductedOnSale = false;
};

// The stock check and deduction of a conclusion, inside the transaction the caller holds, in
// two steps: a read that finds a lack before anything is written (check), and, last before
// the commit, the deduction itself (apply), so the products' rows stay locked only for the
// commit. Each item of a product marked Baixar "S" lowers the stock with one statement that
// only does so while enough remains, so two stations selling the last units at once cannot
// both get them; an update conflict with the other station is answered by running the
// statement again, which then sees the stock the other station left. Products are deducted in the order of
// their codes, the same for every station, so that two stations never wait for each other's rows. A product
// marked for deduction without a CadProdutos row lacks stock whatever the quantity. A row another station or
// the back office holds past the lock time-out ends the pass with the message naming the product.
class StockPass {
public:
    StockPass(ConclusionStatements& statements, Interaction& ui);

    // What the pass deducts (the items, for their marked products) and gives back.
    struct Plan {
        std::vector<LocalItem> deducted;
        std::vector<HeldStock> returned;
    };
    // Every item of the list.
    static Plan selling(const std::vector<LocalItem>& items);
    // A conclusion that replaces a document holding `held` deducted: the list is deducted
    // only for what it holds beyond that document (first to last, each item taking first
    // what is still held for its product), and what the list no longer holds goes back to
    // stock. `deducts` false (a quote): the list deducts nothing, so everything held goes back.
    static Plan replacing(
        const std::vector<LocalItem>& items, bool deducts, const std::vector<HeldStock>& held);

    // The first item whose product has not stock enough for it and the items before it of
    // the same product, or nothing. Reads only.
    std::optional<LocalItem> check(const Plan& plan);
    // Deducts and gives back; the first item that found its stock gone meanwhile, or nothing.
    // The caller rolls the transaction back on a lack (and on any error thrown from here).
    std::optional<LocalItem> apply(const Plan& plan);

    // "Não existe quantidade suficiente em estoque para o produto " ...
    static QString lackingText(const LocalItem& item);
    // "O produto 60001 do grupo CONSTRUCAO": what a lock time-out on its stock names.
    static QString productInUse(const LocalItem& item);

    // The complement read and the conditional deduction, as sent for one item.
    static QStringList markLines();
    static QStringList deductionLines();
    static SqlParams deductionParams(const LocalItem& item);
    static QStringList returnLines();
    static QStringList stockLines();
    // Gives the stock movement rows this transaction wrote for document :Par0 the stock their
    // product has now.
    static QStringList movementStockLines();

private:
    std::optional<LocalItem> deductBatched(const std::vector<LocalItem>& items);
    std::optional<LocalItem> checkBatched(
        const std::vector<LocalItem>& items, const std::vector<double>& needs);
    std::optional<LocalItem> firstLacking(
        const std::vector<LocalItem>& items, const std::vector<SqlParams>& rows, const RowBlock& block);
    bool marked(const LocalItem& item);
    bool deduct(const LocalItem& item);

    ConclusionStatements& m_statements;
    Interaction& m_ui;
};
