/*
 * Runs a window of three lists: the groups, the members of the chosen group, and the nodes with
 * the groups they are in. A build reads the nodes, then the groups, whose first row is selected
 * and has its members read, and last the memberships that fill the node rows. selgroup ties the
 * parts together: groupClick sets it, showmembers reads by it and the commands act on it. Ticks in
 * the node list feed the add command, ticks in the member list the remove command, and both lists
 * are read again afterwards.
 */
#include "clients/nodegroup2.h"

#include "clients/groupactions.h"

#include "core/cmdrun.h"
#include "core/flatbutton.h"
#include "core/refusal.h"
#include "core/request.h"
#include "core/topbar.h"
#include "display/gridview.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace korv {

QStringList nodegroupmembers(const QString &cell)
{
    QString list = cell.trimmed();
    // Both outer characters go at once, so a cell that opens with a quote must also close with
    // one: the last character is cut without being looked at. A cell holding "A, B," in quotes
    // gives A and B, as the empty piece after the last comma is skipped and the blanks are
    // trimmed.
    if (list.size() > 1 && list.startsWith(u'"'))
        list = list.mid(1, list.size() - 2);
    QStringList out;
    for (const QString &n : list.split(u',', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            out.append(n.trimmed());
    return out;
}

// Both reply forms end in the same hash, since each member cell is split first. The rows (G1,
// "A,B") and (G2, A) give A the list G1, G2 and B the list G1.
QHash<QString, QStringList> groupsbynode(const plat::StringGrid &reply)
{
    QHash<QString, QStringList> out;
    // The tag holds the number of data rows; the smaller of tag and rowCount keeps the loop inside
    // the grid, and a tag of 0 makes a failed reply count as empty.
    for (int r = 0; r < std::min(reply.tag(), reply.rowCount()); ++r) {
        const QString group = reply.cell(0, r).trimmed();
        for (const QString &n : nodegroupmembers(reply.cell(1, r))) {
            QStringList &groups = out[n];
            // A group that comes twice for the same node is listed once.
            if (!groups.contains(group))
                groups.append(group);
        }
    }
    return out;
}

// All or nothing: one name that cannot be sent discards the names gathered before it, so no
// command goes out for part of the ticks. An empty result with an empty error means that nothing
// was ticked.
QString tickednames(const Theadgrid_f &hg, QString &error)
{
    QStringList names;
    error.clear();
    for (int r = 0; r < hg.rowcount(); ++r) {
        if (!hg.cellchecked(0, r))
            continue;
        const Quoted n = ispname(u"Node", hg.cellat(1, r));
        if (!n) {
            error = n.error;
            return {};
        }
        names.append(n.text);
    }
    return names.join(u',');
}

} // namespace korv

namespace {

// A bare widget that takes a place in the layout before the ListBlock given to it exists.
QWidget *host(QWidget *parent)
{
    auto *w = new QWidget(parent);
    return w;
}

} // namespace

// Groups and members stand side by side above the node list, which gets twice their stretch. The
// buttons act through member functions that use the lists, so the lists must exist before a click
// can arrive.
Tnodegroup2_f::Tnodegroup2_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nodegroup2_f"));
    setWindowTitle(QStringLiteral("Node groups"));
    capsave = windowTitle();
    auto *col = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    col->addLayout(top, 1);
    auto *groupcol = new QVBoxLayout;
    groupcol->addWidget(new QLabel(QStringLiteral("Groups"), this));
    QWidget *grouphost = host(this);
    groupcol->addWidget(grouphost, 1);
    top->addLayout(groupcol, 1);
    membbox = new QGroupBox(QStringLiteral("Members of group"), this);
    membbox->setObjectName(QStringLiteral("membbox"));
    auto *membcol = new QVBoxLayout(membbox);
    QWidget *membhost = host(membbox);
    membcol->addWidget(membhost);
    top->addWidget(membbox, 1);
    QWidget *nodehost = host(this);
    col->addWidget(nodehost, 2);
    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const char *caption, const char *name, void (Tnodegroup2_f::*slot)()) {
        auto *b = new TButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    addbut = button("Add node to group", "addbut", &Tnodegroup2_f::addClick);
    rembut = button("Remove node from group", "rembut", &Tnodegroup2_f::removeClick);
    uncheckbut = button("Uncheck all nodes", "uncheckbut", &Tnodegroup2_f::uncheckClick);
    buttons->addStretch(1);
    col->addLayout(buttons);

    hg_group = new korv::ListBlock(this, grouphost, QStringLiteral("hg_group"), 2,
                                   {{QStringLiteral("Group"), 170, -1, QStringLiteral("nodegroup_name")},
                                    {QStringLiteral("Description"), 230, -1, QStringLiteral("description")}},
                                   korv::groupactions([this] { defineClick(); }, [this] { deleteClick(); },
                                                      [this] { descriptionClick(); }),
                                   korv::kGroupListOptions);
    hg_memb = new korv::ListBlock(this, membhost, QStringLiteral("hg_memb"), 3,
                                  {{QString(), 25, -18}, {QStringLiteral("Node"), 370}}, {},
                                  korv::kGroupListOptions);
    hg_node = new korv::ListBlock(this, nodehost, QStringLiteral("hg_node"), 5,
                                  {{QString(), 25, -18},
                                   {QStringLiteral("Node"), 200},
                                   {QStringLiteral("Domain"), 200},
                                   {QStringLiteral("Group(s)"), 400}},
                                  {}, korv::kGroupListOptions);
    hg_node->hg->sortedgrid = false;
    // There is no list of the window to print or save as a whole.
    if (hg_group->tb)
        hg_group->tb->disableprintandsavebut();
    // Connected once all three lists exist, because groupClick leads to showmembers, which fills
    // hg_memb.
    connect(hg_group->hg, &Theadgrid_f::rowchanged, this, &Tnodegroup2_f::groupClick);
    Loaded();
}

bool Tnodegroup2_f::command(const QString &cmd)
{
    return myperformcmd(cmd, QString());
}

// The order matters: updatenodes writes into rows that readnodes made. Once the nodes were read,
// later builds keep those rows with their ticks and renew only the group column.
void Tnodegroup2_f::buildcontent()
{
    // One build: what any of its lists could not read dates no data.
    korv::BuildScope scope(*this);
    if (!m_nodesread)
        readnodes();
    updategroups();
    updatenodes();
}

void Tnodegroup2_f::readnodes()
{
    korv::BuildScope scope(*this);
    const QString where = checkvers(630) ? QStringLiteral(" where repl_mode<>'RECEIVE'") : QString();
    plat::StringGrid &rows = hg_node->newrows();
    plat::StringGrid reply;
    const korv::RequestResult res =
        hg_node->report(scope, mydocmd(u'S',
                                       QStringLiteral("select node_name,domain_name from nodes") + where +
                                           QStringLiteral(" order by node_name"),
                                       {}, {}, {}, korv::Receiver::of(reply)));
    // Rows count only with return code 0; after any other code the list is shown empty.
    const int count = res.rc == 0 ? std::min(reply.tag(), reply.rowCount()) : 0;
    rows.setRowCount(count);
    // Column 0 is the tick, "0" for unticked. The group column stays empty until updatenodes fills
    // it.
    for (int r = 0; r < count; ++r)
        rows.setRowCells(
            r, {QStringLiteral("0"), reply.cell(0, r).trimmed(), reply.cell(1, r).trimmed(), QString()});
    rows.setTag(count);
    {
        const QScopedValueRollback quiet(m_showing, true);
        hg_node->show();
    }
    // Code 11 also counts as read, with no rows, and is not asked again. Any other failure leaves
    // the flag false, so the next build tries once more.
    m_nodesread = res.rc == 0 || res.rc == 11;
}

void Tnodegroup2_f::updategroups()
{
    korv::BuildScope scope(*this);
    // Reads the groups, drops repeated names and always ends on the first row, so a refresh moves
    // selgroup there whatever group was chosen before.
    hg_group->select(scope, QStringLiteral(" from nodegroup"));
    // Below 6.3.0 a group comes once for each of its members.
    if (plat::StringGrid *rows = hg_group->hg->freshrows()) {
        QStringList seen;
        int kept = 0;
        for (int r = 0; r < std::min(rows->tag(), rows->rowCount()); ++r) {
            const QString name = rows->cell(0, r).trimmed();
            if (name.isEmpty() || seen.contains(name))
                continue;
            seen.append(name);
            // Compacting in place is sound because kept never passes r, so no unread row is
            // overwritten. With G1, G1, G2 the third row moves to row 1 and kept ends at 2.
            rows->setRowCells(kept++, {name, rows->cell(1, r)});
        }
        rows->setRowCount(kept);
        rows->setTag(kept);
    }
    {
        // The block ends the quiet time before the selection below; with m_showing still true,
        // groupClick would return at once and no members would be read.
        const QScopedValueRollback quiet(m_showing, true);
        hg_group->show();
    }
    if (hg_group->hg->rowcount() > 0) {
        hg_group->hg->selectrow(0);
        groupClick();
    } else {
        // With no group left, the empty selgroup makes memberargs refuse a member command.
        selgroup.clear();
        selnodelist.clear();
        hg_memb->newrows();
        hg_memb->show();
        // No group to list the members of, because the groups could not be read.
        hg_memb->hg->setnotread(hg_group->hg->notread());
        membbox->setTitle(QStringLiteral("Members of group"));
    }
}

// Writes only column 3 of the rows already there, so ticks in column 0 survive a refresh. A node
// in no group gets an empty cell, which differs from the "(not read)" of an incomplete reply.
void Tnodegroup2_f::updatenodes()
{
    plat::StringGrid reply;
    const korv::RequestResult res =
        mydocmd(u'S', QStringLiteral("select nodegroup_name,node_name from nodegroup"), {}, {}, {},
                korv::Receiver::of(reply));
    // Rows that came with a failed reply must not be taken for memberships.
    if (res.rc != 0)
        reply.setTag(0);
    // Memberships that were not read are not shown as none.
    if (!res.complete())
        tellreadfailure(res);
    const QHash<QString, QStringList> groups = korv::groupsbynode(reply);
    Theadgrid_f *hg = hg_node->hg;
    for (int r = 0; r < hg->rowcount(); ++r)
        hg->setcellat(3, r,
                      res.complete() ? groups.value(hg->cellat(1, r)).join(QStringLiteral(", "))
                                     : QStringLiteral("(not read)"));
    hg->localgrid->viewport()->update();
}

// Reads the members of selgroup afresh into selnodelist and the member list. The new rows all
// start unticked, so a removal leaves no old ticks behind.
void Tnodegroup2_f::showmembers()
{
    membbox->setTitle(QStringLiteral("Members of ") + selgroup);
    // The state is reset before the first return, so members of the group shown earlier are never
    // taken for those of this one.
    selnodelist.clear();
    m_membersread = false;
    const korv::Quoted g = korv::sqlstring(u"Group", selgroup);
    if (selgroup.isEmpty() || !g)
        return;
    plat::StringGrid reply;
    const korv::RequestResult res =
        mydocmd(u'S', QStringLiteral("select node_name from nodegroup where nodegroup_name=") + g.text, {},
                {}, {}, korv::Receiver::of(reply));
    m_membersread = res.complete();
    if (!m_membersread) {
        membbox->setTitle(QStringLiteral("Members of %1 (not read)").arg(selgroup));
        tellreadfailure(res);
    }
    // A row may hold one node or a whole comma list; both are flattened into selnodelist and
    // sorted together.
    for (int r = 0; res.rc == 0 && r < std::min(reply.tag(), reply.rowCount()); ++r)
        selnodelist.append(korv::nodegroupmembers(reply.cell(0, r)));
    selnodelist.sort();
    plat::StringGrid &rows = hg_memb->newrows();
    rows.setRowCount(int(selnodelist.size()));
    for (int r = 0; r < selnodelist.size(); ++r)
        rows.setRowCells(r, {QStringLiteral("0"), selnodelist.at(r)});
    rows.setTag(int(selnodelist.size()));
    hg_memb->show();
    hg_memb->hg->setnotread(!m_membersread);
}

// Reached from the row signal and directly from updategroups. While a list is being shown it does
// nothing, since the build selects the group itself.
void Tnodegroup2_f::groupClick()
{
    if (m_showing || hg_group->hg->rowcount() == 0)
        return;
    selgroup = hg_group->hg->cell(0);
    showmembers();
}

// Only the node list has a column to fill after filtering; the other two lists need no request
// here.
void Tnodegroup2_f::donefiltering(Theadgrid_f *phg)
{
    if (phg == hg_node->hg && !m_showing)
        updatenodes();
}

// Clears the ticks of the node list only; those in the member list stay.
void Tnodegroup2_f::uncheckClick()
{
    Theadgrid_f *hg = hg_node->hg;
    for (int r = 0; r < hg->rowcount(); ++r)
        hg->setcellat(0, r, QStringLiteral("0"));
    hg->localgrid->viewport()->update();
}

std::optional<std::pair<QString, QString>> Tnodegroup2_f::memberargs(const Theadgrid_f &hg) const
{
    QString error;
    const QString nodes = korv::tickednames(hg, error);
    // The error from tickednames is tested first: it comes with an empty name list, which would
    // otherwise be reported as no node ticked. A missing group is named before missing ticks.
    if (error.isEmpty() && selgroup.isEmpty())
        error = QStringLiteral("You must select a group");
    else if (error.isEmpty() && nodes.isEmpty())
        error = QStringLiteral("You must select at least one node");
    const korv::Quoted g = korv::ispname(u"Group", selgroup);
    if (error.isEmpty() && !g)
        error = g.error;
    if (!error.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), error);
        return std::nullopt;
    }
    // For group G1 with A and B ticked the pair is G1 and "A,B".
    return std::make_pair(g.text, nodes);
}

void Tnodegroup2_f::addClick()
{
    const auto args = memberargs(*hg_node->hg);
    if (!args)
        return;
    // The two-argument form of arg fills both places in one pass, so a percent sign in the group
    // name is not taken for a place marker.
    command(QStringLiteral("def nodegroupm %1 %2").arg(args->first, args->second));
    // Both lists are read again whatever the command returned, so they show what the server holds.
    // The ticks in the node list stay, ready for adding the same nodes to another group.
    showmembers();
    updatenodes();
}

// Takes its ticks from the member list, not from the node list as addClick does.
void Tnodegroup2_f::removeClick()
{
    const auto args = memberargs(*hg_memb->hg);
    if (!args)
        return;
    command(QStringLiteral("del nodegroupm %1 %2").arg(args->first, args->second));
    showmembers();
    updatenodes();
}

// Only the group list is read again; the group column of the nodes is left as it stands.
void Tnodegroup2_f::defineClick()
{
    if (korv::definegroup(*this, korv::nodegroups()))
        updategroups();
}

void Tnodegroup2_f::deleteClick()
{
    // Whether the members go first is decided from members that were read.
    if (!korv::membersknown(selgroup, m_membersread, [this] { showmembers(); }))
        return;
    // selnodelist is looked at only after membersknown has agreed, as the callback given there can
    // refill it.
    if (!korv::deletegroup(*this, korv::nodegroups(), selgroup, !selnodelist.isEmpty()))
        return;
    updategroups();
    // The deleted group has to vanish from the group column of the nodes too.
    updatenodes();
}

// The groups are read again whatever the outcome, which also puts the selection back on the first
// row.
void Tnodegroup2_f::descriptionClick()
{
    korv::describegroup(*this, korv::nodegroups(), selgroup, QString());
    updategroups();
}
