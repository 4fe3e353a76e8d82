#include "tdatetime.h"

#include <cmath>

namespace plat {
namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

double toTDateTime(const QDateTime &dt)
{
    const double days = double(kEpoch.daysTo(dt.date()));
    const double frac = double(dt.time().msecsSinceStartOfDay()) / kMsPerDay;
    // Before the epoch the fraction still counts forward from midnight (Delphi's rule).
    return days >= 0 ? days + frac : days - frac;
}

QDateTime fromTDateTime(double value)
{
    if (!std::isfinite(value))
        return {};
    const double whole = std::trunc(value);
    const double frac = std::fabs(value - whole);
    qint64 ms = qint64(std::llround(frac * kMsPerDay));
    qint64 days = qint64(whole);
    if (ms >= qint64(kMsPerDay)) {
        ms -= qint64(kMsPerDay);
        days += value >= 0 ? 1 : -1;
    }
    return localdatetime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDateTime localdatetime(QDate date, QTime time)
{
    QDateTime out(date, time);
    if (out.isValid() || !date.isValid() || !time.isValid())
        return out;
    // In a gap: the wall-clock reading taken with the offset in force the day before lands just
    // as far past the gap as the reading lies inside it.
    const int before = QDateTime(date.addDays(-1), time).offsetFromUtc();
    return QDateTime(date, time, Qt::UTC).addSecs(-before).toLocalTime();
}

} // namespace plat
