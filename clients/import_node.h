#pragma once
// "Import a node": a node from sequential media. No parameter depends on the server's level.

#include "operations/expform.h"

class Timport_node_f : public Texpform
{
    Q_OBJECT

public:
    explicit Timport_node_f(QWidget *owner);
    static std::span<const Teditformrec> table();
};
