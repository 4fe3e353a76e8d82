// Support data: the run's status lines, the order and mail fields that cannot travel, and a
// run against the simulated collector on the manual clock: started, followed by the poll (which
// never runs twice at once), ended, its data set listed, loaded, mailed into the mail log and
// deleted with its three files.
#include "core/fileopen.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/mygant.h"
#include "operations/file_mounttime.h"
#include "operations/file_procanal.h"
#include "operations/file_sesanal.h"
#include "operations/tsmsupport.h"
#include "operations/tsmsupportshow.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "sim/collector/filestore.h"
#include "sim/collector/supportdata.h"
#include "tests/operations/opsfixture.h"
#include "wire/clock.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::spinUntil;

// The texts come from a free function of the record, two flags and the time, so no window,
// collector or clock is needed. The first flag marks a start that is under way, the second a stop
// that was asked for.
TEST(SupportStatus, FollowsTheRunFromStartToEnd)
{
    tsupportrec r;
    // Times are in days, so a fraction of a day moves them on: 5.0 / 86400 is five seconds and
    // 61.0 / 1440 is 61 minutes.
    const double ten = plat::toTDateTime(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
    // A record that was never ordered has no start time or admin, and both lines show a question
    // mark instead of a zero date or an empty name.
    korv::SupportStatus s = korv::supportstatus(r, false, false, ten);
    EXPECT_EQ(s.runstat, QStringLiteral("Not running"));
    EXPECT_EQ(s.startstat, QStringLiteral("Start time : ?"));
    EXPECT_EQ(s.adminstat, QStringLiteral("Admin : ?"));
    EXPECT_EQ(korv::supportstatus(r, true, false, ten).runstat, QStringLiteral("Starting..."));

    // ordersupport returns the error text, so an empty result means the order was taken. The 60 is
    // the run time in minutes: a start at 10:00 gives the stop time 11:00 checked below.
    ASSERT_TRUE(
        korv::ordersupport(r, 60, ten, QStringLiteral("PROD01"), QStringLiteral("ADMIN"), u"pw").isEmpty());
    // The status depends on the running flag as well as on the order, so the test sets the flag by
    // hand here.
    r.setRunning(true);
    // Five seconds of 3600 have passed, which leaves 3595 seconds, shown as 00:59:55.
    s = korv::supportstatus(r, false, false, ten + 5.0 / 86400);
    EXPECT_EQ(s.runstat, QStringLiteral("Running..."));
    EXPECT_EQ(s.startstat, QStringLiteral("Start time : 1 Mar 10:00:00"));
    EXPECT_EQ(s.stopstat, QStringLiteral("Stop time : 1 Mar 11:00:00"));
    EXPECT_EQ(s.remstat, QStringLiteral("Remaining time : 00:59:55"));
    EXPECT_EQ(s.serverstat, QStringLiteral("Server : PROD01"));
    EXPECT_EQ(s.adminstat, QStringLiteral("Admin : ADMIN"));
    // The stop flag takes precedence over the running flag, which is still set in the record.
    EXPECT_EQ(korv::supportstatus(r, false, true, ten).runstat,
              QStringLiteral("Stopping, last data is being collected..."));
    // One minute past the stop time, with the running flag still set and no stop asked for, the
    // text changes to stopping by itself. The remaining time is held at zero and does not go
    // negative.
    s = korv::supportstatus(r, false, false, ten + 61.0 / 1440);
    EXPECT_EQ(s.runstat, QStringLiteral("Stopping, last data is being collected..."));
    EXPECT_EQ(s.remstat, QStringLiteral("Remaining time : 00:00:00"));
}

// Covers the limits of the order record: a name of 40 characters is still taken, one of 41 is
// refused. Text outside the code page and a missing logon are refused too, and a refusal must
// leave the record as it was.
TEST(SupportOrder, RefusesWhatTheRecordCannotHold)
{
    tsupportrec r;
    const QString fits(40, u'A');
    EXPECT_TRUE(korv::ordersupport(r, 5, 1.0, fits, QStringLiteral("ADMIN"), u"pw").isEmpty());
    EXPECT_EQ(r.server(), fits);
    // Taken after a good order, so the comparison below is against real contents and not against
    // an empty record.
    const tsupportrec before = r;
    struct Case
    {
        const char *what;
        QString server, admin, pass;
    };
    // Each row spoils one thing and keeps the rest valid, so a refusal can be put down to that one
    // thing. The last row leaves both admin and password empty, as they are without a logon.
    const Case cases[] = {
        {"server of 41", QString(41, u'S'), QStringLiteral("ADMIN"), QStringLiteral("pw")},
        {"password of 41", QStringLiteral("PROD01"), QStringLiteral("ADMIN"), QString(41, u'p')},
        {"admin not in the code page", QStringLiteral("PROD01"), QStringLiteral("\u4e2d"),
         QStringLiteral("pw")},
        {"not logged on", QStringLiteral("PROD01"), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The start time is 2.0 here and 1.0 in the accepted order. A start time written before
        // the checks were through would therefore show up in the byte comparison, even though the
        // order was refused.
        EXPECT_FALSE(korv::ordersupport(r, 5, 2.0, c.server, c.admin, c.pass).isEmpty());
        EXPECT_EQ(r.bytes(), before.bytes());
    }
}

// supportmail either returns an error and an empty p2, or the finished p2 and no error. The caller
// can therefore tell from the error alone whether there is something to send.
TEST(SupportMail, ChecksItsFieldsInOrder)
{
    struct Case
    {
        const char *recv, *send, *subj;
        const char *error;
    };
    const Case cases[] = {
        {"", "me@x.org", "s", "Enter a valid receiver"},
        {"you#evil@x.org", "me@x.org", "s", "Enter a valid receiver"},
        {"you\xc2\xa4x@x.org", "me@x.org", "s", "Enter a valid receiver"},
        {"you@x.org", " ", "s", "Enter a valid sender (yourself)"},
        {"you@x.org", "me#x.org", "s", "Enter a valid sender (yourself)"},
        {"you@x.org", "me@x.org", "", "Enter a subject for the mail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recv);
        const korv::SupportMail m = korv::supportmail(QStringLiteral("SET1"), QString::fromUtf8(c.recv),
                                                      QString::fromUtf8(c.send), QString::fromUtf8(c.subj));
        EXPECT_EQ(m.error, QString::fromUtf8(c.error));
        EXPECT_TRUE(m.p2.isEmpty());
    }
    // The receiver has a leading blank that is missing from p2 below: addresses are trimmed before
    // they are joined.
    const korv::SupportMail ok = korv::supportmail(QStringLiteral("SET1"), QStringLiteral(" you@x.org"),
                                                   QStringLiteral("me@x.org"), QStringLiteral("Data"));
    EXPECT_EQ(ok.p2, QStringLiteral("SET1\u00a4you@x.org#me@x.org"));
    // A list whose last line has no line end is dropped whole, so not even the complete first
    // entry A is returned. With a line end after each name, the final one does not produce an
    // empty third entry.
    EXPECT_TRUE(korv::supportsets(QStringLiteral("A\r\nB")).isEmpty());
    EXPECT_EQ(korv::supportsets(QStringLiteral("SET_1\r\nSET_2\r\n")), (QStringList{"SET_1", "SET_2"}));
}

namespace {

// Fixture with the support window open on SRV1 and time under the test's control. Tests press the
// window's buttons, move time with advance, and then read the labels, the requests recorded in rec
// and the simulated collector's files.
struct SupportRun : testsupport::OpsSim
{
    // Begins at the time of the clock in use when the fixture is built and from then on moves only
    // through advance, so the remaining times can be checked to the second.
    korv::ManualClock clock{korv::clock().now()};
    // A QPointer turns null when its widget is destroyed, so the delete in TearDown does nothing
    // for a window that is already gone or was never made.
    QPointer<Ttsmsupport_f> w;
    // Further windows opened by a test. They are appended right after creation, so they are
    // deleted even when a later ASSERT leaves the test early.
    QList<QPointer<QWidget>> others;

    void SetUp() override
    {
        OpsSim::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before the window is built on a half-made simulation.
        if (HasFatalFailure())
            return;
        // The manual clock goes in before the window is created, so the window does not see
        // another clock first.
        korv::setClock(&clock);
        w = new Ttsmsupport_f(nullptr);
        ASSERT_TRUE(w->settarget(QStringLiteral("SRV1"), 0));
    }

    void TearDown() override
    {
        // The windows go while the manual clock is still installed. After that the global pointer
        // to the clock member is taken back, because the member is destroyed with the fixture.
        delete w.data();
        for (const auto &o : others)
            delete o.data();
        korv::setClock(nullptr);
        OpsSim::TearDown();
    }

    // Counts the requests with exactly this key since the recorder was last cleared. A test that
    // wants the requests of one action alone calls rec->clear() before it.
    int requests(const QString &key) const
    {
        int n = 0;
        for (const sim::RecordedRequest &r : rec->requests())
            n += r.key == key;
        return n;
    }

    // Moves the clock on by ms and lets the ticks due run.
    void advance(int ms)
    {
        clock.advance(ms);
        QCoreApplication::processEvents();
        // A poll started by a tick may still be waiting for its answer. Without this wait the
        // checks that follow could read labels from before the poll finished.
        spinUntil([&] { return !w->gettingdata(); });
    }
};

} // namespace

// Takes one data set through its whole life. The steps build on each other: the set listed at the
// end of the run is the one that is then shown, mailed and deleted.
TEST_F(SupportRun, StartedFollowedEndedListedMailedAndDeleted)
{
    EXPECT_EQ(w->runstat->text(), QStringLiteral("Not running"));
    EXPECT_EQ(w->datalist->count(), 0);
    // One minute, the unit of the run time, so the run is over after the two advances below: 5
    // seconds and then 60.
    w->runtime->setValue(1);
    w->startbut->click();
    EXPECT_TRUE(w->polling());
    EXPECT_EQ(requests(QStringLiteral("Z/H")), 1);
    EXPECT_EQ(w->runstat->text(), QStringLiteral("Starting..."));

    // The first poll replaces the starting text with the state the collector reports. Five of the
    // 60 seconds are gone, hence 00:00:55.
    advance(5000);
    EXPECT_EQ(w->runstat->text(), QStringLiteral("Running..."));
    EXPECT_EQ(w->serverstat->text(), QStringLiteral("Server : SRV1"));
    EXPECT_EQ(w->adminstat->text(), QStringLiteral("Admin : ADMIN"));
    EXPECT_EQ(w->remstat->text(), QStringLiteral("Remaining time : 00:00:55"));
    // The collector runs its queries with the password the order carried.
    tsupportrec sent;
    ASSERT_TRUE(sent.takedownload(svc->collector().record('H', -1)));
    EXPECT_EQ(sent.pass(), QStringLiteral("admin"));

    // A second start while the collector reports the run is refused.
    ui->answer(plat::Answer::Ok);
    // The answer to the message box is queued before the click, because the box comes up while the
    // click is being handled. The request count stays at one, so the refusal happens before an
    // order is sent.
    w->startbut->click();
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Data collection is already running"));
    EXPECT_EQ(requests(QStringLiteral("Z/H")), 1);

    // The clock now stands at 65 seconds, past the end of the run. The poll that sees the end also
    // stops the polling and fills the list, without a click.
    advance(60000);
    EXPECT_FALSE(w->polling());
    EXPECT_EQ(w->runstat->text(), QStringLiteral("Not running"));
    // Fatal, because item(0) on the next line would be null for an empty list.
    ASSERT_EQ(w->datalist->count(), 1);
    const QString set = w->datalist->item(0)->text();
    EXPECT_TRUE(set.startsWith(QStringLiteral("SRV1_"))) << set.toStdString();

    // The display window loads its summary table for the analyses.
    auto *show = new Ttsmsupportshow_f(nullptr);
    others.append(show);
    // Opening the window on a server lists the sets and also loads the first one. The table is
    // shared and not owned by the window: supportcol, supportcell and supportgrid are asked
    // without naming one.
    ASSERT_TRUE(show->settarget(QStringLiteral("SRV1"), 0));
    ASSERT_EQ(show->datalist->count(), 1);
    EXPECT_EQ(korv::supportcol(QStringLiteral("START_TIME")), 0);
    EXPECT_EQ(korv::supportcol(QStringLiteral("drive_name")), 15);
    // An unknown heading gives column -1, and supportcell turns that into an empty text, so
    // callers can ask for a column that a set does not have.
    EXPECT_EQ(korv::supportcol(QStringLiteral("no_such_column")), -1);
    EXPECT_TRUE(korv::supportcell(1, QStringLiteral("no_such_column")).isEmpty());
    EXPECT_GT(korv::supportgrid().rowCount(), 5);
    QStringList opened;
    // Records the path instead of starting a program for it. The lambda refers to the local list,
    // so the opener is reset straight after the click, before an ASSERT could leave the test.
    korv::setfileopener([&](const QString &path) {
        opened.append(path);
        return true;
    });
    show->butdisp2->click();
    korv::setfileopener({});
    ASSERT_EQ(opened.size(), 1);
    QFile info(opened.first());
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_TRUE(info.readAll().contains("=== Q STATUS"));

    // Mailed: the dialog checks its fields, then the mail log shows the set.
    Ttsmsupportmail_f mail(nullptr, set, 0, QStringLiteral("SRV1"));
    EXPECT_EQ(mail.supname->text(), set);
    // The # would break the p2 of the mail request, so the dialog refuses it itself and the count
    // of U/P requests stays at zero.
    mail.edrecv->setText(QStringLiteral("support#x@vendor.example"));
    mail.sendbut->click();
    EXPECT_EQ(mail.labstatus->text(), QStringLiteral("Enter a valid receiver"));
    EXPECT_EQ(requests(QStringLiteral("U/P")), 0);
    mail.edrecv->setText(QStringLiteral("support@vendor.example"));
    mail.edsend->setText(QStringLiteral("admin@example.org"));
    mail.edsubj->setText(QStringLiteral("Slow backups"));
    mail.sendbut->click();
    EXPECT_EQ(mail.labstatus->text(),
              QStringLiteral("Mail with support data %1 sent to support@vendor.example").arg(set));
    // A log file that does not exist reads as empty, so the check below fails with a message
    // instead of dereferencing an empty optional.
    const QByteArray log = svc->collector()
                               .files(sim::Area::Settings)
                               .read(QStringLiteral("maillog.txt"))
                               .value_or(QByteArray());
    EXPECT_TRUE(log.contains(("Support data " + set + " sent to support@vendor.example").toLatin1()))
        << log.data();

    // Deleted: three requests, also when one file is already gone.
    svc->collector()
        .files(sim::Area::Files)
        .remove(QStringLiteral("tsmsupport\\") + set + QStringLiteral("_inst.txt"));
    rec->clear();
    w->deletebut->click();
    EXPECT_EQ(requests(QStringLiteral("Y/B")), 3);
    EXPECT_EQ(w->datalist->count(), 0);
    EXPECT_FALSE(svc->collector()
                     .files(sim::Area::Files)
                     .exists(QStringLiteral("tsmsupport\\") + set + QStringLiteral(".tx1")));
}

// The run time is 30 minutes and only ten seconds pass, so the end can come from the stop alone
// and not from the time running out.
TEST_F(SupportRun, StopEndsTheRunAtTheNextPoll)
{
    w->runtime->setValue(30);
    w->startbut->click();
    advance(5000);
    ASSERT_EQ(w->runstat->text(), QStringLiteral("Running..."));
    w->stopbut->click();
    // The click changes the text at once, before a poll has confirmed anything. The next poll then
    // finds the run ended and lists the set collected up to that point.
    EXPECT_EQ(w->runstat->text(), QStringLiteral("Stopping, last data is being collected..."));
    advance(5000);
    EXPECT_EQ(w->runstat->text(), QStringLiteral("Not running"));
    EXPECT_FALSE(w->polling());
    EXPECT_EQ(w->datalist->count(), 1);
}

// The wait for an answer lets other events run, so a timer tick can enter Timer1Timer while an
// earlier call is still inside it. The second call must return without sending a request of its
// own.
TEST_F(SupportRun, APollThatWaitsIsNeverJoinedByTheNext)
{
    w->startbut->click();
    ASSERT_TRUE(w->polling());
    rec->clear();
    // Holds back the answer to the X/Z request, which keeps the poll waiting until the gate is
    // released.
    auto gate = svc->hold(u'X', u'Z');
    // Queued and not called, so it runs inside the outer Timer1Timer below, while that one
    // processes events during its wait. waitArrived makes sure that the request is really out
    // before the second tick is played.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            EXPECT_TRUE(gate->waitArrived());
            // The next tick comes while the poll still waits for its answer.
            w->Timer1Timer();
            // Queued again, so the answer is let go only after this lambda has returned to the
            // waiting poll.
            QMetaObject::invokeMethod(qApp, [&] { gate->release(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    w->Timer1Timer();
    // One request for two calls: the inner call sent nothing, and the outer one finished with the
    // real state.
    EXPECT_EQ(requests(QStringLiteral("X/Z")), 1);
    EXPECT_EQ(w->runstat->text(), QStringLiteral("Running..."));
    // The poll after it runs again.
    advance(5000);
    // The count was not cleared in between, so 2 means one more request. The mark that kept the
    // second call out has been taken back.
    EXPECT_EQ(requests(QStringLiteral("X/Z")), 2);
}

// What the collector did not answer or did not do is said, not shown as a state or as nothing:
// a run state that could not be read is no "Not running", and Start now then orders nothing;
// a stop or a mail the collector did not take, a data set it did not delete.
TEST_F(SupportRun, AStateNotReadAndActionsNotDoneAreSaid)
{
    // Makes the recorder answer a key with a return code and no data. With p2 given, only requests
    // with that p2 are answered so; for the others nullopt lets the request through to the
    // simulated collector. A null text, unlike an empty one, matches every p2.
    const auto fail = [this](const char *key, int code, const char *p2 = nullptr) {
        const QString want = p2 ? QLatin1String(p2) : QString();
        rec->answer(QLatin1String(key), [code, want](const sim::RecordedRequest &r) {
            return want.isNull() || r.p2 == want ? std::optional<sim::LocalReply>(sim::LocalReply{code, {}})
                                                 : std::nullopt;
        });
    };
    // Puts an answer that always declines in the place of the failing one, so the key reaches the
    // simulated collector again.
    const auto pass = [this](const char *key) {
        rec->answer(QLatin1String(key), [](const sim::RecordedRequest &) { return std::nullopt; });
    };

    fail("X/Z", 12, "B");
    w->get_current_status();
    EXPECT_EQ(w->runstat->text(),
              QStringLiteral("The state of the data collection could not be read: return code 12"));
    // Clears the recorded requests only: the planned failure stays in force, as the click below
    // shows.
    rec->clear();
    ui->answer(plat::Answer::Ok);
    w->startbut->click();
    ASSERT_EQ(ui->shown().size(), 1u);
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("Nothing was started. The state of the data collection could "
                             "not be read: return code 12"));
    // Start now read the state once more before it gave up.
    EXPECT_EQ(requests(QStringLiteral("X/Z")), 1);
    EXPECT_EQ(requests(QStringLiteral("Z/H")), 0);
    EXPECT_FALSE(w->polling());
    pass("X/Z");

    // A stop the collector refused leaves the run running.
    w->runtime->setValue(30);
    w->startbut->click();
    advance(5000);
    ASSERT_EQ(w->runstat->text(), QStringLiteral("Running..."));
    // Only the stop request fails. The polls still get through, so the window must keep showing
    // the run as running and not as stopping.
    fail("U/L", 12);
    ui->answer(plat::Answer::Ok);
    w->stopbut->click();
    ASSERT_EQ(ui->shown().size(), 2u);
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("The data collection was not stopped: return code 12"));
    EXPECT_EQ(w->runstat->text(), QStringLiteral("Running..."));
    pass("U/L");
    w->stopbut->click();
    advance(5000);
    ASSERT_EQ(w->datalist->count(), 1);
    const QString set = w->datalist->item(0)->text();

    // A mail the collector did not send, for either reason.
    for (const auto &[code, why] : {std::pair{9999, "the collector COL1 has no connection to the ISP server"},
                                    std::pair{12, "return code 12"}}) {
        fail("U/P", code);
        Ttsmsupportmail_f mail(nullptr, set, 0, QStringLiteral("SRV1"));
        mail.edrecv->setText(QStringLiteral("support@vendor.example"));
        mail.edsend->setText(QStringLiteral("admin@example.org"));
        mail.edsubj->setText(QStringLiteral("Slow backups"));
        mail.sendbut->click();
        EXPECT_EQ(mail.labstatus->text(), QStringLiteral("The mail was not sent: ") + QLatin1String(why));
    }

    // A data set the collector did not delete is still listed, and that is said.
    fail("Y/B", 12);
    ui->answer(plat::Answer::Ok);
    w->deletebut->click();
    ASSERT_EQ(ui->shown().size(), 3u);
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The data set %1 was not deleted: return code 12").arg(set));
    EXPECT_EQ(w->datalist->count(), 1);
}

// The order carries the admin's password for the collector's queries, so without credentials there
// is nothing to order with. The click must end in the message, with no request sent and no polling
// begun.
TEST_F(SupportRun, NoStartWithoutALogon)
{
    korv::credentials().clear();
    ui->answer(plat::Answer::Ok);
    w->startbut->click();
    ASSERT_EQ(ui->shown().size(), 1u);
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("You must log off and log on properly before this function is allowed"));
    EXPECT_EQ(requests(QStringLiteral("Z/H")), 0);
    EXPECT_FALSE(w->polling());
}

// The three analyses on the data set the simulated collector generates from its summary table,
// its first sessions and process checked by hand.
TEST_F(SupportRun, TheAnalysesReadTheGeneratedSet)
{
    // Writes a finished set straight into the collector's files, so no run has to be played. It
    // must be there before the window opens and lists the sets.
    sim::writeDemoSupportSet(svc->collector(), slot);
    auto *show = new Ttsmsupportshow_f(nullptr);
    others.append(show);
    ASSERT_TRUE(show->settarget(QStringLiteral("SRV1"), 0));
    ASSERT_EQ(show->datalist->count(), 1);
    korv::loadsupporttable(*show, show->datalist->item(0)->text());
    ASSERT_GT(korv::supportgrid().rowCount(), 10);
    // The expected totals are counted from the loaded table itself, because the contents of the
    // generated set depend on the hour.
    int sessions = 0, processes = 0;
    // Row 0 holds the headings, so the data begins at row 1.
    for (int r = 1; r < korv::supportgrid().rowCount(); ++r) {
        const QString activity = korv::supportcell(r, QStringLiteral("activity"));
        sessions += activity == u"BACKUP" || activity == u"ARCHIVE";
        // A process is a row that has an activity, is no tape mount and has no communication
        // method; a row with a method belongs to a session.
        processes += !activity.isEmpty() && activity != u"TAPE MOUNT" &&
                     korv::supportcell(r, QStringLiteral("commmeth")).isEmpty();
    }

    auto *ses = new Tfile_sesanal_f(nullptr);
    others.append(ses);
    // buildcontent is given no data: it works on the shared table loaded above, so that load has
    // to come first.
    ses->buildcontent();
    // The set begins with FILESRV01 twice, DBSRV01, FILESRV01 again: a node per run.
    const plat::StringGrid &totals = ses->list->hg->model->store();
    // Cells are addressed by column and then row. The first two FILESRV01 sessions share row 0
    // with count 2, DBSRV01 has row 1, and the later FILESRV01 session gets row 2 and is not added
    // to row 0.
    ASSERT_GE(ses->list->hg->model->shownrows(), 4);
    EXPECT_EQ(totals.cell(0, 0), QStringLiteral("FILESRV01"));
    EXPECT_EQ(totals.cell(1, 0), QStringLiteral("2"));
    EXPECT_EQ(totals.cell(6, 0), QStringLiteral("3372")); // 300 + 3072 MB
    EXPECT_EQ(totals.cell(1, 1), QStringLiteral("1"));
    EXPECT_EQ(totals.cell(0, 2), QStringLiteral("FILESRV01"));
    EXPECT_TRUE(ses->ttmemo->toPlainText().contains(QStringLiteral("Total sessions : %1").arg(sessions)));
    QStringList names;
    for (const korv::GanttRow &r : ses->mg->bars.rows())
        names.append(korv::ganttdisplayname(r.key));
    EXPECT_TRUE(names.contains(QStringLiteral("DBSRV01")));
    EXPECT_TRUE(names.contains(QStringLiteral("MAILSRV01")));

    auto *proc = new Tfile_procanal_f(nullptr);
    others.append(proc);
    proc->buildcontent();
    // One row per process, against the count made by hand above.
    ASSERT_EQ(proc->list->hg->model->shownrows(), processes);
    // MIGRATION of BACKUPPOOL: 65 minutes, 5 of them waiting for media, 4 GB. (Which other
    // processes of the demo fall into the set depends on the hour the set is made.)
    const plat::StringGrid &procs = proc->list->hg->model->store();
    int migr = -1;
    // Stops at the first match. If there is none, migr stays -1 and the ASSERT ends the test
    // before it is used as a row.
    for (int r = 0; r < procs.rowCount() && migr < 0; ++r)
        if (procs.cell(0, r) == u"MIGRATION - BACKUPPOOL")
            migr = r;
    ASSERT_GE(migr, 0);
    // 65 minutes are 3900 seconds, 5 minutes are 300 seconds, and 4 GB are 4096 MB.
    EXPECT_EQ(procs.cell(3, migr), QStringLiteral("3900"));
    EXPECT_EQ(procs.cell(4, migr), QStringLiteral("300"));
    EXPECT_EQ(procs.cell(6, migr), QStringLiteral("4096"));

    auto *mounts = new Tfile_mounttime_f(nullptr);
    others.append(mounts);
    mounts->buildcontent();
    QStringList drives;
    for (const korv::GanttRow &r : mounts->mg->bars.rows())
        drives.append(r.key);
    // A bar's key joins the library and the drive, so drives of the same name in two libraries
    // stay apart.
    EXPECT_TRUE(drives.contains(QStringLiteral("LTOLIB - DRIVE01")));
    EXPECT_TRUE(drives.contains(QStringLiteral("LTOLIB - DRIVE02")));
}

// The data set loaded is the one chosen, also when the choice moves by keyboard.
TEST_F(SupportRun, TheChosenSetIsTheLoadedOne)
{
    const sim::FileStore files = svc->collector().files(sim::Area::Files);
    // Tabs separate the columns and the first line holds the headings. The activity column is
    // second here and third in the other file, so a column number kept from the earlier set would
    // show.
    files.write(QStringLiteral("tsmsupport\\AAA_FIRST.tx1"), "first_heading\tactivity\r\nx\tBACKUP\r\n");
    files.write(QStringLiteral("tsmsupport\\BBB_SECOND.tx1"),
                "second_heading\tother\tactivity\r\ny\tz\tARCHIVE\r\n");
    auto *show = new Ttsmsupportshow_f(nullptr);
    others.append(show);
    ASSERT_TRUE(show->settarget(QStringLiteral("SRV1"), 0));
    ASSERT_EQ(show->datalist->count(), 2);
    // The first set is selected and loaded as soon as the window opens.
    EXPECT_EQ(show->datalist->currentRow(), 0);
    EXPECT_EQ(korv::supportcol(QStringLiteral("first_heading")), 0);
    // The arrow key moves the current row; no click follows.
    show->datalist->setFocus();
    QTest::keyClick(show->datalist, Qt::Key_Down);
    ASSERT_EQ(show->datalist->currentRow(), 1);
    EXPECT_EQ(korv::supportcol(QStringLiteral("second_heading")), 0);
    EXPECT_EQ(korv::supportcol(QStringLiteral("activity")), 2);
    // Loading replaces the shared table: the headings of the earlier set are gone and not merely
    // moved.
    EXPECT_EQ(korv::supportcol(QStringLiteral("first_heading")), -1);
}
