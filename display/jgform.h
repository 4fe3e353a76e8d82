#pragma once
// The base of chart windows: the graph popup, printing and saving of the window's charts, and
// the warning for a line with too few points.
//
// A chart window registers each chart it prints and saves with addchart, in the order they
// print: the window's main chart goes to chart slot 10 (full width, as high as it shows on
// screen), a line chart frame to slot 8.

#include "core/jform.h"

#include <vector>

namespace korv {
class Paintable;
}

class Tjgform : public Tjform
{
    Q_OBJECT

public:
    Tjgform(QWidget *owner, bool crosscap, int winnum = 0);

    // Called once when the window has created its controls.
    void Loaded();

    // Warns when a line has fewer than 2 points; false then.
    bool checkforpoints(int points);

    // A chart of the window that prints into chart slot slot and saves as a picture. The chart
    // must outlive the window's registration (a child of the window).
    void addchart(const korv::Paintable *chart, int slot = 10);
    bool hascharts() const { return !m_charts.empty(); }

    // The first size shows the window's widest chart readable: its plot at least
    // kChartFirstWidth x kChartFirstHeight, beside what the lists and fields ask.
    QSize firstsizedeficit(QSize room) const override;
    static constexpr int kChartFirstWidth = 600;
    static constexpr int kChartFirstHeight = 300;

    // Prints each chart into its slot.
    void print() override;
    // Saves each chart through the graphic save dialog, then each Gantt and line chart frame
    // through its own; a cancelled dialog skips only its step.
    void savetofile() override;

    // A line chart frame left without lines by a build that failed says that its data could
    // not be read, never that there is none.
    void buildended(bool failed) override;

private:
    struct Chart
    {
        const korv::Paintable *chart;
        int slot;
    };
    std::vector<Chart> m_charts;
};
