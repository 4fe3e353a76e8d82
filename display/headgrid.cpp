#include "display/headgrid.h"
#include "wire/consolekey.h"

#include "core/cmdrun.h"
#include "core/flatbutton.h"
#include "core/gettext.h"
#include "core/jform.h"
#include "core/request.h"
#include "display/cmdrules.h"
#include "display/griddelegate.h"
#include "display/gridview.h"
#include "display/optionsed.h"
#include "display/rowcmd.h"
#include "platform/uiport.h"
#include "wire/formatters.h"

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace korv {

QByteArray packcolwidths(const ColWidths &w)
{
    QByteArray out(kColWidths * 2, '\0');
    for (int i = 0; i < kColWidths; ++i) {
        const auto v = uint16_t(w[size_t(i)]);
        out[2 * i] = char(v & 0xFF);
        out[2 * i + 1] = char(v >> 8);
    }
    return out;
}

ColWidths unpackcolwidths(const QByteArray &bytes)
{
    ColWidths w{};
    if (bytes.size() != kColWidths * 2)
        return w;
    const auto *b = reinterpret_cast<const uint8_t *>(bytes.constData());
    for (int i = 0; i < kColWidths; ++i)
        w[size_t(i)] = int16_t(uint16_t(b[2 * i] | (b[2 * i + 1] << 8)));
    return w;
}

QByteArray packcolonoff(const ColOnOff &on)
{
    QByteArray out(kColSwitches, '\0');
    for (int i = 0; i < kColSwitches; ++i)
        out[i] = on[size_t(i)] ? '\1' : '\0';
    return out;
}

ColOnOff unpackcolonoff(const QByteArray &bytes)
{
    ColOnOff on;
    on.fill(true);
    if (bytes.size() != kColSwitches)
        return on;
    for (int i = 0; i < kColSwitches; ++i)
        on[size_t(i)] = bytes[i] != '\0';
    return on;
}

bool actionallowed(int tag, int rows, bool many)
{
    // Tag -3: the list's own entries (print, save, update): usable whatever is selected.
    if (tag == -3)
        return true;
    // With several rows selected only the entries meant for several rows act.
    if (many)
        return tag > 0;
    // Entries that need no row (Tag below 0) stay usable in an empty list.
    return tag < 0 || rows > 0;
}

int captionwidth(const QString &caption, const QFontMetrics &fm)
{
    // The text, the header's margins on both sides and the sort indicator.
    return fm.horizontalAdvance(caption) + 2 * 6 + 14;
}

int restoredwidth(int designwidth, int stored)
{
    if (stored > 2000)
        return 120;
    return stored > 10 ? stored : designwidth;
}

QByteArray readregbin(const QString &name)
{
    const QVariant v = korv::consolekey().value(name);
    return v.isValid() ? v.toByteArray() : QByteArray();
}

void writeregbin(const QString &name, const QByteArray &value)
{
    QSettings reg = korv::consolekey();
    reg.setValue(name, value);
}

} // namespace korv

using namespace korv;

Theadgrid_f::Theadgrid_f(QWidget *parent, HeadgridOwner *owner)
    : QFrame(parent)
    , myparent(owner)
{
    setObjectName(QStringLiteral("hg"));
    sortcol = owner && owner->hgcrosscapable() ? 1 : 0;
    colonoff.fill(true);
    colw.fill(0);

    connect(this, &Theadgrid_f::dropclicked, this, &Theadgrid_f::celledit);
    localgrid = new HeadgridView(this);
    header = new HeadgridHeader(localgrid);
    localgrid->setHorizontalHeader(header);
    localgrid->setToolTip(QStringLiteral("#000002"));
    model = new HeadgridModel(this);
    localgrid->setModel(model);
    m_delegate = new HeadgridDelegate(this);
    localgrid->setItemDelegate(m_delegate);

    colselpan = new QFrame(this);
    colselpan->setObjectName(QStringLiteral("colselpan"));
    colselpan->setFrameShape(QFrame::StyledPanel);
    auto *chooser = new QVBoxLayout(colselpan);
    auto *chooserhead = new QHBoxLayout;
    chooserhead->addWidget(new QLabel(QStringLiteral("Select the columns to display"), colselpan), 1);
    colselclosebut = new TButton(QStringLiteral("X"), colselpan);
    colselclosebut->setObjectName(QStringLiteral("colselclosebut"));
    chooserhead->addWidget(colselclosebut);
    chooser->addLayout(chooserhead);
    colsellist = new QListWidget(colselpan);
    colsellist->setObjectName(QStringLiteral("colsellist"));
    chooser->addWidget(colsellist, 1);
    colselpan->hide();

    // The panel under the grid: the row count, "Columns..." and the filter bar; a window that
    // offers none of them hides it.
    auto *bottompanel = new QWidget(this);
    bottompanel->setObjectName(QStringLiteral("bottompanel"));
    m_bottompanel = bottompanel;
    statlabel = new QLabel(bottompanel);
    statlabel->setObjectName(QStringLiteral("statlabel"));
    colselopenbut = new TButton(QStringLiteral("Columns..."), bottompanel);
    colselopenbut->setObjectName(QStringLiteral("colselopenbut"));
    filterbar = new GridFilterBar(bottompanel);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    auto *middle = new QHBoxLayout;
    middle->addWidget(localgrid, 1);
    middle->addWidget(colselpan);
    outer->addLayout(middle, 1);
    auto *bottom = new QHBoxLayout(bottompanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->addWidget(statlabel);
    bottom->addWidget(colselopenbut);
    bottom->addWidget(filterbar, 1);
    outer->addWidget(bottompanel);

    connect(header, &QHeaderView::sectionClicked, this, &Theadgrid_f::headerSectionClick);
    connect(header, &HeadgridHeader::trackended, this, &Theadgrid_f::headerSectionTrackEnd);
    connect(header, &QHeaderView::sectionResized, this, [this](int i, int, int size) {
        if (m_applying || i < 0 || i >= columncount() || size <= 0)
            return;
        // The user's width: no first rows widen it any more.
        pinwidth(i);
        m_columns[size_t(i)].width = size;
        if (size >= 11 && i < kColMemory)
            colw[size_t(i)] = size;
    });
    connect(localgrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Theadgrid_f::syncselection);
    connect(localgrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &Theadgrid_f::syncselection);
    // The current cell is the one the popup and the owner's cell actions act on, whether a press
    // or the keyboard made it current.
    connect(localgrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &now) {
                if (!now.isValid())
                    return;
                clickcol = now.column();
                clickrow = now.row();
            });
    connect(colselopenbut, &QPushButton::clicked, this, &Theadgrid_f::colselopenbutClick);
    connect(colselclosebut, &QPushButton::clicked, this, &Theadgrid_f::colselclosebutClick);
    connect(filterbar, &GridFilterBar::filterrequested, this, &Theadgrid_f::dofilter);

    setcolumns({HeadgridColumn{}});
    setstatlabel(0);
}

Theadgrid_f::~Theadgrid_f() = default;

void Theadgrid_f::setcolumns(const std::vector<HeadgridColumn> &columns)
{
    // Columns of other captions are a new layout: their first rows give them their widths anew.
    // The same columns set again keep the widths their first rows gave them.
    const bool same =
        std::equal(columns.begin(), columns.end(), m_columns.begin(), m_columns.end(),
                   [](const HeadgridColumn &a, const HeadgridColumn &b) { return a.text == b.text; });
    if (!same) {
        m_fitdone = false;
        m_serverfitdue = false;
        m_fitted.clear();
        m_pinned.clear();
        m_caps.clear();
    }
    m_columns = columns;
    if (m_columns.empty())
        m_columns.push_back(HeadgridColumn{});
    if (!same) {
        m_design.clear();
        for (const HeadgridColumn &c : m_columns)
            m_design.push_back(c.width);
    }
    const QFontMetrics fm = header->fontMetrics();
    for (int i = 0; i < columncount(); ++i) {
        HeadgridColumn &c = m_columns[size_t(i)];
        if (c.width <= 0)
            continue;
        c.width = std::max(c.width, m_caps.empty() ? captionwidth(c.text, fm) : captionneed(i));
        if (pinned(i))
            continue;
        c.width = std::max(c.width, fittedwidth(i));
        if (size_t(i) < m_caps.size())
            c.width = std::min(c.width, std::max(m_caps[size_t(i)], c.least));
    }
    model->setcolumns(m_columns);
    for (int i = 0; i < columncount() && i < kColMemory; ++i)
        colw[size_t(i)] = m_columns[size_t(i)].width;
    // Columns a window sets after it was loaded (one per schedule, per pool, a generic result)
    // are offered by the column chooser and the filter like those it was loaded with, and the
    // columns the user hid stay hidden.
    if (m_listsfilled) {
        for (int i = 0; i < columncount() && i < kColSwitches; ++i)
            if (!colonoff[size_t(i)])
                m_columns[size_t(i)].width = 0;
        if (!same)
            fillcolumnlists();
    }
    applywidths();
}

void Theadgrid_f::setrangeselect(bool on)
{
    m_rangeselect = on;
    localgrid->setSelectionMode(on ? QAbstractItemView::ContiguousSelection
                                   : QAbstractItemView::SingleSelection);
}

void Theadgrid_f::setformatlocale(const FormatLocale &loc)
{
    model->setformatlocale(loc);
    localgrid->viewport()->update();
}

void Theadgrid_f::applywidths()
{
    m_applying = true;
    for (int i = 0; i < columncount(); ++i) {
        const int w = m_columns[size_t(i)].width;
        if (w <= 0) {
            header->hideSection(i);
        } else {
            header->showSection(i);
            header->resizeSection(i, w);
        }
    }
    m_applying = false;
}

void Theadgrid_f::pinwidth(int i)
{
    if (i < 0)
        return;
    if (size_t(i) >= m_pinned.size())
        m_pinned.resize(size_t(i) + 1, 0);
    m_pinned[size_t(i)] = 1;
}

bool Theadgrid_f::pinned(int i) const
{
    return i >= 0 && size_t(i) < m_pinned.size() && m_pinned[size_t(i)];
}

int Theadgrid_f::fittedwidth(int i) const
{
    return i >= 0 && size_t(i) < m_fitted.size() ? m_fitted[size_t(i)] : 0;
}

int Theadgrid_f::cellswidth(int c) const
{
    const QFontMetrics fm = localgrid->fontMetrics();
    QFont boldfont = localgrid->font();
    boldfont.setBold(true);
    const QFontMetrics boldfm(boldfont);
    const int cap = kFitChars * fm.averageCharWidth();
    const int rows = std::min(rowcount(), kFitRows);
    int want = 0;
    for (int r = 0; r < rows; ++r) {
        const HeadgridCell cell = cellinfo(c, r);
        want = std::max(want, headgridcellwidth(cell, cell.bold ? boldfm : fm, cap));
    }
    return want;
}

void Theadgrid_f::fitcolumns()
{
    m_fitdone = true;
    m_fitted.assign(size_t(columncount()), 0);
    // The server column a window of one server hides is fitted by the first build that shows
    // it, to the names of all its servers.
    m_serverfitdue = oneserver();
    for (int c = m_serverfitdue ? 1 : 0; c < columncount(); ++c)
        fitcolumn(c);
    applywidths();
}

void Theadgrid_f::fitcolumn(int c)
{
    if (pinned(c))
        return;
    HeadgridColumn &col = m_columns[size_t(c)];
    const int cells = cellswidth(c);
    // The columns set are as wide as their captions already; a width stored from an earlier
    // opening (fitted to its window) widens for its rows, and for no more of its caption
    // than the header shows.
    int want = std::max(cells, captionneed(c));
    // A squeezed grid takes its caps again from the rows it has now: rows that came after
    // the squeeze widen a column as far as they need.
    if (size_t(c) < m_caps.size()) {
        m_caps[size_t(c)] = std::max({designwidth(c), cells, captionneed(c)});
        want = std::min(want, m_caps[size_t(c)]);
    }
    // A hidden column (switched off) widens the width it shows with again.
    const int before = c < kColMemory && colw[size_t(c)] > 0 ? colw[size_t(c)] : col.width;
    if (want <= before)
        return;
    m_fitted[size_t(c)] = want;
    if (c < kColMemory)
        colw[size_t(c)] = want;
    if (col.width > 0)
        col.width = want;
}

int Theadgrid_f::designwidth(int i) const
{
    return i >= 0 && size_t(i) < m_design.size() ? m_design[size_t(i)] : 0;
}

int Theadgrid_f::captionneed(int c) const
{
    // The header's style lays the caption out between its margins, beside the sort indicator
    // on the sorted column.
    QStyleOptionHeader opt;
    opt.initFrom(header);
    opt.state |= QStyle::State_Horizontal;
    opt.rect = QRect(0, 0, QWIDGETSIZE_MAX / 2, header->sizeHint().height());
    opt.textAlignment = header->defaultAlignment();
    if (sortedgrid && c == sortcol)
        opt.sortIndicator = QStyleOptionHeader::SortDown;
    const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, header);
    return header->fontMetrics().horizontalAdvance(m_columns[size_t(c)].text) + opt.rect.width() -
           label.width();
}

int Theadgrid_f::widestcolumns() const
{
    return header->length();
}

void Theadgrid_f::fitcolumnsto(int room)
{
    if (widestcolumns() <= room)
        return;
    const int count = columncount();
    std::vector<int> need(static_cast<size_t>(count)), design(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        need[size_t(c)] = std::max({cellswidth(c), captionneed(c), m_columns[size_t(c)].least});
        design[size_t(c)] = std::max(designwidth(c), need[size_t(c)]);
    }
    // Each column that was not stored or dragged keeps at most cap (its caps for the rows of
    // later builds too).
    const auto capto = [this, count](const std::vector<int> &cap) {
        m_caps.assign(size_t(count), QWIDGETSIZE_MAX);
        for (int c = 0; c < count; ++c) {
            if (pinned(c))
                continue;
            m_caps[size_t(c)] = cap[size_t(c)];
            if (c < kColMemory && colw[size_t(c)] > cap[size_t(c)])
                colw[size_t(c)] = cap[size_t(c)];
            if (size_t(c) < m_fitted.size() && m_fitted[size_t(c)] > cap[size_t(c)])
                m_fitted[size_t(c)] = cap[size_t(c)];
            int &width = m_columns[size_t(c)].width;
            if (width > cap[size_t(c)])
                width = cap[size_t(c)];
        }
        applywidths();
    };
    // First down to the design widths.
    capto(design);
    if (widestcolumns() <= room)
        return;
    // Still too wide: the columns give up of their design widths what their captions and cells
    // do not need, each the same share of it, as little as brings them all into view. Where
    // even all of it would not, the list scrolls either way and keeps the widths it was given.
    std::vector<int> widths;
    for (const HeadgridColumn &c : m_columns)
        widths.push_back(c.width);
    const auto shown = colw;
    const std::vector<int> fitted = m_fitted;
    constexpr int kShares = 64;
    const auto keep = [&](int share) {
        for (int c = 0; c < count; ++c)
            m_columns[size_t(c)].width = widths[size_t(c)];
        colw = shown;
        m_fitted = fitted;
        std::vector<int> cap(static_cast<size_t>(count));
        for (int c = 0; c < count; ++c)
            cap[size_t(c)] = need[size_t(c)] + (design[size_t(c)] - need[size_t(c)]) * share / kShares;
        capto(cap);
        return widestcolumns() <= room;
    };
    if (!keep(0)) {
        keep(kShares);
        return;
    }
    // keep(lo) fits, keep(hi) does not.
    int lo = 0, hi = kShares;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        (keep(mid) ? lo : hi) = mid;
    }
    keep(lo);
}

int Theadgrid_f::barwidth() const
{
    return m_bottompanel->isVisibleTo(this) ? m_bottompanel->sizeHint().width() : 0;
}

int Theadgrid_f::sectionwidth(int i) const
{
    return i >= 0 && i < columncount() ? std::max(0, m_columns[size_t(i)].width) : 0;
}

void Theadgrid_f::setsectionwidth(int i, int width)
{
    if (i < 0 || i >= columncount())
        return;
    m_columns[size_t(i)].width = std::max(0, width);
    if (width >= 11 && i < kColMemory)
        colw[size_t(i)] = width;
    applywidths();
}

// --- rows ----------------------------------------------------------------------------------

plat::StringGrid &Theadgrid_f::buildgrid()
{
    m_fresh = true;
    return m_build;
}

void Theadgrid_f::dropbuild()
{
    const int cols = m_build.colCount();
    m_build = plat::StringGrid();
    m_build.setColCount(cols);
    m_fresh = false;
}

void Theadgrid_f::setnotread(bool notread)
{
    m_notread = notread;
    setstatlabel(rowcount());
}

void Theadgrid_f::setstale(std::vector<char> storerows)
{
    m_stale = std::move(storerows);
    localgrid->viewport()->update();
}

bool Theadgrid_f::stalerow(int row) const
{
    const int s = model->storerow(row);
    return s >= 0 && size_t(s) < m_stale.size() && m_stale[size_t(s)] != 0;
}

QString Theadgrid_f::shownserver(int row) const
{
    const QString serv = cellat(0, row);
    if (!myparent || !myparent->hgcrossmode() || serv.isEmpty())
        return serv;
    return myparent->hgserverlabel(serv, objectat(0, row));
}

int Theadgrid_f::rowcount() const
{
    return model->shownrows();
}

QString Theadgrid_f::cellat(int col, int row) const
{
    return model->raw(col, row);
}

int Theadgrid_f::objectat(int col, int row) const
{
    return model->object(col, row);
}

void Theadgrid_f::setcellat(int col, int row, const QString &text)
{
    model->setraw(col, row, text);
}

// --- columns -------------------------------------------------------------------------------

QString Theadgrid_f::colname(int parenttag, const char *suffix) const
{
    return QString::number(parenttag) + QString::number(tag) + QString::fromLatin1(suffix);
}

void Theadgrid_f::initcols(int parenttag)
{
    sortcol += headertag;
    const ColWidths stored = unpackcolwidths(readregbin(colname(parenttag, "_cols5")));
    // A stored width the first rows gave, not the user: the rows of this opening (all servers'
    // where that one showed one server's) may widen it.
    const ColWidths fitted = unpackcolwidths(readregbin(colname(parenttag, "_fit5")));
    for (int i = 0; i < columncount() && i < kColWidths; ++i) {
        m_columns[size_t(i)].width = restoredwidth(m_columns[size_t(i)].width, stored[size_t(i)]);
        if (stored[size_t(i)] > 10 && fitted[size_t(i)] == 0)
            pinwidth(i);
    }
    colonoff = unpackcolonoff(readregbin(colname(parenttag, "_colonoff5")));

    for (int i = 0; i < columncount(); ++i) {
        HeadgridColumn &c = m_columns[size_t(i)];
        if (i < kColMemory)
            colw[size_t(i)] = c.width;
        if (i < kColSwitches && !colonoff[size_t(i)])
            c.width = 0;
    }
    fillcolumnlists();
    applywidths();
}

void Theadgrid_f::fillcolumnlists()
{
    colsellist->clear();
    QList<FilterColumn> filterable;
    for (int i = 0; i < columncount(); ++i) {
        const HeadgridColumn &c = m_columns[size_t(i)];
        const bool on = i >= kColSwitches || colonoff[size_t(i)];
        auto *item = new QListWidgetItem(c.text, colsellist);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        if (c.astext || c.code % 10 == -1)
            filterable.append(FilterColumn{c.text, i});
    }
    filterbar->setcolumns(filterable);
    m_listsfilled = true;
}

void Theadgrid_f::savecolinfo(int parenttag)
{
    ColWidths w{}, fitted{};
    for (int i = 0; i < columncount() && i < kColWidths; ++i) {
        // Until rows came, a width that was neither stored nor dragged holds only the caption:
        // it is not kept (0 leaves the design width), so that a later opening fits its rows.
        const bool own = pinned(i);
        if (!m_fitdone && !own)
            continue;
        const int width = sectionwidth(i);
        // Hidden and squeezed columns keep the width they had before.
        w[size_t(i)] = int16_t(width < 11 && i < kColMemory ? colw[size_t(i)] : width);
        fitted[size_t(i)] = own ? 0 : 1;
    }
    writeregbin(colname(parenttag, "_cols5"), packcolwidths(w));
    writeregbin(colname(parenttag, "_fit5"), packcolwidths(fitted));
    writeregbin(colname(parenttag, "_colonoff5"), packcolonoff(colonoff));
}

void Theadgrid_f::colselopenbutClick()
{
    colselpan->show();
}

void Theadgrid_f::colselclosebutClick()
{
    colselpan->hide();
    for (int i = 0; i < colsellist->count() && i < columncount(); ++i) {
        const bool on = colsellist->item(i)->checkState() == Qt::Checked;
        const int former = i < kColMemory && colw[size_t(i)] > 0 ? colw[size_t(i)] : 50;
        m_columns[size_t(i)].width = on ? former : 0;
        if (i < kColSwitches)
            colonoff[size_t(i)] = on;
    }
    adjustgrid();
}

void Theadgrid_f::disable_horz_bar()
{
    localgrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// --- build, sort, filter -------------------------------------------------------------------

template <typename Arrange>
std::vector<int> Theadgrid_f::keepfixed(const std::vector<int> &rows, Arrange &&arrange) const
{
    if (fixedrows <= 0)
        return arrange(rows);
    std::vector<int> head, rest;
    for (const int r : rows)
        (r < fixedrows ? head : rest).push_back(r);
    std::sort(head.begin(), head.end());
    std::vector<int> out = arrange(std::move(rest));
    out.insert(out.begin(), head.begin(), head.end());
    return out;
}

bool Theadgrid_f::oneserver() const
{
    return myparent && myparent->hgcrosscapable() && !myparent->hgcrossmode();
}

void Theadgrid_f::followtarget()
{
    // The server column shows only while the window shows several servers; a column the user
    // switched off stays off.
    if (oneserver())
        m_columns[0].width = 0;
    else if (colonoff[0] && colw[0] > 0)
        m_columns[0].width = colw[0];
    applywidths();
}

void Theadgrid_f::showEvent(QShowEvent *event)
{
    // A window shown before its first build (one that builds on "Go") shows the server column
    // as its target asks from the first view on.
    followtarget();
    QFrame::showEvent(event);
}

void Theadgrid_f::adjustgrid()
{
    // The tabbed frame lays its tab out after this.
    Theadgrid_f::followtarget();

    const plat::StringGrid &rows = m_fresh ? m_build : model->store();
    int count = rows.rowCount();
    if (count == 1) {
        bool blank = true;
        for (int c = 0; c < rows.colCount() && blank; ++c)
            blank = rows.cellIsEmpty(c, 0);
        if (blank)
            count = 0;
    }
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    if (sortedgrid && sortcol != -1) {
        const bool astext = sortcol >= columncount() || m_columns[size_t(sortcol)].astext;
        order = keepfixed(order, [&](std::vector<int> rest) {
            return sortedrows(rows, std::move(rest), sortcol, !sortorder, astext, model->formatlocale());
        });
    }
    GridFilter filter = filterbar->current();
    filter.cellwisenot = cellwisenot;
    filtered = filter.filtered();
    std::vector<int> view =
        keepfixed(order, [&](const std::vector<int> &rest) { return runfilter(rows, rest, filter); });
    if (m_fresh) {
        const int cols = m_build.colCount();
        // The grid of the rows shown before comes back emptied, its room kept for the next build.
        model->load(std::move(m_build), std::move(order), std::move(view));
        m_stale.clear();
        m_build.reset();
        m_build.setColCount(cols);
        m_fresh = false;
        m_notread = false;
    } else {
        model->reorder(std::move(order), std::move(view));
    }
    if (!m_fitdone && rowcount() > 0) {
        fitcolumns();
    } else if (m_serverfitdue && !oneserver() && rowcount() > 0) {
        m_serverfitdue = false;
        fitcolumn(0);
        applywidths();
    }

    // The row to select again: the one last chosen, found by its key when it moved; a window
    // showing one server finds it by its first column alone when the rest changed.
    int target = std::min(sel1, rowcount() - 1);
    if (rowselection && lastrow >= 0) {
        target = lastrow < rowcount() ? lastrow : target;
        if (!m_lastkey.isEmpty() && (lastrow >= rowcount() || rowkey(lastrow) != m_lastkey)) {
            int byfirst = -1;
            const bool crossable = myparent && myparent->hgcrosscapable();
            for (int r = 0; r < rowcount(); ++r) {
                const QStringList k = rowkey(r);
                if (k == m_lastkey) {
                    byfirst = -1;
                    target = r;
                    break;
                }
                if (byfirst < 0 && !crossable && k.value(0) == m_lastkey.value(0))
                    byfirst = r;
            }
            if (byfirst >= 0)
                target = byfirst;
        }
    }
    if (rowcount() > 0)
        selectrow(std::max(target, 0));
    else
        sel1 = sel2 = 0;
    showsortindicator();
    setstatlabel(rowcount());
    Q_EMIT rowsshown(rowcount());
    notifyrow(true);
    if (myparent)
        myparent->donefiltering(this);
}

void Theadgrid_f::notifyrow(bool always)
{
    const int row = rowcount() > 0 ? sel1 : -1;
    if (!always && row == m_notified)
        return;
    m_notified = row;
    Q_EMIT rowchanged(row);
}

void Theadgrid_f::clear()
{
    const int cols = std::max(m_build.colCount(), model->store().colCount());
    m_build = plat::StringGrid();
    m_build.setColCount(cols);
    m_fresh = false;
    model->clearrows();
    sel1 = sel2 = 0;
    m_notread = false;
    setstatlabel(0);
    Q_EMIT rowsshown(0);
    notifyrow(false);
}

template <typename Change> void Theadgrid_f::keepselection(Change &&change)
{
    std::vector<int> chosen;
    const int rows = rowcount();
    if (rows > 0)
        for (int r = std::max(sel1, 0); r <= std::min(sel2, rows - 1); ++r)
            chosen.push_back(model->storerow(r));
    const int oldsel1 = sel1;
    change();
    const int now = rowcount();
    if (now == 0) {
        sel1 = sel2 = 0;
        return;
    }
    std::vector<int> found;
    if (!chosen.empty()) {
        std::vector<int> pos(size_t(model->storerows()), -1);
        const std::vector<int> &view = model->view();
        for (size_t i = 0; i < view.size(); ++i)
            pos[size_t(view[i])] = int(i);
        for (const int s : chosen)
            found.push_back(pos[size_t(s)]);
    }
    const auto [lo, hi] = std::minmax_element(found.begin(), found.end());
    if (!found.empty() && *lo >= 0 && *hi - *lo + 1 == int(found.size())) {
        sel1 = *lo;
        sel2 = *hi;
    } else if (!found.empty() && found.front() >= 0) {
        sel1 = sel2 = found.front();
    } else {
        sel1 = sel2 = std::clamp(oldsel1, 0, now - 1);
    }
    showselection();
}

void Theadgrid_f::dofilter()
{
    GridFilter filter = filterbar->current();
    filter.cellwisenot = cellwisenot;
    filtered = filter.filtered();
    keepselection([&] {
        model->setview(keepfixed(model->order(), [&](const std::vector<int> &rest) {
            return runfilter(model->store(), rest, filter);
        }));
    });
    if (rowcount() == 0)
        clickonbutton = clickoninfo = clickonaction = clickoncheck = false;
    setstatlabel(rowcount());
    Q_EMIT rowsshown(rowcount());
    if (myparent)
        myparent->donefiltering(this);
}

void Theadgrid_f::headerSectionClick(int section)
{
    if (!sortedgrid) {
        plat::showMessage(QStringLiteral("Info"), QStringLiteral("This list is not sortable"));
        return;
    }
    sortcol = section;
    const bool astext = section >= columncount() || m_columns[size_t(section)].astext;
    keepselection([&] {
        model->reorderview(keepfixed(model->view(), [&](std::vector<int> rest) {
            return sortedrows(model->store(), std::move(rest), section, sortorder, astext,
                              model->formatlocale());
        }));
    });
    sortorder = !sortorder;
    showsortindicator();
    localgrid->viewport()->update();
}

void Theadgrid_f::showsortindicator()
{
    // The rows show ascending when sortorder is off: a rebuild sorts that way, and a header
    // click sorts the other way before it turns sortorder over.
    const bool shown = sortedgrid && sortcol >= 0 && sortcol < columncount();
    header->setSortIndicatorShown(shown);
    if (shown)
        header->setSortIndicator(sortcol, sortorder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

QStringList Theadgrid_f::rowkey(int row) const
{
    return {cellat(0, row), QString::number(objectat(0, row)), cellat(1, row)};
}

void Theadgrid_f::rememberrow(int row)
{
    lastrow = row;
    m_lastkey = row >= 0 ? rowkey(row) : QStringList();
}

void Theadgrid_f::headerSectionTrackEnd()
{
    if (myparent)
        savecolinfo(myparent->hgtag());
}

// --- selection -----------------------------------------------------------------------------

void Theadgrid_f::selectrow(int r)
{
    if (r < 0 || r >= rowcount())
        return;
    sel1 = sel2 = r;
    // The owner chooses the row itself and may not follow it: the next move of the user tells
    // the owner of its row whichever row that is.
    m_notified = -2;
    showselection();
    localgrid->scrollTo(model->index(r, 0));
}

void Theadgrid_f::showselection()
{
    if (rowcount() == 0)
        return;
    m_applying = true;
    QItemSelectionModel *sm = localgrid->selectionModel();
    // The current cell sits in a shown column, so that the keyboard moves from it (the server
    // column of a window showing one server is hidden).
    int col = 0;
    while (col + 1 < model->columnCount() && header->isSectionHidden(col))
        ++col;
    const QModelIndex first = model->index(sel1, col);
    sm->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    sm->select(QItemSelection(model->index(sel1, 0), model->index(sel2, model->columnCount() - 1)),
               QItemSelectionModel::ClearAndSelect);
    m_applying = false;
    localgrid->viewport()->update();
}

bool Theadgrid_f::insideselection(int row, int &top, int &bottom) const
{
    const QItemSelection sel = localgrid->selectionModel()->selection();
    if (sel.isEmpty())
        return false;
    top = INT_MAX;
    bottom = -1;
    for (const QItemSelectionRange &r : sel) {
        top = std::min(top, r.top());
        bottom = std::max(bottom, r.bottom());
    }
    return row >= top && row <= bottom;
}

void Theadgrid_f::syncselection()
{
    if (m_applying || rowcount() == 0)
        return;
    const int current = localgrid->currentIndex().row();
    int top = 0, bottom = 0;
    if (m_rangeselect && current >= 0 && insideselection(current, top, bottom)) {
        sel1 = top;
        sel2 = bottom;
    } else if (current >= 0) {
        sel1 = sel2 = current;
    }
    setstatlabel(rowcount());
    localgrid->viewport()->update();
    // A press tells of its row when the click ends; a keyboard move tells at once, and the
    // owner follows it as it follows a click (charts, pies). No mouse button moved this row.
    if (!m_pressing) {
        lastmouse = Qt::NoButton;
        followrow();
    }
}

void Theadgrid_f::followrow()
{
    const int before = m_notified;
    notifyrow(false);
    if (m_notified != before && m_notified >= 0 && !fieldchanging) {
        rememberrow(sel1);
        tellclick();
    }
}

bool Theadgrid_f::multiselect() const
{
    return m_rangeselect && sel2 > sel1;
}

void Theadgrid_f::setstatlabel(int lns)
{
    statlabel->setText(
        statustext(lns, filtered, rowselection && sel2 > sel1 ? sel2 - sel1 + 1 : 0, m_notread));
}

// --- the selected row ----------------------------------------------------------------------

QString Theadgrid_f::cell(int col) const
{
    return cellat(col, sel1);
}

int Theadgrid_f::obj_as_int(int col) const
{
    return objectat(col, sel1);
}

bool Theadgrid_f::cellchecked(int col, int row) const
{
    return cellat(col, row) == u"1";
}

int Theadgrid_f::getmytcol() const
{
    return cell(0).isEmpty() ? -1 : obj_as_int(0);
}

QString Theadgrid_f::getmytserv() const
{
    return cell(0);
}

void Theadgrid_f::multiadjust(QMenu *pop) const
{
    if (!pop)
        return;
    const bool many = multiselect();
    for (QAction *a : pop->actions()) {
        if (a->isSeparator())
            continue;
        QMenu *sub = a->menu();
        // A submenu acts on nothing itself: what it may act on is its entries' Tags. Gating it by
        // a Tag of its own would shut entries that need no row in an empty list.
        bool on = sub || actionallowed(a->property(kActionTag).toInt(), rowcount(), many);
        const int least = a->data().toInt();
        if (on && least > 0 && myparent && !myparent->hgcheckvers(least))
            on = false;
        // A submenu's entries keep their own gates; the submenu opens only with one of them usable.
        if (sub) {
            multiadjust(sub);
            const QList<QAction *> inner = sub->actions();
            on = on && std::any_of(inner.begin(), inner.end(),
                                   [](QAction *i) { return !i->isSeparator() && i->isEnabled(); });
        }
        a->setEnabled(on);
    }
}

int Theadgrid_f::locaterow(int col, const QString &text) const
{
    for (int r = 0; r < rowcount(); ++r)
        if (cellat(col, r).compare(text, Qt::CaseInsensitive) == 0)
            return r;
    return -1;
}

void Theadgrid_f::locate(int col, const QString &prompt)
{
    const QString wanted = asktext(this, prompt, QString()).toUpper();
    if (!wanted.isEmpty()) {
        const int r = locaterow(col, wanted);
        if (r >= 0) {
            selectrow(r);
            setstatlabel(rowcount());
            return;
        }
    }
    plat::showMessage(QStringLiteral("Error"), wanted + QStringLiteral(" was not found"));
}

// --- mouse ---------------------------------------------------------------------------------

void Theadgrid_f::localgridMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    lastmouse = button;
    const QModelIndex at = localgrid->indexAt(pos);
    clickcol = at.isValid() ? at.column() : -1;
    if (!at.isValid()) {
        // A press beside the cells: the release after it acts on nothing.
        clickonbutton = clickoninfo = clickonaction = clickoncheck = false;
        return;
    }
    const int col = at.column();
    const int row = at.row();
    clickrow = row;
    const QRect rect = localgrid->visualRect(at);
    int top = 0, bottom = 0;
    if (m_rangeselect && rowselection && insideselection(row, top, bottom) && bottom > top) {
        sel1 = top;
        sel2 = bottom;
    } else {
        if (localgrid->currentIndex().row() != row)
            localgrid->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        sel1 = sel2 = row;
    }
    const int code = model->columncode(col);
    const FormatCode fc = splitformatcode(code);
    const QString text = cellat(col, row);
    const bool single = sel1 == sel2;
    clickonbutton = pos.x() > rect.left() + rect.width() - 14 && fc.drop != 0 && single;
    // Empty cells draw no icon and open nothing.
    clickoninfo = pos.x() < rect.left() + 11 && fc.info && single && !text.isEmpty();
    clickonaction = code == kCodeAction && !text.isEmpty();
    clickoncheck = code == kCodeCheck && (text.startsWith(u'0') || text.startsWith(u'1'));
    setstatlabel(rowcount());
    localgrid->viewport()->update();
    // The popup opens on this press and takes the release: the owner follows the row now, as
    // it follows a click, so that the entries act on the row it shows.
    if (button != Qt::LeftButton)
        followrow();
}

void Theadgrid_f::localgridMouseUp(Qt::MouseButton button)
{
    // What a release runs may wait for the collector: the window may be gone after it.
    const QPointer<Theadgrid_f> self(this);
    const int row = localgrid->currentIndex().row();
    if (clickoninfo)
        Q_EMIT infoclicked(clickcol, row);
    if (!self)
        return;
    if (clickonaction && myparent)
        myparent->hgactionclick(clickcol, row);
    if (!self)
        return;
    if (button == Qt::LeftButton)
        localgridClick();
    else
        notifyrow(false);
}

void Theadgrid_f::localgridClick()
{
    if (fieldchanging || !myparent)
        return;
    const int row = localgrid->currentIndex().row();
    clickrow = row;
    rememberrow(row);
    if (clickcol == -1 || row < 0)
        return;
    if (clickoncheck) {
        const QString now = cellat(clickcol, row);
        setcellat(clickcol, row, now == u"0" ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (clickonbutton) {
        const QPointer<Theadgrid_f> self(this);
        Q_EMIT dropclicked(clickcol, row);
        if (!self)
            return;
    }
    notifyrow(true);
    tellclick();
}

bool Theadgrid_f::spacetoggle()
{
    const QModelIndex at = localgrid->currentIndex();
    if (!at.isValid())
        return false;
    // The current cell's check, else the row's first shown check.
    int col = -1;
    for (int c = -1; c < columncount() && col < 0; ++c) {
        const int tried = c < 0 ? at.column() : c;
        if (model->columncode(tried) == kCodeCheck && !header->isSectionHidden(tried))
            col = tried;
    }
    const QString text = col >= 0 ? cellat(col, at.row()) : QString();
    if (!text.startsWith(u'0') && !text.startsWith(u'1'))
        return false;
    // As a click on the check.
    clickcol = col;
    clickoncheck = true;
    clickonbutton = clickoninfo = clickonaction = false;
    localgridClick();
    localgrid->viewport()->update();
    return true;
}

void Theadgrid_f::tellclick()
{
    if (myparent)
        myparent->hgclick(this);
}

// --- cell editing and row commands ------------------------------------------------------

namespace {

// The owner's own server and collector (in cross mode those of the selected row).
korv::RowCmdTarget ownertarget(const Theadgrid_f *hg)
{
    if (const auto *form = dynamic_cast<const Tjform *>(hg->myparent))
        return {form->mytserv(), form->mytcol()};
    if (hg->myparent && hg->myparent->hgcrossmode())
        return {hg->getmytserv(), hg->getmytcol()};
    return {};
}

} // namespace

bool Theadgrid_f::editcell(int ACol, const QStringList &list)
{
    // The selected row, as every entry of the popup reads it: the row a press of either button or
    // the keyboard chose last.
    return pickat(ACol, sel1, list);
}

bool Theadgrid_f::pickat(int col, int row, const QStringList &list)
{
    const QRect cellrect = localgrid->visualRect(localgrid->model()->index(row, col));
    return pickvalue(localgrid->viewport(), cellrect, cellat(col, row), this, list) == QDialog::Accepted;
}

void Theadgrid_f::celledit(int col, int row)
{
    if (!myparent || col < 0 || row < 0 || row >= rowcount())
        return;
    fieldchanging = true;
    const korv::tcmdrec *rule = korv::findcmdrule(myparent->hgtag(), tag, col);
    if (!rule) {
        fieldchanging = false;
        return;
    }
    // A value that was not read is not offered to be changed from what the cell shows.
    if (const QString why = myparent ? myparent->hgcelleditrefusal(col, row) : QString(); !why.isEmpty()) {
        plat::ui().messageBox(QStringLiteral("Error"), why, plat::Buttons::Ok);
        fieldchanging = false;
        clickonbutton = false;
        return;
    }
    // Every cell the row holds, also those of columns never shown, which a rule may name.
    const int cols = std::max(columncount(), model->store().colCount());
    QStringList cells;
    cells.reserve(cols);
    for (int c = 0; c < cols; ++c)
        cells.append(cellat(c, row));
    const korv::RowCmdTarget target = ownertarget(this);

    // Every wait below runs events: the window (and this frame with it) may be gone after it,
    // and then nothing more is done for it.
    const QPointer<Theadgrid_f> self(this);
    QStringList list;
    if (rule->listtype == 1 || rule->listtype == 2) {
        const korv::Expansion sel = korv::expandselect(QString::fromLatin1(rule->sel), cells);
        if (sel.ok()) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            plat::StringGrid reply;
            int rc = 0;
            {
                const korv::RequestHold wait(dynamic_cast<Tjform *>(myparent));
                testcmd(u's', sel.text, {}, {}, {}, target.server, korv::Receiver::of(reply),
                        target.collector, rc, nullptr, 0);
            }
            QGuiApplication::restoreOverrideCursor();
            if (!self)
                return;
            // No value is picked from choices that could not be read.
            if (!korv::reportread(rc, QStringLiteral("The choices of this cell"), target.collector)) {
                fieldchanging = false;
                clickonbutton = false;
                return;
            }
            const int rows = rc == 0 ? std::min(reply.tag(), reply.rowCount()) : 0;
            if (rows > 0 && rule->listtype == 2)
                list.append(QString());
            for (int r = 0; r < rows; ++r)
                list.append(reply.cell(0, r));
        }
    } else if (rule->listtype == 3) {
        list = QString::fromLatin1(rule->sel).split(u',');
    }

    clickrow = row;
    const bool picked = pickat(col, row, list);
    if (!self)
        return;
    if (picked) {
        const korv::Expansion cmd = korv::editcommand(
            *rule, [this, col, row] { return myparent->getcmd(col, row); }, cells, pickedvalue());
        if (!cmd.ok()) {
            plat::ui().messageBox(QStringLiteral("Error"), cmd.error, plat::Buttons::Ok);
        } else if (!cmd.text.isEmpty()) {
            bool done = false;
            {
                const korv::RequestHold wait(dynamic_cast<Tjform *>(myparent));
                done = performcmd(cmd.text, QString(), target.collector, target.server);
            }
            if (!self)
                return;
            // Rebuilt once the window waits no more: a window getting data refuses to rebuild.
            if (done)
                if (auto *form = dynamic_cast<Tjform *>(myparent))
                    form->updatecontent();
            if (!self)
                return;
        }
    }
    fieldchanging = false;
    clickonbutton = false;
}

bool Theadgrid_f::docommand(const QString &cmd, int d1, int d2, std::function<void()> done)
{
    std::function<void(int)> ended;
    if (done)
        ended = [done = std::move(done)](int) { done(); };
    return docommand(cmd, d1, d2, std::move(ended));
}

bool Theadgrid_f::docommand(const QString &cmd, int d1, int d2, std::function<void(int failed)> done)
{
    korv::RowCmdBatch batch;
    batch.command = cmd;
    const bool cross = myparent && myparent->hgcrossmode();
    const korv::RowCmdTarget own = ownertarget(this);
    const int last = std::min(sel2, rowcount() - 1);
    for (int row = std::max(sel1, 0); row <= last; ++row) {
        batch.p1.append(cellat(d1, row));
        if (d2 >= 0)
            batch.p2.append(cellat(d2, row));
        batch.p3.append(cross ? korv::RowCmdTarget{cellat(0, row), objectat(0, row)} : own);
    }
    return korv::startrowcommands(korv::RowCmdKind::Headgrid, batch, this, std::move(done));
}

// --- drawing -------------------------------------------------------------------------------

HeadgridCell Theadgrid_f::cellinfo(int col, int row) const
{
    HeadgridCell c;
    c.raw = cellat(col, row);
    c.code = model->columncode(col);
    c.text = col == 0 ? formatcell(c.code, shownserver(row), model->formatlocale())
                      : formatcell(c.code, c.raw, model->formatlocale());
    c.row = row;
    c.stale = stalerow(row);
    c.centred = col >= 0 && col < columncount() && m_columns[size_t(col)].centred;
    c.selected = rowselection && row >= sel1 && row <= sel2;
    c.sortcolumn = sortedgrid && col == sortcol;
    c.emptyinfo = emptyinfo;
    if (myparent) {
        HeadgridOwner *owner = myparent;
        c.bold = owner->gethgrowbold(row);
        c.colour = [owner, col, row](uint32_t org) {
            return uint32_t(owner->gethgcolor(col, row, int32_t(org)));
        };
        c.rowcolour = [owner, row](uint32_t org) {
            return uint32_t(owner->gethgrowcolor(row, int32_t(org)));
        };
    }
    return c;
}

void Theadgrid_f::wantrowheight(int row, int height)
{
    if (localgrid->rowHeight(row) == height)
        return;
    // Never resized from inside a paint.
    QMetaObject::invokeMethod(
        this,
        [this, row, height] {
            if (row < rowcount())
                localgrid->setRowHeight(row, height);
        },
        Qt::QueuedConnection);
}
