#pragma once
// Window 205, "VM schedule status": the VMware and Hyper-V backups of a period on one or many
// servers, from the summary table.

#include "display/jtform.h"

class QPushButton;
class Tperselect_f;

namespace korv {
class ListBlock;
} // namespace korv

class Tvmschedstat_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 205;
    Tvmschedstat_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Tperselect_f *pselect = nullptr;
    QPushButton *gobut = nullptr;

    void buildcontent() override;
};
