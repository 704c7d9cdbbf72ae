#pragma once

#include "conclusion/ClientRow.h"
#include "conclusion/ConclusionStatements.h"
#include "data/LocalItem.h"

#include <QDateTime>
#include <optional>
#include <vector>

class ConclusionStatements;
class Interaction;

// Stores the back-office sale document of a conclusion: a new quote ("OR"), order ("PD")
// or invoice pre-sale ("NF"), or the client's open voucher ("VL"), created or added to;
// per item its VendasItens and VendasItensComp rows, the voucher mark, and the stock
// movement records. Every row carries the number the database gave (or holds for) the
// header written here.
class SaleDocumentRecorder {
public:
    SaleDocumentRecorder(ConclusionStatements& statements, Interaction& ui);

    struct Result {
        int NumeroVenda = 0;
        QVariant NumeroCli;
        QVariant DataEmissao;
        int lastMovement = 0;
        int movements = 0;
    };

    // CadEmpresas' default company, as the header records it (empty when it has no row).
    static QVariant defaultCompany(ConclusionStatements& statements);
    // The company the headers get, read once by the caller; without it, each header reads it.
    void setDefaultCompany(const QVariant& company) { m_company = company; }

    Result record(const QString& code, const ClientRow& client, double totalGeral, const QDateTime& now,
        int preSaleNumber, const std::vector<LocalItem>& items);

    // The block that records many items of a document at once.
    static RowBlock itemBlock();

    // "O documento nº 500": what a lock time-out on a document's rows names.
    static QString documentInUse(int numeroVenda);

private:
    struct Header {
        int NumeroVenda = 0;
        QVariant NumeroCli;
        QVariant DataEmissao;
    };
    Header newDocument(const QString& code, const ClientRow& client, double totalGeral, const QDate& today);
    Header voucher(const ClientRow& client, double totalGeral, const QDate& today);
    bool deductedOnSale(const LocalItem& item);
    void voucherItemComp(int numeroVenda, int lanc, const LocalItem& item, const QString& baixar);
    void recordItemsBatched(const QString& code, int numeroVenda, const QDateTime& emissao,
        const QDate& today, const std::vector<LocalItem>& items, Result& result);

    ConclusionStatements& m_statements;
    Interaction& m_ui;
    std::optional<QVariant> m_company;
};
