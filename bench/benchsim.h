#pragma once
// What the benchmarks against the simulated collector share: starting it, pointing the
// console's collector table at it, and defining ISP servers on it the way a downloaded server
// table would list them.

#include <QString>

namespace sim {
class CollectorService;
}

namespace benchsim {

// Sets an offscreen platform unless one is chosen; call before the QApplication exists.
void offscreen();

// Starts the collector on this machine, with the demo servers when demo; prints why it could
// not and returns false.
bool start(sim::CollectorService &svc, bool demo = false);

// Collector entry col of the console: in use and online at this machine's port (a name only
// when one is given).
void pointconsole(int col, quint16 port, const QString &name = {});

// Defines an ISP server on the collector and enters it in collector col's server table at the
// slot it got, at version 8.1.3; the slot, or -1 with a message.
int defineserver(sim::CollectorService &svc, int col, const QString &host, const QString &name,
                 const QString &port = {});

} // namespace benchsim
