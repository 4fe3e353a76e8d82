/*
 * Checks the tabbed grid frame Theadgrid2_f: which descriptors a tab shows, and what survives a
 * tab switch, a rebuild, or a new frame that reads the stored settings. A frame is filled in the
 * order settabnames, init, buildgrid, adjustgrid; PoolsWindow puts its history calls between init
 * and buildgrid. Frames share their stored settings through the registry, so both fixtures empty
 * it before and after a test. The HistoryTab tests run a window against a simulated collector,
 * where a chosen row reaches hgclick2, which asks for that row's history ring and charts it.
 */
#include "core/jform.h"
#include "display/griddelegate.h"
#include "display/gridview.h"
#include "display/export.h"
#include "display/headgrid2.h"
#include "display/histdisp.h"
#include "display/jtform.h"
#include "sim/collector/collector.h"
#include "sim/collector/historyrings.h"
#include "sim/collector/service.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/scriptedui.h"
#include "wire/utils.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using namespace korv;

namespace {

// The owner a bare frame reports to. Its number starts the stored keys (77 gives "770_lasttab"),
// so frames with equal numbers share settings. hgclick2 only counts, so a test that wants a chart
// has to call fillchart itself.
struct Owner : HeadgridOwner
{
    int winnum = 77;
    int clicks2 = 0;
    int hgtag() const override { return winnum; }
    void hgclick2(QWidget *) override { ++clicks2; }
};

// Two fixed columns (name, server), a first tab of 10 columns, a second of 9 and two never shown.
std::vector<tcoldesc> descriptors(int tab1 = 10, int tab2 = 9, int hidden = 2)
{
    // With the default counts the indexes are 0 and 1 fixed, 2 to 11 the first tab, 12 to 20 the
    // second, and 21 and 22 never shown. The tests below use these indexes directly. The first
    // member is the tab: 0 stands on all tabs, and 5 matches none.
    std::vector<tcoldesc> d;
    d.push_back({0, QStringLiteral("Name"), -1, 90, true});
    d.push_back({0, QStringLiteral("Kind"), -1, 60, true});
    for (int i = 0; i < tab1; ++i)
        d.push_back({1, QStringLiteral("A%1").arg(i), 0, 50, false});
    for (int i = 0; i < tab2; ++i)
        d.push_back({2, QStringLiteral("B%1").arg(i), 0, 50, false});
    for (int i = 0; i < hidden; ++i)
        d.push_back({5, QStringLiteral("H%1").arg(i), -1, 50, true});
    return d;
}

void clearregistry()
{
    // The temporary QSettings dies at the end of the statement and writes the emptied store out
    // then, so a frame built next starts without stored values.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
              QStringLiteral("Korvane_client"))
        .clear();
}

// Member order matters: hg is given the address of owner and, in build, the data of desc. Both are
// therefore declared before it, so that they exist first and are destroyed after it.
struct Frame
{
    Owner owner;
    std::vector<tcoldesc> desc;
    Theadgrid2_f hg{nullptr, &owner};

    explicit Frame(std::vector<tcoldesc> d = descriptors(), bool history = true)
        : desc(std::move(d))
    {
        hg.resize(900, 500);
        build(history);
    }

    // May be called again on a living frame, which is how the tests stand in for a window's
    // rebuild: init runs anew and picks up the stored tab. The rows are the same each time.
    void build(bool history = true)
    {
        hg.settabnames(history, QStringLiteral("Status"), QStringLiteral("Setup"));
        // init takes the index of the last descriptor, not their number: 22 for the 23 default
        // ones.
        hg.init(desc.data(), int(desc.size()) - 1);
        plat::StringGrid &g = hg.buildgrid();
        g.reset();
        g.setColCount(int(desc.size()));
        g.setRowCount(5);
        const char *names[] = {"delta", "alpha", "echo", "bravo", "charlie"};
        for (int r = 0; r < 5; ++r) {
            g.setCell(0, r, QString::fromLatin1(names[r]));
            // Within a column the five values differ, because r * 7 modulo 11 gives 0, 7, 3, 10
            // and 6. Column 14 holds 9, 5, 1, 8 and 4, so sorting by it has a single right order
            // in each direction, without ties.
            for (int c = 1; c < int(desc.size()); ++c)
                g.setCell(c, r, QString::number((r * 7 + c * 3) % 11));
        }
        hg.adjustgrid();
    }

    // The captions shown, in display order.
    QStringList shown() const
    {
        QStringList out;
        // Walks visual positions and maps each to its descriptor, since custom columns may stand
        // in another order than the descriptors. A column counts as shown only if its section is
        // neither hidden nor of width 0.
        for (int v = 0; v < hg.header->count(); ++v) {
            const int logical = hg.header->logicalIndex(v);
            if (!hg.header->isSectionHidden(logical) && hg.sectionwidth(logical) > 0)
                out << hg.column(logical).text;
        }
        return out;
    }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < hg.rowcount(); ++r)
            out << hg.cellat(0, r);
        return out;
    }
};

// Cleared on both sides of a test. The locals of the test body, frames included, are gone before
// the destructor runs, so whatever they stored during the test is wiped as well.
class Headgrid2 : public ::testing::Test
{
protected:
    Headgrid2() { clearregistry(); }
    ~Headgrid2() override { clearregistry(); }
    testsupport::ScriptedUi ui;
};

} // namespace

TEST(Headgrid2Columns, EachTabKindShowsItsDescriptors)
{
    const std::vector<tcoldesc> d = descriptors();
    DescriptorList none;
    // -1 marks an unused entry, so a list filled with it chooses no column and the tab falls back
    // to the fixed ones.
    none.fill(-1);
    DescriptorList cab = none;
    cab[0] = 14; // B2
    cab[1] = 2;  // A0
    cab[2] = 13; // B1
    DescriptorList many = none;
    // Thirty entries that cycle through descriptors 2 to 20: entry 18 is 20 and entry 19 is 2
    // again. The result is cut at 19 of them, which with the two fixed columns makes the 21
    // expected.
    for (int i = 0; i < 30; ++i)
        many[size_t(i)] = int16_t(2 + i % 19);
    struct Case
    {
        const char *name;
        TabKind kind;
        int tab;
        const DescriptorList &custom;
        std::vector<int> expected;
    };
    std::vector<int> tab1 = {0, 1}, tab2 = {0, 1};
    for (int i = 2; i < 12; ++i)
        tab1.push_back(i);
    for (int i = 12; i < 21; ++i)
        tab2.push_back(i);
    const Case cases[] = {
        {"tab1", kDataTab, 1, none, tab1},           {"tab2", kDataTab, 2, none, tab2},
        {"nosuchtab", kDataTab, 3, none, {0, 1}},    {"history", kHistoryTab, 4, none, {0, 1}},
        {"customnone", kCustomTab, 3, none, {0, 1}}, {"customorder", kCustomTab, 3, cab, {0, 1, 14, 2, 13}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tabcolumns(d, 20, 2, c.kind, c.tab, c.custom), c.expected) << c.name;
    // At most as many custom columns as shown descriptors beside the fixed ones (19).
    EXPECT_EQ(tabcolumns(d, 20, 2, kCustomTab, 3, many).size(), 21u);
}

TEST(Headgrid2Columns, ShownFlagsOfEveryDescriptorAnyStoredLength)
{
    TabColOnOff on;
    on.fill(true);
    on[3] = false;
    on[40] = false;
    // At least the 36 bytes of the plain frame, more when the descriptors need them.
    EXPECT_EQ(packtabcolonoff(on, 23).size(), 36);
    // Asking for 51 flags gives one byte per descriptor, so the cleared flag 40, which lies past
    // the first 36 bytes, survives the way back through unpacktabcolonoff.
    const QByteArray wide = packtabcolonoff(on, 51);
    ASSERT_EQ(wide.size(), 51);
    EXPECT_EQ(wide[3], '\0');
    EXPECT_EQ(wide[40], '\0');
    EXPECT_EQ(unpacktabcolonoff(wide), on);
    // A short value gives what it has; the rest is shown. An over-long one is read up to 101.
    const TabColOnOff shortread = unpacktabcolonoff(QByteArray("\1\0", 2));
    EXPECT_FALSE(shortread[1]);
    EXPECT_TRUE(shortread[2]);
    EXPECT_TRUE(shortread[100]);
    EXPECT_FALSE(unpacktabcolonoff(QByteArray(500, '\0'))[100]);
    // The ten bytes are all zero, yet the first entry comes back as -1, no column, and not as
    // descriptor 0.
    EXPECT_EQ(unpackcustcols(QByteArray(10, '\0'))[0], -1);
}

TEST_F(Headgrid2, InitCountsTheDescriptorsAndShowsTabOne)
{
    Frame f;
    // Attached after the first build, so it watches the tab switches below. In Warning mode it
    // logs a broken model rule and does not abort the run.
    QAbstractItemModelTester tester(f.hg.model, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(f.hg.fixed, 2);
    EXPECT_EQ(f.hg.colnum, 20);
    // off1 and off2 are the indexes of the first descriptor of each data tab: 2 after the fixed
    // pair, and 12 after the ten of the first tab. off3 stays 0, as no descriptor names a third
    // tab.
    EXPECT_EQ(f.hg.off1, 2);
    EXPECT_EQ(f.hg.off2, 12);
    EXPECT_EQ(f.hg.off3, 0);
    EXPECT_EQ(f.hg.curtab, 1);
    EXPECT_EQ(f.hg.TabControl1->count(), 4); // Status, Setup, Custom, History
    EXPECT_EQ(f.hg.dispcolnum, 12);
    EXPECT_EQ(f.shown().size(), 12);
    // mapcol turns a position on the current tab into a descriptor index. Tab one has positions 0
    // to 11, so 12 is past the end and gives -1.
    EXPECT_EQ(f.hg.mapcol(2), 2);
    EXPECT_EQ(f.hg.mapcol(12), -1);
    // Text columns (and the never-shown ones) are offered to the filter, numbers are not.
    EXPECT_EQ(f.hg.colsellist->count(), 21);
    EXPECT_EQ(f.hg.filterbar->filtercolselect->count(), 2 + 2);

    f.hg.TabControl1->setCurrentIndex(1);
    // Two fixed columns and nine of the second tab. Position 2 now maps to descriptor 12, while
    // the tab control counts from 0 and curtab from 1.
    EXPECT_EQ(f.hg.dispcolnum, 11);
    EXPECT_EQ(f.hg.mapcol(2), 12);
    EXPECT_EQ(f.shown().mid(0, 3), (QStringList{"Name", "Kind", "B0"}));
    f.hg.TabControl1->setCurrentIndex(3);
    EXPECT_EQ(f.shown(), (QStringList{"Name", "Kind"}));
    EXPECT_TRUE(f.hg.histpan->isVisibleTo(&f.hg));
    f.hg.TabControl1->setCurrentIndex(2);
    EXPECT_EQ(f.shown(), (QStringList{"Name", "Kind"})); // Custom without saved columns
    EXPECT_FALSE(f.hg.histpan->isVisibleTo(&f.hg));
    EXPECT_GE(f.owner.clicks2, 4);
}

TEST_F(Headgrid2, TabSwitchKeepsRowsOrderSelectionAndWidths)
{
    Frame f;
    f.hg.TabControl1->setCurrentIndex(1);
    // Sort by the third column of tab 2 (descriptor 14).
    const int section = f.hg.mapcol(4);
    ASSERT_EQ(section, 14);
    // Position 4 on the second tab is its third own column, so 12 + 2 = 14. The click takes the
    // descriptor index, not the position.
    f.hg.headerSectionClick(section);
    const QStringList sorted = f.names();
    QStringList keys;
    for (int r = 0; r < f.hg.rowcount(); ++r)
        keys << f.hg.cellat(14, r);
    // Compared as numbers, because the values reach 10 and as text "10" would come before "9".
    // Either direction passes, since the test is about keeping the order and not about which one a
    // first click gives.
    auto less = [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); };
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end(), less) ||
                std::is_sorted(keys.rbegin(), keys.rend(), less))
        << keys.join(u',').toStdString();
    f.hg.selectrow(3);
    const QString chosen = f.hg.cell(0);
    f.hg.header->resizeSection(12, 140);

    f.hg.TabControl1->setCurrentIndex(0);
    EXPECT_EQ(f.names(), sorted);
    EXPECT_EQ(f.hg.cell(0), chosen);
    EXPECT_EQ(f.hg.displaygrid->currentIndex().row(), 3);
    f.hg.TabControl1->setCurrentIndex(1);
    EXPECT_EQ(f.hg.sectionwidth(12), 140);
    EXPECT_EQ(f.hg.cell(0), chosen);
}

TEST_F(Headgrid2, HidingAColumnHidesItOnEveryTab)
{
    Frame f;
    // Items of colsellist stand in descriptor order, so item 1 is Kind. The change of the check
    // mark is applied by colselclosebutClick, and as one flag serves all tabs, the remaining three
    // are looked at too.
    f.hg.colsellist->item(1)->setCheckState(Qt::Unchecked); // Kind, a fixed column
    f.hg.colselclosebutClick();
    EXPECT_FALSE(f.shown().contains(QStringLiteral("Kind")));
    for (int t : {1, 2, 3}) {
        f.hg.TabControl1->setCurrentIndex(t);
        EXPECT_FALSE(f.shown().contains(QStringLiteral("Kind"))) << t;
        EXPECT_TRUE(f.shown().contains(QStringLiteral("Name"))) << t;
    }
}

TEST_F(Headgrid2, CustomColumnsSaveInOrderAndSurviveARestart)
{
    {
        Frame f;
        f.hg.customeditClick();
        // 10 + 9 + 2 = 21: the two never shown descriptors can be chosen here, but the fixed ones
        // cannot, as they are on the tab anyway.
        EXPECT_EQ(f.hg.availlist->count(), 21); // every descriptor with a place above 0
        auto pick = [&](const QString &caption) {
            f.hg.availlist->setCurrentItem(f.hg.availlist->findItems(caption, Qt::MatchExactly).first());
            f.hg.addoneClick();
        };
        pick(QStringLiteral("B2"));
        pick(QStringLiteral("A0"));
        pick(QStringLiteral("B1"));
        pick(QStringLiteral("A0")); // a column may be chosen twice
        EXPECT_EQ(f.hg.custlist->count(), 4);
        // Row 3 is the second A0. Removal goes by row and not by caption, so the first A0 stays
        // and B2, A0, B1 are left to save.
        f.hg.custlist->setCurrentRow(3);
        f.hg.removeoneClick();
        f.hg.custlist->setCurrentRow(0);
        f.hg.moveupClick(); // at the top: nothing
        EXPECT_EQ(f.hg.custlist->currentRow(), 0);
        EXPECT_EQ(f.hg.custlist->item(0)->text(), QStringLiteral("B2"));
        f.hg.custsaveClick();
        f.hg.TabControl1->setCurrentIndex(2);
        EXPECT_EQ(f.shown(), (QStringList{"Name", "Kind", "B2", "A0", "B1"}));
        // Ends the first frame's life with its settings stored. The inner scope destroys it, so
        // the next frame can know the columns and the tab only from the registry.
        f.hg.savecolinfo(f.owner.winnum);
    }
    Frame again;
    EXPECT_EQ(again.hg.curtab, 3); // the tab shown last
    EXPECT_EQ(again.shown(), (QStringList{"Name", "Kind", "B2", "A0", "B1"}));
    again.hg.TabControl1->setCurrentIndex(0);
    EXPECT_EQ(again.shown().mid(0, 3), (QStringList{"Name", "Kind", "A0"}));
}

TEST_F(Headgrid2, StoredTabOrFlagsBeyondWhatTheFrameHasAreSafe)
{
    // Written before the frame is built, because the stored tab is read during the build. A value
    // above the last tab, or a negative one, falls back to the first tab instead of being used as
    // an index.
    writeregint(QStringLiteral("770_lasttab"), 7);
    Frame f;
    EXPECT_EQ(f.hg.curtab, 1);
    EXPECT_EQ(f.hg.savetabstore, 1);
    writeregint(QStringLiteral("770_lasttab"), -3);
    f.build();
    EXPECT_EQ(f.hg.curtab, 1);
    // History tab of a window that no longer has one.
    writeregint(QStringLiteral("770_lasttab"), 3);
    f.build(false);
    EXPECT_EQ(f.hg.curtab, 1);
    EXPECT_EQ(f.hg.TabControl1->currentIndex(), 0);

    // Shown flags of descriptors past 36 persist.
    Frame wide(descriptors(20, 19, 10));
    ASSERT_EQ(wide.desc.size(), 51u);
    // Here the first tab holds 2 to 21 and the second 22 to 40, so item 40 is B18, the last column
    // that can be shown, and its flag lies beyond the 36 bytes of the plain frame.
    wide.hg.colsellist->item(40)->setCheckState(Qt::Unchecked);
    wide.hg.colselclosebutClick();
    wide.hg.savecolinfo(77);
    EXPECT_EQ(readregbin(QStringLiteral("770_colonoff5")).size(), 51);
    Frame back(descriptors(20, 19, 10));
    EXPECT_FALSE(back.hg.colonoff[40]);
    back.hg.TabControl1->setCurrentIndex(1);
    EXPECT_FALSE(back.shown().contains(QStringLiteral("B18")));
    EXPECT_TRUE(back.shown().contains(QStringLiteral("B17")));
}

// Saved as text, a tabbed frame writes the descriptors it can show; those never shown hold what
// the window keeps for itself.
TEST_F(Headgrid2, SavedTextHoldsTheShowableDescriptorsOnly)
{
    class Window : public Tjtform
    {
    public:
        // The window is both the Qt parent, which deletes the frame, and the owner that the frame
        // reports to.
        Theadgrid2_f *hg2 = new Theadgrid2_f(this, this);
        Window()
            : Tjtform(nullptr, false, 77)
        {
            Loaded();
        }
    } w;
    const std::vector<tcoldesc> d = descriptors(2, 1, 2);
    w.hg2->settabnames(false, QStringLiteral("Status"), QStringLiteral("Setup"));
    w.hg2->init(d.data(), int(d.size()) - 1);
    plat::StringGrid &g = w.hg2->buildgrid();
    g.reset();
    g.setColCount(int(d.size()));
    g.setRowCount(1);
    g.setRowCells(0, {QStringLiteral("n1"), QStringLiteral("k1"), QStringLiteral("1"), QStringLiteral("2"),
                      QStringLiteral("3"), QStringLiteral("kept"), QStringLiteral("kept too")});
    w.hg2->adjustgrid();

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("t.csv"));
    // Answers the save dialog with a fixed file, so the save runs without a user. The lambda holds
    // file by reference, which is why the picker is reset right after the save, before that string
    // goes out of scope.
    korv::setsavepicker([&](QWidget *, const korv::SaveRequest &) {
        return std::optional<korv::SaveChoice>(korv::SaveChoice{file, 1});
    });
    w.savetofile();
    korv::setsavepicker({});
    QFile f(file);
    // Opened without text translation, so the \r\n line ends are compared as written. Seven cells
    // were loaded, and only the five that a tab can show come out.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\"Name\",\"Kind\",\"A0\",\"A1\",\"B0\",\r\n"
                                      "\"n1\",\"k1\",\"1\",\"2\",\"3\",\r\n"));
}

TEST_F(Headgrid2, TabIsStoredBeforeACellEditSoTheRebuildKeepsIt)
{
    Frame f;
    f.hg.TabControl1->setCurrentIndex(1);
    // The later build reads the stored tab again. Had the signal not stored it, the frame would
    // come back on the first tab although the second was in front.
    Q_EMIT f.hg.dropclicked(12, 0); // no edit rule: nothing runs, the tab is stored
    f.build();
    EXPECT_EQ(f.hg.curtab, 2);
    EXPECT_EQ(f.hg.TabControl1->currentIndex(), 1);
}

TEST_F(Headgrid2, FillchartOffTheHistoryTabOnlyRemembersTheKey)
{
    Frame f;
    // The kinds of history are registered first, then preparehistory is called. Off the History
    // tab fillchart keeps only the key and the chart title stays empty. The second call, with the
    // tab in front, draws from that remembered key.
    f.hg.setparms(QStringLiteral("s_"), QStringLiteral("Data stored (GB)"), QStringLiteral("N"));
    f.hg.preparehistory();
    f.hg.fillchart(QStringLiteral("POOL1"));
    EXPECT_EQ(f.hg.curkey, QStringLiteral("POOL1"));
    EXPECT_TRUE(f.hg.histdisp->mychart->model().title.isEmpty());
    f.hg.TabControl1->setCurrentIndex(3);
    f.hg.fillchart(f.hg.curkey);
    EXPECT_EQ(f.hg.histdisp->mychart->model().title, QStringLiteral("POOL1: Data stored (GB)"));
}

TEST_F(Headgrid2, InfoColumnsShowTheirIconInEmptyCellsWhichOpenNothing)
{
    std::vector<tcoldesc> d = descriptors();
    // -1001 is the info variant of format -1: splitformatcode separates it into the icon flag and
    // the display code.
    d[1].format = -1001;
    Frame f(d);
    // The frame's cell calls take column then row, while the Qt model index below takes row then
    // column, so (1, 0) and index(0, 1) are the same cell.
    f.hg.setcellat(1, 0, QString());
    const HeadgridCell cell = f.hg.cellinfo(1, 0);
    ASSERT_TRUE(cell.emptyinfo);
    QImage img(120, kGridRowHeight, QImage::Format_RGB32);
    // Magenta has equal red and blue, so pixels left unpainted do not pass the test for a blue
    // icon, which wants blue above red by more than 60.
    img.fill(Qt::magenta);
    QPainter p(&img);
    paintHeadgridCell(p, img.rect(), cell);
    p.end();
    int icon = 0;
    for (int x = 0; x < 11; ++x)
        for (int y = 0; y < img.height(); ++y)
            icon += img.pixelColor(x, y).blue() > img.pixelColor(x, y).red() + 60;
    EXPECT_GT(icon, 10);

    QSignalSpy opened(&f.hg, &Theadgrid_f::infoclicked);
    const QRect r = f.hg.displaygrid->visualRect(f.hg.model->index(0, 1));
    // Four pixels from the left edge lies within the eleven columns searched for the icon above,
    // so the click hits the icon itself and still must emit nothing.
    QTest::mouseClick(f.hg.displaygrid->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 4, r.center().y()));
    EXPECT_EQ(opened.count(), 0);
}

// --- the History tab against the simulated collector -----------------------------------------

namespace {

const tcoldesc kPoolColumns[] = {
    {0, QStringLiteral("Storage pool"), -1, 120, true},
    {1, QStringLiteral("Device class"), -1, 100, true},
    {1, QStringLiteral("Pool type"), -1, 80, true},
    {2, QStringLiteral("Description"), -1, 150, true},
};

// A storage pool list with a History tab: the chart follows the selected pool.
class PoolsWindow : public Tjtform
{
public:
    Theadgrid2_f *hg2 = nullptr;
    PoolsWindow()
        : Tjtform(nullptr, false, 5)
    {
        setObjectName(QStringLiteral("pools_f"));
        hg2 = new Theadgrid2_f(this, this);
        Loaded();
    }
    void buildcontent() override
    {
        korv::BuildScope scope(*this);
        // The order of the two setparms calls sets the order of the kinds: "s_" is entry 0 of
        // histsel and charts first, "su_" is entry 1. The select below lists its fields in the
        // order of kPoolColumns, which puts the pool name in column 0.
        hg2->settabnames(true, QStringLiteral("Status"), QStringLiteral("Setup"));
        hg2->init(kPoolColumns, 3);
        hg2->setparms(QStringLiteral("s_"), QStringLiteral("Data stored (GB)"), QStringLiteral("N"));
        hg2->setparms(QStringLiteral("su_"), QStringLiteral("Pct. Utilized"), QStringLiteral("N"));
        hg2->preparehistory();
        plat::StringGrid &g = hg2->buildgrid();
        cleargrid(g);
        g.setColCount(4);
        scope.take(mysingleselect(QStringLiteral(" from stgpools order by stgpool_name"),
                                  {{QStringLiteral("stgpool_name"), 0},
                                   {QStringLiteral("devclass"), 0},
                                   {QStringLiteral("pooltype"), 0},
                                   {QStringLiteral("description"), 0}},
                                  g));
        hg2->adjustgrid();
    }
    // Runs for a newly chosen row as well as for a tab switch. Column 0 holds the pool name, the
    // key under which its ring is asked for.
    void hgclick2(QWidget *) override { hg2->fillchart(hg2->cell(0)); }
};

struct HistoryTab : ::testing::Test
{
    testsupport::CleanState clean;
    testsupport::DemoConsole demo;
    std::unique_ptr<testsupport::ScriptedUi> ui;
    void SetUp() override
    {
        // The registry is emptied before a window can read it, and the collector has to be running
        // before a test sets a target.
        clearregistry();
        ASSERT_NO_FATAL_FAILURE(demo.start());
        ui = std::make_unique<testsupport::ScriptedUi>();
    }
    void TearDown() override
    {
        // An answer left over means that a message a test expected never came up.
        EXPECT_EQ(ui->unused(), 0);
        clearregistry();
    }
};

} // namespace

TEST_F(HistoryTab, ShowsTheRingOfTheSelectedRow)
{
    PoolsWindow w;
    w.resize(1000, 600);
    w.settarget(QStringLiteral("PROD01"), 0);
    Theadgrid2_f *hg = w.hg2;
    ASSERT_GE(hg->rowcount(), 2);
    // The build has already sent requests of its own, so the test looks only at those recorded
    // from this count on. Switching to the tab must add exactly one.
    const qsizetype before = demo.rec->requests().size();
    hg->TabControl1->setCurrentIndex(3); // History
    ASSERT_EQ(hg->tabkind(hg->curtab), kHistoryTab);
    QList<sim::RecordedRequest> reqs = demo.rec->requests().mid(before);
    ASSERT_EQ(reqs.size(), 1);
    EXPECT_EQ(reqs[0].key, QStringLiteral("X/D"));
    EXPECT_EQ(reqs[0].p2, QStringLiteral("s_") + hg->cell(0));

    // The chart is the simulator's ring of that pool.
    trec365 ring;
    // The expected ring is made from the key the frame really sent and the collector's own date,
    // then turned into points by the function the display's series can be compared with. A wrong
    // key or a shifted day would show as other values.
    ASSERT_TRUE(ring.assign(sim::historyRing(reqs[0].p2, sim::Collector::now().date())));
    const HistorySeries expected =
        buildHistorySeries(ring, 729, true, false, kTrendMonths[hg->histdisp->trendcombo->currentIndex()]);
    ASSERT_FALSE(expected.points.empty());
    const ChartModel &m = hg->histdisp->mychart->model();
    // The title names the server too.
    EXPECT_EQ(m.title, QStringLiteral("PROD01 ") + hg->cell(0) + QStringLiteral(": Data stored (GB)"));
    ASSERT_EQ(m.series[2].points.size(), expected.points.size() + expected.trend.size()); // bars, monthly
    EXPECT_DOUBLE_EQ(m.series[2].points[0].y, expected.points[0].value);
    EXPECT_DOUBLE_EQ(m.ymax, expected.axismax);

    // Another row, then another kind: the chart follows.
    const QRect cell = hg->displaygrid->visualRect(hg->model->index(1, 0));
    QTest::mouseClick(hg->displaygrid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(hg->sel1, 1);
    reqs = demo.rec->requests().mid(before);
    ASSERT_GE(reqs.size(), 2);
    EXPECT_EQ(reqs.back().p2, QStringLiteral("s_") + hg->cell(0));
    hg->histsel->setCurrentIndex(1);
    EXPECT_EQ(demo.rec->requests().back().p2, QStringLiteral("su_") + hg->cell(0));
    EXPECT_EQ(hg->histdisp->mychart->model().title,
              QStringLiteral("PROD01 ") + hg->cell(0) + QStringLiteral(": Pct. Utilized"));
    EXPECT_FALSE(hg->histdisp->series().points.empty());

    // Leaving the tab asks for nothing more.
    const qsizetype now = demo.rec->requests().size();
    hg->TabControl1->setCurrentIndex(0);
    EXPECT_EQ(demo.rec->requests().size(), now);
}

// A history read that fails is told, and draws no chart that would read as a pool without
// history; the next read that answers charts again.
TEST_F(HistoryTab, AFailedReadIsToldAndDrawsNoChart)
{
    PoolsWindow w;
    w.resize(1000, 600);
    w.settarget(QStringLiteral("PROD01"), 0);
    Theadgrid2_f *hg = w.hg2;
    ASSERT_GE(hg->rowcount(), 2);
    const QString pool = hg->cell(0);
    const QString title = QStringLiteral("PROD01 ") + pool + QStringLiteral(": Data stored (GB)");
    // The recorder asks this on each history read. While it is empty the simulated collector
    // answers normally; the cases below fill it to force a failure.
    std::optional<sim::LocalReply> reply;
    demo.rec->answer(QStringLiteral("X/D"), [&](const sim::RecordedRequest &) { return reply; });
    hg->TabControl1->setCurrentIndex(3); // History, read whole
    ASSERT_TRUE(hg->histdisp->mychart->isVisibleTo(hg));
    const struct
    {
        int rc;
        QByteArray raw;
        QString told;
    } cases[] = {
        {12, {}, QStringLiteral("could not be read: return code 12")},
        {0, QByteArray(100, '\1'), QStringLiteral("could not be read: the collector sent 100 bytes instead of 8768.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rc);
        // One case fails by return code. The other returns 0 with 100 bytes where 8768 are wanted,
        // so success of the call alone does not count as a history.
        reply = sim::LocalReply{c.rc, {}, c.raw};
        const int before = ui->count();
        // Queued before the read, because the message comes up while fillchart is still running.
        ui->answer(plat::Answer::Ok);
        hg->fillchart(pool);
        ASSERT_EQ(ui->count(), before + 1);
        EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
        EXPECT_EQ(ui->shown().back().text, QStringLiteral("The history \"") + title + QStringLiteral("\" ") + c.told);
        EXPECT_FALSE(hg->histdisp->mychart->isVisibleTo(hg));
        EXPECT_NE(hg->histdisp->mychart->model().title, title);
    }
    reply.reset();
    hg->fillchart(pool);
    EXPECT_TRUE(hg->histdisp->mychart->isVisibleTo(hg));
    EXPECT_EQ(hg->histdisp->mychart->model().title, title);
    EXPECT_FALSE(hg->histdisp->series().points.empty());
}

// The ring of a row is read while the user may choose another: a reply that comes in after the
// chart of the row chosen since is dropped.
TEST_F(HistoryTab, ALateReplyOfARowNoLongerSelectedIsDropped)
{
    PoolsWindow w;
    w.resize(1000, 600);
    w.settarget(QStringLiteral("PROD01"), 0);
    w.show();
    Theadgrid2_f *hg = w.hg2;
    ASSERT_GE(hg->rowcount(), 2);
    hg->selectrow(0);
    const QString first = hg->cellat(0, 0);
    const QString second = hg->cellat(0, 1);
    // Straight to the collector, which answers the second pool while the first one's reply is
    // held (the recording front serves one request at a time).
    colarr[0].setPort(demo.svc->port());
    // Holds the reply to the first history request, so the second can overtake it.
    const auto gate = demo.svc->hold(u'X', u'D');
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The timer fires only when events are processed, which here happens while the frame waits
        // for its reply. Until the first request has reached the collector there is nothing to
        // overtake, so the callback returns and tries again.
        if (!gate->arrived())
            return;
        // Stopped before the click, because the click reads a ring too and waits in the same way;
        // a running timer would enter this callback again.
        user.stop();
        // The second pool while the first one's ring is held back; it is read and charted.
        const QRect cell = hg->displaygrid->visualRect(hg->model->index(1, 0));
        QTest::mouseClick(hg->displaygrid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(hg->histdisp->mychart->model().title, QStringLiteral("PROD01 ") + second + QStringLiteral(": Data stored (GB)"));
        gate->release();
    });
    user.start(0);
    // Returns only once the first read has ended. By then the callback has charted the second pool
    // and released the first reply, which must change nothing.
    hg->TabControl1->setCurrentIndex(3); // History: the first pool's ring is asked for
    user.stop();
    // Opens the gate also when the callback never got that far, so the collector is not left
    // holding a reply.
    gate->release();
    ASSERT_EQ(hg->sel1, 1);
    EXPECT_EQ(hg->curkey, second);
    EXPECT_EQ(hg->histdisp->mychart->model().title, QStringLiteral("PROD01 ") + second + QStringLiteral(": Data stored (GB)"));
    trec365 ring;
    ASSERT_TRUE(ring.assign(sim::historyRing(QStringLiteral("s_") + second, sim::Collector::now().date())));
    const HistorySeries expected =
        buildHistorySeries(ring, 729, true, false, kTrendMonths[hg->histdisp->trendcombo->currentIndex()]);
    ASSERT_FALSE(expected.points.empty());
    EXPECT_DOUBLE_EQ(hg->histdisp->mychart->model().series[2].points[0].y, expected.points[0].value);
    EXPECT_NE(first, second);
}

TEST_F(Headgrid2, FirstRowsWidenTheColumnsOfEveryTabForTheWindowsLife)
{
    const QString status = QStringLiteral("Cleaner (12 left)");
    const QString cls = QStringLiteral("STANDARD_SERVER_CLASS");
    const std::vector<tcoldesc> d = {{0, QStringLiteral("Name"), -1, 40, true},
                                     {1, QStringLiteral("State"), -1, 40, true},
                                     {2, QStringLiteral("Class"), -1, 40, true}};
    auto open = [&](Theadgrid2_f &hg) {
        hg.settabnames(false, QStringLiteral("Status"), QStringLiteral("Setup"));
        hg.init(d.data(), 2);
        plat::StringGrid &g = hg.buildgrid();
        g.reset();
        g.setColCount(3);
        g.setRowCount(1);
        g.setRowCells(0, {QStringLiteral("N1"), status, cls});
        hg.adjustgrid();
    };
    Owner owner;
    owner.winnum = 78;
    // The first frame lives only inside this lambda, so it is gone before the second one opens.
    // The checks inside are EXPECT, since ASSERT would return without the value the lambda owes.
    const int statuswidth = [&] {
        Theadgrid2_f hg(nullptr, &owner);
        hg.resize(900, 500);
        open(hg);
        const QFontMetrics fm = hg.displaygrid->fontMetrics();
        const int want = fm.horizontalAdvance(status) + 10;
        EXPECT_GE(hg.sectionwidth(1), want);
        // The column of the tab not shown is as wide when its tab shows, also after a rebuild.
        hg.TabControl1->setCurrentIndex(1);
        EXPECT_GE(hg.sectionwidth(2), fm.horizontalAdvance(cls) + 10);
        open(hg);
        EXPECT_GE(hg.sectionwidth(2), fm.horizontalAdvance(cls) + 10);
        hg.TabControl1->setCurrentIndex(0);
        EXPECT_GE(hg.sectionwidth(1), want);
        // The user narrows a column; closing stores the widths.
        hg.TabControl1->setCurrentIndex(1);
        hg.header->resizeSection(2, 80);
        // Stored while the second tab is in front, so the next frame opens there and its column 2
        // can be measured at once. Only then does the test go back for the width of column 1,
        // which shows on the first tab.
        hg.savecolinfo(78);
        hg.TabControl1->setCurrentIndex(0);
        return hg.sectionwidth(1);
    }();
    // Opened again (on the tab shown last): the stored widths win over the first rows.
    Theadgrid2_f again(nullptr, &owner);
    again.resize(900, 500);
    open(again);
    // The same long class text was loaded again, yet the user's 80 stays.
    EXPECT_EQ(again.sectionwidth(2), 80);
    again.TabControl1->setCurrentIndex(0);
    EXPECT_EQ(again.sectionwidth(1), statuswidth);
}

TEST_F(Headgrid2, ANegatedAllColumnsMaskKeepsRowsWithSomeOtherCell)
{
    Frame f;
    // Every row holds numbers beside its name, so "-alpha" on all columns keeps every row, where
    // the header-grid frame would drop alpha's; a mask on all columns is not marked filtered.
    f.hg.filterbar->filtercolselect->setCurrentIndex(1);
    f.hg.filterbar->filtermask->setText(QStringLiteral("-alpha"));
    f.hg.dofilter();
    EXPECT_EQ(f.hg.rowcount(), 5);
    EXPECT_EQ(f.hg.statlabel->text(), QStringLiteral("Lines : 5"));
    // On one column the negated mask drops alpha and is marked.
    f.hg.filterbar->filtercolselect->setCurrentIndex(2);
    f.hg.dofilter();
    // In name order, although the build loads delta first. Four of the five rows are left.
    EXPECT_EQ(f.names(), (QStringList{"bravo", "charlie", "delta", "echo"}));
    EXPECT_EQ(f.hg.statlabel->text(), QStringLiteral("Lines : 4 (filtered)"));
}

namespace {
// Columns narrowed to the room of their window are stored as they show, and a window opened
// again at the same size (which fits nothing anew) shows them at those widths.
TEST_F(Headgrid2, WidthsNarrowedToFitShowTheSameAtTheNextOpening)
{
    const std::vector<tcoldesc> d = {{0, QStringLiteral("Name"), -1, 90, true},
                                     {1, QStringLiteral("Estimated capacity"), 0, 40, false},
                                     {1, QStringLiteral("Percent utilized"), 0, 40, false},
                                     {2, QStringLiteral("Location of volume"), -1, 40, true}};
    // The widths of every tab's columns, as they show.
    const auto widths = [](Frame &f) {
        std::vector<int> w;
        for (const int tab : {0, 1}) {
            f.hg.TabControl1->setCurrentIndex(tab);
            for (const int c : f.hg.displaycolumns())
                w.push_back(f.hg.header->sectionSize(c));
        }
        // Back to the first tab, so that measuring does not change which tab savecolinfo finds in
        // front.
        f.hg.TabControl1->setCurrentIndex(0);
        return w;
    };
    std::vector<int> before;
    {
        Frame f(d);
        // Narrowed to 200 in a frame that is 900 wide, so these widths can come only from the fit.
        // The second frame calls no fit and has to take them from the store.
        f.hg.fitcolumnsto(200);
        before = widths(f);
        f.hg.savecolinfo(77);
    }
    Frame again(d);
    EXPECT_EQ(widths(again), before);
}
} // namespace
