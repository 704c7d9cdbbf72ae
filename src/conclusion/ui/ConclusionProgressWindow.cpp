/*
 * Switches one frameless label between two forms: a 60-pixel progress line, and a 104-pixel modal
 * form with a button under the text. progress writes the line, offerCancel changes to the tall
 * form and withdrawCancel changes back. m_shownForOffer remembers whether the offer itself brought
 * the window up, which decides if it stays afterwards.
 */
#include "conclusion/ui/ConclusionProgressWindow.h"

#include "widgets/Colors.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

ConclusionProgressWindow::ConclusionProgressWindow(QWidget* parent)
    : QLabel(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ConclusionProgress"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAlignment(Qt::AlignCenter);
    setFixedSize(320, 60);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(18);
    f.setBold(true);
    setFont(f);
    setStyleSheet(QStringLiteral("color: white; background-color: %1; border: 1px solid black;")
                      .arg(Colors::TitleBar.name()));
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_cancel->setObjectName(QStringLiteral("Cancelar"));
    m_cancel->setStyleSheet(QStringLiteral("color: black; background-color: white;"));
    m_cancel->setFixedSize(100, 30);
    // At y = 64 the button lies below the 60-pixel form; it ends at 94, inside the 104 pixels that
    // offerCancel sets.
    m_cancel->move((320 - 100) / 2, 64);
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
}

QString ConclusionProgressWindow::waitingText() { return QStringLiteral("Aguardando o banco de dados"); }

void ConclusionProgressWindow::place()
{
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

void ConclusionProgressWindow::offerCancel(const std::function<void()>& cancel)
{
    m_onCancel = cancel;
    // Read before hide() below, after which isVisible() would be false in every case.
    m_shownForOffer = !isVisible();
    if (m_shownForOffer)
        setText(waitingText());
    // Modal while it offers: the screens stay out of reach of a click meant for the offer.
    hide();
    // Qt applies a changed modality only when the window is shown anew, so this stands between
    // hide() and show().
    setWindowModality(Qt::ApplicationModal);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setContentsMargins(0, 16, 0, 0);
    setFixedSize(320, 104);
    m_cancel->show();
    place();
    show();
}

void ConclusionProgressWindow::withdrawCancel()
{
    m_onCancel = nullptr;
    m_cancel->hide();
    // The window comes back only if it was up before the offer, or if progress() wrote an item
    // into it meanwhile.
    const bool wasVisible = isVisible() && !m_shownForOffer;
    hide();
    setWindowModality(Qt::NonModal);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(0, 0, 0, 0);
    setFixedSize(320, 60);
    if (wasVisible) {
        place();
        show();
    }
    m_shownForOffer = false;
}

QString ConclusionProgressWindow::text(int k, int n)
{
    return QStringLiteral("Concluindo item %1 de %2").arg(k).arg(n);
}

void ConclusionProgressWindow::progress(int k, int n)
{
    if (n <= 0) {
        hide();
        return;
    }
    setText(text(k, n));
    m_shownForOffer = false;
    if (!isVisible()) {
        place();
        show();
    }
    // Paints at once instead of waiting for the next turn of the event loop.
    repaint();
}
