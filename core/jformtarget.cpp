/*
 * Works out which server or servers a window addresses, and turns a node selection into a select
 * and the reply into list entries. The target from resolvetarget carries either a collector for
 * findservslot to search or a view for crosslowestvers to cover. filespaceselect builds SQL that
 * returns node and file space in that column order, sorted by node, and addfilespaces depends on
 * both. Nothing is kept between calls.
 */
#include "jformtarget.h"

#include "wire/colrec.h"
#include "wire/commatext.h"
#include "wire/quoting.h"
#include "platform/stringgrid.h"

#include <algorithm>

namespace korv {

WindowTarget resolvetarget(bool crosscapable, const QString &serv, int col, const tservview &selview,
                           const ViewReader &readview, const QString &currentserver)
{
    WindowTarget t;
    const bool crosscode = col == kColAllOrView || col == kColSelected || col == kColView;
    // With code -4 and a view name, a window without cross support gets currentserver and
    // collector -1; the view name must not end up as a server name.
    if (crosscode && !crosscapable) {
        t.serv = currentserver;
        t.col = -1;
        return t;
    }
    t.serv = serv;
    t.col = col;
    if (!crosscode)
        return t;
    t.crossmode = true;
    t.view = selview;
    // For the ticked servers serv is not looked up as a view name, and selview stays as copied
    // above.
    if (col != kColSelected) {
        if (serv == QStringView(kAllServers)) {
            t.view = tservview::all();
        } else if (readview) {
            // A view that cannot be read whole keeps the current selection.
            if (const std::optional<QByteArray> bytes = readview(serv))
                t.view.assign(*bytes);
        }
    }
    // Codes -2, -3 and -4 all end as -2, so col no longer tells them apart; the difference
    // survives in the view.
    t.col = kColAllOrView;
    return t;
}

int findservslot(const tservarr &servs, int col, const QString &name, int currentcol, int servernum)
{
    // Replaced before the range test, so -1 is refused only when currentcol is out of range
    // itself.
    if (col == -1)
        col = currentcol;
    if (col < 0 || col >= tcolarr::count)
        return -1;
    // servernum is a slot of the current collector, so an empty name on another collector gives
    // -1.
    if (name.isEmpty())
        return col == currentcol && servernum >= 0 && servernum < tservrow::count ? servernum : -1;
    auto look = [&](const tservrow &row) {
        int found = -1;
        // The loop runs on after a match: the same name in slots 3 and 7 gives 7.
        for (int s = 0; s < tservrow::count; ++s)
            if (row[s].inuse() && row[s].con(tservrec::conName).compare(name, Qt::CaseInsensitive) == 0)
                found = s;
        return found;
    };
    int slot = look(servs.row(col));
    // The current collector's servers may be known only from the copy the status pass keeps.
    if (slot < 0 && col == currentcol)
        slot = look(servs.row(-1));
    return slot;
}

int crosslowestvers(const tcolarr &cols, const tservarr &servs, const tservview &view)
{
    // With no qualifying server 999 remains, which passes a versatleast test for 61 (610).
    int lowest = 999;
    for (const ServTarget &t : multiTargets(cols, servs, view, 0))
        lowest = std::min(lowest, int(servs.row(t.col)[t.serv].tsmvers()));
    return lowest;
}

namespace {

// Ends in "and ", so a condition must follow directly.
const QString kJoinNodes = QStringLiteral(
    "select n.node_name,f.filespace_name from nodes n,filespaces f where n.node_name=f.node_name and ");
const QString kJoinOrder = QStringLiteral(" order by n.node_name,filespace_name");
const QString kPlainNodes = QStringLiteral("select node_name,filespace_name from filespaces");
const QString kPlainOrder = QStringLiteral(" order by node_name,filespace_name");

std::optional<QString> refused(const Quoted &q, QString *error)
{
    if (error)
        *error = q.error;
    return std::nullopt;
}

} // namespace

std::optional<QString> filespaceselect(const QString &selection, QString *error)
{
    // Cleared first, so that a caller can tell a refused value (text set) from a selection that
    // cannot be expanded (text empty).
    if (error)
        error->clear();
    // The selection is stored as comma text: a value with a blank or a comma comes quoted.
    const QStringList items = fromcommatext(selection);
    const QString first = items.value(0).trimmed();
    if (first.isEmpty())
        return std::nullopt;
    const QString parm = items.value(1);
    // Only the first letter counts, in either case: "d" and "Domain" both select by domain.
    const QChar kind = first.front().toUpper();

    auto joined = [&](const QString &column, QStringView field) -> std::optional<QString> {
        const Quoted q = sqlstring(field, parm);
        if (!q)
            return refused(q, error);
        return kJoinNodes + column + u'=' + q.text + kJoinOrder;
    };
    auto liked = [&](Like where, QStringView field) -> std::optional<QString> {
        const Quoted q = sqllike(field, parm, where);
        if (!q)
            return refused(q, error);
        return kPlainNodes + QStringLiteral(" where node_name like ") + q.text + kPlainOrder;
    };

    switch (kind.unicode()) {
    case u'A':
        return kPlainNodes + kPlainOrder;
    case u'C':
        return joined(QStringLiteral("n.collocgroup_name"), u"Collocation group");
    case u'D':
        return joined(QStringLiteral("n.domain_name"), u"Domain");
    case u'P':
        return joined(QStringLiteral("n.platform_name"), u"Platform");
    case u'E':
        return liked(Like::Prefix, u"Prefix");
    case u'O':
        return liked(Like::Suffix, u"Postfix");
    case u'S': {
        const Quoted q = sqlstringlist(u"Node", items.mid(1));
        if (!q)
            return refused(q, error);
        return kJoinNodes + QStringLiteral("n.node_name in ") + q.text + kJoinOrder;
    }
    default:
        return std::nullopt;
    }
}

void addfilespaces(const plat::StringGrid &grid, int rows, QList<tlistitem> &list)
{
    rows = std::min(rows, grid.rowCount());
    QString previous;
    for (int r = 0; r < rows; ++r) {
        const QString node = grid.cell(0, r);
        // The test for row 0 is needed because previous starts empty and would equal an empty
        // first node. Rows (A,x), (A,y), (B,x) give A, A#x, A#y, B, B#x.
        if (r == 0 || node != previous)
            list.append({node, 1});
        list.append({node + u'#' + grid.cell(1, r), 2});
        previous = node;
    }
}

void startpicklist(QStringList &list, const QString &head)
{
    if (head == QLatin1String("append"))
        return;
    list.clear();
    if (!head.isEmpty())
        list.append(head);
}

} // namespace korv
