/*
 * Drops mouse, wheel, key, shortcut and touch-begin events bound for one window, by way of an
 * event filter on the whole application. setBlocking installs or removes that filter; eventFilter
 * finds the widget behind each target and compares its top-level window with the stored one.
 */
#include "conclusion/ui/ConclusionInputBlocker.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

ConclusionInputBlocker::ConclusionInputBlocker(QWidget* window, QObject* parent)
    : QObject(parent)
    , m_main(window)
{
}

ConclusionInputBlocker::~ConclusionInputBlocker() { setBlocking(false); }

namespace {

// The widget an event's target belongs to: the target itself, or for a shortcut or an
// action the widget that owns it.
QWidget* owningWidget(QObject* target)
{
    while (target && !target->isWidgetType())
        target = target->parent();
    return static_cast<QWidget*>(target);
}

}

void ConclusionInputBlocker::setBlocking(bool on)
{
    // Calls do not nest: one setBlocking(false) ends the block, however often it was turned on.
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
        QWidget* w = owningWidget(watched);
        // A dialog's window() is the dialog itself, even when its parent is the blocked window.
        // Once that window is destroyed m_main is null and nothing is held back.
        if (w && m_main && w->window() == m_main.data())
            return true;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
