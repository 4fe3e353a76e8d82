// The timing window's work after the replies came: one day of summary rows of a large server
// (20 drives with 400 mounts, 300 processes, 3,000 nodes with 6,000 client sessions) decoded,
// indexed, laid out in strips with client schedule timing and the first screen painted, for 31
// servers in turn; against decoding the same rows alone. Then one screen of the largest server
// scrolled and repainted.
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "reports/alltime.h"
#include "reports/alltimeplan.h"
#include "wire/formatters.h"
#include "wire/protocol.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

#include <sys/resource.h>

namespace {

constexpr int kServers = 31;
// Drive names per library: drives() pairs all 20 with each of two libraries, which gives 40 pairs.
constexpr int kDrives = 20;
constexpr int kMounts = 400;
constexpr int kProcesses = 300;
constexpr int kNodes = 3000;
constexpr int kSessions = 6000;

const QDateTime kStart(QDate(2026, 12, 12), QTime(0, 0));

// Counts minutes from midnight of kStart and may run past the day: stamp(1503) gives 2026-12-13
// 01:03:00.000000. The zeros are literal text in the format.
QString stamp(int minutes)
{
    return kStart.addSecs(60LL * minutes).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.000000"));
}

// Rows and the node list both take their names from here, so they match: 42 gives NODE00042.
QString nodename(int n)
{
    return QStringLiteral("NODE%1").arg(n, 5, 10, QLatin1Char('0'));
}

// One day of summary rows of server s, parsed from a table reply as the window receives them.
plat::StringGrid dayrows(int s)
{
    const int total = kMounts + kProcesses + kSessions;
    QList<QStringList> cells;
    cells.reserve(total);
    // Returns a reference into cells, so each row is filled before the next one is added. Columns
    // that are not set stay empty strings.
    const auto row = [&cells](int from, int minutes) -> QStringList & {
        QStringList &r = cells.emplace_back(korv::kTcColumns);
        r[korv::kTcStart] = stamp(from);
        r[korv::kTcEnd] = stamp(from + minutes);
        return r;
    };
    for (int i = 0; i < kMounts; ++i) {
        // The server number shifts the mounts by s minutes, so servers differ. For s = 3 and i =
        // 250 the start is 1753 % 1400 = 353, or 05:53, and the length 20 + 10 minutes.
        QStringList &x = row((i * 7 + s) % 1400, 20 + i % 40);
        x[korv::kTcActivity] = QStringLiteral("TAPE MOUNT");
        x[korv::kTcLibrary] = QStringLiteral("LIB%1").arg(i % 2);
        // Since 20 is even, i % 2 and i % 20 have the same parity: LIB0 gets the even drives and
        // LIB1 the odd ones, 20 mounts for each drive used.
        x[korv::kTcDrive] = QStringLiteral("DRIVE%1").arg(i % kDrives, 2, 10, QLatin1Char('0'));
        x[korv::kTcVolume] = QStringLiteral("A%1L8").arg(i, 5, 10, QLatin1Char('0'));
    }
    for (int i = 0; i < kProcesses; ++i) {
        QStringList &x = row((i * 5) % 1400, 10 + i % 90);
        x[korv::kTcActivity] = i % 3 ? QStringLiteral("MIGRATION") : QStringLiteral("STGPOOL BACKUP");
        x[korv::kTcEntity] = QStringLiteral("POOL%1").arg(i % 12);
        x[korv::kTcNumber] = QString::number(i + 1);
        x[korv::kTcBytes] = QString::number(1048576LL * (100 + i));
        x[korv::kTcSuccessful] = i % 17 ? QStringLiteral("YES") : QStringLiteral("NO");
    }
    for (int i = 0; i < kSessions; ++i) {
        QStringList &x = row((i * 13) % 1400, 5 + i % 120);
        x[korv::kTcActivity] = QStringLiteral("BACKUP");
        // Every node gets two sessions, i and i + 3000. For NODE00000 they start at 00:00 and at
        // 39000 % 1400 = 1200 minutes, or 20:00, and last 5 minutes each.
        x[korv::kTcEntity] = nodename(i % kNodes);
        x[korv::kTcCommmeth] = QStringLiteral("Tcp/Ip");
        x[korv::kTcIdle] = QString::number(i % 300);
        x[korv::kTcMediaw] = QString::number(i % 60);
        x[korv::kTcProcesses] = QString::number(1 + i % 3);
        x[korv::kTcBytes] = QString::number(1048576LL * (i % 500));
        x[korv::kTcNumber] = QString::number(10000 + i);
    }
    plat::StringGrid g;
    // Encoding and parsing again gives the grid the form of a real reply. A wrong row count aborts
    // the program, since all later figures would rest on the wrong load.
    proto::parseTableReply(proto::encodeTableReply(cells), g);
    if (g.tag() != total)
        qFatal("the summary reply parsed to %d rows", g.tag());
    return g;
}

struct Server
{
    plat::StringGrid rows;
    korv::QuarterHourBlock block;
};

std::vector<Server> &servers()
{
    // Built once, on the first call. main makes that call before the benchmarks run, so the cost
    // stays out of their times.
    static std::vector<Server> s = [] {
        std::vector<Server> out(kServers);
        for (int i = 0; i < kServers; ++i) {
            out[size_t(i)].rows = dayrows(i);
            korv::QuarterHourBlock &b = out[size_t(i)].block;
            b.setPoolName(0, u"DISKPOOL");
            b.setRingIndex(0);
            for (int k = 0; k < korv::QuarterHourBlock::kSamples; ++k) {
                // Samples are 15 minutes apart and k = 1200 falls on kStart, so k = 0 lies 12.5
                // days before it.
                b.setTime(k, plat::toTDateTime(kStart.addSecs(900LL * (k - 1200))));
                b.setSessions(k, k % 40);
                b.setLogPct(k, k % 100);
                b.setPoolPctB(k, 0, (k * 7) % 100);
            }
        }
        return out;
    }();
    return s;
}

QStringList nodes()
{
    QStringList out;
    for (int n = 0; n < kNodes; ++n)
        out.append(nodename(n));
    return out;
}

std::vector<std::pair<QString, QString>> drives()
{
    std::vector<std::pair<QString, QString>> out;
    for (int l = 0; l < 2; ++l)
        for (int d = 0; d < kDrives; ++d)
            out.emplace_back(QStringLiteral("LIB%1").arg(l),
                             QStringLiteral("DRIVE%1").arg(d, 2, 10, QLatin1Char('0')));
    return out;
}

// The window's build after its replies came: decode, index, strips, first screen.
void build(Talltime_f &w, const Server &s, const QStringList &nodelist, QImage &screen)
{
    // The order matters: assign() takes the axis limits, and buildplan() takes the process keys
    // from the assigned data.
    w.axis.start = korv::tdatetosecs(plat::toTDateTime(kStart));
    w.axis.stop = w.axis.start + 86400;
    w.axis.width = 554;
    w.data.assign(s.rows, w.axis.start, w.axis.stop);
    w.block = s.block;
    std::vector<std::unique_ptr<Talltimestrip>> strips;
    for (korv::StripPlan &p :
         korv::buildplan(false, drives(), w.data.processkeys(), {QStringLiteral("DISKPOOL")}, nodelist))
        strips.push_back(std::make_unique<Talltimestrip>(&w, std::move(p)));
    // The window is reused for server after server; the strips are handed over here, before the
    // first screen is rendered from them.
    w.dockhome->setstrips(std::move(strips));
    QPainter p(&screen);
    w.dockhome->render(p, 0, screen.height());
}

void BM_TimingDay31(benchmark::State &state)
{
    Talltime_f w(nullptr);
    w.resize(854, 604);
    const QStringList nodelist = nodes();
    QImage screen(854, 604, QImage::Format_RGB32);
    size_t strips = 0;
    for (auto _ : state) {
        for (const Server &s : servers())
            build(w, s, nodelist, screen);
        strips = w.dockhome->strips().size();
    }
    state.counters["strips"] = double(strips);
    // ru_maxrss is in kilobytes on Linux, hence the division. It is the peak of the whole process
    // since its start, with the replies of all servers included.
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_rss_mb"] = double(ru.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_TimingDay31)->Unit(benchmark::kMillisecond);

void BM_SummaryDecode31(benchmark::State &state)
{
    // Two dates and a byte count are decoded for each of 31 * 6700 = 207,700 rows a round; the sum
    // keeps that work from being optimized away.
    int64_t sum = 0;
    for (auto _ : state) {
        for (const Server &s : servers()) {
            const plat::StringGrid &g = s.rows;
            for (int r = 0; r < g.tag(); ++r) {
                sum += korv::tdatetosecs(decodedate(g.cell(korv::kTcStart, r)));
                sum += korv::tdatetosecs(decodedate(g.cell(korv::kTcEnd, r)));
                sum += getint64(g.cell(korv::kTcBytes, r));
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SummaryDecode31)->Unit(benchmark::kMillisecond);

void BM_TimingScroll(benchmark::State &state)
{
    Talltime_f w(nullptr);
    w.resize(854, 604);
    QImage screen(854, 604, QImage::Format_RGB32);
    build(w, servers().front(), nodes(), screen);
    const int total = w.dockhome->totalheight();
    int top = 0;
    for (auto _ : state) {
        // Moves on by one screen and wraps round before the last one: with a total of 2000 the
        // offsets run 604, 1208, 416. max() keeps the divisor positive when everything fits on one
        // screen.
        top = (top + 604) % std::max(1, total - 604);
        QPainter p(&screen);
        w.dockhome->render(p, top, 604);
    }
}
BENCHMARK(BM_TimingScroll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The replies of every server are made before any timing starts.
    servers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
