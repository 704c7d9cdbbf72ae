#pragma once

#include <QLabel>
#include <functional>

class QPushButton;

// A small window over the main screen while a conclusion works through its items:
// "Concluindo item k de n". progress(0, 0) hides it. While a call to the server has waited
// long, it offers "Cancelar" (shown as well when no conclusion runs), and takes input alone
// meanwhile (it is modal then).
class ConclusionProgressWindow : public QLabel {
    Q_OBJECT
public:
    explicit ConclusionProgressWindow(QWidget* parent = nullptr);

    void progress(int k, int n);
    static QString text(int k, int n);
    static QString waitingText();

    void offerCancel(const std::function<void()>& cancel);
    void withdrawCancel();
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void place();

    QPushButton* m_cancel;
    std::function<void()> m_onCancel;
    bool m_shownForOffer = false;
};
