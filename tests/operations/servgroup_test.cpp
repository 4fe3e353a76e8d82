// The server groups window against the simulated collector: membership moves, the delete
// refusal while a group has members or its members were not read, and group commands built from typed text through the
// quoting module, the description label changing only when the server took the text.
#include "operations/servgroup.h"
#include "tests/support/dialogsim.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

QStringList texts(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

void choose(QListWidget *list, const QStringList &names)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

// How often the servers that could join a group were read since the recorder was cleared.
int serverreads(const sim::CommandRecorder &rec)
{
    int n = 0;
    for (const sim::RecordedRequest &r : rec.requests())
        n += r.key == u"S" && r.p1.startsWith(u"select server_name from servers");
    return n;
}

} // namespace

using ServerGroups = testsupport::DialogSim;

TEST_F(ServerGroups, CommandsAreBuiltFromTypedTextOrRefused)
{
    using korv::GroupAction;
    EXPECT_EQ(korv::membercommand(true, QStringLiteral("G1"), {"A", "B", "C"}).command,
              QStringLiteral("def grpmem G1 A,B,C"));
    EXPECT_EQ(korv::membercommand(false, QStringLiteral("G1"), {"A"}).command, QStringLiteral("del grpmem G1 A"));
    EXPECT_TRUE(korv::membercommand(true, QStringLiteral("G1"), {}).command.isEmpty());

    struct Case
    {
        GroupAction action;
        const char *typed, *command;
        bool error;
    };
    const Case cases[] = {
        {GroupAction::Define, "NEWGRP", "def servergroup NEWGRP", false},
        {GroupAction::Copy, "G2", "cop servergr G1 G2", false},
        {GroupAction::Rename, "G3", "ren servergr G1 G3", false},
        {GroupAction::Describe, "Main site", "upd servergr G1 desc='Main site'", false},
        {GroupAction::Describe, "Bob's \"site\"", "upd servergr G1 desc='Bob''s \\\"site\\\"'", false},
        {GroupAction::Describe, "tab\there", "", true},
        {GroupAction::Define, "NEW GRP", "", true},
        {GroupAction::Rename, "G3 desc=x", "", true},
        {GroupAction::Copy, "", "", false},
    };
    for (const Case &c : cases) {
        const korv::GroupCommand g = korv::groupcommand(c.action, QStringLiteral("G1"), QLatin1String(c.typed));
        EXPECT_EQ(g.command, QLatin1String(c.command)) << c.typed;
        EXPECT_EQ(!g.error.isEmpty(), c.error) << c.typed;
    }
}

TEST_F(ServerGroups, MembersMoveAndAGroupWithMembersIsNotDeleted)
{
    auto w = std::make_unique<Tservgroup_f>(nullptr);
    ASSERT_TRUE(w->settarget(QStringLiteral("SRV1"), 0));
    EXPECT_EQ(serverreads(*rec), 1);
    // The first group is chosen.
    ASSERT_EQ(texts(w->grouplist), (QStringList{QStringLiteral("ALLSERVERS"), QStringLiteral("REPLTARGETS")}));
    EXPECT_EQ(w->grouplist->currentRow(), 0);
    EXPECT_EQ(w->groupdesc->text(), QStringLiteral("Every server"));
    EXPECT_EQ(texts(w->memberlist), (QStringList{QStringLiteral("REMOTE1"), QStringLiteral("STA1")}));
    EXPECT_TRUE(texts(w->servlist).isEmpty());

    // The next group chosen with the keyboard shows its own description and members, and the
    // buttons act on it.
    w->show();
    w->grouplist->setFocus();
    QTest::keyClick(w->grouplist, Qt::Key_Down);
    EXPECT_EQ(w->grouplist->currentRow(), 1);
    EXPECT_EQ(w->groupdesc->text(), QStringLiteral("Replication targets"));
    EXPECT_EQ(texts(w->memberlist), QStringList{QStringLiteral("REMOTE1")});
    EXPECT_EQ(texts(w->servlist), QStringList{QStringLiteral("STA1")});

    rec->clear();
    choose(w->servlist, {QStringLiteral("STA1")});
    w->includebut->click();
    EXPECT_EQ(texts(w->memberlist), (QStringList{QStringLiteral("REMOTE1"), QStringLiteral("STA1")}));
    EXPECT_TRUE(texts(w->servlist).isEmpty());

    // Not while it has members: asked first, then refused without a command.
    ui->answer(plat::Answer::Yes);
    ui->answer(plat::Answer::Ok);
    w->delgroupbut->click();
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("You must first empty the group"));

    choose(w->memberlist, {QStringLiteral("REMOTE1"), QStringLiteral("STA1")});
    w->excludebut->click();
    EXPECT_TRUE(texts(w->memberlist).isEmpty());
    EXPECT_EQ(texts(w->servlist), (QStringList{QStringLiteral("REMOTE1"), QStringLiteral("STA1")}));
    ui->answer(plat::Answer::Yes);
    w->delgroupbut->click();
    EXPECT_EQ(rec->commands(), (QStringList{QStringLiteral("def grpmem REPLTARGETS STA1"),
                                            QStringLiteral("del grpmem REPLTARGETS REMOTE1,STA1"),
                                            QStringLiteral("del servergroup REPLTARGETS")}));
    EXPECT_EQ(texts(w->grouplist), QStringList{QStringLiteral("ALLSERVERS")});
    // Once after each move and once after the delete.
    EXPECT_EQ(serverreads(*rec), 3);
}

TEST_F(ServerGroups, TheDescriptionLabelChangesOnlyWhenTheServerTookIt)
{
    auto w = std::make_unique<Tservgroup_f>(nullptr);
    ASSERT_TRUE(w->settarget(QStringLiteral("SRV1"), 0));
    rec->clear();

    // Refused before sending.
    ui->answer(plat::Answer::Ok);
    w->describegroup(QStringLiteral("tab\there"));
    EXPECT_TRUE(rec->commands().isEmpty());
    EXPECT_EQ(w->groupdesc->text(), QStringLiteral("Every server"));

    // Failed on the server: the collector's answer is shown, the label keeps the old text.
    svc->addFault(*sim::parseFault(QStringLiteral("rc=4,once@C")));
    w->describegroup(QStringLiteral("Lost"));
    EXPECT_EQ(w->groupdesc->text(), QStringLiteral("Every server"));

    w->describegroup(QStringLiteral("All sites"));
    EXPECT_EQ(w->groupdesc->text(), QStringLiteral("All sites"));
    w->grouplistClick();
    EXPECT_EQ(w->groupdesc->text(), QStringLiteral("All sites"));

    // Copy, rename and define refresh the groups and choose the first again.
    w->groupaction(korv::GroupAction::Copy, QStringLiteral("allcopy"));
    EXPECT_EQ(w->grouplist->currentItem()->text(), QStringLiteral("ALLCOPY"));
    w->groupaction(korv::GroupAction::Rename, QStringLiteral("COPY2"));
    w->defgroup(QStringLiteral("EMPTYGRP"));
    EXPECT_EQ(texts(w->grouplist), (QStringList{QStringLiteral("ALLSERVERS"), QStringLiteral("COPY2"),
                                                QStringLiteral("EMPTYGRP"), QStringLiteral("REPLTARGETS")}));
    EXPECT_EQ(w->grouplist->currentRow(), 0);
}

// A member list that could not be read is no empty group: the delete is refused until the
// members have been read.
TEST_F(ServerGroups, AGroupWhoseMembersWereNotReadIsNotDeleted)
{
    svc->addFault(*sim::parseFault(
        QStringLiteral("rc=12,once@S:select member_name from group_member where group_name='ALLSERVERS'")));
    auto w = std::make_unique<Tservgroup_f>(nullptr);
    ASSERT_TRUE(w->settarget(QStringLiteral("SRV1"), 0));
    ASSERT_EQ(w->grouplist->currentItem()->text(), QStringLiteral("ALLSERVERS"));
    EXPECT_TRUE(texts(w->memberlist).isEmpty());
    rec->clear();
    ui->answer(plat::Answer::Yes);
    ui->answer(plat::Answer::Ok);
    w->delgroupbut->click();
    EXPECT_TRUE(rec->commands().isEmpty());
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("The members of ALLSERVERS could not be read: the group was not deleted"));
    EXPECT_TRUE(texts(w->grouplist).contains(QStringLiteral("ALLSERVERS")));

    // Read again, the members are there and keep the group.
    w->grouplistClick();
    EXPECT_EQ(texts(w->memberlist), (QStringList{QStringLiteral("REMOTE1"), QStringLiteral("STA1")}));
    ui->answer(plat::Answer::Yes);
    ui->answer(plat::Answer::Ok);
    w->delgroupbut->click();
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("You must first empty the group"));
    EXPECT_TRUE(rec->commands().isEmpty());
}
