/*
 * Turns what the user enters for a client schedule, a copy of one or a one-time action into a
 * single server command. Each dialog is described by a table of controls; picklists loads the
 * domains, and filled relies on those lists when it sets the starting values. On OK the names are
 * quoted first, the parameters are collected, and the command is sent only if nothing was refused.
 * In the edit and copy dialogs mydata holds the schedule and mydata2 the domain. The edit dialogs
 * also remember the objects as read, so that untouched ones go back unchanged.
 */
#include "clients/clischeddlg.h"

#include "core/cmdrun.h"
#include "core/picklists.h"
#include "operations/schedstyle.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/ispvalues.h"
#include "wire/quoting.h"
#include "wire/trace.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>

namespace korv {

// Brings a stored date into the form commands take. Whatever is no valid date after the
// conversion, an empty text included, comes back empty, so the date field stays blank.
QString scheddate(const QString &stored)
{
    const QString t = stored.trimmed();
    const QString converted = commanddate(t);
    return isispdate(converted) ? converted : QString();
}

// The list has two entries that look empty. The item of two double quotes becomes an empty text
// here and is sent to the server; the truly blank item never gets this far, as addsubaction leaves
// it out.
QString subactionvalue(const QString &item)
{
    return item == u"\"\"" ? QString() : item;
}

} // namespace korv

namespace {
using enum korv::Ctl;
using enum korv::Val;

// The parameters a dialog builds by name: " name=" and the value as the quoting rule sends it.
struct Params
{
    // Each parameter starts with a blank, so the text can be put straight behind the names of a
    // command.
    QString text;
    // Once set it stays set. The builders look at it at the end and then return an empty command,
    // whatever else was collected.
    bool refused = false;

    // Adds one quoted value, or notes its refusal. Only the first refusal is shown: if both
    // options and objects are refused, the user sees the message for the options, and the objects
    // are merely skipped.
    void add(const char *name, const korv::Quoted &q)
    {
        if (!q) {
            if (!refused)
                plat::showMessage(QStringLiteral("Error"), q.error);
            refused = true;
            return;
        }
        text += u' ' + QLatin1String(name) + u'=' + q.text;
    }
    // For parameters that arrive complete with blank and name, as addparm and the style pages give
    // them. No value means a refusal, for which no message is shown here; it also keeps later
    // refusals in the other add quiet.
    void add(const std::optional<QString> &parm)
    {
        if (parm)
            text += *parm;
        else
            refused = true;
    }
};

// The subaction, sent only when one is chosen; the item of two double quotes sends it empty.
void addsubaction(Params &p, const QComboBox *subact)
{
    // A missing or disabled list counts like a blank choice: the command then does not mention the
    // subaction at all.
    if (!subact || !subact->isEnabled() || subact->currentText().isEmpty())
        return;
    p.add("subact", korv::ispword(u"Subaction", korv::subactionvalue(subact->currentText())));
}

// The options and objects of a schedule or client action, trimmed; an empty one only when it is
// always sent (an update sends '' to clear it). A typed folder with a blank is one object, unless
// the action reads its objects as a command line (COMMAND) or as a source and a target (DEPLOY);
// objects read from the server and left as they were go back as the server holds them.
void addclientvalues(Params &p, const QString &action, const QString &options, const QString &objects,
                     bool always, const std::optional<QString> &objectsread = std::nullopt)
{
    // Trimmed first, so that a field holding only blanks counts as empty.
    const QString opt = options.trimmed(), obj = objects.trimmed();
    if (always || !opt.isEmpty())
        p.add("opt", korv::ispclientvalue(u"Options", opt));
    // Past this point an empty text is sent on purpose, to clear the objects on the server.
    if (!always && obj.isEmpty())
        return;
    const QString act = action.trimmed().toUpper();
    // A folder C:\My Data typed for SELECTIVE goes through ispobjects and stays one object, while
    // the same text for COMMAND goes as a plain client value. The comparison with the objects read
    // ignores blanks at both ends, since obj was trimmed; without objects read nothing counts as
    // unchanged.
    const bool filespecs = act != u"COMMAND" && act != u"DEPLOY";
    const bool unchanged = objectsread && obj == objectsread->trimmed();
    p.add("obj", filespecs && !unchanged ? korv::ispobjects(u"Objects", obj)
                                         : korv::ispclientvalue(u"Objects", obj));
}

// The match ignores case, so "hours " finds HOURS. A value that is not in the list gives index -1,
// which leaves the list without a choice and does not show a wrong one.
void setitem(QComboBox *combo, const QString &value)
{
    combo->setCurrentIndex(combo->findText(value.trimmed(), Qt::MatchFixedString));
}

// --- create and edit, from 5.3 ----------------------------------------------------------------

// clang-format off
const korv::DialogControl kGeneral53[] = {
    {.name = "domname", .label = "Domain :", .kind = List, .help = "#204015"},
    {.name = "schedname", .label = "Schedule name :", .maxlen = 30, .help = "#204014"},
    {.name = "desc", .label = "Description :", .maxlen = 255, .help = "#204001"},
    {.name = "act", .label = "Action :", .kind = List, .items = "INCREMENTAL|SELECTIVE|ARCHIVE|BACKUP|RESTORE|RETRIEVE|IMAGEBACKUP|IMAGERESTORE|COMMAND|MACRO|DEPLOY", .deflt = "INCREMENTAL", .help = "#204002"},
    {.name = "subact", .label = "Subaction :", .kind = List, .ctlno = 1, .vers = 620, .items = "|\"\"|FASTBACK|SYSTEMSTATE|VM|Vapp", .help = "#204020"},
    {.name = "opt", .label = "Options :", .maxlen = 255, .help = "#204003"},
    {.name = "obj", .label = "Objects :", .maxlen = 255, .help = "#204004"},
    {.name = "pri", .label = "Priority :", .kind = List, .items = "1|2|3|4|5|6|7|8|9|10", .deflt = "5", .help = "#204005"},
    {.name = "startd", .label = "Start date :", .maxlen = 10, .help = "#204006", .val = CalendarDate},
    {.name = "startt", .label = "Start time :", .maxlen = 8, .help = "#204007", .val = TimeOfDay},
    {.name = "dur", .label = "Duration :", .deflt = "1", .maxlen = 5, .help = "#204008", .val = Number, .lo = 1, .hi = 999},
    {.name = "duru", .label = "Duration units :", .kind = List, .items = "MINUTES|HOURS|DAYS|INDEFINITE", .deflt = "HOURS", .help = "#204009"},
    {.name = "exp", .label = "Expires (mm/dd/yyyy) :", .maxlen = 10, .help = "#204013", .val = CalendarDate},
};
// Domain and schedule name are no controls here, as an edit takes them from mydata2 and mydata. No
// control has a default either: a default would look like the value the server holds.
const korv::DialogControl kGeneral53Upd[] = {
    {.name = "desc", .label = "Description :", .maxlen = 255, .help = "#204001"},
    {.name = "act", .label = "Action :", .kind = List, .items = "INCREMENTAL|SELECTIVE|ARCHIVE|BACKUP|RESTORE|RETRIEVE|IMAGEBACKUP|IMAGERESTORE|COMMAND|MACRO|DEPLOY", .help = "#204002"},
    {.name = "subact", .label = "Subaction :", .kind = List, .ctlno = 1, .vers = 620, .items = "|\"\"|FASTBACK|SYSTEMSTATE|VM", .help = "#204020"},
    {.name = "opt", .label = "Options :", .ctlno = 2, .tag = 1, .maxlen = 255, .help = "#204003"},
    {.name = "obj", .label = "Objects :", .ctlno = 3, .tag = 1, .maxlen = 255, .help = "#204004"},
    {.name = "pri", .label = "Priority :", .kind = List, .items = "1|2|3|4|5|6|7|8|9|10", .help = "#204005"},
    {.name = "startd", .label = "Start date :", .maxlen = 10, .help = "#204006", .val = CalendarDate},
    {.name = "startt", .label = "Start time :", .maxlen = 8, .help = "#204007", .val = TimeOfDay},
    {.name = "dur", .label = "Duration :", .maxlen = 5, .help = "#204008", .val = Number, .lo = 1, .hi = 999},
    {.name = "duru", .label = "Duration units :", .kind = List, .items = "MINUTES|HOURS|DAYS|INDEFINITE", .help = "#204009"},
    {.name = "exp", .label = "Expires (mm/dd/yyyy) :", .maxlen = 10, .help = "#204013", .val = CalendarDate},
};
// clang-format on

constexpr int kClassicPage = 1;

// Both specs are built once, at the first call, and live until the program ends. The vectors are
// static and come first because the specs refer to them. Page 1 is "Classic style", counted from
// "General" as 0, and the style controls start there.
const korv::DialogSpec &spec53(bool update)
{
    static const std::vector<korv::DialogControl> def = korv::withstylepages(kGeneral53, kClassicPage);
    static const std::vector<korv::DialogControl> upd = korv::withstylepages(kGeneral53Upd, kClassicPage);
    static const korv::DialogSpec defspec{.caption = "Client schedule create",
                                          .controls = def,
                                          .pages = "General|Classic style|Enhanced style"};
    static const korv::DialogSpec updspec{
        .caption = "Client schedule edit", .controls = upd, .pages = "General|Classic style|Enhanced style"};
    return update ? updspec : defspec;
}

} // namespace

// One class serves create and edit. The base class is built before m_update is set, so the spec is
// chosen from the parameter and not from the member.
Tdefschedcli53_f::Tdefschedcli53_f(QWidget *owner, bool update)
    : Tblockform(owner, spec53(update))
    , m_update(update)
    , m_style(std::make_unique<korv::SchedStylePages>(this, kClassicPage, true))
{
    setObjectName(update ? QStringLiteral("updschedcli53_f") : QStringLiteral("defschedcli53_f"));
}

// The edit has no domname control, so there is no list to fill.
void Tdefschedcli53_f::picklists()
{
    if (!m_update)
        korv::fillcombo(combo("domname"),
                        [this](QStringList &l) { return listdomains(l, QString(), mytcol, mytserv); });
}

// Create only picks the first domain. Edit loads the schedule in steps: clear the lists, quote the
// names, show the detail text, select the current values and copy them into the controls by column
// number. Each early return leaves the remaining controls as they are.
void Tdefschedcli53_f::filled()
{
    if (!m_update) {
        if (combo("domname")->count() > 0)
            combo("domname")->setCurrentIndex(0);
        return;
    }
    setWindowTitle(windowTitle() + QStringLiteral(" : ") + mydata);
    // Done before anything is read: if the read fails, no list shows an entry that could be taken
    // for the value on the server.
    for (const char *name : {"act", "pri", "duru", "peru", "subact"})
        combo(name)->setCurrentIndex(-1);
    // The same two names are quoted twice, for the where clause of the select and for the "q sch"
    // command, as the two follow different rules. One refusal is enough to give up the load;
    // okbutClick asks currentread() before it builds an update.
    const korv::Quoted dom = korv::sqlstring(u"Domain", mydata2);
    const korv::Quoted sch = korv::sqlstring(u"Schedule name", mydata);
    const korv::Quoted domname = korv::ispname(u"Domain", mydata2);
    const korv::Quoted schname = korv::ispname(u"Schedule name", mydata);
    if (!dom || !sch || !domname || !schname) {
        plat::showMessage(QStringLiteral("Error"), !dom       ? dom.error
                                                   : !sch     ? sch.error
                                                   : !domname ? domname.error
                                                              : schname.error);
        currentunread();
        return;
    }
    const QString where = QStringLiteral(" from client_schedules where domain_name=") + dom.text +
                          QStringLiteral(" and schedule_name=") + sch.text;
    // initfill says in the detail panel when the detail text could not be read; the current
    // values read next tell their own failure.
    (void)initfill(QStringLiteral("-displ=list q sch ") + domname.text + u' ' + schname.text +
                   QStringLiteral(" f=d"));
    // The subaction is asked for last, so that columns 0 to 16 keep their numbers on servers that
    // do not get asked for it. The limit is the one its control has in the tables.
    const bool withsub = checkvers(620);
    if (!selectcurrent(
            QStringLiteral("select description,action,options,objects,priority,startdate,starttime,duration,"
                           "durunits,dayofweek,expiration,sched_style,perunits,period,dayofmonth,enh_month,"
                           "weekofmonth") +
                (withsub ? QStringLiteral(",subaction") : QString()) + where,
            NoRow::Empty))
        return;
    // A schedule not found fills every control empty from the empty row.
    auto cell = [this](int c) { return datagrid->cell(c, 0); };
    edit("desc")->setText(cell(0));
    setitem(combo("act"), cell(1).toUpper());
    edit("opt")->setText(cell(2));
    edit("obj")->setText(cell(3));
    // Kept exactly as read. buildcommand hands it to addclientvalues, which compares it with the
    // field to see whether the user changed the objects.
    m_objectsread = cell(3);
    setitem(combo("pri"), cell(4));
    edit("startd")->setText(korv::scheddate(cell(5)));
    edit("startt")->setText(cell(6));
    edit("dur")->setText(cell(7));
    setitem(combo("duru"), cell(8).toUpper());
    edit("exp")->setText(korv::scheddate(cell(10)));
    // The style pages take the values in their own order and not in that of the select: style, day
    // of week, period, period unit, day, month and week of month. So column 13 comes before column
    // 12. For a schedule not found they are cleared instead.
    if (currentnotfound())
        m_style->clear();
    else
        m_style->fill({cell(11), cell(9), cell(13), cell(12), cell(14), cell(15), cell(16)});
    if (withsub)
        setitem(combo("subact"), cell(17).toUpper());
}

// Returns the whole command, or an empty text when something was refused. An edit names the
// schedule from mydata2 and mydata, giving for example "upd sch STANDARD DAILY_INCR"; a create
// takes the names from its controls. The parameters follow, and refusals among them are looked at
// only at the end.
QString Tdefschedcli53_f::buildcommand()
{
    Params p;
    QString head;
    if (m_update) {
        const korv::Quoted dom = korv::ispname(u"Domain", mydata2),
                           sch = korv::ispname(u"Schedule name", mydata);
        if (!dom || !sch) {
            plat::showMessage(QStringLiteral("Error"), !dom ? dom.error : sch.error);
            return {};
        }
        head = QStringLiteral("upd sch ") + dom.text + u' ' + sch.text;
    } else {
        const korv::Quoted dom = korv::ispname(u"Domain", combo("domname")->currentText());
        const korv::Quoted sch = korv::ispname(u"Schedule name", edit("schedname")->text());
        if (!dom || !sch) {
            plat::showMessage(QStringLiteral("Error"), !dom ? dom.error : sch.error);
            return {};
        }
        head = QStringLiteral("def sch ") + dom.text + u' ' + sch.text;
    }
    p.add(addparm(control("desc"), true));
    p.add(addparm(control("act"), true));
    addsubaction(p, combo("subact"));
    // An update sends its options and objects always, to clear them, unless nothing was read.
    addclientvalues(p, combo("act")->currentText(), edit("opt")->text(), edit("obj")->text(),
                    m_update && !currentnotfound(),
                    m_update ? std::optional<QString>(m_objectsread) : std::nullopt);
    // The edit sends the duration units before the duration.
    static const char *const kDefRest[] = {"pri", "startd", "startt", "dur", "duru", "exp"};
    static const char *const kUpdRest[] = {"pri", "startd", "startt", "duru", "dur", "exp"};
    for (const char *ctl : m_update ? kUpdRest : kDefRest)
        p.add(addparm(control(ctl), true));
    // The style pages deliver their period and day parameters as one text, or nothing when they
    // refuse.
    p.add(m_style->parameters());
    return p.refused ? QString() : head + p.text;
}

// Sends nothing while a command is running, before the current values are read, or while a choice
// is missing. The dialog closes only after the command has succeeded, so that the entries remain
// for another try.
void Tdefschedcli53_f::okbutClick()
{
    if (running() || !currentread() || !choicesgiven())
        return;
    const QString cmd = buildcommand();
    if (cmd.isEmpty())
        return;
    // Logged before sending, so the trace holds a command that fails as well.
    tracelog((m_update ? QStringLiteral("updschedcli53 : ") : QStringLiteral("defschedcli53 : ")) + cmd);
    if (performfcmd(cmd, QString(), mytcol, mytserv))
        accept();
}

// --- create and edit, before 5.3 --------------------------------------------------------------

namespace {
// clang-format off
const korv::DialogControl kOldDef[] = {
    {.name = "sc0a", .label = "Domain :", .kind = List, .help = "#204015"},
    {.name = "sc0", .label = "Schedule name :", .maxlen = 30, .help = "#204014"},
    {.name = "sc1", .label = "Description :", .maxlen = 255, .help = "#204001"},
    {.name = "sc2", .label = "Action :", .kind = List, .items = "INCREMENTAL|SELECTIVE|ARCHIVE|RESTORE|RETRIEVE|IMAGEBACKUP|IMAGERESTORE|COMMAND|MACRO", .deflt = "INCREMENTAL", .help = "#204002"},
    {.name = "sc3", .label = "Options :", .maxlen = 255, .help = "#204003"},
    {.name = "sc4", .label = "Objects :", .maxlen = 255, .help = "#204004"},
    {.name = "sc5", .label = "Priority :", .kind = List, .items = "1|2|3|4|5|6|7|8|9|10", .deflt = "5", .help = "#204005"},
    {.name = "sc6", .label = "Start date :", .maxlen = 10, .help = "#204006", .val = CalendarDate},
    {.name = "sc7", .label = "Start time :", .maxlen = 8, .help = "#204007", .val = TimeOfDay},
    {.name = "sc8", .label = "Duration :", .deflt = "1", .maxlen = 5, .help = "#204008", .val = Number, .lo = 1, .hi = 999, .required = true},
    {.name = "sc9", .label = "Duration units :", .kind = List, .items = "MINUTES|HOURS|DAYS|INDEFINITE", .deflt = "HOURS", .help = "#204009"},
    {.name = "sc10", .label = "Period :", .deflt = "1", .maxlen = 5, .help = "#204010", .val = Number, .lo = 1, .hi = 999, .required = true},
    {.name = "sc11", .label = "Period units :", .kind = List, .items = "HOURS|DAYS|WEEKS|MONTHS|YEARS|ONETIME", .deflt = "DAYS", .help = "#204011"},
    {.name = "sc12", .label = "Day of week :", .kind = List, .items = "ANY|WEEKDAY|WEEKEND|SUNDAY|MONDAY|TUESDAY|WEDNESDAY|THURSDAY|FRIDAY|SATURDAY", .deflt = "ANY", .help = "#204012"},
    {.name = "sc13", .label = "Expires (mm/dd/yyyy) :", .maxlen = 10, .help = "#204013", .val = CalendarDate},
};
// The edit dialog's controls in the order of its parameters.
const korv::DialogControl kOldUpd[] = {
    {.name = "day", .label = "Day of week :", .kind = List, .ctlno = 12, .colname = "dayofweek", .items = "ANY|WEEKDAY|WEEKEND|SUNDAY|MONDAY|TUESDAY|WEDNESDAY|THURSDAY|FRIDAY|SATURDAY", .help = "#204012"},
    {.name = "desc", .label = "Description :", .ctlno = 1, .colname = "description", .maxlen = 255, .help = "#204001"},
    {.name = "act", .label = "Action :", .kind = List, .ctlno = 2, .colname = "action", .items = "INCREMENTAL|SELECTIVE|ARCHIVE|RESTORE|RETRIEVE|IMAGEBACKUP|IMAGERESTORE|COMMAND|MACRO", .help = "#204002"},
    {.name = "opt", .label = "Options :", .ctlno = 3, .colname = "options", .maxlen = 255, .help = "#204003"},
    {.name = "obj", .label = "Objects :", .ctlno = 4, .colname = "objects", .maxlen = 255, .help = "#204004"},
    {.name = "startd", .label = "Start date :", .ctlno = 6, .colname = "startdate", .maxlen = 10, .help = "#204006", .val = CalendarDate},
    {.name = "pri", .label = "Priority :", .kind = List, .ctlno = 5, .colname = "priority", .items = "1|2|3|4|5|6|7|8|9|10", .help = "#204005"},
    {.name = "startt", .label = "Start time :", .ctlno = 7, .colname = "starttime", .maxlen = 8, .help = "#204007", .val = TimeOfDay},
    {.name = "dur", .label = "Duration :", .ctlno = 8, .colname = "duration", .maxlen = 5, .help = "#204008", .val = Number, .lo = 1, .hi = 999},
    {.name = "duru", .label = "Duration units :", .kind = List, .ctlno = 9, .colname = "durunits", .items = "MINUTES|HOURS|DAYS|INDEFINITE", .help = "#204009"},
    {.name = "per", .label = "Period :", .ctlno = 10, .colname = "period", .maxlen = 5, .help = "#204010", .val = Number, .lo = 1, .hi = 999},
    {.name = "peru", .label = "Period units :", .kind = List, .ctlno = 11, .colname = "perunits", .items = "HOURS|DAYS|WEEKS|MONTHS|YEARS|ONETIME", .help = "#204011"},
    {.name = "exp", .label = "Expires (mm/dd/yyyy) :", .ctlno = 13, .colname = "expiration", .maxlen = 10, .help = "#204013", .val = CalendarDate},
};
// clang-format on

const korv::DialogSpec kOldDefSpec{.caption = "Client schedule create", .controls = kOldDef};
// Each control of this table names its database column, and currentselect builds its query from a
// column list. The newer edit writes its select out in filled and picks the cells by number.
const korv::DialogSpec kOldUpdSpec{
    .caption = "Client schedule edit", .controls = kOldUpd, .update = true, .from = "client_schedules"};

// Two named values of a command: ispname, or the first refusal shown.
bool names(const QString &domain, const QString &schedule, QString &out)
{
    // Takes the domain first, as commands do, although the dialogs hold the schedule in mydata and
    // the domain in mydata2. STANDARD and DAILY_INCR give "STANDARD DAILY_INCR" where no quoting
    // is needed. On a refusal out is left untouched and the caller must stop.
    const korv::Quoted dom = korv::ispname(u"Domain", domain),
                       sch = korv::ispname(u"Schedule name", schedule);
    if (!dom || !sch) {
        plat::showMessage(QStringLiteral("Error"), !dom ? dom.error : sch.error);
        return false;
    }
    out = dom.text + u' ' + sch.text;
    return true;
}
} // namespace

Tdefschedcli_f::Tdefschedcli_f(QWidget *owner)
    : Tblockform(owner, kOldDefSpec)
{
    setObjectName(QStringLiteral("defschedcli_f"));
}

void Tdefschedcli_f::picklists()
{
    korv::fillcombo(combo("sc0a"),
                    [this](QStringList &l) { return listdomains(l, QString(), mytcol, mytserv); });
    if (combo("sc0a")->count() > 0)
        combo("sc0a")->setCurrentIndex(0);
}

// With the defaults left alone and schedule SMOKE_OLD in domain STANDARD, this gives "def sch
// STANDARD SMOKE_OLD act=INCREMENTAL pri=5 dur=1 duru=HOURS per=1 peru=DAYS day=ANY" where no
// quoting is needed. Fields left blank among the others add nothing.
QString Tdefschedcli_f::buildcommand()
{
    QString target;
    if (!names(combo("sc0a")->currentText(), edit("sc0")->text(), target))
        return {};
    Params p;
    // Reads a list or a text field alike, and looks the control up in kOldDef so that a refusal
    // names the field. The lookup result is used without a test for "not found", so the name
    // passed must be one from that table.
    auto word = [this](const char *ctl) {
        QWidget *w = control(ctl);
        const QString text = qobject_cast<QComboBox *>(w) ? combo(ctl)->currentText() : edit(ctl)->text();
        return korv::ispword(
            korv::fieldname(*std::find_if(kOldDef, std::end(kOldDef),
                                          [ctl](const auto &c) { return qstrcmp(c.name, ctl) == 0; })),
            text.trimmed());
    };
    // These seven always, as the server's defaults would not match the dialog's.
    const std::pair<const char *, const char *> always[] = {
        {"act", "sc2"},  {"pri", "sc5"},   {"dur", "sc8"}, {"duru", "sc9"},
        {"per", "sc10"}, {"peru", "sc11"}, {"day", "sc12"}};
    for (const auto &[name, ctl] : always)
        p.add(name, word(ctl));
    // Reads text fields only; lists are not asked this way.
    auto filled = [this](const char *ctl) { return !edit(ctl)->text().trimmed().isEmpty(); };
    if (filled("sc6"))
        p.add("startd", word("sc6"));
    if (filled("sc7"))
        p.add("startt", word("sc7"));
    // A description is free text and goes through ispvalue, where the dates and times are single
    // words.
    if (filled("sc1"))
        p.add("desc", korv::ispvalue(u"Description", edit("sc1")->text().trimmed()));
    addclientvalues(p, combo("sc2")->currentText(), edit("sc3")->text(), edit("sc4")->text(), false);
    if (filled("sc13"))
        p.add("exp", word("sc13"));
    return p.refused ? QString() : QStringLiteral("def sch ") + target + p.text;
}

// There is no test of currentread() as in the edit dialogs, because a create loads no schedule.
void Tdefschedcli_f::okbutClick()
{
    if (running() || !choicesgiven())
        return;
    const QString cmd = buildcommand();
    if (!cmd.isEmpty())
        runcommand(cmd);
}

Tupdschedcli_f::Tupdschedcli_f(QWidget *owner)
    : Tblockform(owner, kOldUpdSpec)
{
    setObjectName(QStringLiteral("updschedcli_f"));
    // The schedule being edited, above the controls (filled once the dialog knows it).
    auto *title = new QLabel(this);
    // filled() finds the label by this name to put the schedule into it, so the two texts must
    // stay the same.
    title->setObjectName(QStringLiteral("name"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    addabove(title);
}

// The rows are built once and kept, because the returned span only points at them.
// registerclischedules passes them on when it registers the dialog.
std::span<const Teditformrec> Tupdschedcli_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kOldUpd);
    return rows;
}

// An empty query means that a name was refused, which names() has already shown.
QString Tupdschedcli_f::detailquery() const
{
    QString target;
    if (!names(mydata2, mydata, target))
        return {};
    return QStringLiteral("-displ=list q sch ") + target + QStringLiteral(" f=d");
}

// Quotes the names itself and does not call names(), whose result suits commands and not a where
// clause.
QString Tupdschedcli_f::currentselect() const
{
    const korv::Quoted dom = korv::sqlstring(u"Domain", mydata2),
                       sch = korv::sqlstring(u"Schedule name", mydata);
    if (!dom || !sch) {
        plat::showMessage(QStringLiteral("Error"), !dom ? dom.error : sch.error);
        return {};
    }
    return QStringLiteral("select ") + dbcols + QStringLiteral(" from client_schedules where domain_name=") +
           dom.text + QStringLiteral(" and schedule_name=") + sch.text;
}

// The parameters go out in the order of kOldUpd, the day of week first, with options and objects
// as a separate step in the middle. Unlike the newer edit it passes false for always, so options
// or objects left empty are not part of the command.
QString Tupdschedcli_f::buildcommand()
{
    QString target;
    if (!names(mydata2, mydata, target))
        return {};
    // Every filled control in the dialog's order; the options and objects as the newer edit
    // sends them, so that objects the server holds ("C:\My Data\" as Run now stores it) go
    // back as they are and a typed folder with a blank stays one object.
    Params p;
    for (const char *ctl : {"day", "desc", "act"})
        p.add(addparm(control(ctl), true));
    addclientvalues(p, combo("act")->currentText(), edit("opt")->text(), edit("obj")->text(), false,
                    m_objectsread);
    for (const char *ctl : {"startd", "pri", "startt", "dur", "duru", "per", "peru", "exp"})
        p.add(addparm(control(ctl), true));
    return p.refused ? QString() : QStringLiteral("upd sch ") + target + p.text;
}

void Tupdschedcli_f::okbutClick()
{
    if (running() || !currentread())
        return;
    const QString cmd = buildcommand();
    if (!cmd.isEmpty())
        runcommand(cmd);
}

// Relies on the controls already holding the stored values: it reads both dates back from their
// fields and rewrites them in command form, or blanks them. The objects are remembered here,
// before the user can change them.
void Tupdschedcli_f::filled()
{
    if (auto *title = findChild<QLabel *>(QStringLiteral("name")))
        title->setText(mydata);
    setWindowTitle(windowTitle() + QStringLiteral(" : ") + mydata);
    edit("startd")->setText(korv::scheddate(edit("startd")->text()));
    edit("exp")->setText(korv::scheddate(edit("exp")->text()));
    m_objectsread = edit("obj")->text();
}

// --- copy -------------------------------------------------------------------------------------

namespace {
// clang-format off
const korv::DialogControl kCopyControls[] = {
    {.name = "cursched", .label = "Current schedule name :", .help = "#214001"},
    {.name = "curdom", .label = "Current domain :", .help = "#214002"},
    {.name = "newdom", .label = "New domain :", .kind = List, .help = "#214003"},
    {.name = "newsched", .label = "New schedule name :", .maxlen = 30, .help = "#214004"},
    {.name = "rep", .label = "Replace :", .kind = List, .items = "No|Yes", .deflt = "No", .help = "#214005"},
};
// clang-format on
const korv::DialogSpec kCopySpec{.caption = "Copy a client schedule", .controls = kCopyControls};
} // namespace

Tclisched_cop_f::Tclisched_cop_f(QWidget *owner)
    : Tblockform(owner, kCopySpec)
{
    setObjectName(QStringLiteral("clisched_cop_f"));
}

void Tclisched_cop_f::picklists()
{
    korv::fillcombo(combo("newdom"),
                    [this](QStringList &l) { return listdomains(l, QString(), mytcol, mytserv); });
}

// The current names are shown for information and locked; okbutClick takes them from mydata2 and
// mydata. The new domain starts as the current one, or without a choice if it is not in the list.
void Tclisched_cop_f::filled()
{
    edit("cursched")->setText(mydata);
    edit("curdom")->setText(mydata2);
    edit("cursched")->setEnabled(false);
    edit("curdom")->setEnabled(false);
    setitem(combo("newdom"), mydata2.toUpper());
    // A copy within the same domain needs a name of its own, so DAILY_INCR is proposed as
    // DAILY_INCR_new.
    edit("newsched")->setText(mydata + QStringLiteral("_new"));
}

// The tests run from left to right and stop at the first that fails, so a refused source name is
// shown alone and the target is not looked at. The result reads like "copy sch STANDARD DAILY_INCR
// STANDARD DAILY_INCR_new", followed by the replace parameter.
void Tclisched_cop_f::okbutClick()
{
    QString from, to;
    if (running() || !choicesgiven() || !names(mydata2, mydata, from) ||
        !names(combo("newdom")->currentText(), edit("newsched")->text(), to))
        return;
    if (const std::optional<QString> rep = addparm(control("rep"), true))
        runcommand(QStringLiteral("copy sch ") + from + u' ' + to + *rep);
}

// --- one-time client action -----------------------------------------------------------------

namespace {
// clang-format off
const korv::DialogControl kActionControls[] = {
    {.name = "node", .label = "Node :", .maxlen = 64, .help = "#228001", .required = true},
    {.name = "domain", .label = "Domain :", .kind = List, .help = "#228002"},
    {.name = "act", .label = "Action :", .kind = List, .items = "INCREMENTAL|SELECTIVE|ARCHIVE|BACKUP|RESTORE|RETRIEVE|IMAGEBACKUP|IMAGERESTORE|COMMAND|MACRO", .deflt = "INCREMENTAL", .help = "#228003"},
    {.name = "opt", .label = "Options :", .maxlen = 255, .help = "#228004"},
    {.name = "obj", .label = "Objects :", .maxlen = 255, .help = "#228005"},
    {.name = "subact", .label = "Subaction (Only archive and backup):", .kind = List, .items = "|\"\"|Fastback|Systemstate|VM|Vapp", .help = "#228006"},
};
// clang-format on
const korv::DialogSpec kActionSpec{.caption = "Define a onetime client action", .controls = kActionControls};
} // namespace

Tdefcliaction_f::Tdefcliaction_f(QWidget *owner)
    : Tblockform(owner, kActionSpec)
{
    setObjectName(QStringLiteral("defcliaction_f"));
}

// The other dialogs pass an empty text here. This one passes "*", the entry that filled() then
// looks for and selects.
void Tdefcliaction_f::picklists()
{
    korv::fillcombo(combo("domain"),
                    [this](QStringList &l) { return listdomains(l, QStringLiteral("*"), mytcol, mytserv); });
}

void Tdefcliaction_f::filled()
{
    combo("domain")->setCurrentIndex(combo("domain")->findText(QStringLiteral("*")));
    // A node is filled in only when the caller passes one. The schedule windows pass none and
    // leave the field empty.
    if (!mydata.isEmpty())
        edit("node")->setText(mydata);
}

// Takes several nodes separated by commas and quotes each by itself, so that the commas stay
// separators. "N1,,N2" gives the two nodes N1 and N2, as empty parts are skipped. One refused node
// gives up the whole command.
QString Tdefcliaction_f::buildcommand()
{
    QStringList nodes;
    for (const QString &n : edit("node")->text().split(u',', Qt::SkipEmptyParts)) {
        const korv::Quoted q = korv::ispname(u"Node", n);
        if (!q) {
            plat::showMessage(QStringLiteral("Error"), q.error);
            return {};
        }
        nodes << q.text;
    }
    // The list is tested and not the field: a field holding just a comma is not blank, yet it
    // names no node.
    if (nodes.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("Node : a node name is needed"));
        return {};
    }
    Params p;
    const QString domain = combo("domain")->currentText();
    // The "*" is put into the command as it is, as a value without an error. Only real domain
    // names go through the name rule.
    p.add("domain", domain == u"*" ? korv::Quoted{domain, {}} : korv::ispname(u"Domain", domain));
    p.add(addparm(control("act"), true));
    addsubaction(p, combo("subact"));
    addclientvalues(p, combo("act")->currentText(), edit("opt")->text(), edit("obj")->text(), false);
    return p.refused ? QString() : QStringLiteral("def clienta ") + nodes.join(u',') + p.text;
}

// An empty command means that the reason was already dealt with while it was built. The dialog
// stays open then, and also when the server command fails.
void Tdefcliaction_f::okbutClick()
{
    if (running())
        return;
    const QString cmd = buildcommand();
    if (!cmd.isEmpty() && performfcmd(cmd, QString(), mytcol, mytserv))
        accept();
}
