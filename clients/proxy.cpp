/*
 * Shows which agent nodes may act for which target nodes, and grants or revokes that authority.
 * The server answers with one row per target and a comma list of agents; proxyrows() splits it so
 * that a row stands for one pair, which is what the revoke command needs. The grant dialog takes a
 * target from a list and agents from a field that the node selector can fill. After a grant or a
 * revoke the window reads its content again.
 */
#include "clients/proxy.h"

#include "clients/nodeselector.h"
#include "core/flatbutton.h"
#include "core/picklists.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"

#include <QComboBox>
#include <QLineEdit>

namespace korv {

void proxyrows(const plat::StringGrid &reply, plat::StringGrid &out)
{
    out.setColCount(3);
    out.setRowCount(0);
    int n = 0;
    // Stops at the smaller of the reply's tag and its row count, so no row outside the grid is
    // read. The tag set on out below likewise gives its number of filled rows.
    for (int r = 0; r < std::min(reply.tag(), reply.rowCount()); ++r) {
        // For NODE1 with agents "A, B," this makes two rows, NODE1 with A and NODE1 with B: the
        // empty piece after the last comma is skipped and the blank before B is trimmed.
        for (const QString &agent : reply.cell(2, r).split(u',', Qt::SkipEmptyParts)) {
            if (agent.trimmed().isEmpty())
                continue;
            out.setRowCount(n + 1);
            out.setCell(0, n, reply.cell(0, r));
            // The object of the server cell has to go along with its text, or the split rows would
            // lose the collector they came from.
            out.setObject(0, n, reply.object(0, r));
            out.setCell(1, n, reply.cell(1, r).trimmed());
            out.setCell(2, n, agent.trimmed());
            ++n;
        }
    }
    out.setTag(n);
}

} // namespace korv

Tproxy_f::Tproxy_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("proxy_f"));
    setWindowTitle(QStringLiteral("Proxy nodes"));
    capsave = windowTitle();
    using korv::ListAction;
    list = new korv::ListBlock(this,
                               {{QStringLiteral("Server"), 180},
                                {QStringLiteral("Target node"), 180},
                                {QStringLiteral("Agent node"), 180}},
                               {ListAction(QStringLiteral("Grant authority"), QStringLiteral("grantprox"), 0,
                                           -1, {}, [this] { grantClick(); }),
                                ListAction(QStringLiteral("Revoke authority"), QStringLiteral("revokeprox"),
                                           0, 1, {}, [this] { revokeClick(); })});
    // Lets the user mark several rows, so one revoke can cover more than one pair.
    list->hg->setrangeselect(true);
    Loaded();
}

void Tproxy_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &rows = list->newrows();
    // The reply needs a grid of its own, as its rows do not match those of the window one to one.
    plat::StringGrid reply;
    list->report(scope,
                 mydomulticmd(u'S',
                              QStringLiteral("select node_name,proxy_agent from nodes where proxy_agent<>''"),
                              {}, {}, {}, reply, 0));
    korv::proxyrows(reply, rows);
    list->show();
}

void Tproxy_f::grantClick()
{
    if (rundialog(new Tgrantproxy_f(this)) == kDialogOk)
        list->message(QStringLiteral("Authority was granted"));
    // Runs after Cancel too; only the message depends on the result.
    updatecontent();
}

void Tproxy_f::revokeClick()
{
    // The two %s take columns 1 and 2 of a row, target and agent, so these numbers have to follow
    // the column order set in the constructor.
    if (list->hg->docommand(QStringLiteral("revoke prox ta=\"%s\" ag=\"%s\""), 1, 2,
                            [this] { updatecontent(); }))
        list->message(QStringLiteral("Authority has been revoked"));
}

namespace {
using enum korv::Ctl;

// clang-format off
const korv::DialogControl kGrantControls[] = {
    {.name = "target", .label = "Target node :", .kind = List, .ctlno = 1},
    // The agents picked are sent whole, however long the list: a list cut short could name
    // another node.
    {.name = "agent", .label = "Agent node(s) :", .ctlno = 2, .tag = 1, .required = true},
};
// clang-format on

const korv::DialogSpec kGrantSpec{.caption = "Grant proxy authority",
                                  .controls = kGrantControls,
                                  .verb = "grant prox",
                                  .ok = "Execute",
                                  .cancel = "Cancel",
                                  .helppanel = false};
} // namespace

Tgrantproxy_f::Tgrantproxy_f(QWidget *owner)
    : Tblockform(owner, kGrantSpec)
{
    setObjectName(QStringLiteral("grantproxy_f"));
    // The dialog is the button's parent and deletes it.
    agentbut = new TButton(QStringLiteral("Select agent nodes..."), this);
    agentbut->setObjectName(QStringLiteral("agentbut"));
    connect(agentbut, &QPushButton::clicked, this, &Tgrantproxy_f::agentbutClick);
    addbelow(agentbut);
}

std::span<const Teditformrec> Tgrantproxy_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kGrantControls);
    return rows;
}

void Tgrantproxy_f::picklists()
{
    QComboBox *target = combo("target");
    korv::fillcombo(target,
                    [this](QStringList &l) { return listnodes(l, QString(), QString(), mytcol, mytserv); });
    // The target control is not marked required, so the first node is chosen when nothing else is;
    // an empty list stays without a choice.
    if (target->count() > 0 && target->currentIndex() < 0)
        target->setCurrentIndex(0);
}

void Tgrantproxy_f::agentbutClick()
{
    QString picked;
    // Reached only when the selector reports success; otherwise the agents already in the field
    // stay.
    if (korv::selectnodes(this, mytserv, mytcol, QString(), picked))
        edit("agent")->setText(picked);
}
