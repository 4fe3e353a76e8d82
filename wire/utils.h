#pragma once
// Small shared helpers of the console core that need no widgets: mask matching, sorting of
// grid rows, design-size scaling, colours, integer registry values and file-name checks.

#include "wire/datepattern.h"

#include <QString>

#include <cstdint>

namespace plat {
class StringGrid;
}

// True when text matches mask, both compared without regard to case. A leading "-" negates the
// match; "*x*" matches text containing x (a bare "*" matches nothing), "*x" text ending with x,
// "x*" text starting with x, and a mask without stars only the same text. After a leading "*"
// at most 50 characters of the mask count. A "*" elsewhere is an ordinary character.
bool wildmatch(const QString &mask, const QString &text);

// Window and control sizes are given in pixels at 96 dots per inch. Qt already scales logical
// pixels to the screen, so the size stays as given.
int scaledpi(int n);

// A Windows colour value ($00BBGGRR) as an opaque Qt colour value (0xAARRGGBB, QRgb).
uint32_t fromTColor(uint32_t tcolor);
// A Qt colour value (0xAARRGGBB) as a Windows colour value ($00BBGGRR); alpha is dropped.
uint32_t toTColor(uint32_t rgb);

namespace korv {
enum class SortKind { Text, Number, Date };

// The value of a cell of a number column: dec is its decimal separator and the other one
// groups thousands; a cell that is no number counts as 0.
double sortnumber(const QString &cell, QChar dec);
} // namespace korv

// Sorts the rows below the first fixedrows rows by one column. Text sorts in the locale's
// case-sensitive order. Numbers take their decimal separator from the column's first non-empty
// cell: "," when it has no ".", else "."; a cell that is no number counts as 0. Dates are ISP
// time stamps (decodedate). Rows with equal keys keep their order, so a second sort by
// another column refines the first.
void sortgridrows(plat::StringGrid &grid, int column, bool ascending, korv::SortKind kind,
                  const korv::FormatLocale &loc, int fixedrows = 0);
inline void sortgridrows(plat::StringGrid &grid, int column, bool ascending, bool astext,
                         const korv::FormatLocale &loc, int fixedrows = 0)
{
    sortgridrows(grid, column, ascending, astext ? korv::SortKind::Text : korv::SortKind::Number, loc,
                 fixedrows);
}

// Integer values under the console's registry key (the settings file
// "~/.config/Velmora/Korvane_client.ini").
int readregint(const QString &name, int defaultvalue);
void writeregint(const QString &name, int value);

// True when every character is a blank, "-", "_", a digit or an ASCII letter (an empty name
// passes); otherwise shows "Sorry, this is not a valid filename" and gives false.
bool validfilename(const QString &name);
// The text with every blank, "(", ")", ",", ".", "/", ":" and ";" replaced by "_".
QString safename(const QString &text);
