#pragma once
// "Change password": asked by the request routine when the administrator's password has
// expired or must be changed. The collector runs the change with the administrator it holds
// for the server, so it works although the user's own password is no longer accepted.

#include "platform/secret.h"
#include "platform/stringgrid.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace korv {
// Why a new password cannot be sent, empty when it can: the two entries differ, or it is
// empty or holds blanks, quotes or control characters (the command would change its meaning).
QString checknewpassword(const QString &pw1, const QString &pw2);
} // namespace korv

class Tchangepw_f : public QDialog
{
    Q_OBJECT

public:
    Tchangepw_f(const QString &server, const QString &admin, int collector, QWidget *parent = nullptr);
    ~Tchangepw_f() override;

    QPlainTextEdit *Memo1 = nullptr;
    QLineEdit *pw1 = nullptr;
    QLineEdit *pw2 = nullptr;
    QPlainTextEdit *msglabel = nullptr;
    QPushButton *okbut = nullptr;
    QPushButton *cancelbut = nullptr;
    plat::StringGrid localgrid;

    QString myserv;
    QString myadmin;
    plat::Secret newpasswd;
    int mycol = -1;

    void okbutClick();
};
