#pragma once
// "Change password": changes an administrator's password on several servers of a collector at
// once and reports each server's outcome on a line of its own.

#include "core/jform.h"
#include "platform/secret.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace korv {
// The result line of one server for the return code of "upd adm".
QString changepwline(const QString &server, int rc);
// After the server took a new password for admin: when admin is the console's own
// administrator and server (on collector, -1 the current one) is the main window's current
// server, the console's logon follows the new password so that the next request does not ask
// to log on again.
void followownpassword(const QString &admin, const QString &server, int collector, const plat::Secret &password);
} // namespace korv

class Tchangeadminpw_f : public Tjform
{
    Q_OBJECT

public:
    explicit Tchangeadminpw_f(QWidget *owner);

    QString myadmin;
    QListWidget *servlist = nullptr;
    QPushButton *selallbut = nullptr;
    QPushButton *deselallbut = nullptr;
    QLineEdit *passw1 = nullptr;
    QLineEdit *passw2 = nullptr;
    QCheckBox *forcepw = nullptr;
    QPlainTextEdit *msgmemo = nullptr;
    QPushButton *changebut = nullptr;
    QPushButton *cancelbut = nullptr;

    void localformshow() override;
    void selallbutClick(bool check);
    void changebutClick();
    // Shows the window modally until it is closed.
    void showmodal();
};
