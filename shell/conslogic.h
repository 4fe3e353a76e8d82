#pragma once
// What the administrative console and its companions decide without widgets: the history
// rules of the command and select lines, the cut of command output, search, copy texts, the
// side panel width, the personal command lists, the error line of the error details and the
// "q act" command of the activity log query.

#include "wire/datepattern.h"
#include "wire/quoting.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

namespace korv {

class MsgLineModel;

// --- command line --------------------------------------------------------------------------

// A ">" outside every quoted value of the command (wire/quoting.h); kRedirectionRefused says why
// it is refused.
bool hasredirection(const QString &cmd);

// The history a command line keeps: the console's command history or the explorer's select
// history.
enum class CommandHistoryKind { Command, Select };

// The command (upper-cased) may be kept in the history. Never a command that carries a
// password (anything the trace would mask).
bool keepinhistory(const QString &cmd, CommandHistoryKind kind);

// Keeps cmd upper-cased unless the rules refuse it or it equals the last entry, then trims
// the oldest entries to keep (0: no limit). Returns the new history position (the last entry),
// or lastcmd unchanged when nothing was added.
int addtohistory(QStringList &history, const QString &cmd, CommandHistoryKind kind, int keep, int lastcmd);

// The history position after Up and Down; -1 when the history is empty.
int historyup(int lastcmd, int count, bool lineempty);
int historydown(int lastcmd, int count);

// --- command output ------------------------------------------------------------------------

inline constexpr int kMaxOutputLines = 50000;

// Appends a command's output to the output list: the lines of text split at CR LF (text after
// the last line end is a line too), the last maxlines of them when there are more, older list
// lines dropped so that list and new lines stay within maxlines; empty lines are not shown;
// then the closing line " ". obj is the block colour (0 or 1).
void appendoutput(MsgLineModel &list, const QString &text, int obj, int maxlines = kMaxOutputLines);

// The header line of a command.
QString outputheader(const QTime &time, const QString &server, const QString &cmd);

// --- search, copy, panel -----------------------------------------------------------------

// The next line above from (first search: from = -1 starts at the last line) that contains
// findarg (upper case), case-insensitively; -1 when none.
int findbackwards(const std::function<QString(int)> &line, int count, const QString &findarg, int from);
// The row to scroll to for a hit: hit - 5, the last line when the hit is one of the last five.
int findscrollrow(int hit, int count);

// The side panel width from the registry value "monitorwidth": 100 for 300 or more, 50 or less.
int monitorwidth(int stored);

// Selected lines as the copy panel and the printout show them: message lines without their
// marker, cut to 1700 characters; output lines whole.
QStringList panellines(const QStringList &lines, bool messages);
// The copy panel's text: panellines, one a line.
QString copypaneltext(const QStringList &lines, bool messages);
// "Copy the command part": the text after "command: " of an ANR2017I line; empty otherwise.
QString commandpart(const QString &line);

// --- quick commands and command help -------------------------------------------------------

struct QuickCommand
{
    const char16_t *caption;
    const char16_t *command; // empty: the activity log query dialog builds it
};
const QList<QuickCommand> &quickcommands();

// The "Command help" menu: each topic with its sub-items (empty: the topic itself is an item).
struct HelpTopic
{
    QString caption;
    QStringList items;
};
const QList<HelpTopic> &commandhelp();
// The command an item runs: "help " + caption, or "help " + parent + " " + caption.
QString helpcommand(const QString &parent, const QString &caption);

// --- personal commands ---------------------------------------------------------------------

// Names and command texts, entry i of one belonging to entry i of the other. The two lists may
// come in of unequal length (the files as start-up read them, one cut short or edited by hand):
// an entry without its other half is kept with an empty name or text, never dropped, so that a
// store writes both files whole.
struct PersCmds
{
    QStringList names;
    QStringList texts;

    // Pads the shorter list with empty entries.
    void even();

    // A text kept on one line: CR and LF become blanks, so that names and texts in the two
    // files can never shift against each other.
    static QString oneline(const QString &text);

    // Replaces the entry with the same name in any letter case (taking the new name), else
    // appends; false (nothing changed) for an empty name or text. The index saved.
    int save(const QString &name, const QString &text);
    void remove(int index);
    // Name, text, name, text ...
    QStringList pairs() const;
    // Appends the complete pairs of lines; a last odd line is ignored. Returns pairs added.
    int appendpairs(const QStringList &lines);

    // "perscmd1.dat" and "perscmd2.dat" of folder (ending with "/").
    static PersCmds load(const QString &folder);
    bool store(const QString &folder, QString *error = nullptr) const;
};

// --- error details ------------------------------------------------------------------------

// What the error details ask for an error line: the help command, the message number
// (8 characters), the three lines of the original message and the "q act" of the activity
// log from five minutes before to five minutes after the message.
struct ErrLineQuery
{
    bool ok = false;
    int offset = -1; // position of the message number in the line
    QString msgno;
    QStringList message;
    QString helpcmd;
    QDateTime time;
    QString actcmd;
};
// loc holds the collector's date formats (X/W). Without "ANR"/"ANE" ok is false; a date that
// cannot be read leaves time invalid and actcmd empty.
ErrLineQuery parseerrline(const QString &line, const FormatLocale &loc);
// "q act begind=mm/dd/yyyy begint=hh:mm endd=... endt=..." for time +/- 5 minutes.
QString actwindowcommand(const QDateTime &time);

// --- activity log query --------------------------------------------------------------------

struct ActlogQuery
{
    QDate begind, endd;
    QTime begint, endt;
    QString msgno, search;
    int origin = 0; // 0 "All", 1 "Server", 2 "Client"
    QString node, owner, sched, domain, ses;
};
// The "q act" command, or the message of the field that cannot be sent. A value with blanks,
// "=" or quotes is quoted, so that it never adds parameters; a search text with a double quote
// is refused. Times always carry ":" and dates are month/day/year, whatever the locale.
struct BuiltCommand
{
    QString command;
    QString error;
};
BuiltCommand buildactlog(const ActlogQuery &q);

// --- database explorer -------------------------------------------------------------------

// The column captions of a select: the text between "select " and " from", split at commas.
QStringList selectcaptions(const QString &cmd);
// The explorer's selects of the table list and of a table's columns.
QString tablelistselect();
QString columnlistselect(const QString &table);

} // namespace korv
