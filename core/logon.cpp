/*
 * Asks for the administrator at start-up, verifies the name and password with a select on a
 * server, and leaves the answer in the shared logon state. runlogon opens the dialog; its first
 * show event queues FormShow, which fills the collector and server lists, and then FormPaint,
 * which may press the logon button with the command-line parameters. logonbutClick stores the
 * credentials before it sends the select and sets loggedon only for a reply that holds a cell.
 * done() writes the user and both list positions to the registry, where the next FormShow finds
 * them. The renewer and the re-logon handler have to be installed before a request or relogondone
 * can make use of them.
 */
#include "logon.h"

#include "core/buttonrow.h"
#include "core/changepw.h"
#include "core/flatbutton.h"
#include "core/newlogon.h"
#include "core/passwordedit.h"
#include "core/request.h"
#include "core/requestwait.h"
#include "core/startup.h"
#include "platform/uiport.h"
#include "wire/credentials.h"
#include "wire/fanout.h"
#include "wire/globmod.h"
#include "wire/trace.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace korv {

namespace {

// Empty until setrelogonhandler is called. relogondone tests for that, since calling an empty
// std::function throws.
std::function<void(const QString &)> g_relogon;

// The console's registry key: the running context's, or the same settings file when the
// dialogs run without one.
template <typename Fn> void withregistry(Fn fn)
{
    if (AppContext *ctx = AppContext::current()) {
        fn(ctx->registry());
        return;
    }
    // A local object is enough: QSettings writes pending changes when it is destroyed, so values
    // set by fn are kept.
    QSettings reg(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Velmora"),
                  QStringLiteral("Korvane_client"));
    fn(reg);
}

} // namespace

LogonState &logonstate()
{
    return state().logon;
}

bool logonsettled()
{
    const LogonState &st = logonstate();
    return st.loggedon || st.bypassed;
}

QString logonstatustext(int rc)
{
    switch (rc) {
    // Code 0 gets here only when the reply held no cell, as logonbutClick takes 0 with a cell for
    // a success. That is why it reads as a failure.
    case 0:
        return QStringLiteral("No connection to the ISP server or the attempt was aborted");
    case 52:
        return QStringLiteral("Password has expired and must be updated");
    case 53:
        return QStringLiteral("The server does not recognize this administrator");
    case 57:
        return QStringLiteral("Session security=strict is specified, but does not work");
    case 61:
        return QStringLiteral("The administrator is locked");
    case 109:
        return QStringLiteral("There is a bad option in dsm.opt");
    case 137:
        return QStringLiteral("Invalid password");
    case 610:
        return QStringLiteral("The collector is missing a file, run the collector installation once more");
    case 9994:
        return QStringLiteral("The collector and this viewer are at different version levels");
    case 9995:
        return QStringLiteral("The selected server is unknown to the collector");
    case 9999:
        return QStringLiteral("No connection to the ISP server");
    default:
        return QStringLiteral("Logon unsuccessful, return code = ") + QString::number(rc);
    }
}

Quoted logonselect(const QString &admin)
{
    // The name is compared in upper case, so "smith" asks for SMITH. When sqlstring refuses the
    // name, its result goes back as it is, with the error text that logonbutClick shows.
    Quoted q = sqlstring(u"Userid", admin.toUpper());
    if (q)
        q.text = QStringLiteral("select system_priv from admins where admin_name=") + q.text;
    return q;
}

// An empty text would count as a privilege, so logonbutClick calls this only after it has checked
// that the cell is not empty.
bool hassystempriv(const QString &cell)
{
    return !cell.startsWith(u'N', Qt::CaseInsensitive);
}

QString logoncaption(const QString &base)
{
    // The name is read from the credentials at each call, so the caption has to be built again
    // after a re-logon to show the new administrator.
    if (logonstate().loggedon)
        return base + QStringLiteral(" --- ") + credentials().admin() + QStringLiteral(" is logged on");
    return base + QStringLiteral(" --- no logon, limited access");
}

LogonOutcome runlogon()
{
    AppContext *ctx = AppContext::current();
    Tlogon_f dlg(ctx ? ctx->params : QStringList());
    const plat::Answer a = plat::ui().modalDialog(QStringLiteral("Logon"), QString(), [&dlg] {
        return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
    });
    if (a != plat::Answer::Ok)
        return LogonOutcome::Exit;
    // A logon and a bypass both end in accept(), so the answer is Ok for either; only loggedon
    // tells them apart.
    if (logonstate().loggedon)
        return LogonOutcome::LoggedOn;
    // Set before the message box opens, so whatever runs while the box waits already finds the
    // logon question settled.
    logonstate().bypassed = true;
    plat::ui().messageBox(QStringLiteral("Information"), QString::fromUtf16(kLimitedAccess),
                          plat::Buttons::Ok);
    return LogonOutcome::Bypassed;
}

void installlogondialogs()
{
    setcredentialrenewer([](const RenewRequest &r) -> std::optional<RenewedLogon> {
        if (r.kind == RenewRequest::Kind::Relogon) {
            Tnewlogon_f dlg(r.message, r.server, r.collector);
            const plat::Answer a = plat::ui().modalDialog(QStringLiteral("New logon"), r.message, [&dlg] {
                return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
            });
            // The dialog's own result is tested as well: it stays Rejected until the dialog has
            // been accepted, so an Ok from the port alone renews nothing.
            if (a != plat::Answer::Ok || dlg.result() != QDialog::Accepted)
                return std::nullopt;
            // The new pair is read from the credential store and not from the dialog, so the store
            // must hold it by the time Tnewlogon_f accepts.
            const Credentials now = credentials().snapshot();
            return RenewedLogon{now.admin, now.password};
        }
        Tchangepw_f dlg(r.server, r.admin, r.collector);
        const plat::Answer a = plat::ui().modalDialog(QStringLiteral("Change password"), QString(), [&dlg] {
            return dlg.exec() == QDialog::Accepted ? plat::Answer::Ok : plat::Answer::Cancel;
        });
        if (a != plat::Answer::Ok || dlg.result() != QDialog::Accepted)
            return std::nullopt;
        // Only the password changes here; the administrator stays the one the request named.
        return RenewedLogon{r.admin, dlg.newpasswd};
    });
}

void setrelogonhandler(std::function<void(const QString &)> handler)
{
    // Replaces the handler set before. An empty one turns the notice off.
    g_relogon = std::move(handler);
}

void relogondone(const QString &admin)
{
    if (g_relogon)
        g_relogon(admin);
}

} // namespace korv

using namespace korv;

// Builds and connects the widgets only. Both lists stay empty until FormShow, so constructing the
// dialog sends no request.
Tlogon_f::Tlogon_f(const QStringList &params, QWidget *parent)
    : QDialog(parent)
    , m_params(params)
{
    setObjectName(QStringLiteral("Tlogon_f"));
    setWindowTitle(QStringLiteral("Logon"));

    eduser = new QLineEdit(this);
    eduser->setObjectName(QStringLiteral("eduser"));
    edpass = new QLineEdit(this);
    edpass->setObjectName(QStringLiteral("edpass"));
    korv::makepassword(edpass);
    colselect = new QComboBox(this);
    colselect->setObjectName(QStringLiteral("colselect"));
    servselect = new QComboBox(this);
    servselect->setObjectName(QStringLiteral("servselect"));
    statlabel = new QLabel(this);
    statlabel->setObjectName(QStringLiteral("statlabel"));
    statlabel->setWordWrap(true);
    QDialogButtonBox *buttons = buttonrow(this, {}).box;
    logonbut = addbutton(buttons, QStringLiteral("Logon"), "logonbut", QDialogButtonBox::AcceptRole);
    logonbut->setDefault(true);
    bypassbut = addbutton(buttons, QStringLiteral("Bypass logon, gives only limited function"), "bypassbut",
                          QDialogButtonBox::ActionRole);
    Cancelbut = addbutton(buttons, QStringLiteral("Exit program"), "Cancelbut", QDialogButtonBox::RejectRole);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Userid :"), eduser);
    form->addRow(QStringLiteral("Password :"), edpass);
    auto *against = new QFormLayout;
    against->addRow(QStringLiteral("Collector :"), colselect);
    against->addRow(QStringLiteral("Server :"), servselect);
    auto *top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(new QLabel(QStringLiteral("Logon will be verified against :"), this));
    top->addLayout(against);
    top->addWidget(statlabel);
    top->addWidget(buttons);

    connect(logonbut, &QPushButton::clicked, this, &Tlogon_f::logonbutClick);
    connect(bypassbut, &QPushButton::clicked, this, &Tlogon_f::bypassbutClick);
    // activated comes only from the user's own choice, not from setCurrentIndex. FormShow
    // therefore has to call fillservers itself after it has selected a collector.
    connect(colselect, &QComboBox::activated, this, &Tlogon_f::colselectChange);
}

Tlogon_f::~Tlogon_f()
{
    // A logon or a bypass has emptied the field already; after "Exit program" the typed password
    // is still in it until here.
    edpass->clear();
}

void Tlogon_f::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event comes again when a hidden dialog is shown once more. The flag keeps the user's
    // choices from being overwritten and the lists from being read twice.
    if (m_shown)
        return;
    m_shown = true;
    // The lists need requests, which never run inside a show or paint handler; the
    // command-line logon follows once the dialog is on the screen, unless the dialog was
    // closed while the server tables were read (which ends those reads).
    QTimer::singleShot(0, this, [this] {
        // Has to exist before FormShow sends its first request, so that a close during those reads
        // is known when closed() is asked.
        const DialogWait forme(this);
        FormShow();
        if (!forme.closed())
            FormPaint();
    });
}

// The order matters: server tables are read first, then a collector is selected, then fillservers
// lists the servers of that collector, and only then can a server be selected. The user name comes
// last and may still be replaced by FormPaint.
void Tlogon_f::FormShow()
{
    tracelog(QStringLiteral("Tlogon_f FormShow start"));
    colselect->clear();
    const QString wanted = m_params.value(0).toUpper();
    m_unread.clear();
    for (int c = 0; c < tcolarr::userCount; ++c) {
        if (!colarr[c].inuse())
            continue;
        // The collector index goes along as item data because unused slots are skipped. With slots
        // 0 and 2 in use, list positions 0 and 1 carry the indexes 0 and 2.
        colselect->addItem(colarr[c].name(), c);
        // A collector named by the first parameter is read even when it is offline, since the
        // command-line logon needs its servers.
        if (colarr[c].online() || (!wanted.isEmpty() && colarr[c].name().toUpper() == wanted))
            fetchservers(c);
    }
    // A console with a single collector tries it even when it was set offline.
    if (colselect->count() == 1) {
        const int c = colselect->itemData(0).toInt();
        if (!colarr[c].online()) {
            colarr[c].setOnline(true);
            fetchservers(c);
        }
    }

    int colpos = 0;
    // Any parameters at all rule out the remembered position: a collector name that is not in the
    // list leaves the first entry selected.
    if (!m_params.isEmpty()) {
        for (int i = 0; i < colselect->count(); ++i) {
            if (colselect->itemText(i).toUpper() == wanted) {
                colpos = i;
                break;
            }
        }
    } else {
        withregistry([&](QSettings &reg) {
            bool ok = false;
            const int last = reg.value(QString::fromUtf16(regval::lastlogoncollector)).toInt(&ok);
            // The stored position may lie beyond a list that has become shorter, and done() stores
            // -1 for an empty list. Both leave the first entry selected.
            if (ok && last >= 0 && last < colselect->count())
                colpos = last;
        });
    }
    colselect->setCurrentIndex(colselect->count() > 0 ? colpos : -1);
    fillservers();

    // The server is the fourth parameter. With one to three parameters the remembered position is
    // used, counted in the list of the collector selected above.
    if (m_params.size() >= 4) {
        const QString serv = m_params.at(3).toUpper();
        for (int i = 0; i < servselect->count(); ++i) {
            if (servselect->itemText(i).toUpper() == serv) {
                servselect->setCurrentIndex(i);
                break;
            }
        }
    } else {
        // A remembered position beyond the list (servers removed since) keeps the first
        // server: an empty choice would verify the logon on whatever server is current.
        withregistry([&](QSettings &reg) {
            bool ok = false;
            const int last = reg.value(QString::fromUtf16(regval::lastlogonserver)).toInt(&ok);
            if (ok && last >= 0 && last < servselect->count())
                servselect->setCurrentIndex(last);
        });
    }

    withregistry([&](QSettings &reg) {
        const QVariant last = reg.value(QString::fromUtf16(regval::lastadmin));
        // Without a stored name, as on a first run, the focus is left alone; with one, only the
        // password remains to be typed.
        if (last.isValid()) {
            eduser->setText(last.toString());
            edpass->setFocus();
        }
    });
    tracelog(QStringLiteral("Tlogon_f FormShow end"));
}

void Tlogon_f::fetchservers(int c)
{
    int rc = 0;
    // A successful read also removes an earlier failure, so fillservers stops reporting it. The
    // row is filled in place, where fillservers reads it.
    if (serverTable(c, servarr.row(c), rc, 5))
        m_unread.remove(c);
    else
        m_unread.insert(c, rc);
}

// Sends no request: it lists what servarr holds for the selected collector. An empty collector
// list has no item data, which gives -1 and leaves the server list empty.
void Tlogon_f::fillservers()
{
    servselect->clear();
    const int c = colselect->currentData().isValid() ? colselect->currentData().toInt() : -1;
    if (c < 0)
        return;
    // A failed read is told, but does not end the method: servers the row already holds are still
    // offered below.
    if (m_unread.contains(c))
        statlabel->setText(QStringLiteral("The servers of ") + colarr[c].name() +
                           QStringLiteral(" could not be read: ") +
                           korv::failurereason(m_unread.value(c), colarr[c].name()));
    else
        statlabel->clear();
    const tservrow &row = servarr.row(c);
    for (int s = 0; s < tservrow::count; ++s) {
        if (row[s].inuse())
            servselect->addItem(row[s].con(tservrec::conName), s);
    }
    if (servselect->count() > 0)
        servselect->setCurrentIndex(0);
}

// Choosing an offline collector does not read its servers; the list shows what is already in
// servarr.
void Tlogon_f::colselectChange()
{
    fillservers();
}

void Tlogon_f::FormPaint()
{
    LogonState &st = logonstate();
    // Parameters 1 and 2 are read below, so at least three must be present. The server may be
    // missing, in which case FormShow's selection counts.
    if (!st.autologon || m_params.size() <= 2)
        return;
    // Cleared before the attempt, so the command-line logon is tried once. If it fails, the dialog
    // stays open with the reason and the user takes over.
    st.autologon = false;
    eduser->setText(m_params.at(1));
    edpass->setText(m_params.at(2));
    logonbutClick();
}

void Tlogon_f::logonbutClick()
{
    // With either field empty nothing is sent and the focus goes to the user name, even when only
    // the password is missing.
    if (eduser->text().isEmpty() || edpass->text().isEmpty()) {
        eduser->setFocus();
        return;
    }
    const QString user = eduser->text();
    const Quoted select = logonselect(user);
    // A name that cannot be put into a select ends here, before the stored credentials are
    // touched.
    if (!select) {
        statlabel->setText(select.error);
        return;
    }
    // testcmd is given neither name nor password, so both have to be in the store before it is
    // called.
    credentials().set(user, plat::Secret(edpass->text()));
    const int col = colselect->currentData().isValid() ? colselect->currentData().toInt() : -1;
    const QString serv = servselect->currentText();

    // Emptied so that the cell test below cannot take the reply to an earlier attempt for this
    // one.
    localgrid.reset();
    int rc = 0;
    ++m_sent;
    const DialogWait forme(this, logonbut);
    // Without a collector there is nothing to ask; the request routine would fall back to the
    // current one.
    if (col < 0)
        rc = proto::kRcNoConnection;
    else
        testcmd(u'C', select.text, QString(), QString(), QString(), serv, Receiver::of(localgrid), col, rc,
                nullptr, 0);
    // Closed while it waited ("Exit program", "Bypass logon"): the user's choice stands and
    // nobody is logged on, whatever the reply said.
    if (forme.closed())
        return;

    // A return code of 0 is not enough: the select gives no row for an unknown name. An empty
    // first cell with code 0 falls through to the status text for 0, and the dialog stays open.
    if (rc == 0 && !localgrid.cellIsEmpty(0, 0)) {
        LogonState &st = logonstate();
        st.systempriv = hassystempriv(localgrid.cell(0, 0));
        st.loggedon = true;
        // A re-logon asked for by the request routine may have changed the administrator.
        if (AppContext *ctx = AppContext::current())
            ctx->loadhistories(credentials().admin());
        edpass->clear();
        accept();
        return;
    }
    statlabel->setText(logonstatustext(rc));
}

void Tlogon_f::bypassbutClick()
{
    edpass->clear();
    // Accepting without setting loggedon is what makes this a bypass; runlogon then sets bypassed.
    accept();
}

// accept() and reject() both end here, so the choices are remembered after "Exit program" too. An
// empty user field keeps the name stored before.
void Tlogon_f::done(int r)
{
    withregistry([this](QSettings &reg) {
        if (!eduser->text().isEmpty())
            reg.setValue(QString::fromUtf16(regval::lastadmin), eduser->text());
        // List positions are stored, not the item data; FormShow checks them against the list's
        // count before using them.
        reg.setValue(QString::fromUtf16(regval::lastlogoncollector), colselect->currentIndex());
        reg.setValue(QString::fromUtf16(regval::lastlogonserver), servselect->currentIndex());
    });
    QDialog::done(r);
}
