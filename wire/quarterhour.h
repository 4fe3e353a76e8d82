#pragma once
// The quarter-hour sample block of one ISP server, as the collector sends it for request X "A":
// the names of up to 100 disk pools and a ring of 1344 samples, one every quarter hour for
// fourteen days. The ring index is the slot the collector writes next, which holds the oldest
// sample; readers walk all 1344 slots from there, wrapping after the last slot to slot 0. A
// pool slot with an empty name is free; a sample dated 0 has not been written yet. Each sample
// holds two percentages per pool, in the order of the names; which collector measure each of
// them is belongs to the collector, and the windows that show them say under which heading.

#include "platform/byterecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace korv {

class QuarterHourBlock
{
public:
    static constexpr int kPools = 100;
    static constexpr int kPoolNameLen = 50; // string[50]: a length byte and 50 characters
    static constexpr int kPoolNameSize = kPoolNameLen + 1;
    static constexpr int kOffPoolNames = 0;
    static constexpr int kOffRingIndex = 5152;
    static constexpr int kOffRing = 5160;
    static constexpr int kSamples = 1344; // 14 days of 96 quarter hours
    static constexpr int kSampleSize = 928;
    static constexpr int kSize = kOffRing + kSamples * kSampleSize; // 1,252,392

    // Offsets within a sample.
    static constexpr int kOffSessions = 0;   // Int32 number of sessions
    static constexpr int kOffLogPct = 4;     // Int32 log usage percentage
    static constexpr int kOffArchLogPct = 8; // Int32 archive log usage percentage
    // The two pool arrays: the collector writes the pool's percent migratable into the first
    // and its percent utilized into the second; the disk pool usage window and the simulated
    // collector keep to that.
    static constexpr int kOffPoolPctA = 112; // Int32 per pool, percent migratable
    static constexpr int kOffPoolPctB = 516; // Int32 per pool, percent utilized
    static constexpr int kOffTime = 920;     // TDateTime of the sample, 0 = not written

    QuarterHourBlock()
        : m_rec(kSize)
    {}

    const plat::ByteRecord &record() const { return m_rec; }
    // Takes a downloaded block only when it has exactly kSize bytes.
    bool assign(const QByteArray &bytes) { return m_rec.assign(bytes); }

    // Pools outside 0..99 read as free and are never written.
    QString poolName(int pool) const;
    bool setPoolName(int pool, QStringView name);
    // The pools with a name, in slot order.
    QList<int> usedPools() const;

    int32_t ringIndex() const { return m_rec.i32(kOffRingIndex); }
    void setRingIndex(int32_t v) { m_rec.setI32(kOffRingIndex, v); }
    // The slot a walk starts at: the ring index within 0..1343; any other value reads as 0.
    int startSlot() const;

    // The byte offset of a sample in the block; -1 outside 0..1343.
    static qsizetype sampleOffset(int slot);

    // Samples outside 0..1343 (and pools outside 0..99) read as 0 and are never written.
    int32_t sessions(int slot) const { return field(slot, kOffSessions); }
    int32_t logPct(int slot) const { return field(slot, kOffLogPct); }
    int32_t archLogPct(int slot) const { return field(slot, kOffArchLogPct); }
    int32_t poolPctA(int slot, int pool) const { return field(slot, poolOffset(kOffPoolPctA, pool)); }
    int32_t poolPctB(int slot, int pool) const { return field(slot, poolOffset(kOffPoolPctB, pool)); }
    double time(int slot) const;

    void setSessions(int slot, int32_t v) { setField(slot, kOffSessions, v); }
    void setLogPct(int slot, int32_t v) { setField(slot, kOffLogPct, v); }
    void setArchLogPct(int slot, int32_t v) { setField(slot, kOffArchLogPct, v); }
    void setPoolPctA(int slot, int pool, int32_t v) { setField(slot, poolOffset(kOffPoolPctA, pool), v); }
    void setPoolPctB(int slot, int pool, int32_t v) { setField(slot, poolOffset(kOffPoolPctB, pool), v); }
    void setTime(int slot, double v);

    // The slots of the written samples in time order, oldest first: all 1344 slots from
    // startSlot(), wrapping after slot 1343, those dated above 0.
    QList<int> walk() const;

private:
    // -1 for a pool outside 0..99.
    static int poolOffset(int base, int pool);
    int32_t field(int slot, int off) const;
    void setField(int slot, int off, int32_t v);

    plat::ByteRecord m_rec;
};

} // namespace korv
