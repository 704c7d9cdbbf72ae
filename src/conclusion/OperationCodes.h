#pragma once

#include <QString>

// The two-letter operation codes chosen in the operation-type dialog.
namespace OperationCodes {

inline const QString Orcamento = QStringLiteral("OR");
inline const QString Vale = QStringLiteral("VL");
inline const QString Pedido = QStringLiteral("PD");
inline const QString NotaFiscal = QStringLiteral("NF");
inline const QString CupomFiscal = QStringLiteral("CF");
inline const QString FinalizaOperacao = QStringLiteral("FO");

// The code of the item at `position` of the dialog (0 "Orçamento" .. 5 "Finaliza Operação");
// empty for no selection (-1) or any other position.
QString forPosition(int position);

// The codes that write a back-office sale document (and the client link).
bool writesDocument(const QString& code);

// Situacao of the back-office document: "OS", "VL", "PD" or "PNF".
QString situacao(const QString& code);

}
