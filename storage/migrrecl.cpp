/*
 * Shows every storage pool's migration and reclamation figures and changes thresholds from the
 * popup menu. The constructor builds the columns and generates the preset actions from a table;
 * each of them calls preset, which sends one update command and has the list built again.
 * buildcontent selects the pools and formats the migrated amount before showing them. Cell colours
 * come from a free function that knows the columns by number, so column order matters to it as
 * well.
 */
#include "storage/migrrecl.h"

#include "core/editform.h"
#include "core/registry.h"
#include "core/request.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/datepattern.h"
#include "wire/formatters.h"
#include "wire/quoting.h"

namespace korv {

// The highlight is tested first, since the column colours would otherwise cover it, and it is
// recognised only by its exact value. Column 3 gives green in row 4 and pale green in row 5;
// column 7 gives blue and pale blue. Columns 0 and 1, server and pool name, keep the colour passed
// in.
int32_t migrreclcolour(int col, int row, int32_t org)
{
    // Colours as $BBGGRR.
    constexpr int32_t highlight = 0x80FFFF; // RGB(255,255,128)
    constexpr int32_t green = 0x80FF80;     // RGB(128,255,128)
    constexpr int32_t palegreen = 0xCCFFCC; // RGB(204,255,204)
    constexpr int32_t blue = 0xFF8080;      // RGB(128,128,255)
    constexpr int32_t paleblue = 0xFFCCCC;  // RGB(204,204,255)
    if (org == highlight)
        return org;
    const bool even = row % 2 == 0;
    if (col >= 2 && col <= 6)
        return even ? green : palegreen;
    if (col >= 7 && col <= 11)
        return even ? blue : paleblue;
    return org;
}

} // namespace korv

Tmigrrecl_f::Tmigrrecl_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("migrrecl_f"));
    setWindowTitle(QStringLiteral("Migration / Reclaim status"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    const auto c = [](const char *caption, int width, int code, const char *select) {
        return ListColumn(QLatin1String(caption), width, code, QLatin1String(select));
    };
    // The last three entries are submenus without a handler of their own. The presets below name
    // them as their parent, so these names and the menu fields of the table must agree.
    std::vector<ListAction> popup = {
        ListAction(QStringLiteral("Migrate storage pool"), QStringLiteral("migstg"), 53, 0, n,
                   [this] { opendialog(QStringLiteral("Tmigrstg_f")); }),
        ListAction(QStringLiteral("Reclaim storage pool"), QStringLiteral("reclstg"), 53, 0, n,
                   [this] { opendialog(QStringLiteral("Treclstg_f")); }),
        {},
        ListAction(QStringLiteral("Set reclaim to"), QStringLiteral("reclmenu"), 0, 0, n, {}),
        ListAction(QStringLiteral("Set high limit to"), QStringLiteral("himenu"), 0, 0, n, {}),
        ListAction(QStringLiteral("Set low limit to"), QStringLiteral("lomenu"), 0, 0, n, {})};
    struct Presets
    {
        const char *menu, *name, *caption, *keyword, *okmsg;
        std::vector<int> values;
    };
    // caption and okmsg both contain %1, but it is filled at different times: the caption gets the
    // percentage here, while okmsg keeps its placeholder until preset puts in the pool name. Value
    // 90 of the first row becomes action "recl90" with the caption "Set reclaim to 90 %".
    const Presets presets[] = {{"reclmenu",
                                "recl",
                                "Set reclaim to %1 %",
                                "recl",
                                "Reclamation percentage for %1 has been set",
                                {100, 90, 80, 70, 60, 50, 40, 30, 20, 10}},
                               {"himenu",
                                "hi",
                                "Set high limit to %1 %",
                                "hi",
                                "High limit for %1 has been set",
                                {100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 1}},
                               {"lomenu",
                                "lo",
                                "Set low limit to %1 %",
                                "lo",
                                "Low limit for %1 has been set",
                                {99, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0}}};
    for (const Presets &p : presets)
        for (int v : p.values) {
            // The strings are made here and captured by value because the table is local to the
            // constructor, while the handlers run long after it has returned.
            const QString keyword = QLatin1String(p.keyword), okmsg = QLatin1String(p.okmsg);
            popup.push_back(ListAction(
                QString::fromLatin1(p.caption).arg(v), QLatin1String(p.name) + QString::number(v), 0, 0, n,
                [this, keyword, v, okmsg] { preset(keyword, v, okmsg); }, QLatin1String(p.menu)));
        }
    // Other code counts on this order: column 1 is the pool name for the commands, column 6 the
    // megabytes that buildcontent formats, and 2 to 6 and 7 to 11 are the two colour groups.
    list = new korv::ListBlock(
        this,
        {c("Server", 80, -1, ""), c("Pool name", 120, -1001, "stgpool_name"),
         c("% Migratable", 75, -12, "pct_migr"), c("Hi limit", 50, -212, "highmig"),
         c("Lo limit", 50, -212, "lowmig"), c("Migrating", 65, -12, "migr_running"),
         c("MB migrated", 80, -12, "migr_mb"), c("Reclaim %", 70, -212, "reclaim"),
         c("Reclaiming", 65, -12, "recl_running"), c("Recl. Procs.", 70, -212, "reclaimprocess"),
         c("Offsite limit", 70, -212, "offsiterclmlimit"), c("Reuse delay", 80, -212, "reusedelay")},
        popup);
    hg = list->hg;
    tb = list->tb;
    Loaded();
}

void Tmigrrecl_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from stgpools"));
    plat::StringGrid &g = hg->buildgrid();
    // The raw number is replaced by its formatted text in the build rows, after the select has
    // filled them and before show. Each row must pass through here just once per select.
    for (int r = 0; r < g.tag() && r < g.rowCount(); ++r)
        g.setCell(6, r, formatmb(g.cell(6, r), true, korv::consolelocale()));
    list->show();
}

int32_t Tmigrrecl_f::gethgcolor(int col, int row, int32_t org)
{
    return korv::migrreclcolour(col, row, org);
}

// The name is read from the current row and checked before it enters the command. Pool TAPEPOOL
// with hi and 90 sends "upd stg TAPEPOOL hi=90". A refused name sends nothing and shows its error;
// the success message uses the name as listed.
void Tmigrrecl_f::preset(const QString &keyword, int value, const QString &okmsg)
{
    if (hg->rowcount() == 0)
        return;
    const QString pool = hg->cell(1);
    const korv::Quoted q = korv::ispname(u"Storage pool", pool);
    if (q && myperformcmd(QStringLiteral("upd stg %1 %2=%3").arg(q.text, keyword).arg(value), QString()))
        list->message(okmsg.arg(pool));
    else if (!q)
        plat::showMessage(QStringLiteral("Error"), q.error);
    updatecontent();
}

// Hands the current row's pool name to the dialog registered as cls. An unknown class or an empty
// list opens nothing.
void Tmigrrecl_f::opendialog(const QString &cls)
{
    const auto create = korv::dialogcreator(cls);
    if (create && hg->rowcount() > 0)
        rundialog(create(this), hg->cell(1));
}
