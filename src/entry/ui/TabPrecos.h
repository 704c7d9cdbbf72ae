#pragma once

#include "entry/ProductSearch.h"
#include "widgets/ChromeDialog.h"

#include <QSet>
#include <memory>

class PriceTable;
class ProdutosModel;
class QLineEdit;
class QTableView;
class Station;

// The price table: three search fields over the back-office products, the product grid,
// and item entry by double-click or F9 (with a quantity). Esc closes it. The handlers
// call PriceTable.
class TTabPrecosForm1 : public ChromeDialog {
    Q_OBJECT
public:
    explicit TTabPrecosForm1(Station& station, QWidget* parent = nullptr);
    ~TTabPrecosForm1() override;

    ProdutosModel* products() const { return m_model; }
    // The searches' own connection (nullptr without a back office).
    ProductSearch* productSearch() const;
    QLineEdit* field(ProductSearch::Field f) const { return m_edits[f]; }

    // The handlers, callable from tests.
    void FormShow();
    void FormClose();
    void EditKeyUp(ProductSearch::Field field);
    void DBGrid1DblClick();
    void F9Pressed();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The grid's current row (its first without one).
    int currentRow() const;

    std::unique_ptr<PriceTable> m_table;
    ProdutosModel* m_model;
    QLineEdit* m_edits[3];
    QTableView* m_grid;
    bool m_shown = false;
    // Keys pressed in each field and not released yet; a letter composed there.
    QSet<int> m_pressed[3];
    bool m_composed[3] = {};
};
