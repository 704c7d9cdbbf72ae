#pragma once

#include "data/LocalItem.h"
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

// The stock check and deduction of a conclusion, inside the transaction the caller holds.
// Each item of a product marked Baixar "S" lowers the stock with one statement that only
// does so while enough remains, so two stations selling the last units at once cannot both
// get them; an update conflict with the other station is answered by running the statement
// again, which then sees the stock the other station left. A product marked for deduction
// without a CadProdutos row lacks stock whatever the quantity. A row another station or the
// back office holds past the lock time-out ends the pass with the message naming the product.
class StockPass {
public:
    StockPass(ConclusionStatements& statements, Interaction& ui);

    // The first item lacking stock, or nothing when every item was deducted. The caller
    // rolls the transaction back on a lack (and on any error thrown from here).
    std::optional<LocalItem> run(const std::vector<LocalItem>& items);

    // The pass of a conclusion that replaces a document holding `held` deducted: the list
    // is checked and deducted only for what it holds beyond that document (first to last,
    // each item taking first what is still held for its product), and what the list no
    // longer holds goes back to stock. `deducts` false (a quote): the list deducts
    // nothing, so everything held goes back. A lack is found before anything is written.
    std::optional<LocalItem> replacing(
        const std::vector<LocalItem>& items, bool deducts, const std::vector<HeldStock>& held);

    // "Não existe quantidade suficiente em estoque para o produto " ...
    static QString lackingText(const LocalItem& item);
    // "O produto 60001 do grupo CONSTRUCAO": what a lock time-out on its stock names.
    static QString productInUse(const LocalItem& item);

    // The complement read and the conditional deduction, as sent for one item.
    static QStringList markLines();
    static QStringList deductionLines();
    static SqlParams deductionParams(const LocalItem& item);
    static QStringList returnLines();

private:
    std::optional<LocalItem> runBatched(const std::vector<LocalItem>& items);
    bool marked(const LocalItem& item);
    bool deduct(const LocalItem& item);

    ConclusionStatements& m_statements;
    Interaction& m_ui;
};
