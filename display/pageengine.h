#pragma once
// The page engine every printable window draws through: one current page, one current line,
// three report fonts, positions in millimetres, page breaks and the standard header of every
// page. A build (runbuild) opens page 1, runs the print method of the window being printed and
// finishes the last page; the pages are display lists (pagecanvas.h) that the preview shows and
// that go to the printer, a PDF or an RTF document.
//
// There is one engine and one build at a time: the state is module-level. Positions in mm are
// int, device units (du) int or double.
//
// A page break that is refused (the build was asked to stop, or 100 pages are finished) throws
// korv::BuildStopped, which runbuild catches: the print method ends there instead of drawing
// on a page that does not exist.

#include "display/pagecanvas.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class Tjform;

namespace korv {

class Paintable;

inline constexpr int kPageLimit = 100;

// Output targets of a build.
inline constexpr int kTargetPrinter = 0;
inline constexpr int kTargetPdf = 1;
inline constexpr int kTargetRtf = 2;

// Page metrics of one output target.
struct PageSetup
{
    int target = kTargetPrinter;
    int pagewidthmm = 0;
    int pageheightmm = 0;
    int pagewidthdots = 0;
    int pageheightdots = 0;
    double dpmmx = 1;
    double dpmmy = 1;
    // Printer pixels per inch / screen pixels per inch (1.0 for PDF and RTF).
    double pixelfactor = 1;
};

// Printer pages: du are the printer's pixels in its printable area.
PageSetup printersetup(QPrinter &printer, double screendpi);
// PDF and RTF pages from the printer's printable size in mm: du are 96-dpi pixels; the
// documents keep a 5 mm left margin.
PageSetup documentsetup(double printermmw, double printermmh, int target);
inline constexpr double kDocumentDpi = 96.0;
inline constexpr double kDocumentLeftMarginMm = 5.0;

// Thrown by a refused page break; runbuild catches it.
struct BuildStopped
{
};

// The module-level state of the engine.
struct PageEngine
{
    PageSetup setup;
    // Page n (1..100) of the latest build and whether it is finished; index 0 is unused.
    std::array<std::shared_ptr<PageList>, kPageLimit + 1> pages{};
    std::array<bool, kPageLimit + 1> ready{};
    int pagecounter = 0;
    int lastpage = 0;
    int pagelimit = kPageLimit;
    QRect linerect;
    int lineheight = 0;
    int headertop = 0;
    QFont normal, bold, large;
    // "Lucida console" after fixedfont; kept for the life of one preview window.
    QString fixedfontname;
    QFont savedfont;
    QPen savedpen;
    QBrush savedbrush;
    // Set to end the running build at its next line or page break.
    bool stop = false;
    // The print title of the header.
    QString title;
    // Measures text; nullptr: the fonts at the page's own resolution.
    const PageMetrics *metrics = nullptr;
    // Called after each page is finished (the preview repaints and keeps the window alive).
    std::function<void(int page)> pagedone;

    std::unique_ptr<PageCanvas> canvas;
};

PageEngine &pageengine();

// Runs one build: page counter 0, beginpage, preparefonts, pagehead, print, endpage,
// freefonts. Gives the number of finished pages. A refused break or a stop ends it early.
int runbuild(const std::function<void()> &print);

// A page range for the printer: from-page beyond the last page becomes 1, to-page beyond it the
// last page; from > to gives an empty range (first > last).
struct PageRange
{
    int first = 1;
    int last = 0;
};
PageRange clamprange(int from, int to, int lastpage);

} // namespace korv

// Shared print state of every print method.
extern korv::PageCanvas *printcanvas;
extern QRect bodyrect;
extern Tjform *printsource;
extern QFont reportfont;

// --- fonts ---------------------------------------------------------------------------------
void preparefonts();
void freefonts();
void selectfont(const QFont &font);
void normalfont();
void boldfont();
void largefont();
void fixedfont();

// --- units ---------------------------------------------------------------------------------
int mmtox(double mm);
int mmtoy(double mm);
int leftmarginx();
int rightmarginx();
int pixtodots(int n);
double xyratio();
int lineheight();
int pagewidthmm();
int pagewidthdots();
int pageheightdots();
int halfpagewidth();
int getypos();
void setypos(int y);
bool linesfit(int n);

// --- pages ---------------------------------------------------------------------------------
void beginpage();
void endpage();
void pagehead();
bool newpage();
bool newline(int n);

// --- text (font letters: B bold, N normal, L large, any other keeps the font) -------------
void printat(int xmm, const QString &text, QChar fontletter);
void printright(int xmm, const QString &text, QChar fontletter);
void printcentered(const QString &text, QChar fontletter);
void printincolumn(int x1mm, int x2mm, const QString &text, QChar fontletter, QChar alignletter, bool wrap);
void printwrapped(int x1mm, int x2mm, const QString &text, QChar fontletter);
int wrappedlines(int x1mm, int x2mm, const QString &text, QChar fontletter);
// Prints text word-wrapped between x1 and x2 one page line at a time, so that a page break can
// fall inside it; a word wider than the column is cut. Ends on the text's last line (nothing is
// drawn for an empty text).
void printwrappedlines(int x1mm, int x2mm, const QString &text, QChar fontletter);
void printvertical(int x, int y, const QString &text, bool centred);

// --- lines and bands -----------------------------------------------------------------------
void hline(int x1mm, int x2mm);
void shadeband(int n);

// --- charts --------------------------------------------------------------------------------
// The page rectangle of a numbered chart slot; nothing for a number outside the table.
std::optional<QRect> chartslot(int slot);
// Slot 10: full width from the current line, as high as the chart's screen height asks.
void printchart(const korv::Paintable &chart, int slot);
void printbarchart(const korv::Paintable &chart, const QRect &rect);

// The print title made safe for a file name, then "_" and the time "ddmmmyy_hhnnss".
QString outputfilename();
