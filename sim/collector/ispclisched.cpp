/*
 * Defines, changes, deletes and copies client schedules, creates one-time schedules for client
 * actions, and fills a new server with sample schedules. A definition or update first has its
 * typed values turned into stored ones, by prepare() for client schedules and admindays() for
 * administrative ones, and then goes to the generic object functions with a type that describes
 * the table. Both kinds share the same verbs, so these handlers branch on the Type parameter
 * before they count words. Defaults are filled in after the row exists, because some depend on its
 * style. The schedules live in the database, and an association refers to its schedule by domain
 * and name.
 */
#include "ispclisched.h"

#include "ispcmd.h"
#include "ispcmdtable.h"
#include "ispdb.h"
#include "wire/ispvalues.h"

#include <QRegularExpression>

namespace sim {

namespace {

// Left of each "=" is the word as commands may shorten it, with the shortest form in capitals;
// right of it is the text stored in ACTION. So "res" becomes Restore and "ret" Retrieve, while
// "re" fits neither and is refused.
const char kActions[] = "Incremental=Incremental,Selective=Selective,Archive=Archive,Backup=Backup,"
                        "REStore=Restore,RETrieve=Retrieve,IMAGEBackup=Imagebackup,"
                        "IMAGERestore=Imagerestore,Command=Command,Macro=Macro,Deploy=Deploy";
// Same form as the actions, but the stored words are in capitals. "vm" and "va" are the shortest
// forms of the last two, so a lone "v" is not accepted.
const char kSubactions[] = "FASTBack=FASTBACK,SYSTEMSTate=SYSTEMSTATE,VM=VM,VApp=VAPP";

// The client schedule type: the generic one with every action, the subaction, and a day of
// week this file checks itself (an enhanced schedule lists its days).
const ObjectType &clientType()
{
    // Built once, on the first call, from a copy of the generic type, so the changes below do not
    // reach other users of that type. The static object lives until the program ends, which keeps
    // the returned reference valid. The generic type must exist, since the result of findType() is
    // used without a test.
    static const ObjectType type = [] {
        ObjectType t = *findType(QStringLiteral("SCHedule"));
        for (Param &p : t.params) {
            // These names are compared exactly, capitals included. They must match the spelling in
            // the generic type; if it changes there, the override no longer applies and nothing
            // reports it.
            if (QLatin1String(p.abbrev) == u"ACTion")
                p.values = kActions;
            else if (QLatin1String(p.abbrev) == u"DAYofweek" || QLatin1String(p.abbrev) == u"STARTDate" ||
                     QLatin1String(p.abbrev) == u"EXPiration")
                p.values = ""; // checked and converted by prepare()
        }
        // The value list is left empty because prepare() checks the subaction, which also depends
        // on the server's version.
        t.params.append({"SUBACTion", "SUBACTION", ""});
        // Position 3 makes it the fourth field, so the generic type needs at least three fields
        // before it.
        t.fields.insert(3, {"Subaction", "SUBACTION", false});
        return t;
    }();
    return type;
}

// Without a Type parameter the command is about a client schedule.
bool administrative(const ParsedCommand &cmd)
{
    const QString type = cmd.param(QStringLiteral("Type"));
    return !type.isNull() && abbrevMatches(QStringLiteral("Administrative"), type);
}

const ObjectType &adminType()
{
    return *findType(QStringLiteral("ADMINSCHedule"));
}

// Used both to test that a row exists and to read a stored style; in both cases an empty list
// stands for "no such row".
QList<QVariantList> rowsOf(IspDb &db, const QString &sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    db.query(sql, args, &rows);
    return rows;
}

// A day of week as the server keeps it: a classic schedule one day word ("Monday"), an
// enhanced one "ANY", "WD", "WE" or its days ("MON,FRI"). Null when a part is not a day.
QString storedDays(const QString &given, bool enhanced)
{
    // Each row holds the word as commands may shorten it, the form a classic schedule stores and
    // the form an enhanced one stores. The capitals keep similar words apart: "we" is Wednesday,
    // because Weekday and Weekend need at least "weekd" and "weeke".
    static const char *const kWords[][3] = {{"ANY", "Any", "ANY"},
                                            {"WEEKDay", "Weekday", "WD"},
                                            {"WEEKEnd", "Weekend", "WE"},
                                            {"SUnday", "Sunday", "SUN"},
                                            {"Monday", "Monday", "MON"},
                                            {"TUesday", "Tuesday", "TUE"},
                                            {"Wednesday", "Wednesday", "WED"},
                                            {"THursday", "Thursday", "THU"},
                                            {"Friday", "Friday", "FRI"},
                                            {"SAturday", "Saturday", "SAT"}};
    const QStringList parts = given.split(u',');
    // A classic schedule holds a single day word, so a list such as "mo,we" is refused for it.
    if (!enhanced && parts.size() != 1)
        return {};
    QStringList out;
    for (const QString &part : parts) {
        const char *const *hit = nullptr;
        for (const auto &w : kWords)
            if (abbrevMatches(QLatin1String(w[0]), part.trimmed())) {
                // Points into the static table, so it stays valid after the loop.
                hit = w;
                break;
            }
        if (!hit)
            return {};
        // For "mo, we" an enhanced schedule collects MON and WED, joined below to "MON,WED"; a
        // classic one given "mo" stores "Monday".
        out.append(QLatin1String(enhanced ? hit[2] : hit[1]));
    }
    return out.join(u',');
}

// Whether the schedule is enhanced once the command is done: the style the command names, else
// its old one.
bool enhancedafter(const ParsedCommand &given, const QString &oldstyle)
{
    // An old style that is empty or unknown counts as classic.
    const QString scheds = given.param(QStringLiteral("SCHEDStyle"));
    return scheds.isNull() ? oldstyle == u"Enhanced" : abbrevMatches(QStringLiteral("Enhanced"), scheds);
}

// An administrative schedule keeps its days as a client schedule does, in the form of its style
// ("MON,WED" for "mo,we" of an enhanced one); an error result when a day is none.
std::optional<IspResult> admindays(CommandEnv &env, const QString &title, const ParsedCommand &given,
                                   ParsedCommand *out)
{
    *out = given;
    // The name of an administrative schedule is word 2, as it belongs to no domain. A command
    // without that word gets no lookup and passes through, which leaves the missing name to the
    // generic function.
    const auto old =
        given.words.size() > 2
            ? rowsOf(env.db, QStringLiteral("SELECT SCHED_STYLE FROM ADMIN_SCHEDULES WHERE SCHEDULE_NAME=?"),
                     {given.words.at(2).toUpper()})
            : QList<QVariantList>();
    // Settled before the loop because SCHEDStyle may stand after DAYofweek in the command, while
    // the form of the days depends on it.
    const bool enhanced = enhancedafter(given, old.isEmpty() ? QString() : old.first().value(0).toString());
    for (auto &p : out->params)
        if (abbrevMatches(QStringLiteral("DAYofweek"), p.first)) {
            const QString days = storedDays(p.second, enhanced);
            // The message quotes the whole value as it was typed, not the one part that is no day.
            if (days.isEmpty())
                return invalidParameter(title, p.second);
            p.second = days;
        }
    // No value means no error; the caller then goes on with the command in *out, in which only the
    // days may differ from the given one.
    return std::nullopt;
}

// The command with its dates as the server keeps them (yyyy-mm-dd), its days in the form of the
// schedule's style and its subaction checked; an error result when a value is not allowed.
std::optional<IspResult> prepare(CommandEnv &env, const QString &title, const ParsedCommand &given,
                                 const QString &oldstyle, ParsedCommand *out)
{
    // Month, day and year, with one or two digits for the first two.
    static const QRegularExpression kUsDate(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4})$"));
    *out = given;
    // Has to be known before the loop, since the style may be given after the days.
    const bool enhanced = enhancedafter(given, oldstyle);
    for (auto &p : out->params) {
        if (abbrevMatches(QStringLiteral("STARTDate"), p.first) ||
            abbrevMatches(QStringLiteral("EXPiration"), p.first)) {
            // NEVER is a word and not a date, so it skips the check and is passed on as typed.
            if (p.second.compare(u"NEVER", Qt::CaseInsensitive) == 0)
                continue;
            if (!korv::isispdate(p.second))
                return invalidParameter(title, p.first);
            const QRegularExpressionMatch m = kUsDate.match(p.second);
            // "3/7/2025" becomes "2025-03-07": the year moves to the front and month and day are
            // padded to two digits. An accepted date in another form has no match here and stays
            // as it is.
            if (m.hasMatch())
                p.second = QStringLiteral("%1-%2-%3")
                               .arg(m.captured(3), m.captured(1).rightJustified(2, u'0'),
                                    m.captured(2).rightJustified(2, u'0'));
        } else if (abbrevMatches(QStringLiteral("DAYofweek"), p.first)) {
            const QString days = storedDays(p.second, enhanced);
            if (days.isEmpty())
                return invalidParameter(title, p.second);
            p.second = days;
        } else if (abbrevMatches(QStringLiteral("SUBACTion"), p.first)) {
            // Servers before version 6 are treated as not knowing the parameter, so the message
            // names the parameter and not its value.
            if (env.facts.version < 6)
                return invalidParameter(title, p.first);
            // An empty value is let through unchecked, so a command can give a schedule no
            // subaction.
            if (p.second.isEmpty())
                continue;
            bool known = false;
            // The loop goes on after a hit and then compares the later words with the stored one.
            // That is harmless while no stored word fits a later entry, which has to stay true
            // when the list grows.
            for (const QString &pair : QString::fromLatin1(kSubactions).split(u','))
                if (abbrevMatches(pair.section(u'=', 0, 0), p.second)) {
                    p.second = pair.section(u'=', 1);
                    known = true;
                }
            if (!known)
                return invalidParameter(title, p.second);
        }
    }
    return std::nullopt;
}

// The values a new schedule takes for what its definition left out.
void fillDefaults(CommandEnv &env, const QString &domain, const QString &schedule)
{
    // coalesce() only replaces NULL, so what the definition gave is kept. This statement must run
    // first: it settles SCHED_STYLE, and the two below choose their rows by it.
    env.db.query(
        QStringLiteral("UPDATE CLIENT_SCHEDULES SET ACTION=coalesce(ACTION,'Incremental'), "
                       "PRIORITY=coalesce(PRIORITY,5), STARTDATE=coalesce(STARTDATE,?), "
                       "STARTTIME=coalesce(STARTTIME,?), DURATION=coalesce(DURATION,1), "
                       "DURUNITS=coalesce(DURUNITS,'Hours'), SCHED_STYLE=coalesce(SCHED_STYLE,'Classic'), "
                       "EXPIRATION=coalesce(EXPIRATION,'') WHERE DOMAIN_NAME=? AND SCHEDULE_NAME=?"),
        {env.now.date().toString(QStringLiteral("yyyy-MM-dd")),
         env.now.time().toString(QStringLiteral("HH:mm:ss")), domain, schedule},
        nullptr);
    // Only a classic schedule repeats by a period, so only it gets one: each day, on any day of
    // the week.
    env.db.query(QStringLiteral("UPDATE CLIENT_SCHEDULES SET PERIOD=coalesce(PERIOD,1), "
                                "PERUNITS=coalesce(PERUNITS,'Days'), DAYOFWEEK=coalesce(DAYOFWEEK,'Any') "
                                "WHERE DOMAIN_NAME=? AND SCHEDULE_NAME=? AND SCHED_STYLE='Classic'"),
                 {domain, schedule}, nullptr);
    // An enhanced schedule gets no period; its days follow from four filters. Defined with
    // dayofweek=mon alone, it keeps MON and gets ANY for the month, the day of the month and the
    // week of the month.
    env.db.query(QStringLiteral("UPDATE CLIENT_SCHEDULES SET DAYOFWEEK=coalesce(DAYOFWEEK,'ANY'), "
                                "ENH_MONTH=coalesce(ENH_MONTH,'ANY'), DAYOFMONTH=coalesce(DAYOFMONTH,'ANY'), "
                                "WEEKOFMONTH=coalesce(WEEKOFMONTH,'ANY') "
                                "WHERE DOMAIN_NAME=? AND SCHEDULE_NAME=? AND SCHED_STYLE='Enhanced'"),
                 {domain, schedule}, nullptr);
}

IspResult defineClientSchedule(CommandEnv &env, const ParsedCommand &given)
{
    const QString title = QStringLiteral("DEFINE SCHEDULE");
    // Comes before the word count because an administrative schedule has no domain word and is
    // complete with three words, where a client schedule needs four.
    if (administrative(given)) {
        ParsedCommand cmd;
        if (auto bad = admindays(env, title, given, &cmd))
            return *bad;
        return defineObject(env, cmd, adminType());
    }
    if (given.words.size() < 4)
        return missingParameter(title);
    const QString domain = given.words.at(2).toUpper(), schedule = given.words.at(3).toUpper();
    // Checked here so that an unknown domain gets its own message before anything is written.
    if (rowsOf(env.db, QStringLiteral("SELECT 1 FROM DOMAINS WHERE DOMAIN_NAME=?"), {domain}).isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR1600E %1: Policy domain %2 is not defined.").arg(title, domain));
    ParsedCommand cmd;
    // Classic stands in for the old style, since a new schedule without SCHEDStyle gets that style
    // from fillDefaults(). The days are thus stored in the form that fits the final style.
    if (auto bad = prepare(env, title, given, QStringLiteral("Classic"), &cmd))
        return *bad;
    IspResult r = defineObject(env, cmd, clientType());
    // The defaults need a row to update, so they follow a successful insert only. The generic
    // answer is then replaced by the schedule's own message; any other result is returned
    // unchanged.
    if (r.rc == rc::ok) {
        fillDefaults(env, domain, schedule);
        r = message(
            rc::ok,
            QStringLiteral("ANR2500I Schedule %1 defined in policy domain %2.").arg(schedule, domain));
    }
    return r;
}

IspResult updateClientSchedule(CommandEnv &env, const ParsedCommand &given)
{
    const QString title = QStringLiteral("UPDATE SCHEDULE");
    if (administrative(given)) {
        ParsedCommand cmd;
        if (auto bad = admindays(env, title, given, &cmd))
            return *bad;
        return updateObject(env, cmd, adminType());
    }
    if (given.words.size() < 4)
        return missingParameter(title);
    // The stored style decides the form of new days when the command names no style: "fri" is kept
    // as "FRI" in an enhanced schedule and as "Friday" in a classic one.
    const auto style =
        rowsOf(env.db,
               QStringLiteral("SELECT SCHED_STYLE FROM CLIENT_SCHEDULES WHERE DOMAIN_NAME=? AND "
                              "SCHEDULE_NAME=?"),
               {given.words.at(2).toUpper(), given.words.at(3).toUpper()});
    ParsedCommand cmd;
    // Without a stored row the style is empty and the days take the classic form; the command
    // still goes on to updateObject(), whose result is returned.
    if (auto bad =
            prepare(env, title, given, style.isEmpty() ? QString() : style.first().value(0).toString(), &cmd))
        return *bad;
    return updateObject(env, cmd, clientType());
}

IspResult deleteClientSchedule(CommandEnv &env, const ParsedCommand &cmd)
{
    if (administrative(cmd))
        return deleteObject(env, cmd, adminType());
    const IspResult r = deleteObject(env, cmd, clientType());
    // Associations refer to a schedule by name only. If they stayed, a later schedule of the same
    // domain and name would take over the old nodes. After a failed delete they are kept, because
    // the schedule may still be there.
    if (r.rc == rc::ok)
        env.db.query(QStringLiteral("DELETE FROM ASSOCIATIONS WHERE DOMAIN_NAME=? AND SCHEDULE_NAME=?"),
                     {cmd.words.at(2).toUpper(), cmd.words.at(3).toUpper()}, nullptr);
    return r;
}

// DEFine CLIENTAction node[,node...] [DOmain=domain|*] ACTion= [SUBACTion=] [OPTions=] [OBJects=]:
// per domain of the nodes a one-time schedule "@n" starting now, associated with those nodes.
IspResult defineClientAction(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE CLIENTACTION");
    if (!env.system)
        return noAuthority(title);
    if (cmd.words.size() < 3)
        return missingParameter(title);
    // The domain is a filter on the nodes; left out, it becomes "*", which admits nodes of any
    // domain.
    QString domain = cmd.param(QStringLiteral("DOmain")).toUpper();
    if (domain.isEmpty())
        domain = QStringLiteral("*");
    // Column and stored value of each parameter, in the order typed, added to the row of each
    // schedule made below.
    QList<std::pair<QString, QString>> sets;
    for (const auto &p : cmd.params) {
        if (abbrevMatches(QStringLiteral("DOmain"), p.first))
            continue;
        // The column names come from this fixed list, so no typed text ends up among the column
        // names of the INSERT.
        const char *column = abbrevMatches(QStringLiteral("ACTion"), p.first)      ? "ACTION"
                             : abbrevMatches(QStringLiteral("SUBACTion"), p.first) ? "SUBACTION"
                             : abbrevMatches(QStringLiteral("OPTions"), p.first)   ? "OPTIONS"
                             : abbrevMatches(QStringLiteral("OBJects"), p.first)   ? "OBJECTS"
                                                                                   : nullptr;
        if (!column)
            return invalidParameter(title, p.first);
        QString value = p.second;
        // The first letter tells the columns apart: A is ACTION and S is SUBACTION, which have
        // word lists. OPTIONS and OBJECTS start with O and are taken as typed. An empty subaction
        // is allowed, an empty action has to pass the list.
        if (*column == 'A' || (column[0] == 'S' && !value.isEmpty())) {
            bool known = false;
            for (const QString &pair :
                 QString::fromLatin1(*column == 'A' ? kActions : kSubactions).split(u','))
                if (abbrevMatches(pair.section(u'=', 0, 0), value)) {
                    value = pair.section(u'=', 1);
                    known = true;
                }
            if (!known)
                return invalidParameter(title, value);
        }
        sets.append({QLatin1String(column), value});
    }
    QHash<QString, QStringList> bydomain;
    // The hash has no fixed order, so this list keeps the domains in the order in which the nodes
    // first name them. The schedule numbers follow it.
    QStringList order;
    // All nodes are checked in this loop before the first schedule is written, so a wrong name
    // leaves the database unchanged.
    for (const QString &n : cmd.words.at(2).toUpper().split(u',', Qt::SkipEmptyParts)) {
        const auto node =
            rowsOf(env.db, QStringLiteral("SELECT DOMAIN_NAME FROM NODES WHERE NODE_NAME=?"), {n});
        if (node.isEmpty())
            return message(rc::notFound,
                           QStringLiteral("ANR2034E %1: No match found for node %2.").arg(title, n));
        const QString d = node.first().value(0).toString();
        if (domain != u"*" && d != domain)
            return message(rc::error,
                           QStringLiteral("ANR2124E %1: Node %2 is not registered in policy domain %3.")
                               .arg(title, n, domain));
        // Has to be asked before the append below, because operator[] creates the entry.
        if (!bydomain.contains(d))
            order.append(d);
        bydomain[d].append(n);
    }
    // Reached when the node word holds nothing but commas.
    if (order.isEmpty())
        return missingParameter(title);
    // The number behind "@" is compared as an integer, because as text "@9" would rank above
    // "@10". The search covers all domains, so a number is not used again in another one.
    const auto last = rowsOf(env.db,
                             QStringLiteral("SELECT max(CAST(substr(SCHEDULE_NAME,2) AS INTEGER)) FROM "
                                            "CLIENT_SCHEDULES WHERE SCHEDULE_NAME LIKE '@%'"),
                             {});
    // Without such a schedule max() yields NULL, which reads as 0, and the first schedule becomes
    // "@1".
    int number = last.isEmpty() ? 0 : last.first().value(0).toInt();
    QStringList lines;
    const QString stamp = ispTimestamp(env.now);
    // One schedule per domain, since a schedule belongs to one. If the highest number is 7 and the
    // nodes N1, N2 and N3 are in STANDARD, A and STANDARD, then "@8" in STANDARD gets N1 and N3
    // and "@9" in A gets N2.
    for (const QString &d : order) {
        const QString name = QStringLiteral("@%1").arg(++number);
        QStringList cols = {QStringLiteral("DOMAIN_NAME"), QStringLiteral("SCHEDULE_NAME")};
        QVariantList values = {d, name};
        for (const auto &s : sets) {
            cols.append(s.first);
            values.append(s.second);
        }
        // Names and values are built as two parallel lists; an entry added to one needs its
        // partner at the same place in the other.
        cols << QStringLiteral("DESCRIPTION") << QStringLiteral("PERIOD") << QStringLiteral("PERUNITS")
             << QStringLiteral("DAYOFWEEK") << QStringLiteral("EXPIRATION") << QStringLiteral("CHG_TIME")
             << QStringLiteral("CHG_ADMIN");
        // The unit Onetime has to be in the row before fillDefaults() runs, which would otherwise
        // make the schedule a daily one. Start date and time are left out on purpose of that call,
        // which sets them to now. The schedule expires five days later.
        values << QString() << 1 << QStringLiteral("Onetime") << QStringLiteral("Any")
               << env.now.date().addDays(5).toString(QStringLiteral("yyyy-MM-dd")) << stamp << env.admin;
        // One placeholder per column: the first stands here and the loop adds the rest, as the
        // number of columns depends on the parameters given.
        QString marks = QStringLiteral("?");
        for (int i = 1; i < cols.size(); ++i)
            marks += QStringLiteral(",?");
        QString error;
        if (!env.db.query(
                QStringLiteral("INSERT INTO CLIENT_SCHEDULES (%1) VALUES (%2)").arg(cols.join(u','), marks),
                values, nullptr, &error))
            return message(rc::error,
                           QStringLiteral("ANR0104E %1: Error %2 accessing the database.").arg(title, error));
        fillDefaults(env, d, name);
        lines << QStringLiteral("ANR2500I Schedule %1 defined in policy domain %2.").arg(name, d);
        // The nodes were grouped by domain above, so each is associated with the schedule of its
        // own domain.
        for (const QString &n : bydomain.value(d)) {
            env.db.query(QStringLiteral("INSERT INTO ASSOCIATIONS VALUES (?,?,?,?,?)"),
                         {d, name, n, stamp, env.admin}, nullptr);
            lines << QStringLiteral("ANR2510I Node %1 associated with schedule %2 in policy domain %3.")
                         .arg(n, name, d);
        }
    }
    return messages(rc::ok, lines);
}

} // namespace

IspResult copyClientSchedule(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("COPY SCHEDULE");
    if (!env.system)
        return noAuthority(title);
    // Words 2 to 5 are the source domain and schedule, then the target domain and schedule; both
    // target names have to be given.
    if (cmd.words.size() < 6)
        return missingParameter(title);
    const QString domain = cmd.words.at(2).toUpper(), from = cmd.words.at(3).toUpper();
    const QString todomain = cmd.words.at(4).toUpper(), to = cmd.words.at(5).toUpper();
    const QString rep = cmd.param(QStringLiteral("REPlace"));
    // A missing parameter means no, so an existing target is protected unless the command says
    // otherwise.
    const bool replace = !rep.isNull() && abbrevMatches(QStringLiteral("Yes"), rep);
    // Used for the source and for the target, each time with a domain and a name to bind.
    const QString key =
        QStringLiteral("SELECT 1 FROM CLIENT_SCHEDULES WHERE DOMAIN_NAME=? AND SCHEDULE_NAME=?");
    if (rowsOf(env.db, key, {domain, from}).isEmpty())
        return noMatch(title);
    // Source and target domain are both checked before the first change, so a wrong name leaves
    // the tables as they were.
    if (rowsOf(env.db, QStringLiteral("SELECT 1 FROM DOMAINS WHERE DOMAIN_NAME=?"), {todomain}).isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR1600E %1: Policy domain %2 is not defined.").arg(title, todomain));
    if (!rowsOf(env.db, key, {todomain, to}).isEmpty()) {
        if (!replace)
            return message(rc::exists,
                           QStringLiteral("ANR2147E %1: Schedule %2 is already defined in policy domain %3.")
                               .arg(title, to, todomain));
        env.db.query(QStringLiteral("DELETE FROM CLIENT_SCHEDULES WHERE DOMAIN_NAME=? AND SCHEDULE_NAME=?"),
                     {todomain, to}, nullptr);
    }
    // Clears a table that an earlier, interrupted copy may have left on this connection; the
    // CREATE below would fail on it.
    env.db.query(QStringLiteral("DROP TABLE IF EXISTS temp.SIM_CLICOPY"), {}, nullptr);
    // The row goes through a temporary table so that its key can be changed before it is put back.
    // SELECT * takes all columns in table order, so a column added to CLIENT_SCHEDULES later is
    // copied without a change here.
    env.db.query(QStringLiteral("CREATE TEMP TABLE SIM_CLICOPY AS SELECT * FROM CLIENT_SCHEDULES WHERE "
                                "DOMAIN_NAME=? AND SCHEDULE_NAME=?"),
                 {domain, from}, nullptr);
    // The copy gets its new key and counts as changed now by this administrator. The associations
    // of the source are not copied, so the new schedule starts without nodes.
    env.db.query(
        QStringLiteral("UPDATE SIM_CLICOPY SET DOMAIN_NAME=?, SCHEDULE_NAME=?, CHG_TIME=?, CHG_ADMIN=?"),
        {todomain, to, ispTimestamp(env.now), env.admin}, nullptr);
    env.db.query(QStringLiteral("INSERT INTO CLIENT_SCHEDULES SELECT * FROM SIM_CLICOPY"), {}, nullptr);
    env.db.query(QStringLiteral("DROP TABLE temp.SIM_CLICOPY"), {}, nullptr);
    return message(rc::ok,
                   QStringLiteral("ANR2503I %1: Schedule %2 in domain %3 copied to schedule %4 in domain %5.")
                       .arg(title, from, domain, to, todomain));
}

// The handlers for administrative schedules need no entries of their own, as the three SCHedule
// verbs branch on the type. copyClientSchedule() is not added here.
void addClientScheduleCommands(CommandTable &t)
{
    t.add(QStringLiteral("UPDate"), QStringLiteral("SCHedule"), updateClientSchedule);
    t.add(QStringLiteral("DEFine"), QStringLiteral("SCHedule"), defineClientSchedule);
    t.add(QStringLiteral("DELete"), QStringLiteral("SCHedule"), deleteClientSchedule);
    t.add(QStringLiteral("DEFine"), QStringLiteral("CLIENTAction"), defineClientAction);
}

bool genClientSchedules(IspDb &db, const QDateTime &anchor, QString *error)
{
    // Both dates are counted from the anchor and not from the clock, so the same anchor gives the
    // same data. The schedules start 90 days before it and were last changed 30 days before it.
    const QString chg = ispTimestamp(anchor.addDays(-30));
    const QString start = anchor.date().addDays(-90).toString(QStringLiteral("yyyy-MM-dd"));
    // Passes the caller's error text to each statement. The calls are chained with ||, so the
    // first failure stops the chain and its message is kept.
    auto run = [&](const QString &sql, const QVariantList &args) {
        return db.query(sql, args, nullptr, error);
    };
    // Domains A and AB: copies of STANDARD with its policy sets and classes.
    for (const char *d : {"A", "AB"}) {
        // The rows of STANDARD must be in these five tables already; they are the source of both
        // copies.
        for (const char *table : {"DOMAINS", "POLICYSETS", "MGMTCLASSES", "BU_COPYGROUPS", "AR_COPYGROUPS"}) {
            const QString t = QLatin1String(table);
            // The temporary table is dropped and made anew for each round because the five tables
            // have different columns. Only the domain name is changed before the rows go back, so
            // sets, classes and copy groups keep their names under the new domain.
            if (!run(QStringLiteral("DROP TABLE IF EXISTS temp.SIM_GENCOPY"), {}) ||
                !run(QStringLiteral(
                         "CREATE TEMP TABLE SIM_GENCOPY AS SELECT * FROM %1 WHERE DOMAIN_NAME='STANDARD'")
                         .arg(t),
                     {}) ||
                !run(QStringLiteral("UPDATE SIM_GENCOPY SET DOMAIN_NAME=?"), {QLatin1String(d)}) ||
                !run(QStringLiteral("INSERT INTO %1 SELECT * FROM SIM_GENCOPY").arg(t), {}))
                return false;
        }
    }
    // Drops the table of the last round. The copied node count belongs to the nodes of STANDARD,
    // so it is set to 0, and the description is made from the name, as in "Policy domain AB".
    if (!run(QStringLiteral("DROP TABLE IF EXISTS temp.SIM_GENCOPY"), {}) ||
        !run(QStringLiteral("UPDATE DOMAINS SET NUM_NODES=0, DESCRIPTION='Policy domain '||DOMAIN_NAME "
                            "WHERE DOMAIN_NAME IN ('A','AB')"),
             {}))
        return false;
    struct Row
    {
        const char *domain, *name, *desc, *action, *subaction, *options, *objects, *time, *style;
        const char *perunits, *day, *month, *dayofm, *week;
    };
    // One schedule for each action in kActions. These rows do not pass through prepare(), so their
    // values are already in stored form: "Weekday" in a classic schedule, "WD" or "MON,FRI" in an
    // enhanced one. Some options and objects hold quotes, blanks and backslashes to show that such
    // text survives.
    const Row rows[] = {
        {"A", "BC", "Schedule BC of domain A", "Incremental", "", "", "", "21:00:00", "Classic", "Days",
         "Any", "", "", ""},
        {"AB", "C", "Schedule C of domain AB", "Selective", "", "", "/data/*", "21:30:00", "Classic", "Days",
         "Any", "", "", ""},
        {"STANDARD", "ARCH_MONTHLY", "Monthly archive", "Archive", "", "-description=\"Month's end\"",
         "\"/srv/my data/\" /etc/", "23:00:00", "Enhanced", "", "WD", "ANY", "-1", "ANY"},
        {"STANDARD", "SYS_STATE", "System state backup", "Backup", "SYSTEMSTATE", "", "", "02:00:00",
         "Enhanced", "", "MON,FRI", "ANY", "ANY", "ANY"},
        {"STANDARD", "RESTORE_DOCS", "Restore of the documents", "Restore", "", "-subdir=yes -replace=all",
         "C:\\Users\\O'Brien\\Documents\\", "03:00:00", "Classic", "Onetime", "Any", "", "", ""},
        {"STANDARD", "RETRIEVE_LOGS", "Retrieve the logs", "Retrieve", "", "", "/var/log/app/", "04:00:00",
         "Classic", "Weeks", "Sunday", "", "", ""},
        {"STANDARD", "IMAGE_BACKUP", "Image backup", "Imagebackup", "", "-mode=full", "C:", "05:00:00",
         "Classic", "Weeks", "Saturday", "", "", ""},
        {"STANDARD", "IMAGE_RESTORE", "Image restore", "Imagerestore", "", "", "D:", "06:00:00", "Classic",
         "Onetime", "Any", "", "", ""},
        {"STANDARD", "RUN_REPORT", "Report command", "Command", "", "",
         "/opt/scripts/report.sh > /tmp/report.out", "07:00:00", "Classic", "Days", "Weekday", "", "", ""},
        {"STANDARD", "RUN_MACRO", "Client macro", "Macro", "", "", "c:\\macros\\nightly.mac", "08:00:00",
         "Classic", "Days", "Any", "", "", ""},
        {"STANDARD", "DEPLOY_CLIENT", "Client deployment", "Deploy", "", "-autodeploy=noreboot", "",
         "09:00:00", "Classic", "Onetime", "Any", "", "", ""},
    };
    for (const Row &r : rows) {
        // Decides the period: NULL for an enhanced schedule, 1 for a classic one.
        const bool enhanced = QLatin1String(r.style) == u"Enhanced";
        // The 17 bound values follow the column list, skipping the columns whose values are
        // written in the statement: priority, duration and its unit, expiration and administrator.
        // fillDefaults() is not called for these rows, so what is not set here stays unset.
        if (!run(QStringLiteral(
                     "INSERT INTO CLIENT_SCHEDULES (DOMAIN_NAME,SCHEDULE_NAME,DESCRIPTION,ACTION,OPTIONS,"
                     "OBJECTS,PRIORITY,STARTDATE,STARTTIME,DURATION,DURUNITS,PERIOD,PERUNITS,DAYOFWEEK,"
                     "EXPIRATION,CHG_TIME,CHG_ADMIN,SCHED_STYLE,ENH_MONTH,DAYOFMONTH,WEEKOFMONTH,SUBACTION) "
                     "VALUES (?,?,?,?,?,?,5,?,?,1,'Hours',?,?,?,'',?,'ADMIN',?,?,?,?,?)"),
                 {QLatin1String(r.domain), QLatin1String(r.name), QLatin1String(r.desc),
                  QLatin1String(r.action), QString::fromUtf8(r.options), QString::fromUtf8(r.objects), start,
                  QLatin1String(r.time), enhanced ? QVariant() : QVariant(1), QLatin1String(r.perunits),
                  QLatin1String(r.day), chg, QLatin1String(r.style), QLatin1String(r.month),
                  QLatin1String(r.dayofm), QLatin1String(r.week), QLatin1String(r.subaction)}))
            return false;
    }
    return true;
}

} // namespace sim
