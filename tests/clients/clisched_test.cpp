// The client schedule windows and dialogs against the simulated server: the exact commands of
// the create and edit dialogs of both generations read back in the window, Run now for nodes
// picked in the selector, the copy with its default name, the version swap, and the
// associations window on domains whose names run together.
#include "clients/association.h"
#include "clients/clisched.h"
#include "clients/clischeddlg.h"
#include "clients/nodesum.h"
#include "core/flatbutton.h"
#include "core/topbar.h"
#include "display/headgrid.h"
#include "display/headgrid2.h"
#include "display/listwin.h"
#include "operations/admsched.h"
#include "platform/stringgrid.h"
#include "tests/clients/clientsfixture.h"
#include "tests/support/drivingui.h"
#include "wire/utils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

using testsupport::spinUntil;

// Feeds stored schedule values to runnowcommand and compares the whole command, so the order of
// the parameters counts as well: nodes, do, act, subact, opt, obj. Parameters without a value are
// left out.
TEST(ClientScheduleRules, RunNowPassesStoredValuesAsOneValueEach)
{
    // What the collector receives: each double quote and ">" behind the backslash it takes away.
    struct Case
    {
        // Filled by position: nodes, domain, action, options, objects, subaction, and last whether
        // the server is of the newer kind, which decides about the subaction and the doubled
        // trailing backslash.
        korv::RunNow r;
        const char *want; // empty: refused
    };
    const Case cases[] = {
        // One object, plain or with wildcards: in double quotes inside the value.
        {{"N1,N2", "STANDARD", "Incremental", "", "/home/*", "", true},
         R"(def clienta N1,N2 do=STANDARD act=Incremental obj='\"/home/*\"')"},
        {{"N1", "A", "Selective", "", "C:\\data\\file?.txt", "", true},
         R"(def clienta N1 do=A act=Selective obj='\"C:\data\file?.txt\"')"},
        // A trailing backslash goes twice before the closing quote from 6.0, once before.
        {{"N1", "A", "Selective", "", "C:\\data\\", "", true},
         R"(def clienta N1 do=A act=Selective obj='\"C:\data\\\"')"},
        {{"N1", "A", "Selective", "", "C:\\data\\", "", false},
         R"(def clienta N1 do=A act=Selective obj='\"C:\data\\"')"},
        // Quotes and ">" of a single object stay inside its value.
        {{"N1", "A", "Selective", "", "/it's>x", "", true},
         R"(def clienta N1 do=A act=Selective obj='\"/it''s\>x\"')"},
        // Objects with blanks, or quoted where they are stored, reach the client as stored.
        {{"N1", "A", "Selective", "-desc=\"It's done\"", "\"C:\\My Docs\\*\" D:\\Data\\", "", true},
         R"(def clienta N1 do=A act=Selective opt='-desc=\"It''s done\"' obj='\"C:\My Docs\*\" D:\Data\')"},
        {{"N1", "A", "Selective", "", "\"C:\\data\\*\"", "", true},
         R"(def clienta N1 do=A act=Selective obj='\"C:\data\*\"')"},
        {{"N1", "A", "Selective", "", "/home/a /home/b", "", true},
         "def clienta N1 do=A act=Selective obj='/home/a /home/b'"},
        {{"N1", "A", "Command", "", "/opt/run.sh > /tmp/out", "", true},
         R"(def clienta N1 do=A act=Command obj='/opt/run.sh \> /tmp/out')"},
        // Options that look like parameters stay one value.
        {{"N1", "DOM", "Selective", "-desc='x' obj=/etc", "/data", "", true},
         R"(def clienta N1 do=DOM act=Selective opt='-desc=''x'' obj=/etc' obj='\"/data\"')"},
        // The subaction only where the server knows it.
        {{"N1", "A", "Backup", "", "", "SYSTEMSTATE", true},
         "def clienta N1 do=A act=Backup subact=SYSTEMSTATE"},
        {{"N1", "A", "Backup", "", "", "SYSTEMSTATE", false}, "def clienta N1 do=A act=Backup"},
        {{"N1", "DOM", "Selective", "-subdir=yes", "", "VM", true},
         "def clienta N1 do=DOM act=Selective subact=VM opt='-subdir=yes'"},
        {{"N1 x=y", "A", "Backup", "", "", "", true}, ""},
        // A backslash before a stored quote goes as it stands, ahead of the collector's escape.
        {{"N1", "A", "Backup", "", "C:\\dir\\\"", "", true},
         R"(def clienta N1 do=A act=Backup obj='C:\dir\\"')"},
        {{"N1", "A", "Backup", "-desc=\"C:\\x\\\"", "\"C:\\My Docs\\\"", "", false},
         R"(def clienta N1 do=A act=Backup opt='-desc=\"C:\x\\"' obj='\"C:\My Docs\\"')"},
        // What no command line carries.
        {{"N1", "A", "Backup", "", "\"C:\\a\tb\\\"", "", true}, ""},
        {{"N1", "A", "Backup", "-x\ny", "", "", true}, ""},
    };
    for (const Case &c : cases) {
        QString error;
        const std::optional<QString> cmd = korv::runnowcommand(c.r, &error);
        // A refusal comes back as no value, which value_or turns into the empty string that such a
        // case holds in want.
        EXPECT_EQ(cmd.value_or(QString()).toStdString(), c.want) << c.r.objects.toStdString();
        // want[0] is the terminating zero for a refused case, so the error text must be filled
        // exactly when no command is made and stay empty otherwise.
        EXPECT_EQ(error.isEmpty(), *c.want != 0);
    }
}

TEST(ClientScheduleRules, DatesCountsAndAssociationTriples)
{
    // The stored form year-month-day is turned round to month/day/year, a date already in that
    // form passes unchanged, and empty or unreadable text gives an empty string.
    EXPECT_EQ(korv::scheddate(QStringLiteral("2026-12-24")), QStringLiteral("12/24/2026"));
    EXPECT_EQ(korv::scheddate(QStringLiteral("12/24/2026")), QStringLiteral("12/24/2026"));
    EXPECT_EQ(korv::scheddate(QString()), QString());
    EXPECT_EQ(korv::scheddate(QStringLiteral("never")), QString());

    // The counts of each server of each collector, and none for a server whose read failed:
    // S1 of collectors 0 and 1 share a name, S2 has no association for WEEKLY.
    const auto failed = [](std::initializer_list<korv::ServerFailure> f, bool cancelled = false) {
        // Each failure holds the server name, the collector's index and the return code. The name
        // alone would not do, since S1 exists on collectors 0 and 1.
        korv::RequestResult r;
        r.failed = f;
        r.cancelled = cancelled;
        return r;
    };
    // An empty count means "not known" and "0" means "read, and none there". So WEEKLY of S2 shows
    // 0 when all was read but nothing when S2 failed. A stopped wait names no server, hence all
    // four counts are blank, even those whose association rows are present.
    const struct
    {
        const char *what;
        korv::RequestResult read;
        QStringList counts; // of the schedule rows below
    } cases[] = {
        {"all read", {}, {"7", "3", "2", "0"}},
        {"S2 failed", failed({{"S2", 0, 12}}), {"7", "3", "", ""}},
        {"S1 of collector 1 failed", failed({{"S1", 1, 12}}), {"7", "", "2", "0"}},
        {"the wait stopped", failed({}, true), {"", "", "", ""}},
    };
    // The schedule rows give three of the four cells; the fourth is a null pointer, which
    // QLatin1String turns into an empty cell, the place where the count goes. Both tables use the
    // same struct so that one fill function serves them.
    const struct
    {
        const char *cells[4];
        int col;
    } rows[] = {{{"S1", "STANDARD", "DAILY"}, 0},
                {{"S1", "STANDARD", "DAILY"}, 1},
                {{"S2", "STANDARD", "DAILY"}, 0},
                {{"S2", "STANDARD", "WEEKLY"}, 0}},
      assocrows[] = {{{"S1", "STANDARD", "DAILY", "7"}, 0},
                     {{"S1", "STANDARD", "DAILY", "3"}, 1},
                     {{"S2", "STANDARD", "DAILY", "2"}, 0}};
    const auto fill = [](plat::StringGrid &g, const auto &from) {
        g.setColCount(4);
        g.setRowCount(int(std::size(from)));
        for (int r = 0; r < int(std::size(from)); ++r) {
            for (int c = 0; c < 4; ++c)
                g.setCell(c, r, QLatin1String(from[r].cells[c]));
            // The collector's index travels as the object of the first cell. The first two
            // schedule rows have the same text in each cell, and only this index lets one get 7
            // and the other 3.
            g.setObject(0, r, from[r].col);
        }
    };
    for (const auto &c : cases) {
        plat::StringGrid sched, assoc;
        fill(sched, rows);
        fill(assoc, assocrows);
        // 3 is the column of the count in both grids and also the number of key cells before it:
        // server, domain and schedule. The grids without a server column below pass 2 for the same
        // reason.
        korv::matchassoccounts(sched, assoc, 3, 3, c.read);
        QStringList got;
        for (int r = 0; r < sched.rowCount(); ++r)
            got << sched.cell(3, r);
        EXPECT_EQ(got, c.counts) << c.what;
    }
    // Without a server column a failed read leaves every count out.
    plat::StringGrid older, olderassoc;
    older.setRowCount(1);
    older.setColCount(3);
    older.setRowCells(0, {"STANDARD", "DAILY", ""});
    olderassoc.setRowCount(1);
    olderassoc.setColCount(3);
    olderassoc.setRowCells(0, {"STANDARD", "DAILY", "4"});
    korv::matchassoccounts(older, olderassoc, 2, 2, {});
    // This first call fills in the 4, so the second one also shows that a count already standing
    // in the grid is cleared when the read fails.
    EXPECT_EQ(older.cell(2, 0), QStringLiteral("4"));
    korv::matchassoccounts(older, olderassoc, 2, 2, failed({{"OLD", 0, 12}}));
    EXPECT_EQ(older.cell(2, 0), QString());

    // "A" + "BC" is not "AB" + "C".
    const korv::AssocSet set{{"A", "BC", "N1"}};
    // Joined without a separator, both triples would read ABCN1 and the pair asked for would seem
    // to exist, so the button would delete where it should define. The set compares part by part:
    // AB, C, N1 is not in it and gives a define, while A, BC, N1 is and gives a delete.
    EXPECT_EQ(korv::assocaction(set, "AB", "C", "N1").command, QStringLiteral("def assoc AB C N1"));
    EXPECT_EQ(korv::assocaction(set, "AB", "C", "N1").caption,
              QStringLiteral("Define an association between N1 and C"));
    EXPECT_EQ(korv::assocaction(set, "A", "BC", "N1").command, QStringLiteral("del assoc A BC N1"));
    EXPECT_EQ(korv::assocaction(set, "A", "BC", "N1").caption,
              QStringLiteral("Delete the association between N1 and BC"));
}

// alternateshow returns the number of the window that should take over, or -1 to stay. Levels are
// version times 100 plus release times 10, so 5.3 is 530: window 110 gives way to 76 at 520,
// window 76 to 110 at 530, and 529 is still on the older side.
TEST(ClientScheduleRules, TheWindowsSwapAtLevel53)
{
    Tclisched53_f w110(nullptr, false);
    Tclisched_f w76(nullptr, false);
    EXPECT_EQ(w110.alternateshow(false, 520), 76);
    EXPECT_EQ(w110.alternateshow(false, 530), -1);
    EXPECT_EQ(w76.alternateshow(false, 530), 110);
    EXPECT_EQ(w76.alternateshow(false, 529), -1);
}

namespace {

// Adds to the client fixture the windows a test opens and a driver for dialogs that open during a
// click. The helpers open a window or dialog ready for use; the tests then change fields, click,
// and compare what was sent and what the tables hold.
struct ClientSchedules : testsupport::ClientsSim
{
    // Guarded pointers: a window that was deleted during the test reads as null, and deleting null
    // at the end does nothing.
    QList<QPointer<Tjform>> windows;
    std::unique_ptr<testsupport::DrivingUi> driving;

    void SetUp() override
    {
        ClientsSim::SetUp();
        // A fatal failure in the base class only leaves its own SetUp. Without this return the
        // next line would use *ui although the set-up had not finished.
        if (HasFatalFailure())
            return;
        driving = std::make_unique<testsupport::DrivingUi>(*ui);
    }
    void TearDown() override
    {
        rowcommandsdone();
        // The windows go before the driver and before the base class takes its part down, in the
        // reverse order of their making.
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        driving.reset();
        ClientsSim::TearDown();
    }
    template <class W> W *open(const QString &server = QStringLiteral("SRV1"))
    {
        auto *w = new W(nullptr); // as the navigator makes it: window 110 can cover several servers
        // Entered in the list at once, so TearDown deletes the window whatever the test does
        // afterwards; the caller only borrows the pointer.
        windows.append(w);
        w->resize(1200, 800);
        // The callers read the grids straight after open(), so the window has to be filled by the
        // time settarget returns.
        w->settarget(server, 0);
        return w;
    }
    // For the edit and copy dialogs t1 is the schedule and t2 its domain; the one-time action
    // takes the node as t1. The result is null when the dialog declines to begin or does not come
    // up.
    template <class D> D *show(D *d, const QString &t1 = {}, const QString &t2 = {})
    {
        dialogs.append(d);
        if (!d->begindialog(t1, t2))
            return nullptr;
        d->show();
        // Keeps events running until the dialog reports that it is shown; the tests fill in fields
        // only after that.
        return spinUntil([d] { return d->formshown(); }) ? d : nullptr;
    }
    // The schedules window 110 shows for server SRV1, as domain/name.
    QStringList listed()
    {
        // A new window on each call, so the list is read from the server again and a schedule just
        // defined can be found in it.
        auto *w = open<Tclisched53_f>();
        QStringList out;
        for (int r = 0; r < w->list->hg->rowcount(); ++r)
            out << w->list->hg->cellat(1, r) + u'/' + w->list->hg->cellat(2, r);
        return out;
    }
    // findText gives -1 for a text that is not offered, and index -1 leaves the box without a
    // choice. A misspelt name therefore shows up as a missing value in the command compared later.
    void pick(QComboBox *c, const char *text) { c->setCurrentIndex(c->findText(QLatin1String(text))); }
    // The node selector of Run now, when it opens, checks node alone and closes with OK.
    void picknode(const QString &node)
    {
        // Has to be called before the click that opens the selector, since the click waits for
        // that dialog. The handler runs after picknode has returned, so it holds its own copy of
        // the node name.
        driving->drive(QStringLiteral("Select one or more nodes"), [node](QDialog *d) {
            auto *l = d->findChild<QListWidget *>(QStringLiteral("nodelist"));
            // An exact match keeps a node from being taken for another whose name merely begins
            // the same way. Without the list or the node the handler returns false and leaves the
            // dialog alone.
            const auto hits = l ? l->findItems(node, Qt::MatchExactly) : QList<QListWidgetItem *>();
            if (hits.isEmpty())
                return false;
            hits.first()->setCheckState(Qt::Checked);
            d->accept();
            return true;
        });
    }
};

} // namespace

TEST_F(ClientSchedules, CreateAndEditDialogsOfBothGenerationsSendTheirCommands)
{
    // Gives the edit case a date in the stored form, which it must send as 12/01/2026. The next
    // statement empties the date of the other schedule, whose command must then have no startd at
    // all.
    db(0,
       QStringLiteral("UPDATE CLIENT_SCHEDULES SET STARTDATE='2026-12-01' WHERE SCHEDULE_NAME='SYS_STATE'"));
    db(0, QStringLiteral("UPDATE CLIENT_SCHEDULES SET STARTDATE='' WHERE SCHEDULE_NAME='RETRIEVE_LOGS'"));
    struct Case
    {
        const char *name;
        int vers;
        // Returns the dialog filled but not confirmed; the loop below clicks OK, so that only the
        // requests of that click are recorded.
        std::function<Tblockform *(ClientSchedules &)> run; // shows and fills the dialog
        // kind selects the requests that sent() lists: the dialogs from 5.3 on send with "F", the
        // older pair with "C".
        const char *kind, *command;
        const char *listed; // domain/name the window shows afterwards
    };
    const Case cases[] = {
        {"classic", 810,
         [](ClientSchedules &t) {
             // The apostrophe in the description is doubled, and the folder with a blank is put in
             // double quotes to stay one object. Picking a day on page 1 makes the style classic,
             // and the command must still end in schedstyle=c although page 0 is in front again at
             // OK.
             auto *d = t.show(new Tdefschedcli53_f(nullptr));
             t.pick(d->combo("domname"), "STANDARD");
             d->edit("schedname")->setText(QStringLiteral("NEWCL"));
             d->edit("desc")->setText(QStringLiteral("Bob's nightly run"));
             d->edit("opt")->setText(QStringLiteral("-subdir=yes"));
             d->edit("obj")->setText(QStringLiteral("/home/my dir/"));
             d->edit("startd")->setText(QStringLiteral("12/24/2026"));
             d->edit("startt")->setText(QStringLiteral("21:00"));
             d->pages->setCurrentIndex(1);
             t.pick(d->combo("day"), "Monday");
             d->pages->setCurrentIndex(0);
             return d;
         },
         "F",
         "def sch STANDARD NEWCL desc='Bob''s nightly run' act=INCREMENTAL opt='-subdir=yes' "
         "obj='\\\"/home/my dir/\\\"' "
         "pri=5 startd='12/24/2026' startt='21:00' dur='1' duru=HOURS per='1' peru=DAYS day=Monday "
         "schedstyle=c",
         "STANDARD/NEWCL"},
        {"enhanced", 810,
         [](ClientSchedules &t) {
             // No classic page is touched here, so the style stays enhanced. With the box for any
             // day cleared and two others ticked, the days go out as the list day=mo,fr.
             auto *d = t.show(new Tdefschedcli53_f(nullptr));
             t.pick(d->combo("domname"), "STANDARD");
             d->edit("schedname")->setText(QStringLiteral("NEWEN"));
             t.pick(d->combo("act"), "BACKUP");
             t.pick(d->combo("subact"), "SYSTEMSTATE");
             d->edit("dayofm")->setText(QStringLiteral("-1"));
             d->check("dowany")->setChecked(false);
             d->check("dowmo")->setChecked(true);
             d->check("dowfr")->setChecked(true);
             return d;
         },
         "F",
         "def sch STANDARD NEWEN act=BACKUP subact=SYSTEMSTATE pri=5 dur='1' duru=HOURS dayofm='-1' "
         "day=mo,fr "
         "schedstyle=e",
         "STANDARD/NEWEN"},
        {"5.5 has no subaction", 550,
         [](ClientSchedules &t) {
             auto *d = t.show(new Tdefschedcli53_f(nullptr));
             t.pick(d->combo("domname"), "AB");
             d->edit("schedname")->setText(QStringLiteral("OLDER"));
             // The subaction is chosen in the dialog all the same; at level 550 it must be missing
             // from the command.
             t.pick(d->combo("subact"), "VM");
             return d;
         },
         "F", "def sch AB OLDER act=INCREMENTAL pri=5 dur='1' duru=HOURS day=any schedstyle=e", "AB/OLDER"},
        {"edit enhanced", 810,
         [](ClientSchedules &t) {
             // The checks inside these functions are EXPECTs because ASSERT can only be used where
             // nothing is returned. The expected update sends opt='' and obj='' although both are
             // empty, where the create dialog leaves empty ones out.
             auto *d = t.show(new Tupdschedcli53_f(nullptr), QStringLiteral("SYS_STATE"),
                              QStringLiteral("STANDARD"));
             EXPECT_TRUE(d->enhanced());
             // Opened on the page of the schedule's style.
             EXPECT_EQ(d->pages->tabText(d->pages->currentIndex()), QStringLiteral("Enhanced style"));
             EXPECT_TRUE(d->check("dowmo")->isChecked() && d->check("dowfr")->isChecked());
             EXPECT_FALSE(d->check("dowany")->isChecked());
             return d;
         },
         "F",
         "upd sch STANDARD SYS_STATE desc='System state backup' act=BACKUP subact=SYSTEMSTATE opt='' obj='' "
         "pri=5 "
         "startd='12/01/2026' startt='02:00:00' duru=HOURS dur='1' dayofm='ANY' month='ANY' week='ANY' "
         "day=mo,fr "
         "schedstyle=e",
         "STANDARD/SYS_STATE"},
        {"edit, start date empty", 810,
         [](ClientSchedules &t) {
             auto *d = t.show(new Tupdschedcli53_f(nullptr), QStringLiteral("RETRIEVE_LOGS"),
                              QStringLiteral("STANDARD"));
             EXPECT_FALSE(d->enhanced());
             EXPECT_EQ(d->pages->tabText(d->pages->currentIndex()), QStringLiteral("Classic style"));
             // An empty date in the table must show as an empty field, and the update then has no
             // startd, while the start time next to it is sent.
             EXPECT_EQ(d->edit("startd")->text(), QString());
             return d;
         },
         "F",
         "upd sch STANDARD RETRIEVE_LOGS desc='Retrieve the logs' act=RETRIEVE opt='' obj=/var/log/app/ "
         "pri=5 "
         "startt='04:00:00' duru=HOURS dur='1' per='1' peru=WEEKS day=Sunday schedstyle=c",
         "STANDARD/RETRIEVE_LOGS"},
        {"older create", 520,
         [](ClientSchedules &t) {
             auto *d = t.show(new Tdefschedcli_f(nullptr));
             t.pick(d->combo("sc0a"), "A");
             d->edit("sc0")->setText(QStringLiteral("OLDONE"));
             d->edit("sc1")->setText(QStringLiteral("Old style run"));
             // No blank in this folder, so the older dialog sends it without double quotes, and
             // the trailing backslash goes as typed.
             d->edit("sc4")->setText(QStringLiteral("D:\\Data\\"));
             return d;
         },
         "C",
         "def sch A OLDONE act=INCREMENTAL pri=5 dur=1 duru=HOURS per=1 peru=DAYS day=ANY desc='Old style "
         "run' "
         "obj='D:\\Data\\'",
         "A/OLDONE"},
        {"older edit", 520,
         [](ClientSchedules &t) {
             auto *d = t.show(new Tupdschedcli_f(nullptr), QStringLiteral("RETRIEVE_LOGS"),
                              QStringLiteral("STANDARD"));
             EXPECT_EQ(d->edit("startd")->text(), QString());
             const auto *name = d->findChild<QLabel *>(QStringLiteral("name"));
             EXPECT_TRUE(name && name->isVisible() && name->text() == QStringLiteral("RETRIEVE_LOGS"));
             return d;
         },
         "C",
         "upd sch STANDARD RETRIEVE_LOGS day=SUNDAY desc='Retrieve the logs' act=RETRIEVE "
         "obj=/var/log/app/ pri=5 "
         "startt='04:00:00' dur='1' duru=HOURS per='1' peru=WEEKS",
         "STANDARD/RETRIEVE_LOGS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the dialog is made, because the same class builds different commands by
        // level: at 810 the subaction is sent, at 550 it is not.
        setversion(0, c.vers);
        Tblockform *d = c.run(*this);
        ASSERT_TRUE(d);
        // Drops the reads the dialog made while it opened and was filled in.
        rec->clear();
        d->okbut->click();
        EXPECT_EQ(sent(QLatin1String(c.kind)).join(u'|').toStdString(), c.command);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // listed() opens window 110, which is not the one for levels below 5.3, so the level goes
        // back up before the list is checked.
        setversion(0, 810);
        EXPECT_TRUE(listed().contains(QLatin1String(c.listed)));
    }
}

// Opened on its History tab, window 110 charts its selected schedule: the frame's call while
// the window builds is not lost.
TEST_F(ClientSchedules, OpenedOnTheHistoryTabChartsTheSelectedSchedule)
{
    // The first window only serves to learn the tag of the tabbed frame and the position of its
    // History tab. The window under test is the second one, opened after the remembered tab has
    // been written.
    Theadgrid2_f *tabbed = open<Tclisched53_f>()->list->tabbed();
    ASSERT_NE(tabbed, nullptr);
    int history = -1;
    for (int i = 0; i < tabbed->TabControl1->count(); ++i)
        if (tabbed->TabControl1->tabText(i) == u"History")
            history = i;
    ASSERT_GE(history, 0);
    // The key is the window number followed by the frame's tag and "_lasttab". It must be in place
    // before the second open, as the tab is chosen while the window builds.
    writeregint(QString::number(Tclisched53_f::kWinnum) + QString::number(tabbed->tag) + QStringLiteral("_lasttab"),
                history);
    rec->clear();
    auto *w = open<Tclisched53_f>();
    ASSERT_EQ(w->list->tabbed()->TabControl1->currentIndex(), history);
    ASSERT_GT(w->list->hg->rowcount(), 0);
    QStringList asked;
    // Of the requests recorded since the clear, only those with this key ask for the chart. There
    // must be exactly one: none would mean the early call was lost, two that it was made twice.
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"X/D")
            asked << r.p2;
    ASSERT_EQ(asked.size(), 1) << asked.join(u'|').toStdString();
    // The request must name the schedule the window itself reports as selected, as domain#schedule
    // at the end of its second parameter.
    EXPECT_TRUE(asked[0].endsWith(u'_' + w->domain() + u'#' + w->schedule())) << asked[0].toStdString();
}

TEST_F(ClientSchedules, AFolderWithABlankIsOneObjectTypedEitherWay)
{
    const QString node =
        field(0, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE DOMAIN_NAME='STANDARD'"));
    ASSERT_FALSE(node.isEmpty());
    const QString objects = QStringLiteral(
        "SELECT OBJECTS FROM CLIENT_SCHEDULES WHERE DOMAIN_NAME='STANDARD' AND SCHEDULE_NAME=?");
    // Creates one schedule through the dialog and returns the command it sent. If the dialog does
    // not open, the empty string makes the comparison in the loop fail, as an ASSERT cannot be
    // used in a function that returns a value.
    const auto define = [&](const char *name, const char *action, const char *typed) {
        auto *d = show(new Tdefschedcli53_f(nullptr));
        if (!d)
            return QString();
        pick(d->combo("domname"), "STANDARD");
        pick(d->combo("act"), action);
        d->edit("schedname")->setText(QLatin1String(name));
        d->edit("obj")->setText(QString::fromUtf8(typed));
        rec->clear();
        d->okbut->click();
        EXPECT_EQ(d->result(), QDialog::Accepted) << name;
        return sent(QStringLiteral("F")).join(u'|');
    };
    // Both forms go out alike (each double quote behind the backslash the collector takes away)
    // and are stored as Run now stores the folder: in double quotes, one object.
    const struct
    {
        const char *name, *action, *typed, *sent, *stored;
    } cases[] = {
        {"BARE", "SELECTIVE", R"(C:\My Data\)",
         R"(def sch STANDARD BARE act=SELECTIVE obj='\"C:\My Data\\"' pri=5 dur='1' duru=HOURS day=any schedstyle=e)",
         R"("C:\My Data\")"},
        {"QUOTED", "SELECTIVE", R"( "C:\My Data\" )",
         R"(def sch STANDARD QUOTED act=SELECTIVE obj='\"C:\My Data\\"' pri=5 dur='1' duru=HOURS day=any schedstyle=e)",
         R"("C:\My Data\")"},
        // A command line keeps its blanks between its words.
        {"CMDLINE", "COMMAND", "/opt/run.sh > /tmp/out",
         R"(def sch STANDARD CMDLINE act=COMMAND obj='/opt/run.sh \> /tmp/out' pri=5 dur='1' duru=HOURS day=any schedstyle=e)",
         "/opt/run.sh > /tmp/out"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(define(c.name, c.action, c.typed).toStdString(), c.sent);
        EXPECT_EQ(field(0, objects, {QLatin1String(c.name)}).toStdString(), c.stored);
    }

    // Read back, saved unchanged and run now, the folder stays the one object it was.
    auto *d = show(new Tupdschedcli53_f(nullptr), QStringLiteral("BARE"), QStringLiteral("STANDARD"));
    ASSERT_TRUE(d);
    // The edit shows the double quotes as stored. Sent again unchanged, they must not be put
    // inside a second pair.
    EXPECT_EQ(d->edit("obj")->text(), QStringLiteral(R"("C:\My Data\")"));
    rec->clear();
    d->okbut->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The blanks at both ends of the searched text make it match the whole parameter, not the
    // beginning of a longer one.
    EXPECT_TRUE(sent(QStringLiteral("F")).value(0).contains(QStringLiteral(R"( obj='\"C:\My Data\\"' )")))
        << sent(QStringLiteral("F")).join(u'|').toStdString();
    EXPECT_EQ(field(0, objects, {QStringLiteral("BARE")}), QStringLiteral(R"("C:\My Data\")"));
    auto *w = open<Tclisched53_f>();
    w->list->hg->selectrow(w->list->hg->locaterow(2, QStringLiteral("BARE")));
    picknode(node);
    rec->clear();
    w->runnowClick();
    EXPECT_EQ(sent().join(u'|').toStdString(),
              QStringLiteral(R"(def clienta %1 do=STANDARD act=Selective obj='\"C:\My Data\\"')")
                  .arg(node)
                  .toStdString());
    // The one-time schedule that def clienta creates gets a name starting with "@". Comparing with
    // a list of one also shows that only one was made.
    EXPECT_EQ(db(0, QStringLiteral("SELECT OBJECTS FROM CLIENT_SCHEDULES WHERE SCHEDULE_NAME LIKE '@%'")),
              QStringList{QStringLiteral(R"("C:\My Data\")")});

    // Objects the server held as two, saved unchanged, stay two; typed anew, they become one.
    db(0, QStringLiteral("UPDATE CLIENT_SCHEDULES SET OBJECTS=? WHERE SCHEDULE_NAME='BARE'"),
       {QStringLiteral("/home/a /home/b")});
    // The order of the pairs matters. The first text equals what the table holds, so it counts as
    // unchanged and keeps its two objects. The second differs and is quoted as one. The other way
    // round, the first text would no longer be what the server holds.
    for (const auto &[typed, stored] :
         {std::pair{"/home/a /home/b", "/home/a /home/b"}, std::pair{"/home/my dir", R"("/home/my dir")"}}) {
        d = show(new Tupdschedcli53_f(nullptr), QStringLiteral("BARE"), QStringLiteral("STANDARD"));
        ASSERT_TRUE(d);
        d->edit("obj")->setText(QLatin1String(typed));
        d->okbut->click();
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(field(0, objects, {QStringLiteral("BARE")}).toStdString(), stored);
    }

    // The edit of servers before 5.3 sends what the server holds back unchanged, and a typed
    // folder with a blank as one object, as the newer edit does.
    setversion(0, 520);
    db(0, QStringLiteral("UPDATE CLIENT_SCHEDULES SET OBJECTS=? WHERE SCHEDULE_NAME='RETRIEVE_LOGS'"),
       {QStringLiteral(R"("C:\My Data\")")});
    const QString logs = QStringLiteral("SELECT OBJECTS FROM CLIENT_SCHEDULES WHERE DOMAIN_NAME='STANDARD' "
                                        "AND SCHEDULE_NAME='RETRIEVE_LOGS'");
    // An empty typed text means that the field is left as it was read; the second case replaces
    // it. Both look for the parameter as sent and for the value stored afterwards.
    for (const auto &[typed, out, stored] :
         {std::tuple{"", R"( obj='\"C:\My Data\\"' )", R"("C:\My Data\")"},
          std::tuple{R"(D:\Old Logs\)", R"( obj='\"D:\Old Logs\\"' )", R"("D:\Old Logs\")"}}) {
        auto *old = show(new Tupdschedcli_f(nullptr), QStringLiteral("RETRIEVE_LOGS"), QStringLiteral("STANDARD"));
        ASSERT_TRUE(old);
        EXPECT_EQ(old->edit("obj")->text(), QStringLiteral(R"("C:\My Data\")"));
        if (*typed)
            old->edit("obj")->setText(QString::fromUtf8(typed));
        rec->clear();
        old->okbut->click();
        EXPECT_EQ(old->result(), QDialog::Accepted) << typed;
        EXPECT_TRUE(sent(QStringLiteral("C")).value(0).contains(QString::fromUtf8(out)))
            << sent(QStringLiteral("C")).join(u'|').toStdString();
        EXPECT_EQ(field(0, logs).toStdString(), stored);
        // Puts the starting value back, so that the next pass finds the text it expects in the
        // field when the dialog opens.
        db(0, QStringLiteral("UPDATE CLIENT_SCHEDULES SET OBJECTS=? WHERE SCHEDULE_NAME='RETRIEVE_LOGS'"),
           {QStringLiteral(R"("C:\My Data\")")});
    }
    setversion(0, 810);

    // The one-time client action takes the typed folder the same way.
    auto *a = show(new Tdefcliaction_f(nullptr), node);
    ASSERT_TRUE(a);
    a->edit("obj")->setText(QStringLiteral(R"(C:\My Data\)"));
    rec->clear();
    a->okbut->click();
    // Only the objects were typed; domain=* and the incremental action are what the dialog starts
    // with.
    EXPECT_EQ(sent(QStringLiteral("F")).join(u'|').toStdString(),
              QStringLiteral(R"(def clienta %1 domain=* act=INCREMENTAL obj='\"C:\My Data\\"')")
                  .arg(node)
                  .toStdString());
}

TEST_F(ClientSchedules, RunNowForPickedNodesDefinesTheOneTimeSchedule)
{
    db(0,
       QStringLiteral("UPDATE CLIENT_SCHEDULES SET OPTIONS=?, OBJECTS=? WHERE SCHEDULE_NAME='RESTORE_DOCS'"),
       {QStringLiteral("-desc=\"It's done\""), QStringLiteral("\"C:\\My Docs\\*\" D:\\Data\\")});
    // Sorted by name because the expected command names the first two nodes here, while the
    // handler below ticks the first two entries of the selector. Both must be in the same order.
    const QStringList standard =
        db(0, QStringLiteral("SELECT NODE_NAME FROM NODES WHERE DOMAIN_NAME='STANDARD' ORDER BY NODE_NAME"));
    ASSERT_GE(standard.size(), 2);
    auto *w = open<Tclisched53_f>();
    const int r = w->list->hg->locaterow(2, QStringLiteral("RESTORE_DOCS"));
    ASSERT_GE(r, 0);
    w->list->hg->selectrow(r);
    // Run now for the first n nodes of the selector.
    const auto runfor = [&](int n) {
        // Each call sets a new handler, as the selector opens once for each Run now. It holds its
        // own copy of n and returns false while the list has fewer entries than that.
        driving->drive(QStringLiteral("Select one or more nodes"), [n](QDialog *d) {
            auto *l = d->findChild<QListWidget *>(QStringLiteral("nodelist"));
            if (!l || l->count() < n)
                return false;
            for (int i = 0; i < n; ++i)
                l->item(i)->setCheckState(Qt::Checked);
            d->accept();
            return true;
        });
        rec->clear();
        w->runnowClick();
    };
    runfor(2);
    // sent() without a kind lists all commands, so nothing else may have gone out. The objects are
    // already quoted where needed and go as stored, with only the escapes added: a doubled
    // apostrophe and a backslash before each double quote.
    EXPECT_EQ(sent().join(u'|').toStdString(),
              // On the wire each double quote has the backslash the collector takes away.
              QStringLiteral("def clienta %1,%2 do=STANDARD act=Restore opt='-desc=\\\"It''s done\\\"' "
                             "obj='\\\"C:\\My Docs\\*\\\" D:\\Data\\'")
                  .arg(standard.at(0), standard.at(1))
                  .toStdString());
    const QString onetime =
        QStringLiteral("SELECT SCHEDULE_NAME FROM CLIENT_SCHEDULES WHERE PERUNITS='Onetime' AND "
                       "SCHEDULE_NAME LIKE '@%' AND OPTIONS=? AND OBJECTS=?");
    // Looks for the values in their stored form, without the escapes of the command line. A row
    // found this way proves that the text came through sending and parsing unchanged.
    const QStringList made = db(
        0, onetime, {QStringLiteral("-desc=\"It's done\""), QStringLiteral("\"C:\\My Docs\\*\" D:\\Data\\")});
    ASSERT_EQ(made.size(), 1);
    // The one-time schedule must be tied to the two picked nodes and to no others.
    EXPECT_EQ(
        db(0, QStringLiteral("SELECT NODE_NAME FROM ASSOCIATIONS WHERE SCHEDULE_NAME=? ORDER BY NODE_NAME"),
           {made.first()}),
        standard.mid(0, 2));

    // One folder ending in a backslash: the client reads it whole, the backslash twice before
    // the closing quote.
    db(0,
       QStringLiteral("UPDATE CLIENT_SCHEDULES SET OPTIONS='', OBJECTS=? WHERE SCHEDULE_NAME='RESTORE_DOCS'"),
       {QStringLiteral("C:\\data\\")});
    runfor(1);
    // Three backslashes before the closing quote: the folder's own, its double for the client, and
    // the one for the collector. After the last is taken away two remain, which is the text looked
    // up next.
    EXPECT_EQ(sent().join(u'|').toStdString(),
              QStringLiteral(R"(def clienta %1 do=STANDARD act=Restore obj='\"C:\data\\\"')")
                  .arg(standard.at(0))
                  .toStdString());
    EXPECT_EQ(db(0,
                 QStringLiteral("SELECT count(*) FROM CLIENT_SCHEDULES WHERE PERUNITS='Onetime' AND "
                                "SCHEDULE_NAME LIKE '@%' AND OBJECTS=?"),
                 {QStringLiteral(R"("C:\data\\")")}),
              QStringList{QStringLiteral("1")});
}

TEST_F(ClientSchedules, RunNowFromBothWindowsStoresWhatTheScheduleHolds)
{
    const QString node =
        field(0, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE DOMAIN_NAME='STANDARD'"));
    ASSERT_FALSE(node.isEmpty());
    // Removes the associations of this schedule and adds one for the chosen node, so that the
    // node's own window lists the schedule. This has to be done before the windows open and read
    // their lists.
    db(0, QStringLiteral("DELETE FROM ASSOCIATIONS WHERE SCHEDULE_NAME='RESTORE_DOCS'"));
    db(0,
       QStringLiteral("INSERT INTO ASSOCIATIONS (DOMAIN_NAME,SCHEDULE_NAME,NODE_NAME) "
                      "VALUES ('STANDARD','RESTORE_DOCS',?)"),
       {node});
    auto *w110 = open<Tclisched53_f>();
    auto *w32 = open<Tnodesum_f>();
    w32->nodecombo->setCurrentIndex(w32->nodecombo->findText(node));
    // The node's window works on the node selected here; the check after it stops the test if the
    // choice did not take.
    w32->updatecontent();
    ASSERT_EQ(w32->node, node);
    // One entry for each window. The functions return nothing, so ASSERT may be used in them,
    // though it leaves only that function. Window 110 asks for the nodes and needs picknode; the
    // other window already stands on one node.
    const std::function<void()> runs[] = {
        [&] {
            const int r = w110->list->hg->locaterow(2, QStringLiteral("RESTORE_DOCS"));
            ASSERT_GE(r, 0);
            w110->list->hg->selectrow(r);
            picknode(node);
            w110->runnowClick();
        },
        [&] {
            const int r = w32->hgsc->hg->locaterow(1, QStringLiteral("RESTORE_DOCS"));
            ASSERT_GE(r, 0);
            w32->hgsc->hg->selectrow(r);
            w32->runnowClick();
        }};
    // Options stored as null count as empty here, so the cases without options are found either
    // way.
    const QString stored =
        QStringLiteral("SELECT count(*) FROM CLIENT_SCHEDULES WHERE SCHEDULE_NAME LIKE '@%' "
                       "AND PERUNITS='Onetime' AND coalesce(OPTIONS,'')=? AND OBJECTS=?");
    struct Case
    {
        const char *options, *objects;
        bool sent;
    };
    // The texts are in stored form, and a case that is sent must come back as exactly the same
    // text. In particular neither the doubled trailing backslash of the first case nor the single
    // one of the second may change on another round.
    const Case cases[] = {
        // What Run now itself stores for the folder C:\data\, from 6.0 and before.
        {"", R"("C:\data\\")", true},
        {"", R"("C:\data\")", true},
        // Quoted folders, with blanks, at the root, several of them.
        {"", R"("C:\My Data\")", true},
        {"", R"("C:\My Data\" "D:\" "E:\x y\\")", true},
        // What the create dialog stores for a folder with a blank typed without quotes.
        {"", R"(C:\My Data\)", true},
        {R"(-desc="C:\old\" -subdir=yes)", R"("C:\data\")", true},
        // A tab or a line end would not reach the server.
        {"", "\"C:\\a\tb\\\"", false},
        {"-x\ny", "C:\\data\\", false},
    };
    for (const Case &c : cases) {
        const QString options = QString::fromUtf8(c.options), objects = QString::fromUtf8(c.objects);
        // Changes the table behind the two open windows, which are not opened again. Run now can
        // pass only if it reads the options and objects from the server instead of using what was
        // loaded at the start.
        db(0,
           QStringLiteral(
               "UPDATE CLIENT_SCHEDULES SET OPTIONS=?, OBJECTS=? WHERE SCHEDULE_NAME='RESTORE_DOCS'"),
           {options, objects});
        for (size_t win = 0; win < std::size(runs); ++win) {
            // Clears the one-time schedule of the previous run; the count below expects just the
            // one made by this window.
            db(0, QStringLiteral("DELETE FROM CLIENT_SCHEDULES WHERE SCHEDULE_NAME LIKE '@%'"));
            rec->clear();
            const size_t messages = ui->shown().size();
            // A refusal shows a message that waits for an answer, so the answer is lined up before
            // the click. For a case that is sent no message is expected and none is prepared.
            if (!c.sent)
                ui->answer(plat::Answer::Ok);
            runs[win]();
            EXPECT_EQ(sent().size(), c.sent ? 1 : 0) << c.objects << " window " << win;
            EXPECT_EQ(field(0, stored, {options, objects}), QLatin1String(c.sent ? "1" : "0"))
                << c.objects << " window " << win << ": " << sent().join(u'|').toStdString();
            if (!c.sent) {
                // Exactly one new message, and it must name the reason; it has to exist before
                // back() is read.
                ASSERT_EQ(ui->shown().size(), messages + 1) << c.objects;
                EXPECT_TRUE(ui->shown().back().text.contains(QStringLiteral("control character")))
                    << ui->shown().back().text.toStdString();
            }
        }
    }
}

TEST_F(ClientSchedules, CopyTakesTheDefaultNameAndTheWindowShowsIt)
{
    auto *d = show(new Tclisched_cop_f(nullptr), QStringLiteral("BC"), QStringLiteral("A"));
    ASSERT_TRUE(d);
    // The proposed name adds "_new" to the old one. The command carries it in that spelling, and
    // the window afterwards lists it in capitals.
    EXPECT_EQ(d->edit("newsched")->text(), QStringLiteral("BC_new"));
    EXPECT_EQ(d->combo("newdom")->currentText(), QStringLiteral("A"));
    rec->clear();
    d->okbut->click();
    EXPECT_EQ(sent().join(u'|').toStdString(), "copy sch A BC A BC_new rep=No");
    EXPECT_TRUE(listed().contains(QStringLiteral("A/BC_NEW")));
    // The one-time action dialog starts with the domain "*" and the node it was given.
    auto *a = show(new Tdefcliaction_f(nullptr), QStringLiteral("NODEX"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->combo("domain")->currentText(), QStringLiteral("*"));
    EXPECT_EQ(a->edit("node")->text(), QStringLiteral("NODEX"));
}

// A domain list that could not be read leaves no domain to send: OK names the list whose choices
// are missing, rather than a field the user could not fill, and sends nothing.
TEST_F(ClientSchedules, ADomainListNotReadIsNamedAndNothingIsSent)
{
    // Only this one select is answered with return code 12; for all others the function returns
    // nothing, and the simulated server replies as usual. The dialogs therefore open with their
    // other lists filled.
    rec->answer(QStringLiteral("S"), [](const sim::RecordedRequest &r) {
        return r.p1 == QLatin1String("select domain_name from domains")
                   ? std::optional<sim::LocalReply>(sim::LocalReply{12, {}})
                   : std::nullopt;
    });
    const struct
    {
        const char *name;
        int vers;
        std::function<Tblockform *(ClientSchedules &)> open;
        // The label the message must use for the list, which is not the same in the copy dialog.
        const char *field;
    } cases[] = {
        {"create", 810,
         [](ClientSchedules &t) {
             auto *d = t.show(new Tdefschedcli53_f(nullptr));
             // A dialog that did not open is passed on as null, to be reported by the ASSERT in
             // the loop.
             if (d)
                 d->edit("schedname")->setText(QStringLiteral("NEWSCH"));
             return d;
         },
         "Domain"},
        {"older create", 520,
         [](ClientSchedules &t) {
             auto *d = t.show(new Tdefschedcli_f(nullptr));
             if (d)
                 d->edit("sc0")->setText(QStringLiteral("NEWSCH"));
             return d;
         },
         "Domain"},
        {"copy", 810,
         [](ClientSchedules &t) {
             return t.show(new Tclisched_cop_f(nullptr), QStringLiteral("BC"), QStringLiteral("A"));
         },
         "New domain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setversion(0, c.vers);
        // Messages of earlier cases stay in the list, so the comparison below starts at this
        // position.
        const int before = ui->count();
        ui->answer(plat::Answer::Ok); // the list that could not be read, as the dialog opens
        Tblockform *d = c.open(*this);
        ASSERT_TRUE(d);
        rec->clear();
        // A second answer, for the message that OK must bring up instead of sending.
        ui->answer(plat::Answer::Ok);
        d->okbut->click();
        QStringList shown;
        for (size_t i = size_t(before); i < ui->shown().size(); ++i)
            shown << ui->shown()[i].text;
        // The whole list is compared: first the failed read with its return code, then the refusal
        // naming the field, and nothing besides.
        EXPECT_EQ(
            shown,
            (QStringList{QStringLiteral("The choices of a list could not be read from SRV1: return code 12"),
                         QStringLiteral("The choices of %1 could not be read, and none is given. Nothing "
                                        "was sent: open the dialog again to read them.")
                             .arg(QLatin1String(c.field))}));
        // Both kinds are checked because the older create dialog sends with "C" and the others
        // with "F".
        EXPECT_TRUE(sent(QStringLiteral("C")).isEmpty());
        EXPECT_TRUE(sent(QStringLiteral("F")).isEmpty());
        EXPECT_TRUE(d->isVisible());
    }
    setversion(0, 810);
}

// An update dialog whose schedule the server no longer has says so, leaves every field empty
// and sends only what the user then fills in: no field always sent, no style nobody chose.
TEST_F(ClientSchedules, AScheduleNotFoundSendsOnlyTheFieldsFilledIn)
{
    const auto client = [](ClientSchedules &t) -> Tblockform * {
        return t.show(new Tupdschedcli53_f(nullptr), QStringLiteral("GONE"), QStringLiteral("STANDARD"));
    };
    // Fills one field on the classic page and returns to the first page. This alone must add
    // day=Monday and schedstyle=c to the command.
    const auto monday = [](ClientSchedules &t, Tblockform *d) {
        d->pages->setCurrentIndex(1);
        t.pick(d->combo("day"), "Monday");
        d->pages->setCurrentIndex(0);
    };
    const struct
    {
        const char *name;
        std::function<Tblockform *(ClientSchedules &)> open;
        // Left empty where the user fills no style page; the command must then carry no
        // schedstyle.
        std::function<void(ClientSchedules &, Tblockform *)> style; // a style page the user fills
        const char *command;
    } cases[] = {
        {"client schedule", client, {}, "upd sch STANDARD GONE desc='Filled in' dur='2'"},
        {"administrative schedule",
         [](ClientSchedules &t) -> Tblockform * {
             return t.show(new Tupdschedadm53_f(nullptr), QStringLiteral("GONE"));
         },
         {},
         "upd sch GONE t=a desc='Filled in' dur='2'"},
        {"client schedule, a style chosen", client, monday,
         "upd sch STANDARD GONE desc='Filled in' dur='2' day=Monday schedstyle=c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = ui->shown().size();
        ui->answer(plat::Answer::Ok);
        Tblockform *d = c.open(*this);
        ASSERT_TRUE(d);
        ASSERT_EQ(ui->shown().size(), before + 1);
        EXPECT_TRUE(ui->shown()[before].text.endsWith(QStringLiteral(
            "were not found on SRV1: the fields are left empty, and only what you fill in is sent.")));
        EXPECT_TRUE(d->okbut->isEnabled());
        // Collects the names of fields that hold a value, so that a failure shows which ones.
        // Disabled and read-only fields do not count, as they are not for the user to fill.
        QStringList filled;
        for (QLineEdit *e : d->findChildren<QLineEdit *>())
            if (e->isEnabled() && !e->isReadOnly() && !e->text().isEmpty())
                filled << e->objectName();
        for (QComboBox *b : d->findChildren<QComboBox *>())
            if (!b->currentText().isEmpty())
                filled << b->objectName();
        for (QCheckBox *b : d->findChildren<QCheckBox *>())
            if (b->isChecked())
                filled << b->objectName();
        EXPECT_EQ(filled, QStringList());
        // Only these two fields are filled, so the command has just desc and dur: no priority, no
        // duration unit and no other value a normal edit would send along.
        d->edit("desc")->setText(QStringLiteral("Filled in"));
        d->edit("dur")->setText(QStringLiteral("2"));
        if (c.style)
            c.style(*this, d);
        rec->clear();
        d->okbut->click();
        EXPECT_EQ(sent(QStringLiteral("F")).join(u'|').toStdString(), c.command);
    }
}

TEST_F(ClientSchedules, AssociationsKeepDomainScheduleAndNodeApart)
{
    // Node NX is in AB and, from an earlier domain, still associated with BC of domain A.
    db(0, QStringLiteral("INSERT INTO NODES (NODE_NAME,DOMAIN_NAME,NODETYPE) VALUES ('NX','AB','CLIENT')"));
    db(0, QStringLiteral(
              "INSERT INTO ASSOCIATIONS (DOMAIN_NAME,SCHEDULE_NAME,NODE_NAME) VALUES ('A','BC','NX')"));
    auto *w = open<Tassociation_f>();
    // Takes the first entry that begins with the text, so "A" finds domain A only because it
    // stands ahead of AB. For the schedule, "C  (" includes the start of the count behind the
    // name, which rules out longer names.
    auto choose = [](QListWidget *l, const QString &start) {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().startsWith(start)) {
                l->setCurrentRow(i);
                return true;
            }
        return false;
    };
    // Domain A has no nodes: nothing to associate.
    ASSERT_TRUE(choose(w->dlist, QStringLiteral("A")));
    EXPECT_EQ(w->nlist->count(), 0);
    EXPECT_TRUE(w->selnode.isEmpty());
    EXPECT_FALSE(w->dynbut->isEnabled());

    // Domain first, then node and schedule, because the other two lists show what belongs to the
    // chosen domain.
    ASSERT_TRUE(choose(w->dlist, QStringLiteral("AB")));
    ASSERT_TRUE(choose(w->nlist, QStringLiteral("NX")));
    ASSERT_TRUE(choose(w->slist, QStringLiteral("C  (")));
    // NX already has A/BC. Domain and schedule run together read ABC for that pair and for AB/C
    // alike, yet the button must offer to define the second.
    EXPECT_EQ(w->dynbut->text(), QStringLiteral("Define an association between NX and C"));
    auto pairs = [this] {
        return db(
            0, QStringLiteral("SELECT DOMAIN_NAME||'/'||SCHEDULE_NAME FROM ASSOCIATIONS WHERE NODE_NAME='NX' "
                              "ORDER BY 1"));
    };
    rec->clear();
    w->dynbut->click();
    EXPECT_EQ(sent().join(u'|').toStdString(), "def assoc AB C NX");
    // Read from the server, not from the window: the new pair has joined the old one without
    // replacing it. After the deletion below only A/BC may be left.
    EXPECT_EQ(pairs(), QStringList({"A/BC", "AB/C"}));
    EXPECT_EQ(w->dynbut->text(), QStringLiteral("Delete the association between NX and C"));
    // The node chosen in the list must now carry an icon, as it has an association in the window's
    // view.
    EXPECT_FALSE(w->nlist->item(w->nlist->currentRow())->icon().isNull());
    rec->clear();
    w->dynbut->click();
    EXPECT_EQ(sent().join(u'|').toStdString(), "del assoc AB C NX");
    EXPECT_EQ(pairs(), QStringList({"A/BC"}));
    EXPECT_EQ(w->dynbut->text(), QStringLiteral("Define an association between NX and C"));
}

// With only the associations failing (domains, nodes and schedules read), the button offers
// neither a define nor a delete built from the unread pairs, and says why; the server keeps
// what it holds. Once read, the pair that exists is offered for deleting.
TEST_F(ClientSchedules, AssociationsThatWereNotReadOfferNothing)
{
    // Takes a pair the server really holds, joined with a "|" that is split again below. Offering
    // to define it would be plainly wrong, which makes it the right one to select while the read
    // fails.
    const QStringList pair = db(
        0, QStringLiteral("SELECT DOMAIN_NAME||'|'||SCHEDULE_NAME||'|'||NODE_NAME FROM ASSOCIATIONS ORDER BY 1"));
    ASSERT_FALSE(pair.isEmpty());
    const QStringList p = pair.first().split(u'|');
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ASSOCIATIONS");
    const QString before = field(0, count);
    // The fault names the exact select of the window. The count used by this test is a different
    // statement and keeps working.
    svc->addFault(*sim::parseFault(
        QStringLiteral("rc=12@S:select domain_name,schedule_name,node_name from associations")));
    auto *w = open<Tassociation_f>();
    const auto choose = [](QListWidget *l, const QString &start) {
        // Accepts the bare name or the name followed by two blanks and a bracket, so a name that
        // is only the beginning of another does not match.
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == start || l->item(i)->text().startsWith(start + QStringLiteral("  ("))) {
                l->setCurrentRow(i);
                return true;
            }
        return false;
    };
    ASSERT_TRUE(choose(w->dlist, p[0]));
    ASSERT_TRUE(choose(w->nlist, p[2]));
    ASSERT_TRUE(choose(w->slist, p[1]));
    EXPECT_FALSE(w->dynbut->isEnabled());
    EXPECT_EQ(w->dynbut->text(), QStringLiteral("The associations could not be read"));
    EXPECT_TRUE(w->tb->msglabel->text().contains(QStringLiteral("return code 12")))
        << w->tb->msglabel->text().toStdString();
    rec->clear();
    // Qt ignores click() on a disabled button; the checks after it make sure that neither a
    // command goes out nor the number of associations changes.
    w->dynbut->click();
    EXPECT_TRUE(sent().isEmpty()) << sent().join(u'|').toStdString();
    EXPECT_EQ(field(0, count), before);

    svc->clearFaults();
    // With the fault gone, the window's own refresh must be enough to recover. The choices are
    // made again afterwards, and the message of the failed read has to be gone as well.
    w->tb->updatebut->click();
    ASSERT_TRUE(choose(w->dlist, p[0]));
    ASSERT_TRUE(choose(w->nlist, p[2]));
    ASSERT_TRUE(choose(w->slist, p[1]));
    EXPECT_EQ(w->dynbut->text(), QStringLiteral("Delete the association between %1 and %2").arg(p[2], p[1]));
    EXPECT_TRUE(w->tb->msglabel->text().isEmpty()) << w->tb->msglabel->text().toStdString();
}

// Counts that were not read are not shown as no associations, in both windows.
TEST_F(ClientSchedules, CountsNotReadAreLeftEmpty)
{
    ASSERT_GE(oldserver("OLD52", 5, 2), 0);
    // Set before the windows open, as they read their counts while loading. Only the grouped count
    // fails; the schedules themselves are still read.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S:select domain_name,schedule_name,count(*) from "
                                                  "associations group by domain_name,schedule_name")));
    const auto counts = [](korv::ListBlock *list, int col) {
        // Without rows the comparisons below would hold for two empty lists, so the lambda insists
        // on at least one.
        EXPECT_GT(list->hg->rowcount(), 0);
        QStringList out;
        for (int r = 0; r < list->hg->rowcount(); ++r)
            out << list->hg->cellat(col, r);
        return out;
    };
    auto *w110 = open<Tclisched53_f>();
    const QStringList c110 = counts(w110->list, 15);
    // The expected list has as many empty strings as there are rows: a single "0" would already
    // claim that a schedule has no associations.
    EXPECT_EQ(c110, QStringList(c110.size(), QString()));
    auto *w76 = open<Tclisched_f>(QStringLiteral("OLD52"));
    const QStringList c76 = counts(w76->list, 7);
    EXPECT_EQ(c76, QStringList(c76.size(), QString()));
    for (const korv::ListBlock *list : {w110->list, w76->list})
        EXPECT_TRUE(list->status->text().contains(QStringLiteral("return code 12")))
            << list->status->text().toStdString();
}

TEST_F(ClientSchedules, OlderServersListTheirCountsAndRunNowWithoutSubaction)
{
    ASSERT_GE(oldserver("OLD52", 5, 2), 0);
    ASSERT_GE(oldserver("OLD55", 5, 5), 0);
    // Window 76 on 5.2: eight columns, the association count of each schedule.
    auto *w76 = open<Tclisched_f>(QStringLiteral("OLD52"));
    Theadgrid_f *hg = w76->list->hg;
    const int daily = hg->locaterow(1, QStringLiteral("DAILY_INCR"));
    const int bc = hg->locaterow(1, QStringLiteral("BC"));
    ASSERT_GE(daily, 0);
    ASSERT_GE(bc, 0);
    EXPECT_EQ(hg->cellat(0, bc), QStringLiteral("A"));
    // This is a count that was read and found to be none, shown as 0, in contrast to the empty
    // cell of a failed read.
    EXPECT_EQ(hg->cellat(7, bc), QStringLiteral("0"));
    EXPECT_NE(hg->cellat(7, daily), QStringLiteral("0"));

    // Run now on 5.5 never asks for nor sends a subaction, which that server would refuse.
    auto *w = open<Tclisched53_f>(QStringLiteral("OLD55"));
    const int r = w->list->hg->locaterow(2, QStringLiteral("SYS_STATE"));
    ASSERT_GE(r, 0);
    w->list->hg->selectrow(r);
    driving->drive(QStringLiteral("Select one or more nodes"), [](QDialog *d) {
        auto *l = d->findChild<QListWidget *>(QStringLiteral("nodelist"));
        if (!l || l->count() < 1)
            return false;
        l->item(0)->setCheckState(Qt::Checked);
        d->accept();
        return true;
    });
    rec->clear();
    w->runnowClick();
    const QStringList cmds = sent();
    ASSERT_EQ(cmds.size(), 1);
    EXPECT_TRUE(cmds.first().startsWith(QStringLiteral("def clienta "))) << cmds.first().toStdString();
    // The node in the middle is whichever the selector lists first, so only both ends are
    // compared. SYS_STATE has the subaction SYSTEMSTATE, and a command that ends with the action
    // proves it was left out.
    EXPECT_TRUE(cmds.first().endsWith(QStringLiteral(" do=STANDARD act=Backup")))
        << cmds.first().toStdString();
    EXPECT_FALSE(rec->requests().isEmpty());
    // The last request must also have been accepted, so the command not only looks right but runs
    // on a server of that level.
    EXPECT_EQ(rec->requests().last().rc, 0);
}
