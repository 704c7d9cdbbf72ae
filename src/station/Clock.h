#pragma once

#include <QDate>
#include <QDateTime>

// Where "now" and "today" come from. The station reads the system clock; tests set a
// fixed moment so that "the pre-sales of today" does not depend on when they run.
class Clock {
public:
    QDateTime now() const { return m_fixed.isValid() ? m_fixed : QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }

    void setNow(const QDateTime& moment) { m_fixed = moment; }
    void useSystemTime() { m_fixed = QDateTime(); }

private:
    QDateTime m_fixed;
};
