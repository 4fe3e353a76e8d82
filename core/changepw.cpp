/*
 * Builds a dialog that takes a new password twice and sends the change to the server as one
 * command. A click on okbut runs the local checks, then quotes the administrator name and the
 * password, and only then calls testcmd, so an entry that fails a check causes no request.
 * Refusals and failed requests are shown in msglabel and leave the dialog open for another try. On
 * return code 0 the dialog accepts and newpasswd keeps the new password for whoever opened it.
 */
#include "changepw.h"

#include "core/buttonrow.h"
#include "core/flatbutton.h"
#include "core/passwordedit.h"
#include "wire/quoting.h"
#include "core/request.h"
#include "core/requestwait.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korv {

QString checknewpassword(const QString &pw1, const QString &pw2)
{
    // Comparing comes before the empty test, so one filled and one blank entry are reported as
    // different; only two blank entries reach the second message.
    if (pw1 != pw2)
        return QStringLiteral("The two passwords are not the same");
    if (pw1.isEmpty())
        return QStringLiteral("Enter the new password");
    // The password is a word of the command: a blank, a quote or a control character would
    // change what the command says.
    for (const QChar c : pw1) {
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'\'' || c == u'"')
            return QStringLiteral("The password cannot hold blanks, quotes or control characters");
    }
    // sendable has the last word once the characters have passed, and its error text becomes the
    // answer. An empty result means the password may be sent.
    const Quoted q = sendable(u"Password", pw1);
    return q ? QString() : q.error;
}

} // namespace korv

using namespace korv;

Tchangepw_f::Tchangepw_f(const QString &server, const QString &admin, int collector, QWidget *parent)
    : QDialog(parent)
    , myserv(server)
    , myadmin(admin)
    , mycol(collector)
{
    setObjectName(QStringLiteral("Tchangepw_f"));
    setWindowTitle(QStringLiteral("Change password"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringLiteral("Your password has expired, if you wish to change it, enter a new \n"
                                       "password (twice) and click \"Change\""));
    pw1 = new QLineEdit(this);
    pw1->setObjectName(QStringLiteral("pw1"));
    korv::makepassword(pw1);
    pw2 = new QLineEdit(this);
    pw2->setObjectName(QStringLiteral("pw2"));
    korv::makepassword(pw2);
    msglabel = new QPlainTextEdit(this);
    msglabel->setObjectName(QStringLiteral("msglabel"));
    msglabel->setReadOnly(true);
    const ButtonRow row = buttonrow(this, QStringLiteral("Change"), QStringLiteral("Cancel"));
    okbut = row.ok;
    cancelbut = row.cancel;

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Enter your new password :"), pw1);
    form->addRow(QStringLiteral("Reenter the new password for confirmation :"), pw2);
    auto *top = new QVBoxLayout(this);
    top->addWidget(Memo1);
    top->addLayout(form);
    top->addWidget(msglabel);
    top->addWidget(row.box);

    connect(okbut, &QPushButton::clicked, this, &Tchangepw_f::okbutClick);
}

Tchangepw_f::~Tchangepw_f()
{
    // Empties both entries however the dialog ended, since okbutClick clears them only after a
    // successful change.
    pw1->clear();
    pw2->clear();
}

void Tchangepw_f::okbutClick()
{
    msglabel->clear();
    const QString bad = checknewpassword(pw1->text(), pw2->text());
    if (!bad.isEmpty()) {
        msglabel->setPlainText(bad);
        return;
    }
    const Quoted name = ispname(u"Administrator", myadmin);
    // A password holding "=", ">" or a leading "-" is quoted, so that it stays the password.
    const Quoted password = isppassword(u"Password", pw1->text());
    if (!name || !password) {
        msglabel->setPlainText(name ? password.error : name.error);
        return;
    }
    // From here on newpasswd is filled, so each way out below other than success has to clear it
    // again.
    newpasswd.assign(pw1->text());

    // The grid is a member and serves every try, so rows of an earlier reply are dropped first.
    localgrid.reset();
    int rc = 0;
    // Must exist before testcmd starts to wait. closed() is then asked before rc is looked at, so
    // a reply of 0 to a cancelled dialog does not accept it.
    const DialogWait forme(this, okbut);
    testcmd(u'Q', QStringLiteral("D"), QString(),
            QStringLiteral("upd adm ") + name.text + u' ' + password.text, QString(), myserv,
            Receiver::of(localgrid), mycol, rc, nullptr, 0);
    // Cancelled while it waited: the password in memory stays as it was.
    if (forme.closed()) {
        newpasswd.clear();
        return;
    }
    if (rc == 0) {
        pw1->clear();
        pw2->clear();
        accept();
        return;
    }
    newpasswd.clear();
    msglabel->setPlainText(
        rc == 9 ? QStringLiteral("The fixed admin defined for this server on the collector does not "
                                 "have system authority, that is needed in order to change passwords")
                : QStringLiteral("The update of the password did not work"));
}
