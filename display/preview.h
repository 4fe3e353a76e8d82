#pragma once
// The print preview: builds the printout of a window with the page engine and shows its pages
// two at a time on a scrolling page view; prints them, or writes them as a PDF or RTF
// document; sets up the printer, chooses the report font and fits the page to the width or
// the height of the window.
//
// The build runs on the GUI thread: after every finished page the window repaints and takes
// the user's input, so Exit or a new build stop it at the next line or page break. What the
// user asked for while a build ran is done once the build has stopped.

#include "display/pageengine.h"

#include <QDialog>
#include <QFont>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPrinter;
class QRadioButton;
class QScrollBar;
class QStatusBar;
class QToolBar;
class QToolButton;
class Tjform;

namespace korv {

class PageView;

// Screen layout of the page view (the fit mode 0 full width, 1 full height).
struct PreviewLayout
{
    double hscale = 1;
    double vscale = 1;
    int hmargin = 0;
    int vmargin = 0;
    int boxwidth = 0;
    int boxheight = 0;
    int boxleft = 0;
    int pagestep = 0;
    int scrollmax = 0;
};
PreviewLayout previewlayout(int availwidth, int availheight, const PageSetup &setup, int mode);

// The first visible page (1-based) and the offset into it of a scroll position.
struct ScrollSpot
{
    int firstpage = 1;
    int offset = 0;
};
ScrollSpot scrollspot(int position, int pagestep);

// The modal dialogs of the preview; tests replace them. Each returns false when cancelled.
struct PreviewDialogs
{
    // The print dialog: the printer and the page range (from-page and to-page; 0 for all).
    std::function<bool(QWidget *parent, QPrinter &printer, int &from, int &to)> print;
    std::function<bool(QWidget *parent, QPrinter &printer)> setup;
    std::function<std::optional<QFont>(QWidget *parent, const QFont &font)> font;
};
void setpreviewdialogs(PreviewDialogs dialogs);

// Opens the preview of source, owned by owner, modally, and releases it when it closes;
// fixed: its report fonts are the fixed-width font (fixedfont) for the life of the window.
void showpreview(Tjform *source, QWidget *owner, bool fixed = false);

// Registry values of the report font.
inline constexpr char16_t kPreviewFont[] = u"previewfont";
inline constexpr char16_t kPreviewSize[] = u"previewsize";
// The window-position record of the preview's bounds (that of window number 99).
inline constexpr int kPreviewWinnum = 99;

} // namespace korv

class Tpreview_f : public QDialog
{
    Q_OBJECT

public:
    // The window whose printout is shown: source (printsource).
    Tpreview_f(QWidget *owner, Tjform *source);
    ~Tpreview_f() override;

    int buildtarget = korv::kTargetPrinter;

    QToolBar *toolbar = nullptr;
    QToolButton *jtoolbutton1 = nullptr;
    QToolButton *jtoolbutton2 = nullptr;
    QToolButton *jtoolbutton4 = nullptr;
    QToolButton *fontbut = nullptr;
    QToolButton *modebut = nullptr;
    QRadioButton *selprint = nullptr;
    QRadioButton *selpdf = nullptr;
    QRadioButton *selrtf = nullptr;
    QStatusBar *sbar = nullptr;
    QLabel *sbarfont = nullptr;
    QLabel *sbarsize = nullptr;
    QScrollBar *Scroll = nullptr;
    QWidget *pboxx1 = nullptr;
    QWidget *pboxx2 = nullptr;

    // Reads the registry, the bounds and the page metrics.
    void Loaded();
    void FormShow();
    void settarget(int targ);
    void setoption(int opt, int val, const QString &valstring);
    void calcall();
    void buildpreprint();
    void goprint();
    // By the button's Tag: 20 Exit, 21 Print, 178 Setup, 179 Font, 182 fit mode; 0 only stops.
    void buttonclick(int tag);
    void ScrollChange(int position);
    // Stops a build, stores bounds and font; the window always closes.
    void FormCloseQuery();

    const korv::PreviewLayout &layout() const { return m_layout; }
    int fitmode() const { return m_mode; }
    int firstpage() const { return m_spot.firstpage; }
    bool building() const { return m_building; }
    QPrinter &printer() { return *m_printer; }
    // Escape closes the window the same way as Exit.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    // The window sees the keys before its controls: the scroll keys move the pages whichever
    // control has the focus (a tool button would take the arrows to move the focus).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Scrolls for the scroll keys; false for any other key, which passes on.
    bool FormKeyDown(int key);
    void pagedone(int page);
    void showfontstatus();
    void placeboxes();
    korv::PageSetup pagesetup() const;
    // Writes the pages as a PDF (1) or RTF (2) document.
    void writedocument(int target);
    void dopending();

    Tjform *m_source;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<korv::PageMetrics> m_metrics;
    korv::PageView *m_view = nullptr;
    korv::PreviewLayout m_layout;
    korv::ScrollSpot m_spot;
    int m_mode = 0;
    bool m_building = false;
    bool m_shown = false;
    bool m_closing = false;
    // What waits for the running build to stop: a button's Tag, a rebuild.
    int m_pendingtag = -1;
    bool m_pendingbuild = false;
};

// The open preview, while one is open.
extern Tpreview_f *preview_f;
