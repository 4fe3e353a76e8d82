#pragma once
// "Register new administrator": the name, the password (masked) and the administrator's
// settings, gated by the server's version.

#include "core/dialogblock.h"

class Tregadmin_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tregadmin_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    QString command() const override;
};
