/*
 * Turns compact text descriptions of tables into table definitions, creates a SQLite database from
 * them, and runs the SQL that fills and reads it. Data flows from the two raw arrays through
 * buildSchema() into static lists; open() passes the main list on to createSchema(), which builds
 * one DDL script and hands it to exec(). The methods of IspDb share one connection handle, m_db,
 * so open() must succeed before any SQL is run through the object. Statements with values go
 * through query(), which converts between QVariant and SQLite's storage types, while exec() takes
 * whole scripts without arguments. Timestamps are kept as fixed-width text, written by
 * ispTimestamp() and read back by parseIspTimestamp().
 */
#include "ispdb.h"

#include "filestore.h"
#include "platform/tdatetime.h"

#include <QHash>
#include <sqlite3.h>

namespace sim {

namespace {

// Columns as "NAME TYPE" pairs: V<n> VARCHAR(n), I INTEGER, B BIGINT, S SMALLINT,
// D<p>.<s> DECIMAL(p,s), T TIMESTAMP. "NAME TYPE =OTHER" is a second name of column OTHER: the
// same value under the name another level of the server (or another view of it) selects.
struct RawTable
{
    // Spliced unquoted into CREATE, DROP and index statements, so it has to be a plain identifier
    // that SQLite does not reserve as a keyword.
    const char *name;
    // One comma-separated string; the order of the pairs becomes the column order of the table,
    // and with it the order of the values in a "SELECT *".
    const char *columns;
};

// Adjacent string literals are joined without a separator, so a literal that is followed by
// another one must end in a comma. If "LOCKED V8" were followed directly by "PASSEXP I",
// buildSchema() would read "LOCKED V8PASSEXP I": a single column LOCKED whose length "8PASSEXP"
// converts to 0, and PASSEXP would vanish without an error. The name after "=" has to be another
// column of the same table, because createTableSql() turns it into an expression over that row.
const RawTable kTables[] = {
    {"STATUS",
     "SERVER_NAME V64, SERVER_HLA V64, SERVER_LLA V32, SERVER_URL V200, SERVER_PASSSET V8, "
     "INSTALL_DATE T, RESTART_DATE T, AUTHENTICATION V8, PASSEXP I, INVALIDPWLIMIT I, "
     "MINPWLENGTH I, REGISTRATION V8, AVAILABILITY V16, ACCOUNTING V8, ACTLOGRETENTION I, "
     "SUMMARYRETENTION I, LICENSEAUDITPERIOD I, LASTLICENSEAUDIT T, LICENSECOMPLIANCE V8, "
     "SCHEDULER V8, MAXSESSIONS I, MAXSCHEDSESSIONS I, EVENTRETENTION I, CLIENTACTDURATION I, "
     "RANDOMIZE I, QUERYSCHEDPERIOD V16, MAXCMDRETRIES V16, RETRYPERIOD I, SCHEDMODE V16, "
     "LOGMODE V16, DBRPTMODE V16, ACTIVERECEIVERS V64, CONFIG_MANAGER V8, CROSSDEFINE V8, "
     "PLATFORM V32, VERSION I, RELEASE I, LEVEL I, SUBLEVEL I, SUBFILE V16, MACHINE_GUID V64, "
     "LDAP_USER V256, LDAP_PASSSET V8, DEFAULT_AUTHENTICATION V16, "
     "TARGET_REPL_SERVER_NAME V64, REPL_RETENTION I, DEFAULT_REPL_RULE_BACKUP V32, "
     "DEFAULT_REPL_RULE_ARCHIVE V32, DEFAULT_REPL_RULE_SPACEMAN V32, OUTBOUND_REPL V16, "
     "WEBAUTHTIMEOUT I, REFRESH_INTERVAL I, CONTEXT_MESSAGING V8, CPUINFO_REFRESH I, "
     "TOCLOADRETENTION I, ARCHRETPROT V8, FAIL_OVER_HLA V64"},
    {"DB",
     "DATABASE_NAME V32, TOT_FILE_SYSTEM_MB B, USED_DB_SPACE_MB B, FREE_SPACE_MB B, "
     "PAGE_SIZE I, TOTAL_PAGES B, USABLE_PAGES B, USED_PAGES B, FREE_PAGES B, "
     "BUFF_HIT_RATIO D5.1, TOTAL_BUFF_REQ B, SORT_OVERFLOW B, PKG_HIT_RATIO D5.1, "
     "LAST_REORG T, FULL_DEV_CLASS V32, NUM_BACKUP_INCR I, LAST_BACKUP_DATE T, "
     "PHYSICAL_VOLUMES I, DB_AUTO_BACKUP V8, NUM_BACKUP_STREAMS I, COMPRESS_DB_BACKUPS V8, "
     "PROTECT_MASTER_KEY V8, PCT_UTILIZED D5.1"},
    {"DBSPACE", "LOCATION V256, TOTAL_FS_SIZE_MB B, USED_FS_SIZE_MB B, FREE_SPACE_MB B"},
    {"LOG",
     "TOTAL_SPACE_MB B, USED_SPACE_MB D18.2, FREE_SPACE_MB D18.2, ACTIVE_LOG_DIR V256, "
     "ARCH_LOG_DIR V256, MIRROR_LOG_DIR V256, AFAILOVER_LOG_DIR V256, ARCHLOG_TOL_FS_MB B, "
     "ARCHLOG_USED_FS_MB B, ARCHLOG_FREE_FS_MB B, MIRLOG_TOL_FS_MB B, MIRLOG_USED_FS_MB B, "
     "AFAILOVER_TOL_FS_MB B, AFAILOVER_USED_FS_MB B, PCT_UTILIZED D5.1"},
    {"ADMINS",
     "ADMIN_NAME V64, LASTACC_TIME T, PWSET_TIME T, CONTACT V128, LOCKED V8, "
     "INVALID_PW_COUNT I, SYSTEM_PRIV V8, POLICY_PRIV V128, STORAGE_PRIV V128, "
     "ANALYST_PRIV V8, OPERATOR_PRIV V8, CLIENT_ACCESS V128, CLIENT_OWNER V128, REG_TIME T, "
     "REG_ADMIN V64, PROFILE V64, PASSEXP I, EMAIL_ADDRESS V128, SSL_REQUIRED V8, "
     "SESSION_SECURITY V16, AUTHENTICATION V8, ALERT_EMAIL V8"},
    {"SIM_ADMIN_PW", "ADMIN_NAME V64, PASSWORD V64, EXPIRED I"},
    {"DOMAINS",
     "DOMAIN_NAME V32, SET_LAST_ACTIVATED V32, ACTIVATE_DATE T, DEFMGMTCLASS V32, NUM_NODES I, "
     "BACKRETENTION I, ARCHRETENTION I, DESCRIPTION V256, PROFILE V64, CHG_TIME T, "
     "CHG_ADMIN V64, ACTIVESTGPOOLS V256"},
    {"POLICYSETS",
     "DOMAIN_NAME V32, SET_NAME V32, DEFMGMTCLASS V32, DESCRIPTION V256, PROFILE V64, "
     "CHG_TIME T, CHG_ADMIN V64"},
    {"MGMTCLASSES",
     "DOMAIN_NAME V32, SET_NAME V32, CLASS_NAME V32, DEFAULTMC V8, DESCRIPTION V256, "
     "SPACEMGTECHNIQUE V16, AUTOMIGNONUSE I, MIGREQUIRESBKUP V8, MIGDESTINATION V32, "
     "CHG_TIME T, CHG_ADMIN V64, PROFILE V64"},
    {"BU_COPYGROUPS",
     "DOMAIN_NAME V32, SET_NAME V32, CLASS_NAME V32, COPYGROUP_NAME V32, VEREXISTS V8, "
     "VERDELETED V8, RETEXTRA V8, RETONLY V8, MODE V16, SERIALIZATION V16, FREQUENCY I, "
     "DESTINATION V32, CHG_TIME T, CHG_ADMIN V64"},
    {"AR_COPYGROUPS",
     "DOMAIN_NAME V32, SET_NAME V32, CLASS_NAME V32, COPYGROUP_NAME V32, RETVER V8, "
     "SERIALIZATION V16, DESTINATION V32, CHG_TIME T, CHG_ADMIN V64"},
    {"DEVCLASSES",
     "DEVCLASS_NAME V32, ACCESS_STRATEGY V16, STGPOOL_COUNT I, DEVTYPE V16, FORMAT V16, "
     "CAPACITY V16, MOUNTLIMIT V8, MOUNTWAIT I, MOUNTRETENTION I, PREFIX V16, "
     "LIBRARY_NAME V32, DIRECTORY V256, SERVERNAME V64, RETRYPERIOD I, RETRYINTERVAL I, "
     "LAST_UPDATE_BY V64, LAST_UPDATE T, SHARED V8, SCALECAPACITY V8, DRIVE_ENCRYPTION V16, "
     "LBPROTECT V16, HLADDRESS V64, MINCAPACITY V16, WORM V8, TWOSIDED V8"},
    {"LIBRARIES",
     "LIBRARY_NAME V32, LIBRARY_TYPE V16, SHARED V8, LANFREE V8, OBSERVE V8, SERIAL V32, "
     "AUTOLABEL V8, RESETDRIVES V8, RELABELSCRATCH V8, PRIMARY_LIB_MANAGER V64, WWN V32, "
     "CHG_TIME T, CHG_ADMIN V64"},
    {"DRIVES",
     "LIBRARY_NAME V32, DRIVE_NAME V32, DEVICE_TYPE V16, ONLINE V8, READ_FORMATS V64, "
     "WRITE_FORMATS V64, ELEMENT I, DRIVE_STATE V16, ALLOCATED_TO V64, LAST_UPDATE_BY V64, "
     "LAST_UPDATE T, CLEAN_FREQ V16, DRIVE_SERIAL V32, VOLUME_NAME V256"},
    {"PATHS",
     "SOURCE_NAME V64, SOURCE_TYPE V16, DESTINATION_NAME V64, DESTINATION_TYPE V16, "
     "LIBRARY_NAME V32, DEVICE V64, ONLINE V8, LAST_UPDATE_BY V64, LAST_UPDATE T"},
    {"LIBVOLUMES",
     "LIBRARY_NAME V32, VOLUME_NAME V256, STATUS V16, OWNER V64, LAST_USE V16, "
     "HOME_ELEMENT I, CLEANINGS_LEFT I, DEVTYPE V16, MEDIATYPE V16"},
    {"STGPOOLS",
     "STGPOOL_NAME V32, POOLTYPE V16, DEVCLASS V32, STG_TYPE V16, EST_CAPACITY_MB D18.2, "
     "PCT_UTILIZED D5.1, PCT_MIGR D5.1, PCT_LOGICAL D5.1, HIGHMIG I, LOWMIG I, MIGPROCESS I, "
     "NEXTSTGPOOL V32, MAXSIZE V32, ACCESS V16, DESCRIPTION V256, COLLOCATE V16, RECLAIM I, "
     "MAXSCRATCH I, NUMSCRATCHUSED I, REUSEDELAY I, RECLAIMPROCESS I, OFFSITERECLAIMLIMIT V16, "
     "DEDUPLICATE V8, COMPRESSION V8, ENCRYPTED V8, SPACE_SAVED_MB D18.2, CHG_TIME T, "
     "CHG_ADMIN V64, CACHE V8, MIGR_RUNNING V8, RECL_RUNNING V8"},
    {"STGPOOL_DIRS",
     "STGPOOL_NAME V32, DIR_NAME V256, DIRECTORY V256, ACCESS V16, FREE_SPACE_MB B, "
     "TOTAL_SPACE_MB B, FILE_SYSTEM V256"},
    {"CONTAINERS",
     "CONTAINER_NAME V256, STGPOOL_NAME V32, TYPE V16, STATE V16, FREE_SPACE_MB D18.2, "
     "TOTAL_SPACE_MB D18.2"},
    {"VOLUMES",
     "VOLUME_NAME V256, STGPOOL_NAME V32, DEVCLASS_NAME V32, EST_CAPACITY_MB D18.2, "
     "PCT_UTILIZED D5.1, STATUS V16, ACCESS V16, PCT_RECLAIM D5.1, SCRATCH V8, "
     "ERROR_STATE V8, TIMES_MOUNTED I, WRITE_PASS I, LAST_WRITE_DATE T, LAST_READ_DATE T, "
     "PENDING_DATE T, WRITE_ERRORS I, READ_ERRORS I, LOCATION V256, CHG_TIME T, CHG_ADMIN V64"},
    {"NODES",
     "NODE_NAME V64, PLATFORM_NAME V32, DOMAIN_NAME V32, PWSET_TIME T, INVALID_PW_COUNT I, "
     "CONTACT V128, COMPRESSION V8, ARCHDELETE V8, BACKDELETE V8, LOCKED V8, LASTACC_TIME T, "
     "REG_TIME T, REG_ADMIN V64, LASTSESS_COMMMETH V16, LASTSESS_RECVD B, LASTSESS_SENT B, "
     "LASTSESS_DURATION D18.2, CLIENT_VERSION I, CLIENT_RELEASE I, CLIENT_LEVEL I, "
     "CLIENT_SUBLEVEL I, CLIENT_OS_LEVEL V32, OPTION_SET V64, URL V200, NODETYPE V16, "
     "PASSEXP I, MAX_MP_ALLOWED I, TCP_NAME V64, TCP_ADDRESS V64, SESSION_INITIATION V32, "
     "COLLOCGROUP_NAME V32, PROXY_TARGET V256, PROXY_AGENT V256, EMAIL_ADDRESS V128, "
     "DEDUPLICATION V16, SESSION_SECURITY V16, REPL_STATE V16, REPL_MODE V16, "
     "BKREPLRULEDEFAULT V32, ARREPLRULEDEFAULT V32, SPREPLRULEDEFAULT V32, DECOMM_STATE V8, "
     "CLIENT_OS_NAME V64, APPLICATION_VERSION I, APPLICATION_RELEASE I, APPLICATION_LEVEL I, "
     "APPLICATION_SUBLEVEL I, KEEP_MP V8, AUTO_FS_RENAME V8, VALIDATEPROTOCOL V16, "
     "DATAWRITEPATH V16, DATAREADPATH V16, TXNGROUPMAX I, CLIENT_HLA V64, CLIENT_LLA V32, "
     "ROLE_O V16, BACKUP_INITIATION V16, AUTHENTICATION V16, SSL_REQUIRED V16, "
     "SPLIT_LARGE_OBJECTS V8, DECOMM_DATE T, HYPERVISOR V64, CLIENT_PRODUCTS V64, PVENDOR V64, "
     "PBRAND V64, PMODEL V64, PTYPE V64, PCOUNT I, "
     "REPL_BKRULE V32 =BKREPLRULEDEFAULT, REPL_ARRULE V32 =ARREPLRULEDEFAULT, "
     "REPL_SPRULE V32 =SPREPLRULEDEFAULT"},
    {"FILESPACES",
     "NODE_NAME V64, FILESPACE_NAME V256, FILESPACE_ID I, FILESPACE_TYPE V32, CAPACITY D18.2, "
     "PCT_UTIL D5.1, BACKUP_START T, BACKUP_END T, DELETE_OCCURRED T, UNICODE_FILESPACE V8, "
     "FILESPACE_HEXNAME V512, LAST_ARCHIVE_COMPLETE T, "
     "BK_REPLRULE_NAME V32, BK_REPLRULE_STATE V16, AR_REPLRULE_NAME V32, AR_REPLRULE_STATE V16, "
     "SP_REPLRULE_NAME V32, SP_REPLRULE_STATE V16, LAST_REPL_COMP T, DECOMM_STATE V8, DECOMM_DATE T"},
    {"REPLICATIONVIEW",
     "NODE_NAME V64, FSNAME V256, FSID I, START_TIME T, END_TIME T, PROC_ID I, COMP_STATE V32, "
     "PHASE V32, STATE V32, BKSERVER V64, TOTFILES_TO_REPLICATE B, TOTBYTES_TO_REPLICATE B, "
     "TOTBYTES_REPLICATED B"},
    {"OCCUPANCY",
     "NODE_NAME V64, TYPE V8, FILESPACE_NAME V256, STGPOOL_NAME V32, NUM_FILES B, "
     "PHYSICAL_MB D18.2, LOGICAL_MB D18.2, REPORTING_MB D18.2, FILESPACE_ID I"},
    {"AUDITOCC",
     "NODE_NAME V64, BACKUP_MB B, BACKUP_COPY_MB B, ARCHIVE_MB B, ARCHIVE_COPY_MB B, "
     "SPACEMG_MB B, SPACEMG_COPY_MB B, TOTAL_MB B"},
    {"VOLUMEUSAGE",
     "NODE_NAME V64, COPY_TYPE V16, FILESPACE_NAME V256, STGPOOL_NAME V32, VOLUME_NAME V256, "
     "FILESPACE_ID I"},
    {"COLLOCGROUP",
     "COLLOCGROUP_NAME V32, DESCRIPTION V256, NODE_NAME V64, CHG_TIME T, CHG_ADMIN V64"},
    {"CLOPTSETS", "OPTIONSET_NAME V64, DESCRIPTION V256, LAST_UPDATE_BY V64, PROFILE V64"},
    {"CLIENTOPTS",
     "OPTIONSET_NAME V64, OPTION_NAME V64, SEQNUMBER I, OPTION_VALUE V256, FORCE V8"},
    {"CLIENT_SCHEDULES",
     "DOMAIN_NAME V32, SCHEDULE_NAME V32, DESCRIPTION V256, ACTION V16, OPTIONS V256, "
     "OBJECTS V256, PRIORITY I, STARTDATE V16, STARTTIME V16, DURATION I, DURUNITS V16, "
     "PERIOD I, PERUNITS V16, DAYOFWEEK V16, EXPIRATION V16, CHG_TIME T, CHG_ADMIN V64, "
     "PROFILE V64, SCHED_STYLE V16, ENH_MONTH V64, DAYOFMONTH V64, WEEKOFMONTH V64, "
     "SUBACTION V32"},
    {"ADMIN_SCHEDULES",
     "SCHEDULE_NAME V32, DESCRIPTION V256, COMMAND V1024, PRIORITY I, STARTDATE V16, "
     "STARTTIME V16, DURATION I, DURUNITS V16, PERIOD I, PERUNITS V16, DAYOFWEEK V16, "
     "EXPIRATION V16, ACTIVE V8, CHG_TIME T, CHG_ADMIN V64, PROFILE V64, SCHED_STYLE V16, "
     "ENH_MONTH V64, DAYOFMONTH V64, WEEKOFMONTH V64, MAXRUNTIME I"},
    {"ASSOCIATIONS",
     "DOMAIN_NAME V32, SCHEDULE_NAME V32, NODE_NAME V64, CHG_TIME T, CHG_ADMIN V64"},
    {"EVENTS",
     "SCHEDULED_START T, ACTUAL_START T, DOMAIN_NAME V32, SCHEDULE_NAME V32, NODE_NAME V64, "
     "STATUS V16, RESULT I, REASON V256, COMPLETED T"},
    {"SESSIONS",
     "SESSION_ID I, START_TIME T, COMMMETHOD V16, STATE V16, WAIT_SECONDS I, BYTES_SENT B, "
     "BYTES_RECEIVED B, SESSION_TYPE V16, CLIENT_PLATFORM V32, CLIENT_NAME V64, "
     "OWNER_NAME V64, MOUNT_POINT_WAIT V256, INPUT_MOUNT_WAIT V256, INPUT_VOL_WAIT V256, "
     "INPUT_VOL_ACCESS V256, OUTPUT_MOUNT_WAIT V256, OUTPUT_VOL_WAIT V256, "
     "OUTPUT_VOL_ACCESS V256, LAST_VERB V32, VERB_STATE V16"},
    {"PROCESSES",
     "PROCESS_NUM I, PROCESS V64, START_TIME T, FILES_PROCESSED B, BYTES_PROCESSED B, "
     "STATUS V1024"},
    {"SUMMARY",
     "START_TIME T, END_TIME T, ACTIVITY V32, NUMBER I, ENTITY V64, COMMMETH V16, "
     "ADDRESS V64, SCHEDULE_NAME V32, EXAMINED B, AFFECTED B, FAILED B, BYTES B, IDLE I, "
     "MEDIAW I, PROCESSES I, SUCCESSFUL V8, VOLUME_NAME V256, DRIVE_NAME V32, "
     "LIBRARY_NAME V32, LAST_USE V16, COMM_WAIT I, NUM_OFFSITE_VOLS I, ACTIVITY_TYPE V32, "
     "ACTIVITY_DETAILS V256, SUB_ENTITY V64"},
    {"ACTLOG",
     "DATE_TIME T, MSGNO I, SEVERITY V1, MESSAGE V1024, ORIGINATOR V8, NODENAME V64, "
     "OWNERNAME V64, SCHEDNAME V32, DOMAINNAME V32, SESSID I, SERVERNAME V64, SESSION I, "
     "PROCESS I"},
    {"SCRIPT_NAMES",
     "NAME V32, DESCRIPTION V256, MANAGING_PROFILE V64, CHG_TIME T, CHG_ADMIN V64, PROFILE V64"},
    {"SCRIPTS", "NAME V32, LINE I, COMMAND V1024, CHG_TIME T, CHG_ADMIN V64"},
    {"SERVERS",
     "SERVER_NAME V64, HL_ADDRESS V64, LL_ADDRESS V32, DESCRIPTION V256, ALLOW_REPLACE V8, "
     "NODE_NAME V64, LAST_ACCESS_TIME T, COMM_METHOD V16, URL V200, SESSION_SECURITY V16, "
     "SSL V8, LASTACC_TIME T, PROFILE V64, GRACE_DEL_PERIOD I, ALLOWREPLACE V8, VALIDATEPROTOCOL V8, "
     "CROSSDEFINE V8, OBJECTAGENT V8, SERVERPA_SET V8, NODEPA_SET V8"},
    {"SERVER_GROUP", "GROUP_NAME V64, DESCRIPTION V256, CHG_TIME T, CHG_ADMIN V64"},
    {"GROUP_MEMBER", "GROUP_NAME V64, MEMBER_NAME V64"},
    {"DATAMOVERS",
     "MOVER_NAME V64, TYPE V16, HL_ADDRESS V64, LL_ADDRESS V32, USER_NAME V64, "
     "DATA_FORMAT V32, ONLINE V8"},
    {"VFSMAPPINGS",
     "NODE_NAME V64, VIRTUAL_FS_NAME V256, FILESYSTEM V256, PATH V256, HEXPATH V512, "
     "FILESPACE_NAME V256 =FILESYSTEM, HEXADECIMAL V8"},
    {"STGRULES",
     "RULENAME V32, ACTIONTYPE V16, DESCRIPTION V256, ACTIVE V8, STARTTIME V16, DURATION I, "
     "MAXPROCESS I, SRCPOOLS V256, TGTPOOL V32, DELAY I, AUDITLEVEL I, NODELIST V256, "
     "NAMETYPE V16, FSLIST V256, CODETYPE V16, PCTUNUSED I, SRCPOOL V256 =SRCPOOLS, "
     "TYPE V16 =ACTIONTYPE"},
    {"RETSETS",
     "ID I, NAME V64, DESCRIPTION V256, RULE_NAME V64, PIT_DATE T, STATE V16, EXPDATE T, "
     "SIZE_MB D14.2, RETENTION V16, RULENAME V64 =RULE_NAME, PITDATE T =PIT_DATE, "
     "DESCR V256 =DESCRIPTION"},
    {"RETRULES",
     "NAME V64, DESCRIPTION V256, ACTIVE V8, RETENTION I, FREQUENCY V32, STARTTIME V16, START T, "
     "NEXTSTART T, SCHEDSTYLE V16, DAY_OF_WEEK V64, MONTH V64, DAY_OF_MONTH V64, "
     "WEEK_OF_MONTH V64, NODES V1024, FILESPACES V1024, NAMETYPE V16, CODETYPE V16, "
     "DESCR V256 =DESCRIPTION, ISACTIVE V8 =ACTIVE, RETDAYS I =RETENTION"},
    {"SIM_RETSETCONTENTS",
     "ID I, NODE_NAME V64, FILESPACE_NAME V256, OBJECT_TYPE I, BACKUP_STATE V16, OBJECT_ID I, "
     "BACKUP_TIME T, CLIENT_NAME V1024, RULE_NAME V64"},
    {"JOBS", "JOBID I, TYPE V32, STATUS V32, STARTDATE T, ENDDATE T"},
    {"TABLES",
     "TABSCHEMA V32, TABNAME V64, CREATE_TIME T, COLCOUNT I, INDEX_COLCOUNT I, "
     "UNIQUE_INDEX V8, REMARKS V256"},
    {"COLUMNS",
     "TABSCHEMA V32, TABNAME V64, COLNAME V64, COLNO I, TYPESCHEMA V32, TYPENAME V32, "
     "LENGTH I, SCALE I, NULLS V8, REMARKS V256"},
    {"BACKUPSETS",
     "NODE_NAME V64, BACKUPSET_NAME V256, PIT_DATE T, RETENTION V16, DESCRIPTION V256, "
     "DEVCLASS V32, HAS_TOC V8, DATE_TIME T =PIT_DATE"},
    {"SUBRULES",
     "PARENT_RULE V32, SUBRULE_NAME V32, ACTIONTYPE V16, NODE_NAME V64, FILESPACE_NAME V256, "
     "TIERDELAY I, MAXPROCESS I, FSID I, NAMETYPE V16, CODETYPE V16, "
     "PARENTRULENAME V32 =PARENT_RULE, SUBRULENAME V32 =SUBRULE_NAME, ACTION_TYPE V16 =ACTIONTYPE, "
     "NODENAME V64 =NODE_NAME, PATTERN V256 =FILESPACE_NAME, DELAY I =TIERDELAY"},
    // The server's own status monitor (settings, thresholds, status, alerts, alert triggers).
    {"TSM_MON_SETTINGS",
     "MONITOR_STATUS V8, STATUS_INTERVAL I, STATUS_RETENTION I, MONITOR_ALERT V8, "
     "ALERT_INTERVAL I, ALERT_EMAIL V8, ALERT_ADMIN V8, FROM_EMAIL V128, SMTP_HOST V128, "
     "SMTP_PORT I, ACTIVE_DURATION I, INACTIVE_DURATION I, CLOSED_DURATION I, MON_ADMIN V64, "
     "MON_GROUP V64, MON_SERVERS V1024, INT_ATRISK_APP I, USE_SKIPF_APP V8, INT_ATRISK_VM I, "
     "USE_SKIPF_VM V8, INT_ATRISK_SYSTEM I, USE_SKIPF_SYSTEM V8, DEPLOY_DIR V256, "
     "DEPLOY_MAXPKGS I, DEPLOY_MGRSTATUS V8"},
    {"TSM_MON_THRESHOLDS", "NAME V64, ACTIVITY V64, CONDITION I, VALUE V64, REPORT_STATUS V16"},
    {"TSM_MON_STATUS",
     "SERVER V64, STATUS V16, DATETIME T, NAME V64, ACTIVITY_NAME V64, VALUE D18.2, "
     "STRVALUE V256, ACTIVE I"},
    {"TSM_MON_ALERT",
     "ALERTID I, MSGNUM I, SOURCE_NAME V64, SOURCE_TYPE V16, FIRST T, LATEST T, COUNT I, "
     "STATUS V16, STATUSCHG T, CATEGORY V16, MESSAGE V1024, ASSIGNED V64, RESOLVEDBY V64, "
     "REMARK V256"},
    {"TSM_MON_ALERTTRIG", "MSGNAME V16, CATEGORY V16, ADMIN V64"},
    {"SIM_EXPORTS", "EXPORT_ID V64, START_TIME T, STATE V16, PROCESS I, COMMAND V1024"},
    // Enterprise configuration, server options and licences.
    {"PROFILES", "CONFIG_MANAGER V64, PROFILE_NAME V32, LOCKED V8, DESCRIPTION V256"},
    {"PROF_ASSOCIATIONS", "CONFIG_MANAGER V64, PROFILE_NAME V32, ASSOC_OBJECT V32, OBJECT_NAME V64"},
    {"SUBSCRIPTIONS", "CONFIG_MANAGER V64, PROFILE_NAME V32, SUBSCRIBER V64, IS_CURRENT V8, LAST_UPDATE T"},
    {"OPTIONS", "OPTION_NAME V64, OPTION_VALUE V256"},
    // One row; a licence's count in use and count licensed, in the server's own column order.
    {"LICENSES",
     "MGSYSLAN_ACT I, MGSYSLAN_LIC I, LIBRARY_ACT I, LIBRARY_LIC I, DRM_LIC I, DRM_ACT I, ORACLE_ACT I, "
     "ORACLE_LIC I, COMPLIANCE V16, AUDIT_DATE T"},
    // Database backups and the volume history; database backups still running.
    {"VOLHISTORY",
     "DATE_TIME T, UNIQUE I, TYPE V16, BACKUP_SERIES I, BACKUP_OPERATION I, VOLUME_SEQ I, "
     "DEVCLASS V32, VOLUME_NAME V256, LOCATION V256, COMMAND V256"},
    {"DBBACKUPTRIGGER",
     "DEVCLASS V32, LOGFULLPCT I, NUMINCREMENTAL I, MININTERVAL I, MINLOGFREE I, INCRDEVCLASS V32, "
     "CHG_TIME T, CHG_ADMIN V64"},
    {"SIM_DBBACKUPS", "PROCESS_NUM I, TYPE V16, DEVCLASS V32, STREAMS I, START_TIME T, END_TIME T"},
    // The mirrored database and log volumes of servers before 6.1.
    {"DBVOLUMES",
     "COPY1_NAME V256, COPY1_STATUS V16, COPY2_NAME V256, COPY2_STATUS V16, COPY3_NAME V256, "
     "COPY3_STATUS V16, AVAIL_SPACE_MB I, ALLOC_SPACE_MB I, FREE_SPACE_MB I"},
    {"LOGVOLUMES",
     "COPY1_NAME V256, COPY1_STATUS V16, COPY2_NAME V256, COPY2_STATUS V16, COPY3_NAME V256, "
     "COPY3_STATUS V16, AVAIL_SPACE_MB I, ALLOC_SPACE_MB I, FREE_SPACE_MB I"},
    // Client deployment: the deployment manager's packages and the archived objects of nodes.
    {"CLIENT_PKG",
     "PKG_TYPE V32, VERSION V32, PLATFORM V32, ARCH V32, PKGDATE T, STATE V8, POSTN V256, "
     "ARCHIVE_DESC V256, VER I, REL I, MOD I, FIX I, MIN_VER I, MIN_REL I, MIN_MOD I, MIN_FIX I, "
     "RTRV_PATH V256"},
    {"ARCHIVES",
     "NODE_NAME V64, FILESPACE_NAME V256, FILESPACE_ID I, TYPE V8, HL_NAME V256, LL_NAME V256, "
     "OBJECT_ID B, ARCHIVE_DATE T, OWNER V64, DESCRIPTION V256, CLASS_NAME V32"},
    // NAS images and their tables of contents (Query NASBAckup, Query TOC).
    {"SIM_NASIMAGES",
     "NODE_NAME V64, FILESPACE_NAME V256, OBJECT_TYPE V32, SIZE_MB D18.2, CREATED T, HAS_TOC V8, "
     "CLASS_NAME V32, STGPOOL_NAME V32, SNAPMIRROR I"},
    {"SIM_NASTOC",
     "NODE_NAME V64, FILESPACE_NAME V256, CREATED T, NAME V256, HEXNAME V512, TYPE V16, SIZE B, CHANGED T"},
    // Restartable and running restores.
    {"RESTORES",
     "SESSION I, RESTORE_STATE V16, RESTORE_MINUTES I, NODE_NAME V64, FILESPACE_ID I, "
     "FILESPACE_NAME V256, FILESPEC V256"},
    // The disaster recovery manager: its media, settings, managed pools and recovery plan files.
    {"DRMEDIA",
     "VOLUME_NAME V256, STATE V32, UPD_DATE T, LOCATION V256, STGPOOL_NAME V32, LIB_NAME V32, VOLTYPE V32"},
    {"DRMSTATUS",
     "PLANPREFIX V200, INSTRPREFIX V200, PLANVPOSTFIX V1, NONMOUNTNAME V255, COURIERNAME V255, "
     "VAULTNAME V255, DBBEXPIREDAYS I, CHECKLABEL V3, FILEPROCESS V3, CMDFILENAME V255, RPFEXPIREDAYS I"},
    {"DRMPSTGPOOLS", "STGPOOL_NAME V32"},
    {"DRMCSTGPOOLS", "STGPOOL_NAME V32"},
    {"DRMCCSTGPOOLS", "STGPOOL_NAME V32"},
    {"DRMASTGPOOLS", "STGPOOL_NAME V32"},
    {"DRMSRPF",
     "RPF_NAME V256, NODE_NAME V64, DEVCLASS_NAME V32, TYPE V16, MGMTCLASS_NAME V32, RPF_SIZE B, "
     "RPF_DELETE V3, RPF_DELDATE T"},
    {"DRMTRPF",
     "RPF_NAME V256, NODE_NAME V64, DEVCLASS_NAME V32, TYPE V16, MGMTCLASS_NAME V32, RPF_SIZE B, "
     "RPF_DELETE V3, RPF_DELDATE T"},
    // DRM machines, their characteristics and recovery instructions (one row per line, in line
    // order), recovery media and the associations of both.
    {"DRMMACHINE",
     "MACHINE_NAME V64, PRIORITY I, BUILDING V16, FLOOR V16, ROOM V16, ADSM_SERVER V3, DESCRIPTION V255, "
     "CHARACTERISTICS V3, RECINSTRUCTIONS V3"},
    {"DRMMACHINECHARS", "MACHINE_NAME V64, LINE_NUM I, CHARACTERISTICS V255"},
    {"DRMMACHINERECINST", "MACHINE_NAME V64, LINE_NUM I, RECINSTRUCTIONS V255"},
    {"DRMMACHINENODE", "MACHINE_NAME V64, NODE_NAME V64"},
    {"DRMRECOVERYMEDIA",
     "RECMEDIA_NAME V30, TYPE V8, VOLUMES V255, LOCATION V255, DESCRIPTION V255, PRODUCT V16, PRODUCT_INFO V255"},
    {"DRMMACHINERECMEDIA", "MACHINE_NAME V64, RECMEDIA_NAME V30"},
};

// DB and LOG as servers before 6.1 keep them.
const RawTable kTablesBefore61[] = {
    {"DB",
     "AVAIL_SPACE_MB I, CAPACITY_MB I, MAX_EXTENSION_MB I, MAX_REDUCTION_MB I, PAGE_SIZE I, "
     "USABLE_PAGES I, USED_PAGES I, PCT_UTILIZED D4.1, MAX_PCT_UTILIZED D4.1, PHYSICAL_VOLUMES I, "
     "BUFF_POOL_PAGES I, TOTAL_BUFFER_REQ D18.0, CACHE_HIT_PCT D4.1, CACHE_WAIT_PCT D4.1, "
     "BACKUP_RUNNING V3, BACKUP_TYPE V20, NUM_BACKUP_INCR I, BACKUP_CHG_MB D8.1, BACKUP_CHG_PCT D4.1, "
     "LAST_BACKUP_DATE T, DB_REORG_EST I, DB_REORG_EST_TIME T"},
    {"LOG",
     "AVAIL_SPACE_MB I, CAPACITY_MB I, MAX_EXTENSION_MB I, MAX_REDUCTION_MB I, PAGE_SIZE I, "
     "USABLE_PAGES I, USED_PAGES I, PCT_UTILIZED D4.1, MAX_PCT_UTILIZED D4.1, PHYSICAL_VOLUMES I, "
     "LOG_POOL_PAGES I, LOG_POOL_PCT_UTIL D4.1, LOG_POOL_PCT_WAIT D4.1, CUMULATIVE_CONSUMPTION D18.2, "
     "CONSUMPTION_DATE T"},
};

// Parses the pair notation into definitions, keeping the order of tables and columns. Taking the
// array by reference lets the compiler deduce its length N, so both raw arrays, though of
// different size, go through the same code without a count or an end marker. Nothing is reported
// for a malformed pair: value() yields an empty string for a part that isn't there, and the
// fallbacks below then apply.
template <size_t N> QList<TableDef> buildSchema(const RawTable (&tables)[N])
{
    QList<TableDef> out;
    for (const RawTable &raw : tables) {
        TableDef t;
        t.name = QString::fromLatin1(raw.name);
        // Splitting at every comma works because no pair contains one itself; this is why
        // precision and scale are written with a dot, as in D18.2.
        const QStringList cols = QString::fromLatin1(raw.columns).split(QLatin1Char(','));
        for (const QString &col : cols) {
            // simplified() removes the blank left after each comma and collapses inner runs of
            // spaces, so the parts are reliably name, type code and optional "=OTHER". Without it
            // the leading blank would make part 0 empty and shift the rest by one.
            const QStringList parts = col.simplified().split(QLatin1Char(' '));
            ColumnDef c;
            c.name = parts.value(0);
            const QString code = parts.value(1);
            // Only the first letter selects the type; digits after it matter for D and V alone. A
            // missing or unknown code ends up as VARCHAR, with length 0 if no number follows the
            // letter.
            switch (code.isEmpty() ? u'V' : code.at(0).unicode()) {
            // For the integer types the length is the size in bytes. It describes the column to
            // readers of the definition and does not reach the DDL, since declType() writes a
            // length for DECIMAL and VARCHAR only.
            case u'I': c.typeName = QStringLiteral("INTEGER"); c.length = 4; break;
            case u'B': c.typeName = QStringLiteral("BIGINT"); c.length = 8; break;
            case u'S': c.typeName = QStringLiteral("SMALLINT"); c.length = 2; break;
            case u'T': c.typeName = QStringLiteral("TIMESTAMP"); c.length = 10; break;
            case u'D': {
                // D5.1 splits into "5" and "1", giving DECIMAL with length 5 and scale 1. Without
                // a dot the scale would be 0, the same as an explicit D18.0.
                const QStringList ps = code.mid(1).split(QLatin1Char('.'));
                c.typeName = QStringLiteral("DECIMAL");
                c.length = ps.value(0).toInt();
                c.scale = ps.value(1).toInt();
                break;
            }
            default:
                c.typeName = QStringLiteral("VARCHAR");
                c.length = code.mid(1).toInt();
                break;
            }
            // A third part counts only with a leading "="; the sign is cut off, so "=SRCPOOLS"
            // leaves sameas as "SRCPOOLS". For ordinary columns sameas stays empty, which is how
            // createTableSql() tells the two kinds apart.
            if (parts.value(2).startsWith(u'='))
                c.sameas = parts.value(2).mid(1);
            t.columns.append(c);
        }
        out.append(t);
    }
    return out;
}

// Gives the type as it appears in CREATE TABLE. SQLite does not enforce the lengths, but it
// derives the column's affinity from the words: VARCHAR(64) contains CHAR and converts numbers to
// text, the types containing INT prefer integers, and DECIMAL and TIMESTAMP get numeric affinity.
// Timestamp text survives in such a column because it does not look like a number.
QString declType(const ColumnDef &c)
{
    if (c.typeName == u"DECIMAL")
        return QStringLiteral("DECIMAL(%1,%2)").arg(c.length).arg(c.scale);
    if (c.typeName == u"VARCHAR")
        return QStringLiteral("VARCHAR(%1)").arg(c.length);
    return c.typeName;
}

} // namespace

// Built on the first call and kept until the program ends. Callers may hold on to references into
// the list, and findTable() relies on this when it returns a pointer to an element.
const QList<TableDef> &ispSchema()
{
    static const QList<TableDef> schema = buildSchema(kTables);
    return schema;
}

// These definitions use the same names, DB and LOG, as entries of ispSchema(). Creating them with
// IF NOT EXISTS would therefore leave the newer layout in place; recreateTable(), which drops the
// table first, is the way to switch a database to them.
const QList<TableDef> &ispSchemaBefore61()
{
    static const QList<TableDef> schema = buildSchema(kTablesBefore61);
    return schema;
}

// Searches ispSchema() only, ignoring case, and returns null for an unknown name. "db" thus finds
// the newer DB layout even where a database holds the one from ispSchemaBefore61(). The pointer
// belongs to the static list and must not be deleted.
const TableDef *findTable(const QString &name)
{
    for (const TableDef &t : ispSchema())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

// zzz prints three digits of milliseconds and the literal 000 pads them to six: 14:05:09 and 7 ms
// ends in "14:05:09.007000". Since all fields have a fixed width and run from year down to
// fraction, comparing two such texts as strings also orders them by time, which ORDER BY, range
// conditions and the time indexes depend on. An invalid date and time gives an empty string.
QString ispTimestamp(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz000"));
}

// Reads the first 19 characters, so the fraction is dropped and a value that went through
// ispTimestamp() comes back cut to whole seconds. If they don't form a full date and time, the
// first 10 are tried as a date alone and taken as local midnight. The fallback thus also covers
// text that begins with a valid date but continues in some other format.
QDateTime parseIspTimestamp(const QString &text)
{
    QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = plat::localdatetime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return dt;
}

// ---- IspDb ----------------------------------------------------------------------------------

IspDb::IspDb() = default;

IspDb::~IspDb()
{
    close();
}

bool IspDb::open(const QString &path, QString *error)
{
    close();
    const QByteArray file = path.toUtf8();
    // SQLITE_OPEN_CREATE makes a missing file instead of failing. SQLITE_OPEN_NOMUTEX switches off
    // SQLite's own locking of the connection, so one IspDb must not be used by two threads at the
    // same time.
    if (sqlite3_open_v2(file.constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite normally returns a handle even when opening fails, and that handle carries the
        // message. The text therefore has to be copied before close(), which is still needed to
        // release the handle.
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        close();
        return false;
    }
    // Collectors watching the same servers share their databases: a write waits for the other's.
    sqlite3_busy_timeout(m_db, 10000);
    // A server's database is the collector's own: private before its journals appear (they
    // take the database's mode).
    if (path != QLatin1String(":memory:"))
        makePrivateFile(path);
    // ISP compares LIKE patterns case-sensitively; SQLite does not by default.
    exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
    // With write-ahead logging, readers in other processes can go on while one connection writes.
    // The mode is stored in the file, whereas case_sensitive_like and synchronous belong to the
    // connection and must be set on every open. An in-memory database can't use WAL and keeps its
    // own journal mode.
    exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // Under WAL this level avoids a sync on each commit: a power failure may lose the latest
    // commits but does not corrupt the database.
    exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    return createSchema(error);
}

// Clearing the handle lets open(), a failed open and the destructor all call this without
// checking: a second call finds null and does nothing. sqlite3_close_v2 also accepts a connection
// with unfinished statements and frees it once the last of them is finalized.
void IspDb::close()
{
    if (m_db)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Adds a column to a table that an existing file already has, which createSchema() cannot do
// because of its IF NOT EXISTS. The column argument is a full declaration such as "EXPIRED
// INTEGER"; its first word, "EXPIRED", is looked up, and if it is found nothing changes and the
// result is true. Rows already present get NULL unless the declaration has a DEFAULT. For an
// unknown table the lookup is empty and the ALTER fails, giving false.
bool IspDb::addColumn(const QString &table, const QString &column)
{
    QList<QVariantList> rows;
    query(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name=?"), {table, column.section(u' ', 0, 0)}, &rows);
    // The lookup can bind the table name as a value, but SQL has no placeholders for identifiers,
    // so here both strings become part of the statement text and must come from the program
    // itself.
    return !rows.isEmpty() || exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, column));
}

// Lists the columns that can be written, comma-separated in declaration order, in the form
// insertRows() takes. For VFSMAPPINGS this is NODE_NAME, VIRTUAL_FS_NAME, FILESYSTEM, PATH,
// HEXPATH, HEXADECIMAL: FILESPACE_NAME is left out from the middle, so values must be lined up
// with this list and not with the raw description. An unknown table gives an empty string.
QString IspDb::storedColumns(const QString &table)
{
    QList<QVariantList> rows;
    // table_xinfo marks generated columns with a nonzero hidden value. SQLite rejects an INSERT
    // that names one, hence the filter.
    query(QStringLiteral("SELECT name FROM pragma_table_xinfo(?) WHERE hidden=0 ORDER BY cid"), {table}, &rows);
    QStringList out;
    for (const QVariantList &r : rows)
        out.append(r.value(0).toString());
    return out.join(u',');
}

// Inserts row by row and goes on after a failure, so false means that at least one row is missing,
// not that none was stored. No transaction is opened here: if the caller has none, each row is
// committed by itself, which is slow for many rows and can't be undone as a whole. An empty list
// of rows gives true.
bool IspDb::insertRows(const QString &table, const QString &columns, const QList<QVariantList> &rows, QString *error)
{
    // One placeholder per column, counted by the commas: "A,B,C" has two, so three "?" are joined
    // to "?,?,?". Each row must carry its values in that order; parameters left over by a shorter
    // row stay NULL.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns, QStringList(columns.count(u',') + 1, QStringLiteral("?")).join(u','));
    bool ok = true;
    for (const QVariantList &r : rows) {
        QString err;
        if (!query(sql, r, nullptr, &err)) {
            ok = false;
            // Keeps the first message, since later rows often fail for the same reason. The
            // caller's string has to be empty beforehand, otherwise its old content stays and the
            // new message is lost.
            if (error && error->isEmpty())
                *error = err;
        }
    }
    return ok;
}

bool IspDb::exec(const QString &sql, QString *error)
{
    char *msg = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        // SQLite may fail without supplying a message, for example when memory runs out; the
        // general text for the result code is used then.
        if (error)
            *error = QString::fromUtf8(msg ? msg : sqlite3_errstr(rc));
        // The message was allocated by SQLite and must go back through its own free function,
        // which accepts null.
        sqlite3_free(msg);
        return false;
    }
    return true;
}

namespace {

// Binds one value to parameter i, counted from 1. The storage type follows the variant's type and
// not the column's, though SQLite may still convert the value to the column's affinity when
// storing it. Timestamps should arrive as text from ispTimestamp(): a QDateTime would fall into
// the default branch and be written in ISO form with a "T", which doesn't sort correctly among the
// others.
void bindValue(sqlite3_stmt *st, int i, const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(st, i);
        break;
    // SQLite has a single signed 64-bit integer type, so all of these share one call; a bool is
    // stored as 0 or 1.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    default: {
        // Catches variants that have a type but no value. Under Qt 6 a variant holding a null
        // QString does count as having one, so it is bound as empty text; pass an invalid QVariant
        // to store NULL.
        if (v.isNull()) {
            sqlite3_bind_null(st, i);
            break;
        }
        const QByteArray s = v.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. That is required because s is
        // destroyed at the end of this block, before query() steps the statement. The length is
        // given explicitly, so the text is not cut at an embedded zero byte.
        sqlite3_bind_text(st, i, s.constData(), int(s.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

QVariant columnValue(sqlite3_stmt *st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return QVariant();
    default:
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
            sqlite3_column_bytes(st, i)));
    }
}

} // namespace

// Runs a single statement with its arguments bound in order; text after the first statement is
// ignored by the prepare call, so scripts belong in exec(). Results are appended to rows without
// clearing it, and if a step fails midway, the rows read until then remain there. Both rows and
// error may be null.
bool IspDb::query(const QString &sql, const QVariantList &args, QList<QVariantList> *rows,
                  QString *error)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    // The list counts from 0 and SQLite's parameters from 1, hence i + 1. Parameters beyond the
    // end of args stay unbound and act as NULL.
    for (int i = 0; i < args.size(); ++i)
        bindValue(st, i + 1, args.at(i));
    const int cols = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // Without a result list the statement is still stepped to its end, because stepping is
        // what carries out an INSERT or UPDATE.
        if (!rows)
            continue;
        QVariantList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row.append(columnValue(st, c));
        rows->append(row);
    }
    // Finalizing is needed on success and failure alike, or the statement would leak and keep the
    // connection alive after close(). The error text can still be read afterwards, since
    // finalizing a failed statement reports that same error again.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

// Counts the rows touched by the latest INSERT, UPDATE or DELETE on this connection; a SELECT in
// between doesn't reset it. After insertRows() it covers just the last successful insert and not
// the whole batch.
int IspDb::changes() const
{
    return sqlite3_changes(m_db);
}

// Takes a database without administrators as empty, whatever the other tables hold. The answer
// starts as true and changes only when a count has been read, so it is also true if ADMINS can't
// be queried. The statement is run directly because query() is not const.
bool IspDb::isEmpty() const
{
    sqlite3_stmt *st = nullptr;
    bool empty = true;
    if (sqlite3_prepare_v2(m_db, "select count(*) from ADMINS", -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        empty = sqlite3_column_int64(st, 0) == 0;
    sqlite3_finalize(st);
    return empty;
}

namespace {

// Column names are quoted since some are SQL keywords, for example UNIQUE in VOLHISTORY. A column
// with sameas becomes a generated one: "SRCPOOL V256 =SRCPOOLS" gives "SRCPOOL" VARCHAR(256)
// GENERATED ALWAYS AS ("SRCPOOLS") VIRTUAL. It is computed on reading, takes no space, follows
// each change of its source and can't be written itself. The closing semicolon lets callers join
// several of these statements into one script.
QString createTableSql(const TableDef &t)
{
    QStringList cols;
    for (const ColumnDef &c : t.columns)
        cols.append(QLatin1Char('"') + c.name + QStringLiteral("\" ") + declType(c) +
                    (c.sameas.isEmpty() ? QString()
                                        : QStringLiteral(" GENERATED ALWAYS AS (\"%1\") VIRTUAL").arg(c.sameas)));
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2);\n").arg(t.name, cols.join(u", "));
}

} // namespace

// Replaces a table by the given definition, losing all of its rows and the indexes on it. Indexes
// listed in createSchema() return when that runs again, at the next open(). Refill the table
// afterwards, and call this inside a transaction if the drop must not take effect without the new
// table.
bool IspDb::recreateTable(const TableDef &t, QString *error)
{
    return exec(QStringLiteral("DROP TABLE IF EXISTS %1;\n").arg(t.name) + createTableSql(t), error);
}

// Runs on each open(), so every statement uses IF NOT EXISTS and an existing database passes
// through unchanged. For the same reason a column newly added to kTables reaches new files only;
// existing ones need addColumn() or recreateTable(). The tables come first in the script because
// the indexes refer to them.
bool IspDb::createSchema(QString *error)
{
    QString sql;
    for (const TableDef &t : ispSchema())
        sql += createTableSql(t);
    // ISP's view of the summary records with the activity details.
    sql += QStringLiteral("CREATE VIEW IF NOT EXISTS SUMMARY_EXTENDED AS SELECT * FROM SUMMARY;\n");
    // None of these is UNIQUE, so duplicate keys are accepted; they only speed up lookups by node
    // or volume name and by time. The three time indexes support range conditions because the text
    // from ispTimestamp() sorts chronologically.
    sql += QStringLiteral(
        "CREATE INDEX IF NOT EXISTS IX_NODES ON NODES(NODE_NAME);\n"
        "CREATE INDEX IF NOT EXISTS IX_FILESPACES ON FILESPACES(NODE_NAME);\n"
        "CREATE INDEX IF NOT EXISTS IX_OCCUPANCY ON OCCUPANCY(NODE_NAME);\n"
        "CREATE INDEX IF NOT EXISTS IX_VOLUMES ON VOLUMES(VOLUME_NAME);\n"
        "CREATE INDEX IF NOT EXISTS IX_VOLUMEUSAGE ON VOLUMEUSAGE(NODE_NAME);\n"
        "CREATE INDEX IF NOT EXISTS IX_ACTLOG ON ACTLOG(DATE_TIME);\n"
        "CREATE INDEX IF NOT EXISTS IX_SUMMARY ON SUMMARY(START_TIME);\n"
        "CREATE INDEX IF NOT EXISTS IX_EVENTS ON EVENTS(SCHEDULED_START);\n");
    return exec(sql, error);
}

} // namespace sim
