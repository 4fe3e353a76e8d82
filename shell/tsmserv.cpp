/*
 * Lists the servers defined on the current collector and starts adding, editing, deleting and
 * certificate handling. A rebuild runs through buildcontent, where readtable refreshes the table
 * and fillgrid draws row -1, the copy of the current collector's row. m_listcol remembers which
 * collector the grid shows, and the button handlers call followcollector first, so that a row
 * chosen for one collector is not applied to another. A failed read is kept in m_tableunread and
 * reported along with the older rows.
 */
#include "shell/tsmserv.h"

#include "wire/globmod.h"
#include "core/handlerc.h"
#include "core/logon.h"
#include "core/request.h"
#include "core/servdef.h"
#include "display/listwin.h"
#include "platform/uiport.h"
#include "wire/exchange.h"
#include "wire/fanout.h"
#include "shell/editserv.h"
#include "shell/mainform.h"

namespace {

QString yesno(bool b)
{
    return b ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

Ttsmserv_f::Ttsmserv_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("tsmserv_f"));
    setWindowTitle(QStringLiteral("ISP servers"));
    capsave = windowTitle();
    using korv::ListAction;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Name"), 120},
         {QStringLiteral("IP or DNS name"), 160},
         {QStringLiteral("Port"), 70},
         {QStringLiteral("Admin"), 90},
         {QStringLiteral("Version"), 60},
         {QStringLiteral("OS/390"), 50},
         {QStringLiteral("Show in cross server displays")},
         {QStringLiteral("Platform"), 90},
         {QStringLiteral("Description"), 200}},
        {},
        {ListAction(QStringLiteral("Add new server"), QStringLiteral("addbut"), 0, -1, {}, [this] { addbutClick(); }),
         ListAction(QStringLiteral("Edit server"), QStringLiteral("editbut"), 0, 0, {}, [this] { editbutClick(); }),
         ListAction(QStringLiteral("Delete server"), QStringLiteral("delbut"), 0, 0, {}, [this] { delbutClick(); }),
         ListAction(QStringLiteral("SSL certificate handling"), QStringLiteral("sslbut"), 0, -1, {}, [this] { sslbutClick(); })},
        // The collector's server table belongs to no one server: no top bar.
        korv::kStatusLine | korv::kNoTopbar);
    // clang-format on
    hg = list->hg;
    // These lookups use the names given in the ListAction entries above, so the two have to change
    // together.
    addbut = list->button(QStringLiteral("addbut"));
    editbut = list->button(QStringLiteral("editbut"));
    delbut = list->button(QStringLiteral("delbut"));
    sslbut = list->button(QStringLiteral("sslbut"));
    statusbar = list->status;
    Loaded();
}

void Ttsmserv_f::buildcontent()
{
    // Opening shows the table as the console holds it; every later build reads it again.
    if (!opening())
        readtable();
    fillgrid();
}

void Ttsmserv_f::fillgrid()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    int n = 0;
    const tservrow &row = servarr.row(-1);
    // Without a current collector the loop does not start, and the list comes out empty whatever
    // row -1 holds.
    for (int s = 0; s < tservrow::count && currentcol >= 0; ++s) {
        const tservrec &r = row[s];
        if (!r.inuse())
            continue;
        g.setRowCount(n + 1);
        g.setRowCells(n, {r.con(tservrec::conName), r.con(tservrec::conHost), korv::portcell(r),
                          r.con(tservrec::conAdmin), versionText(r.tsmvers()), yesno(r.os390()),
                          yesno(r.genbol(tservrec::bolMulti)), r.plat(), r.desc()});
        g.setObject(0, n, s);
        ++n;
    }
    // followcollector compares against this; left unset, a list already redrawn would still count
    // as the former collector's.
    m_listcol = currentcol;
    list->report(scope, m_tableunread);
    list->show(QStringLiteral("Defined servers: ") + QString::number(n));
}

bool Ttsmserv_f::followcollector(bool pressed)
{
    // True means the grid belongs to the current collector and the caller may go on. False ends
    // the caller's action even when the list has just been rebuilt. While busy() the rebuild is
    // skipped and m_listcol keeps its value, so a later activation or press tries again.
    if (m_listcol == currentcol)
        return true;
    if (!busy())
        updatecontent();
    // A press on a row of the list shown before is not taken for a row of this one.
    if (pressed)
        plat::showMessage(QStringLiteral("Info"),
                          QStringLiteral("The list now shows the servers of %1: choose again.")
                              .arg(korv::collectorname(currentcol)));
    return false;
}

void Ttsmserv_f::changeEvent(QEvent *event)
{
    Tjtform::changeEvent(event);
    // Qt sends ActivationChange on losing activation too, hence the isActiveWindow test. Passing
    // false keeps the message away, since no button was pressed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !opening())
        followcollector(false);
}

int Ttsmserv_f::selectedslot() const
{
    if (hg->rowcount() == 0)
        return -1;
    // The first column holds conName as fillgrid wrote it, so the slot is found again by exact
    // name. A name that has since left the table gives -1.
    const QString name = hg->cell(0);
    if (name.isEmpty())
        return -1;
    const tservrow &row = servarr.row(-1);
    int found = -1;
    for (int s = 0; s < tservrow::count; ++s)
        if (row[s].inuse() && row[s].con(tservrec::conName) == name)
            found = s;
    return found;
}

void Ttsmserv_f::readtable()
{
    // Cleared first so that an earlier failure is not reported over a good read.
    m_tableunread = {};
    int rc = 0;
    if (mainform_f) {
        // The main window's status pass reads every collector's table and shows the states.
        mainform_f->statusupdate();
        // Read after statusupdate, so that the code belongs to this refresh and not to the pass
        // before it.
        rc = currentcol >= 0 ? mainform_f->lastpass().tablerc(currentcol) : 0;
    } else if (currentcol >= 0) {
        // Filled separately, so a failed request leaves the stored row as it was for fillgrid to
        // show.
        tservrow fresh;
        if (korv::serverTable(currentcol, fresh, rc)) {
            servarr.row(currentcol) = fresh;
            // fillgrid reads row -1, so without this copy the fresh table would not appear.
            servarr.setcurrentcopy(currentcol);
            rc = 0;
        } else {
            // A failure that came with rc 0 gets a code of its own, because the test at the end
            // takes 0 for success.
            rc = rc != 0 ? rc : proto::kRcNoReply;
            m_tableunread.cancelled = korv::lastrequestcancelled();
        }
    }
    // The list shows the table as it was read before, and says that it is.
    if (rc != 0)
        m_tableunread.record(korv::collectorname(currentcol), currentcol, rc);
}

void Ttsmserv_f::addbutClick()
{
    if (!followcollector(true))
        return;
    if (korv::runeditserv(this, korv::kNewServer, currentcol))
        updatecontent();
}

void Ttsmserv_f::editbutClick()
{
    if (!followcollector(true))
        return;
    const int slot = selectedslot();
    if (slot < 0)
        return;
    // The table is read again just when the editor returns true; otherwise the list stays as it
    // is.
    if (korv::runeditserv(this, slot, currentcol))
        updatecontent();
}

void Ttsmserv_f::delbutClick()
{
    if (!followcollector(true))
        return;
    const int slot = selectedslot();
    if (slot < 0)
        return;
    if (!korv::logonstate().loggedon) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("You are not logged on, so you are not allowed to do this"));
        return;
    }
    const plat::Answer a = plat::ui().messageBox(
        QStringLiteral("Attention"),
        QStringLiteral(
            "Deleting this server will also delete ALL collected history data !. Are you sure you wish to "
            "delete it ?"),
        plat::Buttons::YesNo);
    // Anything but Yes leaves before the request is sent.
    if (a != plat::Answer::Yes)
        return;
    // Name and collector are taken before the request. updatecontent reads the table again, after
    // which the slot may be free or hold another server, and the failure message still needs both.
    const QString name = servarr.row(-1)[slot].con(tservrec::conName);
    const int col = currentcol;
    plat::StringGrid reply;
    int rc = 0;
    testcmd(u'D', name, {}, {}, {}, name, korv::Receiver::of(reply), col, rc, this, 0);
    // The list shows the collector's table again whatever the answer: a definition the
    // collector kept stays listed.
    updatecontent();
    // The codes the request routine words itself have been shown; any other failure would
    // otherwise pass as done.
    if (rc != 0 && rc != proto::kRcRefused && korv::rcmessage(rc, 0).isEmpty())
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The server definition %1 was not deleted: %2")
                              .arg(name, korv::failurereason(rc, korv::collectorname(col))));
}

void Ttsmserv_f::sslbutClick()
{
    if (!followcollector(true))
        return;
    // 179 is the default window number of Tsslcert_f. followcollector has just confirmed that
    // currentcol is the collector on display.
    services().startwindow(179, QString(), QString(), currentcol);
}
