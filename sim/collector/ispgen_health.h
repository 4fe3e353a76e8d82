#pragma once
// The demo rows behind the warnings window's health checks (see ispgen_health.cpp).

#include <QDateTime>
#include <QString>

namespace sim {

class IspDb;

// Sets the rows each health check finds, relative to anchor; false with error on a failure.
bool genHealthDemo(IspDb &db, const QDateTime &anchor, QString *error);

} // namespace sim
