#pragma once
// The pick lists of the dialogs as data: one row per kind of ISP object with the select that
// names them and how the list's head is treated, plus the selects that depend on a filter and
// the rules that turn replies into items. No requests and no widgets: the fillers in
// core/picklists.h send these selects.
//
// Filters typed by the user (a domain, a node, a pool) enter the selects as SQL literals
// through the quoting module; a filter it refuses gives no select.

#include "wire/quoting.h"

#include <QAnyStringView>
#include <QList>
#include <QString>
#include <QStringList>

#include <span>

namespace plat {
class StringGrid;
}

namespace korv {

struct tlistitem;

enum class PickHead
{
    Rules,  // the head rule of startpicklist
    Append, // the items always go after those the list has, whatever head says
};

struct PickListDef
{
    const char *name;   // the filler's name
    const char *select; // with "%1" where the filter goes as an SQL literal
    PickHead head = PickHead::Rules;
    const char *filter = nullptr; // the filter's field name, nullptr when there is none
};

// Every filler with a fixed select.
std::span<const PickListDef> picklisttable();
const PickListDef *findpicklist(QAnyStringView name);

// The select of a row; filter fills "%1".
Quoted picklistselect(const PickListDef &def, const QString &filter = {});

// The fillers that build their select.
Quoted nodesselect(const QString &domain);
Quoted policysetsselect(const QString &domain, bool includeactive);
Quoted mgmtclassesselect(const QString &domain, const QString &set);
Quoted activeclassesselect(const QString &domain);
Quoted clientschedulesselect(const QString &domain);
Quoted vfsmappingsselect(const QString &node);
Quoted nasfilespacesselect(const QString &node);

// The selects of the fillers with their own request.
inline constexpr char kDomainSchedulesSelect[] = "select domain_name,schedule_name from client_schedules";
inline constexpr char kProxyNodesSelect[] = "select node_name,proxy_agent from nodes order by node_name";
inline constexpr char kTypedNodesSelect[] = "select node_name,nodetype from nodes order by node_name";
inline constexpr char kDataMoversSelect[] = "select mover_name from datamovers order by mover_name";

// The items of rows (node, proxy agents): the node, then "node (agent)" for every agent.
QStringList proxynodeitems(const plat::StringGrid &grid, int rows);
// The tag of a node type: 1 client (C...), 2 NAS (N...), 3 server (S...), 0 left out.
int nodetypetag(QStringView type);
// The items of rows (node, node type) with their tags; nodes of other types are left out.
QList<tlistitem> typednodeitems(const plat::StringGrid &grid, int rows);

} // namespace korv
