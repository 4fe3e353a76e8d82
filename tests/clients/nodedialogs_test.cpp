// The register and update node dialogs: their commands by version and type, quoting and
// refusals, presets kept on the collector, and the node's road through the all node overview
// (register from a preset, update, rename, lock, unlock, remove).
#include "clients/allnodes2.h"
#include "clients/nodeforms.h"
#include "clients/nodepresets.h"
#include "clients/regnode.h"
#include "clients/updnode.h"
#include "core/gettext.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "sim/collector/collector.h"
#include "tests/clients/clientsfixture.h"
#include "wire/trace.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::spinUntil;

namespace {

// Holds steady what the command cases share, so that a case differs in type, version and user id
// choice alone. The default "Userid=Nodename" comes out as userid=node1, "None" as userid=none.
korv::RegNode regnode(const char *type, int vers, const char *userid = "Userid=Nodename")
{
    korv::RegNode v;
    v.name = QStringLiteral("node1");
    v.password = QStringLiteral("secret1");
    v.type = QLatin1String(type);
    v.userid = QLatin1String(userid);
    // Set for every type and version on purpose: whether it reaches the command is the builder's
    // decision, and the cases below expect it in one of three.
    v.dedup = QStringLiteral("SERVERONLY");
    // Brings its own leading blank, as the expected commands hold a single blank in front of
    // forcep.
    v.forcep = QStringLiteral(" forcep=NO");
    v.tsmvers = vers;
    return v;
}

struct Dialogs : testsupport::ClientsSim
{
    // Stays null in the tests that never open the overview, and turns null if the window goes
    // first, so the delete in TearDown() is harmless in either case.
    QPointer<Tallnodes2_f> win;

    void TearDown() override
    {
        // Row commands still under way belong to the window, so they are waited for before it is
        // deleted; the base, which brings the simulated collector, goes last.
        rowcommandsdone();
        delete win.data();
        ClientsSim::TearDown();
    }
    sim::FileStore files() { return svc->collector().files(sim::Area::Files); }
    // The column is pasted into the SQL because a placeholder can stand for a value but not for a
    // column; that also allows an expression such as upper(LOCKED). The name is bound. An empty
    // result for NODE_NAME is how the tests see that a node does not exist.
    QString node(const QString &name, const char *column)
    {
        return field(0, QStringLiteral("SELECT %1 FROM NODES WHERE NODE_NAME=?").arg(QLatin1String(column)),
                     {name});
    }
    // Runs an action on the selected row as its menu entry would. The ASSERTs leave just this
    // helper, not the calling test, so a missing or disabled action is reported here and the test
    // goes on to its own checks.
    void trigger(const char *action)
    {
        win->list->adjustactions();
        QAction *a = win->list->action(QLatin1String(action));
        ASSERT_NE(a, nullptr) << action;
        // QAction::trigger() does nothing on a disabled action, which would otherwise show up
        // later as a command that was never sent.
        ASSERT_TRUE(a->isEnabled()) << action;
        a->trigger();
    }
    // Looks the name up in column 1, the node name. Without a match the selection stays as it was
    // and the result is false, so callers assert it before they trigger anything on the row.
    bool select(const QString &name)
    {
        const int r = win->hg->locaterow(1, name);
        if (r >= 0)
            win->hg->selectrow(r);
        return r >= 0;
    }
};

} // namespace

// Needs no simulator: the builders turn values into text. Whole commands are compared, so the
// order of the parameters counts as much as their values.
TEST(NodeCommands, RegisterByVersionAndType)
{
    struct Case
    {
        korv::RegNode v;
        const char *expected;
    };
    // The deduplication parameter depends on both version and type: absent for Client at 510,
    // present for Client at 620, absent again for NAS at 620.
    const Case cases[] = {
        {regnode("Client", 510), "reg no node1 secret1 type=Client userid=node1 forcep=NO"},
        {regnode("Client", 620), "reg no node1 secret1 type=Client userid=node1 dedup=SERVERONLY forcep=NO"},
        {regnode("NAS", 620, "None"), "reg no node1 secret1 type=NAS userid=none forcep=NO"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(korv::regnodecommand(c.v).text, QLatin1String(c.expected));
    // A password with a blank, quotes or "=" stays one value; one that cannot travel is refused.
    korv::RegNode v = regnode("Client", 510);
    // The blank is what calls for quotes, as secret1 above travels bare. Inside them a single
    // quote is doubled: it's mine becomes 'it''s mine'.
    v.password = QStringLiteral("it's mine");
    EXPECT_EQ(korv::regnodecommand(v).text,
              QStringLiteral("reg no node1 'it''s mine' type=Client userid=node1 forcep=NO"));
    // The quote after x is doubled and the double quote gets a backslash, so the server reads x'
    // type=server " as one password and the type stays Client.
    v.password = QStringLiteral("x' type=server \"");
    EXPECT_EQ(korv::regnodecommand(v).text,
              QStringLiteral("reg no node1 'x'' type=server \\\"' type=Client userid=node1 forcep=NO"));
    // No blank and no quote here: the "=" alone is enough to have the value quoted, or it would
    // read as a parameter of its own.
    v.password = QStringLiteral("type=server");
    EXPECT_EQ(korv::regnodecommand(v).text,
              QStringLiteral("reg no node1 'type=server' type=Client userid=node1 forcep=NO"));
    v.password = QStringLiteral("line\nbreak");
    // An empty text is the builder's sign of refusal; a line break has no quoted form that it
    // would send.
    EXPECT_TRUE(korv::regnodecommand(v).text.isEmpty());
    // Starts again from good values, so that the refusal below can come from the name alone and
    // not from the password left over.
    v = regnode("Client", 510);
    // A blank in the name is refused, not quoted as it is in a password.
    v.name = QStringLiteral("bad name");
    EXPECT_TRUE(korv::regnodecommand(v).text.isEmpty());

    // The ready-made parameters, with their leading blank, are taken over as they stand; dedup and
    // sync follow them. With the flag true and version 633 both appear, with false and 620 neither
    // does.
    EXPECT_EQ(korv::updnodecommand(QStringLiteral("N1"), QStringLiteral(" con='x'"), true,
                                   QStringLiteral("SERVERONLY"), QStringLiteral("Yes"), 633)
                  .text,
              QStringLiteral("upd node N1 con='x' dedup=SERVERONLY sync=Yes"));
    EXPECT_EQ(korv::updnodecommand(QStringLiteral("N1"), {}, false, QStringLiteral("SERVERONLY"),
                                   QStringLiteral("Yes"), 620)
                  .text,
              QStringLiteral("upd node N1"));
    // An empty password gives no command at all, so the forcep part is never sent by itself.
    EXPECT_TRUE(
        korv::nodepasswordcommand(QStringLiteral("N1"), {}, QStringLiteral(" forcep=NO")).text.isEmpty());
    // The password follows the same quoting as at registration: its blank puts it in quotes.
    EXPECT_EQ(korv::nodepasswordcommand(QStringLiteral("N1"), QStringLiteral("new pw"),
                                        QStringLiteral(" forcep=YES"))
                  .text,
              QStringLiteral("upd no N1 'new pw' forcep=YES"));
}

// The stages build on each other: the node registered first is the one updated, renamed, locked,
// unlocked and removed, so an ASSERT guards each point the next stage stands on.
TEST_F(Dialogs, ANodeFromAPresetThroughTheOverview)
{
    // A preset in slot 2 (by position and by name) on the collector; the drop-downs it lacks
    // take their first item.
    QStringList presets = korv::newpresets();
    // Each stored value has its trace further down: position 2 of complist shows as YES, edpassexp
    // as passexp='30', position 0 of userid as userid=none, and the name in cloptname as
    // cloptset=UNIXOPTS.
    presets = korv::savepreset(presets, 2,
                               {{QStringLiteral("complist"), QStringLiteral("2")},
                                {QStringLiteral("edcontact"), QStringLiteral("Ops team")},
                                {QStringLiteral("edpassexp"), QStringLiteral("30")},
                                {QStringLiteral("userid"), QStringLiteral("0")},
                                {QStringLiteral("cloptname"), QStringLiteral("UNIXOPTS")}},
                               QStringLiteral("Unix servers"));
    // Has to be on the collector before the dialog opens, since the presets are read while it
    // opens.
    ASSERT_TRUE(files().write(QStringLiteral("nodesettings.txt"), korv::presettext(presets).toLatin1()));
    win = new Tallnodes2_f(nullptr, true, Tallnodes2_f::kWinnum);
    win->settarget(QStringLiteral("SRV1"), 0);
    const int before = win->hg->rowcount();

    auto *reg = opendialog<Tregnode_f>();
    ASSERT_NE(reg, nullptr);
    // The name and password being registered stand above the pages, in view on each of them.
    for (int page = 0; page < reg->pages->count(); ++page) {
        // An edit that sat on a page would be visible on that page alone, so every page is brought
        // to the front in turn.
        reg->pages->setCurrentIndex(page);
        for (const char *name : {"ednodename", "edpasswd"}) {
            EXPECT_FALSE(reg->pages->isAncestorOf(reg->edit(name))) << name;
            EXPECT_TRUE(reg->edit(name)->isVisible()) << name << " on page " << page;
        }
    }
    QComboBox *config = reg->combo("configcombo");
    // One entry stands there without any preset and the used slot adds the second; the slots still
    // marked empty are not listed.
    ASSERT_EQ(config->count(), 2);
    EXPECT_EQ(config->itemText(1), QStringLiteral("Unix servers"));
    config->setCurrentIndex(1);
    // Called directly, so that the step does not depend on which signal of the combo box leads to
    // it.
    reg->configcomboChange();
    EXPECT_EQ(reg->combo("comp")->currentText(), QStringLiteral("YES"));
    EXPECT_EQ(reg->combo("cloptset")->currentText(), QStringLiteral("UNIXOPTS"));
    EXPECT_TRUE(reg->saveconfigbut->isEnabled());
    reg->edit("ednodename")->setText(QStringLiteral("newnode1"));
    reg->edit("edpasswd")->setText(QStringLiteral("Start pw1"));
    // The preset names no domain, so the form took its first item. It is read from the form and
    // put into both expected commands instead of being spelled out.
    const QString domain = reg->combo("domain")->currentText();
    // Drops what was recorded during opening, so that the first entry of sent() is the
    // registration.
    rec->clear();
    reg->okbut->click();
    // The command need not have gone out when click() returns, so the event loop runs until it has
    // been recorded.
    ASSERT_TRUE(spinUntil([&] { return !sent().isEmpty(); }));
    EXPECT_EQ(sent().value(0),
              QStringLiteral(
                  "reg no newnode1 'Start pw1' type=Client passexp='30' domain=%1 contact='Ops team' "
                  "cloptset=UNIXOPTS comp=YES archdel=YES backdel=YES keepmp=YES autofsr=YES datawrite=ANY "
                  "dataread=ANY sessioninit=CLIENTORSERVER emailaddress='' backupinit=All auth=Local ssl=Yes "
                  "splitlargeob=Yes userid=none dedup=CLIENTORSERVER forcep=NO")
                  .arg(domain));
    EXPECT_EQ(node(QStringLiteral("NEWNODE1"), "CONTACT"), QStringLiteral("Ops team"));
    // The overview is read again to show the new row. The name was typed as newnode1 and is found
    // as NEWNODE1, the form the server keeps.
    win->updatecontent();
    EXPECT_EQ(win->hg->rowcount(), before + 1);
    ASSERT_TRUE(select(QStringLiteral("NEWNODE1")));

    // Update: the current values read, the contact changed.
    auto *upd = opendialog<Tupdnode_f>(QStringLiteral("NEWNODE1"));
    ASSERT_NE(upd, nullptr);
    EXPECT_EQ(upd->edit("contact")->text(), QStringLiteral("Ops team"));

    // Read back from the node, which was registered with CLIENTORSERVER; this is what puts the
    // same value at the end of the update command.
    EXPECT_TRUE(upd->dedupclient);
    upd->edit("contact")->setText(QStringLiteral("Night shift"));
    rec->clear();
    upd->okbut->click();
    ASSERT_TRUE(spinUntil([&] { return !sent().isEmpty(); }));
    // Every value read is sent back; deduplication as this client node has it.
    EXPECT_EQ(
        sent().value(0),
        QStringLiteral(
            "upd node NEWNODE1 passexp='30' domain=%1 contact='Night shift' cloptset='UNIXOPTS' comp=YES "
            "archdel=YES backdel=YES keepmp=YES maxnummp='1' url='' autofsr=YES datawrite=ANY dataread=ANY "
            "sessioninit=CLIENTORSERVER emailaddress='' backupinit=All auth=Local ssl=Yes splitlargeob=Yes "
            "dedup=CLIENTORSERVER")
            .arg(domain));
    EXPECT_EQ(node(QStringLiteral("NEWNODE1"), "CONTACT"), QStringLiteral("Night shift"));

    // Rename through the cell editor, then lock, unlock and remove.
    win->updatecontent();
    ASSERT_TRUE(select(QStringLiteral("NEWNODE1")));
    rec->clear();
    QTimer poll;
    // trigger("rennode") does not return while the cell editor is open, so the editor is filled in
    // from a timer. A tick that finds no visible editor leaves, and the next one looks again.
    QObject::connect(&poll, &QTimer::timeout, win, [&] {
        auto *p = win->findChild<Toptions_ed_f *>();
        if (!p || !p->isVisible())
            return;
        // Stopped before the click, because a click that runs the event loop could otherwise enter
        // this handler a second time.
        poll.stop();
        p->Memo->setPlainText(QStringLiteral("NEWNODE2"));
        p->okbut->click();
    });
    // An interval of zero fires on each pass of the event loop, including the loop the editor
    // runs.
    poll.start(0);
    trigger("rennode");
    // Covers the case that no editor appeared: the timer would go on searching during the later
    // steps.
    poll.stop();
    EXPECT_EQ(sent().value(0), QStringLiteral("ren node NEWNODE1 NEWNODE2"));
    // No update is asked for here: the overview has to show the new name by itself once the rename
    // is through.
    ASSERT_TRUE(select(QStringLiteral("NEWNODE2")));

    rec->clear();
    trigger("locknode");
    ASSERT_TRUE(rowcommandsdone());
    // The whole list is compared, so a second command or a repeated one would fail as well.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("lock node 'NEWNODE2'")});
    // upper() keeps the check independent of the case in which the server stores the value.
    EXPECT_EQ(node(QStringLiteral("NEWNODE2"), "upper(LOCKED)"), QStringLiteral("YES"));
    // Selected again by name, as the row and the selection need not outlive the command before it.
    ASSERT_TRUE(select(QStringLiteral("NEWNODE2")));
    rec->clear();
    trigger("unlocknode");
    ASSERT_TRUE(rowcommandsdone());
    EXPECT_EQ(sent(), QStringList{QStringLiteral("unlock node 'NEWNODE2'")});
    EXPECT_EQ(node(QStringLiteral("NEWNODE2"), "upper(LOCKED)"), QStringLiteral("NO"));

    // Remove: the comment goes only with the node, on the node's own server.
    sim::FileStore comments = svc->collector().files(sim::Area::Comments, slots[0]);
    ASSERT_TRUE(comments.write(QStringLiteral("nc_NEWNODE2.txt"), "short-lived"));
    ASSERT_TRUE(select(QStringLiteral("NEWNODE2")));
    rec->clear();
    // Queued before the action, because the question is asked while the action runs.
    ui->answer(plat::Answer::Yes);
    trigger("remnode");
    ASSERT_TRUE(rowcommandsdone());
    // The comment goes after the command has succeeded, in a step of its own, so its end is waited
    // for separately.
    ASSERT_TRUE(spinUntil([&] { return !comments.exists(QStringLiteral("nc_NEWNODE2.txt")); }));
    // Removing the comment is no server command, so rem node stands alone in the list.
    EXPECT_EQ(sent(), QStringList{QStringLiteral("rem node 'NEWNODE2'")});
    EXPECT_TRUE(node(QStringLiteral("NEWNODE2"), "NODE_NAME").isEmpty());
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Are you sure you want to remove NEWNODE2 ?"));
}

// The counterpart of the removal above: the user says Yes, the server refuses, and both node and
// comment must still be there.
TEST_F(Dialogs, AFailedRemovalKeepsItsComment)
{
    win = new Tallnodes2_f(nullptr, true, Tallnodes2_f::kWinnum);
    win->settarget(QStringLiteral("SRV1"), 0);
    // A node with file spaces cannot be removed.
    const QString full = field(0, QStringLiteral("SELECT min(NODE_NAME) FROM FILESPACES"));
    sim::FileStore comments = svc->collector().files(sim::Area::Comments, slots[0]);
    ASSERT_TRUE(comments.write(QStringLiteral("nc_%1.txt").arg(full), "keep me"));
    ASSERT_TRUE(select(full));
    ui->answer(plat::Answer::Yes); // the question
    ui->answer(plat::Answer::Ok);  // the failed command's message
    trigger("remnode");
    ASSERT_TRUE(rowcommandsdone());
    // With both answers used up the failure has been shown. Looking at the comment earlier could
    // pass merely because its deletion had not started yet.
    ASSERT_TRUE(spinUntil([&] { return ui->unused() == 0; }));
    EXPECT_TRUE(comments.exists(QStringLiteral("nc_%1.txt").arg(full)));
    EXPECT_FALSE(node(full, "NODE_NAME").isEmpty());
}

// One dialog goes through a refusal and then a registration, which also shows that a refusal
// leaves it usable.
TEST_F(Dialogs, HostileInputIsRefusedBeforeAnythingIsSent)
{
    QTemporaryDir tracedir;
    // Started before the dialog opens, so that the trace covers everything the dialog does, up to
    // the password being sent.
    ASSERT_TRUE(startdebuglog(tracedir.path() + u'/'));
    auto *reg = opendialog<Tregnode_f>();
    ASSERT_NE(reg, nullptr);
    reg->edit("ednodename")->setText(QStringLiteral("EVIL"));
    // \a is a control character. Like the line break in the command test it has no form in which
    // it could travel.
    reg->edit("edpasswd")->setText(QStringLiteral("bad\apw"));
    rec->clear();
    ui->answer(plat::Answer::Ok);
    reg->okbut->click();
    // Checked without waiting, since the refusal is decided within the click.
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(reg->isVisible());
    EXPECT_EQ(ui->shown().back().caption, QStringLiteral("Error"));

    EXPECT_TRUE(node(QStringLiteral("EVIL"), "NODE_NAME").isEmpty());

    // Quotes that would end a value early stay inside it, and a password that is sent never
    // shows in the trace.
    reg->edit("contact")->setText(QStringLiteral("O'Brien' sessionsec='STRICT"));
    reg->edit("edpasswd")->setText(QStringLiteral("Sec ret7"));
    // Unlike OK this keeps the dialog open: the result appears in the status label and the
    // password field is emptied for the next node.
    reg->saveandstaybut->click();
    ASSERT_TRUE(spinUntil([&] { return !sent().isEmpty(); }));
    EXPECT_EQ(reg->statlab->text(), QStringLiteral("Node EVIL has been registered"));
    EXPECT_EQ(node(QStringLiteral("EVIL"), "CONTACT"), QStringLiteral("O'Brien' sessionsec='STRICT"));
    EXPECT_TRUE(reg->edit("edpasswd")->text().isEmpty());
    // The log is ended before it is read, so that nothing is still to be written to it.
    stopdebuglog();
    QFile trace(tracedir.path() + QStringLiteral("/KORV_viewer.log"));
    ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
    EXPECT_FALSE(trace.readAll().contains("Sec ret7"));
}

// A missing file and a failed read look alike in the list of configurations, yet the first may
// create the file and the second must not touch it.
TEST_F(Dialogs, PresetsAreCreatedOnlyWhenReadAndEmpty)
{
    // Missing file: created with twenty "empty" lines.
    auto *reg = opendialog<Tregnode_f>();
    ASSERT_NE(reg, nullptr);
    ASSERT_TRUE(files().exists(QStringLiteral("nodesettings.txt")));
    // Compared after parsing, so what counts is the presets themselves and not how the lines end
    // in the file.
    EXPECT_EQ(korv::presetlines(QString::fromLatin1(*files().read(QStringLiteral("nodesettings.txt")))),
              korv::newpresets());
    // Saved as a new configuration, then deleted.
    ui->whileOpen([reg] { reg->findChild<Tgettext_f *>()->data_ed->setText(QStringLiteral("Laptops")); });
    // Confirms the message that follows the saving; the name itself is typed by the handler above
    // while the text question is open.
    ui->answer(plat::Answer::Ok);
    reg->saveasnewbut->click();
    ASSERT_EQ(reg->combo("configcombo")->count(), 2);
    EXPECT_EQ(reg->combo("configcombo")->itemText(1), QStringLiteral("Laptops"));
    reg->combo("configcombo")->setCurrentIndex(1);
    reg->configcomboChange();
    ui->answer(plat::Answer::Yes);
    reg->deleteconfigbut->click();
    EXPECT_EQ(reg->combo("configcombo")->count(), 1);
    // The second half needs a dialog that reads the presets afresh.
    delete reg;

    // A read that fails leaves the stored presets as they are.
    const QByteArray stored = "Kept\r\n" + QByteArray("empty\r\n").repeated(19);
    ASSERT_TRUE(files().write(QStringLiteral("nodesettings.txt"), stored));
    // Set before the dialog opens and cleared right after, so that it hits the reading done at
    // opening.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=9999@O/X")));
    auto *again = opendialog<Tregnode_f>();
    svc->clearFaults();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->combo("configcombo")->count(), 1);
    // This state tells a failed read from an empty result, and so keeps the dialog from creating
    // the file.
    EXPECT_FALSE(again->presetsread.isread());
    EXPECT_EQ(*files().read(QStringLiteral("nodesettings.txt")), stored);
}
