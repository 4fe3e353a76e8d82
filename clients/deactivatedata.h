#pragma once
// "Deactivate data for a node": makes the node's backup data up to a date and time inactive.

#include "core/dialogblock.h"

class Tdeactivatedata_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tdeactivatedata_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void filled() override;
    QString command() const override;
};
