#pragma once

#include <QString>

// The small window the slip printer shows while it hands a job to a queue and follows it.
class PrintProgress {
public:
    virtual ~PrintProgress() = default;
    virtual void started(const QString& printer) = 0;
    // Called again and again while the job is followed: the screens repaint here.
    virtual void waiting() { }
    virtual void finished() = 0;
};

// The window up for the life of this object; none when `progress` is null.
class PrintProgressShown {
public:
    PrintProgressShown(PrintProgress* progress, const QString& printer)
        : m_progress(progress)
    {
        if (m_progress)
            m_progress->started(printer);
    }
    ~PrintProgressShown()
    {
        if (m_progress)
            m_progress->finished();
    }
    PrintProgressShown(const PrintProgressShown&) = delete;
    PrintProgressShown& operator=(const PrintProgressShown&) = delete;

    void waiting() const
    {
        if (m_progress)
            m_progress->waiting();
    }

private:
    PrintProgress* m_progress;
};
