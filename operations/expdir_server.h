#pragma once
// "Export server directly to another server": exports or imports the current server straight to another
// server (modal window 1001).

#include "operations/expform.h"

class Texpdir_server_f : public Texpform
{
    Q_OBJECT

public:
    explicit Texpdir_server_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
