// The activity log window: its "q act" command for ordinary and hostile values, the local
// filters (whole session and process numbers), and the window against the simulated server's
// log with its query fields, find, copy and the midnight proposal of the period.
#include "display/msglines.h"
#include "operations/actlog.h"
#include "shell/actlogpanel.h"
#include "shell/conslogic.h"
#include "tests/operations/opsfixture.h"
#include "wire/clock.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// Tests the activity log from the inside out: first the command builder and the line filters as
// plain functions on tables of values, then the window on the simulated server. In the window
// getdatabut sends a query and filterbut narrows the lines already fetched, while the tests read
// the result from the line model and the commands from the recorder. Answers to message boxes are
// queued before the click that opens the box. The recorder is cleared before a click whose
// commands are counted. This function gives the builder tests one fixed period to start from.
korv::ActlogQuery basequery()
{
    korv::ActlogQuery q;
    q.begind = QDate(2024, 3, 1);
    q.endd = QDate(2024, 3, 2);
    q.begint = QTime(9, 5, 7);
    q.endt = QTime(23, 59, 59);
    return q;
}

// Has to match basequery value for value: dates go month first and times are padded, so 9:05:07 is
// sent as 09:05:07. A change to one needs the same change here.
const QString kHead = QStringLiteral("q act begind=03/01/2024 endd=03/02/2024 begint=09:05:07 endt=23:59:59");

} // namespace

TEST(ActlogCommand, BuildsEachFieldOrRefusesIt)
{
    struct Case
    {
        const char *what;
        // Changes a fresh copy of the base query, so no case sees the fields of another.
        std::function<void(korv::ActlogQuery &)> set;
        QString command; // empty: refused
    };
    // A value with blanks goes in single quotes, which keeps "or=Client" or "ses=5" inside the
    // value and out of the parameters. Values that cannot be carried this way, with a double quote
    // or the byte 06, are refused, as are message and session numbers that are not all digits.
    const Case cases[] = {
        {"plain", [](auto &) {}, kHead + QStringLiteral(" or=All")},
        {"msgno", [](auto &q) { q.msgno = QStringLiteral("2017"); },
         kHead + QStringLiteral(" msgno=2017 or=All")},
        {"msgno not digits", [](auto &q) { q.msgno = QStringLiteral("20 or=Client"); }, {}},
        {"search", [](auto &q) { q.search = QStringLiteral("ANR0406I"); },
         kHead + QStringLiteral(" search=ANR0406I or=All")},
        {"search with blanks stays one value", [](auto &q) { q.search = QStringLiteral("node x or=Client"); },
         kHead + QStringLiteral(" search='node x or=Client' or=All")},
        {"search with a double quote", [](auto &q) { q.search = QStringLiteral("say \"hi\""); }, {}},
        {"search with a row end",
         [](auto &q) {
             // The literal is split because b is a hex digit and would be read as part of the
             // escape.
             q.search = QStringLiteral("a\x06"
                                       "b");
         },
         {}},
        {"server origin sends no client fields",
         [](auto &q) {
             // Node and session stay filled in when the origin is switched to the server; the
             // builder must drop them and not refuse the query.
             q.origin = 1;
             q.node = QStringLiteral("NODE1");
             q.ses = QStringLiteral("12");
         },
         kHead + QStringLiteral(" or=Server")},
        {"client fields",
         [](auto &q) {
             q.origin = 2;
             q.node = QStringLiteral("NODE1");
             q.owner = QStringLiteral("root");
             q.sched = QStringLiteral("DAILY_INCR");
             q.domain = QStringLiteral("STANDARD");
             q.ses = QStringLiteral("120");
         },
         kHead + QStringLiteral(" or=Client node=NODE1 owner=root sched=DAILY_INCR domain=STANDARD ses=120")},
        {"node that would add a parameter",
         [](auto &q) {
             q.origin = 2;
             q.node = QStringLiteral("N1 ses=5");
         },
         kHead + QStringLiteral(" or=Client node='N1 ses=5'")},
        {"session not digits",
         [](auto &q) {
             q.origin = 2;
             q.ses = QStringLiteral("12;del");
         },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        korv::ActlogQuery q = basequery();
        c.set(q);
        const korv::BuiltCommand b = korv::buildactlog(q);
        // A refusal has two parts: no command that could be sent by mistake, and an error text for
        // the user.
        if (c.command.isEmpty()) {
            EXPECT_TRUE(b.command.isEmpty());
            EXPECT_FALSE(b.error.isEmpty());
        } else {
            EXPECT_EQ(b.command, c.command) << b.error.toStdString();
        }
    }
}

TEST(ActlogCommand, TimesKeepTheirColonsInAnyLocale)
{
    const QLocale old;
    // With this locale a time formatted the local way would read 09.05.07. The default locale is
    // shared by the whole process, so it is put back before the check.
    QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland)); // time separator "."
    const QString cmd = korv::buildactlog(basequery()).command;
    QLocale::setDefault(old);
    EXPECT_EQ(cmd, kHead + QStringLiteral(" or=All"));
}

TEST(ActlogLines, SeverityAndFilters)
{
    // The cases below name these lines by index. The numbers 12 and 120 appear both as session and
    // as process, so a match on part of a number or on the wrong word shows up.
    const QStringList lines = {
        QStringLiteral("03/01/2024 10:00:00 ANR0406I Session 12 started. (SESSION: 12)"),
        QStringLiteral("03/01/2024 10:00:01 ANR0406I Session 120 started. (SESSION: 120)"),
        QStringLiteral("03/01/2024 10:00:02 ANR1402S Pool full. (PROCESS: 12)"),
        QStringLiteral("03/01/2024 10:00:03 ANR9999D Lock wait. (SESSION: 120)"),
        QStringLiteral("03/01/2024 10:00:04 ANR1893E Process 120 failed. (PROCESS: 120)"),
        QStringLiteral("03/01/2024 10:00:05 ANR2578W Missed window. (session: 12)"),
        QStringLiteral("no message number here"),
    };
    EXPECT_EQ(korv::actlogseverity(lines[0]), u'I');
    EXPECT_EQ(korv::actlogseverity(lines[3]), u'D');
    // Without a message number there is no severity, and such a line is left out even when all
    // types are on.
    EXPECT_TRUE(korv::actlogseverity(lines[6]).isNull());
    EXPECT_EQ(korv::actlogline(QStringLiteral("03/01/2024 10:00:00"), QStringLiteral("ANR0406I x")),
              QStringLiteral("03/01/2024 10:00:00 ANR0406I x"));

    using F = korv::ActlogFilter;
    struct Case
    {
        const char *what;
        F filter;
        QList<int> kept;
    };
    F errorsonly;
    errorsonly.normal = errorsonly.severe = errorsonly.warning = false;
    F notnormal;
    notnormal.normal = false;
    const Case cases[] = {
        {"all types", F{}, {0, 1, 2, 3, 4, 5}},
        {"errors are E and D", errorsonly, {3, 4}},
        {"no normal", notnormal, {2, 3, 4, 5}},
        {"session 12 is not 120", F{F::Session, true, true, true, true, QStringLiteral("12")}, {0, 5}},
        {"session 120", F{F::Session, true, true, true, true, QStringLiteral("120")}, {1, 3}},
        {"session 1 matches nothing", F{F::Session, true, true, true, true, QStringLiteral("1")}, {}},
        {"process 12 is not 120", F{F::Process, true, true, true, true, QStringLiteral("12")}, {2}},
        {"empty number keeps nothing", F{F::Process, true, true, true, true, QString()}, {}},
        {"free text ignores case", F{F::Text, true, true, true, true, QStringLiteral("missed")}, {5}},
        {"empty text keeps nothing", F{F::Text, true, true, true, true, QString()}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built in the order of the lines, so the comparison also checks that the filter keeps
        // their order.
        QStringList expected;
        for (int i : c.kept)
            expected.append(lines[i]);
        EXPECT_EQ(korv::actlogfilter(lines, c.filter), expected);
    }
}

namespace {

struct ActlogWindow : testsupport::OpsSim
{
    // Becomes null should the window be deleted elsewhere. It is also null when SetUp ends early,
    // and deleting null in TearDown does nothing.
    QPointer<Tactlog_f> w;

    void SetUp() override
    {
        OpsSim::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before a window is opened on a server that may not be there.
        if (HasFatalFailure())
            return;
        w = new Tactlog_f(nullptr);
        ASSERT_TRUE(w->settarget(QStringLiteral("SRV1"), 0));
        // Two hours back to a minute ahead: every demo line of the last hour.
        const QDateTime now = korv::clock().now();
        // Date and time come from the same shifted moment. At 01:00 the period then starts at
        // 23:00 of the day before, not at 23:00 of today.
        w->panel->begind->setDate(now.addSecs(-7200).date());
        w->panel->begint->setTime(now.addSecs(-7200).time());
        w->panel->endd->setDate(now.addSecs(60).date());
        w->panel->endt->setTime(now.addSecs(60).time());
    }

    void TearDown() override
    {
        // The window goes first, while what the base fixture set up is still there.
        delete w.data();
        OpsSim::TearDown();
    }

    QStringList shown() const
    {
        QStringList out;
        for (int r = 0; r < w->lines->count(); ++r)
            out.append(w->lines->line(r));
        return out;
    }
};

bool allcontain(const QStringList &lines, const QString &text)
{
    for (const QString &l : lines)
        if (!l.contains(text))
            return false;
    // An empty list is a failure; a query that found nothing would otherwise pass.
    return !lines.isEmpty();
}

} // namespace

TEST_F(ActlogWindow, QueryFieldsReachTheServerAndNarrowTheLog)
{
    rec->clear();
    w->getdatabut->click();
    const QStringList all = shown();
    ASSERT_GT(all.size(), 5);
    // With no filter applied, the lines shown are just the raw ones.
    EXPECT_EQ(w->rawdata, all);
    ASSERT_EQ(sent().size(), 1);
    EXPECT_TRUE(sent().first().startsWith(QStringLiteral("q act begind="))) << sent().first().toStdString();

    // Entered without its leading zero, the number still finds ANR0984I.
    w->panel->msgno->setText(QStringLiteral("984"));
    w->getdatabut->click();
    EXPECT_EQ(shown().size(), 2);
    EXPECT_TRUE(allcontain(shown(), QStringLiteral("ANR0984I")));

    w->panel->msgno->clear();
    // The server logs the query itself too, with its search text.
    w->panel->search->setText(QStringLiteral("lock wait"));
    w->getdatabut->click();
    // Kept for the refused query further down, which must leave these lines showing. The check
    // below folds case on a copy and so does not change them.
    const QStringList found = shown();
    EXPECT_TRUE(allcontain(
        QStringList(found).replaceInStrings(QStringLiteral("LOCK WAIT"), QStringLiteral("lock wait")),
        QStringLiteral("lock wait")));
    // Tells the one real message from the log entries of the query itself, which contain the same
    // words.
    EXPECT_EQ(found.filter(QStringLiteral("ANR9999D")).size(), 1);

    // A double quote is refused before anything is sent, and the lines stay.
    rec->clear();
    w->panel->search->setText(QStringLiteral("\"x"));
    ui->answer(plat::Answer::Ok);
    w->getdatabut->click();
    ASSERT_EQ(ui->shown().size(), 1u);
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(shown(), found);

    // The refused text has to go first, or the next query would be refused as well.
    w->panel->search->clear();
    w->panel->originator->setCurrentIndex(2);
    w->getdatabut->click();
    EXPECT_TRUE(allcontain(shown(), QStringLiteral("ANE")));
    EXPECT_LT(shown().size(), all.size());
}

TEST_F(ActlogWindow, FiltersFindsAndCopies)
{
    w->getdatabut->click();
    const int all = w->lines->count();
    ASSERT_GT(all, 5);

    w->sesselect->setChecked(true);
    // The message type boxes have no part in a session filter and are disabled with it.
    EXPECT_FALSE(w->msgnorm->isEnabled());
    w->edsesnum->setText(QStringLiteral("12"));
    w->filterbut->click();
    EXPECT_GE(w->lines->count(), 2);
    for (const QString &l : shown()) {
        EXPECT_TRUE(l.toUpper().contains(QStringLiteral("SESSION: 12"))) << l.toStdString();
        // "SESSION: 120" contains "SESSION: 12", so the check above alone would let the wrong
        // session pass.
        EXPECT_FALSE(l.contains(QStringLiteral("SESSION: 120"))) << l.toStdString();
    }
    w->procselect->setChecked(true);
    w->edprocnum->setText(QStringLiteral("120"));
    w->filterbut->click();
    EXPECT_EQ(w->lines->count(), 3);

    // The filter works on the raw lines: back to all.
    w->msgselect->setChecked(true);
    w->filterbut->click();
    EXPECT_EQ(w->lines->count(), all);

    // Find the latest "PROCESS: 12" line, then earlier ones, then nothing more.
    ui->answerInput(QStringLiteral("process: 12)"));
    // The closing bracket in the search text keeps "PROCESS: 120)" from matching.
    w->findbut->click();
    const int first = w->fline;
    ASSERT_GE(first, 0);
    EXPECT_TRUE(w->lines->line(first).contains(QStringLiteral("(PROCESS: 12)")));
    EXPECT_EQ(w->lines->found(), first);
    w->findnextbut->click();
    const int second = w->fline;
    // The search goes from the end of the list upwards, so the next hit has a smaller row number.
    ASSERT_LT(second, first);
    ASSERT_GE(second, 0);
    EXPECT_TRUE(w->lines->line(second).contains(QStringLiteral("(PROCESS: 12)")));
    ui->answer(plat::Answer::Ok);
    w->findnextbut->click();
    ASSERT_FALSE(ui->shown().empty());
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Info"));
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Not found"));
    // A search without a hit leaves the position on the last line found.
    EXPECT_EQ(w->fline, second);

    // Copy with nothing selected leaves the clipboard alone; with lines, they go one a line.
    QApplication::clipboard()->setText(QStringLiteral("untouched"));
    w->list_n->clearSelection();
    w->copybut_n->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"));
    // Rows 0 and 2 leave a gap: the copy must take just the selected rows, not the range between
    // them, and add no line break after the last.
    w->list_n->selectionModel()->select(w->lines->index(0), QItemSelectionModel::Select);
    w->list_n->selectionModel()->select(w->lines->index(2), QItemSelectionModel::Select);
    w->copybut_n->click();
    EXPECT_EQ(QApplication::clipboard()->text(), w->lines->line(0) + u'\n' + w->lines->line(2));
}

TEST_F(ActlogWindow, OpenedJustAfterMidnightProposesTheLastHour)
{
    // An hour before 00:30 on 2 March is 23:30 on 1 March, so the date has to go back along with
    // the time. The call also replaces the period that SetUp entered.
    korv::ManualClock clock(QDateTime(QDate(2024, 3, 2), QTime(0, 30)));
    korv::setClock(&clock);
    w->localformshow();
    // The clock set here is used beyond this test and points to a local object, so it is taken
    // back before any check.
    korv::setClock(nullptr);
    EXPECT_EQ(w->panel->begind->date(), QDate(2024, 3, 1));
    EXPECT_EQ(w->panel->begint->time(), QTime(23, 30));
    EXPECT_EQ(w->panel->endd->date(), QDate(2024, 3, 2));
    EXPECT_EQ(w->panel->endt->time(), QTime(0, 30));
    EXPECT_GT(w->panel->nodename->count(), 1);
}
