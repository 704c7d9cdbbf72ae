#include "entry/ui/ListaProdutosDelegate.h"

#include "widgets/UpperCaseValidator.h"

#include <QLineEdit>
#include <QPainter>

void ListaProdutosDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(128, 128, 128));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

QWidget* ListaProdutosDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        UpperCaseValidator::install(edit);
    return editor;
}
