#include "printing/PrintServices.h"

#include "printing/ImprimirGeral.h"

PrintServices::PrintServices(GraphicsPrintBackend* graphics, PrintProgress* progress)
    : Printer(graphics)
    , RDprint1(Printer, graphics, progress)
{
    RDprint1.OnErro = [this](const QString& message) { RDprint1Erro(RDprint1, message); };
}
