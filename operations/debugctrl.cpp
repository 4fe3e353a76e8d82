/*
 * Gathers the support functions for viewer and collector in one window: switching traces, fetching
 * the collector's logs, sending a test mail, reporting the status and starting maintenance
 * commands. Requests answered by one cell go through firstcell(); act() builds on it for commands
 * where only success matters, and fetch() saves a longer text below the data folder and opens it
 * in the editor. The maintenance table fills the combo box and also supplies the code to send,
 * linked by the item's position. localformshow() fills the labels and the server list, and
 * starting or stopping a trace reads the matching status again.
 */
#include "operations/debugctrl.h"

#include "core/fileopen.h"
#include "core/genlog.h"
#include "core/jform.h"
#include "core/request.h"
#include "core/typedrequests.h"
#include "operations/dbanal.h"
#include "operations/tsmsupport.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "shell/mainform.h"
#include "wire/globmod.h"
#include "wire/trace.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korv {

namespace {

// The items of "Other functions" with the sub-code each sends (0: none).
const struct
{
    // The position in this table is the item number in the combo box, so text and code have to
    // stay on the same line; an entry added here appears in the box without further change.
    const char16_t *text;
    char16_t sub;
} kMaintenance[] = {
    {u"Rebuild scheduler control record", u'A'},
    {u"Synchronize vault records", u'D'},
    {u"Perform daily history data collection now", u'R'},
    {u"Reset both web interfaces", u'E'},
    {u"DB analyze", 0},
    {u"Force dailycleanup", u'T'},
    {u"Add t_backup key", u'U'},
    {u"Do volcol summary", u'V'},
    {u"Perform daily event data collection now", u'J'},
};

} // namespace

// A null QChar stands for two cases: an item outside the table, such as -1, and an item without a
// code. Item 4 has code 0 and gives null, item 5 gives T. dootherbutClick() sorts out negative
// items beforehand, so there null means the analysis window.
QChar maintenancerequest(int item)
{
    if (item < 0 || item >= int(std::size(kMaintenance)))
        return {};
    return kMaintenance[item].sub ? QChar(kMaintenance[item].sub) : QChar();
}

// The list is built on the first call and kept until the program ends, so the reference stays
// valid for callers.
const QStringList &maintenanceitems()
{
    static const QStringList items = [] {
        QStringList l;
        for (const auto &m : kMaintenance)
            l.append(QString::fromUtf16(m.text));
        return l;
    }();
    return items;
}

QStringList generalstatus(const QString &viewerbuild, const QString &collectorbuild, const QString &reply)
{
    // The collector's build is known once its version was read at the start; a version that
    // could not be read is said so, not shown as an empty value.
    QStringList out{QStringLiteral("Viewer build : ") + viewerbuild,
                    QStringLiteral("Collector build : ") +
                        (collectorbuild.isEmpty() ? QStringLiteral("(not read)") : collectorbuild)};
    // Only a reply of exactly "OK" counts as having no status text; anything else is shown as the
    // report itself.
    if (reply == QLatin1String("OK")) {
        out.append(QStringLiteral("No further data because the collector version is lower than 6.2.22"));
    } else {
        QString text = reply;
        text.remove(u'\r');
        // Empty parts are kept here, so blank lines of the report survive: "a\r\n\r\nb" gives "a",
        // an empty line and "b".
        out.append(text.split(u'\n'));
    }
    return out;
}

} // namespace korv

// Builds the groups and connects the buttons but asks the collector for nothing; the status and
// location labels stay empty until localformshow() runs.
Tdebugctrl_f::Tdebugctrl_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("debugctrl_f"));
    setWindowTitle(QStringLiteral("Debug Control"));
    opencentred();
    // Has to follow setWindowTitle(), since it keeps a copy of the title as it is at this moment.
    capsave = windowTitle();
    setMinimumHeight(510);
    auto named = [](auto *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    auto button = [&](QWidget *parent, const char *name, const char16_t *text) {
        return named(new QPushButton(QString::fromUtf16(text), parent), name);
    };
    auto note = [](QWidget *parent, const QString &text) {
        auto *n = new QLabel(text, parent);
        n->setWordWrap(true);
        return n;
    };

    auto *viewer = new QGroupBox(QStringLiteral("Viewer tracing"), this);
    viewertracename = named(new QLabel(viewer), "viewertracename");
    lstatus = named(new QLabel(viewer), "lstatus");
    startdebug = button(viewer, "startdebug", u"Start viewer tracing");
    stopdebug = button(viewer, "stopdebug", u"Stop viewer tracing");
    getclientlog = button(viewer, "getclientlog", u"Show viewer trace");
    auto *vl = new QVBoxLayout(viewer);
    vl->addWidget(viewertracename);
    vl->addWidget(lstatus);
    vl->addWidget(note(viewer, QStringLiteral("This function makes the program log into the file "
                                              "\"KORV_viewer.log\". Use it under guidance from support.")));
    for (QPushButton *b : {startdebug, stopdebug, getclientlog})
        vl->addWidget(b);

    auto *coll = new QGroupBox(QStringLiteral("Collector tracing"), this);
    tstatus = named(new QLabel(coll), "tstatus");
    coltracename = named(new QLabel(coll), "coltracename");
    starttrace = button(coll, "starttrace", u"Start collector tracing");
    stoptrace = button(coll, "stoptrace", u"Stop collector tracing");
    gettrace = button(coll, "gettrace", u"Get collector trace");
    cleartrace = button(coll, "cleartrace", u"Clear collector trace");
    auto *cl = new QVBoxLayout(coll);
    cl->addWidget(tstatus);
    cl->addWidget(coltracename);
    cl->addWidget(
        note(coll, QStringLiteral("The collector then logs into \"KORV_trace.txt\" on the collector PC.")));
    for (QPushButton *b : {starttrace, stoptrace, gettrace, cleartrace})
        cl->addWidget(b);

    auto *mail = new QGroupBox(QStringLiteral("Mail debug"), this);
    testmail = button(mail, "testmail", u"Send test mail");
    maillog = named(new QPlainTextEdit(mail), "maillog");
    maillog->setReadOnly(true);
    auto *ml = new QVBoxLayout(mail);
    ml->addWidget(
        note(mail, QStringLiteral("This function tries to send an e-mail and shows the log messages "
                                  "in the memo below.")));
    ml->addWidget(testmail);
    ml->addWidget(maillog, 1);

    auto *other = new QGroupBox(QStringLiteral("Other functions"), this);
    dootherselect = named(new QComboBox(other), "dootherselect");
    dootherselect->addItems(korv::maintenanceitems());
    // A combo box selects its first item when items are added to an empty one. Resetting to -1
    // keeps a maintenance command from being preselected, and dootherbutClick() does nothing while
    // no item is chosen.
    dootherselect->setCurrentIndex(-1);
    dootherbut = button(other, "dootherbut", u"Do it");
    geterrorlogbut = button(other, "geterrorlogbut", u"Get collector error log");
    getmaillogbut = button(other, "getmaillogbut", u"Get collector mail log");
    getstatusbut = button(other, "getstatusbut", u"Get general status");
    auto *ol = new QGridLayout(other);
    ol->addWidget(dootherselect, 0, 0);
    ol->addWidget(dootherbut, 0, 1);
    ol->addWidget(geterrorlogbut, 1, 0, 1, 2);
    ol->addWidget(getmaillogbut, 2, 0, 1, 2);
    ol->addWidget(getstatusbut, 3, 0, 1, 2);

    auto *vault = new QGroupBox(QStringLiteral("Vaulting tracing"), this);
    getvaulttrace = button(vault, "getvaulttrace", u"Get vaulting trace for:");
    servselcombo = named(new QComboBox(vault), "servselcombo");
    auto *vtl = new QGridLayout(vault);
    vtl->addWidget(
        note(vault, QStringLiteral("The vaulting trace is started/stopped along with the collector trace")),
        0, 0, 1, 2);
    vtl->addWidget(getvaulttrace, 1, 0);
    vtl->addWidget(servselcombo, 1, 1);

    auto *l = new QGridLayout(this);
    l->addWidget(viewer, 0, 0);
    l->addWidget(coll, 0, 1);
    l->addWidget(mail, 1, 0, 2, 1);
    l->addWidget(other, 1, 1);
    l->addWidget(vault, 2, 1);

    connect(startdebug, &QPushButton::clicked, this, &Tdebugctrl_f::startdebugClick);
    connect(stopdebug, &QPushButton::clicked, this, &Tdebugctrl_f::stopdebugClick);
    connect(getclientlog, &QPushButton::clicked, this, &Tdebugctrl_f::getclientlogClick);
    connect(starttrace, &QPushButton::clicked, this, &Tdebugctrl_f::starttraceClick);
    connect(stoptrace, &QPushButton::clicked, this, &Tdebugctrl_f::stoptraceClick);
    connect(cleartrace, &QPushButton::clicked, this, &Tdebugctrl_f::cleartraceClick);
    connect(gettrace, &QPushButton::clicked, this, &Tdebugctrl_f::gettraceClick);
    connect(getvaulttrace, &QPushButton::clicked, this, &Tdebugctrl_f::getvaulttraceClick);
    connect(geterrorlogbut, &QPushButton::clicked, this, &Tdebugctrl_f::geterrorlogbutClick);
    connect(getmaillogbut, &QPushButton::clicked, this, &Tdebugctrl_f::getmaillogbutClick);
    connect(testmail, &QPushButton::clicked, this, &Tdebugctrl_f::testmailClick);
    connect(getstatusbut, &QPushButton::clicked, this, &Tdebugctrl_f::getstatusbutClick);
    connect(dootherbut, &QPushButton::clicked, this, &Tdebugctrl_f::dootherbutClick);
    resize(820, 560);
    Loaded();
}

// The cell is filled only for return code 0 and emptied otherwise, so callers have to look at the
// code to tell a failure from an empty answer.
int Tdebugctrl_f::firstcell(QString &cell, QChar kind, const QString &p1, const QString &p2)
{
    plat::StringGrid reply;
    int rc = 0;
    testcmd(kind, p1, p2, {}, {}, QString(), korv::Receiver::of(reply), -1, rc, this, 0);
    cell = rc == 0 ? reply.cell(0, 0) : QString();
    return rc;
}

// The text of the reply is dropped; the result comes from the return code, which reportstored()
// judges, with notdone as the text for a failure. The click handlers here ignore the result.
bool Tdebugctrl_f::act(QChar sub, const QString &notdone)
{
    QString cell;
    return korv::reportstored(firstcell(cell, u'U', QString(sub)), notdone);
}

namespace {

// A value of the collector shown on its label: the value, or why it could not be read (nothing
// after a cancelled wait).
QString shownvalue(int rc, const QString &value)
{
    // Code 0 shows the value even when it is empty; "(not read)" is kept for real failures.
    if (rc == 0)
        return value;
    // The cancel state belongs to the last request, so this function has to be called before
    // another request is sent. Its callers do so right after firstcell().
    if (korv::lastrequestcancelled())
        return QStringLiteral("(not read)");
    return QStringLiteral("(not read: ") + korv::failurereason(rc, korv::collectorname(currentcol)) + u')';
}

} // namespace

// Runs its requests one after the other, and a failed one does not stop the rest: its label gives
// the reason and the remaining fields are still filled.
void Tdebugctrl_f::localformshow()
{
    tracestatus();
    logstatus();
    QString folder;
    const int rc = firstcell(folder, u'O', QStringLiteral("F"));
    // The file name is joined to the folder without a separator, so the folder has to end with
    // one. On a failure the joined text is discarded as a whole, and no bare file name is shown as
    // a location.
    coltracename->setText(QStringLiteral("Trace location : ") +
                          shownvalue(rc, folder + QStringLiteral("korv_trace.txt")));
    viewertracename->setText(QStringLiteral("Log location : ") + korv::datafolder() +
                             QStringLiteral("KORV_viewer.log"));
    QStringList names;
    const tservrow &row = servarr.row(-1);
    // Slots in use need not be adjacent, so the loop visits the whole row instead of stopping at
    // the first free one.
    for (int s = 0; s < tservrow::count; ++s)
        if (row[s].inuse())
            names.append(row[s].con(tservrec::conName));
    // Sorting without regard to case puts "alpha" before "Beta"; a plain comparison would put the
    // capital letter first.
    names.sort(Qt::CaseInsensitive);
    // Emptied first so that showing the window again does not list the servers twice. This also
    // returns the selection to the first name.
    servselcombo->clear();
    servselcombo->addItems(names);
    if (!names.isEmpty())
        servselcombo->setCurrentIndex(0);
}

// Asks the collector on each call, so the label shows what the collector reports and not which
// button was pressed last.
void Tdebugctrl_f::tracestatus()
{
    QString status;
    const int rc = firstcell(status, u'U', QStringLiteral("C"));
    tstatus->setText(QStringLiteral("Collector trace status : ") + shownvalue(rc, status));
}

// Needs no request: the viewer's own log is a matter of this program, and debuglogon() tells its
// state.
void Tdebugctrl_f::logstatus()
{
    lstatus->setText(debuglogon() ? QStringLiteral("Running") : QStringLiteral("Stopped"));
}

// The label is set from the state found after the call, not from the assumption that the start
// worked; stopdebugClick() does the same.
void Tdebugctrl_f::startdebugClick()
{
    startdebuglog(korv::datafolder());
    logstatus();
}

void Tdebugctrl_f::stopdebugClick()
{
    stopdebuglog();
    logstatus();
}

// Without a log file the click has no effect and no message appears.
void Tdebugctrl_f::getclientlogClick()
{
    const QString path = korv::datafolder() + QStringLiteral("KORV_viewer.log");
    if (QFile::exists(path))
        korv::openfileineditor(path);
}

// The status is read again even when the command failed, so the label matches the collector in
// either case. This costs a second request, as it does in stoptraceClick().
void Tdebugctrl_f::starttraceClick()
{
    act(u'O', QStringLiteral("The collector trace was not started"));
    tracestatus();
}

void Tdebugctrl_f::stoptraceClick()
{
    act(u'F', QStringLiteral("The collector trace was not stopped"));
    tracestatus();
}

void Tdebugctrl_f::cleartraceClick()
{
    act(u'B', QStringLiteral("The collector trace was not cleared"));
}

// An empty path means that no text was saved, so nothing is opened. The callers pass different
// file names, which keeps the kinds of text apart, but the vaulting traces of two servers share
// one name.
void Tdebugctrl_f::fetch(const QString &file, const QString &sub, const QString &p2, const QString &server)
{
    // A text that could not be read is told there.
    const QString path = korv::savecollectortext(korv::datafolder() + QStringLiteral("tempdir/") + file, sub,
                                                 p2, {}, server, -1);
    if (!path.isEmpty() && QFile::exists(path))
        korv::openfileineditor(path);
}

void Tdebugctrl_f::gettraceClick()
{
    fetch(QStringLiteral("col_trace.txt"), QStringLiteral("P"), {}, {});
}

// The name is empty when no server is in use; no request is sent then, as this trace is read for
// one named server.
void Tdebugctrl_f::getvaulttraceClick()
{
    if (!servselcombo->currentText().isEmpty())
        fetch(QStringLiteral("vault_trace.txt"), QStringLiteral("Z"), QStringLiteral("G"),
              servselcombo->currentText());
}

void Tdebugctrl_f::geterrorlogbutClick()
{
    fetch(QStringLiteral("errorlog.txt"), QStringLiteral("1"), {}, {});
}

void Tdebugctrl_f::getmaillogbutClick()
{
    fetch(QStringLiteral("maillog.txt"), QStringLiteral("0"), {}, {});
}

void Tdebugctrl_f::testmailClick()
{
    const std::optional<QString> to =
        plat::ui().inputQuery(QStringLiteral("Enter the receiver of the test mail"),
                              QStringLiteral("Enter the receiver of the test mail"), QString(), false);
    // A cancelled and a blank input both end here, before the memo is cleared, so the log of an
    // earlier attempt stays visible.
    if (!to || to->trimmed().isEmpty())
        return;
    QString log;
    const int rc = firstcell(log, u'U', QStringLiteral("M"), to->trimmed());
    // Cleared whatever the outcome, so that after a failure the log of an earlier mail does not
    // pass for this one.
    maillog->clear();
    if (korv::reportstored(rc, QStringLiteral("The test mail was not sent")))
        maillog->setPlainText(log);
}

void Tdebugctrl_f::getstatusbutClick()
{
    // The same request as "Reset both web interfaces": the collector decides what it does.
    QString reply;
    const int rc = firstcell(reply, u'U', QStringLiteral("E"));
    // A status that could not be read is no report: the build lines alone would pass for one.
    if (!korv::reportread(rc, QStringLiteral("The general status")))
        return;
    Tgenlog_f *log = genlog_f();
    // Removes the lines of earlier output, so that the report starts with the build lines.
    log->clearlines();
    // The main window may be missing; the empty version passed on then appears as "(not read)" in
    // the collector's build line.
    Tmainform_f *main = korv::state().mainform;
    for (const QString &line :
         korv::generalstatus(getclientversion(), main ? main->colversion : QString(), reply))
        log->addline(line);
    log->display(QStringLiteral("General status"));
}

void Tdebugctrl_f::dootherbutClick()
{
    const int item = dootherselect->currentIndex();
    if (item < 0)
        return;
    const QChar sub = korv::maintenancerequest(item);
    // Only "DB analyze" gets here without a code. It opens its own window, and act() is not
    // called.
    if (sub.isNull()) {
        Tdbanal_f dlg(this);
        // The result of exec() is dropped and Ok is returned in any case, because nothing here
        // depends on how the window was closed.
        plat::ui().modalDialog(dlg.windowTitle(), QString(), [&dlg] {
            dlg.exec();
            return plat::Answer::Ok;
        });
        return;
    }
    // The item's text begins the failure message, for example "Force dailycleanup was not done",
    // so new table entries should read well in front of those words.
    act(sub, dootherselect->currentText() + QStringLiteral(" was not done"));
}
