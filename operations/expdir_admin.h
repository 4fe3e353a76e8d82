#pragma once
// "Export admin directly to server": exports or imports administrator straight to another server (from the
// administrators window).

#include "operations/expform.h"

class Texpdir_admin_f : public Texpform
{
    Q_OBJECT

public:
    explicit Texpdir_admin_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
