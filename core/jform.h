#pragma once
// The base of every list, table and chart window: its target (one server of one collector, or
// the servers of a view in multi-server mode), the build cycle that fills it, its bounds and
// caption, the version tests, and the request methods that address the window's own target
// (defined in jformreq.cpp).
//
// Re-entrancy: while a request of the window runs (gettingdata) the window refuses to close,
// to update and to change its target; the wait loops let the rest of the console work meanwhile.

#include "wire/fanout.h"
#include "core/jformtarget.h"
#include "core/request.h"
#include "wire/servrec.h"
#include "core/winservices.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QHeaderView;
class QIODevice;
class QMenu;
class QTableView;
class Tjform;
class twinpos;
struct tcommandthread;
struct WindowLayout;

namespace korv {
class CommandWaiter;
class WaitLoop;
struct FanTarget;

// What a header-grid frame tells of its selected row (the server and collector of that row in
// multi-server mode).
class HeadgridTarget
{
public:
    virtual ~HeadgridTarget() = default;
    // Empty / below -1 when no row is selected.
    virtual QString getmytserv() const = 0;
    virtual int getmytcol() const = 0;
};

} // namespace korv

// Parallel command slots of a window.
inline constexpr int kParSlots = 11;

class Tjform : public QWidget, public korv::RequestWindow
{
    Q_OBJECT

public:
    // winnum is the window number (0: none; no saved bounds and no wait frame).
    Tjform(QWidget *owner, bool crosscap, int winnum = 0);
    ~Tjform() override;

    // --- target and state ----------------------------------------------------------------
    QString pmytserv;
    int pmytcol = -1;
    QString capsave;      // the window's own caption, without target and time
    QString mycontent;    // the target text of the caption
    bool captionnamesserver = false; // capsave names the server itself: no target in front
    QString initselect;
    int sortcol = -1;
    int mywinslot = 0;
    bool sortorder = false;
    const bool crosscapable;
    bool crossmode = false;
    tservview myview;
    std::array<int, kParSlots> parthreadres{};
    std::array<int, kParSlots> parthreadrc{}; // each slot's return code, as parthreadres
    korv::HeadgridTarget *myhg = nullptr;
    // Collectors that the last build could not reach: the console builds the window again once
    // such a collector answers its status pass.
    QList<int> unreached;

    int winnum() const { return m_winnum; }
    // What the window reaches of the console: the services the factory handed it, else the
    // console's own (korv::services()).
    korv::WindowServices &services() const;
    void setservices(korv::WindowServices *services) { m_services = services; }
    // The server and collector the window's actions address: in multi-server mode the selected
    // row's of the header-grid frame, when it gives one.
    QString mytserv() const;
    int mytcol() const;
    // How a multi-server list names server serv of collector col: its name, and the collector's
    // in brackets where another collector of the last fan-out watches a server of that name.
    QString serverlabel(const QString &serv, int col) const;
    // The servers of result that did not answer and why, in words, each named as serverlabel
    // names it: "1 of 2 servers did not answer: PROD01 (Main) (return code 12)".
    QString failurewordsof(const korv::RequestResult &result) const;
    // A request of this window runs (parallel slots included).
    bool gettingdata() const;
    // gettingdata, or a build runs: no update, refresh or new target now.
    bool busy() const;

    // --- virtual operations --------------------------------------------------------------
    virtual void savecols() {}
    virtual void buildcontent() {}
    virtual void updatecontent();
    virtual void printprepare() {}
    virtual void print() {}
    virtual void savetofile() {}
    virtual void FormCloseQuery(QObject *sender, bool &canclose);
    virtual void FormActivate(QObject *sender);
    virtual void localformactivate() {}
    virtual void localformshow() {}
    virtual int alternateshow(bool pos390, int pvers);
    virtual bool localclosequery() { return true; }
    virtual QString getprinthead() const;
    virtual void PrintClick(QWidget *sender);
    virtual void mybringtofront();
    // The window's entry in the navigator's window list: its caption and, unless it serves the
    // whole console, its target.
    virtual QString windowlistentry() const;

    // --- the build cycle and bounds ----------------------------------------------------
    // Sets the target and builds. Refused (false) while the window gets data.
    bool settarget(const QString &serv, int col);
    void startbuild();
    // failed: nothing new could be fetched, so the caption keeps the time of the data the window
    // shows instead of moving it forward.
    void endbuild(bool failed = false);
    // Called at the end of each build; failed: it could not read all it asked for.
    virtual void buildended(bool /*failed*/) {}
    // Shows on the window's top bar (red) what its last build could not read; empty: clears
    // such a message still shown. A window without a top bar shows it on a line of its own at
    // its foot (failureline), hidden while there is nothing to tell.
    void tellbuildfailure(const QString &text);
    // A read of the window that its build does not take itself (a pick-list fill, a read of an
    // action): while the window builds, the build takes it (its caption keeps the time of the
    // data shown, the top bar names what did not answer); otherwise it is told at once. A read
    // the user stopped is told nothing.
    void tellreadfailure(const korv::RequestResult &result);
    // The reads told while the window builds that no build has taken yet; emptied.
    [[nodiscard]] korv::RequestResult takependingreads();
    // The window's opening (settarget's preparation and first build) runs now.
    bool opening() const { return m_opening > 0; }
    // A read of the opening's preparation (the choices of its lists) failed: what the window
    // shows is missing what those choices would have given, until it opens again.
    bool preparationfailed() const;
    // Runs fills (pick-list fillers into the window's lists) and tells what they could not read
    // as tellreadfailure does; outside a build, fills that all read clear a failure told before.
    // Nested, the outermost tells.
    void tellfills(const std::function<void()> &fills);
    // Changes when a build starts and when it ends, so that what belongs to one build (or to
    // what is done between builds) can tell the next.
    int buildnumber() const { return m_buildnumber; }
    // Sizes and places the window; runs when it is first shown, once its content is laid out.
    // Its remembered bounds when it has them; otherwise its first size (grown until its lists
    // show their columns and some rows, wider than the area the console's own windows leave
    // free where its columns need it) at the next free place of the cascade, or centred for a
    // window without a number or one that asks for it (opencentred). Never larger than its
    // screen, never off it.
    void usebounds();
    // How much larger the window should be to show its content; room is how much it may still
    // grow. The base asks for what its lists and text fields lack (korv::viewsdeficit).
    virtual QSize firstsizedeficit(QSize room) const;
    // Grows the window by what firstsizedeficit asks, to at most cap.
    void growtocontent(QSize cap);
    // Widens the window, to at most width, until its lists show their columns and its scrolled
    // panels their content whole (korv::viewsdeficit with whole).
    void growtowhole(int width);
    // Where the window is as wide as it may be and its lists' columns still need more, they
    // give up what they do not need (korv::ColumnSets).
    void fitcolumnsto();
    // After a build: a window still in the first size it was shown with grows to show its rows
    // and columns as a first size does.
    void growtofirstrows();
    // Stores the bounds (plus offset) in the position table and, with a stream, writes the
    // window's 760-byte configuration record. Nothing for a maximised or minimised window or
    // one without a window number.
    void savebounds(QIODevice *stream = nullptr, int offset = 0);
    WindowLayout windowlayout() const;
    void adjustgrid(QTableView *grid, const QHeaderView *header);
    void sortgrid(plat::StringGrid &grid, int column, bool nonint, int fixedrows = 0);

    // --- versions ------------------------------------------------------------------------
    // Slot of the target server in its collector's table; -1 when none matches.
    int mytservnum() const;
    // The target server's level, from its own collector's table; 0 when none matches.
    int targetvers() const;
    bool checkvers(int atleast) const;
    bool checkversext(int lowest, int highest) const;
    // Enables each action whose data (the lowest version) checkvers accepts; 0 always.
    void adjustpopup(QMenu *popup) const;

    // --- request methods (jformreq.cpp) ------------------------------------------------
    // Each gives back its result as a value: the rows (bytes for a raw reply), the return
    // code, and for a fan-out the servers that did not answer.
    [[nodiscard]] korv::RequestResult mydocmd(QChar kind, const QString &p1, const QString &p2,
                                              const QString &p3, const QString &p4, korv::Receiver receiver);
    [[nodiscard]] korv::RequestResult mysingleselect(const QString &tail, const QList<tselcoldesc> &columns,
                                                     plat::StringGrid &receiver);
    [[nodiscard]] korv::RequestResult mydomulticmd(QChar kind, const QString &p1, const QString &p2,
                                                   const QString &p3, const QString &p4,
                                                   plat::StringGrid &receiver, int pvers);
    [[nodiscard]] korv::RequestResult mymultiselect(const QString &tail, const QList<tselcoldesc> &columns,
                                                    plat::StringGrid &receiver, int pvers);
    // Starts a parallel command; its slot (-1 when all 11 are taken). The receiver is filled
    // when waitformydoparcmd collects the slot; it must outlive that.
    [[nodiscard]] korv::RequestResult mydoparcmd(QChar kind, const QString &p1, const QString &p2,
                                                 const QString &p3, const QString &p4,
                                                 plat::StringGrid &receiver);
    // Waits for the parallel commands: cancelled when the user stopped the wait, the rows of
    // slot i in parthreadres[i], and the commands that failed.
    [[nodiscard]] korv::RequestResult waitformydoparcmd();
    // Pick-list fillers: the head (see startpicklist), then each value once. The result's count
    // is the rows read; the servers that did not answer are its failures, for the caller to tell.
    [[nodiscard]] korv::RequestResult mylist_anything(const QString &select, QStringList &list,
                                                      const QString &head);
    [[nodiscard]] korv::RequestResult mylist_library(QStringList &list, const QString &head);
    [[nodiscard]] korv::RequestResult mylist_owners(QStringList &list, const QString &head);
    // Runs an ISP command on the window's server and collector through performcmd; true when
    // it succeeded.
    [[nodiscard]] bool myperformcmd(const QString &command, const QString &okmsg);
    QString buildselcols(const QList<tselcoldesc> &columns) const;
    // Commands of the running (or last) fan-out that have ended: the progress of its wait.
    int commandsended() const;

    // --- korv::RequestWindow ---------------------------------------------------------------
    QWidget *requestwidget() override { return this; }
    QString requestcaption() const override { return capsave; }
    bool onscreen() const override { return m_onscreen; }
    bool doingmulti() const override;
    const proto::CancelToken *testcmdstop() const override { return m_stop.get(); }
    Twaitframe_f *wframe() override { return m_wframe; }
    // A wait given up while the window builds ends the whole build: its later requests, single,
    // fan-out or parallel, are not sent, so that one cancel lets the window close. When the
    // window opens (settarget), localformshow and the build after it are one build. The next
    // build sends again.
    void waitgivenup() override;
    bool buildstopped() const override;
    // Every request the window waits for counts, also one its own code sends through the request
    // routine: the window does not close, rebuild or change target under it.
    void holdrequest(bool on) override { m_requests += on ? 1 : -1; }

protected:
    void closeEvent(QCloseEvent *event) override;
    // Escape closes the window as its close box does; a window without a frame stays.
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // A shown window that its content made larger (lines and drop-downs fitted to new items)
    // stays on its screen as it was.
    bool event(QEvent *event) override;
    // A window whose first place, without remembered bounds, is the centre of the free area
    // rather than the next place of the cascade (as a window without a number).
    void opencentred() { m_centred = true; }

private:
    using RequestBuilder = std::function<korv::PreparedRequest(const korv::FanTarget &)>;
    [[nodiscard]] korv::RequestResult fanout(const RequestBuilder &build, plat::StringGrid &receiver,
                                             int pvers);
    // Waits for commands of this window with its wait indicator; false when the user cancelled.
    bool waitcommands(korv::WaitLoop &loop, const QString &target, const std::function<void()> &oncancel);
    bool parallelbusy() const;
    void setcaption(const QString &tail);
    void runbuild();
    // Runs body one level deeper in level, a counter of building().
    void withinbuild(int &level, const std::function<void()> &body);
    bool building() const { return m_opening > 0 || m_building > 0 || m_builddepth > 0; }

    int m_winnum = 0;
    bool m_centred = false;
    korv::WindowServices *m_services = nullptr;
    Twaitframe_f *m_wframe = nullptr;
    bool m_onscreen = false;
    bool m_placed = false;
    bool m_combosfitted = false;
    // The size the window was first shown with; invalid once it had remembered bounds.
    QSize m_firstsize;
    // The size the window's layout last left it with.
    QSize m_laidout;
    int m_requests = 0;
    int m_multi = 0;
    int m_building = 0;
    int m_opening = 0;          // settarget's localformshow and first build
    int m_builddepth = 0;       // startbuild without its endbuild yet
    bool m_buildstopped = false; // a wait of the running build was given up
    bool m_busycursor = false;
    int m_buildnumber = 0;
    QString m_datatime; // the caption's time of the data shown
    QString m_failuretext; // what tellbuildfailure last showed
    korv::RequestResult m_pendingreads; // tellreadfailure while building
    int m_filldepth = 0;                 // tellfills running
    QSet<QString> m_sharednames; // server names several collectors of the last fan-out watch
    std::shared_ptr<proto::CancelToken> m_stop;
    struct ParBatch;
    std::shared_ptr<ParBatch> m_parbatch;
    std::shared_ptr<korv::CommandWaiter> m_fanwaiter;
    std::array<std::shared_ptr<tcommandthread>, kParSlots> parthreadarr;
};

namespace korv {

// One build of a window: startbuild when it is made, endbuild when it goes, also on an early
// return or an exception. A build that failed (marked, given an incomplete request result, or
// left by an exception) keeps the caption's time of the data shown. A scope made while another
// of the same window lives is part of that build: it hands what it took to the outer scope,
// which alone ends the build. What the window's opening preparation (localformshow) could not
// read fails every later build too, until the window opens again.
//
//   void Tmywin_f::buildcontent()
//   {
//       korv::BuildScope scope(*this);
//       ...
//       scope.take(mymultiselect(...));
//   }
class BuildScope
{
public:
    explicit BuildScope(Tjform &window);
    ~BuildScope();
    BuildScope(const BuildScope &) = delete;
    BuildScope &operator=(const BuildScope &) = delete;

    void fail() { m_failed = true; }
    // Marks the build failed unless every server answered; gives result back. When the build
    // ends, the window's top bar names the servers that did not answer and why (notanswered),
    // unless told: the window shows them itself (a list's status line). A wait the user stopped
    // is told nothing, but for the servers of a multi-server window it left unasked. A request
    // the server answered with "no match" comes back with no rows: its count 0, also where the
    // receiver kept the server's message (Receiver::messagesof).
    RequestResult take(RequestResult result, bool told = false);
    bool failed() const { return m_failed; }

private:
    Tjform &m_window;
    int m_exceptions = 0;
    bool m_failed = false;
    bool m_cancelled = false;
    QList<ServerFailure> m_untold;
    QStringList m_untoldwords; // of a multi-server window: each result's failurewords
    QString m_shownbefore;     // the top bar's message when the build started
};

// The name of collector col, for a failure's words; empty for none.
QString collectorname(int col);
// Why the requests to one server failed, in words, each reason once (failurereason with the
// collector's name), and "stopped before the server had answered" when the wait was stopped.
QString failurewhy(const QList<ServerFailure> &failed, bool cancelled);
// "PROD01 did not answer: " + failurewhy, each server (or collector) named once; failed holds
// at least one server.
QString notanswered(const QList<ServerFailure> &failed, bool cancelled);

} // namespace korv

namespace korv {

// The rows a list shows in a window's first size: its rows, at least kFirstRowsLeast and at
// most kFirstRowsMost.
inline constexpr int kFirstRowsLeast = 8;
inline constexpr int kFirstRowsMost = 20;

// What the lists and text fields of window lack to show their columns (all of them), a useful
// number of rows and, for a text field, lines of some 60 characters, and its scrolled panels
// to show their content whole; only those visible in window and free to grow count. whole:
// only the width that columns and scrolled panels lack.
QSize viewsdeficit(const QWidget *window, bool whole = false);

} // namespace korv

// Expands a node selection into its nodes (object 1) and "node#filespace" entries (object 2),
// added to list, by a select on server (empty: the current server) of the current collector.
// The select's return code: a selection that could not be read adds nothing.
[[nodiscard]] int selfilespaces(const QString &selection, QList<korv::tlistitem> &list,
                                const QString &server);
