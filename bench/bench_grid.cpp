// The header-grid frame with large lists: a table reply parsed and made the frame's content,
// header sorts, a filter over all columns, and the same 100,000 rows in a plain QTableWidget
// for comparison.
#include "wire/protocol.h"
#include "display/gridfilter.h"
#include "display/headgrid.h"
#include "platform/heap.h"
#include "platform/stringgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Rows as a node list brings them: ten columns of names, platforms, sizes, dates and notes.
QByteArray tableReply(int rows)
{
    static const char *const platforms[] = {"WinNT", "Linux x86-64", "AIX", "SUN SOLARIS", "Mac"};
    static const char *const domains[] = {"STANDARD", "DOM_FILESERVERS", "DOM_DB", "DOM_LAPTOPS"};
    QByteArray out;
    out.reserve(qsizetype(rows) * 112);
    for (int i = 0; i < rows; ++i) {
        const long long k = (i * 7919LL) % 1000003;
        out += "NODE_";
        out += QByteArray::number(k);
        out += '\x07';
        out += platforms[i % 5];
        out += '\x07';
        out += QByteArray::number((k * 31) % 100000);
        out += '.';
        out += QByteArray::number(i % 100);
        out += '\x07';
        out += "2026-11-";
        out += QByteArray::number(10 + i % 18);
        out += " 0";
        out += QByteArray::number(i % 10);
        out += ":15:42\x07";
        out += domains[i % 4];
        out += '\x07';
        out += "8.1.";
        out += QByteArray::number(i % 20);
        out += ".0\x07";
        out += QByteArray::number(k % 977);
        out += '\x07';
        out += (i % 3) ? "Yes\x07" : "No\x07";
        out += QByteArray::number(i % 101);
        out += '\x07';
        out += (i % 7) ? "J\xFCrgen M\xFCller, backup team\x07" : "\x07";
        out += '\x06';
    }
    return out;
}

const QByteArray &reply(int rows)
{
    static std::map<int, QByteArray> replies;
    auto it = replies.find(rows);
    if (it == replies.end())
        it = replies.emplace(rows, tableReply(rows)).first;
    return it->second;
}

struct Owner : korv::HeadgridOwner
{
    int hgtag() const override { return 901; }
};

// A frame as a node list window sets it up: text and number columns, one with an info icon,
// one with a percentage bar.
struct Frame
{
    Owner owner;
    Theadgrid_f hg{nullptr, &owner};
    Frame()
    {
        using C = korv::HeadgridColumn;
        hg.setcolumns({C{QStringLiteral("Node"), 120, false, -1001, true},
                       C{QStringLiteral("Platform"), 90, false, -1, true},
                       C{QStringLiteral("Size"), 80, true, -3, false},
                       C{QStringLiteral("Last access"), 120, false, -9, true},
                       C{QStringLiteral("Domain"), 100, false, -1, true},
                       C{QStringLiteral("Version"), 70, true, -1, true},
                       C{QStringLiteral("Files"), 60, true, -5, false},
                       C{QStringLiteral("Locked"), 50, true, -6, true},
                       C{QStringLiteral("Used"), 80, false, -24, false},
                       C{QStringLiteral("Contact"), 150, false, -1, true}});
        hg.initcols(owner.hgtag());
        hg.resize(1000, 700);
    }
    void load(const QByteArray &bytes)
    {
        plat::StringGrid &g = hg.buildgrid();
        g.reset();
        proto::parseTableReply(bytes, g);
        hg.adjustgrid();
    }
};

// Resident bytes of this process now, and at their peak since the last resetPeak().
qint64 residentBytes(const char *field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, n, field) == 0)
            return std::atoll(line.c_str() + n) * 1024;
    return -1;
}

void resetPeak()
{
    // Linux: "5" sets the peak resident set back to the current one.
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The peak memory of the first 1,000,000-row load, the reply included, over the reply's bytes
// (the peak resident set during the load minus the resident set before it), measured in a child
// process started before anything else: the heap is fresh and not yet kept for reuse, as the
// console's first large reply finds it. -1 when it cannot be measured.
double g_peakOverReply = -1;

double measureFirstLoad(int argc, char **argv)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        close(fds[0]);
        double ratio = -1;
        {
            QApplication app(argc, argv);
            Frame f;
            // The reply counts: the console receives it into memory, and the grid keeps it.
            const qint64 before = residentBytes("VmRSS:");
            resetPeak();
            const QByteArray bytes = tableReply(1000000);
            f.load(bytes);
            const qint64 peak = residentBytes("VmHWM:");
            if (before > 0 && peak > 0)
                ratio = double(peak - before) / double(bytes.size());
        }
        const ssize_t written = write(fds[1], &ratio, sizeof ratio);
        _exit(written == sizeof ratio ? 0 : 1);
    }
    close(fds[1]);
    double ratio = -1;
    if (read(fds[0], &ratio, sizeof ratio) != sizeof ratio)
        ratio = -1;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return ratio;
}

void BM_GridLoad(benchmark::State &state)
{
    const QByteArray &bytes = reply(1000000);
    Frame f;
    int rows = 0;
    for (auto _ : state) {
        f.load(bytes);
        rows = f.hg.rowcount();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        f.hg.clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["replyMB"] = double(bytes.size()) / 1e6;
    state.counters["peak_over_reply"] = g_peakOverReply;
}
BENCHMARK(BM_GridLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_GridSort(benchmark::State &state)
{
    Frame f;
    f.load(reply(1000000));
    double numeric = 0, text = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        f.hg.headerSectionClick(2); // Size, as numbers
        const auto t1 = std::chrono::steady_clock::now();
        f.hg.headerSectionClick(9); // Contact, as text
        const auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(f.hg.cellat(0, 0));
        numeric += std::chrono::duration<double, std::milli>(t1 - t0).count();
        text += std::chrono::duration<double, std::milli>(t2 - t1).count();
    }
    state.counters["numeric_ms"] = numeric / double(state.iterations());
    state.counters["text_ms"] = text / double(state.iterations());
}
BENCHMARK(BM_GridSort)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_GridFilter(benchmark::State &state)
{
    Frame f;
    f.load(reply(1000000));
    f.hg.filterbar->filtercolselect->setCurrentIndex(1); // All columns
    f.hg.filterbar->filtermask->setText(QStringLiteral("*4711*"));
    for (auto _ : state) {
        f.hg.dofilter();
        benchmark::DoNotOptimize(f.hg.rowcount());
    }
    state.counters["kept"] = f.hg.rowcount();
}
BENCHMARK(BM_GridFilter)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_GridLoad100k(benchmark::State &state)
{
    const QByteArray &bytes = reply(100000);
    Frame f;
    for (auto _ : state) {
        f.load(bytes);
        benchmark::DoNotOptimize(f.hg.rowcount());
        state.PauseTiming();
        f.hg.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GridLoad100k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The naive way: the parsed rows copied cell by cell into a QTableWidget.
void BM_QTableWidgetLoad100k(benchmark::State &state)
{
    const QByteArray &bytes = reply(100000);
    for (auto _ : state) {
        QTableWidget table;
        plat::StringGrid g;
        proto::parseTableReply(bytes, g);
        table.setColumnCount(g.colCount());
        table.setRowCount(g.rowCount());
        for (int r = 0; r < g.rowCount(); ++r)
            for (int c = 0; c < g.colCount(); ++c)
                table.setItem(r, c, new QTableWidgetItem(g.cell(c, r)));
        benchmark::DoNotOptimize(table.rowCount());
        state.PauseTiming();
        table.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QTableWidgetLoad100k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

// The same start-up as the console's, so that the figures are those of the console.
int main(int argc, char **argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    g_peakOverReply = measureFirstLoad(argc, argv);
    plat::keepHeapForReuse();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
