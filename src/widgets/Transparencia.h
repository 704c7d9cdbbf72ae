#pragma once

#include <QWidget>

// The dimming overlay laid over the main screen while the price table is open: a
// borderless black window, alpha-blended at 90 of 255.
class TTransparenciaForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TTransparenciaForm1(QWidget* parent = nullptr);

    static constexpr int AlphaBlendValue = 90;
};
