#pragma once

#include "widgets/ChromeDialog.h"

#include <memory>

class PreSaleSearch;
class QPushButton;
class QTableView;
class QTimer;
class Station;
struct OptionsServices;

// The pre-sale search, "Buscar Pré-Venda": today's pre-sales of the salesperson who logs
// in when it opens (DBGrid1), the items of the selected one (DBGrid2), "Imprimir"
// (SpeedButton1) and "Refazer Pré-Venda" (SpeedButton2). The handlers call PreSaleSearch.
class TBuscarPreVendaForm1 : public ChromeDialog {
    Q_OBJECT
public:
    TBuscarPreVendaForm1(Station& station, OptionsServices& services, QWidget* parent = nullptr);
    ~TBuscarPreVendaForm1() override;

    QTableView* DBGrid1() const { return m_grid1; }
    QTableView* DBGrid2() const { return m_grid2; }
    QPushButton* SpeedButton1() const { return m_print; }
    QPushButton* SpeedButton2() const { return m_redo; }
    QTimer* Timer1() const { return m_timer; }

    void Timer1Timer();
    void DataSource1DataChange();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<PreSaleSearch> m_search;
    QTableView* m_grid1;
    QTableView* m_grid2;
    QPushButton* m_print;
    QPushButton* m_redo;
    QTimer* m_timer;
};
