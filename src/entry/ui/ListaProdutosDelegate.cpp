/*
 * Draws the main grid's cells and guards what their editors may store. createEditor limits what
 * can be typed, and setModelData checks the finished text before the base class writes it to the
 * model. A refused text is reported through the refused signal and never reaches the model.
 */
#include "entry/ui/ListaProdutosDelegate.h"

#include "entry/ListaProdutosModel.h"
#include "station/ColumnWidths.h"
#include "station/Numbers.h"
#include "station/StorableText.h"
#include "widgets/UpperCaseValidator.h"

#include <QLineEdit>
#include <QPainter>

void ListaProdutosDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // The line comes after the base painting, which would otherwise cover it. Save and restore
    // keep the grey pen from reaching whatever is painted next; topRight lies inside the cell, so
    // a cell 100 pixels wide from x = 0 gets its line at x = 99.
    painter->save();
    painter->setPen(QColor(128, 128, 128));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

QWidget* ListaProdutosDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // An editor of another kind is returned as the base class made it.
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        UpperCaseValidator::install(edit);
        // The description is kept in the local list, then goes to the back office's pre-sale
        // item at the conclusion: it takes what both hold.
        if (index.column() == ListaProdutosModel::Descricao)
            edit->setMaxLength(ColumnWidths::fieldLimit(QStringLiteral("PreVendasItens"),
                QStringLiteral("DESCRICAO"), ListaProdutosModel::DescricaoLength));
    }
    return editor;
}

QString ListaProdutosDelegate::unitPriceRefusedText(const QString& typed)
{
    // Both texts go in one arg call, so a "%2" typed by the user is shown as typed and not
    // replaced by the sample number.
    return QStringLiteral("O valor unitário \"%1\" não é um número. Digite-o como %2.")
        .arg(typed, Numbers::format2(12.5));
}

void ListaProdutosDelegate::setModelData(
    QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        if (index.column() == ListaProdutosModel::ValorUnitItem) {
            bool ok = false;
            // Only the ok flag matters: the parsed number is dropped, and the base class passes on
            // the editor's own text.
            Numbers::parse(edit->text().trimmed(), &ok);
            if (!ok) {
                // Emitted from a const method, which is why the signal is declared const.
                // Returning before the base call leaves the old value in place.
                Q_EMIT refused(unitPriceRefusedText(edit->text()));
                return;
            }
        }
        if (index.column() == ListaProdutosModel::Descricao) {
            // An empty refusal means the text is accepted. The column's title is passed along with
            // the text.
            const QString refusal = StorableText::refusal(
                model->headerData(index.column(), Qt::Horizontal).toString(), edit->text());
            if (!refusal.isEmpty()) {
                Q_EMIT refused(refusal);
                return;
            }
        }
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
