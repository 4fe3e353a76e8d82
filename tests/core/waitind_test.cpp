// The wait indicators on their own, then inside the request routine's waits with a manual
// clock: nothing before 4 seconds, "Waited : 00 : 04" at the fourth, cancel, and the modal
// wait's question after 100 seconds.
#include "core/handlerc.h"
#include "core/request.h"
#include "core/waitframe.h"
#include "core/waitstat.h"
#include "core/waitstatlocal.h"
#include "sim/collector/service.h"
#include "tests/support/scriptedui.h"
#include "tests/support/stuckexchange.h"
#include "wire/clock.h"
#include "wire/credentials.h"
#include "wire/globmod.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ScriptedUi;

namespace {

// Posts fn to the GUI thread's event loop and returns at once. It runs when that loop next handles
// events, which in these tests is inside a blocking wait, so it must be queued before the blocking
// call.
void onGui(std::function<void()> fn)
{
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

// Returns the first top-level widget of type W, visible or not, or null if there is none; callers
// test visibility themselves.
template <typename W>
W *findTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = dynamic_cast<W *>(w))
            return t;
    return nullptr;
}

} // namespace

TEST(WaitIndicators, CountSecondsShowAtTheFourthAndStopOnCancel)
{
    QWidget window;
    window.resize(400, 300);
    // A child widget does not count as visible while its parent is hidden, so the window has to be
    // shown for the visibility checks to mean anything.
    window.show();
    Twaitframe_f frame(&window);
    Twaitstatlocal_f local(&window);
    frame.startwait(QStringLiteral("SRV1"));
    EXPECT_EQ(frame.caplab->text(), QStringLiteral("Waiting for a reply from SRV1"));

    // step is the total of seconds counted so far, so the rows must ascend. The text is already
    // kept up to date while the indicator is hidden, and 61 seconds read as 01 : 01.
    const struct
    {
        int step;
        bool visible;
        const char *text;
    } steps[] = {{1, false, "Waited : 00 : 01"}, {3, false, "Waited : 00 : 03"}, {4, true, "Waited : 00 : 04"},
                 {59, true, "Waited : 00 : 59"}, {61, true, "Waited : 01 : 01"}};
    int done = 0;
    for (const auto &s : steps) {
        // done carries over between rows: going from 4 to 59 makes 55 calls on each indicator.
        for (; done < s.step; ++done) {
            EXPECT_TRUE(frame.steptime());
            EXPECT_NE(local.steptime(), 0);
        }
        EXPECT_EQ(frame.isVisible(), s.visible) << s.step;
        EXPECT_EQ(local.isVisible(), s.visible) << s.step;
        EXPECT_EQ(frame.waitlab->text(), QString::fromLatin1(s.text));
        EXPECT_EQ(local.waitlab->text(), QString::fromLatin1(s.text));
    }
    // The click only marks the wait as cancelled; the next steptime reports it, with false from
    // the frame and 0 from the local window.
    frame.cancelbut->click();
    local.cancelbut->click();
    EXPECT_FALSE(frame.steptime());
    EXPECT_EQ(local.steptime(), 0);
    EXPECT_EQ(frame.count, -99);
    frame.endwait();
    EXPECT_FALSE(frame.isVisible());
}

TEST(WaitIndicators, CountdownAsksToWaitAnother100Seconds)
{
    ScriptedUi ui;
    Twaitstat_f stat;
    stat.settime(2);
    EXPECT_EQ(stat.timelab->text(), QStringLiteral("2 seconds"));
    // Each dectime takes off a second and returns what is left, with 0 meaning stop. From 2 it
    // gives 1; the next call would reach 0, so it asks first, and Yes starts again at 100.
    EXPECT_EQ(stat.dectime(), 1);
    // Queued beforehand, because dectime asks and takes the answer within the one call.
    ui.answer(plat::Answer::Yes);
    EXPECT_EQ(stat.dectime(), 100);
    EXPECT_EQ(ui.shown().back().caption, QStringLiteral("Info"));
    EXPECT_EQ(ui.shown().back().text,
              QStringLiteral("Timed out waiting for an answer, do you wish to wait another 100 seconds ?"));
    stat.settime(1);
    ui.answer(plat::Answer::No);
    EXPECT_EQ(stat.dectime(), 0);
    stat.settime(50);
    // Cancelling ends the countdown with 50 seconds left and without a question, so the count of
    // dialogs stays at 2.
    stat.canwaitbut->click();
    EXPECT_EQ(stat.dectime(), 0);
    EXPECT_EQ(ui.count(), 2);
}

namespace {

// A minimal window for the request routine. shown selects the indicator: the window's own frame
// when on screen, the separate local window otherwise.
class FakeWindow final : public korv::RequestWindow
{
public:
    FakeWindow() : frame(&widget)
    {
        widget.setWindowTitle(QStringLiteral("Nodes"));
        widget.resize(500, 400);
        widget.show();
    }
    QWidget *requestwidget() override { return &widget; }
    QString requestcaption() const override { return widget.windowTitle(); }
    bool onscreen() const override { return shown; }
    bool doingmulti() const override { return false; }
    const proto::CancelToken *testcmdstop() const override { return nullptr; }
    Twaitframe_f *wframe() override { return &frame; }

    // Must stay before frame: members are built in this order and destroyed in reverse, so the
    // parent exists when the frame is made, and the frame is gone before its parent would delete
    // it as a child.
    QWidget widget;
    Twaitframe_f frame;
    bool shown = true;
};

// Runs requests against a collector service within the test, with time moving only when a test
// advances the clock.
struct Waits : ::testing::Test
{
    QTemporaryDir state;
    std::unique_ptr<sim::CollectorService> svc;
    korv::ManualClock clock;
    ScriptedUi ui;

    void SetUp() override
    {
        sim::CollectorConfig cfg;
        cfg.stateDir = state.path();
        svc = std::make_unique<sim::CollectorService>(cfg);
        ASSERT_TRUE(svc->start());
        // Every hello waits for a reply that never comes: only the console's clock ends a wait.
        svc->hold(u'O', u'L', false);
        colarr.clear();
        colarr[0].setInuse(true);
        colarr[0].setHost(u"127.0.0.1");
        // Read after start, as the running service supplies the port.
        colarr[0].setPort(svc->port());
        currentcol = 0;
        korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"secret"));
        korv::setClock(&clock);
    }
    void TearDown() override
    {
        // The clock is a member and dies with the fixture, so the global pointer to it is removed
        // first; the global collector table and current index are reset for the next test.
        korv::setClock(nullptr);
        svc.reset();
        colarr.clear();
        currentcol = -2;
    }
    // Moves the clock on by ms once the wait runs, then runs check on the GUI thread.
    void after(int ms, std::function<void()> check)
    {
        // Two postings on purpose: events that the advance itself queues are handled before check
        // runs. Nested calls add up, so 3000 and then 1000 inside it means second 4.
        onGui([this, ms, check] {
            clock.advance(ms);
            onGui(check);
        });
    }
};

} // namespace

TEST_F(Waits, WindowWaitsShowAfterFourSecondsAndCancel)
{
    for (bool onscreen : {true, false}) {
        FakeWindow win;
        win.shown = onscreen;
        // Looked up afresh at each call, because the local window may not exist before the wait
        // creates it.
        auto indicator = [&]() -> QWidget * {
            if (onscreen)
                return &win.frame;
            return win.widget.findChild<Twaitstatlocal_f *>();
        };
        // Start as false, so a callback that never runs fails the test.
        bool hiddenAt3 = false, shownAt4 = false;
        QString waited, caption;
        after(3000, [&] {
            hiddenAt3 = !indicator() || !indicator()->isVisible();
            after(1000, [&] {
                QWidget *w = indicator();
                shownAt4 = w && w->isVisible();
                if (!w)
                    return;
                waited = w->findChild<QLabel *>(QStringLiteral("waitlab"))->text();
                auto *cap = w->findChild<QLabel *>(onscreen ? QStringLiteral("caplab") : QStringLiteral("wincap"));
                caption = cap->text();
                w->findChild<QPushButton *>(QStringLiteral("cancelbut"))->click();
                // A cancel takes effect at the next tick, and the manual clock gives none by
                // itself, so one more second is needed to end the wait.
                onGui([this] { clock.advance(1000); });
            });
        });
        plat::StringGrid grid;
        int rc = 0;
        // Blocks here while handling events, which is when the callbacks queued above run. The
        // final 0 sets no time limit.
        testcmd(u'O', QStringLiteral("L"), {}, {}, {}, QStringLiteral("SRV1"), korv::Receiver::of(grid), 0, rc, &win, 0);
        EXPECT_TRUE(hiddenAt3) << onscreen;
        EXPECT_TRUE(shownAt4) << onscreen;
        EXPECT_EQ(waited, QStringLiteral("Waited : 00 : 04"));
        EXPECT_EQ(caption, onscreen ? QStringLiteral("Waiting for a reply from SRV1")
                                    : QStringLiteral("Creating : Nodes for SRV1"));
        // Broken off like a lost reply for the caller, but the user's own cancel is no error.
        EXPECT_EQ(rc, proto::kRcNoReply);
        EXPECT_EQ(ui.count(), 0);
        EXPECT_FALSE(win.frame.isVisible());
    }
}

TEST_F(Waits, ModalWaitAsksAfter100SecondsAndEndsOnNo)
{
    bool hiddenAt3 = false;
    QString title;
    after(3000, [&] {
        Twaitstat_f *w = findTopLevel<Twaitstat_f>();
        hiddenAt3 = !w || !w->isVisible();
        after(1000, [&] {
            if (Twaitstat_f *w = findTopLevel<Twaitstat_f>(); w && w->isVisible())
                title = w->windowTitle() + u'|' + w->timelab->text();
            // 3 + 1 + 96 seconds reach the first question at 100, and another 100 reach the
            // second. At second 4 the label therefore shows 100 - 4 = 96.
            after(96000, [&] { after(100000, [] {}); });
        });
    });
    // Both answers are queued before the blocking call and used in order.
    ui.answer(plat::Answer::Yes); // after 100 seconds: wait another 100
    ui.answer(plat::Answer::No);  // after 200 seconds: give up, which is no error to tell
    const korv::HelloResult h = korv::hello(0, 0);
    EXPECT_TRUE(hiddenAt3);
    EXPECT_EQ(title, QStringLiteral("Waiting for a reply from |96 seconds"));
    EXPECT_EQ(h.rc, proto::kRcNoReply);
    ASSERT_EQ(ui.count(), 2);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Info"));
    EXPECT_EQ(ui.shown()[1].caption, QStringLiteral("Info"));
    EXPECT_EQ(findTopLevel<Twaitstat_f>(), nullptr);
}

TEST_F(Waits, AFastReplyLeavesAtOnceWithoutAnyIndicator)
{
    // Lifts the hold from SetUp so the hello is answered. The clock never moves here, so the
    // result cannot depend on a tick, and no ticker may remain afterwards.
    svc->clearFaults();
    const korv::HelloResult h = korv::hello(0, 0);
    EXPECT_EQ(h.rc, 0);
    EXPECT_EQ(findTopLevel<Twaitstat_f>(), nullptr);
    EXPECT_EQ(clock.tickerCount(), 0);
}

TEST_F(Waits, AWaitGivenUpGoesOnWhileItsExchangeIsStuck)
{
    // The user's cancel and the end of a limited wait return at once, whatever the exchange
    // does; it ends later on its own thread and its reply is dropped.
    for (bool limited : {true, false}) {
        testsupport::StuckExchange stuck;
        FakeWindow win;
        onGui([&] {
            // Time moves only once the exchange is really under way; otherwise the wait could end
            // before there was anything stuck.
            ASSERT_TRUE(stuck.waitEntered(1));
            if (limited) {
                clock.advance(1000);
                return;
            }
            after(1000, [&] {
                // Works at second 1 although the frame is not yet showing, since click does not
                // need a visible button.
                win.frame.cancelbut->click();
                onGui([this] { clock.advance(1000); });
            });
        });
        // Queued only for the pass that asks; a spare answer would be left over for the next one.
        if (limited)
            ui.answer(plat::Answer::Ok);
        // The dialog count runs on across both passes, so each is measured from its own start.
        const int shown = ui.count();
        plat::StringGrid grid;
        int rc = 0;
        testcmd(u'O', QStringLiteral("L"), {}, {}, {}, QStringLiteral("SRV1"), korv::Receiver::of(grid), 0,
                rc, limited ? nullptr : &win, limited ? 1 : 0);
        // Still 0 when testcmd has returned: it did not wait for the stuck exchange to finish.
        EXPECT_EQ(stuck.left(), 0) << limited;
        EXPECT_EQ(rc, limited ? proto::kRcWaitExpired : proto::kRcNoReply);
        // The limit that ran out is told; the user's cancel is not.
        ASSERT_EQ(ui.count(), shown + (limited ? 1 : 0));
        if (limited) {
            EXPECT_EQ(ui.shown().back().text,
                      QStringLiteral("The command did not receive an answer within 1 second"));
        }
        EXPECT_FALSE(win.frame.isVisible());
    }
}

// A dialog of the request handler opened while a window is built (a command thread's code
// handled in the build's wait): the local wait window neither shows nor counts under it, and
// comes back when the dialog is closed.
TEST_F(Waits, ARequestHandlerDialogHidesTheLocalWait)
{
    FakeWindow win;
    win.shown = false;
    const auto local = [&] { return win.widget.findChild<Twaitstatlocal_f *>(); };
    bool shownunder = true, shownafter = false;
    int countunder = -1, countafter = -1;
    after(1000, [&] {
        // Registered before handlerc, which does not return until its dialog is closed; the
        // callback runs while it is open.
        ui.whileOpen([&] {
            for (int i = 0; i < 6; ++i) {
                clock.advance(1000);
                // Delivers each second's events, so an unchanged count means the wait was paused
                // and not merely that its ticks were still queued.
                QCoreApplication::processEvents();
            }
            shownunder = local() && local()->isVisible();
            // Gives 0 if there is no local window, which differs from the expected 1 and fails.
            countunder = local() ? local()->count : 0;
        });
        ui.answer(plat::Answer::Cancel);
        korv::RcContext ctx;
        // This code makes handlerc open the "New logon" dialog checked at the end.
        ctx.retcode = 53;
        ctx.collector = 0;
        ctx.server = QStringLiteral("SRV1");
        ctx.admin = QStringLiteral("ADMIN");
        ctx.generation = korv::credentials().generation();
        handlerc(ctx);
        // Counts on after the dialog: 1 second before it plus 4 now makes 5, past the fourth
        // second, so the window shows. Had the 6 seconds under the dialog counted, it would be 11.
        after(4000, [&] {
            shownafter = local() && local()->isVisible();
            countafter = local() ? local()->count : -1;
            if (local())
                local()->cancelbut->click();
            onGui([this] { clock.advance(1000); });
        });
    });
    plat::StringGrid grid;
    int rc = 0;
    testcmd(u'O', QStringLiteral("L"), {}, {}, {}, QStringLiteral("SRV1"), korv::Receiver::of(grid), 0, rc,
            &win, 0);
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("New logon"));
    EXPECT_FALSE(shownunder);
    EXPECT_EQ(countunder, 1);
    EXPECT_TRUE(shownafter);
    EXPECT_EQ(countafter, 5);
}
