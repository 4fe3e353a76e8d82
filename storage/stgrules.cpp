/*
 * Shows the storage rules and the subrules in two list windows, with popup actions to define,
 * update and delete them. Each constructor sets up the columns and actions, and buildcontent()
 * fills the grid from the server tables. The actions take their names from grid cells by column
 * number, so the column order and the handlers depend on each other. Dialogs are opened by class
 * name through opendialog(), deletions go through deleterows(), and both lead to a rebuild of the
 * window so that it shows the new state.
 */
#include "storage/stgrules.h"

#include "core/editform.h"
#include "core/registry.h"
#include "core/topbar.h"
#include "display/listwin.h"
#include "platform/uiport.h"

namespace korv {

// Maps the text of the Type column to the class of the matching update dialog: "TIER" gives
// "Tupdstgruletier_f". The match is exact and in capitals. For another type the result is empty,
// and opendialog() then looks up no dialog and just rebuilds the window.
QString stgruleupdatedialog(const QString &type)
{
    static const std::pair<const char *, const char *> types[] = {{"AUDIT", "Tupdstgruleaudit_f"},
                                                                  {"GENDEDUPSTATS", "Tupdstgrulededup_f"},
                                                                  {"RECLAIM", "Tupdstgrulereclaim_f"},
                                                                  {"TIER", "Tupdstgruletier_f"}};
    for (const auto &[t, cls] : types)
        if (type == QLatin1String(t))
            return QLatin1String(cls);
    return {};
}

} // namespace korv

namespace {

// Runs a dialog by class (none when cls is empty) and rebuilds the window whatever came of it.
void opendialog(Tjtform *w, const QString &cls, const QString &t1 = {}, const QString &t2 = {})
{
    // The lookup can come back empty too, so the creator is tested before it is called.
    const auto create = cls.isEmpty() ? korv::DialogCreator() : korv::dialogcreator(cls);
    rundialog(create ? create(w) : nullptr, t1, t2);
    w->updatecontent();
}

// Asks before deleting the selected rows; on Yes one command per row, each on its row's server.
void deleterows(Tjtform *w, Theadgrid_f *hg, const QString &tmpl, int d1, int d2)
{
    if (hg->rowcount() == 0)
        return;
    // On No, docommand() is not called at all. d1 and d2 are the grid columns whose text fills the
    // %s places of the template, with -1 for a place not used. When docommand() returns true, the
    // rebuild is left to the callback, hence the early return.
    if (plat::ui().messageBox(QStringLiteral("Attention"),
                              QStringLiteral("Are you sure you want to delete ?"),
                              plat::Buttons::YesNo) == plat::Answer::Yes &&
        hg->docommand(tmpl, d1, d2, [w] { w->updatecontent(); }))
        return;
    // Reached on No or when docommand() returned false; the callback is not relied on in that
    // case, so the window is rebuilt here.
    w->updatecontent();
}

} // namespace

Tstgrules_f::Tstgrules_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("stgrules_f"));
    setWindowTitle(QStringLiteral("Storage rules"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    // Makes a click handler for one dialog class. It keeps only the pointer, which is fine for
    // string literals but not for a temporary string.
    const auto def = [this](const char *cls) { return [this, cls] { defineClick(QLatin1String(cls)); }; };
    std::vector<ListAction> popup = {
        ListAction(QStringLiteral("Define new rule (audit)"), QStringLiteral("defaudit"), 815, -1, n,
                   def("Tdefstgruleaudit_f")),
        ListAction(QStringLiteral("Define new rule (generate dedup stats)"), QStringLiteral("defdedup"), 815,
                   -1, n, def("Tdefstgrulededup_f")),
        ListAction(QStringLiteral("Define new rule (reclaim)"), QStringLiteral("defreclaim"), 815, -1, n,
                   def("Tdefstgrulereclaim_f")),
        ListAction(QStringLiteral("Define new rule (tier)"), QStringLiteral("deftier"), 0, -1, n,
                   def("Tdefstgruletier_f")),
        ListAction(QStringLiteral("Delete rule"), QStringLiteral("delrule"), 0, 1, n,
                   [this] { deleteClick(); }),
        ListAction(QStringLiteral("Update rule"), QStringLiteral("updrule"), 0, 0, n,
                   [this] { updateClick(); })};
    const auto c = [](const char *caption, int width, int code, const char *select) {
        return ListColumn(QLatin1String(caption), width, code, QLatin1String(select));
    };
    // Columns count from 0 with Server, which has no select text. Rule name is therefore 1 and
    // Type is 6, and both numbers are used in deleteClick() and updateClick(). Inserting a column
    // before them means changing those calls.
    list = new korv::ListBlock(this,
                               {c("Server", 100, -1, ""), c("Rule name", 120, -1001, "rulename"),
                                c("Description", 150, -201, "description"), c("Active", 60, -101, "active"),
                                c("Source pool", 120, -201, "srcpool"),
                                c("Target pool", 120, -1001, "tgtpool"), c("Type", 60, -1, "type"),
                                c("Start time", 80, -201, "starttime"), c("Duration", 60, -201, "duration"),
                                c("Delay", 60, -1, "delay"), c("Max. Proc.", 70, -201, "maxprocess")},
                               popup);
    hg = list->hg;
    hg->setrangeselect(true);
    tb = list->tb;
    // Stays last, after list, hg and tb are set, because buildcontent() needs the list.
    Loaded();
}

void Tstgrules_f::buildcontent()
{
    // The scope object lives to the end of the method, so it covers both the select and the
    // showing of the rows.
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from stgrules"));
    list->show();
}

void Tstgrules_f::defineClick(const QString &cls)
{
    opendialog(this, cls);
}

void Tstgrules_f::deleteClick()
{
    // Column 1 fills the only %s, so a row for rule R1 gives "del stgrule R1"; -1 says there is no
    // second name.
    deleterows(this, hg, QStringLiteral("del stgrule %s"), 1, -1);
}

void Tstgrules_f::updateClick()
{
    if (hg->rowcount() == 0)
        return;
    // The type in column 6 chooses the dialog, and the name in column 1 tells it which rule to
    // update.
    opendialog(this, korv::stgruleupdatedialog(hg->cell(6)), hg->cell(1));
}

Tstgsubrules_f::Tstgsubrules_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("stgsubrules_f"));
    setWindowTitle(QStringLiteral("Storage subrules"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    std::vector<ListAction> popup = {
        ListAction(QStringLiteral("Define subrule"), QStringLiteral("defsubrule"), 0, -1, n,
                   [this] { defineClick(); }),
        ListAction(QStringLiteral("Delete subrule"), QStringLiteral("delsubrule"), 0, 1, n,
                   [this] { deleteClick(); }),
        ListAction(QStringLiteral("Update subrule"), QStringLiteral("updsubrule"), 0, 0, n,
                   [this] { updateClick(); })};
    const auto c = [](const char *caption, int width, int code, const char *select) {
        return ListColumn(QLatin1String(caption), width, code, QLatin1String(select));
    };
    // Parent rule and Subrule are columns 1 and 2. Together they name a subrule, and the delete
    // and update handlers read them by these numbers.
    list = new korv::ListBlock(this,
                               {c("Server", 100, -1, ""), c("Parent rule", 120, -1001, "parentrulename"),
                                c("Subrule", 120, -1001, "subrulename"), c("Action", 90, -101, "action_type"),
                                c("Node", 120, -1, "nodename"), c("Filespace", 120, -1, "pattern"),
                                c("FSID", 50, -1, "fsid"), c("Delay", 60, -201, "delay"),
                                c("Max. Proc.", 70, -201, "maxprocess")},
                               popup);
    hg = list->hg;
    hg->setrangeselect(true);
    // The rows keep the order of the select: by parent rule, subrule, node and pattern.
    hg->sortcol = -1;
    tb = list->tb;
    Loaded();
}

void Tstgsubrules_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Sorting is done by the server, so that the rows of one subrule with several nodes or
    // filespaces stand together.
    list->select(scope,
                 QStringLiteral(" from subrules order by parentrulename,subrulename,nodename,pattern"));
    list->show();
}

void Tstgsubrules_f::defineClick()
{
    opendialog(this, QStringLiteral("Tdefsubrule_f"));
}

void Tstgsubrules_f::deleteClick()
{
    // A subrule is deleted by both names, parent first: parent R1 and subrule S1 give "del subrule
    // R1 S1".
    deleterows(this, hg, QStringLiteral("del subrule %s %s"), 1, 2);
}

void Tstgsubrules_f::updateClick()
{
    if (hg->rowcount() == 0)
        return;
    // Parent first, then subrule, the same order as in the update command. There is one update
    // dialog for all actions, so no type lookup is needed.
    opendialog(this, QStringLiteral("Tupdsubrule_f"), hg->cell(1), hg->cell(2));
}
