#pragma once

#include <QWidget>
#include <functional>

class HoverPanel;
class Interaction;
class ListaProdutosModel;
class ModuloDados_Comum;
class PictureButton;
class QFrame;
class QLabel;
class QTableView;
class QTimer;
class Station;
class TTabPrecosForm1;

// The main sales screen: the item list with its running total, and the starting point
// of every action (price table, removal, total, conclusion, options).
class TMenuPrincipalForm1 : public QWidget {
    Q_OBJECT
public:
    TMenuPrincipalForm1(Station& station, Interaction& ui, QWidget* parent = nullptr);
    ~TMenuPrincipalForm1() override;

    // False when start-up must end (the local work file could not be used).
    bool startedOk() const { return m_startedOk; }

    // The shared services module, made after this screen is shown; the printer choice
    // waits for it.
    void setComum(ModuloDados_Comum* comum);

    // "Concluir" and the options picture; set by main once those screens exist.
    std::function<void()> onConcluir;
    std::function<void()> onOpcoes;
    // What the close panel does: ends the event loop at once (tests observe it instead).
    std::function<void()> terminateApplication;

    // The open price table (nullptr when none).
    TTabPrecosForm1* TabPrecosForm1() const { return m_tabPrecos; }
    ListaProdutosModel* listModel() const { return m_listModel; }
    QTableView* grid() const { return m_grid; }

    // The handlers, callable from tests.
    void Image1Click(); // open the price table (also F10)
    void Image2Click(); // "Total"
    void Image5Click(); // options
    void Panel14Click(); // "Excluir Item"
    void Panel15Click(); // "Concluir"
    void PanelCloseClick(); // "X": ends the application at once
    void PanelMinimizeClick();
    void Timer1Timer(); // the printer choice
    void Panel10Resize(); // the layout rule

    static QString concluirPlaceholderText();
    static QString opcoesPlaceholderText();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void buildLayout();
    QFrame* buildTitleBar();
    QFrame* buildTotalPanel();
    QFrame* buildRunningTotal();
    QFrame* buildListArea();
    void buildItemGrid();
    QFrame* buildBottomBar();
    bool gridKey(QKeyEvent* key);
    qint64 currentRowId() const;
    void showError(const QString& message);
    void commitPendingEdit();

    Station& m_station;
    Interaction& m_ui;
    ModuloDados_Comum* m_comum = nullptr;
    bool m_shown = false;
    bool m_startedOk = true;
    bool m_printerChoicePending = false;
    bool m_printerChoiceDone = false;
    TTabPrecosForm1* m_tabPrecos = nullptr;
    bool m_opening = false;

    QTimer* m_timer1 = nullptr;
    QFrame* m_panel10 = nullptr;
    QFrame* m_panel11 = nullptr;
    QFrame* m_panel12 = nullptr;
    QTableView* m_grid = nullptr;
    ListaProdutosModel* m_listModel = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    int m_gridWidth = 0;
};
