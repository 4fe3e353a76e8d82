#pragma once
// The texts a history report is stored as: the report definition (KEY=VALUE lines, read by the
// console's generator and by the collector, which also runs it on its schedule), the schedule
// string of its SCHED key and the chart string of its CHART key. Widget-free: the collector
// simulator reads the same texts.
//
// Definitions travel and are stored in Windows-1252 with CR LF line ends; day numbers are
// TDateTime day numbers (days since 30 December 1899) because the collector reads them.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace korv {

// --- report definition -----------------------------------------------------------------------

// "Last" list: days of DATE1 for the items "2 years" .. "1 day" ("15 days" is 14).
inline constexpr std::array<int, 9> kRepLastDays = {730, 365, 180, 90, 60, 30, 14, 7, 1};
QStringList replastitems();
// Trend list: months of TREND for "None" .. "2 years".
inline constexpr std::array<int, 7> kRepTrendMonths = {0, 1, 2, 3, 6, 12, 24};
QStringList reptrenditems();
// The destination list, index = DEST.
QStringList repdestitems();
inline constexpr std::array<int, 9> kRepFontSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20};

// Destinations.
inline constexpr int kDestPrinterCharts = 0;
inline constexpr int kDestPdfCharts = 1;
inline constexpr int kDestRtfCharts = 2;
inline constexpr int kDestPrinterText = 3;
inline constexpr int kDestPdfText = 4;
inline constexpr int kDestRtfText = 5;
inline constexpr int kDestCsv = 6;
inline constexpr int kDestXlsx = 7;
inline constexpr int kDestMail = 8;
inline constexpr int kDestScreen = 9;

// TDateTime day number of a date and back.
int daynumber(const QDate &date);
QDate dayofnumber(int day);

struct ReportDefinition
{
    QString title;
    int group = 0;
    QList<int> rep;   // catalogue rows
    QStringList serv; // server names
    QString lib, pool, event, node, domain;
    int datemode = 0; // 0 last DATE1 days, 1 from/to, 2 previous calendar month
    int date1 = 0;    // days (mode 0) or the from-day number (mode 1)
    int date2 = 0;    // mode 1: the day number after the to-date
    int trend = 0;    // months
    int format = 0;   // 0 formatted, 1 raw
    int detail = 0;   // 0 day per day, 1 monthly average
    int dest = 0;
    QString mail;
    bool mailattach = false;
    int ponewpage = 1; // 0: a new page after each report or entity
    int pofontsize = 10;
    int pographs = 2;
    int poorient = 0; // 0 portrait, 1 landscape
    QString sched;
    QString chart;
    int order = 0; // 0 by report, 1 by entity
    // The REP text as read, for callers that must see items that were no number.
    QString reptext;

    // From/to dates as DATE1 and DATE2 (mode 1).
    void setfromto(const QDate &from, const QDate &to);
    QDate fromdate() const { return dayofnumber(date1); }
    QDate todate() const { return dayofnumber(date2 - 1); }

    // The lines in their fixed order; line breaks inside values are taken out.
    QStringList tolines() const;
    // The lines joined with CR LF, the last one ended too.
    QString totext() const;
    // Values by key (keys in any case); missing or unreadable keys keep the defaults above.
    static ReportDefinition fromlines(const QStringList &lines);
    static ReportDefinition fromtext(const QString &text);

    bool operator==(const ReportDefinition &o) const = default;
};

// The value of key in KEY=VALUE lines (first match, key in any case); empty when absent.
QString linevalue(const QStringList &lines, const QString &key);
bool haslinekey(const QStringList &lines, const QString &key);

// --- schedule string -------------------------------------------------------------------------

inline constexpr std::array<const char *, 7> kWeekdayNames = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                              "Friday", "Saturday", "Sunday"};

struct ScheduleChoice
{
    int kind = 0;    // 0 none, 1 monthly, 2 weekly, 3 daily
    int day = 1;     // 1..31
    int weekday = 0; // 0 Monday .. 6 Sunday
    int hour = 1;    // 0..23

    bool operator==(const ScheduleChoice &o) const = default;
};

// "A0", "A1,B<day>,D<hour>", "A2,C<weekday>,D<hour>" or "A3,D<hour>".
QString schedstring(const ScheduleChoice &choice);
// Sets what the items of text say on top of base; items shorter than two characters and
// numbers out of their range are ignored.
ScheduleChoice parseschedule(const QString &text, ScheduleChoice base = {});
// The next time after now that a schedule string builds its report: the hour of the day (daily),
// of the weekday (weekly) or of the day of the month (monthly; in a month without that day, its
// last day). Invalid for no schedule.
QDateTime schednextrun(const QString &text, const QDateTime &now);
// "Monthly on day 5 at  2:00", "Weekly on Monday at 14:00", "Daily at  1:00",
// "No schedule defined"; items out of range are left out.
QString scheddescription(const QString &text);

// --- chart string ----------------------------------------------------------------------------

struct ChartAppearance
{
    bool threed = false;
    bool gradient = false;
    uint32_t backcol = 0xFFFFFF; // $BBGGRR
    uint32_t gradstart = 0xFFFFFF;
    uint32_t gradend = 15780518; // sky blue
    uint32_t linecol = 255;      // red
    int linewidth = 2;           // 1..10

    bool operator==(const ChartAppearance &o) const = default;
};

// "3D=..,GRADIENT=..,BACKCOL=..,GRADSTART=..,GRADEND=..,LINECOL=..,LINEWIDTH=..".
QString chartstring(const ChartAppearance &look);
// The keys present in text set their values on top of base; a value that is no number takes
// the default of ChartAppearance.
ChartAppearance applychartstring(const QString &text, ChartAppearance base = {});

} // namespace korv
