// Collector and server definitions as plain values: the checks and records the definition
// dialogs rely on.

#include "core/servdef.h"
#include "wire/clock.h"

#include <gtest/gtest.h>

using namespace korv;

namespace {

// Names go into consecutive slots from 0, so {A, B} fills slots 0 and 1, and the tests address
// collectors by those positions. The remaining slots keep their default records. The list must not
// hold more names than the table has slots.
tcolarr withCollectors(std::initializer_list<const char16_t *> names)
{
    tcolarr t;
    int slot = 0;
    for (const char16_t *n : names) {
        t[slot].setInuse(true);
        t[slot].setOnline(true);
        t[slot].setName(QString::fromUtf16(n));
        t[slot].setHost(u"HOST");
        ++slot;
    }
    return t;
}

// The default host is there to pass the host check, so a test that passes just a name fails or
// succeeds on that name alone.
ColDefValues coldef(const QString &name, const QString &host = QStringLiteral("h"))
{
    ColDefValues v;
    v.name = name;
    v.host = host;
    v.port = 1954;
    return v;
}

} // namespace

TEST(ColDef, ChecksNameHostAndUniqueness)
{
    const tcolarr t = withCollectors({u"PROD", u"TEST"});
    struct Case
    {
        QString name, host;
        // Slot of the collector being edited, which is left out of the uniqueness comparison; -1
        // stands for a new collector, which is compared with both stored names.
        int edited;
        bool ok;
        const char *status;
    };
    // "prod " collides with PROD in slot 0 only once the blank is trimmed and case is ignored.
    // "Test" typed while editing slot 0 collides with slot 1, whereas "prod" there is the record's
    // own name and passes.
    const Case cases[] = {
        {QStringLiteral("  "), QStringLiteral("h"), -1, false,
         "You must enter a user friendly name for the collector"},
        {QStringLiteral("x"), QStringLiteral(" "), -1, false, "You must enter the location of the collector"},
        {QStringLiteral("prod "), QStringLiteral("h"), -1, false, "The user friendly name must be unique"},
        {QStringLiteral("Test"), QStringLiteral("h"), 0, false, "The user friendly name must be unique"},
        {QStringLiteral("prod"), QStringLiteral("h"), 0, true, ""}, // its own name
        {QStringLiteral("new"), QStringLiteral("h"), -1, true, ""},
    };
    for (const Case &c : cases) {
        const ColDefResult r = checkcoldata(t, c.edited, coldef(c.name, c.host));
        EXPECT_EQ(r.ok, c.ok) << c.name.toStdString();
        // The status is compared for accepted input too, so success must leave it empty.
        EXPECT_EQ(r.status, QString::fromLatin1(c.status)) << c.name.toStdString();
    }
}

TEST(ColDef, NewCollectorIsStoredTrimmedUpperCaseOnACleanSlot)
{
    tcolarr t = withCollectors({u"A", u"B"});
    // Slot 1 was a collector set offline, with a last server and a state, then deleted.
    t[1].setOnline(false);
    // These values differ from what a new collector gets, so a leftover that clearcolslot missed
    // would show up below.
    t[1].setLastserv(7);
    t[1].setColstate(7);
    t[1].setBol(3, true);
    t[1].setIval(2, 99);
    clearcolslot(t, 1);
    // Comparing whole records also covers fields that have no check of their own in this test.
    EXPECT_EQ(t[1].bytes(), colrec().bytes());

    ColDefValues v = coldef(QStringLiteral("my col "), QStringLiteral("srv.example "));
    v.ipv6 = true;
    // Slot -1 asks for a new collector. Slot 0 is taken by A and slot 1 was just cleared, so the
    // record must land in slot 1.
    const ColDefResult r = applyToSlot(t, -1, v);
    ASSERT_TRUE(r.ok) << r.status.toStdString();
    EXPECT_EQ(r.slot, 1);
    const colrec &c = t[1];
    EXPECT_EQ(c.name(), QStringLiteral("MY COL"));
    EXPECT_EQ(c.host(), QStringLiteral("SRV.EXAMPLE"));
    EXPECT_TRUE(c.inuse());
    EXPECT_TRUE(c.online());
    // The 7s written to the old record must be gone: a new collector starts with state 1 and no
    // last server.
    EXPECT_EQ(c.colstate(), 1);
    EXPECT_EQ(c.lastserv(), 0);
    EXPECT_EQ(c.port(), 1954);
    EXPECT_TRUE(c.bol(colrec::bolIpv6));
    // Flag 3 and value 2 are not part of the entered values, so what they hold comes from the
    // cleaned slot.
    EXPECT_FALSE(c.bol(3));
    EXPECT_EQ(c.ival(2), 0);
}

TEST(ColDef, EditKeepsOnlineStateAndLastServer)
{
    tcolarr t = withCollectors({u"A"});
    // Both settings are made outside the definition values, so an edit that rebuilt the record
    // from scratch would lose them.
    t[0].setOnline(false);
    t[0].setLastserv(4);
    // Passing an existing slot edits in place: the same slot comes back, and just the entered
    // fields are rewritten.
    const ColDefResult r = applyToSlot(t, 0, coldef(QStringLiteral("a2")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.slot, 0);
    EXPECT_FALSE(t[0].online());
    EXPECT_EQ(t[0].lastserv(), 4);
    EXPECT_EQ(t[0].name(), QStringLiteral("A2"));
}

TEST(ColDef, FullTableRefusesANewCollectorAndWritesNothing)
{
    tcolarr t;
    for (int i = 0; i < tcolarr::userCount; ++i) {
        t[i].setInuse(true);
        // The names C0, C1 and so on differ from each other and from the new one, so the refusal
        // below comes from the lack of room and not from the name check.
        t[i].setName(QStringLiteral("C%1").arg(i));
    }
    // A snapshot of the whole table catches a partial write made before the refusal.
    const QByteArray before = t.bytes();
    const ColDefResult r = applyToSlot(t, -1, coldef(QStringLiteral("one more")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, QStringLiteral("There is no room for more collectors (20)"));
    EXPECT_EQ(t.bytes(), before);
}

TEST(ColDef, ConnectionTestWritesTheScratchSlotOnly)
{
    tcolarr t = withCollectors({u"A", u"B"});
    const QByteArray before = t.bytes();
    writescratch(t, coldef(QStringLiteral("x"), QStringLiteral("other")));
    // Slot records lie one after another in the table's bytes, so the part before scratch * size
    // holds the slots in front of the scratch slot. The scratch slot itself is expected to change.
    EXPECT_EQ(t.bytes().left(tcolarr::scratch * colrec::size), before.left(tcolarr::scratch * colrec::size));
    // The scratch record gets the same upper casing as a saved collector.
    EXPECT_EQ(t[tcolarr::scratch].host(), QStringLiteral("OTHER"));
    EXPECT_EQ(t[tcolarr::scratch].port(), 1954);
}

TEST(ColDef, NextCurrentCollectorSkipsDeletedAndOffline)
{
    tcolarr t = withCollectors({u"A", u"B", u"C"});
    t[1].setOnline(false);
    clearcolslot(t, 0);
    // Slot 0 is deleted and slot 1 is offline, so the search from 0 ends at slot 2.
    EXPECT_EQ(nextcurrentcol(t, 0), 2);
    // C is the one usable collector left, so a search starting from its own slot returns that slot
    // again.
    EXPECT_EQ(nextcurrentcol(t, 2), 2);
    clearcolslot(t, 2);
    // With C deleted just the offline B remains, and the result is -2, not the -1 that elsewhere
    // means a new collector.
    EXPECT_EQ(nextcurrentcol(t, 2), -2);
}

TEST(ColDef, VersionsCompareByNumbers)
{
    struct Case
    {
        const char *collector, *console;
        bool match;
    };
    const Case cases[] = {
        {"9.5.1.0", "9.5", true}, {"9.5", "9.5", true},     {"10.1.0.2", "10.1", true},
        {"1.0.5", "10.1", false}, {"9.51.0", "9.5", false}, {"9.4.9", "9.5", false},
        {"OK", "9.5", false},     {"", "9.5", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(versionsmatch(QString::fromLatin1(c.collector), QString::fromLatin1(c.console)), c.match)
            << c.collector << " / " << c.console;
    // A first argument of -1 means the connection failed, and that outcome is reported without
    // regard to the versions. With 0 the versions decide between the two other texts.
    EXPECT_EQ(connectionteststatus(-1, {}, QStringLiteral("9.5")),
              QStringLiteral("There is NO connection to the collector"));
    EXPECT_EQ(connectionteststatus(0, QStringLiteral("9.4.0"), QStringLiteral("9.5")),
              QStringLiteral("Connection is OK, but the versions of viewer and collector do not match"));
    EXPECT_EQ(connectionteststatus(0, QStringLiteral("9.5.1.0"), QStringLiteral("9.5")),
              QStringLiteral("Connection is OK"));
}

// --- servers -------------------------------------------------------------------------------

namespace {

// Looks a level up by its caption, so the cases do not depend on the order of the list. An unknown
// caption gives -1.
int itemOf(const char16_t *text)
{
    const auto levels = tsmlevels();
    for (size_t i = 0; i < levels.size(); ++i)
        if (QString::fromUtf16(levels[i].text) == QString::fromUtf16(text))
            return int(i);
    return -1;
}

tservrec server(int slot, const QString &name, int tsmvers = 550)
{
    // The fixed time keeps the records the same from run to run. Fields not set here, such as the
    // port, keep what newservrec gives them.
    tservrec r = newservrec(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    r.setInuse(true);
    // The index must equal the table position at which the caller stores the record.
    r.setIndex(slot);
    r.setCon(tservrec::conHost, u"host");
    r.setCon(tservrec::conName, name);
    r.setCon(tservrec::conAdmin, u"ADMIN");
    r.setCon(tservrec::conPassword, u"secret");
    r.setTsmvers(tsmvers);
    return r;
}

} // namespace

TEST(ServDef, LevelKeepsTheStoredVersionUnlessAnotherIsChosen)
{
    struct Case
    {
        int32_t stored;
        const char16_t *chosen; // nullptr: the item shown for stored
        int32_t saved;
    };
    const Case cases[] = {
        {813, nullptr, 813},    {553, nullptr, 553},         {600, nullptr, 600}, {553, u"TSM 5.4", 540},
        {813, u"TSM 5.5", 550}, {550, u"6.0 or above", 600}, {0, nullptr, 0},
    };
    for (const Case &c : cases) {
        // Without a chosen caption the case acts like a user who leaves the level alone: the item
        // is the one levelitem picks for the stored version.
        const int item = c.chosen ? itemOf(c.chosen) : levelitem(c.stored);
        ASSERT_GE(item, 0);
        // The list is coarser than the stored versions. 813 is shown as "6.0 or above", and
        // leaving that item must save 813, not 600. Choosing another item saves that item's own
        // version, so 553 with "TSM 5.4" becomes 540.
        EXPECT_EQ(leveltsmvers(item, c.stored), c.saved) << c.stored;
    }
    EXPECT_EQ(levelitem(813), itemOf(u"6.0 or above"));
    EXPECT_EQ(levelitem(553), itemOf(u"TSM 5.5"));
    EXPECT_EQ(levelitem(310), itemOf(u"ADSM 3.1"));
    EXPECT_EQ(servdefvalues(newservrec(korv::clock().now())).level, itemOf(u"TSM 5.5"));
}

TEST(ServDef, SaveFieldsChecksAndBuilds)
{
    tservrow table;
    table[0] = server(0, QStringLiteral("SRV1"));
    // The gap between slots 0 and 3 makes the uniqueness check pass over unused records to find
    // the second name.
    table[3] = server(3, QStringLiteral("Other"));

    struct Case
    {
        const char *what;
        int edited;
        QString name;
        bool ssl;
        const char16_t *level;
        bool ok;
        const char *message;
    };
    const Case cases[] = {
        {"safe name", kNewServer, QStringLiteral(" my srv (1) "), false, u"TSM 5.5", true, ""},
        {"duplicate new", kNewServer, QStringLiteral("srv1"), false, u"TSM 5.5", false,
         "The friendly name MUST be unique !"},
        {"rename onto other", 0, QStringLiteral("OTHER"), false, u"TSM 5.5", false,
         "The friendly name MUST be unique !"},
        {"keep own name", 0, QStringLiteral("SRV1"), false, u"TSM 5.5", true, ""},
        {"ssl on 5.4", 0, QStringLiteral("SRV1"), true, u"TSM 5.4", false,
         "SSL can only be used on ISP 5.5 and above"},
        {"ssl on 5.5", 0, QStringLiteral("SRV1"), true, u"TSM 5.5", true, ""},
        {"empty name", 0, QStringLiteral("  "), false, u"TSM 5.5", false, "All fields must be filled !"},
    };
    for (const Case &c : cases) {
        // A new server starts from a fresh record, an edit from the stored one; savefields builds
        // its result on that base.
        const tservrec base =
            c.edited == kNewServer ? newservrec(korv::clock().now()) : table[c.edited];
        ServDefValues v = servdefvalues(base);
        // The blanks around the host must be gone from the returned values, which is checked below
        // for the accepted cases.
        v.host = QStringLiteral(" h ");
        v.admin = QStringLiteral("ADMIN");
        v.password = QStringLiteral("pw");
        v.name = c.name;
        v.ssl = c.ssl;
        v.level = itemOf(c.level);
        const ServDefResult r = savefields(base, v, table, c.edited);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.message, QString::fromLatin1(c.message)) << c.what;
        if (r.ok) {
            EXPECT_EQ(r.values.host, QStringLiteral("h")) << c.what;
        }
    }
    ServDefValues v = servdefvalues(table[0]);
    v.name = QStringLiteral("my srv (1)");
    v.password = QStringLiteral("pw");
    const ServDefResult r = savefields(table[0], v, table, 0);
    ASSERT_TRUE(r.ok);
    // The blank and both brackets are each replaced by an underscore and runs are not merged,
    // which gives two underscores between "srv" and "1".
    EXPECT_EQ(r.rec.con(tservrec::conName), QStringLiteral("my_srv__1_"));
}

TEST(ServDef, EditOfTheDescriptionChangesOnlyItsBytes)
{
    tservrow table;
    tservrec base = server(5, QStringLiteral("SRV1"), 813);
    // Fields the collector owns, which the console must carry unchanged.
    base.setLastacc(45000.25);
    base.setAlert(true);
    base.setEmailalert(3);
    base.setGenbol(15, false);
    base.setGenint(7, 1234);
    base.setPlat(u"Linux");
    table[5] = base;

    ServDefValues v = servdefvalues(base);
    EXPECT_TRUE(v.password.isEmpty()); // the stored password is never shown
    v.desc = QStringLiteral("new text");
    const ServDefResult r = savefields(base, v, table, 5);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QByteArray a = base.bytes(), b = r.rec.bytes();
    ASSERT_EQ(b.size(), tservrec::size);
    // Bytes 411 to 561 are the range in which the description may change; a difference at another
    // position means the edit touched a foreign field.
    for (qsizetype i = 0; i < a.size(); ++i)
        if (i < 411 || i > 411 + 150) {
            EXPECT_EQ(a[i], b[i]) << "byte " << i;
        }
    EXPECT_EQ(r.rec.desc(), QStringLiteral("new text"));
    EXPECT_EQ(r.rec.tsmvers(), 813);
    // The password was left empty in the values, which keeps the stored one.
    EXPECT_EQ(r.rec.con(tservrec::conPassword), QStringLiteral("secret"));

    // A record without a stored password needs one.
    tservrec nopw = base;
    // With nothing stored to fall back on, the same empty password field now counts as missing.
    nopw.setCon(tservrec::conPassword, u"");
    EXPECT_EQ(savefields(nopw, v, table, 5).message, QStringLiteral("All fields must be filled !"));
}

TEST(ServDef, PortCellTellsSsl)
{
    tservrec r = server(0, QStringLiteral("S"));
    // The port was not set by the helper, so 1500 is the default from newservrec.
    EXPECT_EQ(portcell(r), QStringLiteral("1500"));
    r.setGenbol(tservrec::bolSsl, true);
    EXPECT_EQ(portcell(r), QStringLiteral("1500 SSL"));
}
