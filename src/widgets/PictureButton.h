#pragma once

#include <QLabel>

// A picture that acts as a button: while the pointer is over it its margins shrink from
// 2 pixels to 1 (the picture grows). A picture without a click action still takes its
// clicks, so they do not reach the panel under it.
class PictureButton : public QLabel {
    Q_OBJECT
public:
    PictureButton(const QString& objectName, const QPixmap& picture, QSize size, QWidget* parent = nullptr);

    // Margins grow and shrink under the pointer (the picture buttons Image1 and Image5).
    void setHoverMargins(bool on) { m_hoverMargins = on; }
    int pictureMargin() const { return margin(); }

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_hoverMargins = false;
};
