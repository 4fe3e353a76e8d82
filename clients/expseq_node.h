#pragma once
// "Export node to sequential media".

#include "operations/expform.h"

class Texpseq_node_f : public Texpform
{
    Q_OBJECT

public:
    explicit Texpseq_node_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
