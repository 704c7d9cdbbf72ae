#include "app/BackgroundWait.h"

#include "clients/ui/MensagemEspera.h"
#include "clients/ui/MensagemEsperaScope.h"

#include <QEventLoop>
#include <QThread>
#include <memory>

Station::Wait waitInBackground(QWidget* parent)
{
    return [parent](const std::function<void()>& work) {
        MensagemEsperaScope wait(parent);
        QEventLoop loop;
        // A QThread, whose own finished signal ends the loop: the worker never calls into
        // Qt from a thread Qt did not start (the Windows build, under Wine, crashed in that
        // call as soon as the work was done).
        const std::unique_ptr<QThread> worker(QThread::create(work));
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
        worker->start();
        loop.exec();
        worker->wait();
    };
}
