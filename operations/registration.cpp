/*
 * Enters the operations windows and dialogs in the registry, pairing a factory with a smoke recipe
 * that may be empty. registeroperations() is the way in: it calls the register functions of single
 * modules, registers further windows directly and leaves groups of them to the helpers above it. A
 * recipe carries data such as the owner window, field values and expected boxes, or a drive
 * function that works the window and checks the outcome with soft assertions. The support group
 * also adds a state reset, because its analyses depend on a loaded data set.
 */
#include "registration.h"

#include "core/registry.h"
#include "operations/actlog.h"
#include "operations/admins.h"
#include "operations/admsched.h"
#include "operations/alertstatus.h"
#include "operations/alerttrig.h"
#include "operations/attention.h"
#include "operations/auditlist.h"
#include "operations/changeadminpw.h"
#include "operations/dbanal.h"
#include "operations/debugctrl.h"
#include "operations/eventhandling.h"
#include "operations/expdir_admin.h"
#include "operations/expdir_server.h"
#include "operations/expinv.h"
#include "operations/expseq_admin.h"
#include "operations/expseq_server.h"
#include "operations/file_mounttime.h"
#include "operations/file_procanal.h"
#include "operations/file_sesanal.h"
#include "operations/grantauth.h"
#include "operations/import_admin.h"
#include "operations/import_server.h"
#include "operations/ldap.h"
#include "operations/license.h"
#include "operations/monstat.h"
#include "operations/nodeowners.h"
#include "operations/options.h"
#include "operations/perfshow.h"
#include "operations/profiles.h"
#include "operations/qexport.h"
#include "operations/regadmin.h"
#include "operations/revoauth.h"
#include "operations/runproc.h"
#include "operations/scripts.h"
#include "operations/servgroup.h"
#include "operations/srvschedstat.h"
#include "operations/stagent.h"
#include "operations/statmonset.h"
#include "operations/statthresh.h"
#include "operations/tsmsupport.h"
#include "operations/tsmsupportshow.h"
#include "operations/updadmin.h"
#include "operations/warnings.h"
#include "platform/softassert.h"
#include "wire/globmod.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <vector>

namespace korv {
namespace {

// The ISP server's status monitor: settings, thresholds, status, alerts and alert triggers.
void registermonitor()
{
    registernumbered<Tstatmonset_f>("Tstatmonset_f", 74);
    registernumbered<Tstatthresh_f>("Tstatthresh_f", 117);
    registernumbered<Tmonstat_f>("Tmonstat_f", 118);
    registernumbered<Talertstatus_f>("Talertstatus_f", 119);
    registernumbered<Talerttrig_f>("Talerttrig_f", 197);

    // Static, so the rows outlive this call; the define and the update dialog are registered with
    // the same vector.
    static const std::vector<Teditformrec> threshrows = editrows(statthreshcontrols());
    SmokeRecipe defthresh;
    // 117 is the number Tstatthresh_f is registered under above, so that window is the dialog's
    // owner. The trigger dialog below refers to 197 in the same way.
    defthresh.ownerwin = 117;
    defthresh.values = {{QStringLiteral("name"), QStringLiteral("SMOKE_TH")},
                        {QStringLiteral("act"), QStringLiteral("DBUTIL")},
                        {QStringLiteral("cond"), QStringLiteral("GT")},
                        {QStringLiteral("value"), QStringLiteral("70")},
                        {QStringLiteral("status"), QStringLiteral("Warning")}};
    registerdialog({QStringLiteral("Tdefstatthresh_f"),
                    [](QWidget *owner) { return new Tdefstatthresh_f(owner); }, threshrows, defthresh});
    SmokeRecipe updthresh;
    updthresh.ownerwin = 117;
    // select and t1 both name the threshold to change, and the only field filled in is the new
    // value, 75.
    updthresh.select = QStringLiteral("DBUTIL_WARN");
    updthresh.t1 = QStringLiteral("DBUTIL_WARN");
    updthresh.values = {{QStringLiteral("value"), QStringLiteral("75")}};
    registerdialog({QStringLiteral("Tupdstatthresh_f"),
                    [](QWidget *owner) { return new Tupdstatthresh_f(owner); }, threshrows, updthresh});

    static const std::vector<Teditformrec> trigrows = editrows(alerttrigcontrols());
    SmokeRecipe deftrig;
    deftrig.ownerwin = 197;
    deftrig.values = {{QStringLiteral("name"), QStringLiteral("1440")},
                      {QStringLiteral("cat"), QStringLiteral("Storage")},
                      {QStringLiteral("admin"), QStringLiteral("ADMIN")}};
    registerdialog({QStringLiteral("Tdefalerttrig_f"),
                    [](QWidget *owner) { return new Tdefalerttrig_f(owner); }, trigrows, deftrig});
}

// Works for a window class whose constructor takes owner, crosscap and number; a class without
// such a constructor fails to compile here. The lambda captures nothing, so it holds no state
// between calls.
template <class W> FormCreator creator()
{
    return [](QWidget *owner, bool crosscap, int win) { return new W(owner, crosscap, win); };
}

// D needs a constructor taking just the owner and a static table() with its edit rows. A dialog
// without table() has to call registerdialog() itself, as the threshold dialogs above do with rows
// of their own.
template <class D> void dialog(const char *name, SmokeRecipe recipe)
{
    registerdialog(
        {QLatin1String(name), [](QWidget *owner) { return new D(owner); }, D::table(), std::move(recipe)});
}

// A dialog the administrators window opens for an administrator of the demo data.
SmokeRecipe foradmin(const QString &admin, QList<std::pair<QString, QString>> values,
                     QList<ExpectedDialog> dialogs = {})
{
    // The administrator goes into t1, and the administrators window becomes the owner. Registering
    // and importing pass an empty name, since they do not start from an existing administrator.
    SmokeRecipe r;
    r.ownerwin = Tadmins_f::kWinnum;
    r.t1 = admin;
    r.values = std::move(values);
    r.dialogs = std::move(dialogs);
    return r;
}

// A dialog of the navigator's modal windows, on the current server; its start is confirmed in
// a box with an empty caption.
SmokeRecipe modal(QList<std::pair<QString, QString>> values)
{
    // Unlike foradmin(), this sets neither an owner window nor t1. The one expected box is
    // answered with Ok, so the start goes ahead.
    SmokeRecipe r;
    r.values = std::move(values);
    r.dialogs = {{QString(), plat::Answer::Ok}};
    return r;
}

void registeradmindialogs()
{
    const QString helpdesk = QStringLiteral("HELPDESK");
    dialog<Tregadmin_f>("Tregadmin_f",
                        foradmin({}, {{QStringLiteral("adminname"), QStringLiteral("SMOKEADM")},
                                      {QStringLiteral("password"), QStringLiteral("smoke pass1")},
                                      {QStringLiteral("con"), QStringLiteral("Smoke test")}}));
    dialog<Tupdadmin_f>("Tupdadmin_f", foradmin(helpdesk, {{QStringLiteral("con"),
                                                            QStringLiteral("Service desk, 2nd level")}}));
    dialog<Tgrantauth_f>("Tgrantauth_f",
                         foradmin(helpdesk, {{QStringLiteral("opecl"), QStringLiteral("1")}}));
    dialog<Trevoauth_f>("Trevoauth_f", foradmin(helpdesk, {{QStringLiteral("opecl"), QStringLiteral("1")}}));
    // Shared by the two exports and the import, which expect one box with an empty caption and
    // answer it with Ok. The dialogs registered before it expect none.
    const QList<ExpectedDialog> started{{QString(), plat::Answer::Ok}};
    dialog<Texpseq_admin_f>(
        "Texpseq_admin_f",
        foradmin(helpdesk, {{QStringLiteral("dev"), QStringLiteral("LTOCLASS")}}, started));
    dialog<Texpdir_admin_f>(
        "Texpdir_admin_f", foradmin(helpdesk, {{QStringLiteral("tos"), QStringLiteral("REMOTE1")}}, started));
    dialog<Timport_admin_f>("Timport_admin_f", foradmin({},
                                                        {{QStringLiteral("dev"), QStringLiteral("LTOCLASS")},
                                                         {QStringLiteral("vol"), QStringLiteral("EXP001L6")}},
                                                        started));

    SmokeRecipe changepw;
    // The constructor takes only an owner, so the administrator and the target are set here by
    // hand before the form is returned. With WA_DeleteOnClose the form deletes itself once closed,
    // so the pointer must not be used after that.
    changepw.open = [](QWidget *owner) -> Tjform * {
        auto *w = new Tchangeadminpw_f(owner);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->myadmin = QStringLiteral("HELPDESK");
        w->settarget(QString(), -1);
        return w;
    };
    registerwindow({QStringLiteral("Tchangeadminpw_f"),
                    [](QWidget *owner, bool, int) { return new Tchangeadminpw_f(owner); }, false, changepw});
}

// The tools for problem hunting: the activity log, support data, debug control, event handling.
void registersupport()
{
    SmokeRecipe actlog;
    actlog.win = Tactlog_f::kWinnum;
    // The cast relies on this recipe being registered with creator<Tactlog_f>() below; the
    // compiler would not notice a recipe paired with another class. The same holds for the other
    // drive functions. The log is fetched through the button's handler, and rawdata is checked
    // after that.
    actlog.drive = [](Tjform *w) {
        auto *a = static_cast<Tactlog_f *>(w);
        a->getdatabutClick();
        // The demo log has lines in the last hour.
        KORV_SOFT_ASSERT(!a->rawdata.isEmpty());
    };
    registerwindow({QStringLiteral("Tactlog_f"), creator<Tactlog_f>(), true, actlog});

    // The demo collector holds a data set of PROD01.
    SmokeRecipe collect;
    collect.win = Ttsmsupport_f::kWinnum;
    collect.drive = [](Tjform *w) {
        auto *c = static_cast<Ttsmsupport_f *>(w);
        KORV_SOFT_ASSERT(c->datalist->count() > 0);
        // The soft assertion does not replace this test: item(0) is null for an empty list and is
        // dereferenced below.
        if (c->datalist->count() == 0)
            return;
        // The mail dialog sends the set into the collector's mail log.
        Ttsmsupportmail_f mail(w, c->datalist->item(0)->text(), w->mytcol(), w->mytserv());
        // The mail dialog is a local object, worked through its fields and its button handler, and
        // is gone when the lambda returns. Its status is compared by the beginning only, so the
        // text may go on after that.
        mail.edrecv->setText(QStringLiteral("support@vendor.example"));
        mail.edsend->setText(QStringLiteral("admin@example.org"));
        mail.edsubj->setText(QStringLiteral("Support data"));
        mail.sendbutClick();
        KORV_SOFT_ASSERT(mail.labstatus->text().startsWith(QStringLiteral("Mail with support data")));
    };
    registerwindow({QStringLiteral("Ttsmsupport_f"), creator<Ttsmsupport_f>(), true, collect});
    SmokeRecipe show;
    show.win = Ttsmsupportshow_f::kWinnum;
    show.drive = [](Tjform *w) {
        // At least one data set has to be listed, and start_time has to be a known column: a
        // result below 0 from supportcol() fails the check.
        KORV_SOFT_ASSERT(static_cast<Ttsmsupportshow_f *>(w)->datalist->count() > 0);
        KORV_SOFT_ASSERT(supportcol(QStringLiteral("start_time")) >= 0);
    };
    registerwindow({QStringLiteral("Ttsmsupportshow_f"), creator<Ttsmsupportshow_f>(), true, show});
    SmokeRecipe debug;
    debug.win = Tdebugctrl_f::kWinnum;
    debug.drive = [](Tjform *w) {
        // The database analysis it opens lists the collector's history keys.
        Tdbanal_f dbanal(w);
        dbanal.edprefix->setText(QStringLiteral("T_"));
        dbanal.butgetkeysClick();
        KORV_SOFT_ASSERT(dbanal.keylist->count() > 0);
    };
    registerwindow({QStringLiteral("Tdebugctrl_f"), creator<Tdebugctrl_f>(), true, debug});
    registernumbered<Teventhandling_f>("Teventhandling_f", Teventhandling_f::kWinnum);

    // The analyses read the data set the display window loaded: the demo's set of PROD01. A
    // fresh console has none loaded.
    addstatereset(resetsupporttable);
    // Makes the recipe for the three analysis windows, which differ only in their number: 169, 170
    // and 171. The display window is named as owner.
    auto analysis = [](int win) {
        SmokeRecipe r;
        r.win = win;
        r.ownerwin = Ttsmsupportshow_f::kWinnum;
        r.drive = [](Tjform *w) {
            // A local list widget takes the names of the sets, and the first one is loaded.
            // updatecontent() has to come after the loading, so that the analysis is built from
            // that set. With no set found the assertion fails, nothing is loaded and the window is
            // still refreshed.
            QListWidget sets;
            getsupportlist(*w, &sets);
            KORV_SOFT_ASSERT(sets.count() > 0);
            if (sets.count() > 0)
                loadsupporttable(*w, sets.item(0)->text());
            w->updatecontent();
        };
        return r;
    };
    registerwindow({QStringLiteral("Tfile_sesanal_f"), creator<Tfile_sesanal_f>(), true, analysis(169)});
    registerwindow({QStringLiteral("Tfile_procanal_f"), creator<Tfile_procanal_f>(), true, analysis(170)});
    registerwindow({QStringLiteral("Tfile_mounttime_f"), creator<Tfile_mounttime_f>(), true, analysis(171)});
}

} // namespace

void registeroperations()
{
    // Server configuration windows and their dialogs.
    registerscripts();
    registeradmsched();
    registeroptions();
    registerstagent();
    registerlicense();
    registerldap();
    registerprofiles();
    // The empty recipe in this and the next five entries gives no field values, no owner and no
    // drive function of its own.
    registerwindow({QStringLiteral("Tqexport_f"), creator<Tqexport_f>(), true, {}});
    registerwindow({QStringLiteral("Trunproc_f"), creator<Trunproc_f>(), true, {}});
    registerwindow({QStringLiteral("Tsrvschedstat_f"), creator<Tsrvschedstat_f>(), true, {}});
    registerwindow({QStringLiteral("Tadmins_f"), creator<Tadmins_f>(), true, {}});
    registerwindow({QStringLiteral("Tauditlist_f"), creator<Tauditlist_f>(), true, {}});
    registerwindow({QStringLiteral("Tperfshow_f"), creator<Tperfshow_f>(), true, {}});
    registeradmindialogs();
    dialog<Texpseq_server_f>("Texpseq_server_f",
                             modal({{QStringLiteral("dev"), QStringLiteral("LTOCLASS")}}));
    dialog<Texpdir_server_f>("Texpdir_server_f", modal({{QStringLiteral("tos"), QStringLiteral("REMOTE1")}}));
    dialog<Timport_server_f>("Timport_server_f",
                             modal({{QStringLiteral("dev"), QStringLiteral("LTOCLASS")},
                                    {QStringLiteral("vol"), QStringLiteral("EXP001L6")}}));
    // No fields are filled in for this one, yet modal() still adds the confirmation box to expect.
    dialog<Texpinv_f>("Texpinv_f", modal({}));
    registermonitor();
    registernumbered<Tservgroup_f>("Tservgroup_f", 153);
    registernumbered<Tnodeowners_f>("Tnodeowners_f", 183);
    registernumbered<Tattention_f>("Tattention_f", 176);
    registernumbered<Tattlog_f>("Tattlog_f", 184);
    registernumbered<Tioerror_f>("Tioerror_f", 175);
    registernumbered<Twarnings_f>("Twarnings_f", 35);
    registersupport();
}

} // namespace korv
