/*
 * Holds the text rules behind the console: which commands enter the history and how it is walked,
 * how output is trimmed and searched, and how commands and SELECT statements are put together from
 * input. Most of it is free functions that get their state as arguments, so the caller keeps the
 * history and the position in it. PersCmds has state of its own, two parallel lists matched by
 * index that are brought to equal length before use. Input that cannot be used comes back as an
 * error text, a negative index or an empty result, which callers have to test.
 */
#include "shell/conslogic.h"

#include "core/startup.h"
#include "display/msglines.h"
#include "platform/tdatetime.h"
#include "wire/quoting.h"
#include "wire/trace.h"
#include "wire/xotext.h"

#include <algorithm>
#include <limits>

namespace korv {

// --- command line --------------------------------------------------------------------------

bool hasredirection(const QString &cmd)
{
    return unquotedredirection(cmd);
}

// The tests run in order and the first match decides, so moving one changes the outcome. They work
// on an upper-case copy, which makes them independent of how the command was typed.
bool keepinhistory(const QString &cmd, CommandHistoryKind kind)
{
    // A password typed into a command must not reach the history file.
    if (maskpasswords(cmd) != cmd)
        return false;
    const QString up = cmd.toUpper();
    const qsizetype blank = up.indexOf(u' ');
    // A null character when there is no blank or nothing follows it; it matches neither letter
    // tested below.
    const QChar afterblank = blank >= 0 && blank + 1 < up.size() ? up.at(blank + 1) : QChar();
    const bool upd = up.startsWith(QLatin1String("UPD"));
    // This exception must come before the refusals. "upd nodegroup g1" is kept here, though the
    // last test would drop it for the N after the blank; "upd node n1" does not match and is
    // dropped there.
    if (kind == CommandHistoryKind::Command && upd && blank >= 0 &&
        (up.indexOf(QLatin1String("NODEG"), blank) >= 0 || up.indexOf(QLatin1String("ALERT"), blank) >= 0))
        return true;
    // PASS counts anywhere in the text, even inside a name: "q node compass" stays out of a
    // Command history. The other kinds skip this test.
    if (kind == CommandHistoryKind::Command && up.contains(QLatin1String("PASS")))
        return false;
    if (up.contains(QLatin1String("SERVERPA")) || up.startsWith(QLatin1String("REG")))
        return false;
    if (upd && (afterblank == u'A' || afterblank == u'N'))
        return false;
    return true;
}

// Returns the new position for lastcmd. A command that may not be kept leaves both the history and
// the position untouched.
int addtohistory(QStringList &history, const QString &cmd, CommandHistoryKind kind, int keep, int lastcmd)
{
    if (!keepinhistory(cmd, kind))
        return lastcmd;
    const QString up = cmd.toUpper();
    // Entries are stored in upper case, so "q se" after "Q SE" adds nothing. Only the last entry
    // is compared; an older equal one may appear again.
    if (history.isEmpty() || history.constLast() != up)
        history.append(up);
    // The oldest entries go first. With keep 2, adding C to A, B leaves B, C and returns 1. A keep
    // of 0 or less sets no limit.
    while (keep > 0 && history.size() > keep)
        history.removeFirst();
    return int(history.size()) - 1;
}

// Moves one entry towards the oldest and stops at index 0. With 3 entries and an empty line the
// first call gives 2; once the line is filled, further calls give 1, 0 and 0 again. An index out
// of range, as after the history was shortened or exchanged, is first set to the newest entry.
int historyup(int lastcmd, int count, bool lineempty)
{
    if (count <= 0)
        return -1;
    if (lastcmd < 0 || lastcmd >= count)
        lastcmd = count - 1;
    if (lineempty)
        return count - 1;
    return lastcmd > 0 ? lastcmd - 1 : lastcmd;
}

// The counterpart of historyup: moves towards the newest entry and stays there. An index out of
// range goes straight to the newest. Both return -1 for an empty history, so the caller must not
// use the result unchecked.
int historydown(int lastcmd, int count)
{
    if (count <= 0)
        return -1;
    if (lastcmd < 0 || lastcmd >= count)
        return count - 1;
    return std::min(lastcmd + 1, count - 1);
}

// --- command output ------------------------------------------------------------------------

void appendoutput(MsgLineModel &list, const QString &text, int obj, int maxlines)
{
    QStringList lines = splitcrlf(text);
    // Text that fills the limit by itself replaces the whole list, and its last maxlines lines
    // stay: of 120 lines with a limit of 100, the first 20 are dropped.
    if (lines.size() >= maxlines) {
        list.clear();
        lines = lines.mid(lines.size() - maxlines);
    } else if (list.count() + lines.size() > maxlines) {
        // Room is made at the top before appending: 95 lines in the list, 10 new ones and a limit
        // of 100 remove the 5 oldest.
        list.removefirst(int(list.count() + lines.size() - maxlines));
    }
    lines.removeIf([](const QString &l) { return l.isEmpty(); });
    // The separator is one blank, not an empty string, and is added after the empty lines have
    // been removed; in the other order an empty separator would be removed with them.
    lines.append(QStringLiteral(" "));
    list.appendlines(lines, obj);
}

QString outputheader(const QTime &time, const QString &server, const QString &cmd)
{
    return time.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("   ") + server +
           QStringLiteral(" : ") + cmd;
}

// --- search, copy, panel -----------------------------------------------------------------

int findbackwards(const std::function<QString(int)> &line, int count, const QString &findarg, int from)
{
    if (findarg.isEmpty() || count <= 0)
        return -1;
    // The search starts one line above from, so passing the last hit back in finds the next older
    // one. A negative from starts at the end, 0 leaves nothing to search and gives -1, and a from
    // past the end is cut back to the last line.
    const int start = from < 0 ? count - 1 : std::min(from - 1, count - 1);
    for (int i = start; i >= 0; --i)
        if (line(i).contains(findarg, Qt::CaseInsensitive))
            return i;
    return -1;
}

int findscrollrow(int hit, int count)
{
    // A hit among the last five lines scrolls to the very end; other hits keep up to five lines of
    // context above. With 100 lines, hit 97 gives 99, hit 50 gives 45 and hit 3 gives 0. An empty
    // list gives 0.
    if (hit >= count - 5)
        return std::max(count - 1, 0);
    return std::max(hit - 5, 0);
}

int monitorwidth(int stored)
{
    // Stored widths from 51 to 299 are used as they are; anything else, such as a missing value
    // read as 0, falls back to 100.
    return stored >= 300 || stored <= 50 ? 100 : stored;
}

QStringList panellines(const QStringList &lines, bool messages)
{
    QStringList out;
    out.reserve(lines.size());
    // A message line has one leading character that is not part of its text, which parseerrline
    // skips too. What remains is cut to 1700 characters; lines that are not messages pass
    // unchanged.
    for (const QString &l : lines)
        out.append(messages ? l.mid(1).left(1700) : l);
    return out;
}

QString copypaneltext(const QStringList &lines, bool messages)
{
    return panellines(lines, messages).join(u'\n');
}

QString commandpart(const QString &line)
{
    // ANR2017I is the server message that logs an issued command. A line ending in "issued
    // command: QUERY SESSION" gives "QUERY SESSION"; the 9 added below is the length of the marker
    // with its blank. Other lines give an empty string.
    if (!line.contains(QLatin1String("ANR2017I")))
        return {};
    const qsizetype at = line.indexOf(QLatin1String("command: "));
    return at < 0 ? QString() : line.mid(at + 9).trimmed();
}

// --- quick commands and command help -------------------------------------------------------

const QList<QuickCommand> &quickcommands()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    // "Activity log..." has an empty command, so a caller has to test for that before running an
    // entry.
    static const QList<QuickCommand> list = {
        {u"Act. &1 min.", u"q act begint=-00:01"},
        {u"Act. &5 min.", u"q act begint=-00:05"},
        {u"Act. 1&0 min.", u"q act begint=-00:10"},
        {u"Act. &30 min.", u"q act begint=-00:30"},
        {u"Activity log...", u""},
        {u"&Processes", u"q pr"},
        {u"&Sessions", u"q se"},
        {u"&Adm. events", u"q ev * t=a begint=-24:00 endt=now endd=+1"},
        {u"&Events", u"q ev * *"},
        {u"&Requests", u"q req"},
        {u"&Mounts", u"q mo"},
        {u"Stg.pools", u"q stg"},
        {u"Vol.Unavail", u"q vol * acc=unavail"},
        {u"Vol. R/O", u"q vol * acc=reado"},
    };
    return list;
}

namespace {

// The help topics: "Topic: item, item" or "Topic", separated by ";".
constexpr char16_t kHelpTopics[] =
    u"Accept date; Activate policyset; Assign defmgmtclass; Audit: library, license, volume; "
    u"Backup: DB, devconfig, node, stgpool, volhistory; Begin eventlogging; "
    u"Cancel: expiration, export, process, request, restore, session; Checkin libvolume; Checkout libvolume; "
    u"Clean drive; Commit; Config DBrecovery; "
    u"Copy: activedata, cloptset, domain, mgmtclass, policyset, profile, schedule, script, servergroup; "
    u"Define: association, backupset, clientaction, clientopt, cloptset, collocgroup, collocmember, "
    u"copygroup, "
    u"datamover, dbbackuptrigger, dbcopy, dbvolume, devclass, domain, drive, eventserver, grpmember, "
    u"library, "
    u"logcopy, logvolume, machine, machnodeassociation, mgmtclass, nodegroup, nodegroupmember, path, "
    u"policyset, "
    u"profassociation, profile, recmedmachassociation, recoverymedia, schedule, script, server, servergroup, "
    u"spacetrigger, stgpool, subscription, virtualfsmapping, volume; "
    u"Delete: association, backupset, clientopt, cloptset, collocgroup, collocmember, copygroup, datamover, "
    u"dbbackuptrigger, dbvolume, devclass, domain, drive, event, eventserver, filespace, grpmember, keyring, "
    u"library, logvolume, machine, machnodeassociation, mgmtclass, nodegroup, nodegroupmember, path, "
    u"policyset, "
    u"profassociation, profile, recmedmachassociation, recoverymedia, schedule, script, server, servergroup, "
    u"spacetrigger, stgpool, subscriber, subscription, virtualfsmapping, volhistory, volume; "
    u"Disable: events, sessions; Dismount volume; Enable: events, sessions; End eventlogging; Expire "
    u"inventory; "
    u"Export: admin, node, policy, server; Extend: db, dbspace, log; Generate: backupset, backupsettoc; "
    u"Grant: authority, proxynode; Halt; Identify duplicates; Import: admin, node, policy, server; "
    u"Insert machine; Issue message; Label libvolume; Lock: admin, node, profile; Macro; Migrate; "
    u"Move: data, drmedia, grpmember, media, nodedata; Notify subscribers; Parallel; Ping server; Prepare; "
    u"Query: actlog, admin, association, auditoccupancy, backupset, backupsetcontents, cloptset, "
    u"collocgroup, "
    u"content, copygroup, datamover, DB, dbbackuptrigger, DBspace, dbvolume, devclass, dirspace, domain, "
    u"drive, "
    u"drmedia, drmstatus, enabled, event, eventrules, eventserver, export, filespace, library, libvolume, "
    u"license, log, logvolume, machine, media, mgmtclass, mount, nasbackup, node, nodedata, nodegroup, "
    u"occupancy, option, path, policyset, process, profile, proxynode, recoverymedia, request, restore, "
    u"rpfcontent, rpfile, san, schedule, script, server, servergroup, session, shredstatus, spacetrigger, "
    u"sqlsession, status, stgpool, subscriber, subscription, system, tapealertmsg, toc, volhistory, volume; "
    u"Quit; Reclaim; Reconcile volumes; Reduce; Register: admin, license, node; Remove: admin, node; "
    u"Rename: admin, filespace, node, script, servergroup, stgpool; Reply; "
    u"reset: bufpool, dbmaxutilization, logconsumption, logmaxutilization, passexp; Restart export; "
    u"Restore: node, stgpool, volume; Revoke: authority, proxynode; Rollback; Run; Select; Serial; "
    u"Set: accounting, actlogretention, archiveretentionprotection, authentication, clientactduration, "
    u"configmanager, configrefresh, contextmessaging, crossdefine, dbreportmode, drmactivedatastgpool, "
    u"drmchecklabel, drmcmdfilename, drmcopystgpool, drmcouriername, drmdbbackupexpiredays, drmfileprocess, "
    u"drminstrprefix, drmnotmountablename, drmplanprefix, drmplanvpostfix, drmprimstgpool, drmrpfexpiredays, "
    u"drmvaultname, eventretention, invalidpwlimit, licenseauditperiod, logmode, maxcmdretries, "
    u"maxschedsessions, minpwlength, passexp, queryschedperiod, randomize, registration, retryperiod, "
    u"schedmodes, serverhladdress, serverlladdress, servername, serverpassword, serverurl, "
    u"sqldatetimeformat, "
    u"sqldisplaymode, sqlmathmode, subfile, summaryretention, tapealertmsg, tocloadretention; Setopt; "
    u"Unlock: admin, node, profile; "
    u"Update: admin, backupset, clientopt, cloptset, collocgroup, copygroup, datamover, dbbackuptrigger, "
    u"dbrecovery, devclass, domain, drive, drivemapping, library, libvolume, machine, mgmtclass, node, "
    u"nodegroup, path, policyset, profile, recoverymedia, schedule, script, server, servergroup, "
    u"spacetrigger, "
    u"stgpool, volhistory, volume; Validate policyset; Vary";

} // namespace

const QList<HelpTopic> &commandhelp()
{
    // The topic text is parsed once, on the first call, and the result is shared by later calls.
    static const QList<HelpTopic> topics = [] {
        QList<HelpTopic> out;
        const QStringList parts = QString::fromUtf16(kHelpTopics).split(u';', Qt::SkipEmptyParts);
        for (const QString &p : parts) {
            HelpTopic t;
            const qsizetype colon = p.indexOf(u':');
            // Without a colon the position is -1, and left(-1) returns the whole part: "Halt"
            // becomes a topic without items, while "Disable: events, sessions" becomes "Disable"
            // with two items. Trimming removes the blanks that follow the separators.
            t.caption = p.left(colon).trimmed();
            if (colon >= 0)
                for (const QString &i : p.mid(colon + 1).split(u',', Qt::SkipEmptyParts))
                    t.items.append(i.trimmed());
            out.append(t);
        }
        return out;
    }();
    return topics;
}

QString helpcommand(const QString &parent, const QString &caption)
{
    // An item needs its topic in front: "Cancel" and "process" give "help Cancel process". A topic
    // by itself has an empty parent: "help Halt".
    return parent.isEmpty() ? QStringLiteral("help ") + caption
                            : QStringLiteral("help ") + parent + u' ' + caption;
}

// --- personal commands ---------------------------------------------------------------------

QString PersCmds::oneline(const QString &text)
{
    QString t = text;
    // An entry has to stay on one line, because names and texts are matched by position in the
    // lists that are stored. Each break character becomes a blank, so a CR LF pair leaves two.
    t.replace(u'\r', u' ').replace(u'\n', u' ');
    return t;
}

void PersCmds::even()
{
    // The shorter list is padded with empty strings and the longer one is not cut, so no entry is
    // lost when the lists arrive with different lengths. Indexing both lists with one number
    // relies on this.
    const qsizetype n = std::max(names.size(), texts.size());
    names.resize(n);
    texts.resize(n);
}

// The name is the key, compared without regard to case. Saving "Daily" over "DAILY" replaces the
// text, takes over the new spelling and keeps the index; an unknown name goes to the end. Returns
// the index, or -1 when the name or text is blank after trimming.
int PersCmds::save(const QString &name, const QString &text)
{
    even();
    const QString n = oneline(name).trimmed();
    const QString t = oneline(text).trimmed();
    if (n.isEmpty() || t.isEmpty())
        return -1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(n, Qt::CaseInsensitive) == 0) {
            names[i] = n;
            texts[i] = t;
            return i;
        }
    names.append(n);
    texts.append(t);
    return int(names.size()) - 1;
}

void PersCmds::remove(int index)
{
    even();
    if (index < 0 || index >= names.size())
        return;
    names.removeAt(index);
    texts.removeAt(index);
}

QStringList PersCmds::pairs() const
{
    // even() changes the lists, so this const method works on a copy. The result alternates name
    // and text, the layout appendpairs reads.
    PersCmds p = *this;
    p.even();
    QStringList out;
    for (int i = 0; i < p.names.size(); ++i)
        out << oneline(p.names[i]) << oneline(p.texts[i]);
    return out;
}

int PersCmds::appendpairs(const QStringList &lines)
{
    even();
    int added = 0;
    // Takes two lines at a time, and a last line without a partner is ignored: five lines add two
    // entries. Unlike save, this neither looks for an existing name nor refuses blank values.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        names.append(oneline(lines[i]));
        texts.append(oneline(lines[i + 1]));
        ++added;
    }
    return added;
}

PersCmds PersCmds::load(const QString &folder)
{
    PersCmds p;
    // The file name is appended directly, so folder must end with a separator. The two lists are
    // read separately and may differ in length, hence the even() below.
    p.names = loadtextlist(folder + QStringLiteral("perscmd1.dat"));
    p.texts = loadtextlist(folder + QStringLiteral("perscmd2.dat"));
    p.even();
    return p;
}

bool PersCmds::store(const QString &folder, QString *error) const
{
    PersCmds p = *this;
    p.even();
    QStringList n, t;
    for (int i = 0; i < p.names.size(); ++i) {
        n.append(oneline(p.names[i]));
        t.append(oneline(p.texts[i]));
    }
    // The texts are written only after the names were saved, and the result is true only when both
    // succeeded.
    return savetextlist(folder + QStringLiteral("perscmd1.dat"), n, error) &&
           savetextlist(folder + QStringLiteral("perscmd2.dat"), t, error);
}

// --- error details ------------------------------------------------------------------------

QString actwindowcommand(const QDateTime &time)
{
    // Five minutes either side of the time. Date and time are shifted together, so the window may
    // cross midnight: 00:02 gives 23:57 of the day before up to 00:07.
    const QDateTime from = time.addSecs(-300), to = time.addSecs(300);
    const QString d = QStringLiteral("MM/dd/yyyy"), t = QStringLiteral("HH:mm");
    return QStringLiteral("q act begind=") + from.toString(d) + QStringLiteral(" begint=") +
           from.toString(t) + QStringLiteral(" endd=") + to.toString(d) + QStringLiteral(" endt=") +
           to.toString(t);
}

ErrLineQuery parseerrline(const QString &line, const FormatLocale &loc)
{
    ErrLineQuery q;
    // The leading blank is part of the search, so letters inside a word do not match. ANR is tried
    // across the whole line before ANE; with neither, the result is returned with ok not set.
    qsizetype at = line.indexOf(QLatin1String(" ANR"));
    if (at < 0)
        at = line.indexOf(QLatin1String(" ANE"));
    if (at < 0)
        return q;
    q.ok = true;
    // Skips the blank that was matched. In "?12:00:00 ANR2017I Text" the blank is at 9 and the
    // offset is 10, so the number takes 10 to 17 and the text starts at 19, which is offset + 9.
    // Character 0 is left out of the time part.
    q.offset = int(at + 1);
    q.msgno = line.mid(q.offset, 8);
    q.message = {line.mid(1, q.offset - 1).trimmed(), q.msgno, line.mid(q.offset + 9, 256)};
    // Help is asked for without the severity letter: ANR2017I becomes "help ANR2017".
    q.helpcmd = QStringLiteral("help ") + q.msgno.left(7);
    // A time that cannot be parsed leaves actcmd unset while ok stays true, so the two have to be
    // tested separately.
    if (const std::optional<double> v = parsedatetime(line.mid(1, 25).trimmed(), loc)) {
        q.time = plat::fromTDateTime(*v);
        q.actcmd = actwindowcommand(q.time);
    }
    return q;
}

// --- activity log query --------------------------------------------------------------------

namespace {

// A value as it goes into the command: a plain ISP name as it stands, anything else quoted.
// The quoting module writes a double quote and ">" for transport already; the console's command
// runner adds that backslash itself, so the value keeps its bare quotes and ">" here.
Quoted commandvalue(QStringView field, const QString &value)
{
    Quoted plain = ispname(field, value, true);
    // A blank inside the value sends even an accepted name to the quoting below, because unquoted
    // it would end the value in the command.
    if (plain && !value.trimmed().contains(u' '))
        return plain;
    Quoted q = ispvalue(field, value);
    if (q)
        q.text.replace(QLatin1String("\\\""), QLatin1String("\""))
            .replace(QLatin1String("\\>"), QLatin1String(">"));
    return q;
}

} // namespace

BuiltCommand buildactlog(const ActlogQuery &q)
{
    // The command is assigned at the very end, so a result with an error carries no command. The
    // first value that fails stops the build, and blank optional fields add no keyword.
    BuiltCommand b;
    QString c = QStringLiteral("q act begind=") + q.begind.toString(QStringLiteral("MM/dd/yyyy")) +
                QStringLiteral(" endd=") + q.endd.toString(QStringLiteral("MM/dd/yyyy")) +
                QStringLiteral(" begint=") + q.begint.toString(QStringLiteral("HH:mm:ss")) +
                QStringLiteral(" endt=") + q.endt.toString(QStringLiteral("HH:mm:ss"));
    if (!q.msgno.trimmed().isEmpty()) {
        const Quoted v = ispnumber(u"Message no.", q.msgno, 0, 9999);
        if (!v) {
            b.error = v.error;
            return b;
        }
        c += QStringLiteral(" msgno=") + v.text;
    }
    if (!q.search.trimmed().isEmpty()) {
        // The server reads a double quote inside the search text as the end of the text.
        if (q.search.contains(u'"')) {
            b.error = QStringLiteral("The value of Search string cannot contain a double quote");
            return b;
        }
        const Quoted v = commandvalue(u"Search string", q.search);
        if (!v) {
            b.error = v.error;
            return b;
        }
        c += QStringLiteral(" search=") + v.text;
    }
    static const char *const origins[] = {"All", "Server", "Client"};
    // The clamp keeps the index inside the three names: a negative origin gives All.
    c += QStringLiteral(" or=") + QLatin1String(origins[std::clamp(q.origin, 0, 2)]);
    if (q.origin == 2) {
        // The entries refer to the strings in q instead of copying them, which is fine as the
        // table lives no longer than this block. Its order is the order of the keywords in the
        // command.
        const struct
        {
            const char16_t *field;
            const char *keyword;
            const QString &value;
        } parts[] = {{u"Nodename", " node=", q.node},
                     {u"Owner name", " owner=", q.owner},
                     {u"Schedule name", " sched=", q.sched},
                     {u"Domain", " domain=", q.domain}};
        for (const auto &p : parts) {
            if (p.value.trimmed().isEmpty())
                continue;
            const Quoted v = commandvalue(QStringView(p.field), p.value);
            if (!v) {
                b.error = v.error;
                return b;
            }
            c += QLatin1String(p.keyword) + v.text;
        }
        if (!q.ses.trimmed().isEmpty()) {
            // The session number has no limit of its own here beyond the largest int, unlike the
            // message number with its four digits.
            const Quoted v = ispnumber(u"Session number", q.ses, 0, std::numeric_limits<int>::max());
            if (!v) {
                b.error = v.error;
                return b;
            }
            c += QStringLiteral(" ses=") + v.text;
        }
    }
    b.command = c;
    return b;
}

// --- database explorer -------------------------------------------------------------------

QStringList selectcaptions(const QString &cmd)
{
    // The keywords are searched in a lower-case copy, but the columns are cut from cmd at the same
    // positions, so captions keep their spelling.
    const QString low = cmd.toLower();
    const qsizetype s = low.indexOf(QLatin1String("select "));
    if (s < 0)
        return {};
    // The 7 is the length of "select " with its blank. "SELECT node_name, Total FROM t" gives
    // "node_name" and "Total"; without a FROM after the SELECT the list is empty.
    const qsizetype f = low.indexOf(QLatin1String(" from"), s + 7);
    if (f < 0)
        return {};
    QStringList out;
    for (const QString &c : cmd.mid(s + 7, f - s - 7).split(u','))
        out.append(c.trimmed());
    return out;
}

QString tablelistselect()
{
    return QStringLiteral(
        "select tabname from tables where tabschema='ADSM' or tabschema='TSMDB1' order by tabname");
}

QString columnlistselect(const QString &table)
{
    // The name goes through sqlstring before it enters the statement, and its result is inserted
    // without further quoting. A name it refuses gives an empty string, which the caller must not
    // run.
    const Quoted t = sqlstring(u"Table", table);
    if (!t)
        return {};
    return QStringLiteral("select distinct colname,typename from columns where tabname=") + t.text +
           QStringLiteral(" order by colname");
}

} // namespace korv
