#pragma once
// Delphi TDateTime: days since 1899-12-30 as a double, the time of day as the fraction.
// Always local wall-clock time, as the collector writes it.

#include <QDateTime>

namespace plat {

double toTDateTime(const QDateTime &dt);
QDateTime fromTDateTime(double value);

} // namespace plat
