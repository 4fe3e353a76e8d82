// A list window declared by its tables, against simulated collectors: the header and the select
// text derived from one column table, the popup and buttons from theirs, the build scope, and a
// fan-out with a server that does not answer.
#include "core/flatbutton.h"
#include "core/topbar.h"
#include "core/waitframe.h"
#include "wire/clock.h"
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "display/griddelegate.h"
#include "display/gridsource.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/jtform.h"
#include "display/listwin.h"
#include "sim/collector/cmdrecorder.h"
#include "sim/collector/service.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"
#include "tests/support/simservers.h"
#include "tests/support/spin.h"
#include "wire/clock.h"
#include "wire/credentials.h"
#include "wire/globmod.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

const std::vector<korv::ListColumn> kColumns{
    {QStringLiteral("Server"), 80},
    {QStringLiteral("Node"), 0, -1001, QStringLiteral("node_name")},
    {QStringLiteral("Platform"), 90, -1, QStringLiteral("platform_name"), 610},
    {QStringLiteral("Policy domain of the node"), 20, -1, QStringLiteral("domain_name")},
    {QStringLiteral("Registered"), 120, -16, QStringLiteral("reg_time"), 0, false, true},
};

// A window that is nothing but its tables and a build.
class NodesWindow : public Tjtform
{
public:
    korv::ListBlock *list = nullptr;
    int renames = 0;
    int edits = 0;
    bool clickinbuild = false;
    int clicks = 0;
    QString where;
    // The rows the window reads back after its select.
    int rowsafter = -1;

    explicit NodesWindow(bool cross = true)
        : Tjtform(nullptr, cross, 31)
    {
        setObjectName(QStringLiteral("nodes_f"));
        capsave = QStringLiteral("Nodes");
        list = new korv::ListBlock(
            this, kColumns,
            {{QStringLiteral("Rename node"), QStringLiteral("renamenode"), 0, 0, QStringLiteral("Ctrl+R"),
              [this] { ++renames; }},
             {QStringLiteral("Lock nodes"), QStringLiteral("locknodes"), 810, 1, {}, [this] { ++renames; }},
             {QStringLiteral("More"), QStringLiteral("more"), 0, 1, {}, {}},
             {QStringLiteral("Lock more"),
              QStringLiteral("lockmore"),
              810,
              1,
              {},
              [this] { ++renames; },
              QStringLiteral("more")},
             {QStringLiteral("Rename more"),
              QStringLiteral("renamemore"),
              0,
              0,
              {},
              [this] { ++renames; },
              QStringLiteral("more")},
             {QStringLiteral("Mark more"),
              QStringLiteral("markmore"),
              0,
              1,
              {},
              [this] { ++edits; },
              QStringLiteral("more")}},
            {{QStringLiteral("Edit node"), QStringLiteral("editbut"), 0, 0, {}, [this] { ++edits; }}});
        Loaded();
    }
    void hgclick(Theadgrid_f *) override { ++clicks; }
    void buildcontent() override
    {
        korv::BuildScope scope(*this);
        if (clickinbuild)
            list->button(QStringLiteral("editbut"))->click();
        list->select(scope, QStringLiteral(" from nodes") + where + QStringLiteral(" order by node_name"));
        rowsafter = list->rows().rowCount();
        list->show();
    }
};

// A window that gathers its rows itself: a fan-out into a grid of its own first, then its
// rows started and filled from it.
class GatherWindow : public Tjtform
{
public:
    korv::ListBlock *list = nullptr;
    plat::StringGrid reply;

    GatherWindow()
        : Tjtform(nullptr, true, 33)
    {
        setObjectName(QStringLiteral("gather_f"));
        capsave = QStringLiteral("Gather");
        list = new korv::ListBlock(this, {{QStringLiteral("Server"), 80}, {QStringLiteral("Node"), 90}});
        Loaded();
    }
    void buildcontent() override
    {
        korv::BuildScope scope(*this);
        reply.reset();
        const korv::RequestResult r = list->report(
            scope, mydomulticmd(u'S', QStringLiteral("select node_name from nodes"), {}, {}, {}, reply, 0));
        plat::StringGrid &g = list->newrows();
        g.setRowCount(std::max(1, r.count));
        for (int row = 0; row < r.count; ++row) {
            g.setRowCells(row, {reply.cell(0, row), reply.cell(1, row)});
            g.setObject(0, row, reply.object(0, row));
        }
        g.setTag(r.count);
        list->show();
    }
};

} // namespace

// Collector 0 with SRVA (7.2.0) and SRVB (5.5.9) behind a recording front, collector 1 with
// SRVC (8.1.3).
struct ListWindow : ::testing::Test
{
    QTemporaryDir state[2];
    testsupport::CleanState clean;
    std::unique_ptr<sim::CollectorService> svc[2];
    std::unique_ptr<sim::CommandRecorder> rec;
    std::unique_ptr<testsupport::ScriptedUi> ui;
    korv::ManualClock clock;

    void SetUp() override
    {
        korv::setClock(&clock);
        for (int c = 0; c < 2; ++c) {
            sim::CollectorConfig cfg;
            cfg.stateDir = state[c].path();
            svc[c] = std::make_unique<sim::CollectorService>(cfg);
            ASSERT_TRUE(svc[c]->start());
            colarr[c].setInuse(true);
            colarr[c].setOnline(true);
            colarr[c].setHost(u"127.0.0.1");
            colarr[c].setPort(svc[c]->port());
        }
        colarr[0].setName(u"Main collector");
        colarr[1].setName(u"Backup site");
        rec = std::make_unique<sim::CommandRecorder>(svc[0]->endpoint());
        ASSERT_TRUE(rec->start());
        colarr[0].setPort(rec->port());
        define(0, u"SRVA", 720);
        define(0, u"SRVB", 559);
        define(1, u"SRVC", 813);
        currentcol = 0;
        servernum = 0;
        servarr.setcurrentcopy(0);
        korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"admin"));
        ui = std::make_unique<testsupport::ScriptedUi>();
    }
    void TearDown() override
    {
        EXPECT_EQ(ui->unused(), 0);
        ui.reset();
        rec.reset();
        for (auto &s : svc)
            s.reset();
        korv::setClock(nullptr);
    }
    void define(int col, const char16_t *name, int vers)
    {
        ASSERT_GE(testsupport::defineserver(svc[col]->collector(), servarr.row(col), QString::fromUtf16(name), vers),
                  0);
    }
    // The rows of serv, and the rows that are out of date without being serv's or the other way
    // round.
    static std::pair<int, int> staleof(const Theadgrid_f *hg, QStringView serv)
    {
        std::pair<int, int> n{0, 0};
        for (int r = 0; r < hg->rowcount(); ++r) {
            const bool of = hg->cellat(0, r) == serv;
            n.first += of ? 1 : 0;
            n.second += hg->stalerow(r) != of ? 1 : 0;
        }
        return n;
    }
    QStringList selectsTo(const QString &serv) const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == QLatin1String("S") && r.server == serv)
                out << r.p1;
        return out;
    }
};

TEST_F(ListWindow, HeaderAndSelectComeFromTheOneTable)
{
    NodesWindow w;
    QAbstractItemModelTester tester(w.list->hg->model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    Theadgrid_f *hg = w.list->hg;
    ASSERT_EQ(hg->columncount(), int(kColumns.size()));
    const QFontMetrics fm = hg->header->fontMetrics();
    for (int i = 0; i < hg->columncount(); ++i) {
        const korv::ListColumn &c = kColumns[size_t(i)];
        EXPECT_EQ(hg->column(i).text, c.caption);
        EXPECT_EQ(hg->column(i).code, c.code);
        EXPECT_EQ(hg->column(i).astext, c.astext);
        EXPECT_EQ(hg->column(i).centred, c.centred);
        // Never narrower than the caption, never narrower than designed.
        EXPECT_GE(hg->sectionwidth(i), korv::captionwidth(c.caption, fm)) << i;
        EXPECT_GE(hg->sectionwidth(i), c.width) << i;
    }

    // The select of a window on one server: the columns its version lacks as ''.
    w.settarget(QStringLiteral("SRVA"), 0);
    w.settarget(QStringLiteral("SRVB"), 0);
    EXPECT_EQ(selectsTo(QStringLiteral("SRVA")),
              QStringList{QStringLiteral(
                  "select node_name,platform_name,domain_name,reg_time from nodes order by node_name")});
    EXPECT_EQ(selectsTo(QStringLiteral("SRVB")),
              QStringList{
                  QStringLiteral("select node_name,'',domain_name,reg_time from nodes order by node_name")});
    ASSERT_GT(hg->rowcount(), 0);
    EXPECT_EQ(hg->cellat(0, 0), QStringLiteral("SRVB"));
    EXPECT_EQ(hg->sectionwidth(0), 0) << "the server column shows only for several servers";
    EXPECT_FALSE(hg->cellat(1, 0).isEmpty());
    EXPECT_TRUE(hg->cellat(2, 0).isEmpty());
    EXPECT_TRUE(w.list->status->isHidden());
}

TEST_F(ListWindow, AServerThatDidNotAnswerIsNamedAndKeepsItsRowsOutOfDate)
{
    NodesWindow w;
    QAbstractItemModelTester tester(w.list->hg->model,
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    Theadgrid_f *hg = w.list->hg;
    clock.advance(2 * 60 * 1000);
    w.settarget(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w.crossmode);
    const QString first = w.windowTitle();
    const int all = hg->rowcount();
    int ofc = 0;
    for (int r = 0; r < all; ++r)
        ofc += hg->cellat(0, r) == u"SRVC" ? 1 : 0;
    ASSERT_GT(ofc, 0);
    ASSERT_LT(ofc, all);
    EXPECT_TRUE(w.list->status->isHidden());

    // Collector 1 cannot be reached: the rows of the others are new, SRVC keeps its rows out of
    // date, and the status says who is missing, why, and since when.
    svc[1]->addFault(*sim::parseFault(QStringLiteral("refuse")));
    clock.advance(3600 * 1000);
    w.updatecontent();
    EXPECT_FALSE(w.list->status->isHidden());
    EXPECT_EQ(w.list->status->text(),
              QStringLiteral("1 of 3 servers did not answer: SRVC (the collector Backup site could not be "
                             "reached)   Not updated: SRVC since 12:02"));
    ASSERT_EQ(hg->rowcount(), all);
    int stale = 0;
    for (int r = 0; r < hg->rowcount(); ++r) {
        EXPECT_EQ(hg->stalerow(r), hg->cellat(0, r) == u"SRVC") << r;
        EXPECT_EQ(hg->cellinfo(1, r).stale, hg->stalerow(r)) << r;
        stale += hg->stalerow(r) ? 1 : 0;
    }
    EXPECT_EQ(stale, ofc);
    EXPECT_EQ(w.unreached, QList<int>{1});
    // Nothing new came from SRVC, so the caption keeps the time of the data shown.
    EXPECT_EQ(w.windowTitle(), first);

    svc[1]->clearFaults();
    w.updatecontent();
    EXPECT_EQ(hg->rowcount(), all);
    for (int r = 0; r < hg->rowcount(); ++r)
        EXPECT_FALSE(hg->stalerow(r)) << r;
    EXPECT_TRUE(w.list->status->isHidden());
    EXPECT_TRUE(w.unreached.isEmpty());
    EXPECT_NE(w.windowTitle(), first);
}

// A fan-out the user stops before every server answered tells it as it tells a server that
// failed: the servers left without an answer are named and keep their rows out of date, and the
// caption keeps the time of the data shown.
TEST_F(ListWindow, AStoppedFanOutNamesTheServersLeftAndKeepsTheirRows)
{
    NodesWindow w;
    Theadgrid_f *hg = w.list->hg;
    clock.advance(2 * 60 * 1000);
    w.settarget(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w.crossmode);
    const QString first = w.windowTitle();
    const int all = hg->rowcount();
    const int ofc = staleof(hg, u"SRVC").first;
    ASSERT_GT(ofc, 0);

    svc[1]->hold(u'S', QChar(), false); // SRVC answers no select
    clock.advance(3600 * 1000);
    QTimer::singleShot(1, qApp, [&] {
        ASSERT_TRUE(testsupport::spinUntil([&] { return w.commandsended() >= 2; }));
        w.wframe()->cancelbut->click();
        clock.advance(1000);
    });
    w.updatecontent();
    EXPECT_EQ(w.list->status->text(),
              QStringLiteral("1 of 3 servers did not answer: SRVC (stopped before it had answered); stopped "
                             "before every server had answered   Not updated: SRVC since 12:02"));
    ASSERT_EQ(hg->rowcount(), all);
    EXPECT_EQ(staleof(hg, u"SRVC"), std::make_pair(ofc, 0));
    EXPECT_EQ(w.windowTitle(), first);
    EXPECT_TRUE(w.unreached.isEmpty());
}

// A window on one server keeps every row when its collector is lost, says since when and why in
// words, and shows new rows once the collector answers again. A first build that fails has
// nothing to keep and says which server did not answer.
TEST_F(ListWindow, ALostCollectorLeavesTheRowsInSightMarkedOutOfDate)
{
    NodesWindow w;
    Theadgrid_f *hg = w.list->hg;
    svc[1]->addFault(*sim::parseFault(QStringLiteral("refuse")));
    w.settarget(QStringLiteral("SRVC"), 1);
    EXPECT_EQ(hg->rowcount(), 0);
    EXPECT_EQ(w.list->status->text(),
              QStringLiteral("SRVC did not answer: the collector Backup site could not be reached"));

    svc[1]->clearFaults();
    clock.advance(2 * 60 * 1000);
    w.updatecontent();
    const int rows = hg->rowcount();
    ASSERT_GT(rows, 2);
    const QString node = hg->cellat(1, 2);
    hg->selectrow(2);
    EXPECT_TRUE(w.list->status->isHidden());

    svc[1]->addFault(*sim::parseFault(QStringLiteral("refuse")));
    clock.advance(75 * 60 * 1000);
    w.updatecontent();
    ASSERT_EQ(hg->rowcount(), rows);
    for (int r = 0; r < rows; ++r)
        EXPECT_TRUE(hg->stalerow(r)) << r;
    EXPECT_EQ(hg->cell(1), node) << "the selection stays";
    EXPECT_FALSE(w.list->status->isHidden());
    EXPECT_EQ(w.list->status->text(),
              QStringLiteral("Not updated since 12:02: the collector Backup site could not be reached"));
    EXPECT_EQ(w.unreached, QList<int>{1});
    // Failing again changes nothing of what is shown, but says it again in the same words;
    // the rows shown again without a build say nothing new.
    const QString told = w.list->status->text();
    const int notices = korv::noticecount(w.list->status);
    w.updatecontent();
    EXPECT_EQ(hg->rowcount(), rows);
    EXPECT_TRUE(hg->stalerow(0));
    EXPECT_EQ(w.list->status->text(), told);
    EXPECT_EQ(korv::noticecount(w.list->status), notices + 1);
    w.list->show();
    EXPECT_EQ(w.list->status->text(), told);
    EXPECT_EQ(korv::noticecount(w.list->status), notices + 1);

    svc[1]->clearFaults();
    w.updatecontent();
    ASSERT_EQ(hg->rowcount(), rows);
    for (int r = 0; r < rows; ++r)
        EXPECT_FALSE(hg->stalerow(r)) << r;
    EXPECT_TRUE(w.list->status->isHidden());
    EXPECT_TRUE(w.unreached.isEmpty());

    // Nor rows read for another choice as that choice's.
    svc[1]->addFault(*sim::parseFault(QStringLiteral("refuse")));
    w.where = QStringLiteral(" where node_name<>'") + node + u'\'';
    w.updatecontent();
    EXPECT_EQ(hg->rowcount(), 0);
    EXPECT_TRUE(hg->notread());
    svc[1]->clearFaults();

    // Rows of another server are never passed off as the new target's.
    svc[0]->addFault(*sim::parseFault(QStringLiteral("refuse")));
    colarr[0].setPort(svc[0]->port());
    w.settarget(QStringLiteral("SRVA"), 0);
    EXPECT_EQ(hg->rowcount(), 0);
}

// A select that finds nothing answers return code 11 and no rows: an empty grid, no server
// counted as failed, on one server and on all of them.
TEST_F(ListWindow, ASelectWithoutRowsShowsNoRows)
{
    NodesWindow w;
    w.where = QStringLiteral(" where node_name='NOSUCHNODE'");
    w.settarget(QStringLiteral("SRVA"), 0);
    ASSERT_EQ(rec->requests().last().rc, 11);
    EXPECT_EQ(w.list->hg->rowcount(), 0);
    EXPECT_TRUE(w.list->status->isHidden());

    w.settarget(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w.crossmode);
    EXPECT_EQ(w.list->hg->rowcount(), 0);
    EXPECT_TRUE(w.list->status->isHidden());
}

// A query or select that finds nothing may answer the server's "no match" message as its only
// row: a list shows no row for it, from the block's select and from a request the window
// reports; only a grid that asks for the server's messages keeps it.
TEST_F(ListWindow, TheServersNoMatchMessageIsNoRow)
{
    for (const char16_t *key : {u"S", u"C"})
        rec->answer(QString::fromUtf16(key),
                    [](const sim::RecordedRequest &) -> std::optional<sim::LocalReply> {
                        return sim::LocalReply{
                            11, {{QStringLiteral("ANR2034E SELECT: No match found using this criteria.")}}};
                    });
    NodesWindow w(false);
    w.settarget(QStringLiteral("SRVA"), 0);
    ASSERT_EQ(rec->requests().last().rc, 11);
    EXPECT_EQ(w.list->hg->rowcount(), 0);
    EXPECT_FALSE(w.list->hg->notread());
    EXPECT_TRUE(w.list->status->isHidden());

    korv::BuildScope scope(w);
    plat::StringGrid reply;
    const korv::RequestResult raw =
        w.mydocmd(u'C', QStringLiteral("q node"), {}, {}, {}, korv::Receiver::of(reply));
    EXPECT_EQ(raw.count, 0);
    EXPECT_TRUE(raw.nomatch);
    EXPECT_EQ(reply.tag(), 0);
    EXPECT_TRUE(reply.cellIsEmpty(0, 0));
    const korv::RequestResult listed = w.list->report(scope, raw);
    EXPECT_EQ(listed.count, 0);
    EXPECT_TRUE(listed.complete());

    // A grid that shows the server's messages keeps it; a build that takes the result counts
    // no row of it.
    const korv::RequestResult shown =
        w.mydocmd(u'C', QStringLiteral("q node"), {}, {}, {}, korv::Receiver::messagesof(reply));
    EXPECT_EQ(shown.count, 1);
    EXPECT_TRUE(reply.cell(0, 0).startsWith(QStringLiteral("ANR2034E")));
    EXPECT_EQ(scope.take(shown).count, 0);
}

TEST_F(ListWindow, ActionsFollowRowsSelectionVersionAndBusy)
{
    NodesWindow w;
    w.settarget(QStringLiteral("All servers"), -2);
    Theadgrid_f *hg = w.list->hg;
    QAction *rename = w.list->action(QStringLiteral("renamenode"));
    QAction *lock = w.list->action(QStringLiteral("locknodes"));
    QAction *update = w.list->action(QStringLiteral("updatenow"));
    ASSERT_TRUE(rename && lock && update);
    EXPECT_EQ(rename->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(lock->data().toInt(), 810);
    EXPECT_EQ(lock->property(korv::kActionTag).toInt(), 1);
    EXPECT_EQ(w.pop1, w.list->pop1);

    w.list->adjustactions();
    EXPECT_TRUE(rename->isEnabled());
    // The lowest covered server is 5.5.9.
    EXPECT_FALSE(lock->isEnabled());
    hg->setrangeselect(true);
    hg->sel1 = 0;
    hg->sel2 = 2;
    w.list->adjustactions();
    EXPECT_FALSE(rename->isEnabled());
    EXPECT_FALSE(w.list->button(QStringLiteral("editbut"))->isEnabled());
    EXPECT_TRUE(update->isEnabled());

    // Refused while the window builds; done afterwards.
    w.clickinbuild = true;
    w.updatecontent();
    EXPECT_EQ(w.edits, 0);
    w.clickinbuild = false;
    w.list->button(QStringLiteral("editbut"))->click();
    EXPECT_EQ(w.edits, 1);

    // No rows: only what needs none.
    w.where = QStringLiteral(" where node_name='NOSUCHNODE'");
    w.updatecontent();
    EXPECT_EQ(hg->rowcount(), 0);
    EXPECT_FALSE(w.list->button(QStringLiteral("editbut"))->isEnabled());
    w.list->adjustactions();
    EXPECT_FALSE(rename->isEnabled());
    EXPECT_TRUE(update->isEnabled());
}

// Entries inside a submenu keep their version and several-rows gates; the submenu opens only
// while one of its entries can be used.
TEST_F(ListWindow, SubmenuEntriesKeepTheirGates)
{
    NodesWindow w;
    w.settarget(QStringLiteral("All servers"), -2);
    QAction *more = w.list->action(QStringLiteral("more"));
    QAction *lock = w.list->action(QStringLiteral("lockmore"));
    QAction *rename = w.list->action(QStringLiteral("renamemore"));
    QAction *mark = w.list->action(QStringLiteral("markmore"));
    ASSERT_TRUE(more && lock && rename && mark);
    ASSERT_TRUE(more->menu());
    EXPECT_EQ(more->menu()->actions(), (QList<QAction *>{lock, rename, mark}));
    EXPECT_FALSE(w.pop1->actions().contains(lock));

    struct Case
    {
        int sel2;     // the last selected row (0: one row)
        bool version; // every covered server is new enough
        bool rename;
    };
    // All servers: the lowest is 5.5.9 and the lock entry needs 8.1.0; SRVC runs 8.1.3.
    for (const Case &c :
         {Case{0, false, true}, Case{2, false, false}, Case{0, true, true}, Case{2, true, false}}) {
        SCOPED_TRACE(c.sel2 * 10 + c.version);
        w.settarget(c.version ? QStringLiteral("SRVC") : QStringLiteral("All servers"), c.version ? 1 : -2);
        ASSERT_GE(w.list->hg->rowcount(), 3);
        w.list->hg->setrangeselect(true);
        w.list->hg->sel1 = 0;
        w.list->hg->sel2 = c.sel2;
        w.list->adjustactions();
        EXPECT_EQ(lock->isEnabled(), c.version);
        EXPECT_EQ(rename->isEnabled(), c.rename);
        EXPECT_TRUE(mark->isEnabled());
        EXPECT_TRUE(more->isEnabled());
    }

    // The window's own version pass reaches the submenu too.
    w.settarget(QStringLiteral("All servers"), -2);
    lock->setEnabled(true);
    w.adjustpopup(w.pop1);
    EXPECT_FALSE(lock->isEnabled());

    // Without rows no entry of the submenu can be used, so it stays shut.
    w.where = QStringLiteral(" where node_name='NOSUCHNODE'");
    w.updatecontent();
    w.list->adjustactions();
    EXPECT_FALSE(mark->isEnabled());
    EXPECT_FALSE(more->isEnabled());

    // An entry inside runs its handler like any other.
    w.where.clear();
    w.updatecontent();
    w.list->hg->sel2 = w.list->hg->sel1;
    w.list->adjustactions();
    mark->trigger();
    EXPECT_EQ(w.edits, 1);
}

TEST_F(ListWindow, RowChangedOnBuildKeyAndClick)
{
    NodesWindow w;
    w.resize(600, 400);
    w.show();
    Theadgrid_f *hg = w.list->hg;
    QSignalSpy spy(hg, &Theadgrid_f::rowchanged);
    w.settarget(QStringLiteral("SRVA"), 0);
    ASSERT_GE(hg->rowcount(), 3);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).toInt(), 0);

    hg->localgrid->setFocus();
    QTest::keyClick(hg->localgrid, Qt::Key_Down);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last().at(0).toInt(), 1);
    // The window follows a keyboard move as it follows a click (its charts and pies).
    EXPECT_EQ(w.clicks, 1);

    const QRect cell = hg->localgrid->visualRect(hg->model->index(2, 1));
    QTest::mouseClick(hg->localgrid->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.last().at(0).toInt(), 2);
}

TEST_F(ListWindow, BuildScopeEndsTheBuildOnEveryWayOut)
{
    NodesWindow w;
    w.settarget(QStringLiteral("SRVA"), 0);
    const QString shown = w.windowTitle();
    clock.advance(3600 * 1000);
    try {
        korv::BuildScope scope(w);
        EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("(updating)")));
        throw std::runtime_error("lost");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(w.windowTitle(), shown);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        korv::BuildScope scope(w);
    }
    EXPECT_NE(w.windowTitle(), shown);
    EXPECT_FALSE(w.windowTitle().endsWith(QStringLiteral("(updating)")));
}

namespace {

// A window made of the blocks a test case asks for, counting its builds.
class ShapeWindow : public Tjtform
{
public:
    explicit ShapeWindow(const std::function<void(ShapeWindow &)> &make)
        : Tjtform(nullptr, false, 31)
    {
        make(*this);
        Loaded();
    }
    int builds = 0;
    void buildcontent() override { ++builds; }
};

// The top-level entries of a popup by objectName, "-" for a separator.
QStringList entries(const QMenu *menu)
{
    QStringList out;
    for (const QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return out;
}

} // namespace

// Every list block ends its popup with the shared entries, after a separator, unless the
// window leaves one out; a window of several frames has one top bar above them all.
TEST(ListBlockFrame, PopupTailAndTopBarOfEveryShape)
{
    testsupport::CleanState clean;
    const std::vector<korv::ListColumn> cols{{QStringLiteral("Name"), 80}};
    const korv::ListAction own(QStringLiteral("Delete"), QStringLiteral("del"), 0, 1, {}, {});
    const QStringList tail{"-", "printgridgraph", "savegridtofile", "updatenow"};
    struct Case
    {
        const char *what;
        std::function<void(ShapeWindow &)> make;
        QStringList popup; // of the first block
        bool topbar;
    };
    const Case cases[] = {
        {"own entries", [&](ShapeWindow &w) { new korv::ListBlock(&w, cols, {own}); },
         QStringList{"del"} + tail, true},
        {"own entries ending in a separator",
         [&](ShapeWindow &w) {
             new korv::ListBlock(&w, cols, {own, {}});
         },
         QStringList{"del"} + tail, true},
        {"no entries of its own", [&](ShapeWindow &w) { new korv::ListBlock(&w, cols); }, tail.mid(1), true},
        {"without Update now",
         [&](ShapeWindow &w) { new korv::ListBlock(&w, cols, {own}, {}, korv::kNoUpdate | korv::kNoTopbar); },
         QStringList{"del", "-", "printgridgraph", "savegridtofile"}, false},
        {"without Print and Save",
         [&](ShapeWindow &w) { new korv::ListBlock(&w, cols, {own}, {}, korv::kNoPrint | korv::kNoSave); },
         QStringList{"del", "-", "updatenow"}, true},
        {"tabbed",
         [&](ShapeWindow &w) {
             new korv::ListBlock(&w, cols, korv::TabbedFrame({QStringLiteral("Data")}, {}), {own});
         },
         QStringList{"del"} + tail, true},
        {"two frames",
         [&](ShapeWindow &w) {
             auto *col = new QVBoxLayout(&w);
             for (const char *name : {"hga", "hgb"}) {
                 auto *host = new QWidget(&w);
                 col->addWidget(host);
                 new korv::ListBlock(&w, host, QLatin1String(name), 1, cols, {own});
             }
         },
         QStringList{"del"} + tail, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ShapeWindow w(c.make);
        const QList<korv::ListBlock *> blocks = w.findChildren<korv::ListBlock *>();
        ASSERT_FALSE(blocks.isEmpty());
        for (const korv::ListBlock *b : blocks) {
            ASSERT_TRUE(b->pop1);
            QStringList got = entries(b->pop1);
            if (!got.isEmpty() && got.last() == u"export1") // the table window's own addition
                got.removeLast();
            EXPECT_EQ(got, c.popup);
            EXPECT_EQ(b->tb, blocks.first()->tb);
        }
        const QList<Ttopbar_f *> bars = w.findChildren<Ttopbar_f *>();
        EXPECT_EQ(bars.size(), c.topbar ? 1 : 0);
        if (!c.topbar)
            continue;
        // At the top of the window.
        auto *top = qobject_cast<QBoxLayout *>(w.layout());
        ASSERT_TRUE(top);
        EXPECT_EQ(top->itemAt(0)->widget(), bars.first());
        // The shared entries act on the window.
        QAction *update = blocks.first()->action(QStringLiteral("updatenow"));
        if (update) {
            update->trigger();
            EXPECT_EQ(w.builds, 1);
        }
    }
}

// A message on the top bar outlives the rebuild that follows it; a window without a top bar
// shows it in the status line.
TEST_F(ListWindow, MessagesGoToTheTopBarAndOutliveTheRebuild)
{
    NodesWindow w;
    w.settarget(QStringLiteral("SRVA"), 0);
    ASSERT_TRUE(w.list->tb);
    w.list->message(QStringLiteral("NODE1 has been deleted"));
    w.list->tb->updatebut->click();
    EXPECT_EQ(w.list->tb->msglabel->text(), QStringLiteral("NODE1 has been deleted"));
    EXPECT_TRUE(w.list->status->isHidden());
    // Gone after ten seconds.
    clock.advance(10000);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.list->tb->msglabel->text(), QString());

    ShapeWindow bare([](ShapeWindow &s) {
        new korv::ListBlock(&s, {{QStringLiteral("Name"), 80}}, {}, {}, korv::kNoTopbar);
    });
    korv::ListBlock *b = bare.findChild<korv::ListBlock *>();
    b->message(QStringLiteral("Done"));
    EXPECT_EQ(b->status->text(), QStringLiteral("Done"));
    EXPECT_FALSE(b->status->isHidden());
}

namespace {

// The nodes on two data tabs.
class TabbedNodesWindow : public Tjtform
{
public:
    korv::ListBlock *list = nullptr;
    QString where;

    TabbedNodesWindow()
        : Tjtform(nullptr, true, 32)
    {
        setObjectName(QStringLiteral("tabbednodes_f"));
        capsave = QStringLiteral("Tabbed nodes");
        std::vector<korv::ListColumn> cols = kColumns;
        cols[2].place = 1;
        cols[3].place = 2;
        cols[4].place = 2;
        list = new korv::ListBlock(
            this, cols, korv::TabbedFrame({QStringLiteral("General"), QStringLiteral("Domain")}, {}));
        Loaded();
    }
    void buildcontent() override
    {
        korv::BuildScope scope(*this);
        list->select(scope, QStringLiteral(" from nodes") + where + QStringLiteral(" order by node_name"));
        list->show();
    }
};

} // namespace

// "Update now" keeps the object chosen with the keyboard selected, also when rows before it
// went away, keeps the tab shown, and the sorted column shows its arrow.
TEST_F(ListWindow, ARebuildKeepsTheSelectedObjectAndTheTab)
{
    TabbedNodesWindow w;
    w.resize(700, 400);
    w.show();
    w.settarget(QStringLiteral("SRVA"), 0);
    Theadgrid2_f *hg = w.list->tabbed();
    ASSERT_TRUE(hg);
    ASSERT_GE(hg->rowcount(), 4);
    EXPECT_EQ(hg->TabControl1->currentIndex(), 0);
    const QString firstnode = hg->cellat(1, 0);
    hg->localgrid->setFocus();
    QTest::keyClick(hg->localgrid, Qt::Key_Down);
    QTest::keyClick(hg->localgrid, Qt::Key_Down);
    QTest::keyClick(hg->localgrid, Qt::Key_Down);
    ASSERT_EQ(hg->sel1, 3);
    const QString chosen = hg->cell(1);
    hg->TabControl1->setCurrentIndex(1);
    ASSERT_EQ(hg->curtab, 2);

    w.where = QStringLiteral(" where node_name<>'") + firstnode + u'\'';
    w.updatecontent();
    EXPECT_EQ(hg->cell(1), chosen);
    EXPECT_EQ(hg->sel1, 2);
    EXPECT_EQ(hg->TabControl1->currentIndex(), 1);
    EXPECT_EQ(hg->curtab, 2);

    // The rows are sorted by the node column (column 1 of a multi-server capable window),
    // ascending after a build, the other way after a click on its header.
    EXPECT_TRUE(hg->header->isSortIndicatorShown());
    EXPECT_EQ(hg->header->sortIndicatorSection(), 1);
    EXPECT_EQ(hg->header->sortIndicatorOrder(), Qt::AscendingOrder);
    hg->headerSectionClick(3);
    EXPECT_EQ(hg->header->sortIndicatorSection(), 3);
    EXPECT_EQ(hg->header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(hg->cell(1), chosen) << "sorting keeps the selection";
}

namespace {

// A multi-server capable window that builds only when the user asks ("Go"), plain or tabbed.
class GoWindow : public Tjtform
{
public:
    korv::ListBlock *list = nullptr;

    explicit GoWindow(bool tabbed)
        : Tjtform(nullptr, true, 33)
    {
        std::vector<korv::ListColumn> cols = kColumns;
        if (tabbed) {
            cols[2].place = 1;
            cols[3].place = 2;
            cols[4].place = 2;
            list = new korv::ListBlock(
                this, cols, korv::TabbedFrame({QStringLiteral("Data 1"), QStringLiteral("Data 2")}, {}));
        } else {
            list = new korv::ListBlock(this, cols);
        }
        Loaded();
    }
    void buildcontent() override {}
};

// The captions of the columns a frame shows, in their order.
QStringList showncaptions(const Theadgrid_f *hg)
{
    QStringList out;
    for (int v = 0; v < hg->header->count(); ++v) {
        const int c = hg->header->logicalIndex(v);
        if (!hg->header->isSectionHidden(c))
            out << hg->model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return out;
}

QStringList tabtexts(const QTabBar *bar)
{
    QStringList out;
    for (int i = 0; i < bar->count(); ++i)
        out << bar->tabText(i);
    return out;
}

} // namespace

// A window that has not built yet shows its tabs and headings, the server column only while
// it shows several servers.
TEST_F(ListWindow, AWindowBeforeItsFirstBuildShowsItsTabsAndHeadings)
{
    struct Case
    {
        bool tabbed;
        const char *server;
        int col;
        QStringList captions;
    };
    const Case cases[] = {
        {false, "SRVA", 0, {"Node", "Platform", "Policy domain of the node", "Registered"}},
        {false, "All servers", -2, {"Server", "Node", "Platform", "Policy domain of the node", "Registered"}},
        {true, "SRVA", 0, {"Node", "Platform"}},
        {true, "All servers", -2, {"Server", "Node", "Platform"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.tabbed).arg(QLatin1String(c.server)).toStdString());
        GoWindow w(c.tabbed);
        w.settarget(QLatin1String(c.server), c.col);
        w.show();
        EXPECT_EQ(w.list->hg->rowcount(), 0);
        EXPECT_EQ(showncaptions(w.list->hg), c.captions);
        if (!c.tabbed)
            continue;
        Theadgrid2_f *hg = w.list->tabbed();
        EXPECT_EQ(tabtexts(hg->TabControl1), (QStringList{"Data 1", "Data 2", "Custom"}));
        hg->TabControl1->setCurrentIndex(1);
        const QStringList second = c.col == -2 ? QStringList{"Server", "Node", "Policy domain of the node", "Registered"}
                                               : QStringList{"Node", "Policy domain of the node", "Registered"};
        EXPECT_EQ(showncaptions(hg), second);
    }
    EXPECT_TRUE(selectsTo(QStringLiteral("SRVA")).isEmpty());
}

// Two collectors watch servers of the same name: the server column names the collector of
// each (in the grid and in what is printed or saved), as does the status line for the one that
// did not answer; the row's commands go to the server by its own name, and a name only one
// collector has stays as it is.
TEST_F(ListWindow, ServersOfTheSameNameOnTwoCollectorsAreToldApart)
{
    define(1, u"SRVA", 813);
    NodesWindow w;
    w.settarget(QStringLiteral("All servers"), -2);
    Theadgrid_f *hg = w.list->hg;
    const auto source = korv::framesource(*hg);
    QSet<QString> shown;
    for (int r = 0; r < hg->rowcount(); ++r) {
        const QString serv = hg->cellat(0, r);
        const int col = hg->objectat(0, r);
        const QString expected = serv != u"SRVA" ? serv
                                 : col == 0      ? QStringLiteral("SRVA (Main collector)")
                                                 : QStringLiteral("SRVA (Backup site)");
        EXPECT_EQ(hg->cellinfo(0, r).text, expected) << r;
        EXPECT_EQ(source->cell(0, r), expected) << r;
        shown.insert(expected);
    }
    EXPECT_EQ(shown,
              (QSet<QString>{QStringLiteral("SRVA (Main collector)"), QStringLiteral("SRVA (Backup site)"),
                             QStringLiteral("SRVB"), QStringLiteral("SRVC")}));

    int backup = -1;
    for (int r = 0; r < hg->rowcount() && backup < 0; ++r)
        if (hg->cellat(0, r) == u"SRVA" && hg->objectat(0, r) == 1)
            backup = r;
    ASSERT_GE(backup, 0);
    hg->selectrow(backup);
    EXPECT_EQ(w.mytserv(), QStringLiteral("SRVA"));
    EXPECT_EQ(w.mytcol(), 1);
    // What history chart titles name.
    EXPECT_EQ(w.serverlabel(w.mytserv(), w.mytcol()), QStringLiteral("SRVA (Backup site)"));

    svc[1]->addFault(*sim::parseFault(QStringLiteral("rc=12@S")));
    w.updatecontent();
    EXPECT_EQ(w.list->status->text(),
              QStringLiteral("2 of 4 servers did not answer: SRVC (return code 12), SRVA (Backup site) (return "
                             "code 12)   Not updated: SRVC since 12:00, SRVA (Backup site) since 12:00"));
    svc[1]->clearFaults();

    // One server shown: no server column, no collector.
    w.settarget(QStringLiteral("SRVA"), 1);
    EXPECT_EQ(w.serverlabel(QStringLiteral("SRVA"), 1), QStringLiteral("SRVA"));
}

// Escape closes a window as its close box does.
TEST_F(ListWindow, EscapeClosesTheWindow)
{
    QPointer<NodesWindow> w = new NodesWindow;
    w->show();
    w->settarget(QStringLiteral("SRVA"), 0);
    w->activateWindow();
    QTest::keyClick(w->list->hg->localgrid, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    delete w.data();
}

// A build reads its rows back after the select, and a server that failed before the rows were
// started is still named.
TEST_F(ListWindow, RowsReadBackAndFailuresBeforeTheRowsStayTold)
{
    NodesWindow w;
    w.settarget(QStringLiteral("SRVA"), 0);
    ASSERT_GT(w.list->hg->rowcount(), 1);
    EXPECT_EQ(w.rowsafter, w.list->hg->rowcount());

    GatherWindow g;
    svc[1]->addFault(*sim::parseFault(QStringLiteral("refuse")));
    g.settarget(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(g.crossmode);
    ASSERT_GT(g.list->hg->rowcount(), 0);
    EXPECT_FALSE(g.list->status->isHidden());
    EXPECT_TRUE(g.list->status->text().startsWith(
        QStringLiteral("1 of 3 servers did not answer: SRVC (the collector Backup site could not be reached)")))
        << g.list->status->text().toStdString();
    // The next build that reaches every server says nothing of the last one.
    svc[1]->clearFaults();
    g.updatecontent();
    EXPECT_TRUE(g.list->status->isHidden());
}

TEST(ListBlockFrame, ButtonsOfTheBlockAndItsGridAreTheConsolesFlatButton)
{
    testsupport::CleanState clean;
    const korv::ListAction add(QStringLiteral("Add collector"), QStringLiteral("addbut"), 0, -1, {}, {});
    korv::ListBlock *block = nullptr;
    ShapeWindow w([&](ShapeWindow &sw) { block = new korv::ListBlock(&sw, {{QStringLiteral("Name"), 80}}, {}, {add}); });
    QStringList platform;
    for (const char *name : {"addbut", "colselopenbut", "colselclosebut", "advfilterbut", "dofilterbut", "helpbut",
                             "defadvbut", "filtclearbut"}) {
        auto *b = w.findChild<QPushButton *>(QLatin1String(name));
        if (!b)
            platform << QLatin1String(name) + QStringLiteral(" (missing)");
        else if (!dynamic_cast<TButton *>(b))
            platform << QLatin1String(name);
    }
    EXPECT_EQ(platform, QStringList());
    EXPECT_NE(block->hg, nullptr);
}
