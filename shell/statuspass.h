#pragma once
// The status pass without widgets: the state of every server and collector derived from the
// server tables the collectors sent, the balloons, tray look and sound a pass calls for, the
// order of the server buttons and their placement on the button panel.
//
// The main window fetches the tables (in parallel, off the GUI thread) and hands them to
// applypass in one step on the GUI thread.

#include "wire/colrec.h"
#include "wire/servrec.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class tviewopts;

// Server states; the same numbers index the state icons.
enum : int32_t {
    kStateOffline = 0, // set offline by hand
    kStateOnline = 1,
    kStateAttention = 2,       // online, attention items exist
    kStateErrors = 3,          // error messages pending
    kStateErrorsAttention = 4, // error messages pending and attention items exist
    kStateBadLogon = 5,        // the collector's administrator/password needs updating
    kStateNotResponding = 6,
    kStateCollectorLost = 7, // collectors only: no server table came back
};

// State per collector 0..20 and server slot 0..30.
using tstatearr = std::array<std::array<int32_t, tservrow::count>, tcolarr::count>;
// The states of the last pass, and of the pass before it (all 0 before the first pass).
extern tstatearr statearr;
extern tstatearr prevstatearr;

// The state of an in-use server record; each later test overrides the earlier one: online,
// error messages pending, not responding, bad logon, offline by hand; then online or error
// states go up by one when an attention flag (genbol[0] or genbol[2]) is set.
int32_t deriveState(const tservrec &rec);

// Windows colour ($BBGGRR) of a server button in state; 0 for a state without a colour.
uint32_t stateColour(int32_t state);
// The button hint: the description, then one line per fact of the state, lines ending CR LF.
QString stateHint(const tservrec &rec, int32_t state);
// The button flashes: attention with a request pending.
bool flashes(const tservrec &rec, int32_t state);

// How a server button shows its server. The servers of a collector that was lost keep their
// last state, which is out of date: their buttons show the state as unknown (the neutral
// colour, no flashing, a hint line saying why).
inline constexpr uint32_t kUnknownColour = 0xE0E0E0;
struct ButtonLook
{
    uint32_t colour = 0;
    bool flash = false;
    QString hint;
};
ButtonLook buttonLook(const tservrec &rec, int32_t state, bool collectorlost);
// The colour a flashing button shows on a tick of the flash timer.
uint32_t flashColour(uint32_t colour, bool flash, int flashcounter);
// The flash counter after a tick (back to 0 after 10000).
int nextflashcounter(int flashcounter);

// A tray balloon.
struct tballoon
{
    enum Flag { Info = 1, Warning = 2, Error = 3 };
    Flag flag = Info;
    QString title;
    QString text;
    bool operator==(const tballoon &) const = default;
};
// The balloon a change of a server's state from prev to now calls for. Nothing while prev is 0
// (first pass, or back from offline by hand).
std::optional<tballoon> balloonFor(int32_t prev, int32_t now, const QString &name);
// The balloon of a lost collector.
tballoon lostballoon();

// Tray icon and hint for the overall state. icon -1 leaves icon and hint as they are; lost
// starts the tray animation.
struct TrayLook
{
    int icon = -1;
    QString hint;
    bool lost = false;
};
TrayLook trayFor(int32_t overall);

// The alert sound a pass plays: "soundrequests.wav" for a pending request, replaced by
// "soundyellowalert.wav" when the overall state is 3 or by "soundredalert.wav" when it is 6,
// each only while its viewer option is on. Empty for none.
QString pickSound(int32_t overall, bool anyrequest, const tviewopts &opts);

// One server button: the upper-case display name and the slot.
struct tservlistentry
{
    QString name;
    int slot = -1;
    bool operator==(const tservlistentry &) const = default;
};
// The in-use servers of a row sorted by upper-case name; a name that is already there (names
// equal apart from case) is left out, so the lower slot keeps it.
QList<tservlistentry> buildservlist(const tservrow &row);

// Where the buttons go on the panel: rows of height 21 from top 3, the first row from left 180
// when the collector combo shows (2 otherwise), each further row from left 2, 2 pixels apart.
struct ButtonPlacement
{
    QList<QPoint> pos;
    int panelheight = 0;
};
ButtonPlacement layoutButtons(const QList<int> &widths, int panelwidth, bool combovisible);

// A collector's answer to the server table request.
struct FetchedTable
{
    int col = -1;
    int rc = 0;
    QByteArray bytes;
};

// What a pass found, for the main window to show.
struct PassOutcome
{
    int32_t overall = 0;       // E: the highest collector state
    bool anyattention = false; // an attention flag on any server of any collector asked
    bool anyrequest = false;   // a request pending on any such server
    QList<tballoon> balloons;
    QList<int> lost; // collectors whose table did not come back whole
    QList<int> lostrc; // why, for each of lost in turn: its return code (9992 for a table cut short)

    // Why collector col's table did not come: its return code; 0 when it came or was not asked.
    int tablerc(int col) const;
};

// A window whose last build could not reach the collectors unreached is built again after a
// pass that asked one of them and got its server table.
bool answeredagain(const QList<int> &unreached, const QList<int> &asked, const QList<int> &lost);

// The collectors a pass asks: slots 0..19 in use and online.
QList<int> passcollectors(const tcolarr &cols);

// Applies the tables of a pass: copies states into prevstates, then for each collector asked
// takes its table only when rc is 0 and exactly 26,288 bytes came (otherwise the collector is
// lost, state 7, and its previous row and states stay, their attention flags still counting
// for anyattention), derives every server's state into
// states and genint[0], and raises the collector's state and E by one from 1 or 3 when any of
// its in-use servers (for E: any server) carries an attention flag. With a current collector
// (current >= 0) its row is copied to row -1.
PassOutcome applypass(tcolarr &cols, tservarr &servs, tstatearr &states, tstatearr &prevstates,
                      const QList<FetchedTable> &tables, int current);
