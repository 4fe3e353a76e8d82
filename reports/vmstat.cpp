/*
 * Lists the file spaces that hold virtual machine data, with their sizes and last backup, and
 * starts commands on the selected ones. buildcontent runs one select for VMware and one for
 * Hyper-V, then merges both replies into one list and works out each machine's name from its file
 * space name. The two actions take the node and file space id from list columns 2 and 5, so the
 * select, the column definitions and the commands have to keep the same order.
 */
#include "reports/vmstat.h"

#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <algorithm>
#include <array>

namespace korv {

// Cuts at the first dash only, so dashes in the machine's own name survive: "FULL-web-01" gives
// "web-01". Without a dash the name is empty.
QString vmwarevmname(const QString &filespace)
{
    const qsizetype dash = filespace.indexOf(u'-');
    return dash < 0 ? QString() : filespace.mid(dash + 1);
}

// Takes what stands between the first "}\" and the next backslash: "{id}\web1\c" gives "web1". If
// no backslash follows, the rest of the text is the name.
QString hypervvmname(const QString &filespace)
{
    const qsizetype a = filespace.indexOf(QStringLiteral("}\\"));
    if (a < 0)
        return {};
    const qsizetype from = a + 2;
    const qsizetype b = filespace.indexOf(u'\\', from);
    return b < 0 ? filespace.mid(from) : filespace.mid(from, b - from);
}

// For 3 machines starting with web1 the question ends in "these 3 VMs : web1 and 2 more?", as the
// named one is taken off the count.
QString vmactionquestion(const QString &action, const QString &vm, int count)
{
    if (count <= 1)
        return QStringLiteral("Are you sure you want to %1 this VM : %2?").arg(action, vm);
    return QStringLiteral("Are you sure you want to %1 these %2 VMs : %3 and %4 more?")
        .arg(action)
        .arg(count)
        .arg(vm)
        .arg(count - 1);
}

} // namespace korv

namespace {

// backup_end is selected twice because it feeds two columns, the date and the days since. The join
// needs the node as well as the file space name, since different nodes can use the same name. A
// file space appears once for each occupancy row that matches, and copy pools are left out.
QString vmstatselect(const char *where)
{
    return QStringLiteral(
               "select f.filespace_name,f.node_name,backup_end,backup_end,f.filespace_id,o.physical_mb,"
               "o.logical_mb,o.reporting_mb from filespaces f,occupancy o where ") +
           QLatin1String(where) +
           QStringLiteral(
               " and f.filespace_name=o.filespace_name and f.node_name=o.node_name and o.stgpool_name in "
               "(select stgpool_name from stgpools where pooltype<>'COPY')");
}

} // namespace

using korv::ListAction;
using korv::ListColumn;

Tvmstat_f::Tvmstat_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("vmstat_f"));
    setWindowTitle(QStringLiteral("VMWare and Hyper-V data status"));
    capsave = windowTitle();
    list = new korv::ListBlock(
        this,
        {ListColumn(QStringLiteral("Server"), 80), ListColumn(QStringLiteral("VM name"), 150),
         ListColumn(QStringLiteral("Node taking backup"), 150),
         ListColumn(QStringLiteral("Last backup"), 120, -17),
         ListColumn(QStringLiteral("Days since last backup"), 130, -22, {}, 0, false),
         ListColumn(QStringLiteral("FSID"), 50, -1, {}, 0, false),
         ListColumn(QStringLiteral("Physical"), 70, -3, {}, 0, false),
         ListColumn(QStringLiteral("Logical"), 70, -3, {}, 0, false),
         ListColumn(QStringLiteral("Reporting"), 70, -3, {}, 0, false),
         ListColumn(QStringLiteral("Type"), 70)},
        {ListAction(QStringLiteral("Decommission VM"), QStringLiteral("DecommissionVM1"), 0, 1, {},
                    [this] { DecommissionVM1Click(); }),
         ListAction(QStringLiteral("Delete all data for this VM"), QStringLiteral("Deletefilespace1"), 0, 1,
                    {}, [this] { Deletefilespace1Click(); })});
    Loaded();
}

void Tvmstat_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid &rows = list->newrows();
    // Each kind keeps its own reply, because the merge below needs to know which naming rule and
    // type label a row gets.
    struct Part
    {
        const char *where;
        bool hyperv;
        plat::StringGrid reply;
    };
    std::array<Part, 2> parts{
        {{"f.filespace_type='API:TSMVM'", false, {}}, {"f.filespace_name like '%Hyper-V%'", true, {}}}};
    // Failures of both selects are gathered before any row is merged, since a failure in the
    // second must also hold back rows from the first.
    QList<korv::ServerFailure> failed;
    for (Part &p : parts)
        failed.append(
            list->report(scope, mydomulticmd(u'S', vmstatselect(p.where), {}, {}, {}, p.reply, 630)).failed);
    // A server that did not answer one of the selects shows none of its machines, as if it had
    // answered neither: the machines of the other kind alone would be taken for all it has (and
    // acted on as the first row). The list keeps what it showed of that server, out of date.
    const auto unanswered = [&](const QString &serv, int col) {
        // The number stored with the row's server cell must match as well as the name, which may
        // be in its plain form or as serverlabel writes it.
        return std::any_of(failed.begin(), failed.end(), [&](const korv::ServerFailure &f) {
            return f.col == col && (serv.compare(f.serv, Qt::CaseInsensitive) == 0 ||
                                    serv.compare(serverlabel(f.serv, f.col), Qt::CaseInsensitive) == 0);
        });
    };
    int n = 0;
    for (const Part &p : parts)
        for (int r = 0; r < std::min(p.reply.tag(), p.reply.rowCount()); ++r) {
            const QString fs = p.reply.cell(1, r);
            // Column 0 of the reply is the server, so the selected fields start at 1 and this
            // tests the node name. Rows without a node are skipped.
            if (p.reply.cell(2, r).trimmed().isEmpty() ||
                unanswered(p.reply.cell(0, r), p.reply.object(0, r)))
                continue;
            rows.setRowCount(n + 1);
            rows.setCell(0, n, p.reply.cell(0, r));
            rows.setObject(0, n, p.reply.object(0, r));
            rows.setCell(1, n, p.hyperv ? korv::hypervvmname(fs) : korv::vmwarevmname(fs));
            // Columns 2 to 8 line up one to one with the select: node, the date twice, the id and
            // three sizes. Only the file space name is replaced, by the machine's name.
            for (int c = 2; c <= 8; ++c)
                rows.setCell(c, n, p.reply.cell(c, r).trimmed());
            rows.setCell(9, n, p.hyperv ? QStringLiteral("Hyper-V") : QStringLiteral("VMWare"));
            ++n;
        }
    // No row is one empty row: the rows shown before stay when nothing came.
    rows.setRowCount(std::max(1, n));
    // The tag holds the true count, so 0 tells the one empty row apart from a real one.
    rows.setTag(n);
    list->show();
}

void Tvmstat_f::DecommissionVM1Click()
{
    // Both ends of the selection are included: rows 3 to 5 make 3, and the count never drops below
    // 1.
    const int count = std::max(1, list->hg->sel2 - list->hg->sel1 + 1);
    if (plat::ui().messageBox(
            QStringLiteral("Attention"),
            korv::vmactionquestion(QStringLiteral("decommission"), list->hg->cell(1), count),
            plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    // 2 and 5 are the list columns that fill the two placeholders, the node and the file space id,
    // which is why the command says namet=fsid.
    if (list->hg->docommand(QStringLiteral("decommission vm %s %s namet=fsid"), 2, 5))
        list->message(QStringLiteral("Decommission job has been started"));
}

void Tvmstat_f::Deletefilespace1Click()
{
    const int count = std::max(1, list->hg->sel2 - list->hg->sel1 + 1);
    if (plat::ui().messageBox(
            QStringLiteral("Attention"),
            korv::vmactionquestion(QStringLiteral("delete all data for"), list->hg->cell(1), count),
            plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
    // Unlike the decommission, this passes a callback that reads the list again, as deleted file
    // spaces should no longer show.
    if (list->hg->docommand(QStringLiteral("del fi %s %s namet=fsid"), 2, 5, [this] { updatecontent(); }))
        list->message(QStringLiteral("Deletion job(s) has been started"));
}
