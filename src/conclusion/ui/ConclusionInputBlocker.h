#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// While a long flow runs (a conclusion, a rescue, a redo), its loops let window events
// through so the screen repaints; this keeps the window that started it from taking input
// meanwhile: no click, no key, no shortcut of it (F10 and the like are delivered to shortcut
// objects, not to widgets), so no second "Concluir", no edit of the list, no price table
// inside the flow's open transaction. The flow's own dialogs and boxes, which are windows of
// their own, work.
class ConclusionInputBlocker : public QObject {
    Q_OBJECT
public:
    explicit ConclusionInputBlocker(QWidget* window, QObject* parent = nullptr);
    ~ConclusionInputBlocker() override;

    void setBlocking(bool on);
    bool blocking() const { return m_on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_main;
    bool m_on = false;
};
