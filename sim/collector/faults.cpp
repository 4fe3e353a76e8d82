/*
 * Turns a fault's command-line text into a Fault and back, keeps the list of faults in force, and
 * parks replies until a test lets them go. parseFault builds the Fault, FaultPlan::add queues it,
 * and take picks the first one whose matches accepts a request. FaultPlan and HoldGate each guard
 * their state with their own mutex, because connection threads and tests reach them at the same
 * time. A gate opens once: after release, park sends at once and holds nothing more.
 */
#include "faults.h"

#include <QMutexLocker>

namespace sim {

bool Fault::matches(QChar kind, QChar subCode, const QStringList &params) const
{
    // Without a kind letter the fault fits every request, and sub and text are not looked at; they
    // count only once the letter has matched.
    if (reqKind.isNull())
        return true;
    if (kind.toUpper() != reqKind.toUpper())
        return false;
    // A fault for a sub-code does not fit a request that has none, since a null subCode differs
    // from any set letter.
    if (!sub.isNull() && subCode.toUpper() != sub.toUpper())
        return false;
    return text.isEmpty() || params.contains(text);
}

std::optional<Fault> parseFault(const QString &text, QString *error)
{
    auto fail = [&](const QString &why) -> std::optional<Fault> {
        if (error)
            *error = QStringLiteral("fault \"%1\": %2").arg(text, why);
        return std::nullopt;
    };

    Fault f;
    QString rest = text.trimmed();
    // The request part is cut off at the first @ before the commas are split, so the text after
    // the colon may itself hold commas, colons or another @. "rc=12@S:a,b" leaves "rc=12" to split
    // and gives the text "a,b".
    const qsizetype at = rest.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        QString key = rest.mid(at + 1);
        rest = rest.left(at);
        if (const qsizetype colon = key.indexOf(QLatin1Char(':')); colon >= 0) {
            f.text = key.mid(colon + 1);
            key.truncate(colon);
            if (f.text.isEmpty())
                return fail(QStringLiteral("no text after the colon"));
        }
        if (key.size() == 1 && key[0].isLetter()) {
            f.reqKind = key[0].toUpper();
        } else if (key.size() == 3 && key[0].isLetter() && key[1] == QLatin1Char('/')
                   && key[2].isLetterOrNumber()) {
            // Stored in upper case, so "@o/l" and "@O/L" give equal faults and faultText writes
            // the same form for both.
            f.reqKind = key[0].toUpper();
            f.sub = key[2].toUpper();
        } else {
            return fail(QStringLiteral("the request after @ must be K or K/S"));
        }
    }
    QStringList parts = rest.split(QLatin1Char(','));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].trimmed().compare(QLatin1String("once"), Qt::CaseInsensitive) != 0)
            return fail(QStringLiteral("unknown option \"%1\"").arg(parts[i]));
        f.once = true;
    }
    const QString head = parts.value(0).trimmed();
    const qsizetype eq = head.indexOf(QLatin1Char('='));
    const QString name = (eq < 0 ? head : head.left(eq)).toLower();
    const QString value = eq < 0 ? QString() : head.mid(eq + 1);
    bool numberOk = true;
    // A missing or empty value counts as 0 and is no error: "refuse" and "refuse=" both give a
    // delayMs of 0. The forms that need a value, or allow none, test eq below, so "cut=5" falls
    // through to the last error.
    const int number = value.isEmpty() ? 0 : value.toInt(&numberOk);
    if (!numberOk)
        return fail(QStringLiteral("\"%1\" is not a number").arg(value));

    if (name == QLatin1String("refuse")) {
        if (number < 0)
            return fail(QStringLiteral("a negative time"));
        // FaultPlan::take skips Refuse, so no request could ever match it or use it up; a request
        // or "once" is therefore rejected here.
        if (!f.reqKind.isNull() || f.once)
            return fail(QStringLiteral("refusing applies to every connection, for a time"));
        f.kind = FaultKind::Refuse;
        f.delayMs = number;
    } else if (name == QLatin1String("close") && eq < 0) {
        f.kind = FaultKind::CloseNoHead;
    } else if (name == QLatin1String("delay") && eq >= 0) {
        if (number < 0)
            return fail(QStringLiteral("a negative delay"));
        f.kind = FaultKind::Delay;
        f.delayMs = number;
    } else if (name == QLatin1String("cut") && eq < 0) {
        f.kind = FaultKind::Cut;
    } else if (name == QLatin1String("short") && eq < 0) {
        f.kind = FaultKind::Short;
    } else if (name == QLatin1String("rc") && eq >= 0) {
        f.kind = FaultKind::ReturnCode;
        f.rc = number;
    } else {
        return fail(QStringLiteral("expected refuse[=MS], close, delay=MS, cut, short or rc=CODE"));
    }
    return f;
}

QString faultText(const Fault &fault)
{
    QString out;
    switch (fault.kind) {
    case FaultKind::Refuse:
        out = fault.delayMs > 0 ? QStringLiteral("refuse=%1").arg(fault.delayMs)
                                : QStringLiteral("refuse");
        break;
    case FaultKind::CloseNoHead: out = QStringLiteral("close"); break;
    case FaultKind::Delay: out = QStringLiteral("delay=%1").arg(fault.delayMs); break;
    case FaultKind::Cut: out = QStringLiteral("cut"); break;
    case FaultKind::ReturnCode: out = QStringLiteral("rc=%1").arg(fault.rc); break;
    // Written for display only: parseFault rejects "hold", as a gate cannot be given as text.
    case FaultKind::Hold: out = QStringLiteral("hold"); break;
    case FaultKind::Short: out = QStringLiteral("short"); break;
    }
    if (fault.once)
        out += QStringLiteral(",once");
    if (!fault.reqKind.isNull()) {
        out += QLatin1Char('@');
        out += fault.reqKind;
        if (!fault.sub.isNull()) {
            out += QLatin1Char('/');
            out += fault.sub;
        }
        if (!fault.text.isEmpty())
            out += QLatin1Char(':') + fault.text;
    }
    return out;
}

bool HoldGate::arrived() const
{
    std::lock_guard lock(m_mutex);
    return m_arrived;
}

bool HoldGate::waitArrived()
{
    std::unique_lock lock(m_mutex);
    // The result is the state of m_arrived at the end, so a request that came before the call
    // returns true at once, and only 60 seconds without one give false.
    return m_cv.wait_for(lock, std::chrono::seconds(60), [this] { return m_arrived; });
}

bool HoldGate::released() const
{
    std::lock_guard lock(m_mutex);
    return m_released;
}

void HoldGate::release()
{
    // The mutex is not recursive and stays locked while the replies go out, so a send function
    // must not call park, forget or any other method of this gate, or it deadlocks. In return,
    // forget cannot finish while a send is still running.
    std::lock_guard lock(m_mutex);
    m_released = true;
    // Sent under the lock, so that a connection that forgets its reply meanwhile waits.
    for (auto &[id, send] : m_parked)
        send();
    m_parked.clear();
}

int HoldGate::park(std::function<void()> send)
{
    std::unique_lock lock(m_mutex);
    // Set before the check for release, so a request that passes an open gate also counts as
    // arrived and wakes waitArrived.
    m_arrived = true;
    m_cv.notify_all();
    if (m_released) {
        // Unlocked first, so that a slow send does not block other connections at a gate that is
        // already open.
        lock.unlock();
        send();
        return 0;
    }
    // Ids start at 1, which leaves 0 to mean that nothing was parked; forget(0) then erases
    // nothing.
    const int id = m_nextId++;
    m_parked.emplace(id, std::move(send));
    return id;
}

void HoldGate::forget(int id)
{
    std::lock_guard lock(m_mutex);
    m_parked.erase(id);
}

void FaultPlan::add(const Fault &fault)
{
    QMutexLocker lock(&m_mutex);
    m_faults.append(fault);
}

void FaultPlan::clear()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
}

QList<Fault> FaultPlan::faults() const
{
    QMutexLocker lock(&m_mutex);
    return m_faults;
}

std::optional<Fault> FaultPlan::take(QChar kind, QChar subCode, const QStringList &params)
{
    // Finding and removing happen under one lock, so two connections cannot both use up the same
    // once fault.
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        const Fault f = m_faults[i];
        if (f.kind == FaultKind::Refuse)
            continue;
        // Order decides: with "rc=5@C" added before "rc=9,once@C", the second is not reached until
        // the list is cleared.
        if (kind.isNull() ? !f.reqKind.isNull() : !f.matches(kind, subCode, params))
            continue;
        if (f.once)
            m_faults.removeAt(i);
        return f;
    }
    return std::nullopt;
}

} // namespace sim
