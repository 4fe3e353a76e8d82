#pragma once
// The request routine: every request of the console goes to a collector through here.
//
// A request is prepared as a value on the calling thread (wire/preparedrequest.h). On the GUI
// thread the exchange runs on a worker thread while the caller waits in a nested event loop
// with the wait indicator its situation calls for (core/requestwait.h); off the GUI thread
// (command threads) the exchange runs inline (wire/requestworker.h). The return code is then
// mapped by handlerc, always on the GUI thread and one dialog at a time (core/handlerc.h).
//
// Callers of the routine get the return-code handling and the typed requests with it.

#include "core/handlerc.h"
#include "wire/preparedrequest.h"
#include "core/typedrequests.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class Twaitframe_f;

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
    // The user gave up a wait of this window: the rest of the build it belongs to is not sent.
    virtual void waitgivenup() {}
    // A wait of the running build was given up: its further requests end at once, unsent.
    virtual bool buildstopped() const { return false; }
    // A request of this window runs on the GUI thread (true) or has ended, its return code
    // handled (false): the window is getting data meanwhile.
    virtual void holdrequest(bool) {}
};

// Where a reply goes: a grid (table and row replies) or a buffer (raw replies, at most
// capacity bytes). Either may be left out when the caller only wants the return code.
struct Receiver
{
    plat::StringGrid *grid = nullptr;
    QByteArray *raw = nullptr;
    qsizetype capacity = 0;
    // The grid shows the server's messages: a "no match" answer keeps its message as a row.
    bool messages = false;

    static Receiver of(plat::StringGrid &g) { return {&g, nullptr, 0}; }
    static Receiver of(QByteArray &b, qsizetype capacity) { return {nullptr, &b, capacity}; }
    static Receiver messagesof(plat::StringGrid &g) { return {&g, nullptr, 0, true}; }
};

// Holds window as getting data for the life of the hold (it refuses to close, rebuild or change
// target meanwhile); a window deleted all the same is let go of no more. nullptr holds nothing.
class RequestHold
{
public:
    explicit RequestHold(RequestWindow *window)
        : m_window(window)
        , m_widget(window ? window->requestwidget() : nullptr)
    {
        if (m_window)
            m_window->holdrequest(true);
    }
    ~RequestHold()
    {
        if (m_window && m_widget)
            m_window->holdrequest(false);
    }
    RequestHold(const RequestHold &) = delete;
    RequestHold &operator=(const RequestHold &) = delete;

private:
    RequestWindow *m_window;
    QPointer<QWidget> m_widget;
};

// Sends a prepared request, waits, delivers the reply and maps the return code. Returns what
// testcmd returns; rc gets the return code.
int runrequest(const PreparedRequest &request, Receiver receiver, int &rc, RequestWindow *window, int wait);
// Whether the last request of this thread ended because the user gave up its wait or stopped
// the build it belonged to (its code is then 9992, as for a reply that was cut off).
bool lastrequestcancelled();

// The main window's "collector not reachable" status, told on the GUI thread for every -1.
void setnoconnectionhandler(std::function<void(int collector)> handler);

} // namespace korv

// The request routine with its historical argument order. kind is the request kind (lower case
// counts as upper case); server empty means the current server, collector -1 the current
// collector; wait above 0 is a limit in seconds. Returns the bytes delivered for raw replies,
// the rows delivered (the grid's Tag) otherwise.
int testcmd(QChar kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
            const QString &server, korv::Receiver receiver, int collector, int &rc,
            korv::RequestWindow *window, int wait);
// The current server of the current collector, no limit; the return code is dropped.
int testcmdx(QChar kind, const QString &p1, const QString &p2, const QString &p3, const QString &p4,
             korv::Receiver receiver, korv::RequestWindow *window);
// Uploads a record as a Z block to server slot servslot of collector (its display name server)
// and returns the return code; repeated after renewed credentials.
[[nodiscard]] int sendblock(char sub, const QByteArray &data, int collector, int servslot,
                            const QString &server);
