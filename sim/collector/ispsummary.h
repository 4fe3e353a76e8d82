#pragma once
// The simulated server's SUMMARY records, written through one writer by every generator that
// adds them (the daily sessions and processes, the support demo, the health demo), and the demo
// rows of the activity windows: a process of every family with its activity-log lines, NAS
// runs, application-client sessions, client end-of-session statistics, messages of files not
// backed up and space-managed occupancy.

#include <QDateTime>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace sim {

class IspDb;

// One SUMMARY record. A null QVariant leaves the column NULL; a process has no communication
// method, so an empty commmeth is written as NULL.
struct SummaryRow
{
    QDateTime start, end;
    QString activity;
    QVariant number;
    QString entity, commmeth;
    QVariant address, schedule;
    qint64 examined = 0, affected = 0, failed = 0, bytes = 0;
    QVariant idle, mediaw, processes;
    QString successful = QStringLiteral("YES");
    QVariant volume, drive, library, lastuse, commwait, offsite, activitytype, details;
};

// Inserts SUMMARY records through one prepared statement.
class SummaryWriter
{
public:
    explicit SummaryWriter(sqlite3 *db);
    ~SummaryWriter();
    SummaryWriter(const SummaryWriter &) = delete;
    SummaryWriter &operator=(const SummaryWriter &) = delete;

    void add(const SummaryRow &r);
    // The first SQLite error met, or empty.
    const QString &error() const { return m_error; }

private:
    sqlite3_stmt *m_st = nullptr;
    QString m_error;
};

// The demo rows of the activity windows, relative to anchor.
void generateActivityDemo(IspDb &db, const QDateTime &anchor, QString *error);

} // namespace sim
