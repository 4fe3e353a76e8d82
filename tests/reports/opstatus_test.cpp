// The operational status: the gatherer's rules without a server, every section gathered from the
// simulated server and checked against its tables, a server that does not answer, and the
// window's columns, timer and actions.
#include "core/cmdrun.h"
#include "core/genlog.h"
#include "core/gettext.h"
#include "reports/allstat.h"
#include "reports/allstatchild.h"
#include "sim/collector/faults.h"
#include "tests/operations/opsfixture.h"
#include "wire/clock.h"

#include <QLabel>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace korv::allstat;

TEST(OpStatusRules, MountsOfQueryMount)
{
    EXPECT_TRUE(
        parsemounts({QStringLiteral("ANR2034E QUERY MOUNT: No match found using this criteria.")}).empty());
    EXPECT_TRUE(parsemounts({}).empty());
    const std::vector<Mount> m = parsemounts(
        {QStringLiteral(
             "ANR8330I LTO volume A00001L8 is mounted R/W in drive DRIVE01 (/dev/rmt0), status: IN USE."),
         QStringLiteral(
             "ANR8329I LTO volume B00002L8 is mounted R/O in drive DRIVE02 (/dev/rmt1), status: IDLE."),
         QStringLiteral("ANR8334I         2 matches found.")});
    EXPECT_EQ(m, (std::vector<Mount>{{QStringLiteral("A00001L8"), QStringLiteral("/dev/rmt0"),
                                      QStringLiteral("IN USE."), QStringLiteral("R/W")},
                                     {QStringLiteral("B00002L8"), QStringLiteral("/dev/rmt1"),
                                      QStringLiteral("IDLE."), QStringLiteral("R/O")}}));
}

TEST(OpStatusRules, WhoUsesADrive)
{
    const Drive drive{QStringLiteral("LIB1"), QStringLiteral("D1"), QStringLiteral("YES"),
                      QStringLiteral("/dev/rmt0"), QStringLiteral("LOADED")};
    const std::vector<Mount> mounts{{QStringLiteral("VOL1"), QStringLiteral("/dev/rmt0"), {}, {}},
                                    {QStringLiteral("VOL2"), QStringLiteral("/dev/rmt0"), {}, {}}};
    // The last mount on the device counts; a drive without a device matches no mount.
    EXPECT_EQ(drivevolume(drive, mounts), QStringLiteral("VOL2"));
    Drive old = drive;
    old.device.clear();
    EXPECT_TRUE(drivevolume(old, {{QStringLiteral("VOL3"), QString(), {}, {}}}).isEmpty());

    const std::vector<VolumeSession> sessions{{QStringLiteral("NODEA"), QStringLiteral("VOL2"), QString()},
                                              {QStringLiteral("NODEB"), QString(), QStringLiteral("X,VOL2")},
                                              {QStringLiteral("NODEC"), QStringLiteral("OTHER"), QString()}};
    // A session beats the process, and the last matching session wins.
    EXPECT_EQ(driveuser(drive, QStringLiteral("VOL2"), QStringLiteral("Migration"), sessions, true),
              QStringLiteral("NODEB"));
    EXPECT_EQ(driveuser(drive, QStringLiteral("VOL2"), QStringLiteral("Migration"), {}, true),
              QStringLiteral("Migration"));
    // Without a user the drive's state; before 5.1 nothing.
    EXPECT_EQ(driveuser(drive, QString(), QString(), sessions, true), QStringLiteral("LOADED"));
    EXPECT_TRUE(driveuser(drive, QString(), QString(), sessions, false).isEmpty());
    EXPECT_EQ(driveimage(drive, QString()), 0);
    EXPECT_EQ(driveimage(drive, QStringLiteral("VOL2")), 2);
    Drive offline = drive;
    offline.online = QStringLiteral("No");
    EXPECT_EQ(driveimage(offline, QStringLiteral("VOL2")), 1);
}

TEST(OpStatusRules, PieColoursAndThresholds)
{
    struct Case
    {
        const char *what;
        PoolView view;
        std::vector<PieSlice> slices;
    };
    const auto row = [](const char *util, const char *migr, const char *cache) {
        return QStringList{QLatin1String(migr),  QStringLiteral("90"),   QStringLiteral("70"),
                           QStringLiteral("NO"), QStringLiteral("NO"),   QStringLiteral("P"),
                           QStringLiteral("60"), QStringLiteral("DISK"), QLatin1String(util),
                           QLatin1String(cache)};
    };
    const Case cases[] = {
        {"disk 91 % with cache", diskpool(row("91.0", "0", "YES")), {{9, kGrey}, {91, kGreen}}},
        {"disk 91 % without cache", diskpool(row("91.0", "0", "NO")), {{9, kGrey}, {91, kRed}}},
        {"disk 76 %, 20 migratable",
         diskpool(row("76.4", "20.0", "NO")),
         {{24, kGrey}, {56, kYellow}, {20, kBlue}}},
        {"sequential 76 %", seqpool(row("76.0", "", "")), {{24, kGrey}, {76, kYellow}}},
        {"sequential, migratable above used", seqpool(row("40", "50", "")), {{60, kGrey}, {40, kGreen}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.view.pie.slices, c.slices) << c.what;
    EXPECT_EQ(dbpie(80).slices.back().colour, kGreen);
    EXPECT_EQ(logpie(80).slices.back().colour, kYellow);
    EXPECT_EQ(dbpie(91).slices.back().colour, kRed);
    EXPECT_EQ(logpie(75).slices.back().colour, kGreen);
    // Percentages from totals: a total of 0 (or below 100 MB) gives no division by zero.
    int p = -1;
    EXPECT_TRUE(percentof(QStringLiteral("45"), QStringLiteral("90"), p));
    EXPECT_EQ(p, 50);
    EXPECT_FALSE(percentof(QStringLiteral("10"), QStringLiteral("0"), p));
    EXPECT_FALSE(percentof(QStringLiteral("10"), QString(), p));
}

TEST(OpStatusRules, ArrangeOpensAnotherColumn)
{
    const std::vector<QPoint> at = arrange({15, 70, 55, 55}, 150);
    EXPECT_EQ(at, (std::vector<QPoint>{{0, 0}, {0, 15}, {0, 85}, {200, 0}}));
    // A section higher than the box still starts its own column only when something is above it.
    EXPECT_EQ(arrange({300}, 100), (std::vector<QPoint>{{0, 0}}));
}

namespace {

Reply reply(const QList<QStringList> &rows)
{
    Reply r;
    r.rc = rows.isEmpty() ? 11 : 0;
    r.count = int(rows.size());
    r.rows.setColCount(rows.isEmpty() ? 1 : int(rows.first().size()));
    r.rows.setRowCount(std::max(1, int(rows.size())));
    for (int i = 0; i < rows.size(); ++i)
        r.rows.setRowCells(i, rows[i]);
    r.rows.setTag(r.count);
    return r;
}

} // namespace

TEST(OpStatusRules, NamesFromRepliesAreQuotedInTheSecondWave)
{
    std::vector<std::vector<Request>> waves;
    const Batch batch = [&](const std::vector<Request> &w) {
        waves.push_back(w);
        std::vector<Reply> out;
        if (waves.size() == 1) {
            out = {
                reply({}),
                reply({{QStringLiteral("10")}}),
                reply({{QStringLiteral("5")}}),
                reply({}),
                reply({}),
                reply({{QStringLiteral("O'LIB")}}),
                reply(
                    {{QStringLiteral(
                         "ANR8330I LTO volume V'1 is mounted R/W in drive D1 (/dev/rmt0), status: IN USE.")},
                     {QStringLiteral(
                         "ANR8330I LTO volume V2 is mounted R/W in drive D2 (), status: IN USE.")}}),
                reply({{QStringLiteral("O'LIB"), QStringLiteral("D1"), QStringLiteral("YES")},
                       {QStringLiteral("O'LIB"), QStringLiteral("D2"), QStringLiteral("YES")}})};
        } else {
            out.resize(w.size());
        }
        return out;
    };
    // A server before 5.1: no devices, so only a mount with a device could ever match (none here).
    OpStatus st = gather({QStringLiteral("OLD"), 420, false}, batch);
    ASSERT_TRUE(st.answered);
    EXPECT_EQ(st.db.label, QStringLiteral("10 %"));
    ASSERT_EQ(waves.size(), 2u);
    ASSERT_EQ(waves[1].size(), 1u); // the library only: no drive has a device
    EXPECT_TRUE(waves[1][0].p1.contains(QStringLiteral("library_name='O''LIB'")));
    ASSERT_EQ(st.drives.size(), 2u);
    EXPECT_TRUE(st.drives[0].volume.isEmpty());
    EXPECT_TRUE(st.drives[1].volume.isEmpty());
    EXPECT_EQ(st.scratch.size(), 1u);
    EXPECT_EQ(st.scratch[0].count, QStringLiteral("0"));
}

// A figure whose select the server refused is not read: no percentage and no scratch count
// (a count of 0 is the alarm of a library without scratch tapes).
TEST(OpStatusRules, FiguresThatCouldNotBeReadShowNoValue)
{
    const auto failed = [] {
        Reply r;
        r.rc = 12;
        return r;
    };
    int wave = 0;
    const Batch batch = [&](const std::vector<Request> &w) {
        std::vector<Reply> out(w.size());
        if (wave++ == 0) {
            out[1] = failed();
            out[2] = failed();
            out[5] = reply({{QStringLiteral("LIB1")}});
        } else {
            out[0] = failed();
        }
        return out;
    };
    const OpStatus st = gather({QStringLiteral("SRV"), 810, false}, batch);
    ASSERT_TRUE(st.answered);
    EXPECT_EQ(st.unreadrc, 12);
    for (const Pie &p : {st.db, st.log}) {
        EXPECT_EQ(p.label, QStringLiteral("(not read)"));
        EXPECT_TRUE(p.slices.empty());
    }
    ASSERT_EQ(st.scratch.size(), 1u);
    EXPECT_EQ(st.scratch[0].library, QStringLiteral("LIB1"));
    EXPECT_EQ(st.scratch[0].count, QStringLiteral("(not read)"));
    EXPECT_FALSE(st.scratch[0].read);
}

// Where the mounts could not be read ("q mo", or the drives' devices from 5.1) no online drive
// is drawn empty or loaded; an offline drive stays offline.
TEST(OpStatusRules, DrivesWhoseMountCouldNotBeReadClaimNoVolume)
{
    const QString mount =
        QStringLiteral("ANR8330I LTO volume VOL1 is mounted R/W in drive D1 (/dev/rmt0), status: IN USE.");
    const QList<QStringList> drives{{QStringLiteral("LIB1"), QStringLiteral("D1"), QStringLiteral("YES"),
                                     QStringLiteral("YES"), QStringLiteral("LOADED")},
                                    {QStringLiteral("LIB1"), QStringLiteral("D2"), QStringLiteral("NO"),
                                     QStringLiteral("NO"), QStringLiteral("UNAVAILABLE")}};
    const QList<QStringList> paths{
        {QStringLiteral("LIB1"), QStringLiteral("D1"), QStringLiteral("/dev/rmt0")}};
    const struct
    {
        const char *what;
        int failing; // index of the failed request of the first wave; -1 none
        QString volume;
        int image;
    } cases[] = {
        {"everything read", -1, QStringLiteral("VOL1"), 2},
        {"q mo failed", 6, QStringLiteral("(not read)"), kMountNotRead},
        {"the paths failed", 8, QStringLiteral("(not read)"), kMountNotRead},
    };
    for (const auto &c : cases) {
        int wave = 0;
        const Batch batch = [&](const std::vector<Request> &w) {
            std::vector<Reply> out(w.size());
            if (wave++ == 0) {
                out[6] = reply({{mount}});
                out[7] = reply(drives);
                out[8] = reply(paths);
                if (c.failing >= 0) {
                    out[size_t(c.failing)] = Reply();
                    out[size_t(c.failing)].rc = 12;
                }
            }
            return out;
        };
        const OpStatus st = gather({QStringLiteral("SRV"), 810, false}, batch);
        ASSERT_EQ(st.drives.size(), 2u) << c.what;
        EXPECT_EQ(st.drives[0].volume, c.volume) << c.what;
        EXPECT_EQ(st.drives[0].image, c.image) << c.what;
        EXPECT_EQ(st.drives[0].user, QStringLiteral("LOADED")) << c.what;
        EXPECT_EQ(st.drives[1].image, 1) << c.what;
        EXPECT_TRUE(st.drives[1].volume.isEmpty()) << c.what;
    }
}

// Up to 5.5.9 the server gives the percentages: the labels show them as given, the pies their
// whole part.
TEST(OpStatusRules, OlderServersLabelThePercentagesTheyGive)
{
    const Batch batch = [](const std::vector<Request> &w) {
        std::vector<Reply> out(w.size());
        if (w.size() > 2 && w[1].p1 == QStringLiteral("select pct_utilized from db")) {
            out[1] = reply({{QStringLiteral("62.5")}});
            out[2] = reply({{QStringLiteral("80.4")}});
        }
        return out;
    };
    const OpStatus st = gather({QStringLiteral("MVS"), 542, true}, batch);
    EXPECT_EQ(st.db.label, QStringLiteral("62.5 %"));
    EXPECT_EQ(st.db.slices, (std::vector<PieSlice>{{38, kGrey}, {62, kGreen}}));
    EXPECT_EQ(st.log.label, QStringLiteral("80.4 %"));
    EXPECT_EQ(st.log.slices, (std::vector<PieSlice>{{20, kGrey}, {80, kYellow}}));
}

// A library whose scratch volumes could not be read says so whole, across the media type and
// scratch columns.
TEST(OpStatusRules, AScratchCountNotReadShowsWhole)
{
    auto *libs =
        new Tallstat_libs_f(nullptr, QStringLiteral("SRV"),
                            {{QStringLiteral("LIB1"), QStringLiteral("LTO"), QStringLiteral("0")},
                             {QStringLiteral("LIB2"), QString(), QStringLiteral("(not read)"), false}});
    const std::unique_ptr<Tallstat_libs_f> owner(libs);
    QTableWidget *g = libs->localgrid;
    EXPECT_EQ(g->item(0, 2)->foreground().color(), QColor(Qt::red));
    const QTableWidgetItem *item = g->item(1, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("(not read)"));
    const int margin = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    EXPECT_GE(g->visualRect(g->model()->index(1, 1)).width(),
              g->fontMetrics().horizontalAdvance(item->text()) + margin);
}

namespace {

class OpStatusSim : public testsupport::OpsSim
{
protected:
    korv::allstat::OpStatus gathered(int i)
    {
        const QString name = i == 0   ? QStringLiteral("SRV1")
                             : i == 1 ? QStringLiteral("SRV2")
                                      : QStringLiteral("SRV3");
        return gather({name, 810, false},
                      [name](const std::vector<Request> &w) { return runwave(w, name, 0); });
    }
};

} // namespace

TEST_F(OpStatusSim, EverySectionFromTheServersTables)
{
    const korv::allstat::OpStatus st = gathered(0);
    ASSERT_TRUE(st.answered) << st.rc;
    // Database and log: used x 100 / total of the server's own figures.
    const qint64 dbused = db(0, QStringLiteral("SELECT USED_DB_SPACE_MB FROM DB")).value(0).toLongLong();
    const qint64 dbtotal = db(0, QStringLiteral("SELECT TOT_FILE_SYSTEM_MB FROM DB")).value(0).toLongLong();
    EXPECT_EQ(st.db.label, QStringLiteral("%1 %").arg(dbused * 100 / dbtotal));
    const qint64 logused = qint64(db(0, QStringLiteral("SELECT USED_SPACE_MB FROM LOG")).value(0).toDouble());
    EXPECT_EQ(st.log.label, QStringLiteral("%1 %").arg(logused * 100 / 131072));
    // Two disk pools, the first caching and migrating, the other of the space-managed files; the
    // others sequential.
    ASSERT_EQ(st.diskpools.size(), 2u);
    EXPECT_EQ(st.diskpools[0].name, QStringLiteral("BACKUPPOOL"));
    EXPECT_EQ(st.diskpools[0].hilo, QStringLiteral("High=90 low=70"));
    EXPECT_EQ(st.diskpools[0].status, QStringLiteral("Migrating"));
    EXPECT_EQ(st.diskpools[1].name, QStringLiteral("HSMPOOL"));
    EXPECT_EQ(st.seqpools.size(), 9u);
    // The two running processes.
    ASSERT_EQ(st.processes.size(), 2u);
    EXPECT_EQ(st.processes[0].number, QStringLiteral("101"));
    EXPECT_EQ(st.processes[0].text, QStringLiteral("        Migration"));
    // Sessions by type.
    const QString nodes =
        db(0, QStringLiteral("SELECT COUNT(*) FROM SESSIONS WHERE SESSION_TYPE='Node'")).value(0);
    EXPECT_NE(std::find(st.sessions.begin(), st.sessions.end(), std::pair{QStringLiteral("Node"), nodes}),
              st.sessions.end());
    // Scratch tapes per library; the shared library is left out, the empty one shows 0.
    const QStringList libraries =
        db(0, QStringLiteral("SELECT LIBRARY_NAME FROM LIBRARIES WHERE LIBRARY_TYPE<>'SHARED'"));
    // A line per library and media type of its scratch tapes; a library without any shows 0.
    const QStringList pairs = db(0, QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT LIBRARY_NAME, MEDIATYPE "
                                                   "FROM LIBVOLUMES WHERE upper(STATUS)='SCRATCH')"));
    const QStringList empty =
        db(0, QStringLiteral("SELECT LIBRARY_NAME FROM LIBRARIES WHERE LIBRARY_TYPE<>'SHARED' AND LIBRARY_NAME NOT "
                             "IN (SELECT LIBRARY_NAME FROM LIBVOLUMES WHERE upper(STATUS)='SCRATCH')"));
    ASSERT_FALSE(empty.isEmpty());
    EXPECT_EQ(st.scratch.size(), size_t(pairs.value(0).toInt() + empty.size()));
    ASSERT_GE(st.scratch.size(), 2u);
    EXPECT_EQ(st.scratch[0].library + u'/' + st.scratch[0].mediatype + u'/' + st.scratch[0].count,
              QStringLiteral("LIB1/LTO-8/2"));
    for (const QString &lib : empty)
        EXPECT_NE(std::find_if(st.scratch.begin(), st.scratch.end(),
                               [&](const auto &x) { return x.library == lib && x.count == u"0"; }),
                  st.scratch.end())
            << lib.toStdString();
    for (const auto &s : st.scratch)
        EXPECT_NE(s.library, QStringLiteral("SHRLIB"));
    // Drives: the migration's tape, a client writing to the second, the third offline.
    const qsizetype drives =
        db(0, QStringLiteral("SELECT DRIVE_NAME FROM DRIVES WHERE DEVICE_TYPE<>'FILE'")).size();
    ASSERT_EQ(st.drives.size(), size_t(drives));
    ASSERT_GE(st.drives.size(), 3u);
    EXPECT_EQ(st.drives[0].volume, QStringLiteral("A00001L8"));
    EXPECT_EQ(st.drives[0].user, QStringLiteral("Migration"));
    const QString writer =
        db(0, QStringLiteral("SELECT CLIENT_NAME FROM SESSIONS WHERE OUTPUT_VOL_ACCESS='A00002L8'")).value(0);
    EXPECT_EQ(st.drives[1].user, writer);
    EXPECT_EQ(st.drives[2].image, 1);
    EXPECT_EQ(st.drives[2].user, QStringLiteral("UNAVAILABLE"));
    // Ten requests of the sections, one per library and one per mounted tape.
    const qsizetype mounted =
        db(0,
           QStringLiteral("SELECT DRIVE_NAME FROM DRIVES WHERE VOLUME_NAME IS NOT NULL AND VOLUME_NAME<>''"))
            .size();
    EXPECT_EQ(st.requests, 10 + libraries.size() + mounted);
}

TEST_F(OpStatusSim, AServerThatDoesNotAnswerIsShownAsSuchWhileOthersFill)
{
    svc->collector().setServerDown(slots[1], true);
    const korv::allstat::OpStatus down = gathered(1);
    EXPECT_FALSE(down.answered);
    EXPECT_NE(down.rc, 0);
    EXPECT_TRUE(down.diskpools.empty());
    const korv::allstat::OpStatus up = gathered(2);
    EXPECT_TRUE(up.answered);
    EXPECT_EQ(
        up.drives.size(),
        size_t(db(2, QStringLiteral("SELECT DRIVE_NAME FROM DRIVES WHERE DEVICE_TYPE<>'FILE'")).size()));

    auto *w = new Tallstat_f(nullptr);
    const QPointer<Tallstat_f> guard(w);
    w->settarget(QStringLiteral("SRV2"), 0);
    ASSERT_FALSE(w->docks.isEmpty());
    auto *head = qobject_cast<Tallstat_header_f *>(w->docks.first());
    ASSERT_NE(head, nullptr);
    EXPECT_TRUE(head->mytext->text().startsWith(QStringLiteral("SRV2 did not answer")))
        << head->mytext->text().toStdString();
    w->close();
}

TEST_F(OpStatusSim, OsThreeNinetyServersShowNoScratchAndNoDrives)
{
    const korv::allstat::OpStatus st =
        gather({QStringLiteral("SRV1"), 810, true},
               [](const std::vector<Request> &w) { return runwave(w, QStringLiteral("SRV1"), 0); });
    ASSERT_TRUE(st.answered);
    EXPECT_TRUE(st.os390);
    EXPECT_TRUE(st.scratch.empty());
    EXPECT_TRUE(st.drives.empty());
    EXPECT_EQ(st.requests, 5);
}

TEST_F(OpStatusSim, TheWindowStacksItsSectionsInColumnsAndCountsDown)
{
    korv::ManualClock clock;
    korv::setClock(&clock);
    auto *w = new Tallstat_f(nullptr);
    const QPointer<Tallstat_f> guard(w);
    w->show();
    w->settarget(QStringLiteral("SRV1"), 0);
    ASSERT_TRUE(w->status.answered);
    QStringList kinds;
    for (Tallstatchild *s : std::as_const(w->docks))
        kinds << s->objectName();
    EXPECT_EQ(kinds.count(QStringLiteral("Tallstat_drive_f")),
              db(0, QStringLiteral("SELECT DRIVE_NAME FROM DRIVES WHERE DEVICE_TYPE<>'FILE'")).size());
    EXPECT_EQ(kinds.count(QStringLiteral("Tallstat_seqstgpool_f")), 9);
    // The sections do not fit one column of the window's height: a second one opens.
    EXPECT_TRUE(std::any_of(w->docks.cbegin(), w->docks.cend(),
                            [](Tallstatchild *s) { return s->x() == kColumnWidth; }));

    // Timer: 55, 50, ... 5, 0, then 60 again after the rebuild.
    w->timerbut->click();
    EXPECT_EQ(w->msglab->text(), QStringLiteral("Update in 60 seconds."));
    rec->clear();
    QStringList seen;
    for (int i = 0; i < 12; ++i) {
        clock.advance(5000);
        const QString want = QStringLiteral("Update in %1 seconds.").arg(i == 11 ? 60 : 55 - 5 * i);
        EXPECT_TRUE(testsupport::spinUntil([&] { return w->msglab->text() == want; })) << want.toStdString();
    }
    EXPECT_FALSE(rec->requests().isEmpty()); // rebuilt
    w->timerbut->click();
    EXPECT_EQ(w->msglab->text(), QStringLiteral("Updating stopped."));
    w->close();
    korv::setClock(nullptr);
}

TEST_F(OpStatusSim, SectionsThatFitOneColumnOpenTheWindowOneColumnWide)
{
    // Every select refused: what is left (the notice, database and log, the headings) fits the
    // window's height. It builds before it is shown, as the navigator opens it.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S")));
    auto *w = new Tallstat_f(nullptr);
    const QPointer<Tallstat_f> guard(w);
    w->settarget(QStringLiteral("SRV1"), 0);
    ASSERT_GT(w->docks.size(), 3);
    w->show();
    for (const Tallstatchild *s : std::as_const(w->docks))
        EXPECT_EQ(s->x(), 0) << s->objectName().toStdString();
    EXPECT_LT(w->width(), 400) << "as wide as two columns of sections";
    w->close();
}

TEST_F(OpStatusSim, ActionsRefuseBadAmountsAndShowFailures)
{
    auto *w = new Tallstat_f(nullptr);
    const QPointer<Tallstat_f> guard(w);
    w->settarget(QStringLiteral("SRV1"), 0);
    Tallstat_dblog_f *dblog = w->findChild<Tallstat_dblog_f *>();
    ASSERT_NE(dblog, nullptr);
    rec->clear();
    // Only a positive number becomes part of the command.
    const auto typed = [&](const QString &text) {
        ui->whileOpen([w, text] {
            if (auto *d = w->findChild<Tgettext_f *>())
                d->data_ed->setText(text);
        });
        ui->answer(plat::Answer::Ok);
    };
    typed(QStringLiteral("100; del stg BACKUPPOOL"));
    ui->answer(plat::Answer::Ok); // the refusal
    dblog->changesize(QStringLiteral("extend db "), QStringLiteral("Select amount to be extended (MB)"),
                      QStringLiteral("DB extend initiated"));
    EXPECT_TRUE(sent().isEmpty());
    // A server from 6.1 refuses the command: its answer is shown, not lost.
    typed(QStringLiteral("100"));
    dblog->changesize(QStringLiteral("extend db "), QStringLiteral("Select amount to be extended (MB)"),
                      QStringLiteral("DB extend initiated"));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("extend db 100")});
    EXPECT_TRUE(genlog_f()->lines().join(u'\n').contains(QStringLiteral("ANR2000E")));

    // Cancel process: without a selection the user is told; with one the process is cancelled.
    Tallstat_procs_f *procs = w->findChild<Tallstat_procs_f *>();
    ASSERT_NE(procs, nullptr);
    ui->answer(plat::Answer::Ok);
    procs->cancelprocess();
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("You must first select the process by left-clicking it"));
    procs->list->setCurrentRow(1);
    ui->answer(plat::Answer::Ok);
    procs->cancelprocess();
    EXPECT_EQ(sent().last(), QStringLiteral("can proc 102"));
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Cancel of         Expiration has been issued"));
    w->close();
}

// While a change of server gathers, the old server's sections stay in view but do not act; a
// command that fails meanwhile (an action of another window) is no read of the build, which
// ends dated once every select of the new server answered.
TEST_F(OpStatusSim, TheOldSectionsDoNotActWhileANewServerGathers)
{
    auto *w = new Tallstat_f(nullptr);
    const QPointer<Tallstat_f> guard(w);
    w->show();
    w->settarget(QStringLiteral("SRV1"), 0);
    QPointer<Tallstat_dblog_f> old = w->findChild<Tallstat_dblog_f *>();
    ASSERT_TRUE(old);
    sim::Fault held;
    held.kind = sim::FaultKind::Hold;
    held.reqKind = u'S';
    held.text = firstwave({}).front().p1; // the storage pools
    held.once = true;
    held.gate = std::make_shared<sim::HoldGate>();
    svc->addFault(held);
    rec->clear();
    bool acted = false;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!held.gate->arrived())
            return;
        user.stop();
        ASSERT_TRUE(old);
        // The user right-clicks the database section of SRV1: no menu.
        QTest::mouseClick(old, Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_FALSE(old->popup->isVisible());
        old->popup->close();
        // A command fails while the build still runs (its wave waits beneath this one).
        held.gate->release();
        EXPECT_FALSE(
            performcmd(QStringLiteral("extend db 10"), QStringLiteral("x"), -1, QStringLiteral("SRV1")));
        acted = true;
    });
    user.start();
    // The user chooses SRV3 in the console's event loop, as the drop-down tells it.
    QEventLoop console;
    QTimer::singleShot(0, w, [&] {
        const int other = w->servselect->findText(QStringLiteral("SRV3"));
        w->servselect->setCurrentIndex(other);
        Q_EMIT w->servselect->activated(other);
        console.quit();
    });
    console.exec();
    user.stop();
    held.gate->release();
    ASSERT_TRUE(acted) << "the storage pools were never asked";
    EXPECT_TRUE(w->status.answered);
    EXPECT_EQ(w->status.unreadrc, 0);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("SRV3 : Operational status  (")))
        << w->windowTitle().toStdString();
    EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("not read"))) << w->windowTitle().toStdString();
    const auto *line = w->findChild<QLabel *>(QStringLiteral("failureline"));
    EXPECT_TRUE(!line || line->isHidden()) << line->text().toStdString();
    // The new sections act again.
    auto *now = w->findChild<Tallstat_dblog_f *>();
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->isEnabled());
    w->close();
}

// A rebuild while "Extend DB" asks its amount (the timer's) replaces the section: the question
// and the command outlive it, and the command goes to the server the section showed.
TEST_F(OpStatusSim, ARebuildWhileAnAmountIsAskedReplacesTheSectionSafely)
{
    auto *w = new Tallstat_f(nullptr);
    const QPointer<Tallstat_f> guard(w);
    w->settarget(QStringLiteral("SRV1"), 0);
    QPointer<Tallstat_dblog_f> dblog = w->findChild<Tallstat_dblog_f *>();
    ASSERT_TRUE(dblog);
    ui->whileOpen([w] {
        w->updatecontent();
        // As the question's own event loop does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (auto *d = w->findChild<Tgettext_f *>())
            d->data_ed->setText(QStringLiteral("10"));
    });
    ui->answer(plat::Answer::Ok);
    rec->clear();
    dblog->changesize(QStringLiteral("extend db "), QStringLiteral("Select amount to be extended (MB)"),
                      QStringLiteral("DB extend initiated"));
    EXPECT_TRUE(dblog.isNull());
    QStringList extends;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"C" && r.p1.startsWith(QStringLiteral("extend")))
            extends << r.server + u':' + r.p1;
    EXPECT_EQ(extends, QStringList{QStringLiteral("SRV1:extend db 10")});
    w->close();
}

// The server chosen in the window is the one its caption and its window-list entry name.
TEST_F(OpStatusSim, TheCaptionNamesTheServerChosen)
{
    auto *w = new Tallstat_f(nullptr);
    const QPointer<Tallstat_f> guard(w);
    w->settarget(QStringLiteral("SRV1"), 0);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("SRV1 : Operational status  (")))
        << w->windowTitle().toStdString();
    const int other = w->servselect->findText(QStringLiteral("SRV3"));
    ASSERT_GE(other, 0);
    w->servselect->setCurrentIndex(other);
    Q_EMIT w->servselect->activated(other);
    EXPECT_EQ(w->mytserv(), QStringLiteral("SRV3"));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("SRV3 : Operational status  (")))
        << w->windowTitle().toStdString();
    EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("not read")));
    EXPECT_EQ(w->windowlistentry(), QStringLiteral("Operational status (SRV3)"));
    ASSERT_FALSE(w->docks.isEmpty());
    w->close();
}
