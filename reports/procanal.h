#pragma once
// Window 174, "Process analysis": the server processes of a period on one or several servers as
// running and media-wait bars per server and activity, the data per hour and one row per
// process.

#include "display/chart.h"
#include "display/jtform.h"
#include "operations/supanal.h"

#include <QStringList>

class QPushButton;
class Tmygant_f;
class Tperselect_f;
namespace korv {
class ListBlock;
}

class Tprocanal_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 174;
    Tprocanal_f(QWidget *owner, bool crosscap = true, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Tperselect_f *pselect = nullptr;
    QPushButton *gobut = nullptr;
    Tmygant_f *mg = nullptr;
    korv::ChartWidget *barhchart = nullptr;
    korv::ProcessAnalysis analysis;
    QStringList servers; // of analysis.rows

    void buildcontent() override;
    // The details of the process of analysis row row; its grid row becomes the current row.
    void barselect(int row);
    void print() override;
};
