#include "entry/ui/ListaProdutosDelegate.h"

#include "entry/ListaProdutosModel.h"
#include "station/Numbers.h"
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

QString ListaProdutosDelegate::unitPriceRefusedText(const QString& typed)
{
    return QStringLiteral("O valor unitário \"%1\" não é um número. Digite-o como %2.")
        .arg(typed, Numbers::format2(12.5));
}

void ListaProdutosDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (index.column() == ListaProdutosModel::ValorUnitItem) {
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            bool ok = false;
            Numbers::parse(edit->text().trimmed(), &ok);
            if (!ok) {
                Q_EMIT priceRefused(unitPriceRefusedText(edit->text()));
                return;
            }
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
