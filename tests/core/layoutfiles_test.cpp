// Window positions and window configuration files.
#include "core/layoutfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

// Checks how window positions and window configurations are stored and read back. The fixture
// gives each test a temporary folder, where files are saved by the code under test or written byte
// by byte. loadwindows passes what it reads to a WindowOpener; FakeOpener notes the calls instead
// of opening windows, so a test can compare number, server and collector with what was stored.
// Views are kept in a second vector in the same order, because Opened leaves them out of its
// comparison.
struct Opened
{
    int winnum;
    QString server;
    int collector;
    bool operator==(const Opened &) const = default;
};

class FakeOpener final : public WindowOpener
{
public:
    // Pushes to both vectors in one call, so views[i] belongs to opened[i]. Returning true reports
    // the window as opened, which the counts in the load result rely on.
    bool startwindow(int winnum, const QString &server, int collector, const tservview &view) override
    {
        opened.push_back({winnum, server, collector});
        views.push_back(view);
        return true;
    }
    bool startmonitor(int serv) override
    {
        monitors.push_back(serv);
        return true;
    }
    std::vector<Opened> opened;
    std::vector<tservview> views;
    std::vector<int> monitors;
};

struct LayoutFiles : ::testing::Test
{
    QTemporaryDir dir;
    // The slash at the end is needed, as file names are appended directly.
    QString folder() const { return dir.path() + u'/'; }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(folder() + name);
        // A failed ASSERT leaves only this helper; the calling test goes on, and its own checks
        // then fail.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString &name)
    {
        QFile f(folder() + name);
        // A file that cannot be opened reads as empty, so a missing file shows up as a wrong size.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// Builds one record of the older form, 108 bytes: six 32-bit integers (left, top, width, height,
// window number, collector), a length byte at 24 and the name from 25. The name is copied
// unchecked, so it may have at most 83 bytes.
QByteArray oldRecord(int winnum, int col, const QByteArray &name)
{
    QByteArray b(108, '\0');
    const int32_t ints[6] = {10, 20, 300, 200, winnum, col};
    memcpy(b.data(), ints, 24);
    b[24] = char(name.size());
    memcpy(b.data() + 25, name.constData(), size_t(name.size()));
    return b;
}

} // namespace

TEST(LayoutOffsets, RecordFieldsLieWhereTheFilesHaveThem)
{
    twinpos p;
    p.set(3, QRect(1, 2, 3, 4));
    const QByteArray b = p.bytes();
    // 300 records of 20 bytes. Window n starts at (n - 1) * 20, so window 3 has its flag at byte
    // 40 and its rectangle in the 16 bytes from 44.
    EXPECT_EQ(b.size(), 6000);
    EXPECT_EQ(b[40], 1); // record 2 = window 3
    int32_t v[4];
    memcpy(v, b.constData() + 44, 16);
    EXPECT_EQ(std::make_tuple(v[0], v[1], v[2], v[3]), std::make_tuple(1, 2, 3, 4));
    p.set(1000, QRect(9, 9, 9, 9)); // a wizard's number: no record, nothing written
    p.set(0, QRect(9, 9, 9, 9));
    EXPECT_EQ(p.bytes(), b);

    twndrec r;
    r.setBounds(QRect(5, 6, 7, 8));
    r.setWinnum(42);
    r.setCollector(-2);
    r.setServer(u"multiple servers");
    tservview view;
    view.set(1, 2, true);
    r.setView(view);
    const QByteArray w = r.bytes();
    // ASSERT, because the fixed offsets below read into these bytes.
    ASSERT_EQ(w.size(), 760);
    int32_t ints[6];
    memcpy(ints, w.constData(), 24);
    EXPECT_EQ(ints[4], 42);
    EXPECT_EQ(ints[5], -2);
    EXPECT_EQ(w[28], char(16));
    EXPECT_EQ(w.mid(29, 16), QByteArray("multiple servers"));
    // The view starts at 109 with 31 cells to a row, so cell (1, 2) is byte 109 + 31 + 2 = 142.
    EXPECT_EQ(w[109 + 1 * 31 + 2], 1);
}

TEST_F(LayoutFiles, WinposRoundTripAndAWrongSizeIsKeptAside)
{
    twinpos p;
    p.set(98, QRect(10, 20, 640, 480));
    ASSERT_TRUE(savewinpos(p, folder()).ok);
    twinpos back;
    ASSERT_TRUE(loadwinpos(back, folder()).ok);
    EXPECT_TRUE(back.has(98));
    EXPECT_EQ(back.bounds(98), QRect(10, 20, 640, 480));
    EXPECT_FALSE(back.has(97));

    // One byte short of the 6000 a whole file has. back still holds window 98 from the load above,
    // so the has check shows that a refused file also empties the table, while the bytes survive
    // under the .bad name.
    write(QStringLiteral("winpos.dat"), QByteArray(5999, '\1'));
    const LayoutFileResult r = loadwinpos(back, folder());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(back.has(98));
    EXPECT_EQ(read(QStringLiteral("winpos.dat.bad")).size(), 5999);
}

TEST_F(LayoutFiles, SaveSkipsMaximisedWindowsAndReopensTheOthers)
{
    twinpos pos;
    QList<WindowLayout> wins;
    wins.append({12, QRect(1, 1, 100, 100), false, false, 0, QStringLiteral("SRV1"), {}});
    // The maximised one: it gets no record, which leaves two of 760 bytes.
    wins.append({13, QRect(2, 2, 100, 100), true, false, 0, QStringLiteral("SRV2"), {}});
    wins.append({14, QRect(3, 3, 100, 100), false, false, -2, QStringLiteral("multiple servers"), tservview::all()});
    ASSERT_TRUE(savewindows(QStringLiteral("morning"), folder(), wins, pos).ok);
    EXPECT_EQ(read(QStringLiteral("morning.wnd")).size(), 2 * 760);

    // A fresh table, so the bounds checked below can only come from the file.
    twinpos pos2;
    FakeOpener opener;
    const LoadWindowsResult r = loadwindows(QStringLiteral("morning"), folder(), pos2, opener);
    EXPECT_EQ(r.opened, 2);
    EXPECT_FALSE(r.converted);
    EXPECT_EQ(opener.opened, (std::vector<Opened>{{12, QStringLiteral("SRV1"), 0},
                                                   {14, QStringLiteral("multiple servers"), -2}}));
    EXPECT_TRUE(opener.views[1].at(20, 30));
    EXPECT_EQ(pos2.bounds(14), QRect(3, 3, 100, 100));
}

TEST_F(LayoutFiles, TheOlderFormIsConvertedAndKept)
{
    // Two old records make 216 bytes, which is no multiple of 760. After loading, the file has two
    // records of the new size, and the old bytes are kept beside it.
    write(QStringLiteral("old.wnd"), oldRecord(12, 0, "SRV1") + oldRecord(30, 1, "SRV9"));
    twinpos pos;
    FakeOpener opener;
    const LoadWindowsResult r = loadwindows(QStringLiteral("old"), folder(), pos, opener);
    EXPECT_TRUE(r.converted);
    EXPECT_EQ(r.opened, 2);
    EXPECT_EQ(opener.opened[1], (Opened{30, QStringLiteral("SRV9"), 1}));
    EXPECT_EQ(read(QStringLiteral("old.wnd")).size(), 2 * 760);
    EXPECT_EQ(read(QStringLiteral("old.wnd.old")).size(), 2 * 108);
    EXPECT_EQ(pos.bounds(12), QRect(10, 20, 300, 200));
}

TEST_F(LayoutFiles, TwentySevenNewRecordsAreNotTakenForTheOlderForm)
{
    twinpos pos;
    QList<WindowLayout> wins;
    // 27 is the smallest count where the sizes collide: 27 * 760 = 20520 = 190 * 108. Dividing by
    // the old record size alone would take this file for 190 old records. Window numbers start at
    // 1 because 0 is skipped on loading.
    for (int i = 0; i < 27; ++i)
        wins.append({i + 1, QRect(i, i, 50, 50), false, false, 0, QStringLiteral("S%1").arg(i), {}});
    ASSERT_TRUE(savewindows(QStringLiteral("big"), folder(), wins, pos).ok);
    const QByteArray before = read(QStringLiteral("big.wnd"));
    ASSERT_EQ(before.size(), 20520); // a multiple of 108 as well

    FakeOpener opener;
    const LoadWindowsResult r = loadwindows(QStringLiteral("big"), folder(), pos, opener);
    EXPECT_FALSE(r.converted);
    EXPECT_EQ(r.opened, 27);
    // Comparing the bytes, not just the size, shows that loading did not rewrite the file.
    EXPECT_EQ(read(QStringLiteral("big.wnd")), before);
    EXPECT_EQ(opener.opened[26].server, QStringLiteral("S26"));
}

TEST_F(LayoutFiles, ConsolesAndOutOfRangeRecords)
{
    QByteArray file;
    auto rec = [](int winnum, int col) {
        twndrec r;
        r.setWinnum(winnum);
        r.setCollector(col);
        r.setServer(u"SRV");
        return r.bytes();
    };
    file += rec(125, 0);  // the administrative console of server 5
    file += rec(0, 0);    // no window number
    file += rec(5000, 0); // beyond the position table
    file += rec(12, 77);  // no such collector
    file += rec(12, -1);
    write(QStringLiteral("mixed.wnd"), file);
    twinpos pos;
    FakeOpener opener;
    const LoadWindowsResult r = loadwindows(QStringLiteral("mixed"), folder(), pos, opener);
    // Record 125 goes to startmonitor with server 5 and not to startwindow, so it is missing from
    // opened. Collector -1 is valid, unlike 77; the skipped three are numbers 0 and 5000 and
    // collector 77.
    EXPECT_EQ(opener.monitors, std::vector<int>{5});
    EXPECT_EQ(opener.opened, (std::vector<Opened>{{12, QStringLiteral("SRV"), -1}}));
    EXPECT_EQ(r.skipped, 3);

    // 500 is a multiple of neither 760 nor 108, so the file fits neither form and nothing is
    // opened from it.
    write(QStringLiteral("odd.wnd"), QByteArray(500, '\0'));
    const LoadWindowsResult odd = loadwindows(QStringLiteral("odd"), folder(), pos, opener);
    EXPECT_FALSE(odd.file.ok);
    EXPECT_EQ(odd.opened, 0);
}
