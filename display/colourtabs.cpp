/*
 * Paints the visible tabs without the style's help, asking the colour callback for each fill at
 * every repaint.
 */
#include "display/colourtabs.h"

#include <QPainter>

korv::ColourTabBar::ColourTabBar(std::function<QColor(int)> colour, QWidget *parent)
    : QTabBar(parent)
    , m_colour(std::move(colour))
{}

void korv::ColourTabBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const QRect r = tabRect(i);
        p.fillRect(r, m_colour(i));
        p.setPen(i == currentIndex() ? Qt::black : Qt::darkGray);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the
        // -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        // Every caption is black on its pale colour, also on the tabs behind.
        p.setPen(Qt::black);
        p.drawText(r.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, tabText(i));
    }
}
