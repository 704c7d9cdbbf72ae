/*
 * Stands in for the user: messages and errors land in one list in call order, and questions get a
 * fixed negative or empty answer.
 */
#pragma once

#include "app/Interaction.h"

#include <QStringList>

// Keeps the messages a flow shows; the slip asks nothing else.
class RecordingInteraction : public Interaction {
public:
    QStringList messages;

    void message(const QString& text) override { messages << text; }
    // The prefix tells an error from a plain message in the shared list.
    void error(const QString& text) override { messages << QStringLiteral("error: ") + text; }
    bool confirm(const QString&) override { return false; }
    QString prompt(const QString&, const QString&) override { return {}; }
    void login() override { }
    OperationChoice chooseOperation() override { return {}; }
    void searchClient() override { }
    void registerClient() override { }
};
