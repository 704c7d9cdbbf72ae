#pragma once

#include <QWidget>

class QLabel;
class MensagemEsperaIndicator;

// "Mensagem em Espera": the small window shown while the postal-code service is
// asked. It is application-modal, so while it is up the other windows take no
// input, and it has nothing to click itself; the indicator keeps turning as long
// as events are processed (the service client waits in a local event loop).
// Created on the heap and shown without blocking; closing it destroys it.
class TMensagemEsperaForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TMensagemEsperaForm1(QWidget* parent = nullptr);

    MensagemEsperaIndicator* indicator() const { return m_indicator; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_text = nullptr;
    MensagemEsperaIndicator* m_indicator = nullptr;
};
