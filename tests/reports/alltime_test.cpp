// The timing window: its time axis, hour marks, strip order, session lines, quarter-hour data,
// graph scale and detail lines on hand-made rows; the window against the simulated collector
// (its strips, the period check, a failed sample block, two windows side by side, the print).

#include "core/registry.h"
#include "display/perselect.h"
#include "platform/tdatetime.h"
#include "reports/alltime.h"
#include "sim/collector/ispserver.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/pdfreadback.h"
#include "tests/support/runtool.h"
#include "tests/support/scriptedui.h"
#include "wire/datepattern.h"
#include "wire/quarterhour.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using korv::StripKind;
using korv::StripPlan;

namespace {

// Seconds of a time of 13 Dec 2026.
int64_t at(int h, int m = 0, int day = 13)
{
    // The day comes last and defaults to the 13th, so at(2) is 02:00 on the 13th and at(0, 0, 12)
    // is midnight at the start of the 12th. Hours run from 0 to 23: QTime(24, 0) is not a valid
    // time, so midnight after the 13th would be at(0, 0, 14).
    return korv::tdatetosecs(plat::toTDateTime(QDateTime(QDate(2026, 12, day), QTime(h, m))));
}

// The way back from at(), as summary text: at(10) becomes "2026-12-13 10:00:00.000000". The zeros
// are literal characters of the format, so a fraction of a second is not carried.
QString stamp(int64_t secs)
{
    return plat::fromTDateTime(korv::secstotdate(secs))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.000000"));
}

// A summary grid of rows given as column -> text.
struct Rows
{
    plat::StringGrid g;
    Rows() { g.setColCount(korv::kTcColumns); }
    // Returns the row's index, which is what mounts(), process() and node() hand back below, so
    // the order of the add() calls fixes the numbers the tests expect. The cells are written after
    // the two times and can therefore replace them.
    int add(int64_t start, int64_t end, std::initializer_list<std::pair<int, QString>> cells)
    {
        // The grid's tag holds the number of rows filled so far, apart from the grid's own row
        // count. The first add() writes row 0 and leaves the tag at 1.
        const int r = g.tag();
        g.setRowCount(r + 1);
        g.setCell(korv::kTcStart, r, stamp(start));
        g.setCell(korv::kTcEnd, r, stamp(end));
        for (const auto &[c, t] : cells)
            g.setCell(c, r, t);
        g.setTag(r + 1);
        return r;
    }
};

} // namespace

TEST(TimingAxis, TimeToXOnScreenAndPage)
{
    // Ten hours on a width of 1020: the axis ends 20 short of the width, so the end falls on x
    // 1000 and an hour takes 100 pixels.
    const korv::TimeAxis a{at(10), at(20), 1020};
    struct Case
    {
        int64_t t;
        // px is the place on the page, from a left edge of 200 and a full width of 1000, with
        // nothing taken off. One minute is 1000 / 600 = 1.67 pixels and is cut to 1, not rounded
        // to 2.
        int x, px;
    } cases[] = {{at(10), 0, 200}, {at(20), 1000, 1200}, {at(15), 500, 700}, {at(10, 1), 1, 201}};
    for (const Case &c : cases) {
        EXPECT_EQ(a.x(c.t), c.x);
        EXPECT_EQ(a.printx(c.t, 200, 1000), c.px);
    }
    // An empty period maps everything to the start instead of dividing by zero.
    const korv::TimeAxis empty{at(10), at(10), 1020};
    EXPECT_EQ(empty.x(at(12)), 0);
    EXPECT_EQ(empty.printx(at(12), 200, 1000), 200);
}

TEST(TimingAxis, HourMarksKeepTheirLabelsApart)
{
    // A wide window and a short period: every hour labelled, from the hour after the start.
    korv::HourMarks m = korv::hourmarks(at(10, 30), at(14), 200, 28);
    EXPECT_EQ(m.step, 1);
    // The end of the period gets no mark either: 14:00 is missing here.
    EXPECT_EQ(m.times, (std::vector<int64_t>{at(11), at(12), at(13)}));
    // A start on the hour marks the next one.
    EXPECT_EQ(korv::hourmarks(at(10), at(12), 200, 28).times, (std::vector<int64_t>{at(11)}));
    // Narrow: 10 pixels an hour and a gap of 28 need every third hour.
    m = korv::hourmarks(at(0), at(12), 10, 28);
    // The step is the fewest hours whose width reaches the gap: 2 * 10 = 20 is short of 28, 3 * 10
    // = 30 is enough. Counting starts at 01:00, the first full hour after the start.
    EXPECT_EQ(m.step, 3);
    EXPECT_EQ(m.times, (std::vector<int64_t>{at(1), at(4), at(7), at(10)}));
    // A distance equal to the gap is enough: 2 * 14 = 28.
    EXPECT_EQ(korv::hourmarks(at(0), at(12), 14, 28).step, 2);
    // A start at 23:xx marks 00 of the next day.
    m = korv::hourmarks(at(23, 40, 12), at(2), 50, 28);
    // front() on an empty vector is undefined, so the test has to stop here if no mark came back.
    ASSERT_FALSE(m.times.empty());
    EXPECT_EQ(m.times.front(), at(0));
}

TEST(TimingPlan, StripsInTheirOrder)
{
    using P = StripPlan;
    // Drives come in as library and name, while a Drive strip is expected to hold the name as its
    // key and the library after it.
    const std::vector<std::pair<QString, QString>> drives = {{"LIB1", "DRIVE01"}, {"LIB1", "DRIVE02"}};
    // A process key is activity and entity joined by "#". The caption puts two spaces in place of
    // the "#", except for PROCESS_END, which shows the entity alone.
    const QStringList keys = {"MIGRATION#BACKUPPOOL", "PROCESS_END#BACKUPPOOL"};
    const std::vector<StripPlan> plan = korv::buildplan(false, drives, keys, {"DISKA", "DISKB"}, {"NODE1"});
    // Each graph strip follows a heading with an empty caption, which serves as a gap; drives,
    // processes and sessions follow a heading with words. A missing or extra gap shifts every
    // later index, so the whole list is compared.
    const std::vector<StripPlan> want = {
        P{StripKind::Heading, "Mounts", {}, {}},
        P{StripKind::Drive, "LIB1-DRIVE01", "DRIVE01", "LIB1"},
        P{StripKind::Drive, "LIB1-DRIVE02", "DRIVE02", "LIB1"},
        P{StripKind::Heading, "Processes", {}, {}},
        P{StripKind::Process, "MIGRATION  BACKUPPOOL", "MIGRATION#BACKUPPOOL", {}},
        P{StripKind::Process, "BACKUPPOOL", "PROCESS_END#BACKUPPOOL", {}},
        P{StripKind::Heading, {}, {}, {}},
        P{StripKind::ProcessData, "Process data per 15 minutes (MB)", {}, {}},
        P{StripKind::Heading, {}, {}, {}},
        P{StripKind::DiskPool, "Disk pool usage (DISKA)", "DISKA", {}},
        P{StripKind::Heading, {}, {}, {}},
        P{StripKind::DiskPool, "Disk pool usage (DISKB)", "DISKB", {}},
        P{StripKind::Heading, {}, {}, {}},
        P{StripKind::Log, "Log utilization", {}, {}},
        P{StripKind::Heading, {}, {}, {}},
        P{StripKind::Sessions, "Number of sessions", {}, {}},
        P{StripKind::Heading, {}, {}, {}},
        P{StripKind::SessionData, "Session data per 15 minutes (MB)", {}, {}},
        P{StripKind::Heading, "Client schedules", {}, {}},
        P{StripKind::Session, "NODE1", "NODE1", {}},
        P{StripKind::Heading, {}, {}, {}},
    };
    EXPECT_EQ(plan, want);
    // A drive is a single bar 20 high; index 7 is the process data graph, which takes 80.
    EXPECT_EQ(plan[1].height(), 20);
    EXPECT_EQ(plan[7].height(), 80);

    // OS/390: no mounts. No disk pools: two empty headings in a row before the log.
    const std::vector<StripPlan> bare = korv::buildplan(true, drives, {}, {}, {});
    ASSERT_GE(bare.size(), 5u);
    // Both drives were passed in, so the absence of their heading and strips comes from the OS/390
    // flag and not from an empty list.
    EXPECT_EQ(bare[0].caption, "Processes");
    for (const StripPlan &p : bare)
        EXPECT_NE(p.kind, StripKind::Drive);
    // Index 2 is the process data graph. The heading at 3 is the gap that would stand before the
    // first pool, the one at 4 the gap before the log; with pools, their strips would lie between
    // the two.
    EXPECT_EQ(bare[3].kind, StripKind::Heading);
    EXPECT_EQ(bare[4].kind, StripKind::Heading);
    EXPECT_EQ(bare[5].kind, StripKind::Log);

    // 45 nodes: "Client schedules" before nodes 1, 21 and 41.
    QStringList nodes;
    for (int i = 1; i <= 45; ++i)
        nodes.append(QStringLiteral("N%1").arg(i));
    const std::vector<StripPlan> many = korv::buildplan(true, {}, {}, {}, nodes);
    QStringList before;
    // Starts at 1 because each strip is judged by the one before it. Looking back instead of ahead
    // keeps the index in range even if a heading were the last strip.
    for (size_t i = 1; i < many.size(); ++i)
        if (many[i - 1].caption == "Client schedules")
            before.append(many[i].caption);
    // The heading is repeated every 20 nodes, so 45 nodes make groups of 20, 20 and 5.
    EXPECT_EQ(before, (QStringList{"N1", "N21", "N41"}));
}

// A group whose read failed says so where it would stand, rather than looking like a server
// without drives, pools or nodes; a strip drawn from data that did not come says so too.
TEST(TimingPlan, WhatWasNotReadIsCaptionedSo)
{
    using P = StripPlan;
    // Only the flags under test are cleared. Those left alone count as read, which is why the log
    // and session captions stay plain in the first list.
    korv::StripReads reads;
    reads.drives = false;
    reads.pools = false;
    reads.nodes = false;
    const std::vector<StripPlan> lists = korv::buildplan(false, {}, {"BACKUP#DISKA"}, {}, {}, reads, true);
    const std::vector<StripPlan> want = {
        P{StripKind::Heading, "Mounts (not read)", {}, {}},
        P{StripKind::Heading, "Processes", {}, {}},
        P{StripKind::Process, "BACKUP  DISKA", "BACKUP#DISKA", {}},
        P{StripKind::Heading, {}, {}, {}},
        P{StripKind::ProcessData, "Process data per 15 minutes (MB)", {}, {}},
        P{StripKind::Heading, {}, {}, {}},
        P{StripKind::Heading, "Disk pool usage (not read)", {}, {}},
        P{StripKind::Heading, {}, {}, {}},
        P{StripKind::Log, "Log utilization", {}, {}},
        P{StripKind::Heading, {}, {}, {}},
        P{StripKind::Sessions, "Number of sessions", {}, {}},
        P{StripKind::Heading, {}, {}, {}},
        P{StripKind::SessionData, "Session data per 15 minutes (MB)", {}, {}},
        P{StripKind::Heading, "Client schedules (not read)", {}, {}},
        P{StripKind::Heading, {}, {}, {}},
    };
    // One heading stands in for all the pool strips, with the usual gap on either side, so the log
    // keeps the place it would have after a single pool.
    EXPECT_EQ(lists, want);

    // The timing rows and the samples missing: every strip drawn from them says so.
    korv::StripReads data;
    // The timing rows feed the drive, process, process data and session strips; the samples feed
    // the pools, the log and the number of sessions. Clearing both marks all of these.
    data.timing = false;
    data.samples = false;
    QStringList captions;
    for (const StripPlan &p :
         korv::buildplan(false, {{"LIB1", "DRIVE01"}}, {}, {"DISKA"}, {"NODE1"}, data, true))
        if (!p.caption.isEmpty())
            captions << p.caption;
    // "Mounts" stays plain because the drive list itself was read; it is the strip of DRIVE01 that
    // lacks its rows. With the sessions it is the other way round: the heading carries the words
    // and NODE1 keeps its bare name.
    EXPECT_EQ(captions, (QStringList{"Mounts", "LIB1-DRIVE01 (not read)", "Processes (not read)",
                                     "Process data per 15 minutes (MB) (not read)",
                                     "Disk pool usage (DISKA) (not read)", "Log utilization (not read)",
                                     "Number of sessions (not read)",
                                     "Session data per 15 minutes (MB) (not read)", "Client schedules (not read)",
                                     "NODE1"}));
}

TEST(TimingData, RowsIndexedByDriveProcessAndNode)
{
    Rows rows;
    // The drive cell may carry the device in brackets after the name. Row 0 must still be found
    // under plain "DRIVE01", together with row 1, which has no device.
    rows.add(at(1), at(2),
             {{korv::kTcActivity, "TAPE MOUNT"},
              {korv::kTcLibrary, "LIB1"},
              {korv::kTcDrive, "DRIVE01 (/dev/rmt0)"}});
    rows.add(at(3), at(4),
             {{korv::kTcActivity, "TAPE MOUNT"}, {korv::kTcLibrary, "LIB1"}, {korv::kTcDrive, "DRIVE01"}});
    // The same drive name in another library: the index needs both parts, or row 2 would show up
    // on the strip of LIB1.
    rows.add(at(3), at(4),
             {{korv::kTcActivity, "TAPE MOUNT"}, {korv::kTcLibrary, "LIB2"}, {korv::kTcDrive, "DRIVE01"}});
    rows.add(at(1), at(2), {{korv::kTcActivity, "MIGRATION"}, {korv::kTcEntity, "POOLB"}});
    rows.add(at(1), at(2),
             {{korv::kTcActivity, "BACKUP"}, {korv::kTcEntity, "NODE1"}, {korv::kTcCommmeth, "Tcp/Ip"}});
    rows.add(at(2), at(3), {{korv::kTcActivity, "MIGRATION"}, {korv::kTcEntity, "POOLA"}});
    rows.add(at(3), at(4), {{korv::kTcActivity, "MIGRATION"}, {korv::kTcEntity, "POOLA"}});
    korv::TimingData d;
    d.assign(rows.g, at(0), at(12));
    // Row numbers come back in ascending order, and an unknown drive gives an empty list, not an
    // error.
    EXPECT_EQ(d.mounts("LIB1", "DRIVE01"), (std::vector<int>{0, 1}));
    EXPECT_EQ(d.mounts("LIB2", "DRIVE01"), (std::vector<int>{2}));
    EXPECT_TRUE(d.mounts("LIB1", "DRIVE09").empty());
    // Keys are sorted and each appears once: POOLB was added before POOLA but comes second, and
    // the two POOLA rows share a key. The BACKUP row has a communication method, which makes it a
    // session, so it gives no process key.
    EXPECT_EQ(d.processkeys(), (QStringList{"MIGRATION#POOLA", "MIGRATION#POOLB"}));
    EXPECT_EQ(d.process("MIGRATION#POOLA"), (std::vector<int>{5, 6}));
    EXPECT_EQ(d.node("NODE1"), (std::vector<int>{4}));

    // Empty times stand for the period's ends.
    Rows open;
    // The zeros are placeholders; both time cells are blanked in the next two lines, since add()
    // cannot leave them empty by itself.
    const int r = open.add(0, 0, {{korv::kTcActivity, "BACKUP"}});
    open.g.setCell(korv::kTcStart, r, {});
    open.g.setCell(korv::kTcEnd, r, {});
    // The same TimingData is filled a second time. assign() must drop the earlier rows, or row 0
    // would still be the tape mount from 01:00.
    d.assign(open.g, at(5), at(9));
    EXPECT_EQ(d.rows()[0].start, at(5));
    EXPECT_EQ(d.rows()[0].end, at(9));
}

TEST(TimingData, SessionsOverlappingGoOnLinesOfTheirOwnAndNoneIsDropped)
{
    Rows rows;
    // With auto this is an initializer_list whose elements live as long as the variable, so it can
    // be handed to add() again and again. The first pair names its type because the type cannot be
    // deduced from braces alone.
    const auto session = {std::pair<int, QString>{korv::kTcEntity, "NODE1"}, {korv::kTcCommmeth, "Tcp/Ip"}};
    rows.add(at(10), at(11), session);
    rows.add(at(10, 30), at(12), session); // overlaps the first
    rows.add(at(11), at(13), session);     // touches the first's end: overlaps too (inclusive)
    rows.add(at(13, 1), at(14), session);  // after the first: back on line 0
    korv::TimingData d;
    d.assign(rows.g, at(0), at(23));
    auto lines = korv::placesessions(d, d.node("NODE1"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[0][1].row, 3);
    EXPECT_EQ(lines[1][0].row, 1);
    EXPECT_EQ(lines[2][0].row, 2);

    // Idle and media wait are shared out over parallel sessions.
    Rows par;
    par.add(at(10), at(11),
            {{korv::kTcEntity, "N"},
             {korv::kTcIdle, "600"},
             {korv::kTcMediaw, "1200"},
             {korv::kTcProcesses, "2"},
             {korv::kTcCommmeth, "Tcp/Ip"}});
    d.assign(par.g, at(0), at(23));
    lines = korv::placesessions(d, d.node("N"));
    // The fields are start, end of activity, end of idle time, end, and row. With 2 processes,
    // idle 600 / 2 = 300 and media wait 1200 / 2 = 600 seconds, laid back from the end: active
    // until 10:45, idle until 10:50, waiting for media until 11:00.
    EXPECT_EQ(lines[0][0], (korv::SessionEntry{at(10), at(11) - 600 - 300, at(11) - 600, at(11), 0}));

    // 25 sessions overlapping each other: all on lines and all in the details.
    Rows many;
    // With equal times no session can share a line with another, so 25 sessions need 25 lines; a
    // fixed upper limit on lines would show here.
    for (int i = 0; i < 25; ++i)
        many.add(at(10), at(12), session);
    d.assign(many.g, at(0), at(23));
    lines = korv::placesessions(d, d.node("NODE1"));
    EXPECT_EQ(lines.size(), 25u);
    // The details are built from the placed lines, not from the rows, so a session lost in placing
    // would be missing here too. Each session gives one "Session number" line.
    const korv::DetailLines details = korv::sessiondetails(d, lines, korv::consolelocale());
    EXPECT_EQ(std::count_if(details.begin(), details.end(),
                            [](const auto &l) { return l.first == "Session number"; }),
              25);
}

TEST(TimingData, DataPerQuarterHour)
{
    struct Case
    {
        int64_t start, end;
        // One MB is 1048576 bytes, so 524288 is half a MB and the last two cases land exactly on
        // 2.5 and 3.5.
        qint64 bytes;
        std::vector<std::pair<int64_t, int64_t>> slots; // slot time, MB
    } cases[] = {
        // 35 minutes of 300 MB from 10:05: 100 MB in 10:15, 10:30 and 10:45.
        {at(10, 5), at(10, 40), 300 * 1048576LL, {{at(10, 15), 100}, {at(10, 30), 100}, {at(10, 45), 100}}},
        // Exactly 15 minutes: one slot.
        {at(10, 0), at(10, 15), 40 * 1048576LL, {{at(10, 0), 40}}},
        // Halves to even: 2.5 MB is 2, 3.5 MB is 4.
        {at(11, 0), at(11, 5), 5 * 524288LL, {{at(11, 0), 2}}},
        {at(11, 0), at(11, 5), 7 * 524288LL, {{at(11, 0), 4}}},
    };
    // The amount is split evenly over the slots, even when the last is only partly covered: 35
    // minutes need three quarters, and 300 MB gives each 100. Every case builds fresh rows so that
    // amounts do not add up between cases.
    for (const Case &c : cases) {
        Rows rows;
        rows.add(c.start, c.end,
                 {{korv::kTcEntity, "N"},
                  {korv::kTcCommmeth, "Tcp/Ip"},
                  {korv::kTcBytes, QString::number(c.bytes)}});
        // A process with number "0" counts nowhere.
        rows.add(c.start, c.end,
                 {{korv::kTcActivity, "X"}, {korv::kTcNumber, "0"}, {korv::kTcBytes, "999999999"}});
        korv::TimingData d;
        d.assign(rows.g, at(10), at(12));
        // true asks for the sessions, false for the processes. Only the first row has a
        // communication method, so the huge amount of the second could appear only in the process
        // call below.
        const korv::GraphData s = korv::quarterhourdata(d, true, at(10), at(12));
        // Two hours hold 8 quarters. Slots without data are kept with the value 0, which is why
        // the loop below picks out the others before comparing.
        EXPECT_EQ(s.count, 8);
        std::vector<std::pair<int64_t, int64_t>> got;
        for (size_t k = 0; k < s.values.size(); ++k)
            if (s.values[k] != 0)
                got.emplace_back(s.times[k], s.values[k]);
        EXPECT_EQ(got, c.slots);
        EXPECT_EQ(korv::quarterhourdata(d, false, at(10), at(12)).maxvalue, 0);
    }
}

TEST(TimingData, SamplesStrictlyInsideThePeriod)
{
    korv::QuarterHourBlock b;
    // Percentages are stored under the pool's index, here 0, but asked for by its name, so the
    // name has to be set for DISKA to be found.
    b.setPoolName(0, u"DISKA");
    b.setRingIndex(0);
    for (int s = 0; s < 5; ++s) {
        // Five samples at 10:00, 10:15, 10:30, 10:45 and 11:00. The first and last lie on the ends
        // of the period and are left out, so the values 10 and 14 must not come back.
        b.setTime(s, korv::secstotdate(at(10) + 900 * s));
        b.setLogPct(s, 10 + s);
        b.setPoolPctB(s, 0, 50 + s);
    }
    const korv::GraphData log = korv::sampledata(b, korv::SampleValue::Log, {}, at(10), at(11));
    EXPECT_EQ(log.values, (std::vector<int64_t>{11, 12, 13}));
    EXPECT_EQ(log.maxvalue, 13);
    EXPECT_EQ(korv::sampledata(b, korv::SampleValue::DiskPool, "DISKA", at(10), at(11)).values,
              (std::vector<int64_t>{51, 52, 53}));
    // A pool the block does not name gives an empty graph, which the window test with NEWDISKPOOL
    // relies on as well.
    EXPECT_EQ(korv::sampledata(b, korv::SampleValue::DiskPool, "OTHER", at(10), at(11)).count, 0);
}

TEST(TimingGraph, StepTableAndValuesBeyondIt)
{
    // The pairs sit on both sides of a change of step: 4 still takes 1, 5 takes 2; 8 takes 2, 9
    // takes 5. A maximum of 0 gives 1, so the step is not zero for a graph without data.
    const std::pair<int64_t, int64_t> cases[] = {{0, 1},
                                                 {4, 1},
                                                 {5, 2},
                                                 {8, 2},
                                                 {9, 5},
                                                 {101, 50},
                                                 {6400, 2000},
                                                 {6401, 3500},
                                                 {3200001, 1500000},
                                                 {6000000, 1500000},
                                                 {9000000, 2500000}};
    for (const auto &[max, step] : cases) {
        EXPECT_EQ(korv::graphstep(max), step) << max;
        // Four steps have to reach the maximum. For 9 a step of 2 gives only 8, so 5 is needed;
        // for 9000000 a step of 2500000 gives 10000000.
        EXPECT_GE(4 * korv::graphstep(max), max) << max;
    }
}

TEST(TimingDetails, DriveProcessAndTotalHours)
{
    EXPECT_EQ(korv::totalhours(25 * 3600), "25:00");
    // Hours run on past 24 instead of wrapping to a new day, and the 59 odd seconds are dropped,
    // not rounded up.
    EXPECT_EQ(korv::totalhours(27 * 3600 + 5 * 60 + 59), "27:05");
    Rows rows;
    // From midnight on the 12th to 01:00 on the 13th: 25 hours, so a total shown as a time of day
    // would read 01:00.
    rows.add(at(0, 0, 12), at(1, 0, 13),
             {{korv::kTcActivity, "TAPE MOUNT"},
              {korv::kTcLibrary, "L"},
              {korv::kTcDrive, "D"},
              {korv::kTcVolume, "VOL1"}});
    rows.add(at(2), at(3),
             {{korv::kTcActivity, "MIGRATION"},
              {korv::kTcEntity, "P"},
              {korv::kTcNumber, "7"},
              {korv::kTcBytes, "7200000"},
              {korv::kTcSuccessful, "NO"},
              {korv::kTcMediaw, "75"}});
    korv::TimingData d;
    d.assign(rows.g, at(0, 0, 12), at(12));
    const korv::DetailLines drive = korv::drivedetails(d, d.mounts("L", "D"), korv::consolelocale());
    ASSERT_GE(drive.size(), 4u);
    EXPECT_EQ(drive[0], (std::pair<QString, QString>{"Total number of mounts", "1"}));
    EXPECT_EQ(drive[1], (std::pair<QString, QString>{"Total mount time", "25:00"}));
    // An empty pair separates the totals from the first mount, whose start time is therefore at
    // index 3.
    EXPECT_EQ(drive[2], (std::pair<QString, QString>{}));
    // The details show whole seconds, so the fraction is cut off the stamp before comparing.
    EXPECT_EQ(drive[3].second, stamp(at(0, 0, 12)).section('.', 0, 0));
    const korv::DetailLines proc = korv::processdetails(d, d.process("MIGRATION#P"), korv::consolelocale());
    QStringList labels;
    for (const auto &l : proc)
        labels.append(l.first);
    // The order of the labels matters, as the values below are taken by index. The empty label at
    // the end closes the block of one process.
    EXPECT_EQ(labels, (QStringList{"Start time", "End time", "Elapsed time (hh:mm)", "Process number",
                                   "Number of parallel processes", "Files processed", "Files failed",
                                   "Data amount processed", "Data rate per hour", "Successful",
                                   "Time waiting for media (hh:mm:ss)", ""}));
    EXPECT_EQ(proc[2].second, "01:00");
    // Index 10 is the media wait: 75 seconds, written with hours even when there are none.
    EXPECT_EQ(proc[10].second, "00:01:15");
}

namespace {

// Opens timing windows on the demo servers with every message box answered from a script. open()
// leaves a window already built; a test then changes the period or the client box and presses "Go"
// through gobutClick() to build again.
class TimingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(demo.start());
        ui = std::make_unique<testsupport::ScriptedUi>();
    }
    // An answer left over means that a message the test expected did not appear, so it fails the
    // test even when all else matched.
    void TearDown() override { EXPECT_EQ(ui->unused(), 0); }

    // The order counts: the quick choice fixes the end of the period, setperiod() moves the start
    // back from that end, and settarget() builds the strips for the period it finds. The caller
    // owns the window, since it has no parent.
    std::unique_ptr<Talltime_f> open(const QString &server, int hours = 24, int width = 1000)
    {
        auto w = std::make_unique<Talltime_f>(nullptr);
        w->resize(width, 600);
        w->pselect->quickcomboClick(2); // the last 24 hours
        setperiod(*w, hours);
        w->settarget(server, 0);
        return w;
    }
    static void setperiod(Talltime_f &w, int hours)
    {
        // Counted back on the calendar, as the window counts a period's hours.
        korv::Period p = w.pselect->periodvalue();
        // Negative when the period reaches into an earlier day: an end at 15 and 72 hours give 15
        // - 72 = -57.
        const int back = p.tohour - hours;
        // Division cuts towards zero, so 23 is taken off first to round down: (-57 - 23) / 24 = -3
        // days, and the start hour is -57 + 72 = 15. For -1 it gives -1 day and hour 23, for -24
        // it gives -1 day and hour 0.
        const int days = back >= 0 ? 0 : (back - 23) / 24;
        p.fromdate = p.todate.addDays(days);
        p.fromhour = back - days * 24;
        w.pselect->setperiod(p);
    }
    // Headings with an empty caption stay in the list, so a position in it is also the strip's
    // index in strips() and can be passed to opendetail().
    static QStringList captions(const Talltime_f &w)
    {
        QStringList out;
        for (const auto &s : w.dockhome->strips())
            out.append(s->plan().caption);
        return out;
    }
    // Gives -1 if there is no such strip. Callers that use the result as an index count on the
    // strip being there.
    static int first(const Talltime_f &w, StripKind kind)
    {
        const auto &strips = w.dockhome->strips();
        for (size_t i = 0; i < strips.size(); ++i)
            if (strips[i]->plan().kind == kind)
                return int(i);
        return -1;
    }

    // Members are built in this order and destroyed in reverse: the script goes first, then the
    // console, and the clean state last, so the console starts and ends within it.
    testsupport::CleanState clean;
    testsupport::DemoConsole demo;
    std::unique_ptr<testsupport::ScriptedUi> ui;
};

} // namespace

TEST_F(TimingWindow, BuildsEveryKindOfStripFromTheDemo)
{
    auto w = open(QStringLiteral("PROD01"), 72);
    const QStringList c = captions(*w);
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(c.front(), "Mounts");
    EXPECT_TRUE(c.contains("LIB1-DRIVE01"));
    EXPECT_TRUE(c.contains("MIGRATION  BACKUPPOOL"));
    EXPECT_TRUE(c.contains("Disk pool usage (BACKUPPOOL)"));
    // A drive named with its device in the summary is the drive's.
    const int drive = c.indexOf("LIB1-DRIVE01");
    EXPECT_FALSE(w->dockhome->strips()[size_t(drive)]->details().empty());
    EXPECT_GT(w->data.mounts("LIB1", "DRIVE01").size(), 3u);
    // The sample graphs have points, the process data some MB.
    EXPECT_GT(w->dockhome->strips()[size_t(first(*w, StripKind::Log))]->graph().count, 0);
    EXPECT_GT(w->dockhome->strips()[size_t(first(*w, StripKind::ProcessData))]->graph().maxvalue, 0);
    // No client session strips unless asked.
    EXPECT_EQ(first(*w, StripKind::Session), -1);
    // Checking the box changes only the choice; the strips are looked at after "Go" has built them
    // with the nodes.
    w->clientcheck->setChecked(true);
    w->gobutClick();
    EXPECT_GE(first(*w, StripKind::Session), 0);
    EXPECT_TRUE(captions(*w).contains("Client schedules"));

    // "?" on the drive strip opens a detail window; every click another.
    QWidget *d1 = w->opendetail(drive);
    QWidget *d2 = w->opendetail(drive);
    ASSERT_TRUE(d1 && d2);
    EXPECT_NE(d1, d2);
    EXPECT_EQ(d1->windowTitle(), "Mount info for LIB1-DRIVE01");
    // The first four lines are the two totals, the gap and the first start time, so more than four
    // means that a mount is really listed.
    EXPECT_GT(d1->findChild<QListWidget *>("list")->count(), 4);
    // Headings have none.
    EXPECT_EQ(w->opendetail(0), nullptr);

    // The first screen paints.
    QImage img(854, 604, QImage::Format_RGB32);
    // Declared after the image and so destroyed before it, as a QPainter must not outlive the
    // image it paints on.
    QPainter p(&img);
    w->dockhome->render(p, 0, 604);
}

TEST_F(TimingWindow, PeriodLimitsAndGoAfterARefusal)
{
    // The longest period that still builds; one hour more is refused below.
    auto w = open(QStringLiteral("PROD01"), 349);
    EXPECT_FALSE(w->dockhome->strips().empty());
    // 350 hours: the message, the strips of the last build stay.
    const size_t before = w->dockhome->strips().size();
    setperiod(*w, 350);
    // The answer has to be queued before "Go", because the message box is answered while
    // gobutClick() is still running.
    ui->answer(plat::Answer::Ok);
    w->gobutClick();
    ASSERT_FALSE(ui->shown().empty());
    EXPECT_EQ(ui->shown().back().text, "Sorry, you can select 14 days maximum");
    EXPECT_EQ(w->dockhome->strips().size(), before);
    // Shortened, "Go" builds again.
    setperiod(*w, 2);
    w->gobutClick();
    // The axis counts in seconds, so a difference of 7200 shows that it was set anew for the
    // shorter period.
    EXPECT_EQ(w->axis.stop - w->axis.start, 2 * 3600);
    // An empty period is refused.
    setperiod(*w, 0);
    ui->answer(plat::Answer::Ok);
    w->gobutClick();
    EXPECT_EQ(ui->shown().back().text, "Sorry, the period must end after it starts");
    // The refusal comes before the axis is touched: it still holds the 2 hours of the last good
    // build.
    EXPECT_EQ(w->axis.stop - w->axis.start, 2 * 3600);
}

TEST_F(TimingWindow, AFailedSampleBlockDrawsEmptyGraphs)
{
    auto w = open(QStringLiteral("PROD01"));
    // Shows that the graph has points with a proper block; without this, the zero further down
    // would prove nothing.
    ASSERT_GT(w->dockhome->strips()[size_t(first(*w, StripKind::Log))]->graph().count, 0);
    // A block cut short: not taken.
    demo.rec->answer(QStringLiteral("X/A"), [](const sim::RecordedRequest &) {
        return std::optional<sim::LocalReply>(sim::LocalReply{0, {}, QByteArray("short")});
    });
    w->gobutClick();
    EXPECT_EQ(w->dockhome->strips()[size_t(first(*w, StripKind::Log))]->graph().count, 0);
    EXPECT_EQ(w->dockhome->strips()[size_t(first(*w, StripKind::Sessions))]->graph().count, 0);
    // The caption is what tells a graph without samples from a log that was simply not measured.
    EXPECT_TRUE(captions(*w).contains("Log utilization (not read)"));
}

// The drive list failing alone: the mounts heading says so, not a server without drives.
TEST_F(TimingWindow, ADriveListThatFailedIsNotShownAsNoDrives)
{
    auto w = open(QStringLiteral("PROD01"));
    demo.rec->answer(QStringLiteral("S"), [](const sim::RecordedRequest &r) {
        // Only the statement that reads the drives gets the failing reply. Returning nullopt
        // passes every other "S" request on to the simulated collector, so the process strips
        // still appear below.
        return r.p1.contains(QLatin1String(" from drives "))
                   ? std::optional<sim::LocalReply>(sim::LocalReply{12, {}})
                   : std::nullopt;
    });
    w->gobutClick();
    const QStringList c = captions(*w);
    ASSERT_FALSE(c.isEmpty());
    EXPECT_EQ(c.front(), "Mounts (not read)");
    EXPECT_FALSE(c.contains("LIB1-DRIVE01"));
    EXPECT_TRUE(c.contains("MIGRATION  BACKUPPOOL"));
    EXPECT_TRUE(c.contains("Log utilization"));
}

TEST_F(TimingWindow, TwoWindowsKeepTheirOwnAxes)
{
    auto a = open(QStringLiteral("PROD01"), 24, 700);
    auto b = open(QStringLiteral("PROD02"), 48, 600);
    // Resized after the build and without pressing "Go": the axis has to follow the window's size
    // by itself while the period stays.
    a->resize(760, 500);
    b->resize(560, 500);
    a->show();
    b->show();
    // Showing and resizing take effect through events, so the viewport has its final width only
    // after these are handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(a->axis.stop - a->axis.start, 24 * 3600);
    EXPECT_EQ(b->axis.stop - b->axis.start, 48 * 3600);
    // 300 pixels of the viewport are not part of the axis: a viewport 740 wide leaves 440.
    EXPECT_EQ(a->axis.width, a->dockhome->viewport()->width() - 300);
    EXPECT_EQ(b->axis.width, b->dockhome->viewport()->width() - 300);
    EXPECT_NE(a->axis.width, b->axis.width);
}

// The hour scale is drawn once and kept, but drawn again for another period or width.
TEST_F(TimingWindow, TheHourScaleFollowsThePeriodAndTheWidth)
{
    // Shown, so that the axis has the width of a laid-out canvas and the hour labels fall on it.
    auto w = open(QStringLiteral("PROD01"), 6);
    w->show();
    QCoreApplication::processEvents();
    w->gobutClick();
    ASSERT_GT(w->axis.width, 200);
    QImage img(854, 604, QImage::Format_RGB32);
    QPainter p(&img);
    // Turned into a QImage because images compare by their pixels, which lets the test tell a
    // redrawn scale from a kept one by what it shows.
    const auto scale = [&](int boxwidth, bool marks) {
        return w->dockhome->hourscale(p, boxwidth, marks).toImage();
    };
    const QImage six = scale(500, false);
    // The same period, width and marks must give the same picture, whether it is kept or drawn
    // again.
    EXPECT_EQ(scale(500, false), six);
    EXPECT_NE(scale(500, true), six);
    setperiod(*w, 30);
    w->gobutClick();
    const QImage thirty = scale(500, false);
    EXPECT_NE(thirty, six);
    // Changed directly and without a build, so hourscale() itself must notice that the kept
    // picture no longer fits the axis.
    w->axis.width += 100;
    EXPECT_NE(scale(500, false), thirty);
    EXPECT_EQ(scale(400, false).width(), 400);
}

TEST_F(TimingWindow, PrintsEveryStripCaptionInOrder)
{
    auto w = open(QStringLiteral("PROD01"), 24);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("timing.pdf");
    EXPECT_GE(testsupport::printtopdf(w.get(), pdf), 1);
    // -raw keeps the text in the order in which it was written to the page. simplified() turns
    // line breaks and runs of spaces into one space; the captions below get the same treatment, or
    // the double space in "MIGRATION  BACKUPPOOL" would not match.
    const QString text = testsupport::runtool("pdftotext", {"-raw", pdf, "-"}).simplified();
    qsizetype pos = 0;
    for (QString c : captions(*w)) {
        c = c.simplified();
        if (c.isEmpty())
            continue;
        // The search starts behind the caption found last, which is how the order is checked.
        // After a miss the position stays, so one missing caption does not make the following ones
        // fail.
        const qsizetype found = text.indexOf(c, pos);
        EXPECT_GE(found, 0) << c.toStdString();
        if (found >= 0)
            pos = found + c.size();
    }
}

// A server with more than 45 nodes: "Client schedules" before nodes 1, 21 and 41. A DISK pool
// the sample block does not name gets its strip with an empty graph; the named ones get points.
TEST_F(TimingWindow, ManyNodesAndAPoolTheSampleBlockLacks)
{
    const QString server = QStringLiteral("FINANCE02");
    // Asks the simulated server directly and not through the window, so the expected nodes and
    // pools do not depend on the code under test. The callback has to return a result, hence r is
    // handed back though only its first column is used.
    const auto column = [&](const QString &select) {
        QStringList out;
        demo.svc->collector().withIsp(demo.svc->collector().findServer(server), [&](sim::IspServer &isp) {
            sim::IspResult r = isp.runSelect(select, QString());
            for (const QStringList &row : r.rows)
                out.append(row.value(0));
            return r;
        });
        return out;
    };
    const QStringList nodes = column(QStringLiteral("select node_name from nodes"));
    ASSERT_GT(nodes.size(), 45);
    auto w = open(server);
    w->clientcheck->setChecked(true);
    w->gobutClick();
    const auto &strips = w->dockhome->strips();
    // The 1-based number of the node after each "Client schedules" heading.
    std::vector<int> after;
    int node = 0;
    for (size_t i = 0; i < strips.size(); ++i) {
        if (strips[i]->plan().kind == StripKind::Session)
            ++node;
        else if (strips[i]->plan().caption == "Client schedules" && i + 1 < strips.size() &&
                 strips[i + 1]->plan().kind == StripKind::Session)
            after.push_back(node + 1);
    }
    EXPECT_EQ(node, nodes.size());
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 3), (std::vector<int>{1, 21, 41}));
    // Rounded up to whole groups of 20: 45 nodes give 64 / 20 = 3 headings, 60 give 79 / 20 = 3,
    // and 61 give 80 / 20 = 4.
    EXPECT_EQ(int(after.size()), (int(nodes.size()) + 19) / 20);
    // The workstations' sessions are drawn on their strips.
    int withsessions = 0;
    for (const auto &s : strips)
        if (s->plan().kind == StripKind::Session && !s->lines().empty())
            ++withsessions;
    EXPECT_GT(withsessions, 40);

    const QStringList pools =
        column(QStringLiteral("select stgpool_name from stgpools where devclass='DISK'"));
    // Pools are sorted by whether the block names them, and the graph must have points in exactly
    // those cases. Both lists must end up filled, or one half of the rule would go untested.
    QStringList named, missing;
    for (const QString &pool : pools) {
        bool inblock = false;
        for (const int p : w->block.usedPools())
            inblock = inblock || w->block.poolName(p) == pool;
        (inblock ? named : missing).append(pool);
        // This local at hides the at() helper for the rest of the loop.
        const qsizetype at = captions(*w).indexOf("Disk pool usage (" + pool + ")");
        ASSERT_GE(at, 0) << pool.toStdString();
        EXPECT_EQ(strips[size_t(at)]->graph().count > 0, inblock) << pool.toStdString();
    }
    EXPECT_EQ(missing, QStringList{"NEWDISKPOOL"});
    EXPECT_FALSE(named.isEmpty());
    // The empty graph paints.
    QImage img(854, 604, QImage::Format_RGB32);
    QPainter p(&img);
    // Painting starts at the pool's own top, so the empty graph lies inside the painted part and
    // is not skipped as out of view.
    w->dockhome->render(p, w->dockhome->striptop(int(captions(*w).indexOf("Disk pool usage (NEWDISKPOOL)"))),
                        604);
}

// The detail windows and the session segments read the summary rows after the build has handed
// them on to the window's list: a mount, a process and a session of known values come back whole.
TEST_F(TimingWindow, DetailsAndSegmentsShowTheRowsValuesAfterTheBuild)
{
    const QString server = QStringLiteral("PROD01");
    QString node;
    auto &col = demo.svc->collector();
    // The rows go into the server's table before the window is opened, so that they are there when
    // it reads the summary. The node's name is taken from the server because a session needs a
    // node with a strip of its own.
    col.withIsp(col.findServer(server), [&](sim::IspServer &isp) {
        sim::IspResult r = isp.runSelect(QStringLiteral("select node_name from nodes"), QString());
        node = r.rows.value(0).value(0);
        const auto t = [](int h, int m) {
            return sim::ispTimestamp(QDateTime(testsupport::testinstant().date(), QTime(h, m)));
        };
        EXPECT_TRUE(isp.db().insertRows(
            QStringLiteral("SUMMARY"),
            QStringLiteral("START_TIME,END_TIME,ACTIVITY,NUMBER,ENTITY,COMMMETH,BYTES,IDLE,MEDIAW,PROCESSES,"
                           "SUCCESSFUL,VOLUME_NAME,DRIVE_NAME,LIBRARY_NAME,LAST_USE,AFFECTED"),
            {{t(10, 0),
              t(10, 30),
              "TAPE MOUNT",
              0,
              {},
              {},
              0,
              0,
              0,
              1,
              "YES",
              "VOL077",
              "DRIVE03",
              "LIB1",
              "STGDATA",
              0},
             {t(11, 0),
              t(12, 0),
              "T77 COPY",
              4711,
              "T77POOL",
              {},
              qint64(2147483648),
              0,
              0,
              1,
              "YES",
              {},
              {},
              {},
              {},
              12},
             {t(9, 0),
              t(10, 0),
              "BACKUP",
              815,
              node,
              "Tcp/Ip",
              qint64(1073741824),
              600,
              300,
              1,
              "YES",
              {},
              {},
              {},
              {},
              3}}));
        return r;
    });
    ASSERT_FALSE(node.isEmpty());
    auto w = open(server);
    w->clientcheck->setChecked(true);
    w->gobutClick();
    const QStringList c = captions(*w);
    const auto detail = [&](const QString &caption) {
        QStringList out;
        const qsizetype i = c.indexOf(caption);
        EXPECT_GE(i, 0) << caption.toStdString();
        // A caption that is not found fails the check above and yields an empty list, instead of
        // passing -1 to opendetail().
        QWidget *d = i < 0 ? nullptr : w->opendetail(int(i));
        if (!d)
            return out;
        const auto *list = d->findChild<QListWidget *>("list");
        for (int k = 0; k < list->count(); ++k)
            out.append(list->item(k)->data(Qt::UserRole).toString() + " : " +
                       list->item(k)->data(Qt::UserRole + 1).toString());
        return out;
    };
    const QString day = testsupport::testinstant().date().toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList mount = detail(QStringLiteral("LIB1-DRIVE03"));
    const qsizetype vol = mount.indexOf("Volume name : VOL077");
    // At least two lines must come before the volume, since the next check reaches back to vol - 2
    // for the start and end times.
    ASSERT_GE(vol, 2) << mount.join(u'\n').toStdString();
    // Four lines in a row, so the times are shown to belong to VOL077 and not to another mount of
    // the same drive.
    EXPECT_EQ(mount.mid(vol - 2, 4),
              (QStringList{"Start time : " + day + " 10:00:00", "End time : " + day + " 10:30:00",
                           "Volume name : VOL077", "Volume last use : STGDATA"}));
    const QStringList proc = detail(QStringLiteral("T77 COPY  T77POOL"));
    EXPECT_TRUE(proc.contains("Start time : " + day + " 11:00:00")) << proc.join(u'\n').toStdString();
    EXPECT_TRUE(proc.contains("Process number : 4711"));
    EXPECT_TRUE(proc.contains("Files processed : 12"));
    // 2147483648 bytes are 2 * 1024 * 1024 * 1024. The second space after the colon belongs to the
    // value, which is padded on the left.
    EXPECT_TRUE(proc.contains("Data amount processed :  2.0 GB")) << proc.join(u'\n').toStdString();
    // The process ran for exactly one hour, so the rate equals the amount.
    EXPECT_TRUE(proc.contains("Data rate per hour :  2.0 GB")) << proc.join(u'\n').toStdString();

    // The session's idle and media-wait segments, and its details.
    const qsizetype s = c.lastIndexOf(node);
    ASSERT_GE(s, 0);
    const auto &strip = *w->dockhome->strips()[size_t(s)];
    bool found = false;
    // The node may have other sessions from the demo data on any of its lines, so the inserted one
    // is looked up by its number, 815.
    for (const auto &line : strip.lines())
        for (const korv::SessionEntry &e : line)
            if (w->data.cell(korv::kTcNumber, e.row) == "815") {
                found = true;
                // Media wait is the last segment and idle time the one before it. With one process
                // nothing is shared out: the session from 09:00 to 10:00 is active until 09:45 and
                // idle until 09:55.
                EXPECT_EQ(e.end - e.idleend, 300);
                EXPECT_EQ(e.idleend - e.activeend, 600);
            }
    // Without this the test would pass if the session were missing, because the two checks in the
    // loop would not run.
    EXPECT_TRUE(found);
    const QStringList ses = detail(node);
    EXPECT_TRUE(ses.contains("Session number : 815")) << ses.join(u'\n').toStdString();
    EXPECT_TRUE(ses.contains("Idle time (hh:mm:ss) : 00:10:00"));
    EXPECT_TRUE(ses.contains("Time waiting for media (hh:mm:ss) : 00:05:00"));
    // One GB exactly is still written in MB, unlike the 2 GB of the process above.
    EXPECT_TRUE(ses.contains("Data amount processed : 1024.0 MB")) << ses.join(u'\n').toStdString();
}
