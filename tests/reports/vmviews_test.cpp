// The virtual machine windows: the message blocks grouped into machine pages (parser table and
// a period of 600 machines), the machine names of the file spaces, the 30-day cell colours, and
// the windows against a simulated server (pages with their colours, decommission of two rows
// with the count in the question, the schedule status with "?" for a nameless record), and a
// server that answered only one of the data status's selects.
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/perselect.h"
#include "platform/stringgrid.h"
#include "reports/vmev30day.h"
#include "reports/vmmessages.h"
#include "reports/vmschedstat.h"
#include "reports/vmstat.h"
#include "sim/collector/faults.h"
#include "tests/operations/opsfixture.h"
#include "tests/support/gridcells.h"
#include "wire/clock.h"

#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using testsupport::column;
using testsupport::spinUntil;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QStringList msg(const char *sess, const char *sev, int msgno, const QString &text)
{
    return {QLatin1String(sess), QLatin1String(sev), QStringLiteral("2026-01-02 10:00:00.000000"),
            QString::number(msgno), text};
}
QStringList start(const char *sess, const char *vm)
{
    return msg(sess, "I", 4172,
               QStringLiteral("ANE4172I Starting Full VM backup of VMware Virtual Machine '%1'  mode: 'Full'")
                   .arg(QLatin1String(vm)));
}
QStringList done(const char *sess, const char *sev = "I", int msgno = 4173)
{
    return msg(sess, sev, msgno, QStringLiteral("ANE%1I Full VM backup finished").arg(msgno));
}

struct Expected
{
    QString name;
    QList<int> rows;
    int severity;
};

void expectpages(const std::vector<QStringList> &rows, const QList<Expected> &expected, const char *what)
{
    const std::vector<korv::VmPage> pages = korv::vmmessagepages(rows);
    ASSERT_EQ(int(pages.size()), int(expected.size())) << what;
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].name, expected[int(i)].name) << what;
        EXPECT_EQ(QList<int>(pages[i].rows.begin(), pages[i].rows.end()), expected[int(i)].rows) << what;
        EXPECT_EQ(pages[i].severity, expected[int(i)].severity) << what;
    }
}

TEST(VmMessagePages, BlocksGoToTheirMachines)
{
    expectpages({}, {}, "no messages, no pages");
    expectpages({start("1", "web01"), done("1"), start("2", "WEB01"), done("2", "W", 4174)},
                {{"WEB01", {0, 1, 2, 3}, 1}}, "two backups of one machine on one page");
    expectpages({start("1", "DB01"), done("1"), start("2", "SYSTEM STATE"), done("2", "E", 4171),
                 start("3", "APP01"), done("3")},
                {{"DB01", {0, 1}, 0}, {"APP01", {4, 5}, 0}},
                "a SYSTEM STATE block leaves the next machine alone");
    expectpages({start("1", "HV01"), done("1"),
                 msg("2", "I", 4180, QStringLiteral("ANE4180I Starting Hyper-V backup of this host")),
                 msg("2", "I", 4190, QStringLiteral("ANE4190I statistics TOTAL='3'  FAILED='1'"))},
                {{"HV01", {0, 1, 2, 3}, 2}},
                "a failure count is red; a nameless block joins the last machine");
    expectpages({msg("1", "I", 4180, QStringLiteral("ANE4180I Starting Hyper-V backup of this host")),
                 msg("1", "I", 4183, QStringLiteral("ANE4183I summary SUB_ENTITY='guest 7'  objects: 3")),
                 msg("1", "I", 4190, QStringLiteral("ANE4190I statistics TOTAL='3'  FAILED='0'"))},
                {{"GUEST 7", {0, 1, 2}, 0}}, "the Hyper-V machine from its summary line");
    expectpages({msg("1", "E", 4177, QStringLiteral("ANE4177E the backup of the host failed"))},
                {{"?", {0}, 2}}, "before any machine was named: ?");
    // A block without a start message starts after the previous block, not at its start.
    expectpages({start("1", "A1"), done("1"), done("2", "I", 4177)}, {{"A1", {0, 1, 2}, 0}},
                "an end without a start adds its own row only");
}

TEST(VmMessagePages, EveryMachineOfThePeriodHasItsPage)
{
    std::vector<QStringList> rows;
    for (int i = 0; i < 600; ++i) {
        const QByteArray vm = QByteArray("VM") + QByteArray::number(i);
        rows.push_back(start("1", vm.constData()));
        rows.push_back(done("1"));
    }
    const std::vector<korv::VmPage> pages = korv::vmmessagepages(rows);
    ASSERT_EQ(pages.size(), 600u);
    EXPECT_EQ(pages.back().name, QStringLiteral("VM599"));
    EXPECT_EQ(pages.back().rows, (std::vector<int>{1198, 1199}));
}

TEST(VmNames, FromTheFileSpaceNames)
{
    EXPECT_EQ(korv::vmwarevmname(QStringLiteral("\\VMFULL-WEB-01")), QStringLiteral("WEB-01"));
    EXPECT_EQ(korv::vmwarevmname(QStringLiteral("\\VMFULLWEB")), QString());
    EXPECT_EQ(korv::hypervvmname(QStringLiteral("Hyper-V\\{6F1C}\\GUEST01\\data")),
              QStringLiteral("GUEST01"));
    EXPECT_EQ(korv::hypervvmname(QStringLiteral("Hyper-V\\GUEST01\\")), QString());
    EXPECT_EQ(korv::vmdaycolour(QStringLiteral("1")), 0x00FF00u);
    for (const char *cell : {"0", "", " 1"})
        EXPECT_EQ(korv::vmdaycolour(QLatin1String(cell)), 0xFFFFFFu) << cell;
}

struct VmWindows : testsupport::OpsSim
{
    QList<QPointer<Tjform>> windows;
    void TearDown() override
    {
        rowcommandsdone();
        for (const QPointer<Tjform> &w : windows)
            delete w.data();
        OpsSim::TearDown();
    }
    // The window as the factory makes it (multi-server capable or not), on SRV1.
    template <class W> W *open()
    {
        auto *w = new W(nullptr);
        windows.append(w);
        w->resize(1200, 800);
        w->settarget(QStringLiteral("SRV1"), 0);
        return w;
    }
};

TEST_F(VmWindows, MessagePagesAfterGo)
{
    Tvmmessages_f *w = open<Tvmmessages_f>();
    EXPECT_EQ(w->platpage->count(), 0);
    const QDate today = korv::clock().now().date();
    w->pselect->setperiod({today.addDays(-2), 0, today.addDays(1), 0});
    w->gobut->click();
    ASSERT_TRUE(spinUntil([w] { return w->platpage->count() > 0; }));
    QStringList names;
    for (int i = 0; i < w->vmlist->count(); ++i)
        names << w->vmlist->item(i)->text();
    // The demo: WEB01 twice, SYSTEM STATE dropped, DBSRV02 warned, FILE SRV03 failed, the host
    // block named by its summary with a failure count.
    EXPECT_EQ(names, (QStringList{"WEBSRV01", "DBSRV02", "FILE SRV03", "HVGUEST01"}));
    EXPECT_EQ(w->platpage->count(), 4);
    const QList<Tvmmsgdetail_f *> pages = w->pages();
    EXPECT_EQ(pages.value(0)->mysev, 0);
    EXPECT_EQ(pages.value(1)->mysev, 1);
    EXPECT_EQ(pages.value(2)->mysev, 2);
    EXPECT_EQ(pages.value(3)->mysev, 2);
    EXPECT_EQ(w->vmlist->item(3)->foreground().color(), QColor(0xFF, 0x00, 0x00));
    // The later end message of WEBSRV01 without a start of its own adds only its own row.
    EXPECT_EQ(pages.value(0)->model->rowCount(), 5);
    w->vmlist->setCurrentRow(2);
    EXPECT_EQ(w->platpage->currentWidget(), pages.value(2));

    // Both captions of a page can be read on a page narrower than the message column.
    w->resize(800, 600);
    w->show();
    QCoreApplication::processEvents();
    QHeaderView *head = pages.value(2)->localgrid->horizontalHeader();
    ASSERT_LT(head->viewport()->width(), head->sectionSize(1));
    const QImage image = head->viewport()->grab().toImage();
    for (int section : {0, 1}) {
        const int left = head->sectionViewportPosition(section) + 3;
        const int right = std::min(left + head->sectionSize(section), head->viewport()->width()) - 3;
        int inked = 0;
        for (int x = left; x < right; ++x) {
            bool dark = false;
            for (int y = 2; y + 2 < image.height() && !dark; ++y)
                dark = QColor(image.pixel(x, y)).lightness() < 100;
            inked += dark ? 1 : 0;
        }
        EXPECT_GT(inked, 10) << "no caption in view in section " << section;
    }
}

TEST_F(VmWindows, DecommissionActsOnTheSelectedRowsAndSaysHowMany)
{
    Tvmstat_f *w = open<Tvmstat_f>();
    Theadgrid_f *hg = w->list->hg;
    ASSERT_GE(hg->rowcount(), 2);
    const QStringList types = column(*hg, 9);
    EXPECT_TRUE(types.contains(QStringLiteral("VMWare")));
    EXPECT_TRUE(types.contains(QStringLiteral("Hyper-V")));
    EXPECT_TRUE(column(*hg, 1).contains(QStringLiteral("WEBSRV01")));
    EXPECT_TRUE(column(*hg, 1).contains(QStringLiteral("HVGUEST01")));
    hg->selectrow(0);
    hg->sel1 = 0;
    hg->sel2 = 1;
    const QString vm = hg->cellat(1, 0);
    rec->clear();
    ui->answer(plat::Answer::Yes);
    w->DecommissionVM1Click();
    EXPECT_EQ(ui->shown().back().text,
              QStringLiteral("Are you sure you want to decommission these 2 VMs : %1 and 1 more?").arg(vm));
    ASSERT_TRUE(rowcommandsdone());
    QStringList expected;
    for (int r : {0, 1})
        expected
            << QStringLiteral("decommission vm %1 %2 namet=fsid").arg(hg->cellat(2, r), hg->cellat(5, r));
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(korv::vmactionquestion(QStringLiteral("decommission"), QStringLiteral("X"), 1),
              QStringLiteral("Are you sure you want to decommission this VM : X?"));

    // No: nothing is sent.
    rec->clear();
    ui->answer(plat::Answer::No);
    w->Deletefilespace1Click();
    ASSERT_TRUE(rowcommandsdone());
    EXPECT_EQ(sent(), QStringList());
}

TEST_F(VmWindows, ThirtyDayGridAndScheduleStatus)
{
    Tvmev30day_f *g = open<Tvmev30day_f>();
    ASSERT_GT(g->list->hg->rowcount(), 0);
    EXPECT_EQ(g->list->hg->columncount(), 31);
    const int row = testsupport::rowof(*g->list->hg, 0, QStringLiteral("WEBSRV01"));
    ASSERT_GE(row, 0);
    // Yesterday's nightly backup ran at 01:00 and succeeded or failed by the demo's rule.
    EXPECT_TRUE(g->list->hg->cellat(30, row) == u"1" || g->list->hg->cellat(30, row) == u"0");

    Tvmschedstat_f *s = open<Tvmschedstat_f>();
    const QDate today = korv::clock().now().date();
    s->pselect->setperiod({today.addDays(-2), 0, today.addDays(1), 0});
    s->updatecontent();
    const QStringList vms = column(*s->list->hg, 2);
    EXPECT_TRUE(vms.contains(QStringLiteral("?")));
    EXPECT_TRUE(vms.contains(QStringLiteral("HVGUEST01")));
    for (const QString &ok : column(*s->list->hg, 5))
        EXPECT_TRUE(ok == u"yes" || ok == u"no") << ok.toStdString();
}

// At its first size, narrower than its 31 columns, the window keeps the name column as wide as
// the widest name plus 10, at least 110, and narrows the days; what does not fit scrolls.
TEST_F(VmWindows, ThirtyDayNamesKeepTheirWidthAtTheFirstSize)
{
    auto *g = new Tvmev30day_f(nullptr);
    windows.append(g);
    g->settarget(QStringLiteral("SRV1"), 0);
    g->show();
    QCoreApplication::processEvents();
    Theadgrid_f *hg = g->list->hg;
    ASSERT_GT(hg->rowcount(), 0);
    int widest = 0;
    for (int r = 0; r < hg->rowcount(); ++r)
        widest = std::max(widest, g->fontMetrics().horizontalAdvance(hg->cellat(0, r)));
    EXPECT_GE(hg->sectionwidth(0), std::max(110, widest + 10));
    if (hg->header->length() > hg->localgrid->viewport()->width()) {
        EXPECT_GT(hg->localgrid->horizontalScrollBar()->maximum(), 0);
    }
}

} // namespace

// A server that answers the select of one kind of machines and not the other shows none of
// its machines: the other kind alone would be taken for all of them, and its first row would be
// the one decommissioned or deleted.
TEST_F(VmWindows, AServerThatAnsweredOneSelectHasNoMachineToActOn)
{
    delete open<Tvmstat_f>();
    QString vmware;
    for (const sim::RecordedRequest &r : rec->requests())
        if (r.key == u"S" && r.p1.contains(QLatin1String("API:TSMVM")))
            vmware = r.p1;
    ASSERT_FALSE(vmware.isEmpty());
    const QString hyperv =
        QStringLiteral("select count(*) from filespaces where filespace_name like '%Hyper-V%'");
    const QStringList before = db(0, hyperv);
    sim::Fault f;
    f.kind = sim::FaultKind::ReturnCode;
    f.reqKind = u'S';
    f.text = vmware;
    f.rc = 9999;
    svc->addFault(f);
    for (const char *entry : {"DecommissionVM1", "Deletefilespace1"}) {
        Tvmstat_f *w = open<Tvmstat_f>();
        EXPECT_EQ(w->list->hg->rowcount(), 0) << entry;
        EXPECT_TRUE(w->list->hg->notread()) << entry;
        EXPECT_TRUE(w->list->status->text().contains(QLatin1String("has no connection to the ISP server")))
            << w->list->status->text().toStdString();
        rec->clear();
        w->list->adjustactions();
        QAction *a = w->list->action(QLatin1String(entry));
        ASSERT_TRUE(a) << entry;
        a->trigger();
        ASSERT_TRUE(rowcommandsdone());
        EXPECT_EQ(sent(), QStringList()) << entry;
    }
    svc->clearFaults();
    EXPECT_EQ(db(0, hyperv), before);
}
