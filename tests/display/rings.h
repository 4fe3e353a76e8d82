#pragma once
// History rings for the chart and history frame tests: dates, rings with chosen slots, and rings
// with one value a day.

#include "wire/datepattern.h"
#include "wire/history.h"

#include <cstdint>
#include <vector>

namespace testsupport {

inline double day(int y, int m, int d)
{
    return *korv::encodedatetime(y, m, d);
}

struct Slot
{
    int slot;
    double date;
    int32_t value;
};

inline trec365 ringof(int nextfree, const std::vector<Slot> &slots)
{
    trec365 r;
    r.setnextfree(nextfree);
    for (const Slot &s : slots) {
        r.setdt(s.slot, s.date);
        r.setdat(s.slot, s.value);
    }
    return r;
}

// A ring with one value a day, the newest at slot nextfree - 1: values[0] is the oldest day.
inline trec365 dailyring(double newest, const std::vector<int32_t> &values, int nextfree = 0)
{
    trec365 r;
    r.setnextfree(nextfree);
    int slot = nextfree - 1 < 0 ? 728 : nextfree - 1;
    for (size_t i = 0; i < values.size(); ++i) {
        r.setdt(slot, newest - double(i));
        r.setdat(slot, values[values.size() - 1 - i]);
        slot = slot == 0 ? 728 : slot - 1;
    }
    return r;
}

} // namespace testsupport
