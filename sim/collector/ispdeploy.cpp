/*
 * Provides the client-deployment side of a simulated server in two halves that share nothing but
 * constants and small helpers. The first half fills database tables with demo packages, schedules
 * and nodes, chosen by the server's demo profile and its level. The second half keeps the
 * collector's list of stored packages in a small text file: list, fetch, delete and register load
 * the whole list, change it in memory and write it back when something changed. A fetch transfers
 * nothing here; it adds a flagged row, which the next listing reports as downloading and then
 * clears.
 */
#include "ispdeploy.h"

#include "collector.h"
#include "filestore.h"
#include "ispdb.h"
#include "platform/tdatetime.h"

#include <QDir>

namespace sim {

namespace {

// Holds one line per package: the seven tab-separated cells, then 1 or 0 for a fetch still under
// way.
const char kStoreFile[] = "deploypkgs.txt";
const char kSite[] = "ftp.deploy.example.net";

// The download site's packages: version, platform, architecture, published, name on the site.
const char *const kSitePackages[][5] = {
    {"7.1.8.0", "WINDOWS", "x64", "2018-05-04", "7.1.8.0-TIV-TSMBAC-WinX64.exp"},
    {"7.1.8.0", "LINUX", "x86_64", "2018-05-04", "7.1.8.0-TIV-TSMBAC-LinuxX86.exp"},
    {"7.1.6.0", "SOLARIS", "sparc", "2016-06-10", "7.1.6.0-TIV-TSMBAC-SolarisSparc.exp"},
    {"7.1.8.0", "MAC", "x86_64", "2018-05-04", "7.1.8.0-TIV-TSMBAC-Mac.exp"},
    {"7.1.8.0", "AIX", "ppc64", "2018-05-04", "7.1.8.0-TIV-TSMBAC-AIX.exp"},
};
// What the collector holds before anything is fetched: the first three of the site.
constexpr int kInitiallyStored = 3;
// A package placed in the folder by hand, which Y/L registers.
const char *const kHandPlaced[5] = {"7.1.8.0", "HPUX", "ia64", "2018-05-04", "7.1.8.0-TIV-TSMBAC-HPUX.exp"};

// One stored package: the seven cells of the list, and whether its fetch is still under way.
struct Stored
{
    // Cell 4, the package name, is the key that fetch, delete and register compare; cell 6 is the
    // status, which a listing may replace in its reply.
    QStringList cells;
    bool fetching = false;
};

// Puts the five site cells first, then a fixed sixth cell that is the same for every package, then
// the status, so the positions match what the listing and the name checks index.
QStringList storedcells(const char *const p[5], const char *status)
{
    return {QLatin1String(p[0]), QLatin1String(p[1]),        QLatin1String(p[2]),  QLatin1String(p[3]),
            QLatin1String(p[4]), QStringLiteral("52428800"), QLatin1String(status)};
}

// Tells a store that was never written from one that is empty: without bytes the initial packages
// are returned, while empty bytes give an empty list, so the defaults do not come back after
// everything was deleted.
QList<Stored> readStore(const Collector &c)
{
    QList<Stored> out;
    const std::optional<QByteArray> bytes = c.files(Area::Settings).read(QLatin1String(kStoreFile));
    if (!bytes) {
        // These defaults are not saved here; they reach the file with the first change that writes
        // the list.
        for (int i = 0; i < kInitiallyStored; ++i)
            out.append({storedcells(kSitePackages[i], "Ready"), false});
        return out;
    }
    for (const QString &line : QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts)) {
        // Empty cells are kept, unlike empty lines above, so a blank value does not shift the ones
        // after it.
        QStringList cells = line.split(u'\t');
        // Seven cells and the flag make eight parts; a shorter line is skipped and so vanishes
        // from the file at the next write.
        if (cells.size() < 8)
            continue;
        // Taking the flag off leaves just the package's cells, as writeStore appends the flag
        // itself.
        const bool fetching = cells.takeLast() == u"1";
        out.append({cells, fetching});
    }
    return out;
}

// Replaces the whole file with the given list. Cells are joined without escaping, so none may
// contain a tab or a line break, or readStore would split it differently.
bool writeStore(const Collector &c, const QList<Stored> &store)
{
    QStringList lines;
    for (const Stored &s : store)
        lines.append(s.cells.join(u'\t') + u'\t' + (s.fetching ? u'1' : u'0'));
    return c.files(Area::Settings).write(QLatin1String(kStoreFile), lines.join(u'\n').toUtf8());
}

// Compares part by part, a later part counting only when the earlier ones are equal: 8.1.2 is
// below, 8.1.3 and 8.2.0 pass, and so does 9.0.0 although its level is 0.
bool atLeast813(const ServerFacts &f)
{
    return f.version > 8 || (f.version == 8 && (f.release > 1 || (f.release == 1 && f.level >= 3)));
}

QVariant v(const char *text)
{
    return QString::fromLatin1(text);
}

// Packages of the server's deployment manager: three ready to deploy (with the deployment
// manager packages they are retrieved from) and one not downloaded.
void addPackages(IspDb &db, const QDateTime &anchor, QString *error)
{
    const QString stamp = ispTimestamp(anchor.addDays(-20));
    const QString cols =
        QStringLiteral("PKG_TYPE,VERSION,PLATFORM,ARCH,PKGDATE,STATE,POSTN,ARCHIVE_DESC,VER,REL,MOD,FIX,"
                       "MIN_VER,MIN_REL,MIN_MOD,MIN_FIX,RTRV_PATH");
    db.insertRows(QStringLiteral("CLIENT_PKG"), cols,
                  {{v("BA"), v("8.1.21.0"), v("WINDOWS"), v("x64"), stamp, v("7"), v("deployclient.bat"),
                    v("DEPLOY_8.1.21.0_WINDOWS_x64"), 8, 1, 21, 0, 7, 1, 0, 0, QVariant()},
                   {v("BA"), v("8.1.21.0"), v("Linux"), v("x86_64"), stamp, v("7"), v("deployclient.sh"),
                    v("DEPLOY_8.1.21.0_LINUX_x86_64"), 8, 1, 21, 0, 7, 1, 0, 0, QVariant()},
                   {v("BA"), v("8.1.20.0"), v("MAC"), v("x86_64"), stamp, v("7"), v("deployclient.sh"),
                    v("DEPLOY_8.1.20.0_MAC_x86_64"), 8, 1, 20, 0, 8, 1, 0, 0, QVariant()},
                   {v("BA"), v("8.1.21.0"), v("AIX"), v("ppc64"), stamp, v("1"), QVariant(), QVariant(), 8, 1,
                    21, 0, 7, 1, 0, 0, QVariant()},
                   {v("DEPLOYMGR BA"), v("8.1.21.0"), v("WINDOWS"), v("x64"), stamp, v("7"), QVariant(),
                    QVariant(), 8, 1, 21, 0, 0, 0, 0, 0, v("/IBM_ANR_WIN/8.1.21.0/")},
                   {v("DEPLOYMGR BA"), v("8.1.21.0"), v("Linux"), v("x86_64"), stamp, v("7"), QVariant(),
                    QVariant(), 8, 1, 21, 0, 0, 0, 0, 0, v("/IBM_ANR_UNX/8.1.21.0/")},
                   {v("DEPLOYMGR BA"), v("8.1.20.0"), v("MAC"), v("x86_64"), stamp, v("7"), QVariant(),
                    QVariant(), 8, 1, 20, 0, 0, 0, 0, 0, v("/IBM_ANR_MAC/8.1.20.0/")}},
                  error);
}

// Archives of imported deployment packages; the first description holds two packages.
void addImportedArchives(IspDb &db, const QDateTime &anchor, QString *error)
{
    const QString stamp = ispTimestamp(anchor.addDays(-60));
    // Version, platform and architecture appear only inside the description, so a reader has to
    // parse it. The third row shares node, file space and class with the first and differs in
    // path, name, description and object ID.
    db.insertRows(
        QStringLiteral("ARCHIVES"),
        QStringLiteral("NODE_NAME,FILESPACE_NAME,FILESPACE_ID,TYPE,HL_NAME,LL_NAME,OBJECT_ID,ARCHIVE_DATE,"
                       "OWNER,DESCRIPTION,CLASS_NAME"),
        {{v("IBM_CLIENT_DEPLOY_WIN"), v("\\\\deploy\\c$"), 1, v("FILE"), v("\\IBM_ANR_WIN\\v7180\\"),
          v("DEPLOYCLIENT.BAT"), 9001, stamp, QString(),
          v("DEPLOY 7.1.8.0 WINDOWS x64 and 7.1.8.0 LINUX x86_64"), v("IBM_CLIENT_DEPLOY")},
         {v("IBM_CLIENT_DEPLOY_UNX"), v("/deploy"), 1, v("FILE"), v("/IBM_ANR_UNX/v7160/"),
          v("deployclient.sh"), 9002, stamp, QString(), v("DEPLOY 7.1.6.0 SOLARIS sparc"),
          v("IBM_CLIENT_DEPLOY")},
         // Not a deployment package: another node's archive.
         {v("IBM_CLIENT_DEPLOY_WIN"), v("\\\\deploy\\c$"), 1, v("FILE"), v("\\notes\\"), v("README.TXT"),
          9003, stamp, QString(), v("Notes"), v("IBM_CLIENT_DEPLOY")}},
        error);
}

// A deploy schedule on the first Windows node with an event today that completed and one on the
// first Linux node that failed.
void addDeploySchedules(IspDb &db, const QDateTime &anchor, QString *error)
{
    // Must agree with the 00:01:00 start time written into the schedule row below, or event and
    // schedule would no longer match.
    const QDateTime start = plat::localdatetime(anchor.date(), QTime(0, 1));
    for (const auto &[platform, status, result] :
         {std::tuple{"WinNT", "Completed", 0}, std::tuple{"Linux x86-64", "Failed", 12}}) {
        QList<QVariantList> node;
        // Ordering by name makes the pick repeatable whatever order the nodes were inserted in.
        db.query(
            QStringLiteral(
                "SELECT NODE_NAME, DOMAIN_NAME FROM NODES WHERE PLATFORM_NAME=? ORDER BY NODE_NAME LIMIT 1"),
            {QString::fromLatin1(platform)}, &node);
        // Without a node of this platform, its schedule, association and event are all left out.
        if (node.isEmpty())
            continue;
        const QString name = node.first().at(0).toString(), domain = node.first().at(1).toString();
        // The prefix takes 4 of the 30 characters, leaving 26 for the node.
        // DEPLOYMENT_TARGET_WINDOWS_A1 and its A2 twin would both become
        // DPL_DEPLOYMENT_TARGET_WINDOWS_, so the node cannot always be read back from the schedule
        // name.
        const QString sched = (QStringLiteral("DPL_") + name).left(30);
        db.insertRows(
            QStringLiteral("CLIENT_SCHEDULES"),
            QStringLiteral(
                "DOMAIN_NAME,SCHEDULE_NAME,DESCRIPTION,ACTION,OBJECTS,OPTIONS,PRIORITY,STARTDATE,"
                "STARTTIME,DURATION,DURUNITS,PERIOD,PERUNITS,DAYOFWEEK,EXPIRATION,CHG_TIME,CHG_ADMIN,"
                "SCHED_STYLE"),
            {{domain, sched, QString(), v("Deploy"), v("/IBM_ANR_WIN/8.1.21.0/*"),
              v("-FROMNODE=IBM_DEPLOY_CLIENT_WIN -sub=yes -replace=all"), 5,
              anchor.date().toString(u"yyyy-MM-dd"), v("00:01:00"), 1, v("Hours"), 1, v("Onetime"), v("Any"),
              QString(), ispTimestamp(start), v("ADMIN"), v("Classic")}},
            error);
        // Domain, schedule and node must be the same values in all three tables, since they are
        // what links the rows.
        db.insertRows(QStringLiteral("ASSOCIATIONS"),
                      QStringLiteral("DOMAIN_NAME,SCHEDULE_NAME,NODE_NAME,CHG_TIME,CHG_ADMIN"),
                      {{domain, sched, name, ispTimestamp(start), v("ADMIN")}}, error);
        // Scheduled for 00:01:00, started at 00:01:30 and completed at 00:11:00, well inside the
        // schedule's one-hour window.
        db.insertRows(
            QStringLiteral("EVENTS"),
            QStringLiteral("SCHEDULED_START,ACTUAL_START,DOMAIN_NAME,SCHEDULE_NAME,NODE_NAME,STATUS,RESULT,"
                           "REASON,COMPLETED"),
            {{ispTimestamp(start), ispTimestamp(start.addSecs(30)), domain, sched, name,
              QString::fromLatin1(status), result, QString(), ispTimestamp(start.addSecs(600))}},
            error);
    }
}

// Nodes at the levels that decide which nodes a package may upgrade, two whose names share
// their first 26 characters, and one whose level has a part that is no number.
void addLevelNodes(IspDb &db, const QDateTime &anchor, QString *error)
{
    struct LevelNode
    {
        const char *name, *platform, *os;
        // Level parts stay text so that a value such as x can be stored.
        const char *v, *r, *m, *f;
    };
    const LevelNode nodes[] = {
        {"DPLWIN7010", "WinNT", "Windows Server 2012", "7", "0", "1", "0"},
        {"DPLWIN7100", "WinNT", "Windows Server 2016", "7", "1", "0", "0"},
        {"DPLWIN8120", "WinNT", "Windows Server 2019", "8", "1", "2", "0"},
        {"DPLWIN8140", "WinNT", "Windows Server 2019", "8", "1", "4", "0"},
        {"DPLWIN81100", "WinNT", "Windows Server 2022", "8", "1", "10", "0"},
        {"DPLWINBETA", "WinNT", "Windows Server 2022", "8", "1", "x", "0"},
        {"DPLLNX8120", "Linux x86-64", "Red Hat Enterprise Linux 9", "8", "1", "2", "0"},
        {"DPLAIX8120", "AIX", "AIX 7.3", "8", "1", "2", "0"},
        {"DPLMAC8120", "Mac", "macOS 13", "8", "1", "2", "0"},
        {"DEPLOYMENT_TARGET_WINDOWS_A1", "WinNT", "Windows Server 2019", "8", "1", "9", "0"},
        {"DEPLOYMENT_TARGET_WINDOWS_A2", "WinNT", "Windows Server 2019", "8", "1", "9", "0"},
    };
    QList<QVariantList> rows;
    for (const LevelNode &n : nodes)
        rows.append({v(n.name), v(n.platform), v("STANDARD"), v(n.os), v(n.v), v(n.r), v(n.m), v(n.f),
                     v("No"), ispTimestamp(anchor.addDays(-1)), ispTimestamp(anchor.addDays(-400)),
                     v("CLIENT"), QString::fromLatin1(n.platform).startsWith(u"Win") ? v("x64") : v("x86_64"),
                     v("10.0")});
    db.insertRows(
        QStringLiteral("NODES"),
        QStringLiteral("NODE_NAME,PLATFORM_NAME,DOMAIN_NAME,CLIENT_OS_NAME,CLIENT_VERSION,CLIENT_RELEASE,"
                       "CLIENT_LEVEL,CLIENT_SUBLEVEL,LOCKED,LASTACC_TIME,REG_TIME,NODETYPE,"
                       "CLIENT_SYSTEM_ARCHITECTURE,CLIENT_OS_LEVEL"),
        rows, error);
}

} // namespace

// Runs after the nodes exist, since it updates and queries them. The profile "ready" gives a
// working deployment setup and "bare" an unconfigured one; any other value gets just the two
// columns and the architectures.
bool genDeployDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    // The deployment windows list the nodes' architecture and set the level a node is to reach,
    // on every server.
    db.addColumn(QStringLiteral("NODES"), QStringLiteral("CLIENT_SYSTEM_ARCHITECTURE VARCHAR(16)"));
    db.addColumn(QStringLiteral("NODES"), QStringLiteral("TARGET_LEVEL VARCHAR(16)"));
    // Rows without a platform name fall to the ELSE branch and get x86_64.
    db.query(QStringLiteral(
                 "UPDATE NODES SET CLIENT_SYSTEM_ARCHITECTURE=CASE WHEN PLATFORM_NAME='AIX' THEN 'ppc64' "
                 "WHEN PLATFORM_NAME LIKE 'Win%' OR PLATFORM_NAME LIKE 'TDP%' THEN 'x64' ELSE 'x86_64' END"),
             {}, nullptr);
    if (facts.deployDemo == u"ready") {
        // From 8.1.3 on the packages are rows of CLIENT_PKG; below that they are found as
        // archives.
        if (atLeast813(facts)) {
            addPackages(db, anchor, error);
            db.insertRows(QStringLiteral("ADMINS"),
                          QStringLiteral("ADMIN_NAME,REG_TIME,REG_ADMIN,LOCKED,SYSTEM_PRIV,CONTACT"),
                          {{v("KORV_DEPLOY_DUMMY"), ispTimestamp(anchor.addDays(-90)), v("ADMIN"), v("No"),
                            v("No"), v("Client deployment")}},
                          error);
        } else {
            addImportedArchives(db, anchor, error);
        }
        addDeploySchedules(db, anchor, error);
    } else if (facts.deployDemo == u"bare") {
        // Has no WHERE clause, so every settings row is reset; the texts become empty strings, not
        // NULL.
        db.query(
            QStringLiteral("UPDATE TSM_MON_SETTINGS SET DEPLOY_DIR='', MON_ADMIN='', MONITOR_STATUS='OFF', "
                           "DEPLOY_MGRSTATUS='OFF', DEPLOY_MAXPKGS=0"),
            {}, nullptr);
        db.query(QStringLiteral("UPDATE STATUS SET SERVER_HLA=''"), {}, nullptr);
        // A bare server below 8.1.3 gets neither packages nor archives.
        if (atLeast813(facts))
            addPackages(db, anchor, error);
        // Comes after the architecture update above, so these rows have to bring their own value,
        // and after the column was added, which the insert names.
        addLevelNodes(db, anchor, error);
    }
    // The helpers return nothing, so success is read from the error text: the caller must pass it
    // in empty, and with a null pointer the result is true whatever happened.
    return !error || error->isEmpty();
}

// Ignores case and surrounding blanks in the list letter. A and B answer alike with five-cell site
// rows, C with seven-cell stored rows; anything else, an empty text included, gives a
// bad-parameter code and no rows.
DeployListReply deployPackages(Collector &collector, const QString &list)
{
    const QString which = list.trimmed().toUpper();
    DeployListReply out;
    if (which == u"A" || which == u"B") {
        for (const auto &p : kSitePackages)
            out.rows.append({QLatin1String(p[0]), QLatin1String(p[1]), QLatin1String(p[2]),
                             QLatin1String(p[3]), QLatin1String(p[4])});
        // The closing row has a single cell, the site's name, so a caller must not read it as a
        // package.
        out.rows.append({QLatin1String(kSite)});
        return out;
    }
    if (which != u"C") {
        out.rc = colrc::badParameter;
        return out;
    }
    QList<Stored> store = readStore(collector);
    bool changed = false;
    for (Stored &s : store) {
        out.rows.append(s.cells);
        if (s.fetching) {
            // Listed once as downloading; the next list finds it fetched.
            out.rows.last()[6] = QStringLiteral("Downloading");
            // Only the reply's copy says Downloading; the stored cells already say Ready, so
            // clearing the flag is enough for the next listing to show that.
            s.fetching = false;
            changed = true;
        }
    }
    // A listing with no pending fetch leaves the file untouched.
    if (changed)
        writeStore(collector, store);
    return out;
}

// Accepts exact names from the site's table, case included, after trimming; the hand-placed
// package is not among them and is refused.
int deployFetch(Collector &collector, const QString &package)
{
    for (const auto &p : kSitePackages) {
        if (package.trimmed() != QLatin1String(p[4]))
            continue;
        // A name already stored counts as success and adds no second row, nor does it restart the
        // download display.
        QList<Stored> store = readStore(collector);
        for (const Stored &s : store)
            if (s.cells.value(4) == package.trimmed())
                return colrc::ok;
        store.append({storedcells(p, "Ready"), true});
        return writeStore(collector, store) ? colrc::ok : colrc::badParameter;
    }
    return colrc::badParameter;
}

// Removes every row with that name, pending fetches too. A name not in the store is a bad
// parameter and writes nothing.
int deployDelete(Collector &collector, const QString &file)
{
    QList<Stored> store = readStore(collector);
    const qsizetype before = store.size();
    store.removeIf([&](const Stored &s) { return s.cells.value(4) == file.trimmed(); });
    if (store.size() == before)
        return colrc::badParameter;
    return writeStore(collector, store) ? colrc::ok : colrc::badParameter;
}

// Takes no name, as there is one hand-placed package. Repeating the call is harmless, and after a
// delete it adds the package again, listed as Ready at once because no fetch is flagged.
int deployRegister(Collector &collector)
{
    QList<Stored> store = readStore(collector);
    for (const Stored &s : store)
        if (s.cells.value(4) == QLatin1String(kHandPlaced[4]))
            return colrc::ok;
    store.append({storedcells(kHandPlaced, "Ready"), false});
    return writeStore(collector, store) ? colrc::ok : colrc::badParameter;
}

// Builds the path without creating the folder. The closing slash is added after the separators are
// converted, so it stays a forward slash on Windows too, and a file name can be appended directly.
QString deployFolder(const Collector &collector)
{
    return QDir::toNativeSeparators(
               QDir(collector.config().stateDir).absoluteFilePath(QStringLiteral("deploy"))) +
           u'/';
}

} // namespace sim
