/*
 * Checks the window base Tjtform, the chart window Tjgform and the print column helper, and runs
 * the comment editor against a collector simulated in this process. The Jtform tests put their
 * child widgets in place first and then call Loaded, which binds them to the window. The Comments
 * tests call do_comment, which reads the stored text, opens the editor and then stores or deletes.
 * They steer it with faults set at the collector and answers queued at the scripted user
 * interface, and both must be ready before the call, since it returns only when its dialogs are
 * done.
 */
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "core/request.h"
#include "wire/servrec.h"
#include "display/gridview.h"
#include "display/jgform.h"
#include "display/jtform.h"
#include "display/myline.h"
#include "sim/collector/service.h"
#include "tests/sim/collectorsim.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "core/editor2.h"

using testsupport::ScriptedUi;

TEST(PrintBoundaries, ScaleWidthsToThePage)
{
    // The widths add up to 400 and the page is 200 wide, so each is halved: boundaries at 0, 50
    // and 200. There is one boundary more than there are columns.
    EXPECT_EQ(korv::printboundaries({100, 300}, 200), (std::vector<int>{0, 50, 200}));
    // Widths that add up to zero give no scale to divide by, so the result is empty, as it is for
    // no columns at all.
    EXPECT_EQ(korv::printboundaries({0, 0}, 200), std::vector<int>{});
    EXPECT_EQ(korv::printboundaries({}, 200), std::vector<int>{});
    // Any number of columns, each boundary at or after the one before.
    const std::vector<int> wide = korv::printboundaries(std::vector<int>(60, 10), 190);
    ASSERT_EQ(wide.size(), 61u);
    // The first boundary is 10 * 190 / 600 = 3.17, cut to 3. Scaling the running sum keeps the
    // last one at exactly 190; adding up 60 widths of 3 would end at 180.
    EXPECT_EQ(wide[1], 3);
    EXPECT_EQ(wide.back(), 190);
    EXPECT_TRUE(std::is_sorted(wide.begin(), wide.end()));
}

TEST(Jtform, StoredWidthsOfTenOrLessAreIgnored)
{
    korv::ColWidths w{};
    // The three widths cover both sides of the limit: 5 is below it, 10 is the largest value still
    // ignored, and 150 is applied.
    w[0] = 5;
    w[1] = 150;
    w[2] = 10;
    // The key begins with the number the window is given as its third argument, 77, so that this
    // window finds these widths.
    korv::writeregbin(QStringLiteral("77_cols"), korv::packcolwidths(w));
    Tjtform win(nullptr, false, 77);
    auto *grid = new QTableWidget(2, 3, &win);
    grid->setObjectName(QStringLiteral("localgrid"));
    grid->horizontalHeader()->setObjectName(QStringLiteral("header"));
    for (int i = 0; i < 3; ++i)
        grid->setColumnWidth(i, 60);
    // Loaded sets win.grid and applies the stored widths, so the grid, its names and its starting
    // widths of 60 must be there before. A column that still has 60 afterwards shows that its
    // stored width was passed over.
    win.Loaded();
    ASSERT_EQ(win.grid, grid);
    EXPECT_EQ(grid->columnWidth(0), 60);
    EXPECT_EQ(grid->columnWidth(1), 150);
    EXPECT_EQ(grid->columnWidth(2), 60);
}

TEST(Jtform, FramesReachTheWindowsOwnOperations)
{
    struct Window : Tjtform
    {
        using Tjtform::Tjtform;
        int clicks2 = 0;
        void hgclick2(QWidget *) override { ++clicks2; }
        QString getcmd(int col, int row) override
        {
            return QStringLiteral("upd vol #%1& acc=$$$ %2").arg(col).arg(row);
        }
        QString getquery(int gridtag, int col) override
        {
            return QStringLiteral("q vol %1 %2").arg(gridtag).arg(col);
        }
    };
    Window win(nullptr, false, 79);
    auto *hg = new Theadgrid_f(&win, &win);
    win.Loaded();
    // The cast turns the window's address into that of its HeadgridOwner part, which is what the
    // frame keeps. The calls below go through that pointer and so prove that the overrides in
    // Window are reached.
    ASSERT_EQ(hg->myparent, static_cast<korv::HeadgridOwner *>(&win));
    EXPECT_EQ(hg->myparent->getcmd(2, 5), QStringLiteral("upd vol #2& acc=$$$ 5"));
    EXPECT_EQ(hg->myparent->getquery(1, 3), QStringLiteral("q vol 1 3"));
    hg->myparent->hgclick2(hg);
    EXPECT_EQ(win.clicks2, 1);
    // The base answers nothing.
    Tjtform plain(nullptr, false, 80);
    korv::HeadgridOwner *owner = &plain;
    EXPECT_EQ(owner->getcmd(0, 0), QString());
    EXPECT_EQ(owner->getquery(0, 0), QString());
}

TEST(Jtform, BindsItsFramesAndTheirPopup)
{
    Tjtform win(nullptr, true, 78);
    auto *hg = new Theadgrid_f(&win, &win);
    hg->setcolumns(
        {{QStringLiteral("Server"), 80, false, -1, true}, {QStringLiteral("Node"), 80, false, -1, true}});
    auto *pop = new QMenu(&win);
    pop->setObjectName(QStringLiteral("pop1"));
    win.Loaded();
    EXPECT_EQ(win.grid, static_cast<QTableView *>(hg->localgrid));
    EXPECT_EQ(win.pop1, pop);
    // The popup was empty when Loaded ran, so its single entry was added by the binding.
    ASSERT_EQ(pop->actions().size(), 1);
    EXPECT_EQ(pop->actions()[0]->text(), QStringLiteral("Export row or column to clipboard"));
    EXPECT_EQ(hg->sortcol, 1); // initcols ran for a window that can show several servers
    ASSERT_NE(win.myhg, nullptr);

    plat::StringGrid &g = hg->buildgrid();
    g.setColCount(2);
    g.setRowCells(0, {QStringLiteral("SRV9"), QStringLiteral("N1")});
    // The object kept with the cell in column 0 is the row's collector number: getmytcol gives
    // back this 4, while getmytserv gives the text of the same cell.
    g.setObject(0, 0, 4);
    hg->adjustgrid();
    EXPECT_EQ(win.myhg->getmytserv(), QStringLiteral("SRV9"));
    EXPECT_EQ(win.myhg->getmytcol(), 4);
}

TEST(Jgform, TooFewPointsAreTold)
{
    ScriptedUi ui;
    ui.answer(plat::Answer::Ok);
    Tjgform win(nullptr, false, 0);
    // Two points are the fewest that make a line. This call must show nothing: the one queued
    // answer belongs to the call with 1 below, and the count of boxes is checked to be 1.
    EXPECT_TRUE(win.checkforpoints(2));
    EXPECT_FALSE(win.checkforpoints(1));
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(ui.shown()[0].text,
              QStringLiteral(
                  "There has not been enough data collected yet to show a line, wait another day or two."));
}

// A chart window designed small opens with its chart's plot readable: at least 600 x 300.
TEST(Jgform, FirstSizeShowsTheChartReadable)
{
    for (const bool fullmode : {true, false}) {
        SCOPED_TRACE(fullmode);
        Tjgform win(nullptr, false, 0);
        auto *lay = new QVBoxLayout(&win);
        auto *chart = new Tmyline_f(&win);
        chart->init(fullmode, false);
        lay->addWidget(chart, 1);
        win.addchart(chart, 10);
        // Well below 600 x 300 in both directions, so the chart can reach that size only if the
        // window grows when it is shown.
        win.resize(280, 240);
        win.show();
        // Sizes are final only after the queued show and layout events have run; measured earlier,
        // the plot could still have its old size.
        QCoreApplication::processEvents();
        EXPECT_GE(chart->pbmain->width(), 600);
        EXPECT_GE(chart->pbmain->height(), 300);
    }
}

// Comments through the simulated collector's comment store.
class Comments : public ::testing::Test
{
protected:
    testsupport::CleanState clean;
    // Declared before the service, so the directory is removed only after the service using it is
    // gone. Each test gets a new one and sees no comments from another.
    QTemporaryDir state;
    std::unique_ptr<sim::CollectorService> svc;
    std::unique_ptr<ScriptedUi> ui;

    void SetUp() override
    {
        sim::CollectorConfig cfg;
        cfg.stateDir = state.path();
        svc = std::make_unique<sim::CollectorService>(cfg);
        QString error;
        // Port 0 lets the system pick a free port, so the real number is known only after start
        // and is passed on from svc->port() below.
        ASSERT_TRUE(svc->start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        testsupport::useLoopbackCollector(svc->port());
        currentcol = 0;
        korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"admin"));
        tservrec rec = testsupport::srv1Record();
        // The server is first defined at the collector and then read back into servarr, so the
        // client works from the collector's own table. The ASSERT lines stop the setup where a
        // later step would lack what it builds on.
        ASSERT_EQ(korv::upload('C', rec.bytes(), 0, -1, {}), 0);
        int rc = 0;
        ASSERT_TRUE(korv::serverTable(0, servarr.row(0), rc));
        servarr.setcurrentcopy(0);
        servernum = svc->collector().findServer(QStringLiteral("SRV1"));
        ASSERT_GE(servernum, 0);
        ui = std::make_unique<ScriptedUi>();
    }
    void TearDown() override
    {
        ui.reset();
        svc.reset();
    }
    // Asks the collector directly, without the window or the editor, so it shows what was really
    // kept. Only the text is returned; the return code is not looked at.
    QString stored(const QString &name)
    {
        return korv::readText('U', korv::commentfile(name), 0, QStringLiteral("SRV1")).text;
    }
    // The editor shows text and is left with "Save and exit" after typing typed.
    void edit(const QString &typed, QString *shown)
    {
        // The callback runs later, while do_comment has the editor open, so typed is copied and
        // the string behind shown must live until then. The old text is read before it is
        // overwritten.
        ui->whileOpen([typed, shown] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *e = dynamic_cast<Teditor2_f *>(w)) {
                    *shown = e->memo->toPlainText();
                    e->memo->setPlainText(typed);
                }
        });
        ui->answer(plat::Answer::Ok);
    }
};

TEST_F(Comments, StoredReadBackAndDeletedWhenEmptied)
{
    Tjtform win(nullptr, false, 0);
    win.pmytserv = QStringLiteral("SRV1");
    win.pmytcol = 0;
    // Without a name there is nothing to comment on: the call returns false, and no answer has
    // been queued for a dialog.
    EXPECT_FALSE(win.do_comment(QString()));
    QString shown;
    edit(QStringLiteral("moved to rack 4"), &shown);
    EXPECT_TRUE(win.do_comment(QStringLiteral("NODE1")));
    EXPECT_EQ(shown, QString());
    EXPECT_EQ(stored(QStringLiteral("NODE1")), QStringLiteral("moved to rack 4"));

    // Text of blanks only counts as empty, so saving it deletes the comment and still returns
    // true.
    edit(QStringLiteral("   "), &shown);
    EXPECT_TRUE(win.do_comment(QStringLiteral("NODE1")));
    EXPECT_EQ(shown, QStringLiteral("moved to rack 4"));
    EXPECT_EQ(stored(QStringLiteral("NODE1")), QString());
    // A file left behind with no text in it would read back as empty too, so the directory itself
    // is checked.
    EXPECT_FALSE(QDir(state.path())
                     .entryList(QDir::Files | QDir::NoDotAndDotDot)
                     .contains(QStringLiteral("nc_NODE1.txt")));
}

// A store or delete the collector fails is told once, and the editor opens again on what was
// typed: saved again unchanged (the user asked whether to try again) it is stored, left it is not.
TEST_F(Comments, FailedStoreIsToldAndTheEditorKeepsTheText)
{
    // In the fault texts P/N hits the store and Y/C the delete, and once lets the next such
    // request through. That is why NODE4 is stored at the second try. A node of its own for each
    // case keeps the results apart.
    const struct
    {
        const char *node;
        const char *fault;
        const char *typed;
        bool again; // "Save and exit" once more, after the failure
        const char16_t *told;
        const char *stored;
    } cases[] = {
        {"NODE3", "rc=12,once@P/N", "moved to rack 5", false,
         u"The comment for NODE3 was not saved: return code 12", "first"},
        {"NODE4", "rc=12,once@P/N", "moved to rack 5", true,
         u"The comment for NODE4 was not saved: return code 12", "moved to rack 5"},
        {"NODE5", "rc=12,once@Y/C", "  ", false, u"The comment for NODE5 was not deleted: return code 12",
         "first"},
        {"NODE6", "rc=-1,once@P/N", "moved", false,
         u"The comment for NODE6 was not saved: the collector COL1 could not be reached", "first"},
        // Worded by the request routine already: shown once, not twice.
        {"NODE7", "rc=9995,once@P/N", "moved", false, u"The selected server is unknown to the collector",
         "first"},
    };
    Tjtform win(nullptr, false, 0);
    win.pmytserv = QStringLiteral("SRV1");
    win.pmytcol = 0;
    const auto editor = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *e = dynamic_cast<Teditor2_f *>(w))
                return e;
        return static_cast<Teditor2_f *>(nullptr);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        const QString node = QLatin1String(c.node);
        QString shown;
        edit(QStringLiteral("first"), &shown);
        ASSERT_TRUE(win.do_comment(node));

        const auto fault = sim::parseFault(QLatin1String(c.fault));
        ASSERT_TRUE(fault);
        // Added only after "first" has been stored; set earlier, the fault would be used up by
        // that store and not by the one under test.
        svc->addFault(*fault);
        // Typed in the editor; past the failure's box, what the editor shows when it opens again.
        QString reopened;
        ui->whileOpen([&, typed = QLatin1String(c.typed)] {
            editor()->memo->setPlainText(typed);
            // Each whileOpen serves one dialog, so they are nested: the editor's callback
            // registers one for the failure box, which only registers the next, and that one reads
            // the reopened editor.
            ui->whileOpen([&] { ui->whileOpen([&] { reopened = editor()->memo->toPlainText(); }); });
        });
        ui->answer(plat::Answer::Ok);
        ui->answer(plat::Answer::Ok); // the failure
        // The answers are used in the order of the dialogs: editor, failure box, reopened editor,
        // then the question whether to try again. Cancel ends the row at three dialogs, and saving
        // again makes it four.
        ui->answer(c.again ? plat::Answer::Ok : plat::Answer::Cancel);
        if (c.again)
            ui->answer(plat::Answer::Yes); // the same text once more
        // The list of shown dialogs keeps growing, with those of earlier cases and of the "first"
        // store in it, so this case's dialogs are counted from here: the editor at before, the
        // failure box at before + 1.
        const std::size_t before = ui->shown().size();
        EXPECT_EQ(win.do_comment(node), c.again);
        const std::vector<testsupport::ShownDialog> dialogs = ui->shown();
        ASSERT_EQ(dialogs.size(), before + (c.again ? 4 : 3));
        EXPECT_EQ(dialogs[before + 1].caption, QStringLiteral("Error"));
        EXPECT_EQ(dialogs[before + 1].text, QString::fromUtf16(c.told));
        EXPECT_EQ(reopened, QLatin1String(c.typed));
        EXPECT_EQ(stored(node), QLatin1String(c.stored));
    }
}

// An editor that comes back with "Save and exit" without being shown, against a collector that
// refuses every store: the same text is sent twice at most, then the editor is left.
TEST_F(Comments, AnEditorThatNeverShowsDoesNotStoreWithoutEnd)
{
    class AlwaysOk final : public plat::UiPort
    {
    public:
        plat::Answer messageBox(const QString &, const QString &text, plat::Buttons buttons) override
        {
            failures += text.contains(QStringLiteral("was not saved: return code 12")) ? 1 : 0;
            return buttons == plat::Buttons::YesNo ? plat::Answer::Yes : plat::Answer::Ok;
        }
        // The function that would open the dialog is not called, so the editor never appears and
        // its text cannot change between two rounds.
        plat::Answer modalDialog(const QString &, const QString &,
                                 const std::function<plat::Answer()> &) override
        {
            // Without end, were it not for this bound of the test's own.
            return ++editors <= 50 ? plat::Answer::Ok : plat::Answer::Cancel;
        }
        int editors = 0;
        int failures = 0;
    } always;
    Tjtform win(nullptr, false, 0);
    win.pmytserv = QStringLiteral("SRV1");
    win.pmytcol = 0;
    QString shown;
    edit(QStringLiteral("first"), &shown);
    ASSERT_TRUE(win.do_comment(QStringLiteral("NODE8")));
    // Without once the fault stays, and every store is refused.
    const auto fault = sim::parseFault(QStringLiteral("rc=12@P/N"));
    ASSERT_TRUE(fault);
    svc->addFault(*fault);
    plat::setUi(&always);
    const bool stored = win.do_comment(QStringLiteral("NODE8"));
    // The scripted interface is put back before the results are checked, because always is a local
    // of this test and must not stay set after it.
    plat::setUi(ui.get());
    EXPECT_FALSE(stored);
    EXPECT_EQ(always.failures, 2);
    // Three rounds: the first editor's store fails, the second sends the same text after the Yes
    // and fails again, and the third is left without a store. That makes two failures and three
    // editors.
    EXPECT_EQ(always.editors, 3);
}

TEST_F(Comments, UnreadCommentIsNotOpened)
{
    Tjtform win(nullptr, false, 0);
    win.pmytserv = QStringLiteral("SRV1");
    win.pmytcol = 0;
    QString shown;
    edit(QStringLiteral("first"), &shown);
    ASSERT_TRUE(win.do_comment(QStringLiteral("NODE2")));

    const auto fault = sim::parseFault(QStringLiteral("rc=9999,once@O/U"));
    ASSERT_TRUE(fault);
    svc->addFault(*fault);
    ui->answer(plat::Answer::Ok);
    EXPECT_FALSE(win.do_comment(QStringLiteral("NODE2")));
    // The count includes the editor shown when "first" was stored; the second entry is the message
    // box.
    ASSERT_EQ(ui->count(), 2); // no editor this time: the user is told why
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("The comment for NODE2 could not be read from the "
                                                      "collector. Nothing is saved, so that the collector "
                                                      "keeps what it holds."));
    // The fault was for one read only and do_comment has used it, so this read gets through and
    // shows the comment untouched.
    EXPECT_EQ(stored(QStringLiteral("NODE2")), QStringLiteral("first"));
}
