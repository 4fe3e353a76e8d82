#pragma once
// "Export server to sequential media": exports or imports the current server to sequential media (modal
// window 1000).

#include "operations/expform.h"

class Texpseq_server_f : public Texpform
{
    Q_OBJECT

public:
    explicit Texpseq_server_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
