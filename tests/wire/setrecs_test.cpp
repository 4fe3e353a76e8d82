// The settings records: every field at its offset, the severity code, receivers that do not
// fit, and the viewer options' defaults.
#include "wire/setrecs.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Copies the bytes because an offset need not be aligned. They are read in the host's own order,
// so the expected numbers suppose a little-endian machine.
int32_t le32(const QByteArray &b, qsizetype off)
{
    int32_t v;
    memcpy(&v, b.constData() + off, 4);
    return v;
}

double le64(const QByteArray &b, qsizetype off)
{
    double v;
    memcpy(&v, b.constData() + off, 8);
    return v;
}

} // namespace

TEST(SetRecs, EveryFieldLiesAtItsOffset)
{
    // Indexes count from 1. The 20 texts of 81 bytes end at 1620, the 100 integers at 2020, the
    // 100 flags at 2120 and the 10 dates at 2200.
    tsetrec s;
    ASSERT_EQ(s.size(), 2200);
    s.setStr(1, u"smtp.example");
    s.setStr(20, u"last");
    s.setIntv(1, 15);
    s.setIntv(100, 7);
    s.setBol(1, true);
    s.setBol(100, true);
    s.setDt(1, 1.5);
    s.setDt(10, 2.5);
    EXPECT_EQ(s.bytes()[0], char(12));
    EXPECT_EQ(s.bytes().mid(1, 12), QByteArray("smtp.example"));
    EXPECT_EQ(s.bytes()[19 * 81], char(4));
    EXPECT_EQ(le32(s.bytes(), 1620), 15);
    EXPECT_EQ(le32(s.bytes(), 1620 + 99 * 4), 7);
    EXPECT_EQ(s.bytes()[2020], 1);
    EXPECT_EQ(s.bytes()[2119], 1);
    EXPECT_EQ(le64(s.bytes(), 2120), 1.5);
    EXPECT_EQ(le64(s.bytes(), 2192), 2.5);
    // Indexes 0 and 101 lie just outside and must be ignored; without the check they would write
    // into the neighbouring fields.
    const QByteArray before = s.bytes();
    s.setIntv(0, 1);
    s.setIntv(101, 1);
    s.setBol(101, true);
    EXPECT_EQ(s.bytes(), before);

    // Ten texts take 810 bytes, and two bytes of padding bring the integers to 812. Twelve flags
    // from 852 end right at 864, where the dates start, and ten receiver fields of 1024 bytes fill
    // the rest from 904.
    tlocsetrec l;
    ASSERT_EQ(l.size(), 11144);
    l.setStr(10, u"x");
    l.setIntv(1, 11);
    l.setIntv(10, 12);
    l.setBol(12, true);
    l.setDt(5, 3.0);
    ASSERT_TRUE(l.setRecv(1, u"a@b"));
    ASSERT_TRUE(l.setRecv(10, u"z@y"));
    EXPECT_EQ(l.bytes()[9 * 81], char(1));
    EXPECT_EQ(l.bytes().mid(810, 2), QByteArray(2, '\0')); // padding
    EXPECT_EQ(le32(l.bytes(), 812), 11);
    EXPECT_EQ(le32(l.bytes(), 848), 12);
    EXPECT_EQ(l.bytes()[863], 1);
    EXPECT_EQ(le64(l.bytes(), 864 + 32), 3.0);
    EXPECT_EQ(l.bytes().mid(904, 4), QByteArray("a@b\0", 4));
    EXPECT_EQ(l.bytes().mid(904 + 9 * 1024, 3), QByteArray("z@y"));

    // Ten rows of 1206 bytes: an 81-byte comment, 1024 bytes of receivers and 101 flags. Unlike in
    // the records above, rows and flags count from 0.
    tdreprec d(tdreprec::Kind::Consolidated);
    ASSERT_EQ(d.size(), 12060);
    d.setComment(9, u"nine");
    ASSERT_TRUE(d.setRecv(9, u"r@s"));
    d.setBol(9, 100, true);
    d.setBol(0, 0, true);
    EXPECT_EQ(d.bytes()[9 * 1206], char(4));
    EXPECT_EQ(d.bytes().mid(9 * 1206 + 81, 3), QByteArray("r@s"));
    EXPECT_EQ(d.bytes()[9 * 1206 + 1105 + 100], 1);
    EXPECT_EQ(d.bytes()[1105], 1);
    EXPECT_EQ(d.upsub(), 'K');
    EXPECT_EQ(d.downp2(), QStringLiteral("I"));
    EXPECT_EQ(tdreprec(tdreprec::Kind::PerServer).upsub(), 'I');

    tattrec a;
    ASSERT_EQ(a.size(), 672);
    a.setPeriod(20, 60);
    a.setLimit(20, 90);
    a.setMail(20, true);
    EXPECT_EQ(le32(a.bytes(), 20 * 32 + 16), 60);
    EXPECT_EQ(le32(a.bytes(), 20 * 32 + 20), 90);
    EXPECT_EQ(a.bytes()[20 * 32 + 24], 1);

    // Ten integers, 50 flags from 40, two bytes of padding and 30 colours from 92 make 212 bytes.
    tviewopts v;
    v.setIntv(10, 5);
    v.setBol(50, false);
    v.setCol(30, 0x123456);
    EXPECT_EQ(v.bytes().size(), 212);
    EXPECT_EQ(le32(v.bytes(), 36), 5);
    EXPECT_EQ(v.bytes()[89], 0);
    EXPECT_EQ(v.bytes().mid(90, 2), QByteArray(2, '\0'));
    EXPECT_EQ(le32(v.bytes(), 92 + 29 * 4), 0x123456);
}

// Codes 1 to 3 set a lowest level, 10 to 17 name the levels one by one, and any other code
// switches all of them off.
TEST(SetRecs, SeverityCode)
{
    const struct
    {
        int32_t code;
        tseverity levels;
    } table[] = {
        {1, {true, true, true}},    {2, {false, true, true}},  {3, {false, false, true}},
        {10, {false, false, false}}, {11, {true, false, false}}, {12, {false, true, false}},
        {13, {true, true, false}},  {14, {false, false, true}}, {15, {true, false, true}},
        {16, {false, true, true}},  {17, {true, true, true}},   {0, {}},
        {9, {}},                    {18, {}},                   {-1, {}},
    };
    for (const auto &row : table) {
        EXPECT_EQ(tsetrec::severitylevels(row.code), row.levels) << row.code;
        // Only 10 to 17 survive the round trip. Codes 1 and 17 both mean all three levels, and
        // severitycode gives back 17.
        if (row.code >= 10 && row.code <= 17) {
            EXPECT_EQ(tsetrec::severitycode(row.levels), row.code);
        }
    }
}

TEST(SetRecs, DownloadsCountOnlyAtTheirExactSize)
{
    tsetrec s;
    s.setStr(13, u"vault.ftp");
    EXPECT_FALSE(s.takedownload(QByteArray()));
    // One byte short of the record: refused, and the text set before stays.
    EXPECT_FALSE(s.takedownload(QByteArray(2199, '\1')));
    EXPECT_FALSE(s.loaded());
    EXPECT_EQ(s.str(13), QStringLiteral("vault.ftp"));
    EXPECT_TRUE(s.takedownload(QByteArray(2200, '\0')));
    EXPECT_TRUE(s.loaded());
}

TEST(SetRecs, ReceiversThatDoNotFitAreRefusedNotCut)
{
    tlocsetrec l;
    // A field has 1024 bytes and one is kept for the closing NUL, so 1023 characters are the most
    // that fit.
    ASSERT_TRUE(l.setRecv(2, QString(1023, u'r')));
    EXPECT_EQ(l.recv(2).size(), 1023);
    const QByteArray before = l.bytes();
    EXPECT_FALSE(l.setRecv(2, QString(1024, u'r')));
    // Short enough, but the first character is not in the code page. The whole text is refused,
    // not sent with a substitute.
    EXPECT_FALSE(l.setRecv(2, QStringLiteral("\u4e00@x")));
    EXPECT_EQ(l.bytes(), before);
    // A shorter text keeps the NUL right after it.
    ASSERT_TRUE(l.setRecv(2, u"a@b,c@d"));
    EXPECT_EQ(l.recv(2), QStringLiteral("a@b,c@d"));
}

// A folder that already ends with a backslash gets no second one. At the full 80 characters there
// is no room to add it, so it takes the place of the last character.
TEST(SetRecs, ReportFolderEndsWithABackslash)
{
    const struct
    {
        QString typed, stored;
    } cases[] = {
        {QStringLiteral("C:\\reports"), QStringLiteral("C:\\reports\\")},
        {QStringLiteral("C:\\reports\\"), QStringLiteral("C:\\reports\\")},
        {QString(80, u'f'), QString(79, u'f') + u'\\'},
    };
    for (const auto &c : cases) {
        tsetrec s;
        ASSERT_TRUE(s.setStr(12, c.typed));
        s.endreportfolder();
        EXPECT_EQ(s.str(12), c.stored);
    }
}

TEST(SetRecs, ViewerOptionsDefaultsAndFixUps)
{
    tviewopts v;
    EXPECT_EQ(v.intv(1), 0);
    EXPECT_EQ(v.intv(2), 20);
    EXPECT_EQ(v.intv(3), 0x808080);
    EXPECT_FALSE(v.bol(25));
    EXPECT_TRUE(v.bol(26));
    EXPECT_EQ(v.col(1), 0x000080);
    EXPECT_EQ(v.col(11), 0x303030);
    EXPECT_EQ(v.col(12), 0);

    QTemporaryDir dir;
    QSettings ini(dir.path() + QStringLiteral("/k.ini"), QSettings::IniFormat);
    QByteArray stored(212, '\0');
    // Byte 40 is the first flag. Zero integers are replaced by their defaults, but flags count as
    // stored, so flag 26, on by default, is off after loading.
    stored[40] = 1;
    ini.setValue(QStringLiteral("viewopts"), stored);
    tviewopts read;
    loadviewopts(read, ini);
    EXPECT_EQ(read.intv(2), 20); // 0 gives 20
    EXPECT_EQ(read.intv(3), 0x808080);
    EXPECT_TRUE(read.bol(1));
    EXPECT_FALSE(read.bol(26));

    // A stored value of the wrong size is dropped whole: the options loaded before give way to the
    // defaults, and the note says so.
    ini.setValue(QStringLiteral("viewopts"), QByteArray(100, '\1'));
    QString note;
    loadviewopts(read, ini, &note);
    EXPECT_FALSE(note.isEmpty());
    EXPECT_EQ(read.bytes(), tviewopts().bytes());
}

TEST(SetRecs, DailyReportOptions)
{
    EXPECT_EQ(std::u16string_view(drepopts[0].text), u"DB and log checks");
    EXPECT_TRUE(drepopts[0].header);
    EXPECT_EQ(std::u16string_view(drepopts[kDrepOptConsolidatedRows - 1].text), u"Storage pool status");
    // The option number is not the row number: headers take up rows too, and row 40 sets flag 28.
    EXPECT_EQ(drepopts[40].opt, 28);
    // Every content option is a distinct flag below the server flags.
    std::vector<int> seen;
    for (const auto &o : drepopts)
        if (!o.header) {
            EXPECT_LT(o.opt, tdreprec::bolFirstServer);
            // Two rows with the same number would switch each other's flag.
            EXPECT_EQ(std::count(seen.begin(), seen.end(), o.opt), 0);
            seen.push_back(o.opt);
        }
}
