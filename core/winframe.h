#pragma once
// The frame the window manager puts around a top-level window, for code that places a window
// by its outer edges before it is shown.

#include <QMargins>

class QWidget;

namespace korv {

// The frame around window as it is around a shown one: the window's own when its platform knows
// it before the window is mapped, else that of another shown window; none without either.
QMargins windowframe(const QWidget *window);

} // namespace korv
