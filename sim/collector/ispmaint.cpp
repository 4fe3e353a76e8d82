/*
 * Answers the storage pool commands BACKUP, MIGRATE and RECLAIM STGPOOL with the messages of a
 * server process; the counts in those messages are fixed text and no pool is changed here. Each
 * handler checks authority, the words, the parameters and the pools it names, then gives run() a
 * Process filled with prepared texts. run() looks at WAIT and takes either foreground(), which
 * answers with the whole course of the process at once, or background(), which starts a process
 * entry and adds the start message. The process number is only known in those two, so the texts
 * carry {N} until then.
 */
#include "ispmaint.h"

#include "ispdb.h"
#include "ispops.h"

namespace sim {

namespace {

// A WAIT that was not given comes back as a null string and means background, as does a value that
// does not abbreviate "Yes".
bool waits(const ParsedCommand &cmd)
{
    const QString w = cmd.param(QStringLiteral("Wait"));
    return !w.isNull() && abbrevMatches(QStringLiteral("Yes"), w);
}

// The pool's type ("PRIMARY", "COPY"...) and device class; empty when it is not defined.
QStringList pool(CommandEnv &env, const QString &name)
{
    // The name is compared as it stands, so callers pass it in upper case. COALESCE turns a NULL
    // device class into '', and the result has either no entry or exactly two, which makes at(0)
    // and at(1) valid once isEmpty() has been ruled out.
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT POOLTYPE, COALESCE(DEVCLASS,'') FROM STGPOOLS WHERE STGPOOL_NAME=?"),
                 {name}, &rows);
    if (rows.isEmpty())
        return {};
    return {rows.first().value(0).toString(), rows.first().value(1).toString()};
}

IspResult undefinedPool(const QString &title, const QString &name)
{
    return message(rc::notFound,
                   QStringLiteral("ANR2103E %1: Storage pool %2 is not defined.").arg(title, name));
}

QString clock(const CommandEnv &env)
{
    return env.now.toString(QStringLiteral("HH:mm:ss"));
}

// A process run in the foreground: its start, the lines of its work and its end.
IspResult foreground(CommandEnv &env, const QString &command, const QString &process, const QStringList &work)
{
    // One number serves the start message, the end message and each {N} in the work lines, so that
    // they all speak of the same process.
    const int num = nextProcess(env);
    QStringList lines{QStringLiteral("ANR2110I %1 started as process %2.").arg(command).arg(num)};
    for (const QString &w : work)
        lines.append(QString(w).replace(QStringLiteral("{N}"), QString::number(num)));
    // The first arg() fills %1 with the number; the second call then fills %2 and %3 together with
    // the process name and the time.
    lines.append(
        QStringLiteral("ANR0986I Process %1 for %2 running in the FOREGROUND processed 128 items for a "
                       "total of 52,428,800 bytes with a completion state of SUCCESS at %3.")
            .arg(num)
            .arg(process, clock(env)));
    return messages(rc::ok, lines);
}

// A process started in the background, with one more line of the server's.
IspResult background(CommandEnv &env, const QString &process, const QString &status, const QString &line)
{
    const int num = nextProcess(env);
    IspResult r = startProcess(env, process, status);
    // The extra line becomes a row with a single cell, after the rows startProcess has already put
    // into the result.
    r.rows.append({QString(line).replace(QStringLiteral("{N}"), QString::number(num))});
    return r;
}

// The process of a command: in the foreground with WAIT=YES (started and ended lines), else in
// the background with its status text.
struct Process
{
    // The background branch uses background, status and started; the foreground branch uses
    // foreground, started and ended. A new command has to fill all five, because WAIT decides at
    // run time which are shown.
    QString background, foreground, status, started, ended;
};

IspResult run(CommandEnv &env, const ParsedCommand &cmd, const QString &title, const Process &p)
{
    if (!waits(cmd))
        return background(env, p.background, p.status, p.started);
    // The command's title is used for the ANR2110I line and the process name for the ANR0986I
    // line; the command's own two messages stand between them.
    return foreground(env, title, p.foreground, {p.started, p.ended});
}

IspResult backupStgpool(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("BACKUP STGPOOL");
    if (!env.system)
        return noAuthority(title);
    // The verb and the object count as words too, so "BACKUP STGPOOL DISKPOOL COPYPOOL" has four.
    // This test must come before at(2) and at(3), which need those entries to exist.
    if (cmd.words.size() < 4)
        return missingParameter(title);
    if (auto bad = badForm(cmd, title, "MAXPRocess=#1-999"))
        return *bad;
    const QString primary = cmd.words.at(2).toUpper(), copy = cmd.words.at(3).toUpper();
    // Both pools are looked up before either is judged: first that each exists, then that the
    // first is PRIMARY and the second COPY. Other pool types are refused in both places.
    const QStringList from = pool(env, primary), to = pool(env, copy);
    if (from.isEmpty())
        return undefinedPool(title, primary);
    if (to.isEmpty())
        return undefinedPool(title, copy);
    if (from.at(0) != u"PRIMARY")
        return message(rc::error,
                       QStringLiteral("ANR1705E %1: Storage pool %2 is not a primary storage pool.")
                           .arg(title, primary));
    if (to.at(0) != u"COPY")
        return message(
            rc::error,
            QStringLiteral("ANR1706E %1: Storage pool %2 is not a copy storage pool.").arg(title, copy));
    return run(
        env, cmd, title,
        {QStringLiteral("Backup Storage Pool"), QStringLiteral("BACKUP STORAGE POOL"),
         QStringLiteral("Primary Pool %1, Copy Pool %2, Files Backed Up: 0, Bytes Backed Up: 0, "
                        "Unreadable Files: 0, Unreadable Bytes: 0.")
             .arg(primary, copy),
         QStringLiteral("ANR1210I Backup of primary storage pool %1 to copy storage pool %2 started as "
                        "process {N}.")
             .arg(primary, copy),
         QStringLiteral("ANR1212I Backup process {N} ended for storage pool %1.").arg(primary)});
}

IspResult migrateStgpool(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("MIGRATE STGPOOL");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    if (pool(env, name).isEmpty())
        return undefinedPool(title, name);
    if (auto bad = badForm(cmd, title, "LOwmig=#0-99,DUration=#1-9999"))
        return *bad;
    // Null when the parameter was not given, and then shown as 70. A given zero is not null, so
    // LOWMIG=0 appears as lowMig=0.
    const QString lo = cmd.param(QStringLiteral("LOwmig"));
    return run(env, cmd, title,
               {QStringLiteral("Migration"), QStringLiteral("MIGRATION"),
                QStringLiteral("Disk Storage Pool %1, Moved Files: 0, Moved Bytes: 0, Unreadable Files: 0, "
                               "Unreadable Bytes: 0.")
                    .arg(name),
                QStringLiteral("ANR1000I Migration process {N} started for storage pool %1 manually, "
                               "highMig=90, lowMig=%2, duration=No.")
                    .arg(name, lo.isNull() ? QStringLiteral("70") : lo),
                QStringLiteral("ANR1001I Migration process {N} ended for storage pool %1.").arg(name)});
}

IspResult reclaimStgpool(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("RECLAIM STGPOOL");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    const QStringList p = pool(env, name);
    if (p.isEmpty())
        return undefinedPool(title, name);
    // Reclamation needs a sequential-access pool, so device class DISK is refused, and so is an
    // empty class, which is what pool() makes of NULL. The lookup must have succeeded first, or
    // at(1) would have no entry to read.
    if (p.at(1) == u"DISK" || p.at(1).isEmpty())
        return message(rc::error,
                       QStringLiteral("ANR2114E %1: Storage pool %2 is not a sequential-access storage pool.")
                           .arg(title, name));
    if (auto bad = badForm(cmd, title, "THreshold=#1-100,DUration=#1-9999"))
        return *bad;
    // Only the start message shows the threshold: THRESHOLD=40 gives threshold=40, and without the
    // parameter it reads 60.
    const QString threshold = cmd.param(QStringLiteral("THreshold"));
    return run(env, cmd, title,
               {QStringLiteral("Space Reclamation"), QStringLiteral("SPACE RECLAMATION"),
                QStringLiteral("Volume(s) reclaimed: 0, Files Moved: 0, Bytes Moved: 0."),
                QStringLiteral("ANR4930I Reclamation process {N} started for %1 storage pool %2 manually, "
                               "threshold=%3, duration=60.")
                    .arg(p.at(0).toLower(), name, threshold.isNull() ? QStringLiteral("60") : threshold),
                QStringLiteral("ANR4932I Reclamation process {N} ended for storage pool %1.").arg(name)});
}

} // namespace

// The object pattern is the same for all three commands, so the verb alone decides which handler
// runs.
void addMaintenanceCommands(CommandTable &t)
{
    t.add(QStringLiteral("BAckup"), QStringLiteral("STGpool"), backupStgpool);
    t.add(QStringLiteral("MIGrate"), QStringLiteral("STGpool"), migrateStgpool);
    t.add(QStringLiteral("RECLaim"), QStringLiteral("STGpool"), reclaimStgpool);
}

} // namespace sim
