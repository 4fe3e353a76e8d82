#pragma once
// A select's rows as the administrative client shows them on screen: a heading per column
// (the select's column list, upper-cased), a line of dashes under each, then the rows with the
// columns padded to their widths.

#include "ispresult.h"

#include <QString>

namespace sim {

// The rows of r as text lines, one per row in column 0. A select of "*" or of a list that
// does not match the reply's columns gets "COLUMN1", "COLUMN2" ... as headings.
IspResult selectAsText(const QString &select, const IspResult &r);

} // namespace sim
