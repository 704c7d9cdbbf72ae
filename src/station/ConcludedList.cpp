/*
 * Turns a noted conclusion into an outcome and words the messages about it. settle reads the note
 * from the work file, asks the back office only when this run does not know the answer, then drops
 * the note or empties the list.
 */
#include "station/ConcludedList.h"

#include "data/DatabaseError.h"
#include "data/LocalItemStore.h"
#include "data/Log.h"
#include "station/LostReply.h"

namespace ConcludedList {

Settled settle(
    LocalItemStore& list, FbConnection& backOffice, const std::function<void()>& reconnect, int knownRecorded)
{
    const std::optional<int> noted = list.concluding();
    if (!noted)
        return {};
    Settled settled { Outcome::Unknown, *noted, {} };
    // Starts as true so that a number equal to knownRecorded skips the query. An empty optional
    // means no answer, and the note then stays for the next attempt.
    std::optional<bool> stored = true;
    if (*noted != knownRecorded)
        stored = preSaleStoredAfterLostReply(backOffice, reconnect, *noted);
    if (!stored)
        return settled;
    if (!*stored) {
        list.forgetConcluding();
        settled.outcome = Outcome::NotRecorded;
        return settled;
    }
    settled.outcome = Outcome::Recorded;
    // A failure here leaves the outcome at Recorded: the pre-sale is committed, and any other
    // answer could get it concluded twice.
    try {
        list.emptyConcluded();
    } catch (const DatabaseError& e) {
        qCWarning(lcConclusion).noquote()
            << QStringLiteral("the list of pre-sale %1 is recorded but cannot be emptied:")
                   .arg(settled.preSaleNumber)
            << e.message();
        settled.emptyingError = e.message();
    }
    return settled;
}

QString recordedButKeptText(int preSaleNumber, const QString& error)
{
    // The error goes in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral(
        "A operação foi gravada (pré-venda nº %1), mas não foi possível esvaziar a lista:\r\r%2"
        "\r\rEsta lista não será gravada de novo: ela será esvaziada assim que o arquivo local "
        "puder ser gravado.")
        .arg(preSaleNumber)
        .arg(error);
}

QString notAgainText(int preSaleNumber, const QString& error)
{
    return QStringLiteral(
        "Esta lista já foi gravada (pré-venda nº %1) e não pode ser concluída de novo. Ainda não "
        "foi possível esvaziá-la:\r\r%2\r\rLibere espaço no disco e clique em Concluir.")
        .arg(preSaleNumber)
        .arg(error);
}

QString emptiedText(int preSaleNumber)
{
    return QStringLiteral("A lista da pré-venda nº %1 já estava gravada na retaguarda e foi esvaziada. Se o "
                          "comprovante não saiu, use Reimprimir Pré-Venda.")
        .arg(preSaleNumber);
}

QString notRecordedText(int preSaleNumber)
{
    return QStringLiteral(
        "A operação da pré-venda nº %1 não chegou a ser gravada: os itens continuam na lista.")
        .arg(preSaleNumber);
}

}
