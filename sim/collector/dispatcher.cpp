#include "dispatcher.h"

#include "anareports.h"
#include "auditlists.h"
#include "collector.h"
#include "historyrings.h"
#include "ispdeploy.h"
#include "ispclients.h"
#include "ispreplvm.h"
#include "healthchecks.h"
#include "reportgen.h"
#include "ispcmd.h"
#include "ispschedevents.h"
#include "ispserver.h"
#include "ispstoragevault.h"
#include "ispvaulting.h"
#include "ispvolumes.h"
#include "samples.h"
#include "settingsreqs.h"
#include "supportdata.h"
#include "platform/cp1252.h"
#include "platform/tdatetime.h"

#include <QDir>
#include <cstring>
#include <map>

namespace sim {

namespace {

// Which server a request concerns: none (collector-wide; field 2 is ignored) or the one named
// in field 2, which must be defined (9995 otherwise).
enum class Scope { Collector, Server };

// How the credentials are checked: not at all (the requests sent before a logon), against the
// ISP server (every other request), only when given (the answer depends on a logon but does not
// need one), or by the handler itself.
enum class Auth { None, Logon, Optional, Own };

struct Ctx
{
    Collector &col;
    const tsockhead &head;
    const proto::DecodedRequest &req;
    int slot = -1;          // the server of field 2 (Scope::Server), else -1
    bool loggedOn = false;  // the credentials were checked and accepted
};

using Fn = CollectorReply (*)(Ctx &);

struct Handler
{
    const char *key;
    Scope scope;
    Auth auth;
    Fn fn;
};

// --- reply builders --------------------------------------------------------------------------

QString cleanCell(QString cell)
{
    // NUL ends a row reply early; 0x06 and 0x07 are the reply's own framing.
    for (QChar &c : cell) {
        if (c.unicode() == 0 || c.unicode() == 0x06 || c.unicode() == 0x07)
            c = QLatin1Char(' ');
    }
    return cell;
}

CollectorReply code(int rc)
{
    return CollectorReply{rc, QByteArray()};
}

CollectorReply table(int rc, const QList<QStringList> &rows)
{
    QList<QStringList> clean;
    clean.reserve(rows.size());
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &c : row)
            cells.append(cleanCell(c));
        // A row needs at least one cell: a bare row end would not parse as a row.
        if (cells.isEmpty())
            cells.append(QString());
        clean.append(cells);
    }
    return CollectorReply{rc, proto::encodeTableReply(clean)};
}

// A row reply with the text in its first cell. An empty text gives an empty reply (nothing
// delivered) rather than a lone cell end, which the console would skip as a leading one.
CollectorReply rowText(const QByteArray &bytes, int rc = colrc::ok)
{
    if (bytes.isEmpty())
        return code(rc);
    QByteArray out = bytes;
    for (char &c : out) {
        if (c == '\0' || c == '\x06' || c == '\x07')
            c = ' ';
    }
    out += '\x07';
    return CollectorReply{rc, out};
}

CollectorReply rowCells(const QStringList &cells, int rc = colrc::ok)
{
    QStringList clean;
    for (const QString &c : cells)
        clean.append(cleanCell(c));
    if (clean.isEmpty() || (clean.size() == 1 && clean.first().isEmpty()))
        return code(rc);
    return CollectorReply{rc, proto::encodeRowReply(clean)};
}

CollectorReply raw(const QByteArray &bytes, int rc = colrc::ok)
{
    return CollectorReply{rc, bytes};
}

QByteArray textBytes(const QString &text)
{
    return plat::cp1252::encode(text);
}

// --- the servers' own requests (C, F, M, R, S) -------------------------------------------------

// The commands a request had the server run go to the collector's audit trail.
void audit(Ctx &c, const QString &commands)
{
    recordAuditEntries(c.col, c.slot, c.req.admin, commands);
}

CollectorReply onCommand(Ctx &c)
{
    const auto r = c.col.withIsp(c.slot, [&](IspServer &isp) {
        return isp.runCommand(c.req.p1, c.req.admin, OutputForm::Table);
    });
    if (!r)
        return code(colrc::noIspConnection);
    audit(c, unescapeCommand(c.req.p1));
    return table(r->rc, r->rows);
}

CollectorReply onSelect(Ctx &c)
{
    const auto r = c.col.withIsp(c.slot, [&](IspServer &isp) {
        return isp.runSelect(c.req.p1, c.req.admin);
    });
    return r ? table(r->rc, r->rows) : code(colrc::noIspConnection);
}

// R: a script run or node removal as a job of the collector; the output comes back as text.
CollectorReply onJob(Ctx &c)
{
    const auto r = c.col.withIsp(c.slot, [&](IspServer &isp) {
        return isp.runCommand(c.req.p1, c.req.admin, OutputForm::Text);
    });
    if (!r)
        return code(colrc::noIspConnection);
    audit(c, unescapeCommand(c.req.p1));
    return rowText(textBytes(r->lines().join(QStringLiteral("\r\n"))), r->rc);
}

// X/O and X/B: a command's text output (X/B sends "-displ=list " + a query, answered one
// "Label: value" line per field), lines ended by CR LF, cut to the console's buffer. X/O text
// comes with every "%" doubled; its commands are typed ones and go to the audit trail.
CollectorReply commandText(Ctx &c, qsizetype limit, bool halvePercent)
{
    const QString command = halvePercent ? QString(c.req.p2).replace(QStringLiteral("%%"), QStringLiteral("%")) : c.req.p2;
    const auto r = c.col.withIsp(c.slot, [&](IspServer &isp) {
        return isp.runCommand(command, c.req.admin, OutputForm::Text);
    });
    if (!r)
        return code(colrc::noIspConnection);
    if (halvePercent)
        audit(c, unescapeCommand(command));
    QByteArray text;
    for (const QString &line : r->lines()) {
        const QByteArray bytes = textBytes(cleanCell(line)) + "\r\n";
        if (text.size() + bytes.size() > limit)
            break;
        text += bytes;
    }
    return raw(text, r->rc);
}

CollectorReply onCommandOutput(Ctx &c)
{
    // The server logs the command it ran, so the console's message pages show it.
    const QString command = unescapeCommand(c.req.p2, true).simplified();
    if (!command.isEmpty())
        c.col.addMessage(c.slot, 'A',
                         QStringLiteral("ANR2017I Administrator %1 issued command: %2 ")
                             .arg(c.req.admin.toUpper(), maskPasswords(command).toUpper()),
                         QDateTime(), true);
    return commandText(c, proto::kMaxReplyLen, true);
}
CollectorReply onDetailText(Ctx &c) { return commandText(c, proto::rawsize::kDetailText - 1, false); }

// V/N: a volume put into a slot of a vault. The collector keeps each vault's slot map as the
// text file "<vault>.slots" of its vaulting area, one "<slot>=<volume>" line per slot, in slot
// order.
CollectorReply onVaultSlot(Ctx &c)
{
    const auto v = proto::vaultSlotFromParams(c.req.p2, c.req.p3, c.req.p4);
    if (!v || v->vault.contains(QLatin1Char('\\')))
        return code(colrc::badParameter);
    const QString vault = vaultingSlotVault(c.col, v->vault);
    if (vault.isEmpty())
        return code(colrc::badParameter);
    const QString name = vault + QStringLiteral(".slots");
    const FileStore store = c.col.files(Area::Vault);
    if (!FileStore::validName(name))
        return code(colrc::badParameter);
    std::map<int, QString> slots;
    const QStringList lines = plat::cp1252::decode(store.read(name).value_or(QByteArray()))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            slots[line.left(eq).toInt()] = line.mid(eq + 1);
    }
    slots[v->slot] = v->volume.toUpper();
    QByteArray text;
    for (const auto &[slot, volume] : slots)
        text += QByteArray::number(slot) + '=' + textBytes(volume) + '\n';
    return code(store.write(name, text) ? colrc::ok : colrc::badParameter);
}

// V/S, V/T, V/U: the volume (p2) assigned to "Onsite storage", moved to the first free slot
// of its vault, or removed from the inventory (and so no longer to be returned); one row tells
// what was done.
CollectorReply onVaultInventory(Ctx &c)
{
    const VaultAnswer a = vaultInventory(c.col.files(Area::Vault), c.req.p1, c.req.p2);
    if (!a.ok || (c.req.p1 == u"U" && !vaultingReturned(c.col, c.slot, c.req.p2)))
        return code(colrc::badParameter);
    return table(colrc::ok, a.rows);
}

// X/A: the server's quarter-hour samples, over its disk pools. A pool without capacity (no
// volumes yet) has nothing to sample and is not named.
CollectorReply onQuarterHours(Ctx &c)
{
    const auto r = c.col.withIsp(c.slot, [](IspServer &isp) {
        IspResult out;
        QList<QVariantList> rows;
        isp.db().query(QStringLiteral("SELECT STGPOOL_NAME FROM STGPOOLS WHERE DEVCLASS='DISK' "
                                      "AND (EST_CAPACITY_MB IS NULL OR EST_CAPACITY_MB>0) "
                                      "ORDER BY STGPOOL_NAME"),
                       {}, &rows);
        for (const QVariantList &row : rows)
            out.rows.append(QStringList{row.value(0).toString()});
        return out;
    });
    if (!r)
        return code(colrc::noIspConnection);
    QStringList pools;
    for (const QStringList &row : r->rows)
        pools.append(row.value(0));
    // The same samples for the same server on every run of this collector.
    uint64_t seed = c.col.config().seed;
    for (QChar ch : c.col.serverName(c.slot).toUpper())
        seed = (seed ^ ch.unicode()) * 0x100000001B3ull;
    return raw(quarterHourBlock(pools, seed, Collector::now()));
}

// Q/D: "upd adm NAME NEWPASSWORD", run with the administrator the collector holds for the
// server, so that an administrator whose password expired can set a new one. The request's own
// credentials must still be right (an expired password is right, only old), and an
// administrator changes only his own password this way.
CollectorReply onChangePassword(Ctx &c)
{
    const QStringList words = c.req.p3.split(QLatin1Char(' '));
    if (words.size() != 4 || !abbrevMatches(QStringLiteral("UPDate"), words[0])
        || !abbrevMatches(QStringLiteral("ADmin"), words[1]))
        return code(colrc::badParameter);
    const QString name = words[2];
    const QString password = words[3];
    auto plain = [](const QString &text) {
        if (text.isEmpty() || text.size() > 64)
            return false;
        for (QChar ch : text) {
            if (ch.unicode() <= 0x20 || ch.unicode() == 0x7f || ch == QLatin1Char('"')
                || ch == QLatin1Char('\'') || ch.isSpace())
                return false;
        }
        return true;
    };
    if (!plain(name) || !plain(password))
        return code(colrc::badParameter);
    if (name.compare(c.req.admin, Qt::CaseInsensitive) != 0)
        return code(sim::rc::noAuthority);
    const int own = c.col.checkLogon(c.slot, c.req.admin, c.req.password);
    if (own != colrc::ok && own != sim::rc::passwordExpired && own != colrc::mustChangePassword)
        return code(own);

    const tservrec rec = c.col.server(c.slot);
    const QString fixedAdmin = rec.con(tservrec::conAdmin);
    const int fixed = c.col.checkStoredLogon(c.slot);
    if (fixed != colrc::ok)
        return code(fixed);
    const auto r = c.col.withIsp(c.slot, [&](IspServer &isp) {
        return isp.runCommand(QStringLiteral("update admin %1 %2").arg(name, password), fixedAdmin,
                              OutputForm::Table);
    });
    if (!r)
        return code(colrc::noIspConnection);
    audit(c, c.req.p3);
    return table(r->rc, r->rows);
}

// --- server records --------------------------------------------------------------------------

CollectorReply onServerTable(Ctx &c)
{
    return raw(c.col.serverTable());
}

// X/C: one record whole, for the server definition dialog. That dialog also works before a
// logon; without valid credentials the stored password is left out, as in the table.
CollectorReply onServerRecord(Ctx &c)
{
    bool ok = false;
    const int slot = c.req.p2.trimmed().toInt(&ok);
    if (!ok || slot < 0 || slot >= tservrow::count)
        return code(colrc::serverUnknown);
    QByteArray bytes = c.col.serverRecord(slot);
    if (!c.loggedOn)
        std::memset(bytes.data() + 249, 0, 81);
    return raw(bytes);
}

CollectorReply onDeleteServer(Ctx &c)
{
    return code(c.col.deleteServer(c.req.p1.trimmed()) ? colrc::ok : colrc::serverUnknown);
}

CollectorReply onResetError(Ctx &c)
{
    c.col.editServer(c.slot, [](tservrec &r) { r.setYellowalert(0); });
    return code(colrc::ok);
}

CollectorReply onResetRequest(Ctx &c)
{
    c.col.editServer(c.slot, [](tservrec &r) { r.setGenbol(0, false); });
    return code(colrc::ok);
}

CollectorReply onOffline(Ctx &c)
{
    c.col.editServer(c.slot, [](tservrec &r) { r.setPerm(true); });
    return code(colrc::ok);
}

CollectorReply onOnline(Ctx &c)
{
    c.col.editServer(c.slot, [](tservrec &r) { r.setPerm(false); });
    return code(colrc::ok);
}

CollectorReply onResetSchedStats(Ctx &c)
{
    const double stamp = plat::toTDateTime(Collector::now());
    c.col.editServer(c.slot, [&](tservrec &r) {
        for (int i = 1; i <= 3; ++i)
            r.setGenint(i, 0);
        r.setD1(stamp);
    });
    return code(colrc::ok);
}

// --- settings records ------------------------------------------------------------------------

CollectorReply recordOf(Ctx &c, char sub)
{
    return raw(c.col.record(sub, c.slot));
}

CollectorReply onSettings(Ctx &c) { return recordOf(c, 'A'); }
CollectorReply onVault(Ctx &c) { return recordOf(c, 'D'); }
CollectorReply onBackupSet(Ctx &c) { return recordOf(c, 'E'); }
CollectorReply onServerSettings(Ctx &c) { return recordOf(c, 'F'); }
CollectorReply onVaultControl(Ctx &c) { return recordOf(c, 'G'); }

// X/Z: files and settings blocks by the third-level code in p2.
CollectorReply onCollectorFile(Ctx &c)
{
    const QString what = c.req.p2.trimmed().toUpper();
    if (what == QLatin1String("A")) {
        const FileStore store = c.col.files(Area::Files);
        if (!FileStore::validName(c.req.p3))
            return code(colrc::badParameter);
        return raw(store.read(c.req.p3).value_or(QByteArray()));
    }
    if (what == QLatin1String("B"))
        return supportState(c.col);
    if (what == QLatin1String("C"))
        return recordOf(c, 'I');
    if (what == QLatin1String("D"))
        return recordOf(c, 'J');
    if (what == QLatin1String("I"))
        return recordOf(c, 'K');
    if (what == QLatin1String("E"))
        return fileProbe(c.col, c.req);
    if (what == QLatin1String("G"))
        return vaultTrace(c.col, c.req);
    if (what == QLatin1String("H"))
        return dbIndex(c.col, c.col.findServer(c.req.server), c.req.p3);
    if (what == QLatin1String("F"))
        return generatedReport(c.col, c.req);
    if (what == QLatin1String("J"))
        return dailyReport(c.col, c.req);
    if (what == QLatin1String("L"))
        return vaultingRequest(c.col, -1, c.req);
    return code(colrc::notImplemented);
}

// The vaulting requests: status, jobs, holidays, vaults, logs and slot maps.
CollectorReply onVaulting(Ctx &c) { return vaultingRequest(c.col, c.slot, c.req); }

// --- collector-wide small requests -----------------------------------------------------------

CollectorReply onHello(Ctx &c)
{
    return rowCells({c.col.config().helloText});
}

CollectorReply onProbe(Ctx &)
{
    return raw(QByteArrayLiteral("OK"));
}

// X/W: the collector's date and time formats: short date format string[25] at 0, long time
// format string[25] at 26, date separator at 52, time separator at 53.
CollectorReply onLocale(Ctx &)
{
    QByteArray rec(proto::rawsize::kLocale, '\0');
    auto setStr = [&](int off, const char *text) {
        const int n = int(std::strlen(text));
        rec[off] = char(n);
        std::memcpy(rec.data() + off + 1, text, size_t(n));
    };
    setStr(0, "MM/dd/yyyy");
    setStr(26, "hh:nn:ss");
    rec[52] = '/';
    rec[53] = ':';
    return raw(rec);
}

CollectorReply onCollectorFolder(Ctx &c)
{
    return rowCells({QDir::toNativeSeparators(QDir(c.col.config().stateDir).absolutePath()) + QLatin1Char('/')});
}

// --- message feeds ---------------------------------------------------------------------------

CollectorReply feed(Ctx &c, int slot, FeedFilter filter, bool withServer)
{
    FeedQuery q;
    q.after = c.req.p2.trimmed().toLongLong();
    q.slot = slot;
    q.filter = filter;
    bool ok = false;
    const int lines = c.req.p4.trimmed().toInt(&ok);
    q.maxLines = ok && lines > 0 ? std::min(lines, 2000) : 100;
    // The background feed reads into 200,000 bytes and the console into 3,000,000, each as
    // text up to a NUL: stay below both.
    q.maxBytes = q.maxLines <= 100 ? 199000 : 2990000;
    q.withServer = withServer;
    c.col.advanceFeed();
    return raw(c.col.messages().feed(q, withServer ? c.col.serverNames() : QStringList()));
}

// A server named in p3 (X/Q, X/V): empty means all servers; an unknown one is 9995.
bool slotFromP3(Ctx &c, int *slot)
{
    const QString name = c.req.p3.trimmed();
    *slot = name.isEmpty() ? -1 : c.col.findServer(name);
    return name.isEmpty() || *slot >= 0;
}

CollectorReply onMessages(Ctx &c) { return feed(c, c.slot, FeedFilter::All, false); }
CollectorReply onErrorMessages(Ctx &c) { return feed(c, c.slot, FeedFilter::Errors, false); }

CollectorReply onSpecialMessages(Ctx &c)
{
    int slot = -1;
    if (!slotFromP3(c, &slot))
        return code(colrc::serverUnknown);
    return feed(c, slot, FeedFilter::Special, slot < 0);
}

CollectorReply onScheduleMessages(Ctx &c)
{
    int slot = -1;
    if (!slotFromP3(c, &slot))
        return code(colrc::serverUnknown);
    if (slot < 0)
        slot = c.col.findServer(c.req.server);
    if (slot < 0)
        return code(colrc::serverUnknown);
    return feed(c, slot, FeedFilter::Schedule, false);
}

CollectorReply onAllServerMessages(Ctx &c)
{
    const QString what = c.req.p3.trimmed().toUpper();
    if (what == QLatin1String("S"))
        return feed(c, -1, FeedFilter::Schedule, true);
    if (what == QLatin1String("E"))
        return feed(c, -1, FeedFilter::Errors, true);
    return code(colrc::badParameter);
}

// --- gadgets ---------------------------------------------------------------------------------

// Rows of a select the collector runs with its own administrator for the server; nothing
// found is no rows.
QList<QStringList> collectorSelect(Collector &col, int slot, const QString &sql, bool *reached)
{
    const tservrec rec = col.server(slot);
    const auto r = col.withIsp(slot, [&](IspServer &isp) {
        return isp.runSelect(sql, rec.con(tservrec::conAdmin));
    });
    if (reached)
        *reached = r.has_value();
    if (!r || r->rc != colrc::ok)
        return {};
    return r->rows;
}

const QString kProcessSelect = QStringLiteral(
    "select process_num, process from processes order by process_num");
const QString kMountSelect = QStringLiteral(
    "select drive_name, volume_name from drives where volume_name<>'' order by drive_name");

CollectorReply onProcesses(Ctx &c)
{
    bool reached = false;
    const auto rows = collectorSelect(c.col, c.slot, kProcessSelect, &reached);
    return reached ? table(colrc::ok, rows) : code(colrc::noIspConnection);
}

CollectorReply onMounts(Ctx &c)
{
    bool reached = false;
    const auto rows = collectorSelect(c.col, c.slot, kMountSelect, &reached);
    return reached ? table(colrc::ok, rows) : code(colrc::noIspConnection);
}

// Q/N: processes and mounts of every server that is in use, online and reachable, as
// first text, second text, server slot, "P" or "M".
CollectorReply onAllProcessesMounts(Ctx &c)
{
    QList<QStringList> out;
    for (int slot : c.col.usedSlots()) {
        if (c.col.server(slot).perm() || c.col.serverDown(slot))
            continue;
        const QString s = QString::number(slot);
        for (const QStringList &r : collectorSelect(c.col, slot, kProcessSelect, nullptr))
            out.append({r.value(0), r.value(1), s, QStringLiteral("P")});
        for (const QStringList &r : collectorSelect(c.col, slot, kMountSelect, nullptr))
            out.append({r.value(0), r.value(1), s, QStringLiteral("M")});
    }
    return table(colrc::ok, out);
}

// --- text stores -----------------------------------------------------------------------------

CollectorReply readText(const FileStore &store, const QString &name)
{
    if (!FileStore::validName(name))
        return code(colrc::badParameter);
    return rowText(store.read(name).value_or(QByteArray()));
}

CollectorReply writeText(const FileStore &store, const QString &name, const QString &text)
{
    if (!FileStore::validName(name))
        return code(colrc::badParameter);
    return code(store.write(name, textBytes(text)) ? colrc::ok : colrc::badParameter);
}

CollectorReply removeText(const FileStore &store, const QString &name)
{
    if (!FileStore::validName(name))
        return code(colrc::badParameter);
    store.remove(name);
    return code(colrc::ok);
}

// Names of the files matching the pattern, without their extension, one per line.
CollectorReply listNames(const FileStore &store, const QString &pattern)
{
    QStringList names;
    for (const QString &n : store.list(pattern)) {
        const qsizetype dot = n.lastIndexOf(QLatin1Char('.'));
        names.append(dot > 0 ? n.left(dot) : n);
    }
    return rowText(textBytes(names.join(QStringLiteral("\r\n"))));
}

const QString kExcluded = QStringLiteral("excludednodes.txt");
const QString kNotepad = QStringLiteral("notepad.txt");
const QString kWebUsers = QStringLiteral("webusers.txt");
const QString kMsgFilter = QStringLiteral("messagefilter.txt");
const QString kBackupSetNodes = QStringLiteral("backupsetnodes.txt");
const QString kSpecMsgRecv = QStringLiteral("specmsgrecv.txt");

// The selection set kind of O/J and O/K: "A" node sets (also for an empty p2), "B" VM sets.
QString setExtension(const QString &p2)
{
    return p2.trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0
               ? QStringLiteral(".vms")
               : QStringLiteral(".nos");
}

CollectorReply onReadExcluded(Ctx &c) { return readText(c.col.files(Area::Server, c.slot), kExcluded); }
CollectorReply onStoreExcluded(Ctx &c) { return writeText(c.col.files(Area::Server, c.slot), kExcluded, c.req.p2); }
CollectorReply onReadWebUsers(Ctx &c) { return readText(c.col.files(Area::Settings), kWebUsers); }
CollectorReply onStoreWebUsers(Ctx &c) { return writeText(c.col.files(Area::Settings), kWebUsers, c.req.p2); }
CollectorReply onReadNotepad(Ctx &c) { return readText(c.col.files(Area::Server, c.slot), kNotepad); }
CollectorReply onStoreNotepad(Ctx &c) { return writeText(c.col.files(Area::Server, c.slot), kNotepad, c.req.p2); }
CollectorReply onReadFilter(Ctx &c) { return readText(c.col.files(Area::Settings), kMsgFilter); }
CollectorReply onStoreFilter(Ctx &c) { return writeText(c.col.files(Area::Settings), kMsgFilter, c.req.p1); }
CollectorReply onReadBsNodes(Ctx &c) { return readText(c.col.files(Area::Server, c.slot), kBackupSetNodes); }
CollectorReply onStoreBsNodes(Ctx &c) { return writeText(c.col.files(Area::Server, c.slot), kBackupSetNodes, c.req.p1); }
CollectorReply onReadFile(Ctx &c) { return readText(c.col.files(Area::Files), c.req.p2); }
// The backup-set generation of the current month, kept per server as lines of node, status,
// start, stop, elapsed time and objects (tab-separated). The first read finds the server's first
// client nodes in every state.
const QString kBackupSetStatus = QStringLiteral("backupsetstatus.txt");

QList<QStringList> bsStatusRows(Ctx &c)
{
    const FileStore store = c.col.files(Area::Server, c.slot);
    QList<QStringList> rows;
    if (const auto bytes = store.read(kBackupSetStatus)) {
        for (const QString &line : QString::fromUtf8(*bytes).split(u'\n', Qt::SkipEmptyParts))
            rows.append(line.split(u'\t'));
        return rows;
    }
    const auto r = c.col.withIsp(c.slot, [&](IspServer &isp) {
        return isp.runSelect(
            QStringLiteral("select node_name from nodes where nodetype='CLIENT' order by node_name"), c.req.admin);
    });
    const char *const states[] = {"Success", "Failed", "Running", "Waiting"};
    const QDateTime now = Collector::now();
    const QString fmt = QStringLiteral("MM/dd/yyyy HH:mm:ss");
    for (int i = 0; r && i < r->rows.size() && i < 4; ++i) {
        const QString status = QLatin1String(states[i]);
        const bool started = i < 3, ended = i < 2;
        rows.append({r->rows.at(i).value(0), status, started ? now.addSecs(-7200 + 600 * i).toString(fmt) : QString(),
                     ended ? now.addSecs(-3600 + 600 * i).toString(fmt) : QString(),
                     ended ? QStringLiteral("01:00:00") : QString(), ended ? QString::number(15000 * (i + 1)) : QString()});
    }
    return rows;
}

bool storeBsStatus(Ctx &c, const QList<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &row : rows)
        lines.append(row.join(u'\t'));
    return c.col.files(Area::Server, c.slot).write(kBackupSetStatus, lines.join(u'\n').toUtf8());
}

CollectorReply onBsStatus(Ctx &c)
{
    const QList<QStringList> rows = bsStatusRows(c);
    return rows.isEmpty() ? code(colrc::ok) : table(colrc::ok, rows);
}

// W/B node: generate for that node now; W/C: redo every one not successful; W/T: force all;
// W/D: start no more (the waiting ones stop).
CollectorReply onBsAction(Ctx &c)
{
    const QChar what = c.req.p1.left(1).toUpper().at(0);
    QList<QStringList> rows = bsStatusRows(c);
    const QString start = Collector::now().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    bool found = what != u'B';
    for (QStringList &row : rows) {
        while (row.size() < 6)
            row.append(QString());
        bool redo = false;
        if (what == u'B')
            redo = row.at(0).compare(c.req.p2.trimmed(), Qt::CaseInsensitive) == 0;
        else if (what == u'C')
            redo = row.at(1) != u"Success";
        else if (what == u'T')
            redo = true;
        else if (what == u'D' && row.at(1) == u"Waiting")
            row[1] = QStringLiteral("Stopped");
        if (redo) {
            found = true;
            row = {row.at(0), QStringLiteral("Running"), start, QString(), QString(), QString()};
        }
    }
    if (!found)
        return code(colrc::badParameter);
    return code(storeBsStatus(c, rows) ? colrc::ok : colrc::noRoom);
}

CollectorReply onStoreFile(Ctx &c) { return writeText(c.col.files(Area::Files), c.req.p2, c.req.p3); }
CollectorReply onDeleteFile(Ctx &c) { return removeText(c.col.files(Area::Files), c.req.p3); }
CollectorReply onReadArea2(Ctx &c) { return readText(c.col.files(Area::Area2), c.req.p2); }
CollectorReply onStoreArea2(Ctx &c) { return writeText(c.col.files(Area::Area2), c.req.p2, c.req.p3); }
CollectorReply onReadComment(Ctx &c) { return readText(c.col.files(Area::Comments, c.slot), c.req.p2); }
CollectorReply onStoreComment(Ctx &c) { return writeText(c.col.files(Area::Comments, c.slot), c.req.p2, c.req.p3); }
CollectorReply onDeleteComment(Ctx &c) { return removeText(c.col.files(Area::Comments, c.slot), c.req.p3); }
CollectorReply onStoreSpecMsgRecv(Ctx &c) { return writeText(c.col.files(Area::Files), kSpecMsgRecv, c.req.p2); }
CollectorReply onReportNames(Ctx &c)
{
    const QString pattern = c.req.p2.trimmed();
    if (pattern.isEmpty() || pattern.contains(QLatin1Char('\\')) || pattern.contains(QLatin1Char('/')))
        return code(colrc::badParameter);
    return listNames(c.col.files(Area::Files), pattern);
}
CollectorReply onSetNames(Ctx &c)
{
    return listNames(c.col.files(Area::Files), QLatin1Char('*') + setExtension(c.req.p2));
}
CollectorReply onLoadSet(Ctx &c)
{
    QString name = c.req.p3.trimmed();
    const QString ext = setExtension(c.req.p2);
    if (!name.endsWith(ext, Qt::CaseInsensitive))
        name += ext;
    return readText(c.col.files(Area::Files), name);
}

CollectorReply logText(Ctx &c, const QString &name)
{
    return raw(c.col.files(Area::Settings).read(name).value_or(QByteArray()));
}
CollectorReply onMailLog(Ctx &c) { return logText(c, QStringLiteral("maillog.txt")); }
CollectorReply onErrorLog(Ctx &c) { return logText(c, QStringLiteral("errorlog.txt")); }
CollectorReply onTrace(Ctx &c) { return logText(c, QStringLiteral("trace.txt")); }
CollectorReply onOwnersChanged(Ctx &) { return code(colrc::ok); }
CollectorReply onCheckResults(Ctx &c) { return table(colrc::ok, checkResults(c.col)); }
CollectorReply onAcknowledge(Ctx &c)
{
    return code(acknowledgeCheck(c.col, c.req.p2, c.req.admin) ? colrc::ok : colrc::badParameter);
}
CollectorReply onAttentionLog(Ctx &c) { return table(colrc::ok, attentionLog(c.col)); }
CollectorReply onIoErrors(Ctx &c) { return table(colrc::ok, ioErrors(c.col, c.slot)); }

CollectorReply onTestMail(Ctx &c) { return testMail(c.col, c.req); }
CollectorReply onBuildReport(Ctx &c) { return buildReport(c.col, c.req); }
CollectorReply onKeyDatabase(Ctx &c) { return keyDatabase(c.col, c.req); }
CollectorReply onScriptMail(Ctx &c) { return scriptMail(c.col, c.slot, c.req); }

// --- audit lists -----------------------------------------------------------------------------

CollectorReply onAuditIndex(Ctx &c) { return rowText(auditIndex(c.col)); }
CollectorReply onAuditCurrent(Ctx &c) { return table(colrc::ok, auditEntries(c.col, QLatin1String(kCurrentAuditList))); }
CollectorReply onAuditList(Ctx &c)
{
    if (isSupportFile(c.req.p2))
        return supportTable(c.col, c.req.p2);
    if (!FileStore::validName(c.req.p2))
        return code(colrc::badParameter);
    return table(colrc::ok, auditEntries(c.col, c.req.p2));
}

// --- volume statistics -----------------------------------------------------------------------

CollectorReply onVolumeStats(Ctx &c)
{
    QList<QStringList> rows;
    const auto r = c.col.withIsp(c.slot, [&rows](IspServer &isp) {
        rows = volumeStats(isp.db());
        return IspResult{};
    });
    return r ? table(colrc::ok, rows) : code(colrc::noIspConnection);
}

CollectorReply onAllVolumeStats(Ctx &c)
{
    QList<QStringList> rows;
    for (int slot : c.col.usedSlots())
        if (!c.col.serverDown(slot))
            c.col.withIsp(slot, [&rows](IspServer &isp) {
                rows += volumeStats(isp.db());
                return IspResult{};
            });
    return table(colrc::ok, rows);
}

CollectorReply onDeleteVolumeStats(Ctx &c)
{
    bool found = false;
    const auto r = c.col.withIsp(c.slot, [&](IspServer &isp) {
        found = deleteVolumeStats(isp.db(), c.req.p2);
        return IspResult{};
    });
    if (!r)
        return code(colrc::noIspConnection);
    return code(found ? colrc::ok : colrc::badParameter);
}

// --- the table -------------------------------------------------------------------------------

constexpr Scope kCol = Scope::Collector;
constexpr Scope kSrv = Scope::Server;

const Handler kHandlers[] = {
    // ISP commands and selects on the named server.
    {"C", kSrv, Auth::Logon, onCommand},
    {"F", kSrv, Auth::Logon, onCommand},
    {"M", kSrv, Auth::Logon, onCommand},
    {"S", kSrv, Auth::Logon, onSelect},
    {"R", kSrv, Auth::Logon, onJob},
    {"X/O", kSrv, Auth::Logon, onCommandOutput},
    {"X/B", kSrv, Auth::Logon, onDetailText},
    {"X/A", kSrv, Auth::Logon, onQuarterHours},
    // Vaulting.
    {"V/N", kSrv, Auth::Logon, onVaultSlot},
    // Server definitions and their flags.
    {"A", kSrv, Auth::Logon, onResetError},
    // A definition is deleted as it is added and updated (the uploads): without a logon, so
    // that a definition whose server refuses its administrator can still be deleted.
    {"D", kCol, Auth::None, onDeleteServer},
    {"T/F", kSrv, Auth::Logon, onOffline},
    {"T/O", kSrv, Auth::Logon, onOnline},
    {"Y/E", kSrv, Auth::Logon, onResetRequest},
    {"U/N", kSrv, Auth::Logon, onResetSchedStats},
    {"X/I", kCol, Auth::None, onServerTable},
    {"X/C", kCol, Auth::Optional, onServerRecord},
    // The requests before a logon.
    {"O/L", kCol, Auth::None, onHello},
    {"X/E", kCol, Auth::None, onProbe},
    {"X/W", kCol, Auth::None, onLocale},
    // Settings records.
    {"X/H", kCol, Auth::Logon, onSettings},
    {"X/L", kSrv, Auth::Logon, onVault},
    {"X/M", kSrv, Auth::Logon, onBackupSet},
    {"X/N", kSrv, Auth::Logon, onServerSettings},
    {"X/U", kCol, Auth::Logon, onVaultControl},
    {"X/Z", kCol, Auth::Logon, onCollectorFile},
    {"X/R", kSrv, Auth::Logon, onVaulting},
    // Text stores.
    {"B", kCol, Auth::Logon, onStoreFilter},
    {"E", kCol, Auth::Logon, onReadFilter},
    {"K", kSrv, Auth::Logon, onStoreBsNodes},
    {"J", kSrv, Auth::Logon, onReadBsNodes},
    {"W/A", kSrv, Auth::Logon, onBsStatus},
    {"W/B", kSrv, Auth::Logon, onBsAction},
    {"W/C", kSrv, Auth::Logon, onBsAction},
    {"W/D", kSrv, Auth::Logon, onBsAction},
    {"W/T", kSrv, Auth::Logon, onBsAction},
    {"O/A", kSrv, Auth::Logon, onReadExcluded},
    {"P/A", kSrv, Auth::Logon, onStoreExcluded},
    {"O/B", kCol, Auth::Logon, onReadWebUsers},
    {"P/B", kCol, Auth::Logon, onStoreWebUsers},
    {"O/C", kSrv, Auth::Logon, onReadNotepad},
    {"P/C", kSrv, Auth::Logon, onStoreNotepad},
    {"O/F", kCol, Auth::Logon, onCollectorFolder},
    {"O/I", kCol, Auth::Logon, onReportNames},
    {"O/J", kCol, Auth::Logon, onSetNames},
    {"O/K", kCol, Auth::Logon, onLoadSet},
    {"P/E", kCol, Auth::Logon, onStoreFile},
    {"P/G", kCol, Auth::Logon, onStoreFile},
    {"O/X", kCol, Auth::Logon, onReadFile},
    {"P/X", kCol, Auth::Logon, onStoreFile},
    {"Y/B", kCol, Auth::Logon, onDeleteFile},
    {"O/Y", kCol, Auth::Logon, onReadArea2},
    {"P/Y", kCol, Auth::Logon, onStoreArea2},
    {"O/R", kSrv, Auth::Logon, onVaulting},
    {"P/L", kSrv, Auth::Logon, onVaulting},
    {"O/U", kSrv, Auth::Logon, onReadComment},
    {"P/N", kSrv, Auth::Logon, onStoreComment},
    {"Y/C", kSrv, Auth::Logon, onDeleteComment},
    {"P/H", kCol, Auth::Logon, onStoreSpecMsgRecv},
    {"X/0", kCol, Auth::Logon, onMailLog},
    {"X/1", kCol, Auth::Logon, onErrorLog},
    {"X/P", kCol, Auth::Logon, onTrace},
    // Message feeds.
    {"X/J", kSrv, Auth::Logon, onMessages},
    {"X/K", kSrv, Auth::Logon, onErrorMessages},
    {"X/Q", kCol, Auth::Logon, onSpecialMessages},
    {"X/V", kCol, Auth::Logon, onScheduleMessages},
    {"X/Y", kCol, Auth::Logon, onAllServerMessages},
    // Gadgets and the password change.
    {"Q/H", kSrv, Auth::Logon, onProcesses},
    {"Q/J", kSrv, Auth::Logon, onMounts},
    {"Q/N", kCol, Auth::Logon, onAllProcessesMounts},
    {"Q/D", kSrv, Auth::Own, onChangePassword},
    // Test mail, reports on request, the SSL key database.
    {"U/M", kCol, Auth::Logon, onTestMail},
    {"U/Q", kCol, Auth::Logon, onBuildReport},
    {"U/S", kSrv, Auth::Logon, onBuildReport},
    {"U/W", kCol, Auth::Logon, onBuildReport},
    {"Y/H", kCol, Auth::Logon, onKeyDatabase},
    // History rings.
    {"X/D", kSrv, Auth::Logon, [](Ctx &c) { return dbRing(c.col, c.slot, c.req.p2); }},
    // The node owner groups of a server changed ("owners.txt" is read again when mails go).
    {"T/B", kSrv, Auth::Logon, onOwnersChanged},
    // Health of the servers: periodic check results, their acknowledgement, the attention
    // log and the I/O errors of a server.
    {"Q/F", kCol, Auth::Logon, onCheckResults},
    {"P/K", kCol, Auth::Logon, onAcknowledge},
    {"Q/G", kCol, Auth::Logon, onAttentionLog},
    {"Q/E", kSrv, Auth::Logon, onIoErrors},
    // Audit lists.
    {"O/E", kCol, Auth::Logon, onAuditIndex},
    {"Q/C", kCol, Auth::Logon, onAuditCurrent},
    {"Q/B", kCol, Auth::Logon, onAuditList},
    // A script run whose output is mailed.
    {"Y/G", kSrv, Auth::Logon, onScriptMail},
    // The index of a server's node comments.
    {"Q/L", kSrv, Auth::Logon, [](Ctx &c) { return table(colrc::ok, commentIndex(c.col.files(Area::Comments, c.slot))); }},
    // Support data runs, debug control and the history database analysis.
    {"O/H", kCol, Auth::Logon, [](Ctx &c) { return supportList(c.col); }},
    {"U/L", kCol, Auth::Logon, [](Ctx &c) { return supportStop(c.col); }},
    {"U/P", kCol, Auth::Logon, [](Ctx &c) { return supportMail(c.col, c.req); }},
    {"U/C", kCol, Auth::Logon, [](Ctx &c) { return traceControl(c.col, c.req); }},
    {"U/O", kCol, Auth::Logon, [](Ctx &c) { return traceControl(c.col, c.req); }},
    {"U/F", kCol, Auth::Logon, [](Ctx &c) { return traceControl(c.col, c.req); }},
    {"U/B", kCol, Auth::Logon, [](Ctx &c) { return traceControl(c.col, c.req); }},
    {"U/A", kCol, Auth::Logon, [](Ctx &c) { return maintenance(c.col, c.req); }},
    {"U/D", kCol, Auth::Logon, [](Ctx &c) { return maintenance(c.col, c.req); }},
    {"U/E", kCol, Auth::Logon, [](Ctx &c) { return maintenance(c.col, c.req); }},
    {"U/R", kCol, Auth::Logon, [](Ctx &c) { return maintenance(c.col, c.req); }},
    {"U/T", kCol, Auth::Logon, [](Ctx &c) { return maintenance(c.col, c.req); }},
    {"U/U", kCol, Auth::Logon, [](Ctx &c) { return maintenance(c.col, c.req); }},
    {"U/V", kCol, Auth::Logon, [](Ctx &c) { return maintenance(c.col, c.req); }},
    {"U/J", kCol, Auth::Logon, [](Ctx &c) { return maintenance(c.col, c.req); }},
    {"U/I", kSrv, Auth::Logon, [](Ctx &c) { return dbKeys(c.col, c.slot, c.req); }},
    {"U/K", kSrv, Auth::Logon, [](Ctx &c) { return dbEdit(c.col, c.slot, c.req); }},
    {"X/G", kSrv, Auth::Logon, [](Ctx &c) { return dbAverages(c.col, c.slot, c.req.p2); }},
    // The vault inventory of the volumes windows: assign to onsite storage, move to the first
    // free slot, remove.
    {"V/S", kSrv, Auth::Logon, onVaultInventory},
    {"V/T", kSrv, Auth::Logon, onVaultInventory},
    {"V/U", kSrv, Auth::Logon, onVaultInventory},
    // The vaulting windows.
    {"Q/K", kSrv, Auth::Logon, onVaulting},
    {"V/A", kSrv, Auth::Logon, onVaulting},
    {"V/B", kSrv, Auth::Logon, onVaulting},
    {"V/C", kSrv, Auth::Logon, onVaulting},
    {"V/D", kSrv, Auth::Logon, onVaulting},
    {"V/E", kSrv, Auth::Logon, onVaulting},
    {"V/G", kSrv, Auth::Logon, onVaulting},
    {"V/J", kSrv, Auth::Logon, onVaulting},
    {"V/K", kSrv, Auth::Logon, onVaulting},
    {"V/L", kSrv, Auth::Logon, onVaulting},
    {"V/M", kSrv, Auth::Logon, onVaulting},
    {"V/O", kSrv, Auth::Logon, onVaulting},
    {"V/P", kSrv, Auth::Logon, onVaulting},
    {"V/Q", kSrv, Auth::Logon, onVaulting},
    {"V/W", kSrv, Auth::Logon, onVaulting},
    {"V/X", kSrv, Auth::Logon, onVaulting},
    {"V/Y", kSrv, Auth::Logon, onVaulting},
    {"V/Z", kSrv, Auth::Logon, onVaulting},
    {"Y/A", kSrv, Auth::Logon, onVaulting},
    {"U/G", kSrv, Auth::Logon, onVaulting},
    {"U/H", kSrv, Auth::Logon, onVaulting},
    {"T/A", kSrv, Auth::Logon, onVaulting},
    {"T/C", kSrv, Auth::Logon, onVaulting},
    {"O/T", kSrv, Auth::Logon, onVaulting},
    {"O/Z", kSrv, Auth::Logon, onVaulting},
    {"P/F", kSrv, Auth::Logon, [](Ctx &c) { return runReportNow(c.col, c.req); }},
    {"O/P", kCol, Auth::Logon, [](Ctx &c) { return generatedReports(c.col); }},
    {"Y/I", kCol, Auth::Logon, [](Ctx &c) { return deleteGeneratedReport(c.col, c.req); }},
    {"O/G", kCol, Auth::Logon, [](Ctx &c) { return scheduledReports(c.col); }},
    // The collector's volume statistics: of one server, of every server, forgotten per volume.
    {"Q/A", kSrv, Auth::Logon, onVolumeStats},
    {"Q/M", kCol, Auth::Logon, onAllVolumeStats},
    {"Y/D", kSrv, Auth::Logon, onDeleteVolumeStats},
    // The servers whose history the collector keeps.
    {"L", kCol, Auth::Logon, [](Ctx &c) { return rowCells(historyServers(c.col)); }},
    // The 30-day client event grid of a server, built from its event table.
    {"N/A", kSrv, Auth::Logon,
     [](Ctx &c) {
         QList<QStringList> rows;
         c.col.withIsp(c.slot, [&](IspServer &isp) {
             rows = eventGrid30(isp.db(), Collector::now().date());
             return IspResult();
         });
         return rows.isEmpty() ? code(colrc::noIspConnection) : table(colrc::ok, rows);
     }},
    // The 30-day grid of VM backups of a server, built from its summary records.
    {"N/B", kSrv, Auth::Logon,
     [](Ctx &c) {
         QList<QStringList> rows;
         c.col.withIsp(c.slot, [&](IspServer &isp) {
             rows = vmGrid30(isp.db(), Collector::now().date());
             return IspResult();
         });
         return rows.isEmpty() ? code(colrc::noIspConnection) : table(colrc::ok, rows);
     }},
    // Analysis and accounting reports: built now, the accounting of a month, the history
    // analysis of a key prefix.
    {"P/M", kSrv, Auth::Logon, [](Ctx &c) { return runAnalysisNow(c.col, c.req); }},
    {"H/B", kSrv, Auth::Logon, [](Ctx &c) { return accounting(c.col, c.slot, c.req); }},
    {"H/A", kSrv, Auth::Logon, [](Ctx &c) { return historyAnalysis(c.col, c.slot, c.req); }},
    // A node's history kept under its new name.
    {"Y/F", kSrv, Auth::Logon, [](Ctx &c) { return renameNodeHistory(c.col, c.slot, c.req); }},
    // Client deployment packages of the collector.
    {"Q/I", kCol, Auth::Logon,
     [](Ctx &c) {
         const DeployListReply r = deployPackages(c.col, c.req.p2);
         return r.rc == colrc::ok ? table(r.rc, r.rows) : code(r.rc);
     }},
    {"Y/J", kCol, Auth::Logon, [](Ctx &c) { return code(deployFetch(c.col, c.req.p2)); }},
    {"Y/K", kCol, Auth::Logon, [](Ctx &c) { return code(deployDelete(c.col, c.req.p2)); }},
    {"Y/L", kCol, Auth::Logon, [](Ctx &c) { return code(deployRegister(c.col)); }},
    {"O/Q", kCol, Auth::Logon, [](Ctx &c) { return rowCells({deployFolder(c.col)}); }},
};

const Handler *findHandler(const QString &key)
{
    for (const Handler &h : kHandlers) {
        if (key == QLatin1String(h.key))
            return &h;
    }
    return nullptr;
}

bool hasSubCode(QChar kind)
{
    return QStringLiteral("HNOPQTUVWXY").contains(kind);
}

// The server the credentials are checked on: the named one when it is defined and reachable,
// else the first reachable server. -1 when the collector has no server at all; -2 when none
// of its servers can be reached.
int logonSlot(Collector &col, const QString &name)
{
    const int named = col.findServer(name);
    if (named >= 0 && !col.serverDown(named))
        return named;
    const QList<int> used = col.usedSlots();
    if (used.isEmpty())
        return -1;
    for (int s : used) {
        if (!col.serverDown(s))
            return s;
    }
    return -2;
}

} // namespace

QString Dispatcher::keyOf(const proto::DecodedRequest &request)
{
    const QChar kind = request.kind.toUpper();
    if (request.upload)
        return QStringLiteral("Z/") + QChar(char16_t(uint8_t(request.uploadSub))).toUpper();
    // The sub-code counts as sent, as in the console: "l" is not the hello, which is answered
    // without credentials.
    if (hasSubCode(kind))
        return QString(kind) + QLatin1Char('/') + request.p1.left(1);
    return QString(kind);
}

bool Dispatcher::reachesServer(const proto::DecodedRequest &request)
{
    if (request.upload)
        return request.uploadSub == 'H';
    const Handler *h = findHandler(keyOf(request));
    return h && h->auth != Auth::None;
}

QStringList Dispatcher::handledKeys()
{
    QStringList out;
    for (const Handler &h : kHandlers)
        out.append(QString::fromLatin1(h.key));
    for (char sub = 'A'; sub <= 'K'; ++sub)
        out.append(QStringLiteral("Z/") + QLatin1Char(sub));
    out.sort();
    return out;
}

CollectorReply Dispatcher::handle(const tsockhead &head, const proto::DecodedRequest &request)
{
    const CollectorConfig &config = m_collector.config();

    if (request.upload) {
        if (head.clientvers != config.clientVersion)
            return code(colrc::versionLevels);
        if (request.uploadSub == 'H')
            return supportStart(m_collector, request.uploadData);
        return code(m_collector.storeRecord(request.uploadSub, head.servnum, request.uploadData));
    }

    const bool plain = proto::isPlainRequest(request.kind, request.p1);
    if (head.clientvers != config.clientVersion
        && !(plain && head.clientvers == proto::kVersionFreeClient))
        return code(colrc::versionLevels);

    const Handler *h = findHandler(keyOf(request));
    if (!h)
        return code(colrc::notImplemented);

    Ctx ctx{m_collector, head, request};
    if (h->scope == Scope::Server) {
        ctx.slot = m_collector.findServer(request.server);
        // The history of a server removed from the table is still kept, behind the same logon.
        if (ctx.slot < 0 && keyOf(request) == QLatin1String("X/D") && isRemovedHistoryServer(request.server)) {
            const int logon = logonSlot(m_collector, request.server);
            if (logon == -2)
                return code(colrc::noIspConnection);
            const int rc = logon >= 0 ? m_collector.checkLogon(logon, request.admin, request.password) : colrc::ok;
            return rc == colrc::ok ? raw(removedServerRing(request.server, request.p2)) : code(rc);
        }
        if (ctx.slot < 0)
            return code(colrc::serverUnknown);
    }

    if (h->auth == Auth::Logon) {
        const int slot = h->scope == Scope::Server && !m_collector.serverDown(ctx.slot)
                             ? ctx.slot
                             : logonSlot(m_collector, request.server);
        if (slot == -2)
            return code(colrc::noIspConnection);
        if (slot >= 0) {
            const int rc = m_collector.checkLogon(slot, request.admin, request.password);
            if (rc != colrc::ok)
                return code(rc);
        }
        ctx.loggedOn = true;
    } else if (h->auth == Auth::Optional && !request.admin.isEmpty()) {
        const int slot = logonSlot(m_collector, request.server);
        ctx.loggedOn = slot >= 0 && m_collector.checkLogon(slot, request.admin, request.password) == colrc::ok;
    }
    return h->fn(ctx);
}

} // namespace sim
