// The request routine against the scripted UI port: the return-code table on its own, then
// over loopback against the simulated collector with injected faults.
#include "wire/clock.h"
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "core/request.h"
#include "wire/setrecs.h"
#include "sim/collector/service.h"
#include "tests/sim/collectorsim.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"
#include "tests/support/spin.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using testsupport::ScriptedUi;
using testsupport::spinUntil;

namespace {

QString err()
{
    return QStringLiteral("Error");
}

// Runs req on n command threads at once, the GUI thread handling their return codes meanwhile;
// their return codes, in thread order.
std::vector<int> onthreads(const korv::PreparedRequest &req, int n)
{
    std::atomic<int> finished{0};
    std::vector<int> rcs(size_t(n), -5);
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t)
        threads.emplace_back([&, t] {
            plat::StringGrid grid;
            korv::runrequest(req, korv::Receiver::of(grid), rcs[size_t(t)], nullptr, 0);
            ++finished;
        });
    EXPECT_TRUE(spinUntil([&] { return finished.load() == n; }));
    for (auto &th : threads)
        th.join();
    return rcs;
}

// Runs fn on the GUI thread once the current wait loop processes events.
void onGui(std::function<void()> fn)
{
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

} // namespace

// --- the return-code table ----------------------------------------------------------------

struct Handlerc : ::testing::Test
{
    testsupport::CleanState clean;
    ScriptedUi ui;
    void SetUp() override { korv::credentials().set(QStringLiteral("JOE"), plat::Secret(u"pw")); }
    korv::RcContext ctx(int rc)
    {
        korv::RcContext c;
        c.retcode = rc;
        c.collector = 0;
        c.server = QStringLiteral("SRV1");
        c.admin = QStringLiteral("JOE");
        c.generation = korv::credentials().generation();
        c.limitseconds = 20;
        return c;
    }
};

TEST_F(Handlerc, MessagesOfTheTable)
{
    const struct
    {
        int rc;
        const char16_t *text; // nullptr: no dialog
    } table[] = {
        {0, nullptr},
        {-1, nullptr},
        {3, nullptr}, // not a 6.1.0 select
        {57, nullptr},
        {9999, nullptr},
        {61, u"The administrator is locked !"},
        {109, u"There is a bad option in dsm.opt!"},
        {9992, u"Unknown communicaton error with the collector"},
        {9993, u"The command did not receive an answer within 20 seconds"},
        {9994, u"The collector and this viewer are at different version levels"},
        {9995, u"The selected server is unknown to the collector"},
    };
    for (const auto &row : table) {
        const int before = ui.count();
        if (row.text)
            ui.answer(plat::Answer::Ok);
        EXPECT_EQ(handlerc(ctx(row.rc)), row.rc);
        if (row.text) {
            ASSERT_EQ(ui.count(), before + 1) << row.rc;
            EXPECT_EQ(ui.shown().back().caption, err());
            EXPECT_EQ(ui.shown().back().text, QString::fromUtf16(row.text));
        } else {
            EXPECT_EQ(ui.count(), before) << row.rc;
        }
    }

    // A 9993 on a request that had no limit of its own comes from the collector, whose wait for
    // the server lasts 60 seconds: not "within 0 seconds".
    ui.answer(plat::Answer::Ok);
    korv::RcContext unlimited = ctx(9993);
    unlimited.limitseconds = 0;
    EXPECT_EQ(handlerc(unlimited), 9993);
    EXPECT_EQ(ui.shown().back().text,
              QStringLiteral("The command did not receive an answer within 60 seconds"));
}

TEST_F(Handlerc, CredentialCodesAskForRenewalAndRepeat)
{
    const struct
    {
        int rc;
        const char16_t *caption;
        const char16_t *text;
    } table[] = {
        {53, u"New logon", u"The server does not recognize this administrator : JOE"},
        {137, u"New logon", u"The password for this administrator is not valid : JOE"},
        {52, u"Change password", u""},
        {9997, u"Change password", u""},
    };
    for (const auto &row : table) {
        // Renewed: repeat under the new credentials.
        ui.renew(QStringLiteral("ANN"), QStringLiteral("new%1").arg(row.rc));
        EXPECT_EQ(handlerc(ctx(row.rc)), korv::kRcRepeat);
        const korv::Credentials now = korv::credentials().snapshot();
        EXPECT_EQ(now.password.view(), QStringLiteral("new%1").arg(row.rc));
        EXPECT_EQ(now.admin, row.rc == 52 || row.rc == 9997 ? QStringLiteral("JOE") : QStringLiteral("ANN"));
        korv::credentials().set(QStringLiteral("JOE"), plat::Secret(u"pw"));

        // Declined: the code itself, credentials unchanged.
        ui.answer(plat::Answer::Cancel);
        const uint64_t gen = korv::credentials().generation();
        EXPECT_EQ(handlerc(ctx(row.rc)), row.rc);
        EXPECT_EQ(korv::credentials().generation(), gen);
        EXPECT_EQ(ui.shown().back().caption, QString::fromUtf16(row.caption));
        EXPECT_EQ(ui.shown().back().text, QString::fromUtf16(row.text));

        // Declined once, the collector's further refusals under the same credentials ask nobody
        // (a gadget's request every few seconds); another collector still asks.
        const int asked = ui.count();
        EXPECT_EQ(handlerc(ctx(row.rc)), row.rc);
        EXPECT_EQ(handlerc(ctx(row.rc)), row.rc);
        EXPECT_EQ(ui.count(), asked);
        korv::RcContext other = ctx(row.rc);
        other.collector = 1;
        ui.answer(plat::Answer::Cancel);
        EXPECT_EQ(handlerc(other), row.rc);
        EXPECT_EQ(ui.count(), asked + 1);
        // New credentials ask again (the next row's renewal).
        korv::credentials().set(QStringLiteral("JOE"), plat::Secret(u"pw"));
    }

    // Failed under credentials that were renewed since: repeated without asking.
    korv::RcContext stale = ctx(53);
    korv::credentials().setPassword(plat::Secret(u"fresh"));
    const int before = ui.count();
    EXPECT_EQ(handlerc(stale), korv::kRcRepeat);
    EXPECT_EQ(ui.count(), before);
}

// The re-logon and password change dialogs name the administrator and the server they renew
// the logon on. A request sent before anyone logged on has no administrator: no dialog, the
// code goes back as it is. A collector-wide request names no server: the dialog takes the
// collector's current server, and without one it does not open.
TEST_F(Handlerc, ARenewalAlwaysNamesAnAdministratorAndAServer)
{
    std::vector<korv::RenewRequest> asked;
    korv::setcredentialrenewer([&](const korv::RenewRequest &r) -> std::optional<korv::RenewedLogon> {
        asked.push_back(r);
        return std::nullopt;
    });
    currentcol = 0;
    for (const int rc : {53, 137, 52, 9997}) {
        SCOPED_TRACE(rc);
        asked.clear();
        servernum = -1;
        korv::RcContext noadmin = ctx(rc);
        noadmin.admin.clear();
        EXPECT_EQ(handlerc(noadmin), rc);
        korv::RcContext noserver = ctx(rc);
        noserver.server.clear();
        EXPECT_EQ(handlerc(noserver), rc);
        EXPECT_TRUE(asked.empty());

        servarr.row(-1)[3].setInuse(true);
        servarr.row(-1)[3].setCon(tservrec::conName, u"PROD01");
        servernum = 3;
        EXPECT_EQ(handlerc(noserver), rc);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].server, QStringLiteral("PROD01"));
        EXPECT_EQ(asked[0].admin, QStringLiteral("JOE"));
        // Declined, the collector asks no more under these credentials: new ones for the next code.
        korv::credentials().set(QStringLiteral("JOE"), plat::Secret(u"pw"));
    }
    EXPECT_EQ(ui.count(), 0);
}

TEST_F(Handlerc, TheSelectWarningBelongsToTheTargetServer)
{
    currentcol = 0;
    tservrow &row = servarr.row(0);
    row[2].setInuse(true);
    row[2].setCon(tservrec::conName, u"OLD61");
    row[2].setTsmvers(610);
    row[4].setInuse(true);
    row[4].setCon(tservrec::conName, u"NEW81");
    row[4].setTsmvers(813);
    plat::StringGrid grid;
    grid.setRowCount(3);
    grid.setCell(0, 0, QStringLiteral("ANR2034E SELECT: No match found"));
    grid.setCell(0, 2, QStringLiteral("ANS8001I Return code 3."));

    // The main window shows the 6.1.0 server; the request went to the 8.1 one: no warning.
    servernum = 2;
    korv::RcContext c = ctx(3);
    c.kind = u'S';
    c.p1 = QStringLiteral("select * from nodes");
    c.grid = &grid;
    c.servslot = 4;
    EXPECT_EQ(handlerc(c), 3);
    EXPECT_EQ(ui.count(), 0);

    // And the other way round.
    servernum = 4;
    c.servslot = 2;
    ui.answer(plat::Answer::Ok);
    EXPECT_EQ(handlerc(c), 3);
    ASSERT_EQ(ui.count(), 1);
    EXPECT_EQ(ui.shown()[0].caption, QStringLiteral("Problem with TSM 6.1"));
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("select * from nodes\nANR2034E SELECT: No match found\n"
                                                 "ANS8001I Return code 3."));

    c.p1 = QStringLiteral("q node");
    EXPECT_EQ(handlerc(c), 3);
    EXPECT_EQ(ui.count(), 1);
}

// --- over loopback ---------------------------------------------------------------------------

struct Loopback : ::testing::Test
{
    testsupport::CleanState clean;
    QTemporaryDir state;
    std::unique_ptr<sim::CollectorService> svc;
    std::unique_ptr<ScriptedUi> ui;
    std::mutex logMutex;
    QStringList log;
    std::vector<int> noConnection;

    void SetUp() override
    {
        sim::CollectorConfig cfg;
        cfg.stateDir = state.path();
        svc = std::make_unique<sim::CollectorService>(cfg);
        svc->setLog([this](const QString &line) {
            std::lock_guard lock(logMutex);
            log << line;
        });
        QString error;
        ASSERT_TRUE(svc->start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        testsupport::useLoopbackCollector(svc->port());
        currentcol = 0;
        korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"secret"));
        korv::setnoconnectionhandler([this](int c) { noConnection.push_back(c); });
        ui = std::make_unique<ScriptedUi>();
    }
    void TearDown() override
    {
        ui.reset();
        korv::setnoconnectionhandler(nullptr);
        korv::setClock(nullptr);
        svc.reset();
    }
    void fault(const char *text)
    {
        const auto f = sim::parseFault(QString::fromLatin1(text));
        ASSERT_TRUE(f);
        svc->addFault(*f);
    }
    int served(const QString &key)
    {
        std::lock_guard lock(logMutex);
        return int(log.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(key) + u' ')).size());
    }
    // A current server on the collector, which a renewal of the logon verifies on when the
    // request named none.
    static void currentserver(const char16_t *name)
    {
        servarr.row(-1)[0].setInuse(true);
        servarr.row(-1)[0].setCon(tservrec::conName, QString::fromUtf16(name));
        servernum = 0;
    }
};

TEST_F(Loopback, HelloAndTypedHelpers)
{
    const korv::HelloResult h = korv::hello(0);
    EXPECT_EQ(h.rc, 0);
    EXPECT_EQ(h.version, QStringLiteral("9.5.1.0"));

    tservrow row;
    int rc = -5;
    EXPECT_TRUE(korv::serverTable(-1, row, rc));
    EXPECT_EQ(rc, 0);

    // A text is stored after it was read with its guard; no file is a text too.
    korv::ReadGuard notes(QStringLiteral("The notes"));
    EXPECT_EQ(korv::readText('X', QStringLiteral("notes.txt"), 0, {}, nullptr, &notes).text, QString());
    ASSERT_TRUE(notes.isread());
    EXPECT_EQ(korv::storeText(notes, 'X', QStringLiteral("notes.txt"), QStringLiteral("line one"), 0, {}), 0);
    EXPECT_EQ(korv::readText('X', QStringLiteral("notes.txt"), 0, {}).text, QStringLiteral("line one"));
    EXPECT_EQ(korv::deleteFile(notes, 'B', QStringLiteral("notes.txt"), 0, {}), 0);
    EXPECT_EQ(korv::readText('X', QStringLiteral("notes.txt"), 0, {}).text, QString());
    EXPECT_EQ(ui->count(), 0);
}

TEST_F(Loopback, LowerCaseKindsAreTheSameRequest)
{
    for (QChar kind : {QChar(u'X'), QChar(u'x')}) {
        QByteArray raw;
        int rc = -5;
        const int n = testcmd(kind, QStringLiteral("I"), {}, {}, {}, {}, korv::Receiver::of(raw, tservrow::size), 0,
                              rc, nullptr, 5);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(n, tservrow::size);
        EXPECT_EQ(raw.size(), tservrow::size);
    }
    EXPECT_EQ(served(QStringLiteral("X/I")), 2);
}

TEST_F(Loopback, BypassrcKeepsEveryDialogAway)
{
    fault("rc=53,once@E");
    plat::StringGrid grid;
    int rc = 0;
    testcmd(u'E', {}, {}, {}, QString::fromUtf16(korv::kBypassRc), {}, korv::Receiver::of(grid), 0, rc, nullptr, 0);
    EXPECT_EQ(rc, 53);
    EXPECT_EQ(ui->count(), 0);
    EXPECT_EQ(served(QStringLiteral("E")), 1);
}

TEST_F(Loopback, RepeatAskedOnceIsSentTwice)
{
    fault("rc=9996,once@O/L");
    const korv::HelloResult h = korv::hello(0);
    EXPECT_EQ(h.rc, 0);
    EXPECT_EQ(h.version, QStringLiteral("9.5.1.0"));
    EXPECT_EQ(served(QStringLiteral("O/L")), 2);
    EXPECT_EQ(ui->count(), 0);
}

TEST_F(Loopback, RepeatAskedForeverIsGivenUp)
{
    fault("rc=9996@O/L");
    ui->answer(plat::Answer::Ok);
    const korv::HelloResult h = korv::hello(0);
    EXPECT_EQ(h.rc, korv::kRcRepeat);
    EXPECT_EQ(served(QStringLiteral("O/L")), 1 + korv::kMaxCollectorRepeats);
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].caption, err());
}

TEST_F(Loopback, LimitedWaitRunsOutOnTheClock)
{
    korv::ManualClock clock;
    korv::setClock(&clock);
    for (int limit : {1, 7}) {
        // The reply is held; the clock moves on once the collector has the request.
        const auto gate = svc->hold(u'O', u'L');
        onGui([&clock, gate, limit] {
            EXPECT_TRUE(gate->waitArrived());
            clock.advance(limit * 1000 - korv::kTickMs);
            onGui([&clock] { clock.advance(korv::kTickMs); });
        });
        ui->answer(plat::Answer::Ok);
        const korv::HelloResult h = korv::hello(0, limit);
        EXPECT_EQ(h.rc, proto::kRcWaitExpired);
        EXPECT_EQ(ui->shown().back().text,
                  QStringLiteral("The command did not receive an answer within %1 %2")
                      .arg(limit)
                      .arg(limit == 1 ? QStringLiteral("second") : QStringLiteral("seconds")));
    }
    EXPECT_EQ(clock.tickerCount(), 0);
}

// A 9993 the collector answers itself, to a request without a limit of the console's own.
TEST_F(Loopback, TheCollectorsOwnTimeOutNamesItsSixtySeconds)
{
    fault("rc=9993,once@O/L");
    ui->answer(plat::Answer::Ok);
    const korv::HelloResult h = korv::hello(0, 0);
    EXPECT_EQ(h.rc, proto::kRcWaitExpired);
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].text, QStringLiteral("The command did not receive an answer within 60 seconds"));
}

TEST_F(Loopback, RefusedConnectionIsToldToTheMainWindowOnly)
{
    fault("refuse");
    for (const QString &p4 : {QString(), QString::fromUtf16(korv::kBypassRc)}) {
        plat::StringGrid grid;
        grid.setCell(0, 0, QStringLiteral("stale"));
        int rc = 0;
        const int rows = testcmd(u'S', QStringLiteral("select 1"), {}, {}, p4, QStringLiteral("SRV1"),
                                 korv::Receiver::of(grid), 0, rc, nullptr, 0);
        EXPECT_EQ(rc, proto::kRcNoConnection);
        EXPECT_EQ(rows, 0);
        EXPECT_EQ(grid.cell(0, 0), QString()); // a table request starts from an empty grid
    }
    EXPECT_EQ(noConnection, (std::vector<int>{0, 0}));
    EXPECT_EQ(ui->count(), 0);
}

TEST_F(Loopback, UploadAnswered52ChangesThePasswordAndUploadsAgain)
{
    fault("rc=52,once@Z/A");
    currentserver(u"SRV1");
    tsetrec rec;
    rec.setStr(1, u"smtp.example");
    rec.setloaded(true);
    ui->renew({}, QStringLiteral("n3w"));
    EXPECT_EQ(korv::uploadrecord(rec, 0, -1, {}), 0);
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].caption, QStringLiteral("Change password"));
    EXPECT_EQ(served(QStringLiteral("Z/A")), 2);
    EXPECT_EQ(svc->collector().record('A', -1), rec.bytes());
    EXPECT_EQ(korv::credentials().snapshot().password.view(), QStringLiteral("n3w"));
}

TEST_F(Loopback, AFailedReadIsNeverStoredOrUploaded)
{
    // A text whose read failed is neither stored nor deleted, and the user is told which.
    ASSERT_TRUE(
        svc->collector().files(sim::Area::Files).write(QStringLiteral("notes.txt"), QByteArray("kept")));
    fault("rc=9999,once@O/X");
    korv::ReadGuard notes(QStringLiteral("The notes"));
    EXPECT_EQ(korv::readText('X', QStringLiteral("notes.txt"), 0, {}, nullptr, &notes).rc, 9999);
    EXPECT_FALSE(notes.isread());
    ui->answer(plat::Answer::Ok);
    EXPECT_EQ(korv::storeText(notes, 'X', QStringLiteral("notes.txt"), QString(), 0, {}), proto::kRcRefused);
    ui->answer(plat::Answer::Ok);
    EXPECT_EQ(korv::deleteFile(notes, 'B', QStringLiteral("notes.txt"), 0, {}), proto::kRcRefused);
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The notes could not be read from the collector. Nothing is "
                             "saved, so that the collector keeps what it holds."));
    EXPECT_EQ(served(QStringLiteral("P/X")) + served(QStringLiteral("Y/B")), 0);
    EXPECT_EQ(svc->collector().files(sim::Area::Files).read(QStringLiteral("notes.txt")).value(),
              QByteArray("kept"));

    tsetrec stored;
    stored.setStr(13, u"vault.ftp.example");
    stored.setIntv(21, 30);
    ASSERT_EQ(svc->collector().storeRecord('A', -1, stored.bytes()), 0);

    // Cut short: not loaded, and the save is refused before anything is sent.
    fault("cut,once@X/H");
    tsetrec rec;
    ui->answer(plat::Answer::Ok);
    EXPECT_NE(korv::downloadrecord(rec, 0, {}), 0);
    EXPECT_FALSE(rec.loaded());
    ui->answer(plat::Answer::Ok);
    EXPECT_EQ(korv::uploadrecord(rec, 0, -1, {}), proto::kRcRefused);
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The global settings could not be read from the collector. "
                             "Nothing is saved, so that the collector keeps what it "
                             "holds."));
    EXPECT_EQ(served(QStringLiteral("Z/A")), 0);
    EXPECT_EQ(svc->collector().record('A', -1), stored.bytes());

    // A whole download round-trips every byte the console did not change.
    EXPECT_EQ(korv::downloadrecord(rec, 0, {}), 0);
    ASSERT_TRUE(rec.loaded());
    EXPECT_EQ(rec.str(13), QStringLiteral("vault.ftp.example"));
    rec.setIntv(18, 25);
    EXPECT_EQ(korv::uploadrecord(rec, 0, -1, {}), 0);
    tsetrec expected = stored;
    expected.setIntv(18, 25);
    EXPECT_EQ(svc->collector().record('A', -1), expected.bytes());
}

TEST_F(Loopback, TwoCommandThreadsWithOneExpiredLogonShowOneDialog)
{
    fault("rc=53,once@E");
    fault("rc=53,once@E");
    currentserver(u"SRV1");
    // The dialog stays open until the other thread's code waits for the GUI thread too.
    ui->whileOpen([] { spinUntil([] { return korv::pendinghandlerc() >= 1; }); });
    ui->renew(QStringLiteral("ANN"), QStringLiteral("annpw"));

    const korv::PreparedRequest req = korv::preparerequest(u'E', {}, {}, {}, {}, {}, 0);
    EXPECT_EQ(onthreads(req, 2), (std::vector<int>{0, 0}));
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].caption, QStringLiteral("New logon"));
    EXPECT_EQ(served(QStringLiteral("E")), 4);
}

// A refused logon that the user does not renew opens one dialog per collector: the other
// thread's refusal, queued behind the dialog, and later ones under the same credentials come
// back as they are.
TEST_F(Loopback, RefusedLogonDeclinedOnceAsksNoMoreForThatCollector)
{
    fault("rc=137@E");
    currentserver(u"SRV1");
    ui->whileOpen([] { spinUntil([] { return korv::pendinghandlerc() >= 1; }); });
    ui->answer(plat::Answer::Cancel);

    const korv::PreparedRequest req = korv::preparerequest(u'E', {}, {}, {}, {}, {}, 0);
    EXPECT_EQ(onthreads(req, 2), (std::vector<int>{137, 137}));
    // The GUI thread's own request afterwards.
    plat::StringGrid grid;
    int rc = -5;
    korv::runrequest(req, korv::Receiver::of(grid), rc, nullptr, 0);
    EXPECT_EQ(rc, 137);
    ASSERT_EQ(ui->count(), 1);
    EXPECT_EQ(ui->shown()[0].caption, QStringLiteral("New logon"));
}
