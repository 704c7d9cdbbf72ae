/*
 * Sets up a frameless top-level window that dims what lies beneath without taking the keyboard
 * focus.
 */
#include "widgets/Transparencia.h"

TTransparenciaForm1::TTransparenciaForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("TransparenciaForm1"));
    setWindowTitle(QStringLiteral("Transparencia"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    // Qt takes opacity from 0 to 1: 90 becomes about 0.35.
    setWindowOpacity(AlphaBlendValue / 255.0);
}
