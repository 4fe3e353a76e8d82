// Values the console reads and stores back whole (collector lists and texts, settings records,
// files of the data folder): after a read that failed, Save or OK stores nothing, the user is
// told what could not be read, and what was kept stays as it was. And the global settings show
// values that were not read as not read, never as zeros.

#include "clients/backupsetgen.h"
#include "clients/nodesum.h"
#include "clients/regnode.h"
#include "core/formdesc.h"
#include "core/startup.h"
#include "display/headgrid.h"
#include "display/jtform.h"
#include "display/listwin.h"
#include "operations/nodeowners.h"
#include "shell/favorites.h"
#include "shell/gadgetcontrol.h"
#include "shell/globsettings.h"
#include "shell/localsettings.h"
#include "shell/monitor.h"
#include "shell/perscmd.h"
#include "shell/specmsgrecv.h"
#include "sim/collector/ispserver.h"
#include "storage/vaultset.h"
#include "tests/support/cleanstate.h"
#include "tests/support/democonsole.h"
#include "tests/support/scriptedui.h"
#include "tests/support/spin.h"
#include "tests/support/startedcontext.h"
#include "wire/globmod.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace {

// The data folder holds three files that exist but cannot be read (folders where the files
// should be) and one that can: the personal command names, whose texts cannot be read.
class StoredWhole : public ::testing::Test
{
protected:
    // The order matters: the folder must be prepared before the context starts on it, and the
    // context must exist before the demo console starts. A fatal failure on the way ends the setup
    // and skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        data = dir.path() + QStringLiteral("/data/");
        // A directory under the file's name exists but cannot be opened as a file, so the read
        // fails without counting as a missing file.
        for (const char *unreadable : {"perscmd2.dat", "favoritelist.txt", "gadgetarr.dat"})
            ASSERT_TRUE(QDir().mkpath(data + QLatin1String(unreadable)));
        QFile names(data + QStringLiteral("perscmd1.dat"));
        ASSERT_TRUE(names.open(QIODevice::WriteOnly));
        names.write("Pools\r\n");
        names.close();
        ctx = testsupport::startedcontext(data);
        ASSERT_TRUE(ctx);
        ASSERT_NO_FATAL_FAILURE(demo.start());
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, and then there may be no context yet.
        if (ctx)
            ctx->shutdown();
    }

    sim::Collector &col() { return demo.svc->collector(); }
    QString prod01() const { return servarr.row(0)[servernum].con(tservrec::conName); }
    // The alphabetically first node, asked from the simulated server's own database and not
    // through a request of the console. The result leaves the callback through the captured
    // variable; without any row it stays empty, which the caller must check.
    QString firstnode()
    {
        QString node;
        col().withIsp(servernum, [&](sim::IspServer &s) {
            QList<QVariantList> rows;
            s.db().query(QStringLiteral("SELECT min(NODE_NAME) FROM NODES"), {}, &rows);
            node = rows.value(0).value(0).toString();
            return sim::IspResult{};
        });
        return node;
    }
    // What a file of the data folder holds; a folder where the file should be reads as "folder".
    QByteArray local(const QString &name) const
    {
        // Checked first so that a save that replaced the folder by a file would show up as a
        // difference. "missing" likewise tells an absent file from an empty one.
        if (QFileInfo(data + name).isDir())
            return "folder";
        QFile f(data + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }
    // Opens a window for PROD01 on the recording collector.
    template <class W> std::unique_ptr<W> open()
    {
        // The window is handed over with its target set, and the caller owns it. In most pairs it
        // is a temporary, which is destroyed at the end of the statement that clicks.
        auto w = std::make_unique<W>(nullptr);
        w->settarget(prod01(), 0);
        return w;
    }
    template <class D> std::unique_ptr<D> opendialog()
    {
        auto d = std::make_unique<D>(nullptr);
        d->presettarget(prod01(), 0, servernum);
        EXPECT_TRUE(d->begindialog(QString()));
        d->show();
        // Being shown is completed by the event loop, so the dialog is not returned before
        // formshown() holds. A click before that could act on a form that has not finished
        // loading.
        EXPECT_TRUE(testsupport::spinUntil([&] { return d->formshown(); }));
        return d;
    }

    // Declared first and therefore destroyed last: the folder is removed only after the context,
    // the demo console and the scripted answers are gone.
    QTemporaryDir dir;
    QString data;
    testsupport::CleanState clean;
    std::unique_ptr<korv::AppContext> ctx;
    testsupport::DemoConsole demo;
    testsupport::ScriptedUi ui;
};

// Requests that store on the collector.
bool storing(const QString &key)
{
    // These keys must match as a whole, while anything below "P/" or "Z/" counts as storing. A
    // read such as "O/B" is therefore not mistaken for "B".
    static const QStringList stores = {QStringLiteral("B"),   QStringLiteral("K"),   QStringLiteral("Y/B"),
                                       QStringLiteral("Y/C"), QStringLiteral("V/Z"), QStringLiteral("V/J")};
    return key.startsWith(QLatin1String("P/")) || key.startsWith(QLatin1String("Z/")) || stores.contains(key);
}

// Both endings begin with a space because they are appended directly to the name of what could not
// be read.
const QString kFromCollector = QStringLiteral(
    " could not be read from the collector. Nothing is saved, so that the collector keeps what it holds.");
const QString kFromDataFolder = QStringLiteral(
    " could not be read. Nothing is saved, so that what the data folder holds stays as it is.");

TEST_F(StoredWhole, NothingIsStoredAfterAFailedRead)
{
    const QString node = firstnode();
    ASSERT_FALSE(node.isEmpty());
    const int slot = servernum;
    // Areas kept per server are given the slot; the shared ones, such as Files and Settings, are
    // used with the default of -1.
    auto files = [this](sim::Area a, int s = -1) { return col().files(a, s); };
    // What the collector keeps before the pairs are tried.
    ASSERT_TRUE(files(sim::Area::Files).write(QStringLiteral("custtext3.txt"), "Tapes leave on Fridays"));
    ASSERT_TRUE(
        files(sim::Area::Server, slot).write(QStringLiteral("excludednodes.txt"), "TEMP*\r\nLAPTOP01"));
    ASSERT_TRUE(files(sim::Area::Files).write(QStringLiteral("specmsgrecv.txt"), "ANR8944E=ops@example.net"));
    ASSERT_TRUE(
        files(sim::Area::Server, slot).write(QStringLiteral("notepad.txt"), "Call the vendor on Monday"));
    ASSERT_TRUE(files(sim::Area::Comments, slot).write(korv::commentfile(node), "Moved to rack 4"));
    // Twenty lines in all, one stored configuration and nineteen "empty" ones.
    ASSERT_TRUE(
        files(sim::Area::Files)
            .write(QStringLiteral("nodesettings.txt"), "Kept\r\n" + QByteArray("empty\r\n").repeated(19)));
    ASSERT_TRUE(files(sim::Area::Area2).write(QStringLiteral("owners.txt"), "Kept groups"));
    ASSERT_TRUE(files(sim::Area::Server, slot).write(QStringLiteral("backupsetnodes.txt"), "NODE1\r\nNODE2"));

    // Each pair joins a read that fails with the save that would follow it. A new window that
    // stores a value back whole belongs here: with the name its refusal gives, the fault, a way to
    // look at the stored bytes, and the act that tries to save.
    const struct
    {
        // NODE is replaced by the real node name before the comparison. The replacement respects
        // case, so "node" in the other names is left alone.
        const char *what;  // what the refusal names
        bool local;        // a file of the data folder, else kept by the collector
        // Null where no fault is set beforehand: the files of the data folder fail because of the
        // folders made in SetUp, and the vault job sets its own fault.
        const char *fault; // the read that fails (for the vault job: after the window opened)
        // Looks directly at the simulator's storage or the local file, not at what a window
        // believes it holds. It is called once before and once after the act.
        std::function<QByteArray()> kept;
        std::function<void()> act; // opens the window, changes the value, saves
        // The boxes the act shows, the refusal last (a job that could not be loaded is told
        // when it is loaded, and again when it is not saved).
        size_t boxes = 1;
    } pairs[] = {
        {"The message filter list", false, "rc=9999@E",
         [&] { return *files(sim::Area::Settings).read(QStringLiteral("messagefilter.txt")); },
         [&] { open<Tglobsettings_f>()->okbutClick(); }},
        {"The web user list", false, "rc=9999@O/B",
         [&] { return *files(sim::Area::Settings).read(QStringLiteral("webusers.txt")); },
         [&] { open<Tglobsettings_f>()->newuserbutClick(); }},
        {"The additional report text custtext3.txt", false, "rc=9999@O/X",
         [&] { return *files(sim::Area::Files).read(QStringLiteral("custtext3.txt")); },
         [&] {
             auto w = open<Tglobsettings_f>();
             w->addtextselect->setCurrentIndex(3);
             w->addtextselectChange(3);
             // Disabling only stops the user. The text can still be changed from code, as the next
             // step does, so the save itself has to refuse as well.
             EXPECT_FALSE(w->addtextmemo->isEnabled());
             w->addtextmemo->clear(); // an emptied text would remove the file
             w->addtextsavebutClick();
         }},
        {"The excluded node list of PROD01", false, "rc=9999@O/A",
         [&] { return *files(sim::Area::Server, slot).read(QStringLiteral("excludednodes.txt")); },
         [&] {
             auto w = open<Tlocalsettings_f>();
             w->nodelist->setPlainText(QStringLiteral("LAPTOP02"));
             w->savebutClick();
         }},
        {"The list of specific message receivers", false, "rc=9999@X/Z",
         [&] { return *files(sim::Area::Files).read(QStringLiteral("specmsgrecv.txt")); },
         [&] { opendialog<Tspecmsgrecv_f>()->okbutClick(); }},
        {"The notepad of PROD01", false, "rc=9999@O/C",
         [&] { return *files(sim::Area::Server, slot).read(QStringLiteral("notepad.txt")); },
         [&] {
             // This window is not opened through the helper: it gets its number from the server
             // slot and is started on that slot explicitly.
             auto mon = std::make_unique<Tmonitor_f>(nullptr, korv::kFirstConsoleWin + servernum);
             mon->startserver(servernum, -1);
             EXPECT_FALSE(mon->notememo->isEnabled());
             // Set although the memo is disabled; a save that went by the memo alone would replace
             // the stored notepad with these two words.
             mon->notememo->setPlainText(QStringLiteral("Only this"));
             mon->savenotepad();
         }},
        {"The comment for NODE", false, "rc=9999@O/U",
         [&] { return *files(sim::Area::Comments, slot).read(korv::commentfile(node)); },
         [&] {
             // The form is used without being opened, so the server name and collector that open()
             // would set are filled in by hand.
             Tjtform w(nullptr, false, 0);
             w.pmytserv = prod01();
             w.pmytcol = 0;
             EXPECT_FALSE(w.do_comment(node));
         }},
        {"The comment for NODE", false, "rc=9999@O/U",
         [&] { return *files(sim::Area::Comments, slot).read(korv::commentfile(node)); },
         [&] {
             // The same comment as in the pair before, reached through another window with its own
             // save, so the refusal has to hold in both.
             auto w = open<Tnodesum_f>();
             w->nodecombo->setCurrentIndex(w->nodecombo->findText(node));
             w->updatecontent();
             // Makes sure the window is really on this node, as the save would otherwise concern
             // another comment. Being fatal inside a lambda, it leaves only the act; the checks in
             // the loop still run.
             ASSERT_EQ(w->node, node);
             w->comment->setPlainText(QStringLiteral("Only this"));
             w->savecommentClick();
         }},
        {"The stored node configurations (nodesettings.txt)", false, "rc=9999@O/X",
         [&] { return *files(sim::Area::Files).read(QStringLiteral("nodesettings.txt")); },
         [&] { opendialog<Tregnode_f>()->saveasnewbutClick(); }},
        {"The node owner groups (owners.txt)", false, "rc=9999@O/Y",
         [&] { return *files(sim::Area::Area2).read(QStringLiteral("owners.txt")); },
         [&] {
             auto w = open<Tnodeowners_f>();
             w->titleed->setText(QStringLiteral("Laptops"));
             w->ownerlist->setPlainText(QStringLiteral("desk@example.net"));
             w->pagecontrol->setCurrentIndex(1);
             w->edprefix->setText(QStringLiteral("LAP"));
             w->savegroupbutClick();
         }},
        {"The holidays (holidays.txt)", false, "rc=9999@O/R:holidays.txt",
         [&] { return *files(sim::Area::Server, slot).read(QStringLiteral("holidays.txt")); },
         [&] {
             // Toggling a day gives the save a changed calendar to store.
             auto w = open<Tvaultset_f>();
             w->months[0]->toggle(12);
             w->okbutClick();
         }},
        {"The vaulting job vjob0002.txt", false, nullptr,
         [&] { return *files(sim::Area::Server, slot).read(QStringLiteral("vjob0002.txt")); },
         [&] {
             auto w = open<Tvaultset_f>();
             // Set only now because the holidays are fetched with the same kind of request, as the
             // pair above shows. Set before the window opened, it would make that read fail too,
             // and the refusal could name the holidays instead of the job.
             demo.svc->addFault(*sim::parseFault(QStringLiteral("rc=9999@O/R")));
             // The row is looked up by the file name in column 3, so the test does not depend on
             // the order of the job list.
             w->jobs->hg->selectrow(w->jobs->hg->locaterow(3, QStringLiteral("vjob0002.txt")));
             w->loadjob();
             // After the failed load the fields do not hold the stored job, so saving now would
             // overwrite it with defaults and this description.
             w->jobdesc->setText(QStringLiteral("Defaults only"));
             w->savejobClick();
         },
         2},
        {"The node list of the backupset generation", false, "rc=9999@J",
         [&] { return *files(sim::Area::Server, slot).read(QStringLiteral("backupsetnodes.txt")); },
         [&] { EXPECT_FALSE(open<Tbackupsetset_f>()->savedata()); }},
        {"The personal commands (perscmd1.dat, perscmd2.dat)", true, nullptr,
         [&] { return local(QStringLiteral("perscmd1.dat")) + local(QStringLiteral("perscmd2.dat")); },
         [&] {
             Tperscmd_f w(nullptr);
             w.localformshow();
             // A new command with both name and text, so the save has something to add to a list
             // whose texts were not read.
             w.nameed->setText(QStringLiteral("Sessions"));
             w.datamemo->setPlainText(QStringLiteral("q se"));
             w.savebutClick();
         }},
        {"The personal commands (perscmd1.dat, perscmd2.dat)", true, nullptr,
         [&] { return local(QStringLiteral("perscmd1.dat")) + local(QStringLiteral("perscmd2.dat")); },
         [&] {
             // Refused before a file is asked for.
             Tmonitor_f::setfilepicker([](QWidget *, bool, const QString &) -> QString {
                 ADD_FAILURE() << "a file was asked for";
                 return {};
             });
             Tmonitor_f(nullptr, korv::kFirstConsoleWin + servernum).importcommands();
             // The picker is shared by all monitor windows, so it is reset here and does not reach
             // later tests.
             Tmonitor_f::setfilepicker({});
         }},
        {"The favorites (favoritelist.txt)", true, nullptr,
         [&] { return local(QStringLiteral("favoritelist.txt")); },
         [&] {
             Tfavorite_f w(nullptr);
             // One added entry makes the list differ from the stored one, whose content is unknown
             // after the failed read.
             w.favlist->addItem(QStringLiteral("Storage pools"));
             w.savefavorites();
         }},
        {"The gadget settings (gadgetarr.dat)", true, nullptr,
         [&] { return local(QStringLiteral("gadgetarr.dat")); },
         [&] { Tgadgetcontrol_f(nullptr).saveexitbutClick(); }},
    };
    for (const auto &p : pairs) {
        const QString what = QString::fromLatin1(p.what).replace(QStringLiteral("NODE"), node);
        SCOPED_TRACE(what.toStdString());
        // Read before the fault of this pair is set and compared again after the faults are
        // cleared.
        const QByteArray before = p.kept();
        demo.svc->clearFaults();
        if (p.fault)
            demo.svc->addFault(*sim::parseFault(QLatin1String(p.fault)));
        // Drops the requests of the pairs before, so that the check below sees only what this act
        // sent.
        demo.rec->clear();
        const size_t shown = ui.shown().size();
        // The answers are queued ahead because the boxes appear while the act is still running.
        for (size_t i = 0; i < p.boxes; ++i)
            ui.answer(plat::Answer::Ok);
        p.act();
        demo.svc->clearFaults();
        // Too few boxes mean a silent refusal, too many a repeated one. It is fatal because the
        // next lines look at the last box shown.
        ASSERT_EQ(ui.shown().size(), shown + p.boxes);
        EXPECT_EQ(ui.shown().back().caption, QStringLiteral("Error"));
        EXPECT_EQ(ui.shown().back().text, what + (p.local ? kFromDataFolder : kFromCollector));
        // Reads are expected among these, since the windows load while opening; only requests that
        // store are a failure. Equal bytes alone would not show a store that wrote the same
        // content again.
        for (const sim::RecordedRequest &r : demo.rec->requests())
            EXPECT_FALSE(storing(r.key)) << r.key.toStdString();
        EXPECT_EQ(p.kept(), before);
    }
    // The list in memory must be unchanged too: "Sessions" was typed and refused, so it may not
    // appear among the names the console goes on using.
    EXPECT_EQ(ctx->perscmd1, QStringList{QStringLiteral("Pools")});
}

// An opening whose reads all failed (as after "Cancel the wait"): every value that was not read
// is shown empty and disabled, never as 0, and the window names what it could not read.
TEST_F(StoredWhole, TheGlobalSettingsShowWhatWasNotReadAsNotRead)
{
    // A key without a slash reaches the whole family: the fault on "O" also covers the web user
    // list, which is read with "O/B" above.
    for (const char *fault : {"rc=9999@X", "rc=9999@E", "rc=9999@O"})
        demo.svc->addFault(*sim::parseFault(QLatin1String(fault)));
    auto w = open<Tglobsettings_f>();
    // The window keeps what it got while opening, so clearing the faults does not alter it, but it
    // lets the second window below read everything.
    demo.svc->clearFaults();
    EXPECT_FALSE(w->unreadlab->isHidden());
    EXPECT_EQ(
        w->unreadlab->text(),
        QStringLiteral("Could not be read from the collector, so not shown and not saved: the global "
                       "settings, the per-server settings, the daily report groups (one report per "
                       "server), the daily report groups (consolidated report), the periodic checks, the "
                       "message filter list, the web user list."));
    // Limits, time-out, hours, options, accounting, filters, receivers, checks: none shows a value.
    for (int tag : {103, 113, 122, 110, 301}) {
        auto *e = qobject_cast<QLineEdit *>(w->tagcontrol(tag));
        // Fatal because the control is used right after; a tag that no longer belongs to a line
        // edit ends the test here and not in a crash.
        ASSERT_NE(e, nullptr) << tag;
        EXPECT_EQ(e->text(), QString()) << tag;
        EXPECT_FALSE(e->isEnabled()) << tag;
    }
    auto *timeout = qobject_cast<QSpinBox *>(w->tagcontrol(421));
    ASSERT_NE(timeout, nullptr);
    // A spin box always holds a number, so "not read" has to be shown by its text: a single space
    // where a 0 would look like a real setting.
    EXPECT_EQ(timeout->text(), QStringLiteral(" "));
    EXPECT_FALSE(timeout->isEnabled());
    // No entry is selected. Index 0 would look like a value that had been read.
    EXPECT_EQ(qobject_cast<QComboBox *>(w->tagcontrol(735))->currentIndex(), -1);
    EXPECT_EQ(qobject_cast<QSpinBox *>(w->tagcontrol(502))->text(), QStringLiteral(" "));
    EXPECT_EQ(qobject_cast<QLineEdit *>(w->tagcontrol(602))->text(), QString());
    auto *check = qobject_cast<QCheckBox *>(w->tagcontrol(202));
    EXPECT_FALSE(check->isChecked());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_EQ(w->accounting[1]->text(), QStringLiteral(" "));
    EXPECT_EQ(w->histtime->currentIndex(), -1);
    // Neither button of the pair may be checked, since even a default choice would pass for the
    // stored one.
    EXPECT_FALSE(w->radiohtml->isChecked());
    EXPECT_FALSE(w->radiotext->isChecked());
    for (QPlainTextEdit *memo : {w->filters[0], w->dreprecvmemo, w->dreprecvlocalmemo, w->cdreprecvmemo}) {
        EXPECT_TRUE(memo->toPlainText().isEmpty()) << memo->objectName().toStdString();
        EXPECT_FALSE(memo->isEnabled()) << memo->objectName().toStdString();
    }
    EXPECT_FALSE(w->hg->isEnabled());

    // Read whole the next time: values, and nothing named.
    auto again = open<Tglobsettings_f>();
    // The label names only what failed, so it is hidden when nothing did.
    EXPECT_TRUE(again->unreadlab->isHidden());
    auto *limit = qobject_cast<QLineEdit *>(again->tagcontrol(103));
    EXPECT_TRUE(limit->isEnabled());
    // Checks that a value is there, without fixing which, so the demo data may change its limit.
    EXPECT_FALSE(limit->text().isEmpty());
    EXPECT_TRUE(again->filters[2]->isEnabled());
    // The text arrives complete in the memo, which shows that a good read fills the filters and
    // does not merely enable them.
    EXPECT_EQ(again->filters[2]->toPlainText(), QStringLiteral("ANR8944E Hardware or media error"));
}

} // namespace
