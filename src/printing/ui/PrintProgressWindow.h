#pragma once

#include "printing/PrintProgress.h"

#include <QWidget>

class QLabel;

// "Imprimindo..." window shown while the slip printer hands a job to a queue.
class PrintProgressWindow : public QWidget, public PrintProgress {
    Q_OBJECT
public:
    explicit PrintProgressWindow(QWidget* parent = nullptr);

    void started(const QString& printer) override;
    // Repaints (this window and the screen under it) while the job is followed; the
    // salesperson's clicks and keys wait until the job is done.
    void waiting() override;
    void finished() override;

private:
    QLabel* m_label;
};
