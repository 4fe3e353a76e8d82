#pragma once
// Where the shell's windows go on a monitor: the main window across the top of the work area,
// the navigator at the left below it, the gadget panel at the right below it and the
// background window between them.

#include <QList>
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
