#pragma once
// Multi-server requests without widgets: which servers a request fans out to, the column list
// each server's version can answer, the merge of the per-server replies into one grid, and the
// scheduler that keeps at most ten command threads running and starts the next one as soon as
// one ends.

#include "wire/servrec.h"
#include "platform/stringgrid.h"

#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class tcolarr;

// A column of a select and the lowest ISP version (V*100 + R*10 + M, or a two-digit bound such
// as 61) that has it.
struct tselcoldesc
{
    QString colname;
    int vers = 0;
};

namespace korv {

// Requests of one fan-out running at once.
inline constexpr int kMaxFanOutRunning = 10;

// The server's return code for a query or select that found nothing; a query's reply then
// holds the server's "no match" message (ANR2034E), not rows.
inline constexpr int kRcNoMatch = 11;

// A server answered a request: return code 0, or kRcNoMatch.
bool answered(int rc);

// A server whose request did not give its rows, with the return code it ended with.
struct ServerFailure
{
    QString serv;
    int col = 0;
    int rc = 0;
};

// What a window request gives back. count is what the caller uses: the rows delivered (bytes
// for a raw reply; the merged rows of a fan-out). A fan-out that reached only some of its
// servers lists the others in failed, so that a window never shows fewer rows as if they were
// all.
struct RequestResult
{
    int count = 0;
    int rc = 0;             // the request's return code; of a fan-out the first failure's, else 0
    int asked = 0;          // servers the request went to
    bool cancelled = false; // the user stopped the wait; what had ended is delivered
    int slot = -1;          // a parallel command: its slot, -1 when none was free
    QString request;        // what was asked: the kind and parameters (a fan-out's select, its tail)
    QList<ServerFailure> failed;
    // A single request the server answered with "no match" (kRcNoMatch): it found nothing. Its
    // receiving grid holds no row, unless the receiver asked for the server's messages: then the
    // message stands in place of rows (counted), and a build that takes the result counts none.
    bool nomatch = false;

    // One server's request ended with rc: a failure unless it answered; the first failure's
    // code becomes rc.
    void record(const QString &serv, int col, int code);
    // Every server asked answered and nobody stopped the wait.
    bool complete() const { return failed.isEmpty() && !cancelled; }
    // Empty when complete; otherwise for example
    // "2 of 31 servers did not answer: SRV3 (-1), SRV9 (9992)".
    QString failuretext() const;
    // The same with each server's reason in words, for the user; collector names a collector
    // index. For example "1 of 3 servers did not answer: SRVC (the collector Backup site could
    // not be reached)". label, when given, names each server (serv, collector index) instead
    // of its bare name.
    QString failurewords(const std::function<QString(int)> &collector,
                         const std::function<QString(const QString &, int)> &label = {}) const;
};

// Why a request to a server gave no rows, in words: -1 "the collector <name> could not be
// reached", the collector's own codes by their meaning, any other "return code <rc>".
QString failurereason(int rc, const QString &collector);

// The select column list for a server of version tsmvers: each column it has, '' (an empty SQL
// string) in place of each it lacks, joined with ",". Bounds are normalised by normvers.
QString selcolsfor(const QList<tselcoldesc> &columns, int tsmvers);

// One server a multi-server request goes to.
struct FanTarget
{
    int col = 0;
    int serv = 0;
    QString name;
    int tsmvers = 0;
};

// The covered servers of a multi-server window that can answer a request needing pvers: see
// isMultiTarget. Collector by collector, slot by slot; as many as qualify.
QList<FanTarget> fanouttargets(const tcolarr &cols, const tservarr &servs, const tservview &view, int pvers);

// The names (upper case) of the servers that more than one collector among targets watches:
// their rows need the collector beside the name to be told apart.
QSet<QString> sharednames(const QList<FanTarget> &targets);
// A server as a multi-server list names it: "PROD01", or "PROD01 (Older collector)" when its
// name is among shared.
QString serverlabel(const QString &serv, const QString &collector, const QSet<QString> &shared);

// One server's part of a merge.
struct FanPiece
{
    QString serv;                        // display name, into column 0
    int col = 0;                         // collector index, the object of column 0
    const plat::StringGrid *grid = nullptr;
    int cou = 0;                         // rows the request delivered
};

// Merges the pieces in order into receiver: each piece with cou above 0 adds its first cou rows
// with the server name in column 0 (the collector index as that cell's object) and the row's
// cells from column 1 on. Row count the total (at least one empty row), column count the
// widest piece's plus one, Tag the total. Returns the total.
int mergefanout(const std::vector<FanPiece> &pieces, plat::StringGrid &receiver);

// Runs jobs on at most maxrunning threads: the first maxrunning start at once and each further
// one as soon as a running one ends, in the order given. Workers never touch widgets.
class FanOut
{
public:
    explicit FanOut(int maxrunning = kMaxFanOutRunning);
    // Cancels what has not started and waits for the running jobs.
    ~FanOut();
    FanOut(const FanOut &) = delete;
    FanOut &operator=(const FanOut &) = delete;

    // Starts the jobs (job i gets its index). whendone runs once, on the thread of the last
    // job to end (at once on the calling thread when there is nothing to run), after every
    // started job has ended and nothing is left to start. Call once.
    void start(int count, std::function<void(int)> job, std::function<void()> whendone = {});
    // Jobs not started yet are never started; running ones go on to their end.
    void cancel();
    // Blocks until every started job has ended.
    void join();

    bool done() const;
    int started() const;
    int finished() const;
    int running() const;
    // The most jobs that ever ran at once.
    int peak() const;

private:
    void work();

    const int m_max;
    mutable std::mutex m_mutex;
    int m_count = 0;
    int m_next = 0;
    int m_running = 0;
    int m_finished = 0;
    int m_peak = 0;
    int m_workersLeft = 0;
    bool m_cancelled = false;
    std::function<void(int)> m_job;
    std::function<void()> m_whendone;
    std::vector<std::thread> m_workers;
};

} // namespace korv
