/*
 * Exercises the simulated server as its callers use it: logon codes and password states, commands
 * and macros, calls from several threads, and the limits that end a select. Logon tests change an
 * administrator through runCommand() or setPasswordState() and then read the effect back through
 * checkLogon(), so the order of their lines matters. The limit test puts a hand-driven clock into
 * a SelectLimit, hands that to the server, and moves time itself while the select runs on another
 * thread.
 */
#include "simfixture.h"

#include "sim/collector/selectlimit.h"
#include "wire/clock.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>
#include <future>

using namespace sim;

TEST(IspServerLogon, ReturnCodesOfTheLogon)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    server->runCommand(QStringLiteral("lock admin HELPDESK"), QStringLiteral("ADMIN"));
    server->setPasswordState(QStringLiteral("ADM"), PasswordState::Valid); // unknown: no effect
    server->runCommand(QStringLiteral("reg admin EXPIRED expired"), QStringLiteral("ADMIN"));
    server->runCommand(QStringLiteral("reg admin MUSTCHANGE mustchange"), QStringLiteral("ADMIN"));
    // Lower case here for an administrator registered as EXPIRED: the table below expects 52 for
    // it, so the name must match without regard to case.
    server->setPasswordState(QStringLiteral("expired"), PasswordState::Expired);
    server->setPasswordState(QStringLiteral("MUSTCHANGE"), PasswordState::MustChange);
    // The last three states are tried with the right password, so the code comes from the state
    // and not from a mismatch: 61 locked, 52 expired, 9997 must change. A wrong password gives 137
    // and an unknown name 53. ADMIN gets only one wrong try, which stays below the lock limit.
    const struct { const char *admin, *password; int rc; } cases[] = {
        {"admin", "admin", 0},          {"ADMIN", "ADMIN", 0},
        {"admin", "wrong", 137},        {"NOBODY", "x", 53},
        {"HELPDESK", "helpdesk", 61},   {"EXPIRED", "expired", 52},
        {"MUSTCHANGE", "mustchange", 9997}, {"operator", "operator", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(server->checkLogon(QLatin1String(c.admin), QLatin1String(c.password)), c.rc)
            << c.admin << "/" << c.password;
}

TEST(IspServerLogon, TheConsolesLogonSelectTellsTheSystemPrivilege)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    // Sent as a command (request kind C), quotes as the request text carries them.
    const IspResult sys = server->runCommand(
        QStringLiteral("select system_priv from admins where admin_name='ADMIN'"), QStringLiteral("ADMIN"));
    ASSERT_EQ(sys.rc, 0);
    // The privilege is a word, not a flag; the check looks only at its first letter, where N means
    // no system privilege.
    EXPECT_FALSE(sys.rows.first().first().startsWith(u'N', Qt::CaseInsensitive));
    const IspResult op = server->runCommand(
        QStringLiteral("select system_priv from admins where admin_name='OPERATOR'"), QStringLiteral("OPERATOR"));
    ASSERT_EQ(op.rc, 0);
    EXPECT_TRUE(op.rows.first().first().startsWith(u'N'));
}

TEST(IspServerLogon, WrongPasswordsLockAtTheServersLimit)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    EXPECT_EQ(server->checkLogon(QStringLiteral("OPERATOR"), QStringLiteral("bad")), 137);
    EXPECT_EQ(server->checkLogon(QStringLiteral("OPERATOR"), QStringLiteral("operator")), 0); // resets the count
    // The three failures here still answer 137; only the next logon, with the right password,
    // shows the lock as 61. Had the success above not reset the count, the earlier failure would
    // make this loop reach three in its second round.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(server->checkLogon(QStringLiteral("OPERATOR"), QStringLiteral("bad")), 137);
    EXPECT_EQ(server->checkLogon(QStringLiteral("OPERATOR"), QStringLiteral("operator")), 61);
    server->runCommand(QStringLiteral("unlock admin OPERATOR"), QStringLiteral("ADMIN"));
    EXPECT_EQ(server->checkLogon(QStringLiteral("OPERATOR"), QStringLiteral("operator")), 0);
}

TEST(IspServerLogon, PasswordChangeThroughTheCollectorsAdministrator)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    server->setPasswordState(QStringLiteral("OPERATOR"), PasswordState::Expired);
    EXPECT_EQ(server->checkLogon(QStringLiteral("OPERATOR"), QStringLiteral("operator")), 52);
    // The collector runs the console's "upd adm" text with the administrator it holds.
    const IspResult r = server->runCommand(QStringLiteral("upd adm OPERATOR n3wsecret"), QStringLiteral("ADMIN"));
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.lines(), QStringList{QStringLiteral("ANR2071I Administrator OPERATOR updated.")});
    // The old password now gives 137 rather than 52, and the new one gives 0, so the update both
    // replaces the password and clears the expired state.
    EXPECT_EQ(server->checkLogon(QStringLiteral("OPERATOR"), QStringLiteral("operator")), 137);
    EXPECT_EQ(server->checkLogon(QStringLiteral("OPERATOR"), QStringLiteral("n3wsecret")), 0);
    // An administrator without system authority may change its own password, nothing more.
    EXPECT_EQ(server->runCommand(QStringLiteral("update admin operator other1"), QStringLiteral("OPERATOR")).rc, 0);
    EXPECT_EQ(server->checkLogon(QStringLiteral("OPERATOR"), QStringLiteral("other1")), 0);
    // The activity log never holds the passwords.
    const IspResult log = server->runSelect(
        QStringLiteral("select message from actlog where msgno=2017 and upper(message) like '%OPERATOR%'"),
        QStringLiteral("ADMIN"));
    // A select that finds nothing returns 11, so rc 0 also proves there are rows for the loop to
    // look at.
    ASSERT_EQ(log.rc, 0);
    for (const QStringList &row : log.rows) {
        // Compared without regard to case, because a password logged in upper case would be just
        // as readable.
        EXPECT_FALSE(row.first().contains(QStringLiteral("N3WSECRET"), Qt::CaseInsensitive)) << qPrintable(row.first());
        EXPECT_FALSE(row.first().contains(QStringLiteral("OTHER1"), Qt::CaseInsensitive)) << qPrintable(row.first());
    }
    // Masking also normalises an option: the keyword goes to upper case and its quotes are
    // dropped. The later cases cover a shortened keyword, serverpa, and a quoted password with a
    // blank in it, which must vanish as a whole.
    EXPECT_EQ(maskPasswords(QStringLiteral("reg admin X secret contact=\"a b\"")),
              QStringLiteral("reg admin X ?***? CONTACT=a b"));
    EXPECT_EQ(maskPasswords(QStringLiteral("set serverpa s3cret")), QStringLiteral("set serverpa ?***?"));
    EXPECT_EQ(maskPasswords(QStringLiteral("set ldappassword 'ldap secret'")),
              QStringLiteral("set ldappassword ?***?"));
}

TEST(IspServer, MacroTextsRunLineByLineAndStopAtTheFirstFailure)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    const IspResult r = server->runCommand(
        QStringLiteral("upd stg TAPEPOOL hi=70\r\nupd stg NOPOOL hi=70\nupd stg COPYPOOL desc=never"),
        QStringLiteral("ADMIN"));
    // The code is that of the failing second line. Two rows mean one answer from the first line
    // and one from the second; the third line, which would set the description to never, must not
    // run. The mixed line ends show that both kinds separate commands.
    EXPECT_EQ(r.rc, 11);
    EXPECT_EQ(r.rows.size(), 2);
    EXPECT_NE(server->runSelect(QStringLiteral("select description from stgpools where stgpool_name='COPYPOOL'"),
                                QStringLiteral("ADMIN")).rows.first().first(),
              QStringLiteral("never"));
}

TEST(IspServer, ConcurrentCallersShareOneServer)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    QList<QThread *> threads;
    std::atomic<int> failures{0};
    // t is captured by value because the loop changes it, the rest by reference, which holds
    // because the threads are joined before this function returns. Each thread alternates 15
    // updates and 15 selects, 180 calls in all, with hi values from 50 to 55.
    for (int t = 0; t < 6; ++t)
        threads.append(QThread::create([&, t] {
            for (int i = 0; i < 30; ++i) {
                const IspResult r = (i % 2)
                    ? server->runSelect(QStringLiteral("select count(*) from nodes"), QStringLiteral("ADMIN"))
                    : server->runCommand(QStringLiteral("upd stg TAPEPOOL hi=%1").arg(50 + t), QStringLiteral("ADMIN"));
                // Failures are counted in an atomic and checked once after the joins, which keeps
                // the test macros on the main thread.
                if (r.rc != 0)
                    ++failures;
            }
        }));
    for (QThread *th : threads)
        th->start();
    for (QThread *th : threads) {
        th->wait();
        delete th;
    }
    EXPECT_EQ(failures.load(), 0);
}

// A select that never ends, however it reaches the server, ends after thirty seconds of the
// collector's clock with the server's error, and leaves the server usable.
TEST(IspServerLimit, EveryWayASelectRunsEndsAfterItsTime)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    // Time moves only through advance(), so thirty seconds of the limit cost no real waiting.
    korv::ManualClock clock;
    SelectLimit limit;
    limit.setClock(&clock);
    server->setLimit(&limit);
    // The recursion has no end condition and count(*) needs all of its rows, so the statement can
    // never return a first row by itself.
    const QString runaway = QStringLiteral("select count(*) from (with recursive c(x) as (select 1 union all "
                                           "select x+1 from c) select x from c)");
    const QString message = QStringLiteral("ANR2914E SELECT: The statement ran longer than 30 seconds and was ended.");
    const std::function<IspResult()> ways[] = {
        [&] { return server->runSelect(runaway, QStringLiteral("ADMIN")); },
        [&] { return server->runCommand(runaway, QStringLiteral("ADMIN")); },
        [&] { return server->runCommand(runaway, QStringLiteral("ADMIN"), OutputForm::Text); },
        [&] { return server->runCommand(QStringLiteral("-displ=list ") + runaway, QStringLiteral("ADMIN")); },
        [&] { return server->runCommand(QStringLiteral("q status\n") + runaway, QStringLiteral("ADMIN")); },
    };
    int i = 0;
    for (const auto &way : ways) {
        SCOPED_TRACE(i++);
        // launch::async forces a thread of its own; a deferred call would not start before get(),
        // and the loop below would wait in vain.
        auto result = std::async(std::launch::async, way);
        QDeadlineTimer wrong(20000); // only ends a test that went wrong
        // The clock may move only once the select is counted as running. Advanced earlier, the
        // time would pass before the statement had started, and the 30000 ms below would not end
        // it.
        while (limit.running() == 0 && !wrong.hasExpired())
            QThread::yieldCurrentThread();
        ASSERT_EQ(limit.running(), 1);
        // Both sides of the limit: at 29999 ms the select must still run, and one more millisecond
        // makes the full 30000.
        clock.advance(29999);
        EXPECT_EQ(result.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
        clock.advance(1);
        const IspResult r = result.get();
        EXPECT_EQ(r.rc, 3);
        // contains() and not equality, since some of the ways print other lines too, such as the
        // answer to q status.
        EXPECT_TRUE(r.lines().contains(message)) << r.lines().join(u'|').toStdString();
        // Back to zero, which the wait loop of the next round relies on to notice its own select.
        EXPECT_EQ(limit.running(), 0);
        EXPECT_EQ(server->runSelect(QStringLiteral("select count(*) from nodes"), QStringLiteral("ADMIN")).rc, 0);
    }
    // Stopped, the statements end at once.
    limit.setStopped(true);
    // The clock is not advanced here, so only the stop can end this statement.
    EXPECT_EQ(server->runSelect(runaway, QStringLiteral("ADMIN")).rows.value(0).value(0), message);
}

TEST(IspServerLimit, AResultNoReplyCanCarryEndsTheSelect)
{
    auto server = testsupport::makeSimServer();
    ASSERT_TRUE(server);
    // Rows of a million characters, without end: forty of them fill the largest reply.
    const IspResult r = server->runSelect(
        QStringLiteral("select substr(hex(zeroblob(500000)),1,1000000) from (with recursive c(x) as "
                       "(select 1 union all select x+1 from c) select x from c)"),
        QStringLiteral("ADMIN"));
    // hex() writes two characters a byte, so 500000 zero bytes give the 1000000 characters of a
    // row, and forty rows reach 40000000. The select fails as a whole: the message is the only
    // row, with none of the rows read before it.
    EXPECT_EQ(r.rc, 3);
    EXPECT_EQ(r.rows, QList<QStringList>({{QStringLiteral(
                          "ANR2915E SELECT: The result is larger than 40000000 bytes and was not sent.")}}));
}
