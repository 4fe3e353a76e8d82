#pragma once
// "Revoke authority for an  administrator": the grant form, revoking.

#include "operations/grantauth.h"

class Trevoauth_f : public Tgrantauth_f
{
    Q_OBJECT

public:
    explicit Trevoauth_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void filled() override;
};
