#pragma once
// The session analysis of the loaded support data set: every backup and archive session as
// running, idle and media-wait bars per node, sessions active per quarter hour, data per hour
// and totals per run of one node. Also the chart models the three support analyses share.

#include "display/chart.h"
#include "display/jtform.h"
#include "display/mygant.h"
#include "operations/supanal.h"

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace korv {
class ListBlock;

// Puts an analysis's bars on the Gantt frame over first..last, each bar carrying the index of
// its row as item data; an empty analysis leaves the frame without rows.
void fillgantt(Tmygant_f &mg, const std::vector<AnalysisBar> &bars, double first, double last, bool empty);
// Shows the detail lines of a clicked bar in the frame's list.
void showbardetails(Tmygant_f &mg, const QStringList &lines);
// Prints the charts from the current line, each in a band ten lines high across the page
// body, one below the other; a new page first when the bands do not fit on this one.
void printbands(std::initializer_list<const Paintable *> charts);
// The Gantt chart, the charts in their bands and, 20 lines further, the memo's lines at 1 mm,
// then two lines: what a session analysis prints above its grid.
void printanalysis(Tmygant_f &mg, std::initializer_list<const Paintable *> charts,
                   const QPlainTextEdit &memo);
// Slot bars at the slot's middle, labelled with its time "hh:nn", values rounded, over
// first..last, in colour (a TColor); ylabel titles the value axis (none when empty).
ChartModel slotmodel(const SlotSeries &slots, const QString &title, const QString &ylabel, double first,
                     double last, uint32_t colour = ChartSeries{}.colour);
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
    Tmygant_f *mg = nullptr;
    korv::ChartWidget *barqchart = nullptr;
    korv::ChartWidget *barhchart = nullptr;
    korv::ListBlock *list = nullptr;
    QPlainTextEdit *ttmemo = nullptr;
    korv::SessionAnalysis analysis;

    void buildcontent() override;
    void print() override;
    // The details of the session in analysis row row, shown in the Gantt frame's list.
    void barselect(int row);
};
