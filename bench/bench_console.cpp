// The administrative console's command output against a plain text widget: a 60,000-line,
// about 5 MB X/O reply decoded, split at CR LF, capped to the console's 50,000 lines and put
// into the console page's model with its line heights for a 1,200-pixel width, against the
// same text given to a QPlainTextEdit and laid out at the same width.
#include "display/msglines.h"
#include "platform/cp1252.h"
#include "platform/heap.h"
#include "shell/conslogic.h"

#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <cstdlib>

namespace {

constexpr int kLines = 60000;
constexpr int kWidth = 1200;

// Activity log lines as "q act" shows them, about 90 bytes each.
const QByteArray &reply()
{
    static const QByteArray bytes = [] {
        QByteArray out;
        out.reserve(kLines * 90);
        for (int i = 0; i < kLines; ++i) {
            out += "03/01/2024 12:";
            out += QByteArray::number(10 + i % 50);
            out += ":";
            out += QByteArray::number(10 + i % 49);
            out += "        ANR0406I Session ";
            out += QByteArray::number(100000 + i);
            out += " started for node FILESRV";
            out += QByteArray::number(i % 97);
            out += " (WinNT).\r\n";
        }
        return out;
    }();
    return bytes;
}

void BM_ConsoleOutput60k(benchmark::State &state)
{
    const QByteArray &bytes = reply();
    for (auto _ : state) {
        korv::MsgLineModel list(korv::MsgLineModel::Kind::Output);
        korv::appendoutput(list, plat::cp1252::decode(bytes), 0);
        list.measureall(kWidth);
        benchmark::DoNotOptimize(list.lineheight(list.count() - 1, kWidth));
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_ConsoleOutput60k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_PlainTextEdit60k(benchmark::State &state)
{
    const QByteArray &bytes = reply();
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.resize(kWidth, 800);
        edit.setPlainText(plat::cp1252::decode(bytes));
        QTextDocument *doc = edit.document();
        doc->setTextWidth(kWidth);
        qreal height = 0;
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            height += doc->documentLayout()->blockBoundingRect(b).height();
        benchmark::DoNotOptimize(height);
    }
}
BENCHMARK(BM_PlainTextEdit60k)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    plat::keepHeapForReuse();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
