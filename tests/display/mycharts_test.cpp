// The line and Gantt chart frames: the value scale, the colour cycles beyond the tables, the
// fill-mode bands on the shared renderer, the saves, Gantt rows with overflow rows, hour
// marks beyond any fixed count, bar clicks, and printouts that always advance (also when they
// start near the page bottom) and use their chart slot. Also the check-list combo's pop-up.
#include "display/comboframe.h"
#include "display/export.h"
#include "display/gridsource.h"
#include "display/jgform.h"
#include "display/mygant.h"
#include "display/myline.h"
#include "display/pageengine.h"
#include "display/tcolor.h"
#include "platform/tdatetime.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"
#include "wire/clock.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// 4 March 2024, 00:00.
constexpr double kDay0 = 45355.0;
// Times here count in days, so an hour is a 24th; sums such as kDay0 + i * kH are inexact, which
// is why the hour checks allow 1e-9.
constexpr double kH = 1.0 / 24.0;

// --- line chart -----------------------------------------------------------------------------

TEST(LineChart, ScaleSteps)
{
    // In each row top is step times numsteps. With 37 and room for ten steps, 5 * 10 = 50 covers
    // the value; with 51 and five steps, 20 * 5 = 100 does. A maximum of zero still gets steps of
    // 1, so the scale never collapses. The last row shows the limit: the step stays at 100000000
    // and the top, 1000000000, ends just under the value.
    const struct
    {
        int maxy, botline, theight;
        korv::LineScale scale;
    } table[] = {
        {37, 200, 15, {5, 10, 50}},
        {0, 200, 15, {1, 10, 10}},
        {0, 100, 15, {1, 5, 5}},
        {51, 100, 15, {20, 5, 100}},
        {1000000001, 200, 15, {100000000, 10, 1000000000}},
    };
    for (const auto &row : table) {
        const korv::LineScale s = korv::linescale(row.maxy, row.botline, row.theight);
        EXPECT_EQ(s.step, row.scale.step) << row.maxy;
        EXPECT_EQ(s.numsteps, row.scale.numsteps) << row.maxy;
        EXPECT_EQ(s.top, row.scale.top) << row.maxy;
    }
}

TEST(LineChart, LinesAndColoursBeyondTheTables)
{
    korv::LineData d;
    d.init(QDateTime(QDate(2024, 3, 7), QTime(12, 0)), true);
    // Range of a new chart: two days ago minus one hour up to two days ago.
    EXPECT_DOUBLE_EQ(d.stop, plat::toTDateTime(QDateTime(QDate(2024, 3, 5), QTime(12, 0))));
    EXPECT_NEAR(d.stop - d.start, kH, 1e-9);
    EXPECT_TRUE(d.nodata());
    // Keys run down from L11 to L0 while time and value go up, so the order of adding differs from
    // the order by key. The last point has the value 10 * 11 + 5 = 115, the maximum checked below.
    for (int i = 0; i < 12; ++i) {
        d.add(QStringLiteral("L%1").arg(11 - i), kDay0 + i * kH, 10 * i);
        d.add(QStringLiteral("L%1").arg(11 - i), kDay0 + i * kH + kH, 10 * i + 5);
    }
    ASSERT_EQ(d.lines().size(), 12u);
    // Fill mode keeps the order of adding; colours go round the nine line colours.
    EXPECT_EQ(d.lines()[0].key, QStringLiteral("L11"));
    // Index 9 is the tenth line and starts the nine colours again; index 8 is the ninth and must
    // still have a colour unlike the first.
    EXPECT_EQ(d.lines()[9].lcolor, d.lines()[0].lcolor);
    EXPECT_NE(d.lines()[8].lcolor, d.lines()[0].lcolor);
    EXPECT_EQ(d.maxy, 115);
    // The first point is older than the range init() chose (from 5 March, 11:00), so adding it
    // moved the start back to 4 March, 00:00.
    EXPECT_DOUBLE_EQ(d.start, kDay0);

    // Bands: below the first line, then each line's fill colour, the ninth and later ones
    // taking the eight fill colours again.
    const korv::ChartModel m =
        korv::linechartmodel(d, std::vector<bool>(12, true), korv::linescale(d.maxy, 200, 15), QString(), -1);
    ASSERT_EQ(m.series.size(), 12u);
    // Colours are written blue, green, red from the high byte down, so 0x8080FF is light red and
    // 0xFF8080 is light blue.
    EXPECT_EQ(m.series[0].fillcolour, 0x8080FFu);
    EXPECT_EQ(m.series[1].fillcolour, 0xFF8080u);
    // From the second series on, a series is filled with the colour of the line before it: series
    // 9 takes fill colour 8, which with eight colours is colour 0 again.
    EXPECT_EQ(m.series[9].fillcolour, korv::linefillcolour(8));
    EXPECT_EQ(korv::linefillcolour(8), korv::linefillcolour(0));
    for (const korv::ChartSeries &s : m.series)
        EXPECT_TRUE(s.fill);

    // Sorted by key outside fill mode; one line of one point has nothing to draw.
    korv::LineData sorted;
    sorted.init(QDateTime(QDate(2024, 3, 7), QTime(12, 0)), false);
    sorted.add(QStringLiteral("b"), kDay0, 1);
    EXPECT_TRUE(sorted.nodata());
    // A second line is enough to make the chart drawable, though each of the two still has a
    // single point. It was added last but comes first by key.
    sorted.add(QStringLiteral("A"), kDay0, 1);
    EXPECT_FALSE(sorted.nodata());
    EXPECT_EQ(sorted.lines()[0].key, QStringLiteral("A"));
    // After setyscale() the maximum is fixed: the 5000 added next does not raise it above 1000.
    sorted.setyscale(1000);
    sorted.add(QStringLiteral("A"), kDay0 + kH, 5000);
    EXPECT_EQ(sorted.maxy, 1000);
}

TEST(LineChart, FillModeBandsHaveTheirColours)
{
    korv::LineData d;
    d.init(QDateTime(QDate(2024, 3, 7), QTime(12, 0)), true);
    // The range is set by hand to the one day the points span. The stop chosen by init() is 5
    // March, 12:00, twelve hours after the last points, so the lines would otherwise end short of
    // the right edge.
    d.start = kDay0;
    d.stop = kDay0 + 1;
    for (double t : {kDay0, kDay0 + 1}) {
        d.add(QStringLiteral("low"), t, 20);
        d.add(QStringLiteral("mid"), t, 40);
        d.add(QStringLiteral("high"), t, 60);
    }
    d.settle();
    const korv::ChartModel m =
        korv::linechartmodel(d, {true, true, true}, korv::linescale(d.maxy, 200, 15), QString(), -1);
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The layout returned is the one the picture was painted with, so its xpos() and ypos() lead
    // from a time or a value to the pixel to sample.
    const korv::ChartLayout l = korv::paintchart(p, QRectF(0, 0, 400, 300), m);
    p.end();
    const int x = int(l.xpos(kDay0 + 0.5));
    // The lines are flat at 20, 40 and 60. The sampled values 10, 30, 50 and 85 lie well between
    // or above them, so a sample meets a band and not a line's stroke.
    auto at = [&](double v) { return img.pixelColor(x, int(l.ypos(v))); };
    // Light red below the first line, then the first line's light blue, the second line's
    // light green, and light grey above the last.
    EXPECT_EQ(at(10), QColor(0xFF, 0x80, 0x80));
    EXPECT_EQ(at(30), QColor(0x80, 0x80, 0xFF));
    EXPECT_EQ(at(50), QColor(0x80, 0xFF, 0x80));
    EXPECT_EQ(at(85), QColor(0xE0, 0xE0, 0xE0));
}

// Holds the time still at 7 March 2024, 12:00, because init() derives a new chart's range from
// now. The clock is installed as a plain pointer to a member; the destructor's body removes it
// before the member itself is destroyed.
struct LineFrame : testsupport::StateTest
{
    korv::ManualClock clock{QDateTime(QDate(2024, 3, 7), QTime(12, 0))};
    QTemporaryDir dir;
    LineFrame() { korv::setClock(&clock); }
    ~LineFrame() override { korv::setClock(nullptr); }
};

TEST_F(LineFrame, SavesTheCheckedLinesAndKeepsSelectionsOfAnyCount)
{
    // The keys are padded to three digits, so sorting by key gives the same order as the numbers
    // and list item 110 is "line110".
    Tmyline_f f;
    f.resize(600, 300);
    f.init(true, false);
    for (int i = 0; i < 120; ++i)
        for (int k = 0; k < 2; ++k)
            f.add(QStringLiteral("line%1").arg(i, 3, 10, QLatin1Char('0')), kDay0 + k * kH, i + k);
    f.shownow();
    ASSERT_EQ(f.legendlist->count(), 120);
    EXPECT_FALSE(f.sbmain->nodata());

    // More lines than any fixed array: every check is saved and restored.
    f.deselectallbutClick();
    f.legendlist->item(0)->setCheckState(Qt::Checked);
    f.legendlist->item(110)->setCheckState(Qt::Checked);
    f.saveselection();
    // Checking everything between the save and the reload makes sure that reloadselection() really
    // has to clear checks, not just leave the list as it finds it.
    f.selectallbutClick();
    f.reloadselection();
    EXPECT_EQ(f.checked()[110], true);
    EXPECT_EQ(f.checked()[109], false);
    // Unchecked lines are left out of the model altogether, so two of the 120 remain.
    EXPECT_EQ(f.sbmain->model().series.size(), 2u);

    const QString text = dir.filePath(QStringLiteral("l.txt"));
    ASSERT_TRUE(f.savetofile(2, text));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines =
        QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Two checked lines give a key row and two point rows each, 2 * (1 + 2) = 6. The second block
    // therefore starts at index 3, and its last point has the value 110 + 1 = 111. The split drops
    // the empty piece after the final line end.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("line000"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(";0"))) << lines[1].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("line110"));
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral(";111")));

    EXPECT_TRUE(f.savetofile(3, dir.filePath(QStringLiteral("l.xlsx"))));
    EXPECT_TRUE(f.savetofile(1, dir.filePath(QStringLiteral("l.bmp"))));
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("l.bmp"))).isNull());
}

// A name typed without a suffix is saved under the suffix of the file type chosen, never under
// a picture's suffix for a text or a workbook.
TEST_F(LineFrame, ANameWithoutSuffixTakesTheSuffixOfItsFileType)
{
    Tmyline_f f;
    f.resize(400, 200);
    f.init(false, false);
    f.add(QStringLiteral("pool"), kDay0, 10);
    f.add(QStringLiteral("pool"), kDay0 + kH, 20);
    f.shownow();
    const korv::TableSource grid({{QStringLiteral("A")}}, {{QStringLiteral("1")}});
    struct Square final : korv::Paintable
    {
        void paintto(QPainter &p, const QRectF &area) const override { p.fillRect(area, Qt::red); }
        QSizeF naturalsize() const override { return {40, 30}; }
    } square;
    // Each row names a save, the number of the file type picked, the file that must appear and its
    // first bytes. The type number counts from 1 and means something different in each dialog: 3
    // is a workbook for a line chart but a metafile for a picture. The metafile's start is given
    // with its length of 4, since a plain C string would end at the first zero byte.
    const struct
    {
        std::function<void()> save;
        int filter;
        const char *file;
        QByteArray starts;
    } table[] = {
        {[&] { korv::saveline(nullptr, f); }, 1, "line1.bmp", "BM"},
        {[&] { korv::saveline(nullptr, f); }, 2, "line2.csv", "pool\r\n"},
        {[&] { korv::saveline(nullptr, f); }, 3, "line3.xlsx", "PK"},
        {[&] { korv::savegraph(nullptr, square); }, 3, "graph3.emf", QByteArray("\x01\0\0\0", 4)},
        {[&] { korv::savegrid(nullptr, grid); }, 2, "grid2.xlsx", "PK"},
    };
    for (const auto &row : table) {
        // The typed name is the expected one cut at its first dot. The cut is made before the
        // directory is put in front, so a dot in the directory's path does no harm.
        const QString typed = dir.filePath(QString::fromLatin1(row.file).section(u'.', 0, 0));
        // The picker stands in for the dialog and returns the bare name at once. It refers to
        // variables of this pass of the loop, so each pass installs its own.
        korv::setsavepicker([&](QWidget *, const korv::SaveRequest &) {
            return std::optional<korv::SaveChoice>(korv::SaveChoice{typed, row.filter});
        });
        row.save();
        // The suffix must be part of the name written to; a file under the bare name would mean it
        // was added too late or not at all.
        EXPECT_FALSE(QFile::exists(typed)) << row.file;
        QFile saved(dir.filePath(QLatin1String(row.file)));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << row.file;
        EXPECT_TRUE(saved.readAll().startsWith(row.starts)) << row.file;
    }
    // Removing the picker is needed twice over: it refers to variables that ended with the loop,
    // and the next part wants the real dialog to open.
    korv::setsavepicker({});

    // The save dialog itself: the user picks the text type and types a bare name.
    const QString typed = dir.filePath(QStringLiteral("picked"));
    // This runs from the event loop while saveline() waits in its dialog. The function captures
    // itself by reference so that it can start its own timer again, every 10 ms, until a visible
    // file dialog is found.
    std::function<void()> answer = [&] {
        QFileDialog *d = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *fd = qobject_cast<QFileDialog *>(w); fd && fd->isVisible())
                d = fd;
        if (!d) {
            QTimer::singleShot(10, answer);
            return;
        }
        // These are the object names inside Qt's own file dialog. A dialog of the platform has no
        // such child widgets, and the search would return null.
        auto *types = d->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        EXPECT_TRUE(types && name);
        // The dialog is closed even when its fields are not found; otherwise saveline() would
        // never return and the test would hang instead of failing.
        if (!types || !name) {
            static_cast<QDialog *>(d)->reject();
            return;
        }
        types->setFocus();
        // One step down goes from the first type, the bitmap, to the second, the semicolon
        // separated text.
        QTest::keyClick(types, Qt::Key_Down);
        name->setText(typed);
        // QFileDialog makes accept() protected while it is public in QDialog. The call through the
        // base is virtual and so still runs the file dialog's own handling.
        static_cast<QDialog *>(d)->accept(); // as the Save button does
    };
    // The timer has to be started before saveline(), which comes back only after the dialog has
    // closed.
    QTimer::singleShot(0, answer);
    korv::saveline(nullptr, f);
    QFile picked(typed + QStringLiteral(".csv"));
    ASSERT_TRUE(picked.open(QIODevice::ReadOnly));
    EXPECT_TRUE(picked.readAll().startsWith("pool\r\n"));
}

TEST_F(LineFrame, AFrameWithoutLinesShowsNoData)
{
    // This frame never has init() called: it must cope with being shown empty straight after
    // construction.
    Tmyline_f f;
    f.resize(400, 200);
    f.shownow();
    EXPECT_TRUE(f.sbmain->nodata());
    f.add(QStringLiteral("one"), kDay0, 4);
    f.shownow();
    EXPECT_TRUE(f.sbmain->nodata());
    f.add(QStringLiteral("one"), kDay0 + kH, 4);
    f.shownow();
    EXPECT_FALSE(f.sbmain->nodata());
    // clear() takes effect on the shown chart at once; no shownow() follows it here, unlike after
    // add().
    f.clear();
    EXPECT_TRUE(f.sbmain->nodata());
}

// On paper the keys of all lines, shown or not, stand from the chart's top down at the left,
// each in its line's colour, and the chart starts right of the widest.
TEST_F(LineFrame, ThePrintoutListsEveryKeyDownTheLeftInItsColour)
{
    Tmyline_f f;
    f.resize(600, 300);
    f.init(true, false);
    for (const char *key : {"WWWWWWWW", "MMMMMMMM"})
        for (int k = 0; k < 3; ++k)
            f.add(QString::fromLatin1(key), kDay0 + k, 10 * (k + 1));
    f.shownow();
    ASSERT_EQ(f.legendlist->count(), 2);
    // The item switched off is "MMMMMMMM", first by key though added second. Its key must still be
    // printed, which is what separates the printout from the screen.
    f.legendlist->item(0)->setCheckState(Qt::Unchecked); // shown on screen no longer

    QImage img(900, 600, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // The metrics are taken for the image being painted on, so the row height and key width
    // computed here agree with what paintto() uses.
    const QFontMetricsF fm(korv::chartlabelfont(p), &img);
    f.paintto(p, QRectF(img.rect()));
    p.end();
    const int strip = int(fm.horizontalAdvance(QStringLiteral("MMMMMMMM")));
    // Inked: a pixel of the text close to the line's colour; the key of line n on row n.
    const auto inked = [&](uint32_t colour, int row) {
        // The three channel differences are added up and must stay under 90, since the smoothed
        // edges of letters hardly hold the exact colour.
        const QRgb ink = korv::tcolor(colour).rgb();
        for (int y = int(row * fm.height()); y < int((row + 1) * fm.height()); ++y)
            for (int x = 0; x < strip; ++x) {
                const QRgb c = img.pixel(x, y);
                if (std::abs(qRed(c) - qRed(ink)) + std::abs(qGreen(c) - qGreen(ink)) +
                        std::abs(qBlue(c) - qBlue(ink)) <
                    90)
                    return true;
            }
        return false;
    };
    // The lines are sorted by key: "MMMMMMMM" (the second colour, unchecked) comes first.
    EXPECT_TRUE(inked(korv::linecolour(1), 0));
    EXPECT_TRUE(inked(korv::linecolour(0), 1));
    // Nothing of the chart (its grey plot) lies in the keys' strip.
    for (int y = 0; y < img.height(); y += 5)
        EXPECT_NE(img.pixel(strip / 2, y) & 0xFFFFFF, 0xE0E0E0u) << y;
}

TEST_F(LineFrame, TheSelectedLegendEntryKeepsItsColourOnGrey)
{
    Tmyline_f f;
    f.resize(600, 300);
    f.init(true, false);
    for (const char *key : {"IIII", "llll"})
        for (int k = 0; k < 2; ++k)
            f.add(QString::fromLatin1(key), kDay0 + k * kH, k);
    f.shownow();
    ASSERT_EQ(f.legendlist->count(), 2);
    f.legendlist->setCurrentRow(1);
    f.show();
    // The pending events are handled first so that the list is laid out and painted before it is
    // grabbed.
    QApplication::processEvents();
    const QImage shot = f.legendlist->viewport()->grab().toImage();
    // The item's rectangle is in the viewport's coordinates, the same as those of the grabbed
    // picture, so no offset is needed.
    const QRect sel = f.legendlist->visualItemRect(f.legendlist->item(1));
    const QColor ink = f.legendlist->item(1)->foreground().color();
    // If the line's colour were the selection's grey, a background pixel would pass for text and
    // the check for ink would prove nothing.
    ASSERT_NE(ink, korv::tcolor(0xD0D0D0));
    // Text is antialiased: a stroke pixel close to the ink is enough.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <
               90;
    };
    // Both must be found in the item's rectangle: the grey shows that the selection was painted,
    // the ink that the text on it was not recoloured.
    bool grey = false, inked = false;
    for (int y = sel.top(); y <= sel.bottom(); ++y)
        for (int x = sel.left(); x <= sel.right(); ++x) {
            const QRgb c = shot.pixel(x, y);
            grey = grey || (c & 0xFFFFFF) == 0xD0D0D0;
            inked = inked || near(c, ink.rgb());
        }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(inked) << "the selected entry lost its line colour";
}

// Clicking a legend item's check box makes that line the selected one: the list taking the
// focus on the click leaves the first line as it was.
TEST_F(LineFrame, ACheckBoxClickedSelectsItsOwnLine)
{
    Tmyline_f f;
    f.resize(600, 300);
    f.init(true, false);
    for (const char *key : {"BACKUPPOOL", "HSMPOOL"})
        for (int k = 0; k < 2; ++k)
            f.add(QString::fromLatin1(key), kDay0 + k * kH, 10 * k);
    f.shownow();
    f.show();
    f.activateWindow();
    // The window must be active, because the case tested is the list receiving the focus through
    // the very click that hits the check box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    ASSERT_EQ(f.legendlist->count(), 2);
    // Lists what the chart would draw as title and pen width. An unchecked line is missing from
    // it, and the selected one has width 4 instead of 2.
    const auto pens = [&f] {
        QList<std::pair<QString, int>> out;
        for (const korv::ChartSeries &s : f.sbmain->model().series)
            out.append({s.title, s.penwidth});
        return out;
    };
    // Before the first click no line is selected, so both pens are thin.
    ASSERT_EQ(pens(), (QList<std::pair<QString, int>>{{u"BACKUPPOOL"_qs, 2}, {u"HSMPOOL"_qs, 2}}));

    // Where the item's check box is drawn.
    QStyleOptionViewItem opt;
    opt.initFrom(f.legendlist->viewport());
    opt.rect = f.legendlist->visualItemRect(f.legendlist->item(1));
    // Without the check indicator feature the style would reserve no place for the box, and the
    // rectangle asked for next would be of no use.
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.text = f.legendlist->item(1)->text();
    const QPoint box = f.legendlist->style()
                           ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, f.legendlist)
                           .center();
    // The steps build on each other: the first click clears the box and the line disappears, the
    // second sets it again and the line returns as the selected one. In neither may BACKUPPOOL
    // grow thick.
    const struct
    {
        Qt::CheckState state;
        QList<std::pair<QString, int>> pens;
    } clicks[] = {
        {Qt::Unchecked, {{u"BACKUPPOOL"_qs, 2}}},
        {Qt::Checked, {{u"BACKUPPOOL"_qs, 2}, {u"HSMPOOL"_qs, 4}}},
    };
    for (const auto &c : clicks) {
        QTest::mouseClick(f.legendlist->viewport(), Qt::LeftButton, {}, box);
        EXPECT_EQ(f.legendlist->item(1)->checkState(), c.state);
        EXPECT_EQ(pens(), c.pens);
    }
}

// --- Gantt chart ----------------------------------------------------------------------------

TEST(GanttChart, BarsGoToOverflowRowsOnlyWhenTheyOverlap)
{
    korv::GanttData g;
    g.init(kDay0, kDay0 + 1);
    EXPECT_EQ(g.add(QStringLiteral("A"), kDay0 + 2 * kH, kDay0 + 2 * kH, 1, 1), QString());
    // Clamped to the range, then empty.
    EXPECT_EQ(g.add(QStringLiteral("A"), kDay0 - 1, kDay0, 1, 1), QString());
    EXPECT_EQ(g.add(QStringLiteral("A"), kDay0 - 1, kDay0 + kH, 1, 1), QStringLiteral("A???0"));
    EXPECT_DOUBLE_EQ(g.rows()[0].list[0].start, kDay0);
    // Touching stays on the row; overlapping moves on.
    EXPECT_EQ(g.add(QStringLiteral("A"), kDay0 + kH, kDay0 + 3 * kH, 1, 2), QStringLiteral("A???1"));
    const QString over = QStringLiteral("A") + korv::kGanttOverflow + QStringLiteral("1");
    // Hours 2 to 4 collide with the bar at 1 to 3 on the first row, so an overflow row is opened.
    // The next bar, 2 to 5, collides on both rows and opens a second.
    EXPECT_EQ(g.add(QStringLiteral("A"), kDay0 + 2 * kH, kDay0 + 4 * kH, 1, 3),
              over + QStringLiteral("???0"));
    EXPECT_EQ(g.add(QStringLiteral("A"), kDay0 + 2 * kH, kDay0 + 5 * kH, 1, 4),
              QStringLiteral("A") + korv::kGanttOverflow + QStringLiteral("2???0"));
    // Back on the first row where there is room, else the first overflow row that has room.
    EXPECT_EQ(g.add(QStringLiteral("A"), kDay0 + 4 * kH, kDay0 + 5 * kH, 1, 5), QStringLiteral("A???2"));
    // Hours 0.5 to 1.5 collide with both early bars of the first row, but the first overflow row
    // holds only 2 to 4 and takes the bar as its second.
    EXPECT_EQ(g.add(QStringLiteral("A"), kDay0 + 0.5 * kH, kDay0 + 1.5 * kH, 1, 5),
              over + QStringLiteral("???1"));
    g.add(QStringLiteral("b"), kDay0, kDay0 + kH, 1, 6);
    // Row A with its two overflow rows, then b.
    ASSERT_EQ(g.rows().size(), 4u);
    EXPECT_EQ(g.rows()[1].key, over);
    EXPECT_EQ(korv::ganttdisplayname(g.rows()[1].key), QStringLiteral("A"));
    EXPECT_EQ(g.rows()[3].key, QStringLiteral("b"));

    // Recolouring by identifier.
    g.setbarcolor(over + QStringLiteral("???1"), 0x123456);
    EXPECT_EQ(g.rows()[1].list[1].colour, 0x123456u);
    for (const char *bad : {"", "A???", "A???9", "X???0",
                            "A???"
                            "-1",
                            "A"})
        g.setbarcolor(QLatin1String(bad), 0x654321);
    for (const korv::GanttRow &r : g.rows())
        for (const korv::GanttBar &b : r.list)
            EXPECT_NE(b.colour, 0x654321u);
}

TEST(GanttChart, OverflowRowsFollowTheirOwnRow)
{
    korv::GanttData g;
    g.init(kDay0, kDay0 + 1);
    const QString mark = korv::kGanttOverflow;
    // NODE1 overflows eleven times; NODE10 and NODE2 have one row each.
    for (int i = 0; i < 12; ++i)
        g.add(QStringLiteral("NODE1"), kDay0, kDay0 + kH, 1, i);
    // The lower-case key still comes before NODE2, so case does not count; by character code it
    // would come last.
    g.add(QStringLiteral("node10"), kDay0, kDay0 + kH, 1, 20);
    g.add(QStringLiteral("NODE2"), kDay0, kDay0 + kH, 1, 21);
    QStringList keys;
    for (const korv::GanttRow &r : g.rows())
        keys << r.key;
    QStringList expected{QStringLiteral("NODE1")};
    // Overflow rows go by their number. Compared as text, 10 and 11 would stand before 2.
    for (int n = 1; n <= 11; ++n)
        expected << QStringLiteral("NODE1") + mark + QString::number(n);
    expected << QStringLiteral("node10") << QStringLiteral("NODE2");
    EXPECT_EQ(keys, expected);
}

TEST(GanttChart, HourMarksHeightAndClicks)
{
    // The step is the number of hours whose width reaches the second argument: at 100 an hour one
    // is enough, at 10 an hour three make up 30. At 0.01 an hour it would take 3000, but the step
    // stops at 30.
    EXPECT_EQ(korv::gantthourstep(100, 30), 1);
    EXPECT_EQ(korv::gantthourstep(10, 30), 3);
    EXPECT_EQ(korv::gantthourstep(0.01, 30), 30);
    // Marks start at the first whole hour after the start and go on by the step: from 10:30 in
    // steps of two that gives 11, 13 and 15, while 17 is past the end.
    const std::vector<double> marks = korv::gantthourmarks(kDay0 + 10.5 * kH, kDay0 + 16 * kH, 2);
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_NEAR(marks[0], kDay0 + 11 * kH, 1e-9);
    EXPECT_NEAR(marks[2], kDay0 + 15 * kH, 1e-9);
    // From 23:30 the next whole hour is midnight, so the mark must carry over into the following
    // day.
    EXPECT_NEAR(korv::gantthourmarks(kDay0 + 23.5 * kH, kDay0 + 2, 1).front(), kDay0 + 1, 1e-9);
    // A month of hours: far more marks than a fixed table would hold.
    EXPECT_EQ(korv::gantthourmarks(kDay0, kDay0 + 30, 1).size(), 30u * 24 - 1);

    // Two rows get the minimum of 240. Thirty rows need 30 * 15 = 450 and 72 more, hence 522.
    // Three hundred rows would need far more and are held at 800.
    EXPECT_EQ(korv::ganttheight(2, 15, 1200), 240);
    EXPECT_EQ(korv::ganttheight(30, 15, 1200), 522);
    EXPECT_EQ(korv::ganttheight(300, 15, 1200), 800);

    korv::GanttData g;
    g.init(kDay0, kDay0 + 1);
    g.add(QStringLiteral("A"), kDay0, kDay0 + kH, 1, 7);
    g.add(QStringLiteral("A"), kDay0 + 2 * kH, kDay0 + 3 * kH, 1, -1);
    // The rectangles are set by hand since nothing is painted here; gantthit() looks only at what
    // they hold.
    g.rows()[0].list[0].rect = QRect(0, 0, 50, 15);
    g.rows()[0].list[1].rect = QRect(100, 0, 50, 15);
    EXPECT_EQ(korv::gantthit(g, QPoint(10, 5), 15), 7);
    EXPECT_EQ(korv::gantthit(g, QPoint(75, 5), 15), std::nullopt);
    // The point lies inside the second bar, but its data is negative, which marks a bar that
    // cannot be clicked.
    EXPECT_EQ(korv::gantthit(g, QPoint(120, 5), 15), std::nullopt);
    EXPECT_EQ(korv::gantthit(g, QPoint(10, 20), 15), std::nullopt);
    // Overlapping rectangles: the last bar wins.
    g.add(QStringLiteral("A"), kDay0 + 5 * kH, kDay0 + 6 * kH, 1, 9);
    g.rows()[0].list[2].rect = QRect(20, 0, 50, 15);
    EXPECT_EQ(korv::gantthit(g, QPoint(30, 5), 15), 9);
}

TEST(GanttChart, PagesAlwaysAdvance)
{
    // With 100 rows of height 20 from 100 to 1000 there would be room for 45, yet 43 go on a page,
    // so space for two stays free below. Every page takes at least one row even if none fits, as
    // in the row where the top lies beyond the page; otherwise the paging would never end. No rows
    // at all still make one page.
    const struct
    {
        int rows, firsttop, bodytop, pageheight, h;
        std::vector<int> pages;
    } table[] = {
        {10, 100, 100, 1000, 20, {10}},
        {100, 100, 100, 1000, 20, {43, 43, 14}},
        // Near the page bottom: one row there, the rest counted from the next page's top.
        {10, 990, 100, 1000, 20, {1, 9}},
        {3, 2000, 1200, 1000, 20, {1, 1, 1}},
        {0, 990, 100, 1000, 20, {0}},
    };
    for (const auto &row : table)
        EXPECT_EQ(korv::ganttpagerows(row.rows, row.firsttop, row.bodytop, row.pageheight, row.h), row.pages)
            << row.rows << " from " << row.firsttop;
}

// Gives the global page engine a small known page: 200 by 280 mm at 4 dots per mm, so 800 by 1120
// dots. The engine and the clock both point to members of the fixture, so the destructor resets
// them before those members go.
class ChartPrint : public testsupport::StateTest
{
protected:
    ChartPrint()
    {
        korv::setClock(&m_clock);
        korv::PageEngine &e = korv::pageengine();
        e = korv::PageEngine{};
        e.setup.pagewidthmm = 200;
        e.setup.pageheightmm = 280;
        e.setup.dpmmx = 4;
        e.setup.dpmmy = 4;
        e.setup.pagewidthdots = 800;
        e.setup.pageheightdots = 1120;
        e.metrics = &m_metrics;
        printsource = nullptr;
        reportfont = QFont(QStringLiteral("Arial"), 10);
    }
    ~ChartPrint() override
    {
        korv::pageengine() = korv::PageEngine{};
        korv::setClock(nullptr);
    }
    // Counts only text operations whose whole text is equal, so "ROW01" would not be found in
    // "ROW010".
    static int count(const korv::PageList &page, const QString &text)
    {
        int n = 0;
        for (const korv::PageOp &op : page.ops)
            if (const auto *t = std::get_if<korv::pageop::Text>(&op); t && t->text == text)
                ++n;
        return n;
    }
    korv::ManualClock m_clock{QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3))};
    korv::FixedMetrics m_metrics;
};

TEST_F(ChartPrint, AGanttPrintoutNearThePageBottomStillEnds)
{
    Tmygant_f g;
    g.init(kDay0, kDay0 + 1);
    // Bars start at hour 0 to 19 and last two hours, so they all end by 21:00 and none is clamped
    // to the day.
    for (int i = 0; i < 150; ++i)
        g.add(QStringLiteral("ROW%1").arg(i, 3, 10, QLatin1Char('0')), kDay0 + (i % 20) * kH,
              kDay0 + (i % 20 + 2) * kH, 0xFF, i);
    const int pages = korv::runbuild([&] {
        // Five dots are left on the page, less than a row needs, so the printout has to move on by
        // itself.
        setypos(pageheightdots() - 5);
        g.print();
    });
    EXPECT_GT(pages, 2);
    EXPECT_LT(pages, 20);
    int printed = 0;
    // Pages are numbered from 1 in the engine's list, hence the inclusive upper bound.
    for (int p = 1; p <= pages; ++p)
        for (int i = 0; i < 150; ++i)
            printed += count(*korv::pageengine().pages[size_t(p)],
                             QStringLiteral("ROW%1").arg(i, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(printed, 150);
    EXPECT_FALSE(g.pmarks.empty());

    // Without rows: the bands and hour labels on one page.
    Tmygant_f empty;
    empty.init(kDay0, kDay0 + 1);
    EXPECT_EQ(korv::runbuild([&] { empty.print(); }), 1);
    EXPECT_GT(count(*korv::pageengine().pages[1], QStringLiteral("01")), 0);
}

TEST_F(ChartPrint, ALineChartPrintsIntoItsSlot)
{
    Tmyline_f f;
    f.resize(500, 300);
    for (int i = 0; i < 3; ++i) {
        f.add(QStringLiteral("a"), kDay0 + i, i);
        f.add(QStringLiteral("b"), kDay0 + i, 2 * i);
    }
    f.shownow();
    std::optional<QRect> slot;
    korv::runbuild([&] {
        // The slot is asked for within the build and before printing, so that it can be compared
        // with the place the picture really took.
        slot = chartslot(61);
        f.print(61);
    });
    ASSERT_TRUE(slot);
    int pictures = 0;
    for (const korv::PageOp &op : korv::pageengine().pages[1]->ops)
        if (const auto *pic = std::get_if<korv::pageop::Picture>(&op)) {
            ++pictures;
            // One dot of tolerance on each side allows for rounding between the slot's whole dots
            // and the picture's fractional rectangle.
            EXPECT_TRUE(QRectF(*slot).adjusted(-1, -1, 1, 1).contains(pic->rect))
                << "picture outside slot 61";
        }
    EXPECT_EQ(pictures, 1);
}

// Like LineFrame, with message boxes answered from a script as well. The destructor fails the test
// if an answer was prepared but no box asked for it.
struct GanttFrame : testsupport::StateTest
{
    korv::ManualClock clock{QDateTime(QDate(2024, 3, 7), QTime(12, 0))};
    testsupport::ScriptedUi ui;
    QTemporaryDir dir;
    GanttFrame() { korv::setClock(&clock); }
    ~GanttFrame() override
    {
        EXPECT_EQ(ui.unused(), 0);
        korv::setClock(nullptr);
    }
};

TEST_F(GanttFrame, ClicksExpansionAndSaves)
{
    Tmygant_f g;
    g.resize(700, 300);
    g.init(kDay0, kDay0 + 30);
    g.add(QStringLiteral("DRIVE01"), kDay0, kDay0 + 10, 0xFF, 42);
    // This bar overlaps the first one from day 5 to day 10 and so lands on an overflow row, which
    // becomes rows()[1].
    g.add(QStringLiteral("DRIVE01"), kDay0 + 5, kDay0 + 12, 0xFF00, -3);
    std::vector<int> clicked;
    g.onbarselect = [&](Tmygant_f *, int data) { clicked.push_back(data); };
    g.show();
    g.shownow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // Grabbing forces a paint, and painting is what fills in the bars' rectangles; read earlier
    // they could still be empty.
    g.sbmain->viewport()->grab();
    const QRect area = g.sbmain->chartarea();
    const QRect bar = g.bars.rows()[0].list[0].rect;
    ASSERT_FALSE(bar.isEmpty());
    // Bar rectangles are relative to the chart area, so its corner is added to get a point in the
    // viewport.
    QTest::mouseClick(g.sbmain->viewport(), Qt::LeftButton, {}, area.topLeft() + bar.center());
    EXPECT_EQ(clicked, std::vector<int>{42});
    EXPECT_EQ(g.memo->count(), 2);
    EXPECT_EQ(g.memo->item(0)->text(), QStringLiteral("[X] Click to close"));
    // The overflow row's bar has negative data: no handler call.
    const QRect neg = g.bars.rows()[1].list[0].rect;
    QTest::mouseClick(g.sbmain->viewport(), Qt::LeftButton, {}, area.topLeft() + neg.center());
    EXPECT_EQ(clicked.size(), 1u);

    EXPECT_TRUE(g.savetofile(dir.filePath(QStringLiteral("g.bmp"))));
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("g.bmp"))).isNull());

    // Expanded: 100 pixels an hour, every hour marked, and no bitmap.
    g.modebutClick();
    EXPECT_EQ(g.modebut->text(), QStringLiteral(">Compress<"));
    // Thirty days of 24 hours at 100 pixels make 72000. The marks are the 719 whole hours strictly
    // between both ends.
    EXPECT_EQ(g.sbmain->barlength, 30 * 24 * 100);
    EXPECT_EQ(g.sbmain->marks.size(), 30u * 24 - 1);
    // The answer must be queued before the save, since savetofile() shows its warning and waits
    // for it before returning false.
    ui.answer(plat::Answer::Ok);
    EXPECT_FALSE(g.savetofile(dir.filePath(QStringLiteral("x.bmp"))));
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("Saving to file can only be done in compressed mode"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.bmp"))));
}

// --- check-list combo -----------------------------------------------------------------------

TEST(CheckListCombo, PopupWidthAndChecksCountWhenItCloses)
{
    // The pop-up is as wide as the combo but not narrower than 300.
    for (const auto &[frame, popup] : {std::pair{450, 450}, std::pair{200, 300}}) {
        Tcomboframe_f f;
        f.resize(frame, 24);
        f.fillfromlist({QStringLiteral("N1"), QStringLiteral("N2")});
        f.dropbutClick();
        ASSERT_TRUE(f.listwin);
        EXPECT_EQ(f.listwin->width(), popup) << frame;
        // A check made in the pop-up counts as soon as the pop-up hides, whatever hid it.
        f.listwin->listClick(f.listwin->list->item(1));
        // While the pop-up is open the head still shows the old count; hiding it is what takes the
        // check over.
        EXPECT_EQ(f.head->text(), QStringLiteral("0 selected"));
        f.listwin->hide();
        EXPECT_FALSE(f.liston);
        EXPECT_EQ(f.getcommastring(), QStringLiteral("N2"));
        EXPECT_EQ(f.head->text(), QStringLiteral("1 selected"));
    }
    // Space ticks the item under the keyboard cursor, as a click does, and unticks it again.
    Tcomboframe_f keys;
    keys.fillfromlist({QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3")});
    keys.dropbutClick();
    ASSERT_TRUE(keys.listwin);
    QListWidget *list = keys.listwin->list;
    // The keys go down to N2 and tick it, then down to N3, ticked and unticked again. That leaves
    // N2 alone, read after the second dropbutClick() has closed the pop-up.
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Space);
    keys.dropbutClick();
    EXPECT_EQ(keys.getcommastring(), QStringLiteral("N2"));

    // A combo that was never filled must answer for an index out of range with an empty text and
    // an unchecked state.
    Tcomboframe_f none;
    EXPECT_EQ(none.getcommastring(), QString());
    EXPECT_EQ(none.item(3), QString());
    EXPECT_FALSE(none.getchecked(3));
}

} // namespace

// A chart window saves its picture, then its Gantt frame, then its line chart frame, each
// through its own dialog; a cancelled dialog skips only its own step.
TEST_F(GanttFrame, AChartWindowSavesEachOfItsChartsInTurn)
{
    struct Square final : korv::Paintable
    {
        void paintto(QPainter &p, const QRectF &area) const override { p.fillRect(area, Qt::red); }
        QSizeF naturalsize() const override { return {40, 30}; }
    };
    Tjgform w(nullptr, false, 0);
    const Square square;
    w.addchart(&square);
    // The Gantt frame is only made a child of the window and is not passed to addchart(), as the
    // line chart is; the save has to include it all the same. As children both frames are deleted
    // with the window.
    auto *gantt = new Tmygant_f(&w);
    gantt->resize(500, 200);
    gantt->init(kDay0, kDay0 + 1);
    gantt->add(QStringLiteral("DRIVE01"), kDay0, kDay0 + 0.5, 0xFF, 1);
    auto *line = new Tmyline_f(&w);
    line->resize(500, 200);
    line->init(false, false);
    line->add(QStringLiteral("pool"), kDay0, 10);
    line->add(QStringLiteral("pool"), kDay0 + kH, 20);
    w.addchart(line, 8);

    struct Step
    {
        const char *file;
        int filter;
    };
    // One answer for each dialog, in the order the dialogs must come. A null file name means that
    // the user cancels.
    std::vector<Step> answers{{"c.bmp", 1}, {"g.bmp", 1}, {"l.csv", 2}};
    QList<QStringList> asked;
    korv::setsavepicker([&](QWidget *, const korv::SaveRequest &req) -> std::optional<korv::SaveChoice> {
        asked << req.filters;
        // The number of requests so far picks the answer. A dialog too many makes at() throw
        // instead of reading past the list.
        const Step step = answers.at(size_t(asked.size() - 1));
        if (!step.file)
            return std::nullopt;
        return korv::SaveChoice{dir.filePath(QLatin1String(step.file)), step.filter};
    });
    w.savetofile();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].size(), 3); // bitmap and the two metafiles
    EXPECT_EQ(asked[1], QStringList{QStringLiteral("Bitmap file (*.bmp)")});
    EXPECT_EQ(asked[2], QStringList({QStringLiteral("Bitmap file (*.bmp)"),
                                     QStringLiteral("Semicolon separated file (*.csv)"),
                                     QStringLiteral("Excel file (*.xlsx)")}));
    // The bitmap has the size the picture gives as its natural one.
    EXPECT_EQ(QImage(dir.filePath(QStringLiteral("c.bmp"))).size(), QSize(40, 30));
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("g.bmp"))).isNull());
    QFile text(dir.filePath(QStringLiteral("l.csv")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().startsWith("pool\r\n"));

    // The Gantt dialog cancelled: the line chart is still saved.
    asked.clear();
    answers = {{"c2.bmp", 1}, {nullptr, 1}, {"l2.xlsx", 3}};
    w.savetofile();
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("l2.xlsx"))));
    // The picker refers to local variables of this test and is kept globally, so it must be gone
    // before they are.
    korv::setsavepicker({});
}
