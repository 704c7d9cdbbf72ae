#pragma once

#include <QPointer>

class QWidget;
class TMensagemEsperaForm1;

// Shows the wait window for the lifetime of the scope: created and shown (and
// painted once) on construction, destroyed on leaving, also when the work threw.
//
//     {
//         MensagemEsperaScope wait(this);
//         address = CepAddressFromAnswer(port.obterLogradouroAuth(cep));
//     }
class MensagemEsperaScope {
public:
    explicit MensagemEsperaScope(QWidget* parent = nullptr);
    ~MensagemEsperaScope();
    MensagemEsperaScope(const MensagemEsperaScope&) = delete;
    MensagemEsperaScope& operator=(const MensagemEsperaScope&) = delete;

    TMensagemEsperaForm1* form() const { return m_form; }

private:
    QPointer<TMensagemEsperaForm1> m_form;
};
