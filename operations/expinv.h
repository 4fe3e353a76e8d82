#pragma once
// "Expire inventory" (modal window 1007): starts the expiration of the current server, or runs
// it to its end when asked to wait.

#include "operations/expform.h"

class Texpinv_f : public Texpform
{
    Q_OBJECT

public:
    explicit Texpinv_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    bool waits() const override;
};
