#pragma once
// The session analysis of the loaded support data set: every backup and archive session as
// running, idle and media-wait bars per node, sessions active per quarter hour, data per hour
// and totals per run of one node. Also the chart models the three support analyses share.

#include "display/chart.h"
#include "display/jtform.h"
#include "operations/supanal.h"

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korv {
class ListBlock;

// The bars of a time chart: one row per key in the order the keys first come, each bar a thick
// line over its time. (A Gantt frame replaces this when there is one.)
ChartModel ganttmodel(const std::vector<GanttBar> &bars, const QString &title);
// Slot bars at the slot's middle, values rounded, over first..last.
ChartModel slotmodel(const SlotSeries &slots, const QString &title, double first, double last);
// The legend of the bar colours (TColor) above an analysis, and its "Print" button at the row's
// end (disabled until a build ends; it opens the print preview).
QHBoxLayout *legendrow(QWidget *owner, std::initializer_list<std::pair<const char16_t *, uint32_t>> items);
QPushButton *printbutton(Tjform *owner, QHBoxLayout *row);

} // namespace korv

class Tfile_sesanal_f : public Tjtform
{
    Q_OBJECT

public:
    static constexpr int kWinnum = 169;
    Tfile_sesanal_f(QWidget *owner, bool crosscap = false, int winnum = kWinnum);

    QPushButton *printbut = nullptr;
    korv::ChartWidget *mg = nullptr;
    korv::ChartWidget *barqchart = nullptr;
    korv::ChartWidget *barhchart = nullptr;
    korv::ListBlock *list = nullptr;
    QPlainTextEdit *ttmemo = nullptr;
    korv::SessionAnalysis analysis;

    void buildcontent() override;
    void print() override;
};
