#pragma once
// Something that draws itself with a QPainter into a given area: the chart frames. The page
// engine's chart slots, the picture saves (BMP, JPEG, WMF, EMF) and the screen all draw it the
// same way, so what is printed or saved is what the window shows.

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace korv {

class Paintable
{
public:
    virtual ~Paintable() = default;
    // Draws everything into area (in the painter's device units), scaled to fit.
    virtual void paintto(QPainter &painter, const QRectF &area) const = 0;
    // The size it has on screen, in pixels: the default size of a picture save.
    virtual QSizeF naturalsize() const = 0;
};

} // namespace korv
