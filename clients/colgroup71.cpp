/*
 * Drives four list blocks: groups, ungrouped nodes, file spaces of the node in the combo box, and
 * members of the chosen group. A row change in the group list runs groupClick, which stores the
 * name and type in selgroup and seltype, enables the boxes that fit the type and calls
 * showmembers. The commands and the member select are built from those two fields, not from the
 * current grid row, so they must be set before anything else uses them. The three lists with check
 * marks are filled through fillchecked, and after a command the lists are read from the server
 * again.
 */
#include "clients/colgroup71.h"

#include "clients/groupactions.h"
#include "clients/nodegroup2.h"
#include "core/choicesread.h"
#include "core/flatbutton.h"
#include "core/picklists.h"
#include "core/refusal.h"
#include "core/request.h"
#include "core/topbar.h"
#include "display/gridview.h"
#include "display/listwin.h"
#include "display/tcolor.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace korv {

// The type is compared without outer blanks and in upper case, so " filespace" gives {false,
// true}. Any type other than the two named, not just an empty one, leaves both boxes usable.
CollocBoxes collocboxes(const QString &type)
{
    const QString t = type.trimmed().toUpper();
    if (t == u"NODE")
        return {true, false};
    if (t == u"FILESPACE")
        return {false, true};
    return {true, true};
}

} // namespace korv

namespace {

// Green stands for a usable box, red for one the group's type rules out; groupClick passes the
// same flag here that enables the box.
void setlight(QFrame *light, bool normal)
{
    light->setStyleSheet(
        QStringLiteral("QFrame { background: %1; border: 1px solid gray; border-radius: 4px; }")
            .arg(korv::tcolor(normal ? korv::palette::kGreen : korv::palette::kRed).name()));
}

QFrame *newlight(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFixedSize(16, 16);
    setlight(f, true);
    return f;
}

} // namespace

Tcolgroup71_f::Tcolgroup71_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("colgroup71_f"));
    setWindowTitle(QStringLiteral("Collocation groups"));
    capsave = windowTitle();
    // Two rows of two boxes: the groups beside their members, below them the nodes and the
    // file spaces to add. Four lists with their filter rows side by side are wider than a screen.
    auto *col = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    col->addLayout(top, 1);
    auto button = [this](QWidget *parent, const char *caption, const char *name,
                         void (Tcolgroup71_f::*slot)()) {
        auto *b = new TButton(QLatin1String(caption), parent);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };

    auto *groupbox = new QGroupBox(QStringLiteral("Groups"), this);
    auto *grouplay = new QVBoxLayout(groupbox);
    auto *grouphost = new QWidget(groupbox);
    grouplay->addWidget(grouphost);
    top->addWidget(groupbox, 0, 0);

    nogroup = new QGroupBox(QStringLiteral("Collocation by node"), this);
    nogroup->setObjectName(QStringLiteral("nogroup"));
    auto *nolay = new QVBoxLayout(nogroup);
    nolight = newlight(nogroup, "nolight");
    nolay->addWidget(nolight);
    nolay->addWidget(new QLabel(QStringLiteral("Ungrouped nodes"), nogroup));
    auto *nodehost = new QWidget(nogroup);
    nolay->addWidget(nodehost, 1);
    nodeaddbut = button(nogroup, "Add >", "nodeaddbut", &Tcolgroup71_f::addnodeClick);
    nolay->addWidget(nodeaddbut);
    top->addWidget(nogroup, 1, 0);

    figroup = new QGroupBox(QStringLiteral("Collocation by filespace"), this);
    figroup->setObjectName(QStringLiteral("figroup"));
    auto *filay = new QVBoxLayout(figroup);
    filight = newlight(figroup, "filight");
    filay->addWidget(filight);
    auto *comborow = new QHBoxLayout;
    comborow->addWidget(new QLabel(QStringLiteral("Select node:"), figroup));
    nodecombo = new QComboBox(figroup);
    nodecombo->setObjectName(QStringLiteral("nodecombo"));
    comborow->addWidget(nodecombo, 1);
    filay->addLayout(comborow);
    auto *fisphost = new QWidget(figroup);
    filay->addWidget(fisphost, 1);
    fiaddbut = button(figroup, "Add >", "fiaddbut", &Tcolgroup71_f::addfilespaceClick);
    filay->addWidget(fiaddbut);
    top->addWidget(figroup, 1, 1);

    mbgroup = new QGroupBox(QStringLiteral("Members of group"), this);
    mbgroup->setObjectName(QStringLiteral("mbgroup"));
    auto *mblay = new QVBoxLayout(mbgroup);
    auto *membhost = new QWidget(mbgroup);
    mblay->addWidget(membhost, 1);
    rembut = button(mbgroup, "< Rem.", "rembut", &Tcolgroup71_f::removeClick);
    mblay->addWidget(rembut);
    top->addWidget(mbgroup, 0, 1);
    top->setColumnStretch(0, 1);
    top->setColumnStretch(1, 1);

    // Other methods address these columns by position: groupClick reads the name from 0 and the
    // type from 2, and updategroups corrects the count in 1. Moving a column means changing them
    // as well.
    hg_group = new korv::ListBlock(this, grouphost, QStringLiteral("hg_group"), 5,
                                   {{QStringLiteral("Group"), 100, -1, QStringLiteral("collocgroup_name")},
                                    {QStringLiteral("#"), 25, -1, QStringLiteral("count(*)"), 0, false},
                                    {QStringLiteral("Type"), 100, -1, QStringLiteral("collocgroup_type")},
                                    {QStringLiteral("Description"), 175, -1, QStringLiteral("description")}},
                                   korv::groupactions([this] { defineClick(); }, [this] { deleteClick(); },
                                                      [this] { descriptionClick(); }),
                                   korv::kGroupListOptions);
    // The untitled first column of this and the next two lists holds the check mark, which
    // fillchecked writes as "0". Data therefore starts at column 1.
    hg_node = new korv::ListBlock(this, nodehost, QStringLiteral("hg_node"), 4,
                                  {{QString(), 25, -18}, {QStringLiteral("Node"), 220}}, {},
                                  korv::kGroupListOptions);
    // addfilespaceClick takes the ID from column 2 of this list, since it names file spaces by
    // number in its command.
    hg_fisp = new korv::ListBlock(this, fisphost, QStringLiteral("hg_fisp"), 1,
                                  {{QString(), 25, -18},
                                   {QStringLiteral("Filespace"), 200},
                                   {QStringLiteral("ID"), 25, -1, {}, 0, false}},
                                  {}, korv::kGroupListOptions);
    hg_memb = new korv::ListBlock(
        this, membhost, QStringLiteral("hg_memb"), 3,
        {{QString(), 25, -18}, {QStringLiteral("Node"), 150}, {QStringLiteral("Filespace"), 225}}, {},
        korv::kGroupListOptions);
    if (hg_group->tb) {
        hg_group->tb->setminlevel(710);
        hg_group->tb->disableprintandsavebut();
    }
    connect(hg_group->hg, &Theadgrid_f::rowchanged, this, &Tcolgroup71_f::groupClick);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. That is
    // why buildcontent calls nodecomboClick itself.
    connect(nodecombo, &QComboBox::activated, this, [this] { nodecomboClick(); });
    Loaded();
}

void Tcolgroup71_f::buildcontent()
{
    // One build: what any of its lists could not read dates no data.
    korv::BuildScope scope(*this);
    korv::fillcombo(nodecombo, [this](QStringList &l) {
        return listnodes(l, QString(), QString(), mytcol(), mytserv());
    });
    // A node must be current before nodecomboClick runs below, or the file space list would stay
    // empty although nodes are there to choose from.
    if (nodecombo->currentIndex() < 0 && nodecombo->count() > 0)
        nodecombo->setCurrentIndex(0);
    updategroups();
    updatenodes();
    nodecomboClick();
}

// Grid column c takes reply column c - 1 + from. For the file spaces the reply is node, name, ID
// and from is 1, so grid columns 1 and 2 take reply columns 1 and 2 and the node is left out. For
// the ungrouped nodes from is 0, and grid column 1 takes reply column 0.
bool Tcolgroup71_f::fillchecked(korv::ListBlock *block, const QString &select, int from, const QString &fixed)
{
    korv::BuildScope scope(*this);
    plat::StringGrid &rows = block->newrows();
    plat::StringGrid reply;
    const korv::RequestResult res = mydocmd(u'S', select, {}, {}, {}, korv::Receiver::of(reply));
    // Code 11 skips only the report. The count below is then 0, and the block is still shown,
    // without rows.
    if (res.rc != 11)
        block->report(scope, res);
    const int count = res.rc == 0 ? std::min(reply.tag(), reply.rowCount()) : 0;
    const int cols = rows.colCount();
    int n = 0;
    for (int r = 0; r < count; ++r) {
        // An empty group answers one row without a node.
        if (reply.cell(from, r).trimmed().isEmpty())
            continue;
        // n counts the rows kept and r those of the reply. If the middle one of three reply rows
        // is blank, the others land in rows 0 and 1 without a gap.
        rows.setRowCount(n + 1);
        rows.setCell(0, n, QStringLiteral("0"));
        for (int c = 1; c < cols; ++c)
            rows.setCell(c, n, reply.cell(c - 1 + from, r).trimmed());
        // Written after the copy so that it replaces whatever the loop put in the last column.
        // Members of a NODE group get "*" as their file space this way.
        if (!fixed.isEmpty())
            rows.setCell(cols - 1, n, fixed);
        ++n;
    }
    // Row count and tag are set even when nothing was kept, as the loop sets no row count in that
    // case.
    rows.setRowCount(n);
    rows.setTag(n);
    block->show();
    // Tells whether the reply was complete, not whether it had rows: showmembers keeps this as
    // m_membersread, and an empty group can count as read.
    return res.complete();
}

void Tcolgroup71_f::updategroups()
{
    {
        korv::BuildScope scope(*this);
        hg_group->select(
            scope,
            QStringLiteral(" from collocgroup group by collocgroup_name,collocgroup_type,description"));
        // A group without members still yields one row in the grouped select, so its count(*) is
        // 1. The missing type gives such a row away, and its count is set to 0 before the list is
        // shown.
        if (plat::StringGrid *rows = hg_group->hg->freshrows())
            for (int r = 0; r < std::min(rows->tag(), rows->rowCount()); ++r)
                if (rows->cell(2, r).trimmed().isEmpty())
                    rows->setCell(1, r, QStringLiteral("0"));
        // Showing the list can fire rowchanged, and groupClick returns at once while m_showing is
        // set. The old value comes back at the closing brace, in time for the explicit groupClick
        // below, so the members are read once.
        const QScopedValueRollback quiet(m_showing, true);
        hg_group->show();
    }
    if (hg_group->hg->rowcount() > 0) {
        hg_group->hg->selectrow(0);
        groupClick();
    } else {
        // Without a group the stored name and type must go too, or the buttons would still act on
        // the group chosen before.
        selgroup.clear();
        seltype.clear();
        hg_memb->newrows();
        hg_memb->show();
        // No group to list the members of, because the groups could not be read.
        hg_memb->hg->setnotread(hg_group->hg->notread());
        mbgroup->setTitle(QStringLiteral("Members of group"));
    }
}

void Tcolgroup71_f::updatenodes()
{
    // The outer join with collocgroup repeats a node for each row of that table, three times for
    // three rows; distinct folds these into one.
    fillchecked(hg_node,
                QStringLiteral("select distinct n.node_name from nodes n, collocgroup c where not exists "
                               "(select null from collocgroup c where n.node_name=c.node_name)"),
                0);
}

void Tcolgroup71_f::nodecomboClick()
{
    // An empty name and one that cannot be quoted take the same way out: the list is shown empty
    // and no select is sent.
    const korv::Quoted node = korv::sqlstring(u"Node", nodecombo->currentText());
    if (nodecombo->currentText().isEmpty() || !node) {
        hg_fisp->newrows();
        hg_fisp->show();
        // No node to list file spaces of, because the nodes could not be read.
        hg_fisp->hg->setnotread(!korv::choicesread(nodecombo));
        return;
    }
    // Nor are the file spaces of another node this node's.
    hg_fisp->hg->clear();
    fillchecked(
        hg_fisp,
        QStringLiteral("select node_name,filespace_name,filespace_id from filespaces where node_name=") +
            node.text,
        1);
}

// Makes the current row the chosen group. The type is stored trimmed and in upper case because
// showmembers and removeClick compare it with "NODE" and "FILESPACE" exactly.
void Tcolgroup71_f::groupClick()
{
    if (m_showing || hg_group->hg->rowcount() == 0)
        return;
    selgroup = hg_group->hg->cell(0);
    seltype = hg_group->hg->cell(2).trimmed().toUpper();
    const korv::CollocBoxes boxes = korv::collocboxes(seltype);
    nogroup->setEnabled(boxes.bynode);
    figroup->setEnabled(boxes.byfilespace);
    setlight(nolight, boxes.bynode);
    setlight(filight, boxes.byfilespace);
    showmembers();
}

void Tcolgroup71_f::showmembers()
{
    // Cleared first, so that leaving early on a name that cannot be quoted, or a failed select,
    // leaves the members marked as unread for deleteClick.
    m_membersread = false;
    const korv::Quoted g = korv::sqlstring(u"Group", selgroup);
    if (!g)
        return;
    // The members of another group are no members of this one, even out of date.
    hg_memb->hg->clear();
    if (seltype == u"NODE")
        m_membersread = fillchecked(
            hg_memb, QStringLiteral("select node_name,node_name from nodes where collocgroup_name=") + g.text,
            1, QStringLiteral("*"));
    else if (seltype == u"FILESPACE")
        m_membersread = fillchecked(
            hg_memb,
            QStringLiteral(
                "select node_name,node_name,filespace_name from collocgroup where collocgroup_name=") +
                g.text,
            1);
    else {
        // A group without one of the two types is shown with no members. No request is sent, so
        // nothing can fail and the members count as read.
        hg_memb->newrows();
        hg_memb->show();
        m_membersread = true;
    }
    mbgroup->setTitle(QStringLiteral("Members of %1 (%2)").arg(selgroup).arg(hg_memb->hg->rowcount()));
}

void Tcolgroup71_f::addnodeClick()
{
    // A refused name is told before the test for an empty list, which would otherwise end the
    // method without a word.
    QString error;
    const QString nodes = korv::tickednames(*hg_node->hg, error);
    const korv::Quoted g = korv::ispname(u"Group", selgroup);
    if (!error.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    if (nodes.isEmpty() || !g)
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("def collocm %1 %2").arg(g.text, nodes), QString());
    // The group list is read as well because its count and type columns depend on the members.
    // This makes the first group the chosen one again, and its members are shown by way of
    // groupClick.
    updategroups();
    updatenodes();
}

// Adds the ticked file spaces of the node in the combo box with one command. Ticked IDs 1 and 3
// give "fi=1,3", and nametype=fsid tells the server that these are numbers, not names. One refused
// ID ends the method before anything is sent.
void Tcolgroup71_f::addfilespaceClick()
{
    QStringList ids;
    Theadgrid_f *hg = hg_fisp->hg;
    for (int r = 0; r < hg->rowcount(); ++r) {
        if (!hg->cellchecked(0, r))
            continue;
        const korv::Quoted id = korv::ispnumber(u"ID", hg->cellat(2, r), 1, 2147483647);
        if (refused(id))
            return;
        ids.append(id.text);
    }
    const korv::Quoted g = korv::ispname(u"Group", selgroup);
    const korv::Quoted node = korv::ispname(u"Node", nodecombo->currentText());
    if (ids.isEmpty() || !g || refused(node))
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(
        QStringLiteral("def collocm %1 %2 nametype=fsid fi=%3").arg(g.text, node.text, ids.join(u',')),
        QString());
    updategroups();
    updatenodes();
}

// Removes the ticked members in the way the group's type calls for: one command with all nodes for
// NODE, one command per row for FILESPACE. With any other type nothing is sent, and the lists are
// only read again.
void Tcolgroup71_f::removeClick()
{
    const korv::Quoted g = korv::ispname(u"Group", selgroup);
    if (!g)
        return;
    Theadgrid_f *hg = hg_memb->hg;
    if (seltype == u"NODE") {
        QString error;
        const QString nodes = korv::tickednames(*hg, error);
        if (!error.isEmpty())
            plat::showMessage(QStringLiteral("Error"), error);
        else if (!nodes.isEmpty()) // the command runner tells a failure in the log window
            (void)myperformcmd(QStringLiteral("del collocm %1 %2").arg(g.text, nodes), QString());
    } else if (seltype == u"FILESPACE") {
        // One command per file space: the server takes one name at a time.
        struct Member
        {
            QString node, filespace;
        };
        // All ticked rows are checked and collected before the first command goes out. A name
        // refused in the third row thus stops the removal while the first two are still in the
        // group.
        QList<Member> ticked;
        for (int r = 0; r < hg->rowcount(); ++r) {
            if (!hg->cellchecked(0, r))
                continue;
            const korv::Quoted node = korv::ispname(u"Node", hg->cellat(1, r));
            const korv::Quoted fs = korv::ispvalue(u"Filespace", hg->cellat(2, r));
            if (refused(node) || refused(fs))
                return;
            ticked.append({node.text, fs.text});
        }
        for (const Member &m : ticked) // the command runner tells each failure in the log window
            (void)myperformcmd(QStringLiteral("del collocm %1 %2 fi=%3").arg(g.text, m.node, m.filespace),
                               QString());
    }
    updatenodes();
    showmembers();
}

void Tcolgroup71_f::defineClick()
{
    if (korv::definegroup(*this, korv::collocgroups()))
        updategroups();
}

void Tcolgroup71_f::deleteClick()
{
    // Whether the members go first is decided from members that were read.
    if (!korv::membersknown(selgroup, m_membersread, [this] { showmembers(); }))
        return;
    // The members read, not those a filter of the list shows.
    if (!korv::deletegroup(*this, korv::collocgroups(), selgroup, hg_memb->hg->model->storerows() > 0))
        return;
    // The deleted group may have been the chosen one's only source of members, so the groups are
    // read first, which resets selgroup and seltype, and then the nodes that now belong to no
    // group.
    updategroups();
    updatenodes();
}

void Tcolgroup71_f::descriptionClick()
{
    // No old text is handed over, and the returned one is not used: the description is a column of
    // the group list, which is read again whatever the outcome.
    korv::describegroup(*this, korv::collocgroups(), selgroup, QString());
    updategroups();
}
