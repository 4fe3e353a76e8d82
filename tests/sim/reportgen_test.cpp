// The collector's history report requests: key lists, rings of every catalogue report for the
// demo's objects, definitions stored on the collector, and reports run now into files.

#include "collectorsim.h"
#include "platform/cp1252.h"
#include "platform/tdatetime.h"
#include "reports/repcatalogue.h"
#include "reports/reptext.h"
#include "sim/collector/collector.h"
#include "sim/collector/ispserver.h"
#include "wire/history.h"

#include <gtest/gtest.h>

namespace {

// The tests send requests through the collector's call() and check the return code and the grid
// cell or raw bytes that come back. A ring is asked for by a key made of a report prefix and an
// object name; column() gets such names straight from the server's tables, so the tests don't
// depend on fixed demo names. Definitions are stored, listed, loaded and deleted by file name, and
// a report run at once leaves a file that is handled in the same way. Each of these sequences has
// to keep its order, since every request works on what the one before it left behind.
class ReportSim : public testsupport::SimCollector
{
protected:
    // Joins the columns of a row with '#', so a select of two columns gives the combined name used
    // in ring keys, for example NODE#FILESPACE. If the server can't be reached through the slot,
    // the list stays empty.
    QStringList column(const QString &select)
    {
        QStringList out;
        const auto r = svc->collector().withIsp(
            slot, [&](sim::IspServer &isp) { return isp.runSelect(select, QStringLiteral("ADMIN")); });
        if (r)
            for (const QStringList &row : r->rows)
                out << row.join(u'#');
        return out;
    }
    // The reply carries all keys in one cell, separated by CR LF. Skipping empty parts makes an
    // empty cell an empty list and not a list with one empty key.
    QStringList keys(const QString &prefix)
    {
        const proto::Reply r = call(u"U", server(), u"I", u"A", prefix);
        EXPECT_EQ(r.retcode, 0);
        return r.grid.cell(0, 0).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // Unpacks the raw reply into the ring record and prints the size when it doesn't fit. The
    // checks are EXPECT because the fatal ASSERT macros can't be used in a function that returns a
    // value.
    trec365 ring(const QString &key)
    {
        const proto::Reply r = call(u"X", server(), u"D", key);
        EXPECT_EQ(r.retcode, 0);
        trec365 out;
        EXPECT_TRUE(out.assign(r.raw)) << r.raw.size();
        return out;
    }
    // Counts the slots in use; a slot without a date has dt 0 and is left out.
    static int days(const trec365 &r)
    {
        int n = 0;
        for (int s = 0; s < trec365::kSlots; ++s)
            n += r.dt(s) > 0;
        return n;
    }
};

} // namespace

TEST_F(ReportSim, KeyListsByPrefix)
{
    const QStringList procs = keys(QStringLiteral("P_"));
    ASSERT_FALSE(procs.isEmpty());
    for (const QString &k : procs)
        EXPECT_TRUE(k.startsWith(QLatin1String("P_"))) << k.toStdString();
    EXPECT_TRUE(procs.contains(QStringLiteral("P_EXPIRATION")));
    // The prefix is given in lower case and the keys come back in upper case, in this order.
    EXPECT_EQ(keys(QStringLiteral("vaco_")), (QStringList{"VACO_VAULT1", "VACO_VAULT2"}));
    EXPECT_TRUE(keys(QStringLiteral("NOSUCHPREFIX_")).isEmpty());
    // The keys listed give rings, whatever the case they are asked in.
    EXPECT_GT(days(ring(procs.first().toLower())), 700);
}

TEST_F(ReportSim, EveryCatalogueReportHasRingsForTheDemoObjects)
{
    // One object of each kind is enough. value(0) gives an empty string when a table has no rows,
    // and the assertion below stops the test before a key without a name is asked for.
    const QString pool = column(QStringLiteral("select stgpool_name from stgpools")).value(0);
    const QString node = column(QStringLiteral("select node_name from nodes")).value(0);
    const QString fs = column(QStringLiteral("select node_name, filespace_name from filespaces")).value(0);
    const QString lib = column(QStringLiteral("select library_name from libraries")).value(0);
    const QString domain = column(QStringLiteral("select domain_name from domains")).value(0);
    const QString sched =
        column(QStringLiteral("select domain_name, schedule_name from client_schedules")).value(0);
    const QString devc =
        column(QStringLiteral("select devclass_name from devclasses where devtype='FILE'")).value(0);
    // Cuts off the two characters of "P_", so P_EXPIRATION becomes EXPIRATION; the loop puts the
    // report's own prefix in front again.
    const QString proc = keys(QStringLiteral("P_")).value(0).mid(2);
    ASSERT_FALSE(pool.isEmpty() || node.isEmpty() || fs.isEmpty() || lib.isEmpty() || domain.isEmpty() ||
                 sched.isEmpty() || devc.isEmpty() || proc.isEmpty());
    int gaps = 0, novalue = 0, wrapped = 0;
    for (int row = 0; row < korv::kRepUsableRows; ++row) {
        const korv::RepCatalogueRow &c = korv::kRepCatalogue[size_t(row)];
        QString entity;
        // The entity letter of the catalogue row chooses the object whose name completes the key.
        // A letter without a case leaves the name empty, and the prefix alone is then the key.
        switch (c.entity) {
        case 'S':
            entity = pool;
            break;
        case 'N':
            entity = node;
            break;
        case 'C':
            entity = fs;
            break;
        case 'L':
            entity = lib;
            break;
        case 'D':
            entity = domain;
            break;
        case 'E':
            entity = sched;
            break;
        case 'F':
            entity = devc;
            break;
        case 'P':
            entity = proc;
            break;
        case 'V':
            entity = QStringLiteral("VAULT1");
            break;
        default:
            break;
        }
        const trec365 r = ring(QString::fromLatin1(c.prefix) + entity);
        EXPECT_GT(days(r), 700) << row;
        // Every ring must have more than 700 days, but some may have fewer than 730; those count
        // as rings with gaps. nextfree above 0 means that the next write position is no longer at
        // the start of the ring.
        gaps += days(r) < 730;
        wrapped += r.nextfree() > 0;
        for (int s = 0; s < trec365::kSlots; ++s)
            novalue += r.dt(s) > 0 && r.dat(s) < 0;
    }
    // These totals run over all reports: the demo data has to contain missing days, days without a
    // value and wrapped rings somewhere, so that the special cases are really present.
    EXPECT_GT(gaps, 0);
    EXPECT_GT(novalue, 0);
    EXPECT_GT(wrapped, 50);
    // An unknown key is an empty ring, not an error.
    EXPECT_EQ(days(ring(QStringLiteral("s_NO_SUCH_POOL"))), 0);
}

TEST_F(ReportSim, DefinitionSavedListedLoadedAndDeleted)
{
    korv::ReportDefinition d;
    d.title = QStringLiteral("Pools");
    d.group = 3;
    d.rep = {1};
    d.serv = {server()};
    d.pool = QStringLiteral("ALL POOLS");
    // The text is kept because loading must give back exactly what was saved. The list shows the
    // name without its extension: pools.re1 is listed as pools.
    const QString text = d.totext();
    ASSERT_EQ(call(u"P", server(), u"G", u"pools.re1", text).retcode, 0);
    EXPECT_EQ(call(u"O", server(), u"I", u"*.re1").grid.cell(0, 0), QStringLiteral("pools"));
    EXPECT_EQ(call(u"O", server(), u"X", u"pools.re1").grid.cell(0, 0), text);
    ASSERT_EQ(call(u"Y", server(), u"B", QString(), u"pools.re1").retcode, 0);
    EXPECT_TRUE(call(u"O", server(), u"I", u"*.re1").grid.cell(0, 0).isEmpty());
}

TEST_F(ReportSim, ReportRunNowIsListedReadAndDeleted)
{
    korv::ReportDefinition d;
    d.title = QStringLiteral("Pool space (daily)");
    d.group = 3;
    d.rep = {1, 3};
    d.serv = {server()};
    d.pool = QStringLiteral("ALL POOLS");
    d.date1 = 7;
    d.dest = korv::kDestCsv;
    ASSERT_EQ(call(u"P", server(), u"F", QString(), d.totext()).retcode, 0);
    const QStringList files =
        call(u"O", server(), u"P").grid.cell(0, 0).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(files.size(), 1);
    // In the file name the spaces of the title are gone and each bracket has become an underscore:
    // "Pool space (daily)" gives Poolspace_daily_, and one more underscore follows before the
    // rest.
    EXPECT_TRUE(files.first().startsWith(QLatin1String("SRV1_Poolspace_daily__")))
        << files.first().toStdString();
    EXPECT_TRUE(files.first().endsWith(QLatin1String(".csv")));

    const proto::Reply file = call(u"X", server(), u"Z", u"F", files.first());
    ASSERT_EQ(file.retcode, 0);
    const QStringList lines =
        plat::cp1252::decode(file.raw).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const int pools = int(column(QStringLiteral("select stgpool_name from stgpools")).size());
    // One header line, then one line per pool for each of the two reports; three pools would give
    // 1 + 2 x 3 = 7 lines. Seven commas in the header make eight columns.
    ASSERT_EQ(lines.size(), 1 + 2 * pools);
    EXPECT_EQ(lines[0].count(u','), 7);
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("\"SRV1 "))) << lines[1].toStdString();

    ASSERT_EQ(call(u"Y", server(), u"I", QString(), files.first()).retcode, 0);
    EXPECT_TRUE(call(u"O", server(), u"P").grid.cell(0, 0).isEmpty());
    // A definition without reports is refused.
    EXPECT_EQ(call(u"P", server(), u"F", QString(), QStringLiteral("TITLE=x\r\n")).retcode, 3);
}

TEST_F(ReportSim, ScheduledDefinitionsListedWithTheirNextRun)
{
    korv::ReportDefinition d;
    d.rep = {0};
    d.serv = {server()};
    // Three definitions are saved, but the one with A0 has no next run and must not be listed.
    // Both extensions, .re1 and .rea, are covered.
    d.sched = QStringLiteral("A2,C0,D14");
    ASSERT_EQ(call(u"P", server(), u"G", u"weekly.re1", d.totext()).retcode, 0);
    d.sched = QStringLiteral("A0");
    ASSERT_EQ(call(u"P", server(), u"G", u"none.re1", d.totext()).retcode, 0);
    d.sched = QStringLiteral("A3,D1");
    ASSERT_EQ(call(u"P", server(), u"G", u"daily.rea", d.totext()).retcode, 0);

    // Taken before the request, so that a next run worked out during the request must lie after
    // it.
    const double before = plat::toTDateTime(sim::Collector::now());
    const QStringList lines =
        call(u"O", server(), u"G").grid.cell(0, 0).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Each listed definition takes two lines, its file name and then its next run as a number, so
    // two definitions make four lines.
    ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("weekly.re1"));
    EXPECT_EQ(lines[2], QStringLiteral("daily.rea"));
    const double weekly = lines[1].toDouble(), daily = lines[3].toDouble();
    EXPECT_GT(weekly, before);
    // A TDateTime counts in days: + 7 allows the weekly run one week at most, and + 1 below allows
    // the daily run one day.
    EXPECT_LE(weekly, before + 7);
    // A Monday at 14:00: TDateTime day 2 (1 January 1900) was a Monday.
    EXPECT_EQ((int(weekly) - 2) % 7, 0);
    // The fraction is the time of day: 14 / 24 is about 0.5833. The tolerance of 1e-6 days is less
    // than a tenth of a second.
    EXPECT_NEAR(weekly - int(weekly), 14.0 / 24, 1e-6);
    EXPECT_GT(daily, before);
    EXPECT_LE(daily, before + 1);
}
