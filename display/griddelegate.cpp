/*
 * Draws the cells of the grids and works out the room they need. For each cell HeadgridDelegate
 * asks the frame for a description, paintHeadgridCell turns it into background, text and icons,
 * and the height a wrapped text needs goes back to the frame. headgridcellwidth measures the same
 * description with the painter's margins, so the two must change together. The rest gives lists
 * and simpler views matching colours, or removes their selection and focus marks.
 */
#include "display/griddelegate.h"

#include "wire/formatters.h"
#include "wire/utils.h"
#include "display/gridmodel.h"
#include "display/headgrid.h"
#include "display/listitem.h"
#include "display/tcolor.h"

#include <QApplication>
#include <QListWidget>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace korv {

namespace {

QColor qcolor(uint32_t tcolor)
{
    return QColor::fromRgb(fromTColor(tcolor));
}

// 32 off each of red, green and blue, no channel below 0.
uint32_t shaded(uint32_t tcolor)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        // Signed arithmetic lets a dark channel go below zero and be caught by the max: 0xFF
        // becomes 0xDF, while 0x10 becomes 0 instead of wrapping round.
        const int v = int((tcolor >> shift) & 0xFF) - 0x20;
        out |= uint32_t(std::max(v, 0)) << shift;
    }
    return out;
}

struct Pictures
{
    QPixmap info, dropdown, dropleft;
    std::array<QPixmap, kCheckImages> images;

    Pictures()
    {
        auto blank = [](int w, int h) {
            QPixmap p(w, h);
            p.fill(Qt::transparent);
            return p;
        };
        info = blank(kIconWidth, kIconHeight);
        {
            QPainter p(&info);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 90, 200));
            p.drawEllipse(QRectF(0.5, 2.5, 11, 11));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(5, 7, 2, 5));
            p.drawRect(QRectF(5, 4.5, 2, 1.5));
        }
        auto arrow = [&](bool down) {
            QPixmap pm = blank(kIconWidth, kIconHeight);
            QPainter p(&pm);
            p.fillRect(QRect(0, 0, kIconWidth, kIconHeight), QColor(212, 208, 200));
            p.setPen(QColor(128, 128, 128));
            // An outline one pixel wide reaches one pixel past the given width and height, hence
            // the - 1. It is drawn before antialiasing is switched on and so stays sharp.
            p.drawRect(QRect(0, 0, kIconWidth - 1, kIconHeight - 1));
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            QPainterPath path;
            if (down) {
                path.moveTo(3, 6);
                path.lineTo(9, 6);
                path.lineTo(6, 10);
            } else {
                path.moveTo(8, 5);
                path.lineTo(8, 11);
                path.lineTo(4, 8);
            }
            path.closeSubpath();
            p.drawPath(path);
            return pm;
        };
        dropdown = arrow(true);
        dropleft = arrow(false);
        // The index is the number stored in a check cell: 0 is an empty box, 1 a ticked one and 2
        // a box filled with grey.
        for (int i = 0; i < kCheckImages; ++i) {
            QPixmap pm = blank(kImageWidth, kImageHeight);
            QPainter p(&pm);
            const QRect box(1, 0, 11, 11);
            p.fillRect(box, i == 2 ? QColor(192, 192, 192) : Qt::white);
            p.setPen(QColor(64, 64, 64));
            p.drawRect(box.adjusted(0, 0, -1, -1));
            if (i == 1) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(Qt::black, 1.6));
                p.drawPolyline(QPolygonF({QPointF(3.5, 5.5), QPointF(5.5, 8), QPointF(9.5, 2.5)}));
            }
            images[size_t(i)] = pm;
        }
    }
};

// Built on first use and not at program start, because a QPixmap needs the application object to
// exist. All grids share the one set.
const Pictures &pictures()
{
    static const Pictures p;
    return p;
}

} // namespace

// Limits the value to 0 to 100 and draws zero as one percent, so that an empty bar can still be
// seen. In a cell 200 wide, 0 gives 2 pixels, 50 gives 100 and 150 gives 200. The result is
// rounded down, so 1 percent of 60 pixels is no bar.
int percentbarwidth(int cellwidth, int64_t value)
{
    value = std::clamp<int64_t>(value, 0, 100);
    if (value == 0)
        value = 1;
    return int(double(cellwidth) / 100.0 * double(value));
}

// Paints in layers: background, percent bar, content by format code, then icons. wantheight may be
// null and is written for wrapped text alone, so the caller sets a start value.
void paintHeadgridCell(QPainter &painter, const QRect &cellrect, const HeadgridCell &cell, int *wantheight)
{
    const FormatCode fc = splitformatcode(cell.code);
    // An empty cell gets the information icon just when emptyinfo asks for it. headgridcellwidth
    // repeats this test.
    const bool info = fc.info && (cell.emptyinfo || !cell.raw.isEmpty());
    const int f = fc.display;
    const QString &text = cell.text;
    QRect rect = cellrect;
    // The colour callback is optional; without one the colour passed in is used as it is.
    auto owner = [&](uint32_t org) { return cell.colour ? cell.colour(org) : org; };

    // Each later step may replace or alter the colour so far: row stripe, selection, format code,
    // sort column, row colour. The order decides which one wins.
    uint32_t brush = (cell.row % 2) ? kGridWhite : kGridGrey;
    if (cell.selected)
        brush = kGridYellow;
    // These codes come after the selection, so a YES cell stays green in a selected row. A volume
    // state not listed keeps the row's colour, whereas in a yes/no column anything but YES is red,
    // an empty text included.
    if (f == kCodeOwnerColour) {
        brush = owner(brush);
    } else if (f == kCodeVolumeAccess) {
        if (text == u"UNAVAILABLE" || text == u"DESTROYED")
            brush = kGridRed;
        else if (text == u"READONLY")
            brush = kGridBlue;
    } else if (f == kCodeYesNo) {
        brush = text == u"YES" ? kGridGreen : kGridRed;
    }
    if (cell.sortcolumn)
        brush = shaded(brush);
    // Called last, with the colour already shaded, so the callback has the final say on the row.
    if (cell.rowcolour)
        brush = cell.rowcolour(brush);
    // Paired with the restore at the end. Font and pen change below, and a return in between would
    // carry them over to the next cell.
    painter.save();
    // Rows kept from an earlier build stay readable on every background (contrast above 4.5:1).
    const QColor ink = cell.stale ? QColor(80, 80, 80) : QColor(Qt::black);
    if (cell.stale || cell.bold) {
        QFont font = painter.font();
        font.setItalic(cell.stale);
        font.setBold(cell.bold);
        painter.setFont(font);
    }
    painter.setPen(ink);
    painter.fillRect(rect, qcolor(brush));

    if (f == kCodePercent) {
        // The bar is measured from the raw value, as the displayed text may be formatted. The text
        // is drawn over it further down.
        const int bar = percentbarwidth(rect.width(), getint64(cell.raw));
        const uint32_t barcolour = owner(kGridBar);
        painter.fillRect(QRect(rect.left(), rect.top() + 3, bar, std::max(0, rect.height() - 6)),
                         qcolor(barcolour));
    }

    if (f == kCodeCheck) {
        bool ok = false;
        const int n = cell.raw.trimmed().toInt(&ok);
        // Text that is not a number counts as 0 and shows an empty box; a number without a
        // picture, such as -1, draws no box.
        const int image = ok ? n : 0;
        if (image >= 0 && image < kCheckImages)
            painter.drawPixmap(rect.left() + (rect.width() - kImageWidth) / 2, rect.top() + 2,
                               pictures().images[size_t(image)]);
    } else if (f == kCodeAction) {
        const QPalette pal = QApplication::palette();
        painter.fillRect(rect, pal.color(QPalette::Button));
        // QRect::right and bottom name the last pixel inside the cell, so the edge lines drawn
        // from them do not spill into the neighbours.
        const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
        auto poly = [&](const QColor &c, std::initializer_list<QPoint> pts) {
            painter.setPen(QPen(c, 1));
            painter.drawPolyline(QPolygon(QList<QPoint>(pts)));
        };
        // Light lines at the top and left and dark ones at the bottom and right make the cell look
        // like a raised button.
        poly(pal.color(QPalette::Light), {QPoint(l, b - 1), QPoint(l, t), QPoint(r - 1, t)});
        poly(pal.color(QPalette::Midlight),
             {QPoint(l + 1, b - 2), QPoint(l + 1, t + 1), QPoint(r - 2, t + 1)});
        poly(pal.color(QPalette::Shadow), {QPoint(l, b), QPoint(r, b), QPoint(r, t)});
        poly(pal.color(QPalette::Dark), {QPoint(l + 1, b - 1), QPoint(r - 1, b - 1), QPoint(r - 1, t + 1)});
        // poly has left the pen in an edge colour, so the text colour is set again.
        painter.setPen(ink);
        painter.drawText(rect.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                         text);
    } else if (f == kCodeWrap) {
        brush = owner(brush);
        rect.setTop(rect.top() + 2);
        // The height of 100000 is room to spare: the text wraps at the cell's width and the result
        // tells how tall it really is.
        const QRect need =
            painter.fontMetrics().boundingRect(QRect(rect.left(), rect.top(), rect.width(), 100000),
                                               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        const int h = need.height();
        // The 4 extra pixels are two above the text, matching the shift of rect, and two below. A
        // text 40 high that reaches the normal row height asks for 44.
        if (wantheight)
            *wantheight = h >= kGridRowHeight ? h + 4 : kGridRowHeight;
        painter.fillRect(rect, qcolor(brush));
        painter.drawText(rect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    } else {
        // From here rect is the area left for the text. The icon code below works back from its
        // reduced edges: in a cell starting at 100 the text area begins at 111 and the information
        // icon at 100.
        rect.setTop(rect.top() + 2);
        if (fc.drop != 0)
            rect.setRight(rect.right() - kIconWidth);
        if (info)
            rect.setLeft(rect.left() + 11);
        // A centred text wider than its cell would lose its start as well as its end: it is
        // drawn as a left-aligned one, so that what is cut is its end only.
        const bool centre = cell.centred && painter.fontMetrics().horizontalAdvance(text) <= rect.width();
        // Left-aligned text starts 5 pixels in, a margin that headgridcellwidth counts as well.
        painter.drawText(centre ? rect : rect.adjusted(5, 0, 0, 0),
                         (centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine, text);
    }

    // The icons sit at the edges the text left free.
    if (info)
        painter.drawPixmap(rect.left() - 11, rect.top() - 1, pictures().info);
    if (fc.drop == 1)
        painter.drawPixmap(rect.right() + 1, rect.top() - 1, pictures().dropdown);
    else if (fc.drop == 2)
        painter.drawPixmap(rect.right() + 1, rect.top() - 1, pictures().dropleft);
    painter.restore();
}

// Gives the width at which a cell shows in full. A check box or wrapped text returns 0, since
// neither should widen its column: wrapped text grows in height instead.
int headgridcellwidth(const HeadgridCell &cell, const QFontMetrics &fm, int textcap)
{
    const FormatCode fc = splitformatcode(cell.code);
    if (fc.display == kCodeCheck || fc.display == kCodeWrap)
        return 0;
    // 5 pixels before the text (a centred text as much on either side) and 5 after it; a long
    // text is cut, never the buttons.
    int width = std::min(fm.horizontalAdvance(cell.text) + 2 * 5, textcap);
    if (fc.display != kCodeAction) {
        // Icons are added after the cap. A text of 80 pixels with a cap of 200 and an information
        // icon needs 80 + 10 + 11 = 101.
        if (fc.drop != 0)
            width += kIconWidth;
        if (fc.info && (cell.emptyinfo || !cell.raw.isEmpty()))
            width += 11;
    }
    return width;
}

// ---------------------------------------------------------------------------------------------

HeadgridDelegate::HeadgridDelegate(Theadgrid_f *frame)
    : QStyledItemDelegate(frame)
    , m_frame(frame)
{}

void HeadgridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    // cellinfo takes the column first and then the row.
    const HeadgridCell cell = m_frame->cellinfo(index.column(), index.row());
    // The font has to be set before painting, because the wrapping and centring tests measure with
    // the painter's font.
    painter->setFont(option.font);
    int want = 0;
    paintHeadgridCell(*painter, option.rect, cell, &want);
    // A wrapped cell's height is known only once it has been laid out, so it is reported from
    // here; 0 means the cell made no request.
    if (want > 0)
        m_frame->wantrowheight(index.row(), want);
}

// The list boxes that show rows like the grids take the grid's row colours.
void stylegrouplist(QListWidget *list)
{
    list->setAlternatingRowColors(true);
    list->setStyleSheet(QStringLiteral("QListWidget { background: %1; alternate-background-color: %2; }"
                                       "QListWidget::item:selected { background: %3; color: black; }")
                            .arg(tcolor(kGridWhite).name(), tcolor(kGridGrey).name(), tcolor(kGridYellow).name()));
}

namespace {

// Lets the style draw the cell as usual but hides from it that the cell is selected, focused or
// under the mouse.
class PlainCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

} // namespace

void plaincells(QAbstractItemView *view)
{
    view->setSelectionMode(QAbstractItemView::NoSelection);
    // A view does not take ownership of its delegate; making the view its parent gets it released
    // with the view.
    view->setItemDelegate(new PlainCellDelegate(view));
}

void stylefacegrid(QAbstractItemView *view)
{
    plaincells(view);
    QPalette face = view->palette();
    // Item views fill their background with the Base role, so giving that role the button colour
    // makes the grid blend into the form around it.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    view->setPalette(face);
}

ListItemDelegate::ListItemDelegate(QObject *parent, QColor selected, QColor other, int indent)
    : QStyledItemDelegate(parent)
    , m_selected(selected)
    , m_other(other)
    , m_indent(indent)
{}

void ListItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    painter->save();
    // An invalid colour passed to the constructor stands for the button colour, looked up at each
    // paint so that it follows the palette.
    const QColor other = m_other.isValid() ? m_other : option.palette.button().color();
    painter->fillRect(option.rect, option.state & QStyle::State_Selected ? m_selected : other);
    const QVariant pen = index.data(Qt::ForegroundRole);
    // The item's own foreground is used in selected rows too, and black where none is set, so
    // m_selected has to suit both.
    painter->setPen(pen.isValid() ? pen.value<QBrush>().color() : QColor(Qt::black));
    painter->drawText(option.rect.adjusted(m_indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace korv
