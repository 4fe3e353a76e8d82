#pragma once
// Where a window goes when it is first shown, from its size, the screens and the windows
// already open: widget-free, so that every case can be stated as a table.
//
// Rectangles of windows are in QWidget's terms: the top left is the frame's (QWidget::pos),
// the size the client area's (QWidget::size); frame is what the window manager adds around it.

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

namespace korv {

inline constexpr int kCascadeStep = 24;

struct WindowPlacing
{
    QRect workarea;                  // the work area of the screen new windows open on
    QRect freearea;                  // the part of it the console's own windows leave free; empty: all of it
    QList<QRect> screens;            // every screen's work area; empty: the workarea alone
    QMargins frame;                  // the window manager's frame
    QSize size;                      // the size the window wants
    QSize minimum;                   // the window's minimum size
    QSize least;                     // the size its content needs at least
    std::optional<QRect> remembered; // where the window was last closed
    QList<QPoint> taken;             // where the windows already open are
    int step = kCascadeStep;
    bool centred = false; // a new window goes to the centre of the free area instead
};

// A remembered place comes back with its size, on the screen that holds most of it (the
// work area when none does any more), made no larger than that screen and wholly on it. A new
// window is made no larger than the free area, but never smaller than its minimum size and the
// size its content needs where the work area holds them (it then covers some of the console's
// windows), and cascades from the free area's top left, a step down and right for each place
// taken, starting over there where the next place would leave the work area (or goes to the
// free area's centre when asked to); it always lies wholly on the work area.
QRect placewindow(const WindowPlacing &in);

// A window whose place is left open goes over its owner (owner: the owner's outer edges):
// centred on it, made no larger than area and wholly on it.
QRect placeover(const QRect &owner, QSize size, const QMargins &frame, const QRect &area);

} // namespace korv
