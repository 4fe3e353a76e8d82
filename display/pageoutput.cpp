/*
 * Sends the finished pages of the latest build to a printer, a PDF or an RTF file, so a build must
 * have run before. The pages are read from pageengine() and not changed. Printer and PDF replay
 * each display list through a QPainter, while RTF turns them all into one byte array first.
 */
#include "display/pageoutput.h"

#include "display/export.h"
#include "display/rtfwriter.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace korv {

namespace {

// The pointers are borrowed from the engine's shared_ptrs, so the list must be used before another
// build replaces the pages.
std::vector<const PageList *> finishedpages()
{
    const PageEngine &e = pageengine();
    std::vector<const PageList *> pages;
    for (int i = 1; i <= e.lastpage && i <= kPageLimit; ++i)
        if (e.ready[size_t(i)] && e.pages[size_t(i)])
            pages.push_back(e.pages[size_t(i)].get());
    return pages;
}

} // namespace

int printpages(QPrinter &printer, PageRange range, const QString &docname)
{
    const PageEngine &e = pageengine();
    printer.setDocName(docname);
    QPainter painter;
    // Failing here gives -1, which callers can tell from 0, the result of an empty range.
    if (!painter.begin(&printer))
        return -1;
    int drawn = 0;
    for (int i = range.first; i <= range.last; ++i) {
        if (i >= 1 && i <= kPageLimit && e.ready[size_t(i)] && e.pages[size_t(i)]) {
            playpage(*e.pages[size_t(i)], painter);
            ++drawn;
        }
        // begin already opened the first sheet, so a new one is needed only between pages.
        if (i < range.last)
            printer.newPage();
    }
    painter.end();
    return drawn;
}

bool writepdf(const QString &path, const DocumentPaper &paper, QString *error)
{
    const std::vector<const PageList *> pages = finishedpages();
    return writeatomically(
        path,
        [&](QIODevice &out) {
            QPdfWriter pdf(&out);
            // Set before painting begins, so that one painter unit is one 96-dpi pixel, the unit
            // the document pages are laid out in.
            pdf.setResolution(int(kDocumentDpi));
            pdf.setTitle(paper.title);
            pdf.setCreator(QStringLiteral("Korvane"));
            pdf.setPageLayout(QPageLayout(
                QPageSize(QSizeF(paper.widthmm, paper.heightmm), QPageSize::Millimeter),
                QPageLayout::Portrait, QMarginsF(kDocumentLeftMarginMm, 0, 0, 0), QPageLayout::Millimeter));
            QPainter painter;
            if (!painter.begin(&pdf))
                return false;
            for (size_t i = 0; i < pages.size(); ++i) {
                if (i > 0)
                    pdf.newPage();
                playpage(*pages[i], painter);
            }
            return painter.end();
        },
        error);
}

bool writertf(const QString &path, const DocumentPaper &paper, QString *error)
{
    RtfPage rtf;
    rtf.widthmm = paper.widthmm;
    rtf.heightmm = paper.heightmm;
    rtf.leftmarginmm = kDocumentLeftMarginMm;
    const QByteArray bytes = rtfdocument(finishedpages(), rtf);
    // A short write counts as failure, as does the -1 of a write error.
    return writeatomically(
        path, [&bytes](QIODevice &out) { return out.write(bytes) == bytes.size(); }, error);
}

} // namespace korv
