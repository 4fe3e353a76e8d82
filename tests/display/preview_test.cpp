// The print preview window: its layout arithmetic, the build on the GUI thread and how it
// stops, the outputs through its buttons, the font and bounds it keeps, and the shared print,
// save and update commands that open it.

#include "core/layoutfiles.h"
#include "display/export.h"
#include "display/jgform.h"
#include "display/jtform.h"
#include "display/paintable.h"
#include "display/preview.h"
#include "display/printmenu.h"
#include "tests/support/cleanstate.h"
#include "tests/support/drivingui.h"
#include "tests/support/runtool.h"
#include "tests/support/scriptedui.h"
#include "wire/globmod.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Checks the preview from its arithmetic up to the commands that open it. The layout test needs no
// window; the others share a fixture that puts scripted answers and hooks in place of the file
// picker and dialogs, so that a click on an output button runs through unattended. In most of them
// a window with a grid goes into a preview, the event loop runs until the page engine has built
// the pages, and the effect is read from widgets, the engine or a written file. Answers and hooks
// must be set before the click or trigger, because the dialogs they serve come up inside it.
TEST(PreviewLayout, BoxesAndScalesOfBothFitModes)
{
    // 4800 dots at 24 per mm are 200 mm. The preview adds 6 mm on each side, 12 * 24 = 288 dots,
    // so the scales divide by 4800 + 288 = 5088 across and 6800 + 288 = 7088 down.
    korv::PageSetup s;
    s.pagewidthdots = 4800;
    s.pageheightdots = 6800;
    s.dpmmx = 24;
    s.dpmmy = 24;
    const struct
    {
        int w, h, mode;
        double hscale, vscale;
        int boxwidth, boxheight, boxleft;
    } cases[] = {
        // Full width: (w - 40) / (W + 12 dpmm).
        {800, 900, 0, 760.0 / 5088, 760.0 / 5088, 761, 1060, 19},
        // Full height: the height decides, the width follows it.
        {800, 900, 1, 880.0 / 7088, 880.0 / 7088, 632, 880, 84},
        // A narrow window: the width decides in either mode.
        {300, 900, 1, 260.0 / 5088, 260.0 / 5088, 259, 361, 20},
    };
    // In the second case the box is 900 - 20 = 880 high, 5088 * 880 / 7088 gives the width 632,
    // and (800 - 632) / 2 = 84 centres it.
    for (const auto &c : cases) {
        const korv::PreviewLayout l = korv::previewlayout(c.w, c.h, s, c.mode);
        EXPECT_DOUBLE_EQ(l.hscale, c.hscale);
        EXPECT_DOUBLE_EQ(l.vscale, c.vscale);
        // The margin is the 6 mm of one side in window pixels: 144 dots * 760 / 5088 = 21.5,
        // rounded to 22 in the first case.
        EXPECT_EQ(l.hmargin, int(std::lround(6 * 24 * c.hscale)));
        EXPECT_EQ(l.boxwidth, c.boxwidth);
        EXPECT_EQ(l.boxheight, c.boxheight);
        EXPECT_EQ(l.boxleft, c.boxleft);
        EXPECT_EQ(l.pagestep, c.boxheight + 20);
        // The layout alone does not know how many pages a build will give, so its scroll range
        // allows for 100 of them: 100 * 1080 = 108000 in the first case.
        EXPECT_EQ(l.scrollmax, 100 * (c.boxheight + 20));
    }
    // Printers with other dots per mm across than down keep the page's proportions.
    s.dpmmy = 12;
    // 3400 dots at 12 per mm are the same 283 mm as 6800 at 24, so only the resolution changes.
    // With half the dots for the same length, each dot down must cover twice the pixels.
    s.pageheightdots = 3400;
    const korv::PreviewLayout l = korv::previewlayout(800, 900, s, 0);
    EXPECT_DOUBLE_EQ(l.vscale, 2 * l.hscale);

    EXPECT_EQ(korv::scrollspot(0, 500).firstpage, 1);
    // A scroll value of 1250 with steps of 500 has passed two whole pages, so page 3 is the first
    // in view and 250 pixels of its step are already scrolled away.
    EXPECT_EQ(korv::scrollspot(1250, 500).firstpage, 3);
    EXPECT_EQ(korv::scrollspot(1250, 500).offset, 250);
}

// A table window with a small grid of its own.
class TableWindow final : public Tjtform
{
public:
    explicit TableWindow(int rows)
        : Tjtform(nullptr, false, 0)
    {
        setWindowTitle(QStringLiteral("Volumes (SERVER1)"));
        auto *table = new QTableWidget(rows, 2, this);
        table->setObjectName(QStringLiteral("localgrid"));
        table->horizontalHeader()->setObjectName(QStringLiteral("header"));
        table->setHorizontalHeaderLabels({QStringLiteral("Volume"), QStringLiteral("Pool")});
        for (int r = 0; r < rows; ++r) {
            table->setItem(r, 0, new QTableWidgetItem(QStringLiteral("VOL%1").arg(r)));
            table->setItem(r, 1, new QTableWidgetItem(QStringLiteral("POOL")));
        }
        // Called last, once the grid holds its headings and rows.
        Loaded();
    }
    int updates = 0;
    // Counts the refreshes that reach this window. The counter is set to 0 before the constructor
    // body runs, so a refresh made while the window is being set up would show in the total too.
    void buildcontent() override { ++updates; }
};

// Gives each test its own window positions and temporary folder, and clears what tests could leave
// to each other: the stored preview font and the installed hooks.
class Preview : public testsupport::StateTest
{
protected:
    Preview()
    {
        korv::state().winpos = &m_winpos;
        QSettings reg(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                      QStringLiteral("Korvane_client"));
        // The font lives in a settings file that outlasts a test. With a font left there by
        // another test, the expected default of Arial 10 point would not hold.
        reg.remove(QStringLiteral("previewfont"));
        reg.remove(QStringLiteral("previewsize"));
        // The default picker keeps the request for the test to inspect and answers with out.pdf in
        // the temporary folder. Tests that save something else install their own.
        korv::setsavepicker([this](QWidget *, const korv::SaveRequest &req) {
            m_request = req;
            return std::optional<korv::SaveChoice>(
                korv::SaveChoice{m_dir.filePath(QStringLiteral("out.pdf")), 1});
        });
    }
    ~Preview() override
    {
        // The picker holds a pointer to this fixture, and dialog hooks can hold references to a
        // test's locals, so neither may stay installed after the test.
        korv::setsavepicker({});
        korv::setpreviewdialogs({});
    }
    // Shows the preview and waits for its first build.
    void open(Tpreview_f &preview)
    {
        preview.show();
        // Both conditions are needed: before the build has started building() is false as well,
        // and only lastpage being 0 tells that state from a finished build. The loop sleeps
        // between events instead of spinning.
        while (preview.building() || korv::pageengine().lastpage == 0)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Reads the page count from the output of pdfinfo, as text. A missing tool, an unreadable file
    // or an output without a count gives an empty string, which no expected count equals; a
    // missing tool also fails the test by itself.
    QString pdfpages(const QString &path)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (tool.isEmpty()) {
            ADD_FAILURE() << "pdfinfo is missing: run scripts/setup.sh";
            return {};
        }
        QProcess p;
        p.start(tool, {path});
        p.waitForFinished(60000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
        return m.hasMatch() ? m.captured(1) : QString();
    }

    testsupport::ScriptedUi m_ui;
    twinpos m_winpos;
    QTemporaryDir m_dir;
    // The last request the default picker received; it stays empty until a save asks for a file
    // name.
    korv::SaveRequest m_request;
};

TEST_F(Preview, ShowsTheWindowsPrintoutAndWritesAPdf)
{
    TableWindow win(150);
    Tpreview_f preview(nullptr, &win);
    // The preview takes its title from the window but drops the server in parentheses.
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Volumes"));
    open(preview);
    const int pages = korv::pageengine().lastpage;
    EXPECT_GE(pages, 3);
    EXPECT_EQ(preview.sbarfont->text(), QStringLiteral("Font : Arial"));
    EXPECT_EQ(preview.sbarsize->text(), QStringLiteral("10 point"));
    // After the build the scroll range follows the real number of pages instead of the layout's
    // 100.
    EXPECT_EQ(preview.Scroll->maximum(), pages * preview.layout().pagestep);
    // The first page box shows a page: something dark on white.
    const QImage shot = preview.pboxx1->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    bool ink = false;
    // The outermost columns and the rows at the top and bottom are left out, so that a frame
    // around the box cannot pass for printed text.
    for (int y = 0; y < shot.height() && !ink; ++y)
        for (int x = 1; x < shot.width() - 1 && !ink; ++x)
            ink = qGray(shot.pixel(x, y)) < 100 && y > 2 && y < shot.height() - 2;
    EXPECT_TRUE(ink);
    // Scrolling a page and a half shows pages 2 and 3.
    preview.Scroll->setValue(preview.layout().pagestep * 3 / 2);
    EXPECT_EQ(preview.firstpage(), 2);
    EXPECT_EQ(preview.pboxx1->y(), 10 - preview.layout().pagestep / 2);

    preview.settarget(korv::kTargetPdf);
    EXPECT_TRUE(preview.selpdf->isChecked());
    // The message that reports the saved file comes up during the click, so its answer has to be
    // waiting.
    m_ui.answer(plat::Answer::Ok);
    preview.buttonclick(21);
    EXPECT_EQ(m_request.defaultsuffix, QStringLiteral("pdf"));
    EXPECT_TRUE(m_request.name.contains(QStringLiteral("Volumes_")));
    ASSERT_EQ(m_ui.shown().size(), 1u);
    EXPECT_EQ(m_ui.shown()[0].caption, QStringLiteral("Info"));
    EXPECT_EQ(m_ui.shown()[0].text,
              QStringLiteral("The output was saved to ") + m_dir.filePath(QStringLiteral("out.pdf")));
    EXPECT_FALSE(pdfpages(m_dir.filePath(QStringLiteral("out.pdf"))).isEmpty());
    // The preview shows printer pages again.
    EXPECT_EQ(preview.buildtarget, korv::kTargetPrinter);
    EXPECT_EQ(korv::pageengine().setup.target, korv::kTargetPrinter);
    EXPECT_TRUE(korv::pageengine().ready[1]);
}

TEST_F(Preview, PrintsTheRangeOnThePrinter)
{
    TableWindow win(10);
    Tpreview_f preview(nullptr, &win);
    open(preview);
    const QString out = m_dir.filePath(QStringLiteral("printer.pdf"));
    int asked = 0;
    // The first hook stands for the print dialog: it sends the printer to a file and asks for
    // pages 12 to 20 of a one-page printout. A start past the last page falls back to page 1 and
    // the end is cut to the last page, so exactly one page comes out.
    korv::setpreviewdialogs({[&](QWidget *, QPrinter &printer, int &from, int &to) {
                                 ++asked;
                                 printer.setOutputFormat(QPrinter::PdfFormat);
                                 printer.setOutputFileName(out);
                                 from = 12;
                                 to = 20;
                                 return true;
                             },
                             {},
                             {}});
    preview.buttonclick(21);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(pdfpages(out), QStringLiteral("1"));
    EXPECT_EQ(preview.printer().docName(), QStringLiteral("Korvane"));
}

// The range typed into the platform's print dialog is the range printed; a reversed one prints
// nothing, the job opening and closing without a page drawn.
TEST_F(Preview, TheRangeTypedInThePrintDialogIsPrinted)
{
    TableWindow win(150);
    Tpreview_f preview(nullptr, &win);
    open(preview);
    ASSERT_GE(korv::pageengine().lastpage, 3);
    testsupport::DrivingUi driving(m_ui);
    const struct
    {
        int from, to;
        QStringList heads; // the pages printed, by their headers
    } cases[] = {{2, 3, {QStringLiteral("Page : 2"), QStringLiteral("Page : 3")}}, {3, 2, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "pages from " << c.from << " to " << c.to);
        const QString out = m_dir.filePath(QStringLiteral("pages%1to%2.pdf").arg(c.from).arg(c.to));
        // No dialog hook is set here, so the real print dialog appears; the printer is pointed at
        // a file beforehand.
        preview.printer().setOutputFormat(QPrinter::PdfFormat);
        preview.printer().setOutputFileName(out);
        // Queued before the click, as the dialog opens within it. The object names are those of
        // Qt's own print dialog; findChild gives null if one of them does not match.
        driving.drive(QStringLiteral("Print"), [&c](QDialog *d) {
            d->findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
            d->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(c.from);
            d->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(c.to);
            d->accept();
        });
        preview.buttonclick(21);
        EXPECT_EQ(driving.pending(), 0);
        // A PDF has at least one page even when nothing was drawn, so the reversed range still
        // counts as 1. The text tells a blank page from a printed one: it must hold no page header
        // at all.
        EXPECT_EQ(pdfpages(out), QString::number(std::max<qsizetype>(c.heads.size(), 1)));
        const QString text = testsupport::runtool(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
        EXPECT_EQ(text.count(QStringLiteral("Page : ")), c.heads.size()) << text.toStdString();
        for (const QString &head : c.heads)
            EXPECT_TRUE(text.contains(head)) << head.toStdString();
    }
}

// The scroll keys move the pages whichever control has the focus: right after opening it is on
// the tool bar, whose buttons would take the arrows to walk the focus along it.
TEST_F(Preview, ScrollKeysMoveThePagesFromTheToolBar)
{
    TableWindow win(150);
    Tpreview_f preview(nullptr, &win);
    open(preview);
    ASSERT_GE(korv::pageengine().lastpage, 3);
    preview.activateWindow();
    // Qt reports no focus widget until the window is active, and the keys below are sent to that
    // widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&preview));
    preview.jtoolbutton1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), preview.jtoolbutton1);
    const int step = preview.layout().pagestep;
    // The keys act one after another on the same scroll bar, so each value builds on the one
    // before: two presses of Down give 200, Up returns to 100, and Page Down adds one step to
    // that.
    const struct
    {
        Qt::Key key;
        int value;
    } keys[] = {
        {Qt::Key_Down, 100},   {Qt::Key_Down, 200},
        {Qt::Key_Up, 100},     {Qt::Key_PageDown, 100 + step},
        {Qt::Key_PageUp, 100}, {Qt::Key_End, preview.Scroll->maximum()},
        {Qt::Key_Home, 0},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(QKeySequence(k.key).toString().toStdString());
        QTest::keyClick(QApplication::focusWidget(), k.key);
        EXPECT_EQ(preview.Scroll->value(), k.value);
        // The value alone would not show a button that also took the key; the focus must stay
        // where it was.
        EXPECT_EQ(QApplication::focusWidget(), preview.jtoolbutton1);
    }
}

// A printer that cannot be opened prints nothing, and says so.
TEST_F(Preview, APrinterThatCannotBeOpenedIsTold)
{
    TableWindow win(3);
    Tpreview_f preview(nullptr, &win);
    open(preview);
    // The folder does not exist, so the printer cannot create its file. The hook still accepts the
    // dialog, which leaves the failure to the start of the job.
    const QString out = m_dir.filePath(QStringLiteral("no such folder/printer.pdf"));
    korv::setpreviewdialogs({[&](QWidget *, QPrinter &printer, int &, int &) {
                                 printer.setOutputFormat(QPrinter::PdfFormat);
                                 printer.setOutputFileName(out);
                                 return true;
                             },
                             {},
                             {}});
    m_ui.answer(plat::Answer::Ok);
    preview.buttonclick(21);
    ASSERT_EQ(m_ui.shown().size(), 1u);
    EXPECT_EQ(m_ui.shown()[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(m_ui.shown()[0].text,
              QStringLiteral("The print file ") + out + QStringLiteral(" could not be opened. Nothing was printed."));
    EXPECT_FALSE(QFile::exists(out));
}

// A window whose printout would go on for ever; the user closes the preview while it builds.
class EndlessWindow final : public Tjform
{
public:
    EndlessWindow()
        : Tjform(nullptr, false, 0)
    {}
    // Runs in the middle of the build, within print(), when the third page has begun.
    std::function<void()> onpage3;
    void print() override
    {
        // The loop has no exit of its own: newpage() does not return once a stop is requested or
        // the page limit is reached, and that ends the method.
        for (;;) {
            newpage();
            if (korv::pageengine().pagecounter == 3 && onpage3)
                onpage3();
        }
    }
};

TEST_F(Preview, ClosingDuringABuildStopsItAndCloses)
{
    EndlessWindow win;
    Tpreview_f preview(nullptr, &win);
    // Set before show(), since the build starts from the event loop after it. The click arrives
    // while print() is still running, so the window cannot simply go away under it.
    win.onpage3 = [&] { preview.jtoolbutton1->click(); };
    preview.show();
    while (preview.isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(preview.building());
    // The click comes on page 3, and at most one more page may begin before the stop takes hold. A
    // build that ignored it would run on to the limit of 100 pages.
    EXPECT_LE(korv::pageengine().pagecounter, 4);
}

TEST_F(Preview, KeepsTheFontAndTheNormalBounds)
{
    TableWindow win(3);
    {
        Tpreview_f preview(nullptr, &win);
        open(preview);
        QFont chosen(QStringLiteral("DejaVu Sans"), 12);
        // The third hook stands for the font dialog.
        korv::setpreviewdialogs(
            {{}, {}, [&](QWidget *, const QFont &) { return std::optional<QFont>(chosen); }});
        preview.buttonclick(179);
        EXPECT_EQ(preview.sbarsize->text(), QStringLiteral("12 point"));
        preview.setGeometry(40, 50, 700, 800);
        const QRect normal = preview.geometry();
        preview.close();
        EXPECT_EQ(m_winpos.bounds(korv::kPreviewWinnum), normal);
    }
    // Opened with the same format, scope and names as the preview's settings, so it reads what the
    // preview wrote.
    QSettings reg(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                  QStringLiteral("Korvane_client"));
    EXPECT_EQ(reg.value(QStringLiteral("previewfont")).toString(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(reg.value(QStringLiteral("previewsize")).toInt(), 12);

    // The constructor alone restores font and bounds; this preview has not been shown when they
    // are checked.
    Tpreview_f again(nullptr, &win);
    EXPECT_EQ(reportfont.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(reportfont.pointSize(), 12);
    EXPECT_EQ(again.geometry(), m_winpos.bounds(korv::kPreviewWinnum));
    // Closed maximised, the earlier normal bounds stay.
    const QRect before = m_winpos.bounds(korv::kPreviewWinnum);
    again.showMaximized();
    again.close();
    EXPECT_EQ(m_winpos.bounds(korv::kPreviewWinnum), before);
}

class Pie final : public korv::Paintable
{
public:
    void paintto(QPainter &p, const QRectF &area) const override { p.fillRect(area, Qt::green); }
    // The saved picture takes this size, which is what the bitmap check relies on.
    QSizeF naturalsize() const override { return {300, 200}; }
};

TEST_F(Preview, TheSharedCommandsAimAtTheActivatedWindow)
{
    Tglobmod_m *m = globmod_m();
    TableWindow table(4);
    m->setcurrent(&table);
    m->updatenow->trigger();
    // Exactly one refresh: neither making the window current nor loading its grid may cause
    // another.
    EXPECT_EQ(table.updates, 1);
    EXPECT_EQ(m->printgridgraph->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(m->savegridtofile->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(m->updatenow->shortcut(), QKeySequence(Qt::Key_F5));
    // Sent by hand, as the menu enables its entries for the current window just before it opens;
    // this tests them without a popup.
    Q_EMIT m->gridpopup->aboutToShow();
    EXPECT_TRUE(m->save_t->isEnabled());

    // Save goes through the window's grid save.
    korv::setsavepicker([this](QWidget *, const korv::SaveRequest &) {
        return std::optional<korv::SaveChoice>(korv::SaveChoice{m_dir.filePath(QStringLiteral("t.csv")), 1});
    });
    m->savegridtofile->trigger();
    QFile csv(m_dir.filePath(QStringLiteral("t.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Each line, the headings included, ends with a comma and CRLF, and every field is quoted.
    EXPECT_TRUE(csv.readAll().startsWith("\"Volume\",\"Pool\",\r\n\"VOL0\",\"POOL\",\r\n"));

    // A chart window prints and saves the charts it registered.
    Tjgform chartwin(nullptr, false, 0);
    const Pie pie;
    chartwin.addchart(&pie);
    m->setcurrent(&chartwin);
    Q_EMIT m->gridpopup->aboutToShow();
    EXPECT_FALSE(m->save_t->isEnabled());
    // Replaces the picker again, because the chart goes to a bitmap; the title shows that the
    // request came from the graphic save.
    korv::setsavepicker([this](QWidget *, const korv::SaveRequest &req) {
        EXPECT_EQ(req.title, QStringLiteral("Save graphic to file..."));
        return std::optional<korv::SaveChoice>(korv::SaveChoice{m_dir.filePath(QStringLiteral("c.bmp")), 1});
    });
    m->Savetofilebmp->trigger();
    EXPECT_EQ(QImage(m_dir.filePath(QStringLiteral("c.bmp"))).size(), QSize(300, 200));

    // Print opens the preview of the current window.
    // The user closes it (during its build or after it: closing waits for the build).
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(1);
    Tpreview_f *opened = nullptr;
    QObject::connect(&timer, &QTimer::timeout, [&opened] {
        // Copied because preview_f is null again by the time the command returns.
        opened = preview_f;
        if (preview_f)
            preview_f->close();
    });
    timer.start();
    m->Print1->trigger();
    EXPECT_NE(opened, nullptr);
    EXPECT_EQ(preview_f, nullptr);
    EXPECT_EQ(korv::pageengine().lastpage, 0); // the pages went with the window

    // A window that closed is no longer the target.
    {
        TableWindow gone(1);
        m->setcurrent(&gone);
    }
    EXPECT_EQ(m->current(), nullptr);
    // With no current window the command has nothing to act on; getting past this line is the
    // check.
    m->updatenow->trigger();
}

} // namespace
