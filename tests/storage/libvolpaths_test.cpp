// The paths matrix, the library volumes window, the library and volume functions and the data
// mover dialogs: the builders as pure functions, the windows against the simulated servers.
#include "core/genlog.h"
#include "core/topbar.h"
#include "display/griddelegate.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "platform/stringgrid.h"
#include "sim/collector/faults.h"
#include "storage/datamover.h"
#include "storage/libvol.h"
#include "storage/paths.h"
#include "storage/tapefunc.h"
#include "tests/operations/opsfixture.h"
#include "wire/consolekey.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Pure builders get literal rows and values and are compared with exact clauses, cells and
// commands. Windows and dialogs run on fixtures over OpsSim, and their effect is checked in up to
// three places: the commands recorded, the simulated server's tables and what the window shows.
// The order within a test matters: the recorder and the log are cleared just before the step under
// test, so that they hold its output alone, and an answer for a message box is queued before the
// call that raises the box. The window fixtures own their window and delete it before the base
// fixture is torn down.
QStringList row(std::initializer_list<const char *> cells)
{
    QStringList out;
    for (const char *c : cells)
        out << QLatin1String(c);
    return out;
}

// --- the paths matrix ----------------------------------------------------------------------------

struct PathMatrixCase : ::testing::Test
{
    // Libraries (one FILE), drives, and paths ordered by source as the server sorts them: a data
    // mover, the server, a server with only an offline path, a storage agent in two spellings.
    korv::PathMatrix m =
        korv::buildpathmatrix({row({"LIB1", "SCSI"}), row({"FLIB", "FILE"}), row({"LIB2", "SCSI"})},
                              {row({"FLIB", "FDRV"}), row({"LIB1", "DR1"}), row({"LIB1", "DR2"})},
                              {row({"", "LIB1", "NAS1", "mc0", "", "YES", "LIBRARY", "DATAMOVER"}),
                               row({"LIB1", "DR1", "NAS1", "rst0", "", "NO", "DRIVE", "DATAMOVER"}),
                               row({"FLIB", "FDRV", "SRV1", "FILE", "/tsm/dir", "YES", "DRIVE", "SERVER"}),
                               row({"", "FLIB", "SRV1", "FILE", "", "YES", "LIBRARY", "SERVER"}),
                               row({"", "LIB2", "XSRV", "smc9", "", "NO", "LIBRARY", "SERVER"}),
                               row({"LIB1", "DR1", "sta1", "/dev/rmt1", "", "YES", "DRIVE", "SERVER"}),
                               row({"LIB1", "DR2", "STA1", "/dev/rmt2", "", "NO", "DRIVE", "SERVER"}),
                               row({"LIB9", "DR9", "SRV1", "/dev/rmt9", "", "YES", "DRIVE", "SERVER"})});
};

TEST_F(PathMatrixCase, RowsColumnsAndCells)
{
    // No row for the FILE library, its drive shows the directory; the two spellings share one
    // column named as first seen; a path to nothing of the matrix is left out.
    ASSERT_EQ(m.rows(), 6);
    // Six rows are the header, the two libraries that are not FILE and three drives; six columns
    // are the two name columns and four sources. The eight paths name five source spellings, of
    // which sta1 and STA1 fall together.
    ASSERT_EQ(m.cols(), 6);
    // The text is indexed row first, while cell, obj and the points of pathcells take the column
    // first.
    EXPECT_EQ(m.text[0], row({"Library", "Drive", "NAS1", "SRV1", "XSRV", "sta1"}));
    const struct
    {
        int col, row;
        const char *text;
        // For a path, 1 is online and 2 offline, with 0 where there is no path. In the header row
        // the same number tells the kind of source: 1 for a server, 2 for a data mover.
        int obj;
    } cells[] = {
        {0, 1, "LIB1", 0},      {0, 2, "LIB2", 0},      {1, 3, "FDRV", 0},     {1, 5, "DR2", 0},
        {2, 1, "mc0", 1},       {2, 4, "rst0", 2},      {3, 3, "/tsm/dir", 1}, {4, 2, "smc9", 2},
        {5, 4, "/dev/rmt1", 1}, {5, 5, "/dev/rmt2", 2}, {3, 1, "", 0},         {2, 0, "NAS1", 2},
        {3, 0, "SRV1", 1},      {5, 0, "sta1", 1},
    };
    for (const auto &c : cells) {
        EXPECT_EQ(m.cell(c.col, c.row), QLatin1String(c.text)) << c.col << "," << c.row;
        EXPECT_EQ(m.obj(c.col, c.row), c.obj) << c.col << "," << c.row;
    }
    // An empty drive name asks for the row of the library itself. The match is exact in case, so
    // lib1 finds nothing, and FLIB gives -1 because a FILE library has no row of its own.
    EXPECT_EQ(korv::findpathrow(m, QStringLiteral("LIB1"), QString()), 1);
    EXPECT_EQ(korv::findpathrow(m, QStringLiteral("LIB1"), QStringLiteral("DR2")), 5);
    EXPECT_EQ(korv::findpathrow(m, QStringLiteral("lib1"), QStringLiteral("DR2")), -1);
    EXPECT_EQ(korv::findpathrow(m, QStringLiteral("FLIB"), QString()), -1);
}

TEST_F(PathMatrixCase, ParametersAndBulkCells)
{
    // Column 2 is headed NAS1 with 2 in its header, which gives srct=datamover. Row 4 is a drive
    // row, so the destination is DR1 and its library follows as libr=LIB1. The library row in the
    // next check needs no libr, as the library is the destination.
    EXPECT_EQ(korv::pathparams(m, 2, 4).text,
              QStringLiteral("NAS1 DR1 srct=datamover destt=drive libr=LIB1"));
    EXPECT_EQ(korv::pathparams(m, 2, 1).text, QStringLiteral("NAS1 LIB1 srct=datamover destt=library"));
    // This path came from the server under STA1, but the command uses the column's name, sta1, the
    // spelling seen first.
    EXPECT_EQ(korv::pathparams(m, 5, 5).text, QStringLiteral("sta1 DR2 srct=server destt=drive libr=LIB1"));

    using korv::PathScope;
    using P = QList<QPoint>;
    // Offline takes the online paths, online the offline ones; a column of offline paths only
    // has nothing to set offline.
    EXPECT_EQ(korv::pathcells(m, PathScope::Column, 4, 0, false), P{});
    // The last argument is the state wanted, and the cells returned are those not yet in it.
    // Column 4 holds one path, offline at row 2, so going online picks that cell and going offline
    // picks none.
    EXPECT_EQ(korv::pathcells(m, PathScope::Column, 4, 0, true), P{QPoint(4, 2)});
    // Row 4 is DR1 with two paths: NAS1 offline in column 2 and sta1 online in column 5. Going
    // offline therefore takes column 5, going online column 2.
    EXPECT_EQ(korv::pathcells(m, PathScope::Row, 0, 4, false), (P{QPoint(5, 4)}));
    EXPECT_EQ(korv::pathcells(m, PathScope::Row, 0, 4, true), (P{QPoint(2, 4)}));
    // The online paths that have a cell are mc0, the directory of the FILE drive and /dev/rmt1.
    // The library path of FLIB is online too but has no row, so a bulk change cannot reach it.
    EXPECT_EQ(korv::pathcells(m, PathScope::All, 0, 0, false), (P{QPoint(2, 1), QPoint(3, 3), QPoint(5, 4)}));

    // A source that is no single word is refused before anything is built.
    korv::PathMatrix bad = m;
    // This is the header cell of column 2, changed in a copy so that the fixture's matrix stays as
    // built. With the blank, the source would reach the server as two words and shift the
    // parameters after it.
    bad.text[0][2] = QStringLiteral("NAS 1");
    EXPECT_FALSE(korv::pathparams(bad, 2, 4).ok());
}

// Works the paths window on SRV1. A change takes two steps: cellmenu selects a cell and returns
// the menu that belongs to it, then setonline acts on that selection. The helpers colof and
// pathcmds read the open window and the recorder, so colof needs open to have run first.
struct PathsWindow : testsupport::OpsSim
{
    // A QPointer becomes null when a test deletes the window itself, so the delete in TearDown
    // then does nothing instead of freeing it twice.
    QPointer<Tpaths_f> win;

    void TearDown() override
    {
        delete win.data();
        OpsSim::TearDown();
    }
    Tpaths_f *open()
    {
        // The window has no parent and belongs to the fixture. A second open replaces the pointer
        // without deleting the earlier window, so a test that opens several must delete each one
        // before the next.
        win = new Tpaths_f(nullptr);
        win->settarget(QStringLiteral("SRV1"), 0);
        return win;
    }
    // The path commands sent, without the window's selects.
    QStringList pathcmds() const
    {
        QStringList out;
        for (const QString &c : sent())
            if (!c.startsWith(u"select "))
                out << c;
        return out;
    }
    int colof(const QString &source) const
    {
        // Columns 0 and 1 hold the library and drive names, so sources start at 2. The comparison
        // is exact in case, and a source without a column gives -1, which callers must not use as
        // a column.
        for (int c = 2; c < win->matrix.cols(); ++c)
            if (win->matrix.cell(c, 0) == source)
                return c;
        return -1;
    }
};

TEST_F(PathsWindow, TheDemoPathsInTheMatrix)
{
    Tpaths_f *w = open();
    const korv::PathMatrix &m = w->matrix;
    EXPECT_EQ(korv::findpathrow(m, QStringLiteral("FILELIB"), QString()), -1);
    const int filedrv = korv::findpathrow(m, QStringLiteral("FILELIB"), QStringLiteral("FILEDRV01"));
    // Row 0 is the header and -1 means not found, so a usable row is above 0. The assertion stops
    // the test before a bad row is used as an index.
    ASSERT_GT(filedrv, 0);
    EXPECT_EQ(m.cell(colof(QStringLiteral("SRV1")), filedrv), QStringLiteral("/tsmfile/filelib"));
    // The storage agent in two spellings has one column.
    int sta = 0;
    // Each comparison adds 1 or 0, so the sum is the number of columns whose name matches STA1 in
    // either case.
    for (int c = 2; c < m.cols(); ++c)
        sta += m.cell(c, 0).compare(QStringLiteral("STA1"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(sta, 1);
    // The data mover's column sends srct=datamover.
    const int nas = colof(QStringLiteral("NASMOVER1"));
    const int acs = korv::findpathrow(m, QStringLiteral("ACSLIB"), QStringLiteral("ACSDRV01"));
    ASSERT_GT(nas, 1);
    ASSERT_GT(acs, 0);
    // The menu returned depends on the place clicked: pop1 for a cell with a path, pop2 for a name
    // column and pop3 for a source's header. The call also selects the cell, which the setonline
    // below relies on.
    EXPECT_EQ(w->cellmenu(nas, acs), w->pop1);
    rec->clear();
    // The second argument is the state wanted. The third is true here, where the menu was that of
    // a single path; the row, column and whole matrix changes in the other tests pass false.
    w->setonline(korv::PathScope::Row, false, true);
    EXPECT_EQ(pathcmds(), QStringList{QStringLiteral("upd path NASMOVER1 ACSDRV01 srct=datamover destt=drive "
                                                     "libr=ACSLIB onl=no")});
    EXPECT_EQ(w->list->tb->msglabel->text(), QStringLiteral("Path has been set offline"));
    // The change uses up the selection, so a further change starts with cellmenu again. The
    // window's own matrix already has the new state: 2 for offline.
    EXPECT_FALSE(w->cellselected);
    EXPECT_EQ(w->matrix.obj(nas, acs), 2);
}

TEST_F(PathsWindow, ARowSetOfflineShowsOfflineAndAgainSendsNothing)
{
    Tpaths_f *w = open();
    const int r = korv::findpathrow(w->matrix, QStringLiteral("LIB1"), QStringLiteral("DRIVE01"));
    const int srv = colof(QStringLiteral("SRV1"));
    ASSERT_GT(r, 0);
    // The path has to be online beforehand, or the command expected below would not be sent and
    // the later 2 would prove nothing.
    ASSERT_EQ(w->matrix.obj(srv, r), 1);
    EXPECT_EQ(w->cellmenu(0, r), w->pop2);
    rec->clear();
    w->setonline(korv::PathScope::Row, false, false);
    EXPECT_EQ(pathcmds(),
              QStringList{QStringLiteral("upd path SRV1 DRIVE01 srct=server destt=drive libr=LIB1 onl=no")});
    EXPECT_EQ(w->matrix.obj(srv, r), 2);
    EXPECT_EQ(db(0, QStringLiteral("SELECT ONLINE FROM PATHS WHERE DESTINATION_NAME='DRIVE01'")),
              QStringList{QStringLiteral("NO")});
    w->cellmenu(0, r);
    rec->clear();
    // The row's one online path went offline in the first round, so the second finds no cell left
    // to change and no update goes out.
    w->setonline(korv::PathScope::Row, false, false);
    EXPECT_TRUE(pathcmds().isEmpty());
}

TEST_F(PathsWindow, ABulkChangeGathersItsFailuresInOneLog)
{
    Tpaths_f *w = open();
    const int srv = colof(QStringLiteral("SRV1"));
    // Two of the server's paths go away behind the window's back.
    db(0, QStringLiteral("DELETE FROM PATHS WHERE DESTINATION_NAME IN ('DRIVE02','VTLDRV01') AND "
                         "SOURCE_NAME='SRV1'"));
    // The log is reached through a global function and keeps its lines until they are cleared.
    // Without this the count of failures below could include lines written earlier.
    genlog_f()->clearlines();
    EXPECT_EQ(w->cellmenu(srv, 0), w->pop3);
    rec->clear();
    w->setonline(korv::PathScope::Column, false, false);
    const QStringList cmds = pathcmds();
    // Two of the commands are bound to fail, so more than two shows that others were sent as well.
    EXPECT_GT(cmds.size(), 2);
    const QString log = genlog_f()->lines().join(u'\n');
    EXPECT_TRUE(log.contains(u"upd path SRV1 DRIVE02")) << log.toStdString();
    EXPECT_TRUE(log.contains(u"upd path SRV1 VTLDRV01")) << log.toStdString();
    // One heading for each deleted path means that the commands that succeeded are not logged. No
    // message box may appear either, as one for each failure would hold up a long bulk change.
    EXPECT_EQ(log.count(u"This command was issued on"), 2);
    EXPECT_TRUE(ui->shown().empty());
    // Every other path of the server went offline.
    EXPECT_EQ(db(0, QStringLiteral("SELECT COUNT(*) FROM PATHS WHERE SOURCE_NAME='SRV1' AND ONLINE='YES' AND "
                                   "DESTINATION_NAME<>'FILELIB'")),
              QStringList{QStringLiteral("0")});
}

TEST_F(PathsWindow, BulkChangesRefusedOverAMatrixNotReadWhole)
{
    // Each of the three reads fails in turn: a library or drive row, or the paths, are missing,
    // and a change of all paths or a source's would leave those as they are unseen.
    const char *selects[] = {
        "select library_name,library_type from libraries ",
        "select library_name,drive_name from drives order by library_name,drive_name",
        "select library_name,destination_name,source_name,device,directory,online,destination_type,"
        "source_type from paths order by source_name",
    };
    const QString online = QStringLiteral("SELECT COUNT(*) FROM PATHS WHERE ONLINE='YES'");
    const QStringList before = db(0, online);
    for (const char *select : selects) {
        SCOPED_TRACE(select);
        // Removes the fault of the previous round, so that just one of the three reads fails each
        // time.
        svc->clearFaults();
        // Built whole: the text form would lose the first select's trailing blank.
        sim::Fault fault;
        // The fault is tied to a command request with exactly this text, so the strings in selects
        // must follow the window's own statements to the letter, blanks included.
        fault.reqKind = u'C';
        fault.text = QLatin1String(select);
        fault.rc = 12;
        svc->addFault(fault);
        Tpaths_f *w = open();
        const int srv = colof(QStringLiteral("SRV1"));
        rec->clear();
        for (const auto &[col, scope] :
             {std::pair{0, korv::PathScope::All}, {srv, korv::PathScope::Column}}) {
            // When the paths themselves could not be read there may be no column for SRV1, and srv
            // is then -1. A place without a menu offers no change to refuse, so it is skipped and
            // the checks after the loop still hold.
            if (col >= 0 && w->cellmenu(col, 0)) {
                const size_t shown = ui->shown().size();
                // The answer has to be waiting before setonline, because the refusal box is raised
                // and answered inside that call.
                ui->answer(plat::Answer::Ok);
                w->setonline(scope, false, false);
                ASSERT_EQ(ui->shown().size(), shown + 1);
                EXPECT_TRUE(ui->shown().back().text.startsWith(u"The paths could not all be read"));
            }
        }
        EXPECT_TRUE(pathcmds().isEmpty());
        EXPECT_EQ(db(0, online), before);
        // Deleted here because the next open would overwrite the fixture's pointer, and TearDown
        // could then no longer free this window.
        delete w;
    }
    // Read whole again, the same change goes through.
    svc->clearFaults();
    Tpaths_f *w = open();
    // The corner cell is the one whose menu goes with a change of the whole matrix, so it is
    // selected before the All scope is used.
    w->cellmenu(0, 0);
    w->setonline(korv::PathScope::All, false, false);
    EXPECT_FALSE(pathcmds().isEmpty());
    EXPECT_NE(db(0, online), before);
}

// The cell the user sees at pos of the matrix's viewport, whichever view draws it there.
QModelIndex seenat(QTableView *grid, QPoint pos)
{
    // Names that stay in sight may be drawn by another view lying over the grid, so asking the
    // grid's own indexAt would give the cell hidden underneath. The point is taken to the grid's
    // coordinates, where childAt finds the widget on top.
    const QPoint at = grid->viewport()->mapTo(grid, pos);
    QWidget *hit = grid->childAt(at);
    // The widget hit is normally a view's viewport, whose parent is the view. The point is then
    // mapped into that viewport before indexAt; a hit on anything else gives an invalid index.
    auto *view = hit ? qobject_cast<QTableView *>(hit->parentWidget()) : nullptr;
    return view ? view->indexAt(view->viewport()->mapFrom(grid, at)) : QModelIndex();
}

TEST_F(PathsWindow, HeaderRowAndNameColumnsStayInSightWhileScrolling)
{
    Tpaths_f *w = open();
    QTableWidget *grid = w->localgrid;
    // A matrix larger than the room it has.
    grid->setFixedSize(260, 140);
    w->show();
    // The scroll bars get their range only once the layout has run. Scrolling earlier would set
    // them to a maximum of 0 and leave the matrix at its start.
    ASSERT_TRUE(testsupport::spinUntil([&] {
        return grid->verticalScrollBar()->maximum() > 0 && grid->horizontalScrollBar()->maximum() > 0;
    }));
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const QRect port = grid->viewport()->rect();
    // A data cell near the bottom right, then what lies above it at the top and left of it at
    // the left edge: its source's name and its library and drive.
    const QPoint inner(port.right() - 5, port.bottom() - 5);
    const QModelIndex cell = seenat(grid, inner);
    ASSERT_TRUE(cell.isValid());
    // The cell must lie outside the header row and the two name columns. Otherwise the header and
    // library found below could be the same cell, and the checks would pass without any scrolling.
    ASSERT_GT(cell.row(), 0);
    ASSERT_GT(cell.column(), 1);
    const QModelIndex head = seenat(grid, QPoint(inner.x(), 3));
    EXPECT_EQ(head.row(), 0);
    EXPECT_EQ(head.column(), cell.column());
    EXPECT_EQ(head.data().toString(), w->matrix.cell(cell.column(), 0));
    const QModelIndex library = seenat(grid, QPoint(3, inner.y()));
    EXPECT_EQ(library.column(), 0);
    EXPECT_EQ(library.row(), cell.row());
    // Two indexes are equal only when their model is the same too, so this also shows that the
    // view drawing the corner works on the grid's own model.
    EXPECT_EQ(seenat(grid, QPoint(3, 3)), grid->model()->index(0, 0));

    // A right-click on the source name seen there is one on its header cell.
    const QPoint at = grid->viewport()->mapTo(grid, QPoint(inner.x(), 3));
    QWidget *port2 = grid->childAt(at);
    // The event goes straight to the widget on top, so its position must be in that widget's
    // coordinates, with the global position beside it. The window has to turn this back into the
    // matrix column, which differs from the column scrolled underneath.
    QContextMenuEvent click(QContextMenuEvent::Mouse, port2->mapFrom(grid, at), grid->mapToGlobal(at));
    QCoreApplication::sendEvent(port2, &click);
    EXPECT_TRUE(w->pop3->isVisible());
    EXPECT_EQ(w->selcol, cell.column());
    EXPECT_EQ(w->selrow, 0);
    w->pop3->close();
}

TEST_F(PathsWindow, KeepOpenDefineTellsTheServersRefusalInTheLog)
{
    auto *d = new Tpathdlg_f(nullptr, Tpathdlg_f::dialogs()[0]);
    dialogs.append(d);
    ASSERT_TRUE(d->begindialog(QStringLiteral("SRV1"), QStringLiteral("DRIVE02"), QStringLiteral("LIB1")));
    d->show();
    ASSERT_TRUE(testsupport::spinUntil([d] { return d->formshown(); }));
    auto *keep = d->findChild<QPushButton *>(QStringLiteral("keepbut"));
    ASSERT_TRUE(keep);
    d->edit("devi")->setText(QStringLiteral("/dev/rmt9"));
    // The fault strikes once, at the next command request. It is added after the form has been
    // filled, because the dialog's own selects are requests of the same kind and would use it up.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=10,once@C")));
    genlog_f()->clearlines();
    keep->click();
    EXPECT_EQ(d->statlab->text(), QStringLiteral("There was an error defining the path"));
    const QStringList log = genlog_f()->lines();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), QStringLiteral("This command was issued on SRV1:"));
    EXPECT_TRUE(log.join(u'\n').contains(u"def path SRV1 DRIVE02 srct=Server destt=drive libr=LIB1"))
        << log.join(u'\n').toStdString();
    // After a refusal the dialog stays, so the values typed can be corrected and sent again.
    EXPECT_TRUE(d->isVisible());
}

// --- window 31 -------------------------------------------------------------------------------------

TEST(LibvolFilter, ClauseOfTheFilters)
{
    const struct
    {
        // The numbers lib and stat are positions in the filter lists. Position 0 stands for no
        // filter and its text is ignored, so "All libraries" does not reach the clause; any other
        // position uses the text beside it.
        int lib;
        const char *library;
        int stat;
        const char *status, *owner, *clause;
    } cases[] = {
        {0, "All libraries", 0, "All states", "", ""},
        {0, "All libraries", 3, "Cleaner", "", " where upper(status)='CLEANER'"},
        {1, "LIB2", 2, "Scratch", "", " where library_name='LIB2' and upper(status)='SCRATCH'"},
        {0, "All libraries", 0, "All states", "o'brien", " where owner='O''BRIEN'"},
        {1, "LIB1", 1, "Private", "srv1",
         " where library_name='LIB1' and upper(status)='PRIVATE' and owner='SRV1'"},
    };
    // The owner is put in upper case and its quotes are doubled, so o'brien becomes 'O''BRIEN'.
    // Status is compared in upper case on both sides, while the library name is taken as it
    // stands.
    for (const auto &c : cases)
        EXPECT_EQ(korv::libvolwhere(c.lib, QLatin1String(c.library), c.stat, QLatin1String(c.status),
                                    QLatin1String(c.owner))
                      .text,
                  QLatin1String(c.clause))
            << c.clause;
    // A double quote in the owner is refused outright rather than escaped, so the caller has to
    // check ok before using the text.
    EXPECT_FALSE(korv::libvolwhere(0, QString(), 0, QString(), QStringLiteral("A\"B")).ok());
}

TEST(LibvolFilter, StatusBarCountsAndCleaners)
{
    plat::StringGrid g;
    g.setColCount(10);
    const QList<QStringList> rows = {row({"S", "L", "V1", "Scratch", "", "1", "", "", "LTO", "LTO-8"}),
                                     row({"S", "L", "V2", "Private", "Data", "2", "S", "", "LTO", "LTO-8"}),
                                     row({"S", "L", "V3", "Scratch", "", "3", "", "", "LTO", "LTO-8"}),
                                     row({"S", "L", "C1", "Cleaner", "", "4", "", "12", "LTO", "LTO-CLEAN"})};
    g.setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        g.setRowCells(r, rows[r]);
    // The tag carries the number of rows filled and is set along with the row count before the
    // grid is prepared.
    g.setTag(int(rows.size()));
    // The counts are grouped by status and the media type in the last column, with the total at
    // the end: one cleaner, one private and two scratch volumes make 4.
    EXPECT_EQ(korv::libvolprepare(g),
              row({"Cleaner (LTO-CLEAN) : 1", "Private (LTO-8) : 1", "Scratch (LTO-8) : 2", "Total : 4"}));
    // The status shown takes in the 12 cleanings left, so the plain word is kept in its own column
    // for commands that need it. An empty last use becomes a question mark; a filled one stays.
    EXPECT_EQ(g.cell(3, 3), QStringLiteral("Cleaner (12 left)"));
    EXPECT_EQ(g.cell(korv::kLvRawstatus, 3), QStringLiteral("Cleaner"));
    EXPECT_EQ(g.cell(4, 0), QStringLiteral("?"));
    EXPECT_EQ(g.cell(4, 1), QStringLiteral("Data"));
}

struct LibvolWindow : testsupport::OpsSim
{
    QPointer<Tlibvol_f> win;

    void TearDown() override
    {
        delete win.data();
        OpsSim::TearDown();
    }
    Tlibvol_f *open(const QString &target, int col)
    {
        win = new Tlibvol_f(nullptr);
        // The column goes with the target: 0 for a single server here, and -2 for the "All
        // servers" entry.
        win->settarget(target, col);
        return win;
    }
    QStringList panels() const
    {
        QStringList out;
        // The labels are numbered from panel0 without gaps. The loop condition looks up the next
        // one and ends at the first number that has no label.
        for (int i = 0; auto *p = win->StatusBar->findChild<QLabel *>(QStringLiteral("panel%1").arg(i)); ++i)
            out << p->text();
        return out;
    }
};

TEST_F(LibvolWindow, FiltersOverEveryServerAndTheirCounts)
{
    Tlibvol_f *w = open(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w->crossmode);
    EXPECT_EQ(w->hg->rowcount(), 0); // nothing until "Go"
    // Each owner listed once.
    QStringList owners;
    for (int i = 0; i < w->ownercombo->count(); ++i)
        owners << w->ownercombo->itemText(i);
    EXPECT_EQ(owners.count(QStringLiteral("STA1")), 1);

    w->librcombo->setCurrentIndex(w->librcombo->findText(QStringLiteral("LIB2")));
    w->statcombo->setCurrentIndex(w->statcombo->findText(QStringLiteral("Scratch")));
    w->gobut->click();
    // Counted from the data of the servers the window covers.
    QSet<int> servers;
    // The server's index comes from the last digit of its name, so SRV2 gives 1. This holds for
    // the one-digit names of the simulated servers.
    for (int r = 0; r < w->hg->rowcount(); ++r)
        servers.insert(w->hg->cellat(0, r).right(1).toInt() - 1);
    // With rows from at least two servers, the list cannot have come from a single one.
    ASSERT_GE(servers.size(), 2);
    int expected = 0;
    QStringList keys;
    for (int i : servers)
        expected += db(i, QStringLiteral("SELECT COUNT(*) FROM LIBVOLUMES WHERE LIBRARY_NAME='LIB2' AND "
                                         "STATUS='Scratch'"))
                        .value(0)
                        .toInt();
    ASSERT_EQ(w->hg->rowcount(), expected);
    for (int r = 0; r < w->hg->rowcount(); ++r) {
        EXPECT_EQ(w->hg->cellat(korv::kLvLibrary, r), QStringLiteral("LIB2"));
        EXPECT_EQ(w->hg->cellat(korv::kLvStatus, r), QStringLiteral("Scratch"));
    }
    // The map is sorted by media type, the order in which the panels are expected, so the texts
    // can be compared as a list with the total last.
    QMap<QString, int> bymedia;
    for (int i : servers)
        for (const QString &m :
             db(i, QStringLiteral("SELECT MEDIATYPE FROM LIBVOLUMES WHERE LIBRARY_NAME='LIB2' "
                                  "AND STATUS='Scratch'")))
            ++bymedia[m];
    for (auto it = bymedia.cbegin(); it != bymedia.cend(); ++it)
        keys << QStringLiteral("Scratch (%1) : %2").arg(it.key()).arg(it.value());
    keys << QStringLiteral("Total : %1").arg(expected);
    EXPECT_EQ(panels(), keys);

    // The owner as typed, an SQL literal whatever it holds.
    w->statcombo->setCurrentIndex(0);
    w->ownercombo->setEditText(QStringLiteral("o'x"));
    rec->clear();
    w->gobut->click();
    bool seen = false;
    // The request is compared by its end, since the columns selected do not matter here. LIB2 is
    // still chosen and the state is back at position 0, so the clause has the library and the
    // owner but no status.
    for (const sim::RecordedRequest &r : rec->requests())
        seen = seen || r.p1.endsWith(u" from libvolumes where library_name='LIB2' and owner='O''X'");
    EXPECT_TRUE(seen);
    EXPECT_EQ(w->hg->rowcount(), 0);
    EXPECT_EQ(panels(), QStringList{QStringLiteral("Total : 0")});
}

TEST_F(LibvolWindow, FirstViewShowsItsFirstRowsAndCaptionsWhole)
{
    Tlibvol_f *w = open(QStringLiteral("SRV1"), 0);
    w->show();
    w->gobut->click();
    ASSERT_GT(w->hg->rowcount(), 0);
    const QFontMetrics fm = w->hg->localgrid->fontMetrics();
    int cleaner = -1;
    for (int r = 0; r < w->hg->rowcount() && cleaner < 0; ++r)
        if (w->hg->cellat(korv::kLvStatus, r).startsWith(QStringLiteral("Cleaner (")))
            cleaner = r;
    ASSERT_GE(cleaner, 0);
    const QString status = w->hg->cellat(korv::kLvStatus, cleaner);
    EXPECT_TRUE(status.endsWith(QStringLiteral(" left)"))) << status.toStdString();
    // Outstanding requests are opened from the library functions window, not from this list.
    for (const QPushButton *b : w->findChildren<QPushButton *>())
        EXPECT_NE(b->text(), QStringLiteral("Open outstanding requests window"));
    // Each cell's text 5 pixels in and 5 to spare (up to 50 average characters): the cleaner's
    // status and every cell of the rows in sight, in every column shown.
    EXPECT_GE(w->hg->header->sectionSize(korv::kLvStatus), fm.horizontalAdvance(status) + 10);
    for (int c = 0; c < w->hg->columncount(); ++c) {
        // A width of 0 marks a hidden column, which has no text to cut off.
        if (w->hg->sectionwidth(c) == 0)
            continue;
        for (int r = 0; r < std::min(w->hg->rowcount(), 20); ++r) {
            const QString text = w->hg->cellinfo(c, r).text;
            EXPECT_GE(w->hg->header->sectionSize(c),
                      std::min(fm.horizontalAdvance(text) + 10, 50 * fm.averageCharWidth()))
                << w->hg->column(c).text.toStdString() << " cut: " << text.toStdString();
        }
    }
}

TEST_F(LibvolWindow, EachListWidensTheColumnsItNeeds)
{
    // The owners whole beside their info icon and drop mark, as wide as when this list came
    // first, also after a first list without owners.
    const auto ownerwidth = [this](std::initializer_list<int> states) {
        Tlibvol_f *w = open(QStringLiteral("SRV1"), 0);
        w->show();
        // Each position is loaded as a list of its own in the same window, so {3, 0} shows the
        // cleaners first and then the volumes of every state.
        for (int state : states) {
            w->statcombo->setCurrentIndex(state);
            w->gobut->click();
        }
        const int width = w->hg->header->sectionSize(korv::kLvOwner);
        delete w;
        return width;
    };
    const int after = ownerwidth({3, 0});
    const int alone = ownerwidth({0});
    // Equal widths alone would also hold if both were too narrow, so the column must be wider than
    // 80 pixels as well.
    EXPECT_GT(alone, 80);
    EXPECT_EQ(after, alone);
}

TEST_F(LibvolWindow, TheOwnerOfACleanerIsSetWithItsRawStatus)
{
    Tlibvol_f *w = open(QStringLiteral("SRV1"), 0);
    w->gobut->click();
    int r = w->hg->locaterow(korv::kLvVolume, QStringLiteral("CLN001L1"));
    ASSERT_GE(r, 0);
    // Read before the change, so that the later checks can show the number of cleanings was not
    // altered by setting the owner.
    const QString left =
        db(0, QStringLiteral("SELECT CLEANINGS_LEFT FROM LIBVOLUMES WHERE VOLUME_NAME='CLN001L1'")).value(0);
    EXPECT_EQ(w->hg->cellat(korv::kLvStatus, r), QStringLiteral("Cleaner (%1 left)").arg(left));
    rec->clear();
    genlog_f()->clearlines();
    bool seen = false;
    QTimer poll;
    // The list of owners opens inside celledit, so the choice has to be made from the event loop
    // while that call is still running. The timer keeps looking until the list is visible, and
    // seen makes sure the choice is made once.
    QObject::connect(&poll, &QTimer::timeout, w, [&] {
        auto *p = w->hg->findChild<Toptions_ed_f *>();
        if (!p || !p->isVisible() || seen)
            return;
        seen = true;
        poll.stop();
        const QList<QListWidgetItem *> sta = p->mylist->findItems(QStringLiteral("STA1"), Qt::MatchExactly);
        ASSERT_EQ(sta.size(), 1);
        p->mylist->setCurrentItem(sta.first());
        QTest::keyClick(p->mylist, Qt::Key_Return);
    });
    poll.start(0);
    w->hg->celledit(korv::kLvOwner, r);
    poll.stop();
    ASSERT_TRUE(seen);
    // The command carries the plain status Cleaner, not the text with the cleanings left that the
    // cell shows, which would not be a valid value.
    EXPECT_EQ(sent().value(0), QStringLiteral("upd libv LIB1 CLN001L1 stat=Cleaner own=STA1"));
    // The server took it: the cleaner has its new owner and is still a cleaner with its cleanings.
    EXPECT_TRUE(genlog_f()->lines().isEmpty()) << genlog_f()->lines().join(u'\n').toStdString();
    EXPECT_EQ(db(0, QStringLiteral("SELECT STATUS || ' ' || OWNER || ' ' || CLEANINGS_LEFT FROM LIBVOLUMES "
                                   "WHERE LIBRARY_NAME='LIB1' AND VOLUME_NAME='CLN001L1'")),
              QStringList{QStringLiteral("Cleaner STA1 ") + left});
    w->gobut->click();
    // The list was built again by the button, so the volume's row is looked up anew instead of
    // trusting the earlier number.
    r = w->hg->locaterow(korv::kLvVolume, QStringLiteral("CLN001L1"));
    ASSERT_GE(r, 0);
    EXPECT_EQ(w->hg->cellat(korv::kLvOwner, r), QStringLiteral("STA1"));
    EXPECT_EQ(w->hg->cellat(korv::kLvStatus, r), QStringLiteral("Cleaner (%1 left)").arg(left));
}

TEST_F(LibvolWindow, SeveralRowsSwitchTheCaptionsAndMoveMediaOff)
{
    Tlibvol_f *w = open(QStringLiteral("SRV1"), 0);
    w->gobut->click();
    ASSERT_GT(w->hg->rowcount(), 2);
    w->hg->selectrow(0);
    w->list->adjustactions();
    EXPECT_TRUE(w->list->action(QStringLiteral("movemedia"))->isEnabled());
    EXPECT_EQ(w->list->action(QStringLiteral("statpriv"))->text(),
              QStringLiteral("Change volume status to private"));
    // The two fields are the ends of the selected range, here rows 0 and 1. Setting them does not
    // refresh the actions, so adjustactions must follow before captions and enabled states are
    // read.
    w->hg->sel1 = 0;
    w->hg->sel2 = 1;
    w->list->adjustactions();
    EXPECT_FALSE(w->list->action(QStringLiteral("movemedia"))->isEnabled());
    EXPECT_EQ(w->list->action(QStringLiteral("statscr"))->text(),
              QStringLiteral("Change all selected volumes status to scratch"));
    EXPECT_EQ(w->list->action(QStringLiteral("checkoutio"))->text(),
              QStringLiteral("Checkout all selected volumes and place in I/O station"));
}

// --- window 38 -------------------------------------------------------------------------------------

TEST(TapeFunctions, CommandsOfThePages)
{
    using V = korv::TapeFuncValues;
    // Builds the values for one case: a SCSI library on a 6.1 server with a volume ready for the
    // checkout and audit pages. The case's own changes come last and so override these. With no
    // page set, the check-in command is built.
    const auto with = [](std::function<void(V &)> set) {
        V v;
        v.vers = 610;
        v.library = QStringLiteral("LIB1");
        v.librarytype = QStringLiteral("SCSI");
        v.covolume = v.avvolume = QStringLiteral("VOL1");
        set(v);
        return v;
    };
    const struct
    {
        V v;
        const char *cmd;
    } cases[] = {
        {with([](V &) {}), "checkin libv LIB1 search=b checkl=b stat=scratch waitt=60"},
        {with([](V &v) { v.vers = 520; }), "checkin libv LIB1 search=b checkl=b stat=scratch"},
        {with([](V &v) {
             // The range gives volr=A1,A9, and the typed wait of 5 takes the place of 60. A
             // cleaner status adds cle=50, a number this case does not set itself.
             v.cisearch = u'y';
             v.civolfrom = QStringLiteral("A1");
             v.civolto = QStringLiteral("A9");
             v.cilabel = u'y';
             v.cistatus = u'c';
             v.ciwait = QStringLiteral("5");
         }),
         "checkin libv LIB1 search=y volr=A1,A9 checkl=y stat=clean cle=50 waitt=5"},
        {with([](V &v) {
             // Without a search the volume is named directly after the library, and neither search
             // nor a range is sent.
             v.cisearch = u'n';
             v.civolume = QStringLiteral("B1");
             v.cistatus = u'p';
         }),
         "checkin libv LIB1 B1 checkl=b stat=priv waitt=60"},
        {with([](V &v) { v.page = V::Checkout; }), "checkout libv LIB1 VOL1 rem=b checkl=n"},
        {with([](V &v) { v.page = V::AuditLibrary; }), "audit libr LIB1 checkl=b"},
        {with([](V &v) {
             // Auditing a volume needs no library, so LIB1 does not appear. The two flags set turn
             // into y, and skipp stays at n.
             v.page = V::AuditVolume;
             v.avfix = v.avquiet = true;
         }),
         "audit vol VOL1 fix=y skipp=n quiet=y"},
        {with([](V &v) { v.page = V::Label; }), "label libv LIB1 search=b labels=b checkin=scr overwrite=n"},
        {with([](V &v) {
             // For a 349X library the label source is left out and the search becomes y, although
             // the case sets neither. The same values for LIB1 give search=b labels=b.
             v.page = V::Label;
             v.library = QStringLiteral("LIB3494");
             v.librarytype = QStringLiteral("349X");
         }),
         "label libv LIB3494 search=y checkin=scr overwrite=n"},
        {with([](V &v) {
             v.page = V::Label;
             // With no search and no volume the place of the volume stays empty, which is why two
             // blanks stand in the expected text. A check-in of n drops that parameter altogether.
             v.lvsearch = u'n';
             v.lvcheckin = u'n';
             v.lvoverwrite = true;
         }),
         "label libv LIB1  overwrite=y"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(korv::tapefunccommand(c.v).text, QLatin1String(c.cmd));

    // A volume, a range end or a library that is no single word is refused.
    EXPECT_FALSE(korv::tapefunccommand(with([](V &v) {
                     v.page = V::Checkout;
                     v.covolume = QStringLiteral("VOL 1");
                 })).ok());
    EXPECT_FALSE(korv::tapefunccommand(with([](V &v) {
                     v.cisearch = u'y';
                     // One bad end is enough for refusal, even though the other end is a single
                     // word.
                     v.civolfrom = QStringLiteral("A 1");
                     v.civolto = QStringLiteral("A9");
                 })).ok());
    EXPECT_FALSE(korv::tapefunccommand(with([](V &v) { v.library.clear(); })).ok());
}

struct TapeWindow : testsupport::OpsSim
{
    QPointer<Ttapefunc_f> win;

    void TearDown() override
    {
        delete win.data();
        OpsSim::TearDown();
    }
    Ttapefunc_f *open()
    {
        // An earlier window is deleted first, so open may be called again within a test. Pointers
        // from the previous call are no longer valid after that.
        delete win.data();
        win = new Ttapefunc_f(nullptr);
        win->settarget(QStringLiteral("SRV1"), 0);
        // This is called directly because open does not show the window, and the tests read the
        // lists and fields as soon as it returns.
        win->localformshow();
        return win;
    }
};

TEST_F(TapeWindow, DoItTellsSubmittedOnlyWhenTheServerTookIt)
{
    Ttapefunc_f *w = open();
    // A library list without FILE libraries; a 349X library has no label source or I/O station.
    EXPECT_EQ(w->lv_combolib->findText(QStringLiteral("FILELIB")), -1);
    w->lv_combolib->setCurrentIndex(w->lv_combolib->findText(QStringLiteral("LIB3494")));
    // The window has not been shown yet, so isVisible would be false for any of its controls.
    // isHidden tells whether the group itself was hidden by the choice of library.
    EXPECT_TRUE(w->lv_labels_grp->isHidden());
    EXPECT_FALSE(w->radio("lv_searchbulk")->isEnabled());
    w->lv_combolib->setCurrentIndex(w->lv_combolib->findText(QStringLiteral("LIB1")));
    EXPECT_FALSE(w->lv_labels_grp->isHidden());

    // The page values double as tab positions, so the order of the tabs and that of the
    // enumeration must agree.
    w->PageControl1->setCurrentIndex(korv::TapeFuncValues::AuditVolume);
    w->av_edvol->setText(QStringLiteral("NOSUCHVOL"));
    genlog_f()->clearlines();
    rec->clear();
    w->butdoitClick();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("audit vol NOSUCHVOL fix=n skipp=n quiet=n")});
    EXPECT_TRUE(w->cmdres->text().isEmpty());
    EXPECT_TRUE(genlog_f()->lines().join(u'\n').contains(u"ANR2406E"))
        << genlog_f()->lines().join(u'\n').toStdString();

    w->PageControl1->setCurrentIndex(korv::TapeFuncValues::Checkin);
    w->ci_combolib->setCurrentIndex(w->ci_combolib->findText(QStringLiteral("LIB1")));
    w->butdoitClick();
    EXPECT_EQ(w->cmdres->text(),
              QStringLiteral("Submitted : checkin libv LIB1 search=b checkl=b stat=scratch waitt=60"));
    // The only sign of what was sent is read whole at the window's first size.
    w->show();
    // The layout gives the label its real width only when the pending events have run, so
    // measuring before this would compare an unset size.
    QCoreApplication::processEvents();
    EXPECT_GE(w->cmdres->width(), w->cmdres->fontMetrics().horizontalAdvance(w->cmdres->text()))
        << w->cmdres->width() << " px of " << w->width();

    // The wait time typed is offered the next time.
    w->ci_waittime->setText(QStringLiteral("15"));
    // Closing the window is what stores the wait time, so the query is run before the window is
    // opened again.
    EXPECT_TRUE(w->localclosequery());
    EXPECT_EQ(open()->ci_waittime->text(), QStringLiteral("15"));
    // The stored value outlives the window. Left in place, it would replace the 60 that other
    // tests expect in waitt.
    korv::consolekey().remove(QStringLiteral("checkinwait"));
}

// A press that is refused, or that the server refuses, leaves no "Submitted" line of an earlier
// press standing.
TEST_F(TapeWindow, ARefusedPressLeavesNoEarlierSubmittedLine)
{
    Ttapefunc_f *w = open();
    const struct
    {
        const char *name;
        int page;
        const char *volume;  // on the page's volume field
        const char *message; // the box the press shows; none when the server refuses
    } cases[] = {
        {"no volume to check out", korv::TapeFuncValues::Checkout, "",
         "The value of Volume must not be empty"},
        {"no volume to audit", korv::TapeFuncValues::AuditVolume, "",
         "The value of Volume must not be empty"},
        {"the server knows no such volume", korv::TapeFuncValues::AuditVolume, "NOSUCHVOL", nullptr},
    };
    for (const auto &c : cases) {
        // Each case starts with a check-in that succeeds, so there is a "Submitted" line for the
        // refused press to remove. The assertion below makes sure it was really there.
        w->PageControl1->setCurrentIndex(korv::TapeFuncValues::Checkin);
        w->ci_combolib->setCurrentIndex(w->ci_combolib->findText(QStringLiteral("LIB1")));
        w->butdoitClick();
        ASSERT_TRUE(w->cmdres->text().startsWith(QStringLiteral("Submitted : checkin libv LIB1"))) << c.name;

        w->PageControl1->setCurrentIndex(c.page);
        // Both volume fields get the text, and the page chosen decides which of them is used, so
        // the cases need not name a field.
        w->co_edvol->setText(QLatin1String(c.volume));
        w->av_edvol->setText(QLatin1String(c.volume));
        const int shown = ui->count();
        if (c.message)
            ui->answer(plat::Answer::Ok);
        rec->clear();
        w->butdoitClick();
        EXPECT_EQ(w->cmdres->text(), QString()) << c.name;
        // A refusal by the window sends nothing and raises one box. A refusal by the server comes
        // after the command has gone out, so one command is recorded, yet the result line must be
        // empty in both cases.
        if (c.message) {
            EXPECT_TRUE(sent().isEmpty()) << c.name;
            ASSERT_EQ(ui->count(), shown + 1) << c.name;
            EXPECT_EQ(ui->shown().back().text, QLatin1String(c.message)) << c.name;
        } else {
            EXPECT_EQ(sent().size(), 1) << c.name;
        }
    }
}

// --- the data mover dialogs ---------------------------------------------------------------------------

struct DataMoverDialogs : testsupport::OpsSim
{
};

TEST_F(DataMoverDialogs, DefineOrderAndAMaskedPassword)
{
    auto *d = opendialog<Tdefdatamover_f>();
    ASSERT_NE(d, nullptr);
    d->edit("name")->setText(QStringLiteral("NAS1"));
    d->edit("hla")->setText(QStringLiteral("ADDR1"));
    d->edit("user")->setText(QStringLiteral("USER1"));
    rec->clear();
    d->okbutClick();
    // The test fills in the name, address and user; the format, port, online state and type come
    // from the dialog's defaults. The empty password is left out, and the parameters keep this
    // fixed order.
    EXPECT_EQ(sent().value(0),
              QStringLiteral(
                  "def datam NAS1 dataf=NetAppDump lla='10000' onl=Yes hla='ADDR1' user='USER1' typ=NAS"));
    // The server wants a password: the dialog stays open.
    EXPECT_TRUE(d->isVisible());

    // A mover of that name exists: the command goes as typed, the log shows no password.
    d->edit("name")->setText(QStringLiteral("NASMOVER1"));
    d->edit("pas")->setText(QStringLiteral("Se3cretPw"));
    genlog_f()->clearlines();
    rec->clear();
    d->okbutClick();
    EXPECT_TRUE(sent().value(0).contains(u"pas='Se3cretPw'")) << sent().value(0).toStdString();
    const QString log = genlog_f()->lines().join(u'\n');
    EXPECT_TRUE(log.contains(u"ANR2147E")) << log.toStdString();
    // The absence of the password would also hold if the command were missing from the log, so the
    // masked form is looked for as well. The masking concerns the log alone, since the server
    // received the real value.
    EXPECT_FALSE(log.contains(u"Se3cretPw"));
    EXPECT_TRUE(log.contains(u"pas=*****"));
}

TEST_F(DataMoverDialogs, UpdateLeavesOutWhatItCannotShow)
{
    db(0, QStringLiteral("UPDATE DATAMOVERS SET ONLINE='Maybe' WHERE MOVER_NAME='NASMOVER1'"));
    auto *d = opendialog<Tupddatamover_f>(QStringLiteral("NASMOVER1"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edit("name")->text(), QStringLiteral("NASMOVER1"));
    // The value Maybe is not among the choices, so the box is left with nothing selected instead
    // of falling back to its first entry.
    EXPECT_EQ(d->combo("onl")->currentIndex(), -1);
    EXPECT_EQ(d->edit("hla")->text(), QStringLiteral("nas1.example.net"));
    rec->clear();
    d->okbutClick();
    // With nothing selected, onl is left out and the server's own value stays untouched. Sending a
    // default here would change the mover's state unasked. The empty password is not sent either,
    // and the accepted command closes the dialog.
    EXPECT_EQ(sent().value(0),
              QStringLiteral("upd datam NASMOVER1 hla='nas1.example.net' lla='10000' user='ndmp'"));
    EXPECT_FALSE(d->isVisible());
}

} // namespace
