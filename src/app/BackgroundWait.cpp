#include "app/BackgroundWait.h"

#include "clients/ui/MensagemEspera.h"
#include "clients/ui/MensagemEsperaScope.h"

#include <QEventLoop>
#include <QMetaObject>
#include <thread>

Station::Wait waitInBackground(QWidget* parent)
{
    return [parent](const std::function<void()>& work) {
        MensagemEsperaScope wait(parent);
        QEventLoop loop;
        std::thread worker([&] {
            work();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
    };
}
