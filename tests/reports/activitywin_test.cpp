// The activity windows against simulated servers: the process summary's clicks and detail, NAS
// runs of a 6.4 and a 6.3 server, the application clients' totals and message tabs (also over
// more nodes than the old tab table held, and printed), the files not backed up and the data
// placement with the volumes it asks for.
#include "display/gengrid.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/perselect.h"
#include "platform/stringgrid.h"
#include "reports/baactivity.h"
#include "reports/failfiles.h"
#include "reports/nassum.h"
#include "reports/placeanal.h"
#include "reports/procsum.h"
#include "reports/tdpmessages.h"
#include "sim/collector/collector.h"
#include "sim/collector/faults.h"
#include "tests/operations/opsfixture.h"
#include "tests/support/gridcells.h"
#include "tests/support/pdfreadback.h"
#include "tests/support/runtool.h"
#include "wire/clock.h"
#include "wire/formatters.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using testsupport::column;
using testsupport::rowof;
using testsupport::spinUntil;

// Google Test finds this overload through the namespace of QString, the global one, so it has to
// stand outside the unnamed namespace below. With it a failed comparison prints the text itself.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// What the grid shows in a cell, formatted.
QString shown(const Theadgrid_f &hg, int col, int row)
{
    // Asks the model for the display role, which applies the column's format; cellat gives the
    // value the cell holds. Tests use both where a figure and its appearance have to be told
    // apart.
    return hg.model->data(hg.model->index(row, col), Qt::DisplayRole).toString();
}

// Fixture for the windows of this file on top of the simulated servers. A test opens a window with
// open, widens its period with wide, and compares the grid with what atslot reads directly from
// the server's tables. The using-declaration makes db a public member here, which the free
// function tdpnode relies on.
struct ActivityWindows : testsupport::OpsSim
{
    using OpsSim::db;

    // Guarded pointers: one whose window is already gone reads as null, so TearDown does not
    // delete that window twice.
    QList<QPointer<Tjform>> windows;

    // The windows go first, while the simulated servers of the base fixture still stand. The
    // general grid comes from the global gengrid_f, not from this fixture, so it is hidden and not
    // deleted.
    void TearDown() override
    {
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        if (Tgengrid_f *g = gengrid_f())
            g->hide();
        OpsSim::TearDown();
    }

    // A statement straight on the server of a slot: its rows.
    QList<QVariantList> atslot(int at, const QString &sql, const QVariantList &args = {})
    {
        QList<QVariantList> rows;
        // The callback fills rows by reference, so rows is complete when withIsp returns. Callers
        // pick single values with value(0).value(0), which gives an invalid variant instead of
        // failing when no row came back.
        svc->collector().withIsp(at, [&](sim::IspServer &srv) {
            srv.db().query(sql, args, &rows);
            return sim::IspResult{};
        });
        return rows;
    }

    // The window on server (or "All servers" with col -2), built over the last three days and
    // the coming one, which hold every demo row whatever the hour.
    template <class W> W *open(const QString &server, int col = 0)
    {
        auto *w = new W(nullptr, col == -2, W::kWinnum);
        // Listed at once, so that the window is still deleted in TearDown when an ASSERT leaves
        // the test early.
        windows.append(w);
        w->resize(1200, 800);
        w->settarget(server, col);
        return w;
    }
    template <class W> void wide(W *w)
    {
        // The day comes from the program's own clock, which also stamps the messages of tdpnode,
        // so that the period and the rows written by a test agree.
        const QDate today = korv::clock().now().date();
        w->period->setperiod({today.addDays(-3), 0, today.addDays(1), 0});
        w->updatecontent();
    }

    // Requests recorded so far. Taken before and after an action, it tells whether the action
    // asked a server; rec->clear() sets it back.
    int requests() const { return int(rec->requests().size()); }
};

} // namespace

TEST_F(ActivityWindows, ProcessSummaryClicksOnlySelectAndTheDetailCopiesItsRows)
{
    auto *w = open<Tprocsum_f>(QStringLiteral("SRV1"));
    wide(w);
    w->show();
    // The clicks below go to positions of cells on the screen, so the window has to be shown and
    // laid out first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    Theadgrid_f *hg = w->list->hg;
    // Column 1 holds the process number, by which rows are found throughout this test; row numbers
    // change with sorting.
    const int longone = rowof(*hg, 1, QStringLiteral("809"));
    ASSERT_GE(longone, 0);
    EXPECT_EQ(hg->cellat(4, longone), QStringLiteral("1 02:05"));
    EXPECT_TRUE(hg->cellat(5, longone).startsWith(QStringLiteral("MOVE DATA   ")));
    QStringList panels;
    // A panel reads "name : figure"; the part before the first separator is its name. Their order
    // is the numbering of processfamily, from 0 for reclamation to 6 for moved data.
    for (QLabel *p : w->panels)
        panels << p->text().section(QStringLiteral(" : "), 0, 0);
    EXPECT_EQ(panels, (QStringList{"Reclamation", "Offsite recl.", "Migration", "Pool backup", "Protect pool",
                                   "DB backup", "Move data"}));

    // Sorted by number, a row chosen: clicks on cells select and ask nothing.
    hg->headerSectionClick(1);
    // Kept to compare with after the clicks and after the update: neither may sort the rows anew.
    const QStringList order = column(*hg, 1);
    // Clicks the middle of a cell as a user would. The cell has to be scrolled into view
    // beforehand, because visualRect gives a place outside the viewport for one that is not.
    const auto clickcell = [hg](int col, int row) {
        const QRect cell = hg->localgrid->visualRect(hg->model->index(row, col));
        QTest::mouseClick(hg->localgrid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    const int before = requests();
    hg->localgrid->scrollTo(hg->model->index(rowof(*hg, 1, QStringLiteral("805")), 5));
    clickcell(5, rowof(*hg, 1, QStringLiteral("805")));
    EXPECT_EQ(hg->cell(1), QStringLiteral("805"));
    hg->localgrid->scrollTo(hg->model->index(rowof(*hg, 1, QStringLiteral("807")), 2));
    clickcell(2, rowof(*hg, 1, QStringLiteral("807")));
    // Lets work that a click may have queued run before the requests are counted; otherwise a late
    // request would go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(hg->cell(1), QStringLiteral("807"));
    EXPECT_EQ(column(*hg, 1), order);

    // "Update now" asks again and keeps the order and the chosen process.
    QAction *update = w->list->action(QStringLiteral("updatenow"));
    ASSERT_NE(update, nullptr);
    update->trigger();
    // The answers arrive through the event loop, so the grid may be compared only when the window
    // is no longer busy.
    EXPECT_TRUE(spinUntil([w] { return !w->busy(); }));
    EXPECT_GT(requests(), before);
    EXPECT_EQ(column(*hg, 1), order);
    // The choice is kept by process number although the rows have been filled in again.
    EXPECT_EQ(hg->cell(1), QStringLiteral("807"));

    // The detail of the move: its messages from the activity log, coloured by severity.
    hg->selectrow(rowof(*hg, 1, QStringLiteral("801")));
    // Start and end of the chosen process. They become the bounds of the detail's select, so they
    // are read before the detail opens.
    const QString start = hg->cell(2), stop = hg->cell(3);
    rec->clear();
    w->showdetails();
    auto *d = w->findChild<Tprocsumdetail_f *>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(spinUntil([d] { return !d->busy(); }));
    // Asked once, as a command to the row's server.
    ASSERT_EQ(rec->requests().size(), 1);
    // The statement is a select, yet it goes out with key C and not with the S that the other
    // tests look for.
    EXPECT_EQ(rec->requests().front().key, QStringLiteral("C"));
    EXPECT_EQ(rec->requests().front().server, QStringLiteral("SRV1"));
    EXPECT_EQ(rec->requests().front().p1,
              QStringLiteral("select date_time,message from actlog where date_time between '") + start +
                  QStringLiteral("' and '") + stop + QStringLiteral("' and process=801"));
    // The same messages read directly from the server, between the start and end the detail itself
    // holds and in order of time, so that line r here is row r of the grid.
    const QList<QVariantList> lines = atslot(
        slots[0],
        QStringLiteral("SELECT DATE_TIME,MESSAGE FROM ACTLOG WHERE PROCESS=801 AND DATE_TIME BETWEEN ? "
                       "AND ? ORDER BY DATE_TIME"),
        {d->start, d->stop});
    ASSERT_EQ(lines.size(), 4);
    Theadgrid_f *dg = d->list->hg;
    ASSERT_EQ(dg->rowcount(), 4);
    QStringList expected;
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(dg->cellat(1, r), lines.at(r).value(1).toString());
        // A copied line is the date in the console's format, two spaces and the message. The lines
        // are joined by line feeds with none after the last.
        expected << formatcell(-8, lines.at(r).value(0).toString(), korv::consolelocale()) +
                        QStringLiteral("  ") + lines.at(r).value(1).toString();
    }
    // The second message is the warning and the one after it the error. gethgcolor takes the
    // colour a cell would otherwise have and returns it unchanged where severity has no say:
    // 0x123456 comes back for the first message and for the date column. The values are in
    // blue-green-red order, so 0xCCFFFF is a pale yellow and 0xBBBBFF a pale red.
    const int warning = rowof(*dg, 1, lines.at(1).value(1).toString());
    EXPECT_EQ(d->gethgcolor(1, warning, 0x123456), 0xCCFFFF);
    EXPECT_EQ(d->gethgcolor(1, warning + 1, 0x123456), 0xBBBBFF);
    EXPECT_EQ(d->gethgcolor(1, 0, 0x123456), 0x123456);
    EXPECT_EQ(d->gethgcolor(0, warning, 0x123456), 0x123456);
    // The selected row keeps the selection yellow over a warning's and an error's colour.
    EXPECT_EQ(d->gethgcolor(1, warning, 0x80FFFF), 0x80FFFF);
    EXPECT_EQ(d->gethgcolor(1, warning + 1, 0x80FFFF), 0x80FFFF);
    // Emptied first, so that text left from before cannot pass for the copy.
    QApplication::clipboard()->clear();
    d->copybut->click();
    EXPECT_EQ(QApplication::clipboard()->text(), expected.join(u'\n'));
    d->close();
}

TEST_F(ActivityWindows, NasSummaryOfA64AndA63Server)
{
    // Two more servers that differ in their level, 6.4 and 6.3. A negative slot means that the
    // server could not be defined.
    const int s64 = testsupport::definelevelserver(svc->collector(), servarr, "NAS64", 6, 4);
    const int s63 = testsupport::definelevelserver(svc->collector(), servarr, "NAS63", 6, 3);
    ASSERT_GE(s64, 0);
    ASSERT_GE(s63, 0);
    for (const int at : {s64, s63}) {
        const QString server = at == s64 ? QStringLiteral("NAS64") : QStringLiteral("NAS63");
        SCOPED_TRACE(server.toStdString());
        const QString nas =
            atslot(at, QStringLiteral("SELECT NODE_NAME FROM NODES WHERE NODETYPE='NAS' ORDER BY NODE_NAME"))
                .value(0)
                .value(0)
                .toString();
        ASSERT_FALSE(nas.isEmpty());
        auto *w = open<Tnassum_f>(server);
        // Drops what the window asked while opening, so that the single select counted below is
        // the one of the update in wide.
        rec->clear();
        wide(w);
        QStringList selects;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == u"S")
                selects << r.p1;
        ASSERT_EQ(selects.size(), 1);
        // The extended summary table is asked of the 6.4 server alone.
        EXPECT_EQ(selects.first().contains(QStringLiteral(" from summary_extended where ")), at == s64)
            << selects.first().toStdString();
        Theadgrid_f *hg = w->list->hg;
        // The NAS backup and SnapMirror runs, not the restore.
        QStringList runs;
        for (int r = 0; r < hg->rowcount(); ++r)
            if (hg->cellat(1, r) == nas)
                runs << hg->cellat(4, r);
        // Sorted because the order of the rows is not what is tested here.
        runs.sort();
        EXPECT_EQ(runs, (QStringList{"NAS Backup", "NAS Backup", "NAS Backup", "NAS SnapMirror"}));
        // Two runs are picked out by their figures: one whose start equals its end, and the full
        // backup of 51200 MB. The product is formed in qint64 because 53687091200 bytes do not fit
        // an int.
        int zero = -1, full = -1;
        for (int r = 0; r < hg->rowcount(); ++r) {
            if (hg->cellat(1, r) != nas)
                continue;
            if (hg->cellat(2, r) == hg->cellat(3, r))
                zero = r;
            if (getint64(hg->cellat(8, r)) == qint64(51200) * 1048576)
                full = r;
        }
        ASSERT_GE(zero, 0);
        ASSERT_GE(full, 0);
        // A run without duration has the rate 0 and the length 0; a division by its duration would
        // have no result.
        EXPECT_EQ(hg->cellat(9, zero), QStringLiteral("0"));
        EXPECT_EQ(hg->cellat(7, zero), QStringLiteral("0"));
        // Two hours.
        EXPECT_EQ(shown(*hg, 7, full), QStringLiteral("02:00"));
        // Bytes per hour: the amount divided by the two hours, 26843545600.
        EXPECT_EQ(hg->cellat(9, full), QString::number(qint64(51200) * 1048576 / 2));
        if (at == s64) {
            EXPECT_EQ(hg->cellat(5, full), QStringLiteral("Full"));
            EXPECT_EQ(hg->cellat(6, full), QStringLiteral("/vol/vol0"));
        } else {
            // Joining a whole column to an empty text shows that none of its cells holds anything,
            // the rows of other nodes included.
            EXPECT_EQ(column(*hg, 5).join(QString()), QString());
            EXPECT_EQ(column(*hg, 6).join(QString()), QString());
        }
        EXPECT_TRUE(w->total->text().startsWith(QStringLiteral("Total data amount : ")));

        // Under a locale with a decimal comma the figures stay the same.
        QStringList cells[2];
        // The first pass collects the cells under the locale in use, the second after switching to
        // a decimal comma and reading again. Column 7 is taken both as held and as shown, so
        // neither the writing nor the reading of its fraction may follow the locale.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                korv::FormatLocale comma;
                comma.decimalseparator = u',';
                comma.thousandseparator = u'.';
                hg->setformatlocale(comma);
                w->updatecontent();
            }
            for (int r = 0; r < hg->rowcount(); ++r)
                cells[pass] << hg->cellat(7, r) + u'|' + shown(*hg, 7, r) + u'|' + hg->cellat(9, r);
        }
        EXPECT_EQ(cells[1], cells[0]);
    }
}

TEST_F(ActivityWindows, TdpActivityTotalsTheServersAggregates)
{
    auto *w = open<Ttdpactivity_f>(QStringLiteral("SRV1"));
    wide(w);
    // The window's own time condition, ready to follow a column name. With it the control queries
    // cover the same span as the window.
    const QString within = w->period->period();
    const QList<QVariantList> sum =
        atslot(slots[0], QStringLiteral(
                             "SELECT sum(BYTES),count(*) FROM SUMMARY WHERE ENTITY IN (SELECT NODE_NAME FROM "
                             "FILESPACES WHERE FILESPACE_TYPE LIKE '%API%' OR (FILESPACE_TYPE='VSS' AND "
                             "FILESPACE_NAME NOT LIKE '%SystemState%' AND FILESPACE_NAME NOT LIKE "
                             "'%Hyper-V%')) AND START_TIME") +
                             within);
    // The total is compared only if there is something to add up; an empty sum would agree with an
    // empty window.
    ASSERT_GT(sum.value(0).value(1).toInt(), 0);
    EXPECT_EQ(w->showsum->text(),
              QStringLiteral("     Total data amount : ") +
                  formatbytesfloat(sum.value(0).value(0).toDouble(), korv::consolelocale()));

    // The first application client's one restore: an hour and 25 minutes.
    const QString node = atslot(slots[0], QStringLiteral("SELECT min(NODE_NAME) FROM FILESPACES WHERE "
                                                         "FILESPACE_TYPE LIKE '%API%'"))
                             .value(0)
                             .value(0)
                             .toString();
    // Exactly one restore, or the search below could settle on another row than the one whose
    // figures are expected.
    ASSERT_EQ(atslot(slots[0],
                     QStringLiteral("SELECT count(*) FROM SUMMARY WHERE ENTITY=? AND ACTIVITY='RESTORE' AND "
                                    "START_TIME") +
                         within,
                     {node})
                  .value(0)
                  .value(0)
                  .toInt(),
              1);
    Theadgrid_f *hg = w->list->hg;
    int restore = -1;
    for (int r = 0; r < hg->rowcount(); ++r)
        if (hg->cellat(1, r) == node && hg->cellat(2, r) == u"RESTORE")
            restore = r;
    ASSERT_GE(restore, 0);
    EXPECT_EQ(hg->cellat(4, restore), QStringLiteral("01:25"));
    // 3 GB are 3221225472 bytes, hence the 64-bit product.
    EXPECT_EQ(hg->cellat(3, restore), QString::number(qint64(3) * 1073741824));
}

namespace {

// The colour in the middle of a tab's severity image.
QRgb tabmark(const QTabWidget *pages, int i)
{
    return pages->tabIcon(i).pixmap(12, 12).toImage().pixel(6, 6);
}

} // namespace

namespace {

// An application client of server i with its messages (severity, text) an hour ago.
void tdpnode(ActivityWindows &t, int i, const QString &node,
             const QList<std::pair<const char *, QString>> &messages)
{
    // An hour ago lies inside the period set by wide at any time of day.
    const QString when =
        korv::clock().now().addSecs(-3600).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.000000"));
    // The file space type makes the node an application client: the windows choose nodes whose
    // type contains API.
    t.db(i,
         QStringLiteral("INSERT INTO FILESPACES (NODE_NAME,FILESPACE_NAME,FILESPACE_ID,FILESPACE_TYPE) "
                        "VALUES (?,'/tdp',1,'API:DB2')"),
         {node});
    // Every message gets the number 4991, even one whose text begins with ANE4994S. The statistics
    // are therefore recognised by their text and not by the number in the log.
    for (const auto &m : messages)
        t.db(
            i,
            QStringLiteral("INSERT INTO ACTLOG (DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR,NODENAME) VALUES "
                           "(?,4991,?,?,'CLIENT',?)"),
            {when, QLatin1String(m.first), m.second, node});
}

} // namespace

TEST_F(ActivityWindows, TdpMessagesTabPerNodeAlsoForMoreThan201Nodes)
{
    // 205 more application clients, and one whose severe message is the statistics alone.
    for (int i = 0; i < 205; ++i) {
        // The names run from TDPX000 to TDPX204. Even numbers carry an error and odd ones plain
        // information, so neighbouring tabs differ in their mark.
        const QString node = QStringLiteral("TDPX%1").arg(i, 3, 10, QLatin1Char('0'));
        tdpnode(*this, 1, node,
                {{i % 2 ? "I" : "E", QStringLiteral("ANE4991I TDP backup of %1 started.").arg(node)}});
    }
    tdpnode(*this, 1, QStringLiteral("TDPY"),
            {{"W", QStringLiteral("ANE4993W TDP backup skipped an object.")},
             {"S", QStringLiteral("ANE4994S TDP application client statistics.")}});
    // Both texts have five characters or fewer, so this node gets no tab in spite of its error.
    tdpnode(*this, 1, QStringLiteral("TDPQUIET"),
            {{"E", QStringLiteral("OK")}, {"S", QStringLiteral("Fail")}});
    auto *w = open<Ttdpmessages_f>(QStringLiteral("SRV2"));
    wide(w);
    const QString filter =
        QStringLiteral(
            "FROM ACTLOG WHERE NODENAME IN (SELECT NODE_NAME FROM FILESPACES WHERE FILESPACE_TYPE LIKE "
            "'%API%' OR "
            "(FILESPACE_TYPE='VSS' AND FILESPACE_NAME NOT LIKE '%SystemState%' AND FILESPACE_NAME NOT LIKE "
            "'%Hyper-V%')) AND DATE_TIME") +
        w->period->period();
    // Counted directly on the server, because its demo rows contribute nodes of their own.
    const int nodes = atslot(slots[1], QStringLiteral("SELECT count(DISTINCT NODENAME) ") + filter)
                          .value(0)
                          .value(0)
                          .toInt();
    // The nodes whose longest message has at most five characters. coalesce turns a missing text
    // into an empty one; otherwise a node with nothing but missing texts would have a null maximum
    // and drop out of the list.
    const QList<QVariantList> quiet = atslot(
        slots[1], QStringLiteral("SELECT NODENAME ") + filter +
                      QStringLiteral(" GROUP BY NODENAME HAVING max(length(coalesce(MESSAGE,'')))<=5"));
    // The 205 numbered nodes, TDPY and TDPQUIET are the least there can be.
    ASSERT_GE(nodes, 207);
    ASSERT_FALSE(quiet.isEmpty());
    EXPECT_EQ(quiet.back().value(0).toString(), QStringLiteral("TDPQUIET"));

    // Every node with a message longer than five characters has its tab and only its rows; the
    // others none, and the label counts them.
    QStringList tabs;
    // The title of a tab is its node, and column 0 of each of its rows has to name the same one.
    for (Ttdpmsgdetail_f *t : w->tabwindows()) {
        tabs << t->windowTitle();
        for (int r = 0; r < t->model->rowCount(); ++r)
            EXPECT_EQ(t->model->row(r).value(0), t->windowTitle()) << r;
    }
    EXPECT_EQ(tabs.size(), nodes - quiet.size());
    for (const QVariantList &q : quiet)
        EXPECT_FALSE(tabs.contains(q.value(0).toString()));
    // The last of the numbered nodes, past the 201 of the test's name.
    EXPECT_TRUE(tabs.contains(QStringLiteral("TDPX204")));
    EXPECT_EQ(w->countlabel->text(),
              QStringLiteral("%1 nodes; %2 without messages longer than 5 characters have "
                             "no tab")
                  .arg(nodes)
                  .arg(quiet.size()));

    // The severity marks: an error, none, and a warning whose statistics' severe message does
    // not count.
    const QRgb yellow = qRgb(0xF0, 0xC0, 0x20), red = qRgb(0xE0, 0x20, 0x20);
    // The position in tabs serves as the page number, so tabwindows has to list the tabs in the
    // order of the pages.
    EXPECT_EQ(tabmark(w->platpage, int(tabs.indexOf(QStringLiteral("TDPX000")))), red);
    // No mark means a transparent pixel, whatever its other channels say.
    EXPECT_EQ(qAlpha(tabmark(w->platpage, int(tabs.indexOf(QStringLiteral("TDPX001"))))), 0);
    EXPECT_EQ(tabmark(w->platpage, int(tabs.indexOf(QStringLiteral("TDPY")))), yellow);
}

TEST_F(ActivityWindows, TdpMessagesPrintTheActiveTabOnShadedBands)
{
    QList<std::pair<const char *, QString>> messages;
    // Seven messages, an odd number: with a band behind every second row three bands are expected,
    // and starting the shading one row off would give four.
    for (int i = 0; i < 7; ++i)
        messages.append({"I", QStringLiteral("ANE4991I TDP backup of database %1 started.").arg(i)});
    tdpnode(*this, 0, QStringLiteral("TDPPRINT"), messages);
    auto *w = open<Ttdpmessages_f>(QStringLiteral("SRV1"));
    wide(w);
    Ttdpmsgdetail_f *tab = nullptr;
    for (Ttdpmsgdetail_f *t : w->tabwindows())
        if (t->windowTitle() == u"TDPPRINT")
            tab = t;
    ASSERT_NE(tab, nullptr);
    const int rows = tab->model->rowCount();
    ASSERT_EQ(rows, 7);
    // Printing takes the tab in front, so the one with the seven messages is brought there.
    w->platpage->setCurrentWidget(tab);

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("tdp.pdf"));
    EXPECT_EQ(testsupport::printtopdf(w, pdf), 1);

    const QString text = testsupport::runtool(QStringLiteral("pdftotext"),
                                              {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The search goes on from the last place found, so the messages have to appear in the order of
    // their rows. A message not found leaves the place where it was.
    int from = 0;
    for (int r = 0; r < rows; ++r) {
        const QString message = tab->model->data(tab->model->index(r, 1), Qt::DisplayRole).toString();
        // The first 40 characters are enough: the number that tells the messages apart is the
        // 33rd.
        const qsizetype at = text.indexOf(message.left(40), from);
        EXPECT_GE(at, 0) << message.toStdString();
        from = int(std::max<qsizetype>(at, from));
    }
    // The page as an image: one grey band behind every second row, to the right of the text.
    testsupport::runtool(QStringLiteral("pdftoppm"),
                         {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                          QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("page"))});
    // With -singlefile the image gets no page number in its name, just the extension.
    const QImage page(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    // A column of pixels at nine tenths of the width, where a band is crossed but no text.
    const int x = page.width() * 9 / 10;
    // Runs of grey at least three pixels high; the rules are thinner.
    int bands = 0, run = 0;
    // Goes one step past the last line and takes it as white, which closes a band that reaches the
    // lower edge.
    for (int y = 0; y <= page.height(); ++y) {
        const QRgb p = y < page.height() ? page.pixel(x, y) : qRgb(255, 255, 255);
        // Grey means equal channels within 11 of 0xC0; the margin allows for the rounding of the
        // rendering.
        if (qAbs(qRed(p) - 0xC0) < 12 && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) {
            ++run;
            continue;
        }
        // Counts a run when it ends. At 40 dots per inch three pixels are 5.4 points, more than a
        // rule and less than a line of text.
        bands += run >= 3;
        run = 0;
    }
    EXPECT_EQ(bands, rows / 2);
}

TEST_F(ActivityWindows, FilesNotBackedUpFromBothMessagesOrNone)
{
    // SRV2 and SRV3 make the view of all servers; SRV2 has no such messages.
    const QList<QVariantList> messages =
        atslot(slots[2],
               QStringLiteral("SELECT NODENAME,MSGNO FROM ACTLOG WHERE MSGNO IN (4987,4007) ORDER BY MSGNO"));
    // Sorted by number, message 4007 comes first and 4987 second; the expected rows below rely on
    // it.
    ASSERT_EQ(messages.size(), 2);
    db(1, QStringLiteral("DELETE FROM ACTLOG WHERE MSGNO IN (4987,4007)"));

    auto *w = open<Tfailfiles_f>(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w->crossmode);
    // The view of all servers offers no single nodes, unlike the window on one server further
    // down.
    EXPECT_EQ(w->nodecombo->count(), 1);
    EXPECT_EQ(w->nodecombo->currentText(), QStringLiteral("All nodes"));
    rec->clear();
    w->doitbut->click();
    QStringList asked;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"S" && r.server == u"SRV2")
            asked << r.p1;
    // Two reads for each server, one per message number, and here both find nothing. SRV2 then
    // adds no row to the rows of SRV3.
    EXPECT_EQ(asked, (QStringList{"q act begind=-1 msgno=4987 or=cl", "q act begind=-1 msgno=4007 or=cl"}));
    Theadgrid_f *hg = w->list->hg;
    QStringList rows;
    // Server, node and file of each row, sorted on both sides because the order of the answers is
    // not tested.
    for (int r = 0; r < hg->rowcount(); ++r)
        rows << hg->cellat(0, r) + u'|' + hg->cellat(1, r) + u'|' + hg->cellat(2, r);
    rows.sort();
    QStringList expected{QStringLiteral("SRV3|") + messages.at(0).value(0).toString() +
                             QStringLiteral("|/home/o'brien/notes.txt"),
                         QStringLiteral("SRV3|") + messages.at(1).value(0).toString() +
                             QStringLiteral("|/data/db/lock file.dat")};
    expected.sort();
    EXPECT_EQ(rows, expected);

    // A server without such messages; the node filter of a single server.
    auto *other = open<Tfailfiles_f>(QStringLiteral("SRV2"));
    EXPECT_EQ(other->nodecombo->currentText(), QStringLiteral("All nodes"));
    ASSERT_GT(other->nodecombo->count(), 1);
    ASSERT_EQ(other->list->hg->rowcount(), 1);
    // The note stands in the node column of a single row, so the grid is not empty even without a
    // result.
    EXPECT_EQ(other->list->hg->cellat(1, 0), QStringLiteral("No data found"));
    // Entry 0 is "All nodes", so entry 1 is the first real node and adds the nodename condition.
    // The third time choice asks for three days back instead of one.
    other->nodecombo->setCurrentIndex(1);
    other->timeselect->setCurrentIndex(2);
    rec->clear();
    other->doitbut->click();
    EXPECT_EQ(rec->requests().size(), 2u);
    EXPECT_EQ(rec->requests().front().p1,
              QStringLiteral("q act begind=-3 msgno=4987 or=cl nodename=") + other->nodecombo->currentText());
    EXPECT_EQ(other->list->hg->cellat(1, 0), QStringLiteral("No data found"));

    // One of the two reads failing is no "nothing found": the status line names the server.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S:q act begind=-1 msgno=4007 or=cl")));
    // The window reads as soon as it has its target, so the fault has to be in place before and
    // can be taken away right after. The read of 4987 still succeeds without a result; taking that
    // for the whole answer would hide that the other half is unknown.
    auto *failed = open<Tfailfiles_f>(QStringLiteral("SRV2"));
    svc->clearFaults();
    EXPECT_FALSE(column(*failed->list->hg, 1).contains(QStringLiteral("No data found")));
    EXPECT_TRUE(failed->list->status->text().startsWith(QStringLiteral("SRV2 did not answer")))
        << failed->list->status->text().toStdString();
}

TEST_F(ActivityWindows, PlacementOfANodeAndAPoolAndTheVolumesUsed)
{
    // The node with archive and space-managed data in one pool.
    const QString hsm =
        atslot(slots[0], QStringLiteral("SELECT NODE_NAME FROM OCCUPANCY WHERE TYPE='SpMg' AND "
                                        "STGPOOL_NAME='HSMPOOL'"))
            .value(0)
            .value(0)
            .toString();
    ASSERT_FALSE(hsm.isEmpty());
    auto *w = open<Tplaceanal_f>(QStringLiteral("SRV1"));
    // Nothing is asked until a node or a pool is chosen.
    EXPECT_EQ(w->list->hg->rowcount(), 0);
    w->nodelist->setCurrentIndex(w->nodelist->findText(hsm));
    ASSERT_EQ(w->nodelist->currentText(), hsm);
    w->nodebut->click();
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Data placement for ") + hsm));
    Theadgrid_f *hg = w->list->hg;
    const int pool = rowof(*hg, 0, QStringLiteral("HSMPOOL"));
    ASSERT_GE(pool, 0);
    // Thirteen columns; archive and space-managed data share the archive columns.
    ASSERT_EQ(hg->columncount(), 13);
    QStringList cells;
    for (int c = 1; c < 13; ++c)
        cells << hg->cellat(c, pool);
    // The four backup columns stay empty, and the totals repeat the archive columns with one
    // decimal.
    EXPECT_EQ(cells, (QStringList{"", "", "", "", "2631.00", "2560.50", "2631.00", "1500", "2631.0", "2560.5",
                                  "2631.0", "1500"}));

    // A node and pool with volumes: the volumes of the node in the pool, asked after a node
    // query and after a pool query.
    const QList<QVariantList> used = atslot(
        slots[0], QStringLiteral("SELECT v.NODE_NAME,v.STGPOOL_NAME FROM VOLUMEUSAGE v JOIN OCCUPANCY o ON "
                                 "o.NODE_NAME=v.NODE_NAME AND o.STGPOOL_NAME=v.STGPOOL_NAME ORDER BY 1,2"));
    ASSERT_FALSE(used.isEmpty());
    // The join makes sure that the node also has occupancy in that pool, so that both queries
    // below show a row to select.
    const QString node = used.at(0).value(0).toString(), stg = used.at(0).value(1).toString();
    const QString want = QStringLiteral("q noded %1 stg=%2").arg(node, stg);
    w->nodelist->setCurrentIndex(w->nodelist->findText(node));
    w->nodebut->click();
    hg->selectrow(rowof(*hg, 0, stg));
    // After a node query the node comes from the query and the pool from the selected row; after
    // the pool query below it is the other way round. The command has to be the same in both
    // cases.
    EXPECT_EQ(w->volumescommand(), want);
    rec->clear();
    w->list->action(QStringLiteral("Showvolumesused1"))->trigger();
    EXPECT_EQ(sent(), QStringList{want});
    // The answer to the volume command is shown in the general grid, which TearDown hides again.
    ASSERT_NE(gengrid_f(), nullptr);
    EXPECT_GT(gengrid_f()->hg->rowcount(), 0);

    // A pool missing from the list is added, since findText would give -1 and no pool would be
    // chosen.
    if (w->poollist->findText(stg) < 0)
        w->poollist->addItem(stg);
    w->poollist->setCurrentIndex(w->poollist->findText(stg));
    w->poolbut->click();
    EXPECT_FALSE(w->nodemode);
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Data occupancy in ") + stg));
    hg->selectrow(rowof(*hg, 0, node));
    rec->clear();
    w->list->action(QStringLiteral("Showvolumesused1"))->trigger();
    EXPECT_EQ(sent(), QStringList{want});

    // A node name holding a quote reaches the select as one value and comes back.
    db(0, QStringLiteral("UPDATE OCCUPANCY SET NODE_NAME='O''NEIL' WHERE NODE_NAME=?"), {hsm});
    // The list was filled before the node was renamed in the table, so the new name is added by
    // hand and chosen as the last entry.
    w->nodelist->addItem(QStringLiteral("O'NEIL"));
    w->nodelist->setCurrentIndex(w->nodelist->count() - 1);
    rec->clear();
    w->nodebut->click();
    QStringList selects;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"S")
            selects << r.p1;
    ASSERT_EQ(selects.size(), 1);
    // Inside an SQL text a quote is written twice; a single one would end the value after the O.
    EXPECT_TRUE(selects.first().contains(QStringLiteral("where node_name='O''NEIL' group by")))
        << selects.first().toStdString();
    // The row for the pool shows that the server matched the name and not merely accepted the
    // statement.
    EXPECT_GE(rowof(*hg, 0, QStringLiteral("HSMPOOL")), 0);
    hg->selectrow(rowof(*hg, 0, QStringLiteral("HSMPOOL")));
    // A name with a quote is put in quotes in the command as well, while the plain names above
    // went without.
    EXPECT_EQ(w->volumescommand(), QStringLiteral("q noded 'O''NEIL' stg=HSMPOOL"));
}

TEST_F(ActivityWindows, ClientActivityOfANodeReadsItsSessionsByNodeAndNumber)
{
    // The node of the demo's backup and archive sessions, whose session 101 came twice.
    const QString node = atslot(slots[0], QStringLiteral("SELECT NODENAME FROM ACTLOG WHERE MSGNO=4953"))
                             .value(0)
                             .value(0)
                             .toString();
    ASSERT_FALSE(node.isEmpty());
    // Not opened through open, because initselect has to be set before settarget, which makes the
    // window read.
    auto *w = new Tbaactivity_f(nullptr, false, Tbaactivity_f::kWinnum);
    windows.append(w);
    w->initselect = node;
    rec->clear();
    w->settarget(QStringLiteral("SRV1"), 0);
    // The reads of the activity log.
    const auto actlog = [this] {
        // Picks the activity log reads out of what was sent by the beginning of the select; other
        // requests of the window do not count.
        QStringList out;
        for (const QString &c : sent())
            if (c.startsWith(QStringLiteral("select msgno,nodename,sessid,")))
                out << c;
        return out;
    };
    EXPECT_EQ(actlog().size(), 1) << "opened for a node, the window reads its sessions";
    const QDate today = korv::clock().now().date();
    w->period->setperiod({today.addDays(-3), 0, today.addDays(1), 0});
    w->gobut->click();
    const QStringList selects = actlog();
    // The read on opening and the one of the button; changing the period alone sends none.
    ASSERT_EQ(selects.size(), 2);
    // The order brings the messages of a session together and, within one number, puts the earlier
    // session before the later one. bawalk needs this to tell the two sessions 101 apart.
    EXPECT_TRUE(selects.last().endsWith(
        QStringLiteral("' and nodename='%1' order by nodename,sessid,date_time,msgno").arg(node)))
        << selects.last().toStdString();
    // An update, the user's or the automatic one, reads nothing.
    rec->clear();
    // In the other windows updatecontent reads again, which is why wide calls it; here the button
    // does the reading.
    w->updatecontent();
    EXPECT_TRUE(rec->requests().isEmpty());

    // Two backups of number 101 with their inspected counts; the session never placed is not
    // shown; the restore tab has no columns past the date.
    Theadgrid_f *backup = w->blocks[0]->hg;
    // Session 105 is included in the search so that it would turn up in the list if it were shown.
    // The cells are session, objects inspected and bytes: 20971520 are 20 MB. Sorting is by text,
    // so 12345 comes before 500.
    QStringList sessions;
    for (int r = 0; r < backup->rowcount(); ++r)
        if (backup->cellat(1, r) == u"101" || backup->cellat(1, r) == u"105")
            sessions << backup->cellat(1, r) + u'|' + backup->cellat(9, r) + u'|' + backup->cellat(4, r);
    sessions.sort();
    EXPECT_EQ(sessions, (QStringList{"101|12345|1320702443", "101|500|20971520"}));
    EXPECT_EQ(column(*w->blocks[2]->hg, 1).count(QStringLiteral("102")), 1);
    // Nine columns end with the date in column 8; the inspected count in column 9 belongs to the
    // backup tab.
    EXPECT_EQ(w->blocks[1]->hg->columncount(), 9);
}
