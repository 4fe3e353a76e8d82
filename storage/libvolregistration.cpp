/*
 * Enters the library volume, tape function, data mover, SAN and path windows and their dialogs in
 * the registry. Each dialog's control table is turned into rows that are kept here, and a recipe
 * with its owner window and sample input goes along with it. The path dialogs share one class and
 * differ by a descriptor, so they are registered in a loop.
 */
#include "storage/libvolregistration.h"

#include "core/registry.h"
#include "storage/datamover.h"
#include "storage/libvol.h"
#include "storage/paths.h"
#include "storage/tapefunc.h"

#include <QPushButton>

#include <deque>
#include <vector>

namespace korv {
namespace {

// The rows of the dialogs' control tables; its elements never move.
std::deque<std::vector<Teditformrec>> &libvolrows()
{
    // Created at first use and kept until the program ends. Adding at the end of a deque leaves
    // references to its elements valid, which a vector of vectors would not do.
    static std::deque<std::vector<Teditformrec>> rows;
    return rows;
}

// D needs a static controls() and a constructor taking the owner widget. The rows are stored
// first, because back() must be those of this dialog.
template <class D> void registerlibvoldialog(const char *name, SmokeRecipe recipe)
{
    libvolrows().push_back(editrows(D::controls()));
    registerdialog({QLatin1String(name), [](QWidget *owner) -> Teditform * { return new D(owner); },
                    libvolrows().back(), std::move(recipe)});
}

} // namespace

void registerlibvolpaths()
{
    // Window 31 lists nothing until "Go".
    SmokeRecipe libvol;
    libvol.win = Tlibvol_f::kWinnum;
    libvol.drive = [](Tjform *w) {
        if (auto *v = qobject_cast<Tlibvol_f *>(w))
            v->gobut->click();
    };
    registerwindow(
        {QStringLiteral("Tlibvol_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tlibvol_f(owner, crosscap, num); }, true,
         libvol});
    registernumbered<Ttapefunc_f>("Ttapefunc_f", Ttapefunc_f::kWinnum);
    registernumbered<Tdatamover_f>("Tdatamover_f", Tdatamover_f::kWinnum);
    registernumbered<Tquerysan_f>("Tquerysan_f", Tquerysan_f::kWinnum);

    const auto s = [](const char *t) { return QLatin1String(t); };
    SmokeRecipe move;
    // The dialog belongs to window 31, and t1 takes the place of the volume that movemedia hands
    // over from the selected row.
    move.ownerwin = Tlibvol_f::kWinnum;
    move.t1 = s("A00001L8");
    move.values = {{s("stg"), s("TAPEPOOL")}};
    registerlibvoldialog<Tmovemedia_f>("Tmovemedia_f", move);

    SmokeRecipe def;
    def.ownerwin = Tdatamover_f::kWinnum;
    def.values = {{s("name"), s("SMOKEMOVER")},
                  {s("hla"), s("nas9.example.net")},
                  {s("user"), s("ndmp")},
                  {s("pas"), s("smoke pass")}};
    registerlibvoldialog<Tdefdatamover_f>("Tdefdatamover_f", def);
    SmokeRecipe upd;
    upd.ownerwin = Tdatamover_f::kWinnum;
    upd.t1 = s("NASMOVER1");
    upd.values = {{s("hla"), s("nas1b.example.net")}};
    registerlibvoldialog<Tupddatamover_f>("Tupddatamover_f", upd);

    registernumbered<Tpaths_f>("Tpaths_f", Tpaths_f::kWinnum);
    // Rows are pushed and read back through back() within one pass, so each descriptor gets its
    // own rows.
    for (const PathDialogDesc &d : Tpathdlg_f::dialogs()) {
        libvolrows().push_back(editrows(d.spec.controls));
        SmokeRecipe r;
        r.ownerwin = Tpaths_f::kWinnum;
        const QLatin1String cls(d.cls);
        if (cls == u"Tdefpath_drive_f")
            r.values = {{s("sourcename"), s("NASMOVER1")},
                        {s("srct"), s("Datamover")},
                        {s("destname"), s("DRIVE01")},
                        {s("libr"), s("LIB1")},
                        {s("devi"), s("rst9l")}};
        else if (cls == u"Tdefpath_library_f")
            r.values = {{s("sourcename"), s("NASMOVER1")},
                        {s("srct"), s("Datamover")},
                        {s("destname"), s("LIB2")},
                        {s("devi"), s("mc9")}};
        else {
            // The other path dialogs get the path as texts: source, destination and, for a drive,
            // its library. A drive gives PROD01, DRIVE01, LIB1; a library gives PROD01, LIB1 and
            // an empty third text.
            r.t1 = s("PROD01");
            r.t2 = d.drive ? s("DRIVE01") : s("LIB1");
            r.t3 = d.drive ? s("LIB1") : QString();
            r.values = {{s("devi"), d.drive ? s("/dev/rmt9") : s("/dev/smc9")}};
        }
        // The lambda holds d by reference and runs long after this loop, so the descriptors from
        // dialogs() must live as long as the registration.
        registerdialog({cls, [&d](QWidget *owner) -> Teditform * { return new Tpathdlg_f(owner, d); },
                        libvolrows().back(), r});
    }
}

} // namespace korv
