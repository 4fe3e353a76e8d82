// Node owner groups: the "owners.txt" codec the collector reads (comma text, five lines per
// group, kind order), the matching of nodes to groups, and the window storing groups on the
// simulated collector without touching any other group.
#include "operations/nodeowners.h"
#include "operations/ownersfile.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/dialogsim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabWidget>

#include <memory>

// Four of the five groups have all five lines, so parsing gives 20 lines and drops the one cut off
// after its receiver. Sorting then drops kind 7 and leaves 15 lines, with kinds 3, 0, 1 reordered
// to 0, 1, 3.
TEST(OwnersFile, WholeGroupsOnlySortedByKind)
{
    const QString text = QStringLiteral("3\r\nDom\r\na@x\r\nSTANDARD\r\n1011\r\n"
                                        "0\r\nNodes\r\nb@x\r\nN1,N2\r\n1111\r\n"
                                        "7\r\nBad kind\r\nc@x\r\nX\r\n0000\r\n"
                                        "1\r\nPrefix\r\nd@x\r\nWEB\r\n1010\r\n"
                                        "0\r\nCut short\r\ne@x\r\n");
    const QStringList lines = korv::parseowners(text);
    ASSERT_EQ(lines.size(), 20);
    const QStringList sorted = korv::sortgroups(lines);
    ASSERT_EQ(sorted.size(), 15);
    // A group's title is its second line, so the titles of three groups sit at 0 + 1, 5 + 1 and 10
    // + 1.
    EXPECT_EQ((QStringList{sorted[1], sorted[6], sorted[11]}),
              (QStringList{QStringLiteral("Nodes"), QStringLiteral("Prefix"), QStringLiteral("Dom")}));
    // Writing and reading again must give the same list, quoted names and comma lists included;
    // the window relies on this when it stores all groups for a change to one.
    EXPECT_EQ(korv::parseowners(korv::ownerstext(sorted)), sorted);
    EXPECT_TRUE(korv::ownerstext(sorted).endsWith(QStringLiteral("1011\r\n")));
}

TEST(OwnersFile, FirstGroupInFileOrderClaimsTheNode)
{
    // The prefix group stands first in this text, but sorting puts the kind 0 group ahead of it.
    // That is why ABC01, which fits both, goes to Named, while abc02 fits only the prefix.
    const QStringList lines = korv::sortgroups(korv::parseowners(QStringLiteral(
        "1\r\nABC prefix\r\na\r\nABC\r\n1111\r\n"
        "0\r\nNamed\r\na\r\nABC01,\"odd node\"\r\n1111\r\n"
        "2\r\nProd\r\na\r\n_PROD\r\n1111\r\n"
        "3\r\nStandard\r\na\r\nSTANDARD\r\n1111\r\n"
        "4\r\nLinux\r\na\r\nLinux x86-64\r\n1111\r\n")));
    struct Case
    {
        const char *node, *domain, *platform, *group;
    };
    const Case cases[] = {
        {"ABC01", "STANDARD", "WinNT", "Named"},       // named beats the prefix
        {"abc02", "X", "WinNT", "ABC prefix"},         // prefix ignores case
        {"WEB_PROD", "X", "WinNT", "Prod"},            // postfix
        {"_prod", "X", "WinNT", "Prod"},               // as long as the postfix
        {"PROD", "STANDARD", "WinNT", "Standard"},     // shorter than the postfix: compared whole
        {"ODD NODE", "X", "WinNT", "Named"},
        {"DB1", "X", "LINUX X86-64", "Linux"},
        {"DB2", "X", "AIX", ""},
    };
    // An empty expected group means that no group claims the node, as for DB2, whose domain and
    // platform fit nothing.
    for (const Case &c : cases)
        EXPECT_EQ(korv::nodegroup(lines, {QLatin1String(c.node), QLatin1String(c.domain), QLatin1String(c.platform)}),
                  QLatin1String(c.group))
            << c.node;
}

TEST(OwnersFile, SaveValidationInOrder)
{
    // Each step fills in just the field the last message asked for, so the next message proves the
    // order of the checks: title, receiver, then the criterion of the kind.
    korv::GroupEdit e;
    EXPECT_EQ(korv::grouplines(e).error, QStringLiteral("You must have a title for the group"));
    e.title = QStringLiteral(" T ");
    EXPECT_EQ(korv::grouplines(e).error, QStringLiteral("You must define at least one receiver for the group"));
    e.owners = {QStringLiteral("a@x")};
    // Indexed by kind, 0 to 4. Neither members nor a criterion text is set yet, so each kind stops
    // at its own message.
    const char *messages[] = {"You must define at least one node for the group", "You must enter a prefix",
                              "You must enter a postfix", "You must select a domain", "You must select a platform"};
    for (int k = 0; k < 5; ++k) {
        e.kind = k;
        EXPECT_EQ(korv::grouplines(e).error, QLatin1String(messages[k]));
    }
    e.kind = 0;
    e.members = {QStringLiteral("N1"), QStringLiteral("N 2")};
    // The title is stored trimmed, and the member with a blank gets quotes so that it stays one
    // entry of the comma line. The last line, 1011, comes from the options as a fresh GroupEdit
    // has them.
    EXPECT_EQ(korv::grouplines(e).lines,
              (QStringList{"0", "T", "a@x", "N1,\"N 2\"", "1011"}));
}

using NodeOwners = testsupport::DialogSim;

TEST_F(NodeOwners, SaveEditSaveAgainLeavesOtherGroupsByteIdentical)
{
    // Two groups already stored, one of kind 3 and one of kind 1.
    const QString other = QStringLiteral("1\r\nWeb servers\r\n\"Web Team <web@x.net>\"\r\nWEB\r\n1010\r\n"
                                         "3\r\nStandard\r\nops@x.net\r\nSTANDARD\r\n1111\r\n");
    // Stored before the window is created, so that settarget finds the two groups. The text is
    // already in kind order and in the codec's own form, which makes a byte comparison after later
    // saves possible.
    ASSERT_EQ(call(u"P", server(), u"Y", u"owners.txt", other).retcode, 0);

    auto w = std::make_unique<Tnodeowners_f>(nullptr);
    ASSERT_TRUE(w->settarget(server(), 0));
    ASSERT_GT(w->list->hg->rowcount(), 0);
    ASSERT_EQ(w->groupselect->count(), 2);

    // Reads the text back from the collector instead of from the window; a reply without rows
    // gives an empty string.
    auto stored = [&] {
        const proto::Reply r = call(u"O", server(), u"Y", u"owners.txt");
        return r.grid.tag() > 0 ? r.grid.cell(0, 0) : QString();
    };
    // Takes the edited group out by its title and writes the rest again. The title therefore has
    // to stay "Nodes group" through all the saves below.
    auto othersOf = [](const QString &text) {
        const QStringList l = korv::parseowners(text);
        QStringList out;
        for (qsizetype g = 0; g < l.size(); g += korv::kGroupLines)
            if (l[g + 1] != QStringLiteral("Nodes group"))
                out += l.mid(g, korv::kGroupLines);
        return korv::ownerstext(out);
    };

    // A new kind 0 group sorts before both.
    w->newgroupbutClick();
    w->titleed->setText(QStringLiteral("Nodes group"));
    // The empty line must not become a receiver. The entry with blanks is stored in quotes, the
    // plain address without them.
    w->ownerlist->setPlainText(QStringLiteral("Ann Lee <ann@x.net>\n\nbob@x.net"));
    w->list->hg->selectrow(0);
    w->includebutClick();
    w->includebutClick();
    // The same selected row was included twice, and a node may be in the group only once.
    ASSERT_EQ(w->memberlist->count(), 1);
    w->savegroupbutClick();
    // Kind 0 sorts to the front, so the saved group is at index 0 and the two stored ones move
    // back.
    EXPECT_EQ(w->curgroup, 0);
    EXPECT_EQ(othersOf(stored()), other);
    const QString node = w->list->hg->cellat(0, 0);
    EXPECT_TRUE(stored().startsWith(QStringLiteral("0\r\nNodes group\r\n\"Ann Lee <ann@x.net>\",bob@x.net\r\n") + node +
                                    QStringLiteral("\r\n1011\r\n")));
    EXPECT_EQ(w->list->hg->cellat(3, 0), QStringLiteral("Nodes group"));

    // Edited into a prefix group it keeps its place before the other prefix group; saved
    // twice, it stays one group.
    w->pagecontrol->setCurrentIndex(1);
    // The page in front decides the kind that is saved: page 1 makes it a prefix group, and ZZ
    // replaces the node name on the fourth line.
    w->edprefix->setText(QStringLiteral("ZZ"));
    w->savegroupbutClick();
    w->opt2check->setChecked(true);
    w->savegroupbutClick();
    const QStringList lines = korv::parseowners(stored());
    // Three groups of five lines; a save that appended instead of replacing would give 20 or more.
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(othersOf(stored()), other);
    // Setting opt2check turns the second digit on, from 1011 to 1111.
    EXPECT_EQ(lines.mid(0, 5), (QStringList{"1", "Nodes group", "\"Ann Lee <ann@x.net>\",bob@x.net", "ZZ", "1111"}));
    EXPECT_EQ(w->titleed->text(), QStringLiteral("Nodes group"));

    // A refused save stores nothing.
    const QString before = stored();
    w->newgroupbutClick();
    ui->answer(plat::Answer::Ok);
    w->savegroupbutClick();
    // The receiver message, not the title message, comes up, so a new group starts with a title
    // already filled in.
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("You must define at least one receiver for the group"));
    EXPECT_EQ(stored(), before);

    // Closing tells the collector once.
    EXPECT_TRUE(w->localclosequery());
    EXPECT_FALSE(w->groupchanged);
}

// The demo collector's groups: each claims the nodes of its criterion, named nodes first.
struct NodeOwnersDemo : ::testing::Test
{
    // Declared before the console so that it is constructed first and destroyed last, around the
    // console's whole life.
    testsupport::CleanState clean;
    testsupport::DemoConsole demo;
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(demo.start()); }
};

TEST_F(NodeOwnersDemo, DemoGroupsClaimTheirNodes)
{
    auto w = std::make_unique<Tnodeowners_f>(nullptr);
    ASSERT_TRUE(w->settarget(QStringLiteral("PROD01"), 0));
    ASSERT_EQ(w->groupselect->count(), 4);
    // The database team's second owner is a quoted entry with blanks.
    const qsizetype db = w->groups.indexOf(QStringLiteral("Database team"));
    // The list is flat and a title is never its first line, so 0 is as wrong as the -1 of a
    // missing title. The receivers follow at db + 1.
    ASSERT_GT(db, 0);
    EXPECT_EQ(w->groups.value(db + 1),
              QStringLiteral("dba@example.net,\"DBA on call <dba-oncall@example.net>\""));
    // The named nodes come first in the file.
    ASSERT_EQ(w->groups.value(1), QStringLiteral("Key file servers"));
    const QStringList named = w->groups.value(3).split(u',');
    ASSERT_EQ(named.size(), 2);
    const Theadgrid_f *hg = w->list->hg;
    ASSERT_GT(hg->rowcount(), 0);
    QSet<QString> used;
    for (int r = 0; r < hg->rowcount(); ++r) {
        const QString node = hg->cellat(0, r), domain = hg->cellat(1, r), platform = hg->cellat(2, r),
                      group = hg->cellat(3, r);
        used.insert(group);
        // The branches follow the order of the groups, and the first fit wins: an SQL node in the
        // domain SERVERS belongs to the database team, not to the server domain.
        if (named.contains(node))
            EXPECT_EQ(group, QStringLiteral("Key file servers")) << node.toStdString();
        else if (node.startsWith(u"SQL"))
            EXPECT_EQ(group, QStringLiteral("Database team")) << node.toStdString();
        else if (domain == u"SERVERS")
            EXPECT_EQ(group, QStringLiteral("Server domain")) << node.toStdString();
        else if (platform == u"AIX")
            EXPECT_EQ(group, QStringLiteral("AIX systems")) << node.toStdString();
        else
            EXPECT_EQ(group, QString()) << node.toStdString();
    }
    // Without these two checks the loop could pass on data in which no node reaches those
    // branches.
    EXPECT_TRUE(used.contains(QStringLiteral("Key file servers")));
    EXPECT_TRUE(used.contains(QStringLiteral("Server domain")));
}
