/*
 * Runs the vaulting window: the drawing of the cycle and the status panels above, eight list pages
 * below. buildcontent() asks the collector for each list in turn and ends with a status read; a
 * ticker repeats just the status read, and that rebuilds the lists when m_arm calls for it.
 * Requests wait in nested event loops, so m_building and m_polling keep a build or a status read
 * from starting inside itself. The list actions send a command for the selected row or rows and
 * tell of a failure in a box. The report pages keep their file names outside the grid, in m_files7
 * and m_files8.
 */
#include "storage/vaulting.h"

#include "storage/vaultdrawing.h"

#include "core/fileopen.h"
#include "core/genlog.h"
#include "core/typedrequests.h"
#include "display/colourtabs.h"
#include "display/export.h"
#include "display/gengrid.h"
#include "display/headgrid.h"
#include "display/listwin.h"
#include "platform/cp1252.h"
#include "platform/savefile.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/fanout.h"
#include "wire/quoting.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Given to the receivers of both the vaulting log and the reports, the two replies read as raw
// bytes.
constexpr qsizetype kLogCapacity = 40000000;

// The page tabs, each on its page's colour (the tab's data), 85 pixels wide or as wide as the
// caption needs with a few pixels on either side.
class VaultingTabBar : public korv::ColourTabBar
{
public:
    // The colour is looked up when the bar asks for it, so page() can set a tab's data after
    // adding the tab.
    explicit VaultingTabBar(QWidget *parent)
        : korv::ColourTabBar([this](int i) { return QColor::fromRgb(QRgb(tabData(i).toUInt())); }, parent)
    {}

protected:
    QSize tabSizeHint(int index) const override
    {
        // A caption 60 wide gives 85, since 72 is less; one 100 wide gives 112.
        return {std::max(85, fontMetrics().horizontalAdvance(tabText(index)) + 12),
                QTabBar::tabSizeHint(index).height()};
    }
};

class VaultingTabs : public QTabWidget
{
public:
    explicit VaultingTabs(QWidget *parent)
        : QTabWidget(parent)
    {
        // QTabWidget lets only a subclass replace its tab bar, and it has to be done before the
        // first tab is added.
        setTabBar(new VaultingTabBar(this));
    }
};

// A line of a status panel: it wraps where the window is narrow rather than push the log
// buttons beside the panels out of view.
QLabel *label(QWidget *parent, const char *name, const QString &text = {})
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    auto *b = new QPushButton(QLatin1String(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

Tvaulting_f::Tvaulting_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("vaulting_f"));
    setWindowTitle(QStringLiteral("Vaulting"));
    capsave = windowTitle();
    auto *col = new QVBoxLayout(this);

    // The upper part: the vaulting cycle, the two status panels and the log buttons.
    auto *upper = new QHBoxLayout;
    col->addLayout(upper);
    drawing = new VaultDrawingView(this);
    // Each row holds the id of a box in the drawing and the object names of its two buttons. The
    // order of the rows must match lists[] further down, which ties the same indexes to the list
    // pages.
    const char *texts[][3] = {{"checkoutlog", "showco", "printco"},
                              {"vault", "showvault", "printvault"},
                              {"returned", "showret", "printret"}};
    QPushButton *shows[3];
    QPushButton *prints[3];
    for (int i = 0; i < 3; ++i) {
        shows[i] = button(drawing, texts[i][1], "Show");
        prints[i] = button(drawing, texts[i][2], "Print");
        drawing->attach(QLatin1String(texts[i][0]), shows[i], prints[i]);
    }
    korv::VaultDrawInput idle;
    idle.buttons = true;
    // The view's first drawing has no room for buttons, so the attached ones stay hidden until
    // this one is set.
    drawing->setDrawing(korv::vaultdrawing(idle));
    upper->addWidget(drawing);

    auto *copanel = new QGroupBox(QStringLiteral("Checkout status"), this);
    auto *cobox = new QVBoxLayout(copanel);
    co1 = label(copanel, "co1", QStringLiteral("Total volumes to be checked out :"));
    co2 = label(copanel, "co2");
    co3 = label(copanel, "co3", QStringLiteral("Status of checkout routine."));
    costat = label(copanel, "costat", QStringLiteral("(running now)"));
    costat->hide();
    cancelco = button(copanel, "cancelco", "Cancel checkout");
    for (QWidget *w : std::initializer_list<QWidget *>{co1, co2, co3, costat, cancelco})
        cobox->addWidget(w);
    upper->addWidget(copanel);
    auto *cipanel = new QGroupBox(QStringLiteral("Checkin status"), this);
    auto *cibox = new QVBoxLayout(cipanel);
    ci1 = label(cipanel, "ci1", QStringLiteral("Total volumes to be checked in :"));
    ci3 = label(cipanel, "ci3", QStringLiteral("Status of checkin routine."));
    cistat = label(cipanel, "cistat", QStringLiteral("(running now)"));
    cistat->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{ci1, ci3, cistat})
        cibox->addWidget(w);
    upper->addWidget(cipanel);
    auto *logs = new QVBoxLayout;
    QPushButton *showlog = button(this, "showlog", "Show the vaulting log");
    QPushButton *printlog = button(this, "printlog", "Print the vaulting log");
    logs->addWidget(showlog);
    logs->addWidget(printlog);
    logs->addStretch(1);
    upper->addLayout(logs);

    // The lower part: eight pages, each a caption over its frame.
    pages = new VaultingTabs(this);
    pages->setObjectName(QStringLiteral("pages"));
    col->addWidget(pages, 1);
    // Adds one page and returns the inner widget that its list goes into. The page itself is that
    // widget's parent, and the Show buttons climb back up this way. Tabs stand in the order of the
    // calls, and buildcontent() counts on the jobs page being the first.
    const auto page = [this](const char *caption, uint32_t rgb, const char *text) {
        auto *w = new QWidget(pages);
        auto *box = new QVBoxLayout(w);
        auto *l = new QLabel(QLatin1String(text), w);
        // A label does not paint its own background by default, so the page colour would not be
        // seen without this.
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        // QColor::fromRgb() ignores the alpha part, so a plain 0xRRGGBB value gives an opaque
        // colour.
        pal.setColor(QPalette::Window, QColor::fromRgb(rgb));
        l->setPalette(pal);
        box->addWidget(l);
        auto *host = new QWidget(w);
        box->addWidget(host, 1);
        const int i = pages->addTab(w, QLatin1String(caption));
        pages->tabBar()->setTabData(i, rgb);
        return host;
    };
    using korv::ListAction;
    using korv::ListColumn;
    // The tag is -1 for actions that need no row, 0 for those that read one row and 1 for those
    // that go through pervolume() and take a range of rows.
    const auto act = [](const char *caption, const char *name, int tag, std::function<void()> fn) {
        return ListAction(QLatin1String(caption), QLatin1String(name), 0, tag, {}, std::move(fn));
    };
    const auto c = [](const char *caption, int width, int code = -1) {
        return ListColumn(QLatin1String(caption), width, code);
    };
    // The provider files and the report lists are neither printed nor saved.
    constexpr unsigned kNoTail = korv::kNoPrint | korv::kNoSave;

    // executejob() and the eligible action read the job type from column 1 and the file from
    // column 3 by number, so these columns must keep their places.
    hg1 = new korv::ListBlock(
        this, page("Vaulting jobs", 0xFFCCCC, "The vaulting jobs defined on this server"),
        QStringLiteral("hg1"), 1,
        {c("Description", 250), c("Job type", 100), c("Active", 50), c("Saved in file", 100),
         c("Next run", 110)},
        {act("Execute job now", "execjob", 0, [this] { executejob(); }),
         act("Show volumes eligible for this checkout job", "eligible", 0, [this] {
             if (hg1->hg->cell(1) != u"Checkout") {
                 // Rows of another job type are turned away here, before any request is sent.
                 plat::showMessage(QStringLiteral("Error"), QStringLiteral("This is not a checkout job"));
                 return;
             }
             plat::StringGrid reply;
             const int rc = mydocmd(u'Q', QStringLiteral("K"), QStringLiteral("C"), hg1->hg->cell(3), {},
                                    korv::Receiver::of(reply))
                                .rc;
             // The result window opens only after a good read; a failure has been told by then.
             if (korv::reportread(rc, QStringLiteral("The volumes eligible for this checkout job"), mytcol()))
                 gengrid_f()->displaygrid(1, reply);
         })});
    hg2 = new korv::ListBlock(this, page("Checkout log", 0xFFFFCC, "A log of all volume checkout operations"),
                              QStringLiteral("hg2"), 2,
                              {c("Time", 120), c("Volume", 80, -1001), c("Library", 80, -1001),
                               c("Vol. type", 100), c("Actions", 200, -11), c("Location", 120)});
    hg5 =
        new korv::ListBlock(this, page("Checkin log", 0xE0E0E0, "A log of all volume checkin operations"),
                            QStringLiteral("hg5"), 5, {c("Time", 120), c("Volume", 80), c("Last use", 200)});
    hg3 = new korv::ListBlock(
        this, page("Vault contents", 0xCCFFCC, "The current contents of the vault"), QStringLiteral("hg3"), 3,
        {c("Volume", 80, -1001), c("Source", 120), c("Last change", 120, -8), c("Status/Backup series", 120),
         c("% util./Seq.", 70), c("Location", 120)},
        {act("Auto assign slot numbers", "autoslots", -1,
             [this] {
                 // The request covers every volume without a slot at once, so any answer but Yes
                 // ends here with nothing sent.
                 if (plat::ui().messageBox(
                         QStringLiteral("Warning"),
                         QStringLiteral(
                             "This function will assign a vault location (slot) to all volumes that do "
                             "not already have a slot position. Are you sure you want to continue ?"),
                         plat::Buttons::YesNo) != plat::Answer::Yes)
                     return;
                 plat::StringGrid reply;
                 if (korv::reportstored(
                         mydocmd(u'V', QStringLiteral("Q"), {}, {}, {}, korv::Receiver::of(reply)).rc,
                         QStringLiteral("No slot numbers were assigned"), mytcol()))
                     plat::showMessage(QStringLiteral("Info"), QStringLiteral("Operation has completed"));
             }),
         act("Recall from vault", "recall", 1, [this] { pervolume(hg3, "X"); })});
    hg4 = new korv::ListBlock(
        this,
        page("To be returned", 0x80FFDD,
             "Volumes to be returned from the vault and checked into the library"),
        QStringLiteral("hg4"), 4, {c("Volume", 80, -1001), c("Release time", 120), c("Vault location", 200)},
        {act("Mark volume as being in \"Onsite storage\"", "markonsite", 1, [this] { pervolume(hg4, "S"); }),
         act("Mark volume as returned", "markreturned", 1, [this] { pervolume(hg4, "U"); })});
    hg6 = new korv::ListBlock(
        this, page("Iron Mountain", 0xCCFFFF, "The reports sent to Iron Mountain"), QStringLiteral("hg6"), 6,
        {c("Date and time it was sent", 150), c("Stored in file", 450)},
        {act("Display this file", "displayfile", 0,
             [this] {
                 const QString file = hg6->hg->cell(1);
                 // An empty list still has one blank row, because filllist() keeps at least one,
                 // so the action can be called with no file to ask for.
                 if (file.isEmpty())
                     return;
                 plat::StringGrid reply;
                 if (!korv::reportread(
                         mydocmd(u'O', QStringLiteral("X"), file, {}, {}, korv::Receiver::of(reply)).rc,
                         QStringLiteral("The file ") + file, mytcol()))
                     return;
                 // The log window is shared with the other actions here, so the text of an earlier
                 // one has to be cleared first. The file arrives as a single text in the first
                 // cell.
                 genlog_f()->clearlines();
                 genlog_f()->addline(reply.cell(0, 0));
                 genlog_f()->display(file);
             }),
         act("Resend this file to Iron Mountain", "resendfile", 0,
             [this] {
                 const QString file = hg6->hg->cell(1);
                 plat::StringGrid reply;
                 // On the blank row the test stops at the empty name, and neither a request nor a
                 // message follows.
                 if (!file.isEmpty() &&
                     korv::reportstored(
                         mydocmd(u'T', QStringLiteral("C"), file, {}, {}, korv::Receiver::of(reply)).rc,
                         QStringLiteral("The file was not sent again"), mytcol()))
                     plat::showMessage(QStringLiteral("Info"),
                                       QStringLiteral("The file will be sent within the next hour"));
             }),
         act("Show data waiting to be sent to Iron Mountain", "pending", -1,
             [this] {
                 plat::StringGrid reply;
                 if (!korv::reportread(
                         mydocmd(u'O', QStringLiteral("T"), {}, {}, {}, korv::Receiver::of(reply)).rc,
                         QStringLiteral("The data waiting to be sent"), mytcol()))
                     return;
                 genlog_f()->clearlines();
                 genlog_f()->addline(reply.cell(0, 0));
                 genlog_f()->display(QStringLiteral("Data not yet sent to Iron Mountain"));
             })},
        kNoTail);
    // Builds the two actions for both report pages. The flag is copied into them and picks the
    // list and its file names at the time of the click, so the names are those of the latest
    // build.
    const auto reportactions = [this, act](bool checkin) {
        return std::vector<ListAction>{
            act("Resend this report by mail", "resendreport", 0,
                [this, checkin] {
                    const QString file = checkin ? reportfile(hg8, m_files8) : reportfile(hg7, m_files7);
                    plat::StringGrid reply;
                    if (!file.isEmpty())
                        korv::reportstored(
                            mydocmd(u'V', QStringLiteral("E"), file, {}, {}, korv::Receiver::of(reply)).rc,
                            QStringLiteral("The report was not sent again"), mytcol());
                }),
            act("Show report", "showreport", 0, [this, checkin] { showreport(checkin); })};
    };
    hg7 = new korv::ListBlock(
        this, page("Checkout reports", 0xFFCCFF, "The checkout reports that have been generated"),
        QStringLiteral("hg7"), 7, {c("Time generated", 150), c("Job", 500)}, reportactions(false), kNoTail);
    hg8 = new korv::ListBlock(
        this, page("Checkin reports", 0xCCCCCC, "The checkin reports that have been generated"),
        QStringLiteral("hg8"), 7, {c("Time generated", 150), c("Job", 500)}, reportactions(true), kNoTail);
    // The two logs have sortedgrid switched off; the other lists keep its default.
    for (korv::ListBlock *l : {hg2, hg5})
        l->hg->sortedgrid = false;

    // The drawing's buttons: "Show" brings the list's page to the front, "Print" prints it.
    korv::ListBlock *lists[3] = {hg2, hg3, hg4};
    for (int i = 0; i < 3; ++i) {
        korv::ListBlock *l = lists[i];
        // The grid sits in the inner widget made by page(), and that one in the tab page, so two
        // steps up give the widget that the tab widget knows. An extra layer between them would
        // break this.
        connect(shows[i], &QPushButton::clicked, this,
                [this, l] { pages->setCurrentWidget(l->hg->parentWidget()->parentWidget()); });
        connect(prints[i], &QPushButton::clicked, this, [l] {
            // Printing goes through the list's own action, found by its name; a list without one
            // does nothing. These three lists are made without kNoTail and so keep their printing.
            if (QAction *a = l->action(QStringLiteral("printgridgraph")))
                a->trigger();
        });
    }
    // This only asks the routine to stop. The panel and the button change when a later status read
    // says that it no longer runs.
    connect(cancelco, &QPushButton::clicked, this, [this] {
        plat::StringGrid reply;
        if (korv::reportstored(mydocmd(u'V', QStringLiteral("W"), {}, {}, {}, korv::Receiver::of(reply)).rc,
                               QStringLiteral("The checkout routine was not asked to terminate"), mytcol()))
            plat::showMessage(QStringLiteral("Info"),
                              QStringLiteral("Checkout routine has been asked to terminate"));
    });
    connect(showlog, &QPushButton::clicked, this, [this] { showvaultlog(); });
    connect(printlog, &QPushButton::clicked, this, [this] {
        plat::StringGrid reply;
        if (korv::reportstored(mydocmd(u'V', QStringLiteral("G"), {}, {}, {}, korv::Receiver::of(reply)).rc,
                               QStringLiteral("The vaulting log was not printed"), mytcol()))
            plat::showMessage(QStringLiteral("Info"), QStringLiteral("Print job submitted"));
    });
    // From here on a tick can arrive while a build waits for an answer; statustick() turns it
    // away.
    m_ticker = korv::clock().startTicker(this, kStatusMs, [this] { statustick(); });
    Loaded();
}

Tvaulting_f::~Tvaulting_f() = default;

// Works from the inside out: newrows() gives the fresh rows, mydocmd() fills them, report()
// records the outcome and tellhidden() passes it on. The list is shown after a failure as well,
// with whatever rows it then has.
void Tvaulting_f::fill(korv::ListBlock *list, QChar kind, const QString &p1, const QString &p2)
{
    korv::BuildScope scope(*this);
    tellhidden(scope, list, list->report(scope, mydocmd(kind, p1, p2, {}, {}, korv::Receiver::of(list->newrows()))));
    list->show();
}

// The first list is left out because buildcontent() brings its page to the front, where its own
// status line can be seen.
void Tvaulting_f::tellhidden(korv::BuildScope &scope, const korv::ListBlock *list, const korv::RequestResult &r)
{
    // The lists of the other pages are hidden behind their tabs, and their status lines with
    // them: what they could not read is named on the window's top bar as well.
    if (list != hg1)
        scope.take(r);
}

// Fills a list from a text file on the collector. The whole file arrives in the first cell and is
// split into lines of fields: the first two become the columns, and the third is the file name
// kept in files. The reports flag picks both the request and the matching parser.
void Tvaulting_f::filllist(korv::ListBlock *list, const QString &file, bool reports, QStringList *files)
{
    korv::BuildScope scope(*this);
    plat::StringGrid reply;
    const korv::RequestResult r =
        list->report(scope, mydocmd(u'O', reports ? QStringLiteral("Z") : QStringLiteral("X"), file, {}, {},
                                    korv::Receiver::of(reply)));
    tellhidden(scope, list, r);
    plat::StringGrid &g = list->newrows();
    // After a failed read no lines are parsed, so the reply's content is not mistaken for entries.
    const QList<QStringList> lines = r.rc == 0 ? (reports ? korv::vaultreportlist(reply.cell(0, 0))
                                                          : korv::vaultironmlist(reply.cell(0, 0)))
                                               : QList<QStringList>();
    // Cleared after a failure too, or names from the last build would stay behind for rows that
    // are gone.
    if (files)
        files->clear();
    // With no lines the grid still gets one blank row, while the tag set below carries the true
    // count of 0.
    g.setRowCount(std::max<int>(1, int(lines.size())));
    for (int n = 0; n < lines.size(); ++n) {
        g.setRowCells(n, {lines[n].value(0), lines[n].value(1)});
        if (files) {
            // The entry's number goes into the row itself, and reportfile() finds the file name by
            // that number and not by the row's position.
            g.setObject(0, n, n);
            files->append(lines[n].value(2));
        }
    }
    g.setTag(int(lines.size()));
    list->show();
}

void Tvaulting_f::buildcontent()
{
    // A build never starts inside another (the waits below run nested event loops); the guard
    // is cleared only when this build ends.
    if (m_building)
        return;
    // The rollback puts the flag back on every way out of the function, so no return can leave it
    // set.
    QScopedValueRollback guard(m_building, true);
    ++m_builds;
    // One build: a list that could not be read leaves it failed, whatever the lists after it read.
    korv::BuildScope scope(*this);
    fill(hg1, u'Q', QStringLiteral("K"), QStringLiteral("B"));
    fill(hg2, u'V', QStringLiteral("K"));
    fill(hg5, u'V', QStringLiteral("B"));
    fill(hg3, u'V', QStringLiteral("A"));
    fill(hg4, u'V', QStringLiteral("L"));
    // This list needs no separate file names, because its second column shows the name that the
    // actions send.
    filllist(hg6, QStringLiteral("ironm_ftp_list.txt"), false, nullptr);
    filllist(hg7, QStringLiteral("checkout_report_list.txt"), true, &m_files7);
    filllist(hg8, QStringLiteral("checkin_report_list.txt"), true, &m_files8);
    // Every rebuild ends on the jobs page, also one that the ticker has started.
    pages->setCurrentIndex(0);
    // The lists have just been read, so a rebuild armed earlier is dropped before the status read
    // below consults m_arm again.
    m_arm.clear();
    updatevaultstat();
}

// m_building is tested here and not in updatevaultstat(), since buildcontent() calls that one
// itself during a build.
void Tvaulting_f::statustick()
{
    // A tick while this window waits for a request or shows a box is skipped, so that a failing
    // collector never stacks its boxes.
    if (m_polling || m_building || busy())
        return;
    updatevaultstat();
}

// One status read feeds the labels, the cancel button and the arrows of the drawing, so they agree
// with each other. Whether the lists need a rebuild is decided inside the block but carried out
// after it.
void Tvaulting_f::updatevaultstat()
{
    if (m_polling)
        return;
    bool rebuild = false;
    {
        // The block ends before updatecontent() is called. A build ends with a status read of its
        // own, and with the flag still set that read would return at once.
        QScopedValueRollback guard(m_polling, true);
        tvaultstatrec stat;
        const korv::RecordResult r = korv::readRecord('R', stat.size(), mytcol(), mytserv(), {}, {}, this);
        // Two conditions must hold: the request was complete and the record accepted the bytes. If
        // either fails, the panels show the reason and not values from a half-read record.
        const bool read = r.complete() && stat.takedownload(r.bytes);
        korv::VaultStatusView v;
        if (read) {
            v = korv::vaultstatusview(stat);
        } else {
            // Nothing of the routines is known, each refresh says so: no totals, nothing shown
            // as running, no checkout to cancel.
            const QString why = r.rc != 0 ? korv::failurereason(r.rc, korv::collectorname(mytcol()))
                                          : QStringLiteral("the collector sent %1 bytes instead of %2")
                                                .arg(r.bytes.size())
                                                .arg(stat.size());
            // With rc 0 the reason gives the sizes: 90 bytes where 120 were expected reads "the
            // collector sent 90 bytes instead of 120".
            v.co3 = v.ci3 = QStringLiteral("The status could not be read: ") + why;
        }
        co1->setText(v.co1);
        co1->setVisible(v.co1visible);
        co2->setText(v.co2);
        co3->setText(v.co3);
        ci1->setText(v.ci1);
        ci1->setVisible(read);
        ci3->setText(v.ci3);
        costat->setVisible(v.costat);
        // The button follows the same flag as the "(running now)" text, so a cancel can be asked
        // for just while a checkout is shown as running.
        cancelco->setEnabled(v.costat);
        cistat->setVisible(v.cistat);
        korv::VaultDrawInput in;
        // The input is made anew at each read, and its default is no buttons. Without this line
        // the next refresh would hide Show and Print.
        in.buttons = true;
        in.checkoutRunning = v.costat;
        in.checkinRunning = v.cistat;
        drawing->setDrawing(korv::vaultdrawing(in));
        // After a failed read m_arm is not asked, so what was armed waits for the next good
        // status.
        rebuild = read && m_arm.status(stat.checkoutRunning(), stat.checkinRunning());
    }
    // During a build the lists are being read anyway, and buildcontent() would refuse to start a
    // second time.
    if (rebuild && !m_building)
        updatecontent();
}

void Tvaulting_f::executejob()
{
    const QString file = hg1->hg->cell(3);
    if (file.isEmpty())
        return;
    // Taken before the request, because its wait handles events and the list or the selection may
    // change meanwhile.
    const QString type = hg1->hg->cell(1).toUpper();
    plat::StringGrid reply;
    if (!korv::reportstored(mydocmd(u'V', QStringLiteral("C"), file, {}, {}, korv::Receiver::of(reply)).rc,
                            QStringLiteral("The job was not started"), mytcol()))
        return;
    // Armed only once the collector has accepted the job, so a refused one causes no later
    // rebuild. Job types other than these two arm nothing.
    if (type == u"CHECKOUT")
        m_arm.armcheckout();
    else if (type == u"CHECKIN")
        m_arm.armcheckin();
    plat::showMessage(QStringLiteral("Info"), QStringLiteral("Job has been started"));
}

// Sends one request for each selected volume, one after the other, and stops at the first that
// fails. Volumes done before that stay done, since nothing is taken back.
void Tvaulting_f::pervolume(korv::ListBlock *list, const char *sub)
{
    Theadgrid_f *hg = list->hg;
    QStringList volumes;
    // Both ends count: sel1 2 and sel2 4 give rows 2, 3 and 4, while -1 and -1 give none. The
    // names are copied before the first request, so a list rebuilt during a wait cannot change
    // which volumes are sent.
    for (int r = std::max(0, hg->sel1); r <= hg->sel2 && r < hg->rowcount(); ++r)
        volumes.append(hg->cellat(0, r));
    // A sub other than X and S gets the "returned" text; the callers here pass X, S and U.
    const QString notdone = qstrcmp(sub, "X") == 0 ? QStringLiteral(" was not recalled from the vault")
                            : qstrcmp(sub, "S") == 0
                                ? QStringLiteral(" was not marked as being in onsite storage")
                                : QStringLiteral(" was not marked as returned");
    plat::StringGrid reply;
    for (const QString &vol : volumes) {
        // Names are checked as their turn comes, so a bad third name stops the run after two
        // requests have gone out.
        const korv::Quoted v = korv::ispname(QStringLiteral("Volume"), vol);
        if (!v) {
            plat::showMessage(QStringLiteral("Error"), v.error);
            break;
        }
        if (!korv::reportstored(
                mydocmd(u'V', QLatin1String(sub), v.text, {}, {}, korv::Receiver::of(reply)).rc,
                vol + notdone, mytcol()))
            break;
    }
    // Runs after a failure as well, and for a recall made from the vault page, so the list of
    // volumes to be returned takes in whatever was carried out.
    refreshreturned(QLatin1String(sub) == u"U");
}

void Tvaulting_f::refreshreturned(bool empty)
{
    // Showing the empty list first keeps volumes just marked as returned from standing there while
    // the new list is on its way.
    if (empty) {
        hg4->newrows();
        hg4->show();
    }
    fill(hg4, u'V', QStringLiteral("L"));
}

// The log comes as raw bytes in code page 1252 and has to be decoded before it is split into
// lines.
void Tvaulting_f::showvaultlog()
{
    QByteArray bytes;
    if (!korv::reportread(mydocmd(u'X', QStringLiteral("Z"), QStringLiteral("L"), QStringLiteral("vault.txt"),
                                  {}, korv::Receiver::of(bytes, kLogCapacity))
                              .rc,
                          QStringLiteral("The vaulting log"), mytcol()))
        return;
    if (bytes.isEmpty()) {
        plat::showMessage(QStringLiteral("Info"), QStringLiteral("The vaulting log is empty"));
        return;
    }
    genlog_f()->clearlines();
    // The split is at line feeds and a carriage return left at the end is cut off, so "a\r\nb"
    // gives "a" and "b". A closing line end adds one empty line.
    for (const QString &line : plat::cp1252::decode(bytes).split(QLatin1Char('\n')))
        genlog_f()->addline(line.endsWith(QLatin1Char('\r')) ? line.chopped(1) : line);
    genlog_f()->display(QStringLiteral("Vaulting log"));
}

QString Tvaulting_f::reportfile(korv::ListBlock *list, const QStringList &files) const
{
    // An empty first cell means the blank row of an empty list, whose number would otherwise be
    // looked up as if it were an entry.
    if (list->hg->cell(0).isEmpty())
        return {};
    // value() gives an empty string for a number outside the list, which the callers treat as no
    // file.
    return files.value(list->hg->obj_as_int(0));
}

// Fetches the report as bytes, writes it to a file in the save folder and has that file opened.
void Tvaulting_f::showreport(bool checkin)
{
    const QString file = checkin ? reportfile(hg8, m_files8) : reportfile(hg7, m_files7);
    if (file.isEmpty())
        return;
    // The name comes from the list text that the collector sent, so it is checked before it goes
    // into a command. The checked text is sent, while the messages show the name as listed.
    const korv::Quoted name = korv::sendable(QStringLiteral("Report"), file);
    if (!name) {
        plat::showMessage(QStringLiteral("Error"), name.error);
        return;
    }
    QByteArray bytes;
    const int rc = mydocmd(u'X', QStringLiteral("Z"), QStringLiteral("L"), name.text, {},
                           korv::Receiver::of(bytes, kLogCapacity))
                       .rc;
    // A failed request and an empty answer end in the same message, unlike in showvaultlog(),
    // where an empty log is a normal result.
    if (rc != 0 || bytes.isEmpty()) {
        // An unreadable report is never shown as an empty page.
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The report %1 could not be read").arg(file));
        return;
    }
    // The name is fixed, so each report takes the place of the one shown before.
    const QString path = QDir(korv::savefolder()).filePath(QStringLiteral("temp_rep.htm"));
    // With the old file gone first, a failed write cannot leave an earlier report under this name.
    QFile::remove(path);
    // The save folder is made when it is missing (a profile without "myfiles").
    if (!plat::saveFileAtomically(path, bytes)) {
        plat::showMessage(QStringLiteral("Error"),
                          QStringLiteral("The report could not be written to ") + path);
        return;
    }
    // Reached only when the whole report has been written.
    korv::openfile(path);
}
