/*
 * Implements the commands that change the simulated server's configuration: scripts,
 * administrative schedule copies, options, status values, server definitions, licences and
 * enterprise profiles. A handler typically checks authority, then the word count, then that the
 * named object exists, and only then writes to the SQL tables through env.db and answers with a
 * return code and message lines. Most object names are upper-cased before they are looked up or
 * stored, so lookups can compare exactly. addConfigCommands registers the handlers, listSelect
 * formats a SELECT as one line per column, and genConfig fills the tables these commands work on.
 */
#include "ispconfig.h"
#include "ispclisched.h"

#include "ispcmd.h"
#include "ispdb.h"
#include "ispsql.h"

#include "wire/ispvalues.h"

#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>

#include <optional>

namespace sim {

namespace {

// The longest command line a script keeps.
constexpr int kMaxScriptLine = 1024;

// The shared answer for a missing object; `what` carries both the kind and the name, such as
// "Profile ADMIN_PROF".
IspResult notFound(const QString &title, const QString &what)
{
    return messages(rc::notFound, {QStringLiteral("ANR2034E %1: %2 not found.").arg(title, what)});
}

// Counts a returned row as existence whatever it contains, which is why callers simply select 1.
bool rowExists(IspDb &db, const QString &sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    db.query(sql, args, &rows);
    return !rows.isEmpty();
}

// The text of the quoted value that follows the first `skip` words of a command ('...' or
// "..." with the quote doubled inside), or a null string when there is none.
QString quotedTail(const QString &text, int skip)
{
    // Works on the raw command text and steps over blank-separated words. For def script s1
    // 'it''s' with skip 3 it passes def, script and s1, stops at the quote and returns it's.
    qsizetype i = 0;
    const qsizetype n = text.size();
    for (int w = 0; w < skip; ++w) {
        while (i < n && text.at(i).isSpace())
            ++i;
        while (i < n && !text.at(i).isSpace())
            ++i;
    }
    while (i < n && text.at(i).isSpace())
        ++i;
    // The value must stand directly after the skipped words. Anything unquoted there, such as a
    // keyword parameter, means no value.
    if (i >= n || (text.at(i) != u'\'' && text.at(i) != u'"'))
        return QString();
    const QChar q = text.at(i++);
    // Starts as an empty but non-null string, so that '' comes back as an empty value and callers
    // testing isNull() can tell it from a missing one.
    QString out = QStringLiteral("");
    while (i < n) {
        // A quote followed by the same quote is one literal character; a single one ends the
        // value, and the text behind it is left unread.
        if (text.at(i) == q) {
            if (i + 1 < n && text.at(i + 1) == q) {
                out += q;
                i += 2;
                continue;
            }
            return out;
        }
        out += text.at(i++);
    }
    return QString(); // unterminated
}

// Takes the time from the command environment, not from the system clock, so change times agree
// with the server's own idea of now.
QString stamp(const CommandEnv &env)
{
    return ispTimestamp(env.now);
}

// ---- Command scripts -----------------------------------------------------------------------

bool scriptExists(CommandEnv &env, const QString &name)
{
    // Looks in SCRIPT_NAMES, not SCRIPTS, because a script may be defined without a command line.
    // The comparison is exact, so callers pass the name in upper case.
    return rowExists(env.db, QStringLiteral("SELECT 1 FROM SCRIPT_NAMES WHERE NAME=?"), {name});
}

// The failure to answer when the administrator may not change scripts, the command names fewer
// than `words` words, or the script it names (upper-cased into name) does not exist.
std::optional<IspResult> checkScript(CommandEnv &env, const ParsedCommand &cmd, const QString &title,
                                     int words, QString *name)
{
    // An empty optional tells the caller to go on. Authority is tested first, so an administrator
    // without it gets that answer whatever else is wrong with the command.
    if (!env.system)
        return noAuthority(title);
    // Must come before words.at(2) is read below; callers pass at least 3.
    if (cmd.words.size() < words)
        return missingParameter(title);
    *name = cmd.words.at(2).toUpper();
    if (!scriptExists(env, *name))
        return notFound(title, QStringLiteral("Command script ") + *name);
    return std::nullopt;
}

// Stores one command line for DEFINE SCRIPT and UPDATE SCRIPT, either at the given line number or
// after the last line. The caller has already made sure that the script exists; title only sets
// the command named in the messages.
IspResult addScriptLine(CommandEnv &env, const QString &title, const QString &name, const QString &line,
                        const QString &lineno)
{
    // A line of exactly 1024 characters is still accepted, 1025 is refused. Checked before
    // anything is deleted, so a line that is too long leaves the stored one in place.
    if (line.size() > kMaxScriptLine)
        return messages(
            rc::syntax,
            {QStringLiteral("ANR1457E %1: Command line for script %2 is too long.").arg(title, name)});
    int number = 0;
    // A null number means that the LINE keyword was not given, which appends. Zero is a valid
    // number here, a negative or non-numeric one is not.
    if (!lineno.isNull()) {
        bool ok = false;
        number = lineno.toInt(&ok);
        if (!ok || number < 0)
            return messages(rc::syntax,
                            {QStringLiteral("ANR2020E %1: Invalid parameter - LINE.").arg(title)});
        // Removing the old line first makes a given number replace that line; without it two rows
        // would share the number and their order in RUN would be undefined.
        env.db.query(QStringLiteral("DELETE FROM SCRIPTS WHERE NAME=? AND LINE=?"), {name, number}, nullptr);
    } else {
        QList<QVariantList> rows;
        env.db.query(QStringLiteral("SELECT MAX(LINE) FROM SCRIPTS WHERE NAME=?"), {name}, &rows);
        // MAX over no rows still returns one row holding NULL, so both cases are tested. A script
        // without lines starts at 1; after that the step is 5, so 1 is followed by 6 and a last
        // line of 10 by 15. The gaps leave room to insert lines later.
        number = rows.isEmpty() || rows.first().first().isNull() ? 1 : rows.first().first().toInt() + 5;
    }
    env.db.query(
        QStringLiteral("INSERT INTO SCRIPTS (NAME,LINE,COMMAND,CHG_TIME,CHG_ADMIN) VALUES (?,?,?,?,?)"),
        {name, number, line, stamp(env), env.admin}, nullptr);
    return messages(rc::ok, {QStringLiteral("ANR1456I %1: Command script %2 updated.").arg(title, name)});
}

// Creates the SCRIPT_NAMES row and, when a quoted command follows the name, the first line as
// well. checkScript cannot be used here because it demands that the script exists already.
IspResult defineScript(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE SCRIPT");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    // Names of up to 30 characters are accepted, the same limit moveScript applies to a new name.
    if (name.size() > 30)
        return messages(rc::syntax,
                        {QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title, name)});
    if (scriptExists(env, name))
        return messages(rc::exists,
                        {QStringLiteral("ANR1454E %1: Command script %2 already exists.").arg(title, name)});
    const QString desc = cmd.param(QStringLiteral("DESCription"));
    env.db.query(
        QStringLiteral("INSERT INTO SCRIPT_NAMES (NAME,DESCRIPTION,CHG_TIME,CHG_ADMIN) VALUES (?,?,?,?)"),
        {name, desc.isNull() ? QString() : desc, stamp(env), env.admin}, nullptr);
    // The first three words are the verb, SCRIPT and the name. Without a quoted value behind them
    // the script is defined with no lines.
    const QString line = quotedTail(cmd.text, 3);
    if (!line.isNull()) {
        // A failure here is returned in place of the success message. On success addScriptLine's
        // own "updated" answer is dropped, since the command was a definition.
        const IspResult added = addScriptLine(env, title, name, line, cmd.param(QStringLiteral("Line")));
        if (added.rc != rc::ok)
            return added;
    }
    return messages(rc::ok, {QStringLiteral("ANR1454I %1: Command script %2 defined.").arg(title, name)});
}

// Changes the description, adds or replaces a line, or does both in one command.
IspResult updateScript(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("UPDATE SCRIPT");
    QString name;
    if (auto failed = checkScript(env, cmd, title, 3, &name))
        return *failed;
    const QString desc = cmd.param(QStringLiteral("DESCription"));
    const QString line = quotedTail(cmd.text, 3);
    // Null means not given, so an empty but non-null description counts as a change and clears the
    // text.
    if (line.isNull() && desc.isNull())
        return missingParameter(title);
    if (!desc.isNull())
        env.db.query(
            QStringLiteral("UPDATE SCRIPT_NAMES SET DESCRIPTION=?, CHG_TIME=?, CHG_ADMIN=? WHERE NAME=?"),
            {desc, stamp(env), env.admin, name}, nullptr);
    // When both are given the description has been written by now and the answer comes from
    // addScriptLine.
    if (!line.isNull())
        return addScriptLine(env, title, name, line, cmd.param(QStringLiteral("Line")));
    return messages(rc::ok, {QStringLiteral("ANR1456I %1: Command script %2 updated.").arg(title, name)});
}

// Removes the lines, the name row and the profile associations pointing to the script, so that no
// profile goes on listing a script that is gone.
IspResult deleteScript(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE SCRIPT");
    QString name;
    if (auto failed = checkScript(env, cmd, title, 3, &name))
        return *failed;
    env.db.query(QStringLiteral("DELETE FROM SCRIPTS WHERE NAME=?"), {name}, nullptr);
    env.db.query(QStringLiteral("DELETE FROM SCRIPT_NAMES WHERE NAME=?"), {name}, nullptr);
    env.db.query(
        QStringLiteral("DELETE FROM PROF_ASSOCIATIONS WHERE ASSOC_OBJECT='SCRIPT' AND OBJECT_NAME=?"), {name},
        nullptr);
    return messages(rc::ok, {QStringLiteral("ANR1457I %1: Command script %2 deleted.").arg(title, name)});
}

// RENAME SCRIPT old new and COPY SCRIPT old new.
IspResult moveScript(CommandEnv &env, const ParsedCommand &cmd, bool copy)
{
    // Both commands share the checks and differ only in what is written. checkScript is asked for
    // four words, which makes words.at(3) below valid.
    const QString title = copy ? QStringLiteral("COPY SCRIPT") : QStringLiteral("RENAME SCRIPT");
    QString from;
    if (auto failed = checkScript(env, cmd, title, 4, &from))
        return *failed;
    const QString to = cmd.words.at(3).toUpper();
    if (to.size() > 30)
        return messages(rc::syntax, {QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title, to)});
    // Also refuses a new name that differs from the old one just in letter case, because both have
    // been upper-cased.
    if (scriptExists(env, to))
        return messages(rc::exists,
                        {QStringLiteral("ANR1454E %1: Command script %2 already exists.").arg(title, to)});
    // A copy gets the current time and administrator as its last change, while the rename further
    // down leaves those columns alone.
    if (copy) {
        env.db.query(QStringLiteral("INSERT INTO SCRIPT_NAMES (NAME,DESCRIPTION,CHG_TIME,CHG_ADMIN) "
                                    "SELECT ?,DESCRIPTION,?,? FROM SCRIPT_NAMES WHERE NAME=?"),
                     {to, stamp(env), env.admin, from}, nullptr);
        // Line numbers are carried over unchanged, so the copy runs in the same order as its
        // source.
        env.db.query(QStringLiteral("INSERT INTO SCRIPTS (NAME,LINE,COMMAND,CHG_TIME,CHG_ADMIN) "
                                    "SELECT ?,LINE,COMMAND,?,? FROM SCRIPTS WHERE NAME=?"),
                     {to, stamp(env), env.admin, from}, nullptr);
        return messages(
            rc::ok, {QStringLiteral("ANR1458I %1: Command script %2 copied to %3.").arg(title, from, to)});
    }
    // Name row and lines are linked by NAME alone, so both tables must change together or the
    // script would lose its lines.
    env.db.query(QStringLiteral("UPDATE SCRIPT_NAMES SET NAME=? WHERE NAME=?"), {to, from}, nullptr);
    env.db.query(QStringLiteral("UPDATE SCRIPTS SET NAME=? WHERE NAME=?"), {to, from}, nullptr);
    return messages(rc::ok,
                    {QStringLiteral("ANR1459I %1: Command script %2 renamed to %3.").arg(title, from, to)});
}

IspResult renameScript(CommandEnv &env, const ParsedCommand &cmd)
{
    return moveScript(env, cmd, false);
}
IspResult copyScript(CommandEnv &env, const ParsedCommand &cmd)
{
    return moveScript(env, cmd, true);
}

// RUN name [values]: every command line in line order, $1.. replaced by the values, until one fails.
IspResult runScript(CommandEnv &env, const ParsedCommand &cmd)
{
    // RUN has no object word, so the script name is words.at(1) and the values start at index 2.
    // No authority is checked for RUN itself; the commands in the script go through their own
    // handlers with the same env.
    const QString title = QStringLiteral("RUN");
    if (cmd.words.size() < 2)
        return missingParameter(title);
    const QString name = cmd.words.at(1).toUpper();
    QList<QVariantList> lines;
    // Line 0 holds the script's description, not a command.
    env.db.query(QStringLiteral("SELECT COMMAND FROM SCRIPTS WHERE NAME=? AND LINE>0 ORDER BY LINE"), {name},
                 &lines);
    // Tested separately from the line query, because a script without lines exists and runs
    // successfully with no output.
    if (!scriptExists(env, name))
        return notFound(title, QStringLiteral("Command script ") + name);
    const QStringList values = cmd.words.mid(2);
    IspResult out =
        messages(rc::ok, {QStringLiteral("ANR1461I RUN: Executing command script %1.").arg(name)});
    for (const QVariantList &row : lines) {
        QString line = row.first().toString();
        // Goes from the highest number down. With ten values an upward loop would replace the $1
        // inside $10 first and leave the first value followed by a 0. A placeholder with no value
        // stays in the line as it is.
        for (int i = values.size(); i >= 1; --i)
            line.replace(QLatin1Char('$') + QString::number(i), values.at(i - 1));
        if (line.trimmed().isEmpty())
            continue;
        // SELECT statements go straight to the SQL runner; other lines go through the standard
        // command table, so a script can also contain RUN.
        const IspResult one = line.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive)
                                  ? withNoMatchLine(runIspSelect(env.db.handle(), line.trimmed()))
                                  : CommandTable::standard().run(env, line);
        // The lines of a script can return results of different widths, so each row is joined with
        // blanks into a single column.
        for (const QStringList &r : one.rows)
            out.rows.append({r.join(QLatin1Char(' '))});
        // A command that finds nothing does not stop the script and does not change its return
        // code. Another failure ends it at once, passing on that command's code and keeping the
        // output gathered so far.
        if (one.rc != rc::ok && one.rc != rc::notFound) {
            out.rc = one.rc;
            out.rows.append(
                {QStringLiteral("ANR1463E RUN: Command script %1 completed in error.").arg(name)});
            return out;
        }
    }
    out.rows.append({QStringLiteral("ANR1462I RUN: Command script %1 completed successfully.").arg(name)});
    return out;
}

// ---- Administrative schedules --------------------------------------------------------------

IspResult copySchedule(CommandEnv &env, const ParsedCommand &cmd)
{
    // Copies an administrative schedule within ADMIN_SCHEDULES; without a TYPE parameter the
    // command concerns a client schedule and is handed on whole.
    const QString title = QStringLiteral("COPY SCHEDULE");
    if (!env.system)
        return noAuthority(title);
    const QString type = cmd.param(QStringLiteral("Type"));
    if (type.isNull())
        return copyClientSchedule(env, cmd);
    if (!abbrevMatches(QStringLiteral("Administrative"), type) || cmd.words.size() < 4)
        return missingParameter(title);
    const QString from = cmd.words.at(2).toUpper();
    const QString to = cmd.words.at(3).toUpper();
    const QString rep = cmd.param(QStringLiteral("REPlace"));
    // An absent REPLACE counts as no, so an existing target is kept unless replacing was asked
    // for.
    const bool replace = !rep.isNull() && abbrevMatches(QStringLiteral("Yes"), rep);
    // Checking the source comes before the target is touched, so a mistyped source name cannot
    // cost the existing target schedule.
    if (!rowExists(env.db, QStringLiteral("SELECT 1 FROM ADMIN_SCHEDULES WHERE SCHEDULE_NAME=?"), {from}))
        return notFound(title, QStringLiteral("Schedule ") + from);
    if (rowExists(env.db, QStringLiteral("SELECT 1 FROM ADMIN_SCHEDULES WHERE SCHEDULE_NAME=?"), {to})) {
        if (!replace)
            return messages(rc::exists,
                            {QStringLiteral("ANR2147E %1: Schedule %2 is already defined.").arg(title, to)});
        env.db.query(QStringLiteral("DELETE FROM ADMIN_SCHEDULES WHERE SCHEDULE_NAME=?"), {to}, nullptr);
    }
    // The copy goes through a temporary table so that no column has to be listed: WHERE 0 selects
    // no rows and takes over just the columns, in the order SELECT * needs later. A new column in
    // ADMIN_SCHEDULES is then copied without a change here.
    env.db.query(
        QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS SIM_COPY AS SELECT * FROM ADMIN_SCHEDULES WHERE 0"),
        {}, nullptr);
    // The temporary table lives as long as the database connection and IF NOT EXISTS keeps it, so
    // rows of an earlier copy must go or they would be inserted again.
    env.db.query(QStringLiteral("DELETE FROM SIM_COPY"), {}, nullptr);
    env.db.query(QStringLiteral("INSERT INTO SIM_COPY SELECT * FROM ADMIN_SCHEDULES WHERE SCHEDULE_NAME=?"),
                 {from}, nullptr);
    // Needs no WHERE, since the table holds just the source row at this point. The copy starts
    // inactive even when its source is active.
    env.db.query(QStringLiteral("UPDATE SIM_COPY SET SCHEDULE_NAME=?, ACTIVE='No', CHG_TIME=?, CHG_ADMIN=?"),
                 {to, stamp(env), env.admin}, nullptr);
    env.db.query(QStringLiteral("INSERT INTO ADMIN_SCHEDULES SELECT * FROM SIM_COPY"), {}, nullptr);
    return messages(rc::ok, {QStringLiteral("ANR2503I %1: Schedule %2 copied to %3.").arg(title, from, to)});
}

// ---- Server options and status values -------------------------------------------------------

// What SETOPT checks of the options it changes, by name without blanks: the values the option
// takes (as a parameter's values, ispcmd.h) and the STATUS column that shows it too. Options
// not listed take any value.
struct OptionForm
{
    const char *name;
    const char *values;
    // Defaults to null, so the rows below need to name it only for an option that STATUS shows
    // too.
    const char *statusColumn = nullptr;
};
const OptionForm kOptionForms[] = {
    {"COMMTIMEOUT", "#1-2147483647"},
    {"IDLETIMEOUT", "#1-2147483647"},
    {"ADMINCOMMTIMEOUT", "#1-2147483647"},
    {"ADMINIDLETIMEOUT", "#1-2147483647"},
    {"TXNGROUPMAX", "#4-65000"},
    {"EXPINTERVAL", "#0-336"},
    {"EXPQUIET", "Yes=Yes,No=No"},
    {"RESTOREINTERVAL", "#0-10080"},
    {"DATEFORMAT", "#1-5"},
    {"TIMEFORMAT", "#1-4"},
    {"NUMBERFORMAT", "#1-6"},
    {"SHREDDING", "AUTOmatic=Automatic,MANual=Manual"},
    {"CLIENTDEPLOYUSELOCALCATALOG", "Yes=Yes,No=No"},
    {"DEDUPREQUIRESBACKUP", "Yes=Yes,No=No"},
    {"LDAPCACHEDURATION", "#0-360"},
    {"FSUSEDTHRESHOLD", "#0-100"},
    {"REORGBEGINTIME", "@time"},
    {"REORGDURATION", "#1-24"},
    // The server's session limit, shown by QUERY STATUS as well.
    {"MAXSESSIONS", "#2-2147483647", "MAXSESSIONS"},
};

// SETOPT name value: an option the server lists in OPTIONS or knows as a status value, letter
// case ignored.
IspResult setOption(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("SETOPT");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    if (cmd.words.size() > 3)
        return messages(rc::syntax,
                        {QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title, cmd.words.at(3))});
    const QString name = cmd.words.at(1);
    const OptionForm *form = nullptr;
    // Option names must be written in full; unlike keywords they are not matched as abbreviations.
    for (const OptionForm &f : kOptionForms)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            form = &f;
    // Options listed with blanks in their names ("LDAP CACHE DURATION") are set without them.
    const QString match = QStringLiteral("UPPER(REPLACE(OPTION_NAME,' ',''))=UPPER(?)");
    // With the blanks removed on the SQL side, SETOPT ldapcacheduration 10 finds the row "LDAP
    // CACHE DURATION". The same condition serves the update below, so the row tested is the row
    // changed.
    const bool listed = rowExists(env.db, QStringLiteral("SELECT 1 FROM OPTIONS WHERE ") + match, {name});
    // An option missing from OPTIONS is still accepted when its form names a STATUS column, as
    // MAXSESSIONS does. In that case only STATUS is written.
    if (!listed && !(form && form->statusColumn))
        return messages(rc::syntax,
                        {QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title, name.toUpper())});
    // An option without a form keeps the value as typed. With one, checkedValue decides: for
    // ldapcacheduration the form is #0-360, so 10 passes and 400 is refused before either table
    // changes.
    QString value = cmd.words.at(2);
    if (form && !checkedValue(form->values, cmd.words.at(2), &value))
        return invalidParameter(title, cmd.words.at(2));
    if (listed)
        env.db.query(QStringLiteral("UPDATE OPTIONS SET OPTION_VALUE=? WHERE ") + match, {value, name}, nullptr);
    // The column name is put into the text because SQL cannot bind an identifier; it comes from
    // the fixed table above, while the value is bound.
    if (form && form->statusColumn)
        env.db.query(QStringLiteral("UPDATE STATUS SET %1=?").arg(QLatin1String(form->statusColumn)), {value},
                     nullptr);
    return messages(
        rc::ok,
        {QStringLiteral("ANR2119I The %1 option has been changed in the options file.").arg(name.toUpper())});
}

// The SET commands of status values: the keyword pattern, the STATUS column it sets, the values
// it takes (as a parameter's values, ispcmd.h: a choice, a range with the words it also takes,
// or empty for a text) and the longest text it takes.
struct SetTarget
{
    const char *abbrev;
    const char *column;
    const char *values;
    // Zero means no limit, which the rows with a choice or a range rely on.
    int maxLength = 0;
};
// Shared by the on/off rows: the part before = is the abbreviation pattern of what the user types,
// the part after it is what STATUS stores.
constexpr char kOnOff[] = "ON=On,OFF=Off";
// A new status value needs just a row here: addConfigCommands registers a SET command for each
// row, and setStatus finds the row again from the word typed.
const SetTarget kSetTargets[] = {
    {"SERVername", "SERVER_NAME", "", 64},
    {"SERVERHladdress", "SERVER_HLA", "", 64},
    {"SERVERLladdress", "SERVER_LLA", "#1-65535"},
    {"SERVERURL", "SERVER_URL", "", 200},
    {"FAILOVERHladdress", "FAIL_OVER_HLA", "", 64},
    {"AUthentication", "AUTHENTICATION", kOnOff},
    {"INVALIDPwlimit", "INVALIDPWLIMIT", "#0-9999"},
    {"MINPwlength", "MINPWLENGTH", "#0-64"},
    {"WEBAUTHTimeout", "WEBAUTHTIMEOUT", "#0-9999"},
    {"REGistration", "REGISTRATION", "Closed=Closed,Open=Open"},
    {"ACCounting", "ACCOUNTING", kOnOff},
    {"ACTlogretention", "ACTLOGRETENTION", "#0-9999"},
    {"SUMmaryretention", "SUMMARYRETENTION", "#0-9999"},
    {"LICenseauditperiod", "LICENSEAUDITPERIOD", "#1-30"},
    {"MAXSCHedsessions", "MAXSCHEDSESSIONS", "#0-100"},
    {"EVentretention", "EVENTRETENTION", "#0-9999"},
    {"CLIENTACTDuration", "CLIENTACTDURATION", "#0-999"},
    {"RANDomize", "RANDOMIZE", "#0-50"},
    {"QUERYSCHedperiod", "QUERYSCHEDPERIOD", "#1-9999|Client"},
    {"MAXCMDRetries", "MAXCMDRETRIES", "#0-9999|Client"},
    {"RETRYPeriod", "RETRYPERIOD", "#1-9999|Client"},
    {"SCHEDMODes", "SCHEDMODE", "ANY=ANY,POlling=POLLING,PRompted=PROMPTED"},
    {"CONFIGManager", "CONFIG_MANAGER", kOnOff},
    {"CONFIGRefresh", "REFRESH_INTERVAL", "#0-10000"},
    {"CROSSDefine", "CROSSDEFINE", kOnOff},
    {"SUBFILE", "SUBFILE", "Client=Client,No=No"},
    {"CONTEXTmessaging", "CONTEXT_MESSAGING", kOnOff},
    {"CPUINFORefresh", "CPUINFO_REFRESH", "#1-9999"},
    {"TOCLOADRetention", "TOCLOADRETENTION", "#30-1440"},
    {"ARCHIVERETENTIONprotection", "ARCHRETPROT", kOnOff},
    {"DEFAULTAUTHentication", "DEFAULT_AUTHENTICATION", "LOCal=LOCAL,LDap=LDAP"},
    {"LDAPUser", "LDAP_USER", "", 256},
};

// Handles all SET commands of the table above. The handler is not told which registration led to
// it, so it matches the second word against the patterns itself.
IspResult setStatus(CommandEnv &env, const ParsedCommand &cmd)
{
    // value(1) yields an empty string when the word is missing, where at(1) would not be allowed.
    const QString title = QStringLiteral("SET ") + cmd.words.value(1).toUpper();
    if (!env.system)
        return noAuthority(title);
    const SetTarget *target = nullptr;
    // The first matching row wins, so where two patterns could accept the same short form their
    // order in the table decides.
    for (const SetTarget &t : kSetTargets)
        if (!target && abbrevMatches(QLatin1String(t.abbrev), cmd.words.at(1)))
            target = &t;
    if (!target)
        return messages(rc::unknownCommand, {QStringLiteral("ANR2000E Unknown command - %1.").arg(title)});
    // The value is given as a plain word, so a KEYWORD=value parameter is refused and named in the
    // answer.
    if (!cmd.params.isEmpty())
        return invalidParameter(title, cmd.params.first().first);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    if (cmd.words.size() > 3)
        return invalidParameter(title, cmd.words.at(3));
    const QString &given = cmd.words.at(2);
    QString value;
    // Two independent limits: the form of the value, and for free text its length as typed. A
    // SERVERNAME of 64 characters passes and one of 65 is refused.
    if (!checkedValue(target->values, given, &value)
        || (target->maxLength > 0 && given.size() > target->maxLength))
        return invalidParameter(title, given);
    // Has no WHERE because STATUS describes the server itself. The checked value is stored and
    // shown in the message, so SET ACCOUNTING on ends up as On in both.
    env.db.query(QStringLiteral("UPDATE STATUS SET %1=?").arg(QLatin1String(target->column)), {value}, nullptr);
    return messages(rc::ok, {QStringLiteral("ANR2095I %1 has been set to %2.").arg(title, value)});
}

// SET LDAPPassword and SET SERVERPAssword: only the fact that one is set is kept.
IspResult setPassword(CommandEnv &env, const ParsedCommand &cmd, const QString &title, const char *column,
                      const QString &done)
{
    if (!env.system)
        return noAuthority(title);
    // The word is tested for being present and not empty, and then goes no further: neither the
    // update nor the message contains it. Extra words get the same answer as a missing one.
    if (cmd.words.size() != 3 || cmd.words.at(2).isEmpty())
        return missingParameter(title);
    env.db.query(QStringLiteral("UPDATE STATUS SET %1='Yes'").arg(QLatin1String(column)), {}, nullptr);
    return messages(rc::ok, {done});
}

IspResult setLdapPassword(CommandEnv &env, const ParsedCommand &cmd)
{
    return setPassword(env, cmd, QStringLiteral("SET LDAPPASSWORD"), "LDAP_PASSSET",
                       QStringLiteral("ANR2095I The LDAP password has been set."));
}

IspResult setServerPassword(CommandEnv &env, const ParsedCommand &cmd)
{
    return setPassword(env, cmd, QStringLiteral("SET SERVERPASSWORD"), "SERVER_PASSSET",
                       QStringLiteral("ANR2131I Server password set."));
}

// ---- Server definitions ------------------------------------------------------------------------

// The parameters of DEFINE and UPDATE SERVER and their columns. Passwords are never kept: the
// server only notes that one is set.
struct ServerParam
{
    const char *abbrev;
    const char *column;
};
// An empty column marks a keyword that is accepted and then ignored. Columns ending in PA_SET are
// treated as passwords by defineOrUpdateServer, so a new column with that ending would store just
// Yes or No.
const ServerParam kServerParams[] = {
    {"HLAddress", "HL_ADDRESS"},
    {"LLAddress", "LL_ADDRESS"},
    {"DESCription", "DESCRIPTION"},
    {"URL", "URL"},
    {"ALLOWReplace", "ALLOWREPLACE"},
    {"VALIdateprotocol", "VALIDATEPROTOCOL"},
    {"SSL", "SSL"},
    {"NODEName", "NODE_NAME"},
    {"DELgraceperiod", "GRACE_DEL_PERIOD"},
    {"SESSIONSECurity", "SESSION_SECURITY"},
    {"CROSSDefine", "CROSSDEFINE"},
    {"OBJECTAgent", "OBJECTAGENT"},
    {"SERVERPAssword", "SERVERPA_SET"},
    {"PAssword", "NODEPA_SET"},
    {"FORCESync", ""},
};

// One body for both commands: the parameters are checked and gathered first, DEFINE then inserts a
// bare row, and a common UPDATE fills in the columns.
IspResult defineOrUpdateServer(CommandEnv &env, const ParsedCommand &cmd, bool define)
{
    const QString title = define ? QStringLiteral("DEFINE SERVER") : QStringLiteral("UPDATE SERVER");
    if (!env.system)
        return noAuthority(title);
    // Exactly verb, SERVER and name; a fourth plain word is reported as the invalid one.
    if (cmd.words.size() != 3)
        return cmd.words.size() < 3
                   ? missingParameter(title)
                   : messages(rc::syntax, {QStringLiteral("ANR2020E %1: Invalid parameter - %2.")
                                               .arg(title, cmd.words.at(3).toUpper())});
    const QString name = cmd.words.at(2).toUpper();
    const bool known = rowExists(env.db, QStringLiteral("SELECT 1 FROM SERVERS WHERE SERVER_NAME=?"), {name});
    if (define && known)
        return messages(rc::exists,
                        {QStringLiteral("ANR1639E %1: Server %2 is already defined.").arg(title, name)});
    if (!define && !known)
        return notFound(title, QStringLiteral("Server ") + name);
    // The two lists grow in step: each "COLUMN=?" has its value at the same position in args, and
    // the server name for the WHERE clause comes last.
    QStringList sets;
    QVariantList args;
    for (const auto &[keyword, value] : cmd.params) {
        const ServerParam *p = nullptr;
        for (const ServerParam &sp : kServerParams)
            if (abbrevMatches(QLatin1String(sp.abbrev), keyword))
                p = &sp;
        // Returning from inside this loop is harmless to the tables, since nothing is written
        // until all the parameters have passed.
        if (!p)
            return messages(rc::syntax,
                            {QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title, keyword)});
        if (!*p->column)
            continue;
        // The low-level address is a port number, so 1 to 65535 is accepted and 0 is refused.
        if (abbrevMatches(QStringLiteral("LLAddress"), keyword) && !korv::iswholenumber(value, 1, 65535))
            return messages(rc::syntax,
                            {QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title, keyword.toUpper())});
        // An empty password is recorded as No, which is how a password is taken away again.
        const bool secret = QLatin1String(p->column).endsWith(QLatin1String("PA_SET"));
        sets.append(QLatin1String(p->column) + QStringLiteral("=?"));
        args.append(secret ? QVariant(value.isEmpty() ? QStringLiteral("No") : QStringLiteral("Yes"))
                           : QVariant(value));
    }
    // The insert sets just what a definition needs before its parameters are applied; both
    // password columns start as No so that they read correctly when no password is given.
    if (define) {
        env.db.query(QStringLiteral("INSERT INTO SERVERS (SERVER_NAME,COMM_METHOD,SERVERPA_SET,NODEPA_SET) "
                                    "VALUES (?,'TCPIP','No','No')"),
                     {name}, nullptr);
    } else if (sets.isEmpty()) {
        // An update that changes no column is refused. FORCESYNC alone also ends here, because it
        // adds nothing to sets.
        return missingParameter(title);
    }
    // For DEFINE this may be skipped: a server defined without parameters keeps just the bare row.
    if (!sets.isEmpty()) {
        args.append(name);
        env.db.query(QStringLiteral("UPDATE SERVERS SET %1 WHERE SERVER_NAME=?").arg(sets.join(u',')), args,
                     nullptr);
    }
    return messages(rc::ok, {define ? QStringLiteral("ANR1660I Server %1 defined successfully.").arg(name)
                                    : QStringLiteral("ANR1646I Server %1 updated.").arg(name)});
}

IspResult defineServer(CommandEnv &env, const ParsedCommand &cmd)
{
    return defineOrUpdateServer(env, cmd, true);
}
IspResult updateServer(CommandEnv &env, const ParsedCommand &cmd)
{
    return defineOrUpdateServer(env, cmd, false);
}

// No connection is attempted: a known server counts as reachable when it has a high-level address.
// Authority is not checked, since nothing is changed.
IspResult pingServer(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("PING SERVER");
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT HL_ADDRESS FROM SERVERS WHERE SERVER_NAME=?"), {name}, &rows);
    if (rows.isEmpty())
        return notFound(title, QStringLiteral("Server ") + name);
    if (rows.first().first().toString().isEmpty())
        return messages(
            rc::error,
            {QStringLiteral("ANR1705W Ping for server '%1' was not able to establish a connection.")
                 .arg(name)});
    return messages(
        rc::ok,
        {QStringLiteral("ANR1706I Ping for server '%1' was able to establish a connection.").arg(name)});
}

// ---- Licences and the LDAP directory ----------------------------------------------------------

IspResult auditLicenses(CommandEnv &env, const ParsedCommand &)
{
    // Compares the licences in use with those registered and records the verdict and the time.
    if (!env.system)
        return noAuthority(QStringLiteral("AUDIT LICENSES"));
    QList<QVariantList> rows;
    // SQL returns 1 only when all four products use no more than they have. A single excess gives
    // 0, and a NULL count keeps the result from being 1.
    env.db.query(
        QStringLiteral("SELECT MGSYSLAN_ACT<=MGSYSLAN_LIC AND LIBRARY_ACT<=LIBRARY_LIC AND DRM_ACT<=DRM_LIC "
                       "AND ORACLE_ACT<=ORACLE_LIC FROM LICENSES"),
        {}, &rows);
    // A missing LICENSES row counts as not valid, as does a NULL result, which converts to 0.
    const bool valid = !rows.isEmpty() && rows.first().first().toInt() == 1;
    env.db.query(QStringLiteral("UPDATE LICENSES SET COMPLIANCE=?, AUDIT_DATE=?"),
                 {valid ? QStringLiteral("Valid") : QStringLiteral("FAILED"), stamp(env)}, nullptr);
    // The verdict is kept in two places, so STATUS must be updated along with LICENSES or the two
    // would show different results.
    env.db.query(QStringLiteral("UPDATE STATUS SET LASTLICENSEAUDIT=?, LICENSECOMPLIANCE=?"),
                 {stamp(env), valid ? QStringLiteral("Valid") : QStringLiteral("FAILED")}, nullptr);
    return messages(
        rc::ok, {QStringLiteral("ANR2017I Administrator %1 issued command: AUDIT LICENSES").arg(env.admin),
                 QStringLiteral("ANR2812I License Audit completed - Server is in compliance.")});
}

// REGISTER LICENSE FILE=name NUMBER=n: the licence files the simulated servers know.
IspResult registerLicense(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("REGISTER LICENSE");
    if (!env.system)
        return noAuthority(title);
    // Maps a licence file name to the prefix of its LICENSES column: drm.lic gives DRM and so
    // DRM_LIC. The prefix also appears in the answer.
    static const QHash<QString, QString> files = {
        {QStringLiteral("mgsyslan.lic"), QStringLiteral("MGSYSLAN")},
        {QStringLiteral("library.lic"), QStringLiteral("LIBRARY")},
        {QStringLiteral("drm.lic"), QStringLiteral("DRM")},
        {QStringLiteral("oracle.lic"), QStringLiteral("ORACLE")}};
    // Lower-casing makes the file name case-blind. An absent or unknown name yields an empty key,
    // which the check below turns into a refusal.
    const QString key = files.value(cmd.param(QStringLiteral("FILE")).toLower());
    bool ok = false;
    const int n = cmd.param(QStringLiteral("Number")).toInt(&ok);
    // Zero is allowed and leaves the product with no licences; a missing NUMBER fails the
    // conversion. The file and count must come as parameters, so further plain words are refused.
    if (key.isEmpty() || !ok || n < 0 || cmd.words.size() != 2)
        return messages(rc::syntax, {QStringLiteral("ANR2020E %1: Invalid parameter.").arg(title)});
    // Replaces the registered count and does not add to it. COMPLIANCE is left as it is until the
    // next AUDIT LICENSES.
    env.db.query(QStringLiteral("UPDATE LICENSES SET %1_LIC=?").arg(key), {n}, nullptr);
    return messages(rc::ok,
                    {QStringLiteral("ANR2852I Current license information: %1 licenses registered for %2.")
                         .arg(n)
                         .arg(key)});
}

// AUDIT LDAPDIRECTORY: the directory's entries compared with the server's administrators.
IspResult auditLdap(CommandEnv &env, const ParsedCommand &cmd)
{
    if (!env.system)
        return noAuthority(QStringLiteral("AUDIT LDAPDIRECTORY"));
    const QString fix = cmd.param(QStringLiteral("FIX"));
    // The report is fixed text and no table is read or written. FIX decides just the fourth line,
    // and leaving it out counts as no.
    const bool fixing = !fix.isNull() && abbrevMatches(QStringLiteral("Yes"), fix);
    return messages(
        rc::ok,
        {QStringLiteral("ANR3300I AUDIT LDAPDIRECTORY: started."),
         QStringLiteral("ANR3302W The LDAP entry for administrator OLDADMIN has no match on this server."),
         fixing ? QStringLiteral("ANR3303I The LDAP entry for OLDADMIN was removed.")
                : QStringLiteral("ANR3304I Use FIX=YES to remove the entry."),
         QStringLiteral("ANR3301I AUDIT LDAPDIRECTORY: completed, 1 entry checked.")});
}

// ---- Enterprise configuration: profiles, associations, subscriptions --------------------------

QString serverName(CommandEnv &env)
{
    // The server's own name, stored as the configuration manager of profiles defined here and as
    // the subscriber of its subscriptions. Null when STATUS has no row.
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT SERVER_NAME FROM STATUS"), {}, &rows);
    return rows.isEmpty() ? QString() : rows.first().first().toString();
}

// Compares exactly, so the name must already be in upper case.
bool profileExists(CommandEnv &env, const QString &name)
{
    return rowExists(env.db, QStringLiteral("SELECT 1 FROM PROFILES WHERE PROFILE_NAME=?"), {name});
}

// The failure to answer for a profile command; name gets the profile (upper case), which must
// exist unless defining.
std::optional<IspResult> checkProfile(CommandEnv &env, const ParsedCommand &cmd, const QString &title,
                                      int word, QString *name, bool mustExist = true)
{
    if (!env.system)
        return noAuthority(title);
    // `word` is the index of the name, not a count: index 2 needs at least three words.
    if (cmd.words.size() <= word)
        return missingParameter(title);
    *name = cmd.words.at(word).toUpper();
    // DEFINE PROFILE turns this off because the profile must not exist yet, and DEFINE
    // SUBSCRIPTION because the profile belongs to another server.
    if (mustExist && !profileExists(env, *name))
        return notFound(title, QStringLiteral("Profile ") + *name);
    return std::nullopt;
}

// Creates an unlocked profile managed by this server.
IspResult defineProfile(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE PROFILE");
    QString name;
    if (auto failed = checkProfile(env, cmd, title, 2, &name, false))
        return *failed;
    if (profileExists(env, name))
        return messages(rc::exists,
                        {QStringLiteral("ANR4636E %1: Profile %2 already exists.").arg(title, name)});
    const QString desc = cmd.param(QStringLiteral("DESCription"));
    // The values go in by position, so they must follow the column order of PROFILES: manager,
    // name, lock state, description.
    env.db.query(QStringLiteral("INSERT INTO PROFILES VALUES (?,?,'No',?)"),
                 {serverName(env), name, desc.isNull() ? QString() : desc}, nullptr);
    return messages(rc::ok, {QStringLiteral("ANR4632I Profile %1 defined.").arg(name)});
}

// Copies a profile together with its associations. Subscriptions are not copied, so the new
// profile starts without subscribers.
IspResult copyProfile(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("COPY PROFILE");
    QString name;
    if (auto failed = checkProfile(env, cmd, title, 2, &name))
        return *failed;
    // checkProfile has vouched for the source name only; the target name needs a fourth word.
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString to = cmd.words.at(3).toUpper();
    if (profileExists(env, to))
        return messages(rc::exists,
                        {QStringLiteral("ANR4636E %1: Profile %2 already exists.").arg(title, to)});
    // The lock state is written as No and not taken from the source, so the copy of a locked
    // profile can be edited.
    env.db.query(QStringLiteral("INSERT INTO PROFILES SELECT CONFIG_MANAGER,?,'No',DESCRIPTION FROM PROFILES "
                                "WHERE PROFILE_NAME=?"),
                 {to, name}, nullptr);
    env.db.query(
        QStringLiteral("INSERT INTO PROF_ASSOCIATIONS SELECT CONFIG_MANAGER,?,ASSOC_OBJECT,OBJECT_NAME "
                       "FROM PROF_ASSOCIATIONS WHERE PROFILE_NAME=?"),
        {to, name}, nullptr);
    return messages(rc::ok, {QStringLiteral("ANR4633I Profile %1 copied to %2.").arg(name, to)});
}

// Removes the profile from the three tables that refer to it by name, so that a later profile of
// the same name does not inherit old associations or subscribers.
IspResult deleteProfile(CommandEnv &env, const ParsedCommand &cmd)
{
    QString name;
    if (auto failed = checkProfile(env, cmd, QStringLiteral("DELETE PROFILE"), 2, &name))
        return *failed;
    for (const char *table : {"PROFILES", "PROF_ASSOCIATIONS", "SUBSCRIPTIONS"})
        env.db.query(QStringLiteral("DELETE FROM %1 WHERE PROFILE_NAME=?").arg(QLatin1String(table)), {name},
                     nullptr);
    return messages(rc::ok, {QStringLiteral("ANR4634I Profile %1 deleted.").arg(name)});
}

// The description is all that can be changed, so leaving it out is an error. A null string means
// absent, while an empty one is stored.
IspResult updateProfile(CommandEnv &env, const ParsedCommand &cmd)
{
    QString name;
    if (auto failed = checkProfile(env, cmd, QStringLiteral("UPDATE PROFILE"), 2, &name))
        return *failed;
    const QString desc = cmd.param(QStringLiteral("DESCription"));
    if (desc.isNull())
        return missingParameter(QStringLiteral("UPDATE PROFILE"));
    env.db.query(QStringLiteral("UPDATE PROFILES SET DESCRIPTION=? WHERE PROFILE_NAME=?"), {desc, name},
                 nullptr);
    return messages(rc::ok, {QStringLiteral("ANR4635I Profile %1 updated.").arg(name)});
}

// Serves LOCK and UNLOCK, with the wanted state in `lock`.
IspResult lockProfile(CommandEnv &env, const ParsedCommand &cmd, bool lock)
{
    const QString title = lock ? QStringLiteral("LOCK PROFILE") : QStringLiteral("UNLOCK PROFILE");
    QString name;
    if (auto failed = checkProfile(env, cmd, title, 2, &name))
        return *failed;
    QList<QVariantList> rows;
    env.db.query(QStringLiteral("SELECT LOCKED FROM PROFILES WHERE PROFILE_NAME=?"), {name}, &rows);
    // rows.first() relies on checkProfile having found the profile just before. A value other than
    // exactly Yes counts as unlocked.
    const bool locked = rows.first().first().toString() == u"Yes";
    // Asking for the state the profile already has is an error and writes nothing.
    if (locked == lock)
        return messages(
            rc::error, {QStringLiteral("ANR4641E %1: Profile %2 is already %3.")
                            .arg(title, name, lock ? QStringLiteral("locked") : QStringLiteral("unlocked"))});
    env.db.query(QStringLiteral("UPDATE PROFILES SET LOCKED=? WHERE PROFILE_NAME=?"),
                 {lock ? QStringLiteral("Yes") : QStringLiteral("No"), name}, nullptr);
    return messages(rc::ok, {QStringLiteral("ANR4640I Profile %1 %2.")
                                 .arg(name, lock ? QStringLiteral("locked") : QStringLiteral("unlocked"))});
}
IspResult lockProfileOn(CommandEnv &env, const ParsedCommand &cmd)
{
    return lockProfile(env, cmd, true);
}
IspResult lockProfileOff(CommandEnv &env, const ParsedCommand &cmd)
{
    return lockProfile(env, cmd, false);
}

// Confirms that the profile exists and answers; no table changes. Without the PROFILE parameter
// the name is empty and the lookup decides the answer.
IspResult notifySubscribers(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("NOTIFY SUBSCRIBERS");
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.param(QStringLiteral("PROFIle")).toUpper();
    if (!profileExists(env, name))
        return notFound(title, QStringLiteral("Profile ") + name);
    return messages(rc::ok, {QStringLiteral("ANR4650I Subscribers of profile %1 notified.").arg(name)});
}

// The association parameters and the object types they store.
const ServerParam kAssocParams[] = {
    {"ADMins", "ADMINISTRATOR"},     {"DOmains", "DOMAIN"},      {"ADSCHeds", "ADMIN_SCHEDULE"},
    {"SCRipts", "SCRIPT"},           {"CLOptsets", "OPTIONSET"}, {"SERVers", "SERVER"},
    {"SERVERGroups", "SERVERGROUP"},
};

// Adds or removes associations for one profile. One command can name several object types, each
// with a comma-separated list of objects.
IspResult profileAssociation(CommandEnv &env, const ParsedCommand &cmd, bool define)
{
    const QString title =
        define ? QStringLiteral("DEFINE PROFASSOCIATION") : QStringLiteral("DELETE PROFASSOCIATION");
    QString name;
    if (auto failed = checkProfile(env, cmd, title, 2, &name))
        return *failed;
    if (cmd.params.isEmpty())
        return missingParameter(title);
    for (const auto &[keyword, value] : cmd.params) {
        const ServerParam *p = nullptr;
        for (const ServerParam &ap : kAssocParams)
            if (abbrevMatches(QLatin1String(ap.abbrev), keyword))
                p = &ap;
        if (!p)
            return messages(rc::syntax,
                            {QStringLiteral("ANR2020E %1: Invalid parameter - %2.").arg(title, keyword)});
        // Empty parts are dropped, so SCRIPTS=q_status,,nightly handles Q_STATUS and NIGHTLY and
        // nothing else.
        for (const QString &object : value.split(u',', Qt::SkipEmptyParts)) {
            // Runs for DEFINE as well: removing the row before inserting it keeps a repeated
            // definition from storing the association twice.
            env.db.query(QStringLiteral("DELETE FROM PROF_ASSOCIATIONS WHERE PROFILE_NAME=? AND "
                                        "ASSOC_OBJECT=? AND OBJECT_NAME=?"),
                         {name, QLatin1String(p->column), object.toUpper()}, nullptr);
            if (define)
                env.db.query(QStringLiteral("INSERT INTO PROF_ASSOCIATIONS VALUES (?,?,?,?)"),
                             {serverName(env), name, QLatin1String(p->column), object.toUpper()}, nullptr);
        }
    }
    return messages(rc::ok, {QStringLiteral("ANR4637I Profile associations of %1 %2.")
                                 .arg(name, define ? QStringLiteral("defined") : QStringLiteral("deleted"))});
}
IspResult defineProfAssoc(CommandEnv &env, const ParsedCommand &cmd)
{
    return profileAssociation(env, cmd, true);
}
IspResult deleteProfAssoc(CommandEnv &env, const ParsedCommand &cmd)
{
    return profileAssociation(env, cmd, false);
}

// Subscribes this server to a profile of the manager named by SERVER. The profile is not looked up
// in PROFILES, because it need not be defined here.
IspResult defineSubscription(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE SUBSCRIPTION");
    QString name;
    if (auto failed = checkProfile(env, cmd, title, 2, &name, false))
        return *failed;
    const QString manager = cmd.param(QStringLiteral("SERVer")).toUpper();
    if (manager.isEmpty())
        return missingParameter(title);
    // The values follow the table's column order. This server is the subscriber, and the time is
    // that of the command.
    env.db.query(QStringLiteral("INSERT INTO SUBSCRIPTIONS VALUES (?,?,?,'Yes',?)"),
                 {manager, name, serverName(env), stamp(env)}, nullptr);
    return messages(
        rc::ok, {QStringLiteral("ANR4652I Subscription to profile %1 of %2 defined.").arg(name, manager)});
}

// Works by subscriber name, so it removes the subscriptions of that server to whichever profiles
// it has.
IspResult deleteSubscriber(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE SUBSCRIBER");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    if (!rowExists(env.db, QStringLiteral("SELECT 1 FROM SUBSCRIPTIONS WHERE SUBSCRIBER=?"), {name}))
        return notFound(title, QStringLiteral("Subscriber ") + name);
    env.db.query(QStringLiteral("DELETE FROM SUBSCRIPTIONS WHERE SUBSCRIBER=?"), {name}, nullptr);
    return messages(rc::ok, {QStringLiteral("ANR4654I Subscriber %1 deleted.").arg(name)});
}

// Works by profile name. checkProfile is not used because what must exist is the SUBSCRIPTIONS
// row, not a PROFILES row.
IspResult deleteSubscription(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE SUBSCRIPTION");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString name = cmd.words.at(2).toUpper();
    if (!rowExists(env.db, QStringLiteral("SELECT 1 FROM SUBSCRIPTIONS WHERE PROFILE_NAME=?"), {name}))
        return notFound(title, QStringLiteral("Subscription ") + name);
    env.db.query(QStringLiteral("DELETE FROM SUBSCRIPTIONS WHERE PROFILE_NAME=?"), {name}, nullptr);
    return messages(rc::ok, {QStringLiteral("ANR4655I Subscription to %1 deleted.").arg(name)});
}

} // namespace

// Each entry pairs a verb pattern and an object pattern with a handler. The capitals are the
// shortest form accepted, so changing the case of a letter changes which abbreviations work.
void addConfigCommands(CommandTable &t)
{
    t.add(QStringLiteral("DEFine"), QStringLiteral("PROFIle"), defineProfile);
    t.add(QStringLiteral("COPy"), QStringLiteral("PROFIle"), copyProfile);
    t.add(QStringLiteral("DELete"), QStringLiteral("PROFIle"), deleteProfile);
    t.add(QStringLiteral("UPDate"), QStringLiteral("PROFIle"), updateProfile);
    t.add(QStringLiteral("LOCK"), QStringLiteral("PROFIle"), lockProfileOn);
    t.add(QStringLiteral("UNLOCK"), QStringLiteral("PROFIle"), lockProfileOff);
    t.add(QStringLiteral("NOTIFY"), QStringLiteral("SUBSCRIBers"), notifySubscribers);
    t.add(QStringLiteral("DEFine"), QStringLiteral("PROFASSOCiation"), defineProfAssoc);
    t.add(QStringLiteral("DELete"), QStringLiteral("PROFASSOCiation"), deleteProfAssoc);
    t.add(QStringLiteral("DEFine"), QStringLiteral("SUBSCRIPtion"), defineSubscription);
    t.add(QStringLiteral("DELete"), QStringLiteral("SUBSCRIBer"), deleteSubscriber);
    t.add(QStringLiteral("DELete"), QStringLiteral("SUBSCRIPtion"), deleteSubscription);
    t.add(QStringLiteral("AUDit"), QStringLiteral("LICenses"), auditLicenses);
    t.add(QStringLiteral("REGister"), QStringLiteral("LICense"), registerLicense);
    t.add(QStringLiteral("AUDit"), QStringLiteral("LDAPDirectory"), auditLdap);
    t.add(QStringLiteral("DEFine"), QStringLiteral("SERver"), defineServer);
    t.add(QStringLiteral("UPDate"), QStringLiteral("SERver"), updateServer);
    t.add(QStringLiteral("PING"), QStringLiteral("SERver"), pingServer);
    // SETOPT and RUN take no object word, hence the empty pattern; their handlers read the option
    // or script name from words.at(1).
    t.add(QStringLiteral("SETOPT"), QString(), setOption);
    // One registration per row, all with the same handler, so the table stays the one place to add
    // a status value.
    for (const SetTarget &s : kSetTargets)
        t.add(QStringLiteral("SET"), QLatin1String(s.abbrev), setStatus);
    // These two have handlers of their own, because setStatus would store and repeat the value
    // given.
    t.add(QStringLiteral("SET"), QStringLiteral("LDAPPassword"), setLdapPassword);
    t.add(QStringLiteral("SET"), QStringLiteral("SERVERPAssword"), setServerPassword);
    t.add(QStringLiteral("DEFine"), QStringLiteral("SCRipt"), defineScript);
    t.add(QStringLiteral("UPDate"), QStringLiteral("SCRipt"), updateScript);
    t.add(QStringLiteral("DELete"), QStringLiteral("SCRipt"), deleteScript);
    t.add(QStringLiteral("REName"), QStringLiteral("SCRipt"), renameScript);
    t.add(QStringLiteral("COPy"), QStringLiteral("SCRipt"), copyScript);
    t.add(QStringLiteral("RUn"), QString(), runScript);
    t.add(QStringLiteral("COPy"), QStringLiteral("SCHedule"), copySchedule);
}

// Turns a result with columns into lines of the form "NAME: value", one per column, with an empty
// line after each record. Two records of three columns give 2 * (3 + 1) = 8 lines.
IspResult listSelect(sqlite3 *db, const QString &text)
{
    IspResult rows = runIspSelect(db, text);
    // A failed or empty query is passed back as it came, with the no-match line handled by
    // withNoMatchLine.
    if (rows.rc != rc::ok)
        return withNoMatchLine(rows);
    QStringList names;
    // The runner returns values without column names, so the statement is prepared a second time
    // just to ask for them. It is never stepped and so reads no rows. It must be the rewritten
    // text, since SQLite does not know the ISP forms.
    sqlite3_stmt *st = nullptr;
    const QByteArray sql = rewriteIspSql(text).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) == SQLITE_OK) {
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            names.append(QString::fromUtf8(sqlite3_column_name(st, i)).toUpper());
    }
    // Needed after a successful prepare to free the statement; after a failed one st is null,
    // which SQLite accepts here.
    sqlite3_finalize(st);
    IspResult out;
    for (const QStringList &row : rows.rows) {
        // Names and values are paired by position. If the prepare failed, names is empty and the
        // first column is shown as UNNAMED[1], since the numbering starts at 1.
        for (int i = 0; i < row.size(); ++i)
            out.rows.append({names.value(i, QStringLiteral("UNNAMED[%1]").arg(i + 1)) + QStringLiteral(": ") +
                             row.at(i)});
        out.rows.append({QString()});
    }
    return out;
}

// Fills the configuration tables with sample data by running a fixed list of statements. It
// expects STATUS and SERVERS to be filled already: several statements select from STATUS or update
// existing rows, and would quietly do nothing on empty tables.
bool genConfig(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    // Derived from the anchor and not from the clock, so the same anchor gives the same data. An
    // anchor on the 10th yields stamps of the 7th.
    const QString ts = ispTimestamp(anchor.addDays(-3));
    struct Stmt
    {
        const char *sql;
        // Bound to the ? marks of sql in order, so their number must match.
        QVariantList args;
    };
    // Order matters. The update of MAXRUNTIME covers the schedules that exist before it, and
    // AUDITLIC, inserted last, brings its own value. The profile associations cross STATUS with a
    // list of four objects, which gives four rows for one STATUS row. They refer to the Q_STATUS
    // script created at the top.
    const QList<Stmt> stmts = {
        // A script with a description row (line 0) and lines out of text order: 10 follows 9.
        {"INSERT INTO SCRIPT_NAMES (NAME,DESCRIPTION,CHG_TIME,CHG_ADMIN,PROFILE) VALUES (?,?,?,?,?)",
         {QStringLiteral("Q_STATUS"), QStringLiteral("Show the server status"), ts, QStringLiteral("ADMIN"),
          QString()}},
        {"INSERT INTO SCRIPTS (NAME,LINE,COMMAND,CHG_TIME,CHG_ADMIN) VALUES ('Q_STATUS',0,'Status "
         "report',?,'ADMIN')",
         {ts}},
        {"INSERT INTO SCRIPTS (NAME,LINE,COMMAND,CHG_TIME,CHG_ADMIN) VALUES ('Q_STATUS',9,'q "
         "status',?,'ADMIN')",
         {ts}},
        {"INSERT INTO SCRIPTS (NAME,LINE,COMMAND,CHG_TIME,CHG_ADMIN) VALUES ('Q_STATUS',10,'q db',?,'ADMIN')",
         {ts}},
        {"UPDATE ADMIN_SCHEDULES SET MAXRUNTIME=0", {}},
        {"INSERT INTO PROFILES SELECT SERVER_NAME,'ADMIN_PROF','No','Administrators and their schedules' "
         "FROM STATUS",
         {}},
        {"INSERT INTO PROF_ASSOCIATIONS SELECT SERVER_NAME,'ADMIN_PROF',o,n FROM STATUS, (SELECT "
         "'ADMINISTRATOR' o, "
         "'ADMIN' n UNION ALL SELECT 'ADMIN_SCHEDULE','DBBACKUP' UNION ALL SELECT 'SCRIPT','Q_STATUS' "
         "UNION ALL SELECT 'SERVER','*')",
         {}},
        {"INSERT INTO SUBSCRIPTIONS SELECT SERVER_NAME,'ADMIN_PROF','REMOTE1','Yes',? FROM STATUS", {ts}},
        {"INSERT INTO LICENSES VALUES (12,50,1,1,5,1,3,2,'Valid',?)", {ts}},
        {"UPDATE SERVERS SET LASTACC_TIME=LAST_ACCESS_TIME, ALLOWREPLACE=ALLOW_REPLACE, GRACE_DEL_PERIOD=5, "
         "VALIDATEPROTOCOL='No', CROSSDEFINE='No', SERVERPA_SET='Yes', NODEPA_SET='No'",
         {}},
        {"UPDATE STATUS SET SUBFILE=NULL, SERVER_URL=NULL, MACHINE_GUID='4f.2a.91.06', "
         "LDAP_USER='cn=isp,dc=example,dc=net', "
         "LDAP_PASSSET='No', DEFAULT_AUTHENTICATION='LOCAL', WEBAUTHTIMEOUT=10, REFRESH_INTERVAL=60, "
         "CONTEXT_MESSAGING='Off', CPUINFO_REFRESH=180, TOCLOADRETENTION=120, ARCHRETPROT='Off', "
         "FAIL_OVER_HLA=NULL",
         {}},
        {"INSERT INTO OPTIONS (OPTION_NAME,OPTION_VALUE) VALUES ('CommTimeOut','60'),('IdleTimeOut','15'),"
         "('TxnGroupMax','4096'),('ExpInterval','24'),('BufPoolSize','32768'),('TCPPort','1500'),"
         "('LDAP URL','ldap://ldap.example.net:389/dc=example,dc=net'),('LDAP CACHE DURATION','5'),"
         "('DateFormat','1'),('ActiveLogDir','/isp/activelog'),('SimUnlistedOption','Yes')",
         {}},
        {"INSERT INTO ADMIN_SCHEDULES "
         "(SCHEDULE_NAME,DESCRIPTION,COMMAND,PRIORITY,STARTDATE,STARTTIME,DURATION,"
         "DURUNITS,PERIOD,PERUNITS,DAYOFWEEK,EXPIRATION,ACTIVE,CHG_TIME,CHG_ADMIN,PROFILE,SCHED_STYLE,ENH_"
         "MONTH,"
         "DAYOFMONTH,WEEKOFMONTH,MAXRUNTIME) VALUES ('AUDITLIC','Weekly licence audit','audit lic',5,"
         "'2019-03-07','04:00:00',1,'Hours',NULL,'Onetime','MON,WED,FRI',NULL,'Yes',?,'ADMIN',NULL,'Enhanced'"
         ","
         "'Any','Any','Any',0)",
         {ts}},
    };
    Q_UNUSED(facts);
    for (const Stmt &s : stmts) {
        // Stops at the first failure, with the reason in error. Statements already run are not
        // undone here, so the caller should not go on using a partly filled database. The text is
        // read as Latin-1, so sample data beyond that set would need another conversion.
        if (!db.query(QString::fromLatin1(s.sql), s.args, nullptr, error))
            return false;
    }
    return true;
}

} // namespace sim
