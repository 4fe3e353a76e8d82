// The administrative schedules dialogs against the simulated collector: the command text of
// each style compared with the documented examples, the update dialog reading an enhanced
// schedule back, an emptied description cleared, and the maximum run time gated by version.
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/admsched.h"
#include "tests/operations/opsdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

// Checks the pure text helpers, without a server or a dialog.
TEST(AdmSchedText, DatesAndDays)
{
    EXPECT_EQ(korv::commanddate(QStringLiteral("2019-03-07")), QStringLiteral("03/07/2019"));
    EXPECT_EQ(korv::commanddate(QString()), QString());
    // A date already in the command's form passes unchanged, so converting twice does no harm.
    EXPECT_EQ(korv::commanddate(QStringLiteral("03/07/2019")), QStringLiteral("03/07/2019"));
    // Wednesday's box is "dowwed" because "dowwe" is the weekend's; the two differ by one letter
    // and are easily mixed up.
    EXPECT_EQ(korv::enhanceddayboxes(QStringLiteral("MON,WED,FRI")),
              QStringList({"dowmo", "dowwed", "dowfr"}));
    // Day names are taken in lower case here and in upper case in the lines around it.
    EXPECT_EQ(korv::enhanceddayboxes(QStringLiteral("any")), QStringList({"dowany"}));
    EXPECT_EQ(korv::enhanceddayboxes(QStringLiteral("WD")), QStringList({"dowwd"}));
    // The result has its own fixed order, weekend first and then the days from Monday, whatever
    // order the boxes are given in.
    EXPECT_EQ(korv::enhanceddays({"dowsu", "dowmo", "dowwe", "dowwed"}), QStringLiteral("weeke,mo,we,su"));
    EXPECT_EQ(korv::enhanceddays({}), QString());
}

// Holds one dialog at a time in dlg. The update dialog is opened through the same pointer, so the
// tests use both kinds in the same way.
struct AdmSched : testsupport::OpsDialog<Tdefschedadm53_f>
{
    // Reads a schedule back from the server. The columns go into the statement as text, so an
    // expression can be asked for as well; an unknown schedule gives an empty list.
    QStringList row(const QString &name, const char *cols)
    {
        const sim::IspResult r = isp(QStringLiteral("select %1 from admin_schedules where schedule_name='%2'")
                                         .arg(QLatin1String(cols), name));
        return r.rows.value(0);
    }
};

// Defines one schedule in each style, compares the command before it is sent, and then reads back
// what the server made of it.
TEST_F(AdmSched, DefineEachStyle)
{
    struct Case
    {
        int vers;
        bool enhanced;
        const char *name, *cmd, *command;
    };
    // The versions lie on either side of 7.1.3, where the maximum run time begins: 810 sends
    // maxruntime='0' and 712 leaves it out. The classic command carries per and peru, the enhanced
    // one dayofm and a list of days.
    const Case cases[] = {
        {810, false, "NIGHTLY", "audit lic",
         "def sch NIGHTLY t=a desc='Nightly audit' cmd='audit lic' active=YES pri=5 startt='05:00' dur='1' "
         "duru=HOURS maxruntime='0' per='1' peru=DAYS day=Any schedstyle=c"},
        {712, true, "MIDWEEK", "q db>dbout",
         "def sch MIDWEEK t=a desc='Nightly audit' cmd='q db\\>dbout' active=YES pri=5 startt='05:00' "
         "dur='1' "
         "duru=HOURS dayofm='1' day=mo,we schedstyle=e"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setversion(c.vers);
        open(new Tdefschedadm53_f(nullptr));
        EXPECT_EQ(dlg->control("maxruntime")->isEnabled(), c.vers >= 713);
        dlg->edit("schedname")->setText(QLatin1String(c.name));
        dlg->edit("desc")->setText(QStringLiteral("Nightly audit"));
        dlg->edit("cmd")->setText(QLatin1String(c.cmd));
        dlg->edit("startt")->setText(QStringLiteral("05:00"));
        if (c.enhanced) {
            // Page 0 is the general page, 1 the classic and 2 the enhanced style.
            dlg->pages->setCurrentIndex(2);
            dlg->edit("dayofm")->setText(QStringLiteral("1"));
            // "Any" is taken out before single days are ticked, so that the command says
            // day=mo,we.
            dlg->check("dowany")->setChecked(false);
            dlg->check("dowmo")->setChecked(true);
            dlg->check("dowwed")->setChecked(true);
            dlg->pages->setCurrentIndex(0); // the style stays that of the last style page
        }
        EXPECT_EQ(dlg->buildcommand().toStdString(), c.command);
        dlg->okbutClick();
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        EXPECT_EQ(rec->requests().last().key, QStringLiteral("F"));
        // The server stores the command as typed: q db>dbout was sent with a backslash before ">",
        // and the backslash is gone again here.
        EXPECT_EQ(row(QLatin1String(c.name), "sched_style,command"),
                  QStringList({c.enhanced ? "Enhanced" : "Classic", c.cmd}));
        delete dlg;
    }
}

// Starts from a stored enhanced schedule, checks that the dialog shows its values, and then
// empties one of them.
TEST_F(AdmSched, UpdateReadsTheEnhancedScheduleAndClearsAnEmptiedDescription)
{
    open(new Tupdschedadm53_f(nullptr), QStringLiteral("AUDITLIC"));
    EXPECT_EQ(dlg->edit("startd")->text(), QStringLiteral("03/07/2019"));
    EXPECT_TRUE(dlg->enhanced());
    // The stored days are single ones, so "Any" must not be left ticked beside them.
    EXPECT_FALSE(dlg->check("dowany")->isChecked());
    for (const char *box : {"dowmo", "dowwed", "dowfr"})
        EXPECT_TRUE(dlg->check(box)->isChecked()) << box;
    EXPECT_FALSE(dlg->check("dowtu")->isChecked());
    EXPECT_EQ(dlg->combo("active")->currentText(), QStringLiteral("YES"));
    dlg->edit("desc")->clear();
    const QString cmd = dlg->buildcommand();
    // The emptied description is sent as desc='' and not left out, which is what makes the server
    // clear it.
    EXPECT_TRUE(cmd.startsWith(QStringLiteral("upd sch AUDITLIC t=a desc='' cmd='audit lic'")))
        << cmd.toStdString();
    EXPECT_TRUE(cmd.endsWith(QStringLiteral(" day=mo,we,fr schedstyle=e"))) << cmd.toStdString();
    dlg->okbutClick();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(row(QStringLiteral("AUDITLIC"), "description"), QStringList({""}));
}

// A schedule keeps its style when the user only looks at the other style's page; a value the
// user changes on a style page makes that page's style the one sent.
TEST_F(AdmSched, UpdateSendsTheStyleTheUserChangedNotTheOneLookedAt)
{
    struct Case
    {
        const char *name;
        int page;    // the style page the user turns to, then back to the general page
        bool change; // on it, the user picks the item before in its period units
        // The end of the expected command, and the style and days expected on the server
        // afterwards, joined by a slash.
        const char *tail, *stored;
    };
    const Case cases[] = {
        {"AUDITLIC", 1, false, " day=mo,we,fr schedstyle=e", "Enhanced/MON,WED,FRI"},
        {"DBBACKUP", 2, false, " per='1' peru=DAYS day=Any schedstyle=c", "Classic/ANY"},
        {"AUDITLIC", 1, true, " peru=YEARS day=Any schedstyle=c", "Classic/ANY"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.name << " page " << c.page << (c.change ? " changed" : " looked at"));
        open(new Tupdschedadm53_f(nullptr), QLatin1String(c.name));
        // The dialog must be visible for the focus and the key press below to work as they do for
        // a user.
        dlg->show();
        dlg->pages->setCurrentIndex(c.page);
        if (c.change) {
            dlg->combo("peru")->setFocus();
            // A real key press and not a call to setCurrentIndex(), because what counts here is a
            // change made by the user. It moves the units to YEARS, and the schedule turns from
            // enhanced to classic.
            QTest::keyClick(dlg->combo("peru"), Qt::Key_Up);
        }
        dlg->pages->setCurrentIndex(0);
        const QString cmd = dlg->buildcommand();
        EXPECT_TRUE(cmd.endsWith(QLatin1String(c.tail))) << cmd.toStdString();
        dlg->okbutClick();
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        // The days are put in upper case so that the comparison does not depend on how the server
        // writes them.
        EXPECT_EQ(row(QLatin1String(c.name), "sched_style||'/'||upper(dayofweek)").value(0),
                  QLatin1String(c.stored));
        delete dlg;
    }
}

TEST_F(AdmSched, UpdateNamesItsScheduleAndTheMenuOffersTheDefine)
{
    open(new Tupdschedadm53_f(nullptr), QStringLiteral("AUDITLIC"));
    auto *nodelab = dlg->findChild<QLabel *>(QStringLiteral("nodelab"));
    ASSERT_NE(nodelab, nullptr);
    EXPECT_EQ(nodelab->text(), QStringLiteral("AUDITLIC"));
    // The name is fixed in an update, so a label shows it in place of the entry field.
    // isVisibleTo() asks whether the field would show with the dialog, which works before the
    // dialog is on the screen.
    EXPECT_FALSE(dlg->control("schedname")->isVisibleTo(dlg));
    EXPECT_FALSE(dlg->labelof("schedname")->isVisibleTo(dlg));
    delete dlg;
    open(new Tdefschedadm53_f(nullptr));
    // The define dialog is the reverse: it has no such label, and the name can be typed.
    EXPECT_EQ(dlg->findChild<QLabel *>(QStringLiteral("nodelab")), nullptr);
    EXPECT_TRUE(dlg->control("schedname")->isVisibleTo(dlg));

    QPointer<Tadmsched53_f> win = new Tadmsched53_f(nullptr);
    QStringList captions;
    for (const char *name :
         {"copysched", "defsched", "delsched", "execnow", "setactive", "setinactive", "updsched"})
        captions << win->list->action(QLatin1String(name))->text();
    EXPECT_EQ(captions,
              (QStringList{"Copy schedule", "Define  new schedule", "Delete schedule", "Execute command now",
                           "Set to active", "Set to inactive", "Update schedule"}));
    delete win.data();
}

TEST_F(AdmSched, SetInactiveAndActiveReachTheServerForEverySelectedRow)
{
    QPointer<Tadmsched53_f> win = new Tadmsched53_f(nullptr);
    ASSERT_TRUE(win->settarget(QStringLiteral("SRV1"), 0));
    // The rows need a size and a place on the screen before they can be clicked.
    win->resize(1000, 700);
    win->show();
    Theadgrid_f *hg = win->list->hg;
    ASSERT_GT(hg->rowcount(), 0) << rec->requests().size();
    QStringList names;
    for (int r = 0; r < hg->rowcount(); ++r)
        names << hg->cellat(1, r);
    const int first = int(names.indexOf(QStringLiteral("AUDITLIC")));
    const int second = int(names.indexOf(QStringLiteral("DBBACKUP")));
    // The two schedules must be neighbours, as a shift-click takes in the rows between and would
    // change those too.
    ASSERT_EQ(second, first + 1) << names.join(u',').toStdString();
    // The user's way: a click on the first row and a shift-click on the second.
    const auto press = [&](int r, Qt::KeyboardModifiers mods) {
        const QModelIndex at = hg->model->index(r, 1);
        // Brings the row into view first; the click goes to the middle of its cell and would miss
        // a row scrolled away.
        hg->localgrid->scrollTo(at);
        QTest::mouseClick(hg->localgrid->viewport(), Qt::LeftButton, mods,
                          hg->localgrid->visualRect(at).center());
    };
    // What the list shows of AUDITLIC's state, to know when the rebuild after an action is done.
    const auto shown = [&] {
        for (int r = 0; r < hg->rowcount(); ++r)
            if (hg->cellat(1, r) == QStringLiteral("AUDITLIC"))
                return hg->cellat(5, r);
        return QString();
    };
    // Inactive comes first, so that each round changes the state shown; the wait at the end of the
    // loop depends on seeing that change.
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active);
        press(first, {});
        press(second, Qt::ShiftModifier);
        ASSERT_EQ(std::pair(hg->sel1, hg->sel2), std::pair(first, second));
        const QString was = shown();
        // The action asks for confirmation once for both rows, so one answer is queued before it
        // is triggered.
        ui->answer(plat::Answer::Yes);
        win->list->action(QLatin1String(active ? "setactive" : "setinactive"))->trigger();
        const QStringList want(2, QLatin1String(active ? "Yes" : "No"));
        // The commands run in threads of their own, so the database is asked again and again until
        // both schedules have the new state.
        EXPECT_TRUE(testsupport::spinUntil([&] {
            return QStringList{row(QStringLiteral("AUDITLIC"), "active").value(0),
                               row(QStringLiteral("DBBACKUP"), "active").value(0)} == want;
        })) << rec->commands().join(u'|').toStdString();
        // The commands' threads and the rebuild after them have ended before the next press.
        EXPECT_TRUE(testsupport::spinUntil([&] { return !win->busy() && shown() != was; }));
    }
    delete win.data();
}

TEST_F(AdmSched, CopyRefusesATypedNameWithABlank)
{
    auto *cop = new Tadmsched_cop_f(nullptr);
    QPointer<Tadmsched_cop_f> guard(cop);
    ASSERT_TRUE(cop->begindialog(QStringLiteral("DBBACKUP")));
    cop->show();
    // The dialog finishes its setup after show(), so the test waits for that before typing a name.
    ASSERT_TRUE(testsupport::spinUntil([cop] { return cop->formshown(); }));
    cop->edit("newsched")->setText(QStringLiteral("DB COPY"));
    ui->answer(plat::Answer::Ok);
    cop->okbutClick();
    // The name with a blank is refused with a message and nothing is sent; the same dialog then
    // takes the corrected name.
    EXPECT_TRUE(rec->commands().isEmpty());
    cop->edit("newsched")->setText(QStringLiteral("DBCOPY"));
    cop->okbutClick();
    EXPECT_EQ(rec->commands().last(), QStringLiteral("copy sch DBBACKUP DBCOPY t=a rep=No"));
    // The copy has the command of DBBACKUP, which shows that the schedule was copied on the server
    // and not just named.
    EXPECT_EQ(row(QStringLiteral("DBCOPY"), "command"), QStringList({"backup db devclass=DBBACK type=full"}));
    delete guard;
}

// On a switch of all windows to another server the window shows that server itself when it is
// above version 5.2, else it hands over to window 75.
TEST_F(AdmSched, ServerSwitchKeepsTheWindowAbove52)
{
    Tadmsched53_f win(nullptr);
    // The limit lies between 529 and 530: 5.2.9 still counts as version 5.2 and goes to window 75,
    // while -1 means that this window stays.
    for (const auto &[vers, answer] :
         {std::pair{521, 75}, std::pair{529, 75}, std::pair{530, -1}, std::pair{812, -1}})
        EXPECT_EQ(win.alternateshow(false, vers), answer) << vers;
}

// The enhanced page's day boxes stand in the two panels its caption speaks of: "Any", "Weekday"
// and "Weekend" on the left, the seven days on the right, each panel top-down in its order.
TEST_F(AdmSched, EnhancedDayBoxesStandInALeftAndARightPanel)
{
    open(new Tdefschedadm53_f(nullptr));
    // The enhanced page must be the current one, and its events processed, before its boxes have
    // their final places.
    dlg->pages->setCurrentIndex(2);
    QCoreApplication::processEvents();
    const auto at = [this](const char *name) {
        QWidget *box = dlg->control(name);
        // Positions are taken relative to the dialog, so boxes in different panels can be
        // compared. A box not found gives (-1, -1), which fails the order checks below.
        return box ? box->mapTo(dlg, QPoint(0, 0)) : QPoint(-1, -1);
    };
    const std::vector<std::vector<const char *>> panels{
        {"dowany", "dowwd", "dowwe"}, {"dowmo", "dowtu", "dowwed", "dowth", "dowfr", "dowsa", "dowsu"}};
    for (const std::vector<const char *> &panel : panels)
        for (size_t i = 1; i < panel.size(); ++i) {
            // Within a panel the boxes share their left edge, and each stands lower than the one
            // before it.
            EXPECT_EQ(at(panel[i]).x(), at(panel[0]).x()) << panel[i];
            EXPECT_GT(at(panel[i]).y(), at(panel[i - 1]).y()) << panel[i];
        }
    // The right edge of "Any" may touch the left edge of Monday but not pass it, so the panels do
    // not overlap.
    EXPECT_LT(at("dowany").x() + dlg->control("dowany")->width(), at("dowmo").x() + 1);
    EXPECT_EQ(at("dowany").y(), at("dowmo").y());
}
