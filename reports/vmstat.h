#pragma once
// Window 202, "VMWare and Hyper-V data status": the file spaces of the virtual machines backed
// up by VMware and Hyper-V nodes on servers from 6.3.0, with their last backup and occupancy;
// decommission a machine or delete its data.

#include "display/jtform.h"

namespace korv {
class ListBlock;
// The machine of a VMware file space ("\VMFULL-NAME": the text after the first "-") and of a
// Hyper-V one (the text between the first "}\" and the next "\"); empty when the mark is missing.
QString vmwarevmname(const QString &filespace);
QString hypervvmname(const QString &filespace);
// The question before an action on count selected machines, naming the current row's vm.
QString vmactionquestion(const QString &action, const QString &vm, int count);
} // namespace korv

class Tvmstat_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 202;
    Tvmstat_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
    void DecommissionVM1Click();
    void Deletefilespace1Click();
};
