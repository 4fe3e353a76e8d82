#pragma once
// "Import server": exports or imports a server from sequential media into the current server (modal window
// 1002).

#include "operations/expform.h"

class Timport_server_f : public Texpform
{
    Q_OBJECT

public:
    explicit Timport_server_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
