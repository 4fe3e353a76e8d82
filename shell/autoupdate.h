#pragma once
// The automatic update of the open windows: the interval chosen in the main window's combo,
// the countdown in minutes that the 60-second status tick runs down, and the seconds the
// gauge shows. "No update" does not count down at all, so that a console left running for
// weeks never rebuilds its windows on its own.

#include <QStringList>

#include <array>

class tautoupdate
{
public:
    // The interval of "No update".
    static constexpr int kNoUpdate = 32000;
    // Minutes of the combo's items in their order.
    static constexpr std::array<int, 8> intervals{kNoUpdate, 1, 2, 5, 10, 15, 30, 60};
    // The gauge's maximum while nothing counts down.
    static constexpr int kIdleMax = 99999;
    // Seconds of one gauge step.
    static constexpr int kStepSeconds = 5;

    // The combo's items: "No update", "1 minute" ... "1 hour".
    static QStringList captions();

    // A choice in the combo (an index out of range is "No update"): the countdown starts at
    // the interval and the gauge at 0.
    void choose(int index);
    // The 60-second tick. True when the windows are due for an update; the countdown has then
    // started over.
    bool minute();
    // The gauge's 5-second tick.
    void step();
    // The windows were updated, on time or by "Update now": the interval starts over.
    void updated();

    bool active() const { return m_interval != kNoUpdate; }
    int interval() const { return m_interval; }
    int countdown() const { return m_countdown; }
    int progress() const { return m_progress; }
    int progressmax() const { return active() ? m_interval * 60 : kIdleMax; }

private:
    int m_interval = kNoUpdate;
    int m_countdown = kNoUpdate;
    int m_progress = 0;
};

// The days between two automatic version checks.
inline constexpr double kVersionCheckDays = 28;
// The automatic version check is due: switched on, and more than 28 days after the last one
// (TDateTime days; 0 when there was none).
bool versioncheckdue(bool on, double lastcheck, double now);
