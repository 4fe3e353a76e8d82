// The node volumes, volume history and volume statistics windows against the simulated
// servers: the selects each sends (read back from the recording front), the rows of the demo
// data, the quoting of what is typed, and the collector's statistics deleted per volume.
#include "display/griddelegate.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/stringgrid.h"
#include "sim/collector/collector.h"
#include "storage/nodevols.h"
#include "storage/volhist.h"
#include "storage/volstat.h"
#include "tests/operations/opsfixture.h"
#include "tests/support/spin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>

#include <type_traits>

namespace {

// These checks call the clause builders directly, without a window or a server, so the quoting and
// joining rules are fixed here before the window tests rely on them.
TEST(VolumeListText, WhereClausesQuoteWhatIsTyped)
{
    // With neither node nor group the text is empty yet ok() is true, so a caller has to look at
    // both: ok() tells only whether the input could be quoted.
    EXPECT_EQ(korv::nodevolstail({}, {}).text, QString());
    EXPECT_TRUE(korv::nodevolstail({}, {}).ok());
    // When both are given the node wins: the clause names NODE1 and the group leaves no trace in
    // it.
    EXPECT_EQ(korv::nodevolstail(QStringLiteral("NODE1"), QStringLiteral("GROUP1")).text,
              QStringLiteral(" from volumeusage r,volumes p where r.volume_name=p.volume_name and "
                             "node_name='NODE1' group by node_name,copy_type,r.volume_name,r.stgpool_name,"
                             "access,status,location"));
    EXPECT_TRUE(korv::nodevolstail({}, QStringLiteral("GROUP1"))
                    .text.contains(QStringLiteral("node_name in (select distinct node_name from collocgroup "
                                                  "where collocgroup_name='GROUP1') group by")));
    // Each row holds type, volume, period and the expected clause. "All" adds no type condition,
    // other types and the volume are upper-cased, and a quote is doubled, so o'neil becomes
    // 'O''NEIL'. The period arrives with its own leading " between" and only gets date_time put in
    // front. The word "where" appears only when at least one condition exists.
    const std::tuple<const char *, const char *, const char *, const char *> cases[] = {
        {"All", "", "", ""},
        {"STGNew", "a00001l8", "", " where type='STGNEW' and volume_name='A00001L8'"},
        {"All", "o'neil", "", " where volume_name='O''NEIL'"},
        {"DBSnapshot", "", " between 'x' and 'y'",
         " where type='DBSNAPSHOT' and date_time between 'x' and 'y'"},
    };
    for (const auto &[type, vol, period, where] : cases)
        EXPECT_EQ(korv::volhistwhere(QLatin1String(type), QLatin1String(vol), QLatin1String(period)).text,
                  QLatin1String(where));
    // A double quote cannot reach the select unaltered: refused, not dropped.
    EXPECT_FALSE(korv::volhistwhere(QStringLiteral("All"), QStringLiteral("A\"B"), {}).ok());
}

// The quotient has one decimal, so 10 mounts over 4 errors give 2.5 and 0 over 3 gives 0.0. An
// error count that is zero, blank, not a number or negative gives an empty string, which avoids a
// division by zero.
TEST(VolumeListText, MountsPerError)
{
    const std::tuple<const char *, const char *, const char *> cases[] = {{"10", "0", ""}, {"10", "4", "2.5"},
                                                                          {"7", "", ""},   {"7", "x", ""},
                                                                          {"7", "-2", ""}, {"0", "3", "0.0"}};
    for (const auto &[mounts, errors, expected] : cases)
        EXPECT_EQ(korv::mountsperror(QLatin1String(mounts), QLatin1String(errors)), QLatin1String(expected))
            << mounts << "/" << errors;
}

struct VolumeLists : testsupport::OpsSim
{
    // QPointer turns null when its window is destroyed elsewhere, so the delete in TearDown then
    // does nothing instead of freeing the window twice.
    QList<QPointer<Tjtform>> wins;

    void TearDown() override
    {
        // The windows go before the base class takes down the simulation they were opened against.
        for (const QPointer<Tjtform> &w : wins)
            delete w.data();
        OpsSim::TearDown();
    }
    template <class W> W *open(bool cross = false, const QString &initselect = {})
    {
        // The history is multi-server capable also when it shows one server.
        auto *w = new W(nullptr, cross || std::is_same_v<W, Tvolhist_f>, W::kWinnum);
        wins.append(w);
        // The preselection must be set before settarget, because settarget already builds the
        // content: a history window opened with a volume has its row as soon as this function
        // returns.
        w->initselect = initselect;
        w->settarget(cross ? QStringLiteral("All servers") : QStringLiteral("SRV1"), cross ? -2 : 0);
        return w;
    }
    // Returns the recorded requests of one key in the order they were sent, each as its two
    // parameters joined by '|'. A select with an empty second parameter therefore ends in '|', and
    // an expectation that includes this bar also proves that nothing follows the clause.
    QStringList requests(const QString &key) const
    {
        QStringList out;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == key)
                out << r.p1 + u'|' + r.p2;
        return out;
    }
};

TEST_F(VolumeLists, NodeVolumesOfAGroupAndOfANode)
{
    auto *w = open<Tnodevols_f>();
    // Nothing chosen: nothing asked.
    rec->clear();
    // The record is cleared before each click, so that what is counted afterwards was caused by
    // that click alone.
    w->gobut->click();
    EXPECT_TRUE(requests(QStringLiteral("S")).isEmpty());
    EXPECT_EQ(w->list->status->text(), QStringLiteral("Number of volumes : 0"));

    // The members are read straight from the simulated database, which gives a reference
    // independent of the window's own select.
    const QStringList members = db(0, QStringLiteral("SELECT NODE_NAME FROM COLLOCGROUP WHERE "
                                                     "COLLOCGROUP_NAME='GROUP1' ORDER BY NODE_NAME"));
    // Later steps index members[1], so a wrong count must stop the test here.
    ASSERT_EQ(members.size(), 3);
    w->colloccombo->setCurrentIndex(w->colloccombo->findText(QStringLiteral("GROUP1")));
    rec->clear();
    w->gobut->click();
    const QStringList selects = requests(QStringLiteral("S"));
    ASSERT_EQ(selects.size(), 1);
    EXPECT_TRUE(selects[0].startsWith(QStringLiteral(
        "select node_name,r.volume_name,r.stgpool_name,copy_type,access,status,location from volumeusage r,"
        "volumes p where r.volume_name=p.volume_name and node_name in (select distinct node_name from "
        "collocgroup where collocgroup_name='GROUP1') group by")));
    ASSERT_GE(w->hg->rowcount(), 3);
    QStringList seen;
    // The two loops check both directions: no row belongs to a node outside the group, and no
    // member of the group is missing. A node may fill several rows, hence the minimum of three
    // above.
    for (int r = 0; r < w->hg->rowcount(); ++r) {
        EXPECT_TRUE(members.contains(w->hg->cellat(0, r))) << w->hg->cellat(0, r).toStdString();
        seen << w->hg->cellat(0, r);
    }
    for (const QString &m : members)
        EXPECT_TRUE(seen.contains(m)) << m.toStdString();
    EXPECT_EQ(w->list->status->text(), QStringLiteral("Number of volumes : %1").arg(w->hg->rowcount()));

    // Choosing a node blanks the group.
    const int nodeindex = w->nodecombo->findText(members[1]);
    // findText gives -1 for a missing name, which must not reach setCurrentIndex.
    ASSERT_GT(nodeindex, 0);
    w->nodecombo->setCurrentIndex(nodeindex);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test emits it by hand to run the code that blanks the group.
    Q_EMIT w->nodecombo->activated(nodeindex);
    EXPECT_EQ(w->colloccombo->currentIndex(), 0);
    rec->clear();
    w->gobut->click();
    ASSERT_EQ(requests(QStringLiteral("S")).size(), 1);
    EXPECT_TRUE(requests(QStringLiteral("S"))[0].contains(
        QStringLiteral("and node_name='%1' group by").arg(members[1])));
    ASSERT_GE(w->hg->rowcount(), 1);
    for (int r = 0; r < w->hg->rowcount(); ++r)
        EXPECT_EQ(w->hg->cellat(0, r), members[1]);
}

TEST_F(VolumeLists, NodeVolumeCommandsQuoteTheVolume)
{
    auto *w = open<Tnodevols_f>();
    w->colloccombo->setCurrentIndex(w->colloccombo->findText(QStringLiteral("GROUP1")));
    w->gobut->click();
    ASSERT_GE(w->hg->rowcount(), 1);
    w->hg->selectrow(0);
    const QString vol = w->hg->cell(1);
    rec->clear();
    w->volcommand(QStringLiteral("audit vol "), QStringLiteral(" fix=no"), QStringLiteral("Audit started"),
                  false);
    w->volcommand(QStringLiteral("upd vol "), QStringLiteral(" acc=reado"),
                  QStringLiteral("Status of %1 has changed"), true);
    // The volume goes in quotes between the two parts, which bring their own spaces: "audit vol "
    // and " fix=no" around the name.
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("audit vol '%1' fix=no").arg(vol),
                                   QStringLiteral("upd vol '%1' acc=reado").arg(vol)}));
    // The database is checked as well as the command text, which shows that the abbreviated
    // acc=reado was carried out and stored as READONLY.
    EXPECT_EQ(db(0, QStringLiteral("SELECT ACCESS FROM VOLUMES WHERE VOLUME_NAME=?"), {vol}),
              QStringList{QStringLiteral("READONLY")});
    EXPECT_EQ(w->hg->sel1, 0);
}

TEST_F(VolumeLists, HistoryUpperCasesAndEscapesTheVolume)
{
    auto *w = open<Tvolhist_f>(true);
    EXPECT_EQ(w->hg->rowcount(), 0); // empty until "Go"
    rec->clear();
    w->updatecontent();
    EXPECT_TRUE(requests(QStringLiteral("S")).isEmpty());
    w->edvol->setText(QStringLiteral("h0000l8"));
    rec->clear();
    w->gobut->click();
    QStringList selects = requests(QStringLiteral("S"));
    ASSERT_FALSE(selects.isEmpty());
    EXPECT_TRUE(selects[0].startsWith(
        QStringLiteral("select date_time,volume_name,type,devclass,backup_series,backup_operation,volume_seq,"
                       "location,command from volhistory where volume_name='H0000L8'|")));
    // One entry on each server that answered.
    ASSERT_EQ(w->hg->rowcount(), selects.size());
    EXPECT_EQ(w->list->status->text(), QStringLiteral("%1 entries").arg(selects.size()));
    // Grid columns are numbered one ahead of the select list, as column 0 does not come from it:
    // volume_name is the second item and stands in column 2, the type in 3 and the command in 9.
    for (int r = 0; r < w->hg->rowcount(); ++r)
        EXPECT_EQ(w->hg->cellat(2, r), QStringLiteral("H0000L8"));

    // A quote stays inside the literal: no row, and the select is intact.
    w->edvol->setText(QStringLiteral("x' or 'a'='a"));
    rec->clear();
    w->gobut->click();
    selects = requests(QStringLiteral("S"));
    ASSERT_FALSE(selects.isEmpty());
    EXPECT_TRUE(selects[0].contains(QStringLiteral("where volume_name='X'' OR ''A''=''A'|")));
    // Had the typed quote closed the literal, 'a'='a' would hold for each entry and the grid would
    // be full, so zero rows confirm the escaping by its effect.
    EXPECT_EQ(w->hg->rowcount(), 0);

    // A type and a period.
    w->edvol->clear();
    w->typecombo->setCurrentText(QStringLiteral("STGDelete"));
    w->inclpselect->setChecked(true);
    rec->clear();
    w->gobut->click();
    selects = requests(QStringLiteral("S"));
    ASSERT_FALSE(selects.isEmpty());
    EXPECT_TRUE(selects[0].contains(
        QStringLiteral(" from volhistory where type='STGDELETE' and date_time between '")));

    // Only "Go" asks: an update after a search, with other choices made since, asks nothing and
    // keeps the rows.
    const int shown = w->hg->rowcount();
    w->typecombo->setCurrentText(QStringLiteral("All"));
    rec->clear();
    w->updatecontent();
    EXPECT_TRUE(requests(QStringLiteral("S")).isEmpty());
    EXPECT_EQ(w->hg->rowcount(), shown);
}

TEST_F(VolumeLists, HistoryShownEmptyGrowsToItsFirstRowsAndTheirText)
{
    auto *w = open<Tvolhist_f>();
    w->show();
    const QSize empty = w->size();
    w->gobut->click();
    // More than 20 rows are needed, or the growth to 20 rows and the loop over them below would
    // have too little to work on.
    ASSERT_GT(w->hg->rowcount(), 20);
    // The window grows once to show 20 rows (or to its screen's end), its dates and commands
    // whole up to 50 average characters.
    const int rowheight = w->hg->localgrid->verticalHeader()->defaultSectionSize();
    // On a low screen 20 rows may not fit, so a frame that reaches the bottom of the available
    // area passes too.
    const QRect screen = w->screen()->availableGeometry();
    EXPECT_TRUE(w->hg->localgrid->viewport()->height() >= 20 * rowheight ||
                w->frameGeometry().bottom() >= screen.bottom())
        << w->hg->localgrid->viewport()->height() << " for rows of " << rowheight;
    EXPECT_GT(w->height(), empty.height());
    const QFontMetrics fm = w->hg->localgrid->fontMetrics();
    // The required width is the smaller of the text plus 10 pixels and 50 average characters. With
    // an average of 7 pixels, a text of 200 needs 210, while one of 600 needs only 350.
    for (const int c : {1, 9}) // Date, Command
        for (int r = 0; r < 20; ++r)
            EXPECT_GE(w->hg->header->sectionSize(c),
                      std::min(fm.horizontalAdvance(w->hg->cellinfo(c, r).text) + 10, 50 * fm.averageCharWidth()))
                << w->hg->column(c).text.toStdString() << " row " << r;
    // The user's size stays over a later build.
    w->resize(w->width() - 30, w->height() - 30);
    // The size is read back after the resize, so the comparison still holds if the window did not
    // take exactly the size asked for.
    const QSize chosen = w->size();
    w->gobut->click();
    EXPECT_EQ(w->size(), chosen);
}

// A preselected volume is the exception to waiting for "Go": it is put in the edit field and
// searched while the window opens, without a click.
TEST_F(VolumeLists, HistoryOpenedWithAVolumeBuildsAtOnce)
{
    rec->clear();
    auto *w = open<Tvolhist_f>(false, QStringLiteral("H0102L8"));
    EXPECT_EQ(w->edvol->text(), QStringLiteral("H0102L8"));
    ASSERT_EQ(w->hg->rowcount(), 1);
    EXPECT_EQ(w->hg->cellat(3, 0), QStringLiteral("DBRPF"));
}

TEST_F(VolumeLists, StatisticsOfThreeVolumesDeleted)
{
    auto *w = open<Tvolstat_f>();
    const int before = w->hg->rowcount();
    // Three rows are deleted below, so at least four are needed for one to remain.
    ASSERT_GE(before, 4);
    // Volumes without write errors show no mounts per write error.
    int noerrors = 0;
    for (int r = 0; r < before; ++r)
        if (w->hg->cellat(2, r) == u"0") {
            EXPECT_EQ(w->hg->cellat(4, r), QString());
            ++noerrors;
        }
    // Without this check the loop would pass even if no volume had zero write errors and nothing
    // had been compared.
    EXPECT_GT(noerrors, 0);
    // The names are taken before the deletion, because the rebuild moves other volumes into these
    // rows.
    const QStringList gone = {w->hg->cellat(0, 0), w->hg->cellat(0, 1), w->hg->cellat(0, 2)};
    // The selection includes both ends, so 0 to 2 means three rows.
    w->hg->sel1 = 0;
    w->hg->sel2 = 2;
    rec->clear();
    w->deleteselected();
    QStringList deleted;
    // Cutting at the first bar drops the first parameter and leaves the volume name. The list is
    // compared in order, so the deletions must follow the rows from top to bottom.
    for (const QString &r : requests(QStringLiteral("Y/D")))
        deleted << r.section(u'|', 1);
    EXPECT_EQ(deleted, gone);
    EXPECT_EQ(requests(QStringLiteral("Q/A")).size(), 1); // one rebuild
    EXPECT_EQ(w->hg->rowcount(), before - 3);
    for (int r = 0; r < w->hg->rowcount(); ++r)
        EXPECT_FALSE(gone.contains(w->hg->cellat(0, r)));
}

TEST_F(VolumeLists, GlobalStatisticsCoverEveryServer)
{
    auto *one = open<Tvolstat_f>();
    auto *all = open<Tvolstatglob_f>();
    // Both windows are opened on SRV1, yet the global one shows three times the rows: it covers
    // the three simulated servers whatever its target, and the factor holds because they have
    // equally many volumes with statistics.
    EXPECT_EQ(all->hg->rowcount(), 3 * one->hg->rowcount());
    // The lookup gives null for an entry the list does not have, so the global window offers no
    // deletion at all rather than a disabled one.
    EXPECT_EQ(all->list->action(QStringLiteral("delvolinfo")), nullptr);
}

} // namespace
