// Processes, server schedule status, Execute command and the audit lists against the simulated
// servers.
#include "core/cmdrun.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/auditlist.h"
#include "operations/perfshow.h"
#include "operations/runproc.h"
#include "operations/srvschedstat.h"
#include "platform/stringgrid.h"
#include "sim/collector/auditlists.h"
#include "sim/collector/faults.h"
#include "tests/operations/opsfixture.h"
#include "wire/clock.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

using testsupport::spinUntil;

// Checks that the operations windows show what the simulated server holds and send it the right
// commands. The plain tests hand made-up rows and names to the helpers that merge and order them.
// The window tests call Operations::open, then compare the window's grid with the database read
// through db and with the requests kept in rec. Opening a window can send requests of its own, so
// a test clears rec just before the action it measures.
TEST(ProcessRows, ContinuationRowsJoinTheStatusOfTheirProcess)
{
    plat::StringGrid reply;
    reply.setColCount(5);
    const QList<QStringList> rows = {
        {"SRV1", "Part zero", "", "", ""}, // before any process: a row of its own
        {"SRV1", "101", "Migration", "2026-12-01 10:00:00.000000", "Part one"},
        {"SRV1", "Part two  ", "", "", ""},
        {"SRV1", "", "", "", ""},
        {"SRV1", "102", "Expiration", "2026-12-01 11:00:00.123000", "Done"},
    };
    reply.setRowCount(int(rows.size()));
    // The tag holds the number of rows delivered. The row count cannot tell that by itself: the
    // empty reply further down has one row and no tag set.
    reply.setTag(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        reply.setRowCells(r, rows[r]);
        reply.setObject(0, r, 4);
    }
    plat::StringGrid out;
    korv::mergeprocrows(reply, out);
    // Five rows become three: the first stands alone, the next three are process 101, the last is
    // process 102.
    ASSERT_EQ(out.rowCount(), 3);
    EXPECT_EQ(out.rowCells(0), (QStringList{"SRV1", "", "", "", "Part zero "}));
    // The time loses its fraction, and the row's own status part gets a line break before the
    // continuation text. Process 102 shows that the break is there even when nothing follows.
    EXPECT_EQ(out.rowCells(1),
              (QStringList{"SRV1", "101", "Migration", "2026-12-01 10:00:00", "Part one\r\nPart two  "}));
    EXPECT_EQ(out.rowCells(2), (QStringList{"SRV1", "102", "Expiration", "2026-12-01 11:00:00", "Done\r\n"}));
    EXPECT_EQ(out.object(0, 2), 4);

    // Nothing delivered: the reply's one empty row is no process.
    plat::StringGrid none;
    none.setColCount(5);
    none.setRowCount(1);
    // out still holds the rows of the first merge, so the checks also prove that a merge clears
    // what was there.
    korv::mergeprocrows(none, out);
    EXPECT_EQ(out.tag(), 0);
    EXPECT_TRUE(out.cell(0, 0).isEmpty());
}

namespace {

struct Operations : testsupport::OpsSim
{
    // A QPointer turns null when its window is deleted earlier, and deleting null does nothing, so
    // TearDown cannot delete a window twice.
    QList<QPointer<Tjform>> windows;

    void TearDown() override
    {
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        OpsSim::TearDown();
    }

    template <class W> W *open(const QString &server = QStringLiteral("SRV1"))
    {
        auto *w = new W(nullptr);
        windows.append(w);
        // Tests read the grid straight after open returns, so settarget must have filled it by
        // then.
        w->settarget(server, 0);
        return w;
    }
};

} // namespace

TEST_F(Operations, ProcessesShowLongStatusesWholeAndCancelGoesToTheRowsServer)
{
    const QString status =
        db(0, QStringLiteral("SELECT STATUS FROM PROCESSES WHERE PROCESS_NUM=101")).value(0);
    ASSERT_GT(status.size(), 100); // the server splits it over several rows
    auto *w = open<Trunproc_f>();
    ASSERT_EQ(w->hg->rowcount(), 2);
    EXPECT_EQ(w->list->status->text(), QStringLiteral("2 processes"));
    const int r = w->hg->locaterow(1, QStringLiteral("101"));
    ASSERT_GE(r, 0);
    EXPECT_EQ(w->hg->cellat(4, r).simplified(), status.simplified());
    EXPECT_EQ(w->hg->cellat(3, r).size(), 19); // no fraction of seconds

    rec->clear();
    w->hg->selectrow(w->hg->locaterow(1, QStringLiteral("102")));
    w->list->adjustactions();
    w->list->action(QStringLiteral("canproc"))->trigger();
    ASSERT_TRUE(rowcommandsdone());
    // The refresh after the cancel comes through the event loop, so the test waits until the
    // window is idle and one of its two rows is left.
    ASSERT_TRUE(spinUntil([w] { return !w->busy() && w->hg->rowcount() == 1; }));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("cancel proc 102")});
    EXPECT_EQ(rec->requests().first().server, QStringLiteral("SRV1"));
    EXPECT_TRUE(db(0, QStringLiteral("SELECT 1 FROM PROCESSES WHERE PROCESS_NUM=102")).isEmpty());
}

TEST_F(Operations, ScheduleStatusRowsAreColouredByTheirStatus)
{
    const struct
    {
        const char *status;
        int32_t colour;
    } cases[] = {{"Completed", 0x80FF80},
                 {"FUTURE", 0x80FFFF},
                 {"failed", 0x8080FF},
                 {"Started", 0xFF8080},
                 {"Missed", 0x123456}};
    // Missed has no colour of its own here and gives back the second argument, 0x123456.
    for (const auto &c : cases)
        EXPECT_EQ(korv::schedstatuscolour(QLatin1String(c.status), 0x123456), c.colour) << c.status;

    auto *w = open<Tsrvschedstat_f>();
    rec->clear();
    w->updatecontent();
    ASSERT_GT(w->hg->rowcount(), 0);
    EXPECT_EQ(sent(), QStringList{QStringLiteral("q ev * t=a begint=-24:00 endt=now endd=+1 f=d")});
    QStringList statuses;
    for (int r = 0; r < w->hg->rowcount(); ++r) {
        statuses << w->hg->cellat(5, r);
        EXPECT_EQ(w->hg->cellat(0, r), QStringLiteral("SRV1"));
        EXPECT_FALSE(w->hg->cellat(1, r).isEmpty());
        // 7 is the fallback on both sides, so a row whose status has no colour must keep the
        // default it was given.
        EXPECT_EQ(w->gethgrowcolor(r, 7), korv::schedstatuscolour(w->hg->cellat(5, r), 7));
    }
    EXPECT_TRUE(statuses.contains(QStringLiteral("Completed")));
}

TEST_F(Operations, ExecuteCommandEscapesAndShowsAnUnterminatedLastLine)
{
    // Replaces the server's answer with fixed bytes: the empty line must stay as an entry, and the
    // last line has no line end to close it.
    rec->answer(QStringLiteral("X/O"), [](const sim::RecordedRequest &) {
        sim::LocalReply r;
        r.raw = QByteArray("ANR2017I Administrator ADMIN issued command\r\n\r\nline two\r\nlast without end");
        return std::optional<sim::LocalReply>(r);
    });
    auto *w = open<Tperfshow_f>();
    EXPECT_EQ(w->list->count(), 0); // nothing runs unless asked
    w->cmdedit->setText(QStringLiteral("q act search=\"50%\""));
    w->executebut->click();
    QStringList lines;
    for (int i = 0; i < w->list->count(); ++i)
        lines << w->list->item(i)->text();
    EXPECT_EQ(lines, (QStringList{"ANR2017I Administrator ADMIN issued command", "", "line two",
                                  "last without end"}));
    ASSERT_FALSE(rec->requests().isEmpty());
    // Each double quote gets a backslash in front and the percent sign is doubled, so 50% is sent
    // as 50%%.
    EXPECT_EQ(rec->requests().last().p2, QStringLiteral("q act search=\\\"50%%\\\""));

    // Item 2 is selected before item 0, yet the copy follows the order of the list. The lines are
    // joined by a line feed, with none after the last.
    w->list->item(2)->setSelected(true);
    w->list->item(0)->setSelected(true);
    w->copybut->click();
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("ANR2017I Administrator ADMIN issued command\nline two"));
}

TEST_F(Operations, ExecuteCommandOpenedWithACommandRunsItAtOnce)
{
    perfshowcmd = QStringLiteral("q proc");
    perfshowrun = true;
    auto *w = open<Tperfshow_f>();
    EXPECT_EQ(w->cmdedit->text(), QStringLiteral("q proc"));
    ASSERT_GT(w->list->count(), 2);
    // The opening uses up the wish to run; if it stayed set, the next window opened would run a
    // command unasked.
    EXPECT_FALSE(perfshowrun);
}

TEST(AuditChoices, CurrentListFirstThenClosedListsNewestFirst)
{
    const struct
    {
        QStringList names;
        QStringList shown;
    } cases[] = {
        {{}, {"Current list"}},
        {{"auditcurrent"}, {"Current list"}},
        {{"audit2019-01-01_2019-01-31", "audit2019-02-01_2019-02-28", "auditcurrent"},
         {"Current list", "2019-02-01 to 2019-02-28", "2019-01-01 to 2019-01-31"}},
    };
    for (const auto &c : cases) {
        QStringList shown;
        for (const korv::AuditChoice &a : korv::auditchoices(c.names))
            shown << a.text;
        EXPECT_EQ(shown, c.shown);
    }
    // The closed list is shown at place 1, behind the current list, but its object is 0, which is
    // also its index in the names given.
    EXPECT_EQ(korv::auditchoices({"audit2019-01-01_2019-01-31"}).at(1).object, 0);
}

TEST_F(Operations, AuditListsShowTheChosenListAndCopyTheCommand)
{
    auto *empty = open<Tauditlist_f>();
    ASSERT_EQ(empty->listselect->count(), 1); // no list stored: the current list is still offered
    EXPECT_EQ(empty->listselect->itemText(0), QStringLiteral("Current list"));

    sim::writeDemoAuditLists(svc->collector(), korv::clock().now());
    auto *w = open<Tauditlist_f>();
    ASSERT_EQ(w->listselect->count(), 3);
    EXPECT_EQ(w->hg->rowcount(), 3);
    w->listselect->setCurrentIndex(2);
    // Cleared only after the index is set, so the one request counted below comes from
    // listselectChange.
    rec->clear();
    w->listselectChange();
    ASSERT_EQ(rec->requests().size(), 1);
    EXPECT_EQ(rec->requests().first().key, QStringLiteral("Q/B"));
    EXPECT_TRUE(rec->requests().first().p2.endsWith(QStringLiteral(".txt")));
    ASSERT_EQ(w->hg->rowcount(), 3);
    w->hg->selectrow(w->hg->locaterow(3, QStringLiteral("lock admin HELPDESK")));
    w->Copycommandtoclipboard1Click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("lock admin HELPDESK"));

    // The same list read again and failing keeps its entries out of date; another list that
    // cannot be read shows none of them.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=9999@Q/B")));
    // The fault is not limited to one use, so it fails this read and also the one after the choice
    // changes.
    w->updatecontent();
    EXPECT_EQ(w->hg->rowcount(), 3);
    EXPECT_TRUE(w->hg->stalerow(0));
    w->listselect->setCurrentIndex(1);
    w->listselectChange();
    EXPECT_EQ(w->hg->rowcount(), 0);
    EXPECT_TRUE(w->hg->notread());
}
