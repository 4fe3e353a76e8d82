#pragma once
// Typed requests of the catalogue on top of the request routine: the collector hello, the server
// table, binary records and settings records, the collector's text stores and uploads.

#include "core/readguard.h"

#include <QByteArray>
#include <QString>

class tservrow;
class tsettingsrec;

namespace korv {

class RequestWindow;

// Typed requests of the catalogue. Each returns the return code in rc; none passes "BYPASSRC"
// unless its caller asks, so handlerc maps failures as for any request.
struct [[nodiscard]] HelloResult
{
    int rc = 0;
    QString version;
};
// O/L: the collector's version text, plain, with a limit (5 or 10 seconds).
HelloResult hello(int collector, int limitseconds = 5, bool bypassrc = false);

// X/I: the 31 server records into row; only a reply of exactly 26,288 bytes is taken (otherwise
// row stays and the result is false).
[[nodiscard]] bool serverTable(int collector, tservrow &row, int &rc, int limitseconds = 5);

struct [[nodiscard]] RecordResult
{
    int rc = 0;
    QByteArray bytes;
    // rc 0 and exactly the expected size: only then may the bytes be used as the record.
    bool complete() const { return rc == 0 && bytes.size() == expected; }
    qsizetype expected = 0;
};
// X/sub with p2/p3: a binary record of expectedSize bytes.
RecordResult readRecord(char sub, qsizetype expectedSize, int collector, const QString &server,
                        const QString &p2 = {}, const QString &p3 = {}, RequestWindow *window = nullptr);

// A Z upload of bytes to server slot servslot of collector; the return code.
[[nodiscard]] int upload(char sub, const QByteArray &bytes, int collector, int servslot,
                         const QString &server);

struct [[nodiscard]] TextResult
{
    int rc = 0;
    QString text;
};
// O/sub: a collector text; file is p2 (p3 for O/R, which reads vault texts). With a window the
// request is that window's: its wait, and the stop of its build. A text that is stored back
// whole is read with its guard, which counts it as read only when rc is 0.
TextResult readText(char sub, const QString &file, int collector, const QString &server,
                    RequestWindow *window = nullptr, ReadGuard *guard = nullptr);
// P/sub: stores a text read with guard read. P/A, P/B, P/C, P/H and P/K carry the text in p2
// (file is ignored); the others carry file in p2 and the text in p3. A text that was not read
// is refused (kRcRefused, the user told) and nothing is sent.
[[nodiscard]] int storeText(const ReadGuard &read, char sub, const QString &file, const QString &text,
                            int collector, const QString &server);
// Y/B (a collector file) or Y/C (a comment file): the name goes in p3. Removing a file stores
// its text as nothing, so a text that was not read is refused as storeText refuses it.
[[nodiscard]] int deleteFile(const ReadGuard &read, char sub, const QString &file, int collector,
                             const QString &server);
// The outcome of a store or delete sent to collector (-1: the current one). A failure is told
// (caption "Error") as notdone, a colon and why: "The comment for NODE1 was not saved: return
// code 12". Quiet where the user has already been told or chose it: codes the request routine
// words itself, a refused request, the credential renewals, a wait the user gave up. True when
// rc is 0.
bool reportstored(int rc, const QString &notdone, int collector = -1);
// The outcome of a read the user asked for from collector (-1: the current one): told as
// reportstored tells, what + " could not be read: " + why. True when the server answered
// (return code 0, or 11: nothing matched).
bool reportread(int rc, const QString &what, int collector = -1);

// Downloads a settings record whole. The record counts as loaded only when rc is 0 and exactly
// its size came back; otherwise it is left as it was, not loaded, and the user is told.
[[nodiscard]] int downloadrecord(tsettingsrec &rec, int collector, const QString &server,
                                 RequestWindow *window = nullptr);
// Uploads a settings record to server slot servslot of collector (the window's own target). A
// record that was never loaded is refused as a ReadGuard refuses, naming the record
// (kRcRefused), and nothing is sent.
[[nodiscard]] int uploadrecord(const tsettingsrec &rec, int collector, int servslot, const QString &server);
// The guard of a settings record: what it is called in messages, read when it is loaded.
ReadGuard recordguard(const tsettingsrec &rec);

} // namespace korv
