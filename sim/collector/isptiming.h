#pragma once
// Fourteen days of SUMMARY records for the timing window of a simulated ISP server: tape mounts
// on every drive (some drive names followed by their device), processes that succeed and fail
// with their PROCESS_END records, expirations with and without an entity, and client sessions
// that are idle, wait for media, run in parallel, overlap each other and last longer than a day.

#include <QDateTime>
#include <QString>

namespace sim {

class IspDb;
struct ServerFacts;

// Inside the generator's transaction; deterministic for an anchor.
void genTimingDemo(IspDb &db, const QDateTime &anchor, QString *error);

// FINANCE02 only: finance workstations that bring the server to 50 nodes, each with a backup
// session on the day before the anchor, and a DISK pool without volumes yet. A pool without
// capacity has nothing to sample, so the collector's quarter-hour block does not name it.
void genTimingManyNodesDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

} // namespace sim
