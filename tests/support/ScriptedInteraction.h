#pragma once

#include "station/Interaction.h"

#include <QStringList>
#include <deque>
#include <functional>

// Answers a flow's questions from a script and records what it was shown.
// An unscripted confirmation answers Cancel, an unscripted prompt the empty text.
class ScriptedInteraction : public Interaction {
public:
    void message(const QString& text) override { messages << text; }
    void error(const QString& text) override { errors << text; }
    bool confirm(const QString& text) override;
    QString prompt(const QString& caption, const QString& label) override;
    void login() override;
    OperationChoice chooseOperation() override;
    void searchClient() override;
    void registerClient() override;
    void processEvents() override
    {
        ++eventTurns;
        if (onProcessEvents)
            onProcessEvents();
    }
    void progress(int k, int n) override { lastProgress = { k, n }; }

    // What was shown and asked, in order.
    QStringList messages;
    QStringList errors;
    QStringList confirmations;
    QStringList prompts; // "caption|label"

    // The answers.
    std::deque<bool> confirmAnswers;
    std::deque<QString> promptAnswers;
    std::deque<OperationChoice> operationAnswers;
    std::function<void()> onLogin;
    std::function<void()> onSearchClient;
    std::function<void()> onRegisterClient;
    // Runs at each event turn (it may throw FlowStopped, as the application does once it
    // has been asked to end).
    std::function<void()> onProcessEvents;

    int logins = 0;
    int clientSearches = 0;
    int registrations = 0;
    int eventTurns = 0;
    std::pair<int, int> lastProgress { 0, 0 };
};
