#pragma once
// "Copy node": registers a new node with the settings of an existing one, read from the server
// as the update dialog reads them.

#include "clients/updnode.h"

class Tcopynode_f : public Tupdnode_f
{
    Q_OBJECT

public:
    explicit Tcopynode_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    void okbutClick() override;

protected:
    void filled() override;
};
