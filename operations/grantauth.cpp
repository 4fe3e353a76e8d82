/*
 * Builds the dialog that grants an administrator privilege classes or node authority, and serves
 * the revoke dialog with the same code. A spec with its control table and a verb, both given to
 * the protected constructor, make the difference between the two. picklists fills the dialog when
 * it opens, and command later reads the controls and lets korv::authcommand make the command text.
 * Controls are looked up by their name strings, so a name changed in a table must also change in
 * the other table and in the methods.
 */
#include "operations/grantauth.h"

#include "core/picklists.h"
#include "operations/adminforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
using enum korv::Ctl;

// clang-format off
const korv::DialogControl kControls[] = {
    {.name = "adminname", .label = "Administrator :", .maxlen = 64, .help = "#210001"},
    {.name = "syscl", .label = "System", .kind = Check, .help = "#210002"},
    {.name = "polcl", .label = "Policy", .kind = Check, .help = "#210002"},
    {.name = "stocl", .label = "Storage", .kind = Check, .help = "#210002"},
    {.name = "opecl", .label = "Operator", .kind = Check, .help = "#210002"},
    {.name = "anacl", .label = "Analyst", .kind = Check, .help = "#210002"},
    {.name = "nodcl", .label = "Node", .kind = Check, .help = "#210002"},
    {.name = "dom", .label = "Domains :", .ctlno = 1, .maxlen = 255, .help = "#210003"},
    {.name = "stg", .label = "Storage pools :", .ctlno = 2, .maxlen = 255, .help = "#210004"},
    {.name = "auth", .label = "Authority :", .kind = List, .items = "Access|Owner", .deflt = "Access", .group = "For node authority", .help = "#210005"},
    {.name = "nodom", .label = "Domain :", .kind = List, .group = "For node authority", .help = "#210006"},
    {.name = "nonod", .label = "Node :", .kind = List, .group = "For node authority", .help = "#210007"},
};
// Has the same names, kinds and numbers as the grant table, since the same methods look the
// controls up. Only the group title and the help numbers differ.
const korv::DialogControl kRevokeControls[] = {
    {.name = "adminname", .label = "Administrator :", .maxlen = 64, .help = "#211001"},
    {.name = "syscl", .label = "System", .kind = Check, .help = "#211002"},
    {.name = "polcl", .label = "Policy", .kind = Check, .help = "#211002"},
    {.name = "stocl", .label = "Storage", .kind = Check, .help = "#211002"},
    {.name = "opecl", .label = "Operator", .kind = Check, .help = "#211002"},
    {.name = "anacl", .label = "Analyst", .kind = Check, .help = "#211002"},
    {.name = "nodcl", .label = "Node", .kind = Check, .help = "#211002"},
    {.name = "dom", .label = "Domains :", .ctlno = 1, .maxlen = 255, .help = "#211003"},
    {.name = "stg", .label = "Storage pools :", .ctlno = 2, .maxlen = 255, .help = "#211004"},
    {.name = "auth", .label = "Authority :", .kind = List, .items = "Access|Owner", .deflt = "Access", .group = "Node authority to be revoked", .help = "#211005"},
    {.name = "nodom", .label = "Domain :", .kind = List, .group = "Node authority to be revoked", .help = "#211006"},
    {.name = "nonod", .label = "Node :", .kind = List, .group = "Node authority to be revoked", .help = "#211007"},
};
// clang-format on

const korv::DialogSpec kSpec{.caption = "Grant authority to administrator",
                             .controls = kControls,
                             .query = "q admin",
                             .verb = "grant auth",
                             .ok = "Do it"};
const korv::DialogSpec kRevokeSpec{.caption = "Revoke authority for an  administrator",
                                   .controls = kRevokeControls,
                                   .query = "q admin",
                                   .verb = "revoke auth",
                                   .ok = "Do it"};

} // namespace

// The spec lives in this file's unnamed namespace, so a derived form in another file can reach it
// only through here. It is a constant of the whole program, and the reference stays valid.
const korv::DialogSpec &Tgrantauth_f::revokespec()
{
    return kRevokeSpec;
}

// The object name is set here and not in the shared constructor, so a derived form has to set its
// own.
Tgrantauth_f::Tgrantauth_f(QWidget *owner)
    : Tgrantauth_f(owner, kSpec, "grant auth")
{
    setObjectName(QStringLiteral("grantauth_f"));
}

// Only the pointer to the verb is kept, so the text must outlive the form, as a string literal
// does.
Tgrantauth_f::Tgrantauth_f(QWidget *owner, const korv::DialogSpec &spec, const char *verb)
    : Tblockform(owner, spec)
    , m_verb(verb)
{
    // command takes the administrator from mydata and not from this field; an editable field could
    // show one name while the command acts on another.
    edit("adminname")->setReadOnly(true);
    // The hint belongs to the node authority's domain and node, inside their group.
    QWidget *group = combo("nonod")->parentWidget();
    // The cast gives null when the group has no form layout, and the hint is then left out.
    // Otherwise it becomes the last row of the group.
    if (auto *form = qobject_cast<QFormLayout *>(group->layout()))
        form->addRow(new QLabel(QStringLiteral("Only select one of these"), group));
}

// The rows are built on the first call and kept for the whole run, because the span that is
// returned only points into them.
std::span<const Teditformrec> Tgrantauth_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(kControls);
    return rows;
}

void Tgrantauth_f::picklists()
{
    // The administrator's present authority in the help panel, as the update dialog shows it.
    showdetail();
    // Whom the dialog is for and which classes the server knows do not wait for the lists: a
    // list that cannot be read is told over a dialog that already shows them.
    filled();
    korv::fillcombo(combo("nodom"),
                    [this](QStringList &l) { return listdomains(l, QString(), mytcol, mytserv); });
    korv::fillcombo(combo("nonod"),
                    [this](QStringList &l) { return listnodes(l, QString(), QString(), mytcol, mytserv); });
    // Nothing chosen until the user picks: the first domain or node is a choice like any other.
    combo("nodom")->setCurrentIndex(-1);
    // command tests for this index, so a list nobody touched adds no domain or node to the
    // command.
    combo("nonod")->setCurrentIndex(-1);
}

void Tgrantauth_f::filled()
{
    // The version is compared as a three-digit number: 550 shows the analyst box, 600 and 630 hide
    // it. The box is hidden and not removed, because command still reads it.
    edit("adminname")->setText(mydata);
    // Servers from 6.0.0 on have no analyst class to grant.
    check("anacl")->setVisible(tsmvers() < 600);
}

QString Tgrantauth_f::command() const
{
    korv::AuthClasses c;
    c.system = check("syscl")->isChecked();
    c.policy = check("polcl")->isChecked();
    c.storage = check("stocl")->isChecked();
    c.oper = check("opecl")->isChecked();
    c.analyst = check("anacl")->isChecked();
    c.node = check("nodcl")->isChecked();
    // The authority is passed even when neither domain nor node is chosen. For those two the index
    // decides and not the text: index -1 passes an empty string, index 0 the first entry.
    const korv::AdminCommand cmd =
        korv::authcommand(QLatin1String(m_verb), mydata, cmdarg, c, combo("auth")->currentText(),
                          combo("nodom")->currentIndex() >= 0 ? combo("nodom")->currentText() : QString(),
                          combo("nonod")->currentIndex() >= 0 ? combo("nonod")->currentText() : QString());
    // Called for each command made, before the text goes back to the caller, so that a refusal is
    // told while the dialog is still at hand.
    korv::showrefusal(cmd);
    return cmd.text;
}
