#pragma once

#include <QStyledItemDelegate>

// The main grid's cells: letters become upper case by the regional settings however
// they enter the editor (typed, composed with a dead key, pasted), and a column line is
// drawn at each cell's right edge (the grid has column lines but no row lines). A unit price
// that does not read as a number under the regional settings, and a description with
// characters the back office cannot hold, are not stored: refused says so, and the cell
// keeps its value.
class ListaProdutosDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // "O valor unitário "..." não é um número. ..."
    static QString unitPriceRefusedText(const QString& typed);

Q_SIGNALS:
    void refused(const QString& message) const;
};
