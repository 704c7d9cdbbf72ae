#pragma once

#include <QStyledItemDelegate>

// The main grid's cells: letters become upper case by the regional settings however
// they enter the editor (typed, composed with a dead key, pasted), and a column line is
// drawn at each cell's right edge (the grid has column lines but no row lines).
class ListaProdutosDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
