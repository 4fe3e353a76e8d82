// The container windows: the newest statistics per pool, node and file space, the directory
// and container lists of 7.1.3 servers, and the commands of their dialogs and entries.
#include "core/flatbutton.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "storage/dedupstats.h"
#include "storage/stgaction.h"
#include "storage/stgpooldirs.h"
#include "tests/operations/opsdialog.h"
#include "tests/operations/opsfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Rows collapse when pool, node and file space id (columns 1, 2 and 4) all match, and the first of
// each run stays. The two "A"/"BC" rows become one, while the "AB"/"C" rows differ in id and both
// stay: four rows in, three out.
TEST(DedupStats, OnlyLastKeepsOneRowPerPoolNodeAndFileSpace)
{
    plat::StringGrid rows;
    rows.setColCount(5);
    // Sorted by pool, node, file space id, newest first. ("A","BC") and ("AB","C") differ.
    const char *const data[][5] = {{"d3", "A", "BC", "", "1"},
                                   {"d2", "A", "BC", "", "1"},
                                   {"d3", "AB", "C", "", "1"},
                                   {"d1", "AB", "C", "", "2"}};
    rows.setRowCount(4);
    // The tag carries the number of filled rows next to the grid's own row count; the result is
    // counted by its tag too.
    rows.setTag(4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            rows.setCell(c, r, QLatin1String(data[r][c]));
    plat::StringGrid out;
    korv::dedupdisplay(rows, out, true);
    ASSERT_EQ(out.tag(), 3);
    EXPECT_EQ(out.cell(1, 1), QStringLiteral("AB"));
    EXPECT_EQ(out.cell(4, 2), QStringLiteral("2"));
    korv::dedupdisplay(rows, out, false);
    EXPECT_EQ(out.tag(), 4);
}

// Adds a view of the recorded traffic by server to the simulated console.
struct Containers : testsupport::OpsSim
{
    QStringList requestsof(const QString &key) const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == key)
                out << r.server;
        return out;
    }
};

// Server index 1 is set to 712, just below the 7.1.3 that brought directory lists. The recorder is
// cleared after the window is built, so only the requests of settarget count.
TEST_F(Containers, OldServersGetNoDirectoryRequest)
{
    setversion(1, 712);
    Tstgpooldirs_f w(nullptr, true, Tstgpooldirs_f::kWinnum);
    rec->clear();
    w.settarget(QStringLiteral("All servers"), -2);
    EXPECT_FALSE(requestsof(QStringLiteral("S")).contains(QStringLiteral("SRV2")));
    // Without at least one row the loop below would pass without checking anything.
    ASSERT_GT(w.hg->rowcount(), 0);
    for (int r = 0; r < w.hg->rowcount(); ++r)
        EXPECT_NE(w.hg->cellat(0, r), QStringLiteral("SRV2"));
}

TEST_F(Containers, DirectoriesWithBlanksAreQuoted)
{
    Tstgpooldirs_f w(nullptr, true, Tstgpooldirs_f::kWinnum);
    w.settarget(QStringLiteral("SRV1"), 0);
    const int r = w.hg->locaterow(2, QStringLiteral("/tsm data/dir03"));
    ASSERT_GE(r, 0);
    w.hg->selectrow(r);
    // The answer has to be waiting before deleteClick runs, because the confirmation is asked
    // inside that call.
    ui->answer(plat::Answer::Yes);
    rec->clear();
    w.deleteClick();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("del stgpooldir DIRPOOL '/tsm data/dir03'")});
    // The row disappears only if the server read the quoted path as one value, so this checks the
    // quoting from the receiving end.
    EXPECT_TRUE(
        db(0, QStringLiteral("SELECT 1 FROM STGPOOL_DIRS WHERE DIR_NAME='/tsm data/dir03'")).isEmpty());
}

// Opens dialogs from the container descriptions and reads back the commands they send.
struct ContainerDialog : testsupport::OpsDialog<Tstgaction_f>
{
    // Compares class names by text. A name that matches nothing yields the first description, so
    // the list must not be empty.
    const korv::ActionDialogDesc &desc(const char *cls)
    {
        for (const korv::ActionDialogDesc &d : korv::containerdialogs())
            if (QLatin1String(d.cls) == QLatin1String(cls))
                return d;
        return korv::containerdialogs().front();
    }
    // Keeps only requests with key "C", whose p1 is the command text; requests under other keys,
    // such as selects, are left out.
    QStringList commands() const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == u"C")
                out << r.p1;
        return out;
    }
};

TEST_F(ContainerDialog, DeleteStatisticsWithAndWithoutANode)
{
    // Only the date is typed here, so CLOUDPOOL in the expected command is the pool the dialog
    // opens with.
    open(new Tstgaction_f(nullptr, desc("Tdeletededupstats_f")));
    dlg->findChild<QLineEdit *>(QStringLiteral("tod"))->setText(QStringLiteral("today-7"));
    rec->clear();
    dlg->okbut->click();
    EXPECT_EQ(commands(), QStringList{QStringLiteral("del dedupstats CLOUDPOOL tod='today-7'")});
    // The first dialog goes before the second opens, which then starts with an empty date: its
    // command has no tod.
    delete dlg.data();

    open(new Tstgaction_f(nullptr, desc("Tdeletededupstats_f")));
    dlg->findChild<QComboBox *>(QStringLiteral("poolcombo"))->setCurrentText(QStringLiteral("DIRPOOL"));
    dlg->findChild<QComboBox *>(QStringLiteral("nodename"))->setCurrentText(QStringLiteral("FILESRV01"));
    // Backslashes, a dollar sign and a blank must reach the command unchanged inside one pair of
    // quotes. nametype=Server is part of the command here, but not of the first one, which names
    // neither node nor file space.
    dlg->findChild<QLineEdit *>(QStringLiteral("fispace"))->setText(QStringLiteral(R"(\\filesrv01\d$ data)"));
    rec->clear();
    dlg->okbut->click();
    EXPECT_EQ(commands(), QStringList{QStringLiteral(
                              R"(del dedupstats DIRPOOL FILESRV01 '\\filesrv01\d$ data' nametype=Server)")});
}

TEST_F(ContainerDialog, DefineDirectoryQuotesItsPath)
{
    // Only the path is quoted; the pool name goes out bare.
    open(new Tstgaction_f(nullptr, desc("Tdefstgpooldir_f")));
    dlg->findChild<QComboBox *>(QStringLiteral("poolname"))->setCurrentText(QStringLiteral("DIRPOOL"));
    dlg->findChild<QLineEdit *>(QStringLiteral("dirname"))->setText(QStringLiteral("/new dir/d1"));
    rec->clear();
    dlg->okbut->click();
    EXPECT_EQ(commands(), QStringList{QStringLiteral("def stgpooldir DIRPOOL '/new dir/d1'")});
}

} // namespace
