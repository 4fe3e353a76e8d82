#pragma once
// The one fixture for the console's state: a test (or a fixture holding it as a member) starts
// from the state of a fresh console and leaves it so, whatever it changed: tables, current
// collector and server, logon and credentials, registrations it added or removed, the services
// and what the shell keeps, and the settings the console stored (the last tab, column widths, ...
// of a window). Declare it before anything that uses the state, so that it resets last.

#include "wire/globmod.h"
#include "wire/consolekey.h"

#include <gtest/gtest.h>

namespace testsupport {

class CleanState
{
public:
    CleanState() { reset(); }
    ~CleanState() { reset(); }
    CleanState(const CleanState &) = delete;
    CleanState &operator=(const CleanState &) = delete;

private:
    static void reset()
    {
        korv::resetstate();
        korv::consolekey().clear();
    }
};

// A test fixture that does nothing but keep the state clean.
class StateTest : public ::testing::Test
{
    CleanState m_clean;
};

} // namespace testsupport
