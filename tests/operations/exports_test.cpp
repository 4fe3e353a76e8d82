// Export, import and expire inventory: the command texts by server version, the confirmation,
// the exports window, and an expiration that waits longer than the command limit.
#include "core/cmdrun.h"
#include "core/genlog.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/expdir_server.h"
#include "operations/expinv.h"
#include "operations/expseq_admin.h"
#include "operations/expseq_server.h"
#include "operations/import_admin.h"
#include "operations/qexport.h"
#include "sim/collector/service.h"
#include "tests/operations/opsfixture.h"
#include "wire/clock.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using testsupport::spinUntil;

namespace {

// Drives the export, import and expire dialogs through their Start button against a simulated
// collector and compares the command text that reaches it. A test opens a dialog, sets its fields
// and usually calls start(), which queues an answer for the message box, clicks, and hands back
// the first command recorded. The fixture's rec (recorded requests) and ui (scripted answers and
// the boxes shown) are shared state, so rec is cleared right before an action whose commands are
// compared. The exports window is driven through its list actions instead, and its effect is also
// read from the simulator's own table.
struct Exports : testsupport::OpsSim
{
    // Presses Start and answers the confirmation; the command sent, empty when none.
    QString start(Texpform *d)
    {
        // Anything recorded before the click, such as the command of an earlier start() in the
        // same test, would otherwise come first and be returned by value(0).
        rec->clear();
        // The box opens inside click(), so its answer has to be queued beforehand.
        ui->answer(plat::Answer::Ok);
        d->okbut->click();
        const QStringList cmds = sent();
        EXPECT_FALSE(d->isVisible());
        // An empty caption tells the plain "has started" message from a refusal, whose box is
        // captioned "Error".
        EXPECT_EQ(ui->shown().back().caption, QString());
        return cmds.value(0);
    }
};

} // namespace

TEST_F(Exports, CommandTextsFollowTheServersVersion)
{
    struct Case
    {
        int vers;
        const char *expinv;
        const char *expseq;
        const char *expdir;
    };
    // At 520 the expiration loses resource, typ and node, and both server exports lose enc; the
    // remaining parameters keep their order.
    const Case cases[] = {
        {610, "expi inv quiet=NO wait=NO resource='1' typ=All skipdirs=NO node='*'",
         "exp server filed=None dev=LTOCLASS scratch=Yes enc=AES", "exp server filed=None tos=REMOTE1 enc=AES"},
        {520, "expi inv quiet=NO wait=NO skipdirs=NO", "exp server filed=None dev=LTOCLASS scratch=Yes",
         "exp server filed=None tos=REMOTE1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vers);
        // The version has to be in place before a dialog opens, because the node field is expected
        // to be enabled or disabled to match it straight away.
        setversion(0, c.vers);
        auto *inv = opendialog<Texpinv_f>();
        ASSERT_NE(inv, nullptr);
        EXPECT_EQ(inv->edit("node")->isEnabled(), c.vers >= 610);
        EXPECT_EQ(start(inv), QLatin1String(c.expinv));
        EXPECT_EQ(ui->shown().back().text, QStringLiteral("Expiry has started"));

        auto *seq = opendialog<Texpseq_server_f>();
        ASSERT_NE(seq, nullptr);
        // Index -1 means that no device class is preselected, so the user has to choose one.
        EXPECT_EQ(seq->combo("dev")->currentIndex(), -1);
        seq->combo("dev")->setCurrentText(QStringLiteral("LTOCLASS"));
        EXPECT_EQ(start(seq), QLatin1String(c.expseq));
        EXPECT_EQ(ui->shown().back().text, QStringLiteral("Export has started"));

        auto *dir = opendialog<Texpdir_server_f>();
        ASSERT_NE(dir, nullptr);
        dir->combo("tos")->setCurrentText(QStringLiteral("REMOTE1"));
        EXPECT_EQ(start(dir), QLatin1String(c.expdir));
    }
}

TEST_F(Exports, AdministratorExportCarriesTheNameAndImportWritesItBare)
{
    auto *seq = opendialog<Texpseq_admin_f>(QStringLiteral("HELPDESK"));
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->edit("admin")->text(), QStringLiteral("HELPDESK"));
    seq->combo("dev")->setCurrentText(QStringLiteral("LTOCLASS"));
    EXPECT_EQ(start(seq), QStringLiteral("exp admin HELPDESK dev=LTOCLASS scratch=Yes enc=AES"));

    // With the name cleared the word disappears together with its blank: "exp admin dev=..." and
    // not a double space before dev.
    auto *cleared = opendialog<Texpseq_admin_f>(QStringLiteral("HELPDESK"));
    ASSERT_NE(cleared, nullptr);
    cleared->edit("admin")->clear();
    cleared->combo("dev")->setCurrentText(QStringLiteral("LTOCLASS"));
    EXPECT_EQ(start(cleared), QStringLiteral("exp admin dev=LTOCLASS scratch=Yes enc=AES"));

    auto *imp = opendialog<Timport_admin_f>();
    ASSERT_NE(imp, nullptr);
    imp->edit("admin")->setText(QStringLiteral("HELPDESK"));
    imp->combo("dev")->setCurrentText(QStringLiteral("LTOCLASS"));
    imp->edit("vol")->setText(QStringLiteral("EXP001L6"));
    // The administrator name goes out unquoted while the volume is quoted, and preview=No is
    // spelled out, which the export commands above leave out.
    EXPECT_EQ(start(imp), QStringLiteral("imp admin HELPDESK preview=No dev=LTOCLASS vol='EXP001L6'"));
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Import has started"));
}

TEST_F(Exports, AFailedStartShowsTheOutputAndKeepsTheDialog)
{
    // The simulated server rejects this name with ANR2060E. start() cannot be used here, since it
    // expects the dialog to close.
    auto *seq = opendialog<Texpseq_admin_f>(QStringLiteral("NOSUCHADM"));
    ASSERT_NE(seq, nullptr);
    seq->combo("dev")->setCurrentText(QStringLiteral("LTOCLASS"));
    rec->clear();
    seq->okbut->click();
    EXPECT_TRUE(seq->isVisible());
    // No box at all is acceptable too; the empty() test comes first because back() needs at least
    // one element.
    EXPECT_TRUE(ui->shown().empty() || ui->shown().back().text != QStringLiteral("Export has started"));
    const QString log = genlog_f()->lines().join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("ANR2060E"))) << log.toStdString();
}

// Sequential media need their device class: without one the start is refused before anything is
// sent, naming the field; a preview writes nothing and needs none.
TEST_F(Exports, ASequentialExportNeedsItsDeviceClassUnlessPreviewed)
{
    auto *seq = opendialog<Texpseq_server_f>();
    ASSERT_NE(seq, nullptr);
    rec->clear();
    ui->answer(plat::Answer::Ok);
    // The refusal leaves the dialog open, so the second half of the test goes on with the same
    // one.
    seq->okbut->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(seq->isVisible());
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Device class must be given"));
    EXPECT_EQ(seq->focusWidget(), seq->combo("dev"));

    seq->combo("preview")->setCurrentText(QStringLiteral("Yes"));
    // Choosing preview disables the field and its label, and the command then carries preview=Yes
    // without dev=.
    EXPECT_FALSE(seq->combo("dev")->isEnabled());
    EXPECT_FALSE(seq->labelof("dev")->isEnabled());
    EXPECT_EQ(start(seq), QStringLiteral("exp server filed=None preview=Yes scratch=Yes enc=AES"));
}

TEST_F(Exports, ExpireInventoryThatWaitsIsNotCutAtTheLimit)
{
    korv::ManualClock clock;
    // The manual clock replaces the one the program reads, so the test can jump past the limit
    // without waiting.
    korv::setClock(&clock);
    setversion(0, 710);
    auto *inv = opendialog<Texpinv_f>();
    ASSERT_NE(inv, nullptr);
    inv->combo("wait")->setCurrentText(QStringLiteral("YES"));
    // Keeps the reply to the command back until release(), so that it is still outstanding when
    // the clock moves.
    const auto gate = svc->hold(u'C');
    // Queued before the click because click() does not return until the command is answered; this
    // runs from the event loop that turns in the meantime.
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            // The clock may move only once the request has arrived. With a limit of 60 the jump is
            // (60 + 30) * 1000 = 90000 ms.
            EXPECT_TRUE(gate->waitArrived());
            // Well past the 60 seconds of an ordinary command, short of the modal wait's question.
            clock.advance((korv::kCmdLimitSeconds + 30) * 1000);
            // Queued once more, so that the release comes in a later pass of the event loop than
            // the jump.
            QMetaObject::invokeMethod(
                qApp, [&] { gate->release(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    rec->clear();
    ui->answer(plat::Answer::Ok); // "Expiry has started"
    inv->okbut->click();
    EXPECT_EQ(sent(), QStringList{QStringLiteral(
                          "expi inv quiet=NO wait=YES resource='1' typ=All skipdirs=NO node='*'")});
    // Return code 0 shows that the held reply itself was received.
    EXPECT_EQ(rec->requests().last().rc, 0);
    EXPECT_FALSE(inv->isVisible());
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Expiry has started"));
    // The clock is a local object, so it must be taken out of use before it is destroyed.
    korv::setClock(nullptr);
}

TEST_F(Exports, ExportsWindowSuspendsRestartsAndCancels)
{
    auto *w = new Tqexport_f(nullptr, false);
    // Becomes null if the window is destroyed earlier, and the delete at the end then does
    // nothing.
    const QPointer<Tqexport_f> guard(w);
    w->settarget(QStringLiteral("SRV1"), 0);
    ASSERT_EQ(w->hg->rowcount(), 2);
    struct Step
    {
        const char *action;
        const char *command;
        const char *state; // nullptr: gone
    };
    // The order matters, since each step starts from the state the one before left in the
    // simulator.
    const Step steps[] = {
        {"restartexp", "restart export DAILY_NODES_DR", "Running"},
        {"suspendexp", "suspend export DAILY_NODES_DR", "Suspended"},
        {"cancelexp", "cancel export DAILY_NODES_DR", nullptr},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.action);
        // Looked up again in every round, as the row may have moved or the list been read again
        // after the last action.
        const int r = w->hg->locaterow(1, QStringLiteral("DAILY_NODES_DR"));
        ASSERT_GE(r, 0);
        w->hg->selectrow(r);
        rec->clear();
        w->list->adjustactions();
        w->list->action(QLatin1String(s.action))->trigger();
        EXPECT_EQ(sent(), QStringList{QLatin1String(s.command)});
        // Reads the simulator's table, so the step is checked by its effect and not just by the
        // command sent.
        const QStringList state =
            db(0, QStringLiteral("SELECT STATE FROM SIM_EXPORTS WHERE EXPORT_ID='DAILY_NODES_DR'"));
        // After the cancel the select finds no row, which gives an empty list.
        EXPECT_EQ(state, s.state ? QStringList{QLatin1String(s.state)} : QStringList{});
    }
    EXPECT_EQ(w->hg->rowcount(), 1);
    delete guard.data();
}
