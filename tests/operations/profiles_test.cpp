// The profiles window against the simulated collector: associations added and deleted by their
// type's parameter, a subscription defined, and lock and unlock telling only what the server
// answered.
#include "core/flatbutton.h"
#include "core/getsellist.h"
#include "core/topbar.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/profiles.h"
#include "sim/collector/ispserver.h"
#include "tests/operations/opsdialog.h"
#include "tests/support/drivingui.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

// Checks the profiles window by what its three grids show and by the commands that reach the
// simulated server. The chosen profile, curprof, decides whose associations and subscribers the
// two lower grids load, and settarget already leaves one chosen. Tests make further profiles with
// isp before the window loads, so that the first listing holds them. Answers are queued in ui
// before the call that opens a box, because the box is answered within that call.
TEST(Profiles, AssociationTypeGivesTheParameter)
{
    const std::pair<const char *, const char *> cases[] = {
        {"ADMINISTRATOR", "adm"}, {"DOMAIN", "do"},           {"ADMIN_SCHEDULE", "adsch"}, {"SCRIPT", "scr"},
        {"OPTIONSET", "clo"},     {"SERVERGROUP", "serverg"}, {"SERVER", "serv"},          {"NODE", ""},
    };
    for (const auto &[type, param] : cases)
        EXPECT_EQ(korv::assocparameter(QLatin1String(type)), QLatin1String(param)) << type;
}

struct ProfilesWindow : testsupport::OpsDialog<Tdefprofile_f>
{
    std::unique_ptr<Tprofiles_f> w;

    void TearDown() override
    {
        // Without the reset, w would live until the fixture itself is destroyed, which is after
        // the base TearDown has run.
        w.reset();
        OpsDialog::TearDown();
    }
    QStringList column(korv::ListBlock *b, int col)
    {
        QStringList out;
        for (int r = 0; r < b->hg->rowcount(); ++r)
            out.append(b->hg->cellat(col, r));
        return out;
    }
};

TEST_F(ProfilesWindow, AssociationsSubscriptionsAndLocks)
{
    w = std::make_unique<Tprofiles_f>(nullptr);
    w->settarget(QStringLiteral("SRV1"), 0);
    EXPECT_EQ(w->curprof, QStringLiteral("ADMIN_PROF"));
    EXPECT_EQ(w->assoclab->text(), QStringLiteral("Associations of ADMIN_PROF"));
    EXPECT_EQ(column(w->hgassoc, 1), QStringList({"ADMIN", "DBBACKUP", "Q_STATUS", "*"}));
    EXPECT_EQ(column(w->hgsub, 0), QStringList({"REMOTE1"}));

    // Types count from 1 in the order of the table above: 4 is SCRIPT and gives scr, as add2
    // further down gives do for DOMAIN. Two names in one command make two rows, so four become
    // six.
    EXPECT_TRUE(w->addassoc(4, QStringLiteral("DAILY_MAINT,Q_FULL_VOLS")));
    EXPECT_EQ(rec->commands().last(), QStringLiteral("def profassoc ADMIN_PROF scr=DAILY_MAINT,Q_FULL_VOLS"));
    EXPECT_EQ(w->hgassoc->hg->rowcount(), 6);
    // The command's serv comes from the type of the selected row, the one whose name is *.
    w->hgassoc->hg->selectrow(w->hgassoc->hg->locaterow(1, QStringLiteral("*")));
    EXPECT_TRUE(w->deleteassoc());
    EXPECT_EQ(rec->commands().last(), QStringLiteral("del profassoc ADMIN_PROF serv=*"));
    EXPECT_EQ(w->hgassoc->hg->rowcount(), 5);

    EXPECT_TRUE(w->lock(true));
    EXPECT_EQ(w->hgprof->tb->msglabel->text(), QStringLiteral("ADMIN_PROF has been locked for 60 minutes"));
    EXPECT_FALSE(w->lock(true)); // already locked: the server refuses
    // The message of the first lock must be gone, or the refused one would still look done.
    EXPECT_FALSE(w->hgprof->tb->msglabel->text().contains(QStringLiteral("locked")));
    EXPECT_TRUE(w->lock(false));
    EXPECT_EQ(w->hgprof->tb->msglabel->text(), QStringLiteral("ADMIN_PROF has been unlocked"));

    EXPECT_TRUE(w->definesubscription());
    EXPECT_TRUE(rec->commands().last().startsWith(QStringLiteral("def subscrip ADMIN_PROF serv=")));
    EXPECT_EQ(w->hgsub->hg->rowcount(), 2);
}

// A build selects the profiles once and the chosen profile's associations and subscribers once
// each; without profiles it asks for neither.
TEST_F(ProfilesWindow, EachBuildSendsEverySelectOnce)
{
    // Counts the requests whose select text holds the given part. " from profiles" does not match
    // the associations select, because profi and prof_ differ at the fifth character.
    const auto count = [this](const char *from) {
        int n = 0;
        for (const sim::RecordedRequest &r : rec->requests())
            n += r.p1.contains(QLatin1String(from)) ? 1 : 0;
        return n;
    };
    w = std::make_unique<Tprofiles_f>(nullptr);
    // Cleared between construction and settarget, so round 0 of the loop sees the requests of
    // settarget alone.
    rec->clear();
    w->settarget(QStringLiteral("SRV1"), 0);
    ASSERT_EQ(w->curprof, QStringLiteral("ADMIN_PROF"));
    for (int build = 0; build < 2; ++build) {
        EXPECT_EQ(count(" from profiles"), 1) << build;
        EXPECT_EQ(count(" from prof_associations where profile_name='ADMIN_PROF'"), 1) << build;
        EXPECT_EQ(count(" from subscriptions where profile_name='ADMIN_PROF'"), 1) << build;
        rec->clear();
        // This refresh is what the next round checks; the requests of the last one are cleared
        // away below.
        w->updatecontent();
    }

    // Empties one table directly in the simulated database and names neither of the other two, so
    // the zero counts below come from the missing profile.
    svc->collector().withIsp(slot, [](sim::IspServer &isp) {
        isp.db().query(QStringLiteral("DELETE FROM PROFILES"), {}, nullptr);
        return sim::IspResult{};
    });
    rec->clear();
    w->updatecontent();
    EXPECT_EQ(count(" from profiles"), 1);
    EXPECT_EQ(count(" from prof_associations"), 0);
    EXPECT_EQ(count(" from subscriptions"), 0);
}

TEST_F(ProfilesWindow, DefineProfileQuotesItsDescription)
{
    open(new Tdefprofile_f(nullptr));
    dlg->edit("profname")->setText(QStringLiteral("NEW PROF"));
    // The space makes the name invalid: the box is answered, nothing is sent, and the same dialog
    // can be used for the second try.
    ui->answer(plat::Answer::Ok);
    dlg->okbutClick();
    EXPECT_TRUE(rec->commands().isEmpty());
    dlg->edit("profname")->setText(QStringLiteral("NEWPROF"));
    dlg->edit("desc")->setText(QStringLiteral("It's new"));
    dlg->okbutClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // The description stands in single quotes, so the quote in It's is doubled.
    EXPECT_EQ(rec->commands().last(), QStringLiteral("def profi NEWPROF desc='It''s new'"));
}

// A right click opens the menu on its row without choosing that profile: the lower grids stay
// on the profile chosen before, while the profile entries act on the row right-clicked. The
// keys then choose as a click does.
TEST_F(ProfilesWindow, ARightClickLeavesTheChosenProfile)
{
    ASSERT_EQ(isp(QStringLiteral("def profi OTHERPROF desc='Second'")).rc, 0);
    w = std::make_unique<Tprofiles_f>(nullptr);
    w->settarget(QStringLiteral("SRV1"), 0);
    ASSERT_EQ(w->curprof, QStringLiteral("ADMIN_PROF"));
    // The window has to be shown so that the cell has a place on the viewport for the mouse to
    // hit.
    w->show();
    Theadgrid_f *hg = w->hgprof->hg;
    const int other = hg->locaterow(1, QStringLiteral("OTHERPROF"));
    // The model index takes the row first, unlike cellat and locaterow, which take the column
    // first.
    const QModelIndex at = hg->model->index(other, 1);
    QTest::mousePress(hg->localgrid->viewport(), Qt::RightButton, {}, hg->localgrid->visualRect(at).center());
    EXPECT_EQ(w->curprof, QStringLiteral("ADMIN_PROF"));
    EXPECT_EQ(w->assoclab->text(), QStringLiteral("Associations of ADMIN_PROF"));
    EXPECT_EQ(w->sublab->text(), QStringLiteral("Subscribers to ADMIN_PROF"));
    EXPECT_EQ(column(w->hgsub, 0), QStringList({"REMOTE1"}));
    EXPECT_TRUE(w->notify());
    EXPECT_EQ(rec->commands().last(), QStringLiteral("notify subscribers profi=OTHERPROF"));
    EXPECT_EQ(w->hgprof->tb->msglabel->text(), QStringLiteral("Notification begun"));

    // Away from the row right-clicked and back with the keys: chosen.
    hg->localgrid->setFocus();
    // The right click has already moved the grid to this row, so one key has to leave it before
    // another can arrive on it. From row 0 the way out is down, from a later row up.
    QTest::keyClick(hg->localgrid, other > 0 ? Qt::Key_Up : Qt::Key_Down);
    QTest::keyClick(hg->localgrid, other > 0 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(w->curprof, QStringLiteral("OTHERPROF"));
    EXPECT_EQ(w->sublab->text(), QStringLiteral("Subscribers to OTHERPROF"));
}

TEST_F(ProfilesWindow, DeleteTellsInABoxAndOnTheTopBar)
{
    ASSERT_EQ(isp(QStringLiteral("def profi OTHERPROF desc='Second'")).rc, 0);
    w = std::make_unique<Tprofiles_f>(nullptr);
    w->settarget(QStringLiteral("SRV1"), 0);
    w->hgprof->hg->selectrow(w->hgprof->hg->locaterow(1, QStringLiteral("OTHERPROF")));
    // The answers are taken in order: Yes for the question before the delete, Ok for the box that
    // tells it is done.
    ui->answer(plat::Answer::Yes);
    ui->answer(plat::Answer::Ok);
    w->deleteClick();
    EXPECT_EQ(rec->commands().last(), QStringLiteral("del profi OTHERPROF"));
    ASSERT_GE(ui->shown().size(), 2U);
    EXPECT_EQ(ui->shown().back().caption, QString());
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("OTHERPROF has been deleted"));
    EXPECT_EQ(w->hgprof->tb->msglabel->text(), QStringLiteral("OTHERPROF has been deleted"));
    EXPECT_EQ(column(w->hgprof, 1), QStringList({"ADMIN_PROF"}));
}

// A profile without associations gets its first through the "Add" sub-menu; with its
// associations not read, the rows of the profile chosen before are nothing to delete.
TEST_F(ProfilesWindow, AProfileWithoutAssociationsGetsItsFirst)
{
    ASSERT_EQ(isp(QStringLiteral("def profi NEWPROF desc='New'")).rc, 0);
    w = std::make_unique<Tprofiles_f>(nullptr);
    w->settarget(QStringLiteral("SRV1"), 0);
    ASSERT_EQ(w->curprof, QStringLiteral("ADMIN_PROF"));
    ASSERT_GT(w->hgassoc->hg->rowcount(), 0);
    QAction *add = w->hgassoc->action(QStringLiteral("addmenu"));
    QAction *domains = w->hgassoc->action(QStringLiteral("add2"));
    QAction *del = w->hgassoc->action(QStringLiteral("delassoc"));
    ASSERT_TRUE(add && add->menu() && domains && del);
    EXPECT_EQ(add->text(), QStringLiteral("Add"));
    EXPECT_TRUE(add->menu()->actions().contains(domains));
    w->show();
    // Chooses by a real left click, then brings the menu entries in line with the new state. A
    // failing ASSERT_EQ leaves only the lambda, not the test, and it compiles here because the
    // lambda returns nothing.
    const auto choose = [this](const QString &profile) {
        Theadgrid_f *hg = w->hgprof->hg;
        const QModelIndex at = hg->model->index(hg->locaterow(1, profile), 1);
        QTest::mouseClick(hg->localgrid->viewport(), Qt::LeftButton, {}, hg->localgrid->visualRect(at).center());
        ASSERT_EQ(w->curprof, profile);
        w->hgassoc->adjustactions();
    };

    // NEWPROF's associations cannot be read.
    bool failing = true;
    // Fails only the associations select for NEWPROF; nullopt leaves every other select to the
    // simulated server. failing is captured by reference, so changing it later takes effect
    // without a new handler.
    rec->answer(QStringLiteral("S"),
                [&failing](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
                    if (failing && r.p1.contains(QLatin1String("prof_associations")) &&
                        r.p1.contains(QLatin1String("'NEWPROF'")))
                        return sim::LocalReply{12, {}};
                    return std::nullopt;
                });
    choose(QStringLiteral("NEWPROF"));
    EXPECT_TRUE(w->hgassoc->hg->notread());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_TRUE(add->isEnabled());

    failing = false;
    // The click lands on the profile already chosen and must still read its associations again,
    // this time with an empty result.
    choose(QStringLiteral("NEWPROF"));
    ASSERT_EQ(w->hgassoc->hg->rowcount(), 0);
    EXPECT_FALSE(del->isEnabled());
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(domains->isEnabled());

    testsupport::DrivingUi driving(*ui);
    // Set up before the trigger, because the picker is handled while trigger is still running. The
    // step returns false when STANDARD is not listed exactly once.
    driving.drive(QStringLiteral("Select one or more items"), [](QDialog *d) {
        auto *picker = static_cast<Tgetsellist_f *>(d);
        const QList<QListWidgetItem *> found =
            picker->list->findItems(QStringLiteral("STANDARD"), Qt::MatchExactly);
        if (found.size() != 1)
            return false;
        found.first()->setCheckState(Qt::Checked);
        picker->okbut->click();
        return true;
    });
    domains->trigger();
    // Nothing pending proves that the picker did open and that its step was carried out.
    EXPECT_EQ(driving.pending(), 0);
    EXPECT_EQ(rec->commands().last(), QStringLiteral("def profassoc NEWPROF do=STANDARD"));
    EXPECT_EQ(column(w->hgassoc, 1), QStringList({"STANDARD"}));
    w->hgassoc->adjustactions();
    EXPECT_TRUE(del->isEnabled());
}
