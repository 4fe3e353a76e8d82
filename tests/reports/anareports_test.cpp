// The analysis and accounting report definitions (texts and checks, the window's collector
// buttons and remote build against the simulated collector), the accounting window and the
// history analysis.

#include "core/fileopen.h"
#include "core/registry.h"
#include "core/request.h"
#include "core/topbar.h"
#include "display/export.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/preview.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "reports/accounting.h"
#include "reports/anadef.h"
#include "reports/dailyrep.h"
#include "reports/histanal.h"
#include "reports/renohist.h"
#include "reports/repaccountdef.h"
#include "reports/repanaldef.h"
#include "reports/repcross.h"
#include "reports/repcrossd.h"
#include "reports/repcrossdata.h"
#include "reports/replist.h"
#include "reports/repschedstat.h"
#include "sim/collector/faults.h"
#include "sim/collector/ispserver.h"
#include "sim/collector/reportgen.h"
#include "tests/display/rings.h"
#include "tests/support/cancelwaits.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/pdfreadback.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testclock.h"
#include "wire/clock.h"
#include "wire/datepattern.h"
#include "wire/globmod.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>

using korv::AnaDefinition;
using korv::AnaKind;

namespace {

// Splits at "\n" alone and decodes as Latin-1, so the case texts below are written without
// carriage returns. The same list serves as input to fromlines and as the expected result of
// tolines.
QStringList lines(const char *text)
{
    return QString::fromLatin1(text).split(u'\n');
}

} // namespace

// Stored text is parsed, compared field by field and, for complete texts, written back. The
// incomplete texts in the table are there for the values filled in when a key is absent and for
// the items dropped from REP.
TEST(AnaDefinitionText, RoundTripsAndReadsWhatItCan)
{
    // Each row pairs a stored text with what loading it must give. A field whose key is absent
    // takes a default: no LIB line gives "ALL LIBRARIES", and no DATE1 line gives 1.
    struct Case
    {
        const char *name;
        AnaKind kind;
        const char *text; // as stored
        // Zero-based positions, whereas the stored numbers start at 1 for analysis and at 10 for
        // accounting. REP=1,6 loads as {0, 5} and REP=10,11 as {0, 1}.
        QList<int> rep;   // reports checked after loading
        const char *lib;  // library after loading
        int date1;        // analysis days
        // Set only for texts that hold every key in the order the writer uses. A partial text
        // loads well, but comes back longer than it was, since the missing keys are written with
        // their defaults.
        bool roundtrips;  // written back line for line
    };
    // The fourth row drops three of its four items: "x" is no number, 0 lies before the first
    // report and 7 lies past the last, leaving 3, which becomes index 2. In the fifth, 1 is below
    // the accounting range that starts at 10, so 11 alone remains, as index 1.
    const Case cases[] = {
        {"all libraries writes no LIB",
         AnaKind::Analysis,
         "TITLE=Weekly\nREP=1,6\nSERV=PROD01,SRV2\nNODE=A,dummy\nVM=\nDATE1=14\nFORMAT=1\nDEST=1\nMAIL=ops@x."
         "org\n"
         "MAILATTACH=1\nPOFONTSIZE=10\nPOORIENT=1\nSCHED=A3,D2\nORDER=1",
         {0, 5},
         "ALL LIBRARIES",
         14,
         true},
        {"a library is written",
         AnaKind::Analysis,
         "TITLE=\nREP=2\nSERV=PROD01\nLIB=LIB1\nNODE=S,N1,N2\nVM=x\nDATE1=1\nFORMAT=0\nDEST=0\nMAIL="
         "\nMAILATTACH=0\n"
         "POFONTSIZE=8\nPOORIENT=0\nSCHED=A0\nORDER=0",
         {1},
         "LIB1",
         1,
         true},
        {"accounting numbered from 10",
         AnaKind::Accounting,
         "TITLE=Cost\nREP=10,11\nSERV=PROD01\nMONTH=3\nNODE=A,dummy\nDEST=3\nMAIL=\nMAILATTACH=0\nPOFONTSIZE="
         "8\n"
         "POORIENT=0\nSCHED=A1,B5,D3\nORDER=0",
         {0, 1},
         "ALL LIBRARIES",
         1,
         true},
        {"bad report items skipped, the rest loaded",
         AnaKind::Analysis,
         "TITLE=T\nREP=x,3,0,7\nSERV=PROD01,SRV2\nDATE1=5\nDEST=2\nMAIL=a@b.cd",
         {2},
         "ALL LIBRARIES",
         5,
         false},
        {"accounting item of the analysis range skipped",
         AnaKind::Accounting,
         "REP=1,11\nSERV=S\nMONTH=2",
         {1},
         "ALL LIBRARIES",
         1,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const AnaDefinition d = AnaDefinition::fromlines(c.kind, lines(c.text));
        EXPECT_EQ(d.rep, c.rep);
        EXPECT_EQ(d.lib, QLatin1String(c.lib));
        EXPECT_EQ(d.date1, c.date1);
        EXPECT_FALSE(d.serv.isEmpty());
        // Two ways back are compared: the list of lines, which must match in content and order,
        // and the whole text read again, which must give an equal definition. The second also
        // covers the line ends that totext adds and fromtext has to remove.
        if (c.roundtrips) {
            EXPECT_EQ(d.tolines(), lines(c.text));
            EXPECT_EQ(AnaDefinition::fromtext(c.kind, d.totext()), d);
        }
    }
    // Picks the row with the bad REP items by its index, so a row inserted before it would shift
    // this check to another text. The lines after REP must still load, which shows that a bad item
    // does not stop the reading.
    const AnaDefinition bad = AnaDefinition::fromlines(AnaKind::Analysis, lines(cases[3].text));
    EXPECT_EQ(bad.serv, (QStringList{"PROD01", "SRV2"}));
    EXPECT_EQ(bad.dest, 2);
    EXPECT_EQ(bad.mail, QStringLiteral("a@b.cd"));
    // Even a definition with nothing set ends in a complete line: the last key is ORDER and its
    // line is closed by CR LF.
    EXPECT_TRUE(AnaDefinition{}.totext().endsWith(QLatin1String("ORDER=0\r\n")));
}

TEST(AnaDefinitionText, ChecksGiveTheirMessages)
{
    // The smallest definition that passes: one report, one server and a destination that makes a
    // file. Every case starts from a fresh copy and spoils one thing, so the message can be traced
    // to that change.
    AnaDefinition ok;
    ok.rep = {0};
    ok.serv = {QStringLiteral("PROD01")};
    ok.dest = 1;
    struct Case
    {
        // Applied to a copy of the valid definition. An empty expected message means that the
        // definition is accepted.
        std::function<void(AnaDefinition &)> change;
        const char *message;
    };
    const Case cases[] = {
        {[](AnaDefinition &) {}, ""},
        {[](AnaDefinition &d) { d.rep.clear(); }, "You must select at least one report"},
        {[](AnaDefinition &d) { d.serv.clear(); }, "You must select at least one server"},
        {[](AnaDefinition &d) {
             d.mailattach = true;
             d.mail = QStringLiteral("a@bc");
         },
         "You must enter a valid E-mail receiver"},
        {[](AnaDefinition &d) {
             d.mailattach = true;
             d.mail = QStringLiteral("a@bc.de");
         },
         ""},
        {[](AnaDefinition &d) {
             // The address is a valid one here, so the destination is the sole reason left for a
             // refusal: 0 makes no file that could be attached.
             d.mailattach = true;
             d.mail = QStringLiteral("a@bc.de");
             d.dest = 0;
         },
         "Only reports generating files can be sent as attachment"},
    };
    for (const Case &c : cases) {
        AnaDefinition d = ok;
        c.change(d);
        EXPECT_EQ(korv::anadefproblem(d), QLatin1String(c.message));
    }
    // Whether a destination can be attached depends on the kind as well as on the number: 3 is
    // refused for an analysis definition and allowed for an accounting one.
    EXPECT_FALSE(korv::anaattachallowed(AnaKind::Analysis, 0));
    EXPECT_TRUE(korv::anaattachallowed(AnaKind::Analysis, 2));
    EXPECT_FALSE(korv::anaattachallowed(AnaKind::Analysis, 3));
    EXPECT_TRUE(korv::anaattachallowed(AnaKind::Accounting, 3));
}

// Two text columns are followed by fourteen numeric ones, so sum i belongs to grid column i + 2.
// The values differ from column to column, which makes a label that picks the wrong sum show a
// wrong number.
TEST(Accounting, SumsAndLabelsCountNonNumbersAsZero)
{
    plat::StringGrid g;
    g.setColCount(16);
    g.setRowCount(3);
    QStringList a{"N1", "D"}, b{"N2", "D"}, c{"N3", "D"};
    // Row a holds the column number, row b the same plus 0.25, and row c a dash that counts as
    // zero. Column 3 therefore adds up to 3 + 3.25 + 0 = 6.25, the average shown for the active
    // data pool.
    for (int col = 2; col < 16; ++col) {
        a << QString::number(col);
        b << QStringLiteral("%1.25").arg(col);
        c << QStringLiteral("-");
    }
    // Column 5 loses its second number, so s[3] is 5 + 0 + 0 = 5.0 instead of 10.25. The text must
    // not end the summing of that column or spoil the other columns.
    b[5] = QStringLiteral("n/a");
    g.setRowCells(0, a);
    g.setRowCells(1, b);
    g.setRowCells(2, c);
    const korv::AccountSums s = korv::accountingsums(g, 3);
    EXPECT_DOUBLE_EQ(s[0], 4.25);
    EXPECT_DOUBLE_EQ(s[3], 5.0);
    // The labels take these sums: active pool s[1] and s[3], primary s[5] and s[7], copy s[9] and
    // s[11], total s[12] and s[13]. For the total that is 14 + 14.25 = 28.25 and 15 + 15.25 =
    // 30.25.
    EXPECT_EQ(korv::accountinglabels(s), (QStringList{"Active data pool, avg. cost=6.25  max. cost=5.00",
                                                      "Primary pool, avg. cost=14.25  max. cost=18.25",
                                                      "Copy data pool, avg. cost=22.25  max. cost=26.25",
                                                      "Total, avg. cost=28.25  max. cost=30.25"}));
    // The row count is an argument and is not taken from the grid. With 0 the three filled rows
    // are ignored and every sum stays at zero.
    EXPECT_EQ(korv::accountinglabels(korv::accountingsums(g, 0)).last(),
              QStringLiteral("Total, avg. cost=0.00  max. cost=0.00"));
}

TEST(Accounting, MonthListStartsWithThisMonth)
{
    // Counting back twelve months from February 2026 crosses the year after two entries and ends
    // at March 2025, so the current month's name does not occur a second time with the year
    // before.
    const QStringList m = korv::accountingmonths(QDate(2026, 2, 28));
    ASSERT_EQ(m.size(), 12);
    EXPECT_EQ(m.first(), QStringLiteral("February-2026"));
    EXPECT_EQ(m[1], QStringLiteral("January-2026"));
    EXPECT_EQ(m[2], QStringLiteral("December-2025"));
    EXPECT_EQ(m.last(), QStringLiteral("March-2025"));
}

// The totals are added per column from the grid, then turned into the five panel texts. The second
// argument of histanalpanels chooses how amounts are written; the percentage is worked out from
// the first total and the change.
TEST(HistoryAnalysis, TotalsAndPanels)
{
    plat::StringGrid g;
    g.setColCount(7);
    g.setRowCount(3);
    g.setRowCells(0, {"S", "N1", "1000", "1100", "1300", "300", "30"});
    // The "x" counts as zero in the average column, and the change of -536 is added with its sign:
    // 300 - 536 = -236. The row of empty cells after this one adds nothing.
    g.setRowCells(1, {"S", "N2", "536", "x", "0", "-536", "30"});
    g.setRowCells(2, {"S", "N3", "", "", "", "", ""});
    const auto t = korv::histanaltotals(g, 3);
    EXPECT_EQ(t, (std::array<int64_t, 4>{1536, 1100, 1300, -236}));
    const korv::FormatLocale &loc = korv::consolelocale();
    // With -3 the amounts are scaled by 1024 and given a unit: 1536 / 1024 = 1.50 GB. The
    // percentage is -236 / 1536, about -15.36, rounded to one decimal. With -1, used further down,
    // the numbers are written as they are.
    const QStringList mb = korv::histanalpanels(t, -3, loc);
    EXPECT_EQ(mb[0], QStringLiteral("First : 1.50 GB"));
    EXPECT_EQ(mb[4], QStringLiteral("Percent change : -15.4 %"));
    // A first total below 100 still gives its percent.
    EXPECT_EQ(korv::histanalpanels({50, 0, 75, 25}, -1, loc),
              (QStringList{"First : 50", "Average : 0", "Last : 75", "Value change : 25",
                           "Percent change : 50.0 %"}));
    // Big totals stay whole.
    EXPECT_EQ(korv::histanalpanels({int64_t(1) << 40, 0, 0, 0}, -1, loc)[0],
              QStringLiteral("First : 1099511627776"));
    // The percentage is left empty when the first total is zero, as there is nothing to divide by,
    // and also when it is negative, where the sign of the result would mislead.
    EXPECT_TRUE(korv::histanalpanels({0, 0, 10, 10}, -1, loc)[4].isEmpty());
    EXPECT_TRUE(korv::histanalpanels({-5, 0, 10, 15}, -1, loc)[4].isEmpty());
}

namespace {

// Shared ground for the window tests: a demo console with its simulated collector, and scripted
// answers for the message boxes. A test queues an answer before the action that shows the box,
// because the action returns only after the box has been answered.
class AnalysisWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion inside start() returns from that function alone. The wrapper carries
        // the failure into SetUp, so the test body does not run against a console that never
        // started.
        ASSERT_NO_FATAL_FAILURE(demo.start());
        ui = std::make_unique<testsupport::ScriptedUi>();
    }
    // An answer left over means that a box the test expected was never shown, so each queued
    // answer is at the same time a check that its box appeared.
    void TearDown() override { EXPECT_EQ(ui->unused(), 0); }

    // Creates the window through the program's own table of form numbers, casts it to the type the
    // test expects and points it at PROD01. Yields null after a recorded failure, so callers
    // assert the result before using it. Expectations are used here because fatal assertions need
    // a function returning void.
    template <class W> std::unique_ptr<W> open(int num)
    {
        const korv::FormCreator create = korv::formcreator(num);
        EXPECT_TRUE(create) << num;
        if (!create)
            return nullptr;
        // The false asks for the window of a single server. Tests over all servers do not use this
        // helper: they call the creator with true and then set the target themselves.
        std::unique_ptr<W> w(dynamic_cast<W *>(create(nullptr, false, num)));
        EXPECT_TRUE(w) << num;
        if (w)
            w->settarget(kServer, 0);
        return w;
    }
    // A report saved on this workstation earlier: its path, empty when it was not written.
    static QString savedlocally(const QString &name, const QByteArray &bytes)
    {
        // The folder may come with or without its closing slash and may not exist yet, so both are
        // settled before the file is opened. A short write counts as a failure and gives the empty
        // string.
        QString folder = korv::savefolder();
        if (!folder.endsWith(u'/'))
            folder += u'/';
        QDir().mkpath(folder);
        QFile f(folder + name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() ? f.fileName() : QString();
    }
    // Reads straight from the collector's file store, past the console's requests, so what a
    // window claims to have saved can be compared with what is really stored. A file that does not
    // exist and an empty one both give an empty string.
    QString collectorfile(const QString &name)
    {
        const auto bytes = demo.svc->collector().files(sim::Area::Files).read(name);
        return bytes ? QString::fromLatin1(*bytes) : QString();
    }

    const QString kServer = QStringLiteral("PROD01");
    // Members are built in the order they stand and destroyed in reverse: the clean state exists
    // before the console starts, and the console is gone before the state ends. The scripted
    // answers, declared last, go first.
    testsupport::CleanState clean;
    testsupport::DemoConsole demo;
    std::unique_ptr<testsupport::ScriptedUi> ui;
};

} // namespace

// Follows one definition through its life: filled in, saved, loaded by a second window, built on
// the collector, refused in several ways and finally deleted. The later steps depend on the counts
// and the stored text taken earlier, so their order matters.
TEST_F(AnalysisWindows, DefinitionSavedLoadedDeletedAndBuiltRemotely)
{
    auto w = open<Trepanaldef_f>(190);
    ASSERT_TRUE(w);
    w->edtitle->setText(QStringLiteral("Drives"));
    w->replist->item(0)->setCheckState(Qt::Checked);
    w->daylist->setCurrentText(QStringLiteral("14 days"));
    w->seldest->setCurrentIndex(1);
    // collectjob turns the window's choices into the lines of the job, and savejob then stores
    // them under the given name. A choice changed between the two calls would not be part of what
    // was collected.
    ASSERT_TRUE(w->collectjob());
    ASSERT_TRUE(w->savejob(QStringLiteral("drives")));
    const QString stored = collectorfile(QStringLiteral("drives.rea"));
    // The line is searched with the line breaks on both sides, so a longer value such as 140 or a
    // key that merely ends in DATE1 would not match. The missing LIB line stands for all
    // libraries.
    EXPECT_TRUE(stored.contains(QLatin1String("\r\nDATE1=14\r\n"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QLatin1String("LIB=")));

    // Listed by the picker's request, loaded into a fresh window.
    auto other = open<Trepanaldef_f>(190);
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->loadjob(QStringLiteral("drives")));
    EXPECT_EQ(other->edtitle->text(), QStringLiteral("Drives"));
    EXPECT_EQ(other->daylist->currentText(), QStringLiteral("14 days"));
    EXPECT_EQ(other->replist->item(0)->checkState(), Qt::Checked);
    // With no LIB line in the stored text, the loaded window falls back to the first entry of the
    // library list.
    EXPECT_EQ(other->sellibr->currentIndex(), 0);

    // The count is taken just before the build, so that the check afterwards shows exactly one new
    // report whatever the demo collector already holds.
    const qsizetype before = demo.svc->collector().files(sim::Area::Reports).list().size();
    ui->answer(plat::Answer::Ok);
    EXPECT_TRUE(other->doremote());
    ASSERT_EQ(ui->shown().size(), 1u);
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Job has finished on the collector"));
    EXPECT_EQ(demo.svc->collector().files(sim::Area::Reports).list().size(), before + 1);

    // A build the collector refuses is not reported as done.
    demo.svc->addFault(*sim::parseFault(QStringLiteral("rc=3,once@P/M")));
    ui->answer(plat::Answer::Ok);
    EXPECT_FALSE(other->doremote());
    ASSERT_EQ(ui->shown().size(), 2u);
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The collector did not build the report (return code 3)"));

    // A save or delete the collector refuses is told, and the stored definition stays.
    for (const char *refusal : {"rc=3,once@P/G", "rc=3,once@Y/B"}) {
        // Both refusals are queued ahead. Each carries the key of its own request, so saving meets
        // the first and deleting the second, and each is used up by one hit. Two answers are
        // queued with them, one for each message.
        demo.svc->addFault(*sim::parseFault(QLatin1String(refusal)));
        ui->answer(plat::Answer::Ok);
    }
    EXPECT_FALSE(other->savejob(QStringLiteral("drives")));
    EXPECT_FALSE(other->deletejob(QStringLiteral("drives")));
    ASSERT_EQ(ui->shown().size(), 4u);
    EXPECT_EQ(ui->shown()[2].text,
              QStringLiteral("The report definition drives was not saved: return code 3"));
    EXPECT_EQ(ui->shown()[3].text,
              QStringLiteral("The report definition drives was not deleted: return code 3"));
    EXPECT_EQ(collectorfile(QStringLiteral("drives.rea")), stored);

    // The refusal was set for one request and has been spent, so the same call now goes through.
    // The file must be gone from the store, not just from the window.
    ASSERT_TRUE(other->deletejob(QStringLiteral("drives")));
    EXPECT_TRUE(collectorfile(QStringLiteral("drives.rea")).isEmpty());
}

// A request whose wait the user gives up ends without a box: the cancel is his own, so neither
// a refused remote build nor a failed download is reported, and nothing is opened.
TEST_F(AnalysisWindows, WaitGivenUpEndsQuietly)
{
    QStringList opened;
    // The opener keeps a reference to the local list, so it has to be taken out again before the
    // list goes away. The guard does that even when an assertion leaves the test early.
    korv::setfileopener([&](const QString &path) {
        opened << path;
        return true;
    });
    const auto nofileopener = qScopeGuard([] { korv::setfileopener({}); });
    auto builder = open<Trepaccountdef_f>(195);
    auto daily = open<Tdailyrep_f>(161);
    ASSERT_TRUE(builder && daily);
    ASSERT_TRUE(builder->collectjob());
    ASSERT_GT(daily->single->count(), 0);
    const struct
    {
        const char *name;
        Tjform *window;
        const char *key;
        // Both actions are brought to one question, whether the window claims success. For the
        // daily report, success is a path that is not empty.
        std::function<bool()> act; // true when it reports the action done
    } cases[] = {
        {"remote build", builder.get(), "P/M", [&] { return builder->doremote(); }},
        {"daily report", daily.get(), "X/Z", [&] { return !daily->showreport(false, 0).isEmpty(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.window->show();
        std::atomic<int> arrived{0};
        std::promise<void> release;
        // A shared future can be copied, which the stored answer function requires; a plain future
        // could only be moved. Each copy waits for the same release.
        const std::shared_future<void> released = release.get_future().share();
        // The collector holds the request until the wait was given up.
        demo.rec->answer(QLatin1String(c.key), [&arrived, released](const sim::RecordedRequest &) {
            ++arrived;
            released.wait();
            return std::optional<sim::LocalReply>(sim::LocalReply{0, {}});
        });
        // The clock starts at the present time and then moves only when it is told to, so no real
        // waiting time decides when the wait is given up.
        korv::ManualClock clock(korv::clock().now());
        korv::setClock(&clock);
        // Release comes first, since the collector's side stays blocked until then. The answer is
        // removed next, and the clock is put back last. Being declared after the clock and the
        // promise, the guard runs while both still exist.
        const auto restore = qScopeGuard([&] {
            release.set_value();
            demo.rec->answer(QLatin1String(c.key), {});
            korv::setClock(nullptr);
        });
        const int shown = ui->count();
        // Starts as true so that the expectation below fails if the action never ran. The helper
        // has to find exactly one arrival to cancel for each action.
        bool done = true;
        EXPECT_EQ(testsupport::cancelEachArrival(
                      *c.window, clock, [&arrived] { return arrived.load(); }, [&] { done = c.act(); }),
                  1);
        EXPECT_FALSE(done);
        EXPECT_EQ(ui->count(), shown);
        EXPECT_TRUE(opened.isEmpty());
    }
}

// Every report definition window opens with "Portrait" and "Order by report" chosen, and each
// pair of choices switches on its own.
TEST_F(AnalysisWindows, DefinitionChoicesOpenAtTheirDefaultsAndStayApart)
{
    // The three windows have different types, so they are created as plain forms and their buttons
    // are looked up by object name. Renaming one of these buttons breaks this test although the
    // code still compiles.
    for (const int num : {167, 190, 195}) {
        const korv::FormCreator create = korv::formcreator(num);
        ASSERT_TRUE(create) << num;
        std::unique_ptr<Tjform> w(create(nullptr, false, num));
        ASSERT_TRUE(w) << num;
        w->settarget(kServer, 0);
        auto radio = [&](const char *name) {
            QRadioButton *b = w->findChild<QRadioButton *>(QLatin1String(name));
            EXPECT_TRUE(b) << num << ' ' << name;
            return b;
        };
        QRadioButton *portrait = radio("poportrait");
        QRadioButton *landscape = radio("polandscape");
        QRadioButton *byreport = radio("orderrep");
        ASSERT_TRUE(portrait && landscape && byreport);
        EXPECT_TRUE(portrait->isChecked()) << num;
        EXPECT_FALSE(landscape->isChecked()) << num;
        EXPECT_TRUE(byreport->isChecked()) << num;
        // Qt treats radio buttons with the same parent as one exclusive group unless they are
        // grouped apart. The order choice is therefore checked after each click: switching the
        // page orientation must not clear it.
        landscape->click();
        EXPECT_FALSE(portrait->isChecked()) << num;
        EXPECT_TRUE(byreport->isChecked()) << num;
        portrait->click();
        EXPECT_FALSE(landscape->isChecked()) << num;
        EXPECT_TRUE(byreport->isChecked()) << num;
    }
}

// First the defaults of the definition window and the lines they produce, then the accounting
// window itself, whose rows and sums come from the demo collector.
TEST_F(AnalysisWindows, AccountingDefinitionAndWindow)
{
    auto def = open<Trepaccountdef_f>(195);
    ASSERT_TRUE(def);
    EXPECT_EQ(def->replist->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(def->monthlist->currentText(), QStringLiteral("Last month"));
    ASSERT_TRUE(def->collectjob());
    // The first report is ticked by default and accounting numbers start at 10, hence REP=10. The
    // default "Last month" is stored as MONTH=1.
    EXPECT_TRUE(def->job.contains(QStringLiteral("REP=10")));
    EXPECT_TRUE(def->job.contains(QStringLiteral("MONTH=1")));

    auto w = open<Taccounting_f>(194);
    ASSERT_TRUE(w);
    Theadgrid_f *hg = w->list->hg;
    ASSERT_GT(hg->rowcount(), 1);
    // Every node of the server has its row; one has no data.
    bool nodata = false;
    // cellat takes the column first and the row second. A dash in column 5 marks a node without
    // data; the test asks for at least one, because such a node has to keep its row instead of
    // disappearing.
    for (int r = 0; r < hg->rowcount(); ++r)
        nodata = nodata || hg->cellat(5, r) == QLatin1String("-");
    EXPECT_TRUE(nodata);
    EXPECT_TRUE(w->labels[3]->text().startsWith(QLatin1String("Total, avg. cost=")));
    EXPECT_NE(w->labels[3]->text(), QStringLiteral("Total, avg. cost=0.00  max. cost=0.00"));
    // Rows as the frame counts them: its first row (0, on grey elsewhere) is an even one.
    EXPECT_EQ(w->gethgcolor(3, 0, 0xFFFFFF), 0x80FF80);
    EXPECT_EQ(w->gethgcolor(7, 1, 0xFFFFFF), 0xFFCCCC);
    EXPECT_EQ(w->gethgcolor(15, 0, 0xFFFFFF), 0x8080FF);
    EXPECT_EQ(w->gethgcolor(1, 0, 0x123456), 0x123456);
}

// Accounting the collector did not answer shows no costs: the rows kept from before stay marked
// out of date and the sums are not read, not 0.00; an empty reply that was read sums to 0.00.
TEST_F(AnalysisWindows, AccountingShowsNoCostsItDidNotRead)
{
    // The window is opened while the collector still answers, so there are rows to keep. Each
    // later click on the button repeats the request against a replaced answer.
    auto w = open<Taccounting_f>(194);
    ASSERT_TRUE(w);
    const int rows = w->list->hg->rowcount();
    ASSERT_GT(rows, 1);
    const auto labels = [&w] {
        QStringList out;
        for (const QLabel *l : w->labels)
            out << l->text();
        return out;
    };
    const QStringList unread{QStringLiteral("Active data pool, avg. cost=(not read)  max. cost=(not read)"),
                             QStringLiteral("Primary pool, avg. cost=(not read)  max. cost=(not read)"),
                             QStringLiteral("Copy data pool, avg. cost=(not read)  max. cost=(not read)"),
                             QStringLiteral("Total, avg. cost=(not read)  max. cost=(not read)")};
    // Two different codes must lead to the same display, which shows that the labels depend on
    // whether the reply was read and not on one special code.
    for (const int rc : {12, 9999}) {
        SCOPED_TRACE(rc);
        // The code is captured by value, because the answer function is kept by the recorder and
        // is called later, when the click sends the request.
        demo.rec->answer(QStringLiteral("H/B"), [rc](const sim::RecordedRequest &) {
            return std::optional<sim::LocalReply>(sim::LocalReply{rc, {}});
        });
        w->gobut->click();
        EXPECT_EQ(labels(), unread);
        EXPECT_EQ(w->list->hg->rowcount(), rows) << "the rows from before stay";
    }
    // Return code 0 with no data is a reply that was read. This separates "nothing to add up" from
    // "not known", and only the latter may show "(not read)".
    demo.rec->answer(QStringLiteral("H/B"), [](const sim::RecordedRequest &) {
        return std::optional<sim::LocalReply>(sim::LocalReply{0, {}});
    });
    w->gobut->click();
    EXPECT_EQ(labels().last(), QStringLiteral("Total, avg. cost=0.00  max. cost=0.00"));
    // An empty function takes the replacement away, so later requests with this key reach the
    // simulated collector again.
    demo.rec->answer(QStringLiteral("H/B"), {});
}

// Runs the default analysis first, then the one for storage pools, then two failed reads. The last
// part relies on the pool rows still being in the grid when the failure begins.
TEST_F(AnalysisWindows, HistoryAnalysisOverTheCollectorsRings)
{
    auto w = open<Thistanal_f>(36);
    ASSERT_TRUE(w);
    w->doitbutClick();
    Theadgrid_f *hg = w->list->hg;
    ASSERT_GT(hg->rowcount(), 0);
    EXPECT_TRUE(w->panels[1]->text().startsWith(QLatin1String("First : ")));
    EXPECT_TRUE(w->windowTitle().contains(QLatin1String("of 30 days")));
    // Storage pools: one row per pool, not per other key beginning with "S".
    int pools = 0;
    // The number of pools is asked from the simulated server itself, so a change in the demo data
    // does not break the comparison. Entry 4 of the analysis list is the one that must give a row
    // for each of them.
    demo.svc->collector().withIsp(demo.svc->collector().findServer(kServer), [&](sim::IspServer &isp) {
        sim::IspResult r = isp.runSelect(QStringLiteral("select stgpool_name from stgpools"), QString());
        pools = int(r.rows.size());
        return r;
    });
    w->analysislist->setCurrentRow(4);
    w->doitbutClick();
    EXPECT_EQ(hg->rowcount(), pools);

    // Another analysis that could not be read shows none of the pools' rows under its caption;
    // the same one read again keeps them, out of date.
    demo.rec->answer(QStringLiteral("H/A"), [](const sim::RecordedRequest &) {
        return std::optional<sim::LocalReply>(sim::LocalReply{12, {}});
    });
    // The selection is unchanged since the last good read, so the rows still belong to the
    // caption: they stay, flagged as stale. Once entry 1 is selected, the same failure has to
    // empty the grid, as the old rows answer a different question.
    w->doitbutClick();
    EXPECT_EQ(hg->rowcount(), pools);
    EXPECT_TRUE(hg->stalerow(0));
    w->analysislist->setCurrentRow(1);
    w->doitbutClick();
    EXPECT_EQ(hg->rowcount(), 0);
    EXPECT_TRUE(hg->notread());
    demo.rec->answer(QStringLiteral("H/A"), {});
}

// The window asks the collector for an analysis on "Do it" only: not when it opens, and not when
// the analysis or the period changes; an update repeats the last "Do it".
TEST_F(AnalysisWindows, HistoryAnalysisAsksOnDoItOnly)
{
    // Lists each history request as its third and fourth parameter, the period and the key. Other
    // traffic of the window is left out, so the check concerns the analysis alone.
    const auto asked = [this] {
        QStringList out;
        for (const sim::RecordedRequest &r : demo.rec->requests())
            if (r.key == QLatin1String("H/A"))
                out << r.p3 + u' ' + r.p4;
        return out;
    };
    // Emptied before the window is created, so that a request sent while opening would show up in
    // the list.
    demo.rec->clear();
    auto w = open<Thistanal_f>(36);
    ASSERT_TRUE(w);
    EXPECT_EQ(asked(), QStringList());
    EXPECT_EQ(w->list->hg->rowcount(), 0);
    EXPECT_TRUE(w->panels[1]->text().isEmpty());
    w->analysislist->setCurrentRow(2);
    w->period->setCurrentText(QStringLiteral("90 days"));
    // Nothing has been asked yet, so there is nothing for an update to repeat and no request may
    // go out, although the selection has already been changed.
    w->updatecontent();
    EXPECT_EQ(asked(), QStringList());
    w->doitbutClick();
    EXPECT_EQ(asked(), QStringList{QStringLiteral("90 N4961_")});
    EXPECT_GT(w->list->hg->rowcount(), 0);
    // The selection moves to another analysis, yet the update sends the parameters of the last "Do
    // it" again. The second entry is therefore the same "90 N4961_" and not the newly selected
    // one.
    w->analysislist->setCurrentRow(0);
    w->updatecontent();
    EXPECT_EQ(asked(), (QStringList{QStringLiteral("90 N4961_"), QStringLiteral("90 N4961_")}));
}

// An analysis the collector did not answer shows no totals: not zeros, and no sums that would
// pass for all servers' when some did not answer.
TEST_F(AnalysisWindows, HistoryAnalysisShowsNoTotalsItDidNotRead)
{
    // The fifth text, the percentage, is empty instead of "(not read)", just as it is when there
    // is no first total to divide by.
    const QStringList unread{QStringLiteral("First : (not read)"), QStringLiteral("Average : (not read)"),
                             QStringLiteral("Last : (not read)"), QStringLiteral("Value change : (not read)"),
                             QString()};
    const auto panels = [](const Thistanal_f &w) {
        QStringList out;
        // The window's five result labels sit at indexes 1 to 5, while the list made by
        // histanalpanels starts at 0.
        for (int i = 1; i <= 5; ++i)
            out << w.panels[size_t(i)]->text();
        return out;
    };
    for (const int rc : {12, 9999}) {
        SCOPED_TRACE(rc);
        demo.rec->answer(QStringLiteral("H/A"), [rc](const sim::RecordedRequest &) {
            return std::optional<sim::LocalReply>(sim::LocalReply{rc, {}});
        });
        // A new window for each code, so there are no totals from an earlier good read that could
        // remain on display.
        auto w = open<Thistanal_f>(36);
        ASSERT_TRUE(w);
        w->doitbutClick();
        EXPECT_EQ(panels(*w), unread);
    }

    // Over all servers, one server that did not answer leaves no totals either.
    demo.rec->answer(QStringLiteral("H/A"), [server = kServer](const sim::RecordedRequest &r) {
        return r.server == server ? std::optional<sim::LocalReply>(sim::LocalReply{12, {}}) : std::nullopt;
    });
    // The creator's true and the target number -2 make it the window over all servers, with one
    // request going to each. Rows from those that answered are shown, but a sum over them would
    // pass for the whole, so the totals stay unread.
    std::unique_ptr<Thistanal_f> all(dynamic_cast<Thistanal_f *>(korv::formcreator(36)(nullptr, true, 36)));
    ASSERT_TRUE(all);
    all->settarget(QStringLiteral("All servers"), -2);
    all->doitbutClick();
    EXPECT_GT(all->list->hg->rowcount(), 0) << "the rows of the servers that answered";
    EXPECT_EQ(panels(*all), unread);
    // With the replacement gone, the same window reads every server and must show real totals
    // again, so the unread state does not stick.
    demo.rec->answer(QStringLiteral("H/A"), {});
    all->doitbutClick();
    EXPECT_TRUE(all->panels[1]->text().startsWith(QLatin1String("First : ")))
        << all->panels[1]->text().toStdString();
    EXPECT_NE(all->panels[1]->text(), unread[0]);
}

// The caption and the printed head name the target once: "<server> : <analysis> of <period>",
// for one server and for all of them.
TEST_F(AnalysisWindows, HistoryAnalysisCaptionNamesItsTargetOnce)
{
    auto one = open<Thistanal_f>(36);
    ASSERT_TRUE(one);
    one->doitbutClick();
    EXPECT_EQ(one->getprinthead(),
              QStringLiteral("PROD01 : Average occupancy for each node during a period of 30 days"));
    one->analysislist->setCurrentRow(2);
    one->period->setCurrentText(QStringLiteral("90 days"));
    one->doitbutClick();
    // Both the analysis and the period are changed before "Do it", and both must appear in the new
    // head. The window title starts with the same text and continues with a part in brackets.
    const QString head = QStringLiteral(
        "PROD01 : Average data amount backed up daily by each node during a period of 90 days");
    EXPECT_EQ(one->getprinthead(), head);
    EXPECT_TRUE(one->windowTitle().startsWith(head + QStringLiteral("  (")))
        << one->windowTitle().toStdString();

    std::unique_ptr<Thistanal_f> all(dynamic_cast<Thistanal_f *>(korv::formcreator(36)(nullptr, true, 36)));
    ASSERT_TRUE(all);
    all->settarget(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(all->crossmode);
    all->doitbutClick();
    EXPECT_EQ(all->getprinthead(),
              QStringLiteral("All servers : Average occupancy for each node during a period of 30 days"));
}

// The windows that print a page of their own, printed to PDF and read back: captions, totals
// and values where the window shows them.
TEST_F(AnalysisWindows, PrintedPagesReadBack)
{
    // Each window prints to a PDF named after its object name, so the pages of the different
    // windows do not overwrite one another in the temporary folder.
    QTemporaryDir dir;
    auto printed = [&](Tjform *w) {
        return testsupport::printedpdftext(w, dir.filePath(QStringLiteral("%1.pdf").arg(w->objectName())));
    };
    // Each text in order after the one before.
    auto inorder = [](const QString &text, const QStringList &wanted) {
        qsizetype pos = 0;
        for (const QString &wish : wanted) {
            const qsizetype found = text.indexOf(wish.simplified(), pos);
            EXPECT_GE(found, 0) << wish.toStdString() << "\n in: " << text.left(2000).toStdString();
            if (found >= 0)
                pos = found + wish.simplified().size();
        }
    };

    // Accounting: the head with the month, the four labels above the grid, then the rows.
    auto acc = open<Taccounting_f>(194);
    ASSERT_TRUE(acc);
    ASSERT_GT(acc->list->hg->rowcount(), 1);
    inorder(printed(acc.get()),
            {acc->monthlist->currentText(), acc->labels[0]->text(), acc->labels[1]->text(),
             acc->labels[2]->text(), acc->labels[3]->text(), QStringLiteral("Node"), QStringLiteral("Domain"),
             acc->list->hg->cellat(0, 0)});
    EXPECT_TRUE(acc->labels[0]->text().startsWith(QLatin1String("Active data pool, avg. cost=")));

    // History analysis: the grid, then the totals under it.
    auto hist = open<Thistanal_f>(36);
    ASSERT_TRUE(hist);
    hist->doitbutClick();
    ASSERT_GT(hist->list->hg->rowcount(), 0);
    const QString first = hist->panels[1]->text();
    ASSERT_TRUE(first.startsWith(QLatin1String("First : ")));
    const QString histpage = printed(hist.get());
    // The server name followed by a colon belongs to the head alone; the grid repeats the name
    // without one. One hit therefore shows that the head was printed once and names its server
    // once.
    EXPECT_EQ(histpage.count(QStringLiteral("PROD01 :")), 1) << histpage.left(400).toStdString();
    // "Totals :" comes after a cell of the first row, so it stands under the grid. mid(8) cuts off
    // "First : ", which is eight characters long, and leaves the bare value to be found behind it.
    inorder(histpage, {QStringLiteral("PROD01 : Average occupancy for each node during a period of 30 days"),
                       QStringLiteral("Server"), QStringLiteral("Entity"), QStringLiteral("First"),
                       QStringLiteral("Average"), QStringLiteral("Last"), QStringLiteral("Value change"),
                       hist->list->hg->cellat(1, 0), QStringLiteral("Totals :"), first.mid(8)});

    // Monthly averages of every server: the month names, then a row per server.
    // A report of the first item over every server the collector keeps history for.
    auto firstitem = [](Trepcrossbase_f *w) {
        w->availlist->setCurrentRow(0);
        w->selbutClick();
        w->buildrows();
        return !w->rows.empty();
    };
    auto cross = open<Trepcross_f>(67);
    ASSERT_TRUE(cross);
    ASSERT_TRUE(firstitem(cross.get()));
    // Taken from the same clock the console uses, so the expected names move along with the date
    // on which the test runs.
    const QStringList months = korv::crossmonthnames(korv::clock().now().date());
    cross->textonly->setChecked(true);
    inorder(printed(cross.get()), {months.first(), months.last(), cross->rows.front().title});

    // The detailed report prints its charts, each under its row's title.
    auto daily = open<Trepcrossd_f>(68);
    ASSERT_TRUE(daily);
    ASSERT_TRUE(firstitem(daily.get()));
    QStringList titles;
    for (const CrossRow &r : daily->rows)
        titles << r.title;
    inorder(printed(daily.get()), titles);
}

// Built on a month's last day and printed after midnight, the report keeps the month names of
// the values it shows.
TEST_F(AnalysisWindows, CrossReportPrintedAfterMidnightKeepsItsMonths)
{
    auto cross = open<Trepcross_f>(67);
    ASSERT_TRUE(cross);
    // The first clock stands one second before midnight on 30 June 2026, the second one second
    // after it. The rows are built under the first and printed under the second.
    testsupport::TestClock lastday(QDateTime(QDate(2026, 6, 30), QTime(23, 59, 59)), false);
    korv::setClock(&lastday);
    cross->availlist->setCurrentRow(0);
    cross->selbutClick();
    cross->buildrows();
    ASSERT_FALSE(cross->rows.empty());
    testsupport::TestClock nextday(QDateTime(QDate(2026, 7, 1), QTime(0, 0, 1)), false);
    korv::setClock(&nextday);
    cross->textonly->setChecked(true);
    QTemporaryDir dir;
    const QString text = testsupport::printedpdftext(cross.get(), dir.filePath(QStringLiteral("cross.pdf")));
    // The clocks are local objects, so the program has to let go of them before they are destroyed
    // at the end of the test.
    korv::setClock(nullptr);
    // The report was built for July 2025 to June 2026. Working the names out again while printing
    // would shift them to August 2025 to July 2026: "7-2025" would be gone and "7-2026" would
    // appear over values that belong to June.
    EXPECT_TRUE(text.contains(QStringLiteral("7-2025"))) << text.left(500).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("6-2026"))) << text.left(500).toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("7-2026"))) << text.left(500).toStdString();
}

// The detailed report dates the days of every row by the "n_total" ring of its own server, read
// when it opens. A read that failed is told, and is read again before a preview, which without
// the dates does not open.
TEST_F(AnalysisWindows, DetailedReportReadsTheDayDatesOfItsServer)
{
    int previews = 0;
    // A preview is modal and holds the calling code until it is closed. The timer keeps firing in
    // the preview's own event loop, finds it as the active modal window, counts it and closes it,
    // so the click under test can return.
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *p = qobject_cast<Tpreview_f *>(QApplication::activeModalWidget())) {
            ++previews;
            p->reject();
        }
    });
    closer.start();
    // Looks only at requests recorded from the given position on. Reads of other rings use the
    // same key X/D, so the ring name "n_total" has to be compared too.
    const auto datesread = [&](qsizetype from) {
        QStringList out;
        for (const sim::RecordedRequest &r : demo.rec->requests().mid(from))
            if (r.key == u"X/D" && r.p2 == u"n_total")
                out << r.server;
        return out;
    };

    // Without "once" the fault stays until it is cleared. It therefore hits both the read on
    // opening and the one repeated before the preview, and each of the two needs its own answer.
    demo.svc->addFault(*sim::parseFault(QStringLiteral("rc=12@X/D")));
    ui->answer(plat::Answer::Ok);
    qsizetype before = demo.rec->requests().size();
    auto daily = open<Trepcrossd_f>(68);
    ASSERT_TRUE(daily);
    EXPECT_EQ(datesread(before), QStringList{kServer});
    EXPECT_TRUE(daily->daydates.empty());
    EXPECT_TRUE(daily->windowTitle().endsWith(QStringLiteral("(not read)")))
        << daily->windowTitle().toStdString();
    ASSERT_EQ(ui->shown().size(), 1u);
    EXPECT_TRUE(ui->shown()[0].text.contains(kServer)) << ui->shown()[0].text.toStdString();

    // An item of another key than the dates': "Total node disk capacity".
    daily->availlist->setCurrentRow(1);
    daily->selbutClick();
    ui->answer(plat::Answer::Ok);
    before = demo.rec->requests().size();
    // The dates are tried again first, exactly once. When that fails a second time, the call ends
    // before any row is built and before a preview is shown.
    daily->previewbutClick();
    EXPECT_EQ(datesread(before), QStringList{kServer});
    EXPECT_EQ(ui->shown().size(), 2u);
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(daily->rows.empty()) << "no rows built without their dates";

    demo.svc->clearFaults();
    before = demo.rec->requests().size();
    // With the fault gone, the same click reads the dates, builds the rows, opens the preview and
    // removes the "(not read)" mark from the title.
    daily->previewbutClick();
    EXPECT_EQ(datesread(before), QStringList{kServer});
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(daily->windowTitle().endsWith(QStringLiteral("(not read)")));
    ASSERT_EQ(daily->daydates.size(), 729u);
    // Index 0 is the newest day, so the dates fall as the index grows.
    EXPECT_GT(daily->daydates[0], daily->daydates[1]);
    EXPECT_FALSE(daily->rows.empty());
    // Read once: a later preview uses the dates it has.
    before = demo.rec->requests().size();
    daily->previewbutClick();
    EXPECT_EQ(previews, 2);
    EXPECT_TRUE(datesread(before).isEmpty());
}

// Pins the byte layout of a saved report: a length byte and the title from offset 0, thirty 32-bit
// item numbers from 84, the mode at 204 and the item count at 208, 212 bytes in all. The detailed
// form adds the number of days at 212, making 216.
TEST(CrossReports, FilesAtTheirOffsets)
{
    // Filled with a value other than zero, so that a reader using bytes beyond the title's length
    // or beyond the item count would produce visibly wrong data.
    QByteArray monthly(212, '\x55'); // padding and unused items are not read
    monthly[0] = 5;
    monthly.replace(1, 5, "Space");
    auto put = [](QByteArray &b, int off, int32_t v) { qToLittleEndian<int32_t>(v, b.data() + off); };
    put(monthly, 84, 0);
    put(monthly, 88, 5);
    put(monthly, 204, 1);
    put(monthly, 208, 2);
    const auto m = korv::CrossReportFile::frombytes(monthly, false);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->title, QStringLiteral("Space"));
    EXPECT_EQ(m->items, (QList<int>{0, 5}));
    EXPECT_EQ(m->mode, 1);
    // Written: the same bytes where fields are, zeros elsewhere.
    QByteArray expected(212, '\0');
    expected[0] = 5;
    expected.replace(1, 5, "Space");
    put(expected, 84, 0);
    put(expected, 88, 5);
    put(expected, 204, 1);
    put(expected, 208, 2);
    EXPECT_EQ(m->tobytes(false), expected);

    // The stored count is not taken at its word: 40 is cut to the 30 places the layout has, and a
    // negative count gives an empty list. Without the limits, the reader would run on into the
    // mode and past the end.
    put(monthly, 208, 40);
    EXPECT_EQ(korv::CrossReportFile::frombytes(monthly, false)->items.size(), 30);
    put(monthly, 208, -3);
    EXPECT_TRUE(korv::CrossReportFile::frombytes(monthly, false)->items.isEmpty());
    // 212 bytes are too short for the detailed form, so the result is no value at all instead of a
    // report with a made-up number of days.
    EXPECT_FALSE(korv::CrossReportFile::frombytes(monthly, true));

    QByteArray detailed(216, '\0');
    detailed[0] = 1;
    detailed[1] = '\xE9';
    put(detailed, 212, 729);
    const auto d = korv::CrossReportFile::frombytes(detailed, true);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->days, 729);
    // 729 is accepted as stored, while 365 is not a period the report offers and becomes 30.
    put(detailed, 212, 365);
    EXPECT_EQ(korv::CrossReportFile::frombytes(detailed, true)->days, 30);
    korv::CrossReportFile titled;
    titled.title = QStringLiteral("Caf\u00e9");
    titled.days = 30;
    const QByteArray bytes = titled.tobytes(true);
    ASSERT_EQ(bytes.size(), 216);
    // The literal is split in two because a hexadecimal escape takes in every hex digit after it:
    // "C", "a" and "f" would all be read as part of the number. The title is stored in one byte
    // per character, so the accented letter is the single byte E9 and the length is 4.
    EXPECT_EQ(bytes.mid(0, 5), QByteArray("\x04"
                                          "Caf\xE9"));
    EXPECT_EQ(qFromLittleEndian<int32_t>(bytes.constData() + 212), 30);
    EXPECT_EQ(korv::CrossReportFile::frombytes(bytes, true)->title, titled.title);

    // The title shown in a list ends at the first dot, not at the extension. The file name made
    // from a title must hold no slash and must not begin with a dot, so it cannot lead to another
    // folder.
    EXPECT_EQ(korv::crosslisttitle(QStringLiteral("Q3.final.rpc")), QStringLiteral("Q3"));
    EXPECT_FALSE(korv::crossfilebase(QStringLiteral("../x")).contains(u'/'));
    EXPECT_FALSE(korv::crossfilebase(QStringLiteral("..")).startsWith(u'.'));
}

TEST(CrossReports, MonthlyAveragesOfAHandMadeRing)
{
    using testsupport::day;
    // The ring is written so that slot 700 is the oldest and slot 1 the newest, wrapping from the
    // high slots to 0. The months are taken from each slot's date, not from its position.
    const trec365 ring = testsupport::ringof(700, {{700, day(2025, 3, 10), 99},
                                                   {701, day(2026, 1, 5), 7},
                                                   {702, day(2026, 2, 1), 0},
                                                   {703, day(2026, 2, 2), -1},
                                                   {0, day(2026, 3, 1), 10},
                                                   {1, day(2026, 3, 2), 21}});
    // Index 11 is the month of the given date and index 0 the one eleven months before, April
    // 2025. With '0', days whose value is zero or negative are not counted, so February, with 0
    // and -1, has no counted day. March 2025 has the same month number as the current month and
    // must not be added to it.
    const auto m = korv::crossmonthly(ring, '0', QDate(2026, 3, 15));
    EXPECT_EQ(m[11], 15); // (10 + 21) / 2, truncated
    EXPECT_EQ(m[10], 0);  // a month without a counted day
    EXPECT_EQ(m[9], 7);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m[size_t(i)], 0) << i; // March 2025 is dropped
    EXPECT_EQ(korv::crossmonthnames(QDate(2026, 3, 15)).first(), QStringLiteral("4-2025"));
    EXPECT_EQ(korv::crossmonthnames(QDate(2026, 3, 15)).last(), QStringLiteral("3-2026"));
}

TEST(CrossReports, DailyValuesTakeTheDatesOfOneRing)
{
    using testsupport::day;
    // The dates' ring, wrapped, with a slot without a date; a server's ring that is not
    // slot-aligned with it: it missed the newest day.
    const trec365 dates = testsupport::ringof(
        1, {{0, day(2026, 3, 15), 1}, {729, day(2026, 3, 14), 1}, {728, 0, 1}, {727, day(2026, 3, 12), 1}});
    const trec365 b = testsupport::ringof(
        0,
        {{729, day(2026, 3, 14), 40}, {728, day(2026, 3, 13), 30}, {727, 0, 9}, {726, day(2026, 3, 11), 0}});
    const std::vector<double> d = korv::crossdaydates(dates);
    // Slot 728 was given no date and slot 726 was never filled. Both appear as 0 at their own
    // index, so the later days are not moved up to fill the gap.
    ASSERT_EQ(d.size(), 729u);
    EXPECT_EQ(std::vector<double>(d.begin(), d.begin() + 5),
              (std::vector<double>{day(2026, 3, 15), day(2026, 3, 14), 0, day(2026, 3, 12), 0}));
    // Per day index, newest first: a slot without a date has no value; averaging "0" leaves 0
    // out, "1" counts it.
    const std::vector<int32_t> v = korv::crossdaily(b, '0', 30);
    ASSERT_EQ(v.size(), 30u);
    // Index 2 is the slot whose date is 0, so its 9 is dropped and -1 stands for "no value". Index
    // 3 has a date but the value 0, which '0' turns into -1 as well and '1' keeps.
    EXPECT_EQ(std::vector<int32_t>(v.begin(), v.begin() + 5), (std::vector<int32_t>{40, 30, -1, -1, -1}));
    EXPECT_EQ(korv::crossdaily(b, '1', 30)[3], 0);
    EXPECT_EQ(korv::crossdaily(b, '1', 729).size(), 729u);
    // The values at the dates of the dates' ring, oldest first; a day without a date is left out.
    using korv::CrossDay;
    // Values and dates are joined by day index. Index 0 pairs 40 with 15 March and index 1 pairs
    // 30 with 14 March, even though the server's own ring dates them a day earlier. Index 2 has no
    // date and is left out; index 3 gives 12 March with the counted 0.
    const std::vector<CrossDay> points = korv::crossdaypoints(korv::crossdaily(b, '1', 30), d);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].date, day(2026, 3, 12));
    EXPECT_EQ(points[0].value, 0);
    EXPECT_EQ(points[1].date, day(2026, 3, 14));
    EXPECT_EQ(points[1].value, 30);
    EXPECT_EQ(points[2].date, day(2026, 3, 15));
    EXPECT_EQ(points[2].value, 40);
}

TEST(CrossReports, TitleSavedInsideTheDataFolder)
{
    testsupport::CleanState clean;
    testsupport::ScriptedUi ui;
    Trepcross_f w(nullptr);
    // The window is built directly and not through the table of forms, so the step that prepares
    // it for showing is called by hand before its lists are used.
    w.localformshow();
    w.edtitle->setText(QStringLiteral("../x"));
    w.selbutClick();
    ASSERT_TRUE(w.savebutClick());
    const QStringList files = QDir(korv::datafolder()).entryList({QStringLiteral("*.rpc")}, QDir::Files);
    // One file has to exist inside the data folder, and none under the path that the title would
    // give if it were used literally. Checking both rules out a save that was merely refused.
    ASSERT_EQ(files.size(), 1);
    EXPECT_FALSE(QFile::exists(QDir(korv::datafolder()).absoluteFilePath(QStringLiteral("../x.rpc"))));
    // An empty title is refused with a message before anything is written, and the return value
    // tells the caller that nothing was saved.
    w.edtitle->clear();
    ui.answer(plat::Answer::Ok);
    EXPECT_FALSE(w.savebutClick());
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].text, QStringLiteral("You must give the report a title"));
}

TEST(ReportLists, DailyListsAndSchedulePairs)
{
    QStringList lines;
    // The title ends in the same character that separates it from the file name. Only the first
    // one may split the line; otherwise the title would lose its end.
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("d%1.htm").arg(i) + QChar(0xA4) + QStringLiteral("Report %1 \u00A4").arg(i);
    lines << QString() << QStringLiteral("plain.htm");
    const auto list = korv::dailyreportlist(lines.join(QStringLiteral("\r\n")));
    // Forty lines with a title and one without make 41, as the blank line between them is skipped.
    // The line without a separator still gives its file name.
    ASSERT_EQ(list.size(), 41u);
    EXPECT_EQ(list[39].first, QStringLiteral("d39.htm"));
    EXPECT_EQ(list[39].second, QStringLiteral("Report 39 \u00A4"));
    EXPECT_EQ(list[40].first, QStringLiteral("plain.htm"));

    // 46000.5 is Thursday 9 December 2025, 12:00.
    const QLocale c(QLocale::C);
    // The reply alternates a file name and a day number. Here "x" is too short for a name,
    // "daily.rea" has an empty time and "odd.re1" has no line after it, which leaves two rows. The
    // skipped pairs must not shift the pairing of those behind them.
    const QList<QStringList> rows = korv::schedreportrows(
        QStringLiteral(
            "weekly.re1\r\n46000,5\r\nx\r\n46001\r\ndaily.rea\r\n\r\nnext.reb\r\n46002.25\r\nodd.re1"),
        c);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], QStringLiteral("weekly"));
    // Day 46000 is a Tuesday, and 46002.25 lies two days later, at six in the morning of a
    // Thursday. One is written with a comma and the other with a point, and both are read under
    // the same locale.
    EXPECT_TRUE(rows[0][1].startsWith(QLatin1String("Tuesday "))) << rows[0][1].toStdString();
    EXPECT_EQ(rows[1][0], QStringLiteral("next"));
    EXPECT_TRUE(rows[1][1].startsWith(QLatin1String("Thursday "))) << rows[1][1].toStdString();
}

TEST(ReportLists, SchedulePairsReadExactlyNameAndDayNumber)
{
    // 46000.5 is 9 December 2025, 12:00; 46000.25 is 06:00.
    const QDateTime noon(QDate(2025, 12, 9), QTime(12, 0));
    // The fraction is the part of the day that has passed: 0.25 of 24 hours is 06:00 and 0.5 is
    // noon.
    const QDateTime six(QDate(2025, 12, 9), QTime(6, 0));
    struct Case
    {
        const char *name;
        const char *text;
        QList<korv::RepSchedPair> pairs;
    };
    // A pair is dropped as a whole when either half is unusable. "1e5" is refused although a
    // general number parser would accept it, and so are a second decimal point and a number far
    // beyond any date. A lone last line has no partner and gives nothing.
    const Case cases[] = {
        {"point decimals", "a.re1\r\n46000.5\r\n", {{QStringLiteral("a.re1"), noon}}},
        {"comma decimals", "a.rea\n46000,25", {{QStringLiteral("a.rea"), six}}},
        {"whole day",
         "b.reb\r\n46000",
         {{QStringLiteral("b.reb"), QDateTime(QDate(2025, 12, 9), QTime(0, 0))}}},
        {"bad time skipped, next pair read",
         "x.re1\r\nsoon\r\nb.reb\r\n46000.5",
         {{QStringLiteral("b.reb"), noon}}},
        {"numbers that are no day",
         "a.re1\ninf\nb.re1\nnan\nc.re1\n1e5\nd.re1\n46000.5.5\ne.re1\n99999999999",
         {}},
        {"file names of two characters or more, with or without a dot",
         "re1\n46000.5\nx.\n46000.5\nr\n46000.5",
         {{QStringLiteral("re1"), noon}, {QStringLiteral("x."), noon}}},
        {"one-character line", "a.re1\n7", {}},
        {"unpaired last line", "a.re1\n46000.5\nb.re1", {{QStringLiteral("a.re1"), noon}}},
        {"empty reply", "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(korv::repschedpairs(QString::fromLatin1(c.text)), c.pairs) << c.name;

    // A time that is no date never reaches the row's weekday.
    const QList<QStringList> rows =
        korv::schedreportrows(QStringLiteral("bad.re1\r\ninf\r\nweekly.rea\r\n46000,5"), QLocale(QLocale::C));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0], QStringLiteral("weekly"));
    EXPECT_TRUE(rows[0][1].startsWith(QLatin1String("Tuesday "))) << rows[0][1].toStdString();
}

TEST(ReportLists, ScheduledReportNamesLoseTheirFourCharacterExtension)
{
    // The last four characters are cut whatever they are, so "weeklyre1" gives "weekl", and only
    // the last dot of "my.weekly.rea" goes. With four characters or fewer, the cut would leave an
    // empty name, so the name is kept whole.
    const struct
    {
        const char *file, *name;
    } cases[] = {
        {"weekly.re1", "weekly"},
        {"my.weekly.rea", "my.weekly"},
        {"x.re1", "x"},
        {"weeklyre1", "weekl"}, // no dot: still listed
        // Nothing would be left of four characters or fewer: the whole file names the row.
        {".re1", ".re1"},
        {"ab", "ab"},
    };
    for (const auto &c : cases) {
        const QList<QStringList> rows =
            korv::schedreportrows(QLatin1String(c.file) + QStringLiteral("\r\n46000.5"), QLocale(QLocale::C));
        ASSERT_EQ(rows.size(), 1) << c.file;
        EXPECT_EQ(rows[0][0], QLatin1String(c.name)) << c.file;
    }
}

// Opens one report from each list and looks at the file that was written. The data folder is
// changed after the window is open, so the path must be worked out when a report is shown and not
// when the window is created.
TEST_F(AnalysisWindows, DailyReportsListedAndShown)
{
    QStringList opened;
    korv::setfileopener([&](const QString &path) {
        opened << path;
        return true;
    });
    auto w = open<Tdailyrep_f>(161);
    ASSERT_TRUE(w);
    EXPECT_GT(w->single->count(), 36);
    EXPECT_TRUE(w->single->item(0)->text().contains(QChar(0xA4)));
    EXPECT_GT(w->consolidated->count(), 0);
    // The save folder is made when the profile has none yet.
    QTemporaryDir profile;
    korv::state().datafolder = profile.path() + u'/';
    const QString single = w->showreport(false, w->single->count() - 1);
    EXPECT_EQ(single, profile.path() + QStringLiteral("/myfiles/last_daily_rep.htm"));
    QFile f(single);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("PROD01"));
    // Closed before the next report is shown, because that one is written to the same path.
    f.close();
    // Both lists use a single file name, so showing a report replaces the one shown before. The
    // opener is still called once for each of them.
    EXPECT_EQ(w->showreport(true, 0), single);
    EXPECT_EQ(opened.size(), 2);
    korv::setfileopener({});
}

// A list that could not be read says so under it and is not shown as an empty list; the other
// list is filled as usual, and the next build that reads it shows it again.
TEST_F(AnalysisWindows, DailyReportListThatFailsIsToldUnderIt)
{
    // Each row makes one list's request fail and leaves the other's alone. The faults carry no
    // "once", so they last until cleared and cover the read done while the window opens.
    const struct
    {
        const char *fault;
        bool single; // the single-server list fails, else the consolidated one
    } cases[] = {{"rc=4@O/Y", true}, {"rc=4@O/X", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        demo.svc->addFault(*sim::parseFault(QLatin1String(c.fault)));
        auto w = open<Tdailyrep_f>(161);
        ASSERT_TRUE(w);
        w->resize(500, 600);
        // isVisible is true only for a widget whose window is on screen, so the window has to be
        // shown before the lists and their status lines are compared.
        w->show();
        QListWidget *failed = c.single ? w->single : w->consolidated;
        QListWidget *read = c.single ? w->consolidated : w->single;
        QLabel *failedstatus = c.single ? w->singlestatus : w->consstatus;
        QLabel *readstatus = c.single ? w->consstatus : w->singlestatus;
        EXPECT_FALSE(failed->isVisible());
        EXPECT_TRUE(failedstatus->isVisible());
        // The text names the server and the return code, and takes the place of the list that is
        // hidden.
        EXPECT_EQ(failedstatus->text(), QStringLiteral("PROD01 did not answer: return code 4"));
        EXPECT_TRUE(read->isVisible());
        EXPECT_GT(read->count(), 0);
        EXPECT_FALSE(readstatus->isVisible());
        // The printed lists say it too.
        QTemporaryDir dir;
        EXPECT_TRUE(testsupport::printedpdftext(w.get(), dir.filePath(QStringLiteral("daily.pdf")))
                        .contains(QStringLiteral("PROD01 did not answer: return code 4")));

        demo.svc->clearFaults();
        // The update has to undo all of the failed state: the list comes back filled and its
        // status line disappears.
        w->updatecontent();
        EXPECT_TRUE(failed->isVisible());
        EXPECT_GT(failed->count(), 0);
        EXPECT_FALSE(failedstatus->isVisible());
    }
}

// A report of either list opens once for each click, double click or Enter on it: the mouse
// and the keyboard alike, never twice for one action.
TEST_F(AnalysisWindows, DailyReportOpensOnceForAClickADoubleClickOrEnter)
{
    QStringList opened;
    korv::setfileopener([&](const QString &path) {
        opened << path;
        return true;
    });
    const auto nofileopener = qScopeGuard([] { korv::setfileopener({}); });
    auto w = open<Tdailyrep_f>(161);
    ASSERT_TRUE(w);
    w->resize(800, 700);
    w->show();
    const struct
    {
        const char *name;
        std::function<void(QListWidget *, const QPoint &)> act;
    } actions[] = {
        {"click",
         [](QListWidget *l, const QPoint &at) { QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at); }},
        {"double click",
         [](QListWidget *l, const QPoint &at) {
             // Spelled out as the events a widget gets for a real double click: press, release,
             // double click, release. The first press and release alone already make a click,
             // which is where opening a report twice would come from.
             QTest::mousePress(l->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
             QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, at);
         }},
        {"Enter",
         [](QListWidget *l, const QPoint &) {
             // The list starts on row 0, so the Down key moves to row 1 before Return is pressed.
             // All three actions thus aim at the same item.
             l->setFocus();
             QTest::keyClick(l, Qt::Key_Down);
             QTest::keyClick(l, Qt::Key_Return);
         }},
    };
    for (QListWidget *list : {w->single, w->consolidated}) {
        ASSERT_GE(list->count(), 2) << list->objectName().toStdString();
        for (const auto &a : actions) {
            SCOPED_TRACE(list->objectName().toStdString() + ' ' + a.name);
            // Put back to row 0 before each action, since the action before left row 1 selected.
            // The recorder and the list of opened files are emptied as well, so that each action
            // is counted by itself.
            list->setCurrentRow(0);
            const QListWidgetItem *item = list->item(1);
            demo.rec->clear();
            opened.clear();
            a.act(list, list->visualItemRect(item).center());
            QStringList fetched;
            for (const sim::RecordedRequest &r : demo.rec->requests())
                if (r.key == QLatin1String("X/Z"))
                    fetched << r.p3;
            // The item carries the name to ask for in its user data, as its visible text is the
            // title. One request and one opened file are checked separately, because fetching
            // twice and opening twice are different mistakes.
            EXPECT_EQ(fetched, QStringList{item->data(Qt::UserRole).toString()});
            EXPECT_EQ(opened.size(), 1);
        }
    }
}

TEST_F(AnalysisWindows, DailyReportsHaveTheButtonBarThatRefreshesPrintsAndSaves)
{
    auto w = open<Tdailyrep_f>(161);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->tb);
    ASSERT_GT(w->single->count(), 0);
    const QString first = w->single->item(0)->text();
    const QString cons = w->consolidated->item(0)->text();

    // Print: each list under its caption.
    QTemporaryDir dir;
    const QString printed = testsupport::printedpdftext(w.get(), dir.filePath(QStringLiteral("daily.pdf")));
    // Positions in the printed text show the layout: the first caption, an entry of the first
    // list, then the second caption and an entry of the second list.
    const qsizetype singleat = printed.indexOf(QStringLiteral("Report for a single server"));
    const qsizetype consat = printed.indexOf(QStringLiteral("Consolidated reports"));
    ASSERT_GE(singleat, 0) << printed.left(2000).toStdString();
    EXPECT_GT(printed.indexOf(first.simplified()), singleat);
    EXPECT_GT(consat, singleat);
    EXPECT_GT(printed.indexOf(cons.simplified()), consat);

    // Save (the bar's, enabled where the console has its print preview): both lists, one file
    // each.
    QStringList paths;
    // The picker is asked once per list. The number in the file name is the count of paths so far,
    // which gives list0.csv and list1.csv and keeps the second save from overwriting the first.
    korv::setsavepicker([&](QWidget *, const korv::SaveRequest &) {
        paths << dir.filePath(QStringLiteral("list%1.csv").arg(paths.size()));
        return std::optional<korv::SaveChoice>(korv::SaveChoice{paths.last(), 1});
    });
    ASSERT_TRUE(w->tb->savebut && w->tb->printbut);
    w->savetofile();
    korv::setsavepicker({});
    ASSERT_EQ(paths.size(), 2);
    // The files are written in code page 1252, so they are decoded the same way before being
    // compared with texts taken from the window.
    const auto text = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? plat::cp1252::decode(f.readAll()) : QString();
    };
    EXPECT_TRUE(text(paths[0]).startsWith(QStringLiteral("\"Report for a single server\",")))
        << text(paths[0]).left(200).toStdString();
    EXPECT_TRUE(text(paths[0]).contains(first));
    EXPECT_TRUE(text(paths[1]).contains(cons));

    // Update reads the lists again.
    demo.svc->collector()
        .files(sim::Area::Files)
        .write(QStringLiteral("daily_cons_report_list.txt"), QByteArray("new.htm\xA4New report"));
    // The list on the collector has been replaced by one with a single entry. The window must show
    // that entry alone, so an update clears the old items instead of adding to them.
    w->tb->updatebut->click();
    ASSERT_EQ(w->consolidated->count(), 1);
    EXPECT_EQ(w->consolidated->item(0)->text(), QStringLiteral("New report"));
}

TEST_F(AnalysisWindows, ScheduledReportsListEveryDefinitionWhateverItsDecimalMark)
{
    // The demo collector answers the accounting definition's day number with a decimal comma; a
    // pair whose time is not read is left out of the list.
    auto w = open<Trepschedstat_f>(58);
    ASSERT_TRUE(w);
    Theadgrid_f *hg = w->list->hg;
    QStringList names;
    for (int r = 0; r < hg->rowcount(); ++r) {
        names << hg->cellat(0, r);
        // Both are due on the hour, and the list says so to the second.
        EXPECT_TRUE(hg->cellat(1, r).endsWith(QLatin1String(":00:00"))) << hg->cellat(1, r).toStdString();
    }
    // Sorted before comparing, because the order in which the collector lists the definitions is
    // not what is tested here.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("monthly cost"), QStringLiteral("weekly drives")}));

    // A collector that does not answer leaves the list as it was, and the window says so.
    demo.svc->addFault(*sim::parseFault(QStringLiteral("rc=12,once@O/G")));
    w->updatecontent();
    EXPECT_EQ(hg->rowcount(), 2);
    auto *status = w->findChild<QLabel *>(QStringLiteral("StatusBar1"));
    ASSERT_TRUE(status);
    // isHidden tells whether the label itself was hidden. isVisible would be false in any case, as
    // this window is never put on screen.
    EXPECT_FALSE(status->isHidden());
    EXPECT_TRUE(status->text().contains(QLatin1String("Not updated since ")) &&
                status->text().contains(QLatin1String(": return code 12")))
        << status->text().toStdString();
}

TEST_F(AnalysisWindows, FailedCopyKeepsTheLocalFileAndNamesStayInTheirFolder)
{
    QStringList opened;
    korv::setfileopener([&](const QString &path) {
        opened << path;
        return true;
    });
    auto w = open<Treplist_f>(160);
    ASSERT_TRUE(w);
    Theadgrid_f *hg = w->hg2->hg;
    ASSERT_GT(hg->rowcount(), 0);
    // Column 1 of the collectors' list holds the file name, while column 0 holds the collector's
    // display name, which the second half of the test changes.
    const QString file = hg->cellat(1, 0);
    const QString local = savedlocally(file, "mine");
    ASSERT_FALSE(local.isEmpty());
    demo.svc->addFault(*sim::parseFault(QStringLiteral("rc=9998,once@X/Z")));
    ui->answer(plat::Answer::Ok);
    // sel1 and sel2 are the first and last selected row; setting both to 0 selects the first row
    // alone. They are set again after the update further down.
    hg->sel1 = hg->sel2 = 0;
    w->copytolocalClick();
    {
        // A download that fails must not touch a file of the same name that is already there, so
        // the old content is still expected.
        QFile mine(local);
        ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
        EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    }
    // The collector's display name is no path.
    colarr[0].setName(u"../../x");
    w->updatecontent();
    hg->sel1 = hg->sel2 = 0;
    ASSERT_EQ(hg->cellat(0, 0), QStringLiteral("../../x"));
    w->displayglobalClick();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QFileInfo(opened[0]).absolutePath(),
              QFileInfo(korv::datafolder() + QStringLiteral("tempdir/")).absolutePath());
    // Backslashes count as separators as well as slashes, and the part behind the last one is
    // kept. When that part is "..", the result is empty, because it names a folder and not a file.
    EXPECT_EQ(korv::barefilename(QStringLiteral("..\\..\\y.csv")), QStringLiteral("y.csv"));
    EXPECT_TRUE(korv::barefilename(QStringLiteral("a/..")).isEmpty());
    korv::setfileopener({});
}

// Deleting several reports of the collectors goes on past a refusal: every report the
// collector accepted goes, and one message names each report that stays.
TEST_F(AnalysisWindows, DeletingSeveralReportsTellsEveryOneThatStays)
{
    const sim::FileStore reports = demo.svc->collector().files(sim::Area::Reports);
    // Added so that there are at least three rows to delete. With fewer, a run that stopped at the
    // first refusal could not be told from one that went on.
    for (const char *name : {"a1.csv", "a2.csv", "a3.csv"})
        ASSERT_TRUE(reports.write(QLatin1String(name), "x"));
    const struct
    {
        const char *fault;
        // With "once" the first delete request is refused, which is the one for row 0; the others
        // go through. Without it, every request is refused and every report stays.
        int refused; // the first so many rows, -1 all of them
    } cases[] = {{"rc=12,once@Y/I", 1}, {"rc=12@Y/I", -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        auto w = open<Treplist_f>(160);
        ASSERT_TRUE(w);
        Theadgrid_f *hg = w->hg2->hg;
        QStringList listed;
        for (int r = 0; r < hg->rowcount(); ++r)
            listed << hg->cellat(1, r);
        ASSERT_GE(listed.size(), 3);
        demo.svc->addFault(*sim::parseFault(QLatin1String(c.fault)));
        const size_t before = ui->shown().size();
        // Two answers for each case: Yes for the question and Ok for the message at the end. A
        // separate box per refused report would find no answer left.
        ui->answer(plat::Answer::Yes);
        ui->answer(plat::Answer::Ok);
        hg->sel1 = 0;
        hg->sel2 = hg->rowcount() - 1;
        w->deleteglobalClick();
        demo.svc->clearFaults();
        const QStringList kept = c.refused < 0 ? listed : listed.mid(0, c.refused);
        QStringList told;
        for (const QString &name : kept)
            told << name + QStringLiteral(" was not deleted: return code 12");
        ASSERT_EQ(ui->shown().size(), before + 2) << "the question, then one message";
        EXPECT_EQ(ui->shown().back().text.toStdString(), told.join(u'\n').toStdString());
        // Both sides are sorted, since the store and the grid may list the files in different
        // orders. What counts is which files remain.
        QStringList stored = reports.list();
        stored.sort();
        QStringList want = kept;
        want.sort();
        EXPECT_EQ(stored.join(u' ').toStdString(), want.join(u' ').toStdString());
        // Everything listed is written back, so that the next case starts with the same set of
        // reports.
        for (const QString &name : listed)
            ASSERT_TRUE(reports.write(name, "x"));
    }
}

TEST_F(AnalysisWindows, AReportNothingOpensIsNamedToTheUser)
{
    const QString saved = savedlocally(QStringLiteral("weekly nodes.csv"), "node,size\r\n");
    ASSERT_FALSE(saved.isEmpty());
    bool opens = false;
    QStringList tried;
    // The opener reads the flag by reference, so a test step can switch between "no application"
    // and "opened" without setting a new opener. It also notes each path it was given.
    korv::setfileopener([&](const QString &path) {
        tried << path;
        return opens;
    });
    const auto reset = qScopeGuard([] { korv::setfileopener({}); });
    auto w = open<Treplist_f>(160);
    ASSERT_TRUE(w);
    Theadgrid_f *local = w->hg1->hg;
    Theadgrid_f *global = w->hg2->hg;
    const int row = local->locaterow(0, QStringLiteral("weekly nodes.csv"));
    ASSERT_GE(row, 0);
    local->sel1 = local->sel2 = row;
    ASSERT_GT(global->rowcount(), 0);
    // Both selections are made once before the loop. Each of the two actions uses the selection of
    // its own list.
    global->sel1 = global->sel2 = 0;
    const QString report = global->cellat(1, 0);

    const struct
    {
        const char *name;
        std::function<void()> display;
        QString file; // the path the opener gets ends with it
    } cases[] = {
        {"local", [&] { w->displaylocalClick(); }, QStringLiteral("/weekly nodes.csv")},
        {"fetched from the collector", [&] { w->displayglobalClick(); }, report},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        tried.clear();
        opens = false;
        const size_t before = ui->shown().size();
        // One answer is queued for two displays. The first, which fails, uses it up; the second
        // succeeds and must not show a box.
        ui->answer(plat::Answer::Ok);
        c.display();
        ASSERT_EQ(tried.size(), 1);
        // The message names the full path the opener was given, so the user can find the file. For
        // the fetched report, only the end of that path is known beforehand.
        EXPECT_TRUE(tried[0].endsWith(c.file)) << tried[0].toStdString();
        ASSERT_EQ(ui->shown().size(), before + 1);
        EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
        EXPECT_EQ(ui->shown().back().text,
                  QStringLiteral("No application on this workstation could open ") + tried[0]);
        // Opened: nothing to say.
        opens = true;
        c.display();
        EXPECT_EQ(ui->shown().size(), before + 1);
    }
    QFile::remove(saved);
}

TEST_F(AnalysisWindows, ReportBeyondTheBufferIsNeverKeptCut)
{
    // Two reports the collector makes when they are read: one larger than the 40,000,000 bytes
    // a download takes, and one of exactly that size.
    sim::addMadeReport(demo.svc->collector(), QStringLiteral("big.csv"), 41000000);
    sim::addMadeReport(demo.svc->collector(), QStringLiteral("edge.csv"), 40000000);
    auto w = open<Treplist_f>(160);
    ASSERT_TRUE(w);
    Theadgrid_f *hg = w->hg2->hg;
    auto select = [hg](const QString &file) {
        for (int r = 0; r < hg->rowcount(); ++r)
            if (hg->cellat(1, r) == file) {
                hg->sel1 = hg->sel2 = r;
                return true;
            }
        return false;
    };
    // A local file with the same name as the large report, written first, shows whether the
    // refused download left it alone. Its path also gives the folder in which the copies arrive.
    const QString big = savedlocally(QStringLiteral("big.csv"), "mine");
    ASSERT_FALSE(big.isEmpty());
    const QString folder = QFileInfo(big).absolutePath() + u'/';

    ASSERT_TRUE(select(QStringLiteral("big.csv")));
    ui->answer(plat::Answer::Ok);
    w->copytolocalClick();
    ASSERT_EQ(ui->shown().size(), 1u);
    EXPECT_TRUE(ui->shown()[0].text.contains(
        QLatin1String("big.csv is larger than 40000000 bytes and was not fetched")))
        << ui->shown()[0].text.toStdString();
    {
        QFile mine(folder + QStringLiteral("big.csv"));
        ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
        EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    }

    ASSERT_TRUE(select(QStringLiteral("edge.csv")));
    w->copytolocalClick();
    // Still the one message from the large report, so the copy of the other one finished without a
    // box.
    EXPECT_EQ(ui->shown().size(), 1u);
    QFile edge(folder + QStringLiteral("edge.csv"));
    ASSERT_TRUE(edge.open(QIODevice::ReadOnly));
    EXPECT_EQ(edge.size(), 40000000);
    // Lines of 30 bytes numbered 0 to 1023 over and over: 1,333,333 whole lines, then ten
    // bytes of line 85.
    ASSERT_TRUE(edge.seek(40000000 - 40));
    EXPECT_EQ(edge.readAll(), QByteArray("row,00000084,made on request\r\nrow,000000"));
    edge.remove();
    QFile::remove(folder + QStringLiteral("big.csv"));
}

TEST_F(AnalysisWindows, NodeHistoryMovesToTheNewName)
{
    QString node, fs;
    // The names come from the simulated server, so the test follows the demo data. The first file
    // space in node order gives a pair that belongs together.
    demo.svc->collector().withIsp(demo.svc->collector().findServer(kServer), [&](sim::IspServer &isp) {
        sim::IspResult r = isp.runSelect(
            QStringLiteral("select node_name, filespace_name from filespaces order by node_name"), QString());
        node = r.rows.value(0).value(0);
        fs = r.rows.value(0).value(1);
        return r;
    });
    ASSERT_FALSE(node.isEmpty());
    // Fetches the stored bytes of one history key with a direct request, without going through a
    // window. The same helper is used before and after the move, so the contents can be compared
    // byte for byte.
    auto ring = [&](const QString &key) {
        QByteArray bytes;
        int rc = 0;
        testcmd(u'X', QStringLiteral("D"), key, {}, {}, kServer, korv::Receiver::of(bytes, 10000), 0, rc,
                nullptr, 0);
        return bytes;
    };
    // Two kinds of key carry the node name: one for the node itself and one for a file space, with
    // the file space name behind "#". Both have to be moved.
    const QStringList oldkeys{QStringLiteral("n_") + node, QStringLiteral("fbd_") + node + u'#' + fs};
    // Read before the window does anything, since the old keys are gone once the update has run.
    QList<QByteArray> before;
    for (const QString &k : oldkeys)
        before << ring(k);
    auto w = open<Trenohist_f>(3);
    ASSERT_TRUE(w);
    // The explanation is a centred note.
    auto *explain = w->findChild<QLabel *>(QStringLiteral("explanation"));
    ASSERT_TRUE(explain);
    EXPECT_TRUE(explain->text().startsWith(QLatin1String("All the history for a node is kept registered")));
    EXPECT_EQ(explain->alignment(), Qt::Alignment(Qt::AlignCenter));
    EXPECT_TRUE(explain->wordWrap());
    const qsizetype sent = demo.rec->requests().size();
    // No old name, no new name, and two names that differ only in case. Each is refused, and the
    // unchanged request count shows that the check is made before anything is sent to the
    // collector.
    for (const auto &[o, n] : {std::pair{"", "NEWNAME"}, std::pair{"A", ""}, std::pair{"ABC", "abc"}}) {
        w->oldname->setText(QLatin1String(o));
        w->newname->setText(QLatin1String(n));
        EXPECT_FALSE(w->updatebutClick());
    }
    EXPECT_EQ(demo.rec->requests().size(), sent);
    w->oldname->setText(node);
    w->newname->setText(QStringLiteral("RENAMED01"));
    ASSERT_TRUE(w->updatebutClick());
    EXPECT_TRUE(w->statuslabel->text().contains(QLatin1String("RENAMED01")))
        << w->statuslabel->text().toStdString() << " " << node.toStdString();
    // The content under the new keys must equal what was stored under the old ones. The file space
    // part is kept behind the new node name and is looked up in capitals.
    EXPECT_EQ(ring(QStringLiteral("N_RENAMED01")), before[0]);
    EXPECT_EQ(ring(QStringLiteral("FBD_RENAMED01#") + fs.toUpper()), before[1]);
    // Asks for the keys that begin with the old node name. An empty first cell means that none is
    // left, so the history was moved and not copied.
    plat::StringGrid keys;
    int rc = 0;
    testcmd(u'U', QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("FBD_") + node + u'#', {}, kServer,
            korv::Receiver::of(keys), 0, rc, nullptr, 0);
    EXPECT_TRUE(keys.cell(0, 0).trimmed().isEmpty()) << keys.cell(0, 0).toStdString();
}
