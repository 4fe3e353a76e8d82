/*
 * Lists client schedules with the number of nodes associated with each, and turns clicks into
 * dialogs or server commands. Both windows build alike: the schedules are selected, the
 * association counts are read into localgrid1, matchassoccounts joins the two by name, and only
 * then is the list shown. The alternateshow of each window names the other one by server version.
 * Run now reads the chosen schedule afresh and passes it to runnowcommand, which builds the
 * command or says why it cannot. registerclischedules makes the windows and their dialogs known
 * together with sample values.
 */
#include "clients/clisched.h"

#include "clients/association.h"
#include "clients/clischeddlg.h"
#include "clients/nodeselector.h"
#include "core/cmdrun.h"
#include "core/editform.h"
#include "core/registry.h"
#include "display/headgrid.h"
#include "display/headgrid2.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QHash>

#include <algorithm>

namespace korv {

// Joins the two grids through a hash: the association rows go in first, then each schedule row is
// looked up once. With keys 3, a schedule row PROD01, STANDARD, DAILY_INCR takes column 3 of the
// association row with the same three cells; with keys 2 there is no server cell and the count
// comes from column 2.
void matchassoccounts(plat::StringGrid &schedules, const plat::StringGrid &assoc, int keys, int countcol,
                      const RequestResult &read)
{
    // Rows of several servers are told apart by the collector too: two collectors may watch
    // servers of one name.
    auto key = [keys](const plat::StringGrid &g, int r) {
        // The cells stay separate parts of the key. Joined into one text, the names AB, C and A,
        // BC would look the same.
        QStringList parts{QString::number(g.object(0, r))};
        for (int c = 0; c < keys; ++c)
            parts << g.cell(c, r);
        return parts;
    };
    // A server whose counts were not read has none shown: no read is no association. Without a
    // server column (or after a stopped wait) every row is that server's.
    auto unread = [&](int r) {
        if (read.cancelled || (keys < 3 && !read.complete()))
            return true;
        // A failure has to match in collector and in server name, so that a failed server blanks
        // its own rows but not those of a namesake under another collector.
        return std::any_of(read.failed.begin(), read.failed.end(), [&](const ServerFailure &f) {
            return f.col == schedules.object(0, r) && f.serv == schedules.cell(0, r);
        });
    };
    // The grid may end before the count column. For countcol 7 it needs eight columns, as they
    // count from 0.
    if (schedules.colCount() <= countcol)
        schedules.setColCount(countcol + 1);
    // Rows with an empty last key cell, the schedule name, are passed over. Should a key occur
    // twice, insert replaces the earlier count with the later one.
    QHash<QStringList, QString> counts;
    for (int r = 0; r < assoc.rowCount(); ++r)
        if (!assoc.cell(keys - 1, r).isEmpty())
            counts.insert(key(assoc, r), assoc.cell(keys, r));
    // A row without a schedule name is left as it is. In the others an empty text means the count
    // is not known, while 0 means that the read worked and found nothing: the select groups
    // existing associations, so a schedule without one returns no row.
    for (int r = 0; r < schedules.rowCount(); ++r)
        if (!schedules.cell(keys - 1, r).isEmpty())
            schedules.setCell(countcol, r,
                              unread(r) ? QString() : counts.value(key(schedules, r), QStringLiteral("0")));
}

// Puts the command together from left to right and stops at the first value that the quoting rules
// refuse. Nodes N1,N2 with domain STANDARD and action INCREMENTAL give "def clienta N1,N2
// do=STANDARD act=INCREMENTAL" where quoting leaves the names as they are; subaction, options and
// objects follow only when they hold something.
std::optional<QString> runnowcommand(const RunNow &r, QString *error)
{
    QString out = QStringLiteral("def clienta ");
    for (const QString &n : r.nodes.split(u',', Qt::SkipEmptyParts)) {
        const Quoted q = ispname(u"Node", n);
        if (!q) {
            *error = q.error;
            return std::nullopt;
        }
        out += q.text + u',';
    }
    // Each node was followed by a comma, and the last one goes here. The nodes must name at least
    // one node, or this would cut the blank after "clienta"; runnowClick returns early when none
    // is chosen.
    out.chop(1);
    const Quoted dom = ispname(u"Domain", r.domain), act = ispword(u"Action", r.action);
    if (!dom || !act) {
        *error = !dom ? dom.error : act.error;
        return std::nullopt;
    }
    out += QStringLiteral(" do=") + dom.text + QStringLiteral(" act=") + act.text;
    // Pointers and not copies, because the loop tells the values apart by address: two values with
    // equal text must still get their own quoting. A null pointer stands for the subaction on a
    // server before 6.0 and is skipped like an empty value.
    const std::pair<const char16_t *, const QString *> values[] = {
        {u"subact", r.from600 ? &r.subaction : nullptr}, {u"opt", &r.options}, {u"obj", &r.objects}};
    for (const auto &[name, value] : values) {
        if (!value || value->isEmpty())
            continue;
        // The stored value reaches the client as it is, one value whatever it holds; a single
        // object in double quotes, so that the client takes it as one file specification.
        const bool single = value == &r.objects && !value->contains(u' ') && !value->contains(u'"');
        const Quoted q = value == &r.subaction ? ispword(QStringView(name), *value)
                         : single              ? ispfilespec(QStringView(name), *value, r.from600)
                                               : ispstored(QStringView(name), *value);
        if (!q) {
            *error = q.error;
            return std::nullopt;
        }
        out += u' ' + QString::fromUtf16(name) + u'=' + q.text;
    }
    return out;
}

} // namespace korv

namespace {

// The order here fixes the column numbers used elsewhere: domain() reads column 1, schedule()
// column 2, the delete command both, and kCount53 points at the count. A column put in or taken
// out in front of these means changing those numbers as well.
std::vector<korv::ListColumn> columns53()
{
    using C = korv::ListColumn;
    const auto c = [](const char *caption, int width, int code, const char *select, bool astext, int place) {
        return C(QLatin1String(caption), width, code, QLatin1String(select), 0, astext, false, place);
    };
    return {C(QStringLiteral("Server"), 80), c("Domain", 80, -1001, "domain_name", true, 0),
            c("Name", 100, -1001, "schedule_name", true, 0), c("Action", 120, -1, "action", true, 0),
            c("Style", 50, -101, "sched_style", true, 1), c("Start time", 80, -201, "starttime", true, 1),
            c("Period", 50, -201, "period", false, 1), c("Period unit", 70, -101, "perunits", true, 1),
            c("Duration", 60, -201, "duration", false, 1), c("Dur. unit", 60, -101, "durunits", true, 1),
            c("Day of week", 80, -101, "dayofweek", true, 1), c("Month", 50, -101, "enh_month", true, 1),
            c("Day of month", 50, -101, "dayofmonth", true, 1),
            c("Week of month", 50, -101, "weekofmonth", true, 1),
            c("Expiration", 60, -21, "expiration", false, 1),
            // The second expiration only reserves the column of the association count.
            c("# of clients", 65, -1001, "expiration", false, 1), c("Objects", 150, -1, "objects", true, 2),
            c("Options", 150, -1, "options", true, 2)};
}

// The index of "# of clients" in columns53, counted from 0 at "Server".
constexpr int kCount53 = 15;
// Both windows use this select. Window 76 gets domain, schedule and count in columns 0 to 2; in
// window 110 the server comes first and the count is column 3. That is why they call
// matchassoccounts with keys 2 and 3.
const QString kAssocSelect = QStringLiteral(
    "select domain_name,schedule_name,count(*) from associations group by domain_name,schedule_name");

} // namespace

Tclisched53_f::Tclisched53_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("clisched53_f"));
    setWindowTitle(QStringLiteral("Client schedules"));
    capsave = windowTitle();
    using korv::ListAction;
    const QString n;
    korv::TabbedFrame tabs({QStringLiteral("Data 1"), QStringLiteral("Data 2")},
                           {{QStringLiteral("ev_"), QStringLiteral("Percentage OK events"), false}});
    // The detail and cell-edit rules name the frame of this window 0.
    tabs.frametag = 0;
    // clang-format off
    list = new korv::ListBlock(this, columns53(), tabs,
        {ListAction(QStringLiteral("Copy schedule"), QStringLiteral("copysched"), 0, 0, n, [this] { copyClick(); }),
         ListAction(QStringLiteral("Define new schedule"), QStringLiteral("defsched"), 0, -1, n, [this] { defineClick(); }),
         ListAction(QStringLiteral("Define onetime client action"), QStringLiteral("defclientaction"), 0, -1, n, [this] { actionClick(); }),
         ListAction(QStringLiteral("Delete schedule(s)"), QStringLiteral("delsched"), 0, 1, n, [this] { deleteClick(); }),
         ListAction(QStringLiteral("Run now for node(s)..."), QStringLiteral("runnow"), 0, 0, n, [this] { runnowClick(); }),
         ListAction(QStringLiteral("Update schedule"), QStringLiteral("updsched"), 0, 0, n, [this] { updateClick(); })});
    // clang-format on
    list->hg->setrangeselect(true);
    // The grid has no Qt parent, so the destroyed signal of the window frees it. The lambda holds
    // its own copy of the pointer, as the members of this class are already gone when QObject
    // sends that signal.
    localgrid1 = new plat::StringGrid;
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    Loaded();
}

// The counts are merged before show(), so the rows appear with them. localgrid1 outlives a build
// and is emptied before each read, or counts of an earlier build could be matched again. The
// result of the second read is used twice: report tells its failures and matchassoccounts leaves
// the rows of those servers without a count.
void Tclisched53_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from client_schedules"));
    cleargrid(*localgrid1);
    const korv::RequestResult counts = mydomulticmd(u'S', kAssocSelect, {}, {}, {}, *localgrid1, 0);
    list->report(scope, counts);
    korv::matchassoccounts(list->hg->buildgrid(), *localgrid1, 3, kCount53, counts);
    list->show();
}

// The division drops the last digit: 530 gives 53 and stays here with -1, while 520 gives 52 and
// goes to window 76. Tclisched_f tests the exact opposite, so for a given version just one of the
// two windows hands over; change both limits together.
int Tclisched53_f::alternateshow(bool, int pvers)
{
    return pvers / 10 > 52 ? -1 : Tclisched_f::kWinnum;
}

void Tclisched53_f::hgclick2(QWidget *)
{
    // Also while a build shows the rows: a window opened or updated on History charts its row.
    if (gettingdata() || list->hg->rowcount() == 0)
        return;
    // The chart is filled by a key of domain and schedule, such as STANDARD#DAILY_INCR.
    if (auto *tabbed = list->tabbed())
        tabbed->fillchart(domain() + u'#' + schedule());
}

// Gives an empty text for a list without rows, as does schedule(). The click methods rely on this:
// they test schedule() for an empty text and not the row count.
QString Tclisched53_f::domain() const
{
    return list->hg->rowcount() > 0 ? list->hg->cell(1) : QString();
}

QString Tclisched53_f::schedule() const
{
    return list->hg->rowcount() > 0 ? list->hg->cell(2) : QString();
}

// The dialog gets the schedule as its first text and the domain as its second, which it reads as
// mydata and mydata2. The list is rebuilt however the dialog ends.
void Tclisched53_f::updateClick()
{
    if (schedule().isEmpty())
        return;
    rundialog(new Tupdschedcli53_f(this), schedule(), domain());
    updatecontent();
}

void Tclisched53_f::defineClick()
{
    rundialog(new Tdefschedcli53_f(this));
    updatecontent();
}

void Tclisched53_f::copyClick()
{
    if (schedule().isEmpty())
        return;
    rundialog(new Tclisched_cop_f(this), schedule(), domain());
    updatecontent();
}

// No text is passed, so the dialog opens with an empty node field.
void Tclisched53_f::actionClick()
{
    rundialog(new Tdefcliaction_f(this));
    updatecontent();
}

// The numbers 1 and 2 are the columns that fill the two places of the command, giving "del sch
// STANDARD DAILY_INCR" for such a row. The message speaks of a deletion in progress because the
// outcome is known only when the callback runs.
void Tclisched53_f::deleteClick()
{
    if (!askyesno(QStringLiteral("Are you sure you want to delete ?")))
        return;
    // Rebuilt when the last command has ended, so that the list shows their outcome.
    if (list->hg->docommand(QStringLiteral("del sch %s %s"), 1, 2, [this] { updatecontent(); }))
        list->message(QStringLiteral("Schedule(s) is being deleted"));
}

// Asks for the nodes, reads the definition of the schedule from the server and sends it as a
// one-time action. The row in the list is not used for this: it may be older than the definition,
// and it has no subaction.
void Tclisched53_f::runnowClick()
{
    // Taken once, before the node selection opens, so that the steps below all speak of the same
    // row.
    const QString dom = domain(), sch = schedule();
    if (sch.isEmpty())
        return;
    QString nodes;
    if (!korv::selectnodes(this, mytserv(), mytcol(), dom, nodes) || nodes.isEmpty())
        return;
    // These two are quoted for the where clause of a select. The command itself quotes the domain
    // by another rule, in runnowcommand.
    const korv::Quoted d = korv::sqlstring(u"Domain", dom), s = korv::sqlstring(u"Schedule name", sch);
    if (!d || !s) {
        plat::showMessage(QStringLiteral("Error"), !d ? d.error : s.error);
        return;
    }
    // One answer serves three places: whether the select asks for the subaction, whether column 3
    // of its result may be read, and from600 of the command. They have to agree.
    const bool sub = checkvers(600);
    plat::StringGrid g;
    const korv::RequestResult res = mydocmd(u'S',
                                            QStringLiteral("select action,options,objects") +
                                                (sub ? QStringLiteral(",subaction") : QString()) +
                                                QStringLiteral(" from client_schedules where domain_name=") +
                                                d.text + QStringLiteral(" and schedule_name=") + s.text,
                                            {}, {}, {}, korv::Receiver::of(g));
    // Nothing runs that was built from a schedule that could not be read.
    if (!res.complete()) {
        tellreadfailure(res);
        return;
    }
    // A schedule gone meanwhile is answered with the server's "no match" message: nothing runs.
    if (res.rc != 0 || res.count <= 0 || res.nomatch || g.rowCount() == 0 || g.cell(0, 0).isEmpty())
        return;
    // The members are filled by position, so the order must follow RunNow: the select gives
    // action, options and objects in columns 0 to 2.
    korv::RunNow r{nodes, dom, g.cell(0, 0), g.cell(1, 0), g.cell(2, 0), sub ? g.cell(3, 0) : QString(), sub};
    QString error;
    const std::optional<QString> cmd = korv::runnowcommand(r, &error);
    if (!cmd) {
        plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    if (myperformcmd(*cmd, QString()))
        list->message(QStringLiteral("Schedule created"));
}

// --- window 76 --------------------------------------------------------------------------------

Tclisched_f::Tclisched_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("clisched_f"));
    setWindowTitle(QStringLiteral("Client schedules"));
    capsave = windowTitle();
    using korv::ListAction;
    using C = korv::ListColumn;
    const QString n;
    // Makes the click handler for a dialog. With withrow it does nothing on an empty list and
    // passes schedule and domain; without it the dialog starts with empty texts. The returned
    // handler copies make and withrow, since it runs long after this constructor has returned.
    auto dialog = [this](auto make, bool withrow) {
        return [this, make, withrow] {
            if (withrow && schedule().isEmpty())
                return;
            rundialog(make(this), withrow ? schedule() : QString(), withrow ? domain() : QString());
            updatecontent();
        };
    };
    // clang-format off
    list = new korv::ListBlock(this,
        {C(QStringLiteral("Domain"), 80, -1001, QStringLiteral("domain_name")),
         C(QStringLiteral("Name"), 100, -1001, QStringLiteral("schedule_name")),
         C(QStringLiteral("Action"), 120, -1, QStringLiteral("action")),
         C(QStringLiteral("Start time"), 80, -201, QStringLiteral("starttime")),
         C(QStringLiteral("Period"), 50, -201, QStringLiteral("period")),
         C(QStringLiteral("Period unit"), 70, -101, QStringLiteral("perunits")),
         C(QStringLiteral("Day of week"), 80, -101, QStringLiteral("dayofweek")),
         C(QStringLiteral("# of clients"), 65, -1001, QString(), 0, false)},
        {ListAction(QStringLiteral("Copy schedule"), QStringLiteral("copysched"), 0, 0, n,
                    dialog([](QWidget *o) { return new Tclisched_cop_f(o); }, true)),
         ListAction(QStringLiteral("Define new schedule"), QStringLiteral("defsched"), 0, -1, n,
                    dialog([](QWidget *o) { return new Tdefschedcli_f(o); }, false)),
         ListAction(QStringLiteral("Define onetime client action"), QStringLiteral("defclientaction"), 0, -1, n,
                    dialog([](QWidget *o) { return new Tdefcliaction_f(o); }, false)),
         ListAction(QStringLiteral("Delete schedule"), QStringLiteral("delsched"), 0, 0, n, [this] { deleteClick(); }),
         ListAction(QStringLiteral("Update schedule"), QStringLiteral("updsched"), 0, 0, n,
                    dialog([](QWidget *o) { return new Tupdschedcli_f(o); }, true))});
    // clang-format on
    localgrid1 = new plat::StringGrid;
    connect(this, &QObject::destroyed, [g = localgrid1] { delete g; });
    Loaded();
}

// Works as in window 110 but for one server. Without a server column the keys are columns 0 and 1
// and the count goes into column 7, and an incomplete read of the counts blanks them in all rows.
void Tclisched_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from client_schedules"));
    cleargrid(*localgrid1);
    const korv::RequestResult counts =
        mydocmd(u'S', kAssocSelect, {}, {}, {}, korv::Receiver::of(*localgrid1));
    list->report(scope, counts);
    korv::matchassoccounts(list->hg->buildgrid(), *localgrid1, 2, 7, counts);
    list->show();
}

int Tclisched_f::alternateshow(bool, int pvers)
{
    return pvers / 10 < 53 ? -1 : Tclisched53_f::kWinnum;
}

// Without a server column, domain and schedule are one column further left than in window 110.
QString Tclisched_f::domain() const
{
    return list->hg->rowcount() > 0 ? list->hg->cell(0) : QString();
}

QString Tclisched_f::schedule() const
{
    return list->hg->rowcount() > 0 ? list->hg->cell(1) : QString();
}

void Tclisched_f::deleteClick()
{
    // Copied before the question and the rebuild, as the message at the end names a schedule that
    // is then no longer in the list.
    const QString dom = domain(), sch = schedule();
    if (sch.isEmpty())
        return;
    if (!askyesno(QStringLiteral("Are you sure you want to delete ") + sch + QStringLiteral(" ?"))) {
        updatecontent();
        return;
    }
    // When a name is refused, ok stays false: the reason is shown, no command goes out and the
    // closing message is left out.
    const korv::Quoted d = korv::ispname(u"Domain", dom), s = korv::ispname(u"Schedule name", sch);
    bool ok = false;
    if (d && s)
        ok = myperformcmd(QStringLiteral("del sch ") + d.text + u' ' + s.text, QString());
    else
        plat::showMessage(QStringLiteral("Error"), !d ? d.error : s.error);
    updatecontent();
    if (ok)
        list->message(sch + QStringLiteral(" has been deleted"));
}

namespace korv {

namespace {
// A dialog of the client schedule windows, run from window 110 with its texts and values.
SmokeRecipe forschedules(QString t1, QString t2, QList<std::pair<QString, QString>> values)
{
    // The texts come in the order in which the windows pass them to rundialog, schedule first and
    // domain second.
    SmokeRecipe r;
    r.ownerwin = Tclisched53_f::kWinnum;
    r.t1 = std::move(t1);
    r.t2 = std::move(t2);
    r.values = std::move(values);
    return r;
}

// Registers dialog class D with a function that creates it for an owner. Rows are given only where
// the class offers an edit table, as Tupdschedcli_f does.
template <class D> void dialog(const char *name, SmokeRecipe recipe, std::span<const Teditformrec> rows = {})
{
    registerdialog(
        {QLatin1String(name), [](QWidget *owner) { return new D(owner); }, rows, std::move(recipe)});
}
} // namespace

void registerclischedules()
{
    SmokeRecipe win110;
    win110.win = Tclisched53_f::kWinnum;
    registerwindow(
        {QStringLiteral("Tclisched53_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tclisched53_f(owner, crosscap, num); }, true,
         win110});
    // Every demo server runs 7.1.2 or later, where the navigator opens window 110: the older
    // window is opened for a server the console takes to be at 5.2.0.
    SmokeRecipe win76;
    win76.win = Tclisched_f::kWinnum;
    win76.server = QStringLiteral("PROD01");
    win76.level = 520;
    registerwindow(
        {QStringLiteral("Tclisched_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tclisched_f(owner, crosscap, num); }, true,
         win76});

    SmokeRecipe win78;
    win78.win = Tassociation_f::kWinnum;
    registerwindow(
        {QStringLiteral("Tassociation_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Tassociation_f(owner, crosscap, num); },
         true, win78});

    // Edit and copy dialogs need an existing schedule and get these two names. The create dialogs
    // get empty texts and values instead, each under the name of its control: sc0 is the schedule
    // name in the older create dialog, schedname in the newer.
    const QString daily = QStringLiteral("DAILY_INCR"), standard = QStringLiteral("STANDARD");
    dialog<Tdefschedcli53_f>("Tdefschedcli53_f",
                             forschedules({}, {},
                                          {{QStringLiteral("schedname"), QStringLiteral("SMOKE_CLI")},
                                           {QStringLiteral("desc"), QStringLiteral("Smoke schedule")},
                                           {QStringLiteral("startt"), QStringLiteral("05:00")},
                                           {QStringLiteral("dowmo"), QStringLiteral("1")}}));
    dialog<Tupdschedcli53_f>(
        "Tupdschedcli53_f",
        forschedules(daily, standard, {{QStringLiteral("desc"), QStringLiteral("Smoke edit")}}));
    dialog<Tdefschedcli_f>("Tdefschedcli_f",
                           forschedules({}, {},
                                        {{QStringLiteral("sc0"), QStringLiteral("SMOKE_OLD")},
                                         {QStringLiteral("sc1"), QStringLiteral("Smoke schedule")}}));
    dialog<Tupdschedcli_f>(
        "Tupdschedcli_f",
        forschedules(daily, standard, {{QStringLiteral("desc"), QStringLiteral("Smoke edit")}}),
        Tupdschedcli_f::table());
    dialog<Tclisched_cop_f>("Tclisched_cop_f", forschedules(daily, standard, {}));
    dialog<Tdefcliaction_f>("Tdefcliaction_f",
                            forschedules({}, {}, {{QStringLiteral("node"), QStringLiteral("NAS0009")}}));
}

} // namespace korv
