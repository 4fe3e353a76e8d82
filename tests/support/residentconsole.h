#pragma once
// The console as main() starts it: a context on a data folder and a program folder of the test's
// own, logged on to the demo collector (democonsole.h), its hooks wired and the windows its
// start-up makes: the main window and the resident windows (navigator, background, gadget panel
// and the rest), answered by the scripted UI port. A fixture derives from it; what the program
// folder holds before the start is the fixture's fillprogramfolder.
#include "core/startup.h"
#include "shell/mainform.h"
#include "shell/wiring.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/scriptedui.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace testsupport {

class ResidentConsole : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        korv::StartOptions o;
        o.datafolder = dir.path() + QStringLiteral("/data");
        o.programfolder = dir.path() + QStringLiteral("/bin/");
        o.widgetui = false;
        ASSERT_TRUE(QDir().mkpath(o.programfolder));
        ASSERT_NO_FATAL_FAILURE(fillprogramfolder(o.programfolder));
        ctx = std::make_unique<korv::AppContext>(o);
        ASSERT_EQ(ctx->init(), korv::AppContext::Start::Ready);
        ASSERT_NO_FATAL_FAILURE(demo.start());
        korv::wireconsole();
        korv::ConsoleWindows made = korv::createconsolewindows();
        main.reset(qobject_cast<Tmainform_f *>(made.mainwindow));
        ASSERT_TRUE(main);
        residents = made.residents;
    }

    // The resident windows go in the reverse order of their making, then the main window.
    void TearDown() override
    {
        for (auto it = residents.rbegin(); it != residents.rend(); ++it)
            if (*it && !(*it)->parent())
                delete it->data();
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ctx)
            ctx->shutdown();
    }

    // Writes what the console finds in its program folder (bin ends with "/") at its start.
    virtual void fillprogramfolder(const QString &bin) { Q_UNUSED(bin); }

    CleanState clean;
    QTemporaryDir dir;
    std::unique_ptr<korv::AppContext> ctx;
    DemoConsole demo;
    ScriptedUi ui;
    std::unique_ptr<Tmainform_f> main;
    std::vector<QPointer<QWidget>> residents;
};

} // namespace testsupport
