#include "entry/ui/ListaProdutosDelegate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>

QString ListaProdutosDelegate::upperCased(const QString& typed) { return QLocale().toUpper(typed); }

void ListaProdutosDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QColor(128, 128, 128));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

bool ListaProdutosDelegate::eventFilter(QObject* editor, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString upper = upperCased(key->text());
        if (!key->text().isEmpty() && upper != key->text()) {
            QKeyEvent replaced(QEvent::KeyPress, key->key(), key->modifiers(), upper, key->isAutoRepeat(),
                ushort(key->count()));
            QCoreApplication::sendEvent(editor, &replaced);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
