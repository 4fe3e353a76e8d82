#pragma once
// Occupancy of a simulated ISP server beyond the base generator's backup and archive rows:
// space-managed data, a node that holds only archive data and a node spread over 25 storage
// pools (one of them holding more than 2^31 MB).

#include <QDateTime>
#include <QString>

namespace sim {

class IspDb;
struct ServerFacts;

// Deterministic: the nodes are chosen by name from the generated rows.
bool genOccupancyDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

// The pools the spread node is put into besides its own, "SPREAD01" onwards.
inline constexpr int kSpreadPools = 25;

} // namespace sim
