#pragma once

#include "printing/SlipRecords.h"
#include "station/SessionState.h"

#include <functional>

// What the slip routine needs to print one operation: the session values it reads
// (operation code, numbers, seller, printer) and the columns of the recorded rows.
struct PreSaleSlip {
    SessionState session;
    SlipRecords records;
    // When set, there is nothing to print and this says why.
    QString withoutDocument;
};

// Prints a slip; the station passes ImprimirOperacao with its print services, its
// interaction and the logo path. Never fails outward.
using PrintSlip = std::function<void(const SessionState& session, const SlipRecords& records)>;
