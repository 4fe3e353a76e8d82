// Throughput of the reply parser against the floor of a bare scan for cell ends, and of the
// Windows-1252 decoder. Each reports bytes per second.
#include "wire/protocol.h"
#include "platform/cp1252.h"
#include "platform/heap.h"
#include "platform/stringgrid.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr qsizetype kReplyBytes = 32 * 1024 * 1024;

// Rows as a node select brings them: names, platforms, versions, timestamps, sizes, a contact.
const QByteArray &tableReply()
{
    static const QByteArray reply = [] {
        static const char *const platforms[] = {"WinNT", "Linux x86-64", "AIX", "SUN SOLARIS", "Mac"};
        QByteArray out;
        out.reserve(kReplyBytes + 512);
        for (int i = 0; out.size() < kReplyBytes; ++i) {
            out += "NODE_" + QByteArray::number(i) + '\x07';
            out += QByteArray(platforms[i % 5]) + '\x07';
            out += "8.1." + QByteArray::number(i % 20) + ".0\x07";
            out += "2026-11-" + QByteArray::number(10 + i % 18) + " 0" + QByteArray::number(i % 10)
                   + ":15:42.000000\x07";
            out += QByteArray::number((i * 7919) % 100000) + '.' + QByteArray::number(i % 100) + '\x07';
            out += "STANDARD\x07";
            out += (i % 3 ? QByteArray("J\xFCrgen M\xFCller, backup team") : QByteArray()) + '\x07';
            out += '\x06';
        }
        return out;
    }();
    return reply;
}

void BM_ParseTableReply(benchmark::State &state)
{
    const QByteArray &reply = tableReply();
    for (auto _ : state) {
        plat::StringGrid grid;
        proto::parseTableReply(reply, grid);
        benchmark::DoNotOptimize(grid.tag());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * reply.size());
}
BENCHMARK(BM_ParseTableReply)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

void BM_ScanOnly(benchmark::State &state)
{
    const QByteArray &reply = tableReply();
    for (auto _ : state) {
        const char *p = reply.constData();
        const char *end = p + reply.size();
        int64_t cells = 0;
        while (p < end) {
            const void *hit = std::memchr(p, '\x07', size_t(end - p));
            if (!hit)
                break;
            p = static_cast<const char *>(hit) + 1;
            ++cells;
        }
        benchmark::DoNotOptimize(cells);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * reply.size());
}
BENCHMARK(BM_ScanOnly)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

void BM_Cp1252Decode(benchmark::State &state)
{
    static const QByteArray text = [] {
        QByteArray out;
        out.reserve(kReplyBytes);
        const QByteArray line("ANR0406I Session 4711 started for node CAF\xC9_04 (WinNT) \x93quoted\x94 \x80 100\r\n");
        while (out.size() < kReplyBytes)
            out += line;
        out.truncate(kReplyBytes);
        return out;
    }();
    // The conversion alone, into one buffer: how fast fresh memory comes from the system is
    // the allocator's and the machine's business, not the codec's.
    std::vector<char16_t> out(size_t(text.size()));
    for (auto _ : state) {
        plat::cp1252::decodeInto(out.data(), text.constData(), text.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_Cp1252Decode)->Unit(benchmark::kMillisecond)->MinWarmUpTime(0.5);

} // namespace

// The same start-up as the console's, so that the figures are those of the console.
int main(int argc, char **argv)
{
    plat::keepHeapForReuse();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
