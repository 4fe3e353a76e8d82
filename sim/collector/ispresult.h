#pragma once
// What a simulated ISP server answers: an ISP return code and rows of text cells.

#include <QList>
#include <QStringList>

namespace sim {

// ISP return codes the simulated servers give, plus the collector's password-change demand.
namespace rc {
inline constexpr int ok = 0;
inline constexpr int unknownCommand = 2;   // ANR2000E
inline constexpr int syntax = 3;           // invalid parameter, SQL syntax (ANR2020E, ANR2904E)
inline constexpr int error = 4;
inline constexpr int noAuthority = 9;      // ANR2032E
inline constexpr int exists = 10;          // ANR2147E and the like
inline constexpr int notFound = 11;        // ANR2034E, and an unknown object of an update
inline constexpr int passwordExpired = 52;
inline constexpr int unknownAdmin = 53;
inline constexpr int adminLocked = 61;
inline constexpr int badPassword = 137;
inline constexpr int mustChangePassword = 9997;
} // namespace rc

struct IspResult
{
    int rc = rc::ok;
    QList<QStringList> rows;

    // Column 0 of every row: the output lines of a command.
    QStringList lines() const;
};

inline QStringList IspResult::lines() const
{
    QStringList out;
    out.reserve(rows.size());
    for (const QStringList &row : rows)
        out.append(row.isEmpty() ? QString() : row.first());
    return out;
}

} // namespace sim
