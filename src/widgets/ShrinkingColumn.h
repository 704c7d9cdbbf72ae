#pragma once

#include <QObject>

class QTableView;

// On a screen narrower than a grid's design, the grid's text column gives up the
// difference, so that the columns of codes and figures keep their widths and show whole.
// Where the grid has its design width or more, the column has its design width.
class ShrinkingColumn : public QObject {
    Q_OBJECT
public:
    // `designWidth`: the grid's own width at the design scale; the column's design width is
    // the one it has now.
    static void install(QTableView* grid, int column, int designWidth, int minimumWidth = 120);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ShrinkingColumn(QTableView* grid, int column, int designWidth, int minimumWidth);
    void fit();

    QTableView* m_grid;
    int m_column;
    int m_designGridWidth;
    int m_designColumnWidth;
    int m_minimumWidth;
    int m_fittedTo = -1;
};
