/*
 * Runs the window that reaches into a client node: a grid of nodes on top, the contact to use
 * below it, and tabs for the agent, a Windows share, a Unix fetch and plain network tools.
 * Choosing a node fills the contact and suggests a path, and the actions then work on what stands
 * in those fields, which the user may have overwritten. Agent requests pass through one guarded
 * call, so that a single exchange runs at a time and its controls are disabled meanwhile. Fetched
 * text is shown in a modal editor, and the ping runs as a child process that outlives neither a
 * second click nor the window.
 */
#include "clients/filefetch.h"

#include "clients/agentwait.h"
#include "clients/allnodes2.h"
#include "clients/remotefetch.h"
#include "core/editor2.h"
#include "core/flatbutton.h"
#include "core/itemchoice.h"
#include "core/topbar.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/busycursor.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korv {

QStringList filefetchcontacts(const QString &node, const QStringList &addresses)
{
    QStringList out{node};
    for (const QString &a : addresses)
        if (!a.isEmpty())
            out << a;
    return out;
}

// The file space name is used as a share, so \\n1\c$ becomes \\n1\c$ followed by the client
// folder. There is no closing backslash; the Windows fetch adds one before the file name.
QString filefetchwinpath(const QString &cfilespace)
{
    return cfilespace + QStringLiteral("\\progra~1\\deduzu\\tsm\\baclient");
}

// The comparison ignores case, and whatever does not contain AIX, an empty platform included, gets
// the /opt path.
QString filefetchunixpath(const QString &platform)
{
    return platform.toUpper().contains(u"AIX") ? QStringLiteral("/usr/deduzu/tsm/client/ba/bin")
                                               : QStringLiteral("/opt/deduzu/tsm/client/ba/bin");
}

// Splits a typed contact into host and port, with 22 wherever no usable port is given.
// "[fe80::1]:2222" gives fe80::1 and 2222, "n1:2200" gives n1 and 2200, and "n1:70000" gives n1
// and 22, because portof accepts only 1 to 65535.
FetchHost filefetchsftphost(const QString &contact)
{
    const QString c = contact.trimmed();
    auto portof = [](const QString &t) {
        bool ok = false;
        const int p = t.toInt(&ok);
        return ok && p > 0 && p < 65536 ? p : 22;
    };
    if (c.startsWith(QLatin1Char('['))) {
        const int close = c.indexOf(QLatin1Char(']'));
        if (close > 0) {
            const QString rest = c.mid(close + 1);
            return {c.mid(1, close - 1), rest.startsWith(QLatin1Char(':')) ? portof(rest.mid(1)) : 22};
        }
    }
    // More than one colon without brackets can only be a bare IPv6 address. It is taken whole,
    // since cutting fe80::1 at its first colon would leave the host fe80.
    if (c.count(QLatin1Char(':')) > 1)
        return {c, 22};
    const int colon = c.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {c, 22};
    return {c.left(colon), portof(c.mid(colon + 1))};
}

// Returns the trimmed contact if it is a plain host name or an IP address, otherwise an empty
// string. The name must begin with a letter or digit, so a text such as "-t" cannot reach a tool's
// command line as an option. IPv6 addresses fail the pattern because of their colons and are
// accepted by QHostAddress; "n1:2200" fits neither and gives an empty result.
QString filefetchhost(const QString &contact)
{
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.-]*$"));
    const QString h = contact.trimmed();
    if (kName.match(h).hasMatch())
        return h;
    const QHostAddress a(h);
    return a.isNull() ? QString() : h;
}

namespace {

template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

QPushButton *nodewinbutton(const char *name, const char *caption)
{
    return named(new QPushButton(QLatin1String(caption)), name);
}

// The widgets are created without a parent and get one through the layouts of the group box. The
// box itself belongs to nobody until the window using the panel puts it into its own layout.
NodeContactPanel::NodeContactPanel()
{
    box = new QGroupBox(QStringLiteral("Contact information :"));
    layout = new QVBoxLayout(box);
    layout->addWidget(new QLabel(QStringLiteral("Select an entry from the list or write yourself :")));
    nameed = named(new QLineEdit, "nameed");
    iplist = named(new QListWidget, "iplist");
    ipv4 = named(new QRadioButton(QStringLiteral("IPv4")), "ipv4");
    ipv6 = named(new QRadioButton(QStringLiteral("IPv6")), "ipv6");
    ipv4->setChecked(true);
    auto *radios = new QHBoxLayout;
    radios->addWidget(ipv4);
    radios->addWidget(ipv6);
    radios->addStretch();
    layout->addWidget(nameed);
    layout->addWidget(iplist);
    layout->addLayout(radios);
    // The handler captures the line edit's pointer rather than the panel, so it does not depend on
    // the address of this object.
    QLineEdit *ed = nameed;
    korv::onchoice(iplist, [ed](const QModelIndex &at) { ed->setText(at.data().toString()); });
}

// Overwrites whatever was typed for the former node, then selects the node name, which is the
// first list entry.
void NodeContactPanel::fill(const QString &node, const QStringList &addresses)
{
    nameed->setText(node);
    iplist->clear();
    iplist->addItems(filefetchcontacts(node, addresses));
    if (iplist->count() > 0)
        iplist->setCurrentRow(0);
}

// Sends one request to the agent at the typed contact and returns its result. While another
// exchange is running it sends nothing and only returns an error text, without a box. An error of
// the exchange itself is shown here, so callers must not report r.error a second time.
agent::Result nodeagentcall(const NodeContactPanel &panel, int port, int connectms, bool &busy,
                            const std::function<void()> &changed, int command, const QByteArray &payload,
                            int limitSeconds, Twaitframe_f *frame)
{
    agent::Result r;
    if (busy) {
        r.error = QStringLiteral("another exchange is running");
        return r;
    }
    // Set before the callback, which reads this flag to decide whether to disable the controls.
    busy = true;
    changed();
    agent::Target t;
    t.host = panel.nameed->text().trimmed();
    t.port = port;
    t.ipv6 = panel.ipv6->isChecked();
    t.connectTimeoutMs = connectms;
    r = agentongui(t, agent::requestBytesRaw(command, payload), limitSeconds, frame);
    // Cleared before the error box appears, so the controls are back and the close query no longer
    // refuses while the message is being read.
    busy = false;
    changed();
    if (!r.error.isEmpty())
        plat::showMessage(QStringLiteral("Error"), agenterrortext(r));
    return r;
}

} // namespace korv

namespace {

QPushButton *button(const char *name, const char *caption)
{
    return korv::nodewinbutton(name, caption);
}

// Repeats the helper above because that one sits in an unnamed namespace inside korv and is not
// found by its plain name out here.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

void fetcherror(const QString &text)
{
    plat::showMessage(QStringLiteral("Error"), text);
}

} // namespace

Tfilefetch_f::Tfilefetch_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("filefetch_f"));
    setWindowTitle(QStringLiteral("Access to nodes"));
    capsave = windowTitle();
    setMinimumHeight(620);
    // The column order is relied on elsewhere: the node name is read from column 1, the platform
    // from 2 and the addresses from 3 to 5. A column inserted before these shifts the indexes used
    // in buildcontent and hgclick.
    list = new korv::ListBlock(
        this, {{QStringLiteral("Server"), 120},
               {QStringLiteral("Nodename"), 120, -1, QStringLiteral("node_name")},
               {QStringLiteral("Platform"), 80, -1, QStringLiteral("platform_name")},
               {QStringLiteral("TCP/IP adr. 1"), 120, -1, QStringLiteral("tcp_address"), 520},
               {QStringLiteral("TCP/IP adr. 2"), 120, -1, QStringLiteral("client_hla"), 520},
               {QStringLiteral("TCP/IP adr. 3"), 120, -1, QStringLiteral("tcp_name"), 520}});

    // Contact panel.
    nameed = contact.nameed;
    // These members point at the panel's own widgets, so the window and the agent call, which
    // reads the panel, see the same fields.
    iplist = contact.iplist;
    ipv4 = contact.ipv4;
    ipv6 = contact.ipv6;
    testbut = button("testbut", "Test connection");
    testresult = named(new QLabel, "testresult");
    contact.layout->addWidget(testbut);
    contact.layout->addWidget(testresult);

    pagecontrol = named(new QTabWidget, "pagecontrol");
    // Windows node with agent.
    auto *agentpage = new QWidget;
    auto *av = new QVBoxLayout(agentpage);
    cmd1but = button("cmd1but", "1.Connect to agent");
    av->addWidget(cmd1but);
    av->addWidget(new QLabel(QStringLiteral("2. Select Scheduler to work with")));
    auto *ah = new QHBoxLayout;
    schedlist = named(new QListWidget, "schedlist");
    schedstat = named(new QPlainTextEdit, "schedstat");
    schedstat->setReadOnly(true);
    ah->addWidget(schedlist);
    ah->addWidget(schedstat);
    av->addLayout(ah);
    av->addWidget(new QLabel(QStringLiteral("3. Select action")));
    auto *acts = new QHBoxLayout;
    startsched = button("startsched", "Start scheduler");
    stopsched = button("stopsched", "Stop scheduler");
    showsched = button("showsched", "Show schedule log");
    showerror = button("showerror", "Show error log");
    editopt = button("editopt", "Edit options file");
    for (QPushButton *b : {startsched, stopsched, showsched, showerror, editopt})
        acts->addWidget(b);
    av->addLayout(acts);
    pagecontrol->addTab(agentpage, QStringLiteral("Windows node with agent"));

    // Windows node without agent.
    auto *winpage = new QWidget;
    auto *wf = new QFormLayout(winpage);
    winaccess = named(new QLineEdit, "winaccess");
    winfile = named(new QComboBox, "winfile");
    winfile->addItems(
        {QStringLiteral("dsmsched.log"), QStringLiteral("dsmerror.log"), QStringLiteral("dsm.opt")});
    wintrybut = button("wintrybut", "Try to get it");
    wf->addRow(QStringLiteral("Suggested path :"), winaccess);
    wf->addRow(QStringLiteral("Filename :"), winfile);
    wf->addRow(wintrybut);
    wf->addRow(
        new QLabel(QStringLiteral("Note : This is a read/write function using normal Windows sharing")));
    pagecontrol->addTab(winpage, QStringLiteral("Windows node without agent"));

    // Unix node.
    auto *unixpage = new QWidget;
    auto *uf = new QFormLayout(unixpage);
    unixuser = named(new QLineEdit, "unixuser");
    unixpw = named(new QLineEdit, "unixpw");
    unixpw->setEchoMode(QLineEdit::Password);
    unixpath = named(new QLineEdit, "unixpath");
    unixfile = named(new QComboBox, "unixfile");
    unixfile->addItems({QStringLiteral("dsmsched.log"), QStringLiteral("dsmerror.log"),
                        QStringLiteral("dsm.sys"), QStringLiteral("dsm.opt")});
    useftp = named(new QRadioButton(QStringLiteral("Use FTP")), "useftp");
    usesftp = named(new QRadioButton(QStringLiteral("Use SSH/SFTP")), "usesftp");
    // Radio buttons exclude each other among siblings of one parent. This pair ends up on the Unix
    // page and the IPv4/IPv6 pair in the contact box, so neither choice clears the other.
    useftp->setChecked(true);
    unixtrybut = button("unixtrybut", "Try to get it");
    uf->addRow(QStringLiteral("Userid :"), unixuser);
    uf->addRow(QStringLiteral("Password :"), unixpw);
    uf->addRow(QStringLiteral("Suggested path :"), unixpath);
    uf->addRow(QStringLiteral("Filename :"), unixfile);
    auto *how = new QHBoxLayout;
    how->addWidget(useftp);
    how->addWidget(usesftp);
    uf->addRow(how);
    uf->addRow(unixtrybut);
    uf->addRow(new QLabel(QStringLiteral("Note : This is a read ONLY function using FTP / SFTP")));
    pagecontrol->addTab(unixpage, QStringLiteral("Unix node"));
    // The help entries of the two file pages; both pages share those of the file name and of
    // "Try to get it".
    winaccess->setToolTip(QStringLiteral("#064002"));
    for (QWidget *w : std::initializer_list<QWidget *>{winfile, unixfile})
        w->setToolTip(QStringLiteral("#064003"));
    for (QWidget *w : std::initializer_list<QWidget *>{wintrybut, unixtrybut})
        w->setToolTip(QStringLiteral("#064004"));
    unixuser->setToolTip(QStringLiteral("#064005"));
    unixpw->setToolTip(QStringLiteral("#064006"));
    unixpath->setToolTip(QStringLiteral("#064008"));

    // General node access.
    auto *genpage = new QWidget;
    auto *gv = new QHBoxLayout(genpage);
    pingbut = button("pingbut", "Ping...");
    telnetbut = button("telnetbut", "Telnet...");
    rdpbut = button("rdpbut", "Remote desktop...");
    gv->addWidget(pingbut);
    gv->addWidget(telnetbut);
    gv->addWidget(rdpbut);
    gv->addStretch();
    pagecontrol->addTab(genpage, QStringLiteral("General node access"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(contact.box);
    bottom->addWidget(pagecontrol, 1);
    // Puts the contact box and the tabs directly below the grid, wherever the list block has
    // placed it.
    list->layout->insertLayout(list->layout->indexOf(list->hg) + 1, bottom);

    korv::onchoice(iplist, [this](const QModelIndex &at) { nameed->setText(at.data().toString()); });
    connect(testbut, &QPushButton::clicked, this, &Tfilefetch_f::testbutClick);
    connect(cmd1but, &QPushButton::clicked, this, &Tfilefetch_f::cmd1butClick);
    korv::onchoice(schedlist, [this](const QModelIndex &) { getschedstatus(); });
    connect(startsched, &QPushButton::clicked, this, &Tfilefetch_f::startschedClick);
    connect(stopsched, &QPushButton::clicked, this, &Tfilefetch_f::stopschedClick);
    connect(showsched, &QPushButton::clicked, this, &Tfilefetch_f::showschedClick);
    connect(showerror, &QPushButton::clicked, this, &Tfilefetch_f::showerrorClick);
    connect(editopt, &QPushButton::clicked, this, &Tfilefetch_f::editoptClick);
    connect(wintrybut, &QPushButton::clicked, this, &Tfilefetch_f::wintrybutClick);
    connect(unixtrybut, &QPushButton::clicked, this, &Tfilefetch_f::unixtrybutClick);
    connect(pingbut, &QPushButton::clicked, this, &Tfilefetch_f::pingbutClick);
    connect(telnetbut, &QPushButton::clicked, this, &Tfilefetch_f::telnetbutClick);
    connect(rdpbut, &QPushButton::clicked, this, &Tfilefetch_f::rdpbutClick);
    // Comes last, when the widgets exist and their signals are connected.
    Loaded();
}

void Tfilefetch_f::buildcontent()
{
    korv::BuildScope scope(*this);
    goagentrunning = false;
    // The node named by the opener (initselect), taken before the grid's first selection of
    // this build empties it.
    const QString wanted = initselect;
    list->select(scope, QStringLiteral(" from nodes"));
    list->show();
    winfile->setCurrentIndex(0);
    unixfile->setCurrentIndex(0);
    Theadgrid_f *hg = list->hg;
    if (!wanted.isEmpty()) {
        int pick = -1;
        // The loop does not stop at the first hit, so if several servers list a node of this name,
        // the last such row is selected. Without a hit the grid keeps its own selection.
        for (int r = 0; r < hg->rowcount(); ++r)
            if (hg->cellat(1, r) == wanted)
                pick = r;
        if (pick >= 0)
            hg->selectrow(pick);
    }
    // Fills the fields from the current row even when no row was picked above.
    hgclick(hg);
}

// Refreshes the contact fields and the suggested path from the grid's current row; the argument is
// not used. With no node selected the contact is emptied and the paths stay as they are. A Windows
// node needs a query for its C: share, while a Unix path follows from the platform name alone.
void Tfilefetch_f::hgclick(Theadgrid_f *)
{
    Theadgrid_f *hg = list->hg;
    initselect.clear();
    const QString node = hg->cell(1);
    const QString platform = hg->cell(2);
    contact.fill(node, {hg->cell(3), hg->cell(4), hg->cell(5)});
    if (node.isEmpty())
        return;
    if (platform.toUpper().contains(u"WIN")) {
        QString cfs;
        winaccess->setPlaceholderText(QString());
        const korv::Quoted lit = korv::sqlstring(u"Node", node);
        // A node name that cannot be written as an SQL literal is never put into the query; the
        // path is then built without a share.
        if (lit) {
            plat::StringGrid g;
            int rc = 0;
            testcmd(u'S',
                    QStringLiteral("select filespace_name from filespaces where node_name=") + lit.text +
                        QStringLiteral(" and filespace_name like '%c$'"),
                    {}, {}, {}, mytserv(), korv::Receiver::of(g), mytcol(), rc, this, 0);
            // A read that failed suggests nothing: the path of a node without a C: file space
            // would pass for the answer. The field says why it is empty.
            if (!korv::answered(rc)) {
                winaccess->clear();
                winaccess->setPlaceholderText(
                    QStringLiteral("The C: file space of %1 could not be read: %2")
                        .arg(node, korv::failurereason(rc, korv::collectorname(mytcol()))));
                return;
            }
            // An answered read can still bring no rows, so both are checked before cell 0,0 is
            // touched. If several file spaces end in c$, the first one returned is used.
            if (rc == 0 && g.rowCount() > 0)
                cfs = g.cell(0, 0);
        }
        winaccess->setText(korv::filefetchwinpath(cfs));
    } else {
        unixpath->setText(korv::filefetchunixpath(platform));
    }
}

// Refuses to close during an agent exchange, because nodeagentcall still holds references to this
// window's panel and busy flag and writes to them when the exchange returns.
bool Tfilefetch_f::localclosequery()
{
    if (goagentrunning) {
        plat::showMessage(QStringLiteral("Info"), QStringLiteral("We must wait for the connection to close"));
        return false;
    }
    // A ping is no reason to stay: it ends with the window, and its output with it.
    stopping();
    return true;
}

// Called by nodeagentcall at the start and end of an exchange. The scheduler list is included
// because choosing an entry there also asks the agent. A new control that calls goagent belongs in
// this list.
void Tfilefetch_f::agentbuttons()
{
    for (QPushButton *b : {testbut, cmd1but, startsched, stopsched, showsched, showerror, editopt})
        b->setEnabled(!goagentrunning);
    schedlist->setEnabled(!goagentrunning);
}

// Passes goagentrunning by reference as the busy flag, so the guard, the button states and the
// close query share one state. The connection attempt is limited to 10000 ms, that is 10 seconds.
agent::Result Tfilefetch_f::goagent(int command, const QByteArray &payload)
{
    return korv::nodeagentcall(
        contact, agentport, 10000, goagentrunning, [this] { agentbuttons(); }, command, payload);
}

QString Tfilefetch_f::selectedsched() const
{
    const QListWidgetItem *it = schedlist->currentItem();
    return it ? it->text() : QString();
}

void Tfilefetch_f::testbutClick()
{
    const agent::Result r = goagent(agent::kVersion);
    testresult->setText(r.text.isEmpty() ? QStringLiteral("No connection")
                                         : QStringLiteral("Connected to agent version ") + r.text);
}

void Tfilefetch_f::cmd1butClick()
{
    const agent::Result r = goagent(agent::kListSchedulers);
    schedlist->clear();
    schedstat->clear();
    // \r\n stands first in the pattern so that it counts as one line end, and empty parts are
    // skipped: "A\r\nB\r\n" gives the two entries A and B.
    for (const QString &line :
         r.text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")), Qt::SkipEmptyParts))
        schedlist->addItem(line);
    if (schedlist->count() > 0) {
        schedlist->setCurrentRow(0);
        getschedstatus();
    }
}

void Tfilefetch_f::getschedstatus()
{
    const QString s = selectedsched();
    if (s.isEmpty())
        return;
    // The agent is sent cp1252 bytes. A name that does not fit that code page is not asked for,
    // and the status text stays as it was.
    const auto bytes = plat::cp1252::tryEncode(s);
    if (!bytes)
        return;
    schedstat->setPlainText(goagent(agent::kSchedStatus, *bytes).text);
}

void Tfilefetch_f::startschedClick()
{
    const QString s = selectedsched();
    if (!s.isEmpty()) // the agent call tells a failure in a box; the status read next shows the state
        (void)goagent(agent::kStartSched, plat::cp1252::encode(s));
    getschedstatus();
}

void Tfilefetch_f::stopschedClick()
{
    const QString s = selectedsched();
    if (!s.isEmpty()) // the agent call tells a failure in a box; the status read next shows the state
        (void)goagent(agent::kStopSched, plat::cp1252::encode(s));
    getschedstatus();
}

// Shared by both log buttons; the command selects the log. The result is shown only if the
// exchange completed, and the editor's return value is ignored, as nothing is written back.
void Tfilefetch_f::showlog(int command, const QString &caption)
{
    const QString s = selectedsched();
    if (s.isEmpty())
        return;
    const agent::Result r = goagent(command, plat::cp1252::encode(s));
    if (!r.completed)
        return;
    Teditor2_f editor(this);
    editor.setWindowTitle(nameed->text() + QStringLiteral(" : ") + caption);
    editor.memo->setPlainText(r.text);
    editor.showmodal();
}

void Tfilefetch_f::showschedClick()
{
    showlog(agent::kSchedLog, QStringLiteral("Scheduler log"));
}

void Tfilefetch_f::showerrorClick()
{
    showlog(agent::kErrorLog, QStringLiteral("Error log"));
}

// Reads the option file through the agent, lets the user edit it and writes it back. The scheduler
// name is taken once at the start, so the write goes to the same scheduler as the read.
void Tfilefetch_f::editoptClick()
{
    const QString s = selectedsched();
    if (s.isEmpty())
        return;
    const agent::Result r = goagent(agent::kReadOptions, plat::cp1252::encode(s));
    // Only a completed read is edited: saving what a failed read left would wipe the file.
    if (!r.completed || r.status != 0) {
        // A failure with an error text has already been shown by nodeagentcall, so only a refusal
        // told by the status needs a box here.
        if (r.error.isEmpty())
            fetcherror(QStringLiteral("The option file could not be read (status %1)").arg(r.status));
        return;
    }
    Teditor2_f editor(this);
    editor.setWindowTitle(nameed->text() + QStringLiteral(" : Option file"));
    editor.memo->setPlainText(r.text);
    editor.savebut->setEnabled(true);
    if (!editor.showmodal())
        return;
    // The editor returns its text with plain \n line ends, which is why the payload below takes
    // the line end from the text as it was read.
    const QString text = editor.memo->toPlainText();
    if (text.trimmed().isEmpty() &&
        plat::ui().messageBox(
            QStringLiteral("Confirm"),
            QStringLiteral("The option file is empty. Do you want to save an empty option file?"),
            plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    // Written back with the line ends it was read with.
    const auto payload = agent::optionFilePayload(s, text, agent::lineEndOf(r.text));
    if (!payload) {
        fetcherror(QStringLiteral("The option file holds characters that cannot be sent to the node; "
                                  "nothing was saved"));
        return;
    }
    const agent::Result w = goagent(agent::kWriteOptions, *payload);
    // As with the read, an exchange error has had its box already. What remains is an incomplete
    // answer or a nonzero status, told with the agent's text if there is one and otherwise with
    // the number.
    if (w.error.isEmpty() && (!w.completed || w.status != 0))
        fetcherror(QStringLiteral("The option file was not saved: ") +
                   (w.text.isEmpty() ? QStringLiteral("status %1").arg(w.status) : w.text));
}

// Reads and, after the editor is saved, writes the file over Windows sharing. The same file object
// serves both, so path, account and port of the write are those of the read even if the fields
// have changed.
void Tfilefetch_f::wintrybutClick()
{
    korv::BusyCursor busy;
    const QString path = winaccess->text() + QStringLiteral("\\") + winfile->currentText();
    // The share's account is the one typed on the Unix tab.
    korv::ShareFile file = korv::sharefile(path, unixuser->text(), unixpw->text());
    file.port = smbport;
    QString text;
    if (!korv::shareread(file, text)) {
        fetcherror(QStringLiteral("There is no access to the file"));
        return;
    }
    Teditor2_f editor(this);
    editor.setWindowTitle(path);
    editor.memo->setPlainText(text);
    editor.savebut->setEnabled(true);
    if (!editor.showmodal())
        return;
    QString why;
    if (!korv::sharewrite(file, editor.memo->toPlainText(), &why))
        fetcherror(QStringLiteral("The file was not saved: ") + why);
}

// Collects the Unix tab and the contact into one request, fetches the file into the data folder
// and shows the local copy. An empty error string means success.
void Tfilefetch_f::unixtrybutClick()
{
    korv::BusyCursor busy;
    korv::RemoteFetch spec;
    spec.sftp = usesftp->isChecked();
    spec.contact = nameed->text().trimmed();
    spec.user = unixuser->text();
    spec.password = unixpw->text();
    spec.folder = unixpath->text();
    spec.file = unixfile->currentText();
    spec.ipv6 = ipv6->isChecked();
    spec.ftpport = ftpport;
    // One fixed local name serves every node and file name, so this copy is only good for the
    // editor opened below, not as a store of earlier fetches.
    spec.target = korv::datafolder() + QStringLiteral("ftp.txt");
    spec.knownhosts = korv::datafolder() + QStringLiteral("known_hosts");
    const QString error = korv::remotefetch(spec);
    if (!error.isEmpty()) {
        fetcherror(error);
        return;
    }
    QFile f(spec.target);
    Teditor2_f editor(this);
    editor.setWindowTitle(spec.target);
    // The bytes are decoded as cp1252. The save button is not enabled here and the editor's result
    // is dropped, since nothing goes back to the node.
    if (f.open(QIODevice::ReadOnly))
        editor.memo->setPlainText(plat::cp1252::decode(f.readAll()));
    editor.showmodal();
}

Tfilefetch_f::~Tfilefetch_f()
{
    stopping();
}

// The button is a toggle: with a ping running the click ends it, otherwise a new one starts. Error
// output is merged into the normal output so that both appear in one text. The caption is built
// now, so later typing in the contact field does not change it.
void Tfilefetch_f::pingbutClick()
{
    if (pingproc) {
        stopping();
        return;
    }
    const korv::RemoteCall c =
        korv::nodetoolcall(korv::nodetoolline(korv::NodeTool::Ping), korv::filefetchhost(nameed->text()));
    if (c.program.isEmpty()) {
        fetcherror(c.error);
        return;
    }
    auto *p = new QProcess(this);
    p->setProcessChannelMode(QProcess::MergedChannels);
    const QString caption = QStringLiteral("Ping ") + nameed->text().trimmed();
    connect(p, &QProcess::finished, this, [this, p, caption] { pingended(p, caption); });
    // A process that fails to start never emits finished, so the button has to be reset here.
    // Other errors, such as a crash, are followed by finished and left to pingended.
    connect(p, &QProcess::errorOccurred, this, [this, p, program = c.program](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart || p != pingproc)
            return;
        stopping();
        fetcherror(QStringLiteral("Could not start ") + program);
    });
    // Assigned before start, because a start failure may be signalled during that call and the
    // handler ignores a process that is not pingproc.
    pingproc = p;
    pingbut->setText(QStringLiteral("Stop ping"));
    p->start(c.program, c.arguments);
}

void Tfilefetch_f::pingended(QProcess *p, const QString &caption)
{
    if (p != pingproc)
        return;
    // The output is read before stopping, which gives the process up for deletion. The button is
    // reset before the modal window opens, so a closed output window leaves nothing to tidy.
    const QString output = QString::fromLocal8Bit(p->readAll());
    stopping();
    Teditor2_f out(this);
    out.setWindowTitle(caption);
    out.memo->setPlainText(output);
    out.showmodal();
}

// Gives up the current ping and puts the button back; with none running it does nothing, so it can
// be called again from the close query and the destructor. It serves a finished process as well as
// one to be killed.
void Tfilefetch_f::stopping()
{
    // The member is emptied first, so a late signal finds that its process is no longer the
    // current one.
    QProcess *p = std::exchange(pingproc, nullptr);
    if (!p)
        return;
    if (pingbut)
        pingbut->setText(QStringLiteral("Ping..."));
    // The process goes on its own once it has ended; the window may be gone by then.
    disconnect(p, nullptr, this, nullptr);
    // Without this the window's destruction would delete the QProcess as its child, possibly while
    // it is still running.
    p->setParent(nullptr);
    if (p->state() == QProcess::NotRunning) {
        p->deleteLater();
        return;
    }
    // Connected after the disconnect above and before the kill: pingended no longer hears the end,
    // so a stopped ping shows no output, and the object deletes itself once the process is gone.
    connect(p, &QProcess::finished, p, &QObject::deleteLater);
    p->kill();
}

// Starts a tool detached, so unlike the ping it lives on after the window closes and its output is
// not collected. An empty program means the call could not be built, and c.error then gives the
// reason; with no such text, the start itself failed.
void Tfilefetch_f::nodetool(korv::NodeTool tool)
{
    const korv::RemoteCall c =
        korv::nodetoolcall(korv::nodetoolline(tool), korv::filefetchhost(nameed->text()));
    if (c.program.isEmpty() || !QProcess::startDetached(c.program, c.arguments))
        fetcherror(c.error.isEmpty() ? QStringLiteral("Could not start ") + c.program : c.error);
}

void Tfilefetch_f::telnetbutClick()
{
    nodetool(korv::NodeTool::Telnet);
}

void Tfilefetch_f::rdpbutClick()
{
    nodetool(korv::NodeTool::RemoteDesktop);
}
