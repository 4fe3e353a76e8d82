#include "operations/adminforms.h"

#include "platform/uiport.h"
#include "wire/quoting.h"

namespace korv {
namespace {

AdminCommand refused(const Quoted &q)
{
    return {QString(), q.error};
}

} // namespace

AdminCommand regadmincommand(const QString &name, const QString &password, const QString &forcep,
                             const QString &parms)
{
    const Quoted n = ispname(u"Administrator name", name);
    if (!n)
        return refused(n);
    const Quoted p = isppassword(u"Password", password);
    if (!p)
        return refused(p);
    return {QStringLiteral("reg admin ") + n.text + u' ' + p.text + QStringLiteral(" forcep=") + forcep + parms, {}};
}

AdminCommand updadminpwcommand(const QString &name, const QString &password)
{
    const Quoted n = ispname(u"Administrator name", name);
    if (!n)
        return refused(n);
    const Quoted p = isppassword(u"Password", password);
    if (!p)
        return refused(p);
    return {QStringLiteral("upd admin ") + n.text + u' ' + p.text, {}};
}

AdminCommand updadmincommand(const QString &name, const QString &forcep, const QString &parms, const QString &sync)
{
    const Quoted n = ispname(u"Administrator name", name);
    if (!n)
        return refused(n);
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
    if (c.text.isEmpty() && !c.error.isEmpty())
        plat::showMessage(QStringLiteral("Error"), c.error);
}

} // namespace korv
