// The console's own wiring, as main() runs it: the windows its start-up makes find every hook
// of the main window, the navigator and the gadget panel filled, and each hook does its work
// against the demo collector: help texts over controls and dialog labels, the version check,
// the navigator's width moving the background, the fast path's grids, the console started on
// its server and listed under its caption.
#include "clients/schedstatdetail.h"
#include "core/editform.h"
#include "core/fastpath.h"
#include "core/formdesc.h"
#include "core/hintdisp.h"
#include "core/jform.h"
#include "core/myhint.h"
#include "core/registry.h"
#include "display/gengrid.h"
#include "shell/background.h"
#include "shell/gadgets.h"
#include "shell/mainform.h"
#include "shell/navigator.h"
#include "tests/support/drivingui.h"
#include "tests/support/residentconsole.h"
#include "wire/globmod.h"
#include "wire/utils.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The viewer options' "Show hints".
constexpr int kOptHints = 28;

QAction *actionnamed(const QMenu *menu, const QString &text)
{
    for (QAction *a : menu->findChildren<QAction *>())
        if (a->text() == text)
            return a;
    return nullptr;
}

// What the user reads with the mouse resting on control: the balloon's text, empty without one.
QString hovered(QWidget *control)
{
    korv::hintwindow()->hide();
    const QPoint at = control->rect().center();
    QHelpEvent e(QEvent::ToolTip, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &e);
    return korv::hintwindow()->isVisible() ? korv::hintwindow()->text() : QString();
}

} // namespace

// The console started on a program folder holding "helphints.txt", logged on to the demo
// collector, with the windows the wired factories make.
class Wiring : public testsupport::ResidentConsole
{
protected:
    void fillprogramfolder(const QString &bin) override
    {
        QFile hints(bin + QStringLiteral("helphints.txt"));
        ASSERT_TRUE(hints.open(QIODevice::WriteOnly));
        hints.write("#006001\r\nHow many days of events are shown.\r\n"
                    "#209001\r\nThe name of the new administrator.\r\n");
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ResidentConsole::SetUp());
        nav = navigator_f;
        ASSERT_TRUE(nav);
    }

    void TearDown() override
    {
        korv::hintwindow()->hide();
        if (nav)
            for (Tjform *w : nav->openforms())
                delete w;
        if (gengrid_f())
            gengrid_f()->hide();
        ResidentConsole::TearDown();
    }

    testsupport::DrivingUi driving{ui};
    QPointer<Tnavigator_f> nav;
};

TEST_F(Wiring, NoHookOfTheMainWindowNavigatorOrGadgetPanelIsLeftEmpty)
{
    const struct
    {
        const char *hook;
        bool filled;
    } hooks[] = {
        {"main window: startserver", bool(main->hooks.startserver)},
        {"main window: addcollector", bool(main->hooks.addcollector)},
        {"main window: serverchanged", bool(main->hooks.serverchanged)},
        {"main window: openurl", bool(main->hooks.openurl)},
        {"main window: gadget panel", qobject_cast<Tgadget_f *>(main->gadgetwindow.data()) != nullptr},
        {"main window: background window", qobject_cast<Tbackground_f *>(main->backgroundwindow.data()) != nullptr},
        {"navigator: showgrid", bool(nav->hooks.showgrid)},
        {"navigator: versioncheck", bool(nav->hooks.versioncheck)},
        {"navigator: showdetail", bool(nav->hooks.showdetail)},
        {"navigator: placebackground", bool(nav->hooks.placebackground)},
        {"navigator: gadgetleft", bool(nav->hooks.gadgetleft)},
    };
    for (const auto &h : hooks)
        EXPECT_TRUE(h.filled) << h.hook << " is empty";
}

// A window control's key shows its text in the balloon, and nothing with "Show hints" off; a
// dialog's "#2" key turns its label red and fills the help panel, never a balloon.
TEST_F(Wiring, HintsShowTheTextsOfTheProgramFolder)
{
    const int slot = nav->startwindow(6, QString(), QString(), -1);
    ASSERT_GT(slot, 0);
    QWidget *numdays = nav->openwindows[size_t(slot)].window->findChild<QWidget *>(QStringLiteral("numdays"));
    ASSERT_TRUE(numdays);
    ASSERT_EQ(numdays->toolTip(), QStringLiteral("#006001"));
    EXPECT_EQ(hovered(numdays), QStringLiteral("How many days of events are shown."));
    ctx->viewopts.setBol(kOptHints, false);
    EXPECT_EQ(hovered(numdays), QString());
    ctx->viewopts.setBol(kOptHints, true);

    const korv::DialogCreator create = korv::dialogcreator(QStringLiteral("Tregadmin_f"));
    ASSERT_TRUE(create);
    Teditform *dlg = create(nav);
    bool checked = false;
    driving.drive(QString(), [&](QDialog *d) {
        if (d != dlg || !dlg->formshown())
            return false;
        QLabel *label = nullptr;
        for (QLabel *l : dlg->findChildren<QLabel *>())
            if (l->toolTip() == QLatin1String("#209001"))
                label = l;
        EXPECT_TRUE(label) << "no label carries #209001";
        if (label) {
            EXPECT_EQ(hovered(label), QString()); // no balloon
            EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
        }
        EXPECT_TRUE(dlg->myhd) << "no help panel";
        if (dlg->myhd) {
            EXPECT_EQ(dlg->myhd->mytxt, QStringLiteral("The name of the new administrator."));
        }
        checked = true;
        dlg->reject();
        return true;
    });
    rundialog(dlg, QString(), QString(), QString());
    EXPECT_TRUE(checked);
}

TEST_F(Wiring, CheckForUpdatesIsEnabledInTheNavigator)
{
    QAction *check = actionnamed(nav->groupmenus[0], QStringLiteral("Check for updates"));
    ASSERT_TRUE(check);
    EXPECT_TRUE(check->isEnabled());
}

// ">" and "<" move the background's left edge with the navigator's right one; "<" narrows by
// 15 while the navigator is wider than 140.
TEST_F(Wiring, NavigatorWidthMovesTheBackground)
{
    QWidget *back = main->backgroundwindow;
    nav->show();
    back->show();
    main->setmonitor(0);
    const QRect area = nav->screen()->availableGeometry();
    ASSERT_EQ(nav->frameGeometry().width(), 180);
    const int right = back->frameGeometry().right();
    const auto expectwidth = [&](int width) {
        EXPECT_EQ(nav->frameGeometry().width(), width);
        EXPECT_EQ(back->frameGeometry().left(), area.left() + width);
        EXPECT_EQ(back->frameGeometry().right(), right); // the right edge stays
    };
    nav->widenbut->click();
    expectwidth(195);
    nav->narrowbut->click();
    nav->narrowbut->click();
    expectwidth(165);
    for (int width : {150, 135, 135}) {
        nav->narrowbut->click();
        expectwidth(width);
    }
}

TEST_F(Wiring, FastPathGridEntriesOpenTheGenericGrid)
{
    for (const char *key : {"Query dirspace", "Query shredstatus"}) {
        SCOPED_TRACE(key);
        const QList<int> rows = korv::fastpathfilter(QString::fromLatin1(key));
        ASSERT_EQ(rows.size(), 1);
        const int row = rows.front();
        if (gengrid_f())
            gengrid_f()->hide();
        const int before = ui.count();
        nav->fastpath_select(row);
        EXPECT_EQ(ui.count(), before) << ui.shown().back().text.toStdString();
        ASSERT_TRUE(gengrid_f());
        EXPECT_TRUE(gengrid_f()->isVisible());
    }
}

// The main window's hooks at work: a change of server reaches the background window, and the
// server list's console opens started on its server, listed under its caption.
TEST_F(Wiring, MainWindowHooksReachTheirWindows)
{
    auto *back = qobject_cast<Tbackground_f *>(main->backgroundwindow.data());
    ASSERT_TRUE(back);
    back->show();
    main->selectserv(1);
    EXPECT_EQ(back->curserv, 1);
    back->hide();

    main->openmonitorwindow(1);
    ASSERT_EQ(nav->winlist->count(), 1);
    EXPECT_EQ(nav->winlist->item(0)->text(), QStringLiteral("Console for PROD02"));
    EXPECT_EQ(nav->openforms().first()->windowTitle(), QStringLiteral("Console for PROD02"));

    nav->hooks.showdetail();
    EXPECT_TRUE(schedstatdetail()->isVisible());
    schedstatdetail()->hide();
}

// A switch to another collector starts the message feed again from message id 0, also when the
// new collector's current server has the slot of the old one's.
TEST_F(Wiring, ACollectorSwitchStartsTheFeedAgain)
{
    sim::CommandRecorder other(demo.svc->endpoint());
    ASSERT_TRUE(other.start());
    colarr[1] = colarr[0];
    colarr[1].setName(u"OTHER");
    colarr[1].setPort(other.port());
    colarr[1].setLastserv(servernum);
    writeregint(QStringLiteral("backgroundmode"), 1);
    auto *back = qobject_cast<Tbackground_f *>(main->backgroundwindow.data());
    ASSERT_TRUE(back);
    back->activate();
    ASSERT_GT(back->msgid, 0);

    ASSERT_EQ(main->selectcollector(1), 0);
    ASSERT_EQ(currentcol, 1);
    QStringList asked;
    for (const sim::RecordedRequest &r : other.requests())
        if (r.key == QLatin1String("X/J"))
            asked << r.p2;
    EXPECT_EQ(asked, QStringList{QStringLiteral("0")});
}
