#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTableView>
#include <QWidget>

// Small pieces of the screens' look shared by every screen.

// A panel painted in a colour of its own, before it paints itself. Not through its palette:
// every widget below a palette set by hand gets a palette of a new identity, and the style's
// pixmap cache keys on that identity, so each dialog opened would leave cache entries of its
// own behind (the price table is opened for every item, all day long).
class BackgroundFill : public QObject {
public:
    BackgroundFill(QColor colour, QWidget* panel)
        : QObject(panel)
        , m_colour(colour)
    {
        panel->installEventFilter(this);
    }
    QColor colour() const { return m_colour; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched == parent()) {
            QPainter painter(static_cast<QWidget*>(watched));
            painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), m_colour);
        }
        return false;
    }

private:
    QColor m_colour;
};

inline void fillBackground(QWidget* w, QColor c) { new BackgroundFill(c, w); }

// A grid's header beyond its last title (and its row markers below the last row) in the
// colour of the panel around the grid. The header fills that stretch with its palette's
// window colour after drawing its titles, so this paints once the header has painted, and
// no palette of the header's own is needed (see BackgroundFill).
class HeaderStripFill : public QObject {
public:
    HeaderStripFill(QColor colour, QHeaderView* header)
        : QObject(header)
        , m_colour(colour)
    {
        header->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || m_painting)
            return false;
        auto* header = static_cast<QHeaderView*>(parent());
        m_painting = true;
        QCoreApplication::sendEvent(watched, event);
        m_painting = false;
        const int end = header->length() - header->offset();
        QWidget* viewport = header->viewport();
        const QRect strip = header->orientation() == Qt::Horizontal
            ? QRect(end, 0, viewport->width() - end, viewport->height())
            : QRect(0, end, viewport->width(), viewport->height() - end);
        if (strip.isValid()) {
            QPainter painter(viewport);
            painter.fillRect(strip & static_cast<QPaintEvent*>(event)->rect(), m_colour);
        }
        return true;
    }

private:
    QColor m_colour;
    bool m_painting = false;
};

inline void fillHeaderStrips(QTableView* grid, QColor c)
{
    new HeaderStripFill(c, grid->horizontalHeader());
    new HeaderStripFill(c, grid->verticalHeader());
}

// A label in bold.
inline QLabel* boldCaption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
