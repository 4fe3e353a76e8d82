/*
 * Collects the new node's name, password and settings and turns them into one registration
 * command. The base class reads the source node; filled then shows its name, and okbutClick checks
 * the input, composes the settings and runs the command.
 */
#include "clients/copynode.h"

#include "clients/nodeforms.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

const korv::DialogSpec kSpec{.caption = "Copy node",
                             .controls = korv::copynodecontrols(),
                             .pages = "Below 5.2|5.2 to 6.1|6.2 and above",
                             .update = true,
                             .query = "q no",
                             .precols = "nodetype,deduplication",
                             .from = "nodes",
                             .key = "node_name",
                             .verb = "reg no"};

} // namespace

Tcopynode_f::Tcopynode_f(QWidget *owner)
    : Tupdnode_f(owner, kSpec)
{
    setObjectName(QStringLiteral("copynode_f"));
}

std::span<const Teditformrec> Tcopynode_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(korv::copynodecontrols());
    return rows;
}

void Tcopynode_f::filled()
{
    Tupdnode_f::filled();
    nodelab->setText(QStringLiteral("Copying node: ") + mydata);
    // The new name starts as the source node's name, ready to be edited.
    edit("ednodename")->setText(mydata);
    edit("ednodename")->setFocus();
}

void Tcopynode_f::okbutClick()
{
    if (running() || !currentread())
        return;
    korv::CopyNode v;
    v.name = edit("ednodename")->text().trimmed();
    v.password = edit("edpasswd")->text();
    // The name was trimmed, so one made of blanks counts as empty; the password is taken as typed.
    if (v.name.isEmpty() || v.password.isEmpty()) {
        plat::showMessage(QStringLiteral("Info"),
                          QStringLiteral("The name and password of the new node must be enterd"));
        return;
    }
    if (!compsetup(3, rows()))
        return;
    // The first of the precols, nodetype.
    v.type = datagrid->cell(0, 0).trimmed();
    v.parms = cmdarg;
    v.dedupclient = dedupclient;
    v.dedup = combo("dedup")->currentText();
    v.sync = combo("sync")->currentText();
    v.tsmvers = tsmvers();
    const korv::NodeCommand c = korv::copynodecommand(v);
    korv::showrefusal(c);
    // A command with empty text is not run. The password stays in its field when the run fails, so
    // it can be tried again.
    if (!c.text.isEmpty() && runcommand(c.text))
        edit("edpasswd")->clear();
}
