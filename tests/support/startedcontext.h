#pragma once
// A started console context on a data folder of the test's own, without the widget UI port
// (the test installs its responder); nullptr when it did not start (the test has failed then).

#include "core/startup.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

inline std::unique_ptr<korv::AppContext> startedcontext(const QString &datafolder)
{
    korv::StartOptions opts;
    opts.datafolder = datafolder;
    opts.widgetui = false;
    auto ctx = std::make_unique<korv::AppContext>(opts);
    const bool ready = ctx->init() == korv::AppContext::Start::Ready;
    EXPECT_TRUE(ready) << datafolder.toStdString();
    return ready ? std::move(ctx) : nullptr;
}

} // namespace testsupport
