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
#include "tests/operations/opsfixture.h"
#include "wire/trace.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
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

struct Admins : testsupport::OpsSim
{
    QPointer<Tadmins_f> win;

    void TearDown() override
    {
        delete win.data();
        stopdebuglog();
        OpsSim::TearDown();
    }

    Tadmins_f *openwindow()
    {
        win = new Tadmins_f(nullptr, false, Tadmins_f::kWinnum);
        win->settarget(QStringLiteral("SRV1"), 0);
        return win;
    }

    // Selects the row of an administrator; false when it is not listed.
    bool select(const QString &admin)
    {
        const int r = win->hg->locaterow(1, admin);
        if (r < 0)
            return false;
        win->hg->selectrow(r);
        return true;
    }

    void trigger(const char *action)
    {
        win->list->adjustactions();
        QAction *a = win->list->action(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }

    QString adminfield(const char *column, const QString &admin)
    {
        return db(0, QStringLiteral("SELECT %1 FROM ADMINS WHERE ADMIN_NAME=?").arg(QLatin1String(column)), {admin})
            .value(0);
    }
};

} // namespace

TEST(AdminRows, PrivilegesShowYUnlessNoAndColumnsFollowTheWindow)
{
    plat::StringGrid reply;
    reply.setColCount(16);
    reply.setRowCount(1);
    reply.setRowCells(0, {"SRV1", "HELPDESK", "2026-12-01 10:00:00", "2026-11-01 09:00:00", "Service desk", "No",
                          "NO", "No", "", "Yes", "no", "**", "PROF1", "90", "Yes", "Strict"});
    reply.setObject(0, 0, 3);
    reply.setTag(1);
    plat::StringGrid out;
    korv::mapadminrows(reply, out);
    EXPECT_EQ(out.rowCells(0),
              (QStringList{"SRV1", "HELPDESK", "Service desk", "", "", "Y", "Y", "", "Y", "No", "2026-12-01 10:00:00",
                           "90", "2026-11-01 09:00:00", "PROF1", "Yes", "Strict"}));
    EXPECT_EQ(out.object(0, 0), 3);
    EXPECT_TRUE(korv::adminsselect(true).contains(QStringLiteral(",passexp,ssl_required,session_security from")));
    EXPECT_TRUE(korv::adminsselect(false).contains(QStringLiteral(",passexp from admins")));
}

TEST_F(Admins, RegisterQuotesPasswordsAndNeverShowsThem)
{
    QTemporaryDir tracedir;
    ASSERT_TRUE(startdebuglog(tracedir.path() + u'/'));
    struct Case
    {
        const char *name;
        const char *password;
        const char *command; // nullptr: refused, nothing sent
        int rc;
    };
    const Case cases[] = {
        {"NEWADM1", "it's \"x\"", nullptr, 0},
        {"NEWADM2", "pass word", "reg admin NEWADM2 'pass word' forcep=No con='Help desk' emailaddress='a@b.c' auth=Local ssl=Default alert=No", 0},
        {"NEWADM3", "Secret9x", "reg admin NEWADM3 Secret9x forcep=No con='Help desk' emailaddress='a@b.c' auth=Local ssl=Default alert=No", 0},
        // Already registered: the failure shows in the log window, the password masked.
        {"HELPDESK", "Other7pw", "reg admin HELPDESK Other7pw forcep=No con='Help desk' emailaddress='a@b.c' auth=Local ssl=Default alert=No", 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        rec->clear();
        auto *d = opendialog<Tregadmin_f>();
        ASSERT_NE(d, nullptr);
        d->edit("adminname")->setText(QLatin1String(c.name));
        d->edit("password")->setText(QString::fromUtf8(c.password));
        d->edit("con")->setText(QStringLiteral("Help desk"));
        d->edit("emailaddress")->setText(QStringLiteral("a@b.c"));
        if (!c.command)
            ui->answer(plat::Answer::Ok);
        d->okbut->click();
        if (!c.command) {
            EXPECT_TRUE(sent().isEmpty());
            ASSERT_FALSE(ui->shown().empty());
            EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
            EXPECT_TRUE(d->isVisible());
            continue;
        }
        EXPECT_EQ(sent(), QStringList{QLatin1String(c.command)});
        EXPECT_EQ(rec->requests().last().rc, c.rc);
        if (c.rc == 0) {
            EXPECT_FALSE(d->isVisible());
            // The server took the password as typed.
            EXPECT_EQ(db(0, QStringLiteral("SELECT PASSWORD FROM SIM_ADMIN_PW WHERE ADMIN_NAME=?"), {QLatin1String(c.name)}),
                      QStringList{QString::fromUtf8(c.password)});
        } else {
            const QString log = genlog_f()->lines().join(u'\n');
            EXPECT_TRUE(log.contains(QStringLiteral("reg admin HELPDESK *****"))) << log.toStdString();
            EXPECT_FALSE(log.contains(QString::fromUtf8(c.password)));
        }
    }
    stopdebuglog();
    QFile trace(tracedir.path() + QStringLiteral("/KORV_viewer.log"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray text = trace.readAll();
    EXPECT_TRUE(text.contains("reg admin NEWADM3"));
    for (const Case &c : cases)
        EXPECT_FALSE(text.contains(QByteArray(c.password))) << c.password;
}
