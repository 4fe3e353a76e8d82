/*
 * Turns the entries of the administrator dialogs into command texts and supplies the control table
 * of the register and update dialogs. Each command builder passes the administrator name through
 * the quoting functions before it joins any text, and stops at the first value refused. The result
 * then has an empty text and the error of that value, so a caller tests text and can hand the same
 * result to showrefusal. Ready-made parameter text is appended exactly as it arrives, without a
 * separator.
 */
#include "operations/adminforms.h"

#include "core/dialogblock.h"

#include "platform/uiport.h"
#include "wire/quoting.h"

namespace korv {
namespace {

using enum Ctl;
using enum Val;

// The register dialog's controls and, last, the update dialog's LDAP synchronisation. The
// select columns serve the update dialog.
// clang-format off
const DialogControl kAdminControls[] = {
    {.name = "adminname", .label = "Administrator name :", .maxlen = 64, .help = "#209001"},
    {.name = "password", .label = "Password :", .kind = Password, .maxlen = 64, .help = "#209002"},
    {.name = "forcep", .label = "Force password reset :", .kind = List, .items = "No|Yes", .deflt = "No", .help = "#209003"},
    {.name = "con", .label = "Contact :", .ctlno = 2, .colname = "contact", .maxlen = 255, .help = "#209004"},
    {.name = "passe", .label = "Password expiration (days) :", .ctlno = 1, .colname = "passexp", .maxlen = 5, .help = "#209005", .val = Number, .lo = 0, .hi = 9999},
    {.name = "emailaddress", .label = "Email address :", .ctlno = 3, .colname = "email_address", .vers = 550, .maxlen = 64, .help = "#209006"},
    {.name = "auth", .label = "Authentication :", .kind = List, .ctlno = 4, .colname = "authentication", .vers = 633, .items = "Local|LDAP", .deflt = "Local", .help = "#209007"},
    {.name = "ssl", .label = "SSL required :", .kind = List, .ctlno = 5, .colname = "ssl_required", .vers = 633, .items = "Yes|No|Default", .deflt = "Default", .help = "#209008"},
    {.name = "alert", .label = "Alert :", .kind = List, .ctlno = 6, .colname = "alert_email", .vers = 710, .items = "Yes|No", .deflt = "No", .help = "#209009"},
    {.name = "sessionsec", .label = "Session security:", .kind = List, .ctlno = 7, .colname = "session_security", .vers = 812, .items = "Transitional|Strict", .deflt = "Transitional", .help = "#209010"},
    {.name = "sync", .label = "Sync with LDAP :", .kind = List, .items = "|No|Yes", .help = "#209011"},
};
// clang-format on

AdminCommand refused(const Quoted &q)
{
    // The empty text is what marks a refusal for regadmincommand and showrefusal; the error alone
    // is not enough.
    return {QString(), q.error};
}

} // namespace

std::span<const DialogControl> admincontrols(bool update)
{
    const std::span<const DialogControl> all(kAdminControls);
    // The register dialog gets the table without its last row, so "sync" has to stay last: a row
    // added after it would be the one dropped, and "sync" would appear when registering.
    return update ? all : all.first(all.size() - 1);
}

namespace {

// verb + name + password.
AdminCommand withpassword(const QString &verb, const QString &name, const QString &password)
{
    // The name is checked before the password, so when both are bad only the name's error is
    // reported.
    const Quoted n = ispname(u"Administrator name", name);
    if (!n)
        return refused(n);
    const Quoted p = isppassword(u"Password", password);
    if (!p)
        return refused(p);
    return {verb + n.text + u' ' + p.text, {}};
}

} // namespace

AdminCommand regadmincommand(const QString &name, const QString &password, const QString &forcep,
                             const QString &parms)
{
    AdminCommand c = withpassword(QStringLiteral("reg admin "), name, password);
    // A refused name or password must leave text empty; appending here regardless would turn the
    // refusal into a command. Since parms follows the forcep value directly, it has to begin with
    // its own blank.
    if (!c.text.isEmpty())
        c.text += QStringLiteral(" forcep=") + forcep + parms;
    return c;
}

AdminCommand updadminpwcommand(const QString &name, const QString &password)
{
    return withpassword(QStringLiteral("upd admin "), name, password);
}

AdminCommand updadmincommand(const QString &name, const QString &forcep, const QString &parms,
                             const QString &sync)
{
    const Quoted n = ispname(u"Administrator name", name);
    if (!n)
        return refused(n);
    // An empty sync, the first choice in the control's list, leaves the parameter out altogether,
    // which differs from sending "No".
    return {QStringLiteral("upd admin ") + n.text + QStringLiteral(" forcep=") + forcep + parms +
                (sync.isEmpty() ? QString() : QStringLiteral(" sync=") + sync),
            {}};
}

QString classpart(const AuthClasses &c)
{
    QString list;
    if (c.system)
        list += QStringLiteral("system,");
    if (c.policy)
        list += QStringLiteral("policy,");
    if (c.storage)
        list += QStringLiteral("storage,");
    if (c.oper)
        list += QStringLiteral("operator,");
    if (c.analyst)
        list += QStringLiteral("analyst,");
    if (c.node)
        list += QStringLiteral("node,");
    if (list.isEmpty())
        return {};
    // Each class adds its own trailing comma, so the last one must go: system and node give
    // "system,node,", which becomes "system,node ". The empty list has returned above, because
    // back() needs at least one character.
    list.back() = u' ';
    return QStringLiteral(" cl=") + list;
}

AdminCommand authcommand(const QString &verb, const QString &name, const QString &parms, const AuthClasses &c,
                         const QString &auth, const QString &domain, const QString &node)
{
    const Quoted n = ispname(u"Administrator name", name);
    if (!n)
        return refused(n);
    QString cmd = verb + u' ' + n.text + parms + classpart(c);
    // Authority, domain and node count only together with the node class; without it they are
    // neither checked nor sent. A refused domain or node discards the command built so far.
    if (c.node) {
        cmd += QStringLiteral(" auth=") + auth;
        if (!domain.isEmpty()) {
            const Quoted d = ispname(u"Domain", domain);
            if (!d)
                return refused(d);
            cmd += QStringLiteral(" do=") + d.text;
        }
        if (!node.isEmpty()) {
            const Quoted d = ispname(u"Node", node);
            if (!d)
                return refused(d);
            cmd += QStringLiteral(" no=") + d.text;
        }
    }
    return {cmd, {}};
}

void showrefusal(const AdminCommand &c)
{
    // Stays silent for a built command and also for a result with neither text nor error.
    if (c.text.isEmpty() && !c.error.isEmpty())
        plat::showMessage(QStringLiteral("Error"), c.error);
}

} // namespace korv
