/*
 * Shows the definitions in the servers table and runs define, delete, ping and update on them. The
 * list's actions call the click methods; delete, ping and update take the server name from the
 * current row, and define, delete and update reload the list afterwards. In both dialogs
 * okbutClick builds the command text first and runs it only if it is not empty, so an empty string
 * is the sign of a refused value. registerstagent enters the window and the two dialogs in the
 * registry, with sample values for smoke runs.
 */
#include "operations/stagent.h"

#include "core/cmdrun.h"
#include "core/registry.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

// The actions capture this and call the click methods directly. A field name given with a column
// here is the name of its column in the servers table; the Server column has none.
Tstagent_f::Tstagent_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("stagent_f"));
    setWindowTitle(QStringLiteral("Storage agents and other servers"));
    capsave = windowTitle();
    using korv::ListAction;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Server"), 80},
         {QStringLiteral("Name"), 110, -1001, QStringLiteral("server_name")},
         {QStringLiteral("Description"), 180, -201, QStringLiteral("description")},
         {QStringLiteral("Address"), 150, -201, QStringLiteral("hl_address")},
         {QStringLiteral("Last access"), 120, -8, QStringLiteral("lastacc_time")},
         {QStringLiteral("Profile"), 80, -1001, QStringLiteral("profile")},
         {QStringLiteral("Ses. sec."), 0, -101, QStringLiteral("session_security"), 812}},
        {ListAction(QStringLiteral("Define server"), QStringLiteral("defserv"), 0, -1, {}, [this] { defineClick(); }),
         ListAction(QStringLiteral("Delete server"), QStringLiteral("delserv"), 0, 0, {}, [this] { deleteClick(); }),
         ListAction(QStringLiteral("Ping server"), QStringLiteral("pingserv"), 0, 0, {}, [this] { pingClick(); }),
         ListAction(QStringLiteral("Update server"), QStringLiteral("updserv"), 0, 0, {}, [this] { updateClick(); })},
        {}, korv::kStatusLine);
    // clang-format on
    Loaded();
}

void Tstagent_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Only the from clause is written here. The field names stand with the columns in the
    // constructor, so a new column is added there.
    list->select(scope, QStringLiteral(" from servers"));
    list->show();
}

QString Tstagent_f::server() const
{
    // The row count is tested first, so an empty list gives an empty name, which delete, ping and
    // update take as nothing to work on. Column 1 is server_name; column 0 is the Server column.
    return list->hg->rowcount() > 0 ? list->hg->cell(1) : QString();
}

void Tstagent_f::defineClick()
{
    rundialog(new Tdefserv_f(this));
    // The list is reloaded however the dialog ended, cancelling included.
    updatecontent();
}

void Tstagent_f::deleteClick()
{
    // The name is read once, before the question, so the command deletes the server that was
    // current when the user was asked. With no name the question is not asked at all.
    const QString name = server();
    if (name.isEmpty() || !askyesno(QStringLiteral("Are you sure you want to delete this server ?")))
        return;
    const bool ok = myperformcmd(QStringLiteral("del serv ") + name, QString());
    // The reload also follows a failed command. The message comes after it, and only when the
    // command succeeded.
    updatecontent();
    if (ok)
        list->message(QStringLiteral("Server has been deleted"));
}

void Tstagent_f::pingClick()
{
    // A ping changes no definition, so the list is not reloaded. The command gets a window of its
    // own, opened with the mytcol and mytserv of this one.
    if (!server().isEmpty())
        opencmdwindow(QStringLiteral("ping server ") + server(), false, mytcol(), mytserv());
}

void Tstagent_f::updateClick()
{
    if (server().isEmpty())
        return;
    // The dialog has no control for the server name; it gets the name here and shows it in
    // nodelab.
    rundialog(new Tupdserv_f(this), server());
    updatecontent();
}

// --- the dialogs -------------------------------------------------------------------------------

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kDefControls[] = {
    {.name = "servname", .label = "Server name :", .maxlen = 64, .help = "#202001"},
    {.name = "serverpa", .label = "Server password :", .kind = Password, .maxlen = 64, .help = "#202002"},
    {.name = "hla", .label = "High level address :", .maxlen = 64, .help = "#202003"},
    {.name = "lla", .label = "Low level address (port) :", .maxlen = 32, .help = "#202004", .val = Number, .lo = 1, .hi = 65535},
    {.name = "url", .label = "URL :", .maxlen = 200, .help = "#202006"},
    {.name = "desc", .label = "Description :", .maxlen = 255, .help = "#202005"},
    {.name = "crossdef", .label = "Cross define :", .kind = List, .items = "|NO|YES", .help = "#202007"},
    {.name = "vali", .label = "Validate protocol :", .kind = List, .ctlno = 6, .vers = 530, .items = "NO|ALL", .help = "#202009"},
    {.name = "pa", .label = "Node password :", .kind = Password, .maxlen = 64, .group = "For virtual volumes :", .help = "#202010"},
    {.name = "del", .label = "Delete grace period (days) :", .maxlen = 5, .group = "For virtual volumes :", .help = "#202013", .val = Number, .lo = 0, .hi = 9999},
    {.name = "noden", .label = "Node name :", .maxlen = 64, .group = "For virtual volumes :", .help = "#202012"},
    {.name = "ssl", .label = "SSL :", .kind = List, .ctlno = 7, .vers = 630, .items = "NO|YES", .help = "#202011"},
    {.name = "sessionsec", .label = "Session security:", .kind = List, .ctlno = 10, .vers = 812, .items = "Transitional|Strict", .deflt = "Transitional", .help = "#202014"},
    {.name = "objectagent", .label = "Object agent:", .kind = List, .items = "|No|Yes", .help = "#202016"},
};
// The controls with a ctlno and a colname stand for fields of the servers table. forces, pa and
// serverpa have neither, and Tupdserv_f::buildcommand adds them itself. ctlno is not the position
// in the table: del comes first and has 9, while hla comes third and has 1.
const korv::DialogControl kUpdControls[] = {
    {.name = "del", .label = "Delete grace period (days) :", .ctlno = 9, .colname = "grace_del_period", .maxlen = 5, .help = "#202013", .val = Number, .lo = 0, .hi = 9999},
    {.name = "noden", .label = "Node name :", .ctlno = 8, .colname = "node_name", .maxlen = 64, .help = "#202012"},
    {.name = "hla", .label = "High level address :", .ctlno = 1, .colname = "hl_address", .maxlen = 64, .help = "#202003"},
    {.name = "lla", .label = "Low level address (port) :", .ctlno = 2, .colname = "ll_address", .maxlen = 32, .help = "#202004", .val = Number, .lo = 1, .hi = 65535},
    {.name = "desc", .label = "Description :", .ctlno = 3, .colname = "description", .maxlen = 255, .help = "#202005"},
    {.name = "allowr", .label = "Allow replace :", .kind = List, .ctlno = 4, .colname = "allowreplace", .items = "YES|NO", .help = "#202008"},
    {.name = "url", .label = "URL :", .ctlno = 5, .colname = "url", .maxlen = 200, .help = "#202006"},
    {.name = "vali", .label = "Validate protocol :", .kind = List, .ctlno = 6, .colname = "validateprotocol", .vers = 530, .items = "NO|ALL", .help = "#202009"},
    {.name = "ssl", .label = "SSL :", .kind = List, .ctlno = 7, .colname = "ssl", .vers = 630, .items = "NO|YES", .help = "#202011"},
    {.name = "sessionsec", .label = "Session security:", .kind = List, .ctlno = 10, .colname = "session_security", .vers = 812, .items = "Transitional|Strict", .help = "#202014"},
    {.name = "forces", .label = "Force sync :", .kind = List, .items = "|YES|NO", .help = "#202015"},
    {.name = "pa", .label = "Node password :", .kind = Password, .maxlen = 64, .group = "For virtual volumes :", .help = "#202010"},
    {.name = "serverpa", .label = "Server password :", .kind = Password, .maxlen = 64, .help = "#202002"},
};
// clang-format on

const korv::DialogSpec kDefSpec{.caption = "Define server or storage agent", .controls = kDefControls};
// Unlike the define spec, this one says where the present values come from: the row of servers
// whose server_name is the one being updated.
const korv::DialogSpec kUpdSpec{.caption = "Storage agent/Other server update",
                                .controls = kUpdControls,
                                .update = true,
                                .query = "q serv",
                                .from = "servers",
                                .key = "server_name",
                                .verb = "upd serv"};

// The parameters of the named controls appended to out; false when one was refused (told).
bool addparms(Tblockform &dlg, std::initializer_list<const char *> names, QString &out,
              const std::function<std::optional<QString>(QWidget *)> &add)
{
    // out grows control by control, so after a false it may already hold the parameters before the
    // refused one. The callers then drop it and return an empty string.
    for (const char *name : names) {
        // The pointer is used at once, so a name passed in must be one the dialog's control table
        // defines.
        QWidget *ctl = dlg.control(name);
        // A disabled control is passed over: its content is neither sent nor checked, and it does
        // not count as refused.
        if (!ctl->isEnabled())
            continue;
        // No value at all means refused and ends the loop. An empty string is a valid answer that
        // adds nothing to out.
        const std::optional<QString> p = add(ctl);
        if (!p)
            return false;
        out += *p;
    }
    return true;
}
} // namespace

Tdefserv_f::Tdefserv_f(QWidget *owner)
    : Tblockform(owner, kDefSpec)
{
    setObjectName(QStringLiteral("defserv_f"));
}

// sessionsec is left alone because its table entry names a default. crossdef and objectagent need
// no reset either, as their lists open with an empty item.
void Tdefserv_f::filled()
{
    // Drop-downs without a default start with nothing chosen, and send nothing then.
    for (const char *name : {"vali", "ssl"})
        combo(name)->setCurrentIndex(-1);
}

QString Tdefserv_f::buildcommand()
{
    // A refused name tests as false and carries the reason in error, so text is used only after
    // the test below.
    const korv::Quoted name = korv::ispname(u"Server name", edit("servname")->text());
    if (!name) {
        plat::showMessage(QStringLiteral("Error"), name.error);
        return {};
    }
    QString out = QStringLiteral("def serv ") + name.text;
    const auto add = [this](QWidget *ctl) { return addparm(ctl, true); };
    // Parameters reach the command in the order of this list. A control added to kDefControls is
    // not sent until it is named here too, or handled separately like objectagent.
    if (!addparms(*this,
                  {"serverpa", "hla", "lla", "url", "desc", "crossdef", "vali", "pa", "del", "noden", "ssl",
                   "sessionsec"},
                  out, add))
        return {};
    // The object agent is only named when one of its answers is chosen.
    if (!combo("objectagent")->currentText().isEmpty() && !addparms(*this, {"objectagent"}, out, add))
        return {};
    return out;
}

void Tdefserv_f::okbutClick()
{
    // A second OK is ignored while a command is running, so the same definition is not sent twice.
    if (running())
        return;
    const QString cmd = buildcommand();
    // Empty means the user has already been told why, so nothing more is shown and the typed
    // values stay in place.
    if (!cmd.isEmpty())
        runcommand(cmd);
}

Tupdserv_f::Tupdserv_f(QWidget *owner)
    : Tblockform(owner, kUpdSpec)
{
    setObjectName(QStringLiteral("updserv_f"));
    // The dialog is the label's Qt parent and deletes it. The label has no text until filled sets
    // it.
    nodelab = new QLabel(this);
    nodelab->setObjectName(QStringLiteral("nodelab"));
    addabove(nodelab);
}

void Tupdserv_f::filled()
{
    nodelab->setText(mydata);
}

QString Tupdserv_f::buildcommand()
{
    // The command is made in three steps, and any of them can end it with an empty string:
    // compsetup, then the inherited command() for the table fields, then the three extra
    // parameters. The order matters, since the extras are appended to the head that command()
    // returned.
    if (!compsetup(3, rows()))
        return {};
    const QString head = command();
    if (head.isEmpty())
        return {};
    QString out = head;
    // Force sync and the passwords only when given; the passwords quoted like every value.
    if (!addparms(*this, {"forces", "pa", "serverpa"}, out,
                  [this](QWidget *ctl) { return addparm(ctl, true); }))
        return {};
    return out;
}

void Tupdserv_f::okbutClick()
{
    // Besides a running command, OK is also held back until currentread() is true, because an
    // update is worked out against the values the server has now.
    if (running() || !currentread())
        return;
    const QString cmd = buildcommand();
    if (!cmd.isEmpty())
        runcommand(cmd);
}

namespace korv {

void registerstagent()
{
    // The three recipes share kWinnum: the window is registered under it, and both dialogs name it
    // as their owner window.
    SmokeRecipe window;
    window.win = Tstagent_f::kWinnum;
    registerwindow(
        {QStringLiteral("Tstagent_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Tstagent_f(owner, crosscap, win); }, true,
         window});
    SmokeRecipe def;
    def.ownerwin = Tstagent_f::kWinnum;
    // The values are keyed by control name, so renaming a control in kDefControls means renaming
    // it here. The sample port 1500 lies within the 1 to 65535 of lla, and the sample password
    // holds a space, so it depends on the quoting.
    def.values = {{QStringLiteral("servname"), QStringLiteral("SMOKESTA")},
                  {QStringLiteral("serverpa"), QStringLiteral("smoke pw")},
                  {QStringLiteral("hla"), QStringLiteral("smoke.example.net")},
                  {QStringLiteral("lla"), QStringLiteral("1500")}};
    registerdialog(
        {QStringLiteral("Tdefserv_f"), [](QWidget *owner) { return new Tdefserv_f(owner); }, {}, def});
    SmokeRecipe upd;
    upd.ownerwin = Tstagent_f::kWinnum;
    // The update dialog has no control for the server name, so the recipe gives it apart from the
    // values.
    upd.t1 = QStringLiteral("STA1");
    upd.values = {{QStringLiteral("desc"), QStringLiteral("Storage agent of the smoke test")},
                  {QStringLiteral("pa"), QStringLiteral("node pw")}};
    registerdialog(
        {QStringLiteral("Tupdserv_f"), [](QWidget *owner) { return new Tupdserv_f(owner); }, {}, upd});
}

} // namespace korv
