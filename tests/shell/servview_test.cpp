// Server views in their file layout, the server views window, and the server selection
// dialog's choices.

#include "wire/globmod.h"
#include "shell/servselect.h"
#include "shell/servview.h"
#include "shell/statuspass.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does, so a missing file
// shows up as a failed comparison in the calling test.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and a failure there leaves only this helper, not
// the test that called it. The QFile closes when the function returns, so the bytes are on file
// before the caller reads them back.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// GoogleTest builds a new fixture for each test, so every test gets its own directory, which
// QTemporaryDir removes again when the fixture is destroyed.
class ViewFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The trailing slash lets the tests append a bare file name to the folder.
        folder = dir.path() + u'/';
    }
    QTemporaryDir dir;
    QString folder;
};

TEST_F(ViewFiles, AViewIs651BytesIndexedByCollectorTimes31PlusSlot)
{
    tservview v;
    v.set(0, 0, true);
    v.set(2, 5, true);
    // Collector 20, slot 30 lands at 20 * 31 + 30 = 650, the last byte of the 651 (21 * 31), so
    // the three cells cover the first byte, one in the middle (2 * 31 + 5 = 67) and the last.
    v.set(20, 30, true);
    const QString path = folder + QStringLiteral("prod.v2.svi");
    ASSERT_TRUE(writeviewfile(path, v).ok);

    const QByteArray bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 651);
    QByteArray want(651, '\0');
    want[0] = 1;
    want[2 * 31 + 5] = 1;
    want[650] = 1;
    EXPECT_EQ(bytes, want);

    tservview back;
    // This cell is not set in the saved view, so the comparison after reading fails if the file is
    // merged into the old contents instead of replacing them.
    back.set(7, 7, true);
    ASSERT_TRUE(readviewfile(path, back).ok);
    EXPECT_EQ(back.bytes(), v.bytes());
    // The name drops only the final extension.
    EXPECT_EQ(viewnameof(path), QStringLiteral("prod.v2"));
}

TEST_F(ViewFiles, AFileOfAnotherSizeIsReportedAndLeavesTheViewEmpty)
{
    // An empty file, a short one and one that is a single byte too long: the size has to match
    // exactly, not just be large enough.
    for (int size : {0, 600, 652}) {
        SCOPED_TRACE(size);
        const QString path = folder + QStringLiteral("bad.svi");
        // Every byte is 1, so any part of the file copied into the view before it is rejected
        // would show in the comparison with 651 zeros.
        writeAll(path, QByteArray(size, '\1'));
        tservview v;
        // Set beforehand to show that a failed read also clears what the view held, rather than
        // leaving it untouched.
        v.set(3, 3, true);
        const ViewFileResult res = readviewfile(path, v);
        EXPECT_FALSE(res.ok);
        EXPECT_TRUE(res.message.contains(QStringLiteral("651"))) << res.message.toStdString();
        EXPECT_EQ(v.bytes(), QByteArray(651, '\0'));
    }
}

TEST_F(ViewFiles, TheViewListHoldsTheNamesWithoutTheirExtension)
{
    // The files are written out of alphabetical order while the expected list is sorted. The text
    // file has the right size for a view, so only its extension can keep it out.
    for (const char *name : {"zeta.svi", "my view.svi", "prod.v2.svi", "notes.txt"})
        writeAll(folder + QString::fromLatin1(name), QByteArray(651, '\0'));
    EXPECT_EQ(loadviewlist(folder),
              (QStringList{QStringLiteral("my view"), QStringLiteral("prod.v2"), QStringLiteral("zeta")}));
}

// Two online collectors with servers in given states; a third one offline.
class ServerGrid : public ::testing::Test
{
protected:
    // As a member it is constructed before SetUp fills the global colarr and servarr, and it lives
    // until the fixture is destroyed.
    testsupport::CleanState clean;

    void SetUp() override
    {
        addCollector(0, u"COL A");
        addCollector(1, u"COL B");
        addCollector(2, u"COL OFF");
        // Has to follow addCollector, which puts each collector online.
        colarr[2].setOnline(false);
        // Slot numbers deliberately differ from the sorted position: prod01 sits in slot 4 but
        // comes third by name, so a test can tell a grid row from a slot.
        addServer(0, 4, u"prod01", kStateOnline, 813);
        addServer(0, 1, u"ARCH", kStateErrors, 717);
        addServer(0, 9, u"DOWN", kStateNotResponding, 813);
        addServer(1, 0, u"TEST", kStateOffline, 813);
        addServer(1, 3, u"BRANCH", kStateBadLogon, 819);
        // The server itself is online, so its absence from the grid can only come from its
        // collector being offline.
        addServer(2, 0, u"HIDDEN", kStateOnline, 813);
    }
    static void addCollector(int c, const char16_t *name)
    {
        colarr[c].setInuse(true);
        colarr[c].setOnline(true);
        colarr[c].setName(QString::fromUtf16(name));
    }
    static void addServer(int c, int slot, const char16_t *name, int state, int vers)
    {
        tservrec &r = servarr.row(c)[slot];
        r.setInuse(true);
        r.setCon(tservrec::conName, QString::fromUtf16(name));
        r.setGenint(tservrec::intState, state);
        r.setTsmvers(vers);
    }
    // Column and row of a server in the model.
    static std::pair<int, int> find(const ServSelectModel &m, const QString &name)
    {
        // Both loops start at 1 because column 0 holds the views and row 0 the headings. The match
        // is case-sensitive, and a name not in the grid gives {-1, -1}.
        for (int k = 1; k < m.columnCount(); ++k)
            for (int r = 1; r < m.rowCount(); ++r)
                if (m.cell(k, r).text == name)
                    return {k, r};
        return {-1, -1};
    }
};

TEST_F(ServerGrid, TheGridHasViewsThenOneColumnPerOnlineCollectorSortedByName)
{
    const ServSelectModel m(colarr, servarr, {QStringLiteral("my view")}, true, 0);
    ASSERT_EQ(m.columnCount(), 3);
    // One heading row plus the three servers of COL A, the longest column.
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.cell(0, 0).text, QStringLiteral("Server views"));
    EXPECT_EQ(m.cell(0, 1).text, QStringLiteral("All servers"));
    EXPECT_EQ(m.cell(0, 2).text, QStringLiteral("my view"));
    EXPECT_EQ(m.cell(1, 0).text, QStringLiteral("COL A"));
    // In a heading cell the object is the collector's index; in a server cell it is the slot,
    // which is why prod01 in row 3 gives 4.
    EXPECT_EQ(m.cell(1, 0).object, 0);
    EXPECT_EQ(m.cell(1, 1).text, QStringLiteral("ARCH"));
    EXPECT_EQ(m.cell(1, 2).text, QStringLiteral("DOWN"));
    EXPECT_EQ(m.cell(1, 3).text, QStringLiteral("prod01"));
    EXPECT_EQ(m.cell(1, 3).object, 4);
    EXPECT_EQ(m.colour(1, 1), 0x80FFFFu);
    EXPECT_EQ(m.colour(1, 2), 0x8080FFu);
    EXPECT_EQ(m.colour(2, 2), 0xE0E0E0u); // TEST, offline by hand

    // A minimum level leaves the older servers out.
    const ServSelectModel v8(colarr, servarr, {}, false, 800);
    // ARCH has level 717, below 800, so it drops out and DOWN moves up from row 2 to row 1. The
    // servers still begin at column 1 although the cross argument is false here.
    EXPECT_EQ(v8.cell(1, 1).text, QStringLiteral("DOWN"));
    EXPECT_EQ(find(v8, QStringLiteral("ARCH")).first, -1);
}

TEST_F(ServerGrid, ClicksTicksAndGo)
{
    ServSelectModel m(colarr, servarr, {QStringLiteral("my view")}, true, 0);
    const auto [pc, pr] = find(m, QStringLiteral("prod01"));
    const auto [bc, br] = find(m, QStringLiteral("BRANCH"));
    using K = ServSelectModel::Outcome;

    // With nothing ticked, Go answers with a message instead of a result.
    EXPECT_EQ(m.go().message, QStringLiteral("You have not selected any servers"));
    // Offline by hand and not responding cannot be ticked or chosen.
    for (const QString &name : {QStringLiteral("TEST"), QStringLiteral("DOWN")}) {
        const auto [c, r] = find(m, name);
        const ServSelectModel::Outcome o = m.click(c, r);
        EXPECT_EQ(o.kind, K::Stay);
        EXPECT_EQ(o.caption, QStringLiteral("Error"));
        EXPECT_EQ(o.message, QStringLiteral("You cannot select a server that is offline"));
        EXPECT_FALSE(m.ticked(c, r));
    }
    // One tick: Go gives that server, not the ticked-servers code.
    EXPECT_EQ(m.click(pc, pr).kind, K::Ticked);
    EXPECT_TRUE(m.ticked(pc, pr));
    ASSERT_EQ(m.go().kind, K::Accept);
    EXPECT_EQ(m.result.selserv, QStringLiteral("prod01"));
    EXPECT_EQ(m.result.selcol, 0);
    // The slot in servarr, not the grid row, which is 3.
    EXPECT_EQ(m.result.selservnum, 4);
    // Two ticks: -3.
    EXPECT_EQ(m.click(bc, br).kind, K::Ticked);
    ASSERT_EQ(m.go().kind, K::Accept);
    // With more than one tick the name becomes a count, and selcol holds a negative code instead
    // of a collector index. The servers themselves are then found in selview, by collector and
    // slot.
    EXPECT_EQ(m.result.selserv, QStringLiteral("2 server(s)"));
    EXPECT_EQ(m.result.selcol, -3);
    EXPECT_TRUE(m.selview.at(1, 3));
    // The views column.
    ASSERT_EQ(m.click(0, 1).kind, K::Accept);
    EXPECT_EQ(m.result.selcol, -2);
    EXPECT_EQ(m.result.selserv, QStringLiteral("All servers"));
    ASSERT_EQ(m.click(0, 2).kind, K::Accept);
    EXPECT_EQ(m.result.selcol, -4);
    EXPECT_EQ(m.result.selserv, QStringLiteral("my view"));
    // The column has four rows because of COL A, but the views fill only rows 1 and 2.
    EXPECT_EQ(m.click(0, 3).kind, K::Nothing); // empty cell
}

TEST_F(ServerGrid, WithoutCrossCapabilityAClickChoosesAndViewsCannotBeChosen)
{
    ServSelectModel m(colarr, servarr, {QStringLiteral("my view")}, false, 0);
    EXPECT_EQ(m.click(0, 1).kind, ServSelectModel::Outcome::Nothing);
    const auto [c, r] = find(m, QStringLiteral("BRANCH"));
    // With the cross argument false, one click accepts the server directly, with no tick and no
    // Go. BRANCH has a bad logon state, which does not bar it from being chosen.
    ASSERT_EQ(m.click(c, r).kind, ServSelectModel::Outcome::Accept);
    EXPECT_EQ(m.result.selcol, 1);
    EXPECT_EQ(m.result.selservnum, 3);
}

TEST_F(ServerGrid, TheDialogEndsWithTheServerOfADoubleClickAfterATick)
{
    QTemporaryDir views;
    korv::state().datafolder = views.path() + u'/';
    Tservselect_f dlg(nullptr, true, 0);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Select server(s)"));
    EXPECT_FALSE(dlg.botpanel->isHidden());
    const auto [c, r] = find(dlg.model(), QStringLiteral("prod01"));
    // The grid handlers take row then column, while the model takes column then row, so the pair
    // from find is swapped here.
    dlg.cellclick(r, c);
    EXPECT_TRUE(dlg.model().ticked(c, r));
    // The first click only ticks the server; the dialog has not yet finished.
    EXPECT_EQ(dlg.result(), 0);
    // Qt delivers a single click ahead of a double click, so the server is already ticked at this
    // point. The result must still be the server itself, with its real collector and slot.
    dlg.celldoubleclick(r, c);
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.selserv, QStringLiteral("prod01"));
    EXPECT_EQ(dlg.selcol, 0);
    EXPECT_EQ(dlg.selservnum, 4);
    // The grid shows the name in capitals, while selserv keeps the case stored in the record.
    EXPECT_EQ(dlg.servgrid->item(r, c)->text(), QStringLiteral("PROD01"));

    Tservselect_f single(nullptr, false, 0);
    EXPECT_EQ(single.windowTitle(), QStringLiteral("Select server"));
    EXPECT_TRUE(single.botpanel->isHidden());
}

// The dialog opens at a size that shows every row and column it has, with and without the
// views column and the "Go" panel.
TEST_F(ServerGrid, TheDialogShowsAllItsRows)
{
    QTemporaryDir views;
    korv::state().datafolder = views.path() + u'/';
    for (bool cross : {false, true}) {
        SCOPED_TRACE(cross);
        Tservselect_f dlg(nullptr, cross, 0);
        dlg.show();
        // Lets the pending show and layout events run, so that the sizes measured below are the
        // final ones.
        QCoreApplication::processEvents();
        const QTableWidget *grid = dlg.servgrid;
        // A header's length is the sum of all its sections, so a viewport at least that large
        // shows every row, and likewise every column, without scrolling.
        EXPECT_GE(grid->viewport()->height(), grid->verticalHeader()->length());
        EXPECT_GE(grid->viewport()->width(), grid->horizontalHeader()->length());
        EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        const QRect last = grid->visualItemRect(grid->item(grid->rowCount() - 1, grid->columnCount() - 1));
        EXPECT_TRUE(grid->viewport()->rect().contains(last));
        dlg.close();
    }
}

TEST_F(ServerGrid, TheViewsWindowSavesOpensAndDeletesViews)
{
    QTemporaryDir views;
    const QString folder = views.path() + u'/';
    korv::state().datafolder = folder;
    QString picked;
    // The lambda holds picked by reference, so each later assignment to picked decides which file
    // the next save or open uses.
    Tservview_f::setfilepicker([&](QWidget *, bool, const QString &, const QString &) { return picked; });
    testsupport::ScriptedUi ui;

    Tservview_f w;
    w.localformshow();
    // This grid has no views column, so collector 0 is column 0, one to the left of its place in
    // the selection dialog.
    ASSERT_EQ(w.viewgrid->columnCount(), 2);
    EXPECT_EQ(w.viewgrid->item(0, 0)->text(), QStringLiteral("COL A"));
    // prod01 is row 3 of COL A; BRANCH row 1 of COL B.
    w.cellclick(3, 0);
    w.cellclick(1, 1);
    // The second click on BRANCH takes it out of the view again.
    w.cellclick(1, 1);
    // TEST, in slot 0, is offline by hand, yet it can be put in a view, whereas the selection
    // dialog refuses it.
    w.cellclick(2, 1);
    EXPECT_TRUE(w.myview.at(0, 4));
    EXPECT_FALSE(w.myview.at(1, 3));
    EXPECT_TRUE(w.myview.at(1, 0));

    picked = folder + QStringLiteral("night shift.svi");
    w.savebutClick();
    EXPECT_EQ(w.currentname(), QStringLiteral("night shift"));
    EXPECT_EQ(readAll(picked), w.myview.bytes());
    EXPECT_EQ(loadviewlist(folder), QStringList{QStringLiteral("night shift")});

    w.newbutClick();
    EXPECT_EQ(w.currentname(), QStringLiteral("New view"));
    EXPECT_EQ(w.myview.bytes(), QByteArray(651, '\0'));
    // picked still names the saved file, so this restores the cells that were just cleared.
    w.openbutClick();
    EXPECT_TRUE(w.myview.at(0, 4));
    EXPECT_TRUE(w.myview.at(1, 0));

    // A file that is no view leaves no view of its name behind.
    const QString shortfile = folder + QStringLiteral("short.svi");
    writeAll(shortfile, QByteArray(10, '\1'));
    picked = shortfile;
    // The answer is queued before the click because the error box appears during the call.
    ui.answer(plat::Answer::Ok);
    w.openbutClick();
    EXPECT_EQ(ui.shown().back().caption, QStringLiteral("Error"));
    // The failed open also drops the name of the view that was open before, not just its cells.
    EXPECT_EQ(w.currentname(), QStringLiteral("New view"));
    EXPECT_EQ(w.myview.bytes(), QByteArray(651, '\0'));
    QFile::remove(shortfile);
    picked = folder + QStringLiteral("night shift.svi");
    w.openbutClick();
    EXPECT_EQ(w.currentname(), QStringLiteral("night shift"));

    ui.answer(plat::Answer::Yes);
    w.delbutClick();
    EXPECT_EQ(ui.shown().back().text,
              QStringLiteral("Are you sure you want to delete the view \"night shift\""));
    // picked still holds the path of the opened view, so this checks that the file itself is gone;
    // the window then falls back to an unnamed view.
    EXPECT_FALSE(QFile::exists(picked));
    EXPECT_EQ(w.currentname(), QStringLiteral("New view"));
    // The picker is static and refers to the local picked, so it is cleared before that variable
    // goes out of scope.
    Tservview_f::setfilepicker(nullptr);
}

} // namespace
