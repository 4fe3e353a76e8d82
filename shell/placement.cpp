/*
 * Splits a monitor's work area into a full-width strip on top and three parts below it, and steps
 * through monitor numbers.
 */
#include "placement.h"

#include <algorithm>

tplacement monitorplacement(const QList<QRect> &workareas, int index, QSize mainsize, int navwidth,
                            bool navvisible, int gadgetwidth, bool gadgetvisible)
{
    tplacement p;
    if (workareas.isEmpty())
        return p;
    p.monitor = index >= 0 && index < workareas.size() ? index : 0;
    const QRect area = workareas[p.monitor];
    // Edges as the work area's: right and bottom lie just outside it.
    const int l = area.x(), t = area.y(), r = area.x() + area.width(), b = area.y() + area.height();
    const int mainheight = std::clamp(mainsize.height(), 0, b - t);
    p.main = QRect(l, t, r - l, mainheight);
    const int below = t + mainheight;
    const int height = b - below;
    p.navigator = QRect(l, below, navwidth, height);
    p.gadget = QRect(r - gadgetwidth, below, gadgetwidth, height);
    // A hidden panel keeps its rectangle but gives up its width to the background: in an area 1920
    // wide with panels of 200 and 300, the background is 1420 wide, or 1620 without the navigator.
    const int left = l + (navvisible ? navwidth : 0);
    const int right = gadgetvisible ? r - gadgetwidth : r;
    p.background = QRect(left, below, std::max(0, right - left), height);
    return p;
}

int nextmonitor(int current, int count)
{
    // With three monitors, 2 leads to 0, and so does -1.
    return current + 1 < count && current >= 0 ? current + 1 : 0;
}
