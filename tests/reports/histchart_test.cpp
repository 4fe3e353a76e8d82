// The two-year history chart windows: the points of a small chart, the library's volume
// distribution and the process lists on hand-made data; the ten windows against the simulated
// collector's demo servers (the rings each one fetches, its small charts and print slots, the
// clicks into the large chart, the page head of a window on another server).

#include "core/registry.h"
#include "display/histdisp.h"
#include "display/myline.h"
#include "reports/histchart.h"
#include "tests/display/rings.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/pdfreadback.h"
#include "tests/support/runtool.h"
#include "tests/support/scriptedui.h"

#include <QApplication>
#include <QFocusEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using korv::HistPoint;
using korv::ProcessItem;
using korv::VolumeDay;
using testsupport::ringof;

// The two flags choose division by 1024 and whether zero days are kept. Division drops the
// fraction, so 1536 and 2047 both become 1 and 5 becomes 0. The filter looks at the value before
// dividing, which is why the 5 keeps its point, and -1 stands for a day without a value.
TEST(HistoryCharts, SmallChartDrawsDaysAboveZeroInDateOrderAndDividesToGigabytes)
{
    // Wrapped: the two oldest days at the end of the ring, the newest at its start.
    const trec365 r =
        ringof(728, {{728, 45000, 0}, {729, 45001, 1536}, {0, 45002, -1}, {1, 45003, 2047}, {2, 45004, 5}});
    // A day above 0 is drawn even when it shows as 0 GB.
    EXPECT_EQ(korv::minichartpoints(r, true, false),
              (std::vector<HistPoint>{{45001, 1}, {45003, 1}, {45004, 0}}));
    // Without the division the same three days come back, so the first flag changes values and
    // never the choice of days.
    EXPECT_EQ(korv::minichartpoints(r, false, false),
              (std::vector<HistPoint>{{45001, 1536}, {45003, 2047}, {45004, 5}}));
    // The vaulting window draws the zero counts too; a day without a value stays out.
    EXPECT_EQ(korv::minichartpoints(r, false, true),
              (std::vector<HistPoint>{{45000, 0}, {45001, 1536}, {45003, 2047}, {45004, 5}}));
    // A default ring holds no days, and keeping zeros must not turn its unused slots into a line
    // of zero points.
    EXPECT_TRUE(korv::minichartpoints(trec365(), false, true).empty());
}

// The two rings are matched by day number, not by slot: the same days sit at slots 5 to 7 in one
// and 700 to 703 in the other. The results are running totals, so each value is the upper edge of
// its band.
TEST(HistoryCharts, VolumeDistributionStacksScratchDatabaseBackupAndData)
{
    // Day 45002 has no value (-1) and day 45003 is absent; both count as 0 scratch volumes.
    const trec365 scratch = ringof(5, {{5, 45000, 10}, {6, 45001, 7}, {7, 45002, -1}});
    // One number carries two counts: the low 16 bits are the database backup volumes and the part
    // above them the data volumes. So 3 + 5 * 65536 means 3 and 5, and 2 * 65536 means 0 and 2.
    const trec365 priv =
        ringof(700, {{700, 45000, 3 + 5 * 65536}, {701, 45001, 0}, {702, 45002, 4}, {703, 45003, 2 * 65536}});
    // Day 45000 stacks 10, then 10 + 3 = 13, then 13 + 5 = 18. Day 45001 is left out although it
    // has 7 scratch volumes, because its packed value is 0.
    EXPECT_EQ(korv::volumedistribution(scratch, priv),
              (std::vector<VolumeDay>{{45000, 10, 13, 18}, {45002, 0, 4, 4}, {45003, 0, 0, 2}}));
}

// The part before "#" picks the list and the part after it becomes the shown name. The third field
// keeps the key without its "P_", since that is what a later fetch has to ask for.
TEST(HistoryCharts, ProcessKeysIntoTheSixListsKeepingTheirKeys)
{
    // The VACO_ line is mixed in to show that the process parser skips keys of another kind.
    const QString keys = QStringLiteral("P_MIGRATION#DISKPOOL\r\n"
                                        "P_ORECLAMATION#COPYPOOL\r\n"
                                        "P_PROTECT STGPOOL#CONTPOOL\r\n"
                                        "P_RECLAMATION#TAPEPOOL\r\n"
                                        "P_RECLAMATION#TAPEPOOL OFFSITE\r\n"
                                        "P_STGPOOL BACKUP#DISKPOOL\r\n"
                                        "P_EXPIRATION\r\n"
                                        "P_BACKUP DB\r\n"
                                        "VACO_VAULT1\r\n");
    // "TAPEPOOL OFFSITE" is shown as TAPEPOOL but keeps its full key, so two rows may look alike
    // and differ only in the key. "BACKUP DB" has no "#", so it goes to the last list and its
    // blank does not cut the name.
    const std::vector<ProcessItem> want = {
        {0, "DISKPOOL", "MIGRATION#DISKPOOL"},
        {1, "COPYPOOL", "ORECLAMATION#COPYPOOL"},
        {2, "CONTPOOL", "PROTECT STGPOOL#CONTPOOL"},
        {3, "TAPEPOOL", "RECLAMATION#TAPEPOOL"},
        {3, "TAPEPOOL", "RECLAMATION#TAPEPOOL OFFSITE"},
        {4, "DISKPOOL", "STGPOOL BACKUP#DISKPOOL"},
        {5, "EXPIRATION", "EXPIRATION"},
        {5, "BACKUP DB", "BACKUP DB"},
    };
    EXPECT_EQ(korv::processitems(keys), want);
    // Only the VACO_ prefix is removed; the underscore inside OFF_SITE belongs to the name and
    // stays.
    EXPECT_EQ(korv::vaultnames(QStringLiteral("VACO_VAULT1\r\nVACO_OFF_SITE\r\nP_EXPIRATION\r\n")),
              (QStringList{"VAULT1", "OFF_SITE"}));
}

namespace {

// Tests open a window through open(), which settles its target, then note the size of the
// recorder's request list before an action and pass that number to ringkeys() to see what the
// action fetched.
class HistoryWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(demo.start());
        ui = std::make_unique<testsupport::ScriptedUi>();
    }
    // An answer scripted but not used means that an expected question never came up, so leftovers
    // fail the test.
    void TearDown() override { EXPECT_EQ(ui->unused(), 0); }

    // Opens window num for server and gives the history keys it fetched.
    std::unique_ptr<Thistchart_f> open(int num, const QString &server, QStringList *keys = nullptr)
    {
        // The window comes from the registry by its number, so the registration is tested along
        // with the window.
        const korv::FormCreator create = korv::formcreator(num);
        EXPECT_TRUE(create) << num;
        if (!create)
            return nullptr;
        std::unique_ptr<Thistchart_f> w(dynamic_cast<Thistchart_f *>(create(nullptr, false, num)));
        EXPECT_TRUE(w) << num;
        if (!w)
            return nullptr;
        w->resize(1000, 700);
        // Noted just before settarget(), so that the keys handed back are those this window asked
        // for and not those of windows opened earlier in the test.
        const qsizetype before = demo.rec->requests().size();
        w->settarget(server, 0);
        if (keys)
            *keys = ringkeys(before);
        return w;
    }
    // Looks at the requests from index from onwards and keeps the history fetches, whose key is
    // "X/D" and whose p2 is the history key. The result is sorted, so tests do not depend on the
    // order of fetching, but expected lists must be written in sorted order.
    QStringList ringkeys(qsizetype from) const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : demo.rec->requests().mid(from))
            if (r.key == QLatin1String("X/D")) {
                // A refused fetch is reported with its key, yet still listed, so the comparison of
                // keys stays complete.
                EXPECT_EQ(r.rc, 0) << r.p2.toStdString();
                out.append(r.p2);
            }
        out.sort();
        return out;
    }

    testsupport::CleanState clean;
    testsupport::DemoConsole demo;
    std::unique_ptr<testsupport::ScriptedUi> ui;
};

// Gives an empty string for a missing or an empty list, so callers can build an entity without
// checking first.
QString itemtext(QListWidget *list)
{
    return list && list->count() > 0 ? list->item(0)->text() : QString();
}

} // namespace

TEST_F(HistoryWindows, EachWindowFetchesItsKeysAndShowsItsChartsInItsSlots)
{
    struct Case
    {
        int win;
        // Key beginnings separated by blanks, in sorted order because ringkeys() sorts. Where the
        // window has no entity they are the whole keys.
        const char *prefixes;
        // Chart titles joined by "|" in the order of the small charts, which need not follow the
        // order of the keys.
        const char *titles;
        std::vector<int> slots;
        int largeslot;
    };
    // Window 189 has no small charts: its empty title string matches the join of an empty list,
    // and its slots are empty too.
    const Case cases[] = {
        {112,
         "d_nodecap d_nodecount d_nodeuse n_total nf_total np_total nr_total v_total",
         "Logical data stored (GB)|Physical data stored (GB)|Reporting data stored (GB)|Total files stored|"
         "Total volumes used|Number of nodes|Total node data capacity (GB)|Total node data in use (GB)",
         {1, 2, 3, 4, 5, 6, 61, 62},
         7},
        {28,
         "s_ sd_ su_ v_",
         "Data stored (GB)|Pct. Utilized|Volumes used|Space saved by deduplication (GB)",
         {1, 2, 3, 4},
         7},
        {151,
         "libmounts_ libpriv_ libscratch_ libtime_",
         "Daily utilization (Percent)|Daily number of mounts|Number of scratch volumes left|Volume "
         "distribution",
         {1, 2, 3, 4},
         7},
        {113,
         "t_archive t_backup t_hsmmigr t_hsmrecall t_nasbackup t_restore t_retrieve",
         "Daily backup amount (GBytes)|Daily archive amount (GBytes)|Daily restore amount (GBytes)|"
         "Daily retrieve amount (GBytes)|Daily HSM migrate amount (GBytes)|Daily HSM recall amount (GBytes)|"
         "Daily NAS backup amount (GBytes)",
         {1, 2, 3, 4, 5, 6, 61},
         7},
        {114,
         "p_ pf_ pt_",
         "Daily data amount (GB)|Number of files affected|Elapse time(minutes)",
         {1, 2, 3},
         7},
        {41, "vach_ vaco_", "Volumes in vault|Volumes checked out", {1, 2}, 7},
        {42,
         "doarmb_ dobamb_ donasmb_ dooccfi_ dooccgb_ dooccrepgb_",
         "Logical occupancy (GB)|Reporting occupancy (GB)|Number of files stored|Amount backed up (MB)|"
         "Amount archived (MB)|Amount backed up from NAS (MB)",
         {1, 2, 3, 4, 5, 6},
         7},
        {189, "ns_", "", {}, 8},
        {216,
         "d_archusage d_dbusage d_logusage",
         "Database usage (GB)|Max. daily Log usage (GB)|Max. daily archive log filespace usage (GB)",
         {1, 2, 3},
         7},
        {187,
         "fad_ faf_ fbd_ fbf_",
         "Backup files|Backup data (GB)|Archive files|Archive data (GB)",
         {1, 2, 3, 4},
         7},
    };
    for (const Case &c : cases) {
        // Puts the window number into each failure message, as all ten windows share the same
        // checks.
        SCOPED_TRACE(c.win);
        QStringList keys;
        auto w = open(c.win, QStringLiteral("PROD01"), &keys);
        ASSERT_TRUE(w);
        // The entity the window chose on show: the first item of its lists.
        QString entity;
        if (w->entitylist)
            entity = itemtext(w->entitylist);
        // The node window needs both lists: its entity is the node, "#" and the pool, giving a key
        // of the form ns_NODE#POOL.
        if (w->nodelist)
            entity = itemtext(w->nodelist) + u'#' + itemtext(w->secondlist);
        if (c.win == 114) {
            // Nothing until a process is chosen.
            EXPECT_TRUE(keys.isEmpty());
            const qsizetype before = demo.rec->requests().size();
            ASSERT_GT(w->proclists[0]->count(), 0);
            w->proclists[0]->setCurrentRow(0);
            keys = ringkeys(before);
            // List 0 holds the migrations and shows only the pool, so the process name has to be
            // put back in front to form the key.
            entity = QStringLiteral("MIGRATION#") + itemtext(w->proclists[0]);
        }
        QStringList want;
        for (const QString &p : QString::fromLatin1(c.prefixes).split(u' '))
            want.append(p + entity);
        EXPECT_EQ(keys, want);
        EXPECT_EQ(w->entity, entity);

        QStringList titles;
        for (Tmyline_f *chart : w->minic) {
            titles.append(chart->title);
            EXPECT_FALSE(chart->data.lines().empty()) << chart->title.toStdString();
        }
        EXPECT_EQ(titles.join(u'|'), QString::fromLatin1(c.titles));
        EXPECT_EQ(w->config().printslots, c.slots);
        EXPECT_EQ(w->config().largeslot, c.largeslot);
        // A node keeps data in some pools only.
        for (int i = 1; c.win == 189 && i < w->secondlist->count() && w->histdisp->series().points.empty();
             ++i)
            w->secondlist->setCurrentRow(i);
        // For window 189 the loop above stops at the first pool with points, so this fails only if
        // none of the node's pools has history. The other windows must have points straight away.
        EXPECT_FALSE(w->histdisp->series().points.empty());
    }
}

// The large chart is drawn from rings already held, so a click only switches the view, while an
// update fetches all of them again and must not fall back to the first chart.
TEST_F(HistoryWindows, AClickDrawsItsRowLargeAndAnUpdateKeepsIt)
{
    auto w = open(112, QStringLiteral("PROD01"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->histdisp->tit, QStringLiteral("Logical data stored (GB)"));
    qsizetype before = demo.rec->requests().size();
    QTest::mouseClick(w->minic[2]->pbmain, Qt::LeftButton);
    EXPECT_EQ(w->histdisp->tit, QStringLiteral("Reporting data stored (GB)"));
    EXPECT_TRUE(ringkeys(before).isEmpty()) << "a click fetches nothing";
    before = demo.rec->requests().size();
    w->updatecontent();
    // One fetch for each of the eight keys this window has in the table above.
    EXPECT_EQ(ringkeys(before).size(), 8);
    EXPECT_EQ(w->histdisp->tit, QStringLiteral("Reporting data stored (GB)"));
    // The index counts from 0, so 2 is the third chart, the one clicked.
    EXPECT_EQ(w->lastcha, 2);

    // The library's fourth chart puts the volume distribution in place of the history frame.
    auto lib = open(151, QStringLiteral("PROD01"));
    ASSERT_TRUE(lib);
    QTest::mouseClick(lib->minic[3]->pbmain, Qt::LeftButton);
    EXPECT_TRUE(lib->histdisp->isHidden());
    EXPECT_FALSE(lib->mlmax->isHidden());
    QStringList lines;
    for (const korv::LineObject &l : lib->mlmax->data.lines())
        lines.append(l.key);
    // The same order as the stacking: scratch at the bottom, data on top.
    EXPECT_EQ(lines, (QStringList{"Scratch", "DB backup", "Data"}));
    // Going back to an ordinary chart must undo the swap, or both large views would be out of step
    // with the row chosen.
    QTest::mouseClick(lib->minic[0]->pbmain, Qt::LeftButton);
    EXPECT_FALSE(lib->histdisp->isHidden());
    EXPECT_TRUE(lib->mlmax->isHidden());
}

TEST_F(HistoryWindows, TheProcessWindowBuildsOnlyWhenAProcessIsChosen)
{
    auto w = open(114, QStringLiteral("PROD01"));
    ASSERT_TRUE(w);
    const qsizetype before = demo.rec->requests().size();
    // A list that gets the focus makes its first row current; nothing is chosen by that.
    w->activateWindow();
    w->proclists[0]->setFocus(Qt::TabFocusReason);
    // Sent directly as well, so the list handles a focus event even where the platform does not
    // give the window the focus.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w->proclists[0], &in);
    // Lets queued work run first; a fetch that was merely postponed would otherwise go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(ringkeys(before), QStringList());
    EXPECT_FALSE(w->windowTitle().contains(QStringLiteral("Migration history"))) << w->windowTitle().toStdString();
    // A click on a process builds its history.
    const QRect first = w->proclists[0]->visualItemRect(w->proclists[0]->item(0));
    // The rectangle is in the viewport's coordinates, so the click has to go to the viewport and
    // not to the list itself.
    QTest::mouseClick(w->proclists[0]->viewport(), Qt::LeftButton, {}, first.center());
    // The sorted keys put "p_" before "pf_" and "pt_". value(0) gives an empty string when nothing
    // was fetched, so the check fails instead of reading past the end.
    EXPECT_EQ(ringkeys(before).value(0), QStringLiteral("p_") + w->proclists[0]->item(0)->data(Qt::UserRole).toString());
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Migration history : "))) << w->windowTitle().toStdString();
}

TEST_F(HistoryWindows, AReclamationKeyWithMoreTextIsFetchedByItsWholeKey)
{
    auto w = open(114, QStringLiteral("PROD01"));
    ASSERT_TRUE(w);
    QListWidget *recl = w->proclists[3];
    int row = -1;
    // Searches the stored keys, because the shown texts have lost the part after the blank; -1
    // remains if there is no such key.
    for (int i = 0; i < recl->count(); ++i)
        if (recl->item(i)->data(Qt::UserRole).toString().contains(u' '))
            row = i;
    ASSERT_GE(row, 0) << "the demo lists a reclamation key with text after a blank";
    const QString key = recl->item(row)->data(Qt::UserRole).toString();
    EXPECT_FALSE(recl->item(row)->text().contains(u' '));
    // A choice in another list first: the reclamation choice clears it.
    w->proclists[0]->setCurrentRow(0);
    // Taken after the migration choice, so its fetches do not count. The exact list of three keys
    // below then also shows that clearing the other list fetched nothing.
    const qsizetype before = demo.rec->requests().size();
    recl->setCurrentRow(row);
    EXPECT_EQ(w->proclists[0]->currentRow(), -1);
    EXPECT_EQ(ringkeys(before), (QStringList{"p_" + key, "pf_" + key, "pt_" + key}));
    EXPECT_FALSE(w->histdisp->series().points.empty()) << "its ring was found";
    // The title uses the shown name, whereas the fetch used the whole key.
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("Reclamation history : ") + recl->item(row)->text()))
        << w->windowTitle().toStdString();
    // Other processes hold the keys without "#".
    QStringList others;
    for (int i = 0; i < w->proclists[5]->count(); ++i)
        others.append(w->proclists[5]->item(i)->text());
    EXPECT_TRUE(others.contains(QStringLiteral("EXPIRATION")));
    // Every process kind of the demo is listed.
    for (QListWidget *list : w->proclists)
        EXPECT_GT(list->count(), 0) << list->objectName().toStdString();
}

TEST_F(HistoryWindows, APrintedPageHeadNamesTheWindowsOwnServer)
{
    // The main window's current server is PROD01.
    auto w = open(28, QStringLiteral("PROD02"));
    ASSERT_TRUE(w);
    const QString pool = itemtext(w->entitylist);
    // With an empty name the search below would match the heading alone and prove nothing about
    // the pool.
    ASSERT_FALSE(pool.isEmpty());
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("hist.pdf"));
    EXPECT_GE(testsupport::printtopdf(w.get(), pdf), 1);
    // The "-" makes pdftotext write to standard output, from where the text is read.
    const QString text = testsupport::runtool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("PROD02 - 2 year history for storage pool ") + pool))
        << text.toStdString();
    // Searches the whole text, so the main window's server may not slip in anywhere on the printed
    // pages.
    EXPECT_FALSE(text.contains(QStringLiteral("PROD01")));
}
