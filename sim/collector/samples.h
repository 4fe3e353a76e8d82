#pragma once
// The quarter-hour samples the simulated collector keeps for a server (request X "A"): a block
// laid out as the console reads it, filled deterministically from a seed so that a window shows
// the same curves on every run.

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <cstdint>

namespace sim {

// A block with the given disk pools (at most 100; slot 1 is left free, as after a pool was
// deleted) and the last three days of samples up to the quarter hour of now. The ring starts
// at a slot chosen by the seed, so the written samples may wrap past the ring's end.
QByteArray quarterHourBlock(const QStringList &pools, uint64_t seed, const QDateTime &now);

} // namespace sim
