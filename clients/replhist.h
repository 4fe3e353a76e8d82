#pragma once
// Window 192, "Replication history": the replication processes of one node, with the details
// of a process; and window 219, "Running replications": the replications of the last day on
// one or many servers that still have data to send.

#include "display/jtform.h"

class QComboBox;

namespace korv {
class ListBlock;
} // namespace korv

class Treplhist_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 192;

    Treplhist_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    QComboBox *nodecombo = nullptr;

    void localformshow() override;
    void buildcontent() override;
    void Showdetails1Click();
};

class Treplrunning_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 219;

    Treplrunning_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;

    void buildcontent() override;
};
