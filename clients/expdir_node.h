#pragma once
// "Export node directly to server".

#include "operations/expform.h"

class Texpdir_node_f : public Texpform
{
    Q_OBJECT

public:
    explicit Texpdir_node_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
