#pragma once
// The console's window numbers: which class each number opens, its descriptor (cross
// capability, related-window group and its name in that group), the modal dialogs from 1000,
// and the gates that decide, before anything is created, whether a window number may open for
// its target and which number it really opens.
//
// Everything here is constant tables and pure functions over the target's facts; the
// navigator's window factory applies the result.

#include <QList>
#include <QString>

#include <span>

class tcolarr;
class tservarr;
class tservview;

// A window's descriptor: it can show several servers at once (cross), its related-window group
// (0 none) and its name in the related-window list of the button bar.
struct tformdescriptor
{
    bool cross = false;
    int grp = 0;
    QString txt;
};

namespace korv {

inline constexpr int kLastListWin = 224;
inline constexpr int kFirstModalWin = 1000;
inline constexpr int kLastModalWin = 1007;
inline constexpr int kFirstConsoleWin = 120;
inline constexpr int kLastConsoleWin = 149;
// Open windows at most, slots 1..50.
inline constexpr int kWinSlots = 50;

// One row of the window list: numbers first..last (the administrative consoles share one row),
// the class, the form caption, the descriptor and the subsystem the class belongs to.
struct tformrow
{
    int first;
    int last;
    const char *cls;
    const char16_t *caption;
    bool cross;
    int grp;
    const char16_t *txt;
    int subsystem;
};

// The list and chart windows, in number order.
std::span<const tformrow> windowrows();
// The modal dialogs 1000..1007.
std::span<const tformrow> modalrows();
// The row of a window or modal dialog number; nullptr for a number with no window.
const tformrow *formrow(int win);
// The descriptor of numbers 1..224 (an empty one for any other number and for the numbers
// without a window).
tformdescriptor formdescriptor(int win);

// The gate sets.
bool os390refused(int win);
bool nologonallowed(int win);
bool sysprivrequired(int win);
// Windows about the console rather than one server: their captions name no server.
bool consolewide(int win);

// The numbers a window number may be redirected to, by version or platform of its target.
QList<int> redirections(int win);

// What the factory knows of a window's target when it gates it.
struct GateFacts
{
    QString serv;               // the target server's display name, resolved
    int col = -1;               // collector 0..19, a cross-mode code -2/-3/-4, or -1 for none
    int slot = 0;               // the target server's slot
    bool havecollector = false; // a current collector is selected
    bool serverunknown = false; // serv names no in-use server of collector col
    int tsmvers = 0;            // the target server's version
    bool os390 = false;         // the target server runs on OS/390
    int crosslowest = 999;      // cross codes -3 and -4: the lowest version of the selection view
    bool loggedon = false;
    bool systempriv = false;

    bool cross() const { return col <= -2 && col >= -4; }
};

// Resolves the target of startwindow(win, serv, ..., col): collector -1 is the current
// collector, an empty serv the current server; the target server is the last in-use server of
// that collector with that name, ignoring case. In cross mode (-2, -3, -4) the version gates
// read the selection view (selview, the servers ticked in the server selection dialog, for -3
// and -4 alike; -2 passes them all) and the platform gates read the current server.
GateFacts targetfacts(const QString &serv, int col, const tcolarr &cols, const tservarr &servs,
                      int currentcol, int servernum, const tservview &selview, bool loggedon,
                      bool systempriv);

struct GateResult
{
    enum Kind {
        Refused, // caption and message tell why (the message is never empty)
        Modal,   // run modal dialog win
        Open,    // open window win (possibly a redirection of the number asked for)
    };
    Kind kind = Refused;
    int win = 0;
    QString caption;
    QString message;
};

// The gates of window number win for a target, in this order: a number with no window, an
// unknown target server, window 86's version range, the OS/390 set, the rules by number with
// their redirections (a redirected number is not tested against its own rule), logon, system
// privilege, then modal dialog or window.
GateResult gatewindow(int win, const GateFacts &facts);

// "You need at least version 5.5.0 of ISP for this function to work" for 550 (or 55).
QString minversionmessage(int vers);

} // namespace korv
