#pragma once

#include "conclusion/ConclusionStatements.h"
#include "data/LocalItem.h"

#include <QDateTime>
#include <vector>

class ConclusionStatements;
class Interaction;

// Stores the pre-sale: the PreVendas header, one PreVendasItens row per item numbered 1, 2,
// 3 ..., and the client link PreVendasCli. The header's number is the one the database gave
// the row just inserted, so items and link always point at their own header.
class PreSaleRecorder {
public:
    PreSaleRecorder(ConclusionStatements& statements, Interaction& ui);

    struct Header {
        int NumeroVenda = 0;
        QVariant DataEmissao;
    };

    Header record(const QString& tipoOp, const QString& vendedor, double totalGeral, const QDateTime& now,
        const std::vector<LocalItem>& items);

    // Updates the link of the pre-sale when one exists, else inserts it.
    void recordClientLink(int numeroVenda, const QVariant& codCliente, const QDateTime& now);

    // The item insert, and the block that runs it for many items.
    static QStringList itemLines();
    static RowBlock itemBlock();

private:
    ConclusionStatements& m_statements;
    Interaction& m_ui;
};
