#pragma once

#include "station/Interaction.h"

#include <functional>

// An Interaction for where nobody answers (a terminal command, a background task): what a
// flow shows goes to the given functions, and every question gets the answer of a person who
// walks away: Cancel, the empty text, no operation; no dialog opens.
class UnattendedInteraction : public Interaction {
public:
    using Shown = std::function<void(const QString& text)>;

    UnattendedInteraction(Shown onMessage, Shown onError)
        : m_onMessage(std::move(onMessage))
        , m_onError(std::move(onError))
    {
    }

    void message(const QString& text) override { m_onMessage(text); }
    void error(const QString& text) override { m_onError(text); }
    bool confirm(const QString&) override { return false; }
    QString prompt(const QString&, const QString&) override { return {}; }
    void login() override { }
    OperationChoice chooseOperation() override { return {}; }
    void searchClient() override { }
    void registerClient() override { }

private:
    Shown m_onMessage;
    Shown m_onError;
};
