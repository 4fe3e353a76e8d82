/*
 * Keeps a numbered log of server messages in memory and in a text file, answers polls for what
 * came after a given id, and makes up new messages. append() numbers a message and writes it out,
 * load() rebuilds the list from the file, and feed() returns the matching messages with the id to
 * ask from next time. One mutex guards the list, the last id and the file name; the two file
 * writers do not lock and count on their caller holding it. Call setFile() before load(), and
 * load() before the first append(), so that numbering carries on. The generator has its own state
 * and takes no lock.
 */
#include "messagelog.h"

#include "filestore.h"

#include "platform/cp1252.h"

#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <QTextStream>

namespace sim {

namespace {

// Used for both writing and reading, so a change makes the times in existing files unreadable.
// Fractions of a second are lost on a reload.
const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// One line per message: id, slot, time, marker, text. The text is put in by the last arg(), so a
// "%1" inside a message is not taken for a place marker.
QString serialize(const FeedMessage &m)
{
    return QStringLiteral("%1|%2|%3|%4|%5\n")
        .arg(m.id)
        .arg(m.slot)
        .arg(m.time.toString(kTimeFormat))
        .arg(QLatin1Char(m.marker))
        .arg(m.text);
}

bool matches(const FeedMessage &m, const FeedQuery &q)
{
    // The id given is the last one already seen, so it is left out itself. A negative slot means
    // the messages of all servers.
    if (m.id <= q.after || (q.slot >= 0 && m.slot != q.slot))
        return false;
    switch (q.filter) {
    case FeedFilter::All: return true;
    case FeedFilter::Errors: return m.isError();
    case FeedFilter::Special: return m.isSpecial();
    case FeedFilter::Schedule: return m.isSchedule();
    }
    return false;
}

} // namespace

QChar FeedMessage::severity() const
{
    // "ANR" or "ANE", four digits, the severity letter.
    if (text.size() >= 8 && text.startsWith(QLatin1String("AN")))
        return text[7];
    // Texts without such a message number count as informational. In "ANR0480W" the letter at
    // index 7 is W.
    return QLatin1Char('I');
}

bool FeedMessage::isError() const
{
    const QChar s = severity();
    return s == QLatin1Char('E') || s == QLatin1Char('S');
}

void MessageLog::setFile(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_file = path;
}

// A missing file or an empty path is an empty log and gives true; false means the file exists but
// could not be opened, and the log is then empty.
bool MessageLog::load()
{
    QMutexLocker lock(&m_mutex);
    m_msgs.clear();
    m_lastId = 0;
    if (m_file.isEmpty() || !QFile::exists(m_file))
        return true;
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).chopped(1);
        const QStringList parts = line.split(QLatin1Char('|'));
        if (parts.size() < 5)
            continue; // a torn last line
        FeedMessage m;
        bool ok1 = false, ok2 = false;
        m.id = parts[0].toLongLong(&ok1);
        m.slot = parts[1].toInt(&ok2);
        m.time = QDateTime::fromString(parts[2], kTimeFormat);
        m.marker = parts[3].isEmpty() ? 'A' : char(parts[3][0].toLatin1());
        // The text is everything from the fifth field on, put together again in case it holds a
        // separator.
        m.text = parts.mid(4).join(QLatin1Char('|'));
        // Ids must rise from line to line, the order feed() relies on when it cuts a reply short.
        // Lines with ids 5, 7, 7, 6 load as 5 and 7.
        if (!ok1 || !ok2 || m.id <= m_lastId)
            continue;
        m_lastId = m.id;
        m_msgs.append(m);
    }
    // Trims only the list in memory; the file keeps its older lines until the next rewrite.
    if (m_msgs.size() > kKeep)
        m_msgs.remove(0, m_msgs.size() - kKeep);
    return true;
}

qint64 MessageLog::append(int slot, const QDateTime &time, char marker, const QString &text)
{
    QMutexLocker lock(&m_mutex);
    FeedMessage m;
    m.id = ++m_lastId;
    m.slot = slot;
    m.time = time;
    m.marker = marker;
    // Line breaks and the separators would break the feed's framing.
    m.text = text;
    for (QChar &c : m.text) {
        if (c.unicode() < 0x20 || c == QLatin1Char('|'))
            c = QLatin1Char(' ');
    }
    m_msgs.append(m);
    // Letting the list grow to twice kKeep makes the costly rewrite rare. If kKeep were 1000, the
    // 2001st message would drop the oldest 1001, and the next rewrite for size would come 1001
    // messages later. The rewrite already includes the new message, so it is not appended as well.
    if (m_msgs.size() > 2 * kKeep) {
        m_msgs.remove(0, m_msgs.size() - kKeep);
        rewriteFile();
    } else {
        appendToFile(m);
    }
    return m.id;
}

qint64 MessageLog::lastId() const
{
    QMutexLocker lock(&m_mutex);
    return m_lastId;
}

int MessageLog::countFor(int slot) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const FeedMessage &m : m_msgs)
        n += m.slot == slot ? 1 : 0;
    return n;
}

// The last id stays as it is, so ids that consoles already hold remain valid for their next poll.
void MessageLog::removeServer(int slot)
{
    QMutexLocker lock(&m_mutex);
    m_msgs.removeIf([slot](const FeedMessage &m) { return m.slot == slot; });
    rewriteFile();
}

QString MessageLog::line(const FeedMessage &m)
{
    // The date and time take 19 characters and are padded to 25. With the marker before and a
    // space after, the text starts at index 27.
    const QString when = m.time.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    return QLatin1Char(m.marker) + when.leftJustified(25, QLatin1Char(' ')) + QLatin1Char(' ')
           + m.text;
}

// The reply is the new id, a byte 0x07, then the lines with CR LF between them and none at the
// end. With nothing to send it is just the id and that byte.
QByteArray MessageLog::feed(const FeedQuery &query, const QStringList &serverNames) const
{
    QMutexLocker lock(&m_mutex);
    // An id the log never gave (an older log, another collector) starts the feed again.
    const qint64 after = query.after > m_lastId || query.after < 0 ? 0 : query.after;
    FeedQuery q = query;
    q.after = after;

    QByteArray lines;
    // If everything fits, the poll moves on to the last id, past messages the filter left out.
    qint64 newId = m_lastId;
    int count = 0;
    for (const FeedMessage &m : m_msgs) {
        if (!matches(m, q))
            continue;
        QString text = line(m);
        if (q.withServer)
            text += QStringLiteral(" (SERVER: %1)").arg(serverNames.value(m.slot));
        const QByteArray bytes = plat::cp1252::encode(text);
        const qsizetype sep = lines.isEmpty() ? 0 : 2;
        // The id in front needs at most 19 digits and its separator one byte, which the 24 bytes
        // held back cover.
        if (count >= q.maxLines || lines.size() + sep + bytes.size() + 24 > q.maxBytes) {
            // The rest comes with the next poll: the id stops before the first line left out.
            newId = m.id - 1;
            break;
        }
        if (sep)
            lines += "\r\n";
        lines += bytes;
        ++count;
    }
    return QByteArray::number(newId) + '\x07' + lines;
}

void MessageLog::rewriteFile() const
{
    if (m_file.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the old one only in commit(), so a failed
    // write leaves the previous log in place.
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly))
        return;
    for (const FeedMessage &m : m_msgs)
        f.write(serialize(m).toUtf8());
    if (f.commit())
        makePrivateFile(m_file);
}

void MessageLog::appendToFile(const FeedMessage &m) const
{
    if (m_file.isEmpty())
        return;
    QFile f(m_file);
    // Asked before open(), which creates the file; afterwards the answer would always be yes.
    const bool created = !f.exists();
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (created)
            makePrivateFile(m_file);
        f.write(serialize(m).toUtf8());
    }
}

// ---------------------------------------------------------------------------------------------

uint32_t MessageGenerator::draw(uint32_t n)
{
    // splitmix64
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Gives 0 to n - 1, and 0 for n = 0. The state moves on either way, and the same starting
    // state gives the same series.
    return n == 0 ? 0 : uint32_t(z % n);
}

MessageGenerator::Generated MessageGenerator::next(const QStringList &nodes, const QDateTime &time)
{
    static const QStringList fallback = {QStringLiteral("FILESRV01"), QStringLiteral("MAILSRV02"),
                                         QStringLiteral("DBPROD01"), QStringLiteral("WEBAPP03")};
    const QStringList &pool = nodes.isEmpty() ? fallback : nodes;
    // The fallback names keep the pool from being empty, so the index is always valid.
    const QString node = pool[qsizetype(draw(uint32_t(pool.size())))];
    // Numbers 100 to 999 padded to five digits: A00100L6 to A00999L6.
    const QString vol = QStringLiteral("A%1L6").arg(draw(900) + 100, 5, 10, QLatin1Char('0'));
    const QString drive = QStringLiteral("DRIVE%1").arg(draw(4) + 1, 2, 10, QLatin1Char('0'));
    const QString dev = QStringLiteral("/dev/rmt%1").arg(draw(4));
    const QString at = time.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    const int sess = ++m_session;

    Generated g;
    // The limits below are running totals out of 100: under 22 is a session start (22%), 22 to 41
    // a session end (20%), and so on. Changing one limit changes the share of its neighbour too.
    // Volume, drive and device are drawn before this even when unused, so another draw would
    // change the whole series that follows.
    const uint32_t roll = draw(100);
    if (roll < 22) {
        g.text = QStringLiteral("ANR0406I Session %1 started for node %2 (WinNT) (Tcp/Ip "
                                "10.1.%3.%4(%5)). (SESSION: %1)")
                     .arg(sess).arg(node).arg(draw(250)).arg(draw(250) + 2).arg(draw(20000) + 40000);
    } else if (roll < 42) {
        // Names a session numbered three lower, as this call's own number is new.
        g.text = QStringLiteral("ANR0403I Session %1 ended for node %2 (WinNT). (SESSION: %1)")
                     .arg(sess - 3).arg(node);
    } else if (roll < 54) {
        g.marker = 'H';
        g.text = QStringLiteral("ANR2507I Schedule DAILY_INCR for domain STANDARD started at %1 "
                                "for node %2 completed successfully at %1.")
                     .arg(at, node);
    } else if (roll < 58) {
        g.marker = 'J';
        g.text = QStringLiteral("ANR2578W Schedule DAILY_INCR in domain STANDARD for node %1 has "
                                "missed its scheduled start up window.")
                     .arg(node);
    } else if (roll < 61) {
        g.marker = 'K';
        g.text = QStringLiteral("ANR2579E Schedule DAILY_INCR in domain STANDARD for node %1 "
                                "failed (return code 12).")
                     .arg(node);
    } else if (roll < 70) {
        g.text = QStringLiteral("ANR8337I LTO volume %1 mounted in drive %2 (%3). (SESSION: %4)")
                     .arg(vol, drive, dev).arg(sess);
    } else if (roll < 78) {
        g.text = QStringLiteral("ANR8468I LTO volume %1 dismounted from drive %2 (%3) in library "
                                "LIB1. (SESSION: %4)")
                     .arg(vol, drive, dev).arg(sess);
    } else if (roll < 84) {
        const int proc = ++m_process;
        g.text = QStringLiteral("ANR0985I Process %1 for EXPIRE INVENTORY running in the "
                                "BACKGROUND completed with completion state SUCCESS at %2.")
                     .arg(proc).arg(time.toString(QStringLiteral("HH:mm:ss")));
    } else if (roll < 89) {
        g.text = QStringLiteral("ANR2017I Administrator ADMIN issued command: QUERY PROCESS  "
                                "(SESSION: %1)")
                     .arg(sess);
    } else if (roll < 92) {
        g.marker = 'B';
        g.text = QStringLiteral("ANR1405W Scratch volume mount request denied - no scratch volume "
                                "available. (SESSION: %1)")
                     .arg(sess);
    } else if (roll < 95) {
        g.text = QStringLiteral("ANR0480W Session %1 for node %2 (WinNT) terminated - connection "
                                "with client severed. (SESSION: %1)")
                     .arg(sess).arg(node);
    } else if (roll < 98) {
        g.marker = 'C';
        g.text = QStringLiteral("ANR8341E End-of-volume reached for LTO volume %1. (SESSION: %2)")
                     .arg(vol).arg(sess);
    } else {
        g.marker = 'D';
        g.text = QStringLiteral("ANR8944E Hardware or media error on drive %1 (%2) (OP=WRITE, "
                                "Error Number=110, CC=0, KEY=03, ASC=0C, ASCQ=00).")
                     .arg(drive, dev);
    }
    return g;
}

} // namespace sim
