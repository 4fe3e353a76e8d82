#include "core/winframe.h"

#include <QApplication>
#include <QWidget>

namespace korv {

QMargins windowframe(const QWidget *self)
{
    // The window's own, when its platform knows it before the window is mapped.
    if (self->frameGeometry() != self->geometry()) {
        const QRect f = self->frameGeometry(), g = self->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                        f.bottom() - g.bottom());
    }
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w == self || !w->isVisible() || w->isMinimized() || w->isFullScreen())
            continue;
        const QRect f = w->frameGeometry(), g = w->geometry();
        if (f != g)
            return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                            f.bottom() - g.bottom());
    }
    return {};
}

} // namespace korv
