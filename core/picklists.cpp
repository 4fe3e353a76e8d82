/*
 * Turns server replies into the choices of lists and drop-downs. A filler takes its select from
 * the pick-list table, a builder or a constant, ask() sends it synchronously, and the rows are
 * added after the head rule has been applied. A failed request yields 0 rows and is recorded in a
 * per-thread store. fillcombo empties that store before the filler runs and takes it afterwards,
 * to mark the combo and tell its window. A per-thread counter keeps the message box away while a
 * window does the telling.
 */
#include "core/picklists.h"

#include "core/picklisttable.h"
#include "core/choicesread.h"
#include "core/jform.h"
#include "core/request.h"
#include "core/handlerc.h"
#include "core/unread.h"
#include "wire/exchange.h"
#include "wire/colrec.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "wire/trace.h"
#include "platform/stringgrid.h"
#include "platform/softassert.h"
#include "platform/uiport.h"

#include <QComboBox>

namespace {

// The failed fills of this thread not yet taken.
thread_local korv::RequestResult t_failures;
// Fills whose failures a window tells (korv::PickListsTold) are under way.
thread_local int t_windowtells = 0;

// A pick list that could not be filled is told, so that its missing choices are not taken for
// none: by the window that builds now, else (a dialog) in a box. Quiet where the request routine
// has said why already, and after a wait the user stopped.
void tellunfilled(int rc, int collector, const QString &server)
{
    // Here 52, 53 and 137 are logon refusals: expired password, unknown administrator, wrong
    // password. Staying quiet loses nothing, since ask() has recorded the failure before it calls
    // this.
    if (korv::answered(rc) || korv::lastrequestcancelled() || korv::windowbuilds() || t_windowtells > 0 ||
        rc == proto::kRcRefused || rc == 52 || rc == 53 || rc == 137 || rc == 9997 ||
        !korv::rcmessage(rc, 0).isEmpty())
        return;
    const int col = collector < 0 ? currentcol : collector;
    const QString name = !server.isEmpty()         ? server
                         : servernum >= 0 && servernum < tservrow::count ? servarr.row(-1)[servernum].con(tservrec::conName)
                                                                         : QString();
    plat::showMessage(QStringLiteral("Error"),
                      QStringLiteral("The choices of a list could not be read") +
                          (name.isEmpty() ? QString() : QStringLiteral(" from ") + name) + QStringLiteral(": ") +
                          korv::failurereason(rc, korv::collectorname(col)));
}

// One select into grid; the rows delivered when the request succeeded, else 0.
int ask(QChar kind, const QString &select, int collector, const QString &server, int limit, plat::StringGrid &grid)
{
    int rc = 0;
    const int rows = testcmd(kind, select, {}, {}, {}, server, korv::Receiver::of(grid), collector, rc, nullptr, limit);
    if (rc != 0) {
        tracelog(QStringLiteral("pick list: rc %1 for %2").arg(rc).arg(select));
        // A stopped wait only sets a flag. Other failures are stored with server and collector
        // already resolved, because currentcol and servernum may have changed by the time the
        // failure is told.
        if (korv::lastrequestcancelled()) {
            t_failures.cancelled = true;
        } else {
            const QString serv = !server.isEmpty() ? server
                                 : servernum >= 0 && servernum < tservrow::count
                                     ? servarr.row(-1)[servernum].con(tservrec::conName)
                                     : QString();
            ++t_failures.asked;
            t_failures.record(serv, collector < 0 ? currentcol : collector, rc);
        }
        tellunfilled(rc, collector, server);
        return 0;
    }
    // A negative count becomes 0, so callers can loop over the result and return it as it is.
    return std::max(0, rows);
}

// The select, or nothing after telling the user why a filter cannot be used.
std::optional<QString> usable(const korv::Quoted &select)
{
    if (select)
        return select.text;
    plat::showMessage(QStringLiteral("Error"), select.error);
    return std::nullopt;
}

int simple(const char *name, QStringList &list, const QString &head, int collector, const QString &server,
           const QString &filter = {})
{
    return listnamed(QLatin1String(name), list, head, collector, server, filter);
}

int built(const korv::Quoted &select, QStringList &list, const QString &head, int collector, const QString &server)
{
    // The head rule runs before the select is checked, so a refused filter still leaves the list
    // started and returns 0. listanything then appends, which leaves that head in place.
    korv::startpicklist(list, head);
    const std::optional<QString> s = usable(select);
    return s ? listanything(*s, list, QStringLiteral("append"), collector, server) : 0;
}

} // namespace

namespace korv {

RequestResult takepicklistfailures()
{
    return std::exchange(t_failures, RequestResult{});
}

int picklistfailurecount()
{
    // Two recorded failures and a stopped wait give 3. The stop is a flag, so it adds at most 1.
    return int(t_failures.failed.size()) + (t_failures.cancelled ? 1 : 0);
}

void forgetpicklistfailures()
{
    t_failures = RequestResult{};
}

PickListsTold::PickListsTold()
{
    // A count rather than a flag lets these objects nest: with two alive, the end of the inner one
    // leaves 1 and the box stays suppressed. The counter is thread-local, so an object must end on
    // the thread that created it.
    ++t_windowtells;
}

PickListsTold::~PickListsTold()
{
    --t_windowtells;
}

namespace {
// The dynamic property that marks a drop-down whose fill failed.
constexpr const char *kUnread = "korvChoicesUnread";
} // namespace

void setchoicesread(QComboBox *combo, bool read)
{
    // Setting an invalid QVariant removes the dynamic property, so a later successful fill leaves
    // no trace of an earlier failure.
    if (combo)
        combo->setProperty(kUnread, read ? QVariant() : QVariant(true));
}

bool choicesread(const QWidget *combo)
{
    // A null combo or one never marked counts as read: the absent property gives an invalid
    // QVariant, whose toBool() is false.
    return !combo || !combo->property(kUnread).toBool();
}

namespace {

// The window combo is in; nullptr for a combo of a dialog, also of one a window owns: the
// dialog is what the user looks at, not the window behind it.
Tjform *windowof(QComboBox *combo)
{
    // The cast comes before the isWindow() test so that a Tjform which is itself top-level is
    // found; the other order would return nullptr for it.
    for (QWidget *w = combo; w; w = w->parentWidget()) {
        if (auto *window = qobject_cast<Tjform *>(w))
            return window;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

// Tells the window combo is in what its fill could not read; fills of others stay untold. A
// fill that failed or was stopped marks the combo (korv::choicesread).
void tellfill(QComboBox *combo, const RequestResult &failures)
{
    // Runs after a complete fill too, to clear an earlier mark. In a dialog the mark is all that
    // is set here.
    setchoicesread(combo, failures.complete());
    if (failures.complete())
        return;
    if (Tjform *window = windowof(combo))
        window->tellreadfailure(failures);
}

// Runs filler; a window tells what its combo's fill could not read, a dialog's fill is told in
// a box.
template <class Items> int fillfor(QComboBox *combo, const std::function<int(Items &)> &filler, Items &items)
{
    // The guard must live through the filler call, because tellunfilled checks the counter while
    // the request is being handled.
    if (windowof(combo)) {
        const PickListsTold told;
        return filler(items);
    }
    return filler(items);
}

} // namespace

int fillcombo(QComboBox *combo, const std::function<int(QStringList &)> &filler)
{
    // Failures of fills nobody asked about are not this fill's.
    forgetpicklistfailures();
    // The present items go in first so that a filler with the "append" head can keep them; any
    // other head clears this copy, not the combo.
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    // Saved before clear() drops it. If a combo that is not editable no longer offers this text,
    // findText gives -1 and nothing is selected.
    const QString text = combo->currentText();
    const int n = fillfor(combo, filler, items);
    combo->clear();
    combo->addItems(items);
    if (combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentIndex(combo->findText(text));
    tellfill(combo, takepicklistfailures());
    return n;
}

int fillcombo(QComboBox *combo, const std::function<int(QList<tlistitem> &)> &filler)
{
    // Failures of fills nobody asked about are not this fill's.
    forgetpicklistfailures();
    // itemData reads Qt::UserRole, where addItem below puts the tag, so kept items retain theirs;
    // an item without data reads as tag 0.
    QList<tlistitem> items;
    for (int i = 0; i < combo->count(); ++i)
        items.append({combo->itemText(i), combo->itemData(i).toInt()});
    const int n = fillfor(combo, filler, items);
    combo->clear();
    for (const tlistitem &it : items)
        combo->addItem(it.text, it.object);
    tellfill(combo, takepicklistfailures());
    return n;
}

} // namespace korv

int listanything(const QString &select, QStringList &list, const QString &head, int collector, const QString &server)
{
    plat::StringGrid grid;
    // The list is not touched until the reply is in. After a failure rows is 0, so it holds just
    // what the head rule leaves.
    const int rows = ask(u's', select, collector, server, korv::kPickListLimit, grid);
    korv::startpicklist(list, head);
    for (int r = 0; r < rows; ++r)
        list.append(grid.cell(0, r));
    return rows;
}

int listnamed(QAnyStringView name, QStringList &list, const QString &head, int collector, const QString &server,
              const QString &filter)
{
    const korv::PickListDef *def = korv::findpicklist(name);
    // An unknown name returns -1 with the list untouched, unlike the 0 of an empty or failed
    // reply.
    if (!KORV_SOFT_ASSERT(def))
        return -1;
    // A table entry marked Append overrides the caller's head, so existing items survive even a
    // call with an empty head.
    const QString h = def->head == korv::PickHead::Append ? QStringLiteral("append") : head;
    return built(korv::picklistselect(*def, filter), list, h, collector, server);
}

// The function's own name, turned into text by #fn, is the key looked up in the table. A name the
// table lacks still compiles and shows only at run time, as a soft assert and -1.
#define KORV_PICKLIST(fn)                                                                    \
    int fn(QStringList &list, const QString &head, int collector, const QString &server)     \
    {                                                                                        \
        return simple(#fn, list, head, collector, server);                                   \
    }
KORV_PICKLIST(listcontainers)
KORV_PICKLIST(liststgrules)
KORV_PICKLIST(listdomains)
KORV_PICKLIST(listnasnodes)
KORV_PICKLIST(liststgpools)
KORV_PICKLIST(listnondiskpools)
KORV_PICKLIST(listprimarypools)
KORV_PICKLIST(listcopypools)
KORV_PICKLIST(listcloudpools)
KORV_PICKLIST(listdirpools)
KORV_PICKLIST(listdircloudpools)
KORV_PICKLIST(listactivedatapools)
KORV_PICKLIST(listdiskfilepools)
KORV_PICKLIST(listoptionsets)
KORV_PICKLIST(listdevclasses)
KORV_PICKLIST(listfiledevclasses)
KORV_PICKLIST(listseqdevclasses)
KORV_PICKLIST(listserverdevclasses)
KORV_PICKLIST(listlibraries)
KORV_PICKLIST(listservers)
KORV_PICKLIST(listdrives)
KORV_PICKLIST(listadmins)
KORV_PICKLIST(listadminschedules)
KORV_PICKLIST(listscripts)
KORV_PICKLIST(listcollocgroups)
KORV_PICKLIST(listservergroups)
KORV_PICKLIST(listplatforms)
KORV_PICKLIST(listretsets)
KORV_PICKLIST(listretrules)
#undef KORV_PICKLIST

int listfilespaces(QStringList &list, const QString &head, const QString &node, int collector, const QString &server)
{
    return simple("listfilespaces", list, head, collector, server, node);
}

int liststgpooldirs(QStringList &list, const QString &head, const QString &pool, int collector, const QString &server)
{
    return simple("liststgpooldirs", list, head, collector, server, pool);
}

int listnodes(QStringList &list, const QString &head, const QString &domain, int collector, const QString &server)
{
    return built(korv::nodesselect(domain), list, head, collector, server);
}

int listpolicysets(QStringList &list, const QString &head, const QString &domain, bool includeactive, int collector,
                   const QString &server)
{
    return built(korv::policysetsselect(domain, includeactive), list, head, collector, server);
}

int listmgmtclasses(QStringList &list, const QString &head, const QString &domain, const QString &set, int collector,
                    const QString &server)
{
    return built(korv::mgmtclassesselect(domain, set), list, head, collector, server);
}

int listactiveclasses(QStringList &list, const QString &head, const QString &domain, const QString &,
                      int collector, const QString &server)
{
    return built(korv::activeclassesselect(domain), list, head, collector, server);
}

int listclientschedules(QStringList &list, const QString &domain, int collector, const QString &server)
{
    return built(korv::clientschedulesselect(domain), list, QString(), collector, server);
}

int listnasfilespaces(QStringList &list, const QString &head, const QString &node, int collector,
                      const QString &server)
{
    // The second fill must append, or it would clear the mappings just listed. With 3 mappings and
    // 5 file spaces, 8 items follow the head and the result is 5. A failed first request does not
    // stop the second.
    built(korv::vfsmappingsselect(node), list, head, collector, server);
    return built(korv::nasfilespacesselect(node), list, QStringLiteral("append"), collector, server);
}

int listpathsources(QStringList &list, const QString &head, int collector, const QString &server)
{
    // With 4 servers and 2 data movers this returns 2, so a result of 0 does not mean an empty
    // list.
    listservers(list, head, collector, server);
    return listanything(QLatin1String(korv::kDataMoversSelect), list, QStringLiteral("append"), collector, server);
}

int listdomainschedules(QStringList &list, const QString &head, int collector, const QString &server)
{
    plat::StringGrid grid;
    const int rows = ask(u's', QLatin1String(korv::kDomainSchedulesSelect), collector, server, 0, grid);
    // startpicklist is bypassed because it would take "append" as an order to keep the items.
    list.clear();
    if (!head.isEmpty())
        list.append(head);
    for (int r = 0; r < rows; ++r)
        list.append(grid.cell(0, r) + QStringLiteral("   ") + grid.cell(1, r));
    return rows;
}

int listvms(QStringList &list, const QString &head, int collector, const QString &server)
{
    plat::StringGrid grid;
    const int rows = ask(u'N', QStringLiteral("B"), collector, server, korv::kPickListLimit, grid);
    korv::startpicklist(list, head);
    // Row 0 is the reply's heading.
    for (int r = 1; r < rows; ++r)
        list.append(grid.cell(0, r).toUpper());
    // The size includes the head and any kept items: a reply of 4 rows gives 3 names, so an empty
    // head returns 3 and a head text returns 4.
    return int(list.size());
}

int listproxynodes(QStringList &list, const QString &head, int collector, const QString &server)
{
    plat::StringGrid grid;
    const int rows = ask(u'S', QLatin1String(korv::kProxyNodesSelect), collector, server, korv::kNodeListLimit, grid);
    korv::startpicklist(list, head);
    list.append(korv::proxynodeitems(grid, rows));
    return rows;
}

int listtypednodes(QList<korv::tlistitem> &list, const QString &head, int collector, const QString &server)
{
    plat::StringGrid grid;
    const int rows = ask(u'S', QLatin1String(korv::kTypedNodesSelect), collector, server, korv::kNodeListLimit, grid);
    // The head rule of startpicklist, spelled out for tagged items: "append" keeps what is there,
    // an empty head only clears.
    if (head != QLatin1String("append")) {
        list.clear();
        if (!head.isEmpty())
            list.append({head, 0});
    }
    list.append(korv::typednodeitems(grid, rows));
    return rows;
}
