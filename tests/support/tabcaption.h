#pragma once
// How dark the caption of a tab is drawn: the darkest grey (0 black, 255 white) inside the tab's
// border, which on a pale tab is its caption's.

#include <QImage>
#include <QTabBar>

#include <algorithm>

namespace testsupport {

inline int captiongrey(QTabBar *bar, int index)
{
    const QImage image = bar->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const QRect inner = bar->tabRect(index).adjusted(2, 2, -2, -2);
    int darkest = 255;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            darkest = std::min(darkest, qGray(image.pixel(QPoint(int(x * scale), int(y * scale)))));
    return darkest;
}

} // namespace testsupport
