// The database and log status window, the database backups window and the database dialogs
// against the simulated collector, and the gauge rules without widgets.
#include "core/genlog.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "sim/collector/faults.h"
#include "storage/backupdb.h"
#include "storage/dbbackup.h"
#include "storage/dblog61.h"
#include "storage/extdbspace.h"
#include "storage/setdbrecovery.h"
#include "storage/tapefunc.h"
#include "tests/operations/opsfixture.h"
#include "wire/clock.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>

#include <functional>
#include <gtest/gtest.h>

using namespace korv::dblog;

// The two helpers read their second argument differently: activeloggauge takes the space used, so
// 131072 with 130073 leaves 999 MB, while dbgauge takes the space free, so 9999 is compared as it
// stands. The bar position is the used part in both senses, hence 200000 - 50000 = 150000. Each
// limit is tested on both sides, and the limit value itself is not red.
TEST(DbGauges, ThresholdsAndLabels)
{
    // The active log turns red below 1000 MB free, the file systems below 10000 MB.
    EXPECT_TRUE(activeloggauge(QStringLiteral("131072"), QStringLiteral("130073")).red);  // 999 free
    EXPECT_FALSE(activeloggauge(QStringLiteral("131072"), QStringLiteral("130072")).red); // 1000 free
    EXPECT_TRUE(dbgauge(QStringLiteral("200000"), QStringLiteral("9999")).red);
    EXPECT_FALSE(dbgauge(QStringLiteral("200000"), QStringLiteral("10000")).red);
    EXPECT_EQ(dbgauge(QStringLiteral("200000"), QStringLiteral("50000")).pos, 150000);
    EXPECT_EQ(pagegauge(QStringLiteral("4000"), QStringLiteral("1000")).label,
              QStringLiteral("Allocated pages, total: 4000, used: 1000"));

    // One row as the log select of level 634 delivers it. From index 7 on come pairs of total and
    // used: 500000 and 491000 for the archive log leave 9000, 100000 and 89000 for the failover
    // leave 11000. The mirror has blanks at 9 and 10, and the expected label is "not defined".
    const QStringList log{QStringLiteral("131072"),
                          QStringLiteral("1000"),
                          QStringLiteral("130072"),
                          QStringLiteral("/a"),
                          QStringLiteral("/b"),
                          QString(),
                          QStringLiteral("/f"),
                          QStringLiteral("500000"),
                          QStringLiteral("491000"),
                          QString(),
                          QString(),
                          QStringLiteral("100000"),
                          QStringLiteral("89000")};
    const LogGauges g = loggauges(log, 634);
    EXPECT_TRUE(g.archive.red); // 9000 free
    EXPECT_EQ(g.mirror.label, QStringLiteral("Mirror log filespace (not defined)"));
    EXPECT_FALSE(g.failover.red); // 11000 free
    EXPECT_TRUE(g.failover.label.startsWith(QStringLiteral("Failover filespace, total: ")));
    // A row from an older server ends after seven values. loggauges has to go by the level and not
    // read the six missing figures; a maximum of 0 stands for a gauge without values.
    const LogGauges old = loggauges(log.mid(0, 7), 620);
    EXPECT_EQ(old.archive.label, QStringLiteral("Archive log filespace. Works from ISP 6.3.4 and upwards"));
    EXPECT_EQ(old.mirror.label, QStringLiteral("Mirror log filespace. Works from ISP 6.3.4 and upwards"));
    EXPECT_EQ(old.failover.label, QStringLiteral("Failover filespace. Works from ISP 6.3.4 and upwards"));
    EXPECT_EQ(old.archive.max, 0);
    // The label count has to match the number of values shown beside them, which the window tests
    // below count as 16 lines at 620 and 17 at 810.
    EXPECT_EQ(dblabels(620).size(), 16);
    EXPECT_EQ(dblabels(630).size(), 17);
    // The file system columns enter the select at 634 and not a level earlier, the same border the
    // gauge labels name as 6.3.4.
    EXPECT_FALSE(logselect(633).contains(QStringLiteral("archlog_tol_fs_mb")));
    EXPECT_TRUE(logselect(634).contains(QStringLiteral("afailover_used_fs_mb from log")));
}

namespace {

// Opens the storage windows on server slot 0 of the simulated collector and keeps them until the
// end of the test. A window read right after settarget already holds its content, so the tests
// check it without waiting.
class DbStatus : public testsupport::OpsSim
{
protected:
    Tdblog61_f *openstatus()
    {
        auto *w = new Tdblog61_f(nullptr);
        windows.append(w);
        w->settarget(QStringLiteral("SRV1"), 0);
        return w;
    }
    Tdbbackup_f *openbackups()
    {
        auto *w = new Tdbbackup_f(nullptr, true);
        windows.append(w);
        w->settarget(QStringLiteral("SRV1"), 0);
        return w;
    }
    void TearDown() override
    {
        // A test may have deleted its window itself; the QPointer is then null and deleting null
        // does nothing. The windows go before OpsSim::TearDown, while the fixture they were opened
        // on still stands.
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        OpsSim::TearDown();
    }
    QList<QPointer<Tjform>> windows;
};

} // namespace

TEST_F(DbStatus, TheWindowShowsTheServersFigures)
{
    Tdblog61_f *w = openstatus();
    const QStringList lines = w->dbmemo2->toPlainText().split(u'\n');
    // This has to stop the test when it fails, because the next lines index up to 13. The window
    // runs here at a level with 17 lines.
    ASSERT_EQ(lines.size(), 17);
    EXPECT_EQ(lines[0], QStringLiteral("TSMDB1"));
    EXPECT_EQ(lines[13], QStringLiteral("DBBACK"));
    EXPECT_EQ(w->logmemo2->toPlainText().split(u'\n').size(), 7);
    EXPECT_EQ(w->list->hg->rowcount(), 2);
    EXPECT_EQ(w->mirrorlab->text(), QStringLiteral("Mirror log filespace (not defined)"));
    // The expected page count is read from the simulated server's own table, so the check holds if
    // the demo data change.
    const QString usable = db(0, QStringLiteral("SELECT USABLE_PAGES FROM DB")).value(0);
    EXPECT_TRUE(w->dbpagelab->text().contains(usable));
    EXPECT_FALSE(w->actloggauge->property("red").toBool());

    // The active log nearly full turns its gauge red; a 6.2 server shows 16 lines and no file
    // system gauges.
    db(0, QStringLiteral("UPDATE LOG SET USED_SPACE_MB=TOTAL_SPACE_MB-999"));
    // The open window does not notice the new level or the changed log row by itself;
    // updatecontent below reads both. Used space of total minus 999 leaves 999 MB free, just under
    // the limit of 1000.
    setversion(0, 620);
    w->updatecontent();
    EXPECT_TRUE(w->actloggauge->property("red").toBool());
    EXPECT_EQ(w->dbmemo2->toPlainText().split(u'\n').size(), 16);
    EXPECT_EQ(w->archloglab->text(),
              QStringLiteral("Archive log filespace. Works from ISP 6.3.4 and upwards"));
}

TEST_F(DbStatus, EachReadThatFailedIsToldWhereItsValuesShowAndTheOthersAreDrawn)
{
    // Each row names the one select that fails, followed by three flags telling which of the reads
    // still succeed. Exactly one flag is false per row, so a failure that spills over into another
    // part of the window shows up.
    const struct
    {
        QString select;
        bool db, log, spaces; // read
    } cases[] = {
        {dbselect(810), false, true, true},
        {logselect(810), true, false, true},
        {QStringLiteral("select location,total_fs_size_mb,used_fs_size_mb,free_space_mb from dbspace"), true,
         true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.select.toStdString());
        // Faults stay in force until cleared. Without this the second pass would run with two
        // failing selects and its flags would no longer fit.
        svc->clearFaults();
        // The fault text gives the return code, the request key and the text of the select it
        // applies to. The select comes from the same helper the window uses, so both change
        // together.
        svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S:") + c.select));
        Tdblog61_f *w = openstatus();
        // The local db hides the fixture's db() for the rest of the loop body, so no table can be
        // queried by that name here.
        const QString db = w->dbmemo2->toPlainText(), log = w->logmemo2->toPlainText();
        // isVisibleTo(w) tells whether the note would be seen if the window were shown, so the
        // check does not depend on the window being on screen.
        EXPECT_EQ(w->dbnote->isVisibleTo(w), !c.db);
        EXPECT_EQ(w->lognote->isVisibleTo(w), !c.log);
        if (c.db) {
            EXPECT_EQ(db.split(u'\n').size(), 17);
            EXPECT_TRUE(w->dblab->text().startsWith(u"DB filespace, total: "))
                << w->dblab->text().toStdString();
            EXPECT_TRUE(w->dbpagelab->text().startsWith(u"Allocated pages, total: "));
        } else {
            EXPECT_TRUE(db.isEmpty());
            EXPECT_EQ(w->dbnote->text(), u"The database could not be read: return code 12");
            EXPECT_TRUE(w->dblab->text().isEmpty());
            EXPECT_TRUE(w->dbpagelab->text().isEmpty());
        }
        if (c.log) {
            EXPECT_EQ(log.split(u'\n').size(), 7);
            EXPECT_TRUE(w->actloglab->text().startsWith(u"Active log allocated space, total: "));
        } else {
            EXPECT_TRUE(log.isEmpty());
            EXPECT_EQ(w->lognote->text(), u"The log could not be read: return code 12");
            EXPECT_TRUE(w->actloglab->text().isEmpty());
        }
        // The list's status line tells only of the list's own read.
        EXPECT_EQ(w->list->hg->rowcount() == 2, c.spaces);
        EXPECT_EQ(w->list->status->text().contains(u"return code 12"), !c.spaces)
            << w->list->status->text().toStdString();
        // Closes this pass's window before the next fault is set. Its entry in windows turns null,
        // which TearDown copes with.
        delete w;
    }
}

// The level is the one of the window's own collector's server: the current collector's copy
// of the table may hold another server in the same slot.
TEST_F(DbStatus, TheLevelIsTheWindowsOwnServers)
{
    // Plants level 620 in the current collector's row for the slot of the window's server. A
    // window that took its level from there would show 16 lines in the memos below instead of 17.
    servarr.row(-1)[slots[0]].setTsmvers(620);
    Tdblog61_f *w = openstatus();
    EXPECT_EQ(w->dbmemo1->toPlainText().split(u'\n').size(), 17);
    EXPECT_EQ(w->dbmemo2->toPlainText().split(u'\n').size(), 17);
}

TEST_F(DbStatus, LatestBackupIsTheNewestTimeNotTheLastRow)
{
    Tdbbackup_f *w = openbackups();
    const int rows = w->list->hg->rowcount();
    ASSERT_GT(rows, 3);
    // The server's own maximum over the backup rows is the reference. Rows of the volume history
    // without a backup operation are left out, since they may be newer than the last backup.
    const QString newest =
        db(0, QStringLiteral("SELECT MAX(DATE_TIME) FROM VOLHISTORY WHERE BACKUP_OPERATION IS NOT NULL"))
            .value(0);
    // The status line shows the time without its fraction: of a time ending in 10:15:00.000000 the
    // part before the first dot is compared.
    EXPECT_EQ(w->list->status->text(), QStringLiteral("Latest backup : ") + newest.section(u'.', 0, 0));
    // Several servers: no latest backup.
    auto *all = new Tdbbackup_f(nullptr, true);
    windows.append(all);
    // Column -2 stands for all servers and puts the window in crossmode. The list then holds at
    // least the rows of the one server counted above.
    all->settarget(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(all->crossmode);
    EXPECT_GE(all->list->hg->rowcount(), rows);
    EXPECT_FALSE(all->list->status->text().startsWith(QStringLiteral("Latest backup")));
}

TEST_F(DbStatus, ABackupStartedFromTheDialogAppearsInTheList)
{
    // Counts the full backups in the list. cellat takes the column first and the row second;
    // column 3 holds the operation.
    const auto fulls = [](Tdbbackup_f *w) {
        int n = 0;
        for (int r = 0; r < w->list->hg->rowcount(); ++r)
            n += w->list->hg->cellat(3, r) == u"BACKUPFULL" ? 1 : 0;
        return n;
    };
    Tdbbackup_f *w = openbackups();
    const int before = fulls(w);
    auto *d = opendialog<Tbackupdb_f>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->combo("dev")->currentIndex(), 0);
    d->combo("dev")->setCurrentText(QStringLiteral("DBBACK"));
    d->combo("typ")->setCurrentText(QStringLiteral("Full"));
    // Forgets the requests made while the window and dialog opened, so that sent() returns just
    // what OK sends.
    rec->clear();
    // The answer is queued before the click because the box comes up during it. The text is
    // checked afterwards from the boxes shown.
    ui->answer(plat::Answer::Ok); // "Backup of database has been started"
    d->okbut->click();
    // Only device class and type were chosen; the other parameters are the dialog's defaults and
    // are sent all the same.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("ba db dev=DBBACK typ=Full nums='1' scr=Yes dedupdevice=No "
                                                 "compress=No protectkeys=No")});
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Backup of database has been started"));
    w->updatecontent();
    EXPECT_EQ(fulls(w), before); // still running
    // A minute later of the server's clock the backup has ended.
    const QDateTime later = korv::clock().now().addSecs(120);
    // Moves the clock of this one simulated server ahead by 120 seconds, so the test need not wait
    // for the backup to end. The window shows the new row after the next updatecontent.
    svc->collector().withIsp(slot, [&](sim::IspServer &s) {
        s.setNow(later);
        return sim::IspResult{};
    });
    w->updatecontent();
    EXPECT_EQ(fulls(w), before + 1);
}

TEST_F(DbStatus, TheKeyPasswordNeverReachesTheLogWindow)
{
    // The password field goes into the command when keys are protected, so both are filled in. The
    // dialog has already read its device classes by the time the chosen one is deleted, and
    // therefore still sends it.
    auto *d = opendialog<Tbackupdb_f>();
    ASSERT_NE(d, nullptr);
    d->combo("protectkeys")->setCurrentText(QStringLiteral("Yes"));
    d->edit("password")->setText(QStringLiteral("s3cret key"));
    // The device class goes away before OK: the server refuses the backup.
    db(0,
       QStringLiteral("DELETE FROM DEVCLASSES WHERE DEVCLASS_NAME='%1'").arg(d->combo("dev")->currentText()));
    d->okbut->click();
    EXPECT_TRUE(d->isVisible());
    const QString log = genlog_f()->lines().join(u'\n');
    // The three checks belong together. The server's message shows that the refusal was logged,
    // and the word password= shows that the command was logged too; without that, the missing
    // value would prove nothing.
    EXPECT_TRUE(log.contains(QStringLiteral("ANR1305E"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("s3cret"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("password="))) << log.toStdString();
}

TEST_F(DbStatus, OlderServersDisableCompressionAndKeys)
{
    // The level is set before the dialog opens. The number of streams stays available at 720,
    // which shows that the three controls are disabled one by one and not the whole dialog.
    setversion(0, 720);
    auto *d = opendialog<Tbackupdb_f>();
    ASSERT_NE(d, nullptr);
    for (const char *name : {"compress", "protectkeys", "password"})
        EXPECT_FALSE(d->control(name)->isEnabled()) << name;
    EXPECT_TRUE(d->control("nums")->isEnabled());
}

TEST_F(DbStatus, RecoveryDefaultsKeepTheDeviceClassOutOfTheParameters)
{
    // Gives the server settings that differ from the dialog's defaults, so that the fields checked
    // below can have them only from the server.
    isp(QStringLiteral("set dbrecovery DBBACK numstreams=3 compress=Yes"));
    auto *d = opendialog<Tsetdbrecovery_f>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->control("dev")->isEnabled());
    EXPECT_EQ(d->combo("dev")->currentText(), QStringLiteral("DBBACK"));
    EXPECT_EQ(d->edit("numstreams")->text(), QStringLiteral("3"));
    EXPECT_EQ(d->combo("compress")->currentText(), QStringLiteral("Yes"));
    rec->clear();
    d->okbut->click();
    // The device class is the command's positional value and must not appear a second time as
    // dev=. The protectkeys value was not set above and is sent with the server's or the dialog's
    // default.
    EXPECT_EQ(sent(), QStringList{QStringLiteral(
                          "set dbrecovery DBBACK numstreams='3' compress=Yes protectkeys=No")});
    EXPECT_FALSE(d->isVisible());
}

// Without a device class to choose, Execute tells why nothing is sent: the list of them could
// not be read, or the server has none.
TEST_F(DbStatus, RecoveryDefaultsWithoutADeviceClassSayWhyNothingIsSent)
{
    // The box Execute shows; nothing is sent and the dialog stays open.
    const auto execute = [this](bool unread) -> QString {
        if (unread)
            ui->answer(plat::Answer::Ok); // a list that could not be read is told as the dialog opens
        auto *d = opendialog<Tsetdbrecovery_f>();
        if (!d)
            return QStringLiteral("(no dialog)");
        EXPECT_EQ(d->combo("dev")->count(), 0);
        rec->clear();
        // Counted after the dialog has opened, so that a box shown on opening is not taken for the
        // one Execute brings.
        const int boxes = ui->count();
        ui->answer(plat::Answer::Ok);
        d->okbut->click();
        EXPECT_TRUE(sent().isEmpty()) << sent().join(u'\n').toStdString();
        EXPECT_TRUE(d->isVisible());
        // Exactly one new box is accepted; none or several give "(no box)" and fail the comparison
        // of the text.
        const QString told = ui->count() == boxes + 1 ? ui->shown().back().text : QStringLiteral("(no box)");
        delete d;
        return told;
    };
    svc->addFault(*sim::parseFault(
        QStringLiteral("rc=12@s:select devclass_name from devclasses order by devclass_name")));
    EXPECT_EQ(execute(true),
              QStringLiteral("The choices of Device class could not be read, and none is given. "
                             "Nothing was sent: open the dialog again to read them."));
    // With the fault gone the select succeeds but finds no rows. That must give the other text,
    // since opening the dialog again would not help.
    svc->clearFaults();
    db(0, QStringLiteral("DELETE FROM DEVCLASSES"));
    EXPECT_EQ(
        execute(false),
        QStringLiteral("The server has no device class to set for the database backups. Nothing was sent."));
}

// A long result line (a command submitted, a read that failed and why) leaves the window as wide
// as it was, so that its buttons stay where they were pressed.
TEST_F(DbStatus, ResultLinesKeepTheirWindowsWidth)
{
    // Each case pairs a window with an action that writes a long result line into it.
    // std::function lets lambdas with and without a captured fixture share one table.
    const struct
    {
        const char *name;
        std::function<Tjform *()> open;
        std::function<void(Tjform *)> tell;
    } cases[] = {
        {"a checkin submitted", [] { return new Ttapefunc_f(nullptr); },
         [](Tjform *w) {
             auto *t = static_cast<Ttapefunc_f *>(w);
             t->ci_combolib->setCurrentIndex(t->ci_combolib->findText(QStringLiteral("LIB1")));
             t->butdoitClick();
             ASSERT_TRUE(t->cmdres->text().startsWith(QStringLiteral("Submitted : checkin libv LIB1")));
         }},
        {"the database not read", [] { return new Tdblog61_f(nullptr); },
         [this](Tjform *w) {
             // The fault is added after the window has opened and read once, so the note appears
             // in a window already laid out, which is when its width could change. The ASSERT
             // leaves only this lambda; the loop goes on.
             svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S:") + dbselect(810)));
             w->updatecontent();
             ASSERT_EQ(static_cast<Tdblog61_f *>(w)->dbnote->text(),
                       QStringLiteral("The database could not be read: return code 12"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        svc->clearFaults();
        Tjform *w = c.open();
        windows.append(w);
        w->settarget(QStringLiteral("SRV1"), 0);
        // The window has to be shown and its events handled before the width is taken, or the
        // layout has not settled yet.
        w->show();
        QCoreApplication::processEvents();
        const int width = w->frameGeometry().width();
        c.tell(w);
        // Setting the text posts a layout request, and handling that can post further events. The
        // second round lets them take effect before the width is compared.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->frameGeometry().width(), width);
        delete w;
    }
}

TEST_F(DbStatus, ExtendDbspaceQuotesADirectoryWithBlanks)
{
    auto *d = opendialog<Textdbspace_f>();
    ASSERT_NE(d, nullptr);
    // The blank in the path is the point: unquoted, the server would read two words. The
    // reclaimsto value is the dialog's default.
    d->edit("dbdir")->setText(QStringLiteral("/tsm/db 3"));
    rec->clear();
    d->okbut->click();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("ext dbspace '/tsm/db 3' reclaimsto=Yes")});
}
