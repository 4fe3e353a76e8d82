#pragma once
// The row above the grid of the activity windows: the period frame and its "Go" button, which
// updates the window when it is not busy.

class QHBoxLayout;
class QPushButton;
class Tjtform;
class Tperselect_f;

namespace korv {

QHBoxLayout *periodrow(Tjtform *w, Tperselect_f **period, QPushButton **go, const char *gocaption = "Go");

} // namespace korv
