/*
 * Makes the windows and dialogs of the reports library known to the factory: each entry pairs a
 * class name with a function that constructs the class and a SmokeRecipe that says how it is
 * exercised. registerreports() enters the definition window and its two dialogs itself and then
 * calls the registration functions of the other report windows.
 */
#include "registration.h"

#include "core/registry.h"
#include "platform/softassert.h"
#include "reports/actregistration.h"
#include "reports/allhist.h"
#include "reports/anaregistration.h"
#include "reports/anarepregistration.h"
#include "reports/chartsetup.h"
#include "reports/histchart.h"
#include "reports/repdef.h"
#include "reports/repgen1.h"
#include "reports/repsched.h"
#include "reports/vmregistration.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace korv {

void registerreports()
{
    SmokeRecipe recipe;
    recipe.win = 167;
    // Builds the server's total log. space report locally and views it in the "Report data" grid.
    recipe.drive = [](Tjform *w) {
        // A window of another class makes the cast null, and the recipe then does nothing.
        auto *def = qobject_cast<Trepdef_f *>(w);
        if (!def)
            return;
        def->groupsel->setCurrentIndex(0);
        def->replist->item(0)->setCheckState(Qt::Checked);
        def->seldest->setCurrentIndex(kDestScreen);
        // The button is looked up by its object name, so a rename in the definition window has to
        // be repeated here.
        def->findChild<QPushButton *>(QStringLiteral("dolocalbut"))->click();
        // An empty grid means that the local build gave no rows, the one outcome this recipe
        // checks.
        KORV_SOFT_ASSERT(repgen1()->localgrid->model()->rowCount() > 0);
        repgen1()->hide();
    };
    registerwindow(
        {QStringLiteral("Trepdef_f"),
         [](QWidget *owner, bool crosscap, int num) { return new Trepdef_f(owner, crosscap, num); }, true,
         recipe});

    // The schedule and chart appearance of the definition window hand their strings back to
    // it; nothing goes to a server.
    SmokeRecipe sched;
    // The same number as recipe.win above: the dialog belongs to the definition window.
    sched.ownerwin = 167;
    sched.savesonly = true;
    sched.values = {{QStringLiteral("monthly"), QStringLiteral("1")},
                    {QStringLiteral("daylist"), QStringLiteral("31")},
                    {QStringLiteral("hourlist"), QStringLiteral("23:00")}};
    registerdialog(
        {QStringLiteral("Trepsched_f"), [](QWidget *owner) { return new Trepsched_f(owner); }, {}, sched});
    SmokeRecipe chart;
    chart.ownerwin = 167;
    chart.savesonly = true;
    chart.values = {{QStringLiteral("threed"), QStringLiteral("1")},
                    {QStringLiteral("gradient"), QStringLiteral("1")},
                    {QStringLiteral("linewidth"), QStringLiteral("4")}};
    registerdialog({QStringLiteral("Tchartsetup_f"),
                    [](QWidget *owner) { return new Tchartsetup_f(owner); },
                    {},
                    chart});
    registerhistcharts();
    registerallhist();

    registeractivitywindows();
    registeranalysiswindows();
    registeranalysisreportwindows();
    registervmbackupwindows();
}

} // namespace korv
