#include "display/gridview.h"
#include "display/headgrid.h"
#include "tests/support/scriptedui.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace korv;

namespace {

struct Owner : HeadgridOwner
{
    int winnum = 29;
    bool crosscap = false;
    bool cross = false;
    int clicks = 0;
    int filterruns = 0;
    std::vector<std::pair<int, int>> actions;
    int hgtag() const override { return winnum; }
    bool hgcrosscapable() const override { return crosscap; }
    bool hgcrossmode() const override { return cross; }
    bool hgcheckvers(int atleast) const override { return atleast <= 71; }
    void hgclick(Theadgrid_f *) override { ++clicks; }
    void donefiltering(Theadgrid_f *) override { ++filterruns; }
    void hgactionclick(int col, int row) override { actions.emplace_back(col, row); }
};

QString qs(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// A frame with columns name (info and drop-down), size (numbers), state (check), action.
struct Frame
{
    Owner owner;
    Theadgrid_f hg{nullptr, &owner};

    explicit Frame(int winnum = 29)
    {
        owner.winnum = winnum;
        hg.setcolumns({{qs(u"Name"), 100, false, -1101, true},
                       {qs(u"Size"), 80, true, -1, false},
                       {qs(u"Check"), 40, true, -18, true},
                       {qs(u"Go"), 60, true, -15, true}});
        hg.initcols(owner.winnum);
        hg.resize(600, 400);
    }

    void build(const QList<QStringList> &rows)
    {
        plat::StringGrid &g = hg.buildgrid();
        g.reset();
        g.setColCount(4);
        g.setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            g.setRowCells(r, rows[r]);
        hg.adjustgrid();
    }

    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < hg.rowcount(); ++r)
            out << hg.cellat(0, r);
        return out;
    }

    void filter(int comboindex, const QString &mask)
    {
        hg.filterbar->filtercolselect->setCurrentIndex(comboindex);
        hg.filterbar->filtermask->setText(mask);
        hg.dofilter();
    }

    QPoint at(int col, int row, int dx) const
    {
        const QRect r = hg.localgrid->visualRect(hg.model->index(row, col));
        return QPoint(dx >= 0 ? r.left() + dx : r.left() + r.width() + dx, r.center().y());
    }
    void click(int col, int row, int dx, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseClick(hg.localgrid->viewport(), b, m, at(col, row, dx));
    }
};

const QList<QStringList> kRows = {
    {qs(u"delta"), qs(u"40"), qs(u"0"), qs(u"run")},    {qs(u"alpha"), qs(u"9"), qs(u"1"), QString()},
    {qs(u"charlie"), qs(u"100"), qs(u"2"), qs(u"run")}, {qs(u"bravo"), qs(u"9"), qs(u"1"), qs(u"run")},
    {qs(u"echo"), qs(u""), qs(u"0"), qs(u"run")},
};

} // namespace

TEST(Headgrid, ColumnLayoutRoundTripsInItsByteLayout)
{
    ColWidths w{};
    w[0] = 300;
    w[1] = -2;
    w[100] = 0x1234;
    const QByteArray bytes = packcolwidths(w);
    ASSERT_EQ(bytes.size(), 202);
    EXPECT_EQ(bytes.mid(0, 2), QByteArray("\x2c\x01", 2));
    EXPECT_EQ(bytes.mid(2, 2), QByteArray("\xfe\xff", 2));
    EXPECT_EQ(bytes.mid(200, 2), QByteArray("\x34\x12", 2));
    EXPECT_EQ(unpackcolwidths(bytes), w);
    EXPECT_EQ(unpackcolwidths(bytes.left(200))[0], 0); // another size is not read
    ColOnOff on;
    on.fill(true);
    on[3] = false;
    const QByteArray onbytes = packcolonoff(on);
    ASSERT_EQ(onbytes.size(), 36);
    EXPECT_EQ(onbytes[3], '\0');
    EXPECT_EQ(onbytes[4], '\1');
    EXPECT_EQ(unpackcolonoff(onbytes), on);
    EXPECT_TRUE(unpackcolonoff(QByteArray(35, '\0'))[0]);

    struct Case
    {
        int design, stored, restored;
    };
    for (const Case c : {Case{80, 5, 80}, Case{80, 10, 80}, Case{80, 11, 11}, Case{80, 2000, 2000},
                         Case{80, 2500, 120}, Case{80, 0, 80}})
        EXPECT_EQ(restoredwidth(c.design, c.stored), c.restored) << c.stored;
}

TEST(Headgrid, HiddenColumnKeepsItsWidthOverARestart)
{
    {
        Frame f(41);
        f.hg.header->resizeSection(1, 150); // as a drag does
        f.hg.colsellist->item(1)->setCheckState(Qt::Unchecked);
        f.hg.colselclosebutClick();
        EXPECT_EQ(f.hg.sectionwidth(1), 0);
        f.hg.savecolinfo(41);
        const ColWidths saved = unpackcolwidths(readregbin(qs(u"410_cols5")));
        // No rows came: only the dragged width is the user's.
        EXPECT_EQ(saved[0], 0);
        EXPECT_EQ(saved[1], 150);
        EXPECT_FALSE(unpackcolonoff(readregbin(qs(u"410_colonoff5")))[1]);
    }
    Frame again(41);
    EXPECT_EQ(again.hg.sectionwidth(1), 0);
    again.hg.colsellist->item(1)->setCheckState(Qt::Checked);
    again.hg.colselclosebutClick();
    EXPECT_EQ(again.hg.sectionwidth(1), 150);
}

// Columns a window sets after it was loaded (a column per schedule or per pool, a generic
// result) are offered by the column chooser and the filter; a chosen filter column stays chosen
// while it is still there, and a column the user hid stays hidden.
TEST(Headgrid, ColumnsSetAfterLoadingAreOfferedAndKeepTheUsersChoices)
{
    Frame f(42);
    const auto items = [](const QComboBox *box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    };
    f.hg.filterbar->filtercolselect->setCurrentIndex(2); // "Name"
    f.hg.colsellist->item(1)->setCheckState(Qt::Unchecked);
    f.hg.colselclosebutClick();

    f.hg.setcolumns({{qs(u"Name"), 100, false, -1101, true},
                     {qs(u"Size"), 80, true, -1, false},
                     {qs(u"Schedule 1"), 90, true, -1, true},
                     {qs(u"Schedule 2"), 90, true, -1, true},
                     {qs(u"Schedule 3"), 90, true, -1, true}});
    EXPECT_EQ(items(f.hg.filterbar->filtercolselect),
              (QStringList{qs(u"No filtering"), qs(u"All columns"), qs(u"Name"), qs(u"Size"),
                           qs(u"Schedule 1"), qs(u"Schedule 2"), qs(u"Schedule 3")}));
    EXPECT_EQ(items(f.hg.filterbar->filt1combo).size(), 6);
    EXPECT_EQ(f.hg.filterbar->filtercolselect->currentText(), qs(u"Name"));
    ASSERT_EQ(f.hg.colsellist->count(), 5);
    EXPECT_EQ(f.hg.colsellist->item(4)->text(), qs(u"Schedule 3"));
    EXPECT_EQ(f.hg.colsellist->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(f.hg.sectionwidth(1), 0);
    EXPECT_GE(f.hg.sectionwidth(4), 90); // shown, at least its given width

    // The same columns again leave the lists as they are; a chosen column that is gone gives
    // way to "No filtering".
    f.hg.filterbar->filtercolselect->setCurrentIndex(6); // "Schedule 3"
    f.hg.setcolumns({{qs(u"Name"), 100, false, -1101, true}, {qs(u"Size"), 80, true, -1, false}});
    EXPECT_EQ(f.hg.filterbar->filtercolselect->currentText(), qs(u"No filtering"));
    EXPECT_EQ(f.hg.colsellist->count(), 2);
    EXPECT_EQ(f.hg.sectionwidth(1), 0);
}

TEST(Headgrid, HeaderClicksToggleOneSharedDirection)
{
    Frame f;
    f.build(kRows);
    // Before any click a rebuild sorts ascending by the sort column.
    EXPECT_EQ(f.names(),
              (QStringList{qs(u"alpha"), qs(u"bravo"), qs(u"charlie"), qs(u"delta"), qs(u"echo")}));
    f.hg.headerSectionClick(1); // first click: descending, as numbers
    EXPECT_EQ(f.names(),
              (QStringList{qs(u"charlie"), qs(u"delta"), qs(u"alpha"), qs(u"bravo"), qs(u"echo")}));
    f.hg.headerSectionClick(0); // second click, another column: ascending
    EXPECT_EQ(f.names().first(), qs(u"alpha"));
    f.hg.headerSectionClick(0);
    EXPECT_EQ(f.names().first(), qs(u"echo"));
    // A rebuild repeats the last column and direction.
    f.build(kRows);
    EXPECT_EQ(f.names(),
              (QStringList{qs(u"echo"), qs(u"delta"), qs(u"charlie"), qs(u"bravo"), qs(u"alpha")}));

    f.hg.sortedgrid = false;
    testsupport::ScriptedUi ui;
    ui.answer(plat::Answer::Ok);
    f.hg.headerSectionClick(1);
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, qs(u"Info"));
    EXPECT_EQ(ui.shown()[0].text, qs(u"This list is not sortable"));
}

TEST(Headgrid, FilterAfterAHeaderSortShowsTheRebuildOrder)
{
    Frame f;
    f.build(kRows);
    f.hg.headerSectionClick(1);
    f.filter(2, qs(u"*a*")); // Name column
    EXPECT_EQ(f.names(), (QStringList{qs(u"alpha"), qs(u"bravo"), qs(u"charlie"), qs(u"delta")}));
    EXPECT_EQ(f.hg.statlabel->text(), qs(u"Lines : 4 (filtered)"));
    f.filter(1, qs(u"-*a*")); // all columns, negated
    EXPECT_EQ(f.names(), QStringList{qs(u"echo")});
    // A mask on all columns is not marked.
    EXPECT_EQ(f.hg.statlabel->text(), qs(u"Lines : 1"));
    EXPECT_EQ(f.owner.filterruns, 3); // the build and two filter runs
}

TEST(Headgrid, NoMatchLeavesNoRowToActOn)
{
    Frame f;
    f.build(kRows);
    QMenu pop;
    QAction *one = pop.addAction(qs(u"Delete"));
    QAction *define = pop.addAction(qs(u"Define..."));
    define->setProperty(kActionTag, -1);
    f.filter(2, qs(u"nothing"));
    EXPECT_EQ(f.hg.rowcount(), 0);
    EXPECT_EQ(f.hg.model->rowCount(), 0);
    EXPECT_EQ(f.hg.statlabel->text(), qs(u"Lines : 0 (filtered)"));
    EXPECT_EQ(f.hg.cell(0), QString());
    EXPECT_EQ(f.hg.getmytcol(), -1);
    f.hg.multiadjust(&pop);
    EXPECT_FALSE(one->isEnabled());
    EXPECT_TRUE(define->isEnabled());
    f.filter(0, QString());
    EXPECT_EQ(f.hg.rowcount(), 5);
    EXPECT_EQ(f.hg.statlabel->text(), qs(u"Lines : 5"));
}

// A submenu acts on nothing itself: whatever Tag its own action carries (none, or one that needs
// a row), it opens exactly while one of its entries can be used.
TEST(Headgrid, SubmenuFollowsItsEntries)
{
    Frame f;
    f.hg.setrangeselect(true);
    QMenu pop;
    QMenu *add = pop.addMenu(qs(u"Add"));
    QAction *define = add->addAction(qs(u"Domain(s)"));
    define->setProperty(kActionTag, -1);
    QMenu *change = pop.addMenu(qs(u"Change"));
    change->menuAction()->setProperty(kActionTag, 0);
    QAction *rename = change->addAction(qs(u"Rename"));
    QAction *several = change->addAction(qs(u"Lock"));
    several->setProperty(kActionTag, 1);

    f.build({});
    ASSERT_EQ(f.hg.rowcount(), 0);
    f.hg.multiadjust(&pop);
    EXPECT_TRUE(add->menuAction()->isEnabled());
    EXPECT_TRUE(define->isEnabled());
    EXPECT_FALSE(change->menuAction()->isEnabled());

    f.build(kRows);
    f.click(1, 0, 20);
    f.click(1, 2, 20, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(f.hg.multiselect());
    f.hg.multiadjust(&pop);
    EXPECT_FALSE(add->menuAction()->isEnabled());
    EXPECT_FALSE(rename->isEnabled());
    EXPECT_TRUE(several->isEnabled());
    EXPECT_TRUE(change->menuAction()->isEnabled());
}

TEST(Headgrid, MultiadjustFollowsTagAndVersion)
{
    Frame f;
    f.hg.setrangeselect(true);
    f.build(kRows);
    QMenu pop;
    QAction *single = pop.addAction(qs(u"Update..."));
    QAction *multi = pop.addAction(qs(u"Delete"));
    multi->setProperty(kActionTag, 1);
    QAction *newer = pop.addAction(qs(u"Replicate"));
    newer->setProperty(kActionTag, 1);
    newer->setData(81);
    QAction *norow = pop.addAction(qs(u"Define..."));
    norow->setProperty(kActionTag, -1);
    f.hg.multiadjust(&pop);
    EXPECT_TRUE(single->isEnabled());
    EXPECT_TRUE(multi->isEnabled());
    EXPECT_FALSE(newer->isEnabled());
    EXPECT_TRUE(norow->isEnabled());
    f.click(1, 0, 20);
    f.click(1, 2, 20, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_TRUE(f.hg.multiselect());
    f.hg.multiadjust(&pop);
    EXPECT_FALSE(single->isEnabled());
    EXPECT_TRUE(multi->isEnabled());
    // Only the entries meant for several rows stay on, also those that need no row go off.
    EXPECT_FALSE(norow->isEnabled());
}

TEST(Headgrid, ActionTagRule)
{
    struct Case
    {
        int tag, rows;
        bool many, on;
    } const cases[] = {
        {0, 3, false, true},  {0, 0, false, false}, {0, 3, true, false},  {1, 3, false, true},
        {1, 0, false, false}, {1, 3, true, true},   {-1, 3, false, true}, {-1, 0, false, true},
        {-1, 3, true, false}, {-2, 3, false, true}, {-2, 0, false, true}, {-2, 3, true, false},
        {-3, 3, false, true}, {-3, 0, false, true}, {-3, 3, true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(actionallowed(c.tag, c.rows, c.many), c.on) << c.tag << " " << c.rows << " " << c.many;
}

TEST(Headgrid, RangeSelectionSurvivesAClickInsideIt)
{
    Frame f;
    f.hg.setrangeselect(true);
    f.build(kRows);
    f.click(1, 1, 20);
    f.click(1, 3, 20, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(f.hg.sel1, 1);
    EXPECT_EQ(f.hg.sel2, 3);
    f.click(1, 2, 20, Qt::RightButton);
    EXPECT_EQ(f.hg.sel1, 1);
    EXPECT_EQ(f.hg.sel2, 3);
    EXPECT_TRUE(f.hg.statlabel->text().endsWith(qs(u"   Selected : 3")));
    // A filter that keeps the three rows together keeps them selected.
    f.filter(2, qs(u"-echo"));
    EXPECT_EQ(f.hg.sel1, 1);
    EXPECT_EQ(f.hg.sel2, 3);
    // A plain click elsewhere selects one row.
    f.click(1, 0, 20);
    EXPECT_EQ(f.hg.sel1, 0);
    EXPECT_EQ(f.hg.sel2, 0);
    EXPECT_EQ(f.hg.statlabel->text(), qs(u"Lines : 4 (filtered)"));
}

TEST(Headgrid, InfoAndDropClicksReachTheirHandlers)
{
    Frame f;
    f.build(kRows);
    f.hg.show();
    QSignalSpy info(&f.hg, &Theadgrid_f::infoclicked);
    QSignalSpy drop(&f.hg, &Theadgrid_f::dropclicked);
    f.click(0, 2, 4);
    ASSERT_EQ(info.count(), 1);
    EXPECT_EQ(info[0][0].toInt(), 0);
    EXPECT_EQ(info[0][1].toInt(), 2);
    EXPECT_EQ(drop.count(), 0);
    f.click(0, 1, -4);
    ASSERT_EQ(drop.count(), 1);
    EXPECT_EQ(drop[0][1].toInt(), 1);
    EXPECT_EQ(info.count(), 1);
    f.click(0, 1, 40); // the text between them
    EXPECT_EQ(info.count() + drop.count(), 2);
    EXPECT_EQ(f.owner.clicks, 3);
    EXPECT_EQ(f.hg.lastrow, 1);
    // Action buttons report on release, empty ones do not.
    f.click(3, 0, 20);
    f.click(3, 1, 20);
    EXPECT_EQ(f.owner.actions, (std::vector<std::pair<int, int>>{{3, 1}})); // alpha has none, bravo one
}

TEST(Headgrid, CheckCellsToggleAndSurviveTheNextFilter)
{
    Frame f;
    f.build(kRows); // alpha 1, bravo 1, charlie 2, delta 0, echo 0
    f.click(2, 3, 20);
    f.click(2, 0, 20);
    f.click(2, 2, 20);
    EXPECT_EQ(f.hg.cellat(2, 3), qs(u"1"));
    EXPECT_EQ(f.hg.cellat(2, 0), qs(u"0"));
    EXPECT_EQ(f.hg.cellat(2, 2), qs(u"2"));
    EXPECT_TRUE(f.hg.cellchecked(2, 3));
    f.filter(2, qs(u"-bravo"));
    f.filter(0, QString());
    EXPECT_EQ(f.hg.cellat(2, 3), qs(u"1"));
    EXPECT_EQ(f.hg.cellat(2, 0), qs(u"0"));

    // Space does on the current row what a click on its check does, from any cell of the row.
    const int echo = int(f.names().indexOf(qs(u"echo")));
    f.click(0, echo, 20);
    for (const char16_t *now : {u"1", u"0"}) {
        QTest::keyClick(f.hg.localgrid, Qt::Key_Space);
        EXPECT_EQ(f.hg.cellat(2, echo), qs(now));
    }
    EXPECT_EQ(f.hg.localgrid->currentIndex().row(), echo);
}

TEST(Headgrid, LocateIgnoresCase)
{
    Frame f;
    f.build(kRows);
    EXPECT_EQ(f.hg.locaterow(0, qs(u"CHARLIE")), 2);
    EXPECT_EQ(f.hg.locaterow(0, qs(u"zulu")), -1);
    testsupport::ScriptedUi ui;
    ui.answer(plat::Answer::Cancel);
    ui.answer(plat::Answer::Ok);
    f.hg.locate(0, qs(u"Find node"));
    ASSERT_EQ(ui.count(), 2);
    EXPECT_EQ(ui.shown()[1].caption, qs(u"Error"));
    EXPECT_EQ(ui.shown()[1].text, qs(u" was not found"));
}

TEST(Headgrid, ServerColumnShowsOnlyInCrossMode)
{
    Owner owner;
    owner.crosscap = true;
    Theadgrid_f hg(nullptr, &owner);
    hg.setcolumns({{qs(u"Server"), 90, false, -1, true}, {qs(u"Node"), 80, false, -1, true}});
    hg.initcols(owner.winnum);
    EXPECT_EQ(hg.sortcol, 1);
    plat::StringGrid &g = hg.buildgrid();
    g.setColCount(2);
    g.setRowCount(2);
    g.setRowCells(0, {qs(u"SRV1"), qs(u"b")});
    g.setRowCells(1, {qs(u"SRV2"), qs(u"a")});
    g.setObject(0, 1, 3);
    hg.adjustgrid();
    EXPECT_EQ(hg.sectionwidth(0), 0);
    EXPECT_EQ(hg.cellat(1, 0), qs(u"a"));
    EXPECT_EQ(hg.getmytserv(), qs(u"SRV2"));
    EXPECT_EQ(hg.getmytcol(), 3);
    owner.cross = true;
    hg.adjustgrid();
    EXPECT_EQ(hg.sectionwidth(0), 90);
}

// The server column hidden while the window showed one server is fitted by the first build
// that shows it: to the names of all servers with their collectors, not to the one server's.
TEST(Headgrid, TheServerColumnFitsTheNamesOfTheFirstBuildThatShowsIt)
{
    // Window 56, frame 0: nothing stored.
    writeregbin(qs(u"560_cols5"), {});
    writeregbin(qs(u"560_fit5"), {});
    Owner owner;
    owner.winnum = 56;
    owner.crosscap = true;
    Theadgrid_f hg(nullptr, &owner);
    hg.setcolumns({{qs(u"Server"), 80, false, -1, true}, {qs(u"ID"), 50, false, -1, true}});
    hg.initcols(owner.winnum);
    const auto build = [&hg](const QStringList &servers) {
        plat::StringGrid &g = hg.buildgrid();
        g.setColCount(2);
        g.setRowCount(int(servers.size()));
        for (int r = 0; r < servers.size(); ++r)
            g.setRowCells(r, {servers[r], QString::number(100 + r)});
        hg.adjustgrid();
    };
    build({qs(u"PROD01")});
    EXPECT_EQ(hg.sectionwidth(0), 0);
    owner.cross = true;
    const QString longest = qs(u"PROD01 (Older demo collector)");
    build({qs(u"PROD01 (Demo collector)"), qs(u"PROD02"), longest});
    const QFontMetrics fm = hg.localgrid->fontMetrics();
    EXPECT_GE(hg.sectionwidth(0), fm.horizontalAdvance(longest) + 10);
    EXPECT_EQ(hg.header->sectionSize(0), hg.sectionwidth(0));
    // Once fitted it keeps its width, one server or several.
    const int fitted = hg.sectionwidth(0);
    owner.cross = false;
    build({qs(u"PROD01")});
    owner.cross = true;
    build({longest + qs(u" and more")});
    EXPECT_EQ(hg.sectionwidth(0), fitted);
}

TEST(Headgrid, ModelPassesTheTesterThroughFrameOperations)
{
    Frame f;
    QAbstractItemModelTester tester(f.hg.model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    f.hg.setrangeselect(true);
    f.build(kRows);
    f.hg.headerSectionClick(1);
    f.filter(2, qs(u"*a*"));
    f.click(2, 1, 20);
    f.build({});
    EXPECT_EQ(f.hg.rowcount(), 0);
    f.build(kRows);
    f.hg.clear();
    EXPECT_EQ(f.hg.rowcount(), 0);
}

TEST(Headgrid, FirstRowsWidenTheirColumnsOnceUpToACap)
{
    // Window 58, frame 0: nothing stored but what a case writes.
    writeregbin(qs(u"580_cols5"), {});
    const QString cleaner = qs(u"Cleaner (12 left)");
    const QString endless = qs(u"BACKUP DB ").repeated(30);
    QList<QStringList> rows = kRows;
    rows[1][0] = cleaner;
    rows[3][3] = qs(u"Press here");
    // Row 150 lies beyond the rows a first width is taken from.
    for (int r = 0; r < 150; ++r)
        rows.append({qs(u"zz%1").arg(r, 3, 10, QChar(u'0')), qs(u"1"), qs(u"0"), QString()});
    rows.last()[0] = qs(u"zz").repeated(60);

    {
        Frame f(58);
        const QFontMetrics fm = f.hg.localgrid->fontMetrics();
        f.build(rows);
        // The text 5 pixels in and 5 to spare, beside the info icon (11) and the arrow (12).
        EXPECT_GE(f.hg.sectionwidth(0), fm.horizontalAdvance(cleaner) + 5 + 5 + 11 + 12);
        EXPECT_LE(f.hg.sectionwidth(0), fm.horizontalAdvance(cleaner) + 5 + 5 + 11 + 12 + 2);
        EXPECT_EQ(f.hg.header->sectionSize(0), f.hg.sectionwidth(0));
        // An action button's caption centred with 5 pixels on either side.
        EXPECT_GE(f.hg.sectionwidth(3), fm.horizontalAdvance(qs(u"Press here")) + 10);
        // Narrow texts keep the design width.
        EXPECT_EQ(f.hg.sectionwidth(1), 80);

        // A later build with wider text leaves the widths as the user saw them first.
        const int first = f.hg.sectionwidth(0);
        rows[0][0] = endless;
        f.build(rows);
        EXPECT_EQ(f.hg.sectionwidth(0), first);
        // The widths are what closing the window stores.
        f.hg.savecolinfo(58);
        EXPECT_EQ(unpackcolwidths(readregbin(qs(u"580_cols5")))[0], first);
    }
    {
        // A stored width wins over the first rows.
        ColWidths stored{};
        stored[0] = 60;
        writeregbin(qs(u"580_cols5"), packcolwidths(stored));
        writeregbin(qs(u"580_fit5"), {});
        Frame f(58);
        f.build(rows);
        EXPECT_EQ(f.hg.sectionwidth(0), 60);
        writeregbin(qs(u"580_cols5"), {});
    }
    {
        // So does a width the user dragged before the first rows came; a long text stops at
        // 50 average characters.
        Frame f(58);
        f.hg.header->resizeSection(0, 70);
        rows[2][3] = endless;
        f.build(rows);
        EXPECT_EQ(f.hg.sectionwidth(0), 70);
        EXPECT_EQ(f.hg.sectionwidth(3), 50 * f.hg.localgrid->fontMetrics().averageCharWidth());
    }
}

// Columns still too wide for their room at their design widths give up what of those their
// captions and cells do not need, so that a column its rows widened fits beside them: as much as
// that takes and no more. Where even all of it would not bring them into view, they keep the
// widths they were given.
TEST(Headgrid, ColumnsTooWideForTheirRoomGiveUpTheirDesignWidths)
{
    const struct
    {
        int less;  // room: pixels less than the columns take
        bool fits; // the columns come into view
    } cases[] = {{30, true}, {150, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.less);
        // Window 57, frame 0: nothing stored.
        writeregbin(qs(u"570_cols5"), {});
        Frame f(57);
        QList<QStringList> rows = kRows;
        rows[0][0] = qs(u"PROD01 (Older demo collector)");
        f.build(rows);
        const int name = f.hg.sectionwidth(0);
        ASSERT_GT(name, 100) << "the rows widen the name column";
        ASSERT_EQ(f.hg.sectionwidth(1), 80);
        // The size and action columns need far less than their design widths.
        const int room = f.hg.header->length() - c.less;
        f.hg.fitcolumnsto(room);
        EXPECT_EQ(f.hg.sectionwidth(0), name);
        if (c.fits) {
            EXPECT_LE(f.hg.header->length(), room);
            EXPECT_GE(f.hg.header->length(), room - 8) << "more given up than the room asks";
            const QFontMetrics fm = f.hg.header->fontMetrics();
            EXPECT_GE(f.hg.sectionwidth(1), fm.horizontalAdvance(qs(u"Size")));
            EXPECT_GE(f.hg.sectionwidth(3), f.hg.localgrid->fontMetrics().horizontalAdvance(qs(u"run")) + 10);
        } else {
            EXPECT_EQ(f.hg.sectionwidth(1), 80);
            EXPECT_EQ(f.hg.sectionwidth(3), 60);
        }
    }
}

TEST(Headgrid, AnOpeningWithoutRowsLeavesTheFirstRowsOfTheNextToFit)
{
    // Window 59, frame 0.
    writeregbin(qs(u"590_cols5"), {});
    const QString cleaner = qs(u"Cleaner (12 left)");
    QList<QStringList> rows = kRows;
    rows[1][0] = cleaner;
    {
        Frame f(59);
        f.build({});
        f.hg.header->resizeSection(1, 120); // as a drag does
        f.hg.savecolinfo(59);
    }
    Frame f(59);
    f.build(rows);
    const QFontMetrics fm = f.hg.localgrid->fontMetrics();
    EXPECT_GE(f.hg.sectionwidth(0), fm.horizontalAdvance(cleaner) + 5 + 5 + 11 + 12);
    EXPECT_EQ(f.hg.sectionwidth(1), 120);
    // An opening with rows keeps its widths.
    f.hg.savecolinfo(59);
    EXPECT_EQ(unpackcolwidths(readregbin(qs(u"590_cols5")))[0], f.hg.sectionwidth(0));
    writeregbin(qs(u"590_cols5"), {});
    writeregbin(qs(u"590_fit5"), {});
}

// A width the first rows gave comes back at the next opening, and that opening's wider rows
// (all servers' names where the first showed one server's) widen it; a dragged width stays.
TEST(Headgrid, AStoredFittedWidthWidensWithTheRowsOfTheNextOpening)
{
    // Window 57, frame 0.
    writeregbin(qs(u"570_cols5"), {});
    writeregbin(qs(u"570_fit5"), {});
    const QString shorter = qs(u"Cleaner (12 left)");
    const QString longer = qs(u"DEPLOYMENT_TARGET_WINDOWS_A1");
    QList<QStringList> rows = kRows;
    rows[1][0] = shorter;
    int first = 0;
    {
        Frame f(57);
        f.build(rows);
        first = f.hg.sectionwidth(0);
        f.hg.header->resizeSection(1, 120); // as a drag does
        f.hg.savecolinfo(57);
    }
    rows[2][0] = longer;
    rows[2][1] = longer;
    Frame f(57);
    f.build(rows);
    const QFontMetrics fm = f.hg.localgrid->fontMetrics();
    EXPECT_GT(f.hg.sectionwidth(0), first);
    EXPECT_GE(f.hg.sectionwidth(0), fm.horizontalAdvance(longer) + 5 + 5 + 11 + 12);
    EXPECT_EQ(f.hg.sectionwidth(1), 120);
    writeregbin(qs(u"570_cols5"), {});
    writeregbin(qs(u"570_fit5"), {});
}
