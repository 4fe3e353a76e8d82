/*
 * Lists storage pool volumes under three filters and runs volume commands on the selected rows.
 * buildcontentlocal does the reading: it forms the where clause, selects the rows, adds the
 * libraries from a second select and derives the counter texts. Menu entries act through
 * rowcommand, vault, checkoutassign or a dialog. Commands, mapvolumes, volcounters and
 * adjustcaptions address columns by number, so the column order in the constructor must not change
 * without them. localgrid1 is scratch space for both the pool names and the libraries and must be
 * cleared before each use.
 */
#include "storage/volpriv2.h"

#include "core/cmdrun.h"
#include "core/editform.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/topbar.h"
#include "core/winservices.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "storage/voldlg.h"
#include "wire/formatters.h"
#include "wire/quoting.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <map>

namespace korv {

// The pool filter is judged by index, not text, because the entry for all pools is a caption and
// no pool name. Index 3 with pool TAPEPOOL, status "Full" and access "Any" gives a where clause
// with the quoted pool name and status='FULL', joined by "and". This relies on localformshow
// sorting the entry for all pools to index 0; an index of -1 sets no pool condition either.
Quoted volwhere(int poolindex, const QString &pool, const QString &status, const QString &access)
{
    QStringList parts;
    if (poolindex > 0) {
        Quoted q = sqlstring(u"Storage pool", pool);
        if (!q)
            return q;
        parts << QStringLiteral("stgpool_name=") + q.text;
    }
    // Status and access come from the fixed entries of their combo boxes, so they are put between
    // quotes directly, without sqlstring. "Any" is compared with case.
    if (status != u"Any")
        parts << QStringLiteral("status='") + status.toUpper() + u'\'';
    if (access != u"Any")
        parts << QStringLiteral("access='") + access.toUpper() + u'\'';
    return {parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and ")),
            QString()};
}

// Joins the two replies in memory: the libraries go into a map first, then each row looks up its
// own server and volume. Both loops stop at the tag, so a blank row of an empty grid is neither
// stored nor filled.
void mapvolumes(plat::StringGrid &rows, const plat::StringGrid &libraries)
{
    // Keyed by server and volume: the same volume name on two servers has two libraries.
    std::map<std::pair<QString, QString>, QString> lib;
    // If a server and volume pair occurs twice, the later library replaces the earlier one.
    for (int r = 0; r < libraries.tag() && r < libraries.rowCount(); ++r)
        lib[{libraries.cell(0, r), libraries.cell(1, r)}] = libraries.cell(2, r);
    for (int r = 0; r < rows.tag() && r < rows.rowCount(); ++r) {
        // Multiplying before dividing keeps integer precision: a capacity of 250 at 37 percent
        // gives 9250 / 100 = 92, while dividing first would give 2 * 37 = 74. The fraction is cut
        // off, not rounded.
        rows.setCell(11, r, QString::number(getint64(rows.cell(3, r)) * getint64(rows.cell(4, r)) / 100));
        const auto it = lib.find({rows.cell(0, r), rows.cell(1, r)});
        // Written even when no library is found. The select fills column 8 with the access value
        // as a placeholder, and leaving it there would show it as a library and make
        // adjustcaptions allow a checkout.
        rows.setCell(8, r, it == lib.end() ? QString() : it->second);
    }
}

// Counts by exact, upper-case comparison. A row with another status or access enters no counter,
// so the figures of a line can add up to less than the number of rows.
QStringList volcounters(const plat::StringGrid &rows)
{
    // The order of both tables is tied to the numbered placeholders in the texts below; a new
    // value needs its entry, a larger array and loop bound, and its placeholder.
    static const char *const statuses[] = {"FULL", "FILLING", "PENDING", "EMPTY", "ONLINE", "OFFLINE"};
    static const char *const accesses[] = {"READWRITE", "READONLY", "UNAVAILABLE", "DESTROYED", "OFFSITE"};
    int s[6] = {}, a[5] = {};
    for (int r = 0; r < rows.tag() && r < rows.rowCount(); ++r) {
        // The comparison yields 1 or 0, so at most one of the counters grows for a row.
        for (int i = 0; i < 6; ++i)
            s[i] += rows.cell(6, r) == QLatin1String(statuses[i]);
        for (int i = 0; i < 5; ++i)
            a[i] += rows.cell(7, r) == QLatin1String(accesses[i]);
    }
    return {
        QStringLiteral("Status :  Full-%1   Filling-%2   Pending-%3   Empty-%4   Online-%5   Offline-%6")
            .arg(s[0])
            .arg(s[1])
            .arg(s[2])
            .arg(s[3])
            .arg(s[4])
            .arg(s[5]),
        QStringLiteral("Access :  ReadWrite-%1   ReadOnly-%2   Unavailable-%3   Destroyed-%4   Offsite-%5")
            .arg(a[0])
            .arg(a[1])
            .arg(a[2])
            .arg(a[3])
            .arg(a[4])};
}

} // namespace korv

namespace {

// Each row holds the action name, the menu caption and the abbreviated access value that follows
// "acc=". Destroyed can be filtered for but is not offered here.
const char *const kAccessEntries[][3] = {{"accreadw", "Read/Write", "readw"},
                                         {"accreado", "Read only", "reado"},
                                         {"accunavail", "Unavailable", "unavail"},
                                         {"accoffsite", "Offsite", "offsite"}};

} // namespace

Tvolpriv2_f::Tvolpriv2_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("volpriv2_f"));
    setWindowTitle(QStringLiteral("Private volumes"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    // Takes the code before the width, the reverse of the order in which ListColumn receives them;
    // swapped numbers would still compile.
    const auto col = [](const char *caption, int code, int width, bool text, const char *select, int place) {
        return ListColumn(QLatin1String(caption), width, code, QLatin1String(select), 0, text, false, place);
    };
    // clang-format off
    std::vector<ListColumn> columns = {
        col("Server", -1, 80, true, "", 0),
        col("Volume", -1001, 150, true, "volume_name", 0),
        col("Stg.Pool", -1001, 100, true, "stgpool_name", 1),
        col("Est. Cap", -3, 60, false, "est_capacity_mb", 1),
        col("% Util.", -1, 40, false, "pct_utilized", 1),
        col("% Recl.", -1, 50, false, "pct_reclaim", 1),
        col("Status", -1, 60, true, "status", 1),
        col("Access", -107, 90, true, "access", 1),
        col("Library", -1001, 70, true, "access", 1),
        col("Location", -201, 100, true, "location", 1),
        col("Device class", -1001, 80, true, "devclass_name", 1),
        col("Space used", -3, 80, false, "''", 1),
        col("Scratch", -1, 50, true, "scratch", 1),
        col("Error state", -1, 60, true, "error_state", 2),
        col("W err.", -1, 50, false, "write_errors", 2),
        col("R err.", -1, 50, false, "read_errors", 2),
        col("Mounts", -1, 50, false, "times_mounted", 2),
        col("Last written", -8, 120, true, "last_write_date", 2),
        col("Last read", -8, 120, true, "last_read_date", 2),
        col("Became pending", -8, 120, true, "pending_date", 2),
        col("Changed by", -1, 80, true, "chg_admin", 2),
        col("Enc. Mgr.", -1, 100, true, "vol_encr_keymgr", 2),
        col("", -1, 80, true, "", 9), col("", -8, 120, true, "", 9), col("", -8, 120, true, "", 9),
        col("", -2, 80, true, "", 9), col("", -1, 80, true, "", 9), col("", -1, 80, true, "", 9),
        col("", -1, 80, true, "", 9)};
    // The templates are raw strings, so the backslashes before the quotes are part of the text
    // handed to rowcommand and not C++ escapes. The two numbers behind a template are the columns
    // that fill its placeholders, with -1 for none.
    std::vector<ListAction> popup = {
        ListAction(QStringLiteral("Assign volume to \"Onsite storage\""), QStringLiteral("assignonsite"), 0, 0, n,
                   [this] { vault(QStringLiteral("S")); }),
        ListAction(QStringLiteral("Audit volume fix=no"), QStringLiteral("auditno"), 0, 1, n,
                   [this] { rowcommand(QStringLiteral(R"(audit vol \"%s\"  fix=no)"), 1, -1, false); }),
        ListAction(QStringLiteral("Audit volume fix=yes"), QStringLiteral("audityes"), 0, 1, n,
                   [this] { rowcommand(QStringLiteral(R"(audit vol \"%s\"  fix=yes)"), 1, -1, false); })};
    // "Change access to": a submenu whose caption follows the selection (adjustcaptions).
    popup.push_back(ListAction(QStringLiteral("Set access to ..."), QStringLiteral("accmenu"), 0, 1, n, {}));
    // The entries attach to the submenu by its name "accmenu", pushed just before. The access
    // value is captured by copy because the action outlives the loop; the third entry sends the
    // update command with acc=unavail.
    for (const auto &e : kAccessEntries) {
        const QString acc = QLatin1String(e[2]);
        popup.push_back(ListAction(QLatin1String(e[1]), QLatin1String(e[0]), 0, 1, n,
                                   [this, acc] { rowcommand(QStringLiteral(R"(upd vol \"%s\" acc=)") + acc, 1, -1, true); },
                                   QStringLiteral("accmenu")));
    }
    const std::vector<ListAction> rest = {
        ListAction(QStringLiteral("Checkout to I/O station"), QStringLiteral("checkoutio"), 0, 1, n,
                   [this] {
                       // Column 8, the library, fills the first placeholder and column 1, the
                       // volume, the second, so the numbers follow the order of the command and
                       // not that of the grid.
                       rowcommand(QStringLiteral(R"(checkout libv %s \"%s\" rem=b checkl=n)"), 8, 1, false);
                       // Speaks of the start only, since rowcommand hands back no result that
                       // could be told here.
                       tb->display(QStringLiteral("Checkout has been started"), 0);
                   }),
        ListAction(QStringLiteral("Check out volume, but leave in library"), QStringLiteral("checkoutleave"), 0, 0, n,
                   [this] {
                       rowcommand(QStringLiteral(R"(checkout libv %s \"%s\" rem=no checkl=n)"), 8, 1, false);
                       tb->display(QStringLiteral("Checkout has been started"), 0);
                   }),
        ListAction(QStringLiteral("Checkout to I/O station and assign to \"Onsite storage\""), QStringLiteral("checkoutassign"),
                   0, 1, n, [this] { checkoutassign(); }),
        ListAction(QStringLiteral("Define volume"), QStringLiteral("defvol"), 0, -2, n,
                   [this] {
                       // Dialogs are found by class name; if no creator is registered under it, no
                       // dialog opens.
                       if (const auto create = korv::dialogcreator(QStringLiteral("Tdefvol_f")))
                           rundialog(create(this));
                       // Also runs after a cancelled dialog. One rebuild at the end covers all
                       // volumes defined while the dialog was kept open.
                       updatecontent();
                   }),
        ListAction(QStringLiteral("Delete volume and discard contents"), QStringLiteral("deldiscard"), 0, 1, n,
                   [this] {
                       // Asked once for the whole selection, before the first command goes out.
                       if (askyesno(QStringLiteral("Are you sure you wish to delete this volume (these volumes) and ALL content ?")))
                           rowcommand(QStringLiteral(R"(delete volume \"%s\" discard=y)"), 1, -1, false);
                   }),
        ListAction(QStringLiteral("Delete volume if it is empty"), QStringLiteral("delempty"), 0, 1, n,
                   [this] { rowcommand(QStringLiteral(R"(delete volume \"%s\")"), 1, -1, false); }),
        ListAction(QStringLiteral("Move data to other volumes in same stgpool..."), QStringLiteral("movedataint"), 0, 1, n,
                   [this] { movedata(QStringLiteral("Tmovedataint_f")); }),
        ListAction(QStringLiteral("Move data to another stgpool ..."), QStringLiteral("movedata"), 0, 1, n,
                   [this] { movedata(QStringLiteral("Tmovedata_f")); }),
        ListAction(QStringLiteral("Move to first free slot in the same vault"), QStringLiteral("movefree"), 0, 0, n,
                   [this] { vault(QStringLiteral("T")); }),
        ListAction(QStringLiteral("Reconcile volumes"), QStringLiteral("reconvols"), 0, -2, n,
                   [this] {
                       if (const auto create = korv::dialogcreator(QStringLiteral("Treconvols_f")))
                           rundialog(create(this));
                   }),
        ListAction(QStringLiteral("Remove from vault inventory"), QStringLiteral("removevault"), 0, 0, n,
                   [this] { vault(QStringLiteral("U")); }),
        ListAction(QStringLiteral("Restore volume"), QStringLiteral("restorevol"), 0, 0, n,
                   [this] {
                       if (const auto create = korv::dialogcreator(QStringLiteral("Trestorevol_f")))
                           rundialog(create(this), hg->cell(1));
                   }),
        ListAction(QStringLiteral("Show contents of volume"), QStringLiteral("showcontents"), 0, 0, n,
                   [this] { korv::services().startwindow(43, mytserv(), hg->cell(1), mytcol()); }),
        ListAction(QStringLiteral("Show volume history for this volume"), QStringLiteral("showhistory"), 0, 0, n,
                   [this] { korv::services().startwindow(92, mytserv(), hg->cell(1), mytcol()); }),
        ListAction(QStringLiteral("Vary volume offline"), QStringLiteral("varyoff"), 0, 1, n,
                   [this] { rowcommand(QStringLiteral(R"(vary off \"%s\")"), 1, -1, true); }),
        ListAction(QStringLiteral("Vary volume online"), QStringLiteral("varyon"), 0, 1, n,
                   [this] { rowcommand(QStringLiteral(R"(vary on \"%s\")"), 1, -1, true); }),
        {},
        ListAction(QStringLiteral("Find volume ..."), QStringLiteral("findvol"), 0, -2, n,
                   [this] { hg->locate(1, QStringLiteral("Enter volume to search for :")); })};
    // clang-format on
    popup.insert(popup.end(), rest.begin(), rest.end());
    korv::TabbedFrame tabs({QStringLiteral("Data 1"), QStringLiteral("Data 2")}, {});
    tabs.frametag = 0;
    list = new korv::ListBlock(this, std::move(columns), std::move(tabs), popup);
    hg = list->tabbed();
    hg->setrangeselect(true);
    tb = list->tb;

    auto *filters = new QHBoxLayout;
    poolcombo = new QComboBox(this);
    poolcombo->setObjectName(QStringLiteral("poolcombo"));
    statcombo = new QComboBox(this);
    statcombo->setObjectName(QStringLiteral("statcombo"));
    // "Any" has to match the text volwhere tests. The other entries become the status values of
    // the select once upper-cased, and they are the same six that volcounters counts.
    statcombo->addItems({QStringLiteral("Any"), QStringLiteral("Full"), QStringLiteral("Filling"),
                         QStringLiteral("Empty"), QStringLiteral("Pending"), QStringLiteral("Online"),
                         QStringLiteral("Offline")});
    acccombo = new QComboBox(this);
    acccombo->setObjectName(QStringLiteral("acccombo"));
    acccombo->addItems({QStringLiteral("Any"), QStringLiteral("Readwrite"), QStringLiteral("Readonly"),
                        QStringLiteral("Unavailable"), QStringLiteral("Destroyed"),
                        QStringLiteral("Offsite")});
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    // buildcontentlocal does not check for a running request itself, so its callers from the
    // button and from updatecontent do.
    connect(gobut, &QPushButton::clicked, this, [this] {
        if (!busy())
            buildcontentlocal();
    });
    for (QWidget *w : std::initializer_list<QWidget *>{poolcombo, statcombo, acccombo, gobut})
        filters->addWidget(w);
    filters->addStretch(1);
    list->layout->insertLayout(1, filters);

    auto *bar = new QHBoxLayout;
    statpanel = new QLabel(this);
    statpanel->setObjectName(QStringLiteral("statpanel"));
    accpanel = new QLabel(this);
    accpanel->setObjectName(QStringLiteral("accpanel"));
    // The equal stretch gives both counter texts the same share of the width.
    for (QLabel *l : {statpanel, accpanel}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::StyledPanel);
        bar->addWidget(l, 1);
    }
    list->layout->addLayout(bar);
    // After every enabling of the menu, also the one when it opens.
    connect(list, &korv::ListBlock::adjusted, this, &Tvolpriv2_f::adjustcaptions);

    // The grid has no parent to free it. The pointer is captured by value because QObject emits
    // destroyed from its base destructor, when the members of this class are already gone.
    localgrid1 = new plat::StringGrid;
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    Loaded();
}

// Refills the pool list and resets all three filters, so choices made earlier are lost. It must
// run before buildcontent, which reads the filters.
void Tvolpriv2_f::localformshow()
{
    cleargrid(*localgrid1);
    // Pools that could not be read are told; the list offers all pools still.
    tellreadfailure(
        mydomulticmd(u'S', QStringLiteral("select stgpool_name from stgpools"), {}, {}, {}, *localgrid1, 0));
    QStringList pools;
    // Several servers may have a pool of the same name. It is listed once, and choosing it matches
    // that pool on each server asked. Names are in column 1, behind the server.
    for (int r = 0; r < localgrid1->tag() && r < localgrid1->rowCount(); ++r)
        if (!pools.contains(localgrid1->cell(1, r)))
            pools << localgrid1->cell(1, r);
    // The leading blank sorts this entry before the pool names, which puts it at index 0, where
    // volwhere sets no pool condition. Without the blank it would land among the names.
    pools << QStringLiteral(" All storage pools");
    pools.sort();
    poolcombo->clear();
    poolcombo->addItems(pools);
    poolcombo->setCurrentIndex(0);
    statcombo->setCurrentIndex(0);
    acccombo->setCurrentIndex(0);
    // findText returns -1 for a pool that is not in the list; max turns that into 0, the entry for
    // all pools.
    if (!initselect.isEmpty())
        poolcombo->setCurrentIndex(std::max(0, poolcombo->findText(initselect)));
}

void Tvolpriv2_f::buildcontent()
{
    if (!initselect.isEmpty()) {
        buildcontentlocal();
        return;
    }
    // Without a pool given the window opens empty until "Go"; aimed at other servers, it shows
    // nothing of those it no longer targets.
    korv::BuildScope scope(*this);
    list->newrows();
    // The counters belong to the rows just dropped and would otherwise stay beside an empty list.
    statpanel->clear();
    accpanel->clear();
    list->show();
}

void Tvolpriv2_f::updatecontent()
{
    if (!busy())
        buildcontentlocal();
}

// Order matters here: the filters are checked before the old rows are given up, the libraries are
// joined only once the volumes are in, and the list is shown last, when the derived columns are
// complete.
void Tvolpriv2_f::buildcontentlocal()
{
    const korv::Quoted where = korv::volwhere(poolcombo->currentIndex(), poolcombo->currentText(),
                                              statcombo->currentText(), acccombo->currentText());
    if (!where) {
        // Listing every pool instead would look like the filter's result.
        plat::showMessage(QStringLiteral("Error"), where.error);
        return;
    }
    korv::BuildScope scope(*this);
    const korv::RequestResult read = list->select(scope, QStringLiteral(" from volumes") + where.text);
    plat::StringGrid &g = hg->buildgrid();
    // With no volumes there is nothing to join, so the second select is saved.
    if (g.tag() > 0) {
        // The grid may still hold the pool names from localformshow or the libraries of the
        // previous build.
        cleargrid(*localgrid1);
        list->report(
            scope,
            mydomulticmd(
                u'S', QStringLiteral("select volume_name,library_name from libvolumes order by volume_name"),
                {}, {}, {}, *localgrid1, 0));
        // Needed even when the library read failed or brought nothing: it computes the space used
        // and clears the placeholder in column 8. Volumes whose library was not read then appear
        // without one.
        korv::mapvolumes(g, *localgrid1);
    }
    // Volumes that could not be read are not counted as none.
    const QStringList counters =
        read.complete() || g.tag() > 0
            ? korv::volcounters(g)
            : QStringList{QStringLiteral("Status : (not read)"), QStringLiteral("Access : (not read)")};
    // A partial read that brought rows shows the counts of those rows; only an incomplete read
    // without a single row shows "(not read)".
    statpanel->setText(counters.value(0));
    accpanel->setText(counters.value(1));
    list->show();
}

// Adapts the menu texts to a single or multiple selection and restricts the checkout entries. It
// has to follow the enabling done by the list block, because it builds on the state that left
// behind.
void Tvolpriv2_f::adjustcaptions()
{
    const bool many = hg->multiselect();
    if (QAction *a = list->action(QStringLiteral("accmenu")))
        a->setText(many ? QStringLiteral("Set all selected volumes to ...")
                        : QStringLiteral("Set access to ..."));
    if (QAction *a = list->action(QStringLiteral("delempty")))
        a->setText(many ? QStringLiteral("Delete all selected volumes (if they are empty)")
                        : QStringLiteral("Delete volume if it is empty"));
    // A volume in no library cannot be checked out.
    const bool library = hg->rowcount() > 0 && !hg->cell(8).isEmpty();
    // Combined with the present state, so this can only switch an entry off and never revives one
    // that the selection rules disabled. The library of the current row decides for the whole
    // selection.
    for (const char *name : {"checkoutio", "checkoutleave", "checkoutassign"})
        if (QAction *a = list->action(QLatin1String(name)))
            a->setEnabled(a->isEnabled() && library);
}

// Hands a command template to the grid; d1 and d2 are the columns for its first and second
// placeholder, -1 meaning unused. The list is rebuilt only if the caller asks for it and a single
// row was selected, so after a command on several rows it stays as it was.
void Tvolpriv2_f::rowcommand(const QString &cmd, int d1, int d2, bool rebuildone)
{
    // Taken before the command and captured by value, so the callback judges the selection the
    // command was given for.
    const bool many = hg->multiselect();
    hg->docommand(cmd, d1, d2, [this, many, rebuildone] {
        if (rebuildone && !many)
            updatecontent();
    });
}

void Tvolpriv2_f::checkoutassign()
{
    struct Row
    {
        QString serv, lib, vol;
        int col;
    };
    // The selection is copied before the first command, so the loop does not depend on the grid or
    // its selection while requests run.
    QList<Row> rows;
    // The bounds are clamped to existing rows: sel1 = -1 and sel2 = 5 with four rows give 0 to 3,
    // and an empty grid gives an upper bound of -1 and no pass. In cross mode the server comes
    // from the row itself, otherwise from the window.
    for (int r = std::max(hg->sel1, 0); r <= std::min(hg->sel2, hg->rowcount() - 1); ++r)
        rows.append({crossmode ? hg->cellat(0, r) : mytserv(), hg->cellat(8, r), hg->cellat(1, r),
                     crossmode ? hg->objectat(0, r) : mytcol()});
    for (const Row &row : rows) {
        const korv::Quoted lib = korv::ispname(u"Library", row.lib);
        // A name that cannot be put into the command skips this volume only; the others are still
        // handled.
        if (!lib)
            continue;
        const korv::Quoted vol = korv::ispvalue(u"Volume", row.vol);
        if (!vol)
            continue;
        // The volume goes to the onsite storage only when its own checkout worked.
        if (!performcmd(QStringLiteral("checkout libv %1 %2 rem=b checkl=n").arg(lib.text, vol.text),
                        QStringLiteral("1"), row.col, row.serv))
            continue;
        plat::StringGrid reply;
        int rc = 0;
        // Sends the plain volume name, not vol.text, whose quoting is meant for the checkout
        // command.
        testcmd(u'V', QStringLiteral("S"), row.vol, {}, {}, row.serv, korv::Receiver::of(reply), row.col, rc,
                this, 20);
        // The result is not used: a failure is told and the loop goes on, since the remaining
        // volumes do not depend on this one.
        korv::reportstored(
            rc, row.vol + QStringLiteral(" was not put into the onsite storage of the vault inventory"),
            row.col);
    }
    // One rebuild after the loop instead of one per volume; it also runs when no checkout worked.
    updatecontent();
}

// Works on the current row only, even if several are selected. The list is rebuilt only after the
// change was stored; a failure is told and leaves the rows alone.
void Tvolpriv2_f::vault(const QString &sub)
{
    if (hg->rowcount() == 0)
        return;
    plat::StringGrid reply;
    int rc = 0;
    testcmd(u'V', sub, hg->cell(1), {}, {}, mytserv(), korv::Receiver::of(reply), mytcol(), rc, this, 20);
    if (!korv::reportstored(
            rc, QStringLiteral("The vault inventory of ") + hg->cell(1) + QStringLiteral(" was not changed"),
            mytcol()))
        return;
    // For "T" the first cell of the reply is shown to the user; the tag check keeps an empty reply
    // from opening a blank message.
    if (sub == u"T" && reply.tag() > 0)
        plat::showMessage(QStringLiteral("Info"), reply.cell(0, 0));
    updatecontent();
}

// Runs the dialog first and the command afterwards: the dialog only fills in the template, and
// rowcommand then applies it to each selected volume through column 1.
void Tvolpriv2_f::movedata(const QString &cls)
{
    const auto create = korv::dialogcreator(cls);
    if (!create || hg->rowcount() == 0)
        return;
    QString tmpl;
    // The cast gives null if the creator registered under this name makes another kind of dialog,
    // which has no movetemplate to set.
    auto *dlg = qobject_cast<Tvoldlg_f *>(create(this));
    if (!dlg)
        return;
    // Must be set before the dialog runs. It points to a local variable, which is sound only
    // because rundialog returns before this method ends.
    dlg->movetemplate = &tmpl;
    rundialog(dlg, hg->multiselect() ? QStringLiteral("Multiple volumes") : hg->cell(1));
    // An empty template means the dialog was cancelled, so no command is sent.
    if (!tmpl.isEmpty())
        rowcommand(tmpl, 1, -1, false);
}
