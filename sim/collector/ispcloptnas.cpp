/*
 * Answers the simulated server's commands for client option sets, virtual file space mappings and
 * NAS images, and fills the demo rows that those commands read. A handler takes the parsed words
 * and keywords, checks them against the tables through env.db, refuses bad input before its first
 * write and answers with a message or with rows. The tables are the only state the handlers share,
 * so a define shows up in the next copy, query or delete. Backup and restore only start a process
 * and add no image themselves. The images and tables of contents that the two NAS queries list
 * come from the demo generator.
 */
#include "ispcloptnas.h"

#include "ispcmd.h"
#include "ispcmdtable.h"
#include "ispdb.h"
#include "ispops.h"
#include "platform/tdatetime.h"

#include <QRegularExpression>

namespace sim {

namespace {

// Runs one SELECT and hands its rows back by value. A query that yields nothing gives an empty
// list, which the existence checks below read as "not there".
QList<QVariantList> rowsOf(IspDb &db, const QString &sql, const QVariantList &args)
{
    QList<QVariantList> rows;
    db.query(sql, args, &rows);
    return rows;
}

// Compares the name exactly as given, so callers pass it in upper case, the form in which the
// handlers here look names up and store them.
bool setExists(IspDb &db, const QString &set)
{
    return !rowsOf(db, QStringLiteral("SELECT 1 FROM CLOPTSETS WHERE OPTIONSET_NAME=?"), {set}).isEmpty();
}

// The shared answer for a set that setExists did not find; the title becomes %1, so the message
// names the command that failed.
IspResult setMissing(const QString &title, const QString &set)
{
    return message(rc::notFound,
                   QStringLiteral("ANR2053E %1: Option set %2 is not defined.").arg(title, set));
}

// A choice value: the stored word of the first choice it abbreviates, empty when none.
QString choice(const QString &value, std::initializer_list<const char *> choices)
{
    for (const char *c : choices)
        if (abbrevMatches(QLatin1String(c), value))
            return QString::fromLatin1(c);
    // A null string, which callers test with isEmpty() to refuse the value. This works only as
    // long as no listed choice is itself empty.
    return {};
}

// DEFine CLIENTOpt set option value [Force=] [SEQnumber=]
IspResult defineClientOpt(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE CLIENTOPT");
    // The verb and the object type are words 0 and 1, so the operands start at index 2: set,
    // option and value make five words in all.
    if (cmd.words.size() < 5)
        return missingParameter(title);
    const QString set = cmd.words.at(2).toUpper(), option = cmd.words.at(3).toUpper();
    // A sixth word means the value was not given as one word. The message names that extra word
    // when there is one, and otherwise the option.
    if (cmd.words.size() > 5 || option.isEmpty())
        return invalidParameter(title, cmd.words.value(5, option));
    if (!setExists(env.db, set))
        return setMissing(title, set);
    // The length is counted in UTF-16 units, not bytes, so 255 accented letters still pass. The
    // message says "option value" instead of repeating the long text.
    if (cmd.words.at(4).size() > 255)
        return invalidParameter(title, QStringLiteral("option value"));
    QString force = QStringLiteral("No");
    // -1 stands for "no number given". The range check below refuses negative input, so a user can
    // never produce this mark.
    int seq = -1;
    for (const auto &[key, value] : cmd.params) {
        if (abbrevMatches(QStringLiteral("Force"), key)) {
            const QString f = choice(value, {"Yes", "No"});
            if (f.isEmpty())
                return invalidParameter(title, value);
            force = f;
        } else if (abbrevMatches(QStringLiteral("SEQnumber"), key)) {
            bool ok = false;
            seq = value.toInt(&ok);
            if (!ok || seq < 0 || seq > 9999)
                return invalidParameter(title, value);
        } else {
            return invalidParameter(title, key);
        }
    }
    // Without a number the option goes behind everything in the set, whatever the option names: a
    // set holding 0, 5 and 10 gives 11, and an empty set gives 0 because COALESCE turns the
    // missing maximum into -1. Such a number is above all existing ones, so only a number given by
    // the user needs the duplicate check in the other branch. That check covers option and number
    // together, so two different options may share a number.
    if (seq < 0) {
        const QList<QVariantList> max = rowsOf(
            env.db,
            QStringLiteral("SELECT COALESCE(MAX(SEQNUMBER),-1)+1 FROM CLIENTOPTS WHERE OPTIONSET_NAME=?"),
            {set});
        seq = max.isEmpty() ? 0 : max.first().first().toInt();
    } else if (!rowsOf(env.db,
                       QStringLiteral("SELECT 1 FROM CLIENTOPTS WHERE OPTIONSET_NAME=? AND OPTION_NAME=? AND "
                                      "SEQNUMBER=?"),
                       {set, option, seq})
                    .isEmpty()) {
        return message(rc::exists, QStringLiteral("ANR2055E %1: Option %2 with sequence number %3 already "
                                                  "exists in option set %4.")
                                       .arg(title, option)
                                       .arg(seq)
                                       .arg(set));
    }
    env.db.query(
        QStringLiteral("INSERT INTO CLIENTOPTS (OPTIONSET_NAME,OPTION_NAME,SEQNUMBER,OPTION_VALUE,FORCE) "
                       "VALUES (?,?,?,?,?)"),
        {set, option, seq, cmd.words.at(4), force}, nullptr);
    return message(rc::ok, QStringLiteral("ANR2050I Option %1 defined in option set %2.").arg(option, set));
}

// DELete CLIENTOpt set option [SEQnumber=n|ALL]
IspResult deleteClientOpt(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE CLIENTOPT");
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString set = cmd.words.at(2).toUpper(), option = cmd.words.at(3).toUpper();
    if (!setExists(env.db, set))
        return setMissing(title, set);
    QString seq = QStringLiteral("ALL");
    for (const auto &[key, value] : cmd.params) {
        if (!abbrevMatches(QStringLiteral("SEQnumber"), key))
            return invalidParameter(title, key);
        seq = value.toUpper();
    }
    // Three cases come out of this conversion: "5" is a number and narrows the DELETE, "ALL" is
    // none but is allowed and removes each entry of the option, and another text such as "5X" is
    // refused. The value was put in upper case above, so "all" works too.
    bool numbered = false;
    const int n = seq.toInt(&numbered);
    if (!numbered && seq != u"ALL")
        return invalidParameter(title, seq);
    QString sql = QStringLiteral("DELETE FROM CLIENTOPTS WHERE OPTIONSET_NAME=? AND OPTION_NAME=?");
    // The arguments bind by position, so the number must be appended after set and option, just as
    // its condition is appended to the SQL.
    QVariantList args{set, option};
    if (numbered) {
        sql += QStringLiteral(" AND SEQNUMBER=?");
        args.append(n);
    }
    env.db.query(sql, args, nullptr);
    // The option is not looked up beforehand; the number of deleted rows tells whether it was
    // there. Keep this directly behind the DELETE, so that no other statement comes between them.
    if (env.db.changes() == 0)
        return noMatch(title);
    return message(rc::ok, QStringLiteral("ANR2052I Option %1 deleted from option set %2.").arg(option, set));
}

// COPy CLOptset from to
IspResult copyOptionSet(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("COPY CLOPTSET");
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString from = cmd.words.at(2).toUpper(), to = cmd.words.at(3).toUpper();
    if (!setExists(env.db, from))
        return setMissing(title, from);
    // The target must be new: a copy never merges its options into an existing set.
    if (setExists(env.db, to))
        return message(rc::exists,
                       QStringLiteral("ANR2046E %1: Option set %2 is already defined.").arg(title, to));
    // The description is carried over, but the copy names the administrator who ran the command as
    // its last updater and starts with an empty PROFILE.
    env.db.query(QStringLiteral("INSERT INTO CLOPTSETS (OPTIONSET_NAME,DESCRIPTION,LAST_UPDATE_BY,PROFILE) "
                                "SELECT ?,DESCRIPTION,?,'' FROM CLOPTSETS WHERE OPTIONSET_NAME=?"),
                 {to, env.admin, from}, nullptr);
    // Sequence numbers and force flags are taken over unchanged, so the copied options keep their
    // order.
    env.db.query(
        QStringLiteral("INSERT INTO CLIENTOPTS (OPTIONSET_NAME,OPTION_NAME,SEQNUMBER,OPTION_VALUE,FORCE) "
                       "SELECT ?,OPTION_NAME,SEQNUMBER,OPTION_VALUE,FORCE FROM CLIENTOPTS "
                       "WHERE OPTIONSET_NAME=?"),
        {to, from}, nullptr);
    return message(rc::ok, QStringLiteral("ANR2048I Option set %1 copied to %2.").arg(from, to));
}

// DELete CLOptset name: the set and its options.
IspResult deleteOptionSet(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE CLOPTSET");
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString set = cmd.words.at(2).toUpper();
    if (!setExists(env.db, set))
        return setMissing(title, set);
    // The options are rows of their own, tied to the set by its name alone. If they stayed, a
    // later set of the same name would take them over.
    env.db.query(QStringLiteral("DELETE FROM CLIENTOPTS WHERE OPTIONSET_NAME=?"), {set}, nullptr);
    env.db.query(QStringLiteral("DELETE FROM CLOPTSETS WHERE OPTIONSET_NAME=?"), {set}, nullptr);
    return message(rc::ok, QStringLiteral("ANR2049I Option set %1 deleted.").arg(set));
}

// ---- NAS -------------------------------------------------------------------------------------

bool nasNode(IspDb &db, const QString &node)
{
    // The type is compared in upper case, but the node name as it stands, so callers convert the
    // name first. An unknown node and a node of another type both give false.
    return !rowsOf(db, QStringLiteral("SELECT 1 FROM NODES WHERE NODE_NAME=? AND upper(NODETYPE)='NAS'"),
                   {node})
                .isEmpty();
}

IspResult notNas(const QString &title, const QString &node)
{
    return message(rc::notFound, QStringLiteral("ANR1605E %1: Node %2 is not a NAS node.").arg(title, node));
}

// "Yes" for NAMEType=HEXadecimal, "No" for SERVER; empty for another value.
QString hexFlag(const QString &nametype)
{
    const QString t = choice(nametype, {"SERVER", "HEXadecimal"});
    return t.isEmpty() ? QString() : t == u"SERVER" ? QStringLiteral("No") : QStringLiteral("Yes");
}

// Describes the mapping table, its key columns and its shown fields for the generic queryObjects.
// It is built on the first call, and the same object is returned from then on, so the reference
// stays valid.
const ObjectType &vfsType()
{
    static const ObjectType t{"VIRTUALFSmapping",
                              "VIRTUALFSMAPPING",
                              "Virtual file space mapping",
                              "VFSMAPPINGS",
                              "NODE_NAME,VIRTUAL_FS_NAME",
                              false,
                              "ANR2219I Virtual file space mapping %1 updated.",
                              {{"Node Name", "NODE_NAME", true},
                               {"Virtual Filespace Mapping Name", "VIRTUAL_FS_NAME", true},
                               {"Filesystem", "FILESYSTEM", true},
                               {"Path", "PATH", true},
                               {"Hexadecimal Path?", "HEXADECIMAL", true}},
                              {}};
    return t;
}

// A mapping is identified by node and virtual name together, so two nodes can use the same virtual
// name. The virtual name is compared as typed, since the handlers convert only the node to upper
// case.
bool mappingExists(IspDb &db, const QString &node, const QString &vfs)
{
    return !rowsOf(db, QStringLiteral("SELECT 1 FROM VFSMAPPINGS WHERE NODE_NAME=? AND VIRTUAL_FS_NAME=?"),
                   {node, vfs})
                .isEmpty();
}

// DEFine VIRTUALFSmapping node vfs filesystem path [NAMEType=]
IspResult defineMapping(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DEFINE VIRTUALFSMAPPING");
    if (cmd.words.size() < 6)
        return missingParameter(title);
    const QString node = cmd.words.at(2).toUpper(), vfs = cmd.words.at(3);
    // The virtual name must begin with a slash. As in the other define, the message names the
    // first surplus word if there is one, and otherwise the name that failed.
    if (cmd.words.size() > 6 || !vfs.startsWith(u'/'))
        return invalidParameter(title, cmd.words.value(6, vfs));
    if (!nasNode(env.db, node))
        return notNas(title, node);
    QString hex = QStringLiteral("No");
    for (const auto &[key, value] : cmd.params) {
        // A wrong value and an unknown keyword take the same exit, so the message names the
        // keyword in both cases.
        if (!abbrevMatches(QStringLiteral("NAMEType"), key) || hexFlag(value).isEmpty())
            return invalidParameter(title, key);
        hex = hexFlag(value);
    }
    if (mappingExists(env.db, node, vfs))
        return message(
            rc::exists,
            QStringLiteral("ANR2216E %1: Virtual file space mapping %2 already exists for node %3.")
                .arg(title, vfs, node));
    const QString path = cmd.words.at(5);
    // The path is stored twice, as typed and as the hexadecimal digits of its UTF-8 bytes: "/vol"
    // also becomes "2f766f6c". This happens whatever NAMEType says; the flag goes into its own
    // column and does not change how the path is stored.
    env.db.query(QStringLiteral("INSERT INTO VFSMAPPINGS (NODE_NAME,VIRTUAL_FS_NAME,FILESYSTEM,PATH,HEXPATH,"
                                "HEXADECIMAL) VALUES (?,?,?,?,?,?)"),
                 {node, vfs, cmd.words.at(4), path, QString::fromLatin1(path.toUtf8().toHex()), hex},
                 nullptr);
    return message(
        rc::ok, QStringLiteral("ANR2217I Virtual file space mapping %1 defined for node %2.").arg(vfs, node));
}

// UPDate VIRTUALFSmapping node vfs [FILESystem=] [PATH=] [NAMEType=]
IspResult updateMapping(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("UPDATE VIRTUALFSMAPPING");
    // At least one keyword is required, because each one adds to the SET list and an empty list
    // would make the UPDATE invalid SQL.
    if (cmd.words.size() < 4 || cmd.params.isEmpty())
        return missingParameter(title);
    const QString node = cmd.words.at(2).toUpper(), vfs = cmd.words.at(3);
    if (!mappingExists(env.db, node, vfs))
        return noMatch(title);
    QStringList sets;
    QVariantList args;
    // Assignments and values grow side by side and must stay in the same order, since the values
    // bind by position. PATH adds two of each, so that HEXPATH keeps matching the path. The node
    // and the virtual name follow after the loop, for the WHERE clause.
    for (const auto &[key, value] : cmd.params) {
        if (abbrevMatches(QStringLiteral("FILESystem"), key)) {
            sets << QStringLiteral("FILESYSTEM=?");
            args << value;
        } else if (abbrevMatches(QStringLiteral("PATH"), key)) {
            sets << QStringLiteral("PATH=?") << QStringLiteral("HEXPATH=?");
            args << value << QString::fromLatin1(value.toUtf8().toHex());
        } else if (abbrevMatches(QStringLiteral("NAMEType"), key) && !hexFlag(value).isEmpty()) {
            sets << QStringLiteral("HEXADECIMAL=?");
            args << hexFlag(value);
        } else {
            return invalidParameter(title, key);
        }
    }
    args << node << vfs;
    // Only the fixed column texts collected above are put into the SQL; what the user typed goes
    // in as bound values.
    env.db.query(QStringLiteral("UPDATE VFSMAPPINGS SET %1 WHERE NODE_NAME=? AND VIRTUAL_FS_NAME=?")
                     .arg(sets.join(u',')),
                 args, nullptr);
    return message(
        rc::ok, QStringLiteral("ANR2219I Virtual file space mapping %1 updated for node %2.").arg(vfs, node));
}

// The mapping is looked up first, so an unknown one is answered with "no match" and the DELETE
// runs only for a row that was found.
IspResult deleteMapping(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("DELETE VIRTUALFSMAPPING");
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString node = cmd.words.at(2).toUpper(), vfs = cmd.words.at(3);
    if (!mappingExists(env.db, node, vfs))
        return noMatch(title);
    env.db.query(QStringLiteral("DELETE FROM VFSMAPPINGS WHERE NODE_NAME=? AND VIRTUAL_FS_NAME=?"),
                 {node, vfs}, nullptr);
    return message(
        rc::ok, QStringLiteral("ANR2218I Virtual file space mapping %1 deleted for node %2.").arg(vfs, node));
}

// Filtering and formatting are left to the generic query; the only thing special to mappings is
// the description from vfsType.
IspResult queryMapping(CommandEnv &env, const ParsedCommand &cmd)
{
    return queryObjects(env, cmd, vfsType());
}

// The parameters of a NAS backup or restore: each keyword one of the allowed patterns with a
// value among its choices (none: any value); TYPE only from 6.1. An error result otherwise.
struct NasParam
{
    const char *abbrev;
    // An initializer_list does not own its words. They live until the end of the call that spells
    // them out in braces, so a NasParam must not be kept beyond checkNasParams.
    std::initializer_list<const char *> choices;
};

std::optional<IspResult> checkNasParams(CommandEnv &env, const ParsedCommand &cmd, const QString &title,
                                        std::initializer_list<NasParam> allowed)
{
    for (const auto &[key, value] : cmd.params) {
        const NasParam *hit = nullptr;
        // The search does not stop at a hit, so if a keyword fitted two patterns the later one
        // would win. Patterns in one list should therefore not share an abbreviation.
        for (const NasParam &p : allowed)
            if (abbrevMatches(QLatin1String(p.abbrev), key))
                hit = &p;
        if (!hit || (QLatin1String(hit->abbrev) == u"TYPE" && env.facts.vrm() < 610))
            return invalidParameter(title, key);
        // Here the message names the value, while an unknown keyword above is named itself.
        if (hit->choices.size() > 0 && choice(value, hit->choices).isEmpty())
            return invalidParameter(title, value);
    }
    return std::nullopt;
}

// BAckup NOde node [filesystem] [MGmtclass=] [TOC=] [WAIT=] [MODE=] [TYPE=]
IspResult backupNode(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("BACKUP NODE");
    if (cmd.words.size() < 3)
        return missingParameter(title);
    const QString node = cmd.words.at(2).toUpper();
    if (!nasNode(env.db, node))
        return notNas(title, node);
    // The keywords are checked for form only. TOC, WAIT, MODE and TYPE have no further effect
    // here: the process text carries just the node and the file system.
    if (auto failed = checkNasParams(env, cmd, title,
                                     {{"MGmtclass", {}},
                                      {"TOC", {"Preferred", "No", "Yes"}},
                                      {"WAIT", {"Yes", "No"}},
                                      {"MODE", {"Differential", "Full"}},
                                      {"TYPE", {"BACKUPImage", "SNAPMirror"}}}))
        return *failed;
    const QString mg = cmd.param(QStringLiteral("MGmtclass")).toUpper();
    // The class is looked up only if one was given, and it has to be in an ACTIVE policy set; a
    // class that exists only in other sets is refused.
    if (!mg.isNull() &&
        rowsOf(env.db, QStringLiteral("SELECT 1 FROM MGMTCLASSES WHERE SET_NAME='ACTIVE' AND CLASS_NAME=?"),
               {mg})
            .isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR1520E %1: Management class %2 is not defined.").arg(title, mg));
    const QString fs = cmd.words.value(3, QStringLiteral("*"));
    return startProcess(env, QStringLiteral("Backup NAS"),
                        QStringLiteral("Backing up node %1, file system %2.").arg(node, fs));
}

// RESTore NOde node source destination [WAIT=] [NAMEType=] [FILEList=] [PITDate=] [PITTime=] [TYPE=]
IspResult restoreNode(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("RESTORE NODE");
    if (cmd.words.size() < 4)
        return missingParameter(title);
    const QString node = cmd.words.at(2).toUpper();
    if (!nasNode(env.db, node))
        return notNas(title, node);
    if (auto failed = checkNasParams(env, cmd, title,
                                     {{"WAIT", {"Yes", "No"}},
                                      {"NAMEType", {"SERVER", "HEXadecimal", "UNIcode"}},
                                      {"FILEList", {}},
                                      {"PITDate", {}},
                                      {"PITTime", {}},
                                      {"TYPE", {"BACKUPImage", "SNAPMirror"}}}))
        return *failed;
    // Without a destination the file system is restored onto its source, so the text then names
    // the same file system twice.
    const QString dest = cmd.words.value(4, cmd.words.at(3));
    return startProcess(
        env, QStringLiteral("Restore NAS"),
        QStringLiteral("Restoring node %1, file system %2 to %3.").arg(node, cmd.words.at(3), dest));
}

// The search is unanchored and ignores case: a pattern hits when it fits some part of the text.
// This lets "*" match a path such as "/vol/a", although the conversion does not let a star run
// across a slash.
bool wildMatches(const QString &pattern, const QString &text)
{
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(
                                  pattern, QRegularExpression::UnanchoredWildcardConversion),
                              QRegularExpression::CaseInsensitiveOption)
        .match(text)
        .hasMatch();
}

// A date of the server's format and a time ("hh:mm" or "hh:mm:ss"); invalid when they are not.
QDateTime dateAndTime(const ServerFacts &facts, const QString &date, const QString &time)
{
    const QDate d = QDate::fromString(date, facts.dateFormat);
    // The longer form is tried first and the short one only when it fails: "9:05:30" is taken as
    // it is, and "9:05" becomes 09:05:00.
    QTime t = QTime::fromString(time, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(time, QStringLiteral("H:mm"));
    return d.isValid() && t.isValid() ? plat::localdatetime(d, t) : QDateTime();
}

// Turns a stored timestamp into what the user sees: the date in the server's own format, then the
// time with a 24-hour clock.
QString shownDate(const ServerFacts &facts, const QString &stamp)
{
    return parseIspTimestamp(stamp).toString(facts.dateFormat + QStringLiteral(" HH:mm:ss"));
}

// Query NASBAckup node filesystem [BEGINDate= BEGINTime= ENDDate= ENDTime=] [TYPE=]: one row per
// image; SnapMirror images have no table-of-contents field.
IspResult queryNasBackup(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY NASBACKUP");
    if (cmd.words.size() < 3)
        return missingParameter(title);
    // The default times widen a bare date to the whole day: a begin date counts from 00:00 and an
    // end date up to 23:59:59.
    QString begind, begint = QStringLiteral("00:00"), endd, endt = QStringLiteral("23:59:59");
    bool snapmirror = false;
    // The order of the branches matters for TYPE: before 6.1, or with an unknown word, it falls
    // through to the last branch and is refused there. Format is accepted but changes nothing.
    for (const auto &[key, value] : cmd.params) {
        if (abbrevMatches(QStringLiteral("BEGINDate"), key))
            begind = value;
        else if (abbrevMatches(QStringLiteral("BEGINTime"), key))
            begint = value;
        else if (abbrevMatches(QStringLiteral("ENDDate"), key))
            endd = value;
        else if (abbrevMatches(QStringLiteral("ENDTime"), key))
            endt = value;
        else if (abbrevMatches(QStringLiteral("TYPE"), key) && env.facts.vrm() >= 610 &&
                 !choice(value, {"BACKUPImage", "SNAPMirror"}).isEmpty())
            snapmirror = choice(value, {"BACKUPImage", "SNAPMirror"}) == u"SNAPMirror";
        else if (!abbrevMatches(QStringLiteral("Format"), key))
            return invalidParameter(title, key);
    }
    // Both limits stay invalid unless their date is given, and the row filter takes an invalid
    // limit as "no limit". A time without its date therefore has no effect.
    QDateTime from, to;
    if (!begind.isEmpty() && !(from = dateAndTime(env.facts, begind, begint)).isValid())
        return invalidParameter(title, begind);
    if (!endd.isEmpty() && !(to = dateAndTime(env.facts, endd, endt)).isValid())
        return invalidParameter(title, endd);
    QList<QVariantList> rows;
    env.db.query(
        QStringLiteral("SELECT NODE_NAME,FILESPACE_NAME,OBJECT_TYPE,SIZE_MB,CREATED,HAS_TOC,CLASS_NAME,"
                       "STGPOOL_NAME FROM SIM_NASIMAGES WHERE SNAPMIRROR=? ORDER BY NODE_NAME,CREATED"),
        {snapmirror ? 1 : 0}, &rows);
    IspResult out;
    const QString fs = cmd.words.value(3, QStringLiteral("*"));
    // Node, file system and period are filtered here and not in the SQL, because the names may be
    // patterns. Both limits are inclusive: an image created exactly at the begin or end time is
    // listed.
    for (const QVariantList &r : rows) {
        const QDateTime created = parseIspTimestamp(r.at(4).toString());
        if (!wildMatches(cmd.words.at(2), r.at(0).toString()) || !wildMatches(fs, r.at(1).toString()) ||
            (from.isValid() && created < from) || (to.isValid() && created > to))
            continue;
        QStringList row{r.at(0).toString(), r.at(1).toString(), r.at(2).toString(),
                        QString::number(r.at(3).toDouble(), 'f', 2),
                        shownDate(env.facts, r.at(4).toString())};
        // The number of columns depends on the type: eight fields for ordinary images, seven for
        // SnapMirror ones, where class and pool move up by one.
        if (!snapmirror)
            row << r.at(5).toString();
        row << r.at(6).toString() << r.at(7).toString();
        out.rows.append(row);
    }
    if (out.rows.isEmpty())
        return noMatch(title);
    return out;
}

// Query TOC node filesystem CREATIONDate= CREATIONTime= [Format=]: the table of contents of one
// image as rows of name, hexadecimal name, type, size and time of the last change.
IspResult queryToc(CommandEnv &env, const ParsedCommand &cmd)
{
    const QString title = QStringLiteral("QUERY TOC");
    if (cmd.words.size() < 4)
        return missingParameter(title);
    // If a keyword is absent its text does not parse, so both date and time are required. An error
    // in either is reported as CREATIONDATE.
    const QDateTime at = dateAndTime(env.facts, cmd.param(QStringLiteral("CREATIONDate")),
                                     cmd.param(QStringLiteral("CREATIONTime")));
    if (!at.isValid())
        return invalidParameter(title, QStringLiteral("CREATIONDATE"));
    QList<QVariantList> rows;
    // The image must be hit exactly. The typed time is turned into the stored form by ispTimestamp
    // and compared for equality, so a time without seconds finds only an image created at second
    // 00. No wildcards apply here, and the file system name is taken as typed.
    env.db.query(QStringLiteral("SELECT NAME,HEXNAME,TYPE,SIZE,CHANGED FROM SIM_NASTOC WHERE NODE_NAME=? AND "
                                "FILESPACE_NAME=? AND CREATED=? ORDER BY NAME"),
                 {cmd.words.at(2).toUpper(), cmd.words.at(3), ispTimestamp(at)}, &rows);
    IspResult out;
    for (const QVariantList &r : rows)
        out.rows.append({r.at(0).toString(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString(),
                         shownDate(env.facts, r.at(4).toString())});
    if (out.rows.isEmpty())
        return message(rc::notFound,
                       QStringLiteral("ANR2034E %1: No table of contents for this image.").arg(title));
    return out;
}

} // namespace

// Ties each verb and object to its handler. The texts are patterns for abbreviations, so their
// capitals matter. Option sets themselves get only copy and delete here.
void addOptionSetNasCommands(CommandTable &t)
{
    t.add(QStringLiteral("DEFine"), QStringLiteral("CLIENTOpt"), defineClientOpt);
    t.add(QStringLiteral("DELete"), QStringLiteral("CLIENTOpt"), deleteClientOpt);
    t.add(QStringLiteral("COPy"), QStringLiteral("CLOptset"), copyOptionSet);
    t.add(QStringLiteral("DELete"), QStringLiteral("CLOptset"), deleteOptionSet);
    t.add(QStringLiteral("DEFine"), QStringLiteral("VIRTUALFSmapping"), defineMapping);
    t.add(QStringLiteral("UPDate"), QStringLiteral("VIRTUALFSmapping"), updateMapping);
    t.add(QStringLiteral("DELete"), QStringLiteral("VIRTUALFSmapping"), deleteMapping);
    t.add(QStringLiteral("Query"), QStringLiteral("VIRTUALFSmapping"), queryMapping);
    t.add(QStringLiteral("BAckup"), QStringLiteral("NOde"), backupNode);
    t.add(QStringLiteral("RESTore"), QStringLiteral("NOde"), restoreNode);
    t.add(QStringLiteral("Query"), QStringLiteral("NASBAckup"), queryNasBackup);
    t.add(QStringLiteral("Query"), QStringLiteral("TOC"), queryToc);
}

// Nodes and file spaces must be in the database already, as the NAS rows are derived from them;
// without a NAS node only the option set is made. It stops at the first failing insert and returns
// false. No transaction is opened here, so rows written before that stay unless the caller rolls
// them back.
bool genOptionSetNasDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error)
{
    auto run = [&](const QString &sql, const QVariantList &args) {
        return db.query(sql, args, nullptr, error);
    };
    if (!run(QStringLiteral("INSERT INTO CLOPTSETS (OPTIONSET_NAME,DESCRIPTION,LAST_UPDATE_BY,PROFILE) "
                            "VALUES ('MIXOPTS',?,'ADMIN','')"),
             {QStringLiteral("Options of the \"mixed\" clients, café")}))
        return false;
    const struct
    {
        const char *option;
        int seq;
        const char16_t *value;
        const char *force;
    } options[] = {
        {"COMPRESSION", 0, u"YES", "Yes"},
        {"INCLEXCL", 5, u"include \"C:\\My Files\\...\\*\"", "No"},
        {"INCLEXCL", 10, u"exclude 'C:\\Temp\\...\\*'", "No"},
        {"INCLEXCL", 20, u"include D:\\Données\\€\\...\\*", "No"},
        {"", 30, u"left over", "No"},
    };
    // Written straight to the table and not through DEFine CLIENTOpt, so that command's checks do
    // not apply to these rows.
    for (const auto &o : options)
        if (!run(QStringLiteral(
                     "INSERT INTO CLIENTOPTS (OPTIONSET_NAME,OPTION_NAME,SEQNUMBER,OPTION_VALUE,FORCE) "
                     "VALUES ('MIXOPTS',?,?,?,?)"),
                 {QLatin1String(o.option), o.seq, QString::fromUtf16(o.value), QLatin1String(o.force)}))
            return false;

    // The mappings' flags; each NAS node gets one hexadecimal mapping.
    if (!run(QStringLiteral("UPDATE VFSMAPPINGS SET HEXADECIMAL='No'"), {}))
        return false;
    QList<QVariantList> nas;
    db.query(
        QStringLiteral("SELECT n.NODE_NAME, f.FILESPACE_NAME FROM NODES n JOIN FILESPACES f ON "
                       "f.NODE_NAME=n.NODE_NAME WHERE upper(n.NODETYPE)='NAS' ORDER BY 1, f.FILESPACE_ID"),
        {}, &nas);
    QString last;
    // The rows come sorted by node, so comparing with the previous node is enough to give each
    // node one mapping, on its file space with the lowest FILESPACE_ID.
    for (const QVariantList &r : nas) {
        const QString node = r.at(0).toString();
        if (node != last &&
            !run(QStringLiteral("INSERT INTO VFSMAPPINGS (NODE_NAME,VIRTUAL_FS_NAME,FILESYSTEM,PATH,"
                                "HEXPATH,HEXADECIMAL) VALUES (?,'/vfshex',?,'2f646174','2f646174',"
                                "'Yes')"),
                 {node, r.at(1).toString()}))
            return false;
        last = node;
    }

    // Images every six hours over ten days, a differential with a table of contents after each
    // full one; SnapMirror images once a day from 6.1.
    const QDateTime hour = plat::localdatetime(anchor.date(), QTime(anchor.time().hour(), 0));
    for (const QVariantList &r : nas) {
        const QString node = r.at(0).toString(), fs = r.at(1).toString();
        for (int i = 1; i <= 40; ++i) {
            // Counts back from the full hour of the anchor and lands 17 minutes past. With an
            // anchor at 14:35, image 1 is from 08:17 the same day and image 40 from 14:17 ten days
            // earlier. The seconds are zero, so QUERY TOC finds an image by hours and minutes
            // alone.
            const QDateTime at = hour.addSecs(-i * 6 * 3600 + 17 * 60);
            // A larger i is an older image. Number 4 is full and has a table of contents, 3 is a
            // differential without one, and 2, twelve hours after the full one, is a differential
            // with one.
            const bool full = i % 4 == 0, toc = i % 2 == 0;
            // The columns are not named, so the values must stay in the order of the table. The
            // final 0 marks an ordinary image; SnapMirror rows end in 1.
            if (!run(QStringLiteral("INSERT INTO SIM_NASIMAGES VALUES (?,?,?,?,?,?,'STANDARD','NASPOOL',0)"),
                     {node, fs, full ? QStringLiteral("Full image") : QStringLiteral("Differential image"),
                      full ? 51200.5 : 1024.25 * i, ispTimestamp(at),
                      toc ? QStringLiteral("Yes") : QStringLiteral("No")}))
                return false;
            if (toc) {
                const struct
                {
                    const char *name, *type;
                    qint64 size;
                } entries[] = {{"/", "Directory", 0},
                               {"/etc/exports", "File", 2048},
                               {"/home/ann/notes.txt", "File", 4711}};
                for (const auto &e : entries) {
                    const QString name = fs + QLatin1String(e.name);
                    // The creation stamp is made from the same time as that of the image, which is
                    // what lets QUERY TOC join the two. The entry's last change is set three days
                    // before the backup.
                    if (!run(QStringLiteral("INSERT INTO SIM_NASTOC VALUES (?,?,?,?,?,?,?,?)"),
                             {node, fs, ispTimestamp(at), name, QString::fromLatin1(name.toUtf8().toHex()),
                              QLatin1String(e.type), e.size, ispTimestamp(at.addDays(-3))}))
                        return false;
                }
            }
            // Numbers 1, 5, 9 up to 37 give ten images a day apart, each half an hour after the
            // ordinary image of that number. The field for the table of contents stays empty, and
            // the query leaves it out for this type.
            if (facts.vrm() >= 610 && i % 4 == 1 &&
                !run(QStringLiteral(
                         "INSERT INTO SIM_NASIMAGES VALUES (?,?,'SnapMirror',?,?,'','STANDARD','NASPOOL',1)"),
                     {node, fs, 80000.0 + i, ispTimestamp(at.addSecs(1800))}))
                return false;
        }
    }
    return true;
}

} // namespace sim
