#pragma once
// "Database backup": backs the database up to a device class, from the database windows and
// the operational status.

#include "core/dialogblock.h"

class Tbackupdb_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tbackupdb_f(QWidget *owner);
    static std::span<const Teditformrec> table();
    static std::span<const korv::DialogControl> controls();

    void okbutClick() override;

protected:
    void picklists() override;
};
