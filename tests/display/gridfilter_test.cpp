#include "wire/utils.h"
#include "display/gridfilter.h"
#include "platform/stringgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace korv;

namespace {

// Three columns: a name, a platform and a note.
plat::StringGrid sample()
{
    plat::StringGrid g;
    g.setColCount(3);
    const QList<QStringList> rows = {
        {QStringLiteral("abc"), QStringLiteral("Linux"), QString()},
        {QStringLiteral("ABC"), QStringLiteral("AIX"), QStringLiteral("x")},
        {QStringLiteral("xabc"), QStringLiteral("WinNT"), QStringLiteral("abc")},
        {QStringLiteral("abcx"), QStringLiteral("Linux"), QStringLiteral("y")},
        {QStringLiteral("zzz"), QStringLiteral("Mac"), QStringLiteral("y")},
        {QString(), QStringLiteral("Linux"), QStringLiteral("y")},
    };
    g.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        g.setRowCells(r, rows[r]);
    return g;
}

std::vector<int> all(int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(i);
    return v;
}

GridFilter simple(int col, const QString &mask)
{
    GridFilter f;
    f.m1 = FilterMask(col, mask);
    return f;
}

} // namespace

TEST(GridFilter, MasksKeepTheRowsTheyDescribe)
{
    const plat::StringGrid g = sample();
    struct Case
    {
        int col;
        const char16_t *mask;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {0, u"abc", {0, 1}},            // any mix of case, nothing else
        {0, u"*abc", {0, 1, 2}},        // ends with
        {0, u"abc*", {0, 1, 3}},        // begins with
        {0, u"*abc*", {0, 1, 2, 3}},    // contains
        {0, u"-abc*", {2, 4, 5}},       // negated begins with
        {0, u"", {5}},                  // an empty mask keeps empty cells
        {0, u"*", {}},                  // a bare star keeps nothing
        {0, u"-*", {0, 1, 2, 3, 4, 5}}, // and its negation everything
        {kNoFiltering, u"-abc", {0, 1, 2, 3, 4, 5}},
        {kAllColumns, u"abc", {0, 1, 2}},
        // A negated mask on all columns drops every row in which any column matches.
        {kAllColumns, u"-abc", {3, 4, 5}},
        {kAllColumns, u"-*abc*", {4, 5}},
        {1, u"linux", {0, 3, 5}},
    };
    for (const Case &c : cases) {
        const QString mask = QString::fromUtf16(c.mask);
        EXPECT_EQ(runfilter(g, all(g.rowCount()), simple(c.col, mask)), c.kept)
            << "column " << c.col << " mask " << mask.toStdString();
    }
}

TEST(GridFilter, KeepsTheOrderItIsGiven)
{
    const plat::StringGrid g = sample();
    EXPECT_EQ(runfilter(g, {3, 1, 0, 5}, simple(0, QStringLiteral("abc*"))), (std::vector<int>{3, 1, 0}));
}

TEST(GridFilter, PatternAfterALeadingStarIsCutToFiftyCharacters)
{
    const QString fifty(50, u'q');
    plat::StringGrid g;
    g.setRowCount(2);
    g.setCell(0, 0, QStringLiteral("x") + fifty);        // ends with the first 50
    g.setCell(0, 1, QStringLiteral("x") + fifty + u'r'); // ends with all 51
    EXPECT_EQ(runfilter(g, all(2), simple(0, u'*' + fifty + u'r')), (std::vector<int>{0}));
    EXPECT_EQ(runfilter(g, all(2), simple(0, u'*' + fifty + QStringLiteral("rr*"))),
              (std::vector<int>{0, 1}));
}

TEST(GridFilter, AdvancedMasksCombineByAndOr)
{
    const plat::StringGrid g = sample();
    GridFilter f;
    f.advfilter = true;
    f.m1 = FilterMask(1, QStringLiteral("linux"));
    f.m2 = FilterMask(2, QStringLiteral("y"));
    EXPECT_EQ(runfilter(g, all(6), f), (std::vector<int>{3, 5}));
    f.andfunc = false;
    EXPECT_EQ(runfilter(g, all(6), f), (std::vector<int>{0, 3, 4, 5}));
    // Mask 1 on all columns combined with a negated mask 2.
    f.andfunc = true;
    f.m1 = FilterMask(kAllColumns, QStringLiteral("*abc*"));
    f.m2 = FilterMask(2, QStringLiteral("-abc"));
    EXPECT_EQ(runfilter(g, all(6), f), (std::vector<int>{0, 1, 3}));
}

TEST(GridFilter, FilteredOnlyWhenTheFirstMaskTestsOneColumn)
{
    EXPECT_FALSE(simple(kNoFiltering, QStringLiteral("abc")).filtered());
    EXPECT_FALSE(simple(kAllColumns, QStringLiteral("abc")).filtered());
    EXPECT_TRUE(simple(2, QString()).filtered());
    GridFilter adv;
    adv.advfilter = true;
    adv.m1 = FilterMask(kAllColumns, QStringLiteral("a"));
    adv.m2 = FilterMask(1, QStringLiteral("b"));
    EXPECT_FALSE(adv.filtered());
    adv.m1 = FilterMask(0, QStringLiteral("a"));
    EXPECT_TRUE(adv.filtered());
}

TEST(GridFilter, TheTabbedFrameNegatesAllColumnsCellByCell)
{
    // Each cell's result is negated before the cells are combined: a row stays when some cell
    // is not abc; only a row whose every cell is abc would go.
    plat::StringGrid g = sample();
    g.setRowCount(7);
    g.setRowCells(6, {QStringLiteral("abc"), QStringLiteral("ABC"), QStringLiteral("Abc")});
    GridFilter f = simple(kAllColumns, QStringLiteral("-abc"));
    f.cellwisenot = true;
    EXPECT_EQ(runfilter(g, all(7), f), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    f.cellwisenot = false;
    EXPECT_EQ(runfilter(g, all(7), f), (std::vector<int>{3, 4, 5}));
}

TEST(GridFilter, StatusTexts)
{
    EXPECT_EQ(statustext(12, false, 1), QStringLiteral("Lines : 12"));
    EXPECT_EQ(statustext(0, true, 0), QStringLiteral("Lines : 0 (filtered)"));
    EXPECT_EQ(statustext(40, true, 3), QStringLiteral("Lines : 40 (filtered)   Selected : 3"));
    EXPECT_EQ(statustext(40, false, 2), QStringLiteral("Lines : 40   Selected : 2"));
    // Rows that could not be read are no count; rows kept from before still count.
    EXPECT_EQ(statustext(0, false, 0, true), QStringLiteral("Lines : (not read)"));
    EXPECT_EQ(statustext(7, false, 0, true), QStringLiteral("Lines : 7"));
}

// The filter and wildmatch are one mask language.
TEST(GridFilter, AgreesWithWildmatch)
{
    const QStringList masks = {QStringLiteral("abc"),  QStringLiteral("-abc"), QStringLiteral("*bc"),
                               QStringLiteral("ab*"),  QStringLiteral("*b*"),  QStringLiteral("-*b*"),
                               QStringLiteral("*"),    QStringLiteral("-*"),   QStringLiteral(""),
                               QStringLiteral("a*c"),  QStringLiteral("**"),   QStringLiteral("-"),
                               QStringLiteral("*ABC*")};
    const QStringList texts = {QStringLiteral("abc"),  QStringLiteral("ABC"), QStringLiteral("xabc"),
                               QStringLiteral("abcx"), QStringLiteral(""),    QStringLiteral("a*c"),
                               QStringLiteral("b"),    QStringLiteral("*")};
    for (const QString &m : masks)
        for (const QString &t : texts)
            EXPECT_EQ(WildMask(m).matches(t), wildmatch(m, t)) << m.toStdString() << " / " << t.toStdString();
}

TEST(GridFilterBar, ControlsDescribeTheFilter)
{
    GridFilterBar bar;
    bar.setcolumns({{QStringLiteral("Node"), 0}, {QStringLiteral("Domain"), 3}});
    QSignalSpy runs(&bar, &GridFilterBar::filterrequested);

    EXPECT_EQ(bar.current().m1.fcol, kNoFiltering);
    bar.filtercolselect->setCurrentIndex(3);
    bar.filtermask->setText(QStringLiteral("-std*"));
    const GridFilter f = bar.current();
    EXPECT_EQ(f.m1.fcol, 3);
    EXPECT_TRUE(f.m1.mask.negated());
    EXPECT_EQ(f.m1.mask.mode(), WildMask::BeginsWith);
    EXPECT_EQ(f.m1.mask.pattern(), QStringLiteral("std"));

    // Advanced "Filter now" insists on both patterns; Enter in the simple mask does not wait.
    bar.advfilterbutClick();
    EXPECT_EQ(bar.advfilterbut->text(), QStringLiteral("Simple"));
    bar.filterpan->show();
    bar.filt1pattern->setText(QStringLiteral("a"));
    bar.dofilterbutClick();
    EXPECT_EQ(bar.filtmsg->text(), QStringLiteral("You must specify both patterns"));
    EXPECT_EQ(runs.count(), 0);
    bar.filt2pattern->setText(QStringLiteral("b"));
    bar.filtor->setChecked(true);
    bar.dofilterbutClick();
    EXPECT_EQ(runs.count(), 1);
    EXPECT_TRUE(bar.filterpan->isHidden());
    EXPECT_FALSE(bar.current().andfunc);
    EXPECT_EQ(bar.current().m1.fcol, kAllColumns);

    // "Clear filtering" goes back to simple mode without a filter and runs it.
    bar.filtclearbutClick();
    EXPECT_EQ(runs.count(), 2);
    EXPECT_FALSE(bar.advfilter());
    EXPECT_FALSE(bar.current().filtered());
}

// A window's own pair of radio buttons beside the bar: each choice stays within its pair, the
// window's pair and AND/OR alike.
TEST(GridFilterBar, AndOrStayApartFromTheWindowsRadioButtons)
{
    QWidget window;
    auto *bar = new GridFilterBar(&window);
    auto *all = new QRadioButton(QStringLiteral("All nodes"), &window);
    auto *one = new QRadioButton(QStringLiteral("Specific node :"), &window);
    all->setChecked(true);
    const auto state = [&] {
        return std::vector<bool>{all->isChecked(), one->isChecked(), bar->filtand->isChecked(),
                                 bar->filtor->isChecked()};
    };
    ASSERT_EQ(state(), (std::vector<bool>{true, false, true, false}));
    one->click();
    EXPECT_EQ(state(), (std::vector<bool>{false, true, true, false}));
    bar->filtor->click();
    EXPECT_EQ(state(), (std::vector<bool>{false, true, false, true}));
    all->click();
    EXPECT_EQ(state(), (std::vector<bool>{true, false, false, true}));
    bar->filtand->click();
    EXPECT_EQ(state(), (std::vector<bool>{true, false, true, false}));
}

// A mask typed while the list says "No filtering" filters over all columns, and the list says
// so; choosing "No filtering" afterwards shows every row again.
TEST(GridFilterBar, AMaskWithoutAColumnFiltersOverAllColumns)
{
    GridFilterBar bar;
    bar.setcolumns({{QStringLiteral("Node"), 0}, {QStringLiteral("Domain"), 1}});
    plat::StringGrid rows;
    rows.setColCount(2);
    rows.setRowCount(3);
    rows.setRowCells(0, {QStringLiteral("NODE1"), QStringLiteral("MYSTD")});
    rows.setRowCells(1, {QStringLiteral("STDB"), QStringLiteral("ORACLE")});
    rows.setRowCells(2, {QStringLiteral("NODE3"), QStringLiteral("FILES")});
    const std::vector<int> order{0, 1, 2};
    QSignalSpy runs(&bar, &GridFilterBar::filterrequested);

    ASSERT_EQ(bar.filtercolselect->currentData().toInt(), kNoFiltering);
    QTest::keyClicks(bar.filtermask, QStringLiteral("*std*"));
    EXPECT_EQ(bar.filtercolselect->currentText(), QStringLiteral("All columns"));
    QTest::keyClick(bar.filtermask, Qt::Key_Return);
    EXPECT_EQ(runs.count(), 1);
    EXPECT_EQ(runfilter(rows, order, bar.current()), (std::vector<int>{0, 1}));

    bar.filtercolselect->setCurrentIndex(0);
    bar.filtercolselectChange();
    EXPECT_EQ(runs.count(), 2);
    EXPECT_EQ(runfilter(rows, order, bar.current()), order);

    // A mask put in without typing (pasted, or kept from before) is taken the same way by
    // "Filter now".
    bar.filtermask->setText(QStringLiteral("-node*"));
    bar.dofilterbutClick();
    EXPECT_EQ(bar.filtercolselect->currentText(), QStringLiteral("All columns"));
    EXPECT_EQ(runfilter(rows, order, bar.current()), (std::vector<int>{1}));
}

// Squeezed beside other grids the bar narrows below the style's usual button width, every
// button still showing its whole text, and with room the buttons keep that width.
TEST(GridFilterBar, NarrowsWithItsButtonsShowingTheirText)
{
    GridFilterBar bar;
    bar.setcolumns({{QStringLiteral("Node"), 0}, {QStringLiteral("Domain"), 3}});
    bar.show();
    const int least = bar.minimumSizeHint().width();
    bar.resize(least, bar.sizeHint().height());
    bar.layout()->activate();
    int buttons = 0;
    for (QPushButton *b : {bar.advfilterbut, bar.dofilterbut, bar.helpbut}) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width());
        buttons += b->width();
    }
    // Three buttons of the usual width alone took 240 pixels.
    EXPECT_LT(buttons, 200);
    bar.advfilterbutClick();
    EXPECT_LE(bar.advfilterbut->fontMetrics().horizontalAdvance(QStringLiteral("Simple")) + 8,
              bar.advfilterbut->width());

    // With room a button takes the flat button's own width again.
    bar.resize(1000, bar.sizeHint().height());
    bar.layout()->activate();
    EXPECT_EQ(bar.dofilterbut->width(), bar.dofilterbut->sizeHint().width());
    EXPECT_GE(bar.dofilterbut->width(), 75);
}
