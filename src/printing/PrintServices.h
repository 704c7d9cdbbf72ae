#pragma once

#include "printing/ApplicationPrinter.h"
#include "printing/RDprint.h"

class GraphicsPrintBackend;
class PrintProgress;

// The printing part of the shared services: the application's printer object and the slip
// printer `RDprint1`, whose errors go to `RDprint1Erro`. Made once and passed down.
class PrintServices {
public:
    // The station passes its graphics backend and progress window; the admin tool may pass
    // neither (text printers only, nothing shown).
    explicit PrintServices(GraphicsPrintBackend* graphics = nullptr, PrintProgress* progress = nullptr);
    PrintServices(const PrintServices&) = delete;
    PrintServices& operator=(const PrintServices&) = delete;

    ApplicationPrinter Printer;
    RDprint RDprint1;
};
