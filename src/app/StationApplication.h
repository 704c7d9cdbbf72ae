#pragma once

#include <QApplication>
#include <functional>

// The station's application object. An error that a screen's handler lets through would
// unwind through Qt's event delivery and end the process, taking the salesperson's list
// off the screen: here it stops at the event that raised it and is shown in the
// application error box, after the event has been left. The handler that failed has
// stopped at its failing step, as a database error stops any action.
class StationApplication : public QApplication {
public:
    StationApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // The application error box. Without one the text goes to the log only.
    std::function<void(const QString&)> showError;
};
