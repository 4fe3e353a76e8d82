// The volumes window and the volume contents window against the simulated servers: the filter
// clauses, libraries kept per server, the counters, checkout and assignment per volume, and the
// contents query answered as a table.
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "sim/collector/collector.h"
#include "sim/collector/ispstoragevault.h"
#include "storage/volcontent.h"
#include "storage/volpriv2.h"
#include "tests/operations/opsfixture.h"
#include "tests/support/spin.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(VolumeFilters, WhereClauseOfEachCombination)
{
    const std::tuple<int, const char *, const char *, const char *> cases[] = {
        {0, "Any", "Any", ""},
        {0, "Any", "Readonly", " where access='READONLY'"},
        {0, "Full", "Any", " where status='FULL'"},
        {2, "Filling", "Offsite", " where stgpool_name='TAPEPOOL' and status='FILLING' and access='OFFSITE'"},
    };
    for (const auto &[index, status, access, where] : cases)
        EXPECT_EQ(
            korv::volwhere(index, QStringLiteral("TAPEPOOL"), QLatin1String(status), QLatin1String(access))
                .text,
            QLatin1String(where));
    // A pool name that cannot be sent is refused, never dropped from the filter.
    const korv::Quoted refused =
        korv::volwhere(1, QStringLiteral("P\"X"), QStringLiteral("Any"), QStringLiteral("Any"));
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains(QStringLiteral("Storage pool"))) << refused.error.toStdString();
    EXPECT_EQ(korv::contentcount(QStringLiteral("First 25")), QStringLiteral(" count=25"));
    EXPECT_EQ(korv::contentcount(QStringLiteral("Last 1000")), QStringLiteral(" count=-1000"));
    EXPECT_EQ(korv::contentcount(QStringLiteral("All (caution !)")), QString());
}

TEST(VolumeFilters, LibrariesAreKeptPerServer)
{
    plat::StringGrid rows;
    rows.setColCount(12);
    rows.setRowCount(3);
    rows.setTag(3);
    const char *const vols[][4] = {
        {"SRVA", "VOL1", "1000", "50"}, {"SRVB", "VOL1", "3000000000", "10"}, {"SRVB", "DISK1", "100", "0"}};
    for (int r = 0; r < 3; ++r) {
        rows.setCell(0, r, QLatin1String(vols[r][0]));
        rows.setCell(1, r, QLatin1String(vols[r][1]));
        rows.setCell(3, r, QLatin1String(vols[r][2]));
        rows.setCell(4, r, QLatin1String(vols[r][3]));
    }
    plat::StringGrid libs;
    libs.setColCount(3);
    libs.setRowCount(2);
    libs.setTag(2);
    libs.setCell(0, 0, QStringLiteral("SRVB"));
    libs.setCell(1, 0, QStringLiteral("VOL1"));
    libs.setCell(2, 0, QStringLiteral("LIBB"));
    libs.setCell(0, 1, QStringLiteral("SRVA"));
    libs.setCell(1, 1, QStringLiteral("VOL1"));
    libs.setCell(2, 1, QStringLiteral("LIBA"));
    korv::mapvolumes(rows, libs);
    EXPECT_EQ(rows.cell(8, 0), QStringLiteral("LIBA"));
    EXPECT_EQ(rows.cell(8, 1), QStringLiteral("LIBB"));
    EXPECT_EQ(rows.cell(8, 2), QString());
    EXPECT_EQ(rows.cell(11, 1), QStringLiteral("300000000"));
    const QStringList counters = korv::volcounters(rows);
    EXPECT_EQ(counters.value(0),
              QStringLiteral("Status :  Full-0   Filling-0   Pending-0   Empty-0   Online-0   Offline-0"));
}

struct Volumes : testsupport::OpsSim
{
    QPointer<Tvolpriv2_f> win;

    void TearDown() override
    {
        delete win.data();
        OpsSim::TearDown();
    }
    Tvolpriv2_f *open()
    {
        win = new Tvolpriv2_f(nullptr, true, Tvolpriv2_f::kWinnum);
        win->settarget(QStringLiteral("SRV1"), 0);
        return win;
    }
    QStringList requests(const QString &key) const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == key)
                out << r.p1 + u'|' + r.p2;
        return out;
    }
};

TEST_F(Volumes, FiltersAndCounters)
{
    open();
    EXPECT_EQ(win->hg->rowcount(), 0); // empty until "Go"
    EXPECT_EQ(win->poolcombo->itemText(0), QStringLiteral(" All storage pools"));
    win->statcombo->setCurrentText(QStringLiteral("Full"));
    rec->clear();
    win->gobut->click();
    const QStringList selects = requests(QStringLiteral("S"));
    ASSERT_FALSE(selects.isEmpty());
    EXPECT_TRUE(
        selects[0].startsWith(QStringLiteral("select volume_name,stgpool_name,est_capacity_mb,pct_utilized,"
                                             "pct_reclaim,status,access,access,location,devclass_name,'',")));
    EXPECT_TRUE(selects[0].contains(QStringLiteral(" from volumes where status='FULL'|")));
    ASSERT_GE(win->hg->rowcount(), 1);
    for (int r = 0; r < win->hg->rowcount(); ++r)
        EXPECT_EQ(win->hg->cellat(6, r), QStringLiteral("FULL"));
    EXPECT_TRUE(
        win->statpanel->text().startsWith(QStringLiteral("Status :  Full-%1 ").arg(win->hg->rowcount())));
    // Tapes carry their library.
    const int tape = win->hg->locaterow(1, QStringLiteral("A00001L8"));
    ASSERT_GE(tape, 0);
    EXPECT_FALSE(win->hg->cellat(8, tape).isEmpty());
}

TEST_F(Volumes, EachVolumeIsAssignedOnlyAfterItsOwnCheckout)
{
    open();
    win->poolcombo->setCurrentText(QStringLiteral("TAPEPOOL"));
    win->gobut->click();
    const int a = win->hg->locaterow(1, QStringLiteral("A00001L8"));
    const int b = win->hg->locaterow(1, QStringLiteral("A00002L8"));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // The second volume left the library behind the window's back: its checkout fails.
    db(0, QStringLiteral("UPDATE LIBVOLUMES SET LIBRARY_NAME='ELSEWHERE' WHERE VOLUME_NAME='A00002L8'"));
    win->hg->sel1 = std::min(a, b);
    win->hg->sel2 = std::max(a, b);
    ui->answer(plat::Answer::Ok); // the failed checkout's error box
    rec->clear();
    win->checkoutassign();
    const QStringList commands = sent();
    EXPECT_EQ(commands.size(), std::abs(a - b) + 1);
    const QStringList assigned = requests(QStringLiteral("V/S"));
    EXPECT_TRUE(assigned.contains(QStringLiteral("S|A00001L8"))) << assigned.join(u',').toStdString();
    EXPECT_FALSE(assigned.contains(QStringLiteral("S|A00002L8")));
}

TEST_F(Volumes, CheckoutIsDisabledForAVolumeInNoLibrary)
{
    open();
    win->poolcombo->setCurrentText(QStringLiteral("BACKUPPOOL"));
    win->gobut->click();
    ASSERT_GT(win->hg->rowcount(), 0);
    win->hg->selectrow(0);
    // The enabling that runs when the menu opens keeps the rule too.
    win->list->adjustactions();
    EXPECT_TRUE(win->hg->cell(8).isEmpty());
    EXPECT_FALSE(win->list->action(QStringLiteral("checkoutio"))->isEnabled());
    EXPECT_FALSE(win->list->action(QStringLiteral("checkoutassign"))->isEnabled());
}

// The vault entries against the collector's inventory of the demo: the first free slot, onsite
// storage and removal, each followed by a rebuild.
TEST_F(Volumes, VaultEntriesChangeTheCollectorsInventory)
{
    const sim::FileStore vault = svc->collector().files(sim::Area::Vault);
    sim::writeDemoVaultInventory(vault);
    open();
    win->poolcombo->setCurrentText(QStringLiteral("COPYPOOL"));
    win->gobut->click();
    const auto choose = [&](const char *vol) {
        const int r = win->hg->locaterow(1, QLatin1String(vol));
        ASSERT_GE(r, 0) << vol;
        win->hg->selectrow(r);
        win->list->adjustactions();
    };
    const auto slots = [&] {
        return QString::fromLatin1(vault.read(QStringLiteral("VAULT1.slots")).value_or(""));
    };

    ASSERT_NO_FATAL_FAILURE(choose("A00006L8"));
    ui->answer(plat::Answer::Ok);
    rec->clear();
    win->list->action(QStringLiteral("movefree"))->trigger();
    ASSERT_EQ(ui->shown().size(), 1u);
    EXPECT_EQ(ui->shown()[0].caption, QStringLiteral("Info"));
    EXPECT_EQ(ui->shown()[0].text, QStringLiteral("A00006L8 was moved to slot 2 of VAULT1"));
    EXPECT_EQ(slots(), QStringLiteral("1=A00003L8\n2=A00006L8\n3=\n4=\n"));
    EXPECT_EQ(requests(QStringLiteral("S")).size(), 2); // rebuilt: the volumes and their libraries

    // Onsite storage frees the vault slot; a volume in no vault has no slot to move to.
    ASSERT_NO_FATAL_FAILURE(choose("A00003L8"));
    win->list->action(QStringLiteral("assignonsite"))->trigger();
    EXPECT_EQ(slots(), QStringLiteral("1=\n2=A00006L8\n3=\n4=\n"));
    EXPECT_EQ(vault.read(QStringLiteral("onsite.txt")).value_or(""), QByteArray("A00003L8\n"));
    ASSERT_NO_FATAL_FAILURE(choose("A00003L8"));
    ui->answer(plat::Answer::Ok);
    win->list->action(QStringLiteral("movefree"))->trigger();
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("A00003L8 is not in a vault"));
    win->list->action(QStringLiteral("removevault"))->trigger();
    EXPECT_EQ(vault.read(QStringLiteral("onsite.txt")).value_or(""), QByteArray("\n"));
    EXPECT_EQ(ui->shown().size(), 2u); // only the free-slot entry shows its answer
}

// "Change access to" is a submenu: its caption follows the selection, its entries keep the
// several-rows rule as the other entries do, and one of them changes the volume.
TEST_F(Volumes, AccessEntriesFormASubmenu)
{
    open();
    win->poolcombo->setCurrentText(QStringLiteral("TAPEPOOL"));
    win->gobut->click();
    ASSERT_GE(win->hg->rowcount(), 2);
    QAction *menu = win->list->action(QStringLiteral("accmenu"));
    QAction *readonly = win->list->action(QStringLiteral("accreado"));
    ASSERT_TRUE(menu && menu->menu() && readonly);
    EXPECT_EQ(menu->menu()->actions().size(), 4);
    EXPECT_EQ(readonly->text(), QStringLiteral("Read only"));
    win->hg->selectrow(0);
    win->list->adjustactions();
    EXPECT_EQ(menu->text(), QStringLiteral("Set access to ..."));
    win->hg->sel1 = 0;
    win->hg->sel2 = 1;
    win->list->adjustactions();
    EXPECT_EQ(menu->text(), QStringLiteral("Set all selected volumes to ..."));
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(readonly->isEnabled());
    // The entries that act on one row, or on none, are off while several are selected.
    const char *const single[] = {"showcontents", "defvol", "reconvols", "findvol"};
    for (const char *name : single)
        EXPECT_FALSE(win->list->action(QLatin1String(name))->isEnabled()) << name;

    win->hg->selectrow(0);
    win->list->adjustactions();
    for (const char *name : single)
        EXPECT_TRUE(win->list->action(QLatin1String(name))->isEnabled()) << name;
    const QString vol = win->hg->cell(1);
    rec->clear();
    readonly->trigger();
    // The command runs in the frame's background; with one row selected the list is rebuilt.
    ASSERT_TRUE(testsupport::spinUntil([&] { return !requests(QStringLiteral("S")).isEmpty(); }));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("upd vol '%1' acc=reado").arg(vol)});
    EXPECT_EQ(db(0, QStringLiteral("SELECT ACCESS FROM VOLUMES WHERE VOLUME_NAME=?"), {vol}),
              QStringList{QStringLiteral("READONLY")});
}

TEST_F(Volumes, ContentsComeFromTheQueryAsATable)
{
    Tvolcontent_f w(nullptr, false, Tvolcontent_f::kWinnum);
    w.settarget(QStringLiteral("SRV1"), 0);
    w.volume = QStringLiteral("A00001L8");
    w.countcombo->setCurrentText(QStringLiteral("All (caution !)"));
    rec->clear();
    w.gobut->click();
    const QStringList q = requests(QStringLiteral("S"));
    ASSERT_EQ(q.size(), 1);
    EXPECT_EQ(q[0], QStringLiteral("q cont A00001L8 t=Any da=Any followlinks=No|"));
    ASSERT_GT(w.hg->rowcount(), 0);
    EXPECT_FALSE(w.hg->cellat(4, 0).isEmpty());
    w.countcombo->setCurrentText(QStringLiteral("First 5"));
    w.gobut->click();
    EXPECT_EQ(w.hg->rowcount(), 5);

    // A failed read keeps the rows shown, out of date, only for the same choice: the rows of
    // "First 5" are not the contents of another type.
    rec->answer(QStringLiteral("S"), [](const sim::RecordedRequest &r) {
        return r.p1.startsWith(QLatin1String("q cont")) ? std::optional<sim::LocalReply>(sim::LocalReply{12, {}})
                                                        : std::nullopt;
    });
    w.gobut->click();
    EXPECT_EQ(w.hg->rowcount(), 5);
    EXPECT_TRUE(w.hg->stalerow(0));
    w.typecombo->setCurrentIndex(w.typecombo->count() - 1);
    w.gobut->click();
    EXPECT_EQ(w.hg->rowcount(), 0);
    EXPECT_TRUE(w.hg->notread());
}

} // namespace
