#pragma once

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

// Runs `drive` once the next modal dialog is up: start it, then exec() the dialog (or call
// what opens it), which runs its own event loop until `drive` closes it.
inline void whenModalShown(const std::function<void()>& drive)
{
    QTimer::singleShot(0, [drive] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        drive();
    });
}
