#include "widgets/FittingHeaderView.h"

#include <QPainter>
#include <QTableView>

FittingHeaderView::FittingHeaderView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignCenter);
    setSectionsClickable(true);
}

FittingHeaderView* FittingHeaderView::install(QTableView* grid)
{
    auto* header = new FittingHeaderView(grid);
    grid->setHorizontalHeader(header);
    return header;
}

QFont FittingHeaderView::titleFont(int logicalIndex) const
{
    QFont font = this->font();
    if (!model())
        return font;
    const QVariant own = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
    if (own.canConvert<QFont>())
        font = qvariant_cast<QFont>(own);
    const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    const int available = sectionSize(logicalIndex) - 2 * kPadding;
    // Narrower stretches until the title fits; a condensed face, where the font has one,
    // is picked by the font system, otherwise the glyphs are scaled.
    for (int stretch = 100; stretch >= 50; stretch -= 5) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(title) <= available)
            break;
    }
    return font;
}

bool FittingHeaderView::titleFits(int logicalIndex) const
{
    if (!model())
        return true;
    const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    return QFontMetrics(titleFont(logicalIndex)).horizontalAdvance(title)
        <= sectionSize(logicalIndex) - 2 * kPadding;
}

void FittingHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.section = logicalIndex;
    opt.text.clear();
    const int visual = visualIndex(logicalIndex);
    opt.position = count() == 1 ? QStyleOptionHeader::OnlyOneSection
        : visual == 0           ? QStyleOptionHeader::Beginning
        : visual == count() - 1 ? QStyleOptionHeader::End
                                : QStyleOptionHeader::Middle;
    // The section's frame and background as the style draws them, the title by hand.
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);

    const QString title = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    QColor colour = palette().color(QPalette::ButtonText);
    const QVariant own = model()->headerData(logicalIndex, orientation(), Qt::ForegroundRole);
    if (own.metaType().id() == QMetaType::QColor)
        colour = qvariant_cast<QColor>(own);
    else if (own.metaType().id() == QMetaType::QBrush)
        colour = qvariant_cast<QBrush>(own).color();
    painter->save();
    // The style leaves the painter clipped to what it had before, an empty region when
    // there was none.
    painter->setClipRect(rect);
    painter->setFont(titleFont(logicalIndex));
    painter->setPen(colour);
    painter->drawText(rect.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignCenter, title);
    painter->restore();
}
