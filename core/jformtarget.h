#pragma once
// The target of a list window without widgets: which server or servers a window addresses after
// settarget, the slot of its server, the version tests, and the selects that expand a node
// selection into file spaces.

#include "wire/servrec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class tcolarr;
namespace plat {
class StringGrid;
}

// The view name of every server.
inline constexpr char16_t kAllServers[] = u"All servers";

// Cross-mode codes of settarget's collector argument.
inline constexpr int kColAllOrView = -2; // "All servers" or a named view
inline constexpr int kColSelected = -3;  // the servers ticked in the server selection dialog
inline constexpr int kColView = -4;      // a named server view

namespace korv {

// What settarget makes of its arguments.
struct WindowTarget
{
    QString serv;           // pmytserv: server display name, or the cross-mode target text
    int col = -1;           // pmytcol: collector index, -1 the current one, -2 in cross mode
    bool crossmode = false;
    tservview view;         // the covered servers in cross mode
};

// Reads the 651 bytes of the view file named name; nothing when there is no such file.
using ViewReader = std::function<std::optional<QByteArray>(const QString &name)>;

// settarget's rules. A cross-capable window given -2, -3 or -4 goes to cross mode with the
// view: "All servers" for -2/-4 with that name, the named view's file for -2/-4 when it exists
// (a shorter file changes only the servers it holds), otherwise selview. A window that cannot
// work on several servers, given such a code, addresses the current collector and
// currentserver instead of a collector that does not exist. Other codes are taken as given.
WindowTarget resolvetarget(bool crosscapable, const QString &serv, int col, const tservview &selview,
                           const ViewReader &readview, const QString &currentserver);

// Slot 0..30 of the in-use server named name (ignoring case) in row col of the server table, the
// last match winning; -1 when none matches. An empty name is the current server (servernum) on
// the current collector.
int findservslot(const tservarr &servs, int col, const QString &name, int currentcol, int servernum);

// The lowest version among the servers a cross-mode window covers (see isMultiTarget); 999
// when none qualifies.
int crosslowestvers(const tcolarr &cols, const tservarr &servs, const tservview &view);

// Version tests on V*100 + R*10 + M with bounds normalised by normvers (61 is 6.1.0).
inline bool versatleast(int vers, int atleast)
{
    return vers >= normvers(atleast);
}
inline bool versinrange(int vers, int lowest, int highest)
{
    return normvers(lowest) <= vers && vers <= normvers(highest);
}

// The select that expands a node selection comma text (kind letter A, C, D, P, E, O or S first,
// then the parameter or the node names) into node and file space pairs. Typed values go in
// through the quoting module. Nothing, with error set when a value cannot be quoted, for a
// selection it cannot expand; error stays empty for an unknown kind letter.
std::optional<QString> filespaceselect(const QString &selection, QString *error = nullptr);

// An entry of a text list with its object.
struct tlistitem
{
    QString text;
    int object = 0;
    bool operator==(const tlistitem &) const = default;
};

// Adds the first rows rows of a (node, file space) reply to list: each node when it differs
// from the previous row's with object 1, then node + "#" + file space with object 2.
void addfilespaces(const plat::StringGrid &grid, int rows, QList<tlistitem> &list);

// The start of a pick list filled from a select: head "append" keeps list; otherwise list is
// cleared and, when head is not empty, starts with head.
void startpicklist(QStringList &list, const QString &head);

} // namespace korv
