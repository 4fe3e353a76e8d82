// The node action dialogs and the copy dialog: their commands by server version and control
// values, the edge cases of each command, and the simulated server accepting every one.
#include "clients/allnodes2.h"
#include "clients/copynode.h"
#include "clients/deactivatedata.h"
#include "clients/expdir_node.h"
#include "clients/expseq_node.h"
#include "clients/genbackupset.h"
#include "clients/import_node.h"
#include "clients/movenodedata.h"
#include "clients/nodeforms.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "tests/clients/clientsfixture.h"

#include <QAction>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using testsupport::spinUntil;

namespace {

using Values = QList<std::pair<const char *, const char *>>;

// One row of a runcases() table: the dialog is opened at vers, values go into its controls in list
// order, and the command sent must equal expected in full.
struct Case
{
    // Three digits, one for each part of the version: 633 is 6.3.3.
    int vers;
    Values values;
    const char *expected; // "%1" stands for the node
};

// Drives a dialog the way a user does: open() sets the version, shows the form and fills it, ok()
// presses the button and returns the accepted command, and runcases() repeats both for a table.
// open() returns null when the dialog does not begin or never shows, so callers check the pointer
// before they use it.
struct NodeActions : testsupport::ClientsSim
{
    QString nas;

    void SetUp() override
    {
        ClientsSim::SetUp();
        // A fatal failure in the base SetUp() only returns from that function, so it has to be
        // tested here before the lookup goes on.
        if (HasFatalFailure())
            return;
        nas = nodeof("NAS");
        ASSERT_FALSE(nas.isEmpty());
    }

    // Opens D for the node (and a file space id), at the version, and fills in the values: a
    // text for an edit or an editable drop-down, the item for a list ("" chooses none).
    template <class D>
    D *open(int vers, const QString &text1, const Values &values, const QString &text2 = {})
    {
        // Set before the dialog is constructed, so that it begins and builds its command under the
        // version of the case.
        setversion(0, vers);
        auto *d = new D(nullptr);
        // Recorded before the early returns below, so a dialog that fails to begin is still known
        // to the fixture.
        dialogs.append(d);
        if (!d->begindialog(text1, text2))
            return nullptr;
        d->show();
        if (!spinUntil([d] { return d->formshown(); }))
            return nullptr;
        for (const auto &[name, value] : values) {
            QWidget *w = d->control(name);
            const QString text = QString::fromUtf8(value);
            if (auto *e = qobject_cast<QLineEdit *>(w)) {
                e->setText(text);
            } else if (auto *c = qobject_cast<QComboBox *>(w)) {
                // findText() looks for the whole item text by default and gives -1 when there is
                // none, the same index that an empty value selects on purpose.
                if (c->isEditable())
                    c->setEditText(text);
                else
                    c->setCurrentIndex(text.isEmpty() ? -1 : c->findText(text));
                // Tells a deliberate empty choice from an item the list does not hold. It is an
                // EXPECT because the ASSERT macros return without a value and cannot be used in a
                // function that returns a pointer.
                EXPECT_TRUE(c->isEditable() || text.isEmpty() || c->currentIndex() >= 0)
                    << name << " " << value;
            }
        }
        return d;
    }

    // Presses OK; with started, the box that confirms the start is answered. The command the
    // server accepted (the dialog closed), empty when none was accepted.
    QString ok(Tblockform *d, bool started)
    {
        // Cleared before the click, so that sent().value(0) is the first command of this press and
        // not one from opening the form.
        rec->clear();
        // The answer has to be waiting before the click, because the confirming box can come up
        // while click() is still running.
        if (started)
            ui->answer(plat::Answer::Ok);
        d->okbut->click();
        spinUntil([d] { return !d->isVisible(); });
        EXPECT_FALSE(d->isVisible()) << sent().value(0).toStdString();
        // A dialog still visible counts as a refusal, even if a command went out. value(0) of an
        // empty list is an empty string, so nothing sent gives the same result.
        return d->isVisible() ? QString() : sent().value(0);
    }

    // Each case gets a new dialog, but what the accepted commands changed on the server stays for
    // the next case. A dialog that fails to open ends the table, not the calling test.
    template <class D> void runcases(std::span<const Case> cases, bool started, const QString &node)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.expected);
            D *d = open<D>(c.vers, node, c.values);
            ASSERT_NE(d, nullptr);
            const QString expected = QString::fromUtf8(c.expected);
            // arg() warns when the text has no place marker, as with the import commands, so such
            // a text is compared as it is.
            EXPECT_EQ(ok(d, started), expected.contains(u"%1") ? expected.arg(node) : expected);
        }
    }
};

} // namespace

// Values a version does not support are filled in on purpose: at 530 the pitd date must not reach
// the command. No case sets the retention, so ret='365' is the dialog's own default. '/a /b' is
// quoted for its blank, while /vol/vol1 goes out bare.
TEST_F(NodeActions, GenerateBackupset)
{
    const Case cases[] = {
        // An empty prefix is "A"; below 5.4 the point in time, data type and TOC rows are left out.
        {530,
         {{"dev", "LTOCLASS"}, {"pitd", "01/31/2026"}},
         "gen backupset %1 A * dev=LTOCLASS scr=Yes ret='365'"},
        {810,
         {{"prefix", "WEEKLY"},
          {"filespace", "/vol/vol1"},
          {"dev", "LTOCLASS"},
          {"desc", "Full set"},
          {"toc", "Yes"},
          {"tocmg", ""}},
         "gen backupset %1 WEEKLY /vol/vol1 dev=LTOCLASS scr=Yes ret='365' desc='Full set' datat=File "
         "toc=Yes "
         "allowshred=No"},
        // The device class row starts at 5.2.
        {510, {{"filespace", "/a /b"}}, "gen backupset %1 A '/a /b' scr=Yes ret='365'"},
    };
    runcases<Tgenbackupset_f>(cases, true, nas);
    // Only the 810 case used the prefix WEEKLY, so exactly one set of this node may match; the
    // sets with prefix A do not fit the pattern.
    EXPECT_EQ(
        field(0,
              QStringLiteral(
                  "SELECT count(*) FROM BACKUPSETS WHERE NODE_NAME=? AND BACKUPSET_NAME LIKE 'WEEKLY.%'"),
              {nas}),
        QStringLiteral("1"));
}

TEST_F(NodeActions, ExportToMediaAndToServer)
{
    // enc=AES is sent at 810 without being filled in and is missing at 520, where the tod value is
    // dropped too.
    const Case seq[] = {
        {810, {{"dev", "LTOCLASS"}}, "exp node %1 filed=None dev=LTOCLASS scratch=Yes enc=AES"},
        {520,
         {{"fsid", "1,2"}, {"preview", "Yes"}, {"dev", "LTOCLASS"}, {"tod", "today"}},
         "exp node %1 fsid='1,2' filed=None preview=Yes dev=LTOCLASS scratch=Yes"},
    };
    runcases<Texpseq_node_f>(seq, true, nas);
    // Both cases hold the same values, so the difference comes from the version alone: enc and
    // exportid go out at 550 and not at 520.
    const Case dir[] = {
        {550,
         {{"tos", "REMOTE1"}, {"merge", "Yes"}, {"exportid", "NODEEXP1"}},
         "exp node %1 filed=None tos=REMOTE1 merge=Yes enc=AES exportid='NODEEXP1'"},
        {520,
         {{"tos", "REMOTE1"}, {"merge", "Yes"}, {"exportid", "NODEEXP1"}},
         "exp node %1 filed=None tos=REMOTE1 merge=Yes"},
    };
    runcases<Texpdir_node_f>(dir, true, nas);
}

TEST_F(NodeActions, ImportSendsEveryValueAtAnyLevel)
{
    const Values all{{"files", "/data"},  {"hexfiles", "2F64"},  {"domains", "STANDARD"},
                     {"preview", "Yes"},  {"dev", "LTOCLASS"},   {"dates", "Relative"},
                     {"vol", "EXP001L6"}, {"replacedef", "Yes"}, {"merge", "No"}};
    const char *expected = "imp node files='/data' hexfiles='2F64' domains='STANDARD' filed=None preview=Yes "
                           "dev=LTOCLASS dates=Relative vol='EXP001L6' replacedef=Yes merge=No";
    // The lowest and the highest version share one expected text, so a row that became dependent
    // on the version would fail one of them.
    const Case cases[] = {{510, all, expected}, {810, all, expected}};
    runcases<Timport_node_f>(cases, true, QString());
    // A node given goes after the verb.
    auto *d = open<Timport_node_f>(810, nas, {{"dev", "LTOCLASS"}});
    ASSERT_NE(d, nullptr);
    // preview=No and dates=Absolute are defaults sent without being chosen; replacedef and merge
    // stay out of the command until they have a value.
    EXPECT_EQ(ok(d, true),
              QStringLiteral("imp node %1 filed=None preview=No dev=LTOCLASS dates=Absolute").arg(nas));
}

// The page in front when OK is pressed decides between one node with its file space and a list of
// nodes without any.
TEST_F(NodeActions, MoveNodedataByTab)
{
    const QString other = field(0, QStringLiteral("SELECT min(NODE_NAME) FROM NODES"));
    // Opened for a file space: the selected file spaces tab with the id.
    auto *d = open<Tmovenodedata_f>(810, nas, {{"from", "TAPEPOOL"}, {"tostgpool", "FILEPOOL"}},
                                    QStringLiteral("3"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pages->currentIndex(), Tmovenodedata_f::kSelectedPage);
    EXPECT_EQ(d->combo("onenode")->currentText(), nas);
    // At its first size both tab captions show whole, without scroll arrows.
    const QTabBar *bar = d->pages->tabBar();
    // QTabBar keeps its scroll buttons as children even when they are not needed, so their
    // visibility is tested and not their existence.
    for (const QToolButton *arrow : bar->findChildren<QToolButton *>())
        EXPECT_FALSE(arrow->isVisible());
    for (int i = 0; i < bar->count(); ++i)
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
    // Tabs can also be squeezed to fit, so the width the bar asks for is compared with the width
    // it got.
    EXPECT_LE(bar->sizeHint().width(), bar->width());
    EXPECT_EQ(
        ok(d, false),
        QStringLiteral("mov node %1 from=TAPEPOOL tostgpool=FILEPOOL fsid='3' typ=Any maxpr='1'").arg(nas));

    // The all file spaces tab sends no file space, whatever the other tab holds.
    const QByteArray both = (nas + QStringLiteral(", ") + other).toLatin1();
    // Values holds bare character pointers, so the joined names live in a named byte array that
    // outlasts the call. The blank after the comma is gone in the command.
    d = open<Tmovenodedata_f>(810, nas,
                              {{"multinode", both.constData()},
                               {"from", "TAPEPOOL"},
                               {"tostgpool", "FILEPOOL"},
                               {"fi", "/home"},
                               {"typ", "Backup"},
                               {"recons", "Yes"}},
                              QStringLiteral("3"));
    ASSERT_NE(d, nullptr);
    // Done after the filling, so the file space and the id 3 are still in the form when the
    // command is built from the other page.
    d->pages->setCurrentIndex(Tmovenodedata_f::kAllPage);
    EXPECT_EQ(
        ok(d, false),
        QStringLiteral("mov node %1,%2 from=TAPEPOOL tostgpool=FILEPOOL typ=Backup maxpr='1' recons=Yes")
            .arg(nas, other));

    // Without a source pool the server refuses, and the dialog stays open with its input.
    d = open<Tmovenodedata_f>(810, nas, {{"tostgpool", "FILEPOOL"}});
    ASSERT_NE(d, nullptr);
    // ok() expects the dialog to close, so the button is pressed by hand here. Nothing spins the
    // event loop before the checks: the command must be out when click() returns, and the whole
    // list is compared to show there was just one.
    rec->clear();
    d->okbut->click();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("mov node %1 tostgpool=FILEPOOL typ=Any maxpr='1'").arg(nas)});
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->combo("tostgpool")->currentText(), QStringLiteral("FILEPOOL"));
}

TEST_F(NodeActions, DeactivateData)
{
    // The date is filled in for both versions, but at 520 the command ends after the node name.
    const Case cases[] = {
        {810,
         {{"todate", "06/30/2026"}, {"totime", "23:59"}},
         "deactivate data %1 todate='06/30/2026' totime='23:59'"},
        {520, {{"todate", "06/30/2026"}}, "deactivate data %1"},
    };
    runcases<Tdeactivatedata_f>(cases, false, nas);
}

// Tests the command builder alone, without dialog or server. One record is used throughout and
// only its version changes, so each part that disappears is due to the version.
TEST(NodeCommands, CopyNode)
{
    korv::CopyNode v;
    v.name = QStringLiteral("COPY1");
    v.password = QStringLiteral("two words");
    v.type = QStringLiteral("CLIENT");
    // Brings its own leading blank, since it is set directly behind the type.
    v.parms = QStringLiteral(" contact='x'");
    v.dedupclient = true;
    v.dedup = QStringLiteral("SERVERONLY");
    v.sync = QStringLiteral("Yes");
    struct Case
    {
        int vers;
        const char *expected;
    };
    // Going down, 620 loses sync and 610 loses dedup as well, although both fields stay filled.
    const Case cases[] = {{633, "reg no COPY1 'two words' type=CLIENT contact='x' dedup=SERVERONLY sync=Yes"},
                          {620, "reg no COPY1 'two words' type=CLIENT contact='x' dedup=SERVERONLY"},
                          {610, "reg no COPY1 'two words' type=CLIENT contact='x'"}};
    for (const Case &c : cases) {
        v.tsmvers = c.vers;
        EXPECT_EQ(korv::copynodecommand(v).text, QLatin1String(c.expected));
    }
    // Everything else is still filled from the loop, so the missing password alone causes the
    // refusal.
    v.password.clear();
    EXPECT_EQ(korv::copynodecommand(v).error,
              QStringLiteral("The name and password of the new node must be enterd"));
}

TEST_F(NodeActions, CopyRegistersTheSourcesSettings)
{
    // Without a password nothing is sent; the dialog stays.
    auto *d = open<Tcopynode_f>(810, nas, {{"ednodename", "NASCOPY"}});
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->nodelab->text(), QStringLiteral("Copying node: ") + nas);
    rec->clear();
    // Answers the Info box that the click brings up in place of a command.
    ui->answer(plat::Answer::Ok);
    d->okbut->click();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Info"));
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The name and password of the new node must be enterd"));

    // A NAS source: its type, its settings, no deduplication; the password a blank keeps whole.
    d->edit("edpasswd")->setText(QStringLiteral("new pass"));
    // The same dialog goes on after the refusal, so the name NASCOPY typed earlier must still be
    // there.
    const QString cmd = ok(d, false);
    EXPECT_TRUE(cmd.startsWith(QStringLiteral("reg no NASCOPY 'new pass' type=NAS passexp=")))
        << cmd.toStdString();
    EXPECT_FALSE(cmd.contains(QStringLiteral("dedup=")));
    EXPECT_FALSE(cmd.contains(QStringLiteral("sessionsec")));
    EXPECT_FALSE(cmd.contains(QStringLiteral("userid")));
    const QString contact = QStringLiteral("SELECT CONTACT FROM NODES WHERE NODE_NAME=?");
    // Compared with the source node's own row, so the test does not depend on what the contact is.
    EXPECT_EQ(field(0, contact, {QStringLiteral("NASCOPY")}), field(0, contact, {nas}));
    EXPECT_EQ(field(0, QStringLiteral("SELECT NODETYPE FROM NODES WHERE NODE_NAME='NASCOPY'")),
              QStringLiteral("NAS"));

    // A client node on 6.3.3: its deduplication and the LDAP choice go with it.
    const QString client =
        field(0, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE NODETYPE='CLIENT'"));
    d = open<Tcopynode_f>(633, client, {{"ednodename", "CLICOPY"}, {"edpasswd", "pw1"}, {"sync", "No"}});
    ASSERT_NE(d, nullptr);
    const QString cmd2 = ok(d, false);
    EXPECT_TRUE(cmd2.startsWith(QStringLiteral("reg no CLICOPY pw1 type=CLIENT "))) << cmd2.toStdString();
    // The deduplication value comes from whichever client node was picked, so either one is
    // accepted; sync has to be last.
    EXPECT_TRUE(cmd2.endsWith(QStringLiteral(" dedup=SERVERONLY sync=No")) ||
                cmd2.endsWith(QStringLiteral(" dedup=CLIENTORSERVER sync=No")))
        << cmd2.toStdString();
}

TEST_F(NodeActions, TheOverviewRunsEachForItsNode)
{
    // Set before the window is created, so its actions are judged at this version.
    setversion(0, 810);
    std::unique_ptr<Tallnodes2_f> win(new Tallnodes2_f(nullptr, true, Tallnodes2_f::kWinnum));
    win->settarget(QStringLiteral("SRV1"), 0);
    const int r = win->hg->locaterow(1, nas);
    ASSERT_GE(r, 0);
    const struct
    {
        const char *action;
        const char *caption;
        bool withnode;
    } entries[] = {
        {"copynode", "Copy node", true},
        {"deactivate", "Deactivate data for a node", true},
        {"expseq", "Export node to sequential media", true},
        {"expdir", "Export node directly to server", true},
        {"genbackupset", "Generate a new backupset", true},
        {"importnode", "Import a node", false},
        {"movenodedata", "Move nodedata", true},
    };
    for (const auto &e : entries) {
        SCOPED_TRACE(e.action);
        // The row is located again in each turn, so the selection does not rely on an index found
        // earlier.
        win->hg->selectrow(win->hg->locaterow(1, nas));
        // Called after the selection, so that the enabled state tested below belongs to this row.
        win->list->adjustactions();
        QAction *a = win->list->action(QLatin1String(e.action));
        ASSERT_TRUE(a && a->isEnabled());
        // Cancel is queued before the trigger, so the dialog is opened and left without starting
        // anything.
        ui->answer(plat::Answer::Cancel);
        a->trigger();
        // back() on an empty container is undefined, hence the fatal check. Earlier boxes stay in
        // the list, so the caption below is what ties the last one to this action.
        ASSERT_FALSE(ui->shown().empty());
        EXPECT_EQ(ui->shown().back().caption, QStringLiteral("SRV1 : ") + QLatin1String(e.caption));
        // The import opens with an empty text although a node is selected; the other actions must
        // pass the node's name on.
        EXPECT_EQ(ui->shown().back().text, e.withnode ? nas : QString());
    }
}
