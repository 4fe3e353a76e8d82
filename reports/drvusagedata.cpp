/*
 * Joins parsed activity-log records to tape mounts and sums up the result. analyse finds a mount's
 * message by volume and start second, follows the process or session number in it to a name, and
 * files the mount under a kind, a name and a leaf of the tree. choose then takes one tree node,
 * marks the mounts below it and adds up their time, volumes and hourly load. Mounts and leaves
 * refer to one another by index, so the mounts of an Analysis must keep their order once the tree
 * is built.
 */
#include "reports/drvusagedata.h"

#include "wire/formatters.h"

#include <algorithm>
#include <cmath>

namespace korv::drvusage {

namespace {

constexpr double kSecondDays = 1.0 / 86400;

// Rounds to the nearest second, because times held as fractions of a day rarely compare equal as
// doubles. analyse relies on this to match a message to a mount by its second.
int64_t secs(double days)
{
    return int64_t(std::llround(days * 86400));
}

int tonumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// An empty text gives 0. A mount without an end time therefore ends before it starts, and addslots
// and choose count no time for it.
double when(const QString &datetime)
{
    const QString t = datetime.trimmed();
    return t.isEmpty() ? 0 : decodedate(t);
}

// The session of number that started last before t; failing that none.
const SessionStart *findsession(const QHash<int, std::vector<const SessionStart *>> &index, int number,
                                double t)
{
    const auto it = index.constFind(number);
    if (it == index.constEnd())
        return nullptr;
    const SessionStart *best = nullptr;
    // The extra second lets a session logged in the same second as the mount qualify despite
    // rounding. With equal start times the later list entry wins, because of the >=.
    for (const SessionStart *s : *it)
        if (s->time <= t + kSecondDays && (!best || s->time >= best->time))
            best = s;
    return best;
}

// The index holds pointers into list, so list must outlive it and must not grow while the index is
// in use.
QHash<int, std::vector<const SessionStart *>> indexsessions(const std::vector<SessionStart> &list)
{
    QHash<int, std::vector<const SessionStart *>> out;
    for (const SessionStart &s : list)
        out[s.number].push_back(&s);
    return out;
}

} // namespace

std::optional<MountMessage> parsemountmessage(const QString &datetime, const QString &message)
{
    if (!message.contains(u"mounted"))
        return std::nullopt;
    MountMessage m;
    m.time = when(datetime);
    m.volume = textbetween(message, QStringLiteral("volume "), QStringLiteral(" mounted"));
    m.process = textbetween(message, QStringLiteral("PROCESS: "), QStringLiteral(")"));
    // Without the marker, whatever textbetween returned is dropped, so that the session is tried
    // next.
    if (!message.contains(u"PROCESS: "))
        m.process.clear();
    if (m.process.isEmpty() && message.contains(u"SESSION: "))
        m.session = textbetween(message, QStringLiteral("SESSION: "), QStringLiteral(")"));
    return m;
}

std::optional<SessionStart> parsesessionstart(const QString &datetime, const QString &message,
                                              const QString &kind)
{
    // The trailing space makes the kind match as a word before the name, as in "node N (", and the
    // name is then cut from just behind it.
    const QString marker = kind + u' ';
    if (!message.contains(u"Session ") || !message.contains(marker))
        return std::nullopt;
    SessionStart s;
    s.time = when(datetime);
    s.number = tonumber(textbetween(message, QStringLiteral("Session "), QStringLiteral(" started")));
    s.name = textbetween(message, marker, QStringLiteral(" ("));
    return s;
}

std::vector<int> sessionnumbers(const QString &details)
{
    std::vector<int> out;
    const int at = details.indexOf(QStringLiteral(": "));
    if (at < 0)
        return out;
    // For example "x: 12, 15" gives 12 and 15. Empty items are skipped, while an item that is no
    // number stays in the list as 0.
    for (const QString &item : details.mid(at + 2).split(u',', Qt::SkipEmptyParts))
        out.push_back(tonumber(item));
    return out;
}

QStringList Mount::columns() const
{
    return {starttext,
            endtext,
            library,
            drive,
            volume,
            process,
            session,
            who,
            entity,
            QString::number(kind),
            QString(),
            QString(),
            chosen ? QStringLiteral("1") : QStringLiteral("0"),
            barkey};
}

// The root gets index 0 and the three branches get 1, 2 and 3, the same values as Kind. analyse
// passes a mount's kind straight to child as the parent index, so the order of these calls must
// follow the enum.
Tree::Tree()
{
    m_nodes.push_back({QStringLiteral("All mounts"), -1, 0, 0, -1, {}});
    m_index.emplace_back();
    child(0, QStringLiteral("Processes"));
    child(0, QStringLiteral("Node sessions"));
    child(0, QStringLiteral("Library shares"));
    for (int k = 1; k <= 3; ++k)
        m_nodes[size_t(k)].data = k;
}

int Tree::child(int parent, const QString &text)
{
    const auto it = m_index[size_t(parent)].constFind(text);
    if (it != m_index[size_t(parent)].constEnd())
        return *it;
    // The new index is the size before the push, and m_index grows in step with m_nodes so that
    // one index serves both. The push can move the nodes, so references taken from node() do not
    // survive a call that adds one.
    const int id = int(m_nodes.size());
    m_nodes.push_back({text, parent, m_nodes[size_t(parent)].level + 1, 0, -1, {}});
    m_index.emplace_back();
    m_nodes[size_t(parent)].children.push_back(id);
    m_index[size_t(parent)].insert(text, id);
    return id;
}

QStringList treepath(const Mount &m)
{
    // The process number or session number is part of the leaf text, which keeps two runs of the
    // same activity or two sessions of the same node apart.
    if (m.kind == Process)
        return {QStringLiteral("Processes"), m.who,
                m.entity.isEmpty() ? QStringLiteral("Process ") + m.process
                                   : m.entity + QStringLiteral(" (") + m.process + u')'};
    return {m.kind == NodeSession ? QStringLiteral("Node sessions") : QStringLiteral("Library shares"), m.who,
            u'(' + m.session + u')'};
}

// Works in two passes: the first resolves who asked for each mount, the second builds the tree
// from the finished records. The lookup tables point into in, which therefore has to stay
// unchanged during the call.
Analysis analyse(const Inputs &in)
{
    Analysis a;
    QHash<QString, std::vector<const MountMessage *>> byvolume;
    for (const MountMessage &m : in.messages)
        byvolume[m.volume].push_back(&m);
    QHash<QString, std::vector<const ProcessRow *>> bynumber;
    for (const ProcessRow &p : in.processes)
        bynumber[p.number].push_back(&p);
    const auto nodes = indexsessions(in.nodesessions);
    const auto shares = indexsessions(in.shares);

    for (const QStringList &row : in.mounts) {
        Mount m;
        m.starttext = row.value(0).trimmed();
        m.endtext = row.value(1).trimmed();
        m.library = row.value(2).trimmed();
        m.drive = row.value(3).trimmed();
        m.volume = row.value(4).trimmed();
        m.start = when(m.starttext);
        m.end = when(m.endtext);
        // The message of the mount: its volume at the mount's start (the last such message).
        const int64_t at = secs(m.start);
        // There is no break here, so with several messages for this volume in the same second the
        // last one decides both process and session.
        for (const MountMessage *msg : byvolume.value(m.volume))
            if (secs(msg->time) == at) {
                m.process = msg->process;
                m.session = msg->session;
            }
        if (m.process.isEmpty() && m.session.isEmpty())
            m.process = QStringLiteral("???");
        if (!m.process.isEmpty()) {
            m.kind = Process;
            m.who = QStringLiteral("Unknown process");
            // The process of that number running at the mount, else the last of that number.
            const ProcessRow *found = nullptr;
            for (const ProcessRow *p : bynumber.value(m.process)) {
                // A process counts as running when the mount's start lies within its start and
                // end, with one second of slack on both sides. Process numbers can occur on
                // several rows, so the time picks the right one.
                const bool running = p->start <= m.start + kSecondDays && m.start <= p->end + kSecondDays;
                if (!found || running)
                    found = p;
                if (running)
                    break;
            }
            if (found) {
                m.who = found->activity;
                m.entity = found->entity;
            }
        } else {
            const int number = tonumber(m.session);
            // Client sessions are tried before library shares, so a number known to both counts as
            // a node session. A number found in neither stays a node session of "Unknown node".
            if (const SessionStart *s = findsession(nodes, number, m.start)) {
                m.kind = NodeSession;
                m.who = s->name;
            } else if (const SessionStart *sh = findsession(shares, number, m.start)) {
                m.kind = LibraryShare;
                m.who = sh->name;
            } else {
                m.kind = NodeSession;
                m.who = QStringLiteral("Unknown node");
            }
        }
        QString drive = m.drive;
        const int cut = drive.indexOf(QStringLiteral(" ("));
        // The bar key drops what follows " (" in the drive name: library LIB and drive "D1 (x)"
        // give "LIB-D1".
        if (cut >= 0)
            drive = drive.left(cut);
        m.barkey = m.library + u'-' + drive;
        a.mounts.push_back(m);
    }
    for (size_t i = 0; i < a.mounts.size(); ++i) {
        Mount &m = a.mounts[i];
        const QStringList path = treepath(m);
        m.mid = a.tree.child(m.kind, path.at(1));
        m.leaf = a.tree.child(m.mid, path.at(2));
        // Mounts that share a leaf overwrite this in turn, so the leaf keeps the index of the
        // last, while m.leaf still links every one of them to it.
        a.tree.node(m.leaf).row = int(i);
    }
    return a;
}

// Leftover seconds are cut off: 100000 seconds are 1666 whole minutes and give "27:46".
QString hhmm(int64_t seconds)
{
    const int64_t minutes = seconds / 60;
    return QString::asprintf("%.2lld:%.2lld", static_cast<long long>(minutes / 60),
                             static_cast<long long>(minutes % 60));
}

// Spreads a mount over the hours it touches. With a start 1800 and an end 9000 seconds after
// first, slots 0, 1 and 2 gain 1800, 3600 and 1800 seconds. Time before first or after the last
// slot is left out.
void addslots(std::vector<int64_t> &busy, double first, double start, double end)
{
    if (busy.empty() || !(end > start))
        return;
    const int64_t s = secs(start - first), e = secs(end - first);
    if (e <= 0)
        return;
    const int64_t from = std::max<int64_t>(0, s) / 3600;
    // The end is exclusive: a mount ending at second 7200 has its last slot at 7199 / 3600 = 1 and
    // does not touch slot 2. A mount starting after the last slot makes from larger than to, and
    // the loop does not run.
    const int64_t to = std::min<int64_t>(int64_t(busy.size()) - 1, (e - 1) / 3600);
    for (int64_t i = from; i <= to; ++i) {
        const int64_t overlap = std::min(e, (i + 1) * 3600) - std::max(s, i * 3600);
        if (overlap > 0)
            busy[size_t(i)] += overlap;
    }
}

// One hour offers 3600 seconds per drive, so 5400 busy seconds on 2 drives give 540000 / 7200 =
// 75. Without drives the result is 0, which avoids a division by zero.
int hourpercent(int64_t busy, int numdrives)
{
    return numdrives > 0 ? int(busy * 100 / (int64_t(numdrives) * 3600)) : 0;
}

uint32_t percentcolour(int p)
{
    if (p <= 80)
        return kGreen;
    if (p <= 94)
        return kYellow;
    if (p <= 100)
        return kRed;
    return 0;
}

// Sets chosen on every mount, true or false, so an earlier choice leaves no trace. The level of
// the node decides the test: the root takes all mounts, a branch compares the kind, and the lower
// levels compare the node index stored in the mount.
Part choose(Analysis &a, int node, double first, int slots, int availhours, int numdrives)
{
    Part part;
    part.busy.assign(size_t(std::max(0, slots)), 0);
    const TreeNode &n = a.tree.node(node);
    for (Mount &m : a.mounts) {
        switch (n.level) {
        case 0:
            m.chosen = true;
            break;
        case 1:
            m.chosen = m.kind == n.data;
            break;
        case 2:
            m.chosen = m.mid == node;
            break;
        default:
            m.chosen = m.leaf == node;
            break;
        }
        if (!m.chosen)
            continue;
        ++part.count;
        // A mount whose end is missing or lies before its start adds no time, but still counts as
        // a mount and for its volume.
        part.seconds += std::max<int64_t>(0, secs(m.end - m.start));
        ++part.volumes[m.volume];
        addslots(part.busy, first, m.start, m.end);
    }
    // Count, seconds, volumes and hourly load are already filled here; only the summary text needs
    // a drive count.
    if (numdrives <= 0)
        return part;
    part.memo = {QStringLiteral("Total period : %1 hours").arg(availhours),
                 QString(),
                 QStringLiteral("Number of available drives : %1").arg(numdrives),
                 QString(),
                 QStringLiteral("Number of mounts : %1").arg(part.count),
                 QString(),
                 QStringLiteral("Total time mounted (hh:mm) : ") + hhmm(part.seconds)};
    // This is one percent of the available drive minutes, in whole minutes. For 24 hours and 2
    // drives it is 2880 / 100 = 28, so 7200 mounted seconds give 120 / 28 = 4 percent. One hour
    // with one drive gives 60 / 100 = 0, and the line is then left out.
    const int64_t capacity = int64_t(availhours) * 60 * numdrives / 100;
    if (capacity != 0) {
        part.memo << QString()
                  << QStringLiteral("Relative mount time : %1 percent").arg(part.seconds / 60 / capacity);
    }
    return part;
}

} // namespace korv::drvusage
