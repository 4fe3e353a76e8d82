/*
 * Wraps the requests to a collector in typed calls: each prepares a request, runs it and hands
 * back the return code, where 0 means success, with whatever was read. Storing is tied to reading:
 * storeText, deleteFile and uploadrecord ask a ReadGuard first and send nothing when it says no. A
 * settings record goes through downloadrecord, which sets its loaded state, and later through
 * uploadrecord, which builds its guard from that state. reportstored and reportread turn a return
 * code into a message for the user.
 */
#include "typedrequests.h"

#include "core/handlerc.h"
#include "core/request.h"
#include "platform/uiport.h"
#include "wire/colrec.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "wire/servrec.h"
#include "wire/setrecs.h"

namespace korv {
namespace {

void errorBox(const QString &text)
{
    plat::showMessage(QStringLiteral("Error"), text);
}

} // namespace

// version is filled only when rc is 0, so callers have to look at rc before using it.
HelloResult hello(int collector, int limitseconds, bool bypassrc)
{
    HelloResult h;
    plat::StringGrid grid;
    const PreparedRequest r =
        preparerequest(u'O', QStringLiteral("L"), {}, {},
                       bypassrc ? QString::fromUtf16(kBypassRc) : QString(), {}, collector);
    runrequest(r, Receiver::of(grid), h.rc, nullptr, limitseconds);
    if (h.rc == 0)
        h.version = grid.cell(0, 0);
    return h;
}

// A failed request leaves row untouched, since assign runs only after rc 0. The result can be
// false with rc 0, when assign does not accept the bytes.
bool serverTable(int collector, tservrow &row, int &rc, int limitseconds)
{
    QByteArray bytes;
    const PreparedRequest r = preparerequest(u'X', QStringLiteral("I"), {}, {}, {}, {}, collector);
    runrequest(r, Receiver::of(bytes, tservrow::size + 1), rc, nullptr, limitseconds);
    return rc == 0 && row.assign(bytes);
}

RecordResult readRecord(char sub, qsizetype expectedSize, int collector, const QString &server,
                        const QString &p2, const QString &p3, RequestWindow *window)
{
    RecordResult res;
    res.expected = expectedSize;
    const PreparedRequest r =
        preparerequest(u'X', QString(QChar::fromLatin1(sub)), p2, p3, {}, server, collector);
    // One byte more than expected, so that a reply that is too long is seen as such.
    runrequest(r, Receiver::of(res.bytes, expectedSize + 1), res.rc, window, 0);
    return res;
}

// Asks no guard, unlike uploadrecord; the caller answers for where the bytes come from.
int upload(char sub, const QByteArray &bytes, int collector, int servslot, const QString &server)
{
    return sendblock(sub, bytes, collector, servslot, server);
}

TextResult readText(char sub, const QString &file, int collector, const QString &server,
                    RequestWindow *window, ReadGuard *guard)
{
    TextResult res;
    plat::StringGrid grid;
    const QString s(QChar::fromLatin1(sub));
    // Sub R carries the file name in p3, the others in p2.
    const PreparedRequest r = sub == 'R' ? preparerequest(u'O', s, {}, file, {}, server, collector)
                                         : preparerequest(u'O', s, file, {}, {}, server, collector);
    runrequest(r, Receiver::of(grid), res.rc, window, 0);
    if (res.rc == 0)
        res.text = grid.cell(0, 0);
    // Set on failure as well, so a failed second read withdraws the permission an earlier one
    // gave.
    if (guard)
        guard->setread(res.rc == 0);
    return res;
}

int storeText(const ReadGuard &read, char sub, const QString &file, const QString &text, int collector,
              const QString &server)
{
    // Refused before anything is sent; otherwise a text that was never read could be replaced by
    // an empty edit.
    if (!read.maystore())
        return proto::kRcRefused;
    int rc = 0;
    const QString s(QChar::fromLatin1(sub));
    // For these subs the text takes the place of the file name in p2, and file is not sent at all.
    // Any other sub sends file in p2 and text in p3.
    const bool textInP2 = sub == 'A' || sub == 'B' || sub == 'C' || sub == 'H' || sub == 'K';
    const PreparedRequest r = textInP2 ? preparerequest(u'P', s, text, {}, {}, server, collector)
                                       : preparerequest(u'P', s, file, text, {}, server, collector);
    runrequest(r, Receiver{}, rc, nullptr, 0);
    return rc;
}

int deleteFile(const ReadGuard &read, char sub, const QString &file, int collector, const QString &server)
{
    if (!read.maystore())
        return proto::kRcRefused;
    int rc = 0;
    const PreparedRequest r =
        preparerequest(u'Y', QString(QChar::fromLatin1(sub)), {}, file, {}, server, collector);
    runrequest(r, Receiver{}, rc, nullptr, 0);
    return rc;
}

// Returns true only for rc 0. The codes in told fail without a box from here. Call it before
// another request runs, because lastrequestcancelled speaks of the latest one.
bool reportstored(int rc, const QString &notdone, int collector)
{
    if (rc == 0)
        return true;
    const bool told = rc == proto::kRcRefused || rc == 52 || rc == 53 || rc == 137 || rc == 9997 ||
                      lastrequestcancelled() || !rcmessage(rc, 0).isEmpty();
    // A negative collector stands for the current one and must not be used as an index into
    // colarr.
    if (!told)
        errorBox(notdone + QStringLiteral(": ") +
                 failurereason(rc, colarr[collector < 0 ? currentcol : collector].name()));
    return false;
}

// answered decides here, not rc 0 alone. The result is false even when reportstored opens no box.
bool reportread(int rc, const QString &what, int collector)
{
    if (answered(rc))
        return true;
    reportstored(rc, what + QStringLiteral(" could not be read"), collector);
    return false;
}

// Needs a non-empty downsub, whose first character is the sub. Only a reply of the wrong size is
// reported here; other failures are left to the caller through the return code.
int downloadrecord(tsettingsrec &rec, int collector, const QString &server, RequestWindow *window)
{
    const RecordResult res =
        readRecord(rec.downsub().at(0).toLatin1(), rec.size(), collector, server, rec.downp2(), {}, window);
    if (res.complete()) {
        rec.takedownload(res.bytes);
        return 0;
    }
    // From here on recordguard refuses the record, so uploadrecord cannot send it until a download
    // succeeds.
    rec.setloaded(false);
    if (res.rc == 0)
        errorBox(
            QStringLiteral("The collector sent %1 bytes of settings instead of %2. The settings cannot be "
                           "changed or saved now, so that nothing is overwritten.")
                .arg(res.bytes.size())
                .arg(rec.size()));
    // A wrong size comes with rc 0, which would look like success. If 380 bytes arrive for a
    // record of 400, the caller gets kRcNoReply.
    return res.rc == 0 ? proto::kRcNoReply : res.rc;
}

ReadGuard recordguard(const tsettingsrec &rec)
{
    // The names serve the guard's messages only. Sub and p2 must both match, as Z stands for four
    // records: Z with D gives the periodic checks. A record not listed keeps the general name.
    static const struct
    {
        const char *sub, *p2, *what;
    } names[] = {
        {"H", "", "The global settings"},
        {"N", "", "The per-server settings"},
        {"Z", "C", "The daily report groups (one report per server)"},
        {"Z", "I", "The daily report groups (consolidated report)"},
        {"Z", "D", "The periodic checks"},
        {"Z", "B", "The support data settings"},
        {"L", "", "The vaulting settings"},
        {"U", "", "The vault list"},
    };
    QString what = QStringLiteral("The settings");
    for (const auto &n : names)
        if (rec.downsub() == QLatin1String(n.sub) && rec.downp2() == QLatin1String(n.p2))
            what = QLatin1String(n.what);
    ReadGuard guard(what);
    guard.setread(rec.loaded());
    return guard;
}

int uploadrecord(const tsettingsrec &rec, int collector, int servslot, const QString &server)
{
    // The guard is built anew on each call, so it follows the record's present loaded state.
    if (!recordguard(rec).maystore())
        return proto::kRcRefused;
    return sendblock(rec.upsub(), rec.bytes(), collector, servslot, server);
}

} // namespace korv
