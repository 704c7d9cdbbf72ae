#pragma once

#include <QString>

// The values that screens hand to each other for the whole run. Plain fields,
// read and written on the user-interface thread only.
struct SessionState {
    QString SellerName;
    QString PrinterName;
    QString OperationCode;
    int NextPreSaleNumber = 0;
    int NextSaleNumber = 0;
    int MovementNumber = 0;
    bool RescueActive = false;
    int RescuedNumber = 0;
    // What the rescued document held when it was rescued (DocumentRescue::stateOf): the
    // conclusion replaces it only while it still holds that.
    QString RescuedDocumentState;
    QString ClientChoice;
    double RequestedQuantity = 1;
};
