#include "newlogon.h"

#include "core/buttonrow.h"
#include "wire/credentials.h"
#include "core/flatbutton.h"
#include "core/logon.h"
#include "core/passwordedit.h"
#include "core/request.h"
#include "core/requestwait.h"
#include "core/startup.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace korv;

Tnewlogon_f::Tnewlogon_f(const QString &message, const QString &server, int collector, QWidget *parent)
    : QDialog(parent)
    , myserv(server)
    , mycol(collector)
{
    setObjectName(QStringLiteral("Tnewlogon_f"));
    setWindowTitle(QStringLiteral("New logon"));

    msg1 = new QLabel(message, this);
    msg1->setObjectName(QStringLiteral("msg1"));
    msg1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    msg2 = new QLabel(
        QStringLiteral("If you wish to change your logon, fill out the fields below and click OK"), this);
    msg2->setObjectName(QStringLiteral("msg2"));
    servname = new QLabel(server, this);
    servname->setObjectName(QStringLiteral("servname"));
    adm = new QLineEdit(this);
    adm->setObjectName(QStringLiteral("adm"));
    pw = new QLineEdit(this);
    pw->setObjectName(QStringLiteral("pw"));
    korv::makepassword(pw);
    const ButtonRow row = buttonrow(this, QStringLiteral("OK"), QStringLiteral("Cancel"));
    okbut = row.ok;
    cancelbut = row.cancel;

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Server :"), servname);
    form->addRow(QStringLiteral("New admin user :"), adm);
    form->addRow(QStringLiteral("Password :"), pw);
    auto *top = new QVBoxLayout(this);
    top->addWidget(msg1);
    top->addWidget(msg2);
    top->addLayout(form);
    top->addWidget(row.box);

    // The credentials to go back to when the user gives up.
    const Credentials now = credentials().snapshot();
    oldadmin = now.admin;
    oldpasswd = now.password;

    // Cancel rejects, as Escape and the window's close button do.
    connect(okbut, &QPushButton::clicked, this, &Tnewlogon_f::okbutClick);
    connect(this, &QDialog::rejected, this, [this] {
        if (m_tried && !m_verified)
            credentials().set(oldadmin, oldpasswd);
        pw->clear();
    });
}

Tnewlogon_f::~Tnewlogon_f()
{
    pw->clear();
}

void Tnewlogon_f::okbutClick()
{
    if (adm->text().isEmpty() || pw->text().isEmpty())
        return;
    const QString name = adm->text();
    const Quoted select = logonselect(name);
    if (!select) {
        msg1->setText(select.error);
        return;
    }
    m_tried = true;
    credentials().set(name, plat::Secret(pw->text()));

    localgrid.reset();
    int rc = 0;
    const DialogWait forme(this, okbut);
    testcmd(u'C', select.text, QString(), QString(), QString::fromUtf16(kBypassRc), myserv,
            Receiver::of(localgrid), mycol, rc, nullptr, 0);
    // Cancelled while it waited: the credentials of before are back and stay.
    if (forme.closed())
        return;
    if (rc != 0 || localgrid.cellIsEmpty(0, 0)) {
        // A refused password is not kept in the field.
        pw->clear();
        pw->setFocus();
        if (rc == 52)
            msg1->setText(QStringLiteral("The password for this administrator has expired : ") + name);
        else if (rc == 53)
            msg1->setText(QStringLiteral("The server does not recognize this administrator : ") + name);
        else if (rc == 137)
            msg1->setText(QStringLiteral("The password for this administrator is not valid : ") + name);
        return;
    }

    m_verified = true;
    LogonState &st = logonstate();
    st.systempriv = hassystempriv(localgrid.cell(0, 0));
    // The histories follow the administrator: the one logged on keeps his, the new one gets his
    // own. Without a logon before (a bypassed start, or the logon dialog still asking) there is
    // nothing to keep.
    if (AppContext *ctx = AppContext::current()) {
        if (st.loggedon)
            ctx->switchhistories(oldadmin, name);
        else
            ctx->loadhistories(name);
    }
    // A verified administrator is logged on, also after a bypassed start: the console leaves
    // its limited access.
    st.loggedon = true;
    relogondone(name);
    pw->clear();
    accept();
}
