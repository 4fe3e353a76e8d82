/*
 * Turns a cell of a list window into the query that shows the details behind it. finddetrule picks
 * a row of the rule table by window number, frame and column; detailrequest then collects up to
 * three values from cells or column captions and has expanddetail put them into the row's title
 * and its command or select. Values for a command or select are quoted for the place they go to,
 * and one the quoting module refuses leaves an error and an empty command. The table is constant
 * and nothing is kept between calls.
 */
#include "display/detrules.h"

#include "wire/quoting.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace korv {
namespace {

// clang-format off
const tdetrec kRules[] = {
    {6, 0, 1, 0, 1, -1, -1, "q dom %1 f=d", "Domain : %1"}, // Tschedstat_f
    {6, 0, 2, 0, 1, 2, -1, "q sch %1 %2 f=d", "Schedule : %2"}, // Tschedstat_f
    {6, 0, 3, 0, 3, -1, -1, "q no %1 f=d", "Node : %1"}, // Tschedstat_f
    {7, 0, 1, 0, 1, -1, -1, "q vol %1 f=d", "Volume : %1"}, // Tvolpriv2_f
    {7, 0, 2, 0, 2, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tvolpriv2_f
    {7, 0, 8, 0, 8, -1, -1, "q libr %1 f=d", "Library : %1"}, // Tvolpriv2_f
    {7, 0, 10, 0, 10, -1, -1, "q devc %1 f=d", "Device class : %1"}, // Tvolpriv2_f
    {8, 0, 1, 0, 1, -1, -1, "q export %1 f=d", "Export : %1"}, // Tqexport_f
    {9, 0, 1, 0, 1, -1, -1, "q se %1 f=d", "Session : %1"}, // Tsessions_f
    {9, 0, 3, 0, 3, -1, -1, "q no %1 t=any f=d", "Node : %1"}, // Tsessions_f: NAS and server nodes hold sessions too
    {10, 0, 2, 0, 2, -1, -1, "q no %1 f=d", "Node : %1"}, // Toccupancy_f
    {11, 0, 6, 0, 6, -1, -1, "q devc %1 f=d", "Device class : %1"}, // Tdbbackup_f
    {12, 0, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"}, // Tnodevols_f
    {12, 0, 1, 0, 1, -1, -1, "q vol %1 f=d", "Volume : %1"}, // Tnodevols_f
    {12, 0, 2, 0, 2, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tnodevols_f
    {17, 0, 1, 0, 1, -1, -1, "q sch  %1 t=a f=d", "Schedule : %1"}, // Tsrvschedstat_f
    // Tbaactivity_f: the node of every page (Backup 1, Restore 2, Archive and Retrieve 3).
    {19, 1, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"},
    {19, 2, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"},
    {19, 3, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"},
    {20, 1, 1, 0, 1, -1, -1, "q no %1 f=d t=a", "Node : %1"}, // Tallnodes2_f
    {20, 1, 2, 0, 2, -1, -1, "q dom %1 f=d", "Domain : %1"}, // Tallnodes2_f
    {20, 1, 6, 0, 6, -1, -1, "q cloptset %1", "Option set : %1"}, // Tallnodes2_f
    {25, 0, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"}, // Tnodesched_f
    {25, 0, 2, 0, 2, -1, -1, "q dom %1 f=d", "Domain : %1"}, // Tnodesched_f
    {25, 0, 3, 0, 2, 3, -1, "q sched %1 %2 f=d", "Schedule : %2"}, // Tnodesched_f
    {25, 0, 4, 0, 2, 4, -1, "q sched %1 %2 f=d", "Schedule : %2"}, // Tnodesched_f
    {25, 0, 5, 0, 2, 5, -1, "q sched %1 %2 f=d", "Schedule : %2"}, // Tnodesched_f
    {25, 0, 6, 0, 2, 6, -1, "q sched %1 %2 f=d", "Schedule : %2"}, // Tnodesched_f
    {25, 0, 7, 0, 2, 7, -1, "q sched %1 %2 f=d", "Schedule : %2"}, // Tnodesched_f
    {25, 0, 8, 0, 2, 8, -1, "q sched %1 %2 f=d", "Schedule : %2"}, // Tnodesched_f
    {25, 0, 9, 0, 2, 9, -1, "q sched %1 %2 f=d", "Schedule : %2"}, // Tnodesched_f
    {25, 0, 10, 0, 2, 10, -1, "q sched %1 %2 f=d", "Schedule : %2"}, // Tnodesched_f
    {25, 0, 11, 0, 2, 11, -1, "q sched %1 %2 f=d", "Schedule : %2"}, // Tnodesched_f
    {25, 0, 12, 0, 2, 12, -1, "q sched %1 %2 f=d", "Schedule : %2"}, // Tnodesched_f
    {26, 0, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"}, // Tnodenumvol_f
    {26, 0, 1, 0, 0, 2, -1, "q fi %1 %2 f=d namet=fsid", "Filespace : %1"}, // Tnodenumvol_f
    {26, 0, 3, 1, 0, 2, -1, "select volume_name from volumeusage where node_name='%1' and filespace_id=%2", "Volumes of %1, %2"}, // Tnodenumvol_f
    {26, 0, 4, 1, 1004, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"}, // Tnodenumvol_f
    {26, 0, 5, 1, 1005, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"}, // Tnodenumvol_f
    {26, 0, 6, 1, 1006, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"}, // Tnodenumvol_f
    {26, 0, 7, 1, 1007, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"}, // Tnodenumvol_f
    {26, 0, 8, 1, 1008, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"}, // Tnodenumvol_f
    {26, 0, 9, 1, 1009, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"}, // Tnodenumvol_f
    {26, 0, 10, 1, 1010, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"}, // Tnodenumvol_f
    {26, 0, 11, 1, 1011, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"}, // Tnodenumvol_f
    {26, 0, 12, 1, 1012, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"}, // Tnodenumvol_f
    {26, 0, 13, 1, 1013, 0, 2, "select volume_name from volumeusage where stgpool_name='%1' and node_name='%2' and filespace_id=%3", "Volumes of %2, %3, %1"}, // Tnodenumvol_f
    {29, 1, 1, 0, 1, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tstgpool_f
    {29, 1, 14, 0, 14, -1, -1, "q devc %1 f=d", "Device class : %1"}, // Tstgpool_f
    {29, 1, 16, 0, 16, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tstgpool_f
    {29, 1, 7, 1, 1, -1, -1, "select volume_name from volumes where stgpool_name='%1'", "Volumes of %1"}, // Tstgpool_f
    {31, 0, 1, 0, 1, -1, -1, "q libr %1 f=d", "Library : %1"}, // Tlibvol_f
    {31, 0, 2, 0, 2, -1, -1, "q vol %1 f=d", "Volume : %1"}, // Tlibvol_f
    {31, 0, 6, 0, 6, -1, -1, "q serv %1 f=d", "Owner : %1"}, // Tlibvol_f
    {32, 1, 0, 0, -1, -1, -1, "ABC", "Filespace"}, // Tnodesum_f
    {32, 4, 2, 0, 2, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tnodesum_f
    {32, 3, 0, 0, 0, -1, -1, "q dom %1 f=d", "Domain : %1"}, // Tnodesum_f
    {32, 3, 1, 0, 1, 0, -1, "q sch %2 %1 f=d", "Schedule : %1"}, // Tnodesum_f
    {34, 0, 0, 0, 0, -1, -1, "q vol %1 f=d", "Volume : %1"}, // Tdrmvolumes_f
    {34, 0, 3, 0, 3, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tdrmvolumes_f
    {34, 0, 4, 0, 4, -1, -1, "q libr %1 f=d", "Library : %1"}, // Tdrmvolumes_f
    {50, 0, 1, 0, 1, -1, -1, "q scr %1 f=d", "Server script : %1"}, // Tscripts_f
    {50, 0, 4, 0, 4, -1, -1, "q admin %1 f=d", "Administrator : %1"}, // Tscripts_f
    {50, 0, 5, 0, 5, -1, -1, "q profile %1 f=d", "Profile : %1"}, // Tscripts_f
    {52, 0, 2, 0, 2, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tmanclas_f
    {52, 0, 8, 0, 8, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tmanclas_f
    {54, 0, 1, 0, 1, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tmigrrecl_f
    // Tvaulting_f: the volumes of the checkout log, the vault contents and the list to be
    // returned; the vaulting jobs (frame 1) name no volume.
    {56, 2, 1, 0, 1, -1, -1, "q vol %1 f=d", "Volume : %1"},
    {56, 2, 2, 0, 2, -1, -1, "q libr %1 f=d", "Library : %1"},
    {56, 3, 0, 0, 0, -1, -1, "q vol %1 f=d", "Volume : %1"},
    {56, 4, 0, 0, 0, -1, -1, "q vol %1 f=d", "Volume : %1"},
    {65, 0, 0, 0, 0, -1, -1, "q vol %1 f=d", "Volume : %1"}, // Treclanal_f
    {71, 0, 1, 0, 1, -1, -1, "q serv %1 f=d", "Server : %1"}, // Tstagent_f
    {71, 0, 5, 0, 5, -1, -1, "q profile %1 f=d", "Profile : %1"}, // Tstagent_f
    {73, 0, 1, 0, 1, -1, -1, "q vol %1 f=d", "Volume : %1"}, // Tvaultcont_f
    {73, 0, 5, 0, 5, -1, -1, "q vol %1 f=d", "Volume : %1"}, // Tvaultcont_f
    {76, 0, 0, 0, 0, -1, -1, "q dom %1 f=d", "Domain : %1"}, // Tclisched_f
    {76, 0, 1, 0, 0, 1, -1, "q sch %1 %2 f=d", "Schedule %2 in domain %1"}, // Tclisched_f
    {76, 0, 7, 1, 0, 1, -1, "select node_name from associations where domain_name='%1' and schedule_name='%2'", "Users of schedule %2"}, // Tclisched_f
    {79, 0, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"}, // Tnodedisk_f
    {79, 0, 1, 0, 1, -1, -1, "q dom %1 f=d", "Domain : %1"}, // Tnodedisk_f
    {79, 0, 8, 0, 8, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tnodedisk_f
    {82, 0, 1, 0, 1, -1, -1, "q libr %1 f=d", "Library : %1"}, // Tdrvmount_f
    {82, 0, 2, 0, 1, 2, -1, "q dr %1 %2 f=d", "Drive : %2"}, // Tdrvmount_f
    {82, 0, 8, 0, 8, -1, -1, "q vol %1 f=d", "Volume : %1"}, // Tdrvmount_f
    {84, 0, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"}, // Ttdpactivity_f
    {86, 1, 0, 0, 0, -1, -1, "q dbvol %1 f=d", "Volume : %1"}, // Tdblogvol_f
    {86, 1, 2, 0, 2, -1, -1, "q dbvol %1 f=d", "Volume : %1"}, // Tdblogvol_f
    {86, 1, 4, 0, 4, -1, -1, "q dbvol %1 f=d", "Volume : %1"}, // Tdblogvol_f
    {86, 2, 0, 0, 0, -1, -1, "q logvol %1 f=d", "Volume : %1"}, // Tdblogvol_f
    {86, 2, 2, 0, 2, -1, -1, "q logvol %1 f=d", "Volume : %1"}, // Tdblogvol_f
    {86, 2, 4, 0, 4, -1, -1, "q logvol %1 f=d", "Volume : %1"}, // Tdblogvol_f
    {87, 0, 1, 0, 1, -1, -1, "q devc %1 f=d", "Device class : %1"}, // Tdevclass_f
    {87, 0, 6, 1, 1, -1, -1, "select stgpool_name from stgpools where devclass='%1'", "Stgpools using device class %1"}, // Tdevclass_f
    {89, 0, 1, 0, 1, -1, -1, "q admin %1 f=d", "Administrator : %1"}, // Tadmins_f
    {90, 0, 1, 0, 1, -1, -1, "q dom %1 f=d", "Domain : %1"}, // Tdomain_f
    {90, 0, 2, 0, 1, 2, -1, "q pol %1 %2 f=d", "Policy : %2"}, // Tdomain_f
    {90, 0, 3, 0, 1, 2, 3, "q mg %1 %2 %3 f=d", "Management class : %3"}, // Tdomain_f
    {90, 0, 4, 1, 1, -1, -1, "select node_name from nodes where domain_name='%1'", "Nodes of domain %1"}, // Tdomain_f
    {91, 0, 1, 0, 2, 1, -1, "q pol %1 %2 f=d", "Policy : %2"}, // Tpolset_f
    {91, 0, 2, 0, 2, -1, -1, "q dom %1 f=d", "Domain : %1"}, // Tpolset_f
    {91, 0, 4, 0, 2, 1, 4, "q mg %1 %2 %3 f=d", "Management class : %3"}, // Tpolset_f
    {93, 0, 1, 0, 1, -1, -1, "q libr %1 f=d", "Library : %1"}, // Thwdrive_f
    {93, 0, 2, 0, 1, 2, -1, "q dr %1 %2 f=d", "Drive : %2"}, // Thwdrive_f
    {94, 0, 1, 0, 1, -1, -1, "q libr %1 f=d", "Library : %1"}, // Thwlibr_f
    {94, 0, 9, 0, 9, -1, -1, "q serv %1 f=d", "Server : %1"}, // Thwlibr_f
    {95, 0, 1, 0, 1, 2, -1, "q backupset %2 %1 f=d", "Backupset : %1"}, // Tbackupset_f
    {95, 0, 2, 0, 2, -1, -1, "q no %1 f=d", "Node : %1"}, // Tbackupset_f
    {95, 0, 5, 0, 5, -1, -1, "q devc %1 f=d", "Device class : %1"}, // Tbackupset_f
    {96, 3, 0, 0, 0, -1, -1, "q serv %1 f=d", "Server : %1"}, // Tprofiles_f
    {107, 0, 0, 0, 0, -1, -1, "q vol %1 f=d", "Volume : %1"}, // Tvolstat_f
    {109, 0, 1, 0, 1, -1, -1, "q sch %1 t=a f=d", "Schedule : %1"}, // Tadmsched53_f
    {110, 0, 1, 0, 1, -1, -1, "q dom %1 f=d", "Domain : %1"}, // Tclisched53_f
    {110, 0, 2, 0, 1, 2, -1, "q sch %1 %2 f=d", "Schedule %2 in domain %1"}, // Tclisched53_f
    {110, 0, 15, 1, 1, 2, -1, "select node_name from associations where domain_name='%1' and schedule_name='%2'", "Users of schedule %2"}, // Tclisched53_f
    {115, 1, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"}, // Tbacksetyear_f
    {115, 1, -1, 0, -1, -1, -1, "ABC", "Backupset"}, // Tbacksetyear_f
    {116, 0, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"}, // Tbacksetmonth_f
    {116, 0, -1, 0, -1, -1, -1, "ABC", "Backupset"}, // Tbacksetmonth_f
    {150, 0, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"}, // Tfispace_f
    {150, 0, 2, 0, 1, 3, -1, "q fi %1 %2 namet=fsid f=d", "Node : %1"}, // Tfispace_f
    {154, 0, 1, 0, 1, 2, -1, "q datam %1 f=d type=%2", "Data mover : %1"}, // Tdatamover_f
    {155, 0, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"}, // Tauditocc_f
    // Trecoveryplan_f: the node of a plan this server stored elsewhere (frame 1) is registered on
    // the server that keeps the plan, so only the plans kept here (frame 2) open their node.
    {156, 1, 2, 0, 2, -1, -1, "q devc %1 f=d", "Device class : %1"},
    {156, 2, 1, 0, 1, -1, -1, "q no %1 t=s f=d", "Node : %1"},
    {164, 0, 1, 0, 1, -1, -1, "q no %1 t=any f=d", "Node : %1"}, // Tnassum_f
    {175, 0, 1, 0, 1, -1, -1, "q libr %1 f=d", "Library : %1"}, // Tioerror_f
    {177, 0, 1, 0, 1, -1, -1, "q cloptset %1", "Option set : %1"}, // Tcloptset_f
    {178, 0, 0, 0, 0, -1, -1, "q no %1 t=any f=d", "Node : %1"}, // Tqnasbackup_f
    {178, 0, 7, 0, 7, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tqnasbackup_f
    {186, 0, 2, 0, 2, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Toccdetail_f
    {191, 1, 0, 0, 0, -1, -1, "q dom %1 f=d", "Domain : %1"}, // Tnoderepl_f
    {191, 1, 1, 0, 1, -1, -1, "q no %1 f=d", "Node : %1"}, // Tnoderepl_f
    {191, 2, 0, 0, 0, -1, -1, "ABC", "Filespace : %1"}, // Tnoderepl_f
    {192, 0, 0, 0, 0, -1, -1, "q no %1 f=d", "Node : %1"}, // Treplhist_f
    {192, 0, 1, 0, 0, 2, -1, "q fi %1 %2 f=d namet=fsid", "Filespace : %1"}, // Treplhist_f
    {207, 0, 1, 0, 1, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tstgpooldirs_f
    {208, 0, 2, 0, 2, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tcontainers_f
    {213, 0, 1, 0, 1, -1, -1, "q no %1 f=d t=a", "Node : %1"}, // Tnodestatus_f
    {213, 0, 2, 0, 2, -1, -1, "q dom %1 f=d", "Domain : %1"}, // Tnodestatus_f
    {217, 0, 1, 0, 1, -1, -1, "q stgrule %1 f=d", "Rule : %1"}, // Tstgrules_f
    {217, 0, 5, 0, 5, -1, -1, "q stg %1 f=d", "Storage pool : %1"}, // Tstgrules_f
    {220, 0, 1, 0, 1, -1, -1, "q stgrule %1 f=d", "Parentrule : %1"}, // Tstgsubrules_f
    {220, 0, 2, 0, 1, 2, -1, "q subrule %1 %2 f=d", "Subrule : %2"}, // Tstgsubrules_f
    {221, 0, 1, 0, 1, 2, -1, "q retrule %1 f=d", "Retention rule : %1"}, // Tretrules_f
};
// clang-format on

// A value for a bare place of an ISP command: one word, quoted when it is not one plain word.
DetailExpansion commandvalue(const QString &value)
{
    // u"cell" is what the quoting module's message calls the value. The error travels with the
    // text and has to be tested first.
    const Quoted q = ispword(u"cell", value);
    return {q.text, q.error};
}

} // namespace

std::span<const tdetrec> detrules()
{
    return kRules;
}

// A linear search in which the first fitting row wins, so a second row with the same window, frame
// and column is never reached. The result points into the constant table and is not to be deleted;
// nullptr has to be caught before detailrequest, which takes a reference.
const tdetrec *finddetrule(int ptag, int gtag, int col, bool anycol)
{
    // With anycol a row whose column is -1 fits whatever column was clicked, so it has to stand
    // after the rows for single columns. In window 115, frame 1, column 1 finds the node row and
    // column 4 falls through to the backupset row; with anycol false column 4 finds nothing.
    for (const tdetrec &r : kRules)
        if (r.ptag == ptag && r.gtag == gtag && (r.gcol == col || (anycol && r.gcol == -1)))
            return &r;
    return nullptr;
}

// Copies templ character by character and replaces %1, %2 and %3 by values[0] to values[2], so
// values must point to three strings. With kind Command, STANDARD and DAILY turn "q sch %1 %2 f=d"
// into "q sch STANDARD DAILY f=d".
DetailExpansion expanddetail(const QString &templ, const QString values[3], DetailText kind)
{
    DetailExpansion out;
    // Only templ is scanned for markers, not the text already built, so a cell that itself holds
    // "%2" does not draw in another value.
    const qsizetype n = templ.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = templ[i];
        // k is the index into values: '1' gives 0 and '3' gives 2, while '9' gives 8 and a second
        // '%' gives a negative number. A '%' at the very end gets -1. There is no escape: in "%%1"
        // the first '%' is copied and the "%1" after it is still replaced.
        const int k = (c == u'%' && i + 1 < n) ? templ[i + 1].unicode() - u'1' : -1;
        // A null value means the rule has no column for this marker, and the marker stays in the
        // text; an empty but non-null value is inserted. The range tests come first because
        // values[k] may only be read for 0 to 2. Just the '%' is copied here; the character after
        // it has its own turn.
        if (k < 0 || k > 2 || values[k].isNull()) {
            out.text += c;
            continue;
        }
        const QString &v = values[k];
        ++i; // the digit
        // A caption is only shown, so the value goes in unquoted and this kind never gives an
        // error; detailrequest relies on that when it takes just the title's text.
        if (kind == DetailText::Caption) {
            out.text += v;
            continue;
        }
        if (kind == DetailText::Command) {
            // The quoting is added here, so a command template has to keep its markers bare;
            // quotes of its own around %1 would come on top of those ispword sets.
            const DetailExpansion q = commandvalue(v);
            if (!q.ok())
                return {QString(), q.error};
            out.text += q.text;
            continue;
        }
        // A select: '%k' becomes an SQL literal, a bare %k a whole number.
        const bool quoted = out.text.endsWith(u'\'') && i + 1 < n && templ[i + 1] == u'\'';
        // In "node_name='%1' and filespace_id=%2" the first marker has a quote on both sides and
        // goes to sqlstring; the second follows '=' and goes to ispnumber, which keeps free text
        // out of the unquoted place. The limits are those of int64_t, so the type alone bounds the
        // number. A quote on one side only counts as bare.
        const Quoted q = quoted ? sqlstring(u"cell", v)
                                : ispnumber(u"cell", v, std::numeric_limits<int64_t>::min(),
                                            std::numeric_limits<int64_t>::max());
        if (!q)
            return {QString(), q.error};
        // sqlstring's text takes the place of the whole '%1', quotes included: the opening quote
        // is already in out.text and is cut off again, the closing one is skipped in templ.
        // Keeping them would quote the literal twice.
        if (quoted) {
            out.text.chop(1);
            ++i; // the closing quote
        }
        out.text += q.text;
    }
    return out;
}

// Builds title and command from the same three values. cell and caption are asked only for the
// columns the rule names, and query is used only for an "ABC" rule. The caller has to look at
// error before it runs cmd.
DetailRequest detailrequest(const tdetrec &rule, const std::function<QString(int)> &cell,
                            const std::function<QString(int)> &caption, const QString &query)
{
    QString values[3];
    // The place in this array, not the column number, decides the marker. The rule for window 32,
    // frame 3, column 1 has c1 = 1 and c2 = 0 with "q sch %2 %1 f=d": cells STANDARD and DAILY
    // give "q sch STANDARD DAILY f=d" and the title "Schedule : DAILY".
    const int cs[3] = {rule.c1, rule.c2, rule.c3};
    for (int k = 0; k < 3; ++k) {
        if (cs[k] < 0)
            continue;
        // A number above 1000 takes a column's caption instead of a cell. With 1004, 0 and 2
        // (window 26, column 4) the caption DISKPOOL and the cells NODE1 and 7 give
        // stgpool_name='DISKPOOL' and node_name='NODE1' and filespace_id=7. 1000 itself still
        // counts as a cell.
        values[k] = cs[k] <= 1000 ? cell(cs[k]) : caption(cs[k] - 1000);
        // A null answer is made empty but not null, so that the marker is replaced all the same:
        // the title "Node : %1" becomes "Node : " and does not show the raw %1.
        if (values[k].isNull())
            values[k] = QStringLiteral("");
    }
    // The query given for "ABC" is a template like the others and is expanded below, so it may
    // hold %1 to %3 for the columns the rule names. For a rule with three -1 columns it passes
    // through unchanged.
    const QString sel = std::strcmp(rule.sel, "ABC") == 0 ? query : QString::fromLatin1(rule.sel);
    DetailRequest out;
    const DetailExpansion title = expanddetail(QString::fromLatin1(rule.title), values, DetailText::Caption);
    out.title = title.text;
    // method 1 marks a select, with SQL literals and numbers; any other method quotes for an ISP
    // command. A table row's method therefore has to match the language of its template.
    const DetailExpansion cmd =
        expanddetail(sel, values, rule.method == 1 ? DetailText::Select : DetailText::Command);
    // After an error cmd is empty. An empty query for an "ABC" rule also gives an empty cmd, but
    // with no error.
    out.cmd = cmd.text;
    out.error = cmd.error;
    return out;
}

} // namespace korv
