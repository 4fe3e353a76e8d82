#include "display/jgform.h"

#include "core/topbar.h"
#include "display/export.h"
#include "display/pageengine.h"
#include "display/paintable.h"
#include "display/printmenu.h"
#include "platform/uiport.h"

Tjgform::Tjgform(QWidget *owner, bool crosscap, int winnum)
    : Tjform(owner, crosscap, winnum)
{}

void Tjgform::Loaded()
{
    // The shared print and save popup.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { globmod_m()->popupfor(this, mapToGlobal(pos)); });

    // Printing and saving go through the print preview and the graphic export.
    if (!services().haspreview())
        for (Ttopbar_f *bar : findChildren<Ttopbar_f *>())
            bar->disableprintandsavebut();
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

void Tjgform::print()
{
    for (const Chart &c : m_charts)
        printchart(*c.chart, c.slot);
}

void Tjgform::savetofile()
{
    for (const Chart &c : m_charts)
        korv::savegraph(this, *c.chart);
}
