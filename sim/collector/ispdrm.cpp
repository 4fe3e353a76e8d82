/*
 * Answers the disaster recovery commands, and the database and log commands of servers whose vrm()
 * is below 610, by reading and changing tables. A handler builds the title for its replies, checks
 * level, authority, parameters and existence, changes the rows and returns a message; no process
 * runs behind a reply that says one started. genDrmAndVolumeDemo creates the two space trigger
 * tables and fills the demo rows the handlers then work on. addDrmAndVolumeCommands binds the
 * local handlers to their words, while dbLogSpaceTrigger and varyDbLogVolume are exported for
 * other callers.
 */
#include "ispdrm.h"

#include "ispcmd.h"
#include "ispdb.h"

#include <span>

namespace sim {

namespace {

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// For statements whose rows are not needed. On failure the caller's error gets the first 60
// characters of the SQL and the database's text, which is enough to tell which of the many demo
// inserts failed. A null error pointer is allowed.
bool run(IspDb &db, const QString &sql, const QVariantList &args, QString *error)
{
    QString err;
    if (db.query(sql, args, nullptr, &err))
        return true;
    if (error)
        *error = sql.left(60) + QStringLiteral(": ") + err;
    return false;
}

// Gives the first column of the first row. A failed query and an empty result both give an invalid
// QVariant, so the handlers use "SELECT 1 ..." with isValid() as their existence test.
QVariant value(IspDb &db, const QString &sql, const QVariantList &args = {})
{
    QList<QVariantList> rows;
    if (!db.query(sql, args, &rows) || rows.isEmpty() || rows.first().isEmpty())
        return {};
    return rows.first().first();
}

// The tables whose columns this part lays out itself: the space triggers of servers before 6.1
// name their mirror prefix column with blanks, as the server's catalogue does.
const char *const kOwnTables[] = {
    "DBSPACETRIGGER (FULLPCT INTEGER, EXPANSIONPCT INTEGER, EXPANSION_PREFIX VARCHAR(256), "
    "\"MIRROR PREFIX 1\" VARCHAR(256), MAXIMUM_DB_SIZE INTEGER, CHG_TIME VARCHAR(32), CHG_ADMIN VARCHAR(64))",
    "LOGSPACETRIGGER (FULLPCT INTEGER, EXPANSIONPCT INTEGER, EXPANSION_PREFIX VARCHAR(256), "
    "\"MIRROR PREFIX 1\" VARCHAR(256), MAXIMUM_LOG_SIZE INTEGER, CHG_TIME VARCHAR(32), CHG_ADMIN "
    "VARCHAR(64))",
};

// The DRM settings and the remark the catalogue gives each.
struct DrmSetting
{
    // column is the name in DRMSTATUS, remark goes to the catalogue table COLUMNS, value is the
    // demo's setting and setword the second word of the SET command.
    const char *column, *remark, *value, *setword;
};
// One row here drives three places: the demo insert, the catalogue remark and the SET command with
// its handler. The column has to exist in DRMSTATUS.
const DrmSetting kDrmSettings[] = {
    {"PLANPREFIX", "Recovery Plan Prefix", "/tsm/drm/plans/", "DRMPLANPrefix"},
    {"INSTRPREFIX", "Plan Instructions Prefix", "/tsm/drm/instr/", "DRMINSTRPrefix"},
    {"PLANVPOSTFIX", "Replacement Volume Postfix", "@", "DRMPLANVpostfix"},
    {"NONMOUNTNAME", "Not Mountable Location Name", "NOTMOUNTABLE", "DRMNOTMOuntablename"},
    {"COURIERNAME", "Courier Name", "COURIER", "DRMCOUriername"},
    {"VAULTNAME", "Vault Site Name", "IRONVAULT", "DRMVAultname"},
    {"DBBEXPIREDAYS", "DB Backup Series Expiration Days", "60", "DRMDBBackupexpiredays"},
    {"CHECKLABEL", "Check Label?", "Yes", "DRMCHECKLabel"},
    {"FILEPROCESS", "Process FILE Device Type?", "No", "DRMFILEProcess"},
    {"CMDFILENAME", "Command File Name", "/tsm/drm/cmds/move.mac", "DRMCMDFilename"},
    {"RPFEXPIREDAYS", "Recovery Plan File Expiration Days", "60", "DRMRPFEXpiredays"},
};

// The pool lists DRM manages and the SET command word of each.
struct DrmPoolList
{
    const char *table, *setword;
};
const DrmPoolList kDrmPools[] = {
    {"DRMPSTGPOOLS", "DRMPRIMstgpool"},
    {"DRMCSTGPOOLS", "DRMCOPYstgpool"},
    {"DRMCCSTGPOOLS", "DRMCOPYCONtainerstgpool"},
    {"DRMASTGPOOLS", "DRMACTIVEdatastgpool"},
};

// The order is shared with the abbreviations in drmStateWord, which returns the entry at the same
// index. The demo also walks it to create a volume for each state, so a change here means changing
// both loops.
const char *const kDrmStates[] = {"MOUNTABLE",     "NOTMOUNTABLE",    "COURIER",        "VAULT",
                                  "VAULTRETRIEVE", "COURIERRETRIEVE", "ONSITERETRIEVE", "REMOTE"};

// Translates a typed and possibly shortened state to the stored word: index 3 pairs VAult with
// VAULT. The first match in the order of the list wins, and text that matches nothing gives an
// empty string, which moveDrmedia reports as an invalid parameter.
QString drmStateWord(const QString &typed)
{
    static const char *const words[] = {"MOuntable",     "NOTMOuntable",    "COUrier",        "VAult",
                                        "VAULTRetrieve", "COURIERRetrieve", "ONSITERetrieve", "REmote"};
    // The bound must equal the length of both arrays, as i indexes the two in parallel.
    for (int i = 0; i < 8; ++i)
        if (abbrevMatches(QLatin1String(words[i]), typed))
            return QLatin1String(kDrmStates[i]);
    return {};
}

// A way to provoke the out-of-space replies: a path such as /tsm/NoSpace1.dsm is refused by the
// define commands, whatever its upper and lower case.
bool nospace(const QString &path)
{
    return path.contains(u"nospace", Qt::CaseInsensitive);
}

IspResult ok(const QString &line)
{
    return message(rc::ok, line);
}

// ---- DRM -------------------------------------------------------------------------------------

IspResult moveDrmedia(CommandEnv &env, const ParsedCommand &cmd)
{
    // The parameters are checked completely before a row is touched, so a bad keyword at the end
    // of the command leaves the volumes as they were.
    const QString title = s("MOVE DRMEDIA");
    if (!env.system)
        return noAuthority(title);
    const QString vol = cmd.words.value(2).toUpper();
    if (vol.isEmpty())
        return missingParameter(title);
    QString tostate;
    // Each keyword must be in the known list, but just the two state keywords have their values
    // checked, and TOSTATE's is the one kept. The others are accepted and have no effect on the
    // rows.
    for (const auto &[keyword, v] : cmd.params) {
        static const char *const known[] = {
            "WHERESTate",  "BEGINDate", "ENDDate", "BEGINTime",     "ENDTime",          "COPYstgpool",
            "SOUrce",      "REMove",    "TOSTate", "WHERELOcation", "TOLOcation",       "CMd",
            "CMDFilename", "APPend",    "CAP",     "WAIT",          "ACTIVEDatastgpool"};
        bool found = false;
        for (const char *k : known)
            found = found || abbrevMatches(QLatin1String(k), keyword);
        if (!found)
            return invalidParameter(title, keyword);
        if (abbrevMatches(s("WHERESTate"), keyword) && drmStateWord(v).isEmpty())
            return invalidParameter(title, keyword + u'=' + v);
        if (abbrevMatches(s("TOSTate"), keyword)) {
            tostate = drmStateWord(v);
            if (tostate.isEmpty())
                return invalidParameter(title, keyword + u'=' + v);
        }
    }
    // Command wildcards become SQL ones: DR10* turns into DR10% and DR10?L4 into DR10_L4, which
    // matches the demo's DR100L4 to DR107L4. The replacement works on a copy, so the reply still
    // shows the name as given.
    const QString like = QString(vol).replace(u'*', u'%').replace(u'?', u'_');
    if (!value(env.db, s("SELECT 1 FROM DRMEDIA WHERE VOLUME_NAME LIKE ?"), {like}).isValid())
        return message(rc::notFound, QStringLiteral("ANR6696E %1: No volumes found for %2.").arg(title, vol));
    // The new state is in the table before the reply says the process started, and one statement
    // moves all matching volumes. Without TOSTATE the rows stay unchanged and the reply is the
    // same.
    if (!tostate.isEmpty())
        env.db.query(s("UPDATE DRMEDIA SET STATE=?, UPD_DATE=? WHERE VOLUME_NAME LIKE ?"),
                     {tostate, ispTimestamp(env.now), like}, nullptr);
    return ok(s("ANR0609I MOVE DRMEDIA started as process 41."));
}

// Records a plan file row and answers as if a background process had begun. The plan's text is not
// stored; queryRpfcontent makes it up from the name when asked.
IspResult prepare(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("PREPARE");
    if (!env.system)
        return noAuthority(title);
    QString devclass = s("FILECLASS");
    for (const auto &[keyword, v] : cmd.params) {
        static const char *const known[] = {
            "SOUrce",      "DEVclass",          "PLANPrefix",  "INSTRPrefix",
            "COPYstgpool", "ACTIVEDatastgpool", "PRIMstgpool", "COPYCONtainerstgpool",
            "WAIT"};
        bool found = false;
        for (const char *k : known)
            found = found || abbrevMatches(QLatin1String(k), keyword);
        if (!found)
            return invalidParameter(title, keyword);
        // The keyword is in the known list for all levels, so the level has to be tested
        // separately; below 610 it gets the same reply as an unknown keyword.
        if (abbrevMatches(s("ACTIVEDatastgpool"), keyword) && env.facts.vrm() < 610)
            return invalidParameter(title, keyword);
        if (abbrevMatches(s("DEVclass"), keyword))
            devclass = v.toUpper();
    }
    // Gives a name like SRV1.20260304.153000. queryRpfcontent takes the date from between the
    // first and second dot, so the order of the parts matters.
    const QString plan = env.facts.name + u'.' + env.now.toString(QStringLiteral("yyyyMMdd.HHmmss"));
    // The row goes into DRMSRPF, the table that QUERY RPFCONTENT searches when DEVCLASS is given.
    // The size is a fixed figure.
    env.db.query(s("INSERT INTO DRMSRPF (RPF_NAME,NODE_NAME,DEVCLASS_NAME,TYPE,MGMTCLASS_NAME,RPF_SIZE,"
                   "RPF_DELETE,RPF_DELDATE) VALUES (?,?,?,'RPFILE','STANDARD',24576,'No',NULL)"),
                 {plan, env.facts.name, devclass}, nullptr);
    return ok(s("ANR0984I Process 42 for PREPARE started in the BACKGROUND at ") +
              env.now.toString(QStringLiteral("HH:mm:ss")) + u'.');
}

// Serves all the SET words of both tables above, so it has to find out again from word 1 which one
// was meant. Settings are searched first, then the pool lists.
IspResult setDrm(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString word = cmd.words.value(1);
    const QString title = s("SET ") + word.toUpper();
    if (!env.system)
        return noAuthority(title);
    const QString v = cmd.words.value(2);
    if (v.isEmpty())
        return missingParameter(title);
    for (const DrmSetting &d : kDrmSettings) {
        if (!abbrevMatches(QLatin1String(d.setword), word))
            continue;
        // No WHERE clause is needed because DRMSTATUS holds a single row. The column name is put
        // into the text since SQL cannot bind names; it comes from the table above and not from
        // the command, while the value is bound.
        env.db.query(QStringLiteral("UPDATE DRMSTATUS SET %1=?").arg(QLatin1String(d.column)), {v}, nullptr);
        return ok(QStringLiteral("ANR6700I %1 command completed successfully.").arg(title));
    }
    for (const DrmPoolList &p : kDrmPools) {
        if (!abbrevMatches(QLatin1String(p.setword), word))
            continue;
        const QString table = QLatin1String(p.table);
        // Leaving the loop leads to the unknown command reply at the end, so a server too old for
        // a pool list answers as though the word did not exist. Container copy pools need 717,
        // active-data pools 610.
        if ((table == u"DRMCCSTGPOOLS" && env.facts.vrm() < 717) ||
            (table == u"DRMASTGPOOLS" && env.facts.vrm() < 610))
            break;
        // The new list replaces the old one instead of adding to it. "p1,,p2" leaves exactly P1
        // and P2, as empty parts are skipped and names are trimmed and stored in upper case.
        env.db.query(QStringLiteral("DELETE FROM %1").arg(table), {}, nullptr);
        for (const QString &pool : v.split(u',', Qt::SkipEmptyParts))
            env.db.query(QStringLiteral("INSERT INTO %1 (STGPOOL_NAME) VALUES (?)").arg(table),
                         {pool.trimmed().toUpper()}, nullptr);
        return ok(QStringLiteral("ANR6700I %1 command completed successfully.").arg(title));
    }
    return message(rc::unknownCommand, QStringLiteral("ANR2000E Unknown command - %1.").arg(title));
}

// Checks that the plan is on record and then composes its text. The plan name is looked up as
// typed, without conversion to upper case.
IspResult queryRpfcontent(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("QUERY RPFCONTENT");
    const QString plan = cmd.words.value(2);
    if (plan.isEmpty())
        return missingParameter(title);
    const QString dev = cmd.param(s("DEVclass")), node = cmd.param(s("NODEName"));
    const bool local = !dev.isNull();
    // True when both keywords are given or neither is, so exactly one of them passes. DEVCLASS
    // selects the server's own plans in DRMSRPF, NODENAME those stored for another server in
    // DRMTRPF; the value of the keyword is not compared with the row.
    if (local == !node.isNull())
        return missingParameter(title);
    // The size serves as an existence test and does not set the length of the answer.
    const QVariant size = value(
        env.db,
        QStringLiteral("SELECT RPF_SIZE FROM %1 WHERE RPF_NAME=?").arg(local ? s("DRMSRPF") : s("DRMTRPF")),
        {plan});
    if (!size.isValid())
        return message(
            rc::notFound,
            QStringLiteral("ANR6694E %1: The recovery plan file %2 was not found.").arg(title, plan));
    // section(u'.', 1, 1) takes the second part of the name: REMOTESRV.20260101.020000 gives
    // 20260101. The restore lines added below run from vol000 with step 1 to vol059 with step 60.
    QStringList lines{QStringLiteral("begin PLANFILE.DESCRIPTION"),
                      QStringLiteral("Recovery Plan for Server %1").arg(env.facts.name),
                      QStringLiteral("Created by DRM PREPARE on %1").arg(plan.section(u'.', 1, 1)),
                      QStringLiteral("end PLANFILE.DESCRIPTION"),
                      QString(),
                      QStringLiteral("begin RECOVERY.INSTRUCTIONS.GENERAL"),
                      QStringLiteral("Call the vault \"IRONVAULT\" for the copy pool volumes."),
                      QStringLiteral("end RECOVERY.INSTRUCTIONS.GENERAL")};
    // Long plans: enough lines to go well past any fixed buffer.
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("  DEFINE DBVOLUME /tsm/recovery/vol%1.dsm  * restore step %2 of the plan")
                     .arg(i, 3, 10, QLatin1Char('0'))
                     .arg(i + 1);
    // Closes the text with the plan's name, so that a reader of the answer can tell that the long
    // list arrived whole.
    lines << QStringLiteral("end of plan %1").arg(plan);
    return messages(rc::ok, lines);
}

// ---- Database and log before 6.1 -------------------------------------------------------------

bool before61(const CommandEnv &env)
{
    return env.facts.vrm() < 610;
}

// Commands that a newer server no longer has get this reply, the same text setDrm uses for a word
// it cannot place.
IspResult unknown(const QString &title)
{
    return message(rc::unknownCommand, QStringLiteral("ANR2000E Unknown command - %1.").arg(title));
}

// One handler for the four RESET words. The title is built from the table's full word, so a
// shortened command is still spelled out in the replies.
IspResult resetFigures(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString what = cmd.words.value(1);
    struct Reset
    {
        const char *word, *sql, *msg;
    };
    // Resetting a maximum sets it to the present utilization, not to zero: with PCT_UTILIZED at 42
    // the maximum becomes 42. The buffer and log consumption figures do go back to 0.
    static const Reset resets[] = {
        {"DBMaxutilization", "UPDATE DB SET MAX_PCT_UTILIZED=PCT_UTILIZED",
         "ANR2140I Database max utilization reset."},
        {"BUFPool", "UPDATE DB SET TOTAL_BUFFER_REQ=0, CACHE_HIT_PCT=0, CACHE_WAIT_PCT=0",
         "ANR2141I Buffer pool statistics reset."},
        {"LOGConsumption", "UPDATE LOG SET CUMULATIVE_CONSUMPTION=0, CONSUMPTION_DATE=?1",
         "ANR2142I Log consumption statistics reset."},
        {"LOGMaxutilization", "UPDATE LOG SET MAX_PCT_UTILIZED=PCT_UTILIZED",
         "ANR2143I Log max utilization reset."},
    };
    for (const Reset &r : resets) {
        if (!abbrevMatches(QLatin1String(r.word), what))
            continue;
        const QString title = s("RESET ") + QString::fromLatin1(r.word).toUpper();
        // The level is tested before authority, so on a newer server the command is unknown even
        // to an administrator who may not run it.
        if (!before61(env))
            return unknown(title);
        if (!env.system)
            return noAuthority(title);
        const QString sql = QLatin1String(r.sql);
        // Of the four statements just the log consumption one has a placeholder, for the time of
        // the reset. The others must be given an empty list so that the number of arguments fits.
        env.db.query(sql, sql.contains(u'?') ? QVariantList{ispTimestamp(env.now)} : QVariantList{}, nullptr);
        return ok(QLatin1String(r.msg));
    }
    return unknown(s("RESET ") + what.toUpper());
}

// SET LOGMODE: taken at every level, as the status window offers the log mode on every server.
IspResult setLogmode(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = s("SET LOGMODE");
    if (!env.system)
        return noAuthority(title);
    const QString mode = cmd.words.value(2);
    QString stored;
    // The full upper-case word is stored whatever abbreviation was typed. If neither mode matches,
    // an empty word is reported as missing and other text as invalid.
    if (abbrevMatches(s("Normal"), mode))
        stored = s("NORMAL");
    else if (abbrevMatches(s("Rollforward"), mode))
        stored = s("ROLLFORWARD");
    else
        return mode.isEmpty() ? missingParameter(title) : invalidParameter(title, mode);
    env.db.query(s("UPDATE STATUS SET LOGMODE=?"), {stored}, nullptr);
    return ok(QStringLiteral("ANR2294I Log mode set to %1.").arg(stored));
}

// A keyword's value as a whole number within lo..hi; nullopt (with the reply) when it is not.
std::optional<IspResult> numberIn(const QString &title, const QString &keyword, const QString &v, int lo,
                                  int hi, QVariant *out)
{
    // Both limits are allowed values: with 1..99, 1 and 99 pass while 0 and 100 do not. Empty text
    // and text like "12a" fail the conversion. On refusal out is left as it was.
    bool number = false;
    const int n = v.toInt(&number);
    if (!number || n < lo || n > hi)
        return invalidParameter(title, keyword + u'=' + v);
    *out = n;
    return std::nullopt;
}

// Handles define, update and delete of the one database backup trigger. A verb that is neither
// define nor delete counts as update.
IspResult dbBackupTrigger(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString verb = cmd.words.value(0);
    const bool define = abbrevMatches(s("DEFine"), verb), remove = abbrevMatches(s("DELete"), verb);
    const QString title = (define ? s("DEFINE") : remove ? s("DELETE") : s("UPDATE")) + s(" DBBACKUPTRIGGER");
    if (!before61(env))
        return unknown(title);
    if (!env.system)
        return noAuthority(title);
    // The table holds one row at most because define refuses a second one. That is why the update
    // and delete statements below need no WHERE clause.
    const bool has = value(env.db, s("SELECT 1 FROM DBBACKUPTRIGGER")).isValid();
    if (define && has)
        return message(rc::exists,
                       QStringLiteral("ANR2147E %1: Database backup trigger already defined.").arg(title));
    if (!define && !has)
        return message(rc::notFound,
                       QStringLiteral("ANR2034E %1: No match found using this criteria.").arg(title));
    if (remove) {
        env.db.query(s("DELETE FROM DBBACKUPTRIGGER"), {}, nullptr);
        return ok(s("ANR2287I Database backup trigger deleted."));
    }
    struct Col
    {
        const char *keyword, *column;
        int lo, hi; // lo > hi: a device class
    };
    // A row with limits 1, 0 has lo > hi and so takes the device class branch; the others are
    // numbers within their limits. A new keyword needs a row here and a column in DBBACKUPTRIGGER.
    static const Col cols[] = {
        {"DEVclass", "DEVCLASS", 1, 0},          {"LOGFullpct", "LOGFULLPCT", 1, 99},
        {"INCRDEVclass", "INCRDEVCLASS", 1, 0},  {"NUMINCremental", "NUMINCREMENTAL", 0, 32},
        {"MININTerval", "MININTERVAL", 0, 9999}, {"MINLOGFREEpct", "MINLOGFREE", 0, 99}};
    QStringList sets;
    QVariantList args;
    bool devclass = false;
    // Collects the assignments and their values in step, so that the nth question mark belongs to
    // the nth value. The table is not changed until all parameters have passed.
    for (const auto &[keyword, v] : cmd.params) {
        const Col *c = nullptr;
        for (const Col &k : cols)
            if (abbrevMatches(QLatin1String(k.keyword), keyword))
                c = &k;
        if (!c)
            return invalidParameter(title, keyword);
        QVariant stored = v.toUpper();
        // An empty value skips the lookup, so "INCRDEVCLASS=" stores an empty class; a name has to
        // be in DEVCLASSES.
        if (c->lo > c->hi) {
            if (!v.isEmpty() &&
                !value(env.db, s("SELECT 1 FROM DEVCLASSES WHERE DEVCLASS_NAME=?"), {v.toUpper()}).isValid())
                return message(
                    rc::notFound,
                    QStringLiteral("ANR2034E %1: Device class %2 is not defined.").arg(title, v.toUpper()));
            // Remembers that DEVCLASS itself was given. INCRDEVCLASS takes the same branch but
            // does not meet the requirement of define below.
            devclass = devclass || QLatin1String(c->column) == u"DEVCLASS";
        } else if (auto bad = numberIn(title, keyword, v, c->lo, c->hi, &stored)) {
            return *bad;
        }
        sets << QLatin1String(c->column) + s("=?");
        args << stored;
    }
    // This has to come before the insert, or a refused define would leave a trigger without a
    // device class behind.
    if (define && !devclass)
        return missingParameter(title);
    // Besides recording who made the change and when, these two keep the SET list from being
    // empty, so an update without parameters is still valid SQL.
    sets << s("CHG_TIME=?") << s("CHG_ADMIN=?");
    args << ispTimestamp(env.now) << env.admin;
    // Define inserts the defaults and then shares the update below, which overwrites what was
    // given: LOGFULLPCT=70 ends as 70,6,0,0 instead of 50,6,0,0.
    if (define)
        env.db.query(s("INSERT INTO DBBACKUPTRIGGER (LOGFULLPCT,NUMINCREMENTAL,MININTERVAL,MINLOGFREE) "
                       "VALUES (50,6,0,0)"),
                     {}, nullptr);
    env.db.query(s("UPDATE DBBACKUPTRIGGER SET ") + sets.join(u','), args, nullptr);
    return ok(define ? s("ANR2285I Database backup trigger defined and enabled.")
                     : s("ANR2286I Database backup trigger updated."));
}

// The table of a DB... or LOG... object word.
QString volumeTable(const QString &word)
{
    // Copies live in the row of their primary volume, so LOGCOPY leads to LOGVOLUMES as LOGVOLUME
    // does. A word that does not begin with LOG means the database.
    return word.toUpper().startsWith(u"LOG") ? s("LOGVOLUMES") : s("DBVOLUMES");
}

// Looks in both tables and all three copy columns, so a path used as a log copy cannot be defined
// again as a database volume. ?1 is repeated so that the path is bound once.
bool volumeExists(IspDb &db, const QString &path)
{
    for (const char *table : {"DBVOLUMES", "LOGVOLUMES"})
        if (value(db,
                  QStringLiteral("SELECT 1 FROM %1 WHERE COPY1_NAME=?1 OR COPY2_NAME=?1 OR COPY3_NAME=?1")
                      .arg(QLatin1String(table)),
                  {path})
                .isValid())
            return true;
    return false;
}

// The size in megabytes of F=, or -1 when none is given; nullopt with the reply when bad.
std::optional<IspResult> formatSize(const QString &title, const ParsedCommand &cmd, int *mb)
{
    *mb = -1;
    // WAIT is accepted and ignored, and another keyword is refused. After success mb is either -1
    // or at least 1, so callers can test the sign to see whether F= was given.
    for (const auto &[keyword, v] : cmd.params) {
        if (abbrevMatches(s("Formatsize"), keyword)) {
            bool number = false;
            *mb = v.toInt(&number);
            if (!number || *mb < 1)
                return invalidParameter(title, keyword + u'=' + v);
        } else if (!abbrevMatches(s("Wait"), keyword)) {
            return invalidParameter(title, keyword);
        }
    }
    return std::nullopt;
}

// The refusals every volume command of servers before 6.1 shares: a later level, no system
// authority, no volume named (word 2).
std::optional<IspResult> volumeRefusal(const CommandEnv &env, const ParsedCommand &cmd, const QString &title)
{
    if (!before61(env))
        return unknown(title);
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.value(2).isEmpty())
        return missingParameter(title);
    return std::nullopt;
}

// Refuses a path that is already in use before it tests for space, then adds a row with the first
// copy in sync and the other two empty.
IspResult defineVolume(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString table = volumeTable(cmd.words.value(1));
    const QString title = s("DEFINE ") + (table == u"LOGVOLUMES" ? s("LOGVOLUME") : s("DBVOLUME"));
    if (auto refused = volumeRefusal(env, cmd, title))
        return *refused;
    const QString path = cmd.words.value(2);
    int mb = -1;
    if (auto bad = formatSize(title, cmd, &mb))
        return *bad;
    if (volumeExists(env.db, path))
        return message(rc::exists,
                       QStringLiteral("ANR2429E %1: Volume %2 is already defined.").arg(title, path));
    if (nospace(path))
        return message(rc::error,
                       QStringLiteral("ANR2435E %1: Insufficient space to format %2.").arg(title, path));
    // Without F= the volume gets 1024 MB. The last two columns are 4 MB smaller than the size:
    // F=100 stores 100, 96 and 96. The insert names no columns, so the values depend on the order
    // of columns in the table.
    const int size = mb > 0 ? mb : 1024;
    env.db.query(QStringLiteral("INSERT INTO %1 VALUES (?,'Sync''d',NULL,'Undefined',NULL,'Undefined',?,?,?)")
                     .arg(table),
                 {path, size, size - 4, size - 4}, nullptr);
    // mid(7) drops "DEFINE " with its blank, so DEFINE DBVOLUME leaves "dbvolume" for the reply.
    return ok(QStringLiteral("ANR2240I %1 %2 defined.").arg(title.mid(7).toLower(), path));
}

// Adds a second or third copy to an existing primary volume. It makes its own checks instead of
// calling volumeRefusal because it needs two names, the primary in word 2 and the copy in word 3.
IspResult defineCopy(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString table = volumeTable(cmd.words.value(1));
    const QString title = s("DEFINE ") + (table == u"LOGVOLUMES" ? s("LOGCOPY") : s("DBCOPY"));
    if (!before61(env))
        return unknown(title);
    if (!env.system)
        return noAuthority(title);
    const QString primary = cmd.words.value(2), path = cmd.words.value(3);
    if (primary.isEmpty() || path.isEmpty())
        return missingParameter(title);
    // The size itself is not stored for a copy. What counts is whether mb stays at -1: then the
    // new path must contain "prealloc" to pass as already formatted.
    int mb = -1;
    if (auto bad = formatSize(title, cmd, &mb))
        return *bad;
    QList<QVariantList> rows;
    // The volume must be named by its first copy; the path of a second or third copy finds no row
    // and is answered as not defined.
    env.db.query(QStringLiteral("SELECT COPY2_NAME,COPY3_NAME FROM %1 WHERE COPY1_NAME=?").arg(table),
                 {primary}, &rows);
    if (rows.isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR2437E %1: Volume %2 is not defined.").arg(title, primary));
    if (volumeExists(env.db, path))
        return message(rc::exists,
                       QStringLiteral("ANR2429E %1: Volume %2 is already defined.").arg(title, path));
    // A copy volume must be formatted first unless F= formats it here.
    if (nospace(path) || (mb < 0 && !path.contains(u"prealloc")))
        return message(rc::error,
                       QStringLiteral("ANR2404E %1: Volume %2 is not available.").arg(title, path));
    // Takes the first free place: COPY2 when it is NULL, otherwise COPY3, and 0 when both are
    // taken. A volume with one copy besides the primary therefore gets its new one in COPY3.
    const int copy = rows.first().at(0).isNull() ? 2 : rows.first().at(1).isNull() ? 3 : 0;
    if (copy == 0)
        return message(rc::error,
                       QStringLiteral("ANR2408E %1: Volume %2 already has 3 copies.").arg(title, primary));
    env.db.query(QStringLiteral("UPDATE %1 SET COPY%2_NAME=?, COPY%2_STATUS='Sync''d' WHERE COPY1_NAME=?")
                     .arg(table)
                     .arg(copy),
                 {path, primary}, nullptr);
    return ok(QStringLiteral("ANR2241I %1 copy %2 defined.").arg(title.mid(7).toLower(), path));
}

IspResult deleteVolume(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString table = volumeTable(cmd.words.value(1));
    const QString title = s("DELETE ") + (table == u"LOGVOLUMES" ? s("LOGVOLUME") : s("DBVOLUME"));
    if (auto refused = volumeRefusal(env, cmd, title))
        return *refused;
    const QString path = cmd.words.value(2);
    // A first copy that has no second one goes together with its row. For a mirrored volume this
    // statement matches nothing, and the row must stay because it still describes other copies.
    env.db.query(QStringLiteral("DELETE FROM %1 WHERE COPY1_NAME=? AND COPY2_NAME IS NULL").arg(table),
                 {path}, nullptr);
    // changes() speaks of the last statement, so it has to be read before another one runs.
    if (env.db.changes() > 0)
        return ok(QStringLiteral("ANR2246I Deletion process for volume %1 started.").arg(path));
    // When the first copy of a mirrored volume goes, the others move up: a, b, c becomes b, c,
    // NULL. The right-hand sides of an SQL update read the old values, so the shift works in one
    // statement, and COPY1_NAME stays filled for the lookups by primary name.
    for (int copy = 3; copy >= 1; --copy) {
        const QString sql =
            copy == 1 ? QStringLiteral("UPDATE %1 SET COPY1_NAME=COPY2_NAME, COPY1_STATUS=COPY2_STATUS, "
                                       "COPY2_NAME=COPY3_NAME, COPY2_STATUS=COPY3_STATUS, COPY3_NAME=NULL, "
                                       "COPY3_STATUS='Undefined' WHERE COPY1_NAME=?")
                      : QStringLiteral("UPDATE %1 SET COPY%2_NAME=NULL, COPY%2_STATUS='Undefined' "
                                       "WHERE COPY%2_NAME=?")
                            .arg(QStringLiteral("%1"))
                            .arg(copy);
        env.db.query(sql.arg(table), {path}, nullptr);
        if (env.db.changes() > 0)
            return ok(QStringLiteral("ANR2246I Deletion process for volume %1 started.").arg(path));
    }
    return message(rc::notFound, QStringLiteral("ANR2437E %1: Volume %2 is not defined.").arg(title, path));
}

// ---- DRM machines and recovery media ---------------------------------------------------------

// A keyword table: command keyword abbreviation and the column it sets.
struct KeyCol
{
    const char *keyword, *column;
};
const KeyCol kMachineKeys[] = {
    {"DESCription", "DESCRIPTION"}, {"BUilding", "BUILDING"},     {"FLoor", "FLOOR"}, {"ROom", "ROOM"},
    {"PRIority", "PRIORITY"},       {"ADSMServer", "ADSM_SERVER"}};
// keySets takes the first entry that matches, which is why PRODUCTInfo stands before the shorter
// PROduct.
const KeyCol kMediaKeys[] = {{"VOLumenames", "VOLUMES"},      {"DESCription", "DESCRIPTION"},
                             {"LOcation", "LOCATION"},        {"Type", "TYPE"},
                             {"PRODUCTInfo", "PRODUCT_INFO"}, {"PROduct", "PRODUCT"}};

// The SET list of the parameters; nullopt with the reply for an unknown keyword.
std::optional<IspResult> keySets(const QString &title, const ParsedCommand &cmd, std::span<const KeyCol> keys,
                                 QStringList *sets, QVariantList *args)
{
    // Fills sets and args in the same order, so placeholders and values stay paired. PRIORITY is
    // stored as a number and the other columns as the text given.
    for (const auto &[keyword, v] : cmd.params) {
        const KeyCol *k = nullptr;
        for (const KeyCol &c : keys)
            if (!k && abbrevMatches(QLatin1String(c.keyword), keyword))
                k = &c;
        if (!k)
            return invalidParameter(title, keyword);
        *sets << QLatin1String(k->column) + s("=?");
        *args << (QLatin1String(k->column) == u"PRIORITY" ? QVariant(v.toInt()) : QVariant(v));
    }
    return std::nullopt;
}

// DEFINE, UPDATE and DELETE of a machine or a recovery medium (table, key column, keys).
IspResult drmObject(CommandEnv &env, const ParsedCommand &cmd, const QString &table, const QString &key,
                    std::span<const KeyCol> keys, const QString &what)
{
    // Shared by machines and recovery media. Table and key names are placed into the SQL text
    // because they cannot be bound; the two callers pass constants, and the object's name is bound
    // as a value.
    const QString verb = cmd.words.value(0);
    const bool define = abbrevMatches(s("DEFine"), verb), remove = abbrevMatches(s("DELete"), verb);
    const QString title = (define ? s("DEFINE ") : remove ? s("DELETE ") : s("UPDATE ")) + what.toUpper();
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.words.value(2).toUpper();
    if (name.isEmpty())
        return missingParameter(title);
    const bool has =
        value(env.db, QStringLiteral("SELECT 1 FROM %1 WHERE %2=?").arg(table, key), {name}).isValid();
    if (define && has)
        return message(rc::exists,
                       QStringLiteral("ANR6651E %1: %2 %3 is already defined.").arg(title, what, name));
    if (!define && !has)
        return message(rc::notFound,
                       QStringLiteral("ANR6652E %1: %2 %3 is not defined.").arg(title, what, name));
    if (remove) {
        QString type = cmd.param(s("Type"));
        // A machine can be deleted in part: TYPE=CHARACTERISTICS or TYPE=RECOVERYINSTRUCTIONS
        // removes those lines and keeps the machine. No TYPE, or TYPE=ALL, goes on to the full
        // delete. Recovery media skip this test.
        if (table == u"DRMMACHINE" && !type.isNull() && !abbrevMatches(s("All"), type)) {
            const bool chars = abbrevMatches(s("CHaracteristics"), type);
            if (!chars && !abbrevMatches(s("RECOVERYinstructions"), type))
                return invalidParameter(title, s("TYPE=") + type);
            env.db.query(QStringLiteral("DELETE FROM %1 WHERE MACHINE_NAME=?")
                             .arg(chars ? s("DRMMACHINECHARS") : s("DRMMACHINERECINST")),
                         {name}, nullptr);
            return ok(QStringLiteral("ANR6656I %1: Machine %2 information deleted.").arg(title, name));
        }
        env.db.query(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table, key), {name}, nullptr);
        // Lines and associations refer to the object by name, so they are cleared too; otherwise a
        // machine or medium defined later under the same name would inherit them.
        if (table == u"DRMMACHINE")
            for (const char *t :
                 {"DRMMACHINECHARS", "DRMMACHINERECINST", "DRMMACHINENODE", "DRMMACHINERECMEDIA"})
                env.db.query(QStringLiteral("DELETE FROM %1 WHERE MACHINE_NAME=?").arg(QLatin1String(t)),
                             {name}, nullptr);
        else
            env.db.query(s("DELETE FROM DRMMACHINERECMEDIA WHERE RECMEDIA_NAME=?"), {name}, nullptr);
        return ok(QStringLiteral("ANR6654I %1: %2 %3 deleted.").arg(title, what, name));
    }
    QStringList sets;
    QVariantList args;
    // The keywords are checked before the insert, so a define with an unknown one does not leave a
    // bare row behind.
    if (auto bad = keySets(title, cmd, keys, &sets, &args))
        return *bad;
    if (define)
        env.db.query(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, key), {name}, nullptr);
    // With no parameters there is nothing to set, and an empty SET list would not be valid SQL.
    // The name is added last because its placeholder, in the WHERE clause, comes last.
    if (!sets.isEmpty()) {
        args << name;
        env.db.query(QStringLiteral("UPDATE %1 SET %2 WHERE %3=?").arg(table, sets.join(u','), key), args,
                     nullptr);
    }
    return ok(QStringLiteral("ANR6650I %1: %2 %3 %4.")
                  .arg(title, what, name, define ? s("defined") : s("updated")));
}

IspResult machine(CommandEnv &env, const ParsedCommand &cmd)
{
    return drmObject(env, cmd, s("DRMMACHINE"), s("MACHINE_NAME"), kMachineKeys, s("Machine"));
}

IspResult recoveryMedia(CommandEnv &env, const ParsedCommand &cmd)
{
    return drmObject(env, cmd, s("DRMRECOVERYMEDIA"), s("RECMEDIA_NAME"), kMediaKeys, s("Recovery media"));
}

// INSERT MACHINE <machine> <line number> CHaracteristics=<text> | RECOVERYinstructions=<text>.
IspResult insertMachine(CommandEnv &env, const ParsedCommand &cmd)
{
    // Stores one numbered line of text for a machine, either a characteristic or a recovery
    // instruction, and marks the machine as having such lines.
    const QString title = s("INSERT MACHINE");
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.words.value(2).toUpper();
    bool number = false;
    const int line = cmd.words.value(3).toInt(&number);
    // Exactly one parameter is allowed, so characteristics and instructions cannot come in the
    // same command. Line numbers start at 1; 0 or text that is not a number gets the missing
    // parameter reply.
    if (name.isEmpty() || !number || line < 1 || cmd.params.size() != 1)
        return missingParameter(title);
    if (!value(env.db, s("SELECT 1 FROM DRMMACHINE WHERE MACHINE_NAME=?"), {name}).isValid())
        return message(rc::notFound,
                       QStringLiteral("ANR6652E %1: Machine %2 is not defined.").arg(title, name));
    const auto &[keyword, text] = cmd.params.first();
    const bool chars = abbrevMatches(s("CHaracteristics"), keyword);
    if (!chars && !abbrevMatches(s("RECOVERYinstructions"), keyword))
        return invalidParameter(title, keyword);
    // A text of 255 characters is still taken, one of 256 is refused. This runs before the delete
    // below, so an overlong line does not cost the old one.
    if (text.size() > 255)
        return message(rc::syntax,
                       QStringLiteral("ANR6661E %1: The line is longer than 255 characters.").arg(title));
    const QString table = chars ? s("DRMMACHINECHARS") : s("DRMMACHINERECINST");
    env.db.query(QStringLiteral("DELETE FROM %1 WHERE MACHINE_NAME=? AND LINE_NUM=?").arg(table),
                 {name, line}, nullptr);
    env.db.query(QStringLiteral("INSERT INTO %1 VALUES (?,?,?)").arg(table), {name, line, text}, nullptr);
    // QUERY MACHINE prints these columns after "Characteristics?" and "Recovery Instructions?", so
    // they have to follow the lines stored.
    env.db.query(QStringLiteral("UPDATE DRMMACHINE SET %1='Yes' WHERE MACHINE_NAME=?")
                     .arg(chars ? s("CHARACTERISTICS") : s("RECINSTRUCTIONS")),
                 {name}, nullptr);
    return ok(QStringLiteral("ANR6658I %1: Line %2 inserted for machine %3.").arg(title).arg(line).arg(name));
}

// DEFINE/DELETE MACHNODEASSOCIATION <machine> <nodes> and RECMEDMACHASSOCIATION <media> <machines>.
IspResult association(CommandEnv &env, const ParsedCommand &cmd)
{
    // Two commands with their words in opposite roles: for MACHNODEASSOCIATION word 2 is the
    // machine and the list holds nodes, for RECMEDMACHASSOCIATION word 2 is the medium and the
    // list holds machines.
    const bool define = abbrevMatches(s("DEFine"), cmd.words.value(0));
    const bool nodes = abbrevMatches(s("MACHNODEAssociation"), cmd.words.value(1));
    const QString title = (define ? s("DEFINE ") : s("DELETE ")) +
                          (nodes ? s("MACHNODEASSOCIATION") : s("RECMEDMACHASSOCIATION"));
    if (!env.system)
        return noAuthority(title);
    const QString first = cmd.words.value(2).toUpper();
    const QStringList others = cmd.words.value(3).toUpper().split(u',', Qt::SkipEmptyParts);
    if (first.isEmpty() || others.isEmpty())
        return missingParameter(title);
    const QString table = nodes ? s("DRMMACHINENODE") : s("DRMMACHINERECMEDIA");
    for (QString other : others) {
        other = other.trimmed();
        // Brings both forms to machine and partner, so the statements below are the same for the
        // two tables. RECMEDMACHASSOCIATION BOOTDVD1 DRSITE1 gives machine DRSITE1 and partner
        // BOOTDVD1.
        const QString machine = nodes ? first : other, partner = nodes ? other : first;
        const QString pcol = nodes ? s("NODE_NAME") : s("RECMEDIA_NAME");
        const QString check = nodes ? s("SELECT 1 FROM NODES WHERE NODE_NAME=?")
                                    : s("SELECT 1 FROM DRMRECOVERYMEDIA WHERE RECMEDIA_NAME=?");
        // The check is made per list entry, inside the loop. If the second of two names is
        // unknown, the first has already been processed when the command is refused.
        if (!value(env.db, s("SELECT 1 FROM DRMMACHINE WHERE MACHINE_NAME=?"), {machine}).isValid() ||
            !value(env.db, check, {partner}).isValid())
            return message(rc::notFound, QStringLiteral("ANR6652E %1: %2 is not defined.").arg(title, other));
        // For delete this is the whole work. For define it clears an existing pair first, so
        // repeating the command does not create a duplicate.
        env.db.query(QStringLiteral("DELETE FROM %1 WHERE MACHINE_NAME=? AND %2=?").arg(table, pcol),
                     {machine, partner}, nullptr);
        if (define)
            env.db.query(QStringLiteral("INSERT INTO %1 (MACHINE_NAME,%2) VALUES (?,?)").arg(table, pcol),
                         {machine, partner}, nullptr);
    }
    return ok(QStringLiteral("ANR6660I %1 completed.").arg(title));
}

// QUERY MACHINE and QUERY RECOVERYMEDIA in the detailed format.
IspResult queryDrmObject(CommandEnv &env, const ParsedCommand &cmd)
{
    const bool media = abbrevMatches(s("RECOVERYMedia"), cmd.words.value(1));
    const QString name = cmd.words.value(2).toUpper();
    const QString title = media ? s("QUERY RECOVERYMEDIA") : s("QUERY MACHINE");
    // The labels are matched to the selected columns by position, so a column added to one of the
    // queries below needs its label at the same place here.
    const QStringList labels =
        media ? QStringList{s("Recovery Media Name"), s("Type"),    s("Volume Names"),       s("Location"),
                            s("Description"),         s("Product"), s("Product Information")}
              : QStringList{s("Machine Name"),
                            s("Machine Priority"),
                            s("Building"),
                            s("Floor"),
                            s("Room"),
                            s("Server?"),
                            s("Description"),
                            s("Characteristics?"),
                            s("Recovery Instructions?")};
    QList<QVariantList> rows;
    // No name lists everything, and DR* becomes DR%. Without a wildcard LIKE finds the one object
    // of that name.
    env.db.query(
        media ? s("SELECT RECMEDIA_NAME,TYPE,VOLUMES,LOCATION,DESCRIPTION,PRODUCT,PRODUCT_INFO FROM "
                  "DRMRECOVERYMEDIA WHERE RECMEDIA_NAME LIKE ?")
              : s("SELECT MACHINE_NAME,PRIORITY,BUILDING,FLOOR,ROOM,ADSM_SERVER,DESCRIPTION,CHARACTERISTICS,"
                  "RECINSTRUCTIONS FROM DRMMACHINE WHERE MACHINE_NAME LIKE ?"),
        {name.isEmpty() ? s("%") : QString(name).replace(u'*', u'%')}, &rows);
    if (rows.isEmpty())
        return noMatch(title);
    QStringList lines;
    for (const QVariantList &r : rows) {
        // Labels are padded on the left to 24 characters, so "Machine Name" with its 12 gets 12
        // blanks and the colons line up. A NULL column prints as empty text, and a blank line ends
        // each object.
        for (int i = 0; i < labels.size(); ++i)
            lines << QStringLiteral("%1: %2").arg(labels.at(i).rightJustified(24), r.value(i).toString());
        lines << QString();
    }
    return messages(rc::ok, lines);
}
} // namespace

// Define, update and delete of the space trigger of the database or the log, chosen by word 2.
// Both work the same way but have a table each, so the two triggers exist independently.
IspResult dbLogSpaceTrigger(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString verb = cmd.words.value(0);
    const bool define = abbrevMatches(s("DEFine"), verb), remove = abbrevMatches(s("DELete"), verb);
    const bool log = abbrevMatches(s("LOG"), cmd.words.value(2));
    const QString table = log ? s("LOGSPACETRIGGER") : s("DBSPACETRIGGER");
    const QString title = (define ? s("DEFINE") : remove ? s("DELETE") : s("UPDATE")) + s(" SPACETRIGGER");
    // Unlike the other handlers for old servers, this one answers a newer level with an invalid
    // parameter naming word 2, not with an unknown command.
    if (!before61(env))
        return invalidParameter(title, cmd.words.value(2));
    if (!env.system)
        return noAuthority(title);
    // As with the backup trigger, define refuses a second row, so the later statements can do
    // without a WHERE clause.
    const bool has = value(env.db, s("SELECT 1 FROM ") + table).isValid();
    if (define && has)
        return message(rc::exists,
                       QStringLiteral("ANR2147E %1: Space trigger is already defined.").arg(title));
    if (!define && !has)
        return message(rc::notFound, QStringLiteral("ANR2285E %1: Space trigger is not defined.").arg(title));
    if (remove) {
        env.db.query(s("DELETE FROM ") + table, {}, nullptr);
        return ok(s("ANR2289I Space trigger deleted."));
    }
    QStringList sets;
    QVariantList args;
    for (const auto &[keyword, v] : cmd.params) {
        // Text keywords keep this value, and numeric ones have it replaced by the checked number
        // from numberIn.
        QVariant stored = v;
        QString column;
        std::optional<IspResult> bad;
        if (abbrevMatches(s("Fullpct"), keyword)) {
            column = s("FULLPCT");
            bad = numberIn(title, keyword, v, 1, 99, &stored);
        } else if (abbrevMatches(s("SPACEexpansion"), keyword)) {
            column = s("EXPANSIONPCT");
            bad = numberIn(title, keyword, v, 0, 200, &stored);
        } else if (abbrevMatches(s("EXPansionprefix"), keyword)) {
            column = s("EXPANSION_PREFIX");
        } else if (abbrevMatches(s("MIRRorprefixes"), keyword)) {
            // The column name contains blanks, so the double quotes must be part of it wherever it
            // is used in SQL.
            column = s("\"MIRROR PREFIX 1\"");
        } else if (abbrevMatches(s("MAXimumsize"), keyword)) {
            // The two tables name this column differently, the one place besides the table name
            // where database and log part ways.
            column = log ? s("MAXIMUM_LOG_SIZE") : s("MAXIMUM_DB_SIZE");
            bad = numberIn(title, keyword, v, 0, 530000, &stored);
        } else {
            return invalidParameter(title, keyword);
        }
        // Tested once after the chain for the three numeric keywords; for the text ones bad is
        // still empty.
        if (bad)
            return *bad;
        sets << column + s("=?");
        args << stored;
    }
    sets << s("CHG_TIME=?") << s("CHG_ADMIN=?");
    args << ispTimestamp(env.now) << env.admin;
    // The defaults go in first, 80 percent full and 20 percent expansion, and the shared update
    // then overwrites what the command gave: FULLPCT=90 ends as 90 and 20.
    if (define)
        env.db.query(
            QStringLiteral("INSERT INTO %1 (FULLPCT,EXPANSIONPCT,EXPANSION_PREFIX,\"MIRROR PREFIX 1\",%2) "
                           "VALUES (80,20,NULL,NULL,0)")
                .arg(table, log ? s("MAXIMUM_LOG_SIZE") : s("MAXIMUM_DB_SIZE")),
            {}, nullptr);
    env.db.query(QStringLiteral("UPDATE %1 SET ").arg(table) + sets.join(u','), args, nullptr);
    return ok(define ? s("ANR2284I Space trigger defined and enabled.")
                     : s("ANR2286I Space trigger updated."));
}

// An empty result means that this code did not handle the command: no name, no system authority,
// or a path that is no copy of a database or log volume. The caller can then treat it as something
// else.
std::optional<IspResult> varyDbLogVolume(CommandEnv &env, const ParsedCommand &cmd)
{
    const bool online = abbrevMatches(s("ONline"), cmd.words.value(1));
    const QString vol = cmd.words.value(2);
    if (vol.isEmpty() || !env.system)
        return std::nullopt;
    // Tries the six places a path can be in, two tables with three copies, and stops at the first
    // update that changes a row. The define commands refuse a path already in use, so one hit is
    // enough.
    for (const char *table : {"DBVOLUMES", "LOGVOLUMES"})
        for (int copy = 1; copy <= 3; ++copy) {
            env.db.query(QStringLiteral("UPDATE %1 SET COPY%2_STATUS=? WHERE COPY%2_NAME=?")
                             .arg(QLatin1String(table))
                             .arg(copy),
                         {online ? s("Sync'd") : s("Offline"), vol}, nullptr);
            if (env.db.changes() > 0)
                return online ? ok(QStringLiteral("ANR2243I Vary online of %1 started.").arg(vol))
                              : ok(QStringLiteral("ANR2244I Volume %1 varied offline.").arg(vol));
        }
    return std::nullopt;
}

// Builds the demo rows in one chain. Once a statement fails, good stays false and the && tests
// skip the statements that follow, so error keeps the text of that first failure.
bool genDrmAndVolumeDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    bool good = true;
    for (const char *t : kOwnTables) {
        const QString def = QLatin1String(t);
        // The table's name is the first word of its definition, which section cuts out for the
        // DROP. Dropping first replaces a table of that name with other columns; the new tables
        // are made for all levels and stay empty from 610 on.
        good = good && run(db, s("DROP TABLE IF EXISTS ") + def.section(u' ', 0, 0), {}, error) &&
               run(db, s("CREATE TABLE ") + def, {}, error);
    }
    // The older servers have both space triggers, the log's without a mirror prefix; the OS/390
    // server has no trigger at all.
    if (facts.vrm() < 610 && facts.platform.startsWith(u"OS/390"))
        good = good && run(db, s("DELETE FROM DBBACKUPTRIGGER"), {}, error);
    else if (facts.vrm() < 610) {
        // The inserts name no columns and follow the order in kOwnTables. The update of STATUS
        // gives these servers the ROLLFORWARD log mode, which setLogmode can change later.
        good =
            good &&
            run(db,
                s("INSERT INTO DBSPACETRIGGER VALUES (80,20,'/tsm/dbexp/','/tsm/dbmexp/',16384,?,'ADMIN')"),
                {ispTimestamp(anchor.addDays(-300))}, error) &&
            run(db, s("INSERT INTO LOGSPACETRIGGER VALUES (85,25,'/tsm/logexp/',NULL,8192,?,'ADMIN')"),
                {ispTimestamp(anchor.addDays(-300))}, error) &&
            run(db, s("UPDATE STATUS SET LOGMODE='ROLLFORWARD'"), {}, error);
    }

    // DRM media: one volume in every state, the copy pool's tapes and database backups.
    for (int i = 0; i < 8 && good; ++i) {
        // Marks i = 2 and i = 5, the volumes DR102L4 and DR105L4, as database backups. They get no
        // storage pool, while the other six belong to COPYPOOL.
        const bool dbb = i % 3 == 2;
        const QString state = QLatin1String(kDrmStates[i]);
        // Five of the eight states have a location, spelled as in the DRM settings above. For
        // MOUNTABLE, ONSITERETRIEVE and REMOTE it is empty and stored as NULL.
        const QString location = state == u"VAULT" || state == u"VAULTRETRIEVE"       ? s("IRONVAULT")
                                 : state == u"COURIER" || state == u"COURIERRETRIEVE" ? s("COURIER")
                                 : state == u"NOTMOUNTABLE"                           ? s("NOTMOUNTABLE")
                                                                                      : QString();
        good = run(
            db,
            s("INSERT INTO DRMEDIA (VOLUME_NAME,STATE,UPD_DATE,LOCATION,STGPOOL_NAME,LIB_NAME,VOLTYPE) "
              "VALUES (?,?,?,?,?,?,?)"),
            {QStringLiteral("DR%1L4").arg(100 + i), state, ispTimestamp(anchor.addDays(-i)),
             location.isEmpty() ? QVariant() : QVariant(location), dbb ? QVariant() : QVariant(s("COPYPOOL")),
             state == u"MOUNTABLE" ? QVariant(s("LIB1")) : QVariant(),
             dbb ? s("DBBackup") : s("CopyStgPool")},
            error);
    }

    // The settings: one row, its columns described in the catalogue.
    QStringList cols;
    QVariantList vals;
    // Column names and values are collected in the same order for the single insert after the
    // loop.
    for (const DrmSetting &d : kDrmSettings) {
        cols << QLatin1String(d.column);
        vals << QLatin1String(d.value);
        good = good && run(db, s("UPDATE COLUMNS SET REMARKS=? WHERE TABNAME='DRMSTATUS' AND COLNAME=?"),
                           {QLatin1String(d.remark), QLatin1String(d.column)}, error);
    }
    // The list of question marks is made as long as the list of columns, eleven at present, so a
    // new setting needs no change here.
    good = good && run(db,
                       QStringLiteral("INSERT INTO DRMSTATUS (%1) VALUES (%2)")
                           .arg(cols.join(u','), QStringList(cols.size(), s("?")).join(u',')),
                       vals, error);
    // DRMCCSTGPOOLS has no pools and therefore gets no insert; it stays empty until SET
    // DRMCOPYCONTAINERSTGPOOL fills it.
    const QList<QPair<const char *, QStringList>> pools = {
        {"DRMPSTGPOOLS", {s("BACKUPPOOL"), s("TAPEPOOL"), s("ARCHIVEPOOL")}},
        {"DRMCSTGPOOLS", {s("COPYPOOL")}},
        {"DRMCCSTGPOOLS", {}},
        {"DRMASTGPOOLS", {s("ACTIVEPOOL")}},
    };
    for (const auto &[table, names] : pools)
        for (const QString &n : names)
            good =
                good &&
                run(db, QStringLiteral("INSERT INTO %1 (STGPOOL_NAME) VALUES (?)").arg(QLatin1String(table)),
                    {n}, error);

    // Recovery plans: two of this server, one stored for another server.
    for (int i = 0; i < 2 && good; ++i)
        good = run(
            db,
            s("INSERT INTO DRMSRPF (RPF_NAME,NODE_NAME,DEVCLASS_NAME,TYPE,MGMTCLASS_NAME,RPF_SIZE,RPF_DELETE,"
              "RPF_DELDATE) VALUES (?,?,'FILECLASS','RPFILE','STANDARD',?,?,?)"),
            {facts.name + anchor.addDays(-7 * (i + 1)).toString(QStringLiteral(".yyyyMMdd.020000")),
             facts.name, 20480 + 512 * i, i == 1 ? s("Yes") : s("No"),
             i == 1 ? QVariant(ispTimestamp(anchor.addDays(46))) : QVariant()},
            error);
    // Goes to DRMTRPF and not DRMSRPF, so QUERY RPFCONTENT finds it with NODENAME and not with
    // DEVCLASS. Its date is fixed, unlike those of the server's own plans, which count back from
    // anchor.
    good =
        good &&
        run(db,
            s("INSERT INTO DRMTRPF (RPF_NAME,NODE_NAME,DEVCLASS_NAME,TYPE,MGMTCLASS_NAME,RPF_SIZE,RPF_DELETE,"
              "RPF_DELDATE) VALUES "
              "('REMOTESRV.20260101.020000','REMOTESRV','SRVCLASS','RPFSNAPSHOT','DRMPLANS',"
              "18944,'No',NULL)"),
            {}, error);

    // Machines with their characteristics and recovery instructions, recovery media and the
    // associations between them.
    good = good &&
           run(db,
               s("INSERT INTO DRMMACHINE VALUES ('DRSITE1',10,'MAIN','2','201','Yes','Recovery server of the "
                 "main site',"
                 "'Yes','Yes'),('DRSITE2',50,'ANNEX','1','12','No','Standby file server','No','No')"),
               {}, error) &&
           run(db,
               s("INSERT INTO DRMMACHINECHARS VALUES ('DRSITE1',1,'2 x 16 cores, 256 GB memory'),"
                 "('DRSITE1',2,'4 x 10 GbE, 2 x FC 32G'),('DRSITE1',3,'Tape: LTO-8 via LIB1')"),
               {}, error) &&
           run(db,
               s("INSERT INTO DRMMACHINERECINST VALUES ('DRSITE1',1,'Restore the database first.'),"
                 "('DRSITE1',2,'Then call the vault for the copy pool volumes.')"),
               {}, error) &&
           run(db,
               s("INSERT INTO DRMRECOVERYMEDIA VALUES ('BOOTDVD1','BOOT','DVD001','IRONVAULT','Boot media',"
                 "'LINUX','Rescue image 3.2'),('RECTAPE1','OTHER','DR100L4,DR101L4','IRONVAULT','Recovery "
                 "tapes',"
                 "NULL,NULL)"),
               {}, error) &&
           run(db, s("INSERT INTO DRMMACHINERECMEDIA VALUES ('DRSITE1','BOOTDVD1')"), {}, error);
    return good;
}

// The capitals in these words follow the same style as the keywords given to abbrevMatches.
// Handlers that serve several verbs or objects read words 0 and 1 again to see which was used.
void addDrmAndVolumeCommands(CommandTable &t)
{
    t.add(s("MOVe"), s("DRMedia"), moveDrmedia);
    // Associations can be made and removed but not updated, so UPDATE is missing from this list.
    for (const char *verb : {"DEFine", "DELete"}) {
        t.add(QLatin1String(verb), s("MACHNODEAssociation"), association);
        t.add(QLatin1String(verb), s("RECMEDMACHAssociation"), association);
    }
    for (const char *verb : {"DEFine", "UPDate", "DELete"}) {
        t.add(QLatin1String(verb), s("MAchine"), machine);
        t.add(QLatin1String(verb), s("RECOVERYMedia"), recoveryMedia);
    }
    t.add(s("INsert"), s("MAchine"), insertMachine);
    t.add(s("Query"), s("MAchine"), queryDrmObject);
    t.add(s("Query"), s("RECOVERYMedia"), queryDrmObject);
    // PREPARE is a command of one word, so its object word is empty.
    t.add(s("PREPare"), QString(), prepare);
    t.add(s("Query"), s("RPFContent"), queryRpfcontent);
    // The SET words come from the same tables that setDrm searches, so a new setting or pool list
    // is registered and handled by adding its row there.
    for (const DrmSetting &d : kDrmSettings)
        t.add(s("SET"), QLatin1String(d.setword), setDrm);
    for (const DrmPoolList &p : kDrmPools)
        t.add(s("SET"), QLatin1String(p.setword), setDrm);
    // These words must agree with the ones in resetFigures; one added here alone would end in its
    // unknown command reply.
    t.add(s("RESet"), s("DBMaxutilization"), resetFigures);
    t.add(s("RESet"), s("BUFPool"), resetFigures);
    t.add(s("RESet"), s("LOGConsumption"), resetFigures);
    t.add(s("RESet"), s("LOGMaxutilization"), resetFigures);
    t.add(s("SET"), s("LOGMode"), setLogmode);
    for (const char *verb : {"DEFine", "UPDate", "DELete"})
        t.add(QLatin1String(verb), s("DBBackuptrigger"), dbBackupTrigger);
    // Volumes and copies share their handlers between database and log, and volumeTable picks the
    // table from the object word. There is no delete for the copy words, as deleteVolume takes the
    // path of a volume.
    t.add(s("DEFine"), s("DBVolume"), defineVolume);
    t.add(s("DEFine"), s("LOGVolume"), defineVolume);
    t.add(s("DEFine"), s("DBCopy"), defineCopy);
    t.add(s("DEFine"), s("LOGCopy"), defineCopy);
    t.add(s("DELete"), s("DBVolume"), deleteVolume);
    t.add(s("DELete"), s("LOGVolume"), deleteVolume);
}

} // namespace sim
