/*
 * Shows the used slots of the global table colarr as grid rows and changes that table on request.
 * The slot number is stored as the object of a row's first cell, and the handlers find their
 * collector through it, not through the row position. Deleting and switching online work on a copy
 * that replaces colarr once it has been saved, while adding and editing are left to a dialog.
 * Successful changes are announced through collectorschanged and the window is refreshed. The
 * functions at the end register the definition windows and dialogs and set a main form hook.
 */
#include "shell/collectors.h"

#include "wire/globmod.h"
#include "core/request.h"
#include "display/listwin.h"
#include "shell/defcol.h"
#include "shell/editserv.h"
#include "shell/formclasses.h"
#include "shell/mainform.h"
#include "shell/tsmserv.h"

Tcollectors_f::Tcollectors_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("collectors_f"));
    setWindowTitle(QStringLiteral("Defined collectors"));
    capsave = windowTitle();
    using korv::ListAction;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Friendly name"), 160},
         {QStringLiteral("IP or server name"), 200},
         {QStringLiteral("Port"), 60, -1, {}, 0, false},
         {QStringLiteral("Version"), 100}},
        {ListAction(QStringLiteral("Set collector offline"), QStringLiteral("setoffline"), 0, 0, {}, [this] { setonline(false); }),
         ListAction(QStringLiteral("Set collector online"), QStringLiteral("setonline"), 0, 0, {}, [this] { setonline(true); })},
        {ListAction(QStringLiteral("Add collector"), QStringLiteral("addbut"), 0, -1, {}, [this] { addbutClick(); }),
         ListAction(QStringLiteral("Edit collector"), QStringLiteral("editbut"), 0, 0, {}, [this] { editbutClick(); }),
         ListAction(QStringLiteral("Delete collector"), QStringLiteral("delbut"), 0, 0, {}, [this] { delbutClick(); })},
        // The local collector table belongs to no server: no top bar.
        korv::kNoTopbar);
    // clang-format on
    hg = list->hg;
    // The buttons and actions are looked up by the names given to them in the lists above, so a
    // name changed there has to be changed here too.
    addbut = list->button(QStringLiteral("addbut"));
    editbut = list->button(QStringLiteral("editbut"));
    delbut = list->button(QStringLiteral("delbut"));
    offlineitem = list->action(QStringLiteral("setoffline"));
    onlineitem = list->action(QStringLiteral("setonline"));
    updateitem = list->action(QStringLiteral("updatenow"));
    Loaded();
}

void Tcollectors_f::buildcontent()
{
    filllist();
}

void Tcollectors_f::filllist()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &g = list->newrows();
    korv::RequestResult unanswered;
    int n = 0;
    // n counts rows and c counts slots, and they drift apart as free slots are skipped: with slots
    // 0 and 3 in use, rows 0 and 1 carry the objects 0 and 3.
    for (int c = 0; c < tcolarr::userCount; ++c) {
        const colrec &rec = colarr[c];
        if (!rec.inuse())
            continue;
        // An offline collector is not contacted and keeps this text. An online one is asked
        // through hello while the rows are being built, and shows "?" when the call fails or
        // brings back no version.
        QString version = QStringLiteral("Offline");
        if (rec.online()) {
            const korv::HelloResult h = korv::hello(c, 5, true);
            version = h.rc == 0 && !h.version.isEmpty() ? h.version : QStringLiteral("?");
            // A collector that did not answer is named in the status line.
            unanswered.record(rec.name(), c, h.rc);
        }
        g.setRowCount(n + 1);
        g.setRowCells(n, {rec.name(), rec.host(), QString::number(rec.port()), version});
        g.setObject(0, n, c);
        ++n;
    }
    list->report(scope, unanswered);
    list->show();
}

// An empty grid or an empty first cell counts as no selection. The stored slot is checked against
// colarr again, because the row dates from the last fill and the slot may have been freed since.
// Callers need no range check beyond testing for a negative result.
int Tcollectors_f::selectedslot() const
{
    if (hg->rowcount() == 0 || hg->cell(0).isEmpty())
        return -1;
    const int slot = hg->obj_as_int(0);
    return slot >= 0 && slot < tcolarr::userCount && colarr[slot].inuse() ? slot : -1;
}

// The base class decides first; the main form's status is refreshed only when the close goes
// ahead.
void Tcollectors_f::FormCloseQuery(QObject *sender, bool &canclose)
{
    Tjtform::FormCloseQuery(sender, canclose);
    if (canclose && mainform_f)
        mainform_f->statusupdate();
}

void Tcollectors_f::addbutClick()
{
    // Slot -1 asks the dialog for a new collector. A negative result skips both the announcement
    // and the refresh.
    if (korv::rundefcol(this, -1) >= 0) {
        korv::collectorschanged();
        updatecontent();
    }
}

void Tcollectors_f::editbutClick()
{
    const int slot = selectedslot();
    if (slot < 0)
        return;
    if (korv::rundefcol(this, slot) >= 0) {
        korv::collectorschanged();
        updatecontent();
    }
}

void Tcollectors_f::delbutClick()
{
    const int slot = selectedslot();
    if (slot < 0)
        return;
    // The change is made on a copy and saved first. If saving fails, colarr and the current
    // collector stay as they were, and memory and disk still agree.
    tcolarr next = colarr;
    korv::clearcolslot(next, slot);
    if (!korv::savecollectors(next))
        return;
    colarr = next;
    // The console must not keep sending to a collector that is gone.
    if (slot == currentcol) {
        const int other = korv::nextcurrentcol(colarr, -1);
        if (other >= 0 && mainform_f)
            mainform_f->selectcollector(other);
        // currentcol can still be the deleted slot here: no other collector was found, there is no
        // main form, or selectcollector did not switch. Without a main form the other slot is
        // taken over directly; in the remaining cases currentcol becomes -2, meaning none.
        if (currentcol == slot) {
            currentcol = other >= 0 && !mainform_f ? other : -2;
            if (currentcol < 0) {
                // With no collector left to talk to, the selected server goes as well, and the row
                // that index -1 refers to is emptied so that no record of the deleted collector's
                // server stays behind.
                servernum = -1;
                servarr.row(-1).clear();
            }
        }
    }
    korv::collectorschanged();
    updatecontent();
}

void Tcollectors_f::setonline(bool online)
{
    const int slot = selectedslot();
    if (slot < 0)
        return;
    // Same order as for deletion: copy, save, then take over. A failed save leaves the collector's
    // state unchanged.
    tcolarr next = colarr;
    next[slot].setOnline(online);
    if (!korv::savecollectors(next))
        return;
    colarr = next;
    updatecontent();
    korv::collectorschanged();
}

namespace korv {

// Registers factories, so no window or dialog is created here; a new object is built on each call
// of a factory.
void registerdefinitionwindows()
{
    registerwindow(
        {QStringLiteral("Tcollectors_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Tcollectors_f(owner, crosscap, win); },
         true,
         {}});
    registerwindow(
        {QStringLiteral("Ttsmserv_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Ttsmserv_f(owner, crosscap, win); },
         true,
         {}});

    // Their definition dialogs, as "Add" opens them; they save local data (the collector
    // table) or upload a server record, so they pass when they save.
    SmokeRecipe newcollector;
    // Window 2 is the collector window (Tcollectors_f::kWinnum), whose Add button opens this
    // dialog for slot -1, as the factory below does.
    newcollector.ownerwin = 2;
    newcollector.savesonly = true;
    newcollector.values = {{QStringLiteral("ed_cname"), QStringLiteral("Smoke collector")},
                           {QStringLiteral("ed_col"), QStringLiteral("127.0.0.1")}};
    registerdialog({QStringLiteral("Tdefcol_f"),
                    [](QWidget *owner) { return new Tdefcol_f(owner, -1); },
                    {},
                    newcollector});
    SmokeRecipe newserver;
    newserver.ownerwin = 5;
    newserver.savesonly = true;
    newserver.values = {{QStringLiteral("ed_host"), QStringLiteral("smoke.example.net")},
                        {QStringLiteral("ed_name"), QStringLiteral("SMOKE1")},
                        {QStringLiteral("ed_admin"), QStringLiteral("ADMIN")},
                        {QStringLiteral("ed_pass"), QStringLiteral("admin")}};
    registerdialog({QStringLiteral("Teditserv_f"),
                    [](QWidget *owner) {
                        // As "Add" opens it: with the defaults of a new record (read locally).
                        auto *dlg = new Teditserv_f(owner, kNewServer);
                        dlg->load();
                        return dlg;
                    },
                    {},
                    newserver});
}

void installdefinitionhooks(Tmainform_f &mainform)
{
    // The lambda keeps a reference to mainform and is stored in that same form; a copy of the hook
    // must not be called after the form is gone.
    mainform.hooks.addcollector = [&mainform] { return adddatacollector(&mainform); };
}

} // namespace korv
