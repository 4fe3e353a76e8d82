/*
 * Serves one request per TCP connection and keeps what it received for inspection. An accept
 * thread polls the listener and hands each descriptor to a detached thread, which reads head and
 * payload through Link, notes the request, picks a matching fault, builds the reply and writes it.
 * m_mutex guards the schedulers, texts, faults, request list and connection count, while the bytes
 * of payloads still in work are counted in an atomic. Stopping sets a flag that the waits look at
 * between short slices, joins the accept thread and then waits until the connection count is zero.
 */
#include "nodeagent.h"

#include "platform/cp1252.h"
#include "wire/nodeagent.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace sim {
namespace {

// The longest a socket wait goes on before the stop flag and the deadline are looked at again.
// Smaller values react faster but wake the threads more often.
constexpr int kAgentSimSliceMs = 25;
constexpr int kReadChunk = 64 * 1024;
constexpr int kLingerMs = 200; // after the reply, for the client to close its end

// One client connection, driven on its socket directly (non-blocking): the two directions are
// apart, so a client that ends its sending side after the request still gets the reply.
// Every wait is cut into slices so that a stop or a deadline of the service's clock is seen.
class Link
{
public:
    // Takes over the descriptor, which the destructor closes. It is made non-blocking with its
    // other flags kept, since a blocking recv or send would sleep through a stop or a deadline.
    // The clock and the flag are references and must outlive the link.
    Link(int fd, korv::Clock &clock, const std::atomic<bool> &stopping)
        : m_fd(fd)
        , m_clock(clock)
        , m_stopping(stopping)
    {
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    }
    ~Link() { ::close(m_fd); }
    // A copy would close the same descriptor a second time, by then perhaps in use for another
    // connection.
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    // Up to n bytes, at least one; 0 when the client ended its side, -1 on a failure, a stop or
    // the deadline.
    qsizetype readSome(char *dst, qsizetype n, const QDateTime &deadline)
    {
        for (;;) {
            // The read is tried before the wait, so bytes that have already arrived are taken
            // without a look at the deadline.
            const ssize_t r = ::recv(m_fd, dst, size_t(n), 0);
            if (r >= 0)
                return r;
            // An interrupted call or an empty buffer just means trying again; other errors end the
            // connection.
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
                return -1;
            if (!wait(POLLIN, deadline))
                return -1;
        }
    }

    bool readAll(char *dst, qsizetype n, const QDateTime &deadline)
    {
        for (qsizetype got = 0; got < n;) {
            const qsizetype r = readSome(dst + got, n - got, deadline);
            // An end of the client's side before n bytes is a failure too: a part of a head or
            // payload is of no use.
            if (r <= 0)
                return false;
            got += r;
        }
        return true;
    }

    // more: further bytes follow at once (they go out together, not after a delayed ack).
    bool writeAll(const char *src, qsizetype n, const QDateTime &deadline, bool more = false)
    {
        for (qsizetype sent = 0; sent < n;) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise
            // SIGPIPE would end the whole process. A send may take fewer bytes than offered, hence
            // the loop.
            const ssize_t r = ::send(m_fd, src + sent, size_t(n - sent), MSG_NOSIGNAL | (more ? MSG_MORE : 0));
            if (r >= 0) {
                sent += r;
                continue;
            }
            if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
                return false;
            if (!wait(POLLOUT, deadline))
                return false;
        }
        return true;
    }

    // Ends our side and lets the client close its end first, so that nothing it still sends
    // resets the reply on its way.
    void finish()
    {
        ::shutdown(m_fd, SHUT_WR);
        char sink[4096];
        // Counts slices of real time and not the service's clock, so it also ends when a test
        // holds that clock still. With a silent client it makes 200 / 25 = 8 rounds. Arriving
        // bytes are read and dropped.
        for (int waited = 0; waited < kLingerMs && !m_stopping.load(); waited += kAgentSimSliceMs) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, kAgentSimSliceMs) > 0 && ::recv(m_fd, sink, sizeof sink, 0) <= 0)
                return;
        }
    }

private:
    // False on a stop or once the deadline has passed.
    bool wait(short events, const QDateTime &deadline)
    {
        // The deadline is measured on the service's clock but the sleep below is real time, so a
        // clock moved forward by a test is noticed within one slice. The result of poll is not
        // needed: the caller repeats its call and learns the state from that.
        if (m_stopping.load() || m_clock.now() >= deadline)
            return false;
        pollfd p{m_fd, events, 0};
        ::poll(&p, 1, kAgentSimSliceMs);
        return true;
    }

    int m_fd;
    korv::Clock &m_clock;
    const std::atomic<bool> &m_stopping;
};

// A log of about the given size with believable lines.
QByteArray makeLog(const char *what, int bytes)
{
    QByteArray out;
    out.reserve(bytes + 200);
    // Stops after the line that reaches the size, so the log ends with a whole line and may run
    // slightly over; the reserve leaves room for that.
    for (int i = 0; out.size() < bytes; ++i) {
        const int day = 1 + (i / 2000) % 28, sec = i % 86400;
        out += QStringLiteral("03/%1/2024 %2:%3:%4 %5 %6\r\n")
                   .arg(day, 2, 10, QLatin1Char('0'))
                   .arg(sec / 3600, 2, 10, QLatin1Char('0'))
                   .arg(sec / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(sec % 60, 2, 10, QLatin1Char('0'))
                   .arg(QLatin1String(what))
                   .arg(i)
                   .toLatin1();
    }
    return out;
}

// The text after the first occurrence of marker in payload, up to the next blank.
QString argAfter(const QString &payload, const QString &marker)
{
    const int at = payload.indexOf(marker);
    if (at < 0)
        return {};
    QString rest = payload.mid(at + marker.size()).trimmed();
    // A quoted value runs to the closing quote, so a path with blanks stays whole: -I "/tmp/my
    // list" gives /tmp/my list, where the plain rule would stop at /tmp/my.
    if (rest.startsWith(QLatin1Char('"')))
        return rest.mid(1).section(QLatin1Char('"'), 0, 0);
    return rest.section(QLatin1Char(' '), 0, 0);
}

} // namespace

// Passes the bare descriptor on instead of letting Qt wrap it in a QTcpSocket, which would be tied
// to the accept thread. incomingConnection runs inside waitForNewConnection, so serve must return
// quickly.
class NodeAgent::Server : public QTcpServer
{
public:
    explicit Server(NodeAgent &agent)
        : m_agent(agent)
    {}

protected:
    void incomingConnection(qintptr fd) override { m_agent.serve(fd); }

private:
    NodeAgent &m_agent;
};

// Reads the command from the end and then the parts between commas: "delay=200,once@5" gives a
// delay of 200 ms, used once, for command 5. On a mistake the result is empty and error, if given,
// names the part.
std::optional<AgentFault> parseAgentFault(const QString &text, QString *error)
{
    AgentFault f;
    QString body = text;
    const int at = body.lastIndexOf(QLatin1Char('@'));
    // An "@" with a "=" somewhere behind it belongs to a reply text and not to a command: in
    // "reply=a@b,status=2" it stays in the text.
    if (at >= 0 && !body.mid(at + 1).contains(QLatin1Char('='))) {
        bool ok = false;
        f.command = body.mid(at + 1).toInt(&ok);
        if (!ok || f.command < 0 || f.command > 13) {
            if (error)
                *error = QStringLiteral("bad command in fault: ") + text;
            return std::nullopt;
        }
        body = body.left(at);
    }
    for (const QString &part : body.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0);
        // The value is everything behind the first "=", so "reply=a=b" answers "a=b". A comma ends
        // it, because the text was split there first.
        const QString val = part.section(QLatin1Char('='), 1);
        // Stays true for the words without a number; a number that cannot be read or an unknown
        // word turns it false.
        bool ok = true;
        if (key == QLatin1String("delay"))
            f.delayMs = val.toInt(&ok);
        else if (key == QLatin1String("status"))
            f.status = val.toInt(&ok);
        else if (key == QLatin1String("announce"))
            f.announced = val.toInt(&ok);
        else if (key == QLatin1String("reply"))
            f.reply = val.toUtf8();
        else if (key == QLatin1String("close"))
            f.closeBeforeHead = true;
        else if (key == QLatin1String("cut"))
            f.closeMidPayload = true;
        else if (key == QLatin1String("nofile"))
            f.noReplyFile = true;
        else if (key == QLatin1String("once"))
            f.once = true;
        else
            ok = false;
        if (!ok) {
            if (error)
                *error = QStringLiteral("bad fault: ") + part;
            return std::nullopt;
        }
    }
    return f;
}

NodeAgent::NodeAgent(const QString &stateDir)
    : m_stateDir(stateDir)
{
    // Without a state folder nothing is created here; storeFile makes a temporary folder when it
    // first needs one. The rights are set on folders that already existed as well, so other users
    // cannot read the option files.
    if (!m_stateDir.isEmpty()) {
        QDir().mkpath(m_stateDir + QStringLiteral("/options"));
        QDir().mkpath(m_stateDir + QStringLiteral("/files"));
        for (const QString &d :
             {m_stateDir, m_stateDir + QStringLiteral("/options"), m_stateDir + QStringLiteral("/files")})
            QFile::setPermissions(d,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

NodeAgent::~NodeAgent()
{
    // The connections must have ended before the folder goes, as one of them could still be
    // storing a file in it. The state folder is left in place.
    stop();
    if (!m_tempDir.isEmpty())
        QDir(m_tempDir).removeRecursively();
}

// Starts the accept thread and waits for the outcome of its listen call, so that on true the port
// is open and known. A running agent is stopped first, which makes a repeated start possible.
bool NodeAgent::start(const QHostAddress &host, quint16 port, QString *error)
{
    stop();
    m_stopping.store(false);
    // A new signal for each start, because the one of the last run stays set and would cut every
    // delay short.
    m_stopSignal = std::make_shared<korv::DoneSignal>();
    std::promise<QString> ready;
    auto result = ready.get_future();
    m_acceptThread = new std::thread([this, host, port, &ready] {
        // The listener is created inside the thread because a QTcpServer must be used in the
        // thread it belongs to.
        Server server(*this);
        if (!server.listen(host, port)) {
            ready.set_value(server.errorString());
            return;
        }
        // Set before the promise is fulfilled, so whoever returns from start can read the port.
        m_port = server.serverPort();
        ready.set_value(QString());
        // There is no event loop; the short wait accepts clients and comes back to look at the
        // flag.
        while (!m_stopping.load())
            server.waitForNewConnection(kAgentSimSliceMs);
        server.close();
    });
    const QString why = result.get();
    if (!why.isEmpty()) {
        // The thread has nothing left to do but must be joined before it is deleted, as destroying
        // a joinable std::thread ends the program. The null pointer tells stop that nothing runs.
        m_acceptThread->join();
        delete m_acceptThread;
        m_acceptThread = nullptr;
        if (error)
            *error = why;
        return false;
    }
    return true;
}

// The order counts: flag and signal first, so that waits and fault delays end; then the join,
// after which no new connection can be counted; and the wait for zero last. Waiting before the
// join could miss a client accepted in between. A second call returns at once.
void NodeAgent::stop()
{
    if (!m_acceptThread)
        return;
    m_stopping.store(true);
    m_stopSignal->set();
    m_acceptThread->join();
    delete m_acceptThread;
    m_acceptThread = nullptr;
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_connections == 0; });
}

void NodeAgent::serve(qintptr fd)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_connections >= kMaxConnections) {
            // Busy with as many clients as it serves at once: this one is closed unanswered.
            ::close(int(fd));
            return;
        }
        // Counted here and not in the new thread, or stop could see zero while that thread is just
        // starting.
        ++m_connections;
    }
    // The thread shares ownership of the signal, so the object outlives its replacement in
    // m_stopSignal.
    std::shared_ptr<korv::DoneSignal> stopSignal = m_stopSignal;
    std::thread([this, fd, stopSignal] {
        // The descriptor is closed when serveOne returns, so a connection leaves the count after
        // its socket is closed.
        serveOne(int(fd), *stopSignal);
        std::lock_guard lock(m_mutex);
        // Notified with the lock held: stop cannot go on, and the agent cannot be destroyed, while
        // m_idle is still in use here.
        if (--m_connections == 0)
            m_idle.notify_all();
    }).detach();
}

korv::Clock &NodeAgent::clock() const
{
    // Without a clock of its own the agent uses the one of the process. serveOne asks once and
    // keeps the answer, so its deadlines are all measured on one clock.
    korv::Clock *c = m_clock.load();
    return c ? *c : korv::clock();
}

void NodeAgent::serveOne(int fd, korv::DoneSignal &stopSignal)
{
    korv::Clock &clock = this->clock();
    Link link(fd, clock, m_stopping);
    // One deadline for head and payload together, so a client that sends a byte at a time gains no
    // extra time.
    const QDateTime requestBy = clock.now().addMSecs(kRequestDeadlineMs);
    char head[agent::kAgentHeadSize];
    if (!link.readAll(head, sizeof head, requestBy))
        return;
    const agent::Head h = agent::Head::unpack(head);
    // An announcement above the limit closes the connection before room is made for it; the client
    // gets no reply and the request is not noted.
    if (h.length > kMaxRequest)
        return;
    // The payload's room grows with its bytes: an announcement alone reserves one chunk at most.
    QByteArray payload;
    qsizetype held = 0;
    // Adds just the growth since the last call, so m_heldBytes holds the sum of the capacities of
    // the payloads in work.
    auto hold = [&] {
        m_heldBytes += payload.capacity() - held;
        held = payload.capacity();
    };
    // Gives the bytes back on each way out of the method. It refers to held instead of copying it,
    // so it subtracts the latest value.
    struct Release
    {
        std::atomic<qint64> &total;
        const qsizetype &held;
        ~Release() { total -= held; }
    } release{m_heldBytes, held};
    for (qsizetype got = 0; got < h.length;) {
        // For 200000 announced bytes the room grows to 65536, then 131072, then 200000, a step
        // being taken when the last one is filled.
        if (got == payload.size()) {
            // Room for as much again as came, a chunk at least, never beyond the announcement.
            payload.resize(std::min<qsizetype>(h.length, std::max<qsizetype>(2 * got, kReadChunk)));
            hold();
        }
        const qsizetype n = link.readSome(payload.data() + got, payload.size() - got, requestBy);
        if (n <= 0)
            return;
        got += n;
    }
    // Taken before a fault's delay. The reply deadline below adds that delay again, so a late
    // reply still has its full time for sending.
    const QDateTime arrived = clock.now();
    {
        std::lock_guard lock(m_mutex);
        // Noted before the fault is chosen, so a request that a fault leaves unanswered appears in
        // the list too. The first kKeptPayload bytes are kept along with the full size.
        m_requests.append({h.command, payload.left(kKeptPayload), payload.size()});
        m_keptBytes += m_requests.back().payload.size();
        // The oldest entries go first, and their bytes leave m_keptBytes before the entry is
        // removed, so the counter matches the list.
        while (m_requests.size() > kKeptRequests) {
            m_keptBytes -= m_requests.front().payload.size();
            m_requests.removeFirst();
        }
    }
    const std::optional<AgentFault> fault = takeFault(h.command);
    // The wait runs on the service's clock and ends early on a stop, in which case the client gets
    // no reply.
    if (fault && fault->delayMs > 0 && clock.waitFor(stopSignal, fault->delayMs))
        return;
    // Ahead of answer, so a closed request also has no effect on schedulers or files. The faults
    // further down change just the reply: a scheduler stop answered with a false status has still
    // taken place.
    if (fault && fault->closeBeforeHead)
        return;
    auto [status, reply] = answer(h.command, payload);
    // A text set by the same fault is applied after this and so replaces the emptied reply.
    if (fault && fault->noReplyFile && (h.command == agent::kStoreList || h.command == agent::kStoreSpec))
        reply.clear();
    if (fault && fault->reply)
        reply = *fault->reply;
    if (fault && fault->status)
        status = *fault->status;
    agent::Head out;
    out.command = h.command;
    out.status = status;
    out.length = fault && fault->announced ? *fault->announced : qint32(reply.size());
    // Overrules an announced number. A reply of 9 bytes is announced as 9 and sent as 4, so the
    // client waits for the rest and sees the connection end.
    if (fault && fault->closeMidPayload) {
        out.length = qint32(reply.size());
        reply = reply.left(reply.size() / 2);
    }
    const QDateTime replyBy = arrived.addMSecs((fault ? fault->delayMs : 0) + kReplyDeadlineMs);
    const QByteArray outHead = out.pack();
    // The head is marked as having more to follow only if a payload exists; otherwise the system
    // would hold it back for bytes that do not come.
    if (link.writeAll(outHead.constData(), outHead.size(), replyBy, !reply.isEmpty()) &&
        link.writeAll(reply.constData(), reply.size(), replyBy))
        link.finish();
}

// Returns the first fault in the list that fits and looks no further, so two faults do not
// combine. A negative command fits every request. Search and removal share one lock, so a fault
// for one use goes to one connection.
std::optional<AgentFault> NodeAgent::takeFault(int command)
{
    std::lock_guard lock(m_mutex);
    for (int i = 0; i < m_faults.size(); ++i) {
        if (m_faults[i].command >= 0 && m_faults[i].command != command)
            continue;
        AgentFault f = m_faults[i];
        if (f.once)
            m_faults.removeAt(i);
        return f;
    }
    return std::nullopt;
}

QByteArray NodeAgent::lines(const QStringList &text) const
{
    const QString eol = m_lfOnly ? QStringLiteral("\n") : QStringLiteral("\r\n");
    return plat::cp1252::encode(text.join(eol) + eol);
}

// Returns status and reply text. The lock is held while the state is read and is given up early in
// the branches that write files.
std::pair<qint32, QByteArray> NodeAgent::answer(int command, const QByteArray &payload)
{
    const QString text = plat::cp1252::decode(payload);
    std::unique_lock lock(m_mutex);
    // Most scheduler commands carry nothing but the name, so the whole payload is looked up once
    // for them. For the others the lookup finds nothing of interest and does no harm.
    auto sched = m_scheds.find(text);
    const bool known = sched != m_scheds.end();
    const std::pair<qint32, QByteArray> unknown{1, "Unknown scheduler"};
    switch (command) {
    case agent::kVersion:
        return {0, plat::cp1252::encode(m_version)};
    case agent::kListSchedulers: {
        QStringList names;
        for (const auto &[name, st] : m_scheds)
            names << name;
        // Joined without a line end behind the last name, and with CRLF even when LF output is
        // set.
        return {0, plat::cp1252::encode(names.join(QStringLiteral("\r\n")))};
    }
    case agent::kSchedStatus:
        if (!known)
            return unknown;
        return {0, sched->second.running ? "Running" : "Stopped"};
    case agent::kStartSched:
    case agent::kStopSched:
        if (!known)
            return unknown;
        // Starting a running scheduler or stopping a stopped one changes nothing and still answers
        // OK.
        sched->second.running = command == agent::kStartSched;
        return {0, "OK"};
    case agent::kSchedLog:
        return known ? std::pair<qint32, QByteArray>{0, sched->second.schedLog} : unknown;
    case agent::kErrorLog:
        return known ? std::pair<qint32, QByteArray>{0, sched->second.errorLog} : unknown;
    case agent::kReadOptions:
        return known ? std::pair<qint32, QByteArray>{0, sched->second.options} : unknown;
    case agent::kWriteOptions: {
        // The first separator ends the name; further ones belong to the option text, which is kept
        // byte for byte without decoding.
        const int sep = payload.indexOf(agent::kOptionSeparator);
        if (sep < 0)
            return {2, "No option file text"};
        const QString name = plat::cp1252::decode(payload.left(sep));
        auto it = m_scheds.find(name);
        if (it == m_scheds.end())
            return unknown;
        it->second.options = payload.mid(sep + 1);
        // Released before the disk is touched, so other requests do not wait for it. The iterator
        // must not be used from here on, since another thread may change the map.
        lock.unlock();
        saveOptions(name, payload.mid(sep + 1));
        return {0, "OK"};
    }
    case agent::kEnvironment:
        return {0, m_env};
    case agent::kVeCommand:
    case agent::kDsmcCommand: {
        // The configuration needs an exact match, apart from blanks around it, while the detail
        // query below may stand among other arguments. The copy matters, as replace works in place
        // and would change the stored text for later requests.
        if (command == agent::kVeCommand && text.trimmed() == QLatin1String("-f inquire_config"))
            return {0, m_lfOnly ? QByteArray(m_veConfig).replace("\r\n", "\n") : m_veConfig};
        if (command == agent::kVeCommand && text.contains(QLatin1String("-f inquire_detail")))
            return {0, m_lfOnly ? QByteArray(m_veDetail).replace("\r\n", "\n") : m_veDetail};
        QStringList out;
        if (command == agent::kDsmcCommand) {
            out << QStringLiteral("IBM Spectrum Protect")
                << QStringLiteral("Command Line Backup-Archive Client Interface")
                << QStringLiteral("  Client Version 8, Release 1, Level 19.0")
                << QStringLiteral("Node Name: WINNODE01")
                << QStringLiteral("Session established with server PROD01: Linux/x86_64")
                << QStringLiteral("dsmc ") + text
                << QStringLiteral("ANS1898I ***** Processed       1,000 files *****")
                << QStringLiteral("Total number of objects inspected:        1,234");
        } else if (text.contains(QLatin1String("-f backup"))) {
            out << QStringLiteral("Starting backup with arguments: ") + text
                << QStringLiteral("Machine list file: ") + argAfter(text, QStringLiteral("-I"))
                << QStringLiteral("ANS4174I Full VM backup of VMware Virtual Machine started")
                << QStringLiteral("ANS1890I ***** Finished command.  Return code is: 0 *****");
        } else if (text.contains(QLatin1String("-f restore"))) {
            out << QStringLiteral("Starting restore with arguments: ") + text
                << QStringLiteral("ANS2152I Restore of VMware virtual machine started")
                << QStringLiteral("ANS1890I ***** Finished command.  Return code is: 0 *****");
        } else {
            out << QStringLiteral("Running: ") + text
                << QStringLiteral("ANS1890I ***** Finished command.  Return code is: 0 *****");
        }
        return {0, lines(out)};
    }
    case agent::kStoreList:
    case agent::kStoreSpec:
        // storeFile takes m_mutex itself, and a std::mutex locked twice by one thread would hang.
        lock.unlock();
        return {0, storeFile(payload).toLatin1()};
    default:
        return {3, "Unknown command"};
    }
}

QString NodeAgent::storeFile(const QByteArray &bytes)
{
    QString dir;
    int no = 0;
    {
        std::lock_guard lock(m_mutex);
        // Made once, at the first file, and then shared by later ones. Automatic removal is off
        // because the QTemporaryDir object ends with this block; the destructor of the agent
        // removes the folder.
        if (m_stateDir.isEmpty() && m_tempDir.isEmpty()) {
            QTemporaryDir t;
            t.setAutoRemove(false);
            m_tempDir = t.path();
        }
        dir = m_stateDir.isEmpty() ? m_tempDir : m_stateDir + QStringLiteral("/files");
        // Counted under the lock, so two connections storing at once get different names.
        no = ++m_fileNo;
    }
    const QString name = dir + QStringLiteral("/list%1.txt").arg(no);
    // A QSaveFile writes beside the target and renames on commit, so a reader does not meet a
    // half-written list.
    QSaveFile f(name);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
        f.commit();
        QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return name;
}

// A file that cannot be opened reads as empty, the same as one without content.
QByteArray NodeAgent::storedFile(const QString &name) const
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void NodeAgent::saveOptions(const QString &name, const QByteArray &text)
{
    if (m_stateDir.isEmpty())
        return;
    // The name in hex of its UTF-8 bytes fits a file name whatever characters it holds, and
    // loadOptions can turn it back: "Scheduler A" is kept as 5363686564756c65722041.opt.
    const QString path = m_stateDir + QStringLiteral("/options/") +
                         QString::fromLatin1(name.toUtf8().toHex()) + QStringLiteral(".opt");
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(text);
        if (f.commit())
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// Takes no lock itself: the caller must hold m_mutex, as loadDemo does. The schedulers have to
// exist already, because a file for an unknown name is passed over.
void NodeAgent::loadOptions()
{
    if (m_stateDir.isEmpty())
        return;
    const QDir d(m_stateDir + QStringLiteral("/options"));
    for (const QString &file : d.entryList({QStringLiteral("*.opt")}, QDir::Files)) {
        const QString name = QString::fromUtf8(QByteArray::fromHex(file.chopped(4).toLatin1()));
        QFile f(d.filePath(file));
        auto it = m_scheds.find(name);
        if (it != m_scheds.end() && f.open(QIODevice::ReadOnly))
            it->second.options = f.readAll();
    }
}

void NodeAgent::loadDemo()
{
    std::lock_guard lock(m_mutex);
    m_scheds[QStringLiteral("Scheduler A")] = {
        true, makeLog("ANS1898I Scheduler A: processed objects", 3 * 1024 * 1024),
        makeLog("ANS1228E Sending of object failed", 4096),
        "NODENAME WINNODE01\r\nTCPSERVERADDRESS prod01.example.com\r\nPASSWORDACCESS GENERATE\r\n"};
    m_scheds[QStringLiteral("Scheduler B")] = {false, makeLog("ANS1899I Scheduler B: next operation", 20000),
                                               QByteArray(), "NODENAME WINNODE01\r\nSCHEDMODE PROMPTED\r\n"};
    // dc_east occurs twice, and the names differ in case and are not sorted, so a reader of this
    // text cannot take its lines for a clean list.
    m_veConfig = "DATA MOVER CONFIGURATION\r\n"
                 "TSM_SERVER_NAME=PROD01\r\n"
                 "TSM_SERVER_PORT=1500\r\n"
                 "VCENTER_NODE_NAME=vc_node\r\n"
                 "TSMCLI_NODE_NAME=cli_node\r\n"
                 "#CHILD datacenternode::dc_east\r\n"
                 "#CHILD datacenternode::DC_WEST\r\n"
                 "#CHILD datacenternode::dc_east\r\n"
                 "#PARENT peernode:dm_two\r\n"
                 "#PARENT peernode:dm_one\r\n";
    m_veDetail = "Querying backups\r\n"
                 "backupid:1001\r\nbackupdate:03/01/2024 22:00:00\r\nproxynode:DM_ONE\r\n"
                 "vmhost:esx01\r\nbackupuptype:TSM_FULL\r\nvmsize:40 GB\r\n"
                 "backupid:1002\r\nbackupdate:03/02/2024 22:00:00\r\nproxynode:DM_TWO\r\n"
                 "vmhost:esx02\r\nbackupuptype:TSM_INCR\r\nvmsize:41 GB\r\n";
    // Last, so that option files written in an earlier run replace the demo texts set above.
    loadOptions();
}

void NodeAgent::setVersion(const QString &version)
{
    std::lock_guard lock(m_mutex);
    m_version = version;
}

void NodeAgent::setEnvironment(const QByteArray &flags)
{
    std::lock_guard lock(m_mutex);
    m_env = flags;
}

// Changes the output of the DSMC and VE commands. Logs, option files and the scheduler list keep
// their line ends.
void NodeAgent::setLfOnly(bool on)
{
    std::lock_guard lock(m_mutex);
    m_lfOnly = on;
}

// Replaces the whole state of the name, or adds it. Nothing is written to the state folder.
void NodeAgent::setScheduler(const QString &name, const AgentScheduler &state)
{
    std::lock_guard lock(m_mutex);
    m_scheds[name] = state;
}

std::optional<AgentScheduler> NodeAgent::scheduler(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_scheds.find(name);
    if (it == m_scheds.end())
        return std::nullopt;
    return it->second;
}

QStringList NodeAgent::schedulerNames() const
{
    std::lock_guard lock(m_mutex);
    QStringList out;
    for (const auto &[name, st] : m_scheds)
        out << name;
    return out;
}

void NodeAgent::setVeConfig(const QByteArray &text)
{
    std::lock_guard lock(m_mutex);
    m_veConfig = text;
}

void NodeAgent::setVeDetail(const QByteArray &text)
{
    std::lock_guard lock(m_mutex);
    m_veDetail = text;
}

void NodeAgent::addFault(const AgentFault &fault)
{
    std::lock_guard lock(m_mutex);
    m_faults.append(fault);
}

void NodeAgent::clearFaults()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

QList<AgentRequest> NodeAgent::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void NodeAgent::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
    // The counter belongs to the list and is reset under the same lock. Payloads still being read
    // are counted in m_heldBytes and are not affected.
    m_keptBytes = 0;
}

int NodeAgent::connections() const
{
    std::lock_guard lock(m_mutex);
    return m_connections;
}

qint64 NodeAgent::heldBytes() const
{
    std::lock_guard lock(m_mutex);
    // The kept parts of noted requests plus the room of payloads in work, so a request being
    // answered counts in both.
    return m_keptBytes + m_heldBytes.load();
}

} // namespace sim
