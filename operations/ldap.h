#pragma once
// Window 200, "LDAP settings": the LDAP URL, user, password, cache duration and default
// authentication of one server, and an audit of the LDAP directory.

#include "display/jtform.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class Ttopbar_f;

namespace korv {
// "Local" for a stored LOCAL authentication, "LDAP" for anything else.
QString authtext(const QString &stored);
// A cache duration as shown: its number, 0 when it is not one.
int cacheminutes(const QString &stored);
void registerldap();
} // namespace korv

class Tldap_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 200;

    Tldap_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QLabel *ldapurl = nullptr;
    QLineEdit *ldapuser = nullptr;
    QLineEdit *ldappassword = nullptr;
    QLabel *passstatus = nullptr;
    QSpinBox *cachedurselect = nullptr;
    QComboBox *authcombo = nullptr;
    QComboBox *auditfixcombo = nullptr;
    QListWidget *list = nullptr;
    Ttopbar_f *tb = nullptr;

    void buildcontent() override;
    // The Set buttons: true when the server took the change; the window is rebuilt after each.
    bool setuser();
    bool setpassword();
    bool setcache();
    bool setauth();
    void auditClick();
    // The audit's text output as list lines, an unterminated last line included.
    void showaudit(const QString &text);
    // After a Set: tells done when ok, then reads the values again; gives ok back.
    bool setdone(bool ok, const QString &done);
};
