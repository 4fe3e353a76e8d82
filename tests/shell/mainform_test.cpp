// The main window against an in-process simulated collector with the demo servers: the
// start-up, the server buttons in their states, balloons, flashing, the one-pass guard and a
// server table that does not come back whole; a first start that asks the collector nothing
// before the logon.

#include "wire/clock.h"
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "core/logon.h"
#include "core/newlogon.h"
#include "core/startup.h"
#include "wire/utils.h"
#include "shell/background.h"
#include "shell/gadgets.h"
#include "shell/mainmenu.h"
#include "shell/mainform.h"
#include "shell/statuspass.h"
#include "sim/collector/demo.h"
#include "sim/collector/service.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/drivingui.h"
#include "tests/support/scriptedui.h"
#include "tests/support/startedcontext.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QAction>
#include <QMenu>

#include <memory>

namespace {

QColor shown(const Tservbutton *but)
{
    return but->palette().color(QPalette::Window);
}

QColor colourOf(int32_t state)
{
    return QColor::fromRgb(fromTColor(stateColour(state)));
}

class MainformSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        korv::setClock(&clock);
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                  QStringLiteral("Korvane_client"))
            .remove(QStringLiteral("initmessage"));
        svc = startCollector(config(QStringLiteral("9.5.1.0")));
        ASSERT_TRUE(svc);
        ASSERT_TRUE(sim::setupDemo(svc->collector()));
        addCollector(0, QStringLiteral("Demo"), *svc);
        korv::credentials().set(QStringLiteral("admin"), plat::Secret(u"admin"));
        korv::logonstate().loggedon = true;
    }

    void TearDown() override { korv::setClock(nullptr); }

    sim::CollectorConfig config(const QString &hello)
    {
        sim::CollectorConfig c;
        c.stateDir = dir.path() + QStringLiteral("/col") + QString::number(++m_cols);
        c.helloText = hello;
        return c;
    }

    static std::unique_ptr<sim::CollectorService> startCollector(const sim::CollectorConfig &c)
    {
        auto s = std::make_unique<sim::CollectorService>(c);
        if (!s->start(QHostAddress::LocalHost, 0))
            return nullptr;
        return s;
    }

    static void addCollector(int slot, const QString &name, const sim::CollectorService &s)
    {
        colrec &c = colarr[slot];
        c.setInuse(true);
        c.setOnline(true);
        c.setHost(QStringLiteral("127.0.0.1"));
        c.setPort(s.port());
        c.setName(name);
    }

    int slotOf(const QString &name) const { return svc->collector().findServer(name); }

    // The visible button of a server slot.
    static const Tservbutton *buttonOf(const Tmainform_f &w, int slot)
    {
        for (const tbutrec &b : w.butarr)
            if (!b.but->isHidden() && b.but->Tag == slot)
                return b.but;
        return nullptr;
    }

    static int visibleButtons(const Tmainform_f &w)
    {
        int n = 0;
        for (const tbutrec &b : w.butarr)
            n += b.but->isHidden() ? 0 : 1;
        return n;
    }

    testsupport::CleanState clean;
    QTemporaryDir dir;
    korv::ManualClock clock;
    std::unique_ptr<sim::CollectorService> svc;
    testsupport::ScriptedUi ui;

private:
    int m_cols = 0;
};

TEST_F(MainformSim, StartShowsOneButtonPerServerInTheColourOfItsState)
{
    Tmainform_f w;
    QStringList sounds;
    w.setsoundplayer([&](const QString &f) { sounds.append(f); });
    ui.answer(plat::Answer::Ok); // the welcome window of the first run
    ASSERT_TRUE(w.startup());

    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Welcome to Korvane"));
    EXPECT_TRUE(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                          QStringLiteral("Korvane_client"))
                    .value(QStringLiteral("initmessage"))
                    .toBool());
    EXPECT_EQ(currentcol, 0);
    EXPECT_EQ(w.colversion, QStringLiteral("9.5.1.0"));
    EXPECT_EQ(w.collocale.size(), 54);
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Korvane 9.5"))) << w.windowTitle().toStdString();
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("admin"))) << w.windowTitle().toStdString();

    // The demo's servers in their documented states, one button each.
    const std::pair<const char *, int32_t> expected[] = {
        {"PROD01", kStateOnline},          {"PROD02", kStateErrors},     {"DR01", kStateAttention},
        {"LEGACY01", kStateNotResponding}, {"BRANCH03", kStateBadLogon}, {"TEST01", kStateOffline},
        {"ARCHIVE01", kStateOnline},       {"VAULT01", kStateOnline},    {"MVS01", kStateOnline},
        {"FINANCE02", kStateOnline},       {"PLANT01", kStateOnline},    {"HISTORY01", kStateOnline},
    };
    const QList<int> used = svc->collector().usedSlots();
    ASSERT_EQ(used.size(), qsizetype(std::size(expected)));
    EXPECT_EQ(visibleButtons(w), used.size());
    for (const auto &[name, state] : expected) {
        SCOPED_TRACE(name);
        const int slot = slotOf(QString::fromLatin1(name));
        const Tservbutton *but = buttonOf(w, slot);
        ASSERT_NE(but, nullptr);
        EXPECT_EQ(but->text(), QStringLiteral(" ") + QString::fromLatin1(name) + QStringLiteral(" "));
        EXPECT_EQ(statearr[0][slot], state);
        EXPECT_EQ(servarr.row(-1)[slot].genint(tservrec::intState), state);
        EXPECT_EQ(shown(but), colourOf(state));
    }
    // Buttons in name order; the current server is one of them and underlined.
    const QList<tservlistentry> &list = w.servlist();
    for (qsizetype j = 1; j < list.size(); ++j)
        EXPECT_LT(list[j - 1].name, list[j].name);
    ASSERT_GE(servernum, 0);
    EXPECT_FALSE(w.server().isEmpty());
    EXPECT_TRUE(buttonOf(w, servernum)->font().underline());
    EXPECT_EQ(w.labserver->text(), w.server());
    // DR01's pending request: attention panel and, with the options as they come, no sound.
    EXPECT_FALSE(w.attpanel->isHidden());
    EXPECT_EQ(w.lastpass().overall, kStateNotResponding);
    EXPECT_TRUE(sounds.isEmpty());
    // One collector: no combo, buttons from the left edge.
    EXPECT_TRUE(w.colcombo->isHidden());
}

TEST_F(MainformSim, StateChangesGiveBalloonsAndRequestsFlash)
{
    Tmainform_f w;
    ui.answer(plat::Answer::Ok);
    ASSERT_TRUE(w.startup());
    QList<tballoon> balloons;
    QObject::connect(&w, &Tmainform_f::balloonshown,
                     [&](int flag, const QString &title, const QString &text) {
                         balloons.append({tballoon::Flag(flag), title, text});
                     });

    const int prod01 = slotOf(QStringLiteral("PROD01"));
    svc->collector().editServer(prod01, [](tservrec &r) { r.setTemp(true); });
    w.statusupdate();
    svc->collector().editServer(prod01, [](tservrec &r) { r.setTemp(false); });
    w.statusupdate();
    const QList<tballoon> want = {
        {tballoon::Warning, QStringLiteral("Korvane"),
         QStringLiteral("PROD01 is no longer available to the collector")},
        {tballoon::Info, QStringLiteral("Korvane"), QStringLiteral("PROD01 is now online again")},
    };
    EXPECT_EQ(balloons, want);

    // DR01 waits for a reply: its button darkens on every second tick of the flash timer.
    const Tservbutton *dr01 = buttonOf(w, slotOf(QStringLiteral("DR01")));
    const Tservbutton *prod = buttonOf(w, prod01);
    const QColor green = colourOf(kStateOnline);
    clock.advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(dr01), green);
    clock.advance(1000);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(dr01), QColor::fromRgb(fromTColor(0x80FF80 - 0x505050)));
    EXPECT_EQ(shown(prod), green);

    // "Reset flashing signal" on DR01 clears the request on the collector; the pass that follows
    // stops the flashing.
    w.clickedserv = slotOf(QStringLiteral("DR01"));
    w.resetflag('Y', 'E');
    EXPECT_EQ(statearr[0][w.clickedserv], kStateOnline);
    EXPECT_FALSE(w.lastpass().anyrequest);
}

TEST_F(MainformSim, OnePassAtATime)
{
    Tmainform_f w;
    currentcol = 0;
    int fetches = 0;
    bool innerSawBusy = false;
    w.setfetch([&](const QList<int> &cols) {
        ++fetches;
        innerSawBusy = w.statusbusy();
        w.statusupdate(); // a tick or click arriving while the pass waits
        EXPECT_EQ(cols, QList<int>{0});
        return QList<FetchedTable>{};
    });
    w.statusupdate();
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(innerSawBusy);
    EXPECT_FALSE(w.statusbusy());
    w.statusupdate();
    EXPECT_EQ(fetches, 2);
}

TEST_F(MainformSim, ATableThatIsNotWholeKeepsThePreviousOneAndTheCollectorIsLost)
{
    Tmainform_f w;
    ui.answer(plat::Answer::Ok);
    ASSERT_TRUE(w.startup());
    const QByteArray before = servarr.row(0).bytes();
    const int buttons = visibleButtons(w);
    QList<QString> balloons;
    QObject::connect(&w, &Tmainform_f::balloonshown,
                     [&](int, const QString &, const QString &text) { balloons.append(text); });

    const QByteArray table = svc->collector().serverTable();
    ASSERT_EQ(table.size(), tservrow::size);
    tservrow changed;
    changed.assign(table);
    changed[slotOf(QStringLiteral("PROD01"))].setTemp(true);
    ASSERT_TRUE(w.attpanel->isVisibleTo(&w)); // DR01 has a request pending
    w.setfetch([&](const QList<int> &) {
        return QList<FetchedTable>{{0, 0, changed.bytes().left(tservrow::size - 100)}};
    });
    w.statusupdate();

    EXPECT_EQ(servarr.row(0).bytes(), before);
    EXPECT_EQ(colarr[0].colstate(), kStateCollectorLost);
    EXPECT_EQ(w.lastpass().overall, kStateCollectorLost);
    EXPECT_EQ(balloons, QList<QString>{QStringLiteral("Connection to a collector has been lost !")});
    EXPECT_EQ(visibleButtons(w), buttons);
    // The states are out of date: every button shows them as unknown, none flashes, and the
    // attention alert stays.
    for (const QString &name :
         {QStringLiteral("PROD01"), QStringLiteral("DR01"), QStringLiteral("LEGACY01")}) {
        SCOPED_TRACE(name.toStdString());
        const Tservbutton *but = buttonOf(w, slotOf(name));
        ASSERT_NE(but, nullptr);
        EXPECT_EQ(shown(but), QColor::fromRgb(fromTColor(kUnknownColour)));
        EXPECT_TRUE(but->toolTip().endsWith(
            QStringLiteral("State unknown: the connection to the collector has been lost")));
    }
    for (int tick = 0; tick < 2; ++tick) {
        w.flashtick();
        EXPECT_EQ(shown(buttonOf(w, slotOf(QStringLiteral("DR01")))),
                  QColor::fromRgb(fromTColor(kUnknownColour)));
    }
    EXPECT_TRUE(w.attpanel->isVisibleTo(&w));

    // The collector answers again: the states show once more.
    w.setfetch([&](const QList<int> &) { return QList<FetchedTable>{{0, 0, changed.bytes()}}; });
    w.statusupdate();
    EXPECT_EQ(shown(buttonOf(w, slotOf(QStringLiteral("PROD01")))), colourOf(kStateNotResponding));
}

// "New logon" names the server it verifies on; a refused password does not stay in its field.
TEST_F(MainformSim, NewLogonNamesItsServerAndForgetsARefusedPassword)
{
    Tnewlogon_f dlg(QString(), QStringLiteral("PROD01"), 0);
    EXPECT_EQ(dlg.servname->text(), QStringLiteral("PROD01"));
    const struct
    {
        const char16_t *admin;
        const char16_t *message;
    } refused[] = {
        {u"admin", u"The password for this administrator is not valid : admin"},
        {u"nobody", u"The server does not recognize this administrator : nobody"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(QString::fromUtf16(r.admin).toStdString());
        dlg.adm->setText(QString::fromUtf16(r.admin));
        dlg.pw->setText(QStringLiteral("wrong"));
        dlg.okbutClick();
        EXPECT_EQ(dlg.msg1->text(), QString::fromUtf16(r.message));
        EXPECT_TRUE(dlg.pw->text().isEmpty());
        EXPECT_EQ(dlg.adm->text(), QString::fromUtf16(r.admin));
        EXPECT_NE(dlg.result(), int(QDialog::Accepted));
    }
    dlg.adm->setText(QStringLiteral("admin"));
    dlg.pw->setText(QStringLiteral("admin"));
    dlg.okbutClick();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
}

// A first start on a fresh profile: the welcome box stays open for three minutes, during which
// the main window's status timer and the feed's timer (which refreshes the gadgets) come round
// several times. Nothing goes to the collector while the welcome is open; until the logon select
// only what choosing the collector and logging on need (hello, locale, server table); after the
// logon the refreshes run. After a bypass the server table is still read, but the gadgets, which
// need a logon, ask nothing, and no re-logon dialog comes up.
class FirstStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        korv::setClock(&clock);
        ctx = testsupport::startedcontext(dir.path() + QStringLiteral("/data"));
        ASSERT_TRUE(ctx);
        ASSERT_NO_FATAL_FAILURE(demo.start());
        // A processes gadget on the current server.
        ctx->gadgetarr = korv::defaultgadgetarr();
        korv::newgadget(ctx->gadgetarr, 2);
    }
    // As a console started for the first time: no welcome shown yet, no logon, no collector
    // chosen, no server table.
    void fresh()
    {
        ctx->registry().remove(QStringLiteral("initmessage"));
        korv::logonstate() = korv::LogonState{};
        korv::credentials().set(QString(), plat::Secret());
        servarr.clear();
        currentcol = -2;
        servernum = -1;
        demo.rec->clear();
    }
    void TearDown() override
    {
        if (ctx)
            ctx->shutdown();
        korv::setClock(nullptr);
    }

    // The main window with the gadget panel and the message feed, whose timers send the
    // refreshes that need a logon.
    struct Console
    {
        Tmainform_f w;
        Tgadget_f panel;
        Tbackground_f back;
        Console()
        {
            panel.buildchildren();
            w.gadgetwindow = &panel;
            w.backgroundwindow = &back;
        }
    };

    QStringList keys(qsizetype from = 0) const
    {
        QStringList out;
        const QList<sim::RecordedRequest> all = demo.rec->requests();
        for (qsizetype i = from; i < all.size(); ++i)
            out << all[i].key;
        return out;
    }

    testsupport::CleanState clean;
    QTemporaryDir dir;
    korv::ManualClock clock{testsupport::testinstant()}; // the demo data generated once for it
    std::unique_ptr<korv::AppContext> ctx;
    testsupport::DemoConsole demo;
    testsupport::ScriptedUi ui;
    testsupport::DrivingUi drive{ui};
};

TEST_F(FirstStart, NothingGoesToTheCollectorBeforeTheLogon)
{
    for (const bool bypass : {false, true}) {
        SCOPED_TRACE(bypass ? "bypass" : "logon");
        fresh();

        Console console;
        Tmainform_f &w = console.w;

        int duringwelcome = -1;
        drive.drive(QStringLiteral("Welcome to Korvane"), [&](QDialog *) {
            clock.advance(3 * 60 * 1000);
            QCoreApplication::processEvents();
            duringwelcome = int(demo.rec->requests().size());
        });
        drive.drive(QStringLiteral("Logon"), [&](QDialog *d) {
            auto *dlg = static_cast<Tlogon_f *>(d);
            if (dlg->servselect->count() == 0)
                return false; // the server list is still being filled
            if (bypass) {
                dlg->bypassbutClick();
                return true;
            }
            dlg->eduser->setText(QStringLiteral("admin"));
            dlg->edpass->setText(QStringLiteral("admin"));
            dlg->logonbutClick();
            return true;
        });
        if (bypass)
            ui.answer(plat::Answer::Ok); // "You are not logged on, ..."
        ASSERT_TRUE(w.startup());
        EXPECT_EQ(drive.pending(), 0);
        EXPECT_EQ(duringwelcome, 0) << keys().join(u' ').toStdString();

        // Up to the logon select: the hello, the collector's locale and its server table.
        const QList<sim::RecordedRequest> sent = demo.rec->requests();
        qsizetype select = -1;
        for (qsizetype i = 0; i < sent.size() && select < 0; ++i)
            if (sent[i].key == QLatin1String("C"))
                select = i;
        const qsizetype before = select < 0 ? sent.size() : select;
        for (qsizetype i = 0; i < before; ++i)
            EXPECT_TRUE(QStringList({"O/L", "X/W", "X/I"}).contains(sent[i].key))
                << sent[i].key.toStdString();
        if (bypass) {
            EXPECT_EQ(select, -1);
        } else {
            ASSERT_GE(select, 0);
            EXPECT_EQ(sent[select].p1,
                      QStringLiteral("select system_priv from admins where admin_name='ADMIN'"));
            EXPECT_EQ(sent[select].rc, 0);
        }

        // The refreshes run from now on: the server table every minute; the gadgets' processes
        // only for a logged-on administrator.
        const qsizetype done = demo.rec->requests().size();
        clock.advance(60 * 1000);
        QCoreApplication::processEvents();
        const QStringList later = keys(done);
        EXPECT_TRUE(later.contains(QStringLiteral("X/I"))) << later.join(u' ').toStdString();
        EXPECT_EQ(later.contains(QStringLiteral("Q/N")), !bypass) << later.join(u' ').toStdString();
        for (const sim::RecordedRequest &r : demo.rec->requests())
            EXPECT_NE(r.rc, 53) << r.key.toStdString();
        for (const testsupport::ShownDialog &d : ui.shown())
            EXPECT_NE(d.caption, QStringLiteral("New logon")) << d.text.toStdString();
    }
}

// After a bypassed start, "Logon as another administrator" logs on: the caption names the
// administrator, his histories are loaded and the refreshes that need a logon run. A second
// one names the next administrator.
TEST_F(FirstStart, LogonAsAnotherAdministratorLeavesTheLimitedAccess)
{
    fresh();
    ASSERT_TRUE(korv::savetextlist(ctx->datafolder + QStringLiteral("commandlist_ADMIN.txt"),
                                   {QStringLiteral("q db")}));
    Console console;
    Tmainform_f &w = console.w;
    drive.drive(QStringLiteral("Welcome to Korvane"), [](QDialog *) { return true; });
    drive.drive(QStringLiteral("Logon"), [](QDialog *d) {
        auto *dlg = static_cast<Tlogon_f *>(d);
        if (dlg->servselect->count() == 0)
            return false;
        dlg->bypassbutClick();
        return true;
    });
    ui.answer(plat::Answer::Ok); // "You are not logged on, ..."
    ASSERT_TRUE(w.startup());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvane 9.5 --- no logon, limited access"));

    const auto logonas = [&](const QString &admin, const QString &password) {
        drive.drive(QStringLiteral("New logon"), [admin, password](QDialog *d) {
            auto *dlg = static_cast<Tnewlogon_f *>(d);
            dlg->adm->setText(admin);
            dlg->pw->setText(password);
            dlg->okbutClick();
            return true;
        });
        w.mainmenuClick(korv::kMenuLogonAs);
        EXPECT_EQ(drive.pending(), 0);
    };
    logonas(QStringLiteral("admin"), QStringLiteral("admin"));
    EXPECT_TRUE(korv::logonstate().loggedon);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvane 9.5 --- admin is logged on"));
    EXPECT_EQ(ctx->cmdhistory, QStringList{QStringLiteral("q db")});
    const qsizetype done = demo.rec->requests().size();
    clock.advance(60 * 1000);
    QCoreApplication::processEvents();
    EXPECT_TRUE(keys(done).contains(QStringLiteral("Q/N"))) << keys(done).join(u' ').toStdString();

    // From one administrator to the next: the first one's history is kept in his file.
    ctx->cmdhistory << QStringLiteral("q stg");
    logonas(QStringLiteral("operator"), QStringLiteral("operator"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvane 9.5 --- operator is logged on"));
    EXPECT_EQ(korv::loadtextlist(ctx->datafolder + QStringLiteral("commandlist_ADMIN.txt")),
              (QStringList{QStringLiteral("q db"), QStringLiteral("q stg")}));
    EXPECT_TRUE(ctx->cmdhistory.isEmpty());
}

// A port on which nothing listens: a collector there refuses every connection.
quint16 refusingport()
{
    QTcpServer gone;
    if (!gone.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = gone.serverPort();
    gone.close();
    return port;
}

// At the start a collector that cannot be reached gives way to the next one that answers; with
// none answering the console stays up and offers the collectors to choose from.
TEST_F(MainformSim, StartTakesTheFirstCollectorThatAnswers)
{
    auto second = startCollector(config(QStringLiteral("9.5.1.0")));
    ASSERT_TRUE(second);
    ASSERT_TRUE(sim::setupDemo(second->collector()));
    addCollector(1, QStringLiteral("Second"), *second);
    const quint16 refusing = refusingport();
    ASSERT_NE(refusing, 0);
    colarr[0].setPort(refusing);
    {
        Tmainform_f w;
        ui.answer(plat::Answer::Ok); // the welcome window of the first run
        ASSERT_TRUE(w.startup());
        EXPECT_EQ(currentcol, 1);
        EXPECT_EQ(w.colcombo->count(), 2);
        EXPECT_EQ(w.colcombo->currentData().toInt(), 1);
        EXPECT_GT(visibleButtons(w), 0);
        EXPECT_GE(servernum, 0);
    }

    currentcol = -2;
    servernum = -1;
    colarr[1].setPort(refusing);
    Tmainform_f w;
    ASSERT_TRUE(w.startup());
    EXPECT_LT(currentcol, 0);
    EXPECT_FALSE(w.colcombo->isHidden());
    EXPECT_EQ(w.colcombo->count(), 2);
    EXPECT_EQ(visibleButtons(w), 0);

    // The second answers again and is chosen in the combo.
    colarr[1].setPort(second->port());
    w.colcombo->setCurrentIndex(1);
    Q_EMIT w.colcombo->activated(1);
    EXPECT_EQ(currentcol, 1);
    EXPECT_GT(visibleButtons(w), 0);
}

// A collector chosen while the hello of an earlier choice still waits wins: the earlier choice
// goes no further once its late hello comes back.
TEST_F(MainformSim, TheLaterOfTwoCollectorChoicesWins)
{
    auto second = startCollector(config(QStringLiteral("9.5.1.0")));
    ASSERT_TRUE(second);
    addCollector(1, QStringLiteral("Second"), *second);
    Tmainform_f w;
    ui.answer(plat::Answer::Ok); // the welcome window of the first run
    ASSERT_TRUE(w.startup());
    ASSERT_EQ(currentcol, 0);

    const auto gate = second->hold(u'O', u'L');
    int inner = -1;
    QMetaObject::invokeMethod(
        &w,
        [&] {
            EXPECT_TRUE(gate->waitArrived());
            inner = w.selectcollector(0);
            gate->release();
        },
        Qt::QueuedConnection);
    EXPECT_EQ(w.selectcollector(1), 0);
    EXPECT_EQ(inner, 4);
    EXPECT_EQ(currentcol, 0);
    EXPECT_EQ(w.colcombo->currentData().toInt(), 0);
}

// A failed action of the server popup names the action.
TEST_F(MainformSim, AFailedPopupActionNamesWhatWasNotDone)
{
    Tmainform_f w;
    ui.answer(plat::Answer::Ok); // the welcome window of the first run
    ASSERT_TRUE(w.startup());
    w.clickedserv = slotOf(QStringLiteral("TEST01"));
    const struct
    {
        const char *entry;
        const char *fault;
        const char *told;
    } entries[] = {
        {"Reset error flag", "rc=12@A", "The error flag of TEST01 was not reset: return code 12"},
        {"Reset flashing signal", "rc=12@Y/E", "The flashing signal of TEST01 was not reset: return code 12"},
        {"Set server offline", "rc=12@T/F", "TEST01 was not set offline: return code 12"},
        {"Set server online", "rc=12@T/O", "TEST01 was not set online: return code 12"},
    };
    for (const auto &e : entries) {
        SCOPED_TRACE(e.entry);
        svc->clearFaults();
        svc->addFault(*sim::parseFault(QString::fromLatin1(e.fault)));
        QAction *action = nullptr;
        for (QAction *a : w.toolpopup->actions())
            if (a->text() == QLatin1String(e.entry))
                action = a;
        ASSERT_NE(action, nullptr);
        ui.answer(plat::Answer::Ok);
        action->trigger();
        EXPECT_EQ(ui.shown().back().text, QLatin1String(e.told));
    }
}

TEST_F(MainformSim, NamesDifferingInCaseGiveOneButton)
{
    Tmainform_f w;
    currentcol = 0;
    tservrow row;
    const std::pair<int, const char16_t *> servers[] = {{2, u"alpha"}, {5, u"ALPHA"}, {8, u"Beta"}};
    for (const auto &[slot, name] : servers) {
        row[slot].setInuse(true);
        row[slot].setCon(tservrec::conName, QString::fromUtf16(name));
    }
    w.setfetch([&](const QList<int> &) { return QList<FetchedTable>{{0, 0, row.bytes()}}; });
    w.statusupdate();
    EXPECT_EQ(visibleButtons(w), 2);
    ASSERT_NE(buttonOf(w, 2), nullptr);
    EXPECT_EQ(buttonOf(w, 2)->text(), QStringLiteral(" ALPHA "));
    EXPECT_EQ(buttonOf(w, 5), nullptr);
}

TEST_F(MainformSim, SecondCollectorShowsTheComboAndAnOldOneIsRefused)
{
    auto old = startCollector(config(QStringLiteral("OK")));
    ASSERT_TRUE(old);
    addCollector(1, QStringLiteral("Old"), *old);
    Tmainform_f w;
    ui.answer(plat::Answer::Ok);
    ASSERT_TRUE(w.startup());
    EXPECT_FALSE(w.colcombo->isHidden());
    EXPECT_EQ(w.colcombo->count(), 2);
    EXPECT_EQ(w.colcombo->currentData().toInt(), 0);

    ui.answer(plat::Answer::Ok);
    EXPECT_EQ(w.selectcollector(1), 3);
    EXPECT_EQ(ui.shown().back().text,
              QStringLiteral(
                  "This viewer and the collector are at different version levels, collector: 4.2 or less  "
                  "viewer: 9.5"));
    EXPECT_EQ(currentcol, 0);

    // Versions compare by their major and minor numbers, not by their first three characters.
    const struct
    {
        const char *hello;
        const char *shown; // empty: accepted
    } versions[] = {{"9.51.0.0", "9.51"}, {"10.5.0.0", "10.5"}, {"9.5.7.1", ""}};
    for (const auto &v : versions) {
        SCOPED_TRACE(v.hello);
        auto other = startCollector(config(QString::fromLatin1(v.hello)));
        ASSERT_TRUE(other);
        addCollector(2, QStringLiteral("Other"), *other);
        if (*v.shown) {
            ui.answer(plat::Answer::Ok);
            EXPECT_EQ(w.selectcollector(2), 3);
            EXPECT_EQ(ui.shown().back().text,
                      QStringLiteral("This viewer and the collector (Other) are at different version levels, "
                                     "collector: %1  viewer: 9.5")
                          .arg(QLatin1String(v.shown)));
            EXPECT_EQ(currentcol, 0);
        } else {
            EXPECT_EQ(w.selectcollector(2), 0);
            EXPECT_EQ(currentcol, 2);
        }
    }
    // A collector the user chooses names who is logged on, with four dashes.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Korvane 9.5 ---- admin is logged on"));
}

} // namespace
