/*
 * Builds the select statements that fill pick lists and turns some grid replies into list items.
 * Fixed selects sit in one constant table, looked up by findpicklist and completed by
 * picklistselect; the other builders join their text from the filters they get. A filter value
 * goes through literal before it enters a statement, and a refused one ends the builder early with
 * the refusal as its result, so callers must test the Quoted before they send its text. Nothing
 * here keeps state between calls.
 */
#include "core/picklisttable.h"

#include "core/jformtarget.h"
#include "platform/stringgrid.h"
#include "wire/commatext.h"

namespace korv {
namespace {

// A row that stops after its select gets PickHead::Rules and no filter. A select with %1 must also
// name its filter field, because picklistselect fills the marker only when that field is set;
// otherwise the %1 would stay in the statement. Names must stay unique, since the lookup returns
// the first match.
constexpr PickListDef kTable[] = {
    {"listcontainers", "select container_name from containers", PickHead::Append},
    {"listdomains", "select domain_name from domains"},
    {"listfilespaces", "select filespace_name from filespaces where node_name=%1 order by filespace_name",
     PickHead::Append, "Node"},
    {"listnasnodes", "select node_name from nodes where upper(nodetype)='NAS' order by node_name"},
    {"liststgpools", "select stgpool_name from stgpools order by stgpool_name"},
    {"listnondiskpools", "select stgpool_name from stgpools where devclass<>'DISK' order by stgpool_name"},
    {"listprimarypools", "select stgpool_name from stgpools where pooltype='PRIMARY' order by stgpool_name"},
    {"listcopypools", "select stgpool_name from stgpools where pooltype='COPY' order by stgpool_name"},
    {"listcloudpools", "select stgpool_name from stgpools where stg_type='CLOUD' order by stgpool_name"},
    {"listdirpools", "select stgpool_name from stgpools where stg_type='DIRECTORY' order by stgpool_name"},
    {"listdircloudpools",
     "select stgpool_name from stgpools where stg_type='DIRECTORY' or stg_type='CLOUD' order by stgpool_name"},
    {"listactivedatapools", "select stgpool_name from stgpools where pooltype='ACTIVEDATA' order by stgpool_name"},
    {"listdiskfilepools",
     "select stgpool_name from stgpools st,devclasses r where st.devclass=r.devclass_name and "
     "(st.devclass='DISK' or r.devtype='FILE') order by stgpool_name"},
    {"liststgpooldirs", "select dir_name from stgpool_dirs where stgpool_name=%1", PickHead::Append, "Storage pool"},
    {"liststgrules", "select rulename from stgrules", PickHead::Append},
    {"listoptionsets", "select optionset_name from cloptsets order by optionset_name"},
    {"listdevclasses", "select devclass_name from devclasses order by devclass_name"},
    {"listfiledevclasses", "select devclass_name from devclasses where devtype='FILE' order by devclass_name"},
    {"listseqdevclasses",
     "select devclass_name from devclasses where devtype<>'FILE' and upper(access_strategy)='SEQUENTIAL' order by "
     "devclass_name"},
    {"listserverdevclasses", "select devclass_name from devclasses where devtype='SERVER' order by devclass_name"},
    {"listlibraries", "select library_name from libraries order by library_name"},
    {"listservers", "select server_name from servers order by server_name"},
    {"listdrives", "select distinct drive_name from drives order by drive_name"},
    {"listadmins", "select admin_name from admins order by admin_name"},
    {"listadminschedules", "select schedule_name from admin_schedules order by schedule_name"},
    {"listscripts", "select name from script_names order by name"},
    {"listcollocgroups", "select distinct collocgroup_name from collocgroup order by collocgroup_name"},
    {"listservergroups", "select distinct group_name from server_group order by group_name"},
    {"listplatforms", "select distinct platform_name from nodes order by platform_name"},
    {"listretsets", "select distinct id from retsets order by id"},
    {"listretrules", "select distinct name from retrules order by name"},
};

// A literal of the filter, named by its field.
Quoted literal(const char *field, const QString &value)
{
    return sqlstring(QString::fromLatin1(field), value);
}

// Wraps finished SQL as it stands, without quoting anything, so values inside must already be
// literals.
Quoted selected(QString text)
{
    return {std::move(text), QString()};
}

} // namespace

// The span, like the pointers from findpicklist, refers to static data: it stays valid and nobody
// frees it.
std::span<const PickListDef> picklisttable()
{
    return kTable;
}

const PickListDef *findpicklist(QAnyStringView name)
{
    for (const PickListDef &d : kTable) {
        // The comparison is case-sensitive: "ListDomains" does not find "listdomains".
        if (QAnyStringView::compare(name, QLatin1StringView(d.name)) == 0)
            return &d;
    }
    return nullptr;
}

Quoted picklistselect(const PickListDef &def, const QString &filter)
{
    const QString select = QLatin1String(def.select);
    // A filter passed for a row without a filter field is ignored.
    if (!def.filter)
        return selected(select);
    const Quoted lit = literal(def.filter, filter);
    if (!lit)
        return lit;
    // A single arg call does not scan the inserted text again, so a literal that itself contains
    // %1 stays intact.
    return selected(select.arg(lit.text));
}

Quoted nodesselect(const QString &domain)
{
    QString s = QStringLiteral("select node_name from nodes");
    if (!domain.isEmpty()) {
        const Quoted d = literal("Domain", domain);
        if (!d)
            return d;
        // The condition has to go in before the order by that the return adds; an empty domain
        // leaves it out and lists the nodes of every domain.
        s += QStringLiteral(" where domain_name=") + d.text;
    }
    return selected(s + QStringLiteral(" order by node_name"));
}

Quoted policysetsselect(const QString &domain, bool includeactive)
{
    // Without distinct, a set name used in several domains would come back once per domain when no
    // domain narrows the list.
    QString s = QStringLiteral("select distinct set_name from policysets");
    if (!domain.isEmpty()) {
        const Quoted d = literal("Domain", domain);
        if (!d)
            return d;
        s += QStringLiteral(" where domain_name=") + d.text;
    }
    // The first condition needs "where", a second one "and": the text goes straight after the
    // table name when domain is empty, and after the domain condition otherwise.
    if (!includeactive)
        s += domain.isEmpty() ? QStringLiteral(" where set_name<>'ACTIVE'") : QStringLiteral(" and set_name<>'ACTIVE'");
    return selected(s);
}

// A set without a domain is ignored as well, and a value left unused this way is not checked by
// the quoting either. There is no distinct, so a class name found in several domains or sets comes
// back more than once.
Quoted mgmtclassesselect(const QString &domain, const QString &set)
{
    QString s = QStringLiteral("select class_name from mgmtclasses");
    // Both or nothing: a domain without a set lists the classes of every domain.
    if (!domain.isEmpty() && !set.isEmpty()) {
        const Quoted d = literal("Domain", domain);
        if (!d)
            return d;
        const Quoted p = literal("Policy set", set);
        if (!p)
            return p;
        s += QStringLiteral(" where domain_name=") + d.text + QStringLiteral(" and set_name=") + p.text;
    }
    return selected(s);
}

Quoted activeclassesselect(const QString &domain)
{
    // The fixed condition is there in both cases, so the optional domain can follow with a plain
    // "and".
    QString s = QStringLiteral("select class_name from mgmtclasses where set_name='ACTIVE'");
    if (!domain.isEmpty()) {
        const Quoted d = literal("Domain", domain);
        if (!d)
            return d;
        s += QStringLiteral(" and domain_name=") + d.text;
    }
    return selected(s);
}

Quoted clientschedulesselect(const QString &domain)
{
    // Unlike in nodesselect, an empty domain does not drop the condition; it goes to the quoting
    // like any other value.
    const Quoted d = literal("Domain", domain);
    if (!d)
        return d;
    return selected(QStringLiteral("select schedule_name from client_schedules where domain_name=") + d.text);
}

Quoted vfsmappingsselect(const QString &node)
{
    const Quoted n = literal("Node", node);
    if (!n)
        return n;
    return selected(QStringLiteral("select virtual_fs_name from vfsmappings where node_name=") + n.text);
}

// Uses the same condition as the listfilespaces row but has no order by, so the order of the names
// is not fixed.
Quoted nasfilespacesselect(const QString &node)
{
    const Quoted n = literal("Node", node);
    if (!n)
        return n;
    return selected(QStringLiteral("select filespace_name from filespaces where node_name=") + n.text);
}

QStringList proxynodeitems(const plat::StringGrid &grid, int rows)
{
    QStringList out;
    // The count is taken from the caller and not compared with the grid here.
    for (int r = 0; r < rows; ++r) {
        const QString node = grid.cell(0, r);
        out.append(node);
        // A row with node N1 and agents "A1,A2" gives three items: "N1", "N1 (A1)" and "N1 (A2)".
        for (const QString &agent : fromcommatext(grid.cell(1, r)))
            out.append(node + QStringLiteral(" (") + agent + u')');
    }
    return out;
}

int nodetypetag(QStringView type)
{
    // Only the first letter counts, in either case: "nas" gives 2, and an empty type falls through
    // to 0.
    if (type.startsWith(u'C', Qt::CaseInsensitive))
        return 1;
    if (type.startsWith(u'N', Qt::CaseInsensitive))
        return 2;
    if (type.startsWith(u'S', Qt::CaseInsensitive))
        return 3;
    return 0;
}

QList<tlistitem> typednodeitems(const plat::StringGrid &grid, int rows)
{
    QList<tlistitem> out;
    for (int r = 0; r < rows; ++r) {
        const int tag = nodetypetag(grid.cell(1, r));
        // Tag 0 skips the row, so the result can be shorter than rows and an item's index need not
        // match its grid row.
        if (tag)
            out.append({grid.cell(0, r), tag});
    }
    return out;
}

} // namespace korv
