// The support data analyses on a small table checked by hand: sessions per quarter hour with
// half-open slots, data per hour shared by the minutes spent in each hour (a 3 GB session
// counts whole), node totals per run of one node, process rows, mounts without times, rows
// whose times do not decode and columns the table lacks. Then the windows: their bars on the
// Gantt frame's rows, a bar click's detail list, and the bar charts' print bands.
#include "display/chart.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/pageengine.h"
#include "operations/file_mounttime.h"
#include "operations/file_procanal.h"
#include "operations/file_sesanal.h"
#include "operations/supanal.h"
#include "operations/tsmsupportshow.h"
#include "platform/stringgrid.h"
#include "platform/tdatetime.h"
#include "tests/support/cleanstate.h"
#include "wire/clock.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const QStringList kHeadings = {"start_time", "end_time", "activity",      "entity",    "idle",     "mediaw",
                               "bytes",      "number",   "schedule_name", "examined",  "affected", "failed",
                               "successful", "commmeth", "library_name",  "drive_name"};

QStringList row(const char *start, const char *end, const char *activity, const char *entity, int idle,
                int mediaw, qint64 mb, const char *commmeth = "Tcp/Ip", const char *library = "",
                const char *drive = "")
{
    auto ts = [](const char *t) {
        return *t ? QStringLiteral("2024-03-01 %1:00.000000").arg(QLatin1String(t)) : QString();
    };
    return {ts(start),
            ts(end),
            QLatin1String(activity),
            QLatin1String(entity),
            QString::number(idle),
            QString::number(mediaw),
            QString::number(mb * 1048576),
            QStringLiteral("7"),
            QStringLiteral("DAILY"),
            QStringLiteral("10"),
            QStringLiteral("9"),
            QStringLiteral("0"),
            QStringLiteral("YES"),
            QLatin1String(commmeth),
            QLatin1String(library),
            QLatin1String(drive)};
}

void load(const QList<QStringList> &rows, const QStringList &headings = kHeadings)
{
    plat::StringGrid &g = korv::supportgrid();
    g = plat::StringGrid();
    g.setColCount(int(headings.size()));
    g.setRowCount(int(rows.size()) + 1);
    g.setRowCells(0, headings);
    for (int r = 0; r < rows.size(); ++r)
        g.setRowCells(r + 1, rows[r]);
    korv::supportheadings();
}

double at(int h, int m)
{
    return plat::toTDateTime(QDateTime(QDate(2024, 3, 1), QTime(h, m)));
}

} // namespace

TEST(SupportAnalysis, SessionsCountedPerSlotAndTotalledPerRunOfANode)
{
    load({row("10:20", "10:50", "BACKUP", "NODEA", 60, 120, 300),
          row("10:00", "10:15", "BACKUP", "NODEB", 0, 0, 15),
          row("11:00", "12:04", "ARCHIVE", "NODEA", 0, 0, 3072),
          row("10:30", "11:30", "EXPIRATION", "", 0, 600, 2048, ""),
          {QStringLiteral("garbage"), QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("BACKUP"),
           QStringLiteral("NODEC")}});
    const std::vector<korv::SupportRow> rows = korv::supportrows();
    ASSERT_EQ(rows.size(), 4u); // the row whose start does not decode is left out
    const double now = plat::toTDateTime(korv::clock().now());
    const korv::SessionAnalysis a = korv::analysesessions(rows, now);
    ASSERT_FALSE(a.empty);
    EXPECT_NEAR(a.first, at(10, 0), 1e-9);
    EXPECT_NEAR(a.last, at(12, 4), 1e-9);

    // 10:00..12:04: three hours. 300 + 15 MB at ten, the 64 minutes of 3 GB as 60 and 4.
    ASSERT_EQ(a.hours.values.size(), 3u);
    EXPECT_NEAR(a.hours.values[0], 315, 1e-6);
    EXPECT_NEAR(a.hours.values[1], 2880, 1e-6);
    EXPECT_NEAR(a.hours.values[2], 192, 1e-6);
    EXPECT_NEAR(a.hours.values[0] + a.hours.values[1] + a.hours.values[2], 3387, 1e-6);

    // A session from 10:00 to 10:15 counts in the first quarter and not in the second.
    ASSERT_EQ(a.quarters.values.size(), 9u);
    const std::vector<double> quarters = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(a.quarters.values, quarters);

    // NODEA, NODEB, NODEA again: three rows.
    ASSERT_EQ(a.totals.size(), 3u);
    EXPECT_EQ(a.totals[0].node, QStringLiteral("NODEA"));
    EXPECT_EQ(a.totals[0].total, 1800); // the session's own length
    EXPECT_EQ(a.totals[0].idle, 60);
    EXPECT_EQ(a.totals[0].wait, 120);
    EXPECT_EQ(a.totals[0].active, 1620);
    EXPECT_EQ(a.totals[0].mb, 300);
    EXPECT_EQ(a.totals[0].rate, 170); // 300 MB * 1024 / 1800 s
    EXPECT_EQ(a.totals[2].mb, 3072);
    EXPECT_EQ(a.sessions, 3);
    EXPECT_EQ(a.mb, 3387);
    EXPECT_EQ(a.waitseconds, 120);

    // Three bars per session: running to 10:47, idle to 10:48, media wait to 10:50.
    ASSERT_EQ(a.bars.size(), 9u);
    EXPECT_NEAR(a.bars[0].to, at(10, 47), 1e-9);
    EXPECT_NEAR(a.bars[1].to, at(10, 48), 1e-9);
    EXPECT_EQ(a.bars[2].colour, 0x0000FFu);

    const QStringList details = korv::sessiondetails(a.rows[0]);
    EXPECT_EQ(details.at(0), QStringLiteral("Session number : 7"));
    EXPECT_EQ(details.at(3), QStringLiteral("Elapsed time : 00:30:00"));

    const korv::ProcessAnalysis p = korv::analyseprocesses(rows, now);
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].process, QStringLiteral("EXPIRATION - "));
    EXPECT_EQ(p.lines[0].total, 3600);
    EXPECT_EQ(p.lines[0].wait, 600);
    EXPECT_EQ(p.lines[0].active, 3000);
    EXPECT_EQ(p.lines[0].mb, 2048);
    EXPECT_EQ(p.lines[0].rate, QStringLiteral("2.0 GB/hour"));
    // The hour from eleven to twelve holds the whole hour of the process.
    ASSERT_EQ(p.hours.values.size(), 1u);
    EXPECT_NEAR(p.hours.values[0], 2048, 1e-6);
}

// Wait and idle times longer than the session or process itself leave no active time, never a
// negative one.
TEST(SupportAnalysis, ActiveTimeIsNeverNegative)
{
    load({row("10:00", "10:05", "BACKUP", "NODEA", 100, 900, 1),
          row("11:00", "11:00", "MIGRATION", "POOL", 0, 150, 1, ""),
          row("10:30", "11:30", "EXPIRATION", "", 0, 0, 1, "")});
    const std::vector<korv::SupportRow> rows = korv::supportrows();
    const double now = plat::toTDateTime(korv::clock().now());
    const korv::SessionAnalysis a = korv::analysesessions(rows, now);
    ASSERT_EQ(a.totals.size(), 1u);
    EXPECT_EQ(a.totals[0].total, 300);
    EXPECT_EQ(a.totals[0].active, 0);
    const korv::ProcessAnalysis p = korv::analyseprocesses(rows, now);
    ASSERT_EQ(p.lines.size(), 2u);
    EXPECT_EQ(p.lines[0].process, QStringLiteral("MIGRATION - POOL"));
    EXPECT_EQ(p.lines[0].total, 0);
    EXPECT_EQ(p.lines[0].active, 0);
}

TEST(SupportAnalysis, EmptyAndMissingDataGiveEmptyCharts)
{
    const double now = plat::toTDateTime(korv::clock().now());
    load({row("10:30", "11:30", "EXPIRATION", "", 0, 0, 1, "")});
    EXPECT_TRUE(korv::analysesessions(korv::supportrows(), now).empty);
    EXPECT_TRUE(korv::analysemounts(korv::supportrows(true), now).empty);

    // A mount without times is drawn over the last day.
    load({row("", "", "TAPE MOUNT", "", 0, 0, 0, "", "LTOLIB", "DRIVE01")});
    const korv::MountAnalysis m = korv::analysemounts(korv::supportrows(true), now);
    ASSERT_FALSE(m.empty);
    ASSERT_EQ(m.bars.size(), 1u);
    EXPECT_EQ(m.bars[0].key, QStringLiteral("LTOLIB - DRIVE01"));
    EXPECT_NEAR(m.bars[0].to - m.bars[0].from, 1.0, 1e-9);

    // A table without an "entity" column reads it as empty, not as column 0.
    QStringList headings = kHeadings;
    headings[3] = QStringLiteral("node");
    load({row("10:20", "10:50", "BACKUP", "NODEA", 0, 0, 1)}, headings);
    const korv::SessionAnalysis a = korv::analysesessions(korv::supportrows(), now);
    ASSERT_EQ(a.totals.size(), 1u);
    EXPECT_TRUE(a.totals[0].node.isEmpty());

    // A time a year away cannot ask for more than a month of slots.
    load({row("10:20", "10:50", "BACKUP", "NODEA", 0, 0, 1),
          {QStringLiteral("2023-03-01 10:00:00.000000"), QStringLiteral("2023-03-01 10:10:00.000000"),
           QStringLiteral("BACKUP"), QStringLiteral("NODEB")}});
    const korv::SessionAnalysis wide = korv::analysesessions(korv::supportrows(), now);
    EXPECT_LE(wide.quarters.values.size(), size_t(31 * 96));
    EXPECT_LE(wide.hours.values.size(), size_t(31 * 24));
    korv::supportgrid() = plat::StringGrid();
    korv::supportheadings();
}

namespace {

// Two sessions of NODEA that overlap (the second goes to NODEA's overflow row), one of NODEB,
// and two processes.
QList<QStringList> analysisfixture()
{
    QList<QStringList> rows = {row("10:20", "10:50", "BACKUP", "NODEA", 60, 120, 300),
                               row("10:30", "10:40", "BACKUP", "NODEA", 0, 0, 10),
                               row("10:00", "10:15", "ARCHIVE", "NODEB", 0, 0, 15),
                               row("10:30", "11:30", "EXPIRATION", "", 0, 600, 2048, ""),
                               row("10:00", "10:45", "MIGRATION", "POOL1", 0, 0, 100, "")};
    for (int r = 0; r < rows.size(); ++r)
        rows[r][7] = QString::number(41 + r); // the session or process number
    return rows;
}

class AnalysisWindows : public testsupport::StateTest
{
protected:
    AnalysisWindows()
    {
        korv::setClock(&m_clock);
        load(analysisfixture());
    }
    ~AnalysisWindows() override
    {
        korv::pageengine() = korv::PageEngine{};
        korv::supportgrid() = plat::StringGrid();
        korv::supportheadings();
        korv::setClock(nullptr);
    }

    // Clicks the middle of a bar as the frame painted it last.
    static void clickbar(Tmygant_f &mg, const korv::GanttBar &bar)
    {
        QTest::mouseClick(mg.sbmain->viewport(), Qt::LeftButton, {},
                          mg.sbmain->chartarea().topLeft() + bar.rect.center());
    }
    static QStringList memolines(const Tmygant_f &mg)
    {
        QStringList out;
        for (int i = 0; i < mg.memo->count(); ++i)
            out.append(mg.memo->item(i)->text());
        return out;
    }
    static void showpainted(QWidget &w, Tmygant_f &mg)
    {
        w.resize(1000, 800);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        mg.sbmain->viewport()->grab();
    }

    // A page of 200 x 280 mm at 4 dots a mm, text measured without a printer.
    static void pagesetup(korv::FixedMetrics &metrics)
    {
        korv::PageEngine &e = korv::pageengine();
        e = korv::PageEngine{};
        e.setup.pagewidthmm = 200;
        e.setup.pageheightmm = 280;
        e.setup.dpmmx = 4;
        e.setup.dpmmy = 4;
        e.setup.pagewidthdots = 800;
        e.setup.pageheightdots = 1120;
        e.metrics = &metrics;
        printsource = nullptr;
        reportfont = QFont(QStringLiteral("Arial"), 10);
    }
    static std::vector<QRectF> pictures(int page)
    {
        std::vector<QRectF> out;
        for (const korv::PageOp &op : korv::pageengine().pages[size_t(page)]->ops)
            if (const auto *p = std::get_if<korv::pageop::Picture>(&op))
                out.push_back(p->rect);
        return out;
    }
    static std::optional<QPointF> textat(int page, const QString &text)
    {
        for (const korv::PageOp &op : korv::pageengine().pages[size_t(page)]->ops)
            if (const auto *t = std::get_if<korv::pageop::Text>(&op); t && t->text == text)
                return t->pos;
            else if (const auto *r = std::get_if<korv::pageop::TextRect>(&op); r && r->text == text)
                return r->rect.topLeft();
        return std::nullopt;
    }

    korv::ManualClock m_clock{QDateTime(QDate(2024, 3, 2), QTime(12, 0))};
};

} // namespace

TEST_F(AnalysisWindows, SessionBarsLieOnTheirNodesRowsAndAClickListsTheSession)
{
    Tfile_sesanal_f w(nullptr);
    w.buildcontent();
    const std::vector<korv::GanttRow> &rows = w.mg->bars.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].key, QStringLiteral("NODEA"));
    EXPECT_EQ(rows[1].key, QStringLiteral("NODEA") + korv::kGanttOverflow + QStringLiteral("1"));
    EXPECT_EQ(korv::ganttdisplayname(rows[1].key), QStringLiteral("NODEA"));
    EXPECT_EQ(rows[2].key, QStringLiteral("NODEB"));
    // Running, idle and media wait of the first session; the overlapping one whole on its row.
    ASSERT_EQ(rows[0].list.size(), 3u);
    EXPECT_EQ(rows[0].list[0].colour, 0x00FF00u);
    EXPECT_EQ(rows[0].list[1].colour, 0x00FFFFu);
    EXPECT_EQ(rows[0].list[2].colour, 0x0000FFu);
    EXPECT_NEAR(rows[0].list[2].start, at(10, 48), 1e-9);
    ASSERT_EQ(rows[1].list.size(), 1u);
    EXPECT_NEAR(w.mg->bars.start, at(10, 0), 1e-9);
    EXPECT_NEAR(w.mg->bars.stop, at(10, 50), 1e-9);
    EXPECT_TRUE(w.printbut->isEnabled());

    showpainted(w, *w.mg);
    clickbar(*w.mg, rows[1].list[0]);
    ASSERT_TRUE(w.mg->memo->isVisible());
    const QStringList second = memolines(*w.mg);
    ASSERT_GE(second.size(), 3);
    EXPECT_EQ(second[0], QStringLiteral("[X] Click to close"));
    EXPECT_EQ(second[1], QString(78, u'-'));
    EXPECT_EQ(second.mid(2), korv::sessiondetails(w.analysis.rows[1]));
    EXPECT_EQ(second[2], QStringLiteral("Session number : 42"));

    // Another bar replaces the details; a click on the list closes it.
    clickbar(*w.mg, rows[2].list[0]);
    EXPECT_EQ(memolines(*w.mg).value(2), QStringLiteral("Session number : 43"));
    QTest::mouseClick(w.mg->memo->viewport(), Qt::LeftButton, {},
                      w.mg->memo->visualItemRect(w.mg->memo->item(0)).center());
    EXPECT_FALSE(w.mg->memo->isVisible());
}

TEST_F(AnalysisWindows, AProcessBarListsItsProcessAndSelectsItsRow)
{
    Tfile_procanal_f w(nullptr);
    w.buildcontent();
    const std::vector<korv::GanttRow> &rows = w.mg->bars.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].key, QStringLiteral("EXPIRATION"));
    EXPECT_EQ(rows[1].key, QStringLiteral("MIGRATION"));
    ASSERT_EQ(rows[0].list.size(), 2u); // running and media wait
    EXPECT_EQ(rows[0].list[1].colour, 0x0000FFu);
    ASSERT_EQ(rows[1].list.size(), 1u); // no wait: no empty bar

    showpainted(w, *w.mg);
    clickbar(*w.mg, rows[1].list[0]);
    ASSERT_TRUE(w.mg->memo->isVisible());
    const QStringList lines = memolines(*w.mg);
    EXPECT_EQ(lines.value(2), QStringLiteral("Process number : 45"));
    EXPECT_EQ(lines.mid(2), korv::processdetails(w.analysis.rows[1]));
    EXPECT_EQ(w.list->hg->cell(0), QStringLiteral("MIGRATION - POOL1"));
    clickbar(*w.mg, rows[0].list[0]);
    EXPECT_EQ(w.list->hg->cell(0), QStringLiteral("EXPIRATION - "));
}

TEST_F(AnalysisWindows, MountsWithoutRowsLeaveAnEmptyChart)
{
    Tfile_mounttime_f w(nullptr);
    w.buildcontent();
    EXPECT_TRUE(w.mg->bars.rows().empty());
    EXPECT_FALSE(w.gettingdata());

    load({row("10:00", "10:20", "TAPE MOUNT", "", 0, 0, 0, "", "LIB1", "DRIVE1"),
          row("10:10", "10:30", "TAPE MOUNT", "", 0, 0, 0, "", "LIB1", "DRIVE1"),
          row("10:40", "10:50", "TAPE MOUNT", "", 0, 0, 0, "", "LIB1", "DRIVE2")});
    w.buildcontent();
    const std::vector<korv::GanttRow> &rows = w.mg->bars.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(korv::ganttdisplayname(rows[1].key), QStringLiteral("LIB1 - DRIVE1"));
    EXPECT_EQ(rows[2].key, QStringLiteral("LIB1 - DRIVE2"));
}

TEST_F(AnalysisWindows, BarChartsPrintInTenLineBandsBelowTheGantt)
{
    korv::FixedMetrics metrics;
    pagesetup(metrics);
    Tfile_sesanal_f w(nullptr);
    w.buildcontent();
    int h = 0;
    int ganttend = 0;
    QRect body;
    korv::runbuild([&] {
        w.mg->print();
        ganttend = getypos();
    });
    ASSERT_EQ(korv::runbuild([&] {
                  h = lineheight();
                  body = bodyrect;
                  w.print();
              }),
              1);
    ASSERT_GT(h, 0);
    // Sessions per quarter hour, then data per hour right below, each ten lines across the body.
    const std::vector<QRectF> bands = pictures(1);
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0], QRectF(body.left(), ganttend, body.width(), 10 * h));
    EXPECT_EQ(bands[1], QRectF(body.left(), ganttend + 10 * h, body.width(), 10 * h));
    // The totals follow both bands.
    const std::optional<QPointF> total = textat(1, QStringLiteral("Total sessions : 3"));
    ASSERT_TRUE(total);
    EXPECT_GE(total->y(), ganttend + 20 * h);

    // The process window: one band, then its list twelve lines below its top.
    Tfile_procanal_f p(nullptr);
    p.buildcontent();
    korv::runbuild([&] {
        p.mg->print();
        ganttend = getypos();
    });
    korv::runbuild([&] { p.print(); });
    const std::vector<QRectF> one = pictures(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], QRectF(body.left(), ganttend, body.width(), 10 * h));
    const std::optional<QPointF> process = textat(1, QStringLiteral("MIGRATION - POOL1"));
    ASSERT_TRUE(process);
    EXPECT_GE(process->y(), ganttend + 12 * h);

    // Bands that do not fit below the current line start the next page together.
    korv::ChartWidget a, b;
    ASSERT_EQ(korv::runbuild([&] {
                  setypos(pageheightdots() - 15 * lineheight());
                  korv::printbands({&a, &b});
              }),
              2);
    EXPECT_TRUE(pictures(1).empty());
    const std::vector<QRectF> moved = pictures(2);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1].top(), moved[0].bottom());
}
