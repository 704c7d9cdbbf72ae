/*
 * Makes a picture label clickable: the scaled picture follows the margin, so changing the margin
 * on enter and leave resizes it, and a left release inside emits clicked.
 */
#include "widgets/PictureButton.h"

#include <QMouseEvent>

PictureButton::PictureButton(const QString& objectName, const QPixmap& picture, QSize size, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(objectName);
    setPixmap(picture);
    // The picture fills what the margin leaves: a 32-pixel side shows 28 at margin 2 and 30 at
    // margin 1.
    setScaledContents(true);
    setFixedSize(size);
    setMargin(2);
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (m_hoverMargins)
        setMargin(1);
}

void PictureButton::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (m_hoverMargins)
        setMargin(2);
}

// An ignored press would go on to the parent widget.
void PictureButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
