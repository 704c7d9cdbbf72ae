/*
 * Narrows one column of a grid by as much as the grid falls short of its design width, down to a
 * minimum. The object is a child of the grid and refits on its resize events.
 */
#include "widgets/ShrinkingColumn.h"

#include <QEvent>
#include <QTableView>
#include <algorithm>

// The column's present width is taken as its design width, so columns must be sized before
// install.
ShrinkingColumn::ShrinkingColumn(QTableView* grid, int column, int designWidth, int minimumWidth)
    : QObject(grid)
    , m_grid(grid)
    , m_column(column)
    , m_designGridWidth(designWidth)
    , m_designColumnWidth(grid->columnWidth(column))
    , m_minimumWidth(minimumWidth)
{
}

void ShrinkingColumn::install(QTableView* grid, int column, int designWidth, int minimumWidth)
{
    auto* shrinking = new ShrinkingColumn(grid, column, designWidth, minimumWidth);
    grid->installEventFilter(shrinking);
    shrinking->fit();
}

void ShrinkingColumn::fit()
{
    // Only once the grid is laid out on the screen, and only when its width changes: a column
    // the salesperson widened stays so.
    if (!m_grid->isVisible())
        return;
    const int width = m_grid->width();
    if (width == m_fittedTo)
        return;
    m_fittedTo = width;
    const int shortfall = std::max(0, m_designGridWidth - width);
    // With a design of 800, a column of 300 and a minimum of 120, a 700-wide grid gives 200, a
    // 500-wide one 120 and a 900-wide one 300.
    m_grid->setColumnWidth(m_column, std::max(m_minimumWidth, m_designColumnWidth - shortfall));
}

bool ShrinkingColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        fit();
    return QObject::eventFilter(watched, event);
}
