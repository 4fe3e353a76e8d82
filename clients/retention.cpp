/*
 * Manages retention rules, retention sets, the contents of a set and jobs through four list
 * windows and three dialogs. The windows read their rows with a select or a server command; their
 * actions open a dialog, run a command on the chosen rows or open the contents window for a set. A
 * dialog takes its fields from a static control table, and its buildcommand turns them into one
 * command text, which is empty when a value was refused, so OK then sends nothing. Rule names and
 * set IDs reach the commands from grid column 1, so that column must keep its place.
 */
#include "clients/retention.h"

#include "core/cmdrun.h"
#include "core/editform.h"
#include "core/gettext.h"
#include "core/picklists.h"
#include "core/registry.h"
#include "core/topbar.h"
#include "core/winservices.h"
#include "display/cmdrules.h"
#include "display/listwin.h"
#include "platform/uiport.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "wire/quoting.h"
#include "wire/trace.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace korv {

// Builds the contents query from the texts of the four boxes and returns either a command or an
// error, never both. "Any" and "All nodes" must stay the same words that localformshow puts at the
// head of the boxes. Any ID, node NODE1, any rule and 25 files ask for the set "*" with no= for
// the node and count=25.
RetsetContentQuery retsetcontentcommand(const QString &id, const QString &node, const QString &rule,
                                        const QString &count)
{
    const bool anyid = id == u"Any";
    const bool allnodes = node == u"All nodes";
    const bool anyrule = rule == u"Any";
    // ID 12 together with a node or a rule is refused here; ID 12 with "All nodes" and "Any"
    // passes.
    if (!anyid && (!allnodes || !anyrule))
        return {{},
                QStringLiteral("If you select a specific ID, then you cannot use node or rule selection")};
    QString cmd = QStringLiteral("q retsetcont ");
    // The server wants a set: "*" names every one.
    if (anyid) {
        cmd += u'*';
    } else {
        const Quoted q = ispnumber(u"ID", id, 0, 2147483647);
        if (!q)
            return {{}, q.error};
        cmd += q.text;
    }
    if (!allnodes) {
        const Quoted q = ispname(u"Node name", node);
        if (!q)
            return {{}, q.error};
        cmd += QStringLiteral(" no=") + q.text;
    }
    if (!anyrule) {
        const Quoted q = ispname(u"Rule name", rule);
        if (!q)
            return {{}, q.error};
        cmd += QStringLiteral(" retrule=") + q.text;
    }
    // Only these texts become a count. "All (caution !)" matches none of them, so the command goes
    // out without a limit. The numbers must agree with the entries of countcombo.
    static const char *const kCounts[] = {"5", "25", "100", "250", "500", "1000"};
    for (const char *c : kCounts)
        if (count == QLatin1String(c))
            cmd += QStringLiteral(" count=") + count;
    return {cmd + QStringLiteral(" f=d"), {}};
}

// Names the servers of a cross-server window that are older than the given level, as a note for
// the list. It is empty for a window on one server or when no server is too old.
QString retentionleftout(const Tjform &window, int pvers)
{
    if (!window.crossmode)
        return {};
    QStringList old;
    // A server that turns up more than once among the targets is named once.
    for (const FanTarget &t : fanouttargets(colarr, servarr, window.myview, 0))
        if (t.tsmvers < pvers && !old.contains(t.name))
            old.append(t.name);
    if (old.isEmpty())
        return {};
    // The level is split by its decimal digits: 817 gives 817 / 100 = 8, 81 % 10 = 1 and 817 % 10
    // = 7, shown as 8.1.7. The last two parts can therefore have one digit only.
    return QStringLiteral("Left out, older than %1.%2.%3: ")
               .arg(pvers / 100)
               .arg(pvers / 10 % 10)
               .arg(pvers % 10) +
           old.join(QStringLiteral(", "));
}

// Turns a stored start time into the date and time texts of the dialog fields. It cuts at fixed
// positions and does not check that digits stand there.
RuleStart retrulestart(const QString &start)
{
    const QString s = start.trimmed();
    // "yyyy-mm-dd hh:mm" takes 16 characters. Anything shorter, such as the empty cell of a rule
    // not found, gives two empty texts.
    if (s.size() < 16)
        return {};
    // "2024-03-15 08:30:00" gives "03/15/2024" and "08:30"; the seconds are dropped.
    return {s.mid(5, 2) + u'/' + s.mid(8, 2) + u'/' + s.left(4), s.mid(11, 2) + u':' + s.mid(14, 2)};
}

} // namespace korv

namespace {
using enum korv::Ctl;
using enum korv::Val;

// Runs a dialog by class and rebuilds the window when it ended with OK.
void runrule(Tjtform *w, Teditform *dialog, const QString &t1 = {}, const QString &t2 = {})
{
    // The two texts arrive in the dialog as mydata and mydata2. A cancelled dialog leaves the list
    // as it is.
    if (rundialog(dialog, t1, t2) == kDialogOk)
        w->updatecontent();
}

// Asks before deleting the selected rows; on Yes one command per row, each on its row's server,
// and the window is rebuilt.
void deleterows(Tjtform *w, Theadgrid_f *hg, const QString &question, const QString &tmpl)
{
    if (hg->rowcount() == 0)
        return;
    // When docommand returns true the rebuild is left to the callback, so this function must not
    // start one as well. After a No, or when docommand returns false, the rebuild is done below.
    // The 1 is the grid column that holds the rule name or the set ID.
    if (askyesno(question) && hg->docommand(tmpl, 1, -1, [w] { w->updatecontent(); }))
        return;
    w->updatecontent();
}

} // namespace

// --- window 221 ------------------------------------------------------------------------------

Tretrules_f::Tretrules_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("retrules_f"));
    setWindowTitle(QStringLiteral("Retention rules"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    // Shortens the table below; place is the tab a column belongs to. 1 and 2 follow the order of
    // the tabs Base and Scheduling, and 0 marks the leading columns that belong to neither.
    const auto c = [](const char *caption, int width, int code, const char *select, int place,
                      bool astext = true) {
        return ListColumn(QLatin1String(caption), width, code, QLatin1String(select), 0, astext, false,
                          place);
    };
    korv::TabbedFrame tabs({QStringLiteral("Base"), QStringLiteral("Scheduling")}, {});
    tabs.frametag = 0;
    list = new korv::ListBlock(
        this,
        {c("Server", 80, -1, "", 0), c("Rule name", 120, -1201, "name", 0),
         c("Description", 120, -201, "descr", 0), c("Active", 60, -101, "isactive", 1),
         c("Ret. days", 80, -201, "retdays", 1), c("Start", 120, -8, "start", 1),
         c("Next start", 120, -8, "nextstart", 1, false), c("Style", 80, -1, "schedstyle", 2),
         c("Frequency", 80, -1, "frequency", 2), c("Day of week", 80, -1, "day_of_week", 2),
         c("Month", 80, -1, "month", 2), c("Day of month", 80, -1, "day_of_month", 2),
         c("Week of month", 100, -1, "week_of_month", 2)},
        std::move(tabs),
        {ListAction(QStringLiteral("Define retention rule"), QStringLiteral("defrule"), 0, -1, n,
                    [this] { defineClick(); }),
         ListAction(QStringLiteral("Delete retention rule"), QStringLiteral("delrule"), 0, 1, n,
                    [this] { deleteClick(); }),
         ListAction(QStringLiteral("Update retention rule properties"), QStringLiteral("updrule"), 0, 0, n,
                    [this] { updateClick(); }),
         ListAction(),
         ListAction(QStringLiteral("Add client to rule"), QStringLiteral("addclient"), 0, 0, n,
                    [this] { clientsClick(QStringLiteral("add")); }),
         ListAction(QStringLiteral("Remove client from rule"), QStringLiteral("remclient"), 0, 0, n,
                    [this] { clientsClick(QStringLiteral("rem")); })});
    // hg and tb are shortcuts into the list block. Range selection lets several rows be marked,
    // which deleterows then handles with one command per row.
    hg = list->hg;
    hg->setrangeselect(true);
    tb = list->tb;
    Loaded();
}

void Tretrules_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // The select and the note must get the same level, or the note would name other servers than
    // those the query passes over.
    list->select(scope, QStringLiteral(" from retrules"), 817);
    list->show(korv::retentionleftout(*this, 817));
}

void Tretrules_f::defineClick()
{
    runrule(this, new Tdefretrule_f(this));
}

void Tretrules_f::deleteClick()
{
    deleterows(this, hg, QStringLiteral("Are you sure you wish to delete this rule ?"),
               QStringLiteral("delete retrule %s "));
}

void Tretrules_f::updateClick()
{
    if (hg->rowcount() == 0)
        return;
    // The result of the dialog is not looked at: its OK handler passes the command to runcommand
    // and does not call accept() itself, so the list is read again however the dialog ended.
    rundialog(new Tupdretruleprop_f(this), hg->cell(1));
    updatecontent();
}

// addrem only presets the radio button of the dialog. The user can still switch it, and the
// command follows the button.
void Tretrules_f::clientsClick(const QString &addrem)
{
    if (hg->rowcount() == 0)
        return;
    runrule(this, new Tupdretruleadd_rem_f(this), hg->cell(1), addrem);
}

// --- window 222 ------------------------------------------------------------------------------

Tretsets_f::Tretsets_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("retsets_f"));
    setWindowTitle(QStringLiteral("Retention sets"));
    capsave = windowTitle();
    using korv::ListAction;
    using korv::ListColumn;
    const QString n;
    const auto c = [](const char *caption, int width, int code, const char *select, bool astext = true) {
        return ListColumn(QLatin1String(caption), width, code, QLatin1String(select), 0, astext);
    };
    // Column 1 holds the ID that the delete, contents and retention actions read, so it must stay
    // second. Server has no select text of its own.
    list =
        new korv::ListBlock(this,
                            {c("Server", 180, -1, ""), c("ID", 60, -1, "ID", false),
                             c("Rule", 80, -1, "Rulename"), c("PIT date", 120, -8, "PITdate"),
                             c("Expire date", 120, -8, "Expdate"), c("Status", 80, -1, "State"),
                             c("Size", 80, -3, "Size_mb", false), c("Description", 150, -201, "Descr")},
                            {ListAction(QStringLiteral("Delete retension set"), QStringLiteral("delset"), 0,
                                        1, n, [this] { deleteClick(); }),
                             ListAction(QStringLiteral("Show contents of retention set"),
                                        QStringLiteral("showcontents"), 0, 0, n, [this] { contentsClick(); }),
                             ListAction(QStringLiteral("Update retention period"), QStringLiteral("updret"),
                                        0, 0, n, [this] { retentionClick(); })});
    hg = list->hg;
    hg->setrangeselect(true);
    Loaded();
}

void Tretsets_f::buildcontent()
{
    korv::BuildScope scope(*this);
    list->select(scope, QStringLiteral(" from retsets"));
    list->show();
}

void Tretsets_f::deleteClick()
{
    deleterows(this, hg, QStringLiteral("Are you sure you wish to delete this retention set ?"),
               QStringLiteral("delete retset %s "));
}

void Tretsets_f::contentsClick()
{
    if (hg->rowcount() == 0)
        return;
    // The ID arrives in the contents window as initselect, which makes that window query at once
    // instead of waiting for "Go". Server and colour are those of the current row.
    services().startwindow(Tretsetcontent_f::kWinnum, mytserv(), hg->cell(1), mytcol());
}

void Tretsets_f::retentionClick()
{
    if (hg->rowcount() == 0)
        return;
    const QString answer =
        asktext(this, QStringLiteral("Enter the new retention (# of days or Nolimit)"), {}).trimmed();
    // The answer is trimmed before this test, so blanks count as no answer and end the action
    // without a message.
    if (answer.isEmpty())
        return;
    // The answer is put into the command as typed, without quoting, so it has to pass this test
    // before the command is built.
    if (!korv::isretentionperiod(answer)) {
        plat::showMessage(QStringLiteral("Error"), QString::fromUtf16(korv::kRetentionRefused));
        return;
    }
    const korv::Quoted id = korv::ispnumber(u"ID", hg->cell(1), 0, 2147483647);
    if (!id) {
        plat::showMessage(QStringLiteral("Error"), id.error);
        return;
    }
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("upd retset ") + id.text + QStringLiteral(" ret=") + answer, {});
    updatecontent();
}

// --- window 223 ------------------------------------------------------------------------------

Tretsetcontent_f::Tretsetcontent_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("retsetcontent_f"));
    setWindowTitle(QStringLiteral("Retention set contents"));
    capsave = windowTitle();
    using korv::ListColumn;
    // No column has a select text, because the rows come from the "q retsetcont" command and not
    // from a select built by the list.
    list = new korv::ListBlock(this,
                               {ListColumn(QStringLiteral("ID"), 50), ListColumn(QStringLiteral("Node"), 100),
                                ListColumn(QStringLiteral("Filespace name"), 200),
                                ListColumn(QStringLiteral("Object type"), 80, -1, {}, 0, false),
                                ListColumn(QStringLiteral("Backup state"), 80, -11),
                                ListColumn(QStringLiteral("Object ID"), 60),
                                ListColumn(QStringLiteral("Backup time"), 120),
                                ListColumn(QStringLiteral("Clients name for file"), 300)},
                               {}, {}, korv::kNoTopbar | korv::kNoUpdate);
    hg = list->hg;
    // The contents are asked for with "Go" and stay as they are until then: the window offers
    // no update and no timer.
    auto *row = new QGridLayout;
    // Counts the boxes placed so far, two to a grid row, a label and a box taking two columns. The
    // third box has at = 2 and goes to row 1, columns 0 and 1; the fourth goes to row 1, columns 2
    // and 3.
    int at = 0;
    const auto combo = [this, row, &at](const char *label, const char *name, const char *help) {
        auto *lab = new QLabel(QLatin1String(label), this);
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setToolTip(QLatin1String(help));
        row->addWidget(lab, at / 2, (at % 2) * 2);
        row->addWidget(box, at / 2, (at % 2) * 2 + 1);
        ++at;
        return box;
    };
    idcombo = combo("ID:", "idcombo", "");
    nodecombo = combo("Node name:", "nodecombo", "#007002");
    rulecombo = combo("Rule name:", "rulecombo", "#007003");
    countcombo = combo("Number of files to be shown :", "countcombo", "#007004");
    countcombo->addItems({QStringLiteral("5"), QStringLiteral("25"), QStringLiteral("100"),
                          QStringLiteral("250"), QStringLiteral("500"), QStringLiteral("1000"),
                          QStringLiteral("All (caution !)")});
    // Index 1 is "25", so a first query stays small unless the user asks for more.
    countcombo->setCurrentIndex(1);
    gobut = new QPushButton(QStringLiteral("Go"), this);
    gobut->setObjectName(QStringLiteral("gobut"));
    // The label and box pairs fill columns 0 to 3, so the button stands right behind the last box.
    // The empty column 5 takes up the spare width.
    row->addWidget(gobut, 1, 4);
    row->setColumnStretch(5, 1);
    list->layout->insertLayout(0, row);
    // The button goes through builddata, not straight to buildcontent, because m_asked must be set
    // first.
    connect(gobut, &QPushButton::clicked, this, [this] { builddata(); });
    Loaded();
}

// Loads the three selection boxes from the server and decides whether the window may query without
// "Go". The boxes must be filled before the handed-over ID is looked up.
void Tretsetcontent_f::localformshow()
{
    list->newrows();
    // Puts the head word at index 0 and selects it. The same word is removed from the server's
    // list first, so it cannot stand in the box twice.
    const auto fill = [this](QComboBox *box, const QString &head, const auto &filler) {
        QStringList items;
        filler(items);
        items.removeAll(head);
        box->clear();
        box->addItem(head);
        box->addItems(items);
        box->setCurrentIndex(0);
    };
    fill(idcombo, QStringLiteral("Any"),
         [this](QStringList &l) { return listretsets(l, QString(), mytcol(), mytserv()); });
    fill(nodecombo, QStringLiteral("All nodes"),
         [this](QStringList &l) { return listnodes(l, QString(), QString(), mytcol(), mytserv()); });
    fill(rulecombo, QStringLiteral("Any"),
         [this](QStringList &l) { return listretrules(l, QString(), mytcol(), mytserv()); });
    // A set handed over by the retention sets is shown at once; one no longer listed selects
    // nothing.
    m_asked = !initselect.isEmpty();
    // An ID that is not found gives index -1 and an empty text. It must not fall back to index 0,
    // since "Any" would ask for the contents of all sets.
    if (m_asked)
        idcombo->setCurrentIndex(idcombo->findText(initselect.trimmed()));
}

// Marks the contents as asked for and builds them, unless a build is still running; a click during
// that time changes nothing, not even m_asked.
void Tretsetcontent_f::builddata()
{
    if (busy())
        return;
    m_asked = true;
    buildcontent();
}

void Tretsetcontent_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // New rows are taken before any of the tests, so the list shown after an early return does not
    // depend on a query. Each way out calls show().
    plat::StringGrid &g = list->newrows();
    if (!m_asked) {
        list->show();
        return;
    }
    const korv::RetsetContentQuery q =
        korv::retsetcontentcommand(idcombo->currentText(), nodecombo->currentText(), rulecombo->currentText(),
                                   countcombo->currentText());
    // A built command always holds at least "q retsetcont", so an empty one means a refusal and
    // the error text says why.
    if (q.command.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), q.error);
        list->show();
        return;
    }
    tracelog(QStringLiteral("retsetcontent : ") + q.command);
    list->report(scope, mydocmd(u'S', q.command, {}, {}, {}, korv::Receiver::of(g)));
    list->show();
}

// --- window 224 ------------------------------------------------------------------------------

Tjobs_f::Tjobs_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("jobs_f"));
    setWindowTitle(QStringLiteral("Jobs"));
    capsave = windowTitle();
    using korv::ListColumn;
    list = new korv::ListBlock(this,
                               {ListColumn(QStringLiteral("Server"), 180),
                                ListColumn(QStringLiteral("ID"), 60, -1, QStringLiteral("jobid"), 0, false),
                                ListColumn(QStringLiteral("Type"), 120, -1, QStringLiteral("type")),
                                ListColumn(QStringLiteral("Status"), 120, -8, QStringLiteral("status")),
                                ListColumn(QStringLiteral("Start"), 120, -8, QStringLiteral("startdate")),
                                ListColumn(QStringLiteral("End"), 120, -8, QStringLiteral("enddate"))});
    Loaded();
}

void Tjobs_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // As for the rules, the same level goes to the query and to the note about servers left out.
    list->select(scope, QStringLiteral(" from jobs"), 817);
    list->show(korv::retentionleftout(*this, 817));
}

// --- the rule dialogs --------------------------------------------------------------------------

namespace {

constexpr char kPages[] = "General|Classic style|Enhanced style";
// Pages count from 0 in the order of kPages: General is 0, Classic style 1, Enhanced style 2. The
// number has to change if a page is put in front.
constexpr int kClassicPage = 1;

// clang-format off
const korv::DialogControl kDefRule[] = {
    {.name = "rulename", .label = "Rule name:", .maxlen = 30, .help = "#278001", .required = true},
    {.name = "node", .label = "Node(s)/Node group(s):", .maxlen = 255, .help = "#278002", .required = true},
    {.name = "fspace", .label = "Filespace(s):", .maxlen = 255, .help = "#278003", .required = true},
    {.name = "desc", .label = "Description :", .ctlno = 1, .tag = 1, .maxlen = 255, .help = "#278004"},
    {.name = "nametype", .label = "Name type:", .kind = List, .ctlno = 2, .items = "|Server|UNIcode|FSID", .help = "#278005"},
    {.name = "codetype", .label = "Code type:", .kind = List, .ctlno = 3, .items = "|Both|UNIcode|NONUNIcode", .help = "#278006"},
    {.name = "retention", .label = "Retention:", .ctlno = 4, .deflt = "1", .maxlen = 7, .help = "#278007", .val = Number, .lo = 1, .hi = 9999, .words = "NOLIMIT"},
    {.name = "startt", .label = "Start time :", .ctlno = 5, .maxlen = 8, .help = "#278011", .val = TimeOfDay},
    {.name = "startd", .label = "Start date :", .ctlno = 6, .maxlen = 10, .help = "#278012", .val = CalendarDate},
    {.name = "active", .label = "Active :", .kind = List, .ctlno = 7, .items = "YES|NO", .deflt = "YES", .help = "#278008"},
};
// The rule name has no field here, as it comes with the dialog as mydata. The retention field is
// called "ret", not "retention" as in kDefRule, and filled and buildcommand look the fields up by
// these names. There are no defaults, because the current values of the rule are filled in.
const korv::DialogControl kUpdRule[] = {
    {.name = "desc", .label = "Description :", .ctlno = 1, .tag = 1, .maxlen = 255, .help = "#278004"},
    {.name = "ret", .label = "Retention:", .ctlno = 2, .maxlen = 7, .help = "#278007", .val = Number, .lo = 1, .hi = 9999, .words = "NOLIMIT"},
    {.name = "startt", .label = "Start time :", .ctlno = 3, .maxlen = 8, .help = "#278011", .val = TimeOfDay},
    {.name = "startd", .label = "Start date :", .ctlno = 4, .maxlen = 10, .help = "#278012", .val = CalendarDate},
    {.name = "active", .label = "Active :", .kind = List, .ctlno = 5, .items = "YES|NO", .help = "#278008"},
};
// In the radio items the part before "=" is the value that setradio takes and radio returns; the
// rest is the caption. The file spaces are not required here, unlike in kDefRule, and clientpart
// leaves them out when blank.
const korv::DialogControl kAddRem[] = {
    {.name = "addrem", .label = "", .kind = Radio, .items = "radioadd=ADD client(s)|radiorem=REMOVE client(s)", .deflt = "radioadd", .help = "#278013"},
    {.name = "node", .label = "Node(s)/Node group(s):", .maxlen = 255, .help = "#278002", .required = true},
    {.name = "fspace", .label = "Filespace(s):", .maxlen = 255, .help = "#278003"},
    {.name = "nametype", .label = "Name type:", .kind = List, .ctlno = 1, .items = "|Server|UNIcode|FSID", .help = "#278005"},
    {.name = "codetype", .label = "Code type:", .kind = List, .ctlno = 2, .items = "|Both|UNIcode|NONUNIcode", .help = "#278006"},
};
// clang-format on

const std::vector<korv::DialogControl> &defrows()
{
    // Joins the dialog's own rows with those of the schedule style pages. The static is built on
    // the first call, so defspec and table() can use it in any order, and both work on the same
    // rows.
    static const std::vector<korv::DialogControl> rows =
        korv::withstylepages(kDefRule, kClassicPage, korv::ClassicPage::Frequency);
    return rows;
}
const std::vector<korv::DialogControl> &updrows()
{
    static const std::vector<korv::DialogControl> rows =
        korv::withstylepages(kUpdRule, kClassicPage, korv::ClassicPage::Frequency);
    return rows;
}

const korv::DialogSpec &defspec()
{
    static const korv::DialogSpec spec{
        .caption = "Define retention rule", .controls = defrows(), .pages = kPages};
    return spec;
}
const korv::DialogSpec &updspec()
{
    static const korv::DialogSpec spec{
        .caption = "Update retention rule properties", .controls = updrows(), .pages = kPages};
    return spec;
}
const korv::DialogSpec kAddRemSpec{.caption = "Add or remove clients in a retention rule",
                                   .controls = kAddRem};

// The parameters a dialog builds: the first refusal is shown, later ones only counted.
struct Params
{
    // The parameters accepted so far, one behind the other. The text is of use only while refused
    // is false, and once refused is set nothing here clears it again.
    QString text;
    bool refused = false;

    // A missing value counts as a refusal and shows no message here. An empty text is no refusal;
    // it just adds nothing.
    void add(const std::optional<QString> &parm)
    {
        if (parm)
            text += *parm;
        else
            refused = true;
    }
    // Returns whether the quoted text may be used. Callers stop on false, since q.text is then no
    // valid part of a command.
    bool take(const korv::Quoted &q)
    {
        if (q)
            return true;
        if (!refused)
            plat::showMessage(QStringLiteral("Error"), q.error);
        refused = true;
        return false;
    }
};

// " <nodes> <file spaces>": each node or group an ISP name (wildcards allowed), the file spaces
// one value.
QString clientpart(Params &p, const QString &nodes, const QString &fspaces)
{
    // "NODE1,,NODE2" gives two names, since empty parts are skipped. With the file space /home the
    // result has the form " NODE1,NODE2 /home", with a leading blank so it can follow the rule
    // name or the verb. An empty result comes with p.refused set, which is what the callers test.
    QStringList names;
    for (const QString &n : nodes.split(u',', Qt::SkipEmptyParts)) {
        const korv::Quoted q = korv::ispname(u"Node(s)/Node group(s)", n, true);
        if (!p.take(q))
            return {};
        names.append(q.text);
    }
    // Input such as "," leaves no name at all. An empty name is then put through the same check,
    // so the user gets its usual refusal text.
    if (names.isEmpty()) {
        p.take(korv::ispname(u"Node(s)/Node group(s)", QString()));
        return {};
    }
    QString out = u' ' + names.join(u',');
    if (!fspaces.trimmed().isEmpty()) {
        // The whole text is checked as one word, commas included, and not split like the nodes.
        const korv::Quoted fs = korv::ispword(u"Filespace(s)", fspaces.trimmed());
        if (!p.take(fs))
            return {};
        out += u' ' + fs.text;
    }
    return out;
}

// The label is a child of the dialog, so Qt deletes it together with the dialog.
QLabel *rulelabel(Tblockform *dialog)
{
    auto *lab = new QLabel(dialog);
    lab->setObjectName(QStringLiteral("rulelab"));
    return lab;
}

// Case is ignored, so "Yes" selects "YES". A value that is not among the entries gives -1 and
// leaves the box without a selection.
void setitem(QComboBox *combo, const QString &value)
{
    combo->setCurrentIndex(combo->findText(value.trimmed(), Qt::MatchFixedString));
}

} // namespace

// The base class is constructed before m_style, so the dialog is set up from defspec when the
// style pages attach to it. The page number and the Frequency variant must be the same as in
// defrows.
Tdefretrule_f::Tdefretrule_f(QWidget *owner)
    : Tblockform(owner, defspec())
    , m_style(std::make_unique<korv::SchedStylePages>(this, kClassicPage, true, korv::ClassicPage::Frequency))
{
    setObjectName(QStringLiteral("defretrule_f"));
}

std::span<const Teditformrec> Tdefretrule_f::table()
{
    // The returned span does not own its rows, so they are kept in a static that outlives the
    // call.
    static const std::vector<Teditformrec> rows = korv::editrows(defrows());
    return rows;
}

// Puts together "def retrule", the rule name, the nodes with their file spaces and then the
// options. The first two are positional and must come before the options; any refusal gives an
// empty text.
QString Tdefretrule_f::buildcommand()
{
    Params p;
    const korv::Quoted rule = korv::ispname(u"Rule name", edit("rulename")->text());
    if (!p.take(rule))
        return {};
    const QString clients = clientpart(p, edit("node")->text(), edit("fspace")->text());
    if (p.refused)
        return {};
    // The loop goes on after a refusal, and the flag is tested once at the end, so a half-built
    // command is never returned.
    for (const char *ctl : {"desc", "nametype", "codetype", "retention", "startt", "startd", "active"})
        p.add(addparm(control(ctl), true));
    p.add(m_style->parameters());
    return p.refused ? QString() : QStringLiteral("def retrule ") + rule.text + clients + p.text;
}

void Tdefretrule_f::okbutClick()
{
    // A second OK while a command is running is ignored. After a refused value or a failed command
    // the dialog stays open with its entries; accept() makes runrule rebuild the list.
    if (running())
        return;
    const QString cmd = buildcommand();
    if (cmd.isEmpty())
        return;
    tracelog(QStringLiteral("defretrule : ") + cmd);
    if (performfcmd(cmd, QString(), mytcol, mytserv))
        accept();
}

Tupdretruleprop_f::Tupdretruleprop_f(QWidget *owner)
    : Tblockform(owner, updspec())
    , m_style(std::make_unique<korv::SchedStylePages>(this, kClassicPage, true, korv::ClassicPage::Frequency))
{
    setObjectName(QStringLiteral("updretruleprop_f"));
    m_rulelab = rulelabel(this);
    addabove(m_rulelab);
}

std::span<const Teditformrec> Tupdretruleprop_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(updrows());
    return rows;
}

void Tupdretruleprop_f::filled()
{
    m_rulelab->setText(mydata);
    setWindowTitle(windowTitle() + QStringLiteral(" : ") + mydata);
    // The name is needed in two forms: as a command word for "q retrule" and as an SQL literal for
    // the select. If either is refused, currentunread() records that no current values were read,
    // and okbutClick then sends nothing.
    const korv::Quoted name = korv::ispname(u"Rule name", mydata);
    const korv::Quoted lit = korv::sqlstring(u"Rule name", mydata);
    if (!name || !lit) {
        plat::showMessage(QStringLiteral("Error"), !name ? name.error : lit.error);
        currentunread();
        return;
    }
    // initfill says in the detail panel when the detail text could not be read; the current
    // values read next tell their own failure.
    (void)initfill(QStringLiteral("-displ=list q retrule ") + name.text + QStringLiteral(" f=d"));
    // A rule not found leaves every field empty: only what the user fills in is sent.
    if (!selectcurrent(
            QStringLiteral("select descr,retdays,start,isactive,schedstyle,day_of_week,day_of_month,"
                           "month,week_of_month,frequency from retrules where name=") +
                lit.text,
            NoRow::Empty))
        return;
    // Reads row 0 by the column order of the select above: 0 descr, 1 retdays, 2 start, 3
    // isactive, 4 schedstyle, 5 to 8 the day, month and week fields, 9 frequency. Changing the
    // select means changing these numbers.
    const auto cell = [this](int c) { return datagrid->cell(c, 0); };
    edit("desc")->setText(cell(0));
    edit("ret")->setText(cell(1));
    const korv::RuleStart start = korv::retrulestart(cell(2));
    edit("startd")->setText(start.date);
    edit("startt")->setText(start.time);
    setitem(combo("active"), cell(3).toUpper());
    korv::SchedStylePages::Stored s;
    s.style = cell(4);
    s.dayofweek = cell(5);
    s.dayofmonth = cell(6);
    s.month = cell(7);
    s.weekofmonth = cell(8);
    m_style->fill(s);
    m_style->setfrequency(cell(9));
}

// The name is taken from mydata and not from the label or a field, so the command goes to the rule
// the dialog was opened for.
QString Tupdretruleprop_f::buildcommand()
{
    Params p;
    const korv::Quoted rule = korv::ispname(u"Rule name", mydata);
    if (!p.take(rule))
        return {};
    for (const char *ctl : {"desc", "ret", "startt", "startd", "active"})
        p.add(addparm(control(ctl), true));
    p.add(m_style->parameters());
    return p.refused ? QString() : QStringLiteral("upd retrule ") + rule.text + p.text;
}

void Tupdretruleprop_f::okbutClick()
{
    // Without the current values the fields would not show the state of the rule, so OK does
    // nothing until they have been read.
    if (running() || !currentread())
        return;
    const QString cmd = buildcommand();
    if (!cmd.isEmpty())
        runcommand(cmd);
}

Tupdretruleadd_rem_f::Tupdretruleadd_rem_f(QWidget *owner)
    : Tblockform(owner, kAddRemSpec)
{
    setObjectName(QStringLiteral("updretruleadd_rem_f"));
    m_rulelab = rulelabel(this);
    addabove(m_rulelab);
}

std::span<const Teditformrec> Tupdretruleadd_rem_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kAddRem);
    return rows;
}

void Tupdretruleadd_rem_f::filled()
{
    // "add" presets the add button; any other text, such as the "rem" of the rules window, presets
    // remove.
    setradio("addrem", mydata2 == u"add" ? QStringLiteral("radioadd") : QStringLiteral("radiorem"));
    m_rulelab->setText(mydata);
    const korv::Quoted name = korv::ispname(u"Rule name", mydata);
    // A refused name just leaves the detail text out here. buildcommand checks the name again and
    // shows the refusal on OK.
    if (name) // initfill says in the detail panel when the detail text could not be read
        (void)initfill(QStringLiteral("-displ=list q retrule ") + name.text + QStringLiteral(" f=d"));
}

// The verb stands between the rule name and the clients, and the name and code types come last.
// Rule RULE1, the add button and node NODE1 give the form "upd retrule RULE1 add client NODE1".
QString Tupdretruleadd_rem_f::buildcommand()
{
    Params p;
    const korv::Quoted rule = korv::ispname(u"Rule name", mydata);
    if (!p.take(rule))
        return {};
    const QString clients = clientpart(p, edit("node")->text(), edit("fspace")->text());
    if (p.refused)
        return {};
    for (const char *ctl : {"nametype", "codetype"})
        p.add(addparm(control(ctl), true));
    if (p.refused)
        return {};
    const QString verb =
        radio("addrem") == u"radioadd" ? QStringLiteral(" add client") : QStringLiteral(" rem client");
    return QStringLiteral("upd retrule ") + rule.text + verb + clients + p.text;
}

void Tupdretruleadd_rem_f::okbutClick()
{
    if (running())
        return;
    const QString cmd = buildcommand();
    if (cmd.isEmpty())
        return;
    tracelog(QStringLiteral("updretruleadd_rem : ") + cmd);
    // accept() is called only after the command succeeded, so the rules window is rebuilt for a
    // change that was made and the entries are kept after a failure.
    if (performfcmd(cmd, QString(), mytcol, mytserv))
        accept();
}
