/*
 * Owns the one ConsoleState object and the list of reset functions other parts register.
 * resetstate assigns the fields in place and then runs that list, so references to the fields stay
 * valid.
 */
#include "globmod.h"

#include "wire/colrec.h"

#include <vector>

namespace korv {
namespace {

ConsoleState g_state;
std::vector<void (*)()> g_resets;

} // namespace

ConsoleState &state()
{
    return g_state;
}

void resetstate()
{
    ConsoleState &s = g_state;
    // A field added to ConsoleState needs a line here too, with the starting value of its
    // declaration.
    s.colarr = tcolarr{};
    s.servarr = tservarr{};
    s.currentcol = -2;
    s.servernum = -1;
    s.curos390 = false;
    s.curtsmvers = 0;
    s.logon = LogonState{};
    s.credentials.clear();
    s.perfshowcmd.clear();
    s.perfshowrun = false;
    s.datafolder.clear();
    s.winpos = nullptr;
    s.selview = tservview{};
    s.services = nullptr;
    s.mainform = nullptr;
    s.navigator = nullptr;
    // Registered resets run last and find the console state already fresh.
    for (void (*reset)() : g_resets)
        reset();
}

void addstatereset(void (*reset)())
{
    for (void (*r)() : g_resets)
        if (r == reset)
            return;
    g_resets.push_back(reset);
}

QString datafolder()
{
    return g_state.datafolder.isEmpty() ? defaultDataFolder() : g_state.datafolder;
}

} // namespace korv

tcolarr &colarr = korv::g_state.colarr;
tservarr &servarr = korv::g_state.servarr;
int &currentcol = korv::g_state.currentcol;
int &servernum = korv::g_state.servernum;
bool &curos390 = korv::g_state.curos390;
int &curtsmvers = korv::g_state.curtsmvers;
