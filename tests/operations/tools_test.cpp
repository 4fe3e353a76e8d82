// The service tools against the simulated collector: Debug Control's maintenance requests,
// collector trace, files and general status; the database analysis of the history keys; and
// event handling's receiver and limit texts with its commands on the simulated server.
#include "core/fileopen.h"
#include "core/genlog.h"
#include "operations/dbanal.h"
#include "operations/debugctrl.h"
#include "operations/eventhandling.h"
#include "operations/tsmsupport.h"
#include "platform/tdatetime.h"
#include "sim/collector/supportdata.h"
#include "tests/operations/opsfixture.h"
#include "wire/history.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Fixture for the tool windows. Files that a window would open for the user are only noted in
// opened, and windows made through open are deleted in TearDown.
struct Tools : testsupport::OpsSim
{
    QList<QPointer<QWidget>> windows;
    QStringList opened;

    void SetUp() override
    {
        OpsSim::SetUp();
        // Returning true tells the window that the file was opened. The lambda holds this
        // fixture's address, so TearDown resets the opener before the fixture goes.
        korv::setfileopener([this](const QString &path) {
            opened.append(path);
            return true;
        });
    }

    void TearDown() override
    {
        korv::setfileopener({});
        for (const auto &w : windows)
            delete w.data();
        OpsSim::TearDown();
    }

    // The window is noted before settarget is called, so it is deleted even if that fails. The
    // check is an EXPECT because an ASSERT can only be used in a function that returns void.
    template <class W> W *open()
    {
        auto *w = new W(nullptr);
        windows.append(w);
        EXPECT_TRUE(w->settarget(QStringLiteral("SRV1"), 0));
        return w;
    }

    // Keeps the order in which the requests were sent, so a test can compare the whole sequence
    // and not just the number.
    QStringList keys(const QString &prefix) const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key.startsWith(prefix))
                out.append(r.key);
        return out;
    }

    // A file that cannot be opened reads as an empty text, the same as an empty file.
    static QString fileText(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
};

} // namespace

// Checks the table that turns a position in the selection list into a request letter, and the
// lines of the general status.
TEST(DebugControl, MaintenanceItemsAndStatusText)
{
    // One letter per item of the list, in list order. The blank at position 4 stands for "DB
    // analyze", which has no request, and keeps the letters after it in step: item 5 is T.
    const QString subs = QStringLiteral("ADRE TUVJ");
    ASSERT_EQ(korv::maintenanceitems().size(), 9);
    EXPECT_EQ(korv::maintenanceitems().at(4), QStringLiteral("DB analyze"));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(korv::maintenancerequest(i), i == 4 ? QChar() : subs.at(i)) << i;
    // A position past the end gives a null character, like the item without a request, and does
    // not read beyond the table.
    EXPECT_TRUE(korv::maintenancerequest(9).isNull());
    // Here the collector's reply is a bare OK with no data lines, and the sentence about the
    // version takes their place. Otherwise the reply is split at its line ends and follows the two
    // build lines.
    EXPECT_EQ(korv::generalstatus(QStringLiteral("9.5.1.0"), QStringLiteral("6.2.1"), QStringLiteral("OK")),
              (QStringList{"Viewer build : 9.5.1.0", "Collector build : 6.2.1",
                           "No further data because the collector version is lower than 6.2.22"}));
    EXPECT_EQ(korv::generalstatus(QStringLiteral("v"), QStringLiteral("c"), QStringLiteral("a\r\nb")),
              (QStringList{"Viewer build : v", "Collector build : c", "a", "b"}));
    // A collector version that was never read is no empty value.
    EXPECT_EQ(korv::generalstatus(QStringLiteral("v"), QString(), QStringLiteral("a")),
              (QStringList{"Viewer build : v", "Collector build : (not read)", "a"}));
}

// Goes through the window in the order a user might: trace on, maintenance, trace files, trace off
// and cleared. The later file checks depend on the earlier steps.
TEST_F(Tools, DebugControlSendsEachMaintenanceRequestAndFetchesFiles)
{
    auto *w = open<Tdebugctrl_f>();
    EXPECT_EQ(w->tstatus->text(), QStringLiteral("Collector trace status : Stopped"));
    EXPECT_TRUE(w->coltracename->text().endsWith(QStringLiteral("korv_trace.txt")));
    EXPECT_GT(w->servselcombo->count(), 0);

    w->starttrace->click();
    EXPECT_EQ(w->tstatus->text(), QStringLiteral("Collector trace status : Running"));
    // Drops the requests made by opening the window and starting the trace, so that the list
    // compared below holds the maintenance requests alone.
    rec->clear();
    for (int i = 0; i < 9; ++i) {
        // Item 4 opens a window instead of sending a request, and is tried on its own further
        // down.
        if (i == 4)
            continue;
        w->dootherselect->setCurrentIndex(i);
        w->dootherbut->click();
    }
    EXPECT_EQ(keys(QStringLiteral("U/")),
              (QStringList{"U/A", "U/D", "U/R", "U/E", "U/T", "U/U", "U/V", "U/J"}));
    // The simulated collector notes seven of the eight requests as done: U/E is sent but is not in
    // its list.
    EXPECT_EQ(sim::maintenanceDone(svc->collector()), (QStringList{"A", "D", "R", "T", "U", "V", "J"}));

    // "DB analyze" opens the analysis and sends nothing.
    rec->clear();
    // The analysis comes up during the click and waits for an answer, so the answer has to be
    // queued first.
    ui->answer(plat::Answer::Ok);
    w->dootherselect->setCurrentIndex(4);
    w->dootherbut->click();
    ASSERT_FALSE(ui->shown().empty());
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Database analysis"));
    EXPECT_TRUE(rec->requests().isEmpty());

    w->gettrace->click();
    ASSERT_EQ(opened.size(), 1);
    // The collector's file is first copied to the local temporary directory, and it is that copy
    // which is opened.
    EXPECT_TRUE(opened.last().endsWith(QStringLiteral("tempdir/col_trace.txt")));
    EXPECT_TRUE(fileText(opened.last()).contains(QStringLiteral("Daily cleanup done")));
    w->getvaulttrace->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(fileText(opened.last())
                    .contains(QStringLiteral("Vaulting trace of ") + w->servselcombo->currentText()));
    w->stoptrace->click();
    EXPECT_EQ(w->tstatus->text(), QStringLiteral("Collector trace status : Stopped"));
    w->cleartrace->click();
    w->gettrace->click();
    // The trace was stopped and cleared before this fetch, so the copy holds nothing and the text
    // from the first fetch is gone.
    EXPECT_TRUE(fileText(opened.last()).isEmpty());

    // A cancelled test mail sends nothing and leaves the memo alone.
    w->maillog->setPlainText(QStringLiteral("before"));
    rec->clear();
    // The cancel answers the question for the test mail. The marker text in the memo would be lost
    // if the window cleared the memo before asking.
    ui->answer(plat::Answer::Cancel);
    w->testmail->click();
    EXPECT_TRUE(keys(QStringLiteral("U/M")).isEmpty());
    EXPECT_EQ(w->maillog->toPlainText(), QStringLiteral("before"));

    w->getstatusbut->click();
    // The status is written to the shared log window and not to a control of this one, so the
    // lines are read from there.
    const QStringList log = genlog_f()->lines();
    ASSERT_GE(log.size(), 3);
    EXPECT_TRUE(log.at(0).startsWith(QStringLiteral("Viewer build : ")));
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("Servers defined")));
}

// Checks the text made from a history record and the reading of a typed value, on records built in
// memory.
TEST(DbAnalysis, RingLinesAveragesAndEntryValues)
{
    trec365 ring;
    // The next free position is set in the middle, yet the lines start with entry 0: they follow
    // the index and not the age of the entries.
    ring.setnextfree(3);
    const double day = plat::toTDateTime(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    ring.setdt(0, day);
    ring.setdat(0, 7);
    ring.setdat(729, -1);
    // The locale is passed in, so the date text does not depend on the settings of the machine
    // that runs the test.
    const QStringList lines = korv::ringlines(ring, QLocale::c());
    ASSERT_EQ(lines.size(), 730);
    EXPECT_EQ(lines.first(), QStringLiteral("0  ") +
                                 QLocale::c().toString(QDate(2024, 3, 1), QLocale::ShortFormat) +
                                 QStringLiteral("   7"));
    // The last of 730 entries has index 729. A value of -1 is printed as it stands and not left
    // out.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("729  ")));
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("   -1")));

    // 73 averages of four bytes make 292. Byte 4 is the lowest byte of the second number, so a 9
    // there gives the line with index 1 and value 9.
    QByteArray avg(292, '\0');
    avg[4] = 9;
    const QStringList a = korv::averagelines(avg);
    ASSERT_EQ(a.size(), 73);
    EXPECT_EQ(a.at(1), QStringLiteral("1   9"));
    // A buffer that is too short still gives all 73 lines, so the list keeps its length and
    // nothing is read past the end.
    EXPECT_EQ(korv::averagelines(QByteArray(10, '\0')).size(), 73);

    // Blanks around the number are ignored. Of the negative numbers tried, -2 is taken but -1 is
    // refused, as are trailing letters and an empty text; a refusal is an empty optional and not a
    // zero.
    EXPECT_EQ(korv::entryvalue(QStringLiteral(" 42 ")), 42);
    EXPECT_EQ(korv::entryvalue(QStringLiteral("-2")), -2);
    EXPECT_FALSE(korv::entryvalue(QStringLiteral("-1")));
    EXPECT_FALSE(korv::entryvalue(QStringLiteral("4x")));
    EXPECT_FALSE(korv::entryvalue(QString()));
}

// Calls the window's handlers directly. Editing and deleting act on the key that was last read, so
// each part reads its key first.
TEST_F(Tools, DbAnalysisListsShowsEditsAddsAndDeletesKeys)
{
    Tdbanal_f d;
    // The prefix is in capitals while the keys found begin with a small t: the search ignores
    // case.
    d.edprefix->setText(QStringLiteral("T_"));
    d.butgetkeysClick();
    // The demo server's nine totals of the "t_" kind.
    ASSERT_EQ(d.keylist->count(), 9);
    EXPECT_EQ(d.keycountlab->text(), QStringLiteral("Number of keys : 9"));
    // Listing the keys is not enough to edit one: the buttons stay off until getbutClick has read
    // a record.
    EXPECT_FALSE(d.editbut->isEnabled());
    EXPECT_FALSE(d.deletebut->isEnabled());

    d.keyedit->setText(QStringLiteral("t_backup"));
    d.getbutClick();
    EXPECT_EQ(d.lakeyname->text(), QStringLiteral("t_backup"));
    ASSERT_EQ(d.datalist->count(), 730);
    EXPECT_EQ(d.avglist->count(), 73);
    EXPECT_TRUE(d.nextfreelab->text().startsWith(QStringLiteral("Nextfree : ")));
    EXPECT_TRUE(d.editbut->isEnabled());

    ui->answer(plat::Answer::Ok);
    // Takes the selection away, so the edit must end in the message before it asks for a value.
    d.datalist->setCurrentRow(-1);
    d.editbutClick();
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("No entry selected !"));

    d.datalist->setCurrentRow(5);
    // Two answers are needed, in this order: the text typed at the prompt and then the OK to the
    // message that refuses it.
    ui->answerInput(QStringLiteral("-1"));
    ui->answer(plat::Answer::Ok);
    d.editbutClick();
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Invalid data !"));
    rec->clear();
    ui->answerInput(QStringLiteral("4242"));
    d.editbutClick();
    // Makes sure that there is a first request before it is looked at. It must be the write of the
    // key shown, and row 5 of the list then carries the new value.
    ASSERT_EQ(rec->requests().size() > 0, true);
    EXPECT_EQ(rec->requests().first().key, QStringLiteral("U/K"));
    EXPECT_EQ(rec->requests().first().p2, QStringLiteral("t_backup"));
    EXPECT_TRUE(d.datalist->item(5)->text().endsWith(QStringLiteral("   4242")));

    d.edaddkey->setText(QStringLiteral("T_NEWKEY"));
    d.butaddkeyClick();
    EXPECT_FALSE(d.keylist->findItems(QStringLiteral("T_NEWKEY"), Qt::MatchExactly).isEmpty());

    // The new key has to be read before it can be deleted, because the deletion works on the key
    // shown.
    d.keyedit->setText(QStringLiteral("T_NEWKEY"));
    d.getbutClick();
    ui->answer(plat::Answer::Yes);
    d.deletebutClick();
    EXPECT_TRUE(d.keylist->findItems(QStringLiteral("T_NEWKEY"), Qt::MatchExactly).isEmpty());
    // With its key gone the window shows nothing that could be deleted, so the button is off
    // again.
    EXPECT_FALSE(d.deletebut->isEnabled());
}

// eventcommand builds the command text without a server. Each case yields either a command or an
// error, and the other one must be empty.
TEST(EventHandling, ReceiverAndLimitTexts)
{
    using A = korv::EventAction;
    // Position 0 stands for all receivers and is set from the start, so the other selections below
    // have to clear it first. Positions 1, 2 and 8 are console, actlog and deduzu.
    korv::EventReceivers all;
    korv::EventReceivers two;
    two.checked[0] = false;
    two.checked[1] = two.checked[2] = true;
    korv::EventReceivers one;
    one.checked[0] = false;
    one.checked[8] = true;
    korv::EventReceivers none;
    none.checked[0] = false;
    struct Case
    {
        const char *what;
        A action;
        korv::EventReceivers r;
        QString evserver, server, node, events;
        QString command, error;
    };
    const QString err = QStringLiteral("Error");
    // The command and its receivers are followed by a blank even when nothing comes after, hence
    // the blanks at the end. A server wins over a node when both are given. Blanks and quotes are
    // refused because a node such as "N1 serv=X" would add a parameter to the command.
    const Case cases[] = {
        {"all", A::Begin, all, {}, {}, {}, err, QStringLiteral("begin eventlogging all "), {}},
        {"all cannot be queried as one",
         A::QueryEnabled,
         all,
         {},
         {},
         {},
         err,
         {},
         QStringLiteral("Only one receiver can be selected for this command")},
        {"two with a node",
         A::Enable,
         two,
         {},
         {},
         QStringLiteral("NODE1"),
         err,
         QStringLiteral("enable events console,actlog Error node=NODE1"),
         {}},
        {"server over node",
         A::Disable,
         two,
         {},
         QStringLiteral("SRVB"),
         QStringLiteral("NODE1"),
         err,
         QStringLiteral("disable events console,actlog Error serv=SRVB"),
         {}},
        {"none checked", A::Begin, none, {}, {}, {}, err, QStringLiteral("begin eventlogging  "), {}},
        {"one queried",
         A::QueryEnabled,
         one,
         {},
         {},
         QStringLiteral("NODE1"),
         err,
         QStringLiteral("query enabled deduzu node=NODE1"),
         {}},
        {"rules of all", A::QueryRules, all, {}, {}, {}, err, QStringLiteral("query eventrules * "), {}},
        {"no event server chosen",
         A::Define,
         all,
         {},
         {},
         {},
         err,
         {},
         QStringLiteral("Select a server to define as eventserver first")},
        {"node with a blank",
         A::Enable,
         two,
         {},
         {},
         QStringLiteral("N1 serv=X"),
         err,
         {},
         QStringLiteral("The value of Node(s) cannot contain blanks or quotes")},
        {"event with a quote",
         A::Enable,
         two,
         {},
         {},
         {},
         QStringLiteral("Error'"),
         {},
         QStringLiteral("The value of Events cannot contain blanks or quotes")},
    };
    // Both fields are compared in each case, so a refusal that still hands out a command would be
    // noticed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const korv::EventCommand e =
            korv::eventcommand(c.action, c.r, c.evserver, c.server, c.node, c.events);
        EXPECT_EQ(e.command, c.command);
        EXPECT_EQ(e.error, c.error);
    }
}

// Unlike the text test before it, this one sends the commands, so later steps see what earlier
// ones changed on the simulated server.
TEST_F(Tools, EventHandlingRunsItsCommandsOnTheServer)
{
    auto *w = open<Teventhandling_f>();
    ASSERT_GT(w->comboevserv->count(), 0);
    // An empty server choice matters here: a server would take the place of the node in the
    // commands below.
    EXPECT_TRUE(w->comboserver->currentText().isEmpty());
    w->comboevserv->setCurrentText(QStringLiteral("REMOTE1"));
    // The button is looked up by its object name. The first memo line repeats the command and the
    // server's answer follows from the second line on.
    w->findChild<QPushButton *>(QStringLiteral("defevservbut"))->click();
    QStringList memo = w->memo->toPlainText().split(u'\n');
    EXPECT_EQ(memo.first(), QStringLiteral("Command = define eventserver REMOTE1"));
    EXPECT_TRUE(memo.join(u'\n').contains(QStringLiteral("ANR1844I"))) << memo.join(u'\n').toStdString();

    // Leaves console as the only receiver, which the query further down needs, since it takes
    // exactly one.
    w->evall->setChecked(false);
    w->evconsole->setChecked(true);
    w->comboevents->setCurrentText(QStringLiteral("Error"));
    w->combonode->setCurrentText(QStringLiteral("NODE1"));
    w->findChild<QPushButton *>(QStringLiteral("enablebut"))->click();
    EXPECT_EQ(w->memo->toPlainText().split(u'\n').first(),
              QStringLiteral("Command = enable events console Error node=NODE1"));
    w->findChild<QPushButton *>(QStringLiteral("qenabledbut"))->click();
    memo = w->memo->toPlainText().split(u'\n');
    // The command line and one answer line. That line is the event enabled just before, so the
    // query has to follow the enable.
    ASSERT_EQ(memo.size(), 2) << memo.join(u'\n').toStdString();
    EXPECT_EQ(memo.at(1), QStringLiteral(" CONSOLE ERROR NODE=NODE1"));

    // A failing command raises no message of the window's own.
    w->comboevents->setCurrentText(QStringLiteral("Bogus"));
    w->findChild<QPushButton *>(QStringLiteral("disablebut"))->click();
    EXPECT_EQ(w->memo->toPlainText().split(u'\n').first(),
              QStringLiteral("Command = disable events console Bogus node=NODE1"));

    // What a command could not do is told under the memo until the next action, answered or
    // refused.
    const auto failureline = [w] {
        const auto *l = w->findChild<QLabel *>(QStringLiteral("failureline"));
        return l && l->isVisibleTo(w) ? l->text() : QString();
    };
    // One action that the server answers and one that is refused before it is sent, as both must
    // clear the failure line.
    const std::pair<const char *, const char *> next[] = {
        {"qevservbut", "Command = query eventserver"},
        {"defevservbut", "Select a server to define as eventserver first"}};
    for (const auto &[button, memo] : next) {
        SCOPED_TRACE(button);
        // The fault strikes once with return code 12 and is used up by the enable, so the action
        // after it meets a working server.
        svc->addFault(*sim::parseFault(QStringLiteral("rc=12,once@C")));
        w->findChild<QPushButton *>(QStringLiteral("enablebut"))->click();
        EXPECT_FALSE(failureline().isEmpty());
        // With no event server chosen the define is refused, and the refusal stands in the memo
        // where the command would be. The query does not need the choice.
        w->comboevserv->setCurrentIndex(-1);
        w->findChild<QPushButton *>(QLatin1String(button))->click();
        EXPECT_EQ(w->memo->toPlainText().split(u'\n').first(), QLatin1String(memo));
        EXPECT_EQ(failureline(), QString());
    }
}

// After a key, an index record is read into the same lists. The entries look alike, so the window
// has to forget the key or an edit would be written to the wrong record.
TEST_F(Tools, DbAnalysisEditsOnlyWhatItShows)
{
    Tdbanal_f d;
    d.keyedit->setText(QStringLiteral("t_backup"));
    d.getbutClick();
    ASSERT_TRUE(d.editbut->isEnabled());
    // An index record is no key: the label and the key's actions go.
    d.edindex->setText(QStringLiteral("0"));
    d.butgetindexClick();
    // The list is filled as it is for a key, so its contents cannot tell whether editing is
    // allowed.
    EXPECT_EQ(d.datalist->count(), 730);
    EXPECT_TRUE(d.lakeyname->text().isEmpty());
    EXPECT_FALSE(d.editbut->isEnabled());
    EXPECT_FALSE(d.deletebut->isEnabled());
    rec->clear();
    // A row is selected and the handler is called directly, past the disabled button. The handler
    // itself must therefore refuse when no key is shown, and no write request may go out.
    d.datalist->setCurrentRow(3);
    d.editbutClick();
    for (const sim::RecordedRequest &r : rec->requests())
        EXPECT_NE(r.key, QStringLiteral("U/K")) << r.p2.toStdString();
}
