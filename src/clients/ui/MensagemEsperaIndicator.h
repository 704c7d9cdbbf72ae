#pragma once

#include <QTimer>
#include <QWidget>

// The wait window's activity indicator: a ring of sectors whose bright sector moves
// one step every 80 milliseconds while the indicator is visible.
class MensagemEsperaIndicator : public QWidget {
    Q_OBJECT

public:
    static constexpr int FrameIntervalMs = 80;
    static constexpr int Sectors = 12;

    explicit MensagemEsperaIndicator(QWidget* parent = nullptr);

    // Frames shown since the indicator became visible; tests watch it advance.
    int frame() const { return m_frame; }
    QSize sizeHint() const override { return { 40, 40 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer m_timer;
    int m_frame = 0;
};
