#pragma once
// Node replication and the backups of virtual machines on a simulated ISP server: the demo rows
// (the server's replication settings, the replication rules and states of the file spaces, the
// replication processes of several days, VMware and Hyper-V file spaces with their occupancy,
// the VM backup messages of the activity log and the VM summary records), the commands that
// change them, and the collector's 30-day grid of VM backups.

#include "ispresult.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>

namespace sim {

class CommandTable;
class IspDb;
struct ServerFacts;

bool genReplVmDemo(IspDb &db, const ServerFacts &facts, const QDateTime &anchor, QString *error);

// SET REPLSERVER, SET REPLRETENTION, SET BK/AR/SPREPLRULEDEFAULT, ENABLE/DISABLE REPLICATION,
// CANCEL REPLICATION, REPLICATE NODE, VALIDATE REPLICATION, QUERY REPLICATION, UPDATE FILESPACE
// (replication rule and state) and DECOMMISSION VM.
void addReplVmCommands(CommandTable &t);

// N/B: row 0 "VM name" and the 30 days before today (MM/dd); then one row per virtual machine
// with "1" for a day with a successful backup, "0" otherwise.
QList<QStringList> vmGrid30(IspDb &db, const QDate &today);

} // namespace sim
