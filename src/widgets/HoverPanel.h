#pragma once

#include <QColor>
#include <QLabel>

// A panel that acts as a button: a caption, a background that changes while the
// pointer is over it, and a click.
class HoverPanel : public QLabel {
    Q_OBJECT
public:
    HoverPanel(const QString& objectName, const QString& text, QColor normal, QColor hover,
        QWidget* parent = nullptr);

    void setColors(QColor normal, QColor hover);
    QColor normalColor() const { return m_normal; }
    QColor hoverColor() const { return m_hover; }
    QColor currentColor() const { return m_current; }
    // Another widget (its picture) shares the hover colouring.
    void shareHoverWith(QWidget* other);

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintWith(QColor c);
    QColor m_normal;
    QColor m_hover;
    QColor m_current;
};
