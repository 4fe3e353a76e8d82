// Multi-server requests without widgets: the target filter, the column lists per version, the
// merge, and the scheduler's limit of ten running commands.
#include "wire/colrec.h"
#include "wire/fanout.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Builds a server that passes the filter's own checks: in use, multi-server flag set, version
// known. Each case below then spoils one property, so a missing name points to one rule.
tservrec server(const char16_t *name, int vers)
{
    tservrec r;
    r.setInuse(true);
    r.setCon(tservrec::conName, name);
    r.setTsmvers(vers);
    r.setGenbol(tservrec::bolMulti, true);
    return r;
}

// Puts collector, slot and name into one string. Comparing whole lists also checks the order,
// which is by collector and then by slot.
QStringList names(const QList<korv::FanTarget> &targets)
{
    QStringList out;
    for (const korv::FanTarget &t : targets)
        out << QStringLiteral("%1/%2/%3").arg(t.col).arg(t.serv).arg(t.name);
    return out;
}

} // namespace

TEST(FanOutTargets, OnlyServersThatCanAnswerAreAsked)
{
    tcolarr cols;
    tservarr servs;
    for (int c : {0, 1, 2}) {
        cols[c].setInuse(true);
        cols[c].setOnline(true);
    }
    // The collector stays in use but goes offline, so its otherwise valid server COLOFFLINE has to
    // disappear from the results.
    cols[2].setOnline(false);
    servs.row(0)[0] = server(u"OK1", 813);
    servs.row(0)[1] = server(u"NOMULTI", 813);
    servs.row(0)[1].setGenbol(tservrec::bolMulti, false);
    servs.row(0)[2] = server(u"PERM", 813);
    servs.row(0)[2].setPerm(true);
    servs.row(0)[3] = server(u"TEMP", 813);
    servs.row(0)[3].setTemp(true);
    servs.row(0)[4] = server(u"OLD", 559);
    servs.row(0)[5] = server(u"NOTINVIEW", 813);
    servs.row(0)[6] = server(u"UNUSED", 813);
    servs.row(0)[6].setInuse(false);
    // Slot 30 is the last one of a collector's row, so a loop that stops one early would lose OK2.
    // Its version equals the bound 610, which shows that the bound is inclusive.
    servs.row(1)[30] = server(u"OK2", 610);
    servs.row(2)[0] = server(u"COLOFFLINE", 813);
    tservview view = tservview::all();
    view.set(0, 5, false);

    // 61 is 6.1.0, as in every other version test: the 5.5.9 server is left out.
    EXPECT_EQ(names(korv::fanouttargets(cols, servs, view, 61)), (QStringList{"0/0/OK1", "1/30/OK2"}));
    // 61 and 610 name the same version, because a two-digit bound is scaled to three digits before
    // the comparison. Taken literally, 61 would let the 559 server through.
    EXPECT_EQ(names(korv::fanouttargets(cols, servs, view, 610)), (QStringList{"0/0/OK1", "1/30/OK2"}));
    // A bound of 0 sets no version limit, so OLD returns, while the other exclusions still hold.
    EXPECT_EQ(names(korv::fanouttargets(cols, servs, view, 0)), (QStringList{"0/0/OK1", "0/4/OLD", "1/30/OK2"}));
    EXPECT_EQ(names(korv::fanouttargets(cols, servs, view, 814)), QStringList{});
}

TEST(FanOutTargets, EveryServerOfTwentyCollectorsFits)
{
    tcolarr cols;
    tservarr servs;
    for (int c = 0; c < tcolarr::count; ++c) {
        cols[c].setInuse(true);
        cols[c].setOnline(true);
        for (int s = 0; s < tservrow::count; ++s)
            servs.row(c)[s] = server(u"S", 813);
    }
    // 620 targets: the scratch collector 20 never counts.
    const QList<korv::FanTarget> all = korv::fanouttargets(cols, servs, tservview::all(), 0);
    // 20 collectors with 31 slots each make 620. The assertion has to be fatal, since back() on an
    // empty list is undefined.
    ASSERT_EQ(all.size(), 620);
    EXPECT_EQ(all.back().col, 19);
    EXPECT_EQ(all.back().serv, 30);
}

TEST(FanOutColumns, MissingColumnsBecomeEmptyStringsWithNormalisedBounds)
{
    // The number is the lowest version that has the column; 0 means every version. The bound 72 is
    // scaled to 720: left as 72 it would be below 610, and a 610 server would be asked for a
    // column it lacks.
    const QList<tselcoldesc> cols{{QStringLiteral("node_name"), 0},
                                  {QStringLiteral("decomm_state"), 72},
                                  {QStringLiteral("repl_mode"), 610}};
    // A missing column is replaced by an empty string literal, not left out, so every server's
    // reply has the same columns in the same places and the merge can line them up.
    EXPECT_EQ(korv::selcolsfor(cols, 559), QStringLiteral("node_name,'',''"));
    EXPECT_EQ(korv::selcolsfor(cols, 610), QStringLiteral("node_name,'',repl_mode"));
    EXPECT_EQ(korv::selcolsfor(cols, 720), QStringLiteral("node_name,decomm_state,repl_mode"));
}

TEST(FanOutMerge, ThreeServersOfTwoCollectors)
{
    plat::StringGrid a, b, c, empty;
    a.setColCount(2);
    a.setRowCount(3); // one row more than delivered: only the delivered ones count
    a.setRowCells(0, {QStringLiteral("N1"), QStringLiteral("D1")});
    a.setRowCells(1, {QStringLiteral("N2"), QStringLiteral("D2")});
    b.setColCount(3);
    b.setRowCells(0, {QStringLiteral("M1"), QStringLiteral("X"), QStringLiteral("Y")});
    c.setColCount(1);
    c.setRowCount(2);
    c.setCell(0, 0, QStringLiteral("P1"));
    c.setCell(0, 1, QStringLiteral("P2"));
    plat::StringGrid receiver;
    // The receiver starts larger than the result and holds an old cell, to prove that a merge
    // replaces size and contents and does not just write over the first rows.
    receiver.setColCount(9);
    receiver.setRowCount(40);
    receiver.setCell(5, 30, QStringLiteral("stale"));

    // Each piece holds the server's name, its collector number, a pointer to its grid and the
    // number of rows delivered. The total is 2 + 0 + 1 + 2 = 5; the server with count 0 adds no
    // row, although its grid is passed in.
    const int total = korv::mergefanout({{QStringLiteral("SRVA"), 0, &a, 2},
                                         {QStringLiteral("FAILED"), 0, &empty, 0},
                                         {QStringLiteral("SRVB"), 3, &b, 1},
                                         {QStringLiteral("SRVC"), 3, &c, 2}},
                                        receiver);
    EXPECT_EQ(total, 5);
    EXPECT_EQ(receiver.tag(), 5);
    ASSERT_EQ(receiver.rowCount(), 5);
    EXPECT_EQ(receiver.colCount(), 4); // the widest reply plus the server column
    const QStringList expected[] = {{"SRVA", "N1", "D1", ""},
                                    {"SRVA", "N2", "D2", ""},
                                    {"SRVB", "M1", "X", "Y"},
                                    {"SRVC", "P1", "", ""},
                                    {"SRVC", "P2", "", ""}};
    // The object stored with column 0 is the collector number of the piece, which ties a merged
    // row to its collector even where server names repeat. Column 1 carries 0.
    const int objects[] = {0, 0, 3, 3, 3};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(receiver.rowCells(r), expected[r]) << r;
        EXPECT_EQ(receiver.object(0, r), objects[r]) << r;
        EXPECT_EQ(receiver.object(1, r), 0) << r;
    }

    // Nothing delivered: one empty row, Tag 0.
    EXPECT_EQ(korv::mergefanout({{QStringLiteral("SRVA"), 1, &empty, 0}}, receiver), 0);
    // The row count alone cannot tell an empty result from a single row. Callers have to use the
    // returned total or the tag.
    EXPECT_EQ(receiver.rowCount(), 1);
    EXPECT_EQ(receiver.cell(0, 0), QString());
    EXPECT_EQ(receiver.tag(), 0);
}

TEST(FanOutMerge, KeepsTextOutsideTheCodePageAndTakesLaterWrites)
{
    // Mixes an accented letter, the euro sign and a Cyrillic letter, both in cells and in a server
    // name, to show that the merge does not squeeze text through a single-byte code page.
    plat::StringGrid a, b;
    a.setColCount(2);
    a.setRowCount(2);
    a.setRowCells(0, {QString::fromUtf16(u"caf\u00e9 \u20ac"), QString::fromUtf16(u"\u0416UK")});
    // An empty cell ahead of a filled one must keep its place, or "last" would move one column to
    // the left.
    a.setRowCells(1, {QString(), QStringLiteral("last")});
    b.setColCount(1);
    b.setCell(0, 0, QStringLiteral("B1"));
    plat::StringGrid receiver;
    ASSERT_EQ(
        korv::mergefanout({{QString::fromUtf16(u"SRV\u0416"), 2, &a, 2}, {QStringLiteral("SRVB"), 5, &b, 1}},
                          receiver),
        3);
    EXPECT_EQ(receiver.rowCells(0),
              (QStringList{QString::fromUtf16(u"SRV\u0416"), QString::fromUtf16(u"caf\u00e9 \u20ac"),
                           QString::fromUtf16(u"\u0416UK")}));
    EXPECT_EQ(receiver.rowCells(1),
              (QStringList{QString::fromUtf16(u"SRV\u0416"), QString(), QStringLiteral("last")}));
    EXPECT_EQ(receiver.rowCells(2), (QStringList{QStringLiteral("SRVB"), QStringLiteral("B1"), QString()}));
    EXPECT_EQ(receiver.object(0, 1), 2);
    EXPECT_EQ(receiver.object(0, 2), 5);

    // A window writes into merged rows: the other cells stay.
    receiver.setCell(2, 2, QStringLiteral("noted"));
    receiver.setCell(1, 0, QStringLiteral("new"));
    EXPECT_EQ(receiver.rowCells(2),
              (QStringList{QStringLiteral("SRVB"), QStringLiteral("B1"), QStringLiteral("noted")}));
    EXPECT_EQ(receiver.rowCells(0), (QStringList{QString::fromUtf16(u"SRV\u0416"), QStringLiteral("new"),
                                                 QString::fromUtf16(u"\u0416UK")}));
    EXPECT_EQ(receiver.cell(2, 1), QStringLiteral("last"));
}

// Jobs that hold until the test lets them go, so the scheduler is seen in each state.
struct Gate
{
    // Guards all the fields below. That includes the flags: vector<bool> packs its elements
    // together, so even different indexes must not be written without a lock.
    std::mutex m;
    std::condition_variable cv;
    int entered = 0;
    int left = 0;
    std::vector<bool> open;

    explicit Gate(int n) : open(size_t(n), false) {}
    void enter(int i)
    {
        // Counts the arrival before blocking, so waitEntered can see jobs that are still held. The
        // wait tests a stored flag, so a job released before it arrives passes straight through.
        std::unique_lock lock(m);
        ++entered;
        cv.notify_all();
        cv.wait(lock, [&] { return open[size_t(i)]; });
    }
    void release(int i)
    {
        // Opening a gate twice is harmless, and the tests rely on it when they open all of them at
        // the end. notify_all is needed because jobs and the test thread share one condition
        // variable: notify_one could wake a waiter whose condition is still false.
        std::lock_guard lock(m);
        open[size_t(i)] = true;
        cv.notify_all();
    }
    void leave()
    {
        // Called after a job has stored its result. Taking the same mutex here and in waitLeft
        // makes that result visible to the test thread.
        std::lock_guard lock(m);
        ++left;
        cv.notify_all();
    }
    // Generous limits that only a failing test reaches.
    bool waitEntered(int n)
    {
        std::unique_lock lock(m);
        // Returns false on a timeout, so a scheduler that starts too few jobs ends in a failed
        // assertion and not in a hang here.
        return cv.wait_for(lock, std::chrono::seconds(20), [&] { return entered >= n; });
    }
    bool waitLeft(int n)
    {
        std::unique_lock lock(m);
        return cv.wait_for(lock, std::chrono::seconds(20), [&] { return left >= n; });
    }
};

TEST(FanOutResult, SaysWhichServersDidNotAnswer)
{
    korv::RequestResult all;
    all.asked = 31;
    // Slots 3 and 9 fail with -1 and 9992, and slot 5 returns 11, which counts as an answer. That
    // makes 2 failures out of 31, listed in the order recorded, while rc keeps the -1 of the first
    // one and is not overwritten by later results.
    for (int s = 0; s < 31; ++s)
        all.record(QStringLiteral("SRV%1").arg(s), 0, s == 3 ? -1 : s == 9 ? 9992 : s == 5 ? 11 : 0);
    EXPECT_FALSE(all.complete());
    EXPECT_EQ(all.rc, -1);
    EXPECT_EQ(all.failuretext(), QStringLiteral("2 of 31 servers did not answer: SRV3 (-1), SRV9 (9992)"));

    korv::RequestResult one;
    one.asked = 1;
    one.record(QStringLiteral("SRVA"), 0, 11); // a select that found no row answered
    EXPECT_TRUE(one.complete());
    EXPECT_EQ(one.failuretext(), QString());
    // Recording adds to the earlier entry, but the total in the text comes from asked, which is
    // still 1. Hence "1 of 1 server", in the singular.
    one.record(QStringLiteral("SRVA"), 0, 61);
    EXPECT_EQ(one.failuretext(), QStringLiteral("1 of 1 server did not answer: SRVA (61)"));

    // No failure is recorded here. The cancelled flag alone makes the result incomplete and
    // selects a text of its own.
    korv::RequestResult stopped;
    stopped.asked = 4;
    stopped.cancelled = true;
    EXPECT_FALSE(stopped.complete());
    EXPECT_EQ(stopped.failuretext(), QStringLiteral("stopped before every server had answered"));
}

// What the user reads of a server that did not answer: the reason in words, the collector
// named.
TEST(FanOutResult, ReasonsInWords)
{
    const struct
    {
        int rc;
        const char *words;
    } cases[] = {
        {-1, "the collector Site B could not be reached"},
        {9992, "the collector Site B broke off without a whole reply"},
        {9993, "no answer within the time allowed"},
        {9990, "the request could not be sent as given"},
        {9995, "the server is unknown to the collector Site B"},
        {9999, "the collector Site B has no connection to the ISP server"},
        {61, "return code 61"},
    };
    // A code without wording of its own falls back to "return code" and the number, as 61 does.
    // The collector's name appears only in reasons that concern the collector.
    for (const auto &c : cases)
        EXPECT_EQ(korv::failurereason(c.rc, QStringLiteral("Site B")), QString::fromLatin1(c.words)) << c.rc;
    // Without a name the sentence must close up, leaving no double blank.
    EXPECT_EQ(korv::failurereason(-1, QString()), QStringLiteral("the collector could not be reached"));

    korv::RequestResult two;
    two.asked = 3;
    // The second argument is the collector number, which failurewords hands to the callback to get
    // a name. Only two of the three servers are recorded, yet the text says "of 3", because the
    // total is taken from asked.
    two.record(QStringLiteral("SRVA"), 0, -1);
    two.record(QStringLiteral("SRVC"), 1, 9999);
    EXPECT_EQ(
        two.failurewords(
            [](int col) { return col == 0 ? QStringLiteral("Main") : QStringLiteral("Site B"); }),
        QStringLiteral("2 of 3 servers did not answer: SRVA (the collector Main could not be reached), SRVC "
                       "(the collector Site B has no connection to the ISP server)"));
}

// Names that several collectors watch get their collector beside them, whatever their case;
// names of one collector, even in several slots of it, stay as they are.
TEST(FanOutLabels, SharedNamesNameTheirCollector)
{
    const QList<korv::FanTarget> targets{{0, 0, QStringLiteral("PROD01"), 810},
                                         {0, 1, QStringLiteral("TEST01"), 810},
                                         {0, 2, QStringLiteral("test01"), 810},
                                         {1, 0, QStringLiteral("prod01"), 720}};
    // Names are compared in upper case, so PROD01 and prod01 on collectors 0 and 1 give the single
    // entry PROD01. TEST01 occurs twice, but only on collector 0, and is not shared.
    const QSet<QString> shared = korv::sharednames(targets);
    EXPECT_EQ(shared, QSet<QString>{QStringLiteral("PROD01")});
    // The lookup ignores case too, but the label keeps the spelling it was given.
    EXPECT_EQ(korv::serverlabel(QStringLiteral("prod01"), QStringLiteral("Older collector"), shared),
              QStringLiteral("prod01 (Older collector)"));
    EXPECT_EQ(korv::serverlabel(QStringLiteral("TEST01"), QStringLiteral("Main"), shared),
              QStringLiteral("TEST01"));
}

TEST(FanOutScheduler, TwelveTargetsNeverMoreThanTenAtOnce)
{
    constexpr int kJobs = 12;
    Gate gate(kJobs);
    std::atomic<int> whendone{0};
    std::vector<int> order;
    std::mutex orderMutex;
    korv::FanOut engine;
    // start has to return while its jobs are still held, since the gates are opened further down
    // on this same thread.
    engine.start(
        kJobs,
        [&](int i) {
            {
                // The index is noted before the job blocks, so the list shows the order in which
                // jobs began, not the order in which they ended.
                std::lock_guard lock(orderMutex);
                order.push_back(i);
            }
            gate.enter(i);
        },
        [&] { ++whendone; });

    // The engine's counters are read only once ten jobs are known to be inside. Reading them
    // straight after start would race with the threads.
    ASSERT_TRUE(gate.waitEntered(10));
    EXPECT_EQ(engine.started(), 10);
    EXPECT_EQ(engine.running(), 10);

    // One ends: the next starts at once, without waiting for the others.
    gate.release(4);
    // Job 4 is released while job 0 is still held, so a scheduler that waits for the oldest job or
    // for the whole batch would fail here.
    ASSERT_TRUE(gate.waitEntered(11));
    EXPECT_EQ(engine.started(), 11);
    gate.release(0);
    ASSERT_TRUE(gate.waitEntered(12));
    // All twelve have started but ten are still held, so the completion callback must not have run
    // yet.
    EXPECT_EQ(whendone.load(), 0);

    for (int i = 0; i < kJobs; ++i)
        gate.release(i);
    // The jobs use locals of this test by reference, so they must be over before those go away.
    // The final counters are also settled only now.
    engine.join();
    EXPECT_EQ(engine.finished(), kJobs);
    EXPECT_EQ(engine.peak(), 10);
    EXPECT_EQ(whendone.load(), 1);
    EXPECT_TRUE(engine.done());
    std::vector<int> started = order;
    // The first ten jobs race for the lock and may be listed in any order. Only the last two
    // places are fixed: job 10 starts after the first release and job 11 after the second.
    EXPECT_EQ(std::vector<int>(started.begin() + 10, started.end()), (std::vector<int>{10, 11}));
}

TEST(FanOutScheduler, CancelKeepsTheFinishedRows)
{
    constexpr int kJobs = 12;
    Gate gate(kJobs);
    // Each job writes only to its own index in grids and cou, so no lock is needed. The count is a
    // vector of int, because vector<bool> elements share storage.
    std::vector<plat::StringGrid> grids(kJobs);
    std::vector<int> cou(kJobs, 0);
    std::atomic<bool> stop{false};
    korv::FanOut engine;
    engine.start(kJobs, [&](int i) {
        gate.enter(i);
        // A request cut off by the cancel delivers nothing.
        if (!stop.load()) {
            grids[size_t(i)].setCell(0, 0, QStringLiteral("row%1").arg(i));
            cou[size_t(i)] = 1;
        }
        gate.leave();
    });
    ASSERT_TRUE(gate.waitEntered(10));
    for (int i : {1, 3, 7})
        gate.release(i);
    // Waiting until the three jobs have left ensures that their rows are stored before stop is
    // set; otherwise they could see the flag and deliver nothing. The three freed places then let
    // jobs 10 and 11 in, so all twelve have entered.
    ASSERT_TRUE(gate.waitLeft(3));
    ASSERT_TRUE(gate.waitEntered(12));
    // Set before the remaining gates open, so the nine jobs still held find it set and leave their
    // count at 0.
    stop.store(true);
    engine.cancel();
    for (int i = 0; i < kJobs; ++i)
        gate.release(i);
    engine.join();

    std::vector<korv::FanPiece> pieces;
    for (int i = 0; i < kJobs; ++i)
        pieces.push_back({QStringLiteral("S%1").arg(i), 0, &grids[size_t(i)], cou[size_t(i)]});
    plat::StringGrid receiver;
    // Only jobs 1, 3 and 7 have a count of 1, so the merge yields three rows in piece order: S1,
    // S3, S7.
    ASSERT_EQ(korv::mergefanout(pieces, receiver), 3);
    EXPECT_EQ(receiver.rowCells(0), (QStringList{"S1", "row1"}));
    EXPECT_EQ(receiver.rowCells(2), (QStringList{"S7", "row7"}));

    // Cancelled before the rest could start: they never do.
    Gate idle(kJobs);
    korv::FanOut early;
    std::atomic<int> ran{0};
    early.start(kJobs, [&](int i) {
        ++ran;
        idle.enter(i);
    });
    // With ten jobs held, 10 and 11 are still queued. Cancelling now must drop them, even though
    // the releases below free places they could have taken.
    ASSERT_TRUE(idle.waitEntered(10));
    early.cancel();
    for (int i = 0; i < kJobs; ++i)
        idle.release(i);
    early.join();
    EXPECT_EQ(ran.load(), 10);
    EXPECT_EQ(early.started(), 10);
}
