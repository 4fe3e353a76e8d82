#pragma once
// The process analysis of the loaded support data set: every server process as running and
// media-wait bars, data per hour and one row per process.

#include "display/chart.h"
#include "display/jtform.h"
#include "display/mygant.h"
#include "operations/supanal.h"

class QPushButton;

namespace korv {
class ListBlock;
}

class Tfile_procanal_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 170;
    Tfile_procanal_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QPushButton *printbut = nullptr;
    Tmygant_f *mg = nullptr;
    korv::ChartWidget *barhchart = nullptr;
    korv::ListBlock *list = nullptr;
    korv::ProcessAnalysis analysis;

    void buildcontent() override;
    void print() override;
    // The details of the process in analysis row row, and that row selected in the list.
    void barselect(int row);
};
