#pragma once
// A loopback address of the running test alone (127.a.b.c from its name and a salt). Tests
// listen there on a port the system gives (port 0), so that they never meet one another, a
// second run of the suite or a demo's node agent on its usual port.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <gtest/gtest.h>

namespace testsupport {

inline QString agentloopback(const char *salt)
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const uint h = qHash(QByteArray(info->test_suite_name()) + '.' + info->name() + salt);
    return QStringLiteral("127.%1.%2.%3").arg(10 + h % 200).arg((h >> 8) % 250).arg(2 + (h >> 16) % 250);
}

} // namespace testsupport
