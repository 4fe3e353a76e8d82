// The occupancy windows and the node history charts against simulated servers: rows of one
// node on two servers, archive and space-managed data, the measured column of each radio, the
// pivot, the occupancy detail of a node in 25 pools, node disk sums, the audit date before and
// after an audit, and which history charts show for client, NAS and server nodes.
#include "clients/auditocc.h"
#include "clients/nodedisk.h"
#include "clients/nodehist720.h"
#include "clients/occbypool.h"
#include "clients/occdetail.h"
#include "clients/occtype.h"
#include "clients/occupancy.h"
#include "display/chart.h"
#include "display/griddelegate.h"
#include "display/headgrid.h"
#include "display/histdisp.h"
#include "display/listwin.h"
#include "display/myline.h"
#include "sim/collector/collector.h"
#include "tests/clients/clientsfixture.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct OccWindows : testsupport::ClientsSim
{
    QList<QPointer<QWidget>> wins;

    void TearDown() override
    {
        for (const QPointer<QWidget> &w : wins)
            delete w.data();
        ClientsSim::TearDown();
    }

    template <class W>
    W *open(const QString &server = QStringLiteral("SRV1"), int col = 0, const QString &init = {})
    {
        auto *w = new W(nullptr, col == -2, W::kWinnum);
        wins.append(w);
        w->resize(1200, 800);
        w->initselect = init;
        w->settarget(server, col);
        return w;
    }
    void exec(int i, const QString &sql, const QVariantList &args = {})
    {
        svc->collector().withIsp(slots[i], [&](sim::IspServer &s) {
            QString error;
            EXPECT_TRUE(s.db().query(sql, args, nullptr, &error)) << error.toStdString();
            return sim::IspResult{};
        });
    }
    QStringList selects() const { return sent(QStringLiteral("S")); }
    // The shown rows of node as their cells.
    static QList<QStringList> rowsof(Theadgrid_f *hg, int col, const QString &node)
    {
        QList<QStringList> out;
        for (int r = 0; r < hg->rowcount(); ++r)
            if (hg->cellat(col, r) == node) {
                QStringList cells;
                for (int c = 0; c < hg->columncount(); ++c)
                    cells << hg->cellat(c, r);
                out << cells;
            }
        return out;
    }
};

// The dark pixels of a cell's text drawn 200 by 20 pixels on white.
int inkof(korv::HeadgridCell cell)
{
    cell.rowcolour = nullptr;
    cell.selected = false;
    QImage image(200, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        korv::paintHeadgridCell(painter, image.rect(), cell);
    }
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
}

QString n15(qint64 v)
{
    return QStringLiteral("%1").arg(v, 15, 10, QLatin1Char('0'));
}

} // namespace

TEST_F(OccWindows, OccupancyKeepsOneNodeOfTwoServersApart)
{
    // The last node of SRV2's reply is the only node of SRV3's.
    const QString last = field(1, QStringLiteral("SELECT max(NODE_NAME) FROM OCCUPANCY"));
    ASSERT_FALSE(last.isEmpty());
    exec(2, QStringLiteral("DELETE FROM OCCUPANCY"));
    exec(2,
         QStringLiteral("INSERT INTO NODES (NODE_NAME,DOMAIN_NAME,NODETYPE) SELECT ?,'STANDARD','CLIENT' "
                        "WHERE NOT EXISTS (SELECT 1 FROM NODES WHERE NODE_NAME=?)"),
         {last, last});
    for (const auto &[type, files, mb] : {std::tuple{"Bkup", 5, 50.5}, {"Arch", 7, 70.25}, {"SpMg", 3, 30.0}})
        exec(2,
             QStringLiteral(
                 "INSERT INTO OCCUPANCY (NODE_NAME,TYPE,FILESPACE_NAME,STGPOOL_NAME,NUM_FILES,"
                 "PHYSICAL_MB,LOGICAL_MB,REPORTING_MB,FILESPACE_ID) VALUES (?,?,'/','BACKUPPOOL',?,?,?,?,1)"),
             {last, QLatin1String(type), files, mb, mb * 2, mb * 3});
    auto *w = open<Toccupancy_f>(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w->crossmode);
    QList<QStringList> rows;
    for (const QStringList &r : rowsof(w->hg, 2, last))
        if (r.value(0) == u"SRV2" || r.value(0) == u"SRV3")
            rows << r;
    ASSERT_EQ(rows.size(), 2) << [w] {
        std::string t;
        for (int r = 0; r < w->hg->rowcount(); ++r)
            t += (w->hg->cellat(0, r) + u' ' + w->hg->cellat(2, r) + u'\n').toStdString();
        return t + w->list->status->text().toStdString();
    }();
    const QStringList srv3 = rows[0].value(0) == u"SRV3" ? rows[0] : rows[1];
    EXPECT_EQ(srv3.mid(3), (QStringList{n15(5), n15(50), n15(10), n15(100), n15(15), n15(150)}));

    // The node of the generated data whose data is all archived: no backup cells, totals the archive's.
    const QString archonly = field(1, QStringLiteral("SELECT NODE_NAME FROM OCCUPANCY GROUP BY NODE_NAME "
                                                     "HAVING sum(TYPE='Bkup')=0"));
    ASSERT_FALSE(archonly.isEmpty());
    QList<QStringList> a;
    for (const QStringList &r : rowsof(w->hg, 2, archonly))
        if (r.value(0) == u"SRV2")
            a << r;
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0][3], QString());
    EXPECT_EQ(a[0][4], QString());
    EXPECT_EQ(a[0][5], a[0][7]);
    EXPECT_EQ(a[0][6], a[0][8]);

    // Each radio measures its own column.
    const struct
    {
        int radio;
        const char *column;
    } radios[] = {{1, "sum(logical_mb)"}, {2, "sum(reporting_mb)"}, {0, "sum(physical_mb)"}};
    for (const auto &r : radios) {
        rec->clear();
        w->radios->radio[r.radio]->click();
        const QStringList s = selects();
        ASSERT_GE(s.size(), 2) << r.column;
        for (const QString &sel : s)
            EXPECT_TRUE(sel.contains(QLatin1String(r.column))) << sel.toStdString();
    }
}

TEST_F(OccWindows, PivotHasSortedPoolsAndTotalsOnTop)
{
    auto *w = open<Toccbypool_f>();
    const QStringList pools = db(0, QStringLiteral("SELECT DISTINCT STGPOOL_NAME FROM OCCUPANCY ORDER BY 1"));
    ASSERT_GE(pools.size(), 25);
    ASSERT_EQ(w->hg->columncount(), 3 + pools.size() + 1);
    for (int i = 0; i < pools.size(); ++i)
        EXPECT_EQ(w->hg->column(3 + i).text, pools[i]);
    EXPECT_EQ(w->hg->column(3 + int(pools.size())).text, QStringLiteral("Total"));
    const int last = 3 + int(pools.size());
    ASSERT_GT(w->hg->rowcount(), 2);
    EXPECT_EQ(w->hg->cellat(1, 0), QStringLiteral("Total"));
    const QString sum = field(0, QStringLiteral("SELECT printf('%.2f', sum(PHYSICAL_MB)) FROM OCCUPANCY"));
    EXPECT_EQ(w->hg->cellat(last, 0), sum);

    // Sorted by the nodes' totals either way, and rebuilt so sorted, the totals row stays on top.
    for (const bool rebuild : {false, false, true}) {
        if (rebuild)
            w->updatecontent();
        else
            w->hg->headerSectionClick(last);
        ASSERT_EQ(w->hg->cellat(1, 0), QStringLiteral("Total"));
        std::vector<double> totals;
        for (int r = 1; r < w->hg->rowcount(); ++r) {
            EXPECT_NE(w->hg->cellat(1, r), QStringLiteral("Total"));
            totals.push_back(w->hg->cellat(last, r).toDouble());
        }
        EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()) ||
                    std::is_sorted(totals.rbegin(), totals.rend()));
        EXPECT_NE(totals.front(), totals.back());
    }

    // Without occupancy: neither pool columns nor rows.
    exec(0, QStringLiteral("DELETE FROM OCCUPANCY"));
    w->updatecontent();
    EXPECT_EQ(w->hg->columncount(), 4);
    EXPECT_EQ(w->hg->rowcount(), 0);
}

// Opened as the console opens it, the pivot is wider than any screen: its node columns keep
// the widths they were given, not the little their captions and names need, and the pool columns
// scroll beside them.
TEST_F(OccWindows, PivotKeepsItsGivenWidthsAtItsFirstSize)
{
    auto *w = open<Toccbypool_f>();
    w->show();
    QCoreApplication::processEvents();
    ASSERT_GT(w->hg->columncount(), 20);
    EXPECT_EQ(w->hg->sectionwidth(1), 150);
    EXPECT_EQ(w->hg->sectionwidth(2), 200);
}

// Sums over servers not all read are no totals: the totals row says so and sums nothing.
TEST_F(OccWindows, PivotOfServersNotAllReadHasNoTotals)
{
    rec->answer(QStringLiteral("S"), [](const sim::RecordedRequest &r) -> std::optional<sim::LocalReply> {
        if (r.server == u"SRV2" && r.p1.contains(QStringLiteral("from occupancy")))
            return sim::LocalReply{12, {}};
        return std::nullopt;
    });
    auto *w = open<Toccbypool_f>(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w->crossmode);
    ASSERT_GT(w->hg->rowcount(), 1);
    EXPECT_TRUE(w->list->status->text().contains(QStringLiteral("SRV2")))
        << w->list->status->text().toStdString();
    EXPECT_EQ(w->hg->cellat(1, 0), QStringLiteral("Total"));
    EXPECT_EQ(w->hg->cellat(2, 0), QStringLiteral("(not read)"));
    for (int c = 3; c < w->hg->columncount(); ++c)
        EXPECT_EQ(w->hg->cellat(c, 0), QString()) << w->hg->column(c).text.toStdString();

    // Every server read: the totals again.
    rec->answer(QStringLiteral("S"),
                [](const sim::RecordedRequest &) { return std::optional<sim::LocalReply>(); });
    w->updatecontent();
    EXPECT_EQ(w->hg->cellat(2, 0), QString());
    EXPECT_FALSE(w->hg->cellat(w->hg->columncount() - 1, 0).isEmpty());
}

TEST_F(OccWindows, DetailOfANodeInTwentyFivePools)
{
    const QString node = field(0, QStringLiteral("SELECT NODE_NAME FROM OCCUPANCY GROUP BY NODE_NAME "
                                                 "HAVING count(DISTINCT STGPOOL_NAME)>=25"));
    ASSERT_FALSE(node.isEmpty());
    auto *w = open<Toccdetail_f>(QStringLiteral("SRV1"), 0, node);
    EXPECT_EQ(w->nodecombo->currentText(), node);
    // "All detail" has no charts, and their frames take no room from the rows.
    EXPECT_EQ(w->barchart->model().series.size(), 0u);
    EXPECT_FALSE(w->charts->isVisibleTo(w));
    w->show();
    QCoreApplication::processEvents();
    const int allrows = w->hg->height();
    w->modecombo->setCurrentIndex(1);
    w->gobut->click();
    EXPECT_TRUE(w->charts->isVisibleTo(w));
    QCoreApplication::processEvents();
    EXPECT_GE(allrows, w->hg->height() + 200);
    const int pools = field(0, QStringLiteral("SELECT count(DISTINCT STGPOOL_NAME) FROM OCCUPANCY WHERE "
                                              "NODE_NAME='%1'")
                                   .arg(node))
                          .toInt();
    EXPECT_GE(pools, 25);
    EXPECT_EQ(w->hg->rowcount(), pools);
    ASSERT_EQ(w->barchart->model().series.size(), 20u);
    EXPECT_EQ(w->barchart->model().series[0].points.size(), 24u);
    ASSERT_EQ(w->piechart->model().series.size(), 1u);
    const std::vector<korv::ChartPoint> &slices = w->piechart->model().series[0].points;
    ASSERT_EQ(slices.size(), 19u);
    EXPECT_EQ(w->legends->count(), 19);
    // The pool above 2^31 MB takes nearly all of the pie, truncated.
    const int big = w->hg->locaterow(2, QStringLiteral("SPREAD01"));
    ASSERT_GE(big, 0);
    EXPECT_TRUE(w->hg->cellat(4, big).startsWith(QLatin1String("3000000000.2")))
        << w->hg->cellat(4, big).toStdString();
    double top = 0;
    for (const korv::ChartPoint &p : slices)
        top = std::max(top, p.y);
    EXPECT_EQ(top, 99);
    EXPECT_TRUE(w->statustext->text().startsWith(QLatin1String("Physical data : ")))
        << w->statustext->text().toStdString();
    // By type: one bar series per type with the type's history.
    w->modecombo->setCurrentIndex(3);
    w->gobut->click();
    EXPECT_EQ(w->barchart->model().series.size(), size_t(w->hg->rowcount()));
    bool some = false;
    for (const korv::ChartPoint &p : w->barchart->model().series[0].points)
        some |= p.y > 0;
    EXPECT_TRUE(some);
    // Back to all detail: the charts go again.
    w->modecombo->setCurrentIndex(0);
    w->gobut->click();
    EXPECT_FALSE(w->charts->isVisibleTo(w));
}

TEST_F(OccWindows, NodeDiskSumsAndFactors)
{
    auto *w = open<Tnodedisk_f>();
    EXPECT_EQ(w->hg->rowcount(), 0); // nothing until a node is chosen
    EXPECT_EQ(w->nodecombo->itemText(1), QStringLiteral(" All nodes"));
    const QString node = nodeof("NAS");
    w->nodecombo->setCurrentIndex(w->nodecombo->findText(node));
    w->updatecontent();
    const int rows = w->hg->rowcount();
    ASSERT_GE(rows, 2);
    EXPECT_EQ(w->hg->cellat(0, rows - 1), QStringLiteral("Sum - ") + node);
    EXPECT_EQ(w->hg->objectat(0, rows - 1), 1);
    const QString used = field(0,
                               QStringLiteral("SELECT sum(CAST(o.PHYSICAL_MB AS INTEGER)) FROM OCCUPANCY o, "
                                              "FILESPACES f WHERE o.NODE_NAME=f.NODE_NAME AND "
                                              "o.FILESPACE_NAME=f.FILESPACE_NAME AND o.NODE_NAME=?"),
                               {node});
    EXPECT_EQ(w->hg->cellat(7, rows - 1), used + QStringLiteral(".00"));
    EXPECT_TRUE(w->hg->cellat(3, rows - 1).endsWith(QLatin1String(".0")));
    // The sum row is bold, a file space's row is not: drawn, the bold text takes more ink.
    const korv::HeadgridCell sumcell = w->hg->cellinfo(0, rows - 1);
    EXPECT_TRUE(sumcell.bold);
    EXPECT_FALSE(w->hg->cellinfo(0, 0).bold);
    korv::HeadgridCell plain = sumcell;
    plain.bold = false;
    EXPECT_GT(inkof(sumcell), inkof(plain));
    // Sum rows lie on the selection yellow (255, 255, 128), the others on the frame's colours;
    // every cell is centred and only node, domain and pool carry the info icon.
    ASSERT_TRUE(sumcell.rowcolour);
    EXPECT_EQ(sumcell.rowcolour(0xFFFFFF), 0x80FFFFu);
    EXPECT_EQ(w->hg->cellinfo(0, 0).rowcolour(0xE0E0E0), 0xE0E0E0u);
    for (int c = 0; c < 9; ++c) {
        EXPECT_TRUE(w->hg->cellinfo(c, 0).centred) << c;
        EXPECT_EQ(std::abs(w->hg->cellinfo(c, 0).code) / 1000 > 0, c == 0 || c == 1 || c == 8) << c;
    }
    w->nodecombo->setCurrentIndex(1);
    w->updatecontent();
    int sums = 0;
    for (int r = 0; r < w->hg->rowcount(); ++r)
        sums += w->hg->objectat(0, r) == 1 ? 1 : 0;
    EXPECT_EQ(sums,
              field(0, QStringLiteral("SELECT count(DISTINCT o.NODE_NAME) FROM OCCUPANCY o, FILESPACES f "
                                      "WHERE o.NODE_NAME=f.NODE_NAME AND o.FILESPACE_NAME=f.FILESPACE_NAME"))
                  .toInt());
}

TEST_F(OccWindows, AuditDateBeforeAndAfterAnAudit)
{
    auto *w = open<Tauditocc_f>();
    const QString before = w->datelabel->text();
    EXPECT_TRUE(before.startsWith(QLatin1String("Last audit date : "))) << before.toStdString();
    EXPECT_GT(before.size(), 18);
    EXPECT_EQ(w->hg->rowcount(), field(0, QStringLiteral("SELECT count(*) FROM AUDITOCC")).toInt());
    exec(0, QStringLiteral("UPDATE LICENSES SET AUDIT_DATE='2020-01-02 03:04:05.000000'"));
    w->updatecontent();
    const QString old = w->datelabel->text();
    EXPECT_TRUE(old.contains(QLatin1String("2020"))) << old.toStdString();
    rec->clear();
    w->list->adjustactions();
    w->list->action(QStringLiteral("audlic"))->trigger();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("aud lic")});
    EXPECT_NE(field(0, QStringLiteral("SELECT AUDIT_DATE FROM LICENSES")),
              QStringLiteral("2020-01-02 03:04:05.000000"));
    w->updatecontent();
    EXPECT_NE(w->datelabel->text(), old);
}

TEST_F(OccWindows, HistoryChartsFollowTheNodeType)
{
    const QString nas = nodeof("NAS");
    exec(0, QStringLiteral(
                "UPDATE NODES SET NODETYPE='SERVER' WHERE NODE_NAME=(SELECT max(NODE_NAME) FROM NODES "
                "WHERE NODETYPE='CLIENT')"));
    const QString server =
        field(0, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE NODETYPE='SERVER'"));
    const QString client =
        field(0, QStringLiteral("SELECT min(NODE_NAME) FROM NODES WHERE NODETYPE='CLIENT'"));
    ASSERT_FALSE(nas.isEmpty() || server.isEmpty() || client.isEmpty())
        << nas.toStdString() << "|" << server.toStdString() << "|" << client.toStdString() << "|"
        << db(0, QStringLiteral("SELECT NODE_NAME||NODETYPE FROM NODES")).join(u',').toStdString();
    auto *w = open<Tnodeact720_f>(QStringLiteral("SRV1"), 0, client);
    auto shown = [w] {
        QString s;
        for (Tmyline_f *m : w->minic)
            s += m->isVisibleTo(w) ? u'x' : u'.';
        return s;
    };
    auto choose = [w](const QString &node) {
        const QList<QListWidgetItem *> found = w->nodelist->findItems(node, Qt::MatchFixedString);
        ASSERT_EQ(found.size(), 1);
        w->nodelist->setCurrentItem(found.first());
        w->nodelistClick();
    };
    EXPECT_EQ(w->node, client);
    EXPECT_EQ(shown(), QStringLiteral("xxxxxxx"));
    EXPECT_FALSE(w->minic[0]->data.lines().empty());
    EXPECT_EQ(w->hd->tit, QStringLiteral("Daily number of files backed up"));
    // The transfer rate chosen stays in the large chart on another node.
    w->minic1Click(5);
    EXPECT_EQ(w->hd->tit, QStringLiteral("Network transfer rate (KB/sec)"));
    choose(nas);
    EXPECT_EQ(shown(), QStringLiteral("xx.xxx."));
    EXPECT_EQ(w->lastcha, 5);
    EXPECT_EQ(w->hd->tit, QStringLiteral("Network transfer rate (KB/sec)"));
    choose(server);
    EXPECT_EQ(shown(), QStringLiteral("xx....."));

    auto *o = open<Tnodeocc720_f>(QStringLiteral("SRV1"), 0, nas);
    QString occ;
    for (Tmyline_f *m : o->minic)
        occ += m->isVisibleTo(o) ? u'x' : u'.';
    EXPECT_EQ(occ, QStringLiteral("xx.x"));
    // A node that is not in the list: nothing chosen, every chart empty.
    auto *none = open<Tnodeocc720_f>(QStringLiteral("SRV1"), 0, QStringLiteral("NOSUCHNODE"));
    EXPECT_TRUE(none->node.isEmpty());
    for (Tmyline_f *m : none->minic)
        EXPECT_TRUE(m->data.lines().empty());
}
