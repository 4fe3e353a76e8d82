// Smoke check of the option set copy against the demo collector: the copy dialog, whose target
// comes from the server selection, copies a set of the demo server to another demo server and
// the server accepts the macro.
#include "clients/cloptset.h"
#include "core/flatbutton.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "tests/smoke/smokefixture.h"
#include "wire/globmod.h"

#include <QLabel>

using smoke::Smoke;

TEST_F(Smoke, OptionSetCopiesToAnotherDemoServer)
{
    korv::SmokeRecipe recipe;
    recipe.ownerwin = Tcloptset_f::kWinnum;
    QPointer<Tjform> owner;
    ASSERT_TRUE(openowner(recipe, owner));
    auto *w = qobject_cast<Tcloptset_f *>(owner.data());
    ASSERT_TRUE(w);
    const int row = w->list->hg->locaterow(1, QStringLiteral("MIXOPTS"));
    ASSERT_GE(row, 0);
    w->list->hg->selectrow(row);

    auto *dlg = new Tcopyclopt_f(w);
    const qsizetype sent = demo.rec->requests().size();
    QString outcome;
    driving.drive(QString(), [&](QDialog *d) {
        if (d != dlg || !dlg->formshown())
            return false;
        dlg->settarget(QStringLiteral("PROD02"), currentcol);
        dlg->ed_target_name->setText(QStringLiteral("SMOKECOPY"));
        dlg->okbut->click();
        outcome = dlg->labres->text();
        dlg->reject();
        return true;
    });
    rundialog(dlg, w->optionset());
    EXPECT_EQ(outcome, QStringLiteral("Copy was performed without errors"));
    int macros = 0;
    for (const sim::RecordedRequest &r : demo.rec->requests().mid(sent))
        if (r.key == u'M') {
            ++macros;
            EXPECT_EQ(r.rc, 0) << r.p1.toStdString();
        }
    EXPECT_EQ(macros, 1);
}
