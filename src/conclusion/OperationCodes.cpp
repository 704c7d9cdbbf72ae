/*
 * Turns a dialog position into an operation code, and a code into the state text that is stored
 * with a sale document.
 */
#include "conclusion/OperationCodes.h"

namespace OperationCodes {

QString forPosition(int position)
{
    switch (position) {
    case 0:
        return Orcamento;
    case 1:
        return Vale;
    case 2:
        return Pedido;
    case 3:
        return NotaFiscal;
    case 4:
        return CupomFiscal;
    case 5:
        return FinalizaOperacao;
    default:
        return {};
    }
}

bool writesDocument(const QString& code)
{
    return code == Orcamento || code == Vale || code == Pedido || code == NotaFiscal;
}

QString situacao(const QString& code)
{
    // OR becomes OS and NF becomes PNF; VL and PD are stored as they are.
    if (code == Orcamento)
        return QStringLiteral("OS");
    if (code == NotaFiscal)
        return QStringLiteral("PNF");
    return code;
}

}
