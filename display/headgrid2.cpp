/*
 * Spreads one list of column descriptors over up to four data tabs, a custom tab and a history
 * tab, while all of them remain columns of a single grid. init loads stored widths, switches and
 * custom columns and picks the tab, and adjustgrid then takes over the rows. Tab changes, the
 * column chooser and the custom editor end in buildtab, where layouttab hides and reorders the
 * header's sections before the owner is told. A descriptor's index is also its grid column and its
 * place in coldesc, colonoff and colw. On the history tab, fillchart requests the selected key's
 * ring and charts it beside the grid.
 */
#include "display/headgrid2.h"

#include "core/jform.h"
#include "core/request.h"
#include "display/gridview.h"
#include "display/histdisp.h"
#include "platform/uiport.h"
#include "wire/utils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace korv {

// Unlike unpackcolonoff, any length is accepted: columns beyond the end of a short value stay
// shown, and bytes beyond the last slot are ignored.
TabColOnOff unpacktabcolonoff(const QByteArray &bytes)
{
    TabColOnOff on;
    on.fill(true);
    for (int i = 0; i < bytes.size() && i < kDescriptorSlots; ++i)
        on[size_t(i)] = bytes[i] != '\0';
    return on;
}

// Writes one byte per descriptor but never fewer than kColSwitches, so 20 descriptors still give
// the 36 bytes that unpackcolonoff insists on.
QByteArray packtabcolonoff(const TabColOnOff &on, int descriptors)
{
    const int n = std::clamp(descriptors, kColSwitches, kDescriptorSlots);
    QByteArray out(n, '\0');
    for (int i = 0; i < n; ++i)
        out[i] = on[size_t(i)] ? '\1' : '\0';
    return out;
}

// A value of any other size, a missing one included, leaves every slot at -1, which means no
// custom columns.
DescriptorList unpackcustcols(const QByteArray &bytes)
{
    DescriptorList d;
    d.fill(-1);
    if (bytes.size() == kDescriptorSlots * 2)
        d = unpackcolwidths(bytes);
    return d;
}

// Returns the descriptor indexes a tab shows, in display order. colnum is an index, not a count:
// one less than the number of descriptors placed below 5, so those have to stand before the others
// in the list.
std::vector<int> tabcolumns(const std::vector<tcoldesc> &desc, int colnum, int fixed, TabKind kind,
                            int tabnumber, const DescriptorList &custcols)
{
    std::vector<int> out;
    const int last = std::min(colnum, int(desc.size()) - 1);
    if (kind == kCustomTab) {
        for (int i = 0; i < fixed && i <= last; ++i)
            out.push_back(i);
        // The custom part is limited to as many columns as there are unfixed ones: with colnum 9
        // and fixed 2 at most 8 are taken. Slots of -1 or beyond the list are skipped without
        // using up that allowance, while a repeated column counts each time.
        const int most = colnum + 1 - fixed;
        int taken = 0;
        for (const int16_t d : custcols) {
            if (taken >= most)
                break;
            if (d >= 0 && d < int(desc.size())) {
                out.push_back(d);
                ++taken;
            }
        }
        return out;
    }
    // History shows the fixed columns only: its number is above that of every data tab.
    const int place = kind == kHistoryTab ? -1 : tabnumber;
    // Place 0 marks a fixed column, which every tab shows; places 1 to 4 are matched against the
    // tab's position. The -1 used for history matches no such place, leaving just the fixed ones.
    for (int i = 0; i <= last; ++i)
        if (desc[size_t(i)].place == 0 || desc[size_t(i)].place == place)
            out.push_back(i);
    return out;
}

TabBar2::TabBar2(QWidget *parent)
    : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
}

QColor TabBar2::tabcolour(TabKind kind, int tabnumber)
{
    if (kind == kCustomTab)
        return QColor(0, 204, 204);
    if (kind == kHistoryTab)
        return QColor(255, 255, 204);
    // Data tabs are coloured by position, counted from 1; the fourth falls to the default.
    switch (tabnumber) {
    case 1:
        return QColor(204, 255, 204);
    case 2:
        return QColor(204, 204, 255);
    case 3:
        return QColor(255, 187, 187);
    default:
        return QColor(192, 220, 192);
    }
}

// The base painting is not called, so frame, background and caption all have to be drawn here. The
// tab's kind comes from its tab data, which must therefore be set for every tab added.
void TabBar2::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QFontMetrics fm(font());
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i).adjusted(1, 1, -1, 0);
        p.fillRect(r, tabcolour(TabKind(tabData(i).toInt()), i + 1));
        p.setPen(i == currentIndex() ? QPen(Qt::black, 2) : QPen(Qt::gray, 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(Qt::black);
        QFont f = font();
        f.setBold(i == currentIndex());
        p.setFont(f);
        p.drawText(QRect(r.left(), r.top() + 2, r.width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                   tabText(i));
    }
}

} // namespace korv

using namespace korv;

namespace {

constexpr int kMaxHistoryKinds = 21;

// Widths from 11 to 2000 are used as they are. A stored 2500 gives 120, and 10 or less, such as
// the 0 of a hidden section or the -1 of an unset one, gives the design width.
int shownwidth(int stored, int initwidth)
{
    if (stored > 2000)
        return 120;
    return stored > 10 ? stored : initwidth;
}

} // namespace

Theadgrid2_f::Theadgrid2_f(QWidget *parent, HeadgridOwner *owner)
    : Theadgrid_f(parent, owner)
{
    setObjectName(QStringLiteral("hg2"));
    displaygrid = localgrid;
    displaygrid->setObjectName(QStringLiteral("displaygrid"));
    emptyinfo = true;
    cellwisenot = true;
    // This array hides the base frame's shorter member of the same name. init and
    // colselclosebutClick copy the first kColSwitches entries across, so that base code sees the
    // same choices.
    colonoff.fill(true);
    cols.fill(-1);
    custcols.fill(-1);

    TabControl1 = new TabBar2(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    customedit = new QPushButton(QStringLiteral("Edit custom columns"), this);
    customedit->setObjectName(QStringLiteral("customedit"));

    custpan = new QFrame(this);
    custpan->setObjectName(QStringLiteral("custpan"));
    custpan->setFrameShape(QFrame::StyledPanel);
    availlist = new QListWidget(custpan);
    availlist->setObjectName(QStringLiteral("availlist"));
    custlist = new QListWidget(custpan);
    custlist->setObjectName(QStringLiteral("custlist"));
    auto button = [this](const QString &text, const char *name, void (Theadgrid2_f::*fn)()) {
        auto *b = new QPushButton(text, custpan);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, fn);
        return b;
    };
    auto *mid = new QVBoxLayout;
    mid->addStretch(1);
    mid->addWidget(button(QStringLiteral(">"), "custaddbut", &Theadgrid2_f::addoneClick));
    mid->addWidget(button(QStringLiteral("<"), "custremovebut", &Theadgrid2_f::removeoneClick));
    mid->addWidget(button(QStringLiteral("All>"), "custaddallbut", &Theadgrid2_f::addallClick));
    mid->addWidget(button(QStringLiteral("<All"), "custremoveallbut", &Theadgrid2_f::removeallClick));
    mid->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Selected columns"), custpan));
    right->addWidget(custlist, 1);
    auto *moves = new QHBoxLayout;
    moves->addWidget(button(QStringLiteral("Move up"), "custupbut", &Theadgrid2_f::moveupClick));
    moves->addWidget(button(QStringLiteral("Move down"), "custdownbut", &Theadgrid2_f::movedownClick));
    right->addLayout(moves);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Available columns"), custpan));
    left->addWidget(availlist, 1);
    auto *ends = new QHBoxLayout;
    ends->addWidget(button(QStringLiteral("Save"), "custsavebut", &Theadgrid2_f::custsaveClick));
    ends->addWidget(button(QStringLiteral("Cancel"), "custcancelbut", &Theadgrid2_f::custcancelClick));
    left->addLayout(ends);
    auto *edit = new QHBoxLayout(custpan);
    edit->addLayout(left, 1);
    edit->addLayout(mid);
    edit->addLayout(right, 1);
    custpan->hide();

    histpan = new QFrame(this);
    histpan->setObjectName(QStringLiteral("histpan"));
    histsel = new QComboBox(histpan);
    histsel->setObjectName(QStringLiteral("histsel"));
    histsel->setMaxVisibleItems(20);
    histsel->setFixedWidth(300);
    histdisp = new Thistdisp_f(histpan);
    histdisp->settablook();
    auto *hl = new QVBoxLayout(histpan);
    hl->setContentsMargins(0, 0, 0, 0);
    auto *selrow = new QHBoxLayout;
    selrow->addWidget(new QLabel(QStringLiteral("Select history type:"), histpan));
    selrow->addWidget(histsel);
    selrow->addStretch(1);
    hl->addLayout(selrow);
    hl->addWidget(histdisp, 1);
    histpan->hide();

    // The tabs above the grid; the editor and the history beside it.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout())) {
        // The tab row is inserted at index 0, which pushes the row holding the grid to index 1,
        // where the lookup below expects it. The editor and the chart then share that row with the
        // grid.
        auto *tabs = new QHBoxLayout;
        tabs->addWidget(TabControl1, 1);
        tabs->addWidget(customedit);
        outer->insertLayout(0, tabs);
        if (auto *middle = qobject_cast<QHBoxLayout *>(outer->itemAt(1)->layout())) {
            middle->addWidget(custpan, 2);
            middle->addWidget(histpan, 3);
        }
    }

    connect(TabControl1, &QTabBar::currentChanged, this, &Theadgrid2_f::tabchanged);
    // While the chart is shown the grid has a fixed width, so each resized section has to be
    // followed by a new one.
    connect(header, &QHeaderView::sectionResized, this, [this] { fitbesidechart(); });
    connect(customedit, &QPushButton::clicked, this, &Theadgrid2_f::customeditClick);
    connect(histsel, &QComboBox::currentIndexChanged, this, [this] { fillchart(curkey); });
    // The tab is stored before a cell edit, so that the rebuild after it shows the same tab.
    disconnect(this, &Theadgrid_f::dropclicked, this, &Theadgrid_f::celledit);
    // Takes the place of the base connection dropped just above; with both in force one click
    // would run celledit twice.
    connect(this, &Theadgrid_f::dropclicked, this, [this](int col, int row) {
        writeregint(regname("_lasttab"), TabControl1->currentIndex());
        celledit(col, row);
    });
}

Theadgrid2_f::~Theadgrid2_f() = default;

// Window 12 with frame Tag 3 and "_lasttab" gives "123_lasttab"; without an owner the window part
// is 0.
QString Theadgrid2_f::regname(const char *suffix) const
{
    return QString::number(myparent ? myparent->hgtag() : 0) + QString::number(tag) +
           QString::fromLatin1(suffix);
}

// Tabs are numbered from 1 here and from 0 in the tab bar. A number without a tab counts as a data
// tab, so callers need no check of their own.
TabKind Theadgrid2_f::tabkind(int tab) const
{
    if (tab < 1 || tab > TabControl1->count())
        return kDataTab;
    return TabKind(TabControl1->tabData(tab - 1).toInt());
}

void Theadgrid2_f::settabnames(bool hist, const QString &t1, const QString &t2, const QString &t3,
                               const QString &t4)
{
    // Adding and removing tabs makes the bar emit currentChanged; the flag keeps tabchanged from
    // laying out a half-built set.
    m_settingtabs = true;
    while (TabControl1->count() > 0)
        TabControl1->removeTab(0);
    // An empty name makes no tab and the later ones move up. As descriptors are matched by tab
    // position, an empty t2 makes t3 the tab that shows place 2.
    for (const QString &t : {t1, t2, t3, t4})
        if (!t.isEmpty())
            TabControl1->setTabData(TabControl1->addTab(t), int(kDataTab));
    TabControl1->setTabData(TabControl1->addTab(QStringLiteral("Custom")), int(kCustomTab));
    if (hist)
        TabControl1->setTabData(TabControl1->addTab(QStringLiteral("History")), int(kHistoryTab));
    m_settingtabs = false;
}

// n is the index of the last descriptor, so p1 must hold n + 1 entries. They are copied, and what
// comes after kMaxDescriptors entries is dropped.
void Theadgrid2_f::init(const tcoldesc *p1, int n)
{
    // The rows shown stay until the build's adjustgrid replaces them, so that a build that
    // fails keeps them in sight, and the selection stays with them.
    lasttab = 0;
    cols.fill(-1);
    custcols.fill(-1);
    // The kinds are emptied at every build, so setparms has to be called after init, and
    // preparehistory after that.
    histkinds.clear();
    n = std::min(n, kMaxDescriptors - 1);

    const int parenttag = myparent ? myparent->hgtag() : 0;
    const QString base = QString::number(parenttag) + QString::number(tag);
    custcols = unpackcustcols(readregbin(base + QStringLiteral("_custcols")));
    const QByteArray storedcols = readregbin(base + QStringLiteral("_cols5"));
    if (storedcols.size() == kColWidths * 2)
        cols = unpackcolwidths(storedcols);
    // Stored widths the first rows gave, not the user: this opening's rows may widen them.
    const ColWidths fitted = unpackcolwidths(readregbin(base + QStringLiteral("_fit5")));
    // Must be read before the loop below, which sets the chooser's check marks from it.
    colonoff = unpacktabcolonoff(readregbin(base + QStringLiteral("_colonoff5")));
    {
        const int trend = readregint(QStringLiteral("historytrend"), kDefaultTrendItem);
        const QSignalBlocker block(histdisp->trendcombo);
        if (trend >= 0 && trend < histdisp->trendcombo->count())
            histdisp->trendcombo->setCurrentIndex(trend);
    }

    // The first build opens the stored tab, a rebuild keeps the tab shown; a tab the window no
    // longer has opens the first tab.
    lasttab = m_tabshown >= 0 ? m_tabshown : readregint(base + QStringLiteral("_lasttab"), 0);
    // Also catches a stored index from a time when the window had more tabs. The index is stored
    // from 0, while curtab and savetabstore count from 1.
    if (lasttab < 0 || lasttab >= TabControl1->count())
        lasttab = 0;
    curtab = savetabstore = lasttab + 1;
    fixed = 0;
    colnum = -1;
    off1 = off2 = off3 = off4 = 0;

    colsellist->clear();
    coldesc.assign(p1, p1 + n + 1);
    std::vector<HeadgridColumn> columns;
    std::vector<int> stored;
    QList<FilterColumn> filterable;
    for (int i = 0; i <= n; ++i) {
        const tcoldesc &d = coldesc[size_t(i)];
        int width = d.initwidth;
        // A place of 5 or more keeps a descriptor out of the column chooser and off the data tabs.
        // It is still a grid column, and the custom editor offers it.
        if (d.place < 5) {
            ++colnum;
            auto *item = new QListWidgetItem(d.txt, colsellist);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(colonoff[size_t(i)] ? Qt::Checked : Qt::Unchecked);
            item->setData(Qt::UserRole, i);
            // Such a width is pinned further down, because no mark says that the first rows gave
            // it. A missing "_fit5" value reads as all zeros, so then every stored width counts as
            // the user's.
            if (cols[size_t(i)] > 10 && (i >= kColWidths || fitted[size_t(i)] == 0))
                stored.push_back(i);
            if (cols[size_t(i)] < 0)
                cols[size_t(i)] = int16_t(d.initwidth);
            else
                width = shownwidth(cols[size_t(i)], d.initwidth);
            // Only the last digit of the format decides, without its sign: -13 gives 3, so that
            // column can be filtered even when it does not sort as text.
            const int code = std::abs(d.format % 10);
            if (d.txtsort || code == 1 || code == 3)
                filterable.append(FilterColumn{d.txt, i});
        }
        if (d.place == 0)
            ++fixed;
        // Each of the four ends as the index of the first descriptor with that place, with 0
        // standing for none found yet.
        int *off[] = {&off1, &off2, &off3, &off4};
        if (d.place >= 1 && d.place <= 4 && *off[d.place - 1] == 0)
            *off[d.place - 1] = i;
        // Added for every descriptor, whatever its place, since leaving one out would shift the
        // column numbers of all that follow.
        columns.push_back(HeadgridColumn{d.txt, width, true, d.format, d.txtsort});
    }
    // A stored width wins over the first rows; the others keep what the first rows gave them.
    setcolumns(columns);
    for (const int i : stored)
        pinwidth(i);
    // Stored widths are the widths shown when the window closed: they show as they were, not
    // widened to the caption room a new column gets.
    if (storedcols.size() == kColWidths * 2) {
        // Unpacked a second time because the loop above replaced negative entries of cols with
        // design widths, which must not pass for stored ones here.
        const ColWidths kept = unpackcolwidths(storedcols);
        for (int i = 0; i <= n && i < kColMemory; ++i)
            if (coldesc[size_t(i)].place < 5 && kept[size_t(i)] > 10)
                colw[size_t(i)] = shownwidth(kept[size_t(i)], coldesc[size_t(i)].initwidth);
    }
    for (int i = 0; i <= n && i < kColSwitches; ++i)
        Theadgrid_f::colonoff[size_t(i)] = colonoff[size_t(i)];
    // The filter lists are refilled at every build; the user's choices stay.
    const int chosen[] = {filterbar->filtercolselect->currentIndex(), filterbar->filt1combo->currentIndex(),
                          filterbar->filt2combo->currentIndex()};
    filterbar->setcolumns(filterable);
    QComboBox *boxes[] = {filterbar->filtercolselect, filterbar->filt1combo, filterbar->filt2combo};
    for (int b = 0; b < 3; ++b)
        if (chosen[b] > 0 && chosen[b] < boxes[b]->count())
            boxes[b]->setCurrentIndex(chosen[b]);

    // Setting the index emits a signal only when it changes. The flag silences it and buildtab is
    // called directly, so the tab is laid out exactly once in either case.
    m_settingtabs = true;
    TabControl1->setCurrentIndex(curtab - 1);
    m_settingtabs = false;
    buildtab(curtab);
}

void Theadgrid2_f::adjustgrid()
{
    // Set before buildtab below, which tells the owner of the tab only once this is true.
    m_built = true;
    Theadgrid_f::adjustgrid();
    m_settingtabs = true;
    TabControl1->setCurrentIndex(savetabstore - 1);
    m_settingtabs = false;
    // Laid out again although init did so already, because the rows taken over may have widened
    // columns.
    buildtab(savetabstore);
}

void Theadgrid2_f::tabchanged(int index)
{
    if (!m_settingtabs && index >= 0)
        buildtab(index + 1);
}

// Translates a position on the current tab into a descriptor index; -1 for a position outside it.
int Theadgrid2_f::mapcol(int index) const
{
    return index >= 0 && index < int(m_dispcols.size()) ? m_dispcols[size_t(index)] : -1;
}

void Theadgrid2_f::buildtab(int tab)
{
    curtab = tab;
    m_tabshown = tab - 1;
    layouttab();
    // Before the first build there is no row to tell of, and the window may still be making
    // itself.
    if (myparent && m_built)
        myparent->hgclick2(this);
}

void Theadgrid2_f::followtarget()
{
    // colnum stays negative until init has counted columns, and until then there is no tab to lay
    // out.
    if (colnum >= 0)
        layouttab();
}

// Puts the current tab on the header. With five columns and a tab of 0, 3, 1 the order becomes 0,
// 3, 1, 2, 4, the last two at width 0; a single move, of column 3 to position 1, gets there.
void Theadgrid2_f::layouttab()
{
    const TabKind kind = tabkind(curtab);
    m_dispcols = tabcolumns(coldesc, colnum, fixed, kind, curtab, custcols);
    dispcolnum = int(m_dispcols.size());

    // Every descriptor is a column of the grid; the tab shows its own (a custom column chosen
    // twice once) in its order and hides the others.
    const int count = columncount();
    std::vector<char> shown(size_t(count), 0);
    std::vector<int> order;
    for (const int d : m_dispcols)
        if (d < count && !shown[size_t(d)]) {
            shown[size_t(d)] = 1;
            order.push_back(d);
        }
    for (int c = 0; c < count; ++c)
        if (!shown[size_t(c)])
            order.push_back(c);
    for (int c = 0; c < count; ++c)
        setsectionwidth(c, shown[size_t(c)] ? tabcolumnwidth(c) : 0);
    // Positions are settled from the left. The section wanted at p can only stand at p or to its
    // right, so moving it never disturbs those already placed.
    for (int p = 0; p < count; ++p) {
        const int from = header->visualIndex(order[size_t(p)]);
        if (from != p)
            header->moveSection(from, p);
    }

    const bool history = kind == kHistoryTab;
    // An open editor keeps the chart away. isHidden reads the panel's own state, so the answer
    // also holds while the window is not on screen.
    histpan->setVisible(history && custpan->isHidden());
    fitbesidechart();
}

// A column switched off in the chooser, or the server column while one server is shown, gets 0,
// which hides it. Both layouttab and widestcolumns use this, so measured and shown widths agree.
int Theadgrid2_f::tabcolumnwidth(int c) const
{
    if (!colonoff[size_t(c)] || (c == 0 && oneserver()))
        return 0;
    return shownwidth(colw[size_t(c)], coldesc[size_t(c)].initwidth);
}

int Theadgrid2_f::designwidth(int i) const
{
    return i >= 0 && size_t(i) < coldesc.size() ? coldesc[size_t(i)].initwidth : 0;
}

// Measures every tab without switching to it, starting from what the header shows now: a current
// tab of 400 beside another of 650 gives 650. History is left out because it adds no column to the
// fixed ones.
int Theadgrid2_f::widestcolumns() const
{
    int widest = header->length();
    const int count = std::min(columncount(), int(coldesc.size()));
    for (int tab = 1; tab <= TabControl1->count(); ++tab) {
        const TabKind kind = tabkind(tab);
        if (kind == kHistoryTab)
            continue;
        // A custom column chosen twice is shown once, so its width is added once.
        std::vector<char> counted(size_t(count), 0);
        int width = 0;
        for (const int d : tabcolumns(coldesc, colnum, fixed, kind, tab, custcols))
            if (d >= 0 && d < count && !counted[size_t(d)]) {
                counted[size_t(d)] = 1;
                width += tabcolumnwidth(d);
            }
        widest = std::max(widest, width);
    }
    return widest;
}

void Theadgrid2_f::fitcolumnsto(int room)
{
    // The base settles the widths first; the layout after it applies them to this tab and keeps
    // the columns of other tabs at 0.
    Theadgrid_f::fitcolumnsto(room);
    if (colnum >= 0)
        layouttab();
}

void Theadgrid2_f::fitbesidechart()
{
    // Beside the chart the grid is as wide as its columns, also once its rows widened them.
    if (tabkind(curtab) != kHistoryTab) {
        // setFixedWidth set both limits, so both have to be lifted on leaving the history tab, or
        // the grid would keep its narrow width.
        displaygrid->setMinimumWidth(0);
        displaygrid->setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    displaygrid->setFixedWidth(header->length() + displaygrid->verticalHeader()->width() +
                               displaygrid->verticalScrollBar()->sizeHint().width() + 4);
}

void Theadgrid2_f::tellclick()
{
    if (myparent)
        myparent->hgclick2(this);
}

// --- registry --------------------------------------------------------------------------------

void Theadgrid2_f::initcols(int parenttag)
{
    // init restores the columns at every build.
    (void)parenttag;
}

void Theadgrid2_f::savecolinfo(int parenttag)
{
    // Takes the widths now on screen into colw. A section under 11 is hidden or nearly closed, so
    // its remembered width is kept: one at 0 with 90 in colw is stored as 90.
    for (const int d : m_dispcols) {
        if (d < 0 || d >= kColMemory)
            continue;
        const int w = sectionwidth(d);
        cols[size_t(d)] = int16_t(w < 11 ? colw[size_t(d)] : w);
        colw[size_t(d)] = cols[size_t(d)];
    }
    ColWidths fitted{};
    // Goes over the columns of all tabs, not just the one shown. The mark 1 says that the width
    // was neither stored by the user's choice nor dragged, so init leaves it unpinned next time.
    for (int i = 0; i < kColMemory && i < int(coldesc.size()); ++i) {
        cols[size_t(i)] = int16_t(colw[size_t(i)]);
        fitted[size_t(i)] = pinned(i) ? 0 : 1;
    }
    const QString base = QString::number(parenttag) + QString::number(tag);
    writeregbin(base + QStringLiteral("_cols5"), packcolwidths(cols));
    writeregbin(base + QStringLiteral("_fit5"), packcolwidths(fitted));
    writeregbin(base + QStringLiteral("_colonoff5"), packtabcolonoff(colonoff, int(coldesc.size())));
    writeregint(base + QStringLiteral("_lasttab"), TabControl1->currentIndex());
}

void Theadgrid2_f::colselclosebutClick()
{
    colselpan->hide();
    // Ticks take effect only here, when the chooser closes, and reach the registry with
    // savecolinfo. The descriptor comes from the item's data, since a list row need not equal its
    // index.
    for (int i = 0; i < colsellist->count(); ++i) {
        const QListWidgetItem *item = colsellist->item(i);
        const int d = item->data(Qt::UserRole).toInt();
        if (d < 0 || d >= kDescriptorSlots)
            continue;
        colonoff[size_t(d)] = item->checkState() == Qt::Checked;
        if (d < kColSwitches)
            Theadgrid_f::colonoff[size_t(d)] = colonoff[size_t(d)];
    }
    buildtab(curtab);
}

// --- history ---------------------------------------------------------------------------------

void Theadgrid2_f::setparms(const QString &s1, const QString &s2, const QString &s3)
{
    // Kinds beyond the first kMaxHistoryKinds are dropped silently, and only an exact capital "Y"
    // sets the third field.
    if (int(histkinds.size()) < kMaxHistoryKinds)
        histkinds.push_back(HistoryKind{s1, s2, s3 == u"Y"});
}

void Theadgrid2_f::preparehistory()
{
    // Without the blocker, clearing and refilling the box would start a chart request through
    // currentIndexChanged.
    const QSignalBlocker block(histsel);
    histsel->clear();
    for (const HistoryKind &k : histkinds)
        histsel->addItem(k.caption);
    if (histsel->count() > 0)
        histsel->setCurrentIndex(0);
}

void Theadgrid2_f::fillchart(const QString &keypart)
{
    // Remembered before the tab is checked, so that a kind chosen later on the history tab charts
    // the row last asked for.
    curkey = keypart;
    if (tabkind(curtab) != kHistoryTab)
        return;
    const int k = histsel->currentIndex();
    if (k < 0 || k >= int(histkinds.size()))
        return;
    // A copy: a rebuild while the ring is read sets the kinds anew.
    const HistoryKind kind = histkinds[size_t(k)];
    // An owner that is not a Tjform offers no request here; the chart is then drawn from an empty
    // ring, with no server in its title.
    auto *form = dynamic_cast<Tjform *>(myparent);
    // The title names the server too: several windows, or rows of several servers, chart keys
    // of the same name.
    const auto title = [&] {
        const QString server = form ? form->serverlabel(form->mytserv(), form->mytcol()) : QString();
        return (server.isEmpty() ? keypart : server + u' ' + keypart) + QStringLiteral(": ") + kind.caption;
    };
    trec365 ring;
    bool read = true;
    if (form) {
        // Turns null if the frame is destroyed during the request. It has to be tested first after
        // the wait, because the other tests read members of the frame.
        const QPointer<Theadgrid2_f> self(this);
        QByteArray buf;
        const RequestResult r = form->mydocmd(u'X', QStringLiteral("D"), kind.prefix + keypart, {}, {},
                                              Receiver::of(buf, trec365::kSize + 1));
        // The wait ran events: the window may be gone, or another row, kind or tab chosen and
        // charted meanwhile. This reply then belongs to nothing shown.
        if (!self || curkey != keypart || tabkind(curtab) != kHistoryTab || histsel->currentIndex() != k)
            return;
        const QString what = QStringLiteral("The history \"") + title() + u'"';
        if (!reportread(r.rc, what, form->mytcol())) {
            read = false;
        } else if (r.rc == 0 && !ring.assign(buf)) {
            read = false;
            plat::showMessage(QStringLiteral("Error"),
                              what + QStringLiteral(" could not be read: the collector sent %1 bytes instead of %2.")
                                         .arg(buf.size())
                                         .arg(trec365::kSize));
        }
        // A key the collector keeps no history for (return code 11) charts as no history.
    }
    // A ring that was not read draws no chart at all, rather than one that reads as no history.
    histdisp->mychart->setVisible(read);
    histdisp->fillmaxichart(read ? ring : trec365(), kind.divide, read ? title() : QString());
}

// --- custom column editor --------------------------------------------------------------------

void Theadgrid2_f::showcustomlist()
{
    custlist->clear();
    // Unused slots and indexes the present descriptor list does not have are passed over, so the
    // list may be shorter than what was stored.
    for (const int16_t d : custcols)
        if (d >= 0 && d < int(coldesc.size())) {
            auto *item = new QListWidgetItem(coldesc[size_t(d)].txt, custlist);
            item->setData(Qt::UserRole, int(d));
        }
}

void Theadgrid2_f::customeditClick()
{
    // The chart gives way to the editor; Save and Cancel bring it back through buildtab when the
    // history tab is current.
    histpan->hide();
    custpan->show();
    // A frame 600 high gives lists of 450, and one of 200 gives the minimum of 100.
    const int h = std::max(100, contentsRect().height() - 150);
    availlist->setFixedHeight(h);
    custlist->setFixedHeight(h);
    availlist->clear();
    // Fixed columns, of place 0, are not offered, since tabcolumns puts them at the front of the
    // custom tab anyway.
    for (int i = 0; i < int(coldesc.size()) && i < kMaxDescriptors; ++i)
        if (coldesc[size_t(i)].place > 0) {
            auto *item = new QListWidgetItem(coldesc[size_t(i)].txt, availlist);
            item->setData(Qt::UserRole, i);
        }
    showcustomlist();
}

void Theadgrid2_f::addoneClick()
{
    // The clone carries the descriptor index along and the original stays available, so the same
    // column can be added again.
    if (const QListWidgetItem *a = availlist->currentItem())
        custlist->addItem(a->clone());
}

void Theadgrid2_f::removeoneClick()
{
    // takeItem hands over ownership, so the item must be deleted here. With no current row it
    // returns null, which delete accepts.
    delete custlist->takeItem(custlist->currentRow());
}

void Theadgrid2_f::addallClick()
{
    // Replaces the selection instead of adding to it, so an order made by hand is lost.
    custlist->clear();
    for (int i = 0; i < availlist->count(); ++i)
        custlist->addItem(availlist->item(i)->clone());
}

void Theadgrid2_f::removeallClick()
{
    custlist->clear();
}

void Theadgrid2_f::moveupClick()
{
    const int r = custlist->currentRow();
    if (r <= 0)
        return;
    custlist->insertItem(r - 1, custlist->takeItem(r));
    custlist->setCurrentRow(r - 1);
}

void Theadgrid2_f::movedownClick()
{
    const int r = custlist->currentRow();
    if (r < 0 || r >= custlist->count() - 1)
        return;
    // After the take the list is one shorter, so r + 1 is just past the next item: moving A down
    // in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
    custlist->insertItem(r + 1, custlist->takeItem(r));
    custlist->setCurrentRow(r + 1);
}

void Theadgrid2_f::custsaveClick()
{
    // Slots past the new selection must be -1, or columns of a longer earlier one would remain.
    // Items beyond kDescriptorSlots are not saved.
    custcols.fill(-1);
    for (int i = 0; i < custlist->count() && i < kDescriptorSlots; ++i)
        custcols[size_t(i)] = int16_t(custlist->item(i)->data(Qt::UserRole).toInt());
    // Written at once, while widths and switches wait for savecolinfo. The whole array is packed,
    // as unpackcustcols takes no other size.
    writeregbin(regname("_custcols"), packcolwidths(custcols));
    custpan->hide();
    buildtab(curtab);
}

void Theadgrid2_f::custcancelClick()
{
    // custcols was not touched while editing, so the tab comes back as it was, and the next
    // opening refills the list from custcols.
    custpan->hide();
    buildtab(curtab);
}
