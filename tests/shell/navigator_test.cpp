// The navigator's window factory and lists: slots, refusals before a slot is taken, the gates
// reading the window's own target server, modal dialogs on the chosen server, the fast path and
// the menus following the classes that are built; and the navigator against the simulated
// collector with its demo data.
#include "core/editform.h"
#include "core/fastpath.h"
#include "core/fileopen.h"
#include "core/formdesc.h"
#include "core/jform.h"
#include "core/logon.h"
#include "core/request.h"
#include "core/winplace.h"
#include "shell/formclasses.h"
#include "shell/mainform.h"
#include "shell/navigator.h"
#include "sim/collector/collector.h"
#include "sim/collector/filestore.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/scriptedui.h"
#include "wire/globmod.h"
#include "wire/utils.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using testsupport::ScriptedUi;

namespace {

class FakeWindow : public Tjform
{
public:
    using Tjform::Tjform;
};

// The dialog of window 1007 as a stand-in.
class FakeDialog : public Teditform
{
public:
    explicit FakeDialog(QWidget *owner)
        : Teditform(owner)
    {
        setWindowTitle(QStringLiteral("Expire inventory"));
    }
};

const QStringList kFakeClasses{QStringLiteral("Tstgpool_f"), QStringLiteral("Tmount_f")};

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

int slotsInUse(const Tnavigator_f &nav)
{
    int n = 0;
    for (int i = 1; i <= korv::kWinSlots; ++i)
        n += nav.openwindows[size_t(i)].inuse;
    return n;
}

int fastrow(const QString &key)
{
    const auto table = korv::fastpathtable();
    for (int i = 0; i < int(table.size()); ++i)
        if (QString::fromUtf16(table[size_t(i)].text) == key)
            return i;
    return -1;
}

QListWidgetItem *fastitem(const Tnavigator_f &nav, const QString &key)
{
    for (int i = 0; i < nav.fastlist->count(); ++i)
        if (nav.fastlist->item(i)->text() == key)
            return nav.fastlist->item(i);
    return nullptr;
}

} // namespace

// Collector 0 with SRV1 (7.2.0, current) in slot 0 and ZOS (OS/390, 4.2.0) in slot 2; logged
// on with system privilege; storage pools (29) and mounts (22) built.
class Navigator : public ::testing::Test
{
protected:
    void SetUp() override
    {
        colarr[0].setInuse(true);
        colarr[0].setOnline(true);
        colarr[0].setName(u"COL1");
        put(0, u"SRV1", 720, false);
        put(2, u"ZOS", 420, true);
        servarr.setcurrentcopy(0);
        currentcol = 0;
        servernum = 0;
        korv::logonstate().loggedon = true;
        korv::logonstate().systempriv = true;
        for (const QString &cls : kFakeClasses)
            ASSERT_TRUE(korv::registerwindow(
                {cls,
                 [](QWidget *owner, bool cross, int win) { return new FakeWindow(owner, cross, win); },
                 true,
                 {}}));
        ui = std::make_unique<ScriptedUi>();
        nav = std::make_unique<Tnavigator_f>();
    }
    void TearDown() override
    {
        for (Tjform *w : nav->openforms())
            delete w;
        nav.reset();
        flushDeletes();
        EXPECT_EQ(ui->unused(), 0);
        ui.reset();
    }
    void put(int slot, const char16_t *name, int vers, bool os390)
    {
        tservrec &r = servarr.row(0)[slot];
        r.setInuse(true);
        r.setCon(tservrec::conName, name);
        r.setTsmvers(vers);
        r.setOs390(os390);
    }
    // Expects one message more than before, with this text.
    void expectMessage(const QString &caption, const QString &text)
    {
        ASSERT_GT(ui->count(), seen);
        EXPECT_EQ(ui->shown().back().caption, caption);
        EXPECT_EQ(ui->shown().back().text, text);
        seen = ui->count();
    }

    testsupport::CleanState clean;
    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<Tnavigator_f> nav;
    int seen = 0;
};

TEST_F(Navigator, FiftySlotsThenTheLowestFreedOne)
{
    for (int i = 1; i <= korv::kWinSlots; ++i)
        ASSERT_EQ(nav->startwindow(29, QString(), QString(), -1), i);
    EXPECT_EQ(nav->winlist->count(), korv::kWinSlots);

    ui->answer(plat::Answer::Ok);
    EXPECT_EQ(nav->startwindow(29, QString(), QString(), -1), -1);
    expectMessage(QStringLiteral("Info"), QStringLiteral("No more windows can be opened, try closing some"));

    nav->openwindows[7].window->close();
    nav->openwindows[3].window->close();
    flushDeletes();
    EXPECT_EQ(nav->winlist->count(), korv::kWinSlots - 2);
    EXPECT_EQ(nav->startwindow(29, QString(), QString(), -1), 3);
    EXPECT_EQ(nav->openwindows[3].window->mywinslot, 3);
    EXPECT_EQ(nav->startwindow(29, QString(), QString(), -1), 7);
    EXPECT_EQ(nav->openforms().size(), korv::kWinSlots);
}

// Windows without a stored position do not open on top of one another.
TEST_F(Navigator, NewWindowsCascade)
{
    QList<QPoint> places;
    for (int win : {29, 22, 29}) {
        const int slot = nav->startwindow(win, QString(), QString(), -1);
        ASSERT_GE(slot, 1);
        places.append(nav->openwindows[size_t(slot)].window->pos());
    }
    EXPECT_EQ(places[1], places[0] + QPoint(korv::kCascadeStep, korv::kCascadeStep));
    EXPECT_EQ(places[2], places[1] + QPoint(korv::kCascadeStep, korv::kCascadeStep));
}

TEST_F(Navigator, RefusalsTakeNoSlot)
{
    struct Case
    {
        int win;
        QString serv;
        int col;
        QString caption, text;
    };
    // A number the navigator lists whose class this program lacks: the server configuration
    // diagram taken out again.
    korv::unregisterwindow(QStringLiteral("Tconfig_f"));
    const Case cases[] = {
        {30,
         {},
         -1,
         QStringLiteral("Info"),
         QStringLiteral("\"Server configuration\" is not available in this version")},
        {4, {}, -1, QStringLiteral("Error"), QStringLiteral("There is no window number 4")},
        {29, QStringLiteral("GONE"), 0, QStringLiteral("Error"),
         QStringLiteral("The selected server is unknown to the collector")},
        // The OS/390 gate reads the window's server, not the current one.
        {21, QStringLiteral("zos"), 0, QStringLiteral("Info"),
         QStringLiteral("This function does not work for OS/390 servers")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.win);
        ui->answer(plat::Answer::Ok);
        EXPECT_EQ(nav->startwindow(c.win, c.serv, QString(), c.col), -1);
        expectMessage(c.caption, c.text);
    }
    EXPECT_EQ(slotsInUse(*nav), 0);
    EXPECT_EQ(nav->winlist->count(), 0);
}

TEST_F(Navigator, WindowGoesToItsOwnServer)
{
    // Drives and mounts for the OS/390 server opens the mounts window there.
    const int slot = nav->startwindow(82, QStringLiteral("ZOS"), QStringLiteral("init"), 0);
    ASSERT_GE(slot, 1);
    Tjform *w = nav->openwindows[size_t(slot)].window;
    EXPECT_EQ(w->winnum(), 22);
    EXPECT_EQ(w->pmytserv, QStringLiteral("ZOS"));
    EXPECT_EQ(w->pmytcol, 0);
    EXPECT_EQ(w->initselect, QStringLiteral("init"));
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(nav->winlist->count(), 1);
    EXPECT_EQ(nav->winlist->item(0)->data(Qt::UserRole).toInt(), slot);
    EXPECT_TRUE(nav->winlist->item(0)->text().contains(QStringLiteral("ZOS")));
}

TEST_F(Navigator, ModalDialogRunsOnTheChosenServer)
{
    ASSERT_TRUE(korv::registerdialog(
        {QStringLiteral("Texpinv_f"), [](QWidget *o) { return new FakeDialog(o); }, {}, {}}));
    ui->answer(plat::Answer::Cancel);
    EXPECT_EQ(nav->startwindow(1007, QStringLiteral("ZOS"), QString(), 0), -2);
    expectMessage(QStringLiteral("ZOS : Expire inventory"), QString());
    EXPECT_EQ(slotsInUse(*nav), 0);
    flushDeletes();
}

TEST_F(Navigator, FastPathAndMenusFollowTheBuiltClasses)
{
    ASSERT_NE(fastitem(*nav, QStringLiteral("Query stgpool")), nullptr);
    EXPECT_TRUE(fastitem(*nav, QStringLiteral("Query stgpool"))->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(fastitem(*nav, QStringLiteral("Query libvolume"))->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(fastitem(*nav, QStringLiteral("Halt"))->flags() & Qt::ItemIsEnabled); // command window
    // Drives and mounts may become mounts, which is built.
    EXPECT_TRUE(fastitem(*nav, QStringLiteral("Query mount"))->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(nav->menuaction(29)->isEnabled());
    EXPECT_TRUE(nav->menuaction(31)->isEnabled());
    // The server configuration diagram is built; once its class is taken out, its entry is
    // disabled.
    EXPECT_TRUE(nav->menuaction(30)->isEnabled());
    korv::unregisterwindow(QStringLiteral("Tconfig_f"));
    nav->adjustavailable();
    EXPECT_FALSE(nav->menuaction(30)->isEnabled());

    nav->fastedit->setText(QStringLiteral("stgpool"));
    for (int i = 0; i < nav->fastlist->count(); ++i)
        EXPECT_TRUE(nav->fastlist->item(i)->text().contains(QStringLiteral("stgpool"), Qt::CaseInsensitive));

    nav->fastpath_select(fastrow(QStringLiteral("Query stgpool")));
    nav->menuaction(29)->trigger();
    ASSERT_EQ(nav->openforms().size(), 2);
    for (Tjform *w : nav->openforms())
        EXPECT_EQ(w->winnum(), 29);

    // The version test reads the current server (7.2.0).
    ui->answer(plat::Answer::Ok);
    nav->fastpath_select(fastrow(QStringLiteral("Encrypt stgpool")));
    expectMessage(QStringLiteral("Info"),
                  QStringLiteral("You need at least version 8.1.2 of ISP for this function to work"));
    ui->answer(plat::Answer::Ok);
    nav->fastpath_select(fastrow(QStringLiteral("Delete event")));
    expectMessage(QStringLiteral("Information"), QStringLiteral("This function has not been implemented"));
    EXPECT_EQ(nav->openforms().size(), 2);
}

TEST_F(Navigator, ServerAndCollectorLists)
{
    nav->statusupd();
    ASSERT_EQ(nav->servlist->count(), 2);
    EXPECT_EQ(nav->servlist->item(1)->text(), QStringLiteral("ZOS"));
    EXPECT_EQ(nav->servlist->item(1)->data(Qt::UserRole).toInt(), 2);
    EXPECT_EQ(nav->servlist->item(0)->background().color(), QColor(0x80, 0x80, 0x80));
    EXPECT_TRUE(nav->colpanel->isHidden());

    put(30, u"LAST", 720, false);
    colarr[1].setInuse(true);
    colarr[1].setName(u"COL2");
    servarr.setcurrentcopy(0);
    nav->statusupd();
    EXPECT_EQ(nav->servlist->count(), 2); // slot 30 has no console and is not listed
    EXPECT_EQ(nav->collist->count(), 2);
    EXPECT_FALSE(nav->colpanel->isHidden());

    // The collector panel shows every entry whole, without scrolling.
    for (int c : {2, 3}) {
        colarr[c].setInuse(true);
        colarr[c].setName(QStringLiteral("COL%1").arg(c + 1));
    }
    nav->show();
    nav->statusupd();
    QCoreApplication::processEvents();
    ASSERT_EQ(nav->collist->count(), 4);
    for (int r = 0; r < nav->collist->count(); ++r)
        EXPECT_TRUE(nav->collist->viewport()->rect().contains(nav->collist->visualItemRect(nav->collist->item(r))))
            << r;
}

// The current server is drawn white on grey ($808080) whichever entry is selected and whether
// or not the list has the focus; the other entries keep the list's own colours.
TEST_F(Navigator, CurrentServerStaysWhiteOnGreyWhileTheListHasTheFocus)
{
    nav->statusupd();
    nav->show();
    nav->activateWindow();
    nav->servlist->setFocus();
    const auto background = [this](int row) {
        const QImage image = nav->servlist->viewport()->grab().toImage();
        const QRect r = nav->servlist->visualItemRect(nav->servlist->item(row));
        return image.pixelColor(r.right() - 2, r.center().y());
    };
    const auto haswhite = [this](int row) {
        const QImage image = nav->servlist->viewport()->grab().toImage();
        const QRect r = nav->servlist->visualItemRect(nav->servlist->item(row));
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (image.pixelColor(x, y) == QColor(Qt::white))
                    return true;
        return false;
    };
    const QColor grey(0x80, 0x80, 0x80);
    const QColor base = nav->servlist->palette().color(QPalette::Base);
    for (int selected : {0, 1}) {
        SCOPED_TRACE(selected);
        nav->servlist->setCurrentRow(selected);
        ASSERT_TRUE(nav->servlist->item(selected)->isSelected());
        EXPECT_EQ(background(0), grey); // SRV1, the current server
        EXPECT_TRUE(haswhite(0));
        EXPECT_EQ(background(1), base);
    }
}

// The fast path draws its selected entry on light grey ($CCCCCC) and the others on the button
// face colour, with the list's focus or without.
TEST_F(Navigator, FastPathSelectionIsLightGreyOnTheButtonFace)
{
    nav->resize(400, 700);
    nav->show();
    QCoreApplication::processEvents();
    const auto background = [this](int row) {
        const QImage image = nav->fastlist->viewport()->grab().toImage();
        const QRect r = nav->fastlist->visualItemRect(nav->fastlist->item(row));
        return image.pixelColor(std::min(r.right(), image.width() - 1) - 2, r.center().y());
    };
    const QColor face = nav->fastlist->palette().color(QPalette::Button);
    for (const bool focus : {false, true}) {
        SCOPED_TRACE(focus);
        if (focus) {
            nav->activateWindow();
            nav->fastlist->setFocus();
        }
        nav->fastlist->setCurrentRow(1);
        ASSERT_TRUE(nav->fastlist->item(1)->isSelected());
        EXPECT_EQ(background(1), QColor(0xCC, 0xCC, 0xCC));
        EXPECT_EQ(background(0), face);
        EXPECT_EQ(background(2), face);
    }
}

namespace {

void mouse(QWidget *w, QEvent::Type type, QPoint at)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

// A click on a server switches to it, which refills the list; the double click that follows
// still reaches the same entry and opens its console.
TEST_F(Navigator, ADoubleClickOutlivesTheListRefill)
{
    nav->statusupd();
    nav->show();
    QCoreApplication::processEvents();
    QListWidgetItem *zos = nav->servlist->item(1);
    QObject::connect(nav->servlist, &QListWidget::itemClicked, nav.get(), [this] {
        servernum = 2;
        nav->statusupd();
    });
    QList<int> opened;
    QObject::connect(nav->servlist, &QListWidget::itemDoubleClicked, nav.get(),
                     [&](QListWidgetItem *item) { opened.append(item->data(Qt::UserRole).toInt()); });
    QWidget *port = nav->servlist->viewport();
    const QPoint at = nav->servlist->visualItemRect(zos).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                           QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        mouse(port, t, at);
    EXPECT_EQ(opened, QList<int>{2});
    // The entries are the same, repainted: the current server is now ZOS.
    EXPECT_EQ(nav->servlist->item(1), zos);
    EXPECT_EQ(zos->background().color(), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(nav->servlist->item(0)->background(), QBrush());

    // A server gone from the table leaves the list.
    servarr.row(0)[2].setInuse(false);
    servarr.setcurrentcopy(0);
    nav->statusupd();
    EXPECT_EQ(nav->servlist->count(), 1);
}

// Each group's menu opens level with its own label, whichever panel holds the labels.
TEST_F(Navigator, GroupMenusOpenBesideTheirLabel)
{
    nav->move(40, 30);
    nav->show();
    QCoreApplication::processEvents();
    for (const QLabel *label : {nav->grouplabels.first(), nav->grouplabels.last()}) {
        const QPoint at = nav->grouppopuppoint(label);
        EXPECT_EQ(at.y(), label->mapToGlobal(QPoint(0, 0)).y()) << label->text().toStdString();
        EXPECT_EQ(at.x(), nav->mapToGlobal(QPoint(nav->width(), 0)).x());
    }
    EXPECT_GT(nav->grouplabels.last()->mapTo(nav.get(), QPoint(0, 0)).y(), nav->grouplabels.last()->y());
}

// The navigator on the demo data of the simulated collector, with the classes the console has.
class NavigatorDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui = std::make_unique<ScriptedUi>();
        ASSERT_NO_FATAL_FAILURE(demo.start());
        nav = std::make_unique<Tnavigator_f>();
    }
    void TearDown() override
    {
        for (Tjform *w : nav->openforms())
            delete w;
        nav.reset();
        flushDeletes();
        EXPECT_EQ(ui->unused(), 0);
        ui.reset();
    }

    testsupport::CleanState clean;
    testsupport::DemoConsole demo;
    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<Tnavigator_f> nav;
};

TEST_F(NavigatorDemo, BuiltWindowsOpenAndTheRestIsDisabled)
{
    nav->statusupd();
    EXPECT_GT(nav->servlist->count(), 1);

    // Every menu item is enabled exactly when its window can be opened; with every window
    // built, one class taken out makes its item disabled.
    korv::unregisterwindow(QStringLiteral("Tconfig_f"));
    nav->adjustavailable();
    int disabled = 0;
    for (QMenu *menu : nav->groupmenus)
        for (QAction *a : menu->findChildren<QAction *>()) {
            const int win = a->data().toInt();
            if (win <= 0)
                continue;
            EXPECT_EQ(a->isEnabled(), korv::windowavailable(win)) << win;
            disabled += !a->isEnabled();
        }
    EXPECT_GT(disabled, 0);
    for (int i = 0; i < nav->fastlist->count(); ++i) {
        const QListWidgetItem *item = nav->fastlist->item(i);
        const tfastpathrec &r = korv::fastpathtable()[size_t(item->data(Qt::UserRole).toInt())];
        if (r.typ == korv::kFastWindow) {
            EXPECT_EQ(bool(item->flags() & Qt::ItemIsEnabled), korv::windowavailable(r.data)) << r.data;
        }
    }

    // The subsystem-1 windows that are built open from their menu item and their fast-path
    // entries.
    int opened = 0;
    for (const korv::tformrow &row : korv::windowrows()) {
        // The consoles open from the server lists, the personal commands (63) from a console.
        if (row.subsystem != 1 || row.first == korv::kFirstConsoleWin || row.first == 63 ||
            !korv::windowbuilt(row.first))
            continue;
        // The SSL certificate handling has no menu item: the ISP server list opens it.
        if (row.first == 179)
            continue;
        // The about box and the favorites open from the main window's menu.
        if (row.first == 83 || row.first == 182)
            continue;
        SCOPED_TRACE(row.cls);
        QAction *a = nav->menuaction(row.first);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(a->isEnabled());
        const qsizetype before = nav->openforms().size();
        a->trigger();
        ASSERT_EQ(nav->openforms().size(), before + 1);
        EXPECT_EQ(nav->openforms().back()->winnum(), row.first);
        ++opened;
        for (int ind = 0; ind < int(korv::fastpathtable().size()); ++ind) {
            const tfastpathrec &r = korv::fastpathtable()[size_t(ind)];
            if (r.typ != korv::kFastWindow || r.data != row.first)
                continue;
            const qsizetype n = nav->openforms().size();
            nav->fastpath_select(ind);
            EXPECT_EQ(nav->openforms().size(), n + 1);
        }
    }
    EXPECT_GE(opened, 1); // server views at least
}

TEST_F(NavigatorDemo, MailLogIsWrittenAndOpenedOrTheUserToldNothingOpensIt)
{
    ASSERT_TRUE(demo.svc->collector()
                    .files(sim::Area::Settings)
                    .write(QStringLiteral("maillog.txt"), "220 mail ready\r\nMAIL FROM:<k\xF6rvane>\r\n"));
    QTemporaryDir data;
    korv::state().datafolder = data.path() + u'/';
    QFile stale(data.path() + QStringLiteral("/maillog.txt"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("older log, longer than the new one\r\n\r\n\r\n\r\n");
    stale.close();
    QString opened;
    bool takes = true;
    korv::setfileopener([&](const QString &path) {
        opened = path;
        return takes;
    });

    nav->maillogClick();
    const QString log = data.path() + QStringLiteral("/maillog.txt");
    EXPECT_EQ(opened, log);
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("220 mail ready\r\nMAIL FROM:<k\xF6rvane>\r\n"));
    EXPECT_EQ(ui->count(), 0);

    // No program takes the log: the user is told which file it was.
    takes = false;
    ui->answer(plat::Answer::Ok);
    nav->maillogClick();
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("No application on this workstation could open ") + log);
}

// The server list's popup acts on the entry under the mouse, also when that entry was already
// the list's current one and a main-window button was pressed on another server since.
TEST_F(NavigatorDemo, ThePopupActsOnTheServerRightClickedInTheList)
{
    Tmainform_f main;
    main.statusupdate();
    nav->show();
    QCoreApplication::processEvents();
    ASSERT_GE(nav->servlist->count(), 3);
    const int target = nav->servlist->item(1)->data(Qt::UserRole).toInt();
    const int other = nav->servlist->item(2)->data(Qt::UserRole).toInt();
    const QString name = servarr.row(-1)[target].con(tservrec::conName);
    nav->servlist->setCurrentRow(1);
    Tservbutton *button = nullptr;
    for (const tbutrec &b : main.butarr)
        if (!b.but->isHidden() && b.but->Tag == other)
            button = b.but;
    ASSERT_NE(button, nullptr);

    const struct
    {
        const char *entry;
        const char *key; // empty: no request
    } entries[] = {{"Reset error flag", "A"},
                   {"Reset flashing signal", "Y/E"},
                   {"Set server offline", "T/F"},
                   {"Set server online", "T/O"},
                   {"Switch to this server", ""}};
    for (const auto &e : entries) {
        SCOPED_TRACE(e.entry);
        // A press on another server's button, then a right click on the list's current entry.
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)),
                         Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(button, &down);
        ASSERT_EQ(main.clickedserv, other);
        QWidget *port = nav->servlist->viewport();
        const QPoint at = nav->servlist->visualItemRect(nav->servlist->item(1)).center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(port->mapToGlobal(at)), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
        QApplication::sendEvent(port, &menu);
        ASSERT_TRUE(nav->servpopup->isVisible());
        QAction *action = nullptr;
        for (QAction *a : nav->servpopup->actions())
            if (a->text() == QLatin1String(e.entry))
                action = a;
        ASSERT_NE(action, nullptr);
        demo.rec->clear();
        action->trigger();
        nav->servpopup->hide();
        if (*e.key) {
            QStringList named;
            for (const sim::RecordedRequest &r : demo.rec->requests())
                if (r.key == QLatin1String(e.key))
                    named << r.server;
            EXPECT_EQ(named, QStringList{name});
        } else {
            EXPECT_EQ(servernum, target);
        }
    }
}

// On the first show the open panels have their open heights (the splitter had no height of its
// own before), their headers whole and their bodies showing.
TEST_F(Navigator, OpenPanelsHaveTheirHeightsOnTheFirstShow)
{
    nav->show();
    QCoreApplication::processEvents();
    const struct
    {
        QWidget *panel;
        int height;
        const char *toggle;
    } panels[] = {
        {nav->fastpanel, 115, "fastbut"}, {nav->funcpanel, 200, "funcbut"}, {nav->winpanel, 102, "winbut"}};
    for (const auto &p : panels) {
        SCOPED_TRACE(p.toggle);
        EXPECT_EQ(p.panel->height(), scaledpi(p.height));
        const auto *toggle = nav->findChild<QToolButton *>(QString::fromLatin1(p.toggle));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->text(), QStringLiteral("-"));
        EXPECT_TRUE(p.panel->rect().contains(toggle->geometry()));
    }
    EXPECT_GT(nav->fastlist->height(), 40);
    // The last function group shows whole.
    const QLabel *last = nav->grouplabels.last();
    EXPECT_LE(last->mapTo(nav->funcpanel, QPoint(0, last->height())).y(), nav->funcpanel->height());
}

// A panel closed shrinks to its header and the panel below moves up to it: no blank gap.
TEST_F(Navigator, AClosedPanelLeavesNoGap)
{
    nav->resize(180, 700);
    nav->show();
    QCoreApplication::processEvents();
    auto *toggle = nav->findChild<QToolButton *>(QStringLiteral("fastbut"));
    ASSERT_NE(toggle, nullptr);
    const int servers = nav->servpanel->height();
    toggle->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(toggle->text(), QStringLiteral("+"));
    EXPECT_EQ(nav->fastpanel->height(), scaledpi(20));
    EXPECT_LE(nav->funcpanel->y() - (nav->fastpanel->y() + nav->fastpanel->height()), 8);
    EXPECT_GT(nav->servpanel->height(), servers);

    toggle->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(nav->fastpanel->height(), scaledpi(115));
    EXPECT_LE(nav->funcpanel->y() - (nav->fastpanel->y() + nav->fastpanel->height()), 8);
}

// Every class the console registers at start can be created as the factory and the smoke tests
// create it.
TEST(Registrations, EveryRegisteredClassIsCreated)
{
    testsupport::CleanState clean;
    ASSERT_FALSE(korv::windowclasses().isEmpty());
    for (const korv::WindowClass &c : korv::windowclasses()) {
        const korv::tformrow *row = nullptr;
        for (int win = 1; win <= korv::kLastListWin && !row; ++win)
            if (korv::formrow(win) && QLatin1String(korv::formrow(win)->cls) == c.name)
                row = korv::formrow(win);
        EXPECT_EQ(bool(row), c.numbered) << c.name.toStdString();
        std::unique_ptr<Tjform> w(c.create(nullptr, false, row ? row->first : 0));
        EXPECT_NE(w, nullptr) << c.name.toStdString();
    }
    for (const korv::DialogClass &c : korv::dialogclasses()) {
        std::unique_ptr<Teditform> d(c.create(nullptr));
        EXPECT_NE(d, nullptr) << c.name.toStdString();
        for (const auto &[name, value] : c.smoke.values)
            EXPECT_NE(d->findChild<QWidget *>(name), nullptr)
                << c.name.toStdString() << " " << name.toStdString();
    }
}
