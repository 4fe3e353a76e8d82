#pragma once
// What the operational status shows of one ISP server, gathered without widgets: the requests
// of every section, sent in two waves of parallel requests (the sections' own requests first,
// then one per library and one per mounted volume), and the figures, pie slices, labels and
// drive users computed from the replies. The window (reports/allstat.h) lays the result out;
// tests and the benchmark run the gatherer against the simulated collector.

#include "core/palette.h"
#include "wire/drivemounts.h"
#include "platform/stringgrid.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace korv::allstat {

// Section colours: the palette's status colours and pie remainder.
inline constexpr uint32_t kGreen = palette::kGreen;
inline constexpr uint32_t kYellow = palette::kYellow;
inline constexpr uint32_t kRed = palette::kRed;
inline constexpr uint32_t kBlue = palette::kBlue;
inline constexpr uint32_t kGrey = palette::kPieRemainder;

struct PieSlice
{
    int value = 0;
    uint32_t colour = kGrey;
    bool operator==(const PieSlice &) const = default;
};

// One percentage pie: the label under it and its slices (free, used, migratable), none when
// nothing was read.
struct Pie
{
    QString label = QStringLiteral("0 %");
    std::vector<PieSlice> slices;
};

// The database pie is green up to 80 %, the log's up to 75 %; both yellow above that and red
// above 90 %.
Pie dbpie(int pct);
Pie logpie(int pct);
// used x 100 / total, for totals above 0; false (the pie shows "n/a") otherwise.
bool percentof(const QString &used, const QString &total, int &pct);

// One storage pool row: pct_migr, highmig, lowmig, migr_running, recl_running, stgpool_name,
// reclaim, devclass, pct_utilized, cache.
struct PoolView
{
    QString name;
    QString hilo;   // "High=90 low=70" / "Hi=90 lo=70 recl=60"
    QString status; // "Migrating" / "Reclaiming" / empty
    Pie pie;
    bool sequential = false;
};
PoolView diskpool(const QStringList &row);
PoolView seqpool(const QStringList &row);

// The picture of an online drive whose mount could not be read ("q mo" or the drives' paths
// failed): neither empty nor loaded.
inline constexpr int kMountNotRead = 3;

struct DriveView
{
    QString name, volume, user; // volume "(not read)" with image kMountNotRead
    int image = 0;              // driveimage, or kMountNotRead
};

struct ProcessItem
{
    QString number;
    QString text; // eight blanks and the process
};

struct ScratchRow
{
    QString library, mediatype, count;
    bool read = true; // false: the library's volumes could not be read, count says so
};

// Everything a build of the window shows of one server.
struct OpStatus
{
    QString server;
    // The server did not answer (a request ended without reaching it): rc tells why, and no
    // section is filled.
    bool answered = true;
    int rc = 0;
    // A request the server answered with a failure code (neither data nor "no match"): the
    // section it fills shows nothing, and the status is not whole. The first such code.
    int unreadrc = 0;
    Pie db, log;
    std::vector<PoolView> diskpools, seqpools;
    std::vector<ProcessItem> processes;
    std::vector<std::pair<QString, QString>> sessions; // type, count
    bool os390 = false;                                // no scratch and no drive sections
    std::vector<ScratchRow> scratch;
    std::vector<DriveView> drives;
    int requests = 0; // requests sent
};

// "Part of the status of PROD01 could not be read: return code 12" for a status with unreadrc.
QString partlyread(const OpStatus &st);

// One request of the gatherer and its reply.
struct Request
{
    QChar kind;
    QString p1;
};
struct Reply
{
    int rc = 0;
    int count = 0;
    plat::StringGrid rows;
};
// Sends a wave of requests to the server at once and gives back the replies in their order.
using Batch = std::function<std::vector<Reply>(const std::vector<Request> &)>;

struct Target
{
    QString server;
    int vers = 0; // V*100+R*10+M
    bool os390 = false;
};

// The requests of the first wave for a server (exposed for tests and the benchmark).
std::vector<Request> firstwave(const Target &target);
// Gathers the status of target through batch.
OpStatus gather(const Target &target, const Batch &batch);

} // namespace korv::allstat
