/*
 * Lists the storage pools of one or many servers, computes the figures that the select does not
 * deliver, and draws pies for the current row. The free functions hold the arithmetic, the colour
 * limits and the choice of update dialog; they work on plain cell texts, which the window takes
 * from fixed column numbers. A build runs in a set order: select, computed cells, directory space,
 * show, then the pies through hgclick2. Menu entries either open a dialog by class name through
 * opendialog or send a command themselves, and several end in updatecontent so that the list shows
 * the result.
 */
#include "storage/stgpool.h"

#include "core/cmdrun.h"
#include "core/editform.h"
#include "core/palette.h"
#include "core/registry.h"
#include "core/topbar.h"
#include "core/winservices.h"
#include "display/chart.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/formatters.h"
#include "wire/quoting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <map>

namespace korv {

// The tests run from the most specific property to the most general, and the first match wins. A
// row with device class DISK and pool type PRIMARY gets Tupdstgdisk_f; with the pool type tested
// first it would land in the sequential dialog. The comparisons are exact and case-sensitive, so
// COPYCONTAINER is not caught by the COPY test.
QString stgpoolupdatedialog(const QString &stortype, const QString &devclass, const QString &pooltype,
                            const QString &pctmigr)
{
    if (stortype == u"CLOUD")
        return QStringLiteral("Tupdstgcloud_f");
    if (stortype == u"DIRECTORY")
        return QStringLiteral("Tupdstgcontainer_f");
    if (devclass == u"DISK")
        return QStringLiteral("Tupdstgdisk_f");
    // Among the remaining primary pools an empty migration percentage marks the dump format. A "0"
    // is not empty and still means a sequential pool.
    if (pooltype == u"PRIMARY")
        return pctmigr.isEmpty() ? QStringLiteral("Tupdstgdump_f") : QStringLiteral("Tupdstgseq_f");
    if (pooltype == u"COPY")
        return QStringLiteral("Tupdstgcopy_f");
    if (pooltype == u"ACTIVEDATA")
        return QStringLiteral("Tupdstgactive_f");
    if (pooltype == u"COPYCONTAINER")
        return QStringLiteral("Tupdstgcontainercopy_f");
    return {};
}

// Multiplies before dividing, so small pools keep their precision: 150 MB at 33 % gives 4950 / 100
// = 49, whereas dividing first would give 33.
int64_t stgpoolspaceused(const QString &capacity, const QString &util)
{
    // Capacities of several PB times a percentage stay well inside 64 bits.
    return getint64(capacity) * getint64(util) / 100;
}

// The limits belong to the upper band: 69 is green, 70 and 89 are yellow, 90 is red. The pies use
// other limits, so the two functions cannot replace each other.
uint32_t stgpoolbarcolour(int64_t pct)
{
    return pct < 70 ? palette::kGreen : pct < 90 ? palette::kYellow : palette::kRed;
}

// Here the limits belong to the lower band: 75 is still green, 76 and 90 are yellow, 91 is red. A
// pool at 72 % therefore has a yellow bar in the grid and a green pie below it.
uint32_t stgpoolpiecolour(int64_t pct)
{
    return pct <= 75 ? palette::kGreen : pct <= 90 ? palette::kYellow : palette::kRed;
}

// Takes the used space plus both savings as the size the data would have had. With capacity 1000,
// util 50, 300 saved by deduplication and 200 by compression, used is 500 and the total 1000,
// which gives 30 and 20. Each share is truncated on its own: three equal parts give 33 and 33,
// never 34.
Savings stgpoolsavings(const QString &capacity, int64_t util, const QString &dedupsaved,
                       const QString &compsaved)
{
    // Multiplied before the division: a capacity that is no multiple of 100 MB loses nothing.
    const int64_t used = util > 0 ? getint64(capacity) * util / 100 : 0;
    const int64_t dedup = getint64(dedupsaved), comp = getint64(compsaved);
    const int64_t total = used + dedup + comp;
    // An empty pool without savings has a total of 0. It returns two zeros here, before the
    // division below.
    if (total <= 0)
        return {};
    return {dedup * 100 / total, comp * 100 / total};
}

// The capacity test keeps a misleading pie away. With capacity 0 the used part is 0 as well, so
// savings of 300 and 100 would read as 75 % and 25 %, a reduction of 100 %.
bool stgpoolsavingspie(const QString &capacity, const QString &dedupsaved, const QString &compsaved)
{
    return !dedupsaved.isEmpty() && !compsaved.isEmpty() && !readsaszero(capacity);
}

// Indexes the reply first and then walks the pool rows once, so the order of the two grids does
// not matter. A pool without a match keeps what column 5 already holds.
void mergedirspace(plat::StringGrid &rows, const plat::StringGrid &reply)
{
    // The key is server and pool together, because two servers may each have a pool of the same
    // name. If a pair comes twice in the reply, the later row wins.
    std::map<std::pair<QString, QString>, QString> pct;
    // Both limits apply: the loop stops at the tag or at the real number of rows, whichever is
    // smaller. The loop over the pool rows does the same.
    for (int r = 0; r < reply.tag() && r < reply.rowCount(); ++r)
        pct[{reply.cell(0, r), reply.cell(1, r)}] = reply.cell(2, r);
    for (int r = 0; r < rows.tag() && r < rows.rowCount(); ++r) {
        const auto it = pct.find({rows.cell(0, r), rows.cell(1, r)});
        if (it != pct.end())
            rows.setCell(5, r, it->second);
    }
}

} // namespace korv

namespace {

// The parent owns the label, so nobody deletes it by hand. The object name makes it possible to
// find the widget from outside.
QLabel *centred(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The fixed size keeps the four pies alike and stops the layout from stretching them when the
// window grows.
korv::ChartWidget *pie(QWidget *parent, const char *name)
{
    auto *c = new korv::ChartWidget(parent);
    c->setObjectName(QLatin1String(name));
    c->setFixedSize(50, 50);
    return c;
}

} // namespace

// Builds from the inside out: columns and menu, the list block that takes them, the panel with the
// pies, the helper grid, and Loaded at the end. The position of a column in the vector is its
// number in hg->cell and in gethgcolor: 1 is the pool name, 2 the capacity, 3 the utilisation, 12
// the pool type, 13 the storage type, 17 the scratch limit. Inserting a column anywhere but at the
// end shifts these numbers, and the column 5 used by mergedirspace, without a compile error.
Tstgpool_f::Tstgpool_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("stgpool_f"));
    setWindowTitle(QStringLiteral("Storage pools"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    // Makes a handler for a dialog that needs no pool. The handler keeps the bare pointer, so the
    // class name must be a string literal or live as long as the menu.
    const auto dlg = [this](const char *cls) { return [this, cls] { opendialog(QLatin1String(cls)); }; };
    // The same for a dialog about the current pool, whose name goes in as the first text. The name
    // is read at the click and not when the menu is made, and without a row nothing opens.
    const auto withpool = [this](const char *cls) {
        return [this, cls] {
            if (!pool().isEmpty())
                opendialog(QLatin1String(cls), pool());
        };
    };
    // clang-format off
    std::vector<ListColumn> columns = {
        ListColumn(QStringLiteral("Server"), 80, -1, {}, 0, true, false, 0),
        ListColumn(QStringLiteral("Pool name"), 120, -1201, QStringLiteral("stgpool_name"), 0, true, false, 0),
        ListColumn(QStringLiteral("Capacity"), 80, -3, QStringLiteral("est_capacity_mb"), 0, false, false, 1),
        ListColumn(QStringLiteral("% Util."), 80, -24, QStringLiteral("pct_utilized"), 0, false, false, 1),
        ListColumn(QStringLiteral("Space used"), 80, -3, QStringLiteral("total_cloud_space_mb"), 813, false, false, 1),
        ListColumn(QStringLiteral("% Used dir space"), 80, -24, QStringLiteral("dummy"), 999, false, false, 1),
        ListColumn(QStringLiteral("% Migratable"), 80, -24, QStringLiteral("pct_migr"), 0, false, false, 1),
        ListColumn(QStringLiteral("Scratch used"), 70, -1001, QStringLiteral("numscratchused"), 713, false, false, 1),
        ListColumn(QStringLiteral("Dedup saved"), 80, -3, QStringLiteral("dedup_space_saved_mb"), 716, false, false, 1),
        ListColumn(QStringLiteral("Comp. saved"), 80, -3, QStringLiteral("comp_space_saved_mb"), 716, false, false, 1),
        ListColumn(QStringLiteral("Migrating"), 50, -1, QStringLiteral("migr_running"), 0, true, false, 1),
        ListColumn(QStringLiteral("Reclaiming"), 50, -1, QStringLiteral("recl_running"), 0, true, false, 1),
        ListColumn(QStringLiteral("Pool type"), 100, -1, QStringLiteral("pooltype"), 0, true, false, 2),
        ListColumn(QStringLiteral("Stor type"), 80, -1, QStringLiteral("stg_type"), 713, true, false, 2),
        ListColumn(QStringLiteral("Device class"), 80, -1001, QStringLiteral("devclass"), 0, true, false, 2),
        ListColumn(QStringLiteral("Description"), 180, -201, QStringLiteral("description"), 0, true, false, 2),
        ListColumn(QStringLiteral("Next pool"), 120, -1101, QStringLiteral("nextstgpool"), 0, true, false, 2),
        ListColumn(QStringLiteral("Max. scratch"), 70, -201, QStringLiteral("maxscratch"), 0, false, false, 2),
        ListColumn(QStringLiteral("Deduplicate"), 60, -101, QStringLiteral("deduplicate"), 713, true, false, 2),
        ListColumn(QStringLiteral("Compress"), 70, -101, QStringLiteral("compressed"), 800, true, false, 2),
        ListColumn(QStringLiteral("Encrypt"), 70, -101, QStringLiteral("encrypted"), 800, true, false, 2),
        ListColumn(QStringLiteral("Collocate"), 60, -101, QStringLiteral("collocate"), 0, true, false, 2)};
    // The long menu keeps its three groups: the defines and the container entries in submenus.
    const QString defs = QStringLiteral("defstgmenu"), cont = QStringLiteral("contmenu");
    // A submenu has a head entry with an empty handler, whose name is defs or cont. Its members
    // give that same name as their last argument; an entry without it stands in the main menu.
    std::vector<ListAction> popup = {
        ListAction(QStringLiteral("Define new volume"), QStringLiteral("defvol"), 0, 0, n, withpool("Tdefvol_f")),
        ListAction(QStringLiteral("Define stgpool"), defs, 0, -1, n, {}),
        ListAction(QStringLiteral("Define stgpool - Cloud"), QStringLiteral("defcloud"), 713, -1, n, dlg("Tdefstgcloud_f"), defs),
        ListAction(QStringLiteral("Define stgpool - Container copy"), QStringLiteral("defcontcopy"), 717, -1, n, dlg("Tdefstgcontainercopy_f"), defs),
        ListAction(QStringLiteral("Define stgpool - Directory-container"), QStringLiteral("defcontainer"), 713, -1, n, dlg("Tdefstgcontainer_f"), defs),
        ListAction(QStringLiteral("Define stgpool - Primary random access"), QStringLiteral("defdisk"), 0, -1, n, dlg("Tdefstgdisk_f"), defs),
        ListAction(QStringLiteral("Define stgpool - Primary sequential access"), QStringLiteral("defseq"), 0, -1, n, dlg("Tdefstgseq_f"), defs),
        ListAction(QStringLiteral("Define stgpool - Copy sequential access"), QStringLiteral("defcopy"), 0, -1, n, dlg("Tdefstgcopy_f"), defs),
        ListAction(QStringLiteral("Define stgpool - Active data sequential access"), QStringLiteral("defactive"), 54, -1, n, dlg("Tdefstgactive_f"), defs),
        ListAction(QStringLiteral("Define stgpool - Dump format"), QStringLiteral("defdump"), 0, -1, n, dlg("Tdefstgdump_f"), defs),
        {},
        ListAction(QStringLiteral("Backup stgpool"), QStringLiteral("backupstg"), 0, 0, n, withpool("Tbackupstg_f")),
        ListAction(QStringLiteral("Copy active data"), QStringLiteral("copyactive"), 54, 0, n,
                   [this] {
                       // The dialog also gets the pool type from column 12 as second text, which
                       // withpool cannot pass. No rebuild follows.
                       if (!pool().isEmpty())
                           opendialog(QStringLiteral("Tcopyactivedata_f"), pool(), hg->cell(12), false);
                   }),
        ListAction(QStringLiteral("Delete storage pool"), QStringLiteral("delstg"), 0, 0, n, [this] { deleteClick(); }),
        ListAction(QStringLiteral("Encrypt stgpool"), QStringLiteral("encstg"), 812, 0, n, withpool("Tencryptpool_f")),
        ListAction(QStringLiteral("Identify duplicates"), QStringLiteral("iddup"), 61, 0, n, withpool("Tidentifydups_f")),
        ListAction(QStringLiteral("Migrate stgpool"), QStringLiteral("migstg"), 53, 0, n, withpool("Tmigrstg_f")),
        ListAction(QStringLiteral("Reclaim stgpool"), QStringLiteral("reclstg"), 53, 0, n, withpool("Treclstg_f")),
        ListAction(QStringLiteral("Rename stgpool"), QStringLiteral("renstg"), 0, 0, n, [this] { renameClick(); }),
        ListAction(QStringLiteral("Restore storage pool"), QStringLiteral("restorestg"), 0, 0, n, withpool("Trestorestg_f")),
        ListAction(QStringLiteral("Show volumes in storage pool"), QStringLiteral("showvols"), 0, 0, n,
                   [this] { korv::services().startwindow(7, mytserv(), pool(), mytcol()); }),
        ListAction(QStringLiteral("Shred data"), QStringLiteral("shred"), 54, -1, n, [this] { opendialog(QStringLiteral("Tshreddata_f"), {}, {}, false); }),
        ListAction(QStringLiteral("Update stgpool"), QStringLiteral("updstg"), 0, 0, n, [this] { localgridDblClick(); }),
        {},
        ListAction(QStringLiteral("Container pools"), cont, 713, 0, n, {}),
        ListAction(QStringLiteral("Audit containers"), QStringLiteral("auditcont"), 713, 0, n,
                   [this] {
                       if (!containeronly())
                           return;
                       // The first text tells the dialog what the second one means: "2" goes with
                       // a pool. The directory window sends "3" with pool and directory, the
                       // container window "1" with a container.
                       opendialog(QStringLiteral("Tauditcontainer_f"), QStringLiteral("2"), pool(), false);
                       tb->display(QStringLiteral("Audit was started"), 0);
                   },
                   cont),
        ListAction(QStringLiteral("Generate dedupstats (container)"), QStringLiteral("gendedup"), 713, 0, n,
                   [this] {
                       // Cloud pools are accepted here too, so containeronly, which lets only
                       // DIRECTORY through, would be too strict.
                       const QString st = hg->cell(13);
                       if (st != u"DIRECTORY" && st != u"CLOUD") {
                           plat::showMessage(QStringLiteral("Attention"),
                                             QStringLiteral("You can only use this command on container storage pools"));
                           return;
                       }
                       opendialog(QStringLiteral("Tgeneratededupstats_f"), pool(), {}, false);
                   },
                   cont),
        ListAction(QStringLiteral("Query dedupstats"), QStringLiteral("qdedup"), 713, 0, n,
                   [this] { korv::services().startwindow(209, mytserv(), QString(), mytcol()); }, cont),
        ListAction(QStringLiteral("Protect stgpool to local stgpool (container)"), QStringLiteral("protectlocal"), 717, 0, n,
                   [this] {
                       // No dialog is needed, so the command is put together here. It goes out
                       // only if ispname accepts the name, and the message appears only if the
                       // command runner reports success.
                       const korv::Quoted p = korv::ispname(u"Pool name", pool());
                       if (p && myperformcmd(QStringLiteral("protect stgpool ") + p.text + QStringLiteral(" type=local"), QString()))
                           tb->display(QStringLiteral("Protect was started"), 0);
                   },
                   cont),
        ListAction(QStringLiteral("Protect stgpool to replication server (container)"), QStringLiteral("protectrepl"), 713, 0, n,
                   [this] {
                       // Checked before the dialog opens; containeronly has already told the user
                       // the reason when it returns false.
                       if (!containeronly())
                           return;
                       opendialog(QStringLiteral("Tprotectstg_f"), pool(), {}, false);
                       tb->display(QStringLiteral("Protect was started"), 0);
                   },
                   cont),
        ListAction(QStringLiteral("Repair stgpool (container)"), QStringLiteral("repairstg"), 713, 0, n,
                   [this] {
                       if (!containeronly())
                           return;
                       opendialog(QStringLiteral("Trepairstg_f"), pool(), {}, false);
                       tb->display(QStringLiteral("Repair was started"), 0);
                   },
                   cont),
        {},
        ListAction(QStringLiteral("Define space trigger"), QStringLiteral("defspacet"), 53, 0, n, withpool("Tdefstgspacetrig_f")),
        ListAction(QStringLiteral("Delete space trigger"), QStringLiteral("delspacet"), 53, 0, n,
                   [this] {
                       // Same pattern as the local protect: the name is checked first, then the
                       // command is sent, and the message depends on its success.
                       const korv::Quoted p = korv::ispname(u"Pool name", pool());
                       if (p && myperformcmd(QStringLiteral("del spacet stg stgpool=") + p.text, QString()))
                           tb->display(QStringLiteral("Space trigger was deleted"), 0);
                   }),
        ListAction(QStringLiteral("Update space trigger"), QStringLiteral("updspacet"), 53, 0, n, withpool("Tupdstgspacetrig_f"))};
    // clang-format on
    korv::TabbedFrame tabs(
        {QStringLiteral("Status"), QStringLiteral("Setup")},
        {{QStringLiteral("s_"), QStringLiteral("Data stored (GB)"), false},
         {QStringLiteral("su_"), QStringLiteral("Pct. Utilized"), false},
         {QStringLiteral("v_"), QStringLiteral("Volumes used"), false},
         {QStringLiteral("sd_"), QStringLiteral("Space saved by deduplication (GB)"), false}});
    // The frame can call hgclick2 while it is being made, at a time when hg and the pies are still
    // null. The two pointers fetched next are shortcuts into the block.
    list = new korv::ListBlock(this, std::move(columns), std::move(tabs), popup);
    hg = list->tabbed();
    tb = list->tb;

    // The pies of the current row under the grid.
    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottompanel"));
    auto *row = new QHBoxLayout(bottom);
    // Makes one captioned pie and stores chart and label in the members passed by reference. Both
    // go into the same grid cell, and the label is created second, so the percentage lies on top
    // of the pie.
    const auto addpie = [&](korv::ChartWidget *&chart, QLabel *&label, const char *cname, const char *lname,
                            const QString &caption) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(caption, bottom), 0, Qt::AlignHCenter);
        auto *cell = new QGridLayout;
        chart = pie(bottom, cname);
        label = centred(bottom, lname);
        cell->addWidget(chart, 0, 0, Qt::AlignCenter);
        cell->addWidget(label, 0, 0, Qt::AlignCenter);
        box->addLayout(cell);
        row->addLayout(box);
    };
    // hgclick2 takes a set utilchart as the sign that the whole panel exists. From here until the
    // last label is made, nothing may trigger a row change, or it would use null pointers.
    addpie(utilchart, utillabel, "utilchart", "utillabel", QStringLiteral("Utilized:"));
    addpie(scrchart, scrlabel, "scrchart", "scrlabel", QStringLiteral("Max. scratch usage:"));
    addpie(migrchart, migrlabel, "migrchart", "migrlabel", QStringLiteral("Migratable:"));
    addpie(dedupchart, savelab, "dedupchart", "savelab", QStringLiteral("Data reduction:"));
    auto *texts = new QVBoxLayout;
    savededup = new QLabel(bottom);
    savededup->setObjectName(QStringLiteral("savededup"));
    savecomp = new QLabel(bottom);
    savecomp->setObjectName(QStringLiteral("savecomp"));
    savetotal = new QLabel(bottom);
    savetotal->setObjectName(QStringLiteral("savetotal"));
    texts->addWidget(savededup);
    texts->addWidget(savecomp);
    texts->addWidget(savetotal);
    row->addLayout(texts);
    // These two are made visible by hgclick2 according to the row, so their text stays fixed.
    migratinglab = new QLabel(QStringLiteral("Migrating"), bottom);
    migratinglab->setObjectName(QStringLiteral("migratinglab"));
    reclaiminglab = new QLabel(QStringLiteral("Reclaiming"), bottom);
    reclaiminglab->setObjectName(QStringLiteral("reclaiminglab"));
    for (QLabel *l : {migratinglab, reclaiminglab}) {
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
        row->addWidget(l);
    }
    // The stretch takes the spare width, which keeps pies and texts together at the left.
    row->addStretch(1);
    list->layout->addWidget(bottom);

    // A StringGrid gets no parent here, so it is freed when the window is destroyed. The lambda
    // holds a copy of the pointer because destroyed is emitted from the QObject destructor, when
    // the members of this class no longer exist.
    localgrid1 = new plat::StringGrid;
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    // Comes last, when the list, the pies and the helper grid are all in place.
    Loaded();
}

// Works on the grid under construction and calls show only when the computed columns are filled.
// The scope object stays alive to the end of the method, so the extra query belongs to the same
// build.
void Tstgpool_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from stgpools"));
    plat::StringGrid &g = hg->buildgrid();
    for (int r = 0; r < g.tag() && r < g.rowCount(); ++r) {
        // Cloud pools keep the space the select delivered in column 4. For the others it is
        // computed, for example 5000 MB at 37 % gives 1850, and a row lacking capacity or
        // utilisation is left as it is.
        if (g.cell(13, r) != u"CLOUD" && !g.cell(2, r).isEmpty() && !g.cell(3, r).isEmpty())
            g.setCell(4, r, QString::number(korv::stgpoolspaceused(g.cell(2, r), g.cell(3, r))));
    }
    // The directory space exists from 7.1.3; the select goes only when every server has it.
    if (g.tag() > 0 && checkvers(713)) {
        // The helper grid lives as long as the window, so rows of the previous build have to go
        // first.
        cleargrid(*localgrid1);
        // Adds up all directories of a pool before forming the percentage: 250 MB free of 1000 MB
        // in total gives 100 - 25 = 75 % used. The reply has the server in column 0, ahead of the
        // two selected values, as mergedirspace expects.
        list->report(
            scope, mydomulticmd(u's',
                                QStringLiteral("select stgpool_name, 100-100*sum(free_space_mb)/"
                                               "sum(total_space_mb) from stgpool_dirs group by stgpool_name"),
                                {}, {}, {}, *localgrid1, 0));
        korv::mergedirspace(g, *localgrid1);
    }
    list->show();
    // Draws the pies for the row that is current after the rebuild; the old ones may show values
    // that have changed or a pool that is gone.
    hgclick2(hg);
}

// The row check comes first because an empty list has no cell to read. Callers take the empty text
// as "no pool chosen" and stop.
QString Tstgpool_f::pool() const
{
    return hg->rowcount() > 0 ? hg->cell(1) : QString();
}

// Colours the two percentage columns, 3 (utilisation) and 5 (directory space), and hands back org
// for the rest.
int32_t Tstgpool_f::gethgcolor(int col, int row, int32_t org)
{
    if (col != 3 && col != 5)
        return org;
    const QString text = hg->cellat(col, row);
    // An empty cell means that no figure is known, so it gets no colour instead of looking like a
    // pool with 0 %.
    if (text.isEmpty())
        return org;
    // Values outside 0..100 take the colour of the nearest end.
    return int32_t(korv::stgpoolbarcolour(getint64(text)));
}

// Replaces the whole model of a pie and shows chart and label, which hgclick2 hid before. Negative
// slices become 0: at 110 % the grey remainder would be -10, so the pie is filled completely while
// the label still says 110 %.
void Tstgpool_f::setpie(korv::ChartWidget *chart, QLabel *label,
                        const std::vector<std::pair<int64_t, uint32_t>> &slices, const QString &text)
{
    korv::ChartModel m;
    m.legend = false;
    korv::ChartSeries s;
    s.kind = korv::ChartKind::Pie;
    s.inlegend = false;
    for (const auto &[value, colour] : slices)
        s.points.push_back({0, double(std::max<int64_t>(value, 0)), colour, {}});
    m.series.push_back(std::move(s));
    chart->setmodel(std::move(m));
    chart->setVisible(true);
    label->setText(text);
    label->setVisible(true);
}

// Hides everything first and then shows what the current row has figures for. It reads the row
// from hg, so the argument is not used, and it can be called directly, as buildcontent does.
void Tstgpool_f::hgclick2(QWidget *)
{
    if (!utilchart) // the frame tells of its first tab while the window is still being made
        return;
    // Without this reset a pie of the previous pool would stay on screen when the new row has no
    // value for it.
    for (korv::ChartWidget *c : {utilchart, scrchart, migrchart, dedupchart})
        c->setVisible(false);
    for (QLabel *l : {utillabel, scrlabel, migrlabel, savelab, migratinglab, reclaiminglab})
        l->setVisible(false);
    for (QLabel *l : {savededup, savecomp, savetotal})
        l->clear();
    if (hg->rowcount() == 0)
        return;
    const uint32_t grey = korv::palette::kPieRemainder;
    // Stays 0 when the utilisation is missing. The savings further down use it too and then count
    // no used space.
    int64_t u = 0;
    const QString util = hg->cell(3);
    if (!util.isEmpty()) {
        u = getint64(util);
        setpie(utilchart, utillabel, {{100 - u, grey}, {u, korv::stgpoolpiecolour(u)}},
               util + QStringLiteral(" %"));
    }
    const QString migr = hg->cell(6);
    if (!migr.isEmpty()) {
        const int64_t m = getint64(migr);
        setpie(migrchart, migrlabel, {{100 - m, grey}, {m, korv::palette::kBlue}},
               migr + QStringLiteral(" %"));
    }
    const QString maxscr = hg->cell(17), scrused = hg->cell(7);
    // Needs a limit above 1, which also keeps the division below from meeting a zero. With 30 of
    // 200 scratch volumes used the pie shows 15 %.
    if (!maxscr.isEmpty() && getint64(maxscr) > 1 && !scrused.isEmpty()) {
        const int64_t s = getint64(scrused) * 100 / getint64(maxscr);
        setpie(scrchart, scrlabel, {{100 - s, grey}, {s, korv::stgpoolpiecolour(s)}},
               QString::number(s) + QStringLiteral(" %"));
    }
    const QString dedup = hg->cell(8), comp = hg->cell(9), cap = hg->cell(2);
    if (korv::stgpoolsavingspie(cap, dedup, comp)) {
        const korv::Savings sv = korv::stgpoolsavings(cap, u, dedup, comp);
        // The grey slice is what the two truncated shares leave over, so it also takes up their
        // rounding: 33 and 33 leave 34.
        setpie(dedupchart, savelab,
               {{100 - sv.dedup - sv.comp, grey},
                {sv.dedup, korv::palette::kGreen},
                {sv.comp, korv::palette::kBlue}},
               QString::number(sv.dedup + sv.comp) + QStringLiteral(" %"));
        savededup->setText(QStringLiteral("Dedup savings: %1 %").arg(sv.dedup));
        savecomp->setText(QStringLiteral("Comp. savings: %1 %").arg(sv.comp));
        savetotal->setText(QStringLiteral("Total savings: %1 %").arg(sv.dedup + sv.comp));
    }
    // Upper and lower case are both accepted; an empty or different value keeps the label hidden.
    migratinglab->setVisible(hg->cell(10).compare(u"yes", Qt::CaseInsensitive) == 0);
    reclaiminglab->setVisible(hg->cell(11).compare(u"yes", Qt::CaseInsensitive) == 0);
    // Lets the charts of the tabbed frame follow the current pool, which they identify by name.
    hg->fillchart(hg->cell(1));
}

// Looks up the class in the registry, runs the dialog as a child of this window and returns its
// result. An unregistered class counts as cancelled and causes no rebuild. Otherwise the rebuild
// depends on the argument and not on the result, so it also follows a cancelled dialog.
int Tstgpool_f::opendialog(const QString &cls, const QString &t1, const QString &t2, bool rebuild)
{
    const auto create = korv::dialogcreator(cls);
    if (!create)
        return kDialogCancel;
    const int res = rundialog(create(this), t1, t2);
    if (rebuild)
        updatecontent();
    return res;
}

// The four cells go in the order the chooser expects, not in column order. The dialog is opened
// without its own rebuild because updatecontent follows here anyway; otherwise the servers would
// be asked twice.
void Tstgpool_f::localgridDblClick()
{
    if (hg->rowcount() == 0)
        return;
    const QString cls = korv::stgpoolupdatedialog(hg->cell(13), hg->cell(14), hg->cell(12), hg->cell(6));
    if (!cls.isEmpty())
        opendialog(cls, pool(), {}, false);
    updatecontent();
}

// Despite the wording of the message, cloud pools are refused as well, since column 13 must read
// DIRECTORY. An empty list is refused in the same way.
bool Tstgpool_f::containeronly()
{
    if (hg->rowcount() > 0 && hg->cell(13) == u"DIRECTORY")
        return true;
    plat::showMessage(QStringLiteral("Attention"),
                      QStringLiteral("You can only use this command on container storage pools"));
    return false;
}

// Keeps the name in p, so question, command and message speak of the same pool. The list is read
// again after a "No" or a failure as well.
void Tstgpool_f::deleteClick()
{
    const QString p = pool();
    if (p.isEmpty())
        return;
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you want to delete %1 ?").arg(p),
                              plat::Buttons::YesNo) == plat::Answer::Yes) {
        const korv::Quoted name = korv::ispname(u"Pool name", p);
        if (name && myperformcmd(QStringLiteral("del stg ") + name.text, QString()))
            tb->display(QStringLiteral("%1 has been deleted").arg(p), 0);
    }
    updatecontent();
}

// Edits the pool name cell in place and turns the entry into a rename command. The old name is
// saved before the edit starts, because the command needs both.
void Tstgpool_f::renameClick()
{
    const QString old = pool();
    if (old.isEmpty() || !hg->editcell(1, {}))
        return;
    // A new name with blanks would send more words than the command takes: refused.
    const korv::Quoted name = korv::ispname(u"New name", pickedvalue());
    const korv::Quoted from = korv::ispname(u"Pool name", old);
    // The new name is reported first if both are refused. Nothing has been sent at this point, so
    // the list is not read again.
    if (!name || !from) {
        plat::showMessage(QStringLiteral("Error"), name ? from.error : name.error);
        return;
    }
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("ren stg ") + from.text + u' ' + name.text, QString());
    updatecontent();
}
