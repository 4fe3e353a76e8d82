#include "reports/anarepregistration.h"

#include "core/registry.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/softassert.h"
#include "reports/accounting.h"
#include "reports/dailyrep.h"
#include "reports/histanal.h"
#include "reports/renohist.h"
#include "reports/repaccountdef.h"
#include "reports/repanaldef.h"
#include "reports/repcrossd.h"
#include "reports/replist.h"
#include "reports/repschedstat.h"
#include <QLineEdit>

#include <QListWidget>

namespace korv {

namespace {

template <class W> void registerone(const char *name, SmokeRecipe recipe = {})
{
    recipe.win = W::kWinnum;
    registerwindow({QLatin1String(name),
                    [](QWidget *owner, bool crosscap, int num) { return new W(owner, crosscap, num); }, true,
                    recipe});
}

// A definition window saves a definition on the collector, loads it back and deletes it, as a
// user would. The collector may refuse each of the three: the window then says so in a box,
// which a smoke run (it answers none) counts as a fault. What holds whatever the collector
// answers: the definition is made from what the window shows, and a load that could not read
// leaves the definition made in the window.
SmokeRecipe definitionrecipe()
{
    SmokeRecipe r;
    r.drive = [](Tjform *w) {
        auto *d = dynamic_cast<Tanadef_f *>(w);
        if (!KORV_SOFT_ASSERT(d))
            return;
        d->replist->item(0)->setCheckState(Qt::Checked);
        if (d->servlist->count() > 0)
            d->servlist->item(0)->setCheckState(Qt::Checked);
        if (!KORV_SOFT_ASSERT(d->collectjob()))
            return;
        const QStringList made = d->job;
        d->savejob(QStringLiteral("smoke"));
        KORV_SOFT_ASSERT(d->loadjob(QStringLiteral("smoke")) || d->job == made);
        d->deletejob(QStringLiteral("smoke"));
    };
    return r;
}

// A cross-server report of the first item: one row per server the collector keeps history for.
SmokeRecipe crossrecipe()
{
    SmokeRecipe r;
    r.drive = [](Tjform *w) {
        auto *c = dynamic_cast<Trepcrossbase_f *>(w);
        if (!KORV_SOFT_ASSERT(c))
            return;
        c->availlist->setCurrentRow(0);
        c->selbutClick();
        c->buildrows();
        KORV_SOFT_ASSERT(!c->rows.empty());
    };
    return r;
}

} // namespace

void registeranalysisreportwindows()
{
    registerone<Trepanaldef_f>("Trepanaldef_f", definitionrecipe());
    registerone<Trepaccountdef_f>("Trepaccountdef_f", definitionrecipe());
    registerone<Taccounting_f>("Taccounting_f");
    // The analysis is asked for with "Do it".
    SmokeRecipe histanal;
    histanal.drive = [](Tjform *w) {
        if (auto *h = dynamic_cast<Thistanal_f *>(w); KORV_SOFT_ASSERT(h))
            h->doitbutClick();
    };
    registerone<Thistanal_f>("Thistanal_f", histanal);
    registerone<Trepcross_f>("Trepcross_f", crossrecipe());
    registerone<Trepcrossd_f>("Trepcrossd_f", crossrecipe());
    // The reports on the collector; the first one copied here fills the local list.
    SmokeRecipe replist;
    replist.drive = [](Tjform *w) {
        auto *l = dynamic_cast<Treplist_f *>(w);
        if (!KORV_SOFT_ASSERT(l) || !KORV_SOFT_ASSERT(l->hg2->hg->rowcount() > 0))
            return;
        l->hg2->hg->sel1 = l->hg2->hg->sel2 = 0;
        l->copytolocalClick();
    };
    registerone<Treplist_f>("Treplist_f", replist);
    SmokeRecipe daily;
    daily.drive = [](Tjform *w) {
        auto *d = dynamic_cast<Tdailyrep_f *>(w);
        if (!KORV_SOFT_ASSERT(d))
            return;
        KORV_SOFT_ASSERT(d->single->count() > 0 && d->consolidated->count() > 0);
    };
    registerone<Tdailyrep_f>("Tdailyrep_f", daily);
    registerone<Trepschedstat_f>("Trepschedstat_f");
    // The history of a node of the demo moves to a new name.
    SmokeRecipe reno;
    reno.drive = [](Tjform *w) {
        auto *r = dynamic_cast<Trenohist_f *>(w);
        if (!KORV_SOFT_ASSERT(r))
            return;
        r->oldname->setText(QStringLiteral("SMOKEOLD"));
        r->newname->setText(QStringLiteral("SMOKENEW"));
        KORV_SOFT_ASSERT(r->updatebutClick());
    };
    registerone<Trenohist_f>("Trenohist_f", reno);
}

} // namespace korv
