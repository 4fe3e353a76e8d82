// The session, process and single node analyses and the drive usage analysis: their slot
// arithmetic, parsers, correlation and tree without a server, and the windows against the
// simulated collector's month of mounts, sessions and processes (on a 7.1 and a 6.3 server).
#include "display/mygant.h"
#include "display/pageengine.h"
#include "display/perselect.h"
#include "display/preview.h"
#include "platform/tdatetime.h"
#include "reports/drvusage.h"
#include "reports/drvusagedata.h"
#include "reports/nodeselect.h"
#include "reports/nosessum.h"
#include "reports/procanal.h"
#include "reports/sesanal.h"
#include "reports/sesanaldata.h"
#include "tests/operations/opsfixture.h"
#include "wire/clock.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace korv;

namespace {

double at(const char *text)
{
    return plat::toTDateTime(
        QDateTime::fromString(QLatin1String(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

SupportRow session(const char *node, const char *start, const char *end, int64_t idle = 0, int64_t mediaw = 0,
                   int64_t bytes = 0)
{
    SupportRow r;
    r.entity = QLatin1String(node);
    r.starttext = QLatin1String(start);
    r.endtext = QLatin1String(end);
    r.start = at(start);
    r.end = at(end);
    r.idle = idle;
    r.mediaw = mediaw;
    r.bytes = bytes;
    return r;
}

int64_t secs(double days)
{
    return std::llround(days * 86400);
}

} // namespace

TEST(SessionAnalysisRules, QuarterAndHourSlotsByIndex)
{
    struct Case
    {
        const char *from, *to;
        int first, last;
    } const cases[] = {
        {"2026-03-02 10:14:00", "2026-03-02 10:31:00", 0, 2}, // 10:00, 10:15 and 10:30
        {"2026-03-02 10:15:00", "2026-03-02 10:30:00", 1, 1}, // 10:15 only
        {"2026-03-02 10:20:00", "2026-03-02 10:20:00", 1, 1}, // no length: the quarter it lies in
        {"2026-03-02 09:50:00", "2026-03-02 10:05:00", -1, 0},
    };
    for (const Case &c : cases) {
        int from = 0, to = 0;
        sesanal::slotrange(at("2026-03-02 10:00:00"), 1.0 / 96, at(c.from), at(c.to), from, to);
        EXPECT_EQ(from, c.first) << c.from;
        EXPECT_EQ(to, c.last) << c.from;
    }
}

TEST(SessionAnalysisRules, BarsTotalsAndDataPerHour)
{
    // A 10-minute session of one node; media wait longer than a session of another.
    const std::vector<SupportRow> rows{
        session("NODEA", "2026-03-02 10:14:00", "2026-03-02 10:24:00", 60, 120, 600LL * 1048576),
        session("NODEB", "2026-03-02 11:00:00", "2026-03-02 11:05:00", 0, 900),
        // Slow: 30 MB over 300 minutes, 0.1 MB a minute.
        session("NODEC", "2026-03-02 10:00:00", "2026-03-02 15:00:00", 0, 0, 30LL * 1048576),
    };
    const SessionAnalysis a = sesanal::sessions(rows, at("2026-03-03 00:00:00"));
    ASSERT_FALSE(a.empty);
    EXPECT_EQ(secs(a.first), secs(at("2026-03-02 10:00:00")));
    EXPECT_EQ(secs(a.last), secs(at("2026-03-02 16:00:00")));
    ASSERT_EQ(a.hours.values.size(), 6u);
    ASSERT_EQ(a.quarters.values.size(), 24u);
    EXPECT_EQ(a.quarters.values[0], 2); // NODEA (10:14) and NODEC
    EXPECT_EQ(a.quarters.values[1], 2);
    EXPECT_EQ(a.quarters.values[2], 1);
    // Running until idle, idle until the media wait, then waiting.
    ASSERT_GE(a.bars.size(), 6u);
    EXPECT_EQ(secs(a.bars[0].to), secs(at("2026-03-02 10:21:00")));
    EXPECT_EQ(secs(a.bars[1].to), secs(at("2026-03-02 10:22:00")));
    // NODEB waits longer than it ran: drawn all red from its start.
    EXPECT_EQ(secs(a.bars[3].to - a.bars[3].from), 0);
    EXPECT_EQ(secs(a.bars[4].to - a.bars[4].from), 0);
    EXPECT_EQ(a.bars[5].colour, sesanal::kMediaWait);
    EXPECT_EQ(secs(a.bars[5].from), secs(at("2026-03-02 11:00:00")));
    // Totals start at 0: ten minutes are 600 seconds.
    ASSERT_EQ(a.totals.size(), 3u);
    EXPECT_EQ(a.totals[0].total, 600);
    EXPECT_EQ(a.totals[0].active, 600 - 60 - 120);
    EXPECT_EQ(a.totals[0].rate, 600 * 1024 / 600);
    // The slow node adds 6 MB to each of its hours.
    EXPECT_NEAR(a.hours.values[4], 6.0, 1e-6);
    EXPECT_NEAR(a.hours.values[0], 6.0 + 600.0, 1e-6);

    // A node whose sessions took no time has no rate rather than a division by zero.
    const SessionAnalysis z =
        sesanal::sessions({session("NODEZ", "2026-03-02 10:00:00", "2026-03-02 10:00:00", 0, 0, 5 * 1048576)},
                          at("2026-03-03 00:00:00"));
    ASSERT_EQ(z.totals.size(), 1u);
    EXPECT_EQ(z.totals[0].total, 0);
    EXPECT_EQ(z.totals[0].rate, 0);
}

TEST(SessionAnalysisRules, HistogramsStopAfter240Hours)
{
    const SessionAnalysis a =
        sesanal::sessions({session("NODEA", "2026-03-01 00:00:00", "2026-03-01 01:00:00"),
                           session("NODEA", "2026-03-20 00:00:00", "2026-03-20 01:00:00")},
                          at("2026-03-21 00:00:00"));
    EXPECT_EQ(a.hours.values.size(), 240u);
    EXPECT_EQ(a.quarters.values.size(), 960u);
    // The Gantt chart keeps the whole period.
    EXPECT_EQ(secs(a.last), secs(at("2026-03-20 02:00:00")));
}

TEST(SessionAnalysisRules, ProcessesOfTwoServersStayApart)
{
    SupportRow p = session("", "2026-03-02 10:00:00", "2026-03-02 11:00:00", 0, 600, 3600LL * 1048576);
    p.activity = QStringLiteral("MIGRATION");
    p.entity = QStringLiteral("BACKUPPOOL");
    p.successful = QStringLiteral("YES");
    SupportRow q = p;
    q.successful = QStringLiteral("NO");
    const ProcessAnalysis a = sesanal::processes({p, q}, {QStringLiteral("SRVA"), QStringLiteral("SRVB")});
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_EQ(a.lines[0].server, QStringLiteral("SRVA"));
    EXPECT_EQ(a.lines[1].server, QStringLiteral("SRVB"));
    EXPECT_EQ(a.lines[0].process, QStringLiteral("MIGRATION - BACKUPPOOL"));
    EXPECT_EQ(a.lines[0].total, 3600);
    EXPECT_EQ(a.lines[0].active, 3000);
    EXPECT_EQ(a.lines[0].rate, QString::number(3600LL * 1048576));
    ASSERT_EQ(a.bars.size(), 4u);
    EXPECT_EQ(a.bars[0].key, QStringLiteral("SRVA-MIGRATION"));
    EXPECT_EQ(a.bars[2].key, QStringLiteral("SRVB-MIGRATION"));
    EXPECT_EQ(a.bars[0].colour, sesanal::kRunning);
    EXPECT_EQ(a.bars[2].colour, sesanal::kMediaWait); // failed
    EXPECT_EQ(a.bars[1].colour, sesanal::kIdle);      // media wait
}

// Media and idle time as the server counted them can exceed the time a session or process
// took: the active time is then none, never a negative duration.
TEST(SessionAnalysisRules, ActiveTimeIsNeverNegative)
{
    SupportRow p = session("", "2026-03-02 10:00:00", "2026-03-02 10:00:00", 0, 150);
    p.activity = QStringLiteral("MIGRATION");
    const ProcessAnalysis pa = sesanal::processes({p}, {QStringLiteral("SRVA")});
    ASSERT_EQ(pa.lines.size(), 1u);
    EXPECT_EQ(pa.lines[0].total, 0);
    EXPECT_EQ(pa.lines[0].wait, 150);
    EXPECT_EQ(pa.lines[0].active, 0);
    EXPECT_TRUE(pa.lines[0].rate.isEmpty());

    const SessionAnalysis sa = sesanal::sessions(
        {session("NODEB", "2026-03-02 11:00:00", "2026-03-02 11:05:00", 100, 900)}, at("2026-03-03 00:00:00"));
    ASSERT_EQ(sa.totals.size(), 1u);
    EXPECT_EQ(sa.totals[0].total, 300);
    EXPECT_EQ(sa.totals[0].active, 0);
}

TEST(SessionAnalysisRules, SingleNodeDaysAndProxyItems)
{
    std::vector<SupportRow> rows{
        session("N", "2026-03-01 23:30:00", "2026-03-02 01:10:00", 0, 0, 10LL << 30),
        session("N", "2026-03-02 22:00:00", "2026-03-02 23:00:00", 0, 0, 5LL << 30),
        session("N", "2026-03-03 22:00:00", "2026-03-03 23:00:00", 0, 0, 5LL << 30),
        session("N", "2026-03-04 22:00:00", "2026-03-04 23:00:00", 0, 0, 10LL << 30),
    };
    const sesanal::NodeDays d = sesanal::nodedays(rows);
    // The backup across midnight is drawn on its end date's line from 23:30 to 25:10.
    EXPECT_EQ(d.bars[0].key, QStringLiteral("2026-03-02"));
    EXPECT_EQ(secs(d.bars[0].from), 23 * 3600 + 30 * 60);
    EXPECT_EQ(secs(d.bars[2].to), 25 * 3600 + 10 * 60);
    // Three end dates, 30 GB: 10 GB a day.
    EXPECT_EQ(d.days, 3);
    EXPECT_DOUBLE_EQ(d.average, double(10LL << 30));
    EXPECT_EQ(sesanal::nodedays({}).average, 0);

    EXPECT_EQ(sesanal::nodeofitem(QStringLiteral("NODE0 (NODE1)")), QStringLiteral("NODE0"));
    EXPECT_EQ(sesanal::nodeofitem(QStringLiteral("NODE0")), QStringLiteral("NODE0"));
}

TEST(SessionAnalysisRules, NodeFrameConditions)
{
    const QStringList items{QStringLiteral("All nodes"),
                            QStringLiteral("Write your own specification using wildcards"),
                            QStringLiteral("LINUX01"), QStringLiteral("O'NEIL")};
    struct Case
    {
        int index;
        const char *typed, *want;
    } const cases[] = {
        {0, "", " like '%'"},
        {2, "", " like 'LINUX01'"},
        {3, "", " like 'O''NEIL'"},
        {-1, "lin*", " like 'LIN%'"},
        {-1, "o'x*", " like 'O''X%'"},
        // The prompt itself matches no node.
        {1, "", " like 'Write your own specification using wildcards'"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nodecondition(items, c.index, QLatin1String(c.typed)).text, QLatin1String(c.want))
            << c.want;
    // Text that cannot reach the server unaltered inside a select is refused.
    const NodeCondition bad = nodecondition(items, -1, QStringLiteral("A\"B"));
    EXPECT_TRUE(bad.text.isEmpty());
    EXPECT_FALSE(bad.error.isEmpty());
}

TEST(DriveUsageRules, MessageParsers)
{
    struct Case
    {
        const char *message, *volume, *process, *session;
    } const cases[] = {
        {"ANR8337I LTO volume A00001L8 mounted in drive DRIVE01 (/dev/rmt0). (PROCESS: 512)", "A00001L8",
         "512", ""},
        {"ANR8337I LTO volume A00002L8 mounted in drive DRIVE02 (/dev/rmt1). (SESSION: 77)", "A00002L8", "",
         "77"},
        {"ANR8337I LTO volume B1 mounted in drive D (/dev/rmt2).", "B1", "", ""},
    };
    for (const Case &c : cases) {
        const auto m =
            drvusage::parsemountmessage(QStringLiteral("03/02/2026 10:50:00"), QLatin1String(c.message));
        ASSERT_TRUE(m) << c.message;
        EXPECT_EQ(m->volume, QLatin1String(c.volume));
        EXPECT_EQ(m->process, QLatin1String(c.process));
        EXPECT_EQ(m->session, QLatin1String(c.session));
        EXPECT_EQ(secs(m->time), secs(at("2026-03-02 10:50:00")));
    }
    EXPECT_FALSE(drvusage::parsemountmessage(QStringLiteral("03/02/2026 10:50:00"),
                                             QStringLiteral("ANR8325I Dismounting volume A00001L8.")));
    const auto node = drvusage::parsesessionstart(
        QStringLiteral("03/02/2026 10:00:00"),
        QStringLiteral("ANR0406I Session 123 started for node LIN01 (Linux x86-64) (Tcp/Ip 10.1.2.3(5100))."),
        QStringLiteral("node"));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->number, 123);
    EXPECT_EQ(node->name, QStringLiteral("LIN01"));
    const auto share = drvusage::parsesessionstart(
        QStringLiteral("03/02/2026 10:00:00"),
        QStringLiteral(
            "ANR0408I Session 9 started for server STA1 (Linux/x86_64) (Tcp/Ip) for library sharing."),
        QStringLiteral("server"));
    ASSERT_TRUE(share);
    EXPECT_EQ(share->name, QStringLiteral("STA1"));
    EXPECT_EQ(drvusage::sessionnumbers(QStringLiteral("Sessions: 12,13,x")), (std::vector<int>{12, 13, 0}));
    EXPECT_TRUE(drvusage::sessionnumbers(QStringLiteral("none")).empty());
}

TEST(DriveUsageRules, HourSlotsPercentAndTimes)
{
    std::vector<int64_t> busy(3, 0);
    const double first = at("2026-03-02 10:00:00");
    drvusage::addslots(busy, first, at("2026-03-02 10:50:00"), at("2026-03-02 11:20:00"));
    EXPECT_EQ(busy, (std::vector<int64_t>{600, 1200, 0}));
    busy.assign(3, 0);
    drvusage::addslots(busy, first, at("2026-03-02 10:00:00"), at("2026-03-02 10:30:00"));
    EXPECT_EQ(busy, (std::vector<int64_t>{1800, 0, 0}));
    // Two drives, one busy 45 minutes: 37 % (37.5 truncated), green.
    EXPECT_EQ(drvusage::hourpercent(45 * 60, 2), 37);
    EXPECT_EQ(drvusage::percentcolour(37), drvusage::kGreen);
    EXPECT_EQ(drvusage::percentcolour(81), drvusage::kYellow);
    EXPECT_EQ(drvusage::percentcolour(95), drvusage::kRed);
    EXPECT_EQ(drvusage::hhmm(27 * 3600 + 5 * 60 + 59), QStringLiteral("27:05"));
}

namespace {

drvusage::Inputs inputs()
{
    drvusage::Inputs in;
    const auto mount = [&](const char *s, const char *e, const char *vol) {
        in.mounts.push_back({QLatin1String(s), QLatin1String(e), QStringLiteral("LIB1"),
                             QStringLiteral("DRIVE01 (x)"), QLatin1String(vol)});
    };
    mount("2026-03-02 10:00:00", "2026-03-02 10:45:00", "V1"); // process 7
    mount("2026-03-02 12:00:00", "2026-03-02 12:30:00", "V2"); // session 123 of NODEA
    mount("2026-03-20 12:00:00", "2026-03-20 12:30:00", "V2"); // session 123 of NODEB, after a restart
    mount("2026-03-02 14:00:00", "2026-03-02 14:10:00", "V3"); // session 123 of a sharing server
    mount("2026-03-02 15:00:00", "2026-03-02 15:10:00", "V4"); // no message
    const auto msg = [&](const char *t, const char *vol, const char *p, const char *s) {
        in.messages.push_back({at(t), QLatin1String(vol), QLatin1String(p), QLatin1String(s)});
    };
    msg("2026-03-02 10:00:00", "V1", "7", "");
    msg("2026-03-02 12:00:00", "V2", "", "123");
    msg("2026-03-20 12:00:00", "V2", "", "123");
    msg("2026-03-02 14:00:00", "V3", "", "124");
    in.nodesessions = {{at("2026-03-02 11:59:00"), 123, QStringLiteral("NODEA")},
                       {at("2026-03-20 11:59:00"), 123, QStringLiteral("NODEB")}};
    in.shares = {{at("2026-03-02 13:59:00"), 124, QStringLiteral("STA1")}};
    in.processes = {{QStringLiteral("MIGRATION"), QStringLiteral("BACKUPPOOL"), QStringLiteral("7"),
                     at("2026-03-02 09:59:00"), at("2026-03-02 11:00:00")}};
    return in;
}

} // namespace

TEST(DriveUsageRules, MountsTiedToTheirUsersAndTreeNodesPerParent)
{
    drvusage::Analysis a = drvusage::analyse(inputs());
    ASSERT_EQ(a.mounts.size(), 5u);
    EXPECT_EQ(a.mounts[0].who, QStringLiteral("MIGRATION"));
    EXPECT_EQ(a.mounts[0].barkey, QStringLiteral("LIB1-DRIVE01"));
    // One session number, two nodes in one month: each mount under its own node.
    EXPECT_EQ(a.mounts[1].who, QStringLiteral("NODEA"));
    EXPECT_EQ(a.mounts[2].who, QStringLiteral("NODEB"));
    EXPECT_EQ(a.mounts[3].kind, drvusage::LibraryShare);
    EXPECT_EQ(a.mounts[3].who, QStringLiteral("STA1"));
    // Neither process nor session: "???" under "Unknown process".
    EXPECT_EQ(a.mounts[4].process, QStringLiteral("???"));
    EXPECT_EQ(a.mounts[4].who, QStringLiteral("Unknown process"));
    EXPECT_EQ(a.mounts[4].kind, drvusage::Process);
    EXPECT_EQ(a.mounts[4].columns().size(), 14);

    // "(123)" under NODEA and under NODEB are two nodes.
    EXPECT_NE(a.mounts[1].leaf, a.mounts[2].leaf);
    EXPECT_EQ(a.tree.node(a.mounts[1].leaf).text, QStringLiteral("(123)"));
    EXPECT_EQ(a.tree.node(a.mounts[2].leaf).text, QStringLiteral("(123)"));
    EXPECT_EQ(a.tree.node(a.mounts[0].leaf).text, QStringLiteral("BACKUPPOOL (7)"));
    EXPECT_EQ(a.tree.node(a.mounts[4].leaf).text, QStringLiteral("Process ???"));

    // The part of NODEA's session counts its one mount.
    const double first = at("2026-03-02 00:00:00");
    drvusage::Part part = drvusage::choose(a, a.mounts[1].leaf, first, 24, 24, 2);
    EXPECT_EQ(part.count, 1);
    EXPECT_EQ(part.seconds, 1800);
    EXPECT_EQ(part.busy[12], 1800);
    // All mounts over 24 hours with two drives.
    part = drvusage::choose(a, 0, first, 24, 24, 2);
    EXPECT_EQ(part.count, 5);
    EXPECT_EQ(part.volumes.at(QStringLiteral("V2")), 2);
    ASSERT_FALSE(part.memo.isEmpty());
    EXPECT_EQ(part.memo.at(6), QStringLiteral("Total time mounted (hh:mm) : 02:05"));
    EXPECT_EQ(part.memo.last(),
              QStringLiteral("Relative mount time : 4 percent")); // 125 minutes div 28
    // Without drives there is no summary to keep.
    EXPECT_TRUE(drvusage::choose(a, 0, first, 24, 24, 0).memo.isEmpty());
}

namespace {

class AnalysisSim : public testsupport::OpsSim
{
protected:
    void TearDown() override
    {
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        testsupport::OpsSim::TearDown();
    }

    template <class W> W *open(const QString &server)
    {
        auto *w = new W(nullptr, false, W::kWinnum);
        windows.append(w);
        w->resize(1200, 900);
        w->settarget(server, 0);
        return w;
    }

    // The last 30 days up to tomorrow's 23:00 (whatever the time of day).
    static Period month()
    {
        const QDate today = korv::clock().now().date();
        return {today.addDays(-28), 0, today.addDays(1), 23};
    }

    QList<QPointer<Tjform>> windows;
};

// The texts a chart draws at a size, with the layout of its plot.
std::vector<ChartText> drawn(const ChartWidget *chart, ChartLayout &layout)
{
    QImage image(640, 220, QImage::Format_RGB32);
    QPainter p(&image);
    layout = chartlayout(chart->model(), QRectF(image.rect()), p);
    return charttexts(chart->model(), QRectF(image.rect()), p);
}

// The labels under the plot, each of them a time "hh:nn".
int timelabels(const ChartWidget *chart)
{
    ChartLayout l;
    int n = 0;
    for (const ChartText &t : drawn(chart, l))
        if (t.rect.top() > l.plot.bottom()) {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(t.text).hasMatch())
                << t.text.toStdString();
            ++n;
        }
    return n;
}

// The title drawn along the value axis, reading upwards; empty when there is none.
QString valuetitle(const ChartWidget *chart)
{
    ChartLayout l;
    for (const ChartText &t : drawn(chart, l))
        if (t.upwards && t.rect.right() <= l.plot.left())
            return t.text;
    return {};
}

} // namespace

TEST_F(AnalysisSim, DriveUsageNamesNodesFromSummaryOn71AndFromMessagesOn63)
{
    // SRV2 runs 6.3: its summary has no extended view.
    sim::ServerFacts facts;
    facts.name = QStringLiteral("SRV2");
    facts.version = 6;
    facts.release = 3;
    facts.level = 0;
    ASSERT_TRUE(svc->collector().setIspFacts(servarr.row(0)[slots[1]], facts));
    setversion(1, 630);
    for (int i : {0, 1}) {
        const QString server = i == 0 ? QStringLiteral("SRV1") : QStringLiteral("SRV2");
        auto *w = open<Tdrvusage_f>(server);
        w->pselect->setperiod(month());
        w->libcombo->setCurrentIndex(w->libcombo->findText(QStringLiteral("LIB1")));
        rec->clear();
        w->do_analysis();
        bool extended = false;
        for (const sim::RecordedRequest &r : rec->requests())
            extended = extended || r.p1.contains(QStringLiteral("summary_extended"));
        EXPECT_EQ(extended, i == 0) << server.toStdString();
        // Every nightly backup's tape mount is tied to the backup's node, whatever number
        // its session had (numbers start again after a restart in the month).
        int nightly = 0;
        for (const drvusage::Mount &m : w->analysis.mounts) {
            if (m.drive != QStringLiteral("DRIVE02") || m.kind != drvusage::NodeSession)
                continue;
            const QDateTime start = plat::fromTDateTime(m.start).addSecs(-300);
            const QStringList node =
                db(i,
                   QStringLiteral(
                       "SELECT ENTITY FROM SUMMARY WHERE ACTIVITY='BACKUP' AND SCHEDULE_NAME='NIGHTLY' "
                       "AND START_TIME=?"),
                   {sim::ispTimestamp(start)});
            ASSERT_EQ(node.size(), 1) << m.starttext.toStdString();
            EXPECT_EQ(m.who, node.first());
            ++nightly;
        }
        const QDateTime from = month().start();
        EXPECT_EQ(QString::number(nightly),
                  db(i,
                     QStringLiteral(
                         "SELECT COUNT(*) FROM SUMMARY WHERE ACTIVITY='BACKUP' AND SCHEDULE_NAME='NIGHTLY' "
                         "AND START_TIME>=?"),
                     {sim::ispTimestamp(from)})
                      .value(0));
        EXPECT_GT(nightly, 10);
        // The migrations' mounts are theirs; the mounts no message tells about are unknown.
        for (const drvusage::Mount &m : w->analysis.mounts) {
            if (m.drive == QStringLiteral("DRIVE01") && m.process != QStringLiteral("???")) {
                EXPECT_EQ(m.who, QStringLiteral("MIGRATION")) << m.starttext.toStdString();
            }
            if (m.process == QStringLiteral("???")) {
                EXPECT_EQ(m.who, QStringLiteral("Unknown process"));
            }
        }
        EXPECT_NE(w->memo->toPlainText().indexOf(QStringLiteral("Number of available drives : 3")), -1)
            << w->memo->toPlainText().toStdString();
    }
}

TEST_F(AnalysisSim, DriveUsageWithoutDrivesClearsTheFiguresAndQuotesTheLibrary)
{
    auto *w = open<Tdrvusage_f>(QStringLiteral("SRV1"));
    // Before the first analysis the bar chart has its title and its 0 to 100 axis.
    EXPECT_EQ(w->barchart->model().title, QStringLiteral("Percentage of drive capacity used per hour"));
    EXPECT_EQ(w->barchart->model().ymin, 0);
    EXPECT_EQ(w->barchart->model().ymax, 100);
    w->pselect->setperiod(month());
    w->libcombo->setCurrentIndex(w->libcombo->findText(QStringLiteral("LIB1")));
    w->do_analysis();
    ASSERT_TRUE(w->memo->toPlainText().contains(QStringLiteral("Total time mounted")));
    ASSERT_FALSE(w->barchart->model().series.empty());
    EXPECT_GE(timelabels(w->barchart), 5);

    // A volume chosen turns the bars of its mounts yellow and every other silver; the prompt
    // matches none, also after a volume was chosen.
    const auto colours = [w] {
        std::map<uint32_t, int> n;
        for (const korv::GanttRow &r : w->mg->bars.rows())
            for (const korv::GanttBar &b : r.list)
                ++n[b.colour];
        return n;
    };
    int bars = 0;
    for (const auto &[colour, n] : colours())
        bars += n;
    ASSERT_GT(w->volused->count(), 1);
    w->volused->setCurrentRow(1);
    const QString volume = w->volused->item(1)->data(Qt::UserRole).toString();
    const int mounts = int(std::count_if(w->analysis.mounts.begin(), w->analysis.mounts.end(),
                                         [&](const drvusage::Mount &m) { return m.volume == volume; }));
    ASSERT_GT(mounts, 0);
    EXPECT_EQ(colours(), (std::map<uint32_t, int>{{0x80FFFF, mounts}, {0xC0C0C0, bars - mounts}}));
    w->volused->setCurrentRow(0);
    EXPECT_EQ(colours(), (std::map<uint32_t, int>{{0xC0C0C0, bars}}));

    // The printout is set in the normal font, not the fixed-width one.
    bool previewed = false;
    QString fixedfont = QStringLiteral("unread");
    QTimer::singleShot(0, w, [&] {
        if (auto *p = qobject_cast<Tpreview_f *>(QApplication::activeModalWidget())) {
            previewed = true;
            fixedfont = korv::pageengine().fixedfontname;
            p->reject();
        }
    });
    ASSERT_TRUE(w->printbut->isEnabled());
    w->printbut->click();
    EXPECT_TRUE(previewed);
    EXPECT_EQ(fixedfont, QString());

    // The shared library has mounts (by the storage agent) but no drives of its own.
    w->libcombo->setCurrentIndex(w->libcombo->findText(QStringLiteral("SHRLIB")));
    w->do_analysis();
    EXPECT_FALSE(w->analysis.mounts.empty());
    for (const drvusage::Mount &m : w->analysis.mounts)
        EXPECT_EQ(m.who, QStringLiteral("STA1"));
    EXPECT_FALSE(w->memo->toPlainText().contains(QStringLiteral("Total time mounted")));
    EXPECT_TRUE(w->barchart->model().series.empty());

    // A library name with a quote goes into the selects as one literal.
    w->libcombo->addItem(QStringLiteral("O'LIB"));
    w->libcombo->setCurrentIndex(w->libcombo->count() - 1);
    rec->clear();
    w->do_analysis();
    int quoted = 0;
    for (const sim::RecordedRequest &r : rec->requests())
        quoted += r.p1.contains(QStringLiteral("library_name='O''LIB'")) ? 1 : 0;
    EXPECT_EQ(quoted, 2);
    EXPECT_TRUE(w->analysis.mounts.empty());
}

TEST_F(AnalysisSim, ProcessAnalysisTitlesItsDataAxisAndNeverShowsANegativeActiveTime)
{
    auto *w = open<Tprocanal_f>(QStringLiteral("SRV1"));
    w->pselect->setperiod(month());
    w->updatecontent();
    ASSERT_FALSE(w->analysis.lines.empty());
    EXPECT_EQ(valuetitle(w->barhchart), QStringLiteral("MBytes"));
    EXPECT_GE(timelabels(w->barhchart), 3);
    for (const ProcessLine &l : w->analysis.lines)
        EXPECT_GE(l.active, 0) << l.process.toStdString();
}

TEST_F(AnalysisSim, SessionAnalysisQuotesTypedNodesAndSingleNodeReadsProxyItems)
{
    auto *w = open<Tsesanal_f>(QStringLiteral("SRV1"));
    w->pselect->setperiod(month());
    w->updatecontent();
    const QStringList nodes =
        db(0,
           QStringLiteral("SELECT DISTINCT ENTITY FROM SUMMARY WHERE ACTIVITY IN "
                          "('BACKUP','ARCHIVE') AND PROCESSES>0 AND AFFECTED>0 AND START_TIME>=?"),
           {sim::ispTimestamp(month().start())});
    EXPECT_EQ(int(w->analysis.totals.size()), nodes.size());
    EXPECT_TRUE(w->ttmemo->toPlainText().startsWith(QStringLiteral("Total sessions : ")));

    // Every bar of the sessions per quarter hour is navy, every bar of the data per hour lime;
    // the value axes are titled, the bars named by their times.
    const struct
    {
        ChartWidget *chart;
        uint32_t colour;
        QString title;
    } charts[] = {{w->barqchart, 0x800000u, QStringLiteral("Sessions")},
                  {w->barhchart, 0x00FF00u, QStringLiteral("MBytes")}};
    for (const auto &[chart, colour, title] : charts) {
        SCOPED_TRACE(chart->objectName().toStdString());
        EXPECT_EQ(valuetitle(chart), title);
        EXPECT_GE(timelabels(chart), 3);
        ASSERT_EQ(chart->model().series.size(), 1u);
        const ChartSeries &bars = chart->model().series.front();
        EXPECT_EQ(bars.kind, ChartKind::Bar);
        EXPECT_EQ(bars.colour, colour);
        ASSERT_FALSE(bars.points.empty());
        for (const ChartPoint &p : bars.points)
            EXPECT_EQ(p.colour, colour);
    }

    // Typed text: upper case, "*" as "%", the quote doubled.
    w->nselect->nodecombo->setEditText(QStringLiteral("o'x*"));
    rec->clear();
    ui->answer(plat::Answer::Ok); // nothing found
    w->updatecontent();
    ASSERT_FALSE(rec->requests().isEmpty());
    EXPECT_TRUE(rec->requests().last().p1.contains(QStringLiteral("entity like 'O''X%'")));
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Sorry, no data was found in this time period"));

    // The single node window: a proxy item finds its node's sessions.
    auto *s = open<Tnosessum_f>(QStringLiteral("SRV1"));
    const int proxy = s->nodecombo->findText(QStringLiteral(" ("), Qt::MatchContains);
    ASSERT_GE(proxy, 0);
    s->nodecombo->setCurrentIndex(proxy);
    rec->clear();
    s->updatecontent();
    const QString node = sesanal::nodeofitem(s->nodecombo->currentText());
    EXPECT_TRUE(rec->requests().last().p1.contains(QStringLiteral("entity='") + node + u'\''));
    EXPECT_FALSE(s->rows.empty());
    EXPECT_GT(s->days.average, 0);
}
