/*
 * Turns the raw reply of a feed into lines, keeps lines in a list model with an optional cap, and
 * draws them as wrapped rows. The lines that parsepoll returns have the form appendlines takes;
 * appendlines drops the oldest rows and leaves the new ones unmeasured. When the view lays out,
 * the delegate's sizeHint asks lineheight, which measures on demand and caches per width.
 * Measuring and painting share the model's split and font, so a change to one usually needs the
 * same change in the other. The contrast functions stand apart and work on plain colours.
 */
#include "display/msglines.h"

#include "core/palette.h"
#include "platform/cp1252.h"
#include "wire/xotext.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace korv {

namespace {

constexpr uint32_t kSelected = palette::kYellow;
constexpr uint32_t kSeparator = 0xC0C0C0;
constexpr uint32_t kOutputSelected = 0xC0C0C0;
// Pixels kept free to the right of wrapped text. measure and paint both subtract it; if they
// differed, text would wrap into more or fewer lines than the row has room for.
constexpr int kWrapMargin = 15;

} // namespace

uint32_t severitycolor(QChar severity)
{
    // The values hold red in the lowest byte, as the palette's pale red $BBBBFF does, so E is red
    // and W is blue.
    switch (severity.unicode()) {
    case u'E':
        return 0x0000FF;
    case u'S':
        return 0xFF00FF;
    case u'W':
        return 0xFF0000;
    default:
        return 0;
    }
}

uint32_t markercolor(QChar marker)
{
    switch (marker.unicode()) {
    case u'B':
        return palette::kPaleGreen;
    case u'C':
        return palette::kPaleYellow;
    case u'D':
        return palette::kPaleRed;
    case u'E':
        return palette::kPaleBlue;
    // paint takes 0 as "no marker" and keeps the alternating background, so a marker can't ask for
    // black.
    default:
        return 0;
    }
}

namespace {

double channel(double c)
{
    // Undoes the sRGB gamma curve: 0..255 becomes linear light 0..1, with the straight segment
    // near black that the standard defines.
    c /= 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    // The weights add up to 1, so black gives 0 and white gives 1.
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// colour moved by t (0..1) towards target.
QColor mix(const QColor &colour, const QColor &target, double t)
{
    // Each channel is rounded to the nearest whole value: 255 moved by 0.5 towards 0 gives 127.5,
    // stored as 128.
    auto m = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(m(colour.red(), target.red()), m(colour.green(), target.green()),
                  m(colour.blue(), target.blue()));
}

// The least move of colour towards target that reaches ratio against back (the contrast grows
// with the move), or target itself when none does.
QColor movetoward(const QColor &colour, const QColor &target, const QColor &back, double ratio)
{
    if (contrastratio(target, back) < ratio)
        return target;
    // hi is a move known to reach the ratio (1 is the target, checked above) and lo one taken to
    // fall short. Twenty halvings narrow the gap to about a millionth.
    double lo = 0, hi = 1;
    for (int i = 0; i < 20; ++i) {
        const double mid = (lo + hi) / 2;
        if (contrastratio(mix(colour, target, mid), back) >= ratio)
            hi = mid;
        else
            lo = mid;
    }
    // Rounding to whole channel values may land just below: step on until it holds.
    QColor out = mix(colour, target, hi);
    // The t < 1 condition ends the loop after at most 200 steps.
    for (double t = hi; contrastratio(out, back) < ratio && t < 1;) {
        t = std::min(1.0, t + 0.005);
        out = mix(colour, target, t);
    }
    return out;
}

} // namespace

double contrastratio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 keeps the division defined for black and sets the top of the scale: white on black
    // is 1.05 / 0.05 = 21. Taking the larger luminance first makes the order of the arguments
    // irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableon(const QColor &colour, const QColor &back, double ratio)
{
    if (contrastratio(colour, back) >= ratio)
        return colour;
    // Moves towards whichever extreme contrasts more with the background. On white, black has 21
    // and white has 1, so the colour is darkened.
    const bool darker = contrastratio(Qt::black, back) >= contrastratio(Qt::white, back);
    return movetoward(colour, darker ? QColor(Qt::black) : QColor(Qt::white), back, ratio);
}

QColor readableback(const QColor &back)
{
    // The contrasts with black and with white always multiply to 21, so both are below 7 only when
    // the one with black lies between 3 and 7, a luminance of about 0.10 to 0.30.
    if (std::max(contrastratio(Qt::black, back), contrastratio(Qt::white, back)) >= 7)
        return back;
    // Here the background is what moves, and the contrast is measured against black text.
    return movetoward(back, Qt::white, Qt::black, 15);
}

MsgSplit msgsplit(const QString &line, bool alwayssplit)
{
    MsgSplit s;
    // indexOf gives -1 for no match, which becomes 0. In "B 12:00 ANR2017I text" the A is at index
    // 8, so a is 9, the severity is character 15 (I) and the wrapped part starts at 17 with
    // "text".
    s.a = int(line.indexOf(QLatin1String("AN"))) + 1;
    s.split = s.a > 0 || alwayssplit;
    return s;
}

PollReply parsepoll(const QByteArray &reply)
{
    PollReply r;
    QByteArray bytes = reply;
    // The NUL cut comes before the search for the separator, so a separator behind a NUL doesn't
    // count.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    const qsizetype sep = bytes.indexOf('\x07');
    if (sep < 0)
        return r;
    r.ok = true;
    // An id that isn't a number becomes 0, with ok still true.
    r.id = bytes.left(sep).trimmed().toLongLong();
    // A short remainder still delivers its id: "42", U+0007, CR LF gives ok, id 42 and no lines.
    if (bytes.size() - sep - 1 > 5) {
        const QString text = plat::cp1252::decode(bytes.constData() + sep + 1, bytes.size() - sep - 1);
        r.lines = splitcrlf(text);
    }
    return r;
}

// --- model -----------------------------------------------------------------------------------

MsgSplit MsgLineModel::split(const QString &line) const
{
    MsgSplit s = msgsplit(line, m_kind == Kind::Special);
    // The marker stays visible in log lines. Both measure and paint take the split from here, so
    // the change reaches both.
    if (m_kind == Kind::Log)
        s.from = 0;
    return s;
}

MsgLineModel::MsgLineModel(Kind kind, QObject *parent)
    : QAbstractListModel(parent)
    , m_kind(kind)
    , m_font(QFontDatabase::systemFont(QFontDatabase::FixedFont))
{}

int MsgLineModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant MsgLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole)
        return line(index.row());
    if (role == ObjRole)
        return obj(index.row());
    return {};
}

void MsgLineModel::appendlines(const QStringList &lines, int obj, int cap)
{
    qsizetype first = 0;
    // Lines that would be dropped at once are never inserted.
    if (cap > 0 && lines.size() > cap)
        first = lines.size() - cap;
    const int add = int(lines.size() - first);
    // Room is made before the insertion: with a cap of 100, 95 rows and 10 new lines, 5 old rows
    // go first. The removal is complete, signals included, before the insertion begins, since the
    // two must not nest.
    if (cap > 0 && count() + add > cap)
        removefirst(count() + add - cap);
    // Checked after the trimming, so an empty list with a lower cap still shortens the model.
    // Inserting an empty range would be invalid.
    if (add == 0)
        return;
    beginInsertRows({}, count(), count() + add - 1);
    m_lines.reserve(m_lines.size() + size_t(add));
    for (qsizetype i = first; i < lines.size(); ++i)
        m_lines.push_back({lines[i], obj});
    // Only the added entries become -1; heights already measured keep their places beside their
    // lines.
    m_heights.resize(m_lines.size(), -1);
    endInsertRows();
}

void MsgLineModel::removefirst(int n)
{
    n = std::min(n, count());
    if (n <= 0)
        return;
    beginRemoveRows({}, 0, n - 1);
    m_lines.erase(m_lines.begin(), m_lines.begin() + n);
    m_heights.erase(m_heights.begin(),
                    m_heights.begin() + std::min<qsizetype>(n, qsizetype(m_heights.size())));
    // With n = 3 a found row 5 becomes 2, while a found row 1 has gone and becomes -1.
    m_found = m_found >= n ? m_found - n : -1;
    endRemoveRows();
}

void MsgLineModel::clear()
{
    beginResetModel();
    m_lines.clear();
    m_heights.clear();
    m_found = -1;
    endResetModel();
}

void MsgLineModel::setfound(int row)
{
    const int old = m_found;
    m_found = row >= 0 && row < count() ? row : -1;
    // The old row has to be repainted too, or its highlight would stay.
    for (int r : {old, m_found})
        if (r >= 0 && r < count())
            Q_EMIT dataChanged(index(r), index(r));
}

void MsgLineModel::setfont(const QFont &font)
{
    m_font = font;
    // No view width is negative, so the next lineheight call sees a different width and resets the
    // whole cache.
    m_heightwidth = -1;
    if (count() > 0)
        Q_EMIT layoutChanged();
}

void MsgLineModel::setrowheight(int height)
{
    m_rowheight = height;
    // Sends no signal: a view keeps the row sizes it has until it is laid out again.
    m_heightwidth = -1;
}

int MsgLineModel::rowheight() const
{
    return m_rowheight > 0 ? m_rowheight : QFontMetrics(m_font).height() + 2;
}

int MsgLineModel::measure(const Line &l, int width) const
{
    if (m_kind == Kind::Output)
        return rowheight();
    const QFontMetrics fm(m_font);
    if (l.text.isEmpty())
        return fm.height() + 3;
    // The 3 pixels added to a height match paint, which leaves 1 above the text and 2 below, where
    // the separator line runs. The rectangle's height of 1 << 20 just means no limit.
    const MsgSplit s = split(l.text);
    if (!s.split)
        return fm.boundingRect(QRect(0, 0, std::max(width, 20), 1 << 20), Qt::TextWordWrap, l.text).height() +
               3;
    const int leadin = fm.horizontalAdvance(s.indent(l.text));
    // The same width that paint gives the wrapped part: a row 400 wide with an indentation of 150
    // leaves 400 - 150 - 15 = 235. The minimum of 20 keeps narrow views from wrapping at zero or
    // less.
    const int w = std::max(width - leadin - kWrapMargin, 20);
    const QString rest = s.rest(l.text);
    // The lead part needs one line even when nothing follows it.
    return std::max(fm.height(), fm.boundingRect(QRect(0, 0, w, 1 << 20), Qt::TextWordWrap, rest).height()) +
           3;
}

int MsgLineModel::lineheight(int row, int width) const
{
    if (row < 0 || row >= count())
        return 0;
    if (m_kind == Kind::Output)
        return rowheight();
    // One width is cached at a time, so asking in turn for two widths would measure everything
    // again at each change.
    if (width != m_heightwidth) {
        m_heights.assign(m_lines.size(), -1);
        m_heightwidth = width;
    }
    int &h = m_heights[size_t(row)];
    if (h < 0)
        h = measure(m_lines[size_t(row)], width);
    return h;
}

void MsgLineModel::measureall(int width) const
{
    for (int r = 0; r < count(); ++r)
        lineheight(r, width);
}

// --- delegate --------------------------------------------------------------------------------

MsgLineDelegate::MsgLineDelegate(QListView *view, MsgLineModel *model)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_model(model)
{}

QSize MsgLineDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // The viewport's width is the key of the height cache, so a resized view gets new heights at
    // its next layout.
    const int width = m_view->viewport()->width();
    return QSize(width, m_model->lineheight(index.row(), width));
}

void MsgLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const int row = index.row();
    // line() doesn't check its index, so this must come first.
    if (row < 0 || row >= m_model->count())
        return;
    const QString &text = m_model->line(row);
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool found = row == m_model->found();
    painter->save();
    painter->setFont(m_model->font());
    const QFontMetrics fm(m_model->font());

    if (m_model->kind() == MsgLineModel::Kind::Output) {
        const int obj = m_model->obj(row);
        // obj 0 and 1 alternate grey and white blocks; 10 and above are bold yellow headers. Later
        // tests win: a found row turns yellow, and a selected one grey even if it is found.
        uint32_t back = obj % 10 == 0 ? palette::kLightGrey : 0xFFFFFF;
        if (obj >= 10) {
            back = palette::kYellow;
            QFont bold = m_model->font();
            bold.setBold(true);
            painter->setFont(bold);
        }
        if (found)
            back = palette::kYellow;
        if (selected)
            back = kOutputSelected;
        painter->fillRect(r, tcolor(back));
        painter->setPen(Qt::black);
        painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          text);
        painter->restore();
        return;
    }

    // Must stay ahead of text.at(0), which needs a character. Empty rows get neither background
    // nor separator.
    if (text.isEmpty()) {
        painter->restore();
        return;
    }
    uint32_t back = row % 2 == 1 ? 0xFFFFFF : palette::kLightGrey;
    if (const uint32_t m = markercolor(text.at(0)))
        back = m;
    const MsgSplit s = m_model->split(text);
    QChar severity = s.severity(text);
    if (m_model->kind() == MsgLineModel::Kind::Log && severity == u'D')
        severity = u'E';
    QColor pen = s.split && s.a > 0 ? tcolor(severitycolor(severity)) : QColor(Qt::black);
    // Special lines take their severity colour even without "AN": a is then 0 and the letter is
    // character 6.
    if (m_model->kind() == MsgLineModel::Kind::Special && s.split)
        pen = tcolor(severitycolor(s.severity(text)));
    QColor backcolour = tcolor(back);
    // The order sets the priority: own colours replace the defaults, selection replaces the
    // background, and the found line replaces both.
    if (colours) {
        const LineColours own = colours(row, text);
        if (own.pen.isValid())
            pen = own.pen;
        if (own.back.isValid())
            backcolour = own.back;
    }
    if (selected)
        backcolour = tcolor(kSelected);
    if (found) {
        if (foundinverse) {
            backcolour = Qt::black;
            pen = Qt::white;
        } else {
            backcolour = tcolor(kSelected);
            pen = Qt::black;
        }
    }
    painter->fillRect(r, backcolour);
    painter->setPen(pen);
    const QRect body = r.adjusted(2, 1, 0, -2);
    if (!s.split) {
        painter->drawText(body, Qt::TextWordWrap, text);
    } else {
        // The indentation spans a + 10 characters and the lead part ends at a + 8, which leaves a
        // gap between the two.
        const int leadin = fm.horizontalAdvance(s.indent(text));
        painter->drawText(QRect(body.left(), body.top(), leadin, fm.height()), Qt::TextSingleLine,
                          s.lead(text));
        painter->drawText(QRect(body.left() + leadin, body.top(),
                                std::max(r.width() - leadin - kWrapMargin, 20), body.height()),
                          Qt::TextWordWrap, s.rest(text));
    }
    painter->setPen(tcolor(kSeparator));
    painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    painter->restore();
}

// --- view ------------------------------------------------------------------------------------

MsgLineView::MsgLineView(MsgLineModel *model, QWidget *parent)
    : QListView(parent)
    , m_model(model)
{
    setModel(model);
    m_delegate = new MsgLineDelegate(this, model);
    setItemDelegate(m_delegate);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The view may then take one row's size for all, which holds only for output rows with their
    // fixed height.
    setUniformItemSizes(model->kind() == MsgLineModel::Kind::Output);
    // Relaid out on every width change, so that wrapped heights follow the width.
    setWordWrap(true);
    setFont(model->font());
}

QList<int> MsgLineView::selectedrows() const
{
    QList<int> rows;
    const QModelIndexList sel = selectionModel()->selectedIndexes();
    rows.reserve(sel.size());
    for (const QModelIndex &i : sel)
        rows.append(i.row());
    // The selection model gives no row order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void MsgLineView::scrolltotop(int row)
{
    // A row out of range is ignored. Rows near the end can't reach the top, as scrolling stops at
    // the last row.
    if (row >= 0 && row < m_model->count())
        scrollTo(m_model->index(row), QAbstractItemView::PositionAtTop);
}

} // namespace korv
