#include "winplace.h"

#include <algorithm>
#include <cstdlib>

namespace korv {

namespace {

// The client size within area, frame included; never below one pixel.
QSize fitsize(QSize size, const QRect &area, const QMargins &frame)
{
    return QSize(std::max(1, std::min(size.width(), area.width() - frame.left() - frame.right())),
                 std::max(1, std::min(size.height(), area.height() - frame.top() - frame.bottom())));
}

// The frame's top left moved just enough for the whole framed window to lie on area.
QPoint clampinto(QPoint at, QSize size, const QRect &area, const QMargins &frame)
{
    const int w = size.width() + frame.left() + frame.right();
    const int h = size.height() + frame.top() + frame.bottom();
    return QPoint(std::clamp(at.x(), area.left(), std::max(area.left(), area.left() + area.width() - w)),
                  std::clamp(at.y(), area.top(), std::max(area.top(), area.top() + area.height() - h)));
}

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : qint64(i.width()) * i.height();
}

} // namespace

QRect placewindow(const WindowPlacing &in)
{
    if (in.remembered) {
        const QRect framed = in.remembered->marginsAdded(in.frame);
        QRect area = in.workarea;
        qint64 best = 0;
        for (const QRect &s : in.screens)
            if (const qint64 o = overlap(framed, s); o > best) {
                best = o;
                area = s;
            }
        const QSize size = fitsize(in.remembered->size().expandedTo(in.minimum), area, in.frame);
        return QRect(clampinto(in.remembered->topLeft(), size, area, in.frame), size);
    }

    const QRect &area = in.workarea;
    const QRect free = in.freearea.intersected(area).isEmpty() ? area : in.freearea.intersected(area);
    // A new window is kept within the free area: it covers none of the console's own windows.
    // One whose minimum size, or the size its content needs, is larger than that takes it all
    // the same (as much of it as the screen holds) and lies on the screen, over them.
    const QSize size = fitsize(in.size.expandedTo(in.minimum), free, in.frame)
                           .expandedTo(fitsize(in.minimum.expandedTo(in.least), area, in.frame));
    const QSize framed = size.grownBy(in.frame);
    if (in.centred)
        return QRect(clampinto(free.topLeft() + QPoint((free.width() - framed.width()) / 2,
                                                       (free.height() - framed.height()) / 2),
                               size, area, in.frame),
                     size);
    const QPoint origin = free.topLeft();
    const int step = std::max(1, in.step);
    const auto isfree = [&](QPoint p) {
        return std::none_of(in.taken.begin(), in.taken.end(), [&](QPoint t) {
            return std::abs(t.x() - p.x()) < step / 2 && std::abs(t.y() - p.y()) < step / 2;
        });
    };
    for (int k = 0;; ++k) {
        const QPoint wanted = origin + QPoint(k * step, k * step);
        if (k > 0 && (wanted.x() + framed.width() > area.left() + area.width() ||
                      wanted.y() + framed.height() > area.top() + area.height()))
            break;
        const QPoint p = clampinto(wanted, size, area, in.frame);
        if (isfree(p))
            return QRect(p, size);
    }
    return QRect(clampinto(origin, size, area, in.frame), size);
}

QRect placeover(const QRect &owner, QSize size, const QMargins &frame, const QRect &area)
{
    const QSize fitted = fitsize(size, area, frame);
    const QSize framed = fitted.grownBy(frame);
    const QPoint centred =
        owner.topLeft() + QPoint((owner.width() - framed.width()) / 2, (owner.height() - framed.height()) / 2);
    return QRect(clampinto(centred, fitted, area, frame), fitted);
}

} // namespace korv
