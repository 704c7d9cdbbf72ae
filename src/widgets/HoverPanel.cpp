/*
 * Turns a label into a button by swapping its background colour on enter and leave and emitting
 * clicked on a left release. Every colour change goes through paintWith, which also records the
 * current colour. The event filter lets other widgets drive the same colouring.
 */
#include "widgets/HoverPanel.h"

#include <QEvent>
#include <QMouseEvent>

HoverPanel::HoverPanel(
    const QString& objectName, const QString& text, QColor normal, QColor hover, QWidget* parent)
    : QLabel(text, parent)
    , m_normal(normal)
    , m_hover(hover)
{
    setObjectName(objectName);
    // Without this the palette's Window colour, which paintWith changes, would not be filled in.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    paintWith(m_normal);
}

void HoverPanel::setColors(QColor normal, QColor hover)
{
    m_normal = normal;
    m_hover = hover;
    // The new colours show at once, without waiting for the next enter or leave.
    paintWith(underMouse() ? m_hover : m_normal);
}

// Only the colouring is shared; clicks on the other widget do not emit this panel's signal.
void HoverPanel::shareHoverWith(QWidget* other) { other->installEventFilter(this); }

void HoverPanel::paintWith(QColor c)
{
    m_current = c;
    QPalette p = palette();
    p.setColor(QPalette::Window, c);
    setPalette(p);
}

void HoverPanel::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    paintWith(m_hover);
}

void HoverPanel::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    paintWith(m_normal);
}

void HoverPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Dragging off the panel before releasing cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

bool HoverPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter)
        paintWith(m_hover);
    else if (event->type() == QEvent::Leave)
        paintWith(m_normal);
    return QLabel::eventFilter(watched, event);
}
