// Smoke checks of the console companions that are plain dialogs rather than registered windows,
// against the demo collector: the activity log query's command gives rows on a demo server, and
// the database analysis lists the collector's history keys and shows one with its entries.
#include "operations/dbanal.h"
#include "shell/actlogquery.h"
#include "shell/conslogic.h"
#include "tests/smoke/smokefixture.h"

#include <QDateTimeEdit>
#include <QLabel>

using smoke::Smoke;

TEST_F(Smoke, ActlogQueryGivesRowsOfTheDemoServer)
{
    Tactlogquery_f dlg;
    // The last hour: the demo servers logged their commands and messages in it.
    dlg.querybutClick();
    ASSERT_TRUE(dlg.built.startsWith(QStringLiteral("q act "))) << dlg.built.toStdString();
    plat::StringGrid reply;
    int rc = -1;
    testcmd(u'C', dlg.built, {}, {}, {}, QStringLiteral("PROD01"), korv::Receiver::of(reply), -1, rc, nullptr, 0);
    EXPECT_EQ(rc, 0) << dlg.built.toStdString();
    EXPECT_GT(reply.rowCount(), 0);
}

TEST_F(Smoke, DbAnalysisShowsTheCollectorsKeys)
{
    Tdbanal_f d;
    d.edprefix->setText(QStringLiteral("T_"));
    d.butgetkeysClick();
    ASSERT_GT(d.keylist->count(), 0);
    EXPECT_EQ(d.keycountlab->text(), QStringLiteral("Number of keys : %1").arg(d.keylist->count()));
    d.keylist->setCurrentRow(0);
    d.keylistClick();
    EXPECT_EQ(d.lakeyname->text(), d.keylist->item(0)->text());
    EXPECT_EQ(d.datalist->count(), 730);
    EXPECT_EQ(d.avglist->count(), 73);
}
