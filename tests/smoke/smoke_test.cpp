// Smoke tests over every window and dialog class the console registers: the list of tests is
// made from the registry when the program starts, one test per class and its smoke recipe
// (core/registry.h), so that a class added with its recipe is tested with nothing else to do.
//
//   Smoke/WindowOpens.ForOneServer/<class>    opened for one server; then each of its popup
//                                              entries and list buttons, chosen on its first
//                                              row, sends only what the server knows
//   Smoke/WindowOpens.ForAllServers/<class>   opened for all servers that answer (cross-capable)
//   Smoke/DialogOks.WithItsValues/<class>     filled with its values and ended with OK; its help
//                                              panel's query and OK's commands answered 0
//   WindowLists.EveryListedWindowIsRegisteredByItsNumber
//                                              the factory's numbers, classes and cross-capability
//                                              of storage, clients and reporting; WindowOpens
//                                              checks each one's number and caption as it opens
//
// Each runs the console logged on to the simulated collector with its demo data, fails on a
// dialog the recipe does not expect and on a soft assert.
#include "tests/smoke/entries.h"
#include "tests/smoke/smokefixture.h"

#include "core/handlerc.h"
#include "display/detrules.h"
#include "display/gridmodel.h"
#include "display/gridview.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "display/rowcmd.h"
#include "sim/collector/demo.h"

#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using korv::SmokeRecipe;
using smoke::Choice;
using smoke::recipenumber;
using smoke::removesrow;
using smoke::selectfirstrows;
using smoke::setcontrol;
using smoke::settled;
using smoke::Smoke;

namespace {

// The UI port while popup entries are chosen: answers every box Yes (or OK), gives no text to an
// input query and shows each modal dialog until it has read its values, then cancels it; a
// window shown modally with an event loop of its own (not through the port) is closed the same
// way. A dialog opened through the port from inside a dialog is cancelled without being shown.
class EntryUi final : public plat::UiPort
{
public:
    EntryUi()
    {
        plat::setUi(this);
        m_guard.setInterval(0);
        QObject::connect(&m_guard, &QTimer::timeout, [this] { closemodal(); });
        m_guard.start();
    }
    ~EntryUi() override { plat::setUi(m_before); }
    EntryUi(const EntryUi &) = delete;
    EntryUi &operator=(const EntryUi &) = delete;

    plat::Answer messageBox(const QString &caption, const QString &text, plat::Buttons buttons) override
    {
        // A question is always captioned; a plain notice may go without where the design says so.
        EXPECT_TRUE(buttons == plat::Buttons::Ok || !caption.trimmed().isEmpty())
            << "a question without a caption: " << text.toStdString();
        return buttons == plat::Buttons::YesNo || buttons == plat::Buttons::YesNoCancel ? plat::Answer::Yes
                                                                                        : plat::Answer::Ok;
    }
    std::optional<QString> inputQuery(const QString &caption, const QString &prompt, const QString &,
                                      bool) override
    {
        EXPECT_FALSE(caption.trimmed().isEmpty()) << "a query without a caption: " << prompt.toStdString();
        return std::nullopt;
    }
    plat::Answer modalDialog(const QString &, const QString &,
                             const std::function<plat::Answer()> &run) override
    {
        if (m_depth > 0)
            return plat::Answer::Cancel;
        ++m_depth;
        const plat::Answer a = run();
        --m_depth;
        return a;
    }

private:
    // An update dialog reads its values once shown: it gets some turns of the loop for that.
    void closemodal()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            m_turns = 0;
            return;
        }
        auto *edit = qobject_cast<Teditform *>(modal);
        if (edit && !edit->formshown() && m_turns++ < 200)
            return;
        m_turns = 0;
        if (auto *dlg = qobject_cast<QDialog *>(modal))
            dlg->reject();
        else
            modal->close();
    }

    plat::UiPort *m_before = &plat::ui();
    QTimer m_guard;
    int m_depth = 0;
    int m_turns = 0;
};

// Chooses each popup entry and list-block button of the window in turn on its first rows,
// questions answered Yes, the dialogs they open shown until they have read their values, then
// cancelled; the windows they opened are closed again. What they sent is what the server knows,
// in the form it takes: no ISP command unknown to it or malformed for it (return codes 2 and 3;
// it may still refuse one for the object's state, 4 and up, or find nothing, 11), no help
// panel's query (X/B) it cannot run (a query of something the first row lacks, as the space
// trigger of a pool that has none, finds nothing: 11), no select it cannot run (3).
void chooseentries(const QPointer<Tjform> &w, testsupport::DemoConsole &demo, Tnavigator_f &nav)
{
    const QList<Choice> all = smoke::choices(w);
    const qsizetype sent = demo.rec->requests().size();
    {
        EntryUi entryui;
        for (const Choice &c : all) {
            if (!w)
                break;
            selectfirstrows(w);
            if (!c.usable())
                continue;
            const QString caption = c.caption();
            c.choose();
            QCoreApplication::processEvents();
            EXPECT_TRUE(testsupport::spinUntil([&] { return settled(w); }))
                << caption.toStdString() << " did not end";
            // The next removal acts on the row that is first now.
            if (removesrow(caption) && w) {
                w->updatecontent();
                EXPECT_TRUE(testsupport::spinUntil([&] { return settled(w); }));
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    for (Tjform *other : nav.openforms())
        if (other != w)
            delete other;
    for (const sim::RecordedRequest &r : demo.rec->requests().mid(sent)) {
        if (r.key == u'C' || r.key == u'F' || r.key == u'M') {
            EXPECT_NE(r.rc, 2) << "popup entry, unknown to the server: " << r.p1.toStdString();
            EXPECT_NE(r.rc, 3) << "popup entry, malformed for the server: " << r.p1.toStdString();
        } else if (r.key == u"X/B") {
            EXPECT_TRUE(r.rc == 0 || r.rc == 11)
                << "popup entry, help panel: " << r.p2.toStdString() << " rc " << r.rc;
        } else if (r.key == u'S') {
            EXPECT_NE(r.rc, 3) << "popup entry, select: " << r.p1.toStdString();
        }
    }
}

// Every column drawn with an info icon has the detail rule its click opens, on a frame whose
// clicks reach the window.
void checkinfoicons(Tjform *w)
{
    auto *t = qobject_cast<Tjtform *>(w);
    if (!t)
        return;
    for (Theadgrid_f *hg : t->findChildren<Theadgrid_f *>()) {
        const bool reaches = std::find(t->hgframes.begin(), t->hgframes.end(), hg) != t->hgframes.end();
        for (int c = 0; c < hg->columncount(); ++c) {
            if (!korv::splitformatcode(hg->model->columncode(c)).info || hg->localgrid->isColumnHidden(c))
                continue;
            const bool rule = korv::finddetrule(w->winnum(), hg->tag, c, false) ||
                              korv::finddetrule(w->winnum(), hg->tag, c, true);
            EXPECT_TRUE(reaches && rule) << "column \"" << hg->column(c).text.toStdString() << "\" of frame "
                                         << hg->tag << " has an info icon that opens nothing";
        }
    }
}

// The window classes of storage, clients and reporting as the window factory knows them: number,
// class, caption and whether one window may show several servers at once.
struct ListedWindow
{
    int win;
    const char *cls;
    const char16_t *caption;
    bool cross;
};

const std::vector<ListedWindow> &listedwindows()
{
    static const std::vector<ListedWindow> rows{
        {3, "Trenohist_f", u"Rename node history", false},
        {6, "Tschedstat_f", u"Client schedule status", true},
        {7, "Tvolpriv2_f", u"Private volumes", true},
        {9, "Tsessions_f", u"Sessions running", true},
        {10, "Toccupancy_f", u"Occupancy", true},
        {11, "Tdbbackup_f", u"Database backups", true},
        {12, "Tnodevols_f", u"Volumes used by a node or collocation group", false},
        {13, "Tloguse_f", u"Log usage", false},
        {14, "Tnumses_f", u"Number of running node sessions", false},
        {15, "Tstguse_f", u"Disk pool usage", false},
        {18, "Trestores_f", u"Restore sessions", true},
        {19, "Tbaactivity_f", u"BA client activity", false},
        {20, "Tallnodes2_f", u"All node overview", true},
        {21, "Trequest_f", u"Outstanding requests", true},
        {22, "Tmount_f", u"Mounts", false},
        {23, "Tnodeact720_f", u"Node activity history", false},
        {25, "Tnodesched_f", u"Nodes and their schedules", true},
        {26, "Tnodenumvol_f", u"Number of volumes used by nodes", false},
        {27, "Tproxy_f", u"Proxy nodes", true},
        {28, "Tseqpool365_f", u"Storage pool history", false},
        {29, "Tstgpool_f", u"Storage pools", true},
        {30, "Tconfig_f", u"Server configuration", false},
        {31, "Tlibvol_f", u"Volumes in library", true},
        {32, "Tnodesum_f", u"Single node summary", false},
        {33, "Tdrives_f", u"Drives", false},
        {34, "Tdrmvolumes_f", u"DRM volumes", false},
        {36, "Thistanal_f", u"History analysis", true},
        {37, "Tdrvusage_f", u"Drive usage analysis", false},
        {38, "Ttapefunc_f", u"Library / Volume functions", false},
        {39, "Tvfsmap_f", u"Virtual filespace mapping", true},
        {40, "Tnosessum_f", u"Single node session summary", false},
        {41, "Tvaulthist_f", u"Vaulting history", false},
        {42, "Tdomainhist_f", u"Domain history", false},
        {43, "Tvolcontent_f", u"Volume contents", false},
        {44, "Tm365dat_f", u"Total data stored per server", false},
        {45, "Tm365dattot_f", u"Total data stored on all servers", false},
        {46, "Tm365back_f", u"Daily data backed up per server", false},
        {47, "Tm365arch_f", u"Daily data amount archived per server", false},
        {48, "Tm365rest_f", u"Daily data amount restored per server", false},
        {49, "Tm365backtot_f", u"Total data backed up daily on all servers", false},
        {51, "Tdblog_f", u"Database and log status", false},
        {52, "Tmanclas_f", u"Management classes", false},
        {53, "Ttdpmessages_f", u"TDP messages", false},
        {54, "Tmigrrecl_f", u"Migration / Reclaim status", true},
        {56, "Tvaulting_f", u"Vaulting", false},
        {57, "Tvaultset_f", u"Settings for vaulting", false},
        {58, "Trepschedstat_f", u"Reports scheduled to be generated", false},
        {59, "Tbackupsetset_f", u"Backupset generation setup", false},
        {60, "Tbackupsetstat_f", u"Backupset generation status", false},
        {62, "Tev30day_f", u"30 day event history", false},
        {64, "Tfilefetch_f", u"Access to nodes", true},
        {65, "Treclanal_f", u"Volumes eligible for reclamation", false},
        {66, "Tsched365_F", u"Client schedule success rate", false},
        {67, "Trepcross_f", u"Multi server monthly average reports", false},
        {68, "Trepcrossd_f", u"Multi server detailed reports", false},
        {70, "Tplaceanal_f", u"Data placement analysis", false},
        {72, "Tpaths_f", u"Paths", false},
        {73, "Tvaultcont_f", u"Vault contents", false},
        {76, "Tclisched_f", u"Client schedules", false},
        {77, "Talltime_f", u"Timing for all events", false},
        {78, "Tassociation_f", u"Associations", false},
        {79, "Tnodedisk_f", u"Node disk space status", false},
        {80, "Tallstat_f", u"Operational status", false},
        {81, "Tallstat_mdiparent_f", u"Operational status for all servers", false},
        {82, "Tdrvmount_f", u"Drives and mounts", true},
        {84, "Ttdpactivity_f", u"TDP activity", true},
        {85, "Tprocsum_f", u"Process summary", true},
        {86, "Tdblogvol_f", u"Database and log volumes", false},
        {87, "Tdevclass_f", u"Device classes", true},
        {90, "Tdomain_f", u"Domains", true},
        {91, "Tpolset_f", u"Policy sets", true},
        {92, "Tvolhist_f", u"Volume history", true},
        {93, "Thwdrive_f", u"Drives", true},
        {94, "Thwlibr_f", u"Libraries", true},
        {95, "Tbackupset_f", u"Backupsets", true},
        {101, "Thwlibr42_f", u"Libraries", false},
        {102, "Thwdrive42_f", u"Drives", false},
        {107, "Tvolstat_f", u"Volume statistics", false},
        {108, "Tfailfiles_f", u"Files not backed up", true},
        {110, "Tclisched53_f", u"Client schedules", true},
        {111, "Tcolgroup_f", u"Collocation groups", false},
        {112, "Tserv365_f", u"Server history", false},
        {113, "Tnoact365_f", u"Totals for node activity", false},
        {114, "Tprocess730_f", u"Process history", false},
        {115, "Tbacksetyear_f", u"Backupset overview (Year)", true},
        {116, "Tbacksetmonth_f", u"Backupset overview (Month)", true},
        {150, "Tfispace_f", u"Filespaces", true},
        {151, "Tlibrary365_f", u"Library history", false},
        {152, "Tdrmsettings_f", u"DRM settings", false},
        {154, "Tdatamover_f", u"Datamovers", true},
        {155, "Tauditocc_f", u"Audit occupancy", false},
        {156, "Trecoveryplan_f", u"Recovery plans", false},
        {157, "Tquerysan_f", u"SAN devices", true},
        {159, "Tdrmmachine_f", u"DRM machine definitions", false},
        {160, "Treplist_f", u"List of generated reports", false},
        {161, "Tdailyrep_f", u"Last 35 daily reports", false},
        {164, "Tnassum_f", u"NAS backup summary", true},
        {165, "Tnastime_f", u"NAS backup timing", false},
        {167, "Trepdef_f", u"History based report generation", false},
        {168, "Tnodegroup2_f", u"Node groups", false},
        {173, "Tsesanal_f", u"Session analysis", false},
        {174, "Tprocanal_f", u"Process analysis", true},
        {177, "Tcloptset_f", u"Client option sets", true},
        {178, "Tqnasbackup_f", u"NAS image objects", false},
        {181, "Tdblog61_f", u"Database and log status", false},
        {185, "Tdevclass365_f", u"File device class history", false},
        {186, "Toccdetail_f", u"Occupancy detail", false},
        {187, "Tfilespace730_f", u"Node occupancy by filespace", false},
        {188, "Tdeploy_f", u"Client code deployment for servers below 8.1.3", false},
        {189, "Tnodepool730_f", u"Node occupancy by pool", false},
        {190, "Trepanaldef_f", u"Analysis based scheduled reports", false},
        {191, "Tnoderepl_f", u"Node replication", false},
        {192, "Treplhist_f", u"Replication history", false},
        {193, "Tvmmessages_f", u"VM backup messages", false},
        {194, "Taccounting_f", u"Accounting", false},
        {195, "Trepaccountdef_f", u"Accounting scheduled reports", false},
        {196, "Tnodecoms_f", u"Node comments overview", true},
        {198, "Tdsmc_ve_f", u"DSMC and ISP for VE access", true},
        {199, "Tm365occlic_f", u"Backend licensing value", false},
        {201, "Tvolstatglob_f", u"Volume statistics (Global)", false},
        {202, "Tvmstat_f", u"VMWare and Hyper-V data status", true},
        {203, "Tvmev30day_f", u"VM 30 day backup history", false},
        {204, "Tcolgroup71_f", u"Collocation groups", false},
        {205, "Tvmschedstat_f", u"VM schedule status", true},
        {207, "Tstgpooldirs_f", u"Storage pool directories", true},
        {208, "Tcontainers_f", u"Containers", true},
        {209, "Tdedupstats_f", u"Dedup statistics", false},
        {210, "Tnodeocc720_f", u"Node occupancy history", false},
        {212, "Toccbypool_f", u"Node occupancy by storage pool", true},
        {213, "Tnodestatus_f", u"Node status", true},
        {214, "Tm365occlicfe_f", u"Frontend licensing value", false},
        {215, "Tarchloguse_f", u"Archive Log usage", false},
        {216, "Tdb365_f", u"Database history", false},
        {217, "Tstgrules_f", u"Storage rules", true},
        {218, "Tdeploy813_f", u"Client code deployment", false},
        {219, "Treplrunning_f", u"Running replications", true},
        {220, "Tstgsubrules_f", u"Storage subrules", true},
        {221, "Tretrules_f", u"Retention rules", true},
        {222, "Tretsets_f", u"Retention sets", true},
        {223, "Tretsetcontent_f", u"Retention set contents", false},
        {224, "Tjobs_f", u"Jobs", true},
    };
    return rows;
}

const ListedWindow *listedwindow(const QString &cls)
{
    for (const ListedWindow &l : listedwindows())
        if (cls == QLatin1String(l.cls))
            return &l;
    return nullptr;
}

// A drop-down of the window's own that chooses among the collector's servers: the server chosen
// is the one the window's requests go to, and its caption names it.
void checkserverchoice(const QPointer<Tjform> &w)
{
    QStringList servers;
    for (int s = 0; s < tservrow::count; ++s)
        if (const tservrec &r = servarr.row(-1)[s]; r.inuse())
            servers << r.con(tservrec::conName).toUpper();
    // Another server of the demo that answers.
    const QString next = QStringLiteral("PROD02");
    for (QComboBox *box : w->findChildren<QComboBox *>()) {
        int named = 0, other = -1;
        for (int i = 0; i < box->count(); ++i) {
            const QString text = box->itemText(i).trimmed().toUpper();
            named += servers.contains(text);
            if (text == next && next.compare(w->mytserv(), Qt::CaseInsensitive) != 0)
                other = i;
        }
        if (named < 2 || other < 0 || !box->isVisible())
            continue;
        const QString chosen = box->itemText(other).trimmed();
        box->setCurrentIndex(other);
        Q_EMIT box->activated(other);
        EXPECT_TRUE(testsupport::spinUntil([&] { return !w || !w->busy(); }));
        if (!w || w->mytserv().compare(chosen, Qt::CaseInsensitive) != 0)
            continue;
        if (!korv::consolewide(w->winnum())) {
            EXPECT_TRUE(w->windowTitle().startsWith(w->mytserv() + QStringLiteral(" : ")))
                << box->objectName().toStdString() << " chose " << chosen.toStdString() << ", the caption is "
                << w->windowTitle().toStdString();
        }
    }
}

class WindowOpens : public Smoke
{
public:
    WindowOpens(korv::WindowClass cls, bool allservers)
        : m_cls(std::move(cls))
        , m_all(allservers)
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        if (!m_cls.numbered && !recipe.open)
            GTEST_SKIP() << "no smoke recipe";
        QPointer<Tjform> w = openrecipe(m_cls, m_all);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->crossmode, m_all);
        // Opened by its number, it carries that number and its caption after the server (or
        // "All servers") it shows. Three windows complete their caption as they build: the bar
        // of the status windows of all servers names the time of its build (and no server),
        // accounting adds the node selection, and history analysis names its analysis instead.
        if (const ListedWindow *l = listedwindow(m_cls.name)) {
            EXPECT_EQ(w->winnum(), l->win);
            const QString caption = QString::fromUtf16(l->caption);
            const QString shown = w->windowTitle().section(QStringLiteral("  ("), 0, 0);
            const QString target =
                korv::consolewide(l->win) ? QString() : w->mycontent + QStringLiteral(" : ");
            if (l->win == 81)
                EXPECT_TRUE(shown.startsWith(caption + QStringLiteral(" at "))) << shown.toStdString();
            else if (l->win == 194)
                EXPECT_TRUE(shown.startsWith(target + caption + u' ')) << shown.toStdString();
            else if (l->win == 36)
                EXPECT_TRUE(shown.startsWith(target)) << shown.toStdString();
            else
                EXPECT_EQ(shown.toStdString(), (target + caption).toStdString());
        }
        checkdialogs(recipe);
        EXPECT_FALSE(w->busy()) << "the build did not end";
        if (recipe.drive)
            recipe.drive(w);

        // The demo data has rows for every list.
        if (auto *t = qobject_cast<Tjtform *>(w.data())) {
            for (size_t i = 0; i < t->hgframes.size(); ++i) {
                EXPECT_GT(t->hgframes[i]->rowcount(), 0) << "header-grid frame " << i;
            }
        }
        checkinfoicons(w);
        // Its popup entries, once, for one server; then its own choice of a server.
        if (!m_all) {
            chooseentries(w, demo, *nav);
            if (w)
                checkserverchoice(w);
        }
        ASSERT_TRUE(w) << "a popup entry closed the window";

        // Closed, it is gone with its slot and leaves nothing running.
        w->close();
        EXPECT_TRUE(testsupport::spinUntil([&] {
            flushdeletes();
            return w.isNull();
        })) << "the window did not close";
        EXPECT_TRUE(nav->openforms().isEmpty());
        EXPECT_EQ(korv::pendinghandlerc(), 0);
    }

private:
    korv::WindowClass m_cls;
    bool m_all;
};

class DialogOks : public Smoke
{
public:
    explicit DialogOks(korv::DialogClass cls)
        : m_cls(std::move(cls))
    {}

    void TestBody() override
    {
        const SmokeRecipe &recipe = m_cls.smoke;
        QPointer<Tjform> owner;
        ASSERT_TRUE(openowner(recipe, owner));

        Teditform *dlg = m_cls.create(owner);
        ASSERT_NE(dlg, nullptr);
        const qsizetype sent = demo.rec->requests().size();
        expectdialogs(recipe);
        bool pressed = false;
        driving.drive(QString(), [&](QDialog *d) {
            if (pressed)
                return true;
            // Update dialogs read their values and fill their lists once shown.
            if (d != dlg || !dlg->formshown())
                return false;
            pressed = true;
            fillvalues(d, recipe);
            auto *ok = d->findChild<QAbstractButton *>(QStringLiteral("okbut"));
            EXPECT_TRUE(ok && ok->isEnabled()) << "no enabled okbut";
            if (ok)
                ok->click();
            return true;
        });
        const int result = rundialog(dlg, recipe.t1, recipe.t2, recipe.t3);
        EXPECT_EQ(driving.pending(), 0) << "the dialog did not run";
        EXPECT_EQ(result, recipe.staysopen ? kDialogCancel : kDialogOk);
        checkdialogs(recipe);

        // What the dialog sent was accepted: the help panel's fill (X/B, the object's detailed
        // query) found its object, and every ISP command and every upload of OK answered 0.
        const QList<sim::RecordedRequest> requests = demo.rec->requests().mid(sent);
        int commands = 0;
        for (const sim::RecordedRequest &r : requests) {
            const bool command = r.key == u'C' || r.key == u'F' || r.key == u'M';
            if (r.key == u"X/B") {
                EXPECT_EQ(r.rc, 0) << "help panel: " << r.p2.toStdString();
                continue;
            }
            if (!command && !r.key.startsWith(u'Z'))
                continue;
            commands += command;
            EXPECT_EQ(r.rc, 0) << r.key.toStdString() << " " << r.p1.toStdString();
        }
        if (!recipe.savesonly) {
            EXPECT_GT(commands, 0) << "OK sent no command";
        }
    }

private:
    korv::DialogClass m_cls;
};

// Every listed window is registered under its number with its class and opens for all servers
// exactly where it may show several; the opening itself is checked by Smoke/WindowOpens.
TEST(WindowLists, EveryListedWindowIsRegisteredByItsNumber)
{
    EXPECT_EQ(listedwindows().size(), 141u);
    const QList<korv::WindowClass> classes = korv::windowclasses();
    for (const ListedWindow &l : listedwindows()) {
        SCOPED_TRACE(l.win);
        const korv::tformrow *row = korv::formrow(l.win);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->cls, l.cls);
        EXPECT_EQ(korv::formdescriptor(l.win).cross, l.cross);
        EXPECT_TRUE(std::any_of(classes.cbegin(), classes.cend(), [&](const auto &c) {
            return c.numbered && c.name == QLatin1String(l.cls) && recipenumber(c) == l.win;
        }))
            << l.cls;
    }
    for (const auto &[win, cls] : {std::pair{1003, "Tprepare_f"},
                                   {1004, "Tmovedrm_f"},
                                   {1005, "Tbackupnode_f"},
                                   {1006, "Trestorenode_f"}}) {
        const korv::tformrow *row = korv::formrow(win);
        ASSERT_NE(row, nullptr) << win;
        EXPECT_STREQ(row->cls, cls);
    }
}

void registersmoketests()
{
    for (const korv::WindowClass &cls : korv::windowclasses()) {
        const std::string name = cls.name.toStdString();
        ::testing::RegisterTest("Smoke/WindowOpens", ("ForOneServer/" + name).c_str(), nullptr, nullptr,
                                __FILE__, __LINE__,
                                [cls]() -> Smoke * { return new WindowOpens(cls, false); });
        if (cls.numbered && korv::formdescriptor(recipenumber(cls)).cross)
            ::testing::RegisterTest("Smoke/WindowOpens", ("ForAllServers/" + name).c_str(), nullptr, nullptr,
                                    __FILE__, __LINE__,
                                    [cls]() -> Smoke * { return new WindowOpens(cls, true); });
    }
    for (const korv::DialogClass &cls : korv::dialogclasses()) {
        const std::string name = cls.name.toStdString();
        ::testing::RegisterTest("Smoke/DialogOks", ("WithItsValues/" + name).c_str(), nullptr, nullptr,
                                __FILE__, __LINE__, [cls]() -> Smoke * { return new DialogOks(cls); });
    }
}

const bool registered = testsupport::addtestregistration(registersmoketests);

} // namespace
