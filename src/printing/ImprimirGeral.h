#pragma once

#include "printing/SlipRecords.h"
#include "printing/TextPage.h"

#include <QList>
#include <QString>

class Interaction;
class PrintServices;
class RDprint;
struct SessionState;

// The logo printed after the slip: Imagens/Lumi.bmp of the install folder.
QString slipLogoPath(const QString& installFolder);

// The settings every slip puts on the slip printer: a one-line page of 63 columns at
// 20 characters per inch, without accents, straight to the queue.
void applySlipSettings(RDprint& RDprint1);

// The texts of the slip at their lines and columns (column 1 of lines 3, 5, 7 and 9).
// Reads the dataset columns it needs; a reader's failure is thrown on.
QList<TextPage::Item> slipContent(const SessionState& session, const SlipRecords& records);

// "Falha ao imprimir a operação!", the reason on its own line when there is one, and how the
// salesperson gets the slip once the printer is ready.
QString printFailureMessage(const QString& reason);

// "A operação foi impressa sem o logotipo." and why: the slip printed, its logo did not.
QString logoFailureMessage(const QString& reason);

// Prints the slip of the last operation to SessionState.PrinterName, then, when `logoPath`
// is a file, the logo as a second job on the same printer; each job is followed on its queue
// until it prints (PrintQueues). Never passes a failure on: a failure of the slip, the slip
// printer's reported errors included, abandons the text job and shows printFailureMessage();
// a failure of the logo after the slip printed shows logoFailureMessage(). The recorded
// operation is left as it is.
void ImprimirOperacao(const SessionState& session, const SlipRecords& records, PrintServices& services,
    Interaction& interaction, const QString& logoPath);

// The slip printer's error event: abandons the open job, shows nothing.
void RDprint1Erro(RDprint& RDprint1, const QString& message);
