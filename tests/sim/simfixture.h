#pragma once
// A small generated ISP server with a fixed clock, shared by the simulated-server tests.

#include "sim/collector/ispserver.h"

#include <QDateTime>
#include <QRegularExpression>
#include <memory>

namespace testsupport {

inline QDateTime simAnchor()
{
    return QDateTime(QDate(2024, 3, 14), QTime(15, 30, 0));
}

inline std::unique_ptr<sim::IspServer> makeSimServer(uint64_t seed = 7, int scale = 1)
{
    sim::ServerFacts facts;
    facts.name = QStringLiteral("TSMTEST");
    auto server = std::make_unique<sim::IspServer>(facts);
    server->setNow(simAnchor());
    sim::GenParams params;
    params.seed = seed;
    params.scale = scale;
    params.anchor = simAnchor();
    QString error;
    if (!server->open(QStringLiteral(":memory:"), params, &error))
        return nullptr;
    return server;
}

} // namespace testsupport
