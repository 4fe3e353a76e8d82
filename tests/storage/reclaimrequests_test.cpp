// The migration and reclamation windows, the outstanding requests and mounts windows and the
// usage charts against the simulated servers: presets and cell edits seen in the pool table,
// the reclamation slider, requests answered on their own server, mounts in both wordings chosen
// by the window's own server, and the quarter-hour block read as chart lines.
#include "core/cmdrun.h"
#include "core/gettext.h"
#include "display/cmdrules.h"
#include "display/listwin.h"
#include "display/myline.h"
#include "platform/stringgrid.h"
#include "sim/collector/collector.h"
#include "sim/collector/ispdb.h"
#include "storage/migrrecl.h"
#include "storage/reclanal.h"
#include "storage/requests.h"
#include "storage/usagecharts.h"
#include "tests/operations/opsfixture.h"
#include "tests/support/spin.h"
#include "wire/clock.h"
#include "wire/globmod.h"
#include "wire/messageline.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <gtest/gtest.h>

#include <tuple>

namespace {

// The result depends on the column group, the row's parity and the incoming colour. Columns 2 to 6
// and 7 to 11 are tested at both ends, while 0, 1 and 12 lie outside and keep their colour.
TEST(MigrationColours, HighlightPassesAndGroupsAlternate)
{
    const int32_t org = 0x123456, highlight = 0x80FFFF;
    // Even rows take the stronger shade of a group and odd rows the paler one: column 2 in row 0
    // gives 0x80FF80, column 6 in row 1 gives 0xCCFFCC. The two highlight cases use columns inside
    // the groups, where any other input would be recoloured.
    const std::tuple<int, int, int32_t, int32_t> cases[] = {{0, 0, org, org},
                                                            {1, 1, org, org},
                                                            {2, 0, org, 0x80FF80},
                                                            {6, 1, org, 0xCCFFCC},
                                                            {7, 0, org, 0xFF8080},
                                                            {11, 3, org, 0xFFCCCC},
                                                            {12, 0, org, org},
                                                            {3, 0, highlight, highlight},
                                                            {9, 1, highlight, highlight}};
    for (const auto &[col, row, in, out] : cases)
        EXPECT_EQ(korv::migrreclcolour(col, row, in), out) << col << "," << row;
}

TEST(ReclaimSlider, PositionAndFilter)
{
    EXPECT_EQ(korv::reclaimposition(QStringLiteral("60")), 60);
    // Text that is no number, empty or a word, falls back to the middle position 50. A number
    // below the slider's range is raised to 1 instead, so "0" does not end up at 50.
    EXPECT_EQ(korv::reclaimposition(QString()), 50);
    EXPECT_EQ(korv::reclaimposition(QStringLiteral("NOLIMIT")), 50);
    EXPECT_EQ(korv::reclaimposition(QStringLiteral("0")), 1);
    plat::StringGrid vols;
    vols.setColCount(5);
    vols.setRowCount(4);
    // The values sit on the edges of the comparison: 1.0 and 100.0 must pass a threshold equal to
    // them, and 99.9 must pass 99 but not be rounded up to pass 100.
    const char *const pct[] = {"0.0", "1.0", "99.9", "100.0"};
    for (int r = 0; r < 4; ++r) {
        vols.setCell(0, r, QStringLiteral("V%1").arg(r));
        vols.setCell(2, r, QLatin1String(pct[r]));
    }
    // The tag carries the number of filled rows, apart from the grid's own row count. The loop
    // below reads the filter's result by the same convention.
    vols.setTag(4);
    plat::StringGrid out;
    out.setColCount(5);
    // The order matters because one output grid serves all cases: it goes from three rows to one
    // and back to two, so rows left from an earlier call would show up if the tag were not set
    // afresh.
    const std::pair<int, QStringList> cases[] = {
        {1, {QStringLiteral("V1"), QStringLiteral("V2"), QStringLiteral("V3")}},
        {100, {QStringLiteral("V3")}},
        {99, {QStringLiteral("V2"), QStringLiteral("V3")}}};
    for (const auto &[threshold, expected] : cases) {
        korv::reclaimfilter(vols, threshold, out);
        QStringList got;
        for (int r = 0; r < out.tag(); ++r)
            got << out.cell(0, r);
        EXPECT_EQ(got, expected) << threshold;
    }
}

TEST(MessageLines, RequestAndMountLines)
{
    // The number is the text between the message id and the first colon, with its leading zeros.
    // The message keeps the blank after the colon, and a line without a colon becomes message text
    // with an empty number.
    const std::tuple<const char *, const char *, const char *> requests[] = {
        {"ANR8308I 001: LTO volume A1 is required.", "001", " LTO volume A1 is required."},
        {"ANR8308I 12: x", "12", " x"},
        {"no colon at all", "", "no colon at all"},
    };
    for (const auto &[line, number, message] : requests)
        EXPECT_EQ(korv::requestline(QLatin1String(line)),
                  (QStringList{QLatin1String(number), QLatin1String(message)}));
    // Heading, "none outstanding" and return code lines arrive in the same output as the requests,
    // and must be dropped before they turn into rows.
    EXPECT_FALSE(korv::requestkept(QStringLiteral("ANR8346I QUERY REQUEST: No requests are outstanding.")));
    EXPECT_FALSE(korv::requestkept(QStringLiteral("ANR8352I Requests outstanding:")));
    EXPECT_FALSE(korv::requestkept(QStringLiteral("ANS8001I Return code 11.")));

    // The cells are volume, the text in parentheses, access mode and status. That second cell is
    // the device path in the first wording but the drive name in the OS/390 one, which is why the
    // caller has to say which wording applies.
    const std::tuple<const char *, bool, QStringList> mounts[] = {
        {"ANR8330I LTO volume A00001L8 is mounted R/W in drive DRIVE01 (/dev/rmt0), status: IN USE.",
         false,
         {"A00001L8", "/dev/rmt0", "R/W", "IN USE."}},
        {"ANR8330I Volume A00001L8 (DRIVE01) mounted R/O on 0A80, status: IDLE.",
         true,
         {"A00001L8", "DRIVE01", "R/O", "IDLE."}},
        // "mounted" without the markers: the parts whose markers are missing stay empty.
        {"the volume got mounted somehow", false, {"", "", "", ""}},
        {"ANR8334I 2 matches found.", false, {}},
    };
    // A line without "mounted" gives an empty list, meaning no row at all, which differs from the
    // four empty cells of a mount line that could not be taken apart.
    for (const auto &[line, os390, expected] : mounts)
        EXPECT_EQ(korv::mountline(QLatin1String(line), os390), expected) << line;
    // A line split into cells reads back whole.
    const QString line =
        QStringLiteral("ANR8330I LTO volume A1 is mounted R/W in drive D1 (/dev/x), status: IN USE.");
    // The two empty cells stand for unused columns at the end of a row; joining must not add
    // anything to the text for them.
    EXPECT_EQ(korv::joinmessageline(korv::splitmessageline(line) << QString() << QString()), line);
}

TEST(QuarterHourCharts, WrappedRingEmptySlotsAndPoolsWithoutSamples)
{
    korv::QuarterHourBlock b;
    b.setPoolName(0, u"DISKA");
    b.setPoolName(2, u"DISKC"); // slot 1 empty: no line
    b.setPoolName(3, u"NOSAMPLES");
    // The ring index names the slot to be written next, which in a full ring is also the oldest.
    // Reading starts there and wraps from 1343 to 0, so the samples come out in time order.
    b.setRingIndex(1343);
    // Slot 1343 is the oldest, then 0 and 1; slot 2 never written.
    const std::tuple<int, double, int, int> samples[] = {
        {1343, 100.0, 10, 11}, {0, 100.25, 20, 21}, {1, 100.5, 30, 31}};
    for (const auto &[slot, time, a, bval] : samples) {
        b.setTime(slot, time);
        b.setLogPct(slot, a / 10);
        b.setPoolPctA(slot, 0, a);
        b.setPoolPctB(slot, 0, bval);
        // DISKC gets values one higher than DISKA, which keeps the two pools' samples
        // distinguishable in the block.
        b.setPoolPctA(slot, 2, a + 1);
        b.setPoolPctB(slot, 2, bval + 1);
    }
    korv::LineData log;
    log.init(QDateTime(QDate(2026, 1, 1), QTime(0, 0)), false);
    korv::logusagedata(b, log);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].key, QStringLiteral("Log usage"));
    std::vector<int32_t> got;
    for (const korv::LinePoint &p : log.lines()[0].list)
        got.push_back(p.pdata);
    // The log percentages are 10, 20 and 30 divided by 10, in ring order. Exactly three points
    // means that the slots never written add none.
    EXPECT_EQ(got, (std::vector<int32_t>{1, 2, 3}));

    // The flag picks the series: true reads the A percentages (10 to 30 for DISKA), false the B
    // ones (11 to 31). Names, order and times stay the same for both.
    for (const bool migratable : {true, false}) {
        korv::LineData d;
        d.init(QDateTime(QDate(2026, 1, 1), QTime(0, 0)), false);
        korv::poolusagedata(b, migratable, d);
        ASSERT_EQ(d.lines().size(), 3u);
        EXPECT_EQ(d.lines()[0].key, QStringLiteral("DISKA"));
        EXPECT_EQ(d.lines()[1].key, QStringLiteral("DISKC"));
        EXPECT_EQ(d.lines()[2].key, QStringLiteral("NOSAMPLES"));
        ASSERT_EQ(d.lines()[0].list.size(), 3u);
        EXPECT_EQ(d.lines()[0].list[0].pdata, migratable ? 10 : 11);
        EXPECT_EQ(d.lines()[0].list[2].pdata, migratable ? 30 : 31);
        EXPECT_EQ(d.lines()[0].list[0].ptime, 100.0);
    }
    // A collector that has written no sample yet: every pool has its line, without points.
    korv::QuarterHourBlock fresh;
    fresh.setPoolName(0, u"DISKA");
    fresh.setPoolName(3, u"NOSAMPLES");
    korv::LineData none;
    none.init(QDateTime(QDate(2026, 1, 1), QTime(0, 0)), false);
    korv::poolusagedata(fresh, true, none);
    ASSERT_EQ(none.lines().size(), 2u);
    EXPECT_TRUE(none.lines()[0].list.empty());
    EXPECT_TRUE(none.lines()[1].list.empty());
}

TEST(QuarterHourCharts, DayRingPointsSkipZeroDays)
{
    // Reading starts at the next free slot, 2, and wraps round to slot 0, so day 12.0 comes last
    // although it has the lowest index. The slots left unset must not appear either.
    trec365 ring;
    ring.setnextfree(2);
    ring.setdt(2, 10.0);
    ring.setdat(2, 2048);
    ring.setdt(3, 11.0);
    ring.setdat(3, 0); // not plotted
    ring.setdt(0, 12.0);
    ring.setdat(0, 3000);
    const auto plain = korv::ringpoints(ring, false);
    EXPECT_EQ(plain, (std::vector<std::pair<double, int32_t>>{{10.0, 2048}, {12.0, 3000}}));
    // The division drops the fraction: with a divisor of 1024, 2048 gives 2 and 3000 gives 2.93,
    // which also becomes 2.
    const auto divided = korv::ringpoints(ring, true);
    EXPECT_EQ(divided, (std::vector<std::pair<double, int32_t>>{{10.0, 2}, {12.0, 2}}));
}

// Shared fixture for the window tests below. It opens windows on the simulated servers, keeps
// track of them for deletion and reads back what they sent from the recorder.
struct Reclaim : testsupport::OpsSim
{
    // Returns the first parameter of each recorded request with this key, in the order recorded.
    // Tests clear the recorder just before the step they check, otherwise the requests made on
    // opening would be counted too.
    QStringList requests(const QString &key) const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == key)
                out << r.p1;
        return out;
    }
    // Guarded pointers turn null when a window is deleted elsewhere, so the delete in TearDown is
    // then a no-op instead of a double delete.
    QList<QPointer<Tjform>> wins;

    void TearDown() override
    {
        // The windows go before the base class takes the simulation down, while the objects they
        // were opened on still exist.
        for (const QPointer<Tjform> &w : wins)
            delete w.data();
        OpsSim::TearDown();
    }
    // With cross set, the window covers all servers and the server argument is ignored. The tests
    // read grids and combo boxes right after this call, so settarget has to have filled them by
    // the time it returns.
    template <class W> W *open(bool cross = false, const QString &server = QStringLiteral("SRV1"))
    {
        auto *w = new W(nullptr, cross, W::kWinnum);
        wins.append(w);
        w->settarget(cross ? QStringLiteral("All servers") : server, cross ? -2 : 0);
        return w;
    }
    // Finds a row by its server and pool cells, or returns -1. It needs a grid with the server in
    // column 0 and the pool in column 1, and has to be called again after a rebuild, as rows may
    // have moved.
    static int rowof(Theadgrid_f *hg, const QString &server, const QString &pool)
    {
        for (int r = 0; r < hg->rowcount(); ++r)
            if (hg->cellat(0, r) == server && hg->cellat(1, r) == pool)
                return r;
        return -1;
    }
};

TEST_F(Reclaim, PresetAndCellEditSeenAfterTheRebuild)
{
    auto *w = open<Tmigrrecl_f>(true);
    int row = rowof(w->hg, QStringLiteral("SRV2"), QStringLiteral("TAPEPOOL"));
    ASSERT_GE(row, 0);
    w->hg->selectrow(row);
    rec->clear();
    w->preset(QStringLiteral("hi"), 80, QStringLiteral("High limit for %1 has been set"));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("upd stg TAPEPOOL hi=80")});
    // Both servers have a TAPEPOOL. Database 1 belongs to SRV2 and must change to 80, while
    // database 0, SRV1, keeps 90; a command sent to the wrong server would show here.
    EXPECT_EQ(db(1, QStringLiteral("SELECT HIGHMIG FROM STGPOOLS WHERE STGPOOL_NAME='TAPEPOOL'")),
              QStringList{QStringLiteral("80")});
    EXPECT_EQ(db(0, QStringLiteral("SELECT HIGHMIG FROM STGPOOLS WHERE STGPOOL_NAME='TAPEPOOL'")),
              QStringList{QStringLiteral("90")});
    row = rowof(w->hg, QStringLiteral("SRV2"), QStringLiteral("TAPEPOOL"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(w->hg->cellat(3, row), QStringLiteral("80"));

    // A failed preset rebuilds too.
    w->hg->selectrow(row);
    rec->clear();
    // The low limit of 100 lies above the high limit of 80 set just before. The select requests
    // afterwards show that the table was read again despite the failure.
    w->preset(QStringLiteral("lo"), 100, QStringLiteral("Low limit for %1 has been set"));
    EXPECT_FALSE(requests(QStringLiteral("S")).isEmpty());

    // The reuse delay cell edit.
    const korv::tcmdrec *rule = korv::findcmdrule(54, 0, 11);
    // The last argument of the lookup is the edited column, 11, the same column that is read back
    // at the end of the test.
    ASSERT_NE(rule, nullptr);
    row = rowof(w->hg, QStringLiteral("SRV2"), QStringLiteral("TAPEPOOL"));
    QStringList cells;
    for (int c = 0; c < w->hg->columncount(); ++c)
        cells << w->hg->cellat(c, row);
    // The command is built from the rule, the cells of the edited row and the typed value: the
    // pool name comes from the row and "5" from the edit, giving "upd stg TAPEPOOL reu=5".
    const korv::Expansion cmd = korv::editcommand(
        *rule, [] { return QString(); }, cells, QStringLiteral("5"));
    EXPECT_EQ(cmd.text, QStringLiteral("upd stg TAPEPOOL reu=5"));
    ASSERT_TRUE(performcmd(cmd.text, QString(), 0, QStringLiteral("SRV2")));
    // The command was sent directly and not through the window, so the grid has to be refreshed by
    // hand before the new value can be seen.
    w->updatecontent();
    row = rowof(w->hg, QStringLiteral("SRV2"), QStringLiteral("TAPEPOOL"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(w->hg->cellat(11, row), QStringLiteral("5"));
}

TEST_F(Reclaim, SliderFiltersWithoutFetching)
{
    auto *w = open<Treclanal_f>();
    // The first entry is blank and stands for no pool chosen, the state in which the refresh below
    // must send no select.
    EXPECT_EQ(w->stgcombo->itemText(0), QString());
    EXPECT_EQ(w->stgcombo->findText(QStringLiteral("BACKUPPOOL")), -1); // a DISK pool
    // Refresh without a pool asks for nothing.
    rec->clear();
    w->updatecontent();
    EXPECT_TRUE(requests(QStringLiteral("S")).isEmpty());

    w->stgcombo->setCurrentIndex(w->stgcombo->findText(QStringLiteral("TAPEPOOL")));
    rec->clear();
    w->stgcomboClick();
    // One select fetches the volumes for the chosen pool. Later slider moves work on that result.
    ASSERT_EQ(requests(QStringLiteral("S")).size(), 1);
    EXPECT_EQ(w->slider->value(), 60); // the pool's reclaim
    // This is the full set from 1 percent up. The window has to fetch all of it even though the
    // slider stands at 60, or moving down to 1 could not show the rest without asking again.
    const QStringList all =
        db(0, QStringLiteral("SELECT VOLUME_NAME FROM VOLUMES WHERE STGPOOL_NAME='TAPEPOOL' AND "
                             "STATUS IN ('FILLING','FULL') AND PCT_RECLAIM>=1"));
    ASSERT_GE(all.size(), 2);
    rec->clear();
    // The value differs from the current 60, so the change signal fires, and its handler has
    // finished when setValue returns. Grid, status text and label can be checked at once.
    w->slider->setValue(1);
    EXPECT_TRUE(requests(QStringLiteral("S")).isEmpty()); // a move only filters
    EXPECT_EQ(w->hg->rowcount(), all.size());
    EXPECT_EQ(w->list->status->text(), QStringLiteral("Number of volumes : %1").arg(all.size()));
    EXPECT_EQ(w->lab1->text(), QStringLiteral("1"));
    w->slider->setValue(100);
    ASSERT_EQ(w->hg->rowcount(), 1);
    EXPECT_EQ(w->hg->cellat(2, 0).toDouble(), 100.0);

    // "Set it !" and a pool whose reclaim is no number.
    rec->clear();
    w->setreclbut->click();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("upd stg TAPEPOOL recl=100")});
    // The value is changed directly in the database, so localformshow runs again before the pool
    // is picked. The slider stood at 100, hence the 50 expected below is the fallback and not a
    // leftover.
    db(0, QStringLiteral("UPDATE STGPOOLS SET RECLAIM=NULL WHERE STGPOOL_NAME='COPYPOOL'"));
    w->localformshow();
    w->stgcombo->setCurrentIndex(w->stgcombo->findText(QStringLiteral("COPYPOOL")));
    w->stgcomboClick();
    EXPECT_EQ(w->slider->value(), 50);
}

TEST_F(Reclaim, RequestAnsweredAndCancelledOnItsOwnServer)
{
    // The requests exist on SRV2 alone, so a reply or cancel sent to another server would leave
    // them outstanding and fail the last check.
    db(1, QStringLiteral("INSERT INTO OUTSTANDING_REQUESTS VALUES (7, 'LTO volume X is required.')"));
    db(1, QStringLiteral("INSERT INTO OUTSTANDING_REQUESTS VALUES (8, 'LTO volume Y is required.')"));
    auto *w = open<Trequest_f>(true);
    ASSERT_EQ(w->hg->rowcount(), 2);
    EXPECT_EQ(w->hg->cellat(0, 0), QStringLiteral("SRV2"));
    // The number is kept as text with its zeros, as the server prints it, and goes into the
    // commands in that form.
    EXPECT_EQ(w->hg->cellat(1, 0), QStringLiteral("007"));
    EXPECT_EQ(w->hg->cellat(2, 0), QStringLiteral(" LTO volume X is required."));
    w->hg->selectrow(0);
    rec->clear();
    // The text and the button are arranged beforehand because replyask does not return until its
    // prompt is closed.
    ui->whileOpen([w] {
        if (auto *d = w->findChild<Tgettext_f *>())
            d->data_ed->setText(QStringLiteral("LABEL1"));
    });
    ui->answer(plat::Answer::Ok);
    w->replyask();
    // Row 0 is now another request: answering 007 removed it and rebuilt the grid, so 008 moved up
    // and is the one cancelled.
    w->hg->selectrow(0);
    w->rowcommand(QStringLiteral("cancel request "), {});
    QStringList servers;
    // Commands starting with "q " are queries such as those made by the rebuilds. Leaving them out
    // keeps just the two commands that change something.
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"C" && !r.p1.startsWith(u"q "))
            servers << r.server + u':' + r.p1;
    EXPECT_EQ(servers, (QStringList{QStringLiteral("SRV2:reply 007 LABEL1"),
                                    QStringLiteral("SRV2:cancel request 008")}));
    EXPECT_EQ(w->hg->rowcount(), 0);
    EXPECT_TRUE(db(1, QStringLiteral("SELECT REQUEST_NUM FROM OUTSTANDING_REQUESTS")).isEmpty());
}

TEST_F(Reclaim, ACancelledReplyPromptLeavesTheRequestWaiting)
{
    db(1, QStringLiteral("INSERT INTO OUTSTANDING_REQUESTS VALUES (7, 'LTO volume X is required.')"));
    auto *w = open<Trequest_f>(true);
    ASSERT_EQ(w->hg->rowcount(), 1);
    // Collects the reply commands alone, since refreshing the window may send other commands under
    // the same key.
    const auto replies = [this] {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == u"C" && r.p1.startsWith(u"reply"))
                out << r.p1;
        return out;
    };
    // A typed text that Cancel then declines answers nothing.
    w->hg->selectrow(0);
    rec->clear();
    ui->whileOpen([w] {
        if (auto *d = w->findChild<Tgettext_f *>())
            d->data_ed->setText(QStringLiteral("LABEL1"));
    });
    ui->answer(plat::Answer::Cancel);
    w->replyask();
    EXPECT_TRUE(replies().isEmpty());
    EXPECT_EQ(db(1, QStringLiteral("SELECT REQUEST_NUM FROM OUTSTANDING_REQUESTS")).size(), 1);
    // OK on an empty edit replies with nothing after the number.
    w->hg->selectrow(0);
    // The recorder is not cleared here, so the single reply expected below also confirms that the
    // cancelled prompt sent none. The edit starts empty, without the LABEL1 typed into the earlier
    // prompt.
    ui->answer(plat::Answer::Ok);
    w->replyask();
    EXPECT_EQ(replies(), QStringList{QStringLiteral("reply 007 ")});
}

TEST_F(Reclaim, MountsInTheWordingOfTheWindowsOwnServer)
{
    // SRVZ runs on OS/390, SRV1 does not; the wording follows the window's server, whichever
    // server is the current one.
    tservrec host;
    host.initnew(korv::clock().now());
    host.setCon(tservrec::conHost, u"zos.example.net");
    sim::ServerFacts facts;
    facts.name = QStringLiteral("SRVZ");
    facts.platform = QStringLiteral("OS/390");
    // The facts are registered under the host before a server is defined on that host, so that the
    // simulated server exists as an OS/390 one when it is first contacted.
    ASSERT_TRUE(svc->collector().setIspFacts(host, facts));
    const int z = testsupport::defineserver(svc->collector(), servarr.row(0), QStringLiteral("SRVZ"), 810,
                                            QStringLiteral("zos.example.net"));
    ASSERT_GE(z, 0);
    // The flag is set in one row of the server table and the entry then copied to row -1, so both
    // hold the same definition of SRVZ.
    servarr.row(0)[z].setOs390(true);
    servarr.row(-1)[z] = servarr.row(0)[z];

    auto *onzos = open<Tmount_f>(false, QStringLiteral("SRVZ"));
    ASSERT_GE(onzos->hg->rowcount(), 1);
    EXPECT_FALSE(onzos->hg->cellat(0, 0).isEmpty());
    // In the OS/390 wording the parentheses hold the drive name. Reading the line by the other
    // wording's rules would not yield this row.
    EXPECT_TRUE(onzos->hg->cellat(1, 0).startsWith(u"DRIVE")) << onzos->hg->cellat(1, 0).toStdString();
    EXPECT_EQ(onzos->hg->cellat(2, 0), QStringLiteral("R/W"));
    EXPECT_EQ(onzos->hg->cellat(3, 0), QStringLiteral("IN USE."));

    // Window and current server now disagree on purpose. A window that took the wording from
    // servernum would read SRV1's lines by the OS/390 rules.
    servernum = z; // the current server is now the OS/390 one
    auto *w = open<Tmount_f>(false, QStringLiteral("SRV1"));
    ASSERT_GE(w->hg->rowcount(), 1);
    EXPECT_FALSE(w->hg->cellat(0, 0).isEmpty());
    // SRV1 puts the device path in parentheses, so the cell must not begin with the drive name.
    EXPECT_FALSE(w->hg->cellat(1, 0).startsWith(u"DRIVE"));
    EXPECT_EQ(w->hg->cellat(2, 0), QStringLiteral("R/W"));
    EXPECT_EQ(w->hg->cellat(3, 0), QStringLiteral("IN USE."));
    servernum = slot;

    // Dismount keeps the row number.
    const int before = w->hg->rowcount();
    const QString first = w->hg->cellat(0, 0);
    w->hg->selectrow(0);
    rec->clear();
    w->dismount();
    ASSERT_FALSE(sent().isEmpty());
    // The dismount is sent first and names the volume of the selected row; "q mo" follows to fill
    // the grid again, now one row shorter.
    EXPECT_EQ(sent().first(), QStringLiteral("dism vol ") + first);
    EXPECT_TRUE(sent().contains(QStringLiteral("q mo"))); // then the rebuild
    EXPECT_EQ(w->hg->rowcount(), before - 1);
    if (w->hg->rowcount() > 0) {
        // The selection stays at index 0, which is now the next volume. With no rows left there is
        // nothing to select, hence the condition.
        EXPECT_EQ(w->hg->sel1, 0);
    }
    // Nothing mounted: ANR2034.
    db(0, QStringLiteral("UPDATE DRIVES SET VOLUME_NAME=NULL"));
    // An empty answer has to clear the grid; the rows of the previous refresh must not stay.
    w->updatecontent();
    EXPECT_EQ(w->hg->rowcount(), 0);
}

TEST_F(Reclaim, DiskPoolRadiosRedrawTheFetchedBlockKeepingTheTicks)
{
    rec->clear();
    auto *w = open<Tstguse_f>();
    // Opening the window fetches the usage block once. Everything after this point is drawn from
    // the copy the window holds.
    EXPECT_EQ(requests(QStringLiteral("X/A")).size(), 1);
    ASSERT_GE(w->ml->legendlist->count(), 1); // the demo server's disk pools

    // A block whose next sample goes into the ring's last slot, with a slot without a name and
    // a pool whose values were never written.
    korv::QuarterHourBlock b;
    b.setPoolName(0, u"DISKA");
    b.setPoolName(2, u"DISKC");
    b.setPoolName(3, u"NOSAMPLES");
    b.setRingIndex(1343);
    // Each pool's A value is the base plus the pool slot and its B value is one more, so DISKA has
    // 10, 20, 30 in A and 11, 21, 31 in B.
    for (const auto &[slot, time, value] : {std::tuple{1343, 100.0, 10}, {0, 100.25, 20}, {1, 100.5, 30}}) {
        b.setTime(slot, time);
        for (const int pool : {0, 2}) {
            b.setPoolPctA(slot, pool, value + pool);
            b.setPoolPctB(slot, pool, value + pool + 1);
        }
    }
    // Replacing the window's block and calling showdata draws known values without a request, in
    // place of whatever the simulated server delivered.
    w->block = b;
    w->showdata();
    ASSERT_EQ(w->ml->legendlist->count(), 3);
    EXPECT_EQ(w->ml->legendlist->item(2)->text(), QStringLiteral("NOSAMPLES"));
    // Unticks DISKC, the middle line, so that a redraw which resets the ticks or shifts them by
    // one is noticed.
    w->ml->legendlist->item(1)->setCheckState(Qt::Unchecked);

    const struct
    {
        QRadioButton *radio;
        int first, last; // DISKA's oldest and newest point
    } steps[] = {{w->utilselect, 11, 31}, {w->migrselect, 10, 30}};
    // Each click switches the series and rebuilds the lines from the held block, without any
    // request. The unticked line stays in the data, so three lines are expected while the ticks
    // remain as set.
    for (const auto &step : steps) {
        rec->clear();
        step.radio->click();
        EXPECT_TRUE(rec->requests().isEmpty());
        EXPECT_EQ(w->ml->checked(), (std::vector<bool>{true, false, true}));
        const std::vector<korv::LineObject> &lines = w->ml->data.lines();
        ASSERT_EQ(lines.size(), 3u);
        ASSERT_EQ(lines[0].list.size(), 3u);
        // The front point comes from ring slot 1343 and the back one from slot 1, which shows that
        // the wrapped order also holds in the window.
        EXPECT_EQ(lines[0].list.front().pdata, step.first);
        EXPECT_EQ(lines[0].list.back().pdata, step.last);
    }
}

} // namespace
