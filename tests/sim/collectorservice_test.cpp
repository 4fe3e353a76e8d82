// The simulated collector end to end: the console's own request routine against the service on
// an ephemeral loopback port.

#include "collectorsim.h"

#include "wire/clock.h"
#include "wire/quarterhour.h"
#include "platform/tdatetime.h"
#include "sim/collector/demo.h"
#include "sim/collector/dispatcher.h"
#include "sim/collector/ispserver.h"
#include "platform/cp1252.h"
#include "tests/support/testclock.h"

#include <cstring>

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QRandomGenerator>
#include <QSet>

#include <atomic>
#include <thread>
#include <vector>

using testsupport::SimCollector;

namespace {

// The generator is seeded explicitly, so the same length and seed give the same bytes in each run
// and a mismatch can be reproduced. bounded(256) yields 0 to 255, so zero bytes and bytes above
// 0x7F occur in the records as well.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray out(n, Qt::Uninitialized);
    for (char &c : out)
        c = char(rng.bounded(256));
    return out;
}

// Gives the record as the server table shows it: the 81 bytes from offset 249 to 329 are zero. The
// argument is taken by value, so the caller's bytes stay as they were. The length is not checked,
// so the record must have at least 330 bytes.
QByteArray blankedPassword(QByteArray rec)
{
    std::memset(rec.data() + 249, 0, 81);
    return rec;
}

} // namespace

// Stores a record with a Z upload, reads it back with its partner X request and compares the raw
// bytes. The plain records run through a table. Z/B and Z/C are handled apart, because there the
// name, port, index and "in use" flag must hold usable values or are set by the collector.
TEST_F(SimCollector, EveryUploadIsReadBackByteForByte)
{
    // Random bytes throughout: the collector keeps undefined short-string tails and padding.
    // ('H', a support run order, is not kept as sent: the collector runs it.)
    struct Pair
    {
        char sub;
        int size;
        const char *kind, *p1, *p2; // the reading request
        // True sends the upload with the test server's slot as its target, false with -1, which is
        // no target.
        bool perServer;
    };
    const Pair pairs[] = {
        {'A', 2200, "X", "H", "", false},  {'D', 8492, "X", "L", "", true},
        {'E', 460, "X", "M", "", true},   {'F', 11144, "X", "N", "", true},
        {'G', 12524, "X", "U", "", false}, {'I', 12060, "X", "Z", "C", false},
        {'J', 672, "X", "Z", "D", false},  {'K', 12060, "X", "Z", "I", false},
    };
    quint32 seed = 1;
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.sub);
        // Checks the table against the console's own idea of the size before anything is sent. A
        // size changed on one side only ends the test here and not with a refused upload.
        ASSERT_EQ(proto::uploadSize(p.sub), p.size);
        const QByteArray bytes = randomBytes(p.size, seed++);
        // Collector-wide records take any target, none included.
        EXPECT_EQ(upload(p.sub, bytes, p.perServer ? int8_t(slot) : int8_t(-1)).retcode, 0);
        // The server's name is sent with collector-wide reads too, which ignore it, so one call
        // serves both kinds of record.
        const proto::Reply back = call(QLatin1String(p.kind), server(), QLatin1String(p.p1),
                                       QLatin1String(p.p2));
        EXPECT_EQ(back.retcode, 0);
        EXPECT_EQ(back.raw, bytes);
    }

    // The server record: Z/B updates the slot its index names, whatever the current server.
    QByteArray rec = randomBytes(tservrec::size, 99);
    // The setters change single fields of the random record and leave the other bytes random, so
    // the comparison still covers the whole record. The bytes must be taken from r again after the
    // last setter, or the old ones would be sent.
    tservrec r;
    r.assign(rec);
    r.setInuse(true);
    r.setIndex(slot);
    r.setCon(tservrec::conName, u"SRV1");
    // On a port a server can listen on, so that the collector reaches it with the caller's logon.
    r.setPort(u"1500");
    rec = r.bytes();
    // The target is -1 on purpose: only the index inside the record can lead the collector to the
    // slot.
    EXPECT_EQ(upload('B', rec, -1).retcode, 0);
    // The same record is checked on two ways out. X/C returns it whole to a caller with a valid
    // logon, while X/I returns it inside the table with the password bytes zeroed.
    EXPECT_EQ(call(u"X", server(), u"C", QString::number(slot)).raw, rec);
    const QByteArray table = call(u"X", QString(), u"I").raw;
    EXPECT_EQ(table.mid(slot * tservrec::size, tservrec::size), blankedPassword(rec));

    // Z/C adds in a free slot; only "in use" and the index are the collector's.
    QByteArray added = randomBytes(tservrec::size, 100);
    tservrec a;
    a.assign(added);
    a.setCon(tservrec::conName, u"SRV2");
    a.setPort(u"1500");
    // Sent as not in use and with a random index. The collector has to set both itself, which the
    // expected record at the end takes into account.
    a.setInuse(false);
    added = a.bytes();
    EXPECT_EQ(upload('C', added, -1).retcode, 0);
    // The record was sent as SRV2 and is looked up in lower case, so this also shows that names
    // are found whatever their case. A result below zero would mean that no slot was filled.
    const int newSlot = svc->collector().findServer(QStringLiteral("srv2"));
    ASSERT_GE(newSlot, 0);
    a.setInuse(true);
    a.setIndex(newSlot);
    EXPECT_EQ(call(u"X", server(), u"C", QString::number(newSlot)).raw, a.bytes());
}

TEST_F(SimCollector, UploadsThatNameNoServerOrHaveTheWrongSizeAreRefused)
{
    // X/N reads what Z/F stores. Kept from before the refused uploads and compared after them, it
    // shows that a refusal leaves the stored record untouched.
    const QByteArray before = call(u"X", server(), u"N").raw;
    const struct
    {
        char sub;
        qsizetype size;
        int8_t target;
        int rc;
    } cases[] = {
        {'F', 11144, -1, 9995},    // per-server record without a target
        {'F', 11144, 7, 9995},     // a slot not in use
        {'F', 11143, 0, 3},        // one byte short
        {'A', 2201, -1, 3},        // one byte long
        {'L', 100, -1, 3},         // no such record
    };
    // Two kinds of refusal are told apart: 9995 when the target names no defined server, and 3
    // when the size is wrong or the record letter is unknown.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sub);
        EXPECT_EQ(upload(c.sub, randomBytes(c.size, 5), c.target).retcode, c.rc);
    }
    EXPECT_EQ(call(u"X", server(), u"N").raw, before);
    // A Z/B whose index names no defined server, and one taking another server's name.
    tservrec r;
    // A valid record with only its index changed to 12. The upload's target is the defined slot
    // and still does not help, since for Z/B the index in the record decides. The Z/C below sends
    // the unchanged record, whose name is taken, and gets 10.
    r.assign(svc->collector().serverRecord(slot));
    r.setIndex(12);
    EXPECT_EQ(upload('B', r.bytes(), int8_t(slot)).retcode, 9995);
    EXPECT_EQ(upload('C', svc->collector().serverRecord(slot), -1).retcode, 10);
}

// Walks through store, read, delete and read again for each kind of text. A deleted text is no
// error for the reader: the request returns 0 and the grid has no rows, where a stored text gives
// one row with the text in its first cell.
TEST_F(SimCollector, TextStoresAreReadBackByTheirPartnerAndGoneAfterDeletion)
{
    // Holds an accented letter, the euro sign and CR LF line ends, so a wrong code page or changed
    // line ends would show in the comparison.
    const QString text = QStringLiteral("line one \u00e9\u20ac\r\nNODE_A\r\nNODE_B");
    struct Pair
    {
        // A key is the request's kind, a slash and its p1. For example "P/X" with "custtext1.txt"
        // and "#" becomes the request P with p1 X, p2 the file name and p3 the text.
        const char *store, *storeP2, *storeP3;  // "#" stands for the text
        const char *read, *readP2, *readP3;
        const char *remove, *removeP3;          // null: no deletion request
    };
    // Some rows read under another form of the name than they stored. CUSTTEXT1.TXT finds
    // custtext1.txt, so case does not matter, and O/K finds week.nos by "A" and "week", without
    // the extension.
    const Pair pairs[] = {
        {"P/A", "#", "", "O/A", "", "", nullptr, nullptr},
        {"P/B", "#", "", "O/B", "", "", nullptr, nullptr},
        {"P/C", "#", "", "O/C", "", "", nullptr, nullptr},
        {"P/X", "custtext1.txt", "#", "O/X", "CUSTTEXT1.TXT", "", "Y/B", "custtext1.txt"},
        {"P/Y", "owners.txt", "#", "O/Y", "owners.txt", "", nullptr, nullptr},
        {"P/N", "nc_NODE1.txt", "#", "O/U", "nc_NODE1.txt", "", "Y/C", "nc_NODE1.txt"},
        {"P/L", "holidays.txt", "#", "O/R", "", "holidays.txt", nullptr, nullptr},
        {"P/E", "week.nos", "#", "O/K", "A", "week", "Y/B", "week.nos"},
        {"P/G", "monthly.re1", "#", "O/X", "monthly.re1", "", "Y/B", "monthly.re1"},
    };
    auto fill = [&](const char *v) { return QString::fromLatin1(v) == u"#" ? text : QString::fromLatin1(v); };
    auto kindOf = [](const char *key) { return QString(QChar::fromLatin1(key[0])); };
    // Index 2 skips the slash: "P/A" gives "A". Keys here must have one character on either side
    // of it.
    auto subOf = [](const char *key) { return QString(QChar::fromLatin1(key[2])); };
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.store);
        EXPECT_EQ(call(kindOf(p.store), server(), subOf(p.store), fill(p.storeP2), fill(p.storeP3)).retcode, 0);
        proto::Reply back = call(kindOf(p.read), server(), subOf(p.read), fill(p.readP2), fill(p.readP3));
        EXPECT_EQ(back.retcode, 0);
        EXPECT_EQ(back.grid.tag(), 1);
        EXPECT_EQ(back.grid.cell(0, 0), text);
        if (!p.remove)
            continue;
        // Deletions take the file name in p3 and leave p2 empty, unlike most of the stores above,
        // which take the name in p2.
        EXPECT_EQ(call(kindOf(p.remove), server(), subOf(p.remove), QString(), fill(p.removeP3)).retcode, 0);
        back = call(kindOf(p.read), server(), subOf(p.read), fill(p.readP2), fill(p.readP3));
        EXPECT_EQ(back.retcode, 0);
        EXPECT_EQ(back.grid.tag(), 0);
    }
    // The lists kept in p1 and read without parameters, and the receivers read as a file.
    EXPECT_EQ(call(u"B", server(), text).retcode, 0);
    // What B stores is read by E, and what K stores by J.
    EXPECT_EQ(call(u"E", server(), QString()).grid.cell(0, 0), text);
    EXPECT_EQ(call(u"K", server(), text).retcode, 0);
    EXPECT_EQ(call(u"J", server(), QString()).grid.cell(0, 0), text);
    EXPECT_EQ(call(u"P", server(), u"H", text).retcode, 0);
    EXPECT_EQ(call(u"X", server(), u"Z", u"A", u"specmsgrecv.txt").raw, plat::cp1252::encode(text));
    // Names picked from lists come back without their extension.
    EXPECT_EQ(call(u"P", server(), u"E", u"day.nos", u"x").retcode, 0);
    // Both names are stored by P/E, and O/J tells them apart by extension: "A" lists the .nos
    // names, "B" the .vms names. The loop above has already deleted week.nos, so day is the only
    // .nos name this test has left in place.
    EXPECT_EQ(call(u"P", server(), u"E", u"vm1.vms", u"x").retcode, 0);
    EXPECT_EQ(call(u"O", server(), u"J", u"A").grid.cell(0, 0), QStringLiteral("day"));
    EXPECT_EQ(call(u"O", server(), u"J", u"B").grid.cell(0, 0), QStringLiteral("vm1"));
}

TEST_F(SimCollector, FileNamesFromTheNetworkStayInsideTheStateFolder)
{
    // Covers both kinds of slash, a colon, the empty name, a bare ".." and a path that climbs out
    // only after going down a folder. Each is refused with 3, the code for a malformed request.
    for (const char *name : {"..\\escape.txt", "../escape.txt", "a/b.txt", "", "x:y.txt", "..",
                             "sub\\..\\..\\x.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(u"P", server(), u"X", QLatin1String(name), u"data").retcode, 3);
    }
    // One level of the collector's own folders is a name like any other.
    EXPECT_EQ(call(u"P", server(), u"X", u"tsmsupport\\set1_info.txt", u"data").retcode, 0);
    // Read back in upper case, with the folder part included: case is ignored for the folder as
    // well as for the file.
    EXPECT_EQ(call(u"X", server(), u"Z", u"A", u"TSMSUPPORT\\set1_info.txt").raw, QByteArray("data"));
}

TEST_F(SimCollector, VersionServerAndCredentialChecks)
{
    // Client versions: the console's own everywhere, 99 only for the four plain requests.
    const struct
    {
        // 95 is the version the console sends. The rows with 94 and 96 show that the check wants
        // exactly that number and is no lower limit. X/H with 99 shows that 99 opens only certain
        // requests.
        const char *kind, *p1;
        int16_t clientvers;
        int rc;
    } versions[] = {
        {"O", "L", 99, 0}, {"X", "I", 99, 0}, {"X", "E", 99, 0}, {"X", "W", 99, 0},
        {"O", "L", 95, 0}, {"X", "H", 99, 9994}, {"O", "C", 94, 9994}, {"C", "q status", 96, 9994},
    };
    for (const auto &v : versions) {
        SCOPED_TRACE(QStringLiteral("%1/%2 %3").arg(QLatin1String(v.kind), QLatin1String(v.p1)).arg(v.clientvers).toStdString());
        EXPECT_EQ(callVersion(QLatin1String(v.kind), QLatin1String(v.p1), v.clientvers).retcode, v.rc);
    }
    // The frame is built by hand because the upload helper takes no client version. Uploads are
    // not among the requests that version 99 may make.
    proto::Frame z = proto::buildUpload('A', QByteArray(2200, 'x'), -1, 99);
    EXPECT_EQ(exchangeFrame(z, proto::ReplyForm::None).retcode, 9994);

    // Server names: any case; unknown is 9995; collector-wide requests ignore the field.
    EXPECT_EQ(call(u"O", u"srv1", u"C").retcode, 0);
    EXPECT_EQ(call(u"O", u"NOSUCH", u"C").retcode, 9995);
    EXPECT_EQ(call(u"C", u"NOSUCH", u"q status").retcode, 9995);
    EXPECT_EQ(call(u"X", u"NOSUCH", u"H").retcode, 0);

    // The credentials of every request are checked on the ISP server.
    EXPECT_EQ(call(u"O", server(), u"C", QString(), QString(), QString(), u"admin", u"wrong").retcode, 137);
    // 53 stands for an administrator the server does not know, and a request without any name gets
    // the same code. A known name with a wrong password gets 137 instead.
    EXPECT_EQ(call(u"O", server(), u"C", QString(), QString(), QString(), u"nobody", u"x").retcode, 53);
    EXPECT_EQ(call(u"O", server(), u"C", QString(), QString(), QString(), QString(), QString()).retcode, 53);
}

TEST_F(SimCollector, TheConsolesEncoderAndTheCollectorAgreeOnCredentialsForEverySeed)
{
    // Characters that become high bytes, the code page's unassigned bytes and bytes that the
    // transform pushes past 0xFF.
    const QString password = QStringLiteral("P\u00e4ss\u20ac\u0081~w\u00ffrd");
    svc->collector().withIsp(slot, [&](sim::IspServer &isp) {
        // Written straight into the server's table with a bound parameter, so no command parser or
        // password rule sees the unusual characters. The callback has to return an IspResult,
        // although nothing here reads it.
        isp.db().query(QStringLiteral("UPDATE SIM_ADMIN_PW SET PASSWORD=? WHERE ADMIN_NAME='ADMIN'"),
                       {password}, nullptr);
        return sim::IspResult();
    });
    proto::Request r = request(u"O", server(), u"C");
    r.admin = QStringLiteral("Admin");
    r.password.assign(password);
    // Goes through the seeds 1 to 99 one by one instead of leaving the choice to the sender. The
    // seed travels in the header's encode field, which is checked first, so a failure names the
    // seed that was really used.
    for (int seed = 1; seed <= 99; ++seed) {
        const proto::Frame frame = proto::frameFor(r, int8_t(seed));
        ASSERT_TRUE(frame.ok()) << frame.error.toStdString();
        ASSERT_EQ(frame.head.encode, seed);
        proto::CancelToken cancel;
        EXPECT_EQ(proto::exchange(r.endpoint, frame, proto::ReplyForm::Row, 0, cancel).retcode, 0)
            << "seed " << seed;
    }
}

TEST_F(SimCollector, TheServerTableIsExactAndKeepsPasswordsToItself)
{
    // The empty strings at the end are the administrator and password: the table is given without
    // a logon, which is why it must not carry passwords.
    const proto::Reply table = call(u"X", QString(), u"I", QString(), QString(), QString(), QString(), QString());
    ASSERT_EQ(table.retcode, 0);
    ASSERT_EQ(table.raw.size(), 26288);
    tservrow row;
    ASSERT_TRUE(row.assign(table.raw));
    EXPECT_TRUE(row[slot].inuse());
    EXPECT_EQ(row[slot].con(tservrec::conName), QStringLiteral("SRV1"));
    for (int s = 0; s < tservrow::count; ++s)
        EXPECT_EQ(table.raw.mid(s * tservrec::size + 249, 81), QByteArray(81, '\0')) << s;
    EXPECT_EQ(row[30].genint(1), 6212);
    // X/C gives the record whole to a logged-on console, and blanked to anybody else.
    EXPECT_EQ(tservrecOf(call(u"X", server(), u"C", QString::number(slot))).con(tservrec::conPassword),
              QStringLiteral("admin"));
    EXPECT_EQ(tservrecOf(call(u"X", server(), u"C", QString::number(slot), QString(), QString(),
                              QString(), QString()))
                  .con(tservrec::conPassword),
              QString());
    EXPECT_EQ(call(u"X", server(), u"C", u"31").retcode, 9995);
}

TEST_F(SimCollector, ServerFlagRequestsChangeTheRecord)
{
    // Gives the fields values other than zero first. On a fresh record the requests below could do
    // nothing and the checks for zero and false would still pass.
    svc->collector().editServer(slot, [](tservrec &r) {
        r.setYellowalert(4);
        r.setGenbol(0, true);
        r.setGenint(1, 10);
    });
    EXPECT_EQ(call(u"A", server(), QString()).retcode, 0);
    EXPECT_EQ(call(u"Y", server(), u"E").retcode, 0);
    EXPECT_EQ(call(u"T", server(), u"F").retcode, 0);
    // This is a copy of the record. Later requests do not change it, so it has to be fetched again
    // after T/O and U/N.
    tservrec r = svc->collector().server(slot);
    EXPECT_EQ(r.yellowalert(), 0);
    EXPECT_FALSE(r.genbol(0));
    EXPECT_TRUE(r.perm());
    EXPECT_EQ(call(u"T", server(), u"O").retcode, 0);
    EXPECT_EQ(call(u"U", server(), u"N").retcode, 0);
    r = svc->collector().server(slot);
    EXPECT_FALSE(r.perm());
    EXPECT_EQ(r.genint(1), 0);
    // Deleting the definition takes its files with it.
    EXPECT_EQ(call(u"P", server(), u"C", u"note").retcode, 0);
    // D takes the name of the server to delete in p1, here in lower case. Deleting it a second
    // time gives 9995, as for any unknown name.
    EXPECT_EQ(call(u"D", server(), u"srv1").retcode, 0);
    EXPECT_EQ(svc->collector().findServer(QStringLiteral("SRV1")), -1);
    EXPECT_EQ(call(u"D", QString(), u"SRV1").retcode, 9995);
    // Defines SRV1 anew. The note stored by P/C before the deletion must not turn up under the new
    // definition, so O/C finds no rows.
    defineServer();
    EXPECT_EQ(call(u"O", server(), u"C").grid.tag(), 0);
}

// Deleting a definition needs no logon to its server: one whose server refuses the console's
// administrator, or cannot be reached at all, is deleted all the same.
TEST_F(SimCollector, ADefinitionIsDeletedWithoutALogonToItsServer)
{
    tservrec unreachable = testsupport::srv1Record();
    unreachable.setCon(tservrec::conName, u"SRV9");
    // 99999 is above 65535, the highest TCP port. The record and the Z/C upload accept it all the
    // same; it only matters once the server has to be reached.
    ASSERT_TRUE(unreachable.setPort(QStringLiteral("99999")));
    ASSERT_EQ(upload('C', unreachable.bytes(), -1).retcode, 0);
    const struct
    {
        // SRV1 can be reached but refuses this password. SRV9 gets the right password but cannot
        // be reached. Either would fail a request that needs a logon.
        const char *name, *password;
    } cases[] = {{"SRV1", "wrong"}, {"SRV9", "admin"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Makes sure the definition exists first, otherwise the -1 at the end would prove nothing.
        ASSERT_GE(svc->collector().findServer(QLatin1String(c.name)), 0);
        EXPECT_EQ(call(u"D", QLatin1String(c.name), QLatin1String(c.name), {}, {}, {}, u"admin",
                       QLatin1String(c.password))
                      .retcode,
                  0);
        EXPECT_EQ(svc->collector().findServer(QLatin1String(c.name)), -1);
    }
}

// A definition whose port cannot exist reaches no server: the collector makes no server for it.
TEST_F(SimCollector, AServerOnAPortThatCannotExistIsNeverReached)
{
    tservrec rec = testsupport::srv1Record();
    rec.setCon(tservrec::conName, u"SRV9");
    // A host of its own gives this definition a database file name of its own, made of host and
    // port. The check that srv9.example.net_99999.sqlite does not exist relies on that.
    rec.setCon(tservrec::conHost, u"srv9.example.net");
    ASSERT_TRUE(rec.setPort(QStringLiteral("99999")));
    ASSERT_EQ(upload('C', rec.bytes(), -1).retcode, 0);
    const int bad = svc->collector().findServer(QStringLiteral("SRV9"));
    ASSERT_GE(bad, 0);
    // The logon check is what would have to reach the server. It must return the code for no
    // connection, and it must not leave a database behind while trying.
    EXPECT_EQ(svc->collector().checkLogon(bad, QStringLiteral("admin"), QStringLiteral("admin")),
              sim::colrc::noIspConnection);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("isp/srv9.example.net_99999.sqlite"))));
    // The same definition on port 1500 answers.
    EXPECT_EQ(svc->collector().checkLogon(slot, QStringLiteral("admin"), QStringLiteral("admin")), 0);
}

TEST_F(SimCollector, TheLogonSelectAndItsReturnCodes)
{
    svc->collector().withIsp(slot, [](sim::IspServer &isp) {
        return isp.runCommand(QStringLiteral("lock admin HELPDESK"), QStringLiteral("ADMIN"));
    });
    // Sends the select with the same name it asks about as the logon, so one call tests the
    // credentials and fetches the privilege. The name is upper-cased in the statement only; the
    // logon gets it as typed.
    auto logon = [&](const char *admin, const char *password) {
        const QString sql = QStringLiteral("select system_priv from admins where admin_name='%1'")
                                .arg(QString::fromLatin1(admin).toUpper());
        return call(u"C", server(), sql, QString(), QString(), QString(), QLatin1String(admin),
                    QLatin1String(password));
    };
    const proto::Reply system = logon("admin", "admin");
    ASSERT_EQ(system.retcode, 0);
    ASSERT_EQ(system.grid.tag(), 1);
    EXPECT_FALSE(system.grid.cell(0, 0).isEmpty());
    // The answer is judged by its first letter: anything but N means system privilege, as with
    // ADMIN, and N means none, as with OPERATOR.
    EXPECT_FALSE(system.grid.cell(0, 0).startsWith(u'N', Qt::CaseInsensitive));
    const proto::Reply op = logon("operator", "operator");
    ASSERT_EQ(op.retcode, 0);
    EXPECT_TRUE(op.grid.cell(0, 0).startsWith(u'N', Qt::CaseInsensitive));
    // The codes tell the reasons apart: 137 for a wrong password, 61 for a locked administrator
    // even with the right password, 53 for an unknown one. Further down, 52 follows when the
    // password is right but expired.
    EXPECT_EQ(logon("admin", "nonsense").retcode, 137);
    EXPECT_EQ(logon("helpdesk", "helpdesk").retcode, 61);
    EXPECT_EQ(logon("nobody", "nobody").retcode, 53);
    svc->collector().withIsp(slot, [](sim::IspServer &isp) {
        isp.setPasswordState(QStringLiteral("ADMIN"), sim::PasswordState::Expired);
        return sim::IspResult();
    });
    EXPECT_EQ(logon("admin", "admin").retcode, 52);
}

TEST_F(SimCollector, PasswordChangeRunsWithTheCollectorsAdministrator)
{
    // OPERATOR's password expired: it cannot run anything, but may set a new one.
    svc->collector().withIsp(slot, [](sim::IspServer &isp) {
        isp.setPasswordState(QStringLiteral("OPERATOR"), sim::PasswordState::Expired);
        return sim::IspResult();
    });
    auto change = [&](const QString &p3, const char *admin, const char *password) {
        return call(u"Q", server(), u"D", QString(), p3, QString(), QLatin1String(admin), QLatin1String(password));
    };
    // Shows that the expiry is in force: without this, the successful change below could be that
    // of an ordinary logon.
    EXPECT_EQ(call(u"O", server(), u"C", QString(), QString(), QString(), u"operator", u"operator").retcode, 52);
    // The first three fail on the form of the new password and get 3. Naming another administrator
    // gets 9. The last row is well formed and names the caller, so the request gets as far as the
    // old password and fails there with 137.
    const struct
    {
        const char *p3, *admin, *password;
        int rc;
    } refused[] = {
        {"upd adm operator new pw", "operator", "operator", 3},   // a blank
        {"upd adm operator 'newpw'", "operator", "operator", 3},  // quotes
        {"upd adm operator new\tpw", "operator", "operator", 3},  // a control character
        {"upd adm admin newpw", "operator", "operator", 9},       // somebody else's password
        {"upd adm operator newpw", "operator", "guess", 137},     // the old password is wrong
    };
    for (const auto &c : refused)
        EXPECT_EQ(change(QLatin1String(c.p3), c.admin, c.password).retcode, c.rc) << c.p3;
    EXPECT_EQ(change(QStringLiteral("upd adm operator newpw1"), "operator", "operator").retcode, 0);
    // The new password logs on with 0 and no longer 52, so the change has ended the expired state
    // too.
    EXPECT_EQ(call(u"O", server(), u"C", QString(), QString(), QString(), u"operator", u"newpw1").retcode, 0);
}

// A password changed through a collector is the one that collector logs on with from then on,
// and another collector watching the same server (the same ISP folder) follows it: neither
// keeps trying the old one until the administrator is locked.
TEST_F(SimCollector, ACollectorFollowsThePasswordChangedThroughIt)
{
    // One folder holds the servers for both collectors, the other is the second collector's own
    // state. With separate server folders, each would have its own SRV1 and a password change
    // could not reach the other.
    QTemporaryDir isp, other;
    ASSERT_TRUE(isp.isValid() && other.isValid());
    config.ispDir = isp.path();
    // The service runs with the old configuration until it is restarted, so the copy and the
    // second collector come after this.
    restart();
    sim::CollectorConfig second = config;
    second.stateDir = other.path();
    sim::Collector older(second);
    ASSERT_TRUE(older.open());
    int rc = -1;
    // Slots are counted per collector, so this one need not equal the fixture's slot. On failure
    // the result is negative and rc holds the reason.
    const int olderslot = older.addServer(testsupport::srv1Record().bytes(), &rc);
    ASSERT_GE(olderslot, 0) << rc;

    // "Change password" of the console: the password change request, then a command.
    ASSERT_EQ(call(u"Q", server(), u"D", QString(), u"upd adm admin newpw1").retcode, 0);
    // Logs on with newpw1, which the request before has just set, so this step also proves that
    // the first change took effect.
    ASSERT_EQ(
        call(u"C", server(), u"upd adm admin newpw2", QString(), QString(), QString(), u"admin", u"newpw1")
            .retcode,
        0);
    sim::Collector &own = svc->collector();
    // The watch is driven by hand, so no timing is involved. Four rounds give a collector that
    // clings to the old password several chances to fail, which would show as a bad logon or a
    // locked administrator.
    for (int pass = 0; pass < 4; ++pass) {
        own.watch();
        older.watch();
    }
    EXPECT_EQ(own.server(slot).con(tservrec::conPassword), QStringLiteral("newpw2"));
    EXPECT_EQ(older.server(olderslot).con(tservrec::conPassword), QStringLiteral("newpw2"));
    EXPECT_FALSE(own.server(slot).badlogon());
    EXPECT_FALSE(older.server(olderslot).badlogon());

    // One password through both: the new one logs on, the old one is refused.
    EXPECT_EQ(call(u"C", server(), u"q status", QString(), QString(), QString(), u"admin", u"newpw2").retcode,
              0);
    EXPECT_EQ(older.checkLogon(olderslot, QStringLiteral("admin"), QStringLiteral("admin")), 137);
    EXPECT_EQ(older.checkLogon(olderslot, QStringLiteral("admin"), QStringLiteral("newpw2")), 0);
    const proto::Reply state =
        call(u"S", server(), u"select locked, invalid_pw_count from admins where admin_name='ADMIN'",
             QString(), QString(), QString(), u"admin", u"newpw2");
    ASSERT_EQ(state.retcode, 0);
    EXPECT_EQ(state.grid.cell(0, 0), QStringLiteral("No"));
    // The old password was refused once just above and good logons followed it. The 0 shows that
    // the watch rounds left no failures behind and that a good logon clears the count.
    EXPECT_EQ(state.grid.cell(1, 0), QStringLiteral("0"));
}

TEST_F(SimCollector, HelloProbeLocaleAndCommandText)
{
    const proto::Reply hello = call(u"O", QString(), u"L", QString(), QString(), QString(), QString(), QString());
    ASSERT_EQ(hello.retcode, 0);
    EXPECT_EQ(hello.grid.cell(0, 0).left(3), QStringLiteral("9.5"));
    // Only "L" is the hello: "l" is no request the collector knows, with credentials or without.
    for (const char16_t *admin : {u"", u"admin"}) {
        // The loop's string serves as administrator and as password. The answer must be the same
        // with both empty and with a valid logon, so an unknown request is not reported as a
        // credential problem.
        const proto::Reply lower = call(u"O", QString(), u"l", QString(), QString(), QString(), admin, admin);
        EXPECT_EQ(lower.retcode, sim::colrc::notImplemented);
        EXPECT_EQ(lower.grid.cell(0, 0), QString());
    }
    EXPECT_GT(call(u"X", QString(), u"E").raw.size(), 0);
    const QByteArray locale = call(u"X", QString(), u"W").raw;
    ASSERT_EQ(locale.size(), proto::rawsize::kLocale);
    plat::ByteRecord rec(proto::rawsize::kLocale);
    rec.assign(locale);
    // A short string of at most 25 characters takes 26 bytes, one for its length. The date format
    // is at 0, the time format at 26 and the two separators at 52 and 53, which makes 54 bytes in
    // all.
    EXPECT_EQ(rec.shortString(0, 25), QStringLiteral("MM/dd/yyyy"));
    EXPECT_EQ(rec.shortString(26, 25), QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(locale.mid(52), QByteArray("/:"));
    // Command output as text, for the console and the detail windows.
    const QByteArray status = call(u"X", server(), u"O", u"q status").raw;
    EXPECT_TRUE(status.contains("SRV1")) << status.constData();
    EXPECT_TRUE(status.endsWith("\r\n"));
    // X/B puts the command in front of its output, without the "-displ=list" option it was sent
    // with.
    const QByteArray detail = call(u"X", server(), u"B", u"-displ=list q status").raw;
    EXPECT_TRUE(detail.contains(": ")) << detail.constData();
    EXPECT_TRUE(detail.startsWith("800 ANS8000I Server command: 'q status'\r\n\r\n")) << detail.constData();
    const proto::Reply missing = call(u"X", server(), u"B", u"-displ=list q no NOSUCHNODE f=d");
    // A command that fails still returns its text: the code 11 comes together with a raw reply
    // that holds the server's message.
    EXPECT_EQ(missing.retcode, 11);
    EXPECT_TRUE(missing.raw.contains("\r\nANR2034E QUERY NODE: No match found")) << missing.raw.constData();
    // A request the simulator does not answer says so.
    EXPECT_EQ(call(u"V", server(), u"9").retcode, 9998);
}

TEST_F(SimCollector, MessageFeedsBringOnlyNewLinesOfTheirKind)
{
    sim::Collector &col = svc->collector();
    // Messages already in the store have ids up to this one. Asking for what comes after it leaves
    // only the four added below.
    const qint64 start = col.messages().lastId();
    const QDateTime when(QDate(2019, 12, 1), QTime(10, 0, 0));
    col.addMessage(slot, 'A', QStringLiteral("ANR0406I Session 1 started for node N1."), when);
    const qint64 err = col.addMessage(slot, 'A', QStringLiteral("ANR1234E Something failed."), when);
    col.addMessage(slot, 'C', QStringLiteral("ANR8341E End-of-volume reached."), when);
    const qint64 sched = col.addMessage(slot, 'J', QStringLiteral("ANR2578W Schedule DAILY missed."), when);

    // A feed reply is the id to go on from, a BEL character, then the lines, ending in CR LF. The
    // lambda splits at the first BEL and returns both parts; p4 is the highest number of lines.
    auto feed = [&](const char16_t *sub, qint64 after, const QString &p3, const char16_t *p4) {
        const QByteArray raw = call(u"X", server(), sub, QString::number(after), p3, p4).raw;
        const qsizetype sep = raw.indexOf('\x07');
        EXPECT_GT(sep, 0);
        return std::pair(raw.left(sep).toLongLong(), QString::fromLatin1(raw.mid(sep + 1)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    };
    auto [id, lines] = feed(u"K", start, QString(), u"2000");
    ASSERT_EQ(lines.size(), 2);
    // A line starts with the kind letter, then 19 characters of date and time, then seven blanks.
    // The text therefore begins at offset 27, which the activity log test relies on.
    EXPECT_EQ(lines[0], QStringLiteral("A12/01/2019 10:00:00       ANR1234E Something failed."));
    EXPECT_EQ(id, col.messages().lastId());
    EXPECT_TRUE(feed(u"K", id, QString(), u"2000").second.isEmpty());
    // Limited lines: the id stops where the reply stops.
    std::tie(id, lines) = feed(u"J", start, QString(), u"2");
    EXPECT_EQ(lines.size(), 2);
    // With four new messages and a limit of two, the id is that of the second one and not the
    // newest. A caller that asks again from there gets the rest; a later id would lose messages.
    EXPECT_EQ(id, err);
    std::tie(id, lines) = feed(u"V", start, QStringLiteral("srv1"), u"100");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(id, sched);
    EXPECT_TRUE(lines[0].startsWith(u'J'));
    std::tie(id, lines) = feed(u"Q", start, QString(), u"100");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("(SERVER: SRV1)")));
    // An unknown server name is an error, not an empty feed, so a caller can tell it from a server
    // without news.
    EXPECT_EQ(call(u"X", server(), u"Q", QString::number(start), u"NOSUCH", u"100").retcode, 9995);
}

TEST_F(SimCollector, GadgetsSeeProcessesAndMountsOfAllServers)
{
    const proto::Reply all = call(u"Q", server(), u"N");
    ASSERT_EQ(all.retcode, 0);
    // A cell is addressed by column, then row. How many rows there are is left open; in each,
    // column 2 must be the server's slot and column 3 either P or M.
    for (int r = 0; r < all.grid.tag(); ++r) {
        EXPECT_EQ(all.grid.cell(2, r), QString::number(slot));
        EXPECT_TRUE(all.grid.cell(3, r) == u"P" || all.grid.cell(3, r) == u"M");
    }
    EXPECT_EQ(call(u"Q", server(), u"H").retcode, 0);
    EXPECT_EQ(call(u"Q", server(), u"J").retcode, 0);
    const proto::Reply vault = call(u"X", server(), u"R");
    EXPECT_EQ(vault.raw.size(), 2152);
    // A server that does not respond.
    svc->collector().setServerDown(slot, true);
    // A server that is down gives 9999 for the collector's own gadget request and for a command
    // alike.
    EXPECT_EQ(call(u"Q", server(), u"H").retcode, 9999);
    EXPECT_EQ(call(u"C", server(), u"q status").retcode, 9999);
}

TEST_F(SimCollector, ARestartKeepsWhatWasStored)
{
    // Three things must survive the restart: a record, a text and the server definition. The
    // definition has to come back in the same slot, since the fixture goes on using the old
    // number.
    const QByteArray settings = randomBytes(2200, 7);
    ASSERT_EQ(upload('A', settings, -1).retcode, 0);
    ASSERT_EQ(call(u"P", server(), u"C", u"kept").retcode, 0);
    restart();
    EXPECT_EQ(call(u"X", server(), u"H").raw, settings);
    EXPECT_EQ(call(u"O", server(), u"C").grid.cell(0, 0), QStringLiteral("kept"));
    EXPECT_TRUE(svc->collector().server(slot).inuse());
}

TEST_F(SimCollector, TheStateIsForTheCollectorsUserOnly)
{
    // A state folder the collector creates, holding every kind of file it keeps.
    config.stateDir = dir.filePath(QStringLiteral("state"));
    // The new folder starts out empty, so after the restart the server has to be defined again
    // before any request can name it.
    restart();
    defineServer();
    ASSERT_EQ(upload('A', randomBytes(2200, 3), -1).retcode, 0);
    ASSERT_EQ(call(u"P", server(), u"C", u"notes").retcode, 0);
    ASSERT_EQ(call(u"P", server(), u"N", u"node1.txt", u"a comment").retcode, 0);
    ASSERT_EQ(call(u"P", server(), u"X", u"rep\\daily.txt", u"a report").retcode, 0);
    ASSERT_EQ(call(u"S", server(), u"select node_name from nodes").retcode, 0);
    ASSERT_EQ(call(u"X", server(), u"K", u"0", QString(), u"100").retcode, 0);
    svc->collector().setServerDown(slot, true);

    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    int files = 0;
    QDirIterator it(config.stateDir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // The iterator returns only what lies below the folder, so the folder itself is put in first.
    // Its own permissions matter as much as those of its files.
    QStringList seen{config.stateDir};
    while (it.hasNext())
        seen.append(it.next());
    for (const QString &path : seen) {
        const QFileInfo info(path);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(info.permissions() & others, QFileDevice::Permissions());
        // Folders need the execute bit for their owner to enter them. Files must have read and
        // write and nothing else.
        EXPECT_EQ(info.permissions() & owner,
                  info.isDir() ? owner : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        files += info.isFile();
    }
    for (const char *name : {"servers.dat", "messages.log"})
        EXPECT_TRUE(QFileInfo::exists(QDir(config.stateDir).filePath(QLatin1String(name)))) << name;
    // A lower limit, so that a walk that found nearly nothing cannot pass for correct permissions.
    EXPECT_GE(files, 8);
}

TEST_F(SimCollector, QuarterHourSamplesParseAsTheConsoleReadsThem)
{
    const proto::Reply reply = call(u"X", server(), u"A");
    ASSERT_EQ(reply.retcode, 0);
    korv::QuarterHourBlock block;
    ASSERT_TRUE(block.assign(reply.raw)) << reply.raw.size();

    // The server's disk pools, slot 1 left free.
    const sim::IspResult disk = *svc->collector().withIsp(slot, [](sim::IspServer &isp) {
        return isp.runSelect(QStringLiteral("select stgpool_name from stgpools where devclass='DISK' "
                                            "order by stgpool_name"),
                             QStringLiteral("ADMIN"));
    });
    ASSERT_FALSE(disk.rows.isEmpty());
    QStringList names;
    for (int j : block.usedPools())
        names.append(block.poolName(j));
    ASSERT_EQ(names.size(), disk.rows.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(names[i], disk.rows[i].value(0));
    EXPECT_TRUE(block.poolName(1).isEmpty());

    // Three days of samples, a quarter hour apart, the newest at most a quarter hour old.
    const QList<int> walk = block.walk();
    // A day has 96 quarter hours, so three days are 288 samples. walk() returns their places in
    // the ring in order of time, which the loop below confirms by the steps.
    ASSERT_EQ(walk.size(), 3 * 96);
    // Times are counted in days: a quarter hour is 1/96, about 0.0104. The tolerance of 1e-7 days
    // is under 9 milliseconds and only absorbs rounding.
    for (qsizetype i = 1; i < walk.size(); ++i)
        ASSERT_NEAR(block.time(walk[i]) - block.time(walk[i - 1]), 1.0 / 96, 1e-7) << i;
    // Read after the reply has come, so the newest sample cannot lie ahead of it. The lower bound
    // is 2/96 of a day, half an hour, so a quarter hour that begins between the reply and this
    // check does no harm.
    const double now = plat::toTDateTime(korv::clock().now());
    EXPECT_LE(block.time(walk.back()), now);
    EXPECT_GT(block.time(walk.back()), now - 2.0 / 96);
    for (int s : walk) {
        EXPECT_GE(block.logPct(s), 0);
        EXPECT_LE(block.logPct(s), 100);
        EXPECT_LT(block.poolPctA(s, block.usedPools().front()), 100);
    }
    // The same block again (times aside, which follow the clock).
    EXPECT_EQ(call(u"X", server(), u"A").raw.left(korv::QuarterHourBlock::kOffRing),
              reply.raw.left(korv::QuarterHourBlock::kOffRing));
}

TEST_F(SimCollector, AVolumeGoesIntoTheVaultSlotItNames)
{
    const auto params = proto::vaultSlotParams({QStringLiteral("VAULT1"), 12, QStringLiteral("A00012L6")});
    EXPECT_EQ(params, (std::array<QString, 3>{u"VAULT1"_qs, u"12"_qs, u"A00012L6"_qs}));
    ASSERT_EQ(call(u"V", server(), u"N", params[0], params[1], params[2]).retcode, 0);
    // Names the vault in lower case and a smaller slot than the first request. Both entries must
    // end up in VAULT1.slots, ordered by number: 3 comes before 12, where a sort by text would put
    // 12 first.
    ASSERT_EQ(call(u"V", server(), u"N", u"vault1", u"3", u"B00003L6").retcode, 0);
    EXPECT_EQ(svc->collector().files(sim::Area::Vault).read(QStringLiteral("VAULT1.slots")),
              QByteArray("3=B00003L6\n12=A00012L6\n"));
    // The slot is a number; the old order (slot, volume, vault) is refused.
    EXPECT_EQ(call(u"V", server(), u"N", u"12", u"A00012L6", u"VAULT1").retcode, 3);
    // Slot 0 is a number but still refused.
    EXPECT_EQ(call(u"V", server(), u"N", u"VAULT1", u"0", u"X").retcode, 3);
}

TEST(SimCollectorKeys, EverySubsystemOneKeyOfTheCollectorIsAnswered)
{
    // Needs no running collector. The check goes one way: the listed keys must be there, and
    // further ones do not fail it.
    const QStringList keys = sim::Dispatcher::handledKeys();
    for (const char *key : {"C", "S", "A", "B", "D", "E", "O/L", "O/A", "O/C", "P/A", "P/C", "P/H",
                            "Q/D", "Q/H", "Q/J", "Q/N", "T/F", "T/O", "U/N", "X/C", "X/E", "X/H",
                            "X/I", "X/J", "X/K", "X/N", "X/Q", "X/V", "X/W", "X/Y", "X/R", "Y/E",
                            "Z/A", "Z/B", "Z/C", "Z/F", "Z/I", "Z/J", "Z/K"})
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
}

TEST_F(SimCollector, ManyConnectionsAtOnce)
{
    constexpr int kClients = 24;
    std::vector<std::thread> clients;
    // Counted by all client threads at once, hence atomic. A plain int could lose increments and
    // fail the test although each reply was right.
    std::atomic<int> good{0};
    for (int i = 0; i < kClients; ++i) {
        // i is captured by value because the loop changes it while the threads run. Even clients
        // ask for the server table, odd ones run a select on the one ISP server, so both paths are
        // busy together.
        clients.emplace_back([&, i] {
            const bool table = i % 2 == 0;
            const proto::Reply r = table ? call(u"X", QString(), u"I")
                                         : call(u"S", server(), u"select node_name from nodes");
            if (r.retcode == 0 && (table ? r.raw.size() == 26288 : r.grid.tag() > 0))
                ++good;
        });
    }
    // All threads must be joined before the vector goes away, since destroying a joinable
    // std::thread ends the program. The count is complete only after this.
    for (std::thread &t : clients)
        t.join();
    EXPECT_EQ(good.load(), kClients);
}

TEST_F(SimCollector, MalformedAndOversizedRequestsAreDroppedWithoutAReply)
{
    proto::Frame huge = proto::buildUpload('A', QByteArray(2200, 'a'), -1, 95);
    // Only the length announced in the header is raised, by one over the limit; the payload stays
    // small. The collector has to decide on the header alone, and the caller sees the closed
    // connection as 9992.
    huge.head.len = sim::CollectorService::kMaxRequestLen + 1;
    EXPECT_EQ(exchangeFrame(huge, proto::ReplyForm::None).retcode, 9992);
    proto::Frame notHex = proto::frameFor(request(u"O", server(), u"C"), 9);
    // The header stays valid and one payload character is no hex digit, so this frame arrives
    // completely and fails only when it is decoded.
    notHex.payload[3] = 'G';
    EXPECT_EQ(exchangeFrame(notHex, proto::ReplyForm::Row).retcode, 9992);
    // The service is still there.
    EXPECT_EQ(call(u"O", server(), u"C").retcode, 0);
}

TEST(SimDemo, ServersInTheirDocumentedStates)
{
    QTemporaryDir dir;
    sim::CollectorConfig config;
    config.stateDir = dir.path();
    sim::CollectorService svc(config);
    ASSERT_TRUE(svc.start());
    ASSERT_TRUE(sim::setupDemo(svc.collector()));
    sim::Collector &col = svc.collector();
    const qsizetype servers = col.usedSlots().size();
    ASSERT_EQ(servers, 12);
    int down = 0, badLogon = 0, pending = 0, offline = 0;
    QSet<int> versions;
    QStringList os390;
    for (int s : col.usedSlots()) {
        const tservrec r = col.server(s);
        // The flags are added up as 0 or 1, so the totals are numbers of servers, each expected to
        // be exactly one of the twelve.
        down += r.temp();
        badLogon += r.badlogon();
        pending += r.yellowalert() > 0;
        offline += r.perm();
        // The integer division drops the last digit of the level, leaving two: 54 stands for 5.4
        // and 81 for 8.1.
        versions.insert(r.tsmvers() / 10);
        if (r.os390())
            os390 << r.con(tservrec::conName);
    }
    EXPECT_EQ(down, 1);
    EXPECT_EQ(badLogon, 1);
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(offline, 1);
    // Levels from 5.4 to 8.1; the mainframe's server is known to run on OS/390.
    EXPECT_EQ(versions, (QSet<int>{54, 55, 61, 62, 71, 81}));
    EXPECT_EQ(os390, QStringList{QStringLiteral("MVS01")});

    proto::Request r;
    r.fields = {u'C', QStringLiteral("prod01"),
                QStringLiteral("select system_priv from admins where admin_name='ADMIN'"), {}, {}, {}};
    r.admin = QString::fromLatin1(sim::kDemoAdmin);
    r.password.assign(QString::fromLatin1(sim::kDemoPassword));
    r.endpoint = svc.endpoint();
    r.clientvers = 95;
    proto::CancelToken cancel;
    EXPECT_EQ(proto::run(r, cancel).retcode, 0);
    // Only the server name changes between the two runs, with the same logon. 9999 is the code of
    // a server that does not respond.
    r.fields.server = QStringLiteral("LEGACY01");
    EXPECT_EQ(proto::run(r, cancel).retcode, 9999);
    // A demo started again keeps its state.
    EXPECT_TRUE(sim::setupDemo(col));
    EXPECT_EQ(col.usedSlots().size(), servers);
}

// What the feed brings is in the server's activity log, where the error message details look
// for the minutes around a message.
TEST_F(SimCollector, FeedMessagesAreInTheActivityLog)
{
    sim::Collector &col = svc->collector();
    const QDateTime when(QDate(2019, 12, 1), QTime(10, 0, 0));
    col.addMessage(slot, 'A', QStringLiteral("ANR1234E Something failed."), when);
    // The rows of a message, at a time when one is given (a server logs the same text again).
    auto actlog = [&](const QString &message, const QDateTime &at = {}) {
        QList<QVariantList> rows;
        col.withIsp(slot, [&](sim::IspServer &s) {
            // The time is bound twice. Without a valid time the first of the two is empty, which
            // makes the OR true for any row. With one, the first 19 characters of DATE_TIME, up to
            // the seconds, must match it.
            s.db().query(QStringLiteral("SELECT DATE_TIME,MSGNO,SEVERITY FROM ACTLOG WHERE MESSAGE=? AND "
                                        "(?='' OR substr(DATE_TIME,1,19)=?)"),
                         {message, at.isValid() ? at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(),
                          at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                         &rows);
            return sim::IspResult{};
        });
        return rows;
    };
    const QList<QVariantList> rows = actlog(QStringLiteral("ANR1234E Something failed."));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(0).toString(), QStringLiteral("2019-12-01 10:00:00.000000"));
    // Number and severity come out of the message's own code: ANR1234E gives 1234 and E.
    EXPECT_EQ(rows[0].value(1).toInt(), 1234);
    EXPECT_EQ(rows[0].value(2).toString(), QStringLiteral("E"));

    // So is every message the server brought along when it was first watched.
    sim::FeedQuery q;
    q.slot = slot;
    q.maxLines = 1000;
    q.maxBytes = 1000000;
    const QByteArray raw = col.messages().feed(q);
    const QStringList lines = QString::fromLatin1(raw.mid(raw.indexOf('\x07') + 1))
                                  .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Makes sure the loop below has something to check; an empty feed would pass it without a
    // single comparison.
    ASSERT_GT(lines.size(), 10);
    // Takes a feed line apart by position: the 19 characters after the kind letter are the time,
    // and the text starts at 27. Exactly one row must match both, since the same text may be
    // logged again at another time.
    for (const QString &line : lines)
        EXPECT_EQ(actlog(line.mid(27), QDateTime::fromString(line.mid(1, 19), QStringLiteral("MM/dd/yyyy HH:mm:ss")))
                      .size(),
                  1)
            << line.toStdString();

    // The command the console ran is logged once, by the server itself.
    ASSERT_EQ(call(u"X", server(), u"O", u"q status").retcode, 0);
    QList<QVariantList> issued;
    col.withIsp(slot, [&](sim::IspServer &s) {
        s.db().query(QStringLiteral("SELECT COUNT(*) FROM ACTLOG WHERE MESSAGE LIKE 'ANR2017I%Q STATUS%'"), {}, &issued);
        return sim::IspResult{};
    });
    // Exactly one: none would mean the server did not log the command, two that the collector had
    // added a row of its own.
    EXPECT_EQ(issued.value(0).value(0).toInt(), 1);
}

// What an administrator issues through the console (commands, command series, typed commands,
// script runs, a password change) goes to the collector's current audit list with its time,
// administrator and server, passwords masked; what only reads does not.
TEST_F(SimCollector, CommandsIssuedThroughTheConsoleAreAudited)
{
    // The time must stand still during the test, because the audit rows are compared with 14:00:00
    // to the second.
    testsupport::TestClock standing(QDateTime(QDate(2026, 6, 10), QTime(14, 0)), false);
    korv::setClock(&standing);
    // Takes the clock out again also when an ASSERT leaves the test early. It is declared after
    // the clock and so destroyed before it, which keeps the global pointer from outliving the
    // object.
    struct Unset
    {
        ~Unset() { korv::setClock(nullptr); }
    } unset;
    struct Sent
    {
        const char *kind, *p1, *p2, *p3;
    };
    // Queries, selects and help must leave no trace, whichever request carries them. The M entry
    // holds two commands on two lines and gives two audit rows. The last command is refused by the
    // server and is recorded nevertheless.
    const Sent sent[] = {
        {"C", "q status", "", ""},
        {"C", "set accounting on", "", ""},
        {"S", "select accounting from status", "", ""},
        {"C", "select accounting from status", "", ""},
        {"M", "set randomize 10\nset eventretention 20", "", ""},
        {"F", "upd sch STANDARD DAILY_INCR startt=21:00", "", ""},
        {"X", "O", "help q stg", ""},
        {"X", "O", "reg admin AUDITOR 'se cret' contact=\\\"Audit team\\\"", ""},
        {"X", "B", "-displ=list q status", ""},
        {"R", "run Q_STATUS", "A", ""},
        {"C", "set accounting sideways", "", ""},
    };
    // Each is answered, refused or not: the audit trail keeps what the server ran.
    for (const Sent &s : sent)
        EXPECT_TRUE(call(QLatin1String(s.kind), server(), QLatin1String(s.p1), QLatin1String(s.p2),
                         QLatin1String(s.p3))
                        .delivered)
            << s.p1;
    ASSERT_EQ(call(u"Q", server(), u"D", QString(), u"upd adm admin n3wpass").retcode, 0);

    // The logon has to use n3wpass from here on, as the request before has just replaced the
    // password.
    const proto::Reply list = call(u"Q", server(), u"C", QString(), QString(), QString(), u"admin", u"n3wpass");
    ASSERT_EQ(list.retcode, 0);
    // A quoted password with a blank in it, 'se cret', is masked as a whole; cutting it at the
    // blank would leave part of it readable. The text after it stays, with its escaped quotes
    // turned into plain ones.
    const QStringList expected = {"set accounting on",
                                  "set randomize 10",
                                  "set eventretention 20",
                                  "upd sch STANDARD DAILY_INCR startt=21:00",
                                  "reg admin AUDITOR ***** contact=\"Audit team\"",
                                  "run Q_STATUS",
                                  "set accounting sideways",
                                  "upd adm admin *****"};
    // Stops the test when the number of rows differs. Comparing row by row after that would only
    // report a shift on each following line.
    ASSERT_EQ(list.grid.tag(), expected.size());
    for (int r = 0; r < expected.size(); ++r) {
        EXPECT_EQ(list.grid.cell(0, r), QStringLiteral("2026-06-10 14:00:00")) << r;
        EXPECT_EQ(list.grid.cell(1, r), QStringLiteral("ADMIN")) << r;
        EXPECT_EQ(list.grid.cell(2, r), QStringLiteral("SRV1")) << r;
        EXPECT_EQ(list.grid.cell(3, r), expected.at(r)) << r;
    }
    // The current list is one of the lists the index names.
    EXPECT_TRUE(call(u"O", server(), u"E", QString(), QString(), QString(), u"admin", u"n3wpass")
                    .grid.cell(0, 0)
                    .contains(QStringLiteral("auditcurrent")));
}
