#pragma once
// The collector's two-year daily history rings (X/D) and the 24-month summary that report
// windows build from them.
//
// A ring has 730 slots; `nextfree` is the slot the collector writes next, which holds the oldest
// day. Readers walk all 730 slots in ring order from there (nextfree..729, then 0..nextfree-1).
// A slot dated 0 or earlier is empty; a value below 0 means "no value" for that day.

#include "platform/byterecord.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class trec365
{
public:
    static constexpr int kSlots = 730;
    static constexpr int kSize = 8768;
    static constexpr int kOffNextfree = 0;
    static constexpr int kOffDt = 8;
    static constexpr int kOffDat = 5848;

    trec365() : m_rec(kSize) {}

    const plat::ByteRecord &record() const { return m_rec; }
    plat::ByteRecord &record() { return m_rec; }
    // Takes a downloaded ring only when it has exactly kSize bytes.
    bool assign(const QByteArray &bytes) { return m_rec.assign(bytes); }

    int32_t nextfree() const { return m_rec.i32(kOffNextfree); }
    void setnextfree(int32_t v) { m_rec.setI32(kOffNextfree, v); }
    // The slot a walk starts at: nextfree within 0..729; any other value from the wire reads as 0.
    int startslot() const;

    // Slots outside 0..729 read as empty and are never written.
    double dt(int slot) const;
    int32_t dat(int slot) const;
    void setdt(int slot, double v);
    void setdat(int slot, int32_t v);

private:
    plat::ByteRecord m_rec;
};

// The same ring with real values. The chart frames use it as a point list: `datpoi` points,
// point 0 the newest.
class ttrans365
{
public:
    static constexpr int kSlots = 730;
    static constexpr int kSize = 11688;
    static constexpr int kOffDatpoi = 0;
    static constexpr int kOffDt = 8;
    static constexpr int kOffDat = 5848;

    ttrans365() : m_rec(kSize) {}

    const plat::ByteRecord &record() const { return m_rec; }
    plat::ByteRecord &record() { return m_rec; }
    bool assign(const QByteArray &bytes) { return m_rec.assign(bytes); }

    int32_t datpoi() const { return m_rec.i32(kOffDatpoi); }
    void setdatpoi(int32_t v) { m_rec.setI32(kOffDatpoi, v); }
    // datpoi within 0..730.
    int count() const;

    double dt(int slot) const;
    double dat(int slot) const;
    void setdt(int slot, double v);
    void setdat(int slot, double v);

private:
    plat::ByteRecord m_rec;
};

// Puts ring into date order in result: every slot with a date, oldest first, from position 0;
// result's nextfree then holds the number of days copied. Later positions keep what they held.
// ring and result may be the same object.
void unroll365(const trec365 &ring, trec365 &result);

// Monthly averages of rings, summed over several rings (one add per server after one clear).
// Index 23 is the current month, index 0 the month 23 months before it.
class t24monthsum
{
public:
    t24monthsum();

    // Labels the 24 months ending with the current one ("7-2019") and zeroes the sums.
    void clear();
    // Adds the ring's average of each month: the month's values divided by the number of its
    // days with a value above 0, truncated. Days without a value do not count; days older than
    // month 0 go to month 0 and days after the current month (a collector clock ahead of ours)
    // to month 23.
    void add(const trec365 &ring);

    std::array<QString, 24> txt;
    // The sums, held at the Int32 limits.
    std::array<int32_t, 24> value{};
    // Working totals and day counts of the last add.
    std::array<int64_t, 24> tmp{};
    std::array<int32_t, 24> days{};

private:
    std::array<int64_t, 24> m_sum{};
    int m_year = 0;
    int m_month = 0;
};
