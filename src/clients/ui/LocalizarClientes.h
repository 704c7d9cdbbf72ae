#pragma once

#include "clients/LocalizarClientesSearch.h"
#include "widgets/ChromeDialog.h"

class Interaction;
class LocalizarClientesModel;
class MaskEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class Station;

// "Localiza um Cliente": picks the client of the operation being concluded, or sends
// the salesperson to the registration. The answer is SessionState.ClientChoice and,
// with "S", the current row of MD.ZQyCadClientes, which outlives this screen. The list
// fills from the background as the salesperson types.
class TLocalizarClientesForm1 : public ChromeDialog {
    Q_OBJECT
public:
    TLocalizarClientesForm1(Station& station, Interaction& ui, QWidget* parent = nullptr);

    void FormShow();
    void Edit1Change();
    void MaskEdit1Change();
    void Edit1KeyUp();
    void MaskEdit1KeyUp();
    void BitBtn2Click();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Station& m_station;
    LocalizarClientesSearch m_search;
    LocalizarClientesModel* m_model;
    // "OK" was pressed while the search of the text now typed was running: it acts when
    // that result is in, unless another key comes first.
    bool m_okPending = false;
    QLineEdit* Edit1;
    MaskEdit* MaskEdit1;
    QTableView* DBGrid1;
    QPushButton* SpeedButton1;
    QPushButton* BitBtn2;
};
