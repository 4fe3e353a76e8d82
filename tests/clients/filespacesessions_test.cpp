// The single node summary, the file spaces, sessions and restores windows and the running
// sessions chart: their text rules, and the windows against simulated servers with the exact
// commands they send and where they send them.
#include "clients/fispace.h"
#include "clients/nodesum.h"
#include "clients/numses.h"
#include "clients/restores.h"
#include "clients/sessions.h"
#include "core/topbar.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/myline.h"
#include "display/optionsed.h"
#include "sim/collector/collector.h"
#include "tests/clients/clientsfixture.h"
#include "tests/support/drivingui.h"
#include "tests/support/gridcells.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::column;
using testsupport::rowof;

// GoogleTest finds this function through the namespace of its argument. QString is a global type,
// so the function has to stand outside the unnamed namespace below.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

TEST(NodesumText, DefinitionLinesSplitAndTotals)
{
    // A text longer than any fixed buffer keeps every line; echo, message and empty lines go.
    QByteArray raw = "800 ANS8000I Server command: 'q no X'\r\n\r\n   \nNode Name: X\n";
    // The label with its colon and blank is 18 characters, hence the expected size of 9000 + 18.
    const QByteArray agents = "Proxynode Target: " + QByteArray(9000, 'A') + '\n';
    // The last line has no line end and must be kept all the same.
    raw += agents + "ANS8002I Highest return code was 0.\nSplit Large Objects: Yes";
    const QStringList lines = korv::nodesumlines(raw);
    // Seven lines go in. The echo, the empty line, the line of blanks and the closing message are
    // dropped, which leaves three.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("Node Name: X"));
    EXPECT_EQ(lines.at(1).size(), 9000 + 18);
    EXPECT_EQ(lines.at(2), QStringLiteral("Split Large Objects: Yes"));

    const korv::NodesumLine l = korv::nodesumsplit(lines.at(1));
    EXPECT_TRUE(l.split);
    EXPECT_EQ(l.label, QStringLiteral("Proxynode Target:"));
    // The value keeps the blank after the colon and is cut to 255 characters: that blank and 254
    // of the 9000 letters. The line itself stays whole, as its size above shows.
    EXPECT_EQ(l.value, QStringLiteral(" ") + QString(254, u'A'));
    // The first colon ends the label, so the colons within a time stay in the value.
    const korv::NodesumLine t = korv::nodesumsplit(QStringLiteral("Time: 10:20:30"));
    EXPECT_EQ(t.label, QStringLiteral("Time:"));
    EXPECT_EQ(t.value, QStringLiteral(" 10:20:30"));
    // A line without a colon is reported as not split, which lets the caller treat it as plain
    // text.
    EXPECT_FALSE(korv::nodesumsplit(QStringLiteral("no colon")).split);

    // A sum over no rows is null and arrives as an empty string. It has to read as 0.
    const QString empty = korv::nodesumtotals(QString(), QString());
    EXPECT_TRUE(empty.startsWith(QStringLiteral("Total files : 0   Total occupancy : 0")))
        << empty.toStdString();
    // The occupancy comes in MB and is shown in GB: 2048.00 / 1024 gives 2.00. Of the file count
    // only the first digit is compared, so the test does not depend on how digits are grouped.
    const QString sums = korv::nodesumtotals(QStringLiteral("1234567"), QStringLiteral("2048.00"));
    EXPECT_TRUE(sums.startsWith(QStringLiteral("Total files : 1")));
    EXPECT_TRUE(sums.endsWith(QStringLiteral("Total occupancy : 2.00 GB"))) << sums.toStdString();
}

TEST(NodesumText, RenameCommands)
{
    QString error;
    // Inside the single quotes of the command a single quote is doubled and a double quote gets a
    // backslash. The true asks for force=yes. With value_or a refusal puts its reason into the
    // failure message.
    EXPECT_EQ(korv::renfilespacecommand(QStringLiteral("N1"), QStringLiteral("3"),
                                        QStringLiteral("/it's \"new\""), true, &error)
                  .value_or(error)
                  .toStdString(),
              R"(ren fi N1 3 '/it''s \"new\"' namet=fsid force=yes)");
    // A blank in the id or in the node name would split it into two words of the command, so no
    // command is built at all.
    EXPECT_FALSE(korv::renfilespacecommand(QStringLiteral("N1"), QStringLiteral("3 x"), QStringLiteral("a"),
                                           false, &error));
    EXPECT_FALSE(korv::renfilespacecommand(QStringLiteral("N 1"), QStringLiteral("3"), QStringLiteral("a"),
                                           false, &error));
}

TEST(NumsesChart, WalksTheRingFromItsStartAndSkipsUnwrittenSamples)
{
    struct
    {
        int start;
        std::vector<std::pair<int, int>> written; // slot, sessions (time: the slot's order)
        std::vector<int> want;                    // sessions in chart order
    } const cases[] = {
        // The start near the end: the walk wraps to slot 0.
        {1342, {{1342, 5}, {1343, 6}, {0, 7}, {1, 8}}, {5, 6, 7, 8}},
        // Unwritten slots between are skipped; a start past the ring reads as 0.
        {5000, {{0, 1}, {3, 4}, {1343, 9}}, {1, 4, 9}},
        {10, {}, {}},
    };
    // The samples lie in a ring whose last slot is 1343. Starting at 1342 the walk goes 1342,
    // 1343, 0, 1 and so gives 5, 6, 7, 8. A start of 5000 is outside the ring and the walk begins
    // at slot 0.
    for (const auto &c : cases) {
        korv::QuarterHourBlock b;
        b.setRingIndex(c.start);
        double t = 46000.0;
        for (const auto &[slot, n] : c.written) {
            b.setTime(slot, t);
            b.setSessions(slot, n);
            // One quarter of an hour is 1/96 of a day. The times grow in the order in which the
            // slots are listed, so rising times in the chart prove the order of the walk.
            t += 1.0 / 96;
        }
        // Slot 2 is in none of the lists above, so a 77 in the result would mean that a count was
        // taken without its time. In the last case it is all the block holds, and the chart must
        // stay empty.
        b.setSessions(2, 77); // a count without a time stamp is no sample
        korv::LineData data;
        korv::numsesdata(b, data);
        std::vector<int> got;
        double last = 0;
        // Without any sample the line does not exist, and front() on an empty list would be
        // undefined.
        if (data.find(QStringLiteral("Sessions running")) >= 0)
            for (const korv::LinePoint &p : data.lines().front().list) {
                got.push_back(p.pdata);
                EXPECT_GT(p.ptime, last);
                last = p.ptime;
            }
        EXPECT_EQ(got, c.want) << c.start;
    }
}

namespace {

// Opens windows of different types on one simulated set of servers and deletes them at the end, so
// a test can hold several at once.
struct FilespaceSessions : testsupport::ClientsSim
{
    QList<QPointer<Tjform>> windows;

    void TearDown() override
    {
        // Row commands that are still running are waited for before the windows go.
        rowcommandsdone();
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        ClientsSim::TearDown();
    }

    // A col of -2 opens the window across all servers. The same value sets the constructor's flag
    // and is handed to settarget, so the two cannot disagree.
    template <class W> W *open(const QString &server, int col = 0)
    {
        auto *w = new W(nullptr, col == -2, W::kWinnum);
        windows.append(w);
        w->resize(1200, 800);
        w->settarget(server, col);
        return w;
    }

    // The node of server i that has the demo file spaces (one of them id 888).
    QString demonode(int i)
    {
        // The file space with id 888 marks the demo node on each server. Tests that need known
        // file spaces start from it.
        return field(i, QStringLiteral("SELECT NODE_NAME FROM FILESPACES WHERE FILESPACE_ID=888"));
    }

    // Any name other than SRV1 and SRV2 gives 2, so this is meant for the three demo servers and
    // not for one that a test adds.
    int serverindex(const QString &server) const { return server == u"SRV1" ? 0 : server == u"SRV2" ? 1 : 2; }

    // Selects rows first..last of a frame and runs the popup entry name.
    static void trigger(korv::ListBlock &list, const char *name, int first, int last)
    {
        // The single row is selected first and then widened to the range through sel1 and sel2.
        // adjustactions must follow, because it enables the popup entries for the selection as it
        // is at that moment.
        list.hg->selectrow(first);
        list.hg->sel1 = first;
        list.hg->sel2 = last;
        list.adjustactions();
        QAction *a = list.action(QLatin1String(name));
        // The assertion leaves this helper but not the calling test, which goes on and fails on
        // its own checks. A disabled action would ignore trigger without a word, so the state is
        // tested first.
        ASSERT_TRUE(a && a->isEnabled()) << name;
        a->trigger();
    }

    // A row whose server differs from the next row's, both passing ok.
    template <class Ok> static int boundary(const Theadgrid_f &hg, Ok ok)
    {
        // Each row is compared with the one after it, so the last row is not a candidate. The
        // result is -1 when no such pair exists, and the callers check for that.
        for (int r = 0; r + 1 < hg.rowcount(); ++r)
            if (hg.cellat(0, r) != hg.cellat(0, r + 1) && ok(r) && ok(r + 1))
                return r;
        return -1;
    }
};

} // namespace

TEST_F(FilespaceSessions, NodeSummaryShowsAllAndActsOnItsNode)
{
    const QString node = demonode(0);
    ASSERT_FALSE(node.isEmpty());
    auto *w = open<Tnodesum_f>(QStringLiteral("SRV1"));
    w->nodecombo->setCurrentIndex(w->nodecombo->findText(node));
    w->updatecontent();
    // findText gives -1 for a node that is not in the combo box. This stops the test before it
    // compares the data of another node.
    ASSERT_EQ(w->node, node);

    // The definition text is over 8 KB: every line shown, the last one too.
    QStringList lines;
    for (int i = 0; i < w->datalist->count(); ++i)
        lines << w->datalist->item(i)->text();
    EXPECT_GT(lines.join(u'\n').size(), 8192);
    EXPECT_TRUE(lines.first().trimmed().startsWith(QStringLiteral("Node Name:")))
        << lines.first().toStdString();
    EXPECT_TRUE(lines.last().trimmed().startsWith(QStringLiteral("Replication Mode:")))
        << lines.last().toStdString();
    for (const QString &l : lines) {
        EXPECT_FALSE(l.trimmed().isEmpty());
        EXPECT_FALSE(l.contains(QStringLiteral("ANS800")));
    }

    const QStringList ids =
        db(0, QStringLiteral("SELECT FILESPACE_ID FROM FILESPACES WHERE NODE_NAME=? ORDER BY 1"), {node});
    QStringList shown = column(*w->hgfi->hg, 5);
    // The ids are sorted as numbers to match the order of the select. As text, 101 would come
    // before 12.
    std::sort(shown.begin(), shown.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    EXPECT_EQ(shown, ids);
    EXPECT_EQ(w->hgoc->hg->rowcount(),
              field(0, QStringLiteral("SELECT count(*) FROM OCCUPANCY WHERE NODE_NAME=?"), {node}).toInt());
    const double mb =
        field(0, QStringLiteral("SELECT sum(REPORTING_MB) FROM OCCUPANCY WHERE NODE_NAME=?"), {node})
            .toDouble();
    // The expected text is made with the same rule that the text tests check, so this compares the
    // sums and not their format.
    EXPECT_EQ(w->occsum->text().toStdString(),
              korv::nodesumtotals(
                  field(0, QStringLiteral("SELECT sum(NUM_FILES) FROM OCCUPANCY WHERE NODE_NAME=?"), {node}),
                  QString::number(mb, 'f', 2))
                  .toStdString());
    const int weekly = rowof(*w->hgsc->hg, 1, QStringLiteral("WEEKLY_FULL"));
    ASSERT_GE(weekly, 0);
    EXPECT_GE(rowof(*w->hgsc->hg, 1, QStringLiteral("DAILY_INCR")), 0);

    // Run now: the schedule's single object in double quotes; the one-time schedule shows
    // after the rebuild.
    const QString domain = w->hgsc->hg->cellat(0, weekly);
    // Clears the record so that sent() holds just the command of the action that follows.
    rec->clear();
    trigger(*w->hgsc, "runnow", weekly, weekly);
    ASSERT_EQ(sent().size(), 1);
    // The object carries its own double quotes inside the single quotes of the command, and these
    // are written as \" there.
    EXPECT_EQ(sent().first().toStdString(),
              QStringLiteral(R"(def clienta %1 do=%2 act=Selective obj='\"/home/*\"')")
                  .arg(node, domain)
                  .toStdString());
    w->updatecontent();
    bool onetime = false;
    // A one-time schedule is recognised by a name that begins with @.
    for (const QString &s : column(*w->hgsc->hg, 1))
        onetime = onetime || s.startsWith(u'@');
    EXPECT_TRUE(onetime);
    // A folder ending in a backslash runs too: the backslash twice before the closing quote.
    db(0, QStringLiteral("UPDATE CLIENT_SCHEDULES SET OBJECTS=? WHERE SCHEDULE_NAME='WEEKLY_FULL'"),
       {QStringLiteral("C:\\data\\")});
    // The rebuild may have moved the rows, so the schedule is looked up again.
    const int again = rowof(*w->hgsc->hg, 1, QStringLiteral("WEEKLY_FULL"));
    ASSERT_GE(again, 0);
    rec->clear();
    trigger(*w->hgsc, "runnow", again, again);
    EXPECT_EQ(sent().join(u'|').toStdString(),
              QStringLiteral(R"(def clienta %1 do=%2 act=Selective obj='\"C:\data\\\"')")
                  .arg(node, domain)
                  .toStdString());

    // Rename a file space to a name with quotes, by its id, in the popup's dialog: sent as a
    // command of the window's server, the top bar telling it.
    const int fs = rowof(*w->hgfi->hg, 5, QStringLiteral("101"));
    ASSERT_GE(fs, 0);
    // The expected command comes from the rule tested above. With force set to false it carries no
    // force=yes.
    const QString cmd = korv::renfilespacecommand(node, QStringLiteral("101"),
                                                  QStringLiteral("/it's \"new\""), false, nullptr)
                            .value_or(QString());
    rec->clear();
    {
        testsupport::DrivingUi driving(*ui);
        // Returning false means that the dialog is not ready yet. The name is typed only once the
        // form is shown, so that its own set-up cannot overwrite it.
        driving.drive(QStringLiteral("SRV1 : Rename filespace"), [](QDialog *d) {
            auto *r = qobject_cast<Trenfilespace_f *>(d);
            if (!r || !r->formshown())
                return false;
            r->edit("newnameed")->setText(QStringLiteral("/it's \"new\""));
            r->okbutClick();
            return true;
        });
        trigger(*w->hgfi, "renfi", fs, fs);
        // The list of driven dialogs shows that the rename dialog came up exactly once and under
        // the server's name.
        EXPECT_EQ(driving.driven, QStringList{QStringLiteral("SRV1 : Rename filespace")});
    }
    QStringList keys;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.p1 == cmd)
            keys << r.key + u' ' + r.server;
    // The command was sent once, under key C and to SRV1. A second attempt or another server would
    // add an entry.
    EXPECT_EQ(keys, QStringList{QStringLiteral("C SRV1")});
    // The message appears in the top bar where the list has one and otherwise in the list's own
    // status line.
    const QLabel *told = w->hgfi->tb ? w->hgfi->tb->msglabel : w->hgfi->status;
    EXPECT_EQ(told->text(), QStringLiteral("Filespace has been renamed"));
    EXPECT_EQ(
        field(0,
              QStringLiteral("SELECT FILESPACE_NAME FROM FILESPACES WHERE NODE_NAME=? AND FILESPACE_ID=101"),
              {node}),
        QStringLiteral("/it's \"new\""));

    // A comment of blanks deletes the comment file.
    w->comment->setPlainText(QStringLiteral("Owned by team A"));
    w->findChild<QPushButton *>(QStringLiteral("savecombut"))->click();
    // Reads the comment back, so the next check sees what was stored and not what was typed.
    w->getcomment();
    EXPECT_EQ(w->comment->toPlainText(), QStringLiteral("Owned by team A"));
    rec->clear();
    w->comment->setPlainText(QStringLiteral("   \n  "));
    w->findChild<QPushButton *>(QStringLiteral("savecombut"))->click();
    bool deleted = false;
    // The return code is part of the test: a request that was sent but failed does not count as
    // deleted.
    for (const sim::RecordedRequest &r : rec->requests())
        deleted = deleted || (r.key == u"Y/C" && r.p3 == korv::commentfile(node) && r.rc == 0);
    EXPECT_TRUE(deleted);
    w->getcomment();
    EXPECT_TRUE(w->comment->toPlainText().isEmpty());

    // On a 6.2 server the replication buttons only tell the version needed.
    setversion(0, 620);
    const int before = ui->count();
    for (const char *b : {"replstatbut", "replhistbut"}) {
        ui->answer(plat::Answer::Ok);
        w->findChild<QPushButton *>(QLatin1String(b))->click();
    }
    // One message for each of the two buttons. Fatal, because back() below needs a dialog to be
    // there.
    ASSERT_EQ(ui->count(), before + 2);
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("You need at least ISP version 6.3 for this function"));
}

TEST_F(FilespaceSessions, FilespacesOverTwoLevelsDeletedOnEachRowsServer)
{
    // Only SRV2 is set to 6.4. It is the server whose rows must leave column 8 empty.
    setversion(1, 640);
    auto *w = open<Tfispace_f>(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w->crossmode);
    Theadgrid_f *hg = w->list->hg;
    ASSERT_GT(hg->rowcount(), 0);
    // The window leaves file space 888 out of its list, and the count for SRV3 further down
    // excludes it as well.
    EXPECT_LT(rowof(*hg, 3, QStringLiteral("888")), 0);
    // The older server's rows leave the column empty; the others show what their servers hold.
    int filled = 0;
    for (int r = 0; r < hg->rowcount(); ++r) {
        if (hg->cellat(0, r) == u"SRV2")
            EXPECT_TRUE(hg->cellat(8, r).isEmpty()) << r;
        else
            filled += !hg->cellat(8, r).isEmpty();
    }
    // Without this the loop would also pass if column 8 were empty on all servers.
    EXPECT_GT(filled, 0);
    EXPECT_EQ(column(*hg, 0).filter(QStringLiteral("SRV3")).size(),
              field(2, QStringLiteral("SELECT count(*) FROM FILESPACES WHERE FILESPACE_ID<>888")).toInt());

    // Several rows: only the entries of Tag 1.
    const int at = boundary(*hg, [](int) { return true; });
    // Rows at and at + 1 belong to different servers, which is what makes the deletion below go to
    // two places.
    ASSERT_GE(at, 0);
    hg->selectrow(at);
    hg->sel1 = at;
    hg->sel2 = at + 1;
    w->list->adjustactions();
    for (const char *name : {"delspace", "movedata", "fscount"})
        EXPECT_FALSE(w->list->action(QLatin1String(name))->isEnabled()) << name;

    // The values are copied before the deletion, since the rows may change under these indexes
    // afterwards.
    const QString s1 = hg->cellat(0, at), s2 = hg->cellat(0, at + 1);
    const QString n1 = hg->cellat(1, at), n2 = hg->cellat(1, at + 1);
    const QString i1 = hg->cellat(3, at), i2 = hg->cellat(3, at + 1);
    auto spaces = [this](const QString &server, const QString &node, const QString &id) {
        return field(serverindex(server),
                     QStringLiteral("SELECT count(*) FROM FILESPACES WHERE NODE_NAME=? AND FILESPACE_ID=?"),
                     {node, id.toInt()})
            .toInt();
    };
    // Makes sure that the file space exists beforehand, so that a count of 0 later means it was
    // deleted.
    ASSERT_EQ(spaces(s1, n1, i1), 1);
    rec->clear();
    ui->answer(plat::Answer::Yes);
    trigger(*w->list, "delall", at, at + 1);
    // The commands run beside the test, so their end is awaited before the record is read.
    ASSERT_TRUE(rowcommandsdone());
    QStringList where;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"C")
            where << r.server + u':' + r.p1;
    where.sort();
    // Each server gets the delete for its own row alone. Both lists are sorted, as the order in
    // which the two servers are reached is not fixed.
    QStringList want = {s1 + u':' + QStringLiteral("del fi %1 %2 namet=fsid").arg(n1, i1),
                        s2 + u':' + QStringLiteral("del fi %1 %2 namet=fsid").arg(n2, i2)};
    want.sort();
    EXPECT_EQ(where, want);
    EXPECT_EQ(spaces(s1, n1, i1), 0);
    EXPECT_EQ(spaces(s2, n2, i2), 0);

    // The name edited in its cell reaches the server as one value, quotes and all.
    w->updatecontent();
    const QString node = demonode(2);
    int own = -1;
    for (int r = 0; r < hg->rowcount() && own < 0; ++r)
        if (hg->cellat(0, r) == u"SRV3" && hg->cellat(1, r) == node && hg->cellat(3, r) == u"102")
            own = r;
    ASSERT_GE(own, 0) << column(*hg, 0).join(u',').toStdString() << " "
                      << column(*hg, 1).join(u',').toStdString();
    hg->selectrow(own);
    QTimer poll;
    // The cell's editor appears while celledit is at work, so a repeating timer looks for it. It
    // stops itself before it clicks, or it could press the button twice.
    QObject::connect(&poll, &QTimer::timeout, w, [&poll, w] {
        auto *p = w->findChild<Toptions_ed_f *>();
        if (!p || !p->isVisible())
            return;
        poll.stop();
        p->Memo->setPlainText(QStringLiteral("/home/\"x\" it's"));
        p->okbut->click();
    });
    poll.start(0);
    rec->clear();
    hg->celledit(2, own);
    // One command goes out, with the double quotes escaped and the single quote doubled. The
    // select below shows that the server turned it back into the text that was typed.
    EXPECT_EQ(sent(),
              QStringList{QStringLiteral(R"(ren fi %1 102 '/home/\"x\" it''s' namet=fsid)").arg(node)});
    EXPECT_EQ(
        field(2,
              QStringLiteral("SELECT FILESPACE_NAME FROM FILESPACES WHERE NODE_NAME=? AND FILESPACE_ID=102"),
              {node}),
        QStringLiteral("/home/\"x\" it's"));
}

TEST_F(FilespaceSessions, SessionsCancelledOnTheirServersAndAccessByLevel)
{
    auto *w = open<Tsessions_f>(QStringLiteral("All servers"), -2);
    Theadgrid_f *hg = w->list->hg;
    EXPECT_EQ(w->list->status->text(), QStringLiteral("%1 sessions").arg(hg->rowcount()));
    int at = -1;
    // Looks for three neighbouring rows with a change of server among them, so that one action has
    // to reach at least two servers.
    for (int r = 0; r + 2 < hg->rowcount() && at < 0; ++r)
        if (hg->cellat(0, r) != hg->cellat(0, r + 1) || hg->cellat(0, r + 1) != hg->cellat(0, r + 2))
            at = r;
    ASSERT_GE(at, 0) << column(*hg, 0).join(u',').toStdString() << " "
                     << w->list->status->text().toStdString();
    QStringList picked;
    for (int r = at; r <= at + 2; ++r)
        picked << hg->cellat(0, r) + u':' + QStringLiteral("can ses ") + hg->cellat(1, r);
    picked.sort();
    rec->clear();
    trigger(*w->list, "cancelses", at, at + 2);
    ASSERT_TRUE(rowcommandsdone());
    QStringList where;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"C") {
            where << r.server + u':' + r.p1;
            // Return code 0 shows that the session number was known where the command went. On the
            // wrong server it could be missing.
            EXPECT_EQ(r.rc, 0) << r.p1.toStdString();
        }
    where.sort();
    // The commands may end in any order, so both lists are compared sorted.
    EXPECT_EQ(where, picked);

    // A 5.3 server offers the client variants only.
    auto *one = open<Tsessions_f>(QStringLiteral("SRV1"));
    setversion(0, 530);
    one->updatecontent();
    one->list->adjustactions();
    for (const char *name : {"disadmin", "disall", "disserver", "enaadmin", "enaall", "enaserver"})
        EXPECT_FALSE(one->list->action(QLatin1String(name))->isEnabled()) << name;
    for (const char *name : {"disclient", "enaclient"})
        EXPECT_TRUE(one->list->action(QLatin1String(name))->isEnabled()) << name;
    setversion(0, 810);
    // The list is not read again after the change to 8.1. The entries follow the level that
    // adjustactions finds now.
    one->list->adjustactions();
    rec->clear();
    // Yes answers the question before the command and Ok closes the message after it. They are
    // queued in that order.
    ui->answer(plat::Answer::Yes);
    ui->answer(plat::Answer::Ok);
    one->list->action(QStringLiteral("disall"))->trigger();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("disable sessions all")});
    EXPECT_EQ(field(0, QStringLiteral("SELECT AVAILABILITY FROM STATUS")), QStringLiteral("Disabled"));
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("All sessions has been disabled"));
}

TEST_F(FilespaceSessions, RestoreCancelledOnItsServer)
{
    auto *w = open<Trestores_f>(QStringLiteral("All servers"), -2);
    Theadgrid_f *hg = w->list->hg;
    const int r = rowof(*hg, 2, QStringLiteral("Restartable"));
    ASSERT_GE(r, 0);
    // Copied before the cancel, because the row can be gone or hold another session afterwards.
    const QString server = hg->cellat(0, r), session = hg->cellat(1, r);
    hg->selectrow(r);
    rec->clear();
    w->list->adjustactions();
    w->list->action(QStringLiteral("cancelrestore"))->trigger();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("cancel restore ") + session});
    EXPECT_EQ(rec->requests().front().server, server);
    EXPECT_EQ(field(serverindex(server), QStringLiteral("SELECT count(*) FROM RESTORES WHERE SESSION=?"),
                    {session.toInt()}),
              QStringLiteral("0"));
    // Session numbers are unique on one server only. A row with the same number may remain if it
    // belongs to another server.
    const int still = rowof(*hg, 1, session);
    EXPECT_TRUE(still < 0 || hg->cellat(0, still) != server);
}

TEST_F(FilespaceSessions, NodeSummaryBelow610TotalsThePhysicalOccupancy)
{
    // Adds a server of level 6.0 to the three of the demo, as none of those is below 6.1 by
    // default here.
    const int old = testsupport::definelevelserver(svc->collector(), servarr, "OLD60", 6, 0);
    ASSERT_GE(old, 0);
    auto *w = open<Tnodesum_f>(QStringLiteral("OLD60"));
    ASSERT_GT(w->nodecombo->count(), 1);
    rec->clear();
    // The walk starts at index 1 and stops at the first node that has occupancy rows. The record
    // collects the selects of all nodes tried on the way.
    for (int i = 1; i < w->nodecombo->count() && w->hgoc->hg->rowcount() == 0; ++i) {
        w->nodecombo->setCurrentIndex(i);
        w->updatecontent();
    }
    ASSERT_GT(w->hgoc->hg->rowcount(), 0);
    QStringList selects;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"S" && r.p1.contains(QStringLiteral("from occupancy")))
            selects << r.p1;
    ASSERT_FALSE(selects.isEmpty());
    // reporting_mb must not appear in any of them: at this level the total is built from
    // physical_mb.
    for (const QString &s : selects)
        EXPECT_FALSE(s.contains(QStringLiteral("reporting_mb"))) << s.toStdString();
    // The selects run in parallel: the total is one of them, in whatever order they ended.
    EXPECT_TRUE(std::any_of(selects.begin(), selects.end(), [](const QString &s) {
        return s.startsWith(QStringLiteral("select sum(num_files),sum(physical_mb) from occupancy"));
    })) << selects.join(u'\n').toStdString();
    // Column 6 holds the reporting size, so it stays empty while the totals below are still shown.
    EXPECT_TRUE(w->hgoc->hg->cellat(6, 0).isEmpty());
    EXPECT_TRUE(w->occsum->text().startsWith(QStringLiteral("Total files : ")))
        << w->occsum->text().toStdString();
}

// A proxy target of thousands of nodes makes one definition line far wider than the list: every
// line is still drawn, its label ending left of the middle of the list and its value after it.
TEST_F(FilespaceSessions, NodeSummaryDrawsEveryDefinitionLineBesideAVeryLongOne)
{
    const QString node = demonode(0);
    QStringList targets;
    // A name has 15 characters and a comma, so 600 names joined give 9599 characters. That is
    // still below 9600, and the loop ends with 601 names and 9615 characters.
    for (int i = 0; targets.join(u',').size() < 9600; ++i)
        targets << QStringLiteral("PROXYTARGET%1").arg(i, 4, 10, QLatin1Char('0'));
    db(0, QStringLiteral("UPDATE NODES SET PROXY_TARGET=? WHERE NODE_NAME=?"), {targets.join(u','), node});
    auto *w = open<Tnodesum_f>(QStringLiteral("SRV1"));
    // The list must be shown to be laid out and drawn, as the test looks at pixels and not at the
    // items' text.
    w->show();
    w->nodecombo->setCurrentIndex(w->nodecombo->findText(node));
    w->updatecontent();
    QListWidget *list = w->datalist;
    int proxy = -1;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().trimmed().startsWith(QStringLiteral("Proxynode Target:")))
            proxy = i;
    ASSERT_GE(proxy, 0);
    EXPECT_GT(list->item(proxy)->text().size(), 9600);
    const int mid = list->viewport()->width() / 2;
    // Dark pixels of the text within [from, to) of an item's row.
    const auto inked = [&](const QImage &img, int row, int from, int to) {
        // The row's rectangle is cut to the picture, so no pixel outside it is read. A grey value
        // below 100 counts as text, which takes dark letters on a light ground for granted.
        const QRect r = list->visualItemRect(list->item(row));
        for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, from); x < std::min(img.width(), to); ++x)
                if (qGray(img.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    // Row 0 is a short line and stands for those that the long one could push aside. The other is
    // the long line itself.
    for (int row : {0, proxy}) {
        list->scrollToItem(list->item(row));
        // Lets the scrolling and the layout take effect before the picture is taken.
        QCoreApplication::processEvents();
        const QImage img = list->viewport()->grab().toImage();
        // The row has to lie wholly within the picture, or missing pixels would only mean that it
        // was out of view.
        ASSERT_LT(list->visualItemRect(list->item(row)).bottom(), img.height()) << row;
        EXPECT_TRUE(inked(img, row, 0, mid)) << "no label in line " << row;
        EXPECT_TRUE(inked(img, row, mid, img.width())) << "no value in line " << row;
    }
}
