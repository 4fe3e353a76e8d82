// The server definition dialogs against the simulated collector: passwords typed masked are
// sent quoted and never reach the trace, session security follows the server's version, and
// the update dialog quotes its passwords like the define dialog.
#include "operations/stagent.h"
#include "tests/operations/opsdialog.h"
#include "wire/trace.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

// Runs each test with the debug log switched on in a private temporary directory, so that what the
// dialogs send can be compared with what the log keeps. A test opens a dialog, fills its fields,
// checks the built command and presses OK. It then queries the servers table for the result and
// reads the log back. The log starts after the base set-up and stops before the base tear-down.
struct ServerDefs : testsupport::OpsDialog<>
{
    // Removed with the fixture object, which is after TearDown has stopped the log.
    QTemporaryDir tracedir;

    void SetUp() override
    {
        OpsDialog::SetUp();
        ASSERT_TRUE(startdebuglog(tracedir.path() + u'/'));
    }
    void TearDown() override
    {
        stopdebuglog();
        OpsDialog::TearDown();
    }
    // A log that cannot be opened reads as empty text, which would pass any check that a password
    // is absent; the tests therefore also look for the server name in it.
    QString trace()
    {
        QFile f(tracedir.path() + QStringLiteral("/KORV_viewer.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The first row's columns, or an empty list when no such server exists, so a comparison fails
    // instead of reading past the end.
    QStringList server(const QString &name, const char *cols)
    {
        return isp(QStringLiteral("select %1 from servers where server_name='%2'")
                       .arg(QLatin1String(cols), name))
            .rows.value(0);
    }
};

TEST_F(ServerDefs, DefineSendsPasswordsQuotedAndNeverTracesThem)
{
    struct Case
    {
        int vers;
        const char *name, *objectagent, *command;
    };
    // An empty objectagent is left out of the command. The test never sets sessionsec, so
    // Transitional at 812 is the dialog's own choice.
    const Case cases[] = {
        {811, "OTHER1", "",
         "def serv OTHER1 serverpa='srv pw' hla='other.example.net' lla='1500' pa='node pw' ssl=NO"},
        {812, "OTHER2", "Yes",
         "def serv OTHER2 serverpa='srv pw' hla='other.example.net' lla='1500' pa='node pw' ssl=NO "
         "sessionsec=Transitional objectagent=Yes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The version must be set by the time the dialog is open, as the enabled state is checked
        // before anything is typed.
        setversion(c.vers);
        open(new Tdefserv_f(nullptr));
        auto *d = static_cast<Tdefserv_f *>(dlg.data());
        EXPECT_EQ(d->edit("serverpa")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d->control("sessionsec")->isEnabled(), c.vers >= 812);
        d->edit("servname")->setText(QLatin1String(c.name));
        d->edit("serverpa")->setText(QStringLiteral("srv pw"));
        d->edit("pa")->setText(QStringLiteral("node pw"));
        d->edit("hla")->setText(QStringLiteral("other.example.net"));
        d->edit("lla")->setText(QStringLiteral("1500"));
        d->combo("ssl")->setCurrentText(QStringLiteral("NO"));
        d->combo("objectagent")->setCurrentText(QLatin1String(c.objectagent));
        EXPECT_EQ(d->buildcommand().toStdString(), c.command);
        d->okbutClick();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // The two password columns are read only as Yes flags.
        EXPECT_EQ(server(QLatin1String(c.name), "hl_address,serverpa_set,nodepa_set"),
                  QStringList({"other.example.net", "Yes", "Yes"}));
        // The next case opens its own dialog; d must not be used after this.
        delete dlg;
    }
    const QString t = trace();
    EXPECT_TRUE(t.contains(QStringLiteral("OTHER1")));
    EXPECT_FALSE(t.contains(QStringLiteral("srv pw")));
    EXPECT_FALSE(t.contains(QStringLiteral("node pw")));
}

TEST_F(ServerDefs, UpdateQuotesAndMasksItsPasswords)
{
    setversion(811);
    open(new Tupdserv_f(nullptr), QStringLiteral("STA1"));
    auto *d = static_cast<Tupdserv_f *>(dlg.data());
    EXPECT_EQ(d->nodelab->text(), QStringLiteral("STA1"));
    EXPECT_EQ(d->edit("hla")->text(), QStringLiteral("sta1.example.net"));
    EXPECT_FALSE(d->control("sessionsec")->isEnabled());
    d->edit("desc")->setText(QStringLiteral("Storage agent, rack 2"));
    d->edit("pa")->setText(QStringLiteral("node pw"));
    d->edit("serverpa")->setText(QStringLiteral("srv pw2"));
    const QString cmd = d->buildcommand();
    EXPECT_TRUE(cmd.startsWith(QStringLiteral("upd serv STA1 "))) << cmd.toStdString();
    EXPECT_TRUE(cmd.contains(QStringLiteral(" desc='Storage agent, rack 2'"))) << cmd.toStdString();
    // Only the start, the description and the end are compared, because fields already filled from
    // the server, such as hla, may add text between them. Here pa comes before serverpa, the
    // reverse of the define command.
    EXPECT_TRUE(cmd.endsWith(QStringLiteral(" pa='node pw' serverpa='srv pw2'"))) << cmd.toStdString();
    EXPECT_FALSE(cmd.contains(QStringLiteral("sessionsec")));
    d->okbutClick();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(server(QStringLiteral("STA1"), "description,nodepa_set"),
              QStringList({"Storage agent, rack 2", "Yes"}));
    const QString t = trace();
    EXPECT_TRUE(t.contains(QStringLiteral("STA1")));
    EXPECT_FALSE(t.contains(QStringLiteral("node pw")));
    EXPECT_FALSE(t.contains(QStringLiteral("srv pw2")));
}
