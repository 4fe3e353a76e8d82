#pragma once
// "Set DB recovery": the device class, streams, compression and key protection of the
// database backups, filled with their current values.

#include "core/dialogblock.h"

class Tsetdbrecovery_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tsetdbrecovery_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    void okbutClick() override;

protected:
    QString currentselect() const override;
    void picklists() override;
    void filled() override;
};
