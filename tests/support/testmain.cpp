// Shared main() of every test program: a private HOME with its own XDG folders, so that no
// test reads or writes the developer's settings, and a Qt application object for the run (a
// QApplication in the widget test programs, which build this file with KORV_TEST_WIDGETS), and
// the registrations of the libraries the program links (registerlibraries, one definition per
// program from tests/support/register_*.cpp), which korv::resetstate() restores after each test.
// Tests listed from those registrations are added after them (tests/support/testmain.h).
#include "tests/support/testmain.h"

#ifdef KORV_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace testsupport {
void registerlibraries();

namespace {
std::vector<std::function<void()>> &testregistrations()
{
    static std::vector<std::function<void()>> list;
    return list;
}
} // namespace

bool addtestregistration(std::function<void()> fn)
{
    testregistrations().push_back(std::move(fn));
    return true;
}
} // namespace testsupport

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", root.constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TestApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    testsupport::registerlibraries();
    for (const auto &fn : testsupport::testregistrations())
        fn();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
