#pragma once
// The ISP command interpreter of a simulated server: the administrative commands the console
// sends (queries, updates, definitions, logon maintenance, help, activity log), abbreviated the
// ISP way ("q", "upd", "def", "del"), answered with ANR message lines and ISP return codes, and
// changing the tables where the command changes something. Table-driven: CommandTable::add()
// registers a verb and object with a handler; generic handlers query, update, define, delete
// and rename every object type listed in ispcmdtable.cpp.

#include "ispresult.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace sim {

class IspDb;
struct ServerFacts;

// How a command's output comes back.
// Table (request kinds C, F, M): a query gives one row per object with one cell per field (the
//   standard fields, or all fields with format=detailed), as the administrative client's
//   data-only tabular mode does; every other output line (ANR messages, help text) is one row
//   with the line in column 0.
// Text (request X/O): the command's screen output, one line per row in column 0; queries as a
//   column table with headings, detailed queries as "Label: value" lines.
// List (request X/B, a text starting "-displ=list "): the command echoed on a line starting
//   with "800" and an empty line, then every object as "Label: value" lines, one per field,
//   labels right-aligned with blanks, each object followed by an empty line; messages as lines.
enum class OutputForm { Table, Text, List };

// True when word is an ISP abbreviation of the pattern abbrev, whose upper-case prefix is the
// shortest form ("UPDate" takes upd, upda, updat, update in any case).
bool abbrevMatches(const QString &abbrev, const QString &word);

// The command text without the backslash the request text puts before each double quote; with
// halvePercent also "%%" made "%" again (the administrative console doubles it).
QString unescapeCommand(const QString &text, bool halvePercent = false);

// A command split ISP's way: positional words (quotes removed) and keyword=value parameters.
struct ParsedCommand
{
    QString text;
    QStringList words;
    QList<QPair<QString, QString>> params; // keyword as typed (upper-cased), value unquoted

    static ParsedCommand parse(const QString &text);
    // The value of the parameter whose keyword abbreviates the pattern abbrev ("Format",
    // "Type"), or a null string when it is not given.
    QString param(const QString &abbrev) const;
};

// Everything a command handler may use.
struct CommandEnv
{
    IspDb &db;
    const ServerFacts &facts;
    QString admin;        // upper case
    bool system = false;  // the administrator has system privilege
    QDateTime now;
    OutputForm form = OutputForm::Table;
};

using CommandHandler = IspResult (*)(CommandEnv &env, const ParsedCommand &cmd);

struct ObjectType;
// The generic query, update and rename of an object type of ispcmdtable.cpp, for handlers
// that prepare the command first.
IspResult queryObjects(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t);
IspResult updateObject(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t);
IspResult renameObject(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t);
// The generic query, define and delete of an object type, for handlers that choose the type
// (a copy group's backup or archive table) or check the object first.
IspResult queryObjects(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t);
IspResult defineObject(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t);
IspResult deleteObject(CommandEnv &env, const ParsedCommand &cmd, const ObjectType &t);

// QUERY BACKUPSET: the generic query narrowed to the sets whose point in time lies between
// BEGINDATE/BEGINTIME and ENDDATE/ENDTIME.
IspResult queryBackupset(CommandEnv &env, const ParsedCommand &cmd);

class CommandTable
{
public:
    // The interpreter with every built-in command.
    static const CommandTable &standard();

    // verb and object as abbreviation patterns ("Query", "NOde"); an empty object for verbs that
    // take none (HELP, SELECT).
    void add(const QString &verb, const QString &object, CommandHandler handler);

    // Runs one command (already unescaped). Unknown: return code 2 with ANR2000E.
    IspResult run(CommandEnv &env, const QString &text) const;

private:
    struct Entry
    {
        QString verb, object;
        CommandHandler handler;
    };
    QList<Entry> m_entries;
};

// Command answers: message lines with a return code, and the usual ANR errors of a command
// titled title ("UPDATE NODE").
IspResult message(int code, const QString &line);
IspResult messages(int code, const QStringList &lines);
IspResult noMatch(const QString &title);
IspResult invalidParameter(const QString &title, const QString &what);
IspResult missingParameter(const QString &title);
// ANR2020E for the first keyword parameter whose value lacks its form; forms lists
// "KEYword=form" pairs at "," ("FROMDate=@date,MAXPRocess=#1-999", forms as in ObjectType's
// parameters). Keywords not listed pass.
std::optional<IspResult> badForm(const ParsedCommand &cmd, const QString &title, const char *forms);
// A value checked against what a parameter takes, as Param::values gives it: a choice
// ("ABBREV=stored,..."), a form ("#lo-hi", "@time", "@date", "@mb", each with the words it also
// takes after "|"), or empty for any value. The stored value goes to out; false when the value
// is not allowed.
bool checkedValue(const char *values, const QString &value, QString *out);
// The date and time ranges of the export commands.
inline constexpr const char *kExportForms = "FROMDate=@date,TODate=@date,FROMTime=@time,TOTime=@time";
IspResult noAuthority(const QString &title);

// An administrator's password as known before a change, followed through the changes made
// since (UPDATE ADMIN with a password keeps each one, old and new, in order); known itself when
// no change followed it. Collectors holding the old password take the new one from here.
QString passwordAfterChanges(IspDb &db, const QString &admin, const QString &known);

} // namespace sim
