// The operational status of all servers: where its bar and its panels go, its section flags,
// and the bar against the simulated collector (a panel per server, flags at the next round,
// "Open this server >>", a server that does not answer, a tick during a held round).
#include "display/comboframe.h"
#include "display/headgrid.h"
#include "reports/allstatchild.h"
#include "reports/allstatmdi.h"
#include "sim/collector/service.h"
#include "tests/operations/opsfixture.h"
#include "wire/clock.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace korv::allstat;

TEST(AllStatusLayout, TilesAndCascadesBelowTheBar)
{
    const QRect bar(100, 0, 1600, 50);
    PanelLayout l = initpos(bar, 1050, 31, true);
    EXPECT_EQ(l.numtilehor, 7);
    EXPECT_EQ(l.numtilever, 5);
    EXPECT_EQ(l.tileheight, 200);
    std::vector<QRect> at;
    for (int i = 0; i < 31; ++i)
        at.push_back(getwinpos(l));
    EXPECT_EQ(at[0], QRect(100, 52, 228, 200));
    EXPECT_EQ(at[6], QRect(100 + 6 * 228, 52, 228, 200));
    EXPECT_EQ(at[7], QRect(100, 252, 228, 200));
    EXPECT_EQ(at[30], QRect(100 + 2 * 228, 52 + 4 * 200, 228, 200));

    // Cascading: (1600 - 228) div 100 + 1 = 14 to a row, 3 rows.
    l = initpos(bar, 1050, 31, false);
    EXPECT_EQ(l.numcaschor, 14);
    EXPECT_EQ(l.numcascver, 3);
    EXPECT_EQ(l.cascheight, 1000 - 300 + 100);
    getwinpos(l);
    EXPECT_EQ(getwinpos(l), QRect(200, 52, 228, 800));
    for (int i = 2; i < 14; ++i)
        getwinpos(l);
    EXPECT_EQ(getwinpos(l), QRect(100, 152, 228, 800));

    // A narrow bar with many servers never gives a panel no height.
    for (bool tiled : {true, false}) {
        PanelLayout n = initpos(QRect(0, 0, 300, 50), 700, 31, tiled);
        for (int i = 0; i < 31; ++i)
            EXPECT_GE(getwinpos(n).height(), kMinPanelHeight) << tiled << i;
    }
}

TEST(AllStatusLayout, BarTwoPixelsIntoTheFreeArea)
{
    // Below a main window 90 high, right of a navigator 220 wide, on a second monitor; nothing
    // of the console shown: the top of the work area.
    const QRect work(0, 0, 1920, 1040);
    EXPECT_EQ(barbounds(QRect(220, 90, 1700, 950), work), QRect(222, 92, 1696, 50));
    // The gadget panel right of the free area leaves the bar as wide.
    EXPECT_EQ(barbounds(QRect(220, 90, 1460, 950), work), QRect(222, 92, 1696, 50));
    EXPECT_EQ(barbounds(QRect(2120, 80, 1080, 900), work), QRect(2122, 82, 1076, 50));
    EXPECT_EQ(barbounds(QRect(), work), QRect(2, 2, 1916, 50));
}

TEST(AllStatusLayout, FlagsDefaultAndKeepTheirTail)
{
    const Flags all = flagsof({});
    for (char c : all)
        EXPECT_EQ(c, 1);
    EXPECT_EQ(flagsof(QByteArray(3, 0)), all); // not 10 bytes: the defaults
    const QByteArray stored("\x01\x00\x01\x01\x00\x01\x01\x07\x08\x09", 10);
    EXPECT_EQ(flagbytes(flagsof(stored)), stored);
}

namespace {

class AllStatusSim : public testsupport::OpsSim
{
protected:
    void TearDown() override
    {
        delete bar.data();
        testsupport::OpsSim::TearDown();
    }

    // A panel has a section per drive that is not a FILE drive; the demo servers have the same.
    int tapedrives()
    {
        return db(0, QStringLiteral("SELECT COUNT(*) FROM DRIVES WHERE DEVICE_TYPE<>'FILE'"))
            .value(0)
            .toInt();
    }

    Tallstat_mdiparent_f *openbar()
    {
        bar = new Tallstat_mdiparent_f(nullptr);
        bar->settarget(QStringLiteral("SRV1"), 0);
        return bar;
    }

    static QStringList kinds(const Tallstat_mdi_f *p)
    {
        QStringList out;
        for (Tallstatchild *s : p->docks)
            out << s->objectName();
        return out;
    }

    int openpanels() const
    {
        int n = 0;
        for (const auto &p : bar->panels)
            n += p ? 1 : 0;
        return n;
    }

    QPointer<Tallstat_mdiparent_f> bar;
};

} // namespace

TEST_F(AllStatusSim, APanelPerServerWithTheCheckedSections)
{
    // Bytes 7 to 9 survive; a stored flag counts.
    korv::writeregbin(QStringLiteral("allstat_mdiopt"),
                      QByteArray("\x01\x01\x01\x01\x01\x01\x01\x07\x08\x09", 10));
    // SRV3 runs on OS/390: no scratch and no drives whatever the flags.
    servarr.row(0)[slots[2]].setOs390(true);
    servarr.row(-1)[slots[2]].setOs390(true);
    openbar();
    bar->openalltiledbut->click();
    ASSERT_EQ(openpanels(), 3);
    ASSERT_EQ(bar->names[2], QStringLiteral("SRV3"));
    EXPECT_FALSE(kinds(bar->panels[2]).contains(QStringLiteral("Tallstat_libs_f")));
    EXPECT_FALSE(kinds(bar->panels[2]).contains(QStringLiteral("Tallstat_drive_f")));
    EXPECT_TRUE(kinds(bar->panels[2]).contains(QStringLiteral("Tallstat_dblog_f")));
    for (const auto &p : bar->panels) {
        if (!p || p->myserv == QStringLiteral("SRV3"))
            continue;
        EXPECT_TRUE(p->status.answered) << p->myserv.toStdString();
        EXPECT_EQ(p->width(), kPanelWidth);
        EXPECT_EQ(p->windowTitle(), p->myserv);
        EXPECT_TRUE(kinds(p).contains(QStringLiteral("Tallstat_dblog_f")));
        EXPECT_EQ(kinds(p).count(QStringLiteral("Tallstat_drive_f")), tapedrives());
        EXPECT_TRUE(kinds(p).contains(QStringLiteral("Tallstat_libs_f")));
    }

    // Unchecking "Scratch count" and "DB and log" takes their sections away at the next round;
    // the header stays.
    bar->optselect->setchecked(6, false);
    bar->optselect->setchecked(0, false);
    const int before = bar->rounds;
    bar->updatecontent();
    EXPECT_EQ(bar->rounds, before + 1);
    EXPECT_TRUE(bar->windowTitle().startsWith(QStringLiteral("Operational status for all servers at ")));
    for (const auto &p : bar->panels) {
        if (!p)
            continue;
        EXPECT_TRUE(p->status.answered) << p->myserv.toStdString();
        EXPECT_FALSE(kinds(p).contains(QStringLiteral("Tallstat_libs_f")));
        EXPECT_FALSE(kinds(p).contains(QStringLiteral("Tallstat_dblog_f")));
        EXPECT_EQ(kinds(p).first(), QStringLiteral("Tallstat_header_f"));
    }
    bar->close();
    const QByteArray saved = korv::readregbin(QStringLiteral("allstat_mdiopt"));
    EXPECT_EQ(saved, QByteArray("\x00\x01\x01\x01\x01\x01\x00\x07\x08\x09", 10));
    EXPECT_EQ(openpanels(), 0);
}

TEST_F(AllStatusSim, OpenThisServerBringsItToTheFrontOrUsesTheFirstFreeSlot)
{
    openbar();
    bar->openallcascadedbut->click();
    ASSERT_EQ(openpanels(), 3);
    QPointer<Tallstat_mdi_f> third = bar->panels[2];
    // An open server only comes to the front.
    bar->servselect->setCurrentIndex(bar->servselect->findText(QStringLiteral("SRV3")));
    bar->openonebutClick();
    EXPECT_EQ(openpanels(), 3);
    EXPECT_EQ(bar->panels[2], third);
    // Closing SRV2's panel frees its slot, which SRV2 takes again.
    const QRect place = bar->panels[1]->geometry();
    bar->panels[1]->close();
    EXPECT_EQ(openpanels(), 2);
    EXPECT_TRUE(bar->names[1].isEmpty());
    bar->servselect->setCurrentIndex(bar->servselect->findText(QStringLiteral("SRV2")));
    bar->openonebutClick();
    ASSERT_TRUE(bar->panels[1]);
    EXPECT_EQ(bar->names[1], QStringLiteral("SRV2"));
    EXPECT_TRUE(bar->panels[1]->status.answered);
    EXPECT_NE(bar->panels[1]->geometry(), place); // the next place of the layout
}

TEST_F(AllStatusSim, AServerThatDoesNotAnswerAndATickDuringARound)
{
    svc->collector().setServerDown(slots[1], true);
    openbar();
    bar->openalltiledbut->click();
    ASSERT_EQ(openpanels(), 3);
    const auto header = [](const Tallstat_mdi_f *p) {
        auto *h = qobject_cast<Tallstat_header_f *>(p->docks.value(0));
        return h ? h->mytext->text() : QString();
    };
    EXPECT_TRUE(header(bar->panels[1]).startsWith(QStringLiteral("SRV2 did not answer")))
        << header(bar->panels[1]).toStdString();
    EXPECT_EQ(header(bar->panels[0]), QStringLiteral("Click any graph for details"));
    EXPECT_EQ(kinds(bar->panels[2]).count(QStringLiteral("Tallstat_drive_f")), tapedrives());

    // A round held open by the server: ticks meanwhile start no second round.
    svc->collector().setServerDown(slots[1], false);
    korv::ManualClock clock;
    korv::setClock(&clock);
    auto gate = svc->hold(u'S');
    bar->timerbut->click();
    const int before = bar->rounds;
    int ticked = 0;
    QTimer::singleShot(0, bar, [&] {
        ASSERT_TRUE(gate->waitArrived());
        EXPECT_TRUE(bar->gathering());
        for (int i = 0; i < 12; ++i)
            bar->timerupdateTimer();
        ticked = bar->rounds - before;
        gate->release();
    });
    bar->updatecontent();
    EXPECT_EQ(ticked, 1);
    EXPECT_EQ(bar->rounds, before + 1);
    EXPECT_EQ(bar->tcount, 60);
    EXPECT_EQ(header(bar->panels[1]), QStringLiteral("Click any graph for details"));
    bar->timerbut->click();
    korv::setClock(nullptr);
}

// What a round could not read may be longer than the bar: the bar keeps its place and width,
// its message line shows the words it has room for.
TEST_F(AllStatusSim, ALongMessageKeepsTheBarInItsPlace)
{
    svc->addFault(*sim::parseFault(
        QStringLiteral("close@S:select session_type,count(*) from sessions group by session_type")));
    openbar();
    bar->show();
    QCoreApplication::processEvents();
    const QRect place = bar->frameGeometry();
    bar->openalltiledbut->click();
    ASSERT_EQ(openpanels(), 3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->msglab->text().contains(QStringLiteral(" did not answer: ")))
        << bar->msglab->text().toStdString();
    EXPECT_GT(bar->msglab->fontMetrics().horizontalAdvance(bar->msglab->text()), bar->msglab->width())
        << "a message too short to try the bar";
    EXPECT_EQ(bar->frameGeometry(), place);
}
