#pragma once
// What the node group and collocation group windows do with a group as a whole: define one,
// delete one (its members first), give one a new description, and the popup of a groups list
// that offers these three.

#include "display/listwin.h"

#include <QString>

#include <functional>
#include <vector>

class Tjform;

namespace korv {

// The commands and questions of one kind of group.
struct GroupKind
{
    QString noun;     // "node group", "collocation group"
    QString define;   // defines the group named after it
    QString members;  // deletes members: group, then the members or "*"
    QString remove;   // deletes the empty group named after it
    QString describe; // updates the group named after it with desc=
};
const GroupKind &nodegroups();
const GroupKind &collocgroups();

// Asks the name of a new group and defines it; true when the server took it.
bool definegroup(Tjform &window, const GroupKind &kind);
// Asks whether group is to go and deletes it, after "<members> <group> *" when withmembers;
// true when the server deleted it.
bool deletegroup(Tjform &window, const GroupKind &kind, const QString &group, bool withmembers);
// Whether a delete of group may decide from its members whether they go first: true when read
// says they were read, or once reread() has read them; otherwise the user is told that nothing
// was deleted. An empty group name needs no members.
bool membersknown(const QString &group, const bool &read, const std::function<void()> &reread);
// Asks a new description of group (initial the text offered) and sends it as one value; the
// text the server took, or a null text.
QString describegroup(Tjform &window, const GroupKind &kind, const QString &group, const QString &initial);

// The lists of the group windows are neither printed nor saved: their popups offer neither, as
// their top bar does not.
inline constexpr unsigned kGroupListOptions = kNoPrint | kNoSave;

// The popup of a groups list: "Define new group...", "Delete group" (for the row) and "Update
// group description..." (for the row).
std::vector<ListAction> groupactions(std::function<void()> define, std::function<void()> remove,
                                     std::function<void()> describe);

} // namespace korv
