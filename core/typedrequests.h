#pragma once
// Typed requests of the catalogue on top of the request routine: the collector hello, the server
// table, binary records and settings records, the collector's text stores and uploads.

#include <QByteArray>
#include <QString>

class tservrow;
class tsettingsrec;

namespace korv {

class RequestWindow;

// Typed requests of the catalogue. Each returns the return code in rc; none passes "BYPASSRC"
// unless its caller asks, so handlerc maps failures as for any request.
struct HelloResult
{
    int rc = 0;
    QString version;
};
// O/L: the collector's version text, plain, with a limit (5 or 10 seconds).
HelloResult hello(int collector, int limitseconds = 5, bool bypassrc = false);

// X/I: the 31 server records into row; only a reply of exactly 26,288 bytes is taken (otherwise
// row stays and the result is false).
bool serverTable(int collector, tservrow &row, int &rc, int limitseconds = 5);

struct RecordResult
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
int upload(char sub, const QByteArray &bytes, int collector, int servslot, const QString &server);

struct TextResult
{
    int rc = 0;
    QString text;
};
// O/sub: a collector text; file is p2 (p3 for O/R, which reads vault texts). With a window the
// request is that window's: its wait, and the stop of its build.
TextResult readText(char sub, const QString &file, int collector, const QString &server,
                    RequestWindow *window = nullptr);
// P/sub: stores text. P/A, P/B, P/C, P/H and P/K carry the text in p2 (file is ignored); the
// others carry file in p2 and the text in p3.
int storeText(char sub, const QString &file, const QString &text, int collector, const QString &server);
// Y/B (a collector file) or Y/C (a comment file): the name goes in p3.
int deleteFile(char sub, const QString &file, int collector, const QString &server);

// Downloads a settings record whole. The record counts as loaded only when rc is 0 and exactly
// its size came back; otherwise it is left as it was, not loaded, and the user is told.
int downloadrecord(tsettingsrec &rec, int collector, const QString &server, RequestWindow *window = nullptr);
// Uploads a settings record to server slot servslot of collector (the window's own target). A
// record that was never loaded is refused with a message (kRcRefused) and nothing is sent.
int uploadrecord(const tsettingsrec &rec, int collector, int servslot, const QString &server);

} // namespace korv
