#pragma once
// The widget-free part of the activity windows: the walk over client end-of-session statistics,
// the process families and elapsed times of the process summary, the grouping of application
// client messages into tabs, and the reading of messages about files not backed up.

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

namespace plat {
class StringGrid;
}

namespace korv {

struct RequestResult;

// A total summed over the rows of a read: total, or "(not read)" when the read failed and gave
// no row (what it would have summed is unknown, not zero).
QString readtotal(const RequestResult &read, int rows, const QString &total);

// --- client end-of-session statistics ---------------------------------------------------------

// The four tabs of the client activity, in tab order.
enum BaTab { kBaBackup = 0, kBaRestore = 1, kBaArchive = 2, kBaRetrieve = 3 };
inline constexpr int kBaColumns = 15;

struct BaActivity
{
    std::array<std::vector<QStringList>, 4> rows; // 15 cells each
    std::array<int64_t, 4> bytes{};               // bytes transferred per tab
};

// The value of a client statistics message: the text between its first ":" and the "(" after
// it, after the "(Session: n, Node: x)" group some servers put before the text.
QString statvalue(const QString &message);
// A value with an optional unit ("1.23 GB", "12,345") as a whole number; 0 for no number.
int64_t statnumber(const QString &value);

// Walks activity-log rows (msgno, nodename, sessid, message, date_time), read ordered by
// nodename, sessid and date_time. A session is one node's session number; a placing message
// (4953 archive, 4954 backup, 4955 restore, 4956 retrieve) or an inspected count (4952) that
// comes again for it starts a new session, as session numbers begin anew after a restart.
// Messages of a session never placed are ignored.
BaActivity bawalk(const std::vector<QStringList> &rows);

// --- process summary --------------------------------------------------------------------------

inline constexpr int kFamilies = 7;
// The families in status bar order.
extern const std::array<const char16_t *, kFamilies> kFamilyNames;
// The family of a process by its "Action" text; -1 for none.
int processfamily(const QString &action);
// "hh:nn" of a duration in seconds, preceded by the whole days and a blank from one day on.
QString elapsedhhmm(int64_t seconds);
// Bytes per hour of a run, "0" for a run of no length.
QString rateperhour(int64_t bytes, int64_t seconds);

// --- application client messages -------------------------------------------------------------

// One tab: a node and its rows [first, last) of the message rows.
struct MessageTab
{
    QString node;
    int first = 0, last = 0;
    int severity = 0; // 2 error or severe, 1 warning, 0 else
};
// Severity of one message row: 2 for "E" or "S", 1 for "W", else 0; rows of ANE4994 count 0.
int messageseverity(const QString &severity, const QString &message);
// Tabs for rows (nodename, severity, date_time, message) ordered by node: one per node that has
// a message longer than 5 characters; a node's rows never go under another node's tab.
std::vector<MessageTab> messagetabs(const std::vector<QStringList> &rows);

// --- files not backed up ----------------------------------------------------------------------

// The node ("ode: " to ")") and file (first to last "'") of a message; empty when not found.
QString failednode(const QString &message);
QString failedfile(const QString &message);

// --- data placement ---------------------------------------------------------------------------

// Columns of a placement row: the entity; logical, physical and reporting MB and files of backup
// (1-4) and of every other kind (5-8: archive and space-managed data); their totals (9-12).
inline constexpr int kPlacementColumns = 13;
// Rows of an occupancy reply (entity, type, logical MB, physical MB, files, reporting MB) ordered
// by entity, one per entity: types starting with "B" (any case) are backup, any other archive.
// Totals as "%.1f" MB and "%.0f" files.
std::vector<QStringList> placementrows(const std::vector<QStringList> &reply);

// --- NAS timing -------------------------------------------------------------------------------

// One NAS run as two bars on its node's line: processing from start to mediastart, media wait
// from mediastart to end (TDateTime values).
struct NasRun
{
    QString node;
    double start = 0, mediastart = 0, end = 0;
};
// From a row (start_time, end_time, entity, mediaw seconds, ...): an empty start is now - 1 day,
// an empty end now, an empty media wait none; the media wait never reaches before the start.
NasRun nasrun(const QStringList &row, double now);

} // namespace korv
