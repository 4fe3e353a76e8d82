/*
 * Gives the deployment windows their common frame: the server choice, the page builders, the node
 * and status lists, and the creation of deploy schedules. Go sets the target, buildcontent records
 * the loaded server in m_loaded and calls the derived window's loadtabs, and actionsallowed
 * compares that name with the drop-down before a command may be sent. Derived windows build their
 * pages first and then call addnodeandstatusblocks, fill the node list through packagechosen and
 * fillnodes, and supply the package through selectedpackage. schedcreatebut4Click turns the ticked
 * nodes into commands and ends by refreshing the status list.
 */
#include "clients/deploybase.h"

#include "core/cmdrun.h"
#include "core/request.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/busycursor.h"
#include "platform/stringgrid.h"
#include "wire/clock.h"
#include "wire/globmod.h"
#include "wire/quoting.h"
#include "wire/servrec.h"
#include "wire/trace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// The type of the widget is kept in the return value, which lets the result go straight into a
// member such as a QComboBox pointer.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// The property of an action control that holds whether its own condition allows it.
const char kReady[] = "deployready";

// The column order is a contract: fillnodes and the tests passed to it address these columns as 0
// to 10. The marker stands twice, and a single arg call fills both, so platform and operating
// system name are matched with one pattern.
const char kNodeSelect[] =
    "select node_name,domain_name,platform_name,client_system_architecture,client_version,client_os_level,"
    "lastacc_time,locked,client_release,client_level,client_sublevel from nodes where (upper(platform_name) "
    "like %1) or (upper(client_os_name) like %1)";

} // namespace

// Makes the server row and an empty tab control; the derived constructor adds the tabs. The
// generation passed in decides how client versions are written and which form of schedule command
// is built.
Tdeploybase_f::Tdeploybase_f(QWidget *owner, bool crosscap, int winnum, korv::DeployGen gen)
    : Tjtform(owner, crosscap, winnum)
    , m_gen(gen)
{
    auto *v = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Select server to work with :"), this));
    servselect = named(new QComboBox(this), "servselect");
    servselect->setMinimumWidth(160);
    row->addWidget(servselect);
    gobut = named(new QPushButton(QStringLiteral("Go"), this), "gobut");
    row->addWidget(gobut);
    row->addStretch(1);
    v->addLayout(row);
    pagecontrol = named(new QTabWidget(this), "pagecontrol");
    v->addWidget(pagecontrol, 1);
    connect(gobut, &QPushButton::clicked, this, &Tdeploybase_f::gobutClick);
    // Choosing a server loads nothing by itself. It just switches the controls on or off until Go
    // is pressed.
    connect(servselect, &QComboBox::activated, this, &Tdeploybase_f::servselectChange);
}

// The host comes back empty for the caller to place a list block in. The page has no parent until
// addTab takes it over.
QWidget *Tdeploybase_f::gridpage(const QString &group, QWidget **host)
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *box = new QGroupBox(group, page);
    auto *bv = new QVBoxLayout(box);
    *host = new QWidget(box);
    bv->addWidget(*host);
    v->addWidget(box, 1);
    return page;
}

// Besides the page it creates the members used later by packagechosen, updatestatus, clearresults
// and the schedule creation, so a derived window has to call it before any of those can run.
QWidget *Tdeploybase_f::deploypage(const QString &packagegroup, QWidget **packagehost)
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *pbox = new QGroupBox(packagegroup, page);
    auto *pv = new QVBoxLayout(pbox);
    *packagehost = new QWidget(pbox);
    pv->addWidget(*packagehost);
    v->addWidget(pbox, 1);
    auto *nbox = new QGroupBox(QStringLiteral("Eligible nodes, select which ones to deploy"), page);
    auto *nv = new QVBoxLayout(nbox);
    // Kept in a member and not handed out, because addnodeandstatusblocks places the node list
    // itself.
    m_nodehost = new QWidget(nbox);
    nv->addWidget(m_nodehost);
    v->addWidget(nbox, 2);

    auto *sbox = new QGroupBox(QStringLiteral("Schedule setup for the selected node(s)"), page);
    auto *sv = new QVBoxLayout(sbox);
    auto *when = new QHBoxLayout;
    when->addWidget(new QLabel(QStringLiteral("Date and time to start the schedule :"), sbox));
    begind = named(new QDateEdit(sbox), "begind");
    begind->setCalendarPopup(true);
    begint = named(new QTimeEdit(sbox), "begint");
    begint->setDisplayFormat(QStringLiteral("HH:mm"));
    when->addWidget(begind);
    when->addWidget(begint);
    when->addStretch(1);
    sv->addLayout(when);
    auto *win = new QHBoxLayout;
    win->addWidget(new QLabel(QStringLiteral("The start up window for the schedule  (hours) :"), sbox));
    startwindow = named(new QSpinBox(sbox), "startwindow");
    // The range keeps the window between 1 and 99 hours, so the value handed to deploytiming is
    // never zero.
    startwindow->setRange(1, 99);
    startwindow->setValue(1);
    win->addWidget(startwindow);
    win->addStretch(1);
    sv->addLayout(win);
    sv->addWidget(
        new QLabel(QStringLiteral("Depending on how the client is configured, it might be necessary to "
                                  "automatically restart the client during the update process."),
                   sbox));
    autorestart4 = named(
        new QCheckBox(QStringLiteral("Automatically restart the client when the deployment completes"), sbox),
        "autorestart4");
    sv->addWidget(autorestart4);
    auto *base = new QHBoxLayout;
    base->addWidget(
        new QLabel(QStringLiteral("For UNIX nodes, select the base directory for the client:"), sbox));
    // The box cannot be edited, so a directory proposed by packagechosen takes effect only if it
    // is one of these items.
    basedir = named(new QComboBox(sbox), "basedir");
    basedir->addItems(
        {QStringLiteral("/usr"), QStringLiteral("/opt"), QStringLiteral("/tmp"), QStringLiteral("/home")});
    base->addWidget(basedir);
    base->addStretch(1);
    sv->addLayout(base);
    auto *go = new QHBoxLayout;
    schedcreatebut4 =
        named(new QPushButton(QStringLiteral("Create the schedule(s)"), sbox), "schedcreatebut4");
    labstat4 = named(new QLabel(sbox), "labstat4");
    go->addWidget(schedcreatebut4);
    go->addWidget(labstat4, 1);
    sv->addLayout(go);
    v->addWidget(sbox);
    connect(schedcreatebut4, &QPushButton::clicked, this, &Tdeploybase_f::schedcreatebut4Click);
    return page;
}

// The widget stored here receives the status list, so this has to run before
// addnodeandstatusblocks.
QWidget *Tdeploybase_f::statuspage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    m_statushost = new QWidget(page);
    v->addWidget(m_statushost, 1);
    return page;
}

// Call it after deploypage and statuspage, whose host widgets it uses. The status list takes the
// tag after the node list's, so the caller must leave that number free.
void Tdeploybase_f::addnodeandstatusblocks(int nodetag)
{
    // The column without a caption holds the tick. Schedule creation reads the tick from column 0,
    // the node from 1 and the domain from 2, and fillnodes writes the cells in this order.
    nodegrid4 = new korv::ListBlock(this, m_nodehost, QStringLiteral("nodegrid4"), nodetag,
                                    {{QString(), 18, -18},
                                     {QStringLiteral("Nodename"), 97},
                                     {QStringLiteral("Domain"), 80},
                                     {QStringLiteral("Platform"), 70},
                                     {QStringLiteral("Architecture"), 80},
                                     {QStringLiteral("Client version"), 80},
                                     {QStringLiteral("OS level"), 60},
                                     {QStringLiteral("Last access"), 80},
                                     {QStringLiteral("Locked"), 50}});
    statusgrid5 = new korv::ListBlock(
        this, m_statushost, QStringLiteral("statusgrid5"), nodetag + 1,
        {{QStringLiteral("Schedule name"), 140},
         {QStringLiteral("Scheduled start"), 130},
         {QStringLiteral("Completed"), 130},
         {QStringLiteral("Status"), 80},
         {QStringLiteral("RC"), 30}},
        {{QStringLiteral("Refresh"), QStringLiteral("Refresh3"), 0, -1, {}, [this] { updatestatus(); }}});
}

// The text starts with a colon and a blank so that it can be added to the end of a sentence. It is
// empty for a cancelled wait or when no failure is recorded, and the sentence then stands alone.
QString Tdeploybase_f::unreadwhy(const korv::RequestResult &r)
{
    return r.cancelled || r.failed.isEmpty() ? QString()
                                             : QStringLiteral(": ") + korv::failurewhy(r.failed, false);
}

// Reports the result on the list before the scope takes it. Callers must use the returned result
// and not the one they passed in, since its count is what the build accepted.
korv::RequestResult Tdeploybase_f::reportpage(korv::BuildScope &scope, korv::ListBlock *list,
                                              const korv::RequestResult &r)
{
    list->report(scope, r);
    return scope.take(r);
}

// Green marks a setting that is in place. Red covers both a missing setting and one that could not
// be read; the text tells which.
void Tdeploybase_f::showstatus(QLabel *label, const QString &text, bool inplace)
{
    label->setText(text);
    label->setStyleSheet(inplace ? QStringLiteral("color: #008000") : QStringLiteral("color: #FF0000"));
}

// A text box limited to 80 pixels, so a longer explanation scrolls and does not push the controls
// off the page.
QWidget *Tdeploybase_f::explanation(QWidget *parent, const QStringList &lines)
{
    auto *e = new QPlainTextEdit(lines.join(u'\n'), parent);
    e->setReadOnly(true);
    e->setMaximumHeight(80);
    return e;
}

void Tdeploybase_f::localformshow()
{
    // The drop-down is filled once; it keeps the user's choice across rebuilds.
    if (servselect->count() > 0)
        return;
    // The blank entry takes index 0, which gobutClick refuses. Its -1 is no valid slot.
    servselect->addItem(QStringLiteral("  "), -1);
    const int col = pmytcol == -1 ? currentcol : pmytcol;
    const tservrow &servers = servarr.row(col);
    // The slot is stored with the entry because skipped servers shift the positions: if only slots
    // 0 and 3 qualify, they become entries 1 and 2 but keep 0 and 3 as data.
    for (int s = 0; s < tservrow::count; ++s)
        if (servers[s].inuse() && servereligible(servers[s].tsmvers()))
            servselect->addItem(servers[s].con(tservrec::conName).toUpper(), s);
    enableactions();
}

// True while the drop-down still names the loaded server. With A loaded, choosing B turns the
// actions off, and going back to A allows them again without a reload. Before the first load
// nothing is allowed.
bool Tdeploybase_f::actionsallowed() const
{
    return !m_loaded.isEmpty() && servselect->currentText().compare(m_loaded, Qt::CaseInsensitive) == 0;
}

// A derived window that adds controls overrides this and has to include the schedule button in its
// own list.
QList<QWidget *> Tdeploybase_f::actioncontrols() const
{
    return {schedcreatebut4};
}

// Combines two conditions: the server choice, which is the same for all controls, and the
// control's own flag left by setready.
void Tdeploybase_f::enableactions()
{
    const bool on = actionsallowed();
    for (QWidget *w : actioncontrols()) {
        // A control that setready was never called for has no such property and counts as ready.
        const QVariant ready = w->property(kReady);
        w->setEnabled(on && (!ready.isValid() || ready.toBool()));
    }
    // Either list may not have been created yet, and a list need not have a popup menu, so both
    // pointers are tested.
    for (korv::ListBlock *b : {nodegrid4, statusgrid5})
        if (b && b->pop1)
            b->pop1->setEnabled(on);
}

// The lists keep showing the loaded server; only the permission to act changes.
void Tdeploybase_f::servselectChange()
{
    enableactions();
}

void Tdeploybase_f::gobutClick()
{
    // Covers the blank entry at 0 and an empty drop-down at -1.
    if (servselect->currentIndex() <= 0)
        return;
    const int slot = servselect->currentData().toInt();
    const int col = pmytcol == -1 ? currentcol : pmytcol;
    const QString name = servarr.row(col)[slot].con(tservrec::conName);
    // Set before the target changes, because buildcontent reads the flag to tell Go from a change
    // of target made elsewhere.
    m_going = true;
    // If the target was refused, the flag is taken back; otherwise the next build for another
    // reason would count as a Go.
    if (!settarget(name, col))
        m_going = false;
}

// Decides between a load and a return to the opening state. With A loaded, a build for A without
// Go is a reload, while a build for B without Go empties the window.
void Tdeploybase_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // "Go" loads the chosen server; the top bar's update loads the same server again. Any other
    // change of target leaves the window as it opened.
    const bool reload = !m_loaded.isEmpty() && mytserv().compare(m_loaded, Qt::CaseInsensitive) == 0;
    if (!m_going && !reload) {
        m_loaded.clear();
        // Nothing of a server loaded before stays behind the hidden tabs.
        for (Theadgrid_f *hg : findChildren<Theadgrid_f *>())
            hg->clear();
        showtabs(false);
        enableactions();
        return;
    }
    // Only a Go clears the result of the last schedule run; a reload of the same server leaves it
    // readable.
    if (m_going)
        clearresults();
    m_going = false;
    // Has to be set before loadtabs: the setready calls made there ask actionsallowed, which
    // answers no while this name is empty.
    m_loaded = mytserv().toUpper();
    enableactions();
    showtabs(true);
    loadtabs(scope);
    // Run again because loading has set the readiness of single controls.
    enableactions();
}

// Finds the extra room that the pages need, including those behind the front tab. A hidden page
// has no current layout, so each visible tab is brought forward and measured in turn.
QSize Tdeploybase_f::firstsizedeficit(QSize room) const
{
    QSize most = Tjtform::firstsizedeficit(room);
    // With the tab control hidden there are no pages to measure, and the base's answer stands.
    if (!pagecontrol->isVisibleTo(this))
        return most;
    // Each page in front in turn, laid out at once, and the one the user had back.
    const int current = pagecontrol->currentIndex();
    for (int i = 0; i < pagecontrol->count(); ++i) {
        if (i == current || !pagecontrol->isTabVisible(i))
            continue;
        pagecontrol->setCurrentIndex(i);
        // Handles the waiting layout requests at once, so that the sizes measured next are those
        // of this page and not of the one before.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Width and height are taken separately: 40 by 0 and 10 by 25 together give 40 by 25.
        most = most.expandedTo(korv::viewsdeficit(this));
    }
    // The user's page comes back to the front, and its layout is brought up to date before
    // returning.
    pagecontrol->setCurrentIndex(current);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return most;
}

void Tdeploybase_f::clearresults()
{
    labstat4->clear();
}

// Stores the condition as well as applying it, so enableactions can restore the right state when
// the user moves to another server and back. The control itself is enabled only when both
// conditions hold.
void Tdeploybase_f::setready(QWidget *control, bool ready)
{
    control->setProperty(kReady, ready);
    control->setEnabled(ready && actionsallowed());
}

// Returns the text ready for a command, or nothing after showing the reason. An empty field gets
// the caller's message, a value that cannot be quoted gets the one from ispvalue.
std::optional<QString> Tdeploybase_f::quotedfield(const QString &text, const QString &emptymessage,
                                                  QStringView field)
{
    if (text.isEmpty()) {
        sayerror(emptymessage);
        return std::nullopt;
    }
    const korv::Quoted q = korv::ispvalue(field, text);
    if (!q) {
        sayerror(q.error);
        return std::nullopt;
    }
    return q.text;
}

void Tdeploybase_f::sayerror(const QString &text)
{
    msgbox(text, QStringLiteral("Error"), MB_OK);
}

// Commands go to the window's own target and not to the name in the drop-down. The handlers
// therefore ask actionsallowed first, which requires the drop-down to name the loaded server.
bool Tdeploybase_f::command(const QString &cmd, const QString &message)
{
    return performcmd(cmd, message, mytcol(), mytserv());
}

// Selects the nodes of the package's platform and lists those that the caller's test keeps. The
// test sees the eleven columns as selected, before they are rearranged into the nine shown.
void Tdeploybase_f::fillnodes(const QString &platform,
                              const std::function<bool(const QStringList &row)> &keep)
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = nodegrid4->newrows();
    g.setColCount(9);
    const korv::Quoted like =
        korv::sqllike(u"Platform", korv::deployplatformprefix(platform), korv::Like::Prefix);
    // Without a usable pattern no select is sent, and the list shows the reason in place of rows.
    if (!like) {
        nodegrid4->show(like.error);
        return;
    }
    plat::StringGrid reply;
    const korv::RequestResult r = reportpage(scope, nodegrid4,
                                             mydocmd(u'S', QString::fromLatin1(kNodeSelect).arg(like.text),
                                                     {}, {}, {}, korv::Receiver::of(reply)));
    int n = 0;
    for (int i = 0; i < r.count; ++i) {
        QStringList row;
        for (int c = 0; c < 11; ++c)
            row.append(reply.cell(c, i));
        if (!keep(row))
            continue;
        // The grid grows with each node kept, because the number is not known until the test has
        // seen all rows.
        g.setRowCount(n + 1);
        // The client version as version, release and level (the older window adds the sublevel).
        QStringList version{row[4], row[8], row[9]};
        if (m_gen == korv::DeployGen::Imported)
            version.append(row[10]);
        // The leading "0" is an unticked box. The version, for example 8, 1 and 13 joined as
        // "8.1.13", moves in front of the operating system level, last access and locked columns.
        const QString cells[9] = {QStringLiteral("0"), row[0], row[1], row[2], row[3],
                                  version.join(u'.'),  row[5], row[6], row[7]};
        for (int c = 0; c < 9; ++c)
            g.setCell(c, n, cells[c]);
        ++n;
    }
    nodegrid4->show();
    enableactions();
}

// Returns the row whose nodes have to be listed, or -1 if there is nothing to do: the same row as
// last time, an empty list, or a row without a version. It records the row first, so repeated
// signals for one row cause a single reading.
int Tdeploybase_f::packagechosen(Theadgrid_f *hg)
{
    const int row = hg->rowcount() > 0 ? hg->sel1 : -1;
    if (row == m_nodesfor)
        return -1;
    m_nodesfor = row;
    if (row < 0 || hg->cellat(0, row).isEmpty())
        return -1;
    // Proposes the directory for the package's platform each time another package is chosen; with
    // no proposal the user's choice stays.
    const QString dir = korv::deploybasedir(hg->cellat(1, row));
    if (!dir.isEmpty())
        basedir->setCurrentText(dir);
    return row;
}

// A stale row is one kept from an earlier reading. It can still be looked at, but no schedule is
// made from it, and the result line says why.
bool Tdeploybase_f::packageread(const Theadgrid_f *hg, int row) const
{
    if (!hg->stalerow(row))
        return true;
    labstat4->setText(QStringLiteral("No schedule was created: the package list could not be read again, "
                                     "the package chosen is from an earlier reading"));
    return false;
}

void Tdeploybase_f::firstpackage(Theadgrid_f *hg)
{
    // The value -2 differs from any row and from the -1 of an empty list, so the next
    // packagechosen call is sure to go on.
    m_nodesfor = -2;
    if (hg->rowcount() > 0)
        hg->selectrow(0);
}

// Everything that can stop the whole run is checked before the first command: the server, the
// package, stale ticked nodes and the schedules of other nodes. After that each ticked node is
// handled alone, and a failure there is noted while the rest go on.
void Tdeploybase_f::schedcreatebut4Click()
{
    if (!actionsallowed())
        return;
    QString platform, target;
    korv::DeployValues v;
    if (!selectedpackage(platform, target, v))
        return;
    Theadgrid_f *hg = nodegrid4->hg;
    // A node kept from an earlier reading may have moved to another domain or platform since.
    for (int r = 0; r < hg->rowcount(); ++r)
        if (hg->cellchecked(0, r) && hg->stalerow(r)) {
            labstat4->setText(
                QStringLiteral("No schedule was created: the node list could not be read again, "
                               "the nodes ticked are from an earlier reading"));
            return;
        }
    labstat4->setText(QStringLiteral("Issuing commands..."));
    // Timing, folder and restart are worked out once, so all schedules of the run share them.
    // Domain and schedule name are filled in for each node inside the loop.
    const QString timing = korv::deploytiming(startwindow->value(), begind->date(), begint->time());
    v.unixfolder = korv::deployunixfolder(basedir->currentText());
    v.restart = korv::deployrestart(autorestart4->isChecked());

    // The deploy schedules that other nodes hold: a name of this run never takes one of theirs.
    plat::StringGrid owned;
    const korv::Quoted dpl = korv::sqllike(u"Schedule", u"DPL_", korv::Like::Prefix);
    const korv::RequestResult o = mydocmd(
        u'S',
        QStringLiteral(
            "select domain_name,schedule_name,node_name from associations where schedule_name like ") +
            dpl.text,
        {}, {}, {}, korv::Receiver::of(owned));
    // Without them a name could be one another node holds, whose schedule would be replaced.
    if (!o.complete()) {
        labstat4->setText(QStringLiteral("No schedule was created: the deploy schedules of the other nodes "
                                         "could not be read (") +
                          korv::failurewhy(o.failed, o.cancelled) + u')');
        return;
    }
    // The three parts are joined with blanks and split at them again below.
    QSet<QString> ownedbyothers; // "domain schedule node"
    for (int r = 0; r < o.count; ++r)
        ownedbyothers.insert(owned.cell(0, r) + u' ' + owned.cell(1, r) + u' ' + owned.cell(2, r));
    // The associations were read before the run, so names handed out since then are remembered
    // here. The domain is part of the key because two domains can each have a schedule of the same
    // name.
    QSet<QString> usedinrun; // "domain schedule"

    korv::BusyCursor busy;
    bool allgood = true;
    for (int r = 0; r < hg->rowcount(); ++r) {
        if (!hg->cellchecked(0, r))
            continue;
        const QString node = hg->cellat(1, r);
        const QString domain = hg->cellat(2, r);
        v.domain = domain;
        // The function passed in answers whether a proposed name is taken. A name held by another
        // node in this domain is taken; one held by this same node is not, so the node's earlier
        // deploy schedule can be replaced.
        v.schedule = korv::deployschedname(node, [&](const QString &name) {
            if (usedinrun.contains(domain + u' ' + name))
                return true;
            for (const QString &key : ownedbyothers) {
                const QStringList k = key.split(u' ');
                if (k.value(0) == domain && k.value(1) == name && k.value(2) != node)
                    return true;
            }
            return false;
        });
        // Recorded before the checks that follow, so the name stays reserved even if this node is
        // skipped.
        usedinrun.insert(domain + u' ' + v.schedule);
        const korv::Quoted qnode = korv::ispname(u"Node", node);
        const korv::Quoted cmd = korv::deployschedulecommand(m_gen, platform, v, timing);
        if (!qnode || !cmd) {
            // Nothing is sent for this node; the others go on.
            sayerror(qnode ? cmd.error : qnode.error);
            allgood = false;
            continue;
        }
        // The command checked domain and schedule as names already.
        const QString where = domain.trimmed() + u' ' + v.schedule;
        // The select needs domain and schedule as SQL strings, while the commands use the plain
        // names joined in the line above.
        const korv::Quoted sdomain = korv::sqlstring(u"Domain", domain);
        const korv::Quoted sname = korv::sqlstring(u"Schedule", v.schedule);
        plat::StringGrid existing;
        const korv::RequestResult e = mydocmd(
            u'S',
            QStringLiteral(
                "select schedule_name from client_schedules where schedule_name=%1 and domain_name=%2")
                .arg(sname.text, sdomain.text),
            {}, {}, {}, korv::Receiver::of(existing));
        // Whether the schedule exists decides its replacement: not read, nothing is sent for it.
        if (!e.complete()) {
            sayerror(QStringLiteral("The schedule %1 could not be read: ").arg(where) +
                     korv::failurewhy(e.failed, e.cancelled));
            allgood = false;
            continue;
        }
        // The old schedule has to go first, because the definition below uses the same name in the
        // same domain.
        if (e.rc == 0 && e.count > 0)
            command(QStringLiteral("delete schedule ") + where, QStringLiteral("x"));
        if (m_gen == korv::DeployGen::Manager) {
            tracelog(QStringLiteral("Creating schedule:"));
            tracelog(cmd.text);
        }
        // The schedule must exist before a node can be associated with it; the target level comes
        // last.
        bool good = performfcmd(cmd.text, QString(), mytcol(), mytserv());
        // The command stands before the && so that it is sent even if the definition failed; the
        // earlier failure still makes the result false.
        good = command(QStringLiteral("define assoc ") + where + u' ' + qnode.text) && good;
        const korv::Quoted level = korv::ispword(u"Target level", target);
        // A target level that is not a valid word stops this one command and counts as a failure.
        // Otherwise it is sent whatever happened before, for the same reason as above.
        good = level &&
               command(QStringLiteral("update node ") + qnode.text + QStringLiteral(" targetlevel=") +
                       level.text) &&
               good;
        // One failed node is enough to keep this false to the end, whatever later nodes give.
        allgood = allgood && good;
    }
    labstat4->setText(allgood ? QStringLiteral("All commands ran OK")
                              : QStringLiteral("Errors were encountered, check the TSM log"));
    // Brings the new schedules into the status list and moves the start date and time to the
    // present.
    updatestatus();
}

// Sets the proposed start to the current time and lists the events of the deploy schedules. It
// runs after a load, after a schedule run and from the list's Refresh entry.
void Tdeploybase_f::updatestatus()
{
    // One reading of the clock, so that a refresh at midnight never pairs today's time with
    // yesterday's date.
    const QDateTime now = korv::clock().now();
    begind->setDate(now.date());
    begint->setTime(now.time());
    // A list of its own: the events that could not be read say so on its status line.
    korv::BuildScope scope(*this);
    plat::StringGrid &g = statusgrid5->newrows();
    g.setColCount(5);
    plat::StringGrid reply;
    const korv::RequestResult r =
        reportpage(scope, statusgrid5,
                   mydocmd(u'C', QStringLiteral("q ev * DPL_* f=d"), {}, {}, {}, korv::Receiver::of(reply)));
    int n = 0;
    for (int i = 0; i < r.count; ++i) {
        // Rows without a schedule name are left out, which is why n counts the rows written apart
        // from i.
        if (reply.cell(1, i).isEmpty())
            continue;
        g.setRowCount(n + 1);
        // Position in this table is the column shown, value is the column of the reply: completed,
        // shown as column 2, comes from reply column 5.
        const int from[5] = {1, 3, 5, 6, 7};
        for (int c = 0; c < 5; ++c)
            g.setCell(c, n, reply.cell(from[c], i));
        ++n;
    }
    statusgrid5->show();
}
