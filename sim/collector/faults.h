#pragma once
// Faults the simulated collector injects on demand, so that the console's failure paths can be
// driven end to end: refuse connections, close without a reply header, delay a reply, cut a
// reply short, answer a given return code once or always, or hold a reply until a test lets it
// go. A fault applies to every request, to those of one kind letter (and sub-code), or to one
// request alone, named by its text: one select of several, one command.

#include <QChar>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace sim {

enum class FaultKind {
    Refuse,      // connections are refused: the listening port is closed
    CloseNoHead, // the request is read, then the connection closes without a reply header
    Delay,       // the reply is sent after delayMs milliseconds
    Cut,         // the header announces the whole reply, only its first half is sent
    ReturnCode,  // the reply is the header with retcode and no payload
    Hold,        // the reply waits until the fault's gate is released (in-process only)
    Short,       // a whole reply with return code 0 whose payload is only its first half
};

// The gate of a Hold fault. A test learns that a held request arrived and releases its reply
// when it is ready; the service parks the replies it holds here.
class HoldGate
{
public:
    // A request met the gate (its reply is held, or went out after release()).
    bool arrived() const;
    // Blocks until a request met the gate; false only after a long safety limit, for a test
    // that went wrong.
    bool waitArrived();
    // Sends every held reply and lets later ones pass at once.
    void release();
    bool released() const;

    // The service's side: send runs at once when the gate is released, else on release().
    // While parked, forget(id) drops it (the connection went away).
    int park(std::function<void()> send);
    void forget(int id);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_arrived = false;
    bool m_released = false;
    int m_nextId = 1;
    std::map<int, std::function<void()>> m_parked;
};

struct Fault
{
    FaultKind kind = FaultKind::ReturnCode;
    QChar reqKind;                  // null: every request
    QChar sub;                      // null: every sub-code of reqKind (uploads: the block's sub-code)
    QString text;                   // empty: every request of the kind; else only those with a
                                    // parameter (p1 to p4) that is this text, letter for letter
    int delayMs = 0;                // Delay; for Refuse the time the port stays closed (0 = until cleared)
    int rc = 0;                     // ReturnCode
    bool once = false;              // removed after the first request it applies to
    std::shared_ptr<HoldGate> gate; // Hold

    bool matches(QChar kind, QChar subCode, const QStringList &params = {}) const;
};

// Parses the command-line form of a fault:
//   refuse[=MS] | close | delay=MS | cut | short | rc=CODE   then optionally ",once" and "@K" or
//   "@K/S", each optionally followed by ":TEXT" (everything after the colon, blanks included)
// for example "rc=9996,once@C", "delay=1500@X/I", "close@O/L", "refuse=3000",
// "rc=12@S:select name from drives". A Hold fault has no text form: it needs a test to release
// it (CollectorService::hold).
std::optional<Fault> parseFault(const QString &text, QString *error = nullptr);
// The command-line form of a fault (the inverse of parseFault).
QString faultText(const Fault &fault);

// The faults in force; safe to use from every connection thread.
class FaultPlan
{
public:
    void add(const Fault &fault);
    void clear();
    QList<Fault> faults() const;

    // The first fault (in the order added, Refuse excluded) that applies to a request of this
    // kind, sub-code and parameters; a fault marked once is used up. Requests that could not be
    // decoded pass a null kind and meet only the faults for every request.
    std::optional<Fault> take(QChar kind, QChar subCode, const QStringList &params = {});

private:
    mutable QMutex m_mutex;
    QList<Fault> m_faults;
};

} // namespace sim
