#pragma once
// "Import admin": exports or imports administrators from sequential media (from the administrators window).

#include "operations/expform.h"

class Timport_admin_f : public Texpform
{
    Q_OBJECT

public:
    explicit Timport_admin_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
