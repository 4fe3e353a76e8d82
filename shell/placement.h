#pragma once
// Where the shell's windows go on a monitor: the main window across the top of the work area,
// the navigator at the left below it, the gadget panel at the right below it and the
// background window between them.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

struct tplacement
{
    int monitor = -1; // -1: no monitor, nothing to place
    QRect main;
    QRect navigator;
    QRect gadget;
    QRect background;
};

// workareas: the monitors' work areas in monitor order. A monitor number that is not below
// their count is monitor 0. mainsize is the main window's size; its height is kept within the
// work area.
tplacement monitorplacement(const QList<QRect> &workareas, int index, QSize mainsize, int navwidth,
                            bool navvisible, int gadgetwidth, bool gadgetvisible);

// "Switch monitor": the next monitor number, after the last back to 0.
int nextmonitor(int current, int count);

// Where a new window of size goes when no stored position applies: centred on the work area,
// then step pixels down and right for each place already taken by an open window (a top left
// within half a step of it), starting over from the work area's top left where the window
// would leave the work area. The centre when every place is taken.
inline constexpr int kCascadeStep = 24;
QPoint cascadeposition(const QRect &workarea, QSize size, const QList<QPoint> &taken,
                       int step = kCascadeStep);
