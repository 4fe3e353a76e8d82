#pragma once
// The frame the window manager puts around a top-level window, for code that places a window
// by its outer edges before it is shown; and the fitting of a window to its screen.

#include <QMargins>
#include <QSize>

class QScrollArea;
class QWidget;

namespace korv {

// The frame around window as it is around a shown one: the window's own when its platform knows
// it before the window is mapped, else that of another shown window; none without either, and
// none for a window without a frame.
QMargins windowframe(const QWidget *window);

// Lets window be no larger than room (its client size): where the minimum size of its layout is
// larger, the part of it that is largest that way scrolls in place, so that the rows around it
// (a row of buttons) stay in view; when that is not enough, its whole content scrolls.
void fitwithin(QWidget *window, QSize room);

// The least client size in which window shows every page of its page stacks (tab pages and
// pages a tree or list selects, not only the current one) with the panels that scroll held in
// them whole, and every tab bar without scroll arrows: its layout's minimum size with each
// scrolled panel at least as large as its content and each tab bar as wide as its tabs.
// window->size() for a window without a layout.
QSize unscrolledneed(QWidget *window);

// A panel that scrolls its content up and down only: as wide as the content's least width with
// the vertical scroll bar, always shown, beside it, also when that width changes later, so that a
// layout never gives it less and the content never scrolls sideways nor lies under the bar.
QScrollArea *columnscroll(QWidget *parent);

// Places window, not yet shown, centred over owner's window when that is shown, else in the
// centre of the available area of owner's screen (the primary screen without an owner), no
// larger than that area and wholly on it.
void centreover(QWidget *window, const QWidget *owner);

// Makes a shown window no larger than the available area of its screen and moves it just
// enough to lie wholly on it.
void keepon(QWidget *window);

// Shows window placed as centreover places it. A window already shown stays where it is.
void showover(QWidget *window, const QWidget *owner);

} // namespace korv
