/*
 * Keeps a minute countdown and a seconds gauge for one chosen interval; both start over whenever
 * choose or updated is called.
 */
#include "autoupdate.h"

#include <algorithm>

QStringList tautoupdate::captions()
{
    return {QStringLiteral("No update"),  QStringLiteral("1 minute"),   QStringLiteral("2 minutes"),
            QStringLiteral("5 minutes"),  QStringLiteral("10 minutes"), QStringLiteral("15 minutes"),
            QStringLiteral("30 minutes"), QStringLiteral("1 hour")};
}

void tautoupdate::choose(int index)
{
    // Index 3 gives 5 minutes; -1 or 8 gives kNoUpdate.
    m_interval = index >= 0 && index < int(intervals.size()) ? intervals[size_t(index)] : kNoUpdate;
    m_countdown = m_interval;
    m_progress = 0;
}

bool tautoupdate::minute()
{
    if (!active())
        return false;
    // With an interval of 5, four ticks leave 4, 3, 2 and 1, and the fifth returns true.
    if (--m_countdown >= 1)
        return false;
    m_countdown = m_interval;
    return true;
}

void tautoupdate::step()
{
    // The gauge stops at its maximum, 300 for 5 minutes, until updated() resets it.
    if (active())
        m_progress = std::min(m_progress + kStepSeconds, progressmax());
}

void tautoupdate::updated()
{
    m_countdown = m_interval;
    m_progress = 0;
}

bool versioncheckdue(bool on, double lastcheck, double now)
{
    return on && now > lastcheck + kVersionCheckDays;
}
