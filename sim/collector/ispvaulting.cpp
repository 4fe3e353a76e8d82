/*
 * Answers the console's vaulting requests out of text files and a few binary records, and writes
 * the demo data they start from. vaultingRequest joins the request kind and first parameter into a
 * key and either answers itself or passes on to the status, job and slot map functions. Jobs,
 * holidays, logs and the checkout countdown belong to one server's area; slot maps and owners lie
 * in a vault area common to the servers. Nothing is held in memory between requests: each one
 * reads its files and records again, so a change is visible to the next request once written.
 */
#include "ispvaulting.h"

#include "collector.h"
#include "filestore.h"
#include "ispserver.h"
#include "ispstoragevault.h"
#include "platform/cp1252.h"
#include "platform/tdatetime.h"
#include "wire/servrec.h"
#include "wire/vaultrecs.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <map>

namespace sim {

namespace {

// A reply that consists of a return code and an empty body.
CollectorReply code(int rc)
{
    return CollectorReply{rc, QByteArray()};
}

// Replaces the characters 0, 6 and 7 by spaces, one for one, so the length of a cell is kept. Both
// reply builders below send their cells through here before encoding.
QString clean(QString cell)
{
    for (QChar &c : cell)
        if (c.unicode() == 0 || c.unicode() == 0x06 || c.unicode() == 0x07)
            c = QLatin1Char(' ');
    return cell;
}

// Encodes a table reply. A row without cells is given one empty cell, so the encoder gets at least
// one cell for each row.
CollectorReply rows(const QList<QStringList> &table, int rc = colrc::ok)
{
    QList<QStringList> out;
    for (const QStringList &row : table) {
        QStringList cells;
        for (const QString &c : row)
            cells.append(clean(c));
        if (cells.isEmpty())
            cells.append(QString());
        out.append(cells);
    }
    return CollectorReply{rc, proto::encodeTableReply(out)};
}

// A reply of one row with one cell. Empty text is answered with success and no body, so a missing
// file and an empty one look the same to the console.
CollectorReply text(const QString &t)
{
    if (t.isEmpty())
        return code(colrc::ok);
    return CollectorReply{colrc::ok, proto::encodeRowReply({clean(t)})};
}

// A file that can't be read counts as empty; callers that must tell the two apart have to ask the
// store themselves, as readJob does.
QString readAll(const FileStore &store, const QString &name)
{
    return plat::cp1252::decode(store.read(name).value_or(QByteArray()));
}

// Must use the same code page as readAll, or characters beyond ASCII change between writing and
// reading.
bool writeAll(const FileStore &store, const QString &name, const QString &t)
{
    return store.write(name, plat::cp1252::encode(t));
}

// Accepts both line endings by taking one carriage return off the end, and drops lines that are
// empty after that: "A", an empty line and "B" give two entries.
QStringList linesOf(const QString &t)
{
    QStringList out;
    for (QString line : t.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

// Tab-separated rows of a list file.
QList<QStringList> tableOf(const FileStore &store, const QString &name)
{
    QList<QStringList> out;
    for (const QString &line : linesOf(readAll(store, name)))
        out.append(line.split(QLatin1Char('\t')));
    return out;
}

// Reads the whole file and writes it back with one line more. It adds no line feed in front, so
// whatever writes such a list must end its last line with one, or two rows run together.
void appendRow(const FileStore &store, const QString &name, const QStringList &row)
{
    writeAll(store, name, readAll(store, name) + row.join(QLatin1Char('\t')) + QLatin1Char('\n'));
}

const QString kHolidays = QStringLiteral("holidays.txt");
// Holds the number of status polls the running checkout still has to go; 0, empty or missing means
// that none is running.
const QString kRun = QStringLiteral("vaultrun.txt");
const QString kCheckoutLog = QStringLiteral("checkout_log.txt");
const QString kCheckinLog = QStringLiteral("checkin_log.txt");
const QString kToReturn = QStringLiteral("to_be_returned.txt");
// Has to match the names that jobRequest hands out and writeDemoVaulting uses, since jobs are
// found by this pattern alone.
const QString kJobPattern = QStringLiteral("vjob*.txt");

FileStore serverStore(const Collector &col, int slot)
{
    return col.files(Area::Server, slot);
}

// --- slot maps -------------------------------------------------------------------------------

using SlotMap = std::map<int, QString>;

// The file name is in upper case; locate and vaultContents get the vault's name back by cutting
// off the six characters of the suffix.
QString slotFile(const QString &vault)
{
    return vault.toUpper() + QStringLiteral(".slots");
}

// Reads "<slot>=<volume>" lines into an ordered map: "3=" becomes slot 3 with an empty volume, a
// free slot. Lines without an equals sign, or with nothing before it, are skipped, and if a slot
// is named twice the later line wins.
SlotMap readSlots(const FileStore &store, const QString &vault)
{
    SlotMap slots;
    for (const QString &line : linesOf(readAll(store, slotFile(vault)))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            slots[line.left(eq).toInt()] = line.mid(eq + 1).trimmed();
    }
    return slots;
}

// The map is ordered by slot, so the file comes out in slot order. Free slots are written as well,
// because a slot without a line would no longer exist.
bool writeSlots(const FileStore &store, const QString &vault, const SlotMap &slots)
{
    QString t;
    for (const auto &[slot, volume] : slots)
        t += QString::number(slot) + QLatin1Char('=') + volume + QLatin1Char('\n');
    return writeAll(store, slotFile(vault), t);
}

// "<volume>=<server number>" lines: who owns the volumes of a vault.
QString ownerFile(const QString &vault)
{
    return vault.toUpper() + QStringLiteral(".owners");
}

// Per slot, the volume it held before and when that volume left the vault, one
// "<slot>=<volume>,<time>" line each.
QString previousFile(const QString &vault)
{
    return vault.toUpper() + QStringLiteral(".previous");
}

// --- jobs ------------------------------------------------------------------------------------

QString jobTypeName(int job)
{
    switch (job) {
    case tvaultjob::Checkout:
        return QStringLiteral("Checkout");
    case tvaultjob::Release:
        return QStringLiteral("Release");
    case tvaultjob::Checkin:
        return QStringLiteral("Checkin");
    case tvaultjob::RecoveryPlan:
        return QStringLiteral("Recovery plan");
    default:
        return QStringLiteral("Unknown");
    }
}

// Reads a job file into a job, or returns nothing if the name is not valid or the file does not
// exist. The name check comes first because the name may come straight from a request.
std::optional<tvaultjob> readJob(const Collector &col, int slot, const QString &file)
{
    if (!FileStore::validName(file))
        return std::nullopt;
    const auto bytes = serverStore(col, slot).read(file);
    if (!bytes)
        return std::nullopt;
    // The parser needs the vault list, which is why the shared record is loaded for each job read.
    tvaultctrl vaults;
    vaults.takedownload(col.record('G', -1));
    tvaultjob job;
    korv::readvaultjob(plat::cp1252::decode(*bytes), job, vaults, -1);
    // The raw COVAULT matters for the "in use" rule, not the console's fallback.
    for (const QString &line : linesOf(plat::cp1252::decode(*bytes)))
        if (line.startsWith(QLatin1String("COVAULT=")))
            job.covault = line.mid(8).toInt();
    return job;
}

// The next time the clock reaches the job's hour and minute, or an empty text for an inactive job
// or schedule type 5. At 08:00 a job set for 07:00 gives tomorrow; a job set for this very moment
// also counts as past.
QString nextRun(const tvaultjob &job)
{
    if (job.schtype == 5 || !job.active)
        return QString();
    const QDateTime now = Collector::now();
    QDateTime at = plat::localdatetime(now.date(), QTime(job.hour, job.minute));
    if (at <= now)
        at = at.addDays(1);
    return at.toString(QStringLiteral("MM/dd/yyyy hh:mm"));
}

// The volumes a checkout job would take out, in the columns of the eligible volumes grid:
// volume, source, last change, status or backup series, % utilised or sequence. Pool volumes
// follow the job's pools and filters, then its database backups and snapshots.
IspResult eligibleVolumes(IspServer &isp, const tvaultjob &job)
{
    const auto named = [](const QStringList &names, const QString &pool) {
        return names.contains(pool, Qt::CaseInsensitive);
    };
    QList<QVariantList> volumes, backups;
    // The first five columns become the cells of the answer, in this order; the pool type stands
    // sixth and is used only for the choice below.
    isp.db().query(QStringLiteral("SELECT V.VOLUME_NAME, V.STGPOOL_NAME, V.LAST_WRITE_DATE, V.STATUS, "
                                  "V.PCT_UTILIZED, P.POOLTYPE FROM VOLUMES V JOIN STGPOOLS P "
                                  "ON V.STGPOOL_NAME=P.STGPOOL_NAME ORDER BY V.VOLUME_NAME"),
                   {}, &volumes);
    // Selected in the same five-cell layout, so that backup rows can go through the same add. They
    // come oldest first.
    isp.db().query(
        QStringLiteral("SELECT VOLUME_NAME, TYPE, DATE_TIME, BACKUP_SERIES, VOLUME_SEQ FROM VOLHISTORY "
                       "ORDER BY DATE_TIME"),
        {}, &backups);
    IspResult out;
    const auto add = [&out](const QVariantList &row) {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells.append(row.value(c).toString());
        out.rows.append(cells);
    };
    for (const QVariantList &v : volumes) {
        const QString pool = v.value(1).toString();
        const bool full = v.value(3).toString() == u"FULL";
        if (v.value(5).toString().startsWith(u"COPY")) {
            // A copy pool volume passes if its pool is wanted, it is full where only full ones are
            // asked for, and its utilisation is strictly above the limit: with a limit of 80, a
            // volume at exactly 80 stays out.
            if ((job.coallcopy || named(job.cocopy, pool)) && (!job.cofullcopy || full) &&
                (!job.coxxcopycheck || v.value(4).toDouble() > job.coxxcopyvalue))
                add(v);
        } else if (named(job.coprim, pool) && (!job.cofullprim || full)) {
            add(v);
        }
    }
    for (const QVariantList &b : backups) {
        const QString type = b.value(1).toString();
        // Full and incremental database backups share one switch, snapshots have their own;
        // further types in the volume history are ignored.
        if ((job.codb && (type == u"BACKUPFULL" || type == u"BACKUPINCR")) ||
            (job.cosnap && type == u"DBSNAPSHOT"))
            add(b);
    }
    return out;
}

// Serves the job requests, chosen by the second parameter: A proposes a file name, B lists the
// jobs, C shows what a checkout job would take.
CollectorReply jobRequest(Collector &col, int slot, const proto::DecodedRequest &req)
{
    const FileStore store = serverStore(col, slot);
    const QString what = req.p2.trimmed().toUpper();
    // A name for a new job: kind Q answers in table form, the name in cell (0,0).
    if (what == u"A") {
        // Finds the lowest free number from vjob0001.txt to vjob9999.txt. The file is not created,
        // so the same name is offered again until a job has been saved under it.
        for (int n = 1; n < 10000; ++n) {
            const QString name = QStringLiteral("vjob%1.txt").arg(n, 4, 10, QLatin1Char('0'));
            if (!store.exists(name))
                return rows({{name}});
        }
        return code(colrc::noRoom);
    }
    if (what == u"B") {
        QList<QStringList> out;
        for (const QString &file : store.list(kJobPattern)) {
            // A file that can't be read as a job is left out of the list and does not make the
            // request fail.
            const auto job = readJob(col, slot, file);
            if (!job)
                continue;
            out.append({job->desc, jobTypeName(job->job),
                        job->active ? QStringLiteral("Yes") : QStringLiteral("No"), file, nextRun(*job)});
        }
        return rows(out);
    }
    if (what == u"C") {
        // The file name comes in the third parameter. Only checkout jobs have eligible volumes;
        // another kind is refused like a missing file.
        const auto job = readJob(col, slot, req.p3.trimmed());
        if (!job || job->job != tvaultjob::Checkout)
            return code(colrc::badParameter);
        const auto r = col.withIsp(slot, [&j = *job](IspServer &isp) { return eligibleVolumes(isp, j); });
        // An empty result means that the server could not be reached, which is different from a
        // connected server with no eligible volume: that one answers an empty table.
        if (!r)
            return code(colrc::noIspConnection);
        return rows(r->rows);
    }
    return code(colrc::badParameter);
}

// --- status and the running checkout --------------------------------------------------------

CollectorReply status(Collector &col, int slot)
{
    const FileStore store = serverStore(col, slot);
    int left = readAll(store, kRun).trimmed().toInt();
    tvaultstatrec s;
    const QString day = Collector::now().date().toString(QStringLiteral("MM/dd/yyyy"));
    if (left > 0) {
        --left;
        writeAll(store, kRun, QString::number(left));
        s.setCheckoutRunning(true);
        s.setToCheckOut(kVaultCheckoutPolls + 1);
        // Counts upwards while the file counts down: the first poll shows 1, the last shows
        // kVaultCheckoutPolls.
        s.setCheckoutLine2(QStringLiteral("Volumes checked out : %1").arg(kVaultCheckoutPolls - left));
        s.setCheckoutText(QStringLiteral("Checking out volumes"));
        // The log row is written once, on the poll that brings the countdown to 0. That poll still
        // reports a running checkout; the next one reports it as completed.
        if (left == 0)
            appendRow(store, kCheckoutLog,
                      {Collector::now().toString(QStringLiteral("MM/dd/yyyy hh:mm:ss")),
                       QStringLiteral("A00009L8"), QStringLiteral("LIB1"), QStringLiteral("Copy pool"),
                       QStringLiteral("Checked out"), QStringLiteral("VAULT1")});
    } else {
        s.setCheckoutText(QStringLiteral("Last checkout completed %1 07:00").arg(day));
    }
    s.setCheckinText(QStringLiteral("Last checkin completed %1 09:30").arg(day));
    // A number from 0 to 3 taken from the server's slot, 1 for slot 5, so that servers differ.
    s.setToCheckIn(slot % 4);
    return CollectorReply{colrc::ok, s.bytes()};
}

// --- vaults ----------------------------------------------------------------------------------

tvaultctrl vaultList(const Collector &col)
{
    tvaultctrl v;
    v.takedownload(col.record('G', -1));
    return v;
}

// The vault a request names: its number in the vault list, or its name.
QString vaultName(const Collector &col, const QString &p)
{
    bool ok = false;
    const int n = p.trimmed().toInt(&ok);
    if (!ok)
        return p.trimmed().toUpper();
    const tvaultctrl v = vaultList(col);
    return v.inuse(n) ? v.name(n).toUpper() : QString();
}

// A vault is in use if it is the default of a server or the target of a checkout job of a server,
// active or not. Other job kinds don't count.
bool vaultInUse(const Collector &col, int vault)
{
    for (int s : col.usedSlots()) {
        tvaultrec rec;
        rec.takedownload(col.record('D', s));
        if (rec.intv(tvaultrec::intDefaultVault) == vault)
            return true;
        for (const QString &file : serverStore(col, s).list(kJobPattern)) {
            const auto job = readJob(col, s, file);
            // Compares the number as it stands in the job file, which is why readJob puts the raw
            // COVAULT value back.
            if (job && job->job == tvaultjob::Checkout && job->covault == vault)
                return true;
        }
    }
    return false;
}

// One row for each slot: number, volume, time, owner, state, then the volume held before and when
// it left. Free slots are listed too, with "Empty" as their state.
CollectorReply slotMap(const Collector &col, const QString &vault)
{
    const FileStore store = col.files(Area::Vault);
    QHash<QString, QString> owners;
    for (const QString &line : linesOf(readAll(store, ownerFile(vault)))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The owner is looked up later by the exact volume name, case included, so both files must
        // spell it alike.
        if (eq > 0)
            owners.insert(line.left(eq), line.mid(eq + 1));
    }
    QHash<int, QStringList> previous;
    for (const QString &line : linesOf(readAll(store, previousFile(vault)))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The part after the equals sign splits at the comma into volume and time. A slot without
        // such a line gives an empty list, from which value() returns empty cells.
        if (eq > 0)
            previous.insert(line.left(eq).toInt(), line.mid(eq + 1).split(QLatin1Char(',')));
    }
    QList<QStringList> out;
    for (const auto &[slot, volume] : readSlots(store, vault)) {
        const QStringList before = previous.value(slot);
        if (volume.isEmpty()) {
            out.append({QString::number(slot), QString(), QString(), QString(), QStringLiteral("Empty"),
                        before.value(0), before.value(1)});
            continue;
        }
        out.append({QString::number(slot), volume, QStringLiteral("01/05/2026 08:00"), owners.value(volume),
                    QStringLiteral("In vault"), before.value(0), before.value(1)});
    }
    return rows(out);
}

// Searches the slot maps one after the other, ignoring case, and answers vault and slot of the
// first match. A volume that is in no vault is not an error: the reply is a success without a
// body.
CollectorReply locate(const Collector &col, const QString &volume)
{
    const FileStore store = col.files(Area::Vault);
    for (const QString &file : store.list(QStringLiteral("*.slots"))) {
        const QString vault = file.chopped(6).toUpper();
        for (const auto &[slot, vol] : readSlots(store, vault))
            if (vol.compare(volume.trimmed(), Qt::CaseInsensitive) == 0)
                return rows({{vault, QString::number(slot)}});
    }
    return code(colrc::ok);
}

// The volumes in the vaults, as the vaulting window lists them.
CollectorReply vaultContents(const Collector &col)
{
    const FileStore store = col.files(Area::Vault);
    QList<QStringList> out;
    for (const QString &file : store.list(QStringLiteral("*.slots"))) {
        const QString vault = file.chopped(6).toUpper();
        // Free slots are passed over; they only matter to the slot map itself.
        for (const auto &[slot, vol] : readSlots(store, vault))
            if (!vol.isEmpty())
                out.append({vol, QStringLiteral("Copy pool COPYPOOL"), QStringLiteral("2026-01-05 08:00:00"),
                            QStringLiteral("Vaulted"), QStringLiteral("42.0"),
                            QStringLiteral("%1 slot %2").arg(vault).arg(slot)});
    }
    return rows(out);
}

void everyServer(Collector &col, const std::function<void(int)> &fn)
{
    for (int s : col.usedSlots())
        fn(s);
}

} // namespace

// Takes a volume off the server's list of tapes to be returned by writing back the rows that don't
// match, ignoring case and outer blanks. A volume that isn't listed leaves the rows as they were,
// and the result only tells whether the write succeeded.
bool vaultingReturned(Collector &col, int slot, const QString &volume)
{
    const FileStore store = serverStore(col, slot);
    QString kept;
    for (const QStringList &row : tableOf(store, kToReturn))
        if (row.value(0).trimmed().compare(volume.trimmed(), Qt::CaseInsensitive) != 0)
            kept += row.join(QLatin1Char('\t')) + QLatin1Char('\n');
    return writeAll(store, kToReturn, kept);
}

CollectorReply vaultingRequest(Collector &col, int slot, const proto::DecodedRequest &req)
{
    // Kind V with the parameter " x " gives "V/X"; the comparisons below therefore use upper case.
    const QString key = QString(req.kind) + QLatin1Char('/') + req.p1.trimmed().toUpper();
    const FileStore vaultArea = col.files(Area::Vault);
    const FileStore files = col.files(Area::Files);

    if (key == u"X/R")
        return status(col, slot);
    if (key == u"Q/K")
        return jobRequest(col, slot, req);

    // Job texts and holidays live with their server.
    if (key == u"O/R" || key == u"P/L") {
        // The two requests carry the name in different places: reading has it in the third
        // parameter, writing in the second, as the third then holds the text.
        const QString name = (key == u"O/R" ? req.p3 : req.p2).trimmed();
        if (!FileStore::validName(name))
            return code(colrc::badParameter);
        const FileStore store = serverStore(col, slot);
        if (key == u"P/L")
            return code(writeAll(store, name, req.p3) ? colrc::ok : colrc::badParameter);
        return text(readAll(store, name));
    }
    if (key == u"V/Y") {
        const QString name = req.p2.trimmed();
        // The prefix limits deletion to job files; holidays and logs lie in the same area and
        // would otherwise be within reach.
        if (!FileStore::validName(name) || !name.startsWith(QLatin1String("vjob")))
            return code(colrc::badParameter);
        return code(serverStore(col, slot).remove(name) ? colrc::ok : colrc::badParameter);
    }
    if (key == u"V/Z") {
        // Holidays are common to the servers, so one request writes the text to the area of every
        // used slot.
        if (req.p2.trimmed().compare(kHolidays, Qt::CaseInsensitive) != 0)
            return code(colrc::badParameter);
        everyServer(col, [&](int s) { writeAll(serverStore(col, s), kHolidays, req.p3); });
        return code(colrc::ok);
    }
    if (key == u"V/J") {
        int rc = colrc::ok;
        everyServer(col, [&](int s) {
            tvaultrec rec;
            rec.takedownload(col.record('D', s));
            // If one of the two strings is refused, the half-changed record is not stored and this
            // server keeps its old values. The loop still goes on, so other servers may have been
            // changed although the answer is an error.
            if (!rec.setStr(5, req.p2) || !rec.setStr(6, req.p3))
                rc = colrc::badParameter;
            else
                col.storeRecord('D', s, rec.bytes());
        });
        return code(rc);
    }
    if (key == u"Y/A") {
        bool ok = false;
        const int n = req.p2.trimmed().toInt(&ok);
        // Both bounds are excluded: the default vaults at the two ends of the list can't be asked
        // about.
        if (!ok || n <= tvaultctrl::firstDefault || n >= tvaultctrl::lastDefault)
            return code(colrc::badParameter);
        return text(vaultInUse(col, n) ? QStringLiteral("INUSE") : QStringLiteral("OK"));
    }
    // The access tests are collector actions: their answer is one row.
    if (key == u"U/G")
        return text(
            QStringLiteral("Connected to the server. dsmserv.opt, devcnfg.out and volhist.out were read."));
    if (key == u"U/H")
        return text(
            QStringLiteral("The share was reached. dsmserv.opt, devcnfg.out and volhist.out were read."));
    if (key == u"T/A" || key == u"T/C" || key == u"V/E" || key == u"V/G" || key == u"V/Q")
        return code(colrc::ok);

    // Jobs and the running checkout.
    if (key == u"V/C") {
        const auto job = readJob(col, slot, req.p2.trimmed());
        if (!job)
            return code(colrc::badParameter);
        // Starting a checkout only sets the countdown; status() does the rest as it is polled.
        // Other kinds of job are accepted without further effect.
        if (job->job == tvaultjob::Checkout)
            writeAll(serverStore(col, slot), kRun, QString::number(kVaultCheckoutPolls));
        return code(colrc::ok);
    }
    if (key == u"V/W") {
        // Cancelling sets the countdown to 0, so the next status reports no running checkout and
        // no log row is written.
        writeAll(serverStore(col, slot), kRun, QStringLiteral("0"));
        return code(colrc::ok);
    }

    // Lists.
    if (key == u"V/K")
        return rows(tableOf(serverStore(col, slot), kCheckoutLog));
    if (key == u"V/B")
        return rows(tableOf(serverStore(col, slot), kCheckinLog));
    if (key == u"V/L")
        return rows(tableOf(serverStore(col, slot), kToReturn));
    if (key == u"V/A")
        return vaultContents(col);
    if (key == u"O/Z") {
        const QString name = req.p2.trimmed();
        if (!FileStore::validName(name))
            return code(colrc::badParameter);
        return text(readAll(files, name));
    }
    if (key == u"O/T")
        return text(QStringLiteral("A00003L8;COPYPOOL;checked out"));
    if (key == u"X/Z") {
        const QString name = req.p3.trimmed();
        if (!FileStore::validName(name))
            return code(colrc::badParameter);
        // The bytes go out as they are, without decoding or table form, unlike the text replies
        // above.
        return CollectorReply{colrc::ok, vaultArea.read(name).value_or(QByteArray())};
    }

    // The slot maps.
    if (key == u"V/M") {
        const QString vault = vaultName(col, req.p2);
        return vault.isEmpty() ? code(colrc::badParameter) : slotMap(col, vault);
    }
    if (key == u"V/P" || key == u"V/D") {
        const QString vault = vaultName(col, req.p2);
        if (vault.isEmpty())
            return code(colrc::badParameter);
        SlotMap slots = readSlots(vaultArea, vault);
        if (key == u"V/P") {
            // Taken before the loop, since each new slot moves the end of the map.
            const int last = slots.empty() ? 0 : slots.rbegin()->first;
            // Adds twenty free slots behind the highest one: 4 to 23 if the last is 3, or 1 to 20
            // in an empty vault.
            for (int i = 1; i <= 20; ++i)
                slots[last + i] = QString();
        } else {
            // Removes free slots from the end until an occupied one is met. Free slots between
            // volumes stay, so no volume changes its slot number; a vault without volumes loses
            // all its slots.
            while (!slots.empty() && slots.rbegin()->second.isEmpty())
                slots.erase(std::prev(slots.end()));
        }
        return code(writeSlots(vaultArea, vault, slots) ? colrc::ok : colrc::badParameter);
    }
    if (key == u"V/O")
        return locate(col, req.p2);
    if (key == u"V/X") {
        // "U" takes the volume out of the inventory altogether. The confirmation is sent only if
        // that succeeded.
        const VaultAnswer a = vaultInventory(vaultArea, QStringLiteral("U"), req.p2);
        if (!a.ok)
            return code(colrc::badParameter);
        // Kind V answers as a table: one row, one cell.
        return rows(
            {{QStringLiteral("%1 has been recalled from the vault").arg(req.p2.trimmed().toUpper())}});
    }
    // Keys that nothing above has claimed end here, so a new request must be handled before this
    // line.
    return code(colrc::notImplemented);
}

// Gives code outside this namespace the same reading of a vault parameter as the requests here.
QString vaultingSlotVault(const Collector &col, const QString &p2)
{
    return vaultName(col, p2);
}

// Writes the shared records and files first, then the settings, jobs and logs of each used server
// slot.
void writeDemoVaulting(Collector &col)
{
    // The vault list: the two default vaults and the two vaults of the volumes windows.
    tvaultctrl vaults;
    {
        // The fixed seed gives the same filler bytes on every run, so the stored record is
        // reproducible.
        QRandomGenerator gen(4242);
        QByteArray b(tvaultctrl::recsize, '\0');
        for (char &c : b)
            c = char(gen.bounded(256));
        // The first byte of each vault entry is cleared before the record is loaded, so that it is
        // not left at a random value; the four vaults below are then marked as in use one by one.
        for (int v = 0; v < tvaultctrl::vaultCount; ++v)
            b[v * tvaultctrl::entrySize] = 0;
        vaults.takedownload(b);
    }
    const std::tuple<int, const char16_t *, const char16_t *> named[] = {
        {0, u"ONSITE", u"Default vault in the computer room"},
        {1, u"VAULT1", u"Off-site vault of the storage company"},
        {2, u"VAULT2", u"Second site"},
        {30, u"OFFSITE", u"Default off-site vault"}};
    for (const auto &[n, name, desc] : named) {
        vaults.setInuse(n, true);
        vaults.setName(n, name);
        vaults.setDesc(n, desc);
    }
    col.storeRecord('G', -1, vaults.bytes());

    // The second vault's slot map, next to the first one the volumes windows keep.
    const FileStore vaultArea = col.files(Area::Vault);
    // Slot 3 is left free, so there is a slot that V/D can remove.
    writeSlots(vaultArea, QStringLiteral("VAULT2"),
               {{1, QStringLiteral("B00001L8")}, {2, QStringLiteral("B00002L8")}, {3, QString()}});
    writeAll(vaultArea, ownerFile(QStringLiteral("VAULT1")), QStringLiteral("A00003L8=0\nA00006L8=1\n"));
    writeAll(vaultArea, ownerFile(QStringLiteral("VAULT2")), QStringLiteral("B00001L8=2\nB00002L8=0\n"));
    writeAll(vaultArea, QStringLiteral("vault.txt"),
             QStringLiteral("01/05/2026 07:00:00 Checkout started\r\n01/05/2026 07:12:00 Checkout ended, 2 "
                            "volumes\r\n"));
    writeAll(vaultArea, QStringLiteral("corep0001.htm"),
             QStringLiteral("<html><body><h1>Checkout report</h1><p>A00003L8</p></body></html>"));
    writeAll(vaultArea, QStringLiteral("cirep0001.htm"),
             QStringLiteral("<html><body><h1>Checkin report</h1><p>A00001L8</p></body></html>"));

    const FileStore files = col.files(Area::Files);
    // Each line joins a time and a file name with "ZZ"; O/Z reads such a file from this same area.
    writeAll(files, QStringLiteral("ironm_ftp_list.txt"),
             QStringLiteral("01/05/2026 08:00ZZironm_0105.txt\r\n01/06/2026 08:00ZZironm_0106.txt\r\n"));
    writeAll(files, QStringLiteral("ironm_0105.txt"), QStringLiteral("A00003L8;COPYPOOL;checked out\r\n"));
    // Time, "#", title, the sign U+00A4 and the report's file name. The sign exists in the code
    // page used for writing, so it survives the encoding. The report itself lies in the vault
    // area, where X/Z reads.
    writeAll(files, QStringLiteral("checkout_report_list.txt"),
             QStringLiteral("01/05/2026 07:12#Daily checkout\u00A4corep0001.htm\r\n"));
    writeAll(files, QStringLiteral("checkin_report_list.txt"),
             QStringLiteral("01/05/2026 09:30#Weekly checkin\u00A4cirep0001.htm\r\n"));

    // Every server: its settings with demo values in the named fields and random bytes around
    // them, one job of each kind, holidays and its logs.
    const QDate today = Collector::now().date();
    for (int s : col.usedSlots()) {
        // The seed contains the slot, so the filler differs between servers but repeats from run
        // to run.
        QRandomGenerator gen(quint32(1000 + s));
        QByteArray b(tvaultrec::recsize, '\0');
        for (char &c : b)
            c = char(gen.bounded(256));
        tvaultrec rec;
        rec.takedownload(b);
        // Strings are emptied before the named ones are set, so no field shows filler bytes as
        // text. Switches and library entries further down are cleared first in the same way.
        for (int k = 1; k <= tvaultrec::strCount; ++k)
            rec.setStr(k, QString());
        rec.setStr(1, u"vaultftp");
        rec.setStr(2, u"secret");
        rec.setStr(3, u"/usr/deduzu/tsm/server/bin");
        rec.setStr(4, u"\\\\server\\c$\\progra~1\\tivoi\\tsm\\server1");
        rec.setStr(5, u"checkout@example.net");
        rec.setStr(6, u"checkin@example.net");
        rec.setStr(7, u"drplan@example.net");
        rec.setStr(9, u"C-104233");
        rec.setStr(21, u"COPYPOOL");
        for (int k = 1; k <= tvaultrec::bolCount; ++k)
            rec.setBol(k, false);
        // Makes VAULT1 the default of each server, so a Y/A request for vault 1 is answered with
        // INUSE.
        rec.setIntv(tvaultrec::intDefaultVault, 1);
        rec.setIntv(11, 8);
        rec.setIntv(12, 8);
        for (int k : {21, 22, 24, 27, 29, 31})
            rec.setBol(k, true);
        for (int k = 1; k <= tvaultrec::libCount; ++k)
            rec.setLibInUse(k, false);
        rec.setLibInUse(1, true);
        rec.setLibName(1, u"LIB1");
        rec.setLibIoSlots(1, 10);
        rec.setLibHandling(1, 1);
        col.storeRecord('D', s, rec.bytes());

        const FileStore store = serverStore(col, s);
        tvaultjob co;
        co.desc = QStringLiteral("Daily checkout");
        co.hour = 7;
        // The number of VAULT1 in the vault list written above.
        co.covault = 1;
        co.cocopy = {QStringLiteral("COPYPOOL")};
        tvaultjob re;
        re.desc = QStringLiteral("Weekly release");
        re.job = tvaultjob::Release;
        re.schtype = 2;
        re.schwday = 5;
        tvaultjob ci;
        ci.desc = QStringLiteral("Daily checkin");
        ci.job = tvaultjob::Checkin;
        ci.cilibrary = QStringLiteral("LIB1");
        ci.hour = 9;
        ci.minute = 30;
        tvaultjob rp;
        rp.desc = QStringLiteral("Recovery plan");
        rp.job = tvaultjob::RecoveryPlan;
        // Schedule type 5 has no next run, so the job list shows an empty time for this job.
        rp.schtype = 5;
        int n = 1;
        // The jobs become vjob0001.txt to vjob0004.txt in this order.
        for (const tvaultjob *job : {&co, &re, &ci, &rp})
            writeAll(store, QStringLiteral("vjob%1.txt").arg(n++, 4, 10, QLatin1Char('0')),
                     korv::vaultjobtext(*job).text);
        // The first day of the current month and the same day next month. Where that month is
        // shorter Qt takes its last day, 28 February for 31 January 2026.
        writeAll(store, kHolidays,
                 korv::vaultholidaystext({korv::vaultdateserial(QDate(today.year(), today.month(), 1)),
                                          korv::vaultdateserial(today.addMonths(1))}));
        // Six tab-separated cells a row, the same layout that status() appends when a simulated
        // checkout ends, and a line feed at the end for appendRow to continue from.
        writeAll(store, kCheckoutLog,
                 QStringLiteral("01/05/2026 07:05:00\tA00003L8\tLIB1\tCopy pool\tChecked out, moved to "
                                "VAULT1\tVAULT1\n01/05/2026 07:09:00\tA00006L8\tLIB1\tCopy pool\tChecked "
                                "out\tVAULT1\n"));
        writeAll(store, kCheckinLog, QStringLiteral("01/04/2026 09:31:00\tA00001L8\tReturned from VAULT1\n"));
        // The volume must stay the first cell, as vaultingReturned compares that one.
        writeAll(
            store, kToReturn,
            QStringLiteral("A00002L8\t01/03/2026 10:00:00\tVAULT1\nA00004L8\t01/03/2026 10:00:00\tVAULT1\n"));
    }
}

} // namespace sim
