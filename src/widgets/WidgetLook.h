#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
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

// A label in bold.
inline QLabel* boldCaption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}
