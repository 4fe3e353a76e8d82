/*
 * Free helpers that keep nothing between calls: mask matching, colour conversion, sorting of grid
 * rows, integer settings and file names. The grid sort is the longest path: it reads one column
 * into keys, sorts a list of row numbers by those keys and hands the finished list to the grid, so
 * no row moves while keys are still being read. The settings functions open the store anew on each
 * call. Of the two file name helpers one refuses a name and tells the user, the other quietly
 * replaces characters.
 */
#include "core/utils.h"

#include "core/formatters.h"
#include "core/wildmask.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QCollator>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <vector>

bool wildmatch(const QString &mask, const QString &text)
{
    return korv::WildMask(mask).matches(text);
}

int scaledpi(int n)
{
    return n;
}

// Red sits in the low byte of tcolor and in the third byte of the result, so red and blue change
// places: 0x0000FF becomes 0xFFFF0000. The top byte of the input is dropped and the result is
// opaque.
uint32_t fromTColor(uint32_t tcolor)
{
    const uint32_t r = tcolor & 0xFF;
    const uint32_t g = (tcolor >> 8) & 0xFF;
    const uint32_t b = (tcolor >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

namespace {

// A number of a sorted column; dec is its decimal separator and the other one groups thousands.
double sortnumber(const QString &cell, QChar dec)
{
    QString t = cell.trimmed();
    // Grouping goes before the decimal sign is changed: with a decimal comma "1.234,5" becomes
    // "1234,5" and then "1234.5". The other way round both signs would be points.
    t.remove(dec == u'.' ? u',' : u'.');
    if (dec != u'.')
        t.replace(dec, u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

} // namespace

void sortgridrows(plat::StringGrid &grid, int column, bool ascending, korv::SortKind kind,
                  const korv::FormatLocale &loc, int fixedrows)
{
    const int rows = grid.rowCount();
    fixedrows = std::max(0, fixedrows);
    if (rows - fixedrows < 2 || column < 0 || column >= grid.colCount())
        return;
    // Row numbers, at first in their present order. The fixed rows at the front are left out of
    // the sort and keep their own numbers.
    std::vector<int> order(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        order[size_t(r)] = r;
    auto sortrange = [&](auto less) {
        auto first = order.begin() + fixedrows;
        // Descending swaps the arguments instead of reversing the result, so rows with equal keys
        // keep their present order in both directions.
        if (ascending)
            std::stable_sort(first, order.end(), less);
        else
            std::stable_sort(first, order.end(), [&](int a, int b) { return less(b, a); });
    };
    if (kind == korv::SortKind::Text) {
        std::vector<QString> keys(static_cast<size_t>(rows));
        for (int r = fixedrows; r < rows; ++r)
            keys[size_t(r)] = grid.cell(column, r);
        QCollator collator(loc.collation);
        collator.setCaseSensitivity(Qt::CaseSensitive);
        sortrange([&](int a, int b) { return collator.compare(keys[size_t(a)], keys[size_t(b)]) < 0; });
    } else {
        std::vector<double> keys(static_cast<size_t>(rows));
        QChar dec = u'.';
        if (kind == korv::SortKind::Number) {
            // The column's first non-empty cell before the last row, else the last row's cell.
            QString probe = grid.cell(column, rows - 1);
            for (int r = fixedrows; r < rows - 1; ++r) {
                if (!grid.cellIsEmpty(column, r)) {
                    probe = grid.cell(column, r);
                    break;
                }
            }
            // One cell decides for the whole column: "12.50" makes the point decimal, "12,50" or a
            // plain "1250" the comma. sortnumber then drops the other sign as grouping.
            dec = probe.contains(u'.') ? QChar(u'.') : QChar(u',');
        }
        for (int r = fixedrows; r < rows; ++r) {
            const QString cell = grid.cell(column, r);
            keys[size_t(r)] = kind == korv::SortKind::Number ? sortnumber(cell, dec)
                              : cell.isEmpty()               ? 0.0
                                                             : decodedate(cell);
        }
        sortrange([&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    }
    grid.permuteRows(order);
}

namespace {

// The console's registry key.
struct Registry : QSettings
{
    // With IniFormat the values stand in a settings file of the user on every platform, Windows
    // included.
    Registry()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                    QStringLiteral("Korvane_client"))
    {
    }
};

} // namespace

int readregint(const QString &name, int defaultvalue)
{
    Registry reg;
    const QVariant v = reg.value(name);
    bool ok = false;
    const int n = v.toInt(&ok);
    // A missing value and one that does not convert to an integer both give the default.
    return v.isValid() && ok ? n : defaultvalue;
}

void writeregint(const QString &name, int value)
{
    Registry reg;
    reg.setValue(name, value);
}

// Only ASCII letters, digits, space, hyphen and underscore pass, so a name with an extension is
// refused for its point. The first bad character ends the check, so the user sees one message; an
// empty name passes.
bool validfilename(const QString &name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool fine = u == u' ' || u == u'-' || u == u'_' || (u >= u'0' && u <= u'9')
                          || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (!fine) {
            plat::showMessage(QStringLiteral("Error"), QStringLiteral("Sorry, this is not a valid filename"));
            return false;
        }
    }
    return true;
}

// Replaces one for one, so the length stays: "PROD (1).txt" becomes "PROD__1__txt". Characters
// outside the list are kept.
QString safename(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        switch (c.unicode()) {
        case u' ':
        case u'(':
        case u')':
        case u',':
        case u'.':
        case u'/':
        case u':':
        case u';':
            c = u'_';
            break;
        default:
            break;
        }
    }
    return out;
}
