#pragma once
// The messages a collector records from its ISP servers, in arrival order with one running id
// per collector, and the feeds the console polls from them: all messages or error messages of
// one server, special (highlighted) messages, schedule results, and the same across servers.
//
// A feed reply is the id of the last message it covers in decimal, a cell end (0x07), then the
// message lines separated by CR LF. A line is a marker character, the date and time in the
// collector's formats padded to 25 characters, a blank and the message as the server logged it
// ("ANR2507I Schedule ..."). Markers: 'A' none, 'B'..'E' the highlight groups, 'H' schedule
// completed, 'J' schedule missed, 'K' schedule failed. Lines of feeds across servers end with
// " (SERVER: name)".

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace sim {

struct FeedMessage
{
    qint64 id = 0;
    int slot = 0;
    QDateTime time;
    char marker = 'A';
    QString text; // message number first: "ANR0406I Session 12 started ..."

    // The severity letter after the message number ('I' when there is none).
    QChar severity() const;
    bool isError() const;
    bool isSpecial() const { return marker >= 'B' && marker <= 'E'; }
    bool isSchedule() const { return marker == 'H' || marker == 'J' || marker == 'K'; }
};

enum class FeedFilter { All, Errors, Special, Schedule };

struct FeedQuery
{
    qint64 after = 0;      // the console's last id; 0 from the start
    int slot = -1;         // -1 every server
    FeedFilter filter = FeedFilter::All;
    int maxLines = 100;
    qsizetype maxBytes = 190000;
    bool withServer = false; // append " (SERVER: name)"
};

class MessageLog
{
public:
    static constexpr int kKeep = 20000; // older messages are dropped

    // The file the log is kept in; an empty path keeps it in memory only.
    void setFile(const QString &path);
    // Reads the file (if any). False when it exists and cannot be read.
    bool load();

    qint64 append(int slot, const QDateTime &time, char marker, const QString &text);
    qint64 lastId() const;
    int countFor(int slot) const;
    // Forgets the messages of a deleted server.
    void removeServer(int slot);

    // serverNames holds the display name of each slot for withServer lines; a list rather than
    // a call back into the collector, so that no other lock is taken under the log's.
    QByteArray feed(const FeedQuery &query, const QStringList &serverNames = {}) const;

    // The line as it travels ("A" + padded date and time + " " + text).
    static QString line(const FeedMessage &m);

private:
    void rewriteFile() const;
    void appendToFile(const FeedMessage &m) const;

    mutable QMutex m_mutex;
    QString m_file;
    QList<FeedMessage> m_msgs;
    qint64 m_lastId = 0;
};

// Realistic ISP messages for the simulated servers: sessions, schedules, mounts, processes
// and, now and then, warnings and errors. Deterministic for a given seed.
class MessageGenerator
{
public:
    explicit MessageGenerator(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull + 1) {}

    struct Generated
    {
        char marker = 'A';
        QString text;
    };
    Generated next(const QStringList &nodes, const QDateTime &time);

private:
    uint32_t draw(uint32_t n);
    uint64_t m_state;
    int m_session = 1000;
    int m_process = 10;
};

} // namespace sim
