// The collector and ISP server definition windows against the in-process simulated collector:
// collectors defined, tested, set offline and online and found again after a restart; server
// definitions added, edited byte for byte and deleted; failed reads and refused uploads; and a
// first start on an empty profile that defines its collector from the windows.

#include "wire/credentials.h"
#include "wire/globmod.h"
#include "core/fileopen.h"
#include "core/changepw.h"
#include "core/logon.h"
#include "core/newlogon.h"
#include "core/servdef.h"
#include "core/startup.h"
#include "display/listwin.h"
#include "shell/collectors.h"
#include "shell/defcol.h"
#include "shell/editserv.h"
#include "shell/edwebuser.h"
#include "shell/globsettings.h"
#include "shell/mainform.h"
#include "shell/sslcert.h"
#include "shell/tsmserv.h"
#include "sim/collector/demo.h"
#include "sim/collector/service.h"
#include "tests/sim/collectorsim.h"
#include "tests/support/cleanstate.h"
#include "tests/support/drivingui.h"
#include "tests/support/scriptedui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <memory>

using testsupport::DrivingUi;
using testsupport::ScriptedUi;

namespace {

// Looks the widget up by class and object name. A miss is recorded with the name as a non-fatal
// failure and null still comes back: the ASSERT macros cannot be used in a function that returns a
// value.
template <typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Replaces the whole content of the field in one step; no key events are sent, so a handler that
// waits for typed keys would not see it.
void type(QWidget *dlg, const char *name, const QString &text)
{
    QLineEdit *ed = child<QLineEdit>(dlg, name);
    ed->setText(text);
}

// A simulated collector whose requests are recorded by key ("O/L", "Z/B", ...).
struct LoggedCollector
{
    std::unique_ptr<sim::CollectorService> svc;
    // Guards keys, which the service's log callback appends to and count reads, whatever thread
    // the callback runs on.
    QMutex mutex;
    QStringList keys;

    bool start(const QString &stateDir)
    {
        sim::CollectorConfig cfg;
        cfg.stateDir = stateDir;
        svc = std::make_unique<sim::CollectorService>(cfg);
        // The log is connected before start, so that no request can come in unrecorded. The
        // callback keeps a pointer to this object, which must therefore stay where it is while the
        // service runs.
        svc->setLog([this](const QString &line) {
            QMutexLocker lock(&mutex);
            // The key is the text before the first blank, without its colon: a line that begins
            // "O/L: " is kept as "O/L".
            keys.append(line.section(u' ', 0, 0).remove(u':'));
        });
        // Port 0 lets the system pick a free port, so test runs side by side do not collide;
        // svc->port() tells which one it became.
        return svc->start(QHostAddress::LocalHost, 0);
    }
    // Counts exact matches since the start. The list is never emptied, so a test that looks at a
    // single step takes the count before it and compares afterwards.
    int count(const QString &key)
    {
        QMutexLocker lock(&mutex);
        return int(keys.count(key));
    }
};

// Gives each test a temporary profile, a running collector and a port that refuses connections,
// with scripted answers for message boxes and scripted actions for dialogs.
class DefWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        korv::state().datafolder = data.path() + u'/';
        ASSERT_TRUE(col.start(data.path() + QStringLiteral("/collector")));
        // A port where nothing listens: a collector that is down.
        sim::CollectorConfig cfg;
        cfg.stateDir = data.path() + QStringLiteral("/gone");
        sim::CollectorService gone(cfg);
        ASSERT_TRUE(gone.start(QHostAddress::LocalHost, 0));
        // The system has just handed this port out as free. It must be read while the service
        // still runs; after stop nothing listens there.
        downport = gone.port();
        gone.stop();
        // The order matters to the tests, which choose an instance by its index in combo_port: 1
        // is the running collector, 2 the one that is down.
        korv::setinstanceports({1955, col.svc->port(), downport});
    }
    // The instance ports are set outside the fixture object, so they are put back here or the next
    // test would inherit them. This runs even when SetUp stopped at a failed assertion.
    void TearDown() override { korv::resetinstanceports(); }

    // Declared first, so that it is constructed before the other members and destroyed after them.
    testsupport::CleanState clean;
    QTemporaryDir data;
    LoggedCollector col;
    int downport = 0;
    ScriptedUi ui;
    // Holds a reference to ui and must stay declared after it.
    DrivingUi driving{ui};
};

// Searches column 0, where the lists keep the name. A negative result means there is no such row,
// and several tests use that to prove a row absent.
int rowOf(const Theadgrid_f *hg, const QString &name)
{
    return hg->locaterow(0, name);
}

} // namespace

// Follows one collector through its whole life in slot 0. Each stage starts from what the one
// before left behind, so the order of the blocks cannot be changed.
TEST_F(DefWindows, CollectorIsDefinedTestedSwitchedAndFoundAgainAfterARestart)
{
    Tcollectors_f w(nullptr);
    w.filllist();
    EXPECT_EQ(w.hg->rowcount(), 0);

    QStringList statuses;
    // The script is handed over before the click, because the click opens the dialog and returns
    // only when it has closed. The labels of the dialog have to be read inside the script for the
    // same reason.
    driving.drive(QStringLiteral("Add a data collector"), [&](QWidget *dlg) {
        // The lower case and the trailing blank must be gone from the saved name, which is
        // compared with "MY COL" below.
        type(dlg, "ed_cname", QStringLiteral("my col "));
        type(dlg, "ed_col", QStringLiteral("127.0.0.1"));
        QComboBox *combo = child<QComboBox>(dlg, "combo_port");
        QPushButton *test = child<QPushButton>(dlg, "testbut");
        QLabel *stat = child<QLabel>(dlg, "stat");
        combo->setCurrentIndex(2); // the instance that is down
        test->click();
        statuses.append(stat->text());
        // The choice stays on the running instance when OK is clicked, so this is the port that
        // slot 0 must hold afterwards.
        combo->setCurrentIndex(1);
        test->click();
        statuses.append(stat->text());
        child<QPushButton>(dlg, "okbut")->click();
        return true;
    });
    w.addbut->click();
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("There is NO connection to the collector"),
                                     QStringLiteral("Connection is OK")}));
    // The test went through the scratch slot only.
    EXPECT_EQ(colarr[tcolarr::scratch].port(), col.svc->port());
    ASSERT_TRUE(colarr[0].inuse());
    EXPECT_EQ(colarr[0].name(), QStringLiteral("MY COL"));
    EXPECT_EQ(colarr[0].port(), col.svc->port());
    ASSERT_EQ(w.hg->rowcount(), 1);
    EXPECT_EQ(w.hg->cellat(3, 0), QStringLiteral("9.5.1.0"));

    // Offline: "Offline" and no version request; online again: the version.
    w.hg->selectrow(0);
    // Taken while the collector is online and already asked; an unchanged count after the switch
    // proves that going offline sent no version query.
    const int hellos = col.count(QStringLiteral("O/L"));
    w.offlineitem->trigger();
    EXPECT_EQ(w.hg->cellat(3, 0), QStringLiteral("Offline"));
    EXPECT_EQ(col.count(QStringLiteral("O/L")), hellos);
    // The row is selected anew, so the step does not depend on whether the list keeps its
    // selection over a refresh.
    w.hg->selectrow(0);
    w.onlineitem->trigger();
    EXPECT_EQ(w.hg->cellat(3, 0), QStringLiteral("9.5.1.0"));

    // Every change was saved: a restart finds the collector as it was left.
    const colrec saved = colarr[0];
    colarr.clear();
    loadcolarr(colarr, korv::colarrfile(), QString());
    EXPECT_EQ(colarr[0].bytes(), saved.bytes());
    EXPECT_TRUE(colarr[0].online());
    EXPECT_EQ(colarr[0].name(), QStringLiteral("MY COL"));

    // A second collector may not take the same name in other case.
    driving.drive(QStringLiteral("Add a data collector"), [&](QWidget *dlg) {
        type(dlg, "ed_cname", QStringLiteral("My Col"));
        type(dlg, "ed_col", QStringLiteral("other"));
        // OK leaves the dialog open here, which is why the message can still be read and why the
        // script has to cancel; otherwise the click on addbut would not return.
        child<QPushButton>(dlg, "okbut")->click();
        statuses.append(child<QLabel>(dlg, "stat")->text());
        child<QPushButton>(dlg, "cancelbut")->click();
        return true;
    });
    w.addbut->click();
    EXPECT_EQ(statuses.last(), QStringLiteral("The user friendly name must be unique"));
    EXPECT_FALSE(colarr[1].inuse());

    // Delete clears the slot whole, in the file too.
    w.hg->selectrow(0);
    w.delbut->click();
    EXPECT_EQ(w.hg->rowcount(), 0);
    // The file is loaded into a second array, so that what is still in memory in colarr cannot be
    // mistaken for what was saved.
    tcolarr reloaded;
    loadcolarr(reloaded, korv::colarrfile(), QString());
    EXPECT_FALSE(reloaded[0].inuse());
    // The empty host shows that the contents of the slot went too, and not only its in-use flag.
    EXPECT_TRUE(reloaded[0].host().isEmpty());
    // A script left over would mean that a dialog expected above never opened.
    EXPECT_EQ(driving.pending(), 0);
}

// Port 19551 is none of the three instance ports set by the fixture, so the dialog is given a port
// outside that list. The script changes only the name, and the port must come through the OK
// untouched.
TEST_F(DefWindows, EditingACollectorOnAnotherPortKeepsThePort)
{
    colarr[0].setInuse(true);
    colarr[0].setOnline(true);
    colarr[0].setName(u"DEMO");
    colarr[0].setHost(u"127.0.0.1");
    colarr[0].setPort(19551);
    driving.drive(QStringLiteral("Edit data collector"), [&](QWidget *dlg) {
        type(dlg, "ed_cname", QStringLiteral("DEMO 2"));
        child<QPushButton>(dlg, "okbut")->click();
        return true;
    });
    EXPECT_EQ(korv::rundefcol(nullptr, 0), 0);
    EXPECT_EQ(colarr[0].name(), QStringLiteral("DEMO 2"));
    EXPECT_EQ(colarr[0].port(), 19551);
}

// Collectors that do not answer the version query show "?" and are named in the status line,
// each by its own name and once: not as the main window's current server, which was asked
// nothing, on a red line of their own.
TEST_F(DefWindows, CollectorsThatDoNotAnswerAreToldByTheirNamesOnce)
{
    // Both silent collectors share one dead port, so only their names can tell them apart in the
    // status line.
    const std::pair<const char16_t *, int> collectors[] = {
        {u"UP", col.svc->port()}, {u"DOWN ONE", downport}, {u"DOWN TWO", downport}};
    for (int c = 0; c < 3; ++c) {
        colarr[c].setInuse(true);
        colarr[c].setOnline(true);
        colarr[c].setName(collectors[c].first);
        colarr[c].setHost(u"127.0.0.1");
        colarr[c].setPort(collectors[c].second);
    }
    // The main window's current server, on the collector that answers.
    currentcol = 0;
    servarr.row(-1)[0].setInuse(true);
    servarr.row(-1)[0].setCon(tservrec::conName, u"PROD01");
    servernum = 0;

    Tcollectors_f w(nullptr);
    w.filllist();
    ASSERT_EQ(w.hg->rowcount(), 3);
    EXPECT_EQ(w.hg->cellat(3, rowOf(w.hg, QStringLiteral("UP"))), QStringLiteral("9.5.1.0"));
    EXPECT_EQ(w.hg->cellat(3, rowOf(w.hg, QStringLiteral("DOWN ONE"))), QStringLiteral("?"));
    EXPECT_EQ(w.hg->cellat(3, rowOf(w.hg, QStringLiteral("DOWN TWO"))), QStringLiteral("?"));
    // The text is compared whole: the names come first in one list, then a reason for each. Any
    // mention of UP or PROD01, or a name told twice over, would break the match.
    EXPECT_EQ(
        w.list->status->text(),
        QStringLiteral("DOWN ONE, DOWN TWO did not answer: the collector DOWN ONE could not be reached; "
                       "the collector DOWN TWO could not be reached"));
    const auto *line = w.findChild<QLabel *>(QStringLiteral("failureline"));
    // The label may be absent altogether. The streamed text is evaluated only when the check
    // fails, and then line is not null.
    EXPECT_TRUE(!line || line->text().isEmpty()) << line->text().toStdString();
}

// --- ISP servers ---------------------------------------------------------------------------

class ServerWindows : public DefWindows
{
protected:
    // Builds on the base fixture: the server goes into the running collector first, then slot 0 is
    // pointed at that collector, and only then is the table read through it.
    void SetUp() override
    {
        DefWindows::SetUp();
        sim::Collector &c = col.svc->collector();
        tservrec rec = testsupport::srv1Record();
        int rc = 0;
        // The collector assigns the slot; the tests use it to look at the collector's own copy of
        // the record, independent of what the window shows.
        slot = c.addServer(rec.bytes(), &rc);
        ASSERT_GE(slot, 0);
        // What the collector learnt of the server: a level the dialog's list does not hold.
        c.editServer(slot, [](tservrec &r) {
            // The grid shows 813 as "8.1.3". Together with the values set below it acts as a
            // marker: the edit test compares the record byte by byte and would notice any of them
            // lost.
            r.setTsmvers(813);
            r.setPlat(u"Linux/x86_64");
            r.setLastacc(45000.5);
            r.setGenint(9, 77);
            r.setGenbol(17, false);
        });
        colarr[0].setInuse(true);
        colarr[0].setOnline(true);
        colarr[0].setName(u"COL");
        colarr[0].setHost(u"127.0.0.1");
        colarr[0].setPort(col.svc->port());
        currentcol = 0;
        korv::credentials().set(QStringLiteral("admin"), plat::Secret(u"admin"));
        // Deleting requires a logon; the test of the refusal switches this off again.
        korv::logonstate().loggedon = true;
        win = std::make_unique<Ttsmserv_f>(nullptr);
        reload();
    }
    void TearDown() override
    {
        // The window is destroyed before the base class takes the instance ports back.
        win.reset();
        DefWindows::TearDown();
    }

    // Fetches the table of collector 0 and makes it the current copy before the grid is filled
    // from it. The read goes into a local row, so a failed one leaves servarr as it was.
    void reload()
    {
        tservrow row;
        int rc = 0;
        ASSERT_TRUE(korv::serverTable(0, row, rc));
        servarr.row(0) = row;
        servarr.setcurrentcopy(0);
        win->fillgrid();
    }

    // Reports a missing name by false instead of selecting row -1, so that the caller's
    // ASSERT_TRUE stops the test before a button acts on the wrong row.
    bool select(const QString &name)
    {
        const int r = rowOf(win->hg, name);
        if (r < 0)
            return false;
        win->hg->selectrow(r);
        return true;
    }

    int slot = -1;
    std::unique_ptr<Ttsmserv_f> win;
};

TEST_F(ServerWindows, AddEditDelete)
{
    ASSERT_EQ(win->hg->rowcount(), 1);
    EXPECT_EQ(win->hg->cellat(4, 0), QStringLiteral("8.1.3"));
    EXPECT_EQ(win->statusbar->text(), QStringLiteral("Defined servers: 1"));

    driving.drive(QStringLiteral("TSM server setup"), [&](QWidget *dlg) {
        type(dlg, "ed_host", QStringLiteral("new.example.net"));
        // The blanks and the parentheses each become an underscore while the case is kept: "my srv
        // (1)" is stored as "my_srv__1_".
        type(dlg, "ed_name", QStringLiteral("my srv (1)"));
        type(dlg, "ed_admin", QStringLiteral("ADMIN"));
        type(dlg, "ed_pass", QStringLiteral("admin"));
        child<QCheckBox>(dlg, "checkssl")->setChecked(true);
        child<QPushButton>(dlg, "okbut")->click();
        return true;
    });
    win->addbut->click();
    const int added = col.svc->collector().findServer(QStringLiteral("my_srv__1_"));
    ASSERT_GE(added, 0);
    // A new definition carries level 550, unlike the 813 that the fixture gave SRV1.
    EXPECT_EQ(col.svc->collector().server(added).tsmvers(), 550);
    EXPECT_EQ(win->statusbar->text(), QStringLiteral("Defined servers: 2"));
    const int r = rowOf(win->hg, QStringLiteral("my_srv__1_"));
    ASSERT_GE(r, 0);
    // The script typed no port, so 1500 is what the dialog supplied itself; the suffix comes from
    // the ticked box.
    EXPECT_EQ(win->hg->cellat(2, r), QStringLiteral("1500 SSL"));

    // Only the description changes in the collector's copy; the 8.1.3 level survives.
    const QByteArray before = col.svc->collector().serverRecord(slot);
    ASSERT_TRUE(select(QStringLiteral("SRV1")));
    // The starting value is not empty, so the check for an empty text below can only pass if the
    // script really ran and read the field.
    QString shownpw = QStringLiteral("?");
    driving.drive(QStringLiteral("TSM server setup"), [&](QWidget *dlg) {
        shownpw = child<QLineEdit>(dlg, "ed_pass")->text();
        type(dlg, "ed_desc", QStringLiteral("backup of the branch"));
        child<QPushButton>(dlg, "okbut")->click();
        return true;
    });
    win->editbut->click();
    EXPECT_TRUE(shownpw.isEmpty());
    const QByteArray after = col.svc->collector().serverRecord(slot);
    // The size has to be right before the loop indexes both arrays.
    ASSERT_EQ(after.size(), tservrec::size);
    for (qsizetype i = 0; i < after.size(); ++i) {
        // Bytes 411 to 561 may differ: 151 bytes, one more than the 150 characters the description
        // field accepts. Everything else must be equal, also after an OK with the password field
        // left empty.
        if (i < 411 || i > 411 + 150) {
            EXPECT_EQ(before[i], after[i]) << "byte " << i;
        }
    }
    EXPECT_EQ(col.svc->collector().server(slot).desc(), QStringLiteral("backup of the branch"));
    EXPECT_EQ(col.svc->collector().server(slot).tsmvers(), 813);

    // Delete asks first; the definition is gone from the collector and the list.
    ASSERT_TRUE(select(QStringLiteral("my_srv__1_")));
    // Queued before the click, since the question is asked and answered while click is still
    // running.
    ui.answer(plat::Answer::Yes);
    win->delbut->click();
    EXPECT_LT(col.svc->collector().findServer(QStringLiteral("my_srv__1_")), 0);
    EXPECT_EQ(win->statusbar->text(), QStringLiteral("Defined servers: 1"));
    // The single box is the delete question, so adding and editing showed none.
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Attention"));
    EXPECT_EQ(driving.pending(), 0);
}

// The status pass after a save cannot read the server table back: the list says so beside the
// rows it still shows, and "Update now" reads the table again.
TEST_F(ServerWindows, ATableNotReadBackAfterASaveIsToldAndReadOnUpdate)
{
    Tmainform_f main;
    // An empty player keeps the main window silent during the test.
    main.setsoundplayer([](const QString &) {});
    // Without "once" the fault stays until clearFaults. It hits only the table read X/I; the
    // upload itself succeeds, so the collector has NEW1 while the list cannot know it.
    col.svc->addFault(*sim::parseFault(QStringLiteral("rc=12@X/I")));
    driving.drive(QStringLiteral("TSM server setup"), [&](QWidget *dlg) {
        type(dlg, "ed_host", QStringLiteral("new.example.net"));
        type(dlg, "ed_name", QStringLiteral("NEW1"));
        type(dlg, "ed_admin", QStringLiteral("ADMIN"));
        type(dlg, "ed_pass", QStringLiteral("pw"));
        child<QPushButton>(dlg, "okbut")->click();
        return true;
    });
    const int reads = col.count(QStringLiteral("X/I"));
    win->addbut->click();
    ASSERT_GE(col.svc->collector().findServer(QStringLiteral("NEW1")), 0);
    // Proves that the table was asked for after the save, so the missing row comes from the failed
    // read and not from a read that was never tried.
    EXPECT_GT(col.count(QStringLiteral("X/I")), reads);
    EXPECT_LT(rowOf(win->hg, QStringLiteral("NEW1")), 0);
    const QString told = win->statusbar->text();
    EXPECT_TRUE(told.startsWith(QStringLiteral("Defined servers: 1"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("COL")) && told.contains(QStringLiteral("return code 12")))
        << told.toStdString();

    col.svc->clearFaults();
    win->list->action(QStringLiteral("updatenow"))->trigger();
    EXPECT_GE(rowOf(win->hg, QStringLiteral("NEW1")), 0);
    EXPECT_EQ(win->statusbar->text(), QStringLiteral("Defined servers: 2"));
    EXPECT_EQ(driving.pending(), 0);
}

// After the user chose another collector the list, still showing the first one's servers, acts
// on none of them: a button first shows the now current collector's table and says so.
TEST_F(ServerWindows, AListOfAnotherCollectorIsFilledAnewBeforeItsButtonsAct)
{
    // Both slots lead to the same simulated collector, so the two tables are alike. Only the count
    // of X/I requests and the name in the message can show that the list was filled anew.
    colarr[1] = colarr[0];
    colarr[1].setName(u"COL2");
    for (const char *button : {"addbut", "editbut", "delbut"}) {
        SCOPED_TRACE(button);
        // Each round first fills the list from collector 0 and selects a row; changing currentcol
        // afterwards without a refill is what makes the list out of date.
        currentcol = 0;
        reload();
        ASSERT_TRUE(select(QStringLiteral("SRV1")));
        currentcol = 1;
        const int reads = col.count(QStringLiteral("X/I"));
        const int shown = ui.count();
        ui.answer(plat::Answer::Ok);
        win->list->button(QString::fromLatin1(button))->click();
        EXPECT_GT(col.count(QStringLiteral("X/I")), reads);
        EXPECT_EQ(win->statusbar->text(), QStringLiteral("Defined servers: 1"));
        ASSERT_EQ(ui.count(), shown + 1);
        EXPECT_EQ(ui.shown().back().text, QStringLiteral("The list now shows the servers of COL2: choose again."));
        // No dialog was opened by the add or edit button. The count of "D" after the loop shows
        // the same for the delete button's request.
        EXPECT_TRUE(driving.driven.isEmpty());
    }
    EXPECT_EQ(col.count(QStringLiteral("D")), 0);

    // The list now shows the current collector: the button acts.
    ASSERT_TRUE(select(QStringLiteral("SRV1")));
    const int shown = ui.count();
    // Answering No is enough: the "Attention" question appearing at all proves that the button
    // acted this time, and SRV1 stays defined.
    ui.answer(plat::Answer::No);
    win->delbut->click();
    EXPECT_EQ(ui.count(), shown + 1);
    EXPECT_EQ(ui.shown().back().caption, QStringLiteral("Attention"));
}

TEST_F(ServerWindows, DeleteWithoutLogonIsRefusedAndSendsNothing)
{
    korv::logonstate().loggedon = false;
    ASSERT_TRUE(select(QStringLiteral("SRV1")));
    ui.answer(plat::Answer::Ok);
    win->delbut->click();
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("You are not logged on, so you are not allowed to do this"));
    // The refusal comes before anything is sent, so the collector never sees a delete request.
    EXPECT_EQ(col.count(QStringLiteral("D")), 0);
    EXPECT_GE(col.svc->collector().findServer(QStringLiteral("SRV1")), 0);
}

TEST_F(ServerWindows, DeleteTheCollectorRefusesIsToldAndTheServerStaysListed)
{
    for (const int rc : {12, 3}) {
        SCOPED_TRACE(rc);
        col.svc->clearFaults();
        // With "once" the fault is used up by a single delete request, and each round sets its own
        // with the code under test.
        col.svc->addFault(*sim::parseFault(QStringLiteral("rc=%1,once@D").arg(rc)));
        ASSERT_TRUE(select(QStringLiteral("SRV1")));
        const int shown = ui.count();
        // Two boxes follow each other within one click, so both answers are queued beforehand in
        // the order the boxes appear.
        ui.answer(plat::Answer::Yes); // the question
        ui.answer(plat::Answer::Ok);  // the refusal
        win->delbut->click();
        ASSERT_EQ(ui.count(), shown + 2);
        EXPECT_EQ(ui.shown().back().caption, QStringLiteral("Error"));
        EXPECT_EQ(ui.shown().back().text,
                  QStringLiteral("The server definition SRV1 was not deleted: return code %1").arg(rc));
        EXPECT_GE(col.svc->collector().findServer(QStringLiteral("SRV1")), 0);
        EXPECT_GE(rowOf(win->hg, QStringLiteral("SRV1")), 0);
        EXPECT_EQ(win->statusbar->text(), QStringLiteral("Defined servers: 1"));
    }
    // One request for each of the two rounds: a refused delete is not tried again.
    EXPECT_EQ(col.count(QStringLiteral("D")), 2);
}

TEST_F(ServerWindows, RecordThatCouldNotBeReadOpensNoEditorAndUploadsNothing)
{
    const QByteArray before = col.svc->collector().serverRecord(slot);
    // The box gives the reason of the read, never one of a store ("no room").
    const struct
    {
        const char *fault;
        const char *reason;
    } faults[] = {{"cut@X/C", ""}, {"rc=9999,once@X/C", ""}, {"close,once@X/C", ""}, {"rc=12,once@X/C", "return code 12"}};
    for (const auto &f : faults) {
        SCOPED_TRACE(f.fault);
        // The first fault in the table has no "once" and would otherwise still be active in the
        // later rounds.
        col.svc->clearFaults();
        col.svc->addFault(*sim::parseFault(QString::fromLatin1(f.fault)));
        ASSERT_TRUE(select(QStringLiteral("SRV1")));
        const int shown = ui.count();
        ui.answer(plat::Answer::Ok); // the error; no editor may open after it
        win->editbut->click();
        ASSERT_EQ(ui.count(), shown + 1);
        EXPECT_EQ(ui.shown().back().caption, QStringLiteral("Error"));
        const QString text = ui.shown().back().text;
        EXPECT_TRUE(text.contains(QStringLiteral("could not be read"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(f.reason))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("no room"))) << text.toStdString();
    }
    col.svc->clearFaults();
    // Z/B is the upload request. Had an editor opened on a record that was never read, its OK
    // could have overwritten the good definition.
    EXPECT_EQ(col.count(QStringLiteral("Z/B")), 0);
    EXPECT_EQ(col.svc->collector().serverRecord(slot), before);
}

TEST_F(ServerWindows, RefusedUploadKeepsTheDialogOpen)
{
    col.svc->addFault(*sim::parseFault(QStringLiteral("rc=12,once@Z/B")));
    ASSERT_TRUE(select(QStringLiteral("SRV1")));
    bool stayedopen = false;
    driving.drive(QStringLiteral("TSM server setup"), [&](QWidget *dlg) {
        type(dlg, "ed_desc", QStringLiteral("lost?"));
        // Queued inside the script, right before the click that brings up the error box on top of
        // the open dialog.
        ui.answer(plat::Answer::Ok);
        child<QPushButton>(dlg, "okbut")->click();
        // Noted while the dialog still exists; it is gone by the time runeditserv has returned.
        // The typed text must survive as well, so that the user can try again.
        stayedopen = dlg->isVisible() && child<QLineEdit>(dlg, "ed_desc")->text() == QStringLiteral("lost?");
        // The refused OK did not end the dialog, so the script has to, and runeditserv then
        // reports false.
        child<QPushButton>(dlg, "cancelbut")->click();
        return true;
    });
    EXPECT_FALSE(korv::runeditserv(nullptr, slot, 0));
    EXPECT_TRUE(stayedopen);
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(ui.shown()[0].text.startsWith(QStringLiteral("The server definition was not saved")));
    // Read from the collector's own record, which shows that the refused description was not
    // stored there.
    EXPECT_TRUE(col.svc->collector().server(slot).desc().isEmpty());
}

// --- the first start --------------------------------------------------------------------------

TEST_F(DefWindows, NewcomerDefinesTheCollectorLogsOnAndSeesTheServers)
{
    ASSERT_TRUE(sim::setupDemo(col.svc->collector()));
    // The entry is kept in the user's settings, outside the temporary profile. It is removed so
    // that the welcome window appears, as for a newcomer, and takes the first queued answer.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
              QStringLiteral("Korvane_client"))
        .remove(QStringLiteral("initmessage"));
    ASSERT_FALSE(QFile::exists(korv::colarrfile()));

    Tmainform_f w;
    // Must be in place before startup: no button is clicked in this test, the collector dialog has
    // to open from the start itself.
    korv::installdefinitionhooks(w);
    w.setsoundplayer([](const QString &) {});
    ui.answer(plat::Answer::Ok); // the welcome window
    driving.drive(QStringLiteral("Add a data collector"), [&](QWidget *dlg) {
        type(dlg, "ed_cname", QStringLiteral("Demo collector"));
        type(dlg, "ed_col", QStringLiteral("127.0.0.1"));
        child<QComboBox>(dlg, "combo_port")->setCurrentIndex(1);
        child<QPushButton>(dlg, "okbut")->click();
        return true;
    });
    driving.drive(QStringLiteral("Logon"), [&](QWidget *dlg) {
        // Returning false leaves the script pending, and the driver calls it again later.
        if (child<QComboBox>(dlg, "servselect")->count() == 0)
            return false; // its lists are still being filled
        type(dlg, "eduser", QStringLiteral("admin"));
        type(dlg, "edpass", QStringLiteral("admin"));
        child<QPushButton>(dlg, "logonbut")->click();
        return true;
    });
    ASSERT_TRUE(w.startup());
    // Both scripts ran, so the start really went through the collector dialog and the logon.
    EXPECT_EQ(driving.pending(), 0);
    EXPECT_TRUE(korv::logonstate().loggedon);
    EXPECT_EQ(currentcol, 0);
    EXPECT_TRUE(QFile::exists(korv::colarrfile()));
    EXPECT_FALSE(w.servlist().isEmpty());

    Ttsmserv_f servers(nullptr);
    servers.fillgrid();
    // Each slot in use at the collector must appear as one row, so the list is checked against the
    // collector itself and not against a fixed number.
    EXPECT_EQ(servers.hg->rowcount(), int(col.svc->collector().usedSlots().size()));
    EXPECT_GE(rowOf(servers.hg, QStringLiteral("PROD01")), 0);
}

// --- the setup notes ---------------------------------------------------------------------------

TEST_F(DefWindows, SetupNotesComeWithTheProgramAndOpenFromTheirButtons)
{
    // The console as installed by the build: its program folder holds the notes.
    korv::StartOptions o;
    o.arguments = {QStringLiteral("korvane")};
    o.datafolder = data.path() + QStringLiteral("/profile");
    o.programfolder = QStringLiteral(KORV_PROGRAM_DIR);
    o.widgetui = false;
    korv::AppContext ctx(o);
    ASSERT_EQ(ctx.init(), korv::AppContext::Start::Ready);
    QStringList opened;
    // Replaces the real opener, so no viewer is started and the paths can be compared. Returning
    // true reports success; the check for no message boxes at the end relies on it.
    korv::setfileopener([&opened](const QString &path) {
        opened << path;
        return true;
    });
    Teditserv_f servdlg(nullptr, korv::kNewServer, 0);
    servdlg.sslbut->click();
    servdlg.ipv6but->click();
    Tsslcert_f certs(nullptr);
    child<QPushButton>(&certs, "butprereq")->click();

    const QString dir = QStringLiteral(KORV_PROGRAM_DIR "/");
    // The order is that of the three clicks; the certificate window opens the same note as the SSL
    // button of the server dialog.
    EXPECT_EQ(opened, QStringList({dir + QStringLiteral("sslsetup.rtf"), dir + QStringLiteral("ipv6setup.rtf"),
                                   dir + QStringLiteral("sslsetup.rtf")}));
    // A correct path is not enough: each note must exist in the program folder and begin with the
    // RTF signature.
    for (const QString &path : opened) {
        QFile doc(path);
        ASSERT_TRUE(doc.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(doc.readAll().startsWith("{\\rtf1")) << path.toStdString();
    }
    EXPECT_EQ(ui.count(), 0);
}

// Every password field shows what is typed as one "*" a character.
TEST_F(DefWindows, PasswordFieldsShowStars)
{
    Tlogon_f logon;
    Tnewlogon_f relogon(QString(), QStringLiteral("PROD01"), 0);
    Tchangepw_f change(QStringLiteral("PROD01"), QStringLiteral("ADMIN"), 0);
    Teditserv_f servdlg(nullptr, korv::kNewServer, 0);
    Tedwebuser_f webuser(nullptr);
    Tglobsettings_f settings(nullptr);
    const std::pair<QWidget *, const char *> fields[] = {
        {&logon, "edpass"},    {&relogon, "pw"},     {&change, "pw1"},      {&change, "pw2"},
        {&servdlg, "ed_pass"}, {&webuser, "edpass"}, {&settings, "tag303"},
    };
    for (const auto &[dlg, name] : fields) {
        SCOPED_TRACE(name);
        auto *ed = dlg->findChild<QLineEdit *>(QLatin1String(name));
        // Stops before the null pointer is used, and the trace names the field that is missing.
        ASSERT_NE(ed, nullptr);
        ed->setText(QStringLiteral("s3cret"));
        // displayText gives what the user would see, so the style's mask character counts too: the
        // six characters of "s3cret" must show as six stars, not as the dots many styles use.
        EXPECT_EQ(ed->displayText(), QStringLiteral("******"));
    }
}

// --- layouts -----------------------------------------------------------------------------------

TEST_F(DefWindows, FieldsHoldHostNamesDescriptionsAndWholeInstanceItems)
{
    Tdefcol_f coldlg(nullptr, -1);
    // The widths are final only once the dialog is shown and its layout has been applied.
    coldlg.show();
    // The widest instance item is shown whole, drop-down arrow beside it.
    for (int i = 0; i < coldlg.combo_port->count(); ++i) {
        const QString item = coldlg.combo_port->itemText(i);
        // The 16 pixels on top of the text leave room for the arrow: an item 90 pixels wide needs
        // a box of more than 106.
        EXPECT_GT(coldlg.combo_port->width(), coldlg.combo_port->fontMetrics().horizontalAdvance(item) + 16)
            << item.toStdString();
    }
    EXPECT_GE(coldlg.combo_port->width(), coldlg.combo_port->sizeHint().width());

    Teditserv_f servdlg(nullptr, korv::kNewServer, 0);
    servdlg.show();
    const QString host = QStringLiteral("backup-server-01.branch-office.example.net");
    const QString desc = QStringLiteral("Backup server of the branch office, second floor");
    // All three fields are measured with the long host name, although two of them hold other
    // things, so each has to be wide enough for it.
    for (QLineEdit *ed : {servdlg.ed_host, servdlg.ed_name, servdlg.ed_admin}) {
        EXPECT_GT(ed->width(), ed->fontMetrics().horizontalAdvance(host)) << ed->objectName().toStdString();
    }
    EXPECT_GT(servdlg.ed_desc->width(), servdlg.ed_desc->fontMetrics().horizontalAdvance(desc));
    // Each field has its label beside it, and the label greys out with nothing else.
    auto *lab = servdlg.findChild<QLabel *>(QStringLiteral("lab_ed_host"));
    ASSERT_NE(lab, nullptr);
    EXPECT_EQ(lab->buddy(), servdlg.ed_host);
    EXPECT_EQ(lab->text(), QStringLiteral("Hostname or IP address of the ISP server :"));
    EXPECT_EQ(servdlg.ed_pass->echoMode(), QLineEdit::Password);
    // The same 150 characters that bound the description's bytes in the record compared by the
    // edit test.
    EXPECT_EQ(servdlg.ed_desc->maxLength(), 150);
}
