#pragma once
// Fixture of the dialog and pick-list tests: the simulated collector with server "SRV1" behind a
// recording front, the console's tables pointing at the front (collector 0, current server
// SRV1 at version 8.1.0), the credentials of the simulated administrator and the scripted UI
// port.
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "sim/collector/cmdrecorder.h"
#include "sim/collector/ispserver.h"
#include "tests/sim/collectorsim.h"
#include "tests/support/cleanstate.h"
#include "tests/support/scriptedui.h"
#include "tests/support/spin.h"

namespace testsupport {

class DialogSim : public SimCollector
{
protected:
    void SetUp() override
    {
        SimCollector::SetUp();
        if (HasFatalFailure())
            return;
        rec = std::make_unique<sim::CommandRecorder>(svc->endpoint());
        QString error;
        ASSERT_TRUE(rec->start(&error)) << error.toStdString();
        testsupport::useLoopbackCollector(rec->port());
        currentcol = 0;
        // SRV1's record leaves multi-server display off (a new record turns it on), so "All
        // servers" reaches SRV2 and SRV3 and leaves SRV1 out, as the console does for any
        // server whose record says so.
        tservrec r;
        r.setInuse(true);
        r.setCon(tservrec::conName, u"SRV1");
        r.setTsmvers(810);
        servarr.row(0)[slot] = r;
        servarr.row(-1)[slot] = r;
        servernum = slot;
        korv::credentials().set(QStringLiteral("ADMIN"), plat::Secret(u"admin"));
        ui = std::make_unique<ScriptedUi>();
    }

    void TearDown() override
    {
        if (ui) {
            EXPECT_EQ(ui->unused(), 0);
        }
        ui.reset();
        rec.reset();
    }

    // A select or command straight on the simulated server, past the console.
    sim::IspResult isp(const QString &text)
    {
        const auto r = svc->collector().withIsp(
            slot, [&](sim::IspServer &s) { return s.runCommand(text, QStringLiteral("ADMIN")); });
        return r ? *r : sim::IspResult{};
    }

    CleanState clean;
    std::unique_ptr<sim::CommandRecorder> rec;
    std::unique_ptr<ScriptedUi> ui;
};

} // namespace testsupport
