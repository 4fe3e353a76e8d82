/*
 * Enters the storage windows and dialogs in the registry, each with a factory and, where one is
 * needed, a recipe that tells the smoke test how to open and drive it. registerstorage is the one
 * entry point and calls a function per group, some of them declared in other headers. Dialogs that
 * share a form class come from descriptor tables: one loop per table turns each descriptor into
 * control rows, a factory and a recipe. The factories refer to the descriptors and the rows are
 * kept in static deques, so both outlive the loops that register them.
 */
#include "registration.h"

#include "core/registry.h"
#include "storage/dedupstats.h"
#include "storage/drmregistration.h"
#include "storage/libregistration.h"
#include "storage/libvolregistration.h"
#include "storage/migrrecl.h"
#include "storage/nodevols.h"
#include "storage/reclanal.h"
#include "storage/requests.h"
#include "storage/stgaction.h"
#include "storage/stgpool.h"
#include "storage/stgpooldirs.h"
#include "storage/stgpooldlg.h"
#include "storage/usagecharts.h"
#include "storage/vaultregistration.h"
#include "storage/volcontent.h"
#include "storage/voldlg.h"
#include "storage/volhist.h"
#include "storage/volpriv2.h"
#include "storage/volstat.h"

#include <QComboBox>
#include <QPushButton>
#include <QSlider>

#include <deque>
#include <vector>

namespace korv {
namespace {

// The common start of a dialog recipe: the window that owns it, its first text and the values to
// type in. Fields not set here keep the defaults of SmokeRecipe.
SmokeRecipe recipe(int ownerwin, const QString &t1, QList<std::pair<QString, QString>> values = {})
{
    SmokeRecipe r;
    r.ownerwin = ownerwin;
    r.t1 = t1;
    r.values = std::move(values);
    return r;
}

// The demo pool each update dialog is smoke-tested on, and the values a define dialog gets.
SmokeRecipe poolrecipe(const QString &cls)
{
    const auto s = [](const char *t) { return QLatin1String(t); };
    // Update dialogs need a pool that exists, so each is paired with a demo pool that becomes t1.
    // The define dialogs are not in this table and fall through to the cases below.
    static const std::vector<std::pair<const char *, const char *>> pools = {
        {"Tupdstgseq_f", "TAPEPOOL"},      {"Tupdstgdisk_f", "BACKUPPOOL"},
        {"Tupdstgcopy_f", "COPYPOOL"},     {"Tupdstgactive_f", "ACTIVEPOOL"},
        {"Tupdstgdump_f", "NDMPPOOL"},     {"Tupdstgcloud_f", "CLOUDPOOL"},
        {"Tupdstgcontainer_f", "DIRPOOL"}, {"Tupdstgcontainercopy_f", "CONTCOPY"},
        {"Tupdstgspacetrig_f", "FILEPOOL"}};
    for (const auto &[name, pool] : pools)
        if (cls == QLatin1String(name))
            return recipe(Tstgpool_f::kWinnum, QLatin1String(pool));
    // This define dialog works on an existing pool, so it gets one as t1 and does not take the
    // made-up name of the general case below.
    if (cls == u"Tdefstgspacetrig_f")
        return recipe(Tstgpool_f::kWinnum, s("BACKUPPOOL"), {{s("full"), s("85")}, {s("space"), s("10")}});
    // The new pool's name is derived from the class name: "Tdefstgseq_f" loses its first 7
    // characters, leaving "seq_f", then its last 2, which gives "SMOKE_SEQ". A class name
    // therefore needs at least nine characters. An update dialog left out of the table above would
    // also end here, with an empty t1 and a pool name made the same way.
    return recipe(Tstgpool_f::kWinnum, {},
                  {{s("poolname"), QStringLiteral("SMOKE_") + cls.mid(7).chopped(2).toUpper()},
                   {s("desc"), s("Smoke test pool")}});
}

void registerpools()
{
    registernumbered<Tstgpool_f>("Tstgpool_f", Tstgpool_f::kWinnum);
    // The factory below captures d by reference and runs long after this loop, so the table behind
    // pooldialogs() must stay in place. Copying the entry into a local variable first would leave
    // the factory with a dangling reference.
    for (const PoolDialogDesc &d : pooldialogs()) {
        // Being static, the deque is made once and gains one element per dialog. A plain local
        // would die at the end of each pass, and a vector would move its earlier elements as it
        // grows. The new rows must be pushed before rows.back() is passed on.
        static std::deque<std::vector<Teditformrec>> rows; // its elements never move
        rows.push_back(editrows(d.spec.controls));
        const QString cls = QLatin1String(d.cls);
        registerdialog({cls, [&d](QWidget *owner) -> Teditform * { return new Tstgpooldlg_f(owner, d); },
                        rows.back(), poolrecipe(cls)});
    }
}

// The pool and texts each action dialog is smoke-tested with; a success text comes in a box
// with an empty caption.
SmokeRecipe actionrecipe(const ActionDialogDesc &d)
{
    // The first text becomes t1 and the optional second t2: Tauditcontainer_f gets "2" and
    // "DIRPOOL". Each entry needs at least one text, since at(0) is read without a test. A dialog
    // missing here is still registered, but with both texts empty.
    static const std::vector<std::pair<const char *, std::vector<const char *>>> texts = {
        {"Tbackupstg_f", {"TAPEPOOL"}},
        {"Tmigrstg_f", {"TAPEPOOL"}},
        {"Treclstg_f", {"TAPEPOOL"}},
        {"Trestorestg_f", {"TAPEPOOL"}},
        {"Tcopyactivedata_f", {"BACKUPPOOL", "PRIMARY"}},
        {"Tidentifydups_f", {"FILEPOOL"}},
        {"Tauditcontainer_f", {"2", "DIRPOOL"}},
        {"Tprotectstg_f", {"DIRPOOL"}},
        {"Trepairstg_f", {"DIRPOOL"}},
        {"Tgeneratededupstats_f", {"DIRPOOL"}},
        {"Tencryptpool_f", {"TAPEPOOL"}}};
    SmokeRecipe r;
    r.ownerwin = Tstgpool_f::kWinnum;
    for (const auto &[cls, t] : texts) {
        // Both names are C strings, so they are wrapped to compare their characters; a bare !=
        // would compare addresses.
        if (QLatin1String(d.cls) != QLatin1String(cls))
            continue;
        r.t1 = QLatin1String(t.at(0));
        if (t.size() > 1)
            r.t2 = QLatin1String(t.at(1));
    }
    // The box is expected only when the success text has more than one character; an empty or
    // one-character text queues no answer.
    if (QLatin1String(d.success).size() > 1)
        r.dialogs = {{QString(), plat::Answer::Ok}};
    return r;
}

// One form class, Tstgaction_f, serves the whole table, and the descriptor handed to it makes the
// difference. A new action needs an entry in that table, and one in actionrecipe if its smoke test
// needs a pool.
void registeractions()
{
    for (const ActionDialogDesc &d : actiondialogs()) {
        static std::deque<std::vector<Teditformrec>> rows; // its elements never move
        rows.push_back(editrows(d.spec.controls));
        registerdialog({QLatin1String(d.cls),
                        [&d](QWidget *owner) -> Teditform * { return new Tstgaction_f(owner, d); },
                        rows.back(), actionrecipe(d)});
    }
}

// The volumes window opens empty until "Go"; the contents window shows a demo tape.
void registervolumes()
{
    SmokeRecipe vols;
    vols.win = Tvolpriv2_f::kWinnum;
    // The cast gives null for a window of another class, and the step then does nothing.
    vols.drive = [](Tjform *w) {
        if (auto *v = qobject_cast<Tvolpriv2_f *>(w))
            v->gobut->click();
    };
    registerwindow(
        {QStringLiteral("Tvolpriv2_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tvolpriv2_f(owner, crosscap, num); }, true,
         vols});
    SmokeRecipe content;
    content.win = Tvolcontent_f::kWinnum;
    content.drive = [](Tjform *w) {
        if (auto *v = qobject_cast<Tvolcontent_f *>(w)) {
            // The volume must be in place before the click, as the click starts the listing.
            v->volume = QStringLiteral("A00001L8");
            v->gobut->click();
        }
    };
    registerwindow(
        {QStringLiteral("Tvolcontent_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tvolcontent_f(owner, crosscap, num); }, true,
         content});

    for (const VolDialogDesc &d : voldialogs()) {
        static std::deque<std::vector<Teditformrec>> rows; // its elements never move
        rows.push_back(editrows(d.spec.controls));
        SmokeRecipe r;
        r.ownerwin = Tvolpriv2_f::kWinnum;
        r.t1 = QStringLiteral("A00001L8");
        // Most kinds work on the demo tape and end in one box answered with OK. Defining a volume
        // needs a pool as t1 instead, plus a name and a value for the new volume. The two move
        // kinds set savesonly and queue no answer. A kind added later takes the default branch, so
        // it needs its own case if it shows no box.
        switch (d.kind) {
        case VolDialogDesc::DefVol:
            r.t1 = QStringLiteral("BACKUPPOOL");
            r.values = {{QStringLiteral("volname"), QStringLiteral("/tsmdisk/smoke.dsm")},
                        {QStringLiteral("f"), QStringLiteral("100")}};
            break;
        case VolDialogDesc::MoveData:
        case VolDialogDesc::MoveDataInt:
            r.savesonly = true;
            break;
        default:
            r.dialogs = {{QString(), plat::Answer::Ok}};
            break;
        }
        registerdialog({QLatin1String(d.cls),
                        [&d](QWidget *owner) -> Teditform * { return new Tvoldlg_f(owner, d); }, rows.back(),
                        r});
    }
}

void registercontainers()
{
    registernumbered<Tstgpooldirs_f>("Tstgpooldirs_f", Tstgpooldirs_f::kWinnum);
    registernumbered<Tcontainers_f>("Tcontainers_f", Tcontainers_f::kWinnum);
    registernumbered<Tdedupstats_f>("Tdedupstats_f", Tdedupstats_f::kWinnum);
    for (const ActionDialogDesc &d : containerdialogs()) {
        static std::deque<std::vector<Teditformrec>> rows; // its elements never move
        rows.push_back(editrows(d.spec.controls));
        SmokeRecipe r;
        // The define dialog belongs to the directories window and gets a directory name with a
        // space in it, so the smoke test covers a name that is not a single word. The other
        // container dialogs are opened from the statistics window and get no values.
        if (d.kind == ActionDialogDesc::DefStgpooldir) {
            r.ownerwin = Tstgpooldirs_f::kWinnum;
            r.values = {{QStringLiteral("dirname"), QStringLiteral("/tsm smoke/dir09")}};
        } else {
            r.ownerwin = Tdedupstats_f::kWinnum;
        }
        registerdialog({QLatin1String(d.cls),
                        [&d](QWidget *owner) -> Teditform * { return new Tstgaction_f(owner, d); },
                        rows.back(), r});
    }
}

// Window 12 opens empty; its smoke test lists the volumes of the demo collocation group.
void registernodevols()
{
    SmokeRecipe r;
    r.win = Tnodevols_f::kWinnum;
    r.drive = [](Tjform *w) {
        if (auto *v = qobject_cast<Tnodevols_f *>(w)) {
            // findText gives -1 when the group is absent, and setCurrentIndex(-1) then leaves the
            // box without a choice. The group has to be chosen before the click.
            v->colloccombo->setCurrentIndex(v->colloccombo->findText(QStringLiteral("GROUP1")));
            v->gobut->click();
        }
    };
    registerwindow(
        {QStringLiteral("Tnodevols_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tnodevols_f(owner, crosscap, num); }, true,
         r});
}

// The volume history opens empty until "Go"; the statistics windows build at once.
void registervolumelists()
{
    SmokeRecipe hist;
    hist.win = Tvolhist_f::kWinnum;
    hist.drive = [](Tjform *w) {
        if (auto *v = qobject_cast<Tvolhist_f *>(w))
            v->gobut->click();
    };
    registerwindow(
        {QStringLiteral("Tvolhist_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tvolhist_f(owner, crosscap, num); }, true,
         hist});
    registernumbered<Tvolstat_f>("Tvolstat_f", Tvolstat_f::kWinnum);
    registernumbered<Tvolstatglob_f>("Tvolstatglob_f", Tvolstatglob_f::kWinnum);
    registernumbered<Tmigrrecl_f>("Tmigrrecl_f", Tmigrrecl_f::kWinnum);
    // Window 65 opens with no pool chosen: its smoke test chooses the tape pool.
    SmokeRecipe recl;
    recl.win = Treclanal_f::kWinnum;
    // The order matters. setCurrentIndex emits no activated signal, so stgcomboClick is called
    // directly to fetch the volumes. That call also moves the slider to the pool's own reclaim
    // value, so the slider is set to 1, its lowest threshold, only afterwards.
    recl.drive = [](Tjform *w) {
        if (auto *v = qobject_cast<Treclanal_f *>(w)) {
            v->stgcombo->setCurrentIndex(v->stgcombo->findText(QStringLiteral("TAPEPOOL")));
            v->stgcomboClick();
            v->slider->setValue(1);
        }
    };
    registerwindow(
        {QStringLiteral("Treclanal_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Treclanal_f(owner, crosscap, num); }, true,
         recl});
    // The demo's outstanding request waits on DR01; its drives hold tapes on every server.
    SmokeRecipe req;
    req.win = Trequest_f::kWinnum;
    req.server = QStringLiteral("DR01");
    registerwindow(
        {QStringLiteral("Trequest_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Trequest_f(owner, crosscap, num); }, true,
         req});
    registernumbered<Tmount_f>("Tmount_f", Tmount_f::kWinnum);
    registernumbered<Tloguse_f>("Tloguse_f", Tloguse_f::kWinnum);
    registernumbered<Tstguse_f>("Tstguse_f", Tstguse_f::kWinnum);
    registernumbered<Tdevclass365_f>("Tdevclass365_f", Tdevclass365_f::kWinnum);
}

} // namespace

// The group functions above are local to this file, so a new one has no effect until it is called
// here. A second call would append the control rows again and register each class once more.
void registerstorage()
{
    registerpools();
    registeractions();
    registervolumes();
    registercontainers();
    registernodevols();
    registervolumelists();
    registerlibraries();
    registerdevclasses();
    registerlibvolpaths();
    registerstgrules();
    registerdrmanddblog();
    registervaulting();
}

} // namespace korv
