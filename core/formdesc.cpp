/*
 * Describes the console's windows and modal dialogs by number and decides whether one may open for
 * a given server. The static rows are reached through a table indexed by number, and small
 * membership sets hold the platform, logon and privilege rules. For an opening, targetfacts first
 * condenses the selection, the server records and the logon state into a GateFacts; gatewindow
 * then works from the number and those facts alone. Its result is a refusal with a message, or the
 * number to open, which may differ from the one asked for because some windows have a counterpart
 * for other server versions. Apart from the table built on first use there is no state here, so
 * the same input gives the same answer.
 */
#include "formdesc.h"

#include "wire/colrec.h"
#include "core/jformtarget.h"
#include "wire/servrec.h"

#include <QStringView>

#include <array>
#include <initializer_list>
#include <optional>

namespace korv {

namespace {

// One row per window number; the administrative consoles 120..149 share one.
const tformrow kWindowRows[] = {
    {1, 1, "Ttest_f", u"Connection test", false, 0, u"", 1},
    {2, 2, "Tcollectors_f", u"Defined collectors", false, 0, u"", 1},
    {3, 3, "Trenohist_f", u"Rename node history", false, 0, u"", 5},
    {5, 5, "Ttsmserv_f", u"ISP servers", false, 0, u"", 1},
    {6, 6, "Tschedstat_f", u"Client schedule status", true, 3, u"Client schedule status", 4},
    {7, 7, "Tvolpriv2_f", u"Private volumes", true, 0, u"", 3},
    {8, 8, "Tqexport_f", u"Exports", true, 0, u"", 2},
    {9, 9, "Tsessions_f", u"Sessions running", true, 0, u"", 4},
    {10, 10, "Toccupancy_f", u"Occupancy", true, 6, u"Occupancy overview", 4},
    {11, 11, "Tdbbackup_f", u"Database backups", true, 0, u"", 3},
    {12, 12, "Tnodevols_f", u"Volumes used by a node or collocation group", false, 0, u"", 3},
    {13, 13, "Tloguse_f", u"Log usage", false, 0, u"", 3},
    {14, 14, "Tnumses_f", u"Number of running node sessions", false, 0, u"", 4},
    {15, 15, "Tstguse_f", u"Disk pool usage", false, 0, u"", 3},
    {16, 16, "Trunproc_f", u"Processes running", true, 0, u"", 2},
    {17, 17, "Tsrvschedstat_f", u"Server schedule status", true, 5, u"Administrative schedule status", 2},
    {18, 18, "Trestores_f", u"Restore sessions", true, 0, u"", 4},
    {19, 19, "Tbaactivity_f", u"BA client activity", false, 3, u"BA client activity last 24 hours", 5},
    {20, 20, "Tallnodes2_f", u"All node overview", true, 0, u"", 4},
    {21, 21, "Trequest_f", u"Outstanding requests", true, 0, u"", 3},
    {22, 22, "Tmount_f", u"Mounts", false, 0, u"", 3},
    {23, 23, "Tnodeact720_f", u"Node activity history", false, 0, u"", 4},
    {24, 24, "Tvieweropts_f", u"Viewer options", false, 0, u"", 1},
    {25, 25, "Tnodesched_f", u"Nodes and their schedules", true, 3, u"Nodes and their schedules", 4},
    {26, 26, "Tnodenumvol_f", u"Number of volumes used by nodes", false, 0, u"", 4},
    {27, 27, "Tproxy_f", u"Proxy nodes", true, 0, u"", 4},
    {28, 28, "Tseqpool365_f", u"Storage pool history", false, 0, u"", 5},
    {29, 29, "Tstgpool_f", u"Storage pools", true, 1, u"Storage pools", 3},
    {30, 30, "Tconfig_f", u"Server configuration", false, 0, u"", 3},
    {31, 31, "Tlibvol_f", u"Volumes in library", true, 0, u"", 3},
    {32, 32, "Tnodesum_f", u"Single node summary", false, 0, u"", 4},
    {33, 33, "Tdrives_f", u"Drives", false, 0, u"", 3},
    {34, 34, "Tdrmvolumes_f", u"DRM volumes", false, 12, u"DRM volumes", 3},
    {35, 35, "Twarnings_f", u"Warnings", false, 0, u"", 2},
    {36, 36, "Thistanal_f", u"History analysis", true, 0, u"", 5},
    {37, 37, "Tdrvusage_f", u"Drive usage analysis", false, 0, u"", 5},
    {38, 38, "Ttapefunc_f", u"Library / Volume functions", false, 0, u"", 3},
    {39, 39, "Tvfsmap_f", u"Virtual filespace mapping", true, 0, u"", 4},
    {40, 40, "Tnosessum_f", u"Single node session summary", false, 0, u"", 5},
    {41, 41, "Tvaulthist_f", u"Vaulting history", false, 8, u"Vaulting history", 5},
    {42, 42, "Tdomainhist_f", u"Domain history", false, 0, u"", 5},
    {43, 43, "Tvolcontent_f", u"Volume contents", false, 0, u"", 3},
    {44, 44, "Tm365dat_f", u"Total data stored per server", false, 0, u"", 5},
    {45, 45, "Tm365dattot_f", u"Total data stored on all servers", false, 0, u"", 5},
    {46, 46, "Tm365back_f", u"Daily data backed up per server", false, 0, u"", 5},
    {47, 47, "Tm365arch_f", u"Daily data amount archived per server", false, 0, u"", 5},
    {48, 48, "Tm365rest_f", u"Daily data amount restored per server", false, 0, u"", 5},
    {49, 49, "Tm365backtot_f", u"Total data backed up daily on all servers", false, 0, u"", 5},
    {50, 50, "Tscripts_f", u"Server scripts", true, 5, u"Server scripts", 2},
    {51, 51, "Tdblog_f", u"Database and log status", false, 0, u"", 3},
    {52, 52, "Tmanclas_f", u"Management classes", false, 0, u"", 4},
    {53, 53, "Ttdpmessages_f", u"TDP messages", false, 0, u"", 5},
    {54, 54, "Tmigrrecl_f", u"Migration / Reclaim status", true, 0, u"", 3},
    {55, 55, "Tdebugctrl_f", u"Debug Control", false, 0, u"", 2},
    {56, 56, "Tvaulting_f", u"Vaulting", false, 8, u"Vaulting handling", 3},
    {57, 57, "Tvaultset_f", u"Settings for vaulting", false, 8, u"Vaulting settings", 3},
    {58, 58, "Trepschedstat_f", u"Reports scheduled to be generated", false, 0, u"", 5},
    {59, 59, "Tbackupsetset_f", u"Backupset generation setup", false, 4, u"Backupset settings", 4},
    {60, 60, "Tbackupsetstat_f", u"Backupset generation status", false, 4, u"Backupset status", 4},
    {61, 61, "Ttsmsupport_f", u"Support data collection", false, 0, u"", 2},
    {62, 62, "Tev30day_f", u"30 day event history", false, 3, u"30 day event history", 4},
    {63, 63, "Tperscmd_f", u"Maintenance of personal commands", false, 0, u"", 1},
    {64, 64, "Tfilefetch_f", u"Access to nodes", true, 0, u"", 4},
    {65, 65, "Treclanal_f", u"Volumes eligible for reclamation", false, 0, u"", 3},
    {66, 66, "Tsched365_F", u"Client schedule success rate", false, 0, u"", 4},
    {67, 67, "Trepcross_f", u"Multi server monthly average reports", false, 0, u"", 5},
    {68, 68, "Trepcrossd_f", u"Multi server detailed reports", false, 0, u"", 5},
    {69, 69, "Tdbexpl_f", u"Database Explorer", false, 0, u"", 1},
    {70, 70, "Tplaceanal_f", u"Data placement analysis", false, 0, u"", 5},
    {71, 71, "Tstagent_f", u"Storage agents and other servers", true, 0, u"", 2},
    {72, 72, "Tpaths_f", u"Paths", false, 7, u"Paths", 3},
    {73, 73, "Tvaultcont_f", u"Vault contents", false, 8, u"Vault contents", 3},
    {74, 74, "Tstatmonset_f", u"Status monitor settings", false, 11, u"Status monitor settings", 2},
    {76, 76, "Tclisched_f", u"Client schedules", false, 0, u"", 4},
    {77, 77, "Talltime_f", u"Timing for all events", false, 0, u"", 5},
    {78, 78, "Tassociation_f", u"Associations", false, 3, u"Associations", 4},
    {79, 79, "Tnodedisk_f", u"Node disk space status", false, 0, u"", 4},
    {80, 80, "Tallstat_f", u"Operational status", false, 0, u"", 5},
    {81, 81, "Tallstat_mdiparent_f", u"Operational status for all servers", false, 0, u"", 5},
    {82, 82, "Tdrvmount_f", u"Drives and mounts", true, 0, u"", 3},
    {83, 83, "Tabout_f", u"Korvane", false, 0, u"", 1},
    {84, 84, "Ttdpactivity_f", u"TDP activity", true, 3, u"TDP activity", 5},
    {85, 85, "Tprocsum_f", u"Process summary", true, 5, u"Process summary", 5},
    {86, 86, "Tdblogvol_f", u"Database and log volumes", false, 0, u"", 3},
    {87, 87, "Tdevclass_f", u"Device classes", true, 0, u"", 3},
    {88, 88, "Toptions_f", u"Server options / status", false, 0, u"", 2},
    {89, 89, "Tadmins_f", u"Administrators", true, 0, u"", 2},
    {90, 90, "Tdomain_f", u"Domains", true, 0, u"", 4},
    {91, 91, "Tpolset_f", u"Policy sets", true, 0, u"", 4},
    {92, 92, "Tvolhist_f", u"Volume history", true, 0, u"", 3},
    {93, 93, "Thwdrive_f", u"Drives", true, 7, u"Drives", 3},
    {94, 94, "Thwlibr_f", u"Libraries", true, 7, u"Libraries", 3},
    {95, 95, "Tbackupset_f", u"Backupsets", true, 4, u"Backupsets", 4},
    {96, 96, "Tprofiles_f", u"Profiles / Subscriptions", false, 0, u"", 2},
    {97, 97, "Tlicense_f", u"Licenses", false, 0, u"", 2},
    {100, 100, "Tglobsettings_f", u"Global settings", false, 0, u"", 1},
    {101, 101, "Thwlibr42_f", u"Libraries", false, 0, u"", 3},
    {102, 102, "Thwdrive42_f", u"Drives", false, 0, u"", 3},
    {103, 103, "Ttsmsupportshow_f", u"Support data display", false, 0, u"", 2},
    {106, 106, "Tactlog_f", u"Activity log", false, 0, u"", 2},
    {107, 107, "Tvolstat_f", u"Volume statistics", false, 0, u"", 3},
    {108, 108, "Tfailfiles_f", u"Files not backed up", true, 3, u"Failed files", 5},
    {109, 109, "Tadmsched53_f", u"Administrative schedules", true, 5, u"Administrative schedules", 2},
    {110, 110, "Tclisched53_f", u"Client schedules", true, 3, u"Client schedules", 4},
    {111, 111, "Tcolgroup_f", u"Collocation groups", false, 0, u"", 4},
    {112, 112, "Tserv365_f", u"Server history", false, 0, u"", 5},
    {113, 113, "Tnoact365_f", u"Totals for node activity", false, 0, u"", 5},
    {114, 114, "Tprocess730_f", u"Process history", false, 0, u"", 5},
    {115, 115, "Tbacksetyear_f", u"Backupset overview (Year)", true, 4, u"Backupset yearly", 4},
    {116, 116, "Tbacksetmonth_f", u"Backupset overview (Month)", true, 4, u"Backupset monthly", 4},
    {117, 117, "Tstatthresh_f", u"Status thresholds", false, 11, u"Status thresholds", 2},
    {118, 118, "Tmonstat_f", u"Monitor status", false, 11, u"Monitor status", 2},
    {119, 119, "Talertstatus_f", u"Alert status", false, 11, u"Alert status", 2},
    {120, 149, "Tmonitor_f", u"Administrative console", false, 0, u"", 1},
    {150, 150, "Tfispace_f", u"Filespaces", true, 0, u"", 4},
    {151, 151, "Tlibrary365_f", u"Library history", false, 0, u"", 5},
    {152, 152, "Tdrmsettings_f", u"DRM settings", false, 12, u"DRM settings", 3},
    {153, 153, "Tservgroup_f", u"Server groups", false, 0, u"", 2},
    {154, 154, "Tdatamover_f", u"Datamovers", true, 7, u"Datamovers", 3},
    {155, 155, "Tauditocc_f", u"Audit occupancy", false, 6, u"Audit occupancy", 4},
    {156, 156, "Trecoveryplan_f", u"Recovery plans", false, 12, u"Recovery plans", 3},
    {157, 157, "Tquerysan_f", u"SAN devices", true, 0, u"", 3},
    {158, 158, "Teventhandling_f", u"Event handling", false, 0, u"", 2},
    {159, 159, "Tdrmmachine_f", u"DRM machine definitions", false, 12, u"DRM machines", 3},
    {160, 160, "Treplist_f", u"List of generated reports", false, 0, u"", 5},
    {161, 161, "Tdailyrep_f", u"Last 35 daily reports", false, 0, u"", 5},
    {162, 162, "Tauditlist_f", u"Audit information", false, 0, u"", 2},
    {164, 164, "Tnassum_f", u"NAS backup summary", true, 0, u"", 5},
    {165, 165, "Tnastime_f", u"NAS backup timing", false, 0, u"", 5},
    {166, 166, "Tgadgetcontrol_f", u"Gadgets", false, 0, u"", 1},
    {167, 167, "Trepdef_f", u"History based report generation", false, 0, u"", 5},
    {168, 168, "Tnodegroup2_f", u"Node groups", false, 0, u"", 4},
    {169, 169, "Tfile_sesanal_f", u"Session analysis from support data collected", false, 0, u"", 2},
    {170, 170, "Tfile_procanal_f", u"Process analysis from support data collected", false, 0, u"", 2},
    {171, 171, "Tfile_mounttime_f", u"Mount timing from support data collected", false, 0, u"", 2},
    {172, 172, "Tperfshow_f", u"Execute command", false, 0, u"", 2},
    {173, 173, "Tsesanal_f", u"Session analysis", false, 0, u"", 5},
    {174, 174, "Tprocanal_f", u"Process analysis", true, 0, u"", 5},
    {175, 175, "Tioerror_f", u"I/O errors", false, 0, u"", 2},
    {176, 176, "Tattention_f", u"Periodic check results", false, 0, u"", 2},
    {177, 177, "Tcloptset_f", u"Client option sets", true, 0, u"", 4},
    {178, 178, "Tqnasbackup_f", u"NAS image objects", false, 0, u"", 4},
    {179, 179, "Tsslcert_f", u"SSL certificate handling", false, 0, u"", 1},
    {180, 180, "Tservview_f", u"Server views", false, 0, u"", 1},
    {181, 181, "Tdblog61_f", u"Database and log status", false, 0, u"", 3},
    {182, 182, "Tfavorite_f", u"Add / Remove favorites", false, 0, u"", 1},
    {183, 183, "Tnodeowners_f", u"Node owner groups", false, 0, u"", 2},
    {184, 184, "Tattlog_f", u"Attention log", false, 0, u"", 2},
    {185, 185, "Tdevclass365_f", u"File device class history", false, 0, u"", 3},
    {186, 186, "Toccdetail_f", u"Occupancy detail", false, 6, u"Occupancy detail", 4},
    {187, 187, "Tfilespace730_f", u"Node occupancy by filespace", false, 0, u"", 5},
    {188, 188, "Tdeploy_f", u"Client code deployment for servers below 8.1.3", false, 0, u"", 4},
    {189, 189, "Tnodepool730_f", u"Node occupancy by pool", false, 6, u"Occupancy by pool historic", 5},
    {190, 190, "Trepanaldef_f", u"Analysis based scheduled reports", false, 0, u"", 5},
    {191, 191, "Tnoderepl_f", u"Node replication", false, 9, u"Node replication", 4},
    {192, 192, "Treplhist_f", u"Replication history", false, 9, u"Replication history", 4},
    {193, 193, "Tvmmessages_f", u"VM backup messages", false, 10, u"VM backup messages", 4},
    {194, 194, "Taccounting_f", u"Accounting", false, 0, u"", 5},
    {195, 195, "Trepaccountdef_f", u"Accounting scheduled reports", false, 0, u"", 5},
    {196, 196, "Tnodecoms_f", u"Node comments overview", true, 0, u"", 4},
    {197, 197, "Talerttrig_f", u"Alert triggers", false, 11, u"Alert triggers", 2},
    {198, 198, "Tdsmc_ve_f", u"DSMC and ISP for VE access", true, 0, u"", 4},
    {199, 199, "Tm365occlic_f", u"Backend licensing value", false, 0, u"", 5},
    {200, 200, "Tldap_f", u"LDAP settings", false, 0, u"", 2},
    {201, 201, "Tvolstatglob_f", u"Volume statistics (Global)", false, 0, u"", 3},
    {202, 202, "Tvmstat_f", u"VMWare and Hyper-V data status", true, 10, u"VM backup status", 4},
    {203, 203, "Tvmev30day_f", u"VM 30 day backup history", false, 10, u"VM 30 day event history", 4},
    {204, 204, "Tcolgroup71_f", u"Collocation groups", false, 0, u"", 4},
    {205, 205, "Tvmschedstat_f", u"VM schedule status", true, 10, u"VM schedule status", 4},
    {207, 207, "Tstgpooldirs_f", u"Storage pool directories", true, 1, u"Storage pool directories", 3},
    {208, 208, "Tcontainers_f", u"Containers", true, 0, u"", 3},
    {209, 209, "Tdedupstats_f", u"Dedup statistics", false, 0, u"", 3},
    {210, 210, "Tnodeocc720_f", u"Node occupancy history", false, 0, u"", 4},
    {211, 211, "Tlocalsettings_f", u"Individual settings for each server", false, 0, u"", 1},
    {212, 212, "Toccbypool_f", u"Node occupancy by storage pool", true, 6, u"Occupancy by pool current", 4},
    {213, 213, "Tnodestatus_f", u"Node status", true, 0, u"", 4},
    {214, 214, "Tm365occlicfe_f", u"Frontend licensing value", false, 0, u"", 5},
    {215, 215, "Tarchloguse_f", u"Archive Log usage", false, 0, u"", 5},
    {216, 216, "Tdb365_f", u"Database history", false, 0, u"", 5},
    {217, 217, "Tstgrules_f", u"Storage rules", true, 1, u"Storage rules", 3},
    {218, 218, "Tdeploy813_f", u"Client code deployment", false, 0, u"", 4},
    {219, 219, "Treplrunning_f", u"Running replications", true, 9, u"Running replications", 4},
    {220, 220, "Tstgsubrules_f", u"Storage subrules", true, 1, u"Storage subrules", 3},
    {221, 221, "Tretrules_f", u"Retention rules", true, 2, u"Retention rules", 4},
    {222, 222, "Tretsets_f", u"Retention sets", true, 2, u"Retention sets", 4},
    {223, 223, "Tretsetcontent_f", u"Retention set contents", false, 0, u"", 4},
    {224, 224, "Tjobs_f", u"Jobs", true, 2, u"Retention jobs", 4},
};
// The rows must stay consecutive and in ascending order, because formrow takes the row at win -
// kFirstModalWin without comparing the number: 1003 is read as the fourth row. A new dialog goes
// at the end, together with a higher kLastModalWin.
const tformrow kModalRows[] = {
    {1000, 1000, "Texpseq_server_f", u"Export server to sequential media", false, 0, u"", 2},
    {1001, 1001, "Texpdir_server_f", u"Export server directly to another server", false, 0, u"", 2},
    {1002, 1002, "Timport_server_f", u"Import server", false, 0, u"", 2},
    {1003, 1003, "Tprepare_f", u"Generate prepare plan", false, 0, u"", 3},
    {1004, 1004, "Tmovedrm_f", u"Move DRM media", false, 0, u"", 3},
    {1005, 1005, "Tbackupnode_f", u"Backup NAS node", false, 0, u"", 4},
    {1006, 1006, "Trestorenode_f", u"Restore NAS node", false, 0, u"", 4},
    {1007, 1007, "Texpinv_f", u"Expire inventory", false, 0, u"", 2},
};

// Numbers 0..224 with their row, built once.
const std::array<const tformrow *, kLastListWin + 1> &rowsbynumber()
{
    // A static local, so the table is filled on the first call and later calls pay for an index
    // access. It holds pointers into kWindowRows, which lives as long as the program.
    static const std::array<const tformrow *, kLastListWin + 1> table = [] {
        // The empty braces set every slot to null. Numbers without a row, such as 0, 4, 75 or 206,
        // keep that null, and the readers of the table have to expect it.
        std::array<const tformrow *, kLastListWin + 1> t{};
        // A row is entered under each number of its range: the row 120..149 fills thirty slots
        // with the same pointer, the others fill one. If two ranges overlapped, the later row
        // would win. A row numbered above kLastListWin would be written past the end of the table,
        // so that constant has to grow with the rows.
        for (const tformrow &r : kWindowRows)
            for (int w = r.first; w <= r.last; ++w)
                t[size_t(w)] = &r;
        return t;
    }();
    return table;
}

// Turns a list of window numbers into an array of flags, so that a membership test is one index
// access. The sets below are constexpr, which makes the compiler reject a number that does not fit
// into N: adding 96 to a set of size 96 does not build until the size is raised.
template <size_t N> constexpr std::array<bool, N> bitset(std::initializer_list<int> members)
{
    std::array<bool, N> s{};
    for (int m : members)
        s[size_t(m)] = true;
    return s;
}

// Windows that do not work for OS/390 servers (numbers 16..95).
constexpr auto kOs390Refused = bitset<96>({21, 31, 38, 57, 72, 87, 93, 94});
// Windows that open without a logon (numbers 0..183).
constexpr auto kNoLogonAllowed = bitset<184>({1, 2, 5, 55, 61, 103, 169, 170, 171, 179});
// Windows for administrators with system privilege only (numbers 0..215).
constexpr auto kSysPrivRequired = bitset<216>({1, 2, 5, 57, 59, 61, 100, 152, 197, 198, 200, 211});

// Windows about the console and its collectors rather than one server (collectors, the
// collector's server definitions, viewer options, personal commands, about, global settings,
// gadget settings, the collector's SSL key database, server views, favorites).
constexpr auto kConsoleWide = bitset<225>({2, 5, 24, 63, 83, 100, 166, 179, 180, 182});

// A number outside the set's size counts as not in it. The sets have different sizes, so this
// range test is what lets any window number be asked of each of them: window 200 against the 96
// flags of kOs390Refused is simply false, and so is a negative number or a modal dialog's.
template <size_t N> bool member(const std::array<bool, N> &set, int win)
{
    return win >= 0 && win < int(N) && set[size_t(win)];
}

// The record to read for a server of collector col. Row -1 of servs holds the current collector's
// servers, under the same slot numbers; it is the fallback when the collector's own row has
// nothing in that slot. For another collector the unused record itself is returned. The reference
// points into servs, and slot must be a valid index of a row.
const tservrec &targetrecord(const tservarr &servs, int col, int slot, int currentcol)
{
    const tservrec &own = servs.row(col)[slot];
    // The current collector's servers may be known only from the status pass's copy.
    if (!own.inuse() && col == currentcol)
        return servs.row(-1)[slot];
    return own;
}

// A refusal carries window number 0, so there is nothing for the caller to open; the caption may
// be empty.
GateResult refused(const QString &caption, const QString &message)
{
    return GateResult{GateResult::Refused, 0, caption, message};
}

const QString kInfo = QStringLiteral("Info");

} // namespace

std::span<const tformrow> windowrows()
{
    return kWindowRows;
}

std::span<const tformrow> modalrows()
{
    return kModalRows;
}

// Finds the row of a list window or of a modal dialog. The result is null for a number outside
// both ranges and also for a gap inside the first one, such as 75, so callers must test it. Number
// 0 is turned away before the table is read.
const tformrow *formrow(int win)
{
    if (win >= 1 && win <= kLastListWin)
        return rowsbynumber()[size_t(win)];
    if (win >= kFirstModalWin && win <= kLastModalWin)
        return &kModalRows[size_t(win - kFirstModalWin)];
    return nullptr;
}

// Covers the list windows alone: a modal dialog's number, a gap in the table and a number out of
// range all give a default descriptor instead of an error.
tformdescriptor formdescriptor(int win)
{
    if (win < 1 || win > kLastListWin)
        return {};
    const tformrow *r = rowsbynumber()[size_t(win)];
    if (!r)
        return {};
    return tformdescriptor{r->cross, r->grp, QString::fromUtf16(r->txt)};
}

bool os390refused(int win)
{
    return member(kOs390Refused, win);
}

bool nologonallowed(int win)
{
    return member(kNoLogonAllowed, win);
}

bool sysprivrequired(int win)
{
    return member(kSysPrivRequired, win);
}

bool consolewide(int win)
{
    return member(kConsoleWide, win);
}

// The other numbers that gatewindow may put in place of win. The two must be changed together: a
// redirection added to the switch there needs its target here. Window 82 has two, 33 for servers
// below 5.1.0 and 22 for OS/390 servers. An empty list means that the window opens under its own
// number or not at all.
QList<int> redirections(int win)
{
    switch (win) {
    case 51:
        return {181};
    case 76:
        return {110};
    case 82:
        return {33, 22};
    case 93:
        return {102};
    case 94:
        return {101};
    case 111:
        return {204};
    default:
        return {};
    }
}

QString minversionmessage(int vers)
{
    // The normalised version has one digit for each part, so 817 splits into 817 / 100 = 8, 17 /
    // 10 = 1 and 817 % 10 = 7, shown as 8.1.7.
    const int v = normvers(vers);
    return QStringLiteral("You need at least version %1.%2.%3 of ISP for this function to work")
        .arg(v / 100)
        .arg((v % 100) / 10)
        .arg(v % 10);
}

// Collects what gatewindow needs to know about the target. A col of -1 stands for the current
// collector and an empty serv for the current server; the other columns are taken as given. The
// function returns early when several servers are meant, when there is no usable collector and
// when the server is not found, and the facts not reached by then keep the defaults of GateFacts.
GateFacts targetfacts(const QString &serv, int col, const tcolarr &cols, const tservarr &servs,
                      int currentcol, int servernum, const tservview &selview, bool loggedon, bool systempriv)
{
    GateFacts f;
    f.loggedon = loggedon;
    f.systempriv = systempriv;
    // Both indexes are range-checked before they are used, since either may say that nothing is
    // selected. The server test depends on the collector test: without a current collector the
    // entries of row -1 are not consulted.
    f.havecollector = currentcol >= 0 && currentcol < tcolarr::userCount;
    const bool haveserver =
        f.havecollector && servernum >= 0 && servernum < tservrow::count && servs.row(-1)[servernum].inuse();
    // Null when no current server is in use; the uses below test it first.
    const tservrec *current = haveserver ? &servs.row(-1)[servernum] : nullptr;

    // Without a current collector the -1 stays, and the range test further down ends the work
    // there.
    f.col = col == -1 ? (f.havecollector ? currentcol : -1) : col;
    f.serv = serv.isEmpty() && current ? current->con(tservrec::conName) : serv;

    if (f.cross()) {
        // Several servers: the version gates read the selection view, the platform gates the
        // current server (a window that cannot show several servers goes there).
        f.crosslowest = f.col == -2 ? 999 : crosslowestvers(cols, servs, selview);
        // 999 lies above every minimum that gatewindow asks for, the highest being 817, so column
        // -2 passes the version gates. For the other cross selections the lowest version in the
        // selection view decides.
        if (current) {
            f.slot = servernum;
            f.tsmvers = current->tsmvers();
            f.os390 = current->os390();
        }
        return f;
    }
    // Reached with -1 when no collector is current, and with any column past the last one. Both
    // are reported as -1, before the column is used as an index into servs.
    if (f.col < 0 || f.col >= tcolarr::userCount) {
        f.col = -1;
        return f;
    }
    if (!f.serv.isEmpty()) {
        // A negative slot means that the name was not found. It is recorded as a fact of its own,
        // so that gatewindow can refuse with a message about the server and not with one about a
        // version that was never read.
        const int slot = findservslot(servs, f.col, f.serv, currentcol, servernum);
        if (slot < 0) {
            f.serverunknown = true;
            return f;
        }
        f.slot = slot;
    }
    // Read through targetrecord and not straight from the row, because the current collector's own
    // row may not be filled while the status pass already knows the server.
    const tservrec &rec = targetrecord(servs, f.col, f.slot, currentcol);
    f.tsmvers = rec.tsmvers();
    f.os390 = rec.os390();
    return f;
}

// Decides in a fixed order, and the first refusal ends it: unknown window, unknown server, the
// version range of window 86, the platform, the window's own version rule, the logon, the
// privilege. The order settles which message the user sees when several rules are broken. The
// parameter win is overwritten by a redirection, so everything after the switch works with the
// number that will really open, while the tests before it see the number asked for.
GateResult gatewindow(int win, const GateFacts &f)
{
    const tformrow *row = formrow(win);
    if (!row)
        return refused(QStringLiteral("Error"), QStringLiteral("There is no window number %1").arg(win));
    if (f.serverunknown)
        return refused(QStringLiteral("Error"),
                       QStringLiteral("The selected server is unknown to the collector"));

    // The version test behind both the refusals and the redirections. For several servers the
    // lowest version has to reach the minimum: a lowest version of 710 fails a minimum of 713 even
    // if the other servers are newer. Column -2 passes without looking at a version. For one
    // server its own version counts.
    auto hasminversion = [&f](int value) {
        if (f.cross())
            return f.col == -2 || f.crosslowest >= normvers(value);
        return f.tsmvers >= normvers(value);
    };
    // No value means that the test was passed; a value is the finished refusal for the caller to
    // return.
    auto checkminversion = [&](int value) -> std::optional<GateResult> {
        if (hasminversion(value))
            return std::nullopt;
        return refused(kInfo, minversionmessage(value));
    };
    // Looks at the version of one server even for a cross selection, where targetfacts has filled
    // it from the current server.
    auto checkversionrange = [&f](int low, int high) -> std::optional<GateResult> {
        if (versinrange(f.tsmvers, low, high))
            return std::nullopt;
        return refused(kInfo, QStringLiteral("This function is not supported for version %1 of ISP")
                                  .arg(versionText(f.tsmvers)));
    };
    const QString os390text = QStringLiteral("This function does not work for OS/390 servers");

    // Window 86 is the one with an upper version bound, 559, so a server at 6.1.0 is refused here.
    if (win == 86)
        if (auto r = checkversionrange(0, 559))
            return *r;
    // This comes before the switch, so windows 93 and 94 are refused for an OS/390 server before
    // they could be redirected to 102 or 101. Inside those two cases the server is therefore not
    // an OS/390 one.
    if (os390refused(win) && f.os390)
        return refused(kInfo, os390text);

    // Stays empty while nothing speaks against the window. The cases either set it, change win or
    // return at once, and it is examined once after the switch.
    std::optional<GateResult> r;
    switch (win) {
    // Server definitions belong to a collector, so one must be current. This window is also in the
    // set that opens without a logon, which makes this its main condition for a user who is not
    // logged on.
    case 5:
        if (!f.havecollector)
            return refused(
                kInfo, QStringLiteral("You need to define the collector before you can define ISP servers"));
        break;
    case 8:
    case 168:
        r = checkminversion(550);
        break;
    case 19:
    case 40:
        r = checkminversion(370);
        break;
    // The platform is tested ahead of the version, so an OS/390 server below 4.1.0 gets the
    // message about the platform. Window 37 is not in kOs390Refused and has its test here instead.
    case 37:
        if (f.os390)
            return refused(kInfo, os390text);
        r = checkminversion(410);
        break;
    // From 6.1.0 on, window 181 takes the place of 51; older servers keep 51 and are not refused.
    // Asked for directly, 181 has its own case below and is refused under 6.1.0.
    case 51:
        if (hasminversion(610))
            win = 181;
        break;
    case 70:
    case 181:
        r = checkminversion(610);
        break;
    case 74:
    case 117:
    case 118:
    case 119:
    case 197:
        r = checkminversion(710);
        break;
    // Servers from 5.3.0 on get window 110, older ones keep 76; neither is refused for its
    // version.
    case 76:
        if (hasminversion(530))
            win = 110;
        break;
    case 82:
        // The order of the two tests matters. A server at 4.2.0 gets 33, one at 5.1.0 keeps 82,
        // and an OS/390 server ends at 22 in both cases because the second test overwrites the
        // result of the first.
        if (!hasminversion(510))
            win = 33;
        // The mounts of an OS/390 server have their own window, whatever the version.
        if (f.os390)
            win = 22;
        break;
    case 93:
        // Three outcomes: below 4.2.0 a refusal, from 4.2.0 up to but not including 5.1.0 window
        // 102, from 5.1.0 on window 93 itself.
        r = checkminversion(420);
        if (!r && !hasminversion(510))
            win = 102;
        break;
    case 94:
        // Unlike window 93 there is no lower bound here: every server below 5.1.0 is sent to
        // window 101.
        if (!hasminversion(510))
            win = 101;
        break;
    case 111:
        // Window 204 replaces 111 from 7.1.0 on; below that 111 opens as asked.
        if (hasminversion(710))
            win = 204;
        break;
    case 191:
    case 192:
    case 219:
        r = checkminversion(630);
        break;
    case 200:
    case 205:
        r = checkminversion(633);
        break;
    case 202:
        r = checkminversion(620);
        break;
    case 207:
    case 208:
    case 213:
        r = checkminversion(713);
        break;
    case 209:
        r = checkminversion(714);
        break;
    case 217:
        r = checkminversion(813);
        break;
    case 220:
        r = checkminversion(816);
        break;
    // The highest minimum in the switch, 8.1.7. A window with a higher one would also have to stay
    // below the 999 that targetfacts sets for column -2.
    case 221:
    case 222:
    case 223:
    case 224:
        r = checkminversion(817);
        break;
    // Windows without a case have no version rule, and that includes the modal dialogs; the logon
    // and privilege tests below still apply to them.
    default:
        break;
    }
    if (r)
        return *r;

    // The number after redirection is looked up, so a window that may open without a logon must be
    // in the set under the number it ends up with. The empty caption leaves the title to the
    // caller.
    if (!f.loggedon && !nologonallowed(win))
        return refused(
            QString(),
            QStringLiteral("You must log off and log on properly before this function is allowed"));
    // Applies to logged-on users alone. Windows 1, 2, 5 and 61 are in both sets: without a logon
    // they pass here, while a user logged on without system privilege is refused. Window 100 is in
    // this set but not in the other, so it needs a logon and the privilege.
    if (f.loggedon && !f.systempriv && sysprivrequired(win))
        return refused(
            QString(),
            QStringLiteral("Only administrators with ISP system privilege is allowed to use this function"));
    // The lower bound is enough to tell a dialog from a list window, because a number without a
    // row was refused at the top. The two kinds differ in the result so that the caller can run
    // the dialog modally.
    if (win >= kFirstModalWin)
        return GateResult{GateResult::Modal, win, {}, {}};
    return GateResult{GateResult::Open, win, {}, {}};
}

} // namespace korv
