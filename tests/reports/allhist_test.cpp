// The all-server history charts: the daily sums over rings that do not line up, the archive log
// walk, and the windows against the simulated collector (its server list includes a server
// removed from the server table whose history it keeps).

#include "core/registry.h"
#include "display/myline.h"
#include "reports/allhist.h"
#include "reports/histchart.h"
#include "reports/histkeys.h"
#include "tests/display/rings.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/scriptedui.h"
#include "wire/quarterhour.h"

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

using korv::HistPoint;
using testsupport::ringof;

TEST(AllServerHistory, DailySumsKeepEachServersDaysAndComeInDateOrder)
{
    // The first server's last slot and the second server's first slot share day 45002.
    const trec365 a = ringof(727, {{727, 45000, 10}, {728, 45001, 20}, {729, 45002.25, 30}});
    const trec365 b = ringof(0, {{0, 45002.75, 5}, {1, 45003, 7}});
    EXPECT_EQ(korv::dailysums({&a, &b}, false),
              (std::vector<HistPoint>{{45000, 10}, {45001, 20}, {45002, 35}, {45003, 7}}));
    // A wrapped ring: its newest days in the first slots, drawn after the older ones.
    const trec365 w = ringof(729, {{729, 45000, 1024}, {0, 45001, 2048}, {1, 45002, 3072}});
    EXPECT_EQ(korv::dailysums({&w}, true), (std::vector<HistPoint>{{45000, 1}, {45001, 2}, {45002, 3}}));
    // Two slots of one day count once; days at 0 or without a value add nothing.
    const trec365 twice =
        ringof(3, {{3, 45000, 4}, {4, 45000.5, 6}, {5, 45001, 0}, {6, 45002, -1}, {7, 45003, 1}});
    EXPECT_EQ(korv::dailysums({&twice}, false), (std::vector<HistPoint>{{45000, 4}, {45003, 1}}));
    // Sums above 1024 MB a day in gigabytes, truncated.
    const trec365 c = ringof(0, {{0, 45000, 1000}});
    const trec365 d = ringof(0, {{0, 45000, 1048}});
    EXPECT_EQ(korv::dailysums({&c, &d}, true), (std::vector<HistPoint>{{45000, 2}}));
}

TEST(AllServerHistory, ArchiveLogWalksFromTheRingIndexWithWrapSkippingEmptySamples)
{
    korv::QuarterHourBlock block;
    block.setRingIndex(1342);
    block.setTime(1342, 45000.0);
    block.setArchLogPct(1342, 11);
    block.setTime(1343, 0); // not written
    block.setArchLogPct(1343, 99);
    block.setTime(0, 45000.5);
    block.setArchLogPct(0, 22);
    block.setTime(5, 45000.75);
    block.setArchLogPct(5, 33);
    EXPECT_EQ(korv::archlogpoints(block),
              (std::vector<HistPoint>{{45000.0, 11}, {45000.5, 22}, {45000.75, 33}}));
    EXPECT_EQ(korv::historyservers({"SRV1", "", "srv1", " SRV2 "}), (QStringList{"SRV1", "SRV2"}));
}

namespace {

class AllServerWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(demo.start());
        ui = std::make_unique<testsupport::ScriptedUi>();
    }
    void TearDown() override { EXPECT_EQ(ui->unused(), 0); }

    template <class W> std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>(nullptr);
        w->resize(900, 600);
        w->settarget(QStringLiteral("PROD01"), 0);
        return w;
    }
    QList<sim::RecordedRequest> rings(qsizetype from) const
    {
        QList<sim::RecordedRequest> out;
        for (const sim::RecordedRequest &r : demo.rec->requests().mid(from))
            if (r.key == QLatin1String("X/D"))
                out.append(r);
        return out;
    }
    QStringList lines(const Tmyline_f *chart) const
    {
        QStringList out;
        for (const korv::LineObject &l : chart->data.lines())
            out.append(l.key);
        return out;
    }

    testsupport::CleanState clean;
    testsupport::DemoConsole demo;
    std::unique_ptr<testsupport::ScriptedUi> ui;
};

} // namespace

TEST_F(AllServerWindows, PerServerSeriesOfTheChosenKeyIncludingARemovedServer)
{
    qsizetype before = demo.rec->requests().size();
    auto w = open<Tm365dat_f>();
    QList<sim::RecordedRequest> asked = rings(before);
    ASSERT_GT(asked.size(), 1);
    QStringList servers;
    for (const sim::RecordedRequest &r : asked) {
        EXPECT_EQ(r.p2, QStringLiteral("np_total"));
        EXPECT_EQ(r.rc, 0) << r.server.toStdString();
        servers.append(r.server);
    }
    // The rings come in together, in any order.
    QStringList listed = w->servers;
    listed.sort();
    servers.sort();
    EXPECT_EQ(servers, listed);
    EXPECT_TRUE(servers.contains(QStringLiteral("RETIRED01"))) << "the collector keeps its history";
    EXPECT_EQ(w->chart->ylabel, QStringLiteral("Gigabytes"));
    EXPECT_FALSE(lines(w->chart).isEmpty());

    // "Backend" draws the back-end licensing values per server.
    before = demo.rec->requests().size();
    w->radios[4]->click();
    asked = rings(before);
    ASSERT_EQ(asked.size(), servers.size());
    for (const sim::RecordedRequest &r : asked)
        EXPECT_EQ(r.p2, QStringLiteral("t_occlic"));

    // Windows 46 to 48 show gigabytes: the ring of the first server, divided.
    auto back = open<Tm365back_f>();
    ASSERT_FALSE(back->rings.empty());
    const std::vector<HistPoint> want = korv::minichartpoints(back->rings[0], true, false);
    const int line = back->chart->data.find(back->servers.first());
    ASSERT_GE(line, 0);
    const auto &points = back->chart->data.lines()[size_t(line)].list;
    ASSERT_EQ(points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(points[i].pdata, want[i].value);
    // The raw values are megabytes: a divided point is a 1024th of its day's value.
    bool divided = false;
    for (int s = 0; s < trec365::kSlots && !divided; ++s)
        divided = back->rings[0].dat(s) >= 1024;
    EXPECT_TRUE(divided) << "the demo backs up more than a gigabyte some days";
}

TEST_F(AllServerWindows, TheLicensingSumReadsTheCheckedServersAgainOnEveryClick)
{
    auto w = open<Tm365occlic_f>();
    const int n = w->serverlist->count();
    ASSERT_GT(n, 1);
    w->updatecontent();
    w->updatecontent();
    // Every server once, all checked.
    ASSERT_EQ(w->serverlist->count(), n);
    QStringList names;
    for (int i = 0; i < n; ++i) {
        names.append(w->serverlist->item(i)->text());
        EXPECT_EQ(w->serverlist->item(i)->checkState(), Qt::Checked);
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), n);
    EXPECT_EQ(lines(w->chart), QStringList{QStringLiteral("dummy")});

    const auto total = [&] {
        int64_t sum = 0;
        for (const korv::LinePoint &p :
             w->chart->data.lines().empty() ? std::vector<korv::LinePoint>{} : w->chart->data.lines()[0].list)
            sum += p.pdata;
        return sum;
    };
    // The servers whose rings were read since before, sorted.
    const auto readfor = [&](qsizetype before) {
        QStringList out;
        for (const sim::RecordedRequest &r : rings(before)) {
            EXPECT_EQ(r.p2, QStringLiteral("t_occlic"));
            out.append(r.server);
        }
        out.sort();
        return out;
    };
    const int64_t all = total();
    qsizetype before = demo.rec->requests().size();
    w->serverlist->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_LT(total(), all);
    QStringList others = names.mid(1);
    others.sort();
    EXPECT_EQ(readfor(before), others) << "each checked server's ring is read again";

    before = demo.rec->requests().size();
    w->findChild<QPushButton *>(QStringLiteral("deselectallbut"))->click();
    EXPECT_TRUE(w->chart->data.lines().empty());
    EXPECT_TRUE(readfor(before).isEmpty());

    before = demo.rec->requests().size();
    w->findChild<QPushButton *>(QStringLiteral("selectallbut"))->click();
    EXPECT_EQ(total(), all);
    QStringList every = names;
    every.sort();
    EXPECT_EQ(readfor(before), every);
}

// A key chosen while the rings of another are read is read once they are in: the chart is drawn
// from the key that is checked, as a window opened on that key draws it.
TEST_F(AllServerWindows, AKeyChosenWhileRingsAreReadIsTheOneDrawn)
{
    auto reporting = open<Tm365dat_f>();
    reporting->radios[2]->click();
    ASSERT_EQ(reporting->occtype, QStringLiteral("nr_total"));

    auto w = open<Tm365dat_f>();
    const auto gate = demo.svc->hold(u'X', u'D', false);
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, w.get(), [&] {
        if (!gate->arrived())
            return;
        poll.stop();
        // "Reporting" while the rings of "Logical" are read.
        w->radios[2]->click();
        gate->release();
    });
    poll.start();
    const qsizetype before = demo.rec->requests().size();
    w->radios[1]->click();
    gate->release();
    EXPECT_FALSE(poll.isActive());

    EXPECT_TRUE(w->radios[2]->isChecked());
    EXPECT_EQ(w->occtype, QStringLiteral("nr_total"));
    const QList<sim::RecordedRequest> asked = rings(before);
    ASSERT_EQ(asked.size(), 2 * w->servers.size());
    for (qsizetype i = 0; i < asked.size(); ++i)
        EXPECT_EQ(asked[i].p2,
                  i < w->servers.size() ? QStringLiteral("n_total") : QStringLiteral("nr_total"));
    EXPECT_EQ(w->servers, reporting->servers);
    ASSERT_EQ(w->chart->data.lines().size(), reporting->chart->data.lines().size());
    for (size_t i = 0; i < w->chart->data.lines().size(); ++i) {
        const korv::LineObject &got = w->chart->data.lines()[i], &want = reporting->chart->data.lines()[i];
        EXPECT_EQ(got.key, want.key);
        ASSERT_EQ(got.list.size(), want.list.size()) << got.key.toStdString();
        for (size_t k = 0; k < got.list.size(); ++k)
            ASSERT_EQ(got.list[k].pdata, want.list[k].pdata) << got.key.toStdString() << " " << k;
    }
}

// The two-year charts as they open: a plot 500 pixels wide or more, two years on it, so the month
// names and day numbers on their time axis are thinned out until none runs into another, and
// those left still name the months.
TEST_F(AllServerWindows, TwoYearChartsReadAtTheSizeTheyOpen)
{
    const QStringList names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto check = [&](Tm365_f &w) {
        SCOPED_TRACE(w.windowTitle().toStdString());
        w.settarget(QStringLiteral("PROD01"), 0);
        w.show();
        QCoreApplication::processEvents();
        ASSERT_GT(w.chart->data.stop - w.chart->data.start, 600) << "two years of history";
        const korv::LineChartView *view = w.chart->sbmain;
        ASSERT_GE(view->viewport()->width(), 500) << "a readable first size";
        korv::ChartModel shown = view->model();
        shown.xfrom = view->shownfrom();
        shown.xto = view->shownto();
        QImage image(view->viewport()->size(), QImage::Format_RGB32);
        QPainter p(&image);
        p.setFont(view->viewport()->font());
        const std::vector<korv::ChartText> texts = korv::charttexts(shown, QRectF(image.rect()), p);
        int months = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_TRUE(QRectF(image.rect()).contains(texts[i].rect)) << texts[i].text.toStdString();
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i].rect.intersects(texts[j].rect))
                    << texts[i].text.toStdString() << " / " << texts[j].text.toStdString();
            months += names.contains(texts[i].text) ? 1 : 0;
        }
        EXPECT_GE(months, 6);
    };
    Tm365dat_f perserver(nullptr);
    check(perserver);
    Tm365dattot_f total(nullptr);
    check(total);
}

TEST_F(AllServerWindows, ArchiveLogUsageOfTheServer)
{
    auto w = open<Tarchloguse_f>();
    EXPECT_EQ(w->chart->ylabel, QStringLiteral("Percent used"));
    EXPECT_EQ(lines(w->chart), QStringList{QStringLiteral("Log usage")});
}

// A chart whose read failed says that its data could not be read, never that there is none; the
// next read that succeeds shows the data again.
TEST_F(AllServerWindows, AChartWhoseReadFailedSaysItWasNotRead)
{
    auto w = open<Tarchloguse_f>();
    ASSERT_FALSE(w->chart->sbmain->nodata());
    for (const int rc : {12, 0}) {
        SCOPED_TRACE(rc);
        demo.rec->answer(QStringLiteral("X/A"), [rc](const sim::RecordedRequest &) {
            return rc ? std::optional(sim::LocalReply{rc, {}}) : std::nullopt;
        });
        w->updatecontent();
        EXPECT_EQ(w->chart->sbmain->nodata(), rc != 0);
        EXPECT_EQ(w->chart->sbmain->notread(), rc != 0);
    }
}

// A ring the collector cannot give (a server it no longer knows) is named with its reason, once
// per server, while the others' rings come in.
TEST_F(AllServerWindows, ARingThatCannotBeReadNamesItsServer)
{
    std::vector<korv::PreparedRequest> requests;
    for (const char *server : {"PROD01", "GONE99", "PROD01", "GONE99"})
        requests.push_back(korv::preparerequest(u'X', QStringLiteral("D"), QStringLiteral("np_total"), {}, {},
                                                QLatin1String(server), 0));
    korv::RingFetch fetch(std::move(requests));
    bool fetching = false;
    ui->answer(plat::Answer::Ok);
    korv::waitforrings(fetch, fetching);
    EXPECT_TRUE(fetch.fetched(0));
    EXPECT_FALSE(fetch.fetched(1));
    EXPECT_TRUE(fetch.fetched(2));
    const korv::RequestResult r = fetch.result();
    EXPECT_EQ(r.asked, 2);
    EXPECT_EQ(r.count, 2);
    ASSERT_EQ(r.failed.size(), 1);
    EXPECT_EQ(r.failed[0].serv, QStringLiteral("GONE99"));
    EXPECT_EQ(r.failed[0].rc, 9995);
    const std::vector<testsupport::ShownDialog> shown = ui->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Error"));
    EXPECT_TRUE(shown[0].text.contains(
        QStringLiteral("1 of 2 servers did not answer: GONE99 (the server is unknown to "
                       "the collector")))
        << shown[0].text.toStdString();
}
