/*
 * Lists the administrators of one or many servers and runs the operations offered on the selected
 * rows. buildcontent reads the reply into localgrid1, and mapadminrows rearranges it into the grid
 * that the list shows. The select, the column count and the mapping all depend on the same 8.1.2
 * flag and must change together. Operations take the administrator's name from window column 1 and
 * go out either as row commands through the grid or through a dialog.
 */
#include "operations/admins.h"

#include "core/cmdrun.h"
#include "display/listwin.h"
#include "display/rowactions.h"
#include "operations/changeadminpw.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QLabel>

namespace korv {

// The order of these columns is fixed by kFrom in mapadminrows. The reply puts the server in
// column 0, so admin_name is reply column 1 and passexp is 13; the two newer columns come last, as
// 14 and 15, and leave the other numbers unchanged.
QString adminsselect(bool v812)
{
    return QStringLiteral("select admin_name,lastacc_time,pwset_time,contact,locked,system_priv,policy_priv,"
                          "storage_priv,operator_priv,client_access,client_owner,profile,passexp") +
           (v812 ? QStringLiteral(",ssl_required,session_security") : QString()) +
           QStringLiteral(" from admins where admin_name<>'SERVER_CONSOLE'");
}

int admincolumns(bool v812)
{
    // Counts the server column too: 1 + 13 selected columns make 14, and the two newer ones make
    // 16.
    return v812 ? 16 : 14;
}

void mapadminrows(const plat::StringGrid &reply, plat::StringGrid &out, bool v812)
{
    // Window column <- reply column; privileges (6..11) are shown as "Y" or empty.
    static const int kFrom[] = {0, 1, 4, 6, 7, 8, 9, 10, 11, 5, 2, 13, 3, 12, 14, 15};
    // Cuts kFrom off after 14 entries for an older server, so reply columns 14 and 15 are never
    // asked for. As an example of the mapping, window column 2 (Contact) takes kFrom[2] = 4, and
    // window column 9 (Locked) takes reply column 5.
    const int kCols = admincolumns(v812);
    // The smaller of the two counts is used, so a tag larger than the grid does not lead to
    // reading rows that are not there.
    const int rows = std::min(reply.tag(), reply.rowCount());
    out.reset();
    out.setColCount(kCols);
    out.setRowCount(rows);
    out.setTag(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const int from = kFrom[c];
            QString text = reply.cell(from, r);
            // The test is on the reply column, not the window column. Everything but "no" becomes
            // "Y", an empty cell included, so "No" shows nothing while a class name shows "Y".
            if (from >= 6 && from <= 11)
                text = text.compare(u"no", Qt::CaseInsensitive) == 0 ? QString() : QStringLiteral("Y");
            out.setCell(c, r, text);
        }
        // The object attached to the reply row's first cell goes along with the row; copying the
        // texts alone would lose it.
        out.setObject(0, r, reply.object(0, r));
    }
}

} // namespace korv

Tadmins_f::Tadmins_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("admins_f"));
    setWindowTitle(QStringLiteral("Administrators"));
    capsave = windowTitle();
    using korv::ListAction;
    // Needs no row, but is off while several rows are selected.
    constexpr int kNoRowOneRow = -2;
    const QString n;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Server"), 80},
         {QStringLiteral("Name"), 100, -1201},
         {QStringLiteral("Contact"), 140, -201},
         {QStringLiteral("Sys"), 30},
         {QStringLiteral("Pol"), 30},
         {QStringLiteral("Sto"), 30},
         {QStringLiteral("Ope"), 30},
         {QStringLiteral("Cli. acc."), 50},
         {QStringLiteral("Cli. own."), 50},
         {QStringLiteral("Locked"), 45},
         {QStringLiteral("Last access"), 120, -8},
         {QStringLiteral("Passw. exp."), 70, -201},
         {QStringLiteral("Password set"), 120, -8},
         {QStringLiteral("Profile"), 80},
         {QStringLiteral("SSL req."), 80, -101},
         {QStringLiteral("Sess. Security"), 90, -101}},
        {ListAction(QStringLiteral("Change admins password"), QStringLiteral("changepw"), 0, 0, n, [this] { changepwClick(); }),
         ListAction(QStringLiteral("Delete admin"), QStringLiteral("deladmin"), 0, 1, n, [this] { deleteClick(false); }),
         ListAction(QStringLiteral("Delete admin and sync LDAP"), QStringLiteral("deladminsync"), 633, 0, n, [this] { deleteClick(true); }),
         ListAction(QStringLiteral("Export admin to seq. media"), QStringLiteral("expseq"), 0, 0, n,
                    [this] { dialogClick(QStringLiteral("Texpseq_admin_f"), true, false); }),
         ListAction(QStringLiteral("Export admin to server"), QStringLiteral("expdir"), 0, 0, n,
                    [this] { dialogClick(QStringLiteral("Texpdir_admin_f"), true, false); }),
         ListAction(QStringLiteral("Grant authority"), QStringLiteral("grantauth"), 0, 0, n,
                    [this] { dialogClick(QStringLiteral("Tgrantauth_f"), true, true); }),
         ListAction(QStringLiteral("Import admin"), QStringLiteral("impadmin"), 0, kNoRowOneRow, n,
                    [this] { dialogClick(QStringLiteral("Timport_admin_f"), false, false); }),
         ListAction(QStringLiteral("Lock admin"), QStringLiteral("lockadmin"), 0, 1, n,
                    [this] { rowcommand(QStringLiteral("lock admin %s"), QStringLiteral("Admin(s) is being locked")); }),
         ListAction(QStringLiteral("Register new admin"), QStringLiteral("regadmin"), 0, kNoRowOneRow, n,
                    [this] { dialogClick(QStringLiteral("Tregadmin_f"), false, true); }),
         ListAction(QStringLiteral("Rename admin"), QStringLiteral("renadmin"), 0, 0, n, [this] { renameClick(false); }),
         ListAction(QStringLiteral("Rename admin and sync LDAP"), QStringLiteral("renadminsync"), 633, 0, n, [this] { renameClick(true); }),
         ListAction(QStringLiteral("Reset password expiration period"), QStringLiteral("resetpassexp"), 0, 1, n,
                    [this] { rowcommand(QStringLiteral("reset passexp admin=%s"), QStringLiteral("Admin(s) is being reset")); }),
         ListAction(QStringLiteral("Revoke authority"), QStringLiteral("revoauth"), 0, 0, n,
                    [this] { dialogClick(QStringLiteral("Trevoauth_f"), true, true); }),
         ListAction(QStringLiteral("Unlock admin"), QStringLiteral("unlockadmin"), 0, 1, n,
                    [this] { rowcommand(QStringLiteral("unlock admin %s"), QStringLiteral("Admin(s) is being unlocked")); }),
         ListAction(QStringLiteral("Update admin"), QStringLiteral("updadmin"), 0, 0, n,
                    [this] { dialogClick(QStringLiteral("Tupdadmin_f"), true, true); })});
    // clang-format on
    hg = list->hg;
    hg->setrangeselect(true);
    localgrid1 = new plat::StringGrid;
    // The pointer is captured by value because destroyed is emitted from the QObject destructor,
    // when this class's own members are already gone.
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    Loaded();
}

void Tadmins_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Servers before 8.1.2 know neither SSL nor session security: their grid ends with
    // "Profile", so that no cell of those columns is shown, edited or sent.
    const bool v812 = checkvers(812);
    const std::vector<korv::ListColumn> &all = list->columns();
    // The headers are set again on each build, as the version may differ from that of the build
    // before. Their number must equal the column count mapadminrows gives the grid.
    hg->setcolumns(korv::headercolumns({all.begin(), all.begin() + korv::admincolumns(v812)}));
    plat::StringGrid &g = list->newrows();
    // The rows of the previous build are cleared before the command fills this grid again.
    cleargrid(*localgrid1);
    list->report(scope, mydomulticmd(u'S', korv::adminsselect(v812), {}, {}, {}, *localgrid1, 0));
    korv::mapadminrows(*localgrid1, g, v812);
    list->show();
}

QString Tadmins_f::selectedadmin() const
{
    // Empty when the grid has no rows; changepwClick relies on this to do nothing on an empty
    // list.
    return hg->rowcount() > 0 ? hg->cell(1) : QString();
}

void Tadmins_f::changepwClick()
{
    const QString admin = selectedadmin();
    if (admin.isEmpty())
        return;
    auto *dlg = new Tchangeadminpw_f(this);
    dlg->myadmin = admin;
    // The dialog gets this window's target before it is shown, since its command has to reach the
    // server that the chosen administrator belongs to.
    dlg->settarget(mytserv(), mytcol());
    dlg->showmodal();
}

void Tadmins_f::rowcommand(const QString &cmd, const QString &message)
{
    // Read before the commands start and captured by value, because the callback may run after
    // this method has returned. Only a single-row command rebuilds the list from here; with
    // several rows selected the callback does nothing.
    const bool many = hg->multiselect();
    if (!hg->docommand(cmd, 1, -1, [this, many] {
            if (!many)
                updatecontent();
        }))
        return;
    list->message(message);
}

void Tadmins_f::deleteClick(bool sync)
{
    // Every answer but Yes ends here, before any command is made. The question is asked once,
    // however many rows are selected.
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you want to delete ?"),
                              plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    rowcommand(sync ? QStringLiteral("rem admin %s sync=yes") : QStringLiteral("rem admin %s"),
               QStringLiteral("Admin(s) is being deleted"));
}

void Tadmins_f::renameClick(bool sync)
{
    korv::renamerow(*this, *hg, 1, QStringLiteral("ren admin"), u"Name", sync);
}

void Tadmins_f::dialogClick(const QString &cls, bool withname, bool rebuild)
{
    // Column 1 hands the dialog the administrator's name; -1 is passed by the actions that need no
    // existing administrator, such as import and register.
    korv::rundialogfor(*this, *hg, cls, withname ? 1 : -1);
    // The rebuild does not depend on how the dialog ended, so a cancelled grant reads the list
    // again too.
    if (rebuild)
        updatecontent();
}
