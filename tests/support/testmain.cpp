// Shared main() of every test program: a private HOME with its own XDG folders, so that no
// test reads or writes the developer's settings, and a Qt application object for the run (a
// QApplication in the widget test programs, which build this file with KORV_TEST_WIDGETS), and
// the registrations of the libraries the program links (registerlibraries, one definition per
// program from tests/support/register_*.cpp), which korv::resetstate() restores after each test.
// Tests listed from those registrations are added after them (tests/support/testmain.h).
#include "tests/support/testmain.h"
#include "tests/support/testclock.h"

#ifdef KORV_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSize>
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

namespace {
QSize &screensize()
{
    static QSize size;
    return size;
}

// The offscreen platform reads its screens from a file named in its options.
void configurescreen(const QString &folder)
{
    const QSize size = screensize();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (size.isEmpty() || (!platform.isEmpty() && platform != "offscreen"))
        return;
    const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("testscreen")},
                             {QStringLiteral("x"), 0},
                             {QStringLiteral("y"), 0},
                             {QStringLiteral("width"), size.width()},
                             {QStringLiteral("height"), size.height()},
                             {QStringLiteral("logicalDpi"), 96},
                             {QStringLiteral("logicalBaseDpi"), 96},
                             {QStringLiteral("dpr"), 1}};
    const QJsonObject config{{QStringLiteral("synchronousWindowSystemEvents"), false},
                             {QStringLiteral("windowFrameMargins"), true},
                             {QStringLiteral("screens"), QJsonArray{screen}}};
    QFile file(folder + QStringLiteral("/screen.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(config).toJson()) < 0)
        return;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.fileName().toUtf8());
}
} // namespace

bool usescreen(int width, int height)
{
    screensize() = QSize(width, height);
    return true;
}

// The simulated servers a test generates are kept in the build's test cache for this build of
// the program and copied when another test generates the same (KORV_SIM_GENCACHE); what earlier
// builds of the program kept there goes.
void keepgenerations()
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString prefix = QStringLiteral("gen-") + program.fileName() + u'-';
    const QString folder = prefix + QString::number(program.lastModified().toMSecsSinceEpoch());
    const QDir root(QStringLiteral(KORV_TEST_CACHE_DIR));
    for (const QFileInfo &old :
         root.entryInfoList({prefix + QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot))
        if (old.fileName() != folder)
            QDir(old.absoluteFilePath()).removeRecursively();
    qputenv("KORV_SIM_GENCACHE", root.filePath(folder).toUtf8());
}

// Gives every test a fresh default clock at the test instant, so that no test depends on the
// real date, hour or time zone.
class TestClockListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_clock = std::make_unique<TestClock>();
        korv::setDefaultClock(m_clock.get());
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        korv::setClock(nullptr);
        korv::setDefaultClock(nullptr);
        m_clock.reset();
    }

    std::unique_ptr<TestClock> m_clock;
};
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
    testsupport::configurescreen(home.path());
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    TestApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvane"));
    testsupport::keepgenerations();
    testsupport::registerlibraries();
    for (const auto &fn : testsupport::testregistrations())
        fn();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new testsupport::TestClockListener);
    return RUN_ALL_TESTS();
}
