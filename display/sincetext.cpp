/*
 * Words a time by the program's own clock: hours and minutes today, the date before them
 * otherwise.
 */
#include "display/sincetext.h"

#include "platform/tdatetime.h"
#include "wire/clock.h"
#include "wire/datepattern.h"

namespace korv {

QString sincetext(const QDateTime &t)
{
    const bool today = t.date() == clock().now().date();
    return formatdatetime(today ? u"hh:nn" : u"ddddd hh:nn", plat::toTDateTime(t), consolelocale());
}

} // namespace korv
