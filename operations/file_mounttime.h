#pragma once
// The mount timing of the loaded support data set: one bar per tape mount, per library and
// drive.

#include "display/chart.h"
#include "display/jgform.h"
#include "operations/supanal.h"

class Tfile_mounttime_f : public Tjgform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 171;
    Tfile_mounttime_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ChartWidget *mg = nullptr;
    korv::MountAnalysis analysis;

    void buildcontent() override;
};
