#pragma once
// The node selection frame: a text that describes how the client nodes of a report or analysis
// are chosen, and a drop button that opens the node selection dialog under it. The choice
// travels as a node selection comma text whose first item is a kind letter:
//   A,dummy           all nodes
//   E,<prefix>        node names beginning with the prefix
//   O,<postfix>       node names ending with the postfix
//   D,<domain>        nodes of a policy domain
//   P,<platform>      nodes of a client platform
//   C,<group>         nodes of a collocation group
//   S,<node>,<node>.. the named nodes
// Each frame keeps its own choice: a second window with a frame of its own leaves the first
// one's choice alone.

#include "display/selbase.h"

#include <QString>
#include <QStringList>

namespace korv {

inline constexpr char kAllNodes[] = "A,dummy";

// The parts of a node selection comma text; an unknown or missing kind reads as all nodes.
struct NodeChoice
{
    QChar kind = u'A';
    // The prefix, postfix, domain, platform or group.
    QString parm;
    // The named nodes of kind S.
    QStringList nodes;
};
NodeChoice parsenodeselection(const QString &selection);
// The comma text of a choice.
QString nodeselectiontext(const NodeChoice &choice);
// "All nodes", "Nodes prefixed by X", ..., "2 specific nodes"; empty for a selection of fewer
// than two items or with an empty first item.
QString nodeseldescription(const QString &selection);

// What the dialog's controls hold when it is closed or a set is saved.
struct NodeSelInput
{
    QChar kind = u'A';
    QString prepostfix;
    QString platform;
    QString domain;
    QString colgroup;
    QStringList checkednodes;
};
// The comma text of the input; empty, with the message and the objectName of the control to
// fill in, when something is missing.
QString collectnodeselection(const NodeSelInput &in, QString *message = nullptr, QString *focus = nullptr);
// A prefix or postfix as it is kept: upper case, only characters a node name can hold.
QString cleanprepostfix(const QString &text);

// A request about named selection sets kept on the collector.
struct SetRequest
{
    QChar kind;
    QString p1, p2, p3;
    bool operator==(const SetRequest &) const = default;
};
// setletter "A" node sets (".nos"), "B" virtual machine sets (".vms").
QString setextension(const QString &setletter);
// The names of the sets, for load, save and delete alike: the delete list asks for the same
// kind of set, so that the name picked is the file that goes.
SetRequest setlistrequest(const QString &setletter);
SetRequest setloadrequest(const QString &setletter, const QString &name);
SetRequest setsaverequest(const QString &setletter, const QString &name, const QString &selection);
SetRequest setdeleterequest(const QString &setletter, const QString &name);

} // namespace korv

class Tnodesel_f : public Tselframe_f
{
    Q_OBJECT

public:
    explicit Tnodesel_f(QWidget *owner = nullptr);

    void dropbutClick() override;
};
