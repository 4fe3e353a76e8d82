#pragma once
// The request routine: every request of the console goes to a collector through here.
//
// A request is prepared as a value on the calling thread (collector endpoint, target server
// slot, credentials snapshot). On the GUI thread the exchange runs on a worker thread while the
// caller waits in a nested event loop with the wait indicator its situation calls for; off the
// GUI thread (command threads) the exchange runs inline. The return code is then mapped by
// handlerc, always on the GUI thread and one dialog at a time.

#include "core/exchange.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;
class Twaitframe_f;
class tservrow;
class tsettingsrec;

namespace korv {

// What the request routine needs of the window a request belongs to; the base window
// provides it.
class RequestWindow
{
public:
    virtual ~RequestWindow() = default;
    // The window itself: owner of the wait window shown while it is being built.
    virtual QWidget *requestwidget() = 0;
    virtual QString requestcaption() const = 0;
    // The window has finished its first build.
    virtual bool onscreen() const = 0;
    // A multi-server or parallel request of this window is running.
    virtual bool doingmulti() const = 0;
    // The stop of the running multi-server or parallel request, nullptr when none runs.
    virtual const proto::CancelToken *testcmdstop() const = 0;
    virtual Twaitframe_f *wframe() = 0;
};

// Where a reply goes: a grid (table and row replies) or a buffer (raw replies, at most
// capacity bytes). Either may be left out when the caller only wants the return code.
struct Receiver
{
    plat::StringGrid *grid = nullptr;
    QByteArray *raw = nullptr;
    qsizetype capacity = 0;

    static Receiver of(plat::StringGrid &g) { return {&g, nullptr, 0}; }
    static Receiver of(QByteArray &b, qsizetype capacity) { return {nullptr, &b, capacity}; }
};

// p4 that keeps handlerc out: the caller handles every return code itself.
inline constexpr char16_t kBypassRc[] = u"BYPASSRC";
// Return code asking for the request to be sent again, from the collector or from handlerc
// after renewed credentials.
inline constexpr int kRcRepeat = 9996;
// A collector that keeps answering kRcRepeat is given up after this many repeats.
inline constexpr int kMaxCollectorRepeats = 3;
// The modal wait's countdown and the rounds before a wait indicator appears.
inline constexpr int kModalWaitSeconds = 100;
inline constexpr int kShowAfterRounds = 80;

// A request ready to be sent, built on the calling thread.
struct PreparedRequest
{
    proto::Request wire;
    int collector = -1;      // slot 0..20
    QString server;          // display name, for captions and handlerc
    int servslot = -1;       // the target server's slot in the collector's table
    uint64_t generation = 0; // credentials generation of wire's snapshot
    bool bypassrc = false;
    QString error;           // why it cannot be sent; it is then refused (kRcRefused)
};

// Resolves collector -1 to the current collector and an empty server to the current server;
// reads the collector table, the server table and the credentials (GUI thread, or a thread
// that has them to itself).
PreparedRequest preparerequest(QChar kind, const QString &p1, const QString &p2, const QString &p3,
                               const QString &p4, const QString &server, int collector);
// An upload to server slot servslot of collector. The record must have the exact size of the
// sub-code's record.
PreparedRequest prepareupload(char sub, const QByteArray &record, int collector, int servslot,
                              const QString &server);

// Sends a prepared request, waits, delivers the reply and maps the return code. Returns what
// testcmd returns; rc gets the return code.
int runrequest(const PreparedRequest &request, Receiver receiver, int &rc, RequestWindow *window, int wait);

// What handlerc needs of a finished request.
struct RcContext
{
    int retcode = 0;
    int collector = -1;
    QString server;
    int servslot = -1;
    QString admin;
    uint64_t generation = 0; // credentials the request went out under
    QChar kind;
    QString p1;
    int limitseconds = 0;    // the limited wait, for the 9993 text
    const plat::StringGrid *grid = nullptr;
    QString error;           // why a refused request was not sent
};

// The logon unit's dialogs that renew credentials for handlerc: the re-logon dialog (53, 137)
// and the password change dialog (52, 9997). They run on the GUI thread; a renewal gives the
// credentials to use from now on, nothing when the user cancelled.
struct RenewRequest
{
    enum class Kind { Relogon, ChangePassword };
    Kind kind = Kind::Relogon;
    int collector = -1;
    QString server;
    QString admin;
    QString message; // the re-logon dialog's red line; empty for the password change
};
struct RenewedLogon
{
    QString admin;
    plat::Secret password;
};
using CredentialRenewer = std::function<std::optional<RenewedLogon>(const RenewRequest &)>;
// nullptr goes back to the default, which renews nothing.
void setcredentialrenewer(CredentialRenewer renewer);

// Return codes of command threads waiting for the GUI thread to handle them.
int pendinghandlerc();

// The main window's "collector not reachable" status, told on the GUI thread for every -1.
void setnoconnectionhandler(std::function<void(int collector)> handler);

// The text handlerc shows for a return code; empty when the code shows no message.
QString rcmessage(int retcode, int limitseconds);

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
// O/sub: a collector text; file is p2 (p3 for O/R, which reads vault texts).
TextResult readText(char sub, const QString &file, int collector, const QString &server);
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

// The request routine with its historical argument order. kind is the request kind (lower case
// counts as upper case); server empty means the current server, collector -1 the current
// collector; wait above 0 is a limit in seconds. Returns the bytes delivered for raw replies,
// the rows delivered (the grid's Tag) otherwise.
int testcmd(QChar kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
            const QString &server, korv::Receiver receiver, int collector, int &rc, korv::RequestWindow *window,
            int wait);
// The current server of the current collector, no limit; the return code is dropped.
int testcmdx(QChar kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
             korv::Receiver receiver, korv::RequestWindow *window);
// Uploads a record as a Z block to server slot servslot of collector (its display name server)
// and returns the return code; repeated after renewed credentials.
int sendblock(char sub, const QByteArray &data, int collector, int servslot, const QString &server);
// Shows what a return code calls for and returns the code, or kRcRepeat when the request
// should be sent again (renewed credentials, or credentials renewed since it was sent). GUI
// thread only; dialogs are shown one at a time.
int handlerc(const korv::RcContext &ctx);
