#include "samples.h"

#include "wire/quarterhour.h"
#include "platform/tdatetime.h"

namespace sim {

using korv::QuarterHourBlock;

QByteArray quarterHourBlock(const QStringList &pools, uint64_t seed, const QDateTime &now)
{
    constexpr int kWritten = 3 * 96;
    constexpr int kFreeSlot = 1;
    QuarterHourBlock b;

    QList<int> slots; // the pool slot of each name
    for (int slot = 0; slot < QuarterHourBlock::kPools && slots.size() < pools.size(); ++slot) {
        if (slot == kFreeSlot && pools.size() > 1)
            continue;
        if (b.setPoolName(slot, pools[slots.size()].left(QuarterHourBlock::kPoolNameLen)))
            slots.append(slot);
        else
            slots.append(-1);
    }

    // The newest sample at the last full quarter hour.
    const QTime t = now.time();
    const QDateTime newest = plat::localdatetime(now.date(), QTime(t.hour(), t.minute() - t.minute() % 15));
    const int first = int(seed % QuarterHourBlock::kSamples);
    const int phase = int((seed >> 16) % 96);
    for (int k = 0; k < kWritten; ++k) {
        const int slot = (first + k) % QuarterHourBlock::kSamples;
        const int q = (k + phase) % 96; // the quarter hour of the day drives the curves
        b.setTime(slot, plat::toTDateTime(newest.addSecs(-qint64(kWritten - 1 - k) * 900)));
        b.setSessions(slot, 3 + (q * 7 + int(seed % 13)) % 40);
        b.setLogPct(slot, 10 + q % 48);
        b.setArchLogPct(slot, 5 + (q * 3) % 60);
        for (qsizetype i = 0; i < slots.size(); ++i) {
            if (slots[i] < 0)
                continue;
            // First percent migratable, second percent utilized (as wire/quarterhour.h has it):
            // the migratable part never above the utilized.
            const int utilized = int((50 + 3 * i + k) % 100);
            b.setPoolPctA(slot, slots[i], utilized * 3 / 4);
            b.setPoolPctB(slot, slots[i], utilized);
        }
    }
    b.setRingIndex((first + kWritten) % QuarterHourBlock::kSamples);
    return b.record().bytes();
}

} // namespace sim
