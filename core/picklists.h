#pragma once
// The pick-list fillers of the dialogs: each asks one ISP server for the names of one kind of
// object and puts them into a list (normally a drop-down's items), after the head rule of
// startpicklist: "append" keeps the items, any other head clears the list and a non-empty head
// becomes its first item. A request that fails adds nothing.
//
// Every filler is one synchronous request with a limit of 20 seconds (10 for the two node
// lists with their own select). collector -1 is the current collector, an empty server the
// main window's current server. Each returns the reply's row count (0 after a failure).

#include "core/jformtarget.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;

namespace korv {
struct RequestResult;

inline constexpr int kPickListLimit = 20;
inline constexpr int kNodeListLimit = 10;

// Runs a filler on the items of combo and puts them back; the combo's text is kept. A fill
// that failed is told by the window the combo is in (Tjform::tellreadfailure).
int fillcombo(QComboBox *combo, const std::function<int(QStringList &)> &filler);
// The same for listtypednodes: the tags go into the items' Qt::UserRole.
int fillcombo(QComboBox *combo, const std::function<int(QList<tlistitem> &)> &filler);

// The requests of the pick-list fillers of this thread that failed since the last call (the
// server, its collector and the code; cancelled when the user stopped a wait); emptied. A
// filler's count cannot tell an empty list from one that could not be read: this can.
[[nodiscard]] RequestResult takepicklistfailures();
// Forgets the failures of fills nobody asked about, before fills whose failures are taken.
void forgetpicklistfailures();
// How many fills of this thread failed (or were stopped) since the failures were last taken:
// a fill that raises it could not be read, and its failure is still left to be told.
int picklistfailurecount();
// While one lives on this thread, a pick list that cannot be filled is left to the window that
// fills it to tell (korv::takepicklistfailures); without one it is told in a box unless a
// window builds.
class PickListsTold
{
public:
    PickListsTold();
    ~PickListsTold();
    PickListsTold(const PickListsTold &) = delete;
    PickListsTold &operator=(const PickListsTold &) = delete;
};
} // namespace korv

// The generic filler: the first column of every row of select.
int listanything(const QString &select, QStringList &list, const QString &head, int collector,
                 const QString &server);

// Fillers with a fixed select. The first four append whatever head says.
int listcontainers(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listfilespaces(QStringList &list, const QString &head, const QString &node, int collector = -1,
                   const QString &server = {});
int liststgpooldirs(QStringList &list, const QString &head, const QString &pool, int collector = -1,
                    const QString &server = {});
int liststgrules(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listdomains(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listnasnodes(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int liststgpools(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listnondiskpools(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listprimarypools(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listcopypools(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listcloudpools(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listdirpools(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listdircloudpools(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listactivedatapools(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listdiskfilepools(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listoptionsets(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listdevclasses(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listfiledevclasses(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listseqdevclasses(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listserverdevclasses(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listlibraries(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listservers(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listdrives(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listadmins(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listadminschedules(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listscripts(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listcollocgroups(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listservergroups(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listplatforms(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listretsets(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
int listretrules(QStringList &list, const QString &head, int collector = -1, const QString &server = {});

// Any filler of the table by name; -1 for a name the table does not hold.
int listnamed(QAnyStringView name, QStringList &list, const QString &head, int collector = -1,
              const QString &server = {}, const QString &filter = {});

// Fillers that build their select.
int listnodes(QStringList &list, const QString &head, const QString &domain, int collector = -1,
              const QString &server = {});
int listpolicysets(QStringList &list, const QString &head, const QString &domain, bool includeactive,
                   int collector = -1, const QString &server = {});
// A domain without a policy set lists the classes of every domain.
int listmgmtclasses(QStringList &list, const QString &head, const QString &domain, const QString &set,
                    int collector = -1, const QString &server = {});
// The policy set argument is not used: the active set is meant.
int listactiveclasses(QStringList &list, const QString &head, const QString &domain, const QString &set,
                      int collector = -1, const QString &server = {});
// Clears the list (no head).
int listclientschedules(QStringList &list, const QString &domain, int collector = -1, const QString &server = {});
// The virtual file spaces with the caller's head, then the file spaces appended; the second count.
int listnasfilespaces(QStringList &list, const QString &head, const QString &node, int collector = -1,
                      const QString &server = {});
// The servers with the caller's head, then the data movers appended; the data mover count.
int listpathsources(QStringList &list, const QString &head, int collector = -1, const QString &server = {});

// Fillers with their own request.
// "domain   schedule" items; always clears, any non-empty head (even "append") comes first.
int listdomainschedules(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
// The virtual machines the collector has seen for the server, upper-cased; the item count.
int listvms(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
// Every node, then "node (agent)" for each of its proxy agents.
int listproxynodes(QStringList &list, const QString &head, int collector = -1, const QString &server = {});
// Client, NAS and server nodes tagged 1, 2 and 3; the head is tagged 0.
int listtypednodes(QList<korv::tlistitem> &list, const QString &head, int collector = -1,
                   const QString &server = {});
