#pragma once
// The forms of the numbers, times and dates an ISP server takes in command parameters. The
// console checks typed values with them before it sends a command, and the simulated server
// refuses what they refuse, so that the two cannot drift apart.

#include <QStringView>
#include <QtGlobal>

namespace korv {

// A whole number (an optional sign and digits, nothing else) from lo to hi.
bool iswholenumber(QStringView v, qint64 lo, qint64 hi);
// A time of day that exists (hh:mm or hh:mm:ss), NOW, or an offset from now: NOW+hh:mm,
// NOW-hh:mm, +hh:mm, -hh:mm (minutes below 60).
bool isisptime(QStringView v);
// A date that exists as mm/dd/yyyy, TODAY, or days from today: TODAY+n, TODAY-n, +n, -n.
bool isispdate(QStringView v);

} // namespace korv
