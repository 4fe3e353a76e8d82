#pragma once
// Where the operational status of all servers puts its per-server panels, without widgets: tiled
// in rows below the bar, as many 228-pixel panels to a row as the bar is wide, or cascaded in
// steps of 100 pixels; and the section flags kept in the registry value "allstat_mdiopt".

#include <QByteArray>
#include <QRect>

#include <array>

namespace korv::allstat {

inline constexpr int kPanelWidth = 228;
inline constexpr int kCascadeStep = 100;
// No panel is made lower than this, however narrow the bar and however many the servers.
inline constexpr int kMinPanelHeight = 120;
// Open panels at most: one per server slot.
inline constexpr int kMaxPanels = 31;

// The bar is one line of this height.
inline constexpr int kBarHeight = 50;

// The bar's outer bounds below the main window and right of the navigator, within the area the
// console's own windows leave free, but as far right as the work area reaches (the main window's
// width less the navigator's): the gadget panel does not narrow it, so that its message line has
// room beside its controls. Two pixels in from the left, top and right, kBarHeight high. An
// empty free area (none of them shown) is the work area.
QRect barbounds(const QRect &freearea, const QRect &workarea);

struct PanelLayout
{
    QRect bar;
    bool tiled = true;
    int numservs = 0, totwidth = 0, totheight = 0;
    int numtilehor = 1, numtilever = 1, tileheight = 0;
    int numcaschor = 1, numcascver = 1, cascheight = 0;
    int posx = 0, posy = 0;
};

// The layout for numservs panels below bar within a work area whose bottom is workbottom.
PanelLayout initpos(const QRect &bar, int workbottom, int numservs, bool tiled);
// The next panel's place (left, top, width and height); moves on to the one after.
QRect getwinpos(PanelLayout &l);

// The section flags: 0 "DB and log", 1 "DISK pools", 2 "Seq. acc. pools", 3 "Processes",
// 4 "Drives and mounts", 5 "Session summary", 6 "Scratch count"; bytes 7 to 9 are kept.
inline constexpr int kFlagBytes = 10;
inline constexpr int kCheckItems = 7;
inline constexpr const char16_t *kCheckCaptions[kCheckItems] = {
    u"DB and log",        u"DISK pools",      u"Seq. acc. pools", u"Processes",
    u"Drives and mounts", u"Session summary", u"Scratch count"};
using Flags = std::array<char, kFlagBytes>;
// The flags of a stored value: all 1 when it is absent or not 10 bytes long.
Flags flagsof(const QByteArray &stored);
QByteArray flagbytes(const Flags &f);

} // namespace korv::allstat
