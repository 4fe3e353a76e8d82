/*
 * Edits groups that tie mail addresses to client nodes, and shows beside each node the group that
 * claims it. The file owners.txt is read whole into groups, a flat list of lines; showgroup()
 * copies one group's lines into the fields, and a save or delete changes the list in memory and
 * sends all of it back. curgroup, the first line of the shown group, links the two and must be set
 * before updategroups() to keep a group selected. After a store the file is read again, so the
 * window shows what the collector holds.
 */
#include "operations/nodeowners.h"

#include "core/cmdrun.h"
#include "core/picklists.h"
#include "core/topbar.h"
#include "core/typedrequests.h"
#include "core/upperedit.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/busycursor.h"
#include "operations/ownersfile.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/commatext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kOwnersFile = QStringLiteral("owners.txt");

template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// Builds one criterion page. The control and the extra widget are made without a parent; adding
// them to the page's layout gives them one, so they are deleted with the page.
QWidget *tab(QWidget *control, const QString &caption, QWidget *extra = nullptr)
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->addWidget(new QLabel(caption, page));
    v->addWidget(control);
    if (extra)
        v->addWidget(extra);
    v->addStretch();
    return page;
}

} // namespace

Tnodeowners_f::Tnodeowners_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("nodeowners_f"));
    setWindowTitle(QStringLiteral("Node owner groups"));
    capsave = windowTitle();
    setMinimumHeight(560);
    list = new korv::ListBlock(this, {{QStringLiteral("Node"), 140, -1, QStringLiteral("node_name")},
                                      {QStringLiteral("Domain"), 110, -1, QStringLiteral("domain_name")},
                                      {QStringLiteral("Platform"), 110, -1, QStringLiteral("platform_name")},
                                      {QStringLiteral("Group"), 150}});
    tb = list->tb;

    auto *panel = new QWidget(this);
    auto *form = new QFormLayout;
    groupselect = named(new QComboBox(panel), "groupselect");
    titleed = named(new QLineEdit(panel), "titleed");
    titleed->setMaxLength(80);
    ownerlist = named(new QPlainTextEdit(panel), "ownerlist");
    form->addRow(QStringLiteral("Group :"), groupselect);
    form->addRow(QStringLiteral("Title :"), titleed);
    form->addRow(new QLabel(QStringLiteral("E-mail of owners, one per line"), panel));
    form->addRow(ownerlist);
    opt1check = named(new QCheckBox(QStringLiteral("Send e-mail on failed schedule"), panel), "opt1check");
    opt2check = named(new QCheckBox(QStringLiteral("Send e-mail on schedule completed OK"), panel), "opt2check");
    opt3check = named(new QCheckBox(QStringLiteral("Send extract of daily report"), panel), "opt3check");
    opt4check = named(new QCheckBox(QStringLiteral("Send e-mail on missed schedule"), panel), "opt4check");
    // New groups start with this box checked. clearfields() sets the other three boxes and leaves
    // this one as it is.
    opt4check->setChecked(true);
    for (QCheckBox *c : {opt1check, opt2check, opt3check, opt4check})
        form->addRow(c);

    pagecontrol = named(new QTabWidget(panel), "pagecontrol");
    // The five criteria stay in view: the panel is at least as wide as their tabs.
    pagecontrol->setUsesScrollButtons(false);
    memberlist = named(new QListWidget, "memberlist");
    // Sorting also decides the order in which the members are stored, as savegroupbutClick() reads
    // them from top to bottom.
    memberlist->setSortingEnabled(true);
    memberlist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *moves = new QWidget;
    auto *mh = new QHBoxLayout(moves);
    includebut = named(new QPushButton(QStringLiteral(">")), "includebut");
    excludebut = named(new QPushButton(QStringLiteral("<")), "excludebut");
    mh->addWidget(includebut);
    mh->addWidget(excludebut);
    mh->addStretch();
    edprefix = named(new QLineEdit, "edprefix");
    edpostfix = named(new QLineEdit, "edpostfix");
    korv::keepupper(edprefix);
    korv::keepupper(edpostfix);
    codomain = named(new QComboBox, "codomain");
    coplatform = named(new QComboBox, "coplatform");
    // The tab order is part of the file format: savegroupbutClick() takes the tab's index as the
    // group's kind, and showgroup() reads it back as 0 nodes, 1 prefix, 2 postfix, 3 domain, 4
    // platform. Moving a tab would change the meaning of the groups already stored.
    pagecontrol->addTab(tab(memberlist, QStringLiteral("Individually selected nodes"), moves), QStringLiteral("Nodes"));
    pagecontrol->addTab(tab(edprefix, QStringLiteral("Nodes who's name starts with")), QStringLiteral("Prefix"));
    pagecontrol->addTab(tab(edpostfix, QStringLiteral("Nodes who's name ends with")), QStringLiteral("Postfix"));
    pagecontrol->addTab(tab(codomain, QStringLiteral("Nodes belonging to domain")), QStringLiteral("Domain"));
    pagecontrol->addTab(tab(coplatform, QStringLiteral("Nodes on platform")), QStringLiteral("Platform"));
    form->addRow(new QLabel(QStringLiteral("Node selection criteria (Only one per group)"), panel));
    form->addRow(pagecontrol);

    newgroupbut = named(new QPushButton(QStringLiteral("New group"), panel), "newgroupbut");
    delgroupbut = named(new QPushButton(QStringLiteral("Delete group"), panel), "delgroupbut");
    savegroupbut = named(new QPushButton(QStringLiteral("Save group"), panel), "savegroupbut");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(newgroupbut);
    buttons->addWidget(delgroupbut);
    buttons->addWidget(savegroupbut);
    auto *pv = new QVBoxLayout(panel);
    pv->addLayout(form);
    pv->addLayout(buttons);

    // The node list on the left, the group editor on the right.
    list->layout->removeWidget(list->hg);
    // The list block's grid is taken out of its own layout and put back beside the panel, at
    // position 1. Only the grid and the split have a stretch, so the grid takes the extra width.
    auto *split = new QHBoxLayout;
    split->addWidget(list->hg, 1);
    split->addWidget(panel);
    list->layout->insertLayout(1, split, 1);

    // activated comes only from a choice by the user, not from setCurrentIndex(). Code that
    // refills the box must therefore call showgroup() itself, as the build, a save and a delete
    // do.
    connect(groupselect, &QComboBox::activated, this, [this] { showgroup(); });
    connect(includebut, &QPushButton::clicked, this, &Tnodeowners_f::includebutClick);
    connect(excludebut, &QPushButton::clicked, this, &Tnodeowners_f::excludebutClick);
    connect(newgroupbut, &QPushButton::clicked, this, &Tnodeowners_f::newgroupbutClick);
    connect(delgroupbut, &QPushButton::clicked, this, &Tnodeowners_f::delgroupbutClick);
    connect(savegroupbut, &QPushButton::clicked, this, &Tnodeowners_f::savegroupbutClick);
    Loaded();
}

// Clearing curgroup and the title first makes updategroups() pick the first group. The two combo
// boxes must be filled before showgroup(), which looks up the stored domain or platform in them.
// The Group column names no field to select, so it is added here as a fourth column, worked out
// from the name, domain and platform of each row that has a node name.
void Tnodeowners_f::buildcontent()
{
    korv::BuildScope scope(*this);
    curgroup = -1;
    clearfields();
    korv::fillcombo(codomain, [this](QStringList &l) { return listdomains(l, QString(), mytcol(), mytserv()); });
    korv::fillcombo(coplatform, [this](QStringList &l) { return listplatforms(l, QString(), mytcol(), mytserv()); });
    codomain->setCurrentIndex(codomain->count() > 0 ? 0 : -1);
    coplatform->setCurrentIndex(coplatform->count() > 0 ? 0 : -1);
    scope.take(updategroups());
    showgroup();
    korv::BusyCursor busy;
    list->select(scope, QStringLiteral(" from nodes"));
    plat::StringGrid &g = list->hg->buildgrid();
    g.setColCount(4);
    for (int r = 0; r < g.rowCount(); ++r)
        if (!g.cellIsEmpty(0, r))
            g.setCell(3, r, korv::nodegroup(groups, {g.cell(0, r), g.cell(1, r), g.cell(2, r)}));
    list->show();
}

// Works out the Group column again for the rows already on screen, without asking the server for
// the nodes, so a changed group shows at once.
void Tnodeowners_f::updatenodes()
{
    korv::BusyCursor busy;
    Theadgrid_f *hg = list->hg;
    for (int r = 0; r < hg->rowcount(); ++r)
        hg->setcellat(3, r, korv::nodegroup(groups, {hg->cellat(0, r), hg->cellat(1, r), hg->cellat(2, r)}));
    hg->adjustgrid();
}

korv::RequestResult Tnodeowners_f::updategroups()
{
    korv::RequestResult r;
    {
        korv::BusyCursor busy;
        plat::StringGrid localgrid;
        r = mydocmd(u'O', QStringLiteral("Y"), kOwnersFile, {}, {}, korv::Receiver::of(localgrid));
        // No file is no group at all; no answer is groups that are not known.
        groupsread.setread(r.rc == 0);
        // A good reply with no rows gives an empty list that may still be stored, which is how the
        // first group gets into a new file.
        groups = r.rc == 0 && r.count > 0 ? korv::parseowners(localgrid.cell(0, 0)) : QStringList();
    }
    groupselect->clear();
    QList<std::pair<QString, int>> entries;
    for (qsizetype g = 0; g + korv::kGroupLines <= groups.size(); g += korv::kGroupLines)
        entries.append({groups[g + 1], int(g)});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto &[title, line] : entries)
        groupselect->addItem(title, line);
    // The stored group by its place in the file; otherwise by its title, or the first.
    int pick = curgroup >= 0 ? groupselect->findData(curgroup) : -1;
    if (pick < 0)
        pick = titleed->text().isEmpty() ? (groupselect->count() > 0 ? 0 : -1) : groupselect->findText(titleed->text());
    groupselect->setCurrentIndex(pick);
    updatenodes();
    return r;
}

// The lines of a group are, in order, its kind, title, owners as comma text, the criterion's value
// and the option flags. The fields are cleared first, so when no group is selected, or its lines
// run past the end of the list, the window is left empty with curgroup at -1.
void Tnodeowners_f::showgroup()
{
    korv::BusyCursor busy;
    clearfields();
    curgroup = -1;
    edgroup.clear();
    // The index is tested first because the data of an empty selection would convert to 0, which
    // is the first group in the file.
    const int at = groupselect->currentIndex() >= 0 ? groupselect->currentData().toInt() : -1;
    if (at < 0 || at + korv::kGroupLines > groups.size())
        return;
    edgroup = groups.mid(at, korv::kGroupLines);
    curgroup = at;
    titleed->setText(edgroup[1]);
    ownerlist->setPlainText(korv::fromcommatext(edgroup[2]).join(u'\n'));
    // A kind above 4 is shown as a platform: 7 falls to the default case, and the clamp below
    // gives tab 4 as well. A domain or platform that is not in its box leaves that box without a
    // selection.
    const int kind = edgroup[0].toInt();
    switch (kind) {
    case 0:
        memberlist->addItems(korv::fromcommatext(edgroup[3]));
        break;
    case 1:
        edprefix->setText(edgroup[3]);
        break;
    case 2:
        edpostfix->setText(edgroup[3]);
        break;
    case 3:
        codomain->setCurrentIndex(codomain->findText(edgroup[3]));
        break;
    default:
        coplatform->setCurrentIndex(coplatform->findText(edgroup[3]));
        break;
    }
    pagecontrol->setCurrentIndex(std::clamp(kind, 0, 4));
    const QString opts = edgroup[4];
    QCheckBox *checks[] = {opt1check, opt2check, opt3check, opt4check};
    // A flag string shorter than four leaves the remaining boxes unchecked: "101" checks the first
    // and third and clears the second and fourth.
    for (int i = 0; i < 4; ++i)
        checks[i]->setChecked(i < opts.size() && opts[i] == u'1');
}

void Tnodeowners_f::clearfields()
{
    titleed->clear();
    ownerlist->clear();
    memberlist->clear();
    edprefix->clear();
    edpostfix->clear();
    opt1check->setChecked(true);
    opt2check->setChecked(false);
    opt3check->setChecked(true);
    pagecontrol->setCurrentIndex(0);
}

void Tnodeowners_f::includebutClick()
{
    const QString node = list->hg->cell(0);
    if (!node.isEmpty() && memberlist->findItems(node, Qt::MatchExactly).isEmpty())
        memberlist->addItem(node);
}

void Tnodeowners_f::excludebutClick()
{
    // Deleting a list item also takes it out of its list, so no separate removal is needed.
    qDeleteAll(memberlist->selectedItems());
}

// Only the fields change here. With curgroup at -1 the next save stores a new group instead of
// writing over the one shown before.
void Tnodeowners_f::newgroupbutClick()
{
    curgroup = -1;
    clearfields();
    titleed->setText(QStringLiteral("Enter a title for this new group"));
    titleed->setFocus();
}

bool Tnodeowners_f::store(const QString &notdone)
{
    if (!groupsread.maystore())
        return false;
    plat::StringGrid localgrid;
    const korv::RequestResult r = mydocmd(u'P', QStringLiteral("Y"), kOwnersFile, korv::ownerstext(groups), {},
                                          korv::Receiver::of(localgrid));
    return korv::reportstored(r.rc, notdone, mytcol());
}

void Tnodeowners_f::savegroupbutClick()
{
    korv::GroupEdit e;
    e.kind = pagecontrol->currentIndex();
    e.title = titleed->text();
    for (const QString &l : ownerlist->toPlainText().split(u'\n'))
        if (!l.trimmed().isEmpty())
            e.owners.append(l.trimmed());
    for (int i = 0; i < memberlist->count(); ++i)
        e.members.append(memberlist->item(i)->text());
    e.prefix = edprefix->text().trimmed().toUpper();
    e.postfix = edpostfix->text().trimmed().toUpper();
    e.domain = codomain->currentText();
    e.platform = coplatform->currentText();
    e.opt[0] = opt1check->isChecked();
    e.opt[1] = opt2check->isChecked();
    e.opt[2] = opt3check->isChecked();
    e.opt[3] = opt4check->isChecked();
    const korv::GroupLines lines = korv::grouplines(e);
    if (!lines.error.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), lines.error);
        return;
    }
    // The list is changed before the request, because store() sends groups itself. The copy puts
    // the old lines back after a refusal; otherwise a later save or delete would also send the
    // change that was refused.
    const QStringList before = groups;
    int at = -1;
    groups = korv::storegroup(groups, curgroup, lines.lines, &at);
    // A refusal keeps the fields as typed, so that the user may save them again.
    if (!store(QStringLiteral("The group ") + e.title.trimmed() + QStringLiteral(" was not saved"))) {
        groups = before;
        return;
    }
    groupchanged = true;
    // The next save goes to this group's lines wherever the sort put them.
    curgroup = at;
    // The order matters: updategroups() finds the saved group by curgroup and selects it, then
    // showgroup() fills the fields from the lines just read.
    tellreadfailure(updategroups());
    showgroup();
}

void Tnodeowners_f::delgroupbutClick()
{
    // A group not yet saved has no lines to remove, so the click ends before the question is
    // asked.
    if (curgroup < 0 || curgroup + korv::kGroupLines > groups.size()
        || !askyesno(QStringLiteral("Are you sure you want to delete this group ?")))
        return;
    const QStringList before = groups;
    // The title is taken from the stored lines before they are removed, as the title field may
    // hold text that was never saved.
    const QString title = groups.value(curgroup + 1);
    groups.remove(curgroup, korv::kGroupLines);
    if (!store(QStringLiteral("The group ") + title + QStringLiteral(" was not deleted"))) {
        groups = before;
        return;
    }
    clearfields();
    groupchanged = true;
    curgroup = -1;
    tellreadfailure(updategroups());
    showgroup();
}

// Tells the collector once, when the window closes, however many saves and deletes there were. The
// result is true in either case, so a failed request is reported but does not keep the window
// open.
bool Tnodeowners_f::localclosequery()
{
    if (groupchanged) {
        plat::StringGrid localgrid;
        korv::reportstored(mydocmd(u'T', QStringLiteral("B"), {}, {}, {}, korv::Receiver::of(localgrid)).rc,
                           QStringLiteral("The collector was not told that the owner groups changed"),
                           mytcol());
        groupchanged = false;
    }
    return true;
}
