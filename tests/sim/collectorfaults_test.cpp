// Faults injected into the simulated collector, as the console's request routine sees them.

#include "collectorsim.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using testsupport::SimCollector;

TEST(SimFaultText, ParsesWhatTheHelpDescribesAndRefusesTheRest)
{
    const struct
    {
        const char *text;
        bool ok;
    } cases[] = {
        {"refuse", true}, {"refuse=3000", true}, {"close", true}, {"close@O/L", true},
        {"delay=150@X/I", true}, {"cut@C", true}, {"rc=9996,once@C", true}, {"rc=9997", true},
        {"refuse,once", false}, {"refuse@C", false}, {"delay", false}, {"delay=-1", false},
        {"rc=abc", false}, {"cut@CC", false}, {"rc=1,twice", false}, {"bogus", false},
    };
    for (const auto &c : cases) {
        const auto fault = sim::parseFault(QLatin1String(c.text));
        EXPECT_EQ(fault.has_value(), c.ok) << c.text;
        if (fault) { // the text form is the one the fault was given in
            EXPECT_EQ(sim::faultText(*fault), QLatin1String(c.text));
        }
    }
    const auto f = sim::parseFault(QStringLiteral("rc=9996,once@X/i"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->matches(u'x', u'I'));
    EXPECT_FALSE(f->matches(u'X', u'C'));
    EXPECT_FALSE(f->matches(u'O', u'I'));
}

TEST_F(SimCollector, EachFaultGivesWhatTheConsoleExpects)
{
    const struct
    {
        const char *fault;
        int firstRc, secondRc; // the faulted request, then the same request again
    } cases[] = {
        {"close", 9992, 9992},
        {"close,once@O/L", 9992, 0},
        {"cut@O/L", 9992, 9992},
        {"cut,once@Z", 9992, 0},  // an upload's reply has no payload: half its header comes
        {"rc=9996,once", 9996, 0},
        {"rc=9997@O", 9997, 9997},
        {"rc=9996@X/I", 0, 0},    // another request: not affected
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        svc->clearFaults();
        svc->addFault(*sim::parseFault(QLatin1String(c.fault)));
        const bool isUpload = QByteArray(c.fault).endsWith("@Z");
        auto once = [&] {
            return isUpload ? upload('A', QByteArray(2200, 'a'), -1)
                            : call(u"O", QString(), u"L", QString(), QString(), QString(), QString(), QString());
        };
        const proto::Reply first = once();
        EXPECT_EQ(first.retcode, c.firstRc);
        EXPECT_EQ(first.delivered, c.firstRc != 9992);
        EXPECT_EQ(once().retcode, c.secondRc);
    }
    svc->clearFaults();
    EXPECT_EQ(call(u"X", QString(), u"I").raw.size(), 26288);
}

TEST_F(SimCollector, RefusedConnectionsAndDelays)
{
    svc->addFault(*sim::parseFault(QStringLiteral("refuse")));
    EXPECT_EQ(call(u"X", QString(), u"E").retcode, -1);
    svc->clearFaults();
    EXPECT_EQ(call(u"X", QString(), u"E").retcode, 0);

    // The reply comes, only later; other requests are served meanwhile.
    svc->addFault(*sim::parseFault(QStringLiteral("delay=150@O/L")));
    QElapsedTimer timer;
    timer.start();
    const proto::Reply late = call(u"O", QString(), u"L");
    EXPECT_GE(timer.elapsed(), 150);
    EXPECT_EQ(late.retcode, 0);
    EXPECT_EQ(late.grid.cell(0, 0).left(3), QStringLiteral("9.5"));

}
