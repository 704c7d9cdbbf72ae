/*
 * Draws a turning ring of sectors, where a timer advances the frame counter and each repaint
 * derives the bright sector from it.
 */
#include "clients/ui/MensagemEsperaIndicator.h"

#include <QPainter>
#include <QPainterPath>

MensagemEsperaIndicator::MensagemEsperaIndicator(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ActivityIndicator1"));
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(FrameIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        ++m_frame;
        update();
    });
}

void MensagemEsperaIndicator::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer runs only while the widget is visible; the counter is kept, so the ring resumes
    // where it stopped.
    m_timer.start();
}

void MensagemEsperaIndicator::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void MensagemEsperaIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(2, 2, -2, -2);
    const qreal thickness = outer.width() / 4;
    const QRectF inner = outer.adjusted(thickness, thickness, -thickness, -thickness);
    const qreal span = 360.0 / Sectors;
    const qreal gap = 6;
    const int lead = m_frame % Sectors;
    for (int i = 0; i < Sectors; ++i) {
        // Sectors trail the bright one clockwise, each a little fainter.
        const int behind = (lead - i + Sectors) % Sectors;
        QColor colour(35, 70, 140);
        // Opacity falls evenly from 1.0 at the leading sector to 0.2 at the last, where behind is
        // Sectors - 1.
        colour.setAlphaF(float(1.0 - 0.8 * behind / (Sectors - 1)));
        // Qt counts angles anticlockwise from three o'clock, so 90 is the top and subtracting goes
        // clockwise. Sector 0 starts at 87, half the gap past the top.
        const qreal start = 90 - i * span - gap / 2;
        QPainterPath sector;
        sector.arcMoveTo(outer, start);
        sector.arcTo(outer, start, -(span - gap));
        // Sweeping back along the inner circle makes closeSubpath() yield a ring segment, not a
        // pie slice.
        sector.arcTo(inner, start - (span - gap), span - gap);
        sector.closeSubpath();
        painter.fillPath(sector, colour);
    }
}
