/*
 * Builds one "mov node" command from a dialog with two tabs and hands it to runcommand(). The
 * constructor moves the shared settings below the tabs, picklists() fills the lists and preselects
 * the node in mydata, and filled() adjusts controls to the server version. okbutClick() then reads
 * the tab in front: the node names come first, followed by that tab's parameters in a fixed order.
 * A refused name or parameter ends it before anything is sent.
 */
#include "clients/movenodedata.h"

#include "core/picklists.h"
#include "platform/uiport.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QTabWidget>

namespace {
using enum korv::Ctl;
using enum korv::Val;

// Every control goes out through addparm in the order of its tab's command; the pools, type,
// processes and reconstruction below the tabs serve both.
// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "multinode", .label = "Nodes :", .kind = Combo, .maxlen = 255, .help = "#234001"},
    {.name = "collocg", .label = "Collocation group :", .kind = List, .help = "#234002"},
    {.name = "onenode", .label = "Node :", .kind = List, .page = 1, .help = "#234003"},
    {.name = "fi", .label = "Filespaces :", .maxlen = 255, .page = 1, .help = "#234004"},
    {.name = "unifiles", .label = "Unicode filespaces :", .maxlen = 255, .page = 1, .help = "#234005"},
    {.name = "fsid", .label = "Filespace IDs :", .maxlen = 255, .page = 1, .help = "#234006"},
    {.name = "from", .label = "From storage pool :", .kind = List, .group = "Move", .help = "#234007"},
    {.name = "tostgpool", .label = "To storage pool :", .kind = List, .group = "Move", .help = "#234008"},
    {.name = "typ", .label = "Type :", .kind = List, .items = "Any|Backup|Archive|Spacemanaged", .deflt = "Any", .group = "Move", .help = "#234009"},
    {.name = "maxpr", .label = "Max. processes :", .deflt = "1", .maxlen = 3, .group = "Move", .help = "#234010", .val = Number, .lo = 1, .hi = 999},
    {.name = "recons", .label = "Reconstruct :", .kind = List, .items = "|Yes|No", .group = "Move", .help = "#234011"},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Move nodedata",
                             .controls = kControls,
                             .pages = "All filespaces for one or more nodes|Selected filespaces for one node",
                             .ok = "Start"};

} // namespace

Tmovenodedata_f::Tmovenodedata_f(QWidget *owner)
    : Tblockform(owner, kSpec)
{
    setObjectName(QStringLiteral("movenodedata_f"));
    // Both long tab captions stay in view: the dialog is at least as wide as their row.
    pages->setUsesScrollButtons(false);
    // The shared settings sit below the tabs.
    if (QWidget *group = control("from")->parentWidget()) {
        // The group box has to leave its page's layout before addbelow() places it elsewhere. It
        // is reached through "from", one of the controls that share the group "Move".
        if (QWidget *page = group->parentWidget(); page && page->layout())
            page->layout()->removeWidget(group);
        addbelow(group);
    }
}

std::span<const Teditformrec> Tmovenodedata_f::table()
{
    // The rows are built on the first call and live until the program ends, so the returned span
    // stays valid.
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}

void Tmovenodedata_f::picklists()
{
    auto fill = [this](const char *name, auto filler) {
        QComboBox *c = combo(name);
        korv::fillcombo(c, [this, &filler](QStringList &l) { return filler(l, QString(), mytcol, mytserv); });
        return c;
    };
    // Adapts listnodes(), which takes one argument more, to the four arguments that fill passes to
    // a filler.
    auto nodes = [](QStringList &l, const QString &head, int col, const QString &serv) {
        return listnodes(l, head, QString(), col, serv);
    };
    for (const char *name : {"multinode", "onenode"}) {
        QComboBox *c = fill(name, nodes);
        // The match ignores case. A node missing from the list gives -1: an editable box then
        // shows mydata as typed text, while a plain list stays without a choice and okbutClick()
        // asks for a node.
        const int at = c->findText(mydata, Qt::MatchFixedString);
        c->setCurrentIndex(at);
        if (at < 0 && c->isEditable())
            c->setEditText(mydata);
    }
    fill("from", listnondiskpools)->setCurrentIndex(-1);
    fill("tostgpool", listprimarypools)->setCurrentIndex(-1);
    // Before 5.3 the list stays empty. filled() disables the control on the same condition, and
    // okbutClick() skips disabled controls, so the parameter is not sent.
    if (checkvers(530))
        fill("collocg", listcollocgroups)->setCurrentIndex(-1);
}

void Tmovenodedata_f::filled()
{
    combo("collocg")->setEnabled(checkvers(530));
    labelof("collocg")->setEnabled(checkvers(530));
    if (!mydata2.isEmpty())
        edit("fsid")->setText(mydata2);
    pages->setCurrentIndex(kSelectedPage);
}

void Tmovenodedata_f::okbutClick()
{
    if (running())
        return;
    const bool all = pages->currentIndex() == kAllPage;
    // Several nodes are a list "A,B"; blanks around the names are dropped.
    const QString typed = all ? combo("multinode")->currentText() : combo("onenode")->currentText();
    QStringList nodes;
    // "A,,B" gives A and B, because empty parts are skipped. The text of either tab is split, but
    // ispname() is told through its last argument which tab it came from.
    for (const QString &n : typed.split(u',', Qt::SkipEmptyParts)) {
        const korv::Quoted q = korv::ispname(all ? u"Nodes" : u"Node", n, all);
        if (!q) {
            plat::showMessage(QStringLiteral("Error"), q.error);
            return;
        }
        nodes << q.text;
    }
    // Reached with an empty box or with nothing but commas in it.
    if (nodes.isEmpty()) {
        plat::showMessage(QStringLiteral("Error"), QStringLiteral("Choose the node whose data is moved"));
        return;
    }
    QString cmd = QStringLiteral("mov node ") + nodes.join(u',');
    const char *const kAll[] = {"collocg", "from", "tostgpool", "typ", "maxpr", "recons"};
    const char *const kSelected[] = {"from", "tostgpool", "fi", "unifiles", "fsid", "typ", "maxpr", "recons"};
    // The two arrays differ in length, so both are turned into spans to give the conditional one
    // common type.
    for (const char *name :
         all ? std::span<const char *const>(kAll) : std::span<const char *const>(kSelected)) {
        if (!control(name)->isEnabled())
            continue;
        // The command is still only a string here, so a refusal leaves nothing half done.
        const std::optional<QString> p = addparm(control(name), true);
        if (!p)
            return;
        cmd += *p;
    }
    runcommand(cmd);
}
