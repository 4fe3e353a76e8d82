#pragma once
// The client schedule history of a simulated ISP server: forty days of nightly events with
// every status a client event can have, the client messages each run leaves in the activity
// log, and the collector's 30-day event grid (N/A) built from the event table.

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace sim {

class IspDb;

// Adds, relative to anchor: the nightly DAILY_INCR events of the days 39 to 8 before the
// anchor's day (the days after them are the base generator's), eight events of the hourly
// APP_LOGS schedule around the anchor (completed, failed, missed, severed, in progress, started,
// pending and future, one each), and the client messages of every event that ran. Reads the
// nodes and associations the generator made before; deterministic.
bool genScheduleEvents(IspDb &db, const QDateTime &anchor, QString *error);

// The 30-day client event grid: row 0 "Schedule node" and the 30 day captions (oldest first,
// "mm/dd"), then one row per schedule and node with events in the last 30 days before today,
// labelled "<schedule> <node>", its cells the status letter of that day (C completed, F failed
// or severed, I in progress, S started, M missed, P pending; empty for no event). Column c holds
// the day 31 - c days before today.
QList<QStringList> eventGrid30(IspDb &db, const QDate &today);

} // namespace sim
