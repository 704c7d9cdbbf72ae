/*
 * Questions take their answers one at a time from the front of queues that a test fills
 * beforehand, while the login and client screens are counted and then handed to an optional
 * callback that may act on the station.
 */
#include "ScriptedInteraction.h"

bool ScriptedInteraction::confirm(const QString& text)
{
    confirmations << text;
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

QString ScriptedInteraction::prompt(const QString& caption, const QString& label)
{
    prompts << caption + QLatin1Char('|') + label;
    if (promptAnswers.empty())
        return {};
    QString answer = promptAnswers.front();
    promptAnswers.pop_front();
    return answer;
}

void ScriptedInteraction::login()
{
    ++logins;
    if (onLogin)
        onLogin();
}

Interaction::OperationChoice ScriptedInteraction::chooseOperation()
{
    // Unlike confirm() and prompt(), this question leaves no record, and an empty queue gives a
    // value-initialized choice.
    if (operationAnswers.empty())
        return {};
    OperationChoice c = operationAnswers.front();
    operationAnswers.pop_front();
    return c;
}

void ScriptedInteraction::searchClient()
{
    ++clientSearches;
    if (onSearchClient)
        onSearchClient();
}

void ScriptedInteraction::registerClient()
{
    ++registrations;
    if (onRegisterClient)
        onRegisterClient();
}
