#include "clients/ui/MensagemEsperaScope.h"

#include "clients/ui/MensagemEspera.h"

#include <QCoreApplication>

MensagemEsperaScope::MensagemEsperaScope(QWidget* parent)
    : m_form(new TMensagemEsperaForm1(parent))
{
    m_form->show();
    // Paint it before the caller starts waiting; input stays queued for later.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

MensagemEsperaScope::~MensagemEsperaScope() { delete m_form.data(); }
