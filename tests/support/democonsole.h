#pragma once
// The console logged on to the simulated collector with its demo data, as an administrator
// with system privilege: collector 0 ("DEMO") is a recording front (sim::CommandRecorder) before
// the collector, so that a test reads back every request the console sent and its return code;
// the server table is downloaded and the first server in use (PROD01) is the current server.
// Hold it as a member of a fixture and call start() from SetUp.
//
// Generating the demo's servers takes seconds; a test on the test instant (testclock.h) gets a
// copy of a state generated once, at that instant, for its test program, time zone and collector
// version (demostate), kept in the build's test cache.
#include "core/logon.h"
#include "core/request.h"
#include "sim/collector/cmdrecorder.h"
#include "sim/collector/demo.h"
#include "sim/collector/service.h"
#include "tests/support/testclock.h"
#include "wire/credentials.h"
#include "wire/globmod.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace testsupport {

// Copies the files and folders under from into to (which exists); false when one did not copy.
// Every test copies a demo state of some hundred files: the library's plain copy costs a tenth of
// what a copy through temporary files and renames would.
inline bool copyfolder(const QString &from, const QString &to)
{
    std::error_code failed;
    std::filesystem::copy(QFile::encodeName(from).toStdString(), QFile::encodeName(to).toStdString(),
                          std::filesystem::copy_options::recursive, failed);
    return !failed;
}

// Fills stateDir (an empty folder) with the demo collector's state as setupDemo leaves it at the
// test instant. The state is generated once per test program build, time zone and collector
// version into the test cache, under a lock that the program's parallel runs share, and copied
// from there. Once made, a cached state is never written again, so the copy needs no lock.
inline bool demostate(const QString &stateDir, int versionNumber, QString *error)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QByteArray key =
        QCryptographicHash::hash((program.absoluteFilePath() + u'|' +
                                  QString::number(program.lastModified().toMSecsSinceEpoch()) + u'|' +
                                  QString::number(program.size()) + u'|' + qEnvironmentVariable("TZ") + u'|' +
                                  QString::fromUtf8(QTimeZone::systemTimeZoneId()) + u'|' +
                                  QString::number(versionNumber) + u'|' + testinstant().toString(Qt::ISODate))
                                     .toUtf8(),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    const QString root = QStringLiteral(KORV_TEST_CACHE_DIR);
    const QString cached =
        root + QStringLiteral("/demo-") + program.fileName() + u'-' + QString::fromLatin1(key);
    if (!QDir().mkpath(root)) {
        *error = QStringLiteral("cannot create the test cache %1").arg(root);
        return false;
    }
    QLockFile lock(cached + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(10 * 60 * 1000)) {
        *error = QStringLiteral("cannot lock %1").arg(lock.fileName());
        return false;
    }
    if (!QFileInfo::exists(cached)) {
        // What earlier builds of the program left goes.
        const QFileInfoList old =
            QDir(root).entryInfoList({QStringLiteral("demo-") + program.fileName() + QStringLiteral("-*")},
                                     QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QFileInfo &o : old)
            if (o.lastModified() < program.lastModified())
                QDir(o.absoluteFilePath()).removeRecursively();
        // Generated on a clock that stands at the test instant, so every copy is the same.
        QTemporaryDir work(root + QStringLiteral("/gen-XXXXXX"));
        if (!work.isValid()) {
            *error = QStringLiteral("cannot create a folder in %1").arg(root);
            return false;
        }
        korv::Clock *before = &korv::clock();
        TestClock standing(testinstant(), false);
        korv::setClock(&standing);
        bool made = false;
        {
            sim::CollectorConfig cfg;
            cfg.stateDir = work.path() + QStringLiteral("/state");
            if (versionNumber > 0)
                cfg.versionNumber = versionNumber;
            sim::CollectorService svc(cfg);
            made = svc.start(QHostAddress::LocalHost, 0, error) && sim::setupDemo(svc.collector(), error);
        }
        korv::setClock(before);
        if (!made)
            return false;
        if (!QDir().rename(work.path() + QStringLiteral("/state"), cached)) {
            *error = QStringLiteral("cannot move the demo state to %1").arg(cached);
            return false;
        }
    }
    lock.unlock();
    if (!copyfolder(cached, stateDir)) {
        *error = QStringLiteral("cannot copy %1 to %2").arg(cached, stateDir);
        return false;
    }
    return true;
}

class DemoConsole
{
public:
    // Starts the collector and its front and logs the console on; use ASSERT_NO_FATAL_FAILURE.
    void start()
    {
        ASSERT_TRUE(m_state.isValid());
        QString error;
        // A test on another clock gets the demo generated on that clock.
        const bool oninstant = std::abs(korv::clock().now().secsTo(testinstant())) < 60;
        if (oninstant) {
            ASSERT_TRUE(demostate(m_state.path(), collectorversion, &error)) << error.toStdString();
        }
        sim::CollectorConfig cfg;
        cfg.stateDir = m_state.path();
        if (collectorversion > 0)
            cfg.versionNumber = collectorversion;
        svc = std::make_unique<sim::CollectorService>(cfg);
        // Started first, as the simulator's program does, so that the demo's messages go to
        // the opened message log instead of being replaced by it.
        ASSERT_TRUE(svc->start(QHostAddress::LocalHost, 0, &error)) << error.toStdString();
        ASSERT_TRUE(sim::setupDemo(svc->collector(), &error)) << error.toStdString();
        rec = std::make_unique<sim::CommandRecorder>(svc->endpoint());
        ASSERT_TRUE(rec->start(&error)) << error.toStdString();
        colarr[0].setInuse(true);
        colarr[0].setOnline(true);
        colarr[0].setName(u"DEMO");
        colarr[0].setHost(u"127.0.0.1");
        colarr[0].setPort(rec->port());
        currentcol = 0;
        korv::credentials().set(QString::fromLatin1(sim::kDemoAdmin),
                                plat::Secret(QString::fromLatin1(sim::kDemoPassword)));
        korv::logonstate().loggedon = true;
        korv::logonstate().systempriv = true;
        int rc = 0;
        ASSERT_TRUE(korv::serverTable(0, servarr.row(0), rc)) << rc;
        servarr.setcurrentcopy(0);
        servernum = -1;
        for (int s = 0; s < tservrow::count && servernum < 0; ++s)
            if (servarr.row(0)[s].inuse())
                servernum = s;
        ASSERT_GE(servernum, 0);
    }

    // A user who acts before a slow reply came back: runs start, which sends a request of kind
    // (and sub-code; null for any); once the collector holds that request's reply, lets it go and
    // runs during, whose own requests are answered while the first one's wait is still beneath.
    void whilereplyheld(QChar kind, QChar sub, const std::function<void()> &start,
                        const std::function<void()> &during)
    {
        const auto gate = svc->hold(kind, sub);
        bool acted = false;
        QTimer user;
        user.setInterval(1);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!gate->arrived())
                return;
            user.stop();
            gate->release();
            acted = true;
            during();
        });
        user.start();
        start();
        user.stop();
        gate->release();
        EXPECT_TRUE(acted) << "the held request was never sent";
    }

    // The collector's version number (genint[1] of its last server record); 0 keeps the
    // simulator's own. Set before start().
    int collectorversion = 0;
    std::unique_ptr<sim::CollectorService> svc;
    std::unique_ptr<sim::CommandRecorder> rec;

private:
    QTemporaryDir m_state;
};

} // namespace testsupport
