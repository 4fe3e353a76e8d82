// The deterministic generator behind IspDb::generate(): one small function per table, each
// drawing from one pseudo-random sequence in a fixed order, so that the same facts, seed, scale
// and anchor always give the same rows. Tables added later get a function here and a line in
// generate().

#include "ispclients.h"
#include "ispclisched.h"
#include "ispcloptnas.h"
#include "ispconfig.h"
#include "ispdb.h"
#include "ispnodeagentdemo.h"
#include "ispdbstat.h"
#include "ispdrm.h"
#include "ispdrvdemo.h"
#include "ispevents.h"
#include "ispgen_health.h"
#include "ispdeploy.h"
#include "ispdevclass.h"
#include "ispgroups.h"
#include "isptiming.h"
#include "ispmonitor.h"
#include "ispoccdemo.h"
#include "ispfsdemo.h"
#include "ispops.h"
#include "isppolicy.h"
#include "ispschedevents.h"
#include "ispstorage.h"
#include "isplibraries.h"
#include "isplibvolpaths.h"
#include "ispsummary.h"
#include "ispvolumes.h"
#include "ispreplvm.h"
#include "ispretention.h"

#include "platform/tdatetime.h"
#include "wire/clock.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimeZone>
#include <sqlite3.h>

#include <algorithm>

namespace sim {

namespace {

// splitmix64: the same sequence on every platform and library (the standard distributions are
// not).
class Rng
{
public:
    // Any seed will do, zero included, because next() adds an odd constant to the state before it
    // mixes the bits.
    explicit Rng(uint64_t seed) : m_state(seed) {}
    // Advances the state once and scrambles a copy of it. The unsigned arithmetic wraps at 64 bits
    // by definition, which the sequence relies on; a signed type here would make the overflow
    // undefined.
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Both ends are included and one number is drawn even when lo equals hi. range(1, 40) takes a
    // remainder of 0..39 and adds 1. hi must not be below lo: with hi = lo - 1 the divisor becomes
    // zero.
    int range(int lo, int hi) { return lo + int(next() % uint64_t(hi - lo + 1)); } // lo..hi
    // The shift keeps the top 53 bits, as many as a double holds exactly, and dividing by 2^53
    // gives a fraction from 0 up to but not including 1. real(0.2, 0.7) with a fraction of 0.5
    // gives 0.45.
    double real(double lo, double hi) { return lo + (hi - lo) * double(next() >> 11) / double(1ull << 53); }
    // Draws one number whatever the percentage is: chance(25) is true for 1..25 of 1..100,
    // chance(0) never and chance(100) always.
    bool chance(int percent) { return range(1, 100) <= percent; }
    // The list must hold at least one element, since an empty one would ask for range(0, -1) and
    // divide by zero. The result refers into the list and lives no longer than it does.
    template <typename T> const T &pick(const QList<T> &list) { return list.at(range(0, int(list.size()) - 1)); }

private:
    // The whole state of the sequence. One draw more, less or elsewhere shifts the values of
    // everything generated after it, so a new draw in the middle of a function changes the later
    // tables too.
    uint64_t m_state;
};

// Prepared insert into one table by column names; one statement reused for every row.
class Inserter
{
public:
    // Table and column names go into the SQL text as they are, so they must come from literals in
    // the code; row values are bound. GROUP_NAME and MEMBER_NAME for GROUP_MEMBER give "INSERT
    // INTO GROUP_MEMBER (GROUP_NAME,MEMBER_NAME) VALUES (?,?)".
    Inserter(sqlite3 *db, const char *table, const QStringList &cols)
    {
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i)
            marks.append(QStringLiteral("?"));
        const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(QString::fromLatin1(table), cols.join(u','), marks.join(u','));
        // A wrong table or column name shows up here. SQLite leaves the statement null, so row()
        // then does nothing and the message, with the SQL added, waits for Gen::check().
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_st, nullptr) != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" in ") + sql;
        m_count = int(cols.size());
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no test. The object owns
    // its statement, which is why it is handed on by reference and not copied.
    ~Inserter() { sqlite3_finalize(m_st); }

    // Binds the values by position to the columns given to the constructor. A list that is too
    // short leaves its last columns NULL, and surplus values are dropped without a message, so a
    // change to a column list needs the same change in its rows. A failing row is recorded and the
    // following rows are still tried.
    void row(const QVariantList &values)
    {
        if (!m_st)
            return;
        for (int i = 0; i < m_count; ++i) {
            // value() rather than at(): past the end of the list it yields an invalid variant,
            // which the default branch below binds as NULL.
            const QVariant v = values.value(i);
            switch (v.typeId()) {
            // Only int and qint64 count as integers here. A bool or an unsigned value would reach
            // the default branch and be stored as NULL, so callers convert to one of these two
            // first.
            case QMetaType::Int:
            case QMetaType::LongLong:
                sqlite3_bind_int64(m_st, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(m_st, i + 1, v.toDouble());
                break;
            // An empty QString() comes here as well, because the variant's type is still QString.
            // A caller that wants SQL NULL passes QVariant() instead, as genPools does for the
            // columns that do not apply to a pool.
            case QMetaType::QString: {
                const QByteArray s = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes now. The byte array ends with this
                // case, before the statement is stepped.
                sqlite3_bind_text(m_st, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_null(m_st, i + 1);
            }
        }
        // An INSERT without a result reports SQLITE_DONE when it succeeds. Only the first failure
        // is kept, since later ones are often its consequence.
        if (sqlite3_step(m_st) != SQLITE_DONE && m_error.isEmpty())
            m_error = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(m_st)));
        // The statement has to be reset before values can be bound again for the next row. Reset
        // keeps the old bindings, but the loop above binds each parameter anew, so nothing carries
        // over from row to row.
        sqlite3_reset(m_st);
    }
    const QString &error() const { return m_error; }

private:
    // Stays null when the prepare failed; row() tests for that.
    sqlite3_stmt *m_st = nullptr;
    int m_count = 0;
    QString m_error;
};

// Splits at commas without trimming. The long lists are adjacent literals that the compiler joins,
// so each part but the last must end in its own comma: without it the last name of one part and
// the first of the next would become one column.
QStringList cols(const char *list)
{
    return QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Short form that keeps the row lists readable. It reads the text as Latin-1, so it fits plain
// literals and not UTF-8 text.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// Rounds to two decimals: 12.347 becomes 1234.7, then 1235, then 12.35. It also serves for
// percentages and durations.
double mb(double v)
{
    return qRound64(v * 100.0) / 100.0;
}

// What later tables need to know of a node once its NODES row is written. The position in
// filespaces plus one is the FILESPACE_ID, so the order of that list must not change after
// genNodes().
struct NodeInfo
{
    QString name, domain, platform, type;
    QList<QString> filespaces;
};

// A storage pool as genPools() lays it out. The devclass is empty for the directory and cloud
// pools, and stgType tells those two apart from the pools on a device class.
struct PoolInfo
{
    QString name, type, devclass, stgType;
};

// Everything the table functions share: the random sequence, the facts and the names drawn so
// far (nodes, pools, volumes), so that later tables refer to earlier rows.
struct Gen
{
    // Borrowed from the IspDb that runs generate(); nothing here closes it.
    sqlite3 *db;
    // Held by value, so a copy of Gen would draw the same numbers a second time. The table
    // functions therefore take Gen by reference.
    Rng rng;
    ServerFacts facts;
    // At least 1, as generate() raises smaller values. Row counts grow with it: scale 1 gives 9
    // nodes, 6 pool tapes and 150 activity log rows, scale 10 gives 54, 24 and 1500.
    int scale;
    // The moment the generated server is seen at. Times are counted back from it and not from the
    // clock, which is what makes two runs comparable.
    QDateTime anchor;
    // The first error met, or empty. The table functions do not stop on it; generate() reads it
    // before the later steps and rolls back at the end.
    QString error;

    QStringList domains;
    QList<NodeInfo> nodes;
    QList<PoolInfo> pools;
    // The pool tapes alone, without the scratch and cleaner cartridges. The drive, process and log
    // message rows take their volume names from here.
    QStringList tapeVolumes;
    QStringList poolVolumes; // volume names in VOLUMES, parallel to volumePools
    QStringList volumePools;
    QStringList admins;
    // The first entry is the library that holds the cartridges and the loaded drive.
    QStringList libraries;
    QHash<QString, QStringList> schedules; // domain -> client schedules

    // Counts backwards: a larger argument is an older time and a negative one lies after the
    // anchor.
    QString ts(qint64 secondsBefore) const { return ispTimestamp(anchor.addSecs(-secondsBefore)); }
    // Takes fractions of a day, cut to whole seconds: 0.5 is 43200 seconds before the anchor.
    QString daysAgo(double days) const { return ts(qint64(days * 86400.0)); }
    // To be called after the last row of an inserter, as an error that comes later would go
    // unseen. An error already held is not replaced, so the cause of a chain of failures survives.
    void check(const Inserter &ins)
    {
        if (error.isEmpty() && !ins.error().isEmpty())
            error = ins.error();
    }
};

// Writes the single STATUS row from the facts and fixed settings, with two draws for the restart
// and the licence audit dates.
void genStatus(Gen &g)
{
    Inserter ins(g.db, "STATUS",
                 cols("SERVER_NAME,SERVER_HLA,SERVER_LLA,SERVER_URL,SERVER_PASSSET,INSTALL_DATE,"
                      "RESTART_DATE,AUTHENTICATION,PASSEXP,INVALIDPWLIMIT,MINPWLENGTH,"
                      "REGISTRATION,AVAILABILITY,ACCOUNTING,ACTLOGRETENTION,SUMMARYRETENTION,"
                      "LICENSEAUDITPERIOD,LASTLICENSEAUDIT,LICENSECOMPLIANCE,SCHEDULER,"
                      "MAXSESSIONS,MAXSCHEDSESSIONS,EVENTRETENTION,CLIENTACTDURATION,RANDOMIZE,"
                      "QUERYSCHEDPERIOD,MAXCMDRETRIES,RETRYPERIOD,SCHEDMODE,LOGMODE,DBRPTMODE,"
                      "ACTIVERECEIVERS,CONFIG_MANAGER,CROSSDEFINE,PLATFORM,VERSION,RELEASE,LEVEL,"
                      "SUBLEVEL"));
    const QString host = g.facts.name.toLower() + QStringLiteral(".example.net");
    // The braces make the two draws run from left to right, restart before audit. The audit is at
    // most 29 days old, one less than the 30 in LICENSEAUDITPERIOD, so it is not overdue.
    ins.row({g.facts.name, host, s("1500"), QString(), s("Yes"), g.daysAgo(900),
             g.daysAgo(g.rng.range(1, 40)), s("On"), 90, 3, 8, s("Closed"), s("Enabled"),
             s("Off"), 30, 30, 30, g.daysAgo(g.rng.range(1, 29)), s("Valid"), s("Active"), 500,
             60, 10, 5, 25, s("Client"), s("Client"), 10, s("ANY"), s("Normal"), s("Partial"),
             s("CONSOLE ACTLOG"), s("Off"), s("Off"), g.facts.platform, g.facts.version,
             g.facts.release, g.facts.level, 0});
    g.check(ins);
}

// Derives the whole row from two figures, the total and the used space, so that the megabyte and
// page columns agree. At scale 1 the total is 202000 MB; with half of it used that makes 101000 MB
// and 3232000 used pages.
void genDb(Gen &g)
{
    const qint64 total = 200000 + qint64(g.scale) * 2000;
    const qint64 used = qint64(double(total) * g.rng.real(0.2, 0.7));
    // One megabyte holds 32 such pages.
    const qint64 pages = used * 32; // 32 KB pages
    Inserter ins(g.db, "DB",
                 cols("DATABASE_NAME,TOT_FILE_SYSTEM_MB,USED_DB_SPACE_MB,FREE_SPACE_MB,PAGE_SIZE,"
                      "TOTAL_PAGES,USABLE_PAGES,USED_PAGES,FREE_PAGES,BUFF_HIT_RATIO,"
                      "TOTAL_BUFF_REQ,SORT_OVERFLOW,PKG_HIT_RATIO,LAST_REORG,FULL_DEV_CLASS,"
                      "NUM_BACKUP_INCR,LAST_BACKUP_DATE,PHYSICAL_VOLUMES,DB_AUTO_BACKUP"));
    // The page columns hang together: usable pages exceed the used ones by 4000, which is the
    // value given for the free pages, and the total lies another 96 above the usable ones.
    ins.row({s("TSMDB1"), total, used, total - used, 32768, pages + 4096, pages + 4000, pages,
             qint64(4000), mb(g.rng.real(95, 99.9)), qint64(g.rng.range(100000, 9000000)),
             qint64(0), mb(g.rng.real(90, 99.9)), g.daysAgo(g.rng.range(1, 6)), s("DBBACK"), 0,
             g.ts(g.rng.range(3600, 86400)), 2, s("Yes")});
    g.check(ins);
    // Two locations share the database evenly, so their rows add up to the DB row. The division is
    // in whole megabytes: 101001 used gives 50500 twice, one less than the sum.
    Inserter sp(g.db, "DBSPACE", cols("LOCATION,TOTAL_FS_SIZE_MB,USED_FS_SIZE_MB,FREE_SPACE_MB"));
    for (int i = 1; i <= 2; ++i)
        sp.row({QStringLiteral("/tsm/db%1").arg(i), total / 2, used / 2, (total - used) / 2});
    g.check(sp);
}

// One row for the active and archive logs. The free space of the active log is taken from total
// and used: 1234.56 used of 131072 leaves 129837.44.
void genLog(Gen &g)
{
    const qint64 total = 131072;
    const double used = mb(g.rng.real(500, 20000));
    Inserter ins(g.db, "LOG",
                 cols("TOTAL_SPACE_MB,USED_SPACE_MB,FREE_SPACE_MB,ACTIVE_LOG_DIR,ARCH_LOG_DIR,"
                      "MIRROR_LOG_DIR,AFAILOVER_LOG_DIR,ARCHLOG_TOL_FS_MB,ARCHLOG_USED_FS_MB,"
                      "ARCHLOG_FREE_FS_MB"));
    ins.row({total, used, mb(double(total) - used), s("/tsm/activelog"), s("/tsm/archlog"),
             QString(), QString(), qint64(500000), qint64(g.rng.range(10000, 200000)),
             qint64(300000)});
    g.check(ins);
}

// Fills ADMINS and, beside it, the simulator's own password table, row for row. Three
// administrators exist at any scale and numbered ones are added with it.
void genAdmins(Gen &g)
{
    Inserter ins(g.db, "ADMINS",
                 cols("ADMIN_NAME,LASTACC_TIME,PWSET_TIME,CONTACT,LOCKED,INVALID_PW_COUNT,"
                      "SYSTEM_PRIV,POLICY_PRIV,STORAGE_PRIV,ANALYST_PRIV,OPERATOR_PRIV,"
                      "CLIENT_ACCESS,CLIENT_OWNER,REG_TIME,REG_ADMIN,PROFILE,PASSEXP,"
                      "EMAIL_ADDRESS,SSL_REQUIRED,SESSION_SECURITY,AUTHENTICATION"));
    Inserter pw(g.db, "SIM_ADMIN_PW", cols("ADMIN_NAME,PASSWORD,EXPIRED"));
    // Every generated administrator's password is its name in lower case.
    struct A { QString name; bool system; QString contact; };
    // ADMIN has to stay in this list: the other tables name it as the one who registered or
    // changed things.
    QList<A> list = {{s("ADMIN"), true, s("Backup team")},
                     {s("OPERATOR"), false, s("Operations desk")},
                     {s("HELPDESK"), false, s("Service desk")}};
    // Scale 1 adds nobody and scale 50 adds ADM001 to ADM049; the number stops at 200. About three
    // in ten of them get the system privilege.
    for (int i = 1; i < g.scale && i <= 200; ++i)
        list.append({QStringLiteral("ADM%1").arg(i, 3, 10, QLatin1Char('0')), g.rng.chance(30),
                     QStringLiteral("Administrator %1").arg(i)});
    for (const A &a : list) {
        // The operator privilege is given to exactly those without the system privilege. Passwords
        // were set at most 80 days ago, below the 90 of PASSEXP, which fits the 0 stored for
        // EXPIRED.
        ins.row({a.name, g.ts(g.rng.range(60, 86400 * 20)), g.daysAgo(g.rng.range(1, 80)),
                 a.contact, s("No"), 0, a.system ? s("Yes") : s("No"), QString(), QString(),
                 s("No"), a.system ? s("No") : s("Yes"), QString(), QString(),
                 g.daysAgo(g.rng.range(100, 900)), s("SERVER_CONSOLE"), QString(), 90,
                 a.name.toLower() + QStringLiteral("@example.net"), s("No"), s("Transitional"),
                 s("Local")});
        pw.row({a.name, a.name.toLower(), 0});
        // Collected in the order of the rows, so the first name is ADMIN.
        g.admins.append(a.name);
    }
    g.check(ins);
    g.check(pw);
}

// Builds the policy tree from the top down: a domain has two policy sets, a set two management
// classes, a class one backup and one archive copy group. One domain thus yields 4 class rows and
// 4 rows in each copy group table. The domain names drawn up here are what genNodes() and
// genSchedules() hand out.
void genPolicy(Gen &g)
{
    // Scale 1 takes the first two domains and scale 3 and above all four. STANDARD is always among
    // them, and so is SERVERS, which genNamedObjects() puts a node into.
    g.domains = QStringList{s("STANDARD"), s("SERVERS"), s("WORKSTATIONS"), s("DATABASES")}
                    .mid(0, qMin(4, 1 + g.scale));
    Inserter dom(g.db, "DOMAINS",
                 cols("DOMAIN_NAME,SET_LAST_ACTIVATED,ACTIVATE_DATE,DEFMGMTCLASS,NUM_NODES,"
                      "BACKRETENTION,ARCHRETENTION,DESCRIPTION,CHG_TIME,CHG_ADMIN"));
    Inserter ps(g.db, "POLICYSETS",
                cols("DOMAIN_NAME,SET_NAME,DEFMGMTCLASS,DESCRIPTION,CHG_TIME,CHG_ADMIN"));
    Inserter mc(g.db, "MGMTCLASSES",
                cols("DOMAIN_NAME,SET_NAME,CLASS_NAME,DEFAULTMC,DESCRIPTION,SPACEMGTECHNIQUE,"
                     "AUTOMIGNONUSE,MIGREQUIRESBKUP,MIGDESTINATION,CHG_TIME,CHG_ADMIN"));
    Inserter bu(g.db, "BU_COPYGROUPS",
                cols("DOMAIN_NAME,SET_NAME,CLASS_NAME,COPYGROUP_NAME,VEREXISTS,VERDELETED,"
                     "RETEXTRA,RETONLY,MODE,SERIALIZATION,FREQUENCY,DESTINATION,CHG_TIME,"
                     "CHG_ADMIN"));
    Inserter ar(g.db, "AR_COPYGROUPS",
                cols("DOMAIN_NAME,SET_NAME,CLASS_NAME,COPYGROUP_NAME,RETVER,SERIALIZATION,"
                     "DESTINATION,CHG_TIME,CHG_ADMIN"));
    for (const QString &d : g.domains) {
        // One draw for a domain, shared by its rows in all five tables, so that activation and
        // change dates match throughout the tree.
        const QString chg = g.daysAgo(g.rng.range(10, 400));
        // The node count starts at 0 because no node exists yet; genNodes() fills it in. The
        // description turns SERVERS into "Servers policy domain".
        dom.row({d, s("STANDARD"), chg, s("STANDARD"), 0, 30, 365,
                 QStringLiteral("%1 policy domain").arg(d.left(1) + d.mid(1).toLower()), chg,
                 s("ADMIN")});
        // In ISP the ACTIVE set is the copy made when a policy set is activated. Both sets
        // therefore get the same contents, matching STANDARD as the set last activated.
        for (const QString &set : {s("ACTIVE"), s("STANDARD")}) {
            ps.row({d, set, s("STANDARD"), QStringLiteral("Policy set of %1").arg(d), chg,
                    s("ADMIN")});
            for (const QString &cls : {s("STANDARD"), s("LONGTERM")}) {
                // Only the class STANDARD is marked as default, in line with the default class
                // named in the domain and policy set rows above.
                mc.row({d, set, cls, cls == u"STANDARD" ? s("Yes") : s("No"),
                        QStringLiteral("%1 class").arg(cls.toLower()), s("NONE"), 0, s("Yes"),
                        s("SPACEMGPOOL"), chg, s("ADMIN")});
                const bool lt = cls == u"LONGTERM";
                // Versions and days are passed as text, because in ISP these settings can also be
                // NOLIMIT. The LONGTERM class keeps more versions for longer than STANDARD: 5
                // against 2, and 90 days against 30 for the extra ones.
                bu.row({d, set, cls, s("STANDARD"), lt ? s("5") : s("2"), s("1"),
                        lt ? s("90") : s("30"), lt ? s("365") : s("60"), s("MODIFIED"),
                        s("SHRSTATIC"), 0, s("BACKUPPOOL"), chg, s("ADMIN")});
                ar.row({d, set, cls, s("STANDARD"), lt ? s("3650") : s("365"), s("SHRSTATIC"),
                        s("BACKUPPOOL"), chg, s("ADMIN")});
            }
        }
    }
    g.check(dom);
    g.check(ps);
    g.check(mc);
    g.check(bu);
    g.check(ar);
}

// Writes libraries, their drives, a path from the server to each of them, and the device classes.
// It must run before genVolumes(), which puts its cartridges into the first library and loads a
// tape into that library's DRIVE01.
void genDevices(Gen &g)
{
    g.libraries = {s("LIB1")};
    // The second library comes in at scale 20. The cartridges of genVolumes() go to the first
    // library only.
    if (g.scale >= 20)
        g.libraries.append(s("VTL1"));
    Inserter lib(g.db, "LIBRARIES",
                 cols("LIBRARY_NAME,LIBRARY_TYPE,SHARED,LANFREE,OBSERVE,SERIAL,AUTOLABEL,"
                      "RESETDRIVES,RELABELSCRATCH,PRIMARY_LIB_MANAGER,WWN,CHG_TIME,CHG_ADMIN"));
    Inserter drv(g.db, "DRIVES",
                 cols("LIBRARY_NAME,DRIVE_NAME,DEVICE_TYPE,ONLINE,READ_FORMATS,WRITE_FORMATS,"
                      "ELEMENT,DRIVE_STATE,ALLOCATED_TO,LAST_UPDATE_BY,LAST_UPDATE,CLEAN_FREQ,"
                      "DRIVE_SERIAL,VOLUME_NAME"));
    Inserter path(g.db, "PATHS",
                  cols("SOURCE_NAME,SOURCE_TYPE,DESTINATION_NAME,DESTINATION_TYPE,LIBRARY_NAME,"
                       "DEVICE,ONLINE,LAST_UPDATE_BY,LAST_UPDATE"));
    // Counts on over all libraries so that no two drives share a device name. At scale 20 LIB1 is
    // smc0 with rmt0 to rmt3, and VTL1 goes on with smc4 and rmt4.
    int dev = 0;
    for (const QString &l : g.libraries) {
        const bool vtl = l.startsWith(u"VTL");
        lib.row({l, vtl ? s("VTL") : s("SCSI"), s("Yes"), s("No"), s("No"),
                 QStringLiteral("%1").arg(g.rng.range(10000000, 99999999)), s("Yes"), s("Yes"),
                 s("No"), QString(), QString(), g.daysAgo(g.rng.range(30, 600)), s("ADMIN")});
        path.row({g.facts.name, s("SERVER"), l, s("LIBRARY"), QString(),
                  QStringLiteral("/dev/smc%1").arg(dev), s("YES"), s("ADMIN"), g.daysAgo(30)});
        // Two drives at scale 1, seven at scale 50, and no more than 16 from scale 140 on.
        const int drives = qMin(16, 2 + g.scale / 10);
        for (int d = 1; d <= drives; ++d) {
            const QString name = QStringLiteral("DRIVE%1").arg(d, 2, 10, QLatin1Char('0'));
            // Drawn once and used for the drive and for its path, so the two never contradict each
            // other. About one drive in ten is offline and then unavailable.
            const bool online = g.rng.range(1, 100) <= 90;
            drv.row({l, name, s("LTO"), online ? s("YES") : s("NO"), s("ULTRIUM8C,ULTRIUM7C"),
                     s("ULTRIUM8C"), 256 + d, online ? s("EMPTY") : s("UNAVAILABLE"), QString(),
                     s("ADMIN"), g.daysAgo(g.rng.range(1, 90)), s("ASNEEDED"),
                     QStringLiteral("10WT%1").arg(g.rng.range(100000, 999999)), QString()});
            path.row({g.facts.name, s("SERVER"), name, s("DRIVE"), l,
                      QStringLiteral("/dev/rmt%1").arg(dev++), online ? s("YES") : s("NO"),
                      s("ADMIN"), g.daysAgo(30)});
        }
    }
    g.check(lib);
    g.check(drv);
    g.check(path);

    // The class names are used by the pools, volumes and schedules below. STGPOOL_COUNT is typed
    // in by hand and matches genPools(): one pool on DISK, two on LTOCLASS, two on FILECLASS.
    // Moving a pool to another class means changing the count here.
    Inserter dc(g.db, "DEVCLASSES",
                cols("DEVCLASS_NAME,ACCESS_STRATEGY,STGPOOL_COUNT,DEVTYPE,FORMAT,CAPACITY,"
                     "MOUNTLIMIT,MOUNTWAIT,MOUNTRETENTION,PREFIX,LIBRARY_NAME,DIRECTORY,"
                     "SERVERNAME,RETRYPERIOD,RETRYINTERVAL,LAST_UPDATE_BY,LAST_UPDATE"));
    // The random access class has no device type, library, mount limit or update data, so most of
    // its columns stay empty.
    dc.row({s("DISK"), s("Random"), 1, QString(), QString(), QString(), QString(), 0, 0,
            QString(), QString(), QString(), QString(), 0, 0, QString(), QString()});
    dc.row({s("LTOCLASS"), s("Sequential"), 2, s("LTO"), s("DRIVE"), s("12000000"),
            s("DRIVES"), 60, 5, s("ADSM"), s("LIB1"), QString(), QString(), 0, 0, s("ADMIN"),
            g.daysAgo(200)});
    dc.row({s("FILECLASS"), s("Sequential"), 2, s("FILE"), s("DRIVE"), s("51200"), s("32"),
            60, 5, s("ADSM"), QString(), s("/tsmfile"), QString(), 0, 0, s("ADMIN"),
            g.daysAgo(200)});
    dc.row({s("DBBACK"), s("Sequential"), 0, s("FILE"), s("DRIVE"), s("102400"), s("4"), 60, 5,
            s("ADSM"), QString(), s("/tsmdbback"), QString(), 0, 0, s("ADMIN"), g.daysAgo(200)});
    // REMOTE1 is the server that genServersAndScripts() defines; the two names have to match.
    dc.row({s("SERVERCLASS"), s("Sequential"), 0, s("SERVER"), QString(), s("500"), s("2"), 60,
            5, s("ADSM"), QString(), QString(), s("REMOTE1"), 10, 30, s("ADMIN"),
            g.daysAgo(200)});
    g.check(dc);
}

// Writes one row for each of seven fixed pools, then the directories and containers of the
// directory pool. Which columns are filled depends on the kind of pool.
void genPools(Gen &g)
{
    g.pools = {{s("BACKUPPOOL"), s("PRIMARY"), s("DISK"), s("DEVCLASS")},
               {s("TAPEPOOL"), s("PRIMARY"), s("LTOCLASS"), s("DEVCLASS")},
               {s("FILEPOOL"), s("PRIMARY"), s("FILECLASS"), s("DEVCLASS")},
               {s("COPYPOOL"), s("COPY"), s("LTOCLASS"), s("DEVCLASS")},
               {s("ACTIVEPOOL"), s("ACTIVEDATA"), s("FILECLASS"), s("DEVCLASS")},
               {s("DIRPOOL"), s("PRIMARY"), QString(), s("DIRECTORY")},
               {s("CLOUDPOOL"), s("PRIMARY"), QString(), s("CLOUD")}};
    Inserter ins(g.db, "STGPOOLS",
                 cols("STGPOOL_NAME,POOLTYPE,DEVCLASS,STG_TYPE,EST_CAPACITY_MB,PCT_UTILIZED,"
                      "PCT_MIGR,PCT_LOGICAL,HIGHMIG,LOWMIG,MIGPROCESS,NEXTSTGPOOL,MAXSIZE,ACCESS,"
                      "DESCRIPTION,COLLOCATE,RECLAIM,MAXSCRATCH,NUMSCRATCHUSED,REUSEDELAY,"
                      "RECLAIMPROCESS,OFFSITERECLAIMLIMIT,DEDUPLICATE,COMPRESSION,ENCRYPTED,"
                      "SPACE_SAVED_MB,CHG_TIME,CHG_ADMIN"));
    for (const PoolInfo &p : g.pools) {
        // True for the directory and cloud pools too, as their device class is empty and not DISK.
        const bool seq = p.devclass != u"DISK";
        // The drawn capacity grows with the scale: the factor is 1.1 at scale 1 and 11 at scale
        // 100.
        const double cap = mb(g.rng.real(50000, 5000000) * (1 + g.scale / 10.0));
        const double util = mb(g.rng.real(5, 95));
        const bool container = p.stgType != u"DEVCLASS";
        // Columns that do not apply get QVariant() and become NULL: migration thresholds outside
        // primary pools, collocation and scratch figures on disk. The scratch count is drawn only
        // for pools that are not on disk, so changing a pool's class also shifts the sequence. The
        // space saved is a third of the used space: 900000 MB at 50 percent gives 150000.
        ins.row({p.name, p.type, p.devclass, p.stgType, cap, util,
                 seq ? QVariant() : QVariant(util), mb(g.rng.real(99, 100)),
                 p.type == u"PRIMARY" ? 90 : QVariant(), p.type == u"PRIMARY" ? 70 : QVariant(),
                 1, p.name == u"BACKUPPOOL" ? s("TAPEPOOL") : QString(), s("No Limit"),
                 s("READWRITE"), QStringLiteral("%1 storage pool").arg(p.name.toLower()),
                 seq ? s("Group") : s("No"), seq ? 60 : QVariant(), seq ? 200 : QVariant(),
                 seq ? g.rng.range(0, 150) : QVariant(), 0, 1,
                 p.type == u"COPY" ? s("No Limit") : QString(), container ? s("Yes") : s("No"),
                 container ? s("Yes") : s("No"), s("No"),
                 container ? QVariant(mb(cap * util / 300)) : QVariant(),
                 g.daysAgo(g.rng.range(5, 300)), s("ADMIN")});
    }
    g.check(ins);

    Inserter dirs(g.db, "STGPOOL_DIRS",
                  cols("STGPOOL_NAME,DIR_NAME,DIRECTORY,ACCESS,FREE_SPACE_MB,TOTAL_SPACE_MB,"
                       "FILE_SYSTEM"));
    Inserter cont(g.db, "CONTAINERS",
                  cols("CONTAINER_NAME,STGPOOL_NAME,TYPE,STATE,FREE_SPACE_MB,TOTAL_SPACE_MB"));
    // Two directories up to scale 49, one more for each further 50, and at most eight.
    const int ndirs = qMin(8, 2 + g.scale / 50);
    for (int d = 1; d <= ndirs; ++d) {
        const QString dir = QStringLiteral("/tsmdir/dir%1").arg(d, 2, 10, QLatin1Char('0'));
        // The free space is drawn below the fixed total of 1000000 MB, so a directory is never
        // more than empty.
        dirs.row({s("DIRPOOL"), dir, dir, s("READWRITE"), qint64(g.rng.range(10000, 900000)),
                  qint64(1000000), dir});
        // Two containers in a directory at small scales, 2 + 100 / 20 = 7 at scale 100. The
        // subfolder is the container's number modulo 100 in two digits, and the file name a drawn
        // number padded to 16 hexadecimal digits.
        for (int c = 0; c < 2 + g.scale / 20; ++c)
            cont.row({QStringLiteral("%1/%2/%3.dcf").arg(dir).arg(c % 100, 2, 10, QLatin1Char('0'))
                          .arg(qulonglong(g.rng.next() % 0xFFFFFFFFFull), 16, 16, QLatin1Char('0')),
                      s("DIRPOOL"), s("Dedup"), s("Available"), mb(g.rng.real(0, 1000)),
                      mb(10240)});
    }
    g.check(dirs);
    g.check(cont);
}

// Creates the volumes of the disk, tape and file pools and the cartridges of the library. A pool
// tape has a row in both VOLUMES and LIBVOLUMES; scratch and cleaner cartridges are known to the
// library alone.
void genVolumes(Gen &g)
{
    Inserter vol(g.db, "VOLUMES",
                 cols("VOLUME_NAME,STGPOOL_NAME,DEVCLASS_NAME,EST_CAPACITY_MB,PCT_UTILIZED,"
                      "STATUS,ACCESS,PCT_RECLAIM,SCRATCH,ERROR_STATE,TIMES_MOUNTED,WRITE_PASS,"
                      "LAST_WRITE_DATE,LAST_READ_DATE,PENDING_DATE,WRITE_ERRORS,READ_ERRORS,"
                      "LOCATION,CHG_TIME,CHG_ADMIN"));
    Inserter libv(g.db, "LIBVOLUMES",
                  cols("LIBRARY_NAME,VOLUME_NAME,STATUS,OWNER,LAST_USE,HOME_ELEMENT,"
                       "CLEANINGS_LEFT,DEVTYPE,MEDIATYPE"));
    // Writes one volume and remembers its name and pool at the same position of two lists, from
    // which genFilespaces() later picks the volumes that hold data. The draws run in a fixed
    // order, utilization first.
    auto add = [&](const QString &name, const QString &pool, const QString &devc, double cap,
                   bool tape) {
        const double util = mb(g.rng.real(0, 100));
        // A single draw decides the access: 1..4 is unavailable, 5..8 read-only, and for the copy
        // pool 9..40 is offsite. The rest is read-write, so nearly a third of the copy pool tapes
        // are in the vault.
        const int roll = g.rng.range(1, 100);
        const QString access = roll <= 4 ? s("UNAVAILABLE") : roll <= 8 ? s("READONLY")
                               : (pool == u"COPYPOOL" && roll <= 40) ? s("OFFSITE")
                                                                      : s("READWRITE");
        // The status follows the utilization, so that the two columns agree: 99.5 percent and
        // above is full, below 1 is empty.
        const QString status = util >= 99.5 ? s("FULL") : util < 1 ? s("EMPTY") : s("FILLING");
        // The reclaimable share is the complement of the used one: 62.5 percent used leaves 37.5.
        // The location is filled only for offsite volumes.
        vol.row({name, pool, devc, mb(cap), util, status, access, mb(100.0 - util),
                 tape ? s("YES") : s("NO"), s("No"), g.rng.range(1, 400), 1,
                 g.daysAgo(g.rng.real(0, 30)), g.daysAgo(g.rng.real(0, 60)), QString(), 0,
                 g.rng.chance(3) ? 1 : 0, access == u"OFFSITE" ? s("VAULT") : QString(),
                 g.daysAgo(g.rng.range(1, 100)), s("ADMIN")});
        g.poolVolumes.append(name);
        g.volumePools.append(pool);
    };
    for (int i = 1; i <= 2 + g.scale / 10; ++i)
        add(QStringLiteral("/tsmdisk/backuppool/vol%1.dsm").arg(i, 2, 10, QLatin1Char('0')),
            s("BACKUPPOOL"), s("DISK"), 102400, false);
    // Scale 1 gives the six tapes A00001L8 to A00006L8.
    const int tapes = 4 + g.scale * 2;
    for (int i = 1; i <= tapes; ++i) {
        const QString name = QStringLiteral("A%1L8").arg(i, 5, 10, QLatin1Char('0'));
        g.tapeVolumes.append(name);
        // Every third tape belongs to the copy pool, A00003L8 and A00006L8 at scale 1. Both tape
        // pools thus have volumes at any scale.
        const QString pool = i % 3 == 0 ? s("COPYPOOL") : s("TAPEPOOL");
        add(name, pool, s("LTOCLASS"), 12000000, true);
        libv.row({g.libraries.first(), name, s("Private"), QString(), s("Data"), 1000 + i,
                  QVariant(), s("LTO"), s("LTO-8")});
    }
    for (int i = 1; i <= 2; ++i)
        libv.row({g.libraries.first(), QStringLiteral("S%1L8").arg(i, 5, 10, QLatin1Char('0')),
                  s("Scratch"), QString(), QString(), 2000 + i, QVariant(), s("LTO"),
                  s("LTO-8")});
    // The cleaner is the one cartridge with a value in CLEANINGS_LEFT; the others pass QVariant()
    // there.
    libv.row({g.libraries.first(), s("CLN001L1"), s("Cleaner"), QString(), QString(), 3000, 50,
              s("LTO"), s("LTO-CLEAN")});
    // The number is formatted with lower case hexadecimal digits, so the whole path is raised to
    // capitals and the folder put back: 0x100a becomes /tsmfile/0000100A.BFS. Every fourth volume
    // goes to the active-data pool.
    for (int i = 1; i <= 2 + g.scale; ++i)
        add(QStringLiteral("/tsmfile/%1.BFS").arg(qulonglong(0x1000 + i), 8, 16, QLatin1Char('0')).toUpper()
                .replace(QStringLiteral("/TSMFILE/"), QStringLiteral("/tsmfile/")),
            i % 4 == 0 ? s("ACTIVEPOOL") : s("FILEPOOL"), s("FILECLASS"), 51200, false);
    g.check(vol);
    g.check(libv);
    // One tape sits in the first drive.
    sqlite3_stmt *st = nullptr;
    // The library is part of the condition because each library has a DRIVE01. The names are the
    // first tape and the first library, so genDevices() and the loop over the tapes must have run.
    if (sqlite3_prepare_v2(g.db, "UPDATE DRIVES SET VOLUME_NAME=?, DRIVE_STATE='LOADED' "
                                 "WHERE DRIVE_NAME='DRIVE01' AND LIBRARY_NAME=?", -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray vol = g.tapeVolumes.first().toUtf8(), lib = g.libraries.first().toUtf8();
        sqlite3_bind_text(st, 1, vol.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, lib.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
}

// Writes the nodes and keeps for each a NodeInfo with its file spaces, from which occupancy,
// schedules, events, sessions and log messages are built. Scale 1 gives 9 nodes and scale 100
// gives 504.
void genNodes(Gen &g)
{
    struct Plat { const char *platform, *os, *type; };
    // The position matters: the same index picks the name prefix below, 6 is tested for the proxy
    // agents and 8 stands for the NAS entry. A new platform needs its place in both arrays and a
    // wider draw.
    static const Plat plats[] = {{"WinNT", "Windows Server 2019", "CLIENT"},
                                 {"Linux x86-64", "Red Hat Enterprise Linux 8", "CLIENT"},
                                 {"AIX", "AIX 7.2", "CLIENT"},
                                 {"WinNT", "Windows 10", "CLIENT"},
                                 {"TDP MSSQL Win64", "Windows Server 2019", "CLIENT"},
                                 {"DB2", "AIX 7.2", "CLIENT"},
                                 {"TDP VMware", "Linux x86-64", "CLIENT"},
                                 {"Mac", "macOS 12", "CLIENT"},
                                 {"NetApp", "ONTAP 9", "NAS"}};
    // Version, release, level and sublevel, in the order of the four CLIENT_ columns.
    static const int versions[][4] = {{7, 1, 8, 0}, {8, 1, 11, 0}, {8, 1, 17, 0}, {8, 1, 20, 0}};
    // Parallel to plats, entry by entry.
    static const char *prefixes[] = {"WIN", "LNX", "AIX", "PC", "SQL", "DB2", "VM", "MAC", "NAS"};
    const int count = 4 + g.scale * 5;
    Inserter ins(g.db, "NODES",
                 cols("NODE_NAME,PLATFORM_NAME,DOMAIN_NAME,PWSET_TIME,INVALID_PW_COUNT,CONTACT,"
                      "COMPRESSION,ARCHDELETE,BACKDELETE,LOCKED,LASTACC_TIME,REG_TIME,REG_ADMIN,"
                      "LASTSESS_COMMMETH,LASTSESS_RECVD,LASTSESS_SENT,LASTSESS_DURATION,"
                      "CLIENT_VERSION,CLIENT_RELEASE,CLIENT_LEVEL,CLIENT_SUBLEVEL,CLIENT_OS_LEVEL,"
                      "OPTION_SET,URL,NODETYPE,PASSEXP,MAX_MP_ALLOWED,TCP_NAME,TCP_ADDRESS,"
                      "SESSION_INITIATION,COLLOCGROUP_NAME,PROXY_TARGET,PROXY_AGENT,"
                      "EMAIL_ADDRESS,DEDUPLICATION,SESSION_SECURITY,REPL_STATE,REPL_MODE,"
                      "BKREPLRULEDEFAULT,ARREPLRULEDEFAULT,SPREPLRULEDEFAULT,DECOMM_STATE,"
                      "CLIENT_OS_NAME"));
    for (int i = 0; i < count; ++i) {
        // Every ninth node is a NAS node and takes no draw here; the others draw one of the eight
        // client platforms. With 9 nodes at scale 1 there is just one, the ninth.
        const int p = i % 9 == 8 ? 8 : g.rng.range(0, 7);
        const Plat &pl = plats[p];
        NodeInfo n;
        // The number runs on over all platforms, so names stay unique whatever prefix is drawn:
        // WIN0001 may be followed by AIX0002.
        n.name = QStringLiteral("%1%2").arg(QString::fromLatin1(prefixes[p])).arg(i + 1, 4, 10, QLatin1Char('0'));
        // Client nodes go round the domains in turn, NAS nodes all into the first one.
        n.domain = p == 8 ? g.domains.first() : g.domains.at(i % g.domains.size());
        n.platform = QString::fromLatin1(pl.platform);
        n.type = QString::fromLatin1(pl.type);
        const int *v = versions[g.rng.range(0, 3)];
        const int host = g.rng.range(2, 250);
        const bool locked = g.rng.chance(3);
        // The 50 percent chance is drawn only for the VMware platform, because the test before it
        // ends the condition for the others.
        const QString proxy = (p == 6 && g.rng.chance(50)) ? QStringLiteral("VMPROXY1,VMPROXY2") : QString();
        // Every fifth node names the option set WINOPTS and every seventh the group GROUP1;
        // genGroupsAndOptions() has to use the same name and the same step. Byte counts are
        // widened before the multiplication: 90000000 * 1024 is about 92 billion and would
        // overflow an int.
        ins.row({n.name, n.platform, n.domain, g.daysAgo(g.rng.range(1, 300)), 0,
                 QStringLiteral("Owner of %1").arg(n.name.toLower()), s("Client"), s("Yes"),
                 s("No"), locked ? s("Yes") : s("No"), g.ts(g.rng.range(600, 86400 * 3)),
                 g.daysAgo(g.rng.range(100, 2000)), s("ADMIN"), s("Tcp/Ip"),
                 qint64(g.rng.range(1000, 90000000)) * 1024, qint64(g.rng.range(1, 900000)) * 1024,
                 mb(g.rng.real(1, 7200)), v[0], v[1], v[2], v[3], QString::fromLatin1(pl.os),
                 (i % 5 == 0) ? s("WINOPTS") : QString(), QString(), n.type, 0, 2,
                 n.name.toLower(), QStringLiteral("10.1.%1.%2").arg(i / 250).arg(host),
                 s("ClientOrServer"), i % 7 == 0 ? s("GROUP1") : QString(), QString(), proxy,
                 QString(), s("ServerOnly"), s("Transitional"), s("Disabled"), s("None"),
                 s("DEFAULT"), s("DEFAULT"), s("DEFAULT"), s("No"), QString::fromLatin1(pl.os)});
        // File spaces follow the platform's naming.
        const int nfs = g.rng.range(1, 3);
        // One to three names in the style of the platform: \\win0001\c$ and then d$ for Windows,
        // /vol/vol0 for NAS, SQL0005\data\0 for the database and VMware agents, and /, /home, /var
        // for the rest.
        for (int f = 0; f < nfs; ++f) {
            if (n.platform == u"WinNT")
                n.filespaces.append(QStringLiteral("\\\\%1\\%2$").arg(n.name.toLower()).arg(QChar(u'c' + f)));
            else if (n.type == u"NAS")
                n.filespaces.append(QStringLiteral("/vol/vol%1").arg(f));
            else if (n.platform.startsWith(u"TDP") || n.platform == u"DB2")
                n.filespaces.append(QStringLiteral("%1\\data\\%2").arg(n.name).arg(f));
            else
                n.filespaces.append(f == 0 ? s("/") : f == 1 ? s("/home") : s("/var"));
        }
        g.nodes.append(n);
    }
    g.check(ins);
    // Replaces the zeros that genPolicy() stored, now that the nodes are there. genNamedObjects()
    // counts again after it has added nodes.
    sqlite3_exec(g.db,
                         "UPDATE DOMAINS SET NUM_NODES=(SELECT count(*) FROM NODES "
                         "WHERE NODES.DOMAIN_NAME=DOMAINS.DOMAIN_NAME)",
                         nullptr, nullptr, nullptr);
}

// Goes through the nodes' file spaces and writes each with its occupancy per pool, the volumes
// holding it and, for NAS nodes, a virtual file space. The amounts are summed on the way into one
// AUDITOCC row for the node. It needs the volumes of genVolumes() and the nodes of genNodes().
void genFilespaces(Gen &g)
{
    Inserter fs(g.db, "FILESPACES",
                cols("NODE_NAME,FILESPACE_NAME,FILESPACE_ID,FILESPACE_TYPE,CAPACITY,PCT_UTIL,"
                     "BACKUP_START,BACKUP_END,DELETE_OCCURRED,UNICODE_FILESPACE,"
                     "FILESPACE_HEXNAME"));
    Inserter occ(g.db, "OCCUPANCY",
                 cols("NODE_NAME,TYPE,FILESPACE_NAME,STGPOOL_NAME,NUM_FILES,PHYSICAL_MB,"
                      "LOGICAL_MB,REPORTING_MB,FILESPACE_ID"));
    Inserter vu(g.db, "VOLUMEUSAGE",
                cols("NODE_NAME,COPY_TYPE,FILESPACE_NAME,STGPOOL_NAME,VOLUME_NAME,FILESPACE_ID"));
    Inserter aud(g.db, "AUDITOCC",
                 cols("NODE_NAME,BACKUP_MB,BACKUP_COPY_MB,ARCHIVE_MB,ARCHIVE_COPY_MB,SPACEMG_MB,"
                      "SPACEMG_COPY_MB,TOTAL_MB"));
    Inserter vfs(g.db, "VFSMAPPINGS", cols("NODE_NAME,VIRTUAL_FS_NAME,FILESYSTEM,PATH,HEXPATH"));
    // The volume names grouped by pool, built once so that the innermost loop need not search the
    // parallel lists for every row.
    QHash<QString, QStringList> volumesOf;
    for (qsizetype i = 0; i < g.poolVolumes.size(); ++i)
        volumesOf[g.volumePools.at(i)].append(g.poolVolumes.at(i));
    for (const NodeInfo &n : g.nodes) {
        // Running sums in megabytes over the node's file spaces and pools, started afresh for each
        // node.
        double backup = 0, archive = 0;
        for (int f = 0; f < n.filespaces.size(); ++f) {
            const QString &name = n.filespaces.at(f);
            const QString type = n.platform == u"WinNT" ? s("NTFS")
                                 : n.type == u"NAS"      ? s("WAFL")
                                 : n.platform == u"AIX"  ? s("JFS2")
                                 : n.platform.startsWith(u"Linux") ? s("EXT4")
                                                                   : s("API:DATA");
            const double cap = mb(g.rng.real(10000, 2000000));
            // Days before the anchor at which the last backup ended. The start is put 0.08 days
            // earlier, a little under two hours, so it always precedes the end.
            const double end = g.rng.real(0.05, 3);
            // The hexadecimal name is the UTF-8 form of the name byte by byte: "/home" becomes
            // 2f686f6d65.
            fs.row({n.name, name, f + 1, type, cap, mb(g.rng.real(5, 95)),
                    g.daysAgo(end + 0.08), g.daysAgo(end), QString(), s("Yes"),
                    QString::fromLatin1(name.toUtf8().toHex()), });
            if (n.type == u"NAS")
                vfs.row({n.name, QStringLiteral("/vfs%1").arg(f), name, s("/"), s("2f")});
            // Occupancy in the primary pools, and copies in the copy pool.
            for (const char *pool : {"BACKUPPOOL", "TAPEPOOL", "COPYPOOL"}) {
                // A quarter of the pools is left out for a file space, so about one file space in
                // 64 ends up without any occupancy. The skip also saves the draws below it.
                if (g.rng.chance(25))
                    continue;
                const double phys = mb(g.rng.real(10, 500000));
                // Archive data appears in the tape pool only, in about a fifth of its rows. For
                // the other pools the first letter already settles the condition and no number is
                // drawn.
                const QString type = (pool[0] == 'T' && g.rng.chance(20)) ? s("Arch") : s("Bkup");
                occ.row({n.name, type, name, s(pool), qint64(g.rng.range(100, 2000000)), phys,
                         mb(phys * 1.05), mb(phys * 1.05), f + 1});
                (type == u"Arch" ? archive : backup) += phys;
                // The volume holding the data is one of that pool's volumes.
                const QStringList &onPool = volumesOf[QLatin1String(pool)];
                // The disk pool gets no volume usage rows. The test for an empty list is needed
                // because pick() cannot draw from one.
                if (pool[0] != 'B' && !onPool.isEmpty())
                    vu.row({n.name, type == u"Arch" ? s("ARCHIVE") : s("BACKUP"), name, s(pool),
                            g.rng.pick(onPool), f + 1});
            }
        }
        // Copies count as half of the primary amount: 1000 MB backup and 200 MB archive give
        // copies of 500 and 100 and a total of 1800. Each column is cut to whole megabytes by
        // itself, so the total can differ slightly from the sum of the others.
        aud.row({n.name, qint64(backup), qint64(backup / 2), qint64(archive), qint64(archive / 2),
                 qint64(0), qint64(0), qint64(backup * 1.5 + archive * 1.5)});
    }
    g.check(fs);
    g.check(occ);
    g.check(vu);
    g.check(aud);
    g.check(vfs);
}

void genGroupsAndOptions(Gen &g)
{
    Inserter cg(g.db, "COLLOCGROUP",
                cols("COLLOCGROUP_NAME,DESCRIPTION,NODE_NAME,CHG_TIME,CHG_ADMIN"));
    // The step of seven repeats the rule by which genNodes() filled COLLOCGROUP_NAME. The two have
    // to change together, or a node would name a group that does not list it.
    for (int i = 0; i < g.nodes.size(); i += 7)
        cg.row({s("GROUP1"), s("Collocation group 1"), g.nodes.at(i).name, g.daysAgo(50),
                s("ADMIN")});
    g.check(cg);
    Inserter os(g.db, "CLOPTSETS", cols("OPTIONSET_NAME,DESCRIPTION,LAST_UPDATE_BY,PROFILE"));
    Inserter co(g.db, "CLIENTOPTS", cols("OPTIONSET_NAME,OPTION_NAME,SEQNUMBER,OPTION_VALUE,FORCE"));
    os.row({s("WINOPTS"), s("Windows client options"), s("ADMIN"), QString()});
    os.row({s("UNIXOPTS"), s("Unix client options"), s("ADMIN"), QString()});
    co.row({s("WINOPTS"), s("INCLEXCL"), 1, s("exclude c:\\temp\\...\\*"), s("No")});
    co.row({s("WINOPTS"), s("COMPRESSION"), 0, s("YES"), s("Yes")});
    co.row({s("UNIXOPTS"), s("INCLEXCL"), 1, s("exclude /tmp/.../*"), s("No")});
    g.check(os);
    g.check(co);
}

// Two client schedules for each domain, the nodes' associations and four administrative schedules.
// It needs the domains and nodes, and what it associates decides which events make sense
// afterwards.
void genSchedules(Gen &g)
{
    Inserter cs(g.db, "CLIENT_SCHEDULES",
                cols("DOMAIN_NAME,SCHEDULE_NAME,DESCRIPTION,ACTION,OPTIONS,OBJECTS,PRIORITY,"
                     "STARTDATE,STARTTIME,DURATION,DURUNITS,PERIOD,PERUNITS,DAYOFWEEK,EXPIRATION,"
                     "CHG_TIME,CHG_ADMIN,PROFILE,SCHED_STYLE,ENH_MONTH,DAYOFMONTH,WEEKOFMONTH"));
    Inserter as(g.db, "ASSOCIATIONS",
                cols("DOMAIN_NAME,SCHEDULE_NAME,NODE_NAME,CHG_TIME,CHG_ADMIN"));
    // Far enough back to precede the week of events that genEventsAndSummary() writes.
    const QString start = g.anchor.date().addDays(-400).toString(QStringLiteral("yyyy-MM-dd"));
    for (const QString &d : g.domains) {
        const QStringList names = {s("DAILY_INCR"), s("WEEKLY_FULL")};
        g.schedules.insert(d, names);
        for (const QString &n : names) {
            // Tells the two schedules apart in all the columns that differ between them: action,
            // objects, start time, period unit and weekday.
            const bool daily = n == u"DAILY_INCR";
            cs.row({d, n, daily ? s("Nightly incremental backup") : s("Weekly selective backup"),
                    daily ? s("Incremental") : s("Selective"), QString(),
                    daily ? QString() : s("/home/*"), 5, start, daily ? s("22:00:00") : s("20:00:00"),
                    1, s("Hours"), 1, daily ? s("Days") : s("Weeks"), daily ? s("Any") : s("Saturday"),
                    QString(), g.daysAgo(120), s("ADMIN"), QString(), s("Classic"), QString(),
                    QString(), QString()});
        }
    }
    // Nodes are associated with the daily schedule alone, in their own domain; the events below
    // are written for that same schedule.
    for (const NodeInfo &n : g.nodes)
        as.row({n.domain, s("DAILY_INCR"), n.name, g.daysAgo(100), s("ADMIN")});
    g.check(cs);
    g.check(as);

    Inserter ad(g.db, "ADMIN_SCHEDULES",
                cols("SCHEDULE_NAME,DESCRIPTION,COMMAND,PRIORITY,STARTDATE,STARTTIME,DURATION,"
                     "DURUNITS,PERIOD,PERUNITS,DAYOFWEEK,EXPIRATION,ACTIVE,CHG_TIME,CHG_ADMIN,"
                     "PROFILE,SCHED_STYLE,ENH_MONTH,DAYOFMONTH,WEEKOFMONTH"));
    // The commands name the device class and pools created above, so renaming one of those means
    // changing the text here.
    const struct { const char *name, *desc, *cmd, *time; } admin[] = {
        {"DBBACKUP", "Daily database backup", "backup db devclass=DBBACK type=full", "08:00:00"},
        {"EXPIRE", "Expire inventory", "expire inventory wait=yes", "10:00:00"},
        {"MIGRATE", "Migrate the disk pool", "migrate stgpool BACKUPPOOL lo=0", "06:00:00"},
        {"RECLAIM", "Reclaim tape volumes", "reclaim stgpool TAPEPOOL threshold=60", "12:00:00"}};
    for (const auto &a : admin)
        ad.row({s(a.name), s(a.desc), s(a.cmd), 5, start, s(a.time), 1, s("Hours"), 1, s("Days"),
                s("Any"), QString(), s("Yes"), g.daysAgo(90), s("ADMIN"), QString(),
                s("Classic"), QString(), QString(), QString()});
    g.check(ad);
}

// Plays the nightly schedule for eight days, oldest first, and writes for each node an event and,
// if the backup started, the matching SUMMARY row. Four server processes follow for each day.
void genEventsAndSummary(Gen &g)
{
    Inserter ev(g.db, "EVENTS",
                cols("SCHEDULED_START,ACTUAL_START,DOMAIN_NAME,SCHEDULE_NAME,NODE_NAME,STATUS,"
                     "RESULT,REASON,COMPLETED"));
    SummaryWriter sum(g.db);
    // Raised before use, so the first backup has number 1001. Missed and future events use up no
    // number.
    int session = 1000;
    const QDateTime today = plat::localdatetime(g.anchor.date(), QTime(22, 0));
    for (int day = 7; day >= 0; --day) {
        const QDateTime sched = today.addDays(-day);
        for (const NodeInfo &n : g.nodes) {
            // With an anchor before 22:00 this is today's run, still to come; it gets a row
            // without times or result and takes no draw.
            if (sched > g.anchor) {
                ev.row({ispTimestamp(sched), QString(), n.domain, s("DAILY_INCR"), n.name,
                        s("Future"), QVariant(), QString(), QString()});
                continue;
            }
            // One draw settles the outcome: 1..5 is missed, 6..10 failed with result 12, 11..20
            // completed with result 4, and the rest completed with 0.
            const int roll = g.rng.range(1, 100);
            if (roll <= 5) {
                ev.row({ispTimestamp(sched), QString(), n.domain, s("DAILY_INCR"), n.name,
                        s("Missed"), QVariant(), QString(), QString()});
                // A backup that never started has no session and so no SUMMARY row.
                continue;
            }
            const QDateTime start = sched.addSecs(g.rng.range(5, 600));
            const QDateTime end = start.addSecs(g.rng.range(60, 7200));
            const bool failed = roll <= 10;
            const int result = failed ? 12 : (roll <= 20 ? 4 : 0);
            ev.row({ispTimestamp(sched), ispTimestamp(start), n.domain, s("DAILY_INCR"), n.name,
                    failed ? s("Failed") : s("Completed"), result,
                    failed ? s("The operation failed.") : QString(), ispTimestamp(end)});
            // Widened before the multiplication, since 400000 * 65536 is about 26 billion and does
            // not fit an int.
            const qint64 bytes = qint64(g.rng.range(1, 400000)) * 65536;
            // Braced initialisers run in order: the draws keep their sequence.
            sum.add(
                {.start = start,
                 .end = end,
                 .activity = s("BACKUP"),
                 .number = ++session,
                 .entity = n.name,
                 .commmeth = s("Tcp/Ip"),
                 .address =
                     QStringLiteral("10.1.0.%1:%2").arg(g.rng.range(2, 250)).arg(g.rng.range(50000, 60000)),
                 .schedule = s("DAILY_INCR"),
                 .examined = qint64(g.rng.range(1000, 900000)),
                 .affected = qint64(g.rng.range(0, 5000)),
                 .failed = qint64(failed ? g.rng.range(1, 50) : 0),
                 .bytes = bytes,
                 .idle = g.rng.range(0, 30),
                 .mediaw = g.rng.range(0, 60),
                 .processes = 1,
                 .successful = failed ? s("NO") : s("YES"),
                 .volume = QString(),
                 .drive = QString(),
                 .library = QString(),
                 .lastuse = QString(),
                 .commwait = g.rng.range(0, 100),
                 .offsite = 0,
                 .activitytype = s("SESSION_END"),
                 .details = QStringLiteral("Sessions: %1").arg(session)});
        }
        // The daily server processes.
        for (const char *act : {"EXPIRATION", "STGPOOL BACKUP", "FULL_DBBACKUP", "MIGRATION"}) {
            const QDateTime start =
                plat::localdatetime(sched.date(), QTime(g.rng.range(6, 12), g.rng.range(0, 59)));
            // Leaves out a process whose start lies after the anchor, which happens on the last
            // day when the anchor falls in the morning.
            if (start > g.anchor)
                continue;
            const QDateTime end = start.addSecs(g.rng.range(120, 5400));
            sum.add({.start = start,
                     .end = end,
                     .activity = s(act),
                     .number = g.rng.range(1, 999),
                     .entity = QString(),
                     .commmeth = QString(),
                     .address = QString(),
                     .schedule = QString(),
                     .examined = qint64(g.rng.range(0, 900000)),
                     .affected = qint64(g.rng.range(0, 90000)),
                     .failed = 0,
                     .bytes = qint64(g.rng.range(1, 900000)) * 65536,
                     .idle = 0,
                     .mediaw = 0,
                     .processes = 1,
                     .successful = s("YES"),
                     .volume = QString(),
                     .drive = QString(),
                     .library = QString(),
                     .lastuse = QString(),
                     .commwait = 0,
                     .offsite = 0,
                     .activitytype = s(act),
                     .details = QString()});
        }
    }
    g.check(ev);
    // The summary writer is no Inserter, so Gen::check() cannot take it and its error is fetched
    // by hand under the same rule: the first one wins.
    if (g.error.isEmpty())
        g.error = sum.error();
}

// A snapshot of what runs at the anchor: client sessions, one administrator session, a migration
// and an expiration.
void genActivity(Gen &g)
{
    // Sessions and processes running now.
    Inserter ses(g.db, "SESSIONS",
                 cols("SESSION_ID,START_TIME,COMMMETHOD,STATE,WAIT_SECONDS,BYTES_SENT,"
                      "BYTES_RECEIVED,SESSION_TYPE,CLIENT_PLATFORM,CLIENT_NAME,OWNER_NAME,"
                      "MOUNT_POINT_WAIT,INPUT_MOUNT_WAIT,INPUT_VOL_WAIT,INPUT_VOL_ACCESS,"
                      "OUTPUT_MOUNT_WAIT,OUTPUT_VOL_WAIT,OUTPUT_VOL_ACCESS,LAST_VERB,VERB_STATE"));
    static const char *states[] = {"Run", "IdleW", "RecvW", "SendW", "MediaW"};
    // Three sessions at scale 1. The number never exceeds that of the nodes.
    const int nses = qMin(int(g.nodes.size()), 2 + g.scale);
    for (int i = 0; i < nses; ++i) {
        // Nodes are drawn with repetition, so one node can have several sessions.
        const NodeInfo &n = g.nodes.at(g.rng.range(0, int(g.nodes.size()) - 1));
        ses.row({20000 + i, g.ts(g.rng.range(10, 7200)), s("Tcp/Ip"), s(states[g.rng.range(0, 4)]),
                 g.rng.range(0, 300), qint64(g.rng.range(1000, 9000000)),
                 qint64(g.rng.range(1000, 900000000)), s("Node"), n.platform, n.name, QString(),
                 QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                 s("ObjectSet"), s("Recv")});
    }
    // The administrator's session takes the number after the last client session, so the
    // identifiers have no gap.
    ses.row({20000 + nses, g.ts(30), s("Tcp/Ip"), s("Run"), 0, qint64(5000), qint64(800),
             s("Admin"), s("Korvane"), s("ADMIN"), QString(), QString(), QString(), QString(),
             QString(), QString(), QString(), QString(), s("Select"), s("Sent")});
    g.check(ses);
    Inserter pr(g.db, "PROCESSES",
                cols("PROCESS_NUM,PROCESS,START_TIME,FILES_PROCESSED,BYTES_PROCESSED,STATUS"));
    const qint64 files = g.rng.range(100, 90000);
    // File and byte counts stand both in columns and in the status text, so they come from one
    // drawn figure: 1000 files are 70000000 bytes in both places. It is 64 bits wide because 90000
    // * 70000 does not fit an int.
    pr.row({101, s("Migration"), g.ts(g.rng.range(60, 3600)), files, files * 70000,
            QStringLiteral("Disk Storage Pool BACKUPPOOL, Moved Files: %1, Moved Bytes: %2, "
                           "Unreadable Files: 0, Unreadable Bytes: 0. Current Physical File "
                           "(bytes): 1,024 Current output volume(s): %3.")
                .arg(files).arg(files * 70000).arg(g.tapeVolumes.value(0))});
    pr.row({102, s("Expiration"), g.ts(g.rng.range(60, 3600)), qint64(g.rng.range(1, 900000)),
            qint64(0), s("Examined 1234 objects, deleting 56 backup objects, 0 archive objects, "
                         "0 DB backup volumes, 0 recovery plan files; 0 objects have been "
                         "retried and 0 errors encountered.")});
    g.check(pr);
}

// Writes 150 messages for each step of scale, spread over the week before the anchor. Node,
// session number and kind are drawn for each row, and most kinds draw further values for their
// text.
void genActlog(Gen &g)
{
    Inserter ins(g.db, "ACTLOG",
                 cols("DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR,NODENAME,OWNERNAME,SCHEDNAME,"
                      "DOMAINNAME,SESSID,SERVERNAME,SESSION,PROCESS"));
    const int count = 150 * g.scale;
    const qint64 span = 7 * 86400;
    // Oldest first, so that rows follow DATE_TIME order as on a real server.
    qint64 before = span;
    // The mean distance between two rows: at scale 1, 604800 seconds over 150 rows is 4032. The
    // lower bound of 1 matters when there are more rows than seconds, as the draw below would
    // otherwise get an upper end of -1.
    const qint64 step = qMax<qint64>(1, span / qMax(1, count));
    for (int i = 0; i < count; ++i) {
        // Draws 1..8063 at a step of 4032, which averages to the step itself, so the rows fill
        // about the whole week.
        before -= g.rng.range(1, int(step * 2 - 1));
        // The drawn distances can add up to more than the week. The remaining rows then all lie
        // one second before the anchor and none after it.
        if (before < 1)
            before = 1;
        const NodeInfo &n = g.nodes.at(g.rng.range(0, int(g.nodes.size()) - 1));
        const int sess = g.rng.range(1000, 99999);
        // Ten kinds of equal weight. Session start and session end hold two each and so make up a
        // fifth of the log apiece; each other message makes up a tenth.
        const int kind = g.rng.range(0, 9);
        int msgno = 0;
        QString sev = s("I"), text, orig = s("SERVER"), node;
        switch (kind) {
        case 0:
        case 1:
            msgno = 406;
            // A placeholder that occurs twice is filled by one arg(), so the session number
            // appears at both ends. The three names go in by a single call, which does not look
            // for placeholders inside the inserted text.
            text = QStringLiteral("ANR0406I Session %1 started for node %2 (%3) (Tcp/Ip %4(%5)). (SESSION: %1)")
                       .arg(sess).arg(n.name, n.platform, n.name.toLower()).arg(g.rng.range(50000, 60000));
            break;
        case 2:
        case 3:
            msgno = 403;
            text = QStringLiteral("ANR0403I Session %1 ended for node %2 (%3). (SESSION: %1)")
                       .arg(sess).arg(n.name, n.platform);
            break;
        case 4:
            msgno = 8337;
            text = QStringLiteral("ANR8337I LTO volume %1 mounted in drive DRIVE01 (/dev/rmt0). (SESSION: %2)")
                       .arg(g.tapeVolumes.value(g.rng.range(0, int(g.tapeVolumes.size()) - 1))).arg(sess);
            break;
        case 5:
            msgno = 2017;
            text = QStringLiteral("ANR2017I Administrator ADMIN issued command: QUERY PROCESS  (SESSION: %1)").arg(sess);
            break;
        case 6:
            msgno = 4952;
            // The only kind that comes from the client: it alone sets the originator and fills the
            // node column. In the other rows the node appears in the text at most.
            orig = s("CLIENT");
            node = n.name;
            text = QStringLiteral("ANE4952I (Session: %1, Node: %2)  Total number of objects inspected:   %3 (SESSION: %1)")
                       .arg(sess).arg(n.name).arg(g.rng.range(100, 900000));
            break;
        case 7:
            msgno = 2578;
            sev = s("W");
            text = QStringLiteral("ANR2578W Schedule DAILY_INCR in domain %1 for node %2 has missed its scheduled start up window.")
                       .arg(n.domain, n.name);
            break;
        case 8:
            msgno = 985;
            // The time in the text is worked out from the same offset as the row's own time, so
            // the two agree.
            text = QStringLiteral("ANR0985I Process %1 for EXPIRE INVENTORY running in the BACKGROUND completed with completion state SUCCESS at %2.")
                       .arg(g.rng.range(1, 999)).arg(g.anchor.addSecs(-before).toString(QStringLiteral("HH:mm:ss")));
            break;
        default:
            msgno = 8341;
            sev = s("E");
            text = QStringLiteral("ANR8341E End-of-volume reached for LTO volume %1. (SESSION: %2)")
                       .arg(g.tapeVolumes.value(0)).arg(sess);
            break;
        }
        // The session number goes into both SESSID and SESSION; the process column stays NULL even
        // where the text names a process.
        ins.row({g.ts(before), msgno, sev, text, orig, node, QString(), QString(), QString(),
                 sess, QString(), sess, QVariant()});
    }
    g.check(ins);
}

// Small tables with fixed contents that refer to one another: a server group and its members,
// scripts and their lines, a storage rule with its subrule, a retention rule with its sets.
// genManagedByProfile() later looks up DAILY_MAINT and REMOTE1 by name.
void genServersAndScripts(Gen &g)
{
    Inserter srv(g.db, "SERVERS",
                 cols("SERVER_NAME,HL_ADDRESS,LL_ADDRESS,DESCRIPTION,ALLOW_REPLACE,NODE_NAME,"
                      "LAST_ACCESS_TIME,COMM_METHOD,URL,SESSION_SECURITY,SSL"));
    srv.row({s("REMOTE1"), s("remote1.example.net"), s("1500"), s("Replication target"),
             s("No"), QString(), g.daysAgo(1), s("TCPIP"), QString(), s("Transitional"), s("No")});
    srv.row({s("STA1"), s("sta1.example.net"), s("1500"), s("Storage agent"), s("No"),
             QString(), g.daysAgo(2), s("TCPIP"), QString(), s("Transitional"), s("No")});
    g.check(srv);
    Inserter grp(g.db, "SERVER_GROUP", cols("GROUP_NAME,DESCRIPTION,CHG_TIME,CHG_ADMIN"));
    Inserter mem(g.db, "GROUP_MEMBER", cols("GROUP_NAME,MEMBER_NAME"));
    grp.row({s("ALLSERVERS"), s("Every server"), g.daysAgo(100), s("ADMIN")});
    mem.row({s("ALLSERVERS"), s("REMOTE1")});
    mem.row({s("ALLSERVERS"), s("STA1")});
    g.check(grp);
    g.check(mem);
    Inserter sn(g.db, "SCRIPT_NAMES",
                cols("NAME,DESCRIPTION,MANAGING_PROFILE,CHG_TIME,CHG_ADMIN"));
    Inserter sc(g.db, "SCRIPTS", cols("NAME,LINE,COMMAND,CHG_TIME,CHG_ADMIN"));
    sn.row({s("DAILY_MAINT"), s("Daily maintenance"), QString(), g.daysAgo(60), s("ADMIN")});
    sc.row({s("DAILY_MAINT"), 1, s("backup stgpool BACKUPPOOL COPYPOOL wait=yes"), g.daysAgo(60), s("ADMIN")});
    sc.row({s("DAILY_MAINT"), 5, s("backup db devclass=DBBACK type=full wait=yes"), g.daysAgo(60), s("ADMIN")});
    sn.row({s("Q_FULL_VOLS"), s("Full volumes"), QString(), g.daysAgo(70), s("ADMIN")});
    sc.row({s("Q_FULL_VOLS"), 1, s("select volume_name from volumes where status='FULL'"), g.daysAgo(70), s("ADMIN")});
    g.check(sn);
    g.check(sc);
    Inserter dm(g.db, "DATAMOVERS",
                cols("MOVER_NAME,TYPE,HL_ADDRESS,LL_ADDRESS,USER_NAME,DATA_FORMAT,ONLINE"));
    dm.row({s("NASMOVER1"), s("NAS"), s("nas1.example.net"), s("10000"), s("ndmp"),
            s("NETAPPDUMP"), s("Yes")});
    g.check(dm);
    Inserter rule(g.db, "STGRULES",
                  cols("RULENAME,ACTIONTYPE,DESCRIPTION,ACTIVE,STARTTIME,DURATION,MAXPROCESS,"
                       "SRCPOOLS,TGTPOOL,DELAY"));
    // The rule moves data between two pools that genPools() created, and the subrule further down
    // names it as its parent.
    rule.row({s("TIERDIR"), s("TIER"), s("Tier directory pool to cloud"), s("Yes"),
              s("02:00"), 240, 8, s("DIRPOOL"), s("CLOUDPOOL"), 30});
    g.check(rule);
    Inserter rs(g.db, "RETSETS", cols("ID,NAME,DESCRIPTION,RULE_NAME,PIT_DATE,STATE"));
    Inserter rr(g.db, "RETRULES", cols("NAME,DESCRIPTION,ACTIVE,RETENTION,FREQUENCY,STARTTIME"));
    // The two retention sets below point to this rule by its name and lie 30 and 60 days back.
    rr.row({s("MONTHLY"), s("Monthly retention set"), s("Yes"), 365, s("Monthly"), s("01:00")});
    for (int i = 1; i <= 2; ++i)
        rs.row({i, QStringLiteral("MONTHLY_%1").arg(i), s("Monthly retention set"), s("MONTHLY"),
                g.daysAgo(30.0 * i), s("Active")});
    g.check(rs);
    g.check(rr);
    Inserter bs(g.db, "BACKUPSETS",
                cols("NODE_NAME,BACKUPSET_NAME,PIT_DATE,RETENTION,DESCRIPTION,DEVCLASS,HAS_TOC"));
    // One set for each of the first two nodes, 7 and 14 days old and numbered 100 and 101, as in
    // WIN0001_SET.100.
    for (int i = 0; i < qMin(2, int(g.nodes.size())); ++i)
        bs.row({g.nodes.at(i).name, QStringLiteral("%1_SET.%2").arg(g.nodes.at(i).name).arg(100 + i),
                g.daysAgo(7.0 * (i + 1)), s("365"), s("Weekly backup set"), s("DBBACK"), s("Yes")});
    g.check(bs);
    Inserter sub(g.db, "SUBRULES",
                 cols("PARENT_RULE,SUBRULE_NAME,ACTIONTYPE,NODE_NAME,FILESPACE_NAME,TIERDELAY,MAXPROCESS"));
    // first() must not be called on an empty list.
    if (!g.nodes.isEmpty())
        sub.row({s("TIERDIR"), s("KEEPNODE1"), s("KeepLocal"), g.nodes.first().name, QString(), 0, 4});
    g.check(sub);
}

// The catalog tables describe the ISP tables (the simulator's own stay out of sight).
void genCatalog(Gen &g)
{
    // Both tables are filled from ispSchema(), so a table or column added to the schema shows up
    // here without further work. Nothing is drawn, which lets this step stand anywhere in
    // generate() without changing other rows.
    Inserter t(g.db, "TABLES",
               cols("TABSCHEMA,TABNAME,CREATE_TIME,COLCOUNT,INDEX_COLCOUNT,UNIQUE_INDEX,REMARKS"));
    Inserter c(g.db, "COLUMNS",
               cols("TABSCHEMA,TABNAME,COLNAME,COLNO,TYPESCHEMA,TYPENAME,LENGTH,SCALE,NULLS,"
                    "REMARKS"));
    // The same age as the installation date in STATUS.
    const QString created = g.daysAgo(900);
    for (const TableDef &td : ispSchema()) {
        // Keeps tables such as SIM_ADMIN_PW, which holds the administrators' passwords, out of the
        // catalog.
        if (td.name.startsWith(u"SIM_"))
            continue;
        t.row({s("TSMDB1"), td.name, created, int(td.columns.size()), 1, s("FALSE"),
               QStringLiteral("%1 table").arg(td.name.toLower())});
        for (int i = 0; i < td.columns.size(); ++i) {
            const ColumnDef &cd = td.columns.at(i);
            c.row({s("TSMDB1"), td.name, cd.name, i, s("SYSIBM"), cd.typeName, cd.length,
                   cd.scale, s("TRUE"), QString()});
        }
    }
    g.check(t);
    g.check(c);
}

// The database and log volumes as servers before 6.1 keep them: two database volumes, the
// first mirrored twice and the second once with its copy stale, and one log volume mirrored
// twice.
void genVolumeCopies(IspDb &db)
{
    // The rows give no column names, so they depend on the number and order of the columns in both
    // tables. The doubled quote is SQL's way to write one: the stored state reads Sync'd.
    const char *const rows[] = {
        "INSERT INTO DBVOLUMES VALUES ('/tsm/db/db01.dsm','Sync''d','/tsm/dbm/db01m.dsm','Sync''d',"
        "'/tsm/dbm3/db01c.dsm','Sync''d',"
        "2048,2048,1024)",
        "INSERT INTO DBVOLUMES VALUES ('/tsm/db/db02.dsm','Sync''d','/tsm/dbm/db02m.dsm','Stale',NULL,'Undefined',"
        "2048,2044,2044)",
        "INSERT INTO LOGVOLUMES VALUES ('/tsm/log/log01.dsm','Sync''d','/tsm/logm/log01m.dsm','Sync''d',"
        "'/tsm/logm3/log01c.dsm','Sync''d',1024,1020,512)",
    };
    for (const char *sql : rows)
        db.query(QLatin1String(sql), {}, nullptr);
}

} // namespace

namespace {

// Test programs generate the same servers over and over. With KORV_SIM_GENCACHE naming a
// folder, a database generated once for the same facts, parameters, anchor and time zone is
// kept there and copied instead of generated again. The folder belongs to one build of one
// program, so the generators' code is the same for every copy.
QString generationCacheFile(const ServerFacts &facts, const GenParams &params, const QDateTime &anchor)
{
    // Without the variable the name stays empty, which generate() takes as no caching at all.
    const QString folder = qEnvironmentVariable("KORV_SIM_GENCACHE");
    if (folder.isEmpty())
        return {};
    // Whatever can change a row has to be in this list. A new field in the facts or parameters
    // that the generators read must be added, or a copy made for other values would be taken. The
    // time zone counts because the event times are built from local time.
    const QStringList parts = {facts.name,
                               QString::number(facts.version),
                               QString::number(facts.release),
                               QString::number(facts.level),
                               facts.platform,
                               facts.dateFormat,
                               facts.deployDemo,
                               QString::number(params.seed),
                               QString::number(params.scale),
                               anchor.toString(Qt::ISODateWithMs),
                               QString::number(anchor.offsetFromUtc()),
                               QString::fromUtf8(QTimeZone::systemTimeZoneId()),
                               qEnvironmentVariable("TZ")};
    // The line breaks keep neighbouring fields apart, so that "1" and "23" do not read like "12"
    // and "3". The hash only shortens the list to a file name; 20 hexadecimal digits are 80 bits.
    const QByteArray key =
        QCryptographicHash::hash(parts.join(u'\n').toUtf8(), QCryptographicHash::Sha1).toHex().left(20);
    return folder + QStringLiteral("/isp-") + QString::fromLatin1(key) + QStringLiteral(".db");
}

// Copies the database in file over db; false (db untouched or partly written, to be
// generated afresh) when it cannot.
bool restoreGeneration(const QString &file, sqlite3 *db)
{
    if (!QFile::exists(file))
        return false;
    sqlite3 *src = nullptr;
    // Read-only, so that SQLite does not create an empty database should the file have vanished
    // since the test above.
    bool ok = sqlite3_open_v2(file.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup *b = sqlite3_backup_init(db, "main", src, "main");
        // A count of -1 copies all pages in one step, and SQLITE_DONE is the only result that
        // means a complete copy.
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        // The finish call stands first in the condition because it must run after a failed step
        // too: it releases the backup and unlocks the target. A null handle does no harm here.
        ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    }
    // Also needed after a failed open, which usually still hands out a connection.
    sqlite3_close(src);
    return ok;
}

// Keeps a copy of db in file; written whole under another name first, so that a program
// running at the same time never reads half of it.
void keepGeneration(sqlite3 *db, const QString &file)
{
    if (!QDir().mkpath(QFileInfo(file).path()))
        return;
    // The process number keeps two programs that write the same copy at the same time from sharing
    // one unfinished file.
    const QString part = file + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
    // VACUUM INTO refuses a target that already has contents, such as one left by an interrupted
    // run with the same process number.
    QFile::remove(part);
    sqlite3_stmt *st = nullptr;
    // Writes a compact copy of the whole database in one statement. SQLite does not allow VACUUM
    // inside a transaction, so this has to come after the COMMIT.
    bool ok = sqlite3_prepare_v2(db, "VACUUM INTO ?", -1, &st, nullptr) == SQLITE_OK;
    const QByteArray path = part.toUtf8();
    ok = ok && sqlite3_bind_text(st, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    // QFile::rename() does not replace an existing file. If another program was faster, its copy
    // stays and this one is deleted. A failure is not reported, since the generated database is
    // complete without the copy.
    if (!ok || !QFile::rename(part, file))
        QFile::remove(part);
}

// A script and a server definition managed by the configuration profile ADMIN_PROF, so that
// the lists naming a managing profile have one to show (and to open the profile's details of).
bool genManagedByProfile(IspDb &db, QString *error)
{
    // An UPDATE that matches no row is no error in SQL, so renaming the script or the server in
    // genServersAndScripts() would quietly leave the profile without objects.
    for (const char *sql :
         {"UPDATE SCRIPT_NAMES SET MANAGING_PROFILE='ADMIN_PROF', PROFILE='ADMIN_PROF' WHERE NAME='DAILY_MAINT'",
          "UPDATE SERVERS SET PROFILE='ADMIN_PROF' WHERE SERVER_NAME='REMOTE1'"})
        if (!db.exec(QString::fromLatin1(sql), error))
            return false;
    return true;
}

// A copy of the row of table whose key column holds from, with the columns in changes set to
// their values; a server's new object made like one it has.
bool copyRow(IspDb &db, const QString &table, const QString &key, const QString &from,
             const QList<QPair<QString, QVariant>> &changes, QString *error)
{
    // Walks through all stored columns and builds a SELECT that takes each one either from the old
    // row or from a placeholder. Copying BACKUPPOOL gives "INSERT INTO STGPOOLS
    // (STGPOOL_NAME,POOLTYPE,...) SELECT ?,POOLTYPE,... WHERE STGPOOL_NAME=?". If no row has the
    // key, nothing is inserted and SQL sees no error; a change for an unknown column is ignored.
    const QStringList columns = db.storedColumns(table).split(u',');
    QStringList picked;
    QVariantList args;
    for (const QString &c : columns) {
        const auto it = std::find_if(changes.begin(), changes.end(), [&](const auto &p) { return p.first == c; });
        picked << (it == changes.end() ? c : QStringLiteral("?"));
        // The values are added in the order of the table's columns, not of the changes, because
        // the placeholders are matched by position.
        if (it != changes.end())
            args << it->second;
    }
    // Last, because the placeholder of the WHERE clause follows those of the column list.
    args << from;
    return db.query(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4=?")
                        .arg(table, columns.join(u','), picked.join(u','), key),
                    args, nullptr, error);
}

// The objects that other demo rows name and a server holding them has as well: the pools of
// the space-managed data and of the NAS images, the copy pool volumes of the DRM media, the
// node under which the source server of the recovery plans kept here registered, and the
// backup set the first client node made at the start of this month.
bool genNamedObjects(IspDb &db, const QDateTime &anchor, QString *error)
{
    using Changes = QList<QPair<QString, QVariant>>;
    const QString made = ispTimestamp(anchor.addDays(-200));
    // The two copies need their models, BACKUPPOOL and NDMPPOOL, to exist by now. Setting
    // NEXTSTGPOOL to NULL cuts the link to the tape pool that the model has. The second copy is
    // not tried when the first fails.
    bool ok = copyRow(db, s("STGPOOLS"), s("STGPOOL_NAME"), s("BACKUPPOOL"),
                      Changes{{s("STGPOOL_NAME"), s("HSMPOOL")},
                              {s("DESCRIPTION"), s("Files migrated by the space management clients")},
                              {s("EST_CAPACITY_MB"), 204800.0},
                              {s("PCT_UTILIZED"), 1.3},
                              {s("PCT_MIGR"), 1.3},
                              {s("NEXTSTGPOOL"), QVariant()},
                              {s("CHG_TIME"), made}},
                      error) &&
              copyRow(db, s("STGPOOLS"), s("STGPOOL_NAME"), s("NDMPPOOL"),
                      Changes{{s("STGPOOL_NAME"), s("NASPOOL")},
                              {s("DEVCLASS"), s("TYPENAS")},
                              {s("DATAFORMAT"), s("NETAPPDUMP")},
                              {s("DESCRIPTION"), s("NetApp dumps of the NAS file servers")},
                              {s("CHG_TIME"), made}},
                      error);
    // A copy pool tape tracked by DRM is a volume of its pool; database backups are not.
    ok = ok && db.query(s("INSERT INTO VOLUMES (VOLUME_NAME,STGPOOL_NAME,DEVCLASS_NAME,EST_CAPACITY_MB,"
                          "PCT_UTILIZED,STATUS,ACCESS,PCT_RECLAIM,SCRATCH,ERROR_STATE,TIMES_MOUNTED,WRITE_PASS,"
                          "LAST_WRITE_DATE,LAST_READ_DATE,WRITE_ERRORS,READ_ERRORS,LOCATION,CHG_TIME,CHG_ADMIN) "
                          "SELECT VOLUME_NAME,STGPOOL_NAME,'LTOCLASS',12000000.0,100.0,'FULL',"
                          "CASE WHEN STATE='MOUNTABLE' THEN 'READWRITE' ELSE 'OFFSITE' END,0.0,'YES','No',3,1,"
                          "UPD_DATE,UPD_DATE,0,0,LOCATION,UPD_DATE,'ADMIN' FROM DRMEDIA "
                          "WHERE VOLTYPE='CopyStgPool' AND VOLUME_NAME NOT IN (SELECT VOLUME_NAME FROM VOLUMES)"),
                        {}, nullptr, error);
    // The four placeholders are the domain, the password date, the last access and the
    // registration. GROUP BY makes one node out of several plan rows with the same name, and NOT
    // IN skips nodes already registered, which would otherwise appear twice.
    ok = ok &&
         db.query(s("INSERT INTO NODES (NODE_NAME,PLATFORM_NAME,DOMAIN_NAME,PWSET_TIME,INVALID_PW_COUNT,CONTACT,"
                    "COMPRESSION,ARCHDELETE,BACKDELETE,LOCKED,LASTACC_TIME,REG_TIME,REG_ADMIN,NODETYPE,PASSEXP,"
                    "MAX_MP_ALLOWED,TCP_NAME,TCP_ADDRESS,SESSION_INITIATION,DEDUPLICATION,SESSION_SECURITY,"
                    "REPL_STATE,REPL_MODE,DECOMM_STATE,CLIENT_OS_NAME) "
                    "SELECT NODE_NAME,'Linux/x86_64',?,?,0,'Source server of the stored recovery plans','Client',"
                    "'Yes','No','No',?,?,'ADMIN','SERVER',0,1,lower(NODE_NAME),'10.1.9.20','ClientOrServer',"
                    "'ServerOnly','Transitional','Disabled','None','No','Linux' FROM DRMTRPF "
                    "WHERE NODE_NAME NOT IN (SELECT NODE_NAME FROM NODES) GROUP BY NODE_NAME"),
                  {s("SERVERS"), made, ispTimestamp(anchor.addDays(-1)), made}, nullptr, error);
    // The nodes just added change the count of their domain.
    ok = ok && db.exec(s("UPDATE DOMAINS SET NUM_NODES=(SELECT count(*) FROM NODES "
                         "WHERE NODES.DOMAIN_NAME=DOMAINS.DOMAIN_NAME)"),
                       error);
    // The row order is the order of insertion, so this is the first client that the generators
    // wrote.
    QList<QVariantList> first;
    db.query(s("SELECT NODE_NAME FROM NODES WHERE upper(NODETYPE)='CLIENT' ORDER BY rowid LIMIT 1"), {}, &first);
    // A server without client nodes simply gets no such backup set; that is not an error.
    if (ok && !first.isEmpty()) {
        const QString node = first.first().value(0).toString();
        // Midnight on the first day of the anchor's month: an anchor on 17 May 2024 gives 1 May,
        // and a set named like WIN0001.FIRST.202405.
        const QDateTime when = plat::localdatetime(QDate(anchor.date().year(), anchor.date().month(), 1), QTime(0, 0));
        ok = db.query(s("INSERT INTO BACKUPSETS (NODE_NAME,BACKUPSET_NAME,PIT_DATE,RETENTION,DESCRIPTION,DEVCLASS,"
                        "HAS_TOC) VALUES (?,?,?,'365','First of the month','LTOCLASS','Yes')"),
                      {node, QStringLiteral("%1.FIRST.%2").arg(node, when.toString(QStringLiteral("yyyyMM"))),
                       ispTimestamp(when)},
                      nullptr, error);
    }
    return ok;
}

} // namespace


// Fills the database from nothing or from a kept copy. After a missing copy the rows are written
// in one transaction: first the functions that share the random sequence through Gen, then the
// demo steps that add to or adjust those rows. Any recorded error rolls the whole of it back. The
// anchor must be settled before the copy is looked up, because it is part of the file name.
bool IspDb::generate(const ServerFacts &facts, const GenParams &params, QString *error)
{
    if (!m_db) {
        if (error)
            *error = QStringLiteral("database not open");
        return false;
    }
    QDateTime anchor = params.anchor;
    // Without an anchor the current time is used, cut to the minute: 14:37:52 becomes 14:37:00.
    // Two runs within the same minute then give the same rows and share one kept copy.
    if (!anchor.isValid()) {
        anchor = korv::clock().now();
        anchor.setTime(QTime(anchor.time().hour(), anchor.time().minute()));
    }
    const QString cached = generationCacheFile(facts, params, anchor);
    // Stands before BEGIN because the backup replaces the contents of m_db. If it fails,
    // generation goes on as if there were no copy.
    if (!cached.isEmpty() && restoreGeneration(cached, m_db))
        return true;
    // The values follow the order of the members in Gen, and the empty braces stand for the error
    // and the lists the functions fill. A new member must keep that order. The scale is raised to
    // at least 1, as several counts assume it.
    Gen g{m_db, Rng(params.seed), facts, qMax(1, params.scale), anchor, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    QString err;
    // The generators write the current layout; genDbLogBefore61 lays out older servers' tables
    // again at the end.
    for (const TableDef &t : ispSchemaBefore61())
        if (!recreateTable(*findTable(t.name), error))
            return false;
    // One transaction for all rows: a failure can be undone as a whole, and SQLite need not write
    // to disk after every INSERT.
    if (!exec(QStringLiteral("BEGIN"), &err)) {
        if (error)
            *error = err;
        return false;
    }
    // Empties the tables first, so that generating twice into the same database does not double
    // the rows.
    for (const TableDef &t : ispSchema())
        exec(QStringLiteral("DELETE FROM ") + t.name);
    // The order is part of the result. Later functions read the names that earlier ones left in
    // Gen: nodes need the domains, volumes the libraries, occupancy both volumes and nodes.
    // Swapping two that draw would also change their values.
    genStatus(g);
    genDb(g);
    genLog(g);
    genAdmins(g);
    genPolicy(g);
    genDevices(g);
    genPools(g);
    genVolumes(g);
    genNodes(g);
    genFilespaces(g);
    genGroupsAndOptions(g);
    genSchedules(g);
    genEventsAndSummary(g);
    genActivity(g);
    genActlog(g);
    genServersAndScripts(g);
    // The storage pools are rebuilt whole here; the demo states below adjust them.
    generateStorage(*this, facts, anchor);
    // From here on the steps work on the database itself and not on Gen. Those that report errors
    // are skipped once one is held, which keeps the first message.
    if (g.error.isEmpty())
        genDbStatus(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genMonitor(*this, anchor, &g.error);
    if (g.error.isEmpty())
        genConfig(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genHealthDemo(*this, anchor, &g.error);
    genCatalog(g);
    generateOperations(*this, anchor);
    if (g.error.isEmpty())
        genClientEstate(*this, facts, anchor, &g.error);
    generateSupportDemo(*this, anchor);
    genVolumeCopies(*this);
    if (g.error.isEmpty())
        genVolumeLists(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genOccupancyDemo(*this, facts, anchor, &g.error);
    generatePolicyDemo(*this, anchor);
    if (g.error.isEmpty())
        genScheduleEvents(*this, anchor, &g.error);
    if (g.error.isEmpty())
        generateActivityDemo(*this, anchor, &g.error);
    if (g.error.isEmpty())
        genNodeGroups(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genClientSchedules(*this, anchor, &g.error);
    if (g.error.isEmpty())
        genTimingDemo(*this, anchor, &g.error);
    if (g.error.isEmpty())
        genDriveUsageDemo(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genLibraryDemo(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genDeviceClassDemo(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genDbLogBefore61(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genDeployDemo(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genOptionSetNasDemo(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genFilespaceSessionDemo(*this, facts, anchor, &g.error);
    // The last argument is 0 at scale 1, 50 at scale 5, and stays at 10000 from scale 1000 on.
    if (g.error.isEmpty())
        genLibvolPathDemo(*this, facts, anchor, &g.error, g.scale > 1 ? qMin(10000, 10 * g.scale) : 0);
    if (g.error.isEmpty())
        genDrmAndVolumeDemo(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genReplVmDemo(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genRetentionDemo(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genNodeAgentDemo(*this, facts, &g.error);
    if (g.error.isEmpty())
        genTimingManyNodesDemo(*this, facts, anchor, &g.error);
    if (g.error.isEmpty())
        genManagedByProfile(*this, &g.error);
    // Comes last because it selects from DRMEDIA and DRMTRPF, which none of the table functions
    // above fill, and adds only the volumes and nodes that are not there yet.
    if (g.error.isEmpty())
        genNamedObjects(*this, anchor, &g.error);
    // The one place where a recorded error ends the run. The steps themselves only note it.
    if (!g.error.isEmpty()) {
        exec(QStringLiteral("ROLLBACK"));
        if (error)
            *error = g.error;
        return false;
    }
    if (!exec(QStringLiteral("COMMIT"), error))
        return false;
    // After the COMMIT, as the copy is made with VACUUM INTO. Whether it succeeds has no bearing
    // on the result.
    if (!cached.isEmpty())
        keepGeneration(m_db, cached);
    return true;
}

} // namespace sim
