#pragma once
// The command texts of the node dialogs, free of widgets: node names through the quoting
// module, passwords bare when they are one plain word and quoted otherwise, so that a blank or
// a quote in a password never splits it into parameters.

#include <QString>

#include <span>

namespace korv {

struct DialogControl;

// The controls of the register dialog and of the update dialog.
std::span<const DialogControl> regnodecontrols();
std::span<const DialogControl> updnodecontrols();
std::span<const DialogControl> copynodecontrols();

struct NodeCommand
{
    QString text;  // empty when refused
    QString error; // why, naming the field
};

// What the register dialog sends.
struct RegNode
{
    QString name, password;
    QString type;   // "Client", "NAS", "Server", "Objectclient"
    QString parms;  // pass 3
    QString userid; // "None" or "Userid=Nodename"
    QString dedup;  // the drop-down's text
    QString forcep; // " forcep=NO" as addparm gives it
    int tsmvers = 0;
};
// "reg no NAME PASSWORD type=T" + parms + " userid=NAME|none" + " dedup=D" (a client node from
// 6.2.0) + forcep.
NodeCommand regnodecommand(const RegNode &v);
// "def assoc DOMAIN SCHEDULE NODE".
NodeCommand defassoccommand(const QString &domain, const QString &schedule, const QString &node);
// "upd node NAME" + parms + " dedup=D" (when dedupclient, from 6.2.0) + " sync=S" (from 6.3.3,
// when chosen).
NodeCommand updnodecommand(const QString &node, const QString &parms, bool dedupclient, const QString &dedup,
                           const QString &sync, int tsmvers);
// What the copy dialog sends: a new node with the settings read from the source node.
struct CopyNode
{
    QString name, password;
    QString type;  // the source node's type as the server has it ("CLIENT")
    QString parms; // pass 3
    bool dedupclient = false;
    QString dedup, sync;
    int tsmvers = 0;
};
// "reg no NEW PASSWORD type=T" + parms + " dedup=D" (a client node from 6.2.0) + " sync=S"
// (from 6.3.3, when chosen); refused without a name or a password.
NodeCommand copynodecommand(const CopyNode &v);
// "upd no NAME PASSWORD" + forcep; refused for an empty password.
NodeCommand nodepasswordcommand(const QString &node, const QString &password, const QString &forcep);

// Shows a refused command's reason in an error box.
void showrefusal(const NodeCommand &c);

} // namespace korv
