/*
 * Shows and changes node replication through server commands: the server-wide settings on top, the
 * nodes below them and the file spaces of one node at the bottom. buildcontent fills all three,
 * and a click on a node runs showfilespaces again. The korv functions turn a status, a number or a
 * cell into command text; an empty result means there is nothing to send, and the handlers stop on
 * it. finode names the node the file-space rows belong to, which edits use instead of the
 * selection. A separate dialog builds the command that starts a replication.
 */
#include "clients/noderepl.h"

#include "core/cmdrun.h"
#include "core/picklists.h"
#include "core/registry.h"
#include "display/cmdrules.h"
#include "display/detwin.h"
#include "display/gengrid.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korv {

// Offers the opposite of the present state. A known status that starts with E, in either case,
// gives the disable command, and any other known text, even an empty one, gives the enable
// command. An unknown status gives no command, so nothing is switched on a guess.
QString replchangecommand(const QString &status, bool known)
{
    const QString s = status.trimmed();
    if (!known)
        return {};
    return s.startsWith(u'E', Qt::CaseInsensitive) ? QStringLiteral("disable replication")
                                                   : QStringLiteral("enable replication");
}

// Accepts 0 to 9999 days. error is written only on failure and may be null; a valid number always
// gives a non-empty command, so callers can test the result alone.
QString replretentioncommand(const QString &text, QString *error)
{
    const Quoted days = ispnumber(u"Retention (Days)", text, 0, 9999);
    if (!days) {
        if (error)
            *error = days.error;
        return {};
    }
    return QStringLiteral("set replretention ") + days.text;
}

namespace {

// The file-space cell edits: the data type and the parameter of columns 2 to 7.
struct FsEdit
{
    const char *datatype;
    const char *param;
};
// Indexed by column - 2, so the order has to follow the columns of the file-space list: rule and
// state in turn for backup, archive and HSM. Column 5, "Archive state", takes entry 3, arch with
// replstate.
constexpr FsEdit kFsEdits[] = {{"back", "replrule"},  {"back", "replstate"},  {"arch", "replrule"},
                               {"arch", "replstate"}, {"spacem", "replrule"}, {"spacem", "replstate"}};

} // namespace

// Builds the update command for one cell but leaves $$$ where the new value belongs. Node NODE1,
// FSID 3 and column 5 give "upd fi NODE1 3 nametype=fsid datatype=arch replstate=$$$", provided
// the checks leave both texts as they are.
QString replfscommand(const QString &node, const QString &fsid, int col)
{
    // Columns 0, 1 and 8 are not editable, and their index would fall outside kFsEdits.
    if (col < 2 || col > 7)
        return {};
    const Quoted n = ispname(u"Node", node);
    // nametype=fsid makes the server read the second position as a number, so the file space goes
    // by its FSID. The upper limit is the largest signed 32-bit value.
    const Quoted id = ispnumber(u"FSID", fsid, 1, 2147483647);
    if (!n || !id)
        return {};
    const FsEdit &e = kFsEdits[col - 2];
    return QStringLiteral("upd fi ") + templateliteral(n.text + u' ' + id.text) + QStringLiteral(" nametype=fsid datatype=") +
           QLatin1String(e.datatype) + u' ' + QLatin1String(e.param) + QStringLiteral("=$$$");
}

} // namespace korv

namespace {

// The ACTIVE_DATA rules stand only in the backup list, because archived and space-managed files
// have no active and inactive versions.
const QStringList kBackupRules{QStringLiteral("ALL_DATA"), QStringLiteral("ACTIVE_DATA"),
                               QStringLiteral("ALL_DATA_HIGH_PRIORITY"),
                               QStringLiteral("ACTIVE_DATA_HIGH_PRIORITY"), QStringLiteral("NONE")};
const QStringList kOtherRules{QStringLiteral("ALL_DATA"), QStringLiteral("ALL_DATA_HIGH_PRIORITY"),
                              QStringLiteral("NONE")};

// Selects the item equal to value regardless of case. findText returns -1 when there is none,
// which leaves the drop-down without a selection instead of showing a wrong rule. Setting the
// index from code does not emit activated, so no command is sent.
void selectupper(QComboBox *c, const QString &value)
{
    c->setCurrentIndex(c->findText(value.trimmed().toUpper(), Qt::MatchFixedString));
}

} // namespace

using korv::ListAction;
using korv::ListColumn;

Tnoderepl_f::Tnoderepl_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("noderepl_f"));
    setWindowTitle(QStringLiteral("Node replication"));
    capsave = windowTitle();
    auto *col = new QVBoxLayout(this);

    auto *server = new QGroupBox(QStringLiteral("Server"), this);
    server->setObjectName(QStringLiteral("serverpanel"));
    auto *g = new QGridLayout(server);
    const auto combo = [server](const char *name, const QStringList &items) {
        auto *c = new QComboBox(server);
        c->setObjectName(QLatin1String(name));
        c->addItems(items);
        // addItems selects the first item of an empty drop-down by itself; -1 undoes that, so no
        // rule appears as the server's setting before the status has been read.
        c->setCurrentIndex(-1);
        return c;
    };
    // Puts the label in the given column and its control in the next. The left block thus uses
    // columns 0 and 1 with its buttons in 2, and the right block starts at 3.
    const auto label = [server, g](const char *text, int row, int column, QWidget *buddy) {
        auto *l = new QLabel(QLatin1String(text), server);
        l->setBuddy(buddy);
        g->addWidget(l, row, column);
        g->addWidget(buddy, row, column + 1);
    };
    combotarget = combo("combotarget", {});
    edretention = new QLineEdit(server);
    edretention->setObjectName(QStringLiteral("edretention"));
    // Four digits match the limit of 9999 in replretentioncommand.
    edretention->setMaxLength(4);
    butretset = new QPushButton(QStringLiteral("Set retention"), server);
    butretset->setObjectName(QStringLiteral("butretset"));
    combobackup = combo("combobackup", kBackupRules);
    comboarchive = combo("comboarchive", kOtherRules);
    combohsm = combo("combohsm", kOtherRules);
    replstatus = new QLabel(server);
    replstatus->setObjectName(QStringLiteral("replstatus"));
    butchange = new QPushButton(QStringLiteral("Change"), server);
    butchange->setObjectName(QStringLiteral("butchange"));
    butchange->setEnabled(false);
    label("Target server :", 0, 0, combotarget);
    label("Retention (Days) :", 1, 0, edretention);
    g->addWidget(butretset, 1, 2);
    label("Default rule for backup :", 0, 3, combobackup);
    label("Default rule for archive :", 1, 3, comboarchive);
    label("Default rule for HSM :", 2, 3, combohsm);
    label("Replication status :", 2, 0, replstatus);
    g->addWidget(butchange, 2, 2);
    // Column 6 holds nothing and takes the spare width, so the controls stay together on the left.
    g->setColumnStretch(6, 1);
    col->addWidget(server);

    auto *nodepanel = new QGroupBox(QStringLiteral("Node"), this);
    auto *nodelay = new QVBoxLayout(nodepanel);
    auto *nodehost = new QWidget(nodepanel);
    nodelay->addWidget(nodehost);
    col->addWidget(nodepanel, 3);
    fipanel = new QGroupBox(QStringLiteral("Filespaces for "), this);
    fipanel->setObjectName(QStringLiteral("fipanel"));
    auto *filay = new QVBoxLayout(fipanel);
    auto *fihost = new QWidget(fipanel);
    filay->addWidget(fihost);
    // Spare height is shared 3 to 2 between the nodes and the file spaces; the server panel has no
    // stretch factor and takes no part in it.
    col->addWidget(fipanel, 2);

    // The column order of the node list matters to the code: selectednode and the reselection in
    // buildcontent read the node name from column 1, so a column put before it would break both.
    const QString n;
    // The names open their details (info icon), the rules and states are changed in the cell
    // (drop button).
    hgno = new korv::ListBlock(
        this, nodehost, QStringLiteral("hgno"), 1,
        {ListColumn(QStringLiteral("Domain"), 100, -1001, QStringLiteral("domain_name")),
         ListColumn(QStringLiteral("Node"), 100, -1001, QStringLiteral("node_name")),
         ListColumn(QStringLiteral("Backup rule"), 100, -101, QStringLiteral("repl_bkrule")),
         ListColumn(QStringLiteral("Archive rule"), 100, -101, QStringLiteral("repl_arrule")),
         ListColumn(QStringLiteral("HSM rule"), 100, -101, QStringLiteral("repl_sprule")),
         ListColumn(QStringLiteral("Mode"), 100, -101, QStringLiteral("repl_mode")),
         ListColumn(QStringLiteral("State"), 100, -101, QStringLiteral("repl_state")),
         ListColumn(QStringLiteral("Decommissiioned"), 100, -1, QStringLiteral("decomm_state"), 713)},
        {ListAction(QStringLiteral("Replicate node..."), QStringLiteral("Replicatenode1"), 0, 0, n,
                    [this] { Replicatenode1Click(); }),
         ListAction(QStringLiteral("Replication status..."), QStringLiteral("Replicationinfo1"), 0, 0, n,
                    [this] { Replicationinfo1Click(); }),
         ListAction(QStringLiteral("Replication process history..."), QStringLiteral("Replicationprocesses1"),
                    0, 0, n, [this] { Replicationprocesses1Click(); }),
         ListAction(QStringLiteral("Validate replication"), QStringLiteral("Validatereplication1"), 0, 0, n,
                    [this] { Validatereplication1Click(false); }),
         ListAction(QStringLiteral("Validate replication and path"),
                    QStringLiteral("Validaterepluicationandpath1"), 0, 0, n,
                    [this] { Validatereplication1Click(true); }),
         ListAction(QStringLiteral("Remove replication node"), QStringLiteral("Removereplicationnode1"), 0, 0,
                    n, [this] { Removereplicationnode1Click(); }),
         ListAction(QStringLiteral("Cancel all replication processes"),
                    QStringLiteral("Cancelallreplicationprocesses1"), 0, -1, n,
                    [this] { Cancelallreplicationprocesses1Click(); })});
    // Column 1 has to stay the FSID, which getcmd, getquery and Replicatefilespace1Click read by
    // its index, and columns 2 to 7 have to keep the order of kFsEdits. Otherwise an edit would
    // change another data type than the one shown.
    hgfi = new korv::ListBlock(
        this, fihost, QStringLiteral("hgfi"), 2,
        {ListColumn(QStringLiteral("Filespace"), 150, -1001, QStringLiteral("filespace_name")),
         ListColumn(QStringLiteral("FSID"), 40, -1, QStringLiteral("filespace_id"), 0, false),
         ListColumn(QStringLiteral("Backup rule"), 120, -101, QStringLiteral("bk_replrule_name")),
         ListColumn(QStringLiteral("Backup state"), 120, -101, QStringLiteral("bk_replrule_state")),
         ListColumn(QStringLiteral("Archive rule"), 120, -101, QStringLiteral("ar_replrule_name")),
         ListColumn(QStringLiteral("Archive state"), 120, -101, QStringLiteral("ar_replrule_state")),
         ListColumn(QStringLiteral("HSM rule"), 120, -101, QStringLiteral("sp_replrule_name")),
         ListColumn(QStringLiteral("HSM state"), 120, -101, QStringLiteral("sp_replrule_state")),
         ListColumn(QStringLiteral("Last OK replication"), 100, -1, QStringLiteral("last_repl_comp"))},
        {ListAction(QStringLiteral("Replicate filespace..."), QStringLiteral("Replicatefilespace1"), 0, 0, n,
                    [this] { Replicatefilespace1Click(); })});

    // The drop-downs act on the user's choice only: a build sets them without a command.
    connect(combotarget, &QComboBox::activated, this, [this] {
        if (!busy())
            combotargetChange();
    });
    connect(combobackup, &QComboBox::activated, this, [this] {
        if (!busy())
            ruleChange(combobackup, "set bkreplruledefault ", "Default rule for backup has been set");
    });
    connect(comboarchive, &QComboBox::activated, this, [this] {
        if (!busy())
            ruleChange(comboarchive, "set arreplruledefault ", "Default rule for archive has been set");
    });
    connect(combohsm, &QComboBox::activated, this, [this] {
        if (!busy())
            ruleChange(combohsm, "set spreplruledefault ", "Default rule for HSM has been set");
    });
    connect(butchange, &QPushButton::clicked, this, [this] {
        if (!busy())
            butchangeClick();
    });
    connect(butretset, &QPushButton::clicked, this, [this] {
        if (!busy())
            butretsetClick();
    });
    Loaded();
}

// Gives an empty string when the list has no rows, which the callers take as no node chosen.
QString Tnoderepl_f::selectednode() const
{
    return hgno->hg->rowcount() > 0 ? hgno->hg->cell(1).trimmed() : QString();
}

void Tnoderepl_f::buildcontent()
{
    // One build with the file spaces it shows: what any of its reads could not read dates no data.
    korv::BuildScope build(*this);
    // Remembered by name, since the select below replaces the rows and the node may come back at
    // another position.
    const QString keep = selectednode();
    {
        korv::BuildScope scope(*this);
        QStringList servers;
        tellfills([&] { listservers(servers, QStringLiteral(" "), mytcol(), mytserv()); });
        combotarget->clear();
        combotarget->addItems(servers);

        plat::StringGrid status;
        const korv::RequestResult res = scope.take(mydocmd(
            u'S',
            QStringLiteral("select target_repl_server_name,repl_retention,default_repl_rule_backup,"
                           "default_repl_rule_archive,default_repl_rule_spaceman,outbound_repl from status"),
            {}, {}, {}, korv::Receiver::of(status)));
        // A failed request and an answer without a row count alike as unknown. The label then
        // shows "?", the Change button is disabled, the retention field is emptied and the rule
        // drop-downs lose their selection, so old settings do not stay on screen as current ones.
        statusknown = res.rc == 0 && status.tag() > 0;
        // The cell columns follow the select list above: 0 target server, 1 retention, 2 to 4 the
        // default rules, 5 outbound_repl. A field added in the middle shifts the ones behind it.
        const QString value = statusknown ? status.cell(5, 0).trimmed() : QString();
        replstatus->setText(statusknown ? value : QStringLiteral("?"));
        // Asks the same function as butchangeClick, so the button is enabled just when a click has
        // a command to send.
        butchange->setEnabled(!korv::replchangecommand(value, statusknown).isEmpty());
        // Kept so that combotargetChange can put the drop-down back when a change is refused or
        // fails.
        lasttarget = statusknown ? status.cell(0, 0).trimmed().toUpper() : QString();
        selectupper(combotarget, lasttarget.isEmpty() ? QStringLiteral(" ") : lasttarget);
        edretention->setText(statusknown ? status.cell(1, 0).trimmed() : QString());
        selectupper(combobackup, statusknown ? status.cell(2, 0) : QString());
        selectupper(comboarchive, statusknown ? status.cell(3, 0) : QString());
        selectupper(combohsm, statusknown ? status.cell(4, 0) : QString());

        hgno->select(scope, QStringLiteral(" from nodes order by node_name"));
        hgno->show();
    }
    // Goes back to the node chosen before the build. If it is no longer in the list, no row is
    // selected here and showfilespaces takes whatever row the list stands on.
    for (int r = 0; r < hgno->hg->rowcount(); ++r)
        if (!keep.isEmpty() && hgno->hg->cellat(1, r).trimmed() == keep) {
            hgno->hg->selectrow(r);
            break;
        }
    showfilespaces();
}

// Only a click in the node list changes which file spaces belong on screen; one in the file-space
// list must not read them again.
void Tnoderepl_f::hgclick(Theadgrid_f *phg)
{
    if (phg == hgno->hg)
        showfilespaces();
}

// Loads the file spaces of the selected node and keeps finode in step with the rows on screen.
// Edits, details and the replicate action for a file space rely on that pairing: an FSID means
// nothing without the node it belongs to.
void Tnoderepl_f::showfilespaces()
{
    const QString node = selectednode();
    // A row without a node leaves the file spaces as they are; none are known when the nodes
    // could not be read.
    if (node.isEmpty()) {
        if (hgno->hg->notread()) {
            // With finode empty, getquery and Replicatefilespace1Click have no old node left to
            // act on while the list is shown as not read.
            finode.clear();
            hgfi->newrows();
            hgfi->show();
            hgfi->hg->setnotread(true);
        }
        return;
    }
    const korv::Quoted q = korv::sqlstring(u"Node", node);
    // Returning here leaves the rows and finode untouched, so they still belong together.
    if (!q)
        return;
    // Another node's file spaces are gone before its own are asked for: while the read is out,
    // and after it failed, no row of the last node is there to be edited for this one.
    if (node != finode)
        hgfi->hg->clear();
    // Set after the old rows are cleared and before the new ones are read, so at no point does the
    // name stand beside another node's rows. For the same node the rows stay until the read
    // replaces them.
    finode = node;
    fipanel->setTitle(QStringLiteral("Filespaces for ") + node);
    korv::BuildScope scope(*this);
    hgfi->select(scope, QStringLiteral(" from filespaces where node_name=") + q.text);
    hgfi->show();
}

// Takes the node from finode and not from the node list, so the command always fits the FSID in
// the row being edited.
QString Tnoderepl_f::getcmd(int col, int)
{
    if (hgfi->hg->rowcount() == 0)
        return {};
    return korv::replfscommand(finode, hgfi->hg->cell(1), col);
}

// Answers only for the file-space list, tag 2, and gives an empty query when it has no rows or
// when the node or FSID fails its check.
QString Tnoderepl_f::getquery(int gridtag, int)
{
    if (gridtag != 2 || hgfi->hg->rowcount() == 0)
        return {};
    const korv::Quoted node = korv::ispname(u"Node", finode);
    const korv::Quoted fsid = korv::ispnumber(u"FSID", hgfi->hg->cell(1), 1, 2147483647);
    if (!node || !fsid)
        return {};
    // Both values go into one arg call, which replaces the markers in a single pass; with chained
    // calls a %2 inside the node name would be taken for a marker.
    return QStringLiteral("q fi %1 %2 nametype=fsid f=d").arg(node.text, fsid.text);
}

void Tnoderepl_f::Replicatenode1Click()
{
    const QString node = selectednode();
    if (node.isEmpty())
        return;
    // The "*" fills the dialog's file-space field and stands for all file spaces of the node. The
    // message appears only when the dialog ends with OK, not when it is cancelled.
    if (rundialog(new Treplnode_f(this), node, QStringLiteral("*")) == kDialogOk)
        hgno->message(QStringLiteral("Replication has been started"));
}

void Tnoderepl_f::Replicatefilespace1Click()
{
    // Uses finode, because the FSID comes from the rows on screen and these belong to that node.
    if (finode.isEmpty() || hgfi->hg->rowcount() == 0)
        return;
    if (rundialog(new Treplnode_f(this), finode, hgfi->hg->cell(1).trimmed()) == kDialogOk)
        hgno->message(QStringLiteral("Replication has been started"));
}

void Tnoderepl_f::Replicationinfo1Click()
{
    const korv::Quoted node = korv::ispname(u"Node", selectednode());
    if (!node)
        return;
    Tgengrid_f *w = gengrid_f();
    w->display(5, node.text, mytserv(), mytcol());
}

void Tnoderepl_f::Replicationprocesses1Click()
{
    const QString node = selectednode();
    if (!node.isEmpty())
        services().startwindow(192, mytserv(), node, mytcol());
}

// Serves two menu entries. For NODE1 the plain one sends "val repl NODE1"; the one that also
// checks the path adds " verify=yes".
void Tnoderepl_f::Validatereplication1Click(bool verify)
{
    const korv::Quoted node = korv::ispname(u"Node", selectednode());
    if (!node)
        return;
    showgendetail(QStringLiteral("Replication validation"),
                  QStringLiteral("val repl ") + node.text +
                      (verify ? QStringLiteral(" verify=yes") : QString()),
                  mytserv(), false, mytcol(), this);
}

void Tnoderepl_f::Removereplicationnode1Click()
{
    const korv::Quoted node = korv::ispname(u"Node", selectednode());
    if (!node)
        return;
    // The lists are read again only after success; a refused or failed command leaves them as they
    // are.
    if (myperformcmd(QStringLiteral("remove replnode ") + node.text, QString())) {
        hgno->message(QStringLiteral("Node has been removed from replication"));
        updatecontent();
    }
}

// Works without a node, as the command names none and covers all replication processes, so there
// is no test for a selected row.
void Tnoderepl_f::Cancelallreplicationprocesses1Click()
{
    if (myperformcmd(QStringLiteral("cancel replication"), QString()))
        hgno->message(QStringLiteral("Cancel command was issued"));
}

void Tnoderepl_f::butchangeClick()
{
    // The label doubles as the stored status: its text is the server's value and decides between
    // enable and disable. Adding words in front of that value would change the command sent.
    const QString cmd = korv::replchangecommand(replstatus->text(), statusknown);
    if (cmd.isEmpty())
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(cmd, QString());
    updatecontent();
}

void Tnoderepl_f::butretsetClick()
{
    QString error;
    // The error text is filled only when the command comes back empty. The focus then returns to
    // the field, with what was typed still in it, and nothing is sent.
    const QString cmd = korv::replretentioncommand(edretention->text(), &error);
    if (cmd.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), error);
        edretention->setFocus();
        return;
    }
    if (myperformcmd(cmd, QString()))
        hgno->message(QStringLiteral("Replication data retention has been set"));
}

// Shared by the three default rules. command has to end with a blank, since the rule name is
// appended directly: "set bkreplruledefault " and ALL_DATA give "set bkreplruledefault ALL_DATA".
void Tnoderepl_f::ruleChange(QComboBox *combo, const char *command, const char *done)
{
    const korv::Quoted rule = korv::ispname(u"Rule", combo->currentText());
    if (!rule)
        return;
    if (myperformcmd(QLatin1String(command) + rule.text, QString()))
        hgno->message(QLatin1String(done));
}

// Changes the target server after a confirmation. done becomes true only once the command has
// succeeded; a "no", a name that fails its check and a failed command all end in the same reset to
// lasttarget, so the drop-down does not go on showing a server that was not set.
void Tnoderepl_f::combotargetChange()
{
    const QString chosen = combotarget->currentText().trimmed();
    bool done = false;
    if (askyesno(QStringLiteral("This is a major change, are you sure you want to change it?"))) {
        QString cmd = QStringLiteral("set replserver");
        bool ok = true;
        // With the blank entry the command goes out without a name, which removes the target
        // server.
        if (!chosen.isEmpty()) {
            const korv::Quoted name = korv::ispname(u"Target server", chosen);
            ok = name.ok();
            cmd += u' ' + name.text;
        }
        if (ok && myperformcmd(cmd, QString())) {
            // Stored in upper case as in buildcontent, because this path does not read the status
            // again and the next refused change resets to this value.
            lasttarget = chosen.toUpper();
            hgno->message(QStringLiteral("Target server has been set"));
            done = true;
        }
    }
    if (!done)
        selectupper(combotarget, lasttarget.isEmpty() ? QStringLiteral(" ") : lasttarget);
}

// ---- Replicate node ------------------------------------------------------------------------------

namespace {
using enum korv::Ctl;
using enum korv::Val;

// The node and the file space are the command's positions; the numbered controls its
// parameters, in the order the server gets them.
// clang-format off
const korv::DialogControl kReplControls[] = {
    {.name = "node", .label = "Node(s)/Node group :", .maxlen = 256},
    {.name = "fisp", .label = "Filespace :", .maxlen = 1024},
    {.name = "namet", .label = "Name type :", .kind = List, .ctlno = 1, .items = "|Server|UNIcode|FSID"},
    {.name = "codet", .label = "Code type :", .kind = List, .ctlno = 2, .items = "|Both|UNIcode|NONUNIcode"},
    {.name = "maxsess", .label = "Max,. sessions :", .ctlno = 5, .deflt = "10", .maxlen = 3, .val = Number, .lo = 1, .hi = 100},
    {.name = "datat", .label = "Data type :", .kind = List, .ctlno = 3, .items = "All|Backup|Backupactive|Archive|Spacemanaged", .deflt = "All"},
    {.name = "preview", .label = "Preview :", .kind = List, .ctlno = 6, .items = "YES|NO", .deflt = "NO"},
    {.name = "priority", .label = "Priority :", .kind = List, .ctlno = 4, .items = "All|High|Normal", .deflt = "All"},
    {.name = "list", .label = "List files :", .kind = List, .items = "YES|NO", .deflt = "NO"},
};
// clang-format on

const korv::DialogSpec kReplSpec{.caption = "Replicate node", .controls = kReplControls, .ok = "Execute"};

} // namespace

// Asks for the options of one replication and turns them into a "repl no" command. The controls
// come from kReplControls through the base form; this class presets the node and file space it was
// opened with, and checks both when the command is built.
Treplnode_f::Treplnode_f(QWidget *owner)
    : Tblockform(owner, kReplSpec)
{
    setObjectName(QStringLiteral("replnode_f"));
}

std::span<const Teditformrec> Treplnode_f::table()
{
    // Static because the span only points at the rows: a local vector would be gone when the
    // caller reads them.
    static const std::vector<Teditformrec> rows = korv::editrows(kReplControls);
    return rows;
}

void Treplnode_f::fillcontrols()
{
    // The base call comes first, so that whatever it puts into the controls cannot overwrite the
    // node and file space set after it.
    Tblockform::fillcontrols();
    edit("node")->setText(mydata);
    edit("fisp")->setText(mydata2);
}

// Puts node and file space first, since the server takes them by position, then the numbered
// controls' parameters from cmdarg. Returns an empty string after showing an error.
QString Treplnode_f::command() const
{
    const korv::Quoted node = korv::ispword(u"Node(s)/Node group", edit("node")->text().trimmed());
    const QString typed = edit("fisp")->text().trimmed();
    korv::Quoted fs = korv::ispword(u"Filespace", typed);
    korv::Quoted nd = node;
    // An empty field gets its own message by setting error on the copy, which makes the loop below
    // treat it as failed. The test of nd first keeps an error already found by the check.
    if (nd && edit("node")->text().trimmed().isEmpty())
        nd.error = QStringLiteral("Node(s)/Node group: enter a node");
    if (fs && typed.isEmpty())
        fs.error = QStringLiteral("Filespace: enter the file space, or * for all");
    // The node is tested first and the first failure returns, so the user sees one message at a
    // time.
    for (const korv::Quoted *q : {&nd, &fs}) {
        if (!*q) {
            plat::showMessage(QStringLiteral("Error"), q->error);
            return {};
        }
    }
    QString cmd = QStringLiteral("repl no %1 %2").arg(node.text, fs.text) + cmdarg;
    // The list control has no ctlno in the table and is added by hand, because listing files
    // applies only to a preview. Node N1, file space * and preview YES give "repl no N1 *", then
    // cmdarg, then " list=NO" unless YES was chosen.
    if (combo("preview")->currentText() == u"YES")
        cmd += QStringLiteral(" list=") + combo("list")->currentText();
    return cmd;
}
