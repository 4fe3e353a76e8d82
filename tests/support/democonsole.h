#pragma once
// The console logged on to the simulated collector with its demo data, as an administrator
// with system privilege: collector 0 ("DEMO") is a recording front (sim::CommandRecorder) before
// the collector, so that a test reads back every request the console sent and its return code;
// the server table is downloaded and the first server in use (PROD01) is the current server.
// Hold it as a member of a fixture and call start() from SetUp.
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "core/logon.h"
#include "core/request.h"
#include "sim/collector/cmdrecorder.h"
#include "sim/collector/demo.h"
#include "sim/collector/service.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class DemoConsole
{
public:
    // Starts the collector and its front and logs the console on; use ASSERT_NO_FATAL_FAILURE.
    void start()
    {
        ASSERT_TRUE(m_state.isValid());
        sim::CollectorConfig cfg;
        cfg.stateDir = m_state.path();
        if (collectorversion > 0)
            cfg.versionNumber = collectorversion;
        svc = std::make_unique<sim::CollectorService>(cfg);
        QString error;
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

    // The collector's version number (genint[1] of its last server record); 0 keeps the
    // simulator's own. Set before start().
    int collectorversion = 0;
    std::unique_ptr<sim::CollectorService> svc;
    std::unique_ptr<sim::CommandRecorder> rec;

private:
    QTemporaryDir m_state;
};

} // namespace testsupport
