#include "operations/revoauth.h"

#include <QCheckBox>
#include <QLineEdit>

Trevoauth_f::Trevoauth_f(QWidget *owner)
    : Tgrantauth_f(owner, revokespec(), "revoke auth")
{
    setObjectName(QStringLiteral("revoauth_f"));
}

std::span<const Teditformrec> Trevoauth_f::table()
{
    return Tgrantauth_f::table();
}

void Trevoauth_f::filled()
{
    edit("adminname")->setText(mydata);
    // Any class may be revoked, the analyst class of older servers too.
    check("anacl")->setVisible(true);
}
