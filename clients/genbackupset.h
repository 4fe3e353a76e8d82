#pragma once
// "Generate a new backupset": a backup set of a node's file spaces on sequential media.

#include "operations/expform.h"

class Tgenbackupset_f : public Texpform
{
    Q_OBJECT

public:
    explicit Tgenbackupset_f(QWidget *owner);
    static std::span<const Teditformrec> table();

protected:
    void picklists() override;
    QString command() const override;
};
