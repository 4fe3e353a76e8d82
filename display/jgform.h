#pragma once
// The base of chart windows: the graph popup, printing and saving of the window's charts, and
// the warning for a line with too few points.

#include "core/jform.h"

class Tjgform : public Tjform
{
    Q_OBJECT

public:
    Tjgform(QWidget *owner, bool crosscap, int winnum = 0);

    // Called once when the window has created its controls.
    void Loaded();

    // Warns when a line has fewer than 2 points; false then.
    bool checkforpoints(int points);
};
