// Exports and print builds of large grids against the bare libraries: a workbook of 100,000
// rows x 10 columns through our export and straight through libxlsxwriter, comma-delimited
// text of a million rows, and a 100-page grid printout built into display lists, and built and
// written to a PDF file, against the same text drawn straight onto a PDF writer into a file.
#include "display/export.h"
#include "display/gridsource.h"
#include "display/jtform.h"
#include "display/pageengine.h"
#include "display/pageoutput.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <xlsxwriter.h>

#include <cmath>
#include <cstdlib>

namespace {

// Cells made on request, so that the grid itself costs no memory: a name, a number with
// separators, a whole number, a date and text, twice.
class Generated final : public korv::GridSource
{
public:
    Generated(int rows, int cols)
        : m_rows(rows)
        , m_cols(cols)
    {}
    bool hasheader() const override { return true; }
    int columncount() const override { return m_cols; }
    int rowcount() const override { return m_rows; }
    QString caption(int col) const override { return QStringLiteral("Column %1").arg(col); }
    int width(int) const override { return 80; }
    int code(int) const override { return -1; }
    bool astext(int col) const override { return col % 5 != 1 && col % 5 != 2; }
    QString cell(int col, int row) const override { return text(col, row); }

    static QString text(int col, int row)
    {
        switch (col % 5) {
        case 0:
            return QStringLiteral("NODE_%1").arg(row);
        case 1:
            return QStringLiteral("%1.%2").arg((row * 31) % 100000).arg(row % 100, 2, 10, QLatin1Char('0'));
        case 2:
            return QString::number(row * 7LL);
        case 3:
            return QStringLiteral("2026-11-%1 08:15:00").arg(10 + row % 18);
        default:
            return QStringLiteral("Note for row %1").arg(row);
        }
    }

private:
    int m_rows;
    int m_cols;
};

void BM_ExportXlsx100k(benchmark::State &state)
{
    const Generated grid(100000, 10);
    QTemporaryDir dir;
    for (auto _ : state) {
        QString error;
        if (!korv::writegridworkbook(grid, dir.filePath(QStringLiteral("e.xlsx")), &error))
            state.SkipWithError(error.toStdString().c_str());
    }
}
BENCHMARK(BM_ExportXlsx100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same cells as the export writes them, straight through libxlsxwriter.
void BM_RawLibxlsxwriter100k(benchmark::State &state)
{
    const Generated grid(100000, 10);
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("r.xlsx")));
    for (auto _ : state) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(path.constData(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        lxw_format *cellf = workbook_add_format(book);
        format_set_border(cellf, LXW_BORDER_THIN);
        lxw_format *whole = workbook_add_format(book);
        format_set_border(whole, LXW_BORDER_THIN);
        format_set_num_format(whole, "0");
        for (int c = 0; c < 10; ++c)
            worksheet_write_string(sheet, 0, lxw_col_t(c), grid.caption(c).toUtf8().constData(), cellf);
        for (int r = 0; r < 100000; ++r)
            for (int c = 0; c < 10; ++c) {
                const QString t = Generated::text(c, r);
                if (grid.astext(c)) {
                    worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), t.toUtf8().constData(),
                                           cellf);
                } else {
                    const double v = t.toDouble();
                    worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), v,
                                           v == std::floor(v) ? whole : cellf);
                }
            }
        workbook_close(book);
    }
}
BENCHMARK(BM_RawLibxlsxwriter100k)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportCsv1M(benchmark::State &state)
{
    const Generated grid(1000000, 5);
    QTemporaryDir dir;
    for (auto _ : state) {
        QString error;
        if (!korv::writegridcsv(grid, dir.filePath(QStringLiteral("e.csv")), &error))
            state.SkipWithError(error.toStdString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ExportCsv1M)->Unit(benchmark::kMillisecond)->Iterations(3);

// A 96-dpi A4 document page, as the PDF output builds it.
struct DocumentPages
{
    DocumentPages()
    {
        reference.setDotsPerMeterX(3780);
        reference.setDotsPerMeterY(3780);
        metrics = korv::devicemetrics(&reference);
        korv::PageEngine &e = korv::pageengine();
        e.setup = korv::documentsetup(210, 297, korv::kTargetPdf);
        e.metrics = metrics.get();
        e.title = QStringLiteral("Nodes");
    }
    QImage reference{1, 1, QImage::Format_RGB32};
    std::unique_ptr<korv::PageMetrics> metrics;
};

// Rows for 100 pages of two-line-free rows (about 66 a page).
constexpr int kRows100Pages = 6600;

void BM_PreviewBuild100Pages(benchmark::State &state)
{
    DocumentPages pages;
    const Generated grid(kRows100Pages, 5);
    int built = 0;
    for (auto _ : state)
        built = korv::runbuild([&] { korv::printgrid(grid); });
    state.counters["pages"] = built;
}
BENCHMARK(BM_PreviewBuild100Pages)->Unit(benchmark::kMillisecond);

// What a user waits for when saving the printout as PDF: the build and the write of the file
// through the engine.
void BM_PreviewPdf100Pages(benchmark::State &state)
{
    DocumentPages pages;
    const Generated grid(kRows100Pages, 5);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nodes.pdf"));
    korv::DocumentPaper paper;
    paper.title = QStringLiteral("Nodes");
    int built = 0;
    for (auto _ : state) {
        built = korv::runbuild([&] { korv::printgrid(grid); });
        QString error;
        if (!korv::writepdf(path, paper, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.counters["pages"] = built;
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_PreviewPdf100Pages)->Unit(benchmark::kMillisecond);

// The same rows drawn straight onto a PDF writer: the header, the captions and the cells at
// fixed positions, a new page every 66 rows.
void BM_RawPdfWriter100Pages(benchmark::State &state)
{
    const Generated grid(kRows100Pages, 5);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raw.pdf"));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QPdfWriter pdf(&file);
        pdf.setResolution(96);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter p(&pdf);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        p.setFont(font);
        const int colw = 774 / 5;
        int y = 48;
        int page = 1;
        for (int r = 0; r < grid.rowcount(); ++r) {
            if (r % 66 == 0) {
                if (r > 0)
                    pdf.newPage();
                p.drawText(QRectF(11, 16, 750, 16), Qt::AlignHCenter, QStringLiteral("Nodes"));
                p.drawText(QRectF(11, 16, 750, 16), Qt::AlignRight, QStringLiteral("Page : %1").arg(page++));
                y = 48;
            }
            for (int c = 0; c < 5; ++c)
                p.drawText(QRectF(c * colw, y, colw, 16), c == 0 ? Qt::AlignLeft : Qt::AlignHCenter,
                           grid.cell(c, r));
            y += 16;
        }
        p.end();
        file.close();
    }
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_RawPdfWriter100Pages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
