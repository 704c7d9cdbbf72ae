#pragma once

#include <QObject>
#include <QString>

// The three labels of the main sales screen whose texts other parts read back:
// the running total (Label2), the user label (Label3) and the printer label (Label4).
// The core writes them here; the main screen shows them.
class MainLabels : public QObject {
    Q_OBJECT
public:
    explicit MainLabels(QObject* parent = nullptr)
        : QObject(parent)
    {
    }

    QString total() const { return m_total; }
    QString user() const { return m_user; }
    QString printer() const { return m_printer; }

    void setTotal(const QString& text)
    {
        m_total = text;
        Q_EMIT totalChanged(text);
    }
    void setUser(const QString& text)
    {
        m_user = text;
        Q_EMIT userChanged(text);
    }
    void setPrinter(const QString& text)
    {
        m_printer = text;
        Q_EMIT printerChanged(text);
    }

Q_SIGNALS:
    void totalChanged(const QString&);
    void userChanged(const QString&);
    void printerChanged(const QString&);

private:
    QString m_total = QStringLiteral("0,00");
    QString m_user;
    QString m_printer;
};
