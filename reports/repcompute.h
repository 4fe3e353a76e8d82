#pragma once
// The computation of a history report, free of widgets and requests: which entities and rows a
// definition gives for a server, the date range and value columns, the reduction of each
// history ring to daily or monthly values with an optional trend, and the texts of titles,
// values, headers and file names. The generator window, the collector simulator and the
// benchmark all run it.

#include "reports/reptext.h"
#include "wire/datepattern.h"
#include "wire/history.h"

#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace korv {

// --- entities and rows -----------------------------------------------------------------------

// Entity kinds: 0 the server itself, 1 node, 2 file space, 3 library, 4 pool or domain,
// 5 schedule, 6 process, 7 FILE device class, 8 vault.
struct RepEntity
{
    QString name;
    int kind = 0;
};

// The select that lists the entities of letter (D, E, F, L, S) under the definition's
// selection; empty for the other letters and for a selection that cannot be an SQL string.
// Values from the definition are SQL strings of the quoting module (wire/quoting.h); a schedule
// selection is split at its first blank.
QString repentityselect(QChar letter, const ReportDefinition &def);
// Domain and schedule of an EVENT selection "<domain>   <schedule>".
std::pair<QString, QString> repeventparts(const QString &event);
// Entities of letter from the rows of its select (column 0, or domain#schedule for E).
std::vector<RepEntity> repentitiesfromrows(QChar letter, const QList<QStringList> &rows);
// Entities of P ("P_" keys) or V ("VACO_" keys) from the key list text, one key a line.
std::vector<RepEntity> repentitiesfromkeys(QChar letter, const QString &keys);
// The U "I" prefix of P and V; empty for other letters.
QString repkeyprefix(QChar letter);
// Nodes, each followed by its "<node>#<filespace>" items.
std::vector<RepEntity> repentitiesfromnodes(const std::vector<std::pair<QString, QStringList>> &nodes);

// One report row: cat -1 is a page break.
struct RepRow
{
    QString entity;
    QString key;
    QString server;
    int cat = -1;
    // Value columns 1..datacount at 0..datacount-1; -1 no value.
    std::vector<int32_t> values;
    // The ring could not be fetched: the row stays empty.
    bool failed = false;
};

// The entity letter that decides the entity list: that of the first report; 0 when none.
QChar repfirstletter(const ReportDefinition &def);
// The rows of one server: ORDER 0 report by report, 1 entity by entity; reports whose letter
// does not fit the entity list are left out; page breaks after each report (by report) or
// after each entity that is not a file space (by entity) with PONEWPAGE 0, never first, twice
// in a row or last.
std::vector<RepRow> repserverrows(const ReportDefinition &def, const QString &server,
                                  const std::vector<RepEntity> &entities);
// The totals rows of all servers (first report of letter T): reports of other letters are left
// out; page breaks after each group of the outer loop with PONEWPAGE 0.
std::vector<RepRow> reptotalsrows(const ReportDefinition &def);

// --- date range and columns ------------------------------------------------------------------

struct RepRange
{
    double dtfirst = 0;
    double dtlast = 0;
    // The days the report shows: firstday .. lastday (day numbers), both included.
    int firstday = 0;
    int lastday = -1;
    bool monthly = false;
    int trmonths = 0;
    // Value columns: the real ones, then the trend ones.
    int datacount = 0;
    int realcount = 0;
    // Monthly: year x 100 + month of each value column, trend months included.
    std::vector<int> months;
};

// DATEMODE 0: the DATE1 days before today, and today in the monthly form; 1: DATE1 .. DATE2 - 1;
// 2: the previous calendar month. Detailed: one column a day, then trmonths x 30 trend days.
// Monthly: one column for each month the days touch, then exactly trmonths trend months.
RepRange reprange(const ReportDefinition &def, const QDateTime &now);

// The values of a ring for one row. averaging '0': only values above 0 count; '1': values of 0
// or more. Detailed: the day after the last real column (today in DATEMODE 0) fills the first
// trend column where the ring holds it. The trend starts after the real columns and that one,
// from the line through the first and the last column holding a value, and never goes below 0;
// no trend with fewer than two.
std::vector<int32_t> repextract(const trec365 &ring, const RepRange &range, char averaging);

// --- texts -----------------------------------------------------------------------------------

// "" for -1; the number for raw output or unit '2'; the megabyte text otherwise.
QString repformatvalue(int32_t v, int cat, int format, const FormatLocale &loc);
// "<server> <entity> - <title>", the first "¤" and the first "#" made blanks.
QString repdatatitle(const RepRow &row, int format);
// Display header of value column n (1-based): "mm-yy" monthly, "d mmm yy" detailed.
QString repheader(const RepRange &range, int n, const FormatLocale &loc);
// Workbook header: "mmm/yy" monthly, the short date detailed.
QString repworkbookheader(const RepRange &range, int n, const FormatLocale &loc);
// The TDateTime of value column n: the month's first day or the day.
double repcolumndate(const RepRange &range, int n);

// "<server> : <title>"; totals: "Multi servers : <title>" with two or more servers. Without a
// title the names of the definition's reports (up to three) stand for it.
QString repprinthead(const ReportDefinition &def, const QString &server, bool totals);
// The file name of an output without folder and extension: the page head with blanks removed,
// "( ) , . / : ;", control characters and other characters no file name should hold made "_",
// no leading "-"; then "_" and "ddmmmyy_hhnnss".
QString repfilebase(const QString &head, const QDateTime &now);
// One line of the comma-separated file; cells as formulasafe (wire/commatext.h) writes them.
QString repcsvline(const QStringList &cells);

// Value columns of the workbook sheets: pairs of first and last column (1-based), 250 a sheet.
inline constexpr int kRepSheetColumns = 250;
std::vector<std::pair<int, int>> repsheets(int datacount);

// Chart slots of the printed charts: each chart row's rectangle, or a page break (page
// increases). height = (pageheight - top) / 5 portrait, / 4 landscape; graphs side by side.
struct RepChartSlot
{
    int page = 1;
    QRect rect;
    bool chart = true; // false: a page-break row (nothing drawn)
};
std::vector<RepChartSlot> repchartslots(const std::vector<RepRow> &rows, int pagewidth, int pageheight,
                                        int top, int graphs, bool landscape);

} // namespace korv
