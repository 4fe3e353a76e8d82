#pragma once
// The main window's menu bar: groups of window numbers, as the navigator's function groups,
// with the items of the main window's own (logon, monitor window, the on/off toggles, the
// version check, the e-mail log and the web pages).

#include <span>

// tag: a window number (1 and up), or one of the kMenu values.
struct tmainmenuitem
{
    int tag;
    const char16_t *text;
};

namespace korv {

inline constexpr int kMenuGroup = -1; // a group of the menu bar; the items up to the next one
inline constexpr int kMenuBar = -2;   // separator line
inline constexpr int kMenuSub = -3;   // the items up to kMenuSubEnd form a submenu
inline constexpr int kMenuSubEnd = -4;
inline constexpr int kMenuLogonAs = -10;       // "Logon as another administrator"
inline constexpr int kMenuMonitor = -11;       // "Open monitor window"
inline constexpr int kMenuCheckUpdates = -12;  // "Check for updates"
inline constexpr int kMenuMailLog = -13;       // "E-mail log"
inline constexpr int kMenuBackground = -14;    // "Background on/off"
inline constexpr int kMenuGadgets = -15;       // "Gadgets on/off"
inline constexpr int kMenuHints = -16;         // "Hints on/off"
inline constexpr int kMenuNavigator = -17;     // "Navigator on/off"
inline constexpr int kMenuSwitchMonitor = -18; // "Switch monitor"
inline constexpr int kMenuHistory = -19;       // "Program history"
inline constexpr int kMenuManual = -20;        // "Show manual (from web)"

// The menu bar, group by group in order.
std::span<const tmainmenuitem> mainmenuitems();

// The web pages of "Program history" and "Show manual (from web)".
inline constexpr char kHistoryUrl[] = "https://korvane.velmora.example/history.html";
inline constexpr char kManualUrl[] = "https://korvane.velmora.example/manual.html";

} // namespace korv
