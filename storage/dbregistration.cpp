/*
 * Enters the database status and backup windows and their dialogs in the registry, each with a
 * factory and a SmokeRecipe. Numbered windows are registered with their window number, while
 * dialogs are tied to the Tdblog61_f window as owner and carry sample values for their controls.
 */
#include "storage/dbregistration.h"

#include "core/registry.h"
#include "storage/backupdb.h"
#include "storage/dbbackup.h"
#include "storage/dblog61.h"
#include "storage/extdbspace.h"
#include "storage/setdbrecovery.h"

namespace korv {

namespace {

// W needs a constructor taking owner, crosscap and window number, because the factory passes all
// three on.
template <class W> void numbered(const char *name, int win)
{
    SmokeRecipe recipe;
    recipe.win = win;
    registerwindow({QLatin1String(name),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    recipe});
}

// D must be constructible from its owner alone and have a static table(), which is read here
// without creating a dialog.
template <class D> void dialog(const char *name, SmokeRecipe recipe)
{
    registerdialog(
        {QLatin1String(name), [](QWidget *owner) { return new D(owner); }, D::table(), std::move(recipe)});
}

// Pass dialogs when the action opens a message box that needs an answer; by default none is
// expected.
SmokeRecipe fromdbwindow(QList<std::pair<QString, QString>> values, QList<ExpectedDialog> dialogs = {})
{
    SmokeRecipe r;
    r.ownerwin = Tdblog61_f::kWinnum;
    r.values = std::move(values);
    r.dialogs = std::move(dialogs);
    return r;
}

} // namespace

void registerdbstatus()
{
    numbered<Tdbbackup_f>("Tdbbackup_f", Tdbbackup_f::kWinnum);
    numbered<Tdblog61_f>("Tdblog61_f", Tdblog61_f::kWinnum);
    // The start of a backup is confirmed in a box with an empty caption.
    dialog<Tbackupdb_f>("Tbackupdb_f", fromdbwindow({{QStringLiteral("dev"), QStringLiteral("DBBACK")},
                                                     {QStringLiteral("typ"), QStringLiteral("Full")}},
                                                    {{QString(), plat::Answer::Ok}}));
    dialog<Textdbspace_f>("Textdbspace_f",
                          fromdbwindow({{QStringLiteral("dbdir"), QStringLiteral("/tsm/db9")}}));
    dialog<Tsetdbrecovery_f>("Tsetdbrecovery_f",
                             fromdbwindow({{QStringLiteral("numstreams"), QStringLiteral("2")}}));
}

} // namespace korv
