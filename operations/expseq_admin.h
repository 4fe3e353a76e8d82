#pragma once
// "Export admin to seq. media": exports or imports administrator to sequential media (from the administrators
// window).

#include "operations/expform.h"

class Texpseq_admin_f : public Texpform
{
    Q_OBJECT

public:
    explicit Texpseq_admin_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
