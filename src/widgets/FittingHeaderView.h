#pragma once

#include <QHeaderView>

class QTableView;

// Column titles that fit their columns at the design widths whatever fonts the machine
// has: a title wider than its column (a stock Linux maps Tahoma to the wider DejaVu Sans)
// is drawn centred with a narrower stretch of its font instead of being clipped at both
// ends ("ódigo do Produto"). The model's font and colour of a title still apply.
class FittingHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit FittingHeaderView(QWidget* parent = nullptr);

    // Gives the grid such a header (before its columns are sized).
    static FittingHeaderView* install(QTableView* grid);

    // The font a title is drawn with, and whether it then fits its column.
    QFont titleFont(int logicalIndex) const;
    bool titleFits(int logicalIndex) const;

    static constexpr int kPadding = 2;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
