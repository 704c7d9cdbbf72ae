#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

class FbConnection;

// What a sequence of operations on the back office should have left there, kept by the
// test that ran them: the sales it saw recorded, which of them are still live, what they
// hold, and the stock the products had before the first operation.
//
// A sale is what one conclusion recorded: its pre-sale and, except for "CF", the document
// that carries it (a voucher carries every sale added to it). It stays live until a redo
// takes it back or a concluded rescue replaces its document; it is then dead and holds
// nothing, even while its pre-sale row stays.
struct SaleLedger {
    struct Sale {
        int preSale = 0;
        QString code; // TipoOP: "OR", "VL", "PD", "NF" or "CF"
        int document = 0; // 0: none ("CF")
        bool live = true;
        // The quantity of each product ("GROUP/PRODUCT") its records hold.
        QMap<QString, double> items;
        // > 0: the pre-sale whose sale this one records a second time (the list had
        // already been recorded as that one).
        int recordedAgainOf = 0;
    };

    // QtdeAtual before the first operation, of each product deducted on sale it follows.
    QMap<QString, double> startStock;
    std::vector<Sale> sales;
    // Pre-sales and documents numbered from these on were recorded by the operations.
    int firstPreSale = 0;
    int firstDocument = 0;

    static QString product(const QString& group, const QString& code)
    {
        return group + QLatin1Char('/') + code;
    }
    Sale* saleOf(int preSale);
};

// What is wrong in the back office after `step`, read with plain statements on `c` (not
// through any station), each fault naming the product, pre-sale or document and the step:
//  1. every followed product's QtdeAtual is its starting stock less what the live sales
//     other than quotes hold of it;
//  2. every live document the operations recorded belongs to a live sale (none is left
//     beside its replacement), only a voucher to several, and every live sale's document
//     and pre-sale are there;
//  3. a live document holds exactly what its live sales hold, product by product, as does
//     a live sale's pre-sale; VendasItensComp lines up with VendasItens by NumeroLanc and
//     product, and a voucher's marks (VendasItensPreVendasVale) with its lines;
//  4. no sale was recorded a second time.
QStringList backOfficeFaults(FbConnection& c, const SaleLedger& ledger, const QString& step);
