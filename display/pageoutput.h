#pragma once
// What the preview sends the finished pages of the page engine to: a printer, a PDF file and
// an RTF file. The files are written whole to a temporary file first (see export.h).

#include "display/pageengine.h"

#include <QString>

class QPrinter;

namespace korv {

// The paper of a PDF or RTF document: the printer's printable size, with the engine's left
// margin inside it.
struct DocumentPaper
{
    double widthmm = 210;
    double heightmm = 297;
    QString title;
};

// Pages first..last of the latest build onto printer, each at the top left of its printable
// area; the job is opened and closed even when the range is empty. Gives the pages drawn, -1
// when the printer could not be opened (nothing was printed).
int printpages(QPrinter &printer, PageRange range, const QString &docname);
bool writepdf(const QString &path, const DocumentPaper &paper, QString *error);
bool writertf(const QString &path, const DocumentPaper &paper, QString *error);

} // namespace korv
