// The warnings window: its check table resolved against the settings record, the version and
// OS/390 rules, the stored active flags, and the panels against the simulated collector.
#include "wire/clock.h"
#include "wire/setrecs.h"
#include "wire/utils.h"
#include "display/headgrid.h"
#include "core/topbar.h"
#include "operations/warnings.h"
#include "sim/collector/cmdrecorder.h"
#include "sim/collector/faults.h"
#include "sim/collector/ispdb.h"
#include "sim/collector/ispserver.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/dialogsim.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <memory>

TEST(WarnChecks, ThresholdsVersionsAndFlags)
{
    tsetrec set;
    set.setIntv(3, 85);
    set.setIntv(5, 48);
    set.setIntv(8, 70);
    struct Case
    {
        int row; // 1-based as the table counts
        const char *title;
        const char *inCommand;
    };
    const Case cases[] = {
        {1, "Last database backup older than 24 hours", "(current_timestamp-1 day)"},
        {2, "Database usage higher than 85 percent", "(usable_pages/10)>85"},
        {5, "Nodes without contact to the server in 48 hours", "lastacc_time<(current_timestamp-48 hour)"},
        {16, "Storagepools that have used more than 70 percent of their maxscratch allocation", "170"},
        {9, "Unavailable volumes", "where access='UNAVAILABLE'"},
    };
    for (const Case &c : cases) {
        const korv::ResolvedCheck r = korv::resolvecheck(korv::warnchecks()[size_t(c.row - 1)], set);
        EXPECT_EQ(r.title, QString::fromUtf8(c.title)) << c.row;
        EXPECT_TRUE(r.command.contains(QLatin1String(c.inCommand))) << r.command.toStdString();
        EXPECT_FALSE(r.command.contains(QChar(0x00A3))) << c.row;
    }

    struct Applies
    {
        int row, vers;
        bool os390, shown;
    };
    for (const Applies a : {Applies{1, 550, false, true}, Applies{1, 551, false, false}, Applies{19, 813, false, true},
                            Applies{13, 813, true, false}, Applies{14, 813, true, false}, Applies{17, 813, true, false},
                            Applies{16, 813, true, true}, Applies{5, 720, true, true}})
        EXPECT_EQ(korv::checkapplies(korv::warnchecks()[size_t(a.row - 1)], a.vers, a.os390), a.shown)
            << a.row << " " << a.vers;

    EXPECT_EQ(korv::activeflags(QString()), QString(23, u'1'));
    EXPECT_EQ(korv::activeflags(QStringLiteral("0101")), QStringLiteral("0101") + QString(19, u'1'));
    EXPECT_EQ(korv::activeflags(QString(30, u'0')), QString(23, u'0'));

    EXPECT_EQ(korv::expandedheight(3), scaledpi(57) + 48);
    EXPECT_EQ(korv::expandedheight(12), scaledpi(198));
    EXPECT_FALSE(korv::pastthreshold(80.0, 80, true));
    EXPECT_TRUE(korv::pastthreshold(80.1, 80, true));
    EXPECT_FALSE(korv::pastthreshold(20.0, 20, false));
    EXPECT_TRUE(korv::pastthreshold(19.9, 20, false));
}

using Warnings = testsupport::DialogSim;

TEST_F(Warnings, PanelsShowWhatEachCheckFoundAndAnInactiveCheckSendsNothing)
{
    // First use: no stored flags, every check active.
    korv::writeregbin(QStringLiteral("warnings"), QByteArray());
    auto w = std::make_unique<Twarnings_f>(nullptr);
    ASSERT_TRUE(w->settarget(server(), 0));
    // On 8.1.0 the database checks of old servers are left out; rows 20 to 23 are empty.
    for (int r = 0; r < korv::kWarnChecks; ++r)
        EXPECT_EQ(w->wins[size_t(r)] != nullptr, r >= 4 && r < 19) << r;
    int found = 0;
    for (int r = 4; r < 19; ++r) {
        Twarnchild_f *p = w->wins[size_t(r)];
        EXPECT_GE(p->res, 0) << r;
        EXPECT_TRUE(p->meactive->isChecked());
        EXPECT_EQ(p->updownbut->isEnabled(), p->res > 0);
        EXPECT_EQ(p->hg->rowcount(), p->res) << r;
        found += p->res > 0 ? 1 : 0;
    }
    EXPECT_GT(found, 0);

    // Check 9 switched off: kept at close, and the next window sends nothing for it.
    w->wins[8]->meactive->setChecked(false);
    EXPECT_TRUE(w->localclosequery());
    w.reset();
    rec->clear();
    w = std::make_unique<Twarnings_f>(nullptr);
    ASSERT_TRUE(w->settarget(server(), 0));
    EXPECT_EQ(w->winact, QStringLiteral("11111111011111111111111"));
    EXPECT_EQ(w->wins[8]->res, -1);
    EXPECT_FALSE(w->wins[8]->meactive->isChecked());
    EXPECT_FALSE(w->wins[8]->updownbut->isEnabled());
    for (const sim::RecordedRequest &q : rec->requests())
        EXPECT_FALSE(q.p1.contains(QStringLiteral("access='UNAVAILABLE'")));

    // A panel with findings expands to its rows (in a window wide enough for their columns).
    w->resize(1200, 800);
    w->show();
    QCoreApplication::processEvents();
    for (int r = 4; r < 19; ++r) {
        Twarnchild_f *p = w->wins[size_t(r)];
        if (p->res <= 0)
            continue;
        const int collapsed = p->height();
        p->updownbutClick();
        EXPECT_EQ(p->height(), collapsed + korv::expandedheight(p->res));
        p->updownbutClick();
        EXPECT_EQ(p->height(), collapsed);
        break;
    }
}

// Every check against the demo data: it finds the rows past the thresholds of the demo settings
// record, and the rows short of them or excluded are not among them.
struct WarningsDemo : ::testing::Test
{
    testsupport::CleanState clean;
    testsupport::DemoConsole demo;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(demo.start()); }

    // First cells of a statement's rows, straight on the database of the current server or of
    // the server in that slot.
    QStringList db(const QString &sql, int slot = servernum)
    {
        QStringList out;
        demo.svc->collector().withIsp(slot, [&](sim::IspServer &s) {
            QList<QVariantList> rows;
            s.db().query(sql, {}, &rows);
            for (const QVariantList &r : rows)
                out << r.value(0).toString();
            return sim::IspResult{};
        });
        return out;
    }

    static QStringList column(const Twarnchild_f *p, int col)
    {
        QStringList out;
        for (int r = 0; r < p->hg->rowcount(); ++r)
            out << p->hg->cellat(col, r);
        return out;
    }
};

TEST_F(WarningsDemo, EachCheckFindsItsDemoRowsPastTheThreshold)
{
    korv::writeregbin(QStringLiteral("warnings"), QByteArray());
    auto w = std::make_unique<Twarnings_f>(nullptr);
    ASSERT_TRUE(w->settarget(QStringLiteral("PROD01"), 0));
    const auto panel = [&](int row) { return w->wins[size_t(row - 1)]; };
    for (int row = 5; row <= 19; ++row) {
        ASSERT_NE(panel(row), nullptr) << row;
        EXPECT_GT(panel(row)->res, 0) << row << " " << panel(row)->toplabel->text().toStdString();
        EXPECT_EQ(panel(row)->hg->rowcount(), panel(row)->res) << row;
    }
    // Titles carry the thresholds of the demo settings record.
    const struct
    {
        int row;
        const char *title;
    } titles[] = {{5, "Nodes without contact to the server in 48 hours"},
                  {8, "DISK pools with usage higher than 80 percent"},
                  {10, "Volumes with more than 2 read errors"},
                  {12, "Volumes less than 30 percent utilized"},
                  {16, "Storagepools that have used more than 80 percent of their maxscratch allocation"},
                  {17, "Libraries with less than 25 percent scratch volumes left"}};
    for (const auto &t : titles)
        EXPECT_EQ(panel(t.row)->toplabel->text(), QString::fromLatin1(t.title));

    // Stale nodes and file spaces, less the excluded node.
    const QStringList stale =
        db(QStringLiteral("SELECT NODE_NAME FROM NODES WHERE NODETYPE='CLIENT' ORDER BY NODE_NAME LIMIT 2"));
    ASSERT_EQ(stale.size(), 2);
    EXPECT_TRUE(column(panel(5), 0).contains(stale[0]));
    EXPECT_FALSE(column(panel(5), 0).contains(stale[1]));
    EXPECT_TRUE(column(panel(6), 0).contains(stale[0]));
    EXPECT_FALSE(column(panel(6), 0).contains(stale[1]));
    // The failed reclamation, not the failed tape mount.
    EXPECT_TRUE(column(panel(7), 3).contains(QStringLiteral("RECLAMATION")));
    EXPECT_FALSE(column(panel(7), 3).contains(QStringLiteral("TAPE MOUNT")));
    EXPECT_EQ(column(panel(8), 0), QStringList{QStringLiteral("BACKUPPOOL")});
    EXPECT_EQ(column(panel(9), 0).size(),
              db(QStringLiteral("SELECT 1 FROM VOLUMES WHERE ACCESS='UNAVAILABLE'")).size());
    // Volume errors: above the threshold of 2 only, while volumes with one error exist.
    for (const int row : {10, 11}) {
        for (const QString &errors : column(panel(row), 2))
            EXPECT_GT(errors.toInt(), 2) << row;
    }
    EXPECT_FALSE(db(QStringLiteral("SELECT 1 FROM VOLUMES WHERE READ_ERRORS=1")).isEmpty());
    EXPECT_FALSE(db(QStringLiteral("SELECT 1 FROM VOLUMES WHERE WRITE_ERRORS=1")).isEmpty());
    // Full volumes: the one holding little data, not the one that is full indeed.
    // (The demo's reclamation figures also leave full tapes with next to nothing on them.)
    QStringList lowfull = column(panel(12), 2);
    lowfull.sort();
    EXPECT_TRUE(lowfull.contains(QStringLiteral("81.8")));
    EXPECT_EQ(lowfull, db(QStringLiteral("SELECT printf('%.1f', PCT_RECLAIM) FROM VOLUMES WHERE "
                                         "STATUS='FULL' AND PCT_RECLAIM>70 ORDER BY 1")));
    EXPECT_FALSE(db(QStringLiteral("SELECT 1 FROM VOLUMES WHERE STATUS='FULL' AND PCT_RECLAIM<1")).isEmpty());
    EXPECT_EQ(column(panel(13), 1), QStringList{QStringLiteral("DRIVE03")});
    EXPECT_EQ(column(panel(14), 3), QStringList{QStringLiteral("DRIVE03")});
    EXPECT_EQ(column(panel(15), 0), QStringList{QStringLiteral("STA1")});
    EXPECT_EQ(column(panel(16), 0), QStringList{QStringLiteral("COPYPOOL")});
    EXPECT_EQ(column(panel(17), 0), QStringList{QStringLiteral("LIB1")});
    for (const QString &status : column(panel(18), 3))
        EXPECT_NE(status, QStringLiteral("Completed"));
    EXPECT_TRUE(column(panel(18), 2).contains(QStringLiteral("HOURLY_COPY")));
    for (const QString &status : column(panel(19), 4))
        EXPECT_NE(status, QStringLiteral("Completed"));
}

// The database checks of servers at 5.5 and older, against their demo rows: HISTORY01 past every
// limit of the demo settings (database use 85, log use 80, cache hits 95 percent), MVS01 (OS/390)
// within them; PLANT01 at 6.1 does not run them.
TEST_F(WarningsDemo, DatabaseChecksOfOldServersFindTheirRows)
{
    korv::writeregbin(QStringLiteral("warnings"), QByteArray());
    const auto slotof = [](const char *name) {
        for (int s = 0; s < tservrow::count; ++s)
            if (servarr.row(0)[s].inuse() && servarr.row(0)[s].con(tservrec::conName) == QLatin1String(name))
                return s;
        return -1;
    };
    const QDateTime now = korv::clock().now();
    const struct
    {
        const char *server;
        bool runs, past;
    } servers[] = {{"HISTORY01", true, true}, {"MVS01", true, false}, {"PLANT01", false, false}};
    for (const auto &c : servers) {
        SCOPED_TRACE(c.server);
        const int slot = slotof(c.server);
        ASSERT_GE(slot, 0);
        auto w = std::make_unique<Twarnings_f>(nullptr);
        ASSERT_TRUE(w->settarget(QLatin1String(c.server), 0));
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(w->wins[size_t(r)] != nullptr, c.runs) << r + 1;
        if (!c.runs)
            continue;
        // What the server holds, and what each check makes of it.
        const QDateTime last = sim::parseIspTimestamp(db(QStringLiteral("SELECT LAST_BACKUP_DATE FROM DB"), slot).value(0));
        const QString usage = db(QStringLiteral("SELECT (USED_PAGES*10)/(USABLE_PAGES/10) FROM DB"), slot).value(0);
        const QString cache = db(QStringLiteral("SELECT CACHE_HIT_PCT FROM DB"), slot).value(0);
        const QString log = db(QStringLiteral("SELECT PCT_UTILIZED FROM LOG"), slot).value(0);
        ASSERT_TRUE(last.isValid());
        const bool found[] = {last < now.addDays(-1), usage.toInt() > 85, cache.toDouble() < 95,
                              log.toDouble() > 80};
        const QString shown[] = {QString(), usage, cache, log};
        for (int r = 0; r < 4; ++r) {
            const Twarnchild_f *p = w->wins[size_t(r)];
            EXPECT_EQ(found[r], c.past) << r + 1;
            EXPECT_EQ(p->res, found[r] ? 1 : 0) << r + 1;
            EXPECT_EQ(p->hg->rowcount(), p->res) << r + 1;
            if (r > 0 && p->res > 0) {
                EXPECT_EQ(p->hg->cellat(0, 0).toDouble(), shown[r].toDouble()) << r + 1;
            }
        }
    }
}

// Without the settings record the checks whose limits it holds are not run (a limit of 0 would
// list every node, pool and volume), keep their active flag and say why; the others still run.
TEST_F(WarningsDemo, ChecksWithoutTheirLimitsAreNotRunWhenTheSettingsCannotBeRead)
{
    korv::writeregbin(QStringLiteral("warnings"), QByteArray());
    demo.svc->addFault(*sim::parseFault(QStringLiteral("rc=9999@X/H")));
    demo.rec->clear();
    auto w = std::make_unique<Twarnings_f>(nullptr);
    ASSERT_TRUE(w->settarget(QStringLiteral("PROD01"), 0));
    const struct
    {
        int row;
        const char *title; // empty: the check ran
    } rows[] = {
        {5, "Nodes without contact to the server in ? hours (not checked)"},
        {6, "Filespaces that have not completed their backup within the last ? days (not checked)"},
        {7, ""},
        {8, "DISK pools with usage higher than ? percent (not checked)"},
        {9, ""},
        {10, "Volumes with more than ? read errors (not checked)"},
        {11, "Volumes with more than ? write errors (not checked)"},
        {12, "Volumes less than ? percent utilized (not checked)"},
        {13, ""},
        {16, "Storagepools that have used more than ? percent of their maxscratch allocation (not checked)"},
        {17, "Libraries with less than ? percent scratch volumes left (not checked)"}};
    for (const auto &r : rows) {
        const Twarnchild_f *p = w->wins[size_t(r.row - 1)];
        ASSERT_NE(p, nullptr) << r.row;
        const bool ran = *r.title == 0;
        EXPECT_EQ(p->notrun, !ran) << r.row;
        EXPECT_TRUE(p->meactive->isChecked()) << r.row;
        if (!ran) {
            EXPECT_EQ(p->toplabel->text(), QLatin1String(r.title));
            EXPECT_EQ(p->res, -1) << r.row;
            EXPECT_FALSE(p->updownbut->isEnabled()) << r.row;
        } else {
            EXPECT_GE(p->res, 0) << r.row;
        }
    }
    EXPECT_EQ(w->tb->msglabel->text(),
              QStringLiteral("The global settings could not be read from the collector: "
                             "the 8 checks whose limits they hold were not run."));
    for (const sim::RecordedRequest &q : demo.rec->requests()) {
        EXPECT_FALSE(q.p1.contains(QStringLiteral("from nodes where lastacc_time"))) << q.p1.toStdString();
        EXPECT_FALSE(q.p1.contains(QStringLiteral("maxscratch>0"))) << q.p1.toStdString();
        EXPECT_FALSE(q.p1.contains(QStringLiteral("from libvolumes group by"))) << q.p1.toStdString();
    }
    // The flags stay as they were: the next build runs the checks again.
    EXPECT_TRUE(w->localclosequery());
    EXPECT_EQ(QString::fromLatin1(korv::readregbin(QStringLiteral("warnings"))), QString(23, u'1'));
}

// A check whose select the server did not answer found nothing it could show: it reads
// "(not checked)" with the picture of an inactive check, keeps its active box for the next
// build and cannot be expanded, and the top bar says why. Each case fails one request by its
// text; the other checks run as before.
TEST_F(WarningsDemo, AFailedSelectIsNotCheckedRatherThanNothingFound)
{
    // Check 7 switched off: its picture is the inactive one.
    korv::writeregbin(QStringLiteral("warnings"), QByteArrayLiteral("11111101111111111111111"));
    const struct
    {
        const char *key, *text; // the request that fails: its key and a part of its text
        int rc;
        std::vector<std::pair<int, const char *>> notchecked; // check (1-based) and its title
        const char *told;
    } cases[] = {
        {"S",
         "access='UNAVAILABLE'",
         12,
         {{9, "Unavailable volumes (not checked)"}},
         "1 check could not be read from PROD01: return code 12."},
        {"S",
         "from stgpools where maxscratch>0",
         9999,
         {{16,
           "Storagepools that have used more than 80 percent of their maxscratch allocation (not checked)"}},
         "1 check could not be read from PROD01: the collector DEMO has no connection to the ISP server."},
        // The count of one pool or of one library: no percentage, rather than a percentage of 0.
        {"S",
         "scratch='YES' and stgpool_name=",
         12,
         {{16,
           "Storagepools that have used more than 80 percent of their maxscratch allocation (not checked)"}},
         "1 check could not be read from PROD01: return code 12."},
        {"S",
         "status like 'Scratch%'",
         12,
         {{17, "Libraries with less than 25 percent scratch volumes left (not checked)"}},
         "1 check could not be read from PROD01: return code 12."},
        {"S",
         "from nodes where lastacc_time",
         12,
         {{5, "Nodes without contact to the server in 48 hours (not checked)"}},
         "1 check could not be read from PROD01: return code 12."},
        // Without the excluded nodes the two checks that leave them out would list them.
        {"O/A",
         "",
         12,
         {{5, "Nodes without contact to the server in 48 hours (not checked)"},
          {6, "Filespaces that have not completed their backup within the last 2 days (not checked)"}},
         "The excluded nodes could not be read from the collector: the 2 checks that leave them out were not "
         "run."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QLatin1String(c.text);
        const int rc = c.rc;
        demo.rec->answer(QLatin1String(c.key), [text, rc](const sim::RecordedRequest &r) {
            return r.p1.contains(text) || r.p2.contains(text)
                       ? std::optional<sim::LocalReply>(sim::LocalReply{rc, {}})
                       : std::nullopt;
        });
        auto w = std::make_unique<Twarnings_f>(nullptr);
        ASSERT_TRUE(w->settarget(QStringLiteral("PROD01"), 0));
        const Twarnchild_f *inactive = w->wins[6];
        ASSERT_NE(inactive, nullptr);
        EXPECT_EQ(inactive->res, -1);
        for (int row = 5; row <= 19; ++row) {
            const Twarnchild_f *p = w->wins[size_t(row - 1)];
            ASSERT_NE(p, nullptr) << row;
            if (row == 7)
                continue;
            const auto hit = std::find_if(c.notchecked.begin(), c.notchecked.end(),
                                          [row](const auto &n) { return n.first == row; });
            if (hit == c.notchecked.end()) {
                EXPECT_FALSE(p->notrun) << row;
                EXPECT_GE(p->res, 0) << row;
                continue;
            }
            EXPECT_EQ(p->toplabel->text().toStdString(), hit->second);
            EXPECT_TRUE(p->notrun) << row;
            EXPECT_EQ(p->res, -1) << row;
            EXPECT_EQ(p->hg->rowcount(), 0) << row;
            EXPECT_TRUE(p->meactive->isChecked()) << row;
            EXPECT_FALSE(p->updownbut->isEnabled()) << row;
            EXPECT_EQ(p->status->pixmap().toImage(), inactive->status->pixmap().toImage()) << row;
        }
        EXPECT_EQ(w->tb->msglabel->text(), QLatin1String(c.told));
        // The next build runs the failed check again.
        EXPECT_TRUE(w->localclosequery());
        EXPECT_EQ(QString::fromLatin1(korv::readregbin(QStringLiteral("warnings"))),
                  QStringLiteral("11111101111111111111111"));
        demo.rec->answer(QLatin1String(c.key), [](const sim::RecordedRequest &) { return std::nullopt; });
    }
}

// The demo server that does not answer: every check reads "(not checked)", none "nothing found".
TEST_F(WarningsDemo, AServerThatDoesNotAnswerHasNoCheckDone)
{
    korv::writeregbin(QStringLiteral("warnings"), QByteArray());
    auto w = std::make_unique<Twarnings_f>(nullptr);
    ASSERT_TRUE(w->settarget(QStringLiteral("LEGACY01"), 0));
    int panels = 0;
    for (const Twarnchild_f *p : w->wins) {
        if (!p)
            continue;
        ++panels;
        EXPECT_TRUE(p->notrun) << p->toplabel->text().toStdString();
        EXPECT_TRUE(p->toplabel->text().endsWith(QLatin1String(" (not checked)")))
            << p->toplabel->text().toStdString();
        EXPECT_EQ(p->res, -1);
        EXPECT_TRUE(p->meactive->isChecked());
    }
    EXPECT_EQ(panels, 15);
    EXPECT_TRUE(w->tb->msglabel->text().contains(QLatin1String("could not be read")))
        << w->tb->msglabel->text().toStdString();
}
