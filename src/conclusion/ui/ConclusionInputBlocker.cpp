#include "conclusion/ui/ConclusionInputBlocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

ConclusionInputBlocker::ConclusionInputBlocker(QWidget* mainWindow, QObject* parent)
    : QObject(parent)
    , m_main(mainWindow)
{
}

void ConclusionInputBlocker::setBlocking(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ConclusionInputBlocker::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && m_main && w->window() == m_main.data())
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
