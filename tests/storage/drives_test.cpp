// The drive windows against the simulated servers and the drives-and-mounts join as a pure
// function of its row sets: matched within a server, placeholders kept without the server's own
// path, a process before a session, a later match overwriting, ANR2034 giving no mounts.
#include "core/formdesc.h"
#include "core/helphints.h"
#include "core/hintdisp.h"
#include "core/myhint.h"
#include "core/palette.h"
#include "core/topbar.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "storage/drivedlg.h"
#include "storage/drives.h"
#include "tests/operations/opsfixture.h"
#include "wire/clock.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using korv::DriveMountSets;
using korv::joindrivemounts;

// Cells go by position, so each literal must follow the column order that the join and its result
// use; an empty string stands for an empty cell, not for a missing one.
QStringList row(std::initializer_list<const char *> cells)
{
    QStringList out;
    for (const char *c : cells)
        out << QLatin1String(c);
    return out;
}

// The parameters are not in the order of the sentence: access is the last one here but comes
// second in the text. All four go into one arg call, so a percent sign in an inserted value is not
// taken for a placeholder. The ", " before "status:" belongs to the format, because the join has
// to find the status behind it.
QString mounted(const char *vol, const char *drive, const char *device, const char *access = "R/W")
{
    return QStringLiteral("ANR8330I LTO volume %1 is mounted %2 in drive %3 (%4), status: IN USE.")
        .arg(QLatin1String(vol), QLatin1String(access), QLatin1String(drive), QLatin1String(device));
}

// Library, drive and device names repeat across the two servers, so only the server name in the
// first cell can keep the rows apart.
TEST(DriveMountJoin, MatchesWithinEachServer)
{
    // In a drive row the fourth cell is a placeholder holding the drive's own name. A path
    // replaces it with the device and puts its own state in the sixth cell, while the drive's own
    // state in the fifth is left alone.
    DriveMountSets s;
    // Both servers have LIB1/DR1 on the same device name.
    s.drives = {row({"SRVA", "LIB1", "DR1", "DR1", "YES", "YES", ""}),
                row({"SRVB", "LIB1", "DR1", "DR1", "YES", "YES", "STA1"}),
                row({"SRVB", "LIB1", "DR2", "DR2", "NO", "NO", ""})};
    s.paths = {row({"SRVA", "LIB1", "DR1", "/dev/rmt0", "YES"}),
               row({"SRVB", "LIB1", "DR1", "/dev/rmt0", "NO"})};
    // The replies come in another order than the drives, so nothing may depend on position. The
    // ANR8334I line is a summary and must not be taken for a mount.
    s.mountlines = {{QStringLiteral("SRVB"), mounted("VOLB", "DR1", "/dev/rmt0", "R/O")},
                    {QStringLiteral("SRVB"), QStringLiteral("ANR8334I         1 matches found.")},
                    {QStringLiteral("SRVA"), mounted("VOLA", "DR1", "/dev/rmt0")}};
    // SRVA's process names VOLB, which is mounted on SRVB. SRVA's drive holds VOLA, so neither
    // this process nor the session below may show up in its last cell.
    s.processes = {row({"SRVA", "Migration", "Current output volume(s): VOLB."}),
                   row({"SRVB", "Reclamation", "Current input volume(s): VOLB."})};
    s.sessions = {row({"SRVA", "NODEA", "VOLB", ""})};
    const QList<QStringList> out = joindrivemounts(s);
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0],
              row({"SRVA", "LIB1", "DR1", "/dev/rmt0", "YES", "YES", "", "IN USE.", "VOLA", "R/W", ""}));
    // The drive says YES and its path NO, so the row reads YES, NO. VOLB comes from the mount
    // line, R/O from the same line, and Reclamation from SRVB's own process naming VOLB.
    EXPECT_EQ(out[1], row({"SRVB", "LIB1", "DR1", "/dev/rmt0", "YES", "NO", "STA1", "IN USE.", "VOLB", "R/O",
                           "Reclamation"}));
    // No path of the server itself: the placeholders stay, nothing mounted.
    EXPECT_EQ(out[2], row({"SRVB", "LIB1", "DR2", "DR2", "NO", "NO", "", "", "", "", ""}));
}

TEST(DriveMountJoin, ProcessComesBeforeSessionAndLaterMatchesWin)
{
    DriveMountSets s;
    s.drives = {row({"SRV1", "LIB1", "DR1", "DR1", "YES", "YES", ""}),
                row({"SRV1", "LIB1", "DR2", "DR2", "YES", "YES", ""})};
    // DR1 has two paths. The second overwrites the first, so the row ends with /dev/rmt0 and YES
    // instead of /dev/old and NO.
    s.paths = {row({"SRV1", "LIB1", "DR1", "/dev/old", "NO"}),
               row({"SRV1", "LIB1", "DR1", "/dev/rmt0", "YES"}),
               row({"SRV1", "LIB1", "DR2", "/dev/rmt1", "YES"})};
    // Two mount lines name DR1, and the later one leaves VOL2 in the row. The search for a user
    // then goes by VOL2.
    s.mountlines = {{QStringLiteral("SRV1"), mounted("VOL1", "DR1", "/dev/rmt0")},
                    {QStringLiteral("SRV1"), mounted("VOL2", "DR1", "/dev/rmt0")},
                    {QStringLiteral("SRV1"), mounted("VOL3", "DR2", "/dev/rmt1")}};
    // Both Migration and Reclamation mention VOL2, and the later one wins. Expiration mentions no
    // volume and must not disturb the result.
    s.processes = {row({"SRV1", "Migration", "output volume VOL2"}),
                   row({"SRV1", "Reclamation", "input VOL2"}), row({"SRV1", "Expiration", "nothing"})};
    // NODEA also uses VOL2, but a process already fills that cell. No process names VOL3, so its
    // sessions count: NODEB has it in the last cell, NODEC inside a comma list in the third, and
    // NODEC wins as the later match.
    s.sessions = {row({"SRV1", "NODEA", "VOL2", ""}), row({"SRV1", "NODEB", "", "VOL3"}),
                  row({"SRV1", "NODEC", "X,VOL3", ""})};
    const QList<QStringList> out = joindrivemounts(s);
    ASSERT_EQ(out.size(), 2);
    EXPECT_EQ(out[0].mid(3, 3), row({"/dev/rmt0", "YES", "YES"}));
    EXPECT_EQ(out[0][8], QStringLiteral("VOL2"));
    EXPECT_EQ(out[0][10], QStringLiteral("Reclamation"));
    EXPECT_EQ(out[1][8], QStringLiteral("VOL3"));
    EXPECT_EQ(out[1][10], QStringLiteral("NODEC"));
}

TEST(DriveMountJoin, NoMatchGivesNoMountsOfThatServerOnly)
{
    DriveMountSets s;
    s.drives = {row({"SRV1", "LIB1", "DR1", "DR1", "YES", "YES", ""}),
                row({"SRV2", "LIB1", "DR1", "DR1", "YES", "YES", ""})};
    s.paths = {row({"SRV1", "LIB1", "DR1", "/dev/rmt0", "YES"}),
               row({"SRV2", "LIB1", "DR1", "/dev/rmt0", "YES"})};
    // SRV1 answers first in the merged reply, with no mounts; SRV2's mount still counts.
    s.mountlines = {
        {QStringLiteral("SRV1"), QStringLiteral("ANR2034E QUERY MOUNT: No match found using this criteria.")},
        {QStringLiteral("SRV2"), mounted("VOL2", "DR1", "/dev/rmt0")}};
    // The text names the drive and the device but no mounted volume, so the last cell of SRV1's
    // row has to stay empty.
    s.processes = {row({"SRV1", "Migration", "DR1 /dev/rmt0"})};
    const QList<QStringList> out = joindrivemounts(s);
    ASSERT_EQ(out.size(), 2);
    // From cell 7 on come status, volume, access and user, the four cells that only a mount can
    // fill.
    EXPECT_EQ(out[0].mid(7), row({"", "", "", ""}));
    EXPECT_EQ(out[1].mid(7), row({"IN USE.", "VOL2", "R/W", ""}));
    EXPECT_TRUE(joindrivemounts({}).isEmpty());
}

TEST(DriveColours, SelectedYellowOfflineRedOnlineWhite)
{
    // The values carry red in the lowest byte: 0x80FFFF is blue 80, green FF, red FF, a light
    // yellow, and 0x8080FF is a light red. Being selected outranks being offline, so the first two
    // calls agree.
    EXPECT_EQ(korv::drivecellcolour(true, QStringLiteral("NO")), 0x80FFFFu);
    EXPECT_EQ(korv::drivecellcolour(true, QStringLiteral("YES")), 0x80FFFFu);
    EXPECT_EQ(korv::drivecellcolour(false, QStringLiteral("NO")), 0x8080FFu);
    EXPECT_EQ(korv::drivecellcolour(false, QStringLiteral("YES")), 0xFFFFFFu);
}

struct Drives : testsupport::OpsSim
{
    // The pointer empties itself when the window is destroyed elsewhere, and it stays null in
    // tests that open no window, so the delete in TearDown holds in both cases.
    QPointer<Tjtform> win;

    void TearDown() override
    {
        // The window goes first, while what the base fixture set up still exists.
        delete win.data();
        OpsSim::TearDown();
    }
    // Works for a window type that has kWinnum, settarget and the three-argument constructor. Only
    // the last window opened is remembered for TearDown, so a test should open one.
    template <class W> W *open(const QString &server, int col)
    {
        auto *w = new W(nullptr, true, W::kWinnum);
        win = w;
        w->settarget(server, col);
        return w;
    }
    // The update dialog of LIB1's DRIVE01, shown, active and filled; nullptr when it is not.
    Tupddrive_f *showupdate()
    {
        auto *d = new Tupddrive_f(nullptr);
        // Registered before anything can fail, so the dialog is in the fixture's list even when
        // nullptr is returned.
        dialogs.append(d);
        if (!d->begindialog(QStringLiteral("LIB1"), QStringLiteral("DRIVE01")))
            return nullptr;
        d->show();
        d->activateWindow();
        // Keyboard focus needs an active window, and the form finishes showing only after events
        // have run, hence both waits.
        if (!QTest::qWaitForWindowActive(d) || !testsupport::spinUntil([d] { return d->formshown(); }))
            return nullptr;
        return d;
    }
    // Returns the first matching row, or -1 when there is none; the tests below use the negative
    // result to tell that a drive has left the grid. Note that cellat takes the column before the
    // row.
    static int rowof(Theadgrid_f *hg, int col, const QString &drive)
    {
        for (int r = 0; r < hg->rowcount(); ++r)
            if (hg->cellat(col, r) == drive)
                return r;
        return -1;
    }
};

TEST_F(Drives, DeletingReportsEachFailureAndClaimsNoSuccess)
{
    auto *w = open<Thwdrive_f>(QStringLiteral("SRV1"), 0);
    // DRIVE01 and DRIVE02 hold tapes: the server refuses to delete the one in the middle only.
    db(0, QStringLiteral("UPDATE DRIVES SET VOLUME_NAME=NULL WHERE DRIVE_NAME='DRIVE01'"));
    // The database was changed behind the window's back, so the grid is read again before row
    // numbers are taken from it.
    w->updatecontent();
    const int first = rowof(w->hg, 2, QStringLiteral("DRIVE01"));
    ASSERT_GE(first, 0);
    // The selection is a range of rows, so the three drives must stand directly below one another,
    // with the refused one in the middle.
    ASSERT_EQ(w->hg->cellat(2, first + 1), QStringLiteral("DRIVE02"));
    ASSERT_EQ(w->hg->cellat(2, first + 2), QStringLiteral("DRIVE03"));
    w->hg->sel1 = first;
    w->hg->sel2 = first + 2;
    // Answers are used up in the order they are queued, one per message shown.
    ui->answer(plat::Answer::Yes); // the question
    ui->answer(plat::Answer::Ok);  // the failure
    rec->clear();
    w->deletedrives();
    // The commands may still be running when deletedrives returns, so success must not be claimed
    // here, nor at the end once the failure is known.
    EXPECT_NE(w->list->tb->msglabel->text(), QStringLiteral("Drive(s) has been deleted"));
    ASSERT_TRUE(rowcommandsdone());
    ASSERT_TRUE(testsupport::spinUntil([&] { return rowof(w->hg, 2, QStringLiteral("DRIVE01")) < 0; }));
    ASSERT_EQ(ui->shown().size(), 2u);
    EXPECT_EQ(ui->shown()[1].caption, QStringLiteral("Error executing command on SRV1"));
    EXPECT_TRUE(ui->shown()[1].text.contains(u"DRIVE02")) << ui->shown()[1].text.toStdString();
    // DRIVE03 comes after the refused drive and is gone as well, so one failure does not stop the
    // remaining commands.
    EXPECT_EQ(db(0, QStringLiteral("SELECT DRIVE_NAME FROM DRIVES WHERE LIBRARY_NAME='LIB1' ORDER BY 1")),
              QStringList{QStringLiteral("DRIVE02")});
    EXPECT_GE(rowof(w->hg, 2, QStringLiteral("DRIVE02")), 0);
    EXPECT_LT(rowof(w->hg, 2, QStringLiteral("DRIVE03")), 0);
    EXPECT_NE(w->list->tb->msglabel->text(), QStringLiteral("Drive(s) has been deleted"));
}

TEST_F(Drives, DeletingTellsItOnceEveryDriveWent)
{
    auto *w = open<Thwdrive_f>(QStringLiteral("SRV1"), 0);
    const int r = rowof(w->hg, 2, QStringLiteral("DRIVE03"));
    ASSERT_GE(r, 0);
    w->hg->selectrow(r);
    ui->answer(plat::Answer::Yes);
    w->deletedrives();
    ASSERT_TRUE(rowcommandsdone());
    ASSERT_TRUE(testsupport::spinUntil([&] { return rowof(w->hg, 2, QStringLiteral("DRIVE03")) < 0; }));
    EXPECT_EQ(w->list->tb->msglabel->text(), QStringLiteral("Drive(s) has been deleted"));
    // The one message is the question; success is told in the top bar's label and not in a box.
    EXPECT_EQ(ui->shown().size(), 1u);
}

TEST_F(Drives, NoToDeleteSendsNothing)
{
    auto *w = open<Thwdrive_f>(QStringLiteral("SRV1"), 0);
    w->hg->selectrow(rowof(w->hg, 2, QStringLiteral("DRIVE03")));
    ui->answer(plat::Answer::No);
    rec->clear();
    w->deletedrives();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(w->list->tb->msglabel->text().isEmpty());
}

TEST_F(Drives, ADriveSetOfflineShowsOffline)
{
    auto *w = open<Thwdrive_f>(QStringLiteral("SRV1"), 0);
    const int r = rowof(w->hg, 2, QStringLiteral("DRIVE01"));
    ASSERT_GE(r, 0);
    EXPECT_EQ(w->hg->cellat(3, r), QStringLiteral("YES"));
    w->hg->selectrow(r);
    rec->clear();
    w->setonline(false);
    ASSERT_TRUE(rowcommandsdone());
    // value(0) gives an empty string when nothing was sent, so the comparison fails instead of
    // reading past the end of the list.
    EXPECT_EQ(sent().value(0), QStringLiteral("upd drive LIB1 DRIVE01 onl=n"));
    // The row is looked up anew on each turn, because a reload of the grid may move it.
    ASSERT_TRUE(testsupport::spinUntil(
        [&] { return w->hg->cellat(3, rowof(w->hg, 2, QStringLiteral("DRIVE01"))) == u"NO"; }));
}

TEST_F(Drives, TheSerialColumnNeedsFiveThree)
{
    // Set before the window opens, since opening already fills the grid.
    setversion(0, 520);
    auto *w = open<Thwdrive_f>(QStringLiteral("SRV1"), 0);
    // Without rows the loop below would check nothing and still pass.
    ASSERT_GT(w->hg->rowcount(), 0);
    for (int r = 0; r < w->hg->rowcount(); ++r)
        EXPECT_TRUE(w->hg->cellat(8, r).isEmpty());
}

TEST_F(Drives, MountsWindowJoinsTheServersOwnRows)
{
    auto *w = open<Tdrvmount_f>(QStringLiteral("SRV1"), 0);
    // Ordered by drive name, so the first tape belongs to DRIVE01 and the second to DRIVE02. The
    // expected volumes are read from the simulated server and not written down here.
    const QStringList tapes =
        db(0, QStringLiteral("SELECT VOLUME_NAME FROM DRIVES WHERE DRIVE_NAME IN ('DRIVE01','DRIVE02') "
                             "ORDER BY DRIVE_NAME"));
    ASSERT_EQ(tapes.size(), 2);
    const int d1 = rowof(w->hg, 2, QStringLiteral("DRIVE01"));
    const int d2 = rowof(w->hg, 2, QStringLiteral("DRIVE02"));
    ASSERT_GE(d1, 0);
    ASSERT_GE(d2, 0);
    EXPECT_EQ(w->hg->cellat(8, d1), tapes[0]);
    EXPECT_EQ(w->hg->cellat(10, d1), QStringLiteral("Migration"));
    EXPECT_EQ(w->hg->cellat(8, d2), tapes[1]);
    EXPECT_FALSE(w->hg->cellat(10, d2).isEmpty());
    EXPECT_EQ(w->hg->cellat(9, d2), QStringLiteral("R/W"));
    // The status comes after the line's ", ": read from the cells joined again.
    EXPECT_EQ(w->hg->cellat(7, d2), QStringLiteral("IN USE."));
    // The drive reached only through the storage agent keeps its placeholders.
    const int sta = rowof(w->hg, 2, QStringLiteral("MANDRV01"));
    ASSERT_GE(sta, 0);
    EXPECT_EQ(w->hg->cellat(3, sta), QStringLiteral("MANDRV01"));
    EXPECT_EQ(rowof(w->hg, 2, QStringLiteral("FILEDRV01")), -1);
    // Dismount is only for rows holding a volume.
    w->hg->selectrow(sta);
    // Called by hand after each change of selection, so that the action's state reflects the row
    // just selected.
    w->list->adjustactions();
    EXPECT_FALSE(w->list->action(QStringLiteral("dismount"))->isEnabled());
    w->hg->selectrow(d2);
    w->list->adjustactions();
    EXPECT_TRUE(w->list->action(QStringLiteral("dismount"))->isEnabled());
}

TEST_F(Drives, MountsOfAnOs390ServerOpenTheMountsList)
{
    tservrec host;
    host.initnew(korv::clock().now());
    host.setCon(tservrec::conHost, u"zos.example.net");
    sim::ServerFacts facts;
    facts.name = QStringLiteral("SRVZ");
    facts.platform = QStringLiteral("OS/390");
    ASSERT_TRUE(svc->collector().setIspFacts(host, facts));
    const int z = testsupport::defineserver(svc->collector(), servarr.row(0), QStringLiteral("SRVZ"), 810,
                                            QStringLiteral("zos.example.net"));
    ASSERT_GE(z, 0);
    // The flag is set before the entry is copied to row -1, so both rows describe the same OS/390
    // server.
    servarr.row(0)[z].setOs390(true);
    servarr.row(-1)[z] = servarr.row(0)[z];
    // Asks only which window number would be opened for a server; no window is created.
    const auto gate = [&](const char *server) {
        return korv::gatewindow(Tdrvmount_f::kWinnum, korv::targetfacts(QLatin1String(server), 0, colarr,
                                                                        servarr, 0, slot, {}, true, true));
    };
    EXPECT_EQ(gate("SRVZ").win, 22);
    EXPECT_EQ(gate("SRV1").win, Tdrvmount_f::kWinnum);
}

TEST_F(Drives, DefineKeepsTheWindowOpenForTheNextDrive)
{
    auto *d = opendialog<Tdefdrive_f>();
    ASSERT_NE(d, nullptr);
    d->combo("libr")->setCurrentIndex(d->combo("libr")->findText(QStringLiteral("LIB2")));
    d->edit("drivename")->setText(QStringLiteral("DR1"));
    rec->clear();
    d->SaveandstaybutClick();
    // The whole list is compared, so exactly one command may have been sent.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("def drive LIB2 DR1 onl=Yes cleanfreq='None'")});
    EXPECT_EQ(d->statlab->text(), QStringLiteral("Drive DR1 has been defined"));
    EXPECT_TRUE(d->edit("drivename")->text().isEmpty());
    EXPECT_TRUE(d->isVisible());
    // The same name again: the server refuses it and the dialog says so.
    d->edit("drivename")->setText(QStringLiteral("DR1"));
    d->SaveandstaybutClick();
    EXPECT_EQ(d->statlab->text(), QStringLiteral("There was an error defining drive DR1"));
}

TEST_F(Drives, AFieldReachedByTheKeyboardShowsItsHelp)
{
    // A line with # and a number starts an entry, and the text after it is the help. As the moves
    // below show, 219004 belongs to the field "ser" and 219006 to "elem".
    korv::helphints().load(
        QByteArray("#219004\nThe drive's serial number.\n#219006\nThe drive's element.\n"));
    Tupddrive_f *d = showupdate();
    ASSERT_NE(d, nullptr);
    // The focus the dialog opens with leaves the drive's details in the panel.
    ASSERT_EQ(QApplication::focusWidget(), d->edit("ser"));
    EXPECT_TRUE(d->hd->fixmode);
    const struct
    {
        Qt::Key key;
        const char *field, *head, *text;
    } moves[] = {
        {Qt::Key_Tab, "elem", "Element  ", "The drive's element."},
        {Qt::Key_Backtab, "ser", "Serial number  ", "The drive's serial number."},
    };
    for (const auto &m : moves) {
        // The key goes to whichever widget has the focus at that moment: Tab leads from "ser" to
        // "elem", and Backtab from there back again.
        QTest::keyClick(QApplication::focusWidget(), m.key);
        ASSERT_EQ(QApplication::focusWidget(), d->edit(m.field));
        EXPECT_EQ(d->hd->head->text(), QLatin1String(m.head));
        EXPECT_EQ(d->hd->mytxt, QLatin1String(m.text));
        EXPECT_FALSE(d->hd->fixmode);
    }
    // The hints are shared by the whole program, so they are emptied for the tests that follow.
    korv::helphints().clear();
}

// The mouse resting on a label shows its help; resting on the dialog's own area around the
// controls brings the drive's details back and the label back to its normal colour.
TEST_F(Drives, RestingBesideTheControlsShowsTheDetailsAgain)
{
    korv::helphints().load(QByteArray("#219004\nThe drive's serial number.\n"));
    korv::installhinthandler([] { return true; });
    // A failed ASSERT returns from the test at once; the destructor still removes the handler and
    // the hints then.
    struct Uninstall
    {
        ~Uninstall()
        {
            korv::removehinthandler();
            korv::helphints().clear();
        }
    } uninstall;
    Tupddrive_f *d = showupdate();
    ASSERT_NE(d, nullptr);
    // Taken before the mouse rests anywhere, as the text that must come back later.
    const QString detail = d->hd->mytxt;
    ASSERT_FALSE(detail.isEmpty());
    auto *label = d->findChild<QLabel *>(QStringLiteral("lab_ser"));
    ASSERT_NE(label, nullptr);
    const QColor red(0xFF, 0, 0);
    // What lies under the mouse at a point of the dialog gets the resting mouse's event.
    const auto rest = [](QWidget *on, QPoint at) {
        QWidget *under = on->childAt(at);
        QWidget *target = under ? under : on;
        const QPoint local = target->mapFrom(on, at);
        QHelpEvent e(QEvent::ToolTip, local, target->mapToGlobal(local));
        QApplication::sendEvent(target, &e);
    };
    const struct
    {
        const char *where;
        QWidget *on;
        QPoint at;
    } besides[] = {
        {"the dialog's margin", d, QPoint(1, 1)},
        {"left of the buttons", d->buttonbox, QPoint(1, d->buttonbox->height() / 2)},
    };
    for (const auto &b : besides) {
        SCOPED_TRACE(b.where);
        // Each round first turns the label red and puts its help in the panel, so that the return
        // to the details is a visible change.
        rest(label, label->rect().center());
        ASSERT_EQ(label->palette().color(QPalette::WindowText), red);
        ASSERT_EQ(d->hd->mytxt, QStringLiteral("The drive's serial number."));
        rest(b.on, b.at);
        EXPECT_EQ(d->hd->mytxt, detail);
        EXPECT_TRUE(d->hd->fixmode);
        // The field labels; the help panel's heading is red whatever it shows.
        for (QLabel *l : d->findChildren<QLabel *>()) {
            if (d->hd->isAncestorOf(l))
                continue;
            EXPECT_NE(l->palette().color(QPalette::WindowText), red) << l->objectName().toStdString();
        }
    }
}

} // namespace
