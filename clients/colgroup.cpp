/*
 * Fills three plain lists from selects sent to the server and turns the buttons into commands for
 * it. Choosing a group runs showgroup, which reads the description and then calls showmembers.
 * Changes go the other way: names are taken from the selected rows, checked, sent as one command,
 * and the affected lists are read again instead of being edited in place. Two flags, m_descread
 * and m_membersread, record whether the texts on screen came from a complete reply, and the
 * description and delete buttons consult them before relying on what is shown.
 */
#include "clients/colgroup.h"

#include "clients/groupactions.h"

#include "core/flatbutton.h"
#include "core/palette.h"
#include "core/picklists.h"
#include "core/request.h"
#include "core/topbar.h"
#include "display/tcolor.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

QListWidget *grouplistbox(QWidget *parent, const char *name, bool multi)
{
    auto *l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    if (multi)
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    korv::stylegrouplist(l);
    return l;
}

// Returns the selected names in the form a command takes. One refused name discards the whole
// list, so a command is never sent for part of a selection. An empty result has two meanings,
// nothing selected or a name refused, and only error tells them apart.
QStringList selectednames(const QListWidget *l, QString &error)
{
    QStringList out;
    error.clear();
    for (int i = 0; i < l->count(); ++i) {
        if (!l->item(i)->isSelected())
            continue;
        const korv::Quoted n = korv::ispname(u"Node", l->item(i)->text());
        if (!n) {
            error = n.error;
            return {};
        }
        out.append(n.text);
    }
    return out;
}

} // namespace

Tcolgroup_f::Tcolgroup_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("colgroup_f"));
    setWindowTitle(QStringLiteral("Collocation groups"));
    capsave = windowTitle();
    auto *col = new QVBoxLayout(this);
    tb = new Ttopbar_f(this);
    tb->disableprintandsavebut();
    col->addWidget(tb);
    auto *grid = new QGridLayout;
    col->addLayout(grid, 1);
    auto button = [this](const char *caption, const char *name, void (Tcolgroup_f::*slot)()) {
        auto *b = new TButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    grouplist = grouplistbox(this, "grouplist", false);
    nodelist = grouplistbox(this, "nodelist", true);
    memberlist = grouplistbox(this, "memberlist", true);
    groupdesc = new QLabel(this);
    groupdesc->setObjectName(QStringLiteral("groupdesc"));
    addbut = button(">", "addbut", &Tcolgroup_f::addClick);
    rembut = button("<", "rembut", &Tcolgroup_f::removeClick);
    defbut = button("Define new group ...", "defbut", &Tcolgroup_f::defineClick);
    delbut = button("Delete group", "delbut", &Tcolgroup_f::deleteClick);
    descbut = button("Update group desc.", "descbut", &Tcolgroup_f::descriptionClick);

    grid->addWidget(new QLabel(QStringLiteral("Defined groups"), this), 0, 0);
    grid->addWidget(grouplist, 1, 0);
    grid->addWidget(groupdesc, 2, 0);
    auto *groupbuttons = new QVBoxLayout;
    groupbuttons->addWidget(defbut);
    groupbuttons->addWidget(delbut);
    groupbuttons->addWidget(descbut);
    grid->addLayout(groupbuttons, 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("Ungrouped nodes"), this), 0, 1);
    grid->addWidget(nodelist, 1, 1, 3, 1);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(addbut);
    moves->addWidget(rembut);
    moves->addStretch(1);
    grid->addLayout(moves, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Members of group"), this), 0, 3);
    grid->addWidget(memberlist, 1, 3, 3, 1);
    // The row the signal carries is dropped, since showgroup asks group() for the current item
    // itself.
    connect(grouplist, &QListWidget::currentRowChanged, this, [this] { showgroup(); });
    Loaded();
}

QString Tcolgroup_f::group() const
{
    const QListWidgetItem *item = grouplist->currentItem();
    return item ? item->text() : QString();
}

void Tcolgroup_f::buildcontent()
{
    korv::BuildScope scope(*this);
    updategroups();
    updatenodes();
}

void Tcolgroup_f::updategroups()
{
    QStringList groups;
    tellfills([&] { listcollocgroups(groups, QString(), mytcol(), mytserv()); });
    // Clearing, filling and setCurrentRow would each be able to fire currentRowChanged and so send
    // the two selects of showgroup again. The signals stay blocked to the end of the method, and
    // showgroup is called once by hand.
    const QSignalBlocker quiet(grouplist);
    grouplist->clear();
    grouplist->addItems(groups);
    if (grouplist->count() > 0) {
        grouplist->setCurrentRow(0);
        showgroup();
    } else {
        groupdesc->clear();
        memberlist->clear();
        // With no group chosen there is nothing left to read, so neither text counts as unread.
        m_descread = m_membersread = true;
    }
}

void Tcolgroup_f::showgroup()
{
    groupdesc->clear();
    m_descread = false;
    const korv::Quoted g = korv::sqlstring(u"Group", group());
    if (!group().isEmpty() && g) {
        plat::StringGrid reply;
        const korv::RequestResult res = mydocmd(
            u'S',
            QStringLiteral("select distinct description from collocgroup where collocgroup_name=") + g.text,
            {}, {}, {}, korv::Receiver::of(reply));
        // The flag follows the completeness of the reply, not the presence of a text: a group
        // without a description still counts as read. The "(not read)" put on the label is kept
        // out of the editor by this flag, because descriptionClick then passes an empty string
        // instead of the label.
        m_descread = res.complete();
        if (!m_descread) {
            groupdesc->setText(QStringLiteral("(not read)"));
            tellreadfailure(res);
        } else if (res.rc == 0 && reply.tag() > 0) {
            groupdesc->setText(reply.cell(0, 0).trimmed());
        }
    }
    showmembers();
}

void Tcolgroup_f::showmembers()
{
    memberlist->clear();
    m_membersread = false;
    const korv::Quoted g = korv::sqlstring(u"Group", group());
    if (group().isEmpty() || !g)
        return;
    plat::StringGrid reply;
    const korv::RequestResult res =
        mydocmd(u'S', QStringLiteral("select distinct node_name from nodes where collocgroup_name=") + g.text,
                {}, {}, {}, korv::Receiver::of(reply));
    m_membersread = res.complete();
    if (!m_membersread)
        tellreadfailure(res);
    // A group without members is answered with the server's "no match" message: no member.
    for (int r = 0; res.rc == 0 && !res.nomatch && r < std::min(reply.tag(), reply.rowCount()); ++r)
        memberlist->addItem(reply.cell(0, r).trimmed());
}

// The list is emptied before the select goes out, so a failed read leaves it empty and not filled
// with old names.
void Tcolgroup_f::updatenodes()
{
    nodelist->clear();
    plat::StringGrid reply;
    const korv::RequestResult res =
        mydocmd(u'S', QStringLiteral("select distinct node_name from nodes where collocgroup_name is null"),
                {}, {}, {}, korv::Receiver::of(reply));
    if (!res.complete())
        tellreadfailure(res);
    for (int r = 0; res.rc == 0 && !res.nomatch && r < std::min(reply.tag(), reply.rowCount()); ++r)
        nodelist->addItem(reply.cell(0, r).trimmed());
}

// Sends one command for the whole selection. With group G, nodes A and B, and the verb of
// addClick, the text is "def collocm G A,B", provided the quoting leaves the names as they are.
void Tcolgroup_f::changemembers(QListWidget *list, const char *verb)
{
    QString error;
    const QStringList nodes = selectednames(list, error);
    const korv::Quoted g = korv::ispname(u"Group", group());
    // This test has to come before the one for an empty list: a refused name also returns no
    // nodes, and the message would be lost.
    if (!error.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), error);
        return;
    }
    if (nodes.isEmpty() || !g)
        return;
    // The command runner tells a failure in the log window; the list is read again either way.
    (void)myperformcmd(QStringLiteral("%1 %2 %3").arg(QLatin1String(verb), g.text, nodes.join(u',')),
                       QString());
    // A moved node leaves one list and enters the other, so both are read. The group list is not,
    // which keeps the chosen group.
    updatenodes();
    showmembers();
}

void Tcolgroup_f::addClick()
{
    changemembers(nodelist, "def collocm");
}

void Tcolgroup_f::removeClick()
{
    changemembers(memberlist, "del collocm");
}

void Tcolgroup_f::defineClick()
{
    if (korv::definegroup(*this, korv::collocgroups()))
        updategroups();
}

void Tcolgroup_f::deleteClick()
{
    // Whether the members go first is decided from members that were read.
    if (!korv::membersknown(group(), m_membersread, [this] { showmembers(); }))
        return;
    if (!korv::deletegroup(*this, korv::collocgroups(), group(), memberlist->count() > 0))
        return;
    // Nodes of the deleted group may now be in none, so the ungrouped nodes are read again too.
    updategroups();
    updatenodes();
}

void Tcolgroup_f::descriptionClick()
{
    const QString text =
        korv::describegroup(*this, korv::collocgroups(), group(), m_descread ? groupdesc->text() : QString());
    // Null and empty differ here: null leaves the label alone, while an empty text that is not
    // null clears it.
    if (!text.isNull())
        groupdesc->setText(text);
}
