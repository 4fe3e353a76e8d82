#pragma once
// Delphi TDateTime: days since 1899-12-30 as a double, the time of day as the fraction.
// Always local wall-clock time, as the collector writes it.

#include <QDateTime>

namespace plat {

double toTDateTime(const QDateTime &dt);
QDateTime fromTDateTime(double value);

// The local date and time. A time that a spring-forward day skips is moved past the gap by the
// gap's length (02:30 on a day that jumps from 02:00 to 03:00 becomes 03:30), never left invalid.
QDateTime localdatetime(QDate date, QTime time);

} // namespace plat
