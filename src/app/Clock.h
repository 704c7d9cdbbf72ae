#pragma once

#include <QDateTime>

// "Now" for the records of the station: the system clock, or a fixed moment that a test sets.
class Clock {
public:
    QDateTime now() const { return m_fixed.isValid() ? m_fixed : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }

    void setNow(const QDateTime& moment) { m_fixed = moment; }
    void useSystemTime() { m_fixed = QDateTime(); }

private:
    QDateTime m_fixed;
};
