#include "operations/updadmin.h"

#include "core/cmdrun.h"
#include "operations/adminforms.h"
#include "operations/changeadminpw.h"
#include "platform/stringgrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

const korv::DialogSpec kSpec{.caption = "Update administrator",
                             .controls = korv::admincontrols(true),
                             .update = true,
                             .query = "q admin",
                             .from = "admins",
                             .key = "admin_name",
                             .verb = "upd admin"};

} // namespace

Tupdadmin_f::Tupdadmin_f(QWidget *owner)
    : Tblockform(owner, kSpec)
{
    setObjectName(QStringLiteral("updadmin_f"));
    edit("adminname")->setEnabled(false);
    // The password edit has its own button.
    QLineEdit *pw = edit("password");
    pwbut = new QPushButton(QStringLiteral("Change password"), this);
    pwbut->setObjectName(QStringLiteral("pwbut"));
    if (QWidget *parent = pw->parentWidget(); parent && parent->layout()) {
        auto *row = new QWidget(parent);
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        // The layout hands back the item that held the edit; it is ours to delete.
        delete parent->layout()->replaceWidget(pw, row);
        h->addWidget(pw, 1);
        h->addWidget(pwbut);
    }
    connect(pwbut, &QPushButton::clicked, this, &Tupdadmin_f::pwbutClick);
    addsender(pwbut);
}

std::span<const Teditformrec> Tupdadmin_f::table()
{
    static const std::vector<Teditformrec> rows = korv::editrows(korv::admincontrols(true));
    return rows;
}

void Tupdadmin_f::filled()
{
    edit("adminname")->setText(mydata);
    if (tsmvers() < 633 || !datagrid || datagrid->rowCount() == 0)
        return;
    // The server answers "Local"/"LDAP" and "Yes"/"No"/"Default" in its own letter case.
    if (colnum[4] >= 0)
        setselection(combo("auth"), 2, datagrid->cell(colnum[4], 0));
    if (colnum[5] >= 0)
        setselection(combo("ssl"), 1, datagrid->cell(colnum[5], 0));
}

void Tupdadmin_f::pwbutClick()
{
    QLineEdit *pw = edit("password");
    if (pw->text().isEmpty() || running())
        return;
    const korv::AdminCommand c = korv::updadminpwcommand(mydata, pw->text());
    korv::showrefusal(c);
    if (c.text.isEmpty())
        return;
    // The typed password stays until the server took it, so that a refused one can be
    // corrected; a change of one's own password carries the console's logon along.
    const plat::Secret typed(pw->text());
    if (!performcmd(c.text, QStringLiteral("Password was changed"), mytcol, mytserv))
        return;
    korv::followownpassword(mydata, mytserv, mytcol, typed);
    pw->clear();
}

QString Tupdadmin_f::command() const
{
    const QString sync = tsmvers() >= 633 ? combo("sync")->currentText() : QString();
    const korv::AdminCommand c = korv::updadmincommand(mydata, combo("forcep")->currentText(), cmdarg, sync);
    korv::showrefusal(c);
    return c.text;
}
