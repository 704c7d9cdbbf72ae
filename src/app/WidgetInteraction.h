#pragma once

#include "station/Interaction.h"

#include <QString>
#include <functional>

class QWidget;

// The real dialogs behind the flows' questions.
class WidgetInteraction : public Interaction {
public:
    explicit WidgetInteraction(QWidget* parent = nullptr);

    void message(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    QString prompt(const QString& caption, const QString& label) override;
    void login() override;
    OperationChoice chooseOperation() override;
    void searchClient() override;
    void registerClient() override;
    void processEvents() override;
    void progress(int k, int n) override;

    void setParent(QWidget* parent) { m_parent = parent; }

    // The program is ending: from now on every question and event turn throws FlowStopped
    // (a dialog open at this moment throws once it has closed), and errors go to the log.
    void stop();
    bool stopped() const { return m_stopped; }

    // The modal dialogs, installed by main once the screens exist.
    std::function<void()> loginDialog;
    std::function<OperationChoice()> operationDialog;
    std::function<void()> clientSearchDialog;
    std::function<void()> clientRegistrationDialog;
    // The "Concluindo item k de n" banner; hidden (0, 0) before any box is shown.
    std::function<void(int, int)> progressDisplay;

    // Message boxes show a carriage return as a line break.
    static QString displayText(const QString& text);

private:
    void hideProgress();
    void throwIfStopped() const;
    template <typename Ask> auto ask(Ask&& dialog);

    QWidget* m_parent;
    bool m_stopped = false;
};
