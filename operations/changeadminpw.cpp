/*
 * Changes an administrator's password on the servers ticked in a list. localformshow offers the
 * servers of the window's collector, and changebutClick checks the input, sends the same command
 * to each ticked server and writes one result line for each. Where the change succeeded,
 * followownpassword decides whether the program's own stored credentials must take the new
 * password too. showmodal runs the window and returns when it has been destroyed.
 */
#include "operations/changeadminpw.h"

#include "core/request.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/credentials.h"
#include "wire/globmod.h"
#include "wire/quoting.h"
#include "wire/servrec.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korv {

// Three return codes have a text of their own; any other is shown as a number, so code 3 on server
// A reads "A : The update of the password did not work RC=3".
QString changepwline(const QString &server, int rc)
{
    switch (rc) {
    case 0:
        return server + QStringLiteral(" : Password was changed successfully");
    case 9:
        return server + QStringLiteral(" : Your admin does not have system authority on this server");
    case 12:
        return server + QStringLiteral(" : The admin is a managed object and cannot be changed directly");
    default:
        return server + QStringLiteral(" : The update of the password did not work RC=") +
               QString::number(rc);
    }
}

// Takes over the new password only if three things hold: the administrator is the one in the
// stored credentials, the collector is the current one, and the server is the main window's
// current one. A change made elsewhere leaves the credentials alone, as they would no longer match
// the current server otherwise.
void followownpassword(const QString &admin, const QString &server, int collector, const plat::Secret &password)
{
    if (credentials().admin().compare(admin, Qt::CaseInsensitive) != 0)
        return;
    // A negative collector number counts as the current collector here, as it does in
    // localformshow.
    if (collector >= 0 && collector != currentcol)
        return;
    const QString current = servernum >= 0 ? servarr.row(-1)[servernum].con(tservrec::conName) : QString();
    // An empty server is the main window's current one.
    if (server.isEmpty() || (!current.isEmpty() && server.compare(current, Qt::CaseInsensitive) == 0))
        credentials().setPassword(password);
}

} // namespace korv

Tchangeadminpw_f::Tchangeadminpw_f(QWidget *owner)
    : Tjform(owner, false, 0)
{
    setObjectName(QStringLiteral("changeadminpw_f"));
    setWindowTitle(QStringLiteral("Change password"));
    capsave = windowTitle();
    // CustomizeWindowHint drops the default title bar hints, so only the title is asked for; the
    // Cancel button closes the window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    servlist = new QListWidget(this);
    servlist->setObjectName(QStringLiteral("servlist"));
    // The list sorts itself by name, so a position in it says nothing about the slot in servarr;
    // later steps identify a server by the item's text.
    servlist->setSortingEnabled(true);
    layout->addWidget(servlist, 1);
    auto *sel = new QHBoxLayout;
    selallbut = new QPushButton(QStringLiteral("Select all"), this);
    selallbut->setObjectName(QStringLiteral("selallbut"));
    deselallbut = new QPushButton(QStringLiteral("Deselect all"), this);
    deselallbut->setObjectName(QStringLiteral("deselallbut"));
    sel->addWidget(selallbut);
    sel->addWidget(deselallbut);
    sel->addStretch(1);
    layout->addLayout(sel);

    auto *form = new QFormLayout;
    passw1 = new QLineEdit(this);
    passw1->setObjectName(QStringLiteral("passw1"));
    passw1->setEchoMode(QLineEdit::Password);
    passw2 = new QLineEdit(this);
    passw2->setObjectName(QStringLiteral("passw2"));
    passw2->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("New password :"), passw1);
    form->addRow(QStringLiteral("Repeat password :"), passw2);
    layout->addLayout(form);
    forcepw = new QCheckBox(QStringLiteral("Force password reset"), this);
    forcepw->setObjectName(QStringLiteral("forcepw"));
    layout->addWidget(forcepw);
    msgmemo = new QPlainTextEdit(this);
    msgmemo->setObjectName(QStringLiteral("msgmemo"));
    msgmemo->setReadOnly(true);
    layout->addWidget(msgmemo, 1);

    auto *buttons = new QHBoxLayout;
    changebut = new QPushButton(QStringLiteral("Change"), this);
    changebut->setObjectName(QStringLiteral("changebut"));
    cancelbut = new QPushButton(QStringLiteral("Cancel"), this);
    cancelbut->setObjectName(QStringLiteral("cancelbut"));
    buttons->addStretch(1);
    buttons->addWidget(changebut);
    buttons->addWidget(cancelbut);
    layout->addLayout(buttons);

    // clicked passes a bool of its own, false for a plain button, which would reach selallbutClick
    // as its check value; the lambdas pass the intended one instead.
    connect(selallbut, &QPushButton::clicked, this, [this] { selallbutClick(true); });
    connect(deselallbut, &QPushButton::clicked, this, [this] { selallbutClick(false); });
    connect(changebut, &QPushButton::clicked, this, &Tchangeadminpw_f::changebutClick);
    connect(cancelbut, &QPushButton::clicked, this, &QWidget::close);
}

void Tchangeadminpw_f::localformshow()
{
    servlist->clear();
    const tservrow &row = servarr.row(pmytcol);
    // Server names are compared only when the window works on the current collector, since the
    // same name under another collector need not be the current server.
    const bool samecollector = pmytcol < 0 || pmytcol == currentcol;
    const QString current = servernum >= 0 ? servarr.row(-1)[servernum].con(tservrec::conName) : QString();
    for (int s = 0; s < tservrow::count; ++s) {
        if (!row[s].inuse())
            continue;
        const QString name = row[s].con(tservrec::conName);
        // Giving the list as parent adds the item and makes the list its owner.
        auto *item = new QListWidgetItem(name, servlist);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(samecollector && name == current ? Qt::Checked : Qt::Unchecked);
    }
}

void Tchangeadminpw_f::selallbutClick(bool check)
{
    for (int i = 0; i < servlist->count(); ++i)
        servlist->item(i)->setCheckState(check ? Qt::Checked : Qt::Unchecked);
}

void Tchangeadminpw_f::changebutClick()
{
    msgmemo->clear();
    const QString suffix = forcepw->isChecked() ? QStringLiteral(" forcepw=Yes") : QString();
    // The repeat is compared before anything is validated or sent; the fields keep their text so
    // the user can correct it.
    if (passw1->text() != passw2->text()) {
        msgmemo->appendPlainText(QStringLiteral("The two passwords are not the same"));
        return;
    }
    // Both values must pass before the command is built. If both fail, only the administrator's
    // error is shown.
    const korv::Quoted admin = korv::ispname(u"Administrator", myadmin);
    const korv::Quoted password = korv::isppassword(u"Password", passw1->text());
    if (!admin || !password) {
        msgmemo->appendPlainText(admin ? password.error : admin.error);
        return;
    }
    // Copied before the fields are cleared, because followownpassword needs the password after
    // each successful reply. Once cleared, the fields must be filled again for another change.
    const plat::Secret newpasswd(passw1->text());
    passw1->clear();
    passw2->clear();
    // The suffix begins with its own blank and is empty when the box is not ticked, so the command
    // ends with the password then.
    const QString command = QStringLiteral("upd adm ") + admin.text + u' ' + password.text + suffix;
    for (int i = 0; i < servlist->count(); ++i) {
        const QListWidgetItem *item = servlist->item(i);
        if (item->checkState() != Qt::Checked)
            continue;
        plat::StringGrid reply;
        int rc = 0;
        // The servers are asked one after another, and a failure on one is only reported: the loop
        // goes on, so some servers can have the new password while others keep the old one.
        testcmd(u'C', command, {}, {}, {}, item->text(), korv::Receiver::of(reply), pmytcol, rc, nullptr, 0);
        msgmemo->appendPlainText(korv::changepwline(item->text(), rc));
        if (rc == 0)
            korv::followownpassword(admin.text, item->text(), pmytcol, newpasswd);
    }
}

// The window deletes itself on closing, so it must have been created with new, and the caller must
// not use its pointer after this call.
void Tchangeadminpw_f::showmodal()
{
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    // this may be gone once the dialog call returns, so what follows it works through the guarded
    // pointer only.
    const QPointer<Tchangeadminpw_f> guard(this);
    plat::ui().modalDialog(windowTitle(), myadmin, [guard] {
        QEventLoop loop;
        // Closing leads to deletion and that to destroyed, which ends the local loop; without this
        // connection loop.exec would not return when the window goes.
        connect(guard.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        guard->show();
        loop.exec();
        return plat::Answer::Ok;
    });
    // Released whether or not it was shown.
    if (guard && !guard->isVisible())
        guard->deleteLater();
}
