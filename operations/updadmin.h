#pragma once
// "Update administrator": the administrator's settings as the server has them, a password
// change of its own, and the LDAP synchronisation.

#include "core/dialogblock.h"

class QPushButton;

class Tupdadmin_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tupdadmin_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    QPushButton *pwbut = nullptr;
    void pwbutClick();

protected:
    void filled() override;
    QString command() const override;
};
