// The main window and the open windows: a server change taking every window along (a window
// getting data follows later, one closed meanwhile is left), window configurations saved and
// reopened, the automatic update on the manual clock with its one-at-a-time guard, and the
// close saving the navigator and every window.
#include "core/formdesc.h"
#include "core/jform.h"
#include "core/logon.h"
#include "core/mnemonic.h"
#include "core/startup.h"
#include "platform/tdatetime.h"
#include "reports/allstatmdi.h"
#include "shell/formclasses.h"
#include "shell/mainform.h"
#include "shell/mainmenu.h"
#include "shell/navigator.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"
#include "tests/support/startedcontext.h"
#include "wire/clock.h"
#include "wire/globmod.h"
#include "wire/utils.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using testsupport::ScriptedUi;

namespace {

// A window that counts its builds and column saves, answers alternateshow as told, and runs
// something inside its next build (where a real window waits for its data).
class ProbeWindow : public Tjform
{
public:
    using Tjform::Tjform;
    int builds = 0;
    int updates = 0;
    int colsaves = 0;
    int alternative = -1;
    std::function<void()> duringbuild;

    void buildcontent() override
    {
        ++builds;
        if (auto f = std::exchange(duringbuild, nullptr))
            f();
    }
    void updatecontent() override
    {
        ++updates;
        Tjform::updatecontent();
    }
    int alternateshow(bool, int) override { return alternative; }
    void savecols() override { ++colsaves; }
};

// Class name and one window number it opens.
const std::pair<const char *, int> kClasses[] = {
    {"Tstgpool_f", 29}, {"Tsessions_f", 9}, {"Toccupancy_f", 10}, {"Tmount_f", 22}, {"Tdblog61_f", 181},
};

constexpr int kOptSwitchMode = 1;
constexpr int kOptCloseOnConfig = 33;

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// What identifies an open window for a configuration.
struct Shown
{
    int winnum;
    QString server;
    int col;
    bool cross;
    QByteArray view;
    QRect bounds;
    bool operator==(const Shown &) const = default;
};

} // namespace

// Collector 0 with ALPHA (8.1.0) in slot 0, BETA (8.1.0) in slot 1 and GAMMA (7.2.0) in slot 3;
// the status pass reads them from the table here. Logged on with system privilege.
class MainWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        korv::setClock(&clock);
        ctx = testsupport::startedcontext(dir.path() + QStringLiteral("/data"));
        ASSERT_TRUE(ctx);
        ctx->registry().remove(QStringLiteral("winconfig"));
        ctx->registry().remove(QStringLiteral("lastmonitor"));
        ctx->registry().remove(QStringLiteral("navigatorwidth"));

        colarr.clear();
        servarr.clear();
        colarr[0].setInuse(true);
        colarr[0].setOnline(true);
        colarr[0].setName(u"COL1");
        put(0, u"ALPHA", 810);
        put(1, u"BETA", 810);
        put(3, u"GAMMA", 720);
        table = servarr.row(0).bytes();
        currentcol = 0;
        korv::logonstate().loggedon = true;
        korv::logonstate().systempriv = true;
        for (const auto &[cls, win] : kClasses)
            ASSERT_TRUE(korv::registerwindow(
                {QString::fromLatin1(cls),
                 [](QWidget *owner, bool cross, int win) { return new ProbeWindow(owner, cross, win); },
                 true,
                 {}}));

        nav = std::make_unique<Tnavigator_f>();
        main = std::make_unique<Tmainform_f>();
        main->setfetch([this](const QList<int> &cols) {
            QList<FetchedTable> out;
            for (int c : cols)
                out.append({c, 0, table});
            return out;
        });
        main->statusupdate();
        main->selectserv(0);
        ASSERT_EQ(main->server(), QStringLiteral("ALPHA"));
    }

    void TearDown() override
    {
        for (Tjform *w : nav->openforms())
            delete w;
        main.reset();
        nav.reset();
        flushDeletes();
        EXPECT_EQ(ui.unused(), 0);
        ctx.reset();
        korv::setClock(nullptr);
    }

    void put(int slot, const char16_t *name, int vers)
    {
        tservrec &r = servarr.row(0)[slot];
        r.setInuse(true);
        r.setCon(tservrec::conName, name);
        r.setTsmvers(vers);
    }

    ProbeWindow *open(int win, const QString &serv = QString(), int col = -1)
    {
        const int slot = nav->startwindow(win, serv, QString(), col);
        if (slot < 1)
            return nullptr;
        return static_cast<ProbeWindow *>(nav->openwindows[size_t(slot)].window.data());
    }

    void tick(int ms)
    {
        clock.advance(ms);
        QCoreApplication::processEvents();
    }

    QList<Shown> shown() const
    {
        QList<Shown> out;
        for (const Tjform *w : nav->openforms()) {
            const WindowLayout l = w->windowlayout();
            out.append({l.winnum, l.server, l.collector, w->crossmode, l.view.bytes(), l.bounds});
        }
        std::sort(out.begin(), out.end(), [](const Shown &a, const Shown &b) { return a.winnum < b.winnum; });
        return out;
    }

    testsupport::CleanState clean;
    QTemporaryDir dir;
    korv::ManualClock clock;
    ScriptedUi ui;
    std::unique_ptr<korv::AppContext> ctx;
    QByteArray table;
    std::unique_ptr<Tnavigator_f> nav;
    std::unique_ptr<Tmainform_f> main;
};

TEST_F(MainWindows, ServerChangeTakesEveryWindowAlongAndAlternativesReplace)
{
    ctx->viewopts.setIntv(kOptSwitchMode, 1);
    ProbeWindow *pools = open(29);
    ProbeWindow *sessions = open(9);
    ProbeWindow *occupancy = open(10);
    ASSERT_TRUE(pools && sessions && occupancy);

    main->selectserv(1);
    for (ProbeWindow *w : {pools, sessions, occupancy}) {
        EXPECT_EQ(w->pmytserv, QStringLiteral("BETA"));
        EXPECT_EQ(w->builds, 2);
    }

    // On GAMMA the sessions window asks to be replaced by window 181.
    QPointer<ProbeWindow> gone = sessions;
    sessions->alternative = 181;
    main->selectserv(3);
    flushDeletes();
    EXPECT_TRUE(gone.isNull());
    QList<int> nums;
    for (Tjform *w : nav->openforms()) {
        nums.append(w->winnum());
        EXPECT_EQ(w->pmytserv, QStringLiteral("GAMMA")) << w->winnum();
    }
    EXPECT_EQ(nums, (QList<int>{29, 181, 10})); // the replacement took the freed slot
    EXPECT_EQ(ui.count(), 0);
}

TEST_F(MainWindows, AskedFirstAndNoLeavesEveryTarget)
{
    ctx->viewopts.setIntv(kOptSwitchMode, 2);
    ProbeWindow *pools = open(29);
    ProbeWindow *mounts = open(22);
    ASSERT_TRUE(pools && mounts);

    ui.answer(plat::Answer::No);
    main->selectserv(1);
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Server is about to be changed"));
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("Do you wish to switch all windows to the new server ?"));
    EXPECT_EQ(main->server(), QStringLiteral("BETA"));
    for (ProbeWindow *w : {pools, mounts}) {
        EXPECT_EQ(w->pmytserv, QStringLiteral("ALPHA"));
        EXPECT_EQ(w->builds, 1);
    }

    ui.answer(plat::Answer::Yes);
    main->selectserv(3);
    for (ProbeWindow *w : {pools, mounts})
        EXPECT_EQ(w->pmytserv, QStringLiteral("GAMMA"));

    // Without open windows there is nothing to ask.
    delete pools;
    delete mounts;
    main->selectserv(0);
    EXPECT_EQ(ui.count(), 2);
}

// The server changes while the sessions window builds (its wait lets the user click); while
// the pass rebuilds the pools window, the occupancy window is closed and the mounts window
// deleted.
TEST_F(MainWindows, BusyWindowFollowsLaterAndClosedOnesAreLeft)
{
    ctx->viewopts.setIntv(kOptSwitchMode, 1);
    ProbeWindow *pools = open(29);
    ProbeWindow *sessions = open(9);
    ProbeWindow *occupancy = open(10);
    QPointer<ProbeWindow> mounts = open(22);
    ASSERT_TRUE(pools && sessions && occupancy && mounts);

    pools->duringbuild = [&] {
        occupancy->close();
        delete mounts.data();
    };
    sessions->duringbuild = [&] { main->selectserv(1); };
    sessions->updatecontent();

    EXPECT_EQ(pools->pmytserv, QStringLiteral("BETA"));
    EXPECT_EQ(occupancy->pmytserv, QStringLiteral("ALPHA"));
    EXPECT_EQ(occupancy->builds, 1);
    EXPECT_TRUE(mounts.isNull());
    EXPECT_EQ(sessions->pmytserv, QStringLiteral("ALPHA"));
    EXPECT_EQ(main->switchespending(), 1);

    // Free again, it follows on the next try.
    tick(1000);
    EXPECT_EQ(sessions->pmytserv, QStringLiteral("BETA"));
    EXPECT_EQ(main->switchespending(), 0);
    flushDeletes();
    EXPECT_EQ(nav->openforms().size(), 2);
}

// The server changes again while the pass rebuilds a window: no window stays on the server in
// between.
TEST_F(MainWindows, ServerChangedDuringThePassWins)
{
    ctx->viewopts.setIntv(kOptSwitchMode, 1);
    ProbeWindow *pools = open(29);
    ProbeWindow *sessions = open(9);
    ASSERT_TRUE(pools && sessions);
    pools->duringbuild = [&] { main->selectserv(3); };
    main->selectserv(1);
    EXPECT_EQ(pools->pmytserv, QStringLiteral("GAMMA"));
    EXPECT_EQ(sessions->pmytserv, QStringLiteral("GAMMA"));
    EXPECT_FALSE(main->switching());
}

TEST_F(MainWindows, ConfigurationReopensTheSameWindowsOnTheSameTargets)
{
    ProbeWindow *pools = open(29);
    ProbeWindow *sessions = open(9, QStringLiteral("BETA"), 0);
    tservview view;
    view.set(0, 1, true);
    view.set(0, 3, true);
    korv::state().selview = view;
    ProbeWindow *occupancy = open(10, QStringLiteral("selected"), kColSelected);
    ProbeWindow *mounts = open(22, QStringLiteral("GAMMA"), 0);
    ASSERT_TRUE(pools && sessions && occupancy && mounts);
    ASSERT_TRUE(occupancy->crossmode);
    int i = 0;
    // Places that lie on the screen: one off it would come back pulled onto it.
    for (ProbeWindow *w : {pools, sessions, occupancy, mounts}) {
        w->move(40 + 60 * i, 60 + 40 * i);
        w->resize(500 + 10 * i, 300 + 10 * i);
        ++i;
    }
    const QList<Shown> before = shown();
    korv::state().selview = tservview{};

    main->winconfig->setEditText(QStringLiteral("daily"));
    main->winconfigsave->click();
    main->winconfigsave->click(); // the same name again: one entry
    ASSERT_TRUE(QFile::exists(ctx->datafolder + QStringLiteral("daily.wnd")));
    EXPECT_EQ(main->winconfig->count(), 1);
    EXPECT_EQ(main->winconfig->findText(QStringLiteral("daily")), 0);

    // Other windows in between; the configuration closes them before it opens its own.
    ctx->viewopts.setBol(kOptCloseOnConfig, true);
    pools->move(700, 700);
    ASSERT_TRUE(open(181));
    tservview mine;
    mine.set(0, 0, true);
    korv::state().selview = mine;
    main->winconfig->activated(0);
    flushDeletes();
    EXPECT_EQ(shown(), before);
    // The cross-mode window took its saved view; the user's selection is kept.
    EXPECT_EQ(korv::state().selview.bytes(), mine.bytes());

    // A new main window lists it and selects the one of "winconfig".
    ctx->registry().setValue(QStringLiteral("winconfig"), QStringLiteral("daily"));
    {
        Tmainform_f other;
        EXPECT_EQ(other.winconfig->currentText(), QStringLiteral("daily"));
    }

    ui.answer(plat::Answer::No);
    main->winconfigdeleteClick();
    EXPECT_TRUE(QFile::exists(ctx->datafolder + QStringLiteral("daily.wnd")));
    ui.answer(plat::Answer::Yes);
    main->winconfigdeleteClick();
    EXPECT_EQ(ui.shown()[1].text,
              QStringLiteral("Are you sure you want to delete this windows configuration? (daily)"));
    EXPECT_FALSE(QFile::exists(ctx->datafolder + QStringLiteral("daily.wnd")));
    EXPECT_EQ(main->winconfig->count(), 0);
}

TEST_F(MainWindows, CountdownOnTheManualClock)
{
    ProbeWindow *pools = open(29);
    ASSERT_TRUE(pools);
    main->autocombo->setCurrentIndex(3);
    main->autocomboChange(3); // 5 minutes
    EXPECT_FALSE(main->updprogress->isHidden());
    EXPECT_EQ(main->updprogress->maximum(), 300);

    tick(4 * 60000);
    EXPECT_EQ(pools->builds, 1);
    EXPECT_EQ(main->updprogress->value(), 240);
    tick(60000);
    EXPECT_EQ(pools->builds, 2);
    // The gauge started over (its own 5-second tick may have come at the same moment).
    EXPECT_LE(main->updprogress->value(), tautoupdate::kStepSeconds);

    // "Update now" starts the interval over; it reaches the window's own updatecontent.
    tick(3 * 60000);
    const int updates = pools->updates;
    main->updatebut->click();
    EXPECT_EQ(pools->updates, updates + 1);
    EXPECT_EQ(pools->builds, 3);
    tick(4 * 60000);
    EXPECT_EQ(pools->builds, 3);
    tick(60000);
    EXPECT_EQ(pools->builds, 4);

    main->autocomboChange(0); // "No update"
    EXPECT_TRUE(main->updprogress->isHidden());
    tick(90 * 60000);
    EXPECT_EQ(pools->builds, 4);
}

TEST_F(MainWindows, VersionCheckEveryFourWeeks)
{
    int checks = 0;
    bool windowopen = true;
    nav->hooks.versioncheck = [&](bool automatic) {
        EXPECT_TRUE(automatic);
        ++checks;
        return !windowopen;
    };
    ctx->autoverscheck = true;
    ctx->lastautoverscheck = 0;
    tick(60000); // its window is open: tried, nothing stored
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(ctx->lastautoverscheck, 0);

    windowopen = false;
    tick(60000);
    EXPECT_EQ(checks, 2);
    const double now = plat::toTDateTime(clock.now());
    EXPECT_EQ(ctx->lastautoverscheck, now);
    const QByteArray stored = ctx->registry().value(QStringLiteral("lastautoverscheck")).toByteArray();
    ASSERT_EQ(stored.size(), 8);
    double back = 0;
    std::memcpy(&back, stored.constData(), 8); // little-endian, as the registry kept it
    EXPECT_EQ(back, now);

    tick(10 * 60000); // not yet
    EXPECT_EQ(checks, 2);
    ctx->lastautoverscheck = now - 28.5;
    tick(60000);
    EXPECT_EQ(checks, 3);
    ctx->autoverscheck = false;
    ctx->lastautoverscheck = 0;
    tick(60000);
    EXPECT_EQ(checks, 3);
}

namespace {

QAction *actionnamed(const QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->findChildren<QAction *>();
    for (QAction *a : actions)
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

// Each entry point of the main window and the navigator that opens a window or the version
// check reaches the factory once: its refusal shows once, and a built window opens once.
TEST_F(MainWindows, EveryEntryPointReachesTheFactoryOnce)
{
    // Without the console's class the console entry points show their refusal once.
    korv::unregisterwindow(QStringLiteral("Tmonitor_f"));
    const QString checkrefused = QStringLiteral("\"Check for updates\" is not available in this version");
    // The attention panel's window as if its class were not built yet.
    korv::unregisterwindow(QString::fromLatin1(korv::formrow(176)->cls));
    const struct
    {
        const char *what;
        std::function<void()> run;
        QString text;
    } cases[] = {
        {"attention panel Show", [&] { main->showbut->click(); }, korv::notavailablemessage(176)},
        {"button popup Open monitor window",
         [&] {
             main->clickedserv = 1;
             main->toolpopup->defaultAction()->trigger();
         },
         korv::notavailablemessage(korv::kFirstConsoleWin + 1)},
        {"menu Open monitor window", [&] { main->mainmenuClick(korv::kMenuMonitor); },
         korv::notavailablemessage(korv::kFirstConsoleWin)},
        {"navigator Open monitor window",
         [&] {
             main->clickedserv = 3;
             actionnamed(nav->servpopup, QStringLiteral("Open monitor window"))->trigger();
         },
         korv::notavailablemessage(korv::kFirstConsoleWin + 3)},
        {"menu Check for updates", [&] { main->mainmenuClick(korv::kMenuCheckUpdates); }, checkrefused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = ui.count();
        ui.answer(plat::Answer::Ok);
        c.run();
        ASSERT_EQ(ui.count(), before + 1);
        EXPECT_EQ(ui.shown().back().caption, QStringLiteral("Info"));
        EXPECT_EQ(ui.shown().back().text, c.text);
        EXPECT_TRUE(nav->openforms().isEmpty());
    }

    // As with windows whose class is not built, the navigator's item is disabled meanwhile.
    EXPECT_FALSE(actionnamed(nav->groupmenus[0], QStringLiteral("Check for updates"))->isEnabled());

    // The automatic check says nothing while the version check is not built.
    ctx->autoverscheck = true;
    ctx->lastautoverscheck = 0;
    tick(60000);
    EXPECT_EQ(ctx->lastautoverscheck, 0);

    // Once the class of window 176 is built, "Show" opens it for the current server.
    const QString cls = QString::fromLatin1(korv::formrow(176)->cls);
    ASSERT_TRUE(korv::registerwindow(
        {cls,
         [](QWidget *owner, bool cross, int win) { return new ProbeWindow(owner, cross, win); },
         true,
         {}}));
    main->showbut->click();
    korv::unregisterwindow(cls);
    ASSERT_EQ(nav->openforms().size(), 1);
    EXPECT_EQ(nav->openforms().first()->property("winnum").toInt(), 176);
    EXPECT_EQ(nav->openforms().first()->mytserv(), QStringLiteral("ALPHA"));
}

// "Switch to this server" of the server buttons' popup and of the navigator's server list makes
// the clicked server current and then runs one status pass, as every other entry there does.
TEST_F(MainWindows, SwitchToThisServerFromEitherPopupEndsWithAStatusPass)
{
    int passes = 0;
    main->setfetch([&](const QList<int> &cols) {
        ++passes;
        QList<FetchedTable> out;
        for (int c : cols)
            out.append({c, 0, table});
        return out;
    });
    const struct
    {
        const char *what;
        QMenu *popup;
        int slot;
    } cases[] = {{"server button popup", main->toolpopup, 1}, {"navigator server popup", nav->servpopup, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        passes = 0;
        main->clickedserv = c.slot;
        QAction *a = actionnamed(c.popup, QStringLiteral("Switch to this server"));
        ASSERT_NE(a, nullptr);
        a->trigger();
        EXPECT_EQ(servernum, c.slot);
        EXPECT_EQ(passes, 1);
    }
}

TEST_F(MainWindows, AutomaticUpdateNeverRunsTwiceAtOnce)
{
    ProbeWindow *pools = open(29);
    ProbeWindow *sessions = open(9);
    ASSERT_TRUE(pools && sessions);
    main->autocomboChange(1); // 1 minute

    // The next minute's tick comes while the pools window waits for its data.
    bool nestedwhileupdating = false;
    pools->duringbuild = [&] {
        nestedwhileupdating = main->autoupdating();
        tick(60000);
    };
    tick(60000);
    EXPECT_TRUE(nestedwhileupdating);
    EXPECT_EQ(pools->builds, 2);
    EXPECT_EQ(sessions->builds, 2);
    EXPECT_FALSE(main->autoupdating());

    // "Update now" while the sessions window rebuilds on its own: that one is left alone.
    sessions->duringbuild = [&] { main->autoupdate(); };
    sessions->updatecontent();
    EXPECT_EQ(pools->builds, 3);
    EXPECT_EQ(sessions->builds, 3);
}

// A window that could not reach its collector is built again by the first status pass that
// gets the collector's server table; the others are left as they are.
TEST_F(MainWindows, WindowsThatLostTheCollectorUpdateWhenItAnswers)
{
    ProbeWindow *pools = open(29);
    ProbeWindow *sessions = open(9);
    ASSERT_TRUE(pools && sessions);
    pools->unreached = {0};
    bool lost = true;
    main->setfetch([&](const QList<int> &cols) {
        QList<FetchedTable> out;
        for (int c : cols)
            out.append({c, lost ? -1 : 0, lost ? QByteArray() : table});
        return out;
    });
    main->statusupdate();
    EXPECT_EQ(pools->updates, 0);

    lost = false;
    main->statusupdate();
    EXPECT_EQ(pools->updates, 1);
    EXPECT_EQ(sessions->updates, 0);
    EXPECT_TRUE(pools->unreached.isEmpty()) << "its build reached the collector";
    main->statusupdate();
    EXPECT_EQ(pools->updates, 1);
}

// The menu bar and each of its menus give every entry a letter of its own; F10 opens the bar.
TEST_F(MainWindows, MainMenuHasMnemonicsAndF10OpensIt)
{
    QMenuBar *bar = main->menuBar();
    std::function<void(const QList<QAction *> &, const QString &)> check =
        [&](const QList<QAction *> &actions, const QString &where) {
            QSet<QChar> letters;
            for (QAction *a : actions) {
                if (a->isSeparator())
                    continue;
                const QString text = a->text();
                const qsizetype amp = text.indexOf(u'&');
                if (amp >= 0 && amp + 1 < text.size()) {
                    EXPECT_FALSE(letters.contains(text[amp + 1].toLower()))
                        << where.toStdString() << ": " << text.toStdString();
                    letters.insert(text[amp + 1].toLower());
                }
                if (a->menu())
                    check(a->menu()->actions(), korv::withoutmnemonic(text));
            }
            // An entry goes without a letter only when each of its letters is another's.
            for (QAction *a : actions) {
                if (a->isSeparator() || a->text().contains(u'&'))
                    continue;
                for (const QChar c : a->text()) {
                    if (c.isLetterOrNumber()) {
                        EXPECT_TRUE(letters.contains(c.toLower()))
                            << where.toStdString() << ": " << a->text().toStdString();
                    }
                }
            }
        };
    check(bar->actions(), QStringLiteral("menu bar"));
    EXPECT_EQ(bar->actions().first()->text(), QStringLiteral("&Configuration"));
    EXPECT_EQ(korv::withoutmnemonic(bar->actions().first()->menu()->actions().first()->text()),
              QStringLiteral("Backupset settings"));

    auto *f10 = main->findChild<QShortcut *>(QStringLiteral("menukey"));
    ASSERT_TRUE(f10);
    EXPECT_EQ(f10->key(), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(f10->context(), Qt::ApplicationShortcut);
}

TEST_F(MainWindows, CloseSavesTheNavigatorAndEveryWindow)
{
    nav->show();
    nav->resize(210, 600);
    ProbeWindow *pools = open(29);
    ProbeWindow *sessions = open(9);
    ASSERT_TRUE(pools && sessions);
    pools->move(30, 40);
    pools->resize(600, 400);
    sessions->move(300, 200);
    sessions->resize(500, 350);

    // Closing while an update rebuilds the windows waits for its end.
    main->autocomboChange(1);
    pools->duringbuild = [&] { main->close(); };
    tick(60000);
    EXPECT_EQ(sessions->builds, 2); // the update went on to the end
    EXPECT_FALSE(ctx->registry().contains(QStringLiteral("lastmonitor")));
    QCoreApplication::processEvents();

    EXPECT_TRUE(ctx->registry().contains(QStringLiteral("lastmonitor")));
    EXPECT_EQ(readregint(QStringLiteral("navigatorwidth"), -1), 210);
    EXPECT_EQ(readregint(QStringLiteral("navsplit1"), -1), nav->splitter->sizes().value(0));
    for (ProbeWindow *w : {pools, sessions}) {
        EXPECT_EQ(w->colsaves, 1);
        ASSERT_TRUE(ctx->winpos.has(w->winnum()));
        EXPECT_EQ(ctx->winpos.bounds(w->winnum()), QRect(w->pos(), w->size()));
    }
}

// "Operational status for all servers" is a bar right of the navigator and below the main
// window, as wide as the main window less the navigator, whose panels go below it; "Close all"
// leaves it where it is.
TEST_F(MainWindows, AllServersStatusBarLiesRightOfTheNavigatorBelowTheMainWindow)
{
    // The main window as low as it goes across the work area, the navigator below it.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    main->show();
    nav->show();
    main->setGeometry(work.left(), work.top(), work.width(), 70);
    const int below = main->frameGeometry().bottom() + 1;
    nav->setGeometry(work.left(), below, 250, work.bottom() - below);
    const int right = nav->frameGeometry().right() + 1; // the first column right of the navigator
    ASSERT_LT(below, work.bottom() - 200);
    ASSERT_LT(right, work.right() - 400);
    const int slot = nav->startwindow(Tallstat_mdiparent_f::kWinnum, QString(), QString(), -1);
    ASSERT_GE(slot, 1);
    auto *bar = qobject_cast<Tallstat_mdiparent_f *>(nav->openwindows[size_t(slot)].window.data());
    ASSERT_NE(bar, nullptr);
    // Two pixels into the room they leave, as wide as that room (or as the bar's least width on
    // a small screen); the panels two pixels below the bar's 50 pixels.
    const int frame = bar->frameGeometry().width() - bar->width();
    const QRect place(QPoint(right + 2, below + 2),
                      QSize(std::max(work.right() + 1 - right - 4, bar->minimumSizeHint().width() + frame),
                            bar->frameGeometry().height()));
    EXPECT_EQ(bar->frameGeometry(), place);
    korv::allstat::PanelLayout panels = bar->layout;
    EXPECT_EQ(korv::allstat::getwinpos(panels).topLeft(), QPoint(right + 2, place.top() + 52));

    bar->closeallbut->click();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->frameGeometry(), place);
}
