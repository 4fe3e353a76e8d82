#include "reports/vmstat.h"

#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

namespace korv {

QString vmwarevmname(const QString &filespace)
{
    const qsizetype dash = filespace.indexOf(u'-');
    return dash < 0 ? QString() : filespace.mid(dash + 1);
}

QString hypervvmname(const QString &filespace)
{
    const qsizetype a = filespace.indexOf(QStringLiteral("}\\"));
    if (a < 0)
        return {};
    const qsizetype from = a + 2;
    const qsizetype b = filespace.indexOf(u'\\', from);
    return b < 0 ? filespace.mid(from) : filespace.mid(from, b - from);
}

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
    int n = 0;
    const auto append = [&](const char *where, bool hyperv) {
        plat::StringGrid reply;
        list->report(scope, mydomulticmd(u'S', vmstatselect(where), {}, {}, {}, reply, 630));
        for (int r = 0; r < std::min(reply.tag(), reply.rowCount()); ++r) {
            const QString fs = reply.cell(1, r);
            if (reply.cell(2, r).trimmed().isEmpty())
                continue;
            rows.setRowCount(n + 1);
            rows.setCell(0, n, reply.cell(0, r));
            rows.setObject(0, n, reply.object(0, r));
            rows.setCell(1, n, hyperv ? korv::hypervvmname(fs) : korv::vmwarevmname(fs));
            for (int c = 2; c <= 8; ++c)
                rows.setCell(c, n, reply.cell(c, r).trimmed());
            rows.setCell(9, n, hyperv ? QStringLiteral("Hyper-V") : QStringLiteral("VMWare"));
            ++n;
        }
    };
    append("f.filespace_type='API:TSMVM'", false);
    append("f.filespace_name like '%Hyper-V%'", true);
    rows.setRowCount(n);
    rows.setTag(n);
    list->show();
}

void Tvmstat_f::DecommissionVM1Click()
{
    const int count = std::max(1, list->hg->sel2 - list->hg->sel1 + 1);
    if (plat::ui().messageBox(
            QStringLiteral("Attention"),
            korv::vmactionquestion(QStringLiteral("decommission"), list->hg->cell(1), count),
            plat::Buttons::YesNo) != plat::Answer::Yes)
        return;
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
    if (list->hg->docommand(QStringLiteral("del fi %s %s namet=fsid"), 2, 5, [this] { updatecontent(); }))
        list->message(QStringLiteral("Deletion job(s) has been started"));
}
