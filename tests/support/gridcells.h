#pragma once
// Reading a header-grid frame in a test: a column's cells in row order, the row holding a text.
#include "display/headgrid.h"

#include <QStringList>

namespace testsupport {

inline QStringList column(const Theadgrid_f &hg, int col)
{
    QStringList out;
    for (int r = 0; r < hg.rowcount(); ++r)
        out << hg.cellat(col, r);
    return out;
}

// The first row whose cell of col is text exactly; -1 for none.
inline int rowof(const Theadgrid_f &hg, int col, const QString &text)
{
    for (int r = 0; r < hg.rowcount(); ++r)
        if (hg.cellat(col, r) == text)
            return r;
    return -1;
}

} // namespace testsupport
