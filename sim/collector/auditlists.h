#pragma once
// The collector's audit trail of the commands administrators issued through the console: the
// current list and the closed lists, each a text file of its files area named "audit" + the
// period ("audit2026-11-01_2026-11-30.txt", "auditcurrent.txt"), one entry a line: time, admin,
// server and command separated by tabs.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

namespace sim {

class Collector;

inline constexpr char kCurrentAuditList[] = "auditcurrent.txt";

// The names of the lists without ".txt", one a line, each ended by CR LF.
QByteArray auditIndex(const Collector &col);
// The entries of one list (its file name) as rows of four cells; nothing for an unknown list.
QList<QStringList> auditEntries(const Collector &col, const QString &file);
// Records what an administrator issued through the console on the server of slot: every
// command of text (one a line) that changes something becomes an entry of the current list, with
// the collector's time, the administrator, the server and the command with its passwords
// masked. Queries, selects and help change nothing and are not recorded.
void recordAuditEntries(Collector &col, int slot, const QString &admin, const QString &text);
// Two closed months and the current list, for the demo.
void writeDemoAuditLists(const Collector &col, const QDateTime &now);

} // namespace sim
