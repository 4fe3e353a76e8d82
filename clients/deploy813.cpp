/*
 * Builds the tabs that set up a server's deployment manager and offer its downloaded packages, and
 * answers the version-specific questions of the base window. On a load, loadtabs has getmondata
 * read the settings into members, the check methods turn them into texts and enabled states, and
 * the two package lists are queried next. The click and change handlers send a command, read the
 * setting again and rerun its check, so the controls show the server's answer and not what was
 * sent. Choosing a package makes fill_nodelist list the nodes it may upgrade; selectedpackage
 * later hands that package to the base's schedule creation.
 */
#include "clients/deploy813.h"

#include "core/cmdrun.h"
#include "core/request.h"
#include "display/listwin.h"
#include "operations/busycursor.h"
#include "platform/stringgrid.h"
#include "wire/globmod.h"
#include "wire/quoting.h"
#include "wire/servrec.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Hands back the same pointer with its type kept, so a widget can be created, named and stored in
// its member in one expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// The lookup, the registration and the monitoring setting in managerstatusChange share this one
// spelling; if they differed, the lookup would miss an administrator registered earlier.
const char kDummyAdmin[] = "KORV_DEPLOY_DUMMY";

// A password for the deployment's monitoring administrator, made for one registration: nobody
// needs it again, so it is never shown or kept.
QString randompassword()
{
    // Letters and digits alone, 56 of them, so the password can stand in a command without quotes.
    // The look-alikes l, o, I, O, 0 and 1 are left out.
    static const char kChars[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString out;
    // The array size is 57 with the closing null character. Subtracting 1 makes bounded(56) give 0
    // to 55, so the null is never drawn.
    for (int i = 0; i < 20; ++i)
        out += QLatin1Char(kChars[QRandomGenerator::system()->bounded(int(sizeof kChars) - 1)]);
    return out;
}

// Keeps what stands before the first blank: a ten-character day followed by a blank and a time
// becomes the ten characters. A stamp without a blank comes back whole, an empty one empty.
QString datepart(const QString &stamp)
{
    const qsizetype blank = stamp.indexOf(u' ');
    return blank < 0 ? stamp : stamp.left(blank);
}

QString dotted(const std::optional<korv::ClientLevel> &l)
{
    if (!l)
        return {};
    return QStringLiteral("%1.%2.%3.%4").arg((*l)[0]).arg((*l)[1]).arg((*l)[2]).arg((*l)[3]);
}

} // namespace

// The order matters here. Pages are added in tab order because showtabs works by index, and the
// list blocks come after the pages because gridpage, deploypage and statuspage create the widgets
// that hold them. The signals are connected once the controls exist, and the window then starts
// with its server tabs hidden.
Tdeploy813_f::Tdeploy813_f(QWidget *owner, bool crosscap, int winnum)
    : Tdeploybase_f(owner, crosscap, winnum, korv::DeployGen::Manager)
{
    setObjectName(QStringLiteral("deploy813_f"));
    setWindowTitle(QStringLiteral("Client code deployment"));
    capsave = windowTitle();

    // This page has to be added first: showtabs treats tab 0 as the one shown while no server is
    // loaded.
    m_info = new QWidget;
    auto *iv = new QVBoxLayout(m_info);
    iv->addWidget(named(
        new QLabel(
            QStringList{QStringLiteral("This function is for doing client code deployment on ISP servers "
                                       "8.1.3 and above."),
                        QString(),
                        QStringLiteral("But: If your ISP servers are controlled by the Operations Center, "
                                       "then use the operations "),
                        QStringLiteral("center for client deployment."), QString(),
                        QStringLiteral("Only use this function if you are NOT using the operations center.")}
                .join(u'\n'),
            m_info),
        "infotext"));
    iv->addStretch(1);
    pagecontrol->addTab(m_info, QStringLiteral("Info"));

    // 1. Server readiness
    auto *ready = new QWidget;
    auto *rv = new QVBoxLayout(ready);
    // Appends a titled box to the page's layout, so the order of the calls below is the order on
    // screen. The box gets its own layout from the caller.
    auto group = [ready, rv](const QString &caption) {
        auto *box = new QGroupBox(caption, ready);
        rv->addWidget(box);
        return box;
    };
    {
        QGroupBox *box = group(QStringLiteral("1. Repository location on the ISP server"));
        auto *v = new QVBoxLayout(box);
        v->addWidget(explanation(
            box,
            {QStringLiteral("Use this command to specify the location where the automated deployment"),
             QStringLiteral("process downloads the latest client deployment packages. The deployment"),
             QStringLiteral("packages are used to install updates on client systems. "),
             QStringLiteral(
                 "This location is used for a FILE device class and should have at least 40 GB free.")}));
        auto *h = new QHBoxLayout;
        defrepository =
            named(new QPushButton(QStringLiteral("Define now, using this location :"), box), "defrepository");
        repository = named(new QLineEdit(box), "repository");
        h->addWidget(defrepository);
        h->addWidget(repository, 1);
        v->addLayout(h);
        repositorystatus = named(new QLabel(box), "repositorystatus");
        v->addWidget(repositorystatus);
    }
    {
        QGroupBox *box = group(QStringLiteral("2. Server HL address setting"));
        auto *v = new QVBoxLayout(box);
        v->addWidget(explanation(
            box, {QStringLiteral("The server High level address needs to be set to the servers IP address."),
                  QStringLiteral("Without this the deployment on the client will fail.")}));
        auto *h = new QHBoxLayout;
        setserverhla =
            named(new QPushButton(QStringLiteral("Set now, using this location :"), box), "setserverhla");
        serverhla = named(new QLineEdit(box), "serverhla");
        h->addWidget(setserverhla);
        h->addWidget(serverhla, 1);
        v->addLayout(h);
        serverhlastatus = named(new QLabel(box), "serverhlastatus");
        v->addWidget(serverhlastatus);
    }
    {
        QGroupBox *box = group(QStringLiteral("3. Enable deployment manager"));
        auto *v = new QVBoxLayout(box);
        v->addWidget(explanation(
            box,
            {QStringLiteral("When the deployment manager is on, the ISP server downloads client deployment "
                            "packages from the FTP site."),
             QStringLiteral(
                 "The server then defines a device class, a storage pool, a management class and a "
                 "node for deployment use by itself,"),
             QStringLiteral("and checks the download site every 24 hours for eligible packages.")}));
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Deployment manager status:"), box));
        managerstatus = named(new QComboBox(box), "managerstatus");
        // The order is used by checkmanager, which selects index 1 for off and index 0 for on. The
        // texts matter too: managerstatusChange compares with "On" and sends the chosen text to
        // the server.
        managerstatus->addItems({QStringLiteral("On"), QStringLiteral("Off")});
        h->addWidget(managerstatus);
        h->addStretch(1);
        v->addLayout(h);
    }
    {
        QGroupBox *box = group(QStringLiteral("4. Number of packages to keep"));
        auto *v = new QVBoxLayout(box);
        v->addWidget(explanation(
            box, {QStringLiteral("The number of packages kept per product version, 1 to 4."),
                  QStringLiteral(
                      "Lowering it removes older packages at the next refresh, which can take up to one "
                      "day.")}));
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("Maximum packages:"), box));
        maxpkgs = named(new QComboBox(box), "maxpkgs");
        // Item n - 1 holds the number n. checkmaxpkgs relies on this, and on the item count as the
        // highest number it accepts.
        maxpkgs->addItems(
            {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
        h->addWidget(maxpkgs);
        h->addStretch(1);
        v->addLayout(h);
    }
    rv->addStretch(1);
    pagecontrol->addTab(ready, QStringLiteral("1. Server readiness"));

    // Filled in by gridpage with the empty widget that the hglocal2 list is placed in further
    // down.
    QWidget *localhost = nullptr;
    QWidget *avail = gridpage(
        QStringLiteral("Packages available on the FTP site (refreshed every 24 hours by the ISP server)"),
        &localhost);
    // Adding to the page's own layout puts this note below the group box that gridpage made.
    avail->layout()->addWidget(new QLabel(
        QStringLiteral(
            "This list is for info only. You cannot manually select which packages to download, the ISP "
            "deploy \nmanager does this automatically based on what nodes it has defined."),
        avail));
    pagecontrol->addTab(avail, QStringLiteral("2. Available packages"));
    // deploypage returns the package list's place here and keeps the node list's place in the base
    // class, where addnodeandstatusblocks picks it up.
    QWidget *packagehost = nullptr;
    pagecontrol->addTab(
        deploypage(QStringLiteral("Packages available on the TSM server, select one"), &packagehost),
        QStringLiteral("3. Client deployment"));
    pagecontrol->addTab(statuspage(), QStringLiteral("4. Status"));

    // The five headings match, in order, the cells that updatetab2 writes.
    hglocal2 = new korv::ListBlock(this, localhost, QStringLiteral("hglocal2"), 2,
                                   {{QStringLiteral("Version"), 97},
                                    {QStringLiteral("Platform"), 97},
                                    {QStringLiteral("Architecture"), 97},
                                    {QStringLiteral("Published"), 97},
                                    {QStringLiteral("Status"), 80}});
    // Four headings are declared, but updatetab3 widens the rows to 13 columns. The columns from 4
    // on carry levels, script, archive and retrieve path for fill_nodelist and selectedpackage.
    imported4 = new korv::ListBlock(this, packagehost, QStringLiteral("imported4"), 3,
                                    {{QStringLiteral("Version"), 121},
                                     {QStringLiteral("Platform"), 121},
                                     {QStringLiteral("Architecture"), 121},
                                     {QStringLiteral("Published"), 121}});
    imported4->hg->sortedgrid = false;
    // Needs the hosts made by deploypage and statuspage above. The node list gets tag 4 and the
    // status list tag 5, following 2 and 3 used here.
    addnodeandstatusblocks(4);

    connect(defrepository, &QPushButton::clicked, this, &Tdeploy813_f::defrepositoryClick);
    connect(setserverhla, &QPushButton::clicked, this, &Tdeploy813_f::setserverhlaClick);
    // The activated signal comes from a user's choice and not from setCurrentIndex. That lets
    // checkmanager and checkmaxpkgs set the boxes from the server's values without sending a
    // command back.
    connect(managerstatus, &QComboBox::activated, this, &Tdeploy813_f::managerstatusChange);
    connect(maxpkgs, &QComboBox::activated, this, &Tdeploy813_f::maxpkgsChange);
    // The signal may come again for a row already handled; packagechosen filters those out before
    // any query is sent.
    connect(imported4->hg, &Theadgrid_f::rowchanged, this, [this] { fill_nodelist(); });
    showtabs(false);
    Loaded();
}

// Asked by the base while it fills the server drop-down. The version is one number, so 813 is the
// lowest accepted and 812 is refused.
bool Tdeploy813_f::servereligible(int tsmvers) const
{
    return tsmvers > 812;
}

// Swaps between two states: the info page alone, or all pages except it. Tabs are hidden and not
// removed, so their indexes stay fixed.
void Tdeploy813_f::showtabs(bool shown)
{
    pagecontrol->setTabVisible(0, !shown);
    for (int i = 1; i < pagecontrol->count(); ++i)
        pagecontrol->setTabVisible(i, shown);
    // Done after the tabs are made visible, so that the readiness page can come to the front.
    if (shown)
        pagecontrol->setCurrentIndex(1);
}

// Replaces the base list, so the schedule button has to be named again here. The other four get a
// condition of their own through setready; the schedule button has none and follows the server
// choice alone.
QList<QWidget *> Tdeploy813_f::actioncontrols() const
{
    return {schedcreatebut4, defrepository, setserverhla, managerstatus, maxpkgs};
}

void Tdeploy813_f::loadtabs(korv::BuildScope &scope)
{
    // checkrepository writes the field when a location is defined and otherwise leaves it, so a
    // path from the server loaded before would stay without this.
    repository->clear();
    updatetab1(scope);
    updatetab2(scope);
    updatetab3(scope);
    updatestatus();
}

// Reads all five settings with one select and keeps them for the check methods. No row and no
// answer both leave the texts empty; monnotread tells the two apart, and the checks must look at
// it before they trust an empty text.
korv::RequestResult Tdeploy813_f::getmondata()
{
    plat::StringGrid g;
    korv::RequestResult r =
        mydocmd(u'S',
                QStringLiteral("select deploy_dir,deploy_mgrstatus,monitor_status,mon_admin,deploy_maxpkgs "
                               "from tsm_mon_settings"),
                {}, {}, {}, korv::Receiver::of(g));
    // The server's "no match" message is no row of settings.
    const bool got = r.rc == 0 && r.count > 0 && !r.nomatch;
    // The cell numbers follow the column order of the select above, so a column added there has to
    // go at the end or these numbers must move.
    deploy_dir = got ? g.cell(0, 0).trimmed() : QString();
    deploy_mgrstatus = got ? g.cell(1, 0).trimmed() : QString();
    monitor_status = got ? g.cell(2, 0).trimmed() : QString();
    mon_admin = got ? g.cell(3, 0).trimmed() : QString();
    deploy_maxpkgs = got ? g.cell(4, 0).trimmed() : QString();
    // An answer without a row is settings never made; no answer is settings not known.
    monnotread = !r.complete();
    monwhy = unreadwhy(r);
    return r;
}

// getmondata goes first because three of the checks read the members it fills. checkserverhla
// sends a select of its own, so its result is passed to the scope as well.
void Tdeploy813_f::updatetab1(korv::BuildScope &scope)
{
    korv::BusyCursor busy;
    scope.take(getmondata());
    checkrepository();
    scope.take(checkserverhla());
    checkmanager();
    checkmaxpkgs();
}

// Shows one of three states. Not read: the reason is shown and the button is off. Defined: the
// location is shown and the button is off. Not defined: the button is on and the field is left for
// the user.
void Tdeploy813_f::checkrepository()
{
    korv::shownotread(repository, monnotread);
    if (monnotread) {
        showstatus(repositorystatus, QStringLiteral("The repository location could not be read") + monwhy, false);
        setready(defrepository, false);
        return;
    }
    // An empty text can mean "not defined" here because the unread case has already returned.
    const bool defined = !deploy_dir.isEmpty();
    if (defined)
        repository->setText(deploy_dir);
    showstatus(repositorystatus,
               defined ? QStringLiteral("The repository is defined, the location is : ") + deploy_dir
                       : QStringLiteral(
                             "The repository location is not defined yet, use the button above to define it"),
               defined);
    setready(defrepository, !defined);
}

void Tdeploy813_f::defrepositoryClick()
{
    if (!actionsallowed())
        return;
    // quotedfield has already told the user what is wrong when it returns nothing, so leaving
    // quietly is enough.
    const std::optional<QString> dir = quotedfield(
        repository->text(), QStringLiteral("You must specify a directory for the repository"), u"Repository");
    if (!dir)
        return;
    // The return value is not used: the settings are read again below, and what the server then
    // holds decides the status line and the button.
    command(QStringLiteral("set deployrep ") + *dir);
    // Settings that could not be read again are shown as not read by the check that follows.
    (void)getmondata();
    checkrepository();
}

// Reads the address from the server and sets field, status line and button to match. The result is
// returned on each path so that updatetab1 can hand it to the build; the click handler drops it.
korv::RequestResult Tdeploy813_f::checkserverhla()
{
    plat::StringGrid g;
    korv::RequestResult r =
        mydocmd(u'S', QStringLiteral("select server_hla from status"), {}, {}, {}, korv::Receiver::of(g));
    // Not read: no address is offered to be set over one the server may hold.
    korv::shownotread(serverhla, !r.complete());
    if (!r.complete()) {
        showstatus(serverhlastatus, QStringLiteral("The server HLA could not be read") + unreadwhy(r), false);
        setready(setserverhla, false);
        return r;
    }
    // The server's "no match" message is no address.
    const QString hla = r.rc == 0 && r.count > 0 && !r.nomatch ? g.cell(0, 0).trimmed() : QString();
    if (!hla.isEmpty()) {
        serverhla->setText(hla);
        showstatus(serverhlastatus, QStringLiteral("The server HLA is set : ") + hla, true);
        setready(setserverhla, false);
        return r;
    }
    showstatus(serverhlastatus,
               QStringLiteral("The server HLA is not set yet, use the button above to set it"), false);
    // With no address set, the one in this window's server record is put in the field as a
    // proposal. It is not sent until the user presses the button, and without a server slot the
    // field is emptied.
    const int slot = mytservnum();
    // A column of -1 means the window has none of its own, and the current column is used.
    const int col = mytcol() == -1 ? currentcol : mytcol();
    serverhla->setText(slot >= 0 ? servarr.row(col)[slot].con(tservrec::conHost) : QString());
    setready(setserverhla, true);
    return r;
}

// The text is trimmed before the check, so a field of blanks counts as empty and gives the message
// instead of a command.
void Tdeploy813_f::setserverhlaClick()
{
    if (!actionsallowed())
        return;
    // The address is what this button sets, so the address is what must be filled in.
    const std::optional<QString> hla =
        quotedfield(serverhla->text().trimmed(), QStringLiteral("You must specify the server address"),
                    u"Server address");
    if (!hla)
        return;
    command(QStringLiteral("set serverhla ") + *hla);
    // The check shows an address that could not be read as not read, and why.
    (void)checkserverhla();
}

void Tdeploy813_f::checkmanager()
{
    // A choice shown for a setting not read would be sent as the user's at the next change.
    setready(managerstatus, !monnotread);
    // Index -1 leaves the box without a choice. Otherwise "OFF" in upper or lower case selects
    // item 1, and other values select item 0.
    managerstatus->setCurrentIndex(monnotread ? -1 : deploy_mgrstatus.toUpper() == u"OFF" ? 1 : 0);
}

void Tdeploy813_f::managerstatusChange()
{
    if (!actionsallowed())
        return;
    const QString choice = managerstatus->currentText();
    // Switching on prepares the server first: an administrator to monitor with, then the
    // monitoring setting, then the status monitor, and the manager itself last. Switching off goes
    // straight to the last command.
    if (choice == u"On") {
        plat::StringGrid g;
        const korv::RequestResult r =
            mydocmd(u'S',
                    QStringLiteral("select admin_name from admins where admin_name='%1'")
                        .arg(QLatin1String(kDummyAdmin)),
                    {}, {}, {}, korv::Receiver::of(g));
        // No such administrator (the server answered, with no row).
        if (r.complete() && r.count == 0)
            command(QStringLiteral("reg admin %1 %2").arg(QLatin1String(kDummyAdmin), randompassword()));
        // The value comes from the last getmondata. A monitoring administrator the server already
        // has is kept; the dummy one is named just when there is none.
        if (mon_admin.isEmpty())
            command(QStringLiteral("set monitoringadmin %1").arg(QLatin1String(kDummyAdmin)));
        // Sent for a monitor reported as off, in either letter case; one that is already on gets
        // no command.
        if (monitor_status.toUpper() == u"OFF")
            command(QStringLiteral("set statusmonitor on"));
    }
    command(QStringLiteral("set deploypkgmgr ") + korv::ispvalue(u"Manager", choice).text);
    // Settings that could not be read again are shown as not read by the check that follows.
    (void)getmondata();
    checkmanager();
}

// Turns the stored number into a list position: "3" selects index 2. Text that is no number, 0 or
// 5 gives -1, an empty choice, while the box stays usable as long as the settings were read.
void Tdeploy813_f::checkmaxpkgs()
{
    bool ok = false;
    const int n = deploy_maxpkgs.toInt(&ok);
    setready(maxpkgs, !monnotread);
    maxpkgs->setCurrentIndex(!monnotread && ok && n >= 1 && n <= maxpkgs->count() ? n - 1 : -1);
}

void Tdeploy813_f::maxpkgsChange()
{
    // A box without a choice has index -1 and an empty text, which would make a command without a
    // number.
    if (!actionsallowed() || maxpkgs->currentIndex() < 0)
        return;
    command(QStringLiteral("set deploymaxpkgs ") +
            korv::ispvalue(u"Maximum packages", maxpkgs->currentText()).text);
    // Settings that could not be read again are shown as not read by the check that follows.
    (void)getmondata();
    checkmaxpkgs();
}

// Fills the information list from a select in the order newrows, fill, show.
void Tdeploy813_f::updatetab2(korv::BuildScope &scope)
{
    plat::StringGrid &g = hglocal2->newrows();
    plat::StringGrid reply;
    // Reported first: the rows are what the build took (none from the server's "no match").
    const korv::RequestResult r = reportpage(
        scope, hglocal2,
        mydocmd(
            u'S',
            QStringLiteral("select version,platform,arch,pkgdate,state from client_pkg where pkg_type='BA'"),
            {}, {}, {}, korv::Receiver::of(reply)));
    // The count is taken from the result that reportpage gave back, not from the reply grid, so
    // rows the build did not take are not copied.
    g.setRowCount(r.count);
    for (int i = 0; i < r.count; ++i) {
        // Version, platform and architecture go over unchanged; the date and the state are
        // rewritten for display below.
        for (int c = 0; c < 3; ++c)
            g.setCell(c, i, reply.cell(c, i));
        g.setCell(3, i, datepart(reply.cell(3, i)));
        g.setCell(4, i,
                  reply.cell(4, i).trimmed() == u"7" ? QStringLiteral("Ready on server")
                                                     : QStringLiteral("Not downloaded"));
    }
    hglocal2->show();
}

// Joins two selects into one row per package: the client packages ready on the server, and the
// deployment manager packages that hold the retrieve path. Both results are reported on the same
// list, so a failure of either one shows there.
void Tdeploy813_f::updatetab3(korv::BuildScope &scope)
{
    korv::BusyCursor busy;
    plat::StringGrid pkgs, mgr;
    // Reported first: the rows are what the build took (none from the server's "no match").
    const korv::RequestResult r = reportpage(
        scope, imported4,
        mydocmd(u'S',
                QStringLiteral(
                    "select version,platform,arch,pkgdate,postn,archive_desc,ver,rel,mod,min_ver,min_rel,"
                    "min_mod,fix,min_fix from client_pkg where pkg_type='BA' and state='7'"),
                {}, {}, {}, korv::Receiver::of(pkgs)));
    const korv::RequestResult m = reportpage(
        scope, imported4,
        mydocmd(u'S',
                QStringLiteral(
                    "select rtrv_path,platform,arch from client_pkg where upper(pkg_type)='DEPLOYMGR BA' "
                    "and state='7'"),
                {}, {}, {}, korv::Receiver::of(mgr)));
    plat::StringGrid &g = imported4->newrows();
    // Columns 0 to 5 are as selected with the date shortened, 6 is the package level, 9 the lowest
    // level it upgrades, and 12 the retrieve path.
    g.setColCount(13);
    // Without the deployment-manager rows no package has its retrieve path, which every schedule
    // of it needs: none is offered.
    const int rows = m.complete() ? r.count : 0;
    g.setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        for (int c = 0; c < 12; ++c)
            g.setCell(c, i, pkgs.cell(c, i));
        g.setCell(3, i, datepart(pkgs.cell(3, i)));
        // The package's level and the lowest client level it upgrades, each as four parts.
        g.setCell(
            6, i,
            dotted(korv::clientlevel(pkgs.cell(6, i), pkgs.cell(7, i), pkgs.cell(8, i), pkgs.cell(12, i))));
        g.setCell(
            9, i,
            dotted(korv::clientlevel(pkgs.cell(9, i), pkgs.cell(10, i), pkgs.cell(11, i), pkgs.cell(13, i))));
        g.setCell(12, i, QString());
        // A path belongs to a package when platform and architecture are both equal. The loop runs
        // to the end, so the last of several matches is kept; with no match the path stays empty.
        for (int j = 0; j < m.count; ++j)
            if (mgr.cell(1, j) == pkgs.cell(1, i) && mgr.cell(2, j) == pkgs.cell(2, i))
                g.setCell(12, i, mgr.cell(0, j));
    }
    imported4->show();
    // Forgets which row the node list was made for and then selects the first package, so the
    // nodes are read again even if the same row was selected before.
    firstpackage(imported4->hg);
    // Covers an empty list, where no row is selected. If selecting the row has already filled the
    // nodes, packagechosen answers -1 and they are not read twice.
    fill_nodelist();
}

// Lists the nodes that the chosen package may upgrade. It leaves the node list as it is when
// packagechosen reports a row already handled or no package.
void Tdeploy813_f::fill_nodelist()
{
    Theadgrid_f *hg = imported4->hg;
    const int row = packagechosen(hg);
    if (row < 0)
        return;
    const QString platform = hg->cellat(1, row);
    // Columns 6 and 9 hold the dotted levels that updatetab3 wrote; they are parsed once here and
    // used for all nodes.
    const std::optional<korv::ClientLevel> package = korv::clientlevel(hg->cellat(6, row));
    const std::optional<korv::ClientLevel> minimum = korv::clientlevel(hg->cellat(9, row));
    // The test gets a raw row of the base's node select, where 4, 8, 9 and 10 are version,
    // release, level and sublevel. Capturing by reference is fine because fillnodes calls it
    // before it returns.
    fillnodes(platform, [&](const QStringList &n) {
        // A level part that is not a number leaves that node out and the others are listed.
        return korv::deployeligible(korv::clientlevel(n[4], n[8], n[9], n[10]), minimum, package);
    });
}

// Called when the schedules are about to be created, so it reads the row selected at that moment.
// On false the output values are untouched and no command follows.
bool Tdeploy813_f::selectedpackage(QString &platform, QString &targetlevel, korv::DeployValues &v) const
{
    Theadgrid_f *hg = imported4->hg;
    const int row = hg->sel1;
    // The tests go from left to right: the row must exist before its cells are read, and
    // packageread comes last because it writes a message for a package kept from an earlier
    // reading.
    if (hg->rowcount() == 0 || row < 0 || hg->cellat(0, row).isEmpty() || !packageread(hg, row))
        return false;
    // The cell numbers are those of updatetab3: 12 is the retrieve path, 4 the select's postn and
    // 5 its archive_desc. The version in column 0 later becomes the node's target level.
    platform = hg->cellat(1, row);
    targetlevel = hg->cellat(0, row);
    v.path = hg->cellat(12, row);
    v.script = hg->cellat(4, row);
    v.archive = hg->cellat(5, row);
    return true;
}
