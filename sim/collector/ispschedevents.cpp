/*
 * Fills the simulated server's event table and activity log with an invented client schedule
 * history, and reads the event table back as a status grid. genScheduleEvents takes the existing
 * DAILY_INCR associations, derives each night's outcome from a hash of node and day, and writes
 * the rows through prepared statements. It then queries the stored events to produce the client
 * messages, so the events have to be in the table first. No clock or random generator is involved:
 * the same anchor and tables give the same rows. eventGrid30 depends only on what EVENTS holds.
 */
#include "ispschedevents.h"

#include "ispdb.h"
#include "platform/tdatetime.h"

#include <QHash>
#include <QMap>

#include <sqlite3.h>

namespace sim {

namespace {

// One prepared insert, run for many rows.
class Insert
{
public:
    // A failed prepare leaves m_st null and keeps the message in m_error; row() then does nothing,
    // and the caller learns of it through error().
    Insert(IspDb &db, const char *sql)
        : m_db(db.handle())
    {
        if (sqlite3_prepare_v2(m_db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    }
    ~Insert() { sqlite3_finalize(m_st); }
    // A copy would finalize the same statement a second time.
    Insert(const Insert &) = delete;
    Insert &operator=(const Insert &) = delete;

    // Values bind by position, so their order must follow the question marks of the SQL. Only the
    // first error is kept; later rows are still tried.
    void row(const QVariantList &values)
    {
        if (!m_st)
            return;
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &v = values.at(i);
            // Only a QVariant without a value becomes NULL. One holding a null QString is not null
            // in Qt 6, so it goes to the text branch and is stored as an empty string.
            if (v.isNull()) {
                sqlite3_bind_null(m_st, i + 1);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
                sqlite3_bind_int64(m_st, i + 1, v.toLongLong());
            } else {
                const QByteArray text = v.toString().toUtf8();
                // SQLite must take its own copy, because text is destroyed before the statement
                // runs.
                sqlite3_bind_text(m_st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(m_st) != SQLITE_DONE && m_error.isEmpty())
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        // The statement can take new bindings only after a reset; clearing them keeps one row's
        // values out of the next.
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
    const QString &error() const { return m_error; }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_st = nullptr;
    QString m_error;
};

// Hashes the node name, seeded by the day, into a repeatable number. The closing shifts carry high
// bits down into the low ones, which callers read by modulo. The unsigned arithmetic wraps by
// design.
uint32_t draw(const QString &node, int day)
{
    uint32_t h = 2166136261u ^ uint32_t(day * 7919);
    for (const QChar c : node) {
        h ^= c.unicode();
        h *= 16777619u;
    }
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// An invalid start or end is later written as an empty string, a null result as NULL.
struct Event
{
    QDateTime sched, start, end;
    QString status;
    QVariant result;
    QString reason;
};

// The client messages of one run as the server logs them: what it inspected and sent, and why
// it failed.
QStringList runMessages(const QString &node, const QString &status, int result, uint32_t h, int session)
{
    // Each message must keep its number at characters 3 to 6 and its severity at 7, since
    // genScheduleEvents cuts them out of the text for the log columns.
    const QString s = QStringLiteral("(Session: %1, Node: %2)  ").arg(session).arg(node);
    QStringList out;
    if (status == u"Severed") {
        out << QStringLiteral("ANE1809W ") + s +
                   QStringLiteral("A session with the server has been disconnected.")
            << QStringLiteral("ANE1017E ") + s +
                   QStringLiteral("Session rejected: TCP/IP connection failure.");
        return out;
    }
    out << QStringLiteral("ANE4952I ") + s +
               QStringLiteral("Total number of objects inspected: %1").arg(10000 + h % 90000);
    // A run still under way has no totals yet.
    if (status == u"In Progress" || status == u"Started")
        return out;
    if (status == u"Failed")
        out << QStringLiteral("ANE1228E ") + s +
                   QStringLiteral("Sending of object '/data/db%1.dbf' failed.").arg(h % 10)
            << QStringLiteral("ANE1802E ") + s +
                   QStringLiteral("Incremental backup of '/' finished with 1 failure(s).");
    if (result == 4)
        out << QStringLiteral("ANE4037E ") + s +
                   QStringLiteral("Object '/home/user%1/mail.box' changed during processing. "
                                  "Object skipped.")
                       .arg(h % 50);
    // Reached by completed and failed runs alike. With h = 12345 the lines read 645 objects, 6.45
    // GB and 00:56:45; the two-digit padding keeps values below ten aligned.
    out << QStringLiteral("ANE4954I ") + s +
               QStringLiteral("Total number of objects backed up: %1").arg(h % 900)
        << QStringLiteral("ANE4961I ") + s +
               QStringLiteral("Total number of bytes transferred: %1.%2 GB")
                   .arg(h % 9)
                   .arg(h % 100, 2, 10, QLatin1Char('0'))
        << QStringLiteral("ANE4964I ") + s +
               QStringLiteral("Elapsed processing time: 00:%1:%2")
                   .arg(10 + h % 49)
                   .arg(h % 60, 2, 10, QLatin1Char('0'));
    return out;
}

} // namespace

bool genScheduleEvents(IspDb &db, const QDateTime &anchor, QString *error)
{
    QList<QVariantList> assoc;
    // The order by node decides which nodes get the APP_LOGS events below, so it keeps that choice
    // stable.
    if (!db.query(QStringLiteral("SELECT DOMAIN_NAME, SCHEDULE_NAME, NODE_NAME FROM ASSOCIATIONS "
                                 "WHERE SCHEDULE_NAME='DAILY_INCR' ORDER BY NODE_NAME"),
                  {}, &assoc, error))
        return false;
    Insert ev(db, "INSERT INTO EVENTS (SCHEDULED_START,ACTUAL_START,DOMAIN_NAME,SCHEDULE_NAME,NODE_NAME,"
                  "STATUS,RESULT,REASON,COMPLETED) VALUES (?,?,?,?,?,?,?,?,?)");

    // The older nights of the nightly backup.
    for (int day = 39; day >= 8; --day) {
        const QDateTime sched = plat::localdatetime(anchor.date().addDays(-day), QTime(22, 0));
        for (const QVariantList &a : assoc) {
            const QString node = a.at(2).toString();
            const uint32_t h = draw(node, day);
            // Out of 100 values, 0 to 3 give Missed, 4 to 8 Failed, 9 and 10 Severed, 11 to 15
            // Completed with result 4, and the rest Completed with result 0.
            const uint32_t roll = h % 100;
            Event e{sched, {}, {}, QStringLiteral("Completed"), 0, {}};
            if (roll < 4) {
                e.status = QStringLiteral("Missed");
                e.result = QVariant();
            } else {
                // Starts 5 to 604 seconds late and runs 60 to 7259 seconds, using higher bits of h
                // than the roll does.
                e.start = sched.addSecs(5 + (h >> 8) % 600);
                e.end = e.start.addSecs(60 + (h >> 16) % 7200);
                if (roll < 9) {
                    e.status = QStringLiteral("Failed");
                    e.result = 12;
                    e.reason = QStringLiteral("The operation failed.");
                } else if (roll < 11) {
                    e.status = QStringLiteral("Severed");
                    e.result = QVariant();
                    e.reason = QStringLiteral("The session was severed.");
                } else if (roll < 16) {
                    e.result = 4;
                }
            }
            ev.row({ispTimestamp(e.sched), e.start.isValid() ? ispTimestamp(e.start) : QString(), a.at(0),
                    a.at(1), node, e.status, e.result, e.reason,
                    e.end.isValid() && e.status != u"Missed" ? ispTimestamp(e.end) : QString()});
        }
    }

    // The hourly log backup of the first eight nodes: one event of every status around now.
    Insert cs(db, "INSERT INTO CLIENT_SCHEDULES (DOMAIN_NAME,SCHEDULE_NAME,DESCRIPTION,ACTION,PRIORITY,"
                  "STARTDATE,STARTTIME,DURATION,DURUNITS,PERIOD,PERUNITS,DAYOFWEEK,CHG_TIME,CHG_ADMIN,"
                  "SCHED_STYLE) VALUES (?,'APP_LOGS','Hourly application log backup','Incremental',5,?,"
                  "'00:15:00',30,'Minutes',1,'Hours','Any',?,'ADMIN','Classic')");
    Insert as(db, "INSERT INTO ASSOCIATIONS (DOMAIN_NAME,SCHEDULE_NAME,NODE_NAME,CHG_TIME,CHG_ADMIN) "
                  "VALUES (?,'APP_LOGS',?,?,'ADMIN')");
    const struct
    {
        int mins; // scheduled start, minutes from the anchor
        const char *status;
        int result; // -1: none
        bool started, ended;
    } today[] = {
        {-360, "Completed", 0, true, true},    {-300, "Failed", 12, true, true},
        {-240, "Missed", -1, false, false},    {-180, "Severed", -1, true, true},
        {-40, "In Progress", -1, true, false}, {-15, "Started", -1, true, false},
        {-5, "Pending", -1, false, false},     {120, "Future", -1, false, false},
    };
    QStringList domains;
    const QString changed = ispTimestamp(anchor.addDays(-1));
    // Each node takes one status, so fewer than eight associations drop the last ones: with five
    // nodes, Started, Pending and Future are not made.
    for (int i = 0; i < int(std::size(today)) && i < assoc.size(); ++i) {
        const QString domain = assoc.at(i).at(0).toString(), node = assoc.at(i).at(2).toString();
        // Nodes can share a domain, and the schedule must be inserted once per domain only.
        if (!domains.contains(domain)) {
            domains << domain;
            cs.row({domain, anchor.date().addDays(-1).toString(QStringLiteral("yyyy-MM-dd")), changed});
        }
        as.row({domain, node, changed});
        const auto &t = today[i];
        // For the fifth entry, -40 minutes and a delay of 30 + 7 * 4 = 58 seconds put the start 39
        // minutes and 2 seconds before the anchor.
        const QDateTime sched = anchor.addSecs(t.mins * 60);
        const QDateTime start = sched.addSecs(30 + 7 * i);
        ev.row({ispTimestamp(sched), t.started ? ispTimestamp(start) : QString(), domain,
                QStringLiteral("APP_LOGS"), node, QLatin1String(t.status),
                t.result >= 0 ? QVariant(t.result) : QVariant(),
                t.result > 0 || QLatin1String(t.status) == u"Severed"
                    ? QStringLiteral("The operation failed.")
                    : QString(),
                t.ended ? ispTimestamp(start.addSecs(420)) : QString()});
    }

    // The client messages of every run that started, for the first sixty nodes (the log of a
    // large estate would outgrow what the tests and benchmarks need).
    QList<QVariantList> runs;
    // Covers every event in the table, including those the base generator made. Both NULL and the
    // empty string mean that the run never started.
    db.query(QStringLiteral("SELECT e.ACTUAL_START, e.NODE_NAME, e.STATUS, e.RESULT, e.SCHEDULE_NAME, "
                            "e.DOMAIN_NAME FROM EVENTS e WHERE e.ACTUAL_START IS NOT NULL AND "
                            "e.ACTUAL_START<>'' AND e.NODE_NAME IN (SELECT NODE_NAME FROM NODES "
                            "ORDER BY NODE_NAME LIMIT 60)"),
             {}, &runs);
    Insert al(db, "INSERT INTO ACTLOG (DATE_TIME,MSGNO,SEVERITY,MESSAGE,ORIGINATOR,NODENAME,SCHEDNAME,"
                  "DOMAINNAME,SESSID,SESSION) VALUES (?,?,?,?,'CLIENT',?,?,?,?,?)");
    int session = 20000;
    for (const QVariantList &r : runs) {
        const QDateTime start = parseIspTimestamp(r.at(0).toString());
        const QString node = r.at(1).toString();
        // The modulo keeps the product with the day inside draw() within int range; a full Julian
        // day of about 2.4 million would overflow it.
        const uint32_t h = draw(node, int(start.date().toJulianDay() % 100000));
        ++session;
        // Messages follow at a fixed step per run: with h % 30 = 15 they come 20, 36 and 52
        // seconds after the start.
        int offset = 20;
        for (const QString &m : runMessages(node, r.at(2).toString(), r.at(3).toInt(), h, session)) {
            al.row({ispTimestamp(start.addSecs(offset)), m.mid(3, 4).toInt(), m.mid(7, 1), m, node, r.at(4),
                    r.at(5), session, session});
            offset += 1 + int(h % 30);
        }
    }
    // Insert errors surface only here, so rows written before a failure remain unless the caller
    // rolls back.
    for (const Insert *i : {&ev, &cs, &as, &al})
        if (!i->error().isEmpty()) {
            if (error)
                *error = i->error();
            return false;
        }
    return true;
}

QList<QStringList> eventGrid30(IspDb &db, const QDate &today)
{
    QList<QStringList> out;
    QStringList head{QStringLiteral("Schedule node")};
    // With June 30 as today, column 1 is May 31 and column 30 is June 29; today itself has no
    // column.
    for (int c = 1; c <= 30; ++c)
        head << today.addDays(-(31 - c)).toString(QStringLiteral("MM/dd"));
    out << head;
    QList<QVariantList> rows;
    // The range is compared as text, so it relies on timestamps that sort by time. Ascending order
    // lets the last event of a day win its cell, which matters for hourly schedules.
    db.query(QStringLiteral("SELECT SCHEDULE_NAME, NODE_NAME, SCHEDULED_START, STATUS FROM EVENTS "
                            "WHERE SCHEDULED_START>=? AND SCHEDULED_START<? ORDER BY SCHEDULED_START"),
             {ispTimestamp(plat::localdatetime(today.addDays(-30), QTime(0, 0))),
              ispTimestamp(plat::localdatetime(today, QTime(0, 0)))},
             &rows);
    QMap<QString, QStringList> grid;
    for (const QVariantList &r : rows) {
        const QString status = r.at(3).toString();
        static const QHash<QString, QString> kLetters = {{QStringLiteral("Completed"), QStringLiteral("C")},
                                                         {QStringLiteral("Failed"), QStringLiteral("F")},
                                                         {QStringLiteral("Severed"), QStringLiteral("F")},
                                                         {QStringLiteral("In Progress"), QStringLiteral("I")},
                                                         {QStringLiteral("Started"), QStringLiteral("S")},
                                                         {QStringLiteral("Missed"), QStringLiteral("M")},
                                                         {QStringLiteral("Pending"), QStringLiteral("P")}};
        // A status without a letter, such as Future, is skipped before it can create a row.
        const QString letter = kLetters.value(status);
        if (letter.isEmpty())
            continue;
        const QString label = r.at(0).toString() + u' ' + r.at(1).toString();
        // The first event of a label creates its row at full width, the label plus 30 cells, to
        // match the header.
        QStringList &cells = grid[label];
        if (cells.isEmpty()) {
            cells << label;
            for (int c = 1; c <= 30; ++c)
                cells << QString();
        }
        // Yesterday goes to cell 30 and the day 30 days ago to cell 1. The check protects the
        // index and cell 0, the label; an invalid date gives 0 days and is dropped.
        const int back = int(parseIspTimestamp(r.at(2).toString()).date().daysTo(today));
        if (back >= 1 && back <= 30)
            cells[31 - back] = letter;
    }
    // QMap iterates in key order, so the rows come out sorted by label.
    for (const QStringList &cells : std::as_const(grid))
        out << cells;
    return out;
}

} // namespace sim
