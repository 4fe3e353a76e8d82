#pragma once
// "Extend DB space": adds directories to the database.

#include "core/dialogblock.h"

class Textdbspace_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Textdbspace_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    void okbutClick() override;
};
