#pragma once
// The data of the cross-server reports: the item tables, the report files (".rpc" of the
// monthly report, ".rpd" of the detailed one) and the values of one server's ring, as twelve
// monthly averages or as the daily values of the newest days.

#include "wire/history.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace korv {

struct CrossItem
{
    const char *listtitle;
    const char *datatitle;
    const char *key;
    char unit;      // '1' megabytes, '2' as is
    char averaging; // '0' only values above 0 count, '1' values of 0 or more count
};
// The eight items of the monthly (detailed false) or detailed report.
const std::array<CrossItem, 8> &crossitems(bool detailed);

inline constexpr int kCrossMaxItems = 30;
inline constexpr int kCrossFileMonthly = 212;
inline constexpr int kCrossFileDetailed = 216;
inline constexpr int kCrossDaysLong = 729;

struct CrossReportFile
{
    QString title;
    QList<int> items; // item rows in report order, at most 30
    int mode = 2;     // monthly: 0 text, 1 graphs, 2 both
    int days = kCrossDaysLong;

    QByteArray tobytes(bool detailed) const;
    // Nothing for a file of the wrong size; the count is clamped to 0..30.
    static std::optional<CrossReportFile> frombytes(const QByteArray &bytes, bool detailed);
    bool operator==(const CrossReportFile &) const = default;
};

// The file name a title is stored under (without extension), a bare name within the folder:
// separators and control characters become "_", a leading "." too; empty for an empty title.
QString crossfilebase(const QString &title);
// What the report list shows of a file name: the text up to its first ".".
QString crosslisttitle(const QString &filename);

// "<month>-<year>" of the eleven months before today's and today's, oldest first.
QStringList crossmonthnames(const QDate &today);
// The twelve monthly values of a ring, oldest month first: per month the truncated average of
// the counted days, 0 for a month without one; older months are dropped.
std::array<int64_t, 12> crossmonthly(const trec365 &ring, char averaging, const QDate &today);

// The values of the newest days of a ring, newest first, one per day index up to days: the
// value of the slot that many places before the next free one, -1 for a slot without a date
// or a value that does not count.
std::vector<int32_t> crossdaily(const trec365 &ring, char averaging, int days);
// The day dates of a detailed report's rows: the dates of the newest 729 slots of a ring, newest
// first, 0 for a slot without a date.
std::vector<double> crossdaydates(const trec365 &ring);

struct CrossDay
{
    double date = 0; // TDateTime
    int32_t value = 0;
};
// The points of a row's day values at the day dates, oldest first: every day with a value and a
// date (a day the dates leave without one has no place on the time axis).
std::vector<CrossDay> crossdaypoints(const std::vector<int32_t> &values, const std::vector<double> &dates);

} // namespace korv
