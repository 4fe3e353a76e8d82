/*
 * Checks the generated database behind the simulated server: that its parameters fix its contents,
 * that generating again replaces them, and that values and catalog read as a client expects. The
 * first two tests query IspDb directly through dump() and count(), past the server's own SQL
 * handling; the last two go through runSelect() as ADMIN. Each test asks the fixture for its own
 * server, and the comparisons rest on the fixture's fixed anchor time.
 */
#include "simfixture.h"

#include "sim/collector/ispdb.h"

#include <gtest/gtest.h>

using namespace sim;

namespace {

// Every row of every table, in rowid order, as one text per table.
QStringList dump(IspDb &db)
{
    QStringList out;
    for (const TableDef &t : ispSchema()) {
        QList<QVariantList> rows;
        QString error;
        // EXPECT_TRUE and not ASSERT_TRUE, since a function that returns a value cannot use the
        // fatal form. A failed query still adds an entry for its table, so two dumps stay aligned
        // by position.
        EXPECT_TRUE(db.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t.name), {}, &rows, &error))
            << qPrintable(error);
        QStringList lines;
        for (const QVariantList &r : rows) {
            QStringList cells;
            for (const QVariant &v : r)
                cells.append(v.isNull() ? QStringLiteral("<null>") : v.toString());
            lines.append(cells.join(u'|'));
        }
        out.append(t.name + u'\n' + lines.join(u'\n'));
    }
    return out;
}

qlonglong count(IspDb &db, const char *table)
{
    QList<QVariantList> rows;
    db.query(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table), {}, &rows);
    // value(0) gives a default for a missing row or cell, so a query without a result counts as 0.
    return rows.value(0).value(0).toLongLong();
}

} // namespace

TEST(IspDb, SameSeedScaleAndAnchorGiveTheSameRows)
{
    auto a = testsupport::makeSimServer(42, 2);
    auto b = testsupport::makeSimServer(42, 2);
    auto c = testsupport::makeSimServer(43, 2);
    ASSERT_TRUE(a && b && c);
    const QStringList da = dump(a->db()), db = dump(b->db()), dc = dump(c->db());
    ASSERT_EQ(da.size(), db.size());
    // Compared table by table so that a failure names the table: dump() puts the name before the
    // first line break, and section() takes it out again.
    for (qsizetype i = 0; i < da.size(); ++i)
        EXPECT_EQ(da.at(i), db.at(i)) << qPrintable(da.at(i).section(u'\n', 0, 0));
    EXPECT_NE(da, dc);
}

TEST(IspDb, RegeneratingReplacesTheRowsAndScaleGrowsThem)
{
    auto server = testsupport::makeSimServer(5, 1);
    ASSERT_TRUE(server);
    const qlonglong nodes1 = count(server->db(), "NODES");
    const qlonglong actlog1 = count(server->db(), "ACTLOG");
    // From scale 1 to 10 there are nine steps of ten volumes, hence the 90 added to this count
    // below.
    const qlonglong libvol1 = count(server->db(), "LIBVOLUMES");
    GenParams p;
    p.seed = 5;
    p.scale = 10;
    p.anchor = testsupport::simAnchor();
    ASSERT_TRUE(server->regenerate(p));
    EXPECT_GT(count(server->db(), "NODES"), nodes1 * 5);
    EXPECT_GT(count(server->db(), "ACTLOG"), actlog1 * 5);
    // Ten more library volumes a step of scale: 100 in the second library at scale 10.
    EXPECT_GE(count(server->db(), "LIBVOLUMES"), libvol1 + 90);
    // One row shows that the old rows went away: had regenerate() only added rows, STATUS would
    // hold two.
    EXPECT_EQ(count(server->db(), "STATUS"), 1);
    EXPECT_EQ(count(server->db(), "ADMINS"), count(server->db(), "SIM_ADMIN_PW"));
}

TEST(IspDb, ValuesUseIspFormatsAndTheServerFacts)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    const IspResult st = server->runSelect(QStringLiteral("select server_name, platform, version from status"),
                                           QStringLiteral("ADMIN"));
    ASSERT_EQ(st.rc, 0);
    EXPECT_EQ(st.rows.first(), (QStringList{QStringLiteral("TSMTEST"), QStringLiteral("Linux x86-64"), QStringLiteral("8")}));
    const IspResult ts = server->runSelect(QStringLiteral("select lastacc_time from nodes"), QStringLiteral("ADMIN"));
    ASSERT_EQ(ts.rc, 0);
    for (const QStringList &row : ts.rows)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{6}$"))
                        .match(row.first()).hasMatch()) << qPrintable(row.first());
    // Timestamps lie before the anchor.
    const IspResult late = server->runSelect(QStringLiteral("select count(*) from actlog where date_time>'2024-03-14 15:30:00.000000'"),
                                             QStringLiteral("ADMIN"));
    // Timestamps of fixed width sort as text in order of time. The comparison is strict, so a row
    // at exactly the anchor is allowed.
    EXPECT_EQ(late.rows.value(0).value(0), QStringLiteral("0"));
}

TEST(IspDb, CatalogListsTheIspTablesButNotTheSimulatorsOwn)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    const IspResult tables = server->runSelect(
        QStringLiteral("select tabname from tables where tabschema='ADSM' or tabschema='TSMDB1' order by tabname"),
        QStringLiteral("ADMIN"));
    ASSERT_EQ(tables.rc, 0);
    QStringList names;
    for (const QStringList &r : tables.rows)
        names.append(r.first());
    EXPECT_TRUE(names.contains(QStringLiteral("NODES")));
    EXPECT_TRUE(names.contains(QStringLiteral("ACTLOG")));
    EXPECT_FALSE(names.contains(QStringLiteral("SIM_ADMIN_PW")));
}
