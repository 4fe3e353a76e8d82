// Window numbers, descriptors and the gates of the window factory, without widgets; the fast
// path table and its filter; the navigator's menu data.
#include "wire/colrec.h"
#include "core/fastpath.h"
#include "core/formdesc.h"
#include "core/navmenus.h"
#include "wire/servrec.h"

#include <gtest/gtest.h>

#include <QSet>

#include <set>

using korv::GateFacts;
using korv::GateResult;

namespace {

// Facts of one server at a version, logged on with system privilege.
GateFacts server(int vers, bool os390 = false)
{
    // Versions are three digits in one number: 510 is 5.1.0 and 559 is 5.5.9. The gates compare
    // them as plain integers.
    GateFacts f;
    f.serv = QStringLiteral("SRV1");
    f.col = 0;
    f.havecollector = true;
    f.tsmvers = vers;
    f.os390 = os390;
    f.loggedon = true;
    f.systempriv = true;
    return f;
}

GateFacts crossfacts(int code, int lowest)
{
    // The code goes where a collector index would stand. The server's own 510 differs from the
    // lowest version passed in, so a case shows which of the two a gate reads: code -4 with 420
    // sends 82 to 33, although 510 alone would keep 82.
    GateFacts f = server(510);
    f.col = code;
    f.crosslowest = lowest;
    return f;
}

GateFacts nologon()
{
    // 7.2.0 on a known collector, so the refusals of 184 and 1000 come from the missing logon,
    // while 5 opens without one.
    GateFacts f = server(720);
    f.loggedon = false;
    f.systempriv = false;
    return f;
}

GateFacts nopriv()
{
    // Logged on but without system privilege, which separates the privilege gate from the logon
    // gate: 1000 runs here and is refused with nologon().
    GateFacts f = server(720);
    f.systempriv = false;
    return f;
}

// One row of the gate table. Only the field that fits the kind is checked, so a refused case
// carries 0 as opened and the others a null message.
struct GateCase
{
    const char *name;
    int win;
    GateFacts facts;
    GateResult::Kind kind;
    int opened;          // Open/Modal: the number opened
    const char *message; // Refused: a part of the message
};

} // namespace

TEST(FormGates, Table)
{
    // The versions sit on or next to the limits, and a limit itself counts as reached: 93 is
    // refused at 410, becomes 102 at 420 and stays 93 at 510. For 82 the platform decides before
    // the version, so OS/390 opens 22 even at 610. With code -3 an empty selection is given as
    // 999, which passes the gate of 224, while a lowest version of 720 fails the 8.1.3 that 217
    // needs.
    const GateCase cases[] = {
        {"82 OS/390 below 5.1 opens mounts", 82, server(420, true), GateResult::Open, 22, nullptr},
        {"82 OS/390 at 5.1 opens mounts", 82, server(610, true), GateResult::Open, 22, nullptr},
        {"82 below 5.1 opens drives", 82, server(420), GateResult::Open, 33, nullptr},
        {"82 at 5.1 stays", 82, server(510), GateResult::Open, 82, nullptr},
        {"93 below 4.2 refused", 93, server(410), GateResult::Refused, 0, "at least version 4.2.0 of ISP"},
        {"93 between 4.2 and 5.1 opens 102", 93, server(420), GateResult::Open, 102, nullptr},
        {"93 at 5.1 stays", 93, server(510), GateResult::Open, 93, nullptr},
        {"93 on OS/390 refused", 93, server(610, true), GateResult::Refused, 0, "OS/390"},
        {"94 below 5.1 opens 101", 94, server(509), GateResult::Open, 101, nullptr},
        {"86 at 5.5.9 opens", 86, server(559), GateResult::Open, 86, nullptr},
        {"86 at 6.1.0 refused naming it", 86, server(610), GateResult::Refused, 0,
         "This function is not supported for version 6.1.0 of ISP"},
        {"51 at 6.1 becomes 181", 51, server(610), GateResult::Open, 181, nullptr},
        {"51 below 6.1 stays", 51, server(559), GateResult::Open, 51, nullptr},
        {"76 at 5.3 becomes 110", 76, server(530), GateResult::Open, 110, nullptr},
        {"111 at 7.1 becomes 204", 111, server(710), GateResult::Open, 204, nullptr},
        {"111 below 7.1 stays", 111, server(630), GateResult::Open, 111, nullptr},
        {"37 on OS/390 refused", 37, server(720, true), GateResult::Refused, 0, "OS/390"},
        {"37 below 4.1 refused", 37, server(370), GateResult::Refused, 0, "4.1.0"},
        {"8 below 5.5", 8, server(549), GateResult::Refused, 0, "5.5.0"},
        {"200 needs 6.3.3", 200, server(632), GateResult::Refused, 0, "6.3.3"},
        {"217 at 8.1.3", 217, server(813), GateResult::Open, 217, nullptr},
        {"224 below 8.1.7", 224, server(816), GateResult::Refused, 0, "8.1.7"},
        {"no logon: 5 opens", 5, nologon(), GateResult::Open, 5, nullptr},
        {"no logon: 1000 refused", 1000, nologon(), GateResult::Refused, 0, "log on properly"},
        {"no logon: 184 refused", 184, nologon(), GateResult::Refused, 0, "log on properly"},
        {"no privilege: 1000 runs", 1000, nopriv(), GateResult::Modal, 1000, nullptr},
        {"no privilege: 100 refused", 100, nopriv(), GateResult::Refused, 0, "system privilege"},
        {"no privilege: 211 refused", 211, nopriv(), GateResult::Refused, 0, "system privilege"},
        {"cross -2 passes every version gate", 224, crossfacts(-2, 999), GateResult::Open, 224, nullptr},
        {"cross -2 keeps 82", 82, crossfacts(-2, 410), GateResult::Open, 82, nullptr},
        {"cross -3 empty selection", 224, crossfacts(-3, 999), GateResult::Open, 224, nullptr},
        {"cross -3 lowest too old", 217, crossfacts(-3, 720), GateResult::Refused, 0, "8.1.3"},
        {"cross -4 reads the selection", 82, crossfacts(-4, 420), GateResult::Open, 33, nullptr},
        {"console window", 125, server(720), GateResult::Open, 125, nullptr},
        {"no window 4", 4, server(720), GateResult::Refused, 0, "no window number 4"},
        {"no window 225", 225, server(720), GateResult::Refused, 0, "no window number 225"},
        {"no dialog 1008", 1008, server(720), GateResult::Refused, 0, "no window number 1008"},
    };
    for (const GateCase &c : cases) {
        SCOPED_TRACE(c.name);
        const GateResult r = korv::gatewindow(c.win, c.facts);
        EXPECT_EQ(r.kind, c.kind);
        // The message is touched only for refusals, where it is set; a part is enough because the
        // exact wording is compared in the next test.
        if (c.kind == GateResult::Refused) {
            EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.message))) << r.message.toStdString();
        } else {
            EXPECT_EQ(r.win, c.opened);
        }
    }
}

TEST(FormGates, RefusalsCarryTheirCaptions)
{
    // 540 is below the 5.5.0 that window 8 needs. The full sentence is compared here, with the
    // required version spelled out with dots.
    EXPECT_EQ(korv::gatewindow(8, server(540)).message,
              QStringLiteral("You need at least version 5.5.0 of ISP for this function to work"));
    EXPECT_EQ(korv::gatewindow(8, server(540)).caption, QStringLiteral("Info"));
    // The logon refusal has no caption of its own, unlike the version refusal above.
    EXPECT_EQ(korv::gatewindow(184, nologon()).caption, QString());
    // Both the logon and the collector are missing, and the message names the collector. Window 5
    // opens without a logon, so the missing collector alone is what refuses it.
    GateFacts nocol = nologon();
    nocol.havecollector = false;
    const GateResult r = korv::gatewindow(5, nocol);
    EXPECT_EQ(r.message,
              QStringLiteral("You need to define the collector before you can define ISP servers"));
    EXPECT_EQ(r.caption, QStringLiteral("Info"));
}

// Collector 0 with ZOS (OS/390, 4.2.0) in slot 2 and NEW (8.1.3) in slot 5; NEW is the current
// server. Collector 1 with OLD (5.3.0).
class GateTarget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int c = 0; c < 2; ++c) {
            cols[c].setInuse(true);
            cols[c].setOnline(true);
        }
        // The slots have gaps on purpose: a server is addressed by its slot in the row, not by its
        // position among the servers in use.
        put(0, 2, u"ZOS", 420, true);
        put(0, 5, u"NEW", 813, false);
        put(1, 0, u"OLD", 530, false);
        servs.setcurrentcopy(0);
    }
    void put(int col, int slot, const char16_t *name, int vers, bool os390)
    {
        // A reference into the row, so the setters change the record in servs itself.
        tservrec &r = servs.row(col)[slot];
        r.setInuse(true);
        r.setCon(tservrec::conName, name);
        r.setTsmvers(vers);
        r.setOs390(os390);
        r.setGenbol(tservrec::bolMulti, true);
    }
    GateFacts facts(const QString &serv, int col) const
    {
        // The 0 and 5 are the current collector and the slot of the current server, NEW. They are
        // the fallback when no server is named.
        return korv::targetfacts(serv, col, cols, servs, 0, 5, view, true, true);
    }

    tcolarr cols;
    tservarr servs;
    tservview view;
};

TEST_F(GateTarget, EmptyServerIsTheCurrentOne)
{
    // No name and collector -1 fall back to the current pair, giving collector 0 and NEW. Its 813
    // just meets the 8.1.3 that window 217 asks for.
    const GateFacts f = facts(QString(), -1);
    EXPECT_EQ(f.col, 0);
    EXPECT_EQ(f.serv, QStringLiteral("NEW"));
    EXPECT_EQ(f.tsmvers, 813);
    EXPECT_EQ(korv::gatewindow(217, f).kind, GateResult::Open);
}

TEST_F(GateTarget, PlatformGatesReadTheWindowsOwnServer)
{
    // The current server is not on OS/390; the target is.
    const GateFacts zos = facts(QStringLiteral("zos"), 0);
    // The name was given in lower case and still found ZOS, so the lookup ignores case.
    EXPECT_TRUE(zos.os390);
    EXPECT_EQ(korv::gatewindow(82, zos).win, 22);
    EXPECT_EQ(korv::gatewindow(21, zos).kind, GateResult::Refused);
    EXPECT_EQ(korv::gatewindow(82, facts(QStringLiteral("OLD"), 1)).win, 82);
    // OLD is at 530, below the 6.1 at which 51 becomes 181. Had the current server's 813 been read
    // instead, the result would be 181.
    EXPECT_EQ(korv::gatewindow(51, facts(QStringLiteral("OLD"), 1)).win, 51);
}

TEST_F(GateTarget, UnknownServerIsRefused)
{
    // The logon and version gates have nothing to judge here: a name that isn't found on the given
    // collector is refused with its own message and caption.
    const GateResult r = korv::gatewindow(29, facts(QStringLiteral("GONE"), 0));
    EXPECT_EQ(r.kind, GateResult::Refused);
    EXPECT_EQ(r.message, QStringLiteral("The selected server is unknown to the collector"));
    EXPECT_EQ(r.caption, QStringLiteral("Error"));
    // A server of another collector is unknown to this one.
    EXPECT_EQ(korv::gatewindow(29, facts(QStringLiteral("OLD"), 0)).kind, GateResult::Refused);
}

TEST_F(GateTarget, CrossCodesReadTheSelectionView)
{
    // The selection is marked by collector and slot. The lowest of 420 and 813 is 420, which is
    // below 5.1, so code -4 turns 82 into 33. It isn't 22, although ZOS runs on OS/390, because
    // the platform is taken from the current server.
    view.set(0, 2, true); // ZOS 4.2.0
    view.set(0, 5, true); // NEW 8.1.3
    EXPECT_EQ(facts(QStringLiteral("prod"), -4).crosslowest, 420);
    EXPECT_EQ(korv::gatewindow(82, facts(QStringLiteral("prod"), -4)).win, 33);
    // Code -2 doesn't weigh the selected versions, so the same selection leaves 82 as it is. The
    // texts given as server names in cross mode are not looked up.
    EXPECT_EQ(korv::gatewindow(82, facts(QStringLiteral("All servers"), -2)).win, 82);
    // A fresh view has nothing selected, and the lowest version then stays at 999, above the
    // versions the gates ask for.
    view = tservview();
    EXPECT_EQ(facts(QStringLiteral("0 server(s)"), -3).crosslowest, 999);
    // Cross mode takes the current server's platform (not OS/390 here).
    EXPECT_FALSE(facts(QStringLiteral("prod"), -4).os390);
}

TEST_F(GateTarget, NoCollectorYet)
{
    // Negative indexes say that there is no current collector or server. Without a name to look up
    // the server isn't reported as unknown, so the refusal of window 5 is about the collector;
    // window 2 opens even in this state.
    const GateFacts f = korv::targetfacts(QString(), -1, cols, servs, -2, -1, view, false, false);
    EXPECT_FALSE(f.havecollector);
    EXPECT_FALSE(f.serverunknown);
    EXPECT_EQ(korv::gatewindow(5, f).kind, GateResult::Refused);
    EXPECT_EQ(korv::gatewindow(2, f).kind, GateResult::Open);
}

TEST(FormTables, NumbersClassesAndDescriptors)
{
    // A row covers the numbers from first to last with one class. insert().second is false for a
    // value already present, so overlapping ranges and repeated classes both fail.
    std::set<int> numbers;
    std::set<std::string> classes;
    for (const korv::tformrow &r : korv::windowrows()) {
        for (int w = r.first; w <= r.last; ++w) {
            EXPECT_TRUE(numbers.insert(w).second) << w;
            // Compares addresses: formrow() must return the table's own row, not a copy of it.
            EXPECT_EQ(korv::formrow(w), &r);
        }
        EXPECT_TRUE(classes.insert(r.cls).second) << r.cls;
        EXPECT_GE(r.subsystem, 1);
        EXPECT_LE(r.subsystem, 5);
        // A row has a text exactly when it belongs to a group.
        EXPECT_EQ(r.grp == 0, QString::fromUtf16(r.txt).isEmpty()) << r.first;
    }
    // Adds to the same set, so a modal dialog can't share a class with a window either.
    for (const korv::tformrow &r : korv::modalrows())
        EXPECT_TRUE(classes.insert(r.cls).second) << r.cls;
    // The highest number is 224 and eight numbers below it are unused, which leaves 216. A new
    // window changes these totals, so they have to be updated together with the table.
    EXPECT_EQ(numbers.size(), 216u);
    EXPECT_EQ(classes.size(), 195u);
    EXPECT_EQ(*numbers.rbegin(), 224);

    // The eight gaps. They have no row, yet formdescriptor() still returns a descriptor, with
    // group 0.
    for (int w : {4, 75, 98, 99, 104, 105, 163, 206}) {
        EXPECT_EQ(korv::formrow(w), nullptr) << w;
        EXPECT_EQ(korv::formdescriptor(w).grp, 0);
    }
    // An assertion, since the row of 1005 is dereferenced right after.
    for (int w = 1000; w <= 1007; ++w)
        ASSERT_NE(korv::formrow(w), nullptr);
    EXPECT_STREQ(korv::formrow(1005)->cls, "Tbackupnode_f");
    EXPECT_STREQ(korv::formrow(66)->cls, "Tsched365_F");
    EXPECT_STREQ(korv::formrow(137)->cls, "Tmonitor_f");
}

TEST(FormTables, CrossCapableWindowsAndGroups)
{
    // Written out by hand rather than derived from the table, so an accidental change of a flag
    // there shows up. Numbers not listed, the gaps included, must not be cross-capable.
    const QSet<int> cross{6,   7,   8,   9,   10,  11,  16,  17,  18,  20,  21,  25,  27,  29,  31,
                          36,  39,  50,  54,  64,  71,  82,  84,  85,  87,  89,  90,  91,  92,  93,
                          94,  95,  108, 109, 110, 115, 116, 150, 154, 157, 164, 174, 177, 196, 198,
                          202, 205, 207, 208, 212, 213, 217, 219, 220, 221, 222, 224};
    // The position in the list is the group number. Position 0 stays empty because 0 means no
    // group, which is why the search below starts at 1.
    const QList<QList<int>> groups{{},
                                   {29, 207, 217, 220},
                                   {221, 222, 224},
                                   {6, 19, 25, 62, 78, 84, 108, 110},
                                   {59, 60, 95, 115, 116},
                                   {17, 50, 85, 109},
                                   {10, 155, 186, 189, 212},
                                   {72, 93, 94, 154},
                                   {41, 56, 57, 73},
                                   {191, 192, 219},
                                   {193, 202, 203, 205},
                                   {74, 117, 118, 119, 197},
                                   {34, 152, 156, 159}};
    for (int w = 1; w <= korv::kLastListWin; ++w) {
        SCOPED_TRACE(w);
        const tformdescriptor d = korv::formdescriptor(w);
        EXPECT_EQ(d.cross, cross.contains(w));
        int grp = 0;
        for (int g = 1; g < groups.size(); ++g)
            if (groups[g].contains(w))
                grp = g;
        EXPECT_EQ(d.grp, grp);
    }
    // Per subsystem: list and chart classes of subsystems 3, 4 and 5.
    int perSub[6] = {};
    // Counts rows, not window numbers, and uses the subsystem as an index, which must lie in 1 to
    // 5; slot 0 stays unused. The five counts add up to 187, and the eight modal classes bring
    // that to the 195 classes of the test above.
    for (const korv::tformrow &r : korv::windowrows())
        ++perSub[r.subsystem];
    EXPECT_EQ(perSub[1], 14);
    EXPECT_EQ(perSub[2], 32);
    EXPECT_EQ(perSub[3], 43);
    EXPECT_EQ(perSub[4], 53);
    EXPECT_EQ(perSub[5], 45);
}

TEST(FastPath, TableAndFilter)
{
    const auto table = korv::fastpathtable();
    ASSERT_EQ(table.size(), 438u);
    int bytype[5] = {}, withvers = 0;
    for (const tfastpathrec &r : table) {
        // Types start at -1 for entries that are not implemented, so they are shifted by one to
        // index the array. The five counts below add up to the 438 rows.
        ++bytype[r.typ + 1];
        withvers += r.vers != 0;
        // The meaning of data depends on the type: a window number here, a key for the dialog
        // class lookup below. An entry that leads nowhere fails the test.
        if (r.typ == korv::kFastWindow) {
            EXPECT_NE(korv::formrow(r.data), nullptr) << QString::fromUtf16(r.text).toStdString();
        }
        if (r.typ == korv::kFastDialog) {
            EXPECT_NE(korv::fastpathdialogclass(r.data), nullptr);
        }
    }
    EXPECT_EQ(bytype[0], 13); // not implemented
    EXPECT_EQ(bytype[1], 406);
    EXPECT_EQ(bytype[2], 13);
    EXPECT_EQ(bytype[3], 4);
    EXPECT_EQ(bytype[4], 2);
    EXPECT_EQ(withvers, 19);

    // An empty filter keeps every entry.
    EXPECT_EQ(korv::fastpathfilter(QString()).size(), 438);
    // The filter returns indexes into the table, not texts, and ignores case: "STG" finds "Backup
    // stgpool". The indexes come in rising order, so the matches keep the order of the table.
    const QList<int> stg = korv::fastpathfilter(QStringLiteral("STG"));
    QStringList keys;
    for (int i : stg)
        keys << QString::fromUtf16(table[size_t(i)].text);
    EXPECT_EQ(keys.size(), 20);
    EXPECT_EQ(keys.first(), QStringLiteral("Backup stgpool"));
    EXPECT_EQ(keys.last(), QStringLiteral("Update stgpool"));
    EXPECT_TRUE(std::is_sorted(stg.begin(), stg.end()));
    for (const QString &k : keys)
        EXPECT_TRUE(k.contains(QStringLiteral("stg"), Qt::CaseInsensitive));
    EXPECT_TRUE(korv::fastpathfilter(QStringLiteral("no such key")).isEmpty());
}

TEST(FastPath, VersionTest)
{
    const QList<int> copy = korv::fastpathfilter(QStringLiteral("Copy activedata"));
    // One match exactly, asserted because copy[0] is used below.
    ASSERT_EQ(copy.size(), 1);
    // "from 54" reads as 5.4.0.
    EXPECT_EQ(korv::fastpathversion(copy[0], 530),
              QStringLiteral("You need at least version 5.4.0 of ISP for this function to work"));
    EXPECT_TRUE(korv::fastpathversion(copy[0], 540).isEmpty());
    // An empty text means the entry may be used. Entry 0 sets no minimum, so even version 100
    // passes.
    EXPECT_TRUE(korv::fastpathversion(0, 100).isEmpty());
}

TEST(NavMenus, ItemsAreKnownWindows)
{
    EXPECT_EQ(korv::navgroups().size(), 12u);
    EXPECT_EQ(korv::groupcolors().size(), 11u);
    // Submenus are not nested in the data but marked by a start and an end item in one flat list.
    // The depth goes up and down with them and must stay at 0 or 1, so a submenu can't hold
    // another one, and it must be back at 0 after the last item.
    int depth = 0, windows = 0;
    for (const tnavmenuitem &i : korv::navmenuitems()) {
        ASSERT_GE(i.group, 0);
        ASSERT_LT(i.group, 12);
        // Positive tags are window numbers and must exist in the window table; the submenu markers
        // are told apart by their tag as well.
        if (i.tag > 0) {
            ++windows;
            EXPECT_NE(korv::formrow(i.tag), nullptr) << i.tag;
        }
        depth += i.tag == korv::kItemSubmenu;
        depth -= i.tag == korv::kItemSubmenuEnd;
        EXPECT_GE(depth, 0);
        EXPECT_LE(depth, 1);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_GT(windows, 150);
    // The colour is an index into the 11 group colours, so it must stay below that count.
    for (const tnavgroup &g : korv::navgroups())
        EXPECT_LT(g.colour, 11);
}
