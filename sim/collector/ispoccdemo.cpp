/*
 * Reshapes generated occupancy rows so that three nodes show special cases: one gains
 * space-managed data, one has its data turned into archive data, and one is spread over many
 * pools. The nodes are picked in that order, and each pick leaves out the earlier ones, so that
 * one treatment does not disturb another. The generated rows must exist beforehand, because the
 * nodes are chosen from them; a step that finds no node is skipped.
 */
#include "ispoccdemo.h"

#include "ispdb.h"

#include <QList>
#include <QVariant>

namespace sim {
namespace {

// An empty string stands for a failed query, for no row and for a NULL such as min() yields over
// no rows. The callers read it as "no such node".
QString first(IspDb &db, const QString &sql, const QVariantList &args = {})
{
    QList<QVariantList> rows;
    if (!db.query(sql, args, &rows) || rows.isEmpty() || rows.first().isEmpty())
        return {};
    return rows.first().first().toString();
}

} // namespace

bool genOccupancyDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    (void)facts;
    (void)anchor;
    QList<QVariantList> none;
    // Space-managed data beside the backup and archive data of the first node that has both.
    const QString both =
        first(db, QStringLiteral("SELECT min(NODE_NAME) FROM OCCUPANCY o WHERE TYPE='Arch' AND "
                                 "EXISTS (SELECT 1 FROM OCCUPANCY b WHERE b.NODE_NAME=o.NODE_NAME "
                                 "AND b.TYPE='Bkup')"));
    const QString spmg =
        both.isEmpty() ? first(db, QStringLiteral("SELECT min(NODE_NAME) FROM OCCUPANCY")) : both;
    if (!spmg.isEmpty()) {
        // The node's file space with the lowest ID lends its name to the row; a node without file
        // spaces gets none. The logical size is the physical one times 1.05, as in the spread rows
        // below: 2500.75 gives 2625.79, rounded.
        if (!db.query(
                QStringLiteral("INSERT INTO OCCUPANCY (NODE_NAME,TYPE,FILESPACE_NAME,STGPOOL_NAME,NUM_FILES,"
                               "PHYSICAL_MB,LOGICAL_MB,REPORTING_MB,FILESPACE_ID) "
                               "SELECT NODE_NAME,'SpMg',FILESPACE_NAME,'BACKUPPOOL',4321,2500.75,2625.79,"
                               "2625.79,FILESPACE_ID FROM FILESPACES WHERE NODE_NAME=? ORDER BY FILESPACE_ID "
                               "LIMIT 1"),
                {spmg}, &none, error))
            return false;
        // The total grows by the same 2500 MB, so that it covers the space-managed part.
        db.query(
            QStringLiteral("UPDATE AUDITOCC SET SPACEMG_MB=2500, SPACEMG_COPY_MB=0, TOTAL_MB=TOTAL_MB+2500 "
                           "WHERE NODE_NAME=?"),
            {spmg}, &none);
    }
    // A client node whose data is all archived: the last client by name.
    const QString archonly = first(
        db,
        QStringLiteral("SELECT max(o.NODE_NAME) FROM OCCUPANCY o, NODES n WHERE o.NODE_NAME=n.NODE_NAME "
                       "AND n.NODETYPE='CLIENT' AND o.NODE_NAME<>?"),
        {spmg});
    if (!archonly.isEmpty()) {
        db.query(QStringLiteral("UPDATE OCCUPANCY SET TYPE='Arch' WHERE NODE_NAME=?"), {archonly}, &none);
        db.query(QStringLiteral("UPDATE VOLUMEUSAGE SET COPY_TYPE='ARCHIVE' WHERE NODE_NAME=?"), {archonly},
                 &none);
        // In an SQL UPDATE the right-hand sides see the old row, so the backup sizes are added
        // before they are cleared: 100 MB of archive and 400 MB of backup become 500 and 0. The
        // total does not change.
        db.query(
            QStringLiteral("UPDATE AUDITOCC SET ARCHIVE_MB=ARCHIVE_MB+BACKUP_MB, "
                           "ARCHIVE_COPY_MB=ARCHIVE_COPY_MB+BACKUP_COPY_MB, BACKUP_MB=0, BACKUP_COPY_MB=0 "
                           "WHERE NODE_NAME=?"),
            {archonly}, &none);
    }
    // A node in 25 pools: its own and as many more as it takes, the first of them above 2^31 MB.
    const QString spread =
        first(db, QStringLiteral("SELECT min(NODE_NAME) FROM OCCUPANCY WHERE NODE_NAME NOT IN (?,?)"),
              {spmg, archonly});
    if (spread.isEmpty())
        return true;
    const int own =
        first(db, QStringLiteral("SELECT count(DISTINCT STGPOOL_NAME) FROM OCCUPANCY WHERE NODE_NAME=?"),
              {spread})
            .toInt();
    const QString fs = first(db,
                             QStringLiteral("SELECT FILESPACE_NAME FROM FILESPACES WHERE NODE_NAME=? "
                                            "ORDER BY FILESPACE_ID LIMIT 1"),
                             {spread});
    // The node's own pools count towards the 25: with 2 of its own it gets SPREAD01 to SPREAD23.
    // With 25 or more the loop does not run.
    for (int i = 1; i <= kSpreadPools - own; ++i) {
        // 2^31 is 2147483648, so the first pool is well above it, and the value has to stay a
        // double. The second pool gets 2000.5 MB.
        const double phys = i == 1 ? 3000000000.25 : 1000.0 * i + 0.5;
        if (!db.query(
                QStringLiteral(
                    "INSERT INTO OCCUPANCY (NODE_NAME,TYPE,FILESPACE_NAME,STGPOOL_NAME,NUM_FILES,"
                    "PHYSICAL_MB,LOGICAL_MB,REPORTING_MB,FILESPACE_ID) VALUES (?,'Bkup',?,?,?,?,?,?,1)"),
                {spread, fs, QStringLiteral("SPREAD%1").arg(i, 2, 10, QLatin1Char('0')), 100 * i, phys,
                 phys * 1.05, phys * 1.05},
                &none, error))
            return false;
    }
    return true;
}

} // namespace sim
