// The server configuration diagram of a large server, from its replies held in memory: 40
// domains with 400 management classes (each with a backup and an archive copy group), 200 pools
// (80 disk, 120 sequential), 40 device classes on 20 libraries and 120 drives. The graph built
// and laid out and the first screen of both paint boxes painted into an image (and, for
// comparison, both boxes whole); then a marker click: the highlight and the repaint of that
// screen.
#include "storage/configgraph.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

using namespace korv::configgraph;

constexpr int kDomains = 40;
constexpr int kClassesPerDomain = 10;
constexpr int kDiskPools = 80;
constexpr int kSeqPools = 120;
constexpr int kDevClasses = 40;
constexpr int kLibraries = 20;
constexpr int kDrives = 120;
// The first screen of each box: the left box beside the right one in an 820 x 600 window.
constexpr int kScreenHeight = 600;

QString num(const char *prefix, int n)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

const Replies &large()
{
    static const Replies r = [] {
        Replies out;
        for (int d = 0; d < kDomains; ++d)
            for (int c = 0; c < kClassesPerDomain; ++c) {
                const QString dom = num("DOMAIN", d), cls = num("CLASS", c);
                out.rows[kMgmtClass].append({dom, cls, QStringLiteral("ACTIVE")});
                const int n = d * kClassesPerDomain + c;
                out.rows[kBackMarker].append({dom, cls, num("DISK", n % kDiskPools)});
                out.rows[kArchMarker].append({dom, cls, num("SEQ", n % kSeqPools)});
            }
        for (int p = 0; p < kDiskPools; ++p)
            out.rows[kDiskPool].append({num("DISK", p), num("SEQ", p % kSeqPools)});
        for (int p = 0; p < kSeqPools; ++p)
            out.rows[kSeqPool].append({num("SEQ", p), num("DEVC", p % kDevClasses),
                                       p % 10 == 0 ? QStringLiteral("COPY") : QString()});
        for (int c = 0; c < kDevClasses; ++c)
            out.rows[kDevClass].append(
                {num("DEVC", c), QStringLiteral("LTO"), num("LIB", c % kLibraries), QString(), QString()});
        for (int d = 0; d < kDrives; ++d)
            out.rows[kDrive].append({num("DRIVE", d), num("LIB", d % kLibraries)});
        return out;
    }();
    return r;
}

void paintscreen(const Graph &g, QImage &left, QImage &right)
{
    const QRect view(0, 0, right.width(), right.height());
    {
        QPainter p(&left);
        p.fillRect(left.rect(), Qt::white);
        paintleft(g, p, left.rect());
    }
    QPainter p(&right);
    p.fillRect(view, Qt::white);
    paintright(g, p, view);
}

// Argument 0: the first screen of both boxes, as the window paints what is in view; 1: both
// boxes whole.
void BM_ConfigDiagram(benchmark::State &state)
{
    const bool whole = state.range(0) == 1;
    const Graph sized = build(large());
    QImage left(150, whole ? sized.leftsize().height() : kScreenHeight, QImage::Format_RGB32);
    QImage right(600, whole ? sized.rightsize().height() : kScreenHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        const Graph g = build(large());
        paintscreen(g, left, right);
        benchmark::DoNotOptimize(g.objects.data());
    }
    state.counters["objects"] = double(sized.objects.size());
}
BENCHMARK(BM_ConfigDiagram)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ConfigHighlight(benchmark::State &state)
{
    Graph g = build(large());
    QImage left(150, kScreenHeight, QImage::Format_RGB32);
    QImage right(600, kScreenHeight, QImage::Format_RGB32);
    paintscreen(g, left, right);
    int n = 0;
    for (auto _ : state) {
        // Each click another class's marker, backup and archive in turn.
        const Object &mc = g.objects[size_t(g.bykind[kMgmtClass][size_t(n % g.count(kMgmtClass))])];
        highlight(g, n % 2 == 0 ? mc.back : mc.arch);
        paintscreen(g, left, right);
        ++n;
    }
}
BENCHMARK(BM_ConfigHighlight)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    large();
    boxpicture(0, false);
    markerpicture(0, false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
