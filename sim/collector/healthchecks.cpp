/*
 * Makes up plausible health data for the simulated servers and remembers which checks an
 * administrator has acknowledged. Checks are not stored: checksOf derives them anew from the used
 * slots on each call, and only the acknowledgements persist, in g_states under g_mutex.
 * acknowledgeCheck writes them, checkResults uses them to hide rows, and attentionLog lists them
 * after its generated rows. Times are set relative to the collector's clock, so the data looks
 * recent whenever it is asked for.
 */
#include "healthchecks.h"

#include "collector.h"
#include "ispdb.h"

#include <QDateTime>
#include <QHash>

#include <iterator>
#include <mutex>

namespace sim {

namespace {

// One message per check kind, indexed by the kind the console turns into its go-to action.
const char *const kMessages[] = {
    "Database usage is higher than 85 percent",
    "Active log is more than 80 percent full",
    "2 mount requests are outstanding",
    "Library LIB1 has fewer than 5 scratch volumes",
    "Client sessions have been waiting for more than 60 minutes",
    "Drive DRIVE03 is offline",
    "Path to drive DRIVE03 is offline",
    "3 I/O errors in the last 24 hours",
    "Archive log file space has less than 10 GB left",
};
// Follows the table, so adding a message changes the modulo in checksOf and with it the kinds, and
// keys, that some servers get.
constexpr int kKinds = int(std::size(kMessages));

struct Ack
{
    QString admin;
    QDateTime at;
};

struct HealthState
{
    QHash<QString, Ack> acks;          // by check key
    QList<QStringList> log;            // acknowledgements, newest last
};

std::mutex g_mutex;
QHash<QString, HealthState> g_states; // by the collector's state folder

// Call with g_mutex held and drop the reference before unlocking: the lookup inserts a state for a
// new folder, which can move the others in the hash.
HealthState &stateOf(Collector &col)
{
    return g_states[col.config().stateDir];
}

QString stamp(const QDateTime &t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The checks of every server: two kinds per server, the same for the same slots.
struct Check
{
    int slot;
    int kind;
    QString key;
};

QList<Check> checksOf(Collector &col)
{
    QList<Check> out;
    const QList<int> used = col.usedSlots();
    for (int i = 0; i < used.size(); ++i) {
        // The kinds come from the position in the list, the key from the slot. The third used
        // server, at i = 2, gets kinds 2 and 5; in slot 4 its keys are "S4K2" and "S4K5". Removing
        // an earlier server shifts the kinds of those behind it, and old acknowledgements may then
        // no longer match.
        for (const int kind : {i % kKinds, (i + 3) % kKinds})
            out.append({used[i], kind, QStringLiteral("S%1K%2").arg(used[i]).arg(kind)});
    }
    return out;
}

} // namespace

QList<QStringList> checkResults(Collector &col)
{
    const QDateTime now = Collector::now();
    // The collector is asked for slots and names while this lock is held, so those calls must not
    // lead back into the functions here, which would deadlock.
    std::lock_guard lock(g_mutex);
    HealthState &st = stateOf(col);
    QList<QStringList> rows;
    for (const Check &c : checksOf(col)) {
        const auto ack = st.acks.constFind(c.key);
        // After 21600 seconds the row shows again, now with the old administrator and time filled
        // in.
        if (ack != st.acks.constEnd() && ack->at.secsTo(now) < 6 * 3600)
            continue;
        // Kind 3 was last checked 300 + 180 seconds ago, eight minutes, and has the kind text
        // "[103]".
        rows.append({stamp(now.addSecs(-300 - 60 * c.kind)), stamp(now.addSecs(600)), col.serverName(c.slot),
                     QLatin1String(kMessages[c.kind]), QStringLiteral("[%1]").arg(100 + c.kind),
                     ack != st.acks.constEnd() ? ack->admin : QString(),
                     ack != st.acks.constEnd() ? stamp(ack->at) : QString(), c.key});
    }
    return rows;
}

bool acknowledgeCheck(Collector &col, const QString &key, const QString &admin)
{
    const QDateTime now = Collector::now();
    for (const Check &c : checksOf(col)) {
        if (c.key != key)
            continue;
        std::lock_guard lock(g_mutex);
        HealthState &st = stateOf(col);
        // Acknowledging a check again replaces the stamp, which restarts the six hours, and adds
        // another line to the log.
        st.acks[key] = {admin.toUpper(), now};
        st.log.append({stamp(now), col.serverName(c.slot), QLatin1String(kMessages[c.kind]), admin.toUpper(),
                       stamp(now)});
        return true;
    }
    return false;
}

QList<QStringList> attentionLog(Collector &col)
{
    const QDateTime now = Collector::now();
    QList<QStringList> rows;
    // These generated rows keep empty acknowledgement columns even after the check is
    // acknowledged; that shows only as a separate row from the log.
    for (const Check &c : checksOf(col))
        rows.append({stamp(now.addSecs(-3600 - 60 * c.kind)), col.serverName(c.slot), QLatin1String(kMessages[c.kind]),
                     QString(), QString()});
    std::lock_guard lock(g_mutex);
    rows += stateOf(col).log;
    return rows;
}

QList<QStringList> ioErrors(Collector &col, int slot)
{
    const QDateTime now = Collector::now();
    Q_UNUSED(col);
    Q_UNUSED(slot);
    // The same three errors for every server, oldest first: two hours, ninety minutes and ten
    // minutes ago.
    return {
        {ispTimestamp(now.addSecs(-7200)), QStringLiteral("LIB1"), QStringLiteral("DRIVE02"), QStringLiteral("ANR8944E"),
         QStringLiteral("Hardware or media error on drive DRIVE02 (OP=WRITE, Error Number=110)")},
        {ispTimestamp(now.addSecs(-5400)), QStringLiteral("LIB1"), QStringLiteral("DRIVE02"), QStringLiteral("ANR8359E"),
         QStringLiteral("Media fault detected on volume A00412L6 in drive DRIVE02")},
        {ispTimestamp(now.addSecs(-600)), QStringLiteral("LIB1"), QStringLiteral("DRIVE01"), QStringLiteral("ANR8302E"),
         QStringLiteral("I/O error on drive DRIVE01 (OP=READ, Error Number=5)")},
    };
}

} // namespace sim
