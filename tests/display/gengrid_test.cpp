// The generic grid window and the grid picker against a simulated collector behind a recording
// front: the column width rule, the query kinds, the reopen after close, the count merge and the
// checked names the picker answers.
#include "core/topbar.h"
#include "display/gengrid.h"
#include "display/getselgrid.h"
#include "display/gridview.h"
#include "display/gridfilter.h"
#include "display/headgrid.h"
#include "sim/collector/cmdrecorder.h"
#include "sim/collector/service.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"
#include "tests/support/simservers.h"
#include "tests/support/softasserts.h"
#include "wire/clock.h"
#include "wire/credentials.h"
#include "wire/globmod.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Collector 0 with SRVA (8.1.3) behind a recording front.
struct GenGrid : ::testing::Test
{
    QTemporaryDir state;
    testsupport::CleanState clean;
    std::unique_ptr<sim::CollectorService> svc;
    std::unique_ptr<sim::CommandRecorder> rec;
    std::unique_ptr<testsupport::ScriptedUi> ui;
    korv::ManualClock clock;

    void SetUp() override
    {
        korv::setClock(&clock);
        sim::CollectorConfig cfg;
        cfg.stateDir = state.path();
        svc = std::make_unique<sim::CollectorService>(cfg);
        ASSERT_TRUE(svc->start());
        colarr[0].setInuse(true);
        colarr[0].setOnline(true);
        colarr[0].setHost(u"127.0.0.1");
        rec = std::make_unique<sim::CommandRecorder>(svc->endpoint());
        ASSERT_TRUE(rec->start());
        colarr[0].setPort(rec->port());
        ASSERT_GE(testsupport::defineserver(svc->collector(), servarr.row(0), QStringLiteral("SRVA"), 813),
                  0);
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
        svc.reset();
        korv::setClock(nullptr);
    }
    // Answers C requests with rows.
    void answercommands(QList<QStringList> rows)
    {
        rec->answer(QStringLiteral("C"), [rows](const sim::RecordedRequest &) {
            return std::optional<sim::LocalReply>(sim::LocalReply{0, rows});
        });
    }
    QStringList sent(const char *key) const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == QLatin1String(key))
                out << r.p1;
        return out;
    }
};

// The columns whose heading is not centred.
QStringList notcentred(const Theadgrid_f *hg)
{
    QStringList out;
    for (int c = 0; c < hg->columncount(); ++c) {
        const auto align = hg->model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
        if (!(align & Qt::AlignHCenter))
            out << hg->column(c).text;
    }
    return out;
}

TEST_F(GenGrid, AColumnBelowOneIsAsWideAsItsHeadingAndMMM)
{
    Tgengrid_f w;
    const QFontMetrics fm = w.hg->localgrid->fontMetrics();
    for (const auto &[wid, expected] :
         {std::pair{100, 100}, std::pair{1, 1}, std::pair{0, fm.horizontalAdvance(QStringLiteral("SizeMMM"))},
          std::pair{-3, fm.horizontalAdvance(QStringLiteral("SizeMMM"))}})
        EXPECT_EQ(korv::headwidth(QStringLiteral("Size"), wid, fm), expected) << wid;

    w.init();
    w.addhead(QStringLiteral("Occupied space"), 0, -3, false);
    w.addhead(QStringLiteral("Directory"), 180, -1, true);
    ASSERT_EQ(w.hg->columncount(), 2);
    EXPECT_GE(w.hg->column(0).width, fm.horizontalAdvance(QStringLiteral("Occupied spaceMMM")));
    EXPECT_EQ(w.hg->column(0).code, -3);
    EXPECT_FALSE(w.hg->column(0).astext);
    EXPECT_EQ(w.hg->column(1).width, 180);
    EXPECT_TRUE(w.hg->column(1).astext);
    w.init();
    EXPECT_EQ(w.hg->columncount(), 1) << "the frame's own default column only";
}

TEST_F(GenGrid, VolumesUsedShowSpaceInWholeUnits)
{
    answercommands({{QStringLiteral("NODE1"), QStringLiteral("VOL1"), QStringLiteral("DISKPOOL"),
                     QStringLiteral("1,234,567.89")},
                    {QStringLiteral("NODE2"), QStringLiteral("VOL2"), QStringLiteral("DISKPOOL"),
                     QStringLiteral("0.99")}});
    Tgengrid_f w;
    w.display(4, QStringLiteral("q volumeusage * f=d"), QString(), -1);
    EXPECT_EQ(sent("C"), QStringList{QStringLiteral("q volumeusage * f=d")});
    EXPECT_EQ(w.windowTitle().left(12), QStringLiteral("Volumes used"));
    ASSERT_EQ(w.hg->rowcount(), 2);
    ASSERT_EQ(w.hg->columncount(), 4);
    EXPECT_EQ(w.hg->column(3).text, QStringLiteral("Space occupied"));
    QStringList space;
    for (int r = 0; r < 2; ++r)
        space << w.hg->cellat(3, r);
    space.sort();
    EXPECT_EQ(space, (QStringList{QStringLiteral("0"), QStringLiteral("1234567")}));
}

// A node without data in the pool: the server answers its "no match" message alone, which is
// no volume: no row, and nothing said of a read that failed.
TEST_F(GenGrid, VolumesUsedThatFoundNothingShowNoRow)
{
    const QString none = QStringLiteral("ANR2034E QUERY NODEDATA: No match found using this criteria.");
    rec->answer(QStringLiteral("C"), [none](const sim::RecordedRequest &) {
        return std::optional<sim::LocalReply>(sim::LocalReply{11, {{none}}});
    });
    testsupport::SoftAssertWatch asserts;
    Tgengrid_f w;
    w.display(4, QStringLiteral("q noded NODE1 stg=DISKPOOL"), QString(), -1);
    EXPECT_EQ(asserts.failures(), QStringList());
    EXPECT_EQ(w.hg->rowcount(), 0);
    EXPECT_FALSE(w.hg->notread());
    EXPECT_TRUE(w.findChild<Ttopbar_f *>()->msglabel->text().isEmpty());
}

// A query the server did not answer shows no rows as if none were found: the top bar says why,
// until a query that is answered.
TEST_F(GenGrid, AQueryNotAnsweredIsToldOnTheTopBar)
{
    Tgengrid_f w;
    auto *tb = w.findChild<Ttopbar_f *>();
    ASSERT_TRUE(tb);
    const struct
    {
        int rc;
        const char *told;
        const char *lines;
    } cases[] = {
        {12, "SRVA did not answer: return code 12", "Lines : (not read)"},
        {9999, "SRVA did not answer: the collector has no connection to the ISP server", "Lines : (not read)"},
        {0, "", "Lines : 1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rc);
        const int rc = c.rc;
        rec->answer(QStringLiteral("C"), [rc](const sim::RecordedRequest &) {
            return std::optional<sim::LocalReply>(
                sim::LocalReply{rc, rc ? QList<QStringList>{} : QList<QStringList>{{QStringLiteral("No")}}});
        });
        w.display(2, QString(), QString(), -1);
        EXPECT_EQ(tb->msglabel->text(), QLatin1String(c.told));
        EXPECT_EQ(w.hg->rowcount(), rc ? 0 : 1);
        EXPECT_EQ(w.hg->statlabel->text(), QLatin1String(c.lines));
    }
}

// The window is as wide as its columns, but never so narrow that the filter field under them
// cannot show a mask.
TEST_F(GenGrid, TheFilterFieldIsOfUseAtTheFirstSize)
{
    answercommands({{QStringLiteral("No"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")}});
    Tgengrid_f w;
    w.display(2, QString(), QString(), -1);
    const korv::GridFilterBar *bar = w.hg->filterbar;
    EXPECT_GE(bar->filtermask->width(), bar->filtermask->fontMetrics().averageCharWidth() * 15);
    const QRect help(bar->helpbut->mapTo(&w, QPoint(0, 0)), bar->helpbut->size());
    EXPECT_TRUE(w.rect().contains(help));
    EXPECT_GE(bar->helpbut->width(), bar->helpbut->minimumWidth());
    // Columns wider than the bar keep their own width.
    EXPECT_GE(w.width(), w.hg->header->length());
}

TEST_F(GenGrid, KindsSendTheirCommands)
{
    answercommands({{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                     QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g")}});
    Tgengrid_f w;
    w.display(1, QStringLiteral("FILEDEV"), QString(), -1);
    EXPECT_EQ(w.hg->columncount(), 5);
    w.display(2, QStringLiteral("ignored"), QString(), -1);
    EXPECT_EQ(w.hg->columncount(), 4);
    w.display(5, QStringLiteral("NODE1"), QString(), -1);
    EXPECT_EQ(w.hg->columncount(), 7);
    EXPECT_EQ(notcentred(w.hg), QStringList());
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("Replication info for NODE1")));
    EXPECT_EQ(sent("C"), (QStringList{QStringLiteral("q dirspace FILEDEV f=d"),
                                      QStringLiteral("q shredstatus f=d"), QStringLiteral("q repln NODE1")}));
    EXPECT_EQ(w.hg->rowcount(), 1);
}

// Another server chosen on the top bar, or its update, runs the window's last query again for
// its target: the rows shown are always those of the server the caption names. Rows handed to
// the window cannot be read again, so it offers neither.
TEST_F(GenGrid, UpdateAndServerChoiceReadTheQueryAgain)
{
    ASSERT_GE(testsupport::defineserver(svc->collector(), servarr.row(0), QStringLiteral("SRVB"), 813), 0);
    // Each server answers with its own name in the first column.
    rec->answer(QStringLiteral("C"), [](const sim::RecordedRequest &r) {
        return std::optional<sim::LocalReply>(sim::LocalReply{
            0, {{QStringLiteral("Yes ") + r.server, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}}});
    });
    Tgengrid_f w;
    auto *tb = w.findChild<Ttopbar_f *>();
    ASSERT_TRUE(tb);
    const auto shows = [&](const char *server) {
        ASSERT_EQ(w.hg->rowcount(), 1);
        EXPECT_EQ(w.hg->cellat(0, 0), QStringLiteral("Yes ") + QLatin1String(server));
        const QList<sim::RecordedRequest> reqs = rec->requests();
        ASSERT_FALSE(reqs.isEmpty());
        EXPECT_EQ(reqs.last().server, QLatin1String(server));
        EXPECT_EQ(reqs.last().p1, QStringLiteral("q shredstatus f=d"));
    };
    w.display(2, QString(), QString(), -1);
    shows("SRVA");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Shredding status"));

    rec->clear();
    ASSERT_TRUE(tb->updatebut->isEnabled());
    tb->updatebut->click();
    ASSERT_EQ(rec->requests().size(), 1);
    shows("SRVA");
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("SRVA : Shredding status  (")))
        << w.windowTitle().toStdString();

    rec->clear();
    ASSERT_TRUE(tb->serverbut->isEnabled());
    ASSERT_TRUE(w.settarget(QStringLiteral("SRVB"), 0)); // what the top bar's server choice ends in
    ASSERT_EQ(rec->requests().size(), 1);
    shows("SRVB");
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("SRVB : Shredding status  (")))
        << w.windowTitle().toStdString();

    plat::StringGrid g;
    g.setColCount(5);
    g.setRowCount(1);
    g.setRowCells(0, {QStringLiteral("VOL1"), QStringLiteral("POOL"), QString(), QStringLiteral("Full"),
                      QStringLiteral("100")});
    w.displaygrid(1, g);
    EXPECT_FALSE(tb->updatebut->isEnabled());
    EXPECT_FALSE(tb->serverbut->isEnabled());
    rec->clear();
    w.updatecontent();
    EXPECT_TRUE(rec->requests().isEmpty());
    EXPECT_EQ(w.hg->cellat(0, 0), QStringLiteral("VOL1"));

    // A query shown again offers both again.
    w.display(2, QString(), QStringLiteral("SRVA"), 0);
    EXPECT_TRUE(tb->updatebut->isEnabled());
    EXPECT_TRUE(tb->serverbut->isEnabled());
    shows("SRVA");
}

TEST_F(GenGrid, ClosedItIsHiddenAndDisplayShowsItAgain)
{
    QPointer<Tgengrid_f> w = new Tgengrid_f(nullptr);
    plat::StringGrid g;
    g.setColCount(5);
    g.setRowCount(2);
    g.setRowCells(0, {QStringLiteral("VOL1"), QStringLiteral("POOL"), QString(), QStringLiteral("Full"),
                      QStringLiteral("100")});
    g.setRowCells(1, {QStringLiteral("VOL2"), QStringLiteral("POOL"), QString(), QStringLiteral("Filling"),
                      QStringLiteral("5")});
    w->displaygrid(1, g);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle().left(29), QStringLiteral("Volumes eligible for checkout"));
    EXPECT_EQ(w->hg->rowcount(), 2);
    EXPECT_TRUE(w->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w) << "the shared window is only hidden";
    EXPECT_FALSE(w->isVisible());

    g.setRowCount(1);
    w->displaygrid(1, g);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->hg->rowcount(), 1);
    delete w.data();
}

TEST(GenGridMerge, CountsGoToTheirScheduleAndNoneStaysEmpty)
{
    plat::StringGrid rows;
    rows.setColCount(9);
    rows.setRowCount(3);
    for (int r = 0; r < 3; ++r)
        rows.setCell(
            1, r,
            QStringList{QStringLiteral("DAILY"), QStringLiteral("WEEKLY"), QStringLiteral("MONTHLY")}[r]);
    plat::StringGrid counts;
    counts.setColCount(2);
    counts.setRowCount(2);
    counts.setRowCells(0, {QStringLiteral("MONTHLY"), QStringLiteral("2")});
    counts.setRowCells(1, {QStringLiteral("DAILY"), QStringLiteral("17")});
    korv::mergecounts(rows, 1, 8, counts);
    EXPECT_EQ(rows.cell(8, 0), QStringLiteral("17"));
    EXPECT_EQ(rows.cell(8, 1), QString());
    EXPECT_EQ(rows.cell(8, 2), QStringLiteral("2"));
}

// Schedules that could not be read give no row to check: the status line says they were not
// read, and no association count is asked for them. A domain without schedules lists none.
TEST_F(GenGrid, PickerShowsNoRowForSchedulesNotRead)
{
    // Found nothing: no row at all, or the server's "no match" message as the only one.
    const struct
    {
        int rc;
        const char *message;
        const char *lines;
    } cases[] = {{12, nullptr, "Lines : (not read)"},
                 {11, nullptr, "Lines : 0"},
                 {11, "ANR2034E SELECT: No match found using this criteria.", "Lines : 0"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rc);
        const int rc = c.rc;
        QList<QStringList> reply;
        if (c.message)
            reply.append({QLatin1String(c.message)});
        rec->answer(QStringLiteral("S"), [rc, reply](const sim::RecordedRequest &) {
            return std::optional<sim::LocalReply>(sim::LocalReply{rc, reply});
        });
        rec->clear();
        Tgetselgrid_f w(nullptr);
        w.display(1, QStringLiteral("STANDARD"), QString(), -1);
        EXPECT_EQ(w.hg->rowcount(), 0);
        EXPECT_EQ(w.hg->statlabel->text(), QLatin1String(c.lines));
        EXPECT_EQ(sent("S").size(), 1) << sent("S").join(u'|').toStdString();
        EXPECT_TRUE(w.checkeditems().isEmpty());
    }
}

TEST_F(GenGrid, PickerAnswersTheCheckedSchedules)
{
    // The association counts come from the front, so that the exact select is seen.
    rec->answer(QStringLiteral("S"), [](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
        if (!r.p1.contains(QLatin1String("from associations")))
            return std::nullopt;
        return sim::LocalReply{0, {{QStringLiteral("DAILY_INCR"), QStringLiteral("3")}}};
    });
    struct Case
    {
        QList<int> check;
        bool ok;
    };
    for (const Case &c : {Case{{0, 1}, true}, Case{{}, true}, Case{{0}, false}}) {
        QString seen;
        // The user acts once the picker is shown (its selects run their own event loops first).
        QTimer user;
        user.setInterval(0);
        QObject::connect(&user, &QTimer::timeout, [&] {
            Tgetselgrid_f *w = nullptr;
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<Tgetselgrid_f *>(t); p && p->isVisible())
                    w = p;
            if (!w)
                return;
            user.stop();
            EXPECT_EQ(w->windowTitle().left(22), QStringLiteral("Select client schedule"));
            // The domain's schedules: the daily and weekly ones, and the hourly one where the
            // domain holds the database client that runs it.
            ASSERT_GE(w->hg->rowcount(), 2);
            EXPECT_EQ(w->hg->column(0).code, -18);
            EXPECT_EQ(w->hg->column(8).text, QStringLiteral("# of clients"));
            EXPECT_EQ(notcentred(w->hg), QStringList());
            for (int r = 0; r < w->hg->rowcount(); ++r) {
                EXPECT_EQ(w->hg->cellat(0, r), QStringLiteral("0"));
                const QString name = w->hg->cellat(1, r);
                EXPECT_EQ(w->hg->cellat(8, r), name == u"DAILY_INCR" ? QStringLiteral("3") : QString())
                    << name.toStdString();
            }
            for (int r : c.check) {
                w->hg->setcellat(0, r, QStringLiteral("1"));
                seen += (seen.isEmpty() ? QString() : QStringLiteral(",")) + w->hg->cellat(1, r);
            }
            (c.ok ? w->okbut : w->cancelbut)->click();
        });
        user.start();
        const QString got = selectgriditems(nullptr, 1, QStringLiteral("STANDARD"), QString(), -1);
        EXPECT_EQ(got, c.ok ? seen : QString());
        if (c.check.size() == 2) {
            EXPECT_EQ(got.count(u','), 1);
        }
    }
    const QStringList selects = sent("S");
    ASSERT_EQ(selects.size(), 6);
    EXPECT_EQ(selects[0],
              QStringLiteral("select schedule_name,schedule_name,action,objects,starttime,period,"
                             "perunits,dayofweek from client_schedules where domain_name='STANDARD'"));
    EXPECT_EQ(selects[1], QStringLiteral("select schedule_name,count(*) from associations where "
                                         "domain_name='STANDARD'group by schedule_name"));
}

} // namespace
