#pragma once
// The console's mutable state in one object: the collector and server tables, the current
// collector and server, the logon and its credentials, what the Execute command window takes
// when it opens, the data folder, window positions and server selection that windows read, and
// the services that reach the shell. Read and written on the GUI thread only (the credentials
// excepted, which lock themselves); workers get what they need copied into their request.
//
// resetstate() puts all of it back as a fresh console has it, including the parts that
// libraries above this one keep (they add their reset with addstatereset, once, from their
// registration function): tests call it through one fixture instead of clearing pieces by hand.
//
// The old global names stay usable as references into the state object.

#include "wire/colrec.h"
#include "wire/credentials.h"
#include "wire/servrec.h"

#include <QString>

#include <functional>

class Tmainform_f;
class Tnavigator_f;
class twinpos;

namespace korv {

class WindowServices;

// The administrator's logon.
struct LogonState
{
    bool loggedon = false;   // a logon succeeded; without it the console has limited access
    bool systempriv = false; // the administrator's system_priv does not start with "N"
    bool autologon = true;   // the command-line logon has not been tried yet
    bool bypassed = false;   // the start-up's logon was bypassed: limited access
};

struct ConsoleState
{
    // The collector table, loaded from "colarr.dat" at start-up.
    tcolarr colarr;
    // The server tables of all collectors; row -1 is the current collector's copy.
    tservarr servarr;
    // Current collector slot 0..19; -1 none; -2 at start (the first usable one is chosen).
    int currentcol = -2;
    // Current server slot 0..30 of the current collector; -1 none.
    int servernum = -1;
    // The current server's OS/390 flag and ISP version, copied at every server change.
    bool curos390 = false;
    int curtsmvers = 0;

    LogonState logon;
    CredentialStore credentials;

    // What the Execute command window (window 172) takes when it shows.
    QString perfshowcmd;
    bool perfshowrun = false;

    // The user data folder ending with "/"; empty: defaultDataFolder().
    QString datafolder;
    // The window position table of the running console; nullptr: positions are not kept.
    twinpos *winpos = nullptr;
    // The selection of the server selection dialog (multi-server windows cover it).
    tservview selview;
    // What windows reach of the shell when the factory handed them nothing else; nullptr: the
    // services that do nothing.
    WindowServices *services = nullptr;

    // The main window and the navigator while they exist (each sets and clears its own).
    Tmainform_f *mainform = nullptr;
    Tnavigator_f *navigator = nullptr;
};

ConsoleState &state();

// Restores the whole state as a fresh console has it (the registrations as the registration
// functions left them when the program started).
void resetstate();
// Adds a reset of state kept by a library above this one. Called once per part, from the
// library's registration function; a part added twice (same function) runs once.
void addstatereset(void (*reset)());

// The data folder the state names, or defaultDataFolder() when it names none.
QString datafolder();

} // namespace korv

extern tcolarr &colarr;
extern tservarr &servarr;
extern int &currentcol;
extern int &servernum;
extern bool &curos390;
extern int &curtsmvers;
