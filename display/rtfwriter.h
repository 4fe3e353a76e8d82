#pragma once
// A small RTF writer for printed pages: every text becomes an absolutely positioned frame,
// lines and rectangles become drawing objects, pictures become JPEG pictures in hex, and pages
// are separated by page breaks. The pages are in 96-dpi device units (15 twips each), placed
// right of a left margin.

#include "display/pagecanvas.h"

#include <QByteArray>

#include <vector>

namespace korv {

struct RtfPage
{
    double widthmm = 210;
    double heightmm = 297;
    double leftmarginmm = 5;
};

QByteArray rtfdocument(const std::vector<const PageList *> &pages, const RtfPage &paper);

} // namespace korv
