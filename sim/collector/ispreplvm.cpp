/*
 * Fills the simulated server's tables with demo data on node replication and virtual machine
 * backups, answers the commands that read or change that data, and builds a 30-day grid of VM
 * backup results. The generators run as one chain that stops at the first failed statement and
 * depends on its order. The command handlers keep no state of their own: they check the words of
 * the command, then read or update the database they are given. A replication process counts as
 * running while its END_TIME is null, which ties the generated rows to the commands that start and
 * cancel processes.
 */
#include "ispreplvm.h"

#include "ispcmd.h"
#include "ispdb.h"
#include "platform/tdatetime.h"

#include <QMap>

namespace sim {

namespace {

// The outcome of the query is not passed on, so a caller sees a failed statement only as missing
// rows. Callers that take first() unchecked do so on an aggregate such as max(), which returns one
// row even when nothing matches.
QList<QVariantList> rowsOf(IspDb &db, const QString &sql, const QVariantList &args = {})
{
    QList<QVariantList> rows;
    db.query(sql, args, &rows);
    return rows;
}

// Keeps the first error: the text is written only while *error is still empty, so a later failure
// cannot hide the one that came before it. A null error pointer is accepted.
bool run(IspDb &db, const QString &sql, const QVariantList &args, QString *error)
{
    QString e;
    if (db.query(sql, args, nullptr, &e))
        return true;
    if (error && error->isEmpty())
        *error = e;
    return false;
}

// The replication processes of the nodes that replicate: per file space, one finished process
// a day for four days; the first file space also has one running now and one that has been
// running since the day before (still data to send), the second one finished an hour ago.
bool genReplicationView(IspDb &db, const QDateTime &anchor, QString *error)
{
    // The fixed order makes the choice repeatable, and the position in this list decides which
    // file spaces get the extra processes below. Without a node in SYNCSEND mode the list is
    // empty, nothing is written and the result is still true.
    const auto fs =
        rowsOf(db, QStringLiteral("SELECT f.NODE_NAME, f.FILESPACE_NAME, f.FILESPACE_ID FROM FILESPACES f "
                                  "JOIN NODES n ON n.NODE_NAME=f.NODE_NAME WHERE n.REPL_MODE='SYNCSEND' "
                                  "ORDER BY f.NODE_NAME, f.FILESPACE_ID LIMIT 6"));
    // Each row takes its own number from here: six file spaces give 24 daily rows and 3 extra
    // ones, 300 to 326. replicateNode continues from the highest number in the table.
    int proc = 300;
    bool ok = true;
    const QString insert =
        QStringLiteral("INSERT INTO REPLICATIONVIEW "
                       "(NODE_NAME,FSNAME,FSID,START_TIME,END_TIME,PROC_ID,COMP_STATE,PHASE,STATE,"
                       "BKSERVER,TOTFILES_TO_REPLICATE,TOTBYTES_TO_REPLICATE,TOTBYTES_REPLICATED) "
                       "VALUES (?,?,?,?,?,?,?,?,?,'REMOTE1',?,?,?)");
    for (int i = 0; i < fs.size(); ++i) {
        const QVariantList &f = fs.at(i);
        // Oldest day first. For i = 1 and d = 2 the process starts two days, three hours and ten
        // minutes before the anchor, runs 1860 seconds and moves 40 + 7 + 2 = 49 MiB.
        for (int d = 4; d >= 1; --d) {
            const QDateTime start = anchor.addDays(-d).addSecs(-3 * 3600 - i * 600);
            const qlonglong bytes = 1048576LL * (40 + 7 * i + d);
            // Once ok is false the && skips the insert, and proc++ with it. The byte count is
            // passed twice, as the total and as the amount sent, because a finished process has
            // nothing left to send.
            ok = ok && run(db, insert,
                           {f.at(0), f.at(1), f.at(2), ispTimestamp(start),
                            ispTimestamp(start.addSecs(1800 + 60 * i)), proc++, QStringLiteral("Completed"),
                            QStringLiteral("Completed"), QStringLiteral("Completed"), 120 + i, bytes, bytes},
                           error);
        }
        if (i == 0) {
            // The null END_TIME is what marks both rows as running; cancelReplication looks for it
            // and not for the STATE text. The newer process began 30 minutes ago and has sent 1 of
            // 5 GiB, the older one 30 hours ago and has sent 1 of 2 GiB.
            const QDateTime now = anchor.addSecs(-1800), old = anchor.addSecs(-30 * 3600);
            ok = ok && run(db, insert,
                           {f.at(0), f.at(1), f.at(2), ispTimestamp(now), QVariant(), proc++,
                            QStringLiteral("Running"), QStringLiteral("Replicating"),
                            QStringLiteral("Running"), 500, qlonglong(5368709120LL), qlonglong(1073741824LL)},
                           error);
            ok = ok && run(db, insert,
                           {f.at(0), f.at(1), f.at(2), ispTimestamp(old), QVariant(), proc++,
                            QStringLiteral("Running"), QStringLiteral("Replicating"),
                            QStringLiteral("Running"), 800, qlonglong(2147483648LL), qlonglong(1073741824LL)},
                           error);
        } else if (i == 1) {
            // Started two hours before the anchor and ended one hour before it, with all 700 MiB
            // sent.
            const QDateTime start = anchor.addSecs(-7200);
            ok = ok && run(db, insert,
                           {f.at(0), f.at(1), f.at(2), ispTimestamp(start), ispTimestamp(start.addSecs(3600)),
                            proc++, QStringLiteral("Completed"), QStringLiteral("Completed"),
                            QStringLiteral("Completed"), 40, qlonglong(734003200LL), qlonglong(734003200LL)},
                           error);
        }
    }
    return ok;
}

// The Hyper-V host: the first Windows node on Hyper-V, else the first Windows node, else the
// first node.
constexpr char kHypervHostSelect[] =
    "SELECT coalesce((SELECT min(NODE_NAME) FROM NODES WHERE HYPERVISOR='Microsoft Hyper-V'), "
    "(SELECT min(NODE_NAME) FROM NODES WHERE NODE_NAME LIKE 'WIN%'), (SELECT min(NODE_NAME) FROM NODES))";

// The node of a "select min(...)" reply; empty when there is none.
QString vmhost(const QList<QVariantList> &reply)
{
    // min() over no matching node still returns one row, holding a null, and that null becomes the
    // empty string here. The two isEmpty checks cover a reply without any row or column.
    return reply.isEmpty() || reply.first().isEmpty() ? QString() : reply.first().first().toString();
}

// One virtual machine of the demo. genVmFilespaces and genVmSummary both walk the list of these,
// so a VM's file space and its nightly records come from the same entry and land on the same node.
struct VmFs
{
    const char *name; // the file space
    // Goes into SUB_ENTITY of the summary records, the column by which vmGrid30 groups its lines.
    const char *vm;
    // Chooses the owner, the Hyper-V host if true and the first VM node if false, and with it the
    // file space type and the schedule name.
    bool hyperv;
};
// genVmSummary starts the VMs of one night ten minutes apart, with the minute taken from the
// position as QTime(1, 10 * v). Six entries still fit into the hour; a seventh would ask for
// minute 60, which is not a valid time.
constexpr VmFs kVmFilespaces[] = {
    {"\\VMFULL-WEBSRV01", "WEBSRV01", false},
    {"\\VMFULL-DBSRV02", "DBSRV02", false},
    {"\\VMFULL-FILE SRV03", "FILE SRV03", false},
    {"Hyper-V\\{6F1C2A90-4B1E-4E8A-9C11-2D7E0B5A1F33}\\HVGUEST01\\", "HVGUEST01", true},
    {"Hyper-V\\{0A9D3C55-1E2F-4B6C-8D7E-9F0A1B2C3D4E}\\HVGUEST02\\", "HVGUEST02", true},
};

// The VMware data-center node (the first VM node) and the Hyper-V host (the first Windows node
// on Hyper-V) keep their virtual machines' file spaces, with occupancy in a primary pool.
bool genVmFilespaces(IspDb &db, const QDateTime &anchor, QString *error)
{
    const auto vmnode =
        rowsOf(db, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE NODE_NAME LIKE 'VM%'"));
    const auto hvnode = rowsOf(db, QLatin1String(kHypervHostSelect));
    const auto pool =
        rowsOf(db, QStringLiteral("SELECT min(STGPOOL_NAME) FROM STGPOOLS WHERE POOLTYPE='PRIMARY'"));
    if (pool.isEmpty())
        return true;
    bool ok = true;
    int n = 0;
    for (const VmFs &v : kVmFilespaces) {
        const QString node = vmhost(v.hyperv ? hvnode : vmnode);
        // A VM without a host is left out and n does not move, so the sizes and dates of the
        // others follow on without a gap.
        if (node.isEmpty())
            continue;
        // Read again for each VM, so that the file space added in the previous round is counted: a
        // node whose highest ID is 2 gets 3, then 4. A node without file spaces starts at 1.
        const auto maxid = rowsOf(
            db, QStringLiteral("SELECT coalesce(max(FILESPACE_ID),0) FROM FILESPACES WHERE NODE_NAME=?"),
            {node});
        const int id = maxid.first().at(0).toInt() + 1;
        // Spreads the last backups over three days. n = 0 ends two hours before the anchor, n = 1
        // one day and three hours before it, and n = 3 is back on the anchor's day at five hours.
        // The backup start is set 40 minutes earlier.
        const QDateTime end = anchor.addDays(-(n % 3)).addSecs(-3600 * (2 + n));
        // The replication rule columns are filled here because the update in genReplVmDemo that
        // sets them for the other file spaces has already run when these rows are added.
        ok =
            ok &&
            run(db,
                QStringLiteral("INSERT INTO FILESPACES (NODE_NAME,FILESPACE_NAME,FILESPACE_ID,FILESPACE_TYPE,"
                               "CAPACITY,PCT_UTIL,BACKUP_START,BACKUP_END,UNICODE_FILESPACE,BK_REPLRULE_NAME,"
                               "BK_REPLRULE_STATE,AR_REPLRULE_NAME,AR_REPLRULE_STATE,SP_REPLRULE_NAME,"
                               "SP_REPLRULE_STATE) VALUES (?,?,?,?,?,?,?,?,'NO','DEFAULT','ENABLED',"
                               "'DEFAULT','ENABLED','DEFAULT','ENABLED')"),
                {node, QLatin1String(v.name), id,
                 v.hyperv ? QStringLiteral("VSS") : QStringLiteral("API:TSMVM"), 81920.0 + 1024 * n, 40.0 + n,
                 ispTimestamp(end.addSecs(-2400)), ispTimestamp(end)},
                error);
        // The reported size is the full amount; the physical and logical sizes are 60 and 55
        // percent of it. For n = 1 that is 23552 MB reported, 14131.2 physical and 12953.6
        // logical. The row repeats the node, name and ID of the file space just added.
        const double mb = 20480.0 + 3072.0 * n;
        ok =
            ok &&
            run(db,
                QStringLiteral(
                    "INSERT INTO OCCUPANCY (NODE_NAME,TYPE,FILESPACE_NAME,STGPOOL_NAME,NUM_FILES,"
                    "PHYSICAL_MB,LOGICAL_MB,REPORTING_MB,FILESPACE_ID) VALUES (?,'Bkup',?,?,?,?,?,?,?)"),
                {node, QLatin1String(v.name), pool.first().at(0), 1200 + 10 * n, mb * 0.6, mb * 0.55, mb, id},
                error);
        ++n;
    }
    return ok;
}

struct VmMsg
{
    // Holds the lines of one backup block together. It is written to both SESSID and SESSION.
    int sess;
    int minute; // after the first message
    int msgno;
    char sev;
    const char *text;
};

// Backup blocks of virtual machines: two backups of WEBSRV01, a SYSTEM STATE block, DBSRV02
// with a warning, FILE SRV03 failing, and a block without a VM of its own that names the
// Hyper-V guest in its summary line and ends with a failure count.
constexpr VmMsg kVmMessages[] = {
    {7101, 0, 4172, 'I',
     "ANE4172I (Session: 7101) Starting Full VM backup of VMware Virtual Machine 'WEBSRV01'  mode: "
     "'Incremental "
     "Forever - Incremental'  target node name: 'DCNODE'"},
    {7101, 14, 4173, 'I',
     "ANE4173I (Session: 7101) Successful Full VM backup of VMware Virtual Machine 'WEBSRV01'  mode: "
     "'Incremental "
     "Forever - Incremental'"},
    {7102, 20, 4172, 'I',
     "ANE4172I (Session: 7102) Starting Full VM backup of VMware Virtual Machine 'SYSTEM STATE'  mode: "
     "'Full'"},
    {7102, 22, 4173, 'I',
     "ANE4173I (Session: 7102) Successful Full VM backup of VMware Virtual Machine 'SYSTEM STATE'  mode: "
     "'Full'"},
    {7103, 30, 4175, 'I',
     "ANE4175I (Session: 7103) Starting backup of VMware Virtual Machine 'DBSRV02'  mode: 'Incremental "
     "Forever - "
     "Incremental'"},
    {7103, 41, 4174, 'W',
     "ANE4174W (Session: 7103) Full VM backup of VMware Virtual Machine 'DBSRV02' completed with warnings"},
    {7104, 50, 4172, 'I',
     "ANE4172I (Session: 7104) Starting Full VM backup of VMware Virtual Machine 'FILE SRV03'  mode: 'Full'"},
    {7104, 52, 4171, 'E',
     "ANE4171E (Session: 7104) Full VM backup of VMware Virtual Machine 'FILE SRV03' failed: the snapshot "
     "could "
     "not be created"},
    {7105, 60, 4180, 'I',
     "ANE4180I (Session: 7105) Starting Hyper-V backup of the virtual machines of this host"},
    {7105, 71, 4183, 'I',
     "ANE4183I (Session: 7105) Backup summary of SUB_ENTITY='HVGUEST01'  objects inspected: 3"},
    {7105, 72, 4190, 'I',
     "ANE4190I (Session: 7105) Hyper-V backup statistics: TOTAL='3'  SUCCESSFUL='2'  FAILED='1'"},
    {7106, 80, 4172, 'I',
     "ANE4172I (Session: 7106) Starting Full VM backup of VMware Virtual Machine 'WEBSRV01'  mode: "
     "'Incremental "
     "Forever - Incremental'"},
    {7106, 93, 4176, 'I',
     "ANE4176I (Session: 7106) Successful Full VM backup of VMware Virtual Machine 'WEBSRV01'  mode: "
     "'Incremental "
     "Forever - Incremental'"},
    {7107, 100, 4177, 'I', "ANE4177I (Session: 7107) VM backup statistics reported by the data mover"},
};

// Writes the blocks as client messages under the first VM node, the block of the Hyper-V backup
// included.
bool genVmMessages(IspDb &db, const QDateTime &anchor, QString *error)
{
    const auto node =
        rowsOf(db, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE NODE_NAME LIKE 'VM%'"));
    // Without a VM node the messages are still written, with an empty node name.
    const QString nodename = node.isEmpty() ? QString() : node.first().at(0).toString();
    // The last message comes at minute 100, so the blocks lie between five hours and three hours
    // twenty minutes before the anchor, and none is dated after it.
    const QDateTime first = anchor.addSecs(-5 * 3600);
    bool ok = true;
    for (const VmMsg &m : kVmMessages)
        ok = ok && run(db,
                       QStringLiteral(
                           "INSERT INTO ACTLOG (DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR,NODENAME,SESSID,"
                           "SERVERNAME,SESSION,PROCESS) VALUES (?,?,?,?,'CLIENT',?,?,'',?,0)"),
                       {ispTimestamp(first.addSecs(60 * m.minute)), m.msgno, QString(QLatin1Char(m.sev)),
                        QLatin1String(m.text), nodename, m.sess, m.sess},
                       error);
    return ok;
}

// One nightly VM backup per virtual machine for 30 days, a few of them failed, and one record
// without the VM's name.
bool genVmSummary(IspDb &db, const QDateTime &anchor, QString *error)
{
    const auto vmnode =
        rowsOf(db, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE NODE_NAME LIKE 'VM%'"));
    const auto hvnode = rowsOf(db, QLatin1String(kHypervHostSelect));
    const QString insert = QStringLiteral(
        "INSERT INTO SUMMARY "
        "(START_TIME,END_TIME,ACTIVITY,NUMBER,ENTITY,SCHEDULE_NAME,EXAMINED,AFFECTED,FAILED,BYTES,"
        "SUCCESSFUL,ACTIVITY_TYPE,ACTIVITY_DETAILS,SUB_ENTITY) VALUES (?,?,'BACKUP',?,?,?,?,?,?,?,?,?,?,?)");
    bool ok = true;
    int n = 0;
    // Counts from 30 days back down to day 0, the anchor's own date, which makes up to 31 nights
    // for a VM.
    for (int day = 30; day >= 0; --day) {
        // The VM's slot in the night, which sets its start time, duration and size. It advances
        // only for a VM that got a record, so without a VM node the first Hyper-V guest takes the
        // slot at 01:00.
        int v = 0;
        for (const VmFs &f : kVmFilespaces) {
            const QDateTime start = plat::localdatetime(anchor.date().addDays(-day), QTime(1, 10 * v));
            const QString node = vmhost(f.hyperv ? hvnode : vmnode);
            // On day 0 the slot may still lie ahead of the anchor; such a backup has not happened
            // yet and gets no record.
            if (start >= anchor || node.isEmpty())
                continue;
            // Scatters the failures in a fixed pattern, so each run gives the same picture. The VM
            // in slot 0 fails 4, 13 and 22 days back, the one in slot 1 fails 2, 11, 20 and 29
            // days back. A failed night has 2 of 3 objects done and 1 failed.
            const bool good = (day + 2 * v) % 9 != 4;
            // n runs on across nights and VMs. Five VMs on 31 nights are at most 155 records, so
            // NUMBER ends at 9154 and stays clear of the 9999 used below.
            ok = ok &&
                 run(db, insert,
                     {ispTimestamp(start), ispTimestamp(start.addSecs(900 + 60 * v)), 9000 + n++, node,
                      f.hyperv ? QStringLiteral("HVNIGHTLY") : QStringLiteral("VMNIGHTLY"), 3, good ? 3 : 2,
                      good ? 0 : 1, qlonglong(536870912LL + 1048576LL * (day + v)),
                      good ? QStringLiteral("YES") : QStringLiteral("NO"),
                      QStringLiteral("Incremental Forever - Incremental"),
                      f.hyperv ? QStringLiteral("Hyper-V") : QStringLiteral("VMware"), QLatin1String(f.vm)},
                     error);
            ++v;
        }
    }
    // The record without a VM name: a five-minute run that examined nothing and did not succeed.
    // vmGrid30 leaves it out, as it asks for a SUB_ENTITY that is not empty.
    const QDateTime start = anchor.addSecs(-4 * 3600);
    if (vmhost(vmnode).isEmpty())
        return ok;
    ok = ok && run(db, insert,
                   {ispTimestamp(start), ispTimestamp(start.addSecs(300)), 9999, vmhost(vmnode),
                    QStringLiteral("VMNIGHTLY"), 0, 0, 0, qlonglong(0), QStringLiteral("NO"),
                    QStringLiteral("Full"), QStringLiteral("VMware"), QString()},
                   error);
    return ok;
}

// ---- commands ----------------------------------------------------------------------------------

IspResult rendered(const CommandEnv &env, const QStringList &labels, const QList<QStringList> &rows)
{
    IspResult r;
    // The table form passes the rows on bare; the labels are used only in the list form below.
    if (env.form == OutputForm::Table) {
        r.rows = rows;
        return r;
    }
    // Labels are padded on the left to the longest one so that the colons line up. With
    // "Replication Rule" (16 characters) as the longest, "FSID" gets 12 spaces in front.
    qsizetype width = 0;
    for (const QString &l : labels)
        width = qMax(width, l.size());
    for (const QStringList &row : rows) {
        // Labels and cells are paired by position alone, so a caller must keep its columns in the
        // order of its labels. value(c) gives an empty text where a row is shorter than the
        // labels.
        for (qsizetype c = 0; c < labels.size(); ++c)
            r.rows.append({labels.at(c).rightJustified(width) + QStringLiteral(": ") + row.value(c)});
        // An empty line closes each record, the last one included.
        r.rows.append({QString()});
    }
    return r;
}

// The name is compared as given; the callers turn it to upper case first.
bool nodeExists(CommandEnv &env, const QString &node)
{
    return !rowsOf(env.db, QStringLiteral("SELECT 1 FROM NODES WHERE NODE_NAME=?"), {node}).isEmpty();
}

// Shared end of the SET, ENABLE and DISABLE handlers. The authority check sits here, so a handler
// that tests its parameters first reports a bad parameter even to a user without system authority.
IspResult setStatusColumn(CommandEnv &env, const QString &title, const char *column, const QVariant &value,
                          const QString &done)
{
    if (!env.system)
        return noAuthority(title);
    // A placeholder can stand for a value but not for a column name, so the column is put into the
    // text itself. It must be a fixed literal of the caller and never a word of the command; the
    // value is bound. There is no WHERE, as STATUS is treated as a single row.
    env.db.query(QStringLiteral("UPDATE STATUS SET %1=?").arg(QLatin1String(column)), {value}, nullptr);
    return message(rc::ok, done);
}

IspResult setReplserver(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("SET REPLSERVER");
    // Without a name the target is removed.
    const QString name = cmd.words.value(2).toUpper();
    // An empty name skips the lookup in SERVERS and is stored as it is, which clears the target. A
    // given name must belong to a defined server.
    if (!name.isEmpty() &&
        rowsOf(env.db, QStringLiteral("SELECT 1 FROM SERVERS WHERE SERVER_NAME=?"), {name}).isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR1652E %1: Server %2 is not defined.").arg(title, name));
    return setStatusColumn(
        env, title, "TARGET_REPL_SERVER_NAME", name,
        QStringLiteral("ANR2906I The replication target server has been set to %1.").arg(name));
}

IspResult setReplretention(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("SET REPLRETENTION");
    if (cmd.words.size() < 3)
        return missingParameter(title);
    // Text that is no whole number converts to 0, which is a valid retention here, so only the ok
    // flag can tell the two apart.
    bool ok = false;
    const int days = cmd.words.at(2).toInt(&ok);
    if (!ok || days < 0 || days > 9999)
        return invalidParameter(title, cmd.words.at(2));
    return setStatusColumn(env, title, "REPL_RETENTION", days,
                           QStringLiteral("ANR2907I Replication retention set to %1 days.").arg(days));
}

// Kind picks the entry of both tables: 0 backup, 1 archive, 2 space-managed data. As a template
// parameter it gives each command a plain function to register. A further kind needs an entry in
// both arrays, or the index runs past their end.
template <int Kind> IspResult setRuleDefault(CommandEnv &env, const ParsedCommand &cmd)
{
    static const char *const kColumns[] = {"DEFAULT_REPL_RULE_BACKUP", "DEFAULT_REPL_RULE_ARCHIVE",
                                           "DEFAULT_REPL_RULE_SPACEMAN"};
    static const char *const kTitles[] = {"SET BKREPLRULEDEFAULT", "SET ARREPLRULEDEFAULT",
                                          "SET SPREPLRULEDEFAULT"};
    const QString title = QLatin1String(kTitles[Kind]);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString rule = cmd.words.at(2).toUpper();
    // The ACTIVE_DATA rules are accepted for backup data only; archive and space-managed data
    // share the shorter list.
    const QStringList allowed = Kind == 0 ? QStringList{"ALL_DATA", "ACTIVE_DATA", "ALL_DATA_HIGH_PRIORITY",
                                                        "ACTIVE_DATA_HIGH_PRIORITY", "NONE"}
                                          : QStringList{"ALL_DATA", "ALL_DATA_HIGH_PRIORITY", "NONE"};
    if (!allowed.contains(rule))
        return invalidParameter(title, rule);
    return setStatusColumn(
        env, title, kColumns[Kind], rule,
        QStringLiteral("ANR2908I The default replication rule has been set to %1.").arg(rule));
}

IspResult enableReplication(CommandEnv &env, const ParsedCommand &)
{
    return setStatusColumn(env, QStringLiteral("ENABLE REPLICATION"), "OUTBOUND_REPL",
                           QStringLiteral("Enabled"),
                           QStringLiteral("ANR2920I Outbound replication is enabled."));
}

// Changes the switch in STATUS only. Processes that are already running stay as they are until
// cancelReplication ends them.
IspResult disableReplication(CommandEnv &env, const ParsedCommand &)
{
    return setStatusColumn(env, QStringLiteral("DISABLE REPLICATION"), "OUTBOUND_REPL",
                           QStringLiteral("Disabled"),
                           QStringLiteral("ANR2921I Outbound replication is disabled."));
}

// Ends the running processes of all nodes at once. Rows that already have an END_TIME keep their
// state and time, so a second cancel changes nothing. The file and byte counts stay where the
// process had got to.
IspResult cancelReplication(CommandEnv &env, const ParsedCommand &)
{
    const QString title = QStringLiteral("CANCEL REPLICATION");
    if (!env.system)
        return noAuthority(title);
    env.db.query(
        QStringLiteral("UPDATE REPLICATIONVIEW SET STATE='Canceled', COMP_STATE='Canceled', END_TIME=? "
                       "WHERE END_TIME IS NULL"),
        {ispTimestamp(env.now)}, nullptr);
    return message(rc::ok,
                   QStringLiteral("ANR0341I Cancel of all replication processes has been requested."));
}

// REPLicate Node node [fs|*] ...: a running process of every matching file space.
IspResult replicateNode(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("REPLICATE NODE");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString node = cmd.words.at(2).toUpper();
    if (!nodeExists(env, node))
        return noMatch(title);
    // MAXSESSions has to be a number from 1 to 100. badForm hands back a finished error reply when
    // it objects, and nothing otherwise.
    if (auto bad = badForm(cmd, title, "MAXSESSions=#1-100"))
        return *bad;
    // A parameter that was not given is a null string and counts as NO; any given value other than
    // YES or NO is refused.
    const QString preview = cmd.param(QStringLiteral("PREView"));
    if (!preview.isNull() && preview.compare(QStringLiteral("YES"), Qt::CaseInsensitive) != 0 &&
        preview.compare(QStringLiteral("NO"), Qt::CaseInsensitive) != 0)
        return invalidParameter(title, preview);
    // One above the highest number so far, finished processes included: after 326 comes 327, and
    // in an empty table the first is 1.
    const auto next =
        rowsOf(env.db, QStringLiteral("SELECT coalesce(max(PROC_ID),0)+1 FROM REPLICATIONVIEW"));
    const int proc = next.first().at(0).toInt();
    // With PREVIEW=YES no row is written, so the number in the reply is not used up. Otherwise one
    // statement adds a row for each file space of the node, all under the same process number.
    // END_TIME is left out and so stays null, which marks them as running. The target server is
    // copied from STATUS at this moment; a later SET REPLSERVER does not change these rows.
    if (preview.compare(QStringLiteral("YES"), Qt::CaseInsensitive) != 0)
        env.db.query(
            QStringLiteral("INSERT INTO REPLICATIONVIEW (NODE_NAME,FSNAME,FSID,START_TIME,PROC_ID,COMP_STATE,"
                           "PHASE,STATE,BKSERVER,TOTFILES_TO_REPLICATE,TOTBYTES_TO_REPLICATE,"
                           "TOTBYTES_REPLICATED) SELECT NODE_NAME,FILESPACE_NAME,FILESPACE_ID,?,?,'Running',"
                           "'Identifying','Running',(SELECT TARGET_REPL_SERVER_NAME FROM STATUS),0,0,0 "
                           "FROM FILESPACES WHERE NODE_NAME=?"),
            {ispTimestamp(env.now), proc, node}, nullptr);
    return message(rc::ok,
                   QStringLiteral("ANR0984I Process %1 for Replicate Node started in the BACKGROUND at %2.")
                       .arg(proc)
                       .arg(env.now.toString(QStringLiteral("HH:mm:ss"))));
}

// Reads only and does not ask for system authority.
IspResult validateReplication(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("VALIDATE REPLICATION");
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString node = cmd.words.at(2).toUpper();
    if (!nodeExists(env, node))
        return noMatch(title);
    const auto target = rowsOf(env.db, QStringLiteral("SELECT TARGET_REPL_SERVER_NAME FROM STATUS"));
    QList<QStringList> rows;
    // One row per file space, showing its backup rule, or DEFAULT where none is stored. The last
    // cell depends only on whether VERIFYconnection was given. A known node without file spaces
    // gives an empty result, not the no-match reply.
    for (const QVariantList &f : rowsOf(
             env.db,
             QStringLiteral("SELECT FILESPACE_NAME, FILESPACE_ID, coalesce(BK_REPLRULE_NAME,'DEFAULT') FROM "
                            "FILESPACES WHERE NODE_NAME=? ORDER BY FILESPACE_ID"),
             {node}))
        rows.append({node, f.at(0).toString(), f.at(1).toString(), QStringLiteral("Backup"),
                     f.at(2).toString(), target.isEmpty() ? QString() : target.first().at(0).toString(),
                     cmd.param(QStringLiteral("VERIFYconnection")).isNull()
                         ? QStringLiteral("Not verified")
                         : QStringLiteral("Connection verified")});
    return rendered(env,
                    {QStringLiteral("Node Name"), QStringLiteral("Filespace Name"), QStringLiteral("FSID"),
                     QStringLiteral("Type"), QStringLiteral("Replication Rule"),
                     QStringLiteral("Target Server"), QStringLiteral("Connection")},
                    rows);
}

// Query REPLIcation node [fsid] [namet=fsid] [proc=n] [display=n] [f=d]: one row per process.
IspResult queryReplication(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY REPLICATION");
    if (cmd.words.size() < 3)
        return missingParameter(title);
    // Conditions and bound values grow side by side and must stay in the same order. Node NODE1
    // with file space 2 and PROCESS=305 gives three conditions and the values NODE1, 2, 305. A
    // file space or process that is not a number is looked up as 0.
    QString where = QStringLiteral("NODE_NAME=?");
    QVariantList args{cmd.words.at(2).toUpper()};
    if (cmd.words.size() > 3) {
        where += QStringLiteral(" AND FSID=?");
        args << cmd.words.at(3).toInt();
    }
    const QString proc = cmd.param(QStringLiteral("PROCess"));
    if (!proc.isEmpty()) {
        where += QStringLiteral(" AND PROC_ID=?");
        args << proc.toInt();
    }
    QList<QStringList> rows;
    // The twelve columns are in the order of the twelve labels below. coalesce turns the missing
    // end of a running process into an empty cell.
    for (const QVariantList &r :
         rowsOf(env.db,
                QStringLiteral(
                    "SELECT NODE_NAME,FSNAME,FSID,START_TIME,coalesce(END_TIME,''),STATE,PHASE,PROC_ID,"
                    "BKSERVER,TOTFILES_TO_REPLICATE,TOTBYTES_TO_REPLICATE,TOTBYTES_REPLICATED FROM "
                    "REPLICATIONVIEW WHERE ") +
                    where + QStringLiteral(" ORDER BY START_TIME"),
                args)) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString();
        rows << cells;
    }
    // The node itself is not looked up, so an unknown node and one without processes get the same
    // reply.
    if (rows.isEmpty())
        return noMatch(title);
    return rendered(env,
                    {QStringLiteral("Node Name"), QStringLiteral("Filespace Name"), QStringLiteral("FSID"),
                     QStringLiteral("Start Time"), QStringLiteral("End Time"), QStringLiteral("Status"),
                     QStringLiteral("Phase"), QStringLiteral("Process Number"),
                     QStringLiteral("Target Server"), QStringLiteral("Files To Replicate"),
                     QStringLiteral("Bytes To Replicate"), QStringLiteral("Bytes Replicated")},
                    rows);
}

// UPDate FIlespace node fs [nametype=fsid] datatype=back|arch|spacem replrule=|replstate=
IspResult updateFilespace(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("UPDATE FILESPACE");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString type = cmd.param(QStringLiteral("DATAType"));
    // The data type becomes the first two letters of the column name: DATATYPE=ARCH with
    // REPLSTATE=DISABLED sets AR_REPLRULE_STATE. Only these three fixed prefixes reach the SQL
    // text. If the parameter is missing, the error names DATATYPE instead of an empty value.
    QString prefix;
    if (abbrevMatches(QStringLiteral("BACKup"), type))
        prefix = QStringLiteral("BK");
    else if (abbrevMatches(QStringLiteral("ARCHive"), type))
        prefix = QStringLiteral("AR");
    else if (abbrevMatches(QStringLiteral("SPACEManaged"), type))
        prefix = QStringLiteral("SP");
    else
        return invalidParameter(title, type.isNull() ? QStringLiteral("DATATYPE") : type);
    const QString rule = cmd.param(QStringLiteral("REPLRule")).toUpper(),
                  state = cmd.param(QStringLiteral("REPLState")).toUpper();
    static const QStringList kRules{
        "ALL_DATA", "ACTIVE_DATA", "ALL_DATA_HIGH_PRIORITY", "ACTIVE_DATA_HIGH_PRIORITY", "DEFAULT", "NONE"};
    static const QStringList kStates{"ENABLED", "DISABLED", "PURGEDATA"};
    // Rule and state may come alone or together, but one is needed. Both are checked before the
    // first update, so a bad state cannot leave a changed rule behind.
    if (rule.isEmpty() && state.isEmpty())
        return missingParameter(title);
    if (!rule.isEmpty() && !kRules.contains(rule))
        return invalidParameter(title, rule);
    if (!state.isEmpty() && !kStates.contains(state))
        return invalidParameter(title, state);
    // With NAMETYPE=FSID the fourth word is the number of the file space, otherwise its exact
    // name.
    const bool byid = abbrevMatches(QStringLiteral("FSID"), cmd.param(QStringLiteral("NAMEType")));
    const QString where = byid ? QStringLiteral(" WHERE NODE_NAME=? AND FILESPACE_ID=?")
                               : QStringLiteral(" WHERE NODE_NAME=? AND FILESPACE_NAME=?");
    // The new value is put in front of this key in both updates, because the placeholder in SET
    // comes before those in WHERE.
    const QVariantList key{cmd.words.at(2).toUpper(),
                           byid ? QVariant(cmd.words.at(3).toInt()) : QVariant(cmd.words.at(3))};
    if (!rule.isEmpty())
        env.db.query(QStringLiteral("UPDATE FILESPACES SET %1_REPLRULE_NAME=?").arg(prefix) + where,
                     QVariantList{rule} + key, nullptr);
    if (!state.isEmpty())
        env.db.query(QStringLiteral("UPDATE FILESPACES SET %1_REPLRULE_STATE=?").arg(prefix) + where,
                     QVariantList{state} + key, nullptr);
    // At least one update has run by here, since a command with neither rule nor state was turned
    // away above. Both use the same key, so either count tells whether the file space exists.
    if (env.db.changes() == 0)
        return noMatch(title);
    return message(rc::ok, QStringLiteral("ANR2017I Filespace %1 of node %2 updated.")
                               .arg(cmd.words.at(3), key.at(0).toString()));
}

// DECOMMission VM node vm|fsid [nametype=fsid]: the VM's file space must exist. It is marked
// decommissioned from now on (a second decommission keeps the first date).
IspResult decommissionVm(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DECOMMISSION VM");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString node = cmd.words.at(2).toUpper();
    const bool byid = abbrevMatches(QStringLiteral("FSID"), cmd.param(QStringLiteral("NAMEType")));
    // By name the end of the file space name is compared, because the VM name follows a prefix
    // there: WEBSRV01 finds \VMFULL-WEBSRV01. By number the match is exact.
    const auto fs =
        byid ? rowsOf(env.db,
                      QStringLiteral("SELECT FILESPACE_NAME,FILESPACE_ID FROM FILESPACES WHERE "
                                     "NODE_NAME=? AND FILESPACE_ID=?"),
                      {node, cmd.words.at(3).toInt()})
             : rowsOf(env.db,
                      QStringLiteral("SELECT FILESPACE_NAME,FILESPACE_ID FROM FILESPACES WHERE "
                                     "NODE_NAME=? AND FILESPACE_NAME LIKE ?"),
                      {node, QStringLiteral("%") + cmd.words.at(3)});
    if (fs.isEmpty())
        return noMatch(title);
    // Several file space names can end in the same word; the first row found is taken, and the
    // update goes by its ID instead of repeating the pattern.
    env.db.query(QStringLiteral("UPDATE FILESPACES SET DECOMM_STATE='YES',DECOMM_DATE=coalesce(DECOMM_DATE,?) "
                                "WHERE NODE_NAME=? AND FILESPACE_ID=?"),
                 {ispTimestamp(env.now), node, fs.first().at(1)}, nullptr);
    return message(rc::ok,
                   QStringLiteral("ANR1357I The decommission process for virtual machine %1 of node %2 has "
                                  "started.")
                       .arg(fs.first().at(0).toString(), node));
}

} // namespace

// Fills in the demo step by step; after a failure the remaining steps are skipped and error holds
// the text of the failed one. NODES, STGPOOLS and the ordinary FILESPACES must be filled before,
// as the steps pick their nodes, pool and file spaces from them.
bool genReplVmDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    (void)facts;
    // REMOTE1 is also the server that genReplicationView writes into each process row, so the two
    // have to change together.
    bool ok = run(db,
                  QStringLiteral("UPDATE STATUS SET TARGET_REPL_SERVER_NAME='REMOTE1', REPL_RETENTION=30, "
                                 "DEFAULT_REPL_RULE_BACKUP='ALL_DATA', DEFAULT_REPL_RULE_ARCHIVE='ALL_DATA', "
                                 "DEFAULT_REPL_RULE_SPACEMAN='NONE', OUTBOUND_REPL='Enabled'"),
                  {}, error);
    // Reaches only the file spaces that exist so far, not those of the VMs added below. The CASE
    // has no ELSE, so LAST_REPL_COMP becomes null on nodes that do not replicate; on the others it
    // takes the end of the last backup.
    ok = ok && run(db,
                   QStringLiteral(
                       "UPDATE FILESPACES SET BK_REPLRULE_NAME='DEFAULT', BK_REPLRULE_STATE='ENABLED', "
                       "AR_REPLRULE_NAME='DEFAULT', AR_REPLRULE_STATE='ENABLED', SP_REPLRULE_NAME='DEFAULT', "
                       "SP_REPLRULE_STATE='ENABLED', LAST_REPL_COMP=CASE WHEN NODE_NAME IN (SELECT NODE_NAME "
                       "FROM NODES WHERE REPL_MODE='SYNCSEND') THEN BACKUP_END END"),
                   {}, error);
    // Has to come before genVmFilespaces: it takes the first six file spaces of replicating nodes,
    // and those of the VMs could otherwise take some of these places.
    ok = ok && genReplicationView(db, anchor, error);
    ok = ok && genVmFilespaces(db, anchor, error);
    ok = ok && genVmMessages(db, anchor, error);
    return ok && genVmSummary(db, anchor, error);
}

// The capitals of a word mark the part that may not be left out when it is shortened. Each command
// is registered by two words, which is why the handlers find their first argument at words.at(2).
void addReplVmCommands(CommandTable &t)
{
    t.add(QStringLiteral("SET"), QStringLiteral("REPLSERVer"), setReplserver);
    t.add(QStringLiteral("SET"), QStringLiteral("REPLRETention"), setReplretention);
    t.add(QStringLiteral("SET"), QStringLiteral("BKREPLRuledefault"), setRuleDefault<0>);
    t.add(QStringLiteral("SET"), QStringLiteral("ARREPLRuledefault"), setRuleDefault<1>);
    t.add(QStringLiteral("SET"), QStringLiteral("SPREPLRuledefault"), setRuleDefault<2>);
    t.add(QStringLiteral("ENable"), QStringLiteral("REPLication"), enableReplication);
    t.add(QStringLiteral("DISable"), QStringLiteral("REPLication"), disableReplication);
    t.add(QStringLiteral("CANcel"), QStringLiteral("REPLication"), cancelReplication);
    t.add(QStringLiteral("REPLicate"), QStringLiteral("Node"), replicateNode);
    t.add(QStringLiteral("VALidate"), QStringLiteral("REPLication"), validateReplication);
    t.add(QStringLiteral("Query"), QStringLiteral("REPLIcation"), queryReplication);
    t.add(QStringLiteral("UPDate"), QStringLiteral("FIlespace"), updateFilespace);
    t.add(QStringLiteral("DECOMMission"), QStringLiteral("VM"), decommissionVm);
}

// Returns a header line and then one line per VM: the name followed by 30 cells, oldest day first
// and yesterday last. Today is left out because its backups may not be complete. A VM without any
// record in the period has no line.
QList<QStringList> vmGrid30(IspDb &db, const QDate &today)
{
    QList<QStringList> out;
    QStringList head{QStringLiteral("VM name")};
    // c = 1 is 30 days back and c = 30 is yesterday. The cells below use the same numbering.
    for (int c = 1; c <= 30; ++c)
        head << today.addDays(-(31 - c)).toString(QStringLiteral("MM/dd"));
    out << head;
    // The period runs from midnight 30 days ago up to, but not including, midnight today, the same
    // days as in the header.
    const auto rows = rowsOf(
        db,
        QStringLiteral("SELECT SUB_ENTITY, START_TIME, SUCCESSFUL FROM SUMMARY_EXTENDED WHERE "
                       "(ACTIVITY_DETAILS='VMware' OR ACTIVITY_DETAILS LIKE '%Hyper%') AND "
                       "coalesce(SUB_ENTITY,'')<>'' AND START_TIME>=? AND START_TIME<? ORDER BY SUB_ENTITY"),
        {ispTimestamp(plat::localdatetime(today.addDays(-30), QTime(0, 0))),
         ispTimestamp(plat::localdatetime(today, QTime(0, 0)))});
    // The map sorts by the upper-case name, which sets the order of the lines and joins records
    // whose names differ only in case.
    QMap<QString, QStringList> grid;
    for (const QVariantList &r : rows) {
        const QString vm = r.at(0).toString().toUpper();
        QStringList &cells = grid[vm];
        // grid[vm] creates an empty list for a new name, so an empty list means the first record
        // of this VM. The line then starts with 0 for all days.
        if (cells.isEmpty()) {
            cells << vm;
            for (int c = 1; c <= 30; ++c)
                cells << QStringLiteral("0");
        }
        // 30 days back goes to cell 1 and yesterday to cell 30, as cell 0 holds the name. One
        // successful backup is enough for a 1, and a failed one on the same day does not take it
        // back. The range check keeps the index inside the line.
        const int back = int(parseIspTimestamp(r.at(1).toString()).date().daysTo(today));
        if (back >= 1 && back <= 30 && r.at(2).toString() == u"YES")
            cells[31 - back] = QStringLiteral("1");
    }
    for (const QStringList &cells : std::as_const(grid))
        out << cells;
    return out;
}

} // namespace sim
