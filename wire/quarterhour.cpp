/*
 * Reads and writes the sample block through the fixed byte offsets of its header, with each
 * accessor turning a slot or pool number into an offset before it touches m_rec. sampleOffset and
 * poolOffset answer -1 for a number out of range, and field, setField, time and setTime turn that
 * into a zero read or a skipped write. The ring index and the sample dates together decide what
 * walk returns, so a sample shows up there once its time is set above 0.
 */
#include "quarterhour.h"

#include "catalogue.h"

namespace korv {

// The names end at 100 * 51 = 5100, below the ring index at 5152.
static_assert(QuarterHourBlock::kOffPoolNames + QuarterHourBlock::kPools * QuarterHourBlock::kPoolNameSize <=
              QuarterHourBlock::kOffRingIndex);
static_assert(QuarterHourBlock::kOffPoolPctB + 4 * QuarterHourBlock::kPools <= QuarterHourBlock::kOffTime);
static_assert(QuarterHourBlock::kOffTime + 8 == QuarterHourBlock::kSampleSize);
static_assert(QuarterHourBlock::kSize == proto::rawsize::kQuarterHours);

QString QuarterHourBlock::poolName(int pool) const
{
    if (pool < 0 || pool >= kPools)
        return QString();
    return m_rec.shortString(kOffPoolNames + qsizetype(pool) * kPoolNameSize, kPoolNameLen);
}

bool QuarterHourBlock::setPoolName(int pool, QStringView name)
{
    if (pool < 0 || pool >= kPools)
        return false;
    return m_rec.setShortString(kOffPoolNames + qsizetype(pool) * kPoolNameSize, kPoolNameLen, name);
}

QList<int> QuarterHourBlock::usedPools() const
{
    QList<int> out;
    for (int j = 0; j < kPools; ++j) {
        if (!poolName(j).isEmpty())
            out.append(j);
    }
    return out;
}

// An index outside the ring falls back to slot 0, so walk never starts from a slot that does not
// exist.
int QuarterHourBlock::startSlot() const
{
    const int32_t i = ringIndex();
    return i >= 0 && i < kSamples ? int(i) : 0;
}

qsizetype QuarterHourBlock::sampleOffset(int slot)
{
    if (slot < 0 || slot >= kSamples)
        return -1;
    return kOffRing + qsizetype(slot) * kSampleSize;
}

int QuarterHourBlock::poolOffset(int base, int pool)
{
    return pool < 0 || pool >= kPools ? -1 : base + 4 * pool;
}

// A negative off is poolOffset's answer for a bad pool; added to at, it would hit the byte before
// the sample.
int32_t QuarterHourBlock::field(int slot, int off) const
{
    const qsizetype at = sampleOffset(slot);
    return at < 0 || off < 0 ? 0 : m_rec.i32(at + off);
}

void QuarterHourBlock::setField(int slot, int off, int32_t v)
{
    const qsizetype at = sampleOffset(slot);
    if (at >= 0 && off >= 0)
        m_rec.setI32(at + off, v);
}

double QuarterHourBlock::time(int slot) const
{
    const qsizetype at = sampleOffset(slot);
    return at < 0 ? 0.0 : m_rec.f64(at + kOffTime);
}

void QuarterHourBlock::setTime(int slot, double v)
{
    const qsizetype at = sampleOffset(slot);
    if (at >= 0)
        m_rec.setF64(at + kOffTime, v);
}

QList<int> QuarterHourBlock::walk() const
{
    QList<int> out;
    const int start = startSlot();
    for (int k = 0; k < kSamples; ++k) {
        // From start 1342 this gives 1342, 1343, then 1344 % 1344 = 0.
        const int slot = (start + k) % kSamples;
        // Not written (0), and anything not a positive date, such as NaN from a damaged block.
        if (time(slot) > 0)
            out.append(slot);
    }
    return out;
}

} // namespace korv
