/*
 * Plots one server's running sessions as a single line over time. A build fetches the quarter-hour
 * block, numsesdata adds one point for each slot of the block's walk, and the chart then shows
 * them.
 */
#include "clients/numses.h"

#include "core/quarterhourfetch.h"
#include "display/myline.h"

#include <QVBoxLayout>

namespace korv {

void numsesdata(const QuarterHourBlock &block, LineData &data)
{
    for (int slot : block.walk())
        data.add(QStringLiteral("Sessions running"), block.time(slot), block.sessions(slot));
}

} // namespace korv

Tnumses_f::Tnumses_f(QWidget *owner, bool crosscap, int winnum)
    : Tjgform(owner, crosscap, winnum)
{
    setObjectName(QStringLiteral("numses_f"));
    setWindowTitle(QStringLiteral("Number of running node sessions"));
    capsave = windowTitle();
    ml = new Tmyline_f(this);
    ml->setObjectName(QStringLiteral("ml"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(ml);
    addchart(ml, 8);
    resize(800, 450);
    Loaded();
}

void Tnumses_f::buildcontent()
{
    korv::BuildScope scope(*this);
    ml->init(true, false);
    ml->ylabel = QStringLiteral("Sessions running");
    korv::QuarterHourBlock block;
    // A block that did not come whole draws nothing.
    if (scope.take(fetchquarterhours(this, block)).complete())
        korv::numsesdata(block, ml->data);
    // Runs after a failed fetch too: the chart is then shown with no points added by this build.
    ml->shownow();
}
