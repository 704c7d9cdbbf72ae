#pragma once

#include "data/LocalItem.h"

#include <QDate>
#include <QStringList>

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
    // The first 54 characters of the item's description (the header's column).
    static QString descricao(const LocalItem& item);
    static QString unnumberedText();
    // The header insert, the item row's existence read and its insert.
    static QStringList headerLines();
    static QStringList existingLines();
    static QStringList itemLines();

private:
    ConclusionStatements& m_statements;
};
