// Periodic check results merged over every online collector, with the acknowledge sent to the
// collector the row came from, and the kind of a result read from its kind text.
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "core/topbar.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/attention.h"
#include "sim/collector/cmdrecorder.h"
#include "sim/collector/faults.h"
#include "sim/collector/healthchecks.h"
#include "sim/collector/service.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"
#include "tests/support/simservers.h"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

TEST(CheckKind, ReadFromTheKindText)
{
    struct Case
    {
        const char *text;
        int kind;
        const char *action;
        int win;
    };
    const Case cases[] = {{"[105]", 5, "Go to drives", 93}, {"[3]", 3, "", 0},     {"x", 0, "Go to DB handling", 51},
                          {"[abc]", 0, "Go to DB handling", 51}, {"[107]", 7, "Show I/O errors", 175},
                          {"[142]", 42, "", 0},                  {"", 0, "Go to DB handling", 51}};
    for (const Case &c : cases) {
        const int kind = korv::checkkind(QLatin1String(c.text));
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_EQ(korv::checkaction(kind).text, QLatin1String(c.action)) << c.text;
        EXPECT_EQ(korv::checkaction(kind).win, c.win) << c.text;
    }
}

// Collector 0 (recording front) with SRVA, collector 1 with SRVC and SRVD; collector 2 in use
// but offline.
struct PeriodicChecks : ::testing::Test
{
    QTemporaryDir state[2];
    testsupport::CleanState clean;
    std::unique_ptr<sim::CollectorService> svc[2];
    std::unique_ptr<sim::CommandRecorder> rec[2];
    std::unique_ptr<testsupport::ScriptedUi> ui;

    void SetUp() override
    {
        for (int c = 0; c < 2; ++c) {
            sim::CollectorConfig cfg;
            cfg.stateDir = state[c].path();
            svc[c] = std::make_unique<sim::CollectorService>(cfg);
            ASSERT_TRUE(svc[c]->start());
            rec[c] = std::make_unique<sim::CommandRecorder>(svc[c]->endpoint());
            ASSERT_TRUE(rec[c]->start());
            colarr[c].setInuse(true);
            colarr[c].setOnline(true);
            colarr[c].setHost(u"127.0.0.1");
            colarr[c].setPort(rec[c]->port());
        }
        colarr[2].setInuse(true);
        colarr[2].setOnline(false);
        ASSERT_GE(testsupport::defineserver(svc[0]->collector(), servarr.row(0), QStringLiteral("SRVA"), 720), 0);
        ASSERT_GE(testsupport::defineserver(svc[1]->collector(), servarr.row(1), QStringLiteral("SRVC"), 813), 0);
        ASSERT_GE(testsupport::defineserver(svc[1]->collector(), servarr.row(1), QStringLiteral("SRVD"), 813), 0);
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
        for (auto &r : rec)
            r.reset();
        for (auto &s : svc)
            s.reset();
    }
};

TEST_F(PeriodicChecks, ResultsOfAllCollectorsAndTheAcknowledgeGoesToTheRowsCollector)
{
    Tattention_f w(nullptr);
    ASSERT_TRUE(w.settarget(QStringLiteral("SRVA"), 0));
    Theadgrid_f *hg = w.list->hg;
    ASSERT_EQ(hg->rowcount(), 6);
    // Every result of both online collectors, each row knowing the collector it came from.
    int fromfirst = 0;
    for (int r = 0; r < hg->rowcount(); ++r) {
        const int col = hg->objectat(1, r);
        EXPECT_EQ(hg->cellat(0, r) == QStringLiteral("SRVA"), col == 0);
        fromfirst += col == 0 ? 1 : 0;
        EXPECT_EQ(hg->cellat(5, r), QStringLiteral("Acknowledge"));
        EXPECT_EQ(hg->cellat(3, r), korv::checkaction(hg->objectat(0, r)).text);
    }
    EXPECT_EQ(fromfirst, 2);

    // Acknowledge a result of SRVD on collector 1.
    int row = -1;
    for (int r = 0; r < hg->rowcount() && row < 0; ++r)
        if (hg->cellat(0, r) == QStringLiteral("SRVD"))
            row = r;
    ASSERT_GE(row, 0);
    rec[0]->clear();
    rec[1]->clear();
    w.hgactionclick(5, row);
    QStringList acks[2];
    for (int c = 0; c < 2; ++c)
        for (const sim::RecordedRequest &q : rec[c]->requests())
            if (q.key == QStringLiteral("P/K"))
                acks[c] << q.p2;
    EXPECT_TRUE(acks[0].isEmpty());
    ASSERT_EQ(acks[1].size(), 1);
    EXPECT_EQ(w.tb->msglabel->text(), QStringLiteral("This check has now been disabled for 6 hours"));
    // Hidden for six hours, and the list was read again.
    EXPECT_EQ(hg->rowcount(), 5);
    for (const QStringList &r : sim::checkResults(svc[1]->collector()))
        EXPECT_NE(r.value(7), acks[1].first());
}

// A collector that refuses the results adds none; those of the other stay listed, and the
// status names the collector whose results are missing, not the server the window was opened on.
TEST_F(PeriodicChecks, ACollectorThatFailsIsNamedAndTheOthersResultsStay)
{
    colarr[0].setName(u"Main collector");
    colarr[1].setName(u"Backup site");
    svc[1]->addFault(*sim::parseFault(QStringLiteral("rc=12@Q/F")));
    Tattention_f w(nullptr);
    ASSERT_TRUE(w.settarget(QStringLiteral("SRVA"), 0));
    Theadgrid_f *hg = w.list->hg;
    ASSERT_EQ(hg->rowcount(), 2);
    for (int r = 0; r < hg->rowcount(); ++r) {
        EXPECT_EQ(hg->cellat(0, r), QStringLiteral("SRVA"));
        EXPECT_EQ(hg->objectat(1, r), 0);
    }
    EXPECT_EQ(w.list->status->text(), QStringLiteral("Backup site did not answer: return code 12"));
}

// The demo results pair each check with a message of its own kind, so that the go-to action a
// row offers leads to the window its message is about.
TEST_F(PeriodicChecks, EachDemoResultOffersTheActionOfItsMessage)
{
    const std::map<QString, QString> expected = {
        {QStringLiteral("Go to DB handling"), QStringLiteral("Database usage is higher than 85 percent")},
        {QStringLiteral("Go to log handling"), QStringLiteral("Active log is more than 80 percent full")},
        {QStringLiteral("Show requests"), QStringLiteral("2 mount requests are outstanding")},
        {QString(), QStringLiteral("Library LIB1 has fewer than 5 scratch volumes")},
        {QStringLiteral("Go to sessions"),
         QStringLiteral("Client sessions have been waiting for more than 60 minutes")},
        {QStringLiteral("Go to drives"), QStringLiteral("Drive DRIVE03 is offline")},
        {QStringLiteral("Go to paths"), QStringLiteral("Path to drive DRIVE03 is offline")},
        {QStringLiteral("Show I/O errors"), QStringLiteral("3 I/O errors in the last 24 hours")}};
    for (int i = 0; i < 9; ++i)
        ASSERT_GE(testsupport::defineserver(svc[0]->collector(), servarr.row(0),
                                            QStringLiteral("EXTRA%1").arg(i), 813),
                  0);
    Tattention_f w(nullptr);
    ASSERT_TRUE(w.settarget(QStringLiteral("SRVA"), 0));
    Theadgrid_f *hg = w.list->hg;
    std::set<QString> seen;
    for (int r = 0; r < hg->rowcount(); ++r) {
        const QString message = hg->cellat(4, r);
        seen.insert(message);
        const auto it = expected.find(hg->cellat(3, r));
        if (it != expected.end() && it->second == message)
            continue;
        // Kind 3 and the archive log check have no window to go to.
        EXPECT_TRUE(hg->cellat(3, r).isEmpty()) << message.toStdString();
        EXPECT_TRUE(message == QStringLiteral("Library LIB1 has fewer than 5 scratch volumes") ||
                    message == QStringLiteral("Archive log file space has less than 10 GB left"))
            << message.toStdString();
    }
    EXPECT_EQ(seen.size(), 9u);
}
