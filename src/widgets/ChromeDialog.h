#pragma once

#include <QDialog>

class HoverPanel;
class QLabel;
class QFrame;

// The standard dialog chrome: a borderless window centred on the screen whose black
// background shows as a 1-pixel frame; the title bar PanelBlue (38 high, the title in
// white bold Tahoma after three spaces) with the close panel PanelClose ("X", 50 wide,
// red under the pointer) at its right; the body below in the body colour.
class ChromeDialog : public QDialog {
    Q_OBJECT
public:
    // How the title bar moves the window.
    enum class Drag { OnMove, OnPress, None };

    ChromeDialog(const QString& title, QSize clientSize, Drag drag = Drag::OnMove, QWidget* parent = nullptr,
        int titlePixelSize = 14);

    // The body panel to put the dialog's controls on.
    QFrame* body() const { return m_body; }
    QFrame* titleBar() const { return m_titleBar; }
    HoverPanel* closePanel() const { return m_close; }
    QLabel* titleLabel() const { return m_title; }

    void centreOnScreen();
    // The design size, or the screen's available area where that is smaller, so that the
    // title bar and its "X" are always on the screen.
    static QSize fittedSize(QSize designSize, QSize available);

Q_SIGNALS:
    // "X" was clicked; by default the dialog is rejected.
    void closePanelClicked();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The handler behind the close panel; dialogs may refine it.
    virtual void PanelCloseClick();

private:
    QSize m_designSize;
    Drag m_drag;
    QFrame* m_titleBar;
    QLabel* m_title;
    HoverPanel* m_close;
    QFrame* m_body;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
