// The history report generator and the report definition window against the simulated
// collector: reports built end to end into the grid model, PDF, workbook and comma-separated
// file, rows whose history cannot be read, and the window's checks, round trip and requests.

#include "display/export.h"
#include "display/nodesel.h"
#include "display/pageengine.h"
#include "display/pageoutput.h"
#include "display/repload.h"
#include "platform/cp1252.h"
#include "reports/chartsetup.h"
#include "reports/repdef.h"
#include "reports/repgen1.h"
#include "reports/repsched.h"
#include "sim/collector/faults.h"
#include "tests/support/dialogsim.h"
#include "tests/support/runtool.h"
#include "wire/clock.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using korv::ReportDefinition;
using korv::RepReport;

namespace {

using testsupport::runtool;

// Fixture shared by the generator and window tests. It puts its own clock in place and creates one
// generator form per test. The clock, the preview callback and the file picker are set through
// korv functions rather than on an object, so TearDown has to undo them or they would carry over
// into the next test.
class Reports : public testsupport::DialogSim
{
protected:
    void SetUp() override
    {
        DialogSim::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it is checked here
        // before anything is built on a half-made simulator. TearDown still runs in that case, and
        // gen is then null, which delete accepts.
        if (HasFatalFailure())
            return;
        korv::setClock(&clock);
        gen = new Trepgen1_f(nullptr);
    }
    void TearDown() override
    {
        delete gen;
        // The test bodies install lambdas that capture their locals by reference. Those locals are
        // gone by now, so the callbacks are dropped before anything could call them.
        korv::setreppreview({});
        korv::setrepfilepicker({});
        // The clock is a member of this fixture. The pointer handed out in SetUp must not outlive
        // it.
        korv::setClock(nullptr);
        DialogSim::TearDown();
    }
    // Runs a select on the simulated collector and returns the first cell of each row. A row
    // without cells gives an empty string, because value(0) does not fail on a short list.
    QStringList column(const QString &select)
    {
        QStringList out;
        for (const QStringList &row : isp(select).rows)
            out << row.value(0);
        return out;
    }
    // A definition for reports 1 and 3 of group 3 over all pools of SRV1. Two reports mean two
    // rows per pool, which the row counts in the tests below rely on. The number of days goes into
    // date1 and comes back as the number of values per row.
    ReportDefinition pools(int days, int detail = 0)
    {
        ReportDefinition d;
        d.title = QStringLiteral("Pool space (daily)");
        d.group = 3;
        d.rep = {1, 3};
        d.serv = {QStringLiteral("SRV1")};
        d.pool = QStringLiteral("ALL POOLS");
        d.date1 = days;
        d.detail = detail;
        return d;
    }

    // Seeded from the clock in force while the fixture is constructed, which is before SetUp puts
    // this one in its place.
    korv::ManualClock clock{korv::clock().now()};
    Trepgen1_f *gen = nullptr;
};

} // namespace

// Builds the report without any output and then puts the same data behind the grid model. The
// expected row count comes from a select on the collector, so the test does not depend on how many
// pools the simulator has.
TEST_F(Reports, PoolReportEndToEndIntoTheGridModel)
{
    const std::vector<RepReport> reports = gen->buildreports(pools(30), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    const RepReport &r = reports.front();
    const int npools = int(column(QStringLiteral("select stgpool_name from stgpools")).size());
    ASSERT_GT(npools, 0);
    ASSERT_EQ(int(r.rows.size()), 2 * npools);
    EXPECT_TRUE(r.failedrows().isEmpty());
    int values = 0;
    for (const korv::RepRow &row : r.rows) {
        ASSERT_EQ(row.values.size(), 30u);
        // A negative value stands for a missing one, so this counts the cells that hold data.
        for (int32_t v : row.values)
            values += v >= 0;
    }
    // There are 2 * npools rows of 30 values, so more than half of the cells must be filled. With
    // 4 pools that is more than 120 of 240.
    EXPECT_GT(values, 30 * npools);

    korv::RepDataModel model;
    // Attached before the report is set, so that it also watches the model change its contents. In
    // Warning mode it logs what it finds and does not fail the test itself.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setreport(&r);
    EXPECT_EQ(model.rowCount(), 2 * npools);
    // One title column and 30 value columns.
    EXPECT_EQ(model.columnCount(), 31);
    EXPECT_TRUE(model.data(model.index(0, 0)).toString().startsWith(QLatin1String("SRV1 ")));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), korv::repdatatitle(r.rows[0], 0));
}

// Sends one definition through startjob three times with different destinations, and reads each
// file back with something other than the code that wrote it: the PDF tools, a plain split into
// lines, and openpyxl.
TEST_F(Reports, ChartsIntoAPdfAndTheTableIntoCsvAndWorkbook)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("rep.pdf"));
    int called = 0;
    // Stands in for the preview window: startjob calls it with the form to print and the target,
    // and it builds the pages and writes the PDF itself. The counter shows that it ran exactly
    // once, since expectations inside a callback that is not called would pass unnoticed.
    korv::setreppreview([&](Tjform &source, int target, int, int) {
        ++called;
        EXPECT_EQ(target, korv::kTargetPdf);
        korv::PageEngine &e = korv::pageengine();
        // The page engine is shared, so it is reset before the setup and title are filled in. The
        // print area of 200 by 287 is 10 less each way than the A4 sheet of 210 by 297 given to
        // writepdf.
        e = korv::PageEngine{};
        e.setup = korv::documentsetup(200, 287, korv::kTargetPdf);
        e.title = source.getprinthead();
        printsource = &source;
        EXPECT_GE(korv::runbuild([&] { source.print(); }), 1);
        QString error;
        EXPECT_TRUE(korv::writepdf(pdf, {210, 297, e.title}, &error)) << error.toStdString();
        // Cleared before returning, so that no pointer to the form stays behind after the
        // callback.
        printsource = nullptr;
    });
    ReportDefinition d = pools(30);
    d.dest = korv::kDestPdfCharts;
    d.pographs = 2;
    gen->startjob(d.tolines(), nullptr);
    ASSERT_EQ(called, 1);
    const int npools = int(column(QStringLiteral("select stgpool_name from stgpools")).size());
    // Two charts a line and five lines a page.
    const int pages = (2 * npools + 9) / 10;
    // The word boundary keeps an expected 1 from matching a page count such as 12.
    EXPECT_TRUE(runtool(QStringLiteral("pdfinfo"), {pdf})
                    .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))));
    EXPECT_TRUE(runtool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .contains(QStringLiteral("Space used (GB)")));

    // Comma-separated: the header line, then one line per row; the name from server and title.
    ASSERT_TRUE(QDir().mkpath(korv::savefolder())); // made at start-up
    d.dest = korv::kDestCsv;
    // The answer is queued first because the message opens inside startjob, which would otherwise
    // find no answer waiting.
    ui->answer(plat::Answer::Ok); // "File was saved to ..."
    gen->startjob(d.tolines(), nullptr);
    const QString shown = ui->shown().back().text;
    ASSERT_TRUE(shown.startsWith(QLatin1String("File was saved to "))) << shown.toStdString();
    // The fixed text in front of the path is 18 characters long, its last blank included. The
    // assertion above makes sure it is there before it is cut off.
    const QString csv = shown.mid(18);
    // From "Pool space (daily)" the blanks are dropped and each bracket becomes an underscore. The
    // second underscore at the end separates the title from the rest of the name.
    EXPECT_TRUE(QFileInfo(csv).fileName().startsWith(QLatin1String("SRV1_Poolspace_daily__")));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 2 * npools + 2); // and the empty piece after the last CR LF
    EXPECT_TRUE(lines[0].startsWith("\"\","));
    EXPECT_TRUE(lines[0].endsWith("\r"));
    // 30 commas separate 31 fields: the empty corner cell, checked above as a pair of quotes, and
    // one heading per day.
    EXPECT_EQ(lines[0].count(','), 30);
    const RepReport &rep = gen->report();
    // Splitting at the line feed leaves the carriage return on each line, so one character is cut
    // off. Index 1 is the first data row on both sides, because grid row 0 is the heading.
    EXPECT_EQ(QString::fromLatin1(lines[1].chopped(1)), korv::repcsvline(korv::repgridrows(rep)[1]));

    // The workbook of two years daily: sheets of 250, 250 and 230 value columns; raw values
    // as numbers, missing ones blank.
    d = pools(730);
    d.dest = korv::kDestXlsx;
    d.format = 1;
    ui->answer(plat::Answer::Ok);
    gen->startjob(d.tolines(), nullptr);
    const QString saved = ui->shown().back().text;
    ASSERT_TRUE(saved.startsWith(QLatin1String("File was saved as "))) << saved.toStdString();
    const QString xlsx = saved.mid(18);
    // Prints one line per sheet: its title, the number of value columns, the number of rows,
    // whether there are numbers and blanks, the rounded width of column A, and whether the filled
    // cells right of it are centred. Numbers and blanks are counted from row 2 and column 2, which
    // leaves out headings and row titles.
    const QString script = QStringLiteral(
        "import openpyxl,sys\n"
        "wb=openpyxl.load_workbook(sys.argv[1])\n"
        "for ws in wb.worksheets:\n"
        "  blanks=sum(1 for r in ws.iter_rows(min_row=2,min_col=2) for c in r if c.value is None)\n"
        "  nums=sum(1 for r in ws.iter_rows(min_row=2,min_col=2) for c in r if "
        "isinstance(c.value,(int,float)))\n"
        "  centred=all(c.alignment.horizontal=='center' for r in ws.iter_rows(min_row=1,min_col=2) for c in "
        "r "
        "if c.value is not None)\n"
        "  print(ws.title, ws.max_column-1, ws.max_row, nums>0, blanks>0, "
        "round(ws.column_dimensions['A'].width), "
        "centred)\n");
    // openpyxl comes as a Debian package for the system's python.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    const QStringList out =
        runtool(python, {QStringLiteral("-c"), script, xlsx}).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(out.size(), 3) << out.join(u'|').toStdString();
    // A reference into the generator's current report, which is the one from the workbook job just
    // run.
    const korv::RepRange &range = gen->report().range;
    const int counts[] = {250, 250, 230};
    for (int k = 0; k < 3; ++k) {
        // A sheet is named after its first and last value column. Headings count from 1, so the
        // three sheets cover 1 to 250, 251 to 500 and 501 to 730.
        const QString expected = korv::repheader(range, 250 * k + 1, korv::consolelocale()) +
                                 QStringLiteral(" to ") +
                                 korv::repheader(range, 250 * k + counts[k], korv::consolelocale());
        // After the title come the value columns, the rows with the heading included, then numbers
        // present, blanks present, a width of 31 and centred cells. The line is compared as a
        // whole because the title contains blanks and could not be split off reliably.
        EXPECT_TRUE(out[k].startsWith(
            expected + QStringLiteral(" %1 %2 True True 31 True").arg(counts[k]).arg(2 * npools + 1)))
            << out[k].toStdString();
    }
}

// One server that cannot be read must not cost the user the other rows: the report still opens,
// the bad row stays in its place, and a single message names it.
TEST_F(Reports, RowsWhoseHistoryCannotBeReadStayEmptyAndAreListed)
{
    // Totals over SRV1 and a server the collector does not know.
    ReportDefinition d;
    d.title = QStringLiteral("Totals");
    d.rep = {16};
    d.serv = {QStringLiteral("SRV1"), QStringLiteral("NOSUCH")};
    d.date1 = 7;
    d.dest = korv::kDestScreen;
    ui->answer(plat::Answer::Ok);
    gen->startjob(d.tolines(), nullptr);
    const RepReport &r = gen->report();
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_FALSE(r.rows[0].failed);
    EXPECT_TRUE(r.rows[1].failed);
    // A failed row keeps its full length of 7 values, each marked missing with -1, so it lines up
    // with the rows that could be read.
    EXPECT_EQ(r.rows[1].values, std::vector<int32_t>(7, -1));
    // One message for the whole job, however many values are missing.
    ASSERT_EQ(ui->count(), 1);
    EXPECT_TRUE(ui->shown().back().text.contains(QStringLiteral("NOSUCH  - Total daily backup amount (GB)")));
    EXPECT_EQ(gen->windowTitle(), QStringLiteral("Multi servers : Totals"));
    EXPECT_TRUE(gen->isVisible());
    // The row titles have a wide column of their own, the values a narrow one each that holds
    // the widest megabyte text on one line.
    EXPECT_EQ(gen->localgrid->columnWidth(0), 350);
    // The column has to hold the text with 8 pixels to spare. The upper limit of 150 below keeps
    // it clearly narrower than the title column.
    EXPECT_GE(gen->localgrid->columnWidth(1),
              gen->localgrid->fontMetrics().horizontalAdvance(QStringLiteral("1023.99 MB")) + 8);
    EXPECT_LT(gen->localgrid->columnWidth(1), 150);
    // Closing only hides the window.
    EXPECT_FALSE(gen->localclosequery());
    EXPECT_FALSE(gen->isVisible());
}

// Rules that need neither a window nor a collector, so this test does without the fixture.
TEST(ReportWindowRules, ChecksAttachmentAndTarget)
{
    // The index is the destination number. Attaching is allowed for 1, 2, 4, 5, 6 and 7, and
    // refused for 0, 3, 8 and 9.
    EXPECT_EQ(QList<bool>({korv::repattachallowed(0), korv::repattachallowed(1), korv::repattachallowed(2),
                           korv::repattachallowed(3), korv::repattachallowed(4), korv::repattachallowed(5),
                           korv::repattachallowed(6), korv::repattachallowed(7), korv::repattachallowed(8),
                           korv::repattachallowed(9)}),
              QList<bool>({false, true, true, false, true, true, true, true, false, false}));
    ReportDefinition d;
    d.dest = korv::kDestPrinterText;
    d.mailattach = true;
    d.mail = QStringLiteral("a@b");
    // All problems are returned together and in a fixed order, not just the first one. The
    // receiver "a@b" is refused although it contains an at sign.
    EXPECT_EQ(korv::repdefproblems(d),
              (QStringList{"You must enter a valid E-mail receiver",
                           "Print text can only be done for monthly averages",
                           "Only reports generating files can be sent as attachment"}));
    d.detail = 1;
    d.mail = QStringLiteral("ops@example.com");
    d.dest = korv::kDestPdfText;
    EXPECT_TRUE(korv::repdefproblems(d).isEmpty());

    // The second argument is the current target. If it is not in the list, the first entry is
    // returned. An empty string comes back when the current target is still listed or the list is
    // empty.
    EXPECT_EQ(korv::repnewtarget({"A", "C"}, "B"), QStringLiteral("A"));
    EXPECT_EQ(korv::repnewtarget({"B", "C"}, "B"), QString());
    EXPECT_EQ(korv::repnewtarget({}, "B"), QString());
    EXPECT_EQ(korv::repnewtarget({"C"}, "B"), QStringLiteral("C"));
}

// Takes the definition window through its whole life: shown for a server, filled from a
// definition, collected back, stored on the collector under a name, and built there. The steps
// build on each other, so their order matters.
TEST_F(Reports, DefinitionWindowRoundTripAndCollectorRequests)
{
    auto *w = new Trepdef_f(nullptr);
    // Deletes the window even when a failed assertion leaves the test early.
    std::unique_ptr<Trepdef_f> owner(w);
    // The target is set before the window is shown, because showing it lists this server already
    // checked.
    w->settarget(QStringLiteral("SRV1"), 0);
    w->localformshow();
    ASSERT_EQ(w->servlist->count(), 1);
    EXPECT_EQ(w->servlist->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(w->selpools->itemText(0), QStringLiteral("ALL POOLS"));
    // There must be a real pool after "ALL POOLS", since entry 1 is used for the definition below.
    EXPECT_GT(w->selpools->count(), 1);

    // Nothing checked: refused with its message, nothing more.
    ui->answer(plat::Answer::Ok);
    EXPECT_FALSE(w->collectjob());
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("You must select at least one report"));

    // A definition loaded, shown and collected again comes back unchanged.
    ReportDefinition d = pools(14, 1);
    d.datemode = 1;
    d.setfromto(QDate(2026, 3, 1), QDate(2026, 3, 31));
    d.trend = 6;
    d.format = 1;
    d.dest = korv::kDestPdfText;
    d.mail = QStringLiteral("ops@example.com");
    d.mailattach = true;
    // These four differ from the reading defaults of 1, 10, 2 and 0, so a field that fell back to
    // its default would show in the comparison.
    d.ponewpage = 0;
    d.pofontsize = 12;
    d.pographs = 3;
    d.poorient = 1;
    d.sched = QStringLiteral("A2,C4,D6");
    // A partial chart string on purpose: it has to come back exactly as it is, not filled up with
    // the other keys.
    d.chart = QStringLiteral("3D=1");
    d.order = 1;
    // Taken from the window's own list, so that the combo box has an entry to select.
    d.pool = w->selpools->itemText(1);
    // A name containing a blank is quoted. After the leading S there are two names, which the
    // frame shows as "2 specific nodes".
    d.node = QStringLiteral("S,NODE1,\"MY NODE\"");
    d.lib = QStringLiteral("ALL LIBRARIES");
    d.event = QStringLiteral("ALL SCHEDULES");
    d.domain = QStringLiteral("ALL DOMAINS");
    w->job = d.tolines();
    w->displayjob();
    // The definition stores the day after the last one, so the window has to go back a day to show
    // 31 March.
    EXPECT_EQ(w->vardate_to->date(), QDate(2026, 3, 31));
    // The node selection frame shows the selection and works on the window's server.
    EXPECT_EQ(w->ns->selection(), d.node);
    EXPECT_EQ(w->ns->seltext->text(), QStringLiteral("2 specific nodes"));
    EXPECT_EQ(w->ns->mytserv, QStringLiteral("SRV1"));
    // A2 is weekly, C4 is Friday counted from Monday as 0, and D6 is the hour. The hour is padded
    // to two characters, hence the double blank.
    EXPECT_EQ(w->schedlabel->text(), QStringLiteral("Weekly on Friday at  6:00"));
    EXPECT_TRUE(w->mailattach->isEnabled());
    ASSERT_TRUE(w->collectjob());
    EXPECT_EQ(w->job, d.tolines());

    // A non-number REP item does not stop the rest of the definition from showing.
    QStringList bad = d.tolines();
    // The lines come in a fixed key order, where index 2 is REP. The unreadable x is dropped and 3
    // is kept.
    bad[2] = QStringLiteral("REP=x,3");
    bad[4] = QStringLiteral("LIB=ALL LIBRARIES");
    // Moved away first, so that finding the right destination again proves displayjob went on past
    // the bad REP line.
    w->seldest->setCurrentIndex(0);
    w->job = bad;
    w->displayjob();
    EXPECT_EQ(w->seldest->currentIndex(), korv::kDestPdfText);
    ASSERT_TRUE(w->collectjob());
    EXPECT_EQ(ReportDefinition::fromlines(w->job).rep, QList<int>{3});

    // Saved, listed, loaded and deleted on the collector through the named item picker.
    auto picker = [] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<Trepload_f *>(top); p)
                return p;
        return static_cast<Trepload_f *>(nullptr);
    };
    // Registered before the click, because the click does not return until the picker is closed.
    // An assertion that fails in here only leaves the lambda, not the test.
    ui->whileOpen([&] {
        Trepload_f *p = picker();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->fname->text(), d.title);
        p->fname->setText(QStringLiteral("poolrep"));
    });
    ui->answer(plat::Answer::Ok);
    w->savejobglobalClick();
    // Reads the stored item directly from the collector. The extension .re1 has been added to the
    // typed name, and each line ends in CR LF, the last one included.
    EXPECT_EQ(call(u"O", server(), u"X", u"poolrep.re1").grid.cell(0, 0),
              w->job.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Emptied so that the title seen after loading can only come from the collector.
    w->job.clear();
    w->edtitle->clear();
    // Serves both loading and deleting. The list shows the name without its extension.
    auto pickfirst = [&] {
        Trepload_f *p = picker();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->list->count(), 1);
        EXPECT_EQ(p->list->item(0)->text(), QStringLiteral("poolrep"));
        p->listClick(p->list->item(0));
    };
    ui->whileOpen(pickfirst);
    ui->answer(plat::Answer::Ok);
    w->loadjobglobalClick();
    EXPECT_EQ(w->edtitle->text(), d.title);
    ui->whileOpen(pickfirst);
    ui->answer(plat::Answer::Ok);
    w->deletejobglobalClick();
    EXPECT_TRUE(call(u"O", server(), u"I", u"*.re1").grid.cell(0, 0).isEmpty());

    // Built by the collector: the message only on success; a refused build says so.
    ui->answer(plat::Answer::Ok);
    EXPECT_TRUE(w->doremote());
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Job has finished on the collector"));
    EXPECT_FALSE(call(u"O", server(), u"P").grid.cell(0, 0).isEmpty());
    // Makes one P request with parameter F return code 3. It applies once only, so later requests
    // are not affected.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=3,once@P/F")));
    ui->answer(plat::Answer::Ok);
    EXPECT_FALSE(w->doremote());
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The collector did not build the report (return code 3)"));
    w->seldest->setCurrentIndex(korv::kDestScreen);
    // Unchecked so that the attachment cannot be the reason for the refusal that follows.
    w->mailattach->setChecked(false);
    ui->answer(plat::Answer::Ok);
    EXPECT_FALSE(w->doremote());
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Display of data can only be done locally"));
    // The reverse case: mail is left to the collector, while display on screen is left to the
    // local build.
    w->seldest->setCurrentIndex(korv::kDestMail);
    ui->answer(plat::Answer::Ok);
    w->dolocalbutClick();
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("E-mail can only be done by the collector, let the collector build the report"));
}

TEST_F(Reports, LocalDefinitionFilesSavedLoadedAndDeleted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.re1"));
    // Gives the same path whether the window asks for a file to save, load or delete, and no file
    // dialog opens.
    korv::setrepfilepicker([&](QWidget *, bool) -> std::optional<QString> { return path; });
    auto *w = new Trepdef_f(nullptr);
    std::unique_ptr<Trepdef_f> owner(w);
    w->settarget(QStringLiteral("SRV1"), 0);
    w->localformshow();
    w->groupsel->setCurrentIndex(0);
    // At least one report has to be checked, or collecting the definition is refused.
    w->replist->item(0)->setCheckState(Qt::Checked);
    w->edtitle->setText(QStringLiteral("Totals"));
    w->savejoblocalClick();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    EXPECT_TRUE(bytes.startsWith("TITLE=Totals\r\nGROUP=0\r\n"));
    w->edtitle->clear();
    w->loadjoblocalClick();
    EXPECT_EQ(w->edtitle->text(), QStringLiteral("Totals"));
    // Deleting asks for confirmation, so the Yes is queued before the click.
    ui->answer(plat::Answer::Yes);
    w->deletejoblocalClick();
    EXPECT_FALSE(QFile::exists(path));
}

// Both dialogs work the same way: FormShow reads a string into the controls, and only okbutClick
// writes it back from them.
TEST_F(Reports, ScheduleAndChartDialogs)
{
    Trepsched_f sched(nullptr);
    sched.schedstring = QStringLiteral("A1,B31,D23");
    sched.FormShow();
    EXPECT_TRUE(sched.monthly->isChecked());
    EXPECT_EQ(sched.daylist->currentText(), QStringLiteral("31"));
    EXPECT_EQ(sched.hourlist->currentText(), QStringLiteral("23:00"));
    sched.weekly->setChecked(true);
    sched.weekdaylist->setCurrentIndex(6);
    sched.okbutClick();
    // Weekday index 6 becomes C6. The day of the month disappears because a weekly schedule has
    // none, and the hour stays 23 because its list was not touched.
    EXPECT_EQ(sched.schedstring, QStringLiteral("A2,C6,D23"));
    sched.daily->setChecked(true);
    sched.okbutClick();
    EXPECT_EQ(sched.schedstring, QStringLiteral("A3,D23"));
    sched.nosched->setChecked(true);
    sched.okbutClick();
    // Without a schedule the hour is dropped as well.
    EXPECT_EQ(sched.schedstring, QStringLiteral("A0"));

    Tchartsetup_f chart(nullptr);
    chart.chartstring = QStringLiteral("GRADIENT=1,LINECOL=65280,LINEWIDTH=5");
    chart.FormShow();
    EXPECT_TRUE(chart.gradient->isChecked());
    // With a gradient switched on, the single background colour has no use, so its button is
    // disabled.
    EXPECT_FALSE(chart.backcolbut->isEnabled());
    EXPECT_EQ(chart.linewidth->value(), 5);
    // Returns a fixed colour without opening a dialog. 0x123456 is 1193046 in decimal, the GRADEND
    // expected below. TearDown does not clear this callback, so the test does it right after the
    // click.
    korv::setcolourpicker([](QWidget *, uint32_t) { return std::optional<uint32_t>(0x123456); });
    chart.gradendbut->click();
    korv::setcolourpicker({});
    // "Set as default" writes the registry; the definition only changes on OK.
    chart.setdefaultClick();
    EXPECT_EQ(
        korv::chartdefault(),
        QStringLiteral("3D=0,GRADIENT=1,BACKCOL=16777215,GRADSTART=15780518,GRADEND=1193046,LINECOL=65280,"
                       "LINEWIDTH=5"));
    chart.okbutClick();
    EXPECT_EQ(chart.chartstring, *korv::chartdefault());
    // An empty chart string in a new dialog takes the default.
    Tchartsetup_f fresh(nullptr);
    fresh.FormShow();
    EXPECT_EQ(fresh.chartstring, *korv::chartdefault());
}

// Cancels a local run while its requests are under way. The replies are held back, so the moment
// of cancelling does not depend on timing.
TEST_F(Reports, ReportRunCancelledSendsNoMoreAndOutputsNothing)
{
    auto *w = new Trepdef_f(nullptr);
    std::unique_ptr<Trepdef_f> owner(w);
    w->settarget(QStringLiteral("SRV1"), 0);
    w->localformshow();
    // Every server total: more rows than requests run at once.
    w->groupsel->setCurrentIndex(0);
    // Without more rows than the limit, the request count at the end would prove nothing about
    // requests that were held back.
    ASSERT_GT(w->replist->count(), korv::kMaxFanOutRunning);
    for (int i = 0; i < w->replist->count(); ++i)
        w->replist->item(i)->setCheckState(Qt::Checked);
    w->seldest->setCurrentIndex(korv::kDestScreen);

    // The rings' replies are held; once one arrived, Cancel is pressed.
    const auto gate = svc->hold(u'X', u'D', false);
    // Stays false if the callback never runs or its wait fails, so the check after the run catches
    // both.
    bool shown = false;
    // Queued now, it runs as soon as dolocalbutClick processes events, which is in the middle of
    // fetching.
    QTimer::singleShot(0, w, [&] {
        ASSERT_TRUE(gate->waitArrived());
        // isHidden looks at the button's own state, so the result does not depend on whether the
        // window itself is on screen.
        shown = !w->cancelbut->isHidden();
        // A second run while this one fetches is refused.
        EXPECT_TRUE(repgen1()->buildreports(ReportDefinition::fromlines(w->job), nullptr).empty());
        w->cancelbut->click();
    });
    // Marks the place in the record, so that requests made while opening the window are not
    // counted.
    const qsizetype before = rec->requests().size();
    w->dolocalbutClick();
    // Released only after the click has returned, so the cancelled run has to end without waiting
    // for the held replies.
    gate->release();

    EXPECT_TRUE(shown);
    EXPECT_TRUE(w->cancelbut->isHidden());
    EXPECT_TRUE(repgen1()->cancelled());
    EXPECT_FALSE(repgen1()->isVisible());
    int rings = 0;
    for (const sim::RecordedRequest &r : rec->requests().mid(before))
        rings += r.kind.toUpper() == u'X' && r.p1 == u"D";
    // Only the first batch may have gone out. The remaining rows must not be requested after the
    // cancel.
    EXPECT_LE(rings, korv::kMaxFanOutRunning);
    // Nothing was said: no "No data" and no list of failed rows.
    EXPECT_EQ(ui->count(), 0);
}

// The sample chart of the appearance dialog, given room, labels each of its 20 points, the
// first and the last among them.
TEST(ReportCharts, SampleChartLabelsEveryPoint)
{
    const korv::ChartModel m =
        korv::samplechart(korv::applychartstring(QString()), std::vector<int>(20, 500));
    QImage img(600, 300, QImage::Format_RGB32);
    QPainter p(&img);
    QStringList labels;
    for (const korv::ChartText &t : korv::charttexts(m, QRectF(img.rect()), p))
        labels << t.text;
    // Whole labels are compared, so "1" is not satisfied by "10".
    for (int x = 1; x <= 20; ++x)
        EXPECT_TRUE(labels.contains(QString::number(x))) << x << " in " << labels.join(u' ').toStdString();
}

TEST(ReportCharts, GradientAndDepthFromTheChartString)
{
    RepReport rep;
    rep.def.date1 = 7;
    // Uses a fixed moment instead of the current time, so the seven days are the same on each run.
    rep.range = korv::reprange(rep.def, QDateTime(QDate(2026, 4, 15), QTime(12, 0)));
    korv::RepRow row;
    row.cat = 1;
    row.values = {1, 5, 3, -1, 4, 2, 6};
    // Red is in the lowest byte of these colour numbers: 255 is pure red and 16711680, or
    // 0xFF0000, is pure blue.
    const korv::ChartAppearance look =
        korv::applychartstring(QStringLiteral("3D=1,GRADIENT=1,GRADSTART=255,GRADEND=16711680"));
    const korv::ChartModel m = korv::repchart(rep, row, look, 1e9);
    EXPECT_TRUE(m.threed);
    EXPECT_TRUE(m.gradient);
    // With the gradient on, the background takes the start colour of the gradient.
    EXPECT_EQ(m.background, 255u);
    EXPECT_EQ(m.gradientend, 16711680u);

    // The background runs from red at the top to blue at the bottom.
    QImage img(300, 200, QImage::Format_RGB32);
    {
        QPainter p(&img);
        korv::paintchart(p, QRectF(0, 0, 300, 200), m);
    }
    // Taken one pixel in from the left, top and bottom edges. The limits leave room for the small
    // colour step already made there.
    const QColor top = img.pixelColor(1, 1), bottom = img.pixelColor(1, 198);
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.blue(), 60);
    EXPECT_GT(bottom.blue(), 200);
    EXPECT_LT(bottom.red(), 60);
}
