#include "display/jgform.h"

#include "display/export.h"
#include "display/mygant.h"
#include "display/myline.h"
#include "display/pageengine.h"
#include "display/paintable.h"
#include "display/printmenu.h"
#include "platform/uiport.h"

#include <algorithm>

Tjgform::Tjgform(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{}

void Tjgform::Loaded()
{
    // The shared print and save popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { globmod_m()->popupfor(this, mapToGlobal(pos)); });
}

bool Tjgform::checkforpoints(int points)
{
    if (points >= 2)
        return true;
    plat::showMessage(
        QStringLiteral("Information"),
        QStringLiteral(
            "There has not been enough data collected yet to show a line, wait another day or two."));
    return false;
}

void Tjgform::addchart(const korv::Paintable *chart, int slot)
{
    if (chart)
        m_charts.push_back({chart, slot});
}

QSize Tjgform::firstsizedeficit(QSize room) const
{
    // The plot of a line chart frame is its chart view's viewport, beside the legend.
    const QWidget *widest = nullptr;
    const QWidget *frame = nullptr;
    for (const Chart &c : m_charts) {
        const auto *w = dynamic_cast<const QWidget *>(c.chart);
        const QWidget *plot = w;
        if (const auto *line = dynamic_cast<const Tmyline_f *>(c.chart))
            plot = line->pbmain;
        if (plot && plot->isVisibleTo(this) && (!widest || plot->width() > widest->width())) {
            widest = plot;
            frame = w;
        }
    }
    QSize more = Tjform::firstsizedeficit(room);
    // A chart kept to a size of its own does not grow with the window.
    if (widest && frame->maximumWidth() >= QWIDGETSIZE_MAX)
        more.setWidth(std::max(more.width(), kChartFirstWidth - widest->width()));
    if (widest && frame->maximumHeight() >= QWIDGETSIZE_MAX)
        more.setHeight(std::max(more.height(), kChartFirstHeight - widest->height()));
    return more.expandedTo(QSize(0, 0));
}

void Tjgform::buildended(bool failed)
{
    for (Tmyline_f *frame : findChildren<Tmyline_f *>())
        frame->sbmain->setnotread(failed);
}

void Tjgform::print()
{
    for (const Chart &c : m_charts)
        printchart(*c.chart, c.slot);
}

void Tjgform::savetofile()
{
    // The charts as pictures, then every Gantt frame, then every line chart frame (which saves
    // its points too); a cancelled dialog skips only its own step.
    for (const Chart &c : m_charts)
        if (!dynamic_cast<const Tmyline_f *>(c.chart))
            korv::savegraph(this, *c.chart);
    for (Tmygant_f *frame : findChildren<Tmygant_f *>())
        korv::savegantt(this, *frame);
    for (Tmyline_f *frame : findChildren<Tmyline_f *>())
        korv::saveline(this, *frame);
}
