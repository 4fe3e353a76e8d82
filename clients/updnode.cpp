/*
 * Supplies the node's part of a block dialog: what to query, how to fill the special fields and
 * how to build the update command. The specification names the query, the columns and the verb;
 * filled then sets what needs more than a plain copy of a column, and command turns the collected
 * arguments into the text to send. The password is changed by a command of its own. The server's
 * version decides which pages and fields can be used.
 */
#include "clients/updnode.h"

#include "clients/nodeforms.h"
#include "core/cmdrun.h"
#include "core/picklists.h"
#include "platform/stringgrid.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// precols: the node type (the condition of role override and the deduplication rule) and the
// deduplication, which no pass fills.
const korv::DialogSpec kSpec{.caption = "Node update",
                             .controls = korv::updnodecontrols(),
                             .pages = "Below 5.2|5.2 to 6.1|6.2 and above",
                             .update = true,
                             .query = "q no",
                             .precols = "nodetype,deduplication",
                             .from = "nodes",
                             .key = "node_name",
                             .verb = "upd node"};

} // namespace

// Also the base for a derived dialog with its own specification. changepwbut stays nullptr on this
// path, so shared code must not rely on it.
Tupdnode_f::Tupdnode_f(QWidget *owner, const korv::DialogSpec &spec)
    : Tblockform(owner, spec)
{
    setProperty("Tag", 200);
    nodelab = new QLabel(this);
    nodelab->setObjectName(QStringLiteral("nodelab"));
    addabove(nodelab);
}

Tupdnode_f::Tupdnode_f(QWidget *owner)
    : Tupdnode_f(owner, kSpec)
{
    setObjectName(QStringLiteral("updnode_f"));
    changepwbut = new QPushButton(QStringLiteral("Change password"), this);
    changepwbut->setObjectName(QStringLiteral("changepwbut"));
    addbelow(changepwbut);
    // The change carries the forced reset as read from the node.
    addsender(changepwbut);
    connect(changepwbut, &QPushButton::clicked, this, &Tupdnode_f::changepwbutClick);
}

// The rows are built on the first call and kept static, because the returned span only points into
// them.
std::span<const Teditformrec> Tupdnode_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(korv::updnodecontrols());
    return rows;
}

// Without a node there is no query; for node ALPHA it is "-displ=list q no ALPHA f=d t=any".
QString Tupdnode_f::detailquery() const
{
    const QString node = object();
    return node.isEmpty() ? QString() : QStringLiteral("-displ=list q no %1 f=d t=any").arg(node);
}

// Both lists are read from the same server that the password command goes to.
void Tupdnode_f::picklists()
{
    korv::fillcombo(combo("domain"),
                    [this](QStringList &l) { return listdomains(l, QString(), mytcol, mytserv); });
    korv::fillcombo(combo("cloptset"), [this](QStringList &l) {
        return listoptionsets(l, QStringLiteral(" "), mytcol, mytserv);
    });
}

void Tupdnode_f::filled()
{
    nodelab->setText(QStringLiteral("Node : ") + mydata);
    // Columns 0 and 1 of the grid are the two precols of the specification, node type and
    // deduplication.
    const QString type = datagrid->cell(0, 0).trimmed().toUpper();
    // Set here for command to read later; below 6.2.0 it is false even for a client node.
    dedupclient = checkvers(620) && type == u"CLIENT";
    if (checkvers(620)) {
        QComboBox *dedup = combo("dedup");
        const int i = dedup->findText(datagrid->cell(1, 0).trimmed(), Qt::MatchFixedString);
        // The search ignores case; a value that is not among the items leaves the current choice
        // alone.
        if (i >= 0)
            dedup->setCurrentIndex(i);
    }
    if (checkvers(633)) {
        // Authentication by its second character, SSL by its first (the server's words differ
        // from the items in case and length).
        setselection(combo("auth"), 2, datagrid->cell(colnum[23], 0));
        setselection(combo("ssl"), 1, datagrid->cell(colnum[24], 0));
    }
    // The pages follow their captions: a 6.1 server shows the first two, a 6.2 server all three.
    // The first page is never hidden, so it can be selected below.
    pages->setTabVisible(1, checkvers(520));
    pages->setTabVisible(2, checkvers(620));
    combo("dedup")->setEnabled(checkvers(620));
    labelof("dedup")->setEnabled(checkvers(620));
    pages->setCurrentIndex(0);
}

QString Tupdnode_f::command() const
{
    const korv::NodeCommand c = korv::updnodecommand(
        mydata, cmdarg, dedupclient, combo("dedup")->currentText(), combo("sync")->currentText(), tsmvers());
    korv::showrefusal(c);
    return c.text;
}

// Stops while a command is running or when no password is entered. An addparm without a value or a
// refused command also ends it before anything is sent.
void Tupdnode_f::changepwbutClick()
{
    if (running() || edit("edpasswd")->text().isEmpty())
        return;
    const std::optional<QString> forcep = addparm(combo("forcep"), true);
    if (!forcep)
        return;
    const korv::NodeCommand c = korv::nodepasswordcommand(mydata, edit("edpasswd")->text(), *forcep);
    korv::showrefusal(c);
    if (c.text.isEmpty())
        return;
    // The field is cleared on success only, so after a failure the entry is still there for
    // another try.
    if (performcmd(c.text, QStringLiteral("Password was changed"), mytcol, mytserv))
        edit("edpasswd")->clear();
}
