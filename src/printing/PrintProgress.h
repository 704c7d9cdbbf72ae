#pragma once

#include <QString>

// The small window the slip printer shows while it hands a job to a queue.
class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    virtual void started(const QString& printer) = 0;
    virtual void finished() = 0;
};
