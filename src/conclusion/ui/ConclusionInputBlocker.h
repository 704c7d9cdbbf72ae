#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While a conclusion runs, its loops let window events through so the screen repaints; this
// keeps the main screen from taking input meanwhile (no second "Concluir", no edit of the
// list), while the conclusion's own dialogs and boxes, which are windows of their own, work.
class ConclusionInputBlocker : public QObject {
    Q_OBJECT
public:
    explicit ConclusionInputBlocker(QWidget* mainWindow, QObject* parent = nullptr);

    void setBlocking(bool on);
    bool blocking() const { return m_on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_main;
    bool m_on = false;
};
