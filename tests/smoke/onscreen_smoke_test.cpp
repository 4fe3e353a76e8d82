// Windows on a screen of 1280 x 1000 pixels, with the console's own windows where a start puts
// them (the main window on top, the navigator on the left, the gadget panel on the right),
// against the demo collector: where windows open and what shows whole at their first size, the
// detail windows at the size their rules give, and the wait windows in the centre.
#include "clients/deploy.h"
#include "core/waitstat.h"
#include "core/waitstatlocal.h"
#include "display/detwin.h"
#include "display/getselgrid.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "operations/warnings.h"
#include "reports/allstat.h"
#include "reports/allstatchild.h"
#include "reports/allstatmdi.h"
#include "shell/gadgets.h"
#include "shell/mainform.h"
#include "tests/smoke/smokefixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using smoke::Smoke;

namespace {

const bool kScreen = testsupport::usescreen(1280, 1000);

const QRect kScreenArea(0, 0, 1280, 1000);

// The demo console as a start lays it out on the screen.
class OnScreen : public Smoke
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Smoke::SetUp());
        ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), kScreenArea);
        // Not the first start: no welcome.
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                  QStringLiteral("Korvane_client"))
            .setValue(QStringLiteral("initmessage"), true);
        main = std::make_unique<Tmainform_f>();
        gadgets = new Tgadget_f;
        gadgets->buildchildren();
        main->gadgetwindow = gadgets;
        main->show();
        nav->show();
        gadgets->show();
        main->setmonitor(0);
        QCoreApplication::processEvents();
        // Between the navigator and the gadget panel, below the main window.
        ASSERT_GT(nav->frameGeometry().right(), 100);
        ASSERT_LT(gadgets->frameGeometry().left(), 1180);
    }

    void TearDown() override
    {
        for (Tjform *w : nav->openforms())
            delete w;
        delete gadgets;
        main.reset();
        Smoke::TearDown();
    }

    Tjform *open(int win)
    {
        const korv::tformrow *row = korv::formrow(win);
        if (!row) {
            ADD_FAILURE() << "no window " << win;
            return nullptr;
        }
        Tjform *w = openwindow(QLatin1String(row->cls), win, QStringLiteral("PROD01"), -1);
        if (w) {
            w->show();
            QCoreApplication::processEvents();
        }
        return w;
    }

    std::unique_ptr<Tmainform_f> main;
    QPointer<Tgadget_f> gadgets;
};

std::string at(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

std::string dims(QSize s)
{
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()).toStdString();
}

// Nothing of w is cut by a window edge or a scrolled part around it.
bool wholly(const QWidget *w)
{
    return w->isVisible() && w->visibleRegion() == QRegion(w->rect());
}

// Every line of a value box shows whole.
void lineswhole(const QPlainTextEdit *e)
{
    const QFontMetrics fm(e->document()->defaultFont());
    const int room = e->viewport()->width() - 2 * int(e->document()->documentMargin());
    for (QTextBlock b = e->document()->begin(); b.isValid(); b = b.next())
        EXPECT_LE(fm.horizontalAdvance(b.text()), room)
            << e->objectName().toStdString() << " cuts " << b.text().toStdString();
}

// Every item of a tree, expanded, shows whole.
void itemswhole(QTreeWidget *t)
{
    t->expandAll();
    QCoreApplication::processEvents();
    const int room = t->viewport()->width();
    for (QTreeWidgetItemIterator it(t); *it; ++it) {
        const QModelIndex i = t->indexFromItem(*it);
        EXPECT_LE(t->visualRect(i).left() + t->sizeHintForIndex(i).width(), room)
            << t->objectName().toStdString() << " cuts " << (*it)->text(0).toStdString();
    }
}

// Every column of the window's lists is in view.
void columnswhole(const QWidget *w)
{
    const auto frames = w->findChildren<Theadgrid_f *>();
    ASSERT_FALSE(frames.isEmpty());
    for (const Theadgrid_f *hg : frames)
        if (hg->isVisible()) {
            EXPECT_LE(hg->header->length(), hg->localgrid->viewport()->width())
                << hg->objectName().toStdString() << ": columns out of view";
        }
}

// Rows of a list that its own horizontal scroll bar covers.
int rowsbehindbar(const QTableView *v)
{
    const QScrollBar *bar = v->horizontalScrollBar();
    const int rowheight = std::max(1, v->verticalHeader()->defaultSectionSize());
    if (!bar->isVisible())
        return 0;
    const int port = v->viewport()->height();
    const int all = v->verticalHeader()->length();
    return std::max(0, std::min(all, port + bar->height()) / rowheight - port / rowheight);
}

// A text of a label shows whole: on one line within its width, or wrapped within its height.
void labelwhole(const QLabel *l)
{
    const QFontMetrics fm = l->fontMetrics();
    const QRect room = l->contentsRect();
    const QRect need =
        fm.boundingRect(QRect(0, 0, room.width(), 100000),
                        int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0), l->text());
    EXPECT_TRUE(need.width() <= room.width() && need.height() <= room.height())
        << l->text().toStdString() << " needs " << need.width() << "x" << need.height() << " in "
        << room.width() << "x" << room.height();
}

TEST_F(OnScreen, WindowsOpenWhollyOnTheScreenWithEveryButtonInView)
{
    // 168 and 106 are wider than the area the console's windows leave free; 6, 56 and 181
    // need more than it for their columns and panels.
    for (const int win : {168, 106, 6, 56, 181, 182, 100, 35}) {
        SCOPED_TRACE(win);
        Tjform *w = open(win);
        ASSERT_TRUE(w);
        EXPECT_TRUE(kScreenArea.contains(w->frameGeometry())) << "window at " << at(w->frameGeometry());
        for (const QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisible() && !b->text().isEmpty()) {
                EXPECT_TRUE(wholly(b)) << b->text().toStdString() << " is cut";
            }
        w->close();
        flushdeletes();
    }
}

TEST_F(OnScreen, WhatTheFirstSizeShowsWhole)
{
    const struct
    {
        int win;
        const char *what;
        std::function<void(Tjform *)> check;
    } cases[] = {
        {6, "every column, RC and Reason too", columnswhole},
        {35, "every check's active box and expand button",
         [](Tjform *w) {
             int checks = 0;
             for (const char *name : {"meactive", "updownbut"})
                 for (const QWidget *c : w->findChildren<QWidget *>(QLatin1String(name))) {
                     ++checks;
                     EXPECT_TRUE(wholly(c)) << name << " at " << at(QRect(c->mapTo(w, QPoint()), c->size()));
                 }
             EXPECT_GE(checks, 2 * 15);
         }},
        {35, "the rows and columns of every check with findings, expanded",
         [](Tjform *w) {
             int expanded = 0;
             for (Twarnchild_f *panel : w->findChildren<Twarnchild_f *>()) {
                 if (!panel->updownbut->isEnabled())
                     continue;
                 panel->updownbut->click();
                 QCoreApplication::processEvents();
                 ++expanded;
                 SCOPED_TRACE(panel->toplabel->text().toStdString());
                 const QTableView *grid = panel->hg->localgrid;
                 EXPECT_EQ(rowsbehindbar(grid), 0) << "rows behind the scroll bar";
                 EXPECT_LE(panel->hg->header->length(), grid->viewport()->width()) << "columns out of view";
             }
             // "Pathes not online" and "Client schedules that have not completed ..." among them.
             EXPECT_GE(expanded, 2);
         }},
        {56, "the captions of the page tabs",
         [](Tjform *w) {
             auto *pages = w->findChild<QTabWidget *>(QStringLiteral("pages"));
             ASSERT_TRUE(pages);
             const QTabBar *bar = pages->tabBar();
             ASSERT_EQ(bar->count(), 8);
             for (int i = 0; i < bar->count(); ++i) {
                 const QRect tab = bar->tabRect(i);
                 EXPECT_TRUE(bar->rect().contains(tab)) << bar->tabText(i).toStdString() << " out of view";
                 EXPECT_LE(bar->fontMetrics().horizontalAdvance(bar->tabText(i)), tab.width())
                     << bar->tabText(i).toStdString() << " is cut";
             }
             EXPECT_EQ(bar->tabText(6), QStringLiteral("Checkout reports"));
         }},
        {181, "every value of the database and the log",
         [](Tjform *w) {
             for (const char *name : {"dbmemo1", "dbmemo2", "logmemo1", "logmemo2"}) {
                 auto *e = w->findChild<QPlainTextEdit *>(QLatin1String(name));
                 ASSERT_TRUE(e) << name;
                 lineswhole(e);
             }
             auto *values = w->findChild<QPlainTextEdit *>(QStringLiteral("logmemo2"));
             EXPECT_TRUE(values->toPlainText().contains(u"/tsm/archfailover"));
         }},
        {182, "every menu choice",
         [](Tjform *w) {
             auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("menutree"));
             ASSERT_TRUE(tree);
             ASSERT_FALSE(tree->findItems(QStringLiteral("Individual settings for each server"),
                                          Qt::MatchExactly | Qt::MatchRecursive)
                              .isEmpty());
             itemswhole(tree);
         }},
        {100, "every page of the page list",
         [](Tjform *w) {
             auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("tree"));
             ASSERT_TRUE(tree);
             ASSERT_FALSE(tree->findItems(QStringLiteral("Daily report receivers (consolidated report)"),
                                          Qt::MatchExactly)
                              .isEmpty());
             itemswhole(tree);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Tjform *w = open(c.win);
        ASSERT_TRUE(w);
        c.check(w);
        w->close();
        flushdeletes();
    }
}

// A part of the operational status that could not be read: the window opens as it does when all
// was read, its first column of sections telling what failed in full.
TEST_F(OnScreen, TheOperationalStatusTellsWhatItCouldNotReadWhole)
{
    Tjform *read = open(80);
    ASSERT_TRUE(read);
    const int width = read->frameGeometry().width();
    read->close();
    flushdeletes();

    demo.rec->answer(QStringLiteral("S"),
                     [](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
                         if (r.p1.contains(QLatin1String("from processes")))
                             return sim::LocalReply{61, {}};
                         return std::nullopt;
                     });
    Tjform *w = open(80);
    ASSERT_TRUE(w);
    EXPECT_TRUE(kScreenArea.contains(w->frameGeometry())) << "window at " << at(w->frameGeometry());
    EXPECT_EQ(w->frameGeometry().width(), width) << "window at " << at(w->frameGeometry());
    bool told = false;
    for (const Tallstat_header_f *h : w->findChildren<Tallstat_header_f *>())
        if (h->mytext->text().startsWith(QLatin1String("Part of the status of PROD01 could not be read"))) {
            told = true;
            labelwhole(h->mytext);
            EXPECT_TRUE(wholly(h->mytext))
                << "at " << at(QRect(h->mytext->mapTo(w, QPoint()), h->mytext->size()));
        }
    EXPECT_TRUE(told);
}

// The bar of the operational status of all servers lies right of the navigator along the main
// window, as wide as the main window less the navigator, and its message line shows whole what
// the bar tells at its first size.
TEST_F(OnScreen, TheAllServersStatusBarShowsItsMessageLine)
{
    auto *bar = qobject_cast<Tallstat_mdiparent_f *>(open(81));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frameGeometry(),
              QRect(nav->frameGeometry().right() + 3, main->frameGeometry().bottom() + 3,
                    main->frameGeometry().width() - nav->frameGeometry().width() - 4,
                    bar->frameGeometry().height()))
        << "bar at " << at(bar->frameGeometry());
    EXPECT_TRUE(wholly(bar->msglab)) << "message line at " << at(bar->msglab->geometry());
    for (const char *text :
         {"Building status windows...", "Updating status windows...", "Update in 60 seconds."})
        EXPECT_GE(bar->msglab->contentsRect().width(),
                  bar->msglab->fontMetrics().horizontalAdvance(QLatin1String(text)))
            << text << " in a message line at " << at(bar->msglab->geometry());
}

// A picker over a cell near the bottom of the screen lies on the screen.
TEST_F(OnScreen, APickerOverACellNearTheScreensEdgeLiesOnTheScreen)
{
    auto *w = qobject_cast<Tjtform *>(open(110));
    ASSERT_TRUE(w && !w->hgframes.empty());
    w->move(w->x(), 1000 - w->frameGeometry().height());
    QCoreApplication::processEvents();
    Theadgrid_f *hg = w->hgframes.front();
    const QTableView *grid = hg->localgrid;
    // The last row the grid shows whole, and its "Day of week" (a list of ten days).
    int row = -1;
    for (int r = 0; r < hg->rowcount(); ++r)
        if (grid->visualRect(grid->model()->index(r, 10)).bottom() < grid->viewport()->height())
            row = r;
    ASSERT_GE(row, 0);
    ASSERT_GT(grid->viewport()
                  ->mapToGlobal(QPoint(0, grid->visualRect(grid->model()->index(row, 10)).bottom()))
                  .y(),
              800);
    QRect picker;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, hg, [&] {
        for (Toptions_ed_f *p : hg->findChildren<Toptions_ed_f *>())
            if (p->isVisible() && picker.isNull()) {
                picker = p->frameGeometry();
                p->reject();
            }
    });
    poll.start(0);
    hg->celledit(10, row);
    poll.stop();
    ASSERT_FALSE(picker.isNull()) << "no picker";
    EXPECT_TRUE(kScreenArea.contains(picker)) << "picker at " << at(picker);
}

TEST_F(OnScreen, TheSchedulePickerShowsEveryColumn)
{
    QPointer<Tgetselgrid_f> w = new Tgetselgrid_f(nullptr);
    w->display(1, QStringLiteral("STANDARD"), QStringLiteral("PROD01"), -1);
    w->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Select client schedule"));
    EXPECT_TRUE(kScreenArea.contains(w->frameGeometry())) << "window at " << at(w->frameGeometry());
    columnswhole(w);
    for (const QPushButton *b : {w->okbut, w->cancelbut})
        EXPECT_TRUE(wholly(b)) << b->text().toStdString();
    delete w.data();
}

// I/O errors, Debug Control, the activity log and Execute command open in the middle of the
// area the console's windows leave free, not in the cascade: in each direction where they fit
// in it, their centre is its centre.
TEST_F(OnScreen, WindowsThatOpenCentredOpenInTheMiddleOfTheFreeArea)
{
    const QRect free(QPoint(nav->frameGeometry().right() + 1, main->frameGeometry().bottom() + 1),
                     QPoint(gadgets->frameGeometry().left() - 1, 999));
    // Another window first, so that the cascade's first place is taken.
    ASSERT_TRUE(open(35));
    for (const int win : {175, 55, 106, 172}) {
        SCOPED_TRACE(win);
        Tjform *w = open(win);
        ASSERT_TRUE(w);
        const QRect f = w->frameGeometry();
        EXPECT_TRUE(kScreenArea.contains(f)) << "window at " << at(f);
        if (f.width() <= free.width()) {
            EXPECT_LE(std::abs(f.center().x() - free.center().x()), 2) << "window at " << at(f);
        }
        if (f.height() <= free.height()) {
            EXPECT_LE(std::abs(f.center().y() - free.center().y()), 2) << "window at " << at(f);
        }
        w->close();
        flushdeletes();
    }
}

// A window that its content makes wider after it opened (a longer value) stays on the screen.
TEST_F(OnScreen, AWindowItsContentWidensStaysOnTheScreen)
{
    Tjform *w = open(181);
    ASSERT_TRUE(w);
    w->move(1280 - w->frameGeometry().width(), 120);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->frameGeometry().right(), 1279);
    const int was = w->width();
    auto *values = w->findChild<QPlainTextEdit *>(QStringLiteral("logmemo2"));
    ASSERT_TRUE(values);
    values->appendPlainText(QStringLiteral("/tsm/a/much/longer/archive/failover/folder"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return w->width() > was; }));
    EXPECT_TRUE(kScreenArea.contains(w->frameGeometry())) << "window at " << at(w->frameGeometry());
    lineswhole(values);
}

class DetailWindows : public OnScreen
{
protected:
    void TearDown() override
    {
        delete det_gendetail_f();
        delete det_genlist_f();
        OnScreen::TearDown();
    }
};

TEST_F(DetailWindows, OpenAtTheSizeTheirRulesGiveInTheCentre)
{
    const auto centred = [](const QWidget *w) {
        const QPoint off = w->frameGeometry().center() - QPoint(640, 500);
        EXPECT_LE(std::abs(off.x()) + std::abs(off.y()), 2) << at(w->frameGeometry());
    };
    // The widest name and value need more than 1000 pixels: 1000 wide, 285 high, values wrapped.
    showgendetail(QStringLiteral("Node : AIX0002"), QStringLiteral("q no AIX0002 f=d"),
                  QStringLiteral("PROD01"), false, -1);
    Tdet_gendetail_f *detail = det_gendetail_f();
    QCoreApplication::processEvents();
    EXPECT_EQ(dims(detail->size()), "1000x285");
    centred(detail);

    // Names narrower than 100 pixels: 112 wide, 19 a row; shown again, the window takes the new size.
    const struct
    {
        const char *select;
        const char *size;
    } lists[] = {{"select node_name from nodes where node_name like 'AIX%'", "112x38"},
                 {"select node_name from nodes where node_name='AIX0002'", "112x19"}};
    for (const auto &l : lists) {
        SCOPED_TRACE(l.select);
        Tdet_genlist_f *list = det_genlist_f();
        list->title = QStringLiteral("Nodes");
        list->cmd = QLatin1String(l.select);
        list->doactivate(-1, QStringLiteral("PROD01"));
        QCoreApplication::processEvents();
        EXPECT_EQ(dims(list->size()), l.size);
        centred(list);
    }
}

TEST(WaitWindows, OpenInTheCentreOfTheirWindowOrOfTheScreen)
{
    QWidget shown;
    shown.setGeometry(100, 150, 600, 400);
    shown.show();
    QCoreApplication::processEvents();
    QWidget building; // a window still being built is not on the screen yet
    const struct
    {
        const char *what;
        QWidget *owner;
        QPoint centre;
    } cases[] = {{"a window being built", &building, QPoint(640, 500)},
                 {"a window on the screen", &shown, shown.frameGeometry().center()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Twaitstatlocal_f local(c.owner);
        for (int s = 0; s < 4; ++s)
            local.steptime();
        QCoreApplication::processEvents();
        ASSERT_TRUE(local.isVisible());
        EXPECT_TRUE(kScreenArea.contains(local.frameGeometry())) << at(local.frameGeometry());
        const QPoint off = local.frameGeometry().center() - c.centre;
        EXPECT_LE(std::abs(off.x()) + std::abs(off.y()), 2) << at(local.frameGeometry());
    }

    // The wait of a request without a window.
    Twaitstat_f modal;
    modal.settime(100);
    modal.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(kScreenArea.contains(modal.frameGeometry())) << at(modal.frameGeometry());
    const QPoint off = modal.frameGeometry().center() - QPoint(640, 500);
    EXPECT_LE(std::abs(off.x()) + std::abs(off.y()), 2) << at(modal.frameGeometry());
}

} // namespace

// The deployment window opens small, with only its server drop-down; "Go" fills all its pages,
// and the window grows to them: on every page its lists show all their columns and their rows
// (up to eight), and a package being fetched shows its whole status.
TEST_F(OnScreen, DeploymentPagesShowTheirListsWholeAfterGo)
{
    auto *w = qobject_cast<Tdeploy_f *>(open(Tdeploy_f::kWinnum));
    ASSERT_TRUE(w);
    const int server = w->servselect->findText(QStringLiteral("ARCHIVE01"));
    ASSERT_GT(server, 0);
    w->servselect->setCurrentIndex(server);
    w->gobut->click();
    QCoreApplication::processEvents();
    ASSERT_EQ(w->loadedserver(), QStringLiteral("ARCHIVE01"));
    for (int page = 0; page < w->pagecontrol->count(); ++page) {
        w->pagecontrol->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (Theadgrid_f *hg : w->pagecontrol->currentWidget()->findChildren<Theadgrid_f *>()) {
            if (!hg->isVisible())
                continue;
            const std::string name = (w->pagecontrol->tabText(page) + u' ' + hg->objectName()).toStdString();
            const QTableView *t = hg->localgrid;
            EXPECT_LE(hg->header->length(), t->viewport()->width()) << name << ": columns cut";
            const int rows = std::min(hg->rowcount(), 8);
            EXPECT_GE(t->viewport()->height(), rows * t->verticalHeader()->defaultSectionSize())
                << name << " shows fewer than " << rows << " rows";
        }
    }
    ASSERT_GE(w->hgftp->hg->rowcount(), 5);

    w->pagecontrol->setCurrentIndex(1);
    w->hgftp->hg->selectrow(w->hgftp->hg->locaterow(1, QStringLiteral("MAC")));
    w->ftpgetbut2->click();
    QCoreApplication::processEvents();
    Theadgrid_f *local = w->hglocal2->hg;
    const int mac = local->locaterow(1, QStringLiteral("MAC"));
    ASSERT_GE(mac, 0);
    ASSERT_EQ(local->cellat(4, mac), QStringLiteral("Downloading"));
    EXPECT_GE(local->sectionwidth(4),
              local->localgrid->fontMetrics().horizontalAdvance(QStringLiteral("Downloading")) + 10);
}
