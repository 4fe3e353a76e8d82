// The backup set windows and dialogs: the year and month grouping, rows keyed by server and
// node with actions going to the row's own server, and the define and table-of-contents
// commands by server version.
#include "clients/backupsets.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/optionsed.h"
#include "platform/stringgrid.h"
#include "tests/clients/clientsfixture.h"
#include "wire/clock.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::spinUntil;

namespace {

// server, collector, set, node, date, retention
struct SetRow
{
    const char *server;
    int col;
    const char *set, *node, *date, *ret;
};

plat::StringGrid setgrid(std::initializer_list<SetRow> rows)
{
    plat::StringGrid g;
    g.setColCount(7);
    g.setRowCount(int(rows.size()));
    int r = 0;
    for (const SetRow &s : rows) {
        g.setCell(0, r, QLatin1String(s.server));
        g.setObject(0, r, s.col);
        g.setCell(1, r, QLatin1String(s.set));
        g.setCell(2, r, QLatin1String(s.node));
        g.setCell(3, r, QLatin1String(s.date));
        g.setCell(4, r, QLatin1String(s.ret));
        ++r;
    }
    return g;
}

TEST(BacksetOverview, GroupsByServerNodeAndMonthOrDay)
{
    const plat::StringGrid sets = setgrid({
        {"SRVA", 0, "S1", "N1", "2025-02-10 21:00:00.000000", "365"},
        {"SRVA", 0, "S2", "N1", "2025-02-20 08:00:00.000000", "30"},
        {"SRVB", 0, "S3", "N1", "2025-02-20 09:00:00.000000", "60"},
        {"SRVA", 1, "S4", "N1", "2025-03-01 09:00:00.000000", "7"},
        {"SRVA", 0, "S5", "N2", "0000-00-00 00:00:00.000000", "365"},
        {"SRVA", 0, "S6", "N2", "2024-02-20 09:00:00.000000", "365"},
        {"SRVA", 0, "S7", "N1", "2025-02-20 23:00:00.000000", "90"},
    });
    const std::vector<korv::BacksetOverviewRow> year = korv::backsetoverview(sets, 2025, 0);
    ASSERT_EQ(year.size(), 3u);
    // Three sets in February on SRVA: "*", remembering the last; the same node elsewhere is a
    // row of its own, the same server name of another collector too.
    EXPECT_EQ(year[0].server, QStringLiteral("SRVA"));
    EXPECT_EQ(year[0].cells.size(), 12u);
    EXPECT_EQ(year[0].cells[1].text, QStringLiteral("*"));
    EXPECT_EQ(year[0].cells[1].setrow, 6);
    EXPECT_EQ(year[0].cells[2].text, QString());
    EXPECT_EQ(year[0].cells[2].setrow, -1);
    EXPECT_EQ(year[1].server, QStringLiteral("SRVB"));
    EXPECT_EQ(year[1].cells[1].text, QStringLiteral("60"));
    EXPECT_EQ(year[2].col, 1);
    EXPECT_EQ(year[2].cells[2].text, QStringLiteral("7"));

    // February 2025: 28 day cells; two sets on the 20th give "*", the 10th its retention.
    const std::vector<korv::BacksetOverviewRow> feb = korv::backsetoverview(sets, 2025, 2);
    ASSERT_EQ(feb.size(), 2u);
    EXPECT_EQ(feb[0].cells.size(), 28u);
    EXPECT_EQ(feb[0].cells[9].text, QStringLiteral("365"));
    EXPECT_EQ(feb[0].cells[19].text, QStringLiteral("*"));
    EXPECT_EQ(korv::backsetoverview(sets, 2024, 2).at(0).cells.size(), 29u);
    // The set whose date is no date is in no year.
    for (int y = 0; y <= 2025; y += 2025)
        for (const korv::BacksetOverviewRow &r : korv::backsetoverview(sets, y, 0))
            EXPECT_NE(r.node, QStringLiteral("N2")) << y;

    EXPECT_EQ(korv::backsetfirstday(2024, 2), QStringLiteral("02/01/2024"));
    EXPECT_EQ(korv::backsetlastday(2024, 2), QStringLiteral("02/29/2024"));
}

// A set whose date cannot be read is in no year and no month, and the overviews say so.
TEST(BacksetOverview, SetsWithoutADateAreToldNotDropped)
{
    const plat::StringGrid sets = setgrid({
        {"SRVA", 0, "S1", "N1", "2025-02-10 21:00:00.000000", "365"},
        {"SRVA", 0, "LOST.1", "N2", "0000-00-00 00:00:00.000000", "30"},
        {"SRVB", 0, "S3", "N2", "2025-02-20 09:00:00.000000", "60"},
    });
    const std::vector<korv::BacksetOverviewRow> year = korv::backsetoverview(sets, 2025, 0);
    ASSERT_EQ(year.size(), 2u);
    EXPECT_EQ(year[0].cells[1].setrow, 0);
    EXPECT_EQ(year[1].cells[1].setrow, 2);
    EXPECT_EQ(korv::backsetoverview(sets, 2025, 2).size(), 2u);
    EXPECT_EQ(korv::backsetundated(sets), QStringList{QStringLiteral("LOST.1 of N2 (SRVA)")});
    EXPECT_TRUE(korv::backsetundated(setgrid({{"SRVA", 0, "S1", "N1", "2025-02-10 21:00:00.000000", "365"}}))
                    .isEmpty());
}

struct Backupsets : testsupport::ClientsSim
{
    QList<QPointer<Tjtform>> windows;

    void TearDown() override
    {
        rowcommandsdone();
        for (const QPointer<Tjtform> &w : windows)
            delete w.data();
        ClientsSim::TearDown();
    }
};

TEST_F(Backupsets, YearOverviewActsOnTheCellsOwnServer)
{
    auto *w = new Tbacksetyear_f(nullptr, true, Tbacksetyear_f::kWinnum);
    windows.append(w);
    w->settarget(QStringLiteral("All servers"), -2);
    ASSERT_TRUE(w->crossmode);
    const QDate lastmonth = korv::clock().now().date().addMonths(-1);
    w->yearcombo->setCurrentText(QString::number(lastmonth.year()));
    w->gobutClick();
    // A node with sets on SRV2 and SRV3 has a row on each.
    QString node;
    int srv2 = -1;
    for (int r = 0; r < w->hg->rowcount() && srv2 < 0; ++r) {
        if (w->hg->cellat(0, r) != u"SRV2")
            continue;
        for (int o = 0; o < w->hg->rowcount(); ++o)
            if (w->hg->cellat(0, o) == u"SRV3" && w->hg->cellat(1, o) == w->hg->cellat(1, r)) {
                node = w->hg->cellat(1, r);
                srv2 = r;
            }
    }
    ASSERT_GE(srv2, 0);

    // An empty cell asks nothing.
    rec->clear();
    int empties = 0;
    for (int r = 0; r < w->hg->rowcount(); ++r)
        for (int c = 2; c < 14; ++c)
            if (w->hg->cellat(c, r).isEmpty() && empties++ == 0) {
                w->hg->selectrow(r);
                w->hg->clickcol = c;
                w->Deletebackupset1Click();
            }
    EXPECT_GT(empties, 0);
    EXPECT_TRUE(rec->requests().isEmpty());

    int single = -1;
    for (int c = 2; c < 14 && single < 0; ++c)
        if (!w->hg->cellat(c, srv2).isEmpty() && w->hg->cellat(c, srv2) != u"*")
            single = c;
    ASSERT_GE(single, 0);
    w->hg->selectrow(srv2);

    // A delete goes to the row's server with the set of that month.
    const QString month =
        QStringLiteral("%1-%2").arg(w->yearcombo->currentText()).arg(single - 1, 2, 10, QLatin1Char('0'));
    const QString set = db(1,
                           QStringLiteral("SELECT BACKUPSET_NAME FROM BACKUPSETS WHERE NODE_NAME=? AND "
                                          "substr(PIT_DATE,1,7)=?"),
                           {node, month})
                            .value(0);
    ASSERT_FALSE(set.isEmpty());
    const QString count = QStringLiteral("SELECT count(*) FROM BACKUPSETS WHERE NODE_NAME=?");
    const QString onsrv3 = db(2, count, {node}).value(0);
    w->hg->clickcol = single;
    ui->answer(plat::Answer::Yes);
    w->Deletebackupset1Click();
    QStringList to;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"C")
            to << r.server + u':' + r.p1;
    EXPECT_EQ(to, QStringList{QStringLiteral("SRV2:del backupset ") + node + u' ' + set});
    EXPECT_TRUE(db(1, QStringLiteral("SELECT 1 FROM BACKUPSETS WHERE BACKUPSET_NAME=?"), {set}).isEmpty());
    EXPECT_EQ(db(2, count, {node}).value(0), onsrv3);

    // A month of several sets refers to the monthly window.
    for (int r = 0; r < w->hg->rowcount(); ++r)
        for (int c = 2; c < 14; ++c)
            if (w->hg->cellat(c, r) == u"*") {
                w->hg->selectrow(r);
                w->hg->clickcol = c;
                rec->clear();
                ui->answer(plat::Answer::Ok);
                w->Deletebackupset1Click();
                EXPECT_TRUE(rec->requests().isEmpty());
                EXPECT_EQ(
                    ui->shown().back().text,
                    QStringLiteral("There is more than one backupset in this month, use the monthly window"));
                return;
            }
}

TEST_F(Backupsets, OverviewActionsActOnTheCellTheKeyboardMadeCurrent)
{
    // One node with one set in September and one in November of a year the demo leaves empty.
    const int year = korv::clock().now().date().year() - 5;
    for (const auto &[month, set] : {std::pair{9, "KEYNODE.SEP"}, std::pair{11, "KEYNODE.NOV"}})
        db(0,
           QStringLiteral("INSERT INTO BACKUPSETS (NODE_NAME,BACKUPSET_NAME,PIT_DATE,RETENTION,DESCRIPTION,"
                          "DEVCLASS,HAS_TOC) VALUES ('KEYNODE',?,?,'30','','LTOCLASS','No')"),
           {QLatin1String(set),
            QStringLiteral("%1-%2-10 21:00:00.000000").arg(year).arg(month, 2, 10, QLatin1Char('0'))});
    auto *w = new Tbacksetyear_f(nullptr, true, Tbacksetyear_f::kWinnum);
    windows.append(w);
    w->resize(1200, 600);
    w->show();
    w->settarget(QStringLiteral("SRV1"), 0);
    w->yearcombo->setCurrentText(QString::number(year));
    w->gobutClick();

    QTimer editor;
    QObject::connect(&editor, &QTimer::timeout, w, [w, &editor] {
        auto *p = w->findChild<Toptions_ed_f *>();
        if (!p || !p->isVisible())
            return;
        editor.stop();
        p->Memo->setPlainText(QStringLiteral("99"));
        p->okbut->click();
    });
    const struct
    {
        const char *action, *command;
        bool asks; // the question before the command
    } cases[] = {{"updret", "upd backupset KEYNODE KEYNODE.NOV ret=99", false},
                 {"delset", "del backupset KEYNODE KEYNODE.NOV", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        const int row = w->hg->locaterow(1, QStringLiteral("KEYNODE"));
        ASSERT_GE(row, 0);
        // A click on September, then two steps right to November.
        QAbstractItemView *grid = w->hg->localgrid;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 10)).center());
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Right);
        ASSERT_EQ(grid->currentIndex().column(), 12);
        rec->clear();
        if (c.asks)
            ui->answer(plat::Answer::Yes);
        editor.start(0);
        w->list->adjustactions();
        w->list->action(QLatin1String(c.action))->trigger();
        editor.stop();
        QStringList sent;
        for (const sim::RecordedRequest &r : rec->requests())
            if (r.key == u"C")
                sent << r.p1;
        EXPECT_EQ(sent, QStringList{QLatin1String(c.command)});
    }
}

TEST_F(Backupsets, MonthOverviewShowsTheMonthsDays)
{
    auto *w = new Tbacksetmonth_f(nullptr, true, Tbacksetmonth_f::kWinnum);
    windows.append(w);
    w->settarget(QStringLiteral("SRV1"), 0);
    w->yearcombo->setCurrentIndex(1);
    const int year = w->yearcombo->currentText().toInt();
    w->monthcombo->setCurrentIndex(1);
    w->gobutClick();
    const int days = QDate(year, 2, 1).daysInMonth();
    int shown = 0;
    for (int c = 2; c < 33; ++c)
        shown += w->hg->sectionwidth(c) > 0 ? 1 : 0;
    EXPECT_EQ(shown, days);
    // Every row holds a set of February of that year.
    ASSERT_GT(w->hg->rowcount(), 0);
    for (int r = 0; r < w->hg->rowcount(); ++r) {
        int filled = 0;
        for (int c = 2; c < days + 2; ++c)
            filled += w->hg->cellat(c, r).isEmpty() ? 0 : 1;
        EXPECT_GT(filled, 0) << r;
    }
    // The detail of a day cell asks for the node's sets of that month.
    int r0 = -1, c0 = -1;
    for (int r = 0; r < w->hg->rowcount() && r0 < 0; ++r)
        for (int c = 2; c < days + 2; ++c)
            if (!w->hg->cellat(c, r).isEmpty()) {
                r0 = r;
                c0 = c;
                break;
            }
    ASSERT_GE(r0, 0);
    w->hg->selectrow(r0);
    EXPECT_EQ(w->getquery(0, c0), QStringLiteral("q backupset ") + w->hg->cellat(1, r0) +
                                      QStringLiteral(" begind=02/01/") + QString::number(year) +
                                      QStringLiteral(" endd=02/") + QString::number(days) + u'/' +
                                      QString::number(year) + QStringLiteral(" f=d"));
    EXPECT_TRUE(w->getquery(0, 0).isEmpty());
}

// Both overviews tell, under their grid, of the demo's sets whose date was lost: the first by
// name, all of them in the tooltip.
TEST_F(Backupsets, OverviewsTellTheSetsTheyCannotPlace)
{
    const QString lostsql =
        QStringLiteral("SELECT NODE_NAME FROM BACKUPSETS WHERE BACKUPSET_NAME='LOST.DATE.1'");
    QStringList lost;
    for (int i = 0; i < 3; ++i)
        lost << QStringLiteral("LOST.DATE.1 of %1 (SRV%2)").arg(field(i, lostsql)).arg(i + 1);
    for (Tbacksetgrid_f *w : {static_cast<Tbacksetgrid_f *>(new Tbacksetyear_f(nullptr)),
                              static_cast<Tbacksetgrid_f *>(new Tbacksetmonth_f(nullptr))}) {
        windows.append(w);
        SCOPED_TRACE(w->objectName().toStdString());
        w->settarget(QStringLiteral("SRV1"), 0);
        w->show();
        ASSERT_GT(w->hg->rowcount(), 0);
        EXPECT_TRUE(w->list->status->isVisible());
        EXPECT_EQ(w->list->status->text(), QStringLiteral("Left out, the date cannot be read: ") + lost[0]);
        // For several servers, the first by name and how many more.
        w->settarget(QStringLiteral("All servers"), -2);
        const QStringList all = w->list->status->toolTip().split(u'\n');
        ASSERT_GE(all.size(), 2);
        for (const QString &set : all)
            EXPECT_TRUE(lost.contains(set)) << set.toStdString();
        EXPECT_EQ(w->list->status->text(), QStringLiteral("Left out, the date cannot be read: %1 and %2 more")
                                               .arg(all.first())
                                               .arg(all.size() - 1));
        // Regrouped for another year, the sets are still told.
        w->yearcombo->setCurrentIndex(1);
        w->gobutClick();
        EXPECT_TRUE(w->list->status->text().endsWith(QStringLiteral(" more")));
    }
}

TEST_F(Backupsets, MonthOverviewDaysKeepTheirWidthsOverBuildsAndOpenings)
{
    // The demo's set of a week ago, with a retention of 365, in the month of that day.
    const QString stored = QStringLiteral("%1%2_cols5").arg(Tbacksetmonth_f::kWinnum).arg(0);
    korv::writeregbin(stored, {});
    const QDate day = korv::clock().now().date().addDays(-7);
    const int setcol = day.day() + 1;
    const int dragged = day.day() == 1 ? 3 : 2;
    auto open = [&] {
        auto *w = new Tbacksetmonth_f(nullptr, true, Tbacksetmonth_f::kWinnum);
        windows.append(w);
        w->settarget(QStringLiteral("SRV1"), 0);
        w->yearcombo->setCurrentText(QString::number(day.year()));
        w->monthcombo->setCurrentIndex(day.month() - 1);
        w->gobutClick();
        return w;
    };
    auto setshown = [](Tbacksetmonth_f *w, int col) {
        for (int r = 0; r < w->hg->rowcount(); ++r)
            if (w->hg->cellat(col, r) == u"365")
                return true;
        return false;
    };
    for (const char *opening : {"first", "second"}) {
        SCOPED_TRACE(opening);
        Tbacksetmonth_f *w = open();
        ASSERT_TRUE(setshown(w, setcol));
        // The text 5 pixels in and 5 to spare, beside the info icon (11).
        const int need = w->hg->localgrid->fontMetrics().horizontalAdvance(QStringLiteral("365")) + 5 + 5 + 11;
        EXPECT_GE(w->hg->header->sectionSize(setcol), need);
        // A drag wins over every later build.
        w->hg->header->resizeSection(dragged, 70);
        w->gobutClick();
        w->gobutClick();
        EXPECT_GE(w->hg->header->sectionSize(setcol), need);
        EXPECT_EQ(w->hg->header->sectionSize(dragged), 70);
        w->savecols();
        delete w;
    }
    korv::writeregbin(stored, {});
}

TEST_F(Backupsets, MonthOverviewWidensTheDaysOfEveryChosenMonth)
{
    const QString stored = QStringLiteral("%1%2_cols5").arg(Tbacksetmonth_f::kWinnum).arg(0);
    korv::writeregbin(stored, {});
    auto *w = new Tbacksetmonth_f(nullptr, true, Tbacksetmonth_f::kWinnum);
    windows.append(w);
    w->settarget(QStringLiteral("SRV1"), 0);
    // First the month of a week ago, then February of last year: every filled day of the month
    // chosen later reads whole, also the days the first month left empty.
    const QDate day = korv::clock().now().date().addDays(-7);
    w->yearcombo->setCurrentText(QString::number(day.year()));
    w->monthcombo->setCurrentIndex(day.month() - 1);
    w->gobutClick();
    w->yearcombo->setCurrentIndex(1);
    w->monthcombo->setCurrentIndex(1);
    w->gobutClick();
    const QFontMetrics fm = w->hg->localgrid->fontMetrics();
    int filled = 0;
    for (int r = 0; r < w->hg->rowcount(); ++r)
        for (int c = 2; c < 33; ++c) {
            const QString text = w->hg->cellat(c, r);
            if (text.isEmpty())
                continue;
            ++filled;
            // The text 5 pixels in and 5 to spare, beside the info icon (11).
            EXPECT_GE(w->hg->header->sectionSize(c), fm.horizontalAdvance(text) + 5 + 5 + 11)
                << "day " << c - 1 << " row " << r;
        }
    EXPECT_GT(filled, 0);
    korv::writeregbin(stored, {});
}

TEST_F(Backupsets, DefineAndTocCommandsByVersion)
{
    const QString node = db(0, QStringLiteral("SELECT min(NODE_NAME) FROM NODES")).value(0);
    const struct
    {
        int vers;
        const char *expected; // NODE, DEV and MC stand for the first items of the lists
    } cases[] = {
        {810, "def backupset NODE OLD.SET.1 dev=DEV ret='365' vol='VOL001' desc='' wheredatat=All toc=Yes "
              "tocmg=MC"},
        // Below 5.4.0 no data type, TOC or TOC class.
        {530, "def backupset NODE OLD.SET.2 dev=DEV ret='365' vol='VOL001' desc=''"},
    };
    int n = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.vers);
        setversion(0, c.vers);
        auto *d = opendialog<Tdefbackupset_f>();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->combo("node")->currentText(), node);
        d->edit("setname")->setText(QStringLiteral("OLD.SET.%1").arg(n++));
        d->edit("vol")->setText(QStringLiteral("VOL001"));
        d->combo("toc")->setCurrentText(QStringLiteral("Yes"));
        const QString expected = QString::fromLatin1(c.expected)
                                     .replace(QStringLiteral("NODE"), node)
                                     .replace(QStringLiteral("DEV"), d->combo("dev")->currentText())
                                     .replace(QStringLiteral("MC"), d->combo("tocmg")->currentText());
        rec->clear();
        d->okbut->click();
        spinUntil([d] { return !d->isVisible(); });
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(sent().value(0), expected);
    }
    setversion(0, 810);
    auto *t = new Tgenbackupsettoc_f(nullptr);
    dialogs.append(t);
    ASSERT_TRUE(t->begindialog(QStringLiteral("TODAY.1"), node));
    t->show();
    ASSERT_TRUE(spinUntil([t] { return t->formshown(); }));
    EXPECT_EQ(t->edit("backupsetname")->text(), QStringLiteral("TODAY.1"));
    rec->clear();
    ui->answer(plat::Answer::Ok);
    t->okbut->click();
    spinUntil([t] { return !t->isVisible(); });
    EXPECT_EQ(
        sent().value(0),
        QStringLiteral("gen backupsettoc %1 TODAY.1 tocmg=%2").arg(node, t->combo("tocmg")->currentText()));
    EXPECT_EQ(ui->shown().back().text, QStringLiteral("Command started in the background"));
}

} // namespace
