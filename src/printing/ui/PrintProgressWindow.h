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
    void finished() override;

private:
    QLabel* m_label;
};
