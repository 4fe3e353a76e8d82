// The command runners against the simulated collector: what each runner shows for each kind of
// message on success and on failure, the log window beside a modal dialog that stays open, the
// 60-second limit, a command pressed again while it waits, and passwords kept out of sight.
#include "wire/clock.h"
#include "core/cmdrun.h"
#include "wire/credentials.h"
#include "core/flatbutton.h"
#include "core/genlog.h"
#include "wire/globmod.h"
#include "core/request.h"
#include "wire/trace.h"
#include "tests/sim/collectorsim.h"
#include "tests/support/cleanstate.h"
#include "tests/support/fakeservices.h"
#include "tests/support/scriptedui.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <type_traits>

using testsupport::ScriptedUi;

// The collector and server of performmcmd cannot change places, nor be passed untyped.
static_assert(
    std::is_invocable_v<decltype(&performmcmd), QString, QString, korv::CollectorIndex, korv::ServerName>);
// With the two types swapped the call must not compile, which holds only while neither converts to
// the other.
static_assert(
    !std::is_invocable_v<decltype(&performmcmd), QString, QString, korv::ServerName, korv::CollectorIndex>);
// A plain int or QString must not convert by itself either, so callers have to name the type at
// the call.
static_assert(!std::is_invocable_v<decltype(&performmcmd), QString, QString, int, QString>);
static_assert(!std::is_invocable_v<decltype(&performmcmd), QString, QString, QString, int>);

namespace {

// The two differ only in the administrator they name: the simulated server accepts the first and
// refuses the second. This gives the tests a sure success and a sure failure.
const QString kOkCmd = QStringLiteral("upd admin admin contact='ops'");
const QString kBadCmd = QStringLiteral("upd admin nobody contact='ops'");

// Queues fn instead of running it, so it starts only once an event loop turns, such as that of a
// modal dialog or of a waiting command. Callers capture locals by reference and must therefore
// enter such a loop before those locals go.
void onGui(std::function<void()> fn)
{
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

// The blocked state of a window as the application tells it.
class BlockWatch : public QObject
{
public:
    // Holds the last change seen, not the state at installation, so the filter has to be in place
    // before the window can be blocked.
    bool blocked = false;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (e->type() == QEvent::WindowUnblocked)
            blocked = false;
        // Returning false passes the event on, so the watched window behaves as it would without
        // the filter.
        return false;
    }
};

class CmdRun : public testsupport::SimCollector
{
protected:
    void SetUp() override
    {
        SimCollector::SetUp();
        // The port is known only after the base class has started the simulated collector.
        testsupport::useLoopbackCollector(svc->port());
        currentcol = 0;
        korv::credentials().set(QStringLiteral("admin"), plat::Secret(u"admin"));
        int rc = -5;
        // The runners look up their server in this table, so it is loaded before servernum selects
        // a row. If loading fails, the test body is skipped but TearDown still runs, and it copes
        // with ui not yet being created.
        ASSERT_TRUE(korv::serverTable(0, servarr.row(0), rc));
        servarr.setcurrentcopy(0);
        servernum = slot;
        ui = std::make_unique<ScriptedUi>();
        resetLog(QStringLiteral("Detail"));
    }
    void TearDown() override
    {
        ui.reset();
        // A manual clock is a local of the test body and is gone by now, so the pointer to it must
        // not remain for the next test.
        korv::setClock(nullptr);
        genlog_f()->hide();
        svc.reset();
    }
    // The log window is shared by all tests and cases, so lines, caption and visibility would
    // otherwise carry over. The caption also serves as a marker: a runner that sets its own
    // replaces it.
    static void resetLog(const QString &caption)
    {
        Tgenlog_f *g = genlog_f();
        g->hide();
        g->clearlines();
        g->setWindowTitle(caption);
    }
    // What the server answers to cmd, column 0 of each row.
    QStringList outputOf(const QString &cmd)
    {
        // Asks the server directly, without a runner, so the expected output does not depend on
        // the code under test. The row count in tag() is capped by the rows present, and a count
        // of zero gives an empty list.
        const proto::Reply r = call(u"C", server(), cmd);
        QStringList lines;
        for (int row = 0; row < std::min(r.grid.tag(), r.grid.rowCount()); ++row)
            lines << r.grid.cell(0, row);
        return lines;
    }

    testsupport::CleanState clean;
    std::unique_ptr<ScriptedUi> ui;
};

} // namespace

TEST_F(CmdRun, WhatEachRunnerShowsForEachMessage)
{
    // Fetched before the runners are tried. The checks that follow make sure the bad command
    // really is refused, as otherwise the failing cases would prove nothing.
    const QStringList bad = outputOf(kBadCmd);
    ASSERT_FALSE(bad.isEmpty());
    ASSERT_TRUE(bad.first().startsWith(QLatin1String("ANR2060E"))) << bad.first().toStdString();
    const QStringList good = outputOf(kOkCmd);
    // A macro is one text with a command per line. The first succeeds and the second fails, so the
    // log must show the output of both, in that order.
    const QString macro = kOkCmd + u'\n' + kBadCmd;
    const QString issuedOn = QStringLiteral("This command was issued on SRV1:");

    enum Runner { C, F, M };
    // The message doubles as a switch. An ordinary text is shown in a box on success. "1" is quiet
    // on success and puts the first output line in a box on failure. "x" silences a failing C
    // runner completely, while F and M still open the log window. An empty message is quiet on
    // success and opens the log window on failure.
    const struct
    {
        Runner runner;
        const char *message;
        bool fails;
        const char *server;     // "" is the current server, which is SRV1
        const char *boxCaption; // nullptr: no box
        const char *boxText;    // "!" : the first output line
        const char *logCaption; // nullptr: the log window stays hidden
        int logHead;            // 1: "issued on SRV1", 2: "issued :", 0: output only
    } cases[] = {
        {C, "", false, "SRV1", nullptr, nullptr, nullptr, 0},
        {C, "Admin updated", false, "", "", "Admin updated", nullptr, 0},
        {C, "1", false, "SRV1", nullptr, nullptr, nullptr, 0},
        {C, "x", false, "SRV1", nullptr, nullptr, nullptr, 0},
        {C, "", true, "", nullptr, nullptr, "Error", 1},
        {C, "", true, "SRV1", nullptr, nullptr, "Error", 1},
        {C, "1", true, "", "Error executing command on SRV1", "!", nullptr, 0},
        {C, "x", true, "SRV1", nullptr, nullptr, nullptr, 0},
        // A success text that fails must not leave the user with nothing: the log window shows.
        {C, "Admin updated", true, "SRV1", nullptr, nullptr, "Error", 1},
        {F, "Admin updated", false, "", "", "Admin updated", nullptr, 0},
        {F, "1", false, "SRV1", nullptr, nullptr, nullptr, 0},
        {F, "1", true, "SRV1", "Error", "!", nullptr, 0},
        {F, "", true, "", nullptr, nullptr, "Error", 2},
        {F, "x", true, "SRV1", nullptr, nullptr, "Error", 2},
        {M, "", false, "SRV1", nullptr, nullptr, nullptr, 0},
        {M, "y", false, "", "", "y", nullptr, 0},
        {M, "", true, "SRV1", nullptr, nullptr, "Detail", 0},
        {M, "x", true, "", nullptr, nullptr, "Detail", 0},
    };
    for (const auto &c : cases) {
        const QString message = QString::fromLatin1(c.message);
        const QString server = QString::fromLatin1(c.server);
        SCOPED_TRACE(QStringLiteral("runner %1, message \"%2\", %3, server \"%4\"")
                         .arg(int(c.runner))
                         .arg(message, c.fails ? QStringLiteral("failing") : QStringLiteral("ok"), server)
                         .toStdString());
        resetLog(QStringLiteral("Detail"));
        // Boxes are counted over the whole test, so a case looks only at the growth. The answer is
        // queued beforehand because the box appears inside the runner call, which does not return
        // until it is answered.
        const int before = ui->count();
        if (c.boxCaption)
            ui->answer(plat::Answer::Ok);

        QString cmd = c.fails ? kBadCmd : kOkCmd;
        bool ok = false;
        switch (c.runner) {
        case C:
            ok = performcmd(cmd, message, -1, server);
            break;
        case F:
            ok = performfcmd(cmd, message, 0, server);
            break;
        case M:
            // Only the failing case sends two commands; the successful one is a macro of a single
            // line.
            cmd = c.fails ? macro : kOkCmd;
            ok = performmcmd(cmd, message, korv::CollectorIndex(-1), korv::ServerName(server));
            break;
        }
        EXPECT_EQ(ok, !c.fails);

        const auto shown = ui->shown();
        if (c.boxCaption) {
            // Stops here if no box came, since back() needs at least one entry.
            ASSERT_EQ(ui->count(), before + 1);
            EXPECT_EQ(shown.back().caption, QString::fromLatin1(c.boxCaption));
            EXPECT_EQ(shown.back().text,
                      qstrcmp(c.boxText, "!") == 0 ? bad.first() : QString::fromLatin1(c.boxText));
        } else {
            EXPECT_EQ(ui->count(), before);
        }

        Tgenlog_f *g = genlog_f();
        // Checked in the cases without a log caption too, so a window that opens needlessly fails
        // the test.
        EXPECT_EQ(g->isVisible(), c.logCaption != nullptr);
        if (!c.logCaption)
            continue;
        EXPECT_EQ(g->windowTitle(), QString::fromLatin1(c.logCaption));
        QStringList expected;
        if (c.logHead == 1)
            expected << issuedOn << cmd << QString();
        else if (c.logHead == 2)
            expected << QStringLiteral("This command was issued :") << cmd << QString();
        // The macro runner writes output only. For the others the heading is three lines: the
        // sentence, the command and an empty line. A failing C case thus shows "This command was
        // issued on SRV1:", the command, a blank line and then the server's output.
        expected << (c.runner == M ? good + bad : bad);
        EXPECT_EQ(g->lines(), expected);
    }
}

TEST_F(CmdRun, TheLogWindowStaysUsableBesideTheModalDialogThatStaysOpen)
{
    Tgenlog_f *g = genlog_f();
    BlockWatch watch;
    g->installEventFilter(&watch);
    // Open before the dialog, so the dialog's modality blocks it at first.
    g->display(QStringLiteral("Detail"));

    // Created on the heap because it is deleted while its own exec() is still running.
    auto *dialog = new QDialog;
    auto *okbut = new QPushButton(QStringLiteral("OK"), dialog);
    // The dialog closes only when the command succeeds. The failing command therefore leaves it
    // open, which is the state this test is about.
    QObject::connect(okbut, &QPushButton::clicked, dialog, [dialog] {
        if (performcmd(kBadCmd, QString(), -1, QString()))
            dialog->accept();
    });
    QPointer<QDialog> guard(dialog);
    bool blockedWhileOpen = true;
    bool dialogOpenAfterError = false;
    QString clip;
    // Queued before exec(), so it runs inside the dialog's event loop with the modality in force.
    onGui([&] {
        // Shows that the dialog did block the log window at first. Without this, finding it
        // unblocked after the error would prove nothing.
        EXPECT_TRUE(watch.blocked);
        okbut->click();
        dialogOpenAfterError = dialog->isVisible();
        // Read while the dialog is still open, because closing it would lift the block anyway.
        blockedWhileOpen = watch.blocked;
        EXPECT_TRUE(g->isVisible());
        g->copybut->click();
        clip = QApplication::clipboard()->text();
        // The user looks at the output and closes the dialog: the dialog goes, the window stays.
        delete dialog;
    });
    // Returns because the queued function deletes the dialog, which ends its event loop.
    dialog->exec();

    EXPECT_TRUE(guard.isNull());
    // Must come before any further use of g: had the window been destroyed with the dialog, g
    // would point to nothing valid.
    ASSERT_EQ(genlog_f(), g) << "the log window went with the dialog";
    EXPECT_TRUE(dialogOpenAfterError);
    EXPECT_FALSE(blockedWhileOpen);
    EXPECT_EQ(clip, g->lines().join(u'\n'));
    EXPECT_TRUE(clip.startsWith(QStringLiteral("This command was issued on SRV1:\n") + kBadCmd));
    EXPECT_TRUE(g->isVisible());
    // Having no parent is what lets the window outlive the dialog, as Qt deletes children along
    // with their parent.
    EXPECT_EQ(g->parentWidget(), nullptr);
    g->okbut->click();
    EXPECT_FALSE(g->isVisible());
    g->removeEventFilter(&watch);
}

TEST_F(CmdRun, ALimitRunOutSaysTheCommandMayStillRunAndItCannotBeSentTwiceMeanwhile)
{
    korv::ManualClock clock;
    korv::setClock(&clock);
    // The first command's reply is held back; the limit runs out only once the collector has
    // it, so that the hold is used up by it and not by the command sent after the wait.
    const auto gate = svc->hold(u'C');

    // Starts as true, so the false expected later can only come from the refused second call.
    bool again = true;
    // Runs while the first command waits, since that wait turns the event loop. The second call
    // puts up its box and returns without disturbing the first.
    onGui([&] {
        // Pressed again while the first one waits: refused without sending.
        again = performcmd(kOkCmd, QString(), -1, QString());
        EXPECT_TRUE(gate->waitArrived());
        // With the limit at 60 seconds this stops one tick short of 60000 ms. The last tick is
        // queued separately, so the limit runs out after this function has returned to the wait of
        // the first command.
        clock.advance(korv::kCmdLimitSeconds * 1000 - korv::kTickMs);
        onGui([&clock] { clock.advance(korv::kTickMs); });
    });
    // Queued in the order the boxes appear: the refusal of the repeated command comes first, then
    // the time-out of the original one.
    ui->answer(plat::Answer::Ok); // "still waiting"
    ui->answer(plat::Answer::Ok); // the time-out message of the request routine
    EXPECT_FALSE(performcmd(kOkCmd, QString(), -1, QString()));
    EXPECT_FALSE(again);

    const auto shown = ui->shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(shown[0].text, QStringLiteral("This command is still waiting for its answer from SRV1."));
    EXPECT_EQ(shown[1].caption, QStringLiteral("Error"));
    EXPECT_EQ(shown[1].text, QStringLiteral("The command did not receive an answer within 60 seconds"));
    // No output arrived, so the log cannot tell how the command ended. It names the command and
    // warns that it may still take effect.
    EXPECT_EQ(genlog_f()->lines(),
              (QStringList{QStringLiteral("This command was issued on SRV1:"), kOkCmd, QString(),
                           QStringLiteral("The command may still be running on the server.")}));

    // Once the wait is over the same command goes out again.
    ui->answer(plat::Answer::Ok);
    EXPECT_TRUE(performcmd(kOkCmd, QStringLiteral("1 updated"), -1, QString()));
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("1 updated"));
}

TEST_F(CmdRun, WithoutOutputTheFailureStillSaysWhy)
{
    // The fault makes the command request itself end with return code 9995, so there are no output
    // lines at all.
    const auto f = sim::parseFault(QStringLiteral("rc=9995@C"));
    ASSERT_TRUE(f);
    svc->addFault(*f);
    ui->answer(plat::Answer::Ok); // the request routine's message for 9995
    ui->answer(plat::Answer::Ok);
    // Message "1" normally shows the first output line. With none to show, the runner falls back
    // to a sentence with the return code, after the request routine has already put up its own
    // box.
    EXPECT_FALSE(performcmd(kOkCmd, QStringLiteral("1"), -1, QString()));
    const auto shown = ui->shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].caption, QStringLiteral("Error executing command on SRV1"));
    EXPECT_EQ(shown[0].text, QStringLiteral("The selected server is unknown to the collector"));
    EXPECT_EQ(shown[1].text, QStringLiteral("The command ended with return code 9995."));
}

TEST_F(CmdRun, PasswordsInCommandsNeverReachTheLogWindow)
{
    // Passwords come in two forms. After a keyword such as pa= or serverpa= the whole value is
    // masked, including a quoted one with a blank like 'srv pw'. In reg admin and upd admin the
    // password is the word after the name, so it is found by position.
    const struct
    {
        const char *command;
        const char *shown;
    } cases[] = {
        {"upd serv OTHER hla=10.0.0.9 pa=nodepw serverpa=srvpw",
         "upd serv OTHER hla=10.0.0.9 pa=***** serverpa=*****"},
        // STA1 is defined already, so the server refuses it.
        {"def serv STA1 serverpa='srv pw' hla=10.0.0.9", "def serv STA1 serverpa=***** hla=10.0.0.9"},
        {"reg admin admin adminpw forcep=No", "reg admin admin ***** forcep=No"},
        {"upd admin nobody newpw", "upd admin nobody *****"},
    };
    for (const auto &c : cases) {
        const QString cmd = QString::fromLatin1(c.command);
        EXPECT_EQ(korv::maskpasswords(cmd), QString::fromLatin1(c.shown));
        resetLog(QStringLiteral("Detail"));
        // The command has to fail, because with an empty message only a failure writes it to the
        // log window.
        EXPECT_FALSE(performcmd(cmd, QString(), -1, QStringLiteral("SRV1"))) << c.command;
        const QString text = genlog_f()->lines().join(u'\n');
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.shown))) << text.toStdString();
        // The full list is tried against every command, ignoring case, so a changed spelling would
        // be noticed too.
        for (const char *secret : {"nodepw", "srvpw", "srv pw", "adminpw", "newpw"})
            EXPECT_FALSE(text.contains(QLatin1String(secret), Qt::CaseInsensitive)) << text.toStdString();
    }
    // Masking by position depends on the command: a query has no password after the name, and f=d
    // must stay readable.
    EXPECT_EQ(korv::maskpasswords(QStringLiteral("q admin bob f=d")), QStringLiteral("q admin bob f=d"));
}

TEST_F(CmdRun, MessageBoxHelpersAndTheExecuteCommandWindow)
{
    // The ids follow the button set, not just the answer: Ok in a retry box comes back as IDRETRY.
    // Bits added to the button set, as in the MB_YESNO row, leave the result unchanged.
    const struct
    {
        int flags;
        plat::Answer answer;
        int id;
    } boxes[] = {
        {MB_OK, plat::Answer::Ok, IDOK},
        {MB_OKCANCEL, plat::Answer::Cancel, IDCANCEL},
        {MB_YESNO | 0x20, plat::Answer::No, IDNO},
        {MB_YESNOCANCEL, plat::Answer::Yes, IDYES},
        {MB_RETRYCANCEL, plat::Answer::Ok, IDRETRY},
    };
    for (const auto &b : boxes) {
        ui->answer(b.answer);
        EXPECT_EQ(msgbox(QStringLiteral("text"), QStringLiteral("Info"), b.flags), b.id) << b.flags;
    }
    ui->answer(plat::Answer::Yes);
    EXPECT_TRUE(askyesno(QStringLiteral("Delete it ?")));
    ui->answer(plat::Answer::No);
    EXPECT_FALSE(askyesno(QStringLiteral("Delete it ?")));
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Attention"));

    struct Opened
    {
        int win;
        QString serv;
        int col;
    };
    std::vector<Opened> opened;
    // A local object reached through the global state, so the pointer is cleared again before the
    // first ASSERT, which could leave the test early.
    testsupport::FakeServices services;
    korv::state().services = &services;
    // The command text and the run flag travel in globals, not in the arguments. They must be set
    // before the window starts, which is why they are checked in here.
    services.onstartwindow = [&](int win, const QString &serv, const QString &, int col) {
        opened.push_back({win, serv, col});
        EXPECT_EQ(perfshowcmd, QStringLiteral("q proc"));
        EXPECT_FALSE(perfshowrun);
        return 3;
    };
    // Gives 0 although the start call returned 3, so the caller does not get that number.
    EXPECT_EQ(opencmdwindow(QStringLiteral("q proc"), false, 0, QStringLiteral("SRV1")), 0);
    korv::state().services = nullptr;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].win, 172);
    EXPECT_EQ(opened[0].serv, QStringLiteral("SRV1"));
    EXPECT_EQ(opened[0].col, 0);
}
