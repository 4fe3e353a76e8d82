#pragma once
// "Move nodedata": moves the data of one or more nodes, or of chosen file spaces of one node,
// to another storage pool. The tab shown decides which.

#include "core/dialogblock.h"

class Tmovenodedata_f : public Tblockform
{
    Q_OBJECT

public:
    explicit Tmovenodedata_f(QWidget *owner);
    static std::span<const Teditformrec> table();

    // The tabs: all file spaces of one or more nodes, or selected file spaces of one node.
    static constexpr int kAllPage = 0;
    static constexpr int kSelectedPage = 1;

    // The command of the tab shown, each control through addparm in that tab's order.
    void okbutClick() override;

protected:
    void picklists() override;
    void filled() override;
};
