#pragma once
// The report catalogue: every history report a definition can name, by row number. A
// definition's REP lists row numbers 0..54; row 55 ends the table and matches no group.

#include <QString>
#include <QStringList>

#include <array>

namespace korv {

struct RepCatalogueRow
{
    const char *listtitle;
    const char *datatitle;
    const char *prefix; // history key prefix; for server totals the whole key
    char unit;          // '1' megabytes, '2' as is
    char averaging;     // '0' only values above 0 count as days, '1' values of 0 or more
    char entity;        // T S N C E L P F V D (X: the end row)
    int group;          // 0..8 (99: the end row)
};

inline constexpr int kRepCatalogueRows = 56;
inline constexpr int kRepUsableRows = 55;
extern const std::array<RepCatalogueRow, kRepCatalogueRows> kRepCatalogue;

// The catalogue row of a report number, nullptr outside 0..54.
const RepCatalogueRow *repcatalogue(int row);
// The list title up to its first "(" (the whole title when there is none).
QString replisttitle(int row);
// "Server reports" .. "Domain reports", index = group.
QStringList repgroupnames();
// The catalogue rows of a group, in catalogue order.
QList<int> repgrouprows(int group);

} // namespace korv
