/*
 * Shows the server's LDAP settings and changes them one at a time, each with its own Set button
 * and its own server command. buildcontent reads the values with three selects and blocks settings
 * it could not read. A setter that sends its command ends in setdone, which reads everything
 * again, so the window shows what the server holds and not what was typed. The directory audit
 * stands apart: its reply goes to the list and it starts no new read of the settings.
 */
#include "operations/ldap.h"

#include "core/readguard.h"
#include "core/refusal.h"
#include "core/registry.h"
#include "core/topbar.h"
#include "platform/cp1252.h"
#include "platform/stringgrid.h"
#include "platform/uiport.h"
#include "wire/protocol.h"
#include "wire/quoting.h"
#include "wire/xotext.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace korv {

// Spaces and case do not matter: " local " gives "Local". Any other value, an empty one included,
// gives "LDAP". Both results must be spelled as the entries of authcombo, or setCurrentText finds
// no match.
QString authtext(const QString &stored)
{
    return stored.trimmed().toUpper() == u"LOCAL" ? QStringLiteral("Local") : QStringLiteral("LDAP");
}

// Text that is not a whole number counts as 0: " 30 " gives 30, while "abc" and an empty value
// give 0.
int cacheminutes(const QString &stored)
{
    bool ok = false;
    const int n = stored.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace korv

namespace {

// Puts the field, the optional extra widget and a Set button in one row, which takes over as their
// parent. The name matters beyond looks: buildcontent finds the button by it, so the strings there
// must match those in the constructor.
QWidget *withset(QWidget *parent, QWidget *field, const QString &name, const std::function<void()> &click,
                 QWidget *extra = nullptr)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field);
    if (extra)
        row->addWidget(extra);
    auto *set = new QPushButton(QStringLiteral("Set"), box);
    set->setObjectName(name);
    QObject::connect(set, &QPushButton::clicked, parent, click);
    row->addWidget(set);
    return box;
}

} // namespace

Tldap_f::Tldap_f(QWidget *owner, bool crosscap, int winnum)
    : Tjtform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("ldap_f"));
    setWindowTitle(QStringLiteral("LDAP settings"));
    capsave = windowTitle();
    auto *col = new QVBoxLayout(this);
    tb = new Ttopbar_f(this);
    // The settings exist from 6.3.3 on; there is no list to print or save.
    tb->setminlevel(633);
    tb->disableprintandsavebut();
    col->addWidget(tb);
    auto *form = new QFormLayout;
    ldapurl = new QLabel(this);
    ldapurl->setObjectName(QStringLiteral("ldapurl"));
    form->addRow(QStringLiteral("LDAPURL:"), ldapurl);
    form->addRow(QString(),
                 new QLabel(QStringLiteral("LDAPURL must be set in the servers option file"), this));
    ldapuser = new QLineEdit(this);
    ldapuser->setObjectName(QStringLiteral("ldapuser"));
    form->addRow(QStringLiteral("LDAP user:"),
                 withset(this, ldapuser, QStringLiteral("setuserbut"), [this] { setuser(); }));
    ldappassword = new QLineEdit(this);
    ldappassword->setObjectName(QStringLiteral("ldappassword"));
    ldappassword->setEchoMode(QLineEdit::Password);
    passstatus = new QLabel(this);
    passstatus->setObjectName(QStringLiteral("passstatus"));
    form->addRow(QStringLiteral("LDAP password:"), withset(
                                                       this, ldappassword, QStringLiteral("setpassbut"),
                                                       [this] { setpassword(); }, passstatus));
    cachedurselect = new QSpinBox(this);
    cachedurselect->setObjectName(QStringLiteral("cachedurselect"));
    // QSpinBox keeps its value within this range, so a stored 500 would be displayed as 360.
    cachedurselect->setRange(0, 360);
    form->addRow(QStringLiteral("Cache duration:"),
                 withset(
                     this, cachedurselect, QStringLiteral("setcachebut"), [this] { setcache(); },
                     new QLabel(QStringLiteral("minutes"), this)));
    authcombo = new QComboBox(this);
    authcombo->setObjectName(QStringLiteral("authcombo"));
    // The entries are also the words that setauth puts into its command, so they are not free to
    // be reworded or translated.
    authcombo->addItems({QStringLiteral("Local"), QStringLiteral("LDAP")});
    form->addRow(QStringLiteral("Default authentication:"),
                 withset(this, authcombo, QStringLiteral("setauthbut"), [this] { setauth(); }));
    col->addLayout(form);
    auto *audit = new QGroupBox(this);
    auto *acol = new QVBoxLayout(audit);
    auto *arow = new QHBoxLayout;
    arow->addWidget(new QLabel(QStringLiteral("Fix"), audit));
    auditfixcombo = new QComboBox(audit);
    auditfixcombo->setObjectName(QStringLiteral("auditfixcombo"));
    auditfixcombo->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    arow->addWidget(auditfixcombo);
    auto *auditbut = new QPushButton(QStringLiteral("Audit LDAP directory"), audit);
    auditbut->setObjectName(QStringLiteral("auditbut"));
    connect(auditbut, &QPushButton::clicked, this, &Tldap_f::auditClick);
    arow->addWidget(auditbut);
    acol->addLayout(arow);
    list = new QListWidget(audit);
    list->setObjectName(QStringLiteral("list"));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    acol->addWidget(list);
    col->addWidget(audit);
    // Called when the top bar and all the controls are in place, since buildcontent uses them
    // without checking for null.
    Loaded();
}

void Tldap_f::buildcontent()
{
    korv::BuildScope scope(*this);
    plat::StringGrid g;
    // A value that could not be read shows empty and cannot be set: its Set would store what the
    // control happens to hold over the server's own value.
    const auto shown = [this](bool read, QWidget *control, const QString &setbut) {
        korv::shownotread(control, !read);
        korv::shownotread(findChild<QPushButton *>(setbut), !read);
        return read;
    };
    if (shown(scope.take(mydocmd(u'S',
                                 QStringLiteral("select option_value from options where option_name='LDAP URL'"),
                                 {}, {}, {}, korv::Receiver::of(g)))
                  .complete(),
              ldapurl, {}))
        ldapurl->setText(g.cell(0, 0));
    else
        ldapurl->clear();
    // One grid receives all three replies. Without the reset, a cell from the query before could
    // pass for an answer to the next one.
    g.reset();
    // One reply serves three fields, so its outcome is kept and applied to both the authentication
    // and the user controls.
    const bool status = scope.take(mydocmd(u'S',
                                           QStringLiteral("select ldap_user,ldap_passset,default_authentication "
                                                          "from status"),
                                           {}, {}, {}, korv::Receiver::of(g)))
                            .complete();
    shown(status, authcombo, QStringLiteral("setauthbut"));
    if (shown(status, ldapuser, QStringLiteral("setuserbut"))) {
        // The column comes first and the row second, and the columns follow the select: 0 is the
        // user, 1 whether a password is set, 2 the default authentication.
        ldapuser->setText(g.cell(0, 0));
        passstatus->setText(QStringLiteral("Password set : ") + g.cell(1, 0));
        authcombo->setCurrentText(korv::authtext(g.cell(2, 0)));
    } else {
        // The password itself is never read, only whether there is one. A failed read therefore
        // clears this label and leaves the password field and its button alone.
        passstatus->clear();
    }
    g.reset();
    if (shown(scope.take(mydocmd(u'S',
                                 QStringLiteral("select option_value from options where "
                                                "upper(option_name)='LDAP CACHE DURATION'"),
                                 {}, {}, {}, korv::Receiver::of(g)))
                  .complete(),
              cachedurselect, QStringLiteral("setcachebut")))
        cachedurselect->setValue(korv::cacheminutes(g.cell(0, 0)));
}

bool Tldap_f::setdone(bool ok, const QString &done)
{
    // Said before the values are read again, so that a read that fails then is what the top
    // bar shows rather than the success.
    if (ok)
        tb->display(done, 0);
    // Runs after a failed command too, so a value the server did not take is replaced by the one
    // it has, if that can be read.
    updatecontent();
    return ok;
}

// A refused value returns before any command is sent and without a new read, so the typed text
// stays in the field to be corrected.
bool Tldap_f::setuser()
{
    const korv::Quoted user = korv::ispvalue(u"LDAP user", ldapuser->text().trimmed());
    if (refused(user))
        return false;
    const bool ok = myperformcmd(QStringLiteral("set ldapuser ") + user.text, QString());
    return setdone(ok, QStringLiteral("User has been set"));
}

bool Tldap_f::setpassword()
{
    // Not trimmed, unlike the user name, because a space at either end may be part of the
    // password.
    const korv::Quoted pw = korv::ispvalue(u"LDAP password", ldappassword->text());
    if (refused(pw))
        return false;
    const bool ok = myperformcmd(QStringLiteral("set ldapp ") + pw.text, QStringLiteral("1"));
    // Emptied whether or not the command succeeded, so the password does not stay in the window.
    // The new read in setdone does not touch this field.
    ldappassword->clear();
    return setdone(ok, QStringLiteral("Password has been set"));
}

// The value is a number from the spin box and needs no quoting or refusal: 15 gives "setopt
// ldapcacheduration 15".
bool Tldap_f::setcache()
{
    const bool ok =
        myperformcmd(QStringLiteral("setopt ldapcacheduration ") + QString::number(cachedurselect->value()),
                     QStringLiteral("1"));
    return setdone(ok, QStringLiteral("Cache duration has been set"));
}

// The text can only be one of the two fixed entries, so it goes into the command as it is, such as
// "set defaultauth LDAP".
bool Tldap_f::setauth()
{
    const bool ok =
        myperformcmd(QStringLiteral("set defaultauth ") + authcombo->currentText(), QStringLiteral("1"));
    return setdone(ok, QStringLiteral("Authentication has been set"));
}

// Each line of the reply becomes an item. Painting is held back during the refill, so the list
// does not flicker through its empty state.
void Tldap_f::showaudit(const QString &text)
{
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(korv::splitcrlf(text));
    list->setUpdatesEnabled(true);
}

// wait=y makes the server run the audit within the command, so its output is in this reply and the
// call lasts as long as the audit. raw takes at most kMaxReplyLen bytes. They are decoded as code
// page 1252 and shown whatever the outcome, replacing the lines of an earlier audit.
void Tldap_f::auditClick()
{
    QByteArray raw;
    // The server's own words on a failed audit are shown as they came; the top bar says it failed.
    tellreadfailure(
        mydocmd(u'X', QStringLiteral("O"),
                korv::xoescape(QStringLiteral("audit ldapd wait=y fix=") + auditfixcombo->currentText()), {},
                {}, korv::Receiver::of(raw, proto::kMaxReplyLen)));
    showaudit(plat::cp1252::decode(raw));
}

namespace korv {

// Must run before the window can be opened through the registry. No window is made here: the
// factory creates one per call and passes on the owner, the crosscap flag and the window number.
void registerldap()
{
    SmokeRecipe window;
    window.win = Tldap_f::kWinnum;
    registerwindow({QStringLiteral("Tldap_f"),
                    [](QWidget *owner, bool crosscap, int win) { return new Tldap_f(owner, crosscap, win); },
                    true, window});
}

} // namespace korv
