#pragma once

#include <QVariant>

// What a conclusion stored, as the back office numbered it: the pre-sale, and for the codes
// with a document the sale document (new or the voucher added to) and the last stock
// movement. The slip and the session numbers are taken from here once it is committed.
struct RecordedOperation {
    int preSaleNumber = 0;
    QVariant preSaleDataEmissao;

    bool hasDocument = false;
    int saleNumber = 0;
    QVariant vendasNumeroCli;
    QVariant vendasDataEmissao;

    int movementNumber = 0; // the last MovEstoque header written; 0 when none
    int movements = 0;
};
