/*
 * Builds the history chart windows from a configuration: selection lists on the left, a scrolled
 * column of small charts, and one large chart. Showing a window fills its lists and marks a build
 * as pending; that build, or a later click in a list, turns the current choice into an entity name
 * and passes it to showcontent. There one request per configured row is sent and the rings are
 * awaited in a local loop, then kept in q365 in row order, from which the small and large charts
 * are drawn. The fetching flag, set during that wait, makes clicks and closing do nothing, because
 * the GUI goes on handling events meanwhile. The row last drawn large is remembered, and
 * redrawing, printing and saving follow it.
 */
#include "reports/histchart.h"

#include "core/picklists.h"
#include "core/registry.h"
#include "core/topbar.h"
#include "core/waitloop.h"
#include "core/winframe.h"
#include "display/export.h"
#include "display/histdisp.h"
#include "display/listitem.h"
#include "display/myline.h"
#include "display/pageengine.h"
#include "display/tcolor.h"
#include "platform/softassert.h"
#include "platform/uiport.h"
#include "wire/colrec.h"
#include "wire/globmod.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace korv;

namespace {

// The library's small chart and large chart of its row 3.
constexpr int kVolumeRow = 3;
// Each list takes stretch 1 under its caption, so several lists in one panel share the height
// evenly while the captions keep their own.
QListWidget *addlist(QVBoxLayout *lay, QWidget *panel, const QString &caption, const char *name)
{
    lay->addWidget(new QLabel(caption, panel));
    auto *list = new QListWidget(panel);
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    lay->addWidget(list, 1);
    return list;
}

// Signals are blocked while the list is refilled, so making row 0 current does not start a fetch
// through the click handlers. The caller has to draw the new choice itself. An empty items leaves
// the list empty and without a current row.
void setitems(QListWidget *list, const QStringList &items)
{
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    if (list->count() > 0)
        list->setCurrentRow(0);
}

// Gives an empty string both for a list this window does not have and for one without a current
// row; callers take that as "nothing chosen".
QString currenttext(const QListWidget *list)
{
    return list && list->currentItem() ? list->currentItem()->text() : QString();
}

} // namespace

// The configuration is kept by reference, so it has to outlive the window. Which controls exist
// depends on it: the pointers of lists the entity does not use stay null, and mlmax is made for
// the library alone.
Thistchart_f::Thistchart_f(QWidget *owner, bool crosscap, int winnum, const HistChartConfig &config)
    : Tjgform(owner, crosscap, winnum)
    , m_config(config)
{
    setObjectName(QString::fromLatin1(config.classname).mid(1));
    setWindowTitle(QString::fromLatin1(config.caption));
    capsave = windowTitle();
    // One record per configured row from the start, so a row number is a valid index before
    // anything has been fetched.
    q365.resize(config.rows.size());

    auto *outer = new QVBoxLayout(this);
    tb = addtopbar(this, outer);
    auto *lay = new QHBoxLayout;
    outer->addLayout(lay, 1);
    if (config.entity != HistEntity::None) {
        auto *panel = new QWidget(this);
        panel->setObjectName(QStringLiteral("listpanel"));
        makelists(panel);
        lay->addWidget(panel);
    }
    // Small chart i belongs to row i of the configuration; titles, rings and clicks all rely on
    // that shared index.
    if (!config.minititles.empty()) {
        QScrollArea *scroll = korv::columnscroll(this);
        auto *column = new QWidget(scroll);
        auto *cl = new QVBoxLayout(column);
        cl->setContentsMargins(0, 0, 0, 0);
        for (size_t i = 0; i < config.minititles.size(); ++i) {
            auto *chart = new Tmyline_f(column);
            chart->setObjectName(QStringLiteral("minic%1").arg(i + 1));
            chart->title = config.minititles[i];
            // As wide as its title needs (its own layout), so that the column is never narrower.
            chart->setMinimumHeight(110);
            chart->setCursor(Qt::PointingHandCursor);
            // Both the chart and its pbmain are watched, because Qt delivers a mouse press to the
            // innermost widget under the pointer.
            chart->installEventFilter(this);
            chart->pbmain->installEventFilter(this);
            chart->clear();
            cl->addWidget(chart);
            minic.push_back(chart);
        }
        scroll->setWidget(column);
        lay->addWidget(scroll);
    }
    auto *large = new QWidget(this);
    auto *ll = new QVBoxLayout(large);
    ll->setContentsMargins(0, 0, 0, 0);
    histdisp = new Thistdisp_f(large);
    histdisp->setObjectName(QStringLiteral("histdisp"));
    ll->addWidget(histdisp);
    // Shares the layout with histdisp; fillmaxichart shows one and hides the other, so the large
    // chart keeps its place.
    if (config.entity == HistEntity::Library) {
        mlmax = new Tmyline_f(large);
        mlmax->setObjectName(QStringLiteral("mlmax"));
        mlmax->title = QStringLiteral("Volume distribution");
        mlmax->hide();
        ll->addWidget(mlmax);
    }
    lay->addWidget(large, 1);
    Loaded();
}

void Thistchart_f::makelists(QWidget *panel)
{
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    switch (m_config.entity) {
    case HistEntity::None:
        break;
    case HistEntity::Pool:
        entitylist = addlist(pl, panel, QStringLiteral("Storage pools"), "poollist");
        break;
    case HistEntity::Library:
        entitylist = addlist(pl, panel, QStringLiteral("Libraries"), "librlist");
        break;
    case HistEntity::Vault:
        entitylist = addlist(pl, panel, QStringLiteral("Vaults"), "poollist");
        break;
    case HistEntity::Domain:
        entitylist = addlist(pl, panel, QStringLiteral("Domains"), "selectlist");
        break;
    case HistEntity::Process:
        for (int l = 0; l < kProcessLists; ++l) {
            proclists[size_t(l)] = addlist(pl, panel, processlistname(l),
                                           QStringLiteral("proclist%1").arg(l + 1).toLatin1().constData());
            // A process is chosen by selecting it: a list that gets the focus makes its first
            // row current without selecting it, and that builds nothing.
            connect(proclists[size_t(l)], &QListWidget::itemSelectionChanged, this, [this, l] {
                // Clearing a selection emits this signal too, and then there is no process to
                // show.
                if (!proclists[size_t(l)]->selectedItems().isEmpty())
                    processlistClick(l);
            });
        }
        break;
    case HistEntity::NodePool:
    case HistEntity::NodeFilespace:
        nodelist = addlist(pl, panel, QStringLiteral("Nodes"), "nodelist");
        // The selected node on the selection yellow, the others on white, black text 5 pixels in.
        nodelist->setItemDelegate(new ListItemDelegate(nodelist, tcolor(palette::kYellow)));
        secondlist = addlist(pl, panel,
                             m_config.entity == HistEntity::NodePool ? QStringLiteral("Storage pools")
                                                                     : QStringLiteral("File spaces"),
                             m_config.entity == HistEntity::NodePool ? "poollist" : "fslist");
        // Clearing a list reports row -1, which is no choice and must not build.
        connect(nodelist, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0)
                nodelistClick();
        });
        connect(secondlist, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0)
                secondlistClick();
        });
        break;
    }
    // The windows with a single list share this handler; for the others entitylist is null.
    if (entitylist)
        connect(entitylist, &QListWidget::currentRowChanged, this, [this](int row) {
            if (row >= 0)
                entitylistClick();
        });
}

// --- lists -----------------------------------------------------------------------------------

void Thistchart_f::filllists()
{
    const QString serv = pmytserv;
    const int col = pmytcol;
    QStringList items;
    switch (m_config.entity) {
    case HistEntity::None:
        return;
    case HistEntity::Pool:
        liststgpools(items, QString(), col, serv);
        break;
    case HistEntity::Library:
        listlibraries(items, QString(), col, serv);
        break;
    case HistEntity::Domain:
        listdomains(items, QString(), col, serv);
        break;
    case HistEntity::Vault:
    case HistEntity::Process: {
        plat::StringGrid grid;
        const bool vault = m_config.entity == HistEntity::Vault;
        const RequestResult r =
            mydocmd(u'U', QStringLiteral("I"), QStringLiteral("A"),
                    vault ? QStringLiteral("VACO_") : QStringLiteral("P_"), {}, Receiver::of(grid));
        // Keys that could not be read are told, not listed as none.
        tellreadfailure(r);
        // A failed or empty answer gives an empty key string, so the lists are filled from no keys
        // instead of keeping those of an earlier target.
        const QString keys = r.rc == 0 && r.count > 0 ? grid.cell(0, 0) : QString();
        if (vault) {
            items = vaultnames(keys);
            break;
        }
        // Sorted into one bucket per list first. The list number of an item is used directly as an
        // index and has to lie between 0 and kProcessLists - 1.
        std::array<std::vector<ProcessItem>, kProcessLists> bylist;
        for (const ProcessItem &p : processitems(keys))
            bylist[size_t(p.list)].push_back(p);
        for (int l = 0; l < kProcessLists; ++l) {
            QListWidget *list = proclists[size_t(l)];
            const QSignalBlocker block(list);
            list->clear();
            for (const ProcessItem &p : bylist[size_t(l)]) {
                auto *item = new QListWidgetItem(p.item, list);
                // The text shown and the name used in the history key may differ, so the latter
                // travels with the item and is read back on a click.
                item->setData(Qt::UserRole, p.entity);
            }
        }
        return;
    }
    case HistEntity::NodePool:
    case HistEntity::NodeFilespace:
        listnodes(items, QString(), QString(), col, serv);
        // Nodes come first: the file spaces are looked up for the current node.
        setitems(nodelist, items);
        fillsecondlist();
        return;
    }
    setitems(entitylist, items);
}

void Thistchart_f::fillsecondlist()
{
    QStringList items;
    if (m_config.entity == HistEntity::NodePool) {
        // The same pools for every node: filled once per target.
        if (secondlist->count() > 0)
            return;
        liststgpools(items, QString(), pmytcol, pmytserv);
    } else {
        const QString node = currenttext(nodelist);
        if (!node.isEmpty())
            listfilespaces(items, QString(), node, pmytcol, pmytserv);
    }
    setitems(secondlist, items);
}

// Builds the name that goes into the history keys. With two lists both parts are needed: node
// NODE1 and pool POOL1 give "NODE1#POOL1", while a missing part gives an empty string, for which
// showcontent clears the charts.
QString Thistchart_f::currententity() const
{
    switch (m_config.entity) {
    case HistEntity::None:
        return QString();
    case HistEntity::Pool:
    case HistEntity::Library:
    case HistEntity::Vault:
    case HistEntity::Domain:
        return currenttext(entitylist);
    case HistEntity::Process:
        // Current alone is not enough here: a list can have a current row from getting the focus,
        // without a process having been chosen.
        for (QListWidget *list : proclists)
            if (list->currentItem() && list->currentItem()->isSelected())
                return list->currentItem()->data(Qt::UserRole).toString();
        return QString();
    case HistEntity::NodePool:
    case HistEntity::NodeFilespace: {
        const QString node = currenttext(nodelist);
        const QString second = currenttext(secondlist);
        return node.isEmpty() || second.isEmpty() ? QString() : node + u'#' + second;
    }
    }
    return QString();
}

// Has to run before the build that is to draw: it fills the lists with signals blocked, so nothing
// is fetched yet, and leaves the drawing to buildcontent through m_pending.
void Thistchart_f::localformshow()
{
    if (m_config.entity == HistEntity::None)
        return;
    if (m_config.entity == HistEntity::Process) {
        // A process click puts the process into capsave, so the plain caption is restored while
        // none is chosen.
        capsave = QString::fromLatin1(m_config.caption);
        lastcha = 0;
    }
    filllists();
    m_pending = true;
}

// A click can arrive while showcontent is still waiting for its rings. Starting a second fetch
// inside the first would let the outer one overwrite the newer entity's charts, so such clicks are
// dropped.
void Thistchart_f::entitylistClick()
{
    if (!m_fetching)
        showcontent(currententity());
}

void Thistchart_f::processlistClick(int list)
{
    if (m_fetching)
        return;
    // One choice over the six lists.
    for (int l = 0; l < kProcessLists; ++l)
        if (l != list) {
            // Without the blocker, clearing the other lists would send their selection signals in
            // the middle of this choice.
            const QSignalBlocker block(proclists[size_t(l)]);
            proclists[size_t(l)]->clearSelection();
            proclists[size_t(l)]->setCurrentRow(-1);
        }
    const QList<QListWidgetItem *> chosen = proclists[size_t(list)]->selectedItems();
    if (chosen.isEmpty())
        return;
    const QListWidgetItem *item = chosen.front();
    capsave = processhistoryname(list) + QStringLiteral(" : ") + item->text();
    // Another process starts on its first chart again; in the other windows the large chart stays
    // on the row last looked at.
    lastcha = 0;
    showcontent(item->data(Qt::UserRole).toString());
}

void Thistchart_f::nodelistClick()
{
    if (m_fetching)
        return;
    // Refills the file spaces before the entity is read, so the new node is never paired with a
    // file space of the old one. The refill is silent, which leaves one fetch per click. In the
    // pool window a filled list is left alone and the chosen pool stays.
    fillsecondlist();
    showcontent(currententity());
}

void Thistchart_f::secondlistClick()
{
    if (!m_fetching)
        showcontent(currententity());
}

// --- build -----------------------------------------------------------------------------------

void Thistchart_f::buildcontent()
{
    if (m_config.entity == HistEntity::None) {
        showcontent(QString());
        return;
    }
    // Windows with a selection draw on a choice; an update does not fetch again.
    if (m_pending) {
        // Reset before the fetch, so that a build arriving during the wait does not start another
        // one.
        m_pending = false;
        showcontent(currententity());
    }
}

void Thistchart_f::clearcharts()
{
    for (Tmyline_f *chart : minic) {
        chart->init(false, false);
        chart->clear();
    }
    // The records are emptied but the vector keeps its size, so clicks on the cleared charts still
    // find a valid row.
    for (trec365 &r : q365)
        r = trec365();
    histdisp->fillmaxichart(trec365(), false, QString());
    if (mlmax) {
        mlmax->hide();
        histdisp->show();
    }
}

// Requests are made in row order, and the rest of the class reads q365[i] as the ring of
// m_config.rows[i]. The entity and its head text are set before the fetch, also for an empty
// entity, so a cleared window does not keep the former name.
void Thistchart_f::showcontent(const QString &pentity)
{
    BuildScope scope(*this);
    entity = pentity;
    if (m_config.entity == HistEntity::NodePool || m_config.entity == HistEntity::NodeFilespace)
        entityhead = QString(pentity).replace(u'#', QStringLiteral(" - "));
    else
        entityhead = pentity;
    if (m_config.entity != HistEntity::None && pentity.isEmpty()) {
        clearcharts();
        return;
    }
    std::vector<PreparedRequest> requests;
    for (const HistKeyRow &row : m_config.rows)
        requests.push_back(
            preparerequest(u'X', QStringLiteral("D"), histkey(row, pentity), {}, {}, pmytserv, pmytcol));
    RingFetch fetch(std::move(requests));
    waitforrings(fetch, m_fetching);
    // A partial answer marks the build as failed, yet the rings that came are still drawn below.
    if (!fetch.allfetched())
        scope.fail();
    q365 = fetch.rings();
    for (size_t i = 0; i < minic.size(); ++i)
        fillminichart(int(i));
    // Keeps the large chart on the same row when the entity changes. The configuration needs at
    // least one row, since the upper bound may not be below 0.
    fillmaxichart(std::clamp(lastcha, 0, int(m_config.rows.size()) - 1));
}

void Thistchart_f::fillminichart(int row)
{
    if (row < 0 || size_t(row) >= minic.size() || size_t(row) >= q365.size())
        return;
    Tmyline_f *chart = minic[size_t(row)];
    if (mlmax && row == kVolumeRow) {
        fillvolumes(chart);
    } else {
        chart->init(false, false);
        const HistKeyRow &r = m_config.rows[size_t(row)];
        // All points go under one name, unlike the volume chart, which adds three named values per
        // day.
        for (const HistPoint &p : minichartpoints(q365[size_t(row)], r.divide, m_config.everyday))
            chart->add(QStringLiteral("dummy"), p.day, p.value);
    }
    chart->title = m_config.minititles[size_t(row)];
    chart->shownow();
}

void Thistchart_f::fillvolumes(Tmyline_f *chart)
{
    chart->init(false, true);
    if (size_t(kVolumeRow) >= q365.size())
        return;
    // The distribution needs two rings, that of row 3 and that of the row before it, q365[2] and
    // q365[3]. If they are not there, the chart stays initialised without points.
    for (const VolumeDay &d : volumedistribution(q365[kVolumeRow - 1], q365[kVolumeRow])) {
        chart->add(QStringLiteral("Scratch"), d.day, d.scratch);
        chart->add(QStringLiteral("DB backup"), d.day, d.dbbackup);
        chart->add(QStringLiteral("Data"), d.day, d.data);
    }
}

void Thistchart_f::fillmaxichart(int row)
{
    if (row < 0 || size_t(row) >= q365.size())
        return;
    // Recorded after the range check, so a bad row changes neither the chart nor what print and
    // savetofile will take.
    lastcha = row;
    if (mlmax && row == kVolumeRow) {
        fillvolumes(mlmax);
        mlmax->title = QStringLiteral("Volume distribution");
        mlmax->shownow();
        histdisp->hide();
        mlmax->show();
        return;
    }
    if (mlmax) {
        mlmax->hide();
        histdisp->show();
    }
    const HistKeyRow &r = m_config.rows[size_t(row)];
    histdisp->fillmaxichart(q365[size_t(row)], r.divide, QString::fromLatin1(r.title));
}

bool Thistchart_f::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && !m_fetching)
        for (size_t i = 0; i < minic.size(); ++i)
            if (watched == minic[i] || watched == minic[i]->pbmain) {
                fillmaxichart(int(i));
                // The press is only observed: returning false lets the chart handle it as well.
                return false;
            }
    return Tjgform::eventFilter(watched, event);
}

bool Thistchart_f::localclosequery()
{
    // During the wait showcontent is still on the call stack and will use the window's charts
    // afterwards, so the window must not go away under it.
    return !m_fetching;
}

// --- print and save --------------------------------------------------------------------------

QString Thistchart_f::getprinthead() const
{
    // Without a head of its own the window takes the inherited one. Otherwise %1 is the server and
    // %2 the entity: "Pool %2 on %1" with SERV1 and POOL1 prints "Pool POOL1 on SERV1".
    if (!*m_config.head)
        return Tjgform::getprinthead();
    // The server the window shows, whichever the main window's current server is.
    return QString::fromLatin1(m_config.head)
        .replace(QStringLiteral("%1"), pmytserv)
        .replace(QStringLiteral("%2"), entityhead);
}

void Thistchart_f::print()
{
    // Small charts beyond the configured print slots are left out. The large slot then gets
    // whichever large chart is showing, by the same test that fillmaxichart uses to choose it.
    for (size_t i = 0; i < minic.size() && i < m_config.printslots.size(); ++i)
        minic[i]->print(m_config.printslots[i]);
    if (mlmax && lastcha == kVolumeRow)
        mlmax->print(m_config.largeslot);
    else
        printchart(*histdisp->mychart, m_config.largeslot);
}

void Thistchart_f::savetofile()
{
    if (mlmax && lastcha == kVolumeRow)
        saveline(this, *mlmax);
    else
        histdisp->savebutClick();
}

// --- registration ----------------------------------------------------------------------------

namespace korv {

Ttopbar_f *addtopbar(Tjform *window, QBoxLayout *outer)
{
    // A bar the window already has is reused and moved to the top of the layout. Only direct
    // children count, so a bar inside some nested widget is not taken.
    auto *tb = window->findChild<Ttopbar_f *>(QString(), Qt::FindDirectChildrenOnly);
    if (!tb)
        tb = new Ttopbar_f(window);
    outer->insertWidget(0, tb);
    return tb;
}

void waitforrings(RingFetch &fetch, bool &fetching)
{
    // Set before the fetch starts and reset after the join, so clicks are refused for the whole
    // time. The finish callback holds loop by reference, which is why loop is declared first and
    // the fetch joined before the function returns.
    fetching = true;
    WaitLoop loop;
    fetch.start([&loop] { loop.finish(); });
    loop.exec([](int) { return true; });
    fetch.join();
    fetching = false;
    // A ring that could not be read is never just an empty line: its server is named.
    const RequestResult r = fetch.result();
    // A cancelled fetch raises no box, even if some rings failed.
    if (!r.failed.isEmpty() && !r.cancelled)
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("Not all history could be read. ") + r.failurewords([](int col) {
                              // A column outside the server table gets an empty name instead of an
                              // index past its end.
                              return col >= 0 && col < tcolarr::count ? colarr[col].name() : QString();
                          }));
}

bool openingread(const QWidget *window)
{
    return !window->windowTitle().endsWith(QStringLiteral("(not read)"));
}

namespace {

// W has to supply kWinnum and a constructor taking owner, crosscap and number, and a configuration
// must exist for that number because it is dereferenced here.
template <class W> void registerone()
{
    SmokeRecipe recipe;
    recipe.win = W::kWinnum;
    recipe.drive = [](Tjform *w) {
        auto *h = dynamic_cast<Thistchart_f *>(w);
        if (!KORV_SOFT_ASSERT(h) || !openingread(h))
            return;
        // The process window draws once a process is chosen.
        if (h->config().entity == HistEntity::Process)
            for (QListWidget *list : h->proclists)
                if (list->count() > 0) {
                    // In a single-selection list this also selects the row, so processlistClick
                    // runs and has fetched and drawn before the checks below.
                    list->setCurrentRow(0);
                    break;
                }
        // A node keeps data in some of the pools only: the first pool that has its history.
        if (h->secondlist)
            for (int i = 1; i < h->secondlist->count() && h->histdisp->series().points.empty(); ++i)
                h->secondlist->setCurrentRow(i);
        // Row 0 was already drawn by the first build, so the loop above starts at 1; each step
        // fetches, and it stops at the first row with points. If none has any, the check for
        // points below reports it.
        KORV_SOFT_ASSERT(!h->entity.isEmpty() || h->config().entity == HistEntity::None);
        KORV_SOFT_ASSERT(!h->histdisp->series().points.empty());
        for (Tmyline_f *chart : h->minic)
            KORV_SOFT_ASSERT(!chart->data.lines().empty());
    };
    registerwindow({QString::fromLatin1(histchartconfig(W::kWinnum)->classname),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    recipe});
}

} // namespace

// A further window needs its line here as well as its subclass in the header and a configuration
// under its number.
void registerhistcharts()
{
    registerone<Tseqpool365_f>();
    registerone<Tvaulthist_f>();
    registerone<Tdomainhist_f>();
    registerone<Tserv365_f>();
    registerone<Tnoact365_f>();
    registerone<Tprocess730_f>();
    registerone<Tlibrary365_f>();
    registerone<Tfilespace730_f>();
    registerone<Tnodepool730_f>();
    registerone<Tdb365_f>();
}

} // namespace korv
