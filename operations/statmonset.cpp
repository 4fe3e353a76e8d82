/*
 * Shows the monitor settings of one server as a two-column list, a setting to a row, and supplies
 * the SET command for an edited value. The select, the labels and the commands are all taken from
 * kSettings by index, so reply column n, built row n and table entry n are the same setting.
 * buildcontent asks for the settings the server's version has and turns the single reply row into
 * a column of values. getcmd finds the way back from a row to its table entry.
 */
#include "operations/statmonset.h"

#include "wire/globmod.h"
#include "core/topbar.h"
#include "display/headgrid.h"
#include "display/listwin.h"

#include <QVBoxLayout>

#include <array>

namespace korv {
namespace {

// clang-format off
const std::array<MonSetting, 25> kSettings{{
    {"monitor_status", "Monitor status", 0, "set statusmonitor '$$$'"},
    {"status_interval", "Status refresh interval (Minutes)", 0, "set statusrefreshinterval '$$$'"},
    {"status_retention", "Status retention (Hours)", 0, ""},
    {"monitor_alert", "Monitor message alerts", 0, "set alertmonitor '$$$'"},
    {"alert_interval", "Alert update interval (Minutes)", 0, "set alertupdateinterval '$$$'"},
    {"alert_email", "Alert to E-mail", 0, "set alertemail '$$$'"},
    {"alert_admin", "Send alert summary to administrators", 0, "set alertsummarytoadmins '$$$'"},
    {"from_email", "Alert from E-mail address", 0, "set alertemailfromaddr '$$$'"},
    {"smtp_host", "Alert SMTP host", 0, "set alertemailsmtphost '$$$'"},
    {"smtp_port", "Alert SMTP port", 0, "set alertemailsmtpport '$$$'"},
    {"active_duration", "Alert active duration (Minutes)", 0, "set alertactiveduration '$$$'"},
    {"inactive_duration", "Alert inactive duration (Minutes)", 0, "set alertinactiveduration '$$$'"},
    {"closed_duration", "Alert closed duration (Minutes)", 0, "set alertclosedduration '$$$'"},
    {"mon_admin", "Monitoring admin", 0, "set monitoringadmin '$$$'"},
    {"mon_group", "Monitored group", 0, "set monitoredservergroup '$$$'"},
    {"mon_servers", "Monitored servers (Not editable)", 0, ""},
    {"int_atrisk_app", "At-Risk interval for applications", 0, "set statusatriskinterval type=ap in=$$$"},
    {"use_skipf_app", "Skipped files as at-Risk for applications", 0, "set statusskipasfailure '$$$' type=ap"},
    {"int_atrisk_vm", "At-Risk interval for Virtual Machines", 0, "set statusatriskinterval type=vm in=$$$"},
    {"use_skipf_vm", "Skipped files as at-Risk for Virtual Machines", 0, "set statusskipasfailure '$$$' type=vm"},
    {"int_atrisk_system", "At-Risk interval for systems", 0, "set statusatriskinterval type=sy in=$$$"},
    {"use_skipf_system", "Skipped files as At-Risk for systems", 0, "set statusskipasfailure '$$$' type=sy"},
    {"deploy_dir", "Deployment repository", 813, "set deployrepository '$$$'"},
    {"deploy_maxpkgs", "Maximum deployment packages", 813, "set deploymaxpkgs '$$$'"},
    {"deploy_mgrstatus", "Deploy package manager", 813, "set deploypkgmgr '$$$'"},
}};
// clang-format on

} // namespace

std::span<const MonSetting> monsettings()
{
    return kSettings;
}

int monsettingrows(int tsmvers)
{
    // The result is a count, and callers take that many entries from the top of the table. A
    // setting without a version bound must therefore go in before deploy_dir, and bounded ones
    // must stand in rising order of version. As the table is, 812 gives 22 and 813 gives 25.
    int n = 0;
    for (const MonSetting &s : kSettings)
        if (s.vers == 0 || s.vers <= tsmvers)
            ++n;
    return n;
}

QString monsettingselect(int tsmvers)
{
    // A select that names an unknown column fails as a whole, so the columns the version lacks are
    // left out.
    QStringList cols;
    for (int r = 0; r < monsettingrows(tsmvers); ++r)
        cols.append(QLatin1String(kSettings[size_t(r)].column));
    return QStringLiteral("select ") + cols.join(u',') + QStringLiteral(" from tsm_mon_settings");
}

} // namespace korv

Tstatmonset_f::Tstatmonset_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("statmonset_f"));
    setWindowTitle(QStringLiteral("Status monitor settings"));
    capsave = windowTitle();
    list = new korv::ListBlock(this, {{QStringLiteral("Option"), 300}, {QStringLiteral("Value"), 250, -201}});
    tb = list->tb;
    // Sorting is off, so the rows stay in table order.
    list->hg->sortedgrid = false;
    Loaded();
}

void Tstatmonset_f::buildcontent()
{
    korv::BuildScope scope(*this);
    const int slot = mytservnum();
    // Without a server slot the version counts as 0, which leaves the 22 settings that have no
    // bound.
    const int vers = slot >= 0 ? servarr.row(mytcol())[slot].tsmvers() : 0;
    plat::StringGrid &g = list->newrows();
    plat::StringGrid reply;
    const korv::RequestResult r =
        list->report(scope, mydocmd(u's', korv::monsettingselect(vers), {}, {}, {}, korv::Receiver::of(reply)));
    const int rows = korv::monsettingrows(vers);
    g.setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        // The reply is read sideways: its column number is the row number here. After a failed or
        // empty reply the labels still appear, with empty values.
        g.setRowCells(row, {QLatin1String(korv::monsettings()[size_t(row)].label),
                            r.rc == 0 && r.count > 0 ? reply.cell(row, 0) : QString()});
        // The table index is stored with the row for getcmd to read.
        g.setObject(0, row, row);
    }
    list->show();
}

QString Tstatmonset_f::getcmd(int col, int row)
{
    const int r = list->hg->objectat(0, row);
    // Only the value column can be edited. Row 1 yields the statusrefreshinterval command, while
    // row 2 has an empty command in the table and so yields an empty string as well.
    if (col != 1 || r < 0 || r >= int(korv::monsettings().size()))
        return {};
    return QLatin1String(korv::monsettings()[size_t(r)].command);
}
