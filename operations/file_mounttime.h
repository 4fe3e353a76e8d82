#pragma once
// The mount timing of the loaded support data set: one bar per tape mount, per library and
// drive.

#include "display/jgform.h"
#include "display/mygant.h"
#include "operations/supanal.h"

class Tfile_mounttime_f : public Tjgform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 171;
    Tfile_mounttime_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    Tmygant_f *mg = nullptr;
    korv::MountAnalysis analysis;

    void buildcontent() override;
    // The Gantt frame prints over as many pages as its rows need.
    void print() override;
};
