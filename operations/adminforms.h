#pragma once
// The command texts of the administrator dialogs, free of widgets: names through the quoting
// module, passwords bare when they are one plain word and quoted otherwise.

#include <QString>

#include <span>

namespace korv {

struct DialogControl;

// The controls of the register dialog, and with update those of the update dialog (the same
// and the LDAP synchronisation).
std::span<const DialogControl> admincontrols(bool update);

struct AdminCommand
{
    QString text;  // empty when refused
    QString error; // why, naming the field
};

// "reg admin NAME PASSWORD forcep=F" + the parameter text.
AdminCommand regadmincommand(const QString &name, const QString &password, const QString &forcep,
                             const QString &parms);
// "upd admin NAME PASSWORD".
AdminCommand updadminpwcommand(const QString &name, const QString &password);
// "upd admin NAME forcep=F" + the parameter text, then " sync=S" when sync is given.
AdminCommand updadmincommand(const QString &name, const QString &forcep, const QString &parms,
                             const QString &sync);

// The classes of the grant and revoke dialogs in their order: system, policy, storage,
// operator, analyst, node.
struct AuthClasses
{
    bool system = false, policy = false, storage = false, oper = false, analyst = false, node = false;
};
// " cl=system,policy" (with the list's last comma made a blank: " cl=system,policy "), or empty.
QString classpart(const AuthClasses &c);
// verb ("grant auth" or "revoke auth") + name + dom and stg parameters + the class part, then
// for node authority " auth=A" and " do=D" / " no=N" when chosen.
AdminCommand authcommand(const QString &verb, const QString &name, const QString &parms, const AuthClasses &c,
                         const QString &auth, const QString &domain, const QString &node);

// Shows a refused command's reason in an error box.
void showrefusal(const AdminCommand &c);

} // namespace korv
