#pragma once

#include <QStyledItemDelegate>

// The main grid's cells: typed letters become upper case by the regional settings
// (a typed ç becomes Ç) before the editor takes them, and a column line is drawn at each
// cell's right edge (the grid has column lines but no row lines).
class ListaProdutosDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(
        QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The typed text in upper case, by the user's regional settings.
    static QString upperCased(const QString& typed);

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;
};
