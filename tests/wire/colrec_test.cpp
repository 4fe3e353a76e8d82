/*
 * Pins down the byte layout of one collector record and the rules for loading, converting and
 * saving the table of them. The layout test writes one field at a time over a patterned record and
 * compares raw bytes. The table tests put a file on disk, run loadcolarr, then check the reported
 * source, the table and what the file holds afterwards. File length selects the form: 3780 bytes
 * is converted and written back, other sizes below 4000 count as damaged older files, and larger
 * ones are the new form. A second load shows what a save really stored.
 */
#include "wire/colrec.h"
#include "platform/byterecord.h"
#include "platform/cp1252.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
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

// Full-width text, so that every byte of the field changes.
QString fill(int len, char first)
{
    // The characters cycle with period 20, so fill(80, 'a') is "a" to "t" four times. They stay in
    // ASCII for the starts used here, giving one encoded byte per character.
    QString s;
    for (int i = 0; i < len; ++i)
        s.append(QChar(first + i % 20));
    return s;
}

// The expected bytes of a string field: a length byte, then the text in code page 1252. There is
// no padding, so the result covers the whole field only for text of full width: 80 characters give
// 81 bytes.
QByteArray shortStr(const QString &text)
{
    return char(text.size()) + plat::cp1252::encode(text);
}

// The fixed seed yields the same bytes on every run, so a failure can be repeated.
QByteArray randomBytes(qsizetype n, unsigned seed)
{
    std::mt19937 gen(seed);
    QByteArray b(n, '\0');
    for (char &c : b)
        c = char(gen() & 0xFF);
    return b;
}

// True only when every byte was accepted. The QFile closes as the function returns, so the data is
// on disk before the caller loads it.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// An unreadable file and an empty one both give an empty array.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One row of the layout test. write changes a single field, expect and off say which bytes must
// result, and readsBack checks the getter against the same value, so a setter and getter that
// agree on a wrong offset still fail.
struct FieldCase
{
    std::string name;
    qsizetype off;
    QByteArray expect; // the field's bytes after the write; its size is the field's width
    std::function<void(colrec &)> write;
    std::function<bool(const colrec &)> readsBack;
};

} // namespace

TEST(ColrecLayout, EveryFieldAtItsOffset)
{
    // The numbers are made of differing bytes, so a swapped byte order or a shifted field shows.
    // The strings fill their fields: host takes 72 to 152, which puts name at 153.
    std::vector<FieldCase> cases = {
        {"inuse", 0, "\x01", [](colrec &r) { r.setInuse(true); }, [](const colrec &r) { return r.inuse(); }},
        {"online", 1, "\x01", [](colrec &r) { r.setOnline(true); },
         [](const colrec &r) { return r.online(); }},
        {"colstate", 60, le32(0x11223344), [](colrec &r) { r.setColstate(0x11223344); },
         [](const colrec &r) { return r.colstate() == 0x11223344; }},
        {"lastserv", 64, le32(0x01020304), [](colrec &r) { r.setLastserv(0x01020304); },
         [](const colrec &r) { return r.lastserv() == 0x01020304; }},
        {"port", 68, le32(1954), [](colrec &r) { r.setPort(1954); },
         [](const colrec &r) { return r.port() == 1954; }},
        {"host", 72, shortStr(fill(80, 'a')), [](colrec &r) { r.setHost(fill(80, 'a')); },
         [](const colrec &r) { return r.host() == fill(80, 'a'); }},
        {"name", 153, shortStr(fill(80, 'A')), [](colrec &r) { r.setName(fill(80, 'A')); },
         [](const colrec &r) { return r.name() == fill(80, 'A'); }},
    };
    // The lambdas capture i by value because they run after this loop has ended. Flags take one
    // byte each from offset 2, the integers below four bytes each from 16, so ival[2] is at 24.
    for (int i = 0; i < colrec::bolCount; ++i)
        cases.push_back({"bol[" + std::to_string(i) + "]", 2 + i, "\x01",
                         [i](colrec &r) { r.setBol(i, true); }, [i](const colrec &r) { return r.bol(i); }});
    for (int i = 0; i < colrec::ivalCount; ++i)
        cases.push_back({"ival[" + std::to_string(i) + "]", 16 + 4 * i, le32(0x10203040 + i),
                         [i](colrec &r) { r.setIval(i, 0x10203040 + i); },
                         [i](const colrec &r) { return r.ival(i) == 0x10203040 + i; }});

    // The name field ends at 153 + 81 = 234, so the last two bytes belong to no case and are only
    // checked to stay unchanged.
    ASSERT_EQ(colrec::size, 236);
    // The filler is neither 0 nor a value that a case writes, so a stray write into a neighbouring
    // field cannot go unnoticed.
    const QByteArray base(colrec::size, char(0xA5));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        colrec r;
        ASSERT_TRUE(r.raw().assign(base));
        c.write(r);
        const QByteArray &b = r.bytes();
        // Three comparisons cover the whole record: the field, what lies before it and what lies
        // after it. For port that is bytes 68 to 71, 0 to 67, and 72 to the end.
        EXPECT_EQ(b.mid(c.off, c.expect.size()), c.expect);
        EXPECT_EQ(b.left(c.off), base.left(c.off));
        EXPECT_EQ(b.mid(c.off + c.expect.size()), base.mid(c.off + c.expect.size()));
        EXPECT_TRUE(c.readsBack(r));
    }
}

// gtest builds a new fixture for each test, so the folder starts empty and path() names a file
// that does not exist until the test creates it.
class Colarr : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("colarr.dat")); }
};

// One record of the older 180-byte form.
static void putOld(plat::ByteRecord &file, int slot, bool inuse, bool online, int state, int lastserv,
                   const QString &host, const QString &name)
{
    // Records lie back to back at 180 bytes each, so slot 1 starts at 180 and slot 20 at 3600,
    // right behind the user slots.
    const qsizetype o = slot * tcolarr::oldRecSize;
    file.setFlag(o + 0, inuse);
    file.setFlag(o + 1, online);
    file.setI32(o + 4, state);
    file.setI32(o + 8, lastserv);
    file.setI32(o + 12, -1); // unused field, must not reach the new form
    // A failing ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(file.setShortString(o + 16, 80, host));
    ASSERT_TRUE(file.setShortString(o + 97, 80, name));
}

TEST_F(Colarr, OldFormIsConvertedAndWrittenBackInTheNewForm)
{
    plat::ByteRecord old(tcolarr::oldFileSize);
    putOld(old, 0, true, true, 3, 7, QStringLiteral("10.0.0.5"), QStringLiteral("Main"));
    // Tries the limits of the conversion: a character outside ASCII in the host and a name that
    // uses all 80 characters.
    putOld(old, 1, true, false, 6, 30, QString::fromUtf16(u"backup-\u00E9.example"), fill(80, 'k'));
    putOld(old, 19, true, true, 1, 2, QStringLiteral("last"), QStringLiteral("Last"));
    putOld(old, 20, true, true, 1, 4, QStringLiteral("scratch"), QStringLiteral("Scratch"));
    ASSERT_TRUE(writeFile(path(), old.bytes()));

    tcolarr t;
    const ColLoadResult res = loadcolarr(t, path(), QStringLiteral("ignored-when-a-file-exists"));
    EXPECT_EQ(res.source, ColLoadResult::Source::OldForm);
    EXPECT_TRUE(res.saved.ok) << res.saved.message.toStdString();
    EXPECT_FALSE(res.fromRegistry);

    const QByteArray written = readFile(path());
    ASSERT_EQ(written.size(), tcolarr::fileSize);
    // Loading the written file into a second table proves that the conversion reached the disk,
    // and that the result is then read as the ordinary new form without a note.
    tcolarr again;
    const ColLoadResult res2 = loadcolarr(again, path(), {});
    EXPECT_EQ(res2.source, ColLoadResult::Source::NewForm);
    EXPECT_TRUE(res2.note.isEmpty());
    EXPECT_EQ(again.bytes(), t.bytes());

    struct Expect
    {
        int slot;
        bool inuse, online;
        int lastserv;
        QString host, name;
    };
    // Slot 2 was never filled by putOld, yet the file does hold its record, so its online flag is
    // read as false. A slot that the file lacks comes out online instead, as the short-file test
    // shows.
    const Expect expect[] = {
        {0, true, true, 7, QStringLiteral("10.0.0.5"), QStringLiteral("Main")},
        {1, true, false, 30, QString::fromUtf16(u"backup-\u00E9.example"), fill(80, 'k')},
        {2, false, false, 0, {}, {}},
        {19, true, true, 2, QStringLiteral("last"), QStringLiteral("Last")},
    };
    for (const auto &e : expect) {
        SCOPED_TRACE(e.slot);
        const colrec &c = again[e.slot];
        EXPECT_EQ(c.inuse(), e.inuse);
        EXPECT_EQ(c.online(), e.online);
        EXPECT_EQ(c.lastserv(), e.lastserv);
        EXPECT_EQ(c.host(), e.host);
        EXPECT_EQ(c.name(), e.name);
        // putOld writes no port, so converted records get the default.
        EXPECT_EQ(c.port(), 1955);
        // The stored state is not kept: 3, 6 and 1 in the file all load as 1.
        EXPECT_EQ(c.colstate(), 1);
        for (int i = 0; i < colrec::bolCount; ++i)
            EXPECT_FALSE(c.bol(i));
        for (int i = 0; i < colrec::ivalCount; ++i)
            EXPECT_EQ(c.ival(i), 0);
    }
    // The old file's slot 20 is not a user collector and is dropped.
    EXPECT_EQ(again[tcolarr::scratch].bytes(), QByteArray(colrec::size, '\0'));
}

// From 4000 bytes on every size is the new form, read as far as it goes and left on disk as it is.
TEST_F(Colarr, OtherSizesAreReadAsTheNewFormAsFarAsTheyGo)
{
    const QByteArray full = randomBytes(tcolarr::fileSize, 11);
    const qsizetype sizes[] = {
        4000, // slot 16 cut inside its record
        tcolarr::fileSize,
        tcolarr::fileSize + 100,
    };
    for (const qsizetype n : sizes) {
        SCOPED_TRACE(n);
        // Shorter sizes are cut from the random bytes and the longer one gets a tail of 'x', which
        // must not reach the table.
        const QByteArray file = n <= full.size() ? full.left(n) : full + QByteArray(n - full.size(), 'x');
        ASSERT_TRUE(writeFile(path(), file));

        tcolarr t;
        const ColLoadResult res = loadcolarr(t, path(), QStringLiteral("other-host"));
        EXPECT_EQ(res.source, ColLoadResult::Source::NewForm);
        EXPECT_EQ(res.note.isEmpty(), n == tcolarr::fileSize);
        EXPECT_FALSE(res.fromRegistry);

        // Builds the table expected in memory: surplus bytes dropped and missing ones zero. At
        // 4000 bytes slot 16, which starts at 3776, keeps its first 224 bytes, and the slots
        // behind it get zeros rather than the defaults of an empty slot.
        QByteArray expect = file.left(tcolarr::fileSize);
        expect.append(QByteArray(tcolarr::fileSize - expect.size(), '\0'));
        // Loading resets the state at offset 60 to 1 in the user slots only; the scratch record
        // keeps its bytes from the file.
        for (int i = 0; i < tcolarr::userCount; ++i)
            plat::writeLE32(expect.data() + i * colrec::size + 60, 1);
        EXPECT_EQ(t.bytes(), expect);
        EXPECT_EQ(readFile(path()), file);
    }
}

// Below 4000 bytes a file is the older form, damaged when it is not 3780 bytes: the whole
// records it holds are converted, the slots it lacks are empty, and the file is left as it is.
TEST_F(Colarr, ShortFilesAreTheOlderFormDamagedOrNot)
{
    plat::ByteRecord old(tcolarr::oldFileSize);
    putOld(old, 0, true, false, 3, 7, QStringLiteral("oldhost.example"), QStringLiteral("Old collector"));
    putOld(old, 9, true, true, 1, 2, QStringLiteral("nine"), QStringLiteral("Nine"));
    putOld(old, 10, true, true, 1, 2, QStringLiteral("ten"), QStringLiteral("Ten"));
    putOld(old, 19, true, true, 1, 2, QStringLiteral("last"), QStringLiteral("Last"));
    const struct
    {
        qsizetype size;
        int wholeSlots; // user slots held whole
    } rows[] = {
        {3600, 20}, // the scratch slot cut off
        {3781, 20}, // one byte more than the older form
        {3999, 20}, // the last size of the older form
        {1900, 10}, // slot 10 cut inside its record
        {179, 0},   // not even one record
        {0, 0},     // empty
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.size);
        // left() returns all 3780 bytes when asked for more, so only the excess is padded: one 'x'
        // for 3781, 219 for 3999.
        const QByteArray file = old.bytes().left(row.size) +
                                QByteArray(std::max<qsizetype>(0, row.size - tcolarr::oldFileSize), 'x');
        ASSERT_TRUE(writeFile(path(), file));

        tcolarr t;
        const ColLoadResult res = loadcolarr(t, path(), QStringLiteral("other-host"));
        EXPECT_EQ(res.source, ColLoadResult::Source::OldForm);
        EXPECT_EQ(res.note, QStringLiteral("%1 holds %2 bytes instead of 3780").arg(path()).arg(row.size));
        EXPECT_FALSE(res.fromRegistry);
        // Unlike an intact older file, a damaged one is not written back, so its original bytes
        // remain.
        EXPECT_EQ(readFile(path()), file);
        for (const int slot : {0, 9, 10, 19}) {
            SCOPED_TRACE(slot);
            const bool whole = slot < row.wholeSlots;
            EXPECT_EQ(t[slot].inuse(), whole);
            // Slot 0 was stored offline, so it is offline only when its record was held whole. The
            // other slots are online either way, from the file or by the default for an empty
            // slot.
            EXPECT_EQ(t[slot].online(), slot != 0 || !whole);
            EXPECT_EQ(t[slot].port(), 1955);
            EXPECT_EQ(t[slot].colstate(), 1);
        }
        EXPECT_EQ(t[0].host(), row.wholeSlots > 0 ? QStringLiteral("oldhost.example") : QString());
        EXPECT_EQ(t[0].name(), row.wholeSlots > 0 ? QStringLiteral("Old collector") : QString());
        EXPECT_EQ(t[19].name(), row.wholeSlots > 19 ? QStringLiteral("Last") : QString());
        EXPECT_EQ(t[tcolarr::scratch].bytes(), QByteArray(colrec::size, '\0'));
    }
}

TEST_F(Colarr, MissingFileGivesEmptySlots)
{
    tcolarr t;
    t[5].setInuse(true); // whatever the table held before is gone
    const ColLoadResult res = loadcolarr(t, path(), {});
    EXPECT_EQ(res.source, ColLoadResult::Source::Missing);
    EXPECT_FALSE(res.fromRegistry);
    // With no registry host to take over, loading creates no file.
    EXPECT_FALSE(QFile::exists(path()));
    for (int i = 0; i < tcolarr::userCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(t[i].inuse());
        EXPECT_TRUE(t[i].online());
        EXPECT_EQ(t[i].port(), 1955);
        EXPECT_EQ(t[i].colstate(), 1);
        EXPECT_EQ(t[i].lastserv(), 0);
        EXPECT_TRUE(t[i].host().isEmpty());
    }
    EXPECT_EQ(t[tcolarr::scratch].bytes(), QByteArray(colrec::size, '\0'));
}

TEST_F(Colarr, MissingFileTakesTheRegistryCollectorIntoSlotZero)
{
    // The user data folder does not exist yet on a first start: the write-back creates it.
    const QString folder = defaultDataFolder();
    EXPECT_TRUE(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Velmora/KORV_viewer/")));
    // The folder lies under the generic data location, which the shared main() moves into a
    // temporary HOME through XDG_DATA_HOME. Run with a different main(), this would delete the
    // user's real folder.
    QDir(folder).removeRecursively();
    const QString file = folder + QStringLiteral("colarr.dat");

    tcolarr t;
    const ColLoadResult res = loadcolarr(t, file, QStringLiteral("Backup-COL.Example.com"));
    EXPECT_EQ(res.source, ColLoadResult::Source::Missing);
    EXPECT_TRUE(res.fromRegistry);
    EXPECT_TRUE(res.saved.ok) << res.saved.message.toStdString();
    EXPECT_TRUE(t[0].inuse());
    EXPECT_TRUE(t[0].online());
    // The registry host is lower-cased and serves as both host and name.
    EXPECT_EQ(t[0].host(), QStringLiteral("backup-col.example.com"));
    EXPECT_EQ(t[0].name(), QStringLiteral("backup-col.example.com"));
    EXPECT_EQ(t[0].port(), 1955);
    EXPECT_FALSE(t[1].inuse());

    tcolarr again;
    // No registry host is passed this time, so slot 0 can only have come from the saved file.
    loadcolarr(again, file, {});
    EXPECT_EQ(again.bytes(), t.bytes());
    QDir(folder).removeRecursively();
}

TEST_F(Colarr, FailuresAreReported)
{
    // A folder in place of the file: it cannot be read and cannot be written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("colarr.dat")));
    tcolarr t;
    const ColLoadResult res = loadcolarr(t, path(), QStringLiteral("host"));
    EXPECT_EQ(res.source, ColLoadResult::Source::Unreadable);
    EXPECT_FALSE(res.note.isEmpty());
    // An unreadable file is not treated as a missing one: the registry host is left unused and the
    // slots are empty.
    EXPECT_FALSE(res.fromRegistry);
    EXPECT_FALSE(t[0].inuse());
    EXPECT_EQ(t[0].port(), 1955);

    const ColFileResult saved = savecolarr(t, path());
    EXPECT_FALSE(saved.ok);
    EXPECT_TRUE(saved.message.contains(path()));
}

TEST_F(Colarr, FreeSlotsAndUniqueNamesCoverOnlyTheUserSlotsInUse)
{
    tcolarr t;
    for (int i : {0, 1, 3}) {
        t[i].setInuse(true);
        t[i].setName(QStringLiteral("col%1").arg(i));
    }
    t[2].setName(QStringLiteral("Unused")); // a slot not in use keeps no name
    t[tcolarr::scratch].setInuse(true);
    t[tcolarr::scratch].setName(QStringLiteral("Testing"));

    EXPECT_EQ(t.firstFreeSlot(), 2);
    struct Case
    {
        const char *name;
        int except;
        bool unique;
    };
    // Names compare without regard to case, and except is the slot being edited. "col1" is
    // therefore free for slot 1 itself but taken for slot 3, while names held by the unused slot 2
    // or the scratch slot do not count.
    const Case cases[] = {
        {"COL1", -1, false},  {"col1", 1, true},     {"col1", 3, false},
        {"unused", -1, true}, {"testing", -1, true}, {"col2", -1, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(t.nameIsUnique(QString::fromLatin1(c.name), c.except), c.unique)
            << c.name << " " << c.except;

    for (int i = 0; i < tcolarr::userCount; ++i)
        t[i].setInuse(true);
    // Even with the scratch slot free, a table whose user slots are all in use reports -1.
    t[tcolarr::scratch].setInuse(false);
    EXPECT_EQ(t.firstFreeSlot(), -1);
}
