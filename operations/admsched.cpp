/*
 * Shows the administrative schedules, runs operations on them, and provides the dialogs that
 * define, update and copy one. The window hands a schedule's name to a dialog, which finds it in
 * mydata, and rebuilds its list when the dialog has closed. Define and update share one class: for
 * an update, filled() reads the current values into the controls, and buildcommand() later turns
 * the controls into a single command. A control that refuses its value makes that command empty,
 * and nothing is sent. The registration at the end makes the window and its dialogs known under
 * their class names.
 */
#include "operations/admsched.h"

#include "core/cmdrun.h"
#include "core/registry.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>

// --- the window ---------------------------------------------------------------------------------

Tadmsched53_f::Tadmsched53_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("admsched53_f"));
    setWindowTitle(QStringLiteral("Administrative schedules"));
    capsave = windowTitle();
    using korv::ListAction;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Server"), 80},
         {QStringLiteral("Name"), 110, -1001, QStringLiteral("schedule_name")},
         {QStringLiteral("Description"), 180, -201, QStringLiteral("description")},
         {QStringLiteral("Command"), 200, -201, QStringLiteral("command")},
         {QStringLiteral("Start time"), 70, -201, QStringLiteral("starttime")},
         {QStringLiteral("Active"), 0, -101, QStringLiteral("active")},
         {QStringLiteral("Style"), 0, -101, QStringLiteral("sched_style")},
         {QStringLiteral("Period"), 0, -201, QStringLiteral("period")},
         {QStringLiteral("Period unit"), 0, -101, QStringLiteral("perunits")},
         {QStringLiteral("Day of week"), 0, -101, QStringLiteral("dayofweek")},
         {QStringLiteral("Month"), 0, -101, QStringLiteral("enh_month")},
         {QStringLiteral("Day of month"), 0, -201, QStringLiteral("dayofmonth")},
         {QStringLiteral("Week of month"), 0, -101, QStringLiteral("weekofmonth")},
         {QStringLiteral("Profile"), 0, -1, QStringLiteral("profile")},
         {QStringLiteral("Start date"), 80, -21, QStringLiteral("startdate")}},
        {ListAction(QStringLiteral("Copy schedule"), QStringLiteral("copysched"), 0, 0, {}, [this] { copyClick(); }),
         ListAction(QStringLiteral("Define  new schedule"), QStringLiteral("defsched"), 0, -1, {}, [this] { defineClick(); }),
         ListAction(QStringLiteral("Delete schedule"), QStringLiteral("delsched"), 0, 0, {}, [this] { deleteClick(); }),
         ListAction(QStringLiteral("Execute command now"), QStringLiteral("execnow"), 0, 1, {}, [this] { executeClick(); }),
         ListAction(QStringLiteral("Set to active"), QStringLiteral("setactive"), 0, 1, {}, [this] { setactive(true); }),
         ListAction(QStringLiteral("Set to inactive"), QStringLiteral("setinactive"), 0, 1, {}, [this] { setactive(false); }),
         ListAction(QStringLiteral("Update schedule"), QStringLiteral("updsched"), 0, 0, {}, [this] {
             // Without this check an empty list would open the update dialog with no schedule to
             // read.
             if (!schedule().isEmpty()) {
                 rundialog(new Tupdschedadm53_f(this), schedule());
                 updatecontent();
             }
         })},
        {}, korv::kStatusLine);
    // clang-format on
    Loaded();
}

void Tadmsched53_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Only the from part is given here; the database column names stand beside the headers in the
    // constructor, so a new column needs its name there.
    list->select(scope, QStringLiteral(" from admin_schedules"));
    list->show();
}

int Tadmsched53_f::alternateshow(bool, int pvers)
{
    // The integer division drops the last digit before the comparison: 529 gives 52 and so 75,
    // while 530 gives 53 and so -1.
    return pvers / 10 > 52 ? -1 : 75;
}

QString Tadmsched53_f::schedule() const
{
    // Column 1 is the schedule name. The result is empty when the list has no rows, and the copy,
    // update and delete actions test for that.
    return list->hg->rowcount() > 0 ? list->hg->cell(1) : QString();
}

void Tadmsched53_f::copyClick()
{
    if (schedule().isEmpty())
        return;
    rundialog(new Tadmsched_cop_f(this), schedule());
    // Runs however the dialog ended, since its result is not looked at here.
    updatecontent();
}

void Tadmsched53_f::defineClick()
{
    rundialog(new Tdefschedadm53_f(this));
    updatecontent();
}

void Tadmsched53_f::deleteClick()
{
    // A copy of the name is kept because updatecontent() below rebuilds the list, after which the
    // selected row may be another one or none. The closing message still has to name the deleted
    // schedule.
    const QString name = schedule();
    if (name.isEmpty() ||
        !askyesno(QStringLiteral("Are you sure you want to delete ") + name + QStringLiteral(" ?")))
        return;
    // The list is read again even when the command failed; only the message depends on success.
    const bool ok = myperformcmd(QStringLiteral("del sch ") + name + QStringLiteral(" t=a"), QString());
    updatecontent();
    if (ok)
        list->message(name + QStringLiteral(" has been deleted"));
}

void Tadmsched53_f::executeClick()
{
    // The whole command text is the cell of column 3, the Command column, so the schedule's own
    // command is run as it stands. The schedule itself is not changed, hence no rebuild.
    if (list->hg->docommand(QStringLiteral("%s"), 3, -1))
        list->message(QStringLiteral("Command has been started"));
}

void Tadmsched53_f::setactive(bool active)
{
    const QString ask =
        active ? QStringLiteral("Are you sure you want to set this/these schedule(s) to active ?")
               : QStringLiteral("Are you sure you want to set this/these schedule(s) to inactive ?");
    if (!askyesno(ask))
        return;
    // After the C++ escapes are resolved, a backslash and a quote stand on each side of %s in the
    // text handed to docommand. The placeholder is filled from column 1, the schedule name.
    const QString cmd =
        QStringLiteral("upd sch \\\"%s\\\" t=a active=") + QLatin1String(active ? "yes" : "no");
    // Rebuilt when the last command has ended, so that the list shows their outcome.
    list->hg->docommand(cmd, 1, -1, [this] { updatecontent(); });
}

// --- define and update ------------------------------------------------------------------------

namespace {
using enum korv::Ctl;
using enum korv::Val;

// clang-format off
const korv::DialogControl kSchedControls[] = {
    {.name = "schedname", .label = "New schedule name :", .maxlen = 30, .help = "#204014"},
    {.name = "desc", .label = "Description :", .ctlno = 2, .tag = 1, .maxlen = 255, .help = "#204001"},
    {.name = "cmd", .label = "Command :", .maxlen = 255, .help = "#205001"},
    {.name = "active", .label = "Active :", .kind = List, .items = "YES|NO", .deflt = "YES", .help = "#205002"},
    {.name = "pri", .label = "Priority :", .kind = List, .items = "1|2|3|4|5|6|7|8|9|10", .deflt = "5", .help = "#204005"},
    {.name = "startd", .label = "Start date :", .maxlen = 10, .help = "#204006", .val = CalendarDate},
    {.name = "startt", .label = "Start time :", .maxlen = 8, .help = "#204007", .val = TimeOfDay},
    {.name = "dur", .label = "Duration :", .deflt = "1", .maxlen = 5, .help = "#204008", .val = Number, .lo = 1, .hi = 999},
    {.name = "duru", .label = "Duration units :", .kind = List, .items = "MINUTES|HOURS|DAYS|INDEFINITE", .deflt = "HOURS", .help = "#204009"},
    {.name = "exp", .label = "Expiration :", .maxlen = 10, .help = "#204019", .val = CalendarDate},
    {.name = "maxruntime", .label = "Max. run time:", .ctlno = 1, .vers = 713, .deflt = "0", .maxlen = 5, .help = "#204021", .val = Number, .lo = 0, .hi = 1440},
};
// clang-format on

// The general page, then the classic and enhanced style pages.
const korv::DialogSpec &schedspec(bool update)
{
    // The rows and both specs are static, so they are built once and the returned reference stays
    // valid for as long as a dialog uses it. The rows come first because both specs are made from
    // them.
    static const std::vector<korv::DialogControl> rows = korv::withstylepages(kSchedControls, 1);
    static const korv::DialogSpec def{.caption = "Define new administrative schedule",
                                      .controls = rows,
                                      .pages = "General|Classic style|Enhanced style"};
    static const korv::DialogSpec upd{.caption = "Administrative schedule edit",
                                      .controls = rows,
                                      .pages = "General|Classic style|Enhanced style"};
    return update ? upd : def;
}

void setitem(QComboBox *combo, const QString &value)
{
    // The match ignores letter case but needs the whole item. A value that is not in the list
    // gives index -1, so the combo box shows no choice instead of a wrong one.
    combo->setCurrentIndex(combo->findText(value.trimmed(), Qt::MatchFixedString));
}
} // namespace

Tdefschedadm53_f::Tdefschedadm53_f(QWidget *owner, bool update)
    : Tblockform(owner, schedspec(update))
    , m_update(update)
    , m_style(std::make_unique<korv::SchedStylePages>(this, 1, false))
{
    setObjectName(update ? QStringLiteral("updschedadm53_f") : QStringLiteral("defschedadm53_f"));
    // The define dialog is complete here. nodelab is made only for an update, so code that uses it
    // must first check m_update, as filled() does.
    if (!update)
        return;
    // The schedule is named, not typed: the new-name field belongs to the define dialog.
    control("schedname")->hide();
    // The field and its label are hidden, not removed, so the control table serves both dialogs.
    // buildcommand() ignores the hidden field and takes the name from mydata.
    labelof("schedname")->hide();
    nodelab = new QLabel(this);
    nodelab->setObjectName(QStringLiteral("nodelab"));
    QFont large = nodelab->font();
    large.setPointSizeF(large.pointSizeF() * 1.5);
    large.setBold(true);
    nodelab->setFont(large);
    addabove(nodelab);
}

// Defined here, where SchedStylePages is a complete type, as the unique_ptr needs in order to
// delete it.
Tdefschedadm53_f::~Tdefschedadm53_f() = default;

bool Tdefschedadm53_f::enhanced() const
{
    return m_style->enhanced();
}

void Tdefschedadm53_f::filled()
{
    // A new schedule has nothing to read and keeps the defaults of the control table.
    if (!m_update)
        return;
    nodelab->setText(mydata);
    // These three lists start with a default (YES, 5 and HOURS). It is taken away before reading,
    // so that after a failed read the dialog does not show defaults as if they were the schedule's
    // values.
    for (const char *name : {"active", "pri", "duru"})
        combo(name)->setCurrentIndex(-1);
    // The name goes into a select as an SQL literal here, while buildcommand() quotes it for a
    // command with ispname; the two forms are not interchangeable.
    const korv::Quoted lit = korv::sqlstring(u"Schedule name", mydata);
    if (!lit) {
        plat::showMessage(QStringLiteral("Error"), lit.error);
        // Marks the current values as not read; okbutClick asks currentread() before it builds a
        // command.
        currentunread();
        return;
    }
    // initfill says in the detail panel when the detail text could not be read; the current
    // values read next tell their own failure.
    (void)initfill(QStringLiteral("-displ=list q sch ") + mydata + QStringLiteral(" t=a f=d"));
    // maxruntime is added at the end of the select, so the numbers of the cells before it are the
    // same for every version: description is 0, expiration 15 and maxruntime, when asked for, 16.
    const bool maxrun = checkvers(713);
    if (!selectcurrent(
            QStringLiteral("select description,command,active,priority,startdate,starttime,duration,"
                           "durunits,dayofweek,sched_style,perunits,period,dayofmonth,enh_month,"
                           "weekofmonth,expiration") +
                (maxrun ? QStringLiteral(",maxruntime") : QString()) +
                QStringLiteral(" from admin_schedules where schedule_name=") + lit.text,
            NoRow::Empty))
        return;
    // A schedule not found fills every control empty from the empty row.
    auto cell = [this](int c) { return datagrid->cell(c, 0); };
    // Remembers the description as read, for buildcommand(). If it was "Nightly" and the field is
    // now empty, the update sends desc='' to clear it; if it was empty already, nothing is sent.
    m_descshown = cell(0);
    edit("desc")->setText(cell(0));
    edit("cmd")->setText(cell(1));
    setitem(combo("active"), cell(2).toUpper());
    setitem(combo("pri"), cell(3));
    edit("startd")->setText(korv::commanddate(cell(4)));
    edit("startt")->setText(cell(5));
    edit("dur")->setText(cell(6));
    setitem(combo("duru"), cell(7).toUpper());
    // A schedule without an expiration keeps the field empty; only a real value is converted to
    // the command's date form.
    edit("exp")->setText(cell(15).isEmpty() ? QString() : korv::commanddate(cell(15)));
    if (maxrun)
        edit("maxruntime")->setText(cell(16));
    // For a schedule not found the style pages are cleared, as there is no style to show.
    // Otherwise fill() takes the cells in its own order, not the select's: style, day of week,
    // period, period unit, day of month, month, week of month.
    if (currentnotfound())
        m_style->clear();
    else
        m_style->fill({cell(9), cell(8), cell(11), cell(10), cell(12), cell(13), cell(14)});
}

QString Tdefschedadm53_f::buildcommand()
{
    // An update always names the schedule it was opened for; only the define dialog takes a typed
    // name.
    const QString typed = m_update ? mydata : edit("schedname")->text();
    const korv::Quoted name = korv::ispname(u"Schedule name", typed);
    if (!name) {
        plat::showMessage(QStringLiteral("Error"), name.error);
        return {};
    }
    QString out = (m_update ? QStringLiteral("upd sch ") : QStringLiteral("def sch ")) + name.text +
                  QStringLiteral(" t=a");
    // A refusal is noted and the remaining controls are still gone through. The flag is needed
    // because out already holds the start of a command and could not show the refusal by being
    // empty.
    bool refused = false;
    // Adds the parameter text of one control. An empty optional means the value was refused, which
    // is different from a present but empty text that simply adds nothing.
    auto add = [&](const char *ctl) {
        const std::optional<QString> p = addparm(control(ctl), true);
        if (!p)
            refused = true;
        else
            out += *p;
    };
    // An update sends the description only when there is one, or when the user emptied it.
    if (!m_update || !edit("desc")->text().trimmed().isEmpty())
        add("desc");
    else if (!m_descshown.isEmpty())
        out += QStringLiteral(" desc=''");
    // The command text goes through addparm2 instead of the shared lambda, but a refusal is
    // treated in the same way.
    if (const std::optional<QString> c = addparm2(control("cmd")))
        out += *c;
    else
        refused = true;
    for (const char *ctl : {"active", "pri", "startd", "startt", "dur", "duru", "exp"})
        add(ctl);
    // The same version check as in filled(), so a server that was not asked for this value is not
    // sent one either.
    if (checkvers(713))
        add("maxruntime");
    // The parameters of the classic or enhanced style come from the style pages, which can refuse
    // a value as well.
    if (const std::optional<QString> style = m_style->parameters())
        out += *style;
    else
        refused = true;
    // One refused value discards the whole text, so a schedule is never defined or updated with
    // only some of the entries.
    return refused ? QString() : out;
}

void Tdefschedadm53_f::okbutClick()
{
    // Stops a second click while a command is running, and stops an update whose current values
    // were not read: the controls would then not reflect the schedule they are about to change.
    if (running() || !currentread())
        return;
    const QString cmd = buildcommand();
    // The dialog closes only after the command has succeeded. After a refused value or a failed
    // command it stays open with the entries kept.
    if (!cmd.isEmpty() && performfcmd(cmd, QString(), mytcol, mytserv))
        accept();
}

// --- copy -----------------------------------------------------------------------------------

namespace {
// clang-format off
const korv::DialogControl kCopyControls[] = {
    {.name = "cursched", .label = "Current schedule name :", .help = "#215001"},
    {.name = "newsched", .label = "New schedule name :", .maxlen = 30, .help = "#215002"},
    {.name = "rep", .label = "Replace :", .kind = List, .items = "No|Yes", .deflt = "No", .help = "#215003"},
};
// clang-format on
const korv::DialogSpec kCopySpec{.caption = "Copy an administrative schedule", .controls = kCopyControls};
} // namespace

Tadmsched_cop_f::Tadmsched_cop_f(QWidget *owner)
    : Tblockform(owner, kCopySpec)
{
    setObjectName(QStringLiteral("admsched_cop_f"));
}

void Tadmsched_cop_f::filled()
{
    edit("cursched")->setText(mydata);
    // The source is shown for information only; okbutClick takes it from mydata, not from this
    // field.
    edit("cursched")->setEnabled(false);
}

void Tadmsched_cop_f::okbutClick()
{
    // Only the new name is checked here. An unusable one ends the click with its error, and the
    // dialog stays open for another try.
    const korv::Quoted target = korv::ispname(u"New schedule name", edit("newsched")->text());
    if (!target) {
        plat::showMessage(QStringLiteral("Error"), target.error);
        return;
    }
    const std::optional<QString> rep = addparm(control("rep"), true);
    // With DBBACKUP in mydata and DBBACKUP2 as the target text, the command starts "copy sch
    // DBBACKUP DBBACKUP2 t=a", and the replace parameter follows. A refused replace value sends
    // nothing.
    if (rep)
        runcommand(QStringLiteral("copy sch ") + mydata + u' ' + target.text + QStringLiteral(" t=a") + *rep);
}

namespace korv {

void registeradmsched()
{
    // The window's recipe carries its own number in win, whereas the dialogs' recipes below name
    // the same number as ownerwin, the window they belong to.
    SmokeRecipe window;
    window.win = Tadmsched53_f::kWinnum;
    registerwindow(
        {QStringLiteral("Tadmsched53_f"),
         [](QWidget *owner, bool crosscap, int win) { return new Tadmsched53_f(owner, crosscap, win); }, true,
         window});
    SmokeRecipe def;
    def.ownerwin = Tadmsched53_f::kWinnum;
    // The keys are control names from kSchedControls, so renaming a control there means changing
    // it here too.
    def.values = {{QStringLiteral("schedname"), QStringLiteral("SMOKE_SCHED")},
                  {QStringLiteral("desc"), QStringLiteral("Smoke schedule")},
                  {QStringLiteral("cmd"), QStringLiteral("q status")},
                  {QStringLiteral("startt"), QStringLiteral("05:00")}};
    registerdialog({QStringLiteral("Tdefschedadm53_f"),
                    [](QWidget *owner) { return new Tdefschedadm53_f(owner); },
                    {},
                    def});
    SmokeRecipe upd;
    upd.ownerwin = Tadmsched53_f::kWinnum;
    upd.t1 = QStringLiteral("AUDITLIC");
    upd.values = {{QStringLiteral("desc"), QStringLiteral("Licence audit")}};
    // The update dialog is registered under a name of its own, although it shares its controls and
    // its command building with the define dialog.
    registerdialog({QStringLiteral("Tupdschedadm53_f"),
                    [](QWidget *owner) { return new Tupdschedadm53_f(owner); },
                    {},
                    upd});
    SmokeRecipe cop;
    cop.ownerwin = Tadmsched53_f::kWinnum;
    cop.t1 = QStringLiteral("DBBACKUP");
    // This key belongs to kCopyControls; "rep" is not listed, so the recipe gives no value for it.
    cop.values = {{QStringLiteral("newsched"), QStringLiteral("DBBACKUP2")}};
    registerdialog({QStringLiteral("Tadmsched_cop_f"),
                    [](QWidget *owner) { return new Tadmsched_cop_f(owner); },
                    {},
                    cop});
}

} // namespace korv
