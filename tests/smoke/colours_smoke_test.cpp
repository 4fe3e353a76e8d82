// The legends and the cell, list and page colours the windows are described with, sampled from
// what the running window paints with the demo data:
//
//   Smoke/Colours.<case>
//
// A legend entry is its coloured shape beside its text; a cell colour is sampled in a cell free
// of text of a row that meets the rule (a selected cell in that row once it is the selected one),
// a percentage bar inside its bar; a list row or a message line in its free left edge; a page in
// its margin; a panel or label in its free right edge; a Gantt bar in its middle; a table item in
// its free left edge; a timing strip's bar along the strip's middle; a text, slice or line
// anywhere in its widget.
#include "clients/schedstat.h"
#include "clients/schedstatdetail.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/msglines.h"
#include "display/mygant.h"
#include "reports/allstatmdi.h"
#include "reports/alltime.h"
#include "reports/alltimeplan.h"
#include "reports/drvusage.h"
#include "shell/background.h"
#include "shell/errmsgdetail.h"
#include "shell/mainform.h"
#include "shell/monitor.h"
#include "shell/servselect.h"
#include "storage/config.h"
#include "storage/configgraph.h"
#include "tests/smoke/smokefixture.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QWidgetAction>

#include <algorithm>
#include <functional>
#include <map>

using smoke::Smoke;
namespace cg = korv::configgraph;

namespace {

enum class Kind {
    Legend,       // what: the legend text
    Cell,         // what: the column heading ("*": any column after the first); rule: the cells it applies to
    Bar,          // a percentage bar: as Cell, sampled inside the bar
    List,         // what: the list; odd, even and selected items
    Selection,    // what: the list; the selected item in rgb, the others in other
    Selected,     // as Cell, in the selected row: what the frame's selection makes of the cell
    Page,         // what: the page widget (its tab's background)
    Tab,          // what: the tab's caption
    Current,      // what: the list; the item meeting rule in rgb, another (even when selected) in other
    Back,         // what: a panel or list (object name) or a label (its text), in its free right edge
    Menu,         // what: the navigator's group label; the menu's active item in rgb, another in other
                  // (reach: the navigator)
    Line,         // what: the message list; the first line meeting rule, not selected
    LineSelected, // as Line, the line being the selected one
    LinePen,      // as Line: its text is drawn in rgb
    Alternation,  // what: the message list; of two neighbour lines meeting rule, the odd one in rgb
                  // and the even one in other (counted from 0, as the grid frame counts its rows)
    Matrix,       // what: the table; the first data row whose second column meets rule, in its first
                  // filled cell after the two fixed columns
    Gantt,        // a bar of the window's Gantt chart is drawn in rgb
    Item,         // what: the table widget (object name, "": any); the first item meeting rule, in
                  // its free left edge, no item being the current one
    ItemSelected, // as Item, being the current item of the view that has the focus
    ItemPen,      // as Item: its text is drawn in rgb
    Strip,        // what: the kind of timing strip; one of them draws rgb in its paint box
    Drawn,        // what: a widget (object name) or a label (its text); it draws rgb somewhere
};

// A rule on a cell's or line's text and its row (counted from 0).
using Rule = std::function<bool(const QString &, int)>;

Rule equals(const char *text)
{
    return [t = QString::fromLatin1(text)](const QString &cell, int) { return cell == t; };
}
Rule startswith(const char *text)
{
    return [t = QString::fromLatin1(text)](const QString &cell, int) { return cell.startsWith(t); };
}
Rule notstartswith(const char *text)
{
    return [t = QString::fromLatin1(text)](const QString &cell, int) { return !cell.startsWith(t); };
}
Rule notequal(const char *text)
{
    return [t = QString::fromLatin1(text)](const QString &cell, int) { return !cell.isEmpty() && cell != t; };
}
Rule contains(const char *text)
{
    return [t = QString::fromLatin1(text)](const QString &cell, int) { return cell.contains(t); };
}
Rule notcontaining(const char *text)
{
    return [t = QString::fromLatin1(text)](const QString &cell, int) {
        return !cell.trimmed().isEmpty() && !cell.contains(t);
    };
}
Rule between(int lo, int hi)
{
    return [lo, hi](const QString &cell, int) {
        bool ok = false;
        const double v = cell.trimmed().toDouble(&ok);
        return ok && v >= lo && v < hi + 1;
    };
}
// Odd and even rows as the grid frame counts them: from 0, so that its first row is an even one
// (on grey) and its second an odd one (on white).
Rule oddrows(Rule rule)
{
    return [rule](const QString &cell, int row) { return row % 2 == 1 && rule(cell, row); };
}
Rule evenrows(Rule rule)
{
    return [rule](const QString &cell, int row) { return row % 2 == 0 && rule(cell, row); };
}
// A heading cell of a grid: its first row.
Rule headingrow()
{
    return [](const QString &cell, int row) { return row == 0 && !cell.trimmed().isEmpty(); };
}
// A message line without a highlight marker.
Rule unmarked()
{
    return [](const QString &line, int) {
        return !line.isEmpty() && !QStringLiteral("BCDE").contains(line.at(0));
    };
}
// A message line of the severity letter.
Rule severity(char letter)
{
    return [letter](const QString &line, int) {
        const qsizetype a = line.indexOf(QLatin1String("AN"));
        return a > 0 && a + 7 < line.size() && line.at(a + 7) == QLatin1Char(letter);
    };
}

// Where the widget of a case lives when not in the window itself (the window is null for a case
// without one).
using Reach = std::function<QWidget *(Tjform *w, Tnavigator_f *nav)>;

struct ColourCase
{
    const char *name;
    int win;
    Kind kind;
    const char *what;
    QRgb rgb; // as red, green, blue
    Rule rule = {};
    QRgb other = 0; // Selection: the items not selected
    Reach reach = {};
};

// The navigator as the console shows it.
QWidget *navigator(Tjform *, Tnavigator_f *nav)
{
    nav->statusupd();
    nav->resize(220, 900);
    nav->show();
    return nav;
}

// The background window's feed of all messages of the current server.
QWidget *feed(Tjform *, Tnavigator_f *nav)
{
    auto *bg = new Tbackground_f(nav);
    bg->resize(900, 700);
    bg->show();
    bg->showdata(1);
    return bg;
}

// The error message details of the console's first message line, opened as a double click
// opens them.
QWidget *errordetails(Tjform *w, Tnavigator_f *)
{
    auto *console = qobject_cast<Tmonitor_f *>(w);
    if (!console || !testsupport::spinUntil([console] { return console->lines_n->count() > 0; }))
        return nullptr;
    console->listdoubleclick(0, 0);
    return Terrmsgdetail_f::instance();
}

// The console after a command typed on its command line.
QWidget *commandrun(Tjform *w, Tnavigator_f *)
{
    auto *console = qobject_cast<Tmonitor_f *>(w);
    if (console)
        console->doit(QStringLiteral("q status"));
    return console;
}

// The details of the first completed event of the client schedule status, opened as a double
// click opens them.
QWidget *eventdetails(Tjform *w, Tnavigator_f *)
{
    auto *events = qobject_cast<Tschedstat_f *>(w);
    if (!events)
        return nullptr;
    int status = 0;
    while (status < events->hg->columncount() && events->hg->column(status).text != QLatin1String("Status"))
        ++status;
    const int row = events->hg->locaterow(status, QStringLiteral("Completed"));
    if (row < 0)
        return nullptr;
    events->hg->selectrow(row);
    events->localgridDblClick();
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<Tschedstatdetail_f *>(top); d && d->isVisible())
            return d;
    return nullptr;
}

// The console with its refresh stopped.
QWidget *frozen(Tjform *w, Tnavigator_f *)
{
    auto *console = qobject_cast<Tmonitor_f *>(w);
    if (console)
        console->stopbutClick();
    return console;
}

// The detail window of the first bar strip of the timing window that holds details.
QWidget *firststripdetail(Tjform *w, Tnavigator_f *)
{
    auto *t = qobject_cast<Talltime_f *>(w);
    if (!t)
        return nullptr;
    for (int i = 0; i < int(t->dockhome->strips().size()); ++i)
        if (QWidget *d = t->opendetail(i)) {
            d->show();
            return d;
        }
    return nullptr;
}

// The timing window rebuilt with the client schedule strips of every node.
QWidget *withclients(Tjform *w, Tnavigator_f *)
{
    auto *t = qobject_cast<Talltime_f *>(w);
    if (t) {
        t->clientcheck->setChecked(true);
        t->gobutClick();
    }
    return t;
}

// The panel of the first server of the operational status for all servers, once its sections came.
QWidget *firstpanel(Tjform *w, Tnavigator_f *)
{
    auto *bar = qobject_cast<Tallstat_mdiparent_f *>(w);
    if (!bar)
        return nullptr;
    bar->openall(true);
    if (!testsupport::spinUntil([bar] { return !bar->gathering() && bar->panels[0]; }))
        return nullptr;
    Tallstat_mdi_f *panel = bar->panels[0];
    panel->show();
    return panel;
}

// The window after its "Go".
QWidget *afterGo(Tjform *w, Tnavigator_f *)
{
    auto *go = w ? w->findChild<QPushButton *>(QStringLiteral("gobut")) : nullptr;
    if (!go)
        return nullptr;
    go->click();
    QCoreApplication::processEvents();
    return w;
}

// The drive usage analysis with its first named volume chosen, as a click on it chooses it,
// scrolled to the first mount of the volume.
QWidget *firstvolume(Tjform *w, Tnavigator_f *)
{
    auto *usage = qobject_cast<Tdrvusage_f *>(w);
    if (!usage)
        return nullptr;
    for (int i = 1; i < usage->volused->count(); ++i)
        if (!usage->volused->item(i)->data(Qt::UserRole).toString().isEmpty()) {
            usage->volused->setCurrentRow(i);
            break;
        }
    QCoreApplication::processEvents();
    auto *mg = usage->findChild<Tmygant_f *>();
    for (const korv::GanttRow &row : mg->bars.rows())
        for (const korv::GanttBar &bar : row.list)
            if (bar.colour != 0xC0C0C0) {
                mg->sbmain->horizontalScrollBar()->setValue(bar.rect.left() - 20);
                mg->sbmain->verticalScrollBar()->setValue(bar.rect.top() - 20);
                QCoreApplication::processEvents();
                return usage;
            }
    return nullptr;
}

// The configuration diagram, and the box or marker of its first object of a kind there.
std::pair<Tconfig_f *, QPoint> firstobject(Tjform *w, int kind)
{
    if (auto *diagram = qobject_cast<Tconfig_f *>(w))
        for (const cg::Object &o : diagram->graph.objects)
            if (o.kind == kind && !o.rect.isEmpty())
                return {diagram, o.rect.center()};
    return {nullptr, {}};
}

// The configuration diagram's detail list of its first object of a kind, shown as a click shows it.
template <int kind> QWidget *detailof(Tjform *w, Tnavigator_f *)
{
    const auto [diagram, at] = firstobject(w, kind);
    if (!diagram)
        return nullptr;
    diagram->clickright(at);
    return diagram->detail->count() > 0 ? diagram : nullptr;
}

// The configuration diagram with the data path of its first backup copy group highlighted, as a
// click on its marker highlights it.
QWidget *markerpath(Tjform *w, Tnavigator_f *)
{
    const auto [diagram, at] = firstobject(w, cg::kBackMarker);
    if (diagram)
        diagram->clickleft(at);
    return diagram;
}

// The server selection dialog over the states of the last status pass.
QWidget *serverselection(Tjform *, Tnavigator_f *nav)
{
    nav->statusupd();
    auto *dialog = new Tservselect_f(nav, false, 0);
    dialog->show();
    return dialog;
}

// The main window after a status pass.
QWidget *mainwindow(Tjform *, Tnavigator_f *nav)
{
    // Not the first start: no welcome.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
              QStringLiteral("Korvane_client"))
        .setValue(QStringLiteral("initmessage"), true);
    auto *main = new Tmainform_f(nav);
    main->setWindowFlag(Qt::Window);
    main->statusupdate();
    main->show();
    return main;
}

// The button face of the platform, where a description names it.
constexpr QRgb kButtonFace = 0xFF000000;

// The colours as the descriptions give them, as red-green-blue.
constexpr QRgb kLime = 0x00FF00, kYellow = 0xFFFF00, kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
               kAqua = 0x00FFFF;
constexpr QRgb kLightGreen = 0x80FF80, kLightYellow = 0xFFFF80, kLightRed = 0xFF8080, kLightGrey = 0xE0E0E0,
               kLightBlue = 0x8080FF, kPaleGreen = 0xCCFFCC, kPaleBlue = 0xCCCCFF, kPaleRed = 0xFFBBBB,
               kPaleYellow = 0xFFFFCC, kTealTab = 0x00CCCC, kGrey = 0xCCCCCC, kDarkGrey = 0x808080,
               kRose = 0xFFCCCC, kLightAqua = 0x80FFFF, kSilver = 0xC0C0C0, kGreen = 0x008000;

const ColourCase kCases[] = {
    // 30-day event history.
    {"Ev30Completed", 62, Kind::Legend, "Completed", kLime},
    {"Ev30Missed", 62, Kind::Legend, "Missed", kYellow},
    {"Ev30Failed", 62, Kind::Legend, "Failed", kRed},
    {"Ev30Running", 62, Kind::Legend, "Running", kBlue},
    {"Ev30Unknown", 62, Kind::Legend, "?", kWhite},
    {"Ev30Pending", 62, Kind::Legend, "Pending", kAqua},
    // VM 30-day backup history.
    {"VmGoodLegend", 203, Kind::Legend, "Good backup", kLime},
    {"VmNoBackupLegend", 203, Kind::Legend, "No backup done on that date", kWhite},
    // Session and process analyses.
    {"FileSesRunning", 169, Kind::Legend, "Running", kLime},
    {"FileSesIdle", 169, Kind::Legend, "Idle", kYellow},
    {"FileSesMediawait", 169, Kind::Legend, "Mediawait   (Click a bar for details)", kRed},
    {"FileProcRunning", 170, Kind::Legend, "Running", kLime},
    {"FileProcMediawait", 170, Kind::Legend, "Mediawait   (Click a bar for details)", kRed},
    {"SesRunning", 173, Kind::Legend, "Running", kLime},
    {"SesIdle", 173, Kind::Legend, "Idle", kYellow},
    {"SesMediawait", 173, Kind::Legend, "Mediawait   (Click a bar for details)", kRed},
    {"ProcRunningOk", 174, Kind::Legend, "Running OK", kLime},
    {"ProcRunningFailed", 174, Kind::Legend, "Running failed", kRed},
    {"ProcMediawait", 174, Kind::Legend, "Mediawait   (Click a bar for details)", kYellow},
    {"NodeSesRunning", 40, Kind::Legend, "Running", kLime},
    {"NodeSesIdle", 40, Kind::Legend, "Idle", kYellow},
    {"NodeSesMediawait", 40, Kind::Legend, "Mediawait", kRed},
    {"NasProcess", 165, Kind::Legend, "Process", kLime},
    {"NasMediaWait", 165, Kind::Legend, "Media wait    Click a bar for details", kRed},
    // Cells.
    {"DsmcPlatformVe", 198, Kind::Cell, "Platform", kPaleGreen, equals("TSM4VE")},
    {"DsmcPlatformOther", 198, Kind::Cell, "Platform", kPaleBlue, notequal("TSM4VE")},
    {"SchedstatCompleted", 6, Kind::Cell, "Status", kLightGreen, equals("Completed")},
    {"SchedstatMissed", 6, Kind::Cell, "Status", kLightYellow, equals("Missed")},
    {"SchedstatFailed", 6, Kind::Cell, "Status", kLightRed, equals("Failed")},
    {"SrvschedCompleted", 17, Kind::Cell, "Status", kLightGreen, equals("Completed")},
    {"SrvschedFailed", 17, Kind::Cell, "Status", kLightRed, equals("Failed")},
    {"ManclasBackup", 52, Kind::Cell, "VERE", kLightGreen, notequal("")},
    {"ManclasArchive", 52, Kind::Cell, "RETV", kLightBlue, notequal("")},
    {"VmGoodDay", 203, Kind::Cell, "*", kLime, startswith("1")},
    {"VmNoBackupDay", 203, Kind::Cell, "*", kWhite, notstartswith("1")},
    {"StgpoolUtilLow", 29, Kind::Bar, "% Util.", kLightGreen, between(1, 69)},
    {"StgpoolUtilMid", 29, Kind::Bar, "% Util.", kLightYellow, between(70, 89)},
    {"StgpoolUtilHigh", 29, Kind::Bar, "% Util.", kLightRed, between(90, 100)},
    {"NodeDiskSum", 79, Kind::Cell, "Nodename", kLightYellow, startswith("Sum - ")},
    {"BsetRunning", 60, Kind::Cell, "Status", kLightBlue, equals("Running")},
    {"BsetFailed", 60, Kind::Cell, "Status", kLightRed, equals("Failed")},
    {"BsetSuccess", 60, Kind::Cell, "Status", kLightGreen, equals("Success")},
    {"BsetOtherCells", 60, Kind::Cell, "Start time", kWhite, evenrows(notequal(""))},
    {"BsetSelected", 60, Kind::Selected, "Start time", kLightYellow, notequal("")},
    // The column the rows are sorted by lies in the same colours.
    {"BsetNode", 60, Kind::Cell, "Node", kWhite, evenrows(notequal(""))},
    {"BsetNodeSelected", 60, Kind::Selected, "Node", kLightYellow, notequal("")},
    // The selected row of a grid, over the window's own cell colours where the window keeps it.
    {"StgpoolSelected", 29, Kind::Selected, "% Util.", kLightYellow, between(0, 100)},
    {"ManclasSelected", 52, Kind::Selected, "VERE", kLightYellow, notequal("")},
    {"MigrreclSelected", 54, Kind::Selected, "% Migratable", kLightYellow, notequal("")},
    {"AdmschedSelected", 109, Kind::Selected, "Start date", kLightYellow, notequal("")},
    // Mounts: every cell on white, the selected row light yellow, the first column as the others.
    {"MountsVolume", 22, Kind::Cell, "Volume", kWhite, notequal("")},
    {"MountsStatus", 22, Kind::Cell, "Status", kWhite, notequal("")},
    {"MountsVolumeSelected", 22, Kind::Selected, "Volume", kLightYellow, notequal("")},
    // Lists.
    {"ServerGroups", 153, Kind::List, "grouplist", 0},
    {"ServerGroupServers", 153, Kind::List, "servlist", 0},
    {"ServerGroupMembers", 153, Kind::List, "memberlist", 0},
    {"ConsoleHistory", 120, Kind::List, "mycmdlist", 0},
    {"VmList", 193, Kind::Selection, "vmlist", 0xCCCCCC, {}, kButtonFace},
    {"ServerSettingsList", 211, Kind::Selection, "servselect", 0x808080, {}, kButtonFace},
    {"DriveUsageVolumes", 37, Kind::Selection, "volused", kLightYellow, {}, kWhite},
    {"CollocGroups", 111, Kind::List, "grouplist", 0},
    {"CollocUngrouped", 111, Kind::List, "nodelist", 0},
    {"CollocMembers", 111, Kind::List, "memberlist", 0},
    {"AssocNodes", 78, Kind::Selection, "nlist", kLightRed, {}, kWhite},
    {"AssocSchedules", 78, Kind::Selection, "slist", kLightGreen, {}, kWhite},
    {"NodeActivityNodes", 23, Kind::Selection, "nodelist", kLightYellow, {}, kWhite},
    {"NodeOccupancyNodes", 210, Kind::Selection, "nodelist", kLightYellow, {}, kWhite},
    {"NodePoolNodes", 189, Kind::Selection, "nodelist", kLightYellow, {}, kWhite},
    {"NodeFilespaceNodes", 187, Kind::Selection, "nodelist", kLightYellow, {}, kWhite},
    // The tabs of a tabbed list.
    {"NodesTab1", 20, Kind::Tab, "Basic", kPaleGreen},
    {"NodesTab2", 20, Kind::Tab, "Additional", kPaleBlue},
    {"NodesTab3", 20, Kind::Tab, "Environment", kPaleRed},
    {"NodesCustomTab", 20, Kind::Tab, "Custom", kTealTab},
    {"NodesHistoryTab", 20, Kind::Tab, "History", kPaleYellow},
    {"DsmcConnectionTab", 198, Kind::Tab, "Connection", kPaleYellow},
    {"VaultJobsTab", 56, Kind::Tab, "Vaulting jobs", kRose},
    {"VaultReturnTab", 56, Kind::Tab, "To be returned", 0x80FFDD},
    // Colour labels and memos.
    {"ManclasBackupLabel", 52, Kind::Back, "labbackup", kLightGreen},
    {"ManclasArchiveLabel", 52, Kind::Back, "labarchive", kLightBlue},
    {"HighlightMemoB", 100, Kind::Back, "filter_b", kPaleGreen},
    {"HighlightMemoE", 100, Kind::Back, "filter_e", kPaleBlue},
    // The administrative console's pages.
    {"ConsolePage0", 120, Kind::Page, "page0", kPaleGreen},
    {"ConsolePage1", 120, Kind::Page, "page1", kPaleRed},
    {"ConsolePage2", 120, Kind::Page, "page2", kPaleBlue},
    {"ConsolePage3", 120, Kind::Page, "page3", kPaleYellow},
    {"ConsolePage4", 120, Kind::Page, "page4", kLightGrey},
    // The administrative console's server list and message lines.
    {"ConsoleServers", 120, Kind::Current, "servlist", kDarkGrey, equals("PROD01"), kButtonFace},
    {"ConsoleLines", 120, Kind::Alternation, "list_n", kWhite, unmarked(), kLightGrey},
    {"ConsoleMarkerC", 120, Kind::Line, "list_n", kPaleYellow, startswith("C")},
    {"ConsoleMarkerD", 120, Kind::Line, "list_n", kPaleRed, startswith("D")},
    {"ConsoleSelectedLine", 120, Kind::LineSelected, "list_n", kLightYellow, unmarked()},
    {"ConsoleErrorText", 120, Kind::LinePen, "list_n", kRed, severity('E')},
    {"ConsoleWarningText", 120, Kind::LinePen, "list_n", kBlue, severity('W')},
    {"ConsoleOutputHeader", 120, Kind::Line, "list_a", kLightYellow, contains(" : q status"), 0, commandrun},
    {"ConsoleOutputSelected", 120, Kind::LineSelected, "list_a", 0xC0C0C0, notcontaining(" : q status"), 0,
     commandrun},
    // The details of a client schedule event.
    {"EventDetailLines", 6, Kind::Alternation, "list_n", kWhite, unmarked(), kLightGrey, eventdetails},
    {"EventDetailSelected", 6, Kind::LineSelected, "list_n", kLightYellow, unmarked(), 0, eventdetails},
    // The activity log.
    {"ActlogLines", 106, Kind::Alternation, "list_n", kWhite, unmarked(), kLightGrey},
    {"ActlogSelectedLine", 106, Kind::LineSelected, "list_n", kLightYellow, unmarked()},
    {"ActlogErrorText", 106, Kind::LinePen, "list_n", kRed, severity('E')},
    {"ActlogWarningText", 106, Kind::LinePen, "list_n", kBlue, severity('W')},
    // The navigator: the fast path, the server list, the function groups and their menus.
    {"NavFastPath", 0, Kind::Selection, "fastlist", kGrey, {}, kButtonFace, navigator},
    {"NavServers", 0, Kind::Current, "servlist", kDarkGrey, equals("PROD01"), kButtonFace, navigator},
    {"NavConfiguration", 0, Kind::Back, "Configuration", kRose, {}, 0, navigator},
    {"NavOperations", 0, Kind::Back, "Operations", 0x80FFDD, {}, 0, navigator},
    {"NavVaulting", 0, Kind::Back, "Vaulting", kLightAqua, {}, 0, navigator},
    {"NavAnalysis", 0, Kind::Back, "Analysis", kPaleYellow, {}, 0, navigator},
    {"NavFastPathNone", 0, Kind::LinePen, "fastlist", kRed, equals("Delete event"), 0, navigator},
    {"NavConfigurationMenu", 0, Kind::Menu, "Configuration", kLightRed, {}, kRose, navigator},
    {"NavVaultingMenu", 0, Kind::Menu, "Vaulting", 0x40DDDD, {}, kLightAqua, navigator},
    // The background window's message feed on the viewer options' colours.
    {"FeedPanel", 0, Kind::Back, "toppanel", kDarkGrey, {}, 0, feed},
    {"FeedErrorText", 0, Kind::LinePen, "list", 0x800000, severity('E'), 0, feed},
    {"FeedWarningText", 0, Kind::LinePen, "list", 0x000080, severity('W'), 0, feed},
    // The paths matrix.
    {"PathsOnline", 72, Kind::Matrix, "localgrid", kPaleGreen, equals("DRIVE01")},
    {"PathsOffline", 72, Kind::Matrix, "localgrid", kPaleRed, equals("DRIVE03")},
    // Gantt bars.
    {"SesBarRunning", 173, Kind::Gantt, "", kLime},
    {"ProcBarRunning", 174, Kind::Gantt, "", kLime},
    {"NasBarProcess", 165, Kind::Gantt, "", kLime},
    {"DriveUsageSessionBar", 37, Kind::Gantt, "", kLightGreen},
    {"DriveUsageProcessBar", 37, Kind::Gantt, "", kLightRed},
    {"ConsoleFrozen", 120, Kind::Back, "stopbut", kRed, {}, 0, frozen},
    // The error message details' panes and activity log.
    {"ErrorDetailMessage", 120, Kind::Back, "     Original message", kLightRed, {}, 0, errordetails},
    {"ErrorLogPane", 120, Kind::Back, "     Activity log +/- 5 minutes", kLightYellow, {}, 0, errordetails},
    {"ErrorDetailLog", 120, Kind::Selection, "actlog", kLightYellow, {}, kLightYellow, errordetails},
    // A history chart's options and the viewer options' colour samples.
    {"HistoryOptionsPanel", 23, Kind::Back, "optionspanel", 0xD7D7D7},
    {"ViewerColourSample", 24, Kind::Back, "col1", kDarkGrey},
    // The single node summary's lines.
    {"NodeSummaryLines", 32, Kind::Selection, "datalist", kLightYellow, {}, kLightYellow},
    // Yes/no cells and the migration and reclamation columns.
    {"DriveOnline", 93, Kind::Cell, "Drive online", kLightGreen, equals("YES")},
    {"DriveOffline", 93, Kind::Cell, "Drive online", kLightRed, notequal("YES")},
    {"MigrationEven", 54, Kind::Cell, "% Migratable", kLightGreen, evenrows(notequal(""))},
    {"MigrationOdd", 54, Kind::Cell, "% Migratable", kPaleGreen, oddrows(notequal(""))},
    {"ReclamationEven", 54, Kind::Cell, "Reclaim %", kLightBlue, evenrows(notequal(""))},
    {"ReclamationOdd", 54, Kind::Cell, "Reclaim %", kPaleBlue, oddrows(notequal(""))},
    // The detail list of a timing strip.
    {"TimingDetail", 77, Kind::Selection, "list", kLightYellow, {}, kLightYellow, firststripdetail},
    // The daily reports lists.
    {"DailySingle", 161, Kind::Back, "single", kPaleYellow},
    {"DailyConsolidated", 161, Kind::Back, "consolidated", kPaleYellow},
    // Accounting rows: odd and even rows of each group of columns, and the summary labels.
    {"AccountActiveOdd", 194, Kind::Cell, "Active data avg. GB", kPaleGreen, oddrows(notequal(""))},
    {"AccountActiveEven", 194, Kind::Cell, "Active data avg. GB", kLightGreen, evenrows(notequal(""))},
    {"AccountPrimaryOdd", 194, Kind::Cell, "Primary avg. GB", kPaleBlue, oddrows(notequal(""))},
    {"AccountPrimaryEven", 194, Kind::Cell, "Primary avg. GB", kLightBlue, evenrows(notequal(""))},
    {"AccountCopyOdd", 194, Kind::Cell, "Copy avg. GB", kPaleYellow, oddrows(notequal(""))},
    {"AccountCopyEven", 194, Kind::Cell, "Copy avg. GB", kLightYellow, evenrows(notequal(""))},
    {"AccountTotalOdd", 194, Kind::Cell, "Total avg. cost", kPaleRed, oddrows(notequal(""))},
    {"AccountTotalEven", 194, Kind::Cell, "Total avg. cost", kLightRed, evenrows(notequal(""))},
    {"AccountActiveLabel", 194, Kind::Back, "label1", kPaleGreen},
    {"AccountTotalLabel", 194, Kind::Back, "label4", kPaleRed},
    // The timing strips: the hour scale, the mounts, processes by success, client sessions and a
    // value graph's curve.
    {"TimingScale", 77, Kind::Strip, "Heading", kSilver},
    {"TimingMountBar", 77, Kind::Strip, "Drive", kLightBlue},
    {"TimingProcessOk", 77, Kind::Strip, "Process", kLightGreen},
    {"TimingProcessFailed", 77, Kind::Strip, "Process", kLightRed},
    {"TimingSessionRunning", 77, Kind::Strip, "Session", kLime, {}, 0, withclients},
    {"TimingSessionIdle", 77, Kind::Strip, "Session", kYellow, {}, 0, withclients},
    {"TimingSessionMediawait", 77, Kind::Strip, "Session", kRed, {}, 0, withclients},
    {"TimingLogCurve", 77, Kind::Strip, "Log", kRed},
    // The operational status sections, of one server and of every server.
    {"OpstatHeader", 80, Kind::Back, "Click any graph for details", kSilver},
    {"OpstatDbFree", 80, Kind::Drawn, "mychart", kDarkGrey},
    {"OpstatDbUsed", 80, Kind::Drawn, "mychart", kLightGreen},
    {"OpstatLogUsed", 80, Kind::Drawn, "Chart1", kLightGreen},
    {"OpstatDiskPoolMigratable", 80, Kind::Drawn, "Tallstat_stgpool_f", kLightBlue},
    {"OpstatSeqPool", 80, Kind::Drawn, "Tallstat_seqstgpool_f", kLightGreen},
    {"OpstatGridCell", 80, Kind::Item, "localgrid", kButtonFace, notequal("")},
    {"OpstatGridSelected", 80, Kind::ItemSelected, "localgrid", kButtonFace, notequal("")},
    {"OpstatScratchNone", 80, Kind::ItemPen, "localgrid", kRed, equals("0")},
    {"AllOpstatHeader", 81, Kind::Back, "Click any graph for details", kSilver, {}, 0, firstpanel},
    {"AllOpstatDbUsed", 81, Kind::Drawn, "mychart", kLightGreen, {}, 0, firstpanel},
    {"AllOpstatGridCell", 81, Kind::Item, "localgrid", kButtonFace, notequal(""), 0, firstpanel},
    {"AllOpstatGridSelected", 81, Kind::ItemSelected, "localgrid", kButtonFace, notequal(""), 0, firstpanel},
    {"AllOpstatScratchNone", 81, Kind::ItemPen, "localgrid", kRed, equals("0"), 0, firstpanel},
    // The drive usage analysis's hourly bars (the demo's drives stay below 80 % in every hour).
    {"DriveUsageHourLow", 37, Kind::Drawn, "barchart", kLightGreen},
    // A chosen volume: its mounts yellow, the others silver.
    {"DriveUsageVolumeMounts", 37, Kind::Gantt, "", kLightYellow, {}, 0, firstvolume},
    {"DriveUsageOtherMounts", 37, Kind::Gantt, "", kSilver, {}, 0, firstvolume},
    // Its tree: the chosen part on silver, the kinds of use in their text colours.
    {"DriveUsageTreeSelected", 37, Kind::LineSelected, "tree", kSilver, notequal("")},
    {"DriveUsageTreeProcesses", 37, Kind::Drawn, "tree", kRed},
    {"DriveUsageTreeSessions", 37, Kind::Drawn, "tree", kGreen},
    {"DriveUsageTreeShares", 37, Kind::Drawn, "tree", kLightBlue},
    // The vaulting holiday calendar: heading, marked and other days, weekend text.
    {"HolidayHeading", 57, Kind::Item, "mogrid", kSilver, equals("Mo")},
    {"HolidayMarked", 57, Kind::Item, "mogrid", kAqua, equals("1")},
    {"HolidayDay", 57, Kind::Item, "mogrid", kWhite, equals("2")},
    {"HolidayDayCurrent", 57, Kind::ItemSelected, "mogrid", kWhite, equals("2")},
    {"HolidayWeekend", 57, Kind::ItemPen, "mogrid", kRed, equals("Su")},
    // The node history charts' node type legends.
    {"NodeActivityNasLegend", 23, Kind::Drawn, "NAS", kBlue},
    {"NodeActivityServerLegend", 23, Kind::Drawn, "Server", kGreen},
    {"NodeOccupancyNasLegend", 210, Kind::Drawn, "NAS", kBlue},
    {"NodeOccupancyServerLegend", 210, Kind::Drawn, "Server", kGreen},
    {"NodeActivityNasNode", 23, Kind::LinePen, "nodelist", kBlue, startswith("NAS")},
    {"NodeOccupancyNasNode", 210, Kind::LinePen, "nodelist", kBlue, startswith("NAS")},
    // The client deployment's readiness: what is missing in red (none of it is in place on the
    // demo servers).
    {"DeployImportStatus", 188, Kind::Drawn, "importstatus1", kRed, {}, 0, afterGo},
    {"DeployStorageStatus", 188, Kind::Drawn, "storagestatus1", kRed, {}, 0, afterGo},
    {"DeployDomainStatus", 188, Kind::Drawn, "domainstatus1", kRed, {}, 0, afterGo},
    // The configuration diagram's detail lists, by the kind of object clicked.
    {"DiagramHeader", 30, Kind::Back, "header", kSilver},
    {"DiagramPathHighlight", 30, Kind::Drawn, "Paintright", kRed, {}, 0, markerpath},
    {"DiagramDiskPoolDetail", 30, Kind::Back, "detail", kPaleGreen, {}, 0, detailof<cg::kDiskPool>},
    {"DiagramSeqPoolDetail", 30, Kind::Back, "detail", 0xCCFFFF, {}, 0, detailof<cg::kSeqPool>},
    {"DiagramDevClassDetail", 30, Kind::Back, "detail", 0xFFCC99, {}, 0, detailof<cg::kDevClass>},
    {"DiagramHardwareDetail", 30, Kind::Back, "detail", 0xFFFF99, {}, 0, detailof<cg::kHardware>},
    {"DiagramDriveDetail", 30, Kind::Back, "detail", 0xFFFF99, {}, 0, detailof<cg::kDrive>},
    // The main window's server buttons on their state's colour.
    {"MainServerOnline", 0, Kind::Back, " PROD01 ", kLightGreen, {}, 0, mainwindow},
    // The server selection dialog and the server views: headings on silver, servers on their
    // state's colour (online: green), the other cells neutral.
    {"SelectHeading", 0, Kind::Item, "servgrid", kSilver, headingrow(), 0, serverselection},
    {"SelectOnline", 0, Kind::Item, "servgrid", kLightGreen, equals("PROD01"), 0, serverselection},
    {"SelectOnlineCurrent", 0, Kind::ItemSelected, "servgrid", kLightGreen, equals("PROD01"), 0,
     serverselection},
    {"ViewHeading", 180, Kind::Item, "viewgrid", kSilver, headingrow()},
    {"ViewExcluded", 180, Kind::Item, "viewgrid", kLightGrey, equals("PROD01")},
    {"ViewExcludedCurrent", 180, Kind::ItemSelected, "viewgrid", kLightGrey, equals("PROD01")},
    // The server options: every cell on the button face, "Click to edit" in red.
    {"OptionsEditText", 88, Kind::ItemPen, "", kRed, equals("Click to edit")},
    {"OptionsEditCell", 88, Kind::Item, "", kButtonFace, equals("Click to edit")},
    {"OptionsValueCell", 88, Kind::Item, "", kButtonFace, notequal("Click to edit")},
    {"OptionsSelectedCell", 88, Kind::ItemSelected, "", kButtonFace, notequal("Click to edit")},
};

std::string rgbtext(QRgb c)
{
    return QStringLiteral("%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper().toStdString();
}

QRgb sample(QWidget *w, QPoint at)
{
    return w->grab().toImage().pixel(at) & 0xFFFFFF;
}

class Colours : public Smoke
{
public:
    explicit Colours(const ColourCase &c)
        : m_case(c)
    {}

    void TestBody() override
    {
        QPointer<Tjform> w;
        if (m_case.win) {
            const korv::tformrow *row = korv::formrow(m_case.win);
            ASSERT_TRUE(row);
            const QString cls = QLatin1String(row->cls);
            korv::WindowClass wc;
            for (const korv::WindowClass &c : korv::windowclasses())
                if (c.name == cls)
                    wc = c;
            ASSERT_FALSE(wc.name.isEmpty()) << "not registered";
            expectdialogs(wc.smoke);
            smoke::uselevel(wc.smoke);
            w = openwindow(cls, m_case.win, wc.smoke.server, -1);
            ASSERT_TRUE(w);
            checkdialogs(wc.smoke);
            if (wc.smoke.drive)
                wc.smoke.drive(w);
            w->resize(std::max(w->width(), 1200), std::max(w->height(), 800));
            QCoreApplication::processEvents();
        }
        QWidget *root = m_case.reach ? m_case.reach(w, nav.get()) : w.data();
        ASSERT_TRUE(root) << "nothing to look at";
        QCoreApplication::processEvents();

        switch (m_case.kind) {
        case Kind::Legend:
            checklegend(root);
            break;
        case Kind::Cell:
        case Kind::Bar:
        case Kind::Selected:
            checkcell(root);
            break;
        case Kind::List:
            checklist(root);
            break;
        case Kind::Selection:
            checkselection(root);
            break;
        case Kind::Page:
            checkpage(root);
            break;
        case Kind::Tab:
            checktab(root);
            break;
        case Kind::Current:
            checkcurrent(root);
            break;
        case Kind::Back:
            checkback(root);
            break;
        case Kind::Menu:
            checkmenu(qobject_cast<Tnavigator_f *>(root));
            break;
        case Kind::Line:
        case Kind::LineSelected:
        case Kind::LinePen:
            checkline(root);
            break;
        case Kind::Alternation:
            checkalternation(root);
            break;
        case Kind::Matrix:
            checkmatrix(root);
            break;
        case Kind::Gantt:
            checkgantt(root);
            break;
        case Kind::Item:
        case Kind::ItemSelected:
        case Kind::ItemPen:
            checkitem(root);
            break;
        case Kind::Strip:
            checkstrip(root);
            break;
        case Kind::Drawn:
            checkdrawn(root);
            break;
        }
        if (!w)
            return;
        w->close();
        EXPECT_TRUE(testsupport::spinUntil([&] {
            flushdeletes();
            return w.isNull();
        }));
    }

private:
    void checklegend(QWidget *w)
    {
        const QString text = QString::fromLatin1(m_case.what);
        QLabel *label = nullptr;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->text().trimmed() == text.trimmed() && l->isVisible())
                label = l;
        ASSERT_TRUE(label) << "no legend entry " << m_case.what;
        // The shape is the widget before the text in the legend's row.
        QBoxLayout *row = nullptr;
        for (QBoxLayout *l : w->findChildren<QBoxLayout *>())
            if (l->indexOf(label) > 0)
                row = l;
        ASSERT_TRUE(row) << "the legend entry stands alone";
        QWidget *shape = row->itemAt(row->indexOf(label) - 1)->widget();
        ASSERT_TRUE(shape && shape->isVisible()) << "no shape before " << m_case.what;
        const QRect r = shape->rect();
        EXPECT_EQ(rgbtext(sample(shape, r.center())), rgbtext(m_case.rgb)) << m_case.what;
    }

    void checkcell(QWidget *w)
    {
        const bool anycolumn = QLatin1String(m_case.what) == u"*";
        Theadgrid_f *hg = nullptr;
        int col = -1, row = -1;
        for (Theadgrid_f *f : w->findChildren<Theadgrid_f *>()) {
            if (!f->isVisible() || hg)
                continue;
            for (int c = anycolumn ? 1 : 0; c < f->columncount() && row < 0; ++c) {
                if (!anycolumn && f->column(c).text != QLatin1String(m_case.what))
                    continue;
                hg = f;
                for (int r = 0; r < f->rowcount() && row < 0; ++r)
                    if (m_case.rule(f->cellat(c, r), r)) {
                        row = r;
                        col = c;
                    }
            }
        }
        ASSERT_TRUE(hg) << "no column " << m_case.what;
        ASSERT_GE(row, 0) << "no demo row of " << hg->rowcount() << " meets the rule in " << m_case.what;
        if (m_case.kind == Kind::Selected) {
            hg->selectrow(row);
            ASSERT_EQ(hg->sel1, row);
        } else {
            // Another row is the selected one.
            hg->selectrow(row == 0 ? hg->rowcount() - 1 : 0);
            ASSERT_NE(hg->sel1, row) << "the only row is selected";
        }
        auto *view = hg->localgrid;
        const QModelIndex index = view->model()->index(row, col);
        view->scrollTo(index);
        QCoreApplication::processEvents();
        const QRect r = view->visualRect(index);
        const QPoint at = m_case.kind == Kind::Bar ? QPoint(r.left() + 2, r.center().y())
                                                   : QPoint(r.left() + 2, r.top() + 1);
        EXPECT_EQ(rgbtext(sample(view->viewport(), at)), rgbtext(m_case.rgb))
            << m_case.what << " of row " << row << ": " << hg->cellat(col, row).toStdString();
    }

    // The list of the case, holding two items at least.
    QListWidget *caselist(QWidget *w) const
    {
        auto *list = w->findChild<QListWidget *>(QLatin1String(m_case.what));
        if (list && list->count() < 2) {
            list->addItem(QStringLiteral("ONE"));
            list->addItem(QStringLiteral("TWO"));
        }
        return list;
    }

    // The colour in the free left edge of item i.
    static QRgb itemcolour(QListWidget *list, int i)
    {
        const QRect r = list->visualItemRect(list->item(i));
        return sample(list->viewport(), QPoint(r.left() + 1, r.center().y()));
    }

    void checklist(QWidget *w)
    {
        QListWidget *list = caselist(w);
        ASSERT_TRUE(list);
        list->clearSelection();
        list->setCurrentRow(-1, QItemSelectionModel::Clear);
        QCoreApplication::processEvents();
        // Counted from 1: odd items on white, even ones light grey.
        EXPECT_EQ(rgbtext(itemcolour(list, 0)), rgbtext(kWhite)) << "item 1";
        EXPECT_EQ(rgbtext(itemcolour(list, 1)), rgbtext(kLightGrey)) << "item 2";
        list->item(1)->setSelected(true);
        QCoreApplication::processEvents();
        EXPECT_EQ(rgbtext(itemcolour(list, 1)), rgbtext(kLightYellow)) << "the selected item";
    }

    void checkselection(QWidget *w)
    {
        QListWidget *list = caselist(w);
        ASSERT_TRUE(list);
        list->setCurrentRow(1);
        QCoreApplication::processEvents();
        EXPECT_EQ(rgbtext(itemcolour(list, 0)), rgbtext(othercolour(list))) << "an item not selected";
        EXPECT_EQ(rgbtext(itemcolour(list, 1)), rgbtext(m_case.rgb)) << "the selected item";
    }

    void checkpage(QWidget *w)
    {
        auto *page = w->findChild<QWidget *>(QLatin1String(m_case.what));
        ASSERT_TRUE(page);
        auto *tabs = w->findChild<QTabWidget *>();
        ASSERT_TRUE(tabs);
        tabs->setCurrentWidget(page);
        QCoreApplication::processEvents();
        EXPECT_EQ(rgbtext(sample(page, QPoint(2, 2))), rgbtext(m_case.rgb)) << m_case.what;
    }

    void checktab(QWidget *w)
    {
        for (QTabBar *tabs : w->findChildren<QTabBar *>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isVisible() && tabs->tabText(i) == QLatin1String(m_case.what)) {
                    const QRect r = tabs->tabRect(i);
                    EXPECT_EQ(rgbtext(sample(tabs, QPoint(r.left() + 4, r.bottom() - 3))),
                              rgbtext(m_case.rgb))
                        << m_case.what;
                    return;
                }
        ADD_FAILURE() << "no tab " << m_case.what;
    }

    // The colour a case names for the items that are not its own: the platform's button face
    // where the description names it.
    QRgb othercolour(QWidget *list) const { return othercolour(list, m_case.other); }
    static QRgb othercolour(QWidget *list, QRgb colour)
    {
        return colour == kButtonFace ? list->palette().color(QPalette::Button).rgb() & 0xFFFFFF : colour;
    }

    void checkcurrent(QWidget *w)
    {
        auto *list = w->findChild<QListWidget *>(QLatin1String(m_case.what));
        ASSERT_TRUE(list);
        int current = -1;
        for (int i = 0; i < list->count() && current < 0; ++i)
            if (m_case.rule(list->item(i)->text(), i))
                current = i;
        ASSERT_GE(current, 0) << "no current item in " << m_case.what;
        ASSERT_GE(list->count(), 2) << "one item only in " << m_case.what;
        const int another = current == 0 ? 1 : 0;
        // The user's click on another item (the list's selection) leaves the marks as they are.
        list->setCurrentRow(another);
        QCoreApplication::processEvents();
        EXPECT_EQ(rgbtext(itemcolour(list, current)), rgbtext(m_case.rgb)) << "the current item";
        EXPECT_EQ(rgbtext(itemcolour(list, another)), rgbtext(othercolour(list))) << "another, selected";
        list->setCurrentRow(current);
        QCoreApplication::processEvents();
        EXPECT_EQ(rgbtext(itemcolour(list, current)), rgbtext(m_case.rgb)) << "the current item, selected";
        EXPECT_EQ(rgbtext(itemcolour(list, another)), rgbtext(othercolour(list))) << "another";
    }

    // Brings a widget into view: the page that holds it in front, scrolled to in its scroll area.
    static void showwidget(QWidget *target)
    {
        for (QWidget *page = target; page->parentWidget(); page = page->parentWidget()) {
            if (auto *pages = qobject_cast<QStackedWidget *>(page->parentWidget()))
                pages->setCurrentWidget(page);
            if (auto *area = qobject_cast<QScrollArea *>(page->parentWidget()))
                area->ensureWidgetVisible(target, 0, 0);
        }
        QCoreApplication::processEvents();
    }

    void checkback(QWidget *w)
    {
        const QString what = QLatin1String(m_case.what);
        QWidget *target = w->objectName() == what ? w : w->findChild<QWidget *>(what);
        if (!target)
            for (QLabel *l : w->findChildren<QLabel *>())
                if (l->text() == what && !target)
                    target = l;
        ASSERT_TRUE(target) << "nothing named " << m_case.what;
        showwidget(target);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
            target = area->viewport();
        ASSERT_TRUE(target->isVisible()) << m_case.what << " is not shown";
        const QPoint at(target->width() - 3, target->height() / 2);
        EXPECT_EQ(rgbtext(sample(target, at)), rgbtext(m_case.rgb)) << m_case.what;
    }

    void checkmenu(Tnavigator_f *shown)
    {
        ASSERT_TRUE(shown);
        int g = -1;
        for (int i = 0; i < shown->grouplabels.size(); ++i)
            if (shown->grouplabels[i]->text() == QLatin1String(m_case.what))
                g = i;
        ASSERT_GE(g, 0) << "no group " << m_case.what;
        QMenu *menu = shown->groupmenus[g];
        QList<QAction *> items;
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && !qobject_cast<QWidgetAction *>(a) && a->isEnabled())
                items.append(a);
        ASSERT_GE(items.size(), 2);
        menu->popup(QPoint(0, 0));
        menu->setActiveAction(items[1]);
        QCoreApplication::processEvents();
        const auto at = [menu](QAction *a) {
            const QRect r = menu->actionGeometry(a);
            return sample(menu, QPoint(r.right() - 2, r.center().y()));
        };
        EXPECT_EQ(rgbtext(at(items[1])), rgbtext(m_case.rgb)) << "the item under the pointer";
        EXPECT_EQ(rgbtext(at(items[0])), rgbtext(m_case.other)) << "another item";
        menu->hide();
    }

    // The message list of the case, once its first lines came.
    QAbstractItemView *caselines(QWidget *w) const
    {
        auto *view = w->findChild<QAbstractItemView *>(QLatin1String(m_case.what));
        if (view)
            testsupport::spinUntil([view] { return view->model()->rowCount() > 0; });
        return view;
    }

    static QString linetext(QAbstractItemView *view, int row)
    {
        return view->model()->index(row, 0).data().toString();
    }

    // The rectangle of a line, scrolled into view.
    static QRect showline(QAbstractItemView *view, int row)
    {
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QCoreApplication::processEvents();
        return view->visualRect(index);
    }

    void checkline(QWidget *w)
    {
        QAbstractItemView *view = caselines(w);
        ASSERT_TRUE(view);
        int row = -1;
        for (int r = 0; r < view->model()->rowCount() && row < 0; ++r)
            if (m_case.rule(linetext(view, r), r))
                row = r;
        ASSERT_GE(row, 0) << "no line meets the rule in " << m_case.what << " of "
                          << view->model()->rowCount() << ", the first: " << linetext(view, 0).toStdString();
        view->clearSelection();
        if (m_case.kind == Kind::LineSelected)
            view->setCurrentIndex(view->model()->index(row, 0));
        const QRect r = showline(view, row);
        const QString line = linetext(view, row);
        if (m_case.kind != Kind::LinePen) {
            EXPECT_EQ(rgbtext(sample(view->viewport(), QPoint(r.left() + 1, r.center().y()))),
                      rgbtext(m_case.rgb))
                << line.toStdString();
            return;
        }
        const QImage image = view->viewport()->grab().toImage();
        bool drawn = false;
        for (int y = r.top(); y <= r.bottom() && !drawn; ++y)
            for (int x = r.left(); x <= r.right() && !drawn; ++x)
                drawn = (image.pixel(x, y) & 0xFFFFFF) == m_case.rgb;
        EXPECT_TRUE(drawn) << "no text in " << rgbtext(m_case.rgb) << ": " << line.toStdString();
    }

    void checkalternation(QWidget *w)
    {
        QAbstractItemView *view = caselines(w);
        ASSERT_TRUE(view);
        view->clearSelection();
        int row = -1;
        for (int r = 0; r + 1 < view->model()->rowCount() && row < 0; ++r)
            if (m_case.rule(linetext(view, r), r) && m_case.rule(linetext(view, r + 1), r + 1))
                row = r;
        ASSERT_GE(row, 0) << "no two neighbour lines meet the rule in " << m_case.what;
        for (const int r : {row, row + 1}) {
            const QRect rect = showline(view, r);
            const QRgb want = r % 2 == 1 ? m_case.rgb : m_case.other;
            EXPECT_EQ(rgbtext(sample(view->viewport(), QPoint(rect.left() + 1, rect.center().y()))),
                      rgbtext(want))
                << "line " << r + 1 << ": " << linetext(view, r).toStdString();
        }
    }

    void checkmatrix(QWidget *w)
    {
        auto *view = w->findChild<QTableView *>(QLatin1String(m_case.what));
        ASSERT_TRUE(view);
        const QAbstractItemModel *m = view->model();
        int row = -1;
        for (int r = 1; r < m->rowCount() && row < 0; ++r)
            if (m_case.rule(m->index(r, 1).data().toString(), r))
                row = r;
        ASSERT_GE(row, 0) << "no row meets the rule in " << m_case.what;
        int col = 2;
        while (col + 1 < m->columnCount() && m->index(row, col).data().toString().isEmpty())
            ++col;
        const QModelIndex index = m->index(row, col);
        view->scrollTo(index);
        QCoreApplication::processEvents();
        const QRect r = view->visualRect(index);
        EXPECT_EQ(rgbtext(sample(view->viewport(), QPoint(r.left() + 2, r.top() + 2))), rgbtext(m_case.rgb))
            << m->index(row, 1).data().toString().toStdString();
    }

    void checkgantt(QWidget *w)
    {
        auto *mg = w->findChild<Tmygant_f *>();
        ASSERT_TRUE(mg);
        korv::GanttView *view = mg->sbmain;
        const QImage image = view->viewport()->grab().toImage();
        const QPoint origin = view->chartarea().topLeft() - QPoint(view->horizontalScrollBar()->value(),
                                                                   view->verticalScrollBar()->value());
        QStringList seen;
        for (const korv::GanttRow &row : mg->bars.rows())
            for (const korv::GanttBar &bar : row.list) {
                const QPoint at = origin + bar.rect.center();
                if (bar.rect.width() >= 5 && image.rect().contains(at) && view->chartarea().contains(at))
                    seen << QString::fromStdString(rgbtext(image.pixel(at)));
            }
        ASSERT_FALSE(seen.isEmpty()) << "no bar in view";
        seen.removeDuplicates();
        EXPECT_TRUE(seen.contains(QString::fromStdString(rgbtext(m_case.rgb))))
            << "bars seen in " << seen.join(u' ').toStdString();
    }

    // Whether the image holds a pixel of the case's colour inside the rectangle: within the
    // little that smoothing leaves of a text's colour.
    bool drawnin(const QImage &image, const QRect &r) const
    {
        const QColor want(m_case.rgb);
        const QRect area = r.intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c(image.pixel(x, y));
                if (std::abs(c.red() - want.red()) <= 8 && std::abs(c.green() - want.green()) <= 8 &&
                    std::abs(c.blue() - want.blue()) <= 8)
                    return true;
            }
        return false;
    }

    // The colours covering most of the rectangle, for a message.
    static std::string seenin(const QImage &image, const QRect &r)
    {
        std::map<QRgb, int> counts;
        const QRect area = r.intersected(image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[image.pixel(x, y) & 0xFFFFFF];
        std::vector<std::pair<int, QRgb>> most;
        for (const auto &[c, n] : counts)
            most.emplace_back(n, c);
        std::sort(most.rbegin(), most.rend());
        std::string seen;
        for (size_t i = 0; i < most.size() && i < 8; ++i)
            seen += rgbtext(most[i].second) + " ";
        return seen;
    }

    void checkitem(QWidget *w)
    {
        QTableWidget *table = nullptr;
        QTableWidgetItem *item = nullptr;
        const QList<QTableWidget *> tables = *m_case.what
                                                 ? w->findChildren<QTableWidget *>(QLatin1String(m_case.what))
                                                 : w->findChildren<QTableWidget *>();
        for (QTableWidget *t : tables)
            for (int r = 0; r < t->rowCount() && !item; ++r)
                for (int c = 0; c < t->columnCount() && !item; ++c)
                    if (QTableWidgetItem *it = t->item(r, c); it && m_case.rule(it->text(), r)) {
                        table = t;
                        item = it;
                    }
        ASSERT_TRUE(item) << "no item meets the rule in " << m_case.what;
        if (m_case.kind == Kind::ItemSelected) {
            // As a click leaves it: the current item of the view that has the focus.
            table->window()->activateWindow();
            table->setFocus(Qt::MouseFocusReason);
            table->setCurrentItem(item);
        } else {
            table->clearSelection();
            table->setCurrentItem(nullptr);
        }
        showwidget(table);
        ASSERT_TRUE(table->isVisible()) << m_case.what << " is not shown";
        table->scrollToItem(item);
        QCoreApplication::processEvents();
        const QRect r = table->visualItemRect(item);
        if (m_case.kind == Kind::ItemPen) {
            const QImage image = table->viewport()->grab().toImage();
            EXPECT_TRUE(drawnin(image, r)) << "no text in " << rgbtext(m_case.rgb) << ": "
                                           << item->text().toStdString() << ", seen " << seenin(image, r);
            return;
        }
        EXPECT_EQ(rgbtext(sample(table->viewport(), QPoint(r.left() + 2, r.center().y()))),
                  rgbtext(othercolour(table, m_case.rgb)))
            << item->text().toStdString();
    }

    void checkstrip(QWidget *w)
    {
        using korv::StripKind;
        static const std::pair<const char *, StripKind> kinds[] = {
            {"Heading", StripKind::Heading},
            {"Drive", StripKind::Drive},
            {"Process", StripKind::Process},
            {"Session", StripKind::Session},
            {"Log", StripKind::Log},
        };
        StripKind kind = StripKind::Heading;
        for (const auto &[name, k] : kinds)
            if (QLatin1String(name) == QLatin1String(m_case.what))
                kind = k;
        auto *t = qobject_cast<Talltime_f *>(w);
        ASSERT_TRUE(t);
        Talltimecanvas *canvas = t->dockhome;
        int strips = 0;
        for (int i = 0; i < int(canvas->strips().size()); ++i) {
            const Talltimestrip &s = *canvas->strips()[size_t(i)];
            if (s.plan().kind != kind)
                continue;
            ++strips;
            canvas->verticalScrollBar()->setValue(canvas->striptop(i));
            QCoreApplication::processEvents();
            const int top = canvas->striptop(i) - canvas->verticalScrollBar()->value();
            const QImage image = canvas->viewport()->grab().toImage();
            if (drawnin(image, QRect(s.boxleft(), top, image.width(), s.height())))
                return;
        }
        ADD_FAILURE() << "none of " << strips << " " << m_case.what << " strips draws "
                      << rgbtext(m_case.rgb);
    }

    void checkdrawn(QWidget *w)
    {
        const QString what = QLatin1String(m_case.what);
        QWidget *target = nullptr;
        for (QWidget *c : w->findChildren<QWidget *>(what))
            if (!target)
                target = c;
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->text().trimmed() == what.trimmed() && !target)
                target = l;
        ASSERT_TRUE(target) << "nothing named " << m_case.what;
        showwidget(target);
        if (auto *area = qobject_cast<QAbstractScrollArea *>(target))
            target = area->viewport();
        ASSERT_TRUE(target->isVisible()) << m_case.what << " is not shown";
        const QImage image = target->grab().toImage();
        EXPECT_TRUE(drawnin(image, image.rect()))
            << m_case.what << " draws nothing in " << rgbtext(m_case.rgb) << ", seen "
            << seenin(image, image.rect());
    }

    ColourCase m_case;
};

void registercolourtests()
{
    for (const ColourCase &c : kCases)
        ::testing::RegisterTest("Smoke/Colours", c.name, nullptr, nullptr, __FILE__, __LINE__,
                                [c]() -> Smoke * { return new Colours(c); });
}

const bool coloursregistered = testsupport::addtestregistration(registercolourtests);

} // namespace
