#pragma once

#include <QString>
#include <stdexcept>

// Thrown by an Interaction once the program has been asked to end (the session's SIGTERM):
// the flow stops at the question or event turn where it is. Whatever holds an open
// transaction rolls it back as the error unwinds it; nothing else is undone or cleared.
class FlowStopped : public std::runtime_error {
public:
    FlowStopped()
        : std::runtime_error("the program is ending")
    {
    }
};

// Everything a flow asks of the person at the counter goes through here.
// The application answers with real dialogs; tests answer from a script.
class Interaction {
public:
    virtual ~Interaction() = default;

    // Plain information box with the application title and an OK button.
    virtual void message(const QString& text) = 0;
    // The application error box (stop icon); the text is shown as given.
    virtual void error(const QString& text) = 0;
    // Confirmation box titled "Confirmação", OK and Cancel; true only for OK.
    virtual bool confirm(const QString& text) = 0;
    // Input box with a caption, a label and an empty default; cancelling gives "".
    virtual QString prompt(const QString& caption, const QString& label) = 0;

    // Modal dialogs that flows open. Each returns once the dialog has closed.
    // Login (TUsuarioForm1): afterwards SessionState.SellerName is the verified user or empty.
    virtual void login() = 0;
    // Operation type (TTipoOPForm1): the selected position (-1 for none) and "Trocar CFOP".
    struct OperationChoice {
        int position = -1;
        bool changeCfop = false;
    };
    virtual OperationChoice chooseOperation() = 0;
    // Client search (TLocalizarClientesForm1): sets SessionState.ClientChoice and,
    // with "S", leaves the chosen client as the current row of MD.ZQyCadClientes.
    virtual void searchClient() = 0;
    // Client registration (TCadClientesForm1).
    virtual void registerClient() = 0;

    // Lets pending window events be handled (once per row of the long loops).
    virtual void processEvents() { }
    // Progress of a long loop: item k of n. A no-op by default.
    virtual void progress(int /*k*/, int /*n*/) { }
};
