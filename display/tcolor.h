#pragma once
// A stored colour value ($BBGGRR) as a QColor for painting.

#include "core/palette.h"

#include <QColor>

namespace korv {

inline QColor tcolor(uint32_t bgr)
{
    const palette::Rgb c = palette::tcolorRgb(bgr);
    return QColor(c.r, c.g, c.b);
}

} // namespace korv
