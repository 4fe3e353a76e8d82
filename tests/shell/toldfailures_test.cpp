// Reads that fail and stores the collector refuses are told where the window shows text (its
// top bar, its status or failure line, the label of the value, or a message), no value that
// was not read is shown as data or offered to be stored, and a wait the user gave up is told
// nothing.

#include "clients/deploy813.h"
#include "clients/nodestatus.h"
#include "core/picklists.h"
#include "core/topbar.h"
#include "display/detwin.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "operations/attention.h"
#include "operations/dbanal.h"
#include "operations/debugctrl.h"
#include "operations/eventhandling.h"
#include "operations/nodeowners.h"
#include "operations/options.h"
#include "operations/perfshow.h"
#include "operations/servgroup.h"
#include "reports/allhist.h"
#include "reports/drvusage.h"
#include "shell/sslcert.h"
#include "sim/collector/faults.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/scriptedui.h"
#include "tests/support/startedcontext.h"
#include "wire/globmod.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// The reason every failing read of these tests gives.
const QString kNoIsp = QStringLiteral("the collector DEMO has no connection to the ISP server");

class ToldFailures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ctx = testsupport::startedcontext(dir.path() + QStringLiteral("/data/"));
        ASSERT_TRUE(ctx);
        ASSERT_NO_FATAL_FAILURE(demo.start());
    }
    void TearDown() override
    {
        demo.svc->clearFaults();
        EXPECT_EQ(ui.unused(), 0);
        if (ctx)
            ctx->shutdown();
    }

    QString prod01() const { return servarr.row(0)[servernum].con(tservrec::conName); }
    void fault(const char *text) { demo.svc->addFault(*sim::parseFault(QLatin1String(text))); }
    template <class W> std::unique_ptr<W> open()
    {
        auto w = std::make_unique<W>(nullptr);
        w->settarget(prod01(), 0);
        return w;
    }
    // The requests sent since the recorder was cleared whose key is key.
    int sent(const QString &key) const
    {
        int n = 0;
        for (const sim::RecordedRequest &r : demo.rec->requests())
            n += r.key == key ? 1 : 0;
        return n;
    }
    // The message boxes shown since shown0, caption and text.
    QStringList boxes(size_t shown0) const
    {
        QStringList out;
        const auto all = ui.shown();
        for (size_t i = shown0; i < all.size(); ++i)
            out << all[i].caption + QStringLiteral(": ") + all[i].text;
        return out;
    }

    QTemporaryDir dir;
    testsupport::CleanState clean;
    std::unique_ptr<korv::AppContext> ctx;
    testsupport::DemoConsole demo;
    testsupport::ScriptedUi ui;
};

// What a window tells of a failed read: its top bar's message, or the line at its foot.
QString toldon(const Tjform &w)
{
    if (const auto *tb = w.findChild<Ttopbar_f *>())
        return tb->msglabel->text();
    const auto *line = w.findChild<QLabel *>(QStringLiteral("failureline"));
    return line && !line->isHidden() ? line->text() : QString();
}

bool notread(const Tjform &w)
{
    return w.windowTitle().endsWith(QStringLiteral("(not read)"));
}

// Windows whose first build reads fail: each names the server and why, and its caption has no
// read time.
TEST_F(ToldFailures, AWindowWhoseReadsFailSaysSoWhereItShowsText)
{
    const QString prod = prod01() + QStringLiteral(" did not answer: ") + kNoIsp;
    const struct
    {
        const char *name;
        const char *fault;
        std::function<std::unique_ptr<Tjform>()> open;
        QString told;
    } cases[] = {
        {"node owner groups", "rc=9999@O/Y", [&] { return open<Tnodeowners_f>(); }, prod},
        {"archive log usage", "rc=9999@X/A", [&] { return open<Tarchloguse_f>(); }, prod},
        {"server options", "rc=9999@X/B", [&] { return open<Toptions_f>(); }, prod},
        {"server groups", "rc=9999@S", [&] { return open<Tservgroup_f>(); }, prod},
        {"event handling", "rc=9999@S", [&] { return open<Teventhandling_f>(); }, prod},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fault(c.fault);
        const std::unique_ptr<Tjform> w = c.open();
        demo.svc->clearFaults();
        EXPECT_EQ(toldon(*w), c.told);
        EXPECT_TRUE(notread(*w)) << w->windowTitle().toStdString();
    }
}

// The node owner groups: none listed when they could not be read; a save or delete the
// collector refuses is told and the fields keep what was typed.
TEST_F(ToldFailures, NodeOwnerGroupsTellAStoreTheCollectorRefused)
{
    fault("rc=9999@O/Y");
    auto w = open<Tnodeowners_f>();
    demo.svc->clearFaults();
    EXPECT_EQ(w->groupselect->count(), 0);

    w->updatecontent();
    EXPECT_EQ(toldon(*w), QString());
    const int groups = w->groupselect->count();
    w->newgroupbutClick();
    w->titleed->setText(QStringLiteral("Laptops"));
    w->ownerlist->setPlainText(QStringLiteral("desk@example.net"));
    w->pagecontrol->setCurrentIndex(1);
    w->edprefix->setText(QStringLiteral("LAP"));
    fault("rc=3@P/Y");
    const size_t shown0 = ui.shown().size();
    ui.answer(plat::Answer::Ok);
    w->savegroupbutClick();
    EXPECT_EQ(boxes(shown0), QStringList{QStringLiteral("Error: The group Laptops was not saved: return code 3")});
    EXPECT_EQ(w->titleed->text(), QStringLiteral("Laptops"));
    EXPECT_EQ(w->groupselect->count(), groups);

    if (groups > 0) {
        w->groupselect->setCurrentIndex(0);
        w->showgroup();
        const QString title = w->titleed->text();
        ui.answer(plat::Answer::Yes);
        ui.answer(plat::Answer::Ok);
        w->delgroupbutClick();
        EXPECT_EQ(boxes(shown0 + 1).value(1),
                  QStringLiteral("Error: The group ") + title + QStringLiteral(" was not deleted: return code 3"));
        EXPECT_EQ(w->groupselect->count(), groups);
    }
}

// The database analysis shows no ring, no averages and no key count it did not read, and Edit
// has nothing to act on.
TEST_F(ToldFailures, DatabaseAnalysisShowsNothingItDidNotRead)
{
    Tdbanal_f d(nullptr);
    d.butgetkeysClick();
    ASSERT_GT(d.keylist->count(), 0);
    const QString key = d.keylist->item(0)->text();
    d.show_key(key);
    ASSERT_EQ(d.datalist->count(), 730);
    ASSERT_TRUE(d.editbut->isEnabled());

    const size_t shown0 = ui.shown().size();
    for (const char *f : {"rc=9999@X/D", "rc=9999@X/G"}) {
        SCOPED_TRACE(f);
        fault(f);
        ui.answer(plat::Answer::Ok);
        d.show_key(key);
        demo.svc->clearFaults();
        EXPECT_EQ(d.nextfreelab->text(), QStringLiteral("Nextfree : (not read)"));
        EXPECT_EQ(d.datalist->count(), 0);
        EXPECT_EQ(d.avglist->count(), 0);
        EXPECT_FALSE(d.editbut->isEnabled());
        EXPECT_FALSE(d.deletebut->isEnabled());
    }
    fault("rc=9999@U/I");
    ui.answer(plat::Answer::Ok);
    d.butgetkeysClick();
    EXPECT_EQ(d.keycountlab->text(), QStringLiteral("Number of keys : (not read)"));
    EXPECT_EQ(d.keylist->count(), 0);
    EXPECT_EQ(boxes(shown0), (QStringList{QStringLiteral("Error: The history of key ") + key +
                                              QStringLiteral(" could not be read: ") + kNoIsp,
                                          QStringLiteral("Error: The averages of key ") + key +
                                              QStringLiteral(" could not be read: ") + kNoIsp,
                                          QStringLiteral("Error: The keys could not be read: ") + kNoIsp}));
}

TEST_F(ToldFailures, DebugControlTellsWhatItCouldNotReadOrDo)
{
    fault("rc=9999@U/C");
    auto w = open<Tdebugctrl_f>();
    EXPECT_EQ(w->tstatus->text(), QStringLiteral("Collector trace status : (not read: ") + kNoIsp + u')');
    demo.svc->clearFaults();

    const size_t shown0 = ui.shown().size();
    fault("rc=9999@U/E");
    ui.answer(plat::Answer::Ok);
    w->getstatusbutClick();
    fault("rc=9999@X/P");
    ui.answer(plat::Answer::Ok);
    w->gettraceClick();
    EXPECT_EQ(boxes(shown0),
              (QStringList{QStringLiteral("Error: The general status could not be read: ") + kNoIsp,
                           QStringLiteral("Error: The collector's text col_trace.txt could not be read: ") + kNoIsp}));
}

TEST_F(ToldFailures, AnAcknowledgeTheCollectorRefusedIsNotToldAsDone)
{
    auto w = open<Tattention_f>();
    Theadgrid_f *hg = w->list->hg;
    ASSERT_GT(hg->rowcount(), 0);
    const int rows = hg->rowcount();
    fault("rc=9999@P/K");
    w->hgactionclick(5, 0);
    EXPECT_EQ(w->tb->msglabel->text(), QStringLiteral("The check was not disabled: ") + kNoIsp);
    EXPECT_EQ(hg->rowcount(), rows);
}

// A detail whose read failed opens no window with a caption and nothing in it.
TEST_F(ToldFailures, ADetailThatCouldNotBeReadOpensNoWindow)
{
    fault("rc=9999@X/B");
    const size_t shown0 = ui.shown().size();
    ui.answer(plat::Answer::Ok);
    showgendetail(QStringLiteral("Node : NAS0009"), QStringLiteral("q node NAS0009 f=d"), prod01(), false, 0);
    EXPECT_FALSE(det_gendetail_f()->isVisible());
    fault("rc=9999@S");
    ui.answer(plat::Answer::Ok);
    auto *list = det_genlist_f();
    list->title = QStringLiteral("Members of GROUP1");
    list->cmd = QStringLiteral("select member_name from group_member");
    list->doactivate(0, prod01());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(boxes(shown0),
              (QStringList{QStringLiteral("Error: The details \"Node : NAS0009\" could not be read: ") + kNoIsp,
                           QStringLiteral("Error: The details \"Members of GROUP1\" could not be read: ") + kNoIsp}));
    delete det_gendetail_f();
    delete det_genlist_f();
}

// Client deployment: settings that could not be read are neither shown as "not set" nor
// offered to be set.
TEST_F(ToldFailures, DeploymentOffersNothingToSetOverWhatItDidNotRead)
{
    auto w = open<Tdeploy813_f>();
    const int at = w->servselect->findText(prod01().toUpper());
    ASSERT_GT(at, 0);
    w->servselect->setCurrentIndex(at);
    fault("rc=9999@S");
    w->gobutClick();
    demo.svc->clearFaults();
    EXPECT_EQ(w->repositorystatus->text(), QStringLiteral("The repository location could not be read: ") + kNoIsp);
    EXPECT_EQ(w->serverhlastatus->text(), QStringLiteral("The server HLA could not be read: ") + kNoIsp);
    EXPECT_EQ(w->serverhla->text(), QString());
    for (QWidget *c : std::initializer_list<QWidget *>{w->defrepository, w->setserverhla, w->managerstatus,
                                                       w->maxpkgs, w->serverhla, w->repository})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_EQ(w->managerstatus->currentIndex(), -1);
    EXPECT_EQ(w->maxpkgs->currentIndex(), -1);
    EXPECT_TRUE(notread(*w));

    // Read again, they are offered.
    w->updatecontent();
    EXPECT_TRUE(w->serverhla->isEnabled());
    EXPECT_NE(w->managerstatus->currentIndex(), -1);
}

// The key database check failing is no "no database": nothing is created or deleted.
TEST_F(ToldFailures, SslDatabaseActsOnlyOnACheckThatAnswered)
{
    auto w = open<Tsslcert_f>();
    fault("rc=9999@X/Z");
    demo.rec->clear();
    w->createbutClick();
    EXPECT_EQ(w->memo->toPlainText(), QStringLiteral("Could not check for dsmcert.kdb: ") + kNoIsp);
    w->deletebutClick();
    EXPECT_EQ(w->memo->toPlainText(), QStringLiteral("Could not check for dsmcert.kdb: ") + kNoIsp);
    EXPECT_EQ(sent(QStringLiteral("Y/H")), 0);
}

// A check answered without its byte is no answer: with the database created and the server's
// certificate file in place, Create, Delete and Add certificate act on nothing and say why.
TEST_F(ToldFailures, SslCheckWithoutItsByteIsAFailedCheck)
{
    auto w = open<Tsslcert_f>();
    w->localformshow();
    ASSERT_EQ(w->servselect->currentText(), prod01());
    w->createbutClick();
    ASSERT_EQ(w->probe(QStringLiteral("2"), QStringLiteral("dsmcert.kdb")), std::optional<bool>(true));
    ASSERT_EQ(w->probe(QStringLiteral("1"), prod01() + QStringLiteral("\\cert.arm")), std::optional<bool>(true));
    fault("rc=0@X/Z");
    demo.rec->clear();
    const QString empty = QStringLiteral("Could not check for %1: the collector's answer was empty");
    w->createbutClick();
    EXPECT_EQ(w->memo->toPlainText(), empty.arg(QStringLiteral("dsmcert.kdb")));
    w->deletebutClick(); // no question either
    EXPECT_EQ(w->memo->toPlainText(), empty.arg(QStringLiteral("dsmcert.kdb")));
    w->addcertbutClick();
    EXPECT_EQ(w->memo->toPlainText(), empty.arg(prod01() + QStringLiteral("\\cert.arm")));
    EXPECT_EQ(sent(QStringLiteral("Y/H")), 0);

    // The database is still there, without the certificate.
    demo.svc->clearFaults();
    EXPECT_EQ(w->probe(QStringLiteral("2"), QStringLiteral("dsmcert.kdb")), std::optional<bool>(true));
    w->memo->clear();
    w->showbutClick();
    EXPECT_EQ(w->memo->toPlainText(), QStringLiteral("Certificates found :\n  none"));
}

TEST_F(ToldFailures, ExecuteSaysWhyThereIsNoOutput)
{
    auto w = open<Tperfshow_f>();
    w->cmdedit->setText(QStringLiteral("q stg"));
    fault("rc=9999@X/O");
    w->executebutClick();
    EXPECT_EQ(w->list->count(), 0);
    EXPECT_EQ(toldon(*w), prod01() + QStringLiteral(" did not answer: ") + kNoIsp);
    demo.svc->clearFaults();
    w->executebutClick();
    EXPECT_GT(w->list->count(), 0);
    EXPECT_EQ(toldon(*w), QString());
}

TEST_F(ToldFailures, DriveUsageCountsNoDrivesItCouldNotRead)
{
    auto w = open<Tdrvusage_f>();
    fault("rc=9999@S");
    w->do_analysis();
    EXPECT_EQ(w->memo->toPlainText(), QStringLiteral("Number of available drives : (not read: ") + kNoIsp + u')');
    EXPECT_EQ(toldon(*w), prod01() + QStringLiteral(" did not answer: ") + kNoIsp);
}

// A pick list that could not be filled is told by its window.
TEST_F(ToldFailures, APickListFillThatFailedIsToldByItsWindow)
{
    auto w = open<Teventhandling_f>();
    EXPECT_EQ(toldon(*w), QString());
    fault("rc=9999@S");
    w->localformshow();
    EXPECT_EQ(toldon(*w), prod01() + QStringLiteral(" did not answer: ") + kNoIsp);
    EXPECT_EQ(w->combonode->count(), 0);
}

} // namespace

// After a comment was written the node list reads the collector's comment index again; a read
// that fails is told and leaves the marks as they were, instead of showing every node as "New".
TEST_F(ToldFailures, CommentMarksStayWhenTheirIndexCannotBeRead)
{
    auto w = open<Tnodestatus_f>();
    Theadgrid_f *hg = w->list->hg;
    ASSERT_GT(hg->rowcount(), 0);
    QStringList marks;
    for (int r = 0; r < hg->rowcount(); ++r)
        marks << hg->cellat(3, r);
    ASSERT_TRUE(marks.contains(QStringLiteral("Show/Edit")) || marks.contains(QStringLiteral("New")));
    for (int r = 0; r < hg->rowcount(); ++r)
        hg->setcellat(3, r, QStringLiteral("Show/Edit"));

    fault("rc=9999@Q/L");
    w->updatecomments();
    for (int r = 0; r < hg->rowcount(); ++r)
        EXPECT_EQ(hg->cellat(3, r), QStringLiteral("Show/Edit")) << r;
    EXPECT_TRUE(toldon(*w).contains(kNoIsp)) << toldon(*w).toStdString();
}
