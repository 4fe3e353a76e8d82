/*
 * Fills the status and alert monitoring tables of a simulated ISP server with demo rows, and
 * carries out the commands that change them. genMonitor() writes the rows, with times counted back
 * from an anchor; addMonitorCommands() binds the handlers to their verbs and objects. The handlers
 * share no state but the database in CommandEnv: they check authority and input, look up the
 * objects named, write with SQL and answer with one message. Simple SET commands are driven by the
 * table kSettings, while thresholds, alerts, triggers and server groups have handlers of their
 * own. Names are put in upper case before they are compared or stored.
 */
#include "ispmonitor.h"

#include "ispcmd.h"
#include "ispdb.h"

#include <QRegularExpression>

namespace sim {

namespace {

// ---- Demo rows --------------------------------------------------------------------------------

void insert(IspDb &db, const char *table, const char *columns, const QList<QVariantList> &rows, QString *error)
{
    // The column list is split only to count it: "A,B" gives two marks and ends as "INSERT INTO T
    // (A,B) VALUES (?,?)". Each row must hold its values in the order of the columns. Table and
    // column names go into the statement as text, so they have to come from literals in the code.
    const QStringList cols = QString::fromLatin1(columns).split(u',');
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks.append(QStringLiteral("?"));
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(QLatin1String(table), cols.join(u','), marks.join(u','));
    // A failed row does not stop the others. Only the first failure is kept: an error text that is
    // already there, even from an earlier call, is not overwritten. A null error pointer drops the
    // text.
    for (const QVariantList &r : rows) {
        QString err;
        if (!db.query(sql, r, nullptr, &err) && error && error->isEmpty())
            *error = err;
    }
}

// Makes a QString of a literal, which keeps the demo rows below short.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// ---- Command helpers --------------------------------------------------------------------------

IspResult notFound(const QString &title, const QString &what)
{
    // The caller puts the kind of object in front of the name, as in "Status threshold
    // DBUTIL_WARN".
    return message(rc::notFound, QStringLiteral("ANR2034E %1: %2 is not defined.").arg(title, what));
}

IspResult exists(const QString &title, const QString &what)
{
    return message(rc::exists, QStringLiteral("ANR2147E %1: %2 is already defined.").arg(title, what));
}

// Reads the first cell of the first row, so the statement should be a SELECT COUNT(*). No row at
// all counts as 0, which the existence checks read as "not defined".
int count(CommandEnv &env, const QString &sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    env.db.query(sql, args, &rows);
    return rows.isEmpty() ? 0 : rows.first().value(0).toInt();
}

// Takes an optional minus, digits and an optional fraction: "80", "-5" and "84.5" pass, while
// "+5", ".5" and "5." do not. The empty string fails as well.
bool isNumber(const QString &v)
{
    static const QRegularExpression re(QStringLiteral("^-?\\d+(\\.\\d+)?$"));
    return re.match(v).hasMatch();
}

// One to nine digits without a sign. The upper limit of 999999999 fits into an int, so a later
// toInt() on an accepted word cannot overflow.
bool isWhole(const QString &v)
{
    static const QRegularExpression re(QStringLiteral("^\\d{1,9}$"));
    return re.match(v).hasMatch();
}

// The value of a choice: the stored text of the first choice whose pattern the word abbreviates.
QString choice(const char *const *patterns, const char *const *stored, int n, const QString &word)
{
    // The two arrays run in parallel and must have at least n entries each. The first match wins,
    // so the order matters if one word could abbreviate two patterns. No match gives an empty
    // string, which callers treat as an invalid value.
    for (int i = 0; i < n; ++i)
        if (abbrevMatches(QLatin1String(patterns[i]), word))
            return QLatin1String(stored[i]);
    return {};
}

// ---- SET of the monitor settings ----------------------------------------------------------------

enum class SetKind { Switch, Whole, Text };

// One SET command that stores a single value into a single column.
struct Setting
{
    const char *word;   // the SET object as its abbreviation pattern
    // Column of TSM_MON_SETTINGS. It is put into the UPDATE as text, because a column name cannot
    // be bound like a value.
    const char *column;
    // Decides how storeSetting() checks the value; Text is stored without a check.
    SetKind kind;
};

// The position of an entry is the template argument of its handler, and addMonitorCommands() takes
// the number of entries from the array itself. A new entry is therefore registered without further
// code, provided its column exists in TSM_MON_SETTINGS.
const Setting kSettings[] = {
    {"STATUSMONITOR", "MONITOR_STATUS", SetKind::Switch},
    {"STATUSREFRESHINTERVAL", "STATUS_INTERVAL", SetKind::Whole},
    {"ALERTMONITOR", "MONITOR_ALERT", SetKind::Switch},
    {"ALERTUPDATEINTERVAL", "ALERT_INTERVAL", SetKind::Whole},
    {"ALERTEMAIL", "ALERT_EMAIL", SetKind::Switch},
    {"ALERTSUMMARYTOADMINS", "ALERT_ADMIN", SetKind::Switch},
    {"ALERTEMAILFROMADDR", "FROM_EMAIL", SetKind::Text},
    {"ALERTEMAILSMTPHOST", "SMTP_HOST", SetKind::Text},
    {"ALERTEMAILSMTPPORT", "SMTP_PORT", SetKind::Whole},
    {"ALERTACTIVEDURATION", "ACTIVE_DURATION", SetKind::Whole},
    {"ALERTINACTIVEDURATION", "INACTIVE_DURATION", SetKind::Whole},
    {"ALERTCLOSEDDURATION", "CLOSED_DURATION", SetKind::Whole},
    {"MONITORINGADMIN", "MON_ADMIN", SetKind::Text},
    {"MONITOREDSERVERGROUP", "MON_GROUP", SetKind::Text},
    {"DEPLOYREPository", "DEPLOY_DIR", SetKind::Text},
    {"DEPLOYMAXPKGS", "DEPLOY_MAXPKGS", SetKind::Whole},
    {"DEPLOYPKGMGR", "DEPLOY_MGRSTATUS", SetKind::Switch},
};

// Common end of all SET handlers: authority, presence, then the form the kind asks for, and only
// then the write. The title is "SET " and the object, which the answer relies on.
IspResult storeSetting(CommandEnv &env, const QString &title, const char *column, SetKind kind, QString value)
{
    if (!env.system)
        return noAuthority(title);
    // Only a null value counts as missing. An empty one that was given goes on to the check of its
    // kind: Switch and Whole refuse it, Text stores it.
    if (value.isNull())
        return missingParameter(title);
    if (kind == SetKind::Switch) {
        // Switch values are stored in upper case as typed, so "yes" becomes YES and is not turned
        // into ON.
        value = value.toUpper();
        if (value != u"ON" && value != u"OFF" && value != u"YES" && value != u"NO")
            return invalidParameter(title, value);
    } else if (kind == SetKind::Whole && !isWhole(value)) {
        return invalidParameter(title, value);
    }
    // There is no WHERE clause, since the table holds the one settings row that genMonitor()
    // inserts. Without that row the statement would change nothing.
    env.db.query(QStringLiteral("UPDATE TSM_MON_SETTINGS SET %1=?").arg(QLatin1String(column)), {value}, nullptr);
    // section(' ', 1) drops the first word of the title: "SET ALERTEMAIL" is reported as option
    // ALERTEMAIL.
    return message(rc::ok, QStringLiteral("ANR2119I The %1 option has been changed in the options file.")
                               .arg(title.section(u' ', 1)));
}

// The index is part of the function itself, so each entry of kSettings gets its own handler with
// the usual signature and no lookup at run time. The value is the third word, as in "SET
// ALERTEMAIL ON"; value(2) gives null when it is absent, and storeSetting() then reports a missing
// parameter.
template <int N> IspResult setSetting(CommandEnv &env, const ParsedCommand &cmd)
{
    const Setting &st = kSettings[N];
    return storeSetting(env, QStringLiteral("SET ") + QString::fromLatin1(st.word).toUpper(), st.column, st.kind,
                        cmd.words.value(2));
}

// The column of a TYPE=AP|VM|SY setting; empty for another type.
QString typedColumn(const QString &type, const char *app, const char *vm, const char *sys)
{
    // The columns must be given in the order of these patterns: application, virtual machine,
    // system. TYPE=VM thus picks the second name.
    const char *const patterns[] = {"AP", "VM", "SY"};
    const char *const columns[] = {app, vm, sys};
    return choice(patterns, columns, 3, type);
}

IspResult setAtRiskInterval(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("SET STATUSATRISKINTERVAL");
    const QString column = typedColumn(cmd.param(QStringLiteral("TYpe")), "INT_ATRISK_APP", "INT_ATRISK_VM",
                                       "INT_ATRISK_SYSTEM");
    if (column.isEmpty())
        return invalidParameter(title, QStringLiteral("TYPE"));
    // The interval comes from a parameter and not from the third word; if it is absent,
    // storeSetting() reports that. The temporary byte array lives until the call has returned, so
    // the pointer into it stays valid that long.
    return storeSetting(env, title, column.toLatin1().constData(), SetKind::Whole, cmd.param(QStringLiteral("INterval")));
}

IspResult setSkipAsFailure(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("SET STATUSSKIPASFAILURE");
    const QString column = typedColumn(cmd.param(QStringLiteral("TYpe")), "USE_SKIPF_APP", "USE_SKIPF_VM",
                                       "USE_SKIPF_SYSTEM");
    if (column.isEmpty())
        return invalidParameter(title, QStringLiteral("TYPE"));
    // Here the value is the third word and only the type is a parameter, as in "SET
    // STATUSSKIPASFAILURE YES TYPE=VM", which sets USE_SKIPF_VM to YES.
    return storeSetting(env, title, column.toLatin1().constData(), SetKind::Switch, cmd.words.value(2));
}

// ---- Status thresholds --------------------------------------------------------------------------

const char *const kCondWords[] = {"GT", "GE", "LT", "LE", "EQual", "EXists"};
// The stored condition is the position in kCondWords: GT is 0, GE is 1 and EXISTS is 5. The codes
// are text because choice() returns text; thresholdSets() turns them into numbers. Reordering the
// words would change the meaning of rows already stored.
const char *const kCondCodes[] = {"0", "1", "2", "3", "4", "5"};
const char *const kStatusWords[] = {"Normal", "Warning", "Error"};
// Whatever abbreviation was typed, the full word in this spelling is what gets stored.
const char *const kStatusStored[] = {"Normal", "Warning", "Error"};

// Condition, value and status parameters into sets; an error result when one is invalid.
std::optional<IspResult> thresholdSets(const ParsedCommand &cmd, const QString &title, QStringList *sets,
                                       QVariantList *args)
{
    // Sets and args grow in step, so the nth mark belongs to the nth value. CONDITION=GE VALUE=80
    // gives "CONDITION=?" and "VALUE=?" with 1 and "80". Nothing is written here, so callers can
    // refuse a bad parameter before they touch the table.
    for (const auto &[key, value] : cmd.params) {
        if (abbrevMatches(QStringLiteral("ACTivity"), key)) {
            // A threshold must have an activity, so it cannot be set to an empty one.
            if (value.isEmpty())
                return invalidParameter(title, key);
            sets->append(QStringLiteral("ACTIVITY=?"));
            args->append(value.toUpper());
        } else if (abbrevMatches(QStringLiteral("CONDition"), key)) {
            const QString code = choice(kCondWords, kCondCodes, 6, value);
            if (code.isEmpty())
                return invalidParameter(title, value);
            sets->append(QStringLiteral("CONDITION=?"));
            args->append(code.toInt());
        } else if (abbrevMatches(QStringLiteral("VALue"), key)) {
            // The value must look like a number but is passed on as text, like the demo rows, so
            // "80" and "80.0" keep their spelling.
            if (!isNumber(value))
                return invalidParameter(title, value);
            sets->append(QStringLiteral("VALUE=?"));
            args->append(value);
        } else if (abbrevMatches(QStringLiteral("STatus"), key)) {
            const QString st = choice(kStatusWords, kStatusStored, 3, value);
            if (st.isEmpty())
                return invalidParameter(title, value);
            sets->append(QStringLiteral("REPORT_STATUS=?"));
            args->append(st);
        } else {
            // Any other parameter is refused by its name and not passed over, so a misspelt one
            // cannot go unnoticed.
            return invalidParameter(title, key);
        }
    }
    return std::nullopt;
}

// Compares the name exactly; the callers have already put it in upper case.
bool thresholdExists(CommandEnv &env, const QString &name)
{
    return count(env, QStringLiteral("SELECT COUNT(*) FROM TSM_MON_THRESHOLDS WHERE NAME=?"), {name}) > 0;
}

IspResult defineThreshold(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE STATUSTHRESHOLD");
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.words.value(2).toUpper();
    const QString activity = cmd.words.value(3).toUpper();
    if (name.isEmpty() || activity.isEmpty())
        return missingParameter(title);
    if (thresholdExists(env, name))
        return exists(title, QStringLiteral("Status threshold ") + name);
    QStringList sets;
    QVariantList args;
    // Parsed before the INSERT, so that a bad parameter does not leave a threshold behind with
    // default values.
    if (auto err = thresholdSets(cmd, title, &sets, &args))
        return *err;
    // The row starts with defaults: condition 0 (GT), an empty value and status Normal. The UPDATE
    // below replaces just those that were given: with only VALUE=80, the condition stays GT and
    // the status Normal.
    env.db.query(QStringLiteral("INSERT INTO TSM_MON_THRESHOLDS (NAME,ACTIVITY,CONDITION,VALUE,REPORT_STATUS) "
                                "VALUES (?,?,0,'','Normal')"),
                 {name, activity}, nullptr);
    if (!sets.isEmpty()) {
        // The name goes last, because the mark in the WHERE clause follows those of the SET list.
        args.append(name);
        env.db.query(QStringLiteral("UPDATE TSM_MON_THRESHOLDS SET %1 WHERE NAME=?").arg(sets.join(u',')), args, nullptr);
    }
    return message(rc::ok, QStringLiteral("ANR0580I Status threshold %1 defined.").arg(name));
}

IspResult updateThreshold(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("UPDATE STATUSTHRESHOLD");
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.words.value(2).toUpper();
    if (name.isEmpty())
        return missingParameter(title);
    QStringList sets;
    QVariantList args;
    if (auto err = thresholdSets(cmd, title, &sets, &args))
        return *err;
    // With nothing to set, the statement would have an empty SET list, which is not valid SQL.
    if (sets.isEmpty())
        return missingParameter(title);
    if (!thresholdExists(env, name))
        return notFound(title, QStringLiteral("Status threshold ") + name);
    args.append(name);
    env.db.query(QStringLiteral("UPDATE TSM_MON_THRESHOLDS SET %1 WHERE NAME=?").arg(sets.join(u',')), args, nullptr);
    return message(rc::ok, QStringLiteral("ANR0581I Status threshold %1 updated.").arg(name));
}

IspResult deleteThreshold(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE STATUSTHRESHOLD");
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.words.value(2).toUpper();
    if (name.isEmpty())
        return missingParameter(title);
    // A DELETE that matches no row is not an error in SQL, so the missing threshold has to be
    // found beforehand.
    if (!thresholdExists(env, name))
        return notFound(title, QStringLiteral("Status threshold ") + name);
    env.db.query(QStringLiteral("DELETE FROM TSM_MON_THRESHOLDS WHERE NAME=?"), {name}, nullptr);
    return message(rc::ok, QStringLiteral("ANR0582I Status threshold %1 deleted.").arg(name));
}

// ---- Alert status -------------------------------------------------------------------------------

IspResult updateAlertStatus(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("UPDATE ALERTSTATUS");
    if (!env.system)
        return noAuthority(title);
    const QString id = cmd.words.value(2);
    if (id.isEmpty())
        return missingParameter(title);
    // Keeps the number to nine digits, which the two toInt() calls below depend on.
    if (!isWhole(id))
        return invalidParameter(title, id);
    QStringList sets;
    QVariantList args;
    for (const auto &[key, value] : cmd.params) {
        if (abbrevMatches(QStringLiteral("STatus"), key)) {
            // An alert can be made inactive or closed by this command, but not active again:
            // ACTIVE is not among the words.
            const char *const words[] = {"INactive", "CLosed"};
            const char *const stored[] = {"INACTIVE", "CLOSED"};
            const QString st = choice(words, stored, 2, value);
            if (st.isEmpty())
                return invalidParameter(title, value);
            // The time of the change is set only together with the status, so an update of the
            // remark alone leaves STATUSCHG as it was. Two marks need two values, added in the
            // same order in the next line.
            sets << QStringLiteral("STATUS=?") << QStringLiteral("STATUSCHG=?");
            args << st << ispTimestamp(env.now);
        } else if (abbrevMatches(QStringLiteral("ASSigned"), key)) {
            sets << QStringLiteral("ASSIGNED=?");
            args << value.toUpper();
        } else if (abbrevMatches(QStringLiteral("RESolvedby"), key)) {
            sets << QStringLiteral("RESOLVEDBY=?");
            args << value.toUpper();
        } else if (abbrevMatches(QStringLiteral("REMark"), key)) {
            sets << QStringLiteral("REMARK=?");
            // The remark is free text and keeps its case, unlike the two administrator names
            // above.
            args << value;
        } else {
            return invalidParameter(title, key);
        }
    }
    // Checked before the lookup, so a command without any parameter is reported as incomplete even
    // when the alert does not exist.
    if (sets.isEmpty())
        return missingParameter(title);
    if (count(env, QStringLiteral("SELECT COUNT(*) FROM TSM_MON_ALERT WHERE ALERTID=?"), {id.toInt()}) == 0)
        return notFound(title, QStringLiteral("Alert ") + id);
    args.append(id.toInt());
    env.db.query(QStringLiteral("UPDATE TSM_MON_ALERT SET %1 WHERE ALERTID=?").arg(sets.join(u',')), args, nullptr);
    return message(rc::ok, QStringLiteral("ANR3506I Alert %1 updated.").arg(id));
}

// ---- Alert triggers -----------------------------------------------------------------------------

const char *const kCategoryWords[] = {"APplication", "INventory", "CLient", "DEvice",
                                      "SErver",      "STorage",   "SYstem", "VMclient"};
// Runs parallel to kCategoryWords. Both trigger handlers pass the length 8 to choice() as a
// literal, so a new category needs an entry in both arrays and a new length in both calls.
const char *const kCategories[] = {"APPLICATION", "INVENTORY", "CLIENT", "DEVICE",
                                   "SERVER",      "STORAGE",   "SYSTEM", "VMCLIENT"};

// A message name as the triggers keep it: "ANR" and four digits and a severity letter, or the
// digits alone, which stand for an error message.
QString messageName(const QString &word)
{
    // The prefix and the severity are optional and case is ignored. The digits are filled up with
    // zeros to four: "1075" becomes ANR1075E and "anr42w" becomes ANR0042W. Five digits or another
    // letter do not match, and the result is then empty.
    static const QRegularExpression re(QStringLiteral("^(ANR)?(\\d{1,4})([IEWS])?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(word);
    if (!m.hasMatch())
        return {};
    const QString sev = m.captured(3).isEmpty() ? QStringLiteral("E") : m.captured(3).toUpper();
    return QStringLiteral("ANR") + m.captured(2).rightJustified(4, u'0') + sev;
}

bool adminExists(CommandEnv &env, const QString &name)
{
    return count(env, QStringLiteral("SELECT COUNT(*) FROM ADMINS WHERE ADMIN_NAME=?"), {name}) > 0;
}

// A trigger can have several rows, one for each administrator, so the test is for more than zero
// and not for one. The message must already be in the form messageName() gives.
bool triggerExists(CommandEnv &env, const QString &msg)
{
    return count(env, QStringLiteral("SELECT COUNT(*) FROM TSM_MON_ALERTTRIG WHERE MSGNAME=?"), {msg}) > 0;
}

IspResult defineTrigger(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE ALERTTRIGGER");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.value(2).isEmpty())
        return missingParameter(title);
    QStringList msgs;
    // Several messages may be listed with commas. Each is brought to its stored form and looked up
    // before anything is written, so one bad or known message keeps the whole command from taking
    // effect.
    for (const QString &w : cmd.words.value(2).split(u',', Qt::SkipEmptyParts)) {
        const QString m = messageName(w.trimmed());
        if (m.isEmpty())
            return invalidParameter(title, w);
        if (triggerExists(env, m))
            return exists(title, QStringLiteral("Alert trigger ") + m);
        msgs << m;
    }
    QString category = QStringLiteral("SERVER");
    QStringList admins;
    for (const auto &[key, value] : cmd.params) {
        if (abbrevMatches(QStringLiteral("CATegory"), key)) {
            category = choice(kCategoryWords, kCategories, 8, value);
            if (category.isEmpty())
                return invalidParameter(title, value);
        } else if (abbrevMatches(QStringLiteral("ADmin"), key)) {
            // Each administrator must exist already; the first unknown one ends the command, still
            // before any write.
            for (const QString &a : value.split(u',', Qt::SkipEmptyParts)) {
                if (!adminExists(env, a.trimmed().toUpper()))
                    return notFound(title, QStringLiteral("Administrator ") + a.trimmed().toUpper());
                admins << a.trimmed().toUpper();
            }
        } else {
            return invalidParameter(title, key);
        }
    }
    // A word made only of commas passes the first test for emptiness but leaves no message after
    // the split.
    if (msgs.isEmpty())
        return missingParameter(title);
    // The loop below writes one row for each pair of message and administrator. A single blank
    // entry makes it write a row even without administrators; with an empty list the trigger would
    // not be stored. Two messages and two administrators give four rows.
    if (admins.isEmpty())
        admins << QString();
    for (const QString &m : msgs)
        for (const QString &a : admins)
            env.db.query(QStringLiteral("INSERT INTO TSM_MON_ALERTTRIG (MSGNAME,CATEGORY,ADMIN) VALUES (?,?,?)"),
                         {m, category, a}, nullptr);
    return message(rc::ok, QStringLiteral("ANR3500I Alert trigger %1 defined.").arg(msgs.join(u',')));
}

IspResult updateTrigger(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("UPDATE ALERTTRIGGER");
    if (!env.system)
        return noAuthority(title);
    // The message is parsed first, but an absent word and one that cannot be read both give an
    // empty name, so the word itself is tested next to tell them apart.
    const QString msg = messageName(cmd.words.value(2));
    if (cmd.words.value(2).isEmpty())
        return missingParameter(title);
    if (msg.isEmpty())
        return invalidParameter(title, cmd.words.value(2));
    if (!triggerExists(env, msg))
        return notFound(title, QStringLiteral("Alert trigger ") + msg);
    if (cmd.params.isEmpty())
        return missingParameter(title);
    for (const auto &[key, value] : cmd.params) {
        if (abbrevMatches(QStringLiteral("CATegory"), key)) {
            const QString category = choice(kCategoryWords, kCategories, 8, value);
            if (category.isEmpty())
                return invalidParameter(title, value);
            // The category belongs to the message and is repeated in each of its rows, so all of
            // them are changed together.
            env.db.query(QStringLiteral("UPDATE TSM_MON_ALERTTRIG SET CATEGORY=? WHERE MSGNAME=?"), {category, msg},
                         nullptr);
        } else if (abbrevMatches(QStringLiteral("ADDadmin"), key) || abbrevMatches(QStringLiteral("DELadmin"), key)) {
            // Both list parameters share this branch, and the first letters of the key tell adding
            // from deleting.
            const bool add = key.startsWith(u"AD");
            for (const QString &raw : value.split(u',', Qt::SkipEmptyParts)) {
                const QString a = raw.trimmed().toUpper();
                // Looked up anew for each name in the list, because the names before it may have
                // changed the rows.
                const bool has = count(env, QStringLiteral("SELECT COUNT(*) FROM TSM_MON_ALERTTRIG WHERE MSGNAME=? AND ADMIN=?"),
                                       {msg, a}) > 0;
                if (add) {
                    if (!adminExists(env, a))
                        return notFound(title, QStringLiteral("Administrator ") + a);
                    // An administrator who is already there is passed over without an error, so no
                    // second row arises.
                    if (has)
                        continue;
                    // The new row takes its category from a row the trigger already has, which
                    // keeps all its rows alike. triggerExists() has made sure that there is one.
                    QList<QVariantList> cat;
                    env.db.query(QStringLiteral("SELECT CATEGORY FROM TSM_MON_ALERTTRIG WHERE MSGNAME=?"), {msg}, &cat);
                    env.db.query(QStringLiteral("INSERT INTO TSM_MON_ALERTTRIG (MSGNAME,CATEGORY,ADMIN) VALUES (?,?,?)"),
                                 {msg, cat.value(0).value(0), a}, nullptr);
                    // A row with an empty ADMIN stands for a trigger without administrators and is
                    // no longer needed once a real one is entered. It goes last, since it may have
                    // been the only row from which the category could be read.
                    env.db.query(QStringLiteral("DELETE FROM TSM_MON_ALERTTRIG WHERE MSGNAME=? AND ADMIN=''"), {msg},
                                 nullptr);
                } else {
                    if (!has)
                        return notFound(title, QStringLiteral("Administrator ") + a);
                    // A trigger exists only through its rows, so its last one must not vanish with
                    // its administrator. If it is the only row, the UPDATE blanks ADMIN and the
                    // DELETE below finds nothing; otherwise the UPDATE matches nothing and the
                    // DELETE removes the row. Taking OPERATOR from the demo trigger ANR8944E
                    // leaves one row with an empty ADMIN. In the reverse order the trigger would
                    // be lost.
                    env.db.query(QStringLiteral("UPDATE TSM_MON_ALERTTRIG SET ADMIN='' WHERE MSGNAME=? AND ADMIN=? AND "
                                                "(SELECT COUNT(*) FROM TSM_MON_ALERTTRIG WHERE MSGNAME=?)=1"),
                                 {msg, a, msg}, nullptr);
                    env.db.query(QStringLiteral("DELETE FROM TSM_MON_ALERTTRIG WHERE MSGNAME=? AND ADMIN=?"), {msg, a},
                                 nullptr);
                }
            }
        } else {
            return invalidParameter(title, key);
        }
    }
    return message(rc::ok, QStringLiteral("ANR3501I Alert trigger %1 updated.").arg(msg));
}

IspResult deleteTrigger(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE ALERTTRIGGER");
    if (!env.system)
        return noAuthority(title);
    // One message only, unlike in DEFINE: a list with a comma does not match the pattern and is
    // reported as invalid.
    const QString msg = messageName(cmd.words.value(2));
    if (msg.isEmpty())
        return cmd.words.value(2).isEmpty() ? missingParameter(title)
                                            : invalidParameter(title, cmd.words.value(2));
    if (!triggerExists(env, msg))
        return notFound(title, QStringLiteral("Alert trigger ") + msg);
    // Removes the rows of all administrators of the message at once.
    env.db.query(QStringLiteral("DELETE FROM TSM_MON_ALERTTRIG WHERE MSGNAME=?"), {msg}, nullptr);
    return message(rc::ok, QStringLiteral("ANR3502I Alert trigger %1 deleted.").arg(msg));
}

// ---- Server groups ------------------------------------------------------------------------------

bool groupExists(CommandEnv &env, const QString &name)
{
    // Compares the name exactly, in the upper case the callers have given it.
    return count(env, QStringLiteral("SELECT COUNT(*) FROM SERVER_GROUP WHERE GROUP_NAME=?"), {name}) > 0;
}

IspResult defineGroup(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE SERVERGROUP");
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.words.value(2).toUpper();
    if (name.isEmpty())
        return missingParameter(title);
    if (groupExists(env, name))
        return exists(title, QStringLiteral("Server group ") + name);
    // The time and the administrator of the command are kept as the last change, also for a new
    // group. The group starts without members; those are added by DEFINE GRPMEMBER.
    env.db.query(QStringLiteral("INSERT INTO SERVER_GROUP (GROUP_NAME,DESCRIPTION,CHG_TIME,CHG_ADMIN) VALUES (?,?,?,?)"),
                 {name, cmd.param(QStringLiteral("DESCription")), ispTimestamp(env.now), env.admin}, nullptr);
    return message(rc::ok, QStringLiteral("ANR1660I Server group %1 defined successfully.").arg(name));
}

IspResult deleteGroup(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE SERVERGROUP");
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.words.value(2).toUpper();
    if (name.isEmpty())
        return missingParameter(title);
    if (!groupExists(env, name))
        return notFound(title, QStringLiteral("Server group ") + name);
    env.db.query(QStringLiteral("DELETE FROM SERVER_GROUP WHERE GROUP_NAME=?"), {name}, nullptr);
    // Memberships are rows of their own, tied to the group only by its name. If they stayed, a
    // group defined later under the same name would start with the old members.
    env.db.query(QStringLiteral("DELETE FROM GROUP_MEMBER WHERE GROUP_NAME=?"), {name}, nullptr);
    return message(rc::ok, QStringLiteral("ANR1661I Server group %1 deleted.").arg(name));
}

IspResult updateGroup(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("UPDATE SERVERGROUP");
    if (!env.system)
        return noAuthority(title);
    const QString name = cmd.words.value(2).toUpper();
    const QString desc = cmd.param(QStringLiteral("DESCription"));
    // The description is the only thing that can be changed, so it is required. The test is for
    // null, so an empty description that was given is accepted and clears the old one.
    if (name.isEmpty() || desc.isNull())
        return missingParameter(title);
    if (!groupExists(env, name))
        return notFound(title, QStringLiteral("Server group ") + name);
    env.db.query(QStringLiteral("UPDATE SERVER_GROUP SET DESCRIPTION=?, CHG_TIME=?, CHG_ADMIN=? WHERE GROUP_NAME=?"),
                 {desc, ispTimestamp(env.now), env.admin, name}, nullptr);
    return message(rc::ok, QStringLiteral("ANR1662I Server group %1 updated.").arg(name));
}

// Copy (keep) or rename (not keep) a group with its members.
IspResult copyOrRename(CommandEnv &env, const ParsedCommand &cmd, const QString &title, bool keep)
{
    if (!env.system)
        return noAuthority(title);
    const QString from = cmd.words.value(2).toUpper();
    const QString to = cmd.words.value(3).toUpper();
    if (from.isEmpty() || to.isEmpty())
        return missingParameter(title);
    if (!groupExists(env, from))
        return notFound(title, QStringLiteral("Server group ") + from);
    // Also catches a copy or rename of a group to its own name, because the source has just been
    // found to exist.
    if (groupExists(env, to))
        return exists(title, QStringLiteral("Server group ") + to);
    if (keep) {
        // The description is taken from the source, while the time and administrator are those of
        // this command. The marks are filled in the order they stand: new name, time,
        // administrator and, last, the source's name.
        env.db.query(QStringLiteral("INSERT INTO SERVER_GROUP (GROUP_NAME,DESCRIPTION,CHG_TIME,CHG_ADMIN) "
                                    "SELECT ?,DESCRIPTION,?,? FROM SERVER_GROUP WHERE GROUP_NAME=?"),
                     {to, ispTimestamp(env.now), env.admin, from}, nullptr);
        // Copies the list of members only; groups that contain the source do not gain the copy as
        // a member.
        env.db.query(QStringLiteral("INSERT INTO GROUP_MEMBER (GROUP_NAME,MEMBER_NAME) "
                                    "SELECT ?,MEMBER_NAME FROM GROUP_MEMBER WHERE GROUP_NAME=?"),
                     {to, from}, nullptr);
        return message(rc::ok, QStringLiteral("ANR1663I Server group %1 copied to %2.").arg(from, to));
    }
    // The name is the key that ties the tables together, so a rename has to follow it everywhere:
    // in the group's own row, in the rows of its members and, as the third statement does, where
    // the group is itself a member of another.
    env.db.query(QStringLiteral("UPDATE SERVER_GROUP SET GROUP_NAME=? WHERE GROUP_NAME=?"), {to, from}, nullptr);
    env.db.query(QStringLiteral("UPDATE GROUP_MEMBER SET GROUP_NAME=? WHERE GROUP_NAME=?"), {to, from}, nullptr);
    env.db.query(QStringLiteral("UPDATE GROUP_MEMBER SET MEMBER_NAME=? WHERE MEMBER_NAME=?"), {to, from}, nullptr);
    return message(rc::ok, QStringLiteral("ANR1664I Server group %1 renamed %2.").arg(from, to));
}

IspResult copyGroup(CommandEnv &env, const ParsedCommand &cmd)
{
    return copyOrRename(env, cmd, QStringLiteral("COPY SERVERGROUP"), true);
}

IspResult renameGroup(CommandEnv &env, const ParsedCommand &cmd)
{
    return copyOrRename(env, cmd, QStringLiteral("RENAME SERVERGROUP"), false);
}

// Members are servers or other groups, listed with commas.
IspResult changeMembers(CommandEnv &env, const ParsedCommand &cmd, bool add)
{
    // The flag chooses between the two commands throughout: the title, the checks, the write and
    // the answer.
    const QString title = add ? QStringLiteral("DEFINE GRPMEMBER") : QStringLiteral("DELETE GRPMEMBER");
    if (!env.system)
        return noAuthority(title);
    const QString group = cmd.words.value(2).toUpper();
    const QStringList members = cmd.words.value(3).toUpper().split(u',', Qt::SkipEmptyParts);
    if (group.isEmpty() || members.isEmpty())
        return missingParameter(title);
    if (!groupExists(env, group))
        return notFound(title, QStringLiteral("Server group ") + group);
    // All names are checked before the second loop writes, so one unknown name leaves the group as
    // it was.
    for (const QString &m : members) {
        const int known = count(env, QStringLiteral("SELECT COUNT(*) FROM GROUP_MEMBER WHERE GROUP_NAME=? AND MEMBER_NAME=?"),
                                {group, m});
        // A new member must be a defined server or a group. One that already belongs to the group
        // is accepted without that lookup, which makes adding it again no error.
        if (add && known == 0
            && count(env, QStringLiteral("SELECT COUNT(*) FROM SERVERS WHERE SERVER_NAME=?"), {m}) == 0
            && !groupExists(env, m))
            return notFound(title, QStringLiteral("Server ") + m);
        if (!add && known == 0)
            return notFound(title, QStringLiteral("Member ") + m);
    }
    for (const QString &m : members) {
        // Deleting first serves both commands: for DELETE it is the whole work, and for DEFINE it
        // prevents a double row when the member is already there or is listed twice.
        // "REMOTE1,REMOTE1" thus leaves one row.
        env.db.query(QStringLiteral("DELETE FROM GROUP_MEMBER WHERE GROUP_NAME=? AND MEMBER_NAME=?"), {group, m}, nullptr);
        if (add)
            env.db.query(QStringLiteral("INSERT INTO GROUP_MEMBER (GROUP_NAME,MEMBER_NAME) VALUES (?,?)"), {group, m},
                         nullptr);
    }
    return message(rc::ok, add ? QStringLiteral("ANR1666I Members added to server group %1.").arg(group)
                               : QStringLiteral("ANR1667I Members deleted from server group %1.").arg(group));
}

IspResult defineMembers(CommandEnv &env, const ParsedCommand &cmd)
{
    return changeMembers(env, cmd, true);
}

IspResult deleteMembers(CommandEnv &env, const ParsedCommand &cmd)
{
    return changeMembers(env, cmd, false);
}

// Expands into one add() call for each index, each with its own instance of setSetting. The index
// must be known at compile time, which is why a sequence is used here and not a loop.
template <size_t... I> void addSettings(CommandTable &t, std::index_sequence<I...>)
{
    (t.add(QStringLiteral("SET"), QLatin1String(kSettings[I].word), setSetting<int(I)>), ...);
}

} // namespace

// Writes the demo rows. The tables must exist by then, and the first error met is left in the
// given text while the remaining rows are still tried.
void genMonitor(IspDb &db, const QDateTime &anchor, QString *error)
{
    // Times are counted in minutes back from the anchor and not from the clock, so the same anchor
    // gives the same rows: ago(65) is 3900 seconds earlier.
    auto ago = [&anchor](int minutes) { return ispTimestamp(anchor.addSecs(-60LL * minutes)); };
    // Exactly one row, which the SET commands then update without a WHERE clause; a second row
    // would be changed along with it.
    insert(db, "TSM_MON_SETTINGS",
           "MONITOR_STATUS,STATUS_INTERVAL,STATUS_RETENTION,MONITOR_ALERT,ALERT_INTERVAL,ALERT_EMAIL,"
           "ALERT_ADMIN,FROM_EMAIL,SMTP_HOST,SMTP_PORT,ACTIVE_DURATION,INACTIVE_DURATION,CLOSED_DURATION,"
           "MON_ADMIN,MON_GROUP,MON_SERVERS,INT_ATRISK_APP,USE_SKIPF_APP,INT_ATRISK_VM,USE_SKIPF_VM,"
           "INT_ATRISK_SYSTEM,USE_SKIPF_SYSTEM,DEPLOY_DIR,DEPLOY_MAXPKGS,DEPLOY_MGRSTATUS",
           {{s("ON"), 5, 48, s("ON"), 10, s("OFF"), s("ON"), s("isp@example.net"), s("mail.example.net"), 25, 480,
             480, 60, s("IBM-OC-ADMIN"), s("ALLSERVERS"), s("REMOTE1,STA1"), 24, s("NO"), 24, s("NO"), 24, s("NO"),
             s("/isp/deploy"), 4, s("ON")}},
           error);
    // The third value is the position in kCondWords: DBUTIL_WARN has 1 (GE) and 80 and so applies
    // from 80 on, while ACTLOG_WARN has 0 (GT) and 85 and needs more than 85.
    insert(db, "TSM_MON_THRESHOLDS", "NAME,ACTIVITY,CONDITION,VALUE,REPORT_STATUS",
           {{s("DBUTIL_WARN"), s("DBUTIL"), 1, s("80"), s("Warning")},
            {s("DBUTIL_ERR"), s("DBUTIL"), 1, s("90"), s("Error")},
            {s("ACTLOG_WARN"), s("ACTIVELOGUTIL"), 0, s("85"), s("Warning")},
            {s("POOLS_FULL"), s("STGPOOLUTIL"), 1, s("95"), s("Error")},
            {s("DRIVES_OFFLINE"), s("DEVCLASSPCTDRVOFFLINE"), 0, s("25"), s("Warning")}},
           error);
    // The readings agree with the thresholds above: 84.5 reaches the 80 of DBUTIL_WARN but not the
    // 90 of DBUTIL_ERR, 97 is past 95, and 12 is below 85 and so NORMAL. DRIVES_OFFLINE has two
    // rows, an older one that is not active and the current one; a change to a threshold should
    // keep its reading in line.
    insert(db, "TSM_MON_STATUS", "SERVER,STATUS,DATETIME,NAME,ACTIVITY_NAME,VALUE,STRVALUE,ACTIVE",
           {{s("PROD01"), s("WARNING"), ago(5), s("DBUTIL_WARN"), s("DBUTIL"), 84.5, QString(), 1},
            {s("PROD01"), s("ERROR"), ago(5), s("POOLS_FULL"), s("STGPOOLUTIL"), 97.0, s("TAPEPOOL"), 1},
            {s("PROD01"), s("NORMAL"), ago(5), s("ACTLOG_WARN"), s("ACTIVELOGUTIL"), 12.0, QString(), 1},
            {s("REMOTE1"), s("WARNING"), ago(65), s("DRIVES_OFFLINE"), s("DEVCLASSPCTDRVOFFLINE"), 50.0,
             s("LTOCLASS"), 0},
            {s("REMOTE1"), s("WARNING"), ago(5), s("DRIVES_OFFLINE"), s("DEVCLASSPCTDRVOFFLINE"), 33.3,
             s("LTOCLASS"), 1}},
           error);
    // Covers the three states ACTIVE, INACTIVE and CLOSED. For the active alerts the status change
    // equals the first occurrence; for the others it lies after the latest one, as with alert 3,
    // last seen 1500 minutes back and changed 1400 minutes back.
    insert(db, "TSM_MON_ALERT",
           "ALERTID,MSGNUM,SOURCE_NAME,SOURCE_TYPE,FIRST,LATEST,COUNT,STATUS,STATUSCHG,CATEGORY,MESSAGE,"
           "ASSIGNED,RESOLVEDBY,REMARK",
           {{1, 1075, s("PROD01"), s("SERVER"), ago(3000), ago(20), 4, s("ACTIVE"), ago(3000), s("SERVER"),
             s("ANR1075E Unable to access the database backup volume."), QString(), QString(), QString()},
            {2, 8944, s("PROD01"), s("SERVER"), ago(900), ago(45), 2, s("ACTIVE"), ago(900), s("DEVICE"),
             s("ANR8944E Hardware or media error on drive DRIVE02."), s("OPERATOR"), QString(),
             s("Drive cleaned, watch it")},
            {3, 2578, s("DBPROD01"), s("CLIENT"), ago(2000), ago(1500), 1, s("INACTIVE"), ago(1400),
             s("CLIENT"), s("ANR2578W Schedule DAILY_INCR for node DBPROD01 has missed its start."), QString(),
             QString(), QString()},
            {4, 1440, s("PROD01"), s("SERVER"), ago(9000), ago(8000), 1, s("CLOSED"), ago(7000), s("STORAGE"),
             s("ANR1440I All drives in use."), s("ADMIN"), s("ADMIN"), s("Added a drive")}},
           error);
    // One row for each administrator: ANR1075E has three, with the same category in each, and
    // ANR8944E only one, so both ways of removing an administrator can be tried.
    insert(db, "TSM_MON_ALERTTRIG", "MSGNAME,CATEGORY,ADMIN",
           {{s("ANR1075E"), s("SERVER"), s("ADMIN")},
            {s("ANR1075E"), s("SERVER"), s("OPERATOR")},
            {s("ANR1075E"), s("SERVER"), s("HELPDESK")},
            {s("ANR2578W"), s("CLIENT"), s("HELPDESK")},
            {s("ANR8944E"), s("DEVICE"), s("OPERATOR")}},
           error);
    // A second server group, so that the first's non-members and members both have entries.
    insert(db, "SERVER_GROUP", "GROUP_NAME,DESCRIPTION,CHG_TIME,CHG_ADMIN",
           {{s("REPLTARGETS"), s("Replication targets"), ago(3000), s("ADMIN")}}, error);
    insert(db, "GROUP_MEMBER", "GROUP_NAME,MEMBER_NAME", {{s("REPLTARGETS"), s("REMOTE1")}}, error);
}

// Binds the words of each command to its handler. The verbs used several times are named once, so
// that their abbreviation pattern is the same for all objects.
void addMonitorCommands(CommandTable &t)
{
    const QString UPD = QStringLiteral("UPDate"), DEF = QStringLiteral("DEFine"), DEL = QStringLiteral("DELete");
    addSettings(t, std::make_index_sequence<std::size(kSettings)>());
    // These two are not in kSettings because their column depends on the TYPE parameter and is
    // only known when the command runs.
    t.add(QStringLiteral("SET"), QStringLiteral("STATUSATRISKINTERVAL"), setAtRiskInterval);
    t.add(QStringLiteral("SET"), QStringLiteral("STATUSSKIPASFAILURE"), setSkipAsFailure);
    t.add(DEF, QStringLiteral("STATUSTHreshold"), defineThreshold);
    t.add(UPD, QStringLiteral("STATUSTHreshold"), updateThreshold);
    t.add(DEL, QStringLiteral("STATUSTHreshold"), deleteThreshold);
    t.add(UPD, QStringLiteral("ALERTSTatus"), updateAlertStatus);
    t.add(DEF, QStringLiteral("ALERTTRigger"), defineTrigger);
    t.add(UPD, QStringLiteral("ALERTTRigger"), updateTrigger);
    t.add(DEL, QStringLiteral("ALERTTRigger"), deleteTrigger);
    t.add(DEF, QStringLiteral("SERVERGroup"), defineGroup);
    t.add(DEL, QStringLiteral("SERVERGroup"), deleteGroup);
    t.add(UPD, QStringLiteral("SERVERGroup"), updateGroup);
    t.add(QStringLiteral("COPy"), QStringLiteral("SERVERGroup"), copyGroup);
    t.add(QStringLiteral("REName"), QStringLiteral("SERVERGroup"), renameGroup);
    t.add(DEF, QStringLiteral("GRPMember"), defineMembers);
    t.add(DEL, QStringLiteral("GRPMember"), deleteMembers);
}

} // namespace sim
