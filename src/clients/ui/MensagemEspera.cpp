/*
 * Shows a small, centred wait window that blocks the application's other windows until the program
 * closes it. The constructor builds a dark window with a lighter panel holding the indicator and
 * the text; the event handlers place it and turn away user attempts to dismiss it.
 */
#include "clients/ui/MensagemEspera.h"

#include "clients/ui/MensagemEsperaIndicator.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

constexpr int FrameWidth = 5;

void Paint(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // A child widget does not paint its own background by default, so the palette colour alone
    // would not show on the panel.
    widget->setAutoFillBackground(true);
}

} // namespace

TMensagemEsperaForm1::TMensagemEsperaForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("MensagemEsperaForm1"));
    setWindowTitle(QStringLiteral("Mensagem em Espera"));
    setWindowModality(Qt::ApplicationModal);
    // close() also destroys the object, so a pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(500, 80);
    Paint(this, QColor(32, 32, 32));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    Paint(panel, QColor(142, 185, 223));
    auto* outer = new QHBoxLayout(this);
    // The margins let the dark window show as a 5-pixel border, leaving the panel 490 by 70.
    outer->setContentsMargins(FrameWidth, FrameWidth, FrameWidth, FrameWidth);
    outer->addWidget(panel);

    m_indicator = new MensagemEsperaIndicator(panel);
    m_text = new QLabel(QStringLiteral("Aguarde, realizando o processamento..."), panel);
    m_text->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(11);
    font.setBold(true);
    m_text->setFont(font);
    auto* inner = new QHBoxLayout(panel);
    inner->setContentsMargins(16, 0, 16, 0);
    inner->setSpacing(16);
    inner->addWidget(m_indicator);
    inner->addWidget(m_text, 1);
}

void TMensagemEsperaForm1::showEvent(QShowEvent* event)
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    // The parent's screen is preferred, so the window appears on the monitor in use. With an
    // available area of 1920 by 1040 at the origin, its top left lands at (710, 480). With no
    // screen the position is left alone.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    QWidget::showEvent(event);
}

void TMensagemEsperaForm1::closeEvent(QCloseEvent* event)
{
    // The window system's close (Alt+F4) would lift the modal block while the
    // service is still being asked; only the program closes this window.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Every key is swallowed, so typing during the wait has no effect here.
void TMensagemEsperaForm1::keyPressEvent(QKeyEvent* event) { event->accept(); }
