// The base window against simulated collectors: multi-server selects merged from two
// collectors, a cancelled fan-out, parallel commands, the build guard and the top bar.
#include "wire/clock.h"
#include "wire/credentials.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "core/jform.h"
#include "core/layoutfiles.h"
#include "core/topbar.h"
#include "core/waitframe.h"
#include "core/waitstatlocal.h"
#include "sim/collector/cmdrecorder.h"
#include "sim/collector/service.h"
#include "tests/support/cancelwaits.h"
#include "tests/support/cleanstate.h"
#include "tests/support/fakeservices.h"
#include "tests/support/scriptedui.h"
#include "tests/support/simservers.h"
#include "tests/support/spin.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>

using testsupport::ScriptedUi;
using testsupport::spinUntil;

namespace {

void onGui(std::function<void()> fn)
{
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

// A window that counts its builds; its build runs one select on its server.
class CountingWindow : public Tjform
{
public:
    using Tjform::Tjform;
    int builds = 0;
    bool select = false;
    korv::RequestResult selected;
    void buildcontent() override
    {
        ++builds;
        if (!select)
            return;
        startbuild();
        plat::StringGrid grid;
        selected = mydocmd(u'S', QStringLiteral("select node_name from nodes"), {}, {}, {},
                           korv::Receiver::of(grid));
        endbuild();
    }
};

const QList<tselcoldesc> kColumns{{QStringLiteral("node_name"), 0}, {QStringLiteral("platform_name"), 81}};

// A window whose build asks its server in every way a build can: a select, another, a fan-out
// and two parallel commands.
class ManyRequestsWindow : public Tjform
{
public:
    using Tjform::Tjform;
    korv::RequestResult first, second, fan, par;
    int parslot = -2, parslot2 = -2;
    void buildcontent() override
    {
        korv::BuildScope scope(*this);
        const QString select = QStringLiteral("select node_name from nodes");
        plat::StringGrid grid, a, b;
        first = scope.take(mydocmd(u'S', select, {}, {}, {}, korv::Receiver::of(grid)));
        second = scope.take(mydocmd(u'S', select, {}, {}, {}, korv::Receiver::of(grid)));
        fan = scope.take(mydomulticmd(u'S', select, {}, {}, {}, grid, 0));
        parslot = mydoparcmd(u'S', select, {}, {}, {}, a).slot;
        parslot2 = mydoparcmd(u'S', select, {}, {}, {}, b).slot;
        par = scope.take(waitformydoparcmd());
    }
};

// A window that also asks its server while it is prepared to be shown: two selects, in a build
// bracket of their own or without one.
class PreparingWindow : public ManyRequestsWindow
{
public:
    using ManyRequestsWindow::ManyRequestsWindow;
    bool bracketed = false;
    korv::RequestResult prepared[2];
    void localformshow() override
    {
        std::optional<korv::BuildScope> scope;
        if (bracketed)
            scope.emplace(*this);
        plat::StringGrid grid;
        for (korv::RequestResult &r : prepared)
            r = mydocmd(u'S', QStringLiteral("select node_name from nodes"), {}, {}, {}, korv::Receiver::of(grid));
    }
};

} // namespace

// Collector 0 with SRVA (7.2.0) and SRVB (5.5.9), collector 1 with SRVC (8.1.3).
struct TwoCollectors : ::testing::Test
{
    testsupport::CleanState clean;
    QTemporaryDir state[2];
    std::unique_ptr<sim::CollectorService> svc[2];
    std::unique_ptr<ScriptedUi> ui;
    std::mutex logMutex;
    int servedS[2] = {0, 0};

    void SetUp() override
    {
        for (int c = 0; c < 2; ++c) {
            sim::CollectorConfig cfg;
            cfg.stateDir = state[c].path();
            svc[c] = std::make_unique<sim::CollectorService>(cfg);
            svc[c]->setLog([this, c](const QString &line) {
                std::lock_guard lock(logMutex);
                servedS[c] += line.startsWith(QLatin1String("S "));
            });
            ASSERT_TRUE(svc[c]->start());
            colarr[c].setInuse(true);
            colarr[c].setOnline(true);
            colarr[c].setHost(u"127.0.0.1");
            colarr[c].setPort(svc[c]->port());
        }
        define(0, u"SRVA", 720);
        define(0, u"SRVB", 559);
        define(1, u"SRVC", 813);
        currentcol = 0;
        servernum = servarr.row(0)[0].inuse() ? 0 : -1;
        servarr.setcurrentcopy(0);
        korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"admin"));
        ui = std::make_unique<ScriptedUi>();
    }
    void TearDown() override
    {
        EXPECT_EQ(ui->unused(), 0);
        ui.reset();
        korv::setClock(nullptr);
        for (auto &s : svc)
            s.reset();
    }
    void define(int col, const char16_t *name, int vers)
    {
        const QString serv = QString::fromUtf16(name);
        ASSERT_GE(testsupport::defineserver(svc[col]->collector(), servarr.row(col), serv, vers,
                                            serv.toLower() + QStringLiteral(".example.net")),
                  0);
    }
    int served(int c)
    {
        std::lock_guard lock(logMutex);
        return servedS[c];
    }
    // Runs body; each select of window that reaches collector 0 meanwhile is cancelled in the
    // wait indicator that shows for it. Gives the number of cancels.
    int cancelEachSelect(Tjform &window, korv::ManualClock &clock, const std::function<void()> &body)
    {
        return testsupport::cancelEachArrival(window, clock, [this] { return served(0); }, body);
    }
    // Rows of one server's select, through a window aimed at that server alone.
    int rowsOf(const QString &serv, int col)
    {
        Tjform single(nullptr, false);
        single.settarget(serv, col);
        plat::StringGrid grid;
        return single.mysingleselect(QStringLiteral(" from nodes"), kColumns, grid).count;
    }
    static int countRows(const plat::StringGrid &g, const QString &serv)
    {
        int n = 0;
        for (int r = 0; r < g.rowCount(); ++r)
            n += g.cell(0, r) == serv;
        return n;
    }
};

TEST_F(TwoCollectors, MergeOfThreeServersOfTwoCollectors)
{
    const int a = rowsOf(QStringLiteral("SRVA"), 0);
    const int b = rowsOf(QStringLiteral("SRVB"), 0);
    const int c = rowsOf(QStringLiteral("SRVC"), 1);
    ASSERT_GT(a, 0);
    ASSERT_GT(c, 0);

    Tjform window(nullptr, true);
    window.settarget(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(window.crossmode);
    // Every server from 5.5: all three; the platform column only where 8.1 has it.
    EXPECT_EQ(window.buildselcols(kColumns), QStringLiteral("node_name,''"));
    plat::StringGrid grid;
    ASSERT_EQ(window.mymultiselect(QStringLiteral(" from nodes"), kColumns, grid, 0).count, a + b + c);
    EXPECT_EQ(grid.colCount(), 3);
    for (int r = 0; r < grid.rowCount(); ++r) {
        const QString serv = grid.cell(0, r);
        EXPECT_EQ(grid.object(0, r), serv == QLatin1String("SRVC") ? 1 : 0) << r;
        EXPECT_FALSE(grid.cell(1, r).isEmpty()) << r;
        EXPECT_EQ(grid.cell(2, r).isEmpty(), serv != QLatin1String("SRVC")) << r;
    }
    EXPECT_EQ(grid.cell(0, 0), QStringLiteral("SRVA"));
    EXPECT_EQ(grid.cell(0, grid.rowCount() - 1), QStringLiteral("SRVC"));

    // 6.1 and later: the 5.5.9 server adds no rows.
    ASSERT_EQ(window.mymultiselect(QStringLiteral(" from nodes"), kColumns, grid, 61).count, a + c);
    EXPECT_EQ(countRows(grid, QStringLiteral("SRVA")), a);
    EXPECT_EQ(countRows(grid, QStringLiteral("SRVB")), 0);
    EXPECT_EQ(countRows(grid, QStringLiteral("SRVC")), c);
    EXPECT_EQ(window.commandsended(), 2);
}

TEST_F(TwoCollectors, AServerNotDefinedIsNeverAsked)
{
    Tjform window(nullptr, false);
    window.settarget(QStringLiteral("NOSUCH"), 0);
    EXPECT_EQ(window.mytservnum(), -1);
    ui->answer(plat::Answer::Ok);
    plat::StringGrid grid;
    const korv::RequestResult none =
        window.mydomulticmd(u'S', QStringLiteral("select node_name from nodes"), {}, {}, {}, grid, 0);
    EXPECT_EQ(none.count, 0);
    EXPECT_FALSE(none.complete());
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(served(0) + served(1), 0);

    // A window for one server given a cross-mode code addresses the current server.
    window.settarget(QStringLiteral("All servers"), -4);
    EXPECT_FALSE(window.crossmode);
    EXPECT_EQ(window.mytserv(), QStringLiteral("SRVA"));
    EXPECT_EQ(window.mytservnum(), 0);
    EXPECT_GT(
        window.mydomulticmd(u'S', QStringLiteral("select node_name from nodes"), {}, {}, {}, grid, 0).count,
        0);
    EXPECT_EQ(grid.cell(0, 0), QStringLiteral("SRVA"));
}

TEST_F(TwoCollectors, AFanOutNamesTheServersThatDidNotAnswer)
{
    const int a = rowsOf(QStringLiteral("SRVA"), 0);
    const int b = rowsOf(QStringLiteral("SRVB"), 0);
    svc[1]->addFault(*sim::parseFault(QStringLiteral("refuse")));
    Tjform window(nullptr, true);
    window.settarget(QStringLiteral("All servers"), -2);
    plat::StringGrid grid;
    const korv::RequestResult res = window.mymultiselect(QStringLiteral(" from nodes"), kColumns, grid, 0);
    EXPECT_EQ(res.count, a + b);
    EXPECT_EQ(res.asked, 3);
    EXPECT_FALSE(res.complete());
    ASSERT_EQ(res.failed.size(), 1);
    EXPECT_EQ(res.failed[0].serv, QStringLiteral("SRVC"));
    EXPECT_EQ(res.failed[0].col, 1);
    EXPECT_EQ(res.rc, -1);
    EXPECT_EQ(res.failuretext(), QStringLiteral("1 of 3 servers did not answer: SRVC (-1)"));
}

TEST_F(TwoCollectors, FilterListsOfAMultiServerWindowListEachValueOnce)
{
    QStringList one;
    Tjform single(nullptr, false);
    single.settarget(QStringLiteral("SRVA"), 0);
    ASSERT_GT(
        single.mylist_anything(QStringLiteral("select devclass_name from devclasses"), one, QString()).count,
        0);

    Tjform window(nullptr, true);
    window.settarget(QStringLiteral("All servers"), -2);
    QStringList all{QStringLiteral("kept")};
    const int rows = window
                         .mylist_anything(QStringLiteral("select devclass_name from devclasses"), all,
                                          QStringLiteral("append"))
                         .count;
    // The demo servers share device class names: each is listed once.
    EXPECT_LT(all.size() - 1, rows);
    EXPECT_EQ(all.first(), QStringLiteral("kept"));
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size()) << all.join(u',').toStdString();
    for (const QString &v : one)
        EXPECT_TRUE(all.contains(v)) << v.toStdString();
}

TEST_F(TwoCollectors, MyperformcmdRunsTheCommandOnTheWindowsServer)
{
    sim::CommandRecorder rec(svc[1]->endpoint());
    ASSERT_TRUE(rec.start());
    colarr[1].setPort(rec.port());
    Tjform window(nullptr, false);
    window.settarget(QStringLiteral("SRVC"), 1);
    // A one-character message shows nothing either way.
    EXPECT_TRUE(window.myperformcmd(QStringLiteral("define domain NEWDOM"), QStringLiteral("x")));
    EXPECT_FALSE(window.myperformcmd(QStringLiteral("frobnicate everything"), QStringLiteral("x")));
    EXPECT_EQ(rec.commands(),
              (QStringList{QStringLiteral("define domain NEWDOM"), QStringLiteral("frobnicate everything")}));
    for (const sim::RecordedRequest &r : rec.requests())
        EXPECT_EQ(r.server, QStringLiteral("SRVC"));
    EXPECT_EQ(served(0), 0);
}

TEST_F(TwoCollectors, CancelKeepsTheFinishedRows)
{
    korv::ManualClock clock;
    korv::setClock(&clock);
    const int a = rowsOf(QStringLiteral("SRVA"), 0);
    const int b = rowsOf(QStringLiteral("SRVB"), 0);
    svc[1]->hold(u'S', QChar(), false); // the second collector's servers never answer

    Tjform window(nullptr, true, 20);
    window.settarget(QStringLiteral("All servers"), -2);
    window.startbuild();
    window.endbuild(); // on screen: the wait frame is the indicator
    // From a timer, not a posted call: posted events go on being delivered inside it.
    QTimer::singleShot(1, qApp, [&] {
        ASSERT_TRUE(spinUntil([&] { return window.commandsended() >= 2; }));
        window.wframe()->cancelbut->click();
        clock.advance(1000);
    });
    plat::StringGrid grid;
    const korv::RequestResult res = window.mymultiselect(QStringLiteral(" from nodes"), kColumns, grid, 0);
    EXPECT_EQ(res.count, a + b);
    EXPECT_TRUE(res.cancelled);
    // The server left without an answer is named, as one that failed would be.
    ASSERT_EQ(res.failed.size(), 1);
    EXPECT_EQ(res.failed.first().serv, QStringLiteral("SRVC"));
    EXPECT_EQ(res.failed.first().col, 1);
    EXPECT_EQ(res.failurewords({}),
              QStringLiteral("1 of 3 servers did not answer: SRVC (stopped before it had answered); stopped "
                             "before every server had answered"));
    EXPECT_EQ(countRows(grid, QStringLiteral("SRVA")), a);
    EXPECT_EQ(countRows(grid, QStringLiteral("SRVC")), 0);
    ASSERT_NE(window.testcmdstop(), nullptr);
    EXPECT_TRUE(window.testcmdstop()->cancelled());
    EXPECT_FALSE(window.gettingdata());
    EXPECT_EQ(ui->count(), 0) << "stopping a fan-out raises no message per command thread";
}

// A wait given up outside any build (a button's request) is a cancel, not a failure of the
// server: the caller can tell it from a reply that was cut off, and no box is raised.
TEST_F(TwoCollectors, AWaitGivenUpOutsideABuildIsACancel)
{
    korv::ManualClock clock;
    korv::setClock(&clock);
    Tjform window(nullptr, false, 20);
    window.settarget(QStringLiteral("SRVA"), 0);
    window.startbuild();
    window.endbuild();
    svc[0]->hold(u'S', QChar(), false);
    korv::RequestResult r;
    plat::StringGrid grid;
    EXPECT_EQ(cancelEachSelect(window,
                               clock,
                               [&] {
                                   r = window.mydocmd(u'S', QStringLiteral("select node_name from nodes"), {}, {},
                                                      {}, korv::Receiver::of(grid));
                               }),
              1);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.rc, 9992);
    EXPECT_TRUE(r.failed.isEmpty());
    EXPECT_EQ(ui->count(), 0);
}

TEST_F(TwoCollectors, OneCancelEndsTheBuildAndTheWindowCloses)
{
    korv::ManualClock clock;
    korv::setClock(&clock);
    svc[0]->hold(u'S', QChar(), false); // no select of SRVA is ever answered
    testsupport::FakeServices services;
    // The first build waits in the local wait window, a later one in the window's wait frame.
    for (const bool onscreen : {false, true}) {
        QPointer<ManyRequestsWindow> window = new ManyRequestsWindow(nullptr, false, 20);
        window->setservices(&services);
        if (onscreen) {
            window->startbuild();
            window->endbuild();
        }
        const int before = served(0);
        bool opened = false;
        const int cancels =
            cancelEachSelect(*window, clock, [&] { opened = window->settarget(QStringLiteral("SRVA"), 0); });
        ASSERT_TRUE(opened);
        EXPECT_EQ(cancels, 1) << onscreen;
        EXPECT_EQ(served(0) - before, 1);
        EXPECT_TRUE(window->first.cancelled);
        EXPECT_TRUE(window->first.failed.isEmpty());
        EXPECT_TRUE(window->second.cancelled);
        EXPECT_TRUE(window->fan.cancelled);
        EXPECT_EQ(window->fan.asked, 0);
        EXPECT_EQ(window->parslot, 0);
        EXPECT_TRUE(window->par.cancelled);
        EXPECT_EQ(window->par.count, 0);
        EXPECT_EQ(ui->count(), 0) << "the user's cancel is no error to tell";
        // The build is over with that one cancel: the window closes.
        EXPECT_FALSE(window->gettingdata());
        EXPECT_TRUE(window->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        delete window.data();
    }

    // The stop lasts as long as its build: the next build sends again, and a wait given up
    // outside a build stops nothing.
    svc[0]->clearFaults();
    ManyRequestsWindow again(nullptr, false, 20);
    again.setservices(&services);
    {
        korv::BuildScope scope(again);
        again.waitgivenup();
        EXPECT_TRUE(again.buildstopped());
    }
    EXPECT_FALSE(again.buildstopped());
    again.waitgivenup();
    EXPECT_FALSE(again.buildstopped());
    ASSERT_TRUE(again.settarget(QStringLiteral("SRVA"), 0));
    EXPECT_TRUE(again.second.complete());
    EXPECT_TRUE(again.fan.complete());
    EXPECT_TRUE(again.par.complete());
    EXPECT_EQ(ui->count(), 0);
}

TEST_F(TwoCollectors, OneCancelStopsTheWholeOpeningUntilItEnds)
{
    korv::ManualClock clock;
    korv::setClock(&clock);
    testsupport::FakeServices services;
    // The preparation's selects in a bracket of their own, or in none.
    for (const bool bracketed : {false, true}) {
        SCOPED_TRACE(bracketed);
        svc[0]->hold(u'S', QChar(), false); // no select of SRVA is answered
        PreparingWindow window(nullptr, false, 20);
        window.setservices(&services);
        window.bracketed = bracketed;
        const int before = served(0);
        bool opened = false;
        EXPECT_EQ(
            cancelEachSelect(window, clock, [&] { opened = window.settarget(QStringLiteral("SRVA"), 0); }),
            1);
        ASSERT_TRUE(opened);
        // The preparation's first select went out, nothing after it: neither the preparation's
        // second nor any request of the build that follows.
        EXPECT_EQ(served(0) - before, 1);
        // None of them is an answer, also to a caller that goes by the return code.
        for (const korv::RequestResult &r : window.prepared) {
            EXPECT_TRUE(r.cancelled);
            EXPECT_EQ(r.rc, 9992);
            EXPECT_TRUE(r.failed.isEmpty());
        }
        EXPECT_TRUE(window.first.cancelled);
        EXPECT_TRUE(window.second.cancelled);
        EXPECT_EQ(window.fan.asked, 0);
        EXPECT_TRUE(window.par.cancelled);
        EXPECT_FALSE(window.busy());
        EXPECT_FALSE(window.buildstopped());

        // The stop ended with the opening: an update afterwards sends its five selects.
        svc[0]->clearFaults();
        window.updatecontent();
        EXPECT_EQ(served(0) - before, 1 + 5);
        EXPECT_TRUE(window.first.complete());
        EXPECT_TRUE(window.second.complete());
        EXPECT_TRUE(window.fan.complete());
        EXPECT_TRUE(window.par.complete());
    }
    EXPECT_EQ(ui->count(), 0);
}

TEST_F(TwoCollectors, ParallelCommandsElevenSlots)
{
    const int a = rowsOf(QStringLiteral("SRVA"), 0);
    Tjform window(nullptr, false);
    window.settarget(QStringLiteral("SRVA"), 0);
    std::vector<plat::StringGrid> grids(12);
    for (int i = 0; i < kParSlots; ++i)
        EXPECT_EQ(
            window
                .mydoparcmd(u'S', QStringLiteral("select node_name from nodes"), {}, {}, {}, grids[size_t(i)])
                .slot,
            i);
    EXPECT_EQ(
        window.mydoparcmd(u'S', QStringLiteral("select node_name from nodes"), {}, {}, {}, grids[11]).slot,
        -1);
    EXPECT_TRUE(window.gettingdata());
    // Running commands keep their slots through an activation.
    window.FormActivate(&window);
    EXPECT_TRUE(window.gettingdata());
    const korv::RequestResult all = window.waitformydoparcmd();
    EXPECT_TRUE(all.complete());
    EXPECT_EQ(all.asked, kParSlots);
    EXPECT_EQ(all.count, kParSlots * a);
    EXPECT_FALSE(window.gettingdata());
    for (int i = 0; i < kParSlots; ++i) {
        EXPECT_EQ(window.parthreadres[size_t(i)], a) << i;
        EXPECT_EQ(grids[size_t(i)].tag(), a) << i;
    }
    EXPECT_EQ(grids[11].cell(0, 0), QString());
    // The slots are free again.
    EXPECT_EQ(
        window.mydoparcmd(u'S', QStringLiteral("select node_name from nodes"), {}, {}, {}, grids[0]).slot, 0);
    EXPECT_TRUE(window.waitformydoparcmd().complete());
}

// A parallel select that found nothing (the server's "no match" message as its only row) hands
// on no row; the return code says what the server answered.
TEST_F(TwoCollectors, AParallelSelectThatFoundNothingGivesNoRow)
{
    sim::CommandRecorder rec(svc[1]->endpoint());
    ASSERT_TRUE(rec.start());
    colarr[1].setPort(rec.port());
    rec.answer(QStringLiteral("S"), [](const sim::RecordedRequest &) -> std::optional<sim::LocalReply> {
        return sim::LocalReply{11,
                               {{QStringLiteral("ANR2034E SELECT: No match found using this criteria.")}}};
    });
    Tjform window(nullptr, false);
    window.settarget(QStringLiteral("SRVC"), 1);
    plat::StringGrid grid;
    const int slot =
        window.mydoparcmd(u'S', QStringLiteral("select node_name from nodes"), {}, {}, {}, grid).slot;
    ASSERT_EQ(slot, 0);
    const korv::RequestResult r = window.waitformydoparcmd();
    EXPECT_TRUE(r.complete());
    EXPECT_EQ(r.count, 0);
    EXPECT_EQ(window.parthreadres[0], 0);
    EXPECT_EQ(window.parthreadrc[0], 11);
    EXPECT_EQ(grid.tag(), 0);
    EXPECT_TRUE(grid.cellIsEmpty(0, 0));
}

TEST_F(TwoCollectors, NothingRebuildsWhileTheBuildWaits)
{
    korv::ManualClock clock;
    korv::setClock(&clock);
    int choices = 0;
    testsupport::FakeServices services;
    services.onselectserver = [&](Tjform *, int, bool) {
        ++choices;
        return std::optional<korv::ServerChoice>(korv::ServerChoice{QStringLiteral("SRVC"), 1});
    };
    CountingWindow window(nullptr, false, 20);
    window.setservices(&services);
    auto *bar = new Ttopbar_f(&window);
    window.select = true;

    // The build's select fails once; while its message is up the build still waits.
    svc[0]->addFault(*sim::parseFault(QStringLiteral("rc=61,once@S")));
    ui->whileOpen([&] {
        EXPECT_TRUE(window.gettingdata());
        bar->updatebut->click();
        bar->serverbut->click();
        bar->starttimer();
        clock.advance(Ttopbar_f::kRefreshSeconds * 1000);
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.settarget(QStringLiteral("SRVC"), 1));
        EXPECT_FALSE(window.close());
    });
    ui->answer(plat::Answer::Ok);
    ASSERT_TRUE(window.settarget(QStringLiteral("SRVA"), 0));
    EXPECT_EQ(window.builds, 1);
    EXPECT_EQ(choices, 0);
    EXPECT_EQ(window.pmytserv, QStringLiteral("SRVA"));
    EXPECT_EQ(bar->tcount, Ttopbar_f::kRefreshSeconds);

    // Afterwards every one of them works.
    bar->updatebut->click();
    EXPECT_EQ(window.builds, 2);
    clock.advance(Ttopbar_f::kRefreshSeconds * 1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.builds, 3);
    bar->serverbut->click();
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(window.builds, 4);
    EXPECT_EQ(window.pmytserv, QStringLiteral("SRVC"));
    EXPECT_EQ(window.pmytcol, 1);
}

// A request a window sends through the request routine itself, as its own buttons do, holds
// the window as its request methods do: it refuses to close until the request is over.
TEST_F(TwoCollectors, AWindowWaitingForItsOwnRequestStaysOpen)
{
    QPointer<Tjform> window = new Tjform(nullptr, false);
    window->settarget(QStringLiteral("SRVA"), 0);
    svc[0]->addFault(*sim::parseFault(QStringLiteral("rc=61,once@C")));
    bool closed = true;
    ui->whileOpen([&] {
        EXPECT_TRUE(window->gettingdata());
        closed = window->close();
    });
    ui->answer(plat::Answer::Ok); // "The administrator is locked !"
    plat::StringGrid reply;
    int rc = 0;
    testcmd(u'C', QStringLiteral("q status"), {}, {}, {}, QStringLiteral("SRVA"), korv::Receiver::of(reply), 0, rc,
            window, 0);
    EXPECT_EQ(rc, 61);
    EXPECT_FALSE(closed);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->gettingdata());
    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

struct TopBar : ::testing::Test
{
    testsupport::CleanState clean;
    korv::ManualClock clock;
    void SetUp() override { korv::setClock(&clock); }
    void TearDown() override { korv::setClock(nullptr); }
    void advance(int ms)
    {
        clock.advance(ms);
        QCoreApplication::processEvents();
    }
};

TEST_F(TopBar, RelatedWindowsOfTheSameGroupSorted)
{
    const struct
    {
        int win;
        QStringList items;
    } table[] = {
        {25,
         {"Select related windows...", "30 day event history", "Associations",
          "BA client activity last 24 hours", "Client schedule status", "Client schedules", "Failed files",
          "TDP activity"}},
        {10,
         {"Select related windows...", "Audit occupancy", "Occupancy by pool current",
          "Occupancy by pool historic", "Occupancy detail"}},
        {2, {"Select related windows..."}},
    };
    for (const auto &row : table) {
        CountingWindow window(nullptr, true, row.win);
        Ttopbar_f bar(&window);
        QStringList items;
        for (int i = 0; i < bar.wincombo->count(); ++i)
            items << bar.wincombo->itemText(i);
        EXPECT_EQ(items, row.items) << row.win;
        EXPECT_EQ(bar.wincombo->isVisibleTo(&window), row.items.size() > 1) << row.win;
        EXPECT_EQ(bar.serverbut->text(), QStringLiteral("Server(s)..."));
    }
}

TEST_F(TopBar, CountdownRefreshesEverySixtySeconds)
{
    CountingWindow window(nullptr, false, 25);
    Ttopbar_f bar(&window);
    EXPECT_EQ(bar.serverbut->text(), QStringLiteral("Server..."));
    bar.starttimer();
    EXPECT_EQ(bar.msglabel->text(), QStringLiteral("Update in 60 seconds."));
    for (int left = 55; left >= 5; left -= 5) {
        advance(5000);
        EXPECT_EQ(bar.msglabel->text(), QStringLiteral("Update in %1 seconds.").arg(left));
        EXPECT_EQ(window.builds, 0);
    }
    advance(5000);
    EXPECT_EQ(window.builds, 1);
    EXPECT_EQ(bar.msglabel->text(), QStringLiteral("Update in 60 seconds."));
    bar.timerbut->setChecked(false);
    EXPECT_EQ(bar.msglabel->text(), QStringLiteral("Updating stopped."));
    advance(60000);
    EXPECT_EQ(window.builds, 1);
    // A message goes after ten seconds.
    EXPECT_EQ(bar.msglabel->text(), QString());
}

// A build whose reads failed names the server and the reason on the top bar, until a build that
// reads clears it, and keeps the caption's time of the data shown (none yet on a first build); a
// stopped wait, or failures a list shows itself, leave the top bar alone.
TEST_F(TopBar, AFailedBuildSaysWhatItCouldNotRead)
{
    const korv::ServerFailure prod{QStringLiteral("PROD01"), -1, 9999};
    korv::RequestResult failed;
    failed.failed = {prod};
    korv::RequestResult stopped = failed;
    stopped.cancelled = true;
    const struct
    {
        const char *name;
        korv::RequestResult result;
        bool told;
        const char *message;
    } table[] = {
        {"failed", failed, false, "PROD01 did not answer: the collector has no connection to the ISP server"},
        {"stopped", stopped, false, ""},
        {"told", failed, true, ""},
    };
    const auto build = [](Tjform &window, const korv::RequestResult &result, bool told) {
        korv::BuildScope scope(window);
        scope.take(result, told);
    };
    for (const auto &row : table) {
        CountingWindow window(nullptr, false, 200);
        window.capsave = QStringLiteral("Caption");
        Ttopbar_f bar(&window);
        window.settarget(QStringLiteral("PROD01"), 0);
        build(window, row.result, row.told);
        EXPECT_EQ(bar.msglabel->text(), QString::fromLatin1(row.message)) << row.name;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("PROD01 : Caption  (not read)")) << row.name;
        // It stays told while the window shows what could not be read, past an action's ten seconds.
        advance(30000);
        EXPECT_EQ(bar.msglabel->text(), QString::fromLatin1(row.message)) << row.name;

        build(window, korv::RequestResult{}, false);
        EXPECT_EQ(bar.msglabel->text(), QString()) << row.name;
        const QString read = window.windowTitle();
        EXPECT_TRUE(read.startsWith(QStringLiteral("PROD01 : Caption  ("))) << row.name;
        EXPECT_FALSE(read.endsWith(QStringLiteral("(not read)"))) << row.name;

        advance(60000);
        build(window, row.result, row.told);
        EXPECT_EQ(window.windowTitle(), read) << row.name;
        EXPECT_EQ(bar.msglabel->text(), QString::fromLatin1(row.message)) << row.name;
    }
}

// A message stands beside the buttons while it fits there and is read whole on a line of its
// own below them while it does not; the window keeps its size, and with the message gone the
// bar is one line again.
TEST_F(TopBar, AMessageTooLongForItsRoomGoesOnALineBelowTheButtons)
{
    CountingWindow window(nullptr, false, 2);
    auto *lines = new QVBoxLayout(&window);
    auto *bar = new Ttopbar_f(&window);
    lines->addWidget(bar);
    lines->addStretch(1);
    window.resize(790, 300);
    window.show();
    QCoreApplication::processEvents();
    const int oneline = bar->height();
    const auto readwhole = [&](const QString &text) {
        return bar->msglabel->width() >= bar->msglabel->fontMetrics().horizontalAdvance(text);
    };
    const auto resize = [&](int width) {
        window.resize(width, 300);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.width(), width);
    };

    const QString started = QStringLiteral("Script execution started");
    bar->display(started, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(bar->messagebelow());
    EXPECT_TRUE(readwhole(started));
    EXPECT_EQ(bar->height(), oneline);

    resize(560);
    EXPECT_TRUE(bar->messagebelow());
    EXPECT_TRUE(readwhole(started)) << bar->msglabel->width() << " px";
    EXPECT_GT(bar->msglabel->y(), bar->printbut->geometry().bottom());
    EXPECT_TRUE(testsupport::spinUntil([&] { return bar->height() > oneline; }));
    EXPECT_EQ(window.height(), 300);
    resize(790);
    EXPECT_FALSE(bar->messagebelow());
    EXPECT_TRUE(testsupport::spinUntil([&] { return bar->height() == oneline; }));

    const QString failure = QStringLiteral("SRV1 did not answer: the collector has no connection to the ISP server");
    bar->display(failure, 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->messagebelow());
    EXPECT_TRUE(readwhole(failure)) << bar->msglabel->width() << " px";
    EXPECT_EQ(window.width(), 790);

    advance(10000);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->msglabel->text(), QString());
    EXPECT_FALSE(bar->messagebelow());
    EXPECT_TRUE(testsupport::spinUntil([&] { return bar->height() == oneline; }));
}

TEST_F(TopBar, ServerButtonGivesUpWhileTheStatusPassRuns)
{
    bool statusRunning = true;
    int choices = 0;
    testsupport::FakeServices services;
    services.onstatusbusy = [&] { return statusRunning; };
    services.onselectserver = [&](Tjform *, int minlevel, bool cross) {
        ++choices;
        EXPECT_EQ(minlevel, 610);
        EXPECT_TRUE(cross);
        return std::optional<korv::ServerChoice>();
    };
    CountingWindow window(nullptr, true, 25);
    window.setservices(&services);
    Ttopbar_f bar(&window);
    bar.setminlevel(610);

    // Still running after 50 x 100 ms: nothing.
    onGui([&] { clock.advance(5000); });
    bar.serverbut->click();
    EXPECT_EQ(choices, 0);

    // Done after a second: the dialog opens.
    onGui([&] {
        clock.advance(900);
        statusRunning = false;
        clock.advance(100);
    });
    bar.serverbut->click();
    EXPECT_EQ(choices, 1);
}

TEST(Jform, SortgridAlternatesAndAdjustgridFollowsTheHeader)
{
    Tjform window(nullptr, false);
    plat::StringGrid grid;
    grid.setColCount(2);
    grid.setRowCount(3);
    grid.setRowCells(0, {QStringLiteral("b"), QStringLiteral("10")});
    grid.setRowCells(1, {QStringLiteral("c"), QStringLiteral("9")});
    grid.setRowCells(2, {QStringLiteral("a"), QStringLiteral("100")});
    auto column = [&](int c) {
        QStringList out;
        for (int r = 0; r < grid.rowCount(); ++r)
            out << grid.cell(c, r);
        return out;
    };
    // Numbers sort as numbers; the second call on a column sorts the other way.
    window.sortgrid(grid, 1, false);
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("100")}));
    EXPECT_EQ(window.sortcol, 1);
    window.sortgrid(grid, 1, false);
    EXPECT_EQ(column(1), (QStringList{QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("9")}));
    window.sortgrid(grid, 0, true);
    EXPECT_EQ(column(0), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    QTableView view;
    QStandardItemModel model(3, 3);
    view.setModel(&model);
    QHeaderView header(Qt::Horizontal);
    header.setModel(&model);
    for (int i = 0; i < 3; ++i)
        header.resizeSection(i, 50 + 10 * i);
    window.adjustgrid(&view, &header);
    EXPECT_EQ(view.columnWidth(0), 47);
    EXPECT_EQ(view.columnWidth(1), 59);
    EXPECT_EQ(view.columnWidth(2), 69);
}

namespace {

// A list window as most are made: a grid in a layout, a small size set in the constructor.
class ListWindow : public Tjform
{
public:
    ListWindow(int winnum, int columns, int rows)
        : Tjform(nullptr, false, winnum)
    {
        auto *lay = new QVBoxLayout(this);
        grid = new QTableView(this);
        model = new QStandardItemModel(rows, columns, this);
        grid->setModel(model);
        for (int c = 0; c < columns; ++c)
            grid->setColumnWidth(c, 110);
        lay->addWidget(grid);
        resize(200, 150);
    }
    QTableView *grid;
    QStandardItemModel *model;
};

} // namespace

// Sized first, then placed: a new window shows its columns and rows, within the screen; a
// remembered one comes back where it was, as large as it was, whatever its constructor made it.
TEST(Jform, FirstSizeShowsTheListAndRememberedBoundsComeBack)
{
    testsupport::CleanState clean;
    twinpos table;
    korv::state().winpos = &table;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();

    ListWindow fits(29, 5, 12);
    fits.show();
    EXPECT_GE(fits.grid->viewport()->width(), 5 * 110);
    EXPECT_GE(fits.grid->viewport()->height(), 12 * fits.grid->rowHeight(0));
    EXPECT_TRUE(area.contains(fits.frameGeometry()));
    EXPECT_EQ(fits.pos(), area.topLeft()); // the first place of the cascade

    // Too many columns for the screen: as wide as the screen, on it.
    ListWindow wide(30, 40, 3);
    wide.show();
    EXPECT_EQ(wide.frameGeometry().width(), area.width());
    EXPECT_TRUE(area.contains(wide.frameGeometry()));
    // Three rows still get room for more.
    EXPECT_GE(wide.grid->viewport()->height(), 8 * wide.grid->rowHeight(0));

    // Its first rows come after it is shown, far right on the screen, and need more width than
    // is left there: it grows, and moves left to keep them on the screen.
    ListWindow late(32, 3, 12);
    late.show();
    late.move(area.right() - late.frameGeometry().width() - 10, late.y());
    const int column = area.width() / 5;
    late.model->setColumnCount(4);
    for (int c = 0; c < 4; ++c)
        late.grid->setColumnWidth(c, column);
    {
        korv::BuildScope build(late);
    }
    EXPECT_GE(late.grid->viewport()->width(), 4 * column);
    EXPECT_TRUE(area.contains(late.frameGeometry()));

    const QRect remembered(area.left() + 40, area.top() + 30, 420, 260);
    table.set(31, remembered);
    ListWindow back(31, 5, 12);
    back.show();
    EXPECT_EQ(QRect(back.pos(), back.size()), remembered);
    korv::state().winpos = nullptr;
}

namespace {

// The width of the text field a drop-down shows its current item in.
int textfield(const QComboBox *c)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
}

} // namespace

// A drop-down shows its items whole in a window squeezed as narrow as it goes: one asked for its
// size before it had items, one filled at once, one refilled after the window was shown.
TEST(Jform, DropDownsShowTheirWidestItemWholeInANarrowWindow)
{
    testsupport::CleanState clean;
    Tjform w(nullptr, false, 0);
    auto *row = new QHBoxLayout(&w);
    auto *month = new QComboBox(&w);
    row->addWidget(month);
    (void)month->minimumSizeHint(); // as a layout asks before the items come
    month->addItems({QStringLiteral("December-2026"), QStringLiteral("November-2026")});
    auto *hour = new QComboBox(&w);
    for (int h = 0; h < 24; ++h)
        hour->addItem(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    hour->setCurrentIndex(21);
    auto *later = new QComboBox(&w);
    auto *fixed = new QComboBox(&w);
    fixed->setFixedWidth(40);
    fixed->addItem(QStringLiteral("A long item in a fixed box"));
    for (QWidget *c : {static_cast<QWidget *>(hour), static_cast<QWidget *>(later), static_cast<QWidget *>(fixed)})
        row->addWidget(c);
    row->addWidget(new QLabel(QStringLiteral("Cost units are defined under Global settings/accounting"), &w), 1);
    w.show();
    later->addItems({QStringLiteral("Scratch"), QStringLiteral("Private (LTO-8)")});
    QApplication::processEvents();
    w.resize(1, w.height());
    QApplication::processEvents();

    const struct
    {
        const QComboBox *combo;
        const char *widest;
    } cases[] = {{month, "December-2026"}, {hour, "21:00"}, {later, "Private (LTO-8)"}};
    for (const auto &c : cases)
        EXPECT_GE(textfield(c.combo), c.combo->fontMetrics().horizontalAdvance(QLatin1String(c.widest)) + 2)
            << c.widest;
    EXPECT_EQ(fixed->width(), 40);
}

// A window about the console names no server in its caption; one about a server does.
TEST(Jform, CaptionsNameTheServerOfServerWindowsOnly)
{
    testsupport::CleanState clean;
    for (const auto &[win, prefixed] : {std::pair{2, false}, std::pair{83, false}, std::pair{29, true}}) {
        Tjform w(nullptr, false, win);
        w.capsave = QStringLiteral("Caption");
        w.settarget(QStringLiteral("PROD01"), 0);
        EXPECT_EQ(w.windowTitle().startsWith(QStringLiteral("PROD01 : Caption  (")), prefixed) << win;
        EXPECT_EQ(w.windowTitle().startsWith(QStringLiteral("Caption  (")), !prefixed) << win;
    }
}
