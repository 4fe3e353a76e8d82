/*
 * Gives range-checked access to the slots of the history records, unrolls a ring into a packed
 * sequence and condenses rings into 24 monthly figures. Both walks begin at startslot and wrap
 * around, skipping slots without a date. For the months, clear fixes the window from the clock and
 * each add then folds in one ring.
 */
#include "wire/history.h"

#include "wire/clock.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool inring(int slot)
{
    return slot >= 0 && slot < trec365::kSlots;
}

int32_t saturate(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

// In a full ring the next slot to be written holds the oldest entry, so walks begin there. An
// index outside the ring falls back to 0.
int trec365::startslot() const
{
    const int32_t n = nextfree();
    return inring(n) ? n : 0;
}

double trec365::dt(int slot) const
{
    return inring(slot) ? m_rec.f64(kOffDt + 8 * slot) : 0.0;
}

int32_t trec365::dat(int slot) const
{
    return inring(slot) ? m_rec.i32(kOffDat + 4 * slot) : 0;
}

void trec365::setdt(int slot, double v)
{
    if (inring(slot))
        m_rec.setF64(kOffDt + 8 * slot, v);
}

void trec365::setdat(int slot, int32_t v)
{
    if (inring(slot))
        m_rec.setI32(kOffDat + 4 * slot, v);
}

// The stored count is clamped so that a loop over it stays within the slots.
int ttrans365::count() const
{
    return std::clamp<int32_t>(datpoi(), 0, kSlots);
}

double ttrans365::dt(int slot) const
{
    return inring(slot) ? m_rec.f64(kOffDt + 8 * slot) : 0.0;
}

double ttrans365::dat(int slot) const
{
    return inring(slot) ? m_rec.f64(kOffDat + 8 * slot) : 0.0;
}

void ttrans365::setdt(int slot, double v)
{
    if (inring(slot))
        m_rec.setF64(kOffDt + 8 * slot, v);
}

void ttrans365::setdat(int slot, double v)
{
    if (inring(slot))
        m_rec.setF64(kOffDat + 8 * slot, v);
}

void unroll365(const trec365 &ring, trec365 &result)
{
    // When both arguments are the same record, writing slot n could destroy an entry not yet read,
    // so the source is copied first.
    const trec365 source = &ring == &result ? ring : trec365();
    const trec365 &from = &ring == &result ? source : ring;
    const int start = from.startslot();
    int n = 0;
    for (int k = 0; k < trec365::kSlots; ++k) {
        const int slot = (start + k) % trec365::kSlots;
        const double d = from.dt(slot);
        if (d > 0) {
            result.setdt(n, d);
            result.setdat(n, from.dat(slot));
            ++n;
        }
    }
    // With every slot filled n equals kSlots, which startslot turns into 0, the first packed
    // entry.
    result.setnextfree(n);
}

t24monthsum::t24monthsum()
{
    clear();
}

void t24monthsum::clear()
{
    QDate month = korv::clock().now().date();
    m_year = month.year();
    m_month = month.month();
    // Index 23 is the current month and index 0 lies 23 months back.
    for (int i = 23; i >= 0; --i) {
        txt[size_t(i)] = QString::number(month.month()) + u'-' + QString::number(month.year());
        month = month.addMonths(-1);
    }
    value.fill(0);
    m_sum.fill(0);
    tmp.fill(0);
    days.fill(0);
}

// Averages this ring per month and adds the result to m_sum, so several rings give the sum of
// their averages: 150 from one and 50 from another make 200.
void t24monthsum::add(const trec365 &ring)
{
    static const QDate kEpoch(1899, 12, 30);
    tmp.fill(0);
    days.fill(0);
    const int start = ring.startslot();
    for (int k = 0; k < trec365::kSlots; ++k) {
        const int slot = (start + k) % trec365::kSlots;
        const double d = ring.dt(slot);
        const int32_t v = ring.dat(slot);
        // Written as !(d > 0) so that NaN is skipped too.
        if (!(d > 0) || d > 2958465.0 || v < 0)
            continue;
        const QDate day = kEpoch.addDays(qint64(std::trunc(d)));
        // With the window ending in February 2024, a day in November 2023 gives 12 - 9 = 3 and
        // lands in bucket 20. Older entries collect in bucket 0, later ones in 23.
        const int back = (m_year - day.year()) * 12 + (m_month - day.month());
        const size_t b = size_t(std::clamp(23 - back, 0, 23));
        // Zero values do not count as days, so they do not lower the average.
        if (v > 0)
            ++days[b];
        tmp[b] += v;
    }
    for (size_t b = 0; b < 24; ++b) {
        if (days[b] > 0) {
            m_sum[b] += tmp[b] / days[b];
            // The wide sum is kept in m_sum and only the published value is limited.
            value[b] = saturate(m_sum[b]);
        }
    }
}
