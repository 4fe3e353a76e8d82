#pragma once
// Demo data for a simulated collector: eight ISP servers of mixed versions (7.1 and 8.1 levels)
// with realistic contents, one of them not responding, one whose stored logon fails, one with
// pending error messages, one with a request pending and one set offline by hand.
//
// Log on as administrator "admin" with the password "admin" (every generated administrator's
// password is its name in lower case).

#include <QString>

namespace sim {

class Collector;

inline constexpr const char *kDemoAdmin = "admin";
inline constexpr const char *kDemoPassword = "admin";

// Fills a collector that has no server yet; a collector with servers is left as it is (a demo
// started again keeps its state). False with the reason on failure.
bool setupDemo(Collector &collector, QString *error = nullptr);

} // namespace sim
