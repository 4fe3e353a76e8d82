// The storage pools window against the simulated servers: the select of each server level in
// one fan-out, the directory space merged by server and pool, the dispatch to the update
// dialogs, bar and pie thresholds, 64-bit figures and the cell-edit rules' refusals.
#include "core/editform.h"
#include "core/palette.h"
#include "display/chart.h"
#include "display/cmdrules.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "storage/stgpool.h"
#include "tests/operations/opsfixture.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/drivingui.h"
#include "tests/support/scriptedui.h"
#include "wire/formatters.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>
#include <optional>

namespace {

using korv::stgpoolupdatedialog;

// The four arguments are stor type, device class, pool type and migratable percentage, as texts.
// The result is the class name of the update dialog, or an empty text when no dialog fits, as for
// the RETENTION row.
TEST(StgpoolDispatch, ChoosesTheUpdateDialogInItsOrder)
{
    struct Case
    {
        // An empty migr is not the same as zero: on a PRIMARY pool outside DISK it alone parts the
        // two dialogs. With "70" LTOCLASS goes to Tupdstgseq_f, with an empty text to
        // Tupdstgdump_f.
        const char *stortype, *devclass, *pooltype, *migr, *dialog;
    };
    // Several rows would fit more than one rule, and they pin which is asked first. DIRECTORY with
    // DISK and "12" would be a disk pool by its device class, yet it must open the container
    // dialog. A COPY pool on DISK must open the disk dialog and not the copy one.
    const Case cases[] = {
        {"CLOUD", "", "PRIMARY", "", "Tupdstgcloud_f"},
        {"DIRECTORY", "DISK", "PRIMARY", "12", "Tupdstgcontainer_f"}, // stor type before device class
        {"DEVCLASS", "DISK", "PRIMARY", "45", "Tupdstgdisk_f"},
        {"", "DISK", "COPY", "", "Tupdstgdisk_f"}, // device class before pool type
        {"DEVCLASS", "LTOCLASS", "PRIMARY", "70", "Tupdstgseq_f"},
        {"DEVCLASS", "LTOCLASS", "PRIMARY", "", "Tupdstgdump_f"},
        {"DEVCLASS", "LTOCLASS", "COPY", "", "Tupdstgcopy_f"},
        {"", "FILECLASS", "ACTIVEDATA", "", "Tupdstgactive_f"},
        {"DEVCLASS", "LTOCLASS", "COPYCONTAINER", "", "Tupdstgcontainercopy_f"},
        {"DEVCLASS", "LTOCLASS", "RETENTION", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stgpoolupdatedialog(QLatin1String(c.stortype), QLatin1String(c.devclass),
                                      QLatin1String(c.pooltype), QLatin1String(c.migr)),
                  QLatin1String(c.dialog))
            << c.stortype << " " << c.devclass << " " << c.pooltype;
}

// The two colour functions differ on purpose in their limits. A bar is yellow from 70 and red from
// 90; a pie is yellow only above 75 and red only above 90. So 75 gives a yellow bar beside a green
// pie, and 90 a red bar beside a yellow pie.
TEST(StgpoolFigures, BarsAndPiesTurnAtTheirOwnThresholds)
{
    using korv::palette::kGreen, korv::palette::kYellow, korv::palette::kRed;
    // Each tuple is percentage, bar colour, pie colour. The values sit on both sides of each
    // limit, so a change from "at least" to "more than" in either function fails here.
    const std::tuple<int64_t, uint32_t, uint32_t> cases[] = {
        {0, kGreen, kGreen},   {69, kGreen, kGreen},   {70, kYellow, kGreen},
        {75, kYellow, kGreen}, {76, kYellow, kYellow}, {89, kYellow, kYellow},
        {90, kRed, kYellow},   {91, kRed, kRed},       {100, kRed, kRed}};
    for (const auto &[pct, bar, pie] : cases) {
        EXPECT_EQ(korv::stgpoolbarcolour(pct), bar) << pct;
        EXPECT_EQ(korv::stgpoolpiecolour(pct), pie) << pct;
    }
}

// The percentage loses its fraction before the multiplication: 5000000000 x 95 / 100 is
// 4750000000, while 95.7 would have given 4785000000.
TEST(StgpoolFigures, CapacityAndSavingsAre64Bit)
{
    // 5 PB of capacity at 95 %: the product is far beyond 32 bits.
    EXPECT_EQ(korv::stgpoolspaceused(QStringLiteral("5000000000"), QStringLiteral("95.7")), 4750000000LL);
    // Capacity plus savings above 2^31 MB.
    const korv::Savings s = korv::stgpoolsavings(QStringLiteral("3000000000"), 50,
                                                 QStringLiteral("1500000000"), QStringLiteral("1500000000"));
    // Savings are shares of what the data would take without reduction. 50 % of 3000000000 is
    // 1500000000 used; with the two savings of 1500000000 each that makes 4500000000, so each
    // share is a third, shown as 33.
    EXPECT_EQ(s.dedup, 33);
    EXPECT_EQ(s.comp, 33);
    // The space used of 150 MB at 100 % is 150 MB, not 100.
    const korv::Savings odd =
        korv::stgpoolsavings(QStringLiteral("150"), 100, QStringLiteral("50"), QStringLiteral("0"));
    // 150 used plus 50 saved is 200, and 50 of 200 is 25 %. Had the space used been taken as 100,
    // the result would be 50 of 150, or 33.
    EXPECT_EQ(odd.dedup, 25);
    EXPECT_EQ(odd.comp, 0);
    const korv::Savings none =
        korv::stgpoolsavings(QStringLiteral("0"), 0, QStringLiteral("0"), QStringLiteral("0"));
    // With nothing used and nothing saved the total is zero, so the shares must come out as 0
    // without a division by that total.
    EXPECT_EQ(none.dedup + none.comp, 0);
}

TEST(StgpoolFigures, NoSavingsPieForACapacityThatReadsAsZero)
{
    const struct
    {
        // The capacity is judged as the text in the grid: a comma or a point, blanks around it, a
        // sign or repeated zeros still read as zero. 0.01 does not, so cutting the text down to a
        // whole number would be wrong here.
        const char *capacity, *dedup, *comp;
        bool pie;
    } cases[] = {
        {"0", "100", "50", false},     {"0.00", "100", "50", false}, {"0,00", "100", "50", false},
        {" 0.0 ", "100", "50", false}, {"-0", "100", "50", false},   {"000", "100", "50", false},
        {"0.01", "100", "50", true},   {"10", "100", "50", true},    {"1,000.00", "0", "0", true},
        {"100.5", "100", "50", true},  {"50", "", "50", false},      {"50", "100", "", false},
    };
    // The capacity is printed in quotes on failure, otherwise the blanks around " 0.0 " could not
    // be seen.
    for (const auto &c : cases)
        EXPECT_EQ(
            korv::stgpoolsavingspie(QLatin1String(c.capacity), QLatin1String(c.dedup), QLatin1String(c.comp)),
            c.pie)
            << '"' << c.capacity << '"';
}

// Rows are matched on server and pool together. DIRPOOL stands on two servers, so a merge by pool
// name alone would put one server's figure on the other's row.
TEST(StgpoolFigures, DirectorySpaceMergesByServerAndPool)
{
    plat::StringGrid rows;
    rows.setColCount(6);
    rows.setRowCount(3);
    // Both grids get a tag equal to their number of filled rows, next to the row count itself.
    rows.setTag(3);
    const char *const pools[][2] = {{"SRVA", "DIRPOOL"}, {"SRVB", "DIRPOOL"}, {"SRVB", "TAPEPOOL"}};
    for (int r = 0; r < 3; ++r) {
        rows.setCell(0, r, QLatin1String(pools[r][0]));
        rows.setCell(1, r, QLatin1String(pools[r][1]));
    }
    plat::StringGrid reply;
    reply.setColCount(3);
    reply.setRowCount(2);
    reply.setTag(2);
    // The reply lists the servers in the opposite order to the rows, so a merge by position would
    // swap 81 and 17.
    reply.setCell(0, 0, QStringLiteral("SRVB"));
    reply.setCell(1, 0, QStringLiteral("DIRPOOL"));
    reply.setCell(2, 0, QStringLiteral("81"));
    reply.setCell(0, 1, QStringLiteral("SRVA"));
    reply.setCell(1, 1, QStringLiteral("DIRPOOL"));
    reply.setCell(2, 1, QStringLiteral("17"));
    korv::mergedirspace(rows, reply);
    // Column 5 of the window's grid takes the figure from column 2 of the reply. TAPEPOOL has no
    // line in the reply and its cell must stay empty rather than become 0.
    EXPECT_EQ(rows.cell(5, 0), QStringLiteral("17"));
    EXPECT_EQ(rows.cell(5, 1), QStringLiteral("81"));
    EXPECT_EQ(rows.cell(5, 2), QString());
}

TEST(StgpoolCellRules, HostileValuesStayOneValue)
{
    // The cells stand for a grid row: server first, then pool. The commands below take the pool
    // from the second cell.
    const QStringList cells = {QStringLiteral("SRV1"), QStringLiteral("FILEPOOL")};
    // 15 is the grid column of the description: column 0 holds the server, so each column of the
    // select moves up by one. Column 1, used for the rename below, is the pool name.
    const korv::tcmdrec *desc = korv::findcmdrule(Tstgpool_f::kWinnum, 1, 15);
    // The rule is dereferenced next, so a lookup that finds nothing has to end the test here.
    ASSERT_NE(desc, nullptr);
    const korv::Expansion ok = korv::editcommand(*desc, {}, cells, QStringLiteral("Disk pool, 2nd floor"));
    EXPECT_EQ(ok.text, QStringLiteral("upd stg FILEPOOL desc='Disk pool, 2nd floor'"));
    // A double quote that would close the value stays inside it.
    EXPECT_EQ(korv::editcommand(*desc, {}, cells, QStringLiteral(R"(x" next="EVIL)")).text,
              QStringLiteral(R"(upd stg FILEPOOL desc='x\" next=\"EVIL')"));
    const korv::tcmdrec *ren = korv::findcmdrule(Tstgpool_f::kWinnum, 1, 1);
    ASSERT_NE(ren, nullptr);
    // A pool name is quoted only when it needs it: the blank in NEW POOL brings quotes, NEWPOOL
    // goes bare.
    EXPECT_EQ(korv::editcommand(*ren, {}, cells, QStringLiteral("NEW POOL")).text,
              QStringLiteral("ren stg FILEPOOL 'NEW POOL'"));
    EXPECT_EQ(korv::editcommand(*ren, {}, cells, QStringLiteral("NEWPOOL")).text,
              QStringLiteral("ren stg FILEPOOL NEWPOOL"));
    // A line break cannot be quoted into one value, so the expansion reports failure instead of
    // returning a command to send.
    EXPECT_FALSE(korv::editcommand(*ren, {}, cells, QStringLiteral("NEW\nPOOL")).ok());
}

// Shared by the tests that open the window on the simulated servers. Versions are set by slot,
// where slot 0 is SRV1, 1 is SRV2 and 2 is SRV3, and they have to be set before the window reads,
// since the level decides the select.
struct Stgpools : testsupport::OpsSim
{
    // A QPointer turns null when the window is destroyed elsewhere, which keeps the delete in
    // TearDown from hitting a dead object.
    QPointer<Tstgpool_f> win;

    // The window is deleted before the base fixture takes its part down, so it does not outlive
    // what it was opened on.
    void TearDown() override
    {
        delete win.data();
        OpsSim::TearDown();
    }
    // The target -2 goes with "All servers"; a single server is given by its slot, as 0 for SRV1.
    Tstgpool_f *openall()
    {
        win = new Tstgpool_f(nullptr, true, Tstgpool_f::kWinnum);
        win->settarget(QStringLiteral("All servers"), -2);
        return win;
    }
    // The map is keyed by server, so when a server was asked more than once the last matching
    // select wins, and its size is the number of servers asked.
    QMap<QString, QString> selects(const QString &head) const
    {
        QMap<QString, QString> out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == u"S" && r.p1.startsWith(head))
                out[r.server] = r.p1;
        return out;
    }
    // Pool names repeat across servers, so both columns have to match. The result is -1 when no
    // row does, and callers check that before they use it as a row.
    int rowof(const QString &server, const QString &pool) const
    {
        for (int r = 0; r < win->hg->rowcount(); ++r)
            if (win->hg->cellat(0, r) == server && win->hg->cellat(1, r) == pool)
                return r;
        return -1;
    }
};

// Each select returns 21 columns whatever the level: a column the level lacks is replaced by '' in
// the same place. That keeps the grid's column numbers equal for rows from different servers.
TEST_F(Stgpools, EachServerLevelGetsItsOwnSelectInOneFanOut)
{
    // The fan-out covers SRV2 and SRV3.
    setversion(1, 712);
    setversion(2, 813);
    openall();
    const QMap<QString, QString> sent = selects(QStringLiteral("select stgpool_name,est"));
    EXPECT_EQ(sent.value(QStringLiteral("SRV2")).toStdString(),
              "select stgpool_name,est_capacity_mb,pct_utilized,'','',pct_migr,'','','',migr_running,"
              "recl_running,pooltype,'',devclass,description,nextstgpool,maxscratch,'','','',collocate "
              "from stgpools");
    EXPECT_EQ(sent.value(QStringLiteral("SRV3")).toStdString(),
              "select stgpool_name,est_capacity_mb,pct_utilized,total_cloud_space_mb,'',pct_migr,"
              "numscratchused,dedup_space_saved_mb,comp_space_saved_mb,migr_running,recl_running,"
              "pooltype,stg_type,devclass,description,nextstgpool,maxscratch,deduplicate,compressed,"
              "encrypted,collocate from stgpools");
    // One server below 7.1.3: no directory space for anyone.
    EXPECT_TRUE(selects(QStringLiteral("select stgpool_name, 100-100")).isEmpty());
    // The 7.1.2 rows have no stor type, so none counts as a container pool.
    const int dir = rowof(QStringLiteral("SRV2"), QStringLiteral("DIRPOOL"));
    ASSERT_GE(dir, 0);
    // Column 13 is the stor type. The 7.1.2 select puts '' there, while the SRV3 row carries the
    // real value.
    EXPECT_EQ(win->hg->cellat(13, dir), QString());
    EXPECT_EQ(win->hg->cellat(13, rowof(QStringLiteral("SRV3"), QStringLiteral("DIRPOOL"))),
              QStringLiteral("DIRECTORY"));
    // A 7.1.6 server leaves out only what came after it.
    setversion(1, 716);
    // Dropping the earlier requests makes sure the select checked next comes from this refresh and
    // not from the opening.
    rec->clear();
    win->updatecontent();
    EXPECT_EQ(selects(QStringLiteral("select stgpool_name,est")).value(QStringLiteral("SRV2")).toStdString(),
              "select stgpool_name,est_capacity_mb,pct_utilized,'','',pct_migr,numscratchused,"
              "dedup_space_saved_mb,comp_space_saved_mb,migr_running,recl_running,pooltype,stg_type,"
              "devclass,description,nextstgpool,maxscratch,deduplicate,'','',collocate from stgpools");
}

// Both levels are at least 7.1.3, so this time each of the two servers is asked for its directory
// space. Half of the total left free on SRV3 gives 50 there; SRV2 keeps its own figure.
TEST_F(Stgpools, DirectorySpaceOfEachServerLandsOnItsOwnRow)
{
    setversion(1, 716);
    setversion(2, 813);
    // The same pool on two servers with different free space.
    db(2, QStringLiteral("UPDATE STGPOOL_DIRS SET FREE_SPACE_MB=TOTAL_SPACE_MB/2"));
    openall();
    EXPECT_EQ(selects(QStringLiteral("select stgpool_name, 100-100")).size(), 2);
    const int a = rowof(QStringLiteral("SRV2"), QStringLiteral("DIRPOOL"));
    const int b = rowof(QStringLiteral("SRV3"), QStringLiteral("DIRPOOL"));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(win->hg->cellat(5, b), QStringLiteral("50"));
    // Not 50 rules out SRV3's figure on this row, and not empty rules out a merge that skipped it.
    // Both checks are needed.
    EXPECT_NE(win->hg->cellat(5, a), QStringLiteral("50"));
    EXPECT_FALSE(win->hg->cellat(5, a).isEmpty());
    // Space used is capacity x utilisation for a pool on disk, the cloud figure for a cloud pool.
    const int tape = rowof(QStringLiteral("SRV3"), QStringLiteral("TAPEPOOL"));
    // Column 4 arrives as total_cloud_space_mb. For the tape pool it has been replaced by the
    // computed space used, for the cloud pool it still holds the server's figure.
    EXPECT_EQ(win->hg->cellat(4, tape), QStringLiteral("17280000"));
    EXPECT_EQ(getint64(win->hg->cellat(4, rowof(QStringLiteral("SRV3"), QStringLiteral("CLOUDPOOL")))),
              1234567);
}

TEST_F(Stgpools, PiesFollowTheCurrentRow)
{
    setversion(0, 813);
    win = new Tstgpool_f(nullptr, true, Tstgpool_f::kWinnum);
    win->settarget(QStringLiteral("SRV1"), 0);
    // With a single server in the grid the pool name in column 1 is enough to find the row.
    const int file = win->hg->locaterow(1, QStringLiteral("FILEPOOL"));
    ASSERT_GE(file, 0);
    win->hg->selectrow(file);
    // The test calls the click handler itself after each selectrow, and only then reads the labels
    // and pies.
    win->hgclick2(win->hg);
    // cell() without a row reads the current row, and column 3 is the utilisation.
    EXPECT_EQ(win->utillabel->text(), win->hg->cell(3) + QStringLiteral(" %"));
    EXPECT_FALSE(win->utilchart->isHidden());
    EXPECT_EQ(win->scrlabel->text(), QStringLiteral("46 %")); // 230 of 500 scratch volumes
    EXPECT_FALSE(win->dedupchart->isHidden());
    EXPECT_TRUE(win->savededup->text().startsWith(QStringLiteral("Dedup savings: ")));
    EXPECT_FALSE(win->migratinglab->isHidden());
    EXPECT_TRUE(win->reclaiminglab->isHidden());

    // A copy pool: no migratable pie, no data reduction.
    win->hg->selectrow(win->hg->locaterow(1, QStringLiteral("COPYPOOL")));
    win->hgclick2(win->hg);
    // These were filled for FILEPOOL a moment ago, so the checks also prove that the handler
    // clears what the former row left behind.
    EXPECT_TRUE(win->migrchart->isHidden());
    EXPECT_TRUE(win->dedupchart->isHidden());
    EXPECT_TRUE(win->savededup->text().isEmpty());

    // A pool with no capacity, as the server writes it, has no savings to show.
    db(0, QStringLiteral("UPDATE STGPOOLS SET EST_CAPACITY_MB='0.00' WHERE STGPOOL_NAME='FILEPOOL'"));
    // The refresh reads the grid again, so the row is located anew rather than reusing the number
    // found above.
    win->updatecontent();
    win->hg->selectrow(win->hg->locaterow(1, QStringLiteral("FILEPOOL")));
    win->hgclick2(win->hg);
    // Two conditions for the check that follows: the capacity arrives as "0.00", and the dedup
    // figure in column 8 is present. Without the second, the pie could be hidden for an empty
    // saving and the test would prove nothing about capacity.
    ASSERT_EQ(win->hg->cell(2), QStringLiteral("0.00"));
    ASSERT_FALSE(win->hg->cell(8).isEmpty());
    EXPECT_TRUE(win->dedupchart->isHidden());
    EXPECT_TRUE(win->savetotal->text().isEmpty());
}

TEST_F(Stgpools, DeleteAsksThenSendsAndRebuilds)
{
    setversion(0, 813);
    win = new Tstgpool_f(nullptr, true, Tstgpool_f::kWinnum);
    win->settarget(QStringLiteral("SRV1"), 0);
    // The pool is added after the window was opened, so the refresh below is needed before its row
    // can be found.
    db(0, QStringLiteral("INSERT INTO STGPOOLS (STGPOOL_NAME,POOLTYPE,DEVCLASS,STG_TYPE) VALUES "
                         "('SPAREPOOL','PRIMARY','DISK','DEVCLASS')"));
    win->updatecontent();
    win->hg->selectrow(win->hg->locaterow(1, QStringLiteral("SPAREPOOL")));
    // The answer is queued first because the confirmation appears while the action is being
    // triggered.
    ui->answer(plat::Answer::Yes);
    rec->clear();
    win->list->adjustactions();
    win->list->action(QStringLiteral("delstg"))->trigger();
    ASSERT_EQ(ui->shown().size(), 1u);
    EXPECT_EQ(ui->shown()[0].caption, QStringLiteral("Attention"));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("del stg SPAREPOOL")});
    EXPECT_TRUE(db(0, QStringLiteral("SELECT 1 FROM STGPOOLS WHERE STGPOOL_NAME='SPAREPOOL'")).isEmpty());
    // The test does not refresh the window here: the row has to be gone because the delete itself
    // led to a new read.
    EXPECT_LT(win->hg->locaterow(1, QStringLiteral("SPAREPOOL")), 0);
}

// A pool list of an action dialog failing alone, the dialog opened from the storage pools
// window: the failure is told while the dialog is open (not only behind it), the pool the window
// passed in stays the choice and goes, and a list without a given choice sends nothing.
TEST_F(Stgpools, ActionDialogsKeepTheirPoolAndTellAListTheyCouldNotRead)
{
    setversion(0, 813);
    win = new Tstgpool_f(nullptr, true, Tstgpool_f::kWinnum);
    win->settarget(QStringLiteral("SRV1"), 0);
    testsupport::DrivingUi driving(*ui);
    // The fault is tied to the text of the select, so this must match what the dialogs send. Two
    // of the actions read their pools with this same statement.
    const char *dircloud =
        "select stgpool_name from stgpools where stg_type='DIRECTORY' or stg_type='CLOUD' order by stgpool_name";
    const struct
    {
        // combo is the object name of the pool list and chosen the text expected in it. Where
        // chosen and sent are empty, the window passes no value for that list and OK must send
        // nothing.
        const char *pool, *action, *select, *combo, *chosen;
        QStringList sent;
    } cases[] = {
        {"DIRPOOL", "gendedup", dircloud, "poolcombo", "DIRPOOL", {"gen dedupstats DIRPOOL * * codetype=Both maxpr='4'"}},
        {"DIRPOOL", "auditcont", dircloud, "stgpool", "DIRPOOL", {"audit container stgpool=DIRPOOL action=Scanall maxpr='4'"}},
        {"TAPEPOOL", "backupstg", "select stgpool_name from stgpools where pooltype='COPY' order by stgpool_name",
         "copyname", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        // Faults stay until cleared, and the first two cases use the same select.
        svc->clearFaults();
        svc->addFault(*sim::parseFault(QStringLiteral("rc=12@S:") + QLatin1String(c.select)));
        win->hg->selectrow(win->hg->locaterow(1, QLatin1String(c.pool)));
        win->list->adjustactions();
        // The boxes add up over the cases, so each case counts from here.
        const size_t before = ui->shown().size();
        std::vector<testsupport::ShownDialog> open; // the boxes shown once the dialog had read
        QString chosen;
        // The callback runs while the action is triggered further down. It returns false until the
        // form has been shown, because its lists are not ready to be judged before that.
        driving.drive(QString(), [&](QDialog *d) {
            auto *dlg = qobject_cast<Teditform *>(d);
            if (!dlg || !dlg->formshown())
                return false;
            // The copy is taken before OK is pressed. It therefore proves that the failure was
            // told while the dialog was open, and leaves out a box that OK brings up.
            open = ui->shown();
            chosen = d->findChild<QComboBox *>(QLatin1String(c.combo))->currentText();
            d->findChild<QAbstractButton *>(QStringLiteral("okbut"))->click();
            return true;
        });
        ui->answer(plat::Answer::Ok); // the list that could not be read
        if (c.sent.isEmpty())
            ui->answer(plat::Answer::Ok); // nothing sent without a copy pool
        rec->clear();
        win->list->action(QLatin1String(c.action))->trigger();
        ASSERT_EQ(open.size(), before + 1);
        EXPECT_TRUE(open.back().text.startsWith(QStringLiteral("The choices of a list could not be read from SRV1: ")))
            << open.back().text.toStdString();
        EXPECT_EQ(chosen, QLatin1String(c.chosen));
        EXPECT_EQ(sent(), c.sent);
        for (const sim::RecordedRequest &r : rec->requests()) {
            // A command that goes out must also be accepted by the server. In the case that sends
            // nothing there is none to look at.
            if (r.key == u"C") {
                EXPECT_EQ(r.rc, 0) << r.p1.toStdString();
            }
        }
        if (c.sent.isEmpty()) {
            EXPECT_TRUE(ui->shown().back().text.startsWith(QStringLiteral("The choices of Copy pool name could not be read")))
                << ui->shown().back().text.toStdString();
        }
    }
}

// The demo's servers run mixed levels: one fan-out over all of them sends each its own select,
// and with a server below 7.1.3 among them no directory space is asked for.
struct DemoStgpools : ::testing::Test
{
    // Members are built in this order and destroyed in reverse, so the clean state is in place
    // before the demo starts and lasts until it has gone.
    testsupport::CleanState clean;
    testsupport::DemoConsole demo;
    std::unique_ptr<testsupport::ScriptedUi> ui;
    void SetUp() override
    {
        // A fatal failure inside start() only leaves that function; the macro ends SetUp as well.
        ASSERT_NO_FATAL_FAILURE(demo.start());
        ui = std::make_unique<testsupport::ScriptedUi>();
    }
};

TEST_F(DemoStgpools, EachDemoServerGetsTheSelectOfItsLevel)
{
    Tstgpool_f win(nullptr, true, Tstgpool_f::kWinnum);
    win.settarget(QStringLiteral("All servers"), -2);
    QMap<QString, QString> sent;
    bool dirs = false;
    for (const sim::RecordedRequest &r : demo.rec->requests()) {
        if (r.key == u"S" && r.p1.startsWith(u"select stgpool_name,est"))
            sent[r.server] = r.p1;
        // One request for stgpool_dirs to any server is enough to set this, whatever its place in
        // the sequence.
        dirs = dirs || r.p1.contains(u"stgpool_dirs");
    }
    const std::pair<const char *, const char *> cases[] = {
        {"ARCHIVE01", // 7.1.2
         "select stgpool_name,est_capacity_mb,pct_utilized,'','',pct_migr,'','','',migr_running,recl_running,"
         "pooltype,'',devclass,description,nextstgpool,maxscratch,'','','',collocate from stgpools"},
        {"DR01", // 7.1.6
         "select stgpool_name,est_capacity_mb,pct_utilized,'','',pct_migr,numscratchused,"
         "dedup_space_saved_mb,comp_space_saved_mb,migr_running,recl_running,pooltype,stg_type,devclass,"
         "description,nextstgpool,maxscratch,deduplicate,'','',collocate from stgpools"},
        {"PROD01", // 8.1.19
         "select stgpool_name,est_capacity_mb,pct_utilized,total_cloud_space_mb,'',pct_migr,numscratchused,"
         "dedup_space_saved_mb,comp_space_saved_mb,migr_running,recl_running,pooltype,stg_type,devclass,"
         "description,nextstgpool,maxscratch,deduplicate,compressed,encrypted,collocate from stgpools"},
    };
    for (const auto &[server, select] : cases)
        EXPECT_EQ(sent.value(QLatin1String(server)).toStdString(), select) << server;
    // ARCHIVE01 is at 7.1.2, and that one server is enough to stop the directory request for DR01
    // and PROD01 too.
    EXPECT_FALSE(dirs);
    // Each level's rows: a container pool where the level has one, the stor type only from 7.1.3.
    const auto stortype = [&](const char *server, const char *pool) -> std::optional<QString> {
        for (int r = 0; r < win.hg->rowcount(); ++r)
            if (win.hg->cellat(0, r) == QLatin1String(server) && win.hg->cellat(1, r) == QLatin1String(pool))
                return win.hg->cellat(13, r);
        // No row and a row with an empty stor type are different results. ARCHIVE01 has no DIRPOOL
        // at all, but it has a TAPEPOOL whose stor type is empty.
        return std::nullopt;
    };
    EXPECT_EQ(stortype("PROD01", "DIRPOOL"), QStringLiteral("DIRECTORY"));
    EXPECT_EQ(stortype("DR01", "DIRPOOL"), QStringLiteral("DIRECTORY"));
    EXPECT_EQ(stortype("ARCHIVE01", "DIRPOOL"), std::nullopt);
    EXPECT_EQ(stortype("ARCHIVE01", "TAPEPOOL"), QString());
    // What a level lacks is gated in the popup, also inside its submenus.
    QAction *contcopy = win.list->action(QStringLiteral("defcontcopy"));
    ASSERT_TRUE(contcopy);
    win.list->adjustactions();
    // The submenu defstgmenu stays enabled because entries such as defdisk remain usable, while
    // contmenu is disabled as a whole.
    EXPECT_FALSE(contcopy->isEnabled());
    EXPECT_TRUE(win.list->action(QStringLiteral("defdisk"))->isEnabled());
    EXPECT_TRUE(win.list->action(QStringLiteral("defstgmenu"))->isEnabled());
    EXPECT_FALSE(win.list->action(QStringLiteral("contmenu"))->isEnabled());
}

} // namespace
