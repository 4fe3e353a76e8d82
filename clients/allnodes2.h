#pragma once
// Window 20, "All node overview": every client node of one or many servers with its settings,
// environment and comment mark over three tabs, the two-year history of the selected node, and
// every node action.

#include "display/jtform.h"

#include <QStringList>

namespace plat {
class StringGrid;
}
namespace korv {
class ListBlock;

// The forty select columns with the lowest version that has each.
QList<tselcoldesc> nodeselectcolumns();
// The reply (server, then the select columns) in the window's 36 columns: the client and
// application levels joined by ".", the comment column left empty.
void mapnoderows(const plat::StringGrid &reply, plat::StringGrid &out);
// Column 3 of every row: "Show/Edit" when the comment index (server, node) holds the row's
// server and node, else "New".
void markcomments(plat::StringGrid &rows, const plat::StringGrid &index);

// The background job that removes a node with all its file spaces, one command per line: the
// replication first when the server has it (replication: 6.3.0 and later) and the node's mode
// is not NONE, then every file space by id, then the node.
QString removenodejob(const QString &node, bool replication, const QString &replmode,
                      const QStringList &fsids);

// What "Open web interface" opens: the node's url when it is an http or https address, else
// "http://<address>:1581". error tells why nothing can be opened.
struct WebTarget
{
    QString url;
    QString error;
};
WebTarget nodeweburl(const QString &url, const QString &tcpaddress);

// The program and arguments that reach a node by remote desktop (Windows nodes) or telnet,
// from the viewer options' command lines; empty program (with error) for a name that is not a
// plain host name.
struct RemoteCall
{
    QString program;
    QStringList arguments;
    QString error;
};
RemoteCall noderemotecall(const QString &platform, const QString &tcpname);
// A command line of the viewer options for host, which the caller has checked: split into
// program and arguments as the editor setting is, "<host>" inside an argument replaced by
// host, and host added as the last argument when no argument holds "<host>". The host is
// always part of exactly one argument; nothing passes through a shell.
RemoteCall nodetoolcall(const QString &line, const QString &host);

// The node actions of the node lists on the selected rows of list (the node in column 1), each
// row's command on its own server in the background; done goes to the top bar once started,
// and the window rebuilds after the last command when rebuild is set.
void noderowcommand(Tjtform &win, ListBlock &list, const QString &cmd, const QString &done, bool rebuild);
// Asks first, then "decommission node".
void decommissionrows(Tjtform &win, ListBlock &list);
// Asks first, then "reset passexp node=" and a rebuild.
void resetpassexprows(Tjtform &win, ListBlock &list, const QString &done);
} // namespace korv

class Tallnodes2_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 20;

    Tallnodes2_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Theadgrid_f *hg = nullptr;

    void buildcontent() override;
    void updatecomments();

    // The node (column 1) of the selected row.
    QString selectednode() const;

    // --- korv::HeadgridOwner ------------------------------------------------------------
    void hgclick2(QWidget *sender) override;
    void hgactionclick(int col, int row) override;

    // --- popup ----------------------------------------------------------------------------
    void commentClick();
    void nodecommand(const QString &cmd, const QString &done, bool rebuild);
    void removeClick(bool sync);
    void removeallClick();
    void renameClick(bool sync);
    void decommissionClick();
    void resetpassexpClick();
    void dialogClick(const QString &cls, bool withnode, const QString &okmessage);
    void windowClick(int win);
    void webClick();
    void remoteClick();
    void topmessage(const QString &text);

private:
    plat::StringGrid *localgrid1 = nullptr;
    plat::StringGrid *localgrid2 = nullptr;
};
