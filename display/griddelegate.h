#pragma once
// The cell drawing of the header-grid frame: row bands, the frame's own selection colour, the
// sort column shade, the colour codes, percentage bars, check images, action buttons, wrapped
// text, and the info icon and drop buttons of the column's format code.

#include "core/palette.h"

#include <QStyledItemDelegate>

#include <climits>
#include <cstdint>
#include <functional>

class QFontMetrics;
class QPainter;
class Theadgrid_f;

namespace korv {

// Windows colour values ($BBGGRR) of the grid: the console's palette and two of the grid's own.
inline constexpr uint32_t kGridWhite = 0xFFFFFF;
inline constexpr uint32_t kGridGrey = palette::kLightGrey;
inline constexpr uint32_t kGridYellow = palette::kYellow;
inline constexpr uint32_t kGridRed = palette::kRed;
inline constexpr uint32_t kGridGreen = palette::kGreen;
inline constexpr uint32_t kGridBlue = palette::kBlue;
inline constexpr uint32_t kGridBar = 0xA4A0A0;
// Picture sizes of the info icon and the drop buttons, and of the check images.
inline constexpr int kIconWidth = 12;
inline constexpr int kIconHeight = 16;
inline constexpr int kImageWidth = 14;
inline constexpr int kImageHeight = 12;
inline constexpr int kCheckImages = 3; // 0 unticked, 1 ticked, 2 greyed

// Everything one cell needs to be drawn.
struct HeadgridCell
{
    QString raw;
    QString text; // formatted by the column's code
    int code = -1;
    int row = 0;
    bool centred = false;
    bool selected = false;   // inside the frame's selected range
    bool sortcolumn = false; // the column the list is sorted by
    bool emptyinfo = false;  // the info icon also in an empty cell
    bool stale = false;      // the row is out of date: dark grey italics
    bool bold = false;       // the owner's bold row
    // The owner's colour for the cell (codes -12, -11 and the bar of -24): given the colour
    // the frame would use, in $BBGGRR.
    std::function<uint32_t(uint32_t org)> colour;
    // The owner's background for the whole row, given the one the frame would use.
    std::function<uint32_t(uint32_t org)> rowcolour;
};

// Draws a cell. For a wrapped cell (code -11) wantheight gets the row height its text needs.
void paintHeadgridCell(QPainter &painter, const QRect &rect, const HeadgridCell &cell,
                       int *wantheight = nullptr);

// The width a cell needs to show its text whole as paintHeadgridCell draws it in font fm: the
// text with its margins, at most textcap, and the icons beside it. 0 for cells whose width the
// text does not decide (check images, word-wrapped text).
int headgridcellwidth(const HeadgridCell &cell, const QFontMetrics &fm, int textcap = INT_MAX);

// The width of a percentage bar in a cell of the given width: the value clamped to 0..100,
// 0 drawn as 1 %.
int percentbarwidth(int cellwidth, int64_t value);

class HeadgridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit HeadgridDelegate(Theadgrid_f *frame);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    Theadgrid_f *m_frame;
};

} // namespace korv
