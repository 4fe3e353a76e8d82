// The administrators window and its dialogs against the simulated servers: passwords quoted and
// never shown, version gates, every administrator operation, and the password change on
// several servers.
#include "core/genlog.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "operations/admins.h"
#include "operations/changeadminpw.h"
#include "operations/grantauth.h"
#include "operations/regadmin.h"
#include "operations/revoauth.h"
#include "operations/updadmin.h"
#include "platform/stringgrid.h"
#include "sim/collector/faults.h"
#include "tests/operations/opsfixture.h"
#include "wire/trace.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::spinUntil;

namespace {

// Base of the window and dialog tests. A test acts on the window or a dialog as a user would, then
// compares two things: the commands in sent(), and through db() what the simulated server stored.
// Comparing both tells a wrong command text from a right one that had no effect.
struct Admins : testsupport::OpsSim
{
    // Set by openwindow() and null in tests that work with dialogs alone. As a QPointer it also
    // turns null when the window is deleted elsewhere, so TearDown() cannot delete it twice.
    QPointer<Tadmins_f> win;

    // The window goes first, while the simulated servers of the base class are still there, and
    // the base class is torn down last. Ending the trace here covers a test that left through a
    // failed ASSERT before its own stopdebuglog().
    void TearDown() override
    {
        delete win.data();
        stopdebuglog();
        OpsSim::TearDown();
    }

    // The window is aimed at SRV1, index 0, the same index that db() takes for this server. Call
    // it once per test: a second call overwrites win, and TearDown() can then no longer delete the
    // first window.
    Tadmins_f *openwindow()
    {
        win = new Tadmins_f(nullptr, false, Tadmins_f::kWinnum);
        win->settarget(QStringLiteral("SRV1"), 0);
        return win;
    }

    // Selects the row of an administrator; false when it is not listed.
    bool select(const QString &admin)
    {
        // Column 1 holds the administrator's name, after the server's name in column 0. A negative
        // row means the name is not in the list.
        const int r = win->hg->locaterow(1, admin);
        if (r < 0)
            return false;
        win->hg->selectrow(r);
        return true;
    }

    // Runs a menu action on the current selection. The ASSERTs end this helper and not the test
    // that called it, so the caller goes on after a failure and must check the effect itself.
    void trigger(const char *action)
    {
        // Whether an action is enabled depends on the selected rows, so this is worked out again
        // before isEnabled() is asked.
        win->list->adjustactions();
        QAction *a = win->list->action(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        // A row command is still at work when this returns. Callers wait for rowcommandsdone() and
        // for busy() to end before they look at the result.
        a->trigger();
    }

    // The column name is put into the statement text because a bound parameter can stand only for
    // a value; the administrator's name is bound. An empty column and a name without a row both
    // give an empty string.
    QString adminfield(const char *column, const QString &admin)
    {
        return db(0, QStringLiteral("SELECT %1 FROM ADMINS WHERE ADMIN_NAME=?").arg(QLatin1String(column)),
                  {admin})
            .value(0);
    }
};

} // namespace

// The reply comes in the order of the SELECT and must leave in the order of the window's columns.
// Of the seven values at 5 to 11 one "No" passes unchanged to column 9; the other six become empty
// for "no" in whatever case and Y for anything else, so the empty value and "**" give Y too.
TEST(AdminRows, PrivilegesShowYUnlessNoAndColumnsFollowTheWindow)
{
    plat::StringGrid reply;
    // Sixteen columns are the full reply; the last two, at 14 and 15, are SSL and session
    // security.
    reply.setColCount(16);
    reply.setRowCount(1);
    reply.setRowCells(0, {"SRV1", "HELPDESK", "2026-12-01 10:00:00", "2026-11-01 09:00:00", "Service desk",
                          "No", "NO", "No", "", "Yes", "no", "**", "PROF1", "90", "Yes", "Strict"});
    // The object attached to the row has to travel with it into the output grid, which is checked
    // below.
    reply.setObject(0, 0, 3);
    reply.setTag(1);
    plat::StringGrid out;
    korv::mapadminrows(reply, out, true);
    const QStringList row({"SRV1", "HELPDESK", "Service desk", "", "", "Y", "Y", "", "Y", "No",
                           "2026-12-01 10:00:00", "90", "2026-11-01 09:00:00", "PROF1", "Yes", "Strict"});
    EXPECT_EQ(out.rowCells(0), row);
    EXPECT_EQ(out.object(0, 0), 3);
    // A server before 8.1.2 answers without SSL and session security: its rows end with Profile.
    reply.setColCount(14);
    // The output grid is used again and is still 16 columns wide from the first call, so this also
    // shows that the mapping narrows a grid that was wider.
    korv::mapadminrows(reply, out, false);
    EXPECT_EQ(out.colCount(), 14);
    // The first 14 expected cells end with PROF1, the profile; the columns before it keep their
    // places in both versions.
    EXPECT_EQ(out.rowCells(0), row.mid(0, 14));
    EXPECT_TRUE(
        korv::adminsselect(true).contains(QStringLiteral(",passexp,ssl_required,session_security from")));
    // With nothing between passexp and the FROM, the two newer columns are not asked for at all.
    EXPECT_TRUE(korv::adminsselect(false).contains(QStringLiteral(",passexp from admins")));
}

// Runs one dialog per case with the trace switched on, then searches the trace for the passwords.
// A plain word such as Secret9x goes unquoted; a blank, a quote or "=" brings single quotes around
// it. Inside them ' is doubled and " gets a backslash, so it's "x" is sent as 'it''s \"x\"'.
TEST_F(Admins, RegisterQuotesPasswordsAndNeverShowsThem)
{
    // The trace is written to a directory that is removed when the test ends, so no earlier trace
    // can be mistaken for this one.
    QTemporaryDir tracedir;
    ASSERT_TRUE(startdebuglog(tracedir.path() + u'/'));
    struct Case
    {
        const char *name;
        const char *password;
        const char *command; // nullptr: refused, nothing sent
        // Return code expected from the server; it is not looked at for a refused case, as no
        // command goes out there.
        int rc;
    };
    const Case cases[] = {
        {"NEWADM1", "it's \"x\"",
         "reg admin NEWADM1 'it''s \\\"x\\\"' forcep=No con='Help desk' emailaddress='a@b.c' auth=Local "
         "ssl=Default alert=No",
         0},
        // "=" in a password keeps it the password, never a parameter.
        {"NEWADM5", "passexp=0",
         "reg admin NEWADM5 'passexp=0' forcep=No con='Help desk' emailaddress='a@b.c' auth=Local "
         "ssl=Default alert=No",
         0},
        {"NEWADM6", "\xce\xa9mega", nullptr, 0},
        {"NEWADM2", "pass word",
         "reg admin NEWADM2 'pass word' forcep=No con='Help desk' emailaddress='a@b.c' auth=Local "
         "ssl=Default alert=No",
         0},
        {"NEWADM3", "Secret9x",
         "reg admin NEWADM3 Secret9x forcep=No con='Help desk' emailaddress='a@b.c' auth=Local ssl=Default "
         "alert=No",
         0},
        {"NEWADM4", "it's mine",
         "reg admin NEWADM4 'it''s mine' forcep=No con='Help desk' emailaddress='a@b.c' auth=Local "
         "ssl=Default alert=No",
         0},
        // Already registered: the failure shows in the log window, the password masked.
        {"HELPDESK", "Other7pw",
         "reg admin HELPDESK Other7pw forcep=No con='Help desk' emailaddress='a@b.c' auth=Local ssl=Default "
         "alert=No",
         10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that sent() can be compared with a list of exactly one
        // command.
        rec->clear();
        auto *d = opendialog<Tregadmin_f>();
        ASSERT_NE(d, nullptr);
        d->edit("adminname")->setText(QLatin1String(c.name));
        d->edit("password")->setText(QString::fromUtf8(c.password));
        d->edit("con")->setText(QStringLiteral("Help desk"));
        d->edit("emailaddress")->setText(QStringLiteral("a@b.c"));
        // The answer has to be waiting before the click, because the error message opens and is
        // answered inside click().
        if (!c.command)
            ui->answer(plat::Answer::Ok);
        d->okbut->click();
        if (!c.command) {
            // The password with a letter outside ASCII is turned down before anything is sent, and
            // the dialog stays open so that it can be corrected.
            EXPECT_TRUE(sent().isEmpty());
            ASSERT_FALSE(ui->shown().empty());
            EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
            EXPECT_TRUE(d->isVisible());
            continue;
        }
        EXPECT_EQ(sent(), QStringList{QLatin1String(c.command)});
        // The command text alone does not show success: HELPDESK's command is sent just as
        // expected and still comes back with 10.
        EXPECT_EQ(rec->requests().last().rc, c.rc);
        if (c.rc == 0) {
            EXPECT_FALSE(d->isVisible());
            // The server took the password as typed.
            EXPECT_EQ(db(0, QStringLiteral("SELECT PASSWORD FROM SIM_ADMIN_PW WHERE ADMIN_NAME=?"),
                         {QLatin1String(c.name)}),
                      QStringList{QString::fromUtf8(c.password)});
        } else {
            const QString log = genlog_f()->lines().join(u'\n');
            EXPECT_TRUE(log.contains(QStringLiteral("reg admin HELPDESK *****"))) << log.toStdString();
            EXPECT_FALSE(log.contains(QString::fromUtf8(c.password)));
        }
    }
    // The trace is ended before its file is read, so the text searched below is complete.
    stopdebuglog();
    QFile trace(tracedir.path() + QStringLiteral("/KORV_viewer.log"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray text = trace.readAll();
    // Proves that the commands were traced at all; with an empty file the search for passwords
    // below would pass without showing anything.
    EXPECT_TRUE(text.contains("reg admin NEWADM3"));
    for (const Case &c : cases)
        EXPECT_FALSE(text.contains(QByteArray(c.password))) << c.password;
}

// Opens the register dialog against a server older than the three version limits and one that
// meets them. It checks the controls and then the command, since a disabled control must also drop
// its parameter.
TEST_F(Admins, RegisterGatesItsControlsByVersion)
{
    struct Case
    {
        int vers;
        // Whether the controls that need at least 6.3.3, 7.1.0 and 8.1.2 are expected to be
        // enabled; 632 lies just below the first limit and 812 exactly on the last.
        bool v633, v710, v812;
        const char *command;
    };
    const Case cases[] = {
        {632, false, false, false, "reg admin GATED1 Gated1pw forcep=No con='Gate'"},
        {812, true, true, true,
         "reg admin GATED2 Gated1pw forcep=No con='Gate' auth=Local ssl=Default alert=No "
         "sessionsec=Transitional"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vers);
        // Set before the dialog opens, so that it starts out with the controls of this version.
        setversion(0, c.vers);
        rec->clear();
        auto *d = opendialog<Tregadmin_f>();
        ASSERT_NE(d, nullptr);
        for (const char *name : {"auth", "ssl"}) {
            EXPECT_EQ(d->control(name)->isEnabled(), c.v633) << name;
            EXPECT_EQ(d->labelof(name)->isEnabled(), c.v633) << name;
        }
        EXPECT_EQ(d->control("alert")->isEnabled(), c.v710);
        EXPECT_EQ(d->control("sessionsec")->isEnabled(), c.v812);
        // Gives GATED1 for the first case and GATED2 for the second. The names are also written in
        // the expected commands, so the cases cannot change places without changing those.
        d->edit("adminname")->setText(QStringLiteral("GATED%1").arg(++n));
        d->edit("password")->setText(QStringLiteral("Gated1pw"));
        d->edit("con")->setText(QStringLiteral("Gate"));
        d->okbut->click();
        // For 632 the command ends after con='Gate': the disabled controls add nothing, and
        // neither does the e-mail address left empty.
        EXPECT_EQ(sent(), QStringList{QLatin1String(c.command)});
        EXPECT_EQ(rec->requests().last().rc, 0);
    }
}

// The labels of the controls a server's version lacks stay grey with their controls when the
// help panel shows another field's help, which gives every other label its normal colour.
TEST_F(Admins, LabelsDisabledByVersionStayGreyAfterAHelpDisplay)
{
    // 6.2.5 is below the three limits, so the four labels checked in the loop are disabled
    // together.
    setversion(0, 625);
    auto *d = opendialog<Tregadmin_f>();
    ASSERT_NE(d, nullptr);
    QLabel probe;
    // Taken from an untouched label instead of a fixed colour, so the test holds under whatever
    // style it runs with.
    const QColor grey = probe.palette().color(QPalette::Disabled, QPalette::WindowText);
    // If the style drew disabled text in the normal colour, the comparisons below could not tell a
    // grey label from a reset one.
    ASSERT_NE(grey, probe.palette().color(QPalette::Active, QPalette::WindowText));
    // A field's tool tip holds the key of its help text, beginning with "#", and display() takes
    // that key.
    const QString contact = d->edit("con")->toolTip();
    ASSERT_TRUE(contact.startsWith(u'#'));
    // Moving from one field to another and back makes display() reset the labels more than once.
    // Ending on the contact leaves "con" as the red label and "passe" as a reset one for the
    // checks after the loop.
    for (const QString &key : {contact, d->edit("passe")->toolTip(), contact}) {
        d->display(key);
        for (const char *name : {"auth", "ssl", "alert", "sessionsec"}) {
            SCOPED_TRACE(name);
            const QWidget *label = d->labelof(name);
            EXPECT_FALSE(label->isEnabled());
            EXPECT_EQ(label->palette().color(QPalette::Disabled, QPalette::WindowText), grey);
        }
    }
    // The enabled label of the field shown is red, the others have their normal colour again.
    EXPECT_EQ(d->labelof("con")->palette().color(QPalette::Active, QPalette::WindowText), QColor(0xFF, 0, 0));
    EXPECT_EQ(d->labelof("passe")->palette().color(QPalette::Active, QPalette::WindowText),
              probe.palette().color(QPalette::Active, QPalette::WindowText));
}

// A server before 8.1.2 has neither SSL nor session security: the grid ends with Profile, so no
// cell of those columns can be edited into a command. From 8.1.2 on both are there to edit.
TEST_F(Admins, ColumnsFollowTheServersVersion)
{
    // The same window goes from 14 columns to 16 and back to 14, so columns have to be added to a
    // grid already filled and taken away from it again.
    const struct
    {
        int vers;
        int columns;
        bool asked;
    } cases[] = {{625, 14, false}, {812, 16, true}, {625, 14, false}};
    openwindow();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.vers);
        setversion(0, c.vers);
        rec->clear();
        // The changed version shows in the grid once the list is read again.
        win->updatecontent();
        ASSERT_GT(win->hg->rowcount(), 0);
        ASSERT_EQ(win->hg->columncount(), c.columns);
        EXPECT_EQ(win->hg->column(13).text, QStringLiteral("Profile"));
        const QStringList selects = sent(QStringLiteral("S"));
        ASSERT_FALSE(selects.isEmpty());
        // The newest SELECT belongs to the refresh just made, and its text must agree with the
        // columns shown.
        EXPECT_EQ(selects.last().contains(QStringLiteral("ssl_required")), c.asked);
        // Column 14 exists only in the wider grid; the narrow one ends at index 13.
        if (c.asked) {
            EXPECT_EQ(win->hg->column(14).text, QStringLiteral("SSL req."));
        }
    }
}

// The steps build on each other, so their order matters: the reset empties the expiration period
// that the update then leaves out, the revoke takes back what the grant gave, and the rename comes
// last because HELPDESK is gone after it.
TEST_F(Admins, EveryOperationReachesTheServer)
{
    openwindow();
    ASSERT_TRUE(select(QStringLiteral("HELPDESK")));

    // Lock, unlock and reset run as row commands.
    const struct
    {
        const char *action;
        const char *command;
        const char *column;
        const char *value;
    } rowcmds[] = {
        {"lockadmin", "lock admin HELPDESK", "LOCKED", "Yes"},
        {"unlockadmin", "unlock admin HELPDESK", "LOCKED", "No"},
        {"resetpassexp", "reset passexp admin=HELPDESK", "PASSEXP", ""},
    };
    for (const auto &c : rowcmds) {
        SCOPED_TRACE(c.action);
        rec->clear();
        // The list is rebuilt after a row command, so the row is selected anew for each one.
        ASSERT_TRUE(select(QStringLiteral("HELPDESK")));
        trigger(c.action);
        ASSERT_TRUE(rowcommandsdone());
        // The commands have ended at this point, but the window is still busy with rebuilding its
        // list; the next selection must wait for that.
        ASSERT_TRUE(spinUntil([this] { return !win->busy(); }));
        // The command comes first. value(0) gives an empty string when nothing was sent, which
        // fails the comparison instead of reading past the list.
        EXPECT_EQ(sent().value(0), QLatin1String(c.command));
        EXPECT_EQ(adminfield(c.column, QStringLiteral("HELPDESK")), QLatin1String(c.value));
    }

    // Update: the current values are read, the changed contact is sent.
    rec->clear();
    auto *upd = opendialog<Tupdadmin_f>(QStringLiteral("HELPDESK"));
    ASSERT_NE(upd, nullptr);
    EXPECT_EQ(upd->edit("adminname")->text(), QStringLiteral("HELPDESK"));
    // The name says whose values are being updated, so it is shown but cannot be typed over.
    EXPECT_FALSE(upd->edit("adminname")->isEnabled());
    EXPECT_EQ(upd->edit("con")->text(), QStringLiteral("Service desk"));
    // Only the contact is changed, yet the command also carries the e-mail address, auth and ssl
    // just as they were read.
    upd->edit("con")->setText(QStringLiteral("Second level"));
    upd->okbut->click();
    // The expiration period was reset above, and no alert is set: both are left out.
    EXPECT_EQ(sent().last(), QStringLiteral("upd admin HELPDESK forcep=No con='Second level' "
                                            "emailaddress='helpdesk@example.net' auth=Local ssl=No"));
    EXPECT_EQ(adminfield("CONTACT", QStringLiteral("HELPDESK")), QStringLiteral("Second level"));

    // Grant and revoke: classes in their order, a domain restriction, the first domain chosen.
    rec->clear();
    auto *grant = opendialog<Tgrantauth_f>(QStringLiteral("HELPDESK"));
    ASSERT_NE(grant, nullptr);
    grant->check("polcl")->setChecked(true);
    grant->check("opecl")->setChecked(true);
    grant->edit("dom")->setText(QStringLiteral("STANDARD"));
    grant->okbut->click();
    // The ticked classes are joined by commas, and the blank after the last one belongs to the
    // expected text.
    EXPECT_EQ(sent().value(0), QStringLiteral("grant auth HELPDESK dom='STANDARD' cl=policy,operator "));
    // A class restricted to a domain is stored as that domain's name and not as "Yes".
    EXPECT_EQ(adminfield("POLICY_PRIV", QStringLiteral("HELPDESK")), QStringLiteral("STANDARD"));
    rec->clear();
    auto *revoke = opendialog<Trevoauth_f>(QStringLiteral("HELPDESK"));
    ASSERT_NE(revoke, nullptr);
    EXPECT_EQ(revoke->windowTitle(), QStringLiteral("SRV1 : Revoke authority for an  administrator"));
    revoke->check("polcl")->setChecked(true);
    revoke->check("nodcl")->setChecked(true);
    ASSERT_GT(revoke->combo("nodom")->count(), 0);
    // Choosing even the first entry, index 0, must put do= into the command.
    revoke->combo("nodom")->setCurrentIndex(0);
    revoke->okbut->click();
    // The domain is read from the list itself, so the test does not depend on which one the
    // simulated server names first.
    EXPECT_EQ(sent().value(0), QStringLiteral("revoke auth HELPDESK cl=policy,node  auth=Access do=") +
                                   revoke->combo("nodom")->itemText(0));
    EXPECT_EQ(adminfield("POLICY_PRIV", QStringLiteral("HELPDESK")), QStringLiteral("No"));

    // Rename through the cell editor: the new name goes through the quoting module.
    rec->clear();
    win->updatecontent();
    ASSERT_TRUE(select(QStringLiteral("HELPDESK")));
    QTimer poll;
    // The rename action does not return until its cell editor is closed, so the editor is filled
    // in from this timer, which fires in the editor's own event loop.
    QObject::connect(&poll, &QTimer::timeout, win, [&] {
        auto *p = win->findChild<Toptions_ed_f *>();
        // The editor may not exist or not be visible yet; the next timeout then looks again.
        if (!p || !p->isVisible())
            return;
        // Stopped before the click, so that a timeout during the rename cannot press the button a
        // second time.
        poll.stop();
        p->Memo->setPlainText(QStringLiteral("DESK2"));
        p->okbut->click();
    });
    poll.start(0);
    trigger("renadmin");
    // Ends the polling also when no editor appeared, so that it does not run on through the rest
    // of the test.
    poll.stop();
    EXPECT_EQ(sent().value(0), QStringLiteral("ren admin HELPDESK DESK2"));
    EXPECT_FALSE(adminfield("ADMIN_NAME", QStringLiteral("DESK2")).isEmpty());
    // The window has read its list again by itself and shows the new name.
    EXPECT_GE(win->hg->locaterow(1, QStringLiteral("DESK2")), 0);
}

TEST_F(Admins, PasswordChangeReportsEachServer)
{
    // SRV2: the console's administrator lacks system authority; SRV3: HELPDESK is managed.
    db(1, QStringLiteral("UPDATE ADMINS SET SYSTEM_PRIV='No' WHERE ADMIN_NAME='ADMIN'"));
    // A profile makes the administrator a managed object, which the server refuses to change
    // directly. The indexes 0 to 2 given to db() stand for SRV1 to SRV3.
    db(2, QStringLiteral("UPDATE ADMINS SET PROFILE='ADMINPROF' WHERE ADMIN_NAME='HELPDESK'"));
    auto *w = new Tchangeadminpw_f(nullptr);
    const QPointer<Tchangeadminpw_f> guard(w);
    w->myadmin = QStringLiteral("HELPDESK");
    w->settarget(QStringLiteral("SRV1"), 0);
    ASSERT_EQ(w->servlist->count(), 3);
    EXPECT_EQ(w->servlist->item(0)->checkState(), Qt::Checked); // the current server

    // Different passwords: nothing is sent.
    rec->clear();
    w->passw1->setText(QStringLiteral("Newpass1"));
    w->passw2->setText(QStringLiteral("Newpass2"));
    w->changebut->click();
    // The two entries are compared before a command is built, so this message stands alone,
    // without a server's name.
    EXPECT_EQ(w->msgmemo->toPlainText(), QStringLiteral("The two passwords are not the same"));
    EXPECT_TRUE(sent().isEmpty());

    w->selallbut->click();
    // The blank makes quotes necessary, so this dialog's quoting is tested along with the change.
    w->passw1->setText(QStringLiteral("New pass1"));
    w->passw2->setText(QStringLiteral("New pass1"));
    w->forcepw->setChecked(true);
    w->changebut->click();
    // One line per server in the order of the list. The refusal on SRV2 does not keep SRV3 from
    // being tried.
    EXPECT_EQ(w->msgmemo->toPlainText(),
              (QStringList{"SRV1 : Password was changed successfully",
                           "SRV2 : Your admin does not have system authority on this server",
                           "SRV3 : The admin is a managed object and cannot be changed directly"}
                   .join(u'\n')));
    // The same command went to the three servers, so the two refusals are the servers' answers and
    // not a check made beforehand.
    EXPECT_EQ(sent(), QStringList(3, QStringLiteral("upd adm HELPDESK 'New pass1' forcepw=Yes")));
    EXPECT_EQ(db(0, QStringLiteral("SELECT PASSWORD FROM SIM_ADMIN_PW WHERE ADMIN_NAME='HELPDESK'")),
              QStringList{QStringLiteral("New pass1")});
    // The entry is emptied after the run even though two of the servers refused.
    EXPECT_TRUE(w->passw1->text().isEmpty());
    delete guard.data();
}

TEST_F(Admins, OwnPasswordChangeCarriesTheLogonAlong)
{
    // Refused (HELPDESK is managed): the typed password stays to be corrected.
    db(0, QStringLiteral("UPDATE ADMINS SET PROFILE='ADMINPROF' WHERE ADMIN_NAME='HELPDESK'"));
    auto *other = opendialog<Tupdadmin_f>(QStringLiteral("HELPDESK"));
    ASSERT_NE(other, nullptr);
    other->edit("password")->setText(QStringLiteral("Helpdesk2"));
    // The password has a button of its own and is sent without the rest of the form. No answer is
    // queued for this refusal, unlike for the two successful changes below.
    other->pwbutClick();
    EXPECT_EQ(other->edit("password")->text(), QStringLiteral("Helpdesk2"));
    // The console began with the password "admin" and must keep it, as the refused change was for
    // another administrator.
    EXPECT_EQ(korv::credentials().snapshot().password.view().toString(), QStringLiteral("admin"));

    // The console's own administrator: the console logs on with the new password from now on.
    auto *self = opendialog<Tupdadmin_f>(QStringLiteral("ADMIN"));
    ASSERT_NE(self, nullptr);
    self->edit("password")->setText(QStringLiteral("Brandnew7"));
    // Queued before the click, because the message opens while pwbutClick() is still running.
    ui->answer(plat::Answer::Ok); // "Password was changed"
    self->pwbutClick();
    EXPECT_TRUE(self->edit("password")->text().isEmpty());
    EXPECT_EQ(korv::credentials().snapshot().password.view().toString(), QStringLiteral("Brandnew7"));
    // The next request is taken without a new logon (the scripted port refuses any dialog).
    rec->clear();
    openwindow();
    EXPECT_GE(win->hg->locaterow(1, QStringLiteral("HELPDESK")), 0);
    // Had the console kept the old password, the requests that fill the window would fail; the
    // text and return code of each are therefore looked at.
    for (const sim::RecordedRequest &r : rec->requests())
        EXPECT_EQ(r.rc, 0) << r.key.toStdString() << " " << r.p1.toStdString();

    // Another administrator's password leaves the console's logon alone.
    auto *third = opendialog<Tupdadmin_f>(QStringLiteral("OPERATOR"));
    ASSERT_NE(third, nullptr);
    third->edit("password")->setText(QStringLiteral("Operator9"));
    ui->answer(plat::Answer::Ok);
    third->pwbutClick();
    // The server accepted Operator9 for OPERATOR, but the console still logs on as ADMIN with
    // Brandnew7.
    EXPECT_EQ(korv::credentials().snapshot().password.view().toString(), QStringLiteral("Brandnew7"));
}

TEST_F(Admins, SeveralRowsLeaveOnlyTheRowCommands)
{
    openwindow();
    ASSERT_GE(win->hg->rowcount(), 3);
    // Range selection has to be on before the two ends are set; rows 0 to 2, both included, are
    // then selected.
    win->hg->setrangeselect(true);
    win->hg->sel1 = 0;
    win->hg->sel2 = 2;
    ASSERT_TRUE(win->hg->multiselect());
    // The ends were set directly and not by a click, so the actions are brought up to date by
    // hand.
    win->list->adjustactions();
    QStringList enabled;
    // The enabled names are collected and compared as a whole, so one failure shows the complete
    // set.
    for (const char *name : {"changepw", "deladmin", "deladminsync", "expseq", "expdir", "grantauth", "impadmin",
                             "lockadmin", "regadmin", "renadmin", "renadminsync", "resetpassexp", "revoauth",
                             "unlockadmin", "updadmin"}) {
        QAction *a = win->list->action(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        if (a->isEnabled())
            enabled << QLatin1String(name);
    }
    EXPECT_EQ(enabled, (QStringList{"deladmin", "lockadmin", "resetpassexp", "unlockadmin"}));

    // One row again: registering and importing come back.
    win->hg->sel2 = win->hg->sel1;
    // Both ends are now row 0, which counts as a single row again.
    win->list->adjustactions();
    for (const char *name : {"regadmin", "impadmin", "updadmin"})
        EXPECT_TRUE(win->list->action(QLatin1String(name))->isEnabled()) << name;
}

// A list that could not be read is told over a dialog that already names the administrator and
// leaves out the class an 8.x server does not know.
TEST_F(Admins, AListNotReadIsToldOverAFilledGrantDialog)
{
    // The SELECT that fills the domain list is answered with return code 12, while other requests
    // work as usual.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S:select domain_name from domains")));
    bool seen = false;
    // Runs while the message is open. opendialog() has not returned at that moment, so the dialog
    // is searched for among the top-level windows.
    ui->whileOpen([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<Tgrantauth_f *>(w)) {
                seen = true;
                EXPECT_EQ(d->edit("adminname")->text(), QStringLiteral("HELPDESK"));
                EXPECT_TRUE(d->check("anacl")->isHidden());
            }
    });
    ui->answer(plat::Answer::Ok);
    // The dialog is still opened and handed back after the failed list; the user merely has to do
    // without its choices.
    ASSERT_NE(opendialog<Tgrantauth_f>(QStringLiteral("HELPDESK")), nullptr);
    // Without this the checks inside the callback could be skipped unnoticed, if it did not run or
    // found no dialog.
    EXPECT_TRUE(seen);
    ASSERT_EQ(ui->count(), 1);
    EXPECT_TRUE(ui->shown()[0].text.startsWith(QStringLiteral("The choices of a list could not be read")))
        << ui->shown()[0].text.toStdString();
}

TEST_F(Admins, GrantAndRevokeShowTheAdministratorsDetail)
{
    for (const bool revoke : {false, true}) {
        SCOPED_TRACE(revoke);
        rec->clear();
        // The two branches have different pointer types, so one is cast to the common base and the
        // other converts to it by itself.
        Teditform *d = revoke ? static_cast<Teditform *>(opendialog<Trevoauth_f>(QStringLiteral("HELPDESK")))
                              : opendialog<Tgrantauth_f>(QStringLiteral("HELPDESK"));
        ASSERT_NE(d, nullptr);
        QStringList asked;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == u"X/B")
                asked << r.p2;
        // The detail is asked for exactly once per dialog, and for the administrator it was opened
        // with.
        EXPECT_EQ(asked, QStringList{QStringLiteral("-displ=list q admin HELPDESK f=d")});
        EXPECT_TRUE(d->detailtext().contains(QStringLiteral("HELPDESK"))) << d->detailtext().toStdString();
        // The hint stands with the domain and node it speaks of.
        QLabel *hint = nullptr;
        for (QLabel *l : d->findChildren<QLabel *>())
            if (l->text() == u"Only select one of these")
                hint = l;
        ASSERT_NE(hint, nullptr);
        // A shared parent widget shows that the hint sits in the same block as the node choice,
        // not merely somewhere in the dialog.
        EXPECT_EQ(hint->parentWidget(), static_cast<Tblockform *>(d)->combo("nonod")->parentWidget());
    }
}
