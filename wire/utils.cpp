/*
 * Small helpers for the console: mask matching, colour conversion, grid sorting, stored integers
 * and file name checks. Sorting is the longest path: sortgridrows reads a key per row, orders row
 * numbers by those keys and hands the grid the finished order in one call. Number keys come from
 * korv::sortnumber, which falls back to slownumber for unusual forms. readregint and writeregint
 * both go through korv::consolekey, so they use the same store.
 */
#include "wire/utils.h"

#include "wire/consolekey.h"

#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/formatters.h"
#include "wire/wildmask.h"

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

// Red sits in the low byte here and in the third byte of the result, so 0x0000FF becomes
// 0xFFFF0000. The top byte of the input is dropped and the result is opaque.
uint32_t fromTColor(uint32_t tcolor)
{
    const uint32_t r = tcolor & 0xFF;
    const uint32_t g = (tcolor >> 8) & 0xFF;
    const uint32_t b = (tcolor >> 16) & 0xFF;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

uint32_t toTColor(uint32_t rgb)
{
    const uint32_t r = (rgb >> 16) & 0xFF;
    const uint32_t g = (rgb >> 8) & 0xFF;
    const uint32_t b = rgb & 0xFF;
    return (b << 16) | (g << 8) | r;
}

namespace {

// A number of a sorted column; dec is its decimal separator and the other one groups
// thousands. The plain forms ("-1,234.5", "42") are read here; anything else goes the long way
// with the same result as toDouble.
double slownumber(const QString &cell, QChar dec)
{
    QString t = cell.trimmed();
    // Grouping marks must go before the decimal mark becomes a dot, or both would be removed: with
    // a comma as dec, "1.234,5" becomes "1234,5", then "1234.5".
    t.remove(dec == u'.' ? u',' : u'.');
    if (dec != u'.')
        t.replace(dec, u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text that is no number counts as 0, and so does NaN, which would break the strict ordering
    // std::stable_sort needs.
    return ok && std::isfinite(v) ? v : 0.0;
}

} // namespace

// Collects the digits as one integer and counts those after the decimal mark: "-1,234.5" with a
// dot as dec gives mant 12345 and frac 1, so -1234.5. Blank cells give 0.
double korv::sortnumber(const QString &cell, QChar dec)
{
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char16_t sep = dec == u'.' ? u',' : u'.';
    const char16_t d = dec.unicode();
    const QChar *p = cell.constData();
    const QChar *end = p + cell.size();
    while (p < end && p->isSpace())
        ++p;
    while (end > p && (end - 1)->isSpace())
        --end;
    if (p == end)
        return 0.0;
    bool neg = false;
    if (p->unicode() == u'-' || p->unicode() == u'+') {
        neg = p->unicode() == u'-';
        ++p;
    }
    uint64_t mant = 0;
    int digits = 0, frac = 0;
    bool seendec = false;
    for (; p < end; ++p) {
        const char16_t c = p->unicode();
        if (c >= u'0' && c <= u'9') {
            mant = mant * 10 + uint64_t(c - u'0');
            ++digits;
            if (seendec)
                ++frac;
            // Below 2^53 an integer is exact in a double, and powers of ten are exact up to 1e22,
            // the table's end. Testing after each digit also keeps mant * 10 far from overflowing.
            if (mant >= (uint64_t(1) << 53) || frac > 22)
                return slownumber(cell, dec);
        } else if (c == sep) {
            continue;
        } else if (c == d && !seendec) {
            seendec = true;
        } else {
            return slownumber(cell, dec);
        }
    }
    if (digits == 0 || (seendec && frac == 0))
        return slownumber(cell, dec);
    // Both values are exact, so the one division rounds as the full conversion does.
    const double v = double(mant) / kPow10[frac];
    return neg ? -v : v;
}

void sortgridrows(plat::StringGrid &grid, int column, bool ascending, korv::SortKind kind,
                  const korv::FormatLocale &loc, int fixedrows)
{
    const int rows = grid.rowCount();
    fixedrows = std::max(0, fixedrows);
    if (rows - fixedrows < 2 || column < 0 || column >= grid.colCount())
        return;
    std::vector<int> order(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r)
        order[size_t(r)] = r;
    // Descending order swaps the arguments instead of reversing the result, so rows with equal
    // keys keep their present order both ways. Fixed rows stay outside the sorted range.
    auto sortrange = [&](auto less) {
        auto first = order.begin() + fixedrows;
        if (ascending)
            std::stable_sort(first, order.end(), less);
        else
            std::stable_sort(first, order.end(), [&](int a, int b) { return less(b, a); });
    };
    if (kind == korv::SortKind::Text) {
        std::vector<QString> keys(static_cast<size_t>(rows));
        // Keys are read once, indexed by original row number, so comparisons never go back to the
        // grid.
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
            // A dot in the probe makes the dot decimal, as in "1,234.5"; without one the comma is
            // decimal, so "1,5" reads as 1.5.
            dec = probe.contains(u'.') ? QChar(u'.') : QChar(u',');
        }
        for (int r = fixedrows; r < rows; ++r) {
            const QString cell = grid.cell(column, r);
            keys[size_t(r)] = kind == korv::SortKind::Number ? korv::sortnumber(cell, dec)
                              : cell.isEmpty()               ? 0.0
                                                             : decodedate(cell);
        }
        sortrange([&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    }
    grid.permuteRows(order);
}

QSettings korv::consolekey()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                     QStringLiteral("Korvane_client"));
}

int readregint(const QString &name, int defaultvalue)
{
    QSettings reg = korv::consolekey();
    const QVariant v = reg.value(name);
    bool ok = false;
    // Text that does not convert gives the default, as a missing value does; a stored 0 is
    // returned as 0.
    const int n = v.toInt(&ok);
    return v.isValid() && ok ? n : defaultvalue;
}

void writeregint(const QString &name, int value)
{
    QSettings reg = korv::consolekey();
    // The QSettings destructor writes the change out when reg leaves scope.
    reg.setValue(name, value);
}

// Only ASCII letters, digits, blank, hyphen and underscore pass, so dots and path separators are
// refused. The first bad character shows one message and ends the check.
bool validfilename(const QString &name)
{
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        const bool fine = u == u' ' || u == u'-' || u == u'_' || (u >= u'0' && u <= u'9') ||
                          (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (!fine) {
            plat::showMessage(QStringLiteral("Error"), QStringLiteral("Sorry, this is not a valid filename"));
            return false;
        }
    }
    return true;
}

// Replaces one character by one, so the length stays: "a.b (c)" becomes "a_b__c_". Different texts
// can therefore give the same name.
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
