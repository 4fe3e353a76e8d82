/*
 * Works out, as plain rectangles, where the bar and the server panels go, and turns the stored
 * section flags into an array and back. initpos derives row lengths and panel heights for both
 * arrangements from the bar's rectangle. Each getwinpos call then returns one place and advances
 * posx and posy in the layout, so a fresh initpos is needed before panels are placed from the
 * start again.
 */
#include "reports/allstatlayout.h"

#include <algorithm>

namespace korv::allstat {

namespace {

int rowsfor(int count, int perrow)
{
    return std::max(1, count / perrow + (count % perrow ? 1 : 0));
}

} // namespace

QRect barbounds(const QRect &freearea, const QRect &workarea)
{
    const QRect free = freearea.isEmpty() ? workarea : freearea;
    // As far right as the work area reaches, as the main window across its top does: the gadget
    // panel below the main window takes none of the bar's room.
    const int right = std::max(free.right(), workarea.right());
    // QRect's right edge is inclusive, hence the + 1: left 200 and right 1919 give x 202 and width
    // 1716.
    return QRect(free.left() + 2, free.top() + 2, std::max(1, right - free.left() + 1 - 4), kBarHeight);
}

PanelLayout initpos(const QRect &bar, int workbottom, int numservs, bool tiled)
{
    PanelLayout l;
    l.bar = bar;
    l.tiled = tiled;
    l.numservs = std::max(0, numservs);
    l.totwidth = bar.width();
    l.totheight = workbottom - bar.top() - bar.height();
    // A bar 1200 wide holds 1200 / 228 = 5 tiles, so 7 servers need 2 rows; cascaded it holds
    // (1200 - 228) / 100 + 1 = 10.
    l.numtilehor = std::max(1, l.totwidth / kPanelWidth);
    l.numtilever = rowsfor(l.numservs, l.numtilehor);
    l.tileheight = std::max(kMinPanelHeight, l.totheight / l.numtilever);
    l.numcaschor = std::max(1, (l.totwidth - kPanelWidth) / kCascadeStep + 1);
    l.numcascver = rowsfor(l.numservs, l.numcaschor);
    l.cascheight = std::max(kMinPanelHeight, l.totheight - l.numcascver * kCascadeStep + kCascadeStep);
    return l;
}

QRect getwinpos(PanelLayout &l)
{
    QRect r;
    int rowsize = 0;
    if (l.tiled) {
        r = QRect(l.bar.left() + l.posx * kPanelWidth,
                  l.bar.top() + l.bar.height() + l.posy * l.tileheight + 2, kPanelWidth, l.tileheight);
        rowsize = l.numtilehor;
    } else {
        r = QRect(l.bar.left() + l.posx * kCascadeStep,
                  l.bar.top() + l.bar.height() + l.posy * kCascadeStep + 2, kPanelWidth, l.cascheight);
        rowsize = l.numcaschor;
    }
    if (++l.posx >= rowsize) {
        l.posx = 0;
        ++l.posy;
    }
    return r;
}

Flags flagsof(const QByteArray &stored)
{
    Flags f;
    f.fill(1);
    if (stored.size() == kFlagBytes)
        std::copy(stored.begin(), stored.end(), f.begin());
    return f;
}

QByteArray flagbytes(const Flags &f)
{
    return QByteArray(f.data(), kFlagBytes);
}

} // namespace korv::allstat
