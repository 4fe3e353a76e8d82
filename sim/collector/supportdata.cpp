/*
 * Answers service requests with plain replies, keeping its state in the collector's stored record
 * 'H' and in text files of the collector and server folders. A support run is nothing but that
 * record with a running flag and an end time: no thread works on it, and the first state read
 * after the end writes the data set that the list, table and mail requests then find. Tracing and
 * maintenance share the files traceon.txt, trace.txt and maintenance.txt. History keys come from
 * the demo history plus a replayed change list, and a ring saved in the server's folder takes
 * precedence over the generated one.
 */
#include "supportdata.h"

#include "collector.h"
#include "historyrings.h"
#include "ispserver.h"
#include "platform/cp1252.h"
#include "platform/tdatetime.h"
#include "wire/clock.h"
#include "wire/supportrec.h"

#include <QMutex>

#include <cstring>

namespace sim {

namespace {

CollectorReply answer(int code)
{
    return CollectorReply{code, QByteArray()};
}

// An empty cell gives a reply without a body, not a row with one empty cell, so a caller reads
// "nothing to list" from the missing body.
CollectorReply text(const QString &cell, int code = colrc::ok)
{
    if (cell.isEmpty())
        return answer(code);
    return CollectorReply{code, proto::encodeRowReply({cell})};
}

// Runs are short and rare: one lock for every collector of the process is enough.
QMutex &runLock()
{
    // The lock covers reading record 'H', deciding on it and storing it back. Without it two state
    // reads could both find the same run ended and write its data set twice.
    static QMutex m;
    return m;
}

QString supportName(const QString &file)
{
    return QLatin1String(kSupportFolder) + u'\\' + file;
}

tsupportrec supportRecord(Collector &col)
{
    tsupportrec r;
    r.takedownload(col.record('H', -1));
    return r;
}

void appendLog(Collector &col, const QString &name, const QString &line)
{
    // The log is read whole and written back with one line more. A log that does not exist yet
    // counts as empty, and the time stamp follows the injectable clock.
    const FileStore store = col.files(Area::Settings);
    QByteArray log = store.read(name).value_or(QByteArray());
    log += plat::cp1252::encode(korv::clock().now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss ")) + line) +
           "\r\n";
    store.write(name, log);
}

// The same text is the select list and, with tabs for commas, the heading line, so headings and
// values stay in step when a column is added. The literals join without a separator, so a line's
// last name needs its own comma.
const char *const kSummaryColumns =
    "start_time,end_time,activity,entity,idle,mediaw,bytes,number,schedule_name,examined,affected,failed,"
    "successful,commmeth,library_name,drive_name";

const char *const kInfoCommands[] = {"q status",  "q process",       "q session",       "q db f=d",
                                     "q log f=d", "q stgpool * f=d", "q devclass * f=d"};

// The run's three files, named after the server and the start.
void writeDataSet(Collector &col, const tsupportrec &r)
{
    // The server is looked up again here because the run may end long after it was ordered and the
    // record holds its name, not its slot.
    const int slot = col.findServer(r.server());
    const QDateTime start = plat::fromTDateTime(r.v_starttime());
    const QDateTime end = korv::clock().now();
    // A run of prod01 that started on 1 March 2024 at 22:00:00 is named PROD01_20240301_220000.
    // The start comes from the record as it was uploaded, since supportStart sets only the running
    // flag and the end.
    const QString name = (r.server().isEmpty() ? QStringLiteral("UNKNOWN") : r.server().toUpper()) + u'_' +
                         start.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const FileStore store = col.files(Area::Files);

    QString table = QString::fromLatin1(kSummaryColumns).replace(u',', u'\t') + QStringLiteral("\r\n");
    QString info;
    // One visit to the server collects both parts: the lambda appends the command outputs to info
    // and returns the rows of the select. Without a result the table file still gets its heading
    // line.
    const auto rows = col.withIsp(slot, [&](IspServer &isp) {
        for (const char *c : kInfoCommands) {
            const IspResult out = isp.runCommand(QLatin1String(c), r.admin(), OutputForm::Text);
            info += QStringLiteral("=== ") + QString::fromLatin1(c).toUpper() + QStringLiteral("\r\n") +
                    out.lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n");
        }
        return isp.runSelect(
            QStringLiteral("select %1 from summary where start_time>=current_timestamp - 24 hours "
                           "order by start_time")
                .arg(QLatin1String(kSummaryColumns)),
            r.admin());
    });
    if (rows)
        for (const QStringList &row : rows->rows)
            table += row.join(u'\t') + QStringLiteral("\r\n");
    // The figures are fixed text; server, start and end are the parts that vary.
    const QString inst = QStringLiteral("Instrumentation data for %1\r\nStarted %2, ended %3\r\n\r\n"
                                        "Thread  Operation        Count      Tottime   Avgtime\r\n"
                                        "    12  Disk Read         4120        3.212     0.001\r\n"
                                        "    12  Disk Write        2981        4.870     0.002\r\n"
                                        "    41  Network Recv     18344       22.015     0.001\r\n"
                                        "    41  Network Send      9127        8.442     0.001\r\n"
                                        "    57  DB2 Fetch        51022       12.640     0.000\r\n")
                             .arg(r.server(), start.toString(Qt::ISODate), end.toString(Qt::ISODate));
    // The .tx1 file stands for the whole set: supportList finds sets by it and supportMail checks
    // that it exists, so its suffix must stay the same in those three places.
    store.write(supportName(name + QStringLiteral(".tx1")), plat::cp1252::encode(table));
    store.write(supportName(name + QStringLiteral("_inst.txt")), plat::cp1252::encode(inst));
    store.write(supportName(name + QStringLiteral("_info.txt")), plat::cp1252::encode(info));
}

} // namespace

// Builds a record by hand and passes it straight to writeDataSet, so record 'H' stays untouched
// and a run in progress is not disturbed.
void writeDemoSupportSet(Collector &col, int slot)
{
    tsupportrec r;
    const tservrec server = col.server(slot);
    r.setServer(server.con(tservrec::conName));
    r.setAdmin(server.con(tservrec::conAdmin));
    r.setMinutes(5);
    r.setV_starttime(plat::toTDateTime(korv::clock().now().addSecs(-1800)));
    // A TDateTime counts days, so five minutes are 5/1440 of one.
    r.setV_endtime(r.v_starttime() + 5 / 1440.0);
    writeDataSet(col, r);
}

// The backslash belongs to the prefix: "TSMSUPPORT\X.tx1" matches, the bare folder name does not.
bool isSupportFile(const QString &file)
{
    return file.startsWith(QLatin1String(kSupportFolder) + u'\\', Qt::CaseInsensitive);
}

CollectorReply supportStart(Collector &col, const QByteArray &record)
{
    tsupportrec r;
    if (!r.takedownload(record))
        return answer(colrc::badParameter);
    // Held until the record is stored, so that two starts at once cannot both find no run and
    // overwrite each other.
    QMutexLocker lock(&runLock());
    // This test comes before those of server, logon and minutes, so a second start during a run
    // answers ok whatever its record says, and the first run keeps its end.
    if (supportRecord(col).running())
        return answer(colrc::ok);
    const int slot = col.findServer(r.server());
    if (slot < 0)
        return answer(colrc::serverUnknown);
    const int logon = col.checkLogon(slot, r.admin(), r.pass());
    if (logon != colrc::ok)
        return answer(logon);
    // From one minute to one day (1440 minutes).
    if (r.minutes() < 1 || r.minutes() > 24 * 60)
        return answer(colrc::badParameter);
    r.setRunning(true);
    // The end is fixed now: 5 minutes give now plus 300 seconds. supportState compares the clock
    // with this value alone and does not look at the minutes again.
    r.setC_endtime(plat::toTDateTime(korv::clock().now().addSecs(qint64(r.minutes()) * 60)));
    return answer(col.storeRecord('H', -1, r.bytes()));
}

CollectorReply supportState(Collector &col)
{
    QMutexLocker lock(&runLock());
    tsupportrec r = supportRecord(col);
    // Runs end lazily: with no state read the record stays marked as running past its end, and a
    // new start is answered as if the run went on.
    if (r.running() && plat::toTDateTime(korv::clock().now()) >= r.c_endtime()) {
        // The data set is written before the flag is cleared and both happen under the lock, so a
        // reader told that the run is over can already list its files.
        writeDataSet(col, r);
        r.setRunning(false);
        col.storeRecord('H', -1, r.bytes());
    }
    // The reply is the record after the change, so the read that finishes a run already reports it
    // as not running.
    return CollectorReply{colrc::ok, r.bytes()};
}

CollectorReply supportStop(Collector &col)
{
    QMutexLocker lock(&runLock());
    tsupportrec r = supportRecord(col);
    if (r.running()) {
        // Moving the end to now leaves the running flag set on purpose of the protocol between
        // these methods: the next supportState sees the end reached and writes the data set.
        // Clearing the flag here would lose it.
        r.setC_endtime(plat::toTDateTime(korv::clock().now()));
        col.storeRecord('H', -1, r.bytes());
    }
    // The answer is the same whether or not a run was in progress.
    return text(QStringLiteral("OK"));
}

CollectorReply supportList(Collector &col)
{
    // A store rooted in the support folder itself, so the pattern is matched there and the names
    // need no folder prefix.
    const FileStore folder(col.files(Area::Files).root() + u'/' + QLatin1String(kSupportFolder));
    QStringList names;
    for (const QString &n : folder.list(QStringLiteral("*.tx1")))
        names.append(n.chopped(4));
    return text(names.join(QStringLiteral("\r\n")));
}

CollectorReply supportTable(Collector &col, const QString &file)
{
    // The name comes from the request, so it is checked before it reaches the disk. It includes
    // the folder, as in "tsmsupport\NAME.tx1".
    if (!FileStore::validName(file))
        return answer(colrc::badParameter);
    const std::optional<QByteArray> bytes = col.files(Area::Files).read(file);
    if (!bytes)
        return answer(colrc::badParameter);
    QList<QStringList> rows;
    // Undoes the layout of writeDataSet: CRLF between rows, tabs between cells. Empty lines are
    // dropped, so the final CRLF adds no empty row.
    for (const QString &line : plat::cp1252::decode(*bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        rows.append(line.split(u'\t'));
    return CollectorReply{colrc::ok, proto::encodeTableReply(rows)};
}

CollectorReply supportMail(Collector &col, const proto::DecodedRequest &req)
{
    // "¤" splits the data set from the addresses, "#" the receiver from the sender.
    const qsizetype cur = req.p2.indexOf(QChar(0x00A4));
    // The search begins behind the "¤", so a "#" in the set name is not taken for the separator.
    // "SET¤to#from" gives positions 3 and 6, hence set "SET", receiver "to" (two characters from
    // 4) and sender "from".
    const qsizetype hash = req.p2.indexOf(u'#', cur + 1);
    // A "¤" at position 0 would mean an empty set name and is refused like a missing one. The
    // refusals in this method travel as text with code ok, so a caller must read the cell to tell
    // them from success.
    if (cur <= 0 || hash < 0)
        return text(QStringLiteral("Mail not sent: the request is malformed"));
    const QString set = req.p2.left(cur);
    const QString to = req.p2.mid(cur + 1, hash - cur - 1).trimmed();
    const QString from = req.p2.mid(hash + 1).trimmed();
    if (!FileStore::validName(set) ||
        !col.files(Area::Files).exists(supportName(set + QStringLiteral(".tx1"))))
        return text(QStringLiteral("Mail not sent: data set %1 does not exist").arg(set));
    if (!to.contains(u'@') || !from.contains(u'@'))
        return text(QStringLiteral("Mail not sent: invalid mail address"));
    // The log line is the mail's only effect. It holds the length of the message, not its text.
    appendLog(col, QStringLiteral("maillog.txt"),
              QStringLiteral("Support data %1 sent to %2 from %3, subject \"%4\" (%5 characters of message)")
                  .arg(set, to, from, req.p3)
                  .arg(req.p4.size()));
    return text(QStringLiteral("Mail with support data %1 sent to %2").arg(set, to));
}

// --- debug control ---------------------------------------------------------------------------

namespace {

// Tracing is on while this file exists; its content is not looked at. The flag is thus seen by
// traceControl and maintenance alike without a shared variable.
const QString kTraceOn = QStringLiteral("traceon.txt");
const QString kTrace = QStringLiteral("trace.txt");
const QString kDone = QStringLiteral("maintenance.txt");

} // namespace

// Start and stop fall through to the status text at the end, so their reply is the state after the
// change. A letter without a case of its own just reads the status.
CollectorReply traceControl(Collector &col, const proto::DecodedRequest &req)
{
    const FileStore store = col.files(Area::Settings);
    switch (req.p1.left(1).toUpper().at(0).unicode()) {
    case u'O':
        store.write(kTraceOn, "1");
        appendLog(col, kTrace, QStringLiteral("Collector tracing started"));
        break;
    case u'F':
        // Logged here without a test of the flag, so a stop while tracing is off leaves a line
        // too.
        appendLog(col, kTrace, QStringLiteral("Collector tracing stopped"));
        store.remove(kTraceOn);
        break;
    case u'B':
        // Empties the log but leaves the flag, so tracing that is on goes on. The reply has no
        // body.
        store.write(kTrace, QByteArray());
        return answer(colrc::ok);
    default:
        break;
    }
    return text(store.exists(kTraceOn) ? QStringLiteral("Running") : QStringLiteral("Stopped"));
}

CollectorReply maintenance(Collector &col, const proto::DecodedRequest &req)
{
    const QChar sub = req.p1.left(1).toUpper().at(0);
    // Status is handled ahead of the table because it leaves no entry in maintenance.txt or the
    // trace.
    if (sub == u'E')
        return text(QStringLiteral("Collector %1\r\nServers defined: %2\r\nWeb interfaces: running\r\n"
                                   "Trace: %3")
                        .arg(col.config().helloText)
                        .arg(col.usedSlots().size())
                        .arg(col.files(Area::Settings).exists(kTraceOn) ? QStringLiteral("on")
                                                                        : QStringLiteral("off")));
    // The functions do no work of their own: a known letter is noted and its text becomes both the
    // trace line and the reply. A new function needs just a row here.
    static const struct
    {
        char16_t sub;
        const char *what;
    } kFunctions[] = {{u'A', "Scheduler control record rebuilt"},
                      {u'D', "Vault records synchronized"},
                      {u'R', "Daily history data collected"},
                      {u'T', "Daily cleanup done"},
                      {u'U', "t_backup key added"},
                      {u'V', "Volcol summary done"},
                      {u'J', "Daily event data collected"}};
    for (const auto &f : kFunctions)
        if (sub == f.sub) {
            const FileStore store = col.files(Area::Settings);
            // One letter and a line feed per run, appended. maintenanceDone splits at the line
            // feed, so the order of the runs is kept and repeats stay.
            store.write(kDone, store.read(kDone).value_or(QByteArray()) + QByteArray(1, char(f.sub)) + '\n');
            if (store.exists(kTraceOn))
                appendLog(col, kTrace, QLatin1String(f.what));
            return text(QLatin1String(f.what));
        }
    // Reached for a letter that is not in the table; nothing was noted for it.
    return answer(colrc::notImplemented);
}

QStringList maintenanceDone(Collector &col)
{
    return QString::fromLatin1(col.files(Area::Settings).read(kDone).value_or(QByteArray()))
        .split(u'\n', Qt::SkipEmptyParts);
}

CollectorReply vaultTrace(Collector &col, const proto::DecodedRequest &req)
{
    const int slot = col.findServer(req.server);
    if (slot < 0)
        return answer(colrc::serverUnknown);
    const QString out =
        QStringLiteral("Vaulting trace of %1\r\n%2 checkout: 0 volumes selected\r\n"
                       "%2 checkin: 0 volumes to check in\r\n")
            .arg(col.serverName(slot), korv::clock().now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")));
    // The body is the bare cp1252 text, not an encoded row as in most replies here.
    return CollectorReply{colrc::ok, plat::cp1252::encode(out)};
}

// --- database analysis -----------------------------------------------------------------------

namespace {

// A ring has 8 bytes of head, 730 entries of 8 bytes, then 730 values of 4 bytes: 8 + 5840 + 2920
// = 8768. The values therefore begin at 5848, and changing one of these constants means changing
// the others.
constexpr int kRingSize = 8768;
constexpr int kSlots = 730;
constexpr int kDatOffset = 8 + kSlots * 8;
const QString kAdded = QStringLiteral("dbkeys.txt");

// The keys of the server: those of its demo history and the keys added, without the keys
// deleted (keys match without regard to case).
QStringList keysOf(Collector &col, int slot)
{
    QStringList keys = historyKeys(historyEntitiesOf(col, slot));
    const QString changes =
        QString::fromLatin1(col.files(Area::Server, slot).read(kAdded).value_or(QByteArray()));
    // The changes are replayed oldest first, so the last one for a key wins. An addition first
    // removes the key in whatever case it stood, so "+abc" after "+ABC" leaves one entry, "abc".
    for (const QString &c : changes.split(u'\n', Qt::SkipEmptyParts)) {
        const QString key = c.mid(1);
        keys.removeIf([&](const QString &k) { return k.compare(key, Qt::CaseInsensitive) == 0; });
        if (c.startsWith(u'+'))
            keys.append(key);
    }
    // The order matters to callers: dbIndex addresses keys by their position in this list, so
    // adding or deleting a key shifts those behind it.
    keys.sort(Qt::CaseInsensitive);
    return keys;
}

QString ringFile(const QString &key)
{
    // Characters a file name cannot hold (a file space's "/" or "\\") are written as %XX.
    QString name = QStringLiteral("ring_");
    for (QChar c : key) {
        if (c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'-' || c == u'.' || c == u' ')
            name += c;
        else
            for (char b : QString(c).toUtf8())
                name += QStringLiteral("%%1").arg(uint8_t(b), 2, 16, QLatin1Char('0'));
    }
    return name + QStringLiteral(".dat");
}

QByteArray ringOf(Collector &col, int slot, const QString &key)
{
    // A saved ring counts only at its exact size, because the callers compute offsets up to 8768
    // without a check. Otherwise the ring comes from the demo history.
    const std::optional<QByteArray> kept = col.files(Area::Server, slot).read(ringFile(key));
    if (kept && kept->size() == kRingSize)
        return *kept;
    return historyRingOf(col, slot, key);
}

// Limits a key from a request to 1 to 60 characters of a small set. It has no line feed, which
// would split an entry of dbkeys.txt. File space keys with "/" do exist in the list but do not
// pass here.
bool plainKey(const QString &key)
{
    if (key.isEmpty() || key.size() > 60)
        return false;
    for (QChar c : key)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'-' || c == u'.'))
            return false;
    return true;
}

} // namespace

CollectorReply dbKeys(Collector &col, int slot, const proto::DecodedRequest &req)
{
    const QString what = req.p2.trimmed().toUpper();
    const QString key = req.p3.trimmed();
    const FileStore store = col.files(Area::Server, slot);
    if (what == QLatin1String("B") || what == QLatin1String("C")) {
        if (!plainKey(key))
            return answer(colrc::badParameter);
        // Additions and deletions are both appended, with "+" or "-" in front, and take effect
        // when keysOf replays the file.
        store.write(kAdded, store.read(kAdded).value_or(QByteArray()) +
                                (what == QLatin1String("B") ? '+' : '-') + key.toLatin1() + '\n');
        if (what == QLatin1String("C")) {
            // The saved ring goes with the key. If it stayed, adding the same key later would
            // bring the old values back.
            store.remove(ringFile(key));
            return answer(colrc::ok);
        }
    } else if (what != QLatin1String("A")) {
        return answer(colrc::badParameter);
    }
    QStringList out;
    // After an addition the whole list is returned. For "A" the key is a prefix, and an empty one
    // matches every key.
    for (const QString &k : keysOf(col, slot))
        if (what == QLatin1String("B") || k.startsWith(key, Qt::CaseInsensitive))
            out.append(k);
    return text(out.join(QStringLiteral("\r\n")));
}

CollectorReply dbRing(Collector &col, int slot, const QString &key)
{
    return CollectorReply{colrc::ok, ringOf(col, slot, key.trimmed())};
}

CollectorReply dbAverages(Collector &col, int slot, const QString &key)
{
    const QByteArray ring = ringOf(col, slot, key.trimmed());
    // 73 averages of 4 bytes, 292 in all; 73 times 10 days use up the 730 values.
    QByteArray out(73 * 4, '\0');
    // Average i: the mean of the ten values of days 10 i .. 10 i + 9.
    for (int i = 0; i < 73; ++i) {
        // Ten 32-bit values can exceed 32 bits, so the sum is 64 bits wide; the mean fits again.
        // The division cuts towards zero: a sum of 25 gives 2, one of -25 gives -2.
        qint64 sum = 0;
        for (int d = 0; d < 10; ++d)
            sum += plat::readLE32(ring.constData() + kDatOffset + (i * 10 + d) * 4);
        plat::writeLE32(out.data() + i * 4, int32_t(sum / 10));
    }
    return CollectorReply{colrc::ok, out};
}

CollectorReply dbIndex(Collector &col, int slot, const QString &index)
{
    bool ok = false;
    const int i = index.trimmed().toInt(&ok);
    const QStringList keys = keysOf(col, slot);
    // An index that is no number or lies outside the list is not an error: the reply is ok with a
    // ring of zeros in full size.
    if (!ok || i < 0 || i >= keys.size())
        return CollectorReply{colrc::ok, QByteArray(kRingSize, '\0')};
    return CollectorReply{colrc::ok, ringOf(col, slot, keys.at(i))};
}

CollectorReply dbEdit(Collector &col, int slot, const proto::DecodedRequest &req)
{
    const QString key = req.p2.trimmed();
    bool okEntry = false, okValue = false;
    const int entry = req.p3.trimmed().toInt(&okEntry);
    const int value = req.p4.trimmed().toInt(&okValue);
    // The entry must be 0 to 729, since it becomes an offset. Entry 729 lands at 5848 + 2916 =
    // 8764, the last four bytes of the ring.
    if (!plainKey(key) || !okEntry || !okValue || entry < 0 || entry >= kSlots)
        return answer(colrc::badParameter);
    QByteArray ring = ringOf(col, slot, key);
    plat::writeLE32(ring.data() + kDatOffset + entry * 4, value);
    // Saves the whole ring, not the one value. From then on ringOf takes this file, so the
    // remaining values are frozen as they were at the edit.
    return answer(col.files(Area::Server, slot).write(ringFile(key), ring) ? colrc::ok : colrc::badParameter);
}

CollectorReply renameNodeHistory(Collector &col, int slot, const proto::DecodedRequest &req)
{
    const QString from = req.p2.trimmed().toUpper();
    const QString to = req.p3.trimmed().toUpper();
    // A "#" separates the node from the rest in the paired keys, so it may not occur in a name.
    // Equal names are refused because the loop writes the new file and then removes the old one,
    // which would then be the same file.
    if (!plainKey(from) || !plainKey(to) || from == to || from.contains(u'#') || to.contains(u'#'))
        return answer(colrc::badParameter);
    // The node name is the whole rest of these keys and is compared in full, so renaming N1 leaves
    // N_N10 alone.
    static const char *const kNodeKeys[] = {"N_",     "NP_",    "NR_",    "NF_",    "N4954_",   "N4961_",
                                            "N4964_", "N4966_", "N4981_", "NARCH_", "NARCHE_",  "NBKUPOCC_"};
    // Here the node name is followed by "#" and a second part, which is kept: N1 to N2 turns
    // "FBF_N1#/HOME" into "FBF_N2#/HOME". The kept part is in capitals, as it is cut from the
    // upper case key.
    static const char *const kPairKeys[] = {"FBF_", "FBD_", "FAF_", "FAD_", "NS_"};
    const FileStore store = col.files(Area::Server, slot);
    QByteArray changes = store.read(kAdded).value_or(QByteArray());
    int moved = 0;
    // The list is built once before the loop, and the changes gather in memory until after it, so
    // renamed keys are not visited again.
    for (const QString &key : keysOf(col, slot)) {
        const QString upper = key.toUpper();
        QString renamed;
        for (const char *p : kNodeKeys)
            if (upper == QLatin1String(p) + from)
                renamed = QLatin1String(p) + to;
        for (const char *p : kPairKeys)
            if (upper.startsWith(QLatin1String(p) + from + u'#'))
                renamed = QLatin1String(p) + to + upper.mid(int(qstrlen(p)) + from.size());
        if (renamed.isEmpty())
            continue;
        // The ring is stored under the new name even if it was generated until now; the demo
        // history knows it under the old name.
        store.write(ringFile(renamed), ringOf(col, slot, key));
        store.remove(ringFile(key));
        // Replayed in this order, the lines drop the old key, drop a key that already had the new
        // name, and add the new one once.
        changes += '-' + key.toLatin1() + '\n' + '-' + renamed.toLatin1() + '\n' + '+' + renamed.toLatin1() + '\n';
        ++moved;
    }
    store.write(kAdded, changes);
    return text(QStringLiteral("%1 history entries renamed from %2 to %3").arg(moved).arg(from, to));
}

} // namespace sim
