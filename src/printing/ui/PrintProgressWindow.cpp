/*
 * One small window is reused for every job: started() names the queue and shows it, waiting()
 * keeps it painted between blocking calls, and finished() only hides it.
 */
#include "printing/ui/PrintProgressWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

PrintProgressWindow::PrintProgressWindow(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("PrintProgressWindow"));
    setStyleSheet(
        QStringLiteral("PrintProgressWindow { background: rgb(142, 185, 223); border: 1px solid black; }"));
    auto* layout = new QVBoxLayout(this);
    m_label->setObjectName(QStringLiteral("LabelProgresso"));
    m_label->setAlignment(Qt::AlignCenter);
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("BarraProgresso"));
    bar->setRange(0, 0); // the queue reports no progress while it takes the job
    bar->setTextVisible(false);
    layout->addWidget(m_label);
    layout->addWidget(bar);
    setFixedSize(320, 90);
}

void PrintProgressWindow::started(const QString& printer)
{
    m_label->setText(QStringLiteral("Imprimindo em ") + printer + QStringLiteral("..."));
    // Centred anew for each job: on an available area of 1920 by 1040 at the origin, the 320 by 90
    // window goes to (800, 475).
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // Painted before the call blocks in the queue.
    QCoreApplication::processEvents();
}

// Unlike started(), this holds user input back, so no click can begin another action inside the
// call.
void PrintProgressWindow::waiting() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void PrintProgressWindow::finished() { hide(); }
