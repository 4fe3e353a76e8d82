/*
 * Builds the group commands of an ISP server and drives the window that sends them. Two builder
 * functions turn a group, a choice of servers or a typed text into a command or an error; the
 * window's handlers pass that result to run, which shows the error or sends the command, and then
 * read the lists again. Reading goes downwards: the groups first, then the description, the
 * members and the remaining servers of the chosen group. The handlers share the choice in
 * grouplist, and the flag m_membersread, set while the members are read, decides whether a delete
 * may go ahead.
 */
#include "operations/servgroup.h"

#include "core/cmdrun.h"
#include "core/gettext.h"
#include "core/itemchoice.h"
#include "core/picklists.h"
#include "core/request.h"
#include "display/listitem.h"
#include "operations/busycursor.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korv {

// Without a group or a server both fields stay empty, which the click handlers take as nothing to
// do. The servers go into one command, joined by commas: group G with A and B ends in "G A,B".
GroupCommand membercommand(bool add, const QString &group, const QStringList &servers)
{
    if (group.isEmpty() || servers.isEmpty())
        return {};
    return {(add ? QStringLiteral("def grpmem ") : QStringLiteral("del grpmem ")) + group + u' ' + servers.join(u','),
            QString()};
}

// Text typed by the user is checked here before it becomes part of a command; a rejected text
// leaves the command empty and comes back as the error.
GroupCommand groupcommand(GroupAction action, const QString &group, const QString &typed)
{
    // Define is the one action that works without a chosen group. Text of blanks alone counts as
    // no answer, so it yields neither a command nor an error.
    if (typed.trimmed().isEmpty() || (action != GroupAction::Define && group.isEmpty()))
        return {};
    // A description is quoted as a value and must be handled before the name check below, which
    // applies to the names of new groups.
    if (action == GroupAction::Describe) {
        const Quoted desc = ispvalue(u"Description", typed);
        if (!desc)
            return {QString(), desc.error};
        return {QStringLiteral("upd servergr ") + group + QStringLiteral(" desc=") + desc.text, QString()};
    }
    const Quoted name = ispname(u"Server group", typed);
    if (!name)
        return {QString(), name.error};
    switch (action) {
    case GroupAction::Define:
        return {QStringLiteral("def servergroup ") + name.text, QString()};
    case GroupAction::Copy:
        return {QStringLiteral("cop servergr ") + group + u' ' + name.text, QString()};
    // Only Rename arrives here, since Describe has already returned above.
    default:
        return {QStringLiteral("ren servergr ") + group + u' ' + name.text, QString()};
    }
}

} // namespace korv

namespace {

QListWidget *newlist(QWidget *parent, const char *name, bool multi)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    korv::stylegrouplist(l);
    l->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    return l;
}

QPushButton *newbutton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Walking the rows gives the names in list order, whatever order the user clicked them in.
QStringList chosen(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out.append(list->item(i)->text());
    return out;
}

} // namespace

Tservgroup_f::Tservgroup_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("servgroup_f"));
    setWindowTitle(QStringLiteral("Server groups"));
    capsave = windowTitle();
    // One group at a time is chosen, because the commands act on a single group; servers and
    // members allow several rows, which go into one command.
    grouplist = newlist(this, "grouplist", false);
    servlist = newlist(this, "servlist", true);
    memberlist = newlist(this, "memberlist", true);
    groupdesc = new QLabel(this);
    groupdesc->setObjectName(QStringLiteral("groupdesc"));
    includebut = newbutton(this, "includebut", QStringLiteral(">"));
    excludebut = newbutton(this, "excludebut", QStringLiteral("<"));
    defgroupbut = newbutton(this, "defgroupbut", QStringLiteral("Define new group ..."));
    delgroupbut = newbutton(this, "delgroupbut", QStringLiteral("Delete group"));
    descgroupbut = newbutton(this, "descgroupbut", QStringLiteral("Update group desc."));
    copygroupbut = newbutton(this, "copygroupbut", QStringLiteral("Copy the server group"));
    rengroupbut = newbutton(this, "rengroupbut", QStringLiteral("Rename group..."));

    // Column 2 holds the two move buttons between the servers and the members; the description and
    // the button row span all four columns.
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Defined groups"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("All servers"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Members of group"), this), 0, 3);
    grid->addWidget(grouplist, 1, 0);
    grid->addWidget(servlist, 1, 1);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(includebut);
    moves->addWidget(excludebut);
    moves->addStretch();
    grid->addLayout(moves, 1, 2);
    grid->addWidget(memberlist, 1, 3);
    grid->addWidget(groupdesc, 2, 0, 1, 4);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {defgroupbut, delgroupbut, descgroupbut, copygroupbut, rengroupbut})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 3, 0, 1, 4);

    // A group chosen with the keyboard shows its description and members as a click does.
    korv::onchoice(grouplist, [this](const QModelIndex &) { grouplistClick(); });
    connect(includebut, &QPushButton::clicked, this, &Tservgroup_f::includebutClick);
    connect(excludebut, &QPushButton::clicked, this, &Tservgroup_f::excludebutClick);
    connect(defgroupbut, &QPushButton::clicked, this, &Tservgroup_f::defgroupbutClick);
    connect(delgroupbut, &QPushButton::clicked, this, &Tservgroup_f::delgroupbutClick);
    connect(descgroupbut, &QPushButton::clicked, this, &Tservgroup_f::descgroupbutClick);
    connect(copygroupbut, &QPushButton::clicked, this, &Tservgroup_f::copygroupbutClick);
    connect(rengroupbut, &QPushButton::clicked, this, &Tservgroup_f::rengroupbutClick);
    Loaded();
}

// Qt can keep a current item that is no longer selected, so both are tested. An empty result means
// no group is chosen, and the handlers rely on that to do nothing.
QString Tservgroup_f::group() const
{
    const QListWidgetItem *item = grouplist->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void Tservgroup_f::buildcontent()
{
    korv::BuildScope scope(*this);
    // Refreshing the groups refreshes the servers too: each list is read once.
    updategroups();
}

// An empty list alone does not tell "no rows" from "not read", so the result is worked out from
// the failure count and the cancel state.
bool Tservgroup_f::fill(QListWidget *list, const QString &select)
{
    list->clear();
    QStringList rows;
    // Must be taken before the request: if the count is 3 here and 4 afterwards, this read failed.
    const int failed = korv::picklistfailurecount();
    listanything(select, rows, QString(), mytcol(), mytserv());
    list->addItems(rows);
    // A cancelled request also counts as not read, even when the failure count has not moved.
    return korv::picklistfailurecount() == failed && !korv::lastrequestcancelled();
}

void Tservgroup_f::updategroups()
{
    // Lists that could not be read are told, in the build or at once.
    tellfills([this] {
        korv::BusyCursor busy;
        QStringList groups;
        listservergroups(groups, QString(), mytcol(), mytserv());
        grouplist->clear();
        grouplist->addItems(groups);
        // With no groups there is nothing to choose, so the views of a group are emptied here and
        // updateservers lists every server.
        if (groups.isEmpty()) {
            memberlist->clear();
            groupdesc->clear();
            updateservers();
            return;
        }
        // Selects the first row so that group() returns it when grouplistClick reads the details.
        // After a copy or rename the choice therefore goes back to the first group, not to the new
        // name.
        grouplist->setCurrentRow(0);
        grouplistClick();
    });
}

void Tservgroup_f::grouplistClick()
{
    const QString g = group();
    if (g.isEmpty())
        return;
    tellfills([this, &g] {
        korv::BusyCursor busy;
        QStringList desc;
        const korv::Quoted lit = korv::sqlstring(u"Server group", g);
        if (lit)
            listanything(QStringLiteral("select description from server_group where group_name=") + lit.text, desc,
                         QString(), mytcol(), mytserv());
        // value(0) is an empty string when no row came back, so the label does not keep the
        // previous group's description.
        groupdesc->setText(desc.value(0));
        showmembers();
        updateservers();
    });
}

void Tservgroup_f::showmembers()
{
    tellfills([this] {
        korv::BusyCursor busy;
        memberlist->clear();
        // Reset before the read, so that no chosen group, a name that cannot be quoted or a failed
        // read all leave it false, and delgroupbutClick then refuses.
        m_membersread = false;
        const korv::Quoted lit = korv::sqlstring(u"Server group", group());
        if (!group().isEmpty() && lit)
            m_membersread =
                fill(memberlist,
                     QStringLiteral("select member_name from group_member where group_name=") + lit.text);
    });
}

// Keeps servlist to the servers that can still be added: with servers A, B and C and B in the
// group, it shows A and C. When no group is chosen, or its name cannot be quoted, all servers are
// listed.
void Tservgroup_f::updateservers()
{
    tellfills([this] {
        korv::BusyCursor busy;
        const korv::Quoted lit = korv::sqlstring(u"Server group", group());
        if (grouplist->count() == 0 || group().isEmpty() || !lit)
            fill(servlist, QStringLiteral("select server_name from servers"));
        else
            fill(servlist,
                 QStringLiteral("select server_name from servers where server_name not in (select member_name "
                                "from group_member where group_name=") +
                     lit.text + QStringLiteral(") order by server_name"));
    });
}

bool Tservgroup_f::run(const korv::GroupCommand &cmd)
{
    if (!cmd.error.isEmpty())
        plat::showMessage(QStringLiteral("Error"), cmd.error);
    // An empty command is not sent and gives false, so a caller sees true only for a command that
    // was sent and succeeded.
    return !cmd.command.isEmpty() && myperformcmd(cmd.command, QString());
}

void Tservgroup_f::includebutClick()
{
    // The choice is read before the refresh below, which clears the lists and the selection with
    // them.
    const korv::GroupCommand cmd = korv::membercommand(true, group(), chosen(servlist));
    if (cmd.command.isEmpty())
        return;
    // The result is not used: both lists are read again after a failure too, so they show what the
    // server holds.
    run(cmd);
    updateservers();
    showmembers();
}

void Tservgroup_f::excludebutClick()
{
    const korv::GroupCommand cmd = korv::membercommand(false, group(), chosen(memberlist));
    if (cmd.command.isEmpty())
        return;
    run(cmd);
    updateservers();
    showmembers();
}

void Tservgroup_f::defgroupbutClick()
{
    defgroup(asktext(this, QStringLiteral("Enter the name of the new server group"), QString()));
}

void Tservgroup_f::defgroup(const QString &typed)
{
    const korv::GroupCommand cmd = korv::groupcommand(korv::GroupAction::Define, QString(), typed);
    // Called even when the command is empty, since this is what shows the error of a rejected
    // name. The groups are read again only if there was a command to send.
    run(cmd);
    if (!cmd.command.isEmpty())
        updategroups();
}

void Tservgroup_f::delgroupbutClick()
{
    const QString g = group();
    if (g.isEmpty() || !askyesno(QStringLiteral("Are you sure you want to delete ") + g + QStringLiteral(" ?")))
        return;
    // An empty list is an empty group only when it was read: a group whose members are unknown
    // may still have some, and deleting it would take them with it.
    if (!m_membersread) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The members of ") + g +
                              QStringLiteral(" could not be read: the group was not deleted"));
        return;
    }
    // The count is that of the rows last read by showmembers; zero means an empty group only
    // because the check above has passed.
    if (memberlist->count() > 0) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("You must first empty the group"));
        return;
    }
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("del servergroup ") + g, QString());
    updategroups();
}

void Tservgroup_f::descgroupbutClick()
{
    if (!group().isEmpty())
        describegroup(asktext(this, QStringLiteral("Enter the description for this server group"), QString()));
}

// A blank answer builds no command, so run gives false and the old description stays, both on the
// server and in the label.
void Tservgroup_f::describegroup(const QString &typed)
{
    // The label shows the new description only when the server took it.
    if (!group().isEmpty() && run(korv::groupcommand(korv::GroupAction::Describe, group(), typed)))
        groupdesc->setText(typed);
}

// Serves copy and rename, which both change the names in the list and so need the groups read
// again. A rejected name is shown by run and leaves the list and the choice as they were.
void Tservgroup_f::groupaction(korv::GroupAction act, const QString &typed)
{
    const korv::GroupCommand cmd = korv::groupcommand(act, group(), typed);
    run(cmd);
    if (!cmd.command.isEmpty())
        updategroups();
}

void Tservgroup_f::copygroupbutClick()
{
    if (!group().isEmpty())
        groupaction(korv::GroupAction::Copy,
                    asktext(this, QStringLiteral("Enter the name of the new copy of this server group"), QString()));
}

void Tservgroup_f::rengroupbutClick()
{
    if (!group().isEmpty())
        groupaction(korv::GroupAction::Rename,
                    asktext(this, QStringLiteral("Enter the new name for this server group"), QString()));
}
