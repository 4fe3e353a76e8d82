// The node replication window and the replicate node dialog, the replication history and the
// running replications: the commands they send to a simulated server and what they refuse.
#include "clients/noderepl.h"
#include "clients/replhist.h"
#include "display/cmdrules.h"
#include "display/gridview.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "sim/collector/faults.h"
#include "tests/clients/clientsfixture.h"
#include "tests/support/gridcells.h"
#include "wire/clock.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::column;
using testsupport::spinUntil;

// googletest calls PrintTo to show a value in a failure message and finds it by argument lookup in
// the namespace of QString, the global one, which is why it stands outside the unnamed namespace.
// Without it a failed comparison would print the string as a container of single characters.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The command comes from two inputs: the status text, compared without regard to case, and whether
// that text was really read. With known set, "ENABLED" gives "disable replication" and each other
// status in the table, the empty one included, gives "enable replication".
TEST(ReplChange, DisablesOnlyAKnownEnabledStatus)
{
    const struct
    {
        const char *status;
        // False stands for a failed read. The command is then empty whatever the text says, even
        // for "Enabled".
        bool known;
        const char *command;
    } table[] = {
        {"Enabled", true, "disable replication"},
        {"ENABLED", true, "disable replication"},
        {"Disabled", true, "enable replication"},
        {"Unknown", true, "enable replication"},
        // A status the server holds empty is not enabled.
        {"", true, "enable replication"},
        // A status that could not be read never turns replication on.
        {"", false, ""},
        {"Enabled", false, ""},
    };
    // An expected "" matches a null as well as an empty result, since QString's comparison looks
    // at the characters.
    for (const auto &row : table)
        EXPECT_EQ(korv::replchangecommand(QLatin1String(row.status), row.known), QLatin1String(row.command))
            << row.status << " " << row.known;
}

// Blanks around the number are dropped, so " 30 " becomes "set replretention 30". A refused value
// shows in two ways, an empty command and a filled error text, and a caller may rely on both.
TEST(ReplRetention, TakesWholeDaysOnly)
{
    QString error;
    EXPECT_EQ(korv::replretentioncommand(QStringLiteral(" 30 "), &error),
              QStringLiteral("set replretention 30"));
    // One value for each way to fail: a unit behind the number, nothing at all, a sign, a
    // fraction, a second command behind a semicolon, and a number of pure digits that is too
    // large.
    for (const char *bad : {"7d", "", "-1", "3.5", "30; can ses *", "99999"}) {
        // Cleared in each round, or the message of the value before would satisfy the check on
        // error below.
        error.clear();
        EXPECT_EQ(korv::replretentioncommand(QLatin1String(bad), &error), QString()) << bad;
        EXPECT_FALSE(error.isEmpty()) << bad;
    }
}

// A test opens a window on SRV1, empties the recorder, works a control and then compares what
// sent() or changes() lists with the exact commands expected. Where a command should take effect,
// the test also reads the server's tables back through field(), which catches a command that was
// sent but changed nothing.
struct Replication : testsupport::ClientsSim
{
    // A QPointer turns null when its window is deleted elsewhere, so the delete in TearDown never
    // meets a dangling pointer.
    QList<QPointer<Tjform>> windows;

    void TearDown() override
    {
        // Called while the windows still exist. They are deleted next, and the base class tears
        // down its part last.
        rowcommandsdone();
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        ClientsSim::TearDown();
    }
    // Makes the window without a parent, so the windows list is what gets it deleted. It is given
    // its size and target but is not shown: a test that clicks into a grid must call show()
    // itself.
    template <class W> W *open()
    {
        auto *w = new W(nullptr, false, W::kWinnum);
        windows.append(w);
        w->resize(1200, 800);
        w->settarget(QStringLiteral("SRV1"), 0);
        return w;
    }
    // The commands sent that change something (no select, no query).
    QStringList changes() const
    {
        QStringList out;
        // The blank in "q " matters: it matches the short form of a query and nothing longer, so a
        // command spelled "query ..." would be counted as a change.
        for (const QString &c : sent())
            if (!c.startsWith(QLatin1String("select"), Qt::CaseInsensitive) &&
                !c.startsWith(QLatin1String("q "), Qt::CaseInsensitive))
                out << c;
        return out;
    }
    // Gives null when begindialog refuses the node and file space or when the form does not appear
    // in time. The dialog goes into the dialogs list before either can happen, so an early return
    // does not lose it.
    Treplnode_f *replicate(const QString &node, const QString &fs)
    {
        auto *d = new Treplnode_f(nullptr);
        dialogs.append(d);
        if (!d->begindialog(node, fs))
            return nullptr;
        d->show();
        return spinUntil([d] { return d->formshown(); }) ? d : nullptr;
    }
};

// Each row gets a new dialog, since OK closes it. The whole command is compared as one string, so
// a parameter that moves, disappears or turns up uninvited fails the row. For file space 1 with
// maxsess 4, for example, namet and codet come before maxsess='4', and datat, preview and priority
// follow it.
TEST_F(Replication, ReplicateCommandKeepsItsParameterOrder)
{
    const QString node = nodeof("NAS");
    const struct
    {
        const char *fs;
        QList<std::pair<const char *, const char *>> set; // control, value
        const char *tail;                                 // after "repl no <node> "
    } table[] = {
        {"*", {}, "* maxsess='10' datat=All preview=NO priority=All"},
        {"*", {{"preview", "YES"}}, "* maxsess='10' datat=All preview=YES priority=All list=NO"},
        {"*",
         {{"preview", "YES"}, {"list", "YES"}},
         "* maxsess='10' datat=All preview=YES priority=All list=YES"},
        // "List files" counts only with a preview.
        {"*", {{"list", "YES"}}, "* maxsess='10' datat=All preview=NO priority=All"},
        {"1",
         {{"namet", "FSID"}, {"codet", "Both"}, {"datat", "Backup"}, {"priority", "High"}, {"maxsess", "4"}},
         "1 namet=FSID codet=Both maxsess='4' datat=Backup preview=NO priority=High"},
    };
    for (const auto &row : table) {
        Treplnode_f *d = replicate(node, QLatin1String(row.fs));
        ASSERT_TRUE(d);
        EXPECT_EQ(d->edit("node")->text(), node);
        for (const auto &[name, value] : row.set) {
            // A name that belongs to no combo box is taken for an edit. A value missing from the
            // list makes findText return -1, which leaves the combo box without a selection.
            if (QComboBox *c = d->findChild<QComboBox *>(QLatin1String(name)))
                c->setCurrentIndex(c->findText(QLatin1String(value)));
            else
                d->edit(name)->setText(QLatin1String(value));
        }
        // Emptied after the dialog is open, so that the first command recorded is the one OK sends
        // and not a request made while opening.
        rec->clear();
        d->okbut->click();
        // The command need not be out when click() returns, so the test waits for it before
        // looking at its text.
        ASSERT_TRUE(spinUntil([&] { return !sent().isEmpty(); })) << row.tail;
        EXPECT_EQ(sent().value(0), QStringLiteral("repl no ") + node + u' ' + QLatin1String(row.tail));
        EXPECT_TRUE(spinUntil([d] { return !d->isVisible(); })) << row.tail;
    }
}

TEST_F(Replication, RebuildSendsNoSettingAndChangeFollowsTheStatus)
{
    Tnoderepl_f *w = open<Tnoderepl_f>();
    EXPECT_EQ(w->replstatus->text(), QStringLiteral("Enabled"));
    EXPECT_EQ(w->combotarget->currentText(), QStringLiteral("REMOTE1"));
    EXPECT_EQ(w->combobackup->currentText(), QStringLiteral("ALL_DATA"));
    EXPECT_EQ(w->combohsm->currentText(), QStringLiteral("NONE"));
    EXPECT_EQ(w->edretention->text(), QStringLiteral("30"));
    EXPECT_GT(w->hgno->hg->rowcount(), 0);
    // updatecontent() fills the drop-downs again from code. That must not pass for a choice by the
    // user, which would send a set command for a value the server already has.
    rec->clear();
    w->updatecontent();
    EXPECT_EQ(changes(), QStringList());

    // The button takes its direction from the status shown. The first click sends disable and the
    // label turns to "Disabled"; the second click, on the same button, therefore sends enable. The
    // recorder is emptied between them so that each list holds one command.
    ASSERT_TRUE(w->butchange->isEnabled());
    rec->clear();
    w->butchange->click();
    EXPECT_EQ(changes(), QStringList{QStringLiteral("disable replication")});
    EXPECT_EQ(w->replstatus->text(), QStringLiteral("Disabled"));
    rec->clear();
    w->butchange->click();
    EXPECT_EQ(changes(), QStringList{QStringLiteral("enable replication")});
    EXPECT_EQ(field(0, QStringLiteral("SELECT OUTBOUND_REPL FROM STATUS")), QStringLiteral("Enabled"));
}

TEST_F(Replication, FailedStatusReadLeavesChangeDisabled)
{
    // Set before the window opens, so that its first reading of the status is already answered
    // with return code 11.
    sim::Fault f;
    f.kind = sim::FaultKind::ReturnCode;
    f.reqKind = u'S';
    f.rc = 11;
    svc->addFault(f);
    Tnoderepl_f *w = open<Tnoderepl_f>();
    EXPECT_FALSE(w->butchange->isEnabled());
    rec->clear();
    // The handler is called directly because click() on a disabled button does nothing. This
    // checks that the handler itself refuses an unknown status.
    w->butchangeClick();
    EXPECT_EQ(changes(), QStringList());
    svc->clearFaults();
}

TEST_F(Replication, TargetQuestionAndRetention)
{
    Tnoderepl_f *w = open<Tnoderepl_f>();
    // The entry of a single blank stands for no target server. Picking it and answering Yes sends
    // "set replserver" without a name.
    const int blank = w->combotarget->findText(QStringLiteral(" "));
    ASSERT_GE(blank, 0);

    // No: nothing is sent and the drop-down shows the target again.
    rec->clear();
    w->combotarget->setCurrentIndex(blank);
    // The answer is set up before the handler runs, because the handler does not return until its
    // question has been answered.
    ui->answer(plat::Answer::No);
    w->combotargetChange();
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("This is a major change, are you sure you want to change it?"));
    EXPECT_EQ(changes(), QStringList());
    EXPECT_EQ(w->combotarget->currentText(), QStringLiteral("REMOTE1"));

    // Yes: the target goes.
    w->combotarget->setCurrentIndex(blank);
    ui->answer(plat::Answer::Yes);
    w->combotargetChange();
    EXPECT_EQ(changes(), QStringList{QStringLiteral("set replserver")});
    EXPECT_EQ(field(0, QStringLiteral("SELECT TARGET_REPL_SERVER_NAME FROM STATUS")), QString());

    // A retention that is not a whole number of days is refused before anything is sent.
    rec->clear();
    w->edretention->setText(QStringLiteral("7d"));
    // This Ok closes the message about "7d". The second press of the button, with 14, shows no
    // message and needs no answer, and since the refused value sent nothing the list holds the
    // second command alone.
    ui->answer(plat::Answer::Ok);
    w->butretset->click();
    EXPECT_EQ(changes(), QStringList());
    w->edretention->setText(QStringLiteral("14"));
    w->butretset->click();
    EXPECT_EQ(changes(), QStringList{QStringLiteral("set replretention 14")});
    EXPECT_EQ(field(0, QStringLiteral("SELECT REPL_RETENTION FROM STATUS")), QStringLiteral("14"));

    rec->clear();
    w->combohsm->setCurrentIndex(w->combohsm->findText(QStringLiteral("ALL_DATA")));
    // The command is the given prefix followed by the text selected in the combo box, so the
    // prefix has to end in a blank.
    w->ruleChange(w->combohsm, "set spreplruledefault ", "done");
    EXPECT_EQ(changes(), QStringList{QStringLiteral("set spreplruledefault ALL_DATA")});
    EXPECT_EQ(field(0, QStringLiteral("SELECT DEFAULT_REPL_RULE_SPACEMAN FROM STATUS")),
              QStringLiteral("ALL_DATA"));
}

TEST_F(Replication, FileSpacesFollowTheNodeRowAndTheirEditsNameTheFileSpace)
{
    Tnoderepl_f *w = open<Tnoderepl_f>();
    const QString node = w->hgno->hg->cell(1);
    EXPECT_EQ(w->fipanel->title(), QStringLiteral("Filespaces for ") + node);
    ASSERT_GT(w->hgfi->hg->rowcount(), 0);
    const QString fsid = w->hgfi->hg->cell(1);
    // The node and file space go in as a literal, which no marker of the template reaches.
    const QString object = korv::templateliteral(node + u' ' + fsid);
    // The first argument is the grid column: 3 edits the rule state of backup data, 6 the rule of
    // space-managed data. The marker $$$ stays in the text for the value typed into the cell.
    EXPECT_EQ(w->getcmd(3, 0), QStringLiteral("upd fi %1 nametype=fsid datatype=back replstate=$$$").arg(object));
    EXPECT_EQ(w->getcmd(6, 0), QStringLiteral("upd fi %1 nametype=fsid datatype=spacem replrule=$$$").arg(object));
    EXPECT_EQ(w->getquery(2, 0), QStringLiteral("q fi %1 %2 nametype=fsid f=d").arg(node, fsid));

    // The command as the cell edit sends it changes the file space.
    ASSERT_TRUE(w->myperformcmd(
        QStringLiteral("upd fi %1 %2 nametype=fsid datatype=arch replstate=PURGEDATA").arg(node, fsid),
        QString()));
    // Reads the archive column, so a command that landed on another data type would fail here.
    EXPECT_EQ(
        field(0,
              QStringLiteral("SELECT AR_REPLRULE_STATE FROM FILESPACES WHERE NODE_NAME=? AND FILESPACE_ID=?"),
              {node, fsid.toInt()}),
        QStringLiteral("PURGEDATA"));
}

// Presses and releases button on row of a grid as the user does.
void clickrow(Theadgrid_f *hg, int row, Qt::MouseButton button)
{
    QAbstractItemView *view = hg->localgrid;
    const QModelIndex at = view->model()->index(row, 1);
    // The row has to be scrolled into view first, or visualRect would give a place outside the
    // viewport and the press would miss it.
    view->scrollTo(at);
    const QPoint pos = view->visualRect(at).center();
    QTest::mousePress(view->viewport(), button, {}, pos);
    QTest::mouseRelease(view->viewport(), button, {}, pos);
}

// The file spaces shown are always the node's they were read for: a failed or unfinished read
// for another node leaves nothing of the last node to edit or replicate under the new caption.
TEST_F(Replication, FileSpacesOfTheLastNodeNeverServeTheNext)
{
    Tnoderepl_f *w = open<Tnoderepl_f>();
    w->show();
    Theadgrid_f *nodes = w->hgno->hg;
    Theadgrid_f *fs = w->hgfi->hg;
    // The test clicks rows 1, 2 and 0, so it needs at least three nodes.
    ASSERT_GT(nodes->rowcount(), 2);
    ASSERT_GT(fs->rowcount(), 0);
    const QString failing = nodes->cellat(1, 1);
    // The fault names the node in its select, so the read for row 1 fails while those for rows 2
    // and 0 succeed without the fault being cleared.
    svc->addFault(*sim::parseFault(
        QStringLiteral("rc=12@S:select filespace_name,filespace_id,bk_replrule_name,bk_replrule_state,"
                       "ar_replrule_name,ar_replrule_state,sp_replrule_name,sp_replrule_state,last_repl_comp "
                       "from filespaces where node_name='%1'")
            .arg(failing)));
    const QStringList before = changes();
    clickrow(nodes, 1, Qt::LeftButton);
    EXPECT_EQ(w->fipanel->title(), QStringLiteral("Filespaces for ") + failing);
    EXPECT_EQ(fs->rowcount(), 0);
    // Tells a failed read from a node that has no file spaces, as both leave the grid with no
    // rows.
    EXPECT_TRUE(fs->notread());
    EXPECT_TRUE(w->getcmd(3, 0).isEmpty());
    EXPECT_TRUE(w->getquery(2, 0).isEmpty());
    w->Replicatefilespace1Click();
    EXPECT_EQ(changes(), before);

    // While the next node's read is out, its caption stands over no rows.
    const QString next = nodes->cellat(1, 2);
    const std::shared_ptr<sim::HoldGate> gate = svc->hold(u'S');
    bool held = false;
    // The click below does not return until the read is done, so the half-finished state can be
    // seen only from inside it. This callback runs from the event loop while the read waits at the
    // gate, checks the window and then opens the gate; without release() the read would stay held.
    QTimer::singleShot(0, w, [&] {
        held = gate->waitArrived();
        EXPECT_EQ(w->fipanel->title(), QStringLiteral("Filespaces for ") + next);
        EXPECT_EQ(fs->rowcount(), 0);
        EXPECT_TRUE(w->getcmd(3, 0).isEmpty());
        gate->release();
    });
    clickrow(nodes, 2, Qt::LeftButton);
    // Proves that the callback ran during the click and met the held request. Otherwise its checks
    // might have been skipped unnoticed.
    EXPECT_TRUE(held);
    EXPECT_GT(fs->rowcount(), 0);

    // A right click on another node row shows that node's file spaces, which its commands name.
    clickrow(nodes, 0, Qt::RightButton);
    const QString node = nodes->cellat(1, 0);
    EXPECT_EQ(w->fipanel->title(), QStringLiteral("Filespaces for ") + node);
    // Both sides are sorted, so the order of the rows in the grid does not matter here.
    QStringList shown = column(*fs, 0);
    shown.sort();
    EXPECT_EQ(shown, db(0, QStringLiteral("SELECT FILESPACE_NAME FROM FILESPACES WHERE NODE_NAME=? ORDER BY 1"),
                        {node}));
    EXPECT_EQ(w->getcmd(3, 0), QStringLiteral("upd fi %1 nametype=fsid datatype=back replstate=$$$")
                                   .arg(korv::templateliteral(node + u' ' + fs->cell(1))));
}

TEST_F(Replication, HistoryFollowsTheNodeAndRunningShowsTheLastDaysUnfinished)
{
    const QStringList nodes =
        db(0, QStringLiteral("SELECT DISTINCT NODE_NAME FROM REPLICATIONVIEW ORDER BY 1"));
    ASSERT_FALSE(nodes.isEmpty());
    auto *h = new Treplhist_f(nullptr);
    windows.append(h);
    // Set before settarget, which reads the nodes and picks this one. With several nodes, taking
    // the last shows that the window did not simply stay on the first.
    h->initselect = nodes.last();
    h->settarget(QStringLiteral("SRV1"), 0);
    EXPECT_EQ(h->nodecombo->currentText(), nodes.last());
    // The first check finds rows of other nodes, the row count after it finds rows of this node
    // that are missing.
    EXPECT_EQ(column(*h->list->hg, 0), QStringList(h->list->hg->rowcount(), nodes.last()));
    EXPECT_EQ(h->list->hg->rowcount(),
              db(0, QStringLiteral("SELECT PROC_ID FROM REPLICATIONVIEW WHERE NODE_NAME=?"), {nodes.last()})
                  .size());

    // Started within the last day with bytes still to send: not the one running since the day
    // before, not the finished ones.
    auto *r = new Treplrunning_f(nullptr);
    windows.append(r);
    r->settarget(QStringLiteral("SRV1"), 0);
    const QStringList expected =
        db(0,
           QStringLiteral("SELECT NODE_NAME FROM REPLICATIONVIEW WHERE END_TIME IS NULL AND "
                          "START_TIME>? ORDER BY START_TIME"),
           {sim::ispTimestamp(korv::clock().now().addDays(-1))});
    // Exactly one match is required, so that the comparison below cannot pass with two empty
    // lists.
    ASSERT_EQ(expected.size(), 1);
    EXPECT_EQ(column(*r->list->hg, 2), expected);
    EXPECT_FALSE(r->list->hg->cell(6).isEmpty());
}

} // namespace
