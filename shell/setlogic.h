#pragma once
// The settings windows' rules that need no widget: the message filter list, web user lines,
// the consolidated report's server count, the history hour, accounting units, version numbers
// and the version file, and the connection test's texts.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class tservrow;

namespace korv {

// --- message filter list ------------------------------------------------------------------------

// The five memos A..E of the message filter list.
using FilterMemos = std::array<QStringList, 5>;
// Each line of the collector's list whose first character is A..E goes to that memo with the
// rest of the line, whole; other lines are left out.
FilterMemos parsefilterlist(const QString &text);
// Memo A first: every line longer than three characters as its memo's letter + the line,
// joined with CR LF.
QString buildfilterlist(const FilterMemos &memos);

// --- web users ----------------------------------------------------------------------------------

// The separator before field n (1..3) of a web user line: U+00A4 followed by the digit.
QString webusersep(int n);

struct WebUser
{
    QString user, password, server, domains;
};
// USER "¤1" PASSWORD "¤2" SERVER "¤3" DOMAINS; missing separators give empty fields.
WebUser parsewebuser(const QString &line);
QString buildwebuser(const WebUser &u);
// Why a web user cannot be stored (empty when it can): a "¤", a line break or another control
// character in a field would break the list, which is stored whole.
QString webuserproblem(const WebUser &u);
// The text before "¤1".
QString webusername(const QString &line);
// A line whose user equals that of line exactly (case-sensitive).
bool webuserexists(const QStringList &list, const QString &line);
// "Copy user": newname + "¤1" + everything after "¤1" of line.
QString copywebuser(const QString &line, const QString &newname);
// The web user list as the collector keeps it: one user per line.
QStringList webuserlines(const QString &text);

// --- daily reports, history hour, accounting ----------------------------------------------------

// The servers n = 0..30 flagged in a consolidated group (flags[n]) that are in use.
int consolidatedcount(const std::array<bool, 31> &flags, const tservrow &servers);
// "Select server(s)..." + ten blanks + count + " selected".
QString servselbuttext(int count);
// The item index of a stored history time: its hour (0..23).
int histtimeindex(double dt);
// The TDateTime of item index i: the hour i:00 (date part 0).
double histtimevalue(int index);
// The items "00:30" to "23:30".
QStringList histtimeitems();

// --- texts --------------------------------------------------------------------------------------

// Lines sorted without regard to case (the specific receivers' "Sort").
QString sortlines(const QString &text);

// --- versions -----------------------------------------------------------------------------------

// a.b.c.d cut at "." three times; a part that is no number counts 0.
using VersionTuple = std::array<int, 4>;
VersionTuple versiontuple(const QString &text);
// a x 100000 + b x 10000 + c x 1000 + d: kept for display and traces. Comparisons use the
// tuple, since b, c and d overlap in this packing.
int versionvalue(const QString &text);
// -1, 0 or 1 as a is older, the same or newer than b, part by part.
int compareversions(const QString &a, const QString &b);

// "versioninfo.txt": the release date (DD, MM, YY) and the latest collector (COL) and console
// (VIEW) versions. Nothing when a date part is no number or the date is invalid.
struct VersionInfo
{
    QDate released;
    QString col, view;
};
std::optional<VersionInfo> parseversioninfo(const QString &text);

// --- connection test ----------------------------------------------------------------------------

// The line for a server's return code to "q stat".
QString conntestline(int rc, const QString &server, const QString &admin);

} // namespace korv
