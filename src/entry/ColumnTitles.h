#pragma once

#include <QStringList>
#include <QVariant>

// The titles of an item grid's columns as its header shows them, centred: the price
// table's and the main screen's grids head their columns alike.
class ColumnTitles {
public:
    // One title per column, in the order of the columns.
    explicit ColumnTitles(QStringList titles)
        : m_titles(std::move(titles))
    {
    }

    // The horizontal header's data: the title of `section`, centred; nothing for other
    // roles or outside the columns.
    QVariant header(int section, int role) const
    {
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole || section < 0 || section >= m_titles.size())
            return {};
        return m_titles[section];
    }

private:
    QStringList m_titles;
};
