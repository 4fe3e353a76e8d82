#pragma once
// The frame the window manager puts around a top-level window, for code that places a window
// by its outer edges before it is shown; and the fitting of a window to its screen.

#include <QMargins>
#include <QSize>

class QWidget;

namespace korv {

// The frame around window as it is around a shown one: the window's own when its platform knows
// it before the window is mapped, else that of another shown window; none without either.
QMargins windowframe(const QWidget *window);

// Lets window be no larger than room (its client size): where the minimum size of its layout is
// larger, the part of it that is largest that way scrolls in place, so that the rows around it
// (a row of buttons) stay in view; when that is not enough, its whole content scrolls.
void fitwithin(QWidget *window, QSize room);

// Shows window over owner's window, within the available area of owner's screen (the primary
// screen's centre without an owner). A window already shown stays where it is.
void showover(QWidget *window, const QWidget *owner);

} // namespace korv
