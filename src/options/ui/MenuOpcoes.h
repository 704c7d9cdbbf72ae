#pragma once

#include "widgets/ChromeDialog.h"

class QPushButton;
class QRadioButton;
class Station;
struct OptionsServices;

// The options menu, "Opções": seven options in one column and "OK" (BitBtn1), which
// carries out the selected one. Opened modally by the main sales screen.
class TMenuOpcoesForm1 : public ChromeDialog {
    Q_OBJECT
public:
    TMenuOpcoesForm1(Station& station, OptionsServices& services, QWidget* parent = nullptr);

    QRadioButton* RadioButton(int position) const; // 1 to 7
    QPushButton* BitBtn1() const { return m_ok; }

    void BitBtn1Click();

private:
    void rescue();
    void cancelRescue();
    void reprint();
    void update();

    Station& m_station;
    OptionsServices& m_services;
    QList<QRadioButton*> m_options;
    QPushButton* m_ok;
};
