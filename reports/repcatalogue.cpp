/*
 * Holds the fixed table of history reports and the lookups on it. A report is known by its
 * position in the table: repcatalogue() turns a position into its row, replisttitle() builds on
 * that for the short title, and repgrouprows() finds the positions of a group, whose name
 * repgroupnames() gives at the same index. The data is constant, so the lookups need no order of
 * calls.
 */
#include "repcatalogue.h"

namespace korv {

// Definitions store row positions, so a row inserted or moved here would change what existing
// definitions mean. A new report goes directly before the end row, and kRepCatalogueRows and
// kRepUsableRows grow with it. In rows with unit '1' the two titles differ: the list title says GB
// and the data title MB, because the stored megabytes are shown either converted or as they are.
// Group 2 holds both N and C rows, so nodes and their filespaces share one group.
const std::array<RepCatalogueRow, kRepCatalogueRows> kRepCatalogue = {{
    {"Total log. ISP space used (GB)", "Total log. ISP space used (GB)", "n_total", '2', '0', 'T', 0},
    {"Space used (GB)", "Space used (GB)", "s_", '2', '1', 'S', 3},
    {"Total number of volumes used", "Total number of volumes used", "v_total", '2', '1', 'T', 0},
    {"Volumes used", "Volumes used", "v_", '2', '1', 'S', 3},
    {"Database usage (GB)", "Database usage (MB)", "d_dbusage", '1', '0', 'T', 0},
    {"Number of nodes", "Number of nodes", "d_nodecount", '2', '0', 'T', 0},
    {"Total node disk capacity (GB)", "Total node disk capacity (GB)", "d_nodecap", '2', '0', 'T', 0},
    {"Total node disk in use (GB)", "Total node disk in use (GB)", "d_nodeuse", '2', '0', 'T', 0},
    {"Total logical ISP space used (GB)", "Total ISP space used (logical GB)", "n_", '2', '0', 'N', 2},
    {"Daily archive amount (GB)", "Daily archive amount (MB)", "narch_", '1', '0', 'N', 2},
    {"Daily backup amount (GB)", "Daily backup amount (MB)", "n4961_", '1', '0', 'N', 2},
    {"Daily number of files", "Daily number of files", "n4954_", '2', '0', 'N', 2},
    {"Network transfer rate (KB/sec)", "Network transfer rate (KB/sec)", "n4966_", '2', '0', 'N', 2},
    {"Daily backup elapse time (minutes)", "Daily backup elapse time (minutes)", "n4964_", '2', '1', 'N', 2},
    {"Total schedule success rate", "Total schedule success rate", "ev_total", '2', '1', 'T', 0},
    {"Success rate (%)", "Success rate (%)", "ev_", '2', '1', 'E', 4},
    {"Total daily backup amount (GB)", "Total daily backup amount (MB)", "t_backup", '1', '1', 'T', 0},
    {"Total daily archive amount (GB)", "Total daily archive amount (MB)", "t_archive", '1', '1', 'T', 0},
    {"Total daily restore amount (GB)", "Total daily restore amount (MB)", "t_restore", '1', '1', 'T', 0},
    {"Daily utilization (%)", "Daily utilization (%)", "libtime_", '2', '1', 'L', 1},
    {"Daily number of mounts", "Daily number of mounts", "libmounts_", '2', '1', 'L', 1},
    {"Total daily retrieve amount (GB)", "Total daily retrieve amount (MB)", "t_retrieve", '1', '1', 'T', 0},
    {"Total daily HSM migrate amount (GB)", "Total daily HSM migrate amount (MB)", "t_hsmmigr", '1', '1', 'T',
     0},
    {"Total daily HSM recall amount (GB)", "Total daily HSM recall amount (MB)", "t_hsmrecall", '1', '1', 'T',
     0},
    {"Daily data amount moved (GB)", "Daily data amount moved (MB)", "p_", '1', '1', 'P', 5},
    {"Number of scratch volumes", "Number of scratch volumes", "libscratch_", '2', '1', 'L', 1},
    {"Directory space available (GB)", "Directory space available (GB)", "dspavail_", '2', '1', 'F', 6},
    {"Directory space free (GB)", "Directory space free (GB)", "dspfree_", '2', '1', 'F', 6},
    {"Directory space used (%)", "Directory space used (%)", "dspused_", '2', '1', 'F', 6},
    {"Daily files affected", "Daily files affected", "pf_", '2', '1', 'P', 5},
    {"Stored backup files per filespace", "Stored backup files", "fbf_", '2', '1', 'C', 2},
    {"Backed up occupancy per filespace (GB)", "Backed up occupancy (GB)", "fbd_", '2', '1', 'C', 2},
    {"Stored archive files per filespace", "Stored archive files", "faf_", '2', '1', 'C', 2},
    {"Archived occupancy per filespace (GB)", "Archived occupancy (GB)", "fad_", '2', '1', 'C', 2},
    {"Number of volumes checked out", "Number of volumes checked out", "vach_", '2', '1', 'V', 7},
    {"Number of volumes in vault", "Number of volumes in vault", "vaco_", '2', '1', 'V', 7},
    {"Log. occupancy per domain (GB)", "Log. occupancy (GB)", "dooccgb_", '2', '1', 'D', 8},
    {"Stored files per domain", "Stored files", "dooccfi_", '2', '1', 'D', 8},
    {"Daily backup amount(GB)", "Daily backup amount (MB)", "dobamb_", '1', '1', 'D', 8},
    {"Daily archive amount(GB)", "Daily archive amount (MB)", "doarmb_", '1', '1', 'D', 8},
    {"Daily NAS backup amount(GB)", "Daily NAS backup amount (MB)", "donasmb_", '1', '1', 'D', 8},
    {"Total files stored", "Total files stored", "nf_total", '2', '0', 'T', 0},
    {"Number of stored files", "Number of stored files", "nf_", '2', '0', 'N', 2},
    {"Client side dedup reduction (%)", "Client side dedup reduction (%)", "n4981_", '2', '1', 'N', 2},
    {"Space saved by deduplication (GB)", "Space saved by deduplication (GB)", "sd_", '2', '1', 'S', 3},
    {"Daily archive elapse time (minutes)", "Daily archive elapse time (minutes)", "narche_", '2', '0', 'N',
     2},
    {"Total physical ISP space used (GB)", "Total ISP space used (physical GB)", "np_", '2', '0', 'N', 2},
    {"Total reporting ISP space used (GB)", "Total ISP space used (reporting GB)", "nr_", '2', '0', 'N', 2},
    {"Total daily NAS backup (GB)", "Total daily NAS backup (MB)", "t_nasbackup", '1', '1', 'T', 0},
    {"Total phy. ISP space used (GB)", "Total phy. ISP space used (GB)", "np_total", '2', '0', 'T', 0},
    {"Total rep. ISP space used (GB)", "Total rep. ISP space used (GB)", "nr_total", '2', '0', 'T', 0},
    {"Rep. occupancy per domain (GB)", "Rep. occupancy (GB)", "dooccrepgb_", '2', '1', 'D', 8},
    {"Max. daily log usage (GB)", "Max. daily log usage (MB)", "d_logusage", '1', '0', 'T', 0},
    {"Max. daily archive log FS usage (GB)", "Max. daily archive log FS usage (MB)", "d_archusage", '1', '0',
     'T', 0},
    {"Pct. Utilized", "Pct. Utilized", "su_", '2', '1', 'S', 3},
    {"", "", "", 0, '1', 'X', 99},
}};

// Row 55 also gives nullptr, as the limit is kRepUsableRows and not the table size. Callers can
// pass a number straight from a definition and test the result.
const RepCatalogueRow *repcatalogue(int row)
{
    return row >= 0 && row < kRepUsableRows ? &kRepCatalogue[size_t(row)] : nullptr;
}

// Row 1, "Space used (GB)", gives "Space used " with the blank before the bracket still there; row
// 3, "Volumes used", comes back whole.
QString replisttitle(int row)
{
    // A number outside the usable rows gives an empty title.
    const RepCatalogueRow *r = repcatalogue(row);
    if (!r)
        return QString();
    const QString t = QString::fromUtf8(r->listtitle);
    const qsizetype paren = t.indexOf(u'(');
    return paren >= 0 ? t.left(paren) : t;
}

// The position in this list is the group value of the table, so both must change together: index
// 4, "Reports per schedule", belongs to the ev_ row with group 4.
QStringList repgroupnames()
{
    return {QStringLiteral("Server reports"),
            QStringLiteral("Reports per library"),
            QStringLiteral("Reports per node"),
            QStringLiteral("Reports per storage pool"),
            QStringLiteral("Reports per schedule"),
            QStringLiteral("Process reports"),
            QStringLiteral("FILE device class reports"),
            QStringLiteral("Vaulting reports"),
            QStringLiteral("Domain reports")};
}

// Scans the table instead of keeping a list per group, so a new row shows up in its group by
// itself. Group 1 gives rows 19, 20 and 25, and an unknown group gives an empty list.
QList<int> repgrouprows(int group)
{
    QList<int> out;
    // The loop limit leaves out the end row, so even group 99 finds nothing.
    for (int r = 0; r < kRepUsableRows; ++r)
        if (kRepCatalogue[size_t(r)].group == group)
            out.append(r);
    return out;
}

} // namespace korv
