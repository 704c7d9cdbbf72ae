#pragma once

#include "data/LocalItem.h"

#include <QDate>

class ConclusionStatements;

// The trace of goods leaving through the pre-sale: per item a MovEstoque header of type "S"
// and its MovEstoqueItens row, which refers to the header by the number the database gave
// that header.
class StockMovementRecorder {
public:
    explicit StockMovementRecorder(ConclusionStatements& statements);

    // `qtdeAtual` is the product's stock as read for this item (after this conclusion's
    // deduction). Gives the header's CodMovimento.
    int record(const LocalItem& item, int numeroVenda, const QVariant& qtdeAtual, const QDate& today);

    static const QString& observacao();

private:
    ConclusionStatements& m_statements;
};
