#pragma once

#include <QLabel>

// A small window over the main screen while a conclusion works through its items:
// "Concluindo item k de n". progress(0, 0) hides it.
class ConclusionProgressWindow : public QLabel {
    Q_OBJECT
public:
    explicit ConclusionProgressWindow(QWidget* parent = nullptr);

    void progress(int k, int n);
    static QString text(int k, int n);
};
