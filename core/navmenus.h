#pragma once
// The navigator's function groups: twelve coloured labels, each popping up a menu of window
// numbers with headings, separator lines, submenus and two actions of their own.

#include <QString>

#include <cstdint>
#include <span>

// The colours of the group labels and their menus, by colour index: strong for the selected
// item, pale for the rest (Windows colours $00BBGGRR).
struct tgroupcolor
{
    uint32_t strong;
    uint32_t pale;
};

struct tnavgroup
{
    const char16_t *caption;
    int colour; // index into groupcolors
};

// A menu item: tag is a window number (1 and up), or one of the kItem values.
struct tnavmenuitem
{
    int group;
    int tag;
    const char16_t *text;
};

namespace korv {

inline constexpr int kItemHeading = -1; // bold heading
inline constexpr int kItemBar = -2;     // separator line
inline constexpr int kItemSubmenu = -3; // the items up to kItemSubmenuEnd form a submenu
inline constexpr int kItemSubmenuEnd = -4;
inline constexpr int kItemCheckUpdates = -5; // "Check for updates"
inline constexpr int kItemMailLog = -6;      // "E-mail log"

std::span<const tgroupcolor> groupcolors();
// The labels in their order on the navigator.
std::span<const tnavgroup> navgroups();
// Every item of every group, group by group in menu order.
std::span<const tnavmenuitem> navmenuitems();

} // namespace korv
