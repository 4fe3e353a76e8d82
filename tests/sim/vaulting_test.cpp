// The collector's vaulting: per-server settings, the "in use" rule of a vault, a checkout job
// that runs for a few status reads, slot maps by vault number and holidays per server.
#include "collectorsim.h"

#include "sim/collector/filestore.h"
#include "sim/collector/ispvaulting.h"
#include "wire/vaultrecs.h"

using testsupport::SimCollector;

namespace {

// Adds a second server, SRV2, to the one the base fixture sets up, so that each test can tell what
// is kept per server from what the servers share.
class SimVaulting : public SimCollector
{
protected:
    void SetUp() override
    {
        SimCollector::SetUp();
        // No slot number is given here (-1), so the slot is looked up by name afterwards. A fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_EQ(upload('C', srv2Record().bytes(), -1).retcode, 0);
        slot2 = svc->collector().findServer(QStringLiteral("SRV2"));
        ASSERT_GE(slot2, 0);
        // Comes after SRV2 is stored, because the tests expect the demo settings on both servers.
        sim::writeDemoVaulting(svc->collector());
    }
    static tservrec srv2Record()
    {
        // A copy of the first server's record with only the name changed.
        tservrec r = testsupport::srv1Record();
        r.setCon(tservrec::conName, u"SRV2");
        return r;
    }
    tvaultrec vaultOf(const QString &server) const
    {
        // The result of takedownload is not passed on; a caller that depends on the download
        // checks loaded() itself.
        tvaultrec rec;
        rec.takedownload(call(u"X", server, u"L").raw);
        return rec;
    }
    int slot2 = -1;
};

} // namespace

TEST_F(SimVaulting, SettingsAreKeptPerServer)
{
    tvaultrec one = vaultOf(server());
    ASSERT_TRUE(one.loaded());
    EXPECT_EQ(one.str(5), u"checkout@example.net");
    // Strings and integers are numbered separately: 5 is an address among the strings and a 1
    // among the integers.
    EXPECT_EQ(one.intv(5), 1);
    ASSERT_TRUE(one.setStr(5, u"only-srv1@example.net"));
    ASSERT_EQ(upload('D', one.bytes(), int8_t(slot)).retcode, 0);
    // Comparing the whole record shows that the other fields survived the upload too, not just the
    // changed address.
    EXPECT_EQ(call(u"X", server(), u"L").raw, one.bytes());
    EXPECT_EQ(vaultOf(QStringLiteral("SRV2")).str(5), u"checkout@example.net");
}

TEST_F(SimVaulting, AVaultNamedByADefaultOrAJobIsInUse)
{
    // Vault 1 is every demo server's default; vault 2 is nobody's until a job names it.
    EXPECT_EQ(call(u"Y", server(), u"A", u"1").grid.cell(0, 0), u"INUSE");
    EXPECT_EQ(call(u"Y", server(), u"A", u"2").grid.cell(0, 0), u"OK");
    tvaultjob job;
    job.desc = QStringLiteral("To vault 2");
    job.covault = 2;
    // The job is stored for SRV2 while the question below goes to the first server, so a job of
    // any one server is enough to make the vault count as used.
    ASSERT_EQ(call(u"P", QStringLiteral("SRV2"), u"L", u"vjob0042.txt", korv::vaultjobtext(job).text).retcode,
              0);
    EXPECT_EQ(call(u"Y", server(), u"A", u"2").grid.cell(0, 0), u"INUSE");
    // The defaults are never deleted.
    EXPECT_EQ(call(u"Y", server(), u"A", u"0").retcode, 3);
    EXPECT_EQ(call(u"Y", server(), u"A", u"30").retcode, 3);
}

TEST_F(SimVaulting, ANewJobNameIsTheFirstCellOfATable)
{
    // The demo server holds vjob0001.txt to vjob0004.txt; the name stays free until a job is
    // stored under it.
    const proto::Reply name = call(u"Q", server(), u"K", u"A");
    ASSERT_EQ(name.retcode, 0);
    EXPECT_EQ(name.grid.tag(), 1);
    EXPECT_EQ(name.grid.cell(0, 0), u"vjob0005.txt");
    EXPECT_EQ(call(u"Q", server(), u"K", u"A").grid.cell(0, 0), u"vjob0005.txt");
    // A default-constructed job is enough to take the name, which moves the next free one from
    // 0005 to 0006.
    ASSERT_EQ(call(u"P", server(), u"L", u"vjob0005.txt", korv::vaultjobtext(tvaultjob{}).text).retcode, 0);
    EXPECT_EQ(call(u"Q", server(), u"K", u"A").grid.cell(0, 0), u"vjob0006.txt");
}

TEST_F(SimVaulting, ACheckoutJobRunsForAFewStatusReads)
{
    const proto::Reply list = call(u"Q", server(), u"K", u"B");
    ASSERT_EQ(list.retcode, 0);
    QString file;
    // tag() holds the row count, and cell() takes the column before the row. With several checkout
    // jobs the last one is used.
    for (int r = 0; r < list.grid.tag(); ++r)
        if (list.grid.cell(1, r) == u"Checkout")
            file = list.grid.cell(3, r);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_EQ(call(u"V", server(), u"C", file).retcode, 0);
    QList<bool> running;
    // Each status read moves the job on: reads 1 to 3 report it running, reads 4 and 5 report it
    // ended. Another read of this server before the loop would shift the expected list.
    for (int i = 0; i < 5; ++i) {
        tvaultstatrec s;
        ASSERT_TRUE(s.takedownload(call(u"X", server(), u"R").raw));
        running.append(s.checkoutRunning());
    }
    EXPECT_EQ(running, (QList<bool>{true, true, true, false, false}));
    // The other server never ran it.
    tvaultstatrec other;
    ASSERT_TRUE(other.takedownload(call(u"X", QStringLiteral("SRV2"), u"R").raw));
    EXPECT_FALSE(other.checkoutRunning());
    EXPECT_EQ(call(u"V", server(), u"C", u"vjob9999.txt").retcode, 3);
}

TEST_F(SimVaulting, SlotsByVaultNumberAndAnEmptyVolumeClears)
{
    ASSERT_EQ(call(u"V", server(), u"N", u"2", u"3", u"C00003L8").retcode, 0);
    proto::Reply map = call(u"V", server(), u"M", u"2");
    ASSERT_EQ(map.retcode, 0);
    // The map reaches up to the filled slot: slot 3 gives three rows, and its volume is in row 2
    // because rows count from 0.
    ASSERT_EQ(map.grid.tag(), 3);
    EXPECT_EQ(map.grid.cell(1, 2), u"C00003L8");
    // The volume was stored in upper case; the lookup ignores case and answers with the vault's
    // name and the slot.
    const proto::Reply found = call(u"V", server(), u"O", u"c00003l8");
    EXPECT_EQ(found.grid.cell(0, 0), u"VAULT2");
    EXPECT_EQ(found.grid.cell(1, 0), u"3");
    ASSERT_EQ(call(u"V", server(), u"N", u"2", u"3", u"").retcode, 0);
    map = call(u"V", server(), u"M", u"2");
    EXPECT_EQ(map.grid.cell(1, 2), QString());
    EXPECT_EQ(call(u"V", server(), u"O", u"C00003L8").grid.tag(), 0);
    // A vault number not in use names no vault.
    EXPECT_EQ(call(u"V", server(), u"N", u"7", u"1", u"X").retcode, 3);

    // Both calls name only the vault, so their effect is read from the length of the map: 23 rows
    // after P, 2 after D.
    ASSERT_EQ(call(u"V", server(), u"P", u"2").retcode, 0);
    EXPECT_EQ(call(u"V", server(), u"M", u"2").grid.tag(), 23);
    ASSERT_EQ(call(u"V", server(), u"D", u"2").retcode, 0);
    EXPECT_EQ(call(u"V", server(), u"M", u"2").grid.tag(), 2);
}

TEST_F(SimVaulting, HolidaysPerServerOrForAll)
{
    ASSERT_EQ(call(u"P", server(), u"L", u"holidays.txt", u"43831\r\n").retcode, 0);
    EXPECT_EQ(call(u"O", server(), u"R", u"", u"holidays.txt").grid.cell(0, 0), u"43831\r\n");
    // Only a difference is checked, so the test does not depend on what SRV2 holds before the
    // common file is stored.
    EXPECT_NE(call(u"O", QStringLiteral("SRV2"), u"R", u"", u"holidays.txt").grid.cell(0, 0), u"43831\r\n");
    ASSERT_EQ(call(u"V", server(), u"Z", u"holidays.txt", u"43832\r\n").retcode, 0);
    EXPECT_EQ(call(u"O", QStringLiteral("SRV2"), u"R", u"", u"holidays.txt").grid.cell(0, 0), u"43832\r\n");
    // A different file name is refused with 3, even though the call is otherwise formed like the
    // one that succeeded.
    EXPECT_EQ(call(u"V", server(), u"Z", u"other.txt", u"x").retcode, 3);
}
