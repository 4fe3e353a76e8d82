#pragma once
// Faults the simulated collector injects on demand, so that the console's failure paths can be
// driven end to end: refuse connections, close without a reply header, delay a reply, cut a
// reply short, or answer a given return code once or always. A fault applies to every request
// or to those of one kind letter (and sub-code).

#include <QChar>
#include <QList>
#include <QMutex>
#include <QString>
#include <optional>

namespace sim {

enum class FaultKind {
    Refuse,      // connections are refused: the listening port is closed
    CloseNoHead, // the request is read, then the connection closes without a reply header
    Delay,       // the reply is sent after delayMs milliseconds
    Cut,         // the header announces the whole reply, only its first half is sent
    ReturnCode,  // the reply is the header with retcode and no payload
};

struct Fault
{
    FaultKind kind = FaultKind::ReturnCode;
    QChar reqKind;      // null: every request
    QChar sub;          // null: every sub-code of reqKind (uploads: the block's sub-code)
    int delayMs = 0;    // Delay; for Refuse the time the port stays closed (0 = until cleared)
    int rc = 0;         // ReturnCode
    bool once = false;  // removed after the first request it applies to

    bool matches(QChar kind, QChar subCode) const;
};

// Parses the command-line form of a fault:
//   refuse[=MS] | close | delay=MS | cut | rc=CODE   then optionally ",once" and "@K" or "@K/S"
// for example "rc=9996,once@C", "delay=1500@X/I", "close@O/L", "refuse=3000".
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
    // kind and sub-code; a fault marked once is used up. Requests that could not be decoded
    // pass a null kind and meet only the faults for every request.
    std::optional<Fault> take(QChar kind, QChar subCode);

private:
    mutable QMutex m_mutex;
    QList<Fault> m_faults;
};

} // namespace sim
