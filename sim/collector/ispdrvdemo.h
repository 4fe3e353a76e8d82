#pragma once
// The demo rows of the drive usage, session and process analyses: a month of tape mounts on two
// libraries, each asked for by a process, a client session or a library-sharing server and told
// in the activity log as the server tells it (ANR8337I with the process or session, ANR0406I and
// ANR0408I for the sessions), the processes and client sessions behind them, backups that run
// across midnight, and session numbers that start again after a server restart.

#include <QDateTime>
#include <QString>

namespace sim {

class IspDb;
struct ServerFacts;

// Adds the rows (inside the generator's transaction); on servers before 7.0 the summary has no
// extended view.
void genDriveUsageDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

} // namespace sim
