/*
 * Gives both printer objects the same backend and progress window, and routes slip errors to
 * `RDprint1Erro` with the slip printer.
 */
#include "printing/PrintServices.h"

#include "printing/ImprimirGeral.h"

PrintServices::PrintServices(GraphicsPrintBackend* graphics, PrintProgress* progress)
    : Printer(graphics, progress)
    , RDprint1(Printer, graphics, progress)
{
    Printer.setLanguageTable(&RDprint1.Mapeamento);
    RDprint1.OnErro = [this](const QString& message) { RDprint1Erro(RDprint1, message); };
}
