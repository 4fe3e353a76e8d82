/*
 * Enters the disaster recovery windows and dialogs, the configuration diagram and the database and
 * log windows of old servers in the registry. Each entry pairs a factory with a recipe for trying
 * the form on a demo server. Numbered windows go through numbered(); dialogs also hand over their
 * control rows and name, in ownerwin, the window they belong to. registerdrmanddblog() is the one
 * entry point and runs the four groups in turn.
 */
#include "storage/drmregistration.h"

#include "core/registry.h"
#include "storage/config.h"
#include "storage/dblogold.h"
#include "storage/dblogvol.h"
#include "storage/dbtrigdlg.h"
#include "storage/drmmachine.h"
#include "storage/drmwin.h"

#include <deque>
#include <vector>

namespace korv {

namespace {

// The demo servers before 6.1: HISTORY01 (5.5) has every trigger, MVS01 (OS/390, 5.4) none.
constexpr char16_t kOldServer[] = u"HISTORY01";
constexpr char16_t kNoTriggers[] = u"MVS01";

// W needs a constructor taking owner, crosscap and window number. A caller that passes no server
// leaves the choice to the demo's current one.
template <class W> void numbered(const char *name, int win, const QString &server = {})
{
    SmokeRecipe recipe;
    recipe.win = win;
    recipe.server = server;
    registerwindow({QLatin1String(name),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    recipe});
}

// The pairs in values are a control name and the text to enter there. Fields not covered here,
// such as select and t1, keep their defaults until the caller sets them on the returned recipe.
SmokeRecipe owned(int ownerwin, const QString &server, QList<std::pair<QString, QString>> values,
                  QList<ExpectedDialog> dialogs = {})
{
    SmokeRecipe r;
    r.ownerwin = ownerwin;
    r.server = server;
    r.values = std::move(values);
    r.dialogs = std::move(dialogs);
    return r;
}

void registerdblogold()
{
    numbered<Tdblog_f>("Tdblog_f", Tdblog_f::kWinnum, QString::fromUtf16(kOldServer));
    numbered<Tdblogvol_f>("Tdblogvol_f", Tdblogvol_f::kWinnum, QString::fromUtf16(kOldServer));
    const auto s = [](const char *t) { return QString::fromLatin1(t); };
    // One class, Tdbtrigdlg_f, serves all trigger dialogs and differs only by its descriptor. The
    // factory keeps a reference to d, so dbtriggerdialogs() must return descriptors that live as
    // long as the registry.
    for (const DbTriggerDesc &d : dbtriggerdialogs()) {
        // A define is tried where no trigger exists yet and an update where there is one to
        // change.
        const bool define = !d.spec.update;
        QList<std::pair<QString, QString>> values;
        if (d.devclasses)
            values = {{s("logf"), s("60")}, {s("numincr"), s("4")}};
        else
            values = {{s("full"), s("75")}, {s("space"), s("15")}};
        // Other dialogs pass a span in this place, which owns nothing, so the rows must outlive
        // the loop. The deque is static and shared by all passes.
        static std::deque<std::vector<Teditformrec>> rows; // its elements never move
        rows.push_back(editrows(d.spec.controls));
        registerdialog(
            {QLatin1String(d.cls), [&d](QWidget *owner) -> Teditform * { return new Tdbtrigdlg_f(owner, d); },
             rows.back(),
             owned(Tdblog_f::kWinnum, QString::fromUtf16(define ? kNoTriggers : kOldServer), values)});
    }
    const QList<ExpectedDialog> started{{QString(), plat::Answer::Ok}};
    registerdialog({QStringLiteral("Tdefdbvol_f"),
                    [](QWidget *owner) -> Teditform * { return new Tdefdbvol_f(owner); },
                    Tdefdbvol_f::table(),
                    owned(Tdblogvol_f::kWinnum, QString::fromUtf16(kOldServer),
                          {{s("volloc"), s("/tsm/db/db03.dsm")}, {s("volsize"), s("512")}}, started)});
    // This dialog is registered with the table of Tdefdbvol_f, so a change to those rows reaches
    // both volume dialogs.
    registerdialog({QStringLiteral("Tdeflogvol_f"),
                    [](QWidget *owner) -> Teditform * { return new Tdeflogvol_f(owner); },
                    Tdefdbvol_f::table(),
                    owned(Tdblogvol_f::kWinnum, QString::fromUtf16(kOldServer),
                          {{s("volloc"), s("/tsm/log/log02.dsm")}}, started)});
}

void registerdrm()
{
    numbered<Tdrmvolumes_f>("Tdrmvolumes_f", Tdrmvolumes_f::kWinnum);
    numbered<Tdrmsettings_f>("Tdrmsettings_f", Tdrmsettings_f::kWinnum);
    numbered<Trecoveryplan_f>("Trecoveryplan_f", Trecoveryplan_f::kWinnum);
    const auto s = [](const char *t) { return QString::fromLatin1(t); };
    // Tmovedrm_f::command() refuses an empty volume name, hence the volume set below in select and
    // t1. The Ok answers the message that the command was started.
    SmokeRecipe move =
        owned(Tdrmvolumes_f::kWinnum, {}, {{s("tost"), s("Vault")}}, {{QString(), plat::Answer::Ok}});
    move.select = s("DR100L4");
    move.t1 = s("DR100L4");
    registerdialog({s("Tmovedrm_f"), [](QWidget *owner) -> Teditform * { return new Tmovedrm_f(owner); },
                    Tmovedrm_f::table(), move});
    registerdialog({s("Tprepare_f"), [](QWidget *owner) -> Teditform * { return new Tprepare_f(owner); },
                    Tprepare_f::table(),
                    owned(Trecoveryplan_f::kWinnum, {}, {{s("planp"), s("/tsm/drm/smoke/")}},
                          {{QString(), plat::Answer::Ok}})});
}

// D needs a static table() and a constructor from the owner alone. Any ownerwin the caller set is
// overwritten.
template <class D> void machinedialog(const char *name, SmokeRecipe recipe)
{
    recipe.ownerwin = Tdrmmachine_f::kWinnum;
    registerdialog({QLatin1String(name), [](QWidget *owner) -> Teditform * { return new D(owner); },
                    D::table(), std::move(recipe)});
}

void registermachines()
{
    numbered<Tdrmmachine_f>("Tdrmmachine_f", Tdrmmachine_f::kWinnum);
    const auto s = [](const char *t) { return QString::fromLatin1(t); };
    // The define recipes type a new name, while the update recipes name an existing object in t1
    // and change one value of it.
    SmokeRecipe defmach, updmach, defmedia, updmedia;
    defmach.values = {{s("name"), s("SMOKEMACH")}, {s("bu"), s("EAST")}, {s("pri"), s("20")}};
    updmach.t1 = s("DRSITE2");
    updmach.values = {{s("ro"), s("14")}};
    defmedia.values = {{s("name"), s("SMOKEMEDIA")}, {s("vol"), s("DR102L4")}, {s("typ"), s("BOOT")}};
    updmedia.t1 = s("RECTAPE1");
    updmedia.values = {{s("lo"), s("COURIER")}};
    machinedialog<Tdefmachine_f>("Tdefmachine_f", defmach);
    machinedialog<Tupdmachine_f>("Tupdmachine_f", updmach);
    machinedialog<Tdefrecmedia_f>("Tdefrecmedia_f", defmedia);
    machinedialog<Tupdrecmedia_f>("Tupdrecmedia_f", updmedia);
}

// The configuration diagram on the demo's current server, which has a believable hierarchy.
void registerconfig()
{
    numbered<Tconfig_f>("Tconfig_f", Tconfig_f::kWinnum);
}

} // namespace

void registerdrmanddblog()
{
    registerdblogold();
    registerdrm();
    registermachines();
    registerconfig();
}

} // namespace korv
