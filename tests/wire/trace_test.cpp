// The debug trace: off costs nothing and writes nothing, start empties an old file, lines from
// many threads stay whole, and no password ever reaches it.
#include "wire/exchange.h"
#include "wire/trace.h"
#include "wire/clock.h"
#include "wire/datepattern.h"
#include "platform/cp1252.h"
#include "platform/tdatetime.h"
#include "platform/stringgrid.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Gives an empty text if the file cannot be opened. Latin-1 turns each byte into one character, so
// no byte is lost or merged on the way to a comparison.
QString readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll());
}

// Gives each test a folder of its own. TearDown runs even when an ASSERT ends the test early, and
// before the folder is deleted, so the trace does not stay on for the next test.
struct TraceFile : ::testing::Test
{
    QTemporaryDir dir;
    QString folder() const { return dir.path() + u'/'; }
    QString path() const { return folder() + QStringLiteral("KORV_viewer.log"); }
    void TearDown() override { stopdebuglog(); }
};

} // namespace

TEST_F(TraceFile, OffWritesNothingAndStartEmptiesAnOldFile)
{
    tracelog(QStringLiteral("not written"));
    EXPECT_FALSE(QFile::exists(path()));

    {
        // The inner scope closes this handle before startdebuglog opens the same path.
        QFile old(path());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("left from an earlier run\r\n");
    }
    ASSERT_TRUE(startdebuglog(folder()));
    tracelog(QStringLiteral("testcmd start"));
    stopdebuglog();
    tracelog(QStringLiteral("after stop"));

    const QStringList lines = readAll(path()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One line comes from startdebuglog itself and one from tracelog. A third would mean that the
    // old text survived or that the line after the stop was written.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("  debuglevel = 9.5.1.0"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("  testcmd start")));
}

TEST_F(TraceFile, LinesFromEightThreadsStayWhole)
{
    ASSERT_TRUE(startdebuglog(folder()));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                tracelog(QStringLiteral("thread %1 line %2 ").arg(t).arg(i) + QString(40, u'x'));
        });
    // The grid is traced while the eight threads are still writing, so its title and row compete
    // with their lines.
    plat::StringGrid grid;
    grid.setColCount(2);
    grid.setCell(0, 0, QStringLiteral("a"));
    grid.setCell(1, 0, QStringLiteral("b"));
    tracegrid(QStringLiteral("grid"), grid);
    for (auto &th : threads)
        th.join();
    // The stop comes after the joins. Stopping earlier would drop lines and break the count below.
    stopdebuglog();

    const QStringList lines = readAll(path()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One opening line, 8 * 200 = 1600 thread lines, and the grid's title and single row make
    // 1603.
    ASSERT_EQ(lines.size(), 1 + 8 * 200 + 2);
    // Anchored at both ends: a stamp, two blanks, then one complete text. Two lines run together,
    // or one with fewer than 40 x, do not match.
    static const QRegularExpression stamped(
        QStringLiteral(R"(^\S.*\S  (debuglevel = .*|grid|thread \d line \d+ x{40})$)"));
    int rows = 0;
    for (const QString &l : lines) {
        // A grid row has no stamp, and each cell is followed by " - ", the last one too.
        if (l == QStringLiteral("a - b - ")) {
            ++rows;
            continue;
        }
        EXPECT_TRUE(stamped.match(l).hasMatch()) << l.toStdString();
    }
    EXPECT_EQ(rows, 1);
}

// A line is stamped with the date and time as the user's locale writes them: its short date, a
// blank and its long time, then two blanks and the text.
TEST_F(TraceFile, LinesCarryTheLocalesShortDateAndLongTime)
{
    const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
    korv::ManualClock clock(at);
    korv::setClock(&clock);
    ASSERT_TRUE(startdebuglog(folder()));
    tracelog(QStringLiteral("stamped"));
    stopdebuglog();
    // The clock is a local of this test, so its address must not stay set after the return.
    korv::setClock(nullptr);

    // The expected stamp is built from the same locale settings as the trace, so the test does not
    // depend on the machine's date format.
    const korv::FormatLocale &loc = korv::consolelocale();
    const double value = plat::toTDateTime(at);
    const QString stamp = korv::formatdatetime(loc.shortdateformat, value, loc) + u' ' +
                          korv::formatdatetime(loc.longtimeformat, value, loc);
    // The file is Windows-1252, as readAll reads it back.
    const QString expected = QString::fromLatin1(plat::cp1252::encode(stamp + QStringLiteral("  stamped")));
    const QStringList lines = readAll(path()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], expected);
    // The long time keeps its minutes and seconds whatever the locale.
    EXPECT_TRUE(lines[1].contains(u"06") && lines[1].contains(u"07")) << lines[1].toStdString();
}

TEST(TraceMask, PasswordsInCommandsAreMasked)
{
    // The mask is five stars whatever the password's length, so the length does not show either. A
    // password is found by its position, as after "upd adm JOE", or by its keyword, as in
    // "-pa=pw". In "update node N1 domain=standard" the word in the password's place is an option
    // and stays readable.
    const struct
    {
        const char16_t *in;
        const char16_t *out;
    } cases[] = {
        {u"upd adm JOE newpw1", u"upd adm JOE *****"},
        {u"UPDATE ADMIN joe \"a b\" forcepwreset=no", u"UPDATE ADMIN joe ***** forcepwreset=no"},
        {u"reg admin ann Secr3t contact=x", u"reg admin ann ***** contact=x"},
        {u"register node N1 nodepw domain=standard", u"register node N1 ***** domain=standard"},
        {u"update node N1 domain=standard", u"update node N1 domain=standard"},
        {u"set serverpassword topsecret", u"set serverpassword *****"},
        {u"define server S2 serverpassword=abc hladdress=h",
         u"define server S2 serverpassword=***** hladdress=h"},
        {u"upd server S2 PASSWORD=xyz", u"upd server S2 PASSWORD=*****"},
        {u"dsmadmc -id=admin -pa=pw q sess", u"dsmadmc -id=admin -pa=***** q sess"},
        {u"select node_name from nodes", u"select node_name from nodes"},
        // The builder quotes a password holding "=", a blank or a quote: masked whole.
        {u"upd admin BOB 'passexp=0'", u"upd admin BOB *****"},
        {u"reg admin EQADM 'abc=def' contact='x'", u"reg admin EQADM ***** contact='x'"},
        {u"reg node N1 'it''s mine' dom=standard", u"reg node N1 ***** dom=standard"},
        {u"upd node N1 pass='a''b c'", u"upd node N1 pass=*****"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(korv::maskpasswords(QString::fromUtf16(c.in)), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

TEST(TraceMask, RequestLineHidesCredentialsAndTheNewPassword)
{
    proto::Request r;
    r.fields = proto::RequestFields{u'Q', QStringLiteral("SRV1"), QStringLiteral("D"), {},
                                    QStringLiteral("upd adm JOE n3wpass"), {}};
    r.admin = QStringLiteral("JOE");
    r.password.assign(u"oldpass");
    const QString line = korv::tracerequest(r);
    // The six request fields come first, with the fourth and sixth empty here, and then the admin
    // name and password as stars. JOE still shows inside the command, where just the new password
    // is masked.
    EXPECT_EQ(line, QStringLiteral("Q | SRV1 | D |  | upd adm JOE ***** |  | ***** | *****"));
    EXPECT_FALSE(line.contains(QStringLiteral("oldpass")));

    proto::Request up;
    up.uploadSub = 'A';
    up.uploadData = QByteArray(2200, 'p');
    up.servnum = 3;
    // An upload is traced by its size alone: none of the 2200 bytes of data appear in the line.
    EXPECT_EQ(korv::tracerequest(up), QStringLiteral("Z | A | 2200 bytes | servnum 3"));
}
