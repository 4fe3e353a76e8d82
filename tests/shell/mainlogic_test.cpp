// The main window's plans without widgets: what a server change does to each window, the
// automatic update's countdown, the version check's due date, the placement on a monitor and
// the list of window configurations.
#include "shell/autoupdate.h"
#include "shell/navigator.h"
#include "shell/placement.h"
#include "shell/winconfig.h"
#include "shell/winswitch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WindowSwitch, ModeAndStepByCase)
{
    EXPECT_EQ(switchmode(0), SwitchMode::Leave);
    EXPECT_EQ(switchmode(1), SwitchMode::Switch);
    EXPECT_EQ(switchmode(2), SwitchMode::Ask);
    EXPECT_EQ(switchmode(3), SwitchMode::Leave);
    EXPECT_EQ(switchmode(-1), SwitchMode::Leave);

    struct Case
    {
        bool open, busy;
        int alternative;
        SwitchStep::Kind kind;
        int win;
    };
    const Case cases[] = {
        {false, false, -1, SwitchStep::Skip, -1},    // closed during the pass
        {false, true, 181, SwitchStep::Skip, -1},    // closed, whatever it was doing
        {true, true, -1, SwitchStep::Defer, -1},     // getting data: later
        {true, true, 181, SwitchStep::Defer, -1},    // not even replaced while busy
        {true, false, -1, SwitchStep::Retarget, -1}, // no alternative
        {true, false, 181, SwitchStep::Replace, 181},
        {true, false, 0, SwitchStep::Retarget, -1}, // 0 is no window number
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.open << c.busy << " " << c.alternative);
        const SwitchStep s = switchstep(c.open, c.busy, c.alternative);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.win, c.win);
    }
}

TEST(AutoUpdate, CountdownByInterval)
{
    // Combo index, minutes ticked, the minutes at which an update fell due.
    struct Case
    {
        int index;
        int minutes;
        std::vector<int> due;
    };
    const Case cases[] = {
        {1, 3, {1, 2, 3}},   {3, 11, {5, 10}},
        {7, 121, {60, 120}}, {0, 40000, {}}, // "No update": nothing, not even after 32000 minutes
        {8, 40000, {}},                      // out of range reads as "No update"
        {-1, 40000, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        tautoupdate a;
        a.choose(c.index);
        std::vector<int> due;
        for (int m = 1; m <= c.minutes; ++m)
            if (a.minute())
                due.push_back(m);
        EXPECT_EQ(due, c.due);
    }
}

TEST(AutoUpdate, GaugeAndUpdateNow)
{
    tautoupdate a;
    EXPECT_FALSE(a.active());
    EXPECT_EQ(a.progressmax(), tautoupdate::kIdleMax);
    a.step();
    EXPECT_EQ(a.progress(), 0);

    a.choose(2); // 2 minutes
    EXPECT_EQ(a.progressmax(), 120);
    for (int i = 0; i < 30; ++i)
        a.step();
    EXPECT_EQ(a.progress(), 120); // held at the maximum
    EXPECT_FALSE(a.minute());
    EXPECT_EQ(a.countdown(), 1);
    // "Update now" starts the interval over, so that gauge and countdown agree.
    a.updated();
    EXPECT_EQ(a.progress(), 0);
    EXPECT_EQ(a.countdown(), 2);
    EXPECT_FALSE(a.minute());
    EXPECT_TRUE(a.minute());

    EXPECT_EQ(tautoupdate::captions().size(), int(tautoupdate::intervals.size()));
}

TEST(AutoUpdate, VersionCheckDue)
{
    const double now = 45000.5;
    EXPECT_TRUE(versioncheckdue(true, 0, now)); // never checked
    EXPECT_FALSE(versioncheckdue(false, 0, now));
    EXPECT_FALSE(versioncheckdue(true, now - 28, now));
    EXPECT_TRUE(versioncheckdue(true, now - 28.01, now));
    EXPECT_FALSE(versioncheckdue(true, now + 1, now)); // a clock set back
}

TEST(Placement, OnTheChosenMonitor)
{
    const QList<QRect> two{QRect(0, 0, 1920, 1040), QRect(1920, -100, 1280, 1000)};
    const QSize main(1500, 98);

    tplacement p = monitorplacement(two, 1, main, 180, true, 250, true);
    EXPECT_EQ(p.monitor, 1);
    EXPECT_EQ(p.main, QRect(1920, -100, 1280, 98));
    EXPECT_EQ(p.navigator, QRect(1920, -2, 180, 902));
    EXPECT_EQ(p.gadget, QRect(1920 + 1280 - 250, -2, 250, 902));
    EXPECT_EQ(p.background, QRect(1920 + 180, -2, 1280 - 180 - 250, 902));

    // Hidden navigator and gadget panel: the background takes the width.
    p = monitorplacement(two, 0, main, 180, false, 250, false);
    EXPECT_EQ(p.background, QRect(0, 98, 1920, 942));

    // A monitor number from a larger set-up: monitor 0.
    for (int index : {2, 7, -1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(monitorplacement(two, index, main, 180, true, 250, true).monitor, 0);
    }
    // A main window taller than the work area stays on it.
    EXPECT_EQ(monitorplacement({QRect(0, 0, 800, 600)}, 0, QSize(800, 900), 0, false, 0, false).main.height(),
              600);
    EXPECT_EQ(monitorplacement({}, 0, main, 180, true, 250, true).monitor, -1);

    EXPECT_EQ(nextmonitor(0, 2), 1);
    EXPECT_EQ(nextmonitor(1, 2), 0);
    EXPECT_EQ(nextmonitor(0, 1), 0);
    EXPECT_EQ(nextmonitor(5, 2), 0);
}

// The navigator places the background as the main window's monitor placement does.
TEST(Placement, BackgroundBesideTheNavigator)
{
    const QRect area(1920, -100, 1280, 1000);
    const QSize main(1280, 98);
    const tplacement p = monitorplacement({area}, 0, main, 180, true, 250, true);
    EXPECT_EQ(backgroundrect(area, 98, true, 180, true, p.gadget.left()), p.background);
    EXPECT_EQ(backgroundrect(area, 98, false, 180, false, 0),
              monitorplacement({area}, 0, main, 180, false, 250, false).background);
}

TEST(WindowConfigs, NamesFromTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *f : {"beta.wnd", "Alpha.wnd", "beta.old.wnd", "conv.wnd.old", "notes.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.wnd")));
    QStringList names = winconfignames(dir.path() + u'/');
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}));

    EXPECT_FALSE(addwinconfigname(names, QStringLiteral("beta")));
    EXPECT_TRUE(addwinconfigname(names, QStringLiteral("gamma")));
    EXPECT_EQ(names.size(), 3);
}
