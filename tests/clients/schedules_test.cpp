// The client schedule windows against simulated servers with different date formats: the event
// status rows with their colours, pie and details, the 30-day event history with its filters and
// day clicks, the schedule success rate; and their headless rules.
#include "clients/ev30day.h"
#include "clients/sched365.h"
#include "clients/schedstat.h"
#include "clients/schedstatdetail.h"
#include "core/topbar.h"
#include "display/chart.h"
#include "display/gridview.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "sim/collector/collector.h"
#include "sim/collector/ispdb.h"
#include "tests/clients/clientsfixture.h"
#include "tests/support/fakeservices.h"
#include "tests/support/pdfreadback.h"
#include "tests/support/runtool.h"
#include "wire/clock.h"
#include "wire/history.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using korv::EventClick;

// The table fixes the labels and their order. Case by case it also checks that the percentages add
// up to 100, then feeds schedstatcount a small grid to show how raw statuses fall into the three
// counts.
TEST(SchedstatRules, PieSharesTruncatedWithTheRestToCompleted)
{
    struct Case
    {
        int completed, failed, missed;
        QStringList labels;
    };
    // Three equal counts truncate to 33 each, which leaves 1 over, so Completed becomes 34. With 1
    // and 6, 14.28 and 85.71 truncate to 14 and 85 and Completed takes the missing 1, giving 15.
    // With 1 and 199, Completed truncates to 0 but still shows, because the leftover 1 lands on
    // it.
    const Case cases[] = {
        {1, 1, 1, {"Completed 34 %", "Failed 33 %", "Missed 33 %"}},
        {1, 2, 0, {"Completed 34 %", "Failed 66 %"}},
        {2, 1, 0, {"Completed 67 %", "Failed 33 %"}},
        {1, 0, 6, {"Completed 15 %", "Missed 85 %"}},
        {1, 0, 199, {"Completed 1 %", "Missed 99 %"}},
        // A share truncated to nothing has no slice.
        {1, 1, 998, {"Completed 1 %", "Missed 99 %"}},
        // Nothing completed: the rest goes to the first class with events, never to "Completed".
        {0, 1, 2, {"Failed 34 %", "Missed 66 %"}},
        {0, 0, 7, {"Missed 100 %"}},
        {0, 0, 0, {}},
    };
    for (const Case &c : cases) {
        QStringList labels;
        int sum = 0;
        for (const korv::PieSlice &s : korv::schedstatpie({c.completed, c.failed, c.missed})) {
            labels << s.label;
            sum += s.percent;
        }
        EXPECT_EQ(labels, c.labels) << c.completed << ' ' << c.failed << ' ' << c.missed;
        // Counts that are all zero give no slices, so their sum is 0. Otherwise the truncation
        // loss must have been handed back in full.
        EXPECT_EQ(sum, c.labels.isEmpty() ? 0 : 100);
    }
    // Severed counts as failed; the status is compared without regard to case.
    plat::StringGrid g;
    // Column 0 stays empty: the statuses go into column 1, the index handed to schedstatcount. A
    // window grid keeps them in column 7 instead.
    g.setColCount(2);
    const QStringList statuses = {"Completed", "SEVERED", "failed", "Missed", "Future", "Started"};
    g.setRowCount(int(statuses.size()));
    for (int r = 0; r < statuses.size(); ++r)
        g.setCell(1, r, statuses[r]);
    // The tag holds the number of rows in use, so it must be set as well as the row count.
    g.setTag(int(statuses.size()));
    const korv::SchedstatCounts n = korv::schedstatcount(g, 1);
    // Of the six rows, SEVERED and failed make up the 2 failures. Future and Started fall into
    // none of the three counts and so have no part in the pie.
    EXPECT_EQ(n.completed, 1);
    EXPECT_EQ(n.failed, 2);
    EXPECT_EQ(n.missed, 1);
}

// The pie as the window shows it (220 x 160): each slice's label in a column beside the pie,
// next to a box of the slice's colour, none over the pie or another.
TEST(SchedstatRules, PieLabelsStandBesideThePieInTheSlicesColours)
{
    const korv::ChartModel m = korv::schedstatchart(korv::schedstatpie({1, 2, 0}));
    QImage image(220, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The layout returned here says where the pie was drawn. The texts are computed from the same
    // model, rectangle and painter, so both describe the same picture.
    const korv::ChartLayout l = korv::paintchart(p, QRectF(image.rect()), m);
    const std::vector<korv::ChartText> texts = korv::charttexts(m, QRectF(image.rect()), p);
    // The painter has to finish before the image is read pixel by pixel, and the label texts had
    // to be computed while it was still active.
    p.end();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_GE(l.pie.width(), 80);
    const QColor colours[] = {QColor(0, 255, 0), QColor(255, 0, 0)};
    for (size_t i = 0; i < texts.size(); ++i) {
        const korv::ChartText &t = texts[i];
        EXPECT_EQ(t.text, i == 0 ? QStringLiteral("Completed 34 %") : QStringLiteral("Failed 66 %"));
        EXPECT_FALSE(t.upwards);
        EXPECT_TRUE(QRectF(image.rect()).contains(t.rect)) << t.text.toStdString();
        EXPECT_FALSE(t.rect.intersects(l.pie)) << t.text.toStdString();
        // Counts the dark pixels inside the label's rectangle. A correct rectangle alone would not
        // show that the text was really painted there.
        int ink = 0;
        for (int y = int(t.rect.top()); y < int(t.rect.bottom()); ++y)
            for (int x = int(t.rect.left()); x < int(t.rect.right()); ++x)
                ink += qGray(image.pixel(x, y)) < 100;
        EXPECT_GT(ink, 10) << t.text.toStdString();
        // Eight pixels left of the label, at half its height, lies inside the colour box, so this
        // one pixel ties each label to its slice.
        EXPECT_EQ(image.pixelColor(int(t.rect.left()) - 8, int(t.rect.center().y())), colours[i]);
    }
    EXPECT_FALSE(texts[0].rect.intersects(texts[1].rect));
}

// Both directions are checked: valid options give the exact command and no error, while a node
// name that could add parameters or break the quoting gives an empty command and an error text.
TEST(SchedstatRules, QueryOptionsAndNodeNames)
{
    struct Case
    {
        // In the order of the initialisers: days back, whether a specific node is wanted, the node
        // name, and whether only exceptions are wanted.
        korv::SchedstatOptions o;
        const char *command; // empty: refused
    };
    // Zero days back leaves out begind altogether. NODE1 in the second case is ignored because the
    // specific node flag is off, and an empty name with the flag on adds no nodes parameter. Outer
    // blanks are trimmed and a wildcard passes, but a blank inside the name, or a quote of either
    // kind, is refused.
    const Case cases[] = {
        {{1, false, "", false}, "q ev * * f=d begint=now endd=today begind=-1"},
        {{0, false, "NODE1", true}, "q ev * * f=d begint=now endd=today ex=y"},
        {{5, true, " WIN0001 ", true}, "q ev * * f=d begint=now endd=today begind=-5 nodes=WIN0001 ex=y"},
        {{2, true, "", false}, "q ev * * f=d begint=now endd=today begind=-2"},
        {{0, true, "WIN*", false}, "q ev * * f=d begint=now endd=today nodes=WIN*"},
        {{1, true, "N1 ex=n", false}, ""},
        {{1, true, "N1'", false}, ""},
        {{1, true, "N1\"x", false}, ""},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_EQ(korv::schedstatcommand(c.o, &error), QLatin1String(c.command)) << c.o.node.toStdString();
        // The error text is set exactly when the command is empty, so a caller may test either
        // one.
        EXPECT_EQ(error.isEmpty(), *c.command != 0);
    }
}

// Three rules that hang on one event row: the colour of its status, what a double click on it
// does, and how its scheduled start becomes the begin date and time of an activity log query.
TEST(SchedstatRules, RowColoursClicksAndTheDetailCommand)
{
    // Colour and click are separate rules. Severed opens the details as Failed does but keeps a
    // white row, and Started and In Progress share a colour although only the latter opens
    // details. The odd spellings "missed" and "FUTURE" check that case does not matter.
    const struct
    {
        const char *status;
        uint32_t colour;
        EventClick click;
    } rows[] = {{"Completed", 0x80FF80, EventClick::Details}, {"missed", 0x80FFFF, EventClick::NodeAccess},
                {"Failed", 0x8080FF, EventClick::Details},    {"Severed", 0xFFFFFF, EventClick::Details},
                {"Started", 0xFF8080, EventClick::Nothing},   {"In Progress", 0xFF8080, EventClick::Details},
                {"Pending", 0xFFFFFF, EventClick::Nothing},   {"FUTURE", 0xFFFFFF, EventClick::Nothing}};
    for (const auto &r : rows) {
        EXPECT_EQ(korv::schedstatrowcolour(QLatin1String(r.status)), r.colour) << r.status;
        EXPECT_EQ(korv::eventclick(QLatin1String(r.status)), r.click) << r.status;
    }

    korv::FormatLocale us; // M/d/yyyy
    korv::FormatLocale uk;
    // Only the order of day and month matters here: it decides how a date with slashes is read.
    uk.shortdateformat = QStringLiteral("dd/mm/yyyy");
    // The command carries month/day/year whatever came in. Dates with dots or with the year first
    // are understood even under the month-first locale. 01/02/2026 is ambiguous: it becomes
    // 02/01/2026 when the collector writes the day first and stays 01/02/2026 when it writes the
    // month first.
    const struct
    {
        const char *start;
        const korv::FormatLocale *loc;
        const char *command; // empty: refused
    } starts[] = {
        {"12/13/2026 22:00:00", &us, "q act begind=12/13/2026 begint=22:00:00 or=cl node=N1"},
        {"13.12.2026 22:00:05", &us, "q act begind=12/13/2026 begint=22:00:05 or=cl node=N1"},
        {"2026-12-13 07:08:09", &us, "q act begind=12/13/2026 begint=07:08:09 or=cl node=N1"},
        {"13-12-2026 22:00:00", &us, "q act begind=12/13/2026 begint=22:00:00 or=cl node=N1"},
        // The collector writes day before month: its own format decides.
        {"01/02/2026 10:00:00", &uk, "q act begind=02/01/2026 begint=10:00:00 or=cl node=N1"},
        {"01/02/2026 10:00:00", &us, "q act begind=01/02/2026 begint=10:00:00 or=cl node=N1"},
        {"", &us, ""},
        {"not a date", &us, ""},
    };
    for (const auto &s : starts) {
        QString error;
        EXPECT_EQ(korv::eventactcommand(QLatin1String(s.start), QStringLiteral("N1"), *s.loc, &error),
                  QLatin1String(s.command))
            << s.start;
        EXPECT_EQ(error.isEmpty(), *s.command != 0);
    }
    QString error;
    // A good date does not rescue a bad node name: the blank in "N1 x=y" would start a second
    // parameter, so the command is refused with an error text.
    EXPECT_TRUE(
        korv::eventactcommand(QStringLiteral("12/13/2026 22:00:00"), QStringLiteral("N1 x=y"), us, &error)
            .isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// A log line is cut into the prefix with its message number and the message text. The letter that
// ends the number decides the font colour, and the line's first character, its index and the
// selection decide the background.
TEST(SchedstatRules, DetailLineLayoutAndColours)
{
    // The measured text is the prefix, the blank and the first two characters of the message, so
    // "x ANS1809W Gone" gives "x ANS1809W Go"; a line that ends at its number is measured as it
    // is. Without a number the first 7 characters become the prefix, the eighth is dropped as if
    // it were the separator, and nothing is measured: "no numb", then "r in this line".
    const struct
    {
        const char *line;
        const char *prefix, *measured, *message;
        uint32_t font;
    } lines[] = {
        {"12/13/2026 22:05:10 ANE4952I (Session: 5, Node: N1)  Total", "12/13/2026 22:05:10 ANE4952I",
         "12/13/2026 22:05:10 ANE4952I (S", "(Session: 5, Node: N1)  Total", 0x000000},
        {"13.12.2026 01:00:00 ANS1228E Sending failed.", "13.12.2026 01:00:00 ANS1228E",
         "13.12.2026 01:00:00 ANS1228E Se", "Sending failed.", 0x0000FF},
        {"x ANS1809W Gone", "x ANS1809W", "x ANS1809W Go", "Gone", 0xFF0000},
        {"x ANR9999S Bad", "x ANR9999S", "x ANR9999S Ba", "Bad", 0xFF00FF},
        {"x ANR0406I", "x ANR0406I", "x ANR0406I", "", 0x000000},
        {"no number in this line", "no numb", "", "r in this line", 0x000000},
    };
    for (const auto &l : lines) {
        const korv::DetailLine d = korv::detailline(QLatin1String(l.line));
        EXPECT_EQ(d.prefix, QLatin1String(l.prefix)) << l.line;
        EXPECT_EQ(d.measured, QLatin1String(l.measured)) << l.line;
        EXPECT_EQ(d.message, QLatin1String(l.message)) << l.line;
        EXPECT_EQ(d.font, l.font) << l.line;
    }
    // Lines starting with B, C, D or E have a colour of their own. The others alternate by index,
    // grey for even and white for odd, and an empty line follows the same alternation. Selection
    // wins over the letter's colour, as the two "E line" cases show.
    const struct
    {
        const char *line;
        int index;
        bool selected;
        uint32_t colour;
    } backs[] = {{"12/13", 0, false, 0xE0E0E0},  {"12/13", 1, false, 0xFFFFFF},
                 {"B line", 0, false, 0xCCFFCC}, {"C line", 1, false, 0xCCFFFF},
                 {"D line", 0, false, 0xBBBBFF}, {"E line", 1, false, 0xFFCCCC},
                 {"E line", 1, true, 0x80FFFF},  {"", 2, false, 0xE0E0E0}};
    for (const auto &b : backs)
        EXPECT_EQ(korv::detailbackground(QLatin1String(b.line), b.index, b.selected), b.colour) << b.line;
}

namespace {

// Builds the raw history grid as it looks before filtering: column 0 is the "schedule node" label
// and columns 1 to 30 are the days. There is no column 31 yet, because ev30filter adds the
// comments.
plat::StringGrid grid30(const QList<QStringList> &rows)
{
    plat::StringGrid g;
    g.setColCount(31);
    g.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells = rows[r];
        // The cases give only the first cells of a row, so the remaining days are filled with
        // empty text to reach 31 columns.
        while (cells.size() < 31)
            cells << QString();
        g.setRowCells(r, cells);
    }
    // The header counts as a row in use, so a grid with four events has a tag of 5.
    g.setTag(int(rows.size()));
    return g;
}

QStringList labels(const plat::StringGrid &g)
{
    QStringList out;
    // Starts at row 1 to pass over the header. Each entry joins the label with the comment mark
    // from column 31, for example "DAILY A1=2".
    for (int r = 1; r < g.tag(); ++r)
        out << g.cell(0, r) + u'=' + g.cell(31, r);
    return out;
}

} // namespace

// Runs the filter over one small grid with different choices of schedule, node, domain and mask,
// then checks the rules that work on its result: the schedule list, the cell colours and the log
// command for a day.
TEST(Ev30Rules, FiltersOnNodeListScheduleAndMask)
{
    const plat::StringGrid g = grid30({{"Schedule node", "11/13"},
                                       {"DAILY A1", "C"},
                                       {"DAILY B1", "F"},
                                       {"WEEKLY A1", "M"},
                                       {"WEEKLY C9", "P"}});
    // A2 has no row in the grid, so a node of the domain without events must not produce one.
    const QStringList domainA = {"A1", "A2"};
    const QStringList all = {"A1", "B1", "C9"};
    struct Case
    {
        // The initialisers give the schedule, whether the node list is used, a single node, the
        // nodes of the domain and the mask. An empty schedule or mask filters nothing.
        korv::Ev30Filter f;
        QStringList rows;
    };
    // With the node list switched off, B1 alone decides and passes although it is not in domainA.
    // The mark after the equals sign is 2 for a node found in the comment index and 1 for one that
    // is not, so only the A1 rows end in 2. The mask "A1*" finds nothing because labels begin with
    // the schedule.
    const Case cases[] = {
        // The node list stands in for the domain: only its nodes pass.
        {{"", true, "", domainA, ""}, {"DAILY A1=2", "WEEKLY A1=2"}},
        {{"", true, "", all, ""}, {"DAILY A1=2", "DAILY B1=1", "WEEKLY A1=2", "WEEKLY C9=1"}},
        {{"WEEKLY", true, "", all, ""}, {"WEEKLY A1=2", "WEEKLY C9=1"}},
        {{"", false, "B1", domainA, ""}, {"DAILY B1=1"}},
        // A preset node not in the domain leaves no node chosen: every node of the list passes.
        {{"", true, "C9", domainA, ""}, {"DAILY A1=2", "WEEKLY A1=2"}},
        // The mask is matched against the whole label, schedule and node.
        {{"", true, "", all, "*LY A*"}, {"DAILY A1=2", "WEEKLY A1=2"}},
        {{"", true, "", all, "DAILY*"}, {"DAILY A1=2", "DAILY B1=1"}},
        {{"", true, "", all, "*9"}, {"WEEKLY C9=1"}},
        {{"", true, "", all, "A1*"}, {}},
    };
    for (const Case &c : cases) {
        plat::StringGrid out;
        // The list with A1 is the comment index, the nodes that already have a comment. It only
        // sets the marks and does not decide which rows pass.
        korv::ev30filter(g, c.f, QStringList{"A1"}, out);
        EXPECT_EQ(labels(out), c.rows) << c.f.pattern.toStdString() << c.f.schedule.toStdString();
        // The header must survive the filter and gain its comment heading even when no event row
        // passes, as in the last case.
        EXPECT_EQ(out.cell(31, 0), QStringLiteral("Comment"));
        EXPECT_EQ(out.cell(1, 0), QStringLiteral("11/13"));
    }
    // Without the comment index no row is marked: "New" would say a node has no comment.
    plat::StringGrid unread;
    korv::ev30filter(g, {"", true, "", all, ""}, std::nullopt, unread);
    EXPECT_EQ(labels(unread), (QStringList{"DAILY A1=", "DAILY B1=", "WEEKLY A1=", "WEEKLY C9="}));
    // The header row's label names no schedule.
    EXPECT_EQ(korv::ev30schedules(g), (QStringList{" All schedules", "DAILY", "WEEKLY"}));
    // A grid with nothing but its header still offers the entry for all schedules. The blank in
    // front of that entry is part of its text, so code that compares it must include the blank.
    EXPECT_EQ(korv::ev30schedules(grid30({{"Schedule node", "11/13"}})), QStringList{" All schedules"});
    const struct
    {
        const char *cell;
        uint32_t colour;
    } colours[] = {{"C", 0x00FF00}, {"F", 0x0000FF}, {"I", 0xFF0000}, {"S", 0xFF0000},
                   {"M", 0x00FFFF}, {"P", 0xFFFF00}, {"", 0xFFFFFF},  {"X", 0xFFFFFF}};
    for (const auto &c : colours)
        EXPECT_EQ(korv::ev30colour(QLatin1String(c.cell)), c.colour) << c.cell;
    QString error;
    // Column c stands for the day 31 - c days back: column 1 gives 30 and column 30 gives 1. Begin
    // and end date are equal and the times span the whole day, so the query covers that day alone.
    EXPECT_EQ(korv::ev30actcommand(1, QStringLiteral("DAILY A1"), &error),
              QStringLiteral("q act begind=-30 endd=-30 begint=00:00 endt=23:59 or=cl node=A1"));
    EXPECT_EQ(korv::ev30actcommand(30, QStringLiteral("DAILY A1"), &error),
              QStringLiteral("q act begind=-1 endd=-1 begint=00:00 endt=23:59 or=cl node=A1"));
    // The label must split into one schedule and one node. Anything after the node would reach the
    // command as a further parameter, so it is refused.
    EXPECT_TRUE(korv::ev30actcommand(30, QStringLiteral("DAILY A1 x=y"), &error).isEmpty());
}

TEST(Sched365Rules, RingWalkFromTheNextFreeSlot)
{
    trec365 ring;
    // The walk starts at slot 728, goes on to 729 and wraps to 0, which puts the days in order:
    // 46000 from slot 729, 46001 from slot 0, 46002 from slot 5. Starting at slot 0 would put the
    // oldest day last.
    ring.setnextfree(728);
    ring.setdt(729, 46000);
    ring.setdat(729, 90);
    ring.setdt(0, 46001);
    ring.setdat(0, 95);
    ring.setdt(5, 46002);
    ring.setdat(5, 80);
    const korv::ChartSeries s = korv::schedringseries(ring, korv::FormatLocale());
    // The slots without a date are skipped, so three filled slots give three points and no zeros
    // between them.
    ASSERT_EQ(s.points.size(), 3u);
    EXPECT_EQ(s.points[0].x, 46000);
    EXPECT_EQ(s.points[1].y, 95);
    EXPECT_EQ(s.points[2].x, 46002);
    EXPECT_EQ(s.points[0].label, QStringLiteral("9 Dec")); // 46000 = 2025-12-09
    trec365 one;
    // The date alone makes a slot count: no rate is set here, yet the slot still gives a point.
    one.setdt(3, 46000);
    EXPECT_EQ(korv::schedringseries(one, korv::FormatLocale()).points.size(), 1u);
}

namespace {

// Base of the window tests. It adds SRV4, whose dates are written day first, to the simulated
// servers, records which windows the code under test asks for, and deletes the windows each test
// opened.
struct Schedules : testsupport::ClientsSim
{
    testsupport::FakeServices services;
    // The window number and the preselected node of each window that was asked for, in order.
    QList<std::pair<int, QString>> started;
    // Guarded pointers, because a window may already be gone at the end of a test; the pointer is
    // then null and deleting it does nothing.
    QList<QPointer<Tjform>> windows;
    // The collector's slot of SRV4, needed to look into that server's database; -1 until SetUp has
    // defined it.
    int slot4 = -1;

    void SetUp() override
    {
        ClientsSim::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before its servers and collector are used.
        if (HasFatalFailure())
            return;
        // SRV4 shows its dates the European way: its facts are known before it is defined.
        tservrec r;
        r.initnew(korv::clock().now());
        r.setCon(tservrec::conHost, u"srv4.example.net");
        r.setCon(tservrec::conName, u"SRV4");
        sim::ServerFacts f;
        f.name = QStringLiteral("SRV4");
        f.version = 8;
        f.release = 1;
        f.level = 0;
        f.dateFormat = QStringLiteral("dd.MM.yyyy");
        ASSERT_TRUE(svc->collector().setIspFacts(r, f));
        slot4 = testsupport::defineserver(svc->collector(), servarr.row(0), QStringLiteral("SRV4"), 810,
                                          QStringLiteral("srv4.example.net"));
        ASSERT_GE(slot4, 0);
        servarr.setcurrentcopy(0);
        // The exceptions choice is kept in the console's registry key between windows.
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                  QStringLiteral("Korvane_client"))
            .remove(QString::fromUtf16(korv::kSchedstatExc));
        // Takes the place of really opening a window: the request is only noted, which lets a test
        // check the window number and node without building that window.
        services.onstartwindow = [this](int win, const QString &, const QString &initselect, int) {
            started.append({win, initselect});
            return -1;
        };
    }

    void TearDown() override
    {
        // The windows go before the base class takes down what they were working with, and before
        // the services member they point to is destroyed.
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        // The details window is shared by the tests and not owned by this fixture. It is hidden
        // rather than deleted, so that the next test does not find it open.
        if (Tschedstatdetail_f *d = schedstatdetail())
            d->hide();
        ClientsSim::TearDown();
    }

    // Creates a window, registers it for deletion and points it at a target. Callers pass column 0
    // for a single server and -2 for "All servers".
    template <class W> W *open(const QString &serv, int col)
    {
        auto *w = new W(nullptr);
        windows.append(w);
        // The services must be in place before settarget, since settarget already sends the first
        // query.
        w->setservices(&services);
        w->resize(1200, 700);
        w->settarget(serv, col);
        return w;
    }

    // The shown row of the first event of a status on a server; -1 for none.
    static int rowof(Tschedstat_f *w, const QString &server, const QString &status)
    {
        // Column 0 of the shown rows holds the server and column 7 the status.
        for (int r = 0; r < w->hg->rowcount(); ++r)
            if (w->hg->cellat(0, r) == server && w->hg->cellat(7, r) == status)
                return r;
        return -1;
    }
    // The scheduled start of an event of server i as the console must send it.
    QString isptime(int slot, const QString &node, const QString &schedule, const QString &status)
    {
        QString ts;
        // Reads the server's own database instead of the window's cells, so the expected time does
        // not depend on the date parsing under test. The newest matching event is taken.
        svc->collector().withIsp(slot, [&](sim::IspServer &s) {
            QList<QVariantList> rows;
            s.db().query(
                QStringLiteral("SELECT SCHEDULED_START FROM EVENTS WHERE NODE_NAME=? AND SCHEDULE_NAME=? "
                               "AND STATUS=? ORDER BY SCHEDULED_START DESC"),
                {node, schedule, status}, &rows);
            ts = rows.value(0).value(0).toString();
            return sim::IspResult{};
        });
        // The command has month before day for every server, also for SRV4, which shows its dates
        // the other way round.
        const QDateTime dt = sim::parseIspTimestamp(ts);
        return QStringLiteral("begind=") + dt.toString(QStringLiteral("MM/dd/yyyy")) +
               QStringLiteral(" begint=") + dt.toString(QStringLiteral("HH:mm:ss"));
    }
};

} // namespace

// Follows the events from the query to the rows, the pie and the double click. SRV3 and SRV4 run
// through the same steps, so a date read in the wrong format shows up as a wrong begin date in the
// log command.
TEST_F(Schedules, StatusOverTwoServersWithTheirDateFormatsAndTheDetails)
{
    auto *w = open<Tschedstat_f>(QStringLiteral("All servers"), -2);
    ASSERT_GT(w->hg->rowcount(), 0);
    // The same command goes out three times, once for each server asked.
    EXPECT_EQ(sent(), (QStringList(3, QStringLiteral("q ev * * f=d begint=now endd=today begind=-1"))));
    // Every status of the day shows with its colour on both servers.
    for (const char *server : {"SRV3", "SRV4"})
        for (const char *status :
             {"Completed", "Failed", "Missed", "Severed", "In Progress", "Started", "Pending"})
            EXPECT_GE(rowof(w, QLatin1String(server), QLatin1String(status)), 0) << server << ' ' << status;
    for (int r = 0; r < w->hg->rowcount(); ++r)
        EXPECT_EQ(uint32_t(w->gethgrowcolor(r, 7)), korv::schedstatrowcolour(w->hg->cellat(7, r)));
    // The scheduled start in column 4 is shown as the server wrote it, with dots, and is converted
    // only when the command is built.
    const int eu = rowof(w, QStringLiteral("SRV4"), QStringLiteral("Failed"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} "))
                    .match(w->hg->cellat(4, eu))
                    .hasMatch())
        << w->hg->cellat(4, eu).toStdString();
    // The pie over the statuses of the rows.
    ASSERT_FALSE(w->pieser.empty());
    int sum = 0;
    for (const korv::PieSlice &s : w->pieser)
        sum += s.percent;
    EXPECT_EQ(sum, 100);
    QStringList labels;
    {
        // An image of the chart's size gives charttexts the space the window has. A label that did
        // not fit would make the two lists differ.
        QImage image(w->Chart1->size(), QImage::Format_RGB32);
        QPainter p(&image);
        for (const korv::ChartText &t : korv::charttexts(w->Chart1->model(), QRectF(image.rect()), p))
            labels << t.text;
    }
    QStringList slices;
    for (const korv::PieSlice &s : w->pieser)
        slices << s.label;
    EXPECT_EQ(labels, slices);

    // A failed event on each server: the node's log from its scheduled start, read in the
    // server's own format.
    for (int i : {0, 1}) {
        const QString server = i ? QStringLiteral("SRV4") : QStringLiteral("SRV3");
        const int r = rowof(w, server, QStringLiteral("Failed"));
        ASSERT_GE(r, 0);
        // The double click handler works on the selected row, so the row must be selected first.
        w->hg->selectrow(r);
        const QString node = w->hg->cellat(3, r), schedule = w->hg->cellat(2, r);
        // Drops the queries sent on opening, so that sent() below holds only what the double click
        // caused.
        rec->clear();
        w->localgridDblClick();
        const auto reqs = rec->requests();
        // The command request is looked up by its key to learn which server it went to; the
        // command text alone does not name the server.
        const auto q = std::find_if(reqs.begin(), reqs.end(), [](const auto &r) { return r.key == u"C"; });
        ASSERT_NE(q, reqs.end());
        EXPECT_EQ(q->server, server);
        EXPECT_EQ(sent(),
                  QStringList{QStringLiteral("q act ") +
                              isptime(i ? slot4 : slots[2], node, schedule, QStringLiteral("Failed")) +
                              QStringLiteral(" or=cl node=") + node});
        Tschedstatdetail_f *d = schedstatdetail();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Schedule details ") + node);
        ASSERT_GT(d->list_n->count(), 0);
        QStringList items;
        for (int k = 0; k < d->list_n->count(); ++k)
            items << d->list_n->item(k)->text();
        // The details must hold the failure message itself. A query with a wrong begin time could
        // still return lines, but not the one that explains this event.
        EXPECT_FALSE(items.filter(QStringLiteral("ANE1228E")).isEmpty()) << items.join(u'\n').toStdString();
    }

    // Missed opens the node access window for the node; Future, Pending and Started do nothing.
    const int missed = rowof(w, QStringLiteral("SRV3"), QStringLiteral("Missed"));
    w->hg->selectrow(missed);
    rec->clear();
    w->localgridDblClick();
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first(), (std::pair<int, QString>{64, w->hg->cellat(3, missed)}));
    for (const char *status : {"Pending", "Started", "Future"}) {
        const int r = rowof(w, QStringLiteral("SRV3"), QLatin1String(status));
        // These statuses need not occur in the day's data, and a status without a row is passed
        // over.
        if (r < 0)
            continue;
        w->hg->selectrow(r);
        w->localgridDblClick();
    }
    // The record was cleared before the missed event was clicked, so this covers that click too:
    // opening node access sends no query from here.
    EXPECT_TRUE(rec->requests().isEmpty());
    EXPECT_EQ(started.size(), 1);
}

// Sends real mouse events through the grid, where the test before it calls the handler directly.
// This also covers the way from the click to the row under it.
TEST_F(Schedules, DoubleClickOnAnEventDoesWhatItsStatusAsks)
{
    auto *w = open<Tschedstat_f>(QStringLiteral("SRV3"), 0);
    // The grid needs a laid out viewport, or the click positions worked out from its cells would
    // mean nothing.
    w->show();
    Theadgrid_f *hg = w->hg;
    ASSERT_GT(hg->rowcount(), 0);
    const struct
    {
        const char *status;
        bool details; // the node's messages in the details window
        bool access;  // the node access window
    } cases[] = {{"Completed", true, false},   {"Failed", true, false}, {"Severed", true, false},
                 {"In Progress", true, false}, {"Missed", false, true}, {"Started", false, false},
                 {"Pending", false, false}};
    for (const auto &c : cases) {
        const int r = rowof(w, QStringLiteral("SRV3"), QLatin1String(c.status));
        ASSERT_GE(r, 0) << c.status;
        const QString node = hg->cellat(3, r);
        // The details window and both records are shared by the cases. Without this reset a window
        // left open by one status would count for the next.
        schedstatdetail()->hide();
        started.clear();
        rec->clear();
        // A row outside the viewport cannot be hit by a click at its position, so it is scrolled
        // into view before its rectangle is taken.
        hg->localgrid->scrollTo(hg->model->index(r, 7));
        QTest::mouseDClick(hg->localgrid->viewport(), Qt::LeftButton, {},
                           hg->localgrid->visualRect(hg->model->index(r, 7)).center());
        const QStringList cmds = sent();
        if (c.details) {
            ASSERT_EQ(cmds.size(), 1) << c.status;
            EXPECT_TRUE(cmds.first().startsWith(QStringLiteral("q act begind=")))
                << cmds.first().toStdString();
            EXPECT_TRUE(cmds.first().endsWith(QStringLiteral(" or=cl node=") + node))
                << cmds.first().toStdString();
            EXPECT_TRUE(schedstatdetail()->isVisible()) << c.status;
            EXPECT_EQ(schedstatdetail()->windowTitle(), QStringLiteral("Schedule details ") + node);
        } else {
            EXPECT_TRUE(cmds.isEmpty()) << c.status;
            EXPECT_FALSE(schedstatdetail()->isVisible()) << c.status;
        }
        using Started = QList<std::pair<int, QString>>;
        // Comparing the whole list checks the number of windows as well: one for Missed and none
        // for the other statuses.
        const Started want = c.access ? Started{{64, node}} : Started();
        EXPECT_EQ(started, want) << c.status;
    }
}

// A server that finds no event answers its "no match" message: no row ("Lines : 0") and no pie,
// alone or beside servers that found events.
TEST_F(Schedules, NoMatchIsNoRowAndNoPie)
{
    // Nothing of the pie is drawn: the chart is its white background alone.
    const auto blank = [](QWidget *chart) {
        // Grabbing renders the widget as it is now, so remains of an earlier pie would be found as
        // pixels that are not white.
        const QImage image = chart->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return false;
        return true;
    };
    for (const char *target : {"SRV1", "All servers"}) {
        auto *w = open<Tschedstat_f>(QLatin1String(target), target[0] == 'S' ? 0 : -2);
        ASSERT_GT(w->hg->rowcount(), 0) << target;
        // The chart must show a pie first. Otherwise the later check for a blank chart would pass
        // even if nothing were ever drawn.
        ASSERT_FALSE(blank(w->Chart1)) << target;
        w->specnode->click();
        w->nodename->setText(QStringLiteral("NOSUCHNODE"));
        w->updatebut->click();
        EXPECT_EQ(w->hg->rowcount(), 0) << target;
        EXPECT_EQ(w->hg->statlabel->text(), QStringLiteral("Lines : 0")) << target;
        EXPECT_TRUE(w->pieser.empty()) << target;
        EXPECT_TRUE(blank(w->Chart1)) << target;
    }

    // Beside servers with events, the one without adds nothing of its own.
    db(0, QStringLiteral("DELETE FROM EVENTS"));
    auto *w = open<Tschedstat_f>(QStringLiteral("All servers"), -2);
    // Ten days back with exceptions only is a wide query that still finds events on the other
    // servers, while SRV1 has just lost its events.
    w->numdays->setValue(10);
    w->exceptions->setChecked(true);
    w->updatebut->click();
    ASSERT_GT(w->hg->rowcount(), 0);
    for (int r = 0; r < w->hg->rowcount(); ++r) {
        EXPECT_NE(w->hg->cellat(0, r), QStringLiteral("SRV1"));
        // The server's "no match" answer is a message, ANR2034, and must not end up as the text of
        // an event row.
        EXPECT_FALSE(w->hg->cellat(1, r).contains(QStringLiteral("ANR2034")))
            << w->hg->cellat(1, r).toStdString();
    }
}

// "All nodes" and "Specific node :": always one of the two, never both.
TEST_F(Schedules, NodeChoicesExcludeEachOther)
{
    auto *w = open<Tschedstat_f>(QStringLiteral("SRV1"), 0);
    // Returns both buttons at once, all nodes first, so each check covers the pair and not just
    // the button that was clicked.
    const auto state = [w] { return std::pair(w->allnodes->isChecked(), w->specnode->isChecked()); };
    EXPECT_EQ(state(), std::pair(true, false));
    w->specnode->click();
    EXPECT_EQ(state(), std::pair(false, true));
    // A second click on the chosen button must leave it chosen. A button that toggled would leave
    // neither set.
    w->specnode->click();
    EXPECT_EQ(state(), std::pair(false, true));
    w->allnodes->click();
    EXPECT_EQ(state(), std::pair(true, false));
    w->allnodes->click();
    EXPECT_EQ(state(), std::pair(true, false));

    // Opened for a node, and again after a build over all nodes.
    auto *preset = new Tschedstat_f(nullptr);
    // Built by hand instead of through open(), because the preselected node must be set before
    // settarget runs the first query.
    windows.append(preset);
    preset->setservices(&services);
    preset->initselect = QStringLiteral("NODE1");
    preset->settarget(QStringLiteral("SRV1"), 0);
    const auto presetstate = [preset] {
        return std::pair(preset->allnodes->isChecked(), preset->specnode->isChecked());
    };
    EXPECT_EQ(presetstate(), std::pair(false, true));
    preset->allnodes->click();
    // The new build must keep the user's choice: the node handed over on opening may not switch
    // the window back to "Specific node".
    preset->updatebut->click();
    EXPECT_EQ(presetstate(), std::pair(true, false));
}

// Each change of an option is checked against the command that goes out and the rows that come
// back. After that come a node name that must be refused and the choices carried over to a new
// window.
TEST_F(Schedules, ExceptionsDaysBackAndARefusedNode)
{
    auto *w = open<Tschedstat_f>(QStringLiteral("SRV1"), 0);
    w->numdays->setValue(3);
    w->exceptions->setChecked(true);
    // Opening the window has already sent a query with the default options, which must not count
    // here.
    rec->clear();
    w->updatebut->click();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("q ev * * f=d begint=now endd=today begind=-3 ex=y")});
    ASSERT_GT(w->hg->rowcount(), 0);
    for (int r = 0; r < w->hg->rowcount(); ++r)
        EXPECT_TRUE(QStringList({"Failed", "Missed", "Severed"}).contains(w->hg->cellat(7, r)))
            << w->hg->cellat(7, r).toStdString();
    // The days back reach further: more exceptions with 10 days than with 3.
    const int three = w->hg->rowcount();
    w->numdays->setValue(10);
    w->updatebut->click();
    EXPECT_GT(w->hg->rowcount(), three);

    // A specific node: only its events.
    const QString node = field(0, QStringLiteral("SELECT min(NODE_NAME) FROM ASSOCIATIONS"));
    // The node is taken from the schedule associations of the server, so it is one for which
    // events can be expected.
    w->exceptions->setChecked(false);
    w->specnode->setChecked(true);
    w->nodename->setText(node);
    rec->clear();
    w->updatebut->click();
    EXPECT_EQ(sent(),
              QStringList{QStringLiteral("q ev * * f=d begint=now endd=today begind=-10 nodes=") + node});
    ASSERT_GT(w->hg->rowcount(), 0);
    for (int r = 0; r < w->hg->rowcount(); ++r)
        EXPECT_EQ(w->hg->cellat(3, r), node);

    // Hostile text never reaches the server.
    w->nodename->setText(QStringLiteral("X ex=n"));
    rec->clear();
    // The error box waits for a reply, so the answer has to be queued before the click that brings
    // the box up.
    ui->answer(plat::Answer::Ok);
    w->updatebut->click();
    EXPECT_TRUE(rec->requests().isEmpty());
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown().front().caption, QStringLiteral("Error"));
    // The exceptions choice outlives the window; a node handed over on opening is preset.
    w->nodename->setText(node);
    // The choice is set without pressing update and the window is closed, so it has to be stored
    // without a new query.
    w->exceptions->setChecked(true);
    w->close();
    auto *again = new Tschedstat_f(nullptr);
    windows.append(again);
    again->setservices(&services);
    again->initselect = node;
    rec->clear();
    again->settarget(QStringLiteral("SRV1"), 0);
    EXPECT_TRUE(again->exceptions->isChecked());
    EXPECT_TRUE(again->specnode->isChecked());
    EXPECT_EQ(again->nodename->text(), node);
    // The very first query already carries the preset node and the stored exceptions choice. The
    // days back are at 1 again although the closed window had 10, so that number is not carried
    // over.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("q ev * * f=d begint=now endd=today begind=-1 nodes=") +
                                  node + QStringLiteral(" ex=y")});
}

TEST_F(Schedules, ThirtyDayHistoryFiltersAndDayClicks)
{
    auto *w = open<Tev30day_f>(QStringLiteral("SRV1"), 0);
    // The tag counts the header too, so more than 1 means at least one event row.
    ASSERT_GT(w->localgrid.tag(), 1);
    EXPECT_EQ(w->localgrid.cell(0, 0), QStringLiteral("Schedule node"));
    EXPECT_EQ(w->localgrid.cell(31, 0), QStringLiteral("Comment"));
    EXPECT_EQ(w->view->rowCount(), w->localgrid.tag());
    // Column 30 is yesterday.
    EXPECT_EQ(w->localgrid.cell(30, 0),
              korv::clock().now().date().addDays(-1).toString(QStringLiteral("MM/dd")));
    EXPECT_EQ(w->schcombo->itemText(0), QStringLiteral(" All schedules"));
    // Index 0 is the entry for all schedules, so a real schedule is found at 1 or later.
    EXPECT_GE(w->schcombo->findText(QStringLiteral("DAILY_INCR")), 1);
    EXPECT_EQ(w->schcombo->findText(QStringLiteral("Schedule")), -1); // the header's label

    // The mask on the whole label.
    const QString node = w->localgrid.cell(0, 1).section(u' ', 1);
    // The node is the label without its first word, so the mask with a leading star leaves the
    // rows of this node under every schedule.
    w->pattern->setText(QStringLiteral("*") + node);
    w->filterbut->click();
    ASSERT_GT(w->localgrid.tag(), 1);
    for (int r = 1; r < w->localgrid.tag(); ++r)
        EXPECT_TRUE(w->localgrid.cell(0, r).endsWith(node));

    // A click on a completed or failed day: the node's log of that day.
    int row = -1, col = -1;
    // Looks at the newest and the oldest day, the two ends of the conversion from column to days
    // back. Cell arguments are column first, then row.
    for (int r = 1; r < w->localgrid.tag() && row < 0; ++r)
        for (int c : {30, 1})
            if (w->localgrid.cell(c, r).startsWith(u'C') || w->localgrid.cell(c, r).startsWith(u'F')) {
                row = r;
                col = c;
                break;
            }
    ASSERT_GE(row, 0);
    rec->clear();
    w->localgridSelectCell(col, row);
    // Column 30 gives 1, which is yesterday, and column 1 gives 30.
    const QString d = QString::number(31 - col);
    EXPECT_EQ(
        sent(),
        QStringList{QStringLiteral("q act begind=-%1 endd=-%1 begint=00:00 endt=23:59 or=cl node=").arg(d) +
                    node});
    EXPECT_TRUE(schedstatdetail()->isVisible());
    schedstatdetail()->hide();

    // No messages that day: told so, the details stay hidden.
    db(0, QStringLiteral("DELETE FROM ACTLOG"));
    ui->answer(plat::Answer::Ok);
    w->localgridSelectCell(col, row);
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown().front().text, QStringLiteral("No data is available"));
    EXPECT_FALSE(schedstatdetail()->isVisible());

    // A missed day opens the schedule log of the node.
    w->pattern->clear();
    // The mask for one node is lifted so that the rows of the other nodes can be searched for a
    // missed day as well. Row numbers from before no longer apply.
    w->filterbut->click();
    for (int r = 1; r < w->localgrid.tag(); ++r)
        for (int c = 1; c <= 30; ++c)
            if (w->localgrid.cell(c, r).startsWith(u'M') && started.isEmpty())
                w->localgridSelectCell(c, r);
    // The loop stops clicking as soon as one window has been recorded, so a single missed day must
    // give exactly one window.
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.first().first, 64);
}

// A day's log that could not be read is told on the top bar, once, and is no day without
// messages; a day the server finds nothing for says "No data is available". The event status's
// details read the same way: a failed read opens no empty details window.
TEST_F(Schedules, DayLogNotReadIsToldNotNoData)
{
    auto *w = open<Tev30day_f>(QStringLiteral("SRV1"), 0);
    int row = -1, col = -1;
    for (int r = 1; r < w->localgrid.tag() && row < 0; ++r)
        for (int c = 1; c <= 30 && row < 0; ++c)
            if (w->localgrid.cell(c, r).startsWith(u'C') || w->localgrid.cell(c, r).startsWith(u'F')) {
                row = r;
                col = c;
            }
    ASSERT_GE(row, 0);
    const struct
    {
        // Return code 11 is the server's word that nothing was found and counts as an answer. Code
        // 12 is a failed read, and only that one belongs on the top bar.
        int rc;
        bool nodata; // "No data is available" in a box; otherwise the failure on the top bar
    } cases[] = {{11, true}, {12, false}};
    for (const auto &c : cases) {
        const int rc = c.rc;
        // Only the activity log commands get the forced return code. For any other command an
        // empty result lets the simulated server answer as usual.
        rec->answer(QStringLiteral("C"),
                    [rc](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
                        if (r.p1.startsWith(QLatin1String("q act ")))
                            return sim::LocalReply{rc, {}};
                        return std::nullopt;
                    });
        // The count of boxes keeps growing over the cases, so the difference is checked: one box
        // for code 11, none for code 12.
        const int before = ui->count();
        if (c.nodata)
            ui->answer(plat::Answer::Ok);
        w->localgridSelectCell(col, row);
        ASSERT_EQ(ui->count() - before, c.nodata ? 1 : 0) << rc;
        if (c.nodata) {
            EXPECT_EQ(ui->shown().back().text, QStringLiteral("No data is available"));
        }
        EXPECT_EQ(w->tb->msglabel->text().contains(QStringLiteral("return code 12")), !c.nodata)
            << w->tb->msglabel->text().toStdString();
        EXPECT_FALSE(schedstatdetail()->isVisible()) << rc;
    }

    // The reply with code 12 from the last case is still in force. The event query of this window
    // starts with "q ev" and therefore succeeds, so there are rows to click, while the log query
    // behind the double click fails.
    auto *status = open<Tschedstat_f>(QStringLiteral("SRV3"), 0);
    const int failed = rowof(status, QStringLiteral("SRV3"), QStringLiteral("Failed"));
    ASSERT_GE(failed, 0);
    status->hg->selectrow(failed);
    status->localgridDblClick();
    EXPECT_TRUE(status->list->tb->msglabel->text().contains(QStringLiteral("return code 12")))
        << status->list->tb->msglabel->text().toStdString();
    EXPECT_FALSE(schedstatdetail()->isVisible());
}

// The days take 20 pixels each, the comments 50, the labels their widest text: the whole month
// fits a screen, and the labels stay at the left edge when the days scroll.
TEST_F(Schedules, ThirtyDayHistoryFitsItsDaysAndKeepsItsLabelsInView)
{
    auto *w = open<Tev30day_f>(QStringLiteral("SRV1"), 0);
    QTableWidget *v = w->view;
    ASSERT_GT(v->rowCount(), 2);
    const QFontMetrics fm(v->font());
    int widest = 0;
    for (int r = 0; r < v->rowCount(); ++r)
        widest = std::max(widest, fm.horizontalAdvance(w->localgrid.cell(0, r)));
    // Labels get at least 100 pixels and 10 more as margin: a widest text of 80 gives 110, one of
    // 140 gives 150. The header's text is measured along with the rows.
    EXPECT_EQ(v->columnWidth(0), std::max(widest, 100) + 10);
    for (int c = 1; c <= 30; ++c)
        EXPECT_EQ(v->columnWidth(c), 20) << c;
    // The comments in the grid's font, "Show/Edit" as large as "New": 50 pixels, or as wide as
    // "Show/Edit" needs.
    const QString node = w->localgrid.cell(0, 1).section(u' ', 1);
    // The request for the comment index is answered with this one node. Its rows then read
    // "Show/Edit" and the others "New", so both texts occur in one grid.
    rec->answer(QStringLiteral("Q/L"), [node](const sim::RecordedRequest &) {
        return std::optional<sim::LocalReply>(sim::LocalReply{0, {{node}}});
    });
    // Filtering asks for the comment index again, which is how the answer set above reaches the
    // grid.
    w->filterbut->click();
    QStringList comments;
    for (int r = 1; r < v->rowCount(); ++r) {
        comments << v->item(r, 31)->text();
        EXPECT_TRUE(v->item(r, 31)->data(Qt::FontRole).isNull()) << "row " << r << " has a font of its own";
    }
    EXPECT_TRUE(comments.contains(QStringLiteral("Show/Edit")));
    EXPECT_TRUE(comments.contains(QStringLiteral("New")));
    EXPECT_GE(v->columnWidth(31), 50);
    EXPECT_GT(v->columnWidth(31), fm.horizontalAdvance(QStringLiteral("Show/Edit")));
    // A day names its whole date in its tip.
    EXPECT_EQ(v->item(0, 30)->toolTip(), w->localgrid.cell(30, 0));

    w->resize(1280, 600);
    w->show();
    // Layout happens in the event loop. Without this the scroll bar range would still be the one
    // from before the window was shown.
    QCoreApplication::processEvents();
    EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0) << "the newest days lie beyond the edge";

    // A grid narrower than its days.
    v->setMaximumWidth(400);
    QCoreApplication::processEvents();
    ASSERT_GT(v->horizontalScrollBar()->maximum(), 0);
    // Scrolls the days to the far right and the rows down by one, so the labels must stay in place
    // sideways and still move with their rows.
    v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->maximum());
    v->verticalScrollBar()->setValue(1);
    QCoreApplication::processEvents();
    // What the user sees at the left edge of the first row shown.
    const QPoint left = v->viewport()->geometry().topLeft() + QPoint(5, v->rowHeight(0) / 2);
    // Takes whatever widget lies on top at that point. That may be a view laid over the table, and
    // its viewport's parent is the item view to ask for the cell.
    auto *port = v->childAt(left);
    ASSERT_NE(port, nullptr);
    auto *shown = qobject_cast<QAbstractItemView *>(port->parentWidget());
    ASSERT_NE(shown, nullptr) << port->metaObject()->className();
    // The point must be converted to the viewport that was found, since indexAt counts from its
    // corner and not from the table's.
    const QModelIndex at = shown->indexAt(port->mapFrom(v, left));
    EXPECT_EQ(at.column(), 0);
    // The scroll bar's value serves as the row number here, which holds because the table scrolls
    // by whole rows.
    EXPECT_EQ(at.data().toString(), w->localgrid.cell(0, v->verticalScrollBar()->value()));
}

// Checks the print twice: as text and word positions read back from the PDF, and as the list of
// drawing operations on the first page, which still knows boxes and headings as separate things.
TEST_F(Schedules, ThirtyDayHistoryPrintsItsLegendAndEveryRow)
{
    auto *w = open<Tev30day_f>(QStringLiteral("SRV1"), 0);
    ASSERT_GT(w->localgrid.tag(), 2);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ev30.pdf"));
    EXPECT_GE(testsupport::printtopdf(w, pdf), 1);
    const QString text = testsupport::runtool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // Every legend entry lies on the page, the last one too.
    for (const char *name : {"Complete", "Failed", "Missed", "Started", "Pending", "?"})
        EXPECT_TRUE(text.contains(QLatin1String(name))) << name << "\n" << text.toStdString();
    const QString boxes = testsupport::runtool(QStringLiteral("pdftotext"),
                                               {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // If the page width is not found, the empty capture converts to 0 and the assertion below
    // stops the test.
    const double width =
        QRegularExpression(QStringLiteral("<page width=\"([0-9.]+)\"")).match(boxes).captured(1).toDouble();
    ASSERT_GT(width, 0);
    // Each match gives the right edge of a word and the word itself, so text that runs off the
    // page is reported by name.
    QRegularExpressionMatchIterator words =
        QRegularExpression(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>([^<]*)<")).globalMatch(boxes);
    int seen = 0;
    while (words.hasNext()) {
        const QRegularExpressionMatch m = words.next();
        EXPECT_LE(m.captured(1).toDouble(), width) << m.captured(2).toStdString();
        ++seen;
    }
    // Guards the loop above: with no match at all it would have checked nothing and passed.
    EXPECT_GT(seen, 6);
    // The label of every row.
    EXPECT_TRUE(text.contains(w->localgrid.cell(0, 0)));
    for (int r = 1; r < w->localgrid.tag(); ++r)
        EXPECT_TRUE(text.contains(w->localgrid.cell(0, r))) << w->localgrid.cell(0, r).toStdString();
    // The status letters are colours, not text.
    EXPECT_FALSE(
        text.contains(QRegularExpression(QStringLiteral("^[CFMSIP]$"), QRegularExpression::MultilineOption)));

    // As drawn: the boxes fill the printed line to its right margin and no further, and each
    // heading's text stays inside its own box (the next box would paint over the rest), a day
    // named by its date or by its day of the month.
    ASSERT_TRUE(korv::pageengine().pages[1]);
    const korv::PageList &first = *korv::pageengine().pages[1];
    double right = 0;
    QStringList headings;
    // A box followed directly by a text is a heading; a box without one, such as a coloured day,
    // counts only for the right edge.
    for (size_t i = 0; i < first.ops.size(); ++i) {
        const auto *box = std::get_if<korv::pageop::Rect>(&first.ops[i]);
        if (!box)
            continue;
        right = std::max(right, box->rect.right());
        // The index is checked before looking ahead, because a box may be the last operation on
        // the page.
        const auto *t =
            i + 1 < first.ops.size() ? std::get_if<korv::pageop::TextRect>(&first.ops[i + 1]) : nullptr;
        if (!t)
            continue;
        EXPECT_TRUE(box->rect.contains(t->rect)) << t->text.toStdString();
        headings << t->text;
    }
    EXPECT_NEAR(right, rightmarginx(), 1.0);
    // One heading for the labels and 30 for the days must be there before they are used by index.
    // Heading c belongs to grid column c.
    ASSERT_GE(headings.size(), 31);
    for (int c = 1; c <= 30; ++c) {
        // A date such as 12/09 may be printed in full or, where the box is too narrow, as the part
        // after the last slash, 09.
        const QString date = w->localgrid.cell(c, 0);
        EXPECT_TRUE(headings[c] == date || headings[c] == date.section(u'/', -1))
            << headings[c].toStdString();
    }
}

// A grid that could not be read stays told through the filters over it: its empty rows are no
// days without events.
TEST_F(Schedules, ThirtyDayHistoryNotReadStaysToldThroughItsFilters)
{
    // Set before the window is opened, because opening it already reads the grid.
    rec->answer(QStringLiteral("N/A"), [](const sim::RecordedRequest &) {
        return std::optional<sim::LocalReply>(sim::LocalReply{12, {}});
    });
    auto *w = open<Tev30day_f>(QStringLiteral("SRV1"), 0);
    const QString told = w->tb->msglabel->text();
    ASSERT_TRUE(told.contains(QStringLiteral("return code 12"))) << told.toStdString();
    // Run after each step: the message on the top bar must be unchanged, and the first cell must
    // say that the grid was not read instead of showing an empty history.
    const auto stilltold = [&](const char *after) {
        EXPECT_EQ(w->tb->msglabel->text(), told) << after;
        ASSERT_GE(w->view->rowCount(), 1) << after;
        EXPECT_EQ(w->view->item(0, 0)->text(), QStringLiteral("(not read)")) << after;
    };
    stilltold("opened");
    w->filterbut->click();
    stilltold("Go");
    w->pattern->setText(QStringLiteral("*A*"));
    w->domcomboChange();
    stilltold("a domain chosen");

    // Read again: the collector's rows, nothing told.
    rec->answer(QStringLiteral("N/A"),
                [](const sim::RecordedRequest &) { return std::optional<sim::LocalReply>(); });
    w->pattern->clear();
    // Only a fresh read may clear the message. The filters above work on the grid already held and
    // must leave it standing.
    w->updatecontent();
    EXPECT_TRUE(w->tb->msglabel->text().isEmpty()) << w->tb->msglabel->text().toStdString();
    EXPECT_EQ(w->localgrid.cell(0, 0), QStringLiteral("Schedule node"));
    EXPECT_GT(w->localgrid.tag(), 1);
}

// Tells three situations apart: a full history draws a line, a history of one day asks the user to
// wait, and a failed or incomplete read draws nothing and gives its reason on the top bar.
TEST_F(Schedules, SuccessRateOfTwoYearsAndOfTooLittleData)
{
    auto *w = open<Tsched365_F>(QStringLiteral("SRV1"), 0);
    ASSERT_GT(w->schedlist->count(), 1);
    const QString first = w->schedlist->item(0)->text();
    EXPECT_TRUE(first.contains(u'#'));
    // The first schedule is read on opening without a click. The name of its history is the list
    // entry with "ev_" in front.
    EXPECT_EQ(rec->requests().last().p2, QStringLiteral("ev_") + first);
    const auto &points = w->mychart->model().series.at(0).points;
    // Two years of days are kept. The loop below wants strictly rising dates, so neither a doubled
    // day nor a wrong start of the ring would pass.
    EXPECT_GT(points.size(), 600u);
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_GT(points[i].x, points[i - 1].x);

    // A schedule whose ring holds one day.
    rec->answer(QStringLiteral("X/D"), [](const sim::RecordedRequest &) {
        // A whole, valid record with a single filled slot: the read succeeds and only the number
        // of days falls short.
        trec365 ring;
        ring.setdt(10, 46000);
        ring.setdat(10, 100);
        sim::LocalReply r;
        r.raw = ring.record().bytes();
        return std::optional<sim::LocalReply>(r);
    });
    ui->answer(plat::Answer::Ok);
    // Setting the current row only selects the schedule; the read is started by the click handler,
    // which is called directly.
    w->schedlist->setCurrentRow(1);
    w->schedlistClick();
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown().front().text,
              QStringLiteral(
                  "There has not been enough data collected yet to show a line, wait another day or two."));
    // The one point stays in the chart even though it cannot make a line, unlike the failed reads
    // below, which leave no series at all.
    EXPECT_EQ(w->mychart->model().series.at(0).points.size(), 1u);

    // A history the collector did not send whole is no history of too few days: no line, no
    // word about waiting, the top bar says why.
    const struct
    {
        int rc;
        int bytes; // of the reply with rc 0
        // The last case has return code 0 and still fails, because the reply is 100 bytes long and
        // a whole record has 8768. Success therefore depends on the length as well as on the code.
        const char *told;
    } failed[] = {
        {12, 0, "SRV1 did not answer: return code 12"},
        {9999, 0, "SRV1 did not answer: the collector COL1 has no connection to the ISP server"},
        {0, 100, "The history of %1 could not be read: the collector sent 100 bytes instead of 8768."},
    };
    for (const auto &c : failed) {
        SCOPED_TRACE(c.rc);
        // Copied so that the reply function can hold them by value; it stays in use after this
        // pass of the loop has ended.
        const int rc = c.rc, bytes = c.bytes;
        rec->answer(QStringLiteral("X/D"), [rc, bytes](const sim::RecordedRequest &) {
            sim::LocalReply r;
            r.rc = rc;
            // Zero bytes means that the reply carries no record at all, as for the two cases with
            // an error code.
            if (bytes > 0)
                r.raw = QByteArray(bytes, '\0');
            return std::optional<sim::LocalReply>(r);
        });
        w->schedlistClick();
        // Still the one box from the short history. No answer is queued for these cases, as no box
        // may appear.
        EXPECT_EQ(ui->count(), 1) << ui->shown().back().text.toStdString();
        EXPECT_TRUE(w->mychart->model().series.empty());
        const QString told = QLatin1String(c.told);
        // Only the message about the length names the schedule, so the placeholder is filled in
        // just for that one.
        EXPECT_EQ(w->tb->msglabel->text(),
                  told.contains(u'%') ? told.arg(w->schedlist->currentItem()->text()) : told);
    }
}
