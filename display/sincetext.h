#pragma once
// The time a mark of out-of-date data names: since when what is shown has not been updated.

#include <QDateTime>
#include <QString>

namespace korv {

// A time of today as "14:02", of another day with its date.
QString sincetext(const QDateTime &t);

} // namespace korv
