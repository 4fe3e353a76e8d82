#pragma once
// The gadget panel at the right of the screen: small status forms ("gadgets") stacked top-down,
// each for one server or for the current one: the schedule statistics as a pie, the vaulting
// status, the running processes and the mounts. The gadgets are the in-use records of the
// gadget table ("gadgetarr.dat", 61 records of 156 bytes), refreshed after every fill of the
// background feed.
//
// A collector from version 6212 on answers the processes and mounts of all its servers with
// one Q/N; older collectors are asked once per gadget.

#include "platform/stringgrid.h"
#include "wire/quoting.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QEvent;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace korv {

class ChartWidget;

// --- the gadget table ------------------------------------------------------------------------

inline constexpr int kGadgetTypes = 4;
inline constexpr int kGadgetIntCount = 31;
inline constexpr int kGadgetBolOff = 124;
// The collector version from which Q/N answers for all servers at once.
inline constexpr int kGadgetGridVersion = 6212;

// Field access to record rec of a gadget table (kGadgetArrSize bytes).
int gadint(const QByteArray &arr, int rec, int i);
void setgadint(QByteArray &arr, int rec, int i, int value);
bool gadbol(const QByteArray &arr, int rec, int i);
void setgadbol(QByteArray &arr, int rec, int i, bool value);

// The gadget table the panel shows and the configuration edits: the running console's (read
// from "gadgetarr.dat" at start-up), else the process's own, which resetgadgettable() empties.
QByteArray &gadgettable();
void resetgadgettable();

// "Save and exit": every record cleared (integers 0, Booleans 0..15 false, 16..30 true, 31 as
// it was), then the records of order, in that order, copied into records 0, 1, ... (integers
// and Booleans 0..30).
QByteArray savegadgetarr(const QByteArray &temparr, const QList<int> &order);

// "New": the first record not in use becomes a gadget of type on the current server; its
// index, or -1 (nothing changed) when all are in use.
int newgadget(QByteArray &temparr, int type);
inline constexpr char16_t kNoMoreGadgets[] = u"No more gadgets can be defined";
// The type an answer of the choice dialog gives: "M" mounts, "R" processes, "V" vaulting,
// anything else the schedule statistics; -1 for an empty answer.
int gadgettypeof(const QString &answer);
// The type names of the configuration window.
QStringList gadgettypenames();

// --- schedule statistics ---------------------------------------------------------------------

struct SchedShares
{
    int c = 0, f = 0, m = 0;
};
// Percentages of completed, failed and missed, each rounded (halves to even), completed then
// raised or lowered until the three make 100. All 0 when total is 0.
SchedShares schedshares(int completed, int failed, int missed);

// --- which server a gadget shows -------------------------------------------------------------

struct GadgetTarget
{
    int ms = -1; // server slot
    int mc = -1; // collector
    bool shown = false;
};
// myserv/mycol from the record (-1: the current one). Shown only when the collector is in use
// and online and the server in use and not set offline by hand; never for a slot below 0.
GadgetTarget resolvegadget(int myserv, int mycol, int curserv, int curcol);

// The collector's version number (genint[1] of its last server record).
int collectorversion(int col);

// The name a gadget's header shows for server ms of collector mc: the server's upper-case
// name, followed by the collector's name in brackets while more than one collector is in use
// (servers of the same name on two collectors look alike otherwise).
QString gadgetheadname(int mc, int ms);

// The rows of the shared grid (columns first text, second text, server slot, kind; object of
// column 0 the collector; the Tag rows count) for collector mc, server ms and kind ("P" or
// "M"): "first - second".
QStringList gadgetgridrows(const plat::StringGrid &grid, int mc, int ms, QChar kind);

// The detail command of a clicked entry of a process ("P") or mount ("M") gadget: "q pr" with
// the process number before " - ", "q mo" with the volume after it, the value passed as one word
// of the command; the error names the value when it cannot be sent.
Quoted gadgetdetailcommand(QChar kind, const QString &entry);

// Why what the panel holds for collector mc is out of date, in words: the collector is lost (its
// server table did not come back, so the server records are old), or gridrc, the return code of
// its shared Q/N, failed. Empty when it is current.
QString gadgetlost(int mc, int gridrc);

} // namespace korv

// The base of the gadgets: a dark header with the server's name and the gadget's kind above
// its content. Gadgets are laid out to the width of the panel: texts wrap rather than run
// past the right edge, and the height is what the content needs at that width (the schedule
// and vaulting gadgets never below their start heights).
class Tgadgetchild : public QWidget
{
    Q_OBJECT

public:
    Tgadgetchild(QWidget *parent, const QString &action, int starthei);
    int myserv = -1;
    int mycol = -1;
    int ms = -1;
    int mc = -1;
    int myhei = 0;
    // The width the gadget is laid out to (the panel's); set by the panel before a refresh.
    int fitwidth = 240;
    QLabel *servlabel = nullptr;
    QLabel *actlabel = nullptr;
    // Shown above the content while it is out of date: since when, and why.
    QLabel *stalelabel = nullptr;
    // Why the panel could not bring this gadget's data up to date in this refresh (see
    // korv::gadgetlost); set before doupdate and doupdategrid.
    QString lost;

    // Fetches and shows; returns the height the gadget needs.
    virtual int doupdate() = 0;
    // Shows from the panel's shared grid; returns the height.
    virtual int doupdategrid(const plat::StringGrid &grid)
    {
        Q_UNUSED(grid)
        return doupdate();
    }
    // Lays the shown content out to width; returns the height it then needs.
    int fit(int width);

protected:
    // The content's height at the inner width (the body's margins taken off).
    virtual int contentheight(int width) = 0;
    // The least height of the kind (0: as high as the content).
    int leastheight = 0;
    QVBoxLayout *body = nullptr;
    // The server's name as requests name it.
    QString servername() const;
    // Fills the header for ms and mc.
    void sethead();
    // The content shown could not be refreshed, for why: it stays, marked with the time it was
    // last current. An empty why marks it current.
    void setstale(const QString &why);

private:
    // The header's height at width: kind beside the server's name when both fit, else below it.
    int arrangehead(int width);
    QWidget *m_headpanel = nullptr;
    QGridLayout *m_head = nullptr;
    bool m_onerow = true;
    QDateTime m_current; // when the content was last current; invalid before
};

class Tgadget_sched_f : public Tgadgetchild
{
    Q_OBJECT

public:
    explicit Tgadget_sched_f(QWidget *parent = nullptr);
    int doupdate() override;
    void resetClick();
    korv::ChartWidget *pie = nullptr;
    // The slices' names and shares beside the pie, in their colours.
    QLabel *legend = nullptr;
    QLabel *sincelabel = nullptr;
    QPushButton *resetbut = nullptr;

protected:
    int contentheight(int width) override;
};

class Tgadget_vault_f : public Tgadgetchild
{
    Q_OBJECT

public:
    explicit Tgadget_vault_f(QWidget *parent = nullptr);
    int doupdate() override;
    QLabel *outtitle = nullptr;
    QLabel *outtext = nullptr;
    QLabel *intitle = nullptr;
    QLabel *intext = nullptr;

protected:
    int contentheight(int width) override;
};

// Processes (kind 'P') and mounts (kind 'M'): one line per entry; a click opens its detail.
class Tgadget_list_f : public Tgadgetchild
{
    Q_OBJECT

public:
    Tgadget_list_f(QWidget *parent, QChar kind);
    int doupdate() override;
    int doupdategrid(const plat::StringGrid &grid) override;
    void itemClick(const QString &text);
    QListWidget *list = nullptr;

protected:
    int contentheight(int width) override;

private:
    int show(const QStringList &rows);
    // Keeps the entries shown, marked out of date for why.
    int keep(const QString &why);
    QChar m_kind;
};

class Tgadget_proc_f : public Tgadget_list_f
{
    Q_OBJECT

public:
    explicit Tgadget_proc_f(QWidget *parent = nullptr)
        : Tgadget_list_f(parent, u'P')
    {}
};

class Tgadget_mount_f : public Tgadget_list_f
{
    Q_OBJECT

public:
    explicit Tgadget_mount_f(QWidget *parent = nullptr)
        : Tgadget_list_f(parent, u'M')
    {}
};

class Tgadget_f : public QWidget
{
    Q_OBJECT

public:
    explicit Tgadget_f(QWidget *parent = nullptr);
    ~Tgadget_f() override;

    // The panel of the running console, nullptr when there is none.
    static Tgadget_f *panel();

    // Makes the gadget forms of the in-use records of the gadget table, in table order.
    void buildchildren();
    // Refreshes every gadget and restacks them with their heights.
    void updatechildren();

    QList<QPointer<Tgadgetchild>> docks;
    QList<QWidget *> pans;
    plat::StringGrid grid;
    QPushButton *setbut = nullptr;
    QScrollArea *scrollbox = nullptr;
    // Completed refreshes.
    int updates() const { return m_updates; }

    // Lays the shown gadgets out again to the panel's width (after a resize).
    void refit();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restack(const QList<int> &heights);
    // The width the gadgets have: the scroll box's inside.
    int gadgetwidth() const;
    QWidget *m_box = nullptr;
    bool m_updating = false;
    int m_updates = 0;
};
