// The LDAP settings and licence windows: the status mapping, the audit output with an
// unterminated last line, the password kept out of the trace, and the licence pairs looked up by
// name whatever their order.
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/ldap.h"
#include "operations/license.h"
#include "operations/options.h"
#include "tests/support/dialogsim.h"
#include "wire/trace.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

// Checks the text helpers of the LDAP and licence windows with plain calls, then drives the
// windows themselves against a simulated server. settarget() loads a window first; after that the
// tests set a control, call the window's own method, and compare the recorded command with what
// the window shows afterwards. For the password the trace file is read as well. Replies that fail
// are arranged in the recorder or in the simulated service, to see what a window shows when it has
// no value.
TEST(Ldap, StatusMapping)
{
    EXPECT_EQ(korv::authtext(QStringLiteral("local")), QStringLiteral("Local"));
    EXPECT_EQ(korv::authtext(QStringLiteral("LDAP")), QStringLiteral("LDAP"));
    // An empty setting counts as LDAP, not as Local.
    EXPECT_EQ(korv::authtext(QString()), QStringLiteral("LDAP"));
    // Surrounding blanks are ignored, and text that is no number gives 0 minutes.
    EXPECT_EQ(korv::cacheminutes(QStringLiteral(" 30 ")), 30);
    EXPECT_EQ(korv::cacheminutes(QStringLiteral("thirty")), 0);
    // The whole quoted value is replaced, including its quotes and the part after the blank.
    EXPECT_EQ(korv::maskpasswords(QStringLiteral("set ldapp 'pw x'")), QStringLiteral("set ldapp *****"));
}

// A name ending in _ACT supplies the count in use and one ending in _LIC the licensed count; the
// part before it selects the row.
TEST(License, PairsAreLookedUpByName)
{
    using P = QPair<QString, QString>;
    struct Case
    {
        QList<P> pairs;
        QList<korv::LicenseRow> rows;
    };
    // In the second case drm_lic comes first and in lower case, yet it still joins DRM_ACT in one
    // row, listed after Oracle. An unknown name adds no row, and a missing _LIC pair leaves the
    // licensed count empty.
    const Case cases[] = {
        {{P{"DRM_ACT", "1"}, P{"DRM_LIC", "5"}}, {{"Deduzu disaster recovery manager", "1", "5"}}},
        {{P{"drm_lic", "5"}, P{"ORACLE_ACT", "3"}, P{"DRM_ACT", "1"}},
         {{"TDP for Oracle", "3", ""}, {"Deduzu disaster recovery manager", "1", "5"}}},
        {{P{"UNKNOWN_ACT", "4"}, P{"LIBRARY_ACT", "2"}}, {{"Managed libraries", "2", ""}}},
    };
    for (const Case &c : cases) {
        const QList<korv::LicenseRow> rows = korv::licenserows(c.pairs);
        // Fatal on a difference, because the loop below indexes both lists with the same number.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].type, c.rows[i].type);
            EXPECT_EQ(rows[i].inuse, c.rows[i].inuse);
            EXPECT_EQ(rows[i].licensed, c.rows[i].licensed);
        }
    }
    // "yes" and "No" stand for 1 and 0, whatever their case, and a plain number is kept.
    EXPECT_EQ(korv::licensecount(QStringLiteral("yes")).text, QStringLiteral("1"));
    EXPECT_EQ(korv::licensecount(QStringLiteral("No")).text, QStringLiteral("0"));
    EXPECT_EQ(korv::licensecount(QStringLiteral("7")).text, QStringLiteral("7"));
    // Text after the number is refused, so a typed value cannot bring a second parameter into the
    // registration command.
    EXPECT_FALSE(korv::licensecount(QStringLiteral("7 file=x")));
    EXPECT_EQ(korv::licensefile(QStringLiteral("TDP for Oracle")), QStringLiteral("oracle.lic"));
}

struct LdapLic : testsupport::DialogSim
{
};

TEST_F(LdapLic, LdapWindowSetsAndAudits)
{
    QTemporaryDir tracedir;
    // Started before the window is used, so the trace covers the command that carries the
    // password.
    ASSERT_TRUE(startdebuglog(tracedir.path() + u'/'));
    Tldap_f w(nullptr);
    w.settarget(QStringLiteral("SRV1"), 0);
    EXPECT_EQ(w.ldapurl->text(), QStringLiteral("ldap://ldap.example.net:389/dc=example,dc=net"));
    EXPECT_EQ(w.ldapuser->text(), QStringLiteral("cn=isp,dc=example,dc=net"));
    EXPECT_EQ(w.passstatus->text(), QStringLiteral("Password set : No"));
    EXPECT_EQ(w.authcombo->currentText(), QStringLiteral("Local"));
    EXPECT_EQ(w.cachedurselect->value(), 5);

    w.ldappassword->setText(QStringLiteral("ldap secret"));
    EXPECT_TRUE(w.setpassword());
    EXPECT_EQ(w.passstatus->text(), QStringLiteral("Password set : Yes"));
    w.cachedurselect->setValue(30);
    EXPECT_TRUE(w.setcache());
    // The last command is compared because the earlier setters have already left theirs in the
    // recorder.
    EXPECT_EQ(rec->commands().last(), QStringLiteral("setopt ldapcacheduration 30"));
    EXPECT_EQ(w.cachedurselect->value(), 30);
    w.authcombo->setCurrentText(QStringLiteral("LDAP"));
    EXPECT_TRUE(w.setauth());
    EXPECT_EQ(w.authcombo->currentText(), QStringLiteral("LDAP"));
    w.ldapuser->setText(QStringLiteral("cn=isp admin,dc=example"));
    EXPECT_TRUE(w.setuser());
    // The name contains blanks and commas, and it travels as one quoted value.
    EXPECT_EQ(rec->commands().last(), QStringLiteral("set ldapuser 'cn=isp admin,dc=example'"));
    EXPECT_EQ(w.ldapuser->text(), QStringLiteral("cn=isp admin,dc=example"));
    // The trace is stopped before the file is opened for reading.
    stopdebuglog();
    QFile trace(tracedir.path() + QStringLiteral("/KORV_viewer.log"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray t = trace.readAll();
    // The command has to be in the trace; otherwise the absence of the password would prove
    // nothing.
    EXPECT_TRUE(t.contains("set ldapp"));
    EXPECT_FALSE(t.contains("ldap secret"));

    w.auditfixcombo->setCurrentText(QStringLiteral("Yes"));
    w.auditClick();
    EXPECT_EQ(rec->requests().last().p2, QStringLiteral("audit ldapd wait=y fix=Yes"));
    ASSERT_EQ(w.list->count(), 4);
    EXPECT_TRUE(w.list->item(2)->text().startsWith(QStringLiteral("ANR3303I")));
    // Two lines end in CR LF and the last has no end, which makes three entries. The count is 3
    // and not 7, so the four lines of the audit before were replaced.
    w.showaudit(QStringLiteral("first\r\nsecond\r\nlast without end"));
    ASSERT_EQ(w.list->count(), 3);
    EXPECT_EQ(w.list->item(2)->text(), QStringLiteral("last without end"));
}

// Settings the window could not read show empty and cannot be set: a Set would store the
// control's default over the server's value. The password, which is never read, stays settable.
TEST_F(LdapLic, LdapValuesNotReadCannotBeSet)
{
    // Every request of kind S now gets return code 9999 and no data. This has to be installed
    // before settarget(), which does the reading.
    rec->answer(QStringLiteral("S"), [](const sim::RecordedRequest &) { return sim::LocalReply{9999, {}}; });
    Tldap_f w(nullptr);
    w.settarget(QStringLiteral("SRV1"), 0);
    EXPECT_EQ(w.ldapuser->text(), QString());
    // No entry is selected, so the window does not pass off a default as the server's setting.
    EXPECT_EQ(w.authcombo->currentIndex(), -1);
    EXPECT_EQ(w.passstatus->text(), QString());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("SRV1 : LDAP settings  (not read)"));
    // The controls are found by object name, so renaming one in the window breaks this table.
    const struct
    {
        const char *name;
        bool enabled;
    } table[] = {{"ldapuser", false},   {"setuserbut", false}, {"cachedurselect", false},
                 {"setcachebut", false}, {"authcombo", false},  {"setauthbut", false},
                 {"ldappassword", true}, {"setpassbut", true}};
    for (const auto &row : table) {
        auto *control = w.findChild<QWidget *>(QString::fromLatin1(row.name));
        ASSERT_NE(control, nullptr) << row.name;
        EXPECT_EQ(control->isEnabled(), row.enabled) << row.name;
    }
}

TEST_F(LdapLic, LicenceWindowShowsPairsAndRegisters)
{
    Tlicense_f w(nullptr);
    w.settarget(QStringLiteral("SRV1"), 0);
    Theadgrid_f *hg = w.list->hg;
    const int drm = hg->locaterow(0, QStringLiteral("Deduzu disaster recovery manager"));
    ASSERT_GE(drm, 0);
    EXPECT_EQ(hg->cellat(1, drm), QStringLiteral("1"));
    EXPECT_EQ(hg->cellat(2, drm), QStringLiteral("5"));
    EXPECT_EQ(w.statbar->text(), QStringLiteral("Server license compliance : Valid"));
    EXPECT_TRUE(w.statbar->styleSheet().contains(QStringLiteral("green")));

    // changeregistration() works on the selected row: the type gives oracle.lic and "yes" becomes
    // n=1.
    hg->selectrow(hg->locaterow(0, QStringLiteral("TDP for Oracle")));
    EXPECT_TRUE(w.changeregistration(QStringLiteral("yes")));
    EXPECT_EQ(rec->commands().last(), QStringLiteral("reg lic file=oracle.lic n=1"));
    // The row is selected again after the registration, since cell(2) reads from the current row.
    hg->selectrow(hg->locaterow(0, QStringLiteral("TDP for Oracle")));
    EXPECT_EQ(hg->cell(2), QStringLiteral("1"));
    w.auditClick();
    EXPECT_EQ(rec->commands().last(), QStringLiteral("audit lic"));
    // The audit changes the compliance on the simulated server; the window is then read again to
    // show it.
    w.updatecontent();
    EXPECT_EQ(w.statbar->text(), QStringLiteral("Server license compliance : FAILED"));
    EXPECT_TRUE(w.statbar->styleSheet().contains(QStringLiteral("red")));

    // A state that could not be read is neither compliant nor not.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12,once@S:select compliance from licenses")));
    // The fault is limited to one use and to the compliance select, so the other queries of this
    // refresh are still answered.
    w.updatecontent();
    EXPECT_EQ(w.statbar->text(), QStringLiteral("Server license compliance : (not read)"));
    EXPECT_FALSE(w.statbar->styleSheet().contains(QStringLiteral("red")));
    EXPECT_FALSE(w.statbar->styleSheet().contains(QStringLiteral("green")));
}
