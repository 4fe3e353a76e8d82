/*
 * Shows the nodes of one or more servers in a tabbed list and runs the administrator's actions on
 * them. A build selects the node columns into localgrid1, mapnoderows reorders them into the
 * list's own rows, and a second request for the comment index fills the comment column before the
 * list is shown. Actions take the node from the selected row and send commands, open dialogs or
 * start programs; many then rebuild the list. The column order of nodeselectcolumns, mapnoderows
 * and nodecolumns must agree, as cells are found by number throughout. The functions in korv work
 * without the window class.
 */
#include "clients/allnodes2.h"

#include "core/editform.h"
#include "core/exteditor.h"
#include "core/request.h"
#include "core/winservices.h"
#include "display/gridview.h"
#include "display/listwin.h"
#include "display/rowactions.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "shell/vieweropts.h"
#include "wire/quoting.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace korv {

// The order is a contract with mapnoderows, which reads the reply by position. The reply has the
// server in column 0, so entry i of this table arrives in column i + 1: node_name is entry 8 and
// is read from column 9. The mapping also relies on each column keeping its place whatever the
// server's version. Adding or moving an entry means changing the offsets there.
QList<tselcoldesc> nodeselectcolumns()
{
    static const struct
    {
        const char *name;
        int vers;
    } kCols[] = {
        {"client_version", 0},
        {"client_release", 0},
        {"client_level", 0},
        {"client_sublevel", 0},
        {"application_version", 710},
        {"application_release", 710},
        {"application_level", 710},
        {"application_sublevel", 710},
        {"node_name", 0},
        {"domain_name", 0},
        {"compression", 0},
        {"lastacc_time", 0},
        {"option_set", 0},
        {"max_mp_allowed", 0},
        {"locked", 0},
        {"nodetype", 0},
        {"collocgroup_name", 0},
        {"tcp_address", 0},
        {"tcp_name", 0},
        {"contact", 0},
        {"email_address", 630},
        {"reg_admin", 630},
        {"reg_time", 630},
        {"pwset_time", 630},
        {"lastsess_recvd", 630},
        {"deduplication", 630},
        {"session_security", 812},
        {"repl_state", 630},
        {"decomm_state", 713},
        {"decomm_date", 713},
        {"platform_name", 0},
        {"client_os_name", 630},
        {"client_os_level", 0},
        {"hypervisor", 630},
        {"client_products", 630},
        {"pvendor", 630},
        {"pbrand", 630},
        {"pmodel", 630},
        {"ptype", 630},
        {"pcount", 630},
    };
    QList<tselcoldesc> out;
    for (const auto &c : kCols)
        out.append(tselcoldesc{QLatin1String(c.name), c.vers});
    return out;
}

// Turns the select's column order into the list's. The levels come first in the reply but stand at
// 29 and 30 in the list, which gives the two offsets: list column 12 (TCP name) is reply column
// 19, and list column 31 (vendor) is reply column 36. Column 3 stays empty here, because
// markcomments fills it from another request.
void mapnoderows(const plat::StringGrid &reply, plat::StringGrid &out)
{
    constexpr int kCols = 36;
    // tag() counts the rows that were filled, which can be fewer than the grid holds; taking the
    // smaller number also keeps the reads below inside the reply.
    const int rows = std::min(reply.tag(), reply.rowCount());
    out.reset();
    out.setColCount(kCols);
    out.setRowCount(rows);
    out.setTag(rows);
    auto joined = [&reply](int first, int r) {
        QStringList parts;
        for (int c = first; c < first + 4; ++c)
            parts << reply.cell(c, r);
        return parts.join(u'.');
    };
    for (int r = 0; r < rows; ++r) {
        out.setCell(0, r, reply.cell(0, r));
        out.setCell(1, r, reply.cell(9, r));
        out.setCell(2, r, reply.cell(10, r));
        for (int c = 4; c <= 28; ++c)
            out.setCell(c, r, reply.cell(c + 7, r));
        out.setCell(29, r, joined(1, r));
        out.setCell(30, r, joined(5, r));
        for (int c = 31; c <= 35; ++c)
            out.setCell(c, r, reply.cell(c + 5, r));
        // The object on the server cell travels with the row: in cross mode removeClick reads it
        // as the row's collector number. Without it, commands for the row could not be traced back
        // to their collector.
        out.setObject(0, r, reply.object(0, r));
    }
}

// Fills list column 3 from the comment index, whose columns 0 and 1 are server and node. It must
// run after mapnoderows, as it compares with the server and node already placed in columns 0 and
// 1. Both parts have to match, since the same node name can exist on several servers.
void markcomments(plat::StringGrid &rows, const plat::StringGrid &index)
{
    // Rows whose select failed have no columns to mark.
    if (rows.colCount() <= 3)
        return;
    // Keys go into a set, so each row costs one lookup instead of a walk through the index. The
    // zero character between the parts keeps pairs apart that would otherwise join to the same
    // text, such as "A" with "BC" and "AB" with "C".
    QSet<QString> marked;
    const int n = std::min(index.tag(), index.rowCount());
    for (int r = 0; r < n; ++r)
        marked.insert(index.cell(0, r) + QChar(0) + index.cell(1, r));
    // A row without a node (the empty row of a server that has none) has no comment to show.
    for (int r = 0; r < rows.rowCount(); ++r)
        rows.setCell(3, r,
                     rows.cell(1, r).isEmpty() ? QString()
                     : marked.contains(rows.cell(0, r) + QChar(0) + rows.cell(1, r))
                         ? QStringLiteral("Show/Edit")
                         : QStringLiteral("New"));
}

// Builds the script for removing a node with its data, one command per line. The order matters:
// replication is ended first, then each file space is deleted, and the node goes last because it
// must be empty by then. With wait=yes a deletion finishes before the next line starts. Node N1 in
// mode ENABLED with file spaces 1 and 2 gives four lines. The name is inserted as it stands, so
// the caller must pass it already quoted.
QString removenodejob(const QString &node, bool replication, const QString &replmode,
                      const QStringList &fsids)
{
    QStringList lines;
    // Any mode other than NONE counts as replicating, an empty one included; case and surrounding
    // blanks are ignored.
    if (replication && replmode.trimmed().compare(u"NONE", Qt::CaseInsensitive) != 0)
        lines << QStringLiteral("rem replnode ") + node;
    for (const QString &id : fsids)
        lines << QStringLiteral("del fi %1 %2 wait=yes namet=fsid").arg(node, id);
    lines << QStringLiteral("rem node ") + node;
    return lines.join(u'\n');
}

// Chooses what the browser opens. A web address stored for the node takes precedence, and if it is
// unusable the result is an error, not a fall back to the TCP/IP address, so the user learns of
// the bad entry. Exactly one of the two fields of the result is filled.
WebTarget nodeweburl(const QString &url, const QString &tcpaddress)
{
    const QString given = url.trimmed();
    if (!given.isEmpty()) {
        // Strict mode rejects malformed text that the tolerant parser would repair. The scheme
        // test matters because the result goes to the desktop's URL handler, which would also
        // start programs registered for other schemes.
        const QUrl u(given, QUrl::StrictMode);
        if (u.isValid() && (u.scheme() == u"http" || u.scheme() == u"https") && !u.host().isEmpty())
            return {u.toString(), {}};
        return {{}, QStringLiteral("The web address of the node is not an http or https address: ") + given};
    }
    static const QRegularExpression kHost(QStringLiteral("^[A-Za-z0-9.:-]+$"));
    const QString address = tcpaddress.trimmed();
    if (address.isEmpty())
        return {{}, QStringLiteral("The node has no TCP/IP address")};
    if (!kHost.match(address).hasMatch())
        return {{}, QStringLiteral("The TCP/IP address of the node is not valid: ") + address};
    return {QStringLiteral("http://%1:1581").arg(address), {}};
}

// Picks the tool by the platform, WINNT in any case meaning remote desktop and everything else
// telnet. The first character of the name must be a letter or digit, so a name beginning with a
// hyphen cannot reach the tool as an option.
RemoteCall noderemotecall(const QString &platform, const QString &tcpname)
{
    static const QRegularExpression kHost(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9.-]*$"));
    const QString host = tcpname.trimmed();
    if (!kHost.match(host).hasMatch())
        return {{}, {}, QStringLiteral("The node has no valid TCP name")};
    return nodetoolcall(
        nodetoolline(platform.toUpper() == u"WINNT" ? NodeTool::RemoteDesktop : NodeTool::Telnet), host);
}

// Builds the program call from a command line set by the user. An error leaves the program empty,
// which is what remoteClick tests. The host goes in after the line has been split, so it stays
// within one argument whatever it contains. The line "tool -h <host> -v" with host N1 gives the
// arguments -h, N1 and -v, while "tool -v" gives -v and N1.
RemoteCall nodetoolcall(const QString &line, const QString &host)
{
    static const QString kPlaceholder = QStringLiteral("<host>");
    const EditorCommand c = editorcommand(line);
    if (c.program.isEmpty())
        return {{}, {}, QStringLiteral("No command is set in the viewer options")};
    if (host.isEmpty())
        return {{}, {}, QStringLiteral("Not a valid host name or address")};
    RemoteCall call{c.program, c.args, {}};
    // Every argument with the placeholder is filled in; the host is appended at the end only if
    // none had it. The program name itself is not searched.
    bool placed = false;
    for (QString &arg : call.arguments)
        if (arg.contains(kPlaceholder)) {
            arg.replace(kPlaceholder, host);
            placed = true;
        }
    if (!placed)
        call.arguments << host;
    return call;
}

} // namespace korv

namespace {

// List column of the node name. Row commands take their argument from it, so it has to match
// nodecolumns and mapnoderows.
constexpr int kNodeCol = 1;

// Describes the 36 list columns in the order mapnoderows writes them. Other methods use fixed
// numbers too: 3 is the comment, 12 the TCP name and 24 the platform. A column inserted in the
// middle shifts these and the tab limits at the end of this function. Columns 0 and 1 keep their
// default place and are therefore not touched by the loop.
std::vector<korv::ListColumn> nodecolumns()
{
    using C = korv::ListColumn;
    const QString none;
    std::vector<C> cols = {C(QStringLiteral("Server"), 80),
                           C(QStringLiteral("Nodename"), 120, -1201),
                           C(QStringLiteral("Domain"), 100, -1101),
                           C(QStringLiteral("Comment"), 60, -15),
                           C(QStringLiteral("Comp."), 60, -101),
                           C(QStringLiteral("Last access"), 120, -8),
                           C(QStringLiteral("Option set"), 80, -1101),
                           C(QStringLiteral("Max. MP"), 60, -201, none, 0, false),
                           C(QStringLiteral("Locked"), 50),
                           C(QStringLiteral("Type"), 50),
                           C(QStringLiteral("Col. group"), 80),
                           C(QStringLiteral("IP address"), 80),
                           C(QStringLiteral("TCP name"), 80),
                           C(QStringLiteral("Contact"), 80, -201),
                           C(QStringLiteral("E-mail"), 120, -201),
                           C(QStringLiteral("Reg. by."), 80),
                           C(QStringLiteral("Reg. time"), 120, -8),
                           C(QStringLiteral("Password set (days since)"), 120, -25),
                           C(QStringLiteral("Last received"), 80, -2, none, 0, false),
                           C(QStringLiteral("Deduplication"), 80, -101),
                           C(QStringLiteral("Sess. Sec."), 80, -101),
                           C(QStringLiteral("Repl.State"), 80),
                           C(QStringLiteral("Decomm."), 50),
                           C(QStringLiteral("Decomm. date (days since)"), 140, -25),
                           C(QStringLiteral("Platform"), 80),
                           C(QStringLiteral("OS"), 140),
                           C(QStringLiteral("OS level"), 60),
                           C(QStringLiteral("Hypervisor"), 120),
                           C(QStringLiteral("Products"), 80),
                           C(QStringLiteral("Client level"), 70),
                           C(QStringLiteral("App. level"), 80),
                           C(QStringLiteral("P. Vendor"), 60),
                           C(QStringLiteral("P. Brand"), 60),
                           C(QStringLiteral("P. Model"), 60),
                           C(QStringLiteral("P. Type"), 60),
                           C(QStringLiteral("P. Count"), 60)};
    // Server and node on every tab; Basic from Domain to TCP name, Additional from Contact to the
    // decommission date, Environment from Platform on.
    for (size_t i = 2; i < cols.size(); ++i)
        cols[i].place = i < 13 ? 1 : i < 24 ? 2 : 3;
    return cols;
}

// The three tab titles stand in the order of the place numbers 1 to 3 that nodecolumns gives its
// columns. The history kinds are pairs of a name prefix and the title shown for it.
korv::TabbedFrame nodetabs()
{
    korv::TabbedFrame t(
        {QStringLiteral("Basic"), QStringLiteral("Additional"), QStringLiteral("Environment")}, {});
    const char *const kinds[][2] = {{"n_", "Logical occupancy (GB)"},
                                    {"np_", "Physical occupancy (GB)"},
                                    {"nr_", "Reporting occupancy (GB)"},
                                    {"nf_", "Stored files"},
                                    {"n4954_", "Daily number of files backed up"},
                                    {"n4961_", "Daily amount backed up (MB)"},
                                    {"n4964_", "Time elapsed for backup (Minutes)"},
                                    {"narch_", "Daily amount archived (MB)"},
                                    {"narche_", "Time elapsed for archive (Minutes)"},
                                    {"n4966_", "Network transfer rate (KB/sec)"},
                                    {"n4981_", "Client side dedup reduction(%)"}};
    for (const auto &k : kinds)
        t.history.push_back({QLatin1String(k[0]), QString::fromUtf8(k[1]), false});
    return t;
}

} // namespace

// Creates the list with its actions, then the two working grids. Each action holds a closure on
// this window, so the methods below run on whatever row is selected at the time of the click.
Tallnodes2_f::Tallnodes2_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("allnodes2_f"));
    setWindowTitle(QStringLiteral("All node overview"));
    capsave = windowTitle();
    using korv::ListAction;
    const QString n;
    // Makes the handler for actions that just open a dialog. The returned closure keeps the plain
    // character pointers, which works because the callers pass string literals; a temporary's text
    // would be gone by the time of the click.
    auto dialog = [this](const char *cls, bool withnode, const char *ok) {
        return
            [this, cls, withnode, ok] { dialogClick(QLatin1String(cls), withnode, QString::fromUtf8(ok)); };
    };
    // clang-format off
    list = new korv::ListBlock(this, nodecolumns(), nodetabs(),
        {ListAction(QStringLiteral("Add/edit comment..."), QStringLiteral("addcomment"), 0, 0, n, [this] { commentClick(); }),
         ListAction(QStringLiteral("Convert archive"), QStringLiteral("convarch"), 0, 0, n,
                    [this] { nodecommand(QStringLiteral("convert archive "), QStringLiteral("Archive conversion has started"), false); }),
         ListAction(QStringLiteral("Copy node"), QStringLiteral("copynode"), 0, 0, n, dialog("Tcopynode_f", true, "")),
         ListAction(QStringLiteral("Deactivate data"), QStringLiteral("deactivate"), 710, 0, n,
                    dialog("Tdeactivatedata_f", true, "Node data has been deactivated")),
         ListAction(QStringLiteral("Decommission node"), QStringLiteral("decommission"), 713, 0, n, [this] { decommissionClick(); }),
         ListAction(QStringLiteral("Export node to seq. media"), QStringLiteral("expseq"), 0, 0, n, dialog("Texpseq_node_f", true, "")),
         ListAction(QStringLiteral("Export node to server"), QStringLiteral("expdir"), 0, 0, n, dialog("Texpdir_node_f", true, "")),
         ListAction(QStringLiteral("Generate backupset"), QStringLiteral("genbackupset"), 0, 0, n, dialog("Tgenbackupset_f", true, "")),
         ListAction(QStringLiteral("Import node"), QStringLiteral("importnode"), 0, -1, n, dialog("Timport_node_f", false, "")),
         ListAction(QStringLiteral("Lock node"), QStringLiteral("locknode"), 0, 1, n,
                    [this] { nodecommand(QStringLiteral("lock node \"%s\""), QStringLiteral("Node(s) has been locked"), true); }),
         ListAction(QStringLiteral("Move nodedata"), QStringLiteral("movenodedata"), 0, 0, n, dialog("Tmovenodedata_f", true, "")),
         ListAction(QStringLiteral("Node access"), QStringLiteral("nodeaccess"), 0, 0, n, [this] { windowClick(64); }),
         ListAction(QStringLiteral("Open web interface"), QStringLiteral("webinterface"), 0, 0, n, [this] { webClick(); }),
         ListAction(QStringLiteral("Register new node"), QStringLiteral("regnode"), 0, -1, n,
                    dialog("Tregnode_f", false, "Node has been registered")),
         ListAction(QStringLiteral("Remove node"), QStringLiteral("remnode"), 0, 1, n, [this] { removeClick(false); }),
         ListAction(QStringLiteral("Remove node and all its filespaces (background)"), QStringLiteral("remnodeall"), 0, 0, n,
                    [this] { removeallClick(); }),
         ListAction(QStringLiteral("Remove node and sync LDAP"), QStringLiteral("remnodesync"), 633, 0, n, [this] { removeClick(true); }),
         ListAction(QStringLiteral("Rename node"), QStringLiteral("rennode"), 0, 0, n, [this] { renameClick(false); }),
         ListAction(QStringLiteral("Rename node and sync LDAP"), QStringLiteral("rennodesync"), 633, 0, n, [this] { renameClick(true); }),
         ListAction(QStringLiteral("Reset password expiration period"), QStringLiteral("resetpassexp"), 0, 1, n,
                    [this] { resetpassexpClick(); }),
         ListAction(QStringLiteral("Show node data summary"), QStringLiteral("nodesummary"), 0, 0, n, [this] { windowClick(32); }),
         ListAction(QStringLiteral("Telnet/Remote desktop to node"), QStringLiteral("remote"), 0, 0, n, [this] { remoteClick(); }),
         ListAction(QStringLiteral("Undo Archive conversion"), QStringLiteral("undoarchconv"), 0, 0, n,
                    [this] { nodecommand(QStringLiteral("undo archconv "), QStringLiteral("Undo of archive conversion has started"), false); }),
         ListAction(QStringLiteral("Unlock node"), QStringLiteral("unlocknode"), 0, 1, n,
                    [this] { nodecommand(QStringLiteral("unlock node \"%s\""), QStringLiteral("Node(s) has been unlocked"), true); }),
         ListAction(QStringLiteral("Update node"), QStringLiteral("updnode"), 0, 0, n, dialog("Tupdnode_f", true, ""))});
    // clang-format on
    hg = list->hg;
    hg->setrangeselect(true);
    localgrid1 = new plat::StringGrid;
    localgrid2 = new plat::StringGrid;
    // The grids are not QObjects, so no parent deletes them. The pointers are captured by value
    // because destroyed is emitted from the QObject destructor, when this class's members no
    // longer exist.
    connect(this, &QObject::destroyed, [g1 = localgrid1, g2 = localgrid2] {
        delete g1;
        delete g2;
    });
    Loaded();
}

// Reads everything anew. The raw reply goes to localgrid1 and is mapped into the grid from
// newrows; the comment index goes to localgrid2. The marks must be set after mapping, and show()
// comes last so that the rows appear complete. If the node select fails in part, the rows that did
// arrive are still mapped.
void Tallnodes2_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    cleargrid(*localgrid1);
    list->report(scope, mymultiselect(QStringLiteral(" from nodes order by node_name"),
                                      korv::nodeselectcolumns(), *localgrid1, 0));
    korv::mapnoderows(*localgrid1, g);
    cleargrid(*localgrid2);
    // The marks come from the comment index: one that could not be read is told in the status
    // line and marks nothing, rather than every node as "New".
    if (list->report(scope, mydomulticmd(u'Q', QStringLiteral("L"), {}, {}, {}, *localgrid2, 0)).complete())
        korv::markcomments(g, *localgrid2);
    list->show();
}

// Reads the comment index again and changes column 3 of the rows on display, which spares the node
// select after a comment was edited. It applies the same rule as markcomments, so a change to the
// texts or to the matching has to be made in both.
void Tallnodes2_f::updatecomments()
{
    cleargrid(*localgrid2);
    // A failed read is no list without comments: the marks stay as they were.
    if (const korv::RequestResult read = mydomulticmd(u'Q', QStringLiteral("L"), {}, {}, {}, *localgrid2, 0);
        !read.complete()) {
        tellreadfailure(read);
        return;
    }
    // Rows are addressed through hg, as the displayed rows are what must change, and the index is
    // searched for each one by server and node.
    for (int r = 0; r < hg->rowcount(); ++r) {
        bool found = false;
        const int n = std::min(localgrid2->tag(), localgrid2->rowCount());
        for (int i = 0; i < n && !found; ++i)
            found = localgrid2->cell(0, i) == hg->cellat(0, r) &&
                    localgrid2->cell(1, i) == hg->cellat(kNodeCol, r);
        hg->setcellat(3, r,
                      hg->cellat(kNodeCol, r).isEmpty() ? QString()
                      : found                            ? QStringLiteral("Show/Edit")
                                                         : QStringLiteral("New"));
    }
    hg->localgrid->viewport()->update();
}

// The node of the current row, or an empty string when the list has no rows. Callers use the empty
// string to tell that there is nothing to act on.
QString Tallnodes2_f::selectednode() const
{
    return hg->rowcount() > 0 ? hg->cell(kNodeCol) : QString();
}

void Tallnodes2_f::hgclick2(QWidget *)
{
    // The frame also tells of its tab when a build shows the rows (a window opened or updated
    // on its History tab): the chart is read then, within the build. Only a click while a read
    // of the window waits is left out, as its request would go within that wait.
    if (gettingdata() || hg->rowcount() == 0)
        return;
    // Not every frame has tabs, so the pointer can be null. The chart follows the selected node.
    if (auto *tabbed = list->tabbed())
        tabbed->fillchart(selectednode());
}

// Column 3 is the comment cell, whose "New" or "Show/Edit" text acts as a button.
void Tallnodes2_f::hgactionclick(int col, int)
{
    if (col == 3)
        commentClick();
}

void Tallnodes2_f::topmessage(const QString &text)
{
    list->message(text);
}

// The index is read again only if do_comment reports true; otherwise the marks stay without a
// further request.
void Tallnodes2_f::commentClick()
{
    if (do_comment(selectednode()))
        updatecomments();
}

namespace korv {

// Here cmd is a pattern whose "%s" stands for the node name of each row, taken from kNodeCol. The
// message appears once the commands have been started, not when they have finished; a rebuild, if
// wanted, waits for the completion callback.
void noderowcommand(Tjtform &win, ListBlock &list, const QString &cmd, const QString &done, bool rebuild)
{
    // One command per selected row, each on its own server, in the background.
    QPointer<Tjtform> w(&win);
    if (list.hg->docommand(cmd, kNodeCol, -1, [w, rebuild] {
            if (rebuild && w)
                w->updatecontent();
        }))
        list.message(done);
}

// Stops without a question when the list has no node. The final false means that the rows stay as
// they are afterwards until the next update.
void decommissionrows(Tjtform &win, ListBlock &list)
{
    const QString node = list.hg->rowcount() > 0 ? list.hg->cell(kNodeCol) : QString();
    if (node.isEmpty() ||
        plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you want to decommission node %1 ?").arg(node),
                              plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    noderowcommand(win, list, QStringLiteral("decommission node \"%s\""),
                   QStringLiteral("Node has been decommissioned."), false);
}

// Unlike the decommissioning, this asks for a rebuild, so that the list shows what the servers
// report after the reset.
void resetpassexprows(Tjtform &win, ListBlock &list, const QString &done)
{
    if (plat::ui().messageBox(QStringLiteral("Attention"), QStringLiteral("Are you sure you want to reset ?"),
                              plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    noderowcommand(win, list, QStringLiteral("reset passexp node=\"%s\""), done, true);
}

} // namespace korv

// Accepts two forms of command. With "%s" it goes to every selected row in the background, as in
// "lock node". Without it, cmd is a prefix such as "convert archive " to which the current node's
// quoted name is added; it then runs for that one node, and rebuild has no effect. The trailing
// blank of a prefix is needed, as nothing is put between it and the name.
void Tallnodes2_f::nodecommand(const QString &cmd, const QString &done, bool rebuild)
{
    if (cmd.contains(QStringLiteral("%s"))) {
        korv::noderowcommand(*this, *list, cmd, done, rebuild);
        return;
    }
    const korv::Quoted node = korv::ispname(u"Node", selectednode());
    if (!node) {
        plat::showMessage(QStringLiteral("Error"), node.error);
        return;
    }
    if (myperformcmd(cmd + node.text, QString()))
        topmessage(done);
}

void Tallnodes2_f::decommissionClick()
{
    korv::decommissionrows(*this, *list);
}

void Tallnodes2_f::resetpassexpClick()
{
    korv::resetpassexprows(*this, *list, QStringLiteral("Password has been reset..."));
}

// Removes the selected nodes and afterwards their comments. The commands run in the background, so
// the check for what is really gone is done in the completion callback, with one select per
// remembered row. A comment is deleted only where that select finds the node missing, so a refused
// removal leaves it in place.
void Tallnodes2_f::removeClick(bool sync)
{
    const QString node = selectednode();
    if (node.isEmpty())
        return;
    const QString question = hg->multiselect()
                                 ? QStringLiteral("Are you sure you want to remove these nodes ?")
                                 : QStringLiteral("Are you sure you want to remove %1 ?").arg(node);
    if (plat::ui().messageBox(QStringLiteral("Attention"), question, plat::Buttons::YesNo) !=
        plat::Answer::Yes)
        return;
    // The rows the commands go to: each keeps its server and collector, so that its comment
    // is deleted where the node was, and only once the node is gone.
    struct Row
    {
        QString server, node;
        int col;
    };
    // Copied before the commands start, because the callback runs later and the list's selection
    // may have changed by then. The selection can be drawn upwards: sel1 = 5 and sel2 = 3 still
    // give rows 3, 4 and 5. Outside cross mode all rows share the window's server and collector.
    QList<Row> rows;
    for (int r = std::min(hg->sel1, hg->sel2); r <= std::max(hg->sel1, hg->sel2); ++r)
        rows.append({crossmode ? hg->cellat(0, r) : mytserv(), hg->cellat(kNodeCol, r),
                     crossmode ? hg->objectat(0, r) : mytcol()});
    const QString cmd = sync ? QStringLiteral("rem node \"%s\" sync=yes") : QStringLiteral("rem node \"%s\"");
    const bool started = hg->docommand(cmd, kNodeCol, -1, [this, rows] {
        for (const Row &row : rows) {
            // The name becomes an SQL literal for the check. If it cannot be quoted the row is
            // skipped, which leaves its comment alone.
            const korv::Quoted lit = korv::sqlstring(u"Node", row.node);
            if (!lit)
                continue;
            plat::StringGrid found;
            int rc = 0;
            testcmd(u'S', QStringLiteral("select node_name from nodes where node_name=") + lit.text, {}, {},
                    {}, row.server, korv::Receiver::of(found), row.col, rc, this, 0);
            // rc 11: the select found no node, so the removal went through. Not read, the comment
            // stays and the user is told.
            if (!korv::reportread(rc, QStringLiteral("Whether %1 was removed").arg(row.node), row.col))
                continue;
            if (rc == 11)
                testcmd(u'Y', QStringLiteral("C"), {}, korv::commentfile(row.node), {}, row.server, {},
                        row.col, rc, this, 0);
        }
        // Comes after the comments are deleted, so the index read by the rebuild no longer lists
        // them.
        updatecontent();
    });
    if (started)
        topmessage(QStringLiteral("Node(s) has been removed..."));
}

// Removes one node with its file spaces as a single job. It collects the replication mode and the
// file space numbers first, and gives up if either cannot be read, because the job is fixed once
// it is sent. Later errors of the job itself are not seen here: the message says only that it was
// started.
void Tallnodes2_f::removeallClick()
{
    const QString node = selectednode();
    // The name is quoted twice because it goes into two languages: name for the administrative
    // commands of the job, lit for the selects. Either one failing ends the action before the
    // question is asked.
    const korv::Quoted name = korv::ispname(u"Node", node);
    const korv::Quoted lit = korv::sqlstring(u"Node", node);
    if (!name || !lit) {
        plat::showMessage(QStringLiteral("Error"), name ? lit.error : name.error);
        return;
    }
    if (plat::ui().messageBox(
            QStringLiteral("Attention"),
            QStringLiteral("Are you sure you want to remove %1 and ALL its filespaces from %2 ?")
                .arg(node, mytserv()),
            plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    // Held in locals so that both selects and the job go to the same server, even if the window's
    // selection changes during a wait.
    const QString server = mytserv();
    const int col = mytcol();
    const bool replication = checkvers(630);
    int rc = 0;
    // Stays NONE when the server is older than 630 or the select gives no row, and the job then
    // has no replication command.
    QString replmode = QStringLiteral("NONE");
    if (replication) {
        plat::StringGrid g;
        testcmd(u'S', QStringLiteral("select repl_mode from nodes where node_name=") + lit.text, {}, {}, {},
                server, korv::Receiver::of(g), col, rc, this, 0);
        // No removal is built from a mode that was not read.
        if (!korv::reportread(rc, QStringLiteral("The replication mode of ") + node, col))
            return;
        if (rc == 0 && g.tag() > 0)
            replmode = g.cell(0, 0);
    }
    plat::StringGrid fs;
    testcmd(u'S', QStringLiteral("select filespace_id from filespaces where node_name=") + lit.text, {}, {},
            {}, server, korv::Receiver::of(fs), col, rc, this, 0);
    // Nor from file spaces that were not read: the job would leave them behind.
    if (!korv::reportread(rc, QStringLiteral("The file spaces of ") + node, col))
        return;
    QStringList ids;
    // A select without rows passes the check above with a nonzero rc, so the loop does not run and
    // the job consists of removing the node, after ending replication where needed.
    for (int r = 0; rc == 0 && r < std::min(fs.tag(), fs.rowCount()); ++r)
        ids << fs.cell(0, r).trimmed();
    // The whole script travels in one request, so the remaining steps do not depend on this window
    // staying open.
    testcmd(u'R', korv::removenodejob(name.text, replication, replmode, ids), QStringLiteral("B"), {}, {},
            server, {}, col, rc, this, 0);
    if (korv::reportstored(rc, QStringLiteral("The removal of ") + node + QStringLiteral(" was not started"),
                           col))
        topmessage(QStringLiteral("Job has been started in the background..."));
}

void Tallnodes2_f::renameClick(bool sync)
{
    korv::renamerow(*this, *hg, kNodeCol, QStringLiteral("ren node"), u"Node", sync);
}

// Runs a dialog for the current row; column -1 is passed for dialogs that need no existing node,
// such as registering one. The message appears only after OK and only if one was given.
void Tallnodes2_f::dialogClick(const QString &cls, bool withnode, const QString &okmessage)
{
    const int result = korv::rundialogfor(*this, *hg, cls, withnode ? kNodeCol : -1);
    if (result == kDialogOk && !okmessage.isEmpty())
        topmessage(okmessage);
    // The list is read again even after a cancelled dialog. Deactivating data is the one
    // exception.
    if (cls != u"Tdeactivatedata_f")
        updatecontent();
}

void Tallnodes2_f::windowClick(int win)
{
    const QString node = selectednode();
    if (!node.isEmpty())
        services().startwindow(win, mytserv(), node, mytcol());
}

// The list does not hold the node's web address, so it is read on demand into localgrid1. That
// overwrites the raw reply of the last build, which does no harm as the list has its own copy of
// the rows.
void Tallnodes2_f::webClick()
{
    const korv::Quoted lit = korv::sqlstring(u"Node", selectednode());
    if (!lit)
        return;
    cleargrid(*localgrid1);
    // An address that could not be read is told, not taken for a node without one.
    const korv::RequestResult read =
        mydocmd(u'S', QStringLiteral("select url,tcp_address from nodes where node_name=") + lit.text, {}, {},
                {}, korv::Receiver::of(*localgrid1));
    if (!korv::reportread(read.rc, QStringLiteral("The address of ") + selectednode(), mytcol()))
        return;
    // If no row came back, both values are passed on empty and nodeweburl answers with its message
    // about a missing address.
    const bool row = read.rc == 0 && localgrid1->tag() > 0;
    const korv::WebTarget t =
        korv::nodeweburl(row ? localgrid1->cell(0, 0) : QString(), row ? localgrid1->cell(1, 0) : QString());
    if (!t.error.isEmpty()) {
        plat::showMessage(QStringLiteral("Information"), t.error);
        return;
    }
    QDesktopServices::openUrl(QUrl(t.url));
}

void Tallnodes2_f::remoteClick()
{
    // Columns 24 and 12 are the platform and the TCP name in nodecolumns.
    const korv::RemoteCall c = korv::noderemotecall(hg->cell(24), hg->cell(12));
    if (c.program.isEmpty()) {
        plat::showMessage(QStringLiteral("Information"), c.error);
        return;
    }
    // Started detached, the tool keeps running when the console ends. The arguments go as a list
    // without a shell, so nothing in them is expanded.
    if (!QProcess::startDetached(c.program, c.arguments))
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("Could not start ") + c.program);
}
