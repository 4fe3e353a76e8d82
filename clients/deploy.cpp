/*
 * Runs the tabs through which a client package travels: fetched to the collector, imported on the
 * server, then offered for scheduling to nodes. loadtabs fills them in order, because the first
 * tab reads importlocation and storagepool, and the third shows importlocation again. The button
 * handlers check actionsallowed, send a command or request, and then call the routine that refills
 * the part of the window they touch. Several lists carry columns beyond their headings, such as
 * the file name, and the handlers take their arguments from these.
 */
#include "clients/deploy.h"

#include "core/cmdrun.h"
#include "core/picklists.h"
#include "core/request.h"
#include "core/typedrequests.h"
#include "display/listwin.h"
#include "operations/busycursor.h"
#include "platform/stringgrid.h"
#include "wire/colrec.h"
#include "wire/globmod.h"
#include "wire/quoting.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Returns the widget it was given, so that creating, naming and assigning a control fit in one
// expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// The same name serves as domain, policy set and management class, so a single arg call can fill
// every %1 of a command or query.
const char kDomain[] = "IBM_CLIENT_DEPLOY";

QHBoxLayout *buttonrow(QPushButton *button, QWidget *field)
{
    auto *h = new QHBoxLayout;
    h->addWidget(button);
    h->addWidget(field, 1);
    return h;
}

// Gives four headings, or five with the status. The grids are filled wider than that: the FTP list
// gets 5 columns under 4 headings and the local lists 6 under 5, and the last column holds the
// value that the package requests send.
std::vector<korv::ListColumn> packagecolumns(bool status)
{
    std::vector<korv::ListColumn> c{{QStringLiteral("Version"), 97},
                                    {QStringLiteral("Platform"), 97},
                                    {QStringLiteral("Architecture"), 97},
                                    {QStringLiteral("Published"), 97}};
    if (status)
        c.push_back({QStringLiteral("Status"), 80});
    return c;
}

// Returns the group box for the caller's layout and hands back the inner widget through host, in
// which a ListBlock is built later. The box itself is passed out only on request, for a caller
// that changes the caption afterwards.
QWidget *grouped(QWidget *parent, const QString &caption, QWidget **host, QGroupBox **box = nullptr)
{
    auto *g = new QGroupBox(caption, parent);
    auto *v = new QVBoxLayout(g);
    *host = new QWidget(g);
    v->addWidget(*host);
    if (box)
        *box = g;
    return g;
}

} // namespace

// The pages are built first, because the list blocks need the host widgets made with them. The
// connections come last: two of them reach into hglocal3->hg and imported4->hg, which do not exist
// before their blocks do.
Tdeploy_f::Tdeploy_f(QWidget *owner, bool crosscap, int winnum)
    : Tdeploybase_f(owner, crosscap, winnum, korv::DeployGen::Imported)
{
    setObjectName(QStringLiteral("deploy_f"));
    setWindowTitle(QStringLiteral("Client code deployment for servers below 8.1.3"));
    capsave = windowTitle();

    // 1. Server readiness
    auto *ready = new QWidget;
    auto *rv = new QVBoxLayout(ready);
    rv->addWidget(new QLabel(QStringLiteral("The following server conditions need to be in place :"), ready));
    {
        auto *box = new QGroupBox(QStringLiteral("Import location for EXP files"), ready);
        auto *v = new QVBoxLayout(box);
        v->addWidget(explanation(
            box, {QStringLiteral("A single directory where the export packages are accessible for import."),
                  QStringLiteral(
                      "It is defined as the device class IBM_CLIENT_DEPLOY_IMPORT; do not use that device "
                      "class for generating file volumes.")}));
        defimportclass1 = named(new QPushButton(QStringLiteral("Define now, using this location :"), box),
                                "defimportclass1");
        importlocation1 = named(new QLineEdit(box), "importlocation1");
        v->addLayout(buttonrow(defimportclass1, importlocation1));
        importstatus1 = named(new QLabel(box), "importstatus1");
        v->addWidget(importstatus1);
        rv->addWidget(box);
    }
    {
        auto *box = new QGroupBox(QStringLiteral("Storage location for imported packages"), ready);
        auto *v = new QVBoxLayout(box);
        // Both radio buttons have this box as parent, which makes them exclude each other although
        // they sit in different layouts. Moving one to another parent would let both be checked.
        storagenew1 =
            named(new QRadioButton(QStringLiteral("Either : Define new storage pool"), box), "storagenew1");
        v->addWidget(storagenew1);
        auto *loc = new QHBoxLayout;
        loc->addWidget(new QLabel(QStringLiteral("Location of device class on disk :"), box));
        storagelocation1 = named(new QLineEdit(box), "storagelocation1");
        loc->addWidget(storagelocation1, 1);
        v->addLayout(loc);
        auto *pool = new QHBoxLayout;
        pool->addWidget(new QLabel(QStringLiteral("Name of associated storage pool :"), box));
        poolname1 = named(new QLineEdit(box), "poolname1");
        poolname1->setMaxLength(30);
        pool->addWidget(poolname1, 1);
        v->addLayout(pool);
        defstorageclass1 = named(
            new QPushButton(QStringLiteral("Define now, using this location and storage pool name:"), box),
            "defstorageclass1");
        v->addWidget(defstorageclass1);
        auto *old = new QHBoxLayout;
        storageold1 =
            named(new QRadioButton(QStringLiteral("Or : Use existing DISK or FILE storage pool"), box),
                  "storageold1");
        poollist1 = named(new QComboBox(box), "poollist1");
        old->addWidget(storageold1);
        old->addWidget(poollist1, 1);
        v->addLayout(old);
        storagestatus1 = named(new QLabel(box), "storagestatus1");
        v->addWidget(storagestatus1);
        rv->addWidget(box);
    }
    {
        auto *box = new QGroupBox(QStringLiteral("Domain/policy"), ready);
        auto *v = new QVBoxLayout(box);
        v->addWidget(
            explanation(box, {QStringLiteral("A domain named IBM_CLIENT_DEPLOY"),
                              QStringLiteral("A policyset named IBM_CLIENT_DEPLOY"),
                              QStringLiteral("A management class named IBM_CLIENT_DEPLOY"),
                              QStringLiteral("A copygroup pointing to the storage pool defined above.")}));
        defdomain1 = named(new QPushButton(QStringLiteral("Define now, using this retention (days) :"), box),
                           "defdomain1");
        // The preset of 1826 days is five years with one leap day, 5 * 365 + 1. checktab1domain
        // overwrites it with the server's value when the policy exists.
        retention1 = named(new QLineEdit(QStringLiteral("1826"), box), "retention1");
        v->addLayout(buttonrow(defdomain1, retention1));
        domainstatus1 = named(new QLabel(box), "domainstatus1");
        v->addWidget(domainstatus1);
        rv->addWidget(box);
    }
    rv->addStretch(1);
    pagecontrol->addTab(ready, QStringLiteral("1. Server readiness"));

    // 2. Available packages
    auto *avail = new QWidget;
    auto *av = new QVBoxLayout(avail);
    QWidget *ftphost = nullptr, *local2host = nullptr, *local3host = nullptr, *imp3host = nullptr;
    // This group's box is kept in ftpgroup2 because fill_ftp2 puts the site name into its caption.
    av->addWidget(
        grouped(avail, QStringLiteral("Packages available on the FTP site at xxx"), &ftphost, &ftpgroup2), 1);
    ftpgroup2->setObjectName(QStringLiteral("ftpgroup2"));
    ftpgetbut2 = named(
        new QPushButton(QStringLiteral("Transfer the selected package from the FTP site to the collector "
                                       "server using FTP"),
                        avail),
        "ftpgetbut2");
    av->addWidget(ftpgetbut2);
    av->addWidget(grouped(avail, QStringLiteral("Packages available on the collector server"), &local2host),
                  1);
    {
        auto *box = new QGroupBox(
            QStringLiteral("Or : Manually get catalog and packages and place them on the collector server"),
            avail);
        auto *v = new QVBoxLayout(box);
        v->addWidget(new QLabel(
            QStringLiteral("1. Get the package(s) AND the catalog.xml file from the public FTP site "
                           "of the server's maker"),
            box));
        // The label is kept as a member because updatetab3 completes its text with the directory
        // the collector reports.
        manualfolder2 =
            named(new QLabel(QStringLiteral("2. Place the downloaded files in this directory on the "
                                            "collector server :"),
                             box),
                  "manualfolder2");
        v->addWidget(manualfolder2);
        v->addWidget(new QLabel(
            QStringLiteral("Packages : storage/deduzu-storage-management/patches/client/vXrY/Windows/"
                           "autodeploy"),
            box));
        v->addWidget(new QLabel(
            QStringLiteral("Catalog : storage/deduzu-storage-management/catalog/client/catalog.xml"), box));
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("3."), box));
        butregister2 = named(
            new QPushButton(QStringLiteral("Click this button to register the files on the collector"), box),
            "butregister2");
        h->addWidget(butregister2);
        h->addStretch(1);
        v->addLayout(h);
        av->addWidget(box);
    }
    pagecontrol->addTab(avail, QStringLiteral("2. Available packages"));

    // 3. Package distribution
    auto *dist = new QWidget;
    auto *dv = new QVBoxLayout(dist);
    sourcelabel3 = named(new QLabel(dist), "sourcelabel3");
    folderlabel3 = named(new QLabel(dist), "folderlabel3");
    dv->addWidget(sourcelabel3);
    dv->addWidget(folderlabel3);
    dv->addWidget(grouped(dist, QStringLiteral("Packages available on the collector server"), &local3host),
                  1);
    filelabel3 = named(new QLabel(dist), "filelabel3");
    serverlabel3 = named(new QLabel(dist), "serverlabel3");
    dirlabel3 = named(new QLabel(dist), "dirlabel3");
    dv->addWidget(filelabel3);
    dv->addWidget(serverlabel3);
    dv->addWidget(dirlabel3);
    auto *ih = new QHBoxLayout;
    importbut3 = named(new QPushButton(QStringLiteral("3.  Import the package onto the TSM server"), dist),
                       "importbut3");
    importmsg3 = named(new QLabel(dist), "importmsg3");
    ih->addWidget(importbut3);
    ih->addWidget(importmsg3, 1);
    dv->addLayout(ih);
    dv->addWidget(grouped(dist, QStringLiteral("Packages already imported on the TSM server"), &imp3host), 1);
    pagecontrol->addTab(dist, QStringLiteral("3. Package distribution"));

    QWidget *imp4host = nullptr;
    pagecontrol->addTab(
        deploypage(QStringLiteral("Packages available on the TSM server, select one"), &imp4host),
        QStringLiteral("4. Client deployment"));
    pagecontrol->addTab(statuspage(), QStringLiteral("5. Status"));

    // The list blocks are numbered 2 to 6 here, and 7 is handed to addnodeandstatusblocks below
    // for the blocks of the base class. A block added here needs a number of its own, so that last
    // argument has to move with it.
    hgftp = new korv::ListBlock(this, ftphost, QStringLiteral("hgftp"), 2, packagecolumns(false),
                                {{QStringLiteral("Refresh the list from the FTP site"),
                                  QStringLiteral("RefreshfromtheFTPsite1"),
                                  0,
                                  -1,
                                  {},
                                  [this] { fill_ftp2(QStringLiteral("B")); }}});
    // Takes the address of the member, not its value: the menu is built before the constructor's
    // result is assigned to hglocal2 or hglocal3. The pointer is followed when the action runs,
    // and by then it leads to the finished block.
    const auto localpopup = [this](korv::ListBlock **block) {
        return std::vector<korv::ListAction>{
            {QStringLiteral("Delete the selected package"),
             QStringLiteral("Deletetheseelctedpackage1"),
             0,
             0,
             {},
             [this, block] { deletepackage(*block); }},
            {QStringLiteral("Refresh"), QStringLiteral("Refresh1"), 0, -1, {}, [this] {
                 fill_local2and3();
             }}};
    };
    hglocal2 = new korv::ListBlock(this, local2host, QStringLiteral("hglocal2"), 3, packagecolumns(true),
                                   localpopup(&hglocal2));
    hglocal3 = new korv::ListBlock(this, local3host, QStringLiteral("hglocal3"), 4, packagecolumns(true),
                                   localpopup(&hglocal3));
    // Both imported lists share this action, since one call refills the two of them from the same
    // data.
    const std::vector<korv::ListAction> refresh{
        {QStringLiteral("Refresh"), QStringLiteral("Refresh2"), 0, -1, {}, [this] {
             fill_tsmimported3and4();
         }}};
    imported3 =
        new korv::ListBlock(this, imp3host, QStringLiteral("imported3"), 5, packagecolumns(false), refresh);
    imported4 =
        new korv::ListBlock(this, imp4host, QStringLiteral("imported4"), 6, packagecolumns(false), refresh);
    imported3->hg->sortedgrid = false;
    imported4->hg->sortedgrid = false;
    addnodeandstatusblocks(7);

    connect(defimportclass1, &QPushButton::clicked, this, &Tdeploy_f::defimportclass1Click);
    connect(storagenew1, &QRadioButton::clicked, this, &Tdeploy_f::storagenew1Click);
    connect(storageold1, &QRadioButton::clicked, this, &Tdeploy_f::storagenew1Click);
    // A choice in the pool list goes through the same handler as the radio buttons, so storagepool
    // follows all three controls.
    connect(poollist1, &QComboBox::activated, this, &Tdeploy_f::storagenew1Click);
    connect(defstorageclass1, &QPushButton::clicked, this, &Tdeploy_f::defstorageclass1Click);
    connect(defdomain1, &QPushButton::clicked, this, &Tdeploy_f::defdomain1Click);
    connect(ftpgetbut2, &QPushButton::clicked, this, &Tdeploy_f::ftpgetbut2Click);
    connect(butregister2, &QPushButton::clicked, this, &Tdeploy_f::butregister2Click);
    connect(importbut3, &QPushButton::clicked, this, &Tdeploy_f::importbut3Click);
    // The file name under the list depends on the current row, so it is written again whenever
    // that row changes.
    connect(hglocal3->hg, &Theadgrid_f::rowchanged, this, [this] { showfile3(); });
    connect(imported4->hg, &Theadgrid_f::rowchanged, this, [this] { fill_nodelist4(); });
    showtabs(false);
    Loaded();
}

bool Tdeploy_f::servereligible(int tsmvers) const
{
    // Both bounds are exclusive: 611 and 812 are accepted, 610 and 813 are not.
    return tsmvers > 610 && tsmvers < 813;
}

// Hides or shows the pages and the tab control together. The current index is set after the pages
// are visible again, so that showing the window's content starts at the first tab.
void Tdeploy_f::showtabs(bool shown)
{
    for (int i = 0; i < pagecontrol->count(); ++i)
        pagecontrol->setTabVisible(i, shown);
    pagecontrol->setVisible(shown);
    if (shown)
        pagecontrol->setCurrentIndex(0);
}

// Adds the import message to what the base class clears, so that the note of a started import does
// not outlive the results it belongs to.
void Tdeploy_f::clearresults()
{
    Tdeploybase_f::clearresults();
    importmsg3->clear();
}

// Lists the buttons that change something on the server or the collector. A new button of that
// kind belongs here as well as in the connections.
QList<QWidget *> Tdeploy_f::actioncontrols() const
{
    return {schedcreatebut4, defimportclass1, defstorageclass1, defdomain1,
            ftpgetbut2,      butregister2,    importbut3};
}

// Clears what was read before, so that a server without the device class or policy does not show
// the values of the one loaded earlier. updatetab1 has to run before the others, because
// showfile3, reached from both updatetab2 and updatetab3, prints importlocation.
void Tdeploy_f::loadtabs(korv::BuildScope &)
{
    importlocation.clear();
    storagepool.clear();
    updatetab1();
    updatetab2();
    updatetab3();
    updatestatus();
}

// The domain check goes before the storage check: it sets storagepool and destinationread, from
// which checktab1storage decides what to select and what to say.
void Tdeploy_f::updatetab1()
{
    checktab1import();
    checktab1domain();
    checktab1storage();
}

// Tells three outcomes apart: the class exists and its directory is kept, the query was answered
// without a row, or the answer is not complete. The define button is made ready in the second case
// alone.
void Tdeploy_f::checktab1import()
{
    korv::BusyCursor busy;
    plat::StringGrid g;
    const korv::RequestResult r = mydocmd(
        u'S',
        QStringLiteral("select directory from devclasses where devclass_name='IBM_CLIENT_DEPLOY_IMPORT'"), {},
        {}, {}, korv::Receiver::of(g));
    const bool defined = r.rc == 0 && r.count > 0;
    if (defined)
        importlocation = g.cell(0, 0).trimmed();
    // Not read: not offered to be defined over a device class the server may hold.
    if (!r.complete()) {
        showstatus(importstatus1, QStringLiteral("The device class could not be read") + unreadwhy(r), false);
        setready(defimportclass1, false);
        return;
    }
    showstatus(importstatus1,
               defined
                   ? QStringLiteral("The device class is defined, the location is : ") + importlocation
                   : QStringLiteral("The device class is not defined yet, use the button above to define it"),
               defined);
    setready(defimportclass1, !defined);
}

// The directory is checked and quoted before it enters the command. The device class is then read
// again, so the status line and importlocation follow what the server holds, not what was typed.
void Tdeploy_f::defimportclass1Click()
{
    if (!actionsallowed())
        return;
    const std::optional<QString> dir =
        quotedfield(importlocation1->text(),
                    QStringLiteral("You must specify a directory for the device class"), u"Directory");
    if (!dir)
        return;
    command(QStringLiteral("DEFINE DEVCLASS IBM_CLIENT_DEPLOY_IMPORT DEVTYPE=FILE DIRECTORY=") + *dir);
    checktab1import();
}

// Reads the archive copy group, the object that ties the policy to its pool; a row for it counts
// as the whole setup being defined. Grid cells are addressed by column and then row, so cell(0, 0)
// is the destination and cell(1, 0) the second selected column.
void Tdeploy_f::checktab1domain()
{
    korv::BusyCursor busy;
    plat::StringGrid g;
    const korv::RequestResult r = mydocmd(
        u'S',
        QStringLiteral(
            "select destination,retmin from ar_copygroups where domain_name='%1' and set_name='%1' and "
            "class_name='%1'")
            .arg(QLatin1String(kDomain)),
        {}, {}, {}, korv::Receiver::of(g));
    const bool defined = r.rc == 0 && r.count > 0;
    if (defined) {
        retention1->setText(g.cell(1, 0).trimmed());
        storagepool = g.cell(0, 0).trimmed();
    }
    // Set before the early return, because checktab1storage needs it in the failed case too.
    // Without a row storagepool keeps its value, so a pool chosen before defining the domain is
    // still there for another try.
    destinationread = r.complete();
    if (!r.complete()) {
        showstatus(domainstatus1, QStringLiteral("The setup could not be read") + unreadwhy(r), false);
        setready(defdomain1, false);
        return;
    }
    showstatus(domainstatus1,
               defined ? QStringLiteral("The setup is defined, the destination pool is : ") + storagepool
                       : QStringLiteral("The setup is not defined yet, use the button above to define it"),
               defined);
    setready(defdomain1, !defined);
}

// Works from storagepool and destinationread alone; it asks the server just for the list of pools.
// A non-empty storagepool counts as defined even when that list does not contain it.
void Tdeploy_f::checktab1storage()
{
    QStringList pools;
    listdiskfilepools(pools, QStringLiteral(" "), mytcol(), mytserv());
    poollist1->clear();
    poollist1->addItems(pools);
    // The comparison ignores case. A pool that is not found gives -1, which the selection below
    // turns into the first entry.
    const int at = storagepool.isEmpty() ? -1 : poollist1->findText(storagepool, Qt::MatchFixedString);
    const bool defined = !storagepool.isEmpty();
    poollist1->setCurrentIndex(at >= 0 ? at : 0);
    // A destination that was not read is neither told as missing nor replaced by a new pool.
    setready(defstorageclass1, defined || destinationread);
    if (!defined && !destinationread) {
        // Qt does not let the checked button of an exclusive group be unchecked, so the exclusion
        // is lifted for the moment it takes to clear both. Neither choice is then shown as the
        // state of the server.
        for (QRadioButton *b : {storagenew1, storageold1}) {
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
        showstatus(storagestatus1, QStringLiteral("The storage destination could not be read"), false);
        return;
    }
    (defined ? storageold1 : storagenew1)->setChecked(true);
    showstatus(storagestatus1,
               defined ? QStringLiteral("Storage destination is defined as : ") + storagepool
                       : QStringLiteral("No storage destination has been defined yet"),
               defined);
}

// Keeps storagepool in step with the choice. With the new pool chosen it is emptied, so
// defdomain1Click refuses to run until a pool is defined or picked. Picking from the list while
// that button is checked sets the list back to its first entry.
void Tdeploy_f::storagenew1Click()
{
    if (storagenew1->isChecked()) {
        poollist1->setCurrentIndex(0);
        storagepool.clear();
    } else {
        storagepool = poollist1->currentText().trimmed();
    }
}

// All input is checked before the first command is sent, so a bad pool name does not leave a
// device class behind without its pool.
void Tdeploy_f::defstorageclass1Click()
{
    if (!actionsallowed())
        return;
    const std::optional<QString> dir =
        quotedfield(storagelocation1->text(),
                    QStringLiteral("You must specify a directory for the device class"), u"Directory");
    if (!dir)
        return;
    if (poolname1->text().isEmpty()) {
        sayerror(QStringLiteral("You must specify a name for the storage pool"));
        return;
    }
    const korv::Quoted pool = korv::ispname(u"Storage pool", poolname1->text());
    if (!pool) {
        sayerror(pool.error);
        return;
    }
    // The device class has to come first, because the storage pool definition names it.
    command(QStringLiteral("DEFINE DEVCLASS FILE_CLIENT_DEPLOY_DEV_1 DEVTYPE=FILE DIRECTORY=") + *dir);
    command(QStringLiteral("DEFINE STGPOOL ") + pool.text +
            QStringLiteral(" FILE_CLIENT_DEPLOY_DEV_1 MAXSCRATCH=99"));
    // checktab1storage reads this member, so it is set before the call. The existing-pool button
    // then becomes the checked one, and defdomain1Click can use the new pool as its destination.
    storagepool = pool.text.toUpper();
    checktab1storage();
}

// Needs a destination pool from the storage section and a retention. Both are validated before
// anything is sent, since the commands build a chain that would otherwise stop half way.
void Tdeploy_f::defdomain1Click()
{
    if (!actionsallowed())
        return;
    if (retention1->text().isEmpty()) {
        sayerror(QStringLiteral("You must specify a retention for the data"));
        return;
    }
    if (storagepool.isEmpty()) {
        sayerror(QStringLiteral("You must specify a storage pool as destination above"));
        return;
    }
    // The retention is accepted from 0 to 30000 days.
    const korv::Quoted ret = korv::ispnumber(u"Retention", retention1->text(), 0, 30000);
    const korv::Quoted pool = korv::ispname(u"Storage pool", storagepool);
    if (!ret || !pool) {
        sayerror(ret ? pool.error : ret.error);
        return;
    }
    // The order matters: the policy set lies in the domain, the management class in the policy set
    // and the copy group in the management class. The default class is assigned before the set is
    // activated. The copy group takes its three values in one arg call, so a percent sign within a
    // value is not taken for another placeholder.
    const QString d = QLatin1String(kDomain);
    // Each error goes to the log window and the next command still runs.
    for (const QString &cmd :
         {QStringLiteral("DEFINE DOMAIN %1").arg(d), QStringLiteral("DEFINE POLICYSET %1 %1").arg(d),
          QStringLiteral("DEFINE MGMTCLASS %1 %1 %1").arg(d),
          QStringLiteral("DEFINE COPYGROUP %1 %1 %1 STANDARD TYPE=ARCHIVE DESTINATION=%2 RETVER=%3")
              .arg(d, pool.text, ret.text),
          QStringLiteral("ASSIGN DEFMGMTCLASS %1 %1 %1").arg(d),
          QStringLiteral("ACTIVATE POLICYSET %1 %1").arg(d)})
        command(cmd);
    // Reading the copy group back shows whether the chain got that far; if it did not, the define
    // button becomes ready again.
    checktab1domain();
}

// The first fill asks for the FTP list with A, while the refresh action of that list asks with B.
void Tdeploy_f::updatetab2()
{
    fill_ftp2(QStringLiteral("A"));
    fill_local2and3();
}

void Tdeploy_f::fill_ftp2(const QString &list)
{
    // Part of the window's build, or one of its own after an action: a list that could not be
    // read says so on its status line.
    korv::BuildScope scope(*this);
    plat::StringGrid &g = hgftp->newrows();
    plat::StringGrid reply;
    const korv::RequestResult r =
        reportpage(scope, hgftp, mydocmd(u'Q', QStringLiteral("I"), list, {}, {}, korv::Receiver::of(reply)));
    // The last row names the FTP site; it is no package.
    const int n = r.rc == 0 ? std::max(0, r.count - 1) : 0;
    // With 5 rows in the reply, rows 0 to 3 are packages and row 4 gives the site name for the
    // caption. A reply of one row changes the caption and leaves the list empty.
    if (r.rc == 0 && r.count > 0)
        ftpgroup2->setTitle(QStringLiteral("Packages available at the FTP site at ") +
                            reply.cell(0, r.count - 1));
    // The fifth column has no heading; ftpgetbut2Click sends its value to name the package.
    g.setColCount(5);
    g.setRowCount(n);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 5; ++c)
            g.setCell(c, i, reply.cell(c, i));
    hgftp->show();
}

// Does nothing for an empty list or a row without a value in column 4, since that value is the
// request's argument. The local lists are read again even after a failure, which reportstored has
// been given the text for.
void Tdeploy_f::ftpgetbut2Click()
{
    Theadgrid_f *hg = hgftp->hg;
    if (!actionsallowed() || hg->rowcount() == 0 || hg->cell(4).isEmpty())
        return;
    korv::reportstored(mydocmd(u'Y', QStringLiteral("J"), hg->cell(4), {}, {}, {}).rc,
                       QStringLiteral("The package %1 was not downloaded").arg(hg->cell(4)), mytcol());
    fill_local2and3();
}

// One request fills both local lists, so the second and third tabs show the same packages.
// showfile3 runs at the end because the selected row, and with it the file name, may have changed.
void Tdeploy_f::fill_local2and3()
{
    korv::BuildScope scope(*this);
    plat::StringGrid reply;
    const korv::RequestResult r =
        mydocmd(u'Q', QStringLiteral("I"), QStringLiteral("C"), {}, {}, korv::Receiver::of(reply));
    for (korv::ListBlock *b : {hglocal2, hglocal3}) {
        // A package's status changes after an action ("Downloading"): each list widens the
        // columns its rows need, as its first rows did.
        b->hg->fitnextrows();
        plat::StringGrid &g = b->newrows();
        reportpage(scope, b, r);
        g.setColCount(6);
        g.setRowCount(r.count);
        for (int i = 0; i < r.count; ++i) {
            for (int c = 0; c < 4; ++c)
                g.setCell(c, i, reply.cell(c, i));
            // The columns are rearranged here: reply column 6 becomes column 4, under the Status
            // heading, and reply column 4 becomes column 5, the file name. showfile3,
            // deletepackage and importbut3Click rely on column 5.
            g.setCell(4, i, reply.cell(6, i));
            g.setCell(5, i, reply.cell(4, i));
        }
        b->show();
    }
    showfile3();
}

// Works on the list whose menu was used, as hglocal2 and hglocal3 have separate selections. The
// question comes before the file name is looked at, and the lists are refilled whatever the answer
// was.
void Tdeploy_f::deletepackage(korv::ListBlock *block)
{
    Theadgrid_f *hg = block->hg;
    if (!actionsallowed() || hg->rowcount() == 0)
        return;
    if (askyesno(QStringLiteral("Are you sure you want to delete this package ?")) && !hg->cell(5).isEmpty())
        korv::reportstored(mydocmd(u'Y', QStringLiteral("K"), hg->cell(5), {}, {}, {}).rc,
                           QStringLiteral("The package %1 was not deleted").arg(hg->cell(5)), mytcol());
    fill_local2and3();
}

// The request carries no argument, so it does not depend on a selected row. Newly registered
// packages appear through the refill of the local lists.
void Tdeploy_f::butregister2Click()
{
    if (!actionsallowed())
        return;
    korv::reportstored(mydocmd(u'Y', QStringLiteral("L"), {}, {}, {}, {}).rc,
                       QStringLiteral("The packages were not registered"), mytcol());
    fill_local2and3();
}

// Shows where the package files lie on the collector, then fills the imported lists. The same
// directory goes into the manual instructions of the second tab.
void Tdeploy_f::updatetab3()
{
    // Without a collector of its own, marked by -1, the window describes the current one.
    const int col = mytcol() == -1 ? currentcol : mytcol();
    sourcelabel3->setText(QStringLiteral("The source is located on the collector server : ") +
                          colarr[col].name() + QStringLiteral(" / ") + colarr[col].host());
    plat::StringGrid folder;
    const korv::RequestResult r = mydocmd(u'O', QStringLiteral("Q"), {}, {}, {}, korv::Receiver::of(folder));
    // A folder that could not be read is no empty one; the build tells why.
    const QString dir = !r.complete()              ? QStringLiteral("(not read)")
                        : r.rc == 0 && r.count > 0 ? folder.cell(0, 0)
                                                   : QString();
    manualfolder2->setText(
        QStringLiteral("2. Place the downloaded files in this directory on the collector server : ") + dir);
    folderlabel3->setText(QStringLiteral("It is in this directory : ") + dir);
    showfile3();
    fill_tsmimported3and4();
}

// Writes the three copy instructions from the selected local package, the loaded server and
// importlocation. An empty list gives an empty file name, so the previous one does not stay on
// screen.
void Tdeploy_f::showfile3()
{
    Theadgrid_f *hg = hglocal3->hg;
    filelabel3->setText(QStringLiteral("The filename is : ") +
                        (hg->rowcount() > 0 ? hg->cell(5) : QString()));
    serverlabel3->setText(QStringLiteral("You must copy this file to the ISP server : ") + loadedserver());
    dirlabel3->setText(QStringLiteral("It must be placed in directory : ") + importlocation);
}

// Joins two sources: the package list from the collector and the archived files on the server that
// carry the deployment names. Both replies are needed to tell which packages have been imported.
void Tdeploy_f::fill_tsmimported3and4()
{
    korv::BusyCursor busy;
    korv::BuildScope scope(*this);
    plat::StringGrid packages, archives;
    const korv::RequestResult p =
        mydocmd(u'Q', QStringLiteral("I"), QStringLiteral("C"), {}, {}, korv::Receiver::of(packages));
    const korv::RequestResult a = mydocmd(
        u'S',
        QStringLiteral(
            "SELECT DISTINCT(DESCRIPTION),NODE_NAME,FILESPACE_NAME,HL_NAME,LL_NAME FROM ARCHIVES WHERE "
            "NODE_NAME LIKE 'IBM_CLIENT_DEPLOY_%' and TYPE='FILE' and (upper(LL_NAME) like 'DEPLOYCLIENT%') "
            "and DESCRIPTION LIKE 'DEPLOY%'"),
        {}, {}, {}, korv::Receiver::of(archives));
    plat::StringGrid matched;
    // A request with a non-zero rc takes part with 0 rows, whatever its count says, so rows of a
    // failed reply are not matched.
    korv::matchimportedpackages(archives, a.rc == 0 ? a.count : 0, packages, p.rc == 0 ? p.count : 0,
                                matched);
    for (korv::ListBlock *b : {imported4, imported3}) {
        // Each list gets a full copy of the matched rows and a report on both requests, so either
        // tab can tell why its list is short.
        plat::StringGrid &g = b->newrows();
        reportpage(scope, b, p);
        reportpage(scope, b, a);
        g = matched;
        b->show();
    }
    // The node list depends on the package chosen in imported4, so the first package is settled
    // before the nodes are filled.
    firstpackage(imported4->hg);
    fill_nodelist4();
}

// Imports the file named in column 5 of the selected row. The server looks for it in the directory
// of the import device class, so it must have been copied there beforehand.
void Tdeploy_f::importbut3Click()
{
    Theadgrid_f *hg = hglocal3->hg;
    if (!actionsallowed() || hg->rowcount() == 0)
        return;
    const korv::Quoted file = korv::ispword(u"Package file", hg->cell(5));
    // Two different refusals: a name that ispword rejects shows its own error, while an accepted
    // but empty one gets the text about the missing name.
    if (!file || hg->cell(5).isEmpty()) {
        sayerror(file ? QStringLiteral("The package has no file name") : file.error);
        return;
    }
    command(
        QStringLiteral("IMPORT NODE * FILEDATA=ARCHIVE MERGEFILESPACE=YES DEVCLASS=IBM_CLIENT_DEPLOY_IMPORT "
                       "VOLUMENAMES=") +
        file.text);
    // The command only starts the import, so the refill below may still come too early to show the
    // package.
    importmsg3->setText(
        QStringLiteral("The import has been started, refresh the list below to check status..."));
    fill_tsmimported3and4();
}

// Runs when the row in imported4 changes and after that list is refilled. With no package chosen,
// a negative row, the node list is left as it is.
void Tdeploy_f::fill_nodelist4()
{
    Theadgrid_f *hg = imported4->hg;
    const int row = packagechosen(hg);
    if (row < 0)
        return;
    const QString platform = hg->cellat(1, row);
    // Every node of the platform; the older packages carry no level bounds.
    fillnodes(platform, [](const QStringList &) { return true; });
}

// Hands the chosen package to the scheduling code of the base class. On false the output arguments
// are untouched, so the caller must not use them.
bool Tdeploy_f::selectedpackage(QString &platform, QString &targetlevel, korv::DeployValues &v) const
{
    Theadgrid_f *hg = imported4->hg;
    const int row = hg->sel1;
    // The tests run from left to right: the row is known to exist before its cells are read, and
    // packageread is asked last.
    if (hg->rowcount() == 0 || row < 0 || hg->cellat(0, row).isEmpty() || !packageread(hg, row))
        return false;
    platform = hg->cellat(9, row);
    // Column 8 supplies both the target level and the version. Like columns 5, 6 and 9 it lies
    // beyond the four headings and comes from matchimportedpackages, so a change to that layout
    // has to be followed here.
    targetlevel = hg->cellat(8, row);
    v.version = hg->cellat(8, row);
    v.filespace = hg->cellat(5, row);
    v.highlevel = hg->cellat(6, row);
    return true;
}
