// The warnings window: its check table resolved against the settings record, the version and
// OS/390 rules, the stored active flags, and the panels against the simulated collector.
#include "wire/setrecs.h"
#include "wire/utils.h"
#include "display/headgrid.h"
#include "operations/warnings.h"
#include "sim/collector/cmdrecorder.h"
#include "tests/support/dialogsim.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <memory>

TEST(WarnChecks, ThresholdsVersionsAndFlags)
{
    tsetrec set;
    set.setIntv(3, 85);
    set.setIntv(5, 48);
    set.setIntv(8, 70);
    struct Case
    {
        int row; // 1-based as the table counts
        const char *title;
        const char *inCommand;
    };
    const Case cases[] = {
        {1, "Last database backup older than 24 hours", "(current_timestamp-1 day)"},
        {2, "Database usage higher than 85 percent", "(usable_pages/10)>85"},
        {5, "Nodes without contact to the server in 48 hours", "lastacc_time<(current_timestamp-48 hour)"},
        {16, "Storagepools that have used more than 70 percent of their maxscratch allocation", "170"},
        {9, "Unavailable volumes", "where access='UNAVAILABLE'"},
    };
    for (const Case &c : cases) {
        const korv::ResolvedCheck r = korv::resolvecheck(korv::warnchecks()[size_t(c.row - 1)], set);
        EXPECT_EQ(r.title, QString::fromUtf8(c.title)) << c.row;
        EXPECT_TRUE(r.command.contains(QLatin1String(c.inCommand))) << r.command.toStdString();
        EXPECT_FALSE(r.command.contains(QChar(0x00A3))) << c.row;
    }

    struct Applies
    {
        int row, vers;
        bool os390, shown;
    };
    for (const Applies a : {Applies{1, 550, false, true}, Applies{1, 551, false, false}, Applies{19, 813, false, true},
                            Applies{13, 813, true, false}, Applies{14, 813, true, false}, Applies{17, 813, true, false},
                            Applies{16, 813, true, true}, Applies{5, 720, true, true}})
        EXPECT_EQ(korv::checkapplies(korv::warnchecks()[size_t(a.row - 1)], a.vers, a.os390), a.shown)
            << a.row << " " << a.vers;

    EXPECT_EQ(korv::activeflags(QString()), QString(23, u'1'));
    EXPECT_EQ(korv::activeflags(QStringLiteral("0101")), QStringLiteral("0101") + QString(19, u'1'));
    EXPECT_EQ(korv::activeflags(QString(30, u'0')), QString(23, u'0'));

    EXPECT_EQ(korv::expandedheight(3), scaledpi(57) + 48);
    EXPECT_EQ(korv::expandedheight(12), scaledpi(198));
    EXPECT_FALSE(korv::pastthreshold(80.0, 80, true));
    EXPECT_TRUE(korv::pastthreshold(80.1, 80, true));
    EXPECT_FALSE(korv::pastthreshold(20.0, 20, false));
    EXPECT_TRUE(korv::pastthreshold(19.9, 20, false));
}

using Warnings = testsupport::DialogSim;

TEST_F(Warnings, PanelsShowWhatEachCheckFoundAndAnInactiveCheckSendsNothing)
{
    // First use: no stored flags, every check active.
    korv::writeregbin(QStringLiteral("warnings"), QByteArray());
    auto w = std::make_unique<Twarnings_f>(nullptr);
    ASSERT_TRUE(w->settarget(server(), 0));
    // On 8.1.0 the database checks of old servers are left out; rows 20 to 23 are empty.
    for (int r = 0; r < korv::kWarnChecks; ++r)
        EXPECT_EQ(w->wins[size_t(r)] != nullptr, r >= 4 && r < 19) << r;
    int found = 0;
    for (int r = 4; r < 19; ++r) {
        Twarnchild_f *p = w->wins[size_t(r)];
        EXPECT_GE(p->res, 0) << r;
        EXPECT_TRUE(p->meactive->isChecked());
        EXPECT_EQ(p->updownbut->isEnabled(), p->res > 0);
        EXPECT_EQ(p->hg->rowcount(), p->res) << r;
        found += p->res > 0 ? 1 : 0;
    }
    EXPECT_GT(found, 0);

    // Check 9 switched off: kept at close, and the next window sends nothing for it.
    w->wins[8]->meactive->setChecked(false);
    EXPECT_TRUE(w->localclosequery());
    w.reset();
    rec->clear();
    w = std::make_unique<Twarnings_f>(nullptr);
    ASSERT_TRUE(w->settarget(server(), 0));
    EXPECT_EQ(w->winact, QStringLiteral("11111111011111111111111"));
    EXPECT_EQ(w->wins[8]->res, -1);
    EXPECT_FALSE(w->wins[8]->meactive->isChecked());
    EXPECT_FALSE(w->wins[8]->updownbut->isEnabled());
    for (const sim::RecordedRequest &q : rec->requests())
        EXPECT_FALSE(q.p1.contains(QStringLiteral("access='UNAVAILABLE'")));

    // A panel with findings expands to its rows.
    for (int r = 4; r < 19; ++r) {
        Twarnchild_f *p = w->wins[size_t(r)];
        if (p->res <= 0)
            continue;
        const int collapsed = p->height();
        p->updownbutClick();
        EXPECT_EQ(p->height(), collapsed + korv::expandedheight(p->res));
        p->updownbutClick();
        EXPECT_EQ(p->height(), collapsed);
        break;
    }
}
