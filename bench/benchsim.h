#pragma once
// What the benchmarks against the simulated collector share: starting it, pointing the
// console's collector table at it, and defining ISP servers on it the way a downloaded server
// table would list them.

#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

class Tjform;
struct tselcoldesc;
namespace sim {
class CollectorService;
class IspDb;
} // namespace sim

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

// Many ISP servers of the same size on one simulated collector, answering in parallel as
// separate databases: one server is generated at the scale (about 5 x scale nodes), fill adds
// what a benchmark needs to its database, and the file is copied for the others before the
// collector opens them. Collector 0 of the console lists them as SRV0, SRV1, ..., and is the
// current collector, logged on.
class Fleet
{
public:
    Fleet(int servers, int scale, const std::function<bool(sim::IspDb &)> &fill = {});
    ~Fleet();
    // False, with the reason printed, when the servers could not be set up.
    bool ok() const { return m_ok; }
    sim::CollectorService &service() { return *m_svc; }

private:
    QTemporaryDir m_state;
    std::unique_ptr<sim::CollectorService> m_svc;
    bool m_ok = false;
};

// A window, or a bare form standing in for one, covering every server of the fleet.
void allservers(Tjform &form);

// Runs the benchmarks chosen on the command line when the window's first build showed at least
// least rows; the program's exit code.
int runbenchmarks(int shown, int least);

// Five repetitions of one round each, in milliseconds of real time: for builds that take
// seconds (BENCHMARK(fn)->Apply(benchsim::fiverounds)).
void fiverounds(benchmark::internal::Benchmark *b);

// Times round once per iteration; round gives the rows it ended with, which must be rows (else
// the benchmark stops with lost as its error).
void timerounds(benchmark::State &state, int rows, const std::function<int()> &round, const char *lost);

// The least a window's build over every server cannot avoid: "select " + the columns + tail
// fanned out from bare into one grid that is kept and emptied each round, as the window's build
// empties its own; timed as timerounds does.
void fanoutrounds(benchmark::State &state, int rows, Tjform &bare, const QString &tail,
                  const QList<tselcoldesc> &columns);

} // namespace benchsim
