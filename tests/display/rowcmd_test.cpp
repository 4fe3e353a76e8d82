// Cell editing and row commands of the header-grid frame against the simulated collector with
// its demo data: the picker over the cell, the commands the rules build, row commands in order,
// a failing row, rows of several servers and the limit of running row commands.
#include "core/genlog.h"
#include "core/request.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/jtform.h"
#include "display/optionsed.h"
#include "display/rowcmd.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/scriptedui.h"
#include "tests/support/spin.h"

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

using namespace korv;

namespace {

struct Owner : HeadgridOwner
{
    int winnum = 54;
    bool cross = false;
    int hgtag() const override { return winnum; }
    bool hgcrosscapable() const override { return true; }
    bool hgcrossmode() const override { return cross; }
};

struct RowCommands : ::testing::Test
{
    testsupport::CleanState clean;
    testsupport::DemoConsole demo;
    std::unique_ptr<testsupport::ScriptedUi> ui;
    Owner owner;
    std::unique_ptr<Theadgrid_f> hg;

    void SetUp() override
    {
        ui = std::make_unique<testsupport::ScriptedUi>();
        ASSERT_NO_FATAL_FAILURE(demo.start());
    }
    void TearDown() override
    {
        hg.reset();
        EXPECT_EQ(ui->unused(), 0);
        ui.reset();
    }

    // A frame of window winnum, frame Tag tag, with eight plain columns and rows.
    void frame(int winnum, int tag, const QList<QStringList> &rows)
    {
        owner.winnum = winnum;
        hg = std::make_unique<Theadgrid_f>(nullptr, &owner);
        hg->tag = tag;
        std::vector<HeadgridColumn> cols;
        for (int c = 0; c < 8; ++c)
            cols.push_back({QStringLiteral("C%1").arg(c), 60, false, -1, false});
        hg->setcolumns(cols);
        hg->initcols(winnum);
        hg->resize(700, 300);
        hg->show();
        plat::StringGrid &g = hg->buildgrid();
        g.reset();
        g.setColCount(8);
        g.setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            g.setRowCells(r, rows[r]);
            g.setObject(0, r, 0);
        }
        hg->adjustgrid();
    }

    QStringList pools()
    {
        plat::StringGrid reply;
        int rc = 0;
        testcmd(u's', QStringLiteral("select stgpool_name from stgpools"), {}, {}, {}, QString(),
                Receiver::of(reply), -1, rc, nullptr, 0);
        QStringList out;
        for (int r = 0; r < std::min(reply.tag(), reply.rowCount()); ++r)
            out << reply.cell(0, r);
        return out;
    }

    // Runs the cell edit of (col, row) while act works on the open picker.
    void edit(int col, int row, const std::function<void(Toptions_ed_f *)> &act)
    {
        // The picker's list may come from a select, whose wait runs events before it opens.
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, hg.get(), [&] {
            auto *p = hg->findChild<Toptions_ed_f *>();
            if (!p || !p->isVisible() || seen)
                return;
            seen = true;
            poll.stop();
            act(p);
        });
        poll.start(0);
        hg->celledit(col, row);
        poll.stop();
        EXPECT_TRUE(seen);
        EXPECT_FALSE(hg->fieldchanging);
    }

    QList<sim::RecordedRequest> cmds() const
    {
        QList<sim::RecordedRequest> out;
        for (const sim::RecordedRequest &r : demo.rec->requests())
            if (r.key == u"C")
                out << r;
        return out;
    }
};

TEST_F(RowCommands, PickerOverTheCellEscCancelsEnterAndClickAccept)
{
    const QString pool = pools().value(0);
    ASSERT_FALSE(pool.isEmpty());
    frame(54, 0, {{QStringLiteral("PROD01"), pool, QString(), QStringLiteral("90")}});

    // A typed value: a memo exactly over the cell holding its text; Esc sends nothing.
    const QRect cell = hg->localgrid->visualRect(hg->localgrid->model()->index(0, 3));
    edit(3, 0, [&](Toptions_ed_f *p) {
        EXPECT_TRUE(p->usingmemo);
        EXPECT_TRUE(p->Memo->isVisible());
        EXPECT_FALSE(p->mylist->isVisible());
        EXPECT_EQ(p->Memo->toPlainText(), QStringLiteral("90"));
        EXPECT_EQ(p->geometry().topLeft(), hg->localgrid->viewport()->mapToGlobal(cell.topLeft()));
        EXPECT_EQ(p->height(), cell.height() + 2);
        QTest::keyClick(p->Memo, Qt::Key_Escape);
    });
    EXPECT_TRUE(cmds().isEmpty());

    // Enter accepts without breaking the line.
    edit(3, 0, [&](Toptions_ed_f *p) {
        p->Memo->clear();
        QTest::keyClicks(p->Memo, QStringLiteral("85"));
        QTest::keyClick(p->Memo, Qt::Key_Return);
    });
    ASSERT_EQ(cmds().size(), 1);
    EXPECT_EQ(cmds().last().p1, QStringLiteral("upd stg ") + pool + QStringLiteral(" hi=85"));
    EXPECT_EQ(cmds().last().server, QStringLiteral("PROD01"));

    // A value that cannot reach the server as typed is refused and nothing is sent.
    ui->answer(plat::Answer::Ok);
    edit(3, 0, [&](Toptions_ed_f *p) {
        p->Memo->setPlainText(QStringLiteral("8\u03a90"));
        QTest::keyClick(p->Memo, Qt::Key_Enter);
    });
    EXPECT_EQ(cmds().size(), 1);
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The value of Value contains a character that cannot be sent to the server"));

    // A fixed list: the current value chosen without regard to case; a click accepts.
    frame(20, 1,
          {{QStringLiteral("PROD01"), QStringLiteral("NODE1"), QString(), QString(), QStringLiteral("yes")}});
    edit(4, 0, [&](Toptions_ed_f *p) {
        EXPECT_FALSE(p->usingmemo);
        EXPECT_TRUE(p->mylist->isVisible());
        ASSERT_EQ(p->mylist->count(), 3);
        EXPECT_EQ(p->mylist->currentItem()->text(), QStringLiteral("Yes"));
        // Readable over a narrow column: every entry whole, as high as its text and as wide.
        const QFontMetrics fm = p->mylist->fontMetrics();
        for (int i = 0; i < p->mylist->count(); ++i) {
            const QRect r = p->mylist->visualItemRect(p->mylist->item(i));
            EXPECT_TRUE(p->mylist->viewport()->rect().contains(r)) << i;
            EXPECT_GE(r.height(), fm.height());
            EXPECT_GE(r.width(), fm.horizontalAdvance(p->mylist->item(i)->text()));
        }
        QListWidgetItem *no = p->mylist->item(2);
        QTest::mouseClick(p->mylist->viewport(), Qt::LeftButton, {}, p->mylist->visualItemRect(no).center());
    });
    ASSERT_EQ(cmds().size(), 2);
    EXPECT_EQ(cmds().last().p1, QStringLiteral("upd no NODE1 comp=No"));
}

TEST_F(RowCommands, SelectListsAndTheirFallback)
{
    frame(20, 1, {{QStringLiteral("PROD01"), QStringLiteral("NODE1"), QStringLiteral("STANDARD")}});
    // The domains of the server, as a list.
    edit(2, 0, [&](Toptions_ed_f *p) {
        EXPECT_FALSE(p->usingmemo);
        EXPECT_GE(p->mylist->count(), 1);
        EXPECT_FALSE(p->mylist->item(0)->text().isEmpty());
        EXPECT_LE(p->height(), 8 * (p->mylist->sizeHintForRow(0) + 1) + 10); // eight entries at most
        QTest::keyClick(p->mylist, Qt::Key_Escape);
    });
    const QList<sim::RecordedRequest> all = demo.rec->requests();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.last().p1, QStringLiteral("select domain_name from domains"));
    EXPECT_TRUE(cmds().isEmpty());

    // A select that fails gives a memo.
    frame(
        90, 0,
        {{QStringLiteral("PROD01"), QStringLiteral("NO'DOM"), QStringLiteral("SET"), QStringLiteral("MC")}});
    edit(3, 0, [&](Toptions_ed_f *p) {
        EXPECT_TRUE(p->usingmemo);
        QTest::keyClick(p->Memo, Qt::Key_Escape);
    });
    EXPECT_EQ(demo.rec->requests().last().p1,
              QStringLiteral("select class_name from mgmtclasses where domain_name='NO''DOM' and "
                             "set_name='SET' order by class_name"));
}

TEST_F(RowCommands, SelectedRowsRunInOrderAndAFailingRowIsReportedAlone)
{
    QStringList names = pools();
    ASSERT_FALSE(names.isEmpty());
    QList<QStringList> rows;
    for (int r = 0; r < 10; ++r)
        rows << QStringList{QStringLiteral("PROD01"),
                            names[r % names.size()] + (r == 5 ? QStringLiteral("X_NONE") : QString())};
    frame(54, 0, rows);
    hg->setrangeselect(true);
    hg->sel1 = 3;
    hg->sel2 = 7;

    ui->answer(plat::Answer::Ok); // the failing row's box
    bool done = false;
    int failed = -1;
    ASSERT_TRUE(hg->docommand(QStringLiteral("upd stg %s desc='row'"), 1, -1, [&](int n) {
        done = true;
        failed = n;
    }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
    EXPECT_EQ(failed, 1);
    const QList<sim::RecordedRequest> sent = cmds();
    ASSERT_EQ(sent.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sent[i].p1,
                  QStringLiteral("upd stg ") + hg->cellat(1, 3 + i) + QStringLiteral(" desc='row'"));
        EXPECT_EQ(sent[i].rc == 0, i != 2) << i;
    }
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].caption, QStringLiteral("Error executing command on PROD01"));
    // Of five rows, the box says which one failed.
    EXPECT_TRUE(ui->shown()[0].text.startsWith(sent[2].p1 + u'\n')) << ui->shown()[0].text.toStdString();
    EXPECT_EQ(rowcommandsrunning(RowCmdKind::Headgrid), 0);
}

TEST_F(RowCommands, CrossModeRowsGoToTheirOwnServer)
{
    owner.cross = true;
    frame(54, 0,
          {{QStringLiteral("PROD02"), QStringLiteral("A"), QStringLiteral("1")},
           {QStringLiteral("PROD01"), QStringLiteral("B"), QStringLiteral("2")},
           {QStringLiteral("PROD02"), QStringLiteral("C"), QStringLiteral("3")}});
    hg->setrangeselect(true);
    hg->sel1 = 0;
    hg->sel2 = 2;
    ui->answer(plat::Answer::Ok);
    ui->answer(plat::Answer::Ok);
    ui->answer(plat::Answer::Ok);
    bool done = false;
    ASSERT_TRUE(hg->docommand(QStringLiteral("upd libv %s %s stat=scr"), 1, 2, [&] { done = true; }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return done; }));
    const QList<sim::RecordedRequest> sent = cmds();
    ASSERT_EQ(sent.size(), 3);
    const char *servers[] = {"PROD02", "PROD01", "PROD02"};
    const char *texts[] = {"upd libv A 1 stat=scr", "upd libv B 2 stat=scr", "upd libv C 3 stat=scr"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i].server, QString::fromLatin1(servers[i]));
        EXPECT_EQ(sent[i].p1, QString::fromLatin1(texts[i]));
    }
    // The library volumes do not exist: each row's box names its own server.
    ASSERT_EQ(ui->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ui->shown()[size_t(i)].caption,
                  QStringLiteral("Error executing command on ") + QString::fromLatin1(servers[i]));
}

// A failed cell edit on a window of several servers is sent to the edited row's server, and the
// log window names that server, whichever row it was.
TEST_F(RowCommands, CrossModeCellEditNamesTheRowsServer)
{
    owner.cross = true;
    const QString servers[] = {QStringLiteral("PROD02"), QStringLiteral("PROD01")};
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        frame(54, 0,
              {{servers[0], QStringLiteral("NOPOOL_A"), QString(), QStringLiteral("90")},
               {servers[1], QStringLiteral("NOPOOL_B"), QString(), QStringLiteral("90")}});
        // As the press on the cell's drop button does.
        hg->selectrow(row);
        genlog_f()->clearlines();
        edit(3, row, [](Toptions_ed_f *p) {
            p->Memo->setPlainText(QStringLiteral("85"));
            QTest::keyClick(p->Memo, Qt::Key_Return);
        });
        ASSERT_FALSE(cmds().isEmpty());
        EXPECT_EQ(cmds().last().p1, QStringLiteral("upd stg NOPOOL_%1 hi=85").arg(QChar(u'A' + row)));
        EXPECT_EQ(cmds().last().server, servers[row]);
        const QStringList log = genlog_f()->lines();
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.first(), QStringLiteral("This command was issued on ") + servers[row] + u':');
    }
}

TEST_F(RowCommands, A52ndRowCommandIsRefusedWithAMessage)
{
    int ended = 0;
    RowCmdBatch empty;
    empty.command = QStringLiteral("can ses %s");
    QObject ctx;
    // The slots are given back on this thread, so none is free before events run.
    for (int i = 0; i < kRowCmdSlots; ++i)
        ASSERT_TRUE(startrowcommands(RowCmdKind::Headgrid, empty, &ctx, [&](int) { ++ended; }));
    EXPECT_EQ(rowcommandsrunning(RowCmdKind::Headgrid), kRowCmdSlots);
    ui->answer(plat::Answer::Ok);
    EXPECT_FALSE(startrowcommands(RowCmdKind::Headgrid, empty, &ctx, [&](int) { ++ended; }));
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].text, QStringLiteral("Too many commands running, try again later"));
    // The other frame kind has slots of its own.
    bool other = false;
    EXPECT_TRUE(startrowcommands(RowCmdKind::Headgrid2, empty, &ctx, [&](int) { other = true; }));

    ASSERT_TRUE(testsupport::spinUntil([&] { return ended == kRowCmdSlots && other; }));
    EXPECT_EQ(rowcommandsrunning(RowCmdKind::Headgrid), 0);
    bool again = false;
    EXPECT_TRUE(startrowcommands(RowCmdKind::Headgrid, empty, &ctx, [&](int) { again = true; }));
    ASSERT_TRUE(testsupport::spinUntil([&] { return again; }));
}

// The node list of window 20 with its frame of Tag 1: the domain is edited from the choices a
// select gives, the compression from a fixed list.
class NodesWindow : public Tjtform
{
public:
    Theadgrid_f *hg = nullptr;
    NodesWindow()
        : Tjtform(nullptr, false, 20)
    {
        setObjectName(QStringLiteral("nodes_f"));
        hg = new Theadgrid_f(this, this);
        hg->tag = 1;
        std::vector<HeadgridColumn> cols;
        for (const char *c : {"Node", "Name", "Domain", "Platform", "Comp."})
            cols.push_back({QString::fromLatin1(c), 100, false, -101, true});
        hg->setcolumns(cols);
        (new QVBoxLayout(this))->addWidget(hg);
        Loaded();
    }
    void buildcontent() override
    {
        korv::BuildScope scope(*this);
        plat::StringGrid &g = hg->buildgrid();
        cleargrid(g);
        g.setColCount(5);
        scope.take(mysingleselect(QStringLiteral(" from nodes order by node_name"),
                                  {{QStringLiteral("node_name"), 0},
                                   {QStringLiteral("node_name"), 0},
                                   {QStringLiteral("domain_name"), 0},
                                   {QStringLiteral("platform_name"), 0},
                                   {QStringLiteral("compression"), 0}},
                                  g));
        hg->adjustgrid();
    }
};

bool pickershown()
{
    const QWidgetList all = QApplication::allWidgets();
    return std::any_of(all.begin(), all.end(), [](QWidget *w) {
        return qobject_cast<Toptions_ed_f *>(w) && w->isVisible();
    });
}

// A cell edit waits for the collector twice: for the choices of a select and for the command.
// Meanwhile its window refuses to close, as for its own requests; a window deleted all the same
// gets no picker and no rebuild once the reply is in, and the console goes on.
TEST_F(RowCommands, AWindowGoneWhileItsCellEditWaitsIsLeftAlone)
{
    const struct
    {
        int col;
        QChar held;
    } cases[] = {{2, u'S'}, {4, u'C'}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.col);
        QPointer<NodesWindow> w = new NodesWindow;
        w->resize(700, 300);
        w->settarget(QStringLiteral("PROD01"), 0);
        w->show();
        ASSERT_GT(w->hg->rowcount(), 0);
        const auto gate = demo.svc->hold(c.held);
        bool refused = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            // The fixed list opens at once: its value is taken.
            if (auto *p = w ? w->findChild<Toptions_ed_f *>() : nullptr; p && p->isVisible())
                QTest::keyClick(p->mylist, Qt::Key_Return);
            if (!gate->arrived())
                return;
            user.stop();
            refused = !w->close();
            delete w.data();
            gate->release();
        });
        user.start(0);
        const QRect cell = w->hg->localgrid->visualRect(w->hg->model->index(0, c.col));
        QTest::mouseClick(w->hg->localgrid->viewport(), Qt::LeftButton, {},
                          QPoint(cell.right() - 5, cell.center().y()));
        user.stop();
        gate->release();
        EXPECT_TRUE(refused) << "closed while its cell edit waited";
        EXPECT_FALSE(w);
        EXPECT_FALSE(pickershown());
        delete w.data();
    }
    EXPECT_EQ(cmds().size(), 1);
}

} // namespace
