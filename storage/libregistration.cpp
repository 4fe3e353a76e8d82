/*
 * Registers the library and drive windows and dialogs, each with a recipe for smoke-testing it.
 * registerlibraries() is the entry point; it loops over librarydialogs(), so a new descriptor is
 * registered without a change to the loop. The Libraries window finds its dialogs by these
 * registered names, so registration has to come before any of its menu entries can open one.
 */
#include "storage/libregistration.h"

#include "core/registry.h"
#include "storage/drivedlg.h"
#include "storage/drives.h"
#include "storage/libdlg.h"
#include "storage/libraries.h"

#include <deque>
#include <vector>

namespace korv {
namespace {

// A window by number, on the demo's first server at the level given (0: its own).
template <class W> void registerwin(const char *name, int win, int level = 0)
{
    SmokeRecipe recipe;
    recipe.win = win;
    if (level > 0) {
        recipe.server = QStringLiteral("PROD01");
        recipe.level = level;
    }
    registerwindow({QLatin1String(name),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    recipe});
}

// The demo library each update dialog is smoke-tested on, and the values a define dialog gets.
SmokeRecipe libraryrecipe(const LibDialogDesc &d)
{
    const auto s = [](const char *t) { return QLatin1String(t); };
    SmokeRecipe r;
    r.ownerwin = Thwlibr_f::kWinnum;
    static const std::vector<std::pair<const char *, const char *>> libraries = {
        {"Tupdlibrlocal_f", "LIB3494"}, {"Tupdlibrlocal63_f", "LIB1"}, {"Tupdlibracsls_f", "ACSLIB"},
        {"Tupdlibrclient_f", "SHRLIB"}, {"Tupdlibrext_f", "EXTLAN"},   {"Tperfliba_f", "LIB1"}};
    // A new update descriptor needs its own pair in the list above, or no demo library is set for
    // it.
    for (const auto &[cls, lib] : libraries)
        if (QLatin1String(d.cls) == QLatin1String(cls))
            r.t1 = QLatin1String(lib);
    if (d.kind == LibDialogDesc::Define) {
        // mid(8) drops Tdeflibr and chopped(2) drops _f, so Tdeflibrlocal_f gives the library name
        // SMOKELOCAL.
        r.values = {{s("librname"),
                     QStringLiteral("SMOKE") + QString::fromLatin1(d.cls).mid(8).chopped(2).toUpper()}};
        // This dialog and the SAN one have nolibt set and open without a library type, so their
        // recipes have to supply one.
        if (QLatin1String(d.cls) == u"Tdeflibrndmp_f")
            r.values.append({s("libt"), s("SCSI")});
        if (QLatin1String(d.cls) == u"Tdeflibrsan_f")
            r.values.append({s("libt"), s("349X")});
    }
    return r;
}

} // namespace

void registerlibraries()
{
    registerwin<Thwlibr_f>("Thwlibr_f", Thwlibr_f::kWinnum);
    registerwin<Thwlibr42_f>("Thwlibr42_f", Thwlibr42_f::kWinnum, 500);
    registerwin<Thwdrive_f>("Thwdrive_f", Thwdrive_f::kWinnum);
    registerwin<Thwdrive42_f>("Thwdrive42_f", Thwdrive42_f::kWinnum, 500);
    registerwin<Tdrives_f>("Tdrives_f", Tdrives_f::kWinnum, 500);
    registerwin<Tdrvmount_f>("Tdrvmount_f", Tdrvmount_f::kWinnum);
    static std::deque<std::vector<Teditformrec>> rows; // its elements never move
    // The creator below captures d by reference and is used after the loop has ended. That works
    // because d refers to an element of the static descriptor table; looping over copies would
    // leave it dangling.
    for (const LibDialogDesc &d : librarydialogs()) {
        rows.push_back(editrows(d.spec.controls));
        registerdialog({QLatin1String(d.cls),
                        [&d](QWidget *owner) -> Teditform * { return new Tlibdlg_f(owner, d); }, rows.back(),
                        libraryrecipe(d)});
    }
    SmokeRecipe def;
    def.ownerwin = Thwdrive_f::kWinnum;
    def.values = {{QStringLiteral("libr"), QStringLiteral("LIB2")},
                  {QStringLiteral("drivename"), QStringLiteral("SMOKEDRV")}};
    rows.push_back(editrows(defdrivecontrols()));
    registerdialog({QStringLiteral("Tdefdrive_f"),
                    [](QWidget *owner) -> Teditform * { return new Tdefdrive_f(owner); }, rows.back(), def});
    // An existing drive is named by its library and its own name, hence two texts: t1 for the
    // library, t2 for the drive.
    SmokeRecipe upd;
    upd.ownerwin = Thwdrive_f::kWinnum;
    upd.t1 = QStringLiteral("LIB1");
    upd.t2 = QStringLiteral("DRIVE01");
    rows.push_back(editrows(upddrivecontrols()));
    registerdialog({QStringLiteral("Tupddrive_f"),
                    [](QWidget *owner) -> Teditform * { return new Tupddrive_f(owner); }, rows.back(), upd});
}

} // namespace korv
