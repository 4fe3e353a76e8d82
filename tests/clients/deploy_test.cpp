// Client code deployment: which nodes a package may upgrade, the deploy schedule's exact
// command for each platform and generation, the imported packages matched from archive
// descriptions, and both deployment windows against the simulated server: the deployment
// manager set up with nothing more than it needs, schedules for nodes whose names run together,
// actions bound to the server "Go" loaded, and the readiness of an older server defined step by
// step.
#include "clients/deploy.h"
#include "clients/deploy813.h"
#include "core/genlog.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "sim/collector/faults.h"
#include "tests/clients/clientsfixture.h"
#include "wire/clock.h"
#include "wire/trace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <gtest/gtest.h>

using korv::ClientLevel;
using korv::DeployGen;

TEST(DeployRules, NodesBelowThePackageAndAtLeastItsMinimumAreEligible)
{
    struct Case
    {
        // The members stand as package, minimum, node, but deployeligible() below takes node,
        // minimum, package. The three levels come from the same function, so the compiler would
        // not notice two of them swapped; the rows at the edges of the range would.
        const char *package, *minimum, *node;
        bool eligible;
    };
    const Case cases[] = {
        {"8.1.4.0", "7.1.0.0", "8.1.2.0", true},
        {"8.1.4.0", "7.1.0.0", "8.1.4.0", false}, // the same level
        {"8.1.4.0", "7.1.0.0", "7.1.0.0", true},  // exactly the minimum
        {"8.1.4.0", "7.1.0.0", "7.0.1.0", false},
        // Parts of 10 and more count as numbers: 8.1.10.0 lies between 8.1.9.0 and 8.2.0.0.
        {"8.2.0.0", "7.1.0.0", "8.1.10.0", true},
        {"8.1.10.0", "7.1.0.0", "8.1.9.0", true},
        {"8.1.9.0", "7.1.0.0", "8.1.10.0", false},
        // A part that is no number leaves the node out.
        {"8.2.0.0", "7.1.0.0", "8.1.x.0", false},
        {"8.2.0.0", "7.1.0.0", "8.1..0", false},
        {"8.2.x.0", "7.1.0.0", "8.1.2.0", false},
    };
    // The levels go through clientlevel() as whole dotted strings, so the table tests parsing and
    // comparing together. A part that does not parse must make the answer false whichever of the
    // two carries it: 8.1.x.0 as the node and 8.2.x.0 as the package both fail.
    for (const Case &c : cases)
        EXPECT_EQ(korv::deployeligible(korv::clientlevel(QLatin1String(c.node)),
                                       korv::clientlevel(QLatin1String(c.minimum)),
                                       korv::clientlevel(QLatin1String(c.package))),
                  c.eligible)
            << c.package << " " << c.node;
    // The form with four separate parts drops blanks around a part, so " 10 " counts as 10.
    EXPECT_EQ(korv::clientlevel(QStringLiteral("8"), QStringLiteral("1"), QStringLiteral(" 10 "),
                                QStringLiteral("0")),
              (ClientLevel{8, 1, 10, 0}));
}

TEST(DeployRules, DatesTimesPlatformsAndScheduleNames)
{
    // The month comes first, and both month and day are padded to two digits: 5 March 2027 gives
    // 03/05/2027.
    EXPECT_EQ(korv::deploydate(QDate(2027, 3, 5)), QStringLiteral("03/05/2027"));
    // Seconds are cut off, not rounded: 14:07:59 stays 14:07.
    EXPECT_EQ(korv::deploytime(QTime(14, 7, 59)), QStringLiteral("14:07"));
    // The text begins with a blank because it is put straight behind the objects and options of
    // the schedule command. Losing that blank would run duration= into the closing quote before
    // it.
    EXPECT_EQ(
        korv::deploytiming(3, QDate(2027, 3, 5), QTime(9, 0)),
        QStringLiteral(" duration=3 durunits=hours perunits=onetime startdate=03/05/2027 starttime=09:00"));
    // The shown name is found whatever the case of the stored one. The prefix below is taken from
    // the shown name, so SOLARIS leads to "SU" and not to "SO"; calling the two functions in the
    // other order would give different letters.
    EXPECT_EQ(korv::deployplatformshown(QStringLiteral("Solaris")), QStringLiteral("SUN Solaris"));
    EXPECT_EQ(korv::deployplatformshown(QStringLiteral("SOLARIS")), QStringLiteral("SUN Solaris"));
    EXPECT_EQ(korv::deployplatformprefix(korv::deployplatformshown(QStringLiteral("SOLARIS"))),
              QStringLiteral("SU"));
    EXPECT_EQ(korv::deployplatformprefix(QStringLiteral("Linux")), QStringLiteral("LI"));
    // The platform is again matched without regard to case. AIX has its own base directory, Linux
    // uses /opt, and Windows gets no base directory.
    EXPECT_EQ(korv::deploybasedir(QStringLiteral("aix")), QStringLiteral("/usr"));
    EXPECT_EQ(korv::deploybasedir(QStringLiteral("Linux")), QStringLiteral("/opt"));
    EXPECT_EQ(korv::deploybasedir(QStringLiteral("WINDOWS")), QString());

    // 26 shared leading characters: the second node's name ends in a counter.
    QStringList taken;
    // The predicate holds `taken` by reference, so each name appended below counts at the next
    // call. deployschedname() does not remember the names it gives; the caller has to add them.
    const auto istaken = [&](const QString &n) { return taken.contains(n); };
    const QString a = korv::deployschedname(QStringLiteral("DEPLOYMENT_TARGET_WINDOWS_A1"), istaken);
    taken << a;
    const QString b = korv::deployschedname(QStringLiteral("DEPLOYMENT_TARGET_WINDOWS_A2"), istaken);
    taken << b;
    const QString c = korv::deployschedname(QStringLiteral("DEPLOYMENT_TARGET_WINDOWS_A3"), istaken);
    // A schedule name is cut to 30 characters: "DPL_" plus the first 26 of the node name. On a
    // clash the name is cut further to make room for the counter, so 28 characters plus "_2" make
    // 30 again. The third node finds "_2" taken and gets "_3".
    EXPECT_EQ(a, QStringLiteral("DPL_DEPLOYMENT_TARGET_WINDOWS_"));
    EXPECT_EQ(b, QStringLiteral("DPL_DEPLOYMENT_TARGET_WINDOW_2"));
    EXPECT_EQ(c, QStringLiteral("DPL_DEPLOYMENT_TARGET_WINDOW_3"));
    // A name that fits and is free is used whole, without a counter.
    EXPECT_EQ(korv::deployschedname(QStringLiteral("WIN0001"), istaken), QStringLiteral("DPL_WIN0001"));
}

TEST(DeployRules, ScheduleCommandsOfEveryPlatformAndGeneration)
{
    // These are the values for a package of the deployment manager. The Unix folder is worked out
    // here from /opt and handed over, so the commands take it from the values and not from the
    // platform; the AIX row below therefore also expects /opt and not /usr.
    korv::DeployValues m;
    m.path = QStringLiteral("/IBM_ANR_WIN/8.1.21.0/");
    m.script = QStringLiteral("deployclient.bat");
    m.archive = QStringLiteral("DEPLOY_8.1.21.0");
    m.schedule = QStringLiteral("DPL_N1");
    m.domain = QStringLiteral("STANDARD");
    m.restart = korv::deployrestart(false);
    m.unixfolder = korv::deployunixfolder(QStringLiteral("/opt"));
    korv::DeployValues i = m;
    i.filespace = QStringLiteral("\\\\deploy\\c$");
    i.highlevel = QStringLiteral("\\IBM_ANR_WIN\\v7180\\");
    i.version = QStringLiteral("7.1.8.0");
    struct Case
    {
        DeployGen gen;
        const char *platform;
        const char *want;
    };
    // The texts are compared character by character, including the blanks at the ends of the
    // joined pieces. The differences are deliberate parts of the expectation: Unix rows say
    // option= where the others say options=, MAC and Unix rows join their arguments with "#", and
    // the file space stands in front of the high-level name in the Windows row only. Changing one
    // form to match another breaks its row.
    const Case cases[] = {
        {DeployGen::Manager, "Windows",
         R"( objects='/IBM_ANR_WIN/8.1.21.0/* ..\ibm_anr_win\' options='-FROMNODE=IBM_DEPLOY_CLIENT_WIN )"
         R"(-postnschedulecmd="..\IBM_ANR_WIN\deploy\deployclient.bat DE=DEPLOY_8.1.21.0 SC=DPL_N1 DO=STANDARD )"
         R"(autodeploy=noreboot srvinfo=TBD" -sub=yes -replace=all')"},
        {DeployGen::Manager, "MAC",
         R"( objects="'/IBM_ANR_WIN/8.1.21.0/*' './IBM_ANR_MAC/'" options='-FROMNODE=IBM_DEPLOY_CLIENT_MAC )"
         R"(-postnschedulecmd="./IBM_ANR_MAC/deploy/deployclient.bat>./IBM_ANR_MAC/deploy/ui#schedule=DPL_N1#)"
         R"(de=DEPLOY_8.1.21.0#do=STANDARD#srvinfo2=TBD" -preschedulecmd='' -sub=yes -replace=all')"},
        {DeployGen::Manager, "Linux",
         R"( objects='/IBM_ANR_WIN/8.1.21.0/* /opt/deduzu/tsm/client/IBM_ANR_UNX/' )"
         R"(option='-FROMNODE=IBM_DEPLOY_CLIENT_UNX -postnschedulecmd="/opt/deduzu/tsm/client/IBM_ANR_UNX/deploy/)"
         R"(deployclient.sh>/opt/deduzu/tsm/client/IBM_ANR_UNX/deploy/ui#sc=DPL_N1#de=DEPLOY_8.1.21.0#)"
         R"(do=STANDARD#srvinfo2=TBD" -sub=yes -replace=all')"},
        {DeployGen::Imported, "WINDOWS",
         R"( objects='\\deploy\c$\IBM_ANR_WIN\v7180\* ..\ibm_anr_win\' options='-FROMNODE=IBM_CLIENT_DEPLOY_WIN )"
         R"(-postnschedulecmd="..\IBM_ANR_WIN\v7180\deployclient.bat schedule=DPL_N1 domain=STANDARD )"
         R"(autodeploy=noreboot nodeinfo=TBD" -sub=yes -replace=all')"},
        {DeployGen::Imported, "MAC",
         R"( objects="'\IBM_ANR_WIN\v7180\*' './IBM_ANR_MAC/'" options='-FROMNODE=IBM_CLIENT_DEPLOY_MAC )"
         R"(-postnschedulecmd="./IBM_ANR_MAC/v7180/deployclient.sh>./IBM_ANR_MAC/v7180/upmin#schedule=DPL_N1#)"
         R"(domain=STANDARD#nodeinfo2=TBD" -sub=yes -replace=all')"},
        {DeployGen::Imported, "AIX",
         R"( objects='\IBM_ANR_WIN\v7180\* /opt/deduzu/tsm/client/IBM_ANR_UNX/' )"
         R"(option='-FROMNODE=IBM_CLIENT_DEPLOY_UNX -postnschedulecmd="/opt/deduzu/tsm/client/IBM_ANR_UNX/v7180/)"
         R"(deployclient.sh>/opt/deduzu/tsm/client/IBM_ANR_UNX/v7180/upmin#schedule=DPL_N1#domain=STANDARD#)"
         R"(nodeinfo2=TBD" -sub=yes -replace=all')"},
    };
    for (const Case &c : cases) {
        // The values must suit the generation, so the manager rows get `m` and the imported rows
        // `i`. The text at this stage still has plain double quotes; the backslashes come only
        // with the full command tested below.
        const korv::Quoted q =
            korv::deployobjectsoptions(c.gen, QLatin1String(c.platform), c.gen == DeployGen::Manager ? m : i);
        EXPECT_EQ(q.text.toStdString(), c.want) << c.platform;
    }

    // On the wire the collector takes quotes and ">" behind a backslash.
    korv::DeployValues w = m;
    // With an automatic restart the word autodeploy=noreboot disappears altogether, leaving
    // "DO=STANDARD srvinfo=TBD" in the expected command.
    w.restart = korv::deployrestart(true);
    const korv::Quoted cmd =
        korv::deployschedulecommand(DeployGen::Manager, QStringLiteral("WINDOWS"), w,
                                    korv::deploytiming(1, QDate(2027, 3, 5), QTime(14, 7)));
    // Only the double quotes around the post-schedule command gain a backslash. The single quotes
    // that enclose objects and options stay plain, as they mark the bounds of those values for the
    // server.
    EXPECT_EQ(
        cmd.text.toStdString(),
        R"(define schedule STANDARD DPL_N1 action=deploy objects='/IBM_ANR_WIN/8.1.21.0/* ..\ibm_anr_win\' )"
        R"(options='-FROMNODE=IBM_DEPLOY_CLIENT_WIN -postnschedulecmd=\"..\IBM_ANR_WIN\deploy\deployclient.bat )"
        R"(DE=DEPLOY_8.1.21.0 SC=DPL_N1 DO=STANDARD srvinfo=TBD\" -sub=yes -replace=all' duration=1 )"
        R"(durunits=hours perunits=onetime startdate=03/05/2027 starttime=14:07)");

    // Values from the server that would end the quotes around them are refused.
    for (QString korv::DeployValues::*field :
         {&korv::DeployValues::path, &korv::DeployValues::archive, &korv::DeployValues::script}) {
        // A new copy is taken on each turn, so exactly one field is bad at a time and each of the
        // three has to be checked on its own.
        korv::DeployValues bad = m;
        // Put between single quotes, this value would close them after the x and leave -sub=no
        // standing as an option of its own. The function answers with a result that tests false
        // instead of a changed command.
        bad.*field = QStringLiteral("x' -sub=no '");
        EXPECT_FALSE(korv::deployschedulecommand(DeployGen::Manager, QStringLiteral("WINDOWS"), bad, {}));
    }
    // The source of the objects is the path followed by "*". With an empty path only the "*" would
    // remain, naming far more than the package.
    korv::DeployValues nopath = m;
    nopath.path.clear();
    EXPECT_FALSE(korv::deployschedulecommand(DeployGen::Manager, QStringLiteral("WINDOWS"), nopath, {}));
    // The domain stands unquoted in front of the schedule name, so a blank inside it would shift
    // the words: "define schedule STANDARD x DPL_N1" would have x read as the schedule.
    korv::DeployValues baddomain = m;
    baddomain.domain = QStringLiteral("STANDARD x");
    EXPECT_FALSE(korv::deployschedulecommand(DeployGen::Manager, QStringLiteral("WINDOWS"), baddomain, {}));
}

// One archive description can name several packages, and one that matches no package gives no row.
// The three archives here name two, one and no known packages, which makes three rows.
TEST(DeployRules, ArchiveDescriptionsMatchedToPackageRows)
{
    // Every grid gets seven columns, the width of the package rows. The archive rows fill only the
    // first five. Cells are addressed as column, then row, the reverse of the nested vectors.
    const auto grid = [](const std::vector<std::vector<const char *>> &rows) {
        plat::StringGrid g;
        g.setColCount(7);
        g.setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows[r].size()); ++c)
                g.setCell(c, r, QLatin1String(rows[r][c]));
        return g;
    };
    // The columns are description, node, file space, high-level name and low-level name. Both
    // parts of the first description, split at "and", must end up with this row's file space and
    // names.
    const plat::StringGrid archives =
        grid({{"DEPLOY 7.1.8.0 WINDOWS x64 and 7.1.8.0 LINUX x86_64", "IBM_CLIENT_DEPLOY_WIN", "FS1",
               "\\HL1\\", "LL1"},
              {"DEPLOY 7.1.6.0 SOLARIS sparc", "IBM_CLIENT_DEPLOY_UNX", "/fs2", "/HL2/", "LL2"},
              {"DEPLOY nothing known", "IBM_CLIENT_DEPLOY_WIN", "FS3", "\\HL3\\", "LL3"}});
    // The last row has the version and platform of the first but another architecture. It must not
    // appear in the result, which shows that all three parts take part in the match.
    const plat::StringGrid packages =
        grid({{"7.1.8.0", "WINDOWS", "x64", "2018-05-04", "w.exp", "1", "Ready"},
              {"7.1.8.0", "LINUX", "x86_64", "2018-05-04", "l.exp", "1", "Ready"},
              {"7.1.6.0", "SOLARIS", "sparc", "2016-06-10", "s.exp", "1", "Ready"},
              {"7.1.8.0", "WINDOWS", "ia64", "2018-05-04", "w64.exp", "1", "Ready"}});
    plat::StringGrid out;
    korv::matchimportedpackages(archives, 3, packages, 4, out);
    ASSERT_EQ(out.rowCount(), 3);
    // Columns 0 to 3 describe the package, 4 to 7 tell where its archive lies, and 8 to 10 repeat
    // version, platform and architecture. The platform differs between the two places: column 1
    // has the shown name "SUN Solaris", column 9 the stored "SOLARIS".
    const char *want[3][11] = {{"7.1.8.0", "WINDOWS", "x64", "2018-05-04", "IBM_CLIENT_DEPLOY_WIN", "FS1",
                                "\\HL1\\", "LL1", "7.1.8.0", "WINDOWS", "x64"},
                               {"7.1.8.0", "LINUX", "x86_64", "2018-05-04", "IBM_CLIENT_DEPLOY_WIN", "FS1",
                                "\\HL1\\", "LL1", "7.1.8.0", "LINUX", "x86_64"},
                               {"7.1.6.0", "SUN Solaris", "sparc", "2016-06-10", "IBM_CLIENT_DEPLOY_UNX",
                                "/fs2", "/HL2/", "LL2", "7.1.6.0", "SOLARIS", "sparc"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 11; ++c)
            EXPECT_EQ(out.cell(c, r), QLatin1String(want[r][c])) << r << "," << c;
}

namespace {

// Each test fills the simulated databases first, then opens a window and loads a server with go(),
// because the window reads its lists at that point. Database index 0 belongs to SRV1, 1 to SRV2
// and 2 to SRV3. What the window sends is read back from the recorder `rec`, and its effect from
// the databases.
class Deploy : public testsupport::ClientsSim
{
protected:
    void SetUp() override
    {
        ClientsSim::SetUp();
        // A failed ASSERT in the base class only leaves the base class's SetUp(), so without this
        // check the lines below would run on a fixture that is half set up.
        if (HasFatalFailure())
            return;
        // The versions decide which window offers which server: SRV1 and SRV2 at 819 belong to
        // Tdeploy813_f, SRV3 at 712 to Tdeploy_f.
        setversion(0, 819);
        setversion(1, 819);
        setversion(2, 712);
    }
    void TearDown() override
    {
        // The windows go before the base class is torn down, while the things they work with still
        // exist. A window already destroyed has left a null QPointer behind, and deleting null
        // does nothing.
        for (const QPointer<QWidget> &w : windows)
            delete w.data();
        ClientsSim::TearDown();
    }
    template <class W> W *open()
    {
        // The window has no parent, so nothing but the list `windows` sees to its deletion. A
        // window created in a test without open() would be left over at the end.
        auto *w = new W(nullptr);
        windows.append(w);
        w->resize(1200, 900);
        w->settarget(QStringLiteral("SRV1"), 0);
        return w;
    }
    template <class W> void go(W *w, const char *server)
    {
        // findText() gives -1 for a server the window does not offer, which leaves the drop-down
        // without a choice. The handler is then called directly, so this works whatever the state
        // of the "Go" button.
        w->servselect->setCurrentIndex(w->servselect->findText(QLatin1String(server)));
        w->gobutClick();
    }
    static QStringList column(Theadgrid_f *hg, int col)
    {
        QStringList out;
        for (int r = 0; r < hg->rowcount(); ++r)
            out << hg->cellat(col, r);
        return out;
    }
    // A Windows package 8.1.4.0 for clients from 7.1.0.0 on, with its deployment manager package.
    void addpackage()
    {
        // The state decides how a package is shown: '7' reads "Ready on server" and '1' "Not
        // downloaded". The client package itself has no path; the one in the schedule's objects
        // comes from the DEPLOYMGR BA row of the same version, so a test that deploys needs both
        // rows.
        db(0,
           QStringLiteral(
               "INSERT INTO CLIENT_PKG "
               "(PKG_TYPE,VERSION,PLATFORM,ARCH,PKGDATE,STATE,POSTN,ARCHIVE_DESC,VER,REL,"
               "MOD,FIX,MIN_VER,MIN_REL,MIN_MOD,MIN_FIX,RTRV_PATH) VALUES "
               "('BA','8.1.4.0','WINDOWS','x64','2026-11-20 10:00:00.000000','7','deployclient.bat',"
               "'DEPLOY_8140',8,1,4,0,7,1,0,0,NULL),"
               "('BA','8.1.9.0','AIX','ppc64','2026-11-21 "
               "10:00:00.000000','1',NULL,NULL,8,1,9,0,7,1,0,0,NULL),"
               "('DEPLOYMGR BA','8.1.4.0','WINDOWS','x64','2026-11-20 10:00:00.000000','7',NULL,NULL,8,1,4,0,"
               "0,0,0,0,'/IBM_ANR_WIN/8.1.4.0/')"));
    }
    void addnode(const char *name, const char *v, const char *r, const char *m)
    {
        // The level parts are bound as text, which lets a test store a part that is no number. The
        // last part is fixed at '0', so "8", "1", "2" makes a node at 8.1.2.0. The domain STANDARD
        // returns in the schedule commands.
        db(0,
           QStringLiteral(
               "INSERT INTO NODES (NODE_NAME,PLATFORM_NAME,DOMAIN_NAME,CLIENT_OS_NAME,CLIENT_VERSION,"
               "CLIENT_RELEASE,CLIENT_LEVEL,CLIENT_SUBLEVEL,LOCKED,NODETYPE,CLIENT_SYSTEM_ARCHITECTURE) "
               "VALUES (?,'WinNT','STANDARD','Windows Server 2019',?,?,?,'0','No','CLIENT','x64')"),
           {QLatin1String(name), QLatin1String(v), QLatin1String(r), QLatin1String(m)});
    }
    QList<QPointer<QWidget>> windows;
};

} // namespace

TEST_F(Deploy, PackagesListTheirEligibleNodesAndSchedulesNeverShareANode)
{
    addpackage();
    addnode("DPLT8120", "8", "1", "2");
    addnode("DPLT8140", "8", "1", "4");
    addnode("DPLT7100", "7", "1", "0");
    addnode("DPLT7010", "7", "0", "1");
    addnode("DPLTBETA", "8", "1", "x");
    addnode("DEPLOYMENT_TARGET_WINDOWS_A1", "8", "1", "3");
    addnode("DEPLOYMENT_TARGET_WINDOWS_A2", "8", "1", "3");
    auto *w = open<Tdeploy813_f>();
    // Only "Info" until a server is loaded; the drop-down offers the servers above 8.1.2.
    EXPECT_TRUE(w->pagecontrol->isTabVisible(0));
    EXPECT_FALSE(w->pagecontrol->isTabVisible(3));
    QStringList offered;
    for (int i = 0; i < w->servselect->count(); ++i)
        offered << w->servselect->itemText(i);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("  "), QStringLiteral("SRV1"), QStringLiteral("SRV2")}));

    go(w, "SRV1");
    EXPECT_FALSE(w->pagecontrol->isTabVisible(0));
    EXPECT_TRUE(w->pagecontrol->isTabVisible(3));
    EXPECT_EQ(column(w->hglocal2->hg, 4),
              (QStringList{QStringLiteral("Ready on server"), QStringLiteral("Not downloaded")}));
    // Only the package that is ready on the server can be deployed; the AIX one, not downloaded,
    // is missing from this list.
    EXPECT_EQ(column(w->imported4->hg, 0), QStringList{QStringLiteral("8.1.4.0")});
    // The test asks for single names and not for the whole column, so other nodes in the simulated
    // database do not disturb it.
    const QStringList eligible = column(w->nodegrid4->hg, 1);
    for (const char *n :
         {"DPLT8120", "DPLT7100", "DEPLOYMENT_TARGET_WINDOWS_A1", "DEPLOYMENT_TARGET_WINDOWS_A2"})
        EXPECT_TRUE(eligible.contains(QLatin1String(n))) << n;
    for (const char *n : {"DPLT8140", "DPLT7010", "DPLTBETA"})
        EXPECT_FALSE(eligible.contains(QLatin1String(n))) << n;
    const int a1 = w->nodegrid4->hg->locaterow(1, QStringLiteral("DEPLOYMENT_TARGET_WINDOWS_A1"));
    EXPECT_EQ(w->nodegrid4->hg->cellat(5, a1), QStringLiteral("8.1.3"));

    // Nothing ticked: no command, and all is well.
    rec->clear();
    // The define commands are recorded under the key "F" and are asked for by it; the updates and
    // deletes further down come from sent() without a key.
    w->schedcreatebut4Click();
    EXPECT_TRUE(sent(QStringLiteral("F")).isEmpty());
    EXPECT_EQ(w->labstat4->text(), QStringLiteral("All commands ran OK"));

    // The two nodes whose names share 26 characters, twice over: each keeps its own schedule.
    for (int run = 0; run < 2; ++run) {
        for (const char *n : {"DEPLOYMENT_TARGET_WINDOWS_A1", "DEPLOYMENT_TARGET_WINDOWS_A2"})
            w->nodegrid4->hg->setcellat(0, w->nodegrid4->hg->locaterow(1, QLatin1String(n)),
                                        QStringLiteral("1"));
        w->begind->setDate(korv::clock().now().date());
        // A start at the end of the current day still lies ahead when the status is read, which
        // makes the events count as "Future" below. The date comes from the program's own clock,
        // so both sides agree on the day.
        w->begint->setTime(QTime(23, 59));
        w->autorestart4->setChecked(true);
        rec->clear();
        w->schedcreatebut4Click();
        EXPECT_EQ(w->labstat4->text(), QStringLiteral("All commands ran OK"));
        const QStringList defined = sent(QStringLiteral("F"));
        // The size is asserted before the elements are used, since indexing a shorter list would
        // end the whole test program.
        ASSERT_EQ(defined.size(), 2);
        EXPECT_TRUE(
            defined[0].startsWith(QStringLiteral("define schedule STANDARD DPL_DEPLOYMENT_TARGET_WINDOWS_ "
                                                 "action=deploy objects='/IBM_ANR_WIN/8.1.4.0/* ")))
            << defined[0].toStdString();
        EXPECT_TRUE(defined[1].startsWith(
            QStringLiteral("define schedule STANDARD DPL_DEPLOYMENT_TARGET_WINDOW_2 ")));
        EXPECT_TRUE(
            defined[0].endsWith(QStringLiteral(" startdate=%1 starttime=23:59")
                                    .arg(korv::clock().now().date().toString(QStringLiteral("MM/dd/yyyy")))));
        EXPECT_TRUE(
            sent().contains(QStringLiteral("update node DEPLOYMENT_TARGET_WINDOWS_A2 targetlevel=8.1.4.0")));
        // This reads the server's own table and not the window. Two rows after either run mean
        // that each node holds exactly one schedule and that no association was left over from the
        // run before.
        EXPECT_EQ(
            db(0, QStringLiteral("SELECT SCHEDULE_NAME FROM ASSOCIATIONS WHERE NODE_NAME LIKE 'DEPLOYMENT%' "
                                 "ORDER BY NODE_NAME")),
            (QStringList{QStringLiteral("DPL_DEPLOYMENT_TARGET_WINDOWS_"),
                         QStringLiteral("DPL_DEPLOYMENT_TARGET_WINDOW_2")}));
    }
    // The second run replaced each node's own schedule only.
    EXPECT_EQ(sent().filter(QStringLiteral("delete schedule")),
              (QStringList{QStringLiteral("delete schedule STANDARD DPL_DEPLOYMENT_TARGET_WINDOWS_"),
                           QStringLiteral("delete schedule STANDARD DPL_DEPLOYMENT_TARGET_WINDOW_2")}));
    // The status tab shows the schedules' coming events.
    const QStringList status = column(w->statusgrid5->hg, 0);
    EXPECT_TRUE(status.contains(QStringLiteral("DPL_DEPLOYMENT_TARGET_WINDOWS_")));
    EXPECT_TRUE(status.contains(QStringLiteral("DPL_DEPLOYMENT_TARGET_WINDOW_2")));
    EXPECT_EQ(column(w->statusgrid5->hg, 3).filter(QStringLiteral("Future")).size(), 2);

    // Without the schedules the other nodes hold, A2's would be named as A1's and replace it:
    // nothing is sent, and the run says why.
    rec->answer(QStringLiteral("S"), [](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
        if (r.p1.contains(QStringLiteral("from associations where schedule_name like 'DPL")))
            return sim::LocalReply{12, {}};
        return std::nullopt;
    });
    // All ticks are cleared first, so that A2 is the only node of the run. Its name alone would
    // give DPL_DEPLOYMENT_TARGET_WINDOWS_, which A1 holds.
    for (int r = 0; r < w->nodegrid4->hg->rowcount(); ++r)
        w->nodegrid4->hg->setcellat(0, r, QStringLiteral("0"));
    w->nodegrid4->hg->setcellat(
        0, w->nodegrid4->hg->locaterow(1, QStringLiteral("DEPLOYMENT_TARGET_WINDOWS_A2")),
        QStringLiteral("1"));
    rec->clear();
    w->schedcreatebut4Click();
    EXPECT_TRUE(sent(QStringLiteral("F")).isEmpty()) << sent(QStringLiteral("F")).join(u'\n').toStdString();
    EXPECT_TRUE(sent().filter(QStringLiteral("schedule")).isEmpty()) << sent().join(u'\n').toStdString();
    EXPECT_TRUE(w->labstat4->text().startsWith(QStringLiteral("No schedule was created")))
        << w->labstat4->text().toStdString();
    EXPECT_TRUE(w->labstat4->text().contains(QStringLiteral("return code 12")));
    // A1 and A2 still have their schedules from the earlier runs, so the refusal came before
    // anything was deleted.
    EXPECT_EQ(
        db(0, QStringLiteral("SELECT SCHEDULE_NAME FROM ASSOCIATIONS WHERE NODE_NAME LIKE 'DEPLOYMENT%' "
                             "ORDER BY NODE_NAME")),
        (QStringList{QStringLiteral("DPL_DEPLOYMENT_TARGET_WINDOWS_"),
                     QStringLiteral("DPL_DEPLOYMENT_TARGET_WINDOW_2")}));
}

// Each window is loaded twice, the second time with one select failing. The node rows of the first
// loading remain visible and can be ticked, but a run must refuse them and name the list that
// could not be read.
TEST_F(Deploy, RowsKeptFromAnEarlierReadingDeployNothing)
{
    addpackage();
    addnode("DPLT8120", "8", "1", "2");
    db(2, QStringLiteral(
              "INSERT INTO ARCHIVES (NODE_NAME,FILESPACE_NAME,FILESPACE_ID,TYPE,HL_NAME,LL_NAME,DESCRIPTION) "
              "VALUES ('IBM_CLIENT_DEPLOY_WIN','\\\\dpl\\c$',1,'FILE','\\IBM_ANR_WIN\\v7180\\',"
              "'DEPLOYCLIENT.BAT','DEPLOY 7.1.8.0 WINDOWS x64')"));
    // The select that fails at the second "Go" (by a part of its text); none: all answer.
    QString failing;
    rec->answer(QStringLiteral("S"),
                [&failing](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
                    if (!failing.isEmpty() && r.p1.contains(failing))
                        return sim::LocalReply{12, {}};
                    return std::nullopt;
                });
    struct Case
    {
        const char *name;
        bool older; // the window for servers below 8.1.3
        const char *fails;
        const char *refusal;
    };
    const Case cases[] = {
        {"deployment-manager packages", false, "upper(pkg_type)='DEPLOYMGR BA'", "the package list"},
        {"eligible nodes", false, "from nodes where (upper(platform_name)", "the node list"},
        {"imported packages", true, "FROM ARCHIVES", "the package list"},
    };
    for (const Case &c : cases) {
        // The common part works through the base class, while go() is called with the concrete
        // window type in both branches.
        Tdeploybase_f *w = nullptr;
        if (c.older) {
            auto *o = open<Tdeploy_f>();
            go(o, "SRV3");
            w = o;
        } else {
            auto *n = open<Tdeploy813_f>();
            go(n, "SRV1");
            w = n;
        }
        Theadgrid_f *nodes = w->nodegrid4->hg;
        // Without rows from the first loading the test would prove nothing, as a run with no node
        // ticked sends nothing anyway.
        ASSERT_GT(nodes->rowcount(), 0) << c.name;
        failing = QLatin1String(c.fails);
        if (c.older)
            go(static_cast<Tdeploy_f *>(w), "SRV3");
        else
            go(static_cast<Tdeploy813_f *>(w), "SRV1");
        // The selects work again before the run starts. The refusal must therefore come from what
        // the window remembers of the failed loading, not from a new failure during the run.
        failing.clear();
        ASSERT_GT(nodes->rowcount(), 0) << c.name;
        nodes->setcellat(0, 0, QStringLiteral("1"));
        rec->clear();
        w->schedcreatebut4Click();
        EXPECT_TRUE(sent(QStringLiteral("F")).isEmpty()) << c.name;
        // Not even an update of the node's target level may go out, so both keys have to be empty.
        EXPECT_TRUE(sent().isEmpty()) << c.name << ": " << sent().join(u'\n').toStdString();
        EXPECT_TRUE(w->labstat4->text().startsWith(QStringLiteral("No schedule was created: ") +
                                                   QLatin1String(c.refusal)))
            << c.name << ": " << w->labstat4->text().toStdString();
    }
}

TEST_F(Deploy, TheManagerIsSwitchedOnWithOnlyWhatIsMissing)
{
    QTemporaryDir tracedir;
    // The trace starts before the window opens, so that it covers all that happens up to the check
    // for the password at the end.
    ASSERT_TRUE(startdebuglog(tracedir.path() + u'/'));
    auto *w = open<Tdeploy813_f>();
    // Everything in place: only the manager's own setting is sent.
    db(0, QStringLiteral("INSERT INTO ADMINS (ADMIN_NAME,LOCKED) VALUES ('KORV_DEPLOY_DUMMY','No')"));
    go(w, "SRV1");
    EXPECT_EQ(w->repositorystatus->text(),
              QStringLiteral("The repository is defined, the location is : /isp/deploy"));
    EXPECT_FALSE(w->defrepository->isEnabled());
    rec->clear();
    // Entry 0 is "On". The test sets the entry and calls the handler itself; the comparison with a
    // one-element list also shows that the command is sent once and not twice.
    w->managerstatus->setCurrentIndex(0);
    w->managerstatusChange();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("set deploypkgmgr 'On'")});

    // A server with nothing set: the whole sequence, the administrator's password random and
    // nowhere to be read.
    db(1, QStringLiteral("UPDATE TSM_MON_SETTINGS SET DEPLOY_DIR='', MON_ADMIN='', MONITOR_STATUS='OFF', "
                         "DEPLOY_MGRSTATUS='OFF', DEPLOY_MAXPKGS=0"));
    db(1, QStringLiteral("UPDATE STATUS SET SERVER_HLA=''"));
    go(w, "SRV2");
    EXPECT_EQ(
        w->repositorystatus->text(),
        QStringLiteral("The repository location is not defined yet, use the button above to define it"));
    EXPECT_EQ(w->managerstatus->currentText(), QStringLiteral("Off"));
    // The server keeps 0 packages here, which matches no entry of the list, so nothing is
    // selected.
    EXPECT_EQ(w->maxpkgs->currentIndex(), -1);
    // The address field holds the server's host from its definition.
    EXPECT_EQ(w->serverhla->text(), QStringLiteral("srv2.example.net"));
    rec->clear();
    w->managerstatus->setCurrentIndex(0);
    w->managerstatusChange();
    const QStringList cmds = sent();
    // The order matters: the administrator has to be registered before it can be named as the
    // monitoring administrator, and the manager is switched on last. The first command is compared
    // only up to the name because a random password follows.
    ASSERT_EQ(cmds.size(), 4) << cmds.join(u'\n').toStdString();
    EXPECT_TRUE(cmds[0].startsWith(QStringLiteral("reg admin KORV_DEPLOY_DUMMY ")));
    EXPECT_EQ(cmds.mid(1),
              (QStringList{QStringLiteral("set monitoringadmin KORV_DEPLOY_DUMMY"),
                           QStringLiteral("set statusmonitor on"), QStringLiteral("set deploypkgmgr 'On'")}));
    // The simulated server stores the password it received, which gives the test the real value to
    // look for in the trace and the log.
    const QStringList pw =
        db(1, QStringLiteral("SELECT PASSWORD FROM SIM_ADMIN_PW WHERE ADMIN_NAME='KORV_DEPLOY_DUMMY'"));
    ASSERT_EQ(pw.size(), 1);
    EXPECT_GE(pw[0].size(), 16);
    EXPECT_EQ(w->managerstatus->currentText(), QStringLiteral("On"));

    // Repository, address and packages to keep, each read back.
    w->repository->setText(QStringLiteral("/isp/deploy repo"));
    w->defrepositoryClick();
    EXPECT_EQ(w->repositorystatus->text(),
              QStringLiteral("The repository is defined, the location is : /isp/deploy repo"));
    w->serverhla->setText(QStringLiteral("10.1.2.3"));
    w->setserverhlaClick();
    EXPECT_EQ(w->serverhlastatus->text(), QStringLiteral("The server HLA is set : 10.1.2.3"));
    w->maxpkgs->setCurrentIndex(1);
    w->maxpkgsChange();
    EXPECT_EQ(w->maxpkgs->currentText(), QStringLiteral("2"));
    // Another deployment of the manager on the same server finds its administrator.
    w->managerstatus->setCurrentIndex(0);
    rec->clear();
    w->managerstatusChange();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("set deploypkgmgr 'On'")});

    // The trace is stopped before the file is read, so that the text is complete.
    stopdebuglog();
    QFile trace(tracedir.path() + QStringLiteral("/KORV_viewer.log"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    const QByteArray text = trace.readAll();
    EXPECT_FALSE(text.contains(pw[0].toUtf8()));
    // The log window is a second place where a command could show up, and it is searched apart
    // from the file.
    EXPECT_FALSE(genlog_f()->lines().join(u'\n').contains(pw[0]));
}

TEST_F(Deploy, AnotherServerChosenWithoutGoDisablesEveryAction)
{
    addpackage();
    addnode("DPLT8120", "8", "1", "2");
    auto *w = open<Tdeploy813_f>();
    go(w, "SRV1");
    ASSERT_GT(w->nodegrid4->hg->rowcount(), 0);
    EXPECT_TRUE(w->schedcreatebut4->isEnabled());
    // The choice in the drop-down changes without gobutClick(), so SRV1 is still the loaded server
    // while SRV2 is shown. An action now would be ambiguous about its server.
    w->servselect->setCurrentIndex(w->servselect->findText(QStringLiteral("SRV2")));
    w->servselectChange();
    for (QWidget *c : std::initializer_list<QWidget *>{w->schedcreatebut4, w->managerstatus, w->maxpkgs,
                                                       w->setserverhla, w->defrepository})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    rec->clear();
    w->nodegrid4->hg->setcellat(0, 0, QStringLiteral("1"));
    // Calling the handlers directly gets round the disabled widgets. They have to compare the
    // chosen server with the loaded one themselves and send nothing.
    w->schedcreatebut4Click();
    w->managerstatusChange();
    w->maxpkgsChange();
    w->defrepositoryClick();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(sent(QStringLiteral("F")).isEmpty());
    // Back on the loaded server the actions are there again.
    w->servselect->setCurrentIndex(w->servselect->findText(QStringLiteral("SRV1")));
    w->servselectChange();
    EXPECT_TRUE(w->schedcreatebut4->isEnabled());
}

TEST_F(Deploy, AnOlderServerIsMadeReadyStepByStep)
{
    auto *w = open<Tdeploy_f>();
    QStringList offered;
    for (int i = 0; i < w->servselect->count(); ++i)
        offered << w->servselect->itemText(i);
    // SRV1 and SRV2 are at 819 and belong to the other window, so only SRV3 is offered.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("  "), QStringLiteral("SRV3")}));
    EXPECT_FALSE(w->pagecontrol->isVisible());
    go(w, "SRV3");
    EXPECT_EQ(w->importstatus1->text(),
              QStringLiteral("The device class is not defined yet, use the button above to define it"));
    EXPECT_EQ(w->domainstatus1->text(),
              QStringLiteral("The setup is not defined yet, use the button above to define it"));
    EXPECT_EQ(w->storagestatus1->text(), QStringLiteral("No storage destination has been defined yet"));
    EXPECT_TRUE(w->storagenew1->isChecked());

    // "Either" ticked and no pool defined yet: the policy cannot be defined.
    ui->answer(plat::Answer::Ok);
    rec->clear();
    w->defdomain1Click();
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("You must specify a storage pool as destination above"));
    EXPECT_TRUE(sent().isEmpty());

    // The steps build on one another: the policy needs a destination pool, and the pool needs its
    // device class. The storage step sends two commands for that reason.
    w->importlocation1->setText(QStringLiteral("/deploy/import"));
    w->defimportclass1Click();
    w->storagelocation1->setText(QStringLiteral("/deploy/packages"));
    w->poolname1->setText(QStringLiteral("deploypool"));
    w->defstorageclass1Click();
    w->defdomain1Click();
    // Each command names objects defined further up: the pool its device class, the policy set its
    // domain, the management class its policy set, and the copy group its management class.
    // Activation comes last. The pool is typed in lower case, but the destination has the
    // upper-case name the server keeps.
    EXPECT_EQ(
        sent(),
        (QStringList{
            QStringLiteral(
                "DEFINE DEVCLASS IBM_CLIENT_DEPLOY_IMPORT DEVTYPE=FILE DIRECTORY='/deploy/import'"),
            QStringLiteral(
                "DEFINE DEVCLASS FILE_CLIENT_DEPLOY_DEV_1 DEVTYPE=FILE DIRECTORY='/deploy/packages'"),
            QStringLiteral("DEFINE STGPOOL deploypool FILE_CLIENT_DEPLOY_DEV_1 MAXSCRATCH=99"),
            QStringLiteral("DEFINE DOMAIN IBM_CLIENT_DEPLOY"),
            QStringLiteral("DEFINE POLICYSET IBM_CLIENT_DEPLOY IBM_CLIENT_DEPLOY"),
            QStringLiteral("DEFINE MGMTCLASS IBM_CLIENT_DEPLOY IBM_CLIENT_DEPLOY IBM_CLIENT_DEPLOY"),
            QStringLiteral("DEFINE COPYGROUP IBM_CLIENT_DEPLOY IBM_CLIENT_DEPLOY IBM_CLIENT_DEPLOY STANDARD "
                           "TYPE=ARCHIVE DESTINATION=DEPLOYPOOL RETVER=1826"),
            QStringLiteral("ASSIGN DEFMGMTCLASS IBM_CLIENT_DEPLOY IBM_CLIENT_DEPLOY IBM_CLIENT_DEPLOY"),
            QStringLiteral("ACTIVATE POLICYSET IBM_CLIENT_DEPLOY IBM_CLIENT_DEPLOY")}));
    // Matching text alone does not show that the server took the commands, so the return code of
    // each one is checked too.
    for (const sim::RecordedRequest &r : rec->requests()) {
        if (r.key == u"C") {
            EXPECT_EQ(r.rc, 0) << r.p1.toStdString();
        }
    }

    // Loaded again, every condition is in place.
    go(w, "SRV3");
    EXPECT_EQ(w->importstatus1->text(),
              QStringLiteral("The device class is defined, the location is : /deploy/import"));
    EXPECT_EQ(w->domainstatus1->text(),
              QStringLiteral("The setup is defined, the destination pool is : DEPLOYPOOL"));
    EXPECT_EQ(w->storagestatus1->text(), QStringLiteral("Storage destination is defined as : DEPLOYPOOL"));
    EXPECT_TRUE(w->storageold1->isChecked());
    // What is already defined cannot be defined a second time; the buttons for it are disabled
    // after loading.
    EXPECT_FALSE(w->defimportclass1->isEnabled());
    EXPECT_FALSE(w->defdomain1->isEnabled());
}

TEST_F(Deploy, AnUnreadDestinationIsNeitherToldMissingNorReplaced)
{
    auto *w = open<Tdeploy_f>();
    go(w, "SRV3");
    // The policy defined on an existing pool.
    ASSERT_GT(w->poollist1->count(), 1);
    w->poollist1->setCurrentIndex(1);
    // click() also emits clicked(), which setChecked() does not, so the window reacts as it would
    // to the user and takes over the chosen pool.
    w->storageold1->click();
    // The name is copied because the window is loaded again below and may change its own value.
    const QString pool = w->storagepool;
    ASSERT_FALSE(pool.isEmpty());
    w->defdomain1Click();

    // Only the copy group's read fails.
    svc->addFault(*sim::parseFault(
        QStringLiteral("rc=9999,once@S:select destination,retmin from ar_copygroups where "
                       "domain_name='IBM_CLIENT_DEPLOY' and set_name='IBM_CLIENT_DEPLOY' and "
                       "class_name='IBM_CLIENT_DEPLOY'")));
    go(w, "SRV3");
    // A failed reading must be told apart from a missing definition. If it were shown as "not
    // defined yet", the user could define a new pool and replace the destination that is really
    // there, so neither the choice nor the button for a new pool is offered.
    EXPECT_TRUE(w->domainstatus1->text().startsWith(QStringLiteral("The setup could not be read")));
    EXPECT_EQ(w->storagestatus1->text(), QStringLiteral("The storage destination could not be read"));
    EXPECT_FALSE(w->storagenew1->isChecked());
    EXPECT_FALSE(w->defstorageclass1->isEnabled());

    // Read again, the destination is there and a new pool can be defined once more.
    go(w, "SRV3");
    EXPECT_EQ(w->storagestatus1->text(), QStringLiteral("Storage destination is defined as : ") + pool);
    EXPECT_TRUE(w->storageold1->isChecked());
    EXPECT_TRUE(w->defstorageclass1->isEnabled());
}

TEST_F(Deploy, TheCollectorFetchesRegistersAndDeletesPackages)
{
    auto *w = open<Tdeploy_f>();
    go(w, "SRV3");
    // The download site's name comes as the last row and is no package.
    EXPECT_EQ(w->ftpgroup2->title(),
              QStringLiteral("Packages available at the FTP site at ftp.deploy.example.net"));
    EXPECT_EQ(w->hgftp->hg->rowcount(), 5);
    EXPECT_EQ(column(w->hglocal2->hg, 2).size(), 3);
    // One call, fill_local2and3(), feeds both lists, so their rows have to agree.
    EXPECT_EQ(column(w->hglocal3->hg, 5), column(w->hglocal2->hg, 5));

    // A fetch is under way at the first list and done at the next.
    w->hgftp->hg->selectrow(w->hgftp->hg->locaterow(1, QStringLiteral("MAC")));
    w->ftpgetbut2Click();
    const int mac = w->hglocal2->hg->locaterow(1, QStringLiteral("MAC"));
    ASSERT_GE(mac, 0);
    EXPECT_EQ(w->hglocal2->hg->cellat(4, mac), QStringLiteral("Downloading"));
    // Listing the packages again is what moves the state on: the first list after the request
    // shows "Downloading", this second one "Ready".
    w->fill_local2and3();
    EXPECT_EQ(w->hglocal2->hg->cellat(4, w->hglocal2->hg->locaterow(1, QStringLiteral("MAC"))),
              QStringLiteral("Ready"));

    // Registering adds the HPUX package. The list grows from 3 to 4 with the fetched MAC package
    // and to 5 here, which leaves the 4 expected after the deletion.
    w->butregister2Click();
    EXPECT_GE(w->hglocal2->hg->locaterow(1, QStringLiteral("HPUX")), 0);
    w->hglocal2->hg->selectrow(w->hglocal2->hg->locaterow(1, QStringLiteral("HPUX")));
    // The deletion asks first, so the "Yes" has to be waiting before the call.
    ui->answer(plat::Answer::Yes);
    w->deletepackage(w->hglocal2);
    EXPECT_LT(w->hglocal2->hg->locaterow(1, QStringLiteral("HPUX")), 0);
    EXPECT_EQ(w->hglocal2->hg->rowcount(), 4);

    // Imported packages come from the server's archives; the deploy schedules use their place.
    db(2, QStringLiteral(
              "INSERT INTO ARCHIVES (NODE_NAME,FILESPACE_NAME,FILESPACE_ID,TYPE,HL_NAME,LL_NAME,DESCRIPTION) "
              "VALUES ('IBM_CLIENT_DEPLOY_WIN','\\\\dpl\\c$',1,'FILE','\\IBM_ANR_WIN\\v7180\\',"
              "'DEPLOYCLIENT.BAT','DEPLOY 7.1.8.0 WINDOWS x64 and 7.1.6.0 SOLARIS sparc')"));
    // The archive was inserted after "Go", so the list has to be read again. Its one description
    // names two packages and therefore gives two rows in both imported lists.
    w->fill_tsmimported3and4();
    EXPECT_EQ(column(w->imported4->hg, 1),
              (QStringList{QStringLiteral("WINDOWS"), QStringLiteral("SUN Solaris")}));
    EXPECT_EQ(column(w->imported3->hg, 0), column(w->imported4->hg, 0));
    ASSERT_GT(w->nodegrid4->hg->rowcount(), 0);
    w->nodegrid4->hg->setcellat(0, 0, QStringLiteral("1"));
    // The node name is taken from the ticked row before the run, as the simulated server decides
    // which node comes first.
    const QString node = w->nodegrid4->hg->cellat(1, 0);
    rec->clear();
    w->schedcreatebut4Click();
    const QStringList defined = sent(QStringLiteral("F"));
    ASSERT_EQ(defined.size(), 1);
    // Without the C++ escapes the source reads \\dpl\c$\IBM_ANR_WIN\v7180\*, the archive's file
    // space followed by its high-level name.
    EXPECT_TRUE(defined[0].contains(
        QStringLiteral(" objects='\\\\dpl\\c$\\IBM_ANR_WIN\\v7180\\* ..\\ibm_anr_win\\' ")))
        << defined[0].toStdString();
    EXPECT_TRUE(defined[0].contains(QStringLiteral("\\IBM_ANR_WIN\\v7180\\deployclient.bat schedule=DPL_")));
    EXPECT_TRUE(
        sent().contains(QStringLiteral("update node ") + node + QStringLiteral(" targetlevel=7.1.8.0")));
}

// What the window told of its actions on one server (an import, a schedule run) is gone once
// "Go" loads another: it did not happen there.
TEST_F(Deploy, GoOnAnotherServerClearsWhatItsActionsTold)
{
    // SRV2 is lowered to 712 before the window opens, so that this window offers it beside SRV3
    // and there is a second server to switch to.
    setversion(1, 712);
    auto *w = open<Tdeploy_f>();
    go(w, "SRV3");
    db(2, QStringLiteral(
              "INSERT INTO ARCHIVES (NODE_NAME,FILESPACE_NAME,FILESPACE_ID,TYPE,HL_NAME,LL_NAME,DESCRIPTION) "
              "VALUES ('IBM_CLIENT_DEPLOY_WIN','\\\\dpl\\c$',1,'FILE','\\IBM_ANR_WIN\\v7180\\',"
              "'DEPLOYCLIENT.BAT','DEPLOY 7.1.8.0 WINDOWS x64')"));
    w->fill_tsmimported3and4();
    ASSERT_GT(w->hglocal3->hg->rowcount(), 0);
    ASSERT_GT(w->nodegrid4->hg->rowcount(), 0);
    w->hglocal3->hg->selectrow(0);
    w->importbut3Click();
    w->nodegrid4->hg->setcellat(0, 0, QStringLiteral("1"));
    w->schedcreatebut4Click();
    // Both messages must exist first; otherwise finding them empty after the switch would show
    // nothing.
    ASSERT_FALSE(w->importmsg3->text().isEmpty());
    ASSERT_FALSE(w->labstat4->text().isEmpty());
    go(w, "SRV2");
    // The messages may only be judged once SRV2 is really loaded, since a "Go" that failed would
    // leave SRV3 in place.
    ASSERT_EQ(w->loadedserver(), QStringLiteral("SRV2"));
    EXPECT_TRUE(w->importmsg3->text().isEmpty()) << w->importmsg3->text().toStdString();
    EXPECT_TRUE(w->labstat4->text().isEmpty()) << w->labstat4->text().toStdString();
}
