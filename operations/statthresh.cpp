/*
 * Lists the rows of tsm_mon_thresholds and defines, updates and deletes them. The table holds a
 * condition as a number, which condsymbol turns into a sign for the list and condkeyword into the
 * word the dialog's drop-down offers. Both dialogs use the same control table; their command
 * methods check the percentage first and the name second, and return an empty string when either
 * is refused. After a define or an update the list is reloaded only if the dialog ended with OK.
 */
#include "operations/statthresh.h"

#include "wire/quoting.h"
#include "core/cmdrun.h"
#include "core/topbar.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <array>

namespace korv {
namespace {

using enum Ctl;

// The first item is empty, so the activity can be left unchosen; the command methods then leave it
// out. percentok looks for UTIL and PCT in these names, so their spelling decides which values are
// held to a percentage.
const char *const kActivities =
    "|ACTIVELOGUTIL|ARCHLOGUTIL|ARCHIVELOGFREESPACE|AVGSTGPOOLUTIL|CLIENTSESSIONSUMMARY|CPYSTGPOOLUTIL|DBUTIL|"
    "DBFREESPACE|DBUSEDSPACE|DEVCLASSPCTDRVOFFLINE|DEVCLASSPCTDRVPOLLING|DEVCLASSPCTLIBPATHSOFFLINE|"
    "DEVCLASSPCTPATHSOFFLINE|DEVCLASSPCTDISKSNOTRW|DEVCLASSPCTDISKSUNAVAILABLE|FILEDEVCLASSPCTSCRUNALLOCATABLE|"
    "PMRYSTGPOOLUTIL|PROCESSSUMMARY|SCHEDCLIENTSESSIONSUMMARY|SESSIONSUMMARY|STGPOOLINUSEANDDEFINED|STGPOOLUTIL|"
    "STGPOOLCAPACITY|TOTSTGPOOLCAPACITY|TOTSTGPOOLS|TOTRWSTGPOOLS|TOTNOTRWSTGPOOLS";

// clang-format off
const DialogControl kControls[] = {
    {.name = "name", .label = "Threshold name :", .maxlen = 30, .help = "#253001"},
    {.name = "act", .label = "Activity :", .kind = List, .items = kActivities, .help = "#253002"},
    {.name = "cond", .label = "Condition :", .kind = List, .ctlno = 1, .colname = "condition", .items = "|GT|GE|LT|LE|Equal|Exists", .help = "#253003"},
    {.name = "value", .label = "Value :", .ctlno = 2, .colname = "value", .maxlen = 20, .help = "#253004"},
    {.name = "status", .label = "Status :", .kind = List, .ctlno = 3, .colname = "report_status", .items = "|Normal|Warning|Error", .help = "#253005"},
};
// clang-format on

const DialogSpec kDefSpec{.caption = "Define status threshold", .controls = kControls, .verb = "def statusthreshold"};
// name and act have no ctlno in kControls, so both command methods write them into the text
// themselves and append cmdarg for the rest.
const DialogSpec kUpdSpec{.caption = "Update status threshold",
                          .controls = kControls,
                          .update = true,
                          .from = "tsm_mon_thresholds",
                          .key = "name",
                          .verb = "upd statusthreshold"};

// The index is the stored condition code, so this array and kKeywords must keep the same order:
// code 3 is "<=" here and "LE" there.
const std::array<const char *, 6> kSymbols{">", ">=", "<", "<=", "=", "Exists"};
// The words must be spelled as in the items of the cond control, or the drop-down has no entry to
// match them.
const std::array<const char *, 6> kKeywords{"GT", "GE", "LT", "LE", "Equal", "Exists"};

// An activity that measures utilisation or a share compares with a percentage: its value is
// refused above 100 (the user told, the field focused) before anything is sent.
bool percentok(const QComboBox *act, QLineEdit *value)
{
    // The range cannot stand in kControls, because it depends on the activity chosen; the value
    // control there has no number check.
    static const DialogControl percent{.name = "value", .label = "Value :", .val = Val::Number, .lo = 0, .hi = 100};
    const QString activity = act->currentText();
    // DBUTIL and DEVCLASSPCTDRVOFFLINE go on to the check, so 150 is refused for them. DBFREESPACE
    // passes with any value, and so does an empty activity.
    if (!activity.contains(u"UTIL") && !activity.contains(u"PCT"))
        return true;
    const QString why = checkvalue(percent, value->text());
    if (why.isEmpty())
        return true;
    plat::showMessage(QStringLiteral("Error"), why + QStringLiteral(" for ") + activity);
    value->setFocus(Qt::OtherFocusReason);
    return false;
}

// The threshold name typed, as an ISP name; empty (the user told) when refused.
QString typedname(const QLineEdit *name)
{
    // Callers test only whether the returned text is empty, so a refused name must come back
    // without text.
    const Quoted q = ispname(u"Threshold name", name->text());
    if (!q)
        plat::showMessage(QStringLiteral("Error"), q.error);
    return q.text;
}

} // namespace

// Meant to run once on a cell: a sign is no number, so a second pass over ">" would give "error".
QString condsymbol(const QString &cell)
{
    bool ok = false;
    const int code = cell.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("error");
    return code >= 0 && code < int(kSymbols.size()) ? QLatin1String(kSymbols[size_t(code)]) : cell;
}

QString condkeyword(const QString &cell)
{
    bool ok = false;
    const int code = cell.trimmed().toInt(&ok);
    // A keyword passes through unchanged, so converting a cell twice does no harm here, unlike in
    // condsymbol.
    return ok && code >= 0 && code < int(kKeywords.size()) ? QLatin1String(kKeywords[size_t(code)]) : cell;
}

std::span<const DialogControl> statthreshcontrols()
{
    return kControls;
}

} // namespace korv

Tstatthresh_f::Tstatthresh_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("statthresh_f"));
    setWindowTitle(QStringLiteral("Status thresholds"));
    capsave = windowTitle();
    using korv::ListAction;
    // clang-format off
    list = new korv::ListBlock(this,
        {{QStringLiteral("Name"), 150, -1, QStringLiteral("name")},
         {QStringLiteral("Activity"), 180, -1, QStringLiteral("activity")},
         {QStringLiteral("Cond."), 60, -101, QStringLiteral("condition")},
         {QStringLiteral("Value"), 80, -201, QStringLiteral("value")},
         {QStringLiteral("Rep. status"), 90, -101, QStringLiteral("report_status")}},
        {ListAction(QStringLiteral("Define statusthreshold"), QStringLiteral("definestatusthreshold1"), 0, -1, {}, [this] { definestatusthreshold1Click(); }),
         ListAction(QStringLiteral("Delete statusthreshold"), QStringLiteral("Deletestatusthreshold1"), 0, 1, {}, [this] { Deletestatusthreshold1Click(); }),
         ListAction(QStringLiteral("Update statusthreshold"), QStringLiteral("Updatestatusthreshold1"), 0, 0, {}, [this] { Updatestatusthreshold1Click(); })});
    // clang-format on
    tb = list->tb;
    Loaded();
}

void Tstatthresh_f::buildcontent()
{
    korv::BuildScope scope(*this);
    const korv::RequestResult res = list->select(scope, QStringLiteral(" from tsm_mon_thresholds"));
    // The signs are put into the grid being built, before show, so the list appears with them and
    // not with the codes.
    plat::StringGrid &g = list->hg->buildgrid();
    // Rows beyond the reply's count are left alone; a blank cell there would otherwise be turned
    // into "error".
    for (int r = 0; r < std::min(res.count, g.rowCount()); ++r)
        g.setCell(2, r, korv::condsymbol(g.cell(2, r)));
    list->show();
}

void Tstatthresh_f::definestatusthreshold1Click()
{
    if (rundialog(new Tdefstatthresh_f(this)) == kDialogOk)
        updatecontent();
}

void Tstatthresh_f::Updatestatusthreshold1Click()
{
    if (rundialog(new Tupdstatthresh_f(this), list->hg->cell(0)) == kDialogOk)
        updatecontent();
}

void Tstatthresh_f::Deletestatusthreshold1Click()
{
    if (!askyesno(QStringLiteral("Are you sure you want to delete this threshold?")))
        return;
    // The callback may outlive the window. A QPointer turns null when the window is destroyed, and
    // the test inside then ends the callback before it touches anything.
    QPointer<Tstatthresh_f> self(this);
    list->hg->docommand(QStringLiteral("del statusthreshold \\\"%s\\\""), 0, -1, [self] {
        if (!self)
            return;
        self->tb->display(QStringLiteral("Threshold has been deleted..."), 0);
        self->updatecontent();
    });
}

Tdefstatthresh_f::Tdefstatthresh_f(QWidget *owner)
    : Tblockform(owner, korv::kDefSpec)
{}

void Tdefstatthresh_f::filled()
{
    edit("name")->setFocus();
}

QString Tdefstatthresh_f::command() const
{
    // Both checks tell the user themselves, so the empty string needs no further message.
    if (!korv::percentok(combo("act"), edit("value")))
        return {};
    const QString name = korv::typedname(edit("name"));
    if (name.isEmpty())
        return {};
    QString cmd = QStringLiteral("def statusthreshold ") + name;
    const QString act = combo("act")->currentText();
    // The activity follows the name by position, without a keyword: name T1 with DBUTIL begins
    // "def statusthreshold T1 DBUTIL". The update command writes act= before it.
    if (!act.isEmpty())
        cmd += u' ' + act;
    return cmd + cmdarg;
}

Tupdstatthresh_f::Tupdstatthresh_f(QWidget *owner)
    : Tblockform(owner, korv::kUpdSpec)
{}

void Tupdstatthresh_f::readcurrent()
{
    // The inherited method must run first, as it provides the row changed below. The stored code
    // is then replaced by its keyword, 4 becoming "Equal", so that it matches an item of the cond
    // drop-down.
    Tblockform::readcurrent();
    // Index 1 is the ctlno of the cond control. A negative number means there is no such column to
    // convert.
    const int col = colnum[1];
    if (datagrid && col >= 0 && datagrid->rowCount() > 0)
        datagrid->setCell(col, 0, korv::condkeyword(datagrid->cell(col, 0)));
}

void Tupdstatthresh_f::filled()
{
    // The name control has no colname, so it is filled with the name the list passed in.
    edit("name")->setText(mydata);
}

QString Tupdstatthresh_f::command() const
{
    if (!korv::percentok(combo("act"), edit("value")))
        return {};
    const QString name = korv::typedname(edit("name"));
    if (name.isEmpty())
        return {};
    QString cmd = QStringLiteral("upd statusthreshold ") + name;
    const QString act = combo("act")->currentText();
    // The activity is named only when one is chosen; otherwise the command does not mention it.
    if (!act.isEmpty())
        cmd += QStringLiteral(" act=") + act;
    return cmd + cmdarg;
}
