/*
 * Turns what a window's print() produces into pages held by the shared page engine, and shows two
 * of them scaled to the window. buildpreprint gives the engine its setup and metrics and runs the
 * source; calcall then works out the screen layout and scroll range, and placeboxes positions the
 * two boxes, which replay the engine's pages when painted. Printer, PDF and RTF output go through
 * the same engine, so a document run is followed by a new printer build before the screen is right
 * again. A printer build handles events between pages, so buttonclick, buildpreprint and
 * closeEvent check m_building and leave a request for dopending.
 */
#include "display/preview.h"
#include "wire/consolekey.h"

#include "core/jform.h"
#include "core/layoutfiles.h"
#include "core/startup.h"
#include "display/export.h"
#include "display/pageoutput.h"
#include "platform/uiport.h"
#include "wire/globmod.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <tuple>
#include <utility>

Tpreview_f *preview_f = nullptr;

namespace korv {

namespace {

// Holds the replacement dialogs set by setpreviewdialogs. A member left empty makes the preview
// open the real Qt dialog instead.
PreviewDialogs &dialogs()
{
    static PreviewDialogs d;
    return d;
}

// Screen pixels moved by one arrow key, one wheel event or one click on the scroll bar's arrows.
constexpr int kSmallChange = 100;

// The page range typed into the print dialog. The dialog hands back a to-page raised to the
// from-page ("4 to 2" comes back as 4 to 4), which prints a page the user did not ask for; so
// its two page fields are read where it has them and they agree with what it handed back.
std::pair<int, int> typedrange(const QPrintDialog &dlg)
{
    const auto *from = dlg.findChild<QSpinBox *>(QStringLiteral("from"));
    const auto *to = dlg.findChild<QSpinBox *>(QStringLiteral("to"));
    // With 4 and 2 typed and 4 and 4 handed back, 4 == 4 and 2 <= 4 hold, so the result is {4, 2}.
    // If either test fails, the fields do not describe this answer and the dialog's own values are
    // used.
    if (from && to && from->value() == dlg.fromPage() && to->value() <= dlg.toPage())
        return {from->value(), to->value()};
    return {dlg.fromPage(), dlg.toPage()};
}

} // namespace

// One page box: the page of the preview's first visible page (Tag 1) or the next one (Tag 2).
class PageBox final : public QWidget
{
public:
    PageBox(QWidget *parent, Tpreview_f *preview, int tag)
        : QWidget(parent)
        , m_preview(preview)
        , m_tag(tag)
    {
        setObjectName(QStringLiteral("pboxx%1").arg(tag));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // With page 3 as the first visible page, tag 1 draws page 3 and tag 2 draws page 4.
        const int page = m_preview->firstpage() + m_tag - 1;
        const PageEngine &e = pageengine();
        // The range test must come before the array lookups. A page that is not finished yet
        // leaves the box unpainted, so the grey area shows through.
        if (page < 1 || page > kPageLimit || !e.ready[size_t(page)] || !e.pages[size_t(page)])
            return;
        const PreviewLayout &l = m_preview->layout();
        QPainter p(this);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::white);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The margins are already in screen pixels, so the shift comes before the scaling; the
        // other way round they would be scaled a second time. After both calls the page is drawn
        // in its own dots.
        p.translate(l.hmargin, l.vmargin);
        p.scale(l.hscale, l.vscale);
        playpage(*e.pages[size_t(page)], p);
    }

private:
    Tpreview_f *m_preview;
    int m_tag;
};

// The grey area the page boxes lie on.
class PageView final : public QWidget
{
public:
    explicit PageView(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("pageview"));
        // Without this the widget would not paint the palette's window colour.
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        setPalette(pal);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
};

// Fits a page with a 6 mm margin on each side into the view. With width 1100, a page of 2000 by
// 2800 dots and 10 dots per mm both ways, hscale is 1060 / 2120 = 0.5, the margins are 30 and the
// box is 1060 by 1460. boxleft is then 20 and pagestep 1480.
PreviewLayout previewlayout(int availwidth, int availheight, const PageSetup &s, int mode)
{
    PreviewLayout l;
    const double W = s.pagewidthdots;
    const double B = s.pageheightdots;
    l.hscale = (availwidth - 40) / (W + 12 * s.dpmmx);
    // The dots per mm may differ between the axes, so this keeps a millimetre equally long on
    // screen in both directions.
    l.vscale = l.hscale * s.dpmmx / s.dpmmy;
    if (mode == 1) {
        // Full height uses the smaller of the two fits, so the page never gets wider than the
        // view. In the example above a height of 750 gives 730 / 2920 = 0.25, which is below 0.5,
        // so hscale drops to 0.25 as well.
        l.vscale = (availheight - 20) / (B + 12 * s.dpmmy);
        if (l.hscale < l.vscale)
            l.vscale = l.hscale * s.dpmmx / s.dpmmy;
        else
            l.hscale = l.vscale * s.dpmmy / s.dpmmx;
    }
    l.hmargin = int(std::lround(6 * s.dpmmx * l.hscale));
    l.vmargin = int(std::lround(6 * s.dpmmy * l.vscale));
    l.boxwidth = int(std::lround(W * l.hscale)) + 2 * l.hmargin;
    l.boxheight = int(std::lround(B * l.vscale)) + 2 * l.vmargin;
    l.boxleft = (availwidth - l.boxwidth) / 2;
    l.pagestep = l.boxheight + 20;
    l.scrollmax = 100 * l.pagestep;
    return l;
}

// With a step of 1480, position 1500 gives page 2 and offset 20. A step of zero or less, as before
// any layout exists, gives page 1 at offset 0 and avoids a division by zero.
ScrollSpot scrollspot(int position, int pagestep)
{
    if (pagestep <= 0)
        return {};
    return {position / pagestep + 1, position % pagestep};
}

void setpreviewdialogs(PreviewDialogs d)
{
    dialogs() = std::move(d);
}

void showpreview(Tjform *source, QWidget *owner, bool fixed)
{
    // Only one preview can be open, since the page engine and preview_f are shared; a second
    // request does nothing.
    if (preview_f)
        return;
    // The constructor clears the engine's fixed font name, so fixedfont() has to come after it. It
    // still precedes the first build, which is queued when exec() shows the window.
    auto *preview = new Tpreview_f(owner, source);
    if (fixed)
        fixedfont();
    preview->exec();
    delete preview;
}

} // namespace korv

using korv::pageengine;

Tpreview_f::Tpreview_f(QWidget *owner, Tjform *source)
    : QDialog(owner)
    , m_source(source)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("preview_f"));
    setWindowTitle(QStringLiteral("Print preview"));
    setModal(true);
    preview_f = this;
    // FormCreate: the fixed font lasts for one preview window.
    pageengine().fixedfontname.clear();
    m_printer->setFullPage(false);

    toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    auto button = [this](QToolButton *&b, const char *name, const QString &text, int tag) {
        b = new QToolButton(toolbar);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setProperty("Tag", tag);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        toolbar->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, tag] { buttonclick(tag); });
    };
    button(jtoolbutton1, "jtoolbutton1", QStringLiteral("Exit"), 20);
    button(jtoolbutton2, "jtoolbutton2", QStringLiteral("Print"), 21);
    button(jtoolbutton4, "jtoolbutton4", QStringLiteral("Setup"), 178);
    button(fontbut, "fontbut", QStringLiteral("Font"), 179);
    button(modebut, "modebut", QStringLiteral("Full height"), 182);
    toolbar->addSeparator();
    auto radio = [this](QRadioButton *&r, const char *name, const QString &text) {
        r = new QRadioButton(text, toolbar);
        r->setObjectName(QLatin1String(name));
        toolbar->addWidget(r);
    };
    radio(selprint, "selprint", QStringLiteral("Printer"));
    radio(selpdf, "selpdf", QStringLiteral("PDF-file"));
    radio(selrtf, "selrtf", QStringLiteral("RTF-file"));
    // The three radio buttons share the toolbar as parent, so Qt lets only one be checked at a
    // time.
    selprint->setChecked(true);

    m_view = new korv::PageView(this);
    pboxx1 = new korv::PageBox(m_view, this, 1);
    pboxx2 = new korv::PageBox(m_view, this, 2);
    Scroll = new QScrollBar(Qt::Vertical, this);
    Scroll->setObjectName(QStringLiteral("Scroll"));
    Scroll->setSingleStep(korv::kSmallChange);
    connect(Scroll, &QScrollBar::valueChanged, this, &Tpreview_f::ScrollChange);

    sbar = new QStatusBar(this);
    sbar->setObjectName(QStringLiteral("sbar"));
    sbar->setSizeGripEnabled(false);
    sbarfont = new QLabel(sbar);
    sbarsize = new QLabel(sbar);
    sbar->addWidget(sbarfont, 1);
    sbar->addWidget(sbarsize, 1);
    sbar->addWidget(new QLabel(sbar), 1);

    auto *view = new QHBoxLayout;
    view->setContentsMargins(0, 0, 0, 0);
    view->setSpacing(0);
    view->addWidget(m_view, 1);
    view->addWidget(Scroll);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(toolbar);
    main->addLayout(view, 1);
    main->addWidget(sbar);
    // A default size only: Loaded replaces it when bounds were stored for this window.
    resize(800, 900);
    // Keys reach the window before the control that has the focus.
    qApp->installEventFilter(this);

    // Has to come last, because it reads the printer and lays out the view, the scroll bar and the
    // boxes created above.
    Loaded();
}

Tpreview_f::~Tpreview_f()
{
    // The filter goes first, so that no key reaches a window that is being taken apart.
    qApp->removeEventFilter(this);
    // Covers a window destroyed without a close event; m_closing keeps the bounds and font from
    // being stored twice.
    if (!m_closing)
        FormCloseQuery();
    if (preview_f == this)
        preview_f = nullptr;
    if (printsource == m_source)
        printsource = nullptr;
}

void Tpreview_f::Loaded()
{
    buildtarget = korv::kTargetPrinter;
    QSettings reg = korv::consolekey();
    reportfont.setFamily(
        reg.value(QString::fromUtf16(korv::kPreviewFont), QStringLiteral("Arial")).toString());
    bool ok = false;
    const int size = reg.value(QString::fromUtf16(korv::kPreviewSize)).toInt(&ok);
    // A missing, unreadable, zero or negative size becomes 10 points, since QFont accepts only
    // sizes above zero.
    reportfont.setPointSize(ok && size > 0 ? size : 10);
    printsource = m_source;
    if (m_source)
        setWindowTitle(m_source->getprinthead());
    // Drops the pages of an earlier preview so the boxes cannot show them before the first build.
    // The arrays are indexed by page number, so the loop includes kPageLimit itself.
    for (int i = 0; i <= korv::kPageLimit; ++i) {
        pageengine().pages[size_t(i)].reset();
        pageengine().ready[size_t(i)] = false;
    }
    if (twinpos *pos = korv::state().winpos; pos && pos->has(korv::kPreviewWinnum))
        setGeometry(pos->bounds(korv::kPreviewWinnum));
    calcall();
}

void Tpreview_f::FormShow()
{
    buildpreprint();
}

// Only checks the matching radio button; buildtarget changes when goprint reads the buttons. A
// value other than PDF or RTF selects the printer.
void Tpreview_f::settarget(int targ)
{
    (targ == korv::kTargetPdf ? selpdf : targ == korv::kTargetRtf ? selrtf : selprint)->setChecked(true);
}

// Option 0 sets the orientation (non-zero is landscape), option 1 the font size if it is above
// zero. Neither rebuilds the pages, so the change shows with the next build.
void Tpreview_f::setoption(int opt, int val, const QString &)
{
    if (opt == 0)
        m_printer->setPageOrientation(val != 0 ? QPageLayout::Landscape : QPageLayout::Portrait);
    else if (opt == 1 && val > 0)
        reportfont.setPointSize(val);
}

// Documents take their size from the printer's paint area in millimetres, so the paper chosen
// under Setup also applies to PDF and RTF output.
korv::PageSetup Tpreview_f::pagesetup() const
{
    if (buildtarget == korv::kTargetPrinter)
        return korv::printersetup(*m_printer, logicalDpiY());
    const QRectF mm = m_printer->pageLayout().paintRect(QPageLayout::Millimeter);
    return korv::documentsetup(mm.width(), mm.height(), buildtarget);
}

void Tpreview_f::calcall()
{
    // A running build lays out its lines with this setup, so it must not change underneath it. A
    // resize during a build only rescales the screen.
    if (!m_building)
        pageengine().setup = pagesetup();
    // A document target leaves the screen layout as it was for the printer's pages.
    if (buildtarget != korv::kTargetPrinter)
        return;
    m_layout = korv::previewlayout(m_view->width(), Scroll->height(), pageengine().setup, m_mode);
    Scroll->setPageStep(std::max(1, m_layout.pagestep));
    // One step for each page: 3 pages at a step of 1480 give a maximum of 4440. If the maximum
    // falls below the current position, Qt moves the position and ScrollChange runs.
    Scroll->setMaximum(std::max(0, pageengine().lastpage * m_layout.pagestep));
    // Needed even when the scroll position stays put, because the box sizes may have changed.
    placeboxes();
}

void Tpreview_f::placeboxes()
{
    m_spot = korv::scrollspot(Scroll->value(), m_layout.pagestep);
    // The first box starts 10 pixels below the top and moves up by the offset: an offset of 20
    // puts it at -10. With a height of 1460 the second box then starts at 1470.
    const int top1 = 10 - m_spot.offset;
    pboxx1->setGeometry(m_layout.boxleft, top1, m_layout.boxwidth, m_layout.boxheight);
    pboxx2->setGeometry(m_layout.boxleft, top1 + m_layout.boxheight + 20, m_layout.boxwidth,
                        m_layout.boxheight);
    // Scrolling by exactly one step leaves the geometry equal while the page numbers change, so
    // the repaint has to be asked for.
    pboxx1->update();
    pboxx2->update();
}

void Tpreview_f::ScrollChange(int)
{
    placeboxes();
}

void Tpreview_f::showfontstatus()
{
    sbarfont->setText(QStringLiteral("Font : ") + reportfont.family());
    sbarsize->setText(QString::number(reportfont.pointSize()) + QStringLiteral(" point"));
}

void Tpreview_f::pagedone(int page)
{
    // Document builds return before events are handled here, so this call gives the user no chance
    // to interrupt them.
    if (buildtarget != korv::kTargetPrinter)
        return;
    if (page == 1)
        pboxx1->update();
    // Keeps the window alive: a click on Exit or Font stops the build at its next line.
    QApplication::processEvents();
}

// Builds all pages anew for the current buildtarget. A call that arrives during a build, from an
// event handled in pagedone, only stops that build and asks for another; starting a second one
// inside it would overwrite pages still being written.
void Tpreview_f::buildpreprint()
{
    if (m_building) {
        pageengine().stop = true;
        m_pendingbuild = true;
        return;
    }
    m_building = true;
    showfontstatus();
    korv::PageEngine &e = pageengine();
    e.setup = pagesetup();
    if (buildtarget == korv::kTargetPrinter) {
        m_metrics = korv::devicemetrics(m_printer.get());
    } else {
        // Documents are measured against a one-pixel image with the document resolution instead of
        // the printer. Qt wants dots per metre and an inch is 0.0254 m, so 300 dpi would become
        // 11811. The image is static because the metrics are made from its address.
        static QImage reference = [] {
            QImage img(1, 1, QImage::Format_RGB32);
            img.setDotsPerMeterX(int(std::lround(korv::kDocumentDpi / 0.0254)));
            img.setDotsPerMeterY(int(std::lround(korv::kDocumentDpi / 0.0254)));
            return img;
        }();
        m_metrics = korv::devicemetrics(&reference);
    }
    // The engine gets a plain pointer while the window keeps ownership, so this must be set again
    // whenever m_metrics is replaced.
    e.metrics = m_metrics.get();
    e.pagedone = [this](int page) { pagedone(page); };
    Tjform *source = m_source;
    korv::runbuild([source] {
        if (source)
            source->print();
    });
    e.pagedone = nullptr;
    // Cleared before calcall and dopending: calcall refreshes the engine's setup only when no
    // build runs, and a waiting button would otherwise just be put off again.
    m_building = false;
    calcall();
    dopending();
}

// A waiting button goes before a waiting rebuild. The rebuild request then stays set until a later
// build ends and gets here.
void Tpreview_f::dopending()
{
    if (m_pendingtag >= 0) {
        const int tag = m_pendingtag;
        // Cleared before the call, because the button may start a build that ends in dopending
        // again.
        m_pendingtag = -1;
        buttonclick(tag);
    } else if (m_pendingbuild) {
        m_pendingbuild = false;
        buildpreprint();
    }
}

void Tpreview_f::buttonclick(int tag)
{
    // A click during a build stops it and waits; a later click replaces an earlier one. Tag 0
    // leaves nothing waiting.
    if (m_building) {
        pageengine().stop = true;
        if (tag != 0)
            m_pendingtag = tag;
        return;
    }
    switch (tag) {
    case 20:
        close();
        break;
    case 21:
        goprint();
        break;
    case 178: {
        const auto &run = korv::dialogs().setup;
        bool confirmed = false;
        if (run) {
            confirmed = run(this, *m_printer);
        } else {
            QPageSetupDialog dlg(m_printer.get(), this);
            confirmed = plat::ui().modalDialog(QStringLiteral("Setup"), QString(), [&dlg] {
                return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
            }) == plat::Answer::Ok;
        }
        // New paper or orientation changes the line and page breaks, so rescaling the old pages is
        // not enough.
        if (confirmed) {
            calcall();
            buildpreprint();
            update();
        }
        break;
    }
    case 179: {
        std::optional<QFont> font;
        if (const auto &run = korv::dialogs().font) {
            font = run(this, reportfont);
        } else {
            bool ok = false;
            const QFont chosen = QFontDialog::getFont(&ok, reportfont, this);
            if (ok)
                font = chosen;
        }
        if (font) {
            reportfont = *font;
            calcall();
            buildpreprint();
            update();
        }
        break;
    }
    case 182:
        m_mode = m_mode == 0 ? 1 : 0;
        // The caption names the mode the next click switches to, not the current one.
        modebut->setText(m_mode == 1 ? QStringLiteral("Full width") : QStringLiteral("Full height"));
        calcall();
        // The old position counted pixels at the former scale and would land on another spot, so
        // the view returns to page 1.
        Scroll->setValue(0);
        update();
        break;
    default:
        break;
    }
}

void Tpreview_f::goprint()
{
    buildtarget = selpdf->isChecked()   ? korv::kTargetPdf
                  : selrtf->isChecked() ? korv::kTargetRtf
                                        : korv::kTargetPrinter;
    if (buildtarget != korv::kTargetPrinter) {
        writedocument(buildtarget);
        return;
    }
    int from = 0;
    int to = 0;
    bool confirmed = false;
    if (const auto &run = korv::dialogs().print) {
        confirmed = run(this, *m_printer, from, to);
    } else {
        QPrintDialog dlg(m_printer.get(), this);
        dlg.setMinMax(1, 999);
        dlg.setFromTo(1, 999);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
        confirmed = plat::ui().modalDialog(QStringLiteral("Print"), QString(), [&dlg] {
            return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
        }) == plat::Answer::Ok;
        // For the other choices from and to stay 0, which stands for all pages below.
        if (confirmed && dlg.printRange() == QAbstractPrintDialog::PageRange)
            std::tie(from, to) = korv::typedrange(dlg);
    }
    if (!confirmed)
        return;
    // The user may have picked another printer.
    calcall();
    // The pages are built again with the chosen printer's metrics, and lastpage is read only
    // afterwards because the page count may differ.
    buildpreprint();
    const int last = pageengine().lastpage;
    const korv::PageRange range = from > 0 ? korv::clamprange(from, to, last) : korv::PageRange{1, last};
    if (korv::printpages(*m_printer, range, QStringLiteral("Korvane")) < 0) {
        // Printed to a file, the file is what could not be opened.
        const QString file = m_printer->outputFileName();
        const QString printer = m_printer->printerName();
        plat::showMessage(QStringLiteral("Error"),
                          (!file.isEmpty()      ? QStringLiteral("The print file ") + file
                           : printer.isEmpty() ? QStringLiteral("The printer")
                                               : QStringLiteral("The printer ") + printer) +
                              QStringLiteral(" could not be opened. Nothing was printed."));
    }
}

void Tpreview_f::writedocument(int target)
{
    const bool pdf = target == korv::kTargetPdf;
    const QString ext = pdf ? QStringLiteral(".pdf") : QStringLiteral(".rtf");
    korv::SaveRequest req;
    req.title = QStringLiteral("Save As");
    req.defaultsuffix = ext.mid(1);
    req.filters = {pdf ? QStringLiteral("PDF file (*.pdf)") : QStringLiteral("RTF file (*.rtf)")};
    req.folder = korv::savefolder();
    req.name = korv::savefolder() + outputfilename();
    const std::optional<korv::SaveChoice> choice = korv::picksavefile(this, req);
    if (!choice) {
        // goprint has already switched the target, so a cancelled dialog must switch it back;
        // otherwise calcall would skip the layout on the next resize.
        buildtarget = korv::kTargetPrinter;
        return;
    }
    QString name = choice->path;
    // Makes the path end in the extension exactly once: for a PDF, "list.PDF" and "list" both
    // become "list.pdf", while "list.rtf" becomes "list.rtf.pdf".
    if (name.endsWith(ext, Qt::CaseInsensitive))
        name.chop(ext.size());
    const QString path = name + ext;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    buildtarget = target;
    // The target is set first, so that both calls use the document's page setup and metrics.
    calcall();
    buildpreprint();
    const QRectF mm = m_printer->pageLayout().paintRect(QPageLayout::Millimeter);
    const korv::DocumentPaper paper{mm.width(), mm.height(), m_source ? m_source->getprinthead() : QString()};
    QString error;
    const bool ok = pdf ? korv::writepdf(path, paper, &error) : korv::writertf(path, paper, &error);
    QApplication::restoreOverrideCursor();

    // The preview shows the printer's pages again.
    buildtarget = korv::kTargetPrinter;
    calcall();
    // The engine holds one set of pages, now those of the document, so the printer's pages have to
    // be built again.
    buildpreprint();
    update();
    if (ok)
        plat::showMessage(QStringLiteral("Info"), QStringLiteral("The output was saved to ") + path);
    else
        korv::showsaveerror(error);
}

void Tpreview_f::FormCloseQuery()
{
    m_closing = true;
    pageengine().stop = true;
    // A build still running writes to these pages, so they are released only when none runs.
    if (!m_building) {
        for (int i = 0; i <= korv::kPageLimit; ++i) {
            pageengine().pages[size_t(i)].reset();
            pageengine().ready[size_t(i)] = false;
        }
        pageengine().lastpage = 0;
    }
    // The bounds of a maximized or minimized window are not stored, which keeps the last normal
    // ones.
    if (!isMaximized() && !isMinimized())
        if (twinpos *pos = korv::state().winpos)
            pos->set(korv::kPreviewWinnum, geometry());
    QSettings reg = korv::consolekey();
    reg.setValue(QString::fromUtf16(korv::kPreviewFont), reportfont.family());
    reg.setValue(QString::fromUtf16(korv::kPreviewSize), reportfont.pointSize());
}

void Tpreview_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Later show events must not start another first build.
    if (m_shown)
        return;
    m_shown = true;
    calcall();
    // The first build starts once the window is on screen.
    QMetaObject::invokeMethod(
        this, [this] { FormShow(); }, Qt::QueuedConnection);
}

void Tpreview_f::closeEvent(QCloseEvent *event)
{
    if (m_building) {
        // The build ends at its next line; the window closes then.
        pageengine().stop = true;
        // Tag 20 makes dopending call close() again once the build has ended, and that second
        // close goes through.
        m_pendingtag = 20;
        event->ignore();
        return;
    }
    FormCloseQuery();
    event->accept();
    // Calls the base class directly to end exec(); the window's own reject() would call close()
    // and come back here.
    QDialog::reject();
}

void Tpreview_f::reject()
{
    close();
}

void Tpreview_f::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Before the constructor has made the view there is nothing to lay out.
    if (m_view)
        calcall();
}

// The scroll bar limits each new value to its range, so paging past either end needs no check. A
// page step keeps the same offset on the next page.
bool Tpreview_f::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
        Scroll->setValue(Scroll->value() - Scroll->pageStep());
        return true;
    case Qt::Key_PageDown:
        Scroll->setValue(Scroll->value() + Scroll->pageStep());
        return true;
    case Qt::Key_End:
        Scroll->setValue(Scroll->maximum());
        return true;
    case Qt::Key_Home:
        Scroll->setValue(0);
        return true;
    case Qt::Key_Up:
        Scroll->setValue(Scroll->value() - korv::kSmallChange);
        return true;
    case Qt::Key_Down:
        Scroll->setValue(Scroll->value() + korv::kSmallChange);
        return true;
    default:
        return false;
    }
}

bool Tpreview_f::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sees the events of the whole application, so it takes only keys sent to widgets
    // of this window. Dialogs opened from the preview are windows of their own and keep their
    // keys.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this)
        return FormKeyDown(static_cast<QKeyEvent *>(event)->key());
    return QDialog::eventFilter(watched, event);
}

// Turning the wheel toward the user gives a negative delta and moves down the pages. Each event
// moves 100 pixels whatever its delta; a purely sideways turn has a delta of 0 here and moves
// nothing.
void Tpreview_f::wheelEvent(QWheelEvent *event)
{
    const int steps = event->angleDelta().y();
    if (steps != 0)
        Scroll->setValue(Scroll->value() + (steps < 0 ? korv::kSmallChange : -korv::kSmallChange));
    event->accept();
}
