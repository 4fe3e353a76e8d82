#pragma once
// "Change password": changes an administrator's password on several servers of a collector at
// once and reports each server's outcome on a line of its own.

#include "core/jform.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace korv {
// The result line of one server for the return code of "upd adm".
QString changepwline(const QString &server, int rc);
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
