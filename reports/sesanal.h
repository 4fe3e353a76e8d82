#pragma once
// Window 173, "Session analysis": the client sessions of one activity group for all, chosen or
// matched nodes in a period as running, idle and media-wait bars per node, the sessions active
// per quarter hour, the data per hour, one row of totals per node and the grand totals.

#include "display/chart.h"
#include "display/jtform.h"
#include "operations/supanal.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class Tmygant_f;
class Tnodeselect_f;
class Tperselect_f;
namespace korv {
class ListBlock;
}

class Tsesanal_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 173;
    Tsesanal_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    korv::ListBlock *list = nullptr;
    Tperselect_f *pselect = nullptr;
    Tnodeselect_f *nselect = nullptr;
    QComboBox *actselect = nullptr;
    QPushButton *gobut = nullptr;
    Tmygant_f *mg = nullptr;
    korv::ChartWidget *barqchart = nullptr;
    korv::ChartWidget *barhchart = nullptr;
    QPlainTextEdit *ttmemo = nullptr;
    korv::SessionAnalysis analysis;

    // The activity condition of an item of actselect.
    static QString activitycondition(int index);
    // The select of a build, or empty with why in error.
    QString sessionselect(QString &error) const;

    void localformshow() override;
    void buildcontent() override;
    void barselect(int row);
    void print() override;
};
