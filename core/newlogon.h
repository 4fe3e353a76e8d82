#pragma once
// "New logon": asked by the request routine when a server does not know the administrator or
// rejects the password. The new credentials are verified on the failed request's server;
// after a success the request is sent again under them.

#include "platform/secret.h"
#include "platform/stringgrid.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class Tnewlogon_f : public QDialog
{
    Q_OBJECT

public:
    // message: the red line (why the logon is asked for); server and collector: where the
    // failed request went.
    Tnewlogon_f(const QString &message, const QString &server, int collector, QWidget *parent = nullptr);
    ~Tnewlogon_f() override;

    QLabel *msg1 = nullptr;
    QLabel *msg2 = nullptr;
    QLabel *servname = nullptr; // the server the logon is verified on
    QLineEdit *adm = nullptr;
    QLineEdit *pw = nullptr;
    QPushButton *okbut = nullptr;
    QPushButton *cancelbut = nullptr;
    plat::StringGrid localgrid;

    QString myserv;
    int mycol = -1;
    QString oldadmin;
    plat::Secret oldpasswd;

    void okbutClick();

private:
    bool m_tried = false; // credentials of this dialog were put in place
    bool m_verified = false;
};
