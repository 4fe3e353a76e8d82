// The status pass without widgets: server states, balloons, sounds, the button order and
// placement, and how a pass applies the collectors' server tables.

#include "wire/setrecs.h"
#include "shell/statuspass.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds an in-use record whose description follows from its name, so "S1" gets "Desc of S1", the
// text the hint checks expect. The edit runs last and can therefore override anything set here. An
// empty edit is skipped, since calling an empty std::function throws.
tservrec server(const QString &name, const std::function<void(tservrec &)> &edit = {})
{
    tservrec r;
    r.setInuse(true);
    r.setCon(tservrec::conName, name);
    r.setDesc(QStringLiteral("Desc of ") + name);
    if (edit)
        edit(r);
    return r;
}

// One set of flags laid over an otherwise online record, with everything the status pass derives
// from it. Flashing and the hint line are expected separately from the state, because two records
// in the same state can differ in both.
struct StateCase
{
    const char *what;
    std::function<void(tservrec &)> edit;
    int32_t state;
    uint32_t colour;
    bool flash;
    bool attentionLine;
};

TEST(StatusState, DerivedStateColourFlashAndHintFollowTheFlags)
{
    // Read together, the rows fix the precedence: manual offline beats bad logon, bad logon beats
    // temp, and temp beats yellow alerts. Flag 0 and flag 2 both lift state 1 to 2 and state 3 to
    // 4, but only flag 0 flashes and adds the hint line, and only while the state is one of these
    // four.
    const StateCase cases[] = {
        {"online", {}, 1, 0x80FF80, false, false},
        {"request pending", [](tservrec &r) { r.setGenbol(0, true); }, 2, 0x80FF80, true, true},
        {"second attention flag", [](tservrec &r) { r.setGenbol(2, true); }, 2, 0x80FF80, false, false},
        {"yellow alerts", [](tservrec &r) { r.setYellowalert(3); }, 3, 0x80FFFF, false, false},
        {"yellow and second attention flag",
         [](tservrec &r) {
             r.setYellowalert(1);
             r.setGenbol(2, true);
         },
         4, 0x80FFFF, false, false},
        {"yellow and request pending",
         [](tservrec &r) {
             r.setYellowalert(1);
             r.setGenbol(0, true);
         },
         4, 0x80FFFF, true, true},
        {"bad logon", [](tservrec &r) { r.setBadlogon(true); }, 5, 0xFF8080, false, false},
        {"temp", [](tservrec &r) { r.setTemp(true); }, 6, 0x8080FF, false, false},
        {"temp beats yellow",
         [](tservrec &r) {
             r.setTemp(true);
             r.setYellowalert(2);
         },
         6, 0x8080FF, false, false},
        {"temp and bad logon",
         [](tservrec &r) {
             r.setTemp(true);
             r.setBadlogon(true);
         },
         5, 0xFF8080, false, false},
        {"temp, bad logon and manual offline",
         [](tservrec &r) {
             r.setTemp(true);
             r.setBadlogon(true);
             r.setPerm(true);
         },
         0, 0x808080, false, false},
        {"not responding with a request pending is not raised",
         [](tservrec &r) {
             r.setTemp(true);
             r.setGenbol(0, true);
         },
         6, 0x8080FF, false, false},
        {"manual offline with a request pending",
         [](tservrec &r) {
             r.setPerm(true);
             r.setGenbol(0, true);
         },
         0, 0x808080, false, false},
    };
    for (const StateCase &c : cases) {
        SCOPED_TRACE(c.what);
        // The edit is applied to a fresh record for each row, so no flag carries over from the row
        // before.
        const tservrec rec = server(QStringLiteral("S1"), c.edit);
        const int32_t s = deriveState(rec);
        EXPECT_EQ(s, c.state);
        EXPECT_EQ(stateColour(s), c.colour);
        EXPECT_EQ(flashes(rec, s), c.flash);
        const QString hint = stateHint(rec, s);
        EXPECT_TRUE(hint.startsWith(QStringLiteral("Desc of S1\r\n"))) << hint.toStdString();
        EXPECT_EQ(hint.contains(QStringLiteral("Attention items exist")), c.attentionLine);
    }
}

TEST(StatusState, HintLinesOfEachState)
{
    // Cuts off the description line, which is the same in every state, so that the expectations
    // name only the lines that depend on the state.
    const auto hint = [](const std::function<void(tservrec &)> &edit) {
        const tservrec r = server(QStringLiteral("S"), edit);
        return stateHint(r, deriveState(r)).mid(QStringLiteral("Desc of S\r\n").size());
    };
    EXPECT_EQ(hint({}), QStringLiteral("Online"));
    EXPECT_EQ(hint([](tservrec &r) { r.setPerm(true); }), QStringLiteral("Manual offline"));
    // The order of the lines counts here as well: the state first, then the errors, then the
    // attention items, joined by CR LF with none at the end.
    EXPECT_EQ(hint([](tservrec &r) {
                  r.setYellowalert(1);
                  r.setGenbol(0, true);
              }),
              QStringLiteral("Online\r\nError messages are pending\r\nAttention items exist"));
    EXPECT_EQ(hint([](tservrec &r) { r.setBadlogon(true); }),
              QStringLiteral("An admin/password combination needs updating"));
    // Only the beginning is compared, because this test sets no time that could follow "since".
    EXPECT_TRUE(
        hint([](tservrec &r) { r.setTemp(true); }).startsWith(QStringLiteral("Not responding since ")));
}

TEST(StatusState, FlashingDarkensOnOddTicksOnly)
{
    EXPECT_EQ(flashColour(0x80FF80, true, 0), 0x80FF80u);
    // Darkening takes 0x50 from each channel: 0x80 becomes 0x30 and 0xFF becomes 0xAF.
    EXPECT_EQ(flashColour(0x80FF80, true, 1), 0x30AF30u);
    EXPECT_EQ(flashColour(0x80FF80, false, 1), 0x80FF80u);
    // The counter reaches 10000 before it wraps to 0. Both are even, so at the wrap the plain
    // colour is shown for two ticks in a row.
    EXPECT_EQ(nextflashcounter(9999), 10000);
    EXPECT_EQ(nextflashcounter(10000), 0);
}

TEST(StatusBalloon, ChangesBetweenAvailableAndUnavailable)
{
    struct Case
    {
        int32_t prev, now;
        // Empty when the change must not raise a balloon.
        std::optional<tballoon::Flag> flag;
    };
    // States 1 to 4 count as available, 5 and 6 as unavailable, and 0 as neither. Only a step
    // between the first two groups raises a balloon: 4 to 5 warns and 5 to 4 informs, while 6 to 5
    // and 1 to 4 stay within their group and are silent.
    const Case cases[] = {
        {2, 6, tballoon::Warning}, {1, 5, tballoon::Warning}, {4, 5, tballoon::Warning},
        {6, 1, tballoon::Info},    {5, 4, tballoon::Info},    {6, 0, std::nullopt},
        {0, 1, std::nullopt},      {0, 6, std::nullopt}, // first pass, or back from manual offline
        {6, 5, std::nullopt},      {1, 4, std::nullopt},      {3, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.prev << " -> " << c.now);
        const auto b = balloonFor(c.prev, c.now, QStringLiteral("PROD01"));
        // Must be fatal: once both agree, a balloon that exists also means an expected flag that
        // may be dereferenced below.
        ASSERT_EQ(b.has_value(), c.flag.has_value());
        if (!b)
            continue;
        EXPECT_EQ(b->flag, *c.flag);
        EXPECT_EQ(b->title, QStringLiteral("Korvane"));
        EXPECT_EQ(b->text, *c.flag == tballoon::Warning
                               ? QStringLiteral("PROD01 is no longer available to the collector")
                               : QStringLiteral("PROD01 is now online again"));
    }
}

TEST(StatusSound, LastMatchWinsAndEachNeedsItsOption)
{
    struct Case
    {
        int32_t overall;
        bool request;
        bool red, req, yellow;
        const char *file;
    };
    // With all options on, the later match replaces the earlier one: a request alone gives the
    // request sound, overall state 3 turns it into yellow, and 6 into red. Switching red off at
    // state 6 falls back to the request sound, not to silence.
    const Case cases[] = {
        {2, true, true, true, true, "soundrequests.wav"},
        {3, true, true, true, true, "soundyellowalert.wav"},
        {6, true, true, true, true, "soundredalert.wav"},
        {6, true, false, true, true, "soundrequests.wav"},
        {4, false, true, true, true, ""}, // yellow only for exactly 3
        {2, true, true, false, true, ""},
        {0, false, true, true, true, ""}, // every collector offline
        {7, true, true, false, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.overall << " " << c.file);
        tviewopts opts;
        // Options 2, 3 and 4 switch the red, request and yellow sounds, in that order.
        opts.setBol(2, c.red);
        opts.setBol(3, c.req);
        opts.setBol(4, c.yellow);
        EXPECT_EQ(pickSound(c.overall, c.request, opts), QString::fromLatin1(c.file));
    }
}

TEST(StatusButtons, NamesDifferingInCaseGiveOneButtonForTheFirstSlot)
{
    // Slots 3 and 7 hold the same name in different case, and slot 12 is filled but not in use, so
    // four records must give two buttons.
    tservrow row;
    row[3] = server(QStringLiteral("prod01"));
    row[7] = server(QStringLiteral("PROD01"));
    row[9] = server(QStringLiteral("Archive"));
    row[12] = server(QStringLiteral("zeta"));
    row[12].setInuse(false);
    const QList<tservlistentry> list = buildservlist(row);
    // Names come out in upper case and sorted, so ARCHIVE from slot 9 precedes PROD01 from slot 3.
    // The slot kept is the lower of the two duplicates.
    const QList<tservlistentry> want = {{QStringLiteral("ARCHIVE"), 9}, {QStringLiteral("PROD01"), 3}};
    EXPECT_EQ(list, want);
}

TEST(StatusButtons, RowsWrapAtThePanelEdge)
{
    // With the combo the first row starts at 180; a button that does not fit starts a new row at 2.
    ButtonPlacement p = layoutButtons({100, 100, 100}, 400, true);
    // Each button starts 2 after the end of the one before: 180 + 100 + 2 = 282. The third would
    // start at 384 and end at 484, beyond 400, so it moves to x 2 and 21 further down, from 3 to
    // 24.
    EXPECT_EQ(p.pos, (QList<QPoint>{{180, 3}, {282, 3}, {2, 24}}));
    // The panel ends 20 below the top of its last row: 24 + 20 = 44 for two rows, and 3 + 20 = 23
    // for one.
    EXPECT_EQ(p.panelheight, 44);
    p = layoutButtons({100, 100, 100}, 400, false);
    EXPECT_EQ(p.pos, (QList<QPoint>{{2, 3}, {104, 3}, {206, 3}}));
    EXPECT_EQ(p.panelheight, 23);
    // Exactly fitting stays on the row: 2 + 100 + 2 + 294 + 2 = 400.
    p = layoutButtons({100, 294}, 400, false);
    EXPECT_EQ(p.pos, (QList<QPoint>{{2, 3}, {104, 3}}));
}

// Holds the arrays that a pass reads and updates, so that successive passes within one test build
// on each other. Balloons and lost collectors can only be checked this way, as both depend on what
// an earlier pass left behind.
class StatusApply : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both flags are needed for a collector to take part; one test below clears only the
        // online flag and expects no collector to be asked.
        for (int c : {0, 1}) {
            cols[c].setInuse(true);
            cols[c].setOnline(true);
        }
    }

    static QByteArray table(const tservrow &row) { return row.bytes(); }

    // The tests that look at row -1 pass 0 as current, and then find the servers of collector 0
    // there.
    PassOutcome pass(const QList<FetchedTable> &tables, int current = -1)
    {
        return applypass(cols, servs, states, prev, tables, current);
    }

    tcolarr cols;
    tservarr servs;
    // Zeroed states make the first pass a change from 0, which raises no balloon.
    tstatearr states{};
    tstatearr prev{};
};

TEST_F(StatusApply, OnlyAWholeTableIsTakenOtherwiseTheCollectorIsLost)
{
    tservrow first;
    first[0] = server(QStringLiteral("A"), [](tservrec &r) { r.setYellowalert(1); });
    ASSERT_EQ(pass({{0, 0, table(first)}}, 0).overall, 3);
    // Taken after the good pass, so it includes what the pass itself wrote into the records. Each
    // failed pass below must leave exactly these bytes.
    const QByteArray before = servs.row(0).bytes();

    tservrow changed;
    changed[0] = server(QStringLiteral("B"));
    const QByteArray whole = table(changed);
    struct Case
    {
        const char *what;
        FetchedTable t;
    };
    // The middle value is the result code of the fetch. The last row carries a complete table, so
    // it shows that a failing code alone is enough to refuse it; the first two show that the
    // length must match exactly.
    const Case cases[] = {
        {"one byte short", {0, 0, whole.left(tservrow::size - 1)}},
        {"one byte long", {0, 0, whole + 'x'}},
        {"nothing", {0, 0, {}}},
        {"no connection", {0, -1, {}}},
        {"whole table but a failing code", {0, 9992, whole}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const PassOutcome out = pass({c.t}, 0);
        // A lost collector changes only its own state and the overall one. The row, the derived
        // server states and row -1 keep the last good table, still showing server A with its
        // yellow alert.
        EXPECT_EQ(out.overall, kStateCollectorLost);
        EXPECT_EQ(out.lost, QList<int>{0});
        EXPECT_EQ(cols[0].colstate(), kStateCollectorLost);
        EXPECT_EQ(servs.row(0).bytes(), before);
        EXPECT_EQ(states[0][0], kStateErrors);
        EXPECT_EQ(servs.row(-1)[0].con(tservrec::conName), QStringLiteral("A"));
    }
    // The same bytes with code 0 are accepted, so a collector recovers from being lost with its
    // next whole table.
    pass({{0, 0, whole}}, 0);
    EXPECT_EQ(servs.row(-1)[0].con(tservrec::conName), QStringLiteral("B"));
    EXPECT_EQ(cols[0].colstate(), kStateOnline);
}

TEST_F(StatusApply, AttentionOnAnyServerRaisesCollectorAndOverallState)
{
    // The server with the attention flag is not the last one examined.
    tservrow a;
    // A manually offline server has state 0, yet its attention flag still counts for the
    // collector. Joined with the yellow alert of the next slot it gives errors with attention,
    // although neither server has that state itself.
    a[0] = server(QStringLiteral("OFF"), [](tservrec &r) {
        r.setPerm(true);
        r.setGenbol(2, true);
    });
    a[1] = server(QStringLiteral("YELLOW"), [](tservrec &r) { r.setYellowalert(2); });
    tservrow b;
    b[0] = server(QStringLiteral("PLAIN"));
    const PassOutcome out = pass({{0, 0, table(a)}, {1, 0, table(b)}});
    EXPECT_EQ(states[0][0], kStateOffline);
    EXPECT_EQ(states[0][1], kStateErrors);
    EXPECT_EQ(cols[0].colstate(), kStateErrorsAttention);
    EXPECT_EQ(cols[1].colstate(), kStateOnline);
    EXPECT_EQ(out.overall, kStateErrorsAttention);
    // Flag 2 counts as attention but not as a request; the second half sets flag 0 and expects a
    // request.
    EXPECT_TRUE(out.anyattention);
    EXPECT_FALSE(out.anyrequest);

    // Overall: collector 0 yellow without attention, collector 1 (examined last) with attention
    // on a server that is not its last.
    a[0] = server(QStringLiteral("OFF"), [](tservrec &r) { r.setPerm(true); });
    b[0] = server(QStringLiteral("REQ"), [](tservrec &r) { r.setGenbol(0, true); });
    b[1] = server(QStringLiteral("PLAIN"));
    const PassOutcome out2 = pass({{0, 0, table(a)}, {1, 0, table(b)}});
    EXPECT_EQ(cols[0].colstate(), kStateErrors);
    EXPECT_EQ(cols[1].colstate(), kStateAttention);
    // Neither collector has this state on its own: the errors come from collector 0 and the
    // attention from collector 1, so the overall state has to combine them, not just take the
    // highest.
    EXPECT_EQ(out2.overall, kStateErrorsAttention);
    EXPECT_TRUE(out2.anyrequest);
}

TEST_F(StatusApply, StatesGoToGenintAndRowMinusOneAndBalloonsComeFromTheSecondPass)
{
    tservrow row;
    row[4] = server(QStringLiteral("PROD01"));
    row[6] = server(QStringLiteral("OLD"));
    // A state left over in a slot that is not in use. The pass must reset it to 0 in row -1 and
    // not carry the 5 along.
    row[6].setGenint(tservrec::intState, 5);
    row[6].setInuse(false);
    PassOutcome out = pass({{0, 0, table(row)}}, 0);
    EXPECT_TRUE(out.balloons.isEmpty());
    // The derived state is written into the record itself, in the collector's row and in row -1
    // alike.
    EXPECT_EQ(servs.row(0)[4].genint(tservrec::intState), kStateOnline);
    EXPECT_EQ(servs.row(-1)[4].genint(tservrec::intState), kStateOnline);
    EXPECT_EQ(servs.row(-1)[6].genint(tservrec::intState), 0);

    // Only this flag changes between the passes, so exactly one balloon is due: online in the
    // first pass, not responding in the second.
    row[4].setTemp(true);
    out = pass({{0, 0, table(row)}}, 0);
    ASSERT_EQ(out.balloons.size(), 1);
    EXPECT_EQ(out.balloons[0].flag, tballoon::Warning);
    // The state of the first pass has moved to prev, and states holds the new one; the balloon
    // comes from comparing the two.
    EXPECT_EQ(prev[0][4], kStateOnline);
    EXPECT_EQ(states[0][4], kStateNotResponding);
    EXPECT_EQ(out.overall, kStateNotResponding);
}

TEST_F(StatusApply, NoCollectorAskedLeavesTheOverallStateAtZero)
{
    // The collectors stay in use and are only taken offline, which is enough to leave nothing to
    // ask.
    cols[0].setOnline(false);
    cols[1].setOnline(false);
    EXPECT_TRUE(passcollectors(cols).isEmpty());
    const PassOutcome out = pass({}, 0);
    EXPECT_EQ(out.overall, 0);
    // State 0 has no tray icon, which is expressed as -1.
    EXPECT_EQ(trayFor(out.overall).icon, -1);
}

} // namespace
