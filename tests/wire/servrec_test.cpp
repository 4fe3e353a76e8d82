/*
 * Checks the server records at the level of their bytes and the rules built on them. Helpers make
 * the expected bytes of a field, and the tests write through a setter into a record filled with
 * known bytes, then compare the whole record, so a write that strays into a neighbour shows.
 * Records of 848 bytes sit in rows, one per collector, and the rows in a table whose row -1 is a
 * separate copy for the current collector. The fixture tests work on the global table through that
 * row and catch message boxes; the last test combines collectors, servers and a view to pick
 * multi-server targets.
 */
#include "wire/colrec.h"
#include "wire/globmod.h"
#include "wire/servrec.h"
#include "platform/byterecord.h"
#include "platform/cp1252.h"
#include "platform/tdatetime.h"
#include "platform/uiport.h"

#include "tests/support/cleanstate.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

QByteArray le32(int32_t v)
{
    QByteArray b(4, '\0');
    plat::writeLE32(b.data(), v);
    return b;
}

// Least significant byte first, whatever the host's own order: 1.5 has the bits 3FF8000000000000
// and gives six zero bytes, then F8 and 3F.
QByteArray leF64(double v)
{
    uint64_t u;
    // Copying the bits is the defined way to see a double as an integer; a pointer cast would
    // break the aliasing rules.
    std::memcpy(&u, &v, sizeof u);
    QByteArray b(8, '\0');
    for (int i = 0; i < 8; ++i)
        b[i] = char((u >> (8 * i)) & 0xFF);
    return b;
}

// Full-width text, so that every byte of the field changes.
QString fill(int len, char first)
{
    // The letters repeat after 20, so fill(39, 'a') runs a to t and then a to s. They are plain
    // ASCII, one byte each in the code page, which keeps the length in characters equal to the
    // length in bytes.
    QString s;
    for (int i = 0; i < len; ++i)
        s.append(QChar(first + i % 20));
    return s;
}

// A length byte followed by the encoded text, without a terminator: "Nightly backups" gives the
// byte 15 and 15 characters. The text must not exceed 255 characters, the most the length byte can
// count.
QByteArray shortStr(const QString &text)
{
    return char(text.size()) + plat::cp1252::encode(text);
}

// The seed is fixed and the standard defines the generator's sequence, so a failure repeats with
// the same bytes on every run.
QByteArray randomBytes(qsizetype n, unsigned seed)
{
    std::mt19937 gen(seed);
    QByteArray b(n, '\0');
    for (char &c : b)
        c = char(gen() & 0xFF);
    return b;
}

// One field to write and check. The expected bytes and the getter are separate checks: a setter
// and getter that share a wrong offset would still agree with each other, but not with the bytes.
struct FieldCase
{
    std::string name;
    qsizetype off;
    QByteArray expect; // the field's bytes after the write; its size is the field's width
    std::function<void(tservrec &)> write;
    std::function<bool(const tservrec &)> readsBack;
};

// The pointers to the setter and getter are captured by value, so the case can be run long after
// this call has returned. The field is one byte wide, and true must be stored as exactly 1.
FieldCase flagCase(const char *name, qsizetype off, void (tservrec::*set)(bool),
                   bool (tservrec::*get)() const)
{
    return {name, off, "\x01", [set](tservrec &r) { (r.*set)(true); },
            [get](const tservrec &r) { return (r.*get)(); }};
}

FieldCase intCase(const char *name, qsizetype off, void (tservrec::*set)(int32_t),
                  int32_t (tservrec::*get)() const)
{
    // The offset is added so that each field gets its own value: index at 600 gets 0x1122359C. A
    // getter that reads a neighbouring field then cannot pass by chance.
    const int32_t v = 0x11223344 + int32_t(off);
    return {name, off, le32(v), [set, v](tservrec &r) { (r.*set)(v); },
            [get, v](const tservrec &r) { return (r.*get)() == v; }};
}

FieldCase dateCase(const char *name, qsizetype off, void (tservrec::*set)(double),
                   double (tservrec::*get)() const)
{
    // A quarter is exact in binary, so the value read back can be compared with == and needs no
    // tolerance.
    const double v = 46000.25 + double(off);
    return {name, off, leF64(v), [set, v](tservrec &r) { (r.*set)(v); },
            [get, v](const tservrec &r) { return (r.*get)() == v; }};
}

// The text fills the field to its maximum, so the expected bytes are maxLen + 1 long with the
// length byte. The setter's return value is not looked at here; a refused text shows up as
// unchanged bytes.
FieldCase textCase(const char *name, qsizetype off, int maxLen, bool (tservrec::*set)(QStringView),
                   QString (tservrec::*get)() const)
{
    const QString v = fill(maxLen, 'a');
    return {name, off, shortStr(v), [set, v](tservrec &r) { (r.*set)(v); },
            [get, v](const tservrec &r) { return (r.*get)() == v; }};
}

// Stands in for the real message boxes: it answers Ok at once, so no test waits for a user, and
// keeps the messages for comparison.
class RecordingUi final : public plat::UiPort
{
public:
    QStringList shown;
    plat::Answer messageBox(const QString &caption, const QString &text, plat::Buttons) override
    {
        // Caption and text go into one string, so a single comparison covers both.
        shown << caption + QStringLiteral("|") + text;
        return plat::Answer::Ok;
    }
};

} // namespace

TEST(ServrecLayout, EveryFieldAtItsOffset)
{
    // Offsets are written out as numbers so that a change in the class cannot move the test along
    // with it. Text fields take their maximum length plus one: port covers 330 to 369, plat 370 to
    // 410, desc 411 to 561. The six bytes from 562 to 567 belong to no field listed here and bring
    // lastacc to a multiple of eight.
    std::vector<FieldCase> cases = {
        flagCase("inuse", 0, &tservrec::setInuse, &tservrec::inuse),
        flagCase("perm", 1, &tservrec::setPerm, &tservrec::perm),
        flagCase("temp", 2, &tservrec::setTemp, &tservrec::temp),
        flagCase("alert", 3, &tservrec::setAlert, &tservrec::alert),
        flagCase("os390", 4, &tservrec::setOs390, &tservrec::os390),
        flagCase("badlogon", 5, &tservrec::setBadlogon, &tservrec::badlogon),
        textCase("port", 330, 39, &tservrec::setPort, &tservrec::port),
        textCase("plat", 370, 40, &tservrec::setPlat, &tservrec::plat),
        textCase("desc", 411, 150, &tservrec::setDesc, &tservrec::desc),
        dateCase("lastacc", 568, &tservrec::setLastacc, &tservrec::lastacc),
        dateCase("d1", 576, &tservrec::setD1, &tservrec::d1),
        dateCase("d2", 584, &tservrec::setD2, &tservrec::d2),
        dateCase("d3", 592, &tservrec::setD3, &tservrec::d3),
        intCase("index", 600, &tservrec::setIndex, &tservrec::index),
        intCase("emailalert", 604, &tservrec::setEmailalert, &tservrec::emailalert),
        intCase("yellowalert", 608, &tservrec::setYellowalert, &tservrec::yellowalert),
        intCase("tsmvers", 612, &tservrec::setTsmvers, &tservrec::tsmvers),
    };
    for (int i = 0; i < tservrec::conCount; ++i) {
        // Each entry starts with another letter, so mixed-up indexes show. An entry takes 81
        // bytes, the length byte and 80 characters, which puts con[1] at 87 and con[2] at 168.
        const QString v = fill(80, char('A' + i));
        cases.push_back({"con[" + std::to_string(i) + "]", 6 + 81 * i, shortStr(v),
                         [i, v](tservrec &r) { r.setCon(i, v); },
                         [i, v](const tservrec &r) { return r.con(i) == v; }});
    }
    // The lambdas copy i, since they run only after this loop is over.
    for (int i = 0; i < tservrec::genbolCount; ++i)
        cases.push_back({"genbol[" + std::to_string(i) + "]", 616 + i, "\x01",
                         [i](tservrec &r) { r.setGenbol(i, true); },
                         [i](const tservrec &r) { return r.genbol(i); }});
    for (int i = 0; i < tservrec::genintCount; ++i)
        cases.push_back({"genint[" + std::to_string(i) + "]", 640 + 4 * i, le32(0x10203040 + i),
                         [i](tservrec &r) { r.setGenint(i, 0x10203040 + i); },
                         [i](const tservrec &r) { return r.genint(i) == 0x10203040 + i; }});

    ASSERT_EQ(tservrec::size, 848);
    // 0xA5 is neither a stored flag value nor one of the letters from fill, so a byte that a flag
    // or text setter failed to write stands out.
    const QByteArray base(tservrec::size, char(0xA5));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so that a stray write cannot be covered up by a later one.
        tservrec r;
        ASSERT_TRUE(r.assign(base));
        c.write(r);
        const QByteArray &b = r.bytes();
        // Together the three comparisons cover the whole record: the field, all before it and all
        // after it, bytes that belong to no field included.
        EXPECT_EQ(b.mid(c.off, c.expect.size()), c.expect);
        EXPECT_EQ(b.left(c.off), base.left(c.off));
        EXPECT_EQ(b.mid(c.off + c.expect.size()), base.mid(c.off + c.expect.size()));
        EXPECT_TRUE(c.readsBack(r));
    }
}

// A short text changes only its length byte and its own characters. Of the 151 bytes of desc the
// 16 of this text change, and the other 135 keep what they held before.
TEST(Servrec, KeepsEveryByteItDoesNotChange)
{
    const QString text = QStringLiteral("Nightly backups");
    const QByteArray patch = shortStr(text);

    const QByteArray one = randomBytes(tservrec::size, 7);
    tservrec r;
    ASSERT_TRUE(r.assign(one));
    ASSERT_TRUE(r.setDesc(text));
    QByteArray expect = one;
    // Replaces as many bytes as it puts in, so the record keeps its size and everything behind the
    // text stays in place.
    expect.replace(411, patch.size(), patch);
    EXPECT_EQ(r.bytes(), expect);

    // The same through a collector's whole table, as it is downloaded and uploaded again.
    const QByteArray table = randomBytes(tservrow::size, 8);
    tservarr a;
    ASSERT_TRUE(a.setrow(4, table));
    ASSERT_TRUE(a.row(4)[7].setDesc(text));
    QByteArray expectRow = table;
    // Server 7 starts at 7 * 848 = 5936, so its desc lies at 6347 in the row.
    expectRow.replace(7 * tservrec::size + 411, patch.size(), patch);
    EXPECT_EQ(a.row(4).bytes(), expectRow);
    EXPECT_EQ(a.row(4)[7].bytes(), expectRow.mid(7 * tservrec::size, tservrec::size));
}

// The stored length is not trusted when reading. With 200 in the length byte, an unclamped read
// would run on past the 80 characters of con[1] into con[2].
TEST(Servrec, LengthByteBeyondItsFieldIsClamped)
{
    tservrec r;
    ASSERT_TRUE(r.assign(randomBytes(tservrec::size, 9)));
    // Written to the raw bytes, since this tests a length that came in with the data and not one
    // made by the setter.
    r.raw().setU8(87, 200); // con[1]: string[80] at 87
    r.raw().setU8(168, 3);  // con[2] follows at 168
    const QByteArray &b = r.bytes();
    EXPECT_EQ(r.con(1), plat::cp1252::decode(b.constData() + 88, 80));
    EXPECT_EQ(r.con(2), plat::cp1252::decode(b.constData() + 169, 3));
}

TEST(Servrec, NewDefinition)
{
    tservrec r;
    // Starts from random bytes, so the zeros and empty texts expected below must come from initnew
    // and not from a record that was empty anyway.
    ASSERT_TRUE(r.assign(randomBytes(tservrec::size, 10)));
    const QDateTime now(QDate(2026, 3, 1), QTime(8, 30));
    r.initnew(now);

    EXPECT_FALSE(r.inuse());
    EXPECT_EQ(r.port(), QStringLiteral("1500"));
    EXPECT_EQ(r.d1(), plat::toTDateTime(now));
    EXPECT_EQ(r.d2(), 0.0);
    EXPECT_EQ(r.d3(), 0.0);
    EXPECT_EQ(r.tsmvers(), 550);
    for (int i = 0; i < tservrec::conCount; ++i)
        EXPECT_TRUE(r.con(i).isEmpty());
    EXPECT_TRUE(r.desc().isEmpty());
    // Flags 11 to 20 start switched on and the others off. Flag 11 is the one that admits a server
    // to multi-server displays, as the target test below shows.
    for (int i = 0; i < tservrec::genbolCount; ++i)
        EXPECT_EQ(r.genbol(i), i >= 11 && i <= 20) << i;
    for (int i = 0; i < tservrec::genintCount; ++i)
        EXPECT_EQ(r.genint(i), 0) << i;
}

TEST(Servarr, RowMinusOneIsTheCurrentCollectorsOwnCopy)
{
    tservarr a;
    const QByteArray first = randomBytes(tservrow::size, 1);
    ASSERT_TRUE(a.setrow(3, first));
    a.setcurrentcopy(3);
    // The first, a middle and the last server of a row, which has indexes 0 to 30.
    for (int s : {0, 17, 30})
        EXPECT_EQ(a.row(-1)[s].bytes(), a.row(3)[s].bytes()) << s;
    EXPECT_EQ(a.row(0).bytes(), QByteArray(tservrow::size, '\0'));

    // A refresh of row 3 reaches row -1 only with the next copy.
    const QByteArray second = randomBytes(tservrow::size, 2);
    // Row -1 holds its own bytes, not a reference to row 3. Code that refreshes a collector has to
    // call setcurrentcopy again before the current row shows the new data.
    ASSERT_TRUE(a.setrow(3, second));
    EXPECT_EQ(a.row(-1).bytes(), first);
    a.setcurrentcopy(3);
    EXPECT_EQ(a.row(-1).bytes(), second);
}

TEST(Servarr, IndexesOutsideTheTableAreRefused)
{
    tservarr a;
    // Every valid row, from -1 to 20, gets different bytes, so a stray write is seen wherever it
    // lands.
    for (int c = -1; c <= 20; ++c)
        ASSERT_TRUE(a.setrow(c, randomBytes(tservrow::size, unsigned(100 + c))));
    QList<QByteArray> before;
    for (int c = -1; c <= 20; ++c)
        before << a.row(c).bytes();

    for (int c : {-2, 21, 99}) {
        SCOPED_TRACE(c);
        // A write outside the table must go nowhere: the same index reads back as zeros right
        // after, so nothing written to it carries over to the next use.
        a.row(c)[0].setInuse(true);
        EXPECT_FALSE(a.row(c)[0].inuse());
        // as_const picks the const overload of row, which has to treat a bad index the same way.
        EXPECT_EQ(std::as_const(a).row(c).bytes(), QByteArray(tservrow::size, '\0'));
        EXPECT_FALSE(a.setrow(c, randomBytes(tservrow::size, 5)));
    }
    // The server index is bounded too: 31 is one past the last server, and -1, valid as a row, is
    // not valid here.
    a.row(4)[31].setTsmvers(999);
    a.row(4)[-1].setTsmvers(999);
    EXPECT_EQ(a.row(4)[31].tsmvers(), 0);

    for (int c = -1; c <= 20; ++c)
        EXPECT_EQ(a.row(c).bytes(), before[c + 1]) << c;
}

TEST(Servarr, SetRowTakesOnlyAWholeTable)
{
    tservarr a;
    const QByteArray old = randomBytes(tservrow::size, 3);
    ASSERT_TRUE(a.setrow(2, old));
    // One byte short, one byte over, a single record and nothing at all. A whole table is 31
    // records of 848 bytes, 26288 in all, and a refused one leaves the old row untouched.
    for (const qsizetype n : {qsizetype(26287), qsizetype(26289), qsizetype(tservrec::size), qsizetype(0)}) {
        EXPECT_FALSE(a.setrow(2, randomBytes(n, 4))) << n;
        EXPECT_EQ(a.row(2).bytes(), old) << n;
    }
}

class ServCurrent : public ::testing::Test
{
protected:
    testsupport::CleanState clean;
    RecordingUi ui;
    void SetUp() override { plat::setUi(&ui); }
    // Takes the pointer back before ui is destroyed with the fixture.
    void TearDown() override { plat::setUi(nullptr); }
};

// Both bounds are inclusive, and a two-digit bound is multiplied by ten before comparing. With 61
// to 71 the range is 610 to 710, so 720 is outside; 710 passes with a high bound of 71.
TEST_F(ServCurrent, VersionBoundsAndDisplay)
{
    struct Case
    {
        int vers, low, high;
        bool inside;
    };
    const Case cases[] = {
        {610, 61, 999, true}, // a two-digit bound counts ten times
        {609, 61, 999, false},
        {720, 61, 71, false},
        {710, 610, 71, true},
        {813, 813, 813, true},
    };
    for (const auto &c : cases) {
        servarr.row(-1)[5].setTsmvers(c.vers);
        EXPECT_EQ(versbetween(5, c.low, c.high), c.inside) << c.vers << " " << c.low << ".." << c.high;
    }
    // A server index outside the row gives false even for the widest range.
    EXPECT_FALSE(versbetween(31, 0, 999));

    struct Text
    {
        int vers;
        const char *text;
    };
    // The last two digits are the second and third part and the rest is the first, so 1021 reads
    // as 10.2.1.
    for (const Text &t : {Text{813, "8.1.3"}, Text{550, "5.5.0"}, Text{1021, "10.2.1"}, Text{0, "0.0.0"}})
        EXPECT_EQ(versionText(t.vers), QString::fromLatin1(t.text));
}

TEST_F(ServCurrent, Os390)
{
    servarr.row(-1)[2].setOs390(true);
    EXPECT_TRUE(servos390(2));
    EXPECT_FALSE(servos390(3));

    // checkos390 goes by the global curos390 and not by the flag just set on server 2. True means
    // that the function is barred and the user has been told; false shows nothing.
    EXPECT_FALSE(checkos390());
    EXPECT_TRUE(ui.shown.isEmpty());
    curos390 = true;
    EXPECT_TRUE(checkos390());
    EXPECT_EQ(ui.shown, QStringList{QStringLiteral("Info|This function does not work for OS/390 servers")});
}

// Starts from a server that meets every condition and breaks one at a time, so each rejected row
// proves that its condition alone is enough.
TEST(ServFilter, MultiServerTargets)
{
    // Collector 3, server 1: every condition met.
    const auto build = [](tcolarr &cols, tservarr &servs, tservview &view) {
        cols[3].setInuse(true);
        cols[3].setOnline(true);
        tservrec &r = servs.row(3)[1];
        r.setInuse(true);
        r.setGenbol(tservrec::bolMulti, true);
        r.setTsmvers(710);
        view.set(3, 1, true);
    };
    struct Case
    {
        const char *what;
        std::function<void(tcolarr &, tservrec &, tservview &)> change;
        int minvers;
        bool target;
    };
    // The server is at 710. A minimum of 71 counts as 710 and lets it through, 72 counts as 720
    // and does not.
    const Case cases[] = {
        {"all met", [](tcolarr &, tservrec &, tservview &) {}, 710, true},
        {"two-digit minimum", [](tcolarr &, tservrec &, tservview &) {}, 71, true},
        {"below the minimum", [](tcolarr &, tservrec &, tservview &) {}, 72, false},
        {"not in multi-server displays", [](tcolarr &, tservrec &r, tservview &) { r.setGenbol(11, false); },
         0, false},
        {"offline by hand", [](tcolarr &, tservrec &r, tservview &) { r.setPerm(true); }, 0, false},
        {"not responding", [](tcolarr &, tservrec &r, tservview &) { r.setTemp(true); }, 0, false},
        {"server not in use", [](tcolarr &, tservrec &r, tservview &) { r.setInuse(false); }, 0, false},
        {"collector offline", [](tcolarr &c, tservrec &, tservview &) { c[3].setOnline(false); }, 0, false},
        {"collector not in use", [](tcolarr &c, tservrec &, tservview &) { c[3].setInuse(false); }, 0, false},
        {"not in the view", [](tcolarr &, tservrec &, tservview &v) { v.set(3, 1, false); }, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tcolarr cols;
        tservarr servs;
        tservview view;
        build(cols, servs, view);
        c.change(cols, servs.row(3)[1], view);
        EXPECT_EQ(isMultiTarget(cols, servs, view, 3, 1, c.minvers), c.target);
        // The list must agree with the single check; no other server is set up, so it holds one
        // entry or none.
        EXPECT_EQ(multiTargets(cols, servs, view, c.minvers).size(), c.target ? 1 : 0);
    }

    // The connection test's scratch slot is never a target, and targets come collector by collector.
    tcolarr cols;
    tservarr servs;
    tservview view = tservview::all();
    build(cols, servs, view);
    // Both collectors get a copy of the accepted server, and the view takes in everything, so only
    // the slot's own index can rule out the scratch one.
    for (int col : {0, tcolarr::scratch}) {
        cols[col].setInuse(true);
        cols[col].setOnline(true);
        servs.row(col)[4] = servs.row(3)[1];
    }
    EXPECT_FALSE(isMultiTarget(cols, servs, view, tcolarr::scratch, 4, 0));
    // Collector 0 was filled after collector 3 but comes first: the order follows the index.
    EXPECT_EQ(multiTargets(cols, servs, view, 0), (QList<ServTarget>{{0, 4}, {3, 1}}));
}
